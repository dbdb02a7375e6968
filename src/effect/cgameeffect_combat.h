// The effect opcodes a weapon round makes or depends on: the damage a hit deals (12), the end of
// the attacker's invisibility (136) and sanctuary (160), the proficiency levels that pick its
// weapon (233), the first berserk stage a hit can bring on (246) and the static charge that
// carries a backstab's or a sneak attack's spell (333). The factory (CGameEffect::DecodeEffect)
// makes these classes for their opcodes. Main thread only.
#pragma once

#include <cstdint>

#include "effect/cgameeffect.h"

// Damage (opcode 12): the one way a creature loses hit points through its effects. The first
// parameter is the amount (the record's dice added to it), the low 16 bits of the second the
// mode (0 damage, 1 set the hit points, 2 scale them by a percentage, 3 take a percentage of
// the maximum), the high 16 bits the damage type (one of the TYPE_ values; any other value is
// unlisted: not resisted, no hit sound, death kind 0). Damage is raised by the source's damage
// percentages, resisted by the victim's resistance to the type (above 100 it heals), scaled by
// the difficulty for party members, and then shown, heard and answered: hit sound by armour,
// blood or a sprite effect, the damage line, triggers, waking. At 0 hit points or below a death
// effect (opcode 13) of the type's kind follows; stunning damage puts to sleep instead. The
// special field's bits (SPECIAL_) drain, transfer, limit or silence it. Hit points never wrap:
// they are held within the signed 16-bit range. Main thread only.
class CGameEffectDamage : public CGameEffect {
  public:
    static constexpr int32_t OPCODE = 12;
    // Damage types: the high half of the second parameter.
    static constexpr uint32_t TYPE_CRUSHING = 0;
    static constexpr uint32_t TYPE_ACID = 0x10000;
    static constexpr uint32_t TYPE_COLD = 0x20000;
    static constexpr uint32_t TYPE_ELECTRICITY = 0x40000;
    static constexpr uint32_t TYPE_FIRE = 0x80000;
    static constexpr uint32_t TYPE_PIERCING = 0x100000;
    static constexpr uint32_t TYPE_POISON = 0x200000;
    static constexpr uint32_t TYPE_MAGIC = 0x400000;
    static constexpr uint32_t TYPE_MISSILE = 0x800000;
    static constexpr uint32_t TYPE_SLASHING = 0x1000000;
    static constexpr uint32_t TYPE_MAGICFIRE = 0x2000000;
    static constexpr uint32_t TYPE_MAGICCOLD = 0x4000000;
    static constexpr uint32_t TYPE_NONLETHAL = 0x8000000; // stunning
    // Modes: the low half of the second parameter.
    static constexpr int32_t MODE_NORMAL = 0;
    static constexpr int32_t MODE_SET = 1;
    static constexpr int32_t MODE_PERCENT = 2;
    static constexpr int32_t MODE_PERCENT_OF_MAXIMUM = 3;
    // Bits of the special field.
    static constexpr int32_t SPECIAL_DRAIN = 0x1;
    static constexpr int32_t SPECIAL_TRANSFER = 0x2;
    static constexpr int32_t SPECIAL_FIST_ONLY = 0x4;
    static constexpr int32_t SPECIAL_DRAIN_MAXIMUM = 0x8;
    static constexpr int32_t SPECIAL_TRANSFER_MAXIMUM = 0x10;
    static constexpr int32_t SPECIAL_NO_SOUND = 0x20;
    static constexpr int32_t SPECIAL_NOT_BELOW_MINIMUM = 0x40;
    static constexpr int32_t SPECIAL_LIMIT_TO_SOURCE = 0x80;
    static constexpr int32_t SPECIAL_HALF_ON_SAVE = 0x100;
    static constexpr int32_t SPECIAL_HALVE = 0x200;
    static constexpr int32_t SPECIAL_NO_WAKE = 0x400;
    // Bits of the saving-throw type.
    static constexpr int32_t SAVE_IGNORE_IMAGES = 0x1000000;
    static constexpr int32_t SAVE_NO_DIFFICULTY = 0x2000000;
    // Creature flag that forbids the messy death kinds.
    static constexpr uint32_t FLAG_NO_SPECIAL_DEATH = 0x00100000;
    // Trigger raised on the victim by a positive amount, its first integer the amount.
    static constexpr int32_t TRIGGER_DAMAGED = 0xCC;
    static constexpr int32_t TRIGGER_HITBY = 32;
    static constexpr int32_t TRIGGER_ATTACKEDBY = 2;
    static constexpr int32_t OPCODE_AWAKEN = 2;
    static constexpr int32_t OPCODE_HEAL = 17;
    static constexpr int32_t OPCODE_MAXHITPOINTS = 18;
    static constexpr int32_t OPCODE_SLEEP = 39;
    static constexpr int32_t OPCODE_MIRROR_IMAGE = 159;
    static constexpr int32_t OPCODE_STONESKIN = 218;
    static constexpr int32_t OPCODE_STONESKIN_GOLEM = 314;
    // Lines of the detailed damage text: resisted in part, not resisted, made worse; and the
    // line of a hit that did no harm.
    static constexpr uint32_t STRREF_RESISTED = 0xF000CF;
    static constexpr uint32_t STRREF_NOT_RESISTED = 0xF000CE;
    static constexpr uint32_t STRREF_VULNERABLE = 0xF000D0;
    static constexpr uint32_t STRREF_NO_HARM = 0xF00081;
    // The source resource that does nothing while a cut scene holds the state.
    static constexpr const char* CUTSCENE_EXEMPT_SOURCE = "SPIN823";
    // The channel hit sounds and damage lines play on.
    static constexpr uint8_t SOUND_CHANNEL = 14;
    // Bits of the "Effect Text Level" option.
    static constexpr uint32_t EFFECT_TEXT_DETAILED = 0x2;
    static constexpr uint32_t EFFECT_TEXT_EFFECTS = 0x8;
    static constexpr int32_t BADLYWOUNDED = 30;

    // What the table of damage types holds for one type.
    struct CTypeInfo {
        short resistance;     // the stat that resists it; -1 none
        int bonus;            // the index into the source's damage percentages
        int row;              // the row of the damage-type table
        uint8_t spriteEffect; // the sprite effect it starts; 0 none
        bool blood;           // it draws blood instead
        uint32_t color;       // the colour of its damage line
    };
    // The entry of a damage type (the second parameter with its low half cleared); null for an
    // unlisted type.
    static const CTypeInfo* TypeInfo(uint32_t type);
    // The death kind a hit of the type leaves a creature at hitPoints with (plain: its flags
    // lack FLAG_NO_SPECIAL_DEATH); -1 for stunning, which puts to sleep instead.
    static int32_t DeathKind(uint32_t type, int32_t hitPoints, bool plain);

    using CGameEffect::CGameEffect;
    CGameEffect* Copy() override;
    // Deals the damage and everything that follows it, then done; 1. Waits (1, not done) while
    // the creature is being read or stands in no area; 0 without acting when the drain,
    // transfer or fist-only bits find no fitting source. Parameter 1 is rewritten in the record
    // (dice added, then the amount dealt before halving and limits).
    int ApplyEffect(CGameSprite* creature) override;
    // Raises the hit triggers (HITBY with the type, ATTACKEDBY) on the creature from a source
    // that is still there, and ends a dialogue a friendly source interrupts.
    void OnAddSpecific(CGameSprite* creature) override;
    // Mirror images and stone skins take the hit first (0, the creature's statistics to be
    // rebuilt); then the saving throw: a save with SPECIAL_HALF_ON_SAVE gives 1 with
    // SPECIAL_HALVE set, any other save or a magic-resistance stop 0.
    int CheckSave(CGameSprite* creature, uint8_t& deathRoll, uint8_t& wandsRoll, uint8_t& polymorphRoll,
                  uint8_t& breathRoll, uint8_t& spellRoll, uint8_t& resistRoll) override;
    int UsesDice() const override { return 1; }
    // The effect-text line when the option asks for effect texts without the detailed ones.
    void DisplayString(CGameSprite* creature) override;
    // The detailed damage line for the victim, resisted the part of the rolled amount that the
    // bonuses, resistance and difficulty took away (negative: added).
    virtual void DisplayDamageAmount(CGameSprite* victim, int resisted);
    // The hit sound of the type (the second parameter with its low half cleared) on the victim,
    // by its armour for the physical types; nothing for an unlisted type, an empty name or "*".
    void DecodeHitSound(unsigned int type, CGameSprite* victim);
    // The hit-sound name of the type on a creature wearing armour of that animation code: the
    // table's name, with "A" to "D" appended for the physical types. Empty for none.
    static CString HitSoundName(uint32_t type, const CString& armourCode);

  private:
    // What a drain or transfer gives the receiver of the lost hit points: healing up to its
    // maximum, the rest as a maximum-hit-point bonus for the effect's duration.
    void Drain(CGameSprite* victim, CGameSprite* other, int32_t lost);
    // The seconds the maximum-hit-point bonus of a drain lasts: the duration, or what is left
    // of it once a timed hit has turned it into its expiry tick.
    int32_t BonusSeconds() const;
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
// and an amount fixed on the first application (the first parameter, less the statistic's value
// before the pass when special is set) is kept in the third parameter and added to the
// creature's bonus block on every pass. Runs on a creature out of play too.
class CGameEffectProficiency : public CGameEffect {
  public:
    static constexpr int32_t OPCODE = 233;
    static constexpr int32_t FIRST_STAT = 89;
    static constexpr int32_t LAST_STAT = 134;

    using CGameEffect::CGameEffect;
    CGameEffect* Copy() override;
    // Always 1.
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
