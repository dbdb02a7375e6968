// CImmunitiesItemTypeEquipList: the item types a creature may not use, as its statistics hold
// them while effects restrict it. Each entry keeps the item type, the text reference that says
// why, and a copy of the effect that made it (owned; may be null). A value: copies are deep.
// Main thread only.
#pragma once

#include <cstdint>
#include <vector>

class CGameEffect;

class CImmunitiesItemTypeEquip {
  public:
    uint32_t m_itemType = 0;
    uint32_t m_stringRef = 0xFFFFFFFF;
    CGameEffect* m_effect = nullptr; // owned by the list
};

class CImmunitiesItemTypeEquipList {
  public:
    CImmunitiesItemTypeEquipList() = default;
    ~CImmunitiesItemTypeEquipList();
    CImmunitiesItemTypeEquipList(const CImmunitiesItemTypeEquipList& other);
    CImmunitiesItemTypeEquipList& operator=(const CImmunitiesItemTypeEquipList& other);

    // Appends an entry; the list takes the effect (which may be null).
    void Add(uint32_t itemType, uint32_t stringRef, CGameEffect* effect);
    // Frees every entry with its effect.
    void ClearAll();
    // Whether the item type is listed: then stringRef is the first such entry's text and effect
    // a new copy of its effect (the caller owns it; null when the entry has none). Otherwise
    // false, stringRef 0xFFFFFFFF and effect null.
    bool OnList(uint32_t itemType, uint32_t& stringRef, CGameEffect*& effect) const;

    std::vector<CImmunitiesItemTypeEquip> m_entries;
};
