// The party's travel between the machines of a session: the world map asked for, opened and
// travelled with the host's save first, the forced transition six seconds on, the travel
// region's permission, and the messages that are refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "AreaWriter.h"
#include "LogCapture.h"
#include "MessageLogTest.h"
#include "SessionKit.h"
#include "area/cgametrigger.h"
#include "creature/objcreature.h"
#include "game/cworldmap.h"
#include "net/ckorvanmessage.h"
#include "net/cmessagecreature.h"
#include "object/cmachinestates.h"
#include "rules/cruletables.h"
#include "screens/vanscreenworld.h"
#include "screens/vanscreenworldmap.h"

namespace {

uint32_t g_travelClock = 0;
uint32_t TravelClock() { return g_travelClock; }

constexpr const char* WOODS = "AR0200";
constexpr const char* BARROW = "AR0300";
constexpr const char* AMBUSH = "AR0201";
const uint32_t PERIOD = static_cast<uint32_t>(CRuleTables::TIME_TRAVELLING);
constexpr int32_t MEMBER_REMOTE = 0x00040001;

class TravelBetweenMachines : public CSessionKitTest {
  protected:
    void SetUp() override {
        CSessionKitTest::SetUp();
        StartMessageLog(*m_game);
        m_savedClock = CQuorin::m_pfnGetTicks;
        CQuorin::m_pfnGetTicks = TravelClock;
        g_travelClock = 50000;
        m_app->m_pEngineWorldMap = new CScreenWorldMap();
        ServeAreaLayout("TRAVWD");
        CAreaWriter writer;
        std::memcpy(writer.Header().m_areaWED, "TRAVWD", 6);
        CAreaFileCharacterEntryPoint entry{};
        std::strcpy(entry.m_name, "FromVillage");
        entry.m_posX = 24;
        entry.m_posY = 30;
        entry.m_orientation = 8;
        writer.Entrance(entry);
        const std::vector<uint8_t> image = writer.Build();
        ServeImage(WOODS, CGameArea::RESOURCE_TYPE_AREA, std::vector<unsigned char>(image.begin(), image.end()));
    }
    void TearDown() override {
        CQuorin::m_pfnGetTicks = m_savedClock;
        CSessionKitTest::TearDown();
    }
    CKorvanMessage& Layer() { return m_app->m_cKorvanMessage; }
    CScreenWorld& World() { return *m_app->m_pEngineWorld; }
    CScreenWorldMap& Map() { return *m_app->m_pEngineWorldMap; }
    // This machine's party member in the first area, known to the others as (player, remote).
    CGameSprite* Member(int32_t player) {
        CGameSprite* creature = Make<CGameSprite>();
        creature->m_typeAI.m_enemyAlly = CAIObjectType::EA_PC;
        creature->m_bGlobal = 1;
        creature->AddToArea(m_area, CPoint(40, 40), 0, CGameObject::LIST_FRONT);
        creature->m_remotePlayerID = player;
        creature->m_remoteObjectID = MEMBER_REMOTE;
        m_game->m_remoteObjectArray.Add(player, MEMBER_REMOTE, creature->m_id, 0);
        EXPECT_TRUE(m_game->AddCharacterToParty(creature->m_id, -1));
        return creature;
    }
    void Permit(int slot, int permission, uint8_t value) {
        m_game->m_multiplayerSettings.m_playerPermissions[slot].SetSinglePermission(permission, value);
    }
    static void Put32(std::vector<uint8_t>& out, uint32_t value) {
        for (int i = 0; i < 4; ++i)
            out.push_back(static_cast<uint8_t>(value >> (8 * i)));
    }
    static void PutName(std::vector<uint8_t>& out, const std::string& name) {
        out.push_back(static_cast<uint8_t>(name.size()));
        out.insert(out.end(), name.begin(), name.end());
    }
    // A destination record of that subtype, header first.
    static std::vector<uint8_t> Destination(uint8_t subtype, const std::string& area, const std::string& entry,
                                            uint8_t encounter = 0, uint32_t travelTime = 0, uint32_t link = 3) {
        std::vector<uint8_t> message = {0xFF, 'm', subtype};
        PutName(message, area);
        Put32(message, link);
        PutName(message, entry);
        message.push_back(0xFF);
        message.push_back(0xFF);
        message.push_back(encounter);
        Put32(message, travelTime);
        return message;
    }
    static std::vector<uint8_t> Panic(const std::string& area, int32_t x) {
        std::vector<uint8_t> message = {0xFF, 'X', 'P'};
        Put32(message, static_cast<uint32_t>(x));
        Put32(message, 30);
        message.push_back(4);
        message.push_back(0);
        PutName(message, "");
        PutName(message, area);
        return message;
    }
    // The other machines' side of a journey's waits, arriving with the next network pump: the
    // clients' ready signals (this machine hosting) or the host's completion (a client).
    void OnNextPump(std::vector<std::pair<int, std::vector<uint8_t>>> messages) {
        m_provider->m_onPump = [this, messages]() mutable {
            for (const auto& [slot, message] : messages)
                Receive(slot, message);
            messages.clear();
        };
    }
    static std::vector<uint8_t> Signal(uint8_t kind, uint8_t value) { return Message('S', 'S', {kind, value}); }
    // The messages of that type and subtype this machine sent to the player of that slot (or to
    // every player), still waiting or already put on the wire by a journey's own network pumps.
    std::vector<std::vector<uint8_t>> Out(int slot, uint8_t type, uint8_t subtype) {
        std::vector<std::vector<uint8_t>> found = Delivered(slot, type, subtype);
        CString name;
        m_app->m_cNetwork.GetRawPlayerName(slot, name);
        for (const CSentMessage& out : Sent(type, subtype))
            if (out.m_sPlayer.IsEmpty() || out.m_sPlayer == name) found.push_back(out.m_data);
        return found;
    }
    // The player (id) controlling the character of that portrait slot; 0 for none, which makes
    // it the host's.
    void ControlledBy(int characterSlot, int32_t player) {
        m_game->m_multiplayerSettings.m_characterControllers[characterSlot] = player;
    }
    // The world map: the start (0, where the party stands) with the woods (1) east of it by link
    // 3 (one travel period) and the barrow (2) south by link 0 (two periods, where AR0201 may
    // break the way off); links 1 and 2 lead back.
    void WorldMap() {
        CWorldMap::CWorldMapData map;
        for (const char* name : {"AR0100", WOODS, BARROW}) {
            CWorldMap::CWorldMapArea area;
            area.m_resArea = CResRef(name);
            area.m_flags = CWorldMap::AREA_VISIBLE | CWorldMap::AREA_REACHABLE;
            map.m_areas.push_back(area);
        }
        const auto link = [&](uint32_t to, uint32_t periods, const char* entry) {
            CWorldMap::CWorldMapLinks l;
            l.m_destination = to;
            l.m_travelTime = periods;
            l.m_entryName = entry;
            map.m_links.push_back(l);
        };
        link(2, 2, "FromVillage");
        link(0, 2, "FromBarrow");
        link(0, 1, "FromWoods");
        link(1, 1, "FromVillage");
        map.m_links[0].m_encounterArea[0] = CResRef(AMBUSH);
        const auto links = [&](uint32_t area, int direction, uint32_t first) {
            map.m_areas[area].m_linkFirst[direction] = first;
            map.m_areas[area].m_linkCount[direction] = 1;
        };
        links(0, CWorldMap::DIRECTION_SOUTH, 0);
        links(0, CWorldMap::DIRECTION_EAST, 3);
        links(2, CWorldMap::DIRECTION_NORTH, 1);
        links(1, CWorldMap::DIRECTION_WEST, 2);
        m_game->m_worldMap.m_maps.assign(1, map);
        m_game->m_nCurrentWorldMapLink = -1;
    }
    uint32_t (*m_savedClock)() = nullptr;
};

} // namespace

// A player's request while the host is held (each of the busy states) waits; once the host is
// free its world update opens the map for every machine, the requester picking.
TEST_F(TravelBetweenMachines, AWorldMapRequestWhileTheHostIsBusyOpensOnceItIsFree) {
    Open(true, 2);
    m_game->m_bGameLoaded = 1;
    const std::vector<uint8_t> request = Message('m', 'r', {12, 0});
    struct Busy {
        const char* what;
        uint32_t inputMode;
        uint8_t locked;
        uint8_t hardPaused;
    };
    for (const Busy& busy : {Busy{"input 386", CMachineStates::INPUT_MODE_OTHER, 0, 0},
                             Busy{"input 1282", CMachineStates::INPUT_MODE_LEAD, 0, 0},
                             Busy{"conversation lock", 0, 1, 0}, Busy{"hard pause", 0, 0, 1}}) {
        SCOPED_TRACE(busy.what);
        ClearSentMessages();
        m_game->m_cGameSave.m_inputMode = busy.inputMode;
        m_game->m_multiplayerSettings.m_bDialogLocked = busy.locked;
        World().m_bHardPaused = busy.hardPaused;
        ASSERT_TRUE(Layer().OnMapWorldRequest(CLIENT_PLAYER, request.data(), static_cast<uint32_t>(request.size())));
        World().PendingEventsStep();
        EXPECT_TRUE(Sent('m', 's').empty());
        EXPECT_EQ(World().m_pendingMapWorld.m_bPending, 1);
        m_game->m_cGameSave.m_inputMode = 0;
        m_game->m_multiplayerSettings.m_bDialogLocked = 0;
        World().m_bHardPaused = 0;
        World().PendingEventsStep();
        const std::vector<CSentMessage> status = Sent('m', 's');
        ASSERT_EQ(status.size(), 1u);
        // Open, the requester's id, the direction.
        EXPECT_EQ(status[0].m_data, (std::vector<uint8_t>{0xFF, 'm', 's', 1, CLIENT_PLAYER, 0, 0, 0, 12, 0, 0, 0}));
        EXPECT_EQ(m_app->GetActiveEngine(), &Map());
        EXPECT_EQ(Map().m_bStartFlag, 0) << "only the requester picks";
        EXPECT_EQ(World().m_pendingMapWorld.m_bPending, 0);
        m_app->SelectEngine(&World());
    }
}

// A client follows the host's status: the map opens with the pick for the player named, and
// closes back to the world screen; from anyone but the host nothing happens.
TEST_F(TravelBetweenMachines, AClientOpensAndClosesTheMapAsTheHostSays) {
    Open(false, 3);
    m_app->SelectEngine(&World());
    std::vector<uint8_t> open = Message('m', 's', {1});
    Put32(open, CLIENT_PLAYER);
    Put32(open, 8);
    CLogCapture log;
    EXPECT_FALSE(Layer().OnMapWorldAnnounceStatus(THIRD_PLAYER, open.data(), static_cast<uint32_t>(open.size())));
    EXPECT_EQ(m_app->GetActiveEngine(), &World());
    ASSERT_TRUE(Layer().OnMapWorldAnnounceStatus(HOST_PLAYER, open.data(), static_cast<uint32_t>(open.size())));
    EXPECT_EQ(m_app->GetActiveEngine(), &Map());
    EXPECT_EQ(Map().m_bStartFlag, 1);
    EXPECT_EQ(Map().m_nStartDirection, 8);
    // The picking player closes the map: the host is asked.
    Map().StopWorldMap(0);
    EXPECT_EQ(Sent('m', 'c').size(), 1u);
    std::vector<uint8_t> close = Message('m', 's', {0});
    Put32(close, 0);
    Put32(close, 0);
    ASSERT_TRUE(Layer().OnMapWorldAnnounceStatus(HOST_PLAYER, open.data(), static_cast<uint32_t>(open.size())));
    ASSERT_TRUE(Layer().OnMapWorldAnnounceStatus(HOST_PLAYER, close.data(), static_cast<uint32_t>(close.size())));
    EXPECT_EQ(m_app->GetActiveEngine(), &World());
    close.pop_back();
    EXPECT_FALSE(Layer().OnMapWorldAnnounceStatus(HOST_PLAYER, close.data(), static_cast<uint32_t>(close.size())));
    EXPECT_EQ(log.Lines().size(), 2u);
}

// A destination a client picked: the host saves first (even where the area forbids saving),
// then travels, announcing the destination; its own member arrives at the entry point. A
// player without the area-transition permission moves nobody.
TEST_F(TravelBetweenMachines, ADestinationPickedOnAClientMakesTheHostSaveThenTravel) {
    Open(true, 2);
    WorldMap();
    CGameSprite* member = Member(HOST_PLAYER);
    World().StartMapWorldMultiplayerHost(CLIENT_PLAYER, CScreenWorldMap::LEAVE_EAST);
    const std::vector<uint8_t> pick = Destination('Q', WOODS, "FromVillage", 0, PERIOD);
    const int clientSlot = m_app->m_cNetwork.FindPlayerLocationByID(CLIENT_PLAYER, 0);
    Permit(clientSlot, CGamePermission::AREA_TRANSITION, 0);
    CLogCapture log;
    EXPECT_FALSE(Layer().OnMapWorldAnnounceAreaRequest(CLIENT_PLAYER, pick.data(), static_cast<uint32_t>(pick.size())));
    EXPECT_EQ(member->m_pArea, m_area);
    EXPECT_TRUE(Sent('m', 'a').empty());
    EXPECT_EQ(Log().find("Saving before the world-map travel"), std::string::npos);

    Permit(clientSlot, CGamePermission::AREA_TRANSITION, 1);
    m_area->m_header.m_areaFlags |= CAreaFileHeader::FLAG_NO_SAVE_WHILE_VISIBLE;
    const uint32_t before = m_game->m_worldTimer.m_gameTime;
    OnNextPump({{CLIENT_SLOT, Signal('S', '3')}});
    ASSERT_TRUE(Layer().OnMapWorldAnnounceAreaRequest(CLIENT_PLAYER, pick.data(), static_cast<uint32_t>(pick.size())));
    const std::string written = Log();
    const size_t saved = written.find("Saving before the world-map travel");
    const size_t arrived = written.find(std::string("World-map travel to ") + WOODS + " complete");
    ASSERT_NE(saved, std::string::npos);
    ASSERT_NE(arrived, std::string::npos);
    EXPECT_LT(saved, arrived);
    EXPECT_EQ(std::string(m_game->m_saveGameName), std::string(m_game->GetSaveGameName(CVanGame::SAVESLOT_AUTO, 1)));
    CGameArea* woods = m_game->GetArea(WOODS);
    ASSERT_NE(woods, nullptr);
    EXPECT_EQ(member->m_pArea, woods);
    // In its place of the party's formation around the entry point.
    const CPoint cell = CGameSprite::CellOf(member->m_pos);
    const CPoint entry = CGameSprite::CellOf(CPoint(24, 30));
    EXPECT_LE(std::abs(cell.x - entry.x) + std::abs(cell.y - entry.y), 2) << cell.x << "," << cell.y;
    // Loading the area and showing the world screen again each stop the clock, which steps it back
    // by a tick each time.
    EXPECT_EQ(m_game->m_worldTimer.m_gameTime, before - 2 + PERIOD);
    // Arrived in an area of the map: the party stands at it, on no link.
    EXPECT_EQ(m_game->m_currentWorldMapArea, CResRef(WOODS));
    EXPECT_EQ(m_game->m_nCurrentWorldMapLink, -1);
    const std::vector<std::vector<uint8_t>> announced = Out(CLIENT_SLOT, 'm', 'a');
    ASSERT_EQ(announced.size(), 1u);
    std::vector<uint8_t> expected = pick;
    expected[2] = 'a';
    EXPECT_EQ(announced[0], expected);
}

// The host's announcement with the encounter flag shows the encounter line on a client, whose
// own member arrives; records cut short, with a name too long or from another player change
// nothing.
TEST_F(TravelBetweenMachines, AClientTravelsAsAnnouncedAndShowsTheEncounter) {
    Open(false, 3);
    CGameSprite* member = Member(CLIENT_PLAYER);
    m_app->m_cTlkTable.m_override.Open();
    STR_RES line;
    line.szText = "Ambush on the road!";
    m_app->m_cTlkTable.m_override.Add(CKorvanMessage::STRREF_TRAVEL_ENCOUNTER, line);
    HostSendsArea(WOODS);
    CLogCapture log;
    const std::vector<uint8_t> travel = Destination('a', WOODS, "FromVillage", 1, 9000);
    std::vector<uint8_t> cut = travel;
    cut.pop_back();
    std::vector<uint8_t> longer = travel;
    longer.push_back(0);
    for (const auto& [sender, message] :
         std::vector<std::pair<int32_t, std::vector<uint8_t>>>{{THIRD_PLAYER, travel},
                                                               {HOST_PLAYER, cut},
                                                               {HOST_PLAYER, longer},
                                                               {HOST_PLAYER, Destination('a', "AREA12345", "")},
                                                               {HOST_PLAYER, Destination('a', "", "")}})
        EXPECT_FALSE(Layer().OnMapWorldAnnounceArea(sender, message.data(), static_cast<uint32_t>(message.size())));
    EXPECT_EQ(member->m_pArea, m_area);
    EXPECT_EQ(log.Lines().size(), 5u);
    const uint32_t before = m_game->m_worldTimer.m_gameTime;
    OnNextPump({{HOST_SLOT, Signal('C', '4')}});
    ASSERT_TRUE(Layer().OnMapWorldAnnounceArea(HOST_PLAYER, travel.data(), static_cast<uint32_t>(travel.size())));
    ASSERT_NE(m_game->GetArea(WOODS), nullptr);
    EXPECT_EQ(member->m_pArea, m_game->GetArea(WOODS));
    // Loading the area and showing the world screen again stop the clock (a tick back each); the
    // travel time is the host's to add.
    EXPECT_EQ(m_game->m_worldTimer.m_gameTime, before - 2) << "a client's clock is the host's";
    EXPECT_TRUE(Out(HOST_SLOT, 'T', 'c').empty());
    ASSERT_FALSE(MessageLogLines().empty());
    EXPECT_EQ(MessageLogLines().back(), "Ambush on the road!");
}

// The host's journey waits for every client: joining is off meanwhile, a client's demand for
// the destination is answered inside the wait, and a character nobody controls (so the host's)
// is brought along. Once every client's ready signal is in, the clients hear the journey is
// complete and joining comes back.
TEST_F(TravelBetweenMachines, TheHostsJourneyServesTheClientsAndWaitsForEveryOne) {
    Open(true, 3);
    m_game->m_multiplayerSettings.m_listenToJoinOption = 1;
    Member(HOST_PLAYER);
    CGameSprite* nobodys = Member(THIRD_PLAYER);
    ControlledBy(0, HOST_PLAYER);
    ControlledBy(1, 0);
    std::vector<uint8_t> demand = Message('R', 'D');
    Put32(demand, CGameArea::RESOURCE_TYPE_AREA);
    demand.insert(demand.end(), WOODS, WOODS + std::strlen(WOODS));
    int pumps = 0;
    uint8_t joiningDuringWait = 255;
    m_provider->m_pumpsLeft = 2000; // a wait that never ended would close the session
    m_provider->m_onPump = [&] {
        ++pumps;
        joiningDuringWait = std::min(joiningDuringWait, m_game->m_multiplayerSettings.m_listenToJoinOption);
        if (pumps == 60) Receive(CLIENT_SLOT, demand);
        if (pumps == 80) Receive(CLIENT_SLOT, Signal('S', '3'));
        if (pumps == 90) Receive(THIRD_SLOT, Signal('S', '3'));
    };
    Map().EnterArea(WOODS, "FromVillage", 0, 0, 0);
    ASSERT_TRUE(m_app->IsMultiplayer()) << "the wait ran out of pumps";
    EXPECT_GE(pumps, 90) << "the host went on before the last client was ready";
    EXPECT_EQ(joiningDuringWait, 0);
    EXPECT_EQ(m_game->m_multiplayerSettings.m_listenToJoinOption, 1);
    // The demand was answered with the destination, to the client alone.
    const std::vector<std::vector<uint8_t>> replies = Out(CLIENT_SLOT, 'R', 'R');
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_TRUE(Out(THIRD_SLOT, 'R', 'R').empty()) << "to the client alone";
    ASSERT_GT(replies[0].size(), 4u + std::strlen(WOODS));
    EXPECT_EQ(std::string(replies[0].begin() + 4, replies[0].begin() + 4 + std::strlen(WOODS)), WOODS);
    for (int slot : {CLIENT_SLOT, THIRD_SLOT})
        EXPECT_EQ(Out(slot, 'S', 'S'), std::vector<std::vector<uint8_t>>{Signal('C', '4')}) << slot;
    EXPECT_EQ(nobodys->m_pArea, m_game->GetArea(WOODS)) << "the character nobody controls came along";
    const std::string written = Log();
    EXPECT_LT(written.find("Waiting for client area transition (map) signal(s)..."),
              written.find("Area transition (map) complete (host)"));
}

// A client whose character never arrives: ten seconds before the time-out its player is removed
// (with a time-out of ten seconds or less, at the time-out), at the time-out the player who never
// signalled is kicked, and the removed player's character, the host's now, is brought along.
TEST_F(TravelBetweenMachines, TheHostRemovesThePlayersWhoseCharactersStayBehind) {
    struct Case {
        int32_t timeout;
        uint32_t removalAt; // ms into the wait
    };
    Open(true, 3);
    Member(HOST_PLAYER);
    for (const Case c : {Case{40, 30000}, Case{8, 8000}}) {
        SCOPED_TRACE(c.timeout);
        Open(true, 3);
        Layer().m_nSignalSecondsToTimeout = c.timeout;
        CGameSprite* behind = Member(CLIENT_PLAYER);
        ControlledBy(0, HOST_PLAYER);
        ControlledBy(m_game->GetCharacterPortraitNum(behind->m_id), CLIENT_PLAYER);
        const size_t before = Log().size();
        const std::string removal =
            "Removing player " + std::to_string(CLIENT_PLAYER) + ", failed area transition (map)";
        uint32_t waitBegan = 0;
        uint32_t removedAt = 0;
        m_provider->m_pumpsLeft = 5000;
        m_provider->m_onPump = [&] {
            const std::string written = Log();
            if (waitBegan == 0 && written.find("Waiting for client area transition", before) != std::string::npos)
                waitBegan = g_travelClock;
            if (removedAt == 0 && written.find(removal, before) != std::string::npos)
                removedAt = g_travelClock - waitBegan;
            g_travelClock += 250;
        };
        Map().EnterArea(WOODS, "FromVillage", 0, 0, 0);
        m_provider->m_onPump = nullptr;
        Layer().m_nSignalSecondsToTimeout = CKorvanMessage::SIGNAL_SECONDSTOMPTIMEOUT;
        const std::string written = Log().substr(before);
        const size_t removed = written.find(removal);
        ASSERT_NE(removed, std::string::npos) << written;
        EXPECT_EQ(written.find(removal, removed + 1), std::string::npos) << "removed once";
        EXPECT_NE(written.find("didn't respond to signal"), std::string::npos) << "the silent players are kicked";
        EXPECT_GE(removedAt, c.removalAt);
        EXPECT_LE(removedAt, c.removalAt + 1500);
        EXPECT_EQ(behind->m_pArea, m_game->GetArea(WOODS)) << "the removed player's character came along";
    }
}

// A client waits, after placing its own, until the host's update brings the host's character
// into the destination (an update for another area is dropped), says it is ready and waits for
// the host's completion.
TEST_F(TravelBetweenMachines, AClientWaitsForThePartyThenSaysItIsReady) {
    Open(false, 2);
    HostSendsArea(WOODS);
    Member(CLIENT_PLAYER);
    CGameSprite* hosts = Member(HOST_PLAYER);
    // The host's update of its character arriving in the destination, as the host marshals it.
    CGameArea* woods = m_game->LoadArea(WOODS, 0, 0, 0);
    ASSERT_NE(woods, nullptr);
    hosts->PlaceInArea(woods, CPoint(24, 30), 0);
    hosts->m_lastUpdate.Initialize(1);
    CMessageSpriteUpdate arrival(hosts, hosts->m_id, hosts->m_id);
    uint8_t* body = nullptr;
    uint32_t bodyLength = 0;
    arrival.MarshalMessage(&body, &bodyLength);
    std::vector<uint8_t> update = Message('C', CMessageSpriteUpdate::MSG_SUBTYPE);
    update.insert(update.end(), body, body + bodyLength);
    delete[] body;
    hosts->PlaceInArea(m_area, CPoint(40, 40), 0);
    ASSERT_EQ(hosts->m_pArea, m_area);
    int pumps = 0;
    size_t readyAt = 0;
    m_provider->m_pumpsLeft = 2000;
    m_provider->m_onPump = [&] {
        ++pumps;
        if (pumps == 30) Receive(HOST_SLOT, update);
        if (readyAt == 0 && !Out(HOST_SLOT, 'S', 'S').empty()) readyAt = pumps;
        if (readyAt != 0 && pumps == static_cast<int>(readyAt) + 20) Receive(HOST_SLOT, Signal('C', '4'));
    };
    const std::vector<uint8_t> travel = Destination('a', WOODS, "FromVillage");
    ASSERT_TRUE(Layer().OnMapWorldAnnounceArea(HOST_PLAYER, travel.data(), static_cast<uint32_t>(travel.size())));
    ASSERT_TRUE(m_app->IsMultiplayer()) << "the wait ran out of pumps";
    EXPECT_EQ(hosts->m_pArea, woods);
    EXPECT_GE(readyAt, 30u) << "ready only once the host's character arrived";
    EXPECT_EQ(Out(HOST_SLOT, 'S', 'S'), std::vector<std::vector<uint8_t>>{Signal('S', '3')});
    const std::string written = Log();
    EXPECT_LT(written.find("Client ready for area transition (map)"),
              written.find("Area transition (map) complete (client)"));
}

// A forced transition asked by a client happens on the host 6000 ms after it came; a second
// replaces the first; one from a player without the area-transition permission is refused.
TEST_F(TravelBetweenMachines, AForcedTransitionHappensSixSecondsLaterAndTheLastOneCounts) {
    Open(true, 2);
    m_game->m_bGameLoaded = 1;
    CGameSprite* member = Member(HOST_PLAYER);
    const int clientSlot = m_app->m_cNetwork.FindPlayerLocationByID(CLIENT_PLAYER, 0);
    Permit(clientSlot, CGamePermission::AREA_TRANSITION, 0);
    const std::vector<uint8_t> first = Panic("AR0999", 100);
    CLogCapture log;
    EXPECT_FALSE(Layer().OnLeaveAreaLuaPanicToServer(CLIENT_PLAYER, first.data(), static_cast<uint32_t>(first.size())));
    EXPECT_EQ(World().m_forcedTransition.m_bPending, 0);
    Permit(clientSlot, CGamePermission::AREA_TRANSITION, 1);
    ASSERT_TRUE(Layer().OnLeaveAreaLuaPanicToServer(CLIENT_PLAYER, first.data(), static_cast<uint32_t>(first.size())));
    g_travelClock += 2000;
    const std::vector<uint8_t> second = Panic(WOODS, 24);
    ASSERT_TRUE(
        Layer().OnLeaveAreaLuaPanicToServer(CLIENT_PLAYER, second.data(), static_cast<uint32_t>(second.size())));
    EXPECT_TRUE(Sent('X', 'r').empty()) << "no answer";
    g_travelClock += 5999;
    World().PendingEventsStep();
    EXPECT_EQ(member->m_pArea, m_area);
    // The move waits for the client's ready signal (this clock does not run by itself).
    Receive(CLIENT_SLOT, Signal('S', CKorvanMessage::SIGNAL_AREA_TRANSITION_CLIENT));
    g_travelClock += 1;
    World().PendingEventsStep();
    EXPECT_EQ(World().m_forcedTransition.m_bPending, 0);
    ASSERT_NE(m_game->GetArea(WOODS), nullptr);
    EXPECT_EQ(member->m_pArea, m_game->GetArea(WOODS));
    EXPECT_EQ(m_game->GetArea("AR0999"), nullptr);
    // Announced once, queued or already on the wire.
    EXPECT_EQ(Sent('X', 'A').size() + Delivered(CLIENT_SLOT, 'X', 'A').size(), 1u);
}

// The host answers a travel-region request by the sender's permission and its own state: only
// a permitted player while the host is free is granted.
TEST_F(TravelBetweenMachines, ATravelRegionRequestNeedsThePermissionAndAFreeHost) {
    Open(true, 2);
    std::vector<uint8_t> request = Message('x', 'R');
    for (uint32_t value : {static_cast<uint32_t>(CLIENT_PLAYER), 5u, static_cast<uint32_t>(HOST_PLAYER), 77u})
        Put32(request, value);
    PutName(request, "AR0999");
    const int clientSlot = m_app->m_cNetwork.FindPlayerLocationByID(CLIENT_PLAYER, 0);
    struct Case {
        const char* what;
        uint8_t permitted;
        uint8_t paused;
        uint32_t inputMode;
        uint8_t blocking;
        uint8_t answer;
    };
    for (const Case& c : {Case{"no permission", 0, 0, 0, 0, 0}, Case{"paused", 1, 1, 0, 0, 0},
                          Case{"conversation", 1, 0, CMachineStates::INPUT_MODE_LEAD, 0, 0},
                          Case{"blocking wait", 1, 0, 0, 1, 0}, Case{"free", 1, 0, 0, 0, 1}}) {
        SCOPED_TRACE(c.what);
        ClearSentMessages();
        Permit(clientSlot, CGamePermission::AREA_TRANSITION, c.permitted);
        World().m_bPaused = c.paused;
        m_game->m_cGameSave.m_inputMode = c.inputMode;
        Layer().m_bInBlockingWait = c.blocking;
        ASSERT_TRUE(Layer().OnLeaveAreaNameRequestToServer(CLIENT_PLAYER, request.data(),
                                                           static_cast<uint32_t>(request.size())));
        const std::vector<CSentMessage> replies = Sent('x', 'r');
        ASSERT_EQ(replies.size(), 1u);
        EXPECT_EQ(std::string(replies[0].m_sPlayer), "client");
        EXPECT_EQ(replies[0].m_data, (std::vector<uint8_t>{0xFF, 'x', 'r', c.answer}));
    }
    Layer().m_bInBlockingWait = 0;
    ClearSentMessages();
    CLogCapture log;
    EXPECT_FALSE(
        Layer().OnLeaveAreaNameRequestToServer(THIRD_PLAYER, request.data(), static_cast<uint32_t>(request.size())));
    request.pop_back();
    EXPECT_FALSE(
        Layer().OnLeaveAreaNameRequestToServer(CLIENT_PLAYER, request.data(), static_cast<uint32_t>(request.size())));
    EXPECT_TRUE(Sent('x', 'r').empty());
    EXPECT_EQ(log.Lines().size(), 2u);
}

// A world-map area shown on one machine is shown on the others; from outside the session or
// damaged nothing changes.
TEST_F(TravelBetweenMachines, AnAreaRevealedElsewhereIsRevealedHere) {
    Open(false, 3);
    CWorldMap::CWorldMapArea area{};
    area.m_resArea = CResRef(WOODS);
    m_game->m_worldMap.m_maps.resize(1);
    m_game->m_worldMap.m_maps[0].m_areas.push_back(area);
    uint32_t index = 0;
    ASSERT_NE(m_game->m_worldMap.GetAreaIndex(0, CResRef(WOODS), index), 0);
    const auto visible = [&] { return (m_game->m_worldMap.GetArea(0, index)->m_flags & CWorldMap::AREA_VISIBLE) != 0; };
    std::vector<uint8_t> reveal = Message('m', 'R');
    PutName(reveal, WOODS);
    reveal.push_back(1);
    CLogCapture log;
    EXPECT_FALSE(Layer().OnMapWorldRevealArea(44, reveal.data(), static_cast<uint32_t>(reveal.size())));
    EXPECT_FALSE(visible());
    ASSERT_TRUE(Layer().OnMapWorldRevealArea(THIRD_PLAYER, reveal.data(), static_cast<uint32_t>(reveal.size())));
    EXPECT_TRUE(visible());
    reveal.back() = 0;
    reveal.push_back(0);
    EXPECT_FALSE(Layer().OnMapWorldRevealArea(HOST_PLAYER, reveal.data(), static_cast<uint32_t>(reveal.size())));
    EXPECT_TRUE(visible());
}

// The host carries out a pick only from the player it opened the map for, while the map is up,
// and only a journey its own map would make from where the party stands: a visible, reachable
// area by no link or one ending there, in the map's own time; or an encounter area of a link on
// the way, halfway along it. Anything else moves nobody and says why.
TEST_F(TravelBetweenMachines, TheHostTakesOnlyTheTravellersPickAndOnlyAJourneyItsMapWouldMake) {
    Open(true, 3);
    WorldMap();
    CGameSprite* member = Member(HOST_PLAYER);
    for (int slot : {CLIENT_SLOT, THIRD_SLOT})
        Permit(slot, CGamePermission::AREA_TRANSITION, 1);
    const std::vector<uint8_t> pick = Destination('Q', WOODS, "FromVillage", 0, PERIOD);
    const std::vector<uint8_t> close = Message('m', 'c');
    const auto refusedWith = [](const CLogCapture& log, const char* why) {
        const std::vector<std::string> lines = log.Lines();
        return std::count_if(lines.begin(), lines.end(),
                             [&](const std::string& line) { return line.find(why) != std::string::npos; });
    };
    {
        CLogCapture log;
        EXPECT_FALSE(
            Layer().OnMapWorldAnnounceAreaRequest(CLIENT_PLAYER, pick.data(), static_cast<uint32_t>(pick.size())))
            << "the map is closed";
        EXPECT_EQ(refusedWith(log, "the map is not open for that player"), 1);
    }
    World().StartMapWorldMultiplayerHost(CLIENT_PLAYER, CScreenWorldMap::LEAVE_EAST);
    {
        CLogCapture log;
        EXPECT_FALSE(
            Layer().OnMapWorldAnnounceAreaRequest(THIRD_PLAYER, pick.data(), static_cast<uint32_t>(pick.size())))
            << "the map is up for another player";
        EXPECT_FALSE(Layer().OnMapWorldCancelRequest(THIRD_PLAYER, close.data(), static_cast<uint32_t>(close.size())))
            << "only the traveller closes it";
        EXPECT_EQ(refusedWith(log, "the map is not open for that player"), 2);
    }
    EXPECT_EQ(m_app->GetActiveEngine(), &Map());
    EXPECT_EQ(member->m_pArea, m_area);
    EXPECT_TRUE(Sent('m', 'a').empty());

    struct Case {
        const char* what;
        const char* area;
        uint32_t link;
        uint8_t encounter;
        uint32_t time;
        bool accepted;
    };
    const uint32_t NO_LINK = 0xFFFFFFFFu;
    for (const Case& c : {Case{"the woods by no link", WOODS, NO_LINK, 0, PERIOD, true},
                          Case{"the woods by the link that ends there", WOODS, 3, 0, PERIOD, true},
                          Case{"the barrow, two periods", BARROW, NO_LINK, 0, 2 * PERIOD, true},
                          Case{"an ambush halfway to the barrow", AMBUSH, 0, 1, PERIOD, true},
                          Case{"a shorter journey", WOODS, NO_LINK, 0, PERIOD - 1, false},
                          Case{"a longer journey", BARROW, NO_LINK, 0, 2 * PERIOD + 1, false},
                          Case{"no time at all", WOODS, NO_LINK, 0, 0, false},
                          Case{"an area off the map", "AR9999", NO_LINK, 0, 0, false},
                          Case{"a link past the map's", WOODS, 7, 0, PERIOD, false},
                          Case{"a link to another area", WOODS, 0, 0, PERIOD, false},
                          Case{"an ambush at the wrong time", AMBUSH, 0, 1, 2 * PERIOD, false},
                          Case{"an ambush on a link without one", AMBUSH, 3, 1, PERIOD / 2, false},
                          Case{"a map area as an ambush", WOODS, 0, 1, PERIOD, false},
                          Case{"an encounter byte of 2", WOODS, NO_LINK, 2, PERIOD, false}}) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Map().AcceptsJourney(c.area, c.link, c.encounter, c.time), c.accepted);
    }
    // A hidden area is no destination.
    m_game->m_worldMap.m_maps[0].m_areas[2].m_flags = CWorldMap::AREA_REACHABLE;
    EXPECT_FALSE(Map().AcceptsJourney(BARROW, NO_LINK, 0, 2 * PERIOD));

    const std::vector<uint8_t> wrong = Destination('Q', WOODS, "FromVillage", 0, 5 * PERIOD);
    CLogCapture log;
    EXPECT_FALSE(
        Layer().OnMapWorldAnnounceAreaRequest(CLIENT_PLAYER, wrong.data(), static_cast<uint32_t>(wrong.size())));
    EXPECT_EQ(member->m_pArea, m_area);
    EXPECT_TRUE(Sent('m', 'a').empty());
    EXPECT_EQ(refusedWith(log, "is no journey from where the party stands"), 1);
    EXPECT_EQ(Log().find("Saving before the world-map travel"), std::string::npos) << "no save for a refused pick";
    // The traveller closes the map: every machine hears it.
    ClearSentMessages();
    ASSERT_TRUE(Layer().OnMapWorldCancelRequest(CLIENT_PLAYER, close.data(), static_cast<uint32_t>(close.size())));
    EXPECT_EQ(m_app->GetActiveEngine(), &World());
    ASSERT_EQ(Sent('m', 's').size(), 1u);
    EXPECT_EQ(Sent('m', 's')[0].m_data[3], 0);
    EXPECT_EQ(Map().m_nTravellingPlayer, 0);
}

// A travel record written and read back is the same record; one cut short, with an area name of
// more than 8 characters or none, a name holding a zero byte, or bytes after it is refused. The
// request to open the map carries a 16-bit direction, the host's status nine bytes.
TEST(TravelRecord, GoodRecordsTravelWholeAndBadOnesAreRefused) {
    using Record = CKorvanMessage::CMapWorldDestination;
    for (const Record& good :
         {Record{"WOODS", 0xFFFFFFFFu, "FromVillage", -1, 0, 28800}, Record{"AR0201", 0, "", 12, 1, 14400},
          Record{"BARROW12", 7, std::string(255, 'e').c_str(), -32768, 0, 0xFFFFFFFEu}}) {
        SCOPED_TRACE(static_cast<const char*>(good.m_area));
        for (const uint8_t subtype : {CKorvanMessage::MSG_SUBTYPE_MAPWORLD_ANNOUNCE_AREAREQUEST,
                                      CKorvanMessage::MSG_SUBTYPE_MAPWORLD_ANNOUNCE_AREA}) {
            const std::vector<uint8_t> message = CKorvanMessage::WriteMapWorldDestination(subtype, good);
            ASSERT_EQ(message.size(), 3u + 1 + good.m_area.GetLength() + 4 + 1 + good.m_entry.GetLength() + 2 + 1 + 4);
            Record read;
            ASSERT_TRUE(CKorvanMessage::ReadMapWorldDestination(message.data(), static_cast<uint32_t>(message.size()),
                                                                subtype, read));
            EXPECT_EQ(std::string(read.m_area), std::string(good.m_area));
            EXPECT_EQ(read.m_link, good.m_link);
            EXPECT_EQ(std::string(read.m_entry), std::string(good.m_entry));
            EXPECT_EQ(read.m_entryDirection, good.m_entryDirection);
            EXPECT_EQ(read.m_encounter, good.m_encounter);
            EXPECT_EQ(read.m_travelTime, good.m_travelTime);
            const uint8_t other = subtype == CKorvanMessage::MSG_SUBTYPE_MAPWORLD_ANNOUNCE_AREA
                                      ? CKorvanMessage::MSG_SUBTYPE_MAPWORLD_ANNOUNCE_AREAREQUEST
                                      : CKorvanMessage::MSG_SUBTYPE_MAPWORLD_ANNOUNCE_AREA;
            EXPECT_FALSE(CKorvanMessage::ReadMapWorldDestination(message.data(), static_cast<uint32_t>(message.size()),
                                                                 other, read))
                << "read as the other subtype";
        }
    }
    const Record base{"WOODS", 2, "FromWoods", 4, 0, 100};
    const std::vector<uint8_t> whole =
        CKorvanMessage::WriteMapWorldDestination(CKorvanMessage::MSG_SUBTYPE_MAPWORLD_ANNOUNCE_AREA, base);
    std::vector<uint8_t> nine = {0xFF, 'm', 'a', 9};
    for (char c : std::string("AREA12345"))
        nine.push_back(static_cast<uint8_t>(c));
    nine.insert(nine.end(), whole.begin() + 3 + 1 + 5, whole.end());
    std::vector<uint8_t> zeroInEntry = whole;
    zeroInEntry[3 + 1 + 5 + 4 + 1 + 4] = 0; // "From" then a zero in "FromWoods"
    std::vector<uint8_t> noArea = {0xFF, 'm', 'a', 0};
    noArea.insert(noArea.end(), whole.begin() + 3 + 1 + 5, whole.end());
    std::vector<uint8_t> longer = whole;
    longer.push_back(0);
    for (const auto& [what, bytes] :
         std::vector<std::pair<const char*, std::vector<uint8_t>>>{{"an area of nine", nine},
                                                                   {"a zero in the entry", zeroInEntry},
                                                                   {"no area", noArea},
                                                                   {"a byte more", longer},
                                                                   {"the header alone", {0xFF, 'm', 'a'}}}) {
        SCOPED_TRACE(what);
        Record read;
        EXPECT_FALSE(CKorvanMessage::ReadMapWorldDestination(bytes.data(), static_cast<uint32_t>(bytes.size()),
                                                             CKorvanMessage::MSG_SUBTYPE_MAPWORLD_ANNOUNCE_AREA, read));
    }
    for (size_t cut = 0; cut < whole.size(); ++cut) {
        Record read;
        EXPECT_FALSE(CKorvanMessage::ReadMapWorldDestination(whole.data(), static_cast<uint32_t>(cut),
                                                             CKorvanMessage::MSG_SUBTYPE_MAPWORLD_ANNOUNCE_AREA, read))
            << cut;
    }

    int16_t direction = 0;
    const std::vector<uint8_t> request = {0xFF, 'm', 'r', 0xF4, 0xFF};
    ASSERT_TRUE(CKorvanMessage::ReadMapWorldRequest(request.data(), 5, direction));
    EXPECT_EQ(direction, -12);
    EXPECT_FALSE(CKorvanMessage::ReadMapWorldRequest(request.data(), 4, direction));
    const std::vector<uint8_t> wide = {0xFF, 'm', 'r', 12, 0, 0, 0};
    EXPECT_FALSE(CKorvanMessage::ReadMapWorldRequest(wide.data(), 7, direction)) << "a 32-bit direction";
    CKorvanMessage::CMapWorldStatus status;
    const std::vector<uint8_t> open = {0xFF, 'm', 's', 1, 7, 0, 0, 0, 12, 0, 0, 0};
    ASSERT_TRUE(CKorvanMessage::ReadMapWorldStatus(open.data(), 12, status));
    EXPECT_EQ(status.m_open, 1);
    EXPECT_EQ(status.m_player, 7);
    EXPECT_EQ(status.m_direction, 12);
    EXPECT_FALSE(CKorvanMessage::ReadMapWorldStatus(open.data(), 11, status));
}

// A client's travel-region request that reaches a host inside a wait (a save, a rest, a chapter)
// is answered by the wait itself, refused; the client's request ends with that answer and its
// next try asks the host again.
TEST_F(TravelBetweenMachines, ATravelRegionRequestDuringTheHostsWaitIsRefusedAndTheClientMayAskAgain) {
    Open(false, 2);
    CGameSprite* traveller = Member(CLIENT_PLAYER);
    CAreaFileTriggerObject record{};
    record.m_type = CGameTrigger::TYPE_TRAVEL;
    const uint16_t box[4] = {300, 300, 339, 339};
    std::memcpy(record.m_box, box, sizeof(box));
    auto* region = new CGameTrigger(m_area, &record, nullptr, 0);
    ASSERT_EQ(Layer().SendLeaveAreaNameRequestToServer(traveller->m_id, region->m_id, "AR0999"),
              CKorvanMessage::LEAVEAREANAME_REQUESTPENDING);
    const std::vector<CSentMessage> requests = Sent('x', 'R');
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(std::string(requests[0].m_sPlayer), "host");
    const std::vector<uint8_t> request = requests[0].m_data;
    EXPECT_EQ(Layer().SendLeaveAreaNameRequestToServer(traveller->m_id, region->m_id, "AR0999"),
              CKorvanMessage::LEAVEAREANAME_REQUESTPENDING)
        << "no second request while the first is open";
    EXPECT_EQ(Sent('x', 'R').size(), 1u);

    // The host, waiting, permits travel and is otherwise free.
    Open(true, 2);
    const int clientSlot = m_app->m_cNetwork.FindPlayerLocationByID(CLIENT_PLAYER, 0);
    Permit(clientSlot, CGamePermission::AREA_TRANSITION, 1);
    Receive(clientSlot, request);
    Layer().HandleBlockingMessages();
    EXPECT_EQ(Layer().m_bInBlockingWait, 0);
    const std::vector<std::vector<uint8_t>> answers = Out(clientSlot, 'x', 'r');
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0], Message('x', 'r', {CKorvanMessage::LEAVEAREANAME_REFUSED}));
    EXPECT_TRUE(Sent('x', 'A').empty()) << "nobody travels";
    EXPECT_EQ(m_app->m_cNetwork.m_pSlidingWindow[clientSlot].IncomingCount(), 0);

    // The client again: the answer arrives with its next pump.
    Open(false, 2);
    ASSERT_EQ(Layer().m_bLeaveAreaNamePending, 1);
    m_game->m_multiplayerSettings.m_readyPlayers[0] = CLIENT_PLAYER;
    Receive(HOST_SLOT, answers[0]);
    m_app->m_cMessageHandler.AsynchronousUpdate();
    EXPECT_EQ(Layer().SendLeaveAreaNameRequestToServer(traveller->m_id, region->m_id, "AR0999"),
              CKorvanMessage::LEAVEAREANAME_REFUSED);
    EXPECT_EQ(Layer().m_bLeaveAreaNamePending, 0);
    EXPECT_EQ(Layer().SendLeaveAreaNameRequestToServer(traveller->m_id, region->m_id, "AR0999"),
              CKorvanMessage::LEAVEAREANAME_REQUESTPENDING)
        << "the client travels again";
    EXPECT_EQ(Sent('x', 'R').size(), 1u);
    region->RemoveFromArea();
}
