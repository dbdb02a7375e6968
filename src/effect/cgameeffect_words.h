// The opcodes that speak to the player rather than to the rules: the creature's name (103) and
// portrait (107), a string in the message log (139) or floating over the creature in a random cycle
// (330), portrait icons added (142) and taken away (240), notes on the area map (253, 254), and
// immunities to a portrait icon, a string or a visual effect (169, 267, 296). The name and the
// portrait are written into the creature's file statistics, which a saved game keeps; the notes
// into the area's. A portrait name that could not stand as a file name is refused with a logged
// error. Main thread only.
#pragma once

#include "effect/cgameeffect.h"

// The name string reference (opcode 103) becomes the first parameter. Done at once.
class CGameEffectName : public CGameEffect {
  public:
    static constexpr int32_t OPCODE = 103;
    using CGameEffect::CGameEffect;
    CGameEffect* Copy() override;
    int ApplyEffect(CGameSprite* creature) override;
};

// The small (second parameter 0) or large (1) portrait becomes the resource (opcode 107); the
// portrait before the first application is kept in resource 2. Permanent: done at once and kept;
// timed: applied on every pass and the kept portrait put back on removal.
class CGameEffectPortrait : public CGameEffect {
  public:
    static constexpr int32_t OPCODE = 107;
    using CGameEffect::CGameEffect;
    CGameEffect* Copy() override;
    int ApplyEffect(CGameSprite* creature) override;
    void OnRemove(CGameSprite* creature) override;
};

// The first parameter's string in the message log of every machine (opcode 139), when the effect
// text option shows effect strings; -1 shows nothing. Waits while the creature is dead.
class CGameEffectDisplayString : public CGameEffect {
  public:
    static constexpr int32_t OPCODE = 139;
    static constexpr uint32_t TEXT_COLOR = 0xBED7D7;
    static constexpr uint32_t EFFECT_TEXT_STRINGS = 0x8;
    using CGameEffect::CGameEffect;
    CGameEffect* Copy() override;
    int ApplyEffect(CGameSprite* creature) override;
};

// The second parameter's portrait icon while the effect lasts (opcode 142); icon 79 is never
// added, though the portrait is still redrawn.
class CGameEffectPortraitIcon : public CGameEffect {
  public:
    static constexpr int32_t OPCODE = 142;
    static constexpr int32_t NEVER_SHOWN = 79;
    using CGameEffect::CGameEffect;
    CGameEffect* Copy() override;
    int ApplyEffect(CGameSprite* creature) override;
};

// Takes away every portrait-icon effect of the second parameter's icon, equipped and timed
// (opcode 240). Done at once.
class CGameEffectRemovePortraitIcon : public CGameEffect {
  public:
    static constexpr int32_t OPCODE = 240;
    using CGameEffect::CGameEffect;
    CGameEffect* Copy() override;
    int ApplyEffect(CGameSprite* creature) override;
};

// Immunity to the portrait icon of the second parameter (opcode 169), while the effect lasts.
class CGameEffectImmunityToPortraitIcon : public CGameEffect {
  public:
    static constexpr int32_t OPCODE = 169;
    using CGameEffect::CGameEffect;
    CGameEffect* Copy() override;
    int ApplyEffect(CGameSprite* creature) override;
};

// Immunity to the display of the first parameter's string (opcode 267), while the effect lasts.
class CGameEffectImmunityToDisplayString : public CGameEffect {
  public:
    static constexpr int32_t OPCODE = 267;
    using CGameEffect::CGameEffect;
    CGameEffect* Copy() override;
    int ApplyEffect(CGameSprite* creature) override;
};

// Immunity to the visual effect named by the resource (opcode 296), while the effect lasts.
class CGameEffectImmunityToVisualEffect : public CGameEffect {
  public:
    static constexpr int32_t OPCODE = 296;
    using CGameEffect::CGameEffect;
    CGameEffect* Copy() override;
    int ApplyEffect(CGameSprite* creature) override;
};

// A predefined note of the first parameter's string in the second parameter's colour at the
// target point of the creature's area map (opcode 253), joining a note already there. Waits outside
// an area.
class CGameAddMapNote : public CGameEffect {
  public:
    static constexpr int32_t OPCODE = 253;
    using CGameEffect::CGameEffect;
    CGameEffect* Copy() override;
    int ApplyEffect(CGameSprite* creature) override;
};

// Takes the first parameter's string out of the note at the target point (opcode 254). Waits
// outside an area.
class CGameRemoveMapNote : public CGameEffect {
  public:
    static constexpr int32_t OPCODE = 254;
    using CGameEffect::CGameEffect;
    CGameEffect* Copy() override;
    int ApplyEffect(CGameSprite* creature) override;
};

// Text over the creature (opcode 330). Second parameter 1 starts a cycle that, while the effect
// lasts, shows one string at random from the special's count (12 when 0) from the word at 0x58
// (24916 when 0) every 20 to 59 ticks, through a delayed step effect (second parameter 2) that
// re-creates itself while the cycle's spell state 255 stands; any other value shows one string of
// the range once. The display mode is the word at 0x5C (1 when 0).
class CGameEffectFloatText : public CGameEffect {
  public:
    static constexpr int32_t OPCODE = 330;
    static constexpr int32_t MODE_ONCE = 0;
    static constexpr int32_t MODE_CYCLE = 1;
    static constexpr int32_t MODE_STEP = 2;
    static constexpr uint32_t CYCLE_SPELL_STATE = 255;
    static constexpr int32_t DEFAULT_COUNT = 12;
    static constexpr int32_t DEFAULT_FIRST = 24916;
    static constexpr uint32_t TEXT_COLOR = 0xD7C8A0;
    using CGameEffect::CGameEffect;
    CGameEffect* Copy() override;
    int ApplyEffect(CGameSprite* creature) override;
};
