#include "creature/cobjectmarker.h"

#include "area/cgamearea.h"
#include "object/cgameobjectarray.h"

CObjectMarker::CObjectMarker(uint8_t healthBar) : m_bHealthBar(healthBar) { m_objectType = TYPE_OBJECT_MARKER; }

CObjectMarker::~CObjectMarker() { m_lObjectIds.RemoveAll(); }

void CObjectMarker::AddToArea(CGameArea* area, const CPoint& point, int height, uint8_t listType) {
    if (m_id == -1 && CGameObjectArray::Add(&m_id, this, 0) != CGameObjectArray::SUCCESS) return;
    CGameObject::AddToArea(area, point, height, listType);
}

void CObjectMarker::RemoveFromArea() {
    // Both drawers forget themselves in their area, so the area never adds ids to a marker
    // that has gone.
    if (m_pArea != nullptr) {
        if (m_pArea->m_pObjectMarkerBack == this) m_pArea->m_pObjectMarkerBack = nullptr;
        if (m_pArea->m_pObjectMarkerFlight == this) m_pArea->m_pObjectMarkerFlight = nullptr;
    }
    CGameObject::RemoveFromArea();
    if (CGameObjectArray::Delete(m_id) == CGameObjectArray::SUCCESS) delete this;
}

bool CObjectMarker::CanSaveGame(uint32_t& reason, int, int) {
    reason = static_cast<uint32_t>(-1);
    return true;
}
