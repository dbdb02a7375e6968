// The opcodes that leave a per-tick engine on their creature (cpersistanteffect.h); poison,
// disease, regeneration and their cures are the poison family's (cgameeffect_poison.h). The
// repeating effect file (272) and the push or pull (235) stay in force and make their engine
// anew at every rebuild of the creature's statistics, from their expiry tick and creation time,
// so the schedule goes on where it was; the colour pulse (50), the dissipating glow (61) and the
// fade (66) hand their work to an engine on the creature's own list and are done at once.
// Main thread only.
#pragma once

#include "effect/cgameeffect.h"

// Single colour pulse (opcode 50): the colour of the first parameter's upper three bytes rises
// and falls over twice the period of the second parameter's upper half.
class CGameEffectSingleColorPulseAll : public CGameEffect {
  public:
    static constexpr int32_t OPCODE = 50;
    using CGameEffect::CGameEffect;
    CGameEffect* Copy() override;
    int ApplyEffect(CGameSprite* creature) override;
};

// Colour glow that dissipates (opcode 61): the same colour fades out over one period.
class CGameEffectColorGlowDissipate : public CGameEffect {
  public:
    static constexpr int32_t OPCODE = 61;
    using CGameEffect::CGameEffect;
    CGameEffect* Copy() override;
    int ApplyEffect(CGameSprite* creature) override;
};

// Translucency (opcode 66): with second parameter 0 the low byte of the first parameter is the
// translucency while the effect lasts (permanent: the base translucency takes it, and the effect
// ends); otherwise a fade from the base translucency by the first parameter a tick, up for
// second parameter 2 and down for any other, and the effect ends.
class CGameEffectTranslucent : public CGameEffect {
  public:
    static constexpr int32_t OPCODE = 66;
    using CGameEffect::CGameEffect;
    CGameEffect* Copy() override;
    int ApplyEffect(CGameSprite* creature) override;
};

// Push or pull (opcode 235): the first parameter pixels a move; second parameter 2 away from the
// source object, 3 to the target point, 4 to the source object (both stopping there), any other
// away from the target point. No engine for a speed of 0. From a spell (a source resource
// beginning "SP") the creature's magic resistance takes its share of the speed at the first
// application, kept in the record: a speed that falls to 0 makes no engine and answers 0. The great and the immovable
// (the animations of IMMOVABLE_ANIMATIONS) outside the party never take the effect.
class CGameEffectPushPull : public CGameEffect {
  public:
    static constexpr int32_t OPCODE = 235;
    using CGameEffect::CGameEffect;
    CGameEffect* Copy() override;
    int ApplyEffect(CGameSprite* creature) override;
    // 0 for an immovable creature outside the party, else the base check's answer.
    int CheckSave(CGameSprite* creature, uint8_t& deathRoll, uint8_t& wandsRoll, uint8_t& polymorphRoll,
                  uint8_t& breathRoll, uint8_t& spellRoll, uint8_t& resistRoll) override;
    // Whether an animation id is one that no push or pull moves.
    static bool Immovable(uint16_t animationId);
};

// Repeating effect file (opcode 272): applies the effect file of its resource by the second
// parameter (0: once a second while the first parameter is above 0; 2: the first parameter
// times a second; 3: once every first-parameter seconds; 4: the third parameter times every
// first-parameter seconds), slowed by a non-zero fourth parameter; any other form gets an engine
// that ends at its first update. Lasts as long as the effect, or for good for a timing that does
// not expire; a non-zero special is the portrait icon it shows meanwhile.
class CGameEffectRepeatingApplyEffect : public CGameEffect {
  public:
    static constexpr int32_t OPCODE = 272;
    using CGameEffect::CGameEffect;
    CGameEffect* Copy() override;
    int ApplyEffect(CGameSprite* creature) override;
};
