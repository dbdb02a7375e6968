// The message handler under load. Single player: 10,000 local messages a frame handed to
// AddMessage and run by the pump, as a ratio to the same messages pushed into a plain vector and
// run from it. In a session: 1,000 received game-state messages (highlight timers for a region of
// the host) fetched from the host's window, rebuilt by their subtype, unmarshalled, checked and
// run by the pump, as a ratio to the same number of messages made, run and deleted by hand. Both
// also as a fraction of the 33 ms frame. Each checks once that every message ran.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "BenchCreatureWorld.h"
#include "BenchRatio.h"
#include "area/cgametrigger.h"
#include "net/QuNetwork.h"
#include "net/cmessage.h"
#include "net/cmessageareaobject.h"

namespace {

constexpr int LOCAL_MESSAGES = 10000;
constexpr int RECEIVED_MESSAGES = 1000;
constexpr double FRAME_MS = 33.0;

// A message that counts its runs.
class CCountingMessage : public CMessage {
  public:
    explicit CCountingMessage(int* runs) : CMessage(-1, -1), m_pRuns(runs) {}
    int16_t GetCommType() const override { return PASS_THROUGH; }
    void Run() override { ++*m_pRuns; }
    int* m_pRuns;
};

void BM_LocalMessagesThroughThePump(benchmark::State& state) {
    CBenchCreatureWorld world(8);
    CMessageHandler& handler = world.m_app.m_cMessageHandler;
    CBenchRatio ratio;
    int runs = 0;
    bool checked = false;
    for (auto _ : state) {
        ratio.Measured([&] {
            for (int i = 0; i < LOCAL_MESSAGES; ++i)
                handler.AddMessage(new CCountingMessage(&runs), 0);
            handler.AsynchronousUpdate();
        });
        if (!checked) {
            if (runs != LOCAL_MESSAGES || handler.GetQueuedCount() != 0) state.SkipWithError("not every message ran");
            checked = true;
        }
        ratio.Reference([&] {
            std::vector<CMessage*> plain;
            plain.reserve(LOCAL_MESSAGES);
            for (int i = 0; i < LOCAL_MESSAGES; ++i)
                plain.push_back(new CCountingMessage(&runs));
            for (CMessage* message : plain) {
                message->Run();
                delete message;
            }
        });
    }
    ratio.Report(state);
    state.counters["frame_fraction"] = state.counters["ms"] / FRAME_MS;
}
BENCHMARK(BM_LocalMessagesThroughThePump)->Unit(benchmark::kMillisecond)->Iterations(20);

constexpr int32_t HOST_PLAYER = 7;
constexpr int32_t CLIENT_PLAYER = 9;
constexpr int32_t REMOTE_REGION = 0x00030002;

void BM_ReceivedMessagesThroughThePump(benchmark::State& state) {
    CBenchCreatureWorld world(8);
    CNetwork& network = world.m_app.m_cNetwork;
    network.m_idLocalPlayer = CLIENT_PLAYER;
    network.AddPlayerToList(HOST_PLAYER, "host", 1, 1);
    network.AddPlayerToList(CLIENT_PLAYER, "client", 0, 1);
    network.m_bSessionOpen = 1;
    network.m_idLocalPlayer = CLIENT_PLAYER;
    world.m_game->m_multiplayerSettings.m_readyPlayers[0] = CLIENT_PLAYER;
    auto* region = new CGameTrigger();
    CGameObjectArray::Add(&region->m_id, region, 0);
    region->AddToArea(world.m_area, CPoint(40, 40), 0, CGameObject::LIST_BACK);
    region->m_remotePlayerID = HOST_PLAYER;
    region->m_remoteObjectID = REMOTE_REGION;
    world.m_game->m_remoteObjectArray.Add(HOST_PLAYER, REMOTE_REGION, region->m_id, 0);
    CNetworkWindow& window = network.m_pSlidingWindow[network.FindPlayerLocationByID(HOST_PLAYER, 0)];
    CMessageHandler& handler = world.m_app.m_cMessageHandler;

    // Ticks 1..RECEIVED_MESSAGES: the last one left on the region tells that all ran in order.
    auto file = [&] {
        for (int i = 1; i <= RECEIVED_MESSAGES; ++i) {
            const uint8_t message[] = {0xFF,
                                       'C',
                                       CMessageSetDrawPoly::MSG_SUBTYPE,
                                       HOST_PLAYER,
                                       0,
                                       0,
                                       0,
                                       0x02,
                                       0,
                                       0x03,
                                       0,
                                       static_cast<uint8_t>(i),
                                       static_cast<uint8_t>(i >> 8)};
            window.AddToIncomingQueue(HOST_PLAYER, CLIENT_PLAYER, CNetwork::CreateCopyMessage(message, sizeof message),
                                      sizeof message);
        }
    };
    CBenchRatio ratio;
    int runs = 0;
    bool checked = false;
    for (auto _ : state) {
        state.PauseTiming();
        region->m_drawPoly = 0;
        file();
        state.ResumeTiming();
        ratio.Measured([&] { handler.AsynchronousUpdate(); });
        if (!checked) {
            if (region->m_drawPoly != RECEIVED_MESSAGES || network.PeekMessage())
                state.SkipWithError("the received messages did not all run");
            checked = true;
        }
        ratio.Reference([&] {
            for (int i = 0; i < RECEIVED_MESSAGES; ++i) {
                CMessage* message = new CCountingMessage(&runs);
                // Kept opaque, so the compiler cannot fold the allocation and the run into a sum.
                benchmark::DoNotOptimize(message);
                message->Run();
                delete message;
            }
        });
    }
    ratio.Report(state);
    state.counters["frame_fraction"] = state.counters["ms"] / FRAME_MS;
    network.m_bSessionOpen = 0;
}
BENCHMARK(BM_ReceivedMessagesThroughThePump)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace
