// The view's drawing: the base tile layer, the screen flash, the drag rectangle and the guard
// ellipse, and the view's moves by keyboard and edge scrolling. Everything is drawn in viewport
// coordinates (an area point minus the view position plus the viewport's top-left), which the
// area's scaled pass maps onto the screen rectangle.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "app/ckorvanquorin.h"
#include "area/cgamearea.h"
#include "area/vantorix.h"
#include "core/QuDimm.h"
#include "core/QuResGame.h"
#include "core/QuResTile.h"
#include "game/vangame.h"
#include "ui/ui.h"
#include "video/QuVidMosaic.h"
#include "video/QuVideo.h"
#include "video/draw.h"

namespace {

constexpr int RESOURCE_TYPE_WED = 1001;

// Without a game object this answers true, so RenderEdgeFade then draws its bands on all four
// borders.
bool ShowBlackSpace() {
    const CVanGame* game = Game();
    return game == nullptr || game->m_options.m_bShowBlackSpace != 0;
}

// Emits one segment as two vertices, so it belongs between DrawBegin(DRAW_LINES) and DrawEnd.
// Coordinates are narrowed to 16 bits and must fit in that range.
void Line(int x1, int y1, int x2, int y2) {
    DrawVertex(static_cast<short>(x1), static_cast<short>(y1));
    DrawVertex(static_cast<short>(x2), static_cast<short>(y2));
}

} // namespace

// Maps by the current view position, not by m_ptLastRender as ToLastRender does. During a shaking
// Render that is the shaken position; afterwards it is the restored one. With the view at x 400
// and the viewport's left at 10, area x 500 becomes 110.
CPoint CVantorix::ToViewport(const CPoint& area) const {
    return CPoint(area.x - m_ptCurrentPosition.x + m_rectViewPort.left,
                  area.y - m_ptCurrentPosition.y + m_rectViewPort.top);
}

// Draws overlays first and the base layer over them. The order of the steps matters: the shake
// moves the view before the tile window is computed, and the layout switch comes before the
// lighting and the window, which both depend on it.
int CVantorix::Render(CVidMode* mode, int) {
    m_nTilesDrawn = 0;
    m_pVidMode = mode;
    // Leaves before DrawPushState, so the push and the pop at the end stay paired.
    if (!m_bRenderReady) return RENDER_ERROR;
    CVanGame* game = Game();
    DrawPushState();
    // Tone: greyscale while time stands still; base and overlay tiles then carry the grey flag.
    const bool grey = game != nullptr && game->m_nTimeStop > 0;
    DrawColorTone(grey ? TONE_GREYSCALE : TONE_NONE);
    const uint32_t toneFlags = grey ? CVanTileSet::FLAG_GREY : 0;

    // The shake rests while the world timer is inactive or time stands still; its offset is kept
    // and goes on from there. A true value also implies that game is not null, which the step
    // after drawing relies on.
    const bool shaking =
        m_bScreenShake != 0 && game != nullptr && game->m_worldTimer.m_active != 0 && game->m_nTimeStop == 0;
    const CPoint unshaken = m_ptCurrentPosition;
    if (shaking) {
        // The offset is in 1/1024 pixel: 2048 moves the view by 2 pixels. The shift rounds down,
        // so -1 still moves it by -1.
        int32_t x = m_ptCurrentPosition.x + (m_ptShakeOffset.x >> 10);
        int32_t y = m_ptCurrentPosition.y + (m_ptShakeOffset.y >> 10);
        FitViewPosition(x, y, m_rectViewPort);
        m_ptCurrentPosition = CPoint(x, y);
    }

    // Must precede the lighting call, which reads m_dayNightMode[1], the state of the layout now
    // attached, and ComputeTileWindow, which acts on m_bTilesReattach.
    SwitchDayNightLayout();
    // The light of the time of day, the weather and flashes; night tile sets are dark already.
    m_rgbLastGlobalLight = GetGlobalLighting((m_areaType & AREA_NIGHT_VARIANT) != 0 && m_dayNightMode[1] == MODE_NIGHT);
    if (mode != nullptr) mode->m_nGlobalTintColor = m_rgbLastGlobalLight;

    // Rain images (weather areas): a start or end of rain prepares the overlays' tiles again.
    const bool weatherArea = (m_areaType & AREA_WEATHER) != 0;
    if (weatherArea && m_nRainLevel != m_nLastRainLevel) {
        // Only a change between no rain and some rain matters here, because the overlay variant
        // depends on zero or non-zero alone. Going from level 1 to 2 keeps the prepared tiles.
        if (m_nRainLevel == 0 || m_nLastRainLevel == 0) InvalidateRainTiles();
        m_nLastRainLevel = m_nRainLevel;
    }
    const uint8_t overlayVariant =
        weatherArea && m_nRainLevel != 0 ? CVanTileSet::VARIANT_RAIN : CVanTileSet::VARIANT_MAIN;

    ComputeTileWindow();
    const uint32_t light = m_rgbLastGlobalLight & 0x00FFFFFFu;
    DrawColor(light | 0xFF000000u);
    DrawEnable(GL_TEXTURE_2D);
    DrawEnable(GL_BLEND);
    DrawBlendFunc(BLEND_SRC_ALPHA, BLEND_ONE_MINUS_SRC_ALPHA);
    const uint32_t n = AnimationTick();
    CVisibilityMap::TILE_CODE explored;
    const int32_t lastColumn = m_nFirstTileX + m_nVisibleTilesX - 1;
    const int32_t lastRow = m_nFirstTileY + m_nVisibleTilesY - 1;

    // Runs from the highest overlay down to 1, so lower numbers are drawn over higher ones.
    // Overlay 0 is the base and is drawn separately below.
    for (int overlay = CVanTileLayout::OVERLAY_COUNT - 1; overlay >= 1; --overlay) {
        const CVanTileLayout::COverlay* layer = m_cLayout.GetOverlay(overlay);
        CVanTileSet* set = GetTileSet(overlay);
        if (layer == nullptr || set == nullptr || layer->m_nWidth == 0 || layer->m_nHeight == 0 ||
            (layer->m_nFlags & CVanTileLayout::OVERLAY_HIDDEN) != 0 || layer->m_entries.empty())
            continue;
        // An overlay is one animated pattern, repeated wherever the base lets it show.
        const CVanTileLayout::CEntry& pattern = layer->m_entries[0];
        // An empty pattern is skipped here, which also keeps the modulo below from dividing by
        // zero.
        if (pattern.m_nCount == 0) continue;
        // Picks the frame from the tick. With first entry 10, 4 frames and a tick that divides to
        // 6, the list index is 10 + 6 % 4 = 12. The whole overlay shares this one tile.
        const int32_t tile =
            m_cLayout.GetListTile(overlay, pattern.m_nFirst + (n / SUBLAYER_ANIMATION_SPEED) % pattern.m_nCount);
        if (tile < 0) continue;
        // Bit n of a base entry's mask lets overlay n show in that cell: overlay 2 is tested with
        // 4.
        const uint8_t bit = static_cast<uint8_t>(1u << overlay);
        for (int32_t row = m_nFirstTileY; row <= lastRow; ++row)
            for (int32_t column = m_nFirstTileX; column <= lastColumn; ++column) {
                // The window can reach past the area's borders, so a missing entry is normal and
                // is skipped.
                const CVanTileLayout::CEntry* base = m_cLayout.GetEntry(0, column, row);
                if (base == nullptr || (base->m_nMask & bit) == 0) continue;
                const CPoint at = TileScreenPosition(column, row);
                if (set->Render(tile, -1, m_rectViewPort, at.x, at.y, explored, toneFlags, overlayVariant) != 0)
                    ++m_nTilesDrawn;
            }
    }

    const CVanTileLayout::COverlay* baseLayer = m_cLayout.GetOverlay(0);
    CVanTileSet* baseSet = GetTileSet(0);
    const uint32_t baseFlags =
        toneFlags | (baseLayer != nullptr && (baseLayer->m_nFlags & CVanTileLayout::OVERLAY_TRANSLUCENT) != 0
                         ? CVanTileSet::FLAG_TRANSLUCENCY
                         : 0);
    DrawBeginSort();
    for (int32_t row = m_nFirstTileY; row <= lastRow; ++row)
        for (int32_t column = m_nFirstTileX; column <= lastColumn; ++column) {
            const CVanTileLayout::CEntry* e = m_cLayout.GetEntry(0, column, row);
            if (e == nullptr) continue;
            const CPoint at = TileScreenPosition(column, row);
            const bool overlays = (e->m_nMask & CVanTileLayout::MASK_OVERLAYS) != 0;
            // A cell without a base tile is painted black only if it has no overlay bits;
            // otherwise the black would cover the overlay already drawn there.
            if ((e->m_nMask & CVanTileLayout::MASK_NO_BASE) != 0) {
                if (!overlays) DrawBlackTile(at.x, at.y);
                continue;
            }
            if (baseSet == nullptr) continue;
            int32_t tile = -1;
            // The secondary tile wins over the animation when the state asks for it and one
            // exists; -1 means there is none, and the cell then falls back to its animated list.
            if ((e->m_nState & CVanTileLayout::STATE_SECONDARY) != 0 && e->m_nSecondary != -1) {
                tile = e->m_nSecondary;
            } else if (e->m_nCount != 0) {
                // A divisor of 0 counts as 1; a cell without frames has no tile.
                const uint32_t divisor = std::max<uint32_t>(1, e->m_nDivisor);
                // Each cell animates at its own pace: with tick 23, divisor 5 and 3 frames, 23 / 5
                // = 4 and 4 % 3 = 1, the second frame.
                tile = m_cLayout.GetListTile(0, e->m_nFirst + (n / divisor) % e->m_nCount);
            }
            if (tile < 0) continue;
            // In cells with overlay bits the secondary tile number is handed over as the stencil,
            // whichever tile was chosen above.
            const int32_t stencil = overlays ? e->m_nSecondary : -1;
            const uint32_t flags = baseFlags | (overlays ? CVanTileSet::FLAG_STENCIL : 0);
            if (baseSet->Render(tile, stencil, m_rectViewPort, at.x, at.y, explored, flags,
                                CVanTileSet::VARIANT_MAIN) != 0)
                ++m_nTilesDrawn;
        }
    DrawEndSort();

    // The shake only displaces the drawing: the view returns to its earlier position, fitted
    // again, and the offset is stepped for the next frame. m_ptLastRender keeps the shaken
    // position, so later passes that map through it line up with these tiles.
    if (shaking) {
        int32_t x = unshaken.x, y = unshaken.y;
        FitViewPosition(x, y, m_rectViewPort);
        m_ptCurrentPosition = CPoint(x, y);
        StepScreenShake(game->m_worldTimer.m_gameTime);
    }
    DrawPopState();
    RenderMessageScreen(mode);
    return RENDER_OK;
}

// While time stands still the tick is 0, so animated tiles show the first frame of their list
// rather than freezing on the current one.
uint32_t CVantorix::AnimationTick() const {
    const CVanGame* game = Game();
    if (game == nullptr || game->m_nTimeStop > 0) return 0;
    return game->m_worldTimer.m_gameTime;
}

// Sets the first tile, its offset and the tile counts that TileScreenPosition and the later passes
// read, so it has to run before them in a frame.
void CVantorix::ComputeTileWindow() {
    // After a layout switch the old attachment is dropped first, so that the attach at the end
    // starts afresh with the new layout.
    if (m_bTilesReattach) {
        DetachVRamRect();
        m_bTilesReattach = false;
    }
    m_ptLastRender = m_ptCurrentPosition;
    const CPoint& p = m_ptCurrentPosition;
    auto first = [](int32_t position, int32_t& tile, int32_t& offset) {
        tile = position >> 6;
        // The offset is how many pixels of the first tile are visible. Position 100 gives tile 1
        // and offset 28; 0 gives tile 0 and 64; -10 gives tile -1 and 10. At -64 it is tile -1 and
        // 0, which stands for a tile flush with the edge.
        offset = position >= 0 ? TILE_SIZE - (position & 63) : (-position) & 63;
    };
    auto count = [](int32_t extent, int32_t offset) {
        const int32_t rest = extent - offset;
        // Yields one tile more than the extent needs. For 640 pixels and offset 28 the rest is
        // 612, so 9 + 2 + 1 = 12, where 11 would cover it.
        return rest / TILE_SIZE + (offset == 0 ? 1 : 2) + (rest % TILE_SIZE != 0 ? 1 : 0);
    };
    first(p.x, m_nFirstTileX, m_nFirstTileOffsetX);
    first(p.y, m_nFirstTileY, m_nFirstTileOffsetY);
    m_nVisibleTilesX = std::max(0, count(m_rectViewPort.Width(), m_nFirstTileOffsetX));
    m_nVisibleTilesY = std::max(0, count(m_rectViewPort.Height(), m_nFirstTileOffsetY));
    AttachVRamRect(m_nFirstTileX, m_nFirstTileY, m_nFirstTileX + m_nVisibleTilesX - 1,
                   m_nFirstTileY + m_nVisibleTilesY - 1);
}

CPoint CVantorix::TileScreenPosition(int32_t column, int32_t row) const {
    // The first tile starts left of the viewport by its hidden part: offset 28 puts it at -36.
    // Offset 0 means no shift. Columns and rows outside the window work too, which the border
    // passes use to find the area's edges.
    const int32_t x0 = m_rectViewPort.left + (m_nFirstTileOffsetX != 0 ? m_nFirstTileOffsetX - TILE_SIZE : 0);
    const int32_t y0 = m_rectViewPort.top + (m_nFirstTileOffsetY != 0 ? m_nFirstTileOffsetY - TILE_SIZE : 0);
    return CPoint(x0 + (column - m_nFirstTileX) * TILE_SIZE, y0 + (row - m_nFirstTileY) * TILE_SIZE);
}

void CVantorix::DrawBlackTile(int32_t x, int32_t y) {
    // The fog routine does the painting: a code with all four corners unexplored covers the tile.
    CVisibilityMap::TILE_CODE unexplored;
    unexplored.topLeft = unexplored.topRight = unexplored.bottomLeft = unexplored.bottomRight =
        CVisibilityMap::UNEXPLORED;
    DrawDisable(GL_TEXTURE_2D);
    DrawBegin(DRAW_TRIANGLES);
    CVisibilityMap::BltFogOWar3d(x, y, m_rectViewPort, unexplored, TILE_SIZE, TILE_SIZE, true);
    DrawEnd();
    DrawEnable(GL_TEXTURE_2D);
    // Sets the same light colour as Render did before its tile loops, so the tiles after this one
    // are drawn with it.
    DrawColor((m_rgbLastGlobalLight & 0x00FFFFFFu) | 0xFF000000u);
}

// Positive components shrink only while bit 2 of the time is clear, at times 0 to 3 of every 8;
// otherwise components just change sign. The shake ends once both are 0.
void CVantorix::StepScreenShake(uint32_t worldTime) {
    auto decay = [](int32_t value, int32_t decrement) {
        // Shrinks a positive value, stopping at 0, and gives it a random sign: 3072 with decrement
        // 1024 becomes 2048 or -2048.
        int32_t next = -(value - std::min(decrement, value));
        if ((rand() & 0x4000) == 0) next = -next;
        return next;
    };
    int32_t& x = m_ptShakeOffset.x;
    int32_t& y = m_ptShakeOffset.y;
    const bool bit2 = (worldTime & 4) != 0;
    if (x <= 0) {
        x = -x;
        y = y > 0 && !bit2 ? decay(y, m_ptShakeDecrement.y) : -y;
    } else if (!bit2) {
        x = decay(x, m_ptShakeDecrement.x);
        y = y > 0 ? decay(y, m_ptShakeDecrement.y) : -y;
    } else {
        x = -x;
        y = -y;
    }
    if (x == 0 && y == 0) m_bScreenShake = 0;
}

// m_dayNightMode[0] is the wanted state and [1] the attached one; nothing happens while they
// agree.
void CVantorix::SwitchDayNightLayout() {
    if ((m_areaType & AREA_NIGHT_VARIANT) == 0 || m_dayNightMode[0] == m_dayNightMode[1] || m_pResWED == nullptr)
        return;
    const uint8_t state = m_dayNightMode[0];
    CString name = m_pResWED->GetResRef().GetResRefStr();
    // The night layout's name is the day name plus the suffix. The way back cuts exactly one
    // character, so the suffix must be one character long.
    if (state == MODE_NIGHT)
        name += NIGHT_RESREF_SUFFIX;
    else if (name.GetLength() > 0)
        name = name.Left(name.GetLength() - 1);
    auto* next = dynamic_cast<CResWED*>(dimmGetResObject(CResRef(name), RESOURCE_TYPE_WED, false));
    // Both pointers are taken before FreeWED because they are needed after it: the pool to attach
    // again, the old layout to compare with the area's.
    CVRamPool* pool = m_pVRamPool;
    CResWED* old = m_pResWED;
    FreeWED();
    if (m_pArea != nullptr && m_pArea->m_pResWED == old) {
        dimmReleaseResObject(old);
        m_pArea->m_pResWED = nullptr;
    }
    if (next == nullptr || next->Demand() == nullptr) {
        // No layout of the other time of day: the view keeps showing nothing rather than stale tiles.
        m_dayNightMode[1] = state;
        // Both states are now equal, so the following frames do not repeat the failed load.
        return;
    }
    // Held across AttachWED and put back below, so the switch leaves the view's screen rectangle
    // unchanged.
    const CRect screen = m_rectScreen;
    AttachWED(next, m_areaType, state);
    AttachVRamPool(pool);
    if (m_pArea != nullptr) m_pArea->SetNewResWED(next);
    if (pool != nullptr) pool->InvalidateAll();
    m_dayNightMode[0] = m_dayNightMode[1] = state;
    m_rectScreen = screen;
    m_bRenderReady = true;
    // Taken up by ComputeTileWindow later in the same Render.
    m_bTilesReattach = true;
}

void CVantorix::RenderFog(CVidMode*, const CVisibilityMap& visibility) {
    const int32_t columns = m_cLayout.GetColumns();
    const int32_t rows = m_cLayout.GetRows();
    // The window is clipped to the area, since the map index below is only meaningful for tiles
    // inside it.
    const int32_t firstColumn = std::max(0, m_nFirstTileX);
    const int32_t firstRow = std::max(0, m_nFirstTileY);
    const int32_t endColumn = std::min(columns, m_nFirstTileX + m_nVisibleTilesX);
    const int32_t endRow = std::min(rows, m_nFirstTileY + m_nVisibleTilesY);
    if (firstColumn >= endColumn || firstRow >= endRow || visibility.m_pMap == nullptr) return;
    DrawPushState();
    DrawDisable(GL_TEXTURE_2D);
    DrawEnable(GL_BLEND);
    DrawBlendFunc(BLEND_SRC_ALPHA, BLEND_ONE_MINUS_SRC_ALPHA);
    DrawBegin(DRAW_TRIANGLES);
    for (int32_t row = firstRow; row < endRow; ++row)
        for (int32_t column = firstColumn; column < endColumn; ++column) {
            // Tiles are numbered row by row: in an area 80 columns wide, column 3 of row 2 is tile
            // 163.
            const int32_t tile = column + row * columns;
            // Area tiles are counted in 16 bits; an area too large for that has no fog past it.
            if (tile > INT16_MAX) continue;
            CVisibilityMap::TILE_CODE code;
            visibility.GetTileCode(static_cast<int16_t>(tile), code);
            const CPoint at = TileScreenPosition(column, row);
            CVisibilityMap::BltFogOWar3d(at.x, at.y, m_rectViewPort, code, TILE_SIZE, TILE_SIZE, true);
        }
    DrawEnd();
    DrawPopState();
}

void CVantorix::RenderEdgeFade(CVidMode*, const CVisibilityMap&) {
    const int32_t columns = m_cLayout.GetColumns();
    const int32_t rows = m_cLayout.GetRows();
    if (columns <= 0 || rows <= 0) return;
    const bool black = ShowBlackSpace();
    // Black space fades all four borders. Without it only the bottom one fades, and only while the
    // action bar is open and the interface is not hidden.
    const bool bottom = black || (uiIsMenuOnStack(CString("WORLD_ACTIONBAR")) != 0 && !uiIsHidden());
    if (!black && !bottom) return;
    DrawPushState();
    DrawDisable(GL_TEXTURE_2D);
    DrawEnable(GL_BLEND);
    DrawBlendFunc(BLEND_SRC_ALPHA, BLEND_ONE_MINUS_SRC_ALPHA);
    DrawBegin(DRAW_TRIANGLES);
    // A band from opaque black at the outer edge to transparent EDGE_FADE pixels inward.
    auto band = [](int32_t ox0, int32_t oy0, int32_t ox1, int32_t oy1, int32_t ix0, int32_t iy0, int32_t ix1,
                   int32_t iy1) {
        const uint32_t opaque = 0xFF000000u, clear = 0x00000000u;
        // Two triangles sharing the diagonal from the second outer corner to the first inner one.
        // Colour is set per vertex, which makes the alpha run from edge to edge.
        const struct {
            uint32_t colour;
            int32_t x, y;
        } v[6] = {{opaque, ox0, oy0}, {opaque, ox1, oy1}, {clear, ix0, iy0},
                  {clear, ix0, iy0},  {opaque, ox1, oy1}, {clear, ix1, iy1}};
        for (const auto& corner : v) {
            DrawColor(corner.colour);
            DrawVertex(static_cast<short>(corner.x), static_cast<short>(corner.y));
        }
    };
    const int32_t endColumn = std::min(columns, m_nFirstTileX + m_nVisibleTilesX);
    const int32_t endRow = std::min(rows, m_nFirstTileY + m_nVisibleTilesY);
    for (int32_t column = std::max(0, m_nFirstTileX); column < endColumn; ++column) {
        const CPoint top = TileScreenPosition(column, 0);
        // Row number rows is one past the last, so its top is the area's lower border; column
        // number columns gives the right border in the same way below.
        const CPoint low = TileScreenPosition(column, rows);
        if (black && m_nFirstTileY <= 0)
            band(top.x, top.y, top.x + TILE_SIZE, top.y, top.x, top.y + EDGE_FADE, top.x + TILE_SIZE,
                 top.y + EDGE_FADE);
        if (bottom && endRow == rows)
            band(low.x, low.y, low.x + TILE_SIZE, low.y, low.x, low.y - EDGE_FADE, low.x + TILE_SIZE,
                 low.y - EDGE_FADE);
    }
    if (black)
        for (int32_t row = std::max(0, m_nFirstTileY); row < endRow; ++row) {
            const CPoint left = TileScreenPosition(0, row);
            const CPoint right = TileScreenPosition(columns, row);
            if (m_nFirstTileX <= 0)
                band(left.x, left.y, left.x, left.y + TILE_SIZE, left.x + EDGE_FADE, left.y, left.x + EDGE_FADE,
                     left.y + TILE_SIZE);
            if (endColumn == columns)
                band(right.x, right.y, right.x, right.y + TILE_SIZE, right.x - EDGE_FADE, right.y, right.x - EDGE_FADE,
                     right.y + TILE_SIZE);
        }
    DrawEnd();
    DrawPopState();
}

void CVantorix::RenderFlash(CVidMode*, uint32_t color, uint8_t fade) {
    // The fade runs backwards: 255 shows no flash and 0 covers the viewport fully, while 200 gives
    // alpha 55. The colour's own top byte is ignored.
    if (fade == 255) return;
    const uint32_t alpha = 255u - fade;
    DrawDisable(GL_TEXTURE_2D);
    DrawEnable(GL_BLEND);
    DrawBlendFunc(BLEND_SRC_ALPHA, BLEND_ONE_MINUS_SRC_ALPHA);
    DrawColor((color & 0x00FFFFFFu) | alpha << 24);
    DrawBegin(DRAW_TRIANGLES);
    const CRect& r = m_rectViewPort;
    // Two triangles that share the diagonal from bottom-left to top-right.
    for (const CPoint& p : {CPoint(r.left, r.top), CPoint(r.left, r.bottom), CPoint(r.right, r.top),
                            CPoint(r.right, r.top), CPoint(r.left, r.bottom), CPoint(r.right, r.bottom)})
        DrawVertex(static_cast<short>(p.x), static_cast<short>(p.y));
    DrawEnd();
    DrawEnable(GL_TEXTURE_2D);
}

// Takes area coordinates. The colour's top byte is forced to 255, so the outline is opaque
// whatever alpha the caller passes.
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
        // Each segment spans 7.5 degrees and ends at the angle where the next begins, so the
        // rounded ends meet. With radii 100 and 75 the first runs from (100, 0) to (99, 10)
        // relative to the centre.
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
