// The opcodes that shape a creature's swings and its defence against them: armour class, the
// number of attacks, THAC0, the to-hit and damage bonuses, damage luck, the damage-type
// modifiers, the critical-hit and critical-miss entries, the bard-song and backstab resources,
// and the lists combat consults per attack: bonuses against kinds of creatures and the weapon-type
// overrides. Every class overrides ApplyEffect (and Copy) alone and returns 1 from it.
//
// Armour class, THAC0 and the number of attacks follow the stat-modifier pattern (second
// parameter 0 add, 1 set, 2 percent; a permanent effect writes the base statistics once, ends
// and has the pass run again), each with its own deviations stated with its class. The bonus
// opcodes follow a reduced form without a base value; the rest write a value or append an entry
// to a list of the active statistics, which the rebuild empties, so an effect adds one entry per
// pass. The factory (CGameEffect::DecodeEffect) makes these classes for their opcodes. Main thread
// only.
#pragma once

#include <cstdint>

#include "effect/cgameeffect.h"

// Armour class: the second parameter names the class (0 armour class, 1 crushing, 2 missile, 4
// piercing, 8 slashing) and the first is subtracted (lower is better): permanently from the base
// word within -20..20, else from the bonus value. 16 is the at-most mode on armour class itself:
// it takes the lower of the value and the first parameter's low 16 bits (the base within
// -20..20, or the active value with no flag touched). Any other second parameter does nothing.
QU_EFFECT_CLASS(CGameEffectAC, 0)
// Number of attacks, in the half-attack code of CDerivedStats::NumAttacksShortToFloat: add
// combines codes, set (1 or 3) takes the code within 0..10, percent scales the base's attacks and
// rounds to the nearest half (halves upward). While either list holds an effect of this opcode
// with second parameter 3, every one of them does nothing.
QU_EFFECT_CLASS(CGameEffectAttackNo, 1)
// THAC0: add subtracts; the base byte is signed and every base and active write is held to 0..25
// (a permanent one formed in the byte, wrapping, before the limit).
QU_EFFECT_CLASS(CGameEffectThac0, 54)

// The bonus opcodes, without a base value and whatever the timing: add to the active or the bonus
// value, set the active value, or take a percentage of the value before the pass into it. The
// 16-bit ones take the low 16 bits of the first parameter to set and scale.
QU_EFFECT_CLASS(CGameEffectDamageMod, 73)           // damage bonus, 16-bit, add to the bonus
QU_EFFECT_CLASS(CGameEffectMissileTHAC0Bonus, 167)  // missile to-hit, 16-bit, add to the active
QU_EFFECT_CLASS(CGameEffectHitMod, 278)             // to-hit, 16-bit, add to the bonus; never done
QU_EFFECT_CLASS(CGameEffectMeleeTHAC0Bonus, 284)    // melee to-hit, 32-bit, add to the active
QU_EFFECT_CLASS(CGameEffectMeleeDamageBonus, 285)   // melee damage, 32-bit, add to the active
QU_EFFECT_CLASS(CGameEffectMissileDamageBonus, 286) // missile damage, 32-bit, add to the active
QU_EFFECT_CLASS(CGameEffectFistTHAC0Bonus, 288)     // fist to-hit, 32-bit, add to the active
QU_EFFECT_CLASS(CGameEffectFistDamageBonus, 289)    // fist damage, 32-bit, add to the active
// Left- and right-hand THAC0 bonuses, 32-bit, add to the bonus; an effect that writes stays.
QU_EFFECT_CLASS(CGameEffectThac0Left, 305)
QU_EFFECT_CLASS(CGameEffectThac0Right, 306)

// Damage luck: the first parameter added to the active value.
QU_EFFECT_CLASS(CGameEffectDamageLuck, 250)
// One damage type's modifier (second parameter 0..10) raised in the bonus block by the first
// parameter's low 16 bits; any other index does nothing.
QU_EFFECT_CLASS(CGameEffectSpecificDamageMod, 332)
// The spell a bard's song casts and the one a backstab casts on its victim: the effect's resource.
QU_EFFECT_CLASS(CGameEffectBardSong, 251)
QU_EFFECT_CLASS(CGameEffectBackStabSpell, 340)
// Backstab immunity: the statistic takes the second parameter and spell state 40 is set.
QU_EFFECT_CLASS(CGameEffectImmunityToBackstab, 292)

// Critical entries, one appended per pass: the hit bonus (301) and the miss modifier (362) add
// the first parameter to the critical range, the hit spell (341) and the miss spell (361) cast
// their resource on a critical swing. A non-zero second parameter limits the entry to the
// effect's own slot; the special field and the third parameter restrict it further (ability and
// item type, 0 any).
QU_EFFECT_CLASS(CGameEffectCriticalHitBonus, 301)
QU_EFFECT_CLASS(CGameEffectCriticalHitSpell, 341)
QU_EFFECT_CLASS(CGameEffectCriticalMissSpell, 361)
QU_EFFECT_CLASS(CGameEffectCriticalMissModifier, 362)

// The creature-type lists. A selector starts as anyone; the second parameter names the one field
// the first parameter's low byte fills (2 EA, 3 GENERAL, 4 RACE, 5 CLASS, 6 SPECIFIC, 7 GENDER, 8
// ALIGN; any other matches anyone).
//
// To-hit (178) and damage (179) against the selected creatures: the bonus is the third parameter,
// which a non-zero special fills first while it is 0.
QU_EFFECT_CLASS(CGameEffectSelectiveToHitBonus, 178)
QU_EFFECT_CLASS(CGameEffectSelectiveDamageBonus, 179)
// The creature's weapons count as enchanted to special against the selected creatures: a weapon
// override of the item type in the fourth parameter's low 16 bits (0 any), for the slot the third
// parameter keys: the off-hand, any slot, or the weapon slot selected when the pass runs; any
// other key is the effect's own slot.
class CGameEffectSelectiveEnchantmentBonus : public CGameEffect {
  public:
    static constexpr int32_t OPCODE = 344;
    static constexpr int32_t KEY_SELECTED_WEAPON = 1;
    static constexpr int32_t KEY_SHIELD = 2;
    static constexpr int32_t KEY_ANY = 3;
    static constexpr int32_t SLOT_SHIELD = 9;

    using CGameEffect::CGameEffect;
    CGameEffect* Copy() override;
    int ApplyEffect(CGameSprite* creature) override;
};
// The creature's weapons count as another kind against anyone: the second parameter (1..11) sets
// or clears one of the item flags 0x40, 0x100, 0x2, 0x10 and 0x200 in the override, or (0) gives
// it the first parameter as enchantment, with 0x40 set when it is non-zero; the slot is keyed as
// for opcode 344, special replacing the key first when it is set.
QU_EFFECT_CLASS(CGameEffectOverrideWeaponType, 345)
