// Weapon identities and the two lists of a creature's statistics that judge weapons by them:
// CWeaponIdentification (a weapon's item type, file flags and enchantment, or a pattern of them),
// CImmunitiesWeapon (the weapons that cannot harm the creature; effects fill it while the
// statistics are rebuilt, and it travels to the other machines in a 16-byte record form) and
// CSelectiveWeaponTypeList (entries that make the creature's weapons count as another kind
// against some creatures). All are values: copies are deep. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "script/caiobjecttype.h"

class CWeaponIdentification {
  public:
    // The bits of the flags words a pattern's mask can demand agreement on.
    static constexpr uint32_t MASKABLE_FLAGS = 0x2 | 0x10 | 0x40 | 0x100 | 0x200;
    // The size of one record of the wire form.
    static constexpr size_t RECORD_SIZE = 16;

    // Whether this weapon matches the pattern: the pattern's item type is 0 or the weapon's;
    // every maskable bit set in the pattern's mask has the same value in both flags words; the
    // weapon's enchantment is not above the pattern's (unsigned).
    bool OfType(const CWeaponIdentification& pattern) const;
    // Merges other in: nothing when both have item types and they differ; else other's non-zero
    // type replaces this one's, flags and masks are ORed, the larger enchantment is kept.
    CWeaponIdentification& operator+=(const CWeaponIdentification& other);
    bool operator==(const CWeaponIdentification& other) const {
        return m_itemType == other.m_itemType && m_flags == other.m_flags && m_flagMask == other.m_flagMask &&
               m_enchantment == other.m_enchantment;
    }

    uint16_t m_itemType = 0; // 0: any type
    uint32_t m_flags = 0;
    uint32_t m_flagMask = 0;
    uint32_t m_enchantment = 0;
};

class CImmunitiesWeapon {
  public:
    void Add(const CWeaponIdentification& entry) { m_entries.push_back(entry); }
    void ClearAll() { m_entries.clear(); }
    bool IsEmpty() const { return m_entries.empty(); }
    size_t GetCount() const { return m_entries.size(); }
    // 1 when the weapon matches an entry (the entry as the pattern), else 0.
    int OnList(const CWeaponIdentification& weapon) const;
    // The entries as 16-byte records in list order (u16 item type, 2 zero bytes, u32 flags,
    // u32 flag mask, u32 enchantment): a new array the caller frees with delete[], and its
    // length. An empty list gives null and 0.
    uint32_t Marshal(uint8_t** out) const;
    // Appends one entry for every whole 16 bytes of data (a remainder is ignored); null data
    // appends nothing.
    void Unmarshal(const uint8_t* data, uint32_t length);
    bool operator==(const CImmunitiesWeapon& other) const { return m_entries == other.m_entries; }
    bool operator!=(const CImmunitiesWeapon& other) const { return !(*this == other); }

    std::vector<CWeaponIdentification> m_entries;
};

struct CSelectiveWeaponType {
    int32_t m_slot = -1; // -1: any slot
    CAIObjectType m_type;
    CWeaponIdentification m_override; // a non-zero item type also restricts the weapons it applies to
};

class CSelectiveWeaponTypeList {
  public:
    void Add(const CSelectiveWeaponType& entry) { m_entries.push_back(entry); }
    void ClearAll() { m_entries.clear(); }
    // Merges into weapon, in list order, every entry whose slot is slot or -1, whose override
    // type is 0 or itemType, and whose creature type the target matches.
    void OverrideWeaponType(const CAIObjectType& target, int slot, int itemType, CWeaponIdentification& weapon) const;

    std::vector<CSelectiveWeaponType> m_entries;
};
