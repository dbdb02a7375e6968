// The statistics rebuild every effect pass runs: Reload from the creature file, BonusInit of the
// bonus block, the bonus added and bounded (+= with CheckLimits), for 100 and for 500 creatures.
// Reference: copying each creature's 752-byte stat block once. The time is also reported as a
// share of the 33 ms frame. The run fails if a rebuild allocated (the lists are empty, so none
// may) or if the rebuilt statistics are not the file's plus the bonus.
#include "creature/cderivedstats.h"

#include "BenchAllocationCounter.h"
#include "BenchRatio.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

namespace {

struct CCreatureStats {
    CCreatureFileHeader header{};
    CCreatureFileMemorizedSpellLevel levels[16] = {};
    const CCreatureFileMemorizedSpellLevel* mage[9] = {};
    const CCreatureFileMemorizedSpellLevel* priest[7] = {};
    CDerivedStats main;
    CDerivedStats bonus;
    CDerivedStatsBlock copy{};
};

void StatsRebuild(benchmark::State& state) {
    const auto count = static_cast<size_t>(state.range(0));
    std::vector<std::unique_ptr<CCreatureStats>> creatures;
    for (size_t n = 0; n < count; ++n) {
        auto creature = std::make_unique<CCreatureStats>();
        creature->header.m_STR = static_cast<uint8_t>(9 + n % 9);
        creature->header.m_hitPoints = static_cast<int16_t>(10 + n % 50);
        creature->header.m_maxHitPointsBase = static_cast<int16_t>(10 + n % 50);
        creature->header.m_level[0] = static_cast<uint8_t>(1 + n % 20);
        creature->header.m_numberOfAttacks = 1;
        creature->header.m_reputation = 100;
        for (int level = 0; level < 16; ++level) {
            creature->levels[level].m_spellLevel = static_cast<uint16_t>(level < 9 ? level : level - 9);
            creature->levels[level].m_count = 2;
        }
        for (int level = 0; level < 9; ++level)
            creature->mage[level] = &creature->levels[level];
        for (int level = 0; level < 7; ++level)
            creature->priest[level] = &creature->levels[9 + level];
        creatures.push_back(std::move(creature));
    }
    CBenchRatio ratio;
    long allocations = 0;
    for (auto _ : state) {
        const long before = g_allocations.load();
        ratio.Measured([&] {
            for (auto& creature : creatures) {
                creature->main.Reload(&creature->header, creature->mage, creature->priest);
                creature->bonus.BonusInit();
                // What a few effects would add: strength, an attack code of a half, armour.
                creature->bonus.m_statBlock.m_STR = 2;
                creature->bonus.m_statBlock.m_numberOfAttacks = 6;
                creature->bonus.m_statBlock.m_armorClass = -2;
                creature->main += creature->bonus;
            }
        });
        allocations += g_allocations.load() - before;
        ratio.Reference([&] {
            for (auto& creature : creatures)
                std::memcpy(&creature->copy, &creature->main.m_statBlock, sizeof creature->copy);
            benchmark::DoNotOptimize(creatures.data());
        });
    }
    if (allocations != 0) {
        state.SkipWithError("a rebuild allocated");
        return;
    }
    for (size_t n = 0; n < count; ++n) {
        const CDerivedStats& main = creatures[n]->main;
        if (main.GetAtOffset(CDerivedStats::OFFSET_STR) != static_cast<int32_t>(11 + n % 9) ||
            main.GetAtOffset(CDerivedStats::OFFSET_NUMBEROFATTACKS) != 7 ||
            main.GetAtOffset(CDerivedStats::OFFSET_ARMORCLASS) != -2 ||
            main.m_memorization[CDerivedStats::MEMORIZATION_PRIEST_LEVELS].m_count != 2) {
            state.SkipWithError("a rebuilt block is not the file's plus the bonus");
            return;
        }
    }
    ratio.Report(state, "ratio_to_block_copies");
    state.counters["share_of_33ms"] = state.counters["ms"] / 33.0;
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(count));
}

} // namespace

BENCHMARK(StatsRebuild)->Arg(100)->Arg(500)->Unit(benchmark::kMillisecond);
