// The hit-point family: the maximum hit points raised, set or scaled for good or for a time (18),
// the floor under them (208), the six blessings that count once a pass (129-133, 137), and the
// opcodes that change the current hit points by other means than damage: heal (17), the exchange
// of hit points with the source (343), the familiar's death watch (195) and the static charge
// (333). Main thread only, inside the creature's effect pass.
#pragma once

#include "effect/cgameeffect.h"

// Hit points (opcode 18): by the second parameter 0 raise and heal, 1 set keeping the damage,
// 2 percent and heal, 3 raise, 4 set to the low byte, 5 percent, 6 raise and heal counted once
// a pass (the largest of several). Timing 1, 4, 7 and 9 write the base maximum for good; the
// others raise the live maximum on every pass and heal once, which the end takes back. The dice
// are rolled into the first parameter once, on the first application.
class CGameEffectHitPoints : public CGameEffect {
  public:
    static constexpr int32_t OPCODE = 18;
    // The applied-once bit of the special field: kept in the record, so it survives a save.
    static constexpr int32_t APPLIED_ONCE = 0x1;
    // The death states that end the effect unapplied.
    static constexpr uint32_t DEATH_STATES = 0xFC0;

    using CGameEffect::CGameEffect;
    CGameEffect* Copy() override;
    // 1 always; a dead creature ends the effect with no change.
    int ApplyEffect(CGameSprite* creature) override;
    void OnAddSpecific(CGameSprite*) override {}
    int UsesDice() const override { return 1; }
    // A temporary raise of modes 0 to 2 takes its healing back, never below the maximum left.
    void OnRemove(CGameSprite* creature) override;

    // Whether the timing mode writes the base values (1, 4, 7 or 9).
    static bool Permanent(uint32_t timing);

    // Set when the effect is made from a record or copied; the first healing clears it.
    int32_t m_fresh = 0;
};

// Minimum hit points (opcode 208): the live floor of hit points is the first parameter.
class CGameEffectMinHitPoints : public CGameEffect {
  public:
    static constexpr int32_t OPCODE = 208;
    using CGameEffect::CGameEffect;
    CGameEffect* Copy() override;
    int ApplyEffect(CGameSprite* creature) override;
};

// The blessings that count once a pass. Each marks its state bit in the live general state word
// and does nothing when the bit is already set; the next rebuild clears the marks.
class CGameEffectNon_CumulativeBless : public CGameEffect {
  public:
    static constexpr int32_t OPCODE = 130;
    static constexpr uint32_t STATE_BIT = 0x800000;
    // The creature's morale stays within these however many blessings it gets.
    static constexpr int32_t MORALE_MAX = 20;
    using CGameEffect::CGameEffect;
    CGameEffect* Copy() override;
    // Damage bonus up and THAC0 down by the signed low byte of the first parameter; the base
    // morale once per effect (its first application), within 0..MORALE_MAX.
    int ApplyEffect(CGameSprite* creature) override;
};

class CGameEffectNon_CumulativeChant : public CGameEffect {
  public:
    static constexpr int32_t OPCODE = 131;
    static constexpr uint32_t STATE_BIT = 0x1000000;
    using CGameEffect::CGameEffect;
    CGameEffect* Copy() override;
    // Luck up by the signed low byte of the first parameter.
    int ApplyEffect(CGameSprite* creature) override;
};

class CGameEffectNon_CumulativeChantBad : public CGameEffect {
  public:
    static constexpr int32_t OPCODE = 137;
    static constexpr uint32_t STATE_BIT = 0x10000000;
    using CGameEffect::CGameEffect;
    CGameEffect* Copy() override;
    // Luck down by the signed low byte of the first parameter.
    int ApplyEffect(CGameSprite* creature) override;
};

class CGameEffectNon_CumulativeDrawUponHolyMight : public CGameEffect {
  public:
    static constexpr int32_t OPCODE = 132;
    static constexpr uint32_t STATE_BIT = 0x2000000;
    using CGameEffect::CGameEffect;
    CGameEffect* Copy() override;
    // Strength, dexterity and constitution up by the unsigned low byte of the first parameter.
    int ApplyEffect(CGameSprite* creature) override;
};

class CGameEffectNon_CumulativeLuck : public CGameEffect {
  public:
    static constexpr int32_t OPCODE = 133;
    static constexpr uint32_t STATE_BIT = 0x4000000;
    using CGameEffect::CGameEffect;
    CGameEffect* Copy() override;
    // Luck up by the signed low byte of the first parameter.
    int ApplyEffect(CGameSprite* creature) override;
};

// Aid (opcode 129): damage bonus up, THAC0 and the five saving throws down by the signed low byte
// of the first parameter; on its first application the first parameter's count of eight-sided
// dice, kept in the second parameter, heals and raises the maximum; later passes raise the
// maximum by the kept roll.
class CGameEffectNon_CumulativeAid : public CGameEffect {
  public:
    static constexpr int32_t OPCODE = 129;
    static constexpr uint32_t STATE_BIT = 0x8000000;
    using CGameEffect::CGameEffect;
    CGameEffect* Copy() override;
    int ApplyEffect(CGameSprite* creature) override;
};

// Heal (opcode 17): by the low half of the second parameter 0 adds the first parameter (capped
// at the maximum), 1 sets the hit points to it (capped), 2 adds that percentage of the maximum
// (not capped); bit 0x10000 raises a dead creature first, bit 0x20000 cures (the timed effects
// but those of timing 9, poison, disease and a created weapon end). The dice are added to the
// first parameter. Done at once; regeneration and rest make these.
class CGameEffectHeal : public CGameEffect {
  public:
    static constexpr int32_t OPCODE = 17;
    static constexpr int32_t MODE_ADD = 0;
    static constexpr int32_t MODE_SET = 1;
    static constexpr int32_t MODE_PERCENT = 2;
    static constexpr int32_t RAISE_DEAD = 0x10000;
    static constexpr int32_t CURE = 0x20000;
    // The protagonist's innate ability that the cure gives afresh in the expansion.
    static constexpr const char* PROTAGONIST_ABILITY = "SPIN822";

    using CGameEffect::CGameEffect;
    CGameEffect* Copy() override;
    // 1 always; the effect is done.
    int ApplyEffect(CGameSprite* creature) override;
    int UsesDice() const override { return 1; }
    // What the heal is worth to a creature of that maximum, for the creature's rating of its
    // healing spells: the dice at their average (a die of n sides counts n / 2 + 1) plus the
    // first parameter, a percentage of the maximum in mode 2; 0 for a raise alone and any other
    // mode.
    int CalculateHPHealed(int maximum) const;
};

// Swap hit points (opcode 343): the creature's and its source's current hit points change
// places, when both live and, unless the second parameter is 1, the creature has fewer.
class CGameEffectSwapHitpoints : public CGameEffect {
  public:
    static constexpr int32_t OPCODE = 343;
    using CGameEffect::CGameEffect;
    CGameEffect* Copy() override;
    int ApplyEffect(CGameSprite* creature) override;
};

// Hit points on death (opcode 195): watches its creature (a familiar) and, once it has died,
// punishes the party member of the fixed-order slot in the word at 0x58: a line, a point of
// constitution, the first parameter on the maximum hit points (both with this effect's timing)
// and, a second later, magic damage of the dead creature's maximum hit points.
class CGameEffectHitPointsOnDeath : public CGameEffect {
  public:
    static constexpr int32_t OPCODE = 195;
    static constexpr uint32_t TEXT = 0xF003DE;
    static constexpr uint32_t TEXT_COLOR = 0xBED7D7;
    static constexpr int32_t DAMAGE_MAGIC = 0x00400000;
    using CGameEffect::CGameEffect;
    CGameEffect* Copy() override;
    // 1 always; stays (not done) while the creature lives.
    int ApplyEffect(CGameSprite* creature) override;
};

// Static charge (opcode 333): casts the spell of its resource at the creature once per charge
// (the first parameter), one cast now and each further one after a pause of the special field
// in seconds (0: 6), at the caster level of the second parameter (0: level 1 and the dice as the
// spell's damage). An empty resource names the source resource with "B" appended. The cast's
// projectile flies from the creature itself when special is set, else from the effect's source.
// Done at once; the further charges follow as delayed copies sent to the creature.
class CGameEffectStaticCharge : public CGameEffect {
  public:
    static constexpr int32_t OPCODE = 333;
    static constexpr int32_t DEFAULT_PAUSE = 6;

    using CGameEffect::CGameEffect;
    CGameEffect* Copy() override;
    int ApplyEffect(CGameSprite* creature) override;
    int UsesDice() const override { return 1; }
};
