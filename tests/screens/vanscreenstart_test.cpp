#include "screens/vanscreenstart.h"

#include <gtest/gtest.h>

#include <string>

#include "MenuTest.h"
#include "MenuText.h"
#include "app/ckorvanquorin.h"
#include "core/QuIni.h"
#include "game/vangame.h"
#include "screens/vanscreenworld.h"
#include "ui/vancursor.h"

namespace {

// The game's application with a cursor, a session, the start screen and a screen to leave
// it for, and a menu text with "START".
class StartScreen : public CUiTest {
  protected:
    void SetUp() override {
        CUiTest::SetUp();
        ASSERT_TRUE(Load(MenuDefinition("START")));
        m_app.m_pObjectCursor = new CVanCursor;
        m_app.m_pObjectGame = new CVanGame;
        m_app.m_pEngineStart = new CScreenStart;
        m_app.m_pEngineWorld = new CScreenWorld;
    }
    bool StartShown() const { return uiIsMenuOnStack(CString("START")) != 0; }

    CKorvanQuorin m_app;
};

TEST_F(StartScreen, TheFirstActivationShowsTheStartMenuOnTheSecondUpdate) {
    CScreenStart& start = *m_app.m_pEngineStart;
    CVanCursor& cursor = *m_app.m_pObjectCursor;
    EXPECT_EQ(start.GetEngineState(), 3);
    KVWritePrivateProfileString("Game Options", "Combat UI", "0");
    m_app.SelectEngine(&start);
    EXPECT_EQ(cursor.m_bVisible, 0) << "the first activation hides the pointer";
    EXPECT_FALSE(StartShown());
    EXPECT_EQ(m_app.m_pObjectGame->m_options.m_nCombatUI, 0u) << "activation loads the game options";

    cursor.SetCursor(5, 0, -1);
    start.TimerAsynchronousUpdate();
    EXPECT_FALSE(StartShown());
    EXPECT_EQ(cursor.m_bVisible, 0);
    EXPECT_EQ(cursor.m_nCurrentCursor, CVanCursor::CURSOR_SCROLL);

    start.TimerAsynchronousUpdate();
    EXPECT_TRUE(StartShown());
    EXPECT_EQ(cursor.m_bVisible, 1);
    EXPECT_EQ(cursor.m_nCurrentCursor, 0);
    EXPECT_EQ(Global("opened"), "START ");

    start.TimerAsynchronousUpdate();
    EXPECT_EQ(Global("opened"), "START ") << "pushed once";
}

TEST_F(StartScreen, LeavingPopsTheStartMenuAndComingBackPushesItAtOnce) {
    CScreenStart& start = *m_app.m_pEngineStart;
    m_app.SelectEngine(&start);
    start.TimerAsynchronousUpdate();
    start.TimerAsynchronousUpdate();
    ASSERT_TRUE(StartShown());

    m_app.SelectEngine(m_app.m_pEngineWorld);
    EXPECT_FALSE(StartShown());
    EXPECT_EQ(Global("closed"), "START ");

    m_app.m_pObjectCursor->m_bVisible = 0;
    KVWritePrivateProfileString("Game Options", "Combat UI", "2");
    m_app.SelectEngine(&start);
    EXPECT_TRUE(StartShown());
    EXPECT_EQ(m_app.m_pObjectCursor->m_bVisible, 1);
    EXPECT_EQ(m_app.m_pObjectGame->m_options.m_nCombatUI, 2u) << "every activation loads the game options";
    start.TimerAsynchronousUpdate();
    EXPECT_EQ(Global("opened"), "START START ");
}

} // namespace
