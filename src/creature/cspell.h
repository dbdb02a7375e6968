// CSpell: a handle on a spell resource (type 1006, bound by name), and the questions casting
// asks of it: its type, level, name, description, icon, header flags, who may not learn it and
// its abilities (one per caster-level band, chosen by caster level) with the effects each one
// makes. Every read goes through the bounded reader, so a damaged
// spell file answers 0 or null instead of reading past its bytes. Main thread only.
#pragma once

#include <cstdint>

#include "core/ByteReader.h"
#include "core/QuDataTypes.h"
#include "core/QuResGame.h"
#include "core/QuUtil.h"

class CGameEffect;
class CGameObject;

class CSpell : public CResHelper<CResSpell, 1006> {
  public:
    // Caster types of the header.
    static constexpr uint16_t TYPE_WIZARD = 1;
    static constexpr uint16_t TYPE_PRIEST = 2;
    // Header flags: casting makes the caster visible (either bit), and the cast never surges
    // (either bit).
    static constexpr uint32_t FLAG_BREAKS_INVISIBILITY = 0x200 | 0x400;
    static constexpr uint32_t FLAG_NO_SURGE = 0x4000 | 0x8000;
    // The ability's range that means "anywhere".
    static constexpr uint16_t RANGE_UNLIMITED = 0xFFFF;
    // Effect source type of spells.
    static constexpr int32_t SOURCE_SPELL = 1;
    // What a specialist caster takes off the saving throws against its own school's effects.
    static constexpr int32_t SPECIALIST_SAVE_PENALTY = 2;

    CSpell() = default;
    // A handle on the spell of that name; an unknown name leaves it unbound.
    explicit CSpell(const CResRef& name) { SetResRef(name); }

    // The parsed header, loading the resource when needed; null without a readable resource.
    const unsigned char* Demand() const;

    // Header fields; 0 without a readable resource (the name and description -1).
    uint16_t GetCasterType() const;
    uint16_t GetLevel() const;
    uint32_t GetGenericName() const;
    uint32_t GetDescription() const;
    // The classes and alignments that may not learn it (header 0x1E), and the kits (the bytes
    // at 0x29, 0x2B, 0x2D, 0x2F packed high to low).
    uint32_t GetNotUsableBy() const;
    uint32_t GetNotUsableBy2() const;
    // Copies the spell-book icon's 8 name bytes (header 0x3A) to buffer when the resource is
    // there; false for a handle without a name.
    bool GetIcon(unsigned char* buffer) const;
    uint32_t GetItemFlags() const;
    uint8_t GetSchool() const;
    uint8_t GetSecondaryType() const;
    // The casting animation (header 0x22) and the sound played when the cast is released
    // (0x10, upper case); 0 and empty without a readable resource.
    uint16_t GetAnimationType() const;
    CResRef GetCastingSound() const;
    // The casting effects: the first blocks of the effect table; GetCastingEffect makes a new
    // effect (the caller owns it) of block index, null outside 0..count - 1.
    int GetCastingEffectNo() const;
    CGameEffect* GetCastingEffect(int index) const;

    // The number of abilities; 0 without a readable resource.
    int GetAbilityCount() const;
    // Ability index (0..count - 1), kept by the resource; null without one.
    const Spell_ability_st* GetAbility(int index) const;
    // The ability a caster of that level casts: walking the abilities in file order, the last
    // one whose least caster level the caster reaches before the first it does not; -1 (null)
    // when even the first needs more.
    int GetAbilityIndexForLevel(int casterLevel) const;
    const Spell_ability_st* GetAbilityForLevel(int casterLevel) const;

    // Fields of an ability record (all 0 for a null record).
    static uint8_t AbilityTargetType(const Spell_ability_st* ability);
    static uint16_t AbilityRange(const Spell_ability_st* ability);
    static uint16_t AbilityMinLevel(const Spell_ability_st* ability);
    static uint16_t AbilityCastingTime(const Spell_ability_st* ability);
    static uint16_t AbilityEffectCount(const Spell_ability_st* ability);
    static uint16_t AbilityProjectile(const Spell_ability_st* ability);

    // A new effect (the caller owns it) from effect index of ability: the block decoded by the
    // effect factory with the caster as source, marked with the spell's school, secondary
    // type, source type, name and header flags, and for a creature caster its caster level
    // (and, when the creature specialises in the effect's school, a save bonus lowered by
    // SPECIALIST_SAVE_PENALTY); any other caster gives caster level 1.
    // Null when the spell, the ability or the effect entry is missing.
    CGameEffect* GetAbilityEffect(int ability, int index, CGameObject* caster) const;
};
