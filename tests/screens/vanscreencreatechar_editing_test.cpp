// The creation screen's editing steps: a dual-class into a thief in engine mode 2 shows the proficiencies, then the
// skills, then confirms; a fighter goes straight to the confirmation; a new mage learns two spells, a specialist three;
// the high-level abilities return to the level-up proficiencies; an error state without a meaning is logged.
#include <gtest/gtest.h>

#include <lua.hpp>

#include <string>

#include "CharacterFolderTest.h"
#include "LogCapture.h"
#include "MenuText.h"
#include "app/Quorin.h"
#include "creature/objcreature.h"
#include "screens/vanscreencreatechar.h"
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

} // namespace createchareditingtest
