// A Lua state of the benchmark's own in g_lua while the object lives: the standard libraries
// opened and the chunk run in it; the state that was there before is put back when it goes.
#pragma once

#include <lua.hpp>

#include "app/QuorinLua.h"

class CBenchLuaState {
  public:
    explicit CBenchLuaState(const char* chunk) : m_previous(g_lua) {
        g_lua = luaL_newstate();
        luaL_openlibs(g_lua);
        luaL_dostring(g_lua, chunk);
    }
    ~CBenchLuaState() {
        lua_close(g_lua);
        g_lua = m_previous;
    }
    CBenchLuaState(const CBenchLuaState&) = delete;
    CBenchLuaState& operator=(const CBenchLuaState&) = delete;

  private:
    lua_State* m_previous;
};
