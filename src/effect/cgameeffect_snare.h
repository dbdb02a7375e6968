// The effects of casting from unusual sources: a list of spells the action bar offers for one
// cast (from a rule table or from the creature's wizard book), the thief's snare that casts a
// trap spell at a point once a skill check passes, the set-traps skill the snare checks, and a
// spell cast on the creature as soon as it walks. The factory (CGameEffect::DecodeEffect) makes
// these classes for their opcodes. Main thread only.
#pragma once

#include <cstdint>

#include "effect/cgameeffect.h"

class CGameButtonList;
class CGameSprite;
class CSpell;

// Secondary cast list (214): parameter 2 0 offers the spells of the rule table the resource
// names (column 0 the spell, column 1 the kind of the buttons' ability), anything else the
// creature's known wizard spells (2 leaves out those whose header flags hold 0x8000) and raises
// its wild-surge modifier by its wizard casting level. The list replaces the creature's old one
// and the action bar shows it. An empty table name in table mode ends the effect and nothing
// else.
class CGameEffectSecondaryCastList : public CGameEffect {
  public:
    static constexpr int32_t OPCODE = 214;
    static constexpr int16_t KIND_KNOWN_SPELL = 3;
    static constexpr uint32_t FLAG_HIDDEN_FROM_LIST = 0x8000;
    using CGameEffect::CGameEffect;
    CGameEffect* Copy() override;
    int ApplyEffect(CGameSprite* creature) override;
    // Appends the button of the spell's ability for the creature's caster level (the last ability
    // whose least level it reaches before the first it does not) with an ability of that kind;
    // false, appending nothing, when the spell does not load or no ability fits.
    static bool AppendSpellButton(CGameButtonList& list, CGameSprite& creature, const CResRef& spell, int16_t kind);
};

// Set snare (252): waits while the creature is in no area; then refuses when the area's traps
// pass the snare limit or an enemy is in sight, else the set-traps skill against a roll (0 for
// a source resource beginning "SPCL9") casts the resource at the target point; a failure may set
// the trap off on the creature itself (the resource's "F" form). Ends at the first attempt.
class CGameEffectSetSnare : public CGameEffect {
  public:
    static constexpr int32_t OPCODE = 252;
    // The chance in 100 that a failed snare goes off on its setter.
    static constexpr int32_t BACKFIRE_CHANCE = 25;
    using CGameEffect::CGameEffect;
    CGameEffect* Copy() override;
    int ApplyEffect(CGameSprite* creature) override;
    // The backfiring trap's name: the eighth character of an eight-character name becomes "F",
    // a shorter name gains it.
    static CResRef BackfireName(const CResRef& trap);
    // offset + a draw below range, held within 0..range - 1, from the creature's dice.
    static int32_t RollWithin(int32_t range, int32_t offset);
};

// Set traps (277): the set-traps skill while the effect lasts. Mode 0 adds the low 16 bits of
// parameter 1 (signed) to the bonus value, or with timing 9 the whole parameter to the bonus
// from permanent effects; mode 1 sets the low 8 bits; mode 2 takes the low 16 bits (signed) as
// a percentage of the base skill. Never writes the base statistics and never ends by itself.
class CGameEffectSetTrap : public CGameEffect {
  public:
    static constexpr int32_t OPCODE = 277;
    using CGameEffect::CGameEffect;
    CGameEffect* Copy() override;
    int ApplyEffect(CGameSprite* creature) override;
};

// Apply spell on move (366): asks the creature's update to look for walking; the first pass
// during which the creature has a path casts the resource at it (the effect's caster level and
// source) and ends the effect.
class CGameEffectApplySpellOnMove : public CGameEffect {
  public:
    static constexpr int32_t OPCODE = 366;
    using CGameEffect::CGameEffect;
    CGameEffect* Copy() override;
    int ApplyEffect(CGameSprite* creature) override;
};
