#include "area/vantorix.h"

#include "core/QuResGame.h"

CVantorix::~CVantorix() { FreeWED(); }

int CVantorix::InitViewPort(const CRect& rect) {
    // The rectangles are set even without a layout: objects of an area that has none yet still
    // convert coordinates through them.
    m_rectScreen = rect;
    m_rectViewPort = rect;
    if (!m_bWEDBound) return 0;
    m_ptCurrentPosition = CPoint(0, 0);
    m_bRenderReady = true;
    m_bTilesReattach = true;
    return 1;
}

void CVantorix::CallLightning(int x, int y) {
    m_bLightningStrike = 1;
    m_bBoltActive = 1;
    m_nBoltCountdown = BOLT_TICKS;
    m_ptBoltTarget = CPoint(x, y);
}

CPoint CVantorix::GetWorldCoordinates(const CPoint& point) const {
    if (point.x < m_rectViewPort.left || point.x >= m_rectViewPort.right || point.y < m_rectViewPort.top ||
        point.y >= m_rectViewPort.bottom)
        return CPoint(-1, -1);
    return CPoint(point.x - m_rectViewPort.left + m_ptCurrentPosition.x,
                  point.y - m_rectViewPort.top + m_ptCurrentPosition.y);
}

void CVantorix::SetDay() {
    m_nLightState = MODE_DAY;
    m_nDayWeight = 255;
}

void CVantorix::SetNight() {
    m_nLightState = MODE_NIGHT;
    m_nDayWeight = 0;
}

void CVantorix::SetDawn(uint8_t intensity, uint8_t) { m_nDayWeight = intensity; }

void CVantorix::SetDusk(uint8_t intensity, uint8_t) { m_nDayWeight = intensity; }
