#include "ui/cluaconsole.h"

#include <cstdio>
#include <string>

#include <SDL.h>
#include <lua.hpp>

#include "app/QuorinLua.h"
#include "ui/korvanlua.h"

namespace {

// Runs a loaded chunk (or pops the load error) and leaves the stack as it was.
void RunLoaded(lua_State* L, int status) {
    if (status == LUA_OK) status = lua_pcall(L, 0, 0, 0);
    if (status != LUA_OK) lua_pop(L, 1);
}

// The whole file, or false when it cannot be read.
bool ReadFile(const char* path, std::string& text) {
    FILE* file = std::fopen(path, "rb");
    if (file == nullptr) return false;
    char buffer[4096];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        text.append(buffer, got);
    const bool ok = std::ferror(file) == 0;
    std::fclose(file);
    return ok;
}

} // namespace

void CLUAConsole::LuaInit() {
    lua_State* L = g_lua;
    if (L == nullptr) return;
    const int top = lua_gettop(L);

    // The engine classes first: the console object below is one of them.
    tolua_KorvanLUA_open(L);
    static const char createConsole[] = "C = CLUAConsole:new()";
    RunLoaded(L, quLoadLuaText(L, createConsole, sizeof createConsole - 1, "=console"));

    std::string text;
    if (ReadFile(AUTO_FILE, text)) {
        const std::string chunkName = std::string("@") + AUTO_FILE;
        RunLoaded(L, quLoadLuaText(L, text.data(), text.size(), chunkName.c_str()));
    }
    lua_settop(L, top);
}

CLUAConsole* CLUAConsole::NewInstance() { return NewBoundInstance<CLUAConsole>(); }
