// The effects that carry another effect, stored in an effect file named by their resource, and
// apply it while a condition holds: while the creature is of a kind (177, and 283, which only
// remove curse ends), while an item or an item type is equipped (182, 183), on every melee or
// ranged hit (248, 249, through the creature's hit lists), while a spell-protection row holds
// (326, which casts a spell). The carried effect lives for one application and never sits in a
// list, so what it writes is made again on every pass the carrier lasts; its done flag ends the
// carrier. Each application of a carried effect holds one level of the nesting limit
// (cgameeffectnesting.h), so an effect file that carries itself ends its carrier with a logged
// line rather than recursing without end. The usability record (319) is the condition an item
// puts on who may use it. The repeating effect file (272) is the persistent family's
// (cgameeffect_persistent.h). The factory (CGameEffect::DecodeEffect) makes these classes for
// their opcodes. Main thread only.
#pragma once

#include <cstdint>

#include "effect/cgameeffect.h"

// Apply effect file (177): parameter 2 names the kind of creature (below), parameter 1 the value.
// A creature of another kind ends the effect unapplied. The first application runs the carried
// effect's admission (CheckAdd with the creature's stored rolls); a refusal ends the effect, an
// acceptance is kept in the admitted word (m_param5, stored with the effect) and never tested
// again. A missing effect file leaves the effect waiting for a later pass.
//
// Kinds: 2 the creature's identity is of the enemy-ally value (groups included); 3 general, 4
// race, 6 specific, 7 gender: the value 0 or equal; 5 the class (EqualClass); 8 alignment: 0 or
// equal, or 1..3 its low four bits, or 0x10, 0x20, 0x30 its high four bits; 9 the kit: 0 or
// equal. Every other kind (0, 1, 10 and above) never passes.
class CGameEffectApplyEffect : public CGameEffect {
  public:
    static constexpr int32_t OPCODE = 177;
    using CGameEffect::CGameEffect;
    CGameEffect* Copy() override;
    int ApplyEffect(CGameSprite* creature) override;
    // The carried effect's own OnRemove, when the file exists.
    void OnRemove(CGameSprite* creature) override;

    // Whether the creature passes the kind-and-value condition of the effect's parameters.
    static bool CreaturePasses(CGameEffect& effect, CGameSprite* creature);
    // A new effect from the carrier's effect file of that name (the caller owns it), given the
    // carrier's points, handles, duration, low 16 bits of its timing, first-application flag and
    // creation time, and while that flag is 0 its special and parameters 3 and 4. Null when the
    // file does not exist.
    static CGameEffect* BuildCarried(const CGameEffect& carrier, const CResRef& name, bool withCreationTime);
    // Applies the carried effect within one level of the nesting limit; false (the carried
    // effect untouched) when no level is left.
    static bool ApplyCarried(CGameEffect& carried, CGameSprite* creature);
};

// Apply effect file while an item is equipped (182): the file of resource 2 while the item named
// by the resource sits in an equipped slot (the backpack not searched, of the weapons only the
// selected one). No admission test.
class CGameEffectApplyEffectEquipItem : public CGameEffect {
  public:
    static constexpr int32_t OPCODE = 182;
    using CGameEffect::CGameEffect;
    CGameEffect* Copy() override;
    int ApplyEffect(CGameSprite* creature) override;
};

// Apply effect file while an item type is equipped (183): the file of the resource while an item
// of the type in the low 16 bits of parameter 2 is in use.
class CGameEffectApplyEffectEquipItemType : public CGameEffect {
  public:
    static constexpr int32_t OPCODE = 183;
    using CGameEffect::CGameEffect;
    CGameEffect* Copy() override;
    int ApplyEffect(CGameSprite* creature) override;
};

// Melee-hit effect (248): the effect file joins the creature's melee-hit list on every pass (with
// bit 0x4 of its special when parameter 2 has it), which combat hands to each melee victim.
class CGameEffectMeleeEffect : public CGameEffect {
  public:
    static constexpr int32_t OPCODE = 248;
    static constexpr int32_t PARAM2_SPECIAL_BIT = 0x4;
    using CGameEffect::CGameEffect;
    CGameEffect* Copy() override;
    int ApplyEffect(CGameSprite* creature) override;
};

// Ranged-hit effect (249): the same into the ranged-hit list.
class CGameEffectRangeEffect : public CGameEffect {
  public:
    static constexpr int32_t OPCODE = 249;
    using CGameEffect::CGameEffect;
    CGameEffect* Copy() override;
    int ApplyEffect(CGameSprite* creature) override;
};

// Cursed apply effect file (283): as 177 without the admission test, so nothing but remove curse
// (26) takes it off; the carried effect's creation time is kept across passes.
class CGameEffectCurseApplyEffect : public CGameEffect {
  public:
    static constexpr int32_t OPCODE = 283;
    using CGameEffect::CGameEffect;
    CGameEffect* Copy() override;
    int ApplyEffect(CGameSprite* creature) override;
    void OnRemove(CGameSprite* creature) override;
};

// Usability record (319): an item's condition on who may use it. As an effect on a creature it
// ends at once and does nothing.
class CGameEffectUsability : public CGameEffect {
  public:
    static constexpr int32_t OPCODE = 319;
    // Power 1: only creatures that match may use the item; any other power: they may not.
    static constexpr int32_t POWER_ONLY = 1;
    using CGameEffect::CGameEffect;
    CGameEffect* Copy() override;
    int ApplyEffect(CGameSprite* creature) override;
    // 1 when this record lets the creature use the item, else 0. Parameter 2 picks what matches
    // parameter 1 (all 32 bits of it against the creature's value): 2 enemy-ally, 3 general, 4
    // race, 5 class, 6 specific, 7 gender, 8 alignment, 9 kit, 10 the name's string reference, 11
    // the script name equal to the resource without regard to case; any other kind matches no
    // creature. A null creature matches nothing.
    int CheckUsability(CGameSprite* creature) const;
};

// Apply spell on condition (326): when the spell-protection row of parameter 2 holds for the
// creature (parameter 1 standing in for the table's -1), the resource is cast at it at the
// effect's caster level; the effect ends either way.
class CGameEffectApplySpell : public CGameEffect {
  public:
    static constexpr int32_t OPCODE = 326;
    using CGameEffect::CGameEffect;
    CGameEffect* Copy() override;
    int ApplyEffect(CGameSprite* creature) override;
};
