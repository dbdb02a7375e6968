// The dispels and removals: effects that take other effects off their creature, by a dispel roll
// against the casters' levels, by school or secondary type and power, by the spell they came
// from, by opcode, or (removing curses) with the cursed items that carried them. Each acts once,
// on its first pass, and ends; the effect doing the work stays where its list's walk holds it,
// and every effect it takes away gets its OnRemove on the creature before it is deleted. The
// statistics the removed effects wrote go with the next rebuild, which the dispels ask for at
// once. The factory (CGameEffect::DecodeEffect) makes these classes for their opcodes. Main
// thread only.
#pragma once

#include <cstdint>

#include "effect/cgameeffect.h"

class CGameSprite;

// Dispel magic (58). Parameter 2's low half is the mode: 0 takes every dispellable effect of
// both lists; 1 dispels at the effect's own caster level and any other mode at parameter 1, each
// dispellable effect staying unless the roll beats its resistance. Parameter 2's high half says
// what becomes of a created weapon (slot 34): 0 it goes, 2 it goes in mode 0 or when the roll
// reaches its resistance against the creature's casting level, anything else it stays.
class CGameEffectDispelEffects : public CGameEffect {
  public:
    static constexpr int32_t OPCODE = 58;
    static constexpr int32_t MODE_ALL = 0;
    static constexpr int32_t MODE_CASTER_LEVEL = 1;
    static constexpr int32_t WEAPON_DESTROY = 0;
    static constexpr int32_t WEAPON_CHECK = 2;
    using CGameEffect::CGameEffect;
    CGameEffect* Copy() override;
    int ApplyEffect(CGameSprite* creature) override;
    // The dispel roll, 0..99, from the creature's dice.
    static int32_t Roll();
    // What an effect cast at casterLevel resists a dispel at dispelLevel with: levels above the
    // dispeller's count 10 each, levels at or below it 5. With asUnsigned the two levels compare
    // as unsigned numbers (which side is higher), as a dispel at its caster level reads them.
    static int64_t Resistance(int64_t casterLevel, int64_t dispelLevel, bool asUnsigned);
};

// Dispel by school (220) and by secondary type (221): every effect of school (secondary type)
// parameter 2 of power up to parameter 1 goes, but those of timing 9. Dispel one spell by school
// (229) and secondary type (230): in each list, only the effects of the one spell of the highest
// power in 1..parameter 1, timing 9 included. A created weapon whose creating effect went is
// destroyed; when anything went, the creature's name and the line of the school (secondary
// type) from "MSCHOOL" ("MSECTYPE") reach the message log.
QU_EFFECT_CLASS(CGameEffectDispelSchool, 220)
QU_EFFECT_CLASS(CGameEffectDispelSecondaryType, 221)
QU_EFFECT_CLASS(CGameEffectDispelSchoolOne, 229)
QU_EFFECT_CLASS(CGameEffectDispelSecondaryTypeOne, 230)
// Remove spell immunity (266): every spell immunity (206) to the resource, equipped then timed.
// An empty resource names no spell and removes nothing.
QU_EFFECT_CLASS(CGameEffectRemoveSpellImmunity, 266)
// Remove effects of a source (321): every effect whose source resource is the resource;
// parameter 2 1 the equipped list only, 2 the timed list only, anything else both.
QU_EFFECT_CLASS(CGameEffectRemoveEffectOfResource, 321)
// Remove all of an opcode (337): every effect of opcode parameter 2 (its low half) and, unless
// parameter 1 is -1, of second parameter parameter 1, equipped then timed, whatever its timing.
QU_EFFECT_CLASS(CGameEffectRemoveAllOfType, 337)

// Remove curse (26): every cursed item the creature wears (slots 0..9), holds selected or as
// the selected weapon's launcher is taken off; every cursed item in slots 0..38 then moves to an
// empty inventory slot (a party member's from 18 up, another creature's from 33 down to 15, never the created
// weapon's slot 34) or,
// when none is free, to the ground. A weapon change arms the best melee weapon. The cursed-item
// effects (283) leave both lists and the other machines learn the new equipment.
class CGameEffectRemoveCurse : public CGameEffect {
  public:
    static constexpr int32_t OPCODE = 26;
    static constexpr uint32_t ITEM_FLAG_CURSED = 0x10;
    static constexpr int32_t OPCODE_CURSED_ITEM_EFFECT = 283;
    using CGameEffect::CGameEffect;
    CGameEffect* Copy() override;
    int ApplyEffect(CGameSprite* creature) override;
};
