// Creatures that stand for another: a living copy of its creature (copy self, opcode 236) as a
// mislead double, a projected image, a simulacrum or a plain copy; the link a copy of a kind
// keeps to its master (puppet master, 237); and a creature swapped for one of another creature
// file at its spot (replace self, 151). Main thread only.
#pragma once

#include <cstdint>

#include "core/QuUtil.h"
#include "effect/cgameeffect.h"

class CGameSprite;

// Copy self (opcode 236): once per record (its first-application flag), a copy of the creature
// (Copy: no gold, only the droppable items not yet marked, marked now) named "COPY", without
// dialogue, experience value or the scripts above the class level, stands on the open cell
// nearest the creature and leaves when this effect's time is over (an unsummon after its seconds
// left, whatever this effect's timing). Parameter 2 chooses the kind: KIND_MISLEAD doubles its
// hit points, makes it a puppet that neither attacks, casts nor uses the hidden buttons, gives a
// creature of a side at least EA_NOTGOOD its class script's "M" form and hides the creature
// itself for this effect's time; KIND_PROJECTED_IMAGE a puppet that does not attack, remembering
// the creature's hit points at 0x58; KIND_SIMULACRUM a puppet drained by two fifths of the
// creature's average level. Each kind takes the creature's side (a friend's copy an ally on the
// allies list, an enemy's an enemy) and casts its spell on itself once it stands in the area;
// any other kind is a plain copy. Waits while the creature is in no area. Done; 1.
class CGameEffectCopySelf : public CGameEffect {
  public:
    static constexpr int32_t OPCODE = 236;
    static constexpr int32_t KIND_MISLEAD = 1;
    static constexpr int32_t KIND_PROJECTED_IMAGE = 2;
    static constexpr int32_t KIND_SIMULACRUM = 3;
    static constexpr const char* SPELL_MISLEAD = "MISLEAD";
    static constexpr const char* SPELL_PROJECTED_IMAGE = "PROJIMAG";
    static constexpr const char* SPELL_SIMULACRUM = "SIMULACR";
    static constexpr const char* SCRIPT_NAME = "COPY";
    // The gender a mislead double and a projected image are known by.
    static constexpr uint8_t GENDER_COPY = 7;
    static constexpr uint8_t EA_CONTROLCUTOFF = 15;
    static constexpr uint8_t EA_NOTGOOD = 31;
    static constexpr uint32_t FLAG_EXPORTABLE = 0x800;
    static constexpr int32_t OPCODE_UNSUMMON = 68;
    static constexpr int32_t OPCODE_ATTACKS = 1;
    static constexpr int32_t OPCODE_DISABLE_BUTTON = 144;
    static constexpr int32_t OPCODE_DISABLE_SPELL_TYPE = 145;
    static constexpr int32_t OPCODE_LEVEL_DRAIN = 216;
    static constexpr int32_t OPCODE_INVISIBLE = 20;
    static constexpr int32_t SCHOOL_ILLUSION = 5;

    using CGameEffect::CGameEffect;
    CGameEffect* Copy() override;
    int ApplyEffect(CGameSprite* creature) override;

    // The mislead form of a class script's name: "M" appended to a name shorter than 8
    // characters, else in place of its 8th; empty for none.
    static CString MisleadScript(const CString& name);
};

// Puppet master (opcode 237), on the puppet, every pass: the master is the party member of the
// fixed slot of parameter 1 (its low 16 bits, signed, 0..5) or, for -1, this effect's source,
// whose slot (-1 outside the party) parameter 1 then keeps. The puppet's statistics name the
// master and the puppet type (parameter 2), the master's its puppet; a master of another
// machine's player is offered the puppet. No master: the puppet's master id is -1. Never done; 1.
class CGameEffectPuppetMaster : public CGameEffect {
  public:
    static constexpr int32_t OPCODE = 237;

    using CGameEffect::CGameEffect;
    CGameEffect* Copy() override;
    int ApplyEffect(CGameSprite* puppet) override;
};

// Replace self (opcode 151): the creature of the resource's creature file takes the creature's
// exact spot and its script name in the area's named creatures, while the old creature leaves
// the party, the game or life as parameter 2 and the gore option say. Waits while the creature is
// in no area or carries FLAG_WAIT; a missing creature file ends it unchanged. A replacement that
// cannot be made leaves it to try again (the old creature's fate is dealt with again). Done; 1.
class CGameEffectReplaceSelf : public CGameEffect {
  public:
    static constexpr int32_t OPCODE = 151;
    static constexpr uint32_t FLAG_WAIT = 0x4000;
    static constexpr uint32_t FLAG_NO_MESSY_DEATH = 0x00100000;
    // The death kinds: the messy one, and the one a creature without messy deaths gets.
    static constexpr int32_t DEATH_MESSY = 8;
    static constexpr int32_t DEATH_PLAIN = 4;

    using CGameEffect::CGameEffect;
    CGameEffect* Copy() override;
    int ApplyEffect(CGameSprite* creature) override;

  private:
    void AddDeath(CGameSprite* creature, int32_t param1, int32_t kind) const;
};
