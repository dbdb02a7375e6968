// The world screen's pause (its lines, what keeps a game paused, the host's flicker guards, a
// client's request, the automated speed flags) and the store start and stop from the world.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MessageLogTest.h"
#include "NumberedEngineStrings.h"
#include "SessionKit.h"
#include "StoreWriter.h"
#include "app/QuAutomationClock.h"
#include "app/Quorin.h"
#include "creature/cstore.h"
#include "creature/objcreature.h"
#include "game/vangame.h"
#include "net/cmessagestore.h"
#include "net/cmessagetext.h"
#include "net/cmultiplayersettings.h"
#include "screens/vanscreenstore.h"
#include "screens/vanscreenworld.h"

namespace {

uint32_t g_clock = 0;
uint32_t Clock() { return g_clock; }

std::string Engine(uint32_t strref) { return "E" + std::to_string(strref & 0xFFFF); }

class WorldPause : public CSessionKitTest {
  protected:
    void SetUp() override {
        CSessionKitTest::SetUp();
        m_savedClock = CQuorin::m_pfnGetTicks;
        CQuorin::m_pfnGetTicks = Clock;
        g_clock = 10000;
        ASSERT_TRUE(LoadNumberedEngineStrings(*m_app, m_tree));
        StartMessageLog(*m_game);
        m_game->m_worldTimer.m_active = 1;
        m_app->m_pEngineStore = new CScreenStore();
        m_app->m_pActiveEngine = m_app->m_pEngineWorld;
    }
    void TearDown() override {
        CQuorin::m_pfnGetTicks = m_savedClock;
        CSessionKitTest::TearDown();
    }
    CScreenWorld& World() { return *m_app->GetEngineWorld(); }
    CMultiplayerSettings& Settings() { return m_game->m_multiplayerSettings; }
    // The pause key.
    int Press() { return World().TogglePauseGame(1, 1, 0, 1, 0); }
    static std::string Red(const std::string& text) { return ColoredLine(0x0000FF, text); }

    CTestTree m_tree;
    uint32_t (*m_savedClock)() = nullptr;
};

} // namespace

// Pausing stops the clock with the pause line in red, resuming starts it with the resume line.
// With the dialogue menu or the death screen up a resume keeps the game paused and its line is
// empty (the date alone with "Show Date On Pause").
TEST_F(WorldPause, APauseAndAResumeShowTheirLinesButTheDialogueAndDeathScreensKeepTheGamePaused) {
    EXPECT_EQ(Press(), 1);
    EXPECT_EQ(World().m_bPaused, 1);
    EXPECT_EQ(World().m_bPausedByPlayer, 1);
    EXPECT_EQ(m_game->m_worldTimer.m_active, 0);
    EXPECT_EQ(m_game->m_bPausedMirror, 1);
    EXPECT_EQ(Press(), 1);
    EXPECT_EQ(World().m_bPaused, 0);
    EXPECT_EQ(World().m_bPausedByPlayer, 0);
    EXPECT_EQ(m_game->m_worldTimer.m_active, 1);
    EXPECT_EQ(m_game->m_bPausedMirror, 0);
    EXPECT_EQ(CombatLogEntries(), (std::vector<std::string>{Red(Engine(CScreenWorld::PAUSE_TEXT)),
                                                            Red(Engine(CScreenWorld::RESUME_TEXT))}));

    const struct {
        const char* what;
        uint8_t dialog, death, date;
        std::string line;
    } cases[] = {
        {"dialogue menu", 1, 0, 0, ""},
        {"death screen", 0, 1, 0, ""},
        {"dialogue menu, date shown", 1, 0, 1, ": " + Engine(CScreenWorld::DATE_ON_PAUSE_FORMAT)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ClearMessageLog();
        m_game->m_options.m_bShowDateOnPause = c.date;
        ASSERT_EQ(Press(), 1);
        World().m_bDialogMenuActive = c.dialog;
        World().m_bDeathOpen = c.death;
        EXPECT_EQ(Press(), 1);
        EXPECT_EQ(World().m_bPaused, 1);
        EXPECT_EQ(m_game->m_worldTimer.m_active, 0);
        // The resume's line is empty (and so not logged), or the date alone.
        std::vector<std::string> expected = {Red(
            Engine(CScreenWorld::PAUSE_TEXT) + (c.date != 0 ? ": " + Engine(CScreenWorld::DATE_ON_PAUSE_FORMAT) : ""))};
        if (!c.line.empty()) expected.push_back(Red(c.line));
        EXPECT_EQ(CombatLogEntries(), expected);
        World().m_bDialogMenuActive = 0;
        World().m_bDeathOpen = 0;
        ASSERT_EQ(Press(), 1);
        EXPECT_EQ(World().m_bPaused, 0);
    }
    // With the date on, the pause line reads the pause text, ": " and the date.
    ClearMessageLog();
    m_game->m_options.m_bShowDateOnPause = 1;
    Press();
    EXPECT_EQ(CombatLogEntries(), std::vector<std::string>{Red(Engine(CScreenWorld::PAUSE_TEXT) + ": " +
                                                               Engine(CScreenWorld::DATE_ON_PAUSE_FORMAT))});
}

// Nothing toggles while the pick-party panel is open, a new game holds the screen or the shown
// area is still settling (a paused game may still resume then); each refusal is silent.
TEST_F(WorldPause, RefusalsLeaveThePauseAsItWasWithoutALine) {
    const struct {
        const char* what;
        uint8_t pickParty, hold, settling, paused;
        int result;
        uint8_t pausedAfter;
    } cases[] = {
        {"pick-party panel", 1, 0, 0, 0, 0, 0},
        {"new game hold", 0, 1, 0, 0, 0, 0},
        {"settling area", 0, 0, 1, 0, 0, 0},
        {"settling area, paused game resumes", 0, 0, 1, 1, 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ClearMessageLog();
        World().m_bPaused = c.paused;
        World().m_bPickPartyOpen = c.pickParty;
        World().m_bNewGameHold = c.hold;
        m_area->m_activationCountdown = c.settling;
        EXPECT_EQ(Press(), c.result);
        EXPECT_EQ(World().m_bPaused, c.pausedAfter);
        EXPECT_EQ(CombatLogEntries().size(), c.result == 0 ? 0u : 1u);
    }
    World().m_bPickPartyOpen = 0;
    World().m_bNewGameHold = 0;
    m_area->m_activationCountdown = 0;
}

// On the host a pause is told to every machine; pressing again within 1.5 s of the pause shows
// "too soon" and only afterwards resumes; a pause within 1 s of a conversation's end is refused
// the same way.
TEST_F(WorldPause, TheHostWaitsBeforeItResumesAndAfterAConversationEnds) {
    Open(true);
    ASSERT_EQ(Press(), 1);
    EXPECT_EQ(World().m_bPaused, 1);
    EXPECT_EQ(World().m_nLastPauseTime, 10000u);
    const std::vector<CSentMessage> told = Sent('Q', 'A');
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].m_data[4], 1) << "the new state: paused";
    const std::string tooSoon = ColoredLine(0x0000FF, Engine(CScreenWorld::PAUSE_TOO_SOON_TEXT));
    for (const uint32_t at : {10001u, 10800u, 11499u}) {
        SCOPED_TRACE(at);
        ClearMessageLog();
        g_clock = at;
        EXPECT_EQ(Press(), 1);
        EXPECT_EQ(World().m_bPaused, 1);
        EXPECT_EQ(CombatLogEntries(), std::vector<std::string>{tooSoon});
    }
    g_clock = 11500;
    Press();
    EXPECT_EQ(World().m_bPaused, 0) << "1.5 s after the pause";
    EXPECT_EQ(m_game->m_worldTimer.m_active, 1);

    World().m_nLastDialogEndTime = 20000;
    g_clock = 20999;
    ClearMessageLog();
    EXPECT_EQ(Press(), 1);
    EXPECT_EQ(World().m_bPaused, 0) << "a click meant for the conversation";
    EXPECT_EQ(CombatLogEntries(), std::vector<std::string>{tooSoon});
    g_clock = 21000;
    Press();
    EXPECT_EQ(World().m_bPaused, 1);

    // During a conversation the host leaves the pause alone, silently.
    g_clock = 30000;
    ClearMessageLog();
    m_game->m_cGameSave.m_inputMode = CMachineStates::INPUT_MODE_LEAD;
    EXPECT_EQ(Press(), 1);
    EXPECT_EQ(World().m_bPaused, 1);
    EXPECT_TRUE(CombatLogEntries().empty());
    m_game->m_cGameSave.m_inputMode = CMachineStates::INPUT_MODE_NONE;
}

// Under the automation hook the guards count the hook's clock, which the frames advance, not the
// wall clock: a run whose frames go faster or slower than a player's meets them after the same
// frames.
TEST_F(WorldPause, UnderTheHookTheGuardsFollowTheHooksClock) {
    Open(true);
    automationClockStart();
    automationClockStep(10000);
    EXPECT_EQ(Press(), 1);
    EXPECT_EQ(World().m_nLastPauseTime, 10000u);
    g_clock = 50000; // the wall clock runs on; the hook's has not
    Press();
    EXPECT_EQ(World().m_bPaused, 1) << "the guard holds until the hook's clock has passed it";
    automationClockStep(CScreenWorld::UNPAUSE_GUARD_MS);
    Press();
    EXPECT_EQ(World().m_bPaused, 0) << "1.5 s of the hook's clock after the pause";
    automationClockStop();
}

// A client asks the host (nothing changes here until the host answers); without the pausing
// permission, or while the host's pause is locked, it is told so and sends nothing. The host
// takes a client's request only from a player who may pause.
TEST_F(WorldPause, AClientMayOnlyAskAndOnlyWithThePausingPermission) {
    Open(false);
    const int slot = m_app->m_cNetwork.FindPlayerLocationByID(m_app->m_cNetwork.m_idLocalPlayer, 1);
    ASSERT_GE(slot, 0);
    const std::string refused = Red(Engine(CScreenWorld::PAUSE_NOT_ALLOWED_TEXT));
    // The host's word on this player's permissions, as this machine keeps it.
    Settings().m_playerPermissions[slot].SetSinglePermission(CGamePermission::PAUSING, 0);
    EXPECT_EQ(Press(), 0);
    EXPECT_EQ(World().m_bPaused, 0);
    EXPECT_TRUE(Sent('Q', 'R').empty());
    EXPECT_EQ(CombatLogEntries(), std::vector<std::string>{refused});

    ClearMessageLog();
    Settings().m_playerPermissions[slot].SetSinglePermission(CGamePermission::PAUSING, 1);
    EXPECT_EQ(Press(), 1);
    EXPECT_EQ(World().m_bPaused, 0) << "the host's announcement pauses it";
    const std::vector<CSentMessage> asked = Sent('Q', 'R');
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].m_data, Message('Q', 'R', {1, 1}));
    EXPECT_TRUE(CombatLogEntries().empty());

    // The host's locked pause: the client cannot resume it.
    ClearSentMessages();
    World().m_bPaused = 1;
    World().m_bPauseLocked = 1;
    EXPECT_EQ(Press(), 0);
    EXPECT_EQ(World().m_bPaused, 1);
    EXPECT_TRUE(Sent('Q', 'R').empty());
    EXPECT_EQ(CombatLogEntries(), std::vector<std::string>{refused});
    World().m_bPauseLocked = 0;
}

TEST_F(WorldPause, TheHostChecksTheRequestersPausingPermission) {
    Open(true);
    const int slot = m_app->m_cNetwork.FindPlayerLocationByID(CLIENT_PLAYER, 0);
    ASSERT_GE(slot, 0);
    for (const uint8_t may : {uint8_t{0}, uint8_t{1}}) {
        SCOPED_TRACE(int{may});
        World().m_nLastPauseTime = CScreenWorld::NO_TIME;
        Settings().SetPermission(slot, CGamePermission::PAUSING, may, 0);
        ClearSentMessages();
        const std::vector<uint8_t> request = Message('Q', 'R', {1, 1});
        m_app->m_cKorvanMessage.OnPauseRequestToServer(slot, request.data(), static_cast<uint32_t>(request.size()));
        EXPECT_EQ(World().m_bPaused, may);
        EXPECT_EQ(Sent('Q', 'A').size(), may);
    }
}

// Every running tick the flags take their defaults; on a world time that is a multiple of 30
// the flags the rate decides take their reduced value below their thresholds, for that tick only.
TEST_F(WorldPause, TheAutomatedSpeedFlagsFollowTheRateOnlyOnTheirTick) {
    CGameOptions& options = m_game->m_options;
    options.m_bAutomatedSpeedAdjustment = 1;
    const uint32_t thresholds[CGameOptions::AUTOMATED_THRESHOLDS] = {50, 30, 60, 40, 40, 40, 30,
                                                                     60, 80, 70, 50, 80, 60, 70};
    for (int flag = 0; flag < CGameOptions::AUTOMATED_THRESHOLDS; ++flag)
        options.m_automatedThreshold[flag] = thresholds[flag];
    const uint32_t savedRate = CQuorin::TIMER_UPDATES_PER_SECOND;
    CQuorin::TIMER_UPDATES_PER_SECOND = 30;
    m_app->m_nAsyncPerSecond = 15; // r = 50
    m_game->m_worldTimer.m_gameTime = 300;
    World().CheckAutomatedSpeedOptions();
    // Below the threshold: very low and low performance, no casting glows, no effect animations
    // (30 is not above 50), footsteps and 3D animations off; attack sounds keep theirs at 50.
    const std::vector<uint32_t> reduced = {1, 0, 1, 0, 0, 0, 0, 1, 1, 0, 1, 0, 1, 0};
    EXPECT_EQ(std::vector<uint32_t>(options.m_automatedState, options.m_automatedState + 14), reduced);
    m_game->m_worldTimer.m_gameTime = 301;
    World().CheckAutomatedSpeedOptions();
    EXPECT_EQ(std::vector<uint32_t>(options.m_automatedState, options.m_automatedState + 14),
              std::vector<uint32_t>(CGameOptions::AUTOMATED_DEFAULTS, CGameOptions::AUTOMATED_DEFAULTS + 14));
    options.m_bAutomatedSpeedAdjustment = 0;
    m_game->m_worldTimer.m_gameTime = 330;
    World().CheckAutomatedSpeedOptions();
    EXPECT_EQ(std::vector<uint32_t>(options.m_automatedState, options.m_automatedState + 14),
              std::vector<uint32_t>(CGameOptions::AUTOMATED_DEFAULTS, CGameOptions::AUTOMATED_DEFAULTS + 14));
    CQuorin::TIMER_UPDATES_PER_SECOND = savedRate;
}

// The store screen opens on a store's first panel by the store's kind.
TEST_F(WorldPause, TheStoreScreenShowsTheFirstPanelOfItsKind) {
    const struct {
        uint32_t kind, flags;
        int panel;
    } cases[] = {{0, 0, 2}, {5, 0, 2}, {1, 0, 8}, {2, 0, 7}, {3, 0x100, 5}, {3, 0, 9}, {4, 0, -1}, {9, 0, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind * 1000 + c.flags);
        CStoreFileRecord file;
        file.signature = "STORV1.0";
        file.kind = c.kind;
        file.flags = c.flags;
        const std::vector<unsigned char> bytes = WriteStore(file);
        const std::string name = "SHOPK" + std::to_string(&c - cases);
        Serve(name.c_str(), CStore::RESOURCE_TYPE,
              std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
        CGameSprite* customer = Make<CGameSprite>();
        m_game->m_characterPortraits[0] = customer->m_id;
        m_game->m_nCharacters = 1;
        World().StartStore(customer->m_liveTypeAI, customer->m_liveTypeAI, CResRef(name.c_str()), 1, 1, 1);
        CScreenStore& shop = *m_app->m_pEngineStore;
        EXPECT_EQ(m_app->GetActiveEngine(), &shop);
        EXPECT_EQ(shop.GetDefaultMainPanel(), c.panel);
        lua_getglobal(g_lua, "storeCurMenuId");
        EXPECT_EQ(lua_tointeger(g_lua, -1), c.panel);
        lua_pop(g_lua, 1);
        shop.OnMainCancelButtonClick();
        EXPECT_EQ(m_app->GetActiveEngine(), &World());
        EXPECT_EQ(shop.m_bStoreStarted, 0);
        m_game->m_nCharacters = 0;
    }
}

// Outside a session a bag opened from the inventory and a shop both open here in control; only
// the machine in control may leave through the cancel button.
TEST_F(WorldPause, AStoreOpensHereAndOnlyItsControllingMachineLeavesIt) {
    CGameSprite* customer = Make<CGameSprite>();
    World().StartStore(customer->m_liveTypeAI, customer->m_liveTypeAI, CResRef("BAG01"), 1, 0, 0);
    CScreenStore& shop = *m_app->m_pEngineStore;
    EXPECT_EQ(m_app->GetActiveEngine(), &shop);
    EXPECT_EQ(World().m_bInControlOfStore, 1);
    EXPECT_EQ(World().m_bStoreIsShop, 0);
    EXPECT_EQ(shop.m_cResStore, CResRef("BAG01"));
    EXPECT_TRUE(Queued<CMessageEnterStoreMode>().empty()) << "a bag never tells the others";
    World().m_bInControlOfStore = 0;
    shop.OnMainCancelButtonClick();
    EXPECT_EQ(m_app->GetActiveEngine(), &shop) << "not this machine's store";
    World().m_bInControlOfStore = 1;
    shop.OnMainCancelButtonClick();
    EXPECT_EQ(m_app->GetActiveEngine(), &World());
    EXPECT_EQ(shop.m_pStore, nullptr);
}
