// The journal's sort and the world map's routes: AlphabetizeQuests of a chapter of 2,000 entries
// as a ratio to a plain stable sort of their times, and GetShortestPath across a map of 200
// areas and 1,000 links as a ratio to a plain breadth-first walk of the same graph (which finds
// the fewest links, not the cheapest journey).
#include "BenchRatio.h"
#include "WorldMapWriter.h"
#include "game/cgamejournal.h"
#include "game/cworldmap.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <deque>
#include <vector>

namespace {

constexpr uint32_t AREAS = 200;
constexpr uint32_t LINKS_PER_AREA = 5; // two north, one each west, south and east
constexpr uint32_t ENTRIES = 2000;

uint32_t Next(uint32_t& seed) {
    seed = seed * 1664525u + 1013904223u;
    return seed >> 8;
}

// Area i links to i + 1 (so every area is reached) and to four areas drawn at random.
CWorldMapWriter::CMap Graph() {
    CWorldMapWriter::CMap map;
    uint32_t seed = 7;
    for (uint32_t a = 0; a < AREAS; ++a) {
        CWorldMapWriter::CArea area;
        area.m_name = "AR" + std::to_string(1000 + a);
        area.m_flags = CWorldMap::AREA_VISIBLE | CWorldMap::AREA_REACHABLE;
        area.m_x = static_cast<int32_t>(a % 20) * 40;
        area.m_y = static_cast<int32_t>(a / 20) * 40;
        const uint32_t counts[4] = {2, 1, 1, 1};
        for (int d = 0; d < 4; ++d) {
            area.m_first[static_cast<size_t>(d)] = static_cast<uint32_t>(map.m_links.size());
            area.m_count[static_cast<size_t>(d)] = counts[d];
            for (uint32_t l = 0; l < counts[d]; ++l) {
                CWorldMapWriter::CLink link;
                link.m_destination = d == 0 && l == 0 ? (a + 1) % AREAS : Next(seed) % AREAS;
                link.m_travelTime = 1 + Next(seed) % 9;
                map.m_links.push_back(link);
            }
        }
        map.m_areas.push_back(area);
    }
    return map;
}

void ShortestPath(benchmark::State& state) {
    const CWorldMapWriter::CMap graph = Graph();
    const std::vector<unsigned char> bytes = CWorldMapWriter().Map(graph).Build();
    CWorldMap map;
    if (!map.Read(bytes.data(), bytes.size()) || map.GetNumAreas(0) != AREAS) {
        state.SkipWithError("the map did not read");
        return;
    }
    std::vector<std::vector<uint32_t>> next(AREAS);
    for (uint32_t a = 0; a < AREAS; ++a) {
        const CWorldMapWriter::CArea& area = graph.m_areas[a];
        for (int d = 0; d < 4; ++d)
            for (uint32_t l = 0; l < area.m_count[static_cast<size_t>(d)]; ++l)
                next[a].push_back(graph.m_links[area.m_first[static_cast<size_t>(d)] + l].m_destination);
    }
    const std::vector<std::pair<uint32_t, uint32_t>> pairs = {{0, AREAS - 1}, {17, 3}, {120, 60}, {199, 100}};
    size_t steps = 0;
    bool routed = true;
    CBenchRatio ratio;
    for (auto _ : state) {
        ratio.Measured([&] {
            for (const auto& [from, to] : pairs) {
                const auto route = map.GetShortestPath(0, from, to);
                routed = routed && route.has_value() && !route->empty();
                if (route.has_value()) steps += route->size();
            }
        });
        ratio.Reference([&] {
            for (const auto& [from, to] : pairs) {
                std::vector<int> depth(AREAS, -1);
                std::deque<uint32_t> open = {from};
                depth[from] = 0;
                while (!open.empty() && depth[to] == -1) {
                    const uint32_t at = open.front();
                    open.pop_front();
                    for (uint32_t destination : next[at]) {
                        if (depth[destination] != -1) continue;
                        depth[destination] = depth[at] + 1;
                        open.push_back(destination);
                    }
                }
                steps += static_cast<size_t>(std::max(depth[to], 0));
            }
        });
    }
    if (!routed) state.SkipWithError("a route was not found");
    benchmark::DoNotOptimize(steps);
    ratio.Report(state);
}
BENCHMARK(ShortestPath)->Unit(benchmark::kMicrosecond);

void AlphabetizeQuests(benchmark::State& state) {
    std::vector<CGameJournalEntry> shuffled(ENTRIES);
    std::vector<int32_t> times(ENTRIES);
    uint32_t seed = 11;
    for (uint32_t i = 0; i < ENTRIES; ++i) {
        shuffled[i].m_strText = 1000 + i;
        // Few distinct times, so equal times keep their order often.
        shuffled[i].m_nTime = static_cast<int32_t>(Next(seed) % 500);
        times[i] = shuffled[i].m_nTime;
    }
    CGameJournal journal;
    std::vector<int32_t> sorted;
    CBenchRatio ratio;
    for (auto _ : state) {
        ratio.Measured([&] {
            journal.m_chapters[3] = shuffled;
            journal.AlphabetizeQuests(3);
        });
        ratio.Reference([&] {
            sorted = times;
            std::stable_sort(sorted.begin(), sorted.end());
        });
    }
    const std::vector<CGameJournalEntry>& list = journal.m_chapters[3];
    if (list.size() != ENTRIES ||
        !std::is_sorted(list.begin(), list.end(), [](const auto& a, const auto& b) { return a.m_nTime < b.m_nTime; }))
        state.SkipWithError("the chapter was not sorted");
    benchmark::DoNotOptimize(sorted.data());
    ratio.Report(state);
}
BENCHMARK(AlphabetizeQuests)->Unit(benchmark::kMicrosecond);

} // namespace
