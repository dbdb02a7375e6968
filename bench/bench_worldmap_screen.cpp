// The world-map screen's journey times: CScreenWorldMap::CalculateTravelTime to each of the 100
// areas of a map with 400 links (what a click on an area, and each area's label, asks), as a
// ratio to one plain search from the party's area over the same links with a priority queue,
// which finds every area's time at once. The two sides must agree on every area's time.
#include "BenchRatio.h"
#include "WorldMapWriter.h"
#include "app/ckorvanquorin.h"
#include "game/cworldmap.h"
#include "game/vangame.h"
#include "screens/vanscreenworldmap.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <queue>
#include <string>
#include <vector>

namespace {

constexpr uint32_t AREAS = 100;
constexpr uint32_t LINKS_PER_AREA = 4; // one towards each edge
constexpr uint64_t TRAVEL_UNIT = 18000;

uint32_t Next(uint32_t& seed) {
    seed = seed * 1664525u + 1013904223u;
    return seed >> 8;
}

// Area i links north to i + 1 (so every area is reached) and to three other areas drawn at
// random, each area at most once: the route is named by the first link between two areas, so
// two links of different times between the same areas would make the plain search disagree.
CWorldMapWriter::CMap Graph() {
    CWorldMapWriter::CMap map;
    uint32_t seed = 11;
    for (uint32_t a = 0; a < AREAS; ++a) {
        CWorldMapWriter::CArea area;
        area.m_name = "AR" + std::to_string(1000 + a);
        area.m_flags = CWorldMap::AREA_VISIBLE | CWorldMap::AREA_REACHABLE;
        area.m_x = static_cast<int32_t>(a % 10) * 80;
        area.m_y = static_cast<int32_t>(a / 10) * 60;
        std::vector<uint32_t> linked = {a};
        for (int d = 0; d < 4; ++d) {
            area.m_first[static_cast<size_t>(d)] = static_cast<uint32_t>(map.m_links.size());
            area.m_count[static_cast<size_t>(d)] = 1;
            CWorldMapWriter::CLink link;
            uint32_t destination = (a + 1) % AREAS;
            while (d != 0 && std::find(linked.begin(), linked.end(), destination) != linked.end())
                destination = Next(seed) % AREAS;
            linked.push_back(destination);
            link.m_destination = destination;
            link.m_travelTime = 1 + Next(seed) % 9;
            map.m_links.push_back(link);
        }
        map.m_areas.push_back(area);
    }
    return map;
}

void TravelTimes(benchmark::State& state) {
    const CWorldMapWriter::CMap graph = Graph();
    const std::vector<unsigned char> bytes = CWorldMapWriter().Map(graph).Build();
    CKorvanQuorin app;
    app.m_pObjectGame = new CVanGame();
    CVanGame& game = *app.m_pObjectGame;
    if (!game.m_worldMap.Read(bytes.data(), bytes.size()) || game.m_worldMap.GetNumAreas(0) != AREAS ||
        graph.m_links.size() != AREAS * LINKS_PER_AREA) {
        state.SkipWithError("the map did not read");
        return;
    }
    game.m_currentWorldMapArea = "AR1000";
    game.m_nCurrentWorldMapLink = -1;
    CScreenWorldMap screen;
    screen.m_nLinkPosition = -1;

    std::vector<uint32_t> measured(AREAS, 0);
    std::vector<uint64_t> reference(AREAS, 0);
    CBenchRatio ratio;
    for (auto _ : state) {
        ratio.Measured([&] {
            for (uint32_t area = 0; area < AREAS; ++area)
                measured[area] = screen.CalculateTravelTime(area);
        });
        ratio.Reference([&] {
            using Entry = std::pair<uint64_t, uint32_t>;
            std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> open;
            std::fill(reference.begin(), reference.end(), UINT64_MAX);
            reference[0] = 0;
            open.push({0, 0});
            while (!open.empty()) {
                const auto [time, at] = open.top();
                open.pop();
                if (time != reference[at]) continue;
                const CWorldMapWriter::CArea& area = graph.m_areas[at];
                for (int d = 0; d < 4; ++d) {
                    const CWorldMapWriter::CLink& link = graph.m_links[area.m_first[static_cast<size_t>(d)]];
                    const uint64_t there = time + link.m_travelTime * TRAVEL_UNIT;
                    if (there < reference[link.m_destination]) {
                        reference[link.m_destination] = there;
                        open.push({there, link.m_destination});
                    }
                }
            }
        });
    }
    for (uint32_t area = 0; area < AREAS; ++area) {
        if (measured[area] != reference[area]) {
            state.SkipWithError("a journey's time differs from the plain search's");
            return;
        }
    }
    benchmark::DoNotOptimize(measured.data());
    ratio.Report(state);
    state.counters["clicks"] = AREAS;
}
BENCHMARK(TravelTimes)->Unit(benchmark::kMicrosecond);

} // namespace
