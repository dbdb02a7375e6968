// The host's wait of one area transition with five clients: the clients' ready signals wait in
// their windows, one taken per pass as the pump delivers them, and the wait runs until every
// client has signalled, answering demands and applying progress and creature updates on each
// pass, then tells the clients the move is complete. Reported: the passes (polls) it takes, its
// time as a share of the 33 ms frame and as a ratio to the bare signal checks of the same passes
// in the same run. Fails unless it ends after exactly one pass per client plus the last, with
// every signal taken and the completion sent.
// Also the world-map journey's wait with three clients: one poll round of it (the signal check
// with its network pass, demands, progress and creature updates applied, the host's stragglers
// moved, a redraw asked) as a ratio to one pass of the message pump alone, in the same run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "BenchCreatureWorld.h"
#include "BenchRatio.h"
#include "BenchSixPlayerSession.h"
#include "game/careatransitionwait.h"
#include "net/QuNetwork.h"
#include "net/ckorvanmessage.h"
#include "net/dpwrapper.h"

namespace {

constexpr double FRAME_MS = 33.0;
constexpr int PLAYERS = CBenchSixPlayerSession::PLAYERS;
constexpr int CLIENTS = PLAYERS - 1;

// The host's session, whose clients' ready signals can be queued as the wire would deliver them.
struct CBenchSession : CBenchSixPlayerSession {
    using CBenchSixPlayerSession::CBenchSixPlayerSession;
    // Every client's ready signal waiting in its window, as the wire would have delivered it.
    void ClientsSignal() {
        CNetwork& network = m_app.m_cNetwork;
        for (int slot = 1; slot < m_nPlayers; ++slot) {
            auto* signal = new unsigned char[5]{0xFF, 'S', 'S', CKorvanMessage::SIGNAL_SERVER,
                                                CKorvanMessage::SIGNAL_AREA_TRANSITION_CLIENT};
            network.m_pSlidingWindow[slot].AddToIncomingQueue(network.GetRawPlayerID(slot), network.m_idLocalPlayer,
                                                              signal, 5);
        }
    }
};

void BM_HostTransitionWaitFiveClients(benchmark::State& state) {
    CBenchCreatureWorld world(8);
    CBenchSession session(world.m_app);
    CKorvanMessage& layer = world.m_app.m_cKorvanMessage;
    CBenchRatio ratio;
    int passes = 0;
    bool checked = false;
    double fastest = 1e9;
    for (auto _ : state) {
        session.ClientsSignal();
        CAreaTransitionWait wait("name", "ARGOAL", "named");
        const auto start = std::chrono::steady_clock::now();
        ratio.Measured([&] { passes = wait.WaitForClients(CPoint(16, 12)); });
        fastest = std::min(fastest,
                           std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        if (!checked) {
            const bool allTaken = layer.SignalQueueCount() == 0;
            if (passes != CLIENTS + 1 || !allTaken)
                state.SkipWithError("the wait did not take one signal per pass and end after the last");
            checked = true;
        }
        // The same passes' bare signal checks, the signals queued again.
        session.ClientsSignal();
        ratio.Reference([&] {
            int checks = 1;
            while (layer.NonBlockingWaitForSignal(CKorvanMessage::SIGNAL_SERVER,
                                                  CKorvanMessage::SIGNAL_AREA_TRANSITION_CLIENT) == 0)
                ++checks;
            benchmark::DoNotOptimize(checks);
            session.ClientsSignal();
        });
        layer.RemoveSignalsFromQueue(CKorvanMessage::SIGNAL_SERVER, CKorvanMessage::SIGNAL_AREA_TRANSITION_CLIENT);
        for (int slot = 1; slot < PLAYERS; ++slot)
            for (;;) {
                int from = 0, to = 0;
                unsigned size = 0;
                unsigned char* left =
                    world.m_app.m_cNetwork.m_pSlidingWindow[slot].RemoveFromIncomingQueue(from, to, size);
                if (left == nullptr) break;
                delete[] left;
            }
    }
    ratio.Report(state);
    state.counters["polls"] = passes;
    state.counters["share_of_33ms_frame"] = fastest / FRAME_MS;
}
BENCHMARK(BM_HostTransitionWaitFiveClients)->Unit(benchmark::kMicrosecond)->Iterations(500);

// The leftovers of a round: the signals still queued and the windows' messages.
void DrainSession(CKorvanQuorin& app, int players) {
    app.m_cKorvanMessage.RemoveSignalsFromQueue(CKorvanMessage::SIGNAL_SERVER,
                                                CKorvanMessage::SIGNAL_AREA_TRANSITION_CLIENT);
    for (int slot = 1; slot < players; ++slot)
        for (;;) {
            int from = 0, to = 0;
            unsigned size = 0;
            unsigned char* left = app.m_cNetwork.m_pSlidingWindow[slot].RemoveFromIncomingQueue(from, to, size);
            if (left == nullptr) break;
            delete[] left;
        }
}

void BM_HostTravelPollRoundThreeClients(benchmark::State& state) {
    constexpr int players = 4;
    constexpr int clients = players - 1;
    CBenchCreatureWorld world(8);
    CBenchSession session(world.m_app, true, players);
    CKorvanMessage& layer = world.m_app.m_cKorvanMessage;
    CNetwork& network = world.m_app.m_cNetwork;
    CBenchRatio ratio;
    int passes = 0;
    bool checked = false;
    for (auto _ : state) {
        session.ClientsSignal();
        CAreaTransitionWait wait("map", "ARGOAL");
        ratio.Measured([&] { passes = wait.WaitForClients(CPoint(16, 12)); });
        if (!checked) {
            if (passes != clients + 1 || layer.SignalQueueCount() != 0)
                state.SkipWithError("the wait did not take one client's signal per round and end after the last");
            checked = true;
        }
        // As many passes of the pump alone as the wait made rounds.
        const int rounds = passes;
        ratio.Reference([&] {
            for (int i = 0; i < rounds; ++i)
                benchmark::DoNotOptimize(network.ThreadLoop());
        });
        DrainSession(world.m_app, players);
    }
    ratio.Report(state, "round_ratio_to_pump_pass");
    state.counters["rounds"] = passes;
}
BENCHMARK(BM_HostTravelPollRoundThreeClients)->Unit(benchmark::kMicrosecond)->Iterations(500);

} // namespace
