/*
 * Checks how the text tokens follow the protagonist. UpdateTokens reads the creature's gender,
 * name, race, class and stats, fills the token map of the string table, picks the current string
 * table and rebuilds the journal. The fixture serves a small string file, the race and token
 * tables and a Lua function that counts the rebuilds, all of which must be in place before the
 * first update. SetProtagonist, and GetProtagonist when its answer changes in engine mode 2, lead
 * to the same refresh.
 */
#include "game/vangame.h"

#include "TestTree.h"
#include "TlkWriter.h"
#include "WorldTest.h"
#include "app/Quorin.h"
#include "app/QuorinLua.h"
#include "creature/objcreature.h"

#include <gtest/gtest.h>

#include <lua.hpp>

#include <string>
#include <vector>

namespace {

// Added to an index of the engine vector to form the engine string's reference, so engine[0x2AA]
// answers for 0xF002AA.
constexpr uint32_t ENGINE_STRINGS = 0xF00000;

class ProtagonistTokens : public CWorldTest {
  protected:
    void SetUp() override {
        CWorldTest::SetUp();
        // The Lua state is global and may already exist. The fixture remembers whether it made the
        // state itself, so that TearDown closes only its own.
        if (g_lua == nullptr) {
            g_lua = luaL_newstate();
            luaL_openlibs(g_lua);
            m_ownLua = true;
        }
        // Stands in for the screen's function that the journal rebuild calls. Setting built back
        // to 0 matters because the global outlives a test when the state is shared.
        ASSERT_EQ(luaL_dostring(g_lua, "built = 0 function buildQuestsTable() built = built + 1 end"), LUA_OK);
        CTlkWriter tlk;
        tlk.AddText("");
        std::vector<unsigned int> engine(0x400, 0);
        engine[0x2AA] = tlk.AddText("ma'am");
        engine[0x2FD] = tlk.AddText("sir");
        engine[0x2FB] = tlk.AddText("she");
        engine[0x26A] = tlk.AddText("he");
        m_race = tlk.AddText("half-elf");
        m_class = tlk.AddText("ranger");
        // The TOKENS flag marks this text as holding a token, so fetching it puts the current
        // CHARNAME in place of the mark.
        m_quest = tlk.Add(CTlkWriter::TEXT | CTlkWriter::TOKENS, "Help <CHARNAME>");
        const auto path = m_tree.WriteFile("install/dialog.tlk", tlk.Build());
        ASSERT_TRUE(m_app->m_cTlkTable.AddTlkFile(0, CString(path.c_str())));
        // The female string table: the same texts.
        ASSERT_TRUE(m_app->m_cTlkTable.AddTlkFile(1, CString(path.c_str())));
        m_app->m_cTlkTable.LoadEngineStrings(ENGINE_STRINGS, static_cast<unsigned int>(engine.size()), engine.data());

        // The ID of 3 matches the race Protagonist gives its creature, and the NAME cell points at
        // the text added above.
        const std::string race =
            "2DA V1.0\n0\n ID NAME DESC UPPER KITIDS\nHALFELF 3 " + std::to_string(m_race) + " 0 0 0\n";
        m_game->m_ruleTables.m_raceText.LoadText(race.data(), race.size());
        // Strength (stat 36) decides two protagonist tokens; a third row is not the protagonist's.
        const char tokens[] = "2DA V1.0\n*\n TOKEN PRO STAT VALUE EQUALITY STRINGT STRINGF\n"
                              "A STRONG 1 36 10 1 mighty feeble\n"
                              "B EXACT 1 36 10 0 ten other\n"
                              "C OTHERS 0 36 10 0 never never\n";
        // In these rows an EQUALITY of 1 asks for more than VALUE and 0 for exactly VALUE.
        // Strength 10 therefore gives feeble and ten, and strength 11 gives mighty and other.
        m_game->m_ruleTables.m_tokenText.LoadText(tokens, sizeof tokens - 1);
    }
    void TearDown() override {
        // The base class tears down its world first, while the Lua state is still open for
        // whatever that may call.
        CWorldTest::TearDown();
        if (m_ownLua) {
            lua_close(g_lua);
            g_lua = nullptr;
        }
    }
    CGameSprite* Protagonist(uint8_t gender, const char* name) {
        CGameSprite* hero = Make<CGameSprite>();
        hero->m_displayName = name;
        for (CAIObjectType* type : {&hero->m_typeAI, &hero->m_liveTypeAI, &hero->m_startTypeAI}) {
            type->m_gender = gender;
            type->m_race = 3;
            type->m_class = 12;
        }
        hero->m_derivedStats.SetAtOffset(CDerivedStats::OFFSET_STR, 10);
        // The creature names its class itself (the class tables are the rules' business).
        hero->GetActiveStats().SetAtOffset(CDerivedStats::OFFSET_CLASSSTRINGOVERRIDELOWER, static_cast<int>(m_class));
        return hero;
    }
    // A missing key gives "(unset)", which keeps it apart from a token that was set to an empty
    // text.
    std::string Token(const char* name) {
        CString value;
        return m_app->m_cTlkTable.m_tokens.Lookup(name, value) ? std::string(value) : std::string("(unset)");
    }
    static int Built() {
        lua_getglobal(g_lua, "built");
        const int built = static_cast<int>(lua_tointeger(g_lua, -1));
        // Takes the value back off the Lua stack, so repeated calls do not make it grow.
        lua_pop(g_lua, 1);
        return built;
    }
    CTestTree m_tree;
    bool m_ownLua = false;
    uint32_t m_race = 0, m_class = 0, m_quest = 0;
};

// Gender 1 selects string table 0 and gender 2 table 1. Gender 3 keeps the table that was current,
// whether 0 or 1, and uses the same words as gender 1.
TEST_F(ProtagonistTokens, GenderPicksTheWordsAndTheStringTable) {
    struct Case {
        uint8_t gender;
        int32_t tlkBefore;
        int32_t tlkAfter;
        const char* sirmaam;
        const char* heshe;
    };
    const Case cases[] = {
        {1, 1, 0, "sir", "he"}, {2, 0, 1, "ma'am", "she"}, {3, 1, 1, "sir", "he"}, {3, 0, 0, "sir", "he"}};
    for (const Case& c : cases) {
        m_app->m_cTlkTable.m_nCurrentTlk = c.tlkBefore;
        m_game->UpdateTokens(Protagonist(c.gender, "Ada"));
        EXPECT_EQ(m_app->m_cTlkTable.m_nCurrentTlk, c.tlkAfter) << int(c.gender);
        EXPECT_EQ(Token("PRO_SIRMAAM"), c.sirmaam) << int(c.gender);
        EXPECT_EQ(Token("PRO_HESHE"), c.heshe) << int(c.gender);
    }
    m_app->m_cTlkTable.m_nCurrentTlk = 0;
}

TEST_F(ProtagonistTokens, NameRaceClassAndStatWordsFollowTheProtagonist) {
    m_game->UpdateTokens(Protagonist(1, "Brann"));
    EXPECT_EQ(Token("CHARNAME"), "Brann");
    EXPECT_EQ(Token("PRO_RACE"), "half-elf");
    EXPECT_EQ(Token("PRO_CLASS"), "ranger");
    EXPECT_EQ(Token("STRONG"), "feeble") << "10 is not greater than 10";
    EXPECT_EQ(Token("EXACT"), "ten");
    EXPECT_EQ(Token("OTHERS"), "(unset)") << "not a protagonist row";

    // A second protagonist must overwrite the words of the first, including those whose stat test
    // now comes out the other way.
    CGameSprite* stronger = Protagonist(1, "Ilse");
    stronger->m_derivedStats.SetAtOffset(CDerivedStats::OFFSET_STR, 11);
    m_game->UpdateTokens(stronger);
    EXPECT_EQ(Token("CHARNAME"), "Ilse");
    EXPECT_EQ(Token("STRONG"), "mighty");
    EXPECT_EQ(Token("EXACT"), "other");
}

TEST_F(ProtagonistTokens, TheJournalIsRebuiltWithTheNewTexts) {
    m_game->UpdateTokens(Protagonist(1, "Ada"));
    EXPECT_EQ(Built(), 1) << "an empty journal still rebuilds the screen's table";
    m_game->m_cJournal.AddEntry(m_quest, 2, 40, CGameJournal::TYPE_QUEST);
    m_game->m_cJournal.AddEntry(m_quest + 100, 2, 10, 0);
    m_game->UpdateTokens(Protagonist(1, "Bo"));
    // The count rises by just one across both AddEntry calls and the second update, so adding
    // entries does not run the screen's function by itself.
    EXPECT_EQ(Built(), 2);
    ASSERT_EQ(m_game->m_cJournal.m_chapters[2].size(), 2u) << "the entries come back";
    // The quest entry was added first but stands at index 1, so the order within a chapter is not
    // the order of the calls.
    EXPECT_EQ(m_game->m_cJournal.m_chapters[2][1].m_strText, m_quest);
    STR_RES text;
    ASSERT_TRUE(m_app->m_cTlkTable.Fetch(m_quest, text, 0));
    EXPECT_EQ(text.szText, CString("Help Bo"));
}

TEST_F(ProtagonistTokens, ChoosingTheProtagonistUpdatesTheTokens) {
    CGameSprite* hero = Protagonist(2, "Cyra");
    m_game->SetProtagonist(hero->m_id);
    EXPECT_EQ(Token("CHARNAME"), "Cyra");
    EXPECT_EQ(Token("PRO_SIRMAAM"), "ma'am");
}

// Engine mode 2 keeps the chosen protagonist while it lives and otherwise falls to the first living
// member in join order, which takes its tokens; the other modes answer join-order slot 0 whatever it
// holds.
TEST_F(ProtagonistTokens, EngineModeTwoFallsToTheFirstLivingMember) {
    struct Case {
        int engineMode;
        int chosen;             // index into the party below, -1 for none chosen
        std::vector<bool> dead; // per join-order slot
        int expected;           // index into the party, -1 for none
        const char* nameAfter;  // CHARNAME after the question
    };
    const Case cases[] = {
        {2, 1, {false, false, false}, 1, "Bo"},     // chosen and alive
        {2, 0, {true, false, false}, 1, "Bo"},      // chosen is dead: first living slot
        {2, -1, {true, true, false}, 2, "Cyd"},     // none chosen: first living slot
        {2, 2, {true, true, true}, -1, "(unset)"},  // nobody lives
        {0, 1, {true, false, false}, 0, "(unset)"}, // other modes: slot 0, dead or not
    };
    const char* names[] = {"Al", "Bo", "Cyd"};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.engineMode << ", chosen " << c.chosen);
        // Without the key, "(unset)" after the question proves that the tokens were not refreshed
        // in this row.
        m_app->m_cTlkTable.m_tokens.RemoveKey("CHARNAME");
        std::vector<CGameSprite*> party;
        for (size_t k = 0; k < c.dead.size(); ++k) {
            party.push_back(Protagonist(k == 2 ? 2 : 1, names[k]));
            if (c.dead[k]) party.back()->m_baseStats.m_generalState |= CGameSprite::STATE_DEAD;
            m_game->m_characterFixedOrder[k] = party.back()->m_id;
        }
        // The field is written directly because SetProtagonist would refresh the tokens and hide
        // whether GetProtagonist did.
        m_game->m_protagonist = c.chosen >= 0 ? party[static_cast<size_t>(c.chosen)]->m_id : -1;
        CQuorin::ENGINE_MODE = c.engineMode;
        const int32_t answer = m_game->GetProtagonist();
        // The mode is static and shared by all tests, so it goes back to 0 before any check can
        // fail.
        CQuorin::ENGINE_MODE = 0;
        const int32_t expected = c.expected >= 0 ? party[static_cast<size_t>(c.expected)]->m_id : -1;
        EXPECT_EQ(answer, expected);
        if (c.engineMode == 2 && expected != -1) EXPECT_EQ(m_game->m_protagonist, expected) << "kept as the chosen one";
        // The tokens are refreshed only when the answer is not the one chosen before.
        const bool refreshed = c.engineMode == 2 && c.chosen != c.expected && expected != -1;
        EXPECT_EQ(Token("CHARNAME"), refreshed ? c.nameAfter : "(unset)");
        // Clears all join-order slots so that the next row sees only its own party.
        for (size_t k = 0; k < CVanGame::MAX_PARTY; ++k)
            m_game->m_characterFixedOrder[k] = -1;
    }
}

} // namespace
