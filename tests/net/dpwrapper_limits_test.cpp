// The host's limits against machines that come back again and again: a password lockout that
// holds for its whole time (across the wrap of the 32-bit clock too), a few connections joining
// per address and spare places kept for joins, and log budgets that belong to an address, not
// to one of its connections. The unit cases drive the wrapper with recording peers and a test
// clock; the last speaks over loopback to a real host from attacker addresses of its own, and
// counts its rounds on the test clock (one 33 ms frame each), never the wall clock.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "HostilePeers.h"
#include "LogCapture.h"
#include "NetLoopback.h"
#include "net/dppeerjingle.h"
#include "net/dppeerlog.h"
#include "net/dpwrapper.h"

using namespace peers_test;

namespace {

void JoinRequest(GuardedHost& host, IDPPeer* peer, const char* password) {
    host.Packet(peer, 1, Info(DPWrapper::PKT_JOIN_REQUEST, 1, "g", password));
}

uint16_t LastAnswer(const CRecordingPeer& peer) {
    return peer.m_sent.empty() ? 0 : peer.TypeAt(peer.m_sent.size() - 1);
}

// A lobby tunnel that takes nothing and counts the closes asked of it.
class CLobbyTunnel : public CTunnelStream {
  public:
    Result Write(const uint8_t*, size_t, size_t* written) override {
        *written = 0;
        return SR_BLOCK;
    }
    void PostWrite() override {}
    void PostClose() override { ++m_closes; }
    int m_closes = 0;
};

// The type of the last control packet queued for a lobby peer.
uint16_t LastLobbyAnswer(DPPeerJingle& peer) {
    uint16_t type = 0;
    while (DP_Packet* packet = peer.GetFrontOutgoingControlPacket()) {
        type = static_cast<uint16_t>(packet->data[0] | packet->data[1] << 8);
        delete packet;
    }
    return type;
}

} // namespace

// Twice the tries of wrong passwords turn the address away for the lockout; the lockout here
// begins two seconds before the clock wraps. Until it ends every new connection from the address
// is dropped at once, and a connection it opened before asks in vain, with the right password
// too; at its end it may join again. Another address joins throughout.
TEST(DPWrapperLimits, ALockoutHoldsForItsWholeTimeAcrossTheClocksWrap) {
    CPeersHome home;
    GuardedHost host;
    CLogCapture log;
    DPPeerLimits limits = TestLimits();
    limits.joinDeadlineMs = 3600000;
    host.wrapper.SetLimits(limits);
    CAddressedPeer guesser("127.0.0.2"), early("127.0.0.2"), player("127.0.0.1");
    const uint32_t start = 0xFFFFFFFFu - 5000;
    host.context.m_now = start;
    host.Connect(&guesser);
    host.Connect(&early);
    JoinRequest(host, &guesser, "guess-one");
    JoinRequest(host, &guesser, "guess-two");
    host.context.m_now = start + 1001;
    JoinRequest(host, &guesser, "guess-three");
    host.context.m_now = start + 1001 + 2001;
    JoinRequest(host, &guesser, "guess-four");
    const uint32_t locked = host.context.m_now;
    ASSERT_EQ(home.Count("Turning away 127.0.0.2 for 60 s after 4 wrong passwords"), 1);
    ASSERT_EQ(guesser.m_drops, 1);

    std::vector<std::unique_ptr<CAddressedPeer>> later;
    auto connect = [&](const char* address) {
        later.push_back(std::make_unique<CAddressedPeer>(address));
        host.Connect(later.back().get());
        return later.back().get();
    };
    for (const uint32_t after : {1u, 1300u, 1999u, 2000u, 4000u, 30000u, 59999u, 60000u}) {
        SCOPED_TRACE(after);
        host.context.m_now = locked + after;
        const CAddressedPeer* again = connect("127.0.0.2");
        EXPECT_EQ(again->m_drops, 1) << "a new connection is dropped at once";
        EXPECT_TRUE(again->m_sent.empty()) << "and told nothing";
    }
    host.context.m_now = locked + 4000;
    ASSERT_LT(host.context.m_now, locked) << "the clock has wrapped";
    JoinRequest(host, &early, "pw");
    EXPECT_EQ(early.m_drops, 1);
    EXPECT_EQ(host.wrapper.GetPlayer(&early), nullptr) << "the right password is turned away too";
    host.Connect(&player);
    JoinRequest(host, &player, "pw");
    EXPECT_EQ(LastAnswer(player), DPWrapper::PKT_JOIN_ACCEPTED) << "another address joins at once";

    host.context.m_now = locked + 60001;
    CAddressedPeer* back = connect("127.0.0.2");
    JoinRequest(host, back, "pw");
    EXPECT_EQ(back->m_drops, 0);
    EXPECT_EQ(LastAnswer(*back), DPWrapper::PKT_JOIN_ACCEPTED) << "past the lockout";

    // One line a window names the address (windows opened at +1, +30000 and +60000), and no log
    // shows a password.
    EXPECT_EQ(home.Count("A connection from 127.0.0.2 refused: turned away after too many wrong passwords"), 3);
    EXPECT_EQ(home.Count("A join request from 127.0.0.2 refused: turned away after too many wrong passwords"), 1);
    EXPECT_EQ(home.Log().find("guess-"), std::string::npos);
    EXPECT_FALSE(log.HasPart("guess-"));
}

// Every lobby peer has the address "jingle" (and says so on the wire): the host's limits tell
// them apart by their JIDs, so a lobby guesser turned away keeps no other lobby player out.
TEST(DPWrapperLimits, LobbyPeersAreCountedByTheirOwnJids) {
    CPeersHome home;
    GuardedHost host;
    auto guesserTunnel = std::make_shared<CLobbyTunnel>(), playerTunnel = std::make_shared<CLobbyTunnel>();
    DPPeerJingle guesser(guesserTunnel, "mallory@lobby/dpwrapper"), player(playerTunnel, "bob@lobby/dpwrapper");
    char address[16] = {};
    player.GetAddress(address, sizeof address);
    EXPECT_STREQ(address, "jingle");
    host.context.m_now = 5000;
    host.Connect(&guesser);
    JoinRequest(host, &guesser, "one");
    JoinRequest(host, &guesser, "two");
    host.context.m_now += 1001;
    JoinRequest(host, &guesser, "three");
    host.context.m_now += 2001;
    JoinRequest(host, &guesser, "four");
    ASSERT_EQ(home.Count("Turning away mallory@lobby/dpwrapper for 60 s"), 1);
    EXPECT_EQ(guesserTunnel->m_closes, 1);
    host.Connect(&player);
    JoinRequest(host, &player, "pw");
    EXPECT_EQ(LastLobbyAnswer(player), DPWrapper::PKT_JOIN_ACCEPTED);
    EXPECT_EQ(playerTunnel->m_closes, 0);
}

// A few connections of one address may be joining at once: one more is dropped before it is told
// anything, with one line a window naming the address. A connection that made its player no
// longer counts, and other addresses are not held back.
TEST(DPWrapperLimits, OneAddressMayHaveOnlyAFewConnectionsJoiningAtOnce) {
    CPeersHome home;
    GuardedHost host;
    DPPeerLimits limits = TestLimits();
    limits.joiningPerAddress = 3;
    host.wrapper.SetLimits(limits);
    host.context.m_now = 20000;
    std::vector<std::unique_ptr<CAddressedPeer>> peers;
    auto connect = [&](const char* address) {
        peers.push_back(std::make_unique<CAddressedPeer>(address));
        host.Connect(peers.back().get());
        return peers.back().get();
    };
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(connect("127.0.0.2")->m_drops, 0) << "the last allowed is the third";
    CAddressedPeer* fourth = connect("127.0.0.2");
    EXPECT_EQ(fourth->m_drops, 1) << "the first refused is the fourth";
    EXPECT_TRUE(fourth->m_sent.empty());
    EXPECT_EQ(host.wrapper.PendingCount(), 3u);
    for (int i = 0; i < 20; ++i)
        connect("127.0.0.2");
    const char* line = "A connection from 127.0.0.2 refused: 3 connections from there are joining already";
    EXPECT_EQ(home.Count(line), 1);
    EXPECT_EQ(connect("127.0.0.3")->m_drops, 0) << "another address";

    // The first joins and makes its player: room for one more.
    JoinRequest(host, peers[0].get(), "pw");
    host.Packet(peers[0].get(), 1, Info(DPWrapper::PKT_CLIENT_INFO, 2, "ann", ""));
    ASSERT_NE(host.wrapper.GetPlayer(peers[0].get()), nullptr);
    EXPECT_EQ(connect("127.0.0.2")->m_drops, 0);
    EXPECT_EQ(connect("127.0.0.2")->m_drops, 1);
    EXPECT_EQ(home.Count(line), 1) << "still the same window";
    host.context.m_now += DPPeerLimits::LOG_WINDOW_MS;
    EXPECT_EQ(connect("127.0.0.2")->m_drops, 1);
    EXPECT_EQ(home.Count(line), 2) << "a new window, a new line";
}

// While more connections are joining than there are spare places, the oldest connection of the
// address that holds the most is dropped (the first to come on a tie): a machine joining alone
// from its address keeps its place and joins.
TEST(DPWrapperLimits, WhenTheSparePlacesAreHeldTheBusiestAddressGivesUpItsOldest) {
    CPeersHome home;
    GuardedHost host;
    DPPeerLimits limits = TestLimits();
    limits.spareConnections = 4;
    limits.joiningPerAddress = 2;
    host.wrapper.SetLimits(limits);
    CAddressedPeer a1("10.0.4.1"), a2("10.0.4.1"), b1("10.0.4.2"), b2("10.0.4.2"), honest("10.0.4.3"), c1("10.0.4.4"),
        d1("10.0.4.5");
    uint32_t now = 30000;
    for (CAddressedPeer* peer : {&a1, &a2, &b1, &b2}) {
        host.context.m_now = now++;
        host.Connect(peer);
    }
    EXPECT_EQ(host.wrapper.PendingCount(), 4u) << "the spare places are all held, the last allowed";
    for (const CAddressedPeer* peer : {&a1, &a2, &b1, &b2})
        EXPECT_EQ(peer->m_drops, 0);
    host.context.m_now = now++;
    host.Connect(&honest);
    EXPECT_EQ(a1.m_drops, 1) << "two addresses hold two each: the first to come gives up its oldest";
    EXPECT_EQ(honest.m_drops, 0);
    host.context.m_now = now++;
    host.Connect(&c1);
    EXPECT_EQ(b1.m_drops, 1) << "now the busiest";
    host.context.m_now = now++;
    host.Connect(&d1);
    EXPECT_EQ(a2.m_drops, 1) << "every address holds one: the oldest goes";
    EXPECT_EQ(host.wrapper.PendingCount(), 4u);
    EXPECT_EQ(honest.m_drops, 0);
    JoinRequest(host, &honest, "pw");
    host.Packet(&honest, 1, Info(DPWrapper::PKT_CLIENT_INFO, 2, "honest", ""));
    ASSERT_NE(host.wrapper.GetPlayer(&honest), nullptr);
    EXPECT_STREQ(host.wrapper.GetPlayer(&honest)->name, "honest");
    EXPECT_EQ(home.Count("Dropped the oldest connection from 10.0.4.1: the spare places are held by machines still "
                         "joining, 2 of them from there"),
              1);
    EXPECT_EQ(home.Count("Dropped the oldest connection from 10.0.4.2: the spare places are held by machines still "
                         "joining, 2 of them from there"),
              1);
    EXPECT_EQ(home.Count("Dropped the oldest connection from 10.0.4.1: the spare places are held by machines still "
                         "joining, 1 of them from there"),
              0)
        << "one line a window for the address";
}

// Sixty connections from one address, one after another over a minute, each flooding the host
// with refused packets: the log budget is the address's, so each ten-second window holds the
// budget's lines and one line counting the rest, written when the window has ended even though
// the address says nothing more.
TEST(DPWrapperLimits, SixtyReconnectingFloodsShareTheirAddresssLogBudget) {
    CPeersHome home;
    GuardedHost host;
    host.wrapper.SetProvider(DP_PROVIDER_ENET, new CConnectedProvider);
    DPPeerLimits limits = TestLimits();
    limits.logLines = 5;
    host.wrapper.SetLimits(limits);
    host.context.m_now = 40000;
    CLogCapture log;
    for (int i = 0; i < 60; ++i) {
        CAddressedPeer flooder("10.0.3.3");
        host.Connect(&flooder);
        for (int packet = 0; packet < 100; ++packet)
            host.Packet(&flooder, 1, {1});
        DP_Event gone;
        gone.kind = DP_Event::DISCONNECT;
        gone.peer = &flooder;
        host.wrapper.HandleEvent(gone);
        host.context.m_now += 1033;
        host.wrapper.PumpEvents();
    }
    host.context.m_now += DPPeerLimits::LOG_WINDOW_MS;
    host.wrapper.PumpEvents();
    // The windows open at the floods 0, 10, 20, 30, 40 and 50. Every line of the game's log came
    // of the floods: five of each window (a connection's own lines among them), and the count.
    EXPECT_EQ(log.Lines().size(), 6u * 5 + 6);
    EXPECT_EQ(home.Count("log lines caused by 10.0.3.3\n"), 6);
    EXPECT_GT(home.Count("A control packet of 1 bytes from 10.0.3.3 refused: no type"), 0);
}

// Honest joins over loopback while idle machines connect, idle and connect again: 5 connections
// from one address, 20 from four, and 100 from one and from five, each connecting anew whenever
// the host ends one (turned away as one too many of its address, or dropped at the join
// deadline). After the attack has run past a join deadline, a player from 127.0.0.1 joins within
// 2 s of the host's frames, and again later; the host keeps only a few connections of each
// attacker.
TEST(DPWrapperLimits, AnHonestJoinSucceedsWithinTwoSecondsWhileIdleConnectionsReconnect) {
    constexpr uint32_t FRAME_MS = 33;
    constexpr int ROUNDS_IN_TWO_SECONDS = 2000 / FRAME_MS;
    const struct { int connections, addresses; } attacks[] = {{5, 1}, {20, 4}, {100, 1}, {100, 5}};
    for (const auto& attack : attacks) {
        SCOPED_TRACE(std::to_string(attack.connections) + " from " + std::to_string(attack.addresses));
        CPeersHome home;
        CLoopbackKit kit(2);
        ASSERT_TRUE(kit.Host("alice", "secret"));
        DPWrapper& host = *kit[0].network.GetDirectPlayInterface();
        const DPPeerLimits limits = TestLimits();
        host.SetLimits(limits);
        std::vector<std::unique_ptr<CHostileMachine>> attackers;
        for (int a = 0; a < attack.addresses; ++a) {
            attackers.push_back(std::make_unique<CHostileMachine>(static_cast<size_t>(attack.connections),
                                                                  0x7F000002u + static_cast<uint32_t>(a)));
            ASSERT_TRUE(attackers.back()->Ok());
            attackers.back()->m_reconnect = true;
        }
        for (int i = 0; i < attack.connections; ++i)
            attackers[static_cast<size_t>(i % attack.addresses)]->Connect(kit.Port());
        int rounds = 0;
        kit.m_eachRound = [&] {
            ++rounds;
            for (auto& attacker : attackers)
                attacker->Service();
            kit[0].context.m_now += FRAME_MS;
            kit[1].context.m_now += FRAME_MS;
        };
        // Past a join deadline, so the first idle connections have been dropped and come back.
        kit.PumpUntil([] { return false; }, static_cast<int>(limits.joinDeadlineMs / FRAME_MS) + 20);
        int ended = 0;
        for (const auto& attacker : attackers)
            ended += attacker->m_ended;
        EXPECT_GE(ended, attack.addresses * limits.joiningPerAddress) << "the attack has come back";
        // Each place of the host has one peer object, whatever came and went there.
        const auto* provider = static_cast<const DPProviderEnet*>(host.Provider());
        EXPECT_LE(provider->PeersMade(), static_cast<size_t>(kit[0].context.m_playerLimit + limits.spareConnections));
        for (int join = 0; join < 2; ++join) {
            SCOPED_TRACE(join);
            rounds = 0;
            ASSERT_TRUE(kit.JoinAndCreate(1, "bob", "secret"));
            EXPECT_LE(rounds, ROUNDS_IN_TWO_SECONDS);
            EXPECT_NE(kit[0].network.FindPlayerLocationByName("bob", 0), -1);
            EXPECT_LE(host.PendingCount(), static_cast<size_t>(attack.addresses * limits.joiningPerAddress));
            kit.ResetJoin(1);
            kit.PumpUntil([&] { return host.Players().size() == 1u; }, 200);
        }
        kit.m_eachRound = nullptr;
    }
}
