// The passes drawn over the area after its objects: the travel markers along the area's border
// and the weather with the screen's black fade. Everything is drawn in viewport coordinates.
#include <algorithm>

#include "app/ckorvanquorin.h"
#include "area/csearchbitmap.h"
#include "area/cweather.h"
#include "area/vantorix.h"
#include "screens/vanscreenworld.h"
#include "video/QuVidCell.h"
#include "video/QuVideo.h"

namespace {

// Search cells are 16 x 12 pixels: a tile column spans four cells, a tile row five and a third.
constexpr int32_t CELL_WIDTH = 16;
constexpr int32_t CELL_HEIGHT = 12;
constexpr int32_t CELLS_PER_TILE_COLUMN = 4;
constexpr int32_t CELLS_PER_TILE_ROW = 5;

// A run of consecutive travel cells along one border line, while it is open.
struct CTravelRun {
    bool m_open = false;
    int32_t m_first = 0;
    int32_t m_firstRow = 0;
};

} // namespace

CVidCell* CVantorix::TransitionCell() {
    if (m_pTransitionCell == nullptr) {
        m_pTransitionCell = std::make_unique<CVidCell>(CResRef(TRANSITION_CELL));
        m_pTransitionCell->SequenceSet(TRANSITION_SEQUENCE);
        m_pTransitionCell->FrameSet(0);
    }
    return m_pTransitionCell.get();
}

void CVantorix::DrawTransitionMarker(int32_t x, int32_t y) {
    ++m_nTransitionMarkers;
    CVidCell* cell = TransitionCell();
    cell->SequenceSet(TRANSITION_SEQUENCE);
    cell->FrameSet(0);
    cell->Render(x, y, m_rectViewPort, nullptr, 0, 0, -1);
}

void CVantorix::RenderTransitions(CVidMode*, const CSearchBitmap& searchMap) {
    m_nTransitionMarkers = 0;
    const int32_t columns = m_cLayout.GetColumns();
    const int32_t rows = m_cLayout.GetRows();
    const int32_t cellColumns = searchMap.m_size.cx;
    const int32_t cellRows = searchMap.m_size.cy;
    if (columns <= 0 || rows <= 0 || cellColumns <= 0 || cellRows <= 0 || m_nVisibleTilesX <= 0 ||
        m_nVisibleTilesY <= 0)
        return;
    auto travel = [&searchMap](int32_t x, int32_t y) { return searchMap.GetTerrain(CPoint(x, y)) == TRAVEL_TERRAIN; };
    const int32_t lastColumn = m_nFirstTileX + m_nVisibleTilesX - 1;
    const int32_t lastRow = m_nFirstTileY + m_nVisibleTilesY - 1;

    // Top and bottom borders: a marker at the middle of each run of travel cells.
    auto horizontal = [&](int32_t cellRow, int32_t y) {
        CTravelRun run;
        for (int32_t column = m_nFirstTileX; column <= lastColumn; ++column)
            for (int32_t cell = CELLS_PER_TILE_COLUMN * column; cell < CELLS_PER_TILE_COLUMN * (column + 1); ++cell) {
                if (travel(cell, cellRow)) {
                    if (!run.m_open) run = CTravelRun{true, cell, 0};
                } else if (run.m_open) {
                    DrawTransitionMarker(ToLastRender(CELL_WIDTH * ((run.m_first + cell) / 2), 0).x, y);
                    run.m_open = false;
                }
            }
        if (run.m_open) {
            const int32_t after = CELLS_PER_TILE_COLUMN * (lastColumn + 1);
            DrawTransitionMarker(ToLastRender(CELL_WIDTH * ((run.m_first + after) / 2), 0).x, y);
        }
    };
    if (m_nFirstTileY < 1) horizontal(0, TileScreenPosition(0, 0).y);
    if (lastRow + 1 >= rows) horizontal(cellRows - 1, TileScreenPosition(0, rows).y - TRANSITION_INSET_FAR);

    // Left and right borders: a marker half way between the tile rows where a run began and
    // ended. A run still open after the last visible row ends at the row below it.
    auto vertical = [&](int32_t cellColumn, int32_t x) {
        CTravelRun run;
        for (int32_t row = m_nFirstTileY; row <= lastRow; ++row) {
            const int32_t firstCell = TILE_SIZE * row / CELL_HEIGHT;
            for (int32_t cell = firstCell; cell < firstCell + CELLS_PER_TILE_ROW; ++cell) {
                if (travel(cellColumn, cell)) {
                    if (!run.m_open) run = CTravelRun{true, cell, row};
                } else if (run.m_open) {
                    const int32_t top = TileScreenPosition(0, run.m_firstRow).y;
                    DrawTransitionMarker(x, (top + TileScreenPosition(0, row).y + TRANSITION_INSET_NEAR) / 2);
                    run.m_open = false;
                }
            }
        }
        if (run.m_open) {
            const int32_t top = TileScreenPosition(0, run.m_firstRow).y;
            DrawTransitionMarker(x, (top + TileScreenPosition(0, lastRow + 1).y + TRANSITION_INSET_NEAR) / 2);
        }
    };
    if (lastColumn + 1 >= columns) vertical(cellColumns - 1, TileScreenPosition(columns, 0).x - TRANSITION_INSET_FAR);
    if (m_nFirstTileX < 1) vertical(0, TileScreenPosition(0, 0).x + TRANSITION_INSET_NEAR);
}

CPoint CVantorix::ToLastRender(int32_t x, int32_t y) const {
    return CPoint(x - m_ptLastRender.x + m_rectViewPort.left, y - m_ptLastRender.y + m_rectViewPort.top);
}

CRect CVantorix::GetAreaScreenRect() const {
    const CPoint topLeft = ToLastRender(0, 0);
    const CRect area(topLeft.x, topLeft.y, topLeft.x + m_areaSize.cx, topLeft.y + m_areaSize.cy);
    const CRect& port = m_rectViewPort;
    const CRect meet(std::max(area.left, port.left), std::max(area.top, port.top), std::min(area.right, port.right),
                     std::min(area.bottom, port.bottom));
    if (meet.left >= meet.right || meet.top >= meet.bottom) return CRect(0, 0, 0, 0);
    return meet;
}

int CVantorix::PostRender(CVidMode* mode, const CSearchBitmap&) {
    m_nWeatherLayersDrawn = 0;
    if (mode == nullptr) return 0;
    const CRect screen = GetAreaScreenRect();
    // The same rectangle in area pixels: the storms place their particles from it.
    const CRect view(
        screen.left - m_rectViewPort.left + m_ptLastRender.x, screen.top - m_rectViewPort.top + m_ptLastRender.y,
        screen.right - m_rectViewPort.left + m_ptLastRender.x, screen.bottom - m_rectViewPort.top + m_ptLastRender.y);
    CScreenWorld* world = g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->GetEngineWorld() : nullptr;
    if (world != nullptr && screen.Width() > 0 && screen.Height() > 0) {
        const uint32_t light = mode->ApplyBrightnessContrast(m_rgbLastGlobalLight & 0x00FFFFFFu);
        if (m_nFogLevel != 0) {
            world->m_weather.RenderFog(mode, m_pArea, view, screen, light);
            ++m_nWeatherLayersDrawn;
        }
        if (m_nRainLevel != 0) {
            const uint32_t rain =
                mode->ApplyBrightnessContrast(mode->ApplyFadeAmount(m_rgbLightningColor)) & 0x00FFFFFFu;
            world->m_weather.m_rainStorm.Render(mode, view, screen, rain | RAIN_ALPHA << 24);
            ++m_nWeatherLayersDrawn;
        }
        if (m_nSnowLevel != 0) {
            world->m_weather.m_snowStorm.Render(mode, view, screen, light);
            ++m_nWeatherLayersDrawn;
        }
    }
    RenderBolt(mode);
    if (mode->m_nFade != CVidMode::NUM_FADE_FRAMES) CVidMode::RenderBlackFade3d(m_rectViewPort);
    return 1;
}
