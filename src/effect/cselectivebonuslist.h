// The bonus lists of a creature's statistics that combat reads, filled by effects while the
// statistics are rebuilt: CSelectiveBonusList (bonuses against kinds of creatures: to-hit,
// damage, armour class), CCriticalEntryList (critical-hit and critical-miss ranges and the
// spells they fire) and CApplyEffectList (effects copied onto the creature's victims by each
// melee hit; owned, copied deep). Values: a statistics block copies its lists. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "core/QuUtil.h"
#include "script/caiobjecttype.h"

class CGameEffect;

struct CSelectiveBonus {
    CAIObjectType m_type;
    int32_t m_bonus = 0;
};

class CSelectiveBonusList {
  public:
    void Add(const CAIObjectType& type, int32_t bonus) { m_entries.push_back({type, bonus}); }
    void ClearAll() { m_entries.clear(); }
    // The bonus of the first entry whose creature type the given type matches; 0 when none does.
    int32_t GetBonus(const CAIObjectType& type) const;

    std::vector<CSelectiveBonus> m_entries;
};

// One critical range or spell. Kind 0 serves critical hits, 1 critical misses; the hand is -1
// for any, OFFHAND for the off hand only and any other value for the main hand only; a zero
// ability or item type matches any.
struct CCriticalEntry {
    static constexpr int32_t KIND_HIT = 0;
    static constexpr int32_t KIND_MISS = 1;
    static constexpr int32_t HAND_ANY = -1;
    static constexpr int32_t OFFHAND = 9;

    CResRef m_spell;
    int32_t m_kind = KIND_HIT;
    int32_t m_hand = HAND_ANY;
    int32_t m_abilityType = 0;
    int32_t m_itemType = 0;
    int32_t m_value = 0;

    // Whether the entry serves a swing of that hand (offhand non-zero), item type and ability type.
    bool Matches(int offhand, int itemType, int abilityType, int kind) const;
};

class CCriticalEntryList {
  public:
    void Add(const CCriticalEntry& entry) { m_entries.push_back(entry); }
    void ClearAll() { m_entries.clear(); }
    std::vector<CCriticalEntry> m_entries;
};

// Effects the creature's melee hits copy onto their victims; the list owns them.
class CApplyEffectList {
  public:
    CApplyEffectList() = default;
    CApplyEffectList(const CApplyEffectList& other);
    CApplyEffectList& operator=(const CApplyEffectList& other);
    ~CApplyEffectList();
    // Takes the effect.
    void Add(CGameEffect* effect);
    void ClearAll();
    const std::vector<CGameEffect*>& Entries() const { return m_entries; }

  private:
    std::vector<CGameEffect*> m_entries;
};
