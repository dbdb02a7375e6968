// The screens as Lua reaches them through the binding package: each global holds its screen as an
// object of its class, the wrappers add or leave out what the menus cannot give (a boolean as 0 or
// 1, no creature, no text), results keep their kinds, and the menus' engine calls are checked
// against the bound classes when a menu text loads.
#include "ui/korvanlua.h"

#include <gtest/gtest.h>

#include <lua.hpp>

#include <cstring>
#include <string>
#include <vector>

#include "LogCapture.h"
#include "LuaText.h"
#include "WorldTest.h"
#include "app/QuorinLua.h"
#include "app/ckorvanprojector.h"
#include "screens/vanscreenchapter.h"
#include "screens/vanscreencharacter.h"
#include "screens/vanscreenconnection.h"
#include "screens/vanscreencreatechar.h"
#include "screens/vanscreencreateparty.h"
#include "screens/vanscreeninventory.h"
#include "screens/vanscreenjournal.h"
#include "screens/vanscreenload.h"
#include "screens/vanscreenmap.h"
#include "screens/vanscreenmovies.h"
#include "screens/vanscreenmultiplayer.h"
#include "screens/vanscreenoptions.h"
#include "screens/vanscreenpriestspell.h"
#include "screens/vanscreensave.h"
#include "screens/vanscreenstart.h"
#include "screens/vanscreenstore.h"
#include "screens/vanscreenwizspell.h"
#include "screens/vanscreenworld.h"
#include "screens/vanscreenworldmap.h"
#include "ui/cluaconsole.h"
#include "ui/uiParse.h"

namespace {

// Pairs each global with the name its class's metatable is filed under in the Lua registry. The
// first test checks each pair and TearDown sets the same globals to nil, so an entry added here is
// both checked and cleared.
const std::vector<std::pair<std::string, std::string>> SCREEN_GLOBALS = {{"worldScreen", "CScreenWorld"},
                                                                         {"mapScreen", "CScreenMap"},
                                                                         {"worldMapScreen", "CScreenWorldMap"},
                                                                         {"journalScreen", "CScreenJournal"},
                                                                         {"characterScreen", "CScreenCharacter"},
                                                                         {"createCharScreen", "CScreenCreateChar"},
                                                                         {"createPartyScreen", "CScreenCreateParty"},
                                                                         {"startEngine", "CScreenStart"},
                                                                         {"storeScreen", "CScreenStore"},
                                                                         {"connectionScreen", "CScreenConnection"},
                                                                         {"mageScreen", "CScreenWizSpell"},
                                                                         {"priestScreen", "CScreenPriestSpell"},
                                                                         {"inventoryScreen", "CScreenInventory"},
                                                                         {"optionsScreen", "CScreenOptions"},
                                                                         {"multiplayerScreen", "CScreenMultiPlayer"},
                                                                         {"chapterScreen", "CScreenChapter"},
                                                                         {"loadScreen", "CScreenLoad"},
                                                                         {"saveScreen", "CScreenSave"},
                                                                         {"moviesScreen", "CScreenMovies"},
                                                                         {"projector", "CKorvanProjector"}};

// Every screen the application makes, bound as the running game binds them.
class BoundScreens : public CWorldTest {
  protected:
    // The screens are made before LuaInit because the package's chunk copies the application's
    // screen pointers into globals as it runs; a screen made afterwards would leave its global
    // nil. The world screen is not made here: the code counts on the base fixture for it.
    void SetUp() override {
        CWorldTest::SetUp();
        if (g_lua == nullptr) {
            ASSERT_EQ(bootstrapLua(), LUA_OK);
        }
        CKorvanQuorin& app = *m_app;
        app.m_pEngineProjector = new CKorvanProjector();
        app.m_pEngineCharacter = new CScreenCharacter();
        app.m_pEngineCreateChar = new CScreenCreateChar();
        app.m_pEngineCreateParty = new CScreenCreateParty();
        app.m_pEngineInventory = new CScreenInventory();
        app.m_pEngineJournal = new CScreenJournal();
        app.m_pEngineLoad = new CScreenLoad();
        app.m_pEngineMap = new CScreenMap();
        app.m_pEngineOptions = new CScreenOptions();
        app.m_pEnginePriestSpell = new CScreenPriestSpell();
        app.m_pEngineSave = new CScreenSave();
        app.m_pEngineStart = new CScreenStart();
        app.m_pEngineWizSpell = new CScreenWizSpell();
        app.m_pEngineStore = new CScreenStore();
        app.m_pEngineMultiPlayer = new CScreenMultiPlayer();
        app.m_pEngineConnection = new CScreenConnection();
        app.m_pEngineWorldMap = new CScreenWorldMap();
        app.m_pEngineChapter = new CScreenChapter();
        app.m_pEngineMovies = new CScreenMovies();
        app.m_pActiveEngine = app.m_pEngineWorld;
        // Read before LuaInit, so a value that LuaInit itself leaves on the stack also shows up in
        // TearDown.
        m_top = lua_gettop(g_lua);
        CLUAConsole::LuaInit();
    }
    void TearDown() override {
        EXPECT_EQ(lua_gettop(g_lua), m_top) << "the Lua stack is left as it was";
        // Cuts the stack back even when the check above failed, so that a leak is reported by the
        // test that caused it and does not shift the next one.
        lua_settop(g_lua, m_top);
        for (const auto& [global, cls] : SCREEN_GLOBALS) {
            lua_pushnil(g_lua);
            lua_setglobal(g_lua, global.c_str());
        }
        // These are the globals of the start-up that SCREEN_GLOBALS does not list. A name left out
        // here would keep its userdata alive through the collection below.
        for (const char* global : {"e", "game", "timer", "gameOptions", "buttonArray", "mixer", "C"}) {
            lua_pushnil(g_lua);
            lua_setglobal(g_lua, global);
        }
        // The run time keeps one userdata per address: let these go with their objects.
        lua_gc(g_lua, LUA_GCCOLLECT, 0);
        CWorldTest::TearDown();
    }
    static std::string Lua(const std::string& expression) { return LuaText(expression); }
    // The message of a statement that must fail ("" when it ran).
    static std::string Error(const std::string& statement) {
        // A statement that runs must return no values: luaL_dostring leaves results on the stack
        // and this path pops nothing.
        if (luaL_dostring(g_lua, statement.c_str()) == LUA_OK) return "";
        // An error value can be a table or nil, which has no text; the placeholder then keeps the
        // result from looking like the "" of a success. The text is copied before the pop, after
        // which Lua may free it.
        std::string text = lua_isstring(g_lua, -1) ? lua_tostring(g_lua, -1) : "(no message)";
        lua_pop(g_lua, 1);
        return text;
    }

    int m_top = 0;
};

} // namespace

TEST_F(BoundScreens, EveryScreenGlobalHoldsItsScreenAsAnObjectOfItsClass) {
    for (const auto& [global, cls] : SCREEN_GLOBALS) {
        // The registry maps a metatable back to its class name. A global that is nil has no
        // metatable, so the function answers nil and the comparison fails with the global's name
        // instead of raising a Lua error.
        EXPECT_EQ(
            Lua("(function(v) local m = getmetatable(v) return m and debug.getregistry()[m] end)(" + global + ")"), cls)
            << global;
        // The dot only looks the function up and does not call it. Finding it on each of the
        // screens shows that the lookup goes on from the screen's class to its base.
        EXPECT_EQ(Lua("type(" + global + ".OnLeftPanelButtonClick)"), "function") << global << ": the base's calls";
    }
    EXPECT_EQ(Lua("rawequal(mageScreen, priestScreen)"), "false");
    // Each spell book answers its own level.
    EXPECT_EQ(Error("mageScreen:SetSpellLevel(3) priestScreen:SetSpellLevel(1)"), "");
    // If the two books shared one level, the second call above would have overwritten the first
    // and the answer would be "1 1".
    EXPECT_EQ(Lua("mageScreen:GetSpellLevel() .. ' ' .. priestScreen:GetSpellLevel()"), "3 1");
    // A name of another class is not reached through a screen.
    EXPECT_NE(Error("journalScreen:CheckIfPaused()").find("method 'CheckIfPaused'"), std::string::npos);
    EXPECT_NE(Error("priestScreen:OnEraseButtonClick()").find("method 'OnEraseButtonClick'"), std::string::npos);
}

// What the wrappers hand the screens: booleans as 0 or 1 (nil as false), no creature and no text
// where the menus give none, and only the arguments the screen's table lists.
TEST_F(BoundScreens, TheWrappersPassWhatTheMenusCannotGive) {
    // The C++ object behind characterScreen: what Lua writes is read here directly, so an error in
    // the Lua getter cannot hide one in the setter.
    CScreenCharacter& record = *m_app->m_pEngineCharacter;
    const struct {
        const char* argument;
        int stored;
    } locals[] = {{"true", 1}, {"false", 0}, {"nil", 0}};
    for (const auto& c : locals) {
        // The slot starts at 7, which no row expects, so a stored 0 proves that the call wrote it.
        record.SetTempSmartScriptLocal(2, 7);
        EXPECT_EQ(Error(std::string("characterScreen:SetTempSmartScriptLocal(2, ") + c.argument + ")"), "");
        EXPECT_EQ(record.GetTempSmartScriptLocal(2), c.stored) << c.argument;
        // The way back is converted too: the stored 1 or 0 reaches Lua as a boolean, never as a
        // number.
        EXPECT_EQ(Lua("characterScreen:GetTempSmartScriptLocal(2)"), c.stored != 0 ? "true" : "false");
    }
    // The object counts as argument #1 and the slot as #2, so the missing boolean is #3. A written
    // nil passes as false, as the last row above shows, while an argument left out is refused.
    EXPECT_NE(Error("characterScreen:SetTempSmartScriptLocal(2)").find("argument #3"), std::string::npos)
        << "the boolean is required";

    CScreenMultiPlayer& lobby = *m_app->m_pEngineMultiPlayer;
    // Filled beforehand, so that the empty text afterwards must come from the call.
    lobby.m_sLogoutReason = "before";
    EXPECT_EQ(Error("multiplayerScreen:Logout()"), "");
    EXPECT_EQ(std::string(lobby.m_sLogoutReason), "") << "no reason is given";
    EXPECT_NE(Error("multiplayerScreen:Logout('Logout clicked')").find("argument #2"), std::string::npos);

    // Any boolean toggles the pause, nil as false; the further arguments are the binding's own.
    CScreenWorld& world = *m_app->m_pEngineWorld;
    // The pause starts at 0 and the refused call must leave it there: had it toggled, the first
    // row below would find 0 instead of 1.
    world.m_bPaused = 0;
    EXPECT_NE(Error("worldScreen:TogglePauseGame()").find("argument #2"), std::string::npos)
        << "the boolean is required";
    // The rows build on each other: from 0 the state goes 1, 0, 1, 0. The last two both pass true
    // and give different states, so the argument's value does not choose the state.
    const struct {
        const char* argument;
        int paused;
    } pauses[] = {{"nil", 1}, {"false", 0}, {"true", 1}, {"true", 0}};
    for (const auto& c : pauses) {
        EXPECT_EQ(Error(std::string("worldScreen:TogglePauseGame(") + c.argument + ")"), "");
        EXPECT_EQ(world.m_bPaused, c.paused) << c.argument;
    }
    EXPECT_EQ(Error("worldScreen:OnGroundButtonClick(0, 0, nil)"), "") << "nil is the empty name";

    // Positions count the object as #1, so in StartWorldMap(1, 8) the 8 is #3, one more than the
    // function takes. SelectStoreItem shows the rule for booleans: 1 is no boolean and is refused,
    // while nil is taken as false.
    const struct {
        const char* statement;
        const char* failing; // the argument named by the message, "" when the call runs
    } calls[] = {
        {"createCharScreen:IncCurrentPortrait(1)", "argument #2"},
        {"createCharScreen:DecCurrentPortrait(1)", "argument #2"},
        {"createCharScreen:IsDoneButtonClickable(1)", "argument #2"},
        {"createCharScreen:GetCurrentPortrait(1)", "argument #2"},
        {"createCharScreen:IncCurrentPortrait()", ""},
        {"createCharScreen:DecCurrentPortrait()", ""},
        {"worldMapScreen:StartWorldMap()", "argument #2"},
        {"worldMapScreen:StartWorldMap(1, 8)", "argument #3"},
        {"worldMapScreen:StartWorldMap('x')", "argument #2"},
        {"storeScreen:SelectStoreItem(0, 1)", "argument #3"},
        {"storeScreen:SelectStoreItem(0, nil)", ""},
        {"projector:PlayMovie({})", "argument #2"},
        {"storeScreen:OpenBag(nil)", ""},
        {"mageScreen:OnDispellButtonClick(-1)", ""},
    };
    for (const auto& c : calls) {
        // The statements run in order on the same screens, so the portrait is stepped forward and
        // back again by the two calls that succeed.
        const std::string message = Error(c.statement);
        if (*c.failing == '\0')
            EXPECT_EQ(message, "") << c.statement;
        else
            EXPECT_NE(message.find(c.failing), std::string::npos) << c.statement << ": " << message;
    }
}

// Pins the Lua type of each result, since in Lua 0 counts as true and a switch between number and
// boolean would change what a test in a menu decides.
TEST_F(BoundScreens, ResultsKeepTheKindsTheMenusTestThem) {
    // Where the value itself may vary, the row asks for its type. select('#', ...) counts results,
    // so 0 means that the call returned nothing at all; a call returning one nil would give 1.
    const struct {
        const char* expression;
        const char* answer;
    } cases[] = {
        // A number even for a button without a panel: the menus compare it with 0.
        {"type(storeScreen:GetPanelButtonEnabled(0))", "number"},
        {"storeScreen:GetPanelButtonEnabled(0)", "0"},
        {"storeScreen:IsContainer()", "false"},
        {"type(storeScreen:GetStoreName())", "number"},
        {"type(createCharScreen:GetCurrentPortrait())", "string"},
        {"type(loadScreen:LoadGame('no such save'))", "boolean"},
        {"select('#', saveScreen:SaveGame(99, 'Road'))", "0"},
        {"select('#', loadScreen:DeleteGame(99))", "0"},
        {"select('#', mapScreen:OnColorChoice(2))", "0"},
        {"storeScreen:GetMenuName(0)", ""},
        {"type(startEngine:HasGameToContinue())", "boolean"},
        {"type(worldScreen:GetCurrentTimeString())", "string"},
        {"select('#', projector:OnRestButtonClick())", "0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Lua(c.expression), c.answer) << c.expression;
}

// The party creation's Advanced button on an unfinished character gives the creation up for the
// party screen.
TEST_F(BoundScreens, AdvancedOnAnUnfinishedCharacterReturnsToThePartyScreen) {
    // A reference to the same screen that createCharScreen holds, so the state set here is what
    // the button's code sees.
    CScreenCreateChar& creation = *m_app->m_pEngineCreateChar;
    m_app->SelectEngine(&creation);
    // The state and the step are set by hand after the switch, which puts the screen in the middle
    // of a creation without playing through the earlier steps.
    creation.m_nEngineState = CScreenCreateChar::STATE_PARTY_SLOT;
    creation.m_nCurrentStep = STEP_RACE;
    EXPECT_EQ(Error("createCharScreen:OnAdvancedButtonClick()"), "");
    EXPECT_EQ(m_app->m_pActiveEngine, m_app->m_pEngineCreateParty);
    EXPECT_EQ(creation.m_nEngineState, 0) << "the creation is given up";
    EXPECT_EQ(creation.GetCreature(), nullptr);
    // Makes the world screen active again, as SetUp had left it.
    m_app->SelectEngine(m_app->m_pEngineWorld);
}

// The audit reads the menu text and does not run it: it takes each name followed by a call on an
// engine global and looks it up in the bound classes. The return value counts the unbound names.
TEST_F(BoundScreens, TheMenusEngineCallsAreCheckedAgainstTheBoundClasses) {
    // A repeated name counts once per object: the row with mageScreen:Gone twice and
    // priestScreen:Gone once gives 2. A space before the parenthesis is still a call, and
    // 9worldScreen is not the global worldScreen, so its unknown call is not counted.
    const struct {
        const char* text;
        int unbound;
        const char* logged; // the error line, "" for none
    } cases[] = {
        {"action \"worldScreen:CheckIfPaused()\"", 0, ""},
        {"action \"worldScreen:CheckIfPaused ()\" enabled \"mapScreen:DisplayExploredMap()\"", 0, ""},
        {"action \"journalScreen:OnLeftPanelButtonClick(3)\"", 0, ""},
        {"action \"worldScreen:NoSuchCall()\"", 1, "Menu calls an unbound engine function: worldScreen:NoSuchCall"},
        {"action \"journalScreen:CheckIfPaused()\"", 1,
         "Menu calls an unbound engine function: journalScreen:CheckIfPaused"},
        {"action \"mageScreen:Gone() mageScreen:Gone() priestScreen:Gone()\"", 2, "mageScreen:Gone"},
        // Not engine objects: a table, a local, a string method, a field read without a call.
        {"action \"local t = {} t:insert(1) string:rep(2) storeScreen:IsContainer x = worldScreen:Nope\"", 0, ""},
        {"action \"9worldScreen:Nope()\"", 0, ""},
    };
    for (const auto& c : cases) {
        // A new capture for each row, so that a line logged for one text cannot satisfy or spoil
        // the check of the next.
        CLogCapture log;
        EXPECT_EQ(uiAuditEngineCalls(c.text, static_cast<int>(std::strlen(c.text))), c.unbound) << c.text;
        if (*c.logged != '\0') {
            // Only a part of the line is compared; for the row with two unbound names it is enough
            // that the first is named.
            EXPECT_TRUE(log.HasPart(c.logged)) << c.text;
        } else {
            EXPECT_FALSE(log.HasPart("unbound engine function")) << c.text;
        }
    }
    CLogCapture log;
    // One bound and one unbound call, so the two numbers in the summary line differ and cannot be
    // mistaken for each other.
    const std::string text = "action \"worldScreen:CheckIfPaused() worldScreen:Nope()\"";
    uiAuditEngineCalls(text.data(), static_cast<int>(text.size()));
    EXPECT_TRUE(log.HasPart("Menu engine calls checked: 2 names, 1 unbound"));
}
