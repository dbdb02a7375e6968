// The limits of the user's Lua hold whatever the chunk calls: Lua's libraries working in C
// between two instructions, the memory it asks for, and the hooks and finalizers that would run
// it outside any limit.
#include "app/QuorinLua.h"

#include <gtest/gtest.h>

#include <string>

#include "LogCapture.h"

namespace {

// A bounded state filled by the bootstrap, as the game's g_lua is.
class LuaLimits : public ::testing::Test {
  protected:
    void SetUp() override {
        L = quNewLuaState();
        ASSERT_NE(L, nullptr);
        ASSERT_EQ(bootstrapLuaState(L), LUA_OK);
    }
    void TearDown() override { lua_close(L); }

    // Runs chunk as a limited call of that many instructions; its status, with the message in
    // message.
    int RunLimited(const std::string& chunk, int limit, std::string& message) {
        if (luaL_loadstring(L, chunk.c_str()) != LUA_OK) {
            message = lua_tostring(L, -1);
            lua_pop(L, 1);
            return LUA_ERRSYNTAX;
        }
        const int status = quPCallLimited(L, 0, 0, "chunk", limit);
        message = status != LUA_OK && lua_isstring(L, -1) ? lua_tostring(L, -1) : "";
        if (status != LUA_OK) lua_pop(L, 1);
        EXPECT_EQ(lua_gettop(L), 0) << chunk;
        EXPECT_EQ(lua_gethook(L), nullptr) << "the state's hook is put back: " << chunk;
        return status;
    }

    lua_State* L = nullptr;
};

constexpr int SMALL_LIMIT = 100000;
const std::string STOPPED_BY_WORK = "chunk: stopped after " +
                                    std::to_string(SMALL_LIMIT * USER_LUA_WORK_PER_INSTRUCTION) +
                                    " steps of work in Lua's libraries";

// Each of these spends a few instructions on each call of a library function that works long in
// C: the instruction limit alone would let it run for minutes or hours. Each stops on its steps.
TEST_F(LuaLimits, LibraryWorkInCStopsALimitedCall) {
    struct Case {
        const char* what;
        const char* chunk;
    };
    const Case cases[] = {
        {"a pattern that backtracks", "return ('a'):rep(99):find'.-.-.-.-.-.-b'"},
        {"a caught pattern, again and again", "while true do pcall(string.find, ('a'):rep(99), '.-.-.-.-.-.-b') end"},
        {"gsub over a long text", "local s = ('ab'):rep(5000) while true do s:gsub('.-b', '%0') end"},
        {"gmatch", "local s = ('a'):rep(4000) while true do for w in s:gmatch('a-a-a-b') do end end"},
        {"a plain search", "local s = ('a'):rep(100000) local p = ('a'):rep(5000) .. 'b' "
                           "while true do s:find(p, 1, true) end"},
        {"a balanced pair", "local s = ('('):rep(100000) while true do s:find('%b()') end"},
        {"a back reference", "local s = ('a'):rep(50000) while true do s:find('(a*)%1b') end"},
        {"sorting", "local t = {} for i = 1, 5000 do t[i] = i end while true do table.sort(t) end"},
        {"inserting at the front", "local t = {} for i = 1, 5000 do t[i] = i end "
                                   "while true do table.insert(t, 1, 0) table.remove(t, 1) end"},
        {"inserting into a table that claims a long length",
         "local t = setmetatable({}, {__len = function() return 1e8 end}) while true do table.insert(t, 1, 0) end"},
        {"concatenating empty pieces", "local t = {} for i = 1, 5000 do t[i] = '' end "
                                       "while true do table.concat(t) end"},
        {"unpacking", "local t = {} for i = 1, 5000 do t[i] = i end while true do select('#', unpack(t)) end"},
        {"the highest key", "local t = {} for i = 1, 5000 do t[-i] = i end while true do table.maxn(t) end"},
        {"bytes of a text", "local s = ('x'):rep(5000) while true do s:byte(1, -1) end"},
        {"copies of a long text", "local s = ('x'):rep(1000000) while true do local t = s .. 'y' end"},
        {"full collections", "local t = {} for i = 1, 20000 do t[i] = {} end while true do collectgarbage() end"},
        {"compiling a long text", "local s = ('  '):rep(100000) while true do load(s) end"},
        {"the older name of load", "local s = ('  '):rep(100000) while true do loadstring(s) end"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string message;
        EXPECT_NE(RunLimited(c.chunk, SMALL_LIMIT, message), LUA_OK);
        EXPECT_NE(message.find(STOPPED_BY_WORK), std::string::npos) << message;
        EXPECT_EQ(quLastLimitStop(), CLuaLimitStop::WORK);
    }
}

// The pattern of the report, at the game's own limit, and the state usable after it.
TEST_F(LuaLimits, TheBacktrackingPatternEndsAtTheGamesLimit) {
    std::string message;
    ASSERT_EQ(RunLimited("return('a'):rep(99):find'.-.-.-.-.-.-b'", USER_LUA_INSTRUCTION_LIMIT, message), LUA_ERRRUN);
    EXPECT_NE(message.find("stopped after " +
                           std::to_string(USER_LUA_INSTRUCTION_LIMIT * USER_LUA_WORK_PER_INSTRUCTION) +
                           " steps of work"),
              std::string::npos)
        << message;
    ASSERT_EQ(RunLimited("assert(('key = value'):match('^(%w+) = (%w+)$') == 'key')", SMALL_LIMIT, message), LUA_OK)
        << message;
    // Outside a limited call nothing is counted: the engine's own Lua matches as Lua does.
    ASSERT_EQ(luaL_dostring(L, "assert(('a'):rep(20):find('.-.-.-b') == nil)"), LUA_OK) << lua_tostring(L, -1);
}

// What is cheap in C stays cheap: a long text repeated nothing is empty at once, and a chunk's
// ordinary string work stays far within its steps.
TEST_F(LuaLimits, OrdinaryStringWorkFitsTheBudget) {
    std::string message;
    EXPECT_EQ(RunLimited("assert((''):rep(1e15) == '' and (''):rep(2^31 - 1, '') == '')", SMALL_LIMIT, message), LUA_OK)
        << message;
    EXPECT_EQ(RunLimited("local parts = {} "
                         "for i = 1, 200 do parts[#parts + 1] = ('Section %d'):format(i):gsub('%d+', '<%0>') end "
                         "table.sort(parts) assert(table.concat(parts, ','):find('<200>', 1, true))",
                         SMALL_LIMIT, message),
              LUA_OK)
        << message;
}

// A caught stop does not start a new budget: once the steps are spent every counted function and
// every instruction fails until the limited call returns.
TEST_F(LuaLimits, ACaughtStopEndsTheCallAllTheSame) {
    std::string message;
    EXPECT_EQ(RunLimited("local s = ('a'):rep(99) "
                         "for i = 1, 10 do pcall(string.find, s, '.-.-.-.-.-.-b') end "
                         "stoppedButRan = true",
                         SMALL_LIMIT, message),
              LUA_ERRRUN);
    EXPECT_NE(message.find(STOPPED_BY_WORK), std::string::npos) << message;
    lua_getglobal(L, "stoppedButRan");
    EXPECT_TRUE(lua_isnil(L, -1)) << "the chunk went on after its budget was spent";
    lua_pop(L, 1);
}

// The hook is the limit, and a finalizer runs with the hooks off: neither may be set from
// limited Lua, while the engine's own Lua may still set both.
TEST_F(LuaLimits, AHookOrAFinalizerCannotEscapeTheLimit) {
    struct Case {
        const char* what;
        const char* chunk;
        const char* error;
    };
    const Case cases[] = {
        {"the hook taken away", "debug.sethook() while true do end", "debug.sethook: the hook of a limited call"},
        {"a hook of its own", "debug.sethook(function() end, 'l') while true do end",
         "debug.sethook: the hook of a limited call"},
        {"a finalizer", "setmetatable({}, {__gc = function() while true do end end}) collectgarbage()",
         "setmetatable: a limited call cannot set a finalizer"},
        {"a finalizer through debug", "debug.setmetatable({}, {__gc = function() while true do end end})",
         "debug.setmetatable: a limited call cannot set a finalizer"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string message;
        EXPECT_EQ(RunLimited(c.chunk, SMALL_LIMIT, message), LUA_ERRRUN);
        EXPECT_NE(message.find(c.error), std::string::npos) << message;
    }
    std::string message;
    EXPECT_EQ(RunLimited("setmetatable({}, {__index = {}}) debug.setmetatable({}, nil)", SMALL_LIMIT, message), LUA_OK)
        << "a metatable without a finalizer is welcome: " << message;
    ASSERT_EQ(luaL_dostring(L, "finalized = false setmetatable({}, {__gc = function() finalized = true end}) "
                               "collectgarbage() assert(finalized)"),
              LUA_OK)
        << lua_tostring(L, -1);
}

// The memory a limited call may add is bounded, whether it asks for it at once or piece by piece;
// what it held is freed afterwards, and the engine's own Lua is never refused.
TEST_F(LuaLimits, AMemoryHogStopsAndTheStateGoesOn) {
    struct Case {
        const char* what;
        const char* chunk;
    };
    const Case cases[] = {
        {"64 strings of a gigabyte", "local t = {} for i = 1, 64 do t[i] = ('x'):rep(2^30) end"},
        {"a megabyte at a time", "hoard = {} for i = 1, 1e6 do hoard[i] = ('x'):rep(2^20 - 64) .. i end"},
    };
    const size_t before = quLuaMemoryInUse(L);
    ASSERT_GT(before, 0u);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string message;
        EXPECT_EQ(RunLimited(c.chunk, USER_LUA_INSTRUCTION_LIMIT, message), LUA_ERRMEM);
        EXPECT_EQ(message, "chunk: stopped when it asked for more than " +
                               std::to_string(USER_LUA_MEMORY_GROWTH >> 20) +
                               " MB of Lua memory (a file of the user's folder may not take more)");
        EXPECT_EQ(quLastLimitStop(), CLuaLimitStop::MEMORY);
        ASSERT_EQ(luaL_dostring(L, "hoard = nil collectgarbage()"), LUA_OK);
        EXPECT_LT(quLuaMemoryInUse(L), before + (size_t(1) << 20)) << "what the chunk held is freed";
    }
    ASSERT_EQ(luaL_dostring(L, "big = ('x'):rep(300 * 2^20) assert(#big == 300 * 2^20) big = nil collectgarbage()"),
              LUA_OK)
        << "outside a limited call the state grows as far as it needs: " << lua_tostring(L, -1);
}

// The allocator keeps its own record, freed with the state: many states come and go.
TEST(LuaStates, BoundedStatesCloseWithTheirRecords) {
    for (int i = 0; i < 100; ++i) {
        lua_State* L = quNewLuaState();
        ASSERT_NE(L, nullptr);
        EXPECT_GT(quLuaMemoryInUse(L), 0u);
        lua_close(L);
    }
    lua_State* plain = luaL_newstate();
    EXPECT_EQ(quLuaMemoryInUse(plain), 0u) << "a state of another allocator is not counted";
    lua_close(plain);
}

} // namespace
