// The walls and doors of a tile layout written by WriteWed: wall polygons with their vertices,
// the 640 x 480 wall-group grid with its polygon index list, and door records with their door
// cells and the polygons of each state. AppendWalls adds these tables behind the layout and
// points its secondary header, door table and door-cell list at them.
#pragma once

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "ByteWriter.h"
#include "GameDataWriters.h"
#include "core/base.h"

constexpr size_t WED_POLYGON_BYTES = 18;

struct CWedWall {
    std::vector<CPoint> vertices;
    uint8_t flags = 0;   // 1 one-sided, 2 disabled, 4 first two vertices are only the line, 8 convex
    bool ownBox = false; // use box instead of the vertices' bounds
    CRect box = CRect(0, 0, 0, 0);
};

struct CWedDoor {
    std::string name;
    std::vector<uint16_t> cells;                     // base tile-map entry numbers
    uint16_t firstPrimary = 0, primaryCount = 0;     // polygon numbers of the open state
    uint16_t firstSecondary = 0, secondaryCount = 0; // of the closed state
};

struct CWedWalls {
    std::vector<CWedWall> walls;
    std::vector<std::vector<uint16_t>> groups; // polygon numbers per grid cell, row-major
    std::vector<CWedDoor> doors;               // at most CWedFile::doors records are filled
};

inline void PutU16(std::vector<unsigned char>& bytes, size_t at, uint16_t value) {
    bytes[at] = static_cast<unsigned char>(value & 0xFF);
    bytes[at + 1] = static_cast<unsigned char>(value >> 8);
}

inline void PutU32(std::vector<unsigned char>& bytes, size_t at, uint32_t value) {
    for (int n = 0; n < 4; ++n)
        bytes[at + static_cast<size_t>(n)] = static_cast<unsigned char>(value >> (8 * n));
}

// The layout must have a secondary header and room for the doors in its door table.
inline void AppendWalls(CWrittenWed& layout, const CWedWalls& tables) {
    std::vector<unsigned char>& bytes = layout.bytes;
    const size_t polygons = bytes.size();
    size_t vertexCount = 0;
    for (const CWedWall& wall : tables.walls)
        vertexCount += wall.vertices.size();
    const size_t vertices = polygons + tables.walls.size() * WED_POLYGON_BYTES;
    const size_t groups = vertices + vertexCount * 4;
    const size_t indices = groups + tables.groups.size() * 4;
    size_t indexCount = 0;
    for (const auto& group : tables.groups)
        indexCount += group.size();
    const size_t cells = indices + indexCount * 2;

    CByteWriter out;
    uint32_t first = 0;
    for (const CWedWall& wall : tables.walls) {
        CRect box = wall.box;
        if (!wall.ownBox && !wall.vertices.empty()) {
            box = CRect(wall.vertices[0].x, wall.vertices[0].y, wall.vertices[0].x, wall.vertices[0].y);
            for (const CPoint& v : wall.vertices) {
                box.left = std::min(box.left, v.x);
                box.right = std::max(box.right, v.x);
                box.top = std::min(box.top, v.y);
                box.bottom = std::max(box.bottom, v.y);
            }
        }
        out.U32(first).U32(static_cast<uint32_t>(wall.vertices.size())).U8(wall.flags).U8(0);
        out.U16(static_cast<uint16_t>(box.left)).U16(static_cast<uint16_t>(box.right));
        out.U16(static_cast<uint16_t>(box.top)).U16(static_cast<uint16_t>(box.bottom));
        first += static_cast<uint32_t>(wall.vertices.size());
    }
    for (const CWedWall& wall : tables.walls)
        for (const CPoint& v : wall.vertices)
            out.U16(static_cast<uint16_t>(v.x)).U16(static_cast<uint16_t>(v.y));
    uint16_t position = 0;
    for (const auto& group : tables.groups) {
        out.U16(position).U16(static_cast<uint16_t>(group.size()));
        position = static_cast<uint16_t>(position + group.size());
    }
    for (const auto& group : tables.groups)
        for (uint16_t number : group)
            out.U16(number);
    for (const CWedDoor& door : tables.doors)
        for (uint16_t cell : door.cells)
            out.U16(cell);
    const std::vector<unsigned char>& tail = out.Data();
    bytes.insert(bytes.end(), tail.begin(), tail.end());

    PutU32(bytes, layout.secondaryOffset + 4, static_cast<uint32_t>(polygons));
    PutU32(bytes, layout.secondaryOffset + 8, static_cast<uint32_t>(vertices));
    PutU32(bytes, layout.secondaryOffset + 12, static_cast<uint32_t>(groups));
    PutU32(bytes, layout.secondaryOffset + 16, static_cast<uint32_t>(indices));
    layout.polygonOffset = polygons;
    layout.vertexOffset = vertices;
    layout.wallGroupOffset = groups;
    layout.polyListOffset = indices;
    if (tables.doors.empty()) return;
    PutU32(bytes, 28, static_cast<uint32_t>(cells));
    layout.doorCellOffset = cells;
    uint16_t firstCell = 0;
    for (size_t n = 0; n < tables.doors.size(); ++n) {
        const CWedDoor& door = tables.doors[n];
        const size_t at = layout.doorOffset + n * WED_DOOR_BYTES;
        std::memset(bytes.data() + at, 0, 8);
        std::memcpy(bytes.data() + at, door.name.data(), std::min<size_t>(8, door.name.size()));
        PutU16(bytes, at + 10, firstCell);
        PutU16(bytes, at + 12, static_cast<uint16_t>(door.cells.size()));
        PutU16(bytes, at + 14, door.primaryCount);
        PutU16(bytes, at + 16, door.secondaryCount);
        PutU32(bytes, at + 18, static_cast<uint32_t>(polygons + door.firstPrimary * WED_POLYGON_BYTES));
        PutU32(bytes, at + 22, static_cast<uint32_t>(polygons + door.firstSecondary * WED_POLYGON_BYTES));
        firstCell = static_cast<uint16_t>(firstCell + door.cells.size());
    }
}
