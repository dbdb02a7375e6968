// The opcodes that let a creature find things out or see more: alignment and magic detection
// (a colour pulse, a sound and a line), tracking of creatures and spawn points with the area's
// tracking text, hiding and illusion-seeing skills, clairvoyance, exploring the area, the
// weather, clean air, and a few flags of the pass's statistics that other code reads. Knock,
// identify and detect traps do their work through their projectiles and only end here; show
// creatures does nothing. Exploring and cleaning the air reach every machine as messages and
// change the area's state, which a saved area keeps; the rest is redone on every pass or shown
// once. Main thread only.
#pragma once

#include <cstdint>

#include "effect/cgameeffect.h"

// The flag opcodes write one statistic of the pass while they last, and never end by
// themselves: 114 identify mode := 1, 188 aura cleansing := the second parameter, 268 explore
// := 1, 287 no selection circle := 1. 1.
QU_EFFECT_CLASS(CGameEffectDither, 114)
QU_EFFECT_CLASS(CGameEffectAuraCleansing, 188)
QU_EFFECT_CLASS(CGameEffectExplore, 268)
QU_EFFECT_CLASS(CGameEffectDisableCircle, 287)

// Detect alignment (opcode 115): second parameter 0 evil, 1 neutral, 2 good. A creature of a
// matching ALIGN pulses in the row's colour (an opcode-50 effect of period 30), the row's sound
// plays on every machine and, with "Effect Text Level" bit 0x8, the row's line shows. Ends
// whether it matched or not. 1.
class CGameEffectDetectAlignment : public CGameEffect {
  public:
    static constexpr int32_t OPCODE = 115;
    static constexpr uint32_t PULSE_PERIOD = 0x1E0000; // period 30 in the pulse's second parameter
    static constexpr uint32_t TEXT_LEVEL_DETECTION = 0x8;
    static constexpr uint32_t TEXT_COLOR = 0xBED7D7;
    using CGameEffect::CGameEffect;
    CGameEffect* Copy() override;
    int ApplyEffect(CGameSprite* creature) override;
};

// Show area (opcode 117): the creature's whole area becomes explored, on every machine, by
// message. Ends. 1.
class CGameEffectShowArea : public CGameEffect {
  public:
    static constexpr int32_t OPCODE = 117;
    using CGameEffect::CGameEffect;
    CGameEffect* Copy() override;
    int ApplyEffect(CGameSprite* creature) override;
};

// Show creatures (opcode 118): the work is elsewhere; the effect does nothing and stays. 1.
class CGameEffectShowCreatures : public CGameEffect {
  public:
    static constexpr int32_t OPCODE = 118;
    using CGameEffect::CGameEffect;
    CGameEffect* Copy() override;
    int ApplyEffect(CGameSprite* creature) override;
};

// Knock (125), identify (149) and detect traps (150): their projectiles do the work; the
// effect only ends. 1.
QU_EFFECT_CLASS(CGameEffectKnock, 125)
QU_EFFECT_CLASS(CGameEffectIdentify, 149)
QU_EFFECT_CLASS(CGameEffectDetectTraps, 150)

// Reveal magic (opcode 225): a creature carrying any dispellable effect (timed or equipped)
// pulses green and the detection sound plays on every machine. Ends. 1.
class CGameEffectRevealMagic : public CGameEffect {
  public:
    static constexpr int32_t OPCODE = 225;
    using CGameEffect::CGameEffect;
    CGameEffect* Copy() override;
    int ApplyEffect(CGameSprite* creature) override;
};

// Clairvoyance (opcode 239): a viewpoint for the creature in its area for the rest of the
// duration, of the kind in the low byte of the second parameter; ends. In no area it waits. 1.
class CGameEffectClairvoyance : public CGameEffect {
  public:
    static constexpr int32_t OPCODE = 239;
    using CGameEffect::CGameEffect;
    CGameEffect* Copy() override;
    int ApplyEffect(CGameSprite* creature) override;
};

// Clean air (opcode 273): the creature's area drops its projectiles, temporal objects and
// fireballs of the kinds the table the resource names lists (an empty resource: the area's own
// list), on every machine by message; ends. A resource that is no valid name cleans nothing
// and ends. In no area it waits. 1.
class CGameEffectCleanAir : public CGameEffect {
  public:
    static constexpr int32_t OPCODE = 273;
    using CGameEffect::CGameEffect;
    CGameEffect* Copy() override;
    int ApplyEffect(CGameSprite* creature) override;
};

// Hide in shadows (275, statistic 135 from the base byte 0x45) and detect illusions (276,
// statistic 136 from the base byte 0x64): second parameter 0 adds to the pass's bonus (the low
// 16 bits, signed; timing 9 the whole first parameter to the more-than-permanent bonus, 180 or
// 181), 1 sets the active value to the low byte, 2 sets it to that percent (low 16 bits,
// signed) of the base. No permanent branch: the base byte is never written, timing 1 acts as
// any other and the effect never ends by itself. Other modes do nothing. No limits. 1.
QU_EFFECT_CLASS(CGameEffectHideInShadows, 275)
QU_EFFECT_CLASS(CGameEffectDetectIllusion, 276)

// Tracking (opcode 307): the creatures within range (the first parameter's low 16 bits, seen
// through the creature's visible-terrain table) that are not immune to tracking, and the spawn
// points within range, get their tracking countdowns set to the rest of the duration; then the
// area's row of "TRACKING" speaks: "O_<n>" shows string n, a plain number n shows the tracking
// line (engine string 0xBC) with string n as <CREATURE>, -1 or anything else shows nothing.
// Ends. 1.
class CGameEffectTracking : public CGameEffect {
  public:
    static constexpr int32_t OPCODE = 307;
    static constexpr uint32_t TRACKING_LINE = 0xF000BC;
    static constexpr uint32_t TEXT_COLOR = 0xBED7D7;
    using CGameEffect::CGameEffect;
    CGameEffect* Copy() override;
    int ApplyEffect(CGameSprite* creature) override;
};

// Change weather (opcode 320): while it lasts, on every pass, the current area's weather
// becomes the kind in the low byte of the first parameter, if the area is an outdoor one. 1.
class CGameEffectChangeWeather : public CGameEffect {
  public:
    static constexpr int32_t OPCODE = 320;
    using CGameEffect::CGameEffect;
    CGameEffect* Copy() override;
    int ApplyEffect(CGameSprite* creature) override;
};
