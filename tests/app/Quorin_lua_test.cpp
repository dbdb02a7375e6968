/*
 * Checks what the bootstrap puts into a Lua state, how chunks built by the engine run and stop,
 * and how engine.lua becomes the static settings of CQuorin. The LuaBootstrap tests work on a
 * state made afresh for each of them, whereas the EngineSettings tests share g_lua and therefore
 * clear the globals they read before a file runs. Code that reaches its state through g_lua is
 * tested by putting the fixture's state there for a while. Log lines are collected by a
 * CLogCapture, which has to exist before the call it watches.
 */
#include "app/QuorinLua.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "LogCapture.h"
#include "TestTree.h"
#include "app/Quorin.h"
#include "app/ckorvanengine.h"
#include "core/QuDimm.h"
#include "ui/ui.h"

namespace {

// A state of its own, filled by the bootstrap, for each test.
class LuaBootstrap : public ::testing::Test {
  protected:
    // A failed assertion here makes GoogleTest skip the test body, so the tests may take L as
    // filled.
    void SetUp() override {
        L = luaL_newstate();
        ASSERT_NE(L, nullptr);
        ASSERT_EQ(bootstrapLuaState(L), LUA_OK);
    }
    void TearDown() override { lua_close(L); }

    // The assertion leaves only this helper, not the test that called it. On failure the message
    // is on top of the stack, where the output reads it.
    void Run(const char* chunk) { ASSERT_EQ(luaL_dostring(L, chunk), LUA_OK) << lua_tostring(L, -1); }

    // The bytes of a precompiled chunk that would set the global compiledRan.
    std::vector<unsigned char> CompiledChunk() {
        // The dump also stays in the global compiled, which ScriptLoadsAreTextOnly hands to load
        // from inside Lua.
        Run("compiled = string.dump(function() compiledRan = true end)");
        lua_getglobal(L, "compiled");
        size_t length = 0;
        // The length is asked for because a dump can hold zero bytes, and the bytes are copied out
        // while the string is still on the stack.
        const char* bytes = lua_tolstring(L, -1, &length);
        std::vector<unsigned char> chunk(bytes, bytes + length);
        lua_pop(L, 1);
        return chunk;
    }

    lua_State* L = nullptr;
};

TEST_F(LuaBootstrap, OpensOnlyTheNamedLibraries) {
    Run("assert(_G._G == _G)"
        "assert(type(table.insert) == 'function' and type(string.format) == 'function')"
        "assert(type(bit32.band) == 'function' and type(math.floor) == 'function')"
        "assert(type(debug.traceback) == 'function')"
        "assert(package == nil and require == nil and coroutine == nil and io == nil and os == nil)");
    // lua_atpanic returns the handler it replaces, so passing panic again reads the installed one
    // and leaves it in place.
    EXPECT_EQ(lua_atpanic(L, panic), panic) << "the panic handler is installed";
}

TEST_F(LuaBootstrap, DefinesTheOptionsAndLanguageGlobals) {
    // The literals join into one chunk. The line break after languages.de_DE is needed, since
    // without it the name would run into the following assert. Both profile values land in one
    // Graphics section and stay strings: '1280', not 1280.
    Run("assert(next(options) == nil and next(languages) == nil)"
        "SetPrivateProfileString('Graphics', 'Width', '1280')"
        "SetPrivateProfileString('Graphics', 'Height', '720')"
        "assert(options.Graphics.Width == '1280' and options.Graphics.Height == '720')"
        "setLanguageVisible('de_DE')"
        "local entry = languages.de_DE\n"
        "assert(entry[1] == 0 and entry[2] == 0 and entry[3] == 'de_DE')"
        "assert(type(getOptionsSection) == 'function')"
        "assert(type(Quorin_GetSectionCallback) == 'function')");
}

TEST_F(LuaBootstrap, PrintLogsEachArgumentWithItsPosition) {
    CLogCapture log;
    // Positions count from 1 and include the arguments that print well: the table is arg 4
    // although only the nil failed before it. The number 5 converts by Lua's own rule.
    Run("print(nil, 'x', 5, {})");
    EXPECT_EQ(log.Lines(), (std::vector<std::string>{"Unable to convert arg 1 a nil to string", "LPRINT: x",
                                                     "LPRINT: 5", "Unable to convert arg 4 a table to string"}));
}

TEST_F(LuaBootstrap, PanicLogsTheMessage) {
    CLogCapture log;
    lua_pushstring(L, "boom");
    // Called directly, panic simply returns; called by Lua, a return would be followed by abort.
    // It leaves the message on the stack, hence the pop.
    EXPECT_EQ(panic(L), 0);
    lua_pop(L, 1);
    EXPECT_TRUE(log.Has("LUA ERROR: boom"));
}

TEST_F(LuaBootstrap, EngineLoadsRefusePrecompiledChunks) {
    std::vector<unsigned char> chunk = CompiledChunk();
    CLogCapture log;
    // To the caller a refused chunk looks like a syntax error: that status, and one message on the
    // stack to pop.
    EXPECT_EQ(quLoadLuaText(L, reinterpret_cast<const char*>(chunk.data()), chunk.size(), "=compiled"), LUA_ERRSYNTAX);
    EXPECT_NE(std::string(lua_tostring(L, -1)).find("binary"), std::string::npos);
    lua_pop(L, 1);
    EXPECT_TRUE(log.Has("Refused precompiled Lua chunk =compiled"));

    const char source[] = "return 1 + 1";
    // sizeof counts the closing zero of the literal, which Lua would read as one more character of
    // source, so it is taken off.
    ASSERT_EQ(quLoadLuaText(L, source, sizeof(source) - 1, "=source"), LUA_OK);
    ASSERT_EQ(lua_pcall(L, 0, 1, 0), LUA_OK);
    EXPECT_EQ(lua_tointeger(L, -1), 2);
    lua_pop(L, 1);
}

TEST_F(LuaBootstrap, ScriptLoadsAreTextOnly) {
    CTestTree tree;
    std::string compiledPath = tree.WriteFile("install/compiled.lua", CompiledChunk()).string();
    std::string sourcePath = tree.WriteFile("install/source.lua", "return ...").string();
    lua_pushstring(L, compiledPath.c_str());
    lua_setglobal(L, "compiledPath");
    lua_pushstring(L, sourcePath.c_str());
    lua_setglobal(L, "sourcePath");

    // Each way in is tried: the default mode, an explicit 'b', a file, and dofile, which raises
    // its error instead of returning nil and so needs pcall. The upvalue checks show that no
    // wrapped original can be fetched out of load or loadfile, and compiledRan shows that the
    // function did not run.
    Run("local f, message = load(compiled)"
        "assert(f == nil and message:find('binary'))"
        "f, message = load(compiled, 'c', 'b')"
        "assert(f == nil, 'a script cannot ask for binary mode')"
        "assert(loadfile(compiledPath) == nil and loadfile(compiledPath, 'b') == nil)"
        "assert(not pcall(dofile, compiledPath))"
        "assert(debug.getupvalue(load, 1) == nil and debug.getupvalue(loadfile, 1) == nil)"
        "assert(compiledRan == nil)");
    // The text-only rule must not cost the other arguments: the environment is the fourth of load
    // and the third of loadfile, and a mode of 'bt' still takes text. The file returns its own
    // arguments, so 7 gives 7, while dofile passes none and gives nil.
    Run("assert(load('return 3')() == 3)"
        "assert(load('return x', 'env', 't', { x = 5 })() == 5, 'an environment is still passed on')"
        "assert(loadfile(sourcePath)(7) == 7)"
        "assert(loadfile(sourcePath, 'bt', {})(8) == 8)"
        "assert(dofile(sourcePath) == nil)");
}

// The lines of the log that hold text.
int LinesWith(const CLogCapture& log, const std::string& text) {
    // A line counts once, however often it holds the text.
    int count = 0;
    for (const std::string& line : log.Lines())
        if (line.find(text) != std::string::npos) ++count;
    return count;
}

// The chunks the engine builds call functions the menus define, and a menu of the user's override
// folder may define one that never returns: each such chunk stops at the budget of the user's Lua
// with one line naming what the engine was running, and the state is usable afterwards.
TEST_F(LuaBootstrap, EngineChunksCallingMenuFunctionsStopAtTheInstructionLimit) {
    // The functions under test take no state and find theirs through g_lua, so L stands in for it
    // until the end of the test.
    lua_State* const previous = g_lua;
    g_lua = L;
    Run("function initMessageBox(code) while true do end end "
        "function sortSaves() while true do end end");
    const std::string limit = ": stopped after " + std::to_string(USER_LUA_INSTRUCTION_LIMIT) + " Lua instructions";
    struct Case {
        const char* source;
        void (*run)();
    };
    // Lambdas without captures convert to plain function pointers, so each fixes its own
    // arguments. The source is the name the log line must begin its message with.
    const Case cases[] = {
        {"initMessageBox", [] { uiShowMessageBox(3); }},
        {"menu chunk", [] { CKorvanEngine::RunMenuChunk("sortSaves()"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        CLogCapture log;
        const int top = lua_gettop(L);
        c.run();
        EXPECT_EQ(lua_gettop(L), top);
        EXPECT_EQ(LinesWith(log, std::string(c.source) + limit), 1) << ::testing::PrintToString(log.Lines());
        EXPECT_EQ(log.Lines().size(), 1u) << "one line for the stop, none of the caller's own";
        EXPECT_EQ(lua_gethook(L), nullptr) << "the state's hook is put back";
    }
    // A menu function that fails as any other error is logged as the caller logs errors.
    Run("function initMessageBox(code) error('no box ' .. code) end");
    CLogCapture log;
    uiShowMessageBox(4);
    ASSERT_EQ(log.Lines().size(), 1u);
    // Searching backwards from position 0 can match only there, so this tests for a prefix. The
    // code 4 travels through the chunk and comes back as no box 4, behind the :1: position that
    // error() adds.
    EXPECT_EQ(log.Lines()[0].rfind("Err: ", 0), 0u);
    EXPECT_NE(log.Lines()[0].find(":1: no box 4"), std::string::npos);
    g_lua = previous;
}

// A quiet engine chunk drops its errors but not a stop at the limit; its results stay on success.
TEST_F(LuaBootstrap, AQuietEngineChunkStillReportsTheLimit) {
    CLogCapture log;
    const char failing[] = "error('dropped')";
    EXPECT_FALSE(quRunEngineChunk(L, failing, sizeof failing - 1, "quiet"));
    // The false result is the only sign of an ordinary error here.
    EXPECT_TRUE(log.Lines().empty());
    const char looping[] = "while true do end";
    EXPECT_FALSE(quRunEngineChunk(L, looping, sizeof looping - 1, "quiet"));
    EXPECT_EQ(LinesWith(log, "quiet: stopped after "), 1);
    // Neither failure leaves its message behind on the stack.
    EXPECT_EQ(lua_gettop(L), 0);
    const char answer[] = "return 6 * 7";
    // The last argument asks for one result, which stays on the stack for the caller to pop.
    ASSERT_TRUE(quRunEngineChunk(L, answer, sizeof answer - 1, "answer", 1));
    EXPECT_EQ(lua_tointeger(L, -1), 42);
    lua_pop(L, 1);
    // The escape byte in front marks a precompiled chunk to Lua. The refusal is logged although
    // this form of the call drops ordinary errors, and the log shows the name with a = added to
    // it.
    const char compiled[] = "\x1bLua";
    EXPECT_FALSE(quRunEngineChunk(L, compiled, sizeof compiled - 1, "compiled"));
    EXPECT_TRUE(log.Has("Refused precompiled Lua chunk =compiled"));
}

// A native function that runs an engine chunk from inside limited Lua spends the outer budget: a
// loop around it cannot start its own budget afresh on every pass, so it still ends.
TEST_F(LuaBootstrap, AnEngineChunkInsideLimitedLuaDoesNotRestartTheOuterBudget) {
    lua_register(L, "runInner", [](lua_State* state) {
        const char inner[] = "innerRuns = (innerRuns or 0) + 1";
        quRunEngineChunk(state, inner, sizeof inner - 1, "inner");
        return 0;
    });
    const char outer[] = "while true do runInner() end";
    ASSERT_EQ(quLoadLuaText(L, outer, sizeof outer - 1, "=outer"), LUA_OK);
    CLogCapture log;
    constexpr int LIMIT = 100000;
    // The stop carries the name and the limit of the outer call, not those of the chunk it was
    // running inside.
    ASSERT_EQ(quPCallLimited(L, 0, 0, "outer", LIMIT), LUA_ERRRUN);
    EXPECT_NE(std::string(lua_tostring(L, -1)).find("outer: stopped after 100000"), std::string::npos)
        << lua_tostring(L, -1);
    lua_pop(L, 1);
    lua_getglobal(L, "innerRuns");
    // Above zero shows that the inner chunk really ran. Each pass also costs the outer loop
    // several instructions of its own, so under one shared budget the passes must stay below
    // 100000.
    EXPECT_GT(lua_tointeger(L, -1), 0);
    EXPECT_LT(lua_tointeger(L, -1), LIMIT);
    lua_pop(L, 1);
    EXPECT_EQ(lua_gethook(L), nullptr);
}

TEST(LuaNumbers, CutTowardZeroWithinThe32BitRange) {
    lua_State* L = luaL_newstate();
    struct Case {
        const char* expression;
        int32_t expected;
    };
    // Fractions are dropped, not rounded down: -2.9 gives -2, not -3. Values beyond the range stop
    // at its ends, the undefined 0/0 gives 0, and a string counts if Lua can read it as a number,
    // otherwise it gives 0 as nil does.
    const Case cases[] = {
        {"2.9", 2},   {"-2.9", -2},    {"1e20", INT32_MAX}, {"-1e20", INT32_MIN},      {"0/0", 0},
        {"'12'", 12}, {"'twelve'", 0}, {"nil", 0},          {"2147483647", INT32_MAX}, {"-2147483648", INT32_MIN}};
    for (const Case& c : cases) {
        ASSERT_EQ(luaL_dostring(L, (std::string("return ") + c.expression).c_str()), LUA_OK);
        EXPECT_EQ(quLuaToInt32(L, -1), c.expected) << c.expression;
        lua_pop(L, 1);
    }
    lua_close(L);
}

// The engine settings run in the shared state with a test installation as the working folder.
class EngineSettings : public ::testing::Test {
  protected:
    void SetUp() override {
        // The shared state is made once and kept, since other tests of the process may use it too.
        if (g_lua == nullptr) {
            ASSERT_EQ(bootstrapLua(), LUA_OK);
        }
        // Without this, a global set by an earlier engine.lua would still be there and be taken
        // for a setting of the next one.
        ASSERT_EQ(luaL_dostring(g_lua, "engine_name, engine_mode, standalone = nil, nil, nil"), LUA_OK);
        const char* home = getenv("HOME");
        m_savedHome = home != nullptr ? home : "";
        // HOME and the working folder are changed first, so that dimmInitPathNames runs with both
        // already set to the test tree.
        setenv("HOME", m_tree.Home().c_str(), 1);
        m_tree.EnterDirectory("install");
        dimmInitPathNames();
        CQuorin::m_sGameName = "Vantorix Engine - Quazel";
        CQuorin::ENGINE_MODE = 0;
        CQuorin::m_bIsStandalone = 0;
        m_top = lua_gettop(g_lua);
    }
    void TearDown() override {
        EXPECT_EQ(lua_gettop(g_lua), m_top);
        setenv("HOME", m_savedHome.c_str(), 1);
        CQuorin::m_sGameName.Empty();
        CQuorin::ENGINE_MODE = 0;
        CQuorin::m_bIsStandalone = 0;
    }

    CTestTree m_tree;
    std::string m_savedHome;
    // Stack height at the end of SetUp. The shared state need not start empty, so TearDown
    // compares with this and not with zero; a test that leaves a value behind fails there.
    int m_top = 0;
};

TEST_F(EngineSettings, TakeOnlyValuesOfTheTestedTypes) {
    struct Case {
        const char* file;
        const char* name;
        int32_t mode;
        uint8_t standalone;
    };
    // The name takes strings and numbers, so 7 becomes "7", but a table leaves the preset. The
    // mode takes numbers, cut toward zero and held within 32 bits. The flag takes only booleans: 1
    // counts as true in Lua, yet leaves it at 0.
    const Case cases[] = {
        {"engine_name = 'Other Game'", "Other Game", 0, 0},
        {"engine_name = 7", "7", 0, 0},
        {"engine_name = {}", "Vantorix Engine - Quazel", 0, 0},
        {"engine_mode = 2.9", "Vantorix Engine - Quazel", 2, 0},
        {"engine_mode = -2.9", "Vantorix Engine - Quazel", -2, 0},
        {"engine_mode = 1e30", "Vantorix Engine - Quazel", INT32_MAX, 0},
        {"engine_mode = 'many'", "Vantorix Engine - Quazel", 0, 0},
        {"standalone = 1", "Vantorix Engine - Quazel", 0, 0},
        {"standalone = true", "Vantorix Engine - Quazel", 0, 1},
    };
    for (const Case& c : cases) {
        // SetUp runs once for the whole test, so each case restores the presets and clears the
        // globals itself.
        CQuorin::m_sGameName = "Vantorix Engine - Quazel";
        CQuorin::ENGINE_MODE = 0;
        CQuorin::m_bIsStandalone = 0;
        ASSERT_EQ(luaL_dostring(g_lua, "engine_name, engine_mode, standalone = nil, nil, nil"), LUA_OK);
        m_tree.WriteFile("install/engine.lua", c.file);
        EXPECT_EQ(initEngineSettings(), 1) << c.file;
        EXPECT_STREQ(CQuorin::m_sGameName, c.name) << c.file;
        EXPECT_EQ(CQuorin::ENGINE_MODE, c.mode) << c.file;
        EXPECT_EQ(CQuorin::m_bIsStandalone, c.standalone) << c.file;
    }

    // Starting from 1 shows that false is a value to store, not the same as a missing setting.
    CQuorin::m_bIsStandalone = 1;
    m_tree.WriteFile("install/engine.lua", "standalone = false");
    EXPECT_EQ(initEngineSettings(), 1);
    EXPECT_EQ(CQuorin::m_bIsStandalone, 0);
}

TEST_F(EngineSettings, AMissingOrBrokenFileKeepsTheDefaults) {
    CLogCapture log;
    EXPECT_EQ(initEngineSettings(), 0);
    EXPECT_TRUE(log.Has("can't open engine.lua!!"));
    EXPECT_TRUE(log.Has("Unable to initialize engine settings"));
    EXPECT_STREQ(CQuorin::m_sGameName, "Vantorix Engine - Quazel");

    log.Clear();
    // The assignment runs before the error, yet ENGINE_MODE stays 0: globals are carried over only
    // after the whole file has succeeded.
    m_tree.WriteFile("install/engine.lua", "engine_mode = 5\nerror('stop')\n");
    EXPECT_EQ(initEngineSettings(), 0);
    EXPECT_TRUE(log.Has("Unable to initialize engine settings"));
    EXPECT_EQ(CQuorin::ENGINE_MODE, 0);

    log.Clear();
    m_tree.WriteFile("install/engine.lua", "engine_name = ");
    EXPECT_EQ(initEngineSettings(), 0);
    EXPECT_TRUE(log.Has("Unable to initialize engine settings"));
}

TEST_F(EngineSettings, APrecompiledFileIsRefused) {
    ASSERT_EQ(luaL_dostring(g_lua, "return string.dump(function() engine_mode = 9 end)"), LUA_OK);
    size_t length = 0;
    const char* bytes = lua_tolstring(g_lua, -1, &length);
    std::vector<unsigned char> chunk(bytes, bytes + length);
    // The pop brings the shared stack back to the height TearDown expects.
    lua_pop(g_lua, 1);
    m_tree.WriteFile("install/engine.lua", chunk);
    CLogCapture log;
    EXPECT_EQ(initEngineSettings(), 0);
    EXPECT_TRUE(log.HasPart("Refused precompiled Lua chunk"));
    EXPECT_EQ(CQuorin::ENGINE_MODE, 0);
}

} // namespace
