// The interface's hold on the action bar: the Lua table buttonArray, whose functions the
// menus' action-bar items call to click a button and read what it shows. Button indexes
// outside 0..11 are refused (nil, or 0 for a click), never used as indexes.
#include <lua.hpp>

#include "app/ckorvanquorin.h"
#include "game/vangame.h"
#include "ui/vanbuttonarray.h"
#include "ui/vanbuttonarray_lua.h"

namespace {

// The bar of the running game; null without one.
CVanButtonArray* Bar() {
    CVanGame* game = Game();
    return game != nullptr ? &game->m_buttonArray : nullptr;
}

// The number argument after an optional self table (buttonArray:F(i) or buttonArray.F(i)).
bool NumberArgument(lua_State* L, lua_Integer& out) {
    const int at = lua_istable(L, 1) ? 2 : 1;
    if (!lua_isnumber(L, at)) return false;
    out = lua_tointeger(L, at);
    return true;
}

// The button index argument, 0..11; false for anything else or without a game.
bool ButtonArgument(lua_State* L, CVanButtonArray*& bar, int& index) {
    lua_Integer value = 0;
    bar = Bar();
    if (bar == nullptr || !NumberArgument(L, value) || value < 0 || value >= CVanButtonArray::BUTTONS) return false;
    index = static_cast<int>(value);
    return true;
}

int Click(lua_State* L, bool right) {
    CVanButtonArray* bar = nullptr;
    int index = 0;
    if (!ButtonArgument(L, bar, index)) {
        lua_pushinteger(L, 0);
        return 1;
    }
    lua_pushinteger(L, right ? bar->OnRButtonPressed(index) : bar->OnLButtonPressed(index));
    return 1;
}

int OnLButtonPressed(lua_State* L) { return Click(L, false); }
int OnRButtonPressed(lua_State* L) { return Click(L, true); }

int GetButtonType(lua_State* L) {
    CVanButtonArray* bar = nullptr;
    int index = 0;
    if (!ButtonArgument(L, bar, index)) return 0;
    lua_pushinteger(L, bar->m_buttonTypes[index]);
    return 1;
}

int GetButtonEnabled(lua_State* L) {
    CVanButtonArray* bar = nullptr;
    int index = 0;
    if (!ButtonArgument(L, bar, index)) return 0;
    lua_pushboolean(L, bar->m_buttons[index].m_bEnabled != 0 && bar->m_buttons[index].m_bDisabled == 0);
    return 1;
}

int GetButtonBam(lua_State* L) {
    CVanButtonArray* bar = nullptr;
    int index = 0;
    if (!ButtonArgument(L, bar, index)) return 0;
    const CString name = bar->GetButtonBam(index);
    lua_pushlstring(L, static_cast<const char*>(name), static_cast<size_t>(name.GetLength()));
    return 1;
}

int GetButtonSequence(lua_State* L) {
    CVanButtonArray* bar = nullptr;
    int index = 0;
    if (!ButtonArgument(L, bar, index)) return 0;
    lua_pushinteger(L, bar->GetButtonSequence(index));
    return 1;
}

int GetButtonId(lua_State* L) {
    CVanButtonArray* bar = Bar();
    lua_Integer type = 0;
    if (bar == nullptr || !NumberArgument(L, type) || type < INT32_MIN || type > INT32_MAX) {
        lua_pushinteger(L, -1);
        return 1;
    }
    lua_pushinteger(L, bar->GetButtonId(static_cast<int32_t>(type)));
    return 1;
}

int GetState(lua_State* L) {
    CVanButtonArray* bar = Bar();
    lua_pushinteger(L, bar != nullptr ? bar->m_nState : 0);
    return 1;
}

} // namespace

void uiLoadButtonArray(lua_State* L) {
    if (L == nullptr) return;
    static const luaL_Reg FUNCTIONS[] = {
        {"OnLButtonPressed", OnLButtonPressed},
        {"OnRButtonPressed", OnRButtonPressed},
        {"GetButtonType", GetButtonType},
        {"GetButtonEnabled", GetButtonEnabled},
        {"GetButtonBam", GetButtonBam},
        {"GetButtonSequence", GetButtonSequence},
        {"GetButtonId", GetButtonId},
        {"GetState", GetState},
        {nullptr, nullptr},
    };
    lua_newtable(L);
    luaL_setfuncs(L, FUNCTIONS, 0);
    lua_setglobal(L, "buttonArray");
}
