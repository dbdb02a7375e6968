/*
 * Checks the network wrapper at three depths: the bytes of single packets, a wrapper fed hand-made
 * events with recording peers in place of connections, and host and client pairs talking over
 * loopback. Control packets travel on channel 1 and start with a two-byte type, while game packets
 * travel on channel 0 and start with the sender's and receiver's ids. Both ends of a loopback pair
 * live in one thread, so a test has to pump them in turn until the awaited event shows. The
 * hand-written waiting loops have a fixed number of rounds, so a missing event ends in a failed
 * check and not in a hang.
 */
#include "net/dpwrapper.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "LogCapture.h"
#include "NetLoopback.h"
#include "TestTree.h"
#include "app/Quorin.h"
#include "core/QuDimm.h"
#include "core/QuDimmPrivate.h"
#include "net/dpproviderenet.h"

namespace {

// A user folder with an earlier network log in it, for the life of the object.
class CTestTreeHome {
  public:
    // HOME and the game name are set before dimmInitPathNames runs, because the log is looked for
    // under home/.local/share/NetTest. The old log is written first so that a test can tell a log
    // started afresh from one appended to.
    CTestTreeHome() {
        const char* home = getenv("HOME");
        m_savedHome = home != nullptr ? home : "";
        setenv("HOME", m_tree.Home().c_str(), 1);
        CQuorin::m_sGameName = "NetTest";
        m_tree.MakeDir("home/.local/share/NetTest");
        m_tree.WriteFile("home/.local/share/NetTest/network.log", "earlier\n");
        dimmResetForTests();
        dimmInitPathNames();
    }
    // The body runs before m_tree is destroyed, so HOME no longer points into the tree when the
    // tree object goes.
    ~CTestTreeHome() {
        dimmResetForTests();
        setenv("HOME", m_savedHome.c_str(), 1);
        CQuorin::m_sGameName.Empty();
    }
    std::string ReadLog(const char* name = "network.log") {
        return m_tree.ReadFile(std::string("home/.local/share/NetTest/") + name);
    }

  private:
    CTestTree m_tree;
    std::string m_savedHome;
};

// Gives the wire bytes of a game packet: four bytes of sender id, four of receiver id, both low
// byte first, then the message. GamePacket(2, 1, "hello") is 13 bytes long. The builder hands over
// a new packet, so it is deleted here once its bytes are copied.
std::vector<unsigned char> GamePacket(int32_t from, int32_t to, const std::string& message) {
    DP_Packet* packet = DPWrapper::build_peer_packet(from, to, reinterpret_cast<const unsigned char*>(message.data()),
                                                     message.size(), 0);
    std::vector<unsigned char> bytes(packet->data, packet->data + packet->size);
    delete packet;
    return bytes;
}

// A hosting wrapper with its own player (id 1) and two clients on recording peers (ids 2, 3).
struct HostWithClients {
    HostWithClients() : wrapper(&context) {
        // Flag 2 makes the host compare passwords. The players field starts at 0 and the wrapper
        // keeps it up to date, so it reads 3 once this constructor is done.
        context.Run("mp_sessions[1] = {name = 'g', password = 'pw', flags = 2, players = 0}");
        wrapper.Open(1, 2, "host");
        int id = 0;
        // Ids follow the order of these calls. The host's own player comes first, without a peer,
        // and so gets id 1; swapping the calls would break the tests that count on peerB being 2
        // and peerC being 3.
        wrapper.CreatePlayer(&id, "host", nullptr, nullptr, 1);
        wrapper.CreatePlayer(&id, "b", &peerB, nullptr, 0);
        wrapper.CreatePlayer(&id, "c", &peerC, nullptr, 0);
    }
    // Must be declared before wrapper, which is given its address on construction and is destroyed
    // before it.
    CTestNetContext context;
    DPWrapper wrapper;
    CRecordingPeer peerB, peerC;
};

} // namespace

// An append that does not fit is refused whole. With size 5 and 2 bytes filled, 3 remain, so
// asking for 4 fails and leaves filled at 2; the next 3 bytes then complete the packet.
TEST(DPPacket, AppendFillsExactlyToItsSize) {
    const unsigned char bytes[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    DP_Packet packet(nullptr, 5, 0x200);
    EXPECT_FALSE(packet.Complete());
    EXPECT_TRUE(packet.Append(bytes, 2));
    EXPECT_FALSE(packet.Append(bytes, packet.BytesRemaining() + 1));
    EXPECT_EQ(packet.filled, 2u);
    // A null source is refused although there is room for the byte.
    EXPECT_FALSE(packet.Append(nullptr, 1));
    EXPECT_TRUE(packet.Append(bytes + 2, packet.BytesRemaining()));
    EXPECT_TRUE(packet.Complete());
    EXPECT_EQ(std::memcmp(packet.data, bytes, 5), 0);
    EXPECT_FALSE(packet.Append(bytes, 1));
    // With no bytes to wait for, a packet of size 0 is complete from the start.
    DP_Packet empty(nullptr, 0, 0);
    EXPECT_TRUE(empty.Complete());
}

// A control packet is 2 type bytes plus the payload, 2 + 3 = 5, and a game packet is two 4-byte
// ids plus the payload, 8 + 3 = 11. The numbers go low byte first, so 0x0102 becomes 02 01 and -2
// becomes FE FF FF FF.
TEST(DPPacket, BuiltPacketsCarryTypeOrIdsInFront) {
    const unsigned char payload[3] = {9, 8, 7};
    DP_Packet* control = DPWrapper::build_packet(0x0102, payload, 3, 0x200);
    ASSERT_EQ(control->size, 5u);
    EXPECT_EQ(control->data[0], 0x02);
    EXPECT_EQ(control->data[1], 0x01);
    EXPECT_EQ(control->data[4], 7);
    // A built packet already holds its data although filled is 0, so its length must be taken from
    // size.
    EXPECT_EQ(control->filled, 0u);
    delete control;
    DP_Packet* game = DPWrapper::build_peer_packet(-2, 0x01020304, payload, 3, 0);
    ASSERT_EQ(game->size, 11u);
    const unsigned char head[8] = {0xFE, 0xFF, 0xFF, 0xFF, 4, 3, 2, 1};
    EXPECT_EQ(std::memcmp(game->data, head, 8), 0);
    delete game;
}

TEST(DPProviderEnet, AddressTextIsCutAtTheFirstColon) {
    enet_initialize();
    // Created without an address, with room for a single peer and two channels.
    ENetHost* host = enet_host_create(nullptr, 1, 2, 0, 0);
    ASSERT_NE(host, nullptr);
    // Text without a colon gets port 47630. With a colon, the digits after it count: none give 0,
    // and "5001:7" is read up to the second colon as 5001.
    const struct {
        const char* text;
        int port;
    } cases[] = {{"127.0.0.1", 47630}, {"127.0.0.1:5000", 5000}, {"127.0.0.1:", 0}, {"127.0.0.1:5001:7", 5001}};
    for (const auto& c : cases) {
        DPPeerEnet peer(host);
        peer.Connect(c.text);
        EXPECT_EQ(peer.TargetAddress().port, c.port) << c.text;
        EXPECT_EQ(peer.TargetAddress().host, ENET_HOST_TO_NET_32(0x7F000001)) << c.text;
        EXPECT_NE(peer.Connection(), nullptr) << c.text;
        // The host has one peer slot. The reset frees it at once, without which the next case
        // would get no connection.
        enet_peer_reset(peer.Connection());
    }
    enet_host_destroy(host);
    enet_deinitialize();
}

// The wrapper's flag 0x200 asks for reliable delivery. On the wire it turns into ENet's own flag,
// and the receiver sees that one and not 0x200.
TEST(DPProviderEnet, ReliablePacketsArriveWithTheTransportsFlag) {
    CLoopbackKit kit(2);
    CTestNetContext& hostContext = kit[0].context;
    DPProviderEnet host(&hostContext), client(&kit[1].context);
    // The same entry goes into both contexts, with the port given as a field and again in the
    // address text of the name.
    const std::string entry = "mp_sessions[5] = {port = " + std::to_string(kit.Port()) +
                              ", max_players = 2, name = '127.0.0.1:" + std::to_string(kit.Port()) + "'}";
    hostContext.Run(entry.c_str());
    kit[1].context.Run(entry.c_str());
    DP_Event idle;
    // A provider that is not listening can be pumped without harm: it reports no event, as does a
    // listening one with nothing to tell.
    EXPECT_FALSE(host.Pump(idle));
    host.Listen(5, "");
    ASSERT_TRUE(host.Listening());
    EXPECT_FALSE(host.Pump(idle));
    EXPECT_EQ(idle.kind, DP_Event::NONE);
    client.Connect(5, "");
    IDPPeer* atHost = nullptr;
    bool clientConnected = false;
    // The handshake needs several exchanges, so both sides are pumped each round. The loop goes on
    // until each side has reported its connection, as the two reports may come in different
    // rounds.
    for (int i = 0; i < 20000 && (atHost == nullptr || !clientConnected); ++i) {
        DP_Event a, b;
        host.Pump(a);
        client.Pump(b);
        if (a.kind == DP_Event::CONNECT) atHost = a.peer;
        if (b.kind == DP_Event::CONNECT) clientConnected = b.peer == client.ServerPeer();
    }
    ASSERT_NE(atHost, nullptr);
    ASSERT_TRUE(clientConnected);
    const unsigned char bytes[2] = {1, 2};
    client.ServerPeer()->Send(new DP_Packet(bytes, 2, 0x200), 1);
    client.ServerPeer()->Send(new DP_Packet(bytes, 1, 0), 0);
    // Flags and size of each arrival. The packets differ in length because the size has to tell
    // them apart: sent on different channels, they may arrive in either order.
    std::vector<std::pair<uint32_t, uint64_t>> received;
    for (int i = 0; i < 20000 && received.size() < 2; ++i) {
        DP_Event a, b;
        client.Pump(b);
        host.Pump(a);
        if (a.kind == DP_Event::PACKET) {
            received.emplace_back(a.packet->flags, a.packet->size);
            EXPECT_EQ(a.channel, a.packet->size == 2 ? 1 : 0);
            // A packet delivered in an event belongs to whoever took the event.
            delete a.packet;
        }
    }
    ASSERT_EQ(received.size(), 2u);
    for (const auto& packet : received) {
        // The reliable flag is the lowest bit, so the masked value is exactly 1 for the two-byte
        // packet and 0 for the one-byte packet.
        EXPECT_EQ(packet.first & ENET_PACKET_FLAG_RELIABLE, packet.second == 2 ? 1u : 0u) << packet.second;
        EXPECT_EQ(packet.first & 0x200, 0u);
    }
    client.Close();
    host.Close();
    EXPECT_FALSE(host.IsConnected());
}

// A peer sent a last packet and disconnected at once (a kicked player told why) hears the
// packet before the disconnection: what is queued for it goes out first.
TEST(DPProviderEnet, APacketSentJustBeforeTheDisconnectionArrivesFirst) {
    CLoopbackKit kit(2);
    DPProviderEnet host(&kit[0].context), client(&kit[1].context);
    const std::string entry = "mp_sessions[5] = {port = " + std::to_string(kit.Port()) +
                              ", max_players = 2, name = '127.0.0.1:" + std::to_string(kit.Port()) + "'}";
    kit[0].context.Run(entry.c_str());
    kit[1].context.Run(entry.c_str());
    host.Listen(5, "");
    client.Connect(5, "");
    IDPPeer* atHost = nullptr;
    bool clientConnected = false;
    for (int i = 0; i < 20000 && (atHost == nullptr || !clientConnected); ++i) {
        DP_Event a, b;
        host.Pump(a);
        client.Pump(b);
        if (a.kind == DP_Event::CONNECT) atHost = a.peer;
        if (b.kind == DP_Event::CONNECT) clientConnected = true;
    }
    ASSERT_NE(atHost, nullptr);
    ASSERT_TRUE(clientConnected);
    const unsigned char bytes[3] = {'K', 'H', 7};
    // No Pump runs between Send and Disconnect, so the packet can still be waiting in the queue
    // when the disconnection is asked for.
    atHost->Send(new DP_Packet(bytes, 3, 0x200), 1);
    atHost->Disconnect();
    std::vector<int32_t> seen;
    // The list holds only packets and disconnections, and the loop stops at the first
    // disconnection. A size of 2 therefore means one packet and then the end, with nothing lost or
    // doubled.
    for (int i = 0; i < 50000 && (seen.empty() || seen.back() != DP_Event::DISCONNECT); ++i) {
        DP_Event a, b;
        host.Pump(a);
        client.Pump(b);
        if (a.packet != nullptr) delete a.packet;
        if (b.kind == DP_Event::PACKET) {
            EXPECT_EQ(b.packet->size, 3u);
            delete b.packet;
        }
        if (b.kind == DP_Event::PACKET || b.kind == DP_Event::DISCONNECT) seen.push_back(b.kind);
    }
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], DP_Event::PACKET);
    EXPECT_EQ(seen[1], DP_Event::DISCONNECT);
    client.Close();
    host.Close();
}

// A refusal shows on both sides: the host gets a CONNECT event whose peer is null, and the caller
// gets a DISCONNECT. Code that handles CONNECT must therefore check the peer before using it.
TEST(DPProviderEnet, WithJoiningDisallowedTheCallerIsTurnedAway) {
    CLoopbackKit kit(2);
    DPProviderEnet host(&kit[0].context), client(&kit[1].context);
    const std::string entry = "mp_sessions[5] = {port = " + std::to_string(kit.Port()) +
                              ", max_players = 2, name = '127.0.0.1:" + std::to_string(kit.Port()) + "'}";
    kit[0].context.Run(entry.c_str());
    kit[1].context.Run(entry.c_str());
    host.Listen(5, "");
    host.AllowJoin(false);
    client.Connect(5, "");
    bool refused = false, dropped = false;
    for (int i = 0; i < 50000 && !(refused && dropped); ++i) {
        DP_Event a, b;
        host.Pump(a);
        client.Pump(b);
        // This is an assignment and not a latch, so a later CONNECT that did carry a peer would
        // turn it back to false.
        if (a.kind == DP_Event::CONNECT) refused = a.peer == nullptr;
        if (b.kind == DP_Event::DISCONNECT) dropped = true;
    }
    EXPECT_TRUE(refused);
    EXPECT_TRUE(dropped);
}

// Asking for the provider already in use keeps the same object, so pointers to it stay good.
// Asking for one that cannot be made drops the current provider, after which connecting answers
// DP_LOST and pumping reports false.
TEST(DPWrapper, ProviderFactoryKeepsTheCurrentProviderAndMakesNoneFor3) {
    CTestNetContext context;
    DPWrapper wrapper(&context);
    wrapper.SetProvider(DP_PROVIDER_ENET);
    IDPProvider* first = wrapper.Provider();
    ASSERT_NE(first, nullptr);
    // Choosing ENet fills session entry 0 with the name 'direct'. The "and 1 or 0" turns the
    // script's truth value into a number that can be read back.
    EXPECT_EQ(context.Number("mp_sessions[0].name == 'direct' and 1 or 0"), 1);
    wrapper.SetProvider(DP_PROVIDER_ENET);
    EXPECT_EQ(wrapper.Provider(), first);
    wrapper.SetProvider(DP_PROVIDER_GAMEKIT);
    EXPECT_EQ(wrapper.Provider(), nullptr);
    EXPECT_EQ(wrapper.InitializeConnection(0, "v", 1), DPWrapper::DP_LOST);
    EXPECT_FALSE(wrapper.PumpEvents());
}

// A new player gets the lowest free id. With 2 freed and 1 and 3 in use, the first newcomer gets
// 2, the next three get 4, 5 and 6, and the last gets 0, which stands for no player.
TEST(DPWrapper, HostNumbersPlayersInJoinOrderAndReusesFreedIds) {
    HostWithClients host;
    std::vector<int> ids;
    for (const DP_Player* player : host.wrapper.Players())
        ids.push_back(player->id);
    EXPECT_EQ(ids, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(host.wrapper.LocalPlayerId(), 1);
    EXPECT_EQ(host.context.Number("mp_sessions[1].players"), 3);
    host.wrapper.DestroyPlayer(2);
    EXPECT_EQ(host.peerB.m_disconnects, 1);
    // The remaining client is told; the host's own record has no peer.
    ASSERT_EQ(host.peerC.m_sent.size(), 1u);
    EXPECT_EQ(host.peerC.TypeAt(0), DPWrapper::PKT_PLAYER_REMOVED);
    // Two type bytes and the four-byte id of the removed player.
    EXPECT_EQ(host.peerC.m_sent[0]->size, 6u);
    EXPECT_EQ(host.peerC.m_sent[0]->flags, 0x200u);
    CRecordingPeer more[5];
    int id = -1;
    host.wrapper.CreatePlayer(&id, "", &more[0], nullptr, 0);
    EXPECT_EQ(id, 2);
    for (int i = 1; i < 5; ++i)
        host.wrapper.CreatePlayer(&id, "", &more[i], nullptr, 0);
    EXPECT_EQ(id, 0) << "a seventh player finds no id";
}

TEST(DPWrapper, JoinCheckAnswersByPasswordAndControlPacketsHaveTheirSizes) {
    HostWithClients host;
    CRecordingPeer joiner;
    // Builds a join request of 2 type bytes and a 136-byte record, with the password at byte 68 of
    // the record. The zero fill leaves the other fields empty and ends the password text.
    auto request = [&](const char* password) {
        std::vector<unsigned char> bytes(138, 0);
        bytes[0] = DPWrapper::PKT_JOIN_REQUEST;
        std::memcpy(&bytes[2 + 68], password, std::strlen(password));
        DP_Event event = PacketEvent(&joiner, 1, bytes);
        host.wrapper.HandleEvent(event);
    };
    request("wrong");
    ASSERT_EQ(joiner.m_sent.size(), 1u);
    EXPECT_EQ(joiner.TypeAt(0), DPWrapper::PKT_WRONG_PASSWORD);
    EXPECT_EQ(joiner.m_sent[0]->size, 2u);
    EXPECT_EQ(host.wrapper.Players().size(), 3u);
    request("pw");
    // The player list (4 records), the list again and the details, then the acceptance.
    ASSERT_GE(joiner.m_sent.size(), 3u);
    // Starts at 1 because entry 0 is the wrong-password answer to the first request.
    for (size_t i = 1; i < joiner.m_sent.size(); ++i) {
        EXPECT_EQ(joiner.m_sent[i]->flags, 0x200u);
        EXPECT_EQ(joiner.m_channels[i], 1);
        const uint16_t type = joiner.TypeAt(i);
        // The acceptance carries just a four-byte id, 2 + 4 = 6; the others carry a full record, 2
        // + 136 = 138.
        EXPECT_EQ(joiner.m_sent[i]->size, type == DPWrapper::PKT_JOIN_ACCEPTED ? 6u : 138u) << type;
    }
    // The acceptance has to come last, so that the client already holds the players and the
    // session details when it is let in.
    EXPECT_EQ(joiner.TypeAt(joiner.m_sent.size() - 1), DPWrapper::PKT_JOIN_ACCEPTED);
    // Low byte of the id given to the joiner: 1, 2 and 3 are taken, so it is 4.
    EXPECT_EQ(joiner.m_sent.back()->data[2], 4);
    // Without 0x02 in the flags any password is let in.
    host.context.Run("mp_sessions[1].flags = 0");
    CRecordingPeer open;
    // The password field stays empty while the entry still holds 'pw', so only the cleared flag
    // can explain the acceptance.
    std::vector<unsigned char> bytes(138, 0);
    bytes[0] = DPWrapper::PKT_JOIN_REQUEST;
    DP_Event event = PacketEvent(&open, 1, bytes);
    host.wrapper.HandleEvent(event);
    ASSERT_FALSE(open.m_sent.empty());
    EXPECT_EQ(open.TypeAt(open.m_sent.size() - 1), DPWrapper::PKT_JOIN_ACCEPTED);
}

// The host takes the sender from the connection a packet came on and drops a packet whose sender
// id belongs to another player. A packet with the right sender is queued when addressed to the
// host and passed on when addressed to another player.
TEST(DPWrapper, HostTrustsNoClaimOfAnotherPlayer) {
    HostWithClients host;
    CLogCapture log;
    // Player 2 (peerB) claims to be player 3; then sends as itself to the host and to player 3.
    DP_Event forged = PacketEvent(&host.peerB, 0, GamePacket(3, 1, "x"));
    host.wrapper.HandleEvent(forged);
    EXPECT_EQ(host.wrapper.IncomingCount(), 0u);
    DP_Event own = PacketEvent(&host.peerB, 0, GamePacket(2, 1, "y"));
    host.wrapper.HandleEvent(own);
    EXPECT_EQ(host.wrapper.IncomingCount(), 1u);
    DP_Event relay = PacketEvent(&host.peerB, 0, GamePacket(2, 3, "zz"));
    host.wrapper.HandleEvent(relay);
    ASSERT_EQ(host.peerC.m_sent.size(), 1u);
    EXPECT_EQ(host.peerC.m_channels[0], 0);
    EXPECT_EQ(host.peerC.m_sent[0]->flags & 0x200, 0x200u);
    // The ids are kept when a packet is passed on: 8 bytes of ids plus the 2 of "zz".
    EXPECT_EQ(host.peerC.m_sent[0]->size, 10u);
    // Host-only control packets from a client, and a removal of someone else, change nothing.
    for (uint16_t type : {DPWrapper::PKT_SESSION_DETAILS, DPWrapper::PKT_PLAYER_INFO, DPWrapper::PKT_JOIN_ACCEPTED,
                          DPWrapper::PKT_PLAYER_REMOVED}) {
        // Full record size, so that a packet is not dropped merely for being short. Byte 2 names
        // player 3, which makes the removal one of somebody else.
        std::vector<unsigned char> bytes(138, 0);
        bytes[0] = static_cast<unsigned char>(type);
        bytes[2] = 3;
        DP_Event event = PacketEvent(&host.peerB, 1, bytes);
        host.wrapper.HandleEvent(event);
    }
    EXPECT_EQ(host.wrapper.Players().size(), 3u);
    EXPECT_EQ(host.context.Number("mp_sessions[1].players"), 3);
    // Player 2 may remove itself.
    std::vector<unsigned char> self = {DPWrapper::PKT_PLAYER_REMOVED, 0, 2, 0, 0, 0};
    DP_Event leave = PacketEvent(&host.peerB, 1, self);
    host.wrapper.HandleEvent(leave);
    EXPECT_EQ(host.wrapper.GetPlayer(2), nullptr);
}

TEST(DPWrapper, ShortAndUnknownPacketsAreDroppedWithALine) {
    HostWithClients host;
    CLogCapture log;
    DP_Event unknown = PacketEvent(&host.peerB, 1, {11, 0, 1, 2});
    host.wrapper.HandleEvent(unknown);
    EXPECT_TRUE(log.Has("UNKNOWN PACKET: 11"));
    // The removal names player 2, the sender itself, so it would be obeyed if it had all 6 bytes;
    // only its length stops it. The last one is a single byte and does not even hold a whole type.
    const std::vector<std::vector<unsigned char>> shortOnes = {
        {DPWrapper::PKT_JOIN_REQUEST, 0, 1}, {DPWrapper::PKT_PLAYER_REMOVED, 0, 2, 0}, {5}};
    for (const auto& bytes : shortOnes) {
        DP_Event event = PacketEvent(&host.peerB, 1, bytes);
        host.wrapper.HandleEvent(event);
    }
    EXPECT_TRUE(host.peerB.m_sent.empty());
    EXPECT_NE(host.wrapper.GetPlayer(2), nullptr);
    // Game packets need 8 bytes for the two ids, so 7 is the longest that is still too short.
    for (size_t size : {0u, 7u}) {
        DP_Event event = PacketEvent(&host.peerB, 0, std::vector<unsigned char>(size, 0));
        host.wrapper.HandleEvent(event);
    }
    EXPECT_EQ(host.wrapper.IncomingCount(), 0u);
}

// The length goes in as the room in the buffer and comes out as the size of the message without
// its ids. With room for 4, "hello" stays queued and 5 is reported, so the caller can try again
// with enough room. An empty queue sets the length to 0.
TEST(DPWrapper, ReceiveIntoAShortBufferReportsTheLengthAndKeepsThePacket) {
    HostWithClients host;
    DP_Event event = PacketEvent(&host.peerB, 0, GamePacket(2, 1, "hello"));
    host.wrapper.HandleEvent(event);
    int from = 0, to = 0;
    unsigned char buffer[8];
    unsigned length = 4;
    EXPECT_EQ(host.wrapper.Receive(&from, &to, 0, buffer, &length), DPWrapper::DP_BUFFER_TOO_SMALL);
    EXPECT_EQ(length, 5u);
    EXPECT_EQ(host.wrapper.IncomingCount(), 1u);
    length = sizeof buffer;
    EXPECT_EQ(host.wrapper.Receive(&from, &to, 0, buffer, &length), DPWrapper::DP_OK);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), length), "hello");
    EXPECT_EQ(from, 2);
    EXPECT_EQ(to, 1);
    EXPECT_EQ(host.wrapper.Receive(&from, &to, 0, buffer, &length), DPWrapper::DP_NO_MESSAGE);
    EXPECT_EQ(length, 0u);
}

TEST(DPWrapper, ClientJoinsThroughOpenAndHearsOnlyItsHost) {
    CLoopbackKit kit(2);
    ASSERT_TRUE(kit.Host("alice", "secret"));
    DPWrapper& host = *kit[0].network.GetDirectPlayInterface();
    EXPECT_EQ(kit[0].context.Number("mp_sessions[2].flags"), 2) << "a password asks for 0x02";
    kit.PrepareJoin(1, "bob", "nope");
    DPWrapper& client = *kit[1].network.GetDirectPlayInterface();
    int result = client.Open(0, 1, "bob");
    EXPECT_EQ(result, DPWrapper::DP_CONNECTING);
    // Open does not block: it is called again after each round of pumping until it answers
    // something other than DP_CONNECTING.
    for (int i = 0; i < 20000 && result == DPWrapper::DP_CONNECTING; ++i) {
        kit.PumpAll();
        result = client.Open(0, 1, "bob");
    }
    EXPECT_EQ(result, DPWrapper::DP_WRONG_PASSWORD);
    kit.ResetJoin(1);
    kit.PrepareJoin(1, "bob", "secret");
    ASSERT_EQ(kit.Join(1), CNetwork::ERROR_NONE);
    // The host's own player has id 1, so the first client to join gets 2.
    EXPECT_EQ(client.OwnId(), 2);
    // Game packets from a machine other than the host are not taken.
    CRecordingPeer stranger;
    // The ids are those of a real packet from the host to this client, so the peer is all that
    // gives the stranger away.
    DP_Event event = PacketEvent(&stranger, 0, GamePacket(1, 2, "x"));
    client.HandleEvent(event);
    EXPECT_EQ(client.IncomingCount(), 0u);
    // Once the host is gone the client is lost for good.
    kit[0].network.CloseSession(1);
    // Either sign will do, since pumping the network may notice the loss and close the session
    // before the state is looked at.
    ASSERT_TRUE(
        kit.PumpUntil([&] { return client.State() == DPWrapper::STATE_LOST || !kit[1].network.m_bSessionOpen; }));
    (void)host;
}

TEST(DPWrapper, UnansweredJoinEndsAfterFifteenSeconds) {
    CLoopbackKit kit(2);
    ASSERT_TRUE(kit.Host("alice"));
    // A host whose entry has no password text ignores the request.
    kit[0].context.Run("mp_sessions[2].password = nil");
    kit.PrepareJoin(1, "bob", "");
    // The wait is measured on the test context's clock, which moves in steps of 100, so the test
    // need not last as long as the timeout.
    kit[1].context.m_step = 100;
    const uint32_t start = kit[1].context.m_now;
    // The wait gives up at the deadline and drops the connection, which ends the join.
    EXPECT_EQ(kit.Join(1), CNetwork::ERROR_CANNOTCONNECT);
    // The lower bound shows that the join did not give up early, the upper one that the timeout
    // was not waited out twice. The unsigned difference stays right even if the clock wraps.
    EXPECT_GE(kit[1].context.m_now - start, DPWrapper::JOIN_TIMEOUT);
    EXPECT_LT(kit[1].context.m_now - start, 2 * DPWrapper::JOIN_TIMEOUT);
    EXPECT_EQ(kit[0].network.GetDirectPlayInterface()->GetPlayer(2), nullptr);
}

TEST(DPWrapper, NetworkLogStartsAfreshAndStampsEveryLine) {
    CTestTreeHome home;
    {
        // The inner scope ends the wrapper's life before the log is read back.
        DPWrapper wrapper(nullptr);
        DPWrapper::NetworkLog("first %d", 1);
        DPWrapper::NetworkLog("second");
    }
    const std::string text = home.ReadLog();
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.find("earlier"), std::string::npos);
    EXPECT_NE(text.find(": Log started "), std::string::npos);
    size_t lines = 0;
    for (size_t at = 0; at < text.size(); at = text.find('\n', at) + 1) {
        const std::string line = text.substr(at, text.find('\n', at) - at);
        // A line begins with eight characters of time stamp, followed by a colon and a space.
        EXPECT_EQ(line.size() > 10 && line[8] == ':' && line[9] == ' ', true) << line;
        ++lines;
    }
    // The "Log started" line and the two written above.
    EXPECT_EQ(lines, 3u);
    EXPECT_NE(text.find(": first 1\n"), std::string::npos);
}

namespace {

// A joining client whose host is a recording peer: the provider aims at a loopback port where
// nothing listens, the host's session details made the peer its server, and Open has sent the
// join request (state 3).
struct ClientAwaitingAnswer {
    ClientAwaitingAnswer() : wrapper(&context) {
        // Nobody answers on the chosen port, so closing must not spend time waiting for a reply.
        // The setting is static and would carry over into later tests if the destructor did not
        // set it again.
        DPProviderEnet::s_closeWaitMs = 0;
        wrapper.SetProvider(DP_PROVIDER_ENET);
        const std::string entry = "mp_sessions[0].name = '127.0.0.1:" + std::to_string(CLoopbackKit::FreePort()) +
                                  "'\nmp_sessions[0].password = 'pw'";
        context.Run(entry.c_str());
        EXPECT_EQ(wrapper.Open(0, 1, "bob"), DPWrapper::DP_CONNECTING);
        // Session details from a peer make that peer the server. The record is all zeros but has
        // its full 136 bytes, as a shorter one would be dropped.
        Control(&host, DPWrapper::PKT_SESSION_DETAILS, std::vector<unsigned char>(136, 0));
        EXPECT_EQ(wrapper.ServerPeer(), &host);
        // The first Open had no server to write to; this one has, and sends the join request.
        EXPECT_EQ(wrapper.Open(0, 1, "bob"), DPWrapper::DP_CONNECTING);
    }
    ~ClientAwaitingAnswer() { DPProviderEnet::s_closeWaitMs = 1000; }
    // Delivers a control packet as if it had come from the given peer, putting the two type bytes,
    // low byte first, in front of the payload.
    void Control(IDPPeer* from, uint16_t type, std::vector<unsigned char> payload) {
        payload.insert(payload.begin(), {static_cast<unsigned char>(type), static_cast<unsigned char>(type >> 8)});
        DP_Event event = PacketEvent(from, 1, payload);
        wrapper.HandleEvent(event);
    }
    CTestNetContext context;
    DPWrapper wrapper;
    CRecordingPeer host;
};

} // namespace

TEST(DPWrapper, AJoiningClientSendsOneRequestAndOpenAnswersByTheHostsReply) {
    const struct {
        uint16_t reply;
        int open;
    } cases[] = {{DPWrapper::PKT_JOIN_ACCEPTED, DPWrapper::DP_OK},
                 {DPWrapper::PKT_WRONG_PASSWORD, DPWrapper::DP_WRONG_PASSWORD},
                 {DPWrapper::PKT_SESSION_FULL, DPWrapper::DP_FULL},
                 {DPWrapper::PKT_JOIN_ERROR, DPWrapper::DP_JOIN_FAILED}};
    for (const auto& c : cases) {
        ClientAwaitingAnswer client;
        ASSERT_EQ(client.host.m_sent.size(), 1u) << c.reply;
        const DP_Packet& request = *client.host.m_sent[0];
        EXPECT_EQ(client.host.TypeAt(0), DPWrapper::PKT_JOIN_REQUEST);
        EXPECT_EQ(request.size, 138u);
        EXPECT_EQ(request.flags, 0x200u);
        EXPECT_EQ(client.host.m_channels[0], 1);
        // The record begins after the two type bytes, so the name at its byte 4 is byte 6 here and
        // the password at its byte 68 is byte 70. Only ten characters are compared, as the port
        // behind them differs from run to run.
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(request.data + 6), 10), "127.0.0.1:");
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(request.data + 70)), "pw");
        EXPECT_EQ(client.wrapper.Open(0, 1, "bob"), DPWrapper::DP_CONNECTING) << "still awaiting the answer";
        // The same reply from a machine that is not the host changes nothing.
        CRecordingPeer stranger;
        // For an acceptance these four bytes are the id given to the client, 5. The other replies
        // are sent with the same bytes, so only the type differs between the cases.
        client.Control(&stranger, c.reply, {5, 0, 0, 0});
        EXPECT_EQ(client.wrapper.Open(0, 1, "bob"), DPWrapper::DP_CONNECTING) << c.reply;
        client.Control(&client.host, c.reply, {5, 0, 0, 0});
        EXPECT_EQ(client.wrapper.Open(0, 1, "bob"), c.open) << c.reply;
        EXPECT_EQ(client.host.m_sent.size(), 1u) << "one request only";
        if (c.reply == DPWrapper::PKT_JOIN_ACCEPTED) EXPECT_EQ(client.wrapper.OwnId(), 5);
    }
}

// Losing the host empties the players and the session, but the state stays at lost: Open keeps
// answering DP_LOST and does not start a new join. It takes Close to get back to idle.
TEST(DPWrapper, AClientThatLostItsHostStaysLostUntilClosed) {
    ClientAwaitingAnswer client;
    client.Control(&client.host, DPWrapper::PKT_PLAYER_INFO, std::vector<unsigned char>(136, 0));
    client.Control(&client.host, DPWrapper::PKT_JOIN_ACCEPTED, {2, 0, 0, 0});
    ASSERT_EQ(client.wrapper.Open(0, 1, "bob"), DPWrapper::DP_OK);
    DP_Event lost;
    lost.kind = DP_Event::DISCONNECT;
    lost.peer = &client.host;
    client.wrapper.HandleEvent(lost);
    EXPECT_EQ(client.wrapper.State(), DPWrapper::STATE_LOST);
    EXPECT_TRUE(client.wrapper.Players().empty());
    EXPECT_EQ(client.wrapper.Session(), -1);
    EXPECT_EQ(client.wrapper.Open(0, 1, "bob"), DPWrapper::DP_LOST);
    EXPECT_FALSE(client.wrapper.PumpEvents());
    client.wrapper.Close();
    EXPECT_EQ(client.wrapper.State(), DPWrapper::STATE_IDLE);
    // Nothing of the last session is kept for the next: game packets are taken again until a
    // new player exists.
    EXPECT_EQ(client.wrapper.LocalPlayerId(), -1);
    EXPECT_EQ(client.wrapper.OwnId(), 0);
}

// Joining by address connects before the player has given the password: the join request goes
// out only when the join is asked, with the password the session entry holds then.
TEST(DPWrapper, AConnectionMadeBeforeTheJoinSendsTheRequestWithThePasswordGivenLater) {
    const struct {
        const char* given;
        int error;
    } cases[] = {{"secret", CNetwork::ERROR_NONE}, {"wrong", CNetwork::ERROR_INVALIDPASSWORD}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.given);
        CLoopbackKit kit(2);
        ASSERT_TRUE(kit.Host("alice", "secret"));
        kit.PrepareJoin(1, "bob", "");
        CNetwork& network = kit[1].network;
        DPWrapper& client = *network.GetDirectPlayInterface();
        // Starts the connection alone. The state stays at connecting even when the link is up,
        // because no join has been asked for.
        network.InitializeConnectionToServiceProvider(0);
        ASSERT_EQ(client.State(), DPWrapper::STATE_CONNECTING);
        ASSERT_TRUE(kit.PumpUntil([&] { return client.ServerPeer() != nullptr; })) << "the connection completes";
        // Rounds after the connection: nothing was asked of the host yet.
        for (int round = 0; round < 50; ++round)
            kit.PumpAll();
        EXPECT_EQ(client.State(), DPWrapper::STATE_CONNECTING);
        // The host counts the connection as pending: linked, but not yet a player.
        EXPECT_EQ(kit[0].network.GetDirectPlayInterface()->PendingCount(), 1u);
        // Changes the password in the entry after the connection was made. A request sent too
        // early would have carried the empty one, and the first case would fail.
        const std::string chunk = std::string("mp_sessions[0].password = '") + c.given + "'";
        kit[1].context.Run(chunk.c_str());
        EXPECT_EQ(kit.Join(1), c.error);
        kit[1].network.CloseSession(1);
        kit[0].network.CloseSession(1);
    }
}

TEST(DPWrapper, ASecondHostOnATakenPortIsRefusedAndOpensNoSession) {
    CLoopbackKit kit(2);
    ASSERT_TRUE(kit.Host("alice"));
    CNetwork& second = kit[1].network;
    // The second host is set up by hand, in the order provider, connection, names, so that the
    // failure falls on HostNewSession itself and not on a step before it.
    second.EnumerateServiceProviders();
    ASSERT_TRUE(second.SelectServiceProvider(0));
    ASSERT_TRUE(second.InitializeConnectionToServiceProvider(1));
    second.m_sSessionNameToMake = "Second";
    second.m_bSessionNameToMake = 1;
    second.m_sLocalPlayerName = "carol";
    second.m_bPlayerNameToMake = 1;
    EXPECT_FALSE(second.HostNewSession()) << "port " << kit.Port() << " is the first host's";
    EXPECT_EQ(second.m_bHosting, 0);
    EXPECT_EQ(second.m_bSessionOpen, 0);
    // Pumping after the failed attempt must not open the session belatedly.
    kit.PumpAll();
    EXPECT_EQ(second.m_bSessionOpen, 0) << "the pump finds nothing listening either";
    int error = 0;
    EXPECT_FALSE(second.CreatePlayer(error));
    EXPECT_EQ(kit[0].network.m_bHosting, 1) << "the first host is untouched";
    kit[0].network.CloseSession(1);
}

// Two games on one user folder: the second writes a network log of its own while the first holds
// "network.log", which keeps every line of the first; with every name held none is written.
TEST(DPWrapper, AGameWritesItsOwnNetworkLogWhileAnotherHoldsOne) {
    CTestTreeHome home;
    std::string first;
    // The other game is played by a second open file in this same process, so a name has to count
    // as held for each open file and not for each process.
    FILE* other = DPWrapper::OpenOwnNetworkLog(&first);
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(std::filesystem::path(first).filename(), "network.log");
    std::fputs("the other game\n", other);
    // The text has to leave the stdio buffer, because ReadLog reads the file while this handle is
    // still open.
    std::fflush(other);
    {
        // With "network.log" held, this wrapper writes to "network-2.log". The scope ends its hold
        // on that name, which the loop below needs in order to take all the remaining ones.
        DPWrapper wrapper(nullptr);
        DPWrapper::NetworkLog("this game %d", 2);
    }
    EXPECT_EQ(home.ReadLog(), "the other game\n") << "not truncated, not written into";
    EXPECT_NE(home.ReadLog("network-2.log").find(": this game 2\n"), std::string::npos);

    std::vector<FILE*> held{other};
    // Starts at 1 because the first name is already held; with nine names, eight more are opened
    // here.
    for (int i = 1; i < DPWrapper::NETWORK_LOG_NAMES; ++i) {
        held.push_back(DPWrapper::OpenOwnNetworkLog());
        ASSERT_NE(held.back(), nullptr) << i;
    }
    {
        CLogCapture log;
        EXPECT_EQ(DPWrapper::OpenOwnNetworkLog(), nullptr);
        EXPECT_TRUE(log.Has("No network log is written: the 9 network logs of the user folder are in use by other "
                            "games"));
    }
    // Closing a file is all it takes to release its name, and the search starts again at
    // "network.log".
    for (FILE* file : held)
        std::fclose(file);
    FILE* again = DPWrapper::OpenOwnNetworkLog(&first);
    ASSERT_NE(again, nullptr) << "a name let go is taken again";
    EXPECT_EQ(std::filesystem::path(first).filename(), "network.log");
    std::fclose(again);
}

// A client learns why its session ended: the host ending it (its own player removed first)
// reads otherwise than a host whose connection went without a word.
TEST(DPWrapper, AClientTellsAHostThatEndedTheGameFromOneThatWasLost) {
    const struct {
        bool quits;
        int32_t cause;
    } cases[] = {{true, CNetwork::SESSION_END_HOST_QUIT}, {false, CNetwork::SESSION_END_HOST_LOST}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.quits ? "the host quits" : "the host is lost");
        CLoopbackKit kit(2);
        ASSERT_TRUE(kit.Host("alice"));
        // The client must have a player of its own, since the host finds the connection to drop
        // through player 2.
        ASSERT_TRUE(kit.JoinAndCreate(1, "bob"));
        CNetwork& client = kit[1].network;
        EXPECT_EQ(client.m_nSessionEndCause, CNetwork::SESSION_END_NONE);
        // CloseSession announces the end before the connection goes, whereas Drop on the host's
        // side of the connection leaves the client with nothing but the loss.
        if (c.quits)
            kit[0].network.CloseSession(1);
        else
            // The connection goes without a word, as when the host's game or its network dies.
            kit[0].network.GetDirectPlayInterface()->GetPlayer(2)->peer->Drop();
        ASSERT_TRUE(kit.PumpUntil([&] { return client.m_bSessionOpen == 0; }));
        EXPECT_EQ(client.m_nSessionEndCause, c.cause);
        // Runs in both cases, so after a quit it meets a session that is already closed.
        kit[0].network.CloseSession(1);
    }
}
