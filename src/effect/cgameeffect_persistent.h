// The opcodes that leave a per-tick engine on their creature (cpersistanteffect.h), and the
// cures that end or slow those engines. Poison (25), disease (78), regeneration (98), the
// repeating effect file (272) and the push or pull (235) stay in force and make their engine
// anew at every rebuild of the creature's statistics, from their expiry tick and creation time,
// so the schedule goes on where it was; the colour pulse (50), the dissipating glow (61) and the
// fade (66) hand their work to an engine on the creature's own list and are done at once.
// Main thread only.
#pragma once

#include "effect/cgameeffect.h"

class CPersistantEffectDamage;

// Cure poison (opcode 11): ends the poison engines and the poisoned state; done at once.
class CGameEffectCurePoison : public CGameEffect {
  public:
    static constexpr int32_t OPCODE = 11;
    using CGameEffect::CGameEffect;
    CGameEffect* Copy() override;
    int ApplyEffect(CGameSprite* creature) override;
};

// Poison (opcode 25): a poison engine by the second parameter (0: 1 a second while the first
// parameter is above 0; 1: the same, the first parameter a percentage of the current hit
// points; 2: the first parameter a second; 3: 1 every first-parameter seconds; 4: the third
// parameter every first-parameter seconds), slowed by a non-zero fourth parameter; the poisoned
// state, and the portrait icon of the special value when it is not 0.
class CGameEffectPoison : public CGameEffect {
  public:
    static constexpr int32_t OPCODE = 25;
    static constexpr uint32_t STATE_POISONED = 0x4000;
    using CGameEffect::CGameEffect;
    CGameEffect* Copy() override;
    int ApplyEffect(CGameSprite* creature) override;
};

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

// Disease (opcode 78): second parameter 0..3 a disease engine as the poison's 0..3; 11 and 12
// (first parameter above 0, else done at once) dice of 6 and the spell of the resource (or of
// the source's name with "B") every 6 seconds. The diseased state; the other forms change
// statistics and are the disease's own.
class CGameEffectDisease : public CGameEffect {
  public:
    static constexpr int32_t OPCODE = 78;
    static constexpr int SPELL_STATE_DISEASED = 250;
    static constexpr int SPELL_STATE_DISEASE_SPELL = 46;
    using CGameEffect::CGameEffect;
    CGameEffect* Copy() override;
    int ApplyEffect(CGameSprite* creature) override;
};

// Cure disease (opcode 79): ends the disease engines; done at once.
class CGameEffectCureDisease : public CGameEffect {
  public:
    static constexpr int32_t OPCODE = 79;
    using CGameEffect::CGameEffect;
    CGameEffect* Copy() override;
    int ApplyEffect(CGameSprite* creature) override;
};

// Regeneration (opcode 98): a regeneration engine by the second parameter, as the poison's.
class CGameEffectRegeneration : public CGameEffect {
  public:
    static constexpr int32_t OPCODE = 98;
    using CGameEffect::CGameEffect;
    CGameEffect* Copy() override;
    int ApplyEffect(CGameSprite* creature) override;
};

// Push or pull (opcode 235): the first parameter pixels a move; second parameter 2 away from the
// source object, 3 to the target point, 4 to the source object (both stopping there), any other
// away from the target point. No engine for a speed of 0.
class CGameEffectPushPull : public CGameEffect {
  public:
    static constexpr int32_t OPCODE = 235;
    using CGameEffect::CGameEffect;
    CGameEffect* Copy() override;
    int ApplyEffect(CGameSprite* creature) override;
};

// Repeating effect file (opcode 272): applies the effect file of its resource by the second
// parameter (0: once a second while the first parameter is above 0; 2: the first parameter
// times a second; 3: once every first-parameter seconds; 4: the third parameter times every
// first-parameter seconds), slowed by a non-zero fourth parameter. Lasts as long as the effect,
// or for good for a timing that does not expire.
class CGameEffectRepeatingApplyEffect : public CGameEffect {
  public:
    static constexpr int32_t OPCODE = 272;
    using CGameEffect::CGameEffect;
    CGameEffect* Copy() override;
    int ApplyEffect(CGameSprite* creature) override;
};

// Slow poison (opcode 329): the poison engines act the first parameter times more slowly.
class CGameEffectSlowPoison : public CGameEffect {
  public:
    static constexpr int32_t OPCODE = 329;
    using CGameEffect::CGameEffect;
    CGameEffect* Copy() override;
    int ApplyEffect(CGameSprite* creature) override;
};
