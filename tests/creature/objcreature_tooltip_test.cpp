// The pointer's tooltip for a creature: hit points for party members, a health word for others.
#include <gtest/gtest.h>

#include <lua.hpp>

#include <string>
#include <vector>

#include "SpriteWorldTest.h"
#include "TestTree.h"
#include "TlkWriter.h"
#include "creature/objcreature.h"
#include "game/vangame.h"
#include "ui/uiLua.h"
#include "ui/vancursor.h"

namespace {

// Added to an index in the engine's own strings, this base makes the reference: 0xF0001D is
// element 0x1D of the array given to LoadEngineStrings.
constexpr uint32_t ENGINE_STRINGS = 0xF00000;
// As a name field this means there is no such name, and the tooltip falls back to another one.
constexpr uint32_t NONE = 0xFFFFFFFF;

// Ties a health word to its engine string reference, so that SetUp can store the text where the
// creature's code looks for it.
struct CHealthWord {
    uint32_t reference;
    const char* text;
};
// Listed from healthy to dead, with stone just before dead. The references do not follow that
// order, so no test can reckon one word from its neighbour.
const CHealthWord HEALTH_WORDS[] = {
    {0xF0001D, "Unhurt"},     {0xF00019, "Scratched"},       {0xF0001B, "Injured"}, {0xF00018, "Badly hurt"},
    {0xF00017, "Near death"}, {0xF0001C, "Turned to stone"}, {0xF0001A, "Dead"},
};

// A string table whose engine strings hold the health words, and a creature named "Ann" by its
// long name, "Bandit" by its short one and "Stored" in its kept name, at 30 of 30 hit points.
class CharacterToolTip : public CSpriteWorldTest {
  protected:
    void SetUp() override {
        CSpriteWorldTest::SetUp();
        CTlkWriter tlk;
        tlk.AddText("");
        // Entries without a health word stay 0. The highest offset in use is 0x1D, well inside the
        // 0x100 entries.
        std::vector<unsigned int> engine(0x100, 0);
        for (const CHealthWord& word : HEALTH_WORDS)
            engine[word.reference - ENGINE_STRINGS] = tlk.AddText(word.text);
        m_long = tlk.AddText("Ann");
        m_short = tlk.AddText("Bandit");
        const auto path = m_tree.WriteFile("install/dialog.tlk", tlk.Build());
        // A failed ASSERT leaves SetUp at once, with m_creature still null; GoogleTest then skips
        // the test body, so nothing reads the null pointer.
        ASSERT_TRUE(m_app->m_cTlkTable.AddTlkFile(0, CString(path.c_str())));
        // Kept in a member so that a test can alter the entries and load them again at the same
        // size.
        m_engine = engine;
        m_app->m_cTlkTable.LoadEngineStrings(ENGINE_STRINGS, static_cast<unsigned int>(m_engine.size()),
                                             m_engine.data());
        m_creature = Creature(CPoint(5, 5));
        m_creature->m_baseStats.m_name = m_long;
        m_creature->m_baseStats.m_apparentName = m_short;
        m_creature->m_displayName = "Stored";
        Health(30, 30);
    }
    // The two halves live apart: the current count goes into the base stats as given, negative
    // values included, and the maximum is written into the derived stats by its offset.
    void Health(int16_t current, int32_t maximum) {
        m_creature->m_baseStats.m_hitPoints = current;
        m_creature->m_derivedStats.SetAtOffset(CDerivedStats::OFFSET_MAXHITPOINTS, maximum);
    }
    // One answer of the tooltip call. A name with a string reference travels in reference and the
    // text holds just what follows it; a name without one makes reference NONE and becomes the
    // text's first line.
    struct CTip {
        uint32_t reference;
        std::string text;
    };
    // Asks afresh at each call, so a test can change the creature between two calls. The copy into
    // std::string makes the comparisons go by characters.
    CTip Tip() const {
        CTip tip{0, ""};
        CString text;
        m_creature->GetCharacterToolTip(tip.reference, text);
        tip.text = static_cast<const char*>(text);
        return tip;
    }
    static std::string Word(uint32_t reference) {
        for (const CHealthWord& word : HEALTH_WORDS)
            if (word.reference == reference) return word.text;
        return "?";
    }

    CTestTree m_tree;
    std::vector<unsigned int> m_engine;
    unsigned int m_long = 0;
    unsigned int m_short = 0;
    CGameSprite* m_creature = nullptr;
};

} // namespace

// Follows one member through three states. The long name's reference comes back while hit points
// are shown, and "30/30" stands alone because the name is not part of the text.
TEST_F(CharacterToolTip, APartyMemberShowsItsHitPointsUnderItsName) {
    JoinParty(m_creature);
    CTip tip = Tip();
    EXPECT_EQ(tip.reference, m_long);
    EXPECT_EQ(tip.text, "30/30");

    // Held up by a minimum of 1 at 0 hit points: the minimum under the long name, the real
    // count under the kept name.
    Health(0, 30);
    m_creature->m_derivedStats.SetAtOffset(CDerivedStats::OFFSET_MINHITPOINTS, 1);
    EXPECT_EQ(Tip().text, "1/30");
    m_creature->m_baseStats.m_name = NONE;
    tip = Tip();
    EXPECT_EQ(tip.reference, NONE);
    EXPECT_EQ(tip.text, "Stored\n0/30");

    // Hidden hit points: the member is told about like anyone else.
    m_creature->m_baseStats.m_flags |= CCreatureFileHeader::FLAG_HIDE_HIT_POINTS;
    tip = Tip();
    // The short name is the sign of the path for non-members: with visible hit points this member
    // gave m_long, or NONE once that was gone.
    EXPECT_EQ(tip.reference, m_short);
}

// The cases sit in pairs on both sides of a border, in percent of the maximum: 76 is scratched and
// 75 injured, 51 injured and 50 badly hurt, 26 badly hurt and 25 near death. Being above the
// maximum does not make a creature unhurt: 3 against a maximum counted as 1 is still scratched.
TEST_F(CharacterToolTip, HitPointsChooseTheHealthWord) {
    const struct {
        int16_t current;
        int32_t maximum;
        uint32_t state;
        uint32_t word;
    } cases[] = {
        {30, 30, 0, 0xF0001D},  {29, 30, 0, 0xF00019},    {76, 100, 0, 0xF00019}, {75, 100, 0, 0xF0001B},
        {51, 100, 0, 0xF0001B}, {50, 100, 0, 0xF00018},   {26, 100, 0, 0xF00018}, {25, 100, 0, 0xF00017},
        {1, 100, 0, 0xF00017},  {0, 100, 0x80, 0xF0001C}, {0, 100, 0, 0xF0001A},  {-5, 0, 0, 0xF0001A},
        {3, 0, 0, 0xF00019}, // a maximum of 0 counts as 1
    };
    for (const auto& c : cases) {
        Health(c.current, c.maximum);
        // Assigned, not or-ed, so the 0x80 that gives the stone word does not carry into the next
        // case, which has the same 0 hit points and expects the word for dead.
        m_creature->m_baseStats.m_generalState = c.state;
        EXPECT_EQ(m_creature->HealthDescription(), c.word) << c.current << "/" << c.maximum;
    }
}

// The sides put the borders between 199 and 200 and between 30 and 31: the values in the middle
// get a name and an empty text, the ones at both ends get the word too.
TEST_F(CharacterToolTip, OthersShowTheirNameAndAHealthWordUnlessNeutral) {
    const struct {
        uint8_t enemyAlly;
        bool word;
    } sides[] = {{255, true}, {200, true}, {199, false}, {128, false}, {31, false}, {30, true}, {2, true}};
    // 10 of 100 lies in the near death band of 25 percent and below, so the expected word is the
    // same for all sides that get one.
    Health(10, 100);
    for (const auto& side : sides) {
        m_creature->m_liveTypeAI.m_enemyAlly = side.enemyAlly;
        const CTip tip = Tip();
        EXPECT_EQ(tip.reference, m_short) << int(side.enemyAlly);
        EXPECT_EQ(tip.text, side.word ? "Near death" : "") << int(side.enemyAlly);
    }

    m_creature->m_liveTypeAI.m_enemyAlly = 255;
    m_creature->m_baseStats.m_flags = CCreatureFileHeader::FLAG_USE_LONG_NAME;
    EXPECT_EQ(Tip().reference, m_long);
    // Without a name reference the kept name goes before the word.
    m_creature->m_baseStats.m_name = NONE;
    EXPECT_EQ(Tip().text, "Stored\nNear death");
    m_creature->m_baseStats.m_flags |= CCreatureFileHeader::FLAG_HIDE_HIT_POINTS;
    // Hiding the hit points takes the health word away as well, and with nothing after the name
    // the line break goes too.
    EXPECT_EQ(Tip().text, "Stored");
}

TEST_F(CharacterToolTip, AWordTheStringTableLacksLeavesTheNameAlone) {
    m_creature->m_liveTypeAI.m_enemyAlly = 255;
    m_creature->m_baseStats.m_apparentName = NONE;
    // With all entries at 0xFFFFFFFF the health word's reference leads to no text. The short name
    // is gone as well, so the name comes from the long one, this time as text.
    m_engine.assign(m_engine.size(), 0xFFFFFFFF);
    m_app->m_cTlkTable.LoadEngineStrings(ENGINE_STRINGS, static_cast<unsigned int>(m_engine.size()), m_engine.data());
    EXPECT_EQ(Tip().text, "Ann") << "the name of its reference, fetched again";
}

// The pointer's text joins what Tip keeps apart: "Ann" is looked up from the reference and the hit
// points follow after a line break.
TEST_F(CharacterToolTip, SettingTheTooltipFillsThePointersText) {
    JoinParty(m_creature);
    m_creature->SetCharacterToolTip();
    EXPECT_EQ(std::string(static_cast<const char*>(m_app->m_pObjectCursor->m_cToolTip.m_sText)), "Ann\n30/30");
}

// Another player's creature in a multiplayer game: only the host and players who may lead or read
// character records see its hit points.
TEST_F(CharacterToolTip, AnotherPlayersMemberHidesItsHitPointsFromPlayersWithoutRights) {
    JoinParty(m_creature);
    OpenSession(false);
    // Cleared after joining, this makes the member another player's; without it the rights of the
    // session would not matter.
    m_creature->m_bControlledLocally = 0;
    EXPECT_FALSE(m_creature->DetailsVisible());
    EXPECT_EQ(Tip().reference, m_short);
    OpenSession(true);
    EXPECT_TRUE(m_creature->DetailsVisible());
    EXPECT_EQ(Tip().text, "30/30");
}

// A deathmatch hides every other player's creature's details, from the host too, while the
// permissions grant everything but the character records.
TEST_F(CharacterToolTip, ADeathmatchHidesAnotherPlayersDetailsEvenFromTheHost) {
    JoinParty(m_creature);
    OpenSession(true);
    m_creature->m_bControlledLocally = 0;
    m_game->m_cGameSave.m_bDeathmatch = 1;
    EXPECT_FALSE(m_creature->DetailsVisible());
    EXPECT_EQ(Tip().reference, m_short);
    m_creature->m_bControlledLocally = 1;
    EXPECT_TRUE(m_creature->DetailsVisible()) << "this player's own";

    // The stored flags are all 0, yet during a deathmatch the query answers 1 for the other kinds.
    // LEADER reads 0 again once the mode is off, so the answer is made at the time of asking and
    // the stored flags stay as they were.
    CGamePermission none;
    none.SetAll(0);
    for (int kind = 0; kind < CGamePermission::TOTAL_PERMISSIONS; ++kind)
        EXPECT_EQ(none.GetSinglePermission(kind), kind == CGamePermission::CHAR_RECORDS ? 0 : 1) << kind;
    m_game->m_cGameSave.m_bDeathmatch = 0;
    EXPECT_EQ(none.GetSinglePermission(CGamePermission::LEADER), 0) << "a session's stored flags otherwise";
}

// The creature never joins the party here and still gets its count, so the portrait's text does
// not depend on membership as the pointer's does. Name and count come in one string.
TEST_F(CharacterToolTip, ThePortraitTellsTheNameAndTheHitPointsUnlessTheyAreHidden) {
    EXPECT_STREQ(static_cast<const char*>(m_creature->GetPortraitToolTipText()), "Ann\n30/30");
    Health(0, 30);
    m_creature->m_baseStats.m_name = NONE;
    m_creature->m_displayName = "Stored";
    EXPECT_STREQ(static_cast<const char*>(m_creature->GetPortraitToolTipText()), "Stored\n0/30")
        << "a typed name, and no minimum held up";
    m_creature->m_baseStats.m_name = m_long;
    m_creature->m_baseStats.m_flags |= CCreatureFileHeader::FLAG_HIDE_HIT_POINTS;
    EXPECT_STREQ(static_cast<const char*>(m_creature->GetPortraitToolTipText()), "Ann");
}

TEST_F(CharacterToolTip, TheInterfaceAsksForAPortraitsTooltipByPosition) {
    JoinParty(m_creature);
    lua_State* L = luaL_newstate();
    // Vantorix_GetPortraitTooltip is called directly, not through lua_call, so nothing trims the
    // stack. Clearing it first puts the position at index 1. lua_isstring accepts numbers too, so
    // "(nil)" means that something other than the pushed position lies on top.
    const auto ask = [L](int portrait) {
        lua_settop(L, 0);
        lua_pushinteger(L, portrait);
        Vantorix_GetPortraitTooltip(L);
        return lua_isstring(L, -1) ? std::string(lua_tostring(L, -1)) : std::string("(nil)");
    };
    EXPECT_EQ(ask(0), "Ann\n30/30");
    EXPECT_EQ(ask(1), "(nil)") << "an empty position";
    EXPECT_EQ(ask(-1), "(nil)");
    lua_close(L);
}
