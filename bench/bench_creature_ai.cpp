// The creature AI driver under load: 200 creatures of an area run their AI updates for 1,500
// area updates (50 seconds of game time): housekeeping, clocks, the crowd limit, timers, script
// passes, the effect pass and the action step, each standing idle or waiting in turn. Reported:
// the fastest and the mean milliseconds of one area update and the mean's share of the 33 ms
// frame, the ratio to a plain
// reference (200 counters stepped per update), and the timer and script passes per creature AI
// update (about 1/15 and 1/16). The benchmark fails unless the AI ran, the timers were counted
// down and the scripts were passed.
#include "BenchCreatureWorld.h"
#include "BenchRatio.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

constexpr int32_t CELLS = 120;
constexpr int CREATURES = 200;
constexpr int UPDATES = 1500;
// A timer longer than the run: its countdown tells how often the timers were checked.
constexpr int32_t TIMER_SECONDS = 1000000;

// A creature that counts its script passes.
class CCountingSprite : public CGameSprite {
  public:
    void ProcessPendingTriggers(int overrideOnly) override {
        ++m_passes;
        CGameSprite::ProcessPendingTriggers(overrideOnly);
    }
    long m_passes = 0;
};

class CAIWorld : public CBenchCreatureWorld {
  public:
    CAIWorld() : CBenchCreatureWorld(CELLS) {
        m_game->m_worldTimer.m_gameTime = 100;
        for (int i = 0; i < CREATURES; ++i) {
            auto* sprite = new CCountingSprite();
            CGameObjectArray::Add(&sprite->m_id, sprite, 0);
            sprite->m_typeAI.m_enemyAlly = i % 2 == 0 ? 128 : 255;
            sprite->m_AISpeed = CGameObject::AI_SPEED_NORMAL;
            sprite->m_timers.AddTail(new CGameTimer(TIMER_SECONDS, 1));
            sprite->AddToArea(m_area, CPoint(16 * (4 + 5 * (i % 20)) + 8, 12 * (4 + 5 * (i / 20)) + 6), 0,
                              CGameObject::LIST_FRONT);
            m_sprites.push_back(sprite);
        }
        m_area->SortLists();
    }

    // Idle creatures are given a short wait now and then, so the action step has work.
    void Update() {
        ++m_app.m_nFrameCount;
        for (size_t i = 0; i < m_sprites.size(); ++i) {
            CGameSprite* sprite = m_sprites[i];
            if (sprite->m_curAction.m_actionId == CAIAction::NO_ACTION && sprite->m_queuedActions.IsEmpty() &&
                (m_app.m_nFrameCount + i) % 50 == 0) {
                CAIAction wait;
                wait.m_actionId = CAIAction::WAIT;
                wait.m_int1 = 1;
                sprite->m_queuedActions.AddTail(new CAIAction(wait));
            }
        }
        m_area->AIUpdate();
        m_app.m_cMessageHandler.ClearMessages();
    }
    long Updates() const {
        long total = 0;
        for (const CCountingSprite* sprite : m_sprites)
            total += sprite->m_nAIUpdateCount;
        return total;
    }
    long TimerChecks() const {
        long total = 0;
        for (const CCountingSprite* sprite : m_sprites)
            if (!sprite->m_timers.IsEmpty()) total += TIMER_SECONDS - sprite->m_timers.GetHead()->m_time;
        return total;
    }
    long ScriptPasses() const {
        long total = 0;
        for (const CCountingSprite* sprite : m_sprites)
            total += sprite->m_passes;
        return total;
    }

    std::vector<CCountingSprite*> m_sprites;
};

void CreatureAI(benchmark::State& state) {
    CBenchRatio ratio;
    std::vector<long> counters(CREATURES, 0);
    long updates = 0, timers = 0, passes = 0;
    double totalSeconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto world = std::make_unique<CAIWorld>();
        state.ResumeTiming();
        if (world->m_area->m_lVertSortFront.GetCount() != CREATURES) {
            state.SkipWithError("the creatures did not enter the area");
            return;
        }
        for (int update = 0; update < UPDATES; ++update) {
            ratio.Measured([&] {
                const auto start = std::chrono::steady_clock::now();
                world->Update();
                totalSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            });
            ratio.Reference([&] {
                for (long& counter : counters)
                    counter += (counter & 15) == 0 ? 2 : 1;
                benchmark::DoNotOptimize(counters.data());
            });
        }
        updates += world->Updates();
        timers += world->TimerChecks();
        passes += world->ScriptPasses();
        state.PauseTiming();
        world.reset();
        state.ResumeTiming();
    }
    if (updates == 0 || timers == 0 || passes == 0) {
        state.SkipWithError("the AI did not run, or no timer or script pass was counted");
        return;
    }
    ratio.Report(state, "ratio_to_counter_steps");
    // "ms" is the fastest update; the mean includes the updates that ran the timers and scripts.
    const double meanMs = totalSeconds * 1e3 / (static_cast<double>(state.iterations()) * UPDATES);
    state.counters["mean_ms_per_update"] = meanMs;
    state.counters["share_of_33ms"] = meanMs / 33.0;
    state.counters["timer_passes_per_update"] = static_cast<double>(timers) / static_cast<double>(updates);
    state.counters["script_passes_per_update"] = static_cast<double>(passes) / static_cast<double>(updates);
    state.SetItemsProcessed(state.iterations() * UPDATES * CREATURES);
}

} // namespace

BENCHMARK(CreatureAI)->Unit(benchmark::kMillisecond)->Iterations(1);
