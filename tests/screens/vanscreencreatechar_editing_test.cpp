// The creation screen's editing steps: a dual-class into a thief in engine mode 2 shows the proficiencies, then the
// skills, then confirms; a fighter goes straight to the confirmation; a new mage learns two spells, a specialist three;
// the high-level abilities return to the level-up proficiencies; an error state without a meaning is logged; the
// sample's level-up panels finish or undo the level-up and close in either engine mode.
#include <gtest/gtest.h>

#include <lua.hpp>

#include <string>

#include "CharacterFolderTest.h"
#include "LogCapture.h"
#include "MenuText.h"
#include "SampleMenus.h"
#include "app/Quorin.h"
#include "creature/objcreature.h"
#include "screens/vanscreencharacter.h"
#include "screens/vanscreencreatechar.h"
#include "ui/cluaconsole.h"
#include "ui/ui.h"
#include "ui/uiLua.h"
#include "ui/uiMenu.h"
#include "ui/uiParse.h"

namespace createchareditingtest {

class CreationEditing : public CCharacterFolderTest {
  protected:
    void SetUp() override {
        CCharacterFolderTest::SetUp();
        m_screen = new CScreenCreateChar();
        m_app->m_pEngineCreateChar = m_screen;
        m_screen->m_nSpriteId = m_hero->m_id;
        m_screen->m_nEngineState = CScreenCreateChar::STATE_LAST_CHOICES;
        uiLoadFunctions();
        uiResetForTests();
        std::string menus;
        for (const char* name :
             {"CHARGEN_PROFICIENCIES", "CHARGEN_SKILLS", "CHARGEN_HIGH_LEVEL_ABILITIES", "CHARGEN_CHOOSE_SPELLS"})
            menus += MenuDefinition(name);
        ASSERT_TRUE(uiLoadMenuText(menus.data(), static_cast<int>(menus.size())));
        ASSERT_EQ(luaL_dostring(g_lua, "chargen = {} opened = '' closed = ''"), LUA_OK);
    }
    void TearDown() override {
        CQuorin::ENGINE_MODE = 0;
        uiResetForTests();
        CCharacterFolderTest::TearDown();
    }
    CScreenCreateChar* m_screen = nullptr;
};

TEST_F(CreationEditing, ADualClassIntoAThiefInEngineMode2TakesTheSkillsAfterTheProficiencies) {
    const struct {
        int mode;
        uint8_t target;
        bool skillsFirst;
    } cases[] = {{2, 4, true}, {0, 4, false}, {2, 2, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.mode) + " " + std::to_string(c.target));
        CQuorin::ENGINE_MODE = c.mode;
        uiPush("CHARGEN_PROFICIENCIES");
        m_screen->m_nDualClassTarget = c.target;
        m_screen->m_nCurrentStep = STEP_DUALCLASS_PROFICIENCIES;
        m_screen->OnEditingDone(m_hero);
        if (c.skillsFirst) {
            EXPECT_EQ(m_screen->m_nCurrentStep, STEP_DUALCLASS_PROFICIENCIES) << "the step stays for the skills";
            EXPECT_NE(uiIsMenuOnStack("CHARGEN_SKILLS"), 0);
            EXPECT_NE(uiIsMenuOnStack("CHARGEN_PROFICIENCIES"), 0);
            m_screen->OnEditingDone(m_hero);
        }
        EXPECT_EQ(m_screen->m_nCurrentStep, STEP_DUALCLASS_CONFIRM);
        EXPECT_EQ(uiIsMenuOnStack("CHARGEN_PROFICIENCIES"), 0);
        EXPECT_EQ(uiIsMenuOnStack("CHARGEN_SKILLS"), 0);
    }
}

// A new mage learns two spells, a mage specialist by its kit mask three (its school picks start again); the step's
// spell panel opens with that count, whatever an earlier panel left. Any other new class learns none.
TEST_F(CreationEditing, ADualClassIntoMageLearnsTwoSpellsOrThreeForASpecialist) {
    const struct {
        const char* what;
        uint8_t target;
        uint32_t kit;
        int spells;
        int16_t schoolLearned;
    } cases[] = {
        {"a true-class fighter into mage", CAIObjectType::C_MAGE, CScreenCreateChar::KIT_TRUE_CLASS, 2, 5},
        {"a kit outside the specialists", CAIObjectType::C_MAGE, 0x20, 2, 5},
        {"a specialist's kit mask", CAIObjectType::C_MAGE, 0x40, 3, 0},
        {"the kit mask's top bit", CAIObjectType::C_MAGE, 0x80000000, 3, 0},
        {"into a cleric", CAIObjectType::C_CLERIC, 0x40, 0, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        m_hero->m_baseStats.SetKit(c.kit);
        m_screen->m_nDualClassTarget = c.target;
        m_screen->m_nSpellsToChoose = 7;
        m_screen->m_nSchoolSpellsLearned = 5;
        m_screen->ResetDualClassChooseMagePanel(m_hero);
        EXPECT_EQ(m_screen->m_nSpellsToChoose, c.spells);
        EXPECT_EQ(m_screen->m_nSchoolSpellsLearned, c.schoolLearned);
    }
    m_screen->m_nDualClassTarget = CAIObjectType::C_MAGE;
    m_hero->m_baseStats.SetKit(CScreenCreateChar::KIT_TRUE_CLASS);
    m_screen->m_nSpellsToChoose = 7;
    uiPush("CHARGEN_PROFICIENCIES");
    m_screen->m_nCurrentStep = STEP_DUALCLASS_PROFICIENCIES;
    m_screen->OnEditingDone(m_hero);
    EXPECT_EQ(m_screen->m_nCurrentStep, STEP_DUALCLASS_SPELLS);
    EXPECT_NE(uiIsMenuOnStack("CHARGEN_CHOOSE_SPELLS"), 0);
    EXPECT_EQ(m_screen->m_nSpellsToChoose, 2) << "the panel's count is the new mage's";
    m_screen->m_nDualClassTarget = 0;
    m_hero->m_baseStats.SetKit(0);
}

TEST_F(CreationEditing, TheHighLevelAbilitiesReturnToTheLevelUpAndUnknownErrorStatesAreLogged) {
    uiPush("CHARGEN_HIGH_LEVEL_ABILITIES");
    m_screen->m_nCurrentStep = STEP_HIGH_LEVEL_ABILITIES;
    m_screen->OnEditingDone(m_hero);
    EXPECT_EQ(m_screen->m_nCurrentStep, STEP_LEVELUP_PROFICIENCIES);
    EXPECT_EQ(uiIsMenuOnStack("CHARGEN_HIGH_LEVEL_ABILITIES"), 0);

    CLogCapture log;
    m_screen->m_nCurrentStep = STEP_ERROR;
    m_screen->m_nErrorState = 5;
    m_screen->OnEditingDone(m_hero);
    EXPECT_EQ(m_screen->m_nCurrentStep, STEP_ERROR);
    EXPECT_TRUE(log.HasPart("Unhandled error state: 5"));

    // A dual-class into a class without a path changes nothing.
    m_screen->m_nDualClassTarget = 9;
    m_screen->m_nCurrentStep = STEP_DUALCLASS_PROFICIENCIES;
    m_screen->OnEditingDone(m_hero);
    EXPECT_EQ(m_screen->m_nCurrentStep, STEP_DUALCLASS_PROFICIENCIES);
}

// The sample's level-up panel of each engine mode, pressed as a player presses it: Done finishes the level-up (the
// drains apply again, the record screen is back) and the panel the level-up opened is closed; Cancel undoes it the
// same way. Engine mode 2's panel once only closed itself and left the level-up open.
TEST_F(CreationEditing, TheSamplesLevelUpPanelsFinishOrUndoTheLevelUpAndClose) {
    ASSERT_TRUE(LoadSampleMenus());
    CLUAConsole::LuaInit();
    auto* record = new CScreenCharacter;
    m_app->m_pEngineCharacter = record;
    const struct {
        int mode;
        const char* panel;
        const char* button;
    } cases[] = {
        {0, "CHARGEN_PROFICIENCIES", "CHARGEN_PROFICIENCIES_DONE"},
        {2, "LEVELUP_PROFICIENCIES", "LEVELUP_PROFICIENCIES_DONE"},
        {2, "LEVELUP_PROFICIENCIES", "LEVELUP_PROFICIENCIES_CANCEL"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.button) + " in engine mode " + std::to_string(c.mode));
        CQuorin::ENGINE_MODE = c.mode;
        m_app->m_pActiveEngine = record;
        m_screen->StartEditing(m_hero->m_id, STEP_LEVELUP_PROFICIENCIES);
        ASSERT_EQ(m_app->m_pActiveEngine, m_screen);
        ASSERT_NE(uiIsMenuOnStack(c.panel), 0);
        ASSERT_EQ(m_hero->m_bLevelUpInProgress, 1);
        m_screen->m_bHighLevelAbilitiesDone = 1;
        const uiItem* button = uiLookupItem(c.button);
        ASSERT_NE(button, nullptr);
        if (button->enabled != 0) {
            ASSERT_NE(uiExecLuaInt(button->enabled), 0) << "the button is pressable";
        }
        uiExecLua(button->actions.action);
        EXPECT_EQ(uiIsMenuOnStack(c.panel), 0);
        EXPECT_EQ(m_hero->m_bLevelUpInProgress, 0) << "the level-up is over";
        EXPECT_EQ(m_app->m_pActiveEngine, record);
    }
    for (const char* global : {"e",
                               "startEngine",
                               "createCharScreen",
                               "characterScreen",
                               "connectionScreen",
                               "mageScreen",
                               "priestScreen",
                               "worldScreen",
                               "mapScreen",
                               "worldMapScreen",
                               "journalScreen",
                               "inventoryScreen",
                               "optionsScreen",
                               "multiplayerScreen",
                               "chapterScreen",
                               "loadScreen",
                               "saveScreen",
                               "storeScreen",
                               "moviesScreen",
                               "createPartyScreen",
                               "projector",
                               "mixer",
                               "game"}) {
        lua_pushnil(g_lua);
        lua_setglobal(g_lua, global);
    }
}

} // namespace createchareditingtest
