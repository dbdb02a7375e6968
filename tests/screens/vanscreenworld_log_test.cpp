#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MessageLogTest.h"
#include "WorldTest.h"
#include "app/QuorinLua.h"
#include "screens/vanscreenworld.h"

namespace {

class MessageLogTest : public CWorldTest {
  protected:
    void SetUp() override {
        CWorldTest::SetUp();
        StartMessageLog(*m_game);
        ASSERT_NE(g_lua, nullptr);
        luaL_requiref(g_lua, "table", luaopen_table, 1);
        lua_pop(g_lua, 1);
        m_top = lua_gettop(g_lua);
        m_game->m_options.m_nStringBuffer = 256;
        m_game->m_options.m_bDisableDisplayText = 0;
        Run("worldPlayerDialogChoices = {} worldNPCDialogText = '' resized = 0 chatboxScrollToBottom = 0 "
            "mpChatText = '' mpChatLength = 0 mpChatboxScrollToBottom = 0 showMpChat = 0 previews = {} viewed = 0 "
            "function resizeDialog() resized = resized + 1 end "
            "function updateMPChatPreview(line) previews[#previews + 1] = line end "
            "function updateChatViewed() viewed = viewed + 1 end");
        m_savedMode = CQuorin::ENGINE_MODE;
    }
    void TearDown() override {
        CQuorin::ENGINE_MODE = m_savedMode;
        EXPECT_EQ(lua_gettop(g_lua), m_top) << "the Lua stack is left as it was";
        lua_settop(g_lua, m_top);
        Run("resizeDialog = nil updateMPChatPreview = nil updateChatViewed = nil");
        CWorldTest::TearDown();
    }
    static void Run(const std::string& chunk) {
        ASSERT_EQ(luaL_dostring(g_lua, chunk.c_str()), LUA_OK) << lua_tostring(g_lua, -1);
    }
    static std::string Text(const char* expression) {
        const std::string chunk = std::string("return ") + expression;
        if (luaL_dostring(g_lua, chunk.c_str()) != LUA_OK) {
            std::string error = lua_tostring(g_lua, -1);
            lua_pop(g_lua, 1);
            return "(error " + error + ")";
        }
        std::string value = lua_isstring(g_lua, -1) ? lua_tostring(g_lua, -1) : "(none)";
        lua_pop(g_lua, 1);
        return value;
    }
    static std::string Log() { return Text("worldMessageBoxText"); }
    static std::string Count() { return Text("worldMessageBoxLength"); }
    CScreenWorld& World() { return *m_app->m_pEngineWorld; }
    static std::string Marked(uint32_t color, const std::string& text) {
        return std::string(CScreenWorld::ColorText(color, CString(text.c_str())));
    }
    int m_top = 0;
    int32_t m_savedMode = 0;
};

} // namespace

// The line is built from the name and the text as given: each in its colour markup (the colour
// ORed with 0xFF000000), ": " after a name, nothing for an empty part; text is never a format.
TEST_F(MessageLogTest, ALineIsTheColouredNameAndTheColouredText) {
    struct Case {
        const char* name;
        const char* text;
        uint32_t nameColor, textColor;
        const char* line; // "" for nothing logged
    } cases[] = {
        {"Ann", "Hello", 0x0000FF, 0x0CFF3F, "^0xff0000ffAnn^-: ^0xff0cff3fHello^-"},
        {"", "Quick save", 0, 0x0CFF3F, "^0xff0cff3fQuick save^-"},
        {"Ann", "", 0xFFFFFF, 0, "^0xffffffffAnn^-: "},
        {"", "100%s %d%n", 0x123456, 0x123456, "^0xff123456100%s %d%n^-"},
        {"", "", 0xFFFFFF, 0xFFFFFF, ""},
    };
    for (const Case& c : cases) {
        ClearMessageLog();
        Run("chatboxScrollToBottom = 0");
        World().DisplayText(c.name, c.text, c.nameColor, c.textColor, -1, 0, 0, 0);
        EXPECT_EQ(Log(), c.line) << c.text;
        EXPECT_EQ(Count(), std::string(c.line).empty() ? "0" : "1") << c.text;
        EXPECT_EQ(Text("#combatLog"), std::string(c.line).empty() ? "0" : "1") << c.text;
        EXPECT_EQ(Text("chatboxScrollToBottom"), "1") << "the log scrolls also for an empty line";
    }
    // The short form writes both in white.
    ClearMessageLog();
    World().DisplayText("Ann", "Hi", -1, 0);
    EXPECT_EQ(Log(), "^0xffffffffAnn^-: ^0xffffffffHi^-");
    EXPECT_EQ(MessageLogLines(), std::vector<std::string>{"Ann: Hi"});
}

// "Disable Display Text" stops every log and the dialogue window; without a loaded game nothing
// is written either.
TEST_F(MessageLogTest, NothingIsWrittenWhileDisplayTextIsOffOrNoGameIsLoaded) {
    World().m_bDialogMenuActive = 1;
    for (int disabled : {1, 0}) {
        m_game->m_options.m_bDisableDisplayText = static_cast<uint32_t>(disabled);
        m_game->m_bGameLoaded = disabled != 0 ? 1 : 0;
        World().DisplayText("Ann", "Hello", 0, 0, -1, 0, 0, 0);
        World().DisplayText("", "A reply", 0, 0, 3, 0, 0, 0);
        EXPECT_EQ(Log(), "") << disabled;
        EXPECT_EQ(Text("#combatLog"), "0") << disabled;
        EXPECT_EQ(Text("#worldPlayerDialogChoices"), "0") << disabled;
        EXPECT_EQ(Text("worldNPCDialogText"), "") << disabled;
        EXPECT_EQ(Text("chatboxScrollToBottom"), "0") << disabled;
    }
    m_game->m_bGameLoaded = 1;
    World().DisplayText("", "Back", 0, 0, -1, 0, 0, 0);
    EXPECT_EQ(MessageLogLines(), std::vector<std::string>{"Back"});
}

// At the line limit each new line drops the oldest, cut at the next coloured line: an unmarked
// line goes together with the line before it.
TEST_F(MessageLogTest, AtTheLineLimitTheOldestColouredLineGoes) {
    m_game->m_options.m_nStringBuffer = 3;
    for (const char* text : {"one", "two", "three", "four"})
        World().DisplayText("", text, 0xFFFFFF, 0xFFFFFF, -1, 0, 0, 0);
    EXPECT_EQ(Count(), "3");
    EXPECT_EQ(Log(), Marked(0xFFFFFF, "two") + "\n" + Marked(0xFFFFFF, "three") + "\n" + Marked(0xFFFFFF, "four"));
    AppendToMessageBox("worldMessageBoxText", "worldMessageBoxLength", "plain chat", 0);
    World().DisplayText("", "five", 0xFFFFFF, 0xFFFFFF, -1, 0, 0, 0);
    EXPECT_EQ(Count(), "3");
    EXPECT_EQ(Log(), Marked(0xFFFFFF, "four") + "\nplain chat\n" + Marked(0xFFFFFF, "five"))
        << "the unmarked line stays with the line before it";
    // A count the scripts set out of range is taken at the nearer end.
    Run("worldMessageBoxLength = 1e300");
    World().DisplayText("", "six", 0xFFFFFF, 0xFFFFFF, -1, 0, 0, 0);
    EXPECT_EQ(Count(), "3");
    Run("worldMessageBoxLength = -5 worldMessageBoxText = {}");
    World().DisplayText("", "seven", 0xFFFFFF, 0xFFFFFF, -1, 0, 0, 0);
    EXPECT_EQ(Count(), "1");
    EXPECT_EQ(Log(), Marked(0xFFFFFF, "seven")) << "a text that is no string reads as empty";
}

// Past 28999 bytes lines leave from the start until the text fits, and the count is one less than
// before the call; a text without any line start still ends the append, at a line break or, for one
// long line, with its last bytes cut where a character begins.
TEST_F(MessageLogTest, TheSizeCapCutsWholeLinesAndEndsOnUnmarkedText) {
    const std::string block(9000, 'x');
    for (int i = 0; i < 3; ++i)
        World().DisplayText("", block.c_str(), 0xFFFFFF, 0xFFFFFF, -1, 0, 0, 0);
    EXPECT_EQ(Count(), "3");
    World().DisplayText("", ("last" + block).c_str(), 0xFFFFFF, 0xFFFFFF, -1, 0, 0, 0);
    const std::string marked = Marked(0xFFFFFF, block);
    EXPECT_EQ(Log(), marked + "\n" + marked + "\n" + Marked(0xFFFFFF, "last" + block));
    EXPECT_EQ(Count(), "2") << "one less than the 3 before the call";

    struct Case {
        const char* what;
        std::string log;
        std::string line;
        std::string kept;
    };
    const std::string plain(20000, 'p');
    std::string wide;
    while (wide.size() < 40000)
        wide += "\xC3\xA9"; // two bytes a character
    const Case cases[] = {
        {"unmarked lines go at their line breaks", plain, plain, plain},
        {"one long line keeps its last bytes from a character's start", "", wide, wide.substr(wide.size() - 28998)},
    };
    for (const Case& c : cases) {
        lua_pushlstring(g_lua, c.log.data(), c.log.size());
        lua_setglobal(g_lua, "mpChatText");
        Run("mpChatLength = 1");
        AppendToMessageBox("mpChatText", "mpChatLength", CString(c.line.c_str()), 0);
        EXPECT_EQ(Text("mpChatText"), c.kept) << c.what;
        EXPECT_EQ(Text("mpChatLength"), "0") << c.what;
    }
    EXPECT_EQ(CScreenWorld::MessageLogCut(std::string(100, 'a')), 0u);
}

// The combat log grows to the line limit plus 11 entries; then each append removes the entry at
// n - limit (n the length before the append), so the newest and the oldest ten stay.
TEST_F(MessageLogTest, TheCombatLogKeepsLimitPlusElevenEntries) {
    m_game->m_options.m_nStringBuffer = 5;
    for (int i = 1; i <= 18; ++i)
        AppendToMessageBox("worldMessageBoxText", "worldMessageBoxLength", CString(std::to_string(i).c_str()), 1);
    EXPECT_EQ(Text("#combatLog"), "16");
    EXPECT_EQ(Text("table.concat(combatLog, ',')"), "1,2,3,4,5,6,7,8,9,10,13,14,15,16,17,18");
    // A combat log the scripts replaced with something else starts again.
    Run("combatLog = 'broken'");
    AppendToMessageBox("worldMessageBoxText", "worldMessageBoxLength", "19", 1);
    EXPECT_EQ(Text("table.concat(combatLog, ',')"), "19");
}

// A line with a marker is a reply choice of the dialogue window; the dialogue resizes.
TEST_F(MessageLogTest, AReplyChoiceIsAddedToTheDialogueChoices) {
    World().DisplayText("1", "Yes.", 0xFFFFFF, 0x0000FF, 4, 0, 0, 0);
    World().DisplayText("", "No.", 0xFFFFFF, 0x0000FF, -2, 0, 0, 0);
    World().DisplayText("", "", 0xFFFFFF, 0x0000FF, 7, 0, 0, 0);
    EXPECT_EQ(Text("#worldPlayerDialogChoices"), "2") << "an empty choice is none";
    EXPECT_EQ(Text("worldPlayerDialogChoices[1].marker"), "4");
    EXPECT_EQ(Text("worldPlayerDialogChoices[1].text"), Marked(0xFFFFFF, "1") + ": " + Marked(0x0000FF, "Yes."));
    EXPECT_EQ(Text("worldPlayerDialogChoices[2].marker"), "-2");
    EXPECT_EQ(Text("resized"), "2");
    EXPECT_EQ(Log(), "") << "choices are not logged";
    Run("worldPlayerDialogChoices = 5");
    World().DisplayText("", "Again.", 0xFFFFFF, 0x0000FF, 1, 0, 0, 0);
    EXPECT_EQ(Text("worldPlayerDialogChoices[1].text"), Marked(0x0000FF, "Again."))
        << "a choice table the scripts broke starts again";
}

// While the dialogue menu is up the log's lines also reach the dialogue window: a new paragraph
// replaces its text, a continued one follows after an empty line, the next after a line break; in
// engine mode 2 each entry is the log's form after a line break.
TEST_F(MessageLogTest, TheDialogueWindowTakesParagraphsWhileItsMenuIsUp) {
    World().DisplayText("Ann", "Not shown.", 0xFFFFFF, 0xFFFFFF, -1, 0, 0, 0);
    EXPECT_EQ(Text("worldNPCDialogText"), "");
    World().m_bDialogMenuActive = 1;
    const std::string ann = Marked(0xFFFFFF, "Ann");
    World().DisplayText("Ann", "Hello.", 0xFFFFFF, 0xFFFFFF, -1, 0, 0, 0);
    EXPECT_EQ(Text("worldNPCDialogText"), ann + "\n" + Marked(0xFFFFFF, "Hello."));
    World().DisplayText("Ann", "More.", 0xFFFFFF, 0xFFFFFF, -1, 0, 0, 1);
    World().DisplayText("", "Still more.", 0xFFFFFF, 0xFFFFFF, -1, 0, 0, 1);
    EXPECT_EQ(Text("worldNPCDialogText"), ann + "\n" + Marked(0xFFFFFF, "Hello.") + "\n\n" + ann + " " +
                                              Marked(0xFFFFFF, "More.") + "\n" + Marked(0xFFFFFF, "Still more."));
    EXPECT_EQ(Text("resized"), "3");
    CQuorin::ENGINE_MODE = 2;
    World().DisplayText("Ann", "Bye.", 0xFFFFFF, 0xFFFFFF, -1, 0, 0, 0);
    EXPECT_EQ(Text("worldNPCDialogText"), "\n" + ann + ": " + Marked(0xFFFFFF, "Bye."));
    EXPECT_EQ(Text("#combatLog"), "5");
}

// A chat line goes to both logs as it is, reaches the preview and marks the chat viewed; clearing
// empties the chat log only.
TEST_F(MessageLogTest, AChatLineReachesBothLogsAndThePreview) {
    EXPECT_EQ(World().DisplayChatMessage("^0xff00ff00Bo:^- hi"), LUA_OK);
    EXPECT_EQ(Log(), "^0xff00ff00Bo:^- hi");
    EXPECT_EQ(Text("mpChatText"), "^0xff00ff00Bo:^- hi");
    EXPECT_EQ(Text("mpChatLength"), "1");
    EXPECT_EQ(Text("previews[1]"), "^0xff00ff00Bo:^- hi");
    EXPECT_EQ(Text("viewed"), "1");
    EXPECT_EQ(Text("mpChatboxScrollToBottom"), "1");
    EXPECT_EQ(Text("chatboxScrollToBottom"), "1");
    Run("function updateChatViewed() error('gone') end");
    EXPECT_EQ(World().DisplayChatMessage("plain"), LUA_ERRRUN);
    World().m_nUnreadChatMessages = 4;
    World().ClearChatMessages();
    EXPECT_EQ(Text("mpChatText"), "");
    EXPECT_EQ(Text("mpChatLength"), "0");
    EXPECT_EQ(Text("type(mpChatTable)"), "table");
    EXPECT_EQ(World().m_nUnreadChatMessages, 0);
    EXPECT_EQ(Count(), "2") << "the message log keeps its lines";
    // Outside a session the chat line is never shown.
    World().ToggleChatEditBox();
    EXPECT_EQ(Text("showMpChat"), "0");
}
