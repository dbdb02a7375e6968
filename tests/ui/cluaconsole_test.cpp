#include "ui/cluaconsole.h"

#include <gtest/gtest.h>

#include <lua.hpp>

#include "TestTree.h"
#include "app/QuorinLua.h"

namespace {

class ConsoleStartUp : public ::testing::Test {
  protected:
    void SetUp() override {
        if (g_lua == nullptr) {
            ASSERT_EQ(bootstrapLua(), LUA_OK);
        }
        tree.EnterDirectory("install");
        luaL_dostring(g_lua, "autoRan = nil");
        top = lua_gettop(g_lua);
    }
    void TearDown() override { EXPECT_EQ(lua_gettop(g_lua), top) << "the Lua stack is left as it was"; }

    bool Global(const char* name) {
        lua_getglobal(g_lua, name);
        const bool set = lua_toboolean(g_lua, -1) != 0;
        lua_pop(g_lua, 1);
        return set;
    }

    CTestTree tree;
    int top = 0;
};

} // namespace

TEST_F(ConsoleStartUp, RunsTheStartUpFileOfTheWorkingDirectory) {
    tree.WriteFile("install/luaAuto.cfg", "autoRan = true\n");
    CLUAConsole::LuaInit();
    EXPECT_TRUE(Global("autoRan"));
}

TEST_F(ConsoleStartUp, AMissingBrokenOrFailingStartUpFileIsSkipped) {
    CLUAConsole::LuaInit();
    EXPECT_FALSE(Global("autoRan"));

    tree.WriteFile("install/luaAuto.cfg", "autoRan = (");
    CLUAConsole::LuaInit();
    EXPECT_FALSE(Global("autoRan"));

    tree.WriteFile("install/luaAuto.cfg", "autoRan = true error('stop')");
    CLUAConsole::LuaInit();
    EXPECT_TRUE(Global("autoRan")) << "what ran before the error stays done";
}
