// CWorldMap: the session's world map as far as the game changes it: the maps of a world-map
// resource ("WMAPV1.0", type 1015) with their areas and the links between them, read through
// the bounded reader, and the flag and encounter changes scripts and messages make. Maps, areas
// and links are addressed by index, the map first. Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/QuUtil.h"
#include "core/strcore.h"

class CWorldMap {
  public:
    // Area flag bits: shown on the map, revealed when a neighbour is left towards it,
    // reachable, visited.
    static constexpr uint32_t AREA_VISIBLE = 0x1;
    static constexpr uint32_t AREA_REVEAL_FROM_LINK = 0x2;
    static constexpr uint32_t AREA_REACHABLE = 0x4;
    static constexpr uint32_t AREA_VISITED = 0x8;
    // The sizes of the file's records.
    static constexpr size_t HEADER_SIZE = 16;
    static constexpr size_t MAP_RECORD_SIZE = 184;
    static constexpr size_t AREA_RECORD_SIZE = 240;
    static constexpr size_t LINK_RECORD_SIZE = 216;
    static constexpr int ENCOUNTER_AREAS = 5;

    struct CWorldMapArea {
        CResRef m_resArea;  // the area's resource name
        CResRef m_resName2; // a second name it is also found by
        uint32_t m_flags = 0;
        // First link index and count towards north, west, south and east.
        uint32_t m_linkFirst[4] = {};
        uint32_t m_linkCount[4] = {};
    };
    struct CWorldMapLinks {
        uint32_t m_destination = 0; // area index
        CResRef m_encounterArea[ENCOUNTER_AREAS];
        uint32_t m_encounterProbability = 0;
    };
    struct CWorldMapData {
        std::vector<CWorldMapArea> m_areas;
        std::vector<CWorldMapLinks> m_links;
    };

    // Discards the contents and reads the world-map resource of that name. A missing resource
    // leaves the map empty; one that fails to read leaves it empty and is logged.
    void SetResRef(const CResRef& name);
    // Reads a world-map file image into the map. False, with the map emptied, for an image
    // whose signature, counts or offsets do not fit inside it, or whose areas name links beyond
    // their map's links.
    bool Read(const uint8_t* data, size_t size);
    // Empties the map.
    void ClearData() { m_maps.clear(); }

    uint32_t GetNumMaps() const { return static_cast<uint32_t>(m_maps.size()); }
    uint32_t GetNumAreas(uint32_t map) const;
    // The area record, or null for an index outside the map (or a map that does not exist).
    CWorldMapArea* GetArea(uint32_t map, uint32_t area);
    // The index of the first area whose first name equals name (case ignored), else -1.
    int GetAreaNumber(uint32_t map, const CString& name) const;
    // 1 and the index of the first area whose first or second name equals name, else 0.
    int GetAreaIndex(uint32_t map, const CResRef& name, uint32_t& index) const;
    // Shows (and lets it be revealed from its neighbours) or hides the area of that name; nothing
    // when no area has it.
    void EnableArea(uint32_t map, const CResRef& name, int enable);
    // The party entered the area of that name (first or second name): it becomes visited and
    // shown. 1 when that changed its flags; 0 when it was visited and shown already or no area
    // has the name.
    int EnterArea(uint32_t map, const CResRef& name);
    // On map 0: every link of the from-area whose destination is the to-area and whose first
    // encounter area is not empty gets the probability. Nothing when either area is missing.
    void SetEncounterProbability(const CString& from, const CString& to, int probability);

    CResRef m_resRef; // the resource the map was read from
    std::vector<CWorldMapData> m_maps;
};
