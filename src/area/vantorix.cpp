#include "area/vantorix.h"

#include "core/QuResGame.h"
#include "video/QuVidCell.h"

CVantorix::~CVantorix() {
    ClearAOE();
    FreeWED();
}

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

CPoint CVantorix::GetWorldCoordinates(const CPoint& point) const {
    if (point.x < m_rectViewPort.left || point.x >= m_rectViewPort.right || point.y < m_rectViewPort.top ||
        point.y >= m_rectViewPort.bottom)
        return CPoint(-1, -1);
    return CPoint(point.x - m_rectViewPort.left + m_ptCurrentPosition.x,
                  point.y - m_rectViewPort.top + m_ptCurrentPosition.y);
}
