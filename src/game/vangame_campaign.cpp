// Campaigns and the expansion's add-in areas: the areas of an add-in table merged into a world
// map once, with their own links and the links into them from areas the map has.
#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "game/vangame.h"
#include "rules/c2darray.h"

namespace {

// Area record fields an add-in row fills.
constexpr size_t AREA_NAME = 0x00;
constexpr size_t AREA_TEXT = 0x10;
constexpr size_t AREA_FLAGS = 0x30;
constexpr size_t AREA_ICON = 0x34;
constexpr size_t AREA_X = 0x38;
constexpr size_t AREA_Y = 0x3C;
constexpr size_t AREA_CAPTION = 0x40;
constexpr size_t AREA_TOOLTIP = 0x44;
// Link record fields a link row fills.
constexpr size_t LINK_DESTINATION = 0x00;
constexpr size_t LINK_ENTRY = 0x04;
constexpr size_t LINK_TIME = 0x24;
constexpr size_t LINK_NUMBER = 0x28;
constexpr size_t LINK_ENCOUNTERS = 0x2C;
constexpr size_t LINK_PROBABILITY = 0x54;
constexpr int LINK_TABLE_COLUMN = 8;

void Poke32(std::vector<uint8_t>& record, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i)
        record[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

void PokeText(std::vector<uint8_t>& record, size_t at, size_t size, const CString& text) {
    if (!text.IsEmpty() && text[0] == '*') return;
    std::memcpy(record.data() + at, static_cast<const char*>(text), std::min<size_t>(size, text.GetLength()));
}

int32_t Number(const C2DArray& table, int column, int row) {
    return static_cast<int32_t>(std::strtol(table.GetAtPoint(CPoint(column, row)), nullptr, 10));
}

// One link record from a link table row.
CWorldMap::CWorldMapLinks MakeLink(const C2DArray& table, int row, const CWorldMap& map, uint32_t mapIndex) {
    CWorldMap::CWorldMapLinks link;
    const int destination = map.GetAreaNumber(mapIndex, table.GetAtPoint(CPoint(0, row)));
    link.m_destination = static_cast<uint32_t>(destination);
    Poke32(link.m_record, LINK_DESTINATION, link.m_destination);
    Poke32(link.m_record, LINK_NUMBER, static_cast<uint32_t>(Number(table, 1, row)));
    PokeText(link.m_record, LINK_ENTRY, 32, table.GetAtPoint(CPoint(2, row)));
    link.m_travelTime = static_cast<uint32_t>(Number(table, 3, row));
    Poke32(link.m_record, LINK_TIME, link.m_travelTime);
    link.m_encounterProbability = static_cast<uint32_t>(Number(table, 4, row));
    Poke32(link.m_record, LINK_PROBABILITY, link.m_encounterProbability);
    const int columns[CWorldMap::ENCOUNTER_AREAS] = {5, 6, 7, 8, 10};
    for (int i = 0; i < CWorldMap::ENCOUNTER_AREAS; ++i) {
        const CString& cell = table.GetAtPoint(CPoint(columns[i], row));
        PokeText(link.m_record, LINK_ENCOUNTERS + 8 * static_cast<size_t>(i), 8, cell);
        if (!cell.IsEmpty() && cell[0] != '*') link.m_encounterArea[i] = CResRef(cell);
    }
    return link;
}

} // namespace

void CVanGame::IntegrateAddInAreas(int mode, const CString& tableName) {
    const uint32_t map = static_cast<uint32_t>(mode);
    C2DArray table;
    table.Load(CResRef(tableName));
    if (table.m_rowCount <= 0) {
        SDL_Log("No add-in areas: the table %s is missing or empty", static_cast<const char*>(tableName));
        return;
    }
    for (int row = 0; row < table.m_rowCount; ++row) {
        CWorldMap::CWorldMapArea area;
        const CString name = table.GetAtPoint(CPoint(0, row));
        area.m_resArea = CResRef(name);
        area.m_resArea.GetResRef(area.m_record.data() + AREA_NAME);
        PokeText(area.m_record, AREA_TEXT, 32, table.GetAtPoint(CPoint(1, row)));
        area.m_flags = static_cast<uint32_t>(Number(table, 2, row));
        Poke32(area.m_record, AREA_FLAGS, area.m_flags);
        Poke32(area.m_record, AREA_ICON, static_cast<uint32_t>(Number(table, 3, row)));
        area.m_x = Number(table, 4, row);
        area.m_y = Number(table, 5, row);
        Poke32(area.m_record, AREA_X, static_cast<uint32_t>(area.m_x));
        Poke32(area.m_record, AREA_Y, static_cast<uint32_t>(area.m_y));
        Poke32(area.m_record, AREA_CAPTION, static_cast<uint32_t>(Number(table, 6, row)));
        Poke32(area.m_record, AREA_TOOLTIP, static_cast<uint32_t>(Number(table, 7, row)));
        area.m_linkCount[CWorldMap::DIRECTION_NORTH] = static_cast<uint32_t>(std::max(0, Number(table, 9, row)));
        area.m_linkCount[CWorldMap::DIRECTION_EAST] = static_cast<uint32_t>(std::max(0, Number(table, 10, row)));
        area.m_linkCount[CWorldMap::DIRECTION_SOUTH] = static_cast<uint32_t>(std::max(0, Number(table, 11, row)));
        area.m_linkCount[CWorldMap::DIRECTION_WEST] = static_cast<uint32_t>(std::max(0, Number(table, 12, row)));
        const int inboundCount = std::max(0, Number(table, 13, row));
        uint64_t own = 0;
        for (uint32_t count : area.m_linkCount)
            own += count;
        std::vector<CWorldMap::CWorldMapLinks> links;
        std::vector<CWorldMap::CWorldMapLinks> inbound;
        if (own + static_cast<uint64_t>(inboundCount) > 0) {
            C2DArray linkTable;
            linkTable.Load(CResRef(table.GetAtPoint(CPoint(LINK_TABLE_COLUMN, row))));
            // Rows the link table does not have would read as its default value: such an area
            // is left out rather than given links to nowhere.
            if (own + static_cast<uint64_t>(inboundCount) > static_cast<uint64_t>(std::max<int16_t>(0, linkTable.m_rowCount))) {
                SDL_Log("Add-in area %s left out: its link table has too few rows", static_cast<const char*>(name));
                continue;
            }
            for (int i = 0; i < static_cast<int>(own); ++i)
                links.push_back(MakeLink(linkTable, i, m_worldMap, map));
            for (int i = 0; i < inboundCount; ++i)
                inbound.push_back(MakeLink(linkTable, static_cast<int>(own) + i, m_worldMap, map));
        }
        m_worldMap.AddArea(map, area, links, inbound);
    }
    m_bAddInAreasIntegrated = 1;
}
