#include "area/ctiledobject.h"

#include "core/QuResGame.h"

CTiledObject::CTiledObject()
    : m_nDoorNumber(-1), m_pResWED(nullptr), m_nState(STATE_PRIMARY_TILE), m_nAppliedState(STATE_PRIMARY_TILE),
      m_posList(nullptr), m_pList(nullptr) {}

void CTiledObject::EnterList(CTypedPtrList<CPtrList, CTiledObject*>& list) {
    LeaveList();
    m_pList = &list;
    m_posList = list.AddTail(this);
}

void CTiledObject::LeaveList() {
    if (m_pList != nullptr && m_posList != nullptr) m_pList->RemoveAt(m_posList);
    m_pList = nullptr;
    m_posList = nullptr;
}

int32_t CTiledObject::FindDoor() const {
    if (m_pResWED == nullptr) return -1;
    const unsigned int count = m_pResWED->GetNumTiledObjects();
    for (unsigned int n = 0; n < count && n <= 0xFFFF; ++n) {
        const WED_TiledObject_st* door = m_pResWED->GetTiledObject(static_cast<unsigned short>(n));
        // A door record begins with its 8-byte name.
        if (door != nullptr && CResRef(door->m_bytes) == m_cResRef) return static_cast<int32_t>(n);
    }
    return -1;
}

void CTiledObject::Initialize(CResWED* layout, const CResRef& name, POSITION pos, uint16_t state) {
    m_pResWED = layout;
    m_cResRef = name;
    m_posList = pos;
    m_nDoorNumber = FindDoor();
    m_nState = state;
    m_nAppliedState = Other(state);
}

void CTiledObject::SetNewResWED(CResWED* layout) {
    m_pResWED = layout;
    m_nDoorNumber = FindDoor();
    m_nAppliedState = Other(m_nState);
}

void CTiledObject::CheckTileState(CVantorix& /*view*/) {
    if (m_nState == m_nAppliedState || m_nDoorNumber == -1) return;
    m_nAppliedState = m_nState;
}

void CTiledObject::ToggleState() {
    if (m_nState == STATE_PRIMARY_TILE) {
        m_nState = STATE_SECONDARY_TILE;
    } else if (m_nState == STATE_SECONDARY_TILE) {
        m_nState = STATE_PRIMARY_TILE;
    }
}
