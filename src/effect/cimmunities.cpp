/*
 * Copies, empties and searches the immunity lists, several of which hold raw effect pointers. A
 * list deletes the effects it holds, so copying a list copies each effect instead of sharing it.
 * The lookups scan from the front and stop at the first match, so the order of insertion decides
 * which text or effect comes back. The equip lookups hand out new copies, and the stored effects
 * stay with their list.
 */
#include "effect/cimmunities.h"

#include <algorithm>

#include "effect/cgameeffect.h"

CImmunitiesEffect::CImmunitiesEffect(const CImmunitiesEffect& other) { *this = other; }

CImmunitiesEffect& CImmunitiesEffect::operator=(const CImmunitiesEffect& other) {
    // Without this test, assigning a list to itself would delete the very entries it is about to
    // copy.
    if (this == &other) return *this;
    ClearAll();
    for (CGameEffect* effect : other.m_entries) {
        // A copy starts with no match flags; the statistics a pass copies must still stop what
        // the live ones stop, so the flags travel with the copy.
        CGameEffect* copy = effect->Copy();
        if (copy == nullptr) continue;
        copy->m_matchOpcodeOnly = effect->m_matchOpcodeOnly;
        copy->m_matchParam2 = effect->m_matchParam2;
        copy->m_matchParam1 = effect->m_matchParam1;
        copy->m_matchResource = effect->m_matchResource;
        AddTail(copy);
    }
    return *this;
}

CImmunitiesEffect::~CImmunitiesEffect() { ClearAll(); }

void CImmunitiesEffect::AddTail(CGameEffect* effect) {
    // Null is dropped here, so the loops over m_entries can dereference every entry untested.
    if (effect != nullptr) m_entries.push_back(effect);
}

void CImmunitiesEffect::ClearAll() {
    for (CGameEffect* effect : m_entries)
        delete effect;
    m_entries.clear();
}

int CImmunitiesEffect::RemoveFirst(const CGameEffect& effect) {
    for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
        // Equal effects can come from different sources, so the source resource must agree as
        // well.
        if (!(**it == effect) || (*it)->m_sourceRes != effect.m_sourceRes) continue;
        delete *it;
        m_entries.erase(it);
        return 1;
    }
    return 0;
}

template <class Entry>
CImmunitiesEquipList<Entry>& CImmunitiesEquipList<Entry>::operator=(const CImmunitiesEquipList& other) {
    if (this == &other) return *this;
    ClearAll();
    for (const Entry& entry : other.m_entries) {
        Entry copy = entry;
        // The plain record copy still shares the other list's pointer; a new effect replaces it,
        // or both lists would delete the same one.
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

// The template's members are defined here rather than in the header, so both record types need an
// explicit instantiation to link.
template class CImmunitiesEquipList<CImmunitiesItemEquip>;
template class CImmunitiesEquipList<CImmunitiesItemTypeEquip>;

bool CImmunitiesItemEquipList::OnList(const CResRef& item, uint32_t& strRef, CGameEffect*& effect) const {
    effect = nullptr;
    for (const CImmunitiesItemEquip& entry : Entries()) {
        if (!(entry.m_res == item)) continue;
        strRef = entry.m_strRef;
        effect = entry.m_effect != nullptr ? entry.m_effect->Copy() : nullptr;
        return true;
    }
    strRef = 0xFFFFFFFF;
    return false;
}

bool CImmunitiesItemTypeEquipList::OnList(uint32_t type, uint32_t& strRef, CGameEffect*& effect) const {
    for (const CImmunitiesItemTypeEquip& entry : Entries()) {
        if (entry.m_type != type) continue;
        strRef = entry.m_strRef;
        effect = entry.m_effect != nullptr ? entry.m_effect->Copy() : nullptr;
        return true;
    }
    strRef = 0xFFFFFFFF;
    effect = nullptr;
    return false;
}

int CImmunitiesProjectile::OnList(int32_t value) const {
    return std::find(m_entries.begin(), m_entries.end(), value) != m_entries.end() ? 1 : 0;
}

int CImmunitiesEffect::OnList(const CGameEffect* effect) const {
    if (effect == nullptr) return 0;
    for (const CGameEffect* entry : m_entries) {
        if (*entry == *effect) return 1;
        // From here the opcode must agree, and meeting one set flag is enough. An entry with only
        // m_matchParam2 set and param2 5 stops any effect of its opcode with param2 5, whatever
        // its param1 and resource.
        if (entry->m_opcode != effect->m_opcode) continue;
        if (entry->m_matchOpcodeOnly != 0) return 1;
        if (entry->m_matchParam2 != 0 && entry->m_param2 == effect->m_param2) return 1;
        if (entry->m_matchResource != 0 && entry->m_resource == effect->m_resource) return 1;
        if (entry->m_matchParam1 != 0 && entry->m_param1 == effect->m_param1) return 1;
    }
    return 0;
}

CImmunitySpell* CImmunitiesSpellList::FindRes(const CResRef& spell, int onlyMarked) {
    for (CImmunitySpell& entry : m_entries) {
        if (onlyMarked != 0 && entry.m_flag == 0) continue;
        // The pointer leads into the vector's storage, so it must not be kept across an AddTail or
        // ClearAll.
        if (entry.m_res == spell) return &entry;
    }
    return nullptr;
}

int CImmunitiesSchoolAndSecondaryDecrementing::OnList(uint32_t value) const {
    // The stored value is signed; the cast lets a stored -1 match 0xFFFFFFFF.
    for (const CSchoolAndSecondaryDecrementing& entry : m_entries)
        if (static_cast<uint32_t>(entry.m_value) == value) return 1;
    return 0;
}
