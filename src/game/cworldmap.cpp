#include "game/cworldmap.h"

#include <SDL.h>

#include <cstring>

#include "core/ByteReader.h"
#include "core/QuDataTypes.h"

namespace {

constexpr int RESOURCE_TYPE_WORLDMAP = 1015;
// Offsets inside the map, area and link records.
constexpr size_t MAP_AREA_COUNT = 0x20;
constexpr size_t AREA_NAME2 = 0x08;
constexpr size_t AREA_FLAGS = 0x30;
constexpr size_t AREA_LINKS = 0x50;
constexpr size_t LINK_ENCOUNTERS = 0x2C;
constexpr size_t LINK_PROBABILITY = 0x54;

CResRef ReadName(CByteReader& reader) {
    char name[9];
    reader.Name8(name);
    return CResRef(name);
}

} // namespace

void CWorldMap::SetResRef(const CResRef& name) {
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

bool CWorldMap::Read(const uint8_t* data, size_t size) {
    ClearData();
    CByteReader file(data, size);
    const uint8_t* signature = file.Bytes(8);
    if (signature == nullptr || std::memcmp(signature, "WMAPV1.0", 8) != 0) return false;
    const uint32_t maps = file.U32();
    const uint32_t mapsOffset = file.U32();
    if (file.Failed() || maps > size / MAP_RECORD_SIZE || !file.Contains(mapsOffset, maps * MAP_RECORD_SIZE))
        return false;
    std::vector<CWorldMapData> read(maps);
    for (uint32_t m = 0; m < maps; ++m) {
        CByteReader record = file.Sub(mapsOffset + m * MAP_RECORD_SIZE, MAP_RECORD_SIZE);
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
        CWorldMapData& map = read[m];
        map.m_areas.resize(areas);
        for (uint32_t a = 0; a < areas; ++a) {
            CByteReader area = file.Sub(areasOffset + a * AREA_RECORD_SIZE, AREA_RECORD_SIZE);
            CWorldMapArea& out = map.m_areas[a];
            out.m_resArea = ReadName(area);
            area.Seek(AREA_NAME2);
            out.m_resName2 = ReadName(area);
            area.Seek(AREA_FLAGS);
            out.m_flags = area.U32();
            area.Seek(AREA_LINKS);
            for (int d = 0; d < 4; ++d) {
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
            out.m_destination = link.U32();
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

CWorldMap::CWorldMapArea* CWorldMap::GetArea(uint32_t map, uint32_t area) {
    if (map >= m_maps.size() || area >= m_maps[map].m_areas.size()) return nullptr;
    return &m_maps[map].m_areas[area];
}

int CWorldMap::GetAreaNumber(uint32_t map, const CString& name) const {
    if (map >= m_maps.size()) return -1;
    const CResRef wanted(name);
    const std::vector<CWorldMapArea>& areas = m_maps[map].m_areas;
    for (size_t i = 0; i < areas.size(); ++i) {
        if (areas[i].m_resArea == wanted) return static_cast<int>(i);
    }
    return -1;
}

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

int CWorldMap::EnterArea(uint32_t map, const CResRef& name) {
    uint32_t index = 0;
    if (GetAreaIndex(map, name, index) == 0) return 0;
    uint32_t& flags = m_maps[map].m_areas[index].m_flags;
    const uint32_t entered = flags | AREA_VISITED | AREA_VISIBLE;
    if (entered == flags) return 0;
    flags = entered;
    return 1;
}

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
    for (size_t l = first; l < first + count && l < map.m_links.size(); ++l) {
        CWorldMapLinks& link = map.m_links[l];
        if (link.m_destination == static_cast<uint32_t>(destination) && link.m_encounterArea[0].IsValid())
            link.m_encounterProbability = static_cast<uint32_t>(probability);
    }
}
