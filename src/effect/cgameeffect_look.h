// The opcodes that change how a creature looks and sounds without touching a statistic: the
// colour opcodes, which recolour the animation and list what they did in the colour lists on
// every pass they stay (7, 8, 9, 51, 52), and the ones that act once: casting glows and spell hits
// (140, 141, 327), visual effects (215), sparkles (41), blood, flames, sparks and acid (170),
// movies (152), sounds (174) and the screen's shaking (269). The colour pulses 50 and 61 hand their
// work to an engine (cgameeffect_persistent.h). Names of movies, sounds and visual effects that
// could not stand as a file name are refused with a logged error. Main thread only.
#pragma once

#include "effect/cgameeffect.h"

// Range selectors: the layer in the high four bits, the colour range 0..6 in the low four.
struct CLookRanges {
    static constexpr uint8_t RANGE_BODY = 0x00;
    static constexpr uint8_t RANGE_WEAPON = 0x10;
    static constexpr uint8_t RANGE_SHIELD = 0x20;
    static constexpr uint8_t RANGE_HELMET = 0x30;
    static constexpr int32_t EVERY_RANGE = 255;
    // The shield slot of the equipment, whose weapon-layer colours go to the shield layer.
    static constexpr int32_t SLOT_SHIELD = 9;
};

// Palette colour of every range or of one (opcode 7): the first parameter's low byte; the second
// parameter the selector, 255 every range.
class CGameEffectColorChange : public CGameEffect {
  public:
    static constexpr int32_t OPCODE = 7;
    using CGameEffect::CGameEffect;
    CGameEffect* Copy() override;
    int ApplyEffect(CGameSprite* creature) override;
};

// A steady glow (opcode 8): the colour in the first parameter's upper three bytes, the second
// parameter the selector. Its removal has the next pass clear the glow.
class CGameEffectColorGlowSolid : public CGameEffect {
  public:
    static constexpr int32_t OPCODE = 8;
    using CGameEffect::CGameEffect;
    CGameEffect* Copy() override;
    int ApplyEffect(CGameSprite* creature) override;
    void OnRemove(CGameSprite* creature) override;
};

// A pulsing glow (opcode 9): the selector in the second parameter's low 16 bits, the period in
// bits 16..23.
class CGameEffectColorGlowPulse : public CGameEffect {
  public:
    static constexpr int32_t OPCODE = 9;
    using CGameEffect::CGameEffect;
    CGameEffect* Copy() override;
    int ApplyEffect(CGameSprite* creature) override;
};

// A tint (opcode 51); the moved shield selector is kept in the second parameter.
class CGameEffectColorTintSolid : public CGameEffect {
  public:
    static constexpr int32_t OPCODE = 51;
    using CGameEffect::CGameEffect;
    CGameEffect* Copy() override;
    int ApplyEffect(CGameSprite* creature) override;
};

// A lightening (opcode 52), as the tint.
class CGameEffectColorLightSolid : public CGameEffect {
  public:
    static constexpr int32_t OPCODE = 52;
    using CGameEffect::CGameEffect;
    CGameEffect* Copy() override;
    int ApplyEffect(CGameSprite* creature) override;
};

// Sparkles (opcode 41): the first parameter the colour kind; the second 1 for a burst towards the
// effect's source point, 3 for a conjuring that lasts the effect's time left. Done at once.
class CGameEffectSparkle : public CGameEffect {
  public:
    static constexpr int32_t OPCODE = 41;
    static constexpr int32_t KIND_EXPLOSION = 1;
    static constexpr int32_t KIND_CONJURE = 3;
    using CGameEffect::CGameEffect;
    CGameEffect* Copy() override;
    int ApplyEffect(CGameSprite* creature) override;
};

// Opcode 121 shows nothing and stays.
class CGameEffectVisualAnimationEffect : public CGameEffect {
  public:
    static constexpr int32_t OPCODE = 121;
    using CGameEffect::CGameEffect;
    CGameEffect* Copy() override;
    int ApplyEffect(CGameSprite* creature) override;
};

// A casting glow (opcode 140): glow kinds 9..16 of the second parameter are projectiles 110..117,
// otherwise the first parameter's low word is the projectile; it lasts the effect's time left and
// moves at the creature's hasted or slowed pace. Waits outside an area.
class CGameEffectCastingGlow : public CGameEffect {
  public:
    static constexpr int32_t OPCODE = 140;
    using CGameEffect::CGameEffect;
    CGameEffect* Copy() override;
    int ApplyEffect(CGameSprite* creature) override;
};

// A spell hit (opcode 141) by the kind in the second parameter, at the creature (first parameter
// 0) or at the effect's target point. Waits outside an area.
class CGameEffectVisualSpellHit : public CGameEffect {
  public:
    static constexpr int32_t OPCODE = 141;
    using CGameEffect::CGameEffect;
    CGameEffect* Copy() override;
    int ApplyEffect(CGameSprite* creature) override;
};

// A spell hit of the second bank (opcode 327): projectile 0x1000 plus the second parameter's low
// twelve bits, placed as opcode 141 places its hits. Waits outside an area.
class CGameEffectVisualSpellHitKSR : public CGameEffect {
  public:
    static constexpr int32_t OPCODE = 327;
    static constexpr uint16_t SECOND_BANK = 0x1000;
    using CGameEffect::CGameEffect;
    CGameEffect* Copy() override;
    int ApplyEffect(CGameSprite* creature) override;
};

// A movie (opcode 152), readied for the player when it can be played here. Done at once.
class CGameEffectPlayMovie : public CGameEffect {
  public:
    static constexpr int32_t OPCODE = 152;
    static constexpr int RESOURCE_TYPE_MOVIE = 1023;
    using CGameEffect::CGameEffect;
    CGameEffect* Copy() override;
    int ApplyEffect(CGameSprite* creature) override;
};

// Blood, flames, sparks or acid on the creature (opcode 170) by the second parameter 1..10.
class CGameEffectDamageVisualEffect : public CGameEffect {
  public:
    static constexpr int32_t OPCODE = 170;
    static constexpr uint8_t EFFECT_BLOOD = 0;
    static constexpr uint8_t INTENSITY_MEDIUM = 1;
    static constexpr uint8_t INTENSITY_HIGH = 2;
    static constexpr uint8_t LENGTH = 128;
    using CGameEffect::CGameEffect;
    CGameEffect* Copy() override;
    int ApplyEffect(CGameSprite* creature) override;
};

// The sound of the resource at the creature, here and on the other machines (opcode 174).
class CGameEffectPlaySound : public CGameEffect {
  public:
    static constexpr int32_t OPCODE = 174;
    using CGameEffect::CGameEffect;
    CGameEffect* Copy() override;
    int ApplyEffect(CGameSprite* creature) override;
};

// A visual effect (opcode 215): second parameter 0 at the creature, 2 at the target point (both
// done at once), 1 attached to a living creature for as long as the effect lasts.
class CGameEffectVisualEffect : public CGameEffect {
  public:
    static constexpr int32_t OPCODE = 215;
    static constexpr int32_t HEIGHT = 32;
    using CGameEffect::CGameEffect;
    CGameEffect* Copy() override;
    int ApplyEffect(CGameSprite* creature) override;
};

// The screen shakes for the effect's time left (opcode 269) by the first parameter's low byte,
// upwards first when the second parameter is 1.
class CGameEffectScreenShake : public CGameEffect {
  public:
    static constexpr int32_t OPCODE = 269;
    using CGameEffect::CGameEffect;
    CGameEffect* Copy() override;
    int ApplyEffect(CGameSprite* creature) override;
};
