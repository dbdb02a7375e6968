// Wall polygons for a tile layout written by WriteWedLayout: each wall's outline and flags become
// a polygon record with its vertices (the box from the outline), and each wall-group cell of the
// grid lists the polygon numbers given for it. BindWallLayout serves such a layout and binds it
// to an area's view.
#pragma once

#include <algorithm>
#include <string_view>
#include <utility>
#include <vector>

#include "GameDataWriters.h"
#include "TextResources.h"
#include "area/cgamearea.h"
#include "core/QuResGame.h"
#include "core/base.h"

struct CWedWall {
    std::vector<CPoint> vertices;
    uint8_t flags = 0; // 1 one-sided, 2 disabled, 4 first two vertices only the line, 8 convex
};

// Appends the walls to the layout's polygon table and sets its wall groups (row-major cells).
inline void AddWalls(CWedLayout& layout, const std::vector<CWedWall>& walls,
                     const std::vector<std::vector<uint16_t>>& groups) {
    for (const CWedWall& wall : walls) {
        CWedPolygon polygon;
        polygon.firstVertex = static_cast<uint32_t>(layout.vertices.size());
        polygon.vertexCount = static_cast<uint32_t>(wall.vertices.size());
        polygon.flags = wall.flags;
        if (!wall.vertices.empty()) {
            int32_t left = wall.vertices[0].x, right = left, top = wall.vertices[0].y, bottom = top;
            for (const CPoint& v : wall.vertices) {
                left = std::min(left, v.x);
                right = std::max(right, v.x);
                top = std::min(top, v.y);
                bottom = std::max(bottom, v.y);
            }
            polygon.left = static_cast<uint16_t>(left);
            polygon.right = static_cast<uint16_t>(right);
            polygon.top = static_cast<uint16_t>(top);
            polygon.bottom = static_cast<uint16_t>(bottom);
        }
        for (const CPoint& v : wall.vertices)
            layout.vertices.emplace_back(static_cast<uint16_t>(v.x), static_cast<uint16_t>(v.y));
        layout.polygons.push_back(polygon);
    }
    layout.wallGroups.clear();
    layout.polygonList.clear();
    for (const std::vector<uint16_t>& group : groups) {
        layout.wallGroups.emplace_back(static_cast<uint16_t>(layout.polygonList.size()),
                                       static_cast<uint16_t>(group.size()));
        layout.polygonList.insert(layout.polygonList.end(), group.begin(), group.end());
    }
}

// Serves, under the name (a served name keeps its first bytes: one name a layout), a layout of
// 20 x 16 tiles holding the walls, all of them in the first wall-group cell, and binds it to the
// area and its view. False when it cannot be bound.
inline bool BindWallLayout(CGameArea& area, const std::vector<CWedWall>& walls, const char* name) {
    CWedLayout file;
    file.overlays = {CWedLayer{20, 16}};
    std::vector<uint16_t> numbers;
    for (size_t i = 0; i < walls.size(); ++i)
        numbers.push_back(static_cast<uint16_t>(i));
    AddWalls(file, walls, {numbers, {}, {}, {}, {}, {}});
    const std::vector<unsigned char> bytes = WriteWedLayout(file).bytes;
    CTextResources::Serve(name, CGameArea::RESOURCE_TYPE_WED,
                          std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    auto* wed = dynamic_cast<CResWED*>(dimmGetResObject(CResRef(name), CGameArea::RESOURCE_TYPE_WED, false));
    if (wed == nullptr || area.m_cVantorix.AttachWED(wed, 0, CVantorix::MODE_DAY) == 0) return false;
    area.m_pResWED = wed;
    return true;
}
