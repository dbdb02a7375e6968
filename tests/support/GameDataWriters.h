// Writers of the game-data formats for fixtures: a bare signed file, item and spell files
// (abilities and effect records), tile layouts (overlays, doors, secondary header and its
// lists) and interface layouts (panels and controls). Each writer returns the bytes and
// where it put every table, so a test can compare the pointers a reader hands out and
// damage a file at a known place. The layouts of these formats are written here only.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ByteWriter.h"

// Overwrites 4 little-endian bytes of a written file, for damaged-file cases.
inline void PokeU32(std::vector<unsigned char>& bytes, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i)
        bytes.at(at + i) = static_cast<unsigned char>(value >> (8 * i));
}

// signature (4 bytes), version (4 bytes) and zeros up to size bytes.
inline std::vector<unsigned char> WriteSignedFile(std::string_view signature, std::string_view version,
                                                  size_t size = 0x100) {
    CByteWriter out;
    out.Fixed(signature, 4).Fixed(version, 4);
    if (size > out.Size()) out.Zeros(size - out.Size());
    return out.Data();
}

// ---------------------------------------------------------------------------------------
// Items and spells: a header of 0x72 bytes, the abilities, then the effect records.

constexpr size_t ABILITY_FILE_HEADER_SIZE = 0x72;
constexpr size_t ITEM_ABILITY_SIZE = 56;
constexpr size_t SPELL_ABILITY_SIZE = 40;
constexpr size_t EFFECT_RECORD_SIZE = 48;

struct CAbilityRecord {
    uint16_t effectCount;
    uint16_t firstEffect;
};

struct CAbilityFile {
    std::string signature = "ITM ";
    std::string version = "V1  ";
    size_t abilitySize = ITEM_ABILITY_SIZE;
    std::vector<CAbilityRecord> abilities;
    uint16_t globalEffectCount = 0; // equipping (items) or casting (spells) effects
    uint16_t effectRecords = 0;     // effect records written behind the abilities
};

struct CWrittenAbilityFile {
    std::vector<unsigned char> bytes;
    size_t abilityOffset;
    size_t effectOffset;
};

// Every byte of ability n other than its two fields is 0xA0 + n; every byte of effect
// record k is 0x10 + k but the opcode's high byte, 0, so that each is an effect of a class
// (opcode 0x10 + k), and but the fields a creature's admission check reads, which take sound
// values so that the effect can take hold: probability 100 to 0 and no saving throw.
constexpr size_t EFFECT_RECORD_PROBABILITY_UPPER = 0x12;
constexpr size_t EFFECT_RECORD_PROBABILITY_LOWER = 0x13;
constexpr size_t EFFECT_RECORD_SAVE_TYPE = 0x24;
inline CWrittenAbilityFile WriteAbilityFile(const CAbilityFile& file) {
    const size_t abilityOffset = ABILITY_FILE_HEADER_SIZE;
    const size_t effectOffset = abilityOffset + file.abilities.size() * file.abilitySize;
    CByteWriter out;
    out.Fixed(file.signature, 4).Fixed(file.version, 4).Zeros(0x64 - 8);
    out.U32(static_cast<uint32_t>(abilityOffset)).U16(static_cast<uint16_t>(file.abilities.size()));
    out.U32(static_cast<uint32_t>(effectOffset)).U16(0).U16(file.globalEffectCount);
    for (size_t n = 0; n < file.abilities.size(); ++n) {
        const std::string fill(file.abilitySize, static_cast<char>(0xA0 + n));
        out.Bytes(std::string_view(fill).substr(0, 0x1E));
        out.U16(file.abilities[n].effectCount).U16(file.abilities[n].firstEffect);
        out.Bytes(std::string_view(fill).substr(0x22));
    }
    for (size_t k = 0; k < file.effectRecords; ++k) {
        std::string record(EFFECT_RECORD_SIZE, static_cast<char>(0x10 + k));
        record[1] = 0;
        record[EFFECT_RECORD_PROBABILITY_UPPER] = 100;
        record[EFFECT_RECORD_PROBABILITY_LOWER] = 0;
        std::fill_n(record.begin() + EFFECT_RECORD_SAVE_TYPE, 4, '\0');
        out.Bytes(record);
    }
    return {out.Data(), abilityOffset, effectOffset};
}

// ---------------------------------------------------------------------------------------
// Tile layouts: header (0x20), overlay headers (24 each), secondary header (0x14), door
// records (26 each), the door tile-cell list, each overlay's tile map (10 bytes an entry)
// and tile lookup list, then polygons, vertices, wall groups and the polygon lookup list.

constexpr size_t WED_HEADER_BYTES = 0x20;
constexpr size_t WED_OVERLAY_BYTES = 24;
constexpr size_t WED_SECONDARY_BYTES = 0x14;
constexpr size_t WED_DOOR_BYTES = 26;
constexpr size_t WED_TILE_BYTES = 10;

struct CWedOverlay {
    uint16_t width;
    uint16_t height;
    std::string tileset = {}; // the tileset resource the overlay draws from; up to 8 characters
};

struct CWedFile {
    std::string version = "V1.3";
    std::vector<CWedOverlay> overlays;
    uint32_t doors = 0;
    bool secondaryHeader = true;
};

struct CWrittenWed {
    std::vector<unsigned char> bytes;
    size_t overlayOffset;
    size_t secondaryOffset; // 0 when there is none
    size_t doorOffset;
    size_t doorCellOffset;
    std::vector<size_t> tileMapOffsets;
    std::vector<size_t> tileListOffsets;
    size_t polygonOffset;
    size_t vertexOffset;
    size_t wallGroupOffset;
    size_t polyListOffset;
};

// Tile-map entry i of an overlay starts with the uint16 i.
inline CWrittenWed WriteWed(const CWedFile& file) {
    CWrittenWed layout{};
    size_t at = WED_HEADER_BYTES;
    layout.overlayOffset = at;
    at += file.overlays.size() * WED_OVERLAY_BYTES;
    layout.secondaryOffset = file.secondaryHeader ? at : 0;
    if (file.secondaryHeader) at += WED_SECONDARY_BYTES;
    layout.doorOffset = at;
    at += file.doors * WED_DOOR_BYTES;
    layout.doorCellOffset = at;
    at += 4;
    for (const CWedOverlay& overlay : file.overlays) {
        const size_t tiles = static_cast<size_t>(overlay.width) * overlay.height;
        layout.tileMapOffsets.push_back(at);
        at += tiles * WED_TILE_BYTES;
        layout.tileListOffsets.push_back(at);
        at += (tiles > 0 ? tiles : 1) * 2;
    }
    layout.polygonOffset = at;
    layout.vertexOffset = at + 18;
    layout.wallGroupOffset = at + 22;
    layout.polyListOffset = at + 26;

    CByteWriter out;
    out.Fixed("WED ", 4).Fixed(file.version, 4);
    out.U32(static_cast<uint32_t>(file.overlays.size())).U32(file.doors);
    out.U32(static_cast<uint32_t>(layout.overlayOffset)).U32(static_cast<uint32_t>(layout.secondaryOffset));
    out.U32(static_cast<uint32_t>(layout.doorOffset)).U32(static_cast<uint32_t>(layout.doorCellOffset));
    for (size_t n = 0; n < file.overlays.size(); ++n) {
        out.U16(file.overlays[n].width).U16(file.overlays[n].height).Fixed(file.overlays[n].tileset, 8).Zeros(4);
        out.U32(static_cast<uint32_t>(layout.tileMapOffsets[n])).U32(static_cast<uint32_t>(layout.tileListOffsets[n]));
    }
    if (file.secondaryHeader) {
        out.U32(1).U32(static_cast<uint32_t>(layout.polygonOffset)).U32(static_cast<uint32_t>(layout.vertexOffset));
        out.U32(static_cast<uint32_t>(layout.wallGroupOffset)).U32(static_cast<uint32_t>(layout.polyListOffset));
    }
    out.Zeros(file.doors * WED_DOOR_BYTES);
    out.U16(0).U16(1);
    for (const CWedOverlay& overlay : file.overlays) {
        const size_t tiles = static_cast<size_t>(overlay.width) * overlay.height;
        for (size_t i = 0; i < tiles; ++i)
            out.U16(static_cast<uint16_t>(i)).Zeros(WED_TILE_BYTES - 2);
        for (size_t i = 0; i < (tiles > 0 ? tiles : 1); ++i)
            out.U16(static_cast<uint16_t>(i));
    }
    out.Zeros(18).Zeros(4).Zeros(4).U16(0).U16(1);
    layout.bytes = out.Data();
    return layout;
}

// A whole tile layout with every table under the test's control: overlays with their tile
// maps and index lists, door records with cell lists and polygon runs, the polygon table, the
// vertices, the wall-group grid and the polygon index list. Laid out as: header, overlays,
// secondary header, doors, door cells, each overlay's tile map and index list, polygons,
// vertices, wall groups, polygon index list.

struct CWedEntry {
    uint16_t first = 0;
    uint16_t count = 1;
    int16_t secondary = -1;
    uint8_t mask = 0;
    uint8_t divisor = 0;
    uint8_t state = 0;
};

struct CWedLayer {
    uint16_t width = 0;
    uint16_t height = 0;
    std::string tileset = {};
    uint16_t flags = 0;
    // Empty: entry i takes list position i with one frame.
    std::vector<CWedEntry> entries = {};
    // Empty: position i holds tile i, for every entry.
    std::vector<uint16_t> list = {};
};

struct CWedPolygon {
    uint32_t firstVertex = 0;
    uint32_t vertexCount = 0;
    uint8_t flags = 0;
    uint16_t left = 0, right = 0, top = 0, bottom = 0;
};

struct CWedDoor {
    std::string name = {};
    uint16_t firstCell = 0;
    uint16_t cellCount = 0;
    // Runs of the polygon table: the door's records are the table's records.
    uint16_t primaryFirst = 0, primaryCount = 0;
    uint16_t secondaryFirst = 0, secondaryCount = 0;
};

struct CWedLayout {
    std::vector<CWedLayer> overlays;
    std::vector<CWedDoor> doors = {};
    std::vector<uint16_t> doorCells = {};
    std::vector<CWedPolygon> polygons = {};
    std::vector<std::pair<uint16_t, uint16_t>> vertices = {};
    // first position in the polygon index list, count; one per 640 x 480 cell of the area.
    std::vector<std::pair<uint16_t, uint16_t>> wallGroups = {};
    std::vector<uint16_t> polygonList = {};
};

struct CWrittenWedLayout {
    std::vector<unsigned char> bytes;
    size_t overlayOffset = 0, secondaryOffset = 0, doorOffset = 0, doorCellOffset = 0;
    std::vector<size_t> tileMapOffsets, tileListOffsets;
    size_t polygonOffset = 0, vertexOffset = 0, wallGroupOffset = 0, polygonListOffset = 0;
};

inline CWrittenWedLayout WriteWedLayout(const CWedLayout& file) {
    CWrittenWedLayout layout{};
    std::vector<std::vector<CWedEntry>> entries;
    std::vector<std::vector<uint16_t>> lists;
    for (const CWedLayer& layer : file.overlays) {
        const size_t cells = static_cast<size_t>(layer.width) * layer.height;
        std::vector<CWedEntry> map = layer.entries;
        if (map.empty())
            for (size_t i = 0; i < cells; ++i)
                map.push_back(CWedEntry{static_cast<uint16_t>(i)});
        std::vector<uint16_t> list = layer.list;
        if (list.empty())
            for (size_t i = 0; i < std::max<size_t>(cells, 1); ++i)
                list.push_back(static_cast<uint16_t>(i));
        entries.push_back(map);
        lists.push_back(list);
    }
    size_t at = WED_HEADER_BYTES;
    layout.overlayOffset = at;
    at += file.overlays.size() * WED_OVERLAY_BYTES;
    layout.secondaryOffset = at;
    at += WED_SECONDARY_BYTES;
    layout.doorOffset = at;
    at += file.doors.size() * WED_DOOR_BYTES;
    layout.doorCellOffset = at;
    at += file.doorCells.size() * 2;
    for (size_t n = 0; n < file.overlays.size(); ++n) {
        layout.tileMapOffsets.push_back(at);
        at += entries[n].size() * WED_TILE_BYTES;
        layout.tileListOffsets.push_back(at);
        at += lists[n].size() * 2;
    }
    layout.polygonOffset = at;
    at += file.polygons.size() * 18;
    layout.vertexOffset = at;
    at += file.vertices.size() * 4;
    layout.wallGroupOffset = at;
    at += file.wallGroups.size() * 4;
    layout.polygonListOffset = at;

    CByteWriter out;
    out.Fixed("WED ", 4).Fixed("V1.3", 4);
    out.U32(static_cast<uint32_t>(file.overlays.size())).U32(static_cast<uint32_t>(file.doors.size()));
    out.U32(static_cast<uint32_t>(layout.overlayOffset)).U32(static_cast<uint32_t>(layout.secondaryOffset));
    out.U32(static_cast<uint32_t>(layout.doorOffset)).U32(static_cast<uint32_t>(layout.doorCellOffset));
    for (size_t n = 0; n < file.overlays.size(); ++n) {
        const CWedLayer& layer = file.overlays[n];
        out.U16(layer.width).U16(layer.height).Fixed(layer.tileset, 8).U16(0).U16(layer.flags);
        out.U32(static_cast<uint32_t>(layout.tileMapOffsets[n])).U32(static_cast<uint32_t>(layout.tileListOffsets[n]));
    }
    out.U32(static_cast<uint32_t>(file.polygons.size())).U32(static_cast<uint32_t>(layout.polygonOffset));
    out.U32(static_cast<uint32_t>(layout.vertexOffset)).U32(static_cast<uint32_t>(layout.wallGroupOffset));
    out.U32(static_cast<uint32_t>(layout.polygonListOffset));
    for (const CWedDoor& door : file.doors) {
        out.Fixed(door.name, 8).U16(0).U16(door.firstCell).U16(door.cellCount);
        out.U16(door.primaryCount).U16(door.secondaryCount);
        out.U32(static_cast<uint32_t>(layout.polygonOffset + door.primaryFirst * 18u));
        out.U32(static_cast<uint32_t>(layout.polygonOffset + door.secondaryFirst * 18u));
    }
    for (uint16_t cell : file.doorCells)
        out.U16(cell);
    for (size_t n = 0; n < file.overlays.size(); ++n) {
        for (const CWedEntry& e : entries[n])
            out.U16(e.first)
                .U16(e.count)
                .U16(static_cast<uint16_t>(e.secondary))
                .U8(e.mask)
                .U8(e.divisor)
                .U8(e.state)
                .U8(0);
        for (uint16_t tile : lists[n])
            out.U16(tile);
    }
    for (const CWedPolygon& p : file.polygons)
        out.U32(p.firstVertex).U32(p.vertexCount).U8(p.flags).U8(0).U16(p.left).U16(p.right).U16(p.top).U16(p.bottom);
    for (const auto& v : file.vertices)
        out.U16(v.first).U16(v.second);
    for (const auto& g : file.wallGroups)
        out.U16(g.first).U16(g.second);
    for (uint16_t p : file.polygonList)
        out.U16(p);
    layout.bytes = out.Data();
    return layout;
}

// ---------------------------------------------------------------------------------------
// Interface layouts: header (0x14), panels (28 each), the control table (8 bytes an
// entry: offset, length), then the control records.

constexpr size_t CHU_HEADER_BYTES = 0x14;
constexpr size_t CHU_PANEL_BYTES = 28;
constexpr size_t CHU_CONTROL_ENTRY_BYTES = 8;

struct CChuFile {
    std::string version = "V1  ";
    std::vector<std::vector<std::string>> panels; // the control records of each panel
};

struct CWrittenChu {
    std::vector<unsigned char> bytes;
    size_t panelOffset;
    size_t controlTableOffset;
    std::vector<std::vector<size_t>> controlOffsets; // of each panel's control records
};

inline CWrittenChu WriteChu(const CChuFile& file) {
    CWrittenChu layout{};
    size_t controls = 0;
    for (const auto& panel : file.panels)
        controls += panel.size();
    layout.panelOffset = CHU_HEADER_BYTES;
    layout.controlTableOffset = layout.panelOffset + file.panels.size() * CHU_PANEL_BYTES;
    size_t at = layout.controlTableOffset + controls * CHU_CONTROL_ENTRY_BYTES;
    for (const auto& panel : file.panels) {
        layout.controlOffsets.emplace_back();
        for (const std::string& control : panel) {
            layout.controlOffsets.back().push_back(at);
            at += control.size();
        }
    }

    CByteWriter out;
    out.Fixed("CHUI", 4).Fixed(file.version, 4).U32(static_cast<uint32_t>(file.panels.size()));
    out.U32(static_cast<uint32_t>(layout.controlTableOffset)).U32(static_cast<uint32_t>(layout.panelOffset));
    uint16_t first = 0;
    for (const auto& panel : file.panels) {
        out.Zeros(0x0E).U16(static_cast<uint16_t>(panel.size())).Zeros(8).U16(first).Zeros(2);
        first = static_cast<uint16_t>(first + panel.size());
    }
    for (size_t p = 0; p < file.panels.size(); ++p) {
        for (size_t c = 0; c < file.panels[p].size(); ++c)
            out.U32(static_cast<uint32_t>(layout.controlOffsets[p][c]))
                .U32(static_cast<uint32_t>(file.panels[p][c].size()));
    }
    for (const auto& panel : file.panels) {
        for (const std::string& control : panel)
            out.Bytes(control);
    }
    layout.bytes = out.Data();
    return layout;
}
