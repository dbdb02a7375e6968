// CWorldMap: the session's world map as far as the game changes it: the maps of a world-map
// resource ("WMAPV1.0", type 1015) with their areas and the links between them, read through
// the bounded reader, and the flag and encounter changes scripts and messages make. Maps, areas
// and links are addressed by index, the map first. Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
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

    // The link ranges of an area as the record keeps them.
    static constexpr int DIRECTION_NORTH = 0;
    static constexpr int DIRECTION_WEST = 1;
    static constexpr int DIRECTION_SOUTH = 2;
    static constexpr int DIRECTION_EAST = 3;
    // The search states of GetShortestPath, and the predecessor of its start.
    static constexpr int UNSEEN = 2;
    static constexpr int FRINGE = 1;
    static constexpr int INTREE = 0;
    static constexpr int INVALID = -1;

    // Each record keeps the bytes it was read from (or made with), so the fields the game does
    // not interpret are written back as they were; the fields below are written over them.
    struct CWorldMapArea {
        CResRef m_resArea;  // the area's resource name
        CResRef m_resName2; // a second name it is also found by
        uint32_t m_flags = 0;
        int32_t m_x = 0; // its place on the map
        int32_t m_y = 0;
        uint32_t m_sequence = 0;          // its icon sequence in the map's icon animation
        uint32_t m_caption = 0xFFFFFFFFu; // its label's string reference, -1 for none
        // First link index and count towards north, west, south and east.
        uint32_t m_linkFirst[4] = {};
        uint32_t m_linkCount[4] = {};
        std::vector<uint8_t> m_record = std::vector<uint8_t>(AREA_RECORD_SIZE, 0);
    };
    struct CWorldMapLinks {
        uint32_t m_destination = 0; // area index
        uint32_t m_travelTime = 0;  // the link's cost, in travel periods
        CString m_entryName;        // the destination's entrance the link arrives at
        uint32_t m_entryEdges = 0;  // the edge it arrives by: 1 north, 2 east, 4 south, 8 west
        CResRef m_encounterArea[ENCOUNTER_AREAS];
        uint32_t m_encounterProbability = 0;
        std::vector<uint8_t> m_record = std::vector<uint8_t>(LINK_RECORD_SIZE, 0);
    };
    struct CWorldMapData {
        CResRef m_resMosaic;  // the painted background
        CResRef m_resIcons;   // the area icons' animation
        uint32_t m_flags = 0; // 1: icons not shaded toward the map colour; 2: icons keep their palette
        std::vector<CWorldMapArea> m_areas;
        std::vector<CWorldMapLinks> m_links;
        std::vector<uint8_t> m_record = std::vector<uint8_t>(MAP_RECORD_SIZE, 0);
    };

    // Discards the contents and reads the world-map resource of that name. A missing resource
    // leaves the map empty; one that fails to read leaves it empty and is logged.
    void SetResRef(const CResRef& name);
    // Reads a world-map file image into the map. False, with the map as it was, for an image
    // whose signature, counts or offsets do not fit inside it, whose areas name links beyond
    // their map's links or whose links lead to areas beyond their map's areas.
    bool Read(const uint8_t* data, size_t size);
    // The file image of the map: header, map records, every map's area records, every map's
    // link records.
    std::vector<uint8_t> MarshalImage() const;
    // Hands MarshalImage to the resource manager as the bytes of m_resRef. False when the
    // manager would not take them.
    bool Marshal();

    // The link indexes of an area: its north range, then south, west and east, each in
    // ascending order. Empty for an area the map does not have.
    std::vector<uint32_t> GetAllLinks(uint32_t map, uint32_t area) const;
    // The first of GetAllLinks whose destination is destination; -1 when none.
    int GetLinkIndex(uint32_t map, uint32_t area, uint32_t destination) const;
    // The lowest area whose links include link; -1 when none.
    int FindSourceAreaIndex(uint32_t map, uint32_t link) const;
    // The party left the area of that name through an edge: the destinations of that edge's
    // links that may be revealed from a neighbour and were not visited become shown and
    // reachable.
    void LeaveAreaNorth(uint32_t map, const CResRef& name) { LeaveArea(map, name, DIRECTION_NORTH); }
    void LeaveAreaSouth(uint32_t map, const CResRef& name) { LeaveArea(map, name, DIRECTION_SOUTH); }
    void LeaveAreaWest(uint32_t map, const CResRef& name) { LeaveArea(map, name, DIRECTION_WEST); }
    void LeaveAreaEast(uint32_t map, const CResRef& name) { LeaveArea(map, name, DIRECTION_EAST); }
    // The same rule for the destinations of links first .. first + count - 1.
    void SetExplorable(uint32_t map, uint32_t first, uint32_t count);
    // Adds an area at run time, with its own links (north, east, south, west, as its counts
    // say) and links from existing areas to it (each with its source area in the destination
    // field and its direction as '0'..'3' for north, east, south, west at record offset 0x4C).
    // Nothing when an area already stands at its position, when the map has no areas yet or
    // when an inbound link names no area or direction.
    void AddArea(uint32_t map, const CWorldMapArea& area, const std::vector<CWorldMapLinks>& links,
                 const std::vector<CWorldMapLinks>& inbound);
    // The cheapest journey from one area to another over shown and reachable areas, as link
    // indexes in travel order: empty when from is to, no value when to cannot be reached or
    // either is not an area of the map. Costs add without wrapping.
    std::optional<std::vector<uint32_t>> GetShortestPath(uint32_t map, uint32_t from, uint32_t to) const;
    // Empties the map.
    void ClearData() { m_maps.clear(); }

    uint32_t GetNumMaps() const { return static_cast<uint32_t>(m_maps.size()); }
    uint32_t GetNumAreas(uint32_t map) const;
    // The area record, or null for an index outside the map (or a map that does not exist).
    CWorldMapArea* GetArea(uint32_t map, uint32_t area);
    // The map record, or null for a map that does not exist.
    const CWorldMapData* GetMap(uint32_t map) const { return map < m_maps.size() ? &m_maps[map] : nullptr; }
    // The link record, or null for an index outside the map.
    const CWorldMapLinks* GetLink(uint32_t map, uint32_t link) const {
        return map < m_maps.size() && link < m_maps[map].m_links.size() ? &m_maps[map].m_links[link] : nullptr;
    }
    // The map's width and height in pixels as its record gives them; (0, 0) for a map that does
    // not exist.
    CSize GetMapSize(uint32_t map) const;
    // How many links the area has towards that direction; 0 for an area the map does not have.
    uint32_t GetNumNorthLinks(uint32_t map, uint32_t area) const { return NumLinks(map, area, DIRECTION_NORTH); }
    uint32_t GetNumSouthLinks(uint32_t map, uint32_t area) const { return NumLinks(map, area, DIRECTION_SOUTH); }
    uint32_t GetNumWestLinks(uint32_t map, uint32_t area) const { return NumLinks(map, area, DIRECTION_WEST); }
    uint32_t GetNumEastLinks(uint32_t map, uint32_t area) const { return NumLinks(map, area, DIRECTION_EAST); }
    // The i-th link record of the area towards that direction; null when i is past the count or
    // the area's range points past the map's links.
    const CWorldMapLinks* GetNorthLink(uint32_t map, uint32_t area, uint32_t i) const {
        return LinkOf(map, area, DIRECTION_NORTH, i);
    }
    const CWorldMapLinks* GetSouthLink(uint32_t map, uint32_t area, uint32_t i) const {
        return LinkOf(map, area, DIRECTION_SOUTH, i);
    }
    const CWorldMapLinks* GetWestLink(uint32_t map, uint32_t area, uint32_t i) const {
        return LinkOf(map, area, DIRECTION_WEST, i);
    }
    const CWorldMapLinks* GetEastLink(uint32_t map, uint32_t area, uint32_t i) const {
        return LinkOf(map, area, DIRECTION_EAST, i);
    }
    // The area's place on the map in pixels; (0, 0) for an area the map does not have.
    CPoint GetAreaPosition(uint32_t map, uint32_t area) const;
    // The area's shown bit; false for an area the map does not have.
    bool IsAreaVisibleOnMap(uint32_t map, uint32_t area) const;
    // The index of the first area whose first name equals name (case ignored), else -1.
    int GetAreaNumber(uint32_t map, const CString& name) const;
    // 1 and the index of the first area whose first or second name equals name, else 0.
    int GetAreaIndex(uint32_t map, const CResRef& name, uint32_t& index) const;
    // Shows (and lets it be revealed from its neighbours) or hides the area of that name; nothing
    // when no area has it.
    void EnableArea(uint32_t map, const CResRef& name, int enable);
    // The party entered the area of that name (first or second name): it becomes shown,
    // reachable and visited, whether or not it was already.
    // 1 when an area has the name, else 0.
    int EnterArea(uint32_t map, const CResRef& name);
    // On map 0: every link of the from-area whose destination is the to-area and whose first
    // encounter area is not empty gets the probability. Nothing when either area is missing.
    void SetEncounterProbability(const CString& from, const CString& to, int probability);

    CResRef m_resRef; // the resource the map was read from
  private:
    uint32_t NumLinks(uint32_t map, uint32_t area, int direction) const;
    const CWorldMapLinks* LinkOf(uint32_t map, uint32_t area, int direction, uint32_t i) const;
    void LeaveArea(uint32_t map, const CResRef& name, int direction);
    // The shown-and-reachable rule for one link's destination.
    void Explore(CWorldMapData& data, uint32_t link);

  public:
    std::vector<CWorldMapData> m_maps;
};
