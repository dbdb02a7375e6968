// Reads arbitrary bytes as menu text (uiLoadMenuText), in a fresh Lua state for every input
// with the interface globals the language reads. Inline Lua runs as the game would run it, so
// the state has a memory limit and an instruction limit that stop an endless or greedy chunk.
// What the parser built is read back (the menus' names and every item's area) into a sink.
#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include <lua.hpp>

#include "app/QuorinLua.h"
#include "ui/ui.h"
#include "ui/uiMenu.h"
#include "ui/uiParse.h"

namespace {

constexpr size_t MEMORY_LIMIT = 64u << 20;
constexpr int INSTRUCTION_LIMIT = 200000;

size_t s_allocated = 0;

void* LimitedAlloc(void*, void* block, size_t oldSize, size_t newSize) {
    const size_t old = block != nullptr ? oldSize : 0;
    if (newSize == 0) {
        s_allocated -= old;
        free(block);
        return nullptr;
    }
    if (newSize > old && s_allocated + (newSize - old) > MEMORY_LIMIT) return nullptr;
    void* grown = realloc(block, newSize);
    if (grown != nullptr) s_allocated = s_allocated - old + newSize;
    return grown;
}

void StopLongChunks(lua_State* L, lua_Debug*) { luaL_error(L, "instruction limit"); }

void Quiet(void*, int, SDL_LogPriority, const char*) {}
int NoBox(Uint32, const char*, const char*, SDL_Window*) { return 0; }

volatile uint64_t s_sink = 0;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool once = [] {
        SDL_LogSetOutputFunction(Quiet, nullptr);
        g_pfnUiMessageBox = NoBox;
        return true;
    }();
    (void)once;
    if (size > (1u << 20)) return 0;

    s_allocated = 0;
    lua_State* L = lua_newstate(LimitedAlloc, nullptr);
    if (L == nullptr) return 0;
    g_lua = L;
    bootstrapLuaState(L);
    lua_sethook(L, StopLongChunks, LUA_MASKCOUNT, INSTRUCTION_LIMIT);
    luaL_dostring(L, "fontcolors = { ['1'] = 'FF00FF00', RED = 'FF0000FF' } "
                     "styles = { title = { color = 'RED', font = 'NORMAL', point = 12, useFontZoom = 0, "
                     "halign = 'center', valign = 'top', pad = { 1, 2, 3, 4 } } } "
                     "function getUiString(key) return key end");
    lua_settop(L, 0);

    uiLoadMenuText(reinterpret_cast<const char*>(data), static_cast<int>(size));
    uint64_t sum = static_cast<uint64_t>(menuCount);
    for (int i = 0; i < menuCount; ++i) {
        if (menus[i].name != nullptr) sum += static_cast<unsigned char>(menus[i].name[0]);
        sum += static_cast<uint64_t>(menus[i].size.width);
        for (const uiItem* item = menus[i].items; item != nullptr; item = item->next) {
            sum += static_cast<uint64_t>(item->area.x + item->area.w) + static_cast<uint64_t>(item->type);
            if (item->text.key != nullptr) sum += static_cast<unsigned char>(item->text.key[0]);
        }
    }
    s_sink = s_sink + sum;

    uiResetForTests();
    lua_close(L);
    g_lua = nullptr;
    return 0;
}
