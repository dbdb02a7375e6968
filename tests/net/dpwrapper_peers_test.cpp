// The host against machines that do not play by the rules: connections that never join, password
// guessers, floods of packets, forged players and taken names. The unit cases drive the wrapper
// with recording peers and a test clock; the hostile-peer cases speak the transport's packets over
// a raw ENet endpoint of their own on 127.0.0.2 (loopback only) to a real hosting node of the
// loopback kit, every attack bounded in count and in pump rounds.
#include <enet/enet.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "LogCapture.h"
#include "NetLoopback.h"
#include "TestTree.h"
#include "app/Quorin.h"
#include "app/QuorinLua.h"
#include "core/QuDimm.h"
#include "core/QuDimmPrivate.h"
#include "core/QuIni.h"
#include "net/dppeerlog.h"
#include "net/dpwrapper.h"

#include "HostilePeers.h"

using namespace peers_test;

TEST(DPWrapperPeers, AConnectionThatDoesNotJoinIsDroppedAtItsDeadlineOnce) {
    CPeersHome home;
    GuardedHost host;
    CAddressedPeer idle("10.0.0.5"), joiner("10.0.0.6");
    host.context.m_now = 1000;
    host.Connect(&idle);
    host.Connect(&joiner);
    EXPECT_EQ(host.wrapper.PendingCount(), 2u);
    host.Packet(&joiner, 1, Info(DPWrapper::PKT_JOIN_REQUEST, 1, "g", "pw"));
    EXPECT_EQ(host.wrapper.PendingCount(), 2u) << "accepted, its player is still to come";
    // Until it joins, a connection has the player list and the session details, nothing more:
    // not the updates of the players who join, nor their game packets.
    const std::vector<uint16_t> told = GuardedHost::Types(idle);
    EXPECT_EQ(told, (std::vector<uint16_t>{DPWrapper::PKT_PLAYER_INFO, DPWrapper::PKT_SESSION_DETAILS}));
    host.Packet(&joiner, 1, Info(DPWrapper::PKT_CLIENT_INFO, 2, "joiner", ""));
    EXPECT_EQ(host.wrapper.PendingCount(), 1u) << "a player waits no more";
    host.wrapper.Send(1, 2, 0x200, "x", 1);
    EXPECT_EQ(GuardedHost::Types(idle), told);
    host.context.m_now = 1000 + 5000;
    host.wrapper.DropIdleConnections();
    EXPECT_EQ(idle.m_drops, 0) << "at the deadline itself it may still join";
    host.context.m_now = 1000 + 5001;
    host.wrapper.DropIdleConnections();
    host.wrapper.DropIdleConnections();
    EXPECT_EQ(idle.m_drops, 1);
    EXPECT_EQ(joiner.m_drops, 0);
    EXPECT_EQ(host.wrapper.PendingCount(), 0u);
    EXPECT_EQ(home.Count("Dropped the connection from 10.0.0.5: no join within 5 s"), 1);
    EXPECT_NE(host.wrapper.GetPlayer(&joiner), nullptr);
}

// A connection accepted into the session that never makes its player holds an id until the
// deadline: then it goes with its record, and the players are told as of any departure.
TEST(DPWrapperPeers, AnAcceptedConnectionThatNeverMakesItsPlayerGoesAtTheDeadline) {
    CPeersHome home;
    GuardedHost host;
    CAddressedPeer player("10.0.0.7"), silent("10.0.0.8");
    host.context.m_now = 1000;
    host.Connect(&player);
    host.Packet(&player, 1, Info(DPWrapper::PKT_JOIN_REQUEST, 1, "g", "pw"));
    host.Packet(&player, 1, Info(DPWrapper::PKT_CLIENT_INFO, 2, "player", ""));
    host.context.m_now = 2000;
    host.Connect(&silent);
    host.Packet(&silent, 1, Info(DPWrapper::PKT_JOIN_REQUEST, 1, "g", "pw"));
    ASSERT_NE(host.wrapper.GetPlayer(3), nullptr);
    const size_t told = player.m_sent.size();
    host.context.m_now = 2000 + 5000;
    host.wrapper.DropIdleConnections();
    EXPECT_NE(host.wrapper.GetPlayer(3), nullptr) << "at the deadline itself it may still make it";
    host.context.m_now = 2000 + 5001;
    host.wrapper.DropIdleConnections();
    EXPECT_EQ(silent.m_drops, 1);
    EXPECT_EQ(host.wrapper.GetPlayer(3), nullptr) << "its id is free again";
    EXPECT_EQ(player.m_drops, 0);
    EXPECT_EQ(GuardedHost::Types(player, told), std::vector<uint16_t>{DPWrapper::PKT_PLAYER_REMOVED});
    EXPECT_EQ(home.Count("Dropped the connection from 10.0.0.8: no join within 5 s"), 1);
    EXPECT_EQ(host.wrapper.PendingCount(), 0u);
}

TEST(DPWrapperPeers, WrongPasswordsSlowAndThenTurnAwayTheirAddressOnly) {
    CPeersHome home;
    GuardedHost host;
    CAddressedPeer guesser("127.0.0.2"), player("127.0.0.1");
    host.context.m_now = 10000;
    host.Connect(&guesser);
    const size_t start = guesser.m_sent.size();
    auto guess = [&](const char* password) {
        host.Packet(&guesser, 1, Info(DPWrapper::PKT_JOIN_REQUEST, 1, "g", password));
    };
    // Tries 2: both answered at once and logged with the address.
    guess("a");
    guess("b");
    EXPECT_EQ(GuardedHost::Types(guesser, start),
              (std::vector<uint16_t>{DPWrapper::PKT_WRONG_PASSWORD, DPWrapper::PKT_WRONG_PASSWORD}));
    EXPECT_EQ(home.Count("Wrong password from 127.0.0.2 ("), 2);
    // Then each waits the delay: before it even the right password is answered as wrong, unread.
    host.context.m_now = 10000 + 1000;
    guess("pw");
    EXPECT_EQ(guesser.TypeAt(guesser.m_sent.size() - 1), DPWrapper::PKT_WRONG_PASSWORD);
    EXPECT_EQ(host.wrapper.GetPlayer(&guesser), nullptr);
    EXPECT_EQ(home.Count("Wrong password from 127.0.0.2 ("), 2) << "an unread request is no guess";
    // Meanwhile the right password from another address joins at once.
    host.Connect(&player);
    host.Packet(&player, 1, Info(DPWrapper::PKT_JOIN_REQUEST, 1, "g", "pw"));
    EXPECT_EQ(player.TypeAt(player.m_sent.size() - 1), DPWrapper::PKT_JOIN_ACCEPTED);
    // Past the delay the guess is read again; the next one waits twice as long.
    host.context.m_now = 10000 + 1001;
    guess("c");
    EXPECT_EQ(home.Count("Wrong password from 127.0.0.2 (3 in a row)"), 1);
    host.context.m_now = 11001 + 2000;
    guess("d");
    EXPECT_EQ(home.Count("(4 in a row)"), 0);
    host.context.m_now = 11001 + 2001;
    EXPECT_EQ(guesser.m_drops, 0);
    guess("e");
    // Twice the tries: the address is dropped and turned away for the lockout.
    EXPECT_EQ(guesser.m_drops, 1);
    EXPECT_EQ(home.Count("Turning away 127.0.0.2 for 60 s after 4 wrong passwords"), 1);
    CAddressedPeer again("127.0.0.2");
    host.context.m_now = 13002 + 60000;
    host.Connect(&again);
    EXPECT_EQ(again.m_drops, 1) << "a new connection from it is dropped";
    host.context.m_now = 13002 + 60001;
    CAddressedPeer later("127.0.0.2");
    host.Connect(&later);
    host.Packet(&later, 1, Info(DPWrapper::PKT_JOIN_REQUEST, 1, "g", "pw"));
    EXPECT_EQ(later.m_drops, 0);
    EXPECT_EQ(later.TypeAt(later.m_sent.size() - 1), DPWrapper::PKT_JOIN_ACCEPTED) << "after the lockout";
}

// A player of the session that asks to join again is answered by its password and never counted
// as a guesser: it is neither slowed nor dropped, and a right answer gives it its own id.
TEST(DPWrapperPeers, AJoinedPlayerAskingAgainIsNoGuesser) {
    CPeersHome home;
    GuardedHost host;
    CAddressedPeer player("127.0.0.1");
    host.Connect(&player);
    host.Packet(&player, 1, Info(DPWrapper::PKT_JOIN_REQUEST, 1, "g", "pw"));
    ASSERT_NE(host.wrapper.GetPlayer(&player), nullptr);
    const int32_t id = host.wrapper.GetPlayer(&player)->id;
    const size_t start = player.m_sent.size();
    for (int i = 0; i < 3 * TestLimits().passwordTries; ++i)
        host.Packet(&player, 1, Info(DPWrapper::PKT_JOIN_REQUEST, 1, "g", "wrong"));
    EXPECT_EQ(GuardedHost::Types(player, start),
              std::vector<uint16_t>(3 * TestLimits().passwordTries, DPWrapper::PKT_WRONG_PASSWORD));
    EXPECT_EQ(player.m_drops, 0);
    EXPECT_EQ(home.Count("Wrong password from"), 0);
    host.Packet(&player, 1, Info(DPWrapper::PKT_JOIN_REQUEST, 1, "g", "pw"));
    ASSERT_EQ(player.TypeAt(player.m_sent.size() - 1), DPWrapper::PKT_JOIN_ACCEPTED);
    int32_t answered = 0;
    std::memcpy(&answered, player.m_sent.back()->data + 2, 4);
    EXPECT_EQ(answered, id);
    EXPECT_EQ(host.wrapper.Players().size(), 2u) << "no second record";
}

// The wait doubles with each wrong password past the tries and stops growing at a day, however
// long the delay set: the doubling never wraps round to a short wait.
TEST(DPWrapperPeers, TheWaitBetweenGuessesDoublesUpToADay) {
    CPeersHome home;
    GuardedHost host;
    DPPeerLimits limits = TestLimits();
    limits.passwordTries = 20;
    limits.passwordDelayMs = 600000;
    limits.passwordLockoutMs = 0;
    host.wrapper.SetLimits(limits);
    CAddressedPeer guesser("127.0.0.2");
    uint32_t last = 1000;
    host.context.m_now = last;
    host.Connect(&guesser);
    auto guess = [&] { host.Packet(&guesser, 1, Info(DPWrapper::PKT_JOIN_REQUEST, 1, "g", "nope")); };
    for (int i = 0; i < limits.passwordTries; ++i)
        guess();
    ASSERT_EQ(home.Count("Wrong password from 127.0.0.2"), limits.passwordTries);
    constexpr uint64_t DAY = 86400000;
    for (int beyond = 0; beyond < limits.passwordTries - 1; ++beyond) {
        SCOPED_TRACE(beyond);
        const uint32_t wait = static_cast<uint32_t>(std::min<uint64_t>(uint64_t{600000} << beyond, DAY));
        host.context.m_now = last + wait;
        guess();
        EXPECT_EQ(home.Count("Wrong password from 127.0.0.2"), limits.passwordTries + beyond) << "read too soon";
        host.context.m_now = last + wait + 1;
        guess();
        ASSERT_EQ(home.Count("Wrong password from 127.0.0.2"), limits.passwordTries + beyond + 1) << "never read";
        last = host.context.m_now;
    }
    EXPECT_EQ(guesser.m_drops, 0) << "one short of twice the tries";
}

TEST(DPWrapperPeers, LinesAPeerCausesAreCountedAgainstItsBudget) {
    CPeersHome home;
    GuardedHost host;
    CLogCapture log;
    CAddressedPeer flooder("10.0.0.9"), other("10.0.0.10");
    host.context.m_now = 50000;
    DPPeerLimits limits = TestLimits();
    limits.logLines = 5;
    host.wrapper.SetLimits(limits);
    host.Connect(&flooder);
    host.Connect(&other);
    dppeerlog::Reset();
    // Unknown types go to the game's log, cut ones to the network log: one budget for both.
    for (int i = 0; i < 1000; ++i)
        host.Packet(&flooder, 1, i % 2 == 0 ? std::vector<unsigned char>{0x63, 0} : std::vector<unsigned char>{1});
    int gameLines = 0;
    for (const std::string& line : log.Lines())
        gameLines += line.find("UNKNOWN PACKET") != std::string::npos ? 1 : 0;
    EXPECT_EQ(gameLines + home.Count("A control packet of 1 bytes from 10.0.0.9 refused"), 5);
    EXPECT_EQ(dppeerlog::Suppressed("10.0.0.9"), 995);
    // Another peer has its own budget.
    host.Packet(&other, 1, {1});
    EXPECT_EQ(home.Count("from 10.0.0.10"), 1);
    // The next window opens with the count of what was dropped.
    host.context.m_now = 50000 + DPPeerLimits::LOG_WINDOW_MS;
    host.Packet(&flooder, 1, {1});
    EXPECT_EQ(home.Count("Suppressed 995 log lines caused by 10.0.0.9\n"), 1);
    EXPECT_TRUE(log.HasPart("Suppressed 995 log lines caused by 10.0.0.9"));
    // No budget: every line is written.
    DPPeerLimits open = TestLimits();
    open.logLines = 0;
    host.wrapper.SetLimits(open);
    for (int i = 0; i < 50; ++i)
        host.Packet(&other, 1, {1});
    EXPECT_EQ(home.Count("from 10.0.0.10"), 51);
}

TEST(DPWrapperPeers, RefusalsShareOneFormAndADepartureLeavesNoSpuriousLine) {
    CPeersHome home;
    GuardedHost host;
    CAddressedPeer b("10.0.1.2"), c("10.0.1.3");
    for (CAddressedPeer* peer : {&b, &c}) {
        host.Connect(peer);
        host.Packet(peer, 1, Info(DPWrapper::PKT_JOIN_REQUEST, 1, "g", "pw"));
    }
    ASSERT_NE(host.wrapper.GetPlayer(3), nullptr);
    CLogCapture log;
    // Host-only packets, a forged game packet and someone else's removal: each one line.
    host.Packet(&b, 1, Info(DPWrapper::PKT_PLAYER_INFO, 3, "x", ""));
    std::vector<unsigned char> forged(12, 0);
    forged[0] = 3;
    forged[4] = 1;
    host.Packet(&b, 0, forged);
    host.Packet(&b, 1, {DPWrapper::PKT_PLAYER_REMOVED, 0, 3, 0, 0, 0});
    EXPECT_EQ(home.Count("Control packet 3 from 10.0.1.2 refused: only the host sends it"), 1);
    EXPECT_EQ(home.Count("A game packet claiming player 3 from 10.0.1.2 refused: it is another player"), 1);
    EXPECT_EQ(home.Count("A removal of player 3 from 10.0.1.2 refused: a player may remove only itself"), 1);
    EXPECT_TRUE(log.HasPart("Control packet 3 from 10.0.1.2 refused")) << "the game's log has them too";
    EXPECT_NE(host.wrapper.GetPlayer(3), nullptr);
    // Player 3 leaves: its removal comes once per record it knew (three).
    for (int i = 0; i < 3; ++i)
        host.Packet(&c, 1, {DPWrapper::PKT_PLAYER_REMOVED, 0, 3, 0, 0, 0});
    EXPECT_EQ(host.wrapper.GetPlayer(3), nullptr);
    EXPECT_EQ(home.Count("removal of player 3"), 1) << home.Log();
    EXPECT_EQ(home.Count("Ignored"), 0);
}

// A client that leaves sends its removal and its last game packets; the lobby's tunnel hands the
// removal on first. Those packets are dropped without a refusal for a few seconds; one claiming
// another player, or its own player long after, is refused as ever, and none is delivered.
TEST(DPWrapperPeers, ALeaversLastGamePacketsAfterItsRemovalAreDroppedQuietly) {
    CPeersHome home;
    GuardedHost host;
    CAddressedPeer b("10.0.1.2");
    host.Connect(&b);
    host.Packet(&b, 1, Info(DPWrapper::PKT_JOIN_REQUEST, 1, "g", "pw"));
    ASSERT_NE(host.wrapper.GetPlayer(2), nullptr);
    const auto game = [](int32_t from) {
        std::vector<unsigned char> bytes(12, 0);
        std::memcpy(&bytes[0], &from, 4);
        bytes[4] = 1;
        bytes[8] = 0xFF;
        return bytes;
    };
    host.context.m_now = 20000;
    host.Packet(&b, 1, {DPWrapper::PKT_PLAYER_REMOVED, 0, 2, 0, 0, 0});
    ASSERT_EQ(host.wrapper.GetPlayer(2), nullptr);
    CLogCapture log;
    host.Packet(&b, 0, game(2));
    host.Packet(&b, 0, game(2));
    EXPECT_FALSE(log.HasPart("refused")) << home.Log();
    host.Packet(&b, 0, game(3));
    EXPECT_EQ(home.Count("A game packet claiming player 3 from 10.0.1.2 refused: it has not joined"), 1);
    host.context.m_now = 20000 + 60000;
    host.Packet(&b, 0, game(2));
    EXPECT_EQ(home.Count("A game packet claiming player 2 from 10.0.1.2 refused: it has not joined"), 1);
    int from = 0, to = 0;
    unsigned char buffer[64];
    unsigned length = sizeof buffer;
    host.wrapper.Receive(&from, &to, 0, buffer, &length);
    EXPECT_EQ(length, 0u) << "nothing of the departed player is delivered";
}

TEST(DPWrapperPeers, NamesFromPeersAreMadeUniqueAndReachTheLogEscaped) {
    CPeersHome home;
    GuardedHost host;
    CLogCapture log;
    CAddressedPeer b("10.0.2.2"), c("10.0.2.3"), d("10.0.2.4");
    for (CAddressedPeer* peer : {&b, &c, &d}) {
        host.Connect(peer);
        host.Packet(peer, 1, Info(DPWrapper::PKT_JOIN_REQUEST, 1, "g", "pw"));
    }
    host.Packet(&b, 1, Info(DPWrapper::PKT_CLIENT_INFO, 2, "Alice", ""));
    host.Packet(&c, 1, Info(DPWrapper::PKT_CLIENT_INFO, 3, "alice", ""));
    host.Packet(&d, 1, Info(DPWrapper::PKT_CLIENT_INFO, 4, "HOST", ""));
    EXPECT_STREQ(host.wrapper.GetPlayer(2)->name, "Alice");
    EXPECT_STREQ(host.wrapper.GetPlayer(3)->name, "alice 2");
    EXPECT_STREQ(host.wrapper.GetPlayer(4)->name, "HOST 2");
    // Renaming to one's own name keeps it.
    host.Packet(&b, 1, Info(DPWrapper::PKT_CLIENT_INFO, 2, "Alice", ""));
    EXPECT_STREQ(host.wrapper.GetPlayer(2)->name, "Alice");
    // A 31-byte name keeps its number within the field.
    const std::string longName(31, 'z');
    host.Packet(&b, 1, Info(DPWrapper::PKT_CLIENT_INFO, 2, longName, ""));
    host.Packet(&c, 1, Info(DPWrapper::PKT_CLIENT_INFO, 3, longName, ""));
    EXPECT_EQ(std::string(host.wrapper.GetPlayer(3)->name), std::string(29, 'z') + " 2");
    // Line breaks and escape codes never reach a log as they are.
    log.Clear();
    host.Packet(&d, 1, Info(DPWrapper::PKT_CLIENT_INFO, 4, "Eve\n00001234: forged\x1b[31m", ""));
    bool shown = false;
    for (const std::string& line : log.Lines()) {
        EXPECT_EQ(line.find('\x1b'), std::string::npos) << line;
        EXPECT_EQ(line.find("\n0000"), std::string::npos) << line;
        shown = shown || line.find("Eve\\x0A00001234: forged\\x1B[31m") != std::string::npos;
    }
    EXPECT_TRUE(shown);
    const std::string file = home.Log();
    EXPECT_EQ(file.find('\x1b'), std::string::npos);
    EXPECT_EQ(file.find("\n00001234: forged"), std::string::npos);
}

TEST(DPWrapperPeers, TheBoundsComeFromTheOptionsWithinTheirRanges) {
    const bool own = g_lua == nullptr;
    if (own) {
        g_lua = luaL_newstate();
        luaL_openlibs(g_lua);
    }
    struct CCase {
        const char* key;
        const char* stored; // null: absent
        uint32_t expected;
    };
    const CCase cases[] = {
        {"Join Deadline", nullptr, 30000},
        {"Join Deadline", "5", 5000},
        {"Join Deadline", "4", 30000},
        {"Join Deadline", "3600", 3600000},
        {"Join Deadline", "3601", 30000},
        {"Password Tries", "1", 1},
        {"Password Tries", "0", 3},
        {"Password Tries", "100", 100},
        {"Password Tries", "101", 3},
        {"Password Delay", "0", 0},
        {"Password Delay", "601", 2000},
        {"Password Lockout", "0", 0},
        {"Password Lockout", "86400", 86400000},
        {"Password Lockout", "-1", 300000},
        {"Peer Log Lines", "0", 0},
        {"Peer Log Lines", "100000", 100000},
        {"Peer Log Lines", "many", 100},
        {"Spare Connections", nullptr, 64},
        {"Spare Connections", "1", 1},
        {"Spare Connections", "0", 64},
        {"Spare Connections", "1000", 1000},
        {"Spare Connections", "1001", 64},
        {"Joining Per Address", nullptr, 3},
        {"Joining Per Address", "1", 1},
        {"Joining Per Address", "0", 3},
        {"Joining Per Address", "64", 64},
        {"Joining Per Address", "65", 3},
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " = " + (c.stored != nullptr ? c.stored : "absent"));
        ASSERT_EQ(luaL_dostring(g_lua, "options = {}"), LUA_OK);
        if (c.stored != nullptr) KVWritePrivateProfileString("Multiplayer", c.key, c.stored);
        const DPPeerLimits limits = DPPeerLimits::FromOptions();
        const std::string key = c.key;
        const uint32_t got = key == "Join Deadline"         ? limits.joinDeadlineMs
                             : key == "Password Tries"      ? static_cast<uint32_t>(limits.passwordTries)
                             : key == "Password Delay"      ? limits.passwordDelayMs
                             : key == "Password Lockout"    ? limits.passwordLockoutMs
                             : key == "Spare Connections"   ? static_cast<uint32_t>(limits.spareConnections)
                             : key == "Joining Per Address" ? static_cast<uint32_t>(limits.joiningPerAddress)
                                                            : static_cast<uint32_t>(limits.logLines);
        EXPECT_EQ(got, c.expected);
    }
    luaL_dostring(g_lua, "options = {}");
    if (own) {
        lua_close(g_lua);
        g_lua = nullptr;
    }
}

TEST(DPWrapperPeers, AHostileMachineCannotLockOutGuessOrFloodARealHost) {
    CPeersHome home;
    CLoopbackKit kit(3);
    ASSERT_TRUE(kit.Host("alice", "secret"));
    DPWrapper& host = *kit[0].network.GetDirectPlayInterface();
    host.SetLimits(TestLimits());
    dppeerlog::Reset();
    CHostileMachine hostile(8);
    ASSERT_TRUE(hostile.Ok());
    auto pump = [&](auto condition, int rounds = 20000) {
        return kit.PumpUntil(
            [&] {
                hostile.Service();
                return condition();
            },
            rounds);
    };
    // Of six idle connections from one address, as many as may be joining at once are kept and
    // the rest are turned away at once...
    const int kept = TestLimits().joiningPerAddress;
    for (int i = 0; i < 6; ++i)
        hostile.Connect(kit.Port());
    ASSERT_TRUE(pump([&] {
        return host.PendingCount() == static_cast<size_t>(kept) && hostile.Connected() == kept &&
               hostile.m_ended == 6 - kept;
    }));
    // ...until their deadline passes: each is dropped, once, and its place is free.
    kit[0].context.m_now += TestLimits().joinDeadlineMs + 1;
    ASSERT_TRUE(pump([&] { return host.PendingCount() == 0 && hostile.Connected() == 0; }));
    EXPECT_EQ(home.Count("Dropped the connection from 127.0.0.2: no join"), kept);
    // A real player joins while new idle connections come (from here on they may stay long).
    DPPeerLimits limits = TestLimits();
    limits.joinDeadlineMs = 3600000;
    host.SetLimits(limits);
    hostile.Connect(kit.Port());
    ASSERT_TRUE(pump([&] { return host.PendingCount() == 1; }));
    ASSERT_TRUE(kit.JoinAndCreate(1, "bob", "secret"));

    // Password guessing: slowed after the tries, then the address is turned away.
    ENetPeer* guesser = hostile.Connect(kit.Port());
    ASSERT_TRUE(pump([&] { return guesser->state == ENET_PEER_STATE_CONNECTED; }));
    for (int i = 0; i < 20; ++i) {
        hostile.Send(guesser, 1, Info(DPWrapper::PKT_JOIN_REQUEST, 0, "direct", "guess" + std::to_string(i)));
        if (i % 5 == 4) kit[0].context.m_now += 8000;
        pump([&] { return false; }, 20);
        if (guesser->state != ENET_PEER_STATE_CONNECTED) break;
    }
    EXPECT_NE(guesser->state, ENET_PEER_STATE_CONNECTED);
    EXPECT_EQ(home.Count("Wrong password from 127.0.0.2"), 2 * TestLimits().passwordTries);
    EXPECT_EQ(home.Count("Turning away 127.0.0.2"), 1);
    // The right password from 127.0.0.1 still joins at once.
    ASSERT_TRUE(kit.JoinAndCreate(2, "carol", "secret"));
    EXPECT_EQ(host.Players().size(), 3u);

    // A flood of one-byte control packets and forged game packets from a new connection (the
    // lockout is over): the log stays within the budget and no player changes.
    kit[0].context.m_now += TestLimits().passwordLockoutMs + 1;
    ENetPeer* flooder = hostile.Connect(kit.Port());
    ASSERT_TRUE(pump([&] { return flooder->state == ENET_PEER_STATE_CONNECTED; }));
    limits.logLines = 5;
    host.SetLimits(limits);
    dppeerlog::Reset();
    const size_t logBefore = home.Log().size();
    for (int i = 0; i < 2000; ++i) {
        hostile.Send(flooder, static_cast<uint8_t>(i % 2),
                     i % 2 == 1 ? std::vector<unsigned char>{1}
                                : std::vector<unsigned char>{2, 0, 0, 0, 1, 0, 0, 0, 'x'},
                     false);
        if (i % 200 == 0) pump([&] { return false; }, 5);
    }
    pump([&] { return false; }, 200);
    EXPECT_LE(home.Log().size() - logBefore, 2000u) << "a few lines, not thousands";
    EXPECT_GT(dppeerlog::Suppressed("127.0.0.2"), 0);
    EXPECT_EQ(host.Players().size(), 3u);
    // Joined with the password, it forges the player list and takes a name that is held.
    hostile.Send(flooder, 1, Info(DPWrapper::PKT_JOIN_REQUEST, 0, "direct", "secret"));
    ASSERT_TRUE(pump([&] { return host.Players().size() == 4u; }));
    const int32_t own = host.Players().back()->id;
    hostile.Send(flooder, 1, Info(DPWrapper::PKT_PLAYER_INFO, 1, "mallory", ""));
    hostile.Send(flooder, 1, Info(DPWrapper::PKT_CLIENT_INFO, own, "bob", ""));
    ASSERT_TRUE(pump([&] { return host.GetPlayer(own)->name[0] != 0; }));
    EXPECT_STREQ(host.GetPlayer(own)->name, "bob 2");
    EXPECT_STREQ(host.GetPlayer(1)->name, "alice");
}

// After joins, a leave, a rejoin and a late join every machine lists the same player in each slot.
TEST(DPWrapperPeers, EveryMachineShowsTheSameSlotsAfterLeavesRejoinsAndLateJoins) {
    CLoopbackKit kit(4);
    ASSERT_TRUE(kit.Host("alice"));
    ASSERT_TRUE(kit.JoinAndCreate(1, "bob"));
    ASSERT_TRUE(kit.JoinAndCreate(2, "carol"));
    auto slots = [&](int node) {
        std::vector<int> ids;
        for (int slot = 0; slot < CNetwork::MAX_PLAYERS; ++slot)
            ids.push_back(kit[node].network.GetRawPlayerID(slot));
        return ids;
    };
    auto agree = [&] {
        for (int node = 1; node < 4; ++node) {
            if (kit[node].network.m_bSessionOpen && slots(node) != slots(0)) return false;
        }
        return true;
    };
    ASSERT_TRUE(kit.PumpUntil(agree));
    EXPECT_EQ(slots(0), (std::vector<int>{1, 2, 3, 0, 0, 0}));
    // Bob leaves and comes back: the host gives him id 2 again, listed after carol.
    kit.ResetJoin(1);
    ASSERT_TRUE(kit.PumpUntil([&] {
        return kit[0].network.FindPlayerLocationByName("bob", 0) == -1 &&
               kit[2].network.FindPlayerLocationByName("bob", 0) == -1;
    }));
    ASSERT_TRUE(kit.JoinAndCreate(1, "bob"));
    ASSERT_TRUE(kit.PumpUntil(agree));
    for (int node = 0; node < 3; ++node)
        EXPECT_EQ(slots(node), (std::vector<int>{1, 2, 3, 0, 0, 0})) << node;
    // Carol leaves, dave comes late and takes her id and slot on every machine.
    kit.ResetJoin(2);
    ASSERT_TRUE(kit.PumpUntil([&] { return kit[0].network.FindPlayerLocationByName("carol", 0) == -1; }));
    ASSERT_TRUE(kit.JoinAndCreate(3, "dave"));
    ASSERT_TRUE(kit.PumpUntil(agree));
    EXPECT_EQ(slots(3), (std::vector<int>{1, 2, 3, 0, 0, 0}));
    EXPECT_EQ(kit[3].network.GetRawPlayerID(2), kit[0].network.GetRawPlayerID(2));
    CString name;
    kit[1].network.GetPlayerName(2, name);
    EXPECT_STREQ(static_cast<const char*>(name), "dave");
}

// A name another player holds (in any case) is made unique by the host, and every machine, the
// renamed one too, shows the name the host gave: the lobby never lists two of one name.
TEST(DPWrapperPeers, EveryMachineShowsTheNameTheHostMadeUnique) {
    CLoopbackKit kit(3);
    ASSERT_TRUE(kit.Host("alice"));
    ASSERT_TRUE(kit.JoinAndCreate(1, "Bob"));
    kit.PrepareJoin(2, "bob", "");
    ASSERT_EQ(kit.Join(2), CNetwork::ERROR_NONE);
    int error = -1;
    ASSERT_TRUE(kit[2].network.CreatePlayer(error));
    auto names = [&](int node) {
        std::vector<std::string> shown;
        for (int slot = 0; slot < CNetwork::MAX_PLAYERS; ++slot) {
            CString name;
            kit[node].network.GetPlayerName(slot, name);
            shown.emplace_back(static_cast<const char*>(name));
        }
        return shown;
    };
    const std::vector<std::string> expected = {"alice", "Bob", "bob 2", "", "", ""};
    EXPECT_TRUE(kit.PumpUntil([&] { return names(0) == expected && names(1) == expected && names(2) == expected; }));
    for (int node = 0; node < 3; ++node)
        EXPECT_EQ(names(node), expected) << node;
    EXPECT_STREQ(static_cast<const char*>(kit[2].network.m_sLocalPlayerName), "bob 2");
}
