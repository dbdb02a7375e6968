// A session kit whose active screen is the party lobby (state 1, the lobby's own panel), with the
// start and connection screens it hands over to, and the Lua libraries open: the fixture of the
// tests that drive the lobby's panel and its menus. What the screens publish reads back as text
// with Value.
#pragma once

#include <lua.hpp>

#include <string>

#include "LuaText.h"
#include "SessionKit.h"
#include "app/ckorvanquorin.h"
#include "game/vangame.h"
#include "screens/vanscreenconnection.h"
#include "screens/vanscreenmultiplayer.h"
#include "screens/vanscreenstart.h"

class CLobbyScreenTest : public CSessionKitTest {
  protected:
    void SetUp() override {
        CSessionKitTest::SetUp();
        m_lobby = new CScreenMultiPlayer();
        m_app->m_pEngineMultiPlayer = m_lobby;
        m_app->m_pEngineStart = new CScreenStart();
        m_app->m_pEngineConnection = new CScreenConnection();
        m_lobby->m_nEngineState = 1;
        luaL_openlibs(g_lua);
    }
    static std::string Value(const char* expression) { return LuaText(expression); }
    CMultiplayerSettings& Settings() { return m_game->m_multiplayerSettings; }

    CScreenMultiPlayer* m_lobby = nullptr;
};
