// Reads arbitrary bytes as a world-map file and walks what it kept: every link range of every
// area must lie inside its map's links (sanitizers and the checks below).
#include "game/cworldmap.h"

#include <cstdint>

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
    }
    map.SetEncounterProbability("AR0100", "AR0200", 5);
    (void)sink;
    return 0;
}
