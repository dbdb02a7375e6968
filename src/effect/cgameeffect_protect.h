// The protection opcodes: immunities to projectiles, effects, spell levels, schools, secondary
// types, spells, weapons, items and kinds of creatures; the bounces that send spells back to
// their caster; the spell trap; and the protections that count the spells they stop.
//
// Each writes one entry into a list of the creature's live statistics (cimmunities.h and its
// kin) on every pass it stays listed, so it lasts exactly as long as the effect; the admission
// check and the bounce list read the lists. The counting protections are worn down by the bounce
// list (it lowers their first parameter) and, once used up, cast their expiry spell and end. The
// factory (CGameEffect::DecodeEffect) makes these classes for their opcodes; every one copies
// itself through CopyAs. Main thread only.
#pragma once

#include <cstdint>

#include "effect/cgameeffect.h"

// One class per opcode (QU_EFFECT_CLASS), each overriding ApplyEffect (and Copy) alone.

// The same with OnRemove.
#define QU_PROTECT_EFFECT_CLASS_REMOVED(NAME, NUMBER)                                                                  \
    class NAME : public CGameEffect {                                                                                  \
      public:                                                                                                          \
        static constexpr int32_t OPCODE = NUMBER;                                                                      \
        using CGameEffect::CGameEffect;                                                                                \
        CGameEffect* Copy() override;                                                                                  \
        int ApplyEffect(CGameSprite* creature) override;                                                               \
        void OnRemove(CGameSprite* creature) override;                                                                 \
    };

// Lists of plain values: the second parameter, a projectile id, school or secondary type. The
// school and secondary-type bounces show portrait icon 67.
QU_EFFECT_CLASS(CGameEffectImmunityToProjectile, 83)
QU_EFFECT_CLASS(CGameEffectBounceProjectile, 197)
QU_EFFECT_CLASS(CGameEffectBounceSchool, 202)
QU_EFFECT_CLASS(CGameEffectBounceSecondaryType, 203)
QU_EFFECT_CLASS(CGameEffectImmunitySchool, 204)
QU_EFFECT_CLASS(CGameEffectImmunitySecondaryType, 205)
// The spell-level flags: level = the first parameter, 0..9 only (anything else sets nothing).
// The bounce shows icon 67 when it sets a flag.
QU_EFFECT_CLASS(CGameEffectImmunityToSpellLevel, 102)
QU_EFFECT_CLASS(CGameEffectBounceLevel, 199)
// A spell turned back by name (the resource), with no text.
QU_EFFECT_CLASS(CGameEffectBounceSpell, 207)
// An item (the resource) or item type (the first parameter) that may not be equipped, with the
// text that says why (the first parameter, or the special field for the type); the second
// parameter 0 writes the first list, any other the second.
QU_EFFECT_CLASS(CGameEffectRestrictEquipItem, 180)
QU_EFFECT_CLASS(CGameEffectRestrictEquipItemType, 181)
// Weapons that cannot harm the creature, by the second parameter: 0 those of enchantment up to
// the first parameter; 1..11 those whose flag 0x40, 0x100, 0x2, 0x10 or 0x200 is set (odd) or
// clear (even), whatever their enchantment, except 5: unenchanted weapons without 0x100; 12 and
// above, unenchanted weapons.
QU_EFFECT_CLASS(CGameEffectImmuneToWeapon, 120)
// Kinds of creatures by one field of the selector: the first parameter's low byte as the
// enemy-ally (second parameter 2), general (3), race (4), class (5), specific (6), gender (7) or
// alignment (8); any other second parameter leaves the selector as it started. 100 keeps such
// creatures from finding this one in their searches; 219 gives saves of +2 against them.
QU_EFFECT_CLASS(CGameEffectProtectionFromCreature, 100)
QU_EFFECT_CLASS(CGameEffectProtectionCircle, 219)
// A bounce of every effect of the opcode in the second parameter (icon 67). An opcode the
// factory has no class for bounces nothing.
QU_EFFECT_CLASS(CGameEffectBounceEffect, 198)

// Immunity to every effect of the opcode in the second parameter; for opcode 24 only those whose
// second parameter is 0. An opcode without a class stops nothing. Removing it ends the immunity
// at once, not only at the next pass.
QU_PROTECT_EFFECT_CLASS_REMOVED(CGameEffectImmunityToEffect, 101)

// Spell immunity while the spell-protection row of the second parameter holds for the creature
// (against the effect's source when that is a creature; the first parameter stands in for a
// row value of -1); the effect ends at the first pass at which it does not. Opcode 318 keeps
// the entry silent; 324 names its text by the row's statistic.
QU_EFFECT_CLASS(CGameEffectImmunitySpellKSR, 318)

// The counting protections: the first parameter is the count, the second the spell level (200,
// 201, 259: 0..9, compared unsigned; other levels set nothing) or the school or secondary type.
// Once the count is 0 or less the expiry spell is cast at the creature and the effect ends: the
// resource, or, when that is empty, the source resource with "B" appended (an eight-letter name
// has its last letter replaced, so that the protection does not cast itself again).
// Icons: 200 65, 201 67, 259 117, 223 and 226 73, 227 and 228 67. Removing 200 or 201 plays
// "EFF_E02".
QU_PROTECT_EFFECT_CLASS_REMOVED(CGameEffectBounceLevelDecrement, 200)
QU_PROTECT_EFFECT_CLASS_REMOVED(CGameEffectImmunityLevelDecrement, 201)
QU_EFFECT_CLASS(CGameEffectSpellTrapLevelDecrement, 259)
QU_EFFECT_CLASS(CGameEffectImmunitySchoolDecrement, 223)
QU_EFFECT_CLASS(CGameEffectImmunitySecondaryTypeDecrement, 226)
QU_EFFECT_CLASS(CGameEffectBounceSchoolDecrement, 227)
QU_EFFECT_CLASS(CGameEffectBounceSecondaryTypeDecrement, 228)

#undef QU_PROTECT_EFFECT_CLASS_REMOVED

namespace protect {

// The spell a used-up counting protection casts: the resource, else the source resource with 'B'
// appended, or, for a name of eight letters, its last letter replaced by 'B'.
CResRef ExpirySpell(const CResRef& resource, const CResRef& sourceResource);

} // namespace protect
