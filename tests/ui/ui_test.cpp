#include "ui/ui.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "LogCapture.h"
#include "TestTree.h"
#include "app/Quorin.h"
#include "app/QuorinLua.h"
#include "core/CCrypt.h"
#include "core/QuDLC.h"
#include "core/QuDataTypes.h"
#include "core/QuDimm.h"
#include "core/QuDimmPrivate.h"
#include "core/QuIni.h"
#include "core/QuResText.h"

namespace {

const int TYPE_MENU = 1032;
const int TYPE_LUA = 1033;

class UiNatives : public ::testing::Test {
  protected:
    void SetUp() override {
        if (g_lua == nullptr) {
            ASSERT_EQ(bootstrapLua(), LUA_OK);
        }
        uiLoadFunctions();
        Run("options = {} printIni = nil");
        optionsHaveChanged = 0;
        dimmResetForTests();
        const char* home = getenv("HOME");
        m_savedHome = home != nullptr ? home : "";
        setenv("HOME", m_tree.Home().c_str(), 1);
        CQuorin::m_sGameName = "UiTest";
        m_tree.MakeDir("home/.local/share/UiTest");
        m_top = lua_gettop(g_lua);
    }
    void TearDown() override {
        EXPECT_EQ(lua_gettop(g_lua), m_top);
        dimmResetForTests();
        setenv("HOME", m_savedHome.c_str(), 1);
        CQuorin::m_sGameName.Empty();
        optionsHaveChanged = 0;
    }

    static void Run(const char* chunk) { ASSERT_EQ(luaL_dostring(g_lua, chunk), LUA_OK) << lua_tostring(g_lua, -1); }

    // Calls the global function name with the values already pushed.
    static void Call(const char* name, int count) {
        lua_getglobal(g_lua, name);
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
    Run("Vantorix_AddDLC('mydlc', 'some text', 12345.9, -2.5, 'second', 1e20, 'third')");
    ASSERT_GT(DLCGetCount(), 0);
    CDLC* record = DLCGet(DLCGetCount());
    EXPECT_STREQ(record->m_name, "mydlc");
    EXPECT_STREQ(record->m_text, "some text");
    EXPECT_EQ(record->m_strref, 12345);
    EXPECT_EQ(record->m_value1, -2);
    EXPECT_STREQ(record->m_altName1, "second");
    EXPECT_EQ(record->m_value2, INT32_MAX) << "a number beyond 32 bits is held at the end of the range";
    EXPECT_STREQ(record->m_altName2, "third");
    EXPECT_EQ(DLCFindByName("THIRD"), record);

    Run("Vantorix_AddDLCContent('Zeta', 3.7) Vantorix_AddDLCContent('alpha', 1)");
    ASSERT_NE(DLCFindContent("ZETA"), nullptr);
    EXPECT_EQ(DLCFindContent("ZETA")->m_package, 3);
}

void RecordEntry(const char* key, const char* value, void* context) {
    static_cast<std::vector<std::string>*>(context)->push_back(std::string(key) + "=" + value);
}

int s_forgedCalls = 0;
void ForgedTarget(const char*, const char*, void*) { ++s_forgedCalls; }

TEST_F(UiNatives, SectionCallbacksIgnorePointersFromLua) {
    Run("options = { S = { k = 'v' } }");
    s_forgedCalls = 0;
    CLogCapture log;
    lua_pushlightuserdata(g_lua, reinterpret_cast<void*>(&ForgedTarget));
    lua_pushstring(g_lua, "k");
    lua_pushstring(g_lua, "v");
    lua_pushlightuserdata(g_lua, &s_forgedCalls);
    Call("Quorin_GetSectionCallback", 4);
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
    KVGetPrivateProfileSection("S", RecordEntry, &seen);
    EXPECT_EQ(seen, (std::vector<std::string>{"forged=entry", "k=v"}));
    Run("Quorin_GetSectionCallback(savedToken, 'late', 'entry', nil)");
    EXPECT_EQ(seen.size(), 2u);
    Run("getOptionsSection = originalGetOptionsSection originalGetOptionsSection = nil savedToken = nil");
}

TEST_F(UiNatives, OptionLinesGoOnlyToTheFileBeingWritten) {
    FILE* other = tmpfile();
    ASSERT_NE(other, nullptr);
    CLogCapture log;
    lua_pushlightuserdata(g_lua, other);
    lua_pushstring(g_lua, "forged line\n");
    Call("Vantorix_WriteINILine", 2);
    EXPECT_EQ(ftell(other), 0);
    fclose(other);
    EXPECT_TRUE(log.HasPart("Vantorix_WriteINILine: not an options file of the engine"));

    Run("function printIni(file) "
        "  savedFile = file "
        "  Vantorix_WriteINILine(file + 1, 'forged') "
        "  Vantorix_WriteINILine(file, 'first\\0line\\n') "
        "end");
    KVWritePrivateProfileString("S", "k", "v");
    quWriteInifile();
    std::string expected("first\0line\n", 11);
    EXPECT_EQ(m_tree.ReadFile("home/.local/share/UiTest/Korvan.lua"), expected) << "text is written unchanged";
    Run("Vantorix_WriteINILine(savedFile, 'late line\\n') savedFile = nil printIni = nil");
    EXPECT_EQ(m_tree.ReadFile("home/.local/share/UiTest/Korvan.lua"), expected);
}

TEST_F(UiNatives, DoFileRunsTheLuaResourceThenDropsItsBytes) {
    CRes* res = Serve("includes", TYPE_LUA, "includesRan = (includesRan or 0) + 1");
    Run("includesRan = nil");
    uiDoFile("includes");
    lua_getglobal(g_lua, "includesRan");
    EXPECT_EQ(lua_tointeger(g_lua, -1), 1);
    lua_pop(g_lua, 1);
    EXPECT_EQ(res->m_pData, nullptr);
    EXPECT_EQ(res->m_bParsed, 0);

    CLogCapture log;
    uiDoFile("absent");
    EXPECT_TRUE(log.Lines().empty()) << "an absent resource is no error";
}

// The factory of the game: Lua resources are text resources.
class CLuaTextQuorin : public CQuorin {
  public:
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
    text.resize(text.size() + 2);
    ASSERT_TRUE(CCrypt::EncryptText(text.data(), length));
    text.resize(static_cast<size_t>(length));
    CRes* res = Serve("SCRAMBLE", TYPE_LUA, text);
    ASSERT_NE(dynamic_cast<CResText*>(res), nullptr);

    uiDoFile("SCRAMBLE");
    lua_getglobal(g_lua, "scrambledRan");
    EXPECT_STREQ(lua_tostring(g_lua, -1), "yes");
    lua_pop(g_lua, 1);
    Run("scrambledRan = nil");
    dimmResetForTests();
    g_pQuorin = previous;
}

TEST_F(UiNatives, DoFileLeavesErrorsOnTheStack) {
    Serve("broken", TYPE_LUA, "local x = ");
    CLogCapture log;
    uiDoFile("broken");
    ASSERT_EQ(lua_gettop(g_lua), m_top + 1);
    std::string message = lua_tostring(g_lua, -1);
    lua_pop(g_lua, 1);
    EXPECT_TRUE(log.Has("Err: " + message));
    EXPECT_NE(message.find("broken.lua"), std::string::npos);

    log.Clear();
    Serve("raising", TYPE_LUA, "error('at run time')");
    uiDoFile("raising");
    ASSERT_EQ(lua_gettop(g_lua), m_top + 1);
    message = lua_tostring(g_lua, -1);
    lua_pop(g_lua, 1);
    EXPECT_TRUE(log.Has("Error [" + message + "] in raising.lua"));
}

TEST_F(UiNatives, DoFileRefusesPrecompiledResources) {
    ASSERT_EQ(luaL_dostring(g_lua, "return string.dump(function() compiledRan = true end)"), LUA_OK);
    size_t length = 0;
    const char* bytes = lua_tolstring(g_lua, -1, &length);
    std::string chunk(bytes, length);
    lua_pop(g_lua, 1);
    Serve("compiled", TYPE_LUA, chunk);
    CLogCapture log;
    uiDoFile("compiled");
    ASSERT_EQ(lua_gettop(g_lua), m_top + 1);
    lua_pop(g_lua, 1);
    EXPECT_TRUE(log.Has("Refused precompiled Lua chunk compiled.lua"));
    EXPECT_TRUE(log.HasPart("Err: "));
    lua_getglobal(g_lua, "compiledRan");
    EXPECT_TRUE(lua_isnil(g_lua, -1));
    lua_pop(g_lua, 1);
}

TEST_F(UiNatives, LoadMenuDemandsTheDefinitions) {
    CRes* menu = Serve("UI", TYPE_MENU, "menu { name 'START' }");
    EXPECT_TRUE(uiLoadMenu(menu));
    EXPECT_NE(menu->m_pData, nullptr);
    EXPECT_FALSE(uiLoadMenu(nullptr));
    CRes* empty = dimmGetResObject(CResRef("NOMENU"), TYPE_MENU, true);
    CLogCapture log;
    EXPECT_FALSE(uiLoadMenu(empty));
    EXPECT_TRUE(log.HasPart("Demanded resource but failed to find anything! Resource: NOMENU"));
}

} // namespace

// --- Menu stack ------------------------------------------------------------------------------

class MenuStack : public UiNatives {
  protected:
    void SetUp() override {
        UiNatives::SetUp();
        uiClearMenus();
        Run("opened = '' closed = ''");
    }
    void TearDown() override {
        uiClearMenus();
        UiNatives::TearDown();
    }

    static std::string Global(const char* name) {
        lua_getglobal(g_lua, name);
        std::string value = lua_isstring(g_lua, -1) ? lua_tostring(g_lua, -1) : "(none)";
        lua_pop(g_lua, 1);
        return value;
    }

    // A defined menu whose onopen and onclose append its name to the globals opened and
    // closed.
    static uiMenu* Define(const char* name) {
        uiMenu* menu = uiAddMenu(name);
        menu->m_onOpen = CString(("opened = opened .. '" + std::string(name) + " '").c_str());
        menu->m_onClose = CString(("closed = closed .. '" + std::string(name) + " '").c_str());
        return menu;
    }
};

TEST_F(MenuStack, PushAndPopRunTheMenusScriptsAndFindNamesInAnyCase) {
    uiMenu* help = Define("HELP");
    Define("JOURNAL");
    EXPECT_EQ(uiAddMenu("help"), help) << "a name is defined once";
    EXPECT_EQ(uiAddMenu(""), nullptr);

    uiPush("help");
    uiPush("JOURNAL");
    uiPush("HELP"); // already there: stays, its onopen does not run again
    EXPECT_TRUE(uiIsMenuOnStack(CString("Help")));
    EXPECT_TRUE(uiIsMenuOnStack(CString("JOURNAL")));
    EXPECT_EQ(Global("opened"), "HELP JOURNAL ");

    // A menu below the top comes off as well.
    uiPop("HELP");
    EXPECT_FALSE(uiIsMenuOnStack(CString("HELP")));
    EXPECT_TRUE(uiIsMenuOnStack(CString("JOURNAL")));
    EXPECT_EQ(Global("closed"), "HELP ");

    CLogCapture log;
    uiPop("HELP");
    uiPush("NOWHERE");
    EXPECT_TRUE(log.HasPart("uiPop: menu HELP is not on the stack"));
    EXPECT_TRUE(log.HasPart("uiPush: no menu named NOWHERE"));
    EXPECT_EQ(Global("closed"), "HELP ");
    EXPECT_FALSE(uiIsMenuOnStack(CString("NOWHERE")));
}

TEST_F(MenuStack, AFailingMenuScriptIsLoggedAndTheMenuStillOpens) {
    uiAddMenu("BROKEN")->m_onOpen = "error('no such control')";
    CLogCapture log;
    uiPush("BROKEN");
    EXPECT_TRUE(uiIsMenuOnStack(CString("BROKEN")));
    EXPECT_TRUE(log.HasPart("no such control"));
    EXPECT_TRUE(log.HasPart("in BROKEN"));
}

TEST_F(MenuStack, TheOverlayIsADefinedMenuOrNone) {
    Define("QuitMenu");
    CLogCapture log;
    Run("Vantorix_SetOverlay('OtherMenu')");
    EXPECT_EQ(uiGetOverlayMenu(), nullptr);
    EXPECT_TRUE(log.HasPart("no menu named OtherMenu"));

    Run("Vantorix_SetOverlay('QuitMenu')");
    ASSERT_NE(uiGetOverlayMenu(), nullptr);
    EXPECT_STREQ(uiGetOverlayMenu()->m_name, "QuitMenu");
    EXPECT_FALSE(uiIsMenuOnStack(CString("QuitMenu"))) << "the overlay is not on the stack";
    Run("Vantorix_SetOverlay(nil)");
    EXPECT_EQ(uiGetOverlayMenu(), nullptr);
}
