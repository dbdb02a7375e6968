/*
 * Answers combat's lookups in the bonus and critical lists, and manages the effects a
 * CApplyEffectList owns so that two lists never share a pointer after a copy.
 */
#include "effect/cselectivebonuslist.h"

#include "effect/cgameeffect.h"

int32_t CSelectiveBonusList::GetBonus(const CAIObjectType& type) const {
    for (const CSelectiveBonus& entry : m_entries)
        if (type.OfType(&entry.m_type, 0, 0, 0)) return entry.m_bonus;
    return 0;
}

bool CCriticalEntry::Matches(int offhand, int itemType, int abilityType, int kind) const {
    if (m_kind != kind) return false;
    if (m_itemType != 0 && m_itemType != itemType) return false;
    if (m_abilityType != 0 && m_abilityType != abilityType) return false;
    if (m_hand == HAND_ANY) return true;
    // An OFFHAND entry needs a non-zero offhand; an entry with another hand value, such as 0,
    // needs offhand to be zero.
    return (m_hand == OFFHAND) == (offhand != 0);
}

CApplyEffectList::CApplyEffectList(const CApplyEffectList& other) { *this = other; }

CApplyEffectList& CApplyEffectList::operator=(const CApplyEffectList& other) {
    // Self-assignment has to stop here, since ClearAll would delete the very effects about to be
    // copied.
    if (this == &other) return *this;
    ClearAll();
    for (CGameEffect* effect : other.m_entries)
        m_entries.push_back(effect->Copy());
    return *this;
}

CApplyEffectList::~CApplyEffectList() { ClearAll(); }

void CApplyEffectList::Add(CGameEffect* effect) {
    if (effect != nullptr) m_entries.push_back(effect);
}

void CApplyEffectList::ClearAll() {
    for (CGameEffect* effect : m_entries)
        delete effect;
    m_entries.clear();
}
