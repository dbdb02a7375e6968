#include "area/vantorix.h"

#include <algorithm>

CVantorix::CVantorix() : m_pArea(nullptr), m_pResWED(nullptr), m_bRefreshAll(0), m_nScrollDelay(0) {}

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

void CVantorix::CallLightning(int x, int y) {
    m_bLightningStrike = 1;
    m_bBoltActive = 1;
    m_nBoltCountdown = BOLT_TICKS;
    m_ptBoltTarget = CPoint(x, y);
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
