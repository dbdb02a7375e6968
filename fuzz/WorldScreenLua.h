// The world screen of the Lua-reading targets: an application object with a loaded game and its
// world screen, and a Lua state with the base and table libraries, logging silenced. Made once
// per process.
#pragma once

#include <SDL.h>

#include "app/QuorinLua.h"
#include "app/ckorvanquorin.h"
#include "game/vangame.h"
#include "screens/vanscreenworld.h"

namespace worldscreenlua {

inline void Quiet(void*, int, SDL_LogPriority, const char*) {}

inline CVanGame* Game() {
    static CVanGame* game = [] {
        SDL_LogSetOutputFunction(Quiet, nullptr);
        auto* app = new CKorvanQuorin();
        app->m_pObjectGame = new CVanGame();
        app->m_pEngineWorld = new CScreenWorld();
        app->m_pObjectGame->m_bGameLoaded = 1;
        g_lua = luaL_newstate();
        luaL_requiref(g_lua, "_G", luaopen_base, 1);
        luaL_requiref(g_lua, "table", luaopen_table, 1);
        lua_settop(g_lua, 0);
        return app->m_pObjectGame;
    }();
    return game;
}

} // namespace worldscreenlua
