/*
 * Keeps restricted item types together with the effects behind them, and answers whether a type is
 * restricted. Each effect pointer belongs to one entry of one list: Add takes it over, ClearAll
 * deletes it, and both assignment and lookup work on new copies.
 */
#include "effect/cimmunitiesitemtypeequip.h"

#include "effect/cgameeffect.h"

CImmunitiesItemTypeEquipList::~CImmunitiesItemTypeEquipList() { ClearAll(); }

CImmunitiesItemTypeEquipList::CImmunitiesItemTypeEquipList(const CImmunitiesItemTypeEquipList& other) {
    *this = other;
}

CImmunitiesItemTypeEquipList& CImmunitiesItemTypeEquipList::operator=(const CImmunitiesItemTypeEquipList& other) {
    // Self-assignment must stop here, since ClearAll would empty the source too.
    if (this == &other) return *this;
    ClearAll();
    for (const CImmunitiesItemTypeEquip& entry : other.m_entries)
        Add(entry.m_itemType, entry.m_stringRef, entry.m_effect != nullptr ? entry.m_effect->Copy() : nullptr);
    return *this;
}

void CImmunitiesItemTypeEquipList::Add(uint32_t itemType, uint32_t stringRef, CGameEffect* effect) {
    CImmunitiesItemTypeEquip entry;
    entry.m_itemType = itemType;
    entry.m_stringRef = stringRef;
    entry.m_effect = effect;
    m_entries.push_back(entry);
}

void CImmunitiesItemTypeEquipList::ClearAll() {
    for (CImmunitiesItemTypeEquip& entry : m_entries)
        delete entry.m_effect;
    m_entries.clear();
}

bool CImmunitiesItemTypeEquipList::OnList(uint32_t itemType, uint32_t& stringRef, CGameEffect*& effect) const {
    for (const CImmunitiesItemTypeEquip& entry : m_entries) {
        // Several entries may share an item type; the earliest added one supplies the text and the
        // effect.
        if (entry.m_itemType != itemType) continue;
        stringRef = entry.m_stringRef;
        effect = entry.m_effect != nullptr ? entry.m_effect->Copy() : nullptr;
        return true;
    }
    stringRef = 0xFFFFFFFF;
    effect = nullptr;
    return false;
}
