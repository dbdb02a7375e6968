// The lobby transport's tunnel under load: 10,000 packets of 1 KiB from a joiner to the host
// through DPWrapper::Send, the peer's write path, the ICE stream over 127.0.0.1, the read path
// and the provider's Pump (DPWrapper::Receive), directly and with only relayed pairs allowed
// (through coturn). Reported as a ratio to the same bytes through a plain socket pair in the
// same run. The servers are started on 127.0.0.1 as the lobby's tests start them
// (tests/support/LobbyServers.h); the first round checks that every packet arrived whole and in
// order.
#include <benchmark/benchmark.h>

#include <SDL.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "BenchRatio.h"
#include "LobbyServers.h"
#include "NetLoopback.h"
#include "app/Quorin.h"
#include "core/QuDimm.h"
#include "core/QuDimmPrivate.h"
#include "net/dpproviderjingle.h"
#include "net/dpwrapper.h"

namespace {

constexpr int PACKETS = 10000;
constexpr size_t PACKET_SIZE = 1024;
const char* const VERSION = "game-bench-v1.0.0";

void Quiet(void*, int, SDL_LogPriority, const char*) {}

// Packet i: its number in the first four bytes, then bytes telling where they belong.
std::vector<unsigned char> Packet(int i) {
    std::vector<unsigned char> bytes(PACKET_SIZE);
    std::memcpy(bytes.data(), &i, sizeof i);
    for (size_t at = sizeof i; at < bytes.size(); ++at)
        bytes[at] = static_cast<unsigned char>(i * 31 + static_cast<int>(at));
    return bytes;
}

// Runs step until the condition holds, within a bound of wall time; false when it passed.
bool Await(const std::function<bool()>& condition, const std::function<void()>& step, int seconds = 60) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < end) {
        if (condition()) return true;
        step();
        std::this_thread::yield();
    }
    return condition();
}

// The user folder of the run (network.log, jingle.log), a fresh temporary one.
class CBenchHome {
  public:
    CBenchHome() {
        char pattern[] = "/tmp/qu-bench-lobby-XXXXXX";
        if (mkdtemp(pattern) != nullptr) m_dir = pattern;
        std::filesystem::create_directories(m_dir + "/.local/share/BenchLobby");
        setenv("HOME", m_dir.c_str(), 1);
        CQuorin::m_sGameName = "BenchLobby";
        dimmResetForTests();
        dimmInitPathNames();
    }
    ~CBenchHome() {
        dimmResetForTests();
        if (!m_dir.empty()) std::filesystem::remove_all(m_dir);
    }

  private:
    std::string m_dir;
};

// A machine's context on the wall clock, which pumps the other machine while it waits.
class CBenchContext : public CTestNetContext {
  public:
    uint32_t Ticks() override { return SDL_GetTicks() + 1000; }
    void WhileWaiting() override {
        if (m_other) m_other();
        std::this_thread::yield();
    }
    std::function<void()> m_other;
};

struct CBenchNode {
    explicit CBenchNode(const CLobbySettings& settings) : wrapper(&context) {
        context.Run(
            "mp_sessions_jid = {}\nfunction clearSessionsBefore(t) end\nfunction connectionBuildGameList() end\n");
        provider = new DPProviderJingle(&context, settings);
        wrapper.SetProvider(DP_PROVIDER_JINGLE, provider);
    }
    void Pump() {
        for (int i = 0; i < 200 && wrapper.PumpEvents(); ++i) {
        }
    }
    CBenchContext context;
    DPWrapper wrapper;
    DPProviderJingle* provider;
};

// A host of one room and a joiner inside it, player 2 of the session; empty when it failed.
struct CBenchSession {
    std::unique_ptr<CBenchNode> host, joiner;

    void PumpBoth() {
        host->Pump();
        joiner->Pump();
    }

    bool Open(const CLobbySettings& settings) {
        host = std::make_unique<CBenchNode>(settings);
        joiner = std::make_unique<CBenchNode>(settings);
        host->context.m_other = [this] { joiner->Pump(); };
        joiner->context.m_other = [this] { host->Pump(); };
        if (!Await([&] { return host->provider->IsBackendConnected() && joiner->provider->IsBackendConnected(); },
                   [] {}))
            return false;
        host->wrapper.InitializeConnection(-1, VERSION, 2);
        host->context.Run("mp_sessions[1] = {name = 'Bench', password = '', description = '', flags = 0}");
        host->wrapper.Open(1, 2, "hostnick");
        int id = 0;
        host->wrapper.CreatePlayer(&id, "host", nullptr, nullptr, 1);
        if (id != 1) return false;
        joiner->wrapper.InitializeConnection(-1, VERSION, 0);
        // The room is listed with the host inside it before the joiner asks to come in.
        if (!Await(
                [&] {
                    return joiner->context.Number("mp_sessions[1] and mp_sessions[1].sessionIDString ~= nil "
                                                  "and mp_sessions[1].players >= 1 and 1 or 0") == 1;
                },
                [&] { PumpBoth(); }))
            return false;
        // The joiner's entry of the room carries the password it answers with (none here).
        joiner->context.Run("mp_sessions[1].password = ''");
        joiner->wrapper.InitializeConnection(1, VERSION, 0);
        int result = DPWrapper::DP_CONNECTING;
        Await([&] { return (result = joiner->wrapper.Open(1, 1, "joiner")) != DPWrapper::DP_CONNECTING; },
              [&] { PumpBoth(); });
        if (result != DPWrapper::DP_OK) return false;
        joiner->wrapper.CreatePlayer(&id, "joiner", nullptr, nullptr, 0);
        return Await([&] { return host->wrapper.LivePlayersCount() == 2; }, [&] { PumpBoth(); });
    }

    // The packets from the joiner to the host: sent, pumped and received until all arrived.
    // False when they did not within the bound, or (with check) one arrived changed or out of
    // order.
    bool Exchange(const std::vector<std::vector<unsigned char>>& packets, bool check) {
        for (const std::vector<unsigned char>& packet : packets)
            joiner->wrapper.Send(2, 1, 0x200, packet.data(), static_cast<unsigned>(packet.size()));
        std::vector<unsigned char> buffer(PACKET_SIZE * 2);
        size_t received = 0;
        bool whole = true;
        Await(
            [&] {
                int from = 0, to = 0;
                unsigned length = static_cast<unsigned>(buffer.size());
                while (host->wrapper.Receive(&from, &to, 0, buffer.data(), &length) == DPWrapper::DP_OK) {
                    if (from == 2) {
                        if (check) {
                            const std::vector<unsigned char>& expected = packets[received];
                            whole = whole && length == expected.size() &&
                                    std::memcmp(buffer.data(), expected.data(), length) == 0;
                        }
                        ++received;
                    }
                    length = static_cast<unsigned>(buffer.size());
                }
                return received >= packets.size();
            },
            [&] { PumpBoth(); }, 120);
        return received == packets.size() && whole;
    }
};

// The reference: the same packets written into one end of a socket pair and read from the
// other, whole, in one thread (reading as soon as the pair's buffer is full).
size_t SocketPair(const std::vector<std::vector<unsigned char>>& packets, int ends[2]) {
    std::vector<unsigned char> buffer(64 * 1024);
    size_t read = 0, total = 0;
    for (const std::vector<unsigned char>& packet : packets) {
        total += packet.size();
        size_t written = 0;
        while (written < packet.size()) {
            const ssize_t n = write(ends[0], packet.data() + written, packet.size() - written);
            if (n > 0) written += static_cast<size_t>(n);
            const ssize_t r = ::read(ends[1], buffer.data(), buffer.size());
            if (r > 0) read += static_cast<size_t>(r);
        }
    }
    while (read < total) {
        const ssize_t r = ::read(ends[1], buffer.data(), buffer.size());
        if (r > 0) read += static_cast<size_t>(r);
    }
    return read;
}

void RunTunnel(benchmark::State& state, bool relayed) {
    SDL_LogSetOutputFunction(Quiet, nullptr);
    if (!CLobbyServers::HaveProsody() || (relayed && !CLobbyServers::HaveCoturn())) {
        state.SkipWithError("prosody or coturn is not installed");
        return;
    }
    CBenchHome home;
    CLobbyServers servers;
    if (!servers.StartProsody() || (relayed && !servers.StartCoturn())) {
        state.SkipWithError("the lobby's servers did not start");
        return;
    }
    CLobbySettings settings;
    settings.host = "localhost";
    settings.port = servers.XmppPort();
    settings.caFile = servers.CaFile();
    settings.iceAddresses = "127.0.0.1";
    if (relayed) {
        settings.relayPort = servers.TurnPort();
        settings.relayUser = servers.RelayUser();
        settings.relayPassword = servers.RelayPassword();
        settings.forceRelay = true;
    }
    CBenchSession session;
    if (!session.Open(settings)) {
        state.SkipWithError("the joiner did not reach the host's session");
        return;
    }
    std::vector<std::vector<unsigned char>> packets;
    for (int i = 0; i < PACKETS; ++i)
        packets.push_back(Packet(i));
    if (!session.Exchange(packets, true)) {
        state.SkipWithError("a packet did not arrive whole and in order");
        return;
    }
    int ends[2];
    if (socketpair(AF_UNIX, SOCK_STREAM, 0, ends) != 0) {
        state.SkipWithError("no socket pair");
        return;
    }
    for (int end : ends)
        fcntl(end, F_SETFL, fcntl(end, F_GETFL) | O_NONBLOCK);
    CBenchRatio ratio;
    bool arrived = true;
    for (auto _ : state) {
        ratio.Measured([&] { arrived = session.Exchange(packets, false) && arrived; });
        ratio.Reference([&] { benchmark::DoNotOptimize(SocketPair(packets, ends)); });
    }
    close(ends[0]);
    close(ends[1]);
    if (!arrived) state.SkipWithError("a round lost packets");
    ratio.Report(state);
    state.counters["packets"] = PACKETS;
    state.counters["payload_bytes"] = static_cast<double>(PACKETS * PACKET_SIZE);
}

void BM_LobbyTunnelDirect(benchmark::State& state) { RunTunnel(state, false); }
void BM_LobbyTunnelRelayed(benchmark::State& state) { RunTunnel(state, true); }

} // namespace

BENCHMARK(BM_LobbyTunnelDirect)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_LobbyTunnelRelayed)->Unit(benchmark::kMillisecond)->Iterations(5);
