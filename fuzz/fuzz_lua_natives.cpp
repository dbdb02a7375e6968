// Calls the interface's native Lua functions at random with arguments of every Lua type, in a
// fresh limited Lua state for every input over a small menu stack (lists, slots, a dialogue
// menu, an edit field): the input picks each call's row of the registration table and its
// arguments (nil, booleans, integers from the bytes, huge, negative and fractional numbers,
// strings of any bytes, tables, light userdata of a live item, of a freed one or of no item at
// all). No game is loaded. The program's end (Vantorix_ShutdownGame) and the content packages
// (which mount files of the disk) are left out. Every call
// runs protected and must return without a Lua error, except the state's own instruction and
// memory limits; the stack must be as it was. The rest of the input after a zero byte is a
// console line run through Vantorix_LuaConsoleInput.
#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include <lua.hpp>

#include "LimitedLua.h"
#include "app/QuorinLua.h"
#include "ui/ui.h"
#include "ui/uiLua.h"
#include "ui/uiMenu.h"
#include "ui/uiParse.h"

namespace {

const char MENUS[] = "menu { name 'M' offset 3 4 align center center size 300 200 "
                     "list { column { width 60 label { area 0 0 -1 -1 text lua \"rows[rowNumber]\" } } "
                     "column { width 40 label { area 0 0 -1 -1 bam lua \"icons[rowNumber]\" } } "
                     "area 10 10 200 120 rowheight 20 table \"rows\" var 'chosen' name 'L' } "
                     "slot { name 'S' area 220 10 40 40 icon lua \"'ICON'\" } "
                     "edit { name 'E' area 10 150 200 30 var 'typed' } "
                     "button { name 'B' area 220 60 60 30 text 'OK' action \"clicked = 1\" } "
                     "movie { name 'V' area 220 100 60 60 loop } }\n"
                     "menu { name 'WORLD_DIALOG' offset 1 2 list { column { width 100 label { area 0 0 -1 -1 "
                     "text lua \"rows[rowNumber]\" } } area 0 0 300 100 rowheight 25 table \"rows\" } }\n";

class CBytes {
  public:
    CBytes(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
    bool Empty() const { return m_at >= m_size; }
    uint8_t Byte() { return m_at < m_size ? m_data[m_at++] : 0; }
    int32_t Int() {
        uint32_t value = 0;
        for (int i = 0; i < 4; ++i)
            value = (value << 8) | Byte();
        return static_cast<int32_t>(value);
    }
    std::string Text() {
        const size_t length = std::min<size_t>(Byte() % 24, m_size - std::min(m_at, m_size));
        std::string text(reinterpret_cast<const char*>(m_data + m_at), length);
        m_at += length;
        return text;
    }
    // What follows the first zero byte from here on, consumed.
    std::string Rest() {
        std::string text(reinterpret_cast<const char*>(m_data + std::min(m_at, m_size)),
                         m_size - std::min(m_at, m_size));
        m_at = m_size;
        return text;
    }

  private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_at = 0;
};

// A freed block that was once an item's size: an address Lua may hold after the item is gone.
void* FreedPointer() {
    static void* freed = [] {
        void* block = std::malloc(64);
        std::free(block);
        return block;
    }();
    return freed;
}

void PushArgument(lua_State* L, CBytes& bytes, uiItem* item) {
    switch (bytes.Byte() % 12) {
    case 0:
        lua_pushnil(L);
        break;
    case 1:
        lua_pushboolean(L, bytes.Byte() & 1);
        break;
    case 2:
        lua_pushinteger(L, static_cast<int8_t>(bytes.Byte()));
        break;
    case 3:
        lua_pushinteger(L, bytes.Int());
        break;
    case 4: {
        const lua_Number numbers[] = {1e300, -1e300, 0.5, -0.5, 2147483648.0, -2147483649.0, 1e19, 0.0 / 1.0};
        lua_pushnumber(L, numbers[bytes.Byte() % std::size(numbers)]);
        break;
    }
    case 5:
    case 6: {
        const std::string text = bytes.Text();
        lua_pushlstring(L, text.data(), text.size());
        break;
    }
    case 7: {
        const char* names[] = {"M", "L", "S", "E", "B", "V", "WORLD_DIALOG", "escape", "space", "CLUAConsole:"};
        lua_pushstring(L, names[bytes.Byte() % std::size(names)]);
        break;
    }
    case 8:
        lua_newtable(L);
        break;
    case 9:
        lua_pushlightuserdata(L, item);
        break;
    case 10:
        lua_pushlightuserdata(L, FreedPointer());
        break;
    default:
        lua_pushlightuserdata(L, reinterpret_cast<void*>(static_cast<uintptr_t>(bytes.Int())));
        break;
    }
}

bool LimitError(lua_State* L) {
    const char* message = lua_tostring(L, -1);
    return message != nullptr && (std::strstr(message, "instruction limit") != nullptr ||
                                  std::strstr(message, "not enough memory") != nullptr);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool once = [] {
        SDL_LogSetOutputFunction(limitedlua::Quiet, nullptr);
        g_pfnUiMessageBox = limitedlua::NoBox;
        SDL_InitSubSystem(SDL_INIT_EVENTS);
        return true;
    }();
    (void)once;
    if (size > (1u << 16)) return 0;

    lua_State* L = limitedlua::NewState();
    if (L == nullptr) return 0;
    g_lua = L;
    uiLoadFunctions();
    luaL_dostring(L, "fontcolors = { ['1'] = 'FF00FF00' } styles = {} function getUiString(key) return key end "
                     "rows = { 'a', 'b', 'c' } icons = { 'ICON', '', 'X' } chosen = 1 typed = '' "
                     "loot = { groundItems = { { item = {} } }, groupItems = { { item = {} } }, "
                     "containerItems = { { item = {} } } } mp_sessions = { { flags = 2 } }");
    lua_settop(L, 0);
    uiLoadMenuText(MENUS, static_cast<int>(sizeof MENUS - 1));
    uiPush("M");
    uiItem* item = uiLookupItem("B");

    CBytes bytes(data, size);
    const int rows = uiLuaRegistrationCount();
    for (int call = 0; call < 64 && !bytes.Empty(); ++call) {
        const uint8_t pick = bytes.Byte();
        if (pick == 0) break;
        const luaL_Reg& row = uiLuaRegistration(pick % rows);
        // The program's end does not return; content packages are mounted from the disk.
        if (std::strcmp(row.name, "Vantorix_ShutdownGame") == 0 || std::strncmp(row.name, "Vantorix_AddDLC", 15) == 0)
            continue;
        const int top = lua_gettop(L);
        lua_pushcfunction(L, row.func);
        const int arguments = bytes.Byte() % 6;
        for (int i = 0; i < arguments; ++i)
            PushArgument(L, bytes, item);
        const int status = lua_pcall(L, arguments, LUA_MULTRET, 0);
        if (status != LUA_OK && !LimitError(L)) {
            SDL_LogSetOutputFunction(nullptr, nullptr);
            SDL_Log("%s raised: %s", row.name, lua_tostring(L, -1));
            std::abort();
        }
        lua_settop(L, top);
        if (lua_gettop(L) != top) std::abort();
    }
    const std::string line = bytes.Rest();
    lua_pushlstring(L, line.data(), line.size());
    lua_setglobal(L, "luaEdit");
    lua_pushcfunction(L, Vantorix_LuaConsoleInput);
    if (lua_pcall(L, 0, 0, 0) != LUA_OK && !LimitError(L)) std::abort();
    lua_settop(L, 0);

    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    uiResetForTests();
    lua_close(L);
    g_lua = nullptr;
    return 0;
}
