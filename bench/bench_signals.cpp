// The meeting points of a session and the party's state between machines. A host's wait pass
// (NonBlockingWaitForSignal with five clients, one still silent, and 24 signals of another
// point queued) as a ratio to a plain scan of 24 entries in the same run. One state ('P','u')
// of a party character built and applied on the other machine, as a fraction of the 33 ms
// frame; checked once that the copy's statistics equal the source's.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "BenchCreatureWorld.h"
#include "BenchRatio.h"
#include "BenchSixPlayerSession.h"
#include "creature/objcreature.h"
#include "net/QuNetwork.h"
#include "net/ckorvanmessage.h"
#include "net/dpwrapper.h"

namespace {

constexpr double FRAME_MS = 33.0;
constexpr int PLAYERS = CBenchSixPlayerSession::PLAYERS;

void BM_HostWaitPass(benchmark::State& state) {
    CBenchCreatureWorld world(8);
    CBenchSixPlayerSession session(world.m_app, true);
    CKorvanMessage& layer = world.m_app.m_cKorvanMessage;
    // A full queue: four clients' signals of this point and twenty of another.
    for (int i = 0; i < CKorvanMessage::m_nSignalQueueSize; ++i) {
        layer.m_signalQueuePlayer[i] = static_cast<uint8_t>(1 + i % 4);
        layer.m_signalQueueKind[i] = CKorvanMessage::SIGNAL_SERVER;
        layer.m_signalQueueValue[i] = i < 4 ? CKorvanMessage::SIGNAL_SAVE_GAME : CKorvanMessage::SIGNAL_MPSYNCH;
    }
    layer.m_nSignalQueueHead = 0;
    layer.m_nSignalQueueTail = 0;
    CBenchRatio ratio;
    uint8_t result = 0;
    bool checked = false;
    int matches = 0;
    for (auto _ : state) {
        ratio.MeasuredBatched([&] { result = layer.NonBlockingWaitForSignal('S', CKorvanMessage::SIGNAL_SAVE_GAME); });
        if (!checked) {
            if (result != 0 || layer.SignalQueueCount() != CKorvanMessage::m_nSignalQueueSize)
                state.SkipWithError("the wait completed or changed the queue without the fifth client");
            checked = true;
        }
        ratio.Reference([&] {
            bool marks[PLAYERS] = {true};
            for (int i = 0; i < CKorvanMessage::m_nSignalQueueSize; ++i)
                if (layer.m_signalQueueKind[i] == 'S' && layer.m_signalQueueValue[i] == '2')
                    marks[layer.m_signalQueuePlayer[i]] = true;
            for (bool mark : marks)
                matches += mark ? 1 : 0;
            benchmark::DoNotOptimize(matches);
        });
    }
    ratio.Report(state);
}
BENCHMARK(BM_HostWaitPass)->Unit(benchmark::kMicrosecond)->Iterations(2000);

void BM_CharacterStateBuiltAndApplied(benchmark::State& state) {
    CBenchCreatureWorld world(8);
    CBenchSixPlayerSession session(world.m_app, false);
    CGameSprite* source = world.Place(CPoint(2, 2), 2, [](CGameSprite&) {});
    source->m_bGlobal = 1;
    source->m_remotePlayerID = 1;
    source->m_derivedStats.m_statBlock.m_maxHitPoints = 41;
    source->m_derivedStats.m_statBlock.m_armorClass = 3;
    world.m_game->SetCharacterSlot(0, source->m_id);
    const int32_t id = source->m_id;
    uint8_t* expected = nullptr;
    int expectedSize = 0;
    source->m_derivedStats.Marshal(&expected, &expectedSize);
    const std::vector<uint8_t> stats(expected, expected + expectedSize);
    delete[] expected;
    CKorvanMessage& layer = world.m_app.m_cKorvanMessage;
    bool checked = false;
    double best = 1e9;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        CGameSprite* current = CGameSprite::FindByHandle(id);
        std::vector<uint8_t> message;
        CKorvanMessage::BuildStateMessage(0, current, message);
        const bool applied = layer.OnUpdateCharacterSlotReply(0, message.data(), static_cast<uint32_t>(message.size()));
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        best = std::min(best, ms);
        if (!checked) {
            CGameSprite* copy = CGameSprite::FindByHandle(id);
            uint8_t* got = nullptr;
            int size = 0;
            if (copy != nullptr) copy->m_derivedStats.Marshal(&got, &size);
            const bool same = applied && copy != nullptr && copy != current && size == expectedSize &&
                              std::memcmp(got, stats.data(), stats.size()) == 0;
            delete[] got;
            if (!same) state.SkipWithError("the copy's statistics differ from the source's");
            checked = true;
        }
    }
    state.counters["ms"] = best;
    state.counters["frame_fraction"] = best / FRAME_MS;
}
BENCHMARK(BM_CharacterStateBuiltAndApplied)->Unit(benchmark::kMillisecond)->Iterations(50);

} // namespace
