#include "screens/vanscreenmap.h"

#include "area/cgamearea.h"

CScreenMap::CScreenMap() : m_pArea(nullptr) {}

CScreenMap::~CScreenMap() {}

CPoint CScreenMap::WorldToMap(const CPoint& position) const {
    if (m_pArea == nullptr || m_rMap.Width() <= 0 || m_rMap.Height() <= 0) return position;
    const CSize& size = m_pArea->m_cVantorix.m_areaSize;
    if (size.cx <= 0 || size.cy <= 0) return position;
    return CPoint(m_rMap.left + static_cast<int32_t>(static_cast<int64_t>(position.x) * m_rMap.Width() / size.cx),
                  m_rMap.top + static_cast<int32_t>(static_cast<int64_t>(position.y) * m_rMap.Height() / size.cy));
}
