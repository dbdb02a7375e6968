// The per-frame network pump under load: 100 messages of 64 to 1024 bytes from each of 5
// clients to the host over loopback ENet, and every one of them back, moved by ThreadLoop.
// Reported as a ratio to ENet's own echo of the same traffic in the same run (five ENet clients
// send the same messages, with the session's three bytes of header, reliably to an ENet host that
// sends each back to its sender; no session), round by round, and as a fraction of one 33 ms
// frame. The first round of each side checks that every message came back whole.
#include <benchmark/benchmark.h>

#include <SDL.h>
#include <enet/enet.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "BenchRatio.h"
#include "NetLoopback.h"

namespace {

constexpr int CLIENTS = 5;
constexpr int MESSAGES = 100;
constexpr double FRAME_MS = 33.0;
// How long a round may take before it counts as lost. A packet the kernel dropped from a full
// receive buffer comes back only with ENet's retransmission, about half a second later: a bound
// counted in passes runs out sooner on a busy machine, where a pass is short.
constexpr auto ROUND_LIMIT = std::chrono::seconds(10);

// True while a round that began at start may go on.
bool InTime(std::chrono::steady_clock::time_point start) {
    return std::chrono::steady_clock::now() - start < ROUND_LIMIT;
}

void Quiet(void*, int, SDL_LogPriority, const char*) {}

// Message i of client c: 64 to 1024 bytes, each byte telling where it belongs.
std::vector<unsigned char> Payload(int client, int i) {
    std::vector<unsigned char> bytes(static_cast<size_t>(64 + (i * 97 + client * 31) % 961));
    for (size_t at = 0; at < bytes.size(); ++at)
        bytes[at] = static_cast<unsigned char>(client * 53 + i * 7 + static_cast<int>(at));
    return bytes;
}

std::string ClientName(int client) { return "client" + std::to_string(client); }

// One round trip through the session: the clients send, the host answers each message to
// its sender, the clients collect the answers. False when something did not arrive whole.
bool RoundTrip(CLoopbackKit& kit, const std::vector<std::vector<std::vector<unsigned char>>>& payloads, bool check,
               int& hostLoops) {
    CNetwork& host = kit[0].network;
    for (int c = 0; c < CLIENTS; ++c) {
        for (const std::vector<unsigned char>& payload : payloads[static_cast<size_t>(c)]) {
            if (!kit[c + 1].network.SendSpecificMessage("host", 0, 'Z', 1, payload.data(),
                                                        static_cast<uint32_t>(payload.size())))
                return false;
        }
    }
    int atHost = 0, back = 0;
    std::vector<int> received(CLIENTS, 0);
    for (const auto start = std::chrono::steady_clock::now(); back < CLIENTS * MESSAGES && InTime(start);) {
        for (int c = 1; c <= CLIENTS; ++c)
            kit[c].network.ThreadLoop();
        host.ThreadLoop();
        ++hostLoops;
        for (int c = 0; c < CLIENTS; ++c) {
            unsigned size = 0;
            while (unsigned char* message = host.FetchSpecificMessage(ClientName(c).c_str(), 'Z', 1, size)) {
                host.SendSpecificMessage(ClientName(c).c_str(), 0, 'Z', 2, message + 3, size - 3);
                CNetwork::DeleteCopyMessage(message);
                ++atHost;
            }
        }
        for (int c = 0; c < CLIENTS; ++c) {
            unsigned size = 0;
            while (unsigned char* message = kit[c + 1].network.FetchSpecificMessage("host", 'Z', 2, size)) {
                const std::vector<unsigned char>& expected =
                    payloads[static_cast<size_t>(c)][static_cast<size_t>(received[static_cast<size_t>(c)])];
                if (check &&
                    (size != expected.size() + 3 || std::memcmp(message + 3, expected.data(), expected.size())))
                    return false;
                ++received[static_cast<size_t>(c)];
                ++back;
                CNetwork::DeleteCopyMessage(message);
            }
        }
    }
    return atHost == CLIENTS * MESSAGES && back == CLIENTS * MESSAGES;
}

// The reference: ENet alone on loopback, a host and five clients connected to it, echoing the
// same messages.
class CEnetEcho {
  public:
    explicit CEnetEcho(const std::vector<std::vector<std::vector<unsigned char>>>& payloads) {
        for (const auto& messages : payloads) {
            std::vector<std::vector<unsigned char>> framed;
            for (const std::vector<unsigned char>& payload : messages) {
                std::vector<unsigned char> message(payload.size() + 3);
                message[0] = 0xFF;
                message[1] = 'Z';
                message[2] = 1;
                std::memcpy(message.data() + 3, payload.data(), payload.size());
                framed.push_back(std::move(message));
            }
            m_messages.push_back(std::move(framed));
        }
        ENetAddress address{};
        address.host = ENET_HOST_TO_NET_32(0x7F000001);
        address.port = static_cast<enet_uint16>(CLoopbackKit::FreePort());
        m_host = enet_host_create(&address, CLIENTS, 2, 0, 0);
        if (m_host == nullptr) return;
        for (int c = 0; c < CLIENTS; ++c) {
            ENetHost* client = enet_host_create(nullptr, 1, 2, 0, 0);
            if (client == nullptr) return;
            m_clients.push_back(client);
            m_peers.push_back(enet_host_connect(client, &address, 2, static_cast<enet_uint32>(c)));
        }
        // Every client connected and the host has seen every one.
        int connected = 0, accepted = 0;
        for (const auto start = std::chrono::steady_clock::now();
             (connected < CLIENTS || accepted < CLIENTS) && InTime(start);) {
            ENetEvent event;
            for (ENetHost* client : m_clients)
                while (enet_host_service(client, &event, 0) > 0)
                    connected += event.type == ENET_EVENT_TYPE_CONNECT;
            while (enet_host_service(m_host, &event, 0) > 0)
                accepted += event.type == ENET_EVENT_TYPE_CONNECT;
        }
        m_ready = connected == CLIENTS && accepted == CLIENTS;
    }
    ~CEnetEcho() {
        for (ENetHost* client : m_clients)
            enet_host_destroy(client);
        if (m_host != nullptr) enet_host_destroy(m_host);
    }
    bool Ready() const { return m_ready; }

    // One round trip: false when a message did not come back, or (check) not whole and in order.
    bool RoundTrip(bool check) {
        for (int c = 0; c < CLIENTS; ++c)
            for (const std::vector<unsigned char>& message : m_messages[static_cast<size_t>(c)])
                enet_peer_send(m_peers[static_cast<size_t>(c)], 0,
                               enet_packet_create(message.data(), message.size(), ENET_PACKET_FLAG_RELIABLE));
        int atHost = 0, back = 0;
        std::vector<size_t> received(CLIENTS, 0);
        bool whole = true;
        for (const auto start = std::chrono::steady_clock::now(); back < CLIENTS * MESSAGES && InTime(start);) {
            for (int c = 0; c < CLIENTS; ++c) {
                Drain(m_clients[static_cast<size_t>(c)], [&](ENetEvent& event) {
                    const std::vector<unsigned char>& expected =
                        m_messages[static_cast<size_t>(c)][received[static_cast<size_t>(c)] % MESSAGES];
                    if (check && (event.packet->dataLength != expected.size() ||
                                  std::memcmp(event.packet->data, expected.data(), expected.size()) != 0))
                        whole = false;
                    ++received[static_cast<size_t>(c)];
                    ++back;
                });
            }
            Drain(m_host, [&](ENetEvent& event) {
                enet_peer_send(
                    event.peer, 0,
                    enet_packet_create(event.packet->data, event.packet->dataLength, ENET_PACKET_FLAG_RELIABLE));
                ++atHost;
            });
        }
        return whole && atHost == CLIENTS * MESSAGES && back == CLIENTS * MESSAGES;
    }

  private:
    // Every event the host has now, as ENet serves them: one pass over the socket, then the
    // events it gave; the packets the handler queued go out together at the end.
    template <class HANDLER> static void Drain(ENetHost* host, HANDLER handler) {
        ENetEvent event;
        for (int served = enet_host_service(host, &event, 0); served > 0;
             served = enet_host_check_events(host, &event)) {
            if (event.type != ENET_EVENT_TYPE_RECEIVE) continue;
            handler(event);
            enet_packet_destroy(event.packet);
        }
        enet_host_flush(host);
    }

    std::vector<std::vector<std::vector<unsigned char>>> m_messages;
    ENetHost* m_host = nullptr;
    std::vector<ENetHost*> m_clients;
    std::vector<ENetPeer*> m_peers;
    bool m_ready = false;
};

void BM_ThreadLoopRoundTrip(benchmark::State& state) {
    SDL_LogSetOutputFunction(Quiet, nullptr);
    CLoopbackKit kit(CLIENTS + 1);
    if (!kit.Host("host")) {
        state.SkipWithError("the session could not be hosted");
        return;
    }
    for (int c = 0; c < CLIENTS; ++c) {
        if (!kit.JoinAndCreate(c + 1, ClientName(c).c_str())) {
            state.SkipWithError("a client could not join");
            return;
        }
    }
    std::vector<std::vector<std::vector<unsigned char>>> payloads(CLIENTS);
    size_t total = 0;
    for (int c = 0; c < CLIENTS; ++c) {
        for (int i = 0; i < MESSAGES; ++i) {
            payloads[static_cast<size_t>(c)].push_back(Payload(c, i));
            total += payloads[static_cast<size_t>(c)].back().size();
        }
    }
    int hostLoops = 0;
    if (!RoundTrip(kit, payloads, true, hostLoops)) {
        state.SkipWithError("a message did not come back whole");
        return;
    }
    CEnetEcho echo(payloads);
    if (!echo.Ready() || !echo.RoundTrip(true)) {
        state.SkipWithError("ENet's own echo did not carry the messages back whole");
        return;
    }
    CBenchRatio ratio;
    int loops = 0;
    bool whole = true;
    bool echoed = true;
    double fastest = 1e9;
    for (auto _ : state) {
        loops = 0;
        ratio.Measured([&] {
            const auto start = std::chrono::steady_clock::now();
            whole = RoundTrip(kit, payloads, false, loops) && whole;
            const double ms =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            if (ms < fastest) fastest = ms;
        });
        ratio.Reference([&] { echoed = echo.RoundTrip(false) && echoed; });
    }
    if (!whole || !echoed) {
        state.SkipWithError("a round lost messages");
        return;
    }
    ratio.Report(state, "ratio_to_enet_echo");
    // The whole round trip as a share of one frame (1 would take a frame's whole budget).
    state.counters["frame_fraction"] = fastest / FRAME_MS;
    // ThreadLoops of the host the round needed (the messages arrive while they run).
    state.counters["host_thread_loops"] = loops;
    state.counters["payload_bytes"] = static_cast<double>(total);
    benchmark::DoNotOptimize(hostLoops);
}

} // namespace

BENCHMARK(BM_ThreadLoopRoundTrip)->Unit(benchmark::kMillisecond)->Iterations(20);
