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

// Empties the global table of that name (what the screens published into it) and collects the
// garbage: a target that calls it after each input starts the next from the same Lua state.
inline void ForgetPublished(const char* table) {
    lua_State* L = g_lua;
    lua_settop(L, 0);
    lua_getglobal(L, table);
    if (lua_istable(L, -1)) {
        lua_pushnil(L);
        while (lua_next(L, -2) != 0) {
            lua_pop(L, 1);
            lua_pushvalue(L, -1);
            lua_pushnil(L);
            lua_rawset(L, -4);
        }
    }
    lua_settop(L, 0);
    lua_gc(L, LUA_GCCOLLECT, 0);
}

// Empties the message, chat and combat logs the world screen keeps in Lua (a session keeps them to
// its end) and collects the garbage: a target whose input writes lines calls it after each one.
inline void ForgetLogs() {
    if (luaL_dostring(g_lua, "combatLog = {} worldMessageBoxText = '' worldMessageBoxLength = 0 "
                             "mpChatText = '' mpChatLength = 0") != LUA_OK)
        __builtin_trap();
    lua_gc(g_lua, LUA_GCCOLLECT, 0);
}

// Takes away what the game would at the end of a frame: the messages the input queued (a dying
// creature's among them) and the items that left the world, so that each input frees what it
// allocated.
inline void ForgetFrame() {
    g_pKorvanQuorin->m_cMessageHandler.ClearMessages();
    Game()->DestroyDisposableItems();
}

} // namespace worldscreenlua
