/*
 * Writes a small game installation to disk, starts the resource manager on it, and checks what it
 * serves, which language and fonts it settles on and what it logs. A test may alter files or
 * options, then calls Start, which stores options and runs dimmInit under a temporary HOME and
 * LANG, and reads the outcome through helpers that return plain text. The override list and the
 * Lua state are globals that outlive a start, so the tests that start in a loop reset both before
 * each round. File contents name their own source, so a served text tells which copy won.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "LogCapture.h"
#include "QuDimmFixture.h"
#include "ResourceWriters.h"
#include "ZipWriter.h"
#include "app/Quorin.h"
#include "app/QuorinLua.h"
#include "app/ckorvanquorin.h"
#include "core/QuDataTypes.h"
#include "core/QuIni.h"

namespace {

const int TYPE_ITM = 1005;
const int TYPE_CHR = 1018;
const int TYPE_MENU = 1032;

// An environment variable set for the life of the object.
class CScopedEnv {
  public:
    // The old value is copied into m_old before Set runs, because the pointer from getenv may stop
    // being valid once setenv changes the same variable.
    CScopedEnv(const char* name, const char* value) : m_name(name) {
        const char* old = std::getenv(name);
        m_had = old != nullptr;
        if (m_had) m_old = old;
        Set(value);
    }
    ~CScopedEnv() {
        if (m_had)
            setenv(m_name.c_str(), m_old.c_str(), 1);
        else
            unsetenv(m_name.c_str());
    }
    // Null removes the variable, which differs from setting it to an empty string.
    void Set(const char* value) {
        if (value != nullptr)
            setenv(m_name.c_str(), value, 1);
        else
            unsetenv(m_name.c_str());
    }

  private:
    std::string m_name;
    std::string m_old;
    // Tells a variable that was unset from one that was empty, since m_old is empty in both cases
    // and the destructor must restore the right one.
    bool m_had = false;
};

// A generated installation started the way the program starts it: the game's application
// object, a bootstrapped Lua state with empty options, and a user folder below the tree.
class DimmInit : public CDimmTest {
  protected:
    void SetUp() override {
        CDimmTest::SetUp();
        ASSERT_EQ(bootstrapLuaState(g_lua), LUA_OK);
        // Both globals must be nil at the outset: includes.lua counts its runs in the first, and
        // the language tests read the second.
        ASSERT_EQ(luaL_dostring(g_lua, "included = nil uiTranslationFile = nil"), LUA_OK);
        CQuorin::m_sGameName = "InitTest";
        // The Lua stack height before the test; TearDown compares against it, so start-up or a
        // helper that leaves a value behind fails the test, including the one with a script error.
        m_top = lua_gettop(g_lua);
        WriteInstallation();
    }
    void TearDown() override {
        EXPECT_EQ(lua_gettop(g_lua), m_top);
        // Later tests of this program start from empty options again.
        bootstrapLuaState(g_lua);
        CQuorin::m_sGameName.Empty();
        optionsHaveChanged = 0;
        CDimmTest::TearDown();
    }

    // Where the writable folder lands for HOME = <root>/user.
    static constexpr const char* USER_FOLDER = "user/.local/share/InitTest/";
    void WriteHome(const std::string& relative, const std::string& contents) {
        m_tree.WriteFile(USER_FOLDER + relative, contents);
    }
    void WritePackage(const std::string& relative, std::initializer_list<std::pair<const char*, const char*>> members) {
        CZipWriter zip;
        for (const auto& member : members)
            zip.Add(member.first, member.second);
        ASSERT_TRUE(zip.WriteTo(m_tree.Root() / relative));
    }

    // OVER exists in the archive, the install override and the home override, and OPTWIN in the
    // home override and the option folder, so those two names test precedence. The other resources
    // exist once each, so finding one proves that its place was scanned.
    void WriteInstallation() {
        CBiffWriter biff;
        // AddFile returns the file's index inside the archive, which the key entries below need
        // for their locators.
        uint32_t base = biff.AddFile("from archive");
        uint32_t over = biff.AddFile("over from archive");
        Write("install/data/base.bif", biff.Build());
        CKeyFileWriter key;
        key.AddBif("data/base.bif");
        key.AddResource("BASEITM", TYPE_ITM, CKeyFileWriter::Locator(0, base));
        key.AddResource("OVER", TYPE_ITM, CKeyFileWriter::Locator(0, over));
        Write("install/quorin.key", key.Build());

        m_tree.WriteFile("install/override/OVER.itm", "install override");
        WriteHome("override/OVER.itm", "home override");
        WriteHome("override/OPTWIN.itm", "home override");
        m_tree.WriteFile("mods/OPTWIN.itm", "option folder");
        // Adds one per run, so a global of 1 after start-up means that the script ran exactly
        // once.
        m_tree.WriteFile("install/override/includes.lua", "included = (included or 0) + 1");

        WritePackage(std::string(USER_FOLDER) + "home.zip", {{"override/HOMEZIP.itm", "home package"}});
        WritePackage("install/inst.zip", {{"override/INSTZIP.itm", "install package"},
                                          {"override/UI.menu", "menu definitions"},
                                          {"lang/fr_FR/dialog.tlk", "french strings"}});
        WritePackage("install/dlc/extra.zip", {{"override/DLCZIP.itm", "dlc package"}});
        WritePackage("install/workshop/item.mod", {{"override/MODZIP.itm", "workshop package"}});

        m_tree.WriteFile("install/lang/de_DE/dialog.tlk", "german strings");
        m_tree.WriteFile("install/lang/de_DE/override/LANGRES.itm", "deutsch");
        m_tree.WriteFile("install/lang/de_DE/override/L_de_DE.lua", "-- translation");
        // A language folder without dialog.tlk, which must not be offered or chosen as a language.
        m_tree.WriteFile("install/lang/xx_XX/readme.txt", "no string table here");
    }

    // Options as the player left them, then start-up.
    void Start(const char* language, const char* systemLanguage = "C") {
        // The options have to be stored before dimmInit, which reads them. A null language leaves
        // the option unset so that LANG can decide.
        if (language != nullptr) KVWritePrivateProfileString("Language", "Text", language);
        // The temporary string lives until the end of the full expression, so the pointer from
        // c_str stays valid for the call.
        KVWritePrivateProfileString("OVERRIDES", "mods", (m_tree.Root() / "mods").string().append("/").c_str());
        // Both variables hold only until Start returns; dimmInit must therefore work out the user
        // folder and the system language during the call.
        CScopedEnv home("HOME", (m_tree.Root() / "user").c_str());
        CScopedEnv system("LANG", systemLanguage);
        ASSERT_TRUE(dimmInit());
    }

    static std::string Served(const char* name, int type = TYPE_ITM) {
        // The false argument asks for an existing object only, so an unknown name gives null here
        // instead of a new entry in the table.
        CRes* res = dimmGetResObject(CResRef(name), type, false);
        if (res == nullptr) return "(no object)";
        void* data = dimmDemand(res);
        // The size is read after the demand, and an object without data gives a text of its own,
        // distinct from a missing object.
        return data != nullptr ? Bytes(data, res->m_nSize) : std::string("(none)");
    }
    static std::string Option(const char* section, const char* key) {
        const char* value = GetPrivateProfileObject(section, key);
        return value != nullptr ? value : "(absent)";
    }
    // A global's text, "(nil)" when it is nil.
    static std::string Global(const char* name) {
        lua_getglobal(g_lua, name);
        // lua_tostring turns a number into text, so the counter 1 compares as "1". The text is
        // copied before the pop, since Lua may free it once it leaves the stack. The global must
        // be nil, a string or a number.
        std::string value = lua_isnil(g_lua, -1) ? "(nil)" : lua_tostring(g_lua, -1);
        lua_pop(g_lua, 1);
        return value;
    }
    static bool LanguageVisible(const char* code) {
        lua_getglobal(g_lua, "languages");
        lua_getfield(g_lua, -1, code);
        bool visible = !lua_isnil(g_lua, -1);
        // Removes the field and the table below it, keeping the stack at the height TearDown
        // expects.
        lua_pop(g_lua, 2);
        return visible;
    }
    static bool HasPriority(int priority) {
        for (int i = 0; i < overrides.GetSize(); ++i) {
            if (overrides[i].priority == priority) return true;
        }
        return false;
    }

    CKorvanQuorin m_game;
    int m_top = 0;
};

TEST_F(DimmInit, BuildsTheWholeManagerFromAGeneratedInstallation) {
    CLogCapture log;
    Start("de_DE");

    EXPECT_TRUE(std::filesystem::is_directory(m_tree.Root() / USER_FOLDER));
    EXPECT_STREQ(g_movieFolder, SDL_HasSSE3() ? "movies" : "movies/lo");
    // The built-in slots, the option folder and the four language slots.
    EXPECT_EQ(overrides.GetSize(), 20);
    // With 20 slots this is index 19: the temporary override stays last even after the language
    // slots have joined.
    EXPECT_EQ(tempOverrideId, overrides.GetSize() - 1);

    EXPECT_EQ(Served("BASEITM"), "from archive");
    EXPECT_EQ(Served("OVER"), "home override");
    EXPECT_EQ(Served("OPTWIN"), "option folder");
    EXPECT_EQ(Served("HOMEZIP"), "home package");
    EXPECT_EQ(Served("INSTZIP"), "install package");
    EXPECT_EQ(Served("DLCZIP"), "dlc package");
    EXPECT_EQ(Served("MODZIP"), "workshop package");
    EXPECT_EQ(Served("LANGRES"), "deutsch");

    EXPECT_STREQ(dimmGetLanguage(), "de_DE");
    EXPECT_EQ(Option("Language", "Text"), "de_DE");
    EXPECT_TRUE(LanguageVisible("de_DE"));
    // The string table of fr_FR exists only inside inst.zip, so this also proves that packages
    // count when languages are collected.
    EXPECT_TRUE(LanguageVisible("fr_FR"));
    EXPECT_FALSE(LanguageVisible("xx_XX"));
    EXPECT_EQ(Global("uiTranslationFile"), "de_DE");

    EXPECT_EQ(Global("included"), "1");
    CRes* menu = dimmGetResObject(CResRef("UI"), TYPE_MENU, false);
    ASSERT_NE(menu, nullptr);
    // The menu's data is already present without a demand from the test, so start-up itself loaded
    // it.
    EXPECT_NE(menu->m_pData, nullptr);
    EXPECT_FALSE(log.HasPart("Error loading menu"));

    // Before the packages, after them, and after the language slots joined.
    std::string firstSlot = "scanning:(0) " + std::string(installPath) + "/override";
    int scans = 0;
    for (const std::string& line : log.Lines())
        scans += line == firstSlot;
    EXPECT_EQ(scans, 3);
}

TEST_F(DimmInit, LanguageComesFromTheOptionOrTheSystemAndMustHaveAStringTable) {
    struct Case {
        const char* option; // null: not set
        const char* system; // LANG
        const char* chosen;
    };
    // The option beats LANG, as fr_FR over de_DE shows, and an encoding suffix such as .UTF-8 is
    // dropped. An option that names no usable language gives en_US rather than falling back to
    // LANG: zz_ZZ with de_DE still ends in English.
    const Case CASES[] = {
        {"de_DE", "C", "de_DE"},     {nullptr, "de_DE.UTF-8", "de_DE"}, {"fr_FR", "de_DE", "fr_FR"},
        {"zz_ZZ", "de_DE", "en_US"}, {nullptr, "C", "en_US"},           {"xx_XX", "C", "en_US"},
        {"../de_DE", "C", "en_US"},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.option != nullptr ? c.option : "(no option)");
        ResetManager();
        // Empties the options of the round before. Otherwise the de_DE stored by the first case
        // could answer the second, which has to be decided by LANG.
        ASSERT_EQ(bootstrapLuaState(g_lua), LUA_OK);
        Start(c.option, c.system);
        EXPECT_STREQ(dimmGetLanguage(), c.chosen);
        // The choice is written back, so a rejected option such as zz_ZZ reads en_US afterwards.
        EXPECT_EQ(Option("Language", "Text"), c.chosen);
        bool english = std::strcmp(c.chosen, "en_US") == 0;
        // The slots that a language other than English adds; en_US must have none of them.
        for (int priority : {1, 4, 6, 11})
            EXPECT_EQ(HasPriority(priority), !english) << priority;
        EXPECT_EQ(Served("LANGRES"), std::strcmp(c.chosen, "de_DE") == 0 ? "deutsch" : "(no object)");
        EXPECT_EQ(Global("uiTranslationFile"), std::strcmp(c.chosen, "de_DE") == 0 ? "de_DE" : "(nil)");
    }
}

TEST_F(DimmInit, FontOptionsGetDefaultsAndRetiredFontsAreReplaced) {
    struct Case {
        const char* language;
        const char* before; // null: not set
        const char* after;
    };
    // A missing font gets the default for its language and a retired one its successor, while an
    // unknown name is kept. PERMIANS stays as it is because the whole name must match, not just
    // the beginning PERMIAN.
    const Case CASES[] = {
        {"ja_JP", nullptr, "MEIRYO"},    {"ko_KR", "UNBOM", "NANUM"},     {"ru_RU", "PERMIAN", "PTSERIF"},
        {"uk_UA", "PERMIAN", "PTSERIF"}, {"zh_CN", "SIMSUN", "NOTOSANS"}, {"ja_JP", "MSGOTHIC", "MEIRYO"},
        {"ko_KR", "CUSTOM", "CUSTOM"},   {"zh_CN", nullptr, "NOTOSANS"},  {"ru_RU", "PERMIANS", "PERMIANS"},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(std::string(c.language) + " " + (c.before != nullptr ? c.before : "(not set)"));
        ResetManager();
        ASSERT_EQ(bootstrapLuaState(g_lua), LUA_OK);
        if (c.before != nullptr) KVWritePrivateProfileString("Fonts", c.language, c.before);
        // The text language is English throughout, so the font entries are settled whatever
        // language is chosen.
        Start("en_US");
        EXPECT_EQ(Option("Fonts", c.language), c.after);
    }
}

TEST_F(DimmInit, ReplacedCharacterIsServedAtTheNextDemand) {
    WriteHome("characters/PLAYER1.chr", "first character");
    Start("en_US");
    // This first demand loads the old bytes, so the later check fails if they are still served
    // after the replacement.
    ASSERT_EQ(Served("PLAYER1", TYPE_CHR), "first character");

    char newer[] = "replaced character";
    // The size leaves out the terminating zero, which would otherwise become part of the served
    // text.
    ASSERT_TRUE(dimmReplaceResourceWithData("home:/characters", "PLAYER1", TYPE_CHR, newer, sizeof newer - 1));
    EXPECT_EQ(Served("PLAYER1", TYPE_CHR), "replaced character");
}

TEST_F(DimmInit, MemoryServedResourcesFallBackToTheirDiskCopies) {
    Start("en_US");
    // One resource each from the archive, an override folder and a package, as each must find its
    // way back to a different kind of source.
    for (const char* name : {"BASEITM", "OVER", "INSTZIP"}) {
        CRes* res = dimmGetResObject(CResRef(name), TYPE_ITM, false);
        ASSERT_NE(res, nullptr) << name;
        // 16 is the length of the text without its terminator.
        dimmServiceFromMemory(res, const_cast<char*>("saved game state"), 16, true, true);
        EXPECT_EQ(Served(name), "saved game state");
    }
    dimmDumpAllInTempOverride();
    EXPECT_EQ(Served("BASEITM"), "from archive");
    EXPECT_EQ(Served("OVER"), "home override");
    EXPECT_EQ(Served("INSTZIP"), "install package");
}

TEST_F(DimmInit, ScriptErrorLeftOnTheStackIsLoggedAsAMenuError) {
    // Replaces the script written during set-up, so it must come before Start. Level 0 keeps Lua
    // from putting a position in front of the message, which lets the log lines be compared
    // exactly.
    m_tree.WriteFile("install/override/includes.lua", "error('includes failed', 0)");
    CLogCapture log;
    Start("en_US");
    EXPECT_TRUE(log.Has("Error [includes failed] in includes.lua"));
    EXPECT_TRUE(log.Has("Error loading menu: includes failed"));
}

} // namespace
