// The opcodes that change what scripts and rules see of a creature: global and local script
// variables, a script slot, the fields of its object type (allegiance, class, race, alignment
// and the others), reputation, gold, experience and the animation sequence. Permanent changes
// (timing 1) go into the creature's base data, and the party's reputation and gold are the
// game's, so they last in saved games; the rest is redone on every pass while its effect is
// listed. Variable and party-gold changes reach every machine as messages. The local-variable
// carrier (opcode 187) is CGameEffectSetLocalVariable in cgameeffect.h. Main thread only.
#pragma once

#include <cstdint>

#include "effect/cgameeffect.h"

// Alignment reversal (opcode 56): ALIGN of the creature's object type and live type becomes its
// reverse (good and evil, law and chaos swap; NEUTRAL and 0 stay; any other value becomes 0).
// Permanent: the base type too, and it ends; otherwise it stays. 1.
class CGameEffectAlignmentReversal : public CGameEffect {
  public:
    static constexpr int32_t OPCODE = 56;
    // The reverse of an ALIGN value.
    static uint8_t Reverse(uint8_t alignment);
    using CGameEffect::CGameEffect;
    CGameEffect* Copy() override;
    int ApplyEffect(CGameSprite* creature) override;
};

// Alignment change (opcode 57): ALIGN := the low byte of the second parameter, as opcode 56
// stores it. 1.
class CGameEffectAlignmentChange : public CGameEffect {
  public:
    static constexpr int32_t OPCODE = 57;
    using CGameEffect::CGameEffect;
    CGameEffect* Copy() override;
    int ApplyEffect(CGameSprite* creature) override;
};

// Object type change (opcode 72): field (second parameter) 0 EA, 1 GENERAL, 2 RACE, 3 CLASS,
// 4 SPECIFIC, 5 GENDER, 6 ALIGN := the low byte of the first parameter in the object type and
// the live type; permanent: in the base type too, and it ends. Another field changes nothing
// and the effect stays whatever its timing. The base type takes the live type's GENERAL in every
// case. 1.
class CGameEffectAIChange : public CGameEffect {
  public:
    static constexpr int32_t OPCODE = 72;
    static constexpr int32_t FIELDS = 7;
    using CGameEffect::CGameEffect;
    CGameEffect* Copy() override;
    int ApplyEffect(CGameSprite* creature) override;
};

// Set script (opcode 82): the compiled script the resource names goes into the script slot of
// level (second parameter, 16-bit); an empty resource installs nothing, and a level with no slot
// installs nothing (the script loaded for it is freed). Ends. 1.
class CGameEffectSetAIScript : public CGameEffect {
  public:
    static constexpr int32_t OPCODE = 82;
    using CGameEffect::CGameEffect;
    CGameEffect* Copy() override;
    int ApplyEffect(CGameSprite* creature) override;
};

// Experience (opcode 104), statistic XP: second parameter 0 adds the first, 1 sets it, 2 takes
// that percent; permanent into the base experience (then ends and the pass runs again),
// otherwise the pass's (the effect stays). Another mode does nothing. 1.
class CGameEffectXP : public CGameEffect {
  public:
    static constexpr int32_t OPCODE = 104;
    using CGameEffect::CGameEffect;
    CGameEffect* Copy() override;
    int ApplyEffect(CGameSprite* creature) override;
};

// Gold (opcode 105). Outside the party as experience on statistic GOLD, but add takes the low
// 16 bits of the first parameter (signed), set its low 8 bits, percent the low 16 bits. For a
// party member the party's gold changes and the effect ends: 0 takes up to the first parameter
// (never below 0, as a party-gold message to every machine), 1 sets the purse to it, 2 to that
// percent of it. 1.
class CGameEffectGold : public CGameEffect {
  public:
    static constexpr int32_t OPCODE = 105;
    using CGameEffect::CGameEffect;
    CGameEffect* Copy() override;
    int ApplyEffect(CGameSprite* creature) override;
};

// Reputation (opcode 108), statistic REPUTATION within MINIMUM..MAXIMUM: modes 0-2 as
// experience on the creature's own reputation (a pass-only add is not limited); 3 adds to, 4
// sets, 5 takes a percent of the party's reputation (in the points a player sees), which is
// then kept within what the game allows. Modes 3-5 end the effect. Another mode does nothing. 1.
class CGameEffectReputation : public CGameEffect {
  public:
    static constexpr int32_t OPCODE = 108;
    static constexpr int32_t MINIMUM = 10;
    static constexpr int32_t MAXIMUM = 200;
    using CGameEffect::CGameEffect;
    CGameEffect* Copy() override;
    int ApplyEffect(CGameSprite* creature) override;
};

// Set sequence (opcode 138): the creature plays the sequence in the low byte of the second
// parameter and the effect ends; a dead creature waits (the effect stays). 1.
class CGameEffectSetSequence : public CGameEffect {
  public:
    static constexpr int32_t OPCODE = 138;
    using CGameEffect::CGameEffect;
    CGameEffect* Copy() override;
    int ApplyEffect(CGameSprite* creature) override;
};

// Set global (opcode 265) and set local (opcode 309): the variable named by resource, resource 2
// and resource 3 joined, in the game's "GLOBAL" table (265) or the creature's "LOCALS" (309).
// Missing, it is created with the first parameter and set to it; present, it is set to the first
// parameter (second parameter 1: increased by it) when the set-variable message runs on every
// machine. Ends. 1.
class CGameEffectSetGlobal : public CGameEffect {
  public:
    static constexpr int32_t OPCODE = 265;
    using CGameEffect::CGameEffect;
    CGameEffect* Copy() override;
    int ApplyEffect(CGameSprite* creature) override;
    // The variable's name, the three resource names joined.
    CString VariableName() const;
};

class CGameEffectSetLocalExternal : public CGameEffect {
  public:
    static constexpr int32_t OPCODE = 309;
    using CGameEffect::CGameEffect;
    CGameEffect* Copy() override;
    int ApplyEffect(CGameSprite* creature) override;
};
