// The fog of war on screen: tile codes read from the visibility map's words and drawn as plain
// coloured triangles whose corners take their own shade, so the fog fades across each tile.
#include "area/cvisibility.h"

#include "app/Quorin.h"
#include "video/QuVideo.h"
#include "video/draw.h"

namespace {

// Corner codes: 1 top-left, 2 bottom-left, 4 bottom-right, 8 top-right.
constexpr uint8_t CORNER_TOP_LEFT = 1;
constexpr uint8_t CORNER_BOTTOM_LEFT = 2;
constexpr uint8_t CORNER_BOTTOM_RIGHT = 4;
constexpr uint8_t CORNER_TOP_RIGHT = 8;

bool Explored(const uint16_t* map, uint32_t tiles, int64_t tile) {
    return tile >= 0 && tile < tiles && (map[tile] & CVisibilityMap::EXPLORED_FLAG) != 0;
}

bool Seen(const uint16_t* map, uint32_t tiles, int64_t tile) {
    return tile >= 0 && tile < tiles && (map[tile] & CVisibilityMap::VISIBILITY_MASK) != 0;
}

// One vertex of a quad, with the colour switched before it: LT, RT, LB, RB, optionally
// preceded by the shade (S) or the clear shade (C).
enum : uint8_t { LT = 0, RT = 1, LB = 2, RB = 3, S = 0x10, C = 0x20 };

struct CCornerTriangles {
    uint8_t count;
    uint8_t steps[6];
};

// For each corner code, the triangles that shade those corners and leave the others clear.
// A code with one corner set draws only the triangle at that corner: the rest is clear.
constexpr CCornerTriangles TRIANGLES[16] = {
    {0, {}},
    {3, {S | LT, C | RT, LB}},
    {3, {S | LB, C | RB, LT}},
    {6, {S | LT, LB, C | RB, RB, RT, S | LT}},
    {3, {S | RB, C | LB, RT}},
    {6, {S | LT, C | RT, LB, LB, RT, S | RB}},
    {6, {C | LT, RT, S | RB, RB, LB, C | LT}},
    {6, {S | RB, LB, LT, RB, LT, C | RT}},
    {3, {S | RT, C | LT, RB}},
    {6, {S | LT, RT, C | RB, RB, LB, S | LT}},
    {6, {S | RT, C | LT, RB, RB, LT, S | LB}},
    {6, {S | LB, LT, RT, LB, RT, C | RB}},
    {6, {C | LT, LB, S | RB, RB, RT, C | LT}},
    {6, {S | LT, RT, RB, LT, RB, C | LB}},
    {6, {S | RT, RB, LB, RT, LB, C | LT}},
    {6, {S | LT, RT, RB, LT, RB, LB}},
};

// Sends one quad (left, top, right, bottom) with the shade on the corners of code.
void DrawVisible(uint32_t shade, uint32_t clear, uint8_t code, int left, int top, int right, int bottom) {
    const CCornerTriangles& triangles = TRIANGLES[code & 0x0F];
    const short xs[4] = {static_cast<short>(left), static_cast<short>(right), static_cast<short>(left),
                         static_cast<short>(right)};
    const short ys[4] = {static_cast<short>(top), static_cast<short>(top), static_cast<short>(bottom),
                         static_cast<short>(bottom)};
    for (uint8_t i = 0; i < triangles.count; ++i) {
        const uint8_t step = triangles.steps[i];
        if ((step & S) != 0) DrawColor(shade);
        if ((step & C) != 0) DrawColor(clear);
        const uint8_t corner = step & 0x03;
        DrawVertex(xs[corner], ys[corner]);
    }
}

} // namespace

uint8_t CVisibilityMap::GetSubTileCode(int32_t tile) const {
    const int64_t w = m_nWidth;
    const int64_t t = tile;
    const bool inside = w > 0 && t >= 0 && t < m_nTiles;
    const bool lastRow = inside && t / w == m_nHeight - 1;
    const bool lastColumn = inside && t % w == w - 1;
    // The tile each corner stands for.
    int64_t bottomLeft = t + w, bottomRight = t + w + 1, topRight = t + 1;
    if (lastRow) {
        bottomLeft = t;
        bottomRight = t;
    }
    if (lastColumn) {
        bottomRight = t;
        topRight = t;
    }
    const struct {
        int64_t tile;
        uint8_t corner;
    } corners[4] = {
        {t, CORNER_TOP_LEFT},
        {bottomLeft, CORNER_BOTTOM_LEFT},
        {bottomRight, CORNER_BOTTOM_RIGHT},
        {topRight, CORNER_TOP_RIGHT},
    };
    uint8_t code = 0;
    for (const auto& corner : corners) {
        if (!Explored(m_pMap, m_nTiles, corner.tile)) code = static_cast<uint8_t>(code | corner.corner);
        if (!Seen(m_pMap, m_nTiles, corner.tile)) code = static_cast<uint8_t>(code | (corner.corner << FOGOWAR_SHIFT));
    }
    return code;
}

void CVisibilityMap::GetTileCode(int16_t areaTile, TILE_CODE& code) const {
    const int32_t w = m_nWidth;
    const int32_t half = w / 2;
    if (half == 0) {
        // A map under two tiles wide holds no whole area tile.
        code.topLeft = GetSubTileCode(-1);
        return;
    }
    const int32_t d = 2 * (areaTile % half) + 2 * w * (areaTile / half);
    code.topLeft = GetSubTileCode(d);
    const bool belowInside = d + w >= 0 && static_cast<uint32_t>(d + w) < m_nTiles;
    if ((d + 1) % w != 0) {
        code.topRight = GetSubTileCode(d + 1);
        if (belowInside) {
            code.bottomLeft = GetSubTileCode(d + w);
            code.bottomRight = GetSubTileCode(d + w + 1);
        }
    } else if (belowInside) {
        code.bottomLeft = GetSubTileCode(d + w);
    }
}

void CVisibilityMap::BltFogOWar3d(int x, int y, const CRect&, const TILE_CODE& code, int width, int height,
                                  bool withFog) {
    uint32_t colour = FOG_COLOUR;
    const CVidMode* mode = g_pQuorin != nullptr ? g_pQuorin->GetVidMode() : nullptr;
    if (mode != nullptr) colour = mode->ApplyBrightnessContrast(mode->ApplyFadeAmount(colour));
    colour &= 0x00FFFFFFu;
    const uint32_t clear = CLEARSHADE | colour;
    const uint32_t explore = EXPLORESHADE | colour;
    const uint32_t fog = FOGOWARSHADE | colour;

    const int midX = x + width / 2;
    const int midY = y + height / 2;
    const struct {
        uint8_t code;
        int left, top, right, bottom;
    } quads[4] = {
        {code.topLeft, x, y, midX, midY},
        {code.topRight, midX, y, x + width, midY},
        {code.bottomLeft, x, midY, midX, y + height},
        {code.bottomRight, midX, midY, x + width, y + height},
    };
    for (const auto& quad : quads) {
        const uint8_t unexplored = quad.code & FOGOWAR_EXPLORED_MASK;
        const uint8_t unseen = static_cast<uint8_t>((quad.code & FOGOWAR_MASK) >> FOGOWAR_SHIFT);
        if (withFog && unseen != 0 && unseen == unexplored) {
            DrawVisible(explore, clear, unexplored, quad.left, quad.top, quad.right, quad.bottom);
        } else if (withFog && unseen != 0) {
            DrawVisible(fog, clear, unseen, quad.left, quad.top, quad.right, quad.bottom);
            if (unexplored != 0) DrawVisible(explore, clear, unexplored, quad.left, quad.top, quad.right, quad.bottom);
        } else if (unexplored != 0) {
            DrawVisible(explore, clear, unexplored, quad.left, quad.top, quad.right, quad.bottom);
        }
    }
}
