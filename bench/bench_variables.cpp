// The session's variable tables and clock: FindKey of present and absent names on the 512 slots
// of the game's table, and adding into a table that grows from 4 slots, each as a ratio to a
// plain linear scan of the same records; a day of UpdateTime with its lighting checks, as a
// ratio to summing an array of the same length.
#include "BenchRatio.h"
#include "app/ckorvanquorin.h"
#include "area/cgamearea.h"
#include "game/ctimerworld.h"
#include "game/cvariablehash.h"
#include "game/vangame.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int SLOTS = 512;
constexpr int VARIABLES = 300;

std::vector<CVariable> Records(int count, const char* prefix) {
    std::vector<CVariable> records(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        records[static_cast<size_t>(i)].SetName(CString((prefix + std::to_string(i)).c_str()));
        records[static_cast<size_t>(i)].m_intValue = i;
    }
    return records;
}

// The plain reference: the record of that name by a scan of the whole list.
const CVariable* Scan(const std::vector<CVariable>& records, const char* name) {
    for (const CVariable& record : records)
        if (std::strncmp(record.m_name, name, sizeof record.m_name) == 0) return &record;
    return nullptr;
}

void FindKeys(benchmark::State& state, bool present) {
    const std::vector<CVariable> records = Records(VARIABLES, "QUEST_STAGE_");
    CVariableHash table(SLOTS);
    for (CVariable record : records)
        table.AddKey(record);
    const std::vector<CVariable> asked = present ? records : Records(VARIABLES, "NEVER_SET_");
    std::vector<CString> names;
    for (const CVariable& record : asked)
        names.push_back(record.GetName());
    CBenchRatio ratio;
    long found = 0;
    for (auto _ : state) {
        ratio.Measured([&] {
            for (const CString& name : names)
                found += table.FindKey(name) != nullptr ? 1 : 0;
        });
        ratio.Reference([&] {
            for (const CString& name : names)
                found += Scan(records, name) != nullptr ? 1 : 0;
        });
    }
    benchmark::DoNotOptimize(found);
    // The table found what the scan found: every name or none.
    if (found != (present ? 2L * VARIABLES * state.iterations() : 0L)) state.SkipWithError("wrong lookups");
    ratio.Report(state);
}

void BM_FindKeyPresent(benchmark::State& state) { FindKeys(state, true); }
void BM_FindKeyAbsent(benchmark::State& state) { FindKeys(state, false); }
BENCHMARK(BM_FindKeyPresent);
BENCHMARK(BM_FindKeyAbsent);

void BM_AddIntoAGrowingTable(benchmark::State& state) {
    const std::vector<CVariable> records = Records(VARIABLES, "LOCAL_");
    CBenchRatio ratio;
    int32_t slots = 0;
    long scanned = 0;
    for (auto _ : state) {
        ratio.Measured([&] {
            CVariableHash table(4);
            for (CVariable record : records)
                table.AddKey(record);
            slots = table.GetSlots();
        });
        // The reference appends each record after a scan for its name, as a list would.
        ratio.Reference([&] {
            std::vector<CVariable> list;
            for (const CVariable& record : records)
                if (Scan(list, record.m_name) == nullptr) list.push_back(record);
            scanned += static_cast<long>(list.size());
        });
    }
    benchmark::DoNotOptimize(scanned);
    if (slots < VARIABLES) state.SkipWithError("the table did not grow");
    ratio.Report(state);
}
BENCHMARK(BM_AddIntoAGrowingTable);

void BM_ClockOverADay(benchmark::State& state) {
    CKorvanQuorin app;
    app.m_pObjectGame = new CVanGame();
    CVanGame* game = app.m_pObjectGame;
    auto* area = new CGameArea(0);
    area->m_bAreaLoaded = 1;
    game->m_gameAreas[0] = area;
    game->m_visibleArea = 0;
    long calls = 0;
    CTimerWorld::OBSERVER = [&calls](CTimerWorld::CLighting, uint8_t) { ++calls; };
    std::vector<int> reference(CTimerWorld::TIMESCALE_MSEC_PER_DAY, 1);
    CBenchRatio ratio;
    long sum = 0;
    for (auto _ : state) {
        calls = 0;
        ratio.Measured([&] {
            CTimerWorld& clock = game->m_worldTimer;
            clock.m_gameTime = 0;
            clock.m_active = 1;
            clock.m_lastPercentage = CTimerWorld::PERCENTAGE_RESET;
            for (uint32_t tick = 0; tick < CTimerWorld::TIMESCALE_MSEC_PER_DAY; ++tick)
                clock.UpdateTime(0);
        });
        ratio.Reference([&] { sum += SumOfInts(reference); });
    }
    CTimerWorld::OBSERVER = nullptr;
    benchmark::DoNotOptimize(sum);
    // A day: day, night, the two approaches, the 256 steps of the dawn and 255 of the dusk (its
    // first, 255, is the full day light the day left).
    if (calls != 4 + 256 + 255) state.SkipWithError("the lighting calls were not made");
    state.counters["lighting_calls"] = static_cast<double>(calls);
    ratio.Report(state);
}
BENCHMARK(BM_ClockOverADay);

} // namespace
