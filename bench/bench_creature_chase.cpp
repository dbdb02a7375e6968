// A chase: 50 creatures approach one target (MOVETOOBJECT) that keeps walking round a square in
// an area of 120 x 120 cells with a few walls, for 300 ticks. Each tick is what the game does
// for them in a frame: the path service serves the queued requests, then every chaser runs its
// approach and one walking step, and the target moves on. Reported: the fastest and the mean
// milliseconds of one tick, the mean's share of the 33 ms frame, the ratio to a plain reference
// (the 50 cell distances to the target worked out per tick), and the path requests the chasers
// made. The benchmark fails unless every chaser asked for a path, or when any chaser asked more
// than once in eight ticks.
#include "area/cpathsearch.h"
#include "script/caiutil.h"

#include "BenchCreatureWorld.h"
#include "BenchRatio.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

namespace {

constexpr int32_t CELLS = 120;
constexpr int CHASERS = 50;
constexpr int TICKS = 300;

// The target's round: a square of 40 cells a side, one cell every other tick.
CPoint RoundCell(int tick) {
    const int step = (tick / 2) % 160;
    const int side = step / 40, along = step % 40;
    switch (side) {
    case 0:
        return CPoint(60 + along, 40);
    case 1:
        return CPoint(100, 40 + along);
    case 2:
        return CPoint(100 - along, 80);
    default:
        return CPoint(60, 80 - along);
    }
}

// Open ground (terrain 1) with three walls (terrain 0) the chasers must go round.
std::vector<uint8_t> ChaseTerrain() {
    std::vector<uint8_t> pixels(static_cast<size_t>(CELLS) * CELLS, 1);
    for (int y = 20; y < 100; ++y) {
        pixels[static_cast<size_t>(y) * CELLS + 30] = 0;
        pixels[static_cast<size_t>(y) * CELLS + 50] = 0;
    }
    for (int x = 55; x < 105; ++x)
        pixels[static_cast<size_t>(60) * CELLS + x] = 0;
    return pixels;
}

class CChaseWorld : public CBenchCreatureWorld {
  public:
    CChaseWorld() : CBenchCreatureWorld(CELLS, ChaseTerrain()) {
        m_target = Place(RoundCell(0));
        for (int i = 0; i < CHASERS; ++i) {
            CGameSprite* chaser = Place(CPoint(2 + 2 * (i % 10), 10 + 20 * (i / 10)));
            chaser->m_curAction = CAIAction(CAIAction::MOVETOOBJECT, CPoint(0, 0), 0, 0);
            chaser->m_nSearchPause = static_cast<int16_t>(i % CGameSprite::SEARCH_PAUSE);
            m_chasers.push_back(chaser);
        }
        m_requests.assign(CHASERS, 0);
        m_area->SortLists();
    }
    CGameSprite* Place(const CPoint& cell) { return CBenchCreatureWorld::Place(cell, 255); }

    void Tick(int tick) {
        SearchThreadMain();
        for (size_t i = 0; i < m_chasers.size(); ++i) {
            CGameSprite* chaser = m_chasers[i];
            const CSearchRequest* before = chaser->m_pSearchRequest;
            const int16_t result = chaser->MoveToObject(m_target);
            if (chaser->m_pSearchRequest != nullptr && chaser->m_pSearchRequest != before) ++m_requests[i];
            if (result == CGameAIBase::ACTION_DONE) ++m_arrivals;
            chaser->AIUpdateWalk();
        }
        m_target->JumpToPoint(Centre(RoundCell(tick + 1)), 1, 0, 0, 0);
        m_app.m_cMessageHandler.ClearMessages();
    }

    CGameSprite* m_target = nullptr;
    std::vector<CGameSprite*> m_chasers;
    std::vector<long> m_requests;
    long m_arrivals = 0;
};

void CreatureChase(benchmark::State& state) {
    CBenchRatio ratio;
    long requests = 0, most = 0, fewest = TICKS, arrivals = 0;
    double totalSeconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto world = std::make_unique<CChaseWorld>();
        state.ResumeTiming();
        for (int tick = 0; tick < TICKS; ++tick) {
            ratio.Measured([&] {
                const auto start = std::chrono::steady_clock::now();
                world->Tick(tick);
                totalSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            });
            ratio.Reference([&] {
                long sum = 0;
                const CPoint goal = CGameSprite::CellOf(world->m_target->m_pos);
                for (const CGameSprite* chaser : world->m_chasers)
                    sum += CAIUtil::CountSquares(CGameSprite::CellOf(chaser->m_pos), goal);
                benchmark::DoNotOptimize(sum);
            });
        }
        for (long count : world->m_requests) {
            requests += count;
            most = std::max(most, count);
            fewest = std::min(fewest, count);
        }
        arrivals += world->m_arrivals;
        state.PauseTiming();
        world.reset();
        state.ResumeTiming();
    }
    if (fewest == 0) {
        state.SkipWithError("a chaser never asked for a path");
        return;
    }
    // One search in SEARCH_PAUSE ticks at most: 300 ticks allow 38.
    const long allowed = (TICKS + CGameSprite::SEARCH_PAUSE - 1) / CGameSprite::SEARCH_PAUSE;
    if (most > allowed) {
        state.SkipWithError("a chaser asked for a path more than once in eight ticks");
        return;
    }
    ratio.Report(state, "ratio_to_distances");
    const double meanMs = totalSeconds * 1e3 / (static_cast<double>(state.iterations()) * TICKS);
    state.counters["mean_ms_per_tick"] = meanMs;
    state.counters["share_of_33ms"] = meanMs / 33.0;
    state.counters["requests_per_chaser"] =
        static_cast<double>(requests) / (static_cast<double>(state.iterations()) * CHASERS);
    state.counters["most_requests_of_a_chaser"] = static_cast<double>(most);
    state.counters["arrivals"] = static_cast<double>(arrivals);
    state.SetItemsProcessed(state.iterations() * TICKS * CHASERS);
}

} // namespace

BENCHMARK(CreatureChase)->Unit(benchmark::kMillisecond)->Iterations(1);
