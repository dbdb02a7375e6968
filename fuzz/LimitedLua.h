// The Lua state of the fuzz targets that run the Lua a menu text carries (inline chunks and
// attribute functions): the program's bootstrap with a memory limit and an instruction limit,
// so that an endless or greedy chunk stops with a Lua error instead of stalling the fuzzer.
// Also the quiet log output and message boxes those targets install once.
#pragma once

#include <SDL.h>

#include <cstddef>
#include <cstdlib>

#include <lua.hpp>

#include "app/QuorinLua.h"

namespace limitedlua {

constexpr size_t MEMORY_LIMIT = 64u << 20;
constexpr int INSTRUCTION_LIMIT = 200000;

inline size_t& Allocated() {
    static size_t allocated = 0;
    return allocated;
}

inline void* Alloc(void*, void* block, size_t oldSize, size_t newSize) {
    const size_t old = block != nullptr ? oldSize : 0;
    if (newSize == 0) {
        Allocated() -= old;
        free(block);
        return nullptr;
    }
    if (newSize > old && Allocated() + (newSize - old) > MEMORY_LIMIT) return nullptr;
    void* grown = realloc(block, newSize);
    if (grown != nullptr) Allocated() = Allocated() - old + newSize;
    return grown;
}

inline void StopLongChunks(lua_State* L, lua_Debug*) { luaL_error(L, "instruction limit"); }

// A fresh state filled as the program fills g_lua, with both limits; null when none can be had.
inline lua_State* NewState() {
    Allocated() = 0;
    lua_State* L = lua_newstate(Alloc, nullptr);
    if (L == nullptr) return nullptr;
    bootstrapLuaState(L);
    lua_sethook(L, StopLongChunks, LUA_MASKCOUNT, INSTRUCTION_LIMIT);
    return L;
}

inline void Quiet(void*, int, SDL_LogPriority, const char*) {}
inline int NoBox(Uint32, const char*, const char*, SDL_Window*) { return 0; }

} // namespace limitedlua
