/*
 * Converts between the header in memory and the bytes of a character file, in which a fixed-size
 * header is followed directly by a creature file. Read and Write go through the fields in the same
 * order, so a change to one needs the same change in the other.
 */
#include "game/ccharacterfileheader.h"

#include <cstring>

#include "core/ByteReader.h"

// Packs two digit characters into one byte, the one at index 5 as the high half. For '2' and '1'
// the sum is 49 + 800 - 48 = 801, or 0x321, cut to 0x21. One subtraction of 48 is enough because
// 16 * 48 is a multiple of 256.
uint8_t CCharacterFileHeader::Version() const {
    return static_cast<uint8_t>(static_cast<uint8_t>(m_signature[7]) + 16 * static_cast<uint8_t>(m_signature[5]) - 48);
}

void CCharacterFileHeader::Name(char out[NAME_SIZE + 1]) const {
    std::memcpy(out, m_name, NAME_SIZE);
    // The stored name may fill all its bytes without a terminator.
    out[NAME_SIZE] = '\0';
}

// The header and version are filled in before the later checks, so use them only when this returns
// true.
bool CCharacterFileHeader::Read(const uint8_t* data, size_t size, CCharacterFileHeader& header, uint8_t& version,
                                const char** why) {
    const auto fail = [why](const char* reason) {
        if (why != nullptr) *why = reason;
        return false;
    };
    CByteReader reader(data, size);
    // Also keeps the unsigned size - SIZE below from wrapping.
    if (size < SIZE + LEAST_CREATURE_BYTES) return fail("the file is too short");
    const auto copy = [&reader](void* out, size_t count) {
        if (const uint8_t* bytes = reader.Bytes(count)) std::memcpy(out, bytes, count);
    };
    copy(header.m_signature, sizeof header.m_signature);
    version = header.Version();
    copy(header.m_name, NAME_SIZE);
    header.m_creatureOffset = reader.U32();
    header.m_creatureLength = reader.U32();
    for (int16_t& slot : header.m_quickWeaponSlots)
        slot = static_cast<int16_t>(reader.U16());
    for (int16_t& ability : header.m_quickWeaponAbilities)
        ability = static_cast<int16_t>(reader.U16());
    for (auto& spell : header.m_quickSpells)
        copy(spell, sizeof spell);
    for (int16_t& slot : header.m_quickItemSlots)
        slot = static_cast<int16_t>(reader.U16());
    for (int16_t& ability : header.m_quickItemAbilities)
        ability = static_cast<int16_t>(reader.U16());
    // A failed read inside copy is silent and is caught here.
    if (!reader.Ok() || reader.Position() != SIZE) return fail("the header is cut short");
    // The creature file lies right after the header, where the length check counts it.
    if (header.m_creatureOffset != SIZE) return fail("the creature file does not follow the header");
    if (header.m_creatureLength > size - SIZE) return fail("the creature file is cut short");
    if (header.m_creatureLength != size - SIZE) return fail("bytes follow the creature file");
    return true;
}

std::vector<uint8_t> CCharacterFileHeader::Write(const uint8_t* creature, uint32_t length) const {
    std::vector<uint8_t> bytes(SIZE + static_cast<size_t>(length), 0);
    size_t at = 0;
    const auto put = [&](const void* from, size_t count) {
        std::memcpy(bytes.data() + at, from, count);
        at += count;
    };
    const auto u16 = [&](int16_t value) {
        // Negative values keep their bit pattern: -2 is written as FE FF.
        const uint8_t two[2] = {static_cast<uint8_t>(value), static_cast<uint8_t>(static_cast<uint16_t>(value) >> 8)};
        put(two, 2);
    };
    const auto u32 = [&](uint32_t value) {
        const uint8_t four[4] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
                                 static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)};
        put(four, 4);
    };
    put(m_signature, sizeof m_signature);
    put(m_name, NAME_SIZE);
    // Offset and length come from the layout and the argument, not from the members.
    u32(SIZE);
    u32(length);
    for (int16_t slot : m_quickWeaponSlots)
        u16(slot);
    for (int16_t ability : m_quickWeaponAbilities)
        u16(ability);
    for (const auto& spell : m_quickSpells)
        put(spell, sizeof spell);
    for (int16_t slot : m_quickItemSlots)
        u16(slot);
    for (int16_t ability : m_quickItemAbilities)
        u16(ability);
    // With a null creature the zeros from the allocation remain.
    if (length > 0 && creature != nullptr) std::memcpy(bytes.data() + SIZE, creature, length);
    return bytes;
}
