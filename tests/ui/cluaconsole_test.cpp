/*
 * Runs the console's start-up and shut-down against files that set marker globals, then reads the
 * markers to learn which files ran. The fixture points homePath at a temporary home, keeps a
 * separate install directory and turns "Debug Mode" on. The tests write files into the two places,
 * call LuaInit or LuaUninit and look at autoRan and stopRan. The one g_lua outlives each test, so
 * SetUp clears the markers.
 */
#include "ui/cluaconsole.h"

#include <gtest/gtest.h>

#include <lua.hpp>

#include "TestTree.h"
#include "app/QuorinLua.h"
#include "core/QuDimmPrivate.h"
#include "core/QuIni.h"

namespace {

class ConsoleStartUp : public ::testing::Test {
  protected:
    void SetUp() override {
        if (g_lua == nullptr) {
            ASSERT_EQ(bootstrapLua(), LUA_OK);
        }
        tree.EnterDirectory("install");
        savedHome = homePath;
        homePath = tree.Home().string().c_str();
        KVWritePrivateProfileString("Program Options", "Debug Mode", "1");
        luaL_dostring(g_lua, "autoRan = nil stopRan = nil");
        top = lua_gettop(g_lua);
    }
    void TearDown() override {
        EXPECT_EQ(lua_gettop(g_lua), top) << "the Lua stack is left as it was";
        KVWritePrivateProfileString("Program Options", "Debug Mode", "0");
        homePath = savedHome;
    }

    bool Global(const char* name) {
        lua_getglobal(g_lua, name);
        const bool set = lua_toboolean(g_lua, -1) != 0;
        lua_pop(g_lua, 1);
        return set;
    }

    CTestTree tree;
    CString savedHome;
    int top = 0;
};

} // namespace

// The start-up and shut-down files are the user's, and run only with "Debug Mode": a file where
// the game happens to start runs nothing.
TEST_F(ConsoleStartUp, RunsTheUsersStartUpFilesOnlyInDebugMode) {
    tree.WriteFile("install/luaAuto.cfg", "autoRan = 'working directory'\n");
    CLUAConsole::LuaInit();
    // Debug mode is on here and the home holds no file yet, so only the file's place can keep it
    // from running.
    EXPECT_FALSE(Global("autoRan")) << "the working directory's file ran";

    tree.WriteFile("home/luaAuto.cfg", "autoRan = true\n");
    tree.WriteFile("home/luaAutoS.cfg", "stopRan = true\n");
    KVWritePrivateProfileString("Program Options", "Debug Mode", "0");
    CLUAConsole::LuaInit();
    CLUAConsole::LuaUninit();
    EXPECT_FALSE(Global("autoRan"));
    EXPECT_FALSE(Global("stopRan"));

    KVWritePrivateProfileString("Program Options", "Debug Mode", "1");
    CLUAConsole::LuaInit();
    EXPECT_TRUE(Global("autoRan"));
    EXPECT_FALSE(Global("stopRan"));
    CLUAConsole::LuaUninit();
    EXPECT_TRUE(Global("stopRan"));
}

TEST_F(ConsoleStartUp, AMissingBrokenOrFailingStartUpFileIsSkipped) {
    CLUAConsole::LuaInit();
    EXPECT_FALSE(Global("autoRan"));

    // The open parenthesis is a syntax error, so nothing in the file runs.
    tree.WriteFile("home/luaAuto.cfg", "autoRan = (");
    CLUAConsole::LuaInit();
    EXPECT_FALSE(Global("autoRan"));

    // This text compiles: the assignment runs first, then error ends the chunk.
    tree.WriteFile("home/luaAuto.cfg", "autoRan = true error('stop')");
    CLUAConsole::LuaInit();
    EXPECT_TRUE(Global("autoRan")) << "what ran before the error stays done";
}
