/*
 * Turns a WMAPV1.0 image into maps with areas and links, answers questions about them, changes
 * their state and builds an image from them again. Areas and links refer to each other by index:
 * an area holds one range (first, count) per direction into its map's link array, and a link holds
 * the index of the area it leads to. Inserting a link therefore means moving the ranges behind it.
 * Raw records stay beside the decoded fields; saving copies the record first and then writes
 * selected fields over it. CWorldMapFile stands apart and only hands out a resource's bytes.
 */
#include "game/cworldmap.h"
#include "game/cworldmapfile.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <list>

#include "core/ByteReader.h"
#include "core/QuDataTypes.h"
#include "core/QuDimm.h"

namespace {

constexpr int RESOURCE_TYPE_WORLDMAP = 1015;
// Offsets inside the map, area and link records.
constexpr size_t MAP_ICONS = 0x30;
constexpr size_t MAP_SIZE = 0x08;
constexpr size_t MAP_FLAGS = 0x38;
constexpr size_t MAP_AREA_COUNT = 0x20;
constexpr size_t AREA_SEQUENCE = 0x34;
constexpr size_t AREA_CAPTION = 0x40;
constexpr size_t LINK_ENTRY_NAME = 0x04;
constexpr size_t LINK_ENTRY_EDGES = 0x28;
constexpr size_t ENTRY_NAME_LENGTH = 32;
constexpr size_t AREA_NAME2 = 0x08;
constexpr size_t AREA_FLAGS = 0x30;
constexpr size_t AREA_POSITION = 0x38;
constexpr size_t AREA_LINKS = 0x50;
constexpr size_t LINK_TRAVEL_TIME = 0x24;
constexpr size_t LINK_ENCOUNTERS = 0x2C;
constexpr size_t LINK_PROBABILITY = 0x54;
// In an inbound link given to AddArea this byte holds a digit '0' to '3', an index into
// ADD_AREA_ORDER.
constexpr size_t LINK_INBOUND_DIRECTION = 0x4C;
constexpr size_t HEADER_MAPS_OFFSET = 16;

// Writes the low byte first, so 0x0102 becomes 02 01 00 00. The caller must have sized out to at
// least at + 4 bytes.
void Put32(std::vector<uint8_t>& out, size_t at, uint32_t value) {
    for (size_t i = 0; i < 4; ++i)
        out[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

// The field is zeroed first so a short name leaves no bytes of the copied record behind it; a name
// of 8 characters fills the field and has no terminator.
void PutName(std::vector<uint8_t>& out, size_t at, const CResRef& name) {
    const CString text = name.GetResRefStr();
    std::memset(out.data() + at, 0, 8);
    std::memcpy(out.data() + at, static_cast<const char*>(text), std::min<size_t>(8, text.GetLength()));
}

// GetAllLinks' order of the ranges: north, south, west, east.
constexpr int ALL_LINKS_ORDER[4] = {CWorldMap::DIRECTION_NORTH, CWorldMap::DIRECTION_SOUTH, CWorldMap::DIRECTION_WEST,
                                    CWorldMap::DIRECTION_EAST};
// AddArea's order of the ranges: north, east, south, west.
constexpr int ADD_AREA_ORDER[4] = {CWorldMap::DIRECTION_NORTH, CWorldMap::DIRECTION_EAST, CWorldMap::DIRECTION_SOUTH,
                                   CWorldMap::DIRECTION_WEST};

CResRef ReadName(CByteReader& reader) {
    char name[9];
    reader.Name8(name);
    return CResRef(name);
}

} // namespace

void CWorldMap::SetResRef(const CResRef& name) {
    // Cleared before loading, and the name is set even when the resource has no data or Read
    // refuses it.
    ClearData();
    m_resRef = name;
    // Bound as the base class: the manager makes the typed object only where the application
    // supplies it, and Read checks the signature itself.
    CResHelper<CRes, RESOURCE_TYPE_WORLDMAP> resource;
    resource.SetResRef(name);
    CRes* res = resource.GetRes();
    const void* data = res != nullptr ? res->Demand() : nullptr;
    if (data == nullptr) return;
    if (!Read(static_cast<const uint8_t*>(data), res->m_nSize))
        SDL_Log("World map %s could not be read", static_cast<const char*>(name.GetResRefStr()));
}

// Decodes into a local list that replaces m_maps only at the very end, so a false return leaves
// the held maps as they were.
bool CWorldMap::Read(const uint8_t* data, size_t size) {
    CByteReader file(data, size);
    const uint8_t* signature = file.Bytes(8);
    if (signature == nullptr || std::memcmp(signature, "WMAPV1.0", 8) != 0) return false;
    const uint32_t maps = file.U32();
    const uint32_t mapsOffset = file.U32();
    // The count is compared by division first, so the product maps * MAP_RECORD_SIZE cannot exceed
    // size when it is passed on.
    if (file.Failed() || maps > size / MAP_RECORD_SIZE || !file.Contains(mapsOffset, maps * MAP_RECORD_SIZE))
        return false;
    std::vector<CWorldMapData> read(maps);
    for (uint32_t m = 0; m < maps; ++m) {
        CByteReader record = file.Sub(mapsOffset + m * MAP_RECORD_SIZE, MAP_RECORD_SIZE);
        CWorldMapData& map = read[m];
        map.m_resMosaic = ReadName(record);
        record.Seek(MAP_ICONS);
        map.m_resIcons = ReadName(record);
        // The flags follow the eight-byte icon name directly (0x30 + 8 = 0x38), so no seek is
        // needed.
        map.m_flags = record.U32();
        record.Seek(MAP_AREA_COUNT);
        const uint32_t areas = record.U32();
        const uint32_t areasOffset = record.U32();
        const uint32_t linksOffset = record.U32();
        const uint32_t links = record.U32();
        // Counts are checked against the image before anything is allocated for them.
        if (record.Failed() || areas > size / AREA_RECORD_SIZE || links > size / LINK_RECORD_SIZE ||
            !file.Contains(areasOffset, areas * AREA_RECORD_SIZE) ||
            !file.Contains(linksOffset, links * LINK_RECORD_SIZE))
            return false;
        // The whole record is kept so that MarshalImage can write back the bytes that have no
        // decoded field.
        std::memcpy(map.m_record.data(), data + mapsOffset + m * MAP_RECORD_SIZE, MAP_RECORD_SIZE);
        map.m_areas.resize(areas);
        for (uint32_t a = 0; a < areas; ++a) {
            CByteReader area = file.Sub(areasOffset + a * AREA_RECORD_SIZE, AREA_RECORD_SIZE);
            CWorldMapArea& out = map.m_areas[a];
            std::memcpy(out.m_record.data(), data + areasOffset + a * AREA_RECORD_SIZE, AREA_RECORD_SIZE);
            out.m_resArea = ReadName(area);
            area.Seek(AREA_NAME2);
            out.m_resName2 = ReadName(area);
            area.Seek(AREA_FLAGS);
            out.m_flags = area.U32();
            out.m_sequence = area.U32();
            area.Seek(AREA_POSITION);
            out.m_x = static_cast<int32_t>(area.U32());
            out.m_y = static_cast<int32_t>(area.U32());
            area.Seek(AREA_CAPTION);
            out.m_caption = area.U32();
            area.Seek(AREA_LINKS);
            for (int d = 0; d < 4; ++d) {
                // The start is tested before the subtraction, which therefore cannot wrap. With 10
                // links, first 8 and count 3 fail because only 2 remain, while first 10 with count
                // 0 passes as an empty range.
                out.m_linkFirst[d] = area.U32();
                out.m_linkCount[d] = area.U32();
                // A range must lie inside the map's links, so no walk over it leaves them.
                if (out.m_linkFirst[d] > links || out.m_linkCount[d] > links - out.m_linkFirst[d]) return false;
            }
            if (area.Failed()) return false;
        }
        map.m_links.resize(links);
        for (uint32_t l = 0; l < links; ++l) {
            CByteReader link = file.Sub(linksOffset + l * LINK_RECORD_SIZE, LINK_RECORD_SIZE);
            CWorldMapLinks& out = map.m_links[l];
            std::memcpy(out.m_record.data(), data + linksOffset + l * LINK_RECORD_SIZE, LINK_RECORD_SIZE);
            out.m_destination = link.U32();
            // A link leads to an area of its own map, so no walk over it leaves them.
            if (out.m_destination >= areas) return false;
            link.Seek(LINK_ENTRY_NAME);
            if (const uint8_t* entry = link.Bytes(ENTRY_NAME_LENGTH)) {
                const auto* text = reinterpret_cast<const char*>(entry);
                // A name that fills all 32 bytes has no terminator, so its length is bounded by
                // the field.
                out.m_entryName = CString(text, static_cast<int>(strnlen(text, ENTRY_NAME_LENGTH)));
            }
            // The entry name ends where the travel time begins (0x04 + 32 = 0x24), and the entry
            // edges follow at 0x28.
            out.m_travelTime = link.U32();
            out.m_entryEdges = link.U32();
            link.Seek(LINK_ENCOUNTERS);
            for (CResRef& encounter : out.m_encounterArea)
                encounter = ReadName(link);
            link.Seek(LINK_PROBABILITY);
            out.m_encounterProbability = link.U32();
            if (link.Failed()) return false;
        }
    }
    m_maps = std::move(read);
    return true;
}

uint32_t CWorldMap::GetNumAreas(uint32_t map) const {
    return map < m_maps.size() ? static_cast<uint32_t>(m_maps[map].m_areas.size()) : 0;
}

// The pointer refers into the map's area vector: AddArea may move that storage and a successful
// Read replaces it, so it must not be held across either.
CWorldMap::CWorldMapArea* CWorldMap::GetArea(uint32_t map, uint32_t area) {
    if (map >= m_maps.size() || area >= m_maps[map].m_areas.size()) return nullptr;
    return &m_maps[map].m_areas[area];
}

// Compares the first name of each area only, unlike GetAreaIndex, and returns the first match or
// -1.
int CWorldMap::GetAreaNumber(uint32_t map, const CString& name) const {
    if (map >= m_maps.size()) return -1;
    const CResRef wanted(name);
    const std::vector<CWorldMapArea>& areas = m_maps[map].m_areas;
    for (size_t i = 0; i < areas.size(); ++i) {
        if (areas[i].m_resArea == wanted) return static_cast<int>(i);
    }
    return -1;
}

// Accepts either of an area's two names and takes the first area that matches. index is written
// only on success, so callers must test the result before they use it.
int CWorldMap::GetAreaIndex(uint32_t map, const CResRef& name, uint32_t& index) const {
    if (map >= m_maps.size()) return 0;
    const std::vector<CWorldMapArea>& areas = m_maps[map].m_areas;
    for (size_t i = 0; i < areas.size(); ++i) {
        if (areas[i].m_resArea == name || areas[i].m_resName2 == name) {
            index = static_cast<uint32_t>(i);
            return 1;
        }
    }
    return 0;
}

CSize CWorldMap::GetMapSize(uint32_t map) const {
    if (map >= m_maps.size()) return CSize(0, 0);
    // Kept in the record as read; the game never changes a map's size.
    CByteReader record(m_maps[map].m_record.data(), m_maps[map].m_record.size());
    record.Seek(MAP_SIZE);
    const uint32_t width = record.U32();
    const uint32_t height = record.U32();
    if (record.Failed()) return CSize(0, 0);
    // Clamped before the cast, so a width or height above INT32_MAX does not turn negative.
    return CSize(static_cast<int32_t>(std::min<uint32_t>(width, INT32_MAX)),
                 static_cast<int32_t>(std::min<uint32_t>(height, INT32_MAX)));
}

// The map and area are checked, but direction indexes the array directly and must be 0 to 3.
uint32_t CWorldMap::NumLinks(uint32_t map, uint32_t area, int direction) const {
    if (map >= m_maps.size() || area >= m_maps[map].m_areas.size()) return 0;
    return m_maps[map].m_areas[area].m_linkCount[direction];
}

const CWorldMap::CWorldMapLinks* CWorldMap::LinkOf(uint32_t map, uint32_t area, int direction, uint32_t i) const {
    if (i >= NumLinks(map, area, direction)) return nullptr;
    // Added in 64 bits so that first + i cannot wrap round to a low index that would pass the
    // bounds test.
    const uint64_t link = uint64_t{m_maps[map].m_areas[area].m_linkFirst[direction]} + i;
    return link < m_maps[map].m_links.size() ? &m_maps[map].m_links[link] : nullptr;
}

CPoint CWorldMap::GetAreaPosition(uint32_t map, uint32_t area) const {
    if (map >= m_maps.size() || area >= m_maps[map].m_areas.size()) return CPoint(0, 0);
    const CWorldMapArea& record = m_maps[map].m_areas[area];
    return CPoint(record.m_x, record.m_y);
}

bool CWorldMap::IsAreaVisibleOnMap(uint32_t map, uint32_t area) const {
    return map < m_maps.size() && area < m_maps[map].m_areas.size() &&
           (m_maps[map].m_areas[area].m_flags & AREA_VISIBLE) != 0;
}

// Switches the visible and reveal-from-link bits together. Disabling also clears the reveal bit,
// so Explore will not bring the area back; the reachable and visited bits stay as they are in both
// cases.
void CWorldMap::EnableArea(uint32_t map, const CResRef& name, int enable) {
    uint32_t index = 0;
    if (GetAreaIndex(map, name, index) == 0) return;
    uint32_t& flags = m_maps[map].m_areas[index].m_flags;
    if (enable != 0) {
        flags |= AREA_VISIBLE | AREA_REVEAL_FROM_LINK;
    } else {
        flags &= ~(AREA_VISIBLE | AREA_REVEAL_FROM_LINK);
    }
}

// Sets the visited bit too, after which Explore leaves the area's flags alone. Returns 0 when the
// map has no area of that name.
int CWorldMap::EnterArea(uint32_t map, const CResRef& name) {
    uint32_t index = 0;
    if (GetAreaIndex(map, name, index) == 0) return 0;
    m_maps[map].m_areas[index].m_flags |= AREA_VISIBLE | AREA_REACHABLE | AREA_VISITED;
    return 1;
}

// Works on map 0 only and finds both areas by their first name; an unknown name changes nothing.
void CWorldMap::SetEncounterProbability(const CString& from, const CString& to, int probability) {
    const int source = GetAreaNumber(0, from);
    const int destination = GetAreaNumber(0, to);
    if (source < 0 || destination < 0) return;
    CWorldMapData& map = m_maps[0];
    const CWorldMapArea& area = map.m_areas[static_cast<size_t>(source)];
    // The four ranges are taken as one run from the first north link; the run is cut at the
    // end of the map's links.
    const size_t first = area.m_linkFirst[0];
    size_t count = 0;
    for (uint32_t c : area.m_linkCount)
        count += c;
    // With a first north link of 5 and counts 1, 2, 0 and 1, links 5 to 8 are examined. This
    // presumes that the area's ranges lie next to each other, as AddArea lays them out.
    for (size_t l = first; l < first + count && l < map.m_links.size(); ++l) {
        CWorldMapLinks& link = map.m_links[l];
        // Links without a first encounter area keep their probability.
        if (link.m_destination == static_cast<uint32_t>(destination) && link.m_encounterArea[0].IsValid())
            link.m_encounterProbability = static_cast<uint32_t>(probability);
    }
}

// Lays out the header, then all map records, all area records and all link records. Sizes are
// totalled first so the buffer is allocated once and the writes below stay inside it.
std::vector<uint8_t> CWorldMap::MarshalImage() const {
    size_t areaTotal = 0;
    size_t linkTotal = 0;
    for (const CWorldMapData& map : m_maps) {
        areaTotal += map.m_areas.size();
        linkTotal += map.m_links.size();
    }
    std::vector<uint8_t> out(
        HEADER_SIZE + MAP_RECORD_SIZE * m_maps.size() + AREA_RECORD_SIZE * areaTotal + LINK_RECORD_SIZE * linkTotal, 0);
    std::memcpy(out.data(), "WMAPV1.0", 8);
    Put32(out, 8, static_cast<uint32_t>(m_maps.size()));
    Put32(out, 12, static_cast<uint32_t>(HEADER_MAPS_OFFSET));
    // areaAt and linkAt run on across the maps: each map's record stores their current values as
    // its offsets, and its areas and links then move them forward.
    size_t areaAt = HEADER_SIZE + MAP_RECORD_SIZE * m_maps.size();
    size_t linkAt = areaAt + AREA_RECORD_SIZE * areaTotal;
    for (size_t m = 0; m < m_maps.size(); ++m) {
        const CWorldMapData& map = m_maps[m];
        const size_t at = HEADER_SIZE + MAP_RECORD_SIZE * m;
        // The raw record goes in first and the fields after it; in the other order the copy would
        // overwrite the current values. A decoded field that is not written below is saved as its
        // raw record has it, so changing only the field would be lost.
        std::memcpy(out.data() + at, map.m_record.data(), std::min(map.m_record.size(), MAP_RECORD_SIZE));
        Put32(out, at + MAP_AREA_COUNT, static_cast<uint32_t>(map.m_areas.size()));
        Put32(out, at + MAP_AREA_COUNT + 4, static_cast<uint32_t>(areaAt));
        Put32(out, at + MAP_AREA_COUNT + 8, static_cast<uint32_t>(linkAt));
        Put32(out, at + MAP_AREA_COUNT + 12, static_cast<uint32_t>(map.m_links.size()));
        for (const CWorldMapArea& area : map.m_areas) {
            std::memcpy(out.data() + areaAt, area.m_record.data(), std::min(area.m_record.size(), AREA_RECORD_SIZE));
            PutName(out, areaAt, area.m_resArea);
            PutName(out, areaAt + AREA_NAME2, area.m_resName2);
            Put32(out, areaAt + AREA_FLAGS, area.m_flags);
            Put32(out, areaAt + AREA_POSITION, static_cast<uint32_t>(area.m_x));
            Put32(out, areaAt + AREA_POSITION + 4, static_cast<uint32_t>(area.m_y));
            for (int d = 0; d < 4; ++d) {
                // Each direction takes 8 bytes, first link then count, in the order Read takes
                // them.
                Put32(out, areaAt + AREA_LINKS + 8 * d, area.m_linkFirst[d]);
                Put32(out, areaAt + AREA_LINKS + 8 * d + 4, area.m_linkCount[d]);
            }
            areaAt += AREA_RECORD_SIZE;
        }
        // The link records of every map follow all the area records.
        size_t at2 = linkAt;
        for (const CWorldMapLinks& link : map.m_links) {
            std::memcpy(out.data() + at2, link.m_record.data(), std::min(link.m_record.size(), LINK_RECORD_SIZE));
            Put32(out, at2, link.m_destination);
            Put32(out, at2 + LINK_TRAVEL_TIME, link.m_travelTime);
            for (int e = 0; e < ENCOUNTER_AREAS; ++e)
                PutName(out, at2 + LINK_ENCOUNTERS + 8 * static_cast<size_t>(e), link.m_encounterArea[e]);
            Put32(out, at2 + LINK_PROBABILITY, link.m_encounterProbability);
            at2 += LINK_RECORD_SIZE;
        }
        linkAt = at2;
    }
    return out;
}

// Puts the current state into the resource under the map's own name. Returns false when the name
// is empty, the resource object cannot be had or the allocation fails; the maps themselves do not
// change.
bool CWorldMap::Marshal() {
    if (!m_resRef.IsValid()) return false;
    const std::vector<uint8_t> image = MarshalImage();
    CRes* res = dimmGetResObject(m_resRef, RESOURCE_TYPE_WORLDMAP, true);
    if (res == nullptr) return false;
    // A separate malloc block is needed because the vector frees its own storage on return.
    void* bytes = std::malloc(image.size());
    if (bytes == nullptr) return false;
    std::memcpy(bytes, image.data(), image.size());
    // The manager takes the buffer over.
    dimmServiceFromMemory(res, bytes, static_cast<int>(image.size()), false, false);
    return true;
}

// Returns indices into the map's link array rather than records. With north at 4 (count 2), west
// at 6 (count 1) and the other ranges empty, the result is 4, 5, 6. The indices are not checked
// against the array here, so callers that read links check them.
std::vector<uint32_t> CWorldMap::GetAllLinks(uint32_t map, uint32_t area) const {
    std::vector<uint32_t> links;
    if (map >= m_maps.size() || area >= m_maps[map].m_areas.size()) return links;
    const CWorldMapArea& record = m_maps[map].m_areas[area];
    for (int direction : ALL_LINKS_ORDER)
        for (uint32_t i = 0; i < record.m_linkCount[direction]; ++i)
            links.push_back(record.m_linkFirst[direction] + i);
    return links;
}

// When several links lead to the destination, the first one in GetAllLinks' order is returned.
int CWorldMap::GetLinkIndex(uint32_t map, uint32_t area, uint32_t destination) const {
    for (uint32_t link : GetAllLinks(map, area))
        if (link < m_maps[map].m_links.size() && m_maps[map].m_links[link].m_destination == destination)
            return static_cast<int>(link);
    return -1;
}

// A link stores only where it leads, so its source is found by searching the ranges of each area
// in turn. Returns -1 when no range covers the link.
int CWorldMap::FindSourceAreaIndex(uint32_t map, uint32_t link) const {
    for (uint32_t area = 0; area < GetNumAreas(map); ++area)
        for (uint32_t candidate : GetAllLinks(map, area))
            if (candidate == link) return static_cast<int>(area);
    return -1;
}

// Reveals the area at the far end of one link. Indices out of range are ignored, so callers may
// pass them unchecked.
void CWorldMap::Explore(CWorldMapData& data, uint32_t link) {
    if (link >= data.m_links.size()) return;
    const uint32_t destination = data.m_links[link].m_destination;
    if (destination >= data.m_areas.size()) return;
    uint32_t& flags = data.m_areas[destination].m_flags;
    // Only an area that is unvisited and marked for reveal changes; a visited area keeps its flags
    // even if it has since been hidden.
    if ((flags & AREA_VISITED) == 0 && (flags & AREA_REVEAL_FROM_LINK) != 0) flags |= AREA_VISIBLE | AREA_REACHABLE;
}

// Reveals the areas that the links of one side lead to. direction must be 0 to 3, as it indexes
// the ranges unchecked.
void CWorldMap::LeaveArea(uint32_t map, const CResRef& name, int direction) {
    uint32_t index = 0;
    if (GetAreaIndex(map, name, index) == 0) return;
    CWorldMapData& data = m_maps[map];
    // The reference stays valid through the loop, because Explore changes flags but never resizes
    // the areas.
    const CWorldMapArea& area = data.m_areas[index];
    for (uint32_t i = 0; i < area.m_linkCount[direction]; ++i)
        Explore(data, area.m_linkFirst[direction] + i);
}

void CWorldMap::SetExplorable(uint32_t map, uint32_t first, uint32_t count) {
    if (map >= m_maps.size()) return;
    // The end is computed in 64 bits, so a large first plus count cannot wrap and end the loop
    // early; the run also stops at the last link.
    for (uint64_t link = first; link < static_cast<uint64_t>(first) + count && link < m_maps[map].m_links.size();
         ++link)
        Explore(m_maps[map], static_cast<uint32_t>(link));
}

// Appends an area with its outgoing links, then adds a link to it from existing areas. In inbound,
// m_destination names the source area on entry and is set to the new area on insertion. Each
// refusal comes before the first change, so a rejected call leaves the map untouched.
void CWorldMap::AddArea(uint32_t map, const CWorldMapArea& area, const std::vector<CWorldMapLinks>& links,
                        const std::vector<CWorldMapLinks>& inbound) {
    if (map >= m_maps.size()) return;
    CWorldMapData& data = m_maps[map];
    // The place for the new links is derived from the last area, so a map without areas cannot
    // take one.
    if (data.m_areas.empty()) return;
    // An area at a position already taken is not added, so repeating the same call has no effect.
    for (const CWorldMapArea& existing : data.m_areas)
        if (existing.m_x == area.m_x && existing.m_y == area.m_y) return;
    const uint32_t n = static_cast<uint32_t>(data.m_areas.size());
    uint64_t own = 0;
    for (uint32_t count : area.m_linkCount)
        own += count;
    // The four counts must account for exactly the links given, otherwise the ranges laid out
    // below would cover foreign links or miss some.
    if (own != links.size()) return;
    // n itself is allowed as a destination: it is the index the new area is about to get.
    for (const CWorldMapLinks& link : links)
        if (link.m_destination > n || link.m_record.size() != LINK_RECORD_SIZE) return;
    // Inbound links are checked whole before anything changes.
    std::vector<std::pair<uint32_t, int>> sources;
    for (const CWorldMapLinks& link : inbound) {
        const uint8_t code = link.m_record.size() > LINK_INBOUND_DIRECTION ? link.m_record[LINK_INBOUND_DIRECTION] : 0;
        // Here n is not allowed, since the source must be an area that already exists. The digit
        // picks from ADD_AREA_ORDER, so '2' means south.
        if (link.m_destination >= n || code < '0' || code > '3' || link.m_record.size() != LINK_RECORD_SIZE) return;
        sources.emplace_back(link.m_destination, ADD_AREA_ORDER[code - '0']);
    }
    const CWorldMapArea& previous = data.m_areas.back();
    // Relies on the ranges lying in area order and, within an area, north, east, south, west: the
    // end of the last west range is then the end of the used links. It is read now because
    // push_back below may move the areas and leave previous dangling.
    const uint32_t f = previous.m_linkFirst[DIRECTION_WEST] + previous.m_linkCount[DIRECTION_WEST];
    if (f > data.m_links.size()) return;
    CWorldMapArea added = area;
    added.m_record.resize(AREA_RECORD_SIZE, 0);
    uint32_t next = f;
    // Only the starts are assigned; the counts come with the area. With f = 20 and counts north 1,
    // east 0, south 2, west 1, the starts are 20, 21, 21 and 23.
    for (int direction : ADD_AREA_ORDER) {
        added.m_linkFirst[direction] = next;
        next += added.m_linkCount[direction];
    }
    data.m_links.insert(data.m_links.begin() + f, links.begin(), links.end());
    data.m_areas.push_back(added);
    // Suppose the source has north 0 (count 1), east 1 (count 0), south 1 (count 2) and west 3
    // (count 1), and the digit is '1' for east. The link goes in at index 1, east's count becomes
    // 1, and south and west now start at 2 and 4.
    for (size_t i = 0; i < inbound.size(); ++i) {
        const auto [source, direction] = sources[i];
        CWorldMapLinks link = inbound[i];
        // The digit has served its purpose in sources and is cleared so that it does not reach the
        // saved record.
        link.m_record[LINK_INBOUND_DIRECTION] = 0;
        link.m_destination = n;
        CWorldMapArea& from = data.m_areas[source];
        // The new link becomes the first of its range, so two inbound links for the same side end
        // up in reverse order.
        const uint32_t at = std::min<uint32_t>(from.m_linkFirst[direction], static_cast<uint32_t>(data.m_links.size()));
        data.m_links.insert(data.m_links.begin() + at, link);
        from.m_linkCount[direction] += 1;
        // The source's later ranges and every later area's ranges move up by one.
        bool later = false;
        for (int d : ADD_AREA_ORDER) {
            if (later) from.m_linkFirst[d] += 1;
            if (d == direction) later = true;
        }
        // This includes the area just added, whose own links lie behind the insertion point as
        // well.
        for (uint32_t a = source + 1; a < data.m_areas.size(); ++a)
            for (uint32_t& first : data.m_areas[a].m_linkFirst)
                first += 1;
    }
}

// Dijkstra's search over travel times, returning link indices in travel order. It gives nullopt
// for a bad index or an unreachable target, and an empty route when from equals to. With links 0
// to 1 (time 4), 0 to 2 (time 10) and 1 to 2 (time 3), area 2 is first noted at 10 and then
// lowered to 7, so the route goes through area 1.
std::optional<std::vector<uint32_t>> CWorldMap::GetShortestPath(uint32_t map, uint32_t from, uint32_t to) const {
    if (map >= m_maps.size()) return std::nullopt;
    const CWorldMapData& data = m_maps[map];
    const size_t areas = data.m_areas.size();
    if (from >= areas || to >= areas) return std::nullopt;
    // UNSEEN areas have no distance yet, FRINGE areas are in open with a provisional one, and
    // INTREE areas are final.
    std::vector<int> state(areas, UNSEEN);
    std::vector<uint32_t> distance(areas, 0);
    std::vector<int64_t> predecessor(areas, INVALID);
    state[from] = INTREE;
    std::list<uint32_t> open;
    uint32_t current = from;
    while (current != to) {
        for (uint32_t link : GetAllLinks(map, current)) {
            if (link >= data.m_links.size()) continue;
            const uint32_t v = data.m_links[link].m_destination;
            if (v >= areas) continue;
            const uint32_t flags = data.m_areas[v].m_flags;
            // Applies to the target as well as to areas on the way; the starting area's own flags
            // are not tested.
            if ((flags & AREA_VISIBLE) == 0 || (flags & AREA_REACHABLE) == 0) continue;
            const uint64_t sum = static_cast<uint64_t>(distance[current]) + data.m_links[link].m_travelTime;
            // A sum beyond 32 bits is held at the maximum, since a wrapped one would look like a
            // very short way.
            const uint32_t cost = sum > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(sum);
            // INTREE areas fall through both branches: travel times are unsigned, so a later way
            // cannot be shorter than the final one.
            if (state[v] == FRINGE && cost < distance[v]) {
                distance[v] = cost;
                predecessor[v] = current;
            } else if (state[v] == UNSEEN) {
                state[v] = FRINGE;
                distance[v] = cost;
                predecessor[v] = current;
                open.push_front(v);
            }
        }
        // Nothing is left to expand and the target was not reached, so no permitted way exists.
        if (open.empty()) return std::nullopt;
        auto best = open.begin();
        // The strict comparison keeps the earlier list entry on a tie, which is the area
        // discovered last, because new ones go to the front.
        for (auto it = open.begin(); it != open.end(); ++it)
            if (distance[*it] < distance[*best]) best = it;
        current = *best;
        open.erase(best);
        state[current] = INTREE;
    }
    // Walks back from the target, putting each link at the front so the route reads forwards.
    // Every area on this walk was given a predecessor when it joined the fringe, so the cast never
    // sees INVALID.
    std::vector<uint32_t> route;
    for (uint32_t at = to; at != from;) {
        const auto previous = static_cast<uint32_t>(predecessor[at]);
        route.insert(route.begin(), static_cast<uint32_t>(GetLinkIndex(map, previous, at)));
        at = previous;
    }
    return route;
}

// An empty name requests nothing and leaves the object without a resource; the other methods then
// report no data.
CWorldMapFile::CWorldMapFile(const CResRef& name) {
    if (name.IsValid()) m_pRes = dimmGetResObject(name, RESOURCE_TYPE_WORLDMAP, false);
}

// Releases the resource object that the constructor obtained, so pointers from GetData should not
// be used after this object is gone.
CWorldMapFile::~CWorldMapFile() {
    if (m_pRes != nullptr) dimmReleaseResObject(m_pRes);
}

// Demands the data on each call, so null can also mean that a named resource delivered nothing.
const uint8_t* CWorldMapFile::GetData() {
    return m_pRes != nullptr ? static_cast<const uint8_t*>(m_pRes->Demand()) : nullptr;
}

// Asks for the data first, so the size is read only once the resource has delivered; without data
// it is 0.
uint32_t CWorldMapFile::GetDataSize() { return GetData() != nullptr ? m_pRes->m_nSize : 0; }
