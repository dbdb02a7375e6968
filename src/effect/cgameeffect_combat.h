// The effect opcodes a weapon round makes or depends on: the damage a hit deals (12), the end of
// the attacker's invisibility (136) and sanctuary (160), the proficiency levels that pick its
// weapon (233), the first berserk stage a hit can bring on (246) and the static charge that
// carries a backstab's or a sneak attack's spell (333). The factory (CGameEffect::DecodeEffect)
// makes these classes for their opcodes. Main thread only.
#pragma once

#include <cstdint>

#include "effect/cgameeffect.h"

// Damage (opcode 12): the first parameter in hit points, of the damage type in the high 16 bits
// of the second parameter, less the creature's resistance to that type in percent: crushing (0)
// and non-lethal (NONLETHAL, resisted like crushing), piercing, missile and slashing; other
// types are not resisted here. A non-lethal blow that would bring the hit points to 0 or below
// puts the creature to sleep instead (a sleep effect, opcode 39). Bit 0x20 of the special field
// marks a blow of an attack made without sound. Done at once. Hit points never wrap: they are
// held within the signed 16-bit range.
class CGameEffectDamage : public CGameEffect {
  public:
    static constexpr int32_t OPCODE = 12;
    // Damage-type flags of the second parameter.
    static constexpr uint32_t TYPE_CRUSHING = 0;
    static constexpr uint32_t TYPE_PIERCING = 0x100000;
    static constexpr uint32_t TYPE_MISSILE = 0x800000;
    static constexpr uint32_t TYPE_SLASHING = 0x1000000;
    static constexpr uint32_t TYPE_NONLETHAL = 0x8000000;
    static constexpr int32_t SPECIAL_NO_SOUND = 0x20;
    static constexpr int32_t OPCODE_SLEEP = 39;

    using CGameEffect::CGameEffect;
    CGameEffect* Copy() override;
    // Deals the damage (nothing to a dead creature or for a damage that the resistance cancels);
    // a positive amount marks the creature disturbed and raises the damage trigger (204, its
    // first integer the amount) on it by message. Done; 1.
    int ApplyEffect(CGameSprite* creature) override;
    int UsesDice() const override { return 1; }
    // The hit points left after amount damage of the flags' type: the resisted amount computed
    // wide and held within the signed 16-bit range.
    static int16_t Resisted(int32_t amount, uint32_t typeFlags, const CGameSprite& creature, int32_t& dealt);
};

// Force visible (opcode 136): the creature's invisibility ends (its invisible bit, and its
// effects of opcode 20 with second parameter 0). Done at once.
class CGameEffectForceVisible : public CGameEffect {
  public:
    static constexpr int32_t OPCODE = 136;
    static constexpr int32_t OPCODE_INVISIBLE = 20;

    using CGameEffect::CGameEffect;
    CGameEffect* Copy() override;
    int ApplyEffect(CGameSprite* creature) override;
};

// Dispel sanctuary (opcode 160): the creature's sanctuary effects (opcode 153) leave both lists
// and its SANCTUARY statistic becomes 0. Done at once.
class CGameEffectDispelSanctuary : public CGameEffect {
  public:
    static constexpr int32_t OPCODE = 160;
    static constexpr int32_t OPCODE_SANCTUARY = 153;

    using CGameEffect::CGameEffect;
    CGameEffect* Copy() override;
    int ApplyEffect(CGameSprite* creature) override;
};

// Proficiency (opcode 233): with a second parameter below 65536, the proficiency statistic it
// names (89..134) takes the first parameter; the permanent ones (timing MORETHANPERMANENT) carry
// a creature's proficiencies. With a larger second parameter its low 16 bits name the statistic
// and the first parameter is added to the creature's bonus block on every pass.
class CGameEffectProficiency : public CGameEffect {
  public:
    static constexpr int32_t OPCODE = 233;
    static constexpr int32_t FIRST_STAT = 89;
    static constexpr int32_t LAST_STAT = 134;

    using CGameEffect::CGameEffect;
    CGameEffect* Copy() override;
    // 1; 0 for the bonus form naming no proficiency statistic.
    int ApplyEffect(CGameSprite* creature) override;
};

// Berserk, first stage (opcode 246): while it lasts the creature has 15 more maximum hit points
// (its current ones rise by 15 once, on the first application), 1 more damage, a THAC0 1 better
// and the portrait icon PORTRAIT_ICON; its BERSERKSTAGE1 statistic is the second parameter.
class CGameEffectBerserkStage1 : public CGameEffect {
  public:
    static constexpr int32_t OPCODE = 246;
    static constexpr int32_t HIT_POINTS = 15;
    static constexpr int32_t PORTRAIT_ICON = 4;
    // The world-time ticks the stage a hit brings on lasts.
    static constexpr int32_t DURATION = 45;

    using CGameEffect::CGameEffect;
    CGameEffect* Copy() override;
    int ApplyEffect(CGameSprite* creature) override;
};

// Static charge (opcode 333): casts the spell of its resource at the creature once per charge
// (the first parameter), one cast now and each further one after a pause of the special field
// in seconds (0: 6). An empty resource names the source resource with "B" appended. The cast
// comes from the source object when it is a scriptable object of the game, else from the
// creature itself (always so when special is set). Done at once; the further charges follow as
// delayed copies sent to the creature.
class CGameEffectStaticCharge : public CGameEffect {
  public:
    static constexpr int32_t OPCODE = 333;
    static constexpr int32_t DEFAULT_PAUSE = 6;

    using CGameEffect::CGameEffect;
    CGameEffect* Copy() override;
    int ApplyEffect(CGameSprite* creature) override;
    int UsesDice() const override { return 1; }
};
