// The senses and visibility conditions: blindness, deafness and silence; normal and improved
// invisibility, blur, sanctuary and non-detection; mirror images. Each writes its state bit or
// statistic on every pass it stays listed (a permanent one, timing 1, into the base statistics
// once, then ends); the cures end them. Translucency (opcode 66) is with the engines it starts,
// in cgameeffect_persistent.h. Main thread only.
#pragma once

#include <cstdint>

#include "effect/cgameeffect.h"

// Blindness (opcode 74): the blind bit 0x40000 with THAC0 and armour class 4 worse, counted once
// however many blindness effects a pass holds, and portrait icon ICON. Permanent: the base
// THAC0, natural armour class and state word take it (once), then the pass's, and it ends. With
// a second parameter the first holds dice for the duration (count in its low 16 bits, sides in
// its high 16), rolled with the creature's luck when it is added: 100 ticks a point.
class CGameEffectBlindness : public CGameEffect {
  public:
    static constexpr int32_t OPCODE = 74;
    static constexpr uint32_t STATE_BLIND = 0x40000;
    static constexpr int32_t ICON = 8;
    static constexpr int32_t PENALTY = 4;
    static constexpr int32_t TICKS_PER_POINT = 100;
    using CGameEffect::CGameEffect;
    CGameEffect* Copy() override;
    int ApplyEffect(CGameSprite* creature) override;
    // Rolls the duration (second parameter not 0): the duration becomes the absolute expiry, and
    // a timed effect not yet started counts as expiring, so that its start does not add the
    // world time a second time.
    void OnAddSpecific(CGameSprite* creature) override;
    void OnRemove(CGameSprite* creature) override;
};

// Deafness (opcode 80): at most one deafness on the creature (the others of both lists go);
// mage and priest spell failure 50 higher and spell state SPELL_STATE. 1.
class CGameEffectDeafness : public CGameEffect {
  public:
    static constexpr int32_t OPCODE = 80;
    static constexpr int32_t SPELL_FAILURE = 50;
    static constexpr unsigned int SPELL_STATE = 38;
    using CGameEffect::CGameEffect;
    CGameEffect* Copy() override;
    int ApplyEffect(CGameSprite* creature) override;
};

// Silence (opcode 38): the silenced bit 0x1000 (permanent: also in the base word, and it ends).
class CGameEffectSilence : public CGameEffect {
  public:
    static constexpr int32_t OPCODE = 38;
    using CGameEffect::CGameEffect;
    CGameEffect* Copy() override;
    int ApplyEffect(CGameSprite* creature) override;
};

// Invisibility (opcode 20): second parameter 0 the invisible bit 0x10, 1 the improved bit
// 0x400000 (permanent: also in the base word; the effect stays either way); other values set
// nothing. The invisibility visual (the improved one for any second parameter but 0) is sent
// unless the creature shows invisibility of either kind already. Improved invisibility brings a
// normal invisibility of the same timing and duration when it is added. 1.
class CGameEffectInvisible : public CGameEffect {
  public:
    static constexpr int32_t OPCODE = 20;
    using CGameEffect::CGameEffect;
    CGameEffect* Copy() override;
    int ApplyEffect(CGameSprite* creature) override;
    void OnAddSpecific(CGameSprite* creature) override;
};

// Blur (opcode 65): the blur bit 0x20000000 and its visual; nothing on a dead creature. 1.
class CGameEffectBlur : public CGameEffect {
  public:
    static constexpr int32_t OPCODE = 65;
    using CGameEffect::CGameEffect;
    CGameEffect* Copy() override;
    int ApplyEffect(CGameSprite* creature) override;
};

// Sanctuary (opcode 153): SANCTUARY := 1. Second parameter not 0: the resource (when named) as an
// overlay. 0: the glow GLOW_ANIMATION over the 28 ranges of the four layers, listed (as
// GLOW_LISTED) for the other machines, the animation's colour effects cleared before the next
// pass, and the sanctuary visual. 1.
class CGameEffectSanctuary : public CGameEffect {
  public:
    static constexpr int32_t OPCODE = 153;
    static constexpr uint8_t GLOW_TYPE = 1;
    static constexpr uint32_t GLOW_ANIMATION = 0xFFBD63;
    static constexpr uint32_t GLOW_LISTED = 0xA57200;
    using CGameEffect::CGameEffect;
    CGameEffect* Copy() override;
    int ApplyEffect(CGameSprite* creature) override;
};

// Non-detection (opcode 69): the non-detection bit 0x200000 (permanent: also in the base word,
// and it ends). 1.
class CGameEffectNonDetection : public CGameEffect {
  public:
    static constexpr int32_t OPCODE = 69;
    static constexpr uint32_t STATE_NONDETECTION = 0x200000;
    using CGameEffect::CGameEffect;
    CGameEffect* Copy() override;
    int ApplyEffect(CGameSprite* creature) override;
};

// Mirror image (opcode 119): becomes a mirror-image run (opcode 159) of min(MAX_IMAGES, caster
// level / 3 + the mage casting level bonus + 2) images (at least 0), sourced at the creature
// and sent to it by message, and ends. 1.
class CGameEffectMirrorImage : public CGameEffect {
  public:
    static constexpr int32_t OPCODE = 119;
    static constexpr int32_t MAX_IMAGES = 8;
    using CGameEffect::CGameEffect;
    CGameEffect* Copy() override;
    int ApplyEffect(CGameSprite* creature) override;
};

// Mirror image run (opcode 159): the first parameter counts the images left (the damage opcode
// lowers it). The mirror-image bit 0x40000000 and the images' visual with their count whenever
// the count shown differs; none left, or a dead creature, ends it. 1.
class CGameEffectMirrorImageRun : public CGameEffect {
  public:
    static constexpr int32_t OPCODE = 159;
    using CGameEffect::CGameEffect;
    CGameEffect* Copy() override;
    int ApplyEffect(CGameSprite* creature) override;
};
