// Reads arbitrary bytes as a world-map file and walks what it kept: every link range of every
// area must lie inside its map's links and every link must lead to an area of its map (the
// sanitizers and the checks below). Then routes between every pair of areas, the four edge
// walks of every area and an added area; what is written must read back and write the same.
#include "game/cworldmap.h"

#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CWorldMap map;
    volatile uint32_t sink = map.Read(data, size) ? 1 : 0;
    for (const CWorldMap::CWorldMapData& one : map.m_maps) {
        for (const CWorldMap::CWorldMapArea& area : one.m_areas) {
            for (int d = 0; d < 4; ++d) {
                if (area.m_linkFirst[d] + static_cast<uint64_t>(area.m_linkCount[d]) > one.m_links.size())
                    __builtin_trap();
                for (uint32_t l = 0; l < area.m_linkCount[d]; ++l)
                    sink = sink + one.m_links[area.m_linkFirst[d] + l].m_destination;
            }
        }
        for (const CWorldMap::CWorldMapLinks& link : one.m_links)
            if (link.m_destination >= one.m_areas.size()) __builtin_trap();
    }
    map.SetEncounterProbability("AR0100", "AR0200", 5);
    // Routes stay quadratic in the areas: large maps are walked on their first 48 areas.
    constexpr uint32_t ROUTED = 48;
    for (uint32_t m = 0; m < map.GetNumMaps(); ++m) {
        const uint32_t areas = map.GetNumAreas(m);
        for (uint32_t from = 0; from < areas && from < ROUTED; ++from) {
            for (uint32_t to = 0; to < areas && to < ROUTED; ++to) {
                const auto route = map.GetShortestPath(m, from, to);
                if (route.has_value()) sink = sink + static_cast<uint32_t>(route->size());
            }
        }
        for (uint32_t a = 0; a < areas && a < ROUTED; ++a) {
            const CResRef name = map.GetArea(m, a)->m_resArea;
            map.LeaveAreaNorth(m, name);
            map.LeaveAreaSouth(m, name);
            map.LeaveAreaWest(m, name);
            map.LeaveAreaEast(m, name);
        }
        if (areas > 0) {
            CWorldMap::CWorldMapArea added = *map.GetArea(m, 0);
            added.m_x += 1;
            for (uint32_t& count : added.m_linkCount)
                count = 0;
            added.m_linkCount[CWorldMap::DIRECTION_NORTH] = 1;
            CWorldMap::CWorldMapLinks own;
            CWorldMap::CWorldMapLinks inbound;
            inbound.m_destination = areas - 1;
            inbound.m_record[0x4C] = static_cast<uint8_t>('0' + size % 4);
            map.AddArea(m, added, {own}, {inbound});
            const auto route = map.GetShortestPath(m, 0, map.GetNumAreas(m) - 1);
            if (route.has_value()) sink = sink + static_cast<uint32_t>(route->size());
        }
    }
    const std::vector<uint8_t> image = map.MarshalImage();
    CWorldMap back;
    if (!back.Read(image.data(), image.size())) __builtin_trap();
    if (back.MarshalImage() != image) __builtin_trap();
    (void)sink;
    return 0;
}
