// The creation screen's editing steps: a dual-class into a thief in engine mode 2 shows the proficiencies, then the
// skills, then confirms; a fighter goes straight to the confirmation; the high-level abilities return to the level-up
// proficiencies; an error state without a meaning is logged.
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
        for (const char* name : {"CHARGEN_PROFICIENCIES", "CHARGEN_SKILLS", "CHARGEN_HIGH_LEVEL_ABILITIES"})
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
