// The generation screen's spell choice over a few wizard spells of our own (icons, exclusion bits, levels, a school),
// the real Lua state and the object table: the spell tables, the learn and memorise panels, the next spell level of
// a sorcerer and putting its choice off.
#include <gtest/gtest.h>

#include <lua.hpp>

#include <string>
#include <vector>

#include "CharacterTest.h"
#include "LuaText.h"
#include "RuleTextWriters.h"
#include "SpellWriter.h"
#include "app/QuorinLua.h"
#include "creature/ccreaturefileheader.h"
#include "net/cmessagetext.h"
#include "screens/vanscreencreatechar.h"
#include "ui/uiLua.h"

namespace createcharspellstest {

using T = CAIObjectType;
using D = CDerivedStats;

class CreateCharSpells : public CCharacterRulesTest {
  protected:
    void SetUp() override {
        CCharacterRulesTest::SetUp();
        if (g_lua == nullptr) {
            ASSERT_EQ(bootstrapLua(), LUA_OK);
        }
        ASSERT_EQ(luaL_dostring(g_lua, "chargen = {} mageSpells = nil priestSpells = nil spellBook = nil "
                                       "function autopickMageSpells() end"),
                  LUA_OK);
        m_top = lua_gettop(g_lua);
    }
    void TearDown() override {
        EXPECT_EQ(lua_gettop(g_lua), m_top) << "the Lua stack is left as it was";
        CCharacterRulesTest::TearDown();
    }

    static void ServeSpell(const char* name, uint16_t level, const std::string& icon, uint32_t notUsableBy = 0,
                           uint8_t school = 0) {
        CSpellFile file;
        file.name = 100;
        file.description = 200;
        file.level = level;
        file.icon = icon;
        file.notUsableBy = notUsableBy;
        file.school = school;
        file.abilities.push_back(CSpellAbility{});
        const std::vector<unsigned char> bytes = WriteSpell(file);
        Serve(name, 1006, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    }

    // The rule tables (the automatic pick takes SPWI101), the game, then four wizard spells of level 1 (one that
    // bards may not learn, one of school 2) and one whose file says level 2. The spell files are served once the
    // game's application reads them as spells.
    void ServeSpells() {
        ServeTables();
        Game();
        ServeSpell("SPWI101", 1, "SPWI101C");
        ServeSpell("SPWI102", 1, "SPWI102A", 0x4000);
        ServeSpell("SPWI103", 1, "SPWI103X", 0x40);
        ServeSpell("SPWI104", 2, "SPWI104C");
        ServeSpell("SPWI105", 1, "SPWI105C", 0, 2);
    }
    void ServeTables() {
        Serve2DA("HIDESPL", C2DAWriter("0", {"IS_HIDDEN", "IS_REMOVED"}).Row("SPWI105", {"0", "0"}).Text());
        Serve2DA("SplAutoP", C2DAWriter("*", {"1", "2"}).Row("0", {"SPWI101", "*"}).Text());
        Serve2DA("XPLevel", C2DAWriter("0", {"1", "2", "3"})
                                .Row("MAGE", {"0", "2000", "4000"})
                                .Row("BARD", {"0", "2000", "4000"})
                                .Row("SORCERER", {"0", "2000", "4000"})
                                .Text());
    }

    // A living caster of the class at level (the statistics passed once).
    CGameSprite& Caster(unsigned char classId, int level = 1, uint32_t kit = 0x4000) {
        CGameSprite& sprite = Character(classId, 1, kit);
        sprite.m_typeAI = sprite.m_startTypeAI;
        CCreatureFileHeader& base = sprite.m_baseStats;
        base.m_STR = base.m_INT = base.m_WIS = base.m_DEX = base.m_CON = base.m_CHR = 10;
        base.m_level[0] = static_cast<uint8_t>(level);
        base.m_hitPoints = base.m_maxHitPointsBase = 10;
        Pass(sprite);
        m_screen.m_nSpriteId = sprite.m_startTypeAI.m_instance;
        return sprite;
    }
    static void Pass(CGameSprite& sprite) {
        sprite.m_bForceRebuild = 1;
        sprite.ProcessEffectList(1);
    }

    static std::string Lua(const std::string& expression) { return LuaText(expression); }
    // The keys of chargen.choose_spell, sorted, with their flags.
    static std::string Offered() {
        return Lua("(function() local t = {} for _, r in ipairs(chargen.choose_spell) do "
                   "t[#t + 1] = r.key .. (r.known and '+' or '') .. (r.enabled and '*' or '') end "
                   "table.sort(t) return table.concat(t, ',') end)()");
    }

    CScreenCreateChar m_screen;
    int m_top = 0;
};

TEST_F(CreateCharSpells, TheTablesHoldEachLevelsSpellsWithTheirGroundIconsPicksAndExclusions) {
    ServeSpells();
    CGameSprite& mage = Caster(T::C_MAGE);
    m_screen.m_nSpellExclusionMask = 0x40;
    m_screen.ResetSpellTables(&mage);
    struct Case {
        const char* expression;
        const char* value;
    };
    const Case cases[] = {
        {"mageSpells[1].SPWI101.groundicon", "SPWI101B"},
        {"mageSpells[1].SPWI102.groundicon", "SPWI102B"},
        {"mageSpells[1].SPWI103.groundicon", "SPWI103X"},
        {"mageSpells[1].SPWI101.icon", "SPWI101C"},
        {"mageSpells[1].SPWI101.autopick", "true"},
        {"mageSpells[1].SPWI102.autopick", "false"},
        // The kit's exclusion bits hide a spell and keep it from the automatic pick.
        {"mageSpells[1].SPWI103.hidden", "true"},
        {"mageSpells[1].SPWI101.hidden", "false"},
        {"mageSpells[1].SPWI101.name", "100"},
        {"mageSpells[1].SPWI101.known", "false"},
        // A file whose level is not the table's is left out, and so is one that is not there.
        {"mageSpells[1].SPWI104", "nil"},
        {"mageSpells[2].SPWI104", "nil"},
        {"mageSpells[1].SPWI106", "nil"},
        {"#mageSpells", "9"},
        {"#priestSpells", "7"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Lua(c.expression), c.value) << c.expression;
}

TEST_F(CreateCharSpells, TheLearnPanelOffersWhatTheClassMayLearnAndItsButtonsCountTheChoices) {
    ServeSpells();
    struct Case {
        unsigned char classId;
        const char* offered;
    };
    // Two casters of the kit with the mage kit bit 0x40: the kit keeps SPWI103 from both, and a bard never learns a
    // spell with the bard bit 0x4000 (a true-class caster's mask is that bit itself).
    for (const Case& c : {Case{T::C_MAGE, "SPWI101,SPWI102,SPWI105"}, Case{T::C_BARD, "SPWI101,SPWI105"}}) {
        CGameSprite& caster = Caster(c.classId, 1, 0x40);
        caster.AddKnownSpellMage(CResRef("SPWI105"), 0);
        m_screen.m_nSpellExclusionMask = 0x40;
        m_screen.m_nSpellLevelChoice = 1;
        m_screen.m_nSpellsToChoose = 1;
        m_screen.m_nEngineState = CScreenCreateChar::STATE_NEW_GAME;
        m_screen.ResetSpellTables(&caster);
        m_screen.UpdateChooseMagePanel(&caster);
        std::string expected = c.offered;
        expected.replace(expected.find("SPWI105"), 7, "SPWI105+");
        EXPECT_EQ(Offered(), expected) << int(c.classId);
        EXPECT_EQ(Lua("chargen.extraSpells"), "1");
        EXPECT_EQ(Lua("chargen.title"), "MAGE_BOOK_LABEL");
        EXPECT_EQ(Lua("spellBook == mageSpells"), "true");
    }
    // The buttons: a known spell cannot be marked, a second mark needs a choice left, an index outside the list is
    // no choice.
    ASSERT_EQ(luaL_dostring(g_lua, "chargen.choose_spell = {{key = 'SPWI101', enabled = false, known = false}, "
                                   "{key = 'SPWI103', enabled = false, known = false}, "
                                   "{key = 'SPWI105', enabled = false, known = true}}"),
              LUA_OK);
    m_screen.m_nSpellsToChoose = 1;
    for (int index : {0, 4, -1, 1000000})
        m_screen.OnLearnMageSpellButtonClick(index);
    EXPECT_EQ(m_screen.m_nSpellsToChoose, 1);
    m_screen.OnLearnMageSpellButtonClick(3);
    EXPECT_EQ(Offered(), "SPWI101,SPWI103,SPWI105+");
    m_screen.OnLearnMageSpellButtonClick(1);
    m_screen.OnLearnMageSpellButtonClick(2);
    EXPECT_EQ(Offered(), "SPWI101*,SPWI103,SPWI105+");
    EXPECT_EQ(m_screen.m_nSpellsToChoose, 0);
    EXPECT_EQ(Lua("chargen.extraSpells"), "0");
    m_screen.OnLearnMageSpellButtonClick(1);
    EXPECT_EQ(m_screen.m_nSpellsToChoose, 1);
    m_screen.OnLearnMageSpellButtonClick(2);
    CGameSprite* caster = m_screen.GetCreature();
    ASSERT_NE(caster, nullptr);
    m_screen.AddChosenSpellsToKnown(caster);
    EXPECT_NE(caster->GetKnownSpellIndexMage(CResRef("SPWI103"), 0), -1);
    EXPECT_EQ(caster->GetKnownSpellIndexMage(CResRef("SPWI101"), 0), -1);
}

TEST_F(CreateCharSpells, ForgettingACopyGivesTheCountBackEvenWhenThePanelDidNotMemoriseIt) {
    ServeSpells();
    CGameSprite& mage = Caster(T::C_MAGE);
    ASSERT_TRUE(mage.AddKnownSpellMage(CResRef("SPWI101"), 0));
    mage.SetMaxMemorizedSpellsMage(0, 2);
    Pass(mage);
    int copy = 0;
    ASSERT_TRUE(mage.MemorizeSpellMage(0, 0, copy)) << "a copy memorised before the panel opened";
    m_screen.m_nSpellLevelChoice = 1;
    m_screen.ResetSpellTables(&mage);
    m_screen.ResetMemorizeMagePanel(&mage);
    EXPECT_EQ(m_screen.m_nSpellsToChoose, 2);
    m_screen.UpdateMemorizeMagePanel(&mage);
    EXPECT_EQ(m_screen.m_nSpellsToChoose, 1) << "no more than the spells the level knows";
    EXPECT_EQ(Lua("chargen.choose_spell[1].key"), "SPWI101");
    m_screen.OnMemorizeMageSpellButtonClick(1, -1);
    EXPECT_EQ(m_screen.m_nSpellsToChoose, 2);
    EXPECT_EQ(Lua("chargen.choose_spell[1].count"), "-1");
    m_screen.OnMemorizeMageSpellButtonClick(1, -1);
    EXPECT_EQ(m_screen.m_nSpellsToChoose, 2) << "nothing memorised is left to forget";
    m_screen.OnMemorizeMageSpellButtonClick(1, 0);
    m_screen.OnMemorizeMageSpellButtonClick(7, 1);
    EXPECT_EQ(m_screen.m_nSpellsToChoose, 2);
    m_screen.OnMemorizeMageSpellButtonClick(1, 1);
    m_screen.OnMemorizeMageSpellButtonClick(1, 1);
    EXPECT_EQ(m_screen.m_nSpellsToChoose, 0);
    m_screen.OnMemorizeMageSpellButtonClick(1, 1);
    EXPECT_EQ(m_screen.m_nSpellsToChoose, 0) << "the level's slots are full";
    EXPECT_EQ(Lua("chargen.choose_spell[1].count"), "1");
}

TEST_F(CreateCharSpells, TheSchoolRuleAsksOnlyWhereTheLevelHasASchoolSpell) {
    ServeSpells();
    // A kit mask with the top bit reads the bard bit as its school's.
    CGameSprite& wild = Caster(T::C_MAGE, 1, 0x80000000);
    ASSERT_LT(wild.GetKitMask(), 0);
    struct Case {
        int level;
        int bonus;
    };
    for (const Case& c : {Case{1, 1}, Case{2, 0}, Case{0, 0}, Case{10, 0}})
        EXPECT_EQ(m_screen.GetSpecialistBonusSpells(c.level, &wild), c.bonus) << c.level;
    for (uint8_t bonus : CScreenCreateChar::SPECIALIST_MAGE_BONUS_SPELLS)
        EXPECT_EQ(bonus, 1);
}

TEST_F(CreateCharSpells, ASorcerersNextSpellLevelIsTheFirstWithNewSpellsAndNoneEndsTheEdit) {
    // Known spells by sorcerer level (rows) and spell level (columns): level 2 adds spells at spell levels 2 and 4.
    Serve2DA("SplSrcKn", C2DAWriter("0", {"1", "2", "3", "4", "5", "6", "7", "8", "9"})
                             .Row("1", {"2", "0", "0", "0", "0", "0", "0", "0", "0"})
                             .Row("2", {"2", "1", "0", "2", "0", "0", "0", "0", "0"})
                             .Text());
    ServeSpells();
    CGameSprite& sorcerer = Caster(T::C_SORCERER, 2);
    sorcerer.m_bLevelUpInProgress = 1;
    m_screen.m_nEngineState = CScreenCreateChar::STATE_LAST_CHOICES;
    m_screen.m_nOldCasterLevel = 1;
    m_screen.m_nSpellLevelChoice = 1;
    m_screen.m_nCurrentStep = STEP_LEVELUP_PROFICIENCIES;
    m_screen.ShowNextSpellScreen(&sorcerer);
    EXPECT_EQ(m_screen.m_nSpellLevelChoice, 2);
    EXPECT_EQ(m_screen.m_nSpellsToChoose, 1);
    EXPECT_EQ(m_screen.m_nLastSpellLevelChoice, 4);
    EXPECT_TRUE(m_screen.HasMoreMageLevels());
    EXPECT_EQ(m_screen.m_nCurrentStep, STEP_CHOOSE_MAGE_SPELLS);
    EXPECT_EQ(sorcerer.m_bLevelUpInProgress, 1);

    // Put off: the picks left stay with the creature, and the log is told.
    const int queued = g_pKorvanQuorin->m_cMessageHandler.GetQueuedCount();
    m_screen.m_nPendingSpellCount = 1;
    m_screen.CancelMemorizeSpells();
    EXPECT_EQ(sorcerer.m_pendingSpellPicks[2], 1);
    EXPECT_EQ(sorcerer.m_pendingSpellPicks[4], 2) << "the table's count at the spell levels above";
    ASSERT_EQ(g_pKorvanQuorin->m_cMessageHandler.GetQueuedCount(), queued + 1);
    const auto* text =
        dynamic_cast<const CMessageDisplayTextRef*>(g_pKorvanQuorin->m_cMessageHandler.GetQueue().GetTail());
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(static_cast<uint32_t>(text->m_textRef), 0xF00494u);
    EXPECT_EQ(text->m_textColor, 0xC8FFC8u);
    EXPECT_EQ(text->m_nameRef, -1);

    // The same levels again bring no new spells: the edit ends at once.
    m_screen.m_nOldCasterLevel = 2;
    m_screen.m_nSpellLevelChoice = 1;
    m_screen.m_nLastSpellLevelChoice = 0;
    m_screen.ShowNextSpellScreen(&sorcerer);
    EXPECT_EQ(sorcerer.m_bLevelUpInProgress, 0);
    EXPECT_FALSE(m_screen.HasMoreMageLevels());
}

} // namespace createcharspellstest
