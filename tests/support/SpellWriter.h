// Writers of spell and item files with chosen abilities and effects, for the casting, item and
// combat tests (and the sample's items): every field those read is set, every other byte is 0.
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
    int32_t param2 = 0;
    int32_t diceCount = 0;
    int32_t diceSize = 0;
    std::string resource = {};
    int32_t special = 0;
    uint8_t power = 0;
    uint32_t saveType = 0; // the saving-throw bits (1 spell, 2 breath, 4 death, 8 wands, 16 polymorph)
};

struct CSpellAbility {
    uint8_t target = 1;
    uint16_t range = 30;
    uint16_t minLevel = 1;
    uint16_t castingTime = 0;
    uint16_t projectile = 1;
    std::vector<CEffectBlock> effects;
    uint16_t location = 0; // the action-bar list that offers it
    std::string icon = {}; // its memorised-spell icon
    uint8_t targetCount = 0;
};

struct CSpellFile {
    uint32_t name = 0;
    uint32_t flags = 0;
    uint16_t type = 1;
    uint16_t level = 1;
    std::vector<CSpellAbility> abilities;
    // The casting visuals: the casting-animation number, the casting sound, the school and the
    // casting effects (the first blocks of the effect table).
    std::string castingSound;
    uint16_t castingAnimation = 0;
    uint8_t school = 0;
    std::vector<CEffectBlock> castingEffects;
    // Who may not learn it (classes and alignments; kits as A<<24 | B<<16 | C<<8 | D, each byte
    // stored apart), its secondary type, spell-book icon and description.
    uint32_t notUsableBy = 0;
    uint32_t kitMask = 0;
    uint8_t secondaryType = 0;
    std::string icon = {};
    uint32_t description = 0;
};

// The item variant: a 56-byte ability. The three fields first are what the item uses read (the
// range at 0x0E, the projectile at 0x2A, the effects counted at 0x1E from 0x20); the rest are
// the attack's fields (type 0: no ability, so the default is a magical one).
struct CItemAbility {
    uint16_t range = 1;
    uint16_t projectile = 1;
    std::vector<CEffectBlock> effects;
    uint8_t type = 3; // 1 melee, 2 ranged, 3 magical, 4 launcher; 0 counts as no ability
    uint8_t diceCount = 0;
    uint8_t diceSize = 0;
    int16_t damageBonus = 0;
    uint16_t damageType = 0;
    uint8_t launcherKind = 0; // 1 bow, 2 crossbow, 3 sling
    uint8_t speed = 0;
    int16_t toHitBonus = 0;
    uint16_t charges = 0;
    uint16_t depletion = 0; // 1 vanish, 2 used-up item, 3 unusable
    uint32_t flags = 0;     // 0x1: the strength damage bonus applies
    uint8_t alternativeDiceSize = 0;
    uint8_t alternativeDiceCount = 0;
    uint8_t alternativeDamageBonus = 0;
    uint8_t typeFlags = 0; // the byte after the type
    uint8_t targetType = 0;
    uint8_t school = 0; // the school and secondary type its effects carry
    uint8_t secondaryType = 0;
    uint16_t attackWeights[3] = {0, 0, 0};   // the three melee attack animations, in percent
    uint16_t launcherMarkers[3] = {0, 0, 0}; // after them, the bow, crossbow and sling markers
    uint8_t placement = 0;                   // the action-bar list that offers it (1 weapon, 3 item use)
    std::string icon = {};                   // its use icon
    uint8_t targetCount = 0;
};

// A whole item file: the header fields the rules read, the abilities and the equipping effects
// (written first in the effect table).
struct CItemFile {
    uint32_t unidentifiedName = 0; // string references
    uint32_t identifiedName = 0;
    uint32_t flags = 0; // 0x02 two-handed, 0x04 droppable, 0x10 cursed, 0x40, 0x2000, 0x2000000
    uint16_t type = 0;  // 12 a shield, 15 a bow, 20 a large sword, 5 arrows, 9 a potion, ...
    uint32_t notUsableBy = 0;
    uint8_t proficiency = 0; // the proficiency statistic it trains (89..134)
    std::string usedUp = {};
    uint32_t baseValue = 0; // the price before a store's markups
    uint16_t maxStack = 1;
    uint16_t lore = 0; // the lore needed to identify it
    uint32_t enchantment = 0;
    std::vector<CItemAbility> abilities;
    std::vector<CEffectBlock> equipping;
    // The paper-doll code (two characters), the minimum level and abilities, the kit mask
    // (A<<24 | B<<16 | C<<8 | D, each byte stored apart), the pictures, the weight and the
    // descriptions (string references).
    std::string animation = {};
    uint8_t minLevel = 0, minStr = 0, minStrBonus = 0, minInt = 0, minDex = 0, minWis = 0, minCon = 0, minChr = 0;
    uint32_t kitMask = 0;
    std::string icon = {};
    std::string groundIcon = {};
    std::string descriptionPicture = {};
    uint32_t weight = 0;
    uint32_t genericDescription = 0;
    uint32_t identifiedDescription = 0;
};

namespace spellwriter {

constexpr size_t HEADER_SIZE = 0x72;

inline void WriteBlock(CByteWriter& out, const CEffectBlock& effect) {
    out.U16(effect.opcode).U8(effect.target).U8(effect.power).I32(effect.param1).I32(effect.param2).U16(effect.timing);
    out.U32(effect.duration).U8(100).U8(0).Fixed(effect.resource, 8).I32(effect.diceCount).I32(effect.diceSize);
    out.U32(effect.saveType).I32(effect.saveBonus).I32(effect.special);
}

// One 56-byte item ability whose effects start at record first.
inline void WriteItemAbility(CByteWriter& out, const CItemAbility& a, uint16_t first) {
    out.U8(a.type).U8(a.typeFlags).U8(a.placement).U8(a.alternativeDiceSize).Fixed(a.icon, 8).U8(a.targetType);
    out.U8(a.targetCount).U16(a.range);
    out.U8(a.launcherKind).U8(a.alternativeDiceCount).U8(a.speed).U8(a.alternativeDamageBonus);
    out.U16(static_cast<uint16_t>(a.toHitBonus)).U8(a.diceSize).U8(a.school).U8(a.diceCount).U8(a.secondaryType);
    out.U16(static_cast<uint16_t>(a.damageBonus)).U16(a.damageType);
    out.U16(static_cast<uint16_t>(a.effects.size())).U16(first).U16(a.charges).U16(a.depletion).U32(a.flags);
    out.U16(a.projectile).U16(a.attackWeights[0]).U16(a.attackWeights[1]).U16(a.attackWeights[2]);
    out.U16(a.launcherMarkers[0]).U16(a.launcherMarkers[1]).U16(a.launcherMarkers[2]);
}

// Header fields both formats share: signature, name, flags and type, the table offsets.
inline void WriteHeader(CByteWriter& out, const char* signature, uint32_t name, uint32_t flags, uint16_t type,
                        uint16_t level, size_t abilityCount, size_t abilitySize, uint16_t animation = 0,
                        const std::string& sound = {}, size_t castingEffects = 0) {
    const size_t effectOffset = HEADER_SIZE + abilityCount * abilitySize;
    out.Fixed(signature, 4).Fixed("V1  ", 4).U32(name).U32(0).Fixed(sound, 8).U32(flags).U16(type);
    out.Zeros(0x22 - 0x1E).U16(animation).Zeros(0x34 - 0x24).U16(level).Zeros(0x64 - 0x36);
    out.U32(static_cast<uint32_t>(HEADER_SIZE)).U16(static_cast<uint16_t>(abilityCount));
    out.U32(static_cast<uint32_t>(effectOffset)).U16(0).U16(static_cast<uint16_t>(castingEffects));
}

} // namespace spellwriter

inline std::vector<unsigned char> WriteSpell(const CSpellFile& file) {
    CByteWriter out;
    spellwriter::WriteHeader(out, "SPL ", file.name, file.flags, file.type, file.level, file.abilities.size(), 40,
                             file.castingAnimation, file.castingSound, file.castingEffects.size());
    uint16_t first = static_cast<uint16_t>(file.castingEffects.size());
    for (const CSpellAbility& ability : file.abilities) {
        out.U16(0)
            .U16(ability.location)
            .Fixed(ability.icon, 8)
            .U8(ability.target)
            .U8(ability.targetCount)
            .U16(ability.range)
            .U16(ability.minLevel)
            .U16(ability.castingTime);
        out.Zeros(10).U16(static_cast<uint16_t>(ability.effects.size())).U16(first).Zeros(4).U16(ability.projectile);
        first = static_cast<uint16_t>(first + ability.effects.size());
    }
    for (const CEffectBlock& effect : file.castingEffects)
        spellwriter::WriteBlock(out, effect);
    for (const CSpellAbility& ability : file.abilities)
        for (const CEffectBlock& effect : ability.effects)
            spellwriter::WriteBlock(out, effect);
    std::vector<unsigned char> bytes = out.Data();
    bytes[0x25] = file.school;
    bytes[0x27] = file.secondaryType;
    for (int k = 0; k < 4; ++k) {
        bytes[0x1E + k] = static_cast<unsigned char>(file.notUsableBy >> (8 * k));
        bytes[0x50 + k] = static_cast<unsigned char>(file.description >> (8 * k));
        bytes[0x29 + 2 * k] = static_cast<unsigned char>(file.kitMask >> (24 - 8 * k));
    }
    for (size_t k = 0; k < 8 && k < file.icon.size(); ++k)
        bytes[0x3A + k] = static_cast<unsigned char>(file.icon[k]);
    return bytes;
}

inline std::vector<unsigned char> WriteItem(const CItemFile& file) {
    const size_t effectOffset = spellwriter::HEADER_SIZE + file.abilities.size() * 56;
    CByteWriter out;
    out.Fixed("ITM ", 4).Fixed("V1  ", 4).U32(file.unidentifiedName).U32(file.identifiedName);
    out.Fixed(file.usedUp, 8).U32(file.flags).U16(file.type);
    const auto kit = [&](int shift) { return static_cast<uint8_t>(file.kitMask >> shift); };
    out.U32(file.notUsableBy).Fixed(file.animation, 2).U8(file.minLevel).U8(0).U8(file.minStr).U8(0);
    out.U8(file.minStrBonus).U8(kit(24)).U8(file.minInt).U8(kit(16)).U8(file.minDex).U8(kit(8)).U8(file.minWis);
    out.U8(kit(0)).U8(file.minCon).U8(file.proficiency).U8(file.minChr).U8(0).U32(file.baseValue);
    out.U16(file.maxStack).Fixed(file.icon, 8).U16(file.lore).Fixed(file.groundIcon, 8).U32(file.weight);
    out.U32(file.genericDescription).U32(file.identifiedDescription).Fixed(file.descriptionPicture, 8);
    out.U32(file.enchantment);
    out.U32(static_cast<uint32_t>(spellwriter::HEADER_SIZE)).U16(static_cast<uint16_t>(file.abilities.size()));
    out.U32(static_cast<uint32_t>(effectOffset)).U16(0).U16(static_cast<uint16_t>(file.equipping.size()));
    uint16_t first = static_cast<uint16_t>(file.equipping.size());
    for (const CItemAbility& ability : file.abilities) {
        spellwriter::WriteItemAbility(out, ability, first);
        first = static_cast<uint16_t>(first + ability.effects.size());
    }
    for (const CEffectBlock& effect : file.equipping)
        spellwriter::WriteBlock(out, effect);
    for (const CItemAbility& ability : file.abilities)
        for (const CEffectBlock& effect : ability.effects)
            spellwriter::WriteBlock(out, effect);
    return out.Data();
}

inline std::vector<unsigned char> WriteItemWithAbilities(const std::vector<CItemAbility>& abilities) {
    CItemFile file;
    file.maxStack = 0;
    file.abilities = abilities;
    return WriteItem(file);
}
