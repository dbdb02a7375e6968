// The immunity and bounce lists of a creature's statistics that the spell protections fill while
// the statistics are rebuilt: projectiles (CImmunitiesProjectile), effects (CImmunitiesEffect),
// spell levels with and without a use count (CImmunitiesSpellLevel,
// CImmunitiesSpellLevelDecrementing), items and item types that may not be equipped
// (CImmunitiesItemEquipList, CImmunitiesItemTypeEquipList), schools and secondary types with and
// without a use count (CImmunitiesSchoolAndSecondary, CImmunitiesSchoolAndSecondaryDecrementing)
// and spells (CImmunitiesSpellList).
//
// Every list keeps its entries in the order they were added. A list of records owns them (an
// effect it holds is deleted through its virtual destructor); ClearAll empties a list, keeping the
// storage it has grown so that the rebuild of every pass allocates nothing once the lists have
// reached their size; assignment empties the list and appends a copy of every entry of the other
// list (effects copied through their Copy, the effect lists' match flags kept). The two spell-level tables are ten
// entries by spell level 0..9 rather than lists. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "core/QuUtil.h"

class CGameEffect;

// Projectile ids, or school and secondary-type numbers: plain values.
class CImmunitiesProjectile {
  public:
    void AddTail(int32_t value) { m_entries.push_back(value); }
    void RemoveAll() { m_entries.clear(); }
    bool IsEmpty() const { return m_entries.empty(); }
    // Whether the value is listed.
    int OnList(int32_t value) const;
    std::vector<int32_t> m_entries;
};

class CImmunitiesSchoolAndSecondary : public CImmunitiesProjectile {};

// Effects with the match flags they were stored with (CGameEffect::m_matchOpcodeOnly and its
// kin); the list owns them.
class CImmunitiesEffect {
  public:
    CImmunitiesEffect() = default;
    CImmunitiesEffect(const CImmunitiesEffect& other);
    CImmunitiesEffect& operator=(const CImmunitiesEffect& other);
    ~CImmunitiesEffect();
    // Takes the effect; null adds nothing.
    void AddTail(CGameEffect* effect);
    void ClearAll();
    bool IsEmpty() const { return m_entries.empty(); }
    const std::vector<CGameEffect*>& Entries() const { return m_entries; }
    // 1 when an entry equals the effect (CGameEffect::operator==), or has its opcode and a match
    // flag that the effect meets: the opcode alone, or the same param2, param1 or resource.
    int OnList(const CGameEffect* effect) const;
    // Deletes the first entry equal to the effect (CGameEffect::operator==) with the same source
    // resource; 1 when one was found.
    int RemoveFirst(const CGameEffect& effect);

  private:
    std::vector<CGameEffect*> m_entries;
};

// One flag by spell level 0..9; non-zero: the protection covers that level.
class CImmunitiesSpellLevel {
  public:
    static constexpr int LEVELS = 10;
    void ClearAll() {
        for (int32_t& level : m_levels)
            level = 0;
    }
    // Whether any level is covered.
    bool IsAnySet() const {
        for (int32_t level : m_levels)
            if (level != 0) return true;
        return false;
    }
    int32_t m_levels[LEVELS] = {};
};

// By spell level 0..9: whether the protection is in force and how many uses it has left.
class CImmunitiesSpellLevelDecrementing {
  public:
    static constexpr int LEVELS = 10;
    struct CLevel {
        int32_t m_active = 0;
        int32_t m_count = 0;
    };
    void ClearAll() {
        for (CLevel& level : m_levels)
            level = CLevel();
    }
    // Whether the protection is in force at any level.
    bool IsAnySet() const {
        for (const CLevel& level : m_levels)
            if (level.m_active != 0) return true;
        return false;
    }
    CLevel m_levels[LEVELS];
};

// An item that may not be equipped: its resource, the string reference that tells why, and an
// effect to apply instead (owned; may be none).
struct CImmunitiesItemEquip {
    CResRef m_res;
    uint32_t m_strRef = 0xFFFFFFFF;
    CGameEffect* m_effect = nullptr;
};

// An item type that may not be equipped, with the same string reference and effect.
struct CImmunitiesItemTypeEquip {
    uint32_t m_type = 0;
    uint32_t m_strRef = 0xFFFFFFFF;
    CGameEffect* m_effect = nullptr;
};

// The two equip lists: they own their records and each record's effect.
template <class Entry> class CImmunitiesEquipList {
  public:
    CImmunitiesEquipList() = default;
    CImmunitiesEquipList(const CImmunitiesEquipList& other) { *this = other; }
    CImmunitiesEquipList& operator=(const CImmunitiesEquipList& other);
    ~CImmunitiesEquipList() { ClearAll(); }
    // Takes the record's effect with it.
    void AddTail(const Entry& entry) { m_entries.push_back(entry); }
    void ClearAll();
    bool IsEmpty() const { return m_entries.empty(); }
    const std::vector<Entry>& Entries() const { return m_entries; }

  private:
    std::vector<Entry> m_entries;
};

class CImmunitiesItemEquipList : public CImmunitiesEquipList<CImmunitiesItemEquip> {
  public:
    // Whether the item (all eight characters) is listed: then strRef is the first such record's
    // text and effect a new copy of its effect (the caller owns it; null when the record has
    // none). Otherwise false, strRef 0xFFFFFFFF and effect null.
    bool OnList(const CResRef& item, uint32_t& strRef, CGameEffect*& effect) const;
};
class CImmunitiesItemTypeEquipList : public CImmunitiesEquipList<CImmunitiesItemTypeEquip> {
  public:
    // Whether the item type is listed: then strRef is the first such record's text and effect a
    // new copy of its effect (the caller owns it; null when the record has none). Otherwise
    // false, strRef 0xFFFFFFFF and effect null.
    bool OnList(uint32_t type, uint32_t& strRef, CGameEffect*& effect) const;
};

// A spell the creature is immune to or turns back: its resource, the string reference shown when
// it does (-1 none) and whether the entry covers every kind of source.
struct CImmunitySpell {
    CResRef m_res;
    int32_t m_strRef = -1;
    int32_t m_flag = 0;
};

class CImmunitiesSpellList {
  public:
    void AddTail(const CImmunitySpell& entry) { m_entries.push_back(entry); }
    void ClearAll() { m_entries.clear(); }
    bool IsEmpty() const { return m_entries.empty(); }
    // The first entry for the spell (with onlyMarked, among those covering every kind of
    // source), still owned by the list; null when none. The caller may rewrite its text.
    CImmunitySpell* FindRes(const CResRef& spell, int onlyMarked);
    int OnList(const CResRef& spell, int onlyMarked) { return FindRes(spell, onlyMarked) != nullptr ? 1 : 0; }
    std::vector<CImmunitySpell> m_entries;
};

// A school or secondary type with the uses left.
struct CSchoolAndSecondaryDecrementing {
    int32_t m_value = 0;
    int32_t m_count = 0;
};

class CImmunitiesSchoolAndSecondaryDecrementing {
  public:
    void AddTail(const CSchoolAndSecondaryDecrementing& entry) { m_entries.push_back(entry); }
    void ClearAll() { m_entries.clear(); }
    bool IsEmpty() const { return m_entries.empty(); }
    // Whether an entry holds the value, whatever uses it has left.
    int OnList(uint32_t value) const;
    std::vector<CSchoolAndSecondaryDecrementing> m_entries;
};
