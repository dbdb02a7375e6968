// The lobby transport against real servers on 127.0.0.1: prosody for XMPP and coturn for the
// relay, both started by the test from generated configuration and stopped at its end.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "LobbyServers.h"
#include "NetLoopback.h"
#include "TestTree.h"
#include "app/Quorin.h"
#include "core/QuDimm.h"
#include "core/QuDimmPrivate.h"
#include "net/dpproviderjingle.h"
#include "net/dpwrapper.h"

namespace {

const char* const VERSION = "game-camp-v1.0.0";

class CLobbyHome {
  public:
    CLobbyHome() {
        const char* home = getenv("HOME");
        m_savedHome = home != nullptr ? home : "";
        setenv("HOME", m_tree.Home().c_str(), 1);
        CQuorin::m_sGameName = "NetTest";
        m_tree.MakeDir("home/.local/share/NetTest");
        dimmResetForTests();
        dimmInitPathNames();
        CloseNetworkLog();
    }
    ~CLobbyHome() {
        CloseNetworkLog();
        dimmResetForTests();
        setenv("HOME", m_savedHome.c_str(), 1);
        CQuorin::m_sGameName.Empty();
    }
    std::string ReadLog() { return m_tree.ReadFile("home/.local/share/NetTest/network.log"); }
    std::string ReadJingleLog() { return m_tree.ReadFile("home/.local/share/NetTest/jingle.log"); }

  private:
    // The network log stays open while any wrapper lives, and a line logged while none does
    // opens it too: without this, a test would read its own folder's log while the lines went
    // on to the file of the test that ran before it.
    static void CloseNetworkLog() {
        if (DPWrapper::LOG_FILE == nullptr) return;
        std::fclose(DPWrapper::LOG_FILE);
        DPWrapper::LOG_FILE = nullptr;
    }

    CTestTree m_tree;
    std::string m_savedHome;
};

// Runs `step` until the condition holds, within a bound of wall time (the servers and the
// network threads work meanwhile); false when the bound passed, which fails the test with what
// it waited for.
bool Await(
    const char* what, const std::function<bool()>& condition, const std::function<void()>& step = [] {},
    int seconds = 30) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < end) {
        if (condition()) return true;
        step();
        std::this_thread::yield();
    }
    if (condition()) return true;
    ADD_FAILURE() << "waited " << seconds << " s in vain for " << what;
    return false;
}

// A machine's context on the wall clock, which pumps the other machines while it waits.
class CLobbyContext : public CTestNetContext {
  public:
    uint32_t Ticks() override { return SDL_GetTicks() + 1000; }
    void WhileWaiting() override {
        if (m_others && !s_waiting) {
            s_waiting = true;
            m_others();
            s_waiting = false;
        }
        std::this_thread::yield();
    }
    std::function<void()> m_others;
    static inline bool s_waiting = false;
};

// One machine of the lobby: a wrapper over the lobby provider with its own Lua state.
struct CLobbyNode {
    explicit CLobbyNode(const CLobbySettings& settings) : wrapper(&context) {
        context.Run("mp_sessions_jid = {}\n"
                    "function clearSessionsBefore(t) end\n"
                    "built = 0\n"
                    "function connectionBuildGameList() built = built + 1 end\n");
        provider = new DPProviderJingle(&context, settings);
        wrapper.SetProvider(DP_PROVIDER_JINGLE, provider);
    }
    void Pump() {
        for (int i = 0; i < 50 && wrapper.PumpEvents(); ++i) {
        }
    }
    CLobbyContext context;
    DPWrapper wrapper;
    DPProviderJingle* provider;
};

CLobbySettings Settings(const CLobbyServers& servers) {
    CLobbySettings settings;
    settings.host = "localhost";
    settings.port = servers.XmppPort();
    settings.caFile = servers.CaFile();
    settings.iceAddresses = "127.0.0.1";
    settings.relayPort = servers.TurnPort() != 0 ? servers.TurnPort() : 3478;
    if (servers.TurnPort() != 0) {
        settings.relayUser = servers.RelayUser();
        settings.relayPassword = servers.RelayPassword();
    }
    return settings;
}

} // namespace

TEST(LobbyTransport, SignOnGoesThroughItsStatesAndALostServerSignsOut) {
    if (!CLobbyServers::HaveProsody()) GTEST_SKIP() << "prosody is not installed (/usr/bin/prosody)";
    CLobbyHome home;
    CLobbyServers servers;
    ASSERT_TRUE(servers.StartProsody());
    CLobbyNode node(Settings(servers));
    ASSERT_TRUE(Await("the sign-on", [&] { return node.provider->IsBackendConnected(); }));
    EXPECT_EQ(node.provider->Xmpp().State(), XmppHandler::STATE_OPEN);
    EXPECT_FALSE(node.provider->Xmpp().BoundUser().empty());
    std::string log = home.ReadLog();
    const size_t start = log.find("Signing on to XMPP (Start)...");
    const size_t opening = log.find("Signing on to XMPP (Opening)...");
    const size_t signedOn = log.find("Signed on to XMPP 127.0.0.1");
    EXPECT_NE(start, std::string::npos) << log;
    EXPECT_LT(start, opening) << log;
    EXPECT_LT(opening, signedOn) << log;
    servers.StopProsody();
    EXPECT_TRUE(Await("the stream's end once the server stopped", [&] { return node.provider->Xmpp().IsClosed(); }));
    EXPECT_FALSE(node.provider->IsConnected());
    EXPECT_TRUE(node.provider->IsBackendConnected()) << "the backend flag stays for the provider's life";
    EXPECT_NE(home.ReadLog().find("Signed out of XMPP"), std::string::npos);
    EXPECT_EQ(node.provider->BackendFailure(), IDPProvider::BACKEND_SIGNED_OUT);
    EXPECT_NE(home.ReadLog().find("Lobby: the connection to the lobby server ended (localhost:"), std::string::npos);
}

TEST(LobbyTransport, AServerWhoseCertificateIsNotTrustedIsNotSignedOnTo) {
    if (!CLobbyServers::HaveProsody()) GTEST_SKIP() << "prosody is not installed (/usr/bin/prosody)";
    CLobbyHome home;
    CLobbyServers servers;
    ASSERT_TRUE(servers.StartProsody());
    CLobbySettings settings = Settings(servers);
    // The system's CAs, none of which signed the test's server certificate.
    settings.caFile = "/etc/ssl/certs/ca-certificates.crt";
    CLobbyNode node(settings);
    ASSERT_TRUE(Await("the refused sign-on to end", [&] { return node.provider->Xmpp().IsClosed(); }));
    EXPECT_FALSE(node.provider->IsBackendConnected());
    EXPECT_NE(home.ReadLog().find("certificate was not accepted"), std::string::npos);
    EXPECT_EQ(node.provider->BackendFailure(), IDPProvider::BACKEND_BAD_CERTIFICATE);
    EXPECT_NE(home.ReadLog().find("Lobby: the lobby server's certificate is not trusted"), std::string::npos);
}

// A lobby that offers no STARTTLS is not signed on to (no login goes over a clear stream), and
// says so; so does a lobby that is not there.
TEST(LobbyTransport, AServerWithoutStartTlsStaysRefusedAndSaysWhy) {
    if (!CLobbyServers::HaveProsody()) GTEST_SKIP() << "prosody is not installed (/usr/bin/prosody)";
    CLobbyHome home;
    CLobbyServers servers;
    ASSERT_TRUE(servers.StartProsody(false));
    CLobbyNode node(Settings(servers));
    ASSERT_TRUE(Await("the refused sign-on to end", [&] { return node.provider->Xmpp().IsClosed(); }));
    EXPECT_FALSE(node.provider->IsBackendConnected());
    EXPECT_EQ(node.provider->BackendFailure(), IDPProvider::BACKEND_NO_STARTTLS);
    EXPECT_NE(home.ReadLog().find("Lobby: the lobby server offers no encrypted stream (STARTTLS)"), std::string::npos)
        << home.ReadLog();
    const int port = servers.XmppPort();
    servers.StopProsody();
    CLobbySettings gone = Settings(servers);
    gone.port = port;
    CLobbyNode lost(gone);
    ASSERT_TRUE(Await("the sign-on to a missing server to end", [&] { return lost.provider->Xmpp().IsClosed(); }));
    EXPECT_EQ(lost.provider->BackendFailure(), IDPProvider::BACKEND_UNREACHABLE);
    EXPECT_FALSE(lost.provider->IsBackendConnected());
}

namespace {

// A host of "Sample" with a password and joiners that find it through the room list.
struct CLobbySession {
    explicit CLobbySession(const CLobbySettings& lobby) : settings(lobby) {}

    bool Host(const char* password) {
        host = std::make_unique<CLobbyNode>(settings);
        host->context.m_others = [this] { PumpAll(host.get()); };
        if (!Await("the host's sign-on", [&] { return host->provider->IsBackendConnected(); })) return false;
        host->wrapper.InitializeConnection(-1, VERSION, 2);
        const std::string entry = std::string("mp_sessions[1] = {name = 'Sample', password = '") + password +
                                  "', description = 'The sample adventure', flags = 0}";
        host->context.Run(entry.c_str());
        host->wrapper.Open(1, 2, "hostnick");
        int id = 0;
        host->wrapper.CreatePlayer(&id, "host", nullptr, nullptr, 1);
        return id == 1;
    }

    CLobbyNode& AddJoiner() {
        joiners.push_back(std::make_unique<CLobbyNode>(settings));
        CLobbyNode& node = *joiners.back();
        node.context.m_others = [this, &node] { PumpAll(&node); };
        Await("a joiner's sign-on", [&] { return node.provider->IsBackendConnected(); });
        node.wrapper.InitializeConnection(-1, VERSION, 0);
        return node;
    }

    // Every machine but the one that waits.
    void PumpAll(CLobbyNode* waiting = nullptr) {
        if (host && host.get() != waiting) host->Pump();
        for (auto& joiner : joiners)
            if (joiner.get() != waiting) joiner->Pump();
    }

    // Waits until the joiner's list shows the room; its index, or 0.
    int FindRoom(CLobbyNode& node) {
        int index = 0;
        Await(
            "the host's room in a joiner's list",
            [&] {
                index = static_cast<int>(node.context.Number("#mp_sessions"));
                return index > 0 && node.context.Number("mp_sessions[1].players") >= 1 &&
                       node.context.Number("mp_sessions[1].flags") >= 0 &&
                       node.context.Number("mp_sessions[1].sessionIDString ~= nil and 1 or 0") == 1;
            },
            [&] { PumpAll(); });
        return index;
    }

    // Joins entry 1 with the password; the wrapper's last answer.
    int Join(CLobbyNode& node, const char* password) {
        const std::string set = std::string("mp_sessions[1].password = '") + password + "'";
        node.context.Run(set.c_str());
        node.wrapper.InitializeConnection(1, VERSION, 0);
        int result = DPWrapper::DP_CONNECTING;
        if (!Await(
                "the answer to a join",
                [&] { return (result = node.wrapper.Open(1, 1, "joiner")) != DPWrapper::DP_CONNECTING; },
                [&] { PumpAll(); }, 60))
            ADD_FAILURE() << "the joiner's wrapper in state " << node.wrapper.State() << ", "
                          << node.provider->Xmpp().TunnelCount() << " tunnel(s), the host's "
                          << host->provider->Xmpp().TunnelCount();
        return result;
    }

    CLobbySettings settings;
    std::unique_ptr<CLobbyNode> host;
    std::vector<std::unique_ptr<CLobbyNode>> joiners;
};

std::vector<unsigned char> Pattern(size_t size, int seed) {
    std::vector<unsigned char> bytes(size);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<unsigned char>(i * 131 + static_cast<size_t>(seed) * 7);
    return bytes;
}

// Two joiners reach players 2 and 3 and send the host packets of 1 byte to 64 KiB.
void RunSession(CLobbySession& session, CLobbyHome& home, const std::vector<std::string>& secrets) {
    ASSERT_TRUE(session.Host("pw"));
    CLobbyNode& first = session.AddJoiner();
    ASSERT_EQ(session.FindRoom(first), 1);
    EXPECT_EQ(first.context.Number("mp_sessions[1].flags") >= 2 ? 1 : 0, 1) << "the password mark";
    EXPECT_EQ(first.context.Number("mp_sessions[1].name == 'Sample' and 1 or 0"), 1);
    ASSERT_EQ(session.Join(first, "pw"), DPWrapper::DP_OK) << home.ReadLog();
    CLobbyNode& second = session.AddJoiner();
    ASSERT_EQ(session.FindRoom(second), 1);
    ASSERT_EQ(session.Join(second, "pw"), DPWrapper::DP_OK) << home.ReadLog();
    EXPECT_EQ(first.wrapper.OwnId(), 2);
    EXPECT_EQ(second.wrapper.OwnId(), 3);
    int id = 0;
    first.wrapper.CreatePlayer(&id, "first", nullptr, nullptr, 0);
    second.wrapper.CreatePlayer(&id, "second", nullptr, nullptr, 0);
    ASSERT_TRUE(Await(
        "three live players at the host", [&] { return session.host->wrapper.LivePlayersCount() == 3; },
        [&] { session.PumpAll(); }));
    const size_t sizes[] = {1, 2, 1000, 8191, 65536};
    for (int seed = 0; seed < 5; ++seed) {
        const std::vector<unsigned char> bytes = Pattern(sizes[seed], seed);
        ASSERT_NE(first.wrapper.GetPlayer(1), nullptr);
        first.wrapper.Send(2, 1, 0x200, bytes.data(), static_cast<unsigned>(bytes.size()));
    }
    std::vector<std::vector<unsigned char>> received;
    Await(
        "the five packets at the host",
        [&] {
            std::vector<unsigned char> buffer(70000);
            int from = 0, to = 0;
            unsigned length = static_cast<unsigned>(buffer.size());
            while (session.host->wrapper.Receive(&from, &to, 0, buffer.data(), &length) == DPWrapper::DP_OK) {
                if (from == 2) received.emplace_back(buffer.begin(), buffer.begin() + length);
                length = static_cast<unsigned>(buffer.size());
            }
            return received.size() >= 5;
        },
        [&] { session.PumpAll(); });
    ASSERT_EQ(received.size(), 5u);
    for (int seed = 0; seed < 5; ++seed)
        EXPECT_EQ(received[static_cast<size_t>(seed)], Pattern(sizes[seed], seed)) << "packet " << seed;
    // The host leaves: the joiners lose it.
    session.host.reset();
    EXPECT_TRUE(Await(
        "the joiner to lose the host", [&] { return first.wrapper.State() == DPWrapper::STATE_LOST; },
        [&] { session.PumpAll(); }));
    const std::string log = home.ReadLog() + home.ReadJingleLog();
    EXPECT_NE(log.find("Lost connection to host"), std::string::npos);
    for (const std::string& secret : secrets)
        EXPECT_EQ(log.find(secret), std::string::npos) << "a log shows " << secret;
    EXPECT_NE(home.ReadJingleLog().find("<password>***</password>"), std::string::npos);
}

} // namespace

TEST(LobbyTransport, AHostAndTwoJoinersMeetInARoomAndExchangePacketsWhole) {
    if (!CLobbyServers::HaveProsody()) GTEST_SKIP() << "prosody is not installed (/usr/bin/prosody)";
    CLobbyHome home;
    CLobbyServers servers;
    ASSERT_TRUE(servers.StartProsody());
    CLobbySession session(Settings(servers));
    RunSession(session, home, {"'pw'", ">pw<"});
}

TEST(LobbyTransport, AWrongRoomPasswordIsRefusedWithSeven) {
    if (!CLobbyServers::HaveProsody()) GTEST_SKIP() << "prosody is not installed (/usr/bin/prosody)";
    CLobbyHome home;
    CLobbyServers servers;
    ASSERT_TRUE(servers.StartProsody());
    CLobbySession session(Settings(servers));
    ASSERT_TRUE(session.Host("pw"));
    CLobbyNode& joiner = session.AddJoiner();
    ASSERT_EQ(session.FindRoom(joiner), 1);
    EXPECT_EQ(session.Join(joiner, "wrong"), DPWrapper::DP_WRONG_PASSWORD);
}

TEST(LobbyTransport, TheSameSessionRunsThroughTheRelayWhenOnlyRelayedPairsAreAllowed) {
    if (!CLobbyServers::HaveProsody()) GTEST_SKIP() << "prosody is not installed (/usr/bin/prosody)";
    if (!CLobbyServers::HaveCoturn()) GTEST_SKIP() << "coturn is not installed (/usr/bin/turnserver)";
    CLobbyHome home;
    CLobbyServers servers;
    ASSERT_TRUE(servers.StartProsody());
    ASSERT_TRUE(servers.StartCoturn());
    CLobbySettings settings = Settings(servers);
    settings.forceRelay = true;
    CLobbySession session(settings);
    RunSession(session, home, {servers.RelayPassword(), "'pw'", ">pw<"});
}

namespace {

// A socket of this process on a free port of 127.0.0.1, held while the object lives.
class CHeldPort {
  public:
    // Not handed to the servers the test starts, which would then hold it too.
    explicit CHeldPort(int type) : m_fd(socket(AF_INET, type | SOCK_CLOEXEC, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof(address);
        if (bind(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
            (type == SOCK_STREAM && listen(m_fd, 4) != 0) ||
            getsockname(m_fd, reinterpret_cast<sockaddr*>(&address), &size) != 0)
            return;
        m_port = ntohs(address.sin_port);
    }
    ~CHeldPort() { close(m_fd); }
    CHeldPort(const CHeldPort&) = delete;
    CHeldPort& operator=(const CHeldPort&) = delete;
    int Port() const { return m_port; }

  private:
    int m_fd;
    int m_port = 0;
};

} // namespace

// A port picked free can be taken before the server binds it (tests run side by side): the
// server that did not get it, or shares it with another coturn, starts again on another port
// rather than leaving the test to talk to another program's server.
TEST(LobbyServersForTests, AServerWhosePortIsTakenStartsAgainOnAFreshOne) {
    if (!CLobbyServers::HaveProsody()) GTEST_SKIP() << "prosody is not installed (/usr/bin/prosody)";
    CLobbyHome home;
    {
        const CHeldPort listener(SOCK_STREAM);
        ASSERT_NE(listener.Port(), 0);
        CLobbyServers servers;
        servers.TryPortFirst(listener.Port());
        ASSERT_TRUE(servers.StartProsody());
        EXPECT_NE(servers.XmppPort(), listener.Port());
        CLobbyNode node(Settings(servers));
        EXPECT_TRUE(
            Await("the sign-on to the server started again", [&] { return node.provider->IsBackendConnected(); }));
    }
    if (!CLobbyServers::HaveCoturn()) GTEST_SKIP() << "coturn is not installed (/usr/bin/turnserver)";
    const CHeldPort datagrams(SOCK_DGRAM);
    ASSERT_NE(datagrams.Port(), 0);
    CLobbyServers first;
    first.TryPortFirst(datagrams.Port());
    ASSERT_TRUE(first.StartCoturn());
    EXPECT_NE(first.TurnPort(), datagrams.Port()) << "a UDP socket of another program was on the port";
    // coturn listens with SO_REUSEPORT: a second one would share the first one's port and take
    // half of its clients, who would then be refused with the other server's password.
    CLobbyServers second;
    second.TryPortFirst(first.TurnPort());
    ASSERT_TRUE(second.StartCoturn());
    EXPECT_NE(second.TurnPort(), first.TurnPort());
}

TEST(LobbyTransport, AJoinerWhoseRelayRefusesItsAllocationFailsTheJoinAndSaysWhy) {
    if (!CLobbyServers::HaveProsody()) GTEST_SKIP() << "prosody is not installed (/usr/bin/prosody)";
    if (!CLobbyServers::HaveCoturn()) GTEST_SKIP() << "coturn is not installed (/usr/bin/turnserver)";
    CLobbyHome home;
    CLobbyServers servers;
    ASSERT_TRUE(servers.StartProsody());
    ASSERT_TRUE(servers.StartCoturn());
    CLobbySession session(Settings(servers));
    ASSERT_TRUE(session.Host("pw"));
    // The joiner may only use relayed pairs, and the relay turns its credentials down.
    session.settings.forceRelay = true;
    session.settings.relayPassword = servers.RelayPassword() == "wrongpw" ? "otherpw" : "wrongpw";
    CLobbyNode& joiner = session.AddJoiner();
    ASSERT_EQ(session.FindRoom(joiner), 1);
    EXPECT_EQ(session.Join(joiner, "pw"), DPWrapper::DP_JOIN_FAILED) << home.ReadLog();
    EXPECT_EQ(joiner.wrapper.State(), DPWrapper::STATE_JOIN_ERROR);
    const std::string log = home.ReadLog();
    EXPECT_NE(log.find("Connection to host failed: no address or relay could be had for the tunnel"), std::string::npos)
        << log;
    for (const std::string& secret : {servers.RelayPassword(), session.settings.relayPassword})
        EXPECT_EQ((log + home.ReadJingleLog()).find(secret), std::string::npos) << "a log shows " << secret;
}

// The lobby server goes away while a joiner waits in a room for its host: the join ends as a
// join error, with one line that names neither the room nor the server.
TEST(LobbyTransport, AJoinStillWaitingForItsHostFailsOnceWhenTheLobbyServerStops) {
    if (!CLobbyServers::HaveProsody()) GTEST_SKIP() << "prosody is not installed (/usr/bin/prosody)";
    const char* const LINE = "Connection to host failed: the connection to the lobby server was lost";
    CLobbyHome home;
    CLobbyServers servers;
    ASSERT_TRUE(servers.StartProsody());
    CLobbyNode joiner(Settings(servers));
    ASSERT_TRUE(Await("the sign-on", [&] { return joiner.provider->IsBackendConnected(); }));
    // A room nobody hosts: the joiner gets in and waits for an owner that never comes.
    joiner.context.Run("mp_sessions[1] = {jid = 'nobody-hosts@conference.localhost', password = 'pw'}\n"
                       "mp_sessions_jid['nobody-hosts@conference.localhost'] = 1");
    joiner.wrapper.InitializeConnection(1, VERSION, 0);
    EXPECT_EQ(joiner.wrapper.Open(1, 1, "joiner"), DPWrapper::DP_CONNECTING);
    ASSERT_TRUE(Await("the joiner in the room", [&] { return joiner.provider->IsConnected(); }));
    EXPECT_EQ(joiner.wrapper.Open(1, 1, "joiner"), DPWrapper::DP_CONNECTING) << "no host to answer";
    servers.StopProsody();
    int result = DPWrapper::DP_CONNECTING;
    ASSERT_TRUE(Await("the join's end", [&] {
        return (result = joiner.wrapper.Open(1, 1, "joiner")) != DPWrapper::DP_CONNECTING;
    })) << home.ReadLog();
    EXPECT_EQ(result, DPWrapper::DP_JOIN_FAILED);
    EXPECT_EQ(joiner.wrapper.State(), DPWrapper::STATE_JOIN_ERROR);
    const std::string log = home.ReadLog();
    const size_t first = log.find(LINE);
    ASSERT_NE(first, std::string::npos) << log;
    EXPECT_EQ(log.find(LINE, first + 1), std::string::npos) << log;
    EXPECT_EQ(log.find("pw"), std::string::npos);
    joiner.wrapper.Close();
}
