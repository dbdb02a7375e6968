// The 100-byte header of an exported character file ("CHR V2.0" / "CHR V2.1"): the signature, the
// character's name, where the creature file lies and the quick slots; the creature file follows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class CCharacterFileHeader {
  public:
    static constexpr uint32_t SIZE = 100;
    static constexpr size_t NAME_SIZE = 32;
    // The fewest creature bytes an import reads (the version is known from then on).
    static constexpr uint32_t LEAST_CREATURE_BYTES = 10;

    char m_signature[8] = {};
    char m_name[NAME_SIZE] = {}; // not terminated when all 32 bytes are used
    uint32_t m_creatureOffset = SIZE;
    uint32_t m_creatureLength = 0;
    int16_t m_quickWeaponSlots[4] = {};
    int16_t m_quickWeaponAbilities[4] = {};
    char m_quickSpells[3][8] = {};
    int16_t m_quickItemSlots[3] = {};
    int16_t m_quickItemAbilities[3] = {};

    // The version byte of the signature: character 7 + 16 x character 5 - 48, in 8 bits (0x20 for
    // "CHR V2.0", 0x21 for "CHR V2.1").
    uint8_t Version() const;
    // The name field as text (up to 32 bytes, the first zero ends it).
    void Name(char out[NAME_SIZE + 1]) const;

    // Reads a whole file through the bounded reader. The header must be followed by at least
    // LEAST_CREATURE_BYTES (version is then set, whatever follows); the creature file must lie at
    // offset 100 and end the file exactly. False otherwise, with why naming the fault.
    static bool Read(const uint8_t* data, size_t size, CCharacterFileHeader& header, uint8_t& version,
                     const char** why);
    // The header's 100 bytes followed by the creature file.
    std::vector<uint8_t> Write(const uint8_t* creature, uint32_t length) const;
};
