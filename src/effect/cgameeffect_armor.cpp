// The combat-modifier opcodes (cgameeffect_armor.h): armour class, attacks and THAC0 with their
// own forms of the modifier pattern, the reduced bonus pattern, the plain writes and the entries
// of the lists combat reads.
#include "effect/cgameeffect_armor.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>

#include "creature/objcreature.h"

namespace {

// Applies combat modifiers to a creature during an effect pass, with the second parameter or a
// fixed table row choosing how the first parameter is used. Armour class, attacks and THAC0 look
// at the timing: a permanent effect rewrites m_baseStats and calls EndAndRepass, while other
// timings write m_derivedStats or gather amounts in m_bonusStats. The simpler bonuses go through
// ApplyBonus, which ignores timing and scales from m_tempStats. The remaining opcodes store one
// value or append an entry to a list in m_derivedStats. A null creature is accepted throughout and
// leaves the effect without any result.
constexpr int32_t MODE_ADD = 0;
constexpr int32_t MODE_SET = 1;
constexpr int32_t MODE_PERCENT = 2;

// Record values come from files and peers: sums and products wrap as the 32-bit arithmetic they
// stand for, never undefined.
int32_t WrapAdd(int32_t a, int32_t b) {
    // Unsigned addition is defined modulo 2^32, where signed overflow would be undefined:
    // 2147483647 + 1 gives -2147483648.
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
// Callers also negate with WrapSub(0, x), so the most negative value stays itself instead of
// overflowing.
int32_t WrapSub(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}
// Keeps the low 16 bits and sign-extends them: 70000 becomes 4464 and 0xFFFF becomes -1.
int32_t Low16(int32_t value) { return static_cast<int16_t>(static_cast<uint16_t>(value)); }
// The same for one signed byte: 200 becomes -56.
int32_t Low8(int32_t value) { return static_cast<int8_t>(static_cast<uint8_t>(value)); }
// The percentage of a value, truncated toward zero; the product is taken in 64 bits.
int32_t Percent(int32_t value, int32_t percent) {
    // Percent(-15, 50) forms -750 and gives -7, not -8. A quotient too large for 32 bits keeps its
    // low 32 bits.
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<int64_t>(value) * percent / 100));
}

// One exact timing value counts as permanent; any other timing takes the temporary branch in the
// callers.
bool Permanent(const CGameEffect& effect) { return effect.m_timing == CGameEffect::EFFECTTYPE_PERMANENT; }

// A permanent write made: the effect ends and the pass runs again from the new base.
void EndAndRepass(CGameEffect& effect) {
    // Without the done flag the next pass would write the same amount into the base a second time.
    effect.m_done = 1;
    effect.m_forceRepass = 1;
}

// Reads the value back before writing, so several effects on one statistic accumulate within a
// pass.
void AddTo(CDerivedStats& stats, short id, int32_t amount) {
    stats.SetAtOffset(id, WrapAdd(stats.GetAtOffset(id), amount));
}

// -- The reduced bonus pattern ------------------------------------------------------------------

enum class AddInto { ACTIVE, BONUS };
// Which parameters clear the done flag: none, every one (writing or not), or those that write.
enum class KeepListed { NEVER, ALWAYS, WHEN_WRITTEN };

// What tells one bonus opcode from another; the macro further down builds one row per class and
// hands it to ApplyBonus.
struct CBonusRow {
    short id;
    bool wide; // a 32-bit statistic: set and percent take the whole first parameter
    AddInto add;
    KeepListed keep;
};

// Runs one bonus opcode from its row. An unknown second parameter returns from the switch without
// a write, which is why the two done-flag rules sit on opposite sides of it.
int ApplyBonus(CGameEffect& effect, CGameSprite* creature, const CBonusRow& row) {
    if (creature == nullptr) return 1;
    // Cleared ahead of the switch, so an unknown mode clears the flag too.
    if (row.keep == KeepListed::ALWAYS) effect.m_done = 0;
    // The narrowed amount serves set and percent; add passes the whole first parameter whatever
    // the row says.
    const int32_t amount = row.wide ? effect.m_param1 : Low16(effect.m_param1);
    CDerivedStats& active = creature->m_derivedStats;
    switch (effect.m_param2) {
    case MODE_ADD:
        // An amount put in m_bonusStats is out of reach of a set or percent, since those overwrite
        // the active value alone.
        AddTo(row.add == AddInto::BONUS ? creature->m_bonusStats : active, row.id, effect.m_param1);
        break;
    case MODE_SET:
        active.SetAtOffset(row.id, amount);
        break;
    case MODE_PERCENT:
        // Scales the m_tempStats value, so changes made to the active value earlier in this pass
        // do not enter the result and are overwritten. A value of 8 there with an amount of 150
        // makes the active value 12.
        active.SetAtOffset(row.id, Percent(creature->m_tempStats.GetAtOffset(row.id), amount));
        break;
    default:
        return 1;
    }
    // Reached only after one of the three modes has written.
    if (row.keep == KeepListed::WHEN_WRITTEN) effect.m_done = 0;
    return 1;
}

// -- Armour class -------------------------------------------------------------------------------

constexpr int32_t AC_LIMIT = 20;
// A mode that shares the selector parameter. ArmorClassBase has no case for it, so it must be
// handled before that lookup.
constexpr int32_t AC_AT_MOST = 16;

// The base word and the statistic of an armour-class selector; null for a selector of none.
int16_t* ArmorClassBase(CCreatureFileHeader& base, int32_t selector, short& id) {
    // Each selector stands alone; a combination such as 3 (1 and 2 together) finds no case. The id
    // is then left unset, so a caller must test the pointer before using it.
    switch (selector) {
    case 0:
        id = CDerivedStats::OFFSET_ARMORCLASS;
        return &base.m_armorClassEffective;
    case 1:
        id = CDerivedStats::OFFSET_ACCRUSHINGMOD;
        return &base.m_armorClassCrushing;
    case 2:
        id = CDerivedStats::OFFSET_ACMISSILEMOD;
        return &base.m_armorClassMissile;
    case 4:
        id = CDerivedStats::OFFSET_ACPIERCINGMOD;
        return &base.m_armorClassPiercing;
    case 8:
        id = CDerivedStats::OFFSET_ACSLASHINGMOD;
        return &base.m_armorClassSlashing;
    default:
        return nullptr;
    }
}

// The clamp comes before the narrowing, so the cast cannot change the value.
int16_t LimitArmorClass(int32_t value) { return static_cast<int16_t>(std::clamp(value, -AC_LIMIT, AC_LIMIT)); }

// -- Number of attacks ----------------------------------------------------------------------------

constexpr int32_t ATTACKS_SET_LOCKED = 3; // a set that also stops every other attacks effect
// The highest code a set can write, for both timings.
constexpr int32_t ATTACKS_MAX_CODE = 10;

// Codes are turned into attack counts before being added or scaled, and the result is turned back
// into a code; the codes themselves are not summed.
float Attacks(int32_t code) { return CDerivedStats::NumAttacksShortToFloat(static_cast<short>(code)); }

// Looks through both effect lists, not just the part already applied, so the position of the
// locking effect in them makes no difference.
bool AttacksLocked(CGameSprite& creature) {
    for (CGameEffectList* list : {&creature.m_equippedEffects, &creature.m_timedEffects})
        if (list->IsTypeOnList(CGameEffectAttackNo::OPCODE, ATTACKS_SET_LOCKED) != 0) return true;
    return false;
}

// -- THAC0 ----------------------------------------------------------------------------------------

constexpr int32_t THAC0_MAX = 25;

// A negative value ends at 0 and anything above the maximum at 25.
int32_t LimitThac0(int32_t value) { return std::clamp(value, 0, THAC0_MAX); }

// -- Critical entries -----------------------------------------------------------------------------

void AddCritical(const CGameEffect& effect, CGameSprite* creature, int32_t kind, bool spell) {
    if (creature == nullptr) return;
    CCriticalEntry entry;
    // Entries that cast a spell carry the resource and a value of 0; the others leave m_spell as
    // constructed and carry the first parameter as their value.
    if (spell) entry.m_spell = effect.m_resource;
    entry.m_kind = kind;
    // A zero second parameter makes the entry count for any hand; otherwise it is tied to the slot
    // the effect came from.
    entry.m_hand = effect.m_param2 != 0 ? effect.m_sourceSlot : CCriticalEntry::HAND_ANY;
    entry.m_abilityType = effect.m_special;
    entry.m_itemType = effect.m_param3;
    entry.m_value = spell ? 0 : effect.m_param1;
    creature->m_derivedStats.m_criticalEntryList.Add(entry);
}

// -- Creature-type lists ----------------------------------------------------------------------------

CAIObjectType Selector(int32_t field, int32_t param1) {
    // Starts from a copy of the anyone pattern, so an unlisted field number returns it unchanged
    // and the first parameter has no influence.
    CAIObjectType type = CAIObjectType::ANYONE;
    // The type fields take one byte: 0x105 selects 5.
    const auto value = static_cast<uint8_t>(param1);
    switch (field) {
    case 2:
        type.m_enemyAlly = value;
        break;
    case 3:
        type.m_general = value;
        break;
    case 4:
        type.m_race = value;
        break;
    case 5:
        type.m_class = value;
        break;
    case 6:
        type.m_specifics = value;
        break;
    case 7:
        type.m_gender = value;
        break;
    case 8:
        type.m_alignment = value;
        break;
    default:
        break;
    }
    return type;
}

// Turns the key in the third parameter into a slot number, where -1 stands for any slot. Opcode
// 345 may replace that parameter first, so it has to do so before calling this.
int32_t OverrideSlot(const CGameEffect& effect, const CGameSprite& creature) {
    switch (effect.m_param3) {
    case CGameEffectSelectiveEnchantmentBonus::KEY_SHIELD:
        return CGameEffectSelectiveEnchantmentBonus::SLOT_SHIELD;
    case CGameEffectSelectiveEnchantmentBonus::KEY_ANY:
        return -1;
    case CGameEffectSelectiveEnchantmentBonus::KEY_SELECTED_WEAPON:
        // Read at the time of the call, so the entry follows a change of weapon when the effect is
        // next applied.
        return creature.m_equipment.m_selectedWeapon;
    default:
        return effect.m_sourceSlot;
    }
}

// The filled-in bonus is written back into the effect, so later passes find a non-zero third
// parameter and keep it. Special 4 with a third parameter of 0 gives 4; with a third parameter of
// 2 the bonus stays 2.
void AddSelectiveBonus(CGameEffect& effect, CSelectiveBonusList& list) {
    if (effect.m_special != 0 && effect.m_param3 == 0) effect.m_param3 = effect.m_special;
    list.Add(Selector(effect.m_param2, effect.m_param1), effect.m_param3);
}

// The flags, mask and enchantment of a weapon-type override by its second parameter.
struct COverrideKind {
    // The state wanted for the bit named in the mask.
    uint32_t flags;
    // The item flag the row decides. A mask of 0x40 with flags 0x40 sets that flag, and the same
    // mask with flags 0 clears it.
    uint32_t mask;
    int32_t enchantment;
};
// The item flag an enchantment of opcode 345's mode 0 sets.
constexpr uint32_t WEAPON_MAGICAL = 0x40;
// Indexed directly by the second parameter, so the order of the rows is part of the data format.
// Row 0 is a placeholder that keeps the index aligned, since ApplyEffect handles kind 0 before it
// reads the table.
constexpr COverrideKind OVERRIDE_KINDS[] = {
    {0, 0, 0},          // 0: the enchantment of the first parameter instead
    {0x40, 0x40, -1},   // 1
    {0, 0x40, -1},      // 2
    {0x100, 0x100, -1}, // 3
    {0, 0x100, -1},     // 4
    {0, 0x100, 0},      // 5
    {0x2, 0x2, -1},     // 6
    {0, 0x2, -1},       // 7
    {0x10, 0x10, -1},   // 8
    {0, 0x10, -1},      // 9
    {0x200, 0x200, -1}, // 10
    {0, 0x200, -1},     // 11
};

} // namespace

// -- Armour class, attacks, THAC0 -----------------------------------------------------------------

CGameEffect* CGameEffectAC::Copy() { return CopyAs<CGameEffectAC>(0); }

// Subtracts the first parameter from one armour-class value. With a base of 5 and a parameter of
// 3, a permanent effect leaves 2 in the base, while a temporary one adds -3 to the bonus value and
// leaves the base alone.
int CGameEffectAC::ApplyEffect(CGameSprite* creature) {
    if (creature == nullptr) return 1;
    if (m_param2 == AC_AT_MOST) {
        const int32_t ceiling = Low16(m_param1);
        if (Permanent(*this)) {
            int16_t& base = creature->m_baseStats.m_armorClassEffective;
            // A base of 8 under a ceiling of 4 becomes 4, and a ceiling of -30 still stops at -20.
            base = LimitArmorClass(std::min<int32_t>(base, ceiling));
            EndAndRepass(*this);
        } else {
            CDerivedStats& active = creature->m_derivedStats;
            const short id = CDerivedStats::OFFSET_ARMORCLASS;
            // Compares the active value as it stands at this moment; amounts gathered in
            // m_bonusStats are not part of the comparison.
            active.SetAtOffset(id, std::min(active.GetAtOffset(id), ceiling));
        }
        return 1;
    }
    short id = 0;
    int16_t* base = ArmorClassBase(creature->m_baseStats, m_param2, id);
    // An unknown selector returns before anything is written, with the effect's flags as they
    // were.
    if (base == nullptr) return 1;
    // A large amount can wrap before the limit sees it: a base of -20 less -40000 is 39980, which
    // the 16-bit word holds as -25556, so the result is -20.
    if (Permanent(*this)) {
        // The difference is formed in the 16-bit word before it is limited, as the field holds it.
        *base = LimitArmorClass(Low16(WrapSub(*base, m_param1)));
        EndAndRepass(*this);
    } else {
        // The sign is turned here because the bonus is added later and a lower armour class is
        // better.
        AddTo(creature->m_bonusStats, id, WrapSub(0, m_param1));
        // The effect has to stay, since its share of the bonus value is put in again on the next
        // pass.
        m_done = 0;
    }
    return 1;
}

CGameEffect* CGameEffectAttackNo::Copy() { return CopyAs<CGameEffectAttackNo>(0); }

// The permanent branches break out of the switch and share the EndAndRepass at the end. The
// temporary ones clear the done flag and return at once, so they must not fall through to it.
int CGameEffectAttackNo::ApplyEffect(CGameSprite* creature) {
    // The null test comes first because AttacksLocked dereferences the creature.
    if (creature == nullptr || AttacksLocked(*creature)) return 1;
    // A reference into the base statistics, so each assignment to it changes the creature
    // directly.
    uint8_t& base = creature->m_baseStats.m_numberOfAttacks;
    const short id = CDerivedStats::OFFSET_NUMBEROFATTACKS;
    const bool permanent = Permanent(*this);
    switch (m_param2) {
    case MODE_ADD: {
        const float amount = Attacks(Low16(m_param1));
        if (permanent) {
            // Both operands are attack counts here; the sum goes back to a code and its low byte
            // is stored.
            base = static_cast<uint8_t>(CDerivedStats::NumAttacksFloatToShort(Attacks(base) + amount));
        } else {
            CDerivedStats& bonus = creature->m_bonusStats;
            // Reads the codes already gathered in the bonus value, so several temporary adds
            // combine as counts and not as raw codes.
            bonus.SetAtOffset(id, CDerivedStats::NumAttacksFloatToShort(Attacks(bonus.GetAtOffset(id)) + amount));
            m_done = 0;
            return 1;
        }
        break;
    }
    case MODE_SET:
    case ATTACKS_SET_LOCKED:
        if (permanent) {
            // The low byte is taken as unsigned before the limit, so -1 becomes 255 and ends at
            // 10.
            base = std::min<uint8_t>(static_cast<uint8_t>(m_param1), ATTACKS_MAX_CODE);
        } else {
            // The temporary form reads a signed 16-bit value: -1 ends at 0 and 12 at 10.
            creature->m_derivedStats.SetAtOffset(id, std::clamp(Low16(m_param1), 0, ATTACKS_MAX_CODE));
            m_done = 0;
            return 1;
        }
        break;
    // Both timings scale the base, so temporary changes already in the active value do not
    // compound with the percentage.
    case MODE_PERCENT: {
        // Single precision throughout, rounded to the nearest half attack with halves upward.
        const float x = static_cast<float>(m_param1) * Attacks(base) / 100.0f;
        // Doubling makes half attacks whole numbers for floor. A base of 1.5 attacks at 150
        // percent is 2.25; doubled plus 0.5 is 5, which gives 2.5.
        const float rounded = std::floor(2.0f * x + 0.5f) * 0.5f;
        const short code = CDerivedStats::NumAttacksFloatToShort(rounded);
        if (permanent) {
            // A result of code 0 is replaced by 1, so a percentage cannot leave the base with code
            // 0.
            base = static_cast<uint8_t>(code) != 0 ? static_cast<uint8_t>(code) : 1;
        } else {
            // The same lower limit for the active value, here also catching negative codes.
            creature->m_derivedStats.SetAtOffset(id, code > 0 ? code : 1);
            m_done = 0;
            return 1;
        }
        break;
    }
    default:
        return 1;
    }
    // Only permanent writes arrive here.
    EndAndRepass(*this);
    return 1;
}

CGameEffect* CGameEffectThac0::Copy() { return CopyAs<CGameEffectThac0>(0); }

// Works the new value out in 32 bits first and narrows it afterwards to the width of its
// destination. A temporary add is the exception: it leaves early and goes to the bonus value
// without a limit.
int CGameEffectThac0::ApplyEffect(CGameSprite* creature) {
    if (creature == nullptr) return 1;
    int8_t& base = creature->m_baseStats.m_thac0;
    const short id = CDerivedStats::OFFSET_THAC0;
    const bool permanent = Permanent(*this);
    int32_t value = 0;
    switch (m_param2) {
    case MODE_ADD:
        if (!permanent) {
            // Negated because a lower THAC0 is better: a parameter of 2 puts -2 in the bonus
            // value.
            AddTo(creature->m_bonusStats, id, WrapSub(0, m_param1));
            m_done = 0;
            return 1;
        }
        // A base of 20 with a parameter of 3 gives 17.
        value = WrapSub(base, m_param1);
        break;
    case MODE_SET:
        value = m_param1;
        break;
    case MODE_PERCENT:
        // The base is scaled for both timings: 20 at 50 percent is 10.
        value = Percent(base, Low16(m_param1));
        break;
    default:
        return 1;
    }
    if (permanent) {
        // Narrowing comes before the limit, so the two destinations can differ. A value of 200 is
        // -56 as a signed byte and ends at 0 here, while the active write below reads it as 200
        // and ends at 25.
        base = static_cast<int8_t>(LimitThac0(Low8(value)));
        EndAndRepass(*this);
    } else {
        creature->m_derivedStats.SetAtOffset(id, LimitThac0(Low16(value)));
        m_done = 0;
    }
    return 1;
}

// -- The bonus opcodes ----------------------------------------------------------------------------

#define QU_BONUS_OPCODE(NAME, ID, WIDE, ADD, KEEP)                                                                     \
    CGameEffect* NAME::Copy() { return CopyAs<NAME>(0); }                                                              \
    int NAME::ApplyEffect(CGameSprite* creature) {                                                                     \
        return ApplyBonus(*this, creature, {CDerivedStats::ID, WIDE, AddInto::ADD, KeepListed::KEEP});                 \
    }

// Each row names the statistic, its width, where an add goes and what happens to the done flag.
// Where the destination is ACTIVE, a later set or percent in the same pass overwrites earlier
// adds; where it is BONUS, the added amounts survive it.
QU_BONUS_OPCODE(CGameEffectDamageMod, OFFSET_DAMAGEBONUS, false, BONUS, NEVER)
QU_BONUS_OPCODE(CGameEffectMissileTHAC0Bonus, OFFSET_MISSILETHAC0BONUS, false, ACTIVE, NEVER)
QU_BONUS_OPCODE(CGameEffectHitMod, OFFSET_HITBONUS, false, BONUS, ALWAYS)
QU_BONUS_OPCODE(CGameEffectMeleeTHAC0Bonus, OFFSET_MELEETHAC0BONUS, true, ACTIVE, NEVER)
QU_BONUS_OPCODE(CGameEffectMeleeDamageBonus, OFFSET_MELEEDAMAGEBONUS, true, ACTIVE, NEVER)
QU_BONUS_OPCODE(CGameEffectMissileDamageBonus, OFFSET_MISSILEDAMAGEBONUS, true, ACTIVE, NEVER)
QU_BONUS_OPCODE(CGameEffectFistTHAC0Bonus, OFFSET_FISTTHAC0BONUS, true, ACTIVE, NEVER)
QU_BONUS_OPCODE(CGameEffectFistDamageBonus, OFFSET_FISTDAMAGEBONUS, true, ACTIVE, NEVER)
QU_BONUS_OPCODE(CGameEffectThac0Left, OFFSET_THAC0BONUSLEFT, true, BONUS, WHEN_WRITTEN)
QU_BONUS_OPCODE(CGameEffectThac0Right, OFFSET_THAC0BONUSRIGHT, true, BONUS, WHEN_WRITTEN)

#undef QU_BONUS_OPCODE

// -- Plain writes ---------------------------------------------------------------------------------

CGameEffect* CGameEffectDamageLuck::Copy() { return CopyAs<CGameEffectDamageLuck>(0); }

// Applies the same way for any timing and leaves the done flag alone.
int CGameEffectDamageLuck::ApplyEffect(CGameSprite* creature) {
    if (creature != nullptr) AddTo(creature->m_derivedStats, CDerivedStats::OFFSET_DAMAGELUCK, m_param1);
    return 1;
}

CGameEffect* CGameEffectSpecificDamageMod::Copy() { return CopyAs<CGameEffectSpecificDamageMod>(0); }

int CGameEffectSpecificDamageMod::ApplyEffect(CGameSprite* creature) {
    constexpr uint32_t LAST_TYPE = 10;
    // The unsigned cast lets one comparison reject both ends: -1 becomes 4294967295, well above
    // 10.
    const auto index = static_cast<uint32_t>(m_param2);
    if (creature == nullptr || index > LAST_TYPE) return 1;
    int16_t& modifier = creature->m_bonusStats.m_statBlock.m_damageModPercent[index];
    // Added as unsigned 16-bit values so the modifier wraps: 32767 plus 1 is stored as -32768.
    modifier = static_cast<int16_t>(static_cast<uint16_t>(modifier) + static_cast<uint16_t>(m_param1));
    return 1;
}

CGameEffect* CGameEffectBardSong::Copy() { return CopyAs<CGameEffectBardSong>(0); }

// There is a single field for the resource, so the last such effect applied in a pass decides it.
int CGameEffectBardSong::ApplyEffect(CGameSprite* creature) {
    if (creature != nullptr) creature->m_derivedStats.m_statBlock.m_bardSongSpell = m_resource;
    return 1;
}

CGameEffect* CGameEffectBackStabSpell::Copy() { return CopyAs<CGameEffectBackStabSpell>(0); }

// As with the bard song, a later effect in the pass replaces the resource of an earlier one.
int CGameEffectBackStabSpell::ApplyEffect(CGameSprite* creature) {
    if (creature != nullptr) creature->m_derivedStats.m_statBlock.m_backstabSpell = m_resource;
    return 1;
}

CGameEffect* CGameEffectImmunityToBackstab::Copy() { return CopyAs<CGameEffectImmunityToBackstab>(0); }

int CGameEffectImmunityToBackstab::ApplyEffect(CGameSprite* creature) {
    constexpr unsigned int SPELLSTATE_BACKSTAB_IMMUNE = 40;
    if (creature == nullptr) return 1;
    creature->m_derivedStats.SetAtOffset(CDerivedStats::OFFSET_IMMUNITYTOBACKSTAB, m_param2);
    // Set whatever number the statistic received, 0 included.
    creature->m_derivedStats.SetSpellState(SPELLSTATE_BACKSTAB_IMMUNE);
    return 1;
}

// -- Critical entries -----------------------------------------------------------------------------

CGameEffect* CGameEffectCriticalHitBonus::Copy() { return CopyAs<CGameEffectCriticalHitBonus>(0); }
int CGameEffectCriticalHitBonus::ApplyEffect(CGameSprite* creature) {
    // A false last argument makes an entry with a value and no spell.
    AddCritical(*this, creature, CCriticalEntry::KIND_HIT, false);
    return 1;
}

CGameEffect* CGameEffectCriticalHitSpell::Copy() { return CopyAs<CGameEffectCriticalHitSpell>(0); }
int CGameEffectCriticalHitSpell::ApplyEffect(CGameSprite* creature) {
    AddCritical(*this, creature, CCriticalEntry::KIND_HIT, true);
    return 1;
}

CGameEffect* CGameEffectCriticalMissSpell::Copy() { return CopyAs<CGameEffectCriticalMissSpell>(0); }
int CGameEffectCriticalMissSpell::ApplyEffect(CGameSprite* creature) {
    // The second parameter still decides the hand, but the first parameter is not used for a spell
    // entry.
    AddCritical(*this, creature, CCriticalEntry::KIND_MISS, true);
    return 1;
}

CGameEffect* CGameEffectCriticalMissModifier::Copy() { return CopyAs<CGameEffectCriticalMissModifier>(0); }
int CGameEffectCriticalMissModifier::ApplyEffect(CGameSprite* creature) {
    AddCritical(*this, creature, CCriticalEntry::KIND_MISS, false);
    return 1;
}

// -- Creature-type lists --------------------------------------------------------------------------

CGameEffect* CGameEffectSelectiveToHitBonus::Copy() { return CopyAs<CGameEffectSelectiveToHitBonus>(0); }
int CGameEffectSelectiveToHitBonus::ApplyEffect(CGameSprite* creature) {
    // Shares its helper with the damage bonus below; the target list is the one difference.
    if (creature != nullptr) AddSelectiveBonus(*this, creature->m_derivedStats.m_toHitBonusList);
    return 1;
}

CGameEffect* CGameEffectSelectiveDamageBonus::Copy() { return CopyAs<CGameEffectSelectiveDamageBonus>(0); }
int CGameEffectSelectiveDamageBonus::ApplyEffect(CGameSprite* creature) {
    if (creature != nullptr) AddSelectiveBonus(*this, creature->m_derivedStats.m_damageBonusList);
    return 1;
}

CGameEffect* CGameEffectSelectiveEnchantmentBonus::Copy() { return CopyAs<CGameEffectSelectiveEnchantmentBonus>(0); }
// Builds the entry from four independent parts: the slot from the third parameter, the creature
// pattern from the first two, the item type from the fourth and the enchantment from special.
int CGameEffectSelectiveEnchantmentBonus::ApplyEffect(CGameSprite* creature) {
    if (creature == nullptr) return 1;
    CSelectiveWeaponType entry;
    entry.m_slot = OverrideSlot(*this, *creature);
    entry.m_type = Selector(m_param2, m_param1);
    entry.m_override.m_itemType = static_cast<uint16_t>(m_param4);
    entry.m_override.m_enchantment = static_cast<uint32_t>(m_special);
    creature->m_derivedStats.m_selectiveWeaponTypes.Add(entry);
    return 1;
}

CGameEffect* CGameEffectOverrideWeaponType::Copy() { return CopyAs<CGameEffectOverrideWeaponType>(0); }
int CGameEffectOverrideWeaponType::ApplyEffect(CGameSprite* creature) {
    if (creature == nullptr) return 1;
    // Must run before OverrideSlot reads the key. Unlike the selective bonuses, special replaces a
    // third parameter that is already set, and the change stays in the effect.
    if (m_special != 0) m_param3 = m_special;
    CSelectiveWeaponType entry;
    entry.m_slot = OverrideSlot(*this, *creature);
    entry.m_type = CAIObjectType::ANYONE;
    entry.m_override.m_itemType = static_cast<uint16_t>(m_param4);
    // As an unsigned number, a negative parameter lies beyond the table like any kind above 11.
    // Such an effect still appends its entry, with just the slot, type and item type filled in.
    const auto kind = static_cast<uint32_t>(m_param2);
    if (kind == 0) {
        // The flag follows the enchantment: a first parameter of 3 gives flag 0x40 and enchantment
        // 3, while 0 gives neither.
        entry.m_override.m_flags = m_param1 != 0 ? WEAPON_MAGICAL : 0;
        entry.m_override.m_enchantment = static_cast<uint32_t>(m_param1);
    } else if (kind < std::size(OVERRIDE_KINDS)) {
        const COverrideKind& row = OVERRIDE_KINDS[kind];
        entry.m_override.m_flags = row.flags;
        entry.m_override.m_flagMask = row.mask;
        // A table value of -1 is stored as 0xFFFFFFFF, because the override field is unsigned
        // here.
        entry.m_override.m_enchantment = static_cast<uint32_t>(row.enchantment);
    }
    creature->m_derivedStats.m_selectiveWeaponTypes.Add(entry);
    return 1;
}
