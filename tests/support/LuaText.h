// The value of a Lua expression in the application's state g_lua as text, for tests that read
// what the screens publish: tostring of the value ("nil" for nil), or "error: " and the message
// when the expression does not run. The stack is left as it was.
#pragma once

#include <lua.hpp>

#include <string>

#include "app/QuorinLua.h"

inline std::string LuaText(const std::string& expression) {
    const std::string chunk = "return tostring(" + expression + ")";
    if (luaL_dostring(g_lua, chunk.c_str()) != LUA_OK) {
        std::string error = lua_tostring(g_lua, -1);
        lua_pop(g_lua, 1);
        return "error: " + error;
    }
    std::string value = lua_tostring(g_lua, -1);
    lua_pop(g_lua, 1);
    return value;
}
