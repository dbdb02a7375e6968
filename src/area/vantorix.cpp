#include "area/vantorix.h"

#include <algorithm>
#include <cstring>

#include "core/QuResGame.h"

CVantorix::CVantorix() : m_pArea(nullptr), m_pResWED(nullptr), m_bRefreshAll(0), m_nScrollDelay(0) {
    // A new view starts without the message screen a previous area may have left up.
    m_bRenderMessage = 0;
    m_nMsgScrnEndTime = -1;
}

void CVantorix::SetZoomEnabled(int enabled) {
    const int32_t on = enabled != 0 ? 1 : 0;
    if (on != m_bZoomEnabled) {
        if (on == 0) {
            m_fSavedZoom = m_fZoom;
            m_fZoom = 1.0f;
        } else {
            m_fZoom = m_fSavedZoom;
        }
    }
    m_bZoomEnabled = on;
}

void CVantorix::SetViewPosition(int32_t x, int32_t y, int) {
    if (m_areaSize.cx > 0 && m_areaSize.cy > 0) {
        const int32_t maxX = std::max<int32_t>(0, m_areaSize.cx - m_rectViewPort.Width());
        const int32_t maxY = std::max<int32_t>(0, m_areaSize.cy - m_rectViewPort.Height());
        x = std::clamp<int32_t>(x, 0, maxX);
        y = std::clamp<int32_t>(y, 0, maxY);
    }
    m_ptCurrentPosition = CPoint(x, y);
    m_bRefreshAll = 1;
}

void CVantorix::AttachWED(CResWED* wed, uint16_t areaType, uint8_t mode) {
    if (wed != m_pResWED) FreeWallCaches();
    m_pResWED = wed;
    m_areaType = areaType;
    m_dayNightMode[0] = m_dayNightMode[1] = mode;
    m_rgbRainColor = mode == MODE_NIGHT ? RGB_NIGHT_RAINCOLOR : RGB_DAY_RAINCOLOR;
    m_nLightState = mode;
    m_nTargetLightState = mode;
    m_areaSize = CSize(0, 0);
    const WED_LayerHeader_st* layer = wed != nullptr ? wed->GetLayerHeader(0) : nullptr;
    if (layer == nullptr) return;
    uint16_t tiles[2] = {};
    std::memcpy(tiles, layer->m_bytes, sizeof(tiles));
    m_areaSize = CSize(tiles[0] * TILE_SIZE, tiles[1] * TILE_SIZE);
}

CPoint CVantorix::GetWorldCoordinates(const CPoint& point) const {
    if (point.x < m_rectViewPort.left || point.x >= m_rectViewPort.right || point.y < m_rectViewPort.top ||
        point.y >= m_rectViewPort.bottom)
        return CPoint(-1, -1);
    return CPoint(point.x - m_rectViewPort.left + m_ptCurrentPosition.x,
                  point.y - m_rectViewPort.top + m_ptCurrentPosition.y);
}
