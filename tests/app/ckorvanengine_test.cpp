/*
 * Exercises what the game's screens share through their engine base: switching the active screen,
 * repairing party selections, the left panel's buttons, pauses, interface sounds and the keyboard
 * tables. Where only the calls matter, a recording screen takes part in the switch; the panel
 * tests build the real screens and click through them. Both fixtures hold an application whose
 * active engine, session and cursor the screens work on, and the panel fixture also loads menus
 * that report to the global Lua state. That state and the engine mode outlive a test, so the panel
 * fixture resets them.
 */
#include "app/ckorvanengine.h"

#include <gtest/gtest.h>

#include "SoundVoices.h"

#include <string>
#include <vector>

#include <lua.hpp>

#include "MenuText.h"
#include "app/QuorinLua.h"
#include "app/ckorvanquorin.h"
#include "audio/QuSoundMixer.h"
#include "core/QuDimm.h"
#include "core/QuDimmPrivate.h"
#include "core/QuIni.h"
#include "game/vangame.h"
#include "screens/vanscreenchapter.h"
#include "screens/vanscreencharacter.h"
#include "screens/vanscreeninventory.h"
#include "screens/vanscreenjournal.h"
#include "screens/vanscreenmap.h"
#include "screens/vanscreenmovies.h"
#include "screens/vanscreenmultiplayer.h"
#include "screens/vanscreenoptions.h"
#include "screens/vanscreenpriestspell.h"
#include "screens/vanscreenwizspell.h"
#include "screens/vanscreenworld.h"
#include "ui/ui.h"
#include "ui/uiLua.h"
#include "ui/uiMenu.h"
#include "ui/uiParse.h"
#include "ui/vancursor.h"

namespace {

// A screen with a chat line of its own that notes the calls the switch makes on it.
class CChatScreen : public CKorvanEngine {
  public:
    // The two chat overrides keep the line in plain members, so a test can plant text in one
    // screen and read it back from another after a switch.
    void GetChatEditBoxStatus(CString& text, int& focus) override {
        text = m_sChat;
        focus = m_nFocus;
    }
    void SetChatEditBoxStatus(const CString& text, int focus) override {
        m_sChat = text;
        m_nFocus = focus;
    }
    void CancelEngine() override { ++m_nCancelled; }
    // Calls are kept in order, so a test compares their sequence as well as their arguments.
    void EnablePortrait(unsigned int panel, unsigned int portrait, int enable) override {
        m_enabled.push_back({panel, portrait, enable});
    }

    struct Enable {
        unsigned int panel, portrait;
        int enable;
        // Lets EXPECT_EQ compare whole vectors of recorded calls.
        bool operator==(const Enable&) const = default;
    };
    CString m_sChat;
    int m_nFocus = 0;
    int m_nCancelled = 0;
    std::vector<Enable> m_enabled;
};

// The game's application with a game session and a cursor, as Init makes them.
class GameScreens : public ::testing::Test {
  protected:
    // Both objects must exist before a screen is used: the switch sets the cursor, and the party
    // checks read the session.
    void SetUp() override {
        app.m_pObjectGame = new CVanGame;
        app.m_pObjectCursor = new CVanCursor;
    }
    CVanGame& Game() { return *app.m_pObjectGame; }
    CVanCursor& Cursor() { return *app.m_pObjectCursor; }

    CKorvanQuorin app;
    CChatScreen world;
    CChatScreen inventory;
};

} // namespace

TEST_F(GameScreens, TheSwitchCarriesTheChatLineOverAndResetsThePointer) {
    // One screen has to be active first, because the switch takes the chat line from the active
    // screen and cancels that screen.
    app.SelectEngine(&world);
    world.m_sChat = "hello there";
    world.m_nFocus = 1;
    // A shape other than 0, so that the 0 expected below can only come from the switch.
    Cursor().SetCursor(34, 0, -1);

    world.SelectEngine(&inventory);

    EXPECT_EQ(app.m_pActiveEngine, &inventory);
    EXPECT_EQ(inventory.m_pLastEngine, &world);
    EXPECT_EQ(world.m_nCancelled, 1) << "the screen being left is cancelled";
    EXPECT_EQ(inventory.m_nCancelled, 0);
    EXPECT_STREQ(inventory.m_sChat, "hello there");
    EXPECT_EQ(inventory.m_nFocus, 1);
    EXPECT_EQ(Cursor().m_nCurrentCursor, 0);
}

TEST_F(GameScreens, TheFirstScreenGetsAnEmptyChatLineAndANullTargetSwitchesNothing) {
    inventory.m_sChat = "stale";
    inventory.m_nFocus = 1;
    // No engine is active yet, so there is no screen to copy a chat line from: the stale text and
    // focus 1 give way to an empty line and 0, even though the call is made on the target itself.
    inventory.SelectEngine(&inventory);
    EXPECT_STREQ(inventory.m_sChat, "");
    EXPECT_EQ(inventory.m_nFocus, 0);

    // Fresh text shows whether the call with null touches the line; a real switch would have
    // replaced it or cancelled the screen.
    inventory.m_sChat = "typed";
    inventory.SelectEngine(nullptr);
    EXPECT_EQ(app.m_pActiveEngine, &inventory);
    EXPECT_EQ(inventory.m_nCancelled, 0) << "no screen was active to cancel, and a null target cancels nothing";
    EXPECT_STREQ(inventory.m_sChat, "typed");
}

TEST_F(GameScreens, SelectionsThatAShrunkenPartyNoLongerHoldsAreRepaired) {
    Game().m_nCharacters = 3;
    struct Case {
        int selected, expectedSelected;
        int picked, expectedPicked;
    };
    // With three members the valid slots are 0 to 2, so 3 is the first one past the end. A bad
    // selection falls back to slot 0, while a bad pick becomes -1, which is also the value for
    // nobody picked: selected 5 gives 0 and picked 4 gives -1, but 2 stays as it is in both.
    const Case cases[] = {{5, 0, 4, -1}, {2, 2, 2, 2}, {3, 0, -1, -1}, {-1, 0, 3, -1}};
    for (const Case& c : cases) {
        // Both fields are set anew in each round, because the getters write the repaired value
        // back into them.
        world.m_nSelectedCharacter = c.selected;
        world.m_nPickedCharacter = c.picked;
        EXPECT_EQ(world.GetSelectedCharacter(0), c.expectedSelected) << c.selected;
        EXPECT_EQ(world.m_nSelectedCharacter, c.expectedSelected) << "the repair is stored";
        EXPECT_EQ(world.GetPickedCharacter(), c.expectedPicked) << c.picked;
        EXPECT_EQ(world.m_nPickedCharacter, c.expectedPicked);
    }
}

TEST_F(GameScreens, PortraitsFollowThePartySize) {
    using Enable = CChatScreen::Enable;
    // The party is still empty, so all six portraits of panel 2 are switched off, in slot order.
    world.CheckEnablePortraits(2);
    EXPECT_EQ(world.m_enabled, std::vector<Enable>({{2, 0, 0}, {2, 1, 0}, {2, 2, 0}, {2, 3, 0}, {2, 4, 0}, {2, 5, 0}}));

    world.m_enabled.clear();
    // Two members switch on slots 0 and 1. The other four slots get an explicit call with 0
    // instead of being left out, so portraits of departed members do not stay enabled.
    Game().m_nCharacters = 2;
    world.CheckEnablePortraits(1);
    EXPECT_EQ(world.m_enabled, std::vector<Enable>({{1, 0, 1}, {1, 1, 1}, {1, 2, 0}, {1, 3, 0}, {1, 4, 0}, {1, 5, 0}}));
}

TEST_F(GameScreens, TheSessionsCursorWinsOverTheScreensUnlessItIsThePlainPointer) {
    world.UpdateCursorShape(17);
    EXPECT_EQ(Cursor().m_nCurrentCursor, 17);

    // The session now has a shape of its own, so the same request for 17 ends with 20. Before this
    // line the session held the plain pointer and the screen's 17 was used.
    Game().m_nCurrentCursor = 20;
    world.UpdateCursorShape(17);
    EXPECT_EQ(Cursor().m_nCurrentCursor, 20);
}

TEST_F(GameScreens, RealTimeAdvancesOnEverySecondLogicFrame) {
    CTimer timer;
    timer.StartTimer(&world, 0, 0);
    // Six logic frames, numbered 0 to 5, bring the session's real time to 3. The frame number is
    // set before each update, because nothing else advances it here.
    for (uint32_t frame = 0; frame < 6; ++frame) {
        app.m_nFrameCount = frame;
        world.TimerUpdate();
    }
    EXPECT_EQ(Game().m_nRealTime, 3u);
    // The started timer is registered with the screen, and the updates must not drop it from the
    // list.
    EXPECT_EQ(world.m_lTimers.GetCount(), 1);
    timer.StopTimer();
}

// Asked through the engine base (as the session's messages and the screens ask), every screen with
// a state of its own answers it, not the base's -1.
TEST_F(GameScreens, ScreensAnswerTheirStateThroughTheEngineBase) {
    CScreenChapter chapter;
    CScreenMovies movies;
    CScreenPriestSpell priestSpell;
    chapter.m_nEngineState = CScreenChapter::STATE_CREDITS_TO_MOVIES;
    movies.m_nEngineState = 1;
    // The engines are held as CWarp pointers, so the answers depend on virtual dispatch. The
    // priest spell screen is left as constructed, which makes its 0 the initial state.
    const struct {
        CWarp* engine;
        int state;
    } cases[] = {{&chapter, CScreenChapter::STATE_CREDITS_TO_MOVIES}, {&movies, 1}, {&priestSpell, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(c.engine->GetEngineState(), c.state);
}

TEST_F(GameScreens, EventsNoMenuTakesAreLeftToTheApplication) {
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    // False means that the event was not consumed and the caller may go on handling it.
    EXPECT_FALSE(world.OnEvent(&event));
}

// --- Screen switches, the left panel, pauses and interface sounds -------------------------

namespace {

// The game's application with every screen the left panel reaches, a party of four, the
// menus that the switch and the panel open and close (each noting its closing in the Lua
// global closed), and a fresh option table.
class LeftPanel : public ::testing::Test {
  protected:
    // A fatal check that fails in here keeps the test body from running, so no test works on
    // missing menus or screens.
    void SetUp() override {
        if (g_lua == nullptr) {
            ASSERT_EQ(bootstrapLua(), LUA_OK);
        }
        // The Lua state is created once and reused by later tests, so the globals that the menus
        // write are put back first. With showJournal at nil, Global reads it as "(none)" until a
        // menu sets it.
        ASSERT_EQ(luaL_dostring(g_lua, "options = {} closed = '' showJournal = nil"), LUA_OK);
        uiResetForTests();
        std::string text;
        for (const char* name :
             {"POPUP_INFO", "POPUP_TWOBUTTON", "POPUP_THREEBUTTON", "POPUP_FOURBUTTON", "JOURNAL", "HELP"}) {
            text += MenuDefinition(name);
        }
        ASSERT_TRUE(uiLoadMenuText(text.data(), static_cast<int>(text.size())));
        app.m_pObjectGame = new CVanGame;
        app.m_pObjectCursor = new CVanCursor;
        app.m_pEngineWorld = new CScreenWorld;
        app.m_pEngineMap = new CScreenMap;
        app.m_pEngineJournal = new CScreenJournal;
        app.m_pEngineInventory = new CScreenInventory;
        app.m_pEngineCharacter = new CScreenCharacter;
        app.m_pEngineWizSpell = new CScreenWizSpell;
        app.m_pEnginePriestSpell = new CScreenPriestSpell;
        app.m_pEngineOptions = new CScreenOptions;
        app.m_pEngineMultiPlayer = new CScreenMultiPlayer;
        // Four members make slots 0 to 3 valid, so a selection of 3 is kept and one of 5 needs
        // repair.
        app.m_pObjectGame->m_nCharacters = 4;
        // Click works on the active engine, so the world screen has to be active before a test
        // begins.
        app.SelectEngine(app.m_pEngineWorld);
    }
    void TearDown() override {
        uiResetForTests();
        // The mode is a static member and would otherwise carry over into the next test.
        CQuorin::ENGINE_MODE = 0;
    }

    // Reads a Lua global as text. Numbers count as strings for lua_isstring, so a stored 1 comes
    // back as "1"; nil, booleans and tables give "(none)". The text is copied before the pop,
    // because Lua's pointer is only good while the value is on the stack.
    static std::string Global(const char* name) {
        lua_getglobal(g_lua, name);
        std::string value = lua_isstring(g_lua, -1) ? lua_tostring(g_lua, -1) : "(none)";
        lua_pop(g_lua, 1);
        return value;
    }
    // Clicks the button on the active screen, as the panel's controls do.
    void Click(unsigned int button) {
        // The application holds the active engine as a CWarp pointer; the cast down relies on the
        // active screen being a CKorvanEngine.
        static_cast<CKorvanEngine*>(app.m_pActiveEngine)->OnLeftPanelButtonClick(button);
    }

    CKorvanQuorin app;
};

} // namespace

TEST_F(LeftPanel, ASwitchClosesThePopUpsInOrderAndTheJournalOnlyWhenTheGameForbidsIt) {
    // This push order matches the expected closing order neither forwards nor backwards, so the
    // recorded order cannot simply follow the stack.
    for (const char* name : {"POPUP_FOURBUTTON", "POPUP_INFO", "POPUP_THREEBUTTON", "POPUP_TWOBUTTON", "JOURNAL"})
        uiPush(name);
    app.m_pObjectGame->m_bGameLoaded = 1;
    app.m_pEngineWorld->SelectEngine(app.m_pEngineInventory);
    EXPECT_EQ(Global("closed"), "POPUP_INFO POPUP_TWOBUTTON POPUP_THREEBUTTON POPUP_FOURBUTTON ");
    EXPECT_TRUE(uiIsMenuOnStack(CString("JOURNAL"))) << "the loaded game allows the journal";

    // The variant 2 keeps it whatever the game says.
    app.m_pObjectGame->m_bGameLoaded = 0;
    CQuorin::ENGINE_MODE = 2;
    app.m_pEngineInventory->SelectEngine(app.m_pEngineWorld);
    EXPECT_TRUE(uiIsMenuOnStack(CString("JOURNAL")));

    // With the mode back at 0 and no game loaded, nothing keeps the journal open any longer, and
    // its closing sets showJournal to 0.
    CQuorin::ENGINE_MODE = 0;
    app.m_pEngineWorld->SelectEngine(app.m_pEngineInventory);
    EXPECT_FALSE(uiIsMenuOnStack(CString("JOURNAL")));
    EXPECT_EQ(Global("showJournal"), "0");
}

// The buttons are numbered 0 world, 1 map, 2 journal, 3 inventory, 4 character record, 5 and 6 the
// two spell screens, 7 options and 8 multiplayer. The clicks form a chain, each starting from the
// screen that the one before left active.
TEST_F(LeftPanel, ButtonsSwitchScreensHandingTheSelectionOverAndReturnToTheWorld) {
    // The world screen's selected member is its own choice (the leader's slot, here nobody's: 0).
    app.m_pEngineWorld->m_nSelectedCharacter = 1;
    Click(4);
    EXPECT_EQ(app.m_pActiveEngine, app.m_pEngineCharacter);
    EXPECT_EQ(app.m_pEngineCharacter->m_nSelectedCharacter, app.m_pEngineWorld->GetSelectedCharacter(0));

    // The inventory is handed the member selected on the character record; it shows only a
    // member it can find, and this party's members are portraits without creatures.
    app.m_pEngineCharacter->m_nSelectedCharacter = 3;
    Click(3);
    EXPECT_EQ(app.m_pActiveEngine, app.m_pEngineInventory);
    EXPECT_EQ(app.m_pEngineInventory->m_nSelectedCharacter, 0);
    Click(3);
    EXPECT_EQ(app.m_pActiveEngine, app.m_pEngineWorld) << "the active screen's own button goes back";

    // A selection the party no longer holds reaches the map repaired.
    app.m_pEngineWorld->m_nSelectedCharacter = 5;
    Click(1);
    EXPECT_EQ(app.m_pActiveEngine, app.m_pEngineMap);
    EXPECT_EQ(app.m_pEngineMap->m_nSelectedCharacter, 0);

    // A leftover state of 9 proves that the button itself puts the options screen back to state 0.
    app.m_pEngineOptions->m_nEngineState = 9;
    Click(7);
    EXPECT_EQ(app.m_pActiveEngine, app.m_pEngineOptions);
    EXPECT_EQ(app.m_pEngineOptions->GetEngineState(), 0);
    Click(8);
    EXPECT_EQ(app.m_pActiveEngine, app.m_pEngineMultiPlayer);
    EXPECT_EQ(app.m_pEngineMultiPlayer->GetEngineState(), 2);
    EXPECT_EQ(app.m_pEngineMultiPlayer->m_nStartMode, 2);
    Click(9);
    EXPECT_EQ(app.m_pActiveEngine, app.m_pEngineMultiPlayer) << "there is no tenth button";
    Click(5);
    EXPECT_EQ(app.m_pActiveEngine, app.m_pEngineWizSpell);
    Click(6);
    EXPECT_EQ(app.m_pActiveEngine, app.m_pEnginePriestSpell);
    Click(0);
    EXPECT_EQ(app.m_pActiveEngine, app.m_pEngineWorld);

    // On the world screen its own button only closes the help.
    uiPush("HELP");
    Click(0);
    EXPECT_FALSE(uiIsMenuOnStack(CString("HELP")));
    // The second click finds no help menu; it must neither open one nor leave the world screen.
    Click(0);
    EXPECT_EQ(app.m_pActiveEngine, app.m_pEngineWorld);
    EXPECT_FALSE(uiIsMenuOnStack(CString("HELP")));
}

TEST_F(LeftPanel, TheJournalIsAMenuOverTheWorldOrAScreenOfItsOwnInTheVariantTwo) {
    Click(2);
    EXPECT_FALSE(uiIsMenuOnStack(CString("JOURNAL"))) << "no game: the journal stays shut";
    // With a loaded game the button works as a toggle: one click opens the menu and the next
    // closes it, the Lua global follows with 1 and 0, and the active screen does not change.
    app.m_pObjectGame->m_bGameLoaded = 1;
    Click(2);
    EXPECT_TRUE(uiIsMenuOnStack(CString("JOURNAL")));
    EXPECT_EQ(Global("showJournal"), "1");
    Click(2);
    EXPECT_FALSE(uiIsMenuOnStack(CString("JOURNAL")));
    EXPECT_EQ(Global("showJournal"), "0");
    EXPECT_EQ(app.m_pActiveEngine, app.m_pEngineWorld);

    CQuorin::ENGINE_MODE = 2;
    // In mode 2 the journal is reached by a screen switch, so the selection is handed over as it
    // is for the other screens.
    app.m_pEngineWorld->m_nSelectedCharacter = 2;
    Click(2);
    EXPECT_EQ(app.m_pActiveEngine, app.m_pEngineJournal);
    EXPECT_EQ(app.m_pEngineJournal->m_nSelectedCharacter, app.m_pEngineWorld->GetSelectedCharacter(0));
    Click(2);
    EXPECT_EQ(app.m_pActiveEngine, app.m_pEngineWorld);

    // A journal menu left open over the inventory: the inventory's button only closes it...
    Click(3);
    // The menu is pushed directly, since in this mode the journal button switches screens instead
    // of opening it.
    uiPush("JOURNAL");
    Click(3);
    EXPECT_FALSE(uiIsMenuOnStack(CString("JOURNAL")));
    EXPECT_EQ(app.m_pActiveEngine, app.m_pEngineInventory);
    // ...and the journal's button closes it and shows the world.
    uiPush("JOURNAL");
    Click(2);
    EXPECT_FALSE(uiIsMenuOnStack(CString("JOURNAL")));
    EXPECT_EQ(app.m_pActiveEngine, app.m_pEngineWorld);
}

TEST_F(LeftPanel, APauseIsRequestedOnlyWhilePlayRunsOutsideACutscene) {
    CVanGame& game = *app.m_pObjectGame;
    struct Case {
        int loaded, running;
        uint32_t inputMode;
        bool pauses;
    };
    // The first row meets all three conditions, and every other row breaks exactly one: no game
    // loaded, a stopped world timer, or the cutscene input mode.
    const Case cases[] = {
        {1, 1, 0, true}, {0, 1, 0, false}, {1, 0, 0, false}, {1, 1, CVanGame::INTERFACE_STATE_CUTSCENE, false}};
    for (const Case& c : cases) {
        // Cleared in each round, so a pause from an earlier row cannot pass for one from this row.
        app.m_pEngineWorld->m_bPaused = 0;
        game.m_bGameLoaded = c.loaded;
        game.m_worldTimer.m_active = static_cast<uint8_t>(c.running);
        game.m_cGameSave.m_inputMode = c.inputMode;
        // The request goes through the inventory, which is not the active screen, yet the pause is
        // recorded on the world screen and stops the session's world timer. A refused request
        // leaves the timer as it was.
        app.m_pEngineInventory->RequestPause();
        EXPECT_EQ(app.m_pEngineWorld->m_bPaused, c.pauses ? 1 : 0) << c.loaded << c.running << c.inputMode;
        EXPECT_EQ(game.m_worldTimer.m_active, c.pauses ? 0 : c.running);
    }
}

TEST_F(LeftPanel, InterfaceSoundsPlayOnceOnTheirChannelOwnedByTheMixer) {
    // Reset here and again at the end, so the wave served below stays within this test.
    dimmResetForTests();
    ServeSilentWave("GAM_09");
    ASSERT_TRUE(app.m_pSoundMixer->Initialize(8, app.GetNumberSoundChannels()));

    app.m_pEngineWorld->PlayGUISound(CResRef("GAM_09"));
    app.m_pEngineWorld->PlayGUISound(CResRef("NOSUCH"));

    const std::list<CVoice*>& voices = app.m_pSoundMixer->GetVoices();
    ASSERT_EQ(voices.size(), 1u) << "an unknown sound plays nothing";
    EXPECT_EQ(voices.front()->GetResRef(), CResRef("GAM_09"));
    EXPECT_EQ(voices.front()->GetChannel(), 5);
    EXPECT_EQ(voices.front()->GetSound(), nullptr) << "the sound object is gone; the voice plays on";
    // The mixer gives up its voices before the resources are reset.
    app.m_pSoundMixer->CleanUp();
    dimmResetForTests();
}

// --- Key tables ------------------------------------------------------------------------------

TEST(KeyTables, TheFullTableHoldsTheStandardKeysWithTheirRepeatSettings) {
    // The table functions are static and take no application argument, yet this object's repeat
    // defaults reach the table. It therefore has to exist, with its defaults set, before they are
    // called.
    CQuorin app;
    app.m_nKeyRepeatDelay = 6; // so that a default is told apart from an explicit setting
    app.m_nKeyRepeatRate = 2;
    std::vector<CKeyInfo> keys(CKorvanEngine::FULL_KEYBOARD_KEYS);
    // 77 marks a flag that nobody has written. The fourth flag lies past the count of 3 and must
    // keep it.
    std::vector<int> flags(4, 77);

    CKorvanEngine::SetupFullKeyboardInput(keys.data(), flags.data(), 3);

    struct Case {
        int index, key, delay, rate;
    };
    // A delay of 6 and a rate of 2 are the defaults set above; delays of 255, 4 and 1 are the
    // table's own. Tab alone also has its own rate, 1. Runs of keys are checked at their ends: a
    // stands at index 11, so z, 25 further on, stands at 36. The digit 0 does not precede 1 but
    // follows the letters at 37.
    const Case cases[] = {
        {0, SDLK_ESCAPE, 255, 2},
        {1, SDLK_1, 6, 2},
        {9, SDLK_9, 6, 2},
        {10, SDLK_SPACE, 255, 2},
        {11, SDLK_a, 6, 2},
        {36, SDLK_z, 6, 2},
        {37, SDLK_0, 6, 2},
        {38, SDLK_BACKSPACE, 6, 2},
        {39, SDLK_END, 255, 2},
        {41, SDLK_LEFT, 4, 2},
        {44, SDLK_DOWN, 4, 2},
        {47, SDLK_DELETE, 6, 2},
        {48, SDLK_KP_0, 255, 2},
        {49, SDLK_KP_1, 255, 2},
        {57, SDLK_KP_9, 255, 2},
        {58, SDLK_ASTERISK, 255, 2},
        {59, SDLK_PLUS, 4, 2},
        {60, SDLK_SEPARATOR, 255, 2},
        {61, SDLK_MINUS, 4, 2},
        {63, SDLK_SLASH, 255, 2},
        {64, SDLK_F1, 255, 2},
        {75, SDLK_F12, 255, 2},
        {76, SDLK_NUMLOCKCLEAR, 255, 2},
        {77, SDLK_RETURN, 255, 2},
        {78, SDLK_BACKQUOTE, 6, 2},
        {92, SDLK_EQUALS, 6, 2},
        {93, SDLK_TAB, 1, 1},
        {94, 0xE5, 255, 2},
        {95, SDLK_KP_ENTER, 255, 2},
        {96, SDLK_PAGEDOWN, 6, 2},
        {97, SDLK_PAGEUP, 6, 2},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(keys[c.index].m_nKey, c.key) << "index " << c.index;
        EXPECT_EQ(keys[c.index].m_nRepeatDelay, c.delay) << "index " << c.index;
        EXPECT_EQ(keys[c.index].m_nRepeatRate, c.rate) << "index " << c.index;
        EXPECT_EQ(keys[c.index].m_nRepeatCount, 0u);
    }
    EXPECT_EQ(flags, std::vector<int>({0, 0, 0, 77})) << "count bounds only the flags";
}

TEST(KeyTables, ACountOfZeroStillFillsEveryRecordAndTheSmallTableHasFive) {
    CQuorin app;
    std::vector<CKeyInfo> keys(CKorvanEngine::FULL_KEYBOARD_KEYS);
    // With a count of 0 no flag is written, so a null flag pointer is accepted, while the key
    // records are still filled, index 97 included.
    CKorvanEngine::SetupFullKeyboardInput(keys.data(), nullptr, 0);
    EXPECT_EQ(keys[97].m_nKey, SDLK_PAGEUP);

    // The array has one record more than the table, and its marker reveals a write past the end.
    CKeyInfo small[CKorvanEngine::SMALL_KEYBOARD_KEYS + 1];
    small[CKorvanEngine::SMALL_KEYBOARD_KEYS].m_nKey = 'q';
    int flags[2] = {5, 5};
    CKorvanEngine::SetupSmallKeyboardInput(small, flags, 2);
    // Tab comes last, at index 4, and has the same delay and rate of 1 as in the full table.
    const int expected[] = {SDLK_ESCAPE, SDLK_RETURN, SDLK_PRINTSCREEN, SDLK_8, SDLK_TAB};
    for (int i = 0; i < CKorvanEngine::SMALL_KEYBOARD_KEYS; ++i)
        EXPECT_EQ(small[i].m_nKey, expected[i]) << i;
    EXPECT_EQ(small[4].m_nRepeatDelay, 1);
    EXPECT_EQ(small[4].m_nRepeatRate, 1);
    EXPECT_EQ(small[CKorvanEngine::SMALL_KEYBOARD_KEYS].m_nKey, 'q') << "nothing past the table is written";
    EXPECT_EQ(flags[0], 0);
    EXPECT_EQ(flags[1], 0);
}
