// Writers of spell and item files with chosen abilities and effects, for the casting and item
// tests: every field the casting code reads is set, every other byte is 0.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ByteWriter.h"

// One effect block: opcode, target type, timing, duration, first parameter.
struct CEffectBlock {
    uint16_t opcode = 0;
    uint8_t target = 0;
    int32_t param1 = 0;
    uint16_t timing = 0;
    uint32_t duration = 0;
    int32_t saveBonus = 0;
};

struct CSpellAbility {
    uint8_t target = 1;
    uint16_t range = 30;
    uint16_t minLevel = 1;
    uint16_t castingTime = 0;
    uint16_t projectile = 1;
    std::vector<CEffectBlock> effects;
};

struct CSpellFile {
    uint32_t name = 0;
    uint32_t flags = 0;
    uint16_t type = 1;
    uint16_t level = 1;
    std::vector<CSpellAbility> abilities;
    std::string castingSound;
    uint16_t castingAnimation = 0;
    uint8_t school = 0;
    // The first blocks of the effect table.
    std::vector<CEffectBlock> castingEffects;
};

// The item variant: the 56-byte abilities read the range at 0x0E, the effect count and first
// effect at 0x1E and 0x20, and the projectile at 0x2A.
struct CItemAbility {
    uint16_t range = 1;
    uint16_t projectile = 1;
    std::vector<CEffectBlock> effects;
};

namespace spellwriter {

constexpr size_t HEADER_SIZE = 0x72;

inline void WriteBlock(CByteWriter& out, const CEffectBlock& effect) {
    out.U16(effect.opcode).U8(effect.target).U8(0).I32(effect.param1).I32(0).U16(effect.timing);
    out.U32(effect.duration).U8(100).U8(0).Zeros(8).I32(0).I32(0).I32(0).I32(effect.saveBonus).I32(0);
}

// Header fields both formats share: signature, name, flags and type, the table offsets.
inline void WriteHeader(CByteWriter& out, const char* signature, uint32_t name, uint32_t flags, uint16_t type,
                        uint16_t level, size_t abilityCount, size_t abilitySize) {
    const size_t effectOffset = HEADER_SIZE + abilityCount * abilitySize;
    out.Fixed(signature, 4).Fixed("V1  ", 4).U32(name).U32(0).Zeros(8).U32(flags).U16(type);
    out.Zeros(0x34 - 0x1E).U16(level).Zeros(0x64 - 0x36);
    out.U32(static_cast<uint32_t>(HEADER_SIZE)).U16(static_cast<uint16_t>(abilityCount));
    out.U32(static_cast<uint32_t>(effectOffset)).U16(0).U16(0);
}

} // namespace spellwriter

inline std::vector<unsigned char> WriteSpell(const CSpellFile& file) {
    CByteWriter out;
    spellwriter::WriteHeader(out, "SPL ", file.name, file.flags, file.type, file.level, file.abilities.size(), 40);
    uint16_t first = static_cast<uint16_t>(file.castingEffects.size());
    for (const CSpellAbility& ability : file.abilities) {
        out.Zeros(0x0C).U8(ability.target).U8(0).U16(ability.range).U16(ability.minLevel).U16(ability.castingTime);
        out.Zeros(10).U16(static_cast<uint16_t>(ability.effects.size())).U16(first).Zeros(4).U16(ability.projectile);
        first = static_cast<uint16_t>(first + ability.effects.size());
    }
    for (const CEffectBlock& effect : file.castingEffects)
        spellwriter::WriteBlock(out, effect);
    for (const CSpellAbility& ability : file.abilities)
        for (const CEffectBlock& effect : ability.effects)
            spellwriter::WriteBlock(out, effect);
    std::vector<unsigned char> bytes = out.Data();
    for (size_t i = 0; i < 8 && i < file.castingSound.size(); ++i)
        bytes[0x10 + i] = static_cast<unsigned char>(file.castingSound[i]);
    bytes[0x22] = static_cast<unsigned char>(file.castingAnimation);
    bytes[0x23] = static_cast<unsigned char>(file.castingAnimation >> 8);
    bytes[0x25] = file.school;
    bytes[0x70] = static_cast<unsigned char>(file.castingEffects.size());
    bytes[0x71] = static_cast<unsigned char>(file.castingEffects.size() >> 8);
    return bytes;
}

inline std::vector<unsigned char> WriteItemWithAbilities(const std::vector<CItemAbility>& abilities) {
    CByteWriter out;
    spellwriter::WriteHeader(out, "ITM ", 0, 0, 0, 0, abilities.size(), 56);
    uint16_t first = 0;
    for (const CItemAbility& ability : abilities) {
        out.Zeros(0x0E).U16(ability.range).Zeros(0x1E - 0x10).U16(static_cast<uint16_t>(ability.effects.size()));
        out.U16(first).Zeros(0x2A - 0x22).U16(ability.projectile).Zeros(56 - 0x2C);
        first = static_cast<uint16_t>(first + ability.effects.size());
    }
    for (const CItemAbility& ability : abilities)
        for (const CEffectBlock& effect : ability.effects)
            spellwriter::WriteBlock(out, effect);
    return out.Data();
}

// An item file with the header fields stores and inventories read: names, the used-up item,
// flags, type, price, stack size and lore, and one ability per charge count (charges at 0x22).
struct CItemFile {
    uint32_t unidentifiedName = 0;
    uint32_t identifiedName = 0;
    std::string usedUp;
    uint32_t flags = 0;
    uint16_t type = 0;
    uint32_t baseValue = 0;
    uint16_t maxStack = 1;
    uint16_t lore = 0;
    std::vector<uint16_t> charges;
};

inline std::vector<unsigned char> WriteItem(const CItemFile& file) {
    CByteWriter out;
    out.Fixed("ITM ", 4).Fixed("V1  ", 4).U32(file.unidentifiedName).U32(file.identifiedName);
    out.Fixed(file.usedUp, 8).U32(file.flags).U16(file.type).Zeros(0x34 - 0x1E).U32(file.baseValue);
    out.U16(file.maxStack).Zeros(8).U16(file.lore).Zeros(0x64 - 0x44);
    out.U32(static_cast<uint32_t>(spellwriter::HEADER_SIZE)).U16(static_cast<uint16_t>(file.charges.size()));
    out.U32(static_cast<uint32_t>(spellwriter::HEADER_SIZE + 56 * file.charges.size())).U16(0).U16(0);
    for (uint16_t charges : file.charges)
        out.U8(1).Zeros(0x22 - 1).U16(charges).Zeros(56 - 0x24);
    return out.Data();
}
