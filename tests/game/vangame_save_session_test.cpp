// A save in a multiplayer session: the host holds every machine in a hard pause while it saves,
// asks the clients for the end-of-major-event signal and waits for it, removing a silent client
// each minute; a session that ends during the wait ends the save. The other machines are
// scripted on the stand-in transport's pumps, and the clock is the test's own.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "MessageLogTest.h"
#include "SessionKit.h"
#include "TestTree.h"
#include "area/cgamearea.h"
#include "creature/objcreature.h"
#include "game/csavedgame.h"
#include "game/vangame.h"
#include "game/vangame_saves.h"
#include "net/ckorvanmessage.h"
#include "net/cmessagetext.h"
#include "screens/vanscreeninventory.h"
#include "screens/vanscreenstore.h"
#include "screens/vanscreenworld.h"

namespace fs = std::filesystem;

namespace {

uint32_t g_sessionSaveClock = 0;
uint32_t SessionSaveClock() { return g_sessionSaveClock; }

class SessionSave : public CSessionKitTest {
  protected:
    // The queued lines that tell of the host's pause for a save.
    size_t PauseLines() const {
        size_t lines = 0;
        for (const CMessageDisplayTextRef* line : Queued<CMessageDisplayTextRef>())
            if (line->m_textRef == static_cast<int32_t>(CScreenWorld::SAVE_PAUSE_TEXT)) ++lines;
        return lines;
    }
    void SetUp() override {
        CSessionKitTest::SetUp();
        m_savedClock = CQuorin::m_pfnGetTicks;
        CQuorin::m_pfnGetTicks = SessionSaveClock;
        g_sessionSaveClock = 1000;
        homePath = m_tree.Home().string().c_str();
        StartMessageLog(*m_game);
        ASSERT_NE(LoadSaveArea(), nullptr);
        m_game->m_worldTimer.m_active = 1;
        World().m_bPaused = 0;
        m_app->m_pActiveEngine = m_app->GetEngineWorld();
    }
    void TearDown() override {
        if (m_provider != nullptr) m_provider->m_onPump = nullptr;
        CQuorin::m_pfnGetTicks = m_savedClock;
        CSessionKitTest::TearDown();
    }
    CScreenWorld& World() { return *m_app->GetEngineWorld(); }
    CKorvanMessage& Layer() { return m_app->m_cKorvanMessage; }
    bool Present(int32_t player) { return m_app->m_cNetwork.FindPlayerLocationByID(player, 0) != -1; }
    // The host has asked that slot's machine for the end-of-major-event signal.
    bool Asked(int slot) const {
        for (const std::vector<uint8_t>& request : Delivered(slot, 'S', 'R'))
            if (request.size() == 4 && request[3] == CKorvanMessage::SIGNAL_END_MAJOR_EVENT) return true;
        return false;
    }
    void Signal(int slot) { Receive(slot, Message('S', 'S', {'S', CKorvanMessage::SIGNAL_END_MAJOR_EVENT})); }
    bool Waiting() const { return m_app->m_cProgressBar.m_nCaptionText == static_cast<int32_t>(SAVE_WAIT_TEXT); }
    int64_t SavedGold(const char* name) const {
        std::ifstream in(m_tree.Home() / "mpsave" / name / "KORVAN.gam", std::ios::binary);
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        CSavedGameImage image;
        const char* error = nullptr;
        if (!ParseSavedGame(bytes.data(), bytes.size(), image, error)) return -1;
        return image.m_header.m_partyGold;
    }
    bool Save(const char* name, uint8_t loadingScreen = 0) {
        m_game->m_saveGameName = name;
        return m_game->SaveGame(loadingScreen, 0, 0, 0);
    }
    CTestTree m_tree;
    uint32_t (*m_savedClock)() = nullptr;
};

} // namespace

// Each client signals once it has been asked: the save is written, and while the host waits the
// game is paused, hard-paused and closed to joining players, with the waiting caption; then all
// of it comes back as it was. A save begun in the store screen is made from the world screen.
TEST_F(SessionSave, TheHostWaitsUntilEveryClientHasSignalled) {
    Open(true);
    m_game->m_multiplayerSettings.m_listenToJoinOption = 1;
    m_app->m_pEngineStore = new CScreenStore();
    m_app->m_pActiveEngine = m_app->m_pEngineStore;
    m_game->m_nPartyGold = 250;
    struct CDuringWait {
        bool seen = false;
        uint8_t hardPaused = 0, paused = 0, timer = 1, join = 1;
    } during;
    bool clientSignalled = false;
    bool thirdSignalled = false;
    int pumpsSinceClient = 0;
    m_provider->m_onPump = [&] {
        if (Waiting() && !during.seen) {
            during = {true, World().m_bHardPaused, World().m_bPaused, m_game->m_worldTimer.m_active,
                      m_game->m_multiplayerSettings.m_listenToJoinOption};
        }
        if (!clientSignalled && Asked(CLIENT_SLOT)) {
            Signal(CLIENT_SLOT);
            clientSignalled = true;
        }
        // The third machine takes a while longer.
        if (clientSignalled && !thirdSignalled && ++pumpsSinceClient == 5) {
            Signal(THIRD_SLOT);
            thirdSignalled = true;
        }
    };
    // The area shown has settled: a settling area takes no pause.
    if (CGameArea* area = m_game->GetVisibleArea()) area->m_activationCountdown = 0;
    ASSERT_TRUE(Save("Hold"));
    EXPECT_TRUE(thirdSignalled);
    ASSERT_TRUE(during.seen) << "the save waited for the clients";
    EXPECT_EQ(during.hardPaused, 1);
    EXPECT_EQ(during.paused, 1);
    EXPECT_EQ(during.timer, 0);
    EXPECT_EQ(during.join, 0) << "no one joins during the save";
    EXPECT_EQ(World().m_bHardPaused, 0);
    EXPECT_EQ(World().m_bPaused, 0) << "the game was running before the save";
    EXPECT_EQ(m_game->m_worldTimer.m_active, 1);
    EXPECT_EQ(m_game->m_multiplayerSettings.m_listenToJoinOption, 1);
    EXPECT_EQ(m_app->m_cProgressBar.m_nCaptionText, 0);
    EXPECT_EQ(m_app->GetActiveEngine(), static_cast<CWarp*>(m_app->GetEngineWorld()));
    EXPECT_TRUE(Present(CLIENT_PLAYER));
    EXPECT_TRUE(Present(THIRD_PLAYER));
    EXPECT_EQ(SavedGold("Hold"), 250) << "a session's save goes into its own root";
    EXPECT_EQ(Layer().SignalQueueCount(), 0) << "the signals were taken";
}

// Clients that never signal: each time more than 59,999 ms have passed the first silent one (by
// slot) is removed and the count starts again; the save then ends with the host alone.
TEST_F(SessionSave, ASilentClientIsRemovedEachTimeAMinuteHasPassed) {
    Open(true);
    struct CStep {
        int pump;       // pumps into the wait
        uint32_t clock; // the clock from then on
    };
    // The wait begins at 1000 ms.
    const std::vector<CStep> steps = {
        {20, 1000 + 59999}, {40, 1000 + 60000}, {60, 1000 + 60000 + 59999}, {80, 1000 + 60000 + 60000}};
    struct CPresence {
        bool client;
        bool third;
    };
    std::vector<CPresence> presence; // just before each step
    int pumps = 0;
    size_t next = 0;
    m_provider->m_onPump = [&] {
        if (!Waiting()) return;
        ++pumps;
        if (next < steps.size() && pumps == steps[next].pump) {
            presence.push_back({Present(CLIENT_PLAYER), Present(THIRD_PLAYER)});
            g_sessionSaveClock = steps[next].clock;
            ++next;
        }
    };
    ASSERT_TRUE(Save("Alone"));
    ASSERT_EQ(presence.size(), 4u) << "the wait lasted until the last step";
    // Before each step: at 1000 both present; at 60,999 still both; after 61,000 the client went;
    // at 120,999 the third is still there (the count began again at 61,000).
    EXPECT_TRUE(presence[0].client && presence[0].third);
    EXPECT_TRUE(presence[1].client && presence[1].third) << "59,999 ms are not yet too long";
    EXPECT_FALSE(presence[2].client) << "the lowest silent slot goes first";
    EXPECT_TRUE(presence[2].third);
    EXPECT_TRUE(presence[3].third) << "the count starts again after a removal";
    EXPECT_FALSE(Present(THIRD_PLAYER));
    EXPECT_NE(Log().find("Removing player 9, didn't respond to signal"), std::string::npos) << Log();
    EXPECT_NE(Log().find("Removing player 11, didn't respond to signal"), std::string::npos) << Log();
    EXPECT_EQ(World().m_bHardPaused, 0);
    EXPECT_EQ(World().m_bPaused, 0);
    EXPECT_EQ(SavedGold("Alone"), m_game->m_nPartyGold);
}

// The session ends during the wait: the save stands, the bar of a save with progress is hidden
// and the save reports success at once.
TEST_F(SessionSave, ASessionThatEndsDuringTheWaitEndsTheSave) {
    Open(true);
    m_app->m_cProgressBar.m_bShown = 1;
    m_provider->m_onPump = [&] {
        // The transport is gone, and the network object finds the session closed.
        if (!Waiting()) return;
        m_provider->m_pumpsLeft = 0;
        m_app->m_cNetwork.m_bSessionOpen = 0;
    };
    ASSERT_TRUE(Save("Ended", 1));
    EXPECT_EQ(m_app->m_cNetwork.m_bSessionOpen, 0);
    EXPECT_EQ(m_app->m_cProgressBar.m_bShown, 0);
    EXPECT_EQ(World().m_bHardPaused, 0);
    EXPECT_EQ(SavedGold("Ended"), m_game->m_nPartyGold);
}

// A client's save leaves the inventory for the world screen but neither holds the others nor
// asks them for anything; it writes nothing either, a client keeping no world of its own.
TEST_F(SessionSave, AClientNeitherHoldsNorAsksTheOthers) {
    Open(false);
    m_app->m_pEngineInventory = new CScreenInventory();
    m_app->m_pActiveEngine = m_app->m_pEngineInventory;
    EXPECT_FALSE(Save("Guest"));
    EXPECT_EQ(m_app->GetActiveEngine(), static_cast<CWarp*>(m_app->GetEngineWorld()));
    EXPECT_EQ(World().m_bHardPaused, 0);
    EXPECT_EQ(World().m_bPaused, 0);
    EXPECT_TRUE(Sent('S', 'R').empty());
    EXPECT_TRUE(Delivered(HOST_SLOT, 'S', 'R').empty());
    EXPECT_FALSE(fs::exists(m_tree.Home() / "mpsave" / "Guest"));
}

// A hard pause refuses saving even with both overrides; it ends on the host's tick once every
// client has signalled, and a game paused before it stays paused, with no pause line.
TEST_F(SessionSave, AHardPauseRefusesSavingAndEndsOnTheHostsTick) {
    Open(true);
    m_game->m_multiplayerSettings.m_listenToJoinOption = 1;
    World().TogglePauseGame(1, 1, 0, 1, 0);
    World().StartSaveGameMultiplayerHost();
    EXPECT_EQ(World().m_bHardPaused, 1);
    EXPECT_EQ(PauseLines(), 0u) << "no pause line for a paused game";
    Pump();
    uint32_t reason = 0;
    EXPECT_FALSE(m_game->CanSaveGame(reason, 1, 1, 0));
    EXPECT_EQ(reason, SAVE_REFUSED_PRESENTATION);
    Signal(CLIENT_SLOT);
    World().AsynchronousUpdate(1);
    EXPECT_EQ(World().m_bHardPaused, 1) << "the third machine has not signalled";
    EXPECT_EQ(m_game->m_multiplayerSettings.m_listenToJoinOption, 0);
    Signal(THIRD_SLOT);
    World().AsynchronousUpdate(1);
    World().AsynchronousUpdate(1);
    EXPECT_EQ(World().m_bHardPaused, 0);
    EXPECT_EQ(World().m_bPaused, 1) << "paused before, paused after";
    EXPECT_EQ(m_game->m_multiplayerSettings.m_listenToJoinOption, 1);
    EXPECT_TRUE(m_game->CanSaveGame(reason, 1, 1, 0));
}

// The pause line of a running game that the host pauses for a save.
TEST_F(SessionSave, ARunningGameIsPausedWithALine) {
    Open(true);
    World().StartSaveGameMultiplayerHost();
    EXPECT_EQ(PauseLines(), 1u);
    Pump();
    EXPECT_EQ(World().m_bPaused, 1);
}
