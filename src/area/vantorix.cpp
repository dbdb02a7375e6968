#include "area/vantorix.h"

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
