// The sample's menus against every name the engine asks them for: each menu the engine pushes or
// shows as the overlay (a name written out in its sources, directly, through a named constant or
// in a Lua chunk it runs), each Lua function it calls by name, each menu its menus' Lua pushes and
// each function that Lua calls, and each text key a menu shows. The sample's interface scripts
// and menu text are loaded as the game loads them (includes first, which runs the other Lua
// files, then the menu text), and the loader itself reports no name missing.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "LogCapture.h"
#include "MenuTest.h"

namespace {

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string Resources() { return std::string(QU_SAMPLE_SOURCE) + "/resources/"; }

// The engine's sources, each file's text.
std::vector<std::pair<std::string, std::string>> Sources() {
    std::vector<std::pair<std::string, std::string>> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(QU_ENGINE_SOURCE)) {
        const std::string extension = entry.path().extension().string();
        if (extension == ".cpp" || extension == ".h")
            files.emplace_back(entry.path().lexically_relative(QU_ENGINE_SOURCE).string(), ReadFile(entry.path()));
    }
    return files;
}

// The C++ string constants of the sources: NAME = "text", NAME[] = "text", NAME("text"), by file.
std::map<std::string, std::map<std::string, std::string>>
Constants(const std::vector<std::pair<std::string, std::string>>& files) {
    std::map<std::string, std::map<std::string, std::string>> constants;
    const std::regex definition(R"(\b([A-Z][A-Z0-9_]*)\s*(?:\[\])?\s*(?:=\s*|\(\s*)\"([A-Za-z0-9_]+)\")");
    for (const auto& [file, text] : files) {
        std::istringstream lines(text);
        for (std::string line; std::getline(lines, line);) {
            if (line.find('"') == std::string::npos) continue;
            for (auto it = std::sregex_iterator(line.begin(), line.end(), definition); it != std::sregex_iterator();
                 ++it)
                constants[file].emplace((*it)[1].str(), (*it)[2].str());
        }
    }
    return constants;
}

// The text of each call of function in text: from its parenthesis to the end of the statement.
std::vector<std::string> CallsOf(const std::string& text, const std::string& function) {
    std::vector<std::string> calls;
    const std::string opening = function + "(";
    for (size_t at = text.find(opening); at != std::string::npos; at = text.find(opening, at + 1)) {
        if (at > 0 && (std::isalnum(static_cast<unsigned char>(text[at - 1])) != 0 || text[at - 1] == '_')) continue;
        const size_t end = text.find(';', at);
        calls.push_back(
            text.substr(at + opening.size(), (end == std::string::npos ? text.size() : end) - at - opening.size()));
    }
    return calls;
}

class SampleMenuNames : public CUiTest {
  protected:
    void SetUp() override {
        CUiTest::SetUp();
        m_failure.clear();
        // The game's Lua state has the base, string, table and math libraries, whatever state
        // an earlier test of this program left behind.
        const struct {
            const char* name;
            lua_CFunction open;
        } libraries[] = {
            {"_G", luaopen_base}, {"string", luaopen_string}, {"table", luaopen_table}, {"math", luaopen_math}};
        for (const auto& library : libraries) {
            luaL_requiref(g_lua, library.name, library.open, 1);
            lua_pop(g_lua, 1);
        }
        // The Lua files includes runs are the installation's resources of the same names.
        lua_register(g_lua, "Vantorix_DoFile", DoSampleFile);
        lua_pushstring(g_lua, "includes");
        DoSampleFile(g_lua);
        ASSERT_EQ(m_failure, "");
        lua_settop(g_lua, m_top);
        m_menuText = ReadFile(Resources() + "UI.menu");
        ASSERT_FALSE(m_menuText.empty());
        ASSERT_TRUE(Load(m_menuText));
        m_loadLog = m_log.Lines();
    }

    // Runs the sample's Lua file of the name on the stack's top; a failure is kept in m_failure.
    static int DoSampleFile(lua_State* L) {
        const std::string name = lua_tostring(L, -1) != nullptr ? lua_tostring(L, -1) : "";
        const std::string text = ReadFile(Resources() + name + ".lua");
        const std::string chunk = name + ".lua";
        if (text.empty() || luaL_loadbuffer(L, text.data(), text.size(), chunk.c_str()) != LUA_OK ||
            lua_pcall(L, 0, 0, 0) != LUA_OK) {
            m_failure += chunk + ": " + (lua_isstring(L, -1) ? lua_tostring(L, -1) : "no such file") + "\n";
            lua_pop(L, 1);
        }
        return 0;
    }
    static inline std::string m_failure;

    static bool IsLuaFunction(const std::string& name) {
        lua_getglobal(g_lua, name.c_str());
        const bool function = lua_isfunction(g_lua, -1);
        lua_pop(g_lua, 1);
        return function;
    }

    CLogCapture m_log;
    std::string m_menuText;
    std::vector<std::string> m_loadLog;
};

} // namespace

TEST_F(SampleMenuNames, TheLoaderFindsEveryNameTheMenusUse) {
    std::string missing;
    for (const std::string& line : m_loadLog)
        if (line.find("has no text") != std::string::npos || line.find(": no menu named ") != std::string::npos ||
            line.find(": no Lua function ") != std::string::npos)
            missing += line + "\n";
    EXPECT_EQ(missing, "");
}

TEST_F(SampleMenuNames, NoTextAPlayerReadsShowsAResourceName) {
    std::string shown;
    for (const std::string& line : m_loadLog)
        if (line.find(" shows a resource name ") != std::string::npos) shown += line + "\n";
    EXPECT_EQ(shown, "");
}

TEST_F(SampleMenuNames, EveryMenuTheEngineShowsByNameExists) {
    const auto files = Sources();
    const auto constants = Constants(files);
    // The argument of each call that pushes or shows a menu by its name; a Lua chunk the engine
    // runs names it in single quotes.
    const std::regex literal(R"(\"([A-Za-z0-9_]+)\")");
    const std::regex constant(R"(\b([A-Z][A-Z0-9_]+)\b)");
    const std::regex quoted(R"(^\s*'([A-Za-z0-9_]+)')");
    std::set<std::string> names;
    for (const auto& [file, text] : files) {
        for (const char* function : {"uiPush", "uiChangeOverlayMenu"}) {
            for (const std::string& arguments : CallsOf(text, function)) {
                for (auto l = std::sregex_iterator(arguments.begin(), arguments.end(), literal);
                     l != std::sregex_iterator(); ++l)
                    names.insert((*l)[1].str());
                // A constant of the calling file, else of its header (the file's own name).
                const std::string bare = std::regex_replace(arguments, literal, "\"\"");
                const std::string header = file.substr(0, file.find_last_of('.')) + ".h";
                for (auto c = std::sregex_iterator(bare.begin(), bare.end(), constant); c != std::sregex_iterator();
                     ++c) {
                    const std::string wanted = (*c)[1].str();
                    std::set<std::string> values;
                    for (const std::string& where : {file, header}) {
                        const auto in = constants.find(where);
                        if (in == constants.end()) continue;
                        if (auto found = in->second.find(wanted); found != in->second.end())
                            values.insert(found->second);
                        if (!values.empty()) break;
                    }
                    // Else a constant of another file, where all files that define it agree.
                    if (values.empty())
                        for (const auto& [where, defined] : constants)
                            if (auto found = defined.find(wanted); found != defined.end()) values.insert(found->second);
                    if (values.size() == 1) names.insert(*values.begin());
                }
            }
        }
        for (const char* function : {"Vantorix_PushMenu", "Vantorix_SetOverlay", "Vantorix_SetOverlayMenu"}) {
            for (const std::string& arguments : CallsOf(text, function)) {
                std::smatch match;
                if (std::regex_search(arguments, match, quoted)) names.insert(match[1].str());
            }
        }
    }
    // The walk finds the start screen's menu and the creation's panels: it reads what it must.
    ASSERT_TRUE(names.count("CHARGEN_MEMORIZE_MAGE")) << "the walk missed the creation's uiPush calls";
    ASSERT_TRUE(names.count("CHARGEN_GENDER"));
    ASSERT_TRUE(names.count("WORLD_DEATH")) << "the walk missed a constant of the calling file's header";
    ASSERT_TRUE(names.count("MESSAGE_SCREEN")) << "the walk missed a constant of another file";
    std::string missing;
    for (const std::string& name : names)
        if (findMenu(name.c_str(), 0, 0) == nullptr) missing += name + " ";
    EXPECT_EQ(missing, "") << "menus the engine pushes by name that the sample lacks";
}

TEST_F(SampleMenuNames, EveryLuaFunctionTheEngineCallsByNameExists) {
    // Chunks the engine runs ("popupInfo(%d)") and the functions its call helpers name.
    const std::regex chunk(R"(\"([a-z][A-Za-z0-9_]*)\()");
    const std::regex helper(R"(\bCallLua\w*\(\s*\"([A-Za-z_][A-Za-z0-9_]*)\")");
    std::set<std::string> names;
    for (const auto& [file, text] : Sources()) {
        std::istringstream lines(text);
        for (std::string line; std::getline(lines, line);) {
            if (line.find("\"") == std::string::npos || line.find('(') == std::string::npos) continue;
            // A log line that names a function runs nothing.
            if (line.find("Log(") != std::string::npos || line.find("Debug(") != std::string::npos) continue;
            for (const std::regex* pattern : {&chunk, &helper})
                for (auto it = std::sregex_iterator(line.begin(), line.end(), *pattern); it != std::sregex_iterator();
                     ++it)
                    names.insert((*it)[1].str());
        }
    }
    names.erase("function"); // an anonymous function in a chunk, not a call
    // The key-binding dialog hands the key to setKey once the menus start a binding.
    if (m_menuText.find("Vantorix_StartKeybind") == std::string::npos) names.erase("setKey");
    // The loader composes these for the shorthands spellInfo and memorizedSpellInfo alone.
    if (m_menuText.find("spellInfo") == std::string::npos)
        for (const char* shorthand : {"memorizeSpell", "unmemorizeSpell", "showSpellDetails"})
            names.erase(shorthand);
    ASSERT_TRUE(names.count("popupInfo")) << "the walk missed the engine's chunks";
    ASSERT_TRUE(names.count("refreshMageBook")) << "the walk missed the engine's call helpers";
    std::string missing;
    for (const std::string& name : names)
        if (!IsLuaFunction(name)) missing += name + " ";
    EXPECT_EQ(missing, "") << "Lua functions the engine calls that the sample lacks";
}

TEST_F(SampleMenuNames, EveryTextKeyAMenuShowsHasItsText) {
    std::string missing;
    int keys = 0;
    for (int i = 0; i < menuCount; ++i) {
        for (const uiItem* item = menus[i].items; item != nullptr; item = item->next) {
            if (item->text.key == nullptr) continue;
            ++keys;
            lua_getglobal(g_lua, "getUiString");
            lua_pushstring(g_lua, item->text.key);
            ASSERT_EQ(lua_pcall(g_lua, 1, 1, 0), LUA_OK);
            const std::string text = lua_isstring(g_lua, -1) ? lua_tostring(g_lua, -1) : "";
            lua_pop(g_lua, 1);
            if (text == item->text.key || text.empty())
                missing += std::string(menus[i].name) + ":" + item->text.key + " ";
        }
    }
    EXPECT_GT(keys, 100) << "the walk missed the menus' text keys";
    EXPECT_EQ(missing, "");
}

TEST_F(SampleMenuNames, EveryTextKeyTheEngineTranslatesHasItsText) {
    // The keys the engine hands to the interface's getUiString: through its UiString helpers, and
    // the difficulty table's label keys, which the game options translate row by row.
    const std::regex helper(R"(\bUiString\((?:L,\s*)?\"([A-Za-z0-9_]+)\")");
    const std::regex difficulty(R"(\"(DIFFICULTY_LABEL_[A-Z0-9_]+)\")");
    std::set<std::string> keys;
    for (const auto& [file, text] : Sources()) {
        std::istringstream lines(text);
        for (std::string line; std::getline(lines, line);) {
            if (line.find("UiString(") == std::string::npos && line.find("DIFFICULTY_LABEL_") == std::string::npos)
                continue;
            for (const std::regex* pattern : {&helper, &difficulty})
                for (auto it = std::sregex_iterator(line.begin(), line.end(), *pattern); it != std::sregex_iterator();
                     ++it)
                    keys.insert((*it)[1].str());
        }
    }
    ASSERT_TRUE(keys.count("NUM_ATTACKS_LABEL")) << "the walk missed the record screen's keys";
    ASSERT_TRUE(keys.count("DIFFICULTY_LABEL_CORERULES_MIXED")) << "the walk missed the difficulty labels";
    std::string missing;
    for (const std::string& key : keys) {
        lua_getglobal(g_lua, "getUiString");
        lua_pushstring(g_lua, key.c_str());
        ASSERT_EQ(lua_pcall(g_lua, 1, 1, 0), LUA_OK);
        const std::string text = lua_isstring(g_lua, -1) ? lua_tostring(g_lua, -1) : "";
        lua_pop(g_lua, 1);
        if (text == key || text.empty()) missing += key + " ";
    }
    EXPECT_EQ(missing, "") << "text keys the engine translates that the sample lacks";
}

// The loader's own report, on a menu text of a modder's that names what is not there.
class MenuNameAudit : public CUiTest {};

TEST_F(MenuNameAudit, EachMissingNameIsLoggedOnceWithItsLine) {
    Run("uiStrings = { HERE = 'Here' } function getUiString(key) return uiStrings[key] or key end "
        "function known() end");
    CLogCapture log;
    ASSERT_TRUE(Load("menu\n{\n  name 'MAIN'\n  label { area 0 0 1 1 text 'HERE' }\n"
                     "  label { area 0 0 1 1 text 'ABSENT' }\n"                                    // line 5
                     "  button { area 0 0 1 1 action \"Vantorix_PushMenu('NOWHERE') known()\" }\n" // line 6
                     "  button { area 0 0 1 1 action \"Vantorix_PushMenu('MAIN') missing(1)\" }\n" // line 7
                     "  button { area 0 0 1 1 action \"missing(2) local function mine() end mine()\" }\n"
                     "  -- a comment may say anything(1) about Vantorix_PushMenu('ELSEWHERE')\n"
                     "  label { area 0 0 1 1 text 'ABSENT' }\n"
                     // line 11: a key its Lua translates, written out or put together
                     "  label { area 0 0 1 1 text lua \"getUiString('GONE') .. getUiString( 'HERE' )\" }\n"
                     "  label { area 0 0 1 1 tooltip lua \"getUiString('PRE_' .. 'FIX') .. getUiString('GONE')\" }\n"
                     "  label { area 0 0 1 1 text lua \"getUiString('ABSENT') .. getUiString('LATE')\" }\n"
                     "}\n"
                     "`\nuiStrings.LATE = 'Late'\n`\n"));
    EXPECT_TRUE(log.Has("menu text:5: text key ABSENT has no text"));
    EXPECT_TRUE(log.Has("menu text:6: no menu named NOWHERE"));
    EXPECT_TRUE(log.Has("menu text:7: no Lua function missing"));
    EXPECT_TRUE(log.Has("menu text:11: text key GONE has no text"));
    int reports = 0;
    for (const std::string& line : log.Lines())
        if (line.rfind("menu text:", 0) == 0) ++reports;
    EXPECT_EQ(reports, 4) << "one line a missing name; known, mine, MAIN, HERE and LATE are there, a key put "
                             "together is not checked";
}

// Texts cut anywhere (a modder's half-written file): the audit reads within the text and still
// finds the names it can.
TEST_F(MenuNameAudit, TextsCutAnywhereAreReadWithinTheirLength) {
    Run("function known() end function getUiString(key) return key end");
    const struct {
        std::string text;
        int missing;
    } cases[] = {
        {"Vantorix_PushMenu(", 0},
        {"Vantorix_PushMenu('", 0},
        {"Vantorix_PushMenu('NOWHERE", 0},
        {"Vantorix_PushMenu(  'NOWHERE')", 1},
        {"local", 0},
        {"local function", 0},
        {"function", 0},
        {"function x(", 0},
        {"x == nil", 0},
        {"== nil", 0},
        {"--", 0},
        {"-- missing()\nknown()", 0},
        {"'-- inside a string' missing()", 1},
        {"missing(", 1},
        {"(", 0},
        {std::string("known()\0missing()", 17), 1},
        {"a.b() c:d() known()", 0},
        {"getUiString(", 0},
        {"getUiString('", 0},
        {"getUiString('KEY", 0},
        {"getUiString('KEY'", 0},
        {"getUiString('KEY' ", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // A copy of exactly the text's length: a read past it is the sanitizer's to catch.
        const std::vector<char> bytes(c.text.begin(), c.text.end());
        EXPECT_EQ(uiAuditMenuNames(bytes.data(), static_cast<int>(bytes.size()), "cut.menu"), c.missing);
    }
    EXPECT_EQ(uiAuditMenuNames(nullptr, 5, "none"), 0);
    EXPECT_EQ(uiAuditMenuNames("known()", 0, "none"), 0);
}
