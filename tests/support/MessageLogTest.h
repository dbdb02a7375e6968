// The message log in a test: StartMessageLog lets the session's log take lines and empties it; a
// test without a Lua state gets one (with the base and table libraries) for its own run.
#pragma once

#include <gtest/gtest.h>

#include "MessageLog.h"
#include "game/vangame.h"

namespace messagelog {

inline bool& OwnsLua() {
    static bool owns = false;
    return owns;
}

// Closes the Lua state StartMessageLog made once the test has ended.
class CLuaCloser : public ::testing::EmptyTestEventListener {
    void OnTestEnd(const ::testing::TestInfo&) override {
        if (OwnsLua() && g_lua != nullptr) {
            lua_close(g_lua);
            g_lua = nullptr;
        }
        OwnsLua() = false;
    }
};

} // namespace messagelog

// The log takes lines while a game is loaded.
inline void StartMessageLog(CVanGame& game) {
    if (g_lua == nullptr) {
        static const bool listening = [] {
            ::testing::UnitTest::GetInstance()->listeners().Append(new messagelog::CLuaCloser);
            return true;
        }();
        (void)listening;
        g_lua = luaL_newstate();
        luaL_requiref(g_lua, "_G", luaopen_base, 1);
        luaL_requiref(g_lua, "table", luaopen_table, 1);
        lua_pop(g_lua, 2);
        messagelog::OwnsLua() = true;
    }
    game.m_bGameLoaded = 1;
    ClearMessageLog();
}
