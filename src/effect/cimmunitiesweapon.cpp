/*
 * Matches weapons against patterns, merges identities, and converts the immunity list to and from
 * bytes. OfType is the test behind OnList, with the list's entry as the pattern, while operator+=
 * does the merging for OverrideWeaponType. Marshal and Unmarshal must agree on the field offsets.
 */
#include "effect/cimmunitiesweapon.h"

#include <algorithm>

#include "core/ByteReader.h"

bool CWeaponIdentification::OfType(const CWeaponIdentification& pattern) const {
    if (pattern.m_itemType != 0 && pattern.m_itemType != m_itemType) return false;
    const uint32_t mask = pattern.m_flagMask & MASKABLE_FLAGS;
    // The XOR leaves a bit set where the two flags words differ, and the mask keeps the bits that
    // matter; a zero mask accepts any flags.
    if (((m_flags ^ pattern.m_flags) & mask) != 0) return false;
    // The pattern's enchantment is a ceiling: a pattern of 2 matches weapons of 0, 1 and 2 but not
    // 3.
    return m_enchantment <= pattern.m_enchantment;
}

CWeaponIdentification& CWeaponIdentification::operator+=(const CWeaponIdentification& other) {
    if (m_itemType != 0 && other.m_itemType != 0 && m_itemType != other.m_itemType) return *this;
    if (other.m_itemType != 0) m_itemType = other.m_itemType;
    m_flags |= other.m_flags;
    m_flagMask |= other.m_flagMask;
    m_enchantment = std::max(m_enchantment, other.m_enchantment);
    return *this;
}

int CImmunitiesWeapon::OnList(const CWeaponIdentification& weapon) const {
    for (const CWeaponIdentification& entry : m_entries)
        if (weapon.OfType(entry)) return 1;
    return 0;
}

namespace {

void PutU32(uint8_t* at, uint32_t value) {
    // Writes the lowest byte first whatever the machine's byte order: 0x01020304 becomes 04 03 02
    // 01.
    for (int i = 0; i < 4; ++i)
        at[i] = static_cast<uint8_t>(value >> (8 * i));
}

} // namespace

uint32_t CImmunitiesWeapon::Marshal(uint8_t** out) const {
    *out = nullptr;
    const uint32_t size = static_cast<uint32_t>(m_entries.size() * CWeaponIdentification::RECORD_SIZE);
    if (size == 0) return 0;
    // The parentheses zero the array, which gives bytes 2 and 3 of each record their value.
    uint8_t* bytes = new uint8_t[size]();
    for (size_t n = 0; n < m_entries.size(); ++n) {
        uint8_t* at = bytes + n * CWeaponIdentification::RECORD_SIZE;
        at[0] = static_cast<uint8_t>(m_entries[n].m_itemType);
        at[1] = static_cast<uint8_t>(m_entries[n].m_itemType >> 8);
        PutU32(at + 4, m_entries[n].m_flags);
        PutU32(at + 8, m_entries[n].m_flagMask);
        PutU32(at + 12, m_entries[n].m_enchantment);
    }
    *out = bytes;
    return size;
}

void CImmunitiesWeapon::Unmarshal(const uint8_t* data, uint32_t length) {
    if (data == nullptr) return;
    CByteReader reader(data, length);
    // Division drops a partial record: 40 bytes give two entries and leave 8 unread.
    for (uint32_t n = 0; n < length / CWeaponIdentification::RECORD_SIZE; ++n) {
        CWeaponIdentification entry;
        entry.m_itemType = reader.U16();
        reader.Skip(2);
        entry.m_flags = reader.U32();
        entry.m_flagMask = reader.U32();
        entry.m_enchantment = reader.U32();
        if (reader.Failed()) return;
        m_entries.push_back(entry);
    }
}

void CSelectiveWeaponTypeList::OverrideWeaponType(const CAIObjectType& target, int slot, int itemType,
                                                  CWeaponIdentification& weapon) const {
    // There is no stop at the first match: the overrides accumulate, so a later entry merges into
    // what earlier ones produced.
    for (const CSelectiveWeaponType& entry : m_entries) {
        if (entry.m_slot != -1 && entry.m_slot != slot) continue;
        if (entry.m_override.m_itemType != 0 && entry.m_override.m_itemType != itemType) continue;
        if (!target.OfType(&entry.m_type, 0, 0, 0)) continue;
        weapon += entry.m_override;
    }
}
