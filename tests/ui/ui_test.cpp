/*
 * Exercises the UI layer's Lua natives, the menu stack and the reload and save of menu text, by
 * calling the engine and checking its stacks, log lines, globals and files. The tests share one
 * Lua state, g_lua, so what a test defines there can be seen by later ones unless it is cleared.
 * UiNatives works on that state directly, with HOME pointed at a temporary tree. MenuStack and
 * MenuReload build on CUiTest: the former loads a set of small menus before each test, the latter
 * serves a menu file from an override folder so that it can change on disk. Menus must be loaded
 * before they are pushed, since a push looks its menu up by name.
 */
#include "ui/ui.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "LogCapture.h"
#include "MenuTest.h"
#include "MenuText.h"
#include "TestTree.h"
#include "app/Quorin.h"
#include "app/QuorinLua.h"
#include "app/ckorvanquorin.h"
#include "core/CCrypt.h"
#include "core/QuDLC.h"
#include "core/QuDataTypes.h"
#include "core/QuDimm.h"
#include "core/QuDimmPrivate.h"
#include "core/QuIni.h"
#include "core/QuResText.h"
#include "ui/uiInput.h"
#include "ui/uiLua.h"
#include "ui/uiParse.h"
#include "ui/uiTemplate.h"
#include "ui/vancursor.h"

namespace {

// MenuReload::Install passes the same number as a literal, so the two have to change together.
const int TYPE_MENU = 1032;
const int TYPE_LUA = 1033;

// Gives each test empty options, an empty resource table and its own home folder, then checks that
// the Lua stack is as high as it was at the start. It does not unload menus, so a test that loads
// some has to call uiResetForTests itself.
class UiNatives : public ::testing::Test {
  protected:
    void SetUp() override {
        // The state outlives a single test, so it is started just once. ASSERT is needed because
        // everything after this line uses g_lua.
        if (g_lua == nullptr) {
            ASSERT_EQ(bootstrapLua(), LUA_OK);
        }
        uiLoadFunctions();
        // Both globals steer the options code: options holds the sections that are read and
        // printIni writes the file. Leftovers from an earlier test would change the results.
        Run("options = {} printIni = nil");
        optionsHaveChanged = 0;
        dimmResetForTests();
        const char* home = getenv("HOME");
        // Copied into a string because the setenv below may invalidate the pointer that getenv
        // returned. An unset HOME is kept as empty text.
        m_savedHome = home != nullptr ? home : "";
        setenv("HOME", m_tree.Home().c_str(), 1);
        CQuorin::m_sGameName = "UiTest";
        // The folder name has to match m_sGameName, as the options file is expected at
        // home/.local/share/UiTest/Korvan.lua.
        m_tree.MakeDir("home/.local/share/UiTest");
        // Taken last, so that whatever the setup itself leaves on the stack is not held against
        // the test.
        m_top = lua_gettop(g_lua);
    }
    void TearDown() override {
        // A test that makes Lua leave a value, such as an error message, must pop it before it
        // ends or it fails here.
        EXPECT_EQ(lua_gettop(g_lua), m_top);
        dimmResetForTests();
        setenv("HOME", m_savedHome.c_str(), 1);
        CQuorin::m_sGameName.Empty();
        optionsHaveChanged = 0;
    }

    // The failed assertion ends Run alone and the calling test goes on. The message then stays on
    // the Lua stack, so the height check in TearDown fails as well.
    static void Run(const char* chunk) { ASSERT_EQ(luaL_dostring(g_lua, chunk), LUA_OK) << lua_tostring(g_lua, -1); }

    // Calls the global function name with the values already pushed.
    static void Call(const char* name, int count) {
        lua_getglobal(g_lua, name);
        // lua_pcall wants the function below its arguments. With count 4 the stack is a b c d f,
        // and inserting at -5 turns it into f a b c d.
        lua_insert(g_lua, -count - 1);
        ASSERT_EQ(lua_pcall(g_lua, count, 0, 0), LUA_OK) << lua_tostring(g_lua, -1);
    }

    // A resource served from memory, as an override or saved game would.
    static CRes* Serve(const char* name, int type, const std::string& bytes) {
        CRes* res = dimmGetResObject(CResRef(name), type, true);
        dimmServiceFromMemory(res, const_cast<char*>(bytes.data()), static_cast<int>(bytes.size()), false, true);
        return res;
    }

    CTestTree m_tree;
    std::string m_savedHome;
    int m_top = 0;
};

TEST_F(UiNatives, AddDLCKeepsTheSevenValuesInOrder) {
    // The fractions test the conversion to integers, which cuts towards zero: 12345.9 becomes
    // 12345 and -2.5 becomes -2, where rounding down would give -3.
    Run("Vantorix_AddDLC('mydlc', 'some text', 12345.9, -2.5, 'second', 1e20, 'third')");
    ASSERT_GT(DLCGetCount(), 0);
    // Records are counted from 1, so the count itself is the number of the newest record.
    CDLC* record = DLCGet(DLCGetCount());
    EXPECT_STREQ(record->m_name, "mydlc");
    EXPECT_STREQ(record->m_text, "some text");
    EXPECT_EQ(record->m_strref, 12345);
    EXPECT_EQ(record->m_value1, -2);
    EXPECT_STREQ(record->m_altName1, "second");
    EXPECT_EQ(record->m_value2, INT32_MAX) << "a number beyond 32 bits is held at the end of the range";
    EXPECT_STREQ(record->m_altName2, "third");
    // Compares pointers: the lookup ignores case and hands out the stored record itself, not a
    // copy.
    EXPECT_EQ(DLCFindByName("THIRD"), record);

    Run("Vantorix_AddDLCContent('Zeta', 3.7) Vantorix_AddDLCContent('alpha', 1)");
    ASSERT_NE(DLCFindContent("ZETA"), nullptr);
    EXPECT_EQ(DLCFindContent("ZETA")->m_package, 3);
}

// The context must be the vector that the test passed to the section walk, since it is cast
// without a check. Entries are kept in call order as key=value.
void RecordEntry(const char* key, const char* value, void* context) {
    static_cast<std::vector<std::string>*>(context)->push_back(std::string(key) + "=" + value);
}

int s_forgedCalls = 0;
// Has the signature of a section callback, so if the native did call a pointer it got from Lua,
// the counter would show it.
void ForgedTarget(const char*, const char*, void*) { ++s_forgedCalls; }

TEST_F(UiNatives, SectionCallbacksIgnorePointersFromLua) {
    Run("options = { S = { k = 'v' } }");
    s_forgedCalls = 0;
    CLogCapture log;
    // The address of a real function is the hardest case: a native that took the token for a
    // pointer would run it without crashing.
    lua_pushlightuserdata(g_lua, reinterpret_cast<void*>(&ForgedTarget));
    lua_pushstring(g_lua, "k");
    lua_pushstring(g_lua, "v");
    lua_pushlightuserdata(g_lua, &s_forgedCalls);
    Call("Quorin_GetSectionCallback", 4);
    // A plain number and a numeric string are tried too, as a token may not be guessable in either
    // form.
    Run("Quorin_GetSectionCallback(1, 'k', 'v', nil) Quorin_GetSectionCallback('1', 'k', 'v', nil)");
    EXPECT_EQ(s_forgedCalls, 0);
    EXPECT_TRUE(log.HasPart("Quorin_GetSectionCallback: not a section walk of the engine"));

    // A script that replaces getOptionsSection keeps the token, passes its own batton and
    // remembers the token for later: the engine's callback still gets the engine's context,
    // and the remembered token is worth nothing once the walk is over.
    Run("originalGetOptionsSection = getOptionsSection "
        "function getOptionsSection(name, token, batton) "
        "  savedToken = token "
        "  Quorin_GetSectionCallback(token, 'forged', 'entry', 12345) "
        "  originalGetOptionsSection(name, token, batton) "
        "end");
    std::vector<std::string> seen;
    // The replaced function reports its own entry before it calls the original, so forged=entry
    // comes ahead of k=v. Had its 12345 been passed on as the context, RecordEntry would have cast
    // that number to a vector.
    KVGetPrivateProfileSection("S", RecordEntry, &seen);
    EXPECT_EQ(seen, (std::vector<std::string>{"forged=entry", "k=v"}));
    // Calls with the token of a finished walk. The size stays at 2, so late=entry was not added.
    Run("Quorin_GetSectionCallback(savedToken, 'late', 'entry', nil)");
    EXPECT_EQ(seen.size(), 2u);
    // The Lua state is shared, so the original function has to go back or later tests would walk
    // sections through this wrapper.
    Run("getOptionsSection = originalGetOptionsSection originalGetOptionsSection = nil savedToken = nil");
}

TEST_F(UiNatives, OptionLinesGoOnlyToTheFileBeingWritten) {
    FILE* other = tmpfile();
    ASSERT_NE(other, nullptr);
    CLogCapture log;
    lua_pushlightuserdata(g_lua, other);
    lua_pushstring(g_lua, "forged line\n");
    Call("Vantorix_WriteINILine", 2);
    // The position of a new file moves with the first byte written, so 0 shows that nothing
    // reached it.
    EXPECT_EQ(ftell(other), 0);
    fclose(other);
    EXPECT_TRUE(log.HasPart("Vantorix_WriteINILine: not an options file of the engine"));

    // The script keeps the handle for a later try and also offers a neighbouring value, file + 1.
    // Just the line written with the exact handle may appear in the file.
    Run("function printIni(file) "
        "  savedFile = file "
        "  Vantorix_WriteINILine(file + 1, 'forged') "
        "  Vantorix_WriteINILine(file, 'first\\0line\\n') "
        "end");
    KVWritePrivateProfileString("S", "k", "v");
    quWriteInifile();
    // The explicit length keeps the zero byte inside the text: 5 + 1 + 4 + 1 = 11. Without it the
    // string would end after "first".
    std::string expected("first\0line\n", 11);
    EXPECT_EQ(m_tree.ReadFile("home/.local/share/UiTest/Korvan.lua"), expected) << "text is written unchanged";
    // The handle was good while printIni ran, but the writing is over, so the file must still hold
    // the same 11 bytes.
    Run("Vantorix_WriteINILine(savedFile, 'late line\\n') savedFile = nil printIni = nil");
    EXPECT_EQ(m_tree.ReadFile("home/.local/share/UiTest/Korvan.lua"), expected);
}

TEST_F(UiNatives, DoFileRunsTheLuaResourceThenDropsItsBytes) {
    // The chunk counts its runs instead of setting a flag, so a second run would show as 2.
    CRes* res = Serve("includes", TYPE_LUA, "includesRan = (includesRan or 0) + 1");
    Run("includesRan = nil");
    uiDoFile("includes");
    lua_getglobal(g_lua, "includesRan");
    EXPECT_EQ(lua_tointeger(g_lua, -1), 1);
    lua_pop(g_lua, 1);
    // The resource object stays but its bytes are released after the run, so a caller must not
    // rely on m_pData after uiDoFile.
    EXPECT_EQ(res->m_pData, nullptr);
    EXPECT_EQ(res->m_bParsed, 0);

    CLogCapture log;
    uiDoFile("absent");
    EXPECT_TRUE(log.Lines().empty()) << "an absent resource is no error";
}

// The factory of the game: Lua resources are text resources.
class CLuaTextQuorin : public CQuorin {
  public:
    // Decides the class of the resource object by its type: 1033 gives a CResText, other types go
    // to the base class.
    CRes* AllocResObject(int type) override {
        return type == TYPE_LUA ? new CResText() : CQuorin::AllocResObject(type);
    }
};

TEST_F(UiNatives, DoFileRunsAScrambledTextResourceAsItsPlainText) {
    CLuaTextQuorin application;
    CQuorin* previous = g_pQuorin;
    g_pQuorin = &application;
    std::string text = "scrambledRan = 'yes'";
    int length = static_cast<int>(text.size());
    // The buffer has two spare bytes while the text is encrypted. They are cut off again below, so
    // the served bytes are as long as the plain text.
    text.resize(text.size() + 2);
    ASSERT_TRUE(CCrypt::EncryptText(text.data(), length));
    text.resize(static_cast<size_t>(length));
    CRes* res = Serve("SCRAMBLE", TYPE_LUA, text);
    // Makes sure the factory above was used; with another resource class the test would not reach
    // the text handling it is about.
    ASSERT_NE(dynamic_cast<CResText*>(res), nullptr);

    uiDoFile("SCRAMBLE");
    lua_getglobal(g_lua, "scrambledRan");
    EXPECT_STREQ(lua_tostring(g_lua, -1), "yes");
    lua_pop(g_lua, 1);
    Run("scrambledRan = nil");
    // Drops the resources while the application that allocated them is still installed. The
    // pointer is put back afterwards, because application ends with this test.
    dimmResetForTests();
    g_pQuorin = previous;
}

TEST_F(UiNatives, DoFileLeavesErrorsOnTheStack) {
    Serve("broken", TYPE_LUA, "local x = ");
    CLogCapture log;
    uiDoFile("broken");
    // A failed run leaves its message on the stack, one value above the start, and the caller has
    // to remove it.
    ASSERT_EQ(lua_gettop(g_lua), m_top + 1);
    // Copied before the pop, since Lua may free the string once it is off the stack.
    std::string message = lua_tostring(g_lua, -1);
    lua_pop(g_lua, 1);
    EXPECT_TRUE(log.Has("Err: " + message));
    EXPECT_NE(message.find("broken.lua"), std::string::npos);

    log.Clear();
    // This text compiles and fails when run, which is logged in another form than the compile
    // error above: "Error [...] in raising.lua" instead of "Err: ...".
    Serve("raising", TYPE_LUA, "error('at run time')");
    uiDoFile("raising");
    ASSERT_EQ(lua_gettop(g_lua), m_top + 1);
    message = lua_tostring(g_lua, -1);
    lua_pop(g_lua, 1);
    EXPECT_TRUE(log.Has("Error [" + message + "] in raising.lua"));

    // A file of the override folder may loop for ever: it stops at the budget of the user's Lua.
    log.Clear();
    Serve("looping", TYPE_LUA, "loopStarted = 1 while true do end");
    uiDoFile("looping");
    // Goes back to the known height instead of popping one value, so the test does not depend on
    // how much the stopped chunk left.
    lua_settop(g_lua, m_top);
    EXPECT_TRUE(log.HasPart("looping.lua: stopped after " + std::to_string(USER_LUA_INSTRUCTION_LIMIT)));
    EXPECT_TRUE(log.HasPart("in looping.lua"));
}

TEST_F(UiNatives, DoFileRefusesPrecompiledResources) {
    ASSERT_EQ(luaL_dostring(g_lua, "return string.dump(function() compiledRan = true end)"), LUA_OK);
    size_t length = 0;
    // Compiled chunks contain zero bytes, so the length is taken along and the bytes are copied
    // before the pop releases them.
    const char* bytes = lua_tolstring(g_lua, -1, &length);
    std::string chunk(bytes, length);
    lua_pop(g_lua, 1);
    Serve("compiled", TYPE_LUA, chunk);
    CLogCapture log;
    uiDoFile("compiled");
    // A refused chunk behaves like a compile error: one value is left on the stack and an "Err: "
    // line is logged.
    ASSERT_EQ(lua_gettop(g_lua), m_top + 1);
    lua_pop(g_lua, 1);
    EXPECT_TRUE(log.Has("Refused precompiled Lua chunk compiled.lua"));
    EXPECT_TRUE(log.HasPart("Err: "));
    lua_getglobal(g_lua, "compiledRan");
    EXPECT_TRUE(lua_isnil(g_lua, -1));
    lua_pop(g_lua, 1);
}

TEST_F(UiNatives, LoadMenuReadsTheResourcesText) {
    CRes* menu = Serve("UI", TYPE_MENU, "menu { name 'START' label { area 1 2 3 4 } }");
    EXPECT_TRUE(uiLoadMenu(menu));
    EXPECT_NE(menu->m_pData, nullptr);
    EXPECT_NE(findMenu("start", 0, 0), nullptr);
    EXPECT_FALSE(uiLoadMenu(nullptr));
    // Gets a resource object for a name that nothing was served for. Unlike the null pointer
    // above, it has a name to report in the log.
    CRes* empty = dimmGetResObject(CResRef("NOMENU"), TYPE_MENU, true);
    CLogCapture log;
    EXPECT_FALSE(uiLoadMenu(empty));
    EXPECT_TRUE(log.HasPart("Demanded resource but failed to find anything! Resource: NOMENU"));
    // The fixture's TearDown does not unload menus, so START would otherwise still be found by
    // later tests.
    uiResetForTests();
}

} // namespace

// --- Menu stack ------------------------------------------------------------------------------

namespace {

// Loads six small menus for each test. The globals opened and closed collect the names of menus as
// their events run, each followed by a space, and Stack() lists the stack from the bottom up in
// the same form.
class MenuStack : public CUiTest {
  protected:
    void SetUp() override {
        CUiTest::SetUp();
        ASSERT_TRUE(Load(MenuDefinition("HELP") + MenuDefinition("JOURNAL") + MenuDefinition("INVENTORY") +
                         MenuDefinition("POPUP_INFO") + MenuDefinition("PANELLED", "panel 1") +
                         MenuDefinition("BROKEN", "onopen \"error('no such control')\"")));
    }
};

TEST_F(MenuStack, NamesOnTheStackCompareExactlyWhileLookupIgnoresCase) {
    EXPECT_EQ(uiPush("inventory"), 1) << "findMenu ignores case";
    EXPECT_EQ(Stack(), "INVENTORY ");
    EXPECT_EQ(uiIsMenuOnStack(CString("inventory")), 0);
    EXPECT_EQ(uiIsMenuOnStack(CString("INVENTORY")), 1);
    Run("lower = Vantorix_IsMenuOnStack('inventory') upper = Vantorix_IsMenuOnStack('INVENTORY')");
    // In Lua a menu that is not on the stack gives no value rather than 0, which counts as true in
    // a Lua condition.
    EXPECT_EQ(Global("lower"), "(none)");
    EXPECT_EQ(Global("upper"), "1");

    CLogCapture log;
    EXPECT_EQ(uiPop("inventory"), 0) << "not on the stack under that exact name";
    EXPECT_TRUE(log.Lines().empty()) << "and nothing to say about it";
    EXPECT_EQ(Stack(), "INVENTORY ");
    EXPECT_EQ(uiPop("INVENTORY"), 1);
    EXPECT_EQ(Stack(), "");
    EXPECT_EQ(Global("closed"), "INVENTORY ");
}

TEST_F(MenuStack, AMenuPushedTwiceStandsTwiceAndOnePopTakesBothClosingItOnce) {
    uiPush("HELP");
    uiPush("JOURNAL");
    uiPush("HELP");
    EXPECT_EQ(Stack(), "HELP JOURNAL HELP ");
    EXPECT_EQ(Global("opened"), "HELP JOURNAL HELP ");
    EXPECT_EQ(uiPop("HELP"), 1);
    EXPECT_EQ(Stack(), "JOURNAL ");
    EXPECT_EQ(Global("closed"), "HELP ");
    // This is the index of the top entry, so one menu on the stack gives 0.
    EXPECT_EQ(getMenuStackTop(), 0);
    EXPECT_EQ(getStackMenu(0), findMenu("JOURNAL", 0, 0));
    EXPECT_EQ(getStackMenu(1), nullptr);
    EXPECT_EQ(getStackMenu(-1), nullptr);
}

TEST_F(MenuStack, PoppingWithoutANameTakesTheTopUntilTheStackIsEmpty) {
    uiPush("HELP");
    uiPush("JOURNAL");
    EXPECT_EQ(uiPop(nullptr), 1);
    EXPECT_EQ(uiPop(nullptr), 1);
    EXPECT_EQ(Global("closed"), "JOURNAL HELP ");
    EXPECT_EQ(uiPop(nullptr), 0);
    EXPECT_EQ(Global("closed"), "JOURNAL HELP ") << "an empty stack runs nothing";
    // An empty stack gives 0 as well, the same as a stack of one, so this value cannot tell the
    // two apart. uiGetMenuStackCount can.
    EXPECT_EQ(getMenuStackTop(), 0);
}

TEST_F(MenuStack, UnknownMenusAreReportedOnlyWhereTheyCannotBeResolved) {
    CLogCapture log;
    uiPush("HELP");
    EXPECT_EQ(uiPush("NOWHERE"), 0);
    EXPECT_TRUE(log.Has("ATTEMPT TO PUSH MENU THAT DOES NOT EXIST: NOWHERE"));
    // Asked for again (a screen's every frame): no second line, and the menu shown stays.
    log.Clear();
    EXPECT_EQ(uiPush("NOWHERE"), 0);
    EXPECT_FALSE(log.HasPart("NOWHERE"));
    EXPECT_EQ(Stack(), "HELP ");
    EXPECT_EQ(Global("closed"), "") << "nothing was closed for it";
    EXPECT_EQ(uiPop("NOWHERE"), 0);
    EXPECT_EQ(uiPop("HELP"), 1);

    // On the stack under its name, but findMenu(name, 0, 0) knows only panel 0.
    uiPushMenu(findMenu("PANELLED", 1, 0));
    log.Clear();
    EXPECT_EQ(uiPop("PANELLED"), 0);
    EXPECT_TRUE(log.HasPart("ATTEMPT TO POP PANELLED NOT ON THE STACK"));
    EXPECT_EQ(Stack(), "PANELLED ");
}

TEST_F(MenuStack, AFullStackIgnoresFurtherPushes) {
    // Pushing one menu again and again is enough to fill the stack, as duplicates take a place
    // each.
    for (int i = 0; i < MAX_STACK_MENUS; ++i)
        uiPush("HELP");
    Run("opened = ''");
    uiPush("JOURNAL");
    EXPECT_EQ(uiGetMenuStackCount(), MAX_STACK_MENUS);
    EXPECT_EQ(Global("opened"), "") << "a refused push opens nothing";
    EXPECT_EQ(uiIsMenuOnStack(CString("JOURNAL")), 0);
}

TEST_F(MenuStack, AFailingOpenActionIsLoggedWithItsTracebackAndTheMenuStillOpens) {
    CLogCapture log;
    EXPECT_EQ(uiPush("BROKEN"), 1);
    EXPECT_EQ(Stack(), "BROKEN ");
    EXPECT_TRUE(log.HasPart("no such control"));
    EXPECT_TRUE(log.HasPart("stack traceback"));
}

TEST_F(MenuStack, ANewOverlayOrBackgroundClosesTheOldMenuAndOpensTheNew) {
    // Both natives must follow the same rules, so one sequence runs for each. The globals are
    // emptied first to keep the rounds apart.
    for (const char* native : {"Vantorix_SetOverlay", "Vantorix_SetBackground"}) {
        Run("opened = '' closed = ''");
        const std::string set = std::string(native) + "('HELP') " + native + "('journal')";
        Run(set.c_str());
        EXPECT_EQ(Global("opened"), "HELP JOURNAL ") << native;
        EXPECT_EQ(Global("closed"), "HELP ") << native;
        EXPECT_EQ(std::string(native) == "Vantorix_SetOverlay" ? g_overlayMenu : g_backgroundMenu,
                  findMenu("JOURNAL", 0, 0));
        Run((std::string(native) + "(nil)").c_str());
        EXPECT_EQ(Global("closed"), "HELP ") << native << ": nil removes without a close event";
        // JOURNAL is set again first, as the nil above had removed it. The unknown name then
        // closes it, which adds the second name to closed, and leaves neither pointer set.
        Run((std::string(native) + "('JOURNAL') " + native + "('NOWHERE')").c_str());
        EXPECT_EQ(Global("closed"), "HELP JOURNAL ") << native << ": an unknown name closes the old menu";
        EXPECT_EQ(g_overlayMenu, nullptr);
        EXPECT_EQ(g_backgroundMenu, nullptr);
    }
    EXPECT_EQ(Stack(), "") << "neither is on the stack";
    EXPECT_EQ(uiGetOverlayMenu(), nullptr);
}

TEST_F(MenuStack, PoppingAMenuReleasesTheInputItOwns) {
    Run("exits = 0");
    uiMenu* help = findMenu("HELP", 0, 0);
    uiItem* label = help->items;
    label->actions.exit = uiCompileStatement("exits = exits + 1", "testExit");
    // Stands in for a running operation. The test just needs a callback that is not null, so that
    // clearing it can be seen.
    auto running = [](uiMenu*, const SDL_Rect*, SDL_Event*) { return true; };

    // The capture is the menu's: capture, drag and tooltip end, the hovered item's exit runs.
    uiPush("HELP");
    capture = uiCapture{running, SDL_Point{1, 1}, label, help};
    draggable.callback = running;
    mouseOver = label;
    tooltip.visible = true;
    EXPECT_EQ(uiPop("HELP"), 1);
    EXPECT_EQ(capture.callback, nullptr);
    EXPECT_EQ(draggable.callback, nullptr);
    EXPECT_EQ(mouseOver, nullptr);
    EXPECT_FALSE(tooltip.visible);
    EXPECT_EQ(Global("exits"), "1");

    // Another menu's capture stays; the menu's own drag and hover go, without the exit action.
    uiMenu* journal = findMenu("JOURNAL", 0, 0);
    uiPush("HELP");
    capture = uiCapture{running, SDL_Point{1, 1}, journal->items, journal};
    // Clears the whole struct first, so the drag is tied to HELP by its menu field alone and not
    // by anything left from the first half.
    draggable = uiDraggable{};
    draggable.callback = running;
    draggable.menu = help;
    mouseOver = label;
    EXPECT_EQ(uiPop("HELP"), 1);
    EXPECT_EQ(capture.item, journal->items);
    EXPECT_EQ(draggable.callback, nullptr);
    EXPECT_EQ(mouseOver, nullptr);
    EXPECT_EQ(Global("exits"), "1");
    // The remaining capture points into JOURNAL and would outlive this test's menus.
    uiKillCapture();
}

TEST_F(MenuStack, ADialogPushesTheInformationPopupWithItsText) {
    uiPushDialog(99, 15729372);
    EXPECT_EQ(Stack(), "POPUP_INFO ");
    EXPECT_EQ(Global("TEXT_popup_info"), "15729372");
    // "No text" is the highest reference: it stays the unsigned number the menus compare with.
    uiPushDialog(0, 4294967295u);
    // As a signed 32-bit number this would read -1, and a comparison in a menu's Lua would fail.
    EXPECT_EQ(Global("TEXT_popup_info"), "4294967295");
}

TEST_F(MenuStack, AModalMenuBringsThePointerBackAndCountsAsAPopup) {
    // Removes the menus that SetUp loaded, so that just the three below exist.
    uiResetForTests();
    ASSERT_TRUE(Load(MenuDefinition("PLAIN") + MenuDefinition("ASKING", "modal") +
                     MenuDefinition("SOMETIMES", "modal lua \"askNow\"")));
    CKorvanQuorin app;
    app.m_pObjectCursor = new CVanCursor;
    // Any shape other than 0 would do: the change to 0 when ASKING is pushed must be visible.
    app.m_pObjectCursor->SetCursor(7, 0, -1);
    uiPush("PLAIN");
    EXPECT_EQ(app.m_pObjectCursor->m_nCurrentCursor, 7);
    EXPECT_FALSE(popupActive());
    uiPush("ASKING");
    EXPECT_EQ(app.m_pObjectCursor->m_nCurrentCursor, 0) << "the plain pointer";
    EXPECT_TRUE(popupActive());
    Run("askNow = false");
    uiPush("SOMETIMES");
    // ASKING is modal and still on the stack below, so the answer follows the top menu and not the
    // whole stack.
    EXPECT_FALSE(popupActive()) << "modal is evaluated each time";
    Run("askNow = true");
    EXPECT_TRUE(popupActive());
}

TEST_F(MenuStack, PushingResetsScrollOffsetsExceptWhereTheScrollBarKeepsThem) {
    uiResetForTests();
    ASSERT_TRUE(Load("menu { name 'LISTS'\n"
                     "  label { area 0 0 10 10 scrollbar 'BAR' }\n"
                     "  label { area 0 0 10 10 scrollbar skipReset } }"));
    uiItem* plain = Item("LISTS", 0);
    uiItem* keeping = Item("LISTS", 1);
    // Both items start from the same offset, so the difference after the push comes from the
    // scroll bar setting alone.
    plain->scroll.offset = -40;
    keeping->scroll.offset = -40;
    uiPush("LISTS");
    EXPECT_EQ(plain->scroll.offset, 0);
    EXPECT_EQ(keeping->scroll.offset, -40);
}

TEST_F(MenuStack, SetMenuActiveRunsTheEventsWithoutTouchingTheStack) {
    uiSetMenuActive("HELP", 0, 0, true);
    uiSetMenuActive("HELP", 0, 0, false);
    EXPECT_EQ(Global("opened"), "HELP ");
    EXPECT_EQ(Global("closed"), "HELP ");
    EXPECT_EQ(Stack(), "");
}

TEST_F(MenuStack, ALanguageChangeRetranslatesTheMenusTexts) {
    uiResetForTests();
    ASSERT_TRUE(Load("menu { name 'TEXTS'\n"
                     "  label { area 0 0 1 1 text 'GREETING' }\n"
                     "  label { area 0 0 1 1 text 1234 }\n"
                     "  template { name 'T' label { area 0 0 1 1 text 'INNER' } } }"));
    // Replaced after the load, so "fr:" marks a text translated again and "T:" one that still has
    // its translation from loading.
    Run("function getUiString(key) return 'fr:' .. key end");
    retranslateMenus();
    EXPECT_STREQ(uiVariantAsString(Item("TEXTS", 0)->text.value), "fr:GREETING");
    EXPECT_EQ(Item("TEXTS", 1)->text.value->value, 1234) << "a string reference has no key";
    EXPECT_STREQ(uiVariantAsString(Item("TEXTS", 2)->child->text.value), "T:INNER") << "nested items keep their text";
}

// A menu text in the installation's override folder, served as the menu editor serves it.
class MenuReload : public CUiTest {
  protected:
    // The file has to be written before the scan, which is what finds it. Since the resource comes
    // from a real file, a test can rewrite that file and reload, or save back to it.
    CRes* Install(const std::string& text) {
        m_tree.WriteFile("install/override/UI.menu", text);
        dimmAddOverride("install:/override", 0);
        dimmAddOverride("", 999);
        dimmScanOverrides("*", "*");
        return dimmGetResObject(CResRef("UI"), 1032, false);
    }
};

TEST_F(MenuReload, AReloadRestoresTheStackInOrderWithoutOpeningItsMenus) {
    CRes* res = Install(MenuDefinition("FIRST") + MenuDefinition("SECOND") + MenuDefinition("GONE") +
                        MenuDefinition("STATED", "state 3"));
    ASSERT_NE(res, nullptr);
    ASSERT_TRUE(uiLoadMenu(res));
    uiPush("SECOND");
    uiPush("FIRST");
    uiPush("GONE");
    // Pushed by pointer so that exactly the variant for state 3 is on the stack.
    uiPushMenu(findMenu("STATED", 0, 3));
    uiPush("SECOND");

    // The text changes: GONE is no more and STATED has only its any-state variant (-1).
    m_tree.WriteFile("install/override/UI.menu",
                     MenuDefinition("FIRST") + MenuDefinition("SECOND") + MenuDefinition("STATED", "state - 1"));
    Run("opened = ''");
    uiRefreshMenu();
    EXPECT_EQ(Stack(), "SECOND FIRST STATED SECOND ");
    // With GONE dropped, STATED moves from index 3 to 2. Its state 3 variant no longer exists, so
    // the one for -1 takes the place.
    EXPECT_EQ(getStackMenu(2), findMenu("STATED", 0, -1));
    EXPECT_EQ(Global("opened"), "") << "restoring opens nothing";
    EXPECT_NE(uiGetMenuText(), nullptr);
}

// Each load compiles the menus' Lua afresh; what earlier loads made goes, so a hundred reloads
// take no more memory than the first few, and an item of an earlier load is no item any more.
TEST_F(MenuReload, AHundredReloadsKeepMemoryBoundedAndForgetTheOldItems) {
    std::string text;
    for (int i = 0; i < 20; ++i)
        text += MenuDefinition("MENU" + std::to_string(i));
    ASSERT_TRUE(uiLoadMenu(Install(text)));
    ASSERT_NE(findMenu("MENU0", 0, 0), nullptr);
    // Kept as an address to ask about later. After a reload it must not be dereferenced, just
    // passed to uiIsItem.
    const uiItem* first = findMenu("MENU0", 0, 0)->items;
    ASSERT_NE(first, nullptr);
    ASSERT_TRUE(uiIsItem(first));
    const auto luaBytes = []() {
        // A full collection first, so that garbage waiting to be freed is not counted. Lua reports
        // whole kilobytes and the rest separately: 300 and 512 make 300 * 1024 + 512 = 307712
        // bytes.
        lua_gc(g_lua, LUA_GCCOLLECT, 0);
        return lua_gc(g_lua, LUA_GCCOUNT, 0) * 1024 + lua_gc(g_lua, LUA_GCCOUNTB, 0);
    };
    // The first reloads may still grow tables and caches, so the measurement starts after five of
    // them.
    for (int i = 0; i < 5; ++i)
        uiRefreshMenu();
    const int settled = luaBytes();
    for (int i = 0; i < 100; ++i)
        uiRefreshMenu();
    const int after = luaBytes();
    // Spread over 100 reloads the limit allows about 40 bytes each, so even one small object kept
    // per reload would exceed it.
    EXPECT_LT(after - settled, 4096) << "Lua heap " << settled << " -> " << after << " bytes";
    EXPECT_NE(findMenu("MENU19", 0, 0), nullptr);
    EXPECT_FALSE(uiIsItem(first));
}

TEST_F(MenuReload, SavingRewritesOnlyMovedItemsAndNeverInstances) {
    // The uneven spaces in STILL's area and the comment show whether text is copied or written
    // anew: both must come back exactly as they are here.
    const std::string text = "menu { name 'EDITED' -- the editor keeps comments\n"
                             "  label { area 1   2 3 4 name 'STILL' }\n"
                             "  label { area -5 6 7 8 name 'MOVED' }\n"
                             "  template { label { area 0 0 9 9 } name 'TPL' }\n"
                             "}\n";
    CRes* res = Install(text);
    ASSERT_TRUE(uiLoadMenu(res));
    uiItem* moved = uiLookupItem("MOVED");
    ASSERT_NE(moved, nullptr);
    // A position long enough to grow the text by more than the old limit of 256 bytes.
    moved->area = SDL_Rect{-1234567890, 1234567890, 2000000000, 2000000000};
    // Creates an instance that has no place in the source text. The template's own line must come
    // back unchanged and no item may be added for it.
    uiCreateFromTemplate(CString("TPL"), CPoint(50, 60), 1, 0, 0);

    std::string saved;
    const int length = saveMenus(saved, uiGetMenuText(), uiGetMenuTextLength());
    EXPECT_EQ(length, static_cast<int>(saved.size()));
    EXPECT_EQ(saved, "menu { name 'EDITED' -- the editor keeps comments\n"
                     "  label { area 1   2 3 4 name 'STILL' }\n"
                     "  label { area -1234567890 1234567890 2000000000 2000000000 name 'MOVED' }\n"
                     "  template { label { area 0 0 9 9 } name 'TPL' }\n"
                     "}\n");
    // Saving also moves the recorded position of the area to where it lies in the new text. With
    // the old offset and length, a second save would replace the wrong bytes.
    EXPECT_EQ(saved.substr(static_cast<size_t>(moved->areaSourceOffset), static_cast<size_t>(moved->areaSourceLength)),
              "-1234567890 1234567890 2000000000 2000000000");
    EXPECT_EQ(findMenu("edited", 0, 0)->items->name, std::string("STILL")) << "the table is sorted by name again";

    // The menu editor's save writes the file back where it came from.
    uiResetForTests();
    // The save above went into a separate string, so this loads the original text again, with
    // MOVED back at -5 6 7 8.
    ASSERT_TRUE(uiLoadMenu(res));
    uiLookupItem("MOVED")->area.x = 77;
    EXPECT_TRUE(uiSaveMenus());
    // Just x was changed, from -5 to 77, so the other three numbers must be written back as they
    // were.
    EXPECT_NE(m_tree.ReadFile("install/override/UI.menu").find("area 77 6 7 8 name 'MOVED'"), std::string::npos);
}

} // namespace
