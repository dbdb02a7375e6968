// The party lobby's start of a game: the host starts a new game in the campaign's multiplayer
// start area, serves the clients' downloads and meets them at the four start signals; a client
// fetches the host's game, loads the area the host's characters appear in and enters the world
// with the host's party. A lost session ends on the connection screen.
#include "screens/vanscreenmultiplayer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "SessionKit.h"
#include "TestTree.h"
#include "app/Quorin.h"
#include "area/cpathsearch.h"
#include "core/QuDimmPrivate.h"
#include "core/QuTlkTbl.h"
#include "creature/citem.h"
#include "creature/objcreature.h"
#include "game/csavedgame.h"
#include "game/vangame.h"
#include "net/ckorvanmessage.h"
#include "net/cmessageworld.h"
#include "screens/vanscreenconnection.h"
#include "screens/vanscreenstart.h"
#include "screens/vanscreenworld.h"

namespace {

uint32_t g_clock = 0;
uint32_t TestClock() { return g_clock; }

class LobbyStart : public CSessionKitTest {
  protected:
    void SetUp() override {
        CSessionKitTest::SetUp();
        // The start's save goes into the session's save root of a user folder of its own.
        homePath = m_tree.Home().string().c_str();
        m_savedClock = CQuorin::m_pfnGetTicks;
        CQuorin::m_pfnGetTicks = TestClock;
        g_clock = 1000;
        m_app->m_cTlkTable.m_override.Open();
        m_lobby = new CScreenMultiPlayer();
        m_app->m_pEngineMultiPlayer = m_lobby;
        m_app->m_pActiveEngine = m_lobby;
        m_app->m_pEngineConnection = new CScreenConnection();
        m_app->m_pEngineStart = new CScreenStart();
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
    // A resource demand of that name and type from a client.
    static std::vector<uint8_t> Demand(const std::string& name, uint32_t type) {
        std::vector<uint8_t> payload;
        for (int i = 0; i < 4; ++i)
            payload.push_back(static_cast<uint8_t>(type >> (8 * i)));
        payload.insert(payload.end(), name.begin(), name.end());
        return Message('R', 'D', payload);
    }
    // Host: the start after the click as far as the wait for the clients' loaded signal (phase
    // C), no download coming.
    void StartUntilClientsLoad() {
        for (int frame = 0; frame < 2 * CScreenMultiPlayer::DEMAND_POLLS + 4 &&
                            m_lobby->m_nStartStep != CScreenMultiPlayer::START_HOST_WAIT_LOADED;
             ++frame)
            m_lobby->StartGameStep();
        ASSERT_EQ(m_lobby->m_nStartStep, CScreenMultiPlayer::START_HOST_WAIT_LOADED);
    }
    // Whether the client has had the host's signal of that value so far.
    bool DeliveredSignal(uint8_t value) {
        m_app->m_cNetwork.ThreadLoop();
        for (const std::vector<uint8_t>& data : Delivered(CLIENT_SLOT, 'S', 'S'))
            if (data.size() >= 2 && data[data.size() - 2] == 'C' && data.back() == value) return true;
        return false;
    }
    // The signal message of a kind and value.
    static std::vector<uint8_t> Signal(uint8_t kind, uint8_t value) { return Message('S', 'S', {kind, value}); }
    // Steps of the start, one a frame, until the step changes (a wait pass takes one waiting
    // signal into the queue, the next sees it) or four frames have passed.
    void Steps() {
        const int32_t before = m_lobby->m_nStartStep;
        for (int frame = 0; frame < 4 && m_lobby->m_nStartStep == before; ++frame)
            m_lobby->StartGameStep();
    }

    // The folder of the session's save of that name.
    std::filesystem::path SaveFolder(const char* name) const { return m_tree.Home() / "mpsave" / name; }
    // The game file of the session's save of that name read back; false when it does not read.
    bool ReadSave(const char* name, CSavedGameImage& image) const {
        std::ifstream in(SaveFolder(name) / "KORVAN.gam", std::ios::binary);
        const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const char* error = nullptr;
        return ParseSavedGame(bytes.data(), bytes.size(), image, error);
    }
    // A character of the host's player finished in the slot, as the lobby leaves it.
    void Finished(int slot, const CGameSprite* creature) {
        ASSERT_TRUE(m_game->SetCharacterSlot(slot, creature->m_id));
        Settings().m_characterStatus[slot] = CMultiplayerSettings::CHARSTATUS_CHARACTER;
        Settings().m_characterControllers[slot] = HOST_PLAYER;
    }

    // A single player's start area AR0100 (where the menus' pre-game lobby places its party) and
    // the start points of slots 0 and 1: (70, 50) and (90, 60).
    void ServeStartPoints() {
        Serve2DA("STARTARE", C2DAWriter("*", {"VALUE"}).Row("START_AREA", {"AR0100"}).Text());
        m_game->SetStartArea2DA("STARTARE");
        Serve2DA("STARTPOS",
                 C2DAWriter("*", {"1", "2"}).Row("START_XPOS", {"70", "90"}).Row("START_YPOS", {"50", "60"}).Text());
        m_game->m_ruleTables.m_startPosFile.Load(CResRef("STARTPOS"));
    }
    // The campaign "SAMPLE" (its saves in "sample") and its start equipment: "ARMOR1" for every
    // class.
    void ServeCampaign() {
        Serve2DA(
            "CAMPAIGN",
            C2DAWriter("*", {"DESCRIPTION", "SAVE_DIR", "WORLDMAP"}).Row("SAMPLE", {"1", "sample", "WORLDMAP"}).Text());
        m_game->m_ruleTables.m_campaign.Load(CResRef("CAMPAIGN"));
        std::vector<std::string> columns;
        for (int column = 0; column <= CRuleTables::START_EQUIPMENT_ALL_CLASSES; ++column)
            columns.push_back("C" + std::to_string(column));
        const std::vector<std::string> armour(columns.size(), "ARMOR1");
        Serve2DA("25STWEAP", C2DAWriter("*", columns).Row("0", armour).Text());
        m_game->m_ruleTables.m_startEquipment25.Load(CResRef("25STWEAP"));
        ServeItem("ARMOR1");
    }
    // The menus' new game before the lobby's start: no area is loaded yet.
    void DropTheArea() {
        m_game->m_gameAreas[0] = nullptr;
        delete m_area;
        m_area = nullptr;
        m_game->m_visibleArea = CVanGame::MAX_AREAS;
    }
    static bool WearsArmour(const CGameSprite& creature) {
        const CItem* armour = creature.m_equipment.m_items[CGameSpriteEquipment::SLOT_ARMOR];
        return armour != nullptr && armour->GetResRef() == CResRef("ARMOR1");
    }

    CTestTree m_tree;
    CScreenMultiPlayer* m_lobby = nullptr;
    uint32_t (*m_savedClock)() = nullptr;
};

} // namespace

TEST_F(LobbyStart, TheHostServesTheDownloadsAndMeetsTheClientsAtTheStartSignals) {
    Open(true);
    Settings().InitializeSettings();
    Settings().m_listenToJoinOption = 1;
    Settings().m_arbitrationLockStatus = 1;
    CGameSprite* fighter = Make<CGameSprite>(CPoint(100, 120));
    fighter->m_baseStats.m_gold = 40;
    Finished(0, fighter);
    m_game->m_bPlayerJoined = 1;
    ASSERT_TRUE(m_lobby->OnMainDoneButtonClick());
    EXPECT_EQ(m_game->m_visibleArea, m_area->m_areaSlot);
    EXPECT_EQ(m_game->m_bPlayerJoined, 0) << "the lobby's joins do not open arbitration in the new game";
    EXPECT_EQ(m_lobby->m_bStartInProgress, 1);
    EXPECT_EQ(SentAt('R', 'S'), -1) << "no machine is told to load the new game's area";
    EXPECT_EQ(m_app->m_cProgressBar.m_nActionTarget, 21000000);
    EXPECT_EQ(m_app->m_cProgressBar.m_nActionProgress, 0);
    // No one joins meanwhile, and the clients' done rule holds at once.
    EXPECT_EQ(Settings().m_listenToJoinOption, 0);
    EXPECT_EQ(Settings().m_arbitrationLockStatus, 0);
    // New characters appear at the protagonist, and the clients hear it before the start.
    EXPECT_STREQ(Settings().m_creationLocationArea, "AR0100");
    EXPECT_EQ(Settings().m_creationLocationX, 100);
    EXPECT_EQ(Settings().m_creationLocationY, 120);
    EXPECT_EQ(m_lobby->m_nStartStep, CScreenMultiPlayer::START_HOST_REBUILD);
    EXPECT_EQ(SentAt('S', 'S'), -1) << "the clients hear once the game is rebuilt";
    // The game is rebuilt from its own file: the fighter is a new object in its slot, in the
    // area shown again.
    m_lobby->StartGameStep();
    ASSERT_EQ(m_lobby->m_nStartStep, CScreenMultiPlayer::START_HOST_SERVE_SAVED);
    const CGameSprite* rebuilt = CGameSprite::FindByHandle(m_game->GetCharacterSlot(0));
    ASSERT_NE(rebuilt, nullptr);
    ASSERT_NE(rebuilt->m_pArea, nullptr);
    EXPECT_STREQ(rebuilt->m_pArea->m_resRef.GetResRefStr(), "AR0100");
    ASSERT_NE(m_game->GetVisibleArea(), nullptr);
    EXPECT_STREQ(m_game->GetVisibleArea()->m_resRef.GetResRefStr(), "AR0100");
    EXPECT_EQ(rebuilt->m_remotePlayerID, HOST_PLAYER) << "the host controls what the game file made";
    EXPECT_EQ(m_app->GetEngineWorld()->m_bPaused, 0) << "the rebuild leaves the world as it was";
    const long settings = SentAt('M', 'S');
    const long saved = SentAt('S', 'S', 'C', CScreenMultiPlayer::SIGNAL_START_SAVED);
    ASSERT_NE(saved, -1);
    EXPECT_NE(settings, -1);
    EXPECT_LT(settings, saved);
    EXPECT_EQ(m_app->m_cProgressBar.m_bWaiting, 1);
    EXPECT_EQ(m_app->m_cProgressBar.m_nWaitingReason, 15729142);

    // Phase A: each client's game file and world map are served; the fourth demand ends it.
    for (int slot : {CLIENT_SLOT, THIRD_SLOT}) {
        Receive(slot, Demand("KORVAN", CKorvanMessage::RESOURCE_TYPE_GAME));
        Receive(slot, Demand("WORLDMAP", CKorvanMessage::RESOURCE_TYPE_WORLDMAP));
    }
    // A store is not part of the start: refused, and not counted.
    Receive(CLIENT_SLOT, Demand("SHOP01", CKorvanMessage::RESOURCE_TYPE_STORE));
    int passes = 0;
    for (; passes < 8 && m_lobby->m_nStartStep == CScreenMultiPlayer::START_HOST_SERVE_SAVED; ++passes)
        m_lobby->StartGameStep();
    EXPECT_EQ(m_lobby->m_nStartStep, CScreenMultiPlayer::START_HOST_SERVE_RELOADED);
    EXPECT_EQ(passes, 5) << "four demands served, the store's refused, one poll each";
    m_app->m_cNetwork.ThreadLoop();
    for (int slot : {CLIENT_SLOT, THIRD_SLOT})
        EXPECT_EQ(Delivered(slot, 'R', 'R').size(), 2u) << slot;
    EXPECT_TRUE(DeliveredSignal(CScreenMultiPlayer::SIGNAL_START_RELOADED));
    // Phase B: nothing more comes; it gives up after its polls.
    for (int pass = 0; pass < CScreenMultiPlayer::DEMAND_POLLS; ++pass) {
        ASSERT_EQ(m_lobby->m_nStartStep, CScreenMultiPlayer::START_HOST_SERVE_RELOADED) << pass;
        m_lobby->StartGameStep();
    }
    m_lobby->StartGameStep();
    ASSERT_EQ(m_lobby->m_nStartStep, CScreenMultiPlayer::START_HOST_WAIT_LOADED);
    EXPECT_EQ(m_app->m_cProgressBar.m_nActionProgress, 21000000);

    // Phase C: one client has loaded, nothing goes yet; then the other, and everyone may start.
    Receive(CLIENT_SLOT, Signal('S', CScreenMultiPlayer::SIGNAL_START_LOADED));
    for (int pass = 0; pass < 3; ++pass)
        m_lobby->StartGameStep();
    EXPECT_EQ(m_lobby->m_nStartStep, CScreenMultiPlayer::START_HOST_WAIT_LOADED);
    EXPECT_FALSE(DeliveredSignal(CScreenMultiPlayer::SIGNAL_START_GO));
    Receive(THIRD_SLOT, Signal('S', CScreenMultiPlayer::SIGNAL_START_LOADED));
    Steps();
    EXPECT_TRUE(DeliveredSignal(CScreenMultiPlayer::SIGNAL_START_GO));
    EXPECT_EQ(SentAt('P', 'd'), -1) << "the clients built the party from the game file";
    EXPECT_EQ(m_lobby->m_nStartStep, CScreenMultiPlayer::START_IN_WORLD);
    EXPECT_EQ(m_lobby->m_bStartInProgress, 0);
    EXPECT_TRUE(InWorld());
    EXPECT_EQ(Settings().m_listenToJoinOption, 1) << "joins are taken again";
    const std::string log = Log();
    for (const char* line :
         {"Preparing to start game...", "Waiting for clients (A)...", "Waiting for clients (B)...",
          "Waiting for clients (C)...", "Waiting for clients (D)...", "Start synchronized", "Ready to start"})
        EXPECT_NE(log.find(line), std::string::npos) << line;
    // The members' gold went to the party: a new game's members carry none.
    const CGameSprite* member = CGameSprite::FindByHandle(m_game->GetCharacterSlot(0));
    ASSERT_NE(member, nullptr);
    EXPECT_EQ(member->m_baseStats.m_gold, 0u);
    const uint32_t before = m_game->m_nPartyGold;
    m_app->m_cMessageHandler.AsynchronousUpdate();
    EXPECT_EQ(m_game->m_nPartyGold, before + 40u);
}

TEST_F(LobbyStart, AHostAloneSavesReloadsAndPassesTheClientsSignalAtOnce) {
    Open(true, 2);
    ASSERT_TRUE(m_app->m_cNetwork.KickPlayer(CLIENT_PLAYER, 1));
    Settings().InitializeSettings();
    ASSERT_TRUE(m_lobby->OnMainDoneButtonClick());
    // Rebuild, the two download phases and the signal wait, one frame each: no polls.
    for (int frame = 0; frame < 5; ++frame)
        m_lobby->StartGameStep();
    EXPECT_EQ(m_lobby->m_nStartStep, CScreenMultiPlayer::START_IN_WORLD);
    EXPECT_TRUE(InWorld());
    EXPECT_EQ(m_app->m_cNetwork.FindPlayerLocationByID(CLIENT_PLAYER, 0), -1) << "no one joined meanwhile";
}

// The menus' pre-game lobby: the game is new and no area is loaded yet, the characters made in
// the slots stand nowhere. The start places the finished ones at their start points in the start
// area, shows it, writes and rebuilds that game and meets the clients in it.
TEST_F(LobbyStart, ThePreGameLobbysPartyIsPlacedInTheStartAreaAndStartedThere) {
    Open(true);
    Settings().InitializeSettings();
    ServeStartPoints();
    DropTheArea();
    CGameSprite* made = Make<CGameSprite>();
    made->m_pos = CPoint(-1, -1);
    made->m_baseStats.m_gold = 25;
    CGameSprite* unfinished = Make<CGameSprite>();
    unfinished->m_pos = CPoint(-1, -1);
    ASSERT_TRUE(m_game->SetCharacterSlot(0, made->m_id));
    ASSERT_TRUE(m_game->SetCharacterSlot(1, unfinished->m_id));
    Settings().m_characterStatus[0] = CMultiplayerSettings::CHARSTATUS_CHARACTER;
    Settings().m_characterStatus[1] = CMultiplayerSettings::CHARSTATUS_CREATING_CHARACTER;
    m_lobby->m_nEngineState = 1;

    ASSERT_TRUE(m_lobby->OnMainDoneButtonClick());
    EXPECT_EQ(m_lobby->m_nStartStep, CScreenMultiPlayer::START_HOST_REBUILD);
    EXPECT_EQ(m_lobby->m_bStartedNewGame, 1);
    EXPECT_EQ(m_game->GetVisibleArea(), nullptr) << "the party is placed once the click's characters are in";
    EXPECT_EQ(made->m_pArea, nullptr);
    EXPECT_EQ(m_app->m_cProgressBar.m_nActionTarget, 21000000);

    m_lobby->StartGameStep();
    ASSERT_EQ(m_lobby->m_nStartStep, CScreenMultiPlayer::START_HOST_SERVE_SAVED) << Log();
    ASSERT_NE(m_game->GetVisibleArea(), nullptr);
    EXPECT_STREQ(m_game->GetVisibleArea()->m_resRef.GetResRefStr(), "AR0100");
    const CGameSprite* protagonist = CGameSprite::FindByHandle(m_game->GetCharacterSlot(0));
    ASSERT_NE(protagonist, nullptr);
    ASSERT_NE(protagonist->m_pArea, nullptr) << "the rebuilt game has the placed character";
    EXPECT_STREQ(protagonist->m_pArea->m_resRef.GetResRefStr(), "AR0100");
    EXPECT_EQ(protagonist->m_pos, CPoint(70, 50)) << "slot 0's start point";
    EXPECT_EQ(protagonist->m_remotePlayerID, HOST_PLAYER);
    EXPECT_EQ(m_game->m_protagonist, protagonist->m_id);
    // The unfinished slot's creature is not placed anywhere.
    for (const CGameArea* area : m_game->m_gameAreas) {
        if (area == nullptr) continue;
        for (int slot = 1; slot < CVanGame::MAX_PARTY; ++slot) {
            const CGameSprite* other = CGameSprite::FindByHandle(m_game->GetCharacterSlot(slot));
            if (other != nullptr) EXPECT_NE(other->m_pArea, area) << slot;
        }
    }
    EXPECT_NE(SentAt('S', 'S', 'C', CScreenMultiPlayer::SIGNAL_START_SAVED), -1);

    StartUntilClientsLoad();
    Receive(CLIENT_SLOT, Signal('S', CScreenMultiPlayer::SIGNAL_START_LOADED));
    Receive(THIRD_SLOT, Signal('S', CScreenMultiPlayer::SIGNAL_START_LOADED));
    Steps();
    EXPECT_EQ(m_lobby->m_nStartStep, CScreenMultiPlayer::START_IN_WORLD);
    EXPECT_TRUE(InWorld());
    EXPECT_TRUE(DeliveredSignal(CScreenMultiPlayer::SIGNAL_START_GO));
    EXPECT_NE(Log().find("Start synchronized"), std::string::npos);
    const CGameSprite* member = CGameSprite::FindByHandle(m_game->GetCharacterSlot(0));
    ASSERT_NE(member, nullptr);
    EXPECT_EQ(member->m_baseStats.m_gold, 0u) << "the members' gold goes to the party";
}

TEST_F(LobbyStart, AClientSilentPastTheTimeOutIsRemovedAndTheStartGoesOn) {
    Open(true);
    Settings().InitializeSettings();
    ASSERT_TRUE(m_lobby->OnMainDoneButtonClick());
    StartUntilClientsLoad();
    Receive(CLIENT_SLOT, Signal('S', CScreenMultiPlayer::SIGNAL_START_LOADED));
    m_lobby->StartGameStep();
    g_clock += static_cast<uint32_t>(Layer().m_nSignalSecondsToTimeout) * 1000u - 1;
    m_lobby->StartGameStep();
    EXPECT_EQ(m_app->m_cNetwork.FindPlayerLocationByID(THIRD_PLAYER, 0), THIRD_SLOT) << "still within the time-out";
    g_clock += 1;
    m_lobby->StartGameStep();
    EXPECT_NE(Log().find("Removing player 11, didn't respond to signal"), std::string::npos) << Log();
    EXPECT_EQ(m_app->m_cNetwork.FindPlayerLocationByID(THIRD_PLAYER, 0), -1);
    Steps();
    EXPECT_EQ(m_lobby->m_nStartStep, CScreenMultiPlayer::START_IN_WORLD);
}

// The host's signal wait counts down on the progress bar: the whole time-out when it begins, the
// seconds left as they change, each change sent to the clients as a progress status (its
// time-out bytes the host's), 0 when the silent machine is removed; the start's end hides it
// everywhere.
TEST_F(LobbyStart, TheWaitCountsDownOnTheBarAndEveryClientIsTold) {
    Open(true);
    Settings().InitializeSettings();
    const CProgressBar& bar = m_app->m_cProgressBar;
    const int32_t timeout = Layer().m_nSignalSecondsToTimeout;
    ASSERT_GT(timeout, 3);
    ASSERT_TRUE(m_lobby->OnMainDoneButtonClick());
    StartUntilClientsLoad();
    EXPECT_EQ(bar.m_bTimeoutActive, 1);
    EXPECT_EQ(bar.m_nTimeoutCounter, timeout);
    Receive(CLIENT_SLOT, Signal('S', CScreenMultiPlayer::SIGNAL_START_LOADED));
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
    // The phase began with the whole time-out, sent once.
    EXPECT_EQ(shown(), (std::vector<std::pair<int, int>>{{1, timeout}}));
    m_lobby->StartGameStep();
    EXPECT_EQ(shown().size(), 1u) << "nothing changed yet";
    g_clock += 999;
    m_lobby->StartGameStep();
    EXPECT_EQ(shown().size(), 1u);
    g_clock += 1;
    m_lobby->StartGameStep();
    EXPECT_EQ(bar.m_nTimeoutCounter, timeout - 1);
    EXPECT_EQ(shown().back(), std::make_pair(1, timeout - 1));
    m_lobby->StartGameStep();
    EXPECT_EQ(shown().size(), 2u) << "one status for each change";
    g_clock += 2500;
    m_lobby->StartGameStep();
    ASSERT_EQ(shown().size(), 3u);
    EXPECT_EQ(shown().back(), std::make_pair(1, timeout - 3));
    // The third machine stays silent: at the time-out the bar shows 0 and it is removed.
    g_clock += static_cast<uint32_t>(timeout) * 1000u;
    m_lobby->StartGameStep();
    ASSERT_GE(shown().size(), 4u);
    EXPECT_EQ(shown()[3], std::make_pair(1, 0));
    EXPECT_EQ(m_app->m_cNetwork.FindPlayerLocationByID(THIRD_PLAYER, 0), -1);
    Steps();
    EXPECT_EQ(m_lobby->m_nStartStep, CScreenMultiPlayer::START_IN_WORLD);
    EXPECT_EQ(bar.m_bTimeoutActive, 0);
    EXPECT_EQ(shown().back().first, 0) << "the clients hear the count-down is over";
}

TEST_F(LobbyStart, AHostWithoutAStartAreaStartsNothing) {
    Open(true);
    Serve2DA("STARTARE", C2DAWriter("*", {"VALUE"}).Row("START_AREA", {"ELSEWHR"}).Text());
    m_game->SetStartArea2DA("STARTARE");
    EXPECT_FALSE(m_lobby->OnMainDoneButtonClick()) << "ELSEWHR has no image";
    EXPECT_EQ(m_lobby->m_bStartInProgress, 0);
    EXPECT_EQ(m_lobby->m_nStartStep, CScreenMultiPlayer::START_IDLE);
    EXPECT_EQ(SentAt('S', 'S'), -1);
    m_lobby->m_sCampaign = "NOSUCH";
    EXPECT_FALSE(m_lobby->OnMainDoneButtonClick());
}

// A client that has started once before (the session's first start, then a host's load or a
// newcomer's arbitration held it in the party lobby again) goes into the next start as soon as
// the host releases the lock, as it did the first time; not while the lock holds.
TEST_F(LobbyStart, AClientThatStartedBeforeGoesIntoTheNextStart) {
    Open(false, 2);
    Settings().InitializeSettings();
    CGameSprite* fighter = Make<CGameSprite>(CPoint(100, 120));
    Finished(0, fighter);
    Settings().m_characterReady[0] = 1;
    Settings().m_readyPlayers[0] = HOST_PLAYER;
    Settings().m_readyPlayers[1] = CLIENT_PLAYER;
    m_lobby->m_nEngineState = 1;
    m_lobby->m_nStartStep = CScreenMultiPlayer::START_IN_WORLD;
    Settings().m_arbitrationLockStatus = 1;
    m_lobby->TimerAsynchronousUpdate();
    EXPECT_EQ(m_lobby->m_nStartStep, CScreenMultiPlayer::START_IN_WORLD) << "the host still holds the party";
    Settings().m_arbitrationLockStatus = 0;
    ASSERT_TRUE(m_lobby->IsMainDoneButtonClickable());
    m_lobby->TimerAsynchronousUpdate();
    EXPECT_EQ(m_lobby->m_nStartStep, CScreenMultiPlayer::START_CLIENT_WAIT_SAVED);
    EXPECT_NE(Log().find("Waiting for host..."), std::string::npos) << Log();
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
    EXPECT_EQ(m_lobby->m_nStartStep, CScreenMultiPlayer::START_CLIENT_WAIT_SAVED);
    EXPECT_EQ(m_app->m_cProgressBar.m_nActionTarget, 13000000);
    EXPECT_EQ(m_app->m_cProgressBar.m_nWaitingReason, 15729143);
    EXPECT_TRUE(m_lobby->OnMainDoneButtonClick()) << "a second press keeps the start going";
    m_lobby->StartGameStep();
    EXPECT_TRUE(SentMessages().empty()) << "nothing is asked before the host starts";
    // A client's word does not start the game.
    Receive(THIRD_SLOT, Signal('C', CScreenMultiPlayer::SIGNAL_START_SAVED));
    m_lobby->StartGameStep();
    EXPECT_EQ(m_lobby->m_nStartStep, CScreenMultiPlayer::START_CLIENT_WAIT_SAVED);

    // The host's start: the signal, its game and world map on demand. New characters would
    // appear elsewhere, but the party stands in AR0100, which the game says.
    Settings().m_creationLocationArea = "ELSEWHR";
    CTlkFileOverride& overrides = m_app->m_cTlkTable.m_override;
    std::vector<uint8_t> bundle(static_cast<size_t>(overrides.GetFileSizes()) + 8, 0);
    overrides.StoreFilesInMessage(bundle.data(), static_cast<unsigned>(bundle.size()));
    m_hostResources = {{"KORVAN", hostGame}, {"WORLDMAP", {5}}, {"DEFAULT", bundle}};
    Receive(HOST_SLOT, Signal('C', CScreenMultiPlayer::SIGNAL_START_SAVED));
    Steps();
    std::string log = Log();
    for (const char* wanted : {"Waiting for resource KORVAN.gam (1)", "Waiting for resource WORLDMAP.wmp (1)",
                               "Waiting for resource AR0100.are"})
        EXPECT_NE(log.find(wanted), std::string::npos) << wanted << "\n" << log;
    EXPECT_EQ(log.find("Waiting for resource DEFAULT"), std::string::npos) << "the overrides once the host reloaded";
    ASSERT_EQ(m_lobby->m_nStartStep, CScreenMultiPlayer::START_CLIENT_WAIT_RELOADED);
    ASSERT_NE(m_game->GetVisibleArea(), nullptr);
    EXPECT_STREQ(m_game->GetVisibleArea()->m_resRef.GetResRefStr(), "AR0100");
    EXPECT_EQ(m_lobby->m_bStartInProgress, 1);
    EXPECT_TRUE(Sent('S', 'S').empty());

    // The host has reloaded: the overrides come, the host hears this machine has loaded.
    Receive(HOST_SLOT, Signal('C', CScreenMultiPlayer::SIGNAL_START_RELOADED));
    Steps();
    log = Log();
    EXPECT_NE(log.find("Waiting for resource DEFAULT"), std::string::npos) << log;
    ASSERT_EQ(m_lobby->m_nStartStep, CScreenMultiPlayer::START_CLIENT_WAIT_GO);
    const std::vector<CSentMessage> loaded = Sent('S', 'S');
    ASSERT_EQ(loaded.size(), 1u);
    EXPECT_STREQ(loaded[0].m_sPlayer, "host");
    EXPECT_EQ(loaded[0].m_data, Signal('S', CScreenMultiPlayer::SIGNAL_START_LOADED));
    EXPECT_EQ(m_app->m_cProgressBar.m_nActionProgress, 13000000);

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

    // The host lets everyone in.
    ClearSentMessages();
    Receive(HOST_SLOT, Signal('C', CScreenMultiPlayer::SIGNAL_START_GO));
    Steps();
    EXPECT_EQ(m_lobby->m_nStartStep, CScreenMultiPlayer::START_IN_WORLD);
    EXPECT_TRUE(InWorld());
    EXPECT_EQ(m_game->GetCharacterSlot(0), hostId);
    EXPECT_TRUE(Sent('S', 'S').empty()) << "the client signals nothing more";
}

// The session ends, or the host's game does not come or does not read: the client logs out, the
// connection screen shows the session's end and the half-made game is gone.
TEST_F(LobbyStart, AClientWhoseStartFailsEndsOnTheConnectionScreen) {
    struct Case {
        const char* what;
        int pumps;                     // pumps until the session ends, -1 never
        std::vector<uint8_t> gameFile; // the host's reply, empty for none
        const char* logged;
    };
    const Case cases[] = {
        {"the host leaves", 4, {}, "Failed to load (B)"},
        {"the game file does not read", -1, {1, 2, 3, 4}, "Failed to load (A)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Open(false);
        Settings().InitializeSettings();
        Settings().m_readyPlayers[0] = CLIENT_PLAYER;
        m_app->m_pActiveEngine = m_lobby;
        m_lobby->m_nEngineState = 1;
        ASSERT_TRUE(m_lobby->OnMainDoneButtonClick());
        Settings().m_creationLocationArea = "AR0100";
        Receive(HOST_SLOT, Signal('C', CScreenMultiPlayer::SIGNAL_START_SAVED));
        if (!c.gameFile.empty()) Receive(HOST_SLOT, Reply("KORVAN", CKorvanMessage::RESOURCE_TYPE_GAME, c.gameFile));
        m_lobby->StartGameStep();
        if (c.pumps >= 0) m_provider->m_pumpsLeft = c.pumps;
        for (int frame = 0; frame < 4 && m_lobby->m_nStartStep != CScreenMultiPlayer::START_IDLE; ++frame)
            m_lobby->StartGameStep();
        const std::string log = Log();
        EXPECT_NE(log.find(c.logged), std::string::npos) << log;
        EXPECT_NE(log.find("Logging out (Pregame state failure)"), std::string::npos) << log;
        EXPECT_EQ(log.find("Waiting for resource DEFAULT"), std::string::npos);
        EXPECT_EQ(m_lobby->m_nStartStep, CScreenMultiPlayer::START_IDLE);
        EXPECT_EQ(m_lobby->m_bStartInProgress, 0);
        EXPECT_EQ(m_lobby->m_nEngineState, 0);
        EXPECT_FALSE(m_app->IsMultiplayer());
        EXPECT_EQ(m_app->GetActiveEngine(), m_app->GetEngineConnection());
        EXPECT_EQ(m_app->GetEngineConnection()->m_bShowSessionTerminated, 1);
        EXPECT_EQ(m_game->m_bGameLoaded, 0);
        EXPECT_TRUE(Sent('S', 'S').empty()) << "the host does not hear the client loaded";
    }
}

// A host that never signals: the client's wait ends after the signal time-out, on the connection
// screen; a signal just in time keeps the start going.
TEST_F(LobbyStart, AClientWaitsForTheHostsSignalAtMostTheTimeOut) {
    Open(false);
    Settings().InitializeSettings();
    m_lobby->m_nEngineState = 1;
    ASSERT_TRUE(m_lobby->OnMainDoneButtonClick());
    const uint32_t timeout = static_cast<uint32_t>(Layer().m_nSignalSecondsToTimeout) * 1000u;
    g_clock += timeout - 1;
    m_lobby->StartGameStep();
    EXPECT_EQ(m_lobby->m_nStartStep, CScreenMultiPlayer::START_CLIENT_WAIT_SAVED);
    EXPECT_TRUE(m_app->IsMultiplayer());
    g_clock += 1;
    m_lobby->StartGameStep();
    EXPECT_NE(Log().find("The host sent no start signal within the time-out"), std::string::npos) << Log();
    EXPECT_EQ(m_lobby->m_nStartStep, CScreenMultiPlayer::START_IDLE);
    EXPECT_FALSE(m_app->IsMultiplayer());
    EXPECT_EQ(m_app->GetActiveEngine(), m_app->GetEngineConnection());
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

// A game under way that a player joined: the host's Done after the arbitration keeps the party
// where it stands and puts the character the newcomer made in the lobby, which stands nowhere
// yet, beside the protagonist (where new characters appear); the rebuilt game, the one every
// machine builds, has him in the party's area.
TEST_F(LobbyStart, ANewcomersCharacterJoinsTheGameUnderWayBesideTheParty) {
    Open(true);
    Settings().InitializeSettings();
    CGameSprite* fighter = Make<CGameSprite>(CPoint(100, 120));
    CGameSprite* newcomer = Make<CGameSprite>();
    newcomer->m_pos = CPoint(-1, -1);
    Finished(0, fighter);
    Finished(1, newcomer);
    Settings().m_characterControllers[1] = CLIENT_PLAYER;
    m_game->m_currentArea = m_area->m_resRef;
    m_lobby->m_nEngineState = 1;

    ASSERT_TRUE(m_lobby->OnMainDoneButtonClick());
    EXPECT_EQ(m_lobby->m_bStartedNewGame, 0) << "the game under way goes on";
    m_lobby->StartGameStep();
    ASSERT_EQ(m_lobby->m_nStartStep, CScreenMultiPlayer::START_HOST_SERVE_SAVED) << Log();
    const CGameSprite* first = CGameSprite::FindByHandle(m_game->GetCharacterSlot(0));
    const CGameSprite* second = CGameSprite::FindByHandle(m_game->GetCharacterSlot(1));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    ASSERT_NE(first->m_pArea, nullptr);
    EXPECT_EQ(first->m_pos, CPoint(100, 120)) << "the party stays where it stood";
    ASSERT_EQ(second->m_pArea, first->m_pArea) << "the newcomer's character stands in no area";
    EXPECT_LE(std::abs(second->m_pos.x - 100), 3 * CPathSearch::GRID_SQUARE_SIZEX);
    EXPECT_LE(std::abs(second->m_pos.y - 120), 3 * CPathSearch::GRID_SQUARE_SIZEY);
    EXPECT_EQ(Settings().m_characterControllers[1], CLIENT_PLAYER);
    CSavedGameImage image;
    ASSERT_TRUE(ReadSave("default", image));
    ASSERT_EQ(image.m_party.size(), 2u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(image.m_party[1].m_record.m_area), 6), "AR0100")
        << "the game the clients build has him there too";
}

// The start writes the lobby's party into the save "default" and builds the game again from it:
// an earlier start's save goes first; the finished characters close up in slot order (a free
// slot and a deleted character passed over), each keeping its controller, and none is fetched
// again from its player; the save holds no machine in a pause, the clients waiting in the lobby.
TEST_F(LobbyStart, TheLobbysSlotsBecomeThePartyOfTheSaveDefault) {
    Open(true);
    Settings().InitializeSettings();
    std::filesystem::create_directories(SaveFolder("default"));
    std::ofstream(SaveFolder("default") / "KORVAN.gam") << "an earlier start";
    std::ofstream(SaveFolder("default") / "NOTES.txt") << "an earlier start";
    m_game->m_saveGameName = "Other";
    CGameSprite* fighter = Make<CGameSprite>(CPoint(100, 120));
    CGameSprite* mage = Make<CGameSprite>(CPoint(140, 120));
    CGameSprite* deleted = Make<CGameSprite>(CPoint(180, 120));
    Finished(0, fighter);
    Finished(2, mage);
    Settings().m_characterControllers[2] = CLIENT_PLAYER;
    ASSERT_TRUE(m_game->SetCharacterSlot(3, deleted->m_id));
    Settings().m_characterStatus[3] = CMultiplayerSettings::CHARSTATUS_NO_CHARACTER;

    ASSERT_TRUE(m_lobby->OnMainDoneButtonClick());
    EXPECT_FALSE(std::filesystem::exists(SaveFolder("default") / "NOTES.txt")) << "the earlier start's save is gone";
    EXPECT_STREQ(m_game->m_saveGameName, "default");
    m_lobby->StartGameStep();
    ASSERT_EQ(m_lobby->m_nStartStep, CScreenMultiPlayer::START_HOST_SERVE_SAVED) << Log();

    CSavedGameImage image;
    ASSERT_TRUE(ReadSave("default", image)) << "the start's save is on disk";
    EXPECT_FALSE(std::filesystem::exists(m_tree.Home() / "mpsave" / "default.tmp"));
    ASSERT_EQ(image.m_party.size(), 2u) << "the finished characters only";
    EXPECT_EQ(CPoint(image.m_party[0].m_record.m_posX, image.m_party[0].m_record.m_posY), CPoint(100, 120));
    EXPECT_EQ(CPoint(image.m_party[1].m_record.m_posX, image.m_party[1].m_record.m_posY), CPoint(140, 120));
    // The running game is the one that save makes: both members, closed up, in new objects.
    EXPECT_EQ(m_game->m_nCharacters, 2);
    const CGameSprite* first = CGameSprite::FindByHandle(m_game->GetCharacterSlot(0));
    const CGameSprite* second = CGameSprite::FindByHandle(m_game->GetCharacterSlot(1));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, fighter);
    EXPECT_EQ(first->m_pos, CPoint(100, 120));
    EXPECT_EQ(second->m_pos, CPoint(140, 120));
    for (int slot = 2; slot < CVanGame::MAX_PARTY; ++slot)
        EXPECT_EQ(m_game->GetCharacterSlot(slot), -1) << slot;
    EXPECT_EQ(Settings().m_characterControllers[1], CLIENT_PLAYER) << "the mage stays the client's";
    EXPECT_EQ(Settings().m_characterStatus[1], CMultiplayerSettings::CHARSTATUS_CHARACTER);
    for (int slot = 2; slot < CVanGame::MAX_PARTY; ++slot)
        EXPECT_EQ(Settings().m_characterStatus[slot], CMultiplayerSettings::CHARSTATUS_NO_CHARACTER) << slot;
    EXPECT_EQ(SentAt('P', 'D'), -1) << "no character is fetched again from its player";
    EXPECT_EQ(SentAt('S', 'R'), -1) << "no machine is asked to signal the save's end";
    EXPECT_EQ(m_app->GetEngineWorld()->m_bHardPaused, 0);
}

// A save that cannot be written ends the start before any client hears of it: logged out, the
// connection screen with the session's end.
TEST_F(LobbyStart, AStartWhoseSaveCannotBeWrittenEndsOnTheConnectionScreen) {
    Open(true);
    Settings().InitializeSettings();
    std::ofstream(m_tree.Home() / "mpsave") << "a file where the save root should be";
    Finished(0, Make<CGameSprite>(CPoint(100, 120)));
    ASSERT_TRUE(m_lobby->OnMainDoneButtonClick());
    m_lobby->StartGameStep();
    const std::string log = Log();
    EXPECT_NE(log.find("Logging out (Pregame state failure)"), std::string::npos) << log;
    EXPECT_EQ(m_lobby->m_nStartStep, CScreenMultiPlayer::START_IDLE);
    EXPECT_EQ(SentAt('S', 'S', 'C', CScreenMultiPlayer::SIGNAL_START_SAVED), -1);
    EXPECT_EQ(m_app->GetActiveEngine(), m_app->GetEngineConnection());
    EXPECT_EQ(m_app->GetEngineConnection()->m_bShowSessionTerminated, 1);
}

// The automation's host without a game starts the new game the connection screen's host starts:
// from the initial game, so the chapter and dream variables are there; its characters appear in
// the multiplayer start area.
TEST_F(LobbyStart, AHostWithoutAGameStartsTheConnectionScreensNewGame) {
    Open(true);
    Settings().InitializeSettings();
    std::vector<uint8_t> initial;
    ASSERT_TRUE(m_game->MarshalGameFile(initial));
    ServeImage(CVanGame::GAME_FILE, CVanGame::GAME_FILE_TYPE,
               std::vector<unsigned char>(initial.begin(), initial.end()));
    m_game->DestroyGame(0, 0);
    m_area = nullptr;
    ASSERT_EQ(m_game->m_bGameLoaded, 0);
    ASSERT_EQ(m_game->m_variables.FindKey("CHAPTER"), nullptr);
    ASSERT_TRUE(m_lobby->OnMainDoneButtonClick()) << Log();
    for (const char* name : {"CHAPTER", "DREAM"}) {
        const CVariable* variable = m_game->m_variables.FindKey(name);
        ASSERT_NE(variable, nullptr) << name;
        EXPECT_EQ(variable->m_intValue, -1) << name;
    }
    ASSERT_NE(m_game->GetVisibleArea(), nullptr);
    EXPECT_STREQ(m_game->GetVisibleArea()->m_resRef.GetResRefStr(), "AR0100");
    EXPECT_STREQ(Settings().m_creationLocationArea, "AR0100");
    for (int frame = 0; frame < 5; ++frame)
        m_lobby->StartGameStep();
    EXPECT_EQ(m_lobby->m_nStartStep, CScreenMultiPlayer::START_HOST_SERVE_SAVED);
}

// The pre-game lobby's new party in a campaign: placed, moved into the campaign, the protagonist
// who came equipped keeps the area's equipment script off, and a member carrying nothing gets the
// start equipment. Outside a campaign nothing is given.
TEST_F(LobbyStart, ACampaignsNewPartyIsEquippedWhereItCarriesNothing) {
    struct Case {
        const char* campaign;
        bool equipped;
    };
    const uint8_t randomScreens = CCacheStatus::NUM_RANDOM_SCREENS;
    for (const Case& c : {Case{"", false}, Case{"SAMPLE", true}}) {
        SCOPED_TRACE(c.campaign);
        Open(true);
        // The menus' pre-game lobby: a new game with no area yet.
        m_game->DestroyGame(0, 0);
        m_game->InitGame(0, 0);
        m_area = nullptr;
        Settings().InitializeSettings();
        ServeStartPoints();
        ServeCampaign();
        std::vector<unsigned char> pack = WriteSignedFile("ITM ", "V1  ", ABILITY_FILE_HEADER_SIZE);
        PokeU32(pack, 0x4C, 12); // its weight
        Serve("PACK", ITEM_RESOURCE_TYPE, std::string_view(reinterpret_cast<const char*>(pack.data()), pack.size()));
        if (c.campaign[0] != '\0') ASSERT_TRUE(m_game->SetCampaign(c.campaign));
        ASSERT_EQ(m_game->GetVisibleArea(), nullptr);
        CGameSprite* leader = Make<CGameSprite>();
        CGameSprite* follower = Make<CGameSprite>();
        for (CGameSprite* member : {leader, follower})
            member->m_pos = CPoint(-1, -1);
        leader->m_equipment.m_items[CGameSpriteEquipment::SLOT_WEAPON] = new CItem(CResRef("PACK"), 1, 0, 0, 0, 0);
        ASSERT_NE(leader->GetCarriedWeight(), 0u);
        Finished(0, leader);
        Finished(1, follower);
        m_lobby->m_nEngineState = 1;
        ASSERT_TRUE(m_lobby->OnMainDoneButtonClick());
        m_lobby->StartGameStep();
        ASSERT_EQ(m_lobby->m_nStartStep, CScreenMultiPlayer::START_HOST_SERVE_SAVED) << Log();
        const CGameSprite* protagonist = CGameSprite::FindByHandle(m_game->GetCharacterSlot(0));
        const CGameSprite* member = CGameSprite::FindByHandle(m_game->GetCharacterSlot(1));
        ASSERT_NE(protagonist, nullptr);
        ASSERT_NE(member, nullptr);
        ASSERT_NE(protagonist->m_pArea, nullptr);
        EXPECT_EQ(WearsArmour(*member), c.equipped);
        EXPECT_EQ(protagonist->m_equipment.m_items[CGameSpriteEquipment::SLOT_ARMOR], nullptr)
            << "the protagonist came equipped";
        CVariable* gear = protagonist->m_pArea->m_variables.FindKey("WJ_TURNOFF_GEARSCRIPT");
        EXPECT_EQ(gear != nullptr && gear->m_intValue == 1, c.equipped);
        CCacheStatus::NUM_RANDOM_SCREENS = randomScreens;
    }
}

// The host of a touch interface reads that the game has started; no other host does.
TEST_F(LobbyStart, AHostOfATouchInterfaceIsToldTheGameHasStarted) {
    for (int touch : {0, 1}) {
        SCOPED_TRACE(touch);
        Open(true, 2);
        ASSERT_TRUE(m_app->m_cNetwork.KickPlayer(CLIENT_PLAYER, 1));
        Settings().InitializeSettings();
        m_app->m_bTouchUI = touch;
        lua_pushstring(g_lua, "");
        lua_setglobal(g_lua, "worldMessageBoxText");
        ASSERT_TRUE(m_lobby->OnMainDoneButtonClick());
        m_lobby->StartGameStep();
        STR_RES line;
        line.szText = "Tap to begin";
        m_app->m_cTlkTable.m_override.Add(CScreenMultiPlayer::STRREF_TOUCH_START, line);
        for (int frame = 0; frame < 4; ++frame)
            m_lobby->StartGameStep();
        ASSERT_TRUE(InWorld());
        lua_getglobal(g_lua, "worldMessageBoxText");
        const std::string shown = lua_isstring(g_lua, -1) ? lua_tostring(g_lua, -1) : "";
        lua_pop(g_lua, 1);
        EXPECT_EQ(shown.find("Tap to begin") != std::string::npos, touch == 1) << shown;
        m_app->m_bTouchUI = 0;
    }
}

// A client builds the host's game of a campaign: when its own game was new as it pressed done,
// each member after the first who carries nothing gets the start equipment (the first is the
// host's to equip); a familiar in the game marks the familiar as summoned.
TEST_F(LobbyStart, AClientOfANewGameEquipsTheMembersAfterTheFirst) {
    Open(true);
    Settings().InitializeSettings();
    ServeCampaign();
    ASSERT_TRUE(m_game->SetCampaign("SAMPLE"));
    CGameSprite* fighter = Make<CGameSprite>(CPoint(100, 120));
    CGameSprite* mage = Make<CGameSprite>(CPoint(140, 120));
    ASSERT_TRUE(m_game->AddCharacterToParty(fighter->m_id, 0));
    ASSERT_TRUE(m_game->AddCharacterToParty(mage->m_id, 1));
    CGameSprite* familiar = Make<CGameSprite>(CPoint(160, 120));
    familiar->m_liveTypeAI.m_enemyAlly = familiar->m_startTypeAI.m_enemyAlly = CAIObjectType::EA_FAMILIAR;
    familiar->MakeGlobal(false);
    ASSERT_TRUE(m_game->AddCharacterToFamiliars(familiar->m_id));
    std::vector<uint8_t> hostGame;
    ASSERT_TRUE(m_game->MarshalGameFile(hostGame));
    const int32_t controller = Settings().m_characterControllers[0];
    m_app->GetEngineWorld()->m_bPaused = 0;
    CTlkFileOverride& overrides = m_app->m_cTlkTable.m_override;
    std::vector<uint8_t> bundle(static_cast<size_t>(overrides.GetFileSizes()) + 8, 0);
    overrides.StoreFilesInMessage(bundle.data(), static_cast<unsigned>(bundle.size()));

    for (bool newGame : {true, false}) {
        SCOPED_TRACE(newGame ? "a new game" : "a game under way");
        Open(false);
        Settings().InitializeSettings();
        Settings().m_characterControllers[0] = controller;
        Settings().m_readyPlayers[0] = CLIENT_PLAYER;
        m_game->m_bStartNewGame = newGame ? 1 : 0;
        m_game->m_bFamiliarPresent = 0;
        m_lobby->m_nStartStep = CScreenMultiPlayer::START_IDLE;
        ASSERT_TRUE(m_lobby->OnMainDoneButtonClick());
        m_hostResources = {{"KORVAN", hostGame}, {"WORLDMAP", {5}}, {"DEFAULT", bundle}};
        Receive(HOST_SLOT, Signal('C', CScreenMultiPlayer::SIGNAL_START_SAVED));
        Steps();
        ASSERT_EQ(m_lobby->m_nStartStep, CScreenMultiPlayer::START_CLIENT_WAIT_RELOADED) << Log();
        ASSERT_EQ(m_game->m_nCharacters, 2);
        const CGameSprite* first = CGameSprite::FindByHandle(m_game->m_characterPortraits[0]);
        const CGameSprite* second = CGameSprite::FindByHandle(m_game->m_characterPortraits[1]);
        ASSERT_NE(first, nullptr);
        ASSERT_NE(second, nullptr);
        EXPECT_FALSE(WearsArmour(*first)) << "the host equips the first";
        EXPECT_EQ(WearsArmour(*second), newGame);
        EXPECT_EQ(m_game->m_bFamiliarPresent, 1);
    }
}

// A new game opens black: the host's new game and a client's game that the host's file says is
// new hold the world screen until the first fade, a game under way does not. While held nothing
// pauses; after the fade the pause works again.
TEST_F(LobbyStart, ANewGameEntersTheWorldHeldUntilItsFadeAndAGameUnderWayDoesNot) {
    CScreenWorld& world = *m_app->GetEngineWorld();
    const auto pressPause = [&world] { return world.TogglePauseGame(1, 1, 0, 1, 0); };
    const auto startAlone = [this, &world] {
        Open(true, 2);
        ASSERT_TRUE(m_app->m_cNetwork.KickPlayer(CLIENT_PLAYER, 1));
        Settings().InitializeSettings();
        Settings().m_characterStatus[0] = CMultiplayerSettings::CHARSTATUS_CHARACTER;
        m_lobby->m_nStartStep = CScreenMultiPlayer::START_IDLE;
        m_lobby->m_nEngineState = 1;
        world.m_bPaused = 0;
        ASSERT_TRUE(m_lobby->OnMainDoneButtonClick()) << Log();
        for (int frame = 0; frame < 5; ++frame)
            m_lobby->StartGameStep();
        ASSERT_EQ(m_lobby->m_nStartStep, CScreenMultiPlayer::START_IN_WORLD) << Log();
        ASSERT_TRUE(InWorld());
        // The rebuilt area has settled: only the hold may refuse the pause.
        ASSERT_NE(m_game->GetVisibleArea(), nullptr);
        m_game->GetVisibleArea()->m_activationCountdown = 0;
    };

    // The pre-game lobby's new game: the party is placed in the start area and the screen held.
    Serve2DA("STARTARE", C2DAWriter("*", {"VALUE"}).Row("START_AREA", {"AR0100"}).Text());
    m_game->SetStartArea2DA("STARTARE");
    DropTheArea();
    CGameSprite* made = Make<CGameSprite>();
    made->m_pos = CPoint(-1, -1);
    ASSERT_TRUE(m_game->SetCharacterSlot(0, made->m_id));
    ASSERT_NO_FATAL_FAILURE(startAlone());
    ASSERT_EQ(m_lobby->m_bStartedNewGame, 1);
    EXPECT_EQ(world.m_bNewGameHold, 1) << "a new game";
    EXPECT_EQ(pressPause(), 0);
    EXPECT_EQ(world.m_bPaused, 0) << "nothing pauses a held screen";
    CMessageFadeColor(0, 0, 0, 0, -1, -1).Run();
    EXPECT_EQ(world.m_bNewGameHold, 0);
    EXPECT_EQ(pressPause(), 1);
    EXPECT_EQ(world.m_bPaused, 1);

    // The same game started again from the lobby is under way: the screen shows at once.
    ASSERT_NE(m_game->GetVisibleArea(), nullptr);
    ASSERT_NO_FATAL_FAILURE(startAlone());
    EXPECT_EQ(m_lobby->m_bStartedNewGame, 0);
    EXPECT_EQ(world.m_bNewGameHold, 0) << "a game under way";
    EXPECT_EQ(pressPause(), 1);
    EXPECT_EQ(world.m_bPaused, 1);
}

// A client goes by the host's game file: new (no real time played in it) holds the screen, one
// with time played does not, whatever this machine's own game was.
TEST_F(LobbyStart, AClientEntersTheWorldHeldWhenTheHostsGameFileIsNew) {
    Open(true);
    Settings().InitializeSettings();
    CGameSprite* fighter = Make<CGameSprite>(CPoint(100, 120));
    ASSERT_TRUE(m_game->AddCharacterToParty(fighter->m_id, 0));
    const int32_t controller = Settings().m_characterControllers[0];
    CTlkFileOverride& overrides = m_app->m_cTlkTable.m_override;
    std::vector<uint8_t> bundle(static_cast<size_t>(overrides.GetFileSizes()) + 8, 0);
    overrides.StoreFilesInMessage(bundle.data(), static_cast<unsigned>(bundle.size()));
    CScreenWorld& world = *m_app->GetEngineWorld();
    const struct {
        uint32_t realTime;
        int32_t ownNewGame;
        uint8_t held;
    } cases[] = {{0, 0, 1}, {77, 1, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.realTime);
        Open(true);
        m_game->m_nRealTime = c.realTime;
        std::vector<uint8_t> hostGame;
        ASSERT_TRUE(m_game->MarshalGameFile(hostGame));
        world.m_bPaused = 0;
        world.m_bNewGameHold = 0;
        Open(false);
        Settings().InitializeSettings();
        Settings().m_characterControllers[0] = controller;
        Settings().m_readyPlayers[0] = CLIENT_PLAYER;
        m_game->m_bStartNewGame = c.ownNewGame;
        m_lobby->m_nStartStep = CScreenMultiPlayer::START_IDLE;
        ASSERT_TRUE(m_lobby->OnMainDoneButtonClick());
        m_hostResources = {{"KORVAN", hostGame}, {"WORLDMAP", {5}}, {"DEFAULT", bundle}};
        for (uint8_t signal : {CScreenMultiPlayer::SIGNAL_START_SAVED, CScreenMultiPlayer::SIGNAL_START_RELOADED,
                               CScreenMultiPlayer::SIGNAL_START_GO}) {
            Receive(HOST_SLOT, Signal('C', signal));
            Steps();
        }
        ASSERT_EQ(m_lobby->m_nStartStep, CScreenMultiPlayer::START_IN_WORLD) << Log();
        EXPECT_TRUE(InWorld());
        EXPECT_EQ(world.m_bNewGameHold, c.held);
    }
    world.m_bNewGameHold = 0;
}
