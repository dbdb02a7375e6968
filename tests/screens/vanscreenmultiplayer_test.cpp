// The party lobby's start of a game: the host starts a new game in the campaign's multiplayer
// start area and meets the clients at the four start signals; a client fetches the host's game,
// loads the area the host's characters appear in and enters the world with the host's party.
#include "screens/vanscreenmultiplayer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "SessionKit.h"
#include "app/Quorin.h"
#include "core/QuTlkTbl.h"
#include "creature/objcreature.h"
#include "game/csavedgame.h"
#include "game/vangame.h"
#include "net/ckorvanmessage.h"

namespace {

uint32_t g_clock = 0;
uint32_t TestClock() { return g_clock; }

class LobbyStart : public CSessionKitTest {
  protected:
    void SetUp() override {
        CSessionKitTest::SetUp();
        m_savedClock = CQuorin::m_pfnGetTicks;
        CQuorin::m_pfnGetTicks = TestClock;
        g_clock = 1000;
        m_app->m_cTlkTable.m_override.Open();
        m_lobby = new CScreenMultiPlayer();
        m_app->m_pEngineMultiPlayer = m_lobby;
        m_app->m_pActiveEngine = m_lobby;
        // The world's area is the campaign's multiplayer start area.
        Serve2DA("STARTARE", C2DAWriter("*", {"VALUE"})
                                 .Row("START_AREA", {"ELSEWHR"})
                                 .Row("START_AREA_MP", {"AR0100"})
                                 .Row("START_XPOS_MP", {"64"})
                                 .Row("START_YPOS_MP", {"48"})
                                 .Text());
        m_game->SetStartArea2DA("STARTARE");
        m_game->m_bGameLoaded = 1;
        // The area can be loaded again from its resource: the host rebuilds its game from its
        // own file, and a client builds the same game.
        ServeAreaLayout("AR01WD");
        ServeArea("AR0100", "AR01WD");
        std::memcpy(m_area->m_header.m_areaWED, "AR01WD", 6);
    }
    void TearDown() override {
        m_app->m_pActiveEngine = nullptr;
        CQuorin::m_pfnGetTicks = m_savedClock;
        CSessionKitTest::TearDown();
    }
    CKorvanMessage& Layer() { return m_app->m_cKorvanMessage; }
    CMultiplayerSettings& Settings() { return m_game->m_multiplayerSettings; }
    // The position of the first sent message of that type and subtype, -1 when none went.
    long SentAt(uint8_t type, uint8_t subtype, uint8_t first = 0, uint8_t second = 0) const {
        const std::vector<CSentMessage>& sent = SentMessages();
        for (size_t i = 0; i < sent.size(); ++i) {
            const std::vector<uint8_t>& data = sent[i].m_data;
            if (data.size() >= 3 && data[1] == type && data[2] == subtype &&
                (first == 0 || (data.size() >= 5 && data[3] == first && data[4] == second)))
                return static_cast<long>(i);
        }
        return -1;
    }
    static std::vector<uint8_t> Reply(const std::string& name, uint32_t type, const std::vector<uint8_t>& data) {
        std::vector<uint8_t> message = {0xFF, 'R', 'R', static_cast<uint8_t>(name.size())};
        message.insert(message.end(), name.begin(), name.end());
        for (uint32_t value : {type, static_cast<uint32_t>(data.size())})
            for (int i = 0; i < 4; ++i)
                message.push_back(static_cast<uint8_t>(value >> (8 * i)));
        message.insert(message.end(), data.begin(), data.end());
        return message;
    }
    bool InWorld() const { return m_app->GetActiveEngine() == m_app->GetEngineWorld(); }
    // Steps of the start, one a frame, until the step changes (a wait pass takes one waiting
    // signal into the queue, the next sees it) or four frames have passed.
    void Steps() {
        const int32_t before = m_lobby->m_nStartStep;
        for (int frame = 0; frame < 4 && m_lobby->m_nStartStep == before; ++frame)
            m_lobby->StartGameStep();
    }

    CScreenMultiPlayer* m_lobby = nullptr;
    uint32_t (*m_savedClock)() = nullptr;
};

} // namespace

TEST_F(LobbyStart, TheHostStartsInTheMultiplayerStartAreaAndMeetsEveryClientTwice) {
    Open(true);
    Settings().InitializeSettings();
    CGameSprite* fighter = Make<CGameSprite>(CPoint(100, 120));
    ASSERT_TRUE(m_game->SetCharacterSlot(0, fighter->m_id));
    m_game->m_bPlayerJoined = 1;
    ASSERT_TRUE(m_lobby->OnMainDoneButtonClick());
    EXPECT_EQ(m_game->m_visibleArea, m_area->m_areaSlot);
    EXPECT_EQ(m_game->m_bPlayerJoined, 0) << "the lobby's joins do not open arbitration in the new game";
    EXPECT_EQ(m_lobby->m_bStartingGame, 1);
    // New characters appear at the protagonist, and the clients hear it before the start.
    EXPECT_STREQ(Settings().m_creationLocationArea, "AR0100");
    EXPECT_EQ(Settings().m_creationLocationX, 100);
    EXPECT_EQ(Settings().m_creationLocationY, 120);
    EXPECT_EQ(m_lobby->m_nStartStep, CScreenMultiPlayer::START_HOST_REBUILD);
    EXPECT_EQ(SentAt('S', 'S'), -1) << "the clients hear once the game is rebuilt";
    // The game is rebuilt from its own file: the fighter is a new object in its slot, in the
    // area shown again.
    Steps();
    ASSERT_EQ(m_lobby->m_nStartStep, CScreenMultiPlayer::START_HOST_WAIT_LOADED);
    const CGameSprite* rebuilt = CGameSprite::FindByHandle(m_game->GetCharacterSlot(0));
    ASSERT_NE(rebuilt, nullptr);
    ASSERT_NE(rebuilt->m_pArea, nullptr);
    EXPECT_STREQ(rebuilt->m_pArea->m_resRef.GetResRefStr(), "AR0100");
    ASSERT_NE(m_game->GetVisibleArea(), nullptr);
    EXPECT_STREQ(m_game->GetVisibleArea()->m_resRef.GetResRefStr(), "AR0100");
    EXPECT_EQ(rebuilt->m_remotePlayerID, HOST_PLAYER) << "the host controls what the game file made";
    EXPECT_EQ(m_app->GetEngineWorld()->m_bPaused, 0) << "the rebuild leaves the world as it was";
    const long settings = SentAt('M', 'S');
    const long start = SentAt('S', 'S', 'C', CScreenMultiPlayer::SIGNAL_START_GAME);
    ASSERT_NE(start, -1);
    EXPECT_LT(settings, start);
    EXPECT_NE(settings, -1);

    // One client has loaded: nothing goes yet.
    Receive(CLIENT_SLOT, Message('S', 'S', {'S', CScreenMultiPlayer::SIGNAL_START_LOADED}));
    for (int pass = 0; pass < 3; ++pass)
        m_lobby->StartGameStep();
    EXPECT_EQ(m_lobby->m_nStartStep, CScreenMultiPlayer::START_HOST_WAIT_LOADED);
    EXPECT_EQ(SentAt('P', 'd'), -1);
    Receive(THIRD_SLOT, Message('S', 'S', {'S', CScreenMultiPlayer::SIGNAL_START_LOADED}));
    Steps();
    ASSERT_EQ(m_lobby->m_nStartStep, CScreenMultiPlayer::START_HOST_WAIT_ENTERED);
    EXPECT_NE(SentAt('S', 'S', 'C', CScreenMultiPlayer::SIGNAL_START_PARTY), -1);
    EXPECT_EQ(SentAt('P', 'd'), -1) << "the clients built the party from the game file";

    for (int slot : {CLIENT_SLOT, THIRD_SLOT})
        Receive(slot, Message('S', 'S', {'S', CScreenMultiPlayer::SIGNAL_START_ENTERED}));
    Steps();
    EXPECT_EQ(m_lobby->m_nStartStep, CScreenMultiPlayer::START_IN_WORLD);
    EXPECT_EQ(m_lobby->m_bStartingGame, 0);
    EXPECT_TRUE(InWorld());
}

TEST_F(LobbyStart, AClientSilentPastTheTimeOutIsRemovedAndTheStartGoesOn) {
    Open(true);
    Settings().InitializeSettings();
    ASSERT_TRUE(m_lobby->OnMainDoneButtonClick());
    m_lobby->StartGameStep();
    ASSERT_EQ(m_lobby->m_nStartStep, CScreenMultiPlayer::START_HOST_WAIT_LOADED);
    Receive(CLIENT_SLOT, Message('S', 'S', {'S', CScreenMultiPlayer::SIGNAL_START_LOADED}));
    m_lobby->StartGameStep();
    g_clock += static_cast<uint32_t>(Layer().m_nSignalSecondsToTimeout) * 1000u - 1;
    m_lobby->StartGameStep();
    EXPECT_EQ(m_app->m_cNetwork.FindPlayerLocationByID(THIRD_PLAYER, 0), THIRD_SLOT) << "still within the time-out";
    g_clock += 1;
    m_lobby->StartGameStep();
    EXPECT_NE(Log().find("Removing player 11, didn't respond to signal"), std::string::npos) << Log();
    EXPECT_EQ(m_app->m_cNetwork.FindPlayerLocationByID(THIRD_PLAYER, 0), -1);
    EXPECT_EQ(m_lobby->m_nStartStep, CScreenMultiPlayer::START_HOST_WAIT_ENTERED);
}

// The host's waits count down on the progress bar: the whole time-out when a wait begins, the
// seconds left as they change, each change sent to the clients as a progress status (its
// time-out bytes the host's), 0 when the silent machine is removed; the start's end hides it
// everywhere.
TEST_F(LobbyStart, TheWaitsCountDownOnTheBarAndEveryClientIsTold) {
    Open(true);
    Settings().InitializeSettings();
    const CProgressBar& bar = m_app->m_cProgressBar;
    const int32_t timeout = Layer().m_nSignalSecondsToTimeout;
    ASSERT_GT(timeout, 3);
    ASSERT_TRUE(m_lobby->OnMainDoneButtonClick());
    m_lobby->StartGameStep();
    ASSERT_EQ(m_lobby->m_nStartStep, CScreenMultiPlayer::START_HOST_WAIT_LOADED);
    EXPECT_EQ(bar.m_bTimeoutActive, 1);
    EXPECT_EQ(bar.m_nTimeoutCounter, timeout);
    Receive(CLIENT_SLOT, Message('S', 'S', {'S', CScreenMultiPlayer::SIGNAL_START_LOADED}));
    // The shown time-out and its seconds of each progress status the client had so far.
    const auto shown = [this] {
        m_app->m_cNetwork.ThreadLoop();
        std::vector<std::pair<int, int>> statuses;
        for (const std::vector<uint8_t>& data : Delivered(CLIENT_SLOT, 'B', 'S')) {
            if (data.size() != 21u) return std::vector<std::pair<int, int>>{{-1, -1}};
            statuses.emplace_back(data[16], data[17] | data[18] << 8 | data[19] << 16 | data[20] << 24);
        }
        return statuses;
    };
    m_lobby->StartGameStep();
    EXPECT_TRUE(shown().empty()) << "nothing changed yet";
    g_clock += 999;
    m_lobby->StartGameStep();
    EXPECT_TRUE(shown().empty());
    g_clock += 1;
    m_lobby->StartGameStep();
    EXPECT_EQ(bar.m_nTimeoutCounter, timeout - 1);
    EXPECT_EQ(shown(), (std::vector<std::pair<int, int>>{{1, timeout - 1}}));
    m_lobby->StartGameStep();
    EXPECT_EQ(shown().size(), 1u) << "one status for each change";
    g_clock += 2500;
    m_lobby->StartGameStep();
    ASSERT_EQ(shown().size(), 2u);
    EXPECT_EQ(shown().back(), std::make_pair(1, timeout - 3));
    // The third machine stays silent: at the time-out the bar shows 0 and it is removed.
    g_clock += static_cast<uint32_t>(timeout) * 1000u;
    m_lobby->StartGameStep();
    ASSERT_EQ(shown().size(), 3u);
    EXPECT_EQ(shown().back(), std::make_pair(1, 0));
    ASSERT_EQ(m_lobby->m_nStartStep, CScreenMultiPlayer::START_HOST_WAIT_ENTERED);
    EXPECT_EQ(m_app->m_cNetwork.FindPlayerLocationByID(THIRD_PLAYER, 0), -1);
    EXPECT_EQ(bar.m_nTimeoutCounter, timeout) << "the next wait shows its whole time-out";
    Receive(CLIENT_SLOT, Message('S', 'S', {'S', CScreenMultiPlayer::SIGNAL_START_ENTERED}));
    Steps();
    EXPECT_EQ(m_lobby->m_nStartStep, CScreenMultiPlayer::START_IN_WORLD);
    EXPECT_EQ(bar.m_bTimeoutActive, 0);
    ASSERT_FALSE(shown().empty());
    EXPECT_EQ(shown().back().first, 0) << "the clients hear the count-down is over";
}

TEST_F(LobbyStart, AHostWithoutAStartAreaStartsNothing) {
    Open(true);
    Serve2DA("STARTARE", C2DAWriter("*", {"VALUE"}).Row("START_AREA", {"ELSEWHR"}).Text());
    m_game->SetStartArea2DA("STARTARE");
    EXPECT_FALSE(m_lobby->OnMainDoneButtonClick()) << "ELSEWHR has no image";
    EXPECT_EQ(m_lobby->m_bStartingGame, 0);
    EXPECT_EQ(m_lobby->m_nStartStep, CScreenMultiPlayer::START_IDLE);
    EXPECT_EQ(SentAt('S', 'S'), -1);
    m_lobby->m_sCampaign = "NOSUCH";
    EXPECT_FALSE(m_lobby->OnMainDoneButtonClick());
}

TEST_F(LobbyStart, AClientBuildsTheHostsGameUnderTheHostsIds) {
    // The host's game: its fighter in slot 0 in AR0100. The host rebuilds it from its own file,
    // as its start does, and serves that game.
    Open(true);
    Settings().InitializeSettings();
    CGameSprite* fighter = Make<CGameSprite>(CPoint(100, 120));
    ASSERT_TRUE(m_game->AddCharacterToParty(fighter->m_id, 0));
    ASSERT_TRUE(m_game->ReloadGame(0));
    const CGameSprite* hostFighter = CGameSprite::FindByHandle(m_game->GetCharacterSlot(0));
    ASSERT_NE(hostFighter, nullptr);
    const int32_t hostId = hostFighter->m_id;
    const int32_t hostController = hostFighter->m_remotePlayerID;
    const int32_t hostRemote = hostFighter->m_remoteObjectID;
    std::vector<uint8_t> hostGame;
    ASSERT_TRUE(m_game->MarshalGameFile(hostGame));
    const int32_t controller = Settings().m_characterControllers[0];
    // Ending the game paused the world; this machine's start begins unpaused.
    m_app->GetEngineWorld()->m_bPaused = 0;

    Open(false);
    Settings().InitializeSettings();
    // The host's settings, as they reached this machine before the start.
    Settings().m_characterControllers[0] = controller;
    // The host has let this player in: its messages run here.
    Settings().m_readyPlayers[0] = CLIENT_PLAYER;
    ASSERT_TRUE(m_lobby->OnMainDoneButtonClick());
    EXPECT_EQ(m_lobby->m_nStartStep, CScreenMultiPlayer::START_CLIENT_WAIT_GAME);
    m_lobby->StartGameStep();
    EXPECT_TRUE(SentMessages().empty()) << "nothing is asked before the host starts";
    // A client's word does not start the game.
    Receive(THIRD_SLOT, Message('S', 'S', {'C', CScreenMultiPlayer::SIGNAL_START_GAME}));
    m_lobby->StartGameStep();
    EXPECT_EQ(m_lobby->m_nStartStep, CScreenMultiPlayer::START_CLIENT_WAIT_GAME);

    // The host's start: the signal, its game, world map and string overrides on demand. New
    // characters would appear elsewhere, but the party stands in AR0100, which the game says.
    Settings().m_creationLocationArea = "ELSEWHR";
    CTlkFileOverride& overrides = m_app->m_cTlkTable.m_override;
    std::vector<uint8_t> bundle(static_cast<size_t>(overrides.GetFileSizes()) + 8, 0);
    overrides.StoreFilesInMessage(bundle.data(), static_cast<unsigned>(bundle.size()));
    m_hostResources = {{"KORVAN", hostGame}, {"WORLDMAP", {5}}, {"DEFAULT", bundle}};
    Receive(HOST_SLOT, Message('S', 'S', {'C', CScreenMultiPlayer::SIGNAL_START_GAME}));
    Steps();
    const std::string log = Log();
    for (const char* wanted : {"Waiting for resource KORVAN.gam (1)", "Waiting for resource WORLDMAP.wmp (1)",
                               "Waiting for resource AR0100.are", "Waiting for resource DEFAULT"})
        EXPECT_NE(log.find(wanted), std::string::npos) << wanted << "\n" << log;
    EXPECT_LT(log.find("AR0100.are"), log.find("Waiting for resource DEFAULT")) << "the overrides after the game";
    ASSERT_EQ(m_lobby->m_nStartStep, CScreenMultiPlayer::START_CLIENT_WAIT_PARTY);
    ASSERT_NE(m_game->GetVisibleArea(), nullptr);
    EXPECT_STREQ(m_game->GetVisibleArea()->m_resRef.GetResRefStr(), "AR0100");
    EXPECT_EQ(m_lobby->m_bStartingGame, 1);
    const std::vector<CSentMessage> loaded = Sent('S', 'S');
    ASSERT_EQ(loaded.size(), 1u);
    EXPECT_STREQ(loaded[0].m_sPlayer, "host");
    EXPECT_EQ(loaded[0].m_data, Message('S', 'S', {'S', CScreenMultiPlayer::SIGNAL_START_LOADED}));

    // The fighter was built from the host's file under the host's id and pair, and a message
    // that names the host's fighter reaches it here.
    const CGameSprite* built = CGameSprite::FindByHandle(m_game->GetCharacterSlot(0));
    ASSERT_NE(built, nullptr) << "the host's fighter came with its game";
    EXPECT_EQ(built->m_id, hostId);
    EXPECT_EQ(built->m_remotePlayerID, hostController);
    EXPECT_EQ(built->m_remoteObjectID, hostRemote);
    int local = -1;
    ASSERT_TRUE(m_game->m_remoteObjectArray.Find(hostController, hostRemote, local));
    EXPECT_EQ(local, built->m_id);
    EXPECT_EQ(m_app->GetEngineWorld()->m_bPaused, 0);

    // The host lets the client in.
    ClearSentMessages();
    Receive(HOST_SLOT, Message('S', 'S', {'C', CScreenMultiPlayer::SIGNAL_START_PARTY}));
    Steps();
    EXPECT_EQ(m_lobby->m_nStartStep, CScreenMultiPlayer::START_IN_WORLD);
    EXPECT_TRUE(InWorld());
    EXPECT_EQ(m_game->GetCharacterSlot(0), hostId);
    const std::vector<CSentMessage> entered = Sent('S', 'S');
    ASSERT_EQ(entered.size(), 1u);
    EXPECT_EQ(entered[0].m_data, Message('S', 'S', {'S', CScreenMultiPlayer::SIGNAL_START_ENTERED}));
}

TEST_F(LobbyStart, AClientWhoseHostLeavesReturnsToTheLobby) {
    Open(false);
    Settings().InitializeSettings();
    ASSERT_TRUE(m_lobby->OnMainDoneButtonClick());
    Settings().m_creationLocationArea = "AR0100";
    Receive(HOST_SLOT, Message('S', 'S', {'C', CScreenMultiPlayer::SIGNAL_START_GAME}));
    m_lobby->StartGameStep();
    EXPECT_EQ(m_lobby->m_nStartStep, CScreenMultiPlayer::START_CLIENT_WAIT_GAME) << "the signal is taken in";
    // The session ends while the client waits for the host's game.
    m_provider->m_pumpsLeft = 4;
    m_lobby->StartGameStep();
    EXPECT_NE(Log().find("Failed to get resource from host"), std::string::npos) << Log();
    m_lobby->StartGameStep();
    EXPECT_EQ(m_lobby->m_nStartStep, CScreenMultiPlayer::START_IDLE);
    EXPECT_EQ(m_lobby->m_bStartingGame, 0);
    EXPECT_FALSE(InWorld());
}

// The host answers the demand for its game with the game as it stands, refreshed: a member who
// moved since the game began is where it is now.
TEST_F(LobbyStart, TheHostServesItsRunningGame) {
    Open(true);
    Settings().InitializeSettings();
    CGameSprite* fighter = Make<CGameSprite>(CPoint(100, 120));
    ASSERT_TRUE(m_game->SetCharacterSlot(0, fighter->m_id));
    fighter->m_pos = CPoint(300, 240);
    m_game->m_nRealTime = 77;
    std::vector<uint8_t> demand = {static_cast<uint8_t>(CKorvanMessage::RESOURCE_TYPE_GAME),
                                   static_cast<uint8_t>(CKorvanMessage::RESOURCE_TYPE_GAME >> 8), 0, 0};
    for (char c : std::string("KORVAN"))
        demand.push_back(static_cast<uint8_t>(c));
    const std::vector<uint8_t> message = Message('R', 'D', demand);
    ASSERT_TRUE(Layer().OnResourceDemanded(CLIENT_PLAYER, message.data(), static_cast<uint32_t>(message.size())));
    const std::vector<CSentMessage> replies = Sent('R', 'R');
    ASSERT_EQ(replies.size(), 1u);
    const std::vector<uint8_t>& reply = replies[0].m_data;
    const size_t at = 3 + 1 + 6 + 8; // header, name length, name, type, size
    ASSERT_GT(reply.size(), at);
    CSavedGameImage image;
    const char* error = nullptr;
    ASSERT_TRUE(ParseSavedGame(reply.data() + at, reply.size() - at, image, error)) << error;
    ASSERT_EQ(image.m_party.size(), 1u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(image.m_party[0].m_record.m_area), 6), "AR0100");
    EXPECT_EQ(image.m_party[0].m_record.m_posX, 300);
    EXPECT_EQ(image.m_party[0].m_record.m_posY, 240);
    EXPECT_EQ(image.m_header.m_realTime, 77u);
}

// A client whose host's game file does not read starts nothing and asks for nothing more.
TEST_F(LobbyStart, AClientRefusesAGameFileThatDoesNotRead) {
    Open(false);
    Settings().InitializeSettings();
    Settings().m_readyPlayers[0] = CLIENT_PLAYER;
    ASSERT_TRUE(m_lobby->OnMainDoneButtonClick());
    Settings().m_creationLocationArea = "AR0100";
    Receive(HOST_SLOT, Message('S', 'S', {'C', CScreenMultiPlayer::SIGNAL_START_GAME}));
    Receive(HOST_SLOT, Reply("KORVAN", CKorvanMessage::RESOURCE_TYPE_GAME, {1, 2, 3, 4}));
    Steps();
    m_lobby->StartGameStep();
    EXPECT_EQ(m_lobby->m_nStartStep, CScreenMultiPlayer::START_CLIENT_WAIT_GAME);
    EXPECT_EQ(m_lobby->m_bStartingGame, 0);
    EXPECT_EQ(Log().find("Waiting for resource WORLDMAP"), std::string::npos) << Log();
    EXPECT_TRUE(Sent('S', 'S').empty()) << "the host does not hear the client loaded";
    EXPECT_FALSE(InWorld());
}
