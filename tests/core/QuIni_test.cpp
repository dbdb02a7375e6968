/*
 * Exercises the option store that lives in the Lua table "options": reads, defaults, removals and
 * walks in memory, then saving to Korvan.lua and loading it back. The fixture gives a test its own
 * home folder, an empty table and a cleared optionsHaveChanged. A write raises that flag,
 * quWriteInifile acts on it by calling the Lua function printIni and clears it, and quReadIniFile
 * runs the saved file, logs a status and takes in Korvan.ini where the Lua file fails or is
 * missing. The Lua state outlives a test, so leftovers on its stack or in its globals would reach
 * the next one.
 */
#include "core/QuIni.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <sys/stat.h>

#include "LogCapture.h"
#include "OptionsScript.h"
#include "TestTree.h"
#include "app/Quorin.h"
#include "app/QuorinLua.h"
#include "ui/uiLua.h"

namespace {

// Becomes the last part of the folder under .local/share, so the files a test places and the files
// the option code opens are the same ones.
const char* const GAME = "QuIniTest";

class QuIniTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The state is created by the first test that finds none and reused afterwards, which is
        // why the lines below reset the globals instead of relying on a new state.
        if (g_lua == nullptr) {
            ASSERT_EQ(bootstrapLua(), LUA_OK);
        }
        uiLoadFunctions();
        // With printIni gone, a save has nothing to produce the file with. A test that expects a
        // file must run PRINT_INI or define its own printIni first.
        Run("options = {} printIni = nil");
        optionsHaveChanged = 0;
        const char* home = getenv("HOME");
        // The text is copied before setenv, because the pointer from getenv may no longer be valid
        // once the variable changes.
        m_savedHome = home != nullptr ? home : "";
        setenv("HOME", m_tree.Home().c_str(), 1);
        m_savedName = CQuorin::m_sGameName;
        CQuorin::m_sGameName = GAME;
        m_tree.MakeDir(Folder());
        // Taken as the last step of the setup, so that TearDown measures what the test itself left
        // on the stack.
        m_top = lua_gettop(g_lua);
    }

    void TearDown() override {
        EXPECT_EQ(lua_gettop(g_lua), m_top) << "the Lua stack is left unbalanced";
        setenv("HOME", m_savedHome.c_str(), 1);
        CQuorin::m_sGameName = m_savedName;
        optionsHaveChanged = 0;
    }

    // A failing ASSERT here marks the test as failed but returns from this helper alone, so the
    // calling test carries on. The message printed is the error text Lua leaves on top of the
    // stack.
    static void Run(const char* chunk) { ASSERT_EQ(luaL_dostring(g_lua, chunk), LUA_OK) << lua_tostring(g_lua, -1); }

    static std::string Folder() { return std::string("home/.local/share/") + GAME; }
    static std::string OptionsFile() { return Folder() + "/Korvan.lua"; }

    // The option as text, or "<absent>".
    static std::string Option(const char* section, const char* key) {
        // Turning null into text lets a test compare by content with one EXPECT_EQ, where two raw
        // pointers would be compared by address.
        const char* value = GetPrivateProfileObject(section, key);
        return value != nullptr ? value : "<absent>";
    }

    static bool GlobalIsNil(const char* name) {
        lua_getglobal(g_lua, name);
        bool nil = lua_isnil(g_lua, -1);
        // The looked-up value is popped before returning, since TearDown compares the stack
        // height.
        lua_pop(g_lua, 1);
        return nil;
    }

    // Google Test builds a new fixture object for each test, so files written by one test are not
    // found by the next.
    CTestTree m_tree;
    std::string m_savedHome;
    CString m_savedName;
    int m_top = 0;
};

TEST_F(QuIniTest, IntegerReadsFollowStrtolAndFallBackOnlyWhenAbsent) {
    struct Case {
        const char* value; // null: absent
        int expected;
    };
    // A key that is present suppresses the default even if its text is no number: "fast" gives 0,
    // not 30. The last value fits a 64-bit long but not an int, so the expected INT_MAX calls for
    // a clamp after strtol rather than a plain cast.
    const Case cases[] = {{"45", 45},   {"fast", 0},   {nullptr, 30},
                          {"  -7", -7}, {"12abc", 12}, {"99999999999", INT_MAX}};
    for (const Case& c : cases) {
        // Without this reset the absent case would still find the value written by the case before
        // it.
        Run("options = {}");
        if (c.value != nullptr) {
            KVWritePrivateProfileString("Program Options", "Maximum Frame Rate", c.value);
        }
        EXPECT_EQ(KVGetPrivateProfileInt("Program Options", "Maximum Frame Rate", 30), c.expected)
            << (c.value != nullptr ? c.value : "absent");
    }
    Run("options = { Graphics = { Width = 1280 } }");
    EXPECT_EQ(KVGetPrivateProfileInt("Graphics", "Width", 1024), 1280) << "a number value reads as its text";
}

TEST_F(QuIniTest, StringReadsAreCutToTheBuffer) {
    KVWritePrivateProfileString("S", "K", "abcdef");
    char buf[16];
    // The filler makes a write past the given size visible: with size 4 the call may fill buf[0]
    // to buf[3], "abc" and its terminator, and buf[4] must still be 'x'.
    memset(buf, 'x', sizeof(buf));
    EXPECT_STREQ(KVGetPrivateProfileString("S", "K", "def", buf, 4), "abc");
    EXPECT_EQ(buf[4], 'x') << "nothing is written past size bytes";
    // The default obeys the same limit as a stored value: size 5 leaves four characters of
    // "default" and the terminator.
    EXPECT_STREQ(KVGetPrivateProfileString("S", "Missing", "default", buf, 5), "defa");
    EXPECT_STREQ(KVGetPrivateProfileString("S", "Missing", nullptr, buf, sizeof(buf)), "");
    // Size 1 has room for the terminator alone.
    EXPECT_STREQ(KVGetPrivateProfileString("S", "K", "def", buf, 1), "");
}

TEST_F(QuIniTest, ValuesThatAreNoTextReadAsAbsent) {
    // A number counts as text because Lua converts it, so 2.5 reads as "2.5". A table, a boolean,
    // or a section that is itself a string has no such text and reads as null.
    Run("options = { Plain = 'not a section', S = { T = {}, B = true, N = 2.5 } }");
    EXPECT_EQ(GetPrivateProfileObject("Plain", "K"), nullptr);
    EXPECT_EQ(GetPrivateProfileObject("S", "T"), nullptr);
    EXPECT_EQ(GetPrivateProfileObject("S", "B"), nullptr);
    EXPECT_EQ(Option("S", "N"), "2.5");
    EXPECT_EQ(GetPrivateProfileObject(nullptr, "K"), nullptr);
}

TEST_F(QuIniTest, WritesSetTheFlagAndReplaceASectionThatIsNoTable) {
    // The section starts as a string, which cannot hold keys, so the write has to put a table in
    // its place before it can store K.
    Run("options = { Plain = 'not a section' }");
    KVWritePrivateProfileString("Plain", "K", "v");
    EXPECT_EQ(Option("Plain", "K"), "v");
    EXPECT_EQ(optionsHaveChanged, 1);

    // Cleared so that the check below sees the effect of the removal and not of the write before
    // it.
    optionsHaveChanged = 0;
    KVWritePrivateProfileString("Plain", "K", nullptr);
    EXPECT_EQ(Option("Plain", "K"), "<absent>") << "a null value removes the key";
    EXPECT_EQ(optionsHaveChanged, 1);
}

TEST_F(QuIniTest, DefaultsNeverOverwriteAndRemovalNeedsASection) {
    KVWritePrivateProfileString("Fonts", "ja_JP", "OTHER");
    optionsHaveChanged = 0;
    // The key already holds OTHER, so the default is dropped and the flag stays 0. A needless 1
    // here would cause a save without a change.
    KVDefaultPrivateProfileString("Fonts", "ja_JP", "MEIRYO");
    EXPECT_EQ(Option("Fonts", "ja_JP"), "OTHER");
    EXPECT_EQ(optionsHaveChanged, 0);
    KVDefaultPrivateProfileString("Fonts", "ko_KR", "NANUM");
    EXPECT_EQ(Option("Fonts", "ko_KR"), "NANUM");
    EXPECT_EQ(optionsHaveChanged, 1);

    optionsHaveChanged = 0;
    // Removing from a section that does not exist is no change: it sets no flag and creates no
    // global of that name.
    KVRemovePrivateProfileObject("No Such Section", "ja_JP");
    EXPECT_EQ(optionsHaveChanged, 0);
    EXPECT_TRUE(GlobalIsNil("No Such Section"));
    KVRemovePrivateProfileObject("Fonts", "ja_JP");
    EXPECT_EQ(Option("Fonts", "ja_JP"), "<absent>");
    EXPECT_EQ(optionsHaveChanged, 1);
}

// The walk passes the context pointer through untouched, so it must point to a map of exactly this
// type. Key and text are copied into the map and stay usable after the walk.
void CollectEntry(const char* key, const char* value, void* context) {
    (*static_cast<std::map<std::string, std::string>*>(context))[key] = value;
}

struct CNestedWalk {
    std::map<std::string, std::string> outer;
    std::map<std::string, std::string> inner;
};

// Starts a complete second walk for each entry of the first, while the first is still in the
// middle of its iteration on the same Lua stack. The outer walk can go on only if the inner one
// restores the stack.
void WalkInnerSectionToo(const char* key, const char* value, void* context) {
    auto* walk = static_cast<CNestedWalk*>(context);
    walk->outer[key] = value;
    KVGetPrivateProfileSection("Inner", CollectEntry, &walk->inner);
}

TEST_F(QuIniTest, SectionWalksVisitTextEntriesAndMayNest) {
    Run("options = { OVERRIDES = { a = 'mods/one', b = 7, c = {} }, Inner = { x = 'y' } }");
    std::map<std::string, std::string> entries;
    // Entry b arrives as the text "7", while c is a table and is skipped, which leaves two entries
    // out of three.
    KVGetPrivateProfileSection("OVERRIDES", CollectEntry, &entries);
    EXPECT_EQ(entries, (std::map<std::string, std::string>{{"a", "mods/one"}, {"b", "7"}}));

    entries.clear();
    KVGetPrivateProfileSection("Absent", CollectEntry, &entries);
    EXPECT_TRUE(entries.empty());

    CNestedWalk nested;
    KVGetPrivateProfileSection("OVERRIDES", WalkInnerSectionToo, &nested);
    // The inner walk ran twice, once for a and once for b, and stored the same key both times, so
    // the inner map still has one entry.
    EXPECT_EQ(nested.outer.size(), 2u);
    EXPECT_EQ(nested.inner, (std::map<std::string, std::string>{{"x", "y"}}))
        << "the outer walk's callback keeps working after an inner walk";
}

// Gets nothing but the context, so it finds the entry on the Lua stack, with the key at -2 and the
// value at -1. The extra nil it pushes would break the iteration if the walker did not restore the
// stack, because lua_next expects the key on top.
void CountEntry(void* context) {
    EXPECT_EQ(lua_type(g_lua, -2), LUA_TSTRING) << "the key is below the value";
    lua_pushnil(g_lua); // what a callback leaves is dropped
    ++*static_cast<int*>(context);
}

TEST_F(QuIniTest, TableWalksVisitEveryEntryAndRejectNonTables) {
    Run("movies = { a = 1, b = 2, c = 3 } notATable = 5");
    int count = 0;
    parseTable("movies", CountEntry, &count);
    EXPECT_EQ(count, 3);

    CLogCapture log;
    count = 0;
    // A global that is no table leads to a log line and no callback at all, so count stays at 0.
    parseTable("notATable", CountEntry, &count);
    EXPECT_EQ(count, 0);
    EXPECT_TRUE(log.Has("Expected table on stack before calling parseTableObj"));

    lua_getglobal(g_lua, "movies");
    // This form takes its table from the top of the stack and leaves it there, so the caller pops
    // it. The count goes from 0 to 3, as the rejected walk added nothing.
    parseTableObj(CountEntry, &count);
    EXPECT_EQ(count, 3);
    EXPECT_TRUE(lua_istable(g_lua, -1)) << "parseTableObj leaves the table";
    lua_pop(g_lua, 1);
}

TEST_F(QuIniTest, WrittenOptionsReadBackAndOneChangeWritesOnce) {
    Run(PRINT_INI);
    // The original function is kept in a local that the wrapper captures, while the counter is a
    // global so that the C++ side can read it.
    Run("local write = printIni; writes = 0; printIni = function(f) writes = writes + 1; write(f) end");
    KVWritePrivateProfileString("Program Options", "Maximum Frame Rate", "45");
    // Quotes in the key and a line break in the value would end a Lua string early, so they come
    // back intact only if the writer escapes them.
    KVWritePrivateProfileString("Graphics", "Font \"quoted\"", "line\nbreak");
    // The first call writes and clears the flag, and the second finds it at 0 and does nothing,
    // hence a count of 1.
    quWriteInifile();
    quWriteInifile();
    lua_getglobal(g_lua, "writes");
    EXPECT_EQ(lua_tointeger(g_lua, -1), 1);
    lua_pop(g_lua, 1);
    EXPECT_EQ(optionsHaveChanged, 0);
    EXPECT_FALSE(m_tree.Exists(OptionsFile() + ".tmp"));

    // Emptied so that the values checked below can come from nowhere but the file.
    Run("options = {}");
    CLogCapture log;
    quReadIniFile("Korvan");
    EXPECT_TRUE(log.Has("status: 0"));
    EXPECT_EQ(Option("Program Options", "Maximum Frame Rate"), "45");
    EXPECT_EQ(Option("Graphics", "Font \"quoted\""), "line\nbreak");
    EXPECT_EQ(optionsHaveChanged, 0) << "loading is no change";
}

TEST_F(QuIniTest, AFailedWriteKeepsTheOldFileAndTriesAgainAtTheNextChange) {
    m_tree.WriteFile(OptionsFile(), "SetPrivateProfileString('Old', 'k', 'v')\n");
    // Fails after some output has been written, so a save that wrote straight into Korvan.lua
    // would have replaced its old line with "partial".
    Run("function printIni(f) Vantorix_WriteINILine(f, 'partial') error('broken data') end");
    KVWritePrivateProfileString("New", "k", "v");
    CLogCapture log;
    quWriteInifile();
    EXPECT_EQ(m_tree.ReadFile(OptionsFile()), "SetPrivateProfileString('Old', 'k', 'v')\n");
    EXPECT_FALSE(m_tree.Exists(OptionsFile() + ".tmp"));
    EXPECT_TRUE(log.HasPart("broken data"));
    // The flag is cleared by a failed save too. That is why the next call writes nothing although
    // printIni works again, and the value waits for another change.
    EXPECT_EQ(optionsHaveChanged, 0);

    Run(PRINT_INI);
    quWriteInifile();
    EXPECT_EQ(m_tree.ReadFile(OptionsFile()), "SetPrivateProfileString('Old', 'k', 'v')\n") << "no change, no write";
    KVWritePrivateProfileString("New", "k", "w");
    quWriteInifile();
    EXPECT_NE(m_tree.ReadFile(OptionsFile()).find("\"w\""), std::string::npos);
}

TEST_F(QuIniTest, WithoutPrintIniTheOldFileStays) {
    m_tree.WriteFile(OptionsFile(), "old");
    KVWritePrivateProfileString("S", "k", "v");
    quWriteInifile();
    EXPECT_EQ(m_tree.ReadFile(OptionsFile()), "old");
    // The listing also shows that no temporary file stays behind.
    EXPECT_EQ(m_tree.List(Folder()), std::vector<std::string>{"Korvan.lua"});
}

TEST_F(QuIniTest, TheOptionsFolderIsMadeWhenMissing) {
    // SetUp made a folder for the old name, so with the new name the save finds none. TearDown
    // restores the name.
    CQuorin::m_sGameName = "Renamed Game";
    Run(PRINT_INI);
    KVWritePrivateProfileString("S", "k", "v");
    quWriteInifile();
    EXPECT_TRUE(m_tree.Exists("home/.local/share/Renamed Game/Korvan.lua"));
}

TEST_F(QuIniTest, AnOptionsFileThatFailsHalfwayKeepsItsOptionsAndImportsTheLegacyFile) {
    // The first line has taken effect when the second calls an undefined function. The error ends
    // the run there, so the third line is not reached, and the Lua error does not undo the option
    // already set.
    m_tree.WriteFile(OptionsFile(), "SetPrivateProfileString('A', 'first', '1')\n"
                                    "stopHalfway()\n"
                                    "SetPrivateProfileString('A', 'second', '2')\n");
    m_tree.WriteFile(Folder() + "/Korvan.ini", "'B', 'legacy', 'yes'\n");
    CLogCapture log;
    quReadIniFile("Korvan");
    EXPECT_TRUE(log.Has("status: 1"));
    EXPECT_TRUE(log.HasPart("stopHalfway"));
    EXPECT_EQ(Option("A", "first"), "1");
    EXPECT_EQ(Option("A", "second"), "<absent>");
    EXPECT_EQ(Option("B", "legacy"), "yes");
}

TEST_F(QuIniTest, AMissingOptionsFileIsReportedAndLeavesTheTableEmpty) {
    CLogCapture log;
    quReadIniFile("Korvan");
    EXPECT_TRUE(log.Has("status: 1"));
    EXPECT_TRUE(log.HasPart("error: cannot open"));
    // In Lua, next returns nil for a table without entries, so the assert fails if anything was
    // set.
    Run("assert(next(options) == nil)");
}

TEST_F(QuIniTest, LegacyLinesAreParsedAsValuesNeverRunAsLua) {
    struct Case {
        const char* line;
        const char* expected; // the value of L/k afterwards; it starts as "old"
    };
    // A value that is missing or nil removes the key, while a line that is not a plain list of
    // three values leaves "old" in place. The escapes are Lua's own: \65 is decimal for A and \x42
    // hexadecimal for B.
    const Case cases[] = {
        {"'L', 'k', 'v'", "v"},
        {"'L', 'k', 'v',", "v"}, // three commas: the trailing nil is a fourth argument
        {"'L', 'k'", "<absent>"},
        {"'L', 'k', nil", "<absent>"},
        {"'L', 'k', 45", "45"},
        {"\"L\", \"k\", \"v\"", "old"}, // no single quote: not an option line
        {"'L', 'k', 'a,b'", "a,b"},
        {"'L', 'k', 'it\\'s \\65\\x42'", "it's AB"},
        {"'L', 'k', os.exit()", "old"},
        {"'L', 'k', 'v') hacked = 1 --", "old"},
        {"'L', 'k', 'v', 'extra'", "old"},
        {"'L', 'k', 'unfinished", "old"},
        {"'L', 'k',", "old"},
    };
    for (const Case& c : cases) {
        Run("options = { L = { k = 'old' } }");
        // The line ends in a carriage return and a line feed, so the expected values also show
        // that the carriage return does not end up in an option.
        m_tree.WriteFile(Folder() + "/Korvan.ini", std::string(c.line) + "\r\n");
        quReadIniFile("Korvan");
        EXPECT_EQ(Option("L", "k"), c.expected) << c.line;
    }
    EXPECT_TRUE(GlobalIsNil("hacked"));
    EXPECT_EQ(optionsHaveChanged, 0);
}

TEST_F(QuIniTest, TheOptionsFileCanReachNothingButSetPrivateProfileString) {
    const char* const attempts[] = {
        "hacked = 1",
        "_G.hacked = 1",
        "options.Hacked = { k = 'v' }",
        "print('leak')",
        "load('hacked = 1')()",
        "rawset(_G, 'hacked', 1)",
        "setmetatable(options, {})",
        "os.exit(1)",
        "io.open('/tmp/x', 'w')",
        "require('os')",
        "SetPrivateProfileString = nil",
    };
    for (const char* attempt : attempts) {
        Run("options = {}");
        // The attempt stands between two ordinary lines. The first must take effect, but the third
        // is not checked, so an attempt may stop the file or run without any effect outside it.
        m_tree.WriteFile(OptionsFile(), std::string("SetPrivateProfileString('S', 'k', 'before')\n") + attempt +
                                            "\nSetPrivateProfileString('S', 'after', 'yes')\n");
        CLogCapture log;
        quReadIniFile("Korvan");
        EXPECT_TRUE(GlobalIsNil("hacked")) << attempt;
        EXPECT_EQ(Option("Hacked", "k"), "<absent>") << attempt;
        EXPECT_EQ(Option("S", "k"), "before") << attempt;
        EXPECT_FALSE(log.HasPart("LPRINT")) << attempt;
        // Looked up in the game's own state: the file may assign nil to the name, but the function
        // there has to survive.
        lua_getglobal(g_lua, "SetPrivateProfileString");
        EXPECT_TRUE(lua_isfunction(g_lua, -1)) << attempt;
        lua_pop(g_lua, 1);
    }
}

TEST_F(QuIniTest, APrecompiledOptionsFileIsRefused) {
    // string.dump returns the function as binary bytecode, which Lua could load like source text
    // if the loader allowed it.
    Run("compiled = string.dump(function() SetPrivateProfileString('Bin', 'k', 'v') end)");
    lua_getglobal(g_lua, "compiled");
    size_t length = 0;
    const char* bytes = lua_tolstring(g_lua, -1, &length);
    // Copied with its length because bytecode contains zero bytes, and before the pop because Lua
    // may free the string once nothing refers to it.
    std::vector<unsigned char> chunk(bytes, bytes + length);
    lua_pop(g_lua, 1);
    Run("compiled = nil");
    m_tree.WriteFile(OptionsFile(), chunk);
    m_tree.WriteFile(Folder() + "/Korvan.ini", "'Legacy', 'k', 'v'\n");

    CLogCapture log;
    quReadIniFile("Korvan");
    EXPECT_TRUE(log.HasPart("Refused precompiled Lua chunk"));
    EXPECT_TRUE(log.Has("status: 1"));
    EXPECT_EQ(Option("Bin", "k"), "<absent>");
    EXPECT_EQ(Option("Legacy", "k"), "v") << "the legacy file still comes in";
}

TEST_F(QuIniTest, AnOptionsFileThatFailsIsKeptAsBadBeforeTheDefaultsAreSaved) {
    struct Case {
        const char* what;
        std::string text;
        const char* error; // part of the logged error
    };
    // The last case is a tail call, which takes no new stack frame, so it cannot end in a stack
    // overflow and has to be stopped by the instruction limit.
    const Case cases[] = {
        {"does not parse", std::string("SetPrivateProfileString('A', 'k', '1')\n\x01\x02\xff\xfe garbage\n", 42),
         "unexpected symbol"},
        {"raises an error", "SetPrivateProfileString('A', 'k', '1')\nnoSuchFunction()\n", "noSuchFunction"},
        {"never ends", "SetPrivateProfileString('A', 'k', '1')\nwhile true do end\n", "Lua instructions"},
        {"calls itself for ever", "local function f() return f() end f()\n", "Lua instructions"},
    };
    for (const Case& c : cases) {
        Run("options = {}");
        Run(PRINT_INI);
        // Removes the copy of the case before, so that the .bad file checked below was made by
        // this one. A missing file is no error for remove.
        std::filesystem::remove(m_tree.Path(OptionsFile() + ".bad"));
        m_tree.WriteFile(OptionsFile(), c.text);
        CLogCapture log;
        quReadIniFile("Korvan");
        EXPECT_TRUE(log.Has("status: 1")) << c.what;
        EXPECT_TRUE(log.HasPart(c.error)) << c.what;
        EXPECT_TRUE(log.HasPart("kept as")) << c.what;
        for (const std::string& line : log.Lines()) {
            // Accepts printable ASCII, 0x20 to 0x7E. The cast makes a byte such as 0xFF compare as
            // 255 where char is signed.
            const bool plain = std::all_of(line.begin(), line.end(), [](char ch) {
                return static_cast<unsigned char>(ch) >= 0x20 && static_cast<unsigned char>(ch) < 0x7F;
            });
            EXPECT_TRUE(plain) << c.what << ": a log line quotes raw bytes: " << line;
        }
        EXPECT_EQ(m_tree.ReadFile(OptionsFile() + ".bad"), c.text) << c.what;

        // The next save writes the options in force; what the user had stays beside them.
        KVWritePrivateProfileString("New", "k", "v");
        quWriteInifile();
        EXPECT_NE(m_tree.ReadFile(OptionsFile()).find("\"New\""), std::string::npos) << c.what;
        EXPECT_EQ(m_tree.ReadFile(OptionsFile() + ".bad"), c.text) << c.what;
        EXPECT_FALSE(m_tree.Exists(OptionsFile() + ".bad.tmp")) << c.what;
    }
}

// A file that a limit of the user's Lua stops (too many instructions, too much work in a library,
// too much memory) sets none of its options: the game starts on the defaults, with what was in
// force before it, and one line says so.
TEST_F(QuIniTest, AnOptionsFileStoppedByALimitStartsTheGameOnTheDefaults) {
    struct Case {
        const char* what;
        std::string text;
        const char* reason;
    };
    const std::string first = "SetPrivateProfileString('A', 'k', '1')\n";
    // The find case runs few Lua instructions: six lazy items over 99 characters with no b to find
    // give more than a thousand million splits to try from the first position, all inside one
    // library call. The 64 strings of 2^30 bytes stay in t, so the collector cannot free them.
    const Case cases[] = {
        {"never ends", first + "while true do end\n", "ran longer than an options file may"},
        {"backtracks in the matcher", first + "return('a'):rep(99):find'.-.-.-.-.-.-b'\n",
         "ran longer than an options file may"},
        {"asks for 64 gigabytes", first + "local t = {} for i = 1, 64 do t[i] = ('x'):rep(2^30) end\n",
         "asked for more memory than an options file may have"},
        {"hoards options", first + "for i = 1, 1e6 do SetPrivateProfileString('Hog', 'k' .. i, ('x'):rep(2^20)) end\n",
         "asked for more memory than an options file may have"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Run("options = { Before = { k = 'kept' } }");
        std::filesystem::remove(m_tree.Path(OptionsFile() + ".bad"));
        m_tree.WriteFile(OptionsFile(), c.text);
        CLogCapture log;
        quReadIniFile("Korvan");
        EXPECT_TRUE(log.Has("status: 1"));
        const std::string path = m_tree.Path(OptionsFile()).string();
        const std::string line = "The options file " + path + " " + c.reason + "; what it held is kept as " + path +
                                 ".bad, and the game starts on the default options";
        EXPECT_TRUE(log.Has(line)) << ::testing::PrintToString(log.Lines());
        EXPECT_EQ(m_tree.ReadFile(OptionsFile() + ".bad"), c.text);
        // Unlike a file that ends in an ordinary error, one stopped by a limit loses even the
        // options set before the stop.
        EXPECT_EQ(Option("A", "k"), "<absent>");
        EXPECT_EQ(Option("Hog", "k1"), "<absent>");
        EXPECT_EQ(Option("Before", "k"), "kept");
        EXPECT_EQ(optionsHaveChanged, 0);
    }
    // A full collection comes first, because memory that is merely unreachable still counts as in
    // use. The bound is 64 times 2^20 bytes.
    Run("collectgarbage()");
    EXPECT_LT(quLuaMemoryInUse(g_lua), size_t(64) << 20) << "what the stopped files held is freed";
}

TEST_F(QuIniTest, AGoodOrMissingOptionsFileLeavesNoBadCopy) {
    // A long options file of plain lines stays far below the instruction limit.
    std::string text;
    for (int i = 0; i < 20000; ++i)
        text += "SetPrivateProfileString('Long', 'k" + std::to_string(i) + "', '" + std::to_string(i) + "')\n";
    m_tree.WriteFile(OptionsFile(), text);
    CLogCapture log;
    quReadIniFile("Korvan");
    EXPECT_TRUE(log.Has("status: 0"));
    // The key of the last line shows that the file ran to its end.
    EXPECT_EQ(Option("Long", "k19999"), "19999");
    EXPECT_FALSE(m_tree.Exists(OptionsFile() + ".bad"));

    std::filesystem::remove(m_tree.Path(OptionsFile()));
    quReadIniFile("Korvan");
    EXPECT_FALSE(m_tree.Exists(OptionsFile() + ".bad")) << "a missing file has nothing to keep";
}

} // namespace

// The options can hold the lobby's relay password (given with --set): the file, and the .bad
// copy of a file that failed, are readable by their owner only, also where an older file or a
// leftover temporary file was readable by all.
TEST_F(QuIniTest, TheOptionsFileIsReadableByItsOwnerOnly) {
    Run(PRINT_INI);
    m_tree.WriteFile(OptionsFile(), "-- an older file\n");
    m_tree.WriteFile(OptionsFile() + ".tmp", "left over\n");
    const std::string path = m_tree.Path(OptionsFile()).string();
    // The modes are set explicitly because those of a newly written file depend on the umask. Both
    // files start out readable by others, so neither mode may carry over to the saved file.
    ASSERT_EQ(chmod(path.c_str(), 0644), 0);
    ASSERT_EQ(chmod((path + ".tmp").c_str(), 0666), 0);
    KVWritePrivateProfileString("Multiplayer", "Lobby Relay Password", "relay-secret");
    quWriteInifile();
    struct stat info {};
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    // The mask drops the file type bits of st_mode, leaving 0600, which is read and write for the
    // owner.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_NE(m_tree.ReadFile(OptionsFile()).find("relay-secret"), std::string::npos);
}
