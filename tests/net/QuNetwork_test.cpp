#include "net/QuNetwork.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "NetLoopback.h"
#include "TestTree.h"
#include "app/Quorin.h"
#include "core/QuDimm.h"
#include "core/QuDimmPrivate.h"

TEST(Network, OutsideASessionEverySlotIsEmpty) {
    CNetwork network;
    CString name("stale");
    for (int slot : {-1, 0, 5, 6}) {
        EXPECT_LT(network.GetRawPlayerID(slot), 1) << slot;
        network.GetPlayerName(slot, name);
        EXPECT_TRUE(name.IsEmpty()) << slot;
    }
    EXPECT_EQ(network.FindPlayerLocationByID(1, 0), -1);
    EXPECT_EQ(network.FindPlayerLocationByID(0, 0), -1);
    EXPECT_EQ(network.m_nHostSlot, CNetwork::NO_HOST);

    network.m_bSessionOpen = 1;
    network.m_bHosting = 1;
    network.m_nHostSlot = 0;
    network.CloseSession(1);
    EXPECT_EQ(network.m_bSessionOpen, 0);
    EXPECT_EQ(network.m_bHosting, 0);
    EXPECT_EQ(network.m_nHostSlot, CNetwork::NO_HOST);
}

namespace {

std::string Text(const unsigned char* data, unsigned size) {
    return std::string(reinterpret_cast<const char*>(data), size);
}

// A network object with an open session whose slots are filled through its own operations:
// the local player and the others given, all visible unless named in `hidden`.
struct SlotsFixture {
    explicit SlotsFixture(int local, std::vector<std::pair<int, const char*>> players, int hostId = 1) {
        network.m_idLocalPlayer = local;
        network.m_bSessionOpen = 1;
        for (const auto& player : players)
            network.AddPlayerToList(player.first, player.second, player.first == hostId, 1);
    }
    CTestNetContext context;
    CNetwork network{&context};
};

} // namespace

TEST(NetworkWindow, FrameNumbersAndDeadlinesWrap) {
    const struct {
        unsigned short a, b, c;
        bool between;
    } cases[] = {{65534, 1, 3, true}, {3, 3, 3, false}, {1, 1, 2, true}, {1, 2, 2, false}, {10, 5, 3, false}};
    for (const auto& c : cases)
        EXPECT_EQ(CNetworkWindow::FrameNumberBetween(c.a, c.b, c.c), c.between) << c.a << " " << c.b << " " << c.c;
    EXPECT_EQ(CNetworkWindow::Deadline(1000, 25000), 26000u);
    // Deadlines set just before the clock wraps lie after it and pass when their time has come,
    // not before (a deadline held at the clock's end would pass at the wrap) nor never.
    SlotsFixture fixture(1, {{1, "me"}});
    CNetworkWindow& window = fixture.network.m_pSlidingWindow[0];
    const uint32_t set = 0xFFFFFFFFu - 10;
    fixture.context.m_now = set;
    window.SetPlayerTimeout();
    window.SetNoMessageTimeout();
    const struct {
        uint32_t after;
        bool player, send;
    } times[] = {{0, false, false},  {11, false, false},   {200, false, false},
                 {201, false, true}, {25000, false, true}, {25001, true, true}};
    for (const auto& t : times) {
        fixture.context.m_now = set + t.after;
        EXPECT_EQ(window.GetPlayerTimeout(), t.player) << t.after;
        EXPECT_EQ(window.GetNoMessageTimeout(), t.send) << t.after;
    }
}

TEST(NetworkWindow, OwnSlotLoopsBackAndALeaverSavesOnlyImportantMessages) {
    // The host (id 1, slot 0) is this machine; player 2 sits in slot 1.
    SlotsFixture fixture(1, {{1, "host"}, {2, "bob"}});
    CNetwork& network = fixture.network;
    ASSERT_TRUE(network.SendSpecificMessage("bob", 0, 'I', 1, "keep", 4));
    ASSERT_TRUE(network.SendSpecificMessage("bob", 0, 'X', 1, "drop", 4));
    CNetworkWindow& bob = network.m_pSlidingWindow[1];
    EXPECT_EQ(bob.OutgoingCount(), 2);
    bob.ShutDown();
    EXPECT_EQ(bob.OutgoingCount(), 0);
    EXPECT_TRUE(bob.m_bInitialized);
    CNetworkWindow& own = network.m_pSlidingWindow[0];
    ASSERT_EQ(own.OutgoingCount(), 1);
    // The next send pass hands the saved message back to this machine, not to the transport.
    own.SendCall();
    EXPECT_EQ(own.m_nNextFrameToSend, 0);
    int from = 0, to = 0;
    unsigned size = 0;
    unsigned char* message = own.RemoveFromIncomingQueue(from, to, size);
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(Text(message, size), std::string("\xFFI\x01keep", 7));
    EXPECT_EQ(to, 1);
    delete[] message;
}

TEST(NetworkWindow, ShortMessagesNeverMatchAHeader) {
    SlotsFixture fixture(1, {{1, "host"}, {2, "bob"}});
    CNetworkWindow& window = fixture.network.m_pSlidingWindow[1];
    const unsigned char sizes[] = {0, 1, 2};
    for (unsigned char size : sizes) {
        unsigned char* data = new unsigned char[3]{0xFF, 'A', 1};
        window.AddToIncomingQueue(2, 1, data, size);
    }
    EXPECT_FALSE(window.CheckIncomingQueueSpecific('A', 1));
    window.AddToIncomingQueue(2, 1, new unsigned char[3]{0xFF, 'A', 1}, 3);
    int from = 0, to = 0;
    unsigned size = 0;
    unsigned char* message = window.RemoveFromIncomingQueueSpecific('A', 1, from, to, size);
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(size, 3u);
    delete[] message;
    EXPECT_EQ(window.IncomingCount(), 3);
}

TEST(Network, ProvidersListDirectAndLobbyButNeverTheKit) {
    CTestNetContext context;
    CNetwork network(&context);
    EXPECT_FALSE(network.SelectServiceProvider(0));
    EXPECT_TRUE(network.EnumerateServiceProviders());
    ASSERT_EQ(network.m_nTotalServiceProviders, 2);
    EXPECT_EQ(network.m_serviceProviderNames[0], CString("TCP/IP"));
    EXPECT_EQ(network.m_serviceProviderNames[1], CString("HALVEX"));
    int type = -1;
    EXPECT_TRUE(network.GetServiceProviderType(0, type));
    EXPECT_EQ(type, CNetwork::SERV_PROV_TCP_IP);
    EXPECT_TRUE(network.GetServiceProviderType(1, type));
    EXPECT_EQ(type, CNetwork::SERV_PROV_JINGLE);
    EXPECT_FALSE(network.GetServiceProviderType(2, type));
    EXPECT_EQ(type, 0);
    EXPECT_TRUE(network.SelectServiceProvider(0));
    EXPECT_EQ(context.Number("mp_backend_type"), 1);
    network.SetMaxPlayers(7);
    EXPECT_EQ(network.m_nMaxPlayers, 6);
    network.SetMaxPlayers(4);
    EXPECT_EQ(network.m_nMaxPlayers, 4);
}

TEST(Network, HostingMakesTheNextEntryWithTextsThatStayText) {
    CLoopbackKit kit(1);
    CNetwork& network = kit[0].network;
    network.m_sSessionNameToMake = "Game'); os.exit(1); --";
    network.m_bSessionNameToMake = 1;
    EXPECT_FALSE(network.HostNewSession()) << "no connection yet";
    EXPECT_EQ(kit[0].context.Number("length(mp_sessions)"), 0);
    ASSERT_TRUE(kit.Host("alice", "pw"));
    // The direct entry took index 0; length is then 1 and the hosted entry is 2.
    EXPECT_EQ(network.m_nSession, 2);
    EXPECT_EQ(kit[0].context.Number("mp_sessions[2].port"), kit.Port());
    EXPECT_EQ(kit[0].context.Number("mp_sessions[2].max_players"), 6);
    EXPECT_EQ(kit[0].context.Number("type(mp_sessions[2].password) == 'string' and 1 or 0"), 1);
    network.m_sSessionNameToMake = "Game'); os.exit(1); --";
    EXPECT_EQ(kit[0].context.Number("mp_sessions[2].name == 'Test Game' and 1 or 0"), 1);
    EXPECT_EQ(network.GetRawPlayerID(0), 1);
    EXPECT_EQ(network.m_nHostSlot, 0);
    // Closing joins keeps the password flag.
    network.SetJoinEnabled(0);
    EXPECT_TRUE(network.SetInSessionOptions());
    EXPECT_EQ(kit[0].context.Number("mp_sessions[2].flags"), 0x62);
}

TEST(Network, JoinErrorsAndTwoMachinesListEachOther) {
    CLoopbackKit kit(3);
    ASSERT_TRUE(kit.Host("alice", "pw"));
    kit.PrepareJoin(1, "bob", "bad");
    EXPECT_EQ(kit.Join(1), CNetwork::ERROR_INVALIDPASSWORD);
    kit.ResetJoin(1);
    ASSERT_TRUE(kit.JoinAndCreate(1, "bob", "pw"));
    ASSERT_TRUE(kit.JoinAndCreate(2, "carol", "pw"));
    for (int node = 0; node < 3; ++node) {
        CNetwork& network = kit[node].network;
        EXPECT_EQ(network.FindPlayerIDByName("alice", 0), 1) << node;
        EXPECT_EQ(network.FindPlayerIDByName("bob", 0), 2) << node;
        EXPECT_EQ(network.FindPlayerIDByName("carol", 0), 3) << node;
        CString host;
        network.GetHostPlayerName(host);
        EXPECT_EQ(host, CString("alice")) << node;
    }
    // A name already in a slot cannot be made again.
    int error = -1;
    kit[1].network.m_sLocalPlayerName = "alice";
    EXPECT_FALSE(kit[1].network.CreatePlayer(error));
    EXPECT_EQ(error, CNetwork::ERROR_PLAYEREXISTS);
    // Bob to carol passes the host and arrives whole.
    std::string big(1024, 'q');
    ASSERT_TRUE(kit[1].network.SendSpecificMessage("carol", 0, 'A', 7, big.data(), 1024));
    unsigned size = 0;
    unsigned char* message = nullptr;
    kit.PumpUntil([&] { return (message = kit[2].network.FetchSpecificMessage("bob", 'A', 7, size)) != nullptr; });
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(size, 1027u);
    EXPECT_EQ(Text(message + 3, size - 3), big);
    delete[] message;
}

// A client that joins by address listed the session under that address: it takes the name its
// host gives the session, and keeps the address from a host that names none.
TEST(Network, AClientJoinedByAddressKnowsTheSessionByItsHostsName) {
    for (const bool named : {true, false}) {
        SCOPED_TRACE(named ? "a host that names its session" : "a host that names none");
        CLoopbackKit kit(2);
        ASSERT_TRUE(kit.Host("alice"));
        if (!named) {
            const std::string unnamed = "mp_sessions[" + std::to_string(kit[0].network.m_nSession) + "].name = ''";
            kit[0].context.Run(unnamed.c_str());
        }
        ASSERT_TRUE(kit.JoinAndCreate(1, "bob"));
        const std::string address = "127.0.0.1:" + std::to_string(kit.Port());
        EXPECT_EQ(std::string(static_cast<const char*>(kit[1].network.m_sSessionNameToMake)),
                  named ? "Test Game" : address);
        EXPECT_EQ(std::string(static_cast<const char*>(kit[0].network.m_sSessionNameToMake)), "Test Game");
    }
}

TEST(Network, KickingAClientTellsEveryoneAndKickingTheHostSlotCloses) {
    CLoopbackKit kit(2);
    ASSERT_TRUE(kit.Host("alice"));
    ASSERT_TRUE(kit.JoinAndCreate(1, "bob"));
    CNetwork& host = kit[0].network;
    ASSERT_TRUE(host.KickPlayer(2, 0));
    EXPECT_EQ(host.FindPlayerLocationByID(2, 1), -1);
    // The departure notice is fetched first, from slot -1.
    int slot = 7, local = 7;
    unsigned size = 0;
    unsigned char* notice = host.FetchMessage(slot, local, size);
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(slot, -1);
    EXPECT_EQ(Text(notice, size), std::string("\x03") + "bob" + "\x09" + " has left");
    delete[] notice;
    ASSERT_TRUE(kit.PumpUntil([&] { return kit[1].network.m_bSessionOpen == 0; }));
    // The host's own slot: the session closes, and the kick still succeeds.
    EXPECT_TRUE(host.KickPlayer(1, 1));
    EXPECT_EQ(host.m_bSessionOpen, 0);
    EXPECT_EQ(host.m_nHostSlot, CNetwork::NO_HOST);
    EXPECT_EQ(kit[0].context.Number("#cleared"), 12);
}

TEST(Network, MessagesReachVisibleOrJoiningPlayers) {
    SlotsFixture fixture(1, {{1, "host"}, {2, "bob"}, {3, "eve"}});
    CNetwork& network = fixture.network;
    network.m_pbPlayerVisible[2] = 0;
    EXPECT_EQ(network.FindPlayerLocationByID(0, 1), -1);
    EXPECT_EQ(network.FindPlayerLocationByID(3, 0), -1);
    EXPECT_EQ(network.FindPlayerLocationByID(3, 1), 2);
    ASSERT_TRUE(network.SendSpecificMessage(CString(), CNetwork::SEND_ALL_PLAYERS, 'A', 1, nullptr, 0));
    EXPECT_EQ(network.m_pSlidingWindow[1].OutgoingCount(), 1);
    EXPECT_EQ(network.m_pSlidingWindow[2].OutgoingCount(), 0);
    ASSERT_TRUE(network.SendSpecificMessage(CString(), CNetwork::SEND_ALL_PLAYERS | CNetwork::SEND_JOINING_PLAYERS, 'A',
                                            1, nullptr, 0));
    EXPECT_EQ(network.m_pSlidingWindow[1].OutgoingCount(), 2);
    EXPECT_EQ(network.m_pSlidingWindow[2].OutgoingCount(), 1);
    EXPECT_EQ(network.m_pSlidingWindow[0].OutgoingCount(), 0);
    EXPECT_FALSE(network.SendSpecificMessage("host", 0, 'A', 1, nullptr, 0));
    EXPECT_FALSE(network.SendSpecificMessage("eve", 0, 'A', 1, nullptr, 0));
    EXPECT_FALSE(network.SendSpecificMessage("", 0, 'A', 1, nullptr, 0));
    cnetworkwindow_queueentry_st* entry = network.m_pSlidingWindow[1].RemoveFromOutgoingQueue();
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->size, 3u);
    EXPECT_EQ(entry->flags, CNetwork::SEND_ALL_PLAYERS | CNetwork::SEND_GUARANTEED);
    delete[] entry->data;
    delete entry;
    // PeekMessage stamps the slot it finds.
    network.m_pSlidingWindow[1].AddToIncomingQueue(2, 1, CNetwork::CreateCopyMessage("hi", 2), 2);
    fixture.context.m_now = 5000;
    EXPECT_TRUE(network.PeekMessage());
    EXPECT_EQ(network.m_nLastHeard[1], 5000u);
}

TEST(Network, CheckSessionStatusFollowsThePlayerLimit) {
    const struct { int players, limit, expected; } cases[] = {{3, 3, 3}, {2, 4, 3}, {1, 6, 2}, {3, 2, 2}};
    const std::vector<std::pair<int, const char*>> all = {{1, "a"}, {2, "b"}, {3, "c"}};
    for (const auto& c : cases) {
        const std::vector<std::pair<int, const char*>> players(all.begin(), all.begin() + c.players);
        SlotsFixture fixture(1, players);
        // The transport has the players the slots hold.
        for (const auto& player : players)
            fixture.network.GetDirectPlayInterface()->AddPlayer(player.first, player.second, "", 0, nullptr);
        fixture.network.m_nSession = 1;
        fixture.context.m_playerLimit = c.limit;
        const std::string entry = "mp_sessions[1] = {players = " + std::to_string(c.players) + ", max_players = 9}";
        fixture.context.Run(entry.c_str());
        fixture.network.m_bHosting = 1;
        fixture.network.CheckSessionStatus(1);
        EXPECT_EQ(fixture.network.m_nMaxPlayers, c.expected) << c.players << " of " << c.limit;
        fixture.network.GetDirectPlayInterface()->DestroyPlayers();
    }
}

// One player leaves and another comes between two passes: the count is the same, and the slots
// still follow the transport's players (the old one's slot is freed, the new one gets one).
TEST(Network, ALeaverAndANewcomerInOnePassAreBothSeen) {
    SlotsFixture fixture(1, {{1, "alice"}, {2, "carol"}});
    CNetwork& network = fixture.network;
    network.m_bHosting = 1;
    network.m_nSession = 1;
    fixture.context.m_playerLimit = 6;
    DPWrapper* wrapper = network.GetDirectPlayInterface();
    wrapper->AddPlayer(1, "alice", "", 1, nullptr);
    wrapper->AddPlayer(2, "carol", "", 0, nullptr);
    fixture.context.Run("mp_sessions[1] = {players = 2, max_players = 3}");
    network.CheckSessionStatus(1);
    ASSERT_EQ(network.FindPlayerLocationByID(2, 1), 1) << "nothing changed yet";
    wrapper->DestroyPlayer(2);
    wrapper->AddPlayer(3, "bob", "", 0, nullptr);
    fixture.context.Run("mp_sessions[1].players = 2");
    network.CheckSessionStatus(1);
    EXPECT_EQ(network.FindPlayerLocationByID(2, 1), -1) << "the leaver's slot is freed";
    EXPECT_NE(network.FindPlayerLocationByID(3, 1), -1) << "the newcomer has a slot";
    EXPECT_EQ(network.m_nTotalPlayers, 2);
    EXPECT_EQ(network.m_bSessionOpen, 1);
    wrapper->DestroyPlayers();
}

// A frame from a player the transport has and the slots do not list yet (they follow the
// transport once a pass, after the frames are filed): the frame waits in the sender's window,
// it is not lost. A frame from an id the transport does not know is released.
TEST(Network, AFrameFromAPlayerNotYetListedReachesItsWindow) {
    struct Case {
        int sender;
        bool known; // the transport has the sender
    };
    const Case cases[] = {{2, true}, {3, false}};
    for (const Case& c : cases) {
        SlotsFixture fixture(1, {{1, "alice"}});
        CNetwork& network = fixture.network;
        DPWrapper* wrapper = network.GetDirectPlayInterface();
        wrapper->AddPlayer(1, "alice", "", 1, nullptr);
        if (c.known) wrapper->AddPlayer(c.sender, "bob", "", 0, nullptr);
        // Game packet: sender id, receiver id, then the message (a typed 'M','r').
        const unsigned char sender = static_cast<unsigned char>(c.sender);
        DP_Event event = PacketEvent(nullptr, 0, {sender, 0, 0, 0, 1, 0, 0, 0, 0xFF, 'M', 'r', 1});
        wrapper->HandleGamePacket(event);
        ASSERT_EQ(wrapper->IncomingCount(), 1u) << c.sender;
        network.SlidingWindowReceive();
        EXPECT_EQ(wrapper->IncomingCount(), 0u) << c.sender;

        const int slot = network.FindPlayerLocationByID(c.sender, 1);
        EXPECT_EQ(slot != -1, c.known) << c.sender;
        unsigned size = 0;
        unsigned char* message = network.FetchSpecificMessage("bob", 'M', 'r', size);
        if (c.known) {
            ASSERT_NE(message, nullptr) << c.sender;
            EXPECT_EQ(Text(message, size), std::string("\xFFMr\x01", 4));
        } else {
            EXPECT_EQ(message, nullptr) << c.sender;
        }
        delete[] message;
        EXPECT_EQ(network.FindPlayerLocationByID(1, 1), 0) << "alice keeps her slot";
        wrapper->DestroyPlayers();
    }
}

TEST(Network, CrcAndByteOrderHelpers) {
    CNetwork network(nullptr);
    EXPECT_EQ(network.CRCBlock(reinterpret_cast<const unsigned char*>("abc"), 3), 0xCA6598D0u);
    EXPECT_EQ(network.CRCBlock(reinterpret_cast<const unsigned char*>("abc"), 0), 0u);
    EXPECT_EQ(CNetwork::InvertDWord(0x11223344u), 0x44332211u);
}

TEST(Network, OneThreadLoopDrainsEveryEventAndQueuedMessage) {
    CLoopbackKit kit(2);
    ASSERT_TRUE(kit.Host("alice"));
    ASSERT_TRUE(kit.JoinAndCreate(1, "bob"));
    for (int i = 0; i < 5; ++i) {
        const unsigned char payload = static_cast<unsigned char>(i);
        ASSERT_TRUE(kit[1].network.SendSpecificMessage("alice", 0, 'B', 1, &payload, 1));
    }
    kit[1].network.ThreadLoop();
    for (int slot = 0; slot < CNetwork::MAX_PLAYERS; ++slot)
        EXPECT_EQ(kit[1].network.m_pSlidingWindow[slot].OutgoingCount(), 0) << slot;
    // Whatever has arrived, one pump of the host files it in bob's window: nothing is left in
    // the session layer behind it.
    DPWrapper& host = *kit[0].network.GetDirectPlayInterface();
    CNetworkWindow& bob = kit[0].network.m_pSlidingWindow[1];
    for (int i = 0; i < 20000 && bob.IncomingCount() < 5; ++i) {
        kit[1].network.ThreadLoop();
        kit[0].network.ThreadLoop();
        EXPECT_EQ(host.IncomingCount(), 0u);
    }
    ASSERT_EQ(bob.IncomingCount(), 5);
    for (int i = 0; i < 5; ++i) {
        unsigned size = 0;
        unsigned char* message = kit[0].network.FetchSpecificMessage("bob", 'B', 1, size);
        ASSERT_NE(message, nullptr);
        EXPECT_EQ(message[3], i);
        delete[] message;
    }
}

// A player's slot follows its id whatever order a machine learns of the players in: its own
// player first (as a joiner through the lobby does), a rejoiner after the others, a late joiner
// into a gap. An id outside 1 to 6 (the test worlds' own) takes the first free slot.
TEST(Network, APlayersSlotFollowsItsIdWhateverTheOrderOfLearning) {
    struct Case {
        const char* name;
        int local;
        std::vector<int> order;
        std::vector<int> slots; // the id in slots 0 to 5
    } cases[] = {
        {"in order", 1, {1, 2, 3}, {1, 2, 3, 0, 0, 0}},
        {"own player first", 3, {3, 1, 2}, {1, 2, 3, 0, 0, 0}},
        {"rejoiner last", 1, {1, 3, 2}, {1, 2, 3, 0, 0, 0}},
        {"late joiner in a gap", 5, {5, 1, 4, 2}, {1, 2, 0, 4, 5, 0}},
        {"all six backwards", 6, {6, 5, 4, 3, 2, 1}, {1, 2, 3, 4, 5, 6}},
        {"ids past six take the free slots in order", 9, {7, 9, 11}, {7, 9, 11, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::pair<int, const char*>> players;
        for (int id : c.order)
            players.emplace_back(id, "p");
        SlotsFixture fixture(c.local, players);
        std::vector<int> slots;
        for (int slot = 0; slot < CNetwork::MAX_PLAYERS; ++slot)
            slots.push_back(fixture.network.GetRawPlayerID(slot));
        EXPECT_EQ(slots, c.slots);
        EXPECT_EQ(fixture.network.m_nLocalSlot, fixture.network.FindPlayerLocationByID(c.local, 0));
    }
}

namespace {

// A client's direct transport with a hook run once, right after it hands on its first game
// packet: the test lets the host take its next frame there, as a host on a faster machine does
// while the client's pump is still draining the transport.
class CHookedProvider : public IDPProvider {
  public:
    explicit CHookedProvider(CNetContext* context) : m_inner(context) {}
    void Connect(int session, const char* text) override { m_inner.Connect(session, text); }
    bool IsConnected() override { return m_inner.IsConnected(); }
    void Listen(int session, const char* text) override { m_inner.Listen(session, text); }
    bool Pump(DP_Event& event) override {
        const bool produced = m_inner.Pump(event);
        if (event.kind == DP_Event::PACKET && event.channel == 0 && m_afterGamePacket) {
            const std::function<void()> hook = std::move(m_afterGamePacket);
            m_afterGamePacket = nullptr;
            hook();
        }
        return produced;
    }
    void Close() override { m_inner.Close(); }
    void RequestSessionDetails(int session) override { m_inner.RequestSessionDetails(session); }
    void AllowJoin(bool allow) override { m_inner.AllowJoin(allow); }
    void SetVersion(const char* version) override { m_inner.SetVersion(version); }
    bool IsBackendConnected() override { return m_inner.IsBackendConnected(); }

    DPProviderEnet m_inner;
    std::function<void()> m_afterGamePacket;
};

// The host's kick, as its message layer does it: the reason 'K','H' queued for the player and
// the player's window sent at once, then the player removed, whose connection ends once what
// is queued for it has gone out.
void KickWithReason(CNetwork& host, const char* name, int id) {
    ASSERT_TRUE(host.SendSpecificMessage(name, CNetwork::SEND_JOINING_PLAYERS, 'K', 'H', nullptr, 0));
    host.m_pSlidingWindow[host.FindPlayerLocationByName(name, 1)].SendCall();
    ASSERT_TRUE(host.KickPlayer(id, 1));
}

// The client's frames as the game runs them, the message pass (here: the reason looked for)
// before the network pump, until the reason is read or the session has ended.
unsigned char* ReadReasonOrEnd(CLoopbackKit& kit, CNetwork& client, unsigned& size) {
    for (int i = 0; i < 20000 && client.m_bSessionOpen; ++i) {
        if (unsigned char* reason = client.FetchSpecificMessage("alice", 'K', 'H', size)) return reason;
        kit.PumpAll();
    }
    return client.FetchSpecificMessage("alice", 'K', 'H', size);
}

} // namespace

// The host kicks a client and ends its game in the same frame (its transport closes at once):
// the reason queued before the disconnection still goes out, and the client reads it.
TEST(Network, AHostThatKicksAndClosesInOneFrameStillTellsWhy) {
    CLoopbackKit kit(2);
    ASSERT_TRUE(kit.Host("alice"));
    ASSERT_TRUE(kit.JoinAndCreate(1, "bob"));
    CNetwork& host = kit[0].network;
    KickWithReason(host, "bob", 2);
    host.CloseSession(1);
    ASSERT_EQ(host.m_bSessionOpen, 0);
    unsigned size = 0;
    unsigned char* reason = ReadReasonOrEnd(kit, kit[1].network, size);
    ASSERT_NE(reason, nullptr) << "the kicked client never heard why";
    EXPECT_EQ(Text(reason, size), std::string("\xFFKH", 3));
    delete[] reason;
}

// The host's disconnection follows the reason as soon as the client's transport acknowledged
// it: a host that runs its next frame (and ends its game) before the client's pump is done
// brings the reason and the lost connection into one pump. The client's session stays open
// for its next message pass, which reads the reason, and ends at the pump after it.
TEST(Network, AClientReadsItsHostsLastMessageThatCameInThePumpThatLostTheHost) {
    CLoopbackKit kit(2);
    ASSERT_TRUE(kit.Host("alice"));
    CNetwork& host = kit[0].network;
    CNetwork& client = kit[1].network;
    auto* transport = new CHookedProvider(&kit[1].context);
    client.GetDirectPlayInterface()->SetProvider(DP_PROVIDER_ENET, transport);
    ASSERT_TRUE(kit.JoinAndCreate(1, "bob"));
    ASSERT_EQ(client.GetDirectPlayInterface()->Provider(), transport);

    KickWithReason(host, "bob", 2);
    bool hostRan = false;
    transport->m_afterGamePacket = [&] {
        host.ThreadLoop();
        host.CloseSession(1);
        hostRan = true;
    };
    host.ThreadLoop();
    client.ThreadLoop();
    ASSERT_TRUE(hostRan) << "the reason did not come in the client's first pump";
    unsigned size = 0;
    unsigned char* reason = client.FetchSpecificMessage("alice", 'K', 'H', size);
    ASSERT_NE(reason, nullptr) << "the reason was lost with the connection";
    EXPECT_EQ(Text(reason, size), std::string("\xFFKH", 3));
    delete[] reason;
    EXPECT_EQ(client.GetDirectPlayInterface()->State(), DPWrapper::STATE_LOST)
        << "the lost connection did not come in the same pump";
    EXPECT_EQ(client.m_bSessionOpen, 1);
    client.ThreadLoop();
    EXPECT_EQ(client.m_bSessionOpen, 0) << "the session outlived its host";
}

// A client that leaves hands what its windows still hold to the transport before it tells the
// host its player is gone: the host, which forgets the player on that notice, would take
// anything after it for a player that never joined.
TEST(Network, ALeavingClientsLastMessagesGoBeforeItsRemoval) {
    CTestNetContext context;
    CNetwork network{&context};
    CRecordingPeer host;
    DPWrapper* wrapper = network.GetDirectPlayInterface();
    wrapper->SetProvider(DP_PROVIDER_ENET, new CConnectedProvider);
    wrapper->AddPlayer(1, "alice", "", 1, &host);
    wrapper->AddPlayer(2, "bob", "", 0, nullptr);
    network.m_idLocalPlayer = 2;
    network.m_bSessionOpen = 1;
    network.m_bPlayerCreated = 1;
    network.AddPlayerToList(1, "alice", 1, 1);
    network.AddPlayerToList(2, "bob", 0, 1);
    ASSERT_TRUE(network.SendSpecificMessage("alice", CNetwork::SEND_GUARANTEED, 'A', 7, "bye", 3));
    network.CloseSession(1);
    int message = -1, removal = -1;
    for (size_t i = 0; i < host.m_sent.size(); ++i) {
        if (host.m_channels[i] == 0 && message == -1) message = static_cast<int>(i);
        if (host.m_channels[i] == 1 && host.TypeAt(i) == DPWrapper::PKT_PLAYER_REMOVED && removal == -1)
            removal = static_cast<int>(i);
    }
    ASSERT_NE(message, -1) << "the queued message never left";
    ASSERT_NE(removal, -1) << "the host was never told";
    EXPECT_LT(message, removal);
}
