// The effects on how fast a creature acts and moves and how it casts: haste and slow, which undo
// each other before either takes hold, the movement rate, the modal-state movement check, mental
// and physical speed, spell slots, spell failure, spell duration, casting level and the wild
// surge's force and roll. Each writes the creature's statistics of the pass on every pass it
// stays listed (the permanent haste and slow write the base state word too, and end). The factory
// (CGameEffect::DecodeEffect) makes these classes for their opcodes. Main thread only.
#pragma once

#include <cstdint>

#include "effect/cgameeffect.h"

// The state bits of the two speeds and the portrait icons they show.
struct CGameEffectSpeedStates {
    static constexpr uint32_t STATE_HASTED = 0x8000;
    static constexpr uint32_t STATE_SLOWED = 0x10000;
    static constexpr int32_t ICON_HASTED = 38;
    static constexpr int32_t ICON_SLOWED = 41;
    static constexpr int32_t ICON_IMPROVED_HASTE = 110;
    // The portrait-icon effect whose second parameter names the icon.
    static constexpr int32_t OPCODE_PORTRAIT_ICON = 142;
};

// Haste (16) and its second form (317): on a slowed creature only the slow is lifted (its bit, the
// slowed icon and the effects showing it); otherwise the hasted bit and icon. Parameter 2: 1
// improved haste (its icon 110), 2 the animation's haste alone, any other plain haste.
QU_EFFECT_CLASS(CGameEffectHaste, 16)
QU_EFFECT_CLASS(CGameEffectHaste2, 317)
// Slow (40): on a hasted creature only the haste is lifted (a permanent slow stays listed, so it
// slows on the next pass); otherwise the slowed bit and icon 41.
QU_EFFECT_CLASS(CGameEffectSlow, 40)
// Movement rate (126 and 176): the animation's move scale by parameter 2: 0 adds the low byte of
// parameter 1, 1 sets it, 2 and 5 take the low 16 bits of parameter 1 as a percentage of the
// default or the current scale. Nothing for an animation whose default scale is 0.
class CGameEffectMovementRate : public CGameEffect {
  public:
    static constexpr int32_t OPCODE = 126;
    static constexpr int32_t OPCODE_2 = 176;
    using CGameEffect::CGameEffect;
    CGameEffect* Copy() override;
    int ApplyEffect(CGameSprite* creature) override;
};
// Modal-state movement check (363): while the creature keeps its modal state (the one of special,
// when special is set) and stands still, the effect waits; once the creature moves, the modal
// state ends, the effects of this effect's source resource leave both lists and the creature
// becomes immune to that spell. Without the modal state the effect ends.
QU_EFFECT_CLASS(CGameEffectMovementRateModal, 363)
// Mental speed (189): parameter 2 of 2 sets MENTALSPEED whatever came before, 1 sets it unless a
// 2 did, any other adds to it unless a set did, in whatever order the effects come.
class CGameEffectMentalSpeed : public CGameEffect {
  public:
    static constexpr int32_t OPCODE = 189;
    static constexpr int32_t MODE_ADD = 0;
    static constexpr int32_t MODE_SET = 1;
    static constexpr int32_t MODE_SET_FIRST = 2;
    using CGameEffect::CGameEffect;
    CGameEffect* Copy() override;
    int ApplyEffect(CGameSprite* creature) override;
};
// Physical speed (190): PHYSICALSPEED is the signed low byte of parameter 1.
QU_EFFECT_CLASS(CGameEffectPhysicalSpeed, 190)
// Spell slots (42 wizard, nine levels; 62 priest, seven levels) of the pass's memorisation
// records: parameter 2 of 0 doubles both counts of levels 1 to parameter 1, 512 doubles level
// parameter 1 alone, any other is a mask of levels (bit 0 level 1) each of which, when it has
// slots at all, gains parameter 1 in both counts. Counts are 16-bit.
class CGameEffectSpellMemorizationMage : public CGameEffect {
  public:
    static constexpr int32_t OPCODE = 42;
    static constexpr int32_t PARAM2_DOUBLE_UP_TO = 0;
    static constexpr int32_t PARAM2_DOUBLE_ONE = 512;
    using CGameEffect::CGameEffect;
    CGameEffect* Copy() override;
    int ApplyEffect(CGameSprite* creature) override;
};
QU_EFFECT_CLASS(CGameEffectSpellMemorizationCleric, 62)
// Spell failure (60): the unsigned low byte of parameter 1 added to the wizard (parameter 2 of 0,
// 3), priest (1, 4) or innate (2, 5) failure; 3 to 5 also set dead magic.
QU_EFFECT_CLASS(CGameEffectCastingFailure, 60)
// Spell duration (99): the wizard (parameter 2 of 0), priest (1) or other (2) duration
// percentage is the low 16 bits of parameter 1.
QU_EFFECT_CLASS(CGameEffectDurationCasting, 99)
// Casting level (191): the wizard (parameter 2 of 0) or priest (1) casting-level bonus is the
// signed low byte of parameter 1.
QU_EFFECT_CLASS(CGameEffectCastingLevelBonus, 191)
// Forced surge (280): FORCESURGE is parameter 2 while the effect lasts.
QU_EFFECT_CLASS(CGameEffectForceSurge, 280)
// Surge roll modifier (281): SURGEMOD gains the signed low 16 bits of parameter 1 (parameter 2 of
// 0), is the unsigned low byte (1), or that percentage of its value before the pass (2).
QU_EFFECT_CLASS(CGameEffectSurgeMod, 281)
