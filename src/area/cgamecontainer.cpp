#include "area/cgamecontainer.h"

#include "creature/citem.h"

CGameContainer::CGameContainer() : m_dwFlags(0), m_drawPoly(0), m_lstItems(10) { m_objectType = TYPE_CONTAINER; }

CGameContainer::~CGameContainer() {
    while (!m_lstItems.IsEmpty())
        delete m_lstItems.RemoveHead();
}

CItem* CGameContainer::GetItem(int16_t slot) const {
    if (slot < 0 || slot >= GetItemCount()) return nullptr;
    const POSITION pos = m_lstItems.FindIndex(slot);
    return pos != nullptr ? m_lstItems.GetAt(pos) : nullptr;
}

void CGameContainer::SetItem(int16_t slot, CItem* item) {
    if (slot == GetItemCount()) {
        m_lstItems.AddTail(item);
        return;
    }
    const POSITION pos = slot >= 0 ? m_lstItems.FindIndex(slot) : nullptr;
    if (pos == nullptr) {
        delete item;
        return;
    }
    m_lstItems.SetAt(pos, item);
}

void CGameContainer::CompressContainer() {
    POSITION pos = m_lstItems.GetHeadPosition();
    while (pos != nullptr) {
        const POSITION current = pos;
        if (m_lstItems.GetNext(pos) == nullptr) m_lstItems.RemoveAt(current);
    }
}

int16_t CGameContainer::GetNumTrueItems() const {
    int16_t count = 0;
    POSITION pos = m_lstItems.GetHeadPosition();
    while (pos != nullptr) {
        if (m_lstItems.GetNext(pos) != nullptr) ++count;
    }
    return count;
}
