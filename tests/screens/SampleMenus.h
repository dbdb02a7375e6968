// The sample adventure's own interface scripts (sample/resources/includes.lua, then UI.menu), for
// the tests that press the sample's buttons rather than a menu of their own.
#pragma once

#include <lua.hpp>

#include <fstream>
#include <iterator>
#include <string>

#include "app/QuorinLua.h"
#include "ui/uiParse.h"

// Runs the sample's common definitions as start-up does and loads its menus in place of
// whatever menus were loaded; false when a file does not read, run or parse.
inline bool LoadSampleMenus() {
    if (luaL_dofile(g_lua, QU_SAMPLE_RESOURCES "/includes.lua") != LUA_OK) {
        lua_pop(g_lua, 1);
        return false;
    }
    std::ifstream in(QU_SAMPLE_RESOURCES "/UI.menu", std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return !text.empty() && uiLoadMenuText(text.data(), static_cast<int>(text.size()));
}
