// The per-frame network pump under load: 100 messages of 64 to 1024 bytes from each of 5
// clients to the host over loopback ENet, and every one of them back, moved by ThreadLoop.
// Reported as a ratio to the same bytes copied through plain queues in the same run, and as a
// fraction of one 33 ms frame. The first round checks that every message came back whole.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "BenchRatio.h"
#include "NetLoopback.h"

namespace {

constexpr int CLIENTS = 5;
constexpr int MESSAGES = 100;
constexpr double FRAME_MS = 33.0;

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
    for (int round = 0; round < 200000 && back < CLIENTS * MESSAGES; ++round) {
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

// The reference: the same bytes copied through plain queues, to the host and back.
size_t PlainQueues(const std::vector<std::vector<std::vector<unsigned char>>>& payloads) {
    std::deque<std::vector<unsigned char>> toHost;
    std::vector<std::deque<std::vector<unsigned char>>> toClients(CLIENTS);
    for (int c = 0; c < CLIENTS; ++c) {
        for (const std::vector<unsigned char>& payload : payloads[static_cast<size_t>(c)]) {
            std::vector<unsigned char> message(payload.size() + 3);
            message[0] = 0xFF;
            message[1] = static_cast<unsigned char>(c);
            std::memcpy(message.data() + 3, payload.data(), payload.size());
            toHost.push_back(std::move(message));
        }
    }
    while (!toHost.empty()) {
        std::vector<unsigned char> message = toHost.front();
        toHost.pop_front();
        toClients[message[1]].push_back(message);
    }
    size_t bytes = 0;
    for (auto& queue : toClients) {
        while (!queue.empty()) {
            bytes += queue.front().size();
            queue.pop_front();
        }
    }
    return bytes;
}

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
    CBenchRatio ratio;
    int loops = 0;
    bool whole = true;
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
        ratio.Reference([&] { benchmark::DoNotOptimize(PlainQueues(payloads)); });
    }
    if (!whole) state.SkipWithError("a round lost messages");
    ratio.Report(state);
    // The whole round trip as a share of one frame (1 would take a frame's whole budget).
    state.counters["frame_fraction"] = fastest / FRAME_MS;
    // ThreadLoops of the host the round needed (the messages arrive while they run).
    state.counters["host_thread_loops"] = loops;
    state.counters["payload_bytes"] = static_cast<double>(total);
    benchmark::DoNotOptimize(hostLoops);
}

} // namespace

BENCHMARK(BM_ThreadLoopRoundTrip)->Unit(benchmark::kMillisecond)->Iterations(20);
