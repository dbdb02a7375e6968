// The view's drawing: the base tile layer, the screen flash, the drag rectangle and the guard
// ellipse, and the view's moves by keyboard and edge scrolling. Everything is drawn in viewport
// coordinates (an area point minus the view position plus the viewport's top-left), which the
// area's scaled pass maps onto the screen rectangle.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "area/vantorix.h"
#include "core/QuDimm.h"
#include "core/QuResGame.h"
#include "core/QuResTile.h"
#include "video/QuVidMosaic.h"
#include "video/draw.h"

namespace {

constexpr int RESOURCE_TYPE_TIS = 1003;
constexpr size_t LAYER_TILESET = 4;
constexpr size_t TILE_START = 0;
// The slot that stands for a work-surface rectangle in the tile calls.
constexpr int WORK_SURFACE = -1;

uint16_t Read16(const uint8_t* bytes) { return static_cast<uint16_t>(bytes[0] | bytes[1] << 8); }

void Line(int x1, int y1, int x2, int y2) {
    DrawVertex(static_cast<short>(x1), static_cast<short>(y1));
    DrawVertex(static_cast<short>(x2), static_cast<short>(y2));
}

} // namespace

CPoint CVantorix::ToViewport(const CPoint& area) const {
    return CPoint(area.x - m_ptCurrentPosition.x + m_rectViewPort.left,
                  area.y - m_ptCurrentPosition.y + m_rectViewPort.top);
}

int CVantorix::Render(CVidMode*, int) {
    m_nTilesDrawn = 0;
    const WED_LayerHeader_st* layer = m_pResWED != nullptr ? m_pResWED->GetLayerHeader(0) : nullptr;
    const uint8_t* list = m_pResWED != nullptr ? m_pResWED->GetTileList(0) : nullptr;
    if (layer == nullptr || list == nullptr) return RENDER_OK;
    const int32_t columns = Read16(layer->m_bytes);
    const int32_t rows = Read16(layer->m_bytes + 2);
    char name[9] = {};
    std::memcpy(name, layer->m_bytes + LAYER_TILESET, 8);
    auto* tileset = dynamic_cast<CResTileSet*>(dimmGetResObject(CResRef(name), RESOURCE_TYPE_TIS, false));
    if (tileset == nullptr || tileset->Demand() == nullptr) return RENDER_OK;

    // The list's length is bounded by the layout's end; an entry past it is left out.
    const uint8_t* end =
        m_pResWED->m_pData != nullptr ? static_cast<const uint8_t*>(m_pResWED->m_pData) + m_pResWED->m_nSize : list;
    const int32_t first = std::max(0, m_ptCurrentPosition.x / TILE_SIZE);
    const int32_t top = std::max(0, m_ptCurrentPosition.y / TILE_SIZE);
    const int32_t last = std::min(columns - 1, (m_ptCurrentPosition.x + m_rectViewPort.Width() - 1) / TILE_SIZE);
    const int32_t bottom = std::min(rows - 1, (m_ptCurrentPosition.y + m_rectViewPort.Height() - 1) / TILE_SIZE);
    for (int32_t y = top; y <= bottom; ++y)
        for (int32_t x = first; x <= last; ++x) {
            const WED_TileData_st* cell = m_pResWED->GetTileData(0, x, y);
            if (cell == nullptr) continue;
            const uint8_t* entry = list + static_cast<size_t>(Read16(cell->m_bytes + TILE_START)) * 2;
            if (entry + 2 > end) continue;
            CResTile handle;
            tileset->SetTile(&handle, Read16(entry));
            CVidTile tile(&handle);
            // Each tile goes through a work-surface rectangle of its own: one texture slot
            // refilled per tile would show the last tile everywhere once the batch is drawn.
            if (tile.ReadyTexture(WORK_SURFACE, BLT_NEAREST, 255) == 0) continue;
            const CPoint at = ToViewport(CPoint(x * TILE_SIZE, y * TILE_SIZE));
            DrawColor(0xFFFFFFFFu);
            if (tile.RenderTexture(WORK_SURFACE, CRect(), at.x, at.y, 0) != 0) ++m_nTilesDrawn;
        }
    return RENDER_OK;
}

void CVantorix::RenderFlash(CVidMode*, uint32_t color, uint8_t fade) {
    if (fade == 255) return;
    const uint32_t alpha = 255u - fade;
    DrawDisable(GL_TEXTURE_2D);
    DrawEnable(GL_BLEND);
    DrawBlendFunc(BLEND_SRC_ALPHA, BLEND_ONE_MINUS_SRC_ALPHA);
    DrawColor((color & 0x00FFFFFFu) | alpha << 24);
    DrawBegin(DRAW_TRIANGLES);
    const CRect& r = m_rectViewPort;
    for (const CPoint& p : {CPoint(r.left, r.top), CPoint(r.left, r.bottom), CPoint(r.right, r.top),
                            CPoint(r.right, r.top), CPoint(r.left, r.bottom), CPoint(r.right, r.bottom)})
        DrawVertex(static_cast<short>(p.x), static_cast<short>(p.y));
    DrawEnd();
    DrawEnable(GL_TEXTURE_2D);
}

void CVantorix::DrawHighlightRect(const CRect& rect, uint32_t color, uint8_t) {
    const CPoint a = ToViewport(CPoint(rect.left, rect.top));
    const CPoint b = ToViewport(CPoint(rect.right, rect.bottom));
    DrawDisable(GL_TEXTURE_2D);
    DrawColor(color | 0xFF000000u);
    DrawBegin(DRAW_LINES);
    Line(a.x, a.y, b.x, a.y);
    Line(b.x, a.y, b.x, b.y);
    Line(b.x, b.y, a.x, b.y);
    Line(a.x, b.y, a.x, a.y);
    DrawEnd();
    DrawEnable(GL_TEXTURE_2D);
}

void CVantorix::DrawEllipse(const CPoint& centre, const CSize& radii, uint32_t color) {
    constexpr int SEGMENTS = 48;
    const CPoint c = ToViewport(centre);
    DrawDisable(GL_TEXTURE_2D);
    DrawColor(color | 0xFF000000u);
    DrawBegin(DRAW_LINES);
    for (int i = 0; i < SEGMENTS; ++i) {
        const double a0 = 2.0 * M_PI * i / SEGMENTS;
        const double a1 = 2.0 * M_PI * (i + 1) / SEGMENTS;
        Line(c.x + static_cast<int>(std::lround(radii.cx * std::cos(a0))),
             c.y + static_cast<int>(std::lround(radii.cy * std::sin(a0))),
             c.x + static_cast<int>(std::lround(radii.cx * std::cos(a1))),
             c.y + static_cast<int>(std::lround(radii.cy * std::sin(a1))));
    }
    DrawEnd();
    DrawEnable(GL_TEXTURE_2D);
}

void CVantorix::AdjustViewPosition(uint8_t direction) {
    // Directions 1..8 run clockwise from up; 0 and 9 stay.
    static constexpr int8_t STEP_X[10] = {0, 0, 1, 1, 1, 0, -1, -1, -1, 0};
    static constexpr int8_t STEP_Y[10] = {0, -1, -1, 0, 1, 1, 1, 0, -1, 0};
    if (direction > 9) return;
    SetViewPosition(m_ptCurrentPosition.x + STEP_X[direction] * SCROLL_STEP,
                    m_ptCurrentPosition.y + STEP_Y[direction] * SCROLL_STEP, 1);
}

void CVantorix::Scroll(CPoint destination, int16_t speed) {
    const int32_t step = std::max<int32_t>(1, speed);
    const int32_t dx = std::clamp(destination.x - m_ptCurrentPosition.x, -step, step);
    const int32_t dy = std::clamp(destination.y - m_ptCurrentPosition.y, -step, step);
    SetViewPosition(m_ptCurrentPosition.x + dx, m_ptCurrentPosition.y + dy, 1);
    if (m_ptCurrentPosition == destination || (dx == 0 && dy == 0)) m_ptScrollDest = CPoint(-1, -1);
}
