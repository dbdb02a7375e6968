// The light and height the object renderers ask for at a point, the dynamic height layer that
// creatures raise and lower, zoom requests, the screen flash and the tooltip reset.
#include <algorithm>

#include "app/ckorvanquorin.h"
#include "area/cgamearea.h"
#include "game/vangame.h"
#include "object/cgameobject.h"

namespace {

// One light-map pixel per channel, red, green, blue.
struct CLightSample {
    int32_t channel[3] = {0, 0, 0};
};

// The pixel at (x, y) of a light map when it lies inside the map and can be read.
bool ReadLight(CVidBitmap& map, const CSize& size, int32_t x, int32_t y, CLightSample& out) {
    if (x < 0 || y < 0 || x >= size.cx || y >= size.cy) return false;
    tagRGBQUAD colour{};
    if (!map.GetPixelColor(colour, x, y)) return false;
    out.channel[0] = colour.rgbRed;
    out.channel[1] = colour.rgbGreen;
    out.channel[2] = colour.rgbBlue;
    return true;
}

// The pixel at (x, y) and its right, lower and lower-right neighbours; a neighbour that cannot
// be read (past the map's last column or row) takes the first pixel's value. False when the
// first pixel itself cannot be read.
bool ReadQuad(CVidBitmap& map, int32_t x, int32_t y, CLightSample (&quad)[4]) {
    CSize size;
    if (!map.GetImageDimensions(size)) return false;
    if (!ReadLight(map, size, x, y, quad[0])) return false;
    const CPoint neighbours[3] = {CPoint(x + 1, y), CPoint(x, y + 1), CPoint(x + 1, y + 1)};
    for (int i = 0; i < 3; ++i)
        if (!ReadLight(map, size, neighbours[i].x, neighbours[i].y, quad[i + 1])) quad[i + 1] = quad[0];
    return true;
}

} // namespace

uint32_t CGameArea::GetTintColor(const CPoint& point, uint8_t listType) {
    if (listType == CGameObject::LIST_FLIGHT || m_bmLum.m_pRes == nullptr) return TINT_NONE;
    // Points left of or above the area would give negative cells and weights.
    if (point.x < 0 || point.y < 0) return TINT_NONE;
    bool useDay = true;
    bool useNight = false;
    if ((m_cVantorix.m_areaType & CAreaFileHeader::TYPE_EXTENDED_NIGHT) != 0) {
        useDay = (m_cVantorix.m_nLightState & CVantorix::MODE_DAY) != 0;
        useNight = (m_cVantorix.m_nLightState & CVantorix::MODE_NIGHT) != 0;
    }
    CLightSample day[4];
    CLightSample night[4];
    if (useDay) {
        const int32_t scaleX = std::max<int32_t>(1, m_lightMapScale.cx);
        const int32_t scaleY = std::max<int32_t>(1, m_lightMapScale.cy);
        if (!ReadQuad(m_bmLum, point.x / scaleX, point.y / scaleY, day)) return TINT_NONE;
    }
    if (useNight) {
        // A night map that is missing or cannot be read leaves the day light alone.
        useNight = m_pbmLumNight != nullptr && m_pbmLumNight->m_pRes != nullptr &&
                   ReadQuad(*m_pbmLumNight, point.x / LIGHT_CELL_X, point.y / LIGHT_CELL_Y, night);
        if (!useDay && !useNight) return TINT_NONE;
    }
    CLightSample quad[4];
    const int32_t weight = m_cVantorix.m_nDayWeight;
    for (int i = 0; i < 4; ++i)
        for (int c = 0; c < 3; ++c) {
            if (useDay && useNight)
                quad[i].channel[c] = (night[i].channel[c] * (255 - weight) + day[i].channel[c] * weight) / 256;
            else
                quad[i].channel[c] = useDay ? day[i].channel[c] : night[i].channel[c];
        }
    // The weights run over fixed 16 x 12 cells whatever the light map's scale.
    const int32_t fx = point.x % LIGHT_CELL_X;
    const int32_t fy = point.y % LIGHT_CELL_Y;
    uint32_t result = 0;
    for (int c = 0; c < 3; ++c) {
        const int32_t top = (quad[0].channel[c] * (LIGHT_CELL_X - fx) + quad[1].channel[c] * fx) / LIGHT_CELL_X;
        const int32_t bottom = (quad[2].channel[c] * (LIGHT_CELL_X - fx) + quad[3].channel[c] * fx) / LIGHT_CELL_X;
        const int32_t value = (top * (LIGHT_CELL_Y - fy) + bottom * fy) / LIGHT_CELL_Y;
        result |= static_cast<uint32_t>(value & 0xFF) << (8 * c);
    }
    return result;
}

int32_t CGameArea::GetHeightOffset(const CPoint& point, uint8_t listType) {
    if (listType == CGameObject::LIST_FLIGHT) return 0;
    const CSize& area = m_cVantorix.m_areaSize;
    if (point.x < 0 || point.y < 0 || point.x > area.cx || point.y > area.cy) return 0;
    CSize size;
    if (!m_bmHeight.GetImageDimensions(size) || size.cx <= 0 || size.cy <= 0) return 0;
    // A point on the area's right or bottom edge lies one cell past a map of the area's size;
    // it takes the height of the edge cell.
    const int32_t x = std::min(point.x / LIGHT_CELL_X, size.cx - 1);
    const int32_t y = std::min(point.y / LIGHT_CELL_Y, size.cy - 1);
    uint8_t value = 0;
    if (!m_bmHeight.GetPixelValue(value, x, y)) return 0;
    int32_t offset = std::clamp<int32_t>(HEIGHT_LEVEL - value, -HEIGHT_LIMIT, HEIGHT_LIMIT);
    if (listType == CGameObject::LIST_FRONT) {
        const uint8_t* cell = DynamicHeightAt(point);
        if (cell != nullptr && *cell > DYNAMIC_HEIGHT_FLAT_MAX)
            offset = std::max<int32_t>(offset - HEIGHT_LIMIT, -HEIGHT_LIMIT);
    }
    return offset;
}

uint8_t* CGameArea::DynamicHeightAt(const CPoint& point) const {
    const CSize& cells = m_searchBitmap.m_size;
    if (m_pDynamicHeight == nullptr || point.x < 0 || point.y < 0) return nullptr;
    const int32_t cx = point.x / LIGHT_CELL_X;
    const int32_t cy = point.y / LIGHT_CELL_Y;
    if (cx >= cells.cx || cy >= cells.cy) return nullptr;
    const size_t index = (static_cast<size_t>(cy) * static_cast<size_t>(cells.cx) + static_cast<size_t>(cx)) / 2;
    return m_pDynamicHeight + index;
}

void CGameArea::IncrHeightDynamic(const CPoint& point) {
    uint8_t* cell = DynamicHeightAt(point);
    if (cell != nullptr && *cell <= DYNAMIC_HEIGHT_FLAT_MAX) *cell = static_cast<uint8_t>(*cell + DYNAMIC_HEIGHT_STEP);
}

void CGameArea::DecrHeightDynamic(const CPoint& point) {
    uint8_t* cell = DynamicHeightAt(point);
    if (cell != nullptr && *cell > DYNAMIC_HEIGHT_FLAT_MAX) *cell = static_cast<uint8_t>(*cell - DYNAMIC_HEIGHT_STEP);
}

void CGameArea::ZoomIn(float zoom) {
    m_cVantorix.SetZoom(std::clamp(zoom, CVantorix::MAXZOOM_IN, CVantorix::MAXZOOM_OUT));
    m_cVantorix.SetViewPort(m_cVantorix.m_rectScreen);
}

void CGameArea::SetScreenFlash(int16_t duration, int16_t fade, uint32_t color) {
    m_screenFlashDuration = duration;
    m_screenFlashFade = fade;
    m_screenFlashColor = color;
}

void CGameArea::ResetTooltip() {
    m_nToolTip = 0;
    m_iPicked = -1;
    CVanGame* game = g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->m_pObjectGame : nullptr;
    if (game != nullptr) game->m_nCurrentCursor = CURSOR_STATE_NONE;
}
