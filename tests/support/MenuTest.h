// The menu system's fixture for the tests of the menus and the screens that show them: the Lua
// state with the natives, an empty menu storage, a fresh resource manager over a temporary
// installation, the interface globals the menu language reads (getUiString answers "T:" and the
// key, fontcolors knows "1" and "RED", one style "title"), and message boxes recorded, not shown.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include <lua.hpp>

#include "TestTree.h"
#include "app/Quorin.h"
#include "app/QuorinLua.h"
#include "core/QuDimm.h"
#include "core/QuDimmPrivate.h"
#include "core/QuIni.h"
#include "ui/ui.h"
#include "ui/uiLua.h"
#include "ui/uiMenu.h"
#include "ui/uiParse.h"

// The item at index of the list of the menu found by name (panel and state 0); null beyond it.
inline uiItem* MenuItem(const char* menu, int index) {
    uiMenu* found = findMenu(menu, 0, 0);
    uiItem* item = found != nullptr ? found->items : nullptr;
    for (int i = 0; i < index && item != nullptr; ++i)
        item = item->next;
    return item;
}

// Events as SDL gives them to the menus: a mouse motion, or a press or release of button with
// clicks, at (x, y); a key down or up with modifiers.
inline SDL_Event MouseEvent(uint32_t type, int x, int y, int button = SDL_BUTTON_LEFT, int clicks = 1) {
    SDL_Event event{};
    event.type = type;
    if (type == SDL_MOUSEMOTION) {
        event.motion.x = x;
        event.motion.y = y;
    } else {
        event.button.x = x;
        event.button.y = y;
        event.button.button = static_cast<uint8_t>(button);
        event.button.clicks = static_cast<uint8_t>(clicks);
    }
    return event;
}
inline SDL_Event KeyEvent(uint32_t type, SDL_Keycode key, uint16_t mod = 0) {
    SDL_Event event{};
    event.type = type;
    event.key.keysym.sym = key;
    event.key.keysym.mod = mod;
    return event;
}

class CUiTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (g_lua == nullptr) {
            ASSERT_EQ(bootstrapLua(), LUA_OK);
        }
        uiLoadFunctions();
        uiResetForTests();
        dimmResetForTests();
        m_tree.EnterDirectory("install");
        installPath = m_tree.Install().string().c_str();
        homePath = m_tree.Home().string().c_str();
        const char* home = getenv("HOME");
        m_savedHome = home != nullptr ? home : "";
        setenv("HOME", m_tree.Home().c_str(), 1);
        Run("options = {} opened = '' closed = '' "
            "fontcolors = { ['1'] = 'FF00FFFF', RED = 'FF0000FF', BAD = 12 } "
            "styles = { title = { color = 'RED', font = 'NORMAL', point = 14, useFontZoom = 1, "
            "  halign = 'right', valign = 'Middle', upper = true, pad = { 1, 2, 3, 4 } } } "
            "function getUiString(key) return 'T:' .. key end");
        s_boxes.clear();
        g_pfnUiMessageBox = RecordBox;
        optionsHaveChanged = 0;
        m_top = lua_gettop(g_lua);
    }
    void TearDown() override {
        EXPECT_EQ(lua_gettop(g_lua), m_top) << "the Lua stack is left as it was";
        lua_settop(g_lua, m_top);
        uiResetForTests();
        dimmResetForTests();
        g_pfnUiMessageBox = SDL_ShowSimpleMessageBox;
        setenv("HOME", m_savedHome.c_str(), 1);
        optionsHaveChanged = 0;
    }

    // Loads a menu text into the (already empty) menu table.
    static bool Load(const std::string& text) { return uiLoadMenuText(text.data(), static_cast<int>(text.size())); }
    static void Run(const char* chunk) { ASSERT_EQ(luaL_dostring(g_lua, chunk), LUA_OK) << lua_tostring(g_lua, -1); }
    // A Lua global as text, "(none)" when it is neither a string nor a number.
    static std::string Global(const char* name) {
        lua_getglobal(g_lua, name);
        std::string value = lua_isstring(g_lua, -1) ? lua_tostring(g_lua, -1) : "(none)";
        lua_pop(g_lua, 1);
        return value;
    }
    static uiItem* Item(const char* menu, int index) { return MenuItem(menu, index); }
    // The names of the menus on the stack, bottom first, separated by blanks.
    static std::string Stack() {
        std::string names;
        for (int i = 0; i < uiGetMenuStackCount(); ++i)
            names += std::string(getStackMenu(i)->name) + " ";
        return names;
    }

    static int RecordBox(Uint32, const char* title, const char* message, SDL_Window*) {
        s_boxes.emplace_back(title, message);
        return 0;
    }
    static inline std::vector<std::pair<std::string, std::string>> s_boxes;

    CTestTree m_tree;
    std::string m_savedHome;
    int m_top = 0;
};
