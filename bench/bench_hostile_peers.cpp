// The host against hostile machines, over loopback. First: the host's network pass (one
// ThreadLoop with a client joined) while five connections that never joined flood it with
// one-byte control packets and forged game packets, against the same pass while the five stay
// silent, in one run (ratio_to_reference), and what the flood adds to a 33 ms frame (frame_ratio,
// the goal within 1.2). Second: the time a real
// player's join takes while five idle connections are held, against a join with none. Third: the
// host's network pass while 100 idle connections from five addresses connect, idle and connect
// again (turned away as one too many of their address, or dropped at the join deadline), against
// a quiet host's pass, and a real player's join meanwhile against one on the quiet host.
#include <benchmark/benchmark.h>

#include <SDL.h>
#include <enet/enet.h>

#include <memory>
#include <vector>

#include "BenchRatio.h"
#include "HostileMachine.h"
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

// The five connections from one address all stay (more than an address may have joining).
void AllowFiveJoining(CLoopbackKit& kit) {
    DPWrapper& wrapper = *kit[0].network.GetDirectPlayInterface();
    DPPeerLimits limits = wrapper.Limits();
    limits.joiningPerAddress = HOSTILE;
    wrapper.SetLimits(limits);
}

void BM_HostFrameUnderFlood(benchmark::State& state) {
    SDL_LogSetOutputFunction(Quiet, nullptr);
    CLoopbackKit kit(2);
    if (!kit.Host("host") || !kit.JoinAndCreate(1, "bob")) {
        state.SkipWithError("the session could not be made");
        return;
    }
    AllowFiveJoining(kit);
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
    AllowFiveJoining(kit);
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

// Five attacker addresses of twenty connections each, every one connecting again whenever the
// host ends it.
struct CReconnectingIdlers {
    explicit CReconnectingIdlers(int port) {
        for (uint32_t a = 0; a < ADDRESSES; ++a) {
            machines.push_back(std::make_unique<CHostileMachine>(PER_ADDRESS, 0x7F000002u + a));
            machines.back()->m_reconnect = true;
            for (size_t i = 0; machines.back()->Ok() && i < PER_ADDRESS; ++i)
                machines.back()->Connect(port);
        }
    }
    void Service() {
        for (auto& machine : machines)
            machine->Service();
    }
    // Each round of the kit services them and moves its clocks by a frame.
    void RunWith(CLoopbackKit& kit) {
        kit.m_eachRound = [this, &kit] {
            Service();
            kit[0].context.m_now += static_cast<uint32_t>(FRAME_MS);
            kit[1].context.m_now += static_cast<uint32_t>(FRAME_MS);
        };
    }
    int Ended() const {
        int ended = 0;
        for (const auto& machine : machines)
            ended += machine->m_ended;
        return ended;
    }
    static constexpr uint32_t ADDRESSES = 5;
    static constexpr size_t PER_ADDRESS = 20;
    std::vector<std::unique_ptr<CHostileMachine>> machines;
};

// A host with bob joined whose clock runs one frame a round, and the limits of a deadline that
// comes round often.
bool HostWithPlayer(CLoopbackKit& kit) {
    if (!kit.Host("host") || !kit.JoinAndCreate(1, "bob")) return false;
    DPPeerLimits limits = kit[0].network.GetDirectPlayInterface()->Limits();
    limits.joinDeadlineMs = 5000;
    kit[0].network.GetDirectPlayInterface()->SetLimits(limits);
    return true;
}

void BM_HostFrameWhileIdleConnectionsReconnect(benchmark::State& state) {
    SDL_LogSetOutputFunction(Quiet, nullptr);
    CLoopbackKit quiet(2), attacked(2);
    if (!HostWithPlayer(quiet) || !HostWithPlayer(attacked)) {
        state.SkipWithError("the sessions could not be made");
        return;
    }
    CReconnectingIdlers idlers(attacked.Port());
    idlers.RunWith(attacked);
    // Past two join deadlines: the first idle connections have been dropped and came back.
    attacked.PumpUntil([] { return false; }, 2 * 5000 / static_cast<int>(FRAME_MS));
    CNetwork& host = attacked[0].network;
    CBenchRatio ratio;
    for (auto _ : state) {
        ratio.Reference([&] { quiet[0].network.ThreadLoop(); });
        attacked.m_eachRound();
        // What the attackers sent is on the host's socket before its frame begins.
        SDL_Delay(0);
        ratio.Measured([&] { host.ThreadLoop(); });
        attacked[1].network.ThreadLoop();
    }
    DPWrapper& wrapper = *host.GetDirectPlayInterface();
    if (idlers.Ended() == 0) state.SkipWithError("no idle connection came back");
    if (wrapper.Players().size() != 2u) state.SkipWithError("the attack changed the session");
    ratio.Report(state);
    const double attackedMs = state.counters["ms"].value, quietMs = state.counters["reference_ms"].value;
    state.counters["frame_ratio"] = (FRAME_MS + attackedMs - quietMs) / FRAME_MS;
    state.counters["connections_ended"] = idlers.Ended();
    state.counters["joining_held"] = static_cast<double>(wrapper.PendingCount());
    state.counters["peer_objects"] = static_cast<double>(static_cast<DPProviderEnet*>(wrapper.Provider())->PeersMade());
}

void BM_JoinWhileIdleConnectionsReconnect(benchmark::State& state) {
    SDL_LogSetOutputFunction(Quiet, nullptr);
    CLoopbackKit quiet(2), attacked(2);
    if (!quiet.Host("host") || !attacked.Host("host")) {
        state.SkipWithError("the sessions could not be hosted");
        return;
    }
    CReconnectingIdlers idlers(attacked.Port());
    idlers.RunWith(attacked);
    attacked.PumpUntil([] { return false; }, 100);
    CBenchRatio ratio;
    bool joined = true;
    auto join = [&](CLoopbackKit& kit) {
        joined = kit.JoinAndCreate(1, "bob") && joined;
        kit.ResetJoin(1);
        kit.PumpUntil([&] { return kit[0].network.GetDirectPlayInterface()->Players().size() == 1u; }, 2000);
    };
    for (auto _ : state) {
        ratio.Reference([&] { join(quiet); });
        ratio.Measured([&] { join(attacked); });
    }
    if (!joined) state.SkipWithError("a join failed");
    if (idlers.Ended() == 0) state.SkipWithError("no idle connection came back");
    ratio.Report(state);
}

} // namespace

BENCHMARK(BM_HostFrameUnderFlood)->Unit(benchmark::kMicrosecond)->Iterations(200);
BENCHMARK(BM_JoinWhileIdleConnectionsAreHeld)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_HostFrameWhileIdleConnectionsReconnect)->Unit(benchmark::kMicrosecond)->Iterations(300);
BENCHMARK(BM_JoinWhileIdleConnectionsReconnect)->Unit(benchmark::kMillisecond)->Iterations(5);
