#include "creature/citem.h"
#include "game/vangame.h"

CResRef CVanGame::GetItemTint(const CItem* item) const {
    if (item == nullptr || !item->GetResRef().IsValid()) return CResRef();
    if ((item->m_flags & CItem::FLAG_IDENTIFIED) == 0) return CResRef("STORTIN2");
    return CResRef();
}
