// The host against hostile machines, over loopback. First: the host's network pass (one
// ThreadLoop with a client joined) while five connections that never joined flood it with
// one-byte control packets and forged game packets, against the same pass while the five stay
// silent, in one run (ratio_to_reference), and what the flood adds to a 33 ms frame (frame_ratio,
// the goal within 1.2). Second: the time a real
// player's join takes while five idle connections are held, against a join with none.
#include <benchmark/benchmark.h>

#include <SDL.h>
#include <enet/enet.h>

#include <vector>

#include "BenchRatio.h"
#include "NetLoopback.h"
#include "net/dppeerlog.h"
#include "net/dpwrapper.h"

namespace {

constexpr int HOSTILE = 5;
constexpr int PACKETS_PER_FRAME = 40;
constexpr double FRAME_MS = 33.0;

void Quiet(void*, int, SDL_LogPriority, const char*) {}

// Five raw connections from 127.0.0.2 that speak the transport's packets.
class CFlooders {
  public:
    explicit CFlooders(int port) {
        enet_initialize();
        ENetAddress local{};
        local.host = ENET_HOST_TO_NET_32(0x7F000002);
        m_host = enet_host_create(&local, HOSTILE, 2, 0, 0);
        ENetAddress to{};
        to.host = ENET_HOST_TO_NET_32(0x7F000001);
        to.port = static_cast<enet_uint16>(port);
        for (int i = 0; m_host != nullptr && i < HOSTILE; ++i)
            m_peers.push_back(enet_host_connect(m_host, &to, 2, 0));
    }
    ~CFlooders() {
        for (ENetPeer* peer : m_peers)
            enet_peer_disconnect_now(peer, 0);
        if (m_host != nullptr) enet_host_destroy(m_host);
        enet_deinitialize();
    }
    void Service() {
        ENetEvent event;
        while (m_host != nullptr && enet_host_service(m_host, &event, 0) > 0) {
            if (event.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(event.packet);
        }
    }
    bool AllConnected() const {
        for (const ENetPeer* peer : m_peers) {
            if (peer->state != ENET_PEER_STATE_CONNECTED) return false;
        }
        return m_host != nullptr;
    }
    // One frame's flood: each connection sends its packets, and they leave at once.
    void Flood() {
        static const unsigned char ONE[1] = {1};
        static const unsigned char FORGED[9] = {1, 0, 0, 0, 1, 0, 0, 0, 'x'};
        for (ENetPeer* peer : m_peers) {
            for (int i = 0; i < PACKETS_PER_FRAME; ++i) {
                const bool control = i % 2 == 0;
                enet_peer_send(peer, control ? 1 : 0,
                               enet_packet_create(control ? ONE : FORGED, control ? sizeof ONE : sizeof FORGED, 0));
            }
        }
        enet_host_flush(m_host);
    }

  private:
    ENetHost* m_host = nullptr;
    std::vector<ENetPeer*> m_peers;
};

void BM_HostFrameUnderFlood(benchmark::State& state) {
    SDL_LogSetOutputFunction(Quiet, nullptr);
    CLoopbackKit kit(2);
    if (!kit.Host("host") || !kit.JoinAndCreate(1, "bob")) {
        state.SkipWithError("the session could not be made");
        return;
    }
    CFlooders flooders(kit.Port());
    if (!kit.PumpUntil([&] {
            flooders.Service();
            return flooders.AllConnected();
        })) {
        state.SkipWithError("the hostile connections did not come up");
        return;
    }
    CNetwork& host = kit[0].network;
    DPWrapper& wrapper = *host.GetDirectPlayInterface();
    CBenchRatio ratio;
    for (auto _ : state) {
        flooders.Service();
        ratio.Reference([&] { host.ThreadLoop(); });
        flooders.Flood();
        // The flood is on the host's socket before its frame begins.
        SDL_Delay(0);
        ratio.Measured([&] { host.ThreadLoop(); });
        kit[1].network.ThreadLoop();
    }
    if (wrapper.Players().size() != 2u || wrapper.PendingCount() != static_cast<size_t>(HOSTILE))
        state.SkipWithError("the flood changed the session");
    if (dppeerlog::Suppressed("127.0.0.2") == 0) state.SkipWithError("the flood never reached the host");
    ratio.Report(state);
    state.counters["packets_per_frame"] = HOSTILE * PACKETS_PER_FRAME;
    // The flooded network pass as a share of the 33 ms frame, and a whole 33 ms frame with the
    // flood over one without it (the goal: within 1.2).
    const double flooded = state.counters["ms"].value, quiet = state.counters["reference_ms"].value;
    state.counters["frame_fraction"] = flooded / FRAME_MS;
    state.counters["frame_ratio"] = (FRAME_MS + flooded - quiet) / FRAME_MS;
}

void BM_JoinWhileIdleConnectionsAreHeld(benchmark::State& state) {
    SDL_LogSetOutputFunction(Quiet, nullptr);
    CLoopbackKit kit(2);
    if (!kit.Host("host")) {
        state.SkipWithError("the session could not be hosted");
        return;
    }
    CBenchRatio ratio;
    bool joined = true;
    auto join = [&] {
        joined = kit.JoinAndCreate(1, "bob") && joined;
        kit.ResetJoin(1);
        kit.PumpUntil([&] { return kit[0].network.GetDirectPlayInterface()->Players().size() == 1u; });
    };
    for (auto _ : state) {
        ratio.Reference(join);
        {
            CFlooders idle(kit.Port());
            kit.PumpUntil([&] {
                idle.Service();
                return idle.AllConnected();
            });
            ratio.Measured(join);
        }
        kit.PumpUntil([&] { return kit[0].network.GetDirectPlayInterface()->PendingCount() == 0u; }, 2000);
    }
    if (!joined) state.SkipWithError("a join failed");
    ratio.Report(state);
}

} // namespace

BENCHMARK(BM_HostFrameUnderFlood)->Unit(benchmark::kMicrosecond)->Iterations(200);
BENCHMARK(BM_JoinWhileIdleConnectionsAreHeld)->Unit(benchmark::kMillisecond)->Iterations(5);
