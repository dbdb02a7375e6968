// The poison family: poison (25), disease (78) and regeneration (98) put a fresh once-a-second
// engine (cpersistanteffect.h) in the regenerated list of the creature's live statistics on
// every rebuild, in the phase their creation time gives, and cut their own duration to what
// their form needs when added; slow poison (329) slows the poisons, and the cures of poison (11)
// and disease (79) end them. Main thread only, inside the creature's effect pass.
#pragma once

#include "effect/cgameeffect.h"

class CPersistantEffectDamage;

// What the three starters share: the duration cut on adding and the engine's schedule.
class CGameEffectOverTime : public CGameEffect {
  public:
    using CGameEffect::CGameEffect;
    // Cuts the duration by the second parameter: 0 to the first parameter in seconds, 1 to that
    // percentage of the current hit points in ticks, 2 and 3 for ever under a lasting timing.
    void OnAddSpecific(CGameSprite* creature) override;

    // The engine's schedule by the second parameter (0 to 4, as the poison reads them); false
    // leaves it as made (amount -1, no time).
    bool Schedule(CPersistantEffectDamage& engine, const CGameSprite& creature) const;
    // A non-zero fourth parameter slows the engine by that factor.
    void SlowDown(CPersistantEffectDamage& engine) const;
    // Forms 2 and 3 under a lasting timing last for ever. One read from a file or a save never
    // had its add step, so its duration may still be the stored one (0 in a creature file): with
    // no time left it is given for ever now, as the add step would have given it.
    void KeepLasting();

  protected:
    // The duration added to now for the forms that last for ever.
    virtual int32_t Forever() const { return 0x7FFFFFFF; }
    // The disease's own forms (11, 12); false for any other.
    virtual bool CutOwnForm(uint32_t now) { return (void)now, false; }
};

// Poison (opcode 25): poison damage by the second parameter (0: 1 a second while the first
// parameter is above 0; 1: the same, the first parameter a percentage of the current hit
// points; 2: the first parameter a second; 3: 1 every first-parameter seconds; 4: the third
// parameter every first-parameter seconds), slowed by a non-zero fourth parameter; the poisoned
// state, and the portrait icon of the special value when it is not 0.
class CGameEffectPoison : public CGameEffectOverTime {
  public:
    static constexpr int32_t OPCODE = 25;
    static constexpr uint32_t STATE_POISONED = 0x4000;
    using CGameEffectOverTime::CGameEffectOverTime;
    CGameEffect* Copy() override;
    int ApplyEffect(CGameSprite* creature) override;
};

// Regeneration (opcode 98): healing by the second parameter, as the poison's forms, from no
// source and without a state.
class CGameEffectRegeneration : public CGameEffectOverTime {
  public:
    static constexpr int32_t OPCODE = 98;
    using CGameEffectOverTime::CGameEffectOverTime;
    CGameEffect* Copy() override;
    int ApplyEffect(CGameSprite* creature) override;

  protected:
    int32_t Forever() const override { return 0x3FFFFFFF; }
};

// Disease (opcode 78): second parameter 0..3 a disease engine as the poison's 0..3; 4 to 9 the
// first parameter off strength, dexterity, constitution, intelligence, wisdom or charisma; 10
// slowness; 13 strength, dexterity and charisma and slowness; 11 and 12 (first parameter above
// 0, else done at once) dice of 6, as many as the time left allows, and the spell of the
// resource (or of the source's name with "B") every 6 seconds, for 6 seconds (11) or the first
// parameter times 6 (12). The diseased spell state, and the special value's portrait icon.
class CGameEffectDisease : public CGameEffectOverTime {
  public:
    static constexpr int32_t OPCODE = 78;
    static constexpr int SPELL_STATE_DISEASED = 250;
    static constexpr int SPELL_STATE_DISEASE_SPELL = 46;
    static constexpr uint32_t STATE_SLOWED = 0x10000;
    using CGameEffectOverTime::CGameEffectOverTime;
    CGameEffect* Copy() override;
    int ApplyEffect(CGameSprite* creature) override;

  protected:
    bool CutOwnForm(uint32_t now) override;
};

// Slow poison (opcode 329): every poison of the creature, and its running poison engines, act
// the first parameter times more slowly. A factor below 1 does nothing. Done at once.
class CGameEffectSlowPoison : public CGameEffect {
  public:
    static constexpr int32_t OPCODE = 329;
    using CGameEffect::CGameEffect;
    CGameEffect* Copy() override;
    int ApplyEffect(CGameSprite* creature) override;
};

// Cure poison (opcode 11): the poisons, their engines, the poisoned portrait icon and the
// poisoned state end; regeneration stays. Done at once.
class CGameEffectCurePoison : public CGameEffect {
  public:
    static constexpr int32_t OPCODE = 11;
    // The portrait-icon opcode and the poisoned icon it removes.
    static constexpr int32_t OPCODE_PORTRAIT_ICON = 142;
    static constexpr int32_t ICON_POISONED = 6;
    using CGameEffect::CGameEffect;
    CGameEffect* Copy() override;
    int ApplyEffect(CGameSprite* creature) override;
};

// Cure disease (opcode 79): the diseases and their engines end, and feeblemindedness with them.
// Done at once.
class CGameEffectCureDisease : public CGameEffect {
  public:
    static constexpr int32_t OPCODE = 79;
    static constexpr int32_t OPCODE_FEEBLEMINDEDNESS = 76;
    static constexpr uint32_t STATE_FEEBLEMINDED = 0x100000;
    using CGameEffect::CGameEffect;
    CGameEffect* Copy() override;
    int ApplyEffect(CGameSprite* creature) override;
};
