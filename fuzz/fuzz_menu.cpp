// Reads arbitrary bytes as menu text (uiLoadMenuText), in a fresh Lua state for every input
// with the interface globals the language reads. Inline Lua runs as the game would run it, so
// the state has a memory limit and an instruction limit that stop an endless or greedy chunk.
// What the parser built is read back (the menus' names and every item's area) into a sink. The
// same bytes then go through the check of the menus' engine calls, with one object of a bound
// kind in the globals (a userdata whose metatable answers one name), and the check of the texts
// that show a resource name.
#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include <lua.hpp>

#include "LimitedLua.h"
#include "app/QuorinLua.h"
#include "ui/ui.h"
#include "ui/uiAuditResourceNames.h"
#include "ui/uiMenu.h"
#include "ui/uiParse.h"

namespace {

volatile uint64_t s_sink = 0;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool once = [] {
        SDL_LogSetOutputFunction(limitedlua::Quiet, nullptr);
        g_pfnUiMessageBox = limitedlua::NoBox;
        return true;
    }();
    (void)once;
    if (size > (1u << 20)) return 0;

    lua_State* L = limitedlua::NewState();
    if (L == nullptr) return 0;
    g_lua = L;
    luaL_dostring(L, "fontcolors = { ['1'] = 'FF00FF00', RED = 'FF0000FF' } "
                     "styles = { title = { color = 'RED', font = 'NORMAL', point = 12, useFontZoom = 0, "
                     "halign = 'center', valign = 'top', pad = { 1, 2, 3, 4 } } } "
                     "function getUiString(key) return key end");
    lua_settop(L, 0);

    uiLoadMenuText(reinterpret_cast<const char*>(data), static_cast<int>(size));
    uint64_t sum = static_cast<uint64_t>(menuCount);
    lua_settop(L, 0);
    lua_newuserdata(L, 8);
    if (luaL_dostring(L, "return { __index = { CheckIfPaused = function() return true end } }") == LUA_OK &&
        lua_istable(L, -1)) {
        lua_setmetatable(L, -2);
        lua_setglobal(L, "worldScreen");
        sum += static_cast<uint64_t>(uiAuditEngineCalls(reinterpret_cast<const char*>(data), static_cast<int>(size)));
    }
    sum += static_cast<uint64_t>(
        uiAuditResourceNames(reinterpret_cast<const char*>(data), static_cast<int>(size), "fuzz"));
    lua_settop(L, 0);
    for (int i = 0; i < menuCount; ++i) {
        if (menus[i].name != nullptr) sum += static_cast<unsigned char>(menus[i].name[0]);
        sum += static_cast<uint64_t>(menus[i].size.width);
        for (const uiItem* item = menus[i].items; item != nullptr; item = item->next) {
            sum += static_cast<uint64_t>(static_cast<int64_t>(item->area.x) + item->area.w) +
                   static_cast<uint64_t>(item->type);
            if (item->text.key != nullptr) sum += static_cast<unsigned char>(item->text.key[0]);
        }
    }
    s_sink = s_sink + sum;

    uiResetForTests();
    lua_close(L);
    g_lua = nullptr;
    return 0;
}
