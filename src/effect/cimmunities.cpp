#include "effect/cimmunities.h"

#include "effect/cgameeffect.h"

CImmunitiesEffect::CImmunitiesEffect(const CImmunitiesEffect& other) { *this = other; }

CImmunitiesEffect& CImmunitiesEffect::operator=(const CImmunitiesEffect& other) {
    if (this == &other) return *this;
    ClearAll();
    for (CGameEffect* effect : other.m_entries)
        AddTail(effect->Copy());
    return *this;
}

CImmunitiesEffect::~CImmunitiesEffect() { ClearAll(); }

void CImmunitiesEffect::AddTail(CGameEffect* effect) {
    if (effect != nullptr) m_entries.push_back(effect);
}

void CImmunitiesEffect::ClearAll() {
    for (CGameEffect* effect : m_entries)
        delete effect;
    m_entries.clear();
}

template <class Entry>
CImmunitiesEquipList<Entry>& CImmunitiesEquipList<Entry>::operator=(const CImmunitiesEquipList& other) {
    if (this == &other) return *this;
    ClearAll();
    for (const Entry& entry : other.m_entries) {
        Entry copy = entry;
        copy.m_effect = entry.m_effect != nullptr ? entry.m_effect->Copy() : nullptr;
        m_entries.push_back(copy);
    }
    return *this;
}

template <class Entry> void CImmunitiesEquipList<Entry>::ClearAll() {
    for (Entry& entry : m_entries)
        delete entry.m_effect;
    m_entries.clear();
}

template class CImmunitiesEquipList<CImmunitiesItemEquip>;
template class CImmunitiesEquipList<CImmunitiesItemTypeEquip>;
