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

void CMarker::SetType(uint8_t type) {
    if (type == RETICLE) {
        ++m_nReticleRequests;
        m_type = RETICLE;
    } else if (type == ELLIPSE) {
        // A withdrawal that finds no request is one whose request went with a reset marker.
        if (m_nReticleRequests > 0) --m_nReticleRequests;
        if (m_nReticleRequests == 0) m_type = ELLIPSE;
    }
}

void CMarker::AsynchronousUpdate() {
    for (uint8_t& countdown : m_showCountdown)
        if (countdown > 0) --countdown;
}
