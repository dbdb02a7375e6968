// The world screen's message log as tests read it: the entries the Lua sequence "combatLog"
// keeps, oldest first, without their colour markup (what Vantorix_MessageLog answers).
#pragma once

#include <string>
#include <vector>

#include "app/QuorinLua.h"

inline std::vector<std::string> MessageLogLines() {
    std::vector<std::string> lines;
    if (g_lua == nullptr) return lines;
    const int top = lua_gettop(g_lua);
    Vantorix_MessageLog(g_lua);
    if (lua_gettop(g_lua) > top && lua_istable(g_lua, top + 1)) {
        const size_t count = lua_rawlen(g_lua, top + 1);
        for (size_t entry = 1; entry <= count; ++entry) {
            lua_rawgeti(g_lua, top + 1, static_cast<int>(entry));
            size_t length = 0;
            const char* text = lua_tolstring(g_lua, -1, &length);
            lines.emplace_back(text != nullptr ? std::string(text, length) : std::string());
            lua_pop(g_lua, 1);
        }
    }
    lua_settop(g_lua, top);
    return lines;
}

// The combat log's entries as stored, colour markup included.
inline std::vector<std::string> CombatLogEntries() {
    std::vector<std::string> entries;
    if (g_lua == nullptr) return entries;
    lua_getglobal(g_lua, "combatLog");
    if (lua_istable(g_lua, -1)) {
        const size_t count = lua_rawlen(g_lua, -1);
        for (size_t entry = 1; entry <= count; ++entry) {
            lua_rawgeti(g_lua, -1, static_cast<int>(entry));
            size_t length = 0;
            const char* text = lua_tolstring(g_lua, -1, &length);
            entries.emplace_back(text != nullptr ? std::string(text, length) : std::string());
            lua_pop(g_lua, 1);
        }
    }
    lua_pop(g_lua, 1);
    return entries;
}

// Empties the message log: its text, its count and the combat log.
inline void ClearMessageLog() {
    if (g_lua == nullptr) return;
    lua_newtable(g_lua);
    lua_setglobal(g_lua, "combatLog");
    lua_pushliteral(g_lua, "");
    lua_setglobal(g_lua, "worldMessageBoxText");
    lua_pushinteger(g_lua, 0);
    lua_setglobal(g_lua, "worldMessageBoxLength");
}
