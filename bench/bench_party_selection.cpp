// Selecting the whole party, as the select-all key does, over six members among 300 other
// creatures of the visible area: one SelectAll and one UnselectAll a round, as a share of the
// 33 ms frame (frame_share 0.01: a hundredth of a frame). Each round checks that the six members
// were selected.
#include "BenchCreatureWorld.h"
#include "game/vangame.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <limits>

namespace {

constexpr int CELLS = 64;
constexpr int MEMBERS = 6;
constexpr int CROWD = 300;
constexpr double FRAME_MS = 33.0;

void SelectAllOfTheParty(benchmark::State& state) {
    CBenchCreatureWorld world(CELLS);
    world.m_game->m_visibleArea = 1;
    for (int i = 0; i < CROWD; ++i)
        world.Place(CPoint(i % CELLS, 8 + i / CELLS), i % 3 == 0 ? CAIObjectType::EA_PC : 255);
    for (int i = 0; i < MEMBERS; ++i) {
        CGameSprite* member = world.Place(CPoint(2 + i, 2), CAIObjectType::EA_PC);
        world.m_game->m_characterPortraits[i] = member->m_id;
        world.m_game->m_characterFixedOrder[i] = member->m_id;
    }
    world.m_game->m_nCharacters = MEMBERS;
    double fastest = std::numeric_limits<double>::max();
    int selected = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        world.m_game->SelectAll(0);
        selected = 0;
        for (int i = 0; i < MEMBERS; ++i)
            if (CGameSprite* member = world.m_game->GetPartyMember(i)) selected += member->m_bSelected != 0 ? 1 : 0;
        world.m_game->UnselectAll();
        fastest = std::min(fastest,
                           std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        if (selected != MEMBERS) {
            state.SkipWithError("SelectAll did not select the six members");
            return;
        }
    }
    state.counters["ms"] = fastest;
    state.counters["frame_share"] = fastest / FRAME_MS;
}
BENCHMARK(SelectAllOfTheParty)->Unit(benchmark::kMicrosecond);

} // namespace
