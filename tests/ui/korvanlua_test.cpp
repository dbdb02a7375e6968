// The binding package on the real Lua state: the globals its chunk sets, the argument checks and
// conversions of its wrappers, and the guarded root variable.
#include "ui/korvanlua.h"

#include <gtest/gtest.h>

#include <SDL.h>
#include <lua.hpp>
#include <tolua.h>

#include <algorithm>
#include <string>
#include <vector>

#include "WorldTest.h"
#include "app/QuorinLua.h"
#include "screens/vanscreenchapter.h"
#include "screens/vanscreenstore.h"
#include "screens/vanscreenworld.h"
#include "screens/vanscreenworldmap.h"
#include "ui/BindProbe.h"
#include "ui/cluaconsole.h"
#include "ui/vanbuttonarray.h"
#include "ui/vancursor.h"
#include "video/QuVideo.h"

namespace {

// Every global the package's chunk sets, in the order it sets them.
const std::vector<std::string> CHUNK_GLOBALS = {"e",
                                                "startEngine",
                                                "createCharScreen",
                                                "characterScreen",
                                                "connectionScreen",
                                                "mageScreen",
                                                "priestScreen",
                                                "worldScreen",
                                                "mapScreen",
                                                "worldMapScreen",
                                                "journalScreen",
                                                "inventoryScreen",
                                                "optionsScreen",
                                                "multiplayerScreen",
                                                "chapterScreen",
                                                "loadScreen",
                                                "saveScreen",
                                                "storeScreen",
                                                "moviesScreen",
                                                "createPartyScreen",
                                                "projector",
                                                "mixer",
                                                "game",
                                                "buttonArray",
                                                "timer",
                                                "gameOptions"};

// Gives each test the world fixture's application and a Lua state without the package's globals.
// LuaInit is left to the tests, because the chunk reads the application while it runs: a test that
// needs more screens, or no session, must arrange that first.
class BindingPackage : public CWorldTest {
  protected:
    void SetUp() override {
        CWorldTest::SetUp();
        if (g_lua == nullptr) {
            // The Lua state is made once and then shared by all tests of the program, whichever
            // fixture comes first.
            ASSERT_EQ(bootstrapLua(), LUA_OK);
        }
        // The tests ask e:GetActiveEngine() for the world screen, so it has to be the active one
        // before they start.
        m_app->m_pActiveEngine = m_app->m_pEngineWorld;
        // Clearing at the start as well covers globals that another fixture left in the shared
        // state.
        ClearChunkGlobals();
        m_top = lua_gettop(g_lua);
    }
    void TearDown() override {
        EXPECT_EQ(lua_gettop(g_lua), m_top) << "the Lua stack is left as it was";
        // Restores the level after a failed check too, so one leaking test does not make the
        // following ones fail.
        lua_settop(g_lua, m_top);
        // Must come before the base's TearDown: the globals refer to objects that end there.
        ClearChunkGlobals();
        CWorldTest::TearDown();
    }
    // Drops the package's globals and the userdata behind them. A userdata that stayed filed under
    // its address would be handed out again for a new object at that address, with the class of
    // the old one.
    static void ClearChunkGlobals() {
        // The names go to nil first, since the collector frees only what nothing refers to any
        // more.
        for (const std::string& name : CHUNK_GLOBALS) {
            lua_pushnil(g_lua);
            lua_setglobal(g_lua, name.c_str());
        }
        // The run time keeps one userdata per address while it lives: let the last test's go,
        // their objects are gone.
        lua_gc(g_lua, LUA_GCCOLLECT, 0);
    }
    // Runs a chunk that must succeed. The assertion ends only this function, not the calling test,
    // and a failed chunk's message stays on the stack, where TearDown's level check finds it as
    // well.
    static void Run(const std::string& chunk) {
        ASSERT_EQ(luaL_dostring(g_lua, chunk.c_str()), LUA_OK) << lua_tostring(g_lua, -1);
    }
    // The value of a Lua expression as text ("nil" for nil, "true"/"false" for booleans).
    static std::string Value(const std::string& expression) {
        // The result travels through the global "value", so the chunk leaves nothing on the stack.
        // tostring needs at least one value: an expression that returns nothing at all raises an
        // error here, which is why calls without results go through kindOf in a later test.
        Run("value = tostring(" + expression + ")");
        lua_getglobal(g_lua, "value");
        // tostring has already made a string of it, so nil and booleans arrive as text and the
        // pointer is not null.
        std::string text = lua_tostring(g_lua, -1);
        lua_pop(g_lua, 1);
        return text;
    }
    // The error message of a statement that must fail ("" when it ran).
    static std::string Error(const std::string& statement) {
        const int status = luaL_dostring(g_lua, statement.c_str());
        // The statement must not return values, because this path leaves the stack as
        // luaL_dostring left it.
        if (status == LUA_OK) return "";
        // Copied before the pop, since Lua may free the message once nothing refers to it.
        std::string text = lua_isstring(g_lua, -1) ? lua_tostring(g_lua, -1) : "(no message)";
        lua_pop(g_lua, 1);
        return text;
    }
    // The class a bound object has in Lua: the run time files each class's metatable under its name.
    static std::string ClassOf(const std::string& expression) {
        // The wrapping function evaluates the expression once and looks its metatable up in the
        // registry. A value with no metatable, such as nil or a number, answers 'none', as does
        // one whose metatable is not filed under a name.
        return Value("(function(v) local m = getmetatable(v) return m and debug.getregistry()[m] or 'none' end)(" +
                     expression + ")");
    }

    int m_top = 0;
};

} // namespace

TEST_F(BindingPackage, TheChunkStoresTheApplicationItsScreensAndTheSessionsPartsInGlobals) {
    CLUAConsole::LuaInit();
    // rawequal compares the two userdata themselves, without any metamethod, so "true" means one
    // and the same Lua object.
    EXPECT_EQ(Value("rawequal(e, g_pKorvanQuorin)"), "true");
    EXPECT_EQ(ClassOf("e"), "CKorvanQuorin");
    EXPECT_EQ(ClassOf("worldScreen"), "CScreenWorld");
    EXPECT_EQ(Value("rawequal(e:GetActiveEngine(), worldScreen)"), "true")
        << "one userdata per address, keeping the type it has";
    EXPECT_EQ(ClassOf("e:GetActiveEngine()"), "CScreenWorld");
    // The fixture makes no start screen, so the pointer that the chunk reads is null.
    EXPECT_EQ(Value("startEngine"), "nil") << "a screen the application has not made is nil";
    // The session's parts are members of the one session object: none may take its type.
    EXPECT_EQ(ClassOf("game"), "CVanGame");
    EXPECT_EQ(ClassOf("timer"), "CTimerWorld");
    EXPECT_EQ(ClassOf("gameOptions"), "CGameOptions");
    EXPECT_EQ(ClassOf("game:GetButtonArray()"), "CVanButtonArray");
    EXPECT_EQ(Value("rawequal(buttonArray, game:GetButtonArray())"), "true") << "the action bar is the session's";
    EXPECT_EQ(Value("rawequal(timer, game:GetWorldTimer())"), "true");
    EXPECT_EQ(ClassOf("game"), "CVanGame");

    // Written on the C++ side after the package was loaded; reading it through Lua shows that
    // timer refers to the session's live timer and not to a copy.
    m_game->m_worldTimer.m_gameTime = 4321;
    EXPECT_EQ(Value("timer:GetCurrentTime()"), "4321");
    // The same constants answer through the object and through the class table, so both spellings
    // are read here.
    EXPECT_EQ(Value("timer.TIME_DAWN .. ' ' .. CTimerWorld.TIME_NIGHT .. ' ' .. timer.TIMESCALE_HOUR_PER_DAY"),
              "27000 99000 24");
    EXPECT_EQ(Value("CVANTORIX_WEATHER_TYPE_SNOW .. ' ' .. CGAMEOPTIONS_GUIFEEDBACK_HIGHEST"), "2 6");

    // Both states are tried, because a getter with a fixed answer would pass one of them.
    m_app->m_pEngineWorld->m_bPaused = 1;
    EXPECT_EQ(Value("worldScreen:CheckIfPaused()"), "true");
    m_app->m_pEngineWorld->m_bPaused = 0;
    EXPECT_EQ(Value("worldScreen:CheckIfPaused()"), "false");

    // C is the console object that LuaInit leaves in the globals. Here the plain ~= is used:
    // distinct objects have to compare as different too.
    EXPECT_EQ(Value("C ~= nil and C ~= CLUAConsole:new() and CLUAConsole:new() ~= CLUAConsole:new()"), "true")
        << "each new is a fresh console object";
    EXPECT_EQ(ClassOf("CLUACheats:new()"), "CLUACheats");
    EXPECT_EQ(Value("CLUACheats:new() ~= CLUACheats:new() and CLUACheats:new() ~= C"), "true")
        << "each new is a fresh cheat object";
}

// The automation hook answers an expression's value as text, on the globals the package set.
TEST_F(BindingPackage, TheLuaValueHookAnswersAnExpressionAsText) {
    CLUAConsole::LuaInit();
    // The hook is a plain C function for Lua and is not set by LuaInit in this test, so it is
    // registered by hand under the name the cases call.
    lua_register(g_lua, "Vantorix_LuaValue", Vantorix_LuaValue);
    m_game->m_worldTimer.m_gameTime = 777;
    struct Case {
        const char* expression;
        const char* answer; // the text, or for a failure a substring of the message
        bool fails;
    };
    // Of several values the first is answered. An empty expression succeeds with the text "nil",
    // which differs from the real nil that marks a failure. "1 +" does not compile, and its
    // message carries the LuaValue name; the other failures happen while the expression runs.
    for (const Case& c :
         std::vector<Case>{{"timer:GetCurrentTime()", "777", false},
                           {"worldScreen:CheckIfPaused()", "false", false},
                           {"1, 2", "1", false},
                           {"", "nil", false},
                           {"'a' .. 'b'", "ab", false},
                           {"nosuch()", "attempt to call global 'nosuch'", true},
                           {"1 +", "LuaValue:", true},
                           {"worldScreen.CheckIfPaused()", "error in function 'CheckIfPaused'.", true}}) {
        lua_getglobal(g_lua, "Vantorix_LuaValue");
        lua_pushstring(g_lua, c.expression);
        // Two results are requested, so Lua fills a missing second one with nil and the positions
        // -2 and -1 hold for both outcomes. The call itself succeeds even when the expression
        // fails: the hook catches the error and returns nil and the message.
        ASSERT_EQ(lua_pcall(g_lua, 1, 2, 0), LUA_OK) << c.expression;
        if (c.fails) {
            EXPECT_TRUE(lua_isnil(g_lua, -2)) << c.expression;
            const char* message = lua_tostring(g_lua, -1);
            // Checked before the message becomes a std::string, which must not be built from a
            // null pointer.
            ASSERT_NE(message, nullptr) << c.expression;
            EXPECT_NE(std::string(message).find(c.answer), std::string::npos) << c.expression << ": " << message;
        } else {
            // lua_type is strict here: a number would pass lua_isstring and be converted by
            // lua_tostring, and the 777 must really arrive as text.
            ASSERT_EQ(lua_type(g_lua, -2), LUA_TSTRING) << c.expression;
            EXPECT_EQ(std::string(lua_tostring(g_lua, -2)), c.answer) << c.expression;
        }
        // Removes both results, so that each row starts at the same level.
        lua_pop(g_lua, 2);
    }
    // A wrong argument type is an error of the call itself and is raised, not returned as nil and
    // a message.
    EXPECT_NE(Error("Vantorix_LuaValue({})"), "") << "an expression that is no string";
}

// The path hook reads a value the menus draw without running anything: fields, array indexes, a missing part.
TEST_F(BindingPackage, TheLuaGlobalHookAnswersTheValueAPathNames) {
    CLUAConsole::LuaInit();
    lua_register(g_lua, "Vantorix_LuaGlobal", Vantorix_LuaGlobal);
    // pathTrap raises an error on any lookup that goes through its metatable, so the nil expected
    // for it shows that the path is followed with raw reads. The doubled backslash reaches Lua as
    // \n, which Lua turns into the line break that the answer contains.
    ASSERT_EQ(luaL_dostring(g_lua, "pathCase = {information = 'Wren\\nHuman', ability = {{roll = '17'}}, n = 3} "
                                   "pathTrap = setmetatable({}, {__index = function() error('ran') end})"),
              LUA_OK);
    struct Case {
        const char* path;
        const char* answer; // nullptr: nil
    };
    // In ability.1.roll the part "1" has to be used as the number 1, since Lua keeps the string
    // key "1" and the index 1 apart. Going on from a value that is no table, as in
    // pathCase.n.more, ends in nil without an error.
    for (const Case& c : std::vector<Case>{{"pathCase.information", "Wren\nHuman"},
                                           {"pathCase.ability.1.roll", "17"},
                                           {"pathCase.n", "3"},
                                           {"pathCase.ability.2.roll", nullptr},
                                           {"pathCase.n.more", nullptr},
                                           {"pathTrap.anything", nullptr},
                                           {"nosuchGlobal", nullptr},
                                           {"", nullptr}}) {
        lua_getglobal(g_lua, "Vantorix_LuaGlobal");
        lua_pushstring(g_lua, c.path);
        // Also for a path that leads nowhere the call must succeed: a missing part is an answer,
        // not a failure.
        ASSERT_EQ(lua_pcall(g_lua, 1, 1, 0), LUA_OK) << c.path << ": " << lua_tostring(g_lua, -1);
        if (c.answer == nullptr)
            EXPECT_TRUE(lua_isnil(g_lua, -1)) << c.path;
        else
            EXPECT_EQ(std::string(lua_tostring(g_lua, -1)), c.answer) << c.path;
        // Each row takes its single result off again, a nil included, because nil occupies a stack
        // slot as well.
        lua_pop(g_lua, 1);
    }
    EXPECT_NE(Error("Vantorix_LuaGlobal({})"), "") << "a path that is no string";
}

// Without a session the chunk stops at "timer = game:GetWorldTimer()": what it set before
// stays, what comes after is never set, and the package still works.
TEST_F(BindingPackage, AFailingChunkLineKeepsTheGlobalsSetBeforeIt) {
    // The pointer is kept so that the session can be put back; the test only hides it from the
    // application while the chunk runs.
    CVanGame* game = m_app->m_pObjectGame;
    m_app->m_pObjectGame = nullptr;
    CLUAConsole::LuaInit();
    // Put back before the checks: e:GetObjectGame() below reads the application's pointer at the
    // time of the call and must find the session, even though the global game stayed nil.
    m_app->m_pObjectGame = game;
    for (const char* set : {"e", "worldScreen"})
        EXPECT_NE(Value(set), "nil") << set;
    // These names were cleared by SetUp, so nil here means that this run of the chunk gave them no
    // value.
    for (const char* unset : {"game", "buttonArray", "timer", "gameOptions"})
        EXPECT_EQ(Value(unset), "nil") << unset;
    EXPECT_EQ(Value("rawequal(e:GetObjectGame(), nil)"), "false") << "the package still answers";
    EXPECT_EQ(ClassOf("CLUAConsole:new()"), "CLUAConsole");
}

TEST_F(BindingPackage, AWrongArgumentFailsWithTheFunctionsMessageAndTheMethodIsNotCalled) {
    CLUAConsole::LuaInit();
    // One statement with several parts to look for, so that a row can ask for the function's name
    // and the position without fixing the whole text of the message.
    struct Case {
        const char* statement;
        std::vector<const char*> message; // substrings: the run time prefixes "chunk:line:"
    };
    // The dot form passes no object, so the first argument is missing or is whatever comes next:
    // in buttonArray.GetButtonType(8) the 8 stands in the object's place. A nil object passes the
    // type check and is stopped by the separate 'self' check. A surplus argument is refused even
    // when it is nil. game:CheckIfPaused() gets Lua's own message, as that class has no such
    // method.
    const std::vector<Case> cases = {
        {"worldScreen.CheckIfPaused()", {"error in function 'CheckIfPaused'.", "argument #1"}},
        {"CScreenWorld.CheckIfPaused(nil)", {"invalid 'self' in function 'CheckIfPaused'"}},
        {"worldScreen:CheckIfPaused(nil)", {"error in function 'CheckIfPaused'.", "argument #2"}},
        {"worldScreen:OnDialogReplyClick()", {"error in function 'OnDialogReplyClick'.", "argument #2"}},
        {"worldScreen:OnDialogReplyClick(1, 2)", {"error in function 'OnDialogReplyClick'.", "argument #3"}},
        {"worldScreen:OnDialogReplyClick('x')", {"error in function 'OnDialogReplyClick'.", "'number' expected"}},
        {"game:CheckIfPaused()", {"attempt to call method 'CheckIfPaused'"}},
        {"e:GetEngineWorld(1)", {"error in function 'GetEngineWorld'.", "argument #2"}},
        {"game.GetWorldTimer()", {"error in function 'GetWorldTimer'.", "argument #1"}},
        {"timer.GetCurrentTime(game)", {"error in function 'GetCurrentTime'.", "'CTimerWorld' expected"}},
        {"CLUAConsole.new(CScreenWorld)", {"error in function 'new'.", "argument #1"}},
        {"CLUACheats:new(1)", {"error in function 'new'.", "argument #2"}},
        {"CLUACheats.new(CLUAConsole)", {"error in function 'new'.", "argument #1"}},
        {"buttonArray.GetButtonType(8)", {"error in function 'GetButtonType'.", "argument #1"}},
        {"buttonArray:GetButtonBam('x')", {"error in function 'GetButtonBam'.", "'number' expected"}},
        {"gameOptions.m_bConfirmDialog = 1", {"invalid type in variable assignment."}},
        {"gameOptions.m_gore = true", {"invalid type in variable assignment."}},
    };
    for (const Case& c : cases) {
        const std::string message = Error(c.statement);
        // An empty message means the statement ran, and the searches below would then say nothing
        // useful, so the test ends here with the statement's text.
        ASSERT_FALSE(message.empty()) << c.statement << " ran";
        for (const char* part : c.message)
            EXPECT_NE(message.find(part), std::string::npos) << c.statement << ": " << message;
        EXPECT_EQ(message.find("#f"), std::string::npos) << "the marker is the run time's: " << message;
    }
    // The object is still usable after the refused calls above.
    EXPECT_EQ(Error("worldScreen:CheckIfPaused()"), "") << "the call in its right form runs";
}

// The static functions work on their own class table only; their arguments are converted like
// any method's.
TEST_F(BindingPackage, StaticFunctionsAreCalledOnTheirClassTable) {
    CLUAConsole::LuaInit();
    // With the colon the class table itself is passed as argument #1, and that is what the wrapper
    // asks for in place of an object.
    EXPECT_EQ(Value("CKorvanQuorin:GetVersionString()"), std::string(CQuorin::GetVersionString()));
    // The option and the key slots are set by hand, so that the expected prefixes do not depend on
    // any key settings.
    m_game->m_options.m_bHotkeysOnToolTips = 1;
    m_game->m_keymap.keys[5] = SDLK_a;
    m_game->m_keymap.keys[6] = SDLK_b;
    // Slot 599 gets no key, for the case below in which the first slot has nothing to show.
    m_game->m_keymap.keys[599] = 0;
    // Cleared so that only the key itself can appear in the prefix.
    m_game->m_keymap.modifiers[5] = m_game->m_keymap.modifiers[6] = 0;
    // 65536 + 5 is 65541; its low 16 bits are 5, and slot 5 holds the key a.
    EXPECT_EQ(Value("CVanToolTip:FormatTooltipPrefix('Open', 65536 + 5, 6)"), "A : ")
        << "the first key, cut to 16 bits, names slot 5";
    // Slot 599 is empty, so the second slot given, 6 with the key b, supplies the prefix.
    EXPECT_EQ(Value("CVanToolTip:FormatTooltipPrefix('Open', 599, 6)"), "B : ");
    // Three ways to miss the form: an object in place of the class table, the dot, which puts
    // 'Open' in the place of argument #1, and a last argument left out.
    for (const char* wrong : {"e:GetVersionString()", "CVanToolTip.FormatTooltipPrefix('Open', 1, 2)",
                              "CVanToolTip:FormatTooltipPrefix('Open', 1)"}) {
        const std::string message = Error(wrong);
        EXPECT_NE(message.find("error in function '"), std::string::npos) << wrong << ": " << message;
    }
}

// Numbers reach an integer truncated toward zero through 64 bits and then cut to the field's
// width; an integer field is read back with its own sign.
TEST_F(BindingPackage, NumbersAreNarrowedThroughSixtyFourBits) {
    CLUAConsole::LuaInit();
    struct Case {
        const char* field;
        const char* written;
        const char* read;
    };
    // Worked through: 4294967298.9 becomes 4294967298, which is 2^32 + 2, and its low 32 bits are
    // 2. -2.7 becomes -2, read unsigned as 4294967294. 1e300 stops at the largest 64-bit value,
    // whose low 32 bits are all ones. 0/0 is no number and gives 0. In 16 bits 70000 leaves 70000
    // - 65536 = 4464, and the string '65537' is converted first and leaves 1.
    for (const Case& c : std::vector<Case>{{"m_gore", "-1", "4294967295"},
                                           {"m_gore", "4294967298.9", "2"},
                                           {"m_gore", "-2.7", "4294967294"},
                                           {"m_gore", "1e300", "4294967295"},
                                           {"m_gore", "0/0", "0"},
                                           {"m_nAreaEffectsDensity", "70000", "4464"},
                                           {"m_nAreaEffectsDensity", "'65537'", "1"}}) {
        Run(std::string("gameOptions.") + c.field + " = " + c.written);
        EXPECT_EQ(Value(std::string("gameOptions.") + c.field), c.read) << c.field << " = " << c.written;
    }
    // The last row wrote '65537', so the C++ field itself must hold the 1 that Lua read back.
    EXPECT_EQ(m_game->m_options.m_nAreaEffectsDensity, 1u);
    Run("gameOptions.m_bConfirmDialog = true");
    EXPECT_EQ(m_game->m_options.m_bConfirmDialog, 1);
    // A boolean field takes nil as false; reading it back gives false and not nil.
    Run("gameOptions.m_bConfirmDialog = nil");
    EXPECT_EQ(m_game->m_options.m_bConfirmDialog, 0);
    EXPECT_EQ(Value("gameOptions.m_bConfirmDialog"), "false");
}

// The root variable names the application object Lua runs on; writing it back is harmless,
// every other value is refused and the program keeps its object.
TEST_F(BindingPackage, TheApplicationVariableTakesOnlyTheApplicationObject) {
    CLUAConsole::LuaInit();
    // An address that is not the application but is pushed under the application's class name. It
    // gets past a check of the type, so only a comparison of the object itself can refuse it. It
    // is static because the Lua object may live on after the test until it is collected.
    static char elsewhere[64];
    tolua_pushusertype(g_lua, elsewhere, "CKorvanQuorin");
    lua_setglobal(g_lua, "other");
    EXPECT_EQ(Error("g_pKorvanQuorin = e"), "");
    for (const char* value : {"nil", "worldScreen", "1", "'e'", "other"}) {
        EXPECT_NE(Error(std::string("g_pKorvanQuorin = ") + value), "") << value << " was taken";
        // Checked after each value and on both sides, in C++ and in Lua, so a value that was taken
        // is reported with its name and not only at the end.
        EXPECT_EQ(g_pKorvanQuorin, m_app.get()) << value;
        EXPECT_EQ(Value("rawequal(g_pKorvanQuorin, e)"), "true") << value;
    }
    // The clean-up of the fixture does not know this name, so the test drops its false application
    // object itself.
    lua_pushnil(g_lua);
    lua_setglobal(g_lua, "other");
}

// Declared outside the unnamed namespace, since inside it the declaration would name another
// function, local to this file. It opens a small package whose start-up chunk makes probe and then
// fails before it sets after.
int tolua_BindProbe_open(lua_State* L);

namespace {

// Tests the rules of the wrappers on a small probe class, without an application or a session.
// Each test opens the probe's package again and so starts with a new probe whose call count is 0.
class BindingRules : public ::testing::Test {
  protected:
    void SetUp() override {
        if (g_lua == nullptr) {
            ASSERT_EQ(bootstrapLua(), LUA_OK);
        }
        // Taken before the package is opened, so the check in TearDown also covers what opening it
        // leaves on the stack.
        m_top = lua_gettop(g_lua);
        // Without this, a probe left by the test before could pass for the one this opening should
        // make.
        luaL_dostring(g_lua, "probe = nil after = nil");
        tolua_BindProbe_open(g_lua);
        lua_getglobal(g_lua, "probe");
        // The C++ object behind the Lua value, for reading m_calls directly. If probe is nil the
        // result is null, which the assertion below turns into a failure.
        m_probe = static_cast<CBindProbe*>(tolua_tousertype(g_lua, -1, nullptr));
        // Takes away only the stack's reference; the global still holds the probe, so the pointer
        // stays good for the test.
        lua_pop(g_lua, 1);
        // A fatal failure in SetUp keeps the test body from running, so the tests may use m_probe
        // without checking it.
        ASSERT_NE(m_probe, nullptr) << "the chunk's first line made the probe";
    }
    void TearDown() override {
        EXPECT_EQ(lua_gettop(g_lua), m_top) << "the Lua stack is left as it was";
        lua_settop(g_lua, m_top);
    }
    // Gives a value and an error through one string: errors start with "error: ", which is how the
    // callers tell them apart. In both cases exactly one value lies on the stack and is popped.
    static std::string Result(const std::string& expression) {
        const std::string chunk = "return tostring(" + expression + ")";
        if (luaL_dostring(g_lua, chunk.c_str()) != LUA_OK) {
            std::string text = std::string("error: ") + lua_tostring(g_lua, -1);
            lua_pop(g_lua, 1);
            return text;
        }
        std::string text = lua_tostring(g_lua, -1);
        lua_pop(g_lua, 1);
        return text;
    }

    CBindProbe* m_probe = nullptr;
    int m_top = 0;
};

} // namespace

TEST_F(BindingRules, ALeftOutArgumentTakesItsDefaultAnExplicitNilIsRefused) {
    struct Case {
        const char* call;
        const char* result; // the value, or a substring of the error
        bool calls;         // the method ran
    };
    // The defaults follow from the first rows: Sum(1, 2) gives 12, so the third number defaults to
    // 9, and Sum(1) gives 17, so the second defaults to 7. Text is taken more loosely than the
    // other kinds, with nil as "" and 12 as "12", and ends at the first zero byte, so 'a\0b' comes
    // back with length 1. Flag takes nil as false but refuses 1.
    for (const Case& c : std::vector<Case>{
             {"probe:Sum(1)", "17", true},
             {"probe:Sum(1, 2)", "12", true},
             {"probe:Sum(1, 2, 3)", "6", true},
             {"probe:Sum('4', '5', '6')", "15", true},
             {"probe:Sum(1, nil)", "argument #3", false},
             {"probe:Sum(1, 2, nil)", "argument #4", false},
             {"probe:Sum(1, 2, 3, nil)", "argument #5", false},
             {"probe:Sum()", "argument #2", false},
             {"probe:Sum({})", "'number' expected", false},
             {"CBindProbe.Sum(nil, 1)", "invalid 'self' in function 'Sum'", false},
             {"probe:Echo(nil)", "", true},
             {"probe:Echo(12)", "12", true},
             {"probe:Echo('a\\0b'):len()", "1", true},
             {"probe:Echo(true)", "'string' expected", false},
             {"probe:Flag(nil)", "false", true},
             {"probe:Flag(true)", "true", true},
             {"probe:Flag(1)", "'boolean' expected", false},
         }) {
        // The counter runs on through all rows, so each row looks at the difference it makes.
        const int before = m_probe->m_calls;
        const std::string got = Result(c.call);
        if (c.calls) {
            EXPECT_EQ(got, c.result) << c.call;
        } else {
            // rfind with position 0 can match only at the start, so this asks whether the text
            // begins with the error mark.
            EXPECT_EQ(got.rfind("error: ", 0), 0u) << c.call << " gave " << got;
            EXPECT_NE(got.find(c.result), std::string::npos) << c.call << ": " << got;
        }
        // A refused call must not have reached the method at all, not merely have failed later; a
        // good one reaches it exactly once.
        EXPECT_EQ(m_probe->m_calls - before, c.calls ? 1 : 0) << c.call;
    }
}

TEST_F(BindingRules, NumbersAreTruncatedThroughSixtyFourBitsThenCutToTheParametersWidth) {
    struct Case {
        const char* call;
        const char* result;
    };
    // 40000 does not fit a signed 16-bit number: 40000 - 65536 is -25536. -32768.7 loses its
    // fraction first and then just fits. -0.9 becomes 0 before the sign could matter. -1e300 stops
    // at the smallest 64-bit value, whose low 32 bits are all 0, while 1e300 ends in all ones.
    for (const Case& c : std::vector<Case>{{"probe:Unsigned(-1)", "4294967295"},
                                           {"probe:Unsigned(4294967296 + 5)", "5"},
                                           {"probe:Unsigned(-0.9)", "0"},
                                           {"probe:Unsigned(1e300)", "4294967295"},
                                           {"probe:Unsigned(-1e300)", "0"},
                                           {"probe:Unsigned(0/0)", "0"},
                                           {"probe:UnsignedShort(70000)", "4464"},
                                           {"probe:Short(70000)", "4464"},
                                           {"probe:Short(40000)", "-25536"},
                                           {"probe:Short(-32768.7)", "-32768"}})
        EXPECT_EQ(Result(c.call), c.result) << c.call;
}

TEST_F(BindingRules, AFailingChunkLineKeepsThePackageAndTheLinesBeforeIt) {
    // SetUp set this global to nil before the package was opened, so a value from an earlier
    // opening cannot be seen here.
    EXPECT_EQ(Result("after"), "nil") << "the line after the failing one never ran";
    EXPECT_EQ(Result("probe:Calls()"), "0");
    // Making new objects still works, so the class was registered before the chunk ran and is not
    // undone by its failure.
    EXPECT_EQ(Result("rawequal(CBindProbe:new(), CBindProbe:new())"), "false");
}

// Members the binding computes itself: the hour of the day from the world time, the action bar's
// button types and enabled flags (an index outside the bar answers 0 and a disabled button, never
// reading past its tables), the overflow count, the session's campaign flags and the application's.
TEST_F(BindingPackage, ComputedMembersReadTheirFieldsAndStayInsideTheActionBar) {
    CLUAConsole::LuaInit();
    struct Hour {
        uint32_t time;
        const char* hour;
    } const hours[] = {{27000, "6"}, {94500, "21"}, {107999, "23"}, {108000, "0"}, {108000 * 3 + 13500, "3"}};
    // An hour is 4500 units and a day 24 of them, 108000. So 27000 / 4500 is 6, 107999 still
    // belongs to hour 23, 108000 starts the next day at 0, and three days plus 13500 give 3.
    for (const Hour& h : hours) {
        m_game->m_worldTimer.m_gameTime = h.time;
        EXPECT_EQ(Value("timer:GetCurrentHour()"), h.hour) << h.time;
    }
    CVanButtonArray& bar = m_game->m_buttonArray;
    // 11 is the last button of the bar and 12 the first index beyond it, so the two rows test both
    // sides of the limit.
    bar.m_buttonTypes[11] = 27;
    bar.m_buttons[11].m_bEnabled = 1;
    // Button 0 is turned off by hand, so the false expected for it comes from its field and not
    // from the rule for indexes outside the bar.
    bar.m_buttons[0].m_bEnabled = 0;
    struct Button {
        const char* index;
        std::string type, enabled;
    } const buttons[] = {
        {"11", "27", "true"},    {"0", std::to_string(bar.m_buttonTypes[0]), "false"},
        {"12", "0", "false"},    {"-1", "0", "false"},
        {"1e300", "0", "false"}, {"0/0", std::to_string(bar.m_buttonTypes[0]), "false"},
    };
    // The index is converted like any number before its range is checked: 0/0 becomes 0 and so
    // answers for button 0, while 1e300 ends up outside the bar.
    for (const Button& b : buttons) {
        EXPECT_EQ(Value(std::string("game:GetButtonArray():GetButtonType(") + b.index + ")"), b.type) << b.index;
        EXPECT_EQ(Value(std::string("game:GetButtonArray():GetButtonEnabled(") + b.index + ")"), b.enabled) << b.index;
    }
    EXPECT_EQ(Value("game:GetCharacterOverflowCount()"), "0");
    // The character is added through the session's own method, so the list and the counter grow
    // together.
    m_game->AddCharacterToOverflow(77);
    EXPECT_EQ(Value("game:GetCharacterOverflowCount()"), "1");
    // Empties only the list and leaves the counter alone; the getter must then answer 0 by looking
    // at what is really waiting.
    m_game->m_lCharacterOverflow.RemoveAll();
    EXPECT_EQ(Value("game:GetCharacterOverflowCount()"), "0") << "never more than wait";
    // The list was emptied without the counter, so the counter is brought into line by hand.
    m_game->m_nCharacterOverflowCount = 0;
    // Each campaign flag answers through its own getter only.
    int32_t* const flags[] = {&m_game->m_bMissionPack, &m_game->m_bExpansionCampaign, &m_game->m_bArenaCampaign};
    const char* const answers[] = {"true false false", "false true false", "false false true"};
    // One flag at a time is set and then cleared again, so a getter that reads a neighbour's flag
    // shows a true in the wrong place.
    for (int flag = 0; flag < 3; ++flag) {
        *flags[flag] = 1;
        // tostring is needed around each call, because Lua does not join booleans with the ..
        // operator.
        EXPECT_EQ(Value("tostring(game:GetMissionPackInfo()) .. ' ' .. tostring(game:GetMissionPackInfo25()) .. ' ' .. "
                        "tostring(game:GetMissionPackInfoZKR())"),
                  answers[flag])
            << flag;
        *flags[flag] = 0;
    }
    EXPECT_EQ(
        Value("tostring(game:IsClient()) .. ' ' .. tostring(e:IsMultiplayer()) .. ' ' .. tostring(e:HasDirectX())"),
        "false false false");
    // Compared with the field as the fixture left it, so the check holds whether or not a game
    // counts as loaded.
    EXPECT_EQ(Value("game:GetJournalOpenable()"), m_game->m_bGameLoaded != 0 ? "true" : "false");
}

namespace {

// A class's members in registration order, as the class rows files list them.
struct ClassRow {
    // The class name, or the name with a "+" behind it for a second row that lists extra members
    // of the same class.
    std::string cls;
    std::vector<std::string> names;
};
// The engine rows must be there. The screen rows are included when their file exists, and
// QU_ALL_CLASS_ROWS records that, so that a class without a row and the overall totals are judged
// only with both lists.
const std::vector<ClassRow> CLASS_ROWS = {
#include "ui/korvanlua_engine_rows.inc"
#if __has_include("ui/korvanlua_screen_rows.inc")
#include "ui/korvanlua_screen_rows.inc"
#define QU_ALL_CLASS_ROWS 1
#endif
};
#ifndef QU_ALL_CLASS_ROWS
// Defined as 0 and not left out, so that the test can use it in ordinary expressions.
#define QU_ALL_CLASS_ROWS 0
#endif

// What the root registers, in order: constants with their values, classes with their bases, and
// the application variable between the ninth and the tenth class.
const std::vector<std::string> ROOT_ROWS = {"constant CVANTORIX_WEATHER_TYPE_NOWEATHER 0",
                                            "constant CVANTORIX_WEATHER_TYPE_RAIN 1",
                                            "constant CVANTORIX_WEATHER_TYPE_SNOW 2",
                                            "class CLUAConsole",
                                            "class CLUACheats",
                                            "class CTimerWorld",
                                            "class CVanButtonArray",
                                            "class CVanGame",
                                            "class CQuorin",
                                            "class CKorvanQuorin : CQuorin",
                                            "class CWarp",
                                            "class CKorvanEngine : CWarp",
                                            "variable g_pKorvanQuorin",
                                            "constant CGAMEOPTIONS_GUIFEEDBACK_LOWEST 1",
                                            "constant CGAMEOPTIONS_GUIFEEDBACK_LOW 2",
                                            "constant CGAMEOPTIONS_GUIFEEDBACK_MEDIUM 3",
                                            "constant CGAMEOPTIONS_GUIFEEDBACK_HIGH 4",
                                            "constant CGAMEOPTIONS_GUIFEEDBACK_HIGHEST 6",
                                            "class CGameOptions",
                                            "class CSoundMixer",
                                            "class CKorvanProjector : CKorvanEngine",
                                            "class CScreenStart : CKorvanEngine",
                                            "class CScreenCharacter : CKorvanEngine",
                                            "class CScreenStore : CKorvanEngine",
                                            "class CScreenConnection : CKorvanEngine",
                                            "class CScreenWizSpell : CKorvanEngine",
                                            "class CScreenPriestSpell : CKorvanEngine",
                                            "class CScreenWorld : CKorvanEngine",
                                            "class CScreenMap : CKorvanEngine",
                                            "class CScreenWorldMap : CKorvanEngine",
                                            "class CScreenJournal : CKorvanEngine",
                                            "class CScreenInventory : CKorvanEngine",
                                            "class CScreenOptions : CKorvanEngine",
                                            "class CScreenMultiPlayer : CKorvanEngine",
                                            "class CScreenChapter : CKorvanEngine",
                                            "class CScreenLoad : CKorvanEngine",
                                            "class CScreenSave : CKorvanEngine",
                                            "class CScreenCreateChar : CKorvanEngine",
                                            "class CScreenCreateParty : CKorvanEngine",
                                            "class CVanToolTip",
                                            "class CScreenMovies : CKorvanEngine"};

// A member as the rows name it.
std::string RowName(const BoundRegistration& r) {
    // A variable with no writer is listed as "readonly", so the comparison with the rows also
    // notices when a writer is added or lost. The counting in the test below relies on these two
    // prefixes; a function is listed by its bare name.
    if (r.kind == BoundRegistration::VARIABLE)
        return std::string(r.writer != nullptr ? "variable " : "readonly ") + r.name;
    if (r.kind == BoundRegistration::CONSTANT) return std::string("constant ") + r.name;
    return r.name;
}

} // namespace

// The package registers the classes in their order with their bases, each with its members in the
// rows' order (the end-to-end drivers' members after them), and the Lua class tables hold what was
// registered: each name's function is the last wrapper registered under it, each variable has its
// reader (and its writer, when it has one).
TEST_F(BindingPackage, EveryClassIsRegisteredInOrderWithItsBaseAndItsMembers) {
    CLUAConsole::LuaInit();
    std::vector<std::string> root;
    std::vector<ClassRow> registered;
    // The registrations are one flat list: a class record opens a class, its members follow and
    // name it as their owner, and an empty owner marks an entry of the root. This loop sorts them
    // into the root's order and each class's member list.
    for (const BoundRegistration& r : tolua_KorvanLUA_registrations()) {
        if (r.kind == BoundRegistration::END) continue;
        if (r.kind == BoundRegistration::CLASS) {
            // An empty base means a class without one, written without the " : " part, as in
            // ROOT_ROWS.
            root.push_back(std::string("class ") + r.name + (*r.base != '\0' ? std::string(" : ") + r.base : ""));
            registered.push_back({r.name, {}});
        } else if (*r.owner == '\0') {
            // Only constants carry their value into the row; the cast to int writes it as
            // ROOT_ROWS does, as in "CGAMEOPTIONS_GUIFEEDBACK_HIGHEST 6".
            root.push_back(RowName(r) + (r.kind == BoundRegistration::CONSTANT
                                             ? " " + std::to_string(static_cast<int>(r.value))
                                             : ""));
        } else {
            // back() must not be called on an empty list, so a member that comes before any class
            // ends the test here.
            ASSERT_FALSE(registered.empty());
            EXPECT_EQ(registered.back().cls, r.owner) << r.name << " registered outside its class";
            registered.back().names.push_back(RowName(r));
        }
    }
    // Compares the whole sequence, so a changed order fails just as a missing entry does.
    EXPECT_EQ(root, ROOT_ROWS);

    // The variables start at 1 because the application variable stands in the root and in no class
    // row, while the total below includes it.
    int functions = 0, variables = 1; // the root's variable, compared above
    int classesWithRows = 0;
    for (const ClassRow& got : registered) {
        // Finds a class's row by name and gives the end of the list when there is none, so each
        // use has to compare with the end first.
        const auto row = [&](const std::string& name) {
            return std::find_if(CLASS_ROWS.begin(), CLASS_ROWS.end(), [&](const ClassRow& r) { return r.cls == name; });
        };
        const auto own = row(got.cls);
        if (own == CLASS_ROWS.end()) {
            // While the screen rows are absent a class without a row is simply passed over;
            // otherwise it is a failure. The continue is needed in both cases, as there is no row
            // to read.
            EXPECT_FALSE(QU_ALL_CLASS_ROWS) << got.cls << " has no row";
            continue;
        }
        ++classesWithRows;
        std::vector<std::string> expected = own->names;
        // Counts only the class's own row: the extra members added below are compared but do not
        // enter the totals.
        for (const std::string& name : own->names)
            (name.rfind("variable ", 0) == 0 || name.rfind("readonly ", 0) == 0 ? variables : functions) += 1;
        // The extra members must stand after the class's own ones, so their names are appended to
        // the expected list.
        const auto extras = row(got.cls + "+");
        if (extras != CLASS_ROWS.end()) expected.insert(expected.end(), extras->names.begin(), extras->names.end());
        EXPECT_EQ(got.names, expected) << got.cls;
    }
    if (QU_ALL_CLASS_ROWS) {
        // Matches the number of "class" lines in ROOT_ROWS, so a class added there needs a row and
        // a new total here.
        EXPECT_EQ(classesWithRows, 32);
        EXPECT_EQ(functions, 392) << "the rows' function registrations";
        EXPECT_EQ(variables, 56) << "the rows' variables";
    }

    // The Lua side: every registered name is in its class table (or the globals), as registered.
    std::string cls;
    // Goes through the list a second time, now to compare it with what Lua really holds in its
    // tables.
    for (const BoundRegistration& r : tolua_KorvanLUA_registrations()) {
        if (r.kind == BoundRegistration::CLASS) {
            cls = r.name;
            lua_getglobal(g_lua, r.name);
            EXPECT_TRUE(lua_istable(g_lua, -1)) << r.name << " has no class table";
            lua_pop(g_lua, 1);
            continue;
        }
        // Root entries have no class table and were compared above, so only members go on from
        // here.
        if (r.kind == BoundRegistration::END || *r.owner == '\0') continue;
        // The class table stays on the stack while its member is examined and is popped at the end
        // of the loop, so each branch has to remove exactly what it pushes.
        lua_getglobal(g_lua, r.owner);
        if (r.kind == BoundRegistration::FUNCTION) {
            lua_getfield(g_lua, -1, r.name);
            // A name registered twice holds the second wrapper.
            const BoundRegistration* last = &r;
            // Searches the whole list without stopping at the first match, so the pointer ends on
            // the last registration of that owner and name.
            for (const BoundRegistration& other : tolua_KorvanLUA_registrations())
                if (other.kind == BoundRegistration::FUNCTION && std::string(other.owner) == r.owner &&
                    std::string(other.name) == r.name)
                    last = &other;
            // lua_tocfunction gives null for anything that is not a C function, so a missing name
            // fails here too.
            EXPECT_EQ(lua_tocfunction(g_lua, -1), last->function) << r.owner << ":" << r.name;
            lua_pop(g_lua, 1);
        } else if (r.kind == BoundRegistration::VARIABLE) {
            // A class of read-only variables has no table of writers at all.
            for (const char* table : {".get", ".set"}) {
                // For ".get" the record's function is the reader; for ".set" it is the writer,
                // which is null for a read-only variable.
                int (*const expected)(lua_State*) = std::string(table) == ".get" ? r.function : r.writer;
                lua_getfield(g_lua, -1, table);
                if (lua_istable(g_lua, -1)) {
                    // In a class that mixes both kinds the ".set" table exists but lacks the
                    // read-only names; the lookup then gives nil, which becomes the null pointer
                    // expected for them.
                    lua_getfield(g_lua, -1, r.name);
                    EXPECT_EQ(lua_tocfunction(g_lua, -1), expected) << r.owner << "." << r.name << " " << table;
                    lua_pop(g_lua, 1);
                } else {
                    // With no table at all there must be nothing to expect. For ".get" this always
                    // fails if the variable has a reader.
                    EXPECT_EQ(expected, nullptr) << r.owner << " has no " << table;
                }
                lua_pop(g_lua, 1);
            }
        }
        lua_pop(g_lua, 1);
    }
}

// One good call and one refused call of every function of the application, session and console
// classes: the good one answers with its kind (a bound object with its class, "none" for nothing),
// the refused one with its function's message, the method not run.
TEST_F(BindingPackage, EachEngineClassFunctionAnswersItsKindAndRefusesABadCall) {
    CLUAConsole::LuaInit();
    // A mixer of the test's own, which the global refers to but does not own. The global has to be
    // set to nil before the function ends, because the object ends with it.
    CSoundMixer mixer;
    tolua_pushusertype(g_lua, &mixer, "CSoundMixer");
    lua_setglobal(g_lua, "mixer");
    // The variable argument list lets kindOf tell no result at all, 'none', from a single nil,
    // "nil"; e:GetEngineStart() gives the latter. For a bound object the registry turns its
    // metatable into the class name.
    Run("cheats = CLUACheats:new() "
        "function kindOf(...) "
        "  if select('#', ...) == 0 then return 'none' end "
        "  local v = ... "
        "  if type(v) == 'userdata' then return debug.getregistry()[getmetatable(v)] or 'userdata' end "
        "  return type(v) "
        "end");
    struct Case {
        const char* good; // answers kind
        const char* kind;
        const char* bad;      // fails with this function's message
        const char* argument; // the failing position's part of the message
    };
    // The good calls really run and share one session, so their order counts:
    // e:SelectEngine(worldScreen) comes before e:GetActiveEngine(), which must find the world
    // screen. Names like 'NOSUCH' and the button number 99 ask for things that are not there, and
    // the call still has to return its kind. In CQuorin.IsHosting(game) the message names the base
    // class, where the function is registered.
    const std::vector<Case> cases = {
        {"CLUAConsole:new()", "CLUAConsole", "C:new()", "argument #1"},
        {"C:DisplayText('words')", "none", "C:DisplayText()", "argument #2"},
        {"C:MoveToArea('AR0100')", "none", "C:MoveToArea({})", "'string' expected"},
        {"C:SetCurrentXP(10)", "none", "C:SetCurrentXP('ten')", "'number' expected"},
        {"C:CreateEngine(3)", "none", "C:CreateEngine()", "argument #2"},
        {"C:CreateCreature('NOSUCH')", "none", "C:CreateCreature(true)", "'string' expected"},
        {"C:CreateItem('NOSUCH')", "none", "C:CreateItem('NOSUCH', 1, 0, 0, -1, 0)", "argument #7"},
        {"C:ExploreArea()", "none", "C:ExploreArea(1)", "argument #2"},
        {"C:PlaySound('NOSUCH')", "none", "C:PlaySound('NOSUCH', nil)", "argument #3"},
        {"C:AddGold(5)", "none", "C:AddGold()", "argument #2"},
        {"C:SetGlobal('x', 'GLOBAL', 1)", "none", "C:SetGlobal('x', 'GLOBAL')", "argument #4"},
        {"C:GetGlobal('x', 'GLOBAL')", "none", "C:GetGlobal('x')", "argument #3"},
        {"C:StrrefOn()", "none", "C:StrrefOn(1)", "argument #2"},
        {"C:StrrefOff()", "none", "C:StrrefOff(false)", "argument #2"},
        {"C:EnableCheatKeys()", "none", "C:EnableCheatKeys('on')", "'number' expected"},
        {"C:AddSpell('NOSUCH')", "none", "C:AddSpell()", "argument #2"},
        {"C:SetWaterAlpha(40)", "none", "C:SetWaterAlpha()", "argument #2"},
        {"C:AdvanceRealTime(0)", "none", "C:AdvanceRealTime({})", "'number' expected"},
        {"C:DisplayAllBAMFiles()", "none", "C:DisplayAllBAMFiles(0)", "argument #2"},
        {"C:TestAllDialog()", "none", "C:TestAllDialog(0)", "argument #2"},
        {"C:PlayMovie('NOSUCH')", "none", "C:PlayMovie()", "argument #2"},
        {"C:LogSet('anything')", "none", "C:LogSet()", "argument #2"},
        {"C:Eval('NoAction()')", "none", "C:Eval()", "argument #2"},
        {"C:Exec('nosuch.lua')", "none", "C:Exec()", "argument #2"},
        {"CLUACheats:new()", "CLUACheats", "cheats:new()", "argument #1"},
        {"cheats:VessarAttacks()", "none", "cheats:VessarAttacks(1)", "argument #2"},
        {"cheats:VessarDefends()", "none", "CLUACheats.VessarDefends()", "argument #1"},
        {"cheats:Midas()", "none", "cheats.Midas(C)", "'CLUACheats' expected"},
        {"cheats:CowKill()", "none", "cheats:CowKill('x')", "argument #2"},
        {"cheats:CriticalItems()", "none", "cheats:CriticalItems({})", "argument #2"},
        {"cheats:FirstAid()", "none", "cheats:FirstAid(nil)", "argument #2"},
        {"cheats:Orrin()", "none", "cheats:Orrin(0)", "argument #2"},
        {"cheats:ExploreArea()", "none", "cheats.ExploreArea()", "argument #1"},
        {"cheats:TheGreatPlumbo()", "none", "cheats:TheGreatPlumbo(true)", "argument #2"},
        {"timer:AdvanceCurrentTime(0)", "none", "timer:AdvanceCurrentTime()", "argument #2"},
        {"timer:GetCurrentTime()", "number", "timer:GetCurrentTime(1)", "argument #2"},
        {"timer:GetCurrentHour()", "number", "timer.GetCurrentHour()", "argument #1"},
        {"buttonArray:OnLButtonPressed(99)", "none", "buttonArray:OnLButtonPressed()", "argument #2"},
        {"buttonArray:OnRButtonPressed(99)", "none", "buttonArray:OnRButtonPressed('x')", "'number' expected"},
        {"buttonArray:GetButtonEnabled(0)", "boolean", "buttonArray:GetButtonEnabled()", "argument #2"},
        {"buttonArray:GetButtonBam(0)", "string", "buttonArray:GetButtonBam(0, 1)", "argument #3"},
        {"buttonArray:GetButtonSequence(0)", "number", "buttonArray:GetButtonSequence(true)", "'number' expected"},
        {"buttonArray:GetButtonType(0)", "number", "buttonArray:GetButtonType()", "argument #2"},
        {"game:GetWorldTimer()", "CTimerWorld", "game:GetWorldTimer(1)", "argument #2"},
        {"game:GetOptions()", "CGameOptions", "game.GetOptions(timer)", "'CVanGame' expected"},
        {"game:SetCampaign('NOSUCH')", "boolean", "game:SetCampaign()", "argument #2"},
        {"game:GetPartyGold()", "number", "game:GetPartyGold(0)", "argument #2"},
        {"game:GetButtonArray()", "CVanButtonArray", "game.GetButtonArray()", "argument #1"},
        {"game:GetCharacterOverflowCount()", "number", "game:GetCharacterOverflowCount(1)", "argument #2"},
        {"game:GetPartyAI()", "boolean", "game:GetPartyAI(true)", "argument #2"},
        {"game:ToggleAI()", "boolean", "game:ToggleAI(1)", "argument #2"},
        {"game:SelectAll()", "boolean", "game:SelectAll(1)", "argument #2"},
        {"game:CenterOnGroupLeader()", "none", "game:CenterOnGroupLeader(1)", "argument #2"},
        {"game:GetPaletteSize(0)", "number", "game:GetPaletteSize()", "argument #2"},
        {"game:RestParty()", "none", "game:RestParty(1)", "argument #2"},
        {"game:ChangeBiography(0, 'words')", "none", "game:ChangeBiography(0)", "argument #3"},
        {"game:IsClient()", "boolean", "game:IsClient(1)", "argument #2"},
        {"game:GetJournalOpenable()", "boolean", "game:GetJournalOpenable({})", "argument #2"},
        {"game:GetMissionPackInfo()", "boolean", "game:GetMissionPackInfo(1)", "argument #2"},
        {"game:GetMissionPackInfo25()", "boolean", "game.GetMissionPackInfo25(e)", "'CVanGame' expected"},
        {"game:GetMissionPackInfoZKR()", "boolean", "game:GetMissionPackInfoZKR(1)", "argument #2"},
        {"e:IsMultiplayer()", "boolean", "e:IsMultiplayer(1)", "argument #2"},
        {"e:IsHosting()", "boolean", "CQuorin.IsHosting(game)", "'CQuorin' expected"},
        {"e:HasDirectX()", "boolean", "e:HasDirectX(1)", "argument #2"},
        {"e:SetDisableBrightest(1)", "none", "e:SetDisableBrightest('x')", "'number' expected"},
        {"e:GetObjectGame()", "CVanGame", "e:GetObjectGame(1)", "argument #2"},
        {"e:GetSoundMixer()", "CSoundMixer", "e:GetSoundMixer(1)", "argument #2"},
        {"e:SelectEngine(worldScreen)", "none", "e:SelectEngine(game)", "'CWarp' expected"},
        {"e:GetActiveEngine()", "CScreenWorld", "e:GetActiveEngine(1)", "argument #2"},
        {"e:GetEngineWorld()", "CScreenWorld", "e.GetEngineWorld(game)", "'CKorvanQuorin' expected"},
        {"e:GetEngineStart()", "nil", "e:GetEngineStart(1)", "argument #2"},
        {"e:GetEngineProjector()", "nil", "e:GetEngineProjector(1)", "argument #2"},
        {"e:FullScreen()", "boolean", "e:FullScreen(1)", "argument #2"},
        {"e:CheckGUISong()", "none", "e:CheckGUISong(1)", "argument #2"},
        {"e:IsTouchUI()", "boolean", "e:IsTouchUI(1)", "argument #2"},
        {"e:IsIOS()", "boolean", "e:IsIOS(1)", "argument #2"},
        {"e:IsAndroid()", "boolean", "e:IsAndroid(1)", "argument #2"},
        {"CKorvanQuorin:GetVersionString()", "string", "e:GetVersionString()", "argument #1"},
        {"worldScreen:OnRestButtonClick()", "none", "worldScreen:OnRestButtonClick(1)", "argument #2"},
        {"worldScreen:OnLeftPanelButtonClick(99)", "none", "worldScreen:OnLeftPanelButtonClick()", "argument #2"},
        {"mixer:StartSong(-1, 0)", "none", "mixer:StartSong(-1)", "argument #3"},
        {"CVanToolTip:FormatTooltipPrefix('Open', 0, 0)", "string", "CVanToolTip:FormatTooltipPrefix('Open', 0, 'x')",
         "argument #4"},
    };
    for (const Case& c : cases) {
        // kindOf always returns one value, so Value's tostring also works for calls that return
        // nothing.
        EXPECT_EQ(Value(std::string("kindOf(") + c.good + ")"), c.kind) << c.good;
        const std::string message = Error(c.bad);
        // Cuts the function's name out of the bad call: in "C:AddGold()" the parenthesis is at 9
        // and the colon at 1, which leaves the 7 letters between them. The search for the
        // separator runs backwards from the parenthesis, so dots inside the arguments do not
        // matter.
        const std::string name = [&] {
            const std::string call = c.bad;
            const size_t open = call.find('(');
            const size_t dot = call.find_last_of(":.", open);
            return call.substr(dot + 1, open - dot - 1);
        }();
        EXPECT_NE(message.find("error in function '" + name + "'."), std::string::npos) << c.bad << ": " << message;
        // The position or expected type is looked for separately, so a call refused for another
        // reason than the intended one fails the test.
        EXPECT_NE(message.find(c.argument), std::string::npos) << c.bad << ": " << message;
    }
    EXPECT_EQ(Value("rawequal(e:GetActiveEngine(), worldScreen)"), "true") << "the switch kept the world screen";
    // An active engine that is no screen is never handed to Lua as one.
    CWarp plain;
    // A bare CWarp has none of a screen's members, so the accessor must answer nil and not an
    // object that Lua could call screen functions on.
    m_app->m_pActiveEngine = &plain;
    EXPECT_EQ(Value("e:GetActiveEngine()"), "nil");
    // Put back before plain goes out of scope; otherwise the application would keep a pointer to
    // an object that no longer exists.
    m_app->m_pActiveEngine = m_app->m_pEngineWorld;
    lua_pushnil(g_lua);
    lua_setglobal(g_lua, "mixer");
    // The fixture clears only the chunk's globals, so the helper and the cheat object made here
    // are dropped by the test.
    Run("cheats = nil kindOf = nil");
}

// The session's timer accessor is registered twice; the two act as one: the right call answers
// the global timer, a wrong one fails with its message from the first registration.
TEST_F(BindingPackage, TheTimerAccessorRegisteredTwiceActsAsOne) {
    CLUAConsole::LuaInit();
    EXPECT_EQ(Value("rawequal(game:GetWorldTimer(), timer)"), "true");
    EXPECT_EQ(ClassOf("game:GetWorldTimer()"), "CTimerWorld");
    // A surplus argument, no object at all, and an object of another class: each must be refused
    // by both registrations and still name the function.
    for (const char* wrong : {"game:GetWorldTimer(1)", "game.GetWorldTimer()", "CVanGame.GetWorldTimer(timer)"}) {
        const std::string message = Error(wrong);
        EXPECT_NE(message.find("error in function 'GetWorldTimer'."), std::string::npos) << wrong << ": " << message;
    }
    // A nil object is not a type error for the run time, so it is caught by the 'self' check,
    // whose message has a different text.
    EXPECT_NE(Error("CVanGame.GetWorldTimer(nil)").find("invalid 'self' in function 'GetWorldTimer'"),
              std::string::npos);
}

// Every option field reads and writes as its width and sign say: -1 written to a 32-bit unsigned
// field reads back 4294967295, to a signed one -1, to a 16-bit one 65535; the two bool fields
// read booleans and refuse numbers, every other field refuses booleans and strings of no number.
TEST_F(BindingPackage, OptionFieldsKeepTheirWidthSignAndKind) {
    CLUAConsole::LuaInit();
    // These lists name the exceptions. Any other field is expected to be unsigned with 32 bits, so
    // a new signed, 16-bit or boolean field has to be entered here or it fails with its name.
    const std::vector<std::string> signedFields = {"m_nDifficultyMultiplier",
                                                   "m_nMPDifficultyMultiplier",
                                                   "m_bWeatherEnabled",
                                                   "m_bCheatsEnabled",
                                                   "m_bEnvironmentalAudio",
                                                   "m_bRestHealParty",
                                                   "m_bTerrainHugging",
                                                   "m_bHPOverHead",
                                                   "m_bDebugMode",
                                                   "m_bForceDialogPause",
                                                   "m_bUse3dAnimations",
                                                   "m_bCriticalHitScreenShake",
                                                   "m_bHotkeysOnToolTips",
                                                   "m_bVeryLowPerformance",
                                                   "m_bDisplayExtraCombatInfo",
                                                   "m_bDuplicateFloatingText",
                                                   "m_bDisableCastingGlows",
                                                   "m_bLowMemSounds1",
                                                   "m_bLowMemSounds2",
                                                   "m_bDisableVEFVidCells",
                                                   "m_bDisableDisplayText"};
    const std::vector<std::string> shortFields = {"m_nAreaEffectsDensity", "m_nAreaEffectsRefreshProb"};
    const std::vector<std::string> boolFields = {"m_bConfirmDialog", "m_bRenderFrameTimes"};
    const auto in = [](const std::vector<std::string>& list, const std::string& name) {
        return std::find(list.begin(), list.end(), name) != list.end();
    };
    int fields = 0;
    for (const BoundRegistration& r : tolua_KorvanLUA_registrations()) {
        // Takes the fields from the registrations and not from a list of its own, so that a newly
        // bound option is tested without being added here.
        if (r.kind != BoundRegistration::VARIABLE || std::string(r.owner) != "CGameOptions") continue;
        ++fields;
        const std::string field = std::string("gameOptions.") + r.name;
        if (in(boolFields, r.name)) {
            Run(field + " = true");
            EXPECT_EQ(Value(field), "true") << r.name;
            Run(field + " = nil");
            EXPECT_EQ(Value(field), "false") << r.name;
            // 1 is refused although the field holds 0 or 1 in C++: to Lua it is a boolean only.
            EXPECT_NE(Error(field + " = 1").find("invalid type in variable assignment."), std::string::npos) << r.name;
            continue;
        }
        // -1 sets all bits of the field, so the value read back shows both its width and its sign.
        Run(field + " = -1");
        EXPECT_EQ(Value(field), in(signedFields, r.name)  ? "-1"
                                : in(shortFields, r.name) ? "65535"
                                                          : "4294967295")
            << r.name;
        // A string that reads as a number is converted, and its 7 is also the value that the
        // refused assignments below must leave in place.
        Run(field + " = '7'");
        EXPECT_EQ(Value(field), "7") << r.name << ": a number's string";
        for (const char* wrong : {"true", "'seven'", "{}"})
            EXPECT_NE(Error(field + " = " + wrong).find("invalid type in variable assignment."), std::string::npos)
                << r.name << " = " << wrong;
        EXPECT_EQ(Value(field), "7") << r.name << ": a refused value changes nothing";
    }
    // Without this count the loop would also pass if no registration matched the class name.
    EXPECT_EQ(fields, 50) << "every option field was tried";
    // The fields written are the session's own.
    EXPECT_EQ(m_game->m_options.m_bDebugMode, 7u);
    // Holds the 7 that the loop last wrote to each field that is no boolean; the reads in C++ show
    // that Lua changed the session's options.
    EXPECT_EQ(m_game->m_options.m_nAreaEffectsRefreshProb, 7u);
    // The names do not tell the kind: both start with m_b, yet the first is a number to Lua and
    // only the second a boolean.
    EXPECT_EQ(Value("type(gameOptions.m_bDebugMode) .. ' ' .. type(gameOptions.m_bConfirmDialog)"), "number boolean");
    // An ordinary field access always has an object, so the reader is fetched from the class's
    // ".get" table and called with nil to reach its own check.
    EXPECT_NE(Error("CGameOptions['.get'].m_gore(nil)").find("invalid 'self' in accessing variable 'm_gore'"),
              std::string::npos);
    EXPECT_NE(Error("CGameOptions['.set'].m_gore(nil, 1)").find("invalid 'self' in accessing variable 'm_gore'"),
              std::string::npos);
}

// The timer's constants are read from the class table or the timer alike; having no writer, an
// assignment through the timer object never reaches the engine's constants.
TEST_F(BindingPackage, TheTimerConstantsHaveNoWriter) {
    CLUAConsole::LuaInit();
    EXPECT_EQ(Value("timer.TIME_DAY .. ' ' .. CTimerWorld.TIME_DUSK .. ' ' .. timer.TIME_DAWN"), "31500 94500 27000");
    // Whether the assignment raises an error is not judged here; Error clears a message away if
    // there is one, and the checks below look only at the constant.
    Error("timer.TIME_DAWN = 5");
    EXPECT_EQ(CTimerWorld::TIME_DAWN, 27000u);
    // Read through the class table and not through timer, so the answer does not depend on what
    // the assignment left on that one object.
    EXPECT_EQ(Value("CTimerWorld.TIME_DAWN"), "27000");
    // 27000 / 4500 is 6: the hour is still computed with the engine's own numbers.
    m_game->m_worldTimer.m_gameTime = 27000;
    EXPECT_EQ(Value("timer:GetCurrentHour()"), "6");
}

// The accessors the binding computes from a screen's fields: the first visible container and pack
// items, the travel button (no destination means not clickable, whatever the reachable flag says),
// the store's questions with no current store, the room type that refreshes its panel at once, and
// the base screen's rest button on a screen that has none of its own.
TEST_F(BindingPackage, ScreenAccessorsAnswerFromTheirScreensFields) {
    // Made before LuaInit, so that the chunk finds them and sets their globals; the calls below go
    // through those globals.
    m_app->m_pEngineWorldMap = new CScreenWorldMap();
    m_app->m_pEngineStore = new CScreenStore();
    m_app->m_pEngineChapter = new CScreenChapter();
    CLUAConsole::LuaInit();
    CScreenWorld& world = *m_app->m_pEngineWorld;
    // Each row of the container shows three items and each row of the pack two, so row 2 begins at
    // item 2 * 3 = 6 and 2 * 2 = 4.
    world.m_nTopContainerRow = 2;
    world.m_nTopGroupRow = 2;
    EXPECT_EQ(Value("worldScreen:GetTopContainerItem() .. ' ' .. worldScreen:GetTopGroupItem()"), "6 4");

    CScreenWorldMap& map = *m_app->m_pEngineWorldMap;
    struct Travel {
        int32_t selected, reachable, mode;
        const char* clickable;
        const char* visible;
    } const travels[] = {
        {CScreenWorldMap::INVALID_AREA, 1, 1, "false", "true"}, {3, 1, 0, "true", "false"}, {3, 0, 1, "false", "true"}};
    // The two answers are independent: the button is clickable with a destination that can be
    // reached, in any mode, and visible only by the mode. So the second row is clickable while
    // hidden, and the first is visible but not clickable, although its reachable flag is 1.
    for (const Travel& t : travels) {
        map.m_nSelectedArea = t.selected;
        map.m_bSelectedReachable = t.reachable;
        map.m_nStartMode = t.mode;
        EXPECT_EQ(Value("worldMapScreen:IsTravelButtonClickable()"), t.clickable) << t.selected << " " << t.reachable;
        EXPECT_EQ(Value("worldMapScreen:IsTravelButtonVisible()"), t.visible) << t.mode;
    }

    // GetStoreName answers the number 0 with no store, which Lua joins to text by itself; the
    // booleans need tostring.
    EXPECT_EQ(Value("tostring(storeScreen:IsContainer()) .. ' ' .. tostring(storeScreen:IsStealEnabled()) .. ' ' .. "
                    "storeScreen:GetStoreName() .. ' ' .. tostring(storeScreen:IsCloseBagButtonClickable())"),
              "false false 0 false")
        << "no current store: nothing read through it";
    // Uses the table the menus draw from if there is one and makes one if not. The marker text
    // must be gone after the next call, which proves that the call itself wrote the panel's text.
    Run("store = store or {} store.roomText = 'stale'");
    Run("storeScreen:SetRoomType(2)");
    EXPECT_EQ(Value("storeScreen:GetRoomType()"), "2");
    EXPECT_NE(Value("store.roomText"), "stale") << "the rent-room panel is refreshed at once";
    // The table is no global of the package's chunk, so the fixture would leave it in the shared
    // state.
    Run("store = nil");

    // Kept to compare with afterwards: a rest that really took place would show in the world time.
    const uint32_t time = m_game->m_worldTimer.m_gameTime;
    EXPECT_EQ(Error("chapterScreen:OnRestButtonClick()"), "");
    // Calls the base's function directly with the chapter screen as its object, which the wrapper
    // accepts because that class derives from the base.
    EXPECT_EQ(Error("CKorvanEngine.OnRestButtonClick(chapterScreen)"), "");
    EXPECT_EQ(m_game->m_worldTimer.m_gameTime, time) << "the base screen's rest does nothing";
}

// The application is full-screen when the window of its video mode has the full-screen flag;
// without a window it is not.
TEST_F(BindingPackage, FullScreenReadsTheWindowsFlag) {
    CLUAConsole::LuaInit();
    EXPECT_EQ(Value("e:FullScreen()"), "false") << "no video mode";
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    {
        // The block ends the mode's life before the video subsystem is closed below.
        CVidMode mode(64, 64, false, false);
        // The application now points to a local object, so the pointer has to be cleared again
        // before the block ends.
        m_app->m_cVideo.m_pCurrentVidMode = &mode;
        EXPECT_EQ(Value("e:FullScreen()"), "false") << "no window";
        mode.m_pWindow = SDL_CreateWindow("full screen", 0, 0, 64, 64, SDL_WINDOW_HIDDEN);
        // A failed expectation does not leave the function, unlike an assertion, so the pointer is
        // cleared and the subsystem closed even when no window could be made.
        EXPECT_NE(mode.m_pWindow, nullptr) << SDL_GetError();
        if (mode.m_pWindow != nullptr) {
            EXPECT_EQ(Value("e:FullScreen()"), "false");
            // Changes the window through SDL and not through the application, so the "true" that
            // follows can only come from reading the window's flags at the time of the call.
            EXPECT_EQ(SDL_SetWindowFullscreen(mode.m_pWindow, SDL_WINDOW_FULLSCREEN), 0) << SDL_GetError();
            EXPECT_EQ(Value("e:FullScreen()"), "true");
            // Back to a window, to show that the answer follows the flag in both directions and is
            // not remembered.
            SDL_SetWindowFullscreen(mode.m_pWindow, 0);
            EXPECT_EQ(Value("e:FullScreen()"), "false");
        }
        m_app->m_cVideo.m_pCurrentVidMode = nullptr;
    }
    // Balances the SDL_InitSubSystem call above, as SDL counts how often a subsystem was started.
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}
