#include "screens/vanscreenstart.h"

#include <gtest/gtest.h>

#include <string>

#include <lua.hpp>

#include "MenuText.h"
#include "app/QuorinLua.h"
#include "app/ckorvanquorin.h"
#include "core/QuIni.h"
#include "game/vangame.h"
#include "screens/vanscreenworld.h"
#include "ui/ui.h"
#include "ui/uiLua.h"
#include "ui/uiMenu.h"
#include "ui/uiParse.h"
#include "ui/vanbuttonarray.h"

namespace {

// The game's application with a cursor, a session, the start screen and a screen to leave
// it for, and a menu text with "START".
class StartScreen : public ::testing::Test {
  protected:
    void SetUp() override {
        if (g_lua == nullptr) {
            ASSERT_EQ(bootstrapLua(), LUA_OK);
        }
        uiLoadFunctions();
        uiResetForTests();
        ASSERT_EQ(luaL_dostring(g_lua, "options = {} opened = '' closed = ''"), LUA_OK);
        const std::string text = MenuDefinition("START");
        ASSERT_TRUE(uiLoadMenuText(text.data(), static_cast<int>(text.size())));
        m_app.m_pObjectCursor = new CVanCursor;
        m_app.m_pObjectGame = new CVanGame;
        m_app.m_pEngineStart = new CScreenStart;
        m_app.m_pEngineWorld = new CScreenWorld;
    }
    void TearDown() override { uiResetForTests(); }

    static std::string Global(const char* name) {
        lua_getglobal(g_lua, name);
        std::string value = lua_isstring(g_lua, -1) ? lua_tostring(g_lua, -1) : "(none)";
        lua_pop(g_lua, 1);
        return value;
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
