// The world screen as the screen shown: the menus and side bars it shows and takes away, what it
// applies on its way in, and its rest button and time text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MenuTest.h"
#include "MenuText.h"
#include "MessageLogTest.h"
#include "TlkWriter.h"
#include "app/ckorvanquorin.h"
#include "area/cgamearea.h"
#include "game/vangame.h"
#include "object/cgameobject.h"
#include "screens/vanscreenstart.h"
#include "screens/vanscreenworld.h"
#include "screens/vanscreenworldmap.h"
#include "ui/uiEdit.h"
#include "ui/vanbuttonarray.h"
#include "ui/vancursor.h"

namespace {

// The application with a cursor, a session with one visible area, the world screen, the start
// screen to leave it for, the world map to come back from, and a menu text with the world's
// menus; the Lua side bars and the background note what they were asked.
class WorldScreenMenus : public CUiTest {
  protected:
    void SetUp() override {
        CUiTest::SetUp();
        ASSERT_TRUE(Load(MenuDefinition("textflash") + MenuDefinition("WORLD_ACTIONBAR") +
                         MenuDefinition("WORLD_CONTAINER") + MenuDefinition("HELP") + MenuDefinition("START") +
                         MenuDefinition(CScreenWorld::MENU_CONSOLE)));
        Run("sidebars = '' backgrounds = '' "
            "function pushSidebars() sidebars = sidebars .. 'push ' end "
            "function popSidebars() sidebars = sidebars .. 'pop ' end "
            "function Vantorix_SetBackground(name) backgrounds = backgrounds .. tostring(name) .. ' ' end");
        m_app.m_pObjectCursor = new CVanCursor;
        m_app.m_pObjectGame = new CVanGame;
        m_app.m_pEngineStart = new CScreenStart;
        m_app.m_pEngineWorld = new CScreenWorld;
        m_app.m_pEngineWorldMap = new CScreenWorldMap;
        m_game = m_app.m_pObjectGame;
        m_area = new CGameArea(0);
        m_area->m_bAreaLoaded = 1;
        m_game->m_gameAreas[0] = m_area;
        m_game->m_visibleArea = 0;
    }
    void TearDown() override {
        Run("pushSidebars = nil popSidebars = nil Vantorix_SetBackground = nil");
        CUiTest::TearDown();
    }
    CScreenWorld& World() { return *m_app.m_pEngineWorld; }

    CKorvanQuorin m_app;
    CVanGame* m_game = nullptr;
    CGameArea* m_area = nullptr;
};

} // namespace

// Shown, the world screen asks for its side bars and shows the floating texts under the action
// bar with no background menu; leaving, it takes them away with the help and the container panel.
TEST_F(WorldScreenMenus, TheWorldScreenShowsItsMenusWhileItIsShown) {
    m_app.SelectEngine(&World());
    EXPECT_EQ(Stack(), "textflash WORLD_ACTIONBAR ");
    EXPECT_EQ(Global("sidebars"), "push ");
    EXPECT_EQ(Global("backgrounds"), "nil ");
    uiPush("WORLD_CONTAINER");
    World().OnHelpButtonClick();
    ASSERT_EQ(Stack(), "textflash WORLD_ACTIONBAR WORLD_CONTAINER HELP ");

    Run("closed = ''");
    m_app.SelectEngine(m_app.m_pEngineStart);
    EXPECT_EQ(Global("closed"), "HELP textflash WORLD_ACTIONBAR WORLD_CONTAINER ");
    EXPECT_EQ(Global("sidebars"), "push pop ");
    EXPECT_EQ(Stack().find("WORLD"), std::string::npos) << Stack();

    // Back again, the menus show once each.
    m_app.SelectEngine(&World());
    EXPECT_EQ(Stack().find("textflash WORLD_ACTIONBAR "), Stack().size() - 26) << Stack();
    EXPECT_EQ(Global("sidebars"), "push pop push ");
}

// With a game loaded the way in applies the day or night a dawn or dusk movie left pending, hides
// the menus again once as the clock's stop showed them (only while the input mode hides them and
// no hard pause holds the game), counts the touch tutorial anew and shows the pointer.
TEST_F(WorldScreenMenus, ComingBackAppliesThePendingTimeOfDayAndHidesTheMenusAgain) {
    m_game->m_bGameLoaded = 1;
    m_area->m_cVantorix.m_areaType = CAreaFileHeader::TYPE_DAY_NIGHT;
    m_area->m_cVantorix.SetDay();
    World().m_bPendingDuskMovie = 1;
    World().m_nTouchTutorialCount = 12;
    m_app.m_pObjectCursor->m_bVisible = 0;
    struct Case {
        const char* what;
        uint32_t inputMode;
        uint8_t hardPaused;
        bool hidden;
    } const cases[] = {
        {"the input mode hides the menus", CScreenWorld::INPUT_MODE_HIDE_INTERFACE, 0, true},
        {"the input mode shows them", 0, 0, false},
        {"a hard pause holds them", CScreenWorld::INPUT_MODE_HIDE_INTERFACE, 1, false},
    };
    // Paused, the clock the way out and in would stop stays as it is.
    World().m_bPaused = 1;
    for (const Case& c : cases) {
        uiSetHidden(false);
        m_game->m_cGameSave.m_inputMode = c.inputMode;
        World().m_bHardPaused = c.hardPaused;
        World().m_nInterfaceHideCount = 1;
        m_app.SelectEngine(m_app.m_pEngineStart);
        m_app.SelectEngine(&World());
        EXPECT_EQ(uiIsHidden(), c.hidden) << c.what;
        EXPECT_EQ(World().m_nInterfaceHideCount, c.hidden ? 0 : 1) << c.what;
        if (&c == &cases[0]) {
            EXPECT_EQ(m_area->m_cVantorix.m_nLightState, CVantorix::MODE_NIGHT) << "the dusk movie's night";
            EXPECT_EQ(World().m_bPendingDuskMovie, 0);
            EXPECT_EQ(World().m_nTouchTutorialCount, 0);
            EXPECT_EQ(m_app.m_pObjectCursor->m_bVisible, 1);
        }
    }
    uiSetHidden(false);
    World().m_bHardPaused = 0;
    World().m_bPaused = 0;
    World().m_bPendingDawnMovie = 1;
    m_app.SelectEngine(m_app.m_pEngineStart);
    m_app.SelectEngine(&World());
    EXPECT_EQ(m_area->m_cVantorix.m_nLightState, CVantorix::MODE_DAY) << "the dawn movie's day";
    EXPECT_EQ(World().m_bPendingDawnMovie, 0);
}

// Back from the world map the view takes the zoom from before the area map zoomed out, and a
// running zoom tween stops; from another screen the zoom stays.
TEST_F(WorldScreenMenus, BackFromTheWorldMapTheViewTakesTheSavedZoom) {
    m_area->m_cVantorix.SetZoom(2.0f);
    World().m_fSavedZoom = 1.0f;
    World().m_zoomTween.m_bActive = 1;
    m_app.SelectEngine(m_app.m_pEngineStart);
    m_app.SelectEngine(&World());
    EXPECT_FLOAT_EQ(m_area->m_cVantorix.m_fZoom, 2.0f) << "from the start screen";
    EXPECT_EQ(World().m_zoomTween.m_bActive, 1);
    m_app.SelectEngine(m_app.m_pEngineWorldMap);
    m_app.SelectEngine(&World());
    EXPECT_FLOAT_EQ(m_area->m_cVantorix.m_fZoom, 1.0f);
    EXPECT_EQ(World().m_zoomTween.m_bActive, 0);
}

// The rest button and the quick save show why they were refused in red (the name white, none
// given), each with the text of its own reason; the time text follows engine string 1219.
TEST_F(WorldScreenMenus, RefusedRestAndQuickSaveShowTheirReasonsInRed) {
    // Engine string n reads "E<n>"; 1219 is the time-of-day format.
    CTlkWriter tlk;
    tlk.AddText("");
    std::vector<unsigned int> engine(0x600);
    for (unsigned int index = 0; index < engine.size(); ++index)
        engine[index] = index == (CScreenWorld::TIME_STRING_FORMAT & 0xFFFF)
                            ? tlk.Add(CTlkWriter::TEXT | CTlkWriter::TOKENS, "Day <GAMEDAY>, <HOUR> hours")
                            : tlk.AddText("E" + std::to_string(index));
    const auto path = m_tree.WriteFile("install/dialog.tlk", tlk.Build());
    ASSERT_TRUE(m_app.m_cTlkTable.AddTlkFile(0, CString(path.c_str())));
    m_app.m_cTlkTable.LoadEngineStrings(0xF00000, static_cast<unsigned int>(engine.size()), engine.data());
    StartMessageLog(*m_game);
    const auto red = [](uint32_t reason) { return "^0xff0000ffE" + std::to_string(reason & 0xFFFF) + "^-"; };

    uint32_t restReason = 0;
    ASSERT_EQ(m_game->CanRestParty(restReason, 0), 0) << "no party to rest";
    const uint32_t before = m_game->m_worldTimer.m_gameTime;
    World().OnRestButtonClick();
    EXPECT_EQ(CombatLogEntries(), std::vector<std::string>{red(restReason)});
    EXPECT_EQ(m_game->m_worldTimer.m_gameTime, before) << "no rest";

    // Saving refused (a conversation has just ended): the reason in red. Allowed while the area
    // shown has not settled: no save, and the line says the game cannot be saved now.
    ClearMessageLog();
    World().m_nPostDialogCountdown = 50;
    uint32_t saveReason = 0;
    ASSERT_EQ(m_game->CanSaveGame(saveReason, 0, 0, 1), 0) << "a conversation has just ended";
    World().OnQuickSaveButtonClick(0);
    EXPECT_EQ(CombatLogEntries(), std::vector<std::string>{red(saveReason)});
    ClearMessageLog();
    World().m_nPostDialogCountdown = 0;
    ASSERT_NE(m_game->CanSaveGame(saveReason, 0, 0, 1), 0);
    m_area->m_activationCountdown = 3;
    const CString saveName = m_game->m_saveGameName;
    World().OnQuickSaveButtonClick(0);
    EXPECT_EQ(CombatLogEntries(), std::vector<std::string>{red(CGameObject::STRREF_CANNOT_SAVE)});
    EXPECT_EQ(m_game->m_saveGameName, saveName) << "no save";
    m_area->m_activationCountdown = 0;

    const std::string time = static_cast<const char*>(World().GetCurrentTimeString());
    EXPECT_EQ(time.rfind("Day ", 0), 0u) << time;
    EXPECT_NE(time.find(" hours"), std::string::npos) << time;
    EXPECT_EQ(time.find('<'), std::string::npos) << "every token replaced: " << time;
}

// With a game, the world screen shown marks the world active, activates the area shown (it settles
// again) and puts the action bar back to its last state with no button active; leaving, it stops a
// running clock (not while paused, nor in a session), deactivates the area and clears the mark.
TEST_F(WorldScreenMenus, TheAreaShownIsActivatedAndTheClockStopsWhileTheWorldIsLeft) {
    m_app.SelectEngine(&World());
    EXPECT_EQ(m_app.m_bWorldActive, 0) << "no game";
    m_app.SelectEngine(m_app.m_pEngineStart);
    m_game->m_bGameLoaded = 1;
    m_game->m_buttonArray.m_nActiveType = 3;
    m_area->m_activationCountdown = 0;
    m_app.SelectEngine(&World());
    EXPECT_EQ(m_app.m_bWorldActive, 1);
    EXPECT_NE(m_area->m_activationCountdown, 0) << "activated";
    EXPECT_EQ(m_game->m_buttonArray.m_nActiveType, CVanButtonArray::BUTTON_NONE);
    struct Case {
        const char* what;
        uint8_t paused;
        uint8_t session;
        uint8_t stopped;
    } const cases[] = {{"running", 0, 0, 1}, {"paused", 1, 0, 0}, {"in a session", 0, 1, 0}};
    for (const Case& c : cases) {
        World().m_bPaused = c.paused;
        m_app.m_cNetwork.m_bSessionOpen = c.session;
        m_game->m_worldTimer.m_active = 1;
        m_app.SelectEngine(m_app.m_pEngineStart);
        EXPECT_EQ(m_game->m_worldTimer.m_active, c.stopped ? 0 : 1) << c.what;
        EXPECT_EQ(m_app.m_bWorldActive, 0) << c.what;
        EXPECT_EQ(m_area->m_activationCountdown, 0) << "deactivated: " << c.what;
        m_app.m_cNetwork.m_bSessionOpen = 0;
        m_app.SelectEngine(&World());
    }
    World().m_bPaused = 0;
}

// The cheat console takes the action bar's place and gives its line the keys; closing the menus
// over the world or leaving the world screen puts the action bar back.
TEST_F(WorldScreenMenus, TheCheatConsoleStandsInForTheActionBar) {
    m_app.SelectEngine(&World());
    World().StartCommand();
    EXPECT_EQ(Stack(), "textflash cheatConsole ");
    EXPECT_EQ(World().m_bCommandOpen, 1);
    World().ClearMenus();
    EXPECT_EQ(Stack(), "textflash WORLD_ACTIONBAR ");
    EXPECT_EQ(World().m_bCommandOpen, 0);
    World().StartCommand();
    m_app.SelectEngine(m_app.m_pEngineStart);
    EXPECT_EQ(Stack().find("cheatConsole"), std::string::npos) << Stack();
    EXPECT_EQ(Stack().find("WORLD"), std::string::npos) << Stack();
    EXPECT_EQ(World().m_bCommandOpen, 0);
}

// The interface holds no keys while no panel, console or death screen stands over the world and
// no field has the focus; an error popup stops the clock and pauses, and its end undoes both.
TEST_F(WorldScreenMenus, TheInterfaceIsClearWithNoPanelConsoleDeathOrFocusedField) {
    ASSERT_TRUE(Load("menu { name 'FIELD' edit { name 'F' area 0 0 100 20 var 'typed' } }"));
    m_app.SelectEngine(&World());
    EXPECT_TRUE(World().IsUIClear());
    struct CCase {
        const char* what;
        uint8_t CScreenWorld::*flag;
    };
    for (const CCase& c :
         {CCase{"container", &CScreenWorld::m_bContainerPanelOpen}, CCase{"console", &CScreenWorld::m_bCommandOpen}}) {
        World().*c.flag = 1;
        EXPECT_FALSE(World().IsUIClear()) << c.what;
        World().*c.flag = 0;
    }
    World().m_bDeathOpen = 1;
    EXPECT_FALSE(World().IsUIClear()) << "death screen";
    World().m_bDeathOpen = 0;
    uiPush("FIELD");
    uiFocusTextEdit("F");
    EXPECT_FALSE(World().IsUIClear()) << "a focused field";
    uiFocusTextEdit("nothing");
    EXPECT_TRUE(World().IsUIClear());

    m_game->m_worldTimer.m_active = 1;
    World().m_bPaused = 0;
    World().StartError(0);
    EXPECT_EQ(m_game->m_worldTimer.m_active, 0);
    EXPECT_EQ(World().m_bPaused, 1);
    World().StopError();
    EXPECT_EQ(m_game->m_worldTimer.m_active, 1);
    EXPECT_EQ(World().m_bPaused, 0);

    World().SetErrorButtonText(2, 0xF00010);
    World().SetErrorButtonText(CScreenWorld::ERROR_BUTTONS, 7);
    EXPECT_EQ(World().GetErrorButtonText(2), 0xF00010u);
    EXPECT_EQ(World().GetErrorButtonText(CScreenWorld::ERROR_BUTTONS), 0u) << "past the table";
    EXPECT_EQ(World().GetErrorButtonText(-1), 0u);
}
