// The stat-modifier opcodes (cgameeffect_stats.h): the add / set / percent pattern once, each
// family's field with its limits, and the opcodes with rules of their own.
#include "effect/cgameeffect_stats.h"

#include <algorithm>
#include <cstdint>

#include "app/ckorvanquorin.h"
#include "area/cgamearea.h"
#include "creature/objcreature.h"
#include "game/vangame.h"
#include "net/cmessageareaobject.h"
#include "rules/cruletables.h"

namespace {

// These are the values of the second parameter. ApplyPattern handles the first three; MODE_RAISE
// is taken up by dexterity, strength and the saving throws in code of their own before the pattern
// runs.
constexpr int32_t MODE_ADD = 0;
constexpr int32_t MODE_SET = 1;
constexpr int32_t MODE_PERCENT = 2;
constexpr int32_t MODE_RAISE = 3;

// Sums and products of the record's 32-bit fields wrap as the 32-bit arithmetic they stand for
// would, so that no value a file brings is undefined here.
int32_t WrapAdd(int32_t a, int32_t b) {
    // Unsigned addition is defined modulo 2^32, so 2147483647 + 1 comes out as -2147483648 instead
    // of being a signed overflow.
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
// Subtracting from 0u also covers the lowest value: negating -2147483648 gives itself back.
int32_t WrapNeg(int32_t a) { return static_cast<int32_t>(0u - static_cast<uint32_t>(a)); }
int32_t WrapMul(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}
// The low 16 bits are read as signed, so 65535 becomes -1 and 40000 becomes -25536.
int32_t Low16(int32_t value) { return static_cast<int16_t>(static_cast<uint16_t>(value)); }
// The same for eight bits: 127 stays 127, while 200 becomes -56.
int32_t Low8(int32_t value) { return static_cast<int8_t>(static_cast<uint8_t>(value)); }
// std::clamp needs lo to be no greater than hi, so a new family must pass its limits in that
// order.
int32_t Limit(int32_t value, int32_t lo, int32_t hi) { return std::clamp(value, lo, hi); }
// The percentage of a value, truncated toward zero (-150 % of 7 is -10).
int32_t Percent(int32_t value, int32_t percent) { return WrapMul(value, percent) / 100; }

// Read, add and write back, so several effects on the same statistic accumulate in the given
// record. No limit is applied here; a caller that needs one applies it afterwards.
void AddTo(CDerivedStats& stats, short id, int32_t amount) {
    stats.SetAtOffset(id, WrapAdd(stats.GetAtOffset(id), amount));
}

// Timing 9 (EFFECTTYPE_MORETHANPERMANENT) does not count as permanent here, so such an effect
// takes the pass-only branches and writes no base byte through them.
bool Permanent(const CGameEffect& effect) { return effect.m_timing == CGameEffect::EFFECTTYPE_PERMANENT; }

// The family's field. Base() is the base value as the family reads it; WriteBase stores a
// permanent result and answers whether the pass is to run again (both flags) or only the done
// flag is set; WriteActive stores a pass-only set or percent; AddBonus a pass-only add (with the
// effect's timing). Factor and PercentBase give the percent mode's multiplier and value.
struct CStatField {
    // Held by reference: a field object is built on the stack for one application and must not
    // outlive the creature.
    CGameSprite& creature;
    // One id serves both records below, so it has to name the statistic that belongs to the base
    // byte the derived struct refers to.
    short id;

    // Pass-only sets and percents are written here, while pass-only adds go to the bonus record. A
    // set therefore does not overwrite the adds that other effects have already made in the pass.
    CDerivedStats& ActiveStats() const { return creature.m_derivedStats; }
    CDerivedStats& BonusStats() const { return creature.m_bonusStats; }
};

// The pattern: the one routine of every family. sign -1 makes add subtract (saving throws).
template <class FIELD> int ApplyPattern(CGameEffect& effect, FIELD& field, int sign = 1) {
    // FIELD is resolved at compile time, so a derived struct changes the pattern by hiding a
    // method of its parent; nothing here is virtual.
    const bool permanent = Permanent(effect);
    // The sign touches the add mode alone, since set and percent use m_param1 as it stands. With
    // sign -1, a permanent add of 2 takes a save of 12 to 10.
    const int32_t amount = sign < 0 ? WrapNeg(effect.m_param1) : effect.m_param1;
    bool rerun = true;
    switch (effect.m_param2) {
    case MODE_ADD:
        if (permanent) {
            // The unlimited sum is handed over and WriteBase brings it into range, so the limits
            // stay with the family and not with the pattern.
            rerun = field.WriteBase(MODE_ADD, WrapAdd(field.Base(), amount));
        } else {
            // The effect stays listed with m_done at 0 and makes the same add again on the next
            // pass. The timing goes along because the thief skills choose their target statistic
            // by it.
            field.AddBonus(amount, effect.m_timing);
            effect.m_done = 0;
            return 1;
        }
        break;
    case MODE_SET:
        if (permanent) {
            rerun = field.WriteBase(MODE_SET, effect.m_param1);
        } else {
            field.WriteActive(MODE_SET, effect.m_param1);
            effect.m_done = 0;
            return 1;
        }
        break;
    case MODE_PERCENT: {
        // With a base of 12 and a parameter of 150 this gives 1800 / 100 = 18. Both calls are told
        // whether the effect is permanent because the thief skills use a different value or
        // multiplier in the two cases.
        const int32_t value = Percent(field.PercentBase(permanent), field.Factor(effect.m_param1, permanent));
        if (permanent) {
            rerun = field.WriteBase(MODE_PERCENT, value);
        } else {
            field.WriteActive(MODE_PERCENT, value);
            effect.m_done = 0;
            return 1;
        }
        break;
    }
    // An unknown mode changes neither the creature nor the effect's flags.
    default:
        return 1;
    }
    // Reached only after a permanent write, since each pass-only branch has returned. The change
    // now lives in the base byte, so the effect must end; applied again, an add would count twice.
    effect.m_done = 1;
    // The base byte changed in the middle of a pass, so another pass is asked for unless the
    // family declines it.
    if (rerun) effect.m_forceRepass = 1;
    return 1;
}

// An unsigned base byte within lo..hi on every base and active write (abilities, lore, fatigue,
// intoxication, the thief skills).
struct CBoundedByte : CStatField {
    // Refers to the creature's own base statistics, so an assignment changes the creature itself
    // and not a copy.
    uint8_t& base;
    // The lower limit is 0 except for an ability score under IGNOREDRAINDEATH, where it is 1.
    int32_t lo;
    int32_t hi;

    int32_t Base() const { return base; }
    int32_t PercentBase(bool) const { return base; }
    // The percentage is a signed 16-bit number: 65436 counts as -100, and the negative product
    // then ends at the lower limit.
    int32_t Factor(int32_t param1, bool) const { return Low16(param1); }
    bool WriteBase(int32_t, int32_t value) {
        // The limit comes before the narrowing to a byte. In the other order a result of 260 would
        // be stored as 4 instead of the upper limit.
        base = static_cast<uint8_t>(Limit(value, lo, hi));
        return true;
    }
    void WriteActive(int32_t, int32_t value) { ActiveStats().SetAtOffset(id, Limit(value, lo, hi)); }
    // The bonus itself is not held to lo..hi; the limits apply to base and active writes.
    void AddBonus(int32_t amount, uint32_t) { AddTo(BonusStats(), id, amount); }
};

// The lowest ability score the creature can have: 1 with IGNOREDRAINDEATH, else 0.
int32_t AbilityFloor(const CGameSprite& creature) {
    // Asked anew on each application, so the floor follows the statistic as it stands at that
    // moment.
    return creature.GetActiveStats().GetAtOffset(CDerivedStats::OFFSET_IGNOREDRAINDEATH) != 0 ? 1 : 0;
}
constexpr int32_t ABILITY_MAX = 25;
constexpr int32_t STREXTRA_MAX = 100;

// The member pointer picks the base byte and id the matching statistic; the two must name the same
// ability, and nothing checks that they do.
int ApplyAbility(CGameEffect& effect, CGameSprite* creature, uint8_t CCreatureFileHeader::*base, short id) {
    if (creature == nullptr) return 1;
    // The inner braces fill the CStatField part, the rest fill base, lo and hi in declaration
    // order, so reordering those members would silently change the meaning.
    CBoundedByte field{{*creature, id}, creature->m_baseStats.*base, AbilityFloor(*creature), ABILITY_MAX};
    return ApplyPattern(effect, field);
}

// The class row's cell of "CLSSPLAB" in the column (dexterity 0, strength 1).
int32_t TableValue(const CGameSprite& creature, int16_t column) {
    // Without a game the value is 0, which RaiseRoll turns into a raise of 1.
    const CVanGame* game = Game();
    return game != nullptr ? game->m_ruleTables.GetSpellAbilityValue(creature.m_typeAI.m_class, column) : 0;
}

// The raise's roll: 1..n for a table value n, 1 for n = 0.
int32_t RaiseRoll(int32_t n) {
    // The mask leaves 0..32767, and multiplying by n and shifting by 15 scales that to 0..n-1. For
    // n = 8 the highest draw gives 262136 >> 15 = 7, so the roll is 8. The 64-bit type keeps the
    // product from overflowing.
    const int64_t r = CGameSprite::Random() & 0x7FFF;
    return static_cast<int32_t>((r * n) >> 15) + 1;
}

// The raise's add, on its first and every later application.
int AddRaise(CGameEffect& effect, CGameSprite& creature, uint8_t& base, short id) {
    // Relies on the caller having put the rolled amount into m_param1 beforehand, so that later
    // passes add the same number without a new roll.
    if (Permanent(effect)) {
        base = static_cast<uint8_t>(Limit(WrapAdd(base, effect.m_param1), AbilityFloor(creature), ABILITY_MAX));
        effect.m_done = 1;
        effect.m_forceRepass = 1;
    } else {
        // The target of the raise (20 or 18) was worked out from the base score at the first
        // application; this add is not limited again.
        AddTo(creature.m_bonusStats, id, effect.m_param1);
        effect.m_done = 0;
    }
    return 1;
}

// Signed base bytes of the resistances: the elemental ones wrap, the physical ones are lowered
// to 100 once formed; active writes hold the low 16 bits within lo..activeHi.
struct CResistanceByte : CStatField {
    // Signed, so a resistance can be negative, which stands for a value below 0 and not for a
    // large one.
    int8_t& base;
    bool physical;

    int32_t Base() const { return base; }
    int32_t PercentBase(bool) const { return base; }
    int32_t Factor(int32_t param1, bool) const { return Low16(param1); }
    bool WriteBase(int32_t, int32_t value) {
        // The eight-bit wrap comes first and the physical limit second: 120 is stored as 100 for a
        // physical resistance and as 120 for an elemental one, while 200 becomes -56 for both.
        const int32_t formed = Low8(value);
        base = static_cast<int8_t>(physical ? std::min(formed, 100) : formed);
        return true;
    }
    void WriteActive(int32_t, int32_t value) {
        // Active writes are limited where base writes wrap: 200 gives 127 for an elemental
        // resistance and 100 for a physical one.
        ActiveStats().SetAtOffset(id, Limit(Low16(value), -128, physical ? 100 : 127));
    }
    void AddBonus(int32_t amount, uint32_t) {
        AddTo(BonusStats(), id, amount);
        // The limit is applied after every single add, so the order of the effects matters. With
        // the bonus at 80, +40 then -30 gives 100 and then 70, while -30 then +40 gives 90.
        if (physical && BonusStats().GetAtOffset(id) > 100) BonusStats().SetAtOffset(id, 100);
    }
};

// The index selects the base byte and id the statistic; both have to mean the same resistance.
int ApplyResistance(CGameEffect& effect, CGameSprite* creature, int index, short id, bool physical) {
    if (creature == nullptr) return 1;
    CResistanceByte field{{*creature, id}, creature->m_baseStats.m_resist[index], physical};
    return ApplyPattern(effect, field);
}

// Indices of the resistance bytes (file offsets 0x059 on).
enum ResistIndex {
    // The values index m_resist directly, so their order is that of the stored bytes and an entry
    // inserted in the middle would shift all that follow.
    FIRE,
    COLD,
    ELECTRICITY,
    ACID,
    MAGIC,
    MAGIC_FIRE,
    MAGIC_COLD,
    SLASHING,
    CRUSHING,
    PIERCING,
    MISSILE
};

// A saving throw: base byte read unsigned and held to 0..20 when written (0..25 for breath's
// permanent add): a negative base would be stored as a byte the rebuild reads as the worst save.
// Active writes within -20..20.
struct CSaveByte : CStatField {
    uint8_t& base;
    int32_t addHi;  // the upper limit of a permanent add
    bool setReruns; // a permanent set runs the pass again
    int32_t Base() const { return base; }
    int32_t PercentBase(bool) const { return base; }
    int32_t Factor(int32_t param1, bool) const { return Low16(param1); }
    bool WriteBase(int32_t mode, int32_t value) {
        // A permanent add of 5 to a base of 3 forms -2 and is stored as 0. The higher limit
        // applies to the add mode alone; a set or percent stops at 20 for every save.
        base = static_cast<uint8_t>(Limit(value, 0, mode == MODE_ADD ? addHi : 20));
        // False comes back only for a permanent set on a field with setReruns off; ApplyPattern
        // then ends the effect without asking for another pass.
        return mode != MODE_SET || setReruns;
    }
    // Unlike the base byte, the active value may go below 0.
    void WriteActive(int32_t, int32_t value) { ActiveStats().SetAtOffset(id, Limit(value, -20, 20)); }
    void AddBonus(int32_t amount, uint32_t) { AddTo(BonusStats(), id, amount); }
};

// The position in this array is also the index into m_saveVs, so the order must match the stored
// bytes. ApplySave and the all-saves effect both depend on it.
constexpr short SAVE_IDS[5] = {CDerivedStats::OFFSET_SAVEVSDEATH, CDerivedStats::OFFSET_SAVEVSWANDS,
                               CDerivedStats::OFFSET_SAVEVSPOLY, CDerivedStats::OFFSET_SAVEVSBREATH,
                               CDerivedStats::OFFSET_SAVEVSSPELL};
constexpr int SAVE_POLY = 2;
constexpr int SAVE_BREATH = 3;

// Mode 3 of the saves: the first application takes the amount off the active value at once (it
// then shows outside a pass too); from then on it is the add mode.
void SubtractAtOnce(CGameEffect& effect, CGameSprite& creature, short id) {
    // This goes to the active record directly, whereas the add mode of a pass-only effect goes to
    // the bonus record.
    AddTo(creature.m_derivedStats, id, WrapNeg(effect.m_param1));
}

int ApplySave(CGameEffect& effect, CGameSprite* creature, int save) {
    if (creature == nullptr) return 1;
    const short id = SAVE_IDS[save];
    // Breath has the wider limit of 25 for a permanent add, and polymorph is the one save whose
    // permanent set does not ask for another pass.
    CSaveByte field{
        {*creature, id}, creature->m_baseStats.m_saveVs[save], save == SAVE_BREATH ? 25 : 20, save != SAVE_POLY};
    if (effect.m_param2 == MODE_RAISE) {
        if (effect.m_firstApplication != 0) {
            // Cleared before the subtraction and never set again here, so the immediate change is
            // made once however long the effect stays listed.
            effect.m_firstApplication = 0;
            SubtractAtOnce(effect, *creature, id);
        }
        const int32_t mode = effect.m_param2;
        // ApplyPattern ignores mode 3, so the effect poses as an add for the length of the call.
        // The mode is put back afterwards, so that the next application takes this branch again.
        effect.m_param2 = MODE_ADD;
        const int result = ApplyPattern(effect, field, -1);
        effect.m_param2 = mode;
        return result;
    }
    return ApplyPattern(effect, field, -1);
}

// Tracking: base writes without a limit, a pass-only set as an unsigned byte, a pass-only percent
// at least 0.
struct CTrackingByte : CStatField {
    uint8_t& base;
    int32_t Base() const { return base; }
    int32_t PercentBase(bool) const { return base; }
    int32_t Factor(int32_t param1, bool) const { return Low16(param1); }
    bool WriteBase(int32_t, int32_t value) {
        // The cast keeps the low eight bits, so a result of 300 is stored as 44 and -1 as 255.
        base = static_cast<uint8_t>(value);
        return true;
    }
    void WriteActive(int32_t mode, int32_t value) {
        // A set of -1 becomes 255 here, while a negative percent result becomes 0. A percent
        // result above 255 is kept whole.
        ActiveStats().SetAtOffset(id, mode == MODE_SET ? static_cast<uint8_t>(value) : std::max(value, 0));
    }
    void AddBonus(int32_t amount, uint32_t) { AddTo(BonusStats(), id, amount); }
};

// Luck: a signed base byte; every base result and a pass-only set read as a signed byte, a
// pass-only percent as 16 bits, all within -20..20.
struct CLuckByte : CStatField {
    int8_t& base;
    int32_t Base() const { return base; }
    int32_t PercentBase(bool) const { return base; }
    int32_t Factor(int32_t param1, bool) const { return Low16(param1); }
    bool WriteBase(int32_t, int32_t value) {
        // The signed byte is formed before the limit, so a result of 200 reads as -56 and ends at
        // -20, not at 20.
        base = static_cast<int8_t>(Limit(Low8(value), -20, 20));
        return true;
    }
    void WriteActive(int32_t mode, int32_t value) {
        // The mode decides the width, with different results for the same number: 200 from a set
        // becomes -56 and then -20, while 200 from a percent stays 200 and becomes 20.
        ActiveStats().SetAtOffset(id, Limit(mode == MODE_SET ? Low8(value) : Low16(value), -20, 20));
    }
    void AddBonus(int32_t amount, uint32_t) { AddTo(BonusStats(), id, amount); }
};

// The thief skills: 0..255, the timing-9 add into the skill's 32-bit bonus statistic; lock
// picking's and traps' percents as their rows say.
struct CSkillByte : CBoundedByte {
    // The separate statistic that receives the adds of timing-9 effects; adds of the other
    // pass-only timings go to id.
    short timing9Id;
    bool wholePassPercent;      // the pass-only percent takes the whole first parameter
    bool wholePermanentPercent; // so does the permanent one
    bool passPercentOfActive;   // the pass-only percent is of the active value
    int32_t PercentBase(bool permanent) const {
        // With a base of 40 and an active value of 60, 150 percent gives 90 when taken of the
        // active value and 60 when taken of the base. In the first case, earlier writes to the
        // active value in the same pass count.
        return !permanent && passPercentOfActive ? ActiveStats().GetAtOffset(id) : base;
    }
    int32_t Factor(int32_t param1, bool permanent) const {
        // The two readings differ once the parameter leaves 16 bits: 65636 is 100 percent by its
        // low half and 65636 percent as a whole.
        return (permanent ? wholePermanentPercent : wholePassPercent) ? param1 : Low16(param1);
    }
    void AddBonus(int32_t amount, uint32_t timing) {
        // The base struct ignores the timing; this version hides it, and ApplyPattern calls it
        // because FIELD is CSkillByte.
        AddTo(BonusStats(), timing == CGameEffect::EFFECTTYPE_MORETHANPERMANENT ? timing9Id : id, amount);
    }
};

// The three flags are passed on in the order of the CSkillByte members: whole parameter when
// pass-only, whole parameter when permanent, percent of the active value.
int ApplySkill(CGameEffect& effect, CGameSprite* creature, uint8_t CCreatureFileHeader::*base, short id,
               short timing9Id, bool wholePass, bool wholePermanent, bool ofActive) {
    if (creature == nullptr) return 1;
    CSkillByte field{
        {{*creature, id}, creature->m_baseStats.*base, 0, 255}, timing9Id, wholePass, wholePermanent, ofActive};
    return ApplyPattern(effect, field);
}

// Shared by the statistics whose base byte runs from 0 to 100: lore, fatigue and intoxication.
int ApplyHundred(CGameEffect& effect, CGameSprite* creature, uint8_t CCreatureFileHeader::*base, short id) {
    if (creature == nullptr) return 1;
    CBoundedByte field{{*creature, id}, creature->m_baseStats.*base, 0, 100};
    return ApplyPattern(effect, field);
}

constexpr uint32_t STATE_BERSERK = 0x2;
constexpr int32_t MORALE_MAX = 20;
const CResRef TURN_SOUND("ACT_06");

} // namespace

// -- Abilities -----------------------------------------------------------------------------------

int CGameEffectCHR::ApplyEffect(CGameSprite* creature) {
    // For charisma, constitution, intelligence and wisdom mode 3 reaches the default branch of
    // ApplyPattern and changes nothing; only dexterity and strength have the raise.
    return ApplyAbility(*this, creature, &CCreatureFileHeader::m_CHR, CDerivedStats::OFFSET_CHR);
}
int CGameEffectCON::ApplyEffect(CGameSprite* creature) {
    return ApplyAbility(*this, creature, &CCreatureFileHeader::m_CON, CDerivedStats::OFFSET_CON);
}
int CGameEffectINT::ApplyEffect(CGameSprite* creature) {
    return ApplyAbility(*this, creature, &CCreatureFileHeader::m_INT, CDerivedStats::OFFSET_INT);
}
int CGameEffectWIS::ApplyEffect(CGameSprite* creature) {
    return ApplyAbility(*this, creature, &CCreatureFileHeader::m_WIS, CDerivedStats::OFFSET_WIS);
}

int CGameEffectDEX::ApplyEffect(CGameSprite* creature) {
    // A null creature is sent this way too, since ApplyAbility tests for it before use.
    if (creature == nullptr || m_param2 != MODE_RAISE)
        return ApplyAbility(*this, creature, &CCreatureFileHeader::m_DEX, CDerivedStats::OFFSET_DEX);
    uint8_t& base = creature->m_baseStats.m_DEX;
    // The roll is made on the first application and kept in m_param1, which makes the raise the
    // same size on every later pass.
    if (m_firstApplication != 0) {
        m_firstApplication = 0;
        const int32_t h = base;
        // A base above 20 gets no raise and the effect ends at once. A base of exactly 20 goes on,
        // with an amount of 0.
        if (h > 20) {
            m_done = 1;
            return 1;
        }
        const int32_t roll = RaiseRoll(TableValue(*creature, CRuleTables::CLASS_SPELL_COLUMN_DEX));
        // The raise stops at 20: a base of 17 with a roll of 6 would reach 23, so the stored
        // amount is 3.
        m_param1 = h + roll > 20 ? 20 - h : roll;
    }
    return AddRaise(*this, *creature, base, CDerivedStats::OFFSET_DEX);
}

int CGameEffectSTR::ApplyEffect(CGameSprite* creature) {
    if (creature == nullptr || m_param2 != MODE_RAISE)
        return ApplyAbility(*this, creature, &CCreatureFileHeader::m_STR, CDerivedStats::OFFSET_STR);
    CCreatureFileHeader& stats = creature->m_baseStats;
    if (m_firstApplication != 0) {
        const int32_t h = stats.m_STR;
        // The test reads the base score, so bonuses from other effects do not count. Above 18 the
        // effect ends without a roll.
        if (h > 18) {
            m_done = 1;
            return 1;
        }
        m_firstApplication = 0;
        const int32_t n = TableValue(*creature, CRuleTables::CLASS_SPELL_COLUMN_STR);
        const int32_t roll = RaiseRoll(n);
        // Points past 18 are turned into STREXTRA at ten each when the table value is above 7. A
        // base of 16 with a roll of 5 from a table value of 8 reaches 21: m_param1 becomes 2 and
        // m_special 30. With a table value of 7 or less the surplus is dropped.
        if (h + roll > 18) {
            m_param1 = 18 - h;
            m_special = n > 7 ? (h + roll - 18) * 10 : 0;
        } else {
            m_param1 = roll;
            m_special = 0;
        }
    }
    // m_special was overwritten on the first application, so from here on it holds the rolled
    // STREXTRA and not what the effect came with.
    if (m_special != 0) {
        if (Permanent(*this)) {
            // The permanent form replaces the stored STREXTRA, whereas the pass-only form below
            // adds to the bonus and stops at 100.
            stats.m_STRExtra = static_cast<uint8_t>(m_special);
        } else {
            CDerivedStats& bonus = creature->m_bonusStats;
            bonus.SetAtOffset(
                CDerivedStats::OFFSET_STREXTRA,
                std::min<int32_t>(STREXTRA_MAX, WrapAdd(bonus.GetAtOffset(CDerivedStats::OFFSET_STREXTRA), m_special)));
        }
    }
    // The strength part is added last for both timings; for a permanent effect this call also ends
    // the effect and asks for another pass.
    return AddRaise(*this, *creature, stats.m_STR, CDerivedStats::OFFSET_STR);
}

int CGameEffectSTRExtra::ApplyEffect(CGameSprite* creature) {
    if (creature == nullptr) return 1;
    // Runs the plain pattern with a fixed lower limit of 0; IGNOREDRAINDEATH has no say here.
    CBoundedByte field{{*creature, CDerivedStats::OFFSET_STREXTRA}, creature->m_baseStats.m_STRExtra, 0, STREXTRA_MAX};
    return ApplyPattern(*this, field);
}

// -- Resistances ---------------------------------------------------------------------------------

int CGameEffectResistAcid::ApplyEffect(CGameSprite* creature) {
    return ApplyResistance(*this, creature, ACID, CDerivedStats::OFFSET_RESISTACID, false);
}
int CGameEffectResistCold::ApplyEffect(CGameSprite* creature) {
    return ApplyResistance(*this, creature, COLD, CDerivedStats::OFFSET_RESISTCOLD, false);
}
int CGameEffectResistElectricity::ApplyEffect(CGameSprite* creature) {
    return ApplyResistance(*this, creature, ELECTRICITY, CDerivedStats::OFFSET_RESISTELECTRICITY, false);
}
int CGameEffectResistFire::ApplyEffect(CGameSprite* creature) {
    return ApplyResistance(*this, creature, FIRE, CDerivedStats::OFFSET_RESISTFIRE, false);
}
int CGameEffectResistMagicFire::ApplyEffect(CGameSprite* creature) {
    return ApplyResistance(*this, creature, MAGIC_FIRE, CDerivedStats::OFFSET_RESISTMAGICFIRE, false);
}
int CGameEffectResistMagicCold::ApplyEffect(CGameSprite* creature) {
    return ApplyResistance(*this, creature, MAGIC_COLD, CDerivedStats::OFFSET_RESISTMAGICCOLD, false);
}
int CGameEffectResistSlashing::ApplyEffect(CGameSprite* creature) {
    // The last argument marks the four weapon resistances as physical, which brings in the limit
    // of 100.
    return ApplyResistance(*this, creature, SLASHING, CDerivedStats::OFFSET_RESISTSLASHING, true);
}
int CGameEffectResistCrushing::ApplyEffect(CGameSprite* creature) {
    return ApplyResistance(*this, creature, CRUSHING, CDerivedStats::OFFSET_RESISTCRUSHING, true);
}
int CGameEffectResistPiercing::ApplyEffect(CGameSprite* creature) {
    return ApplyResistance(*this, creature, PIERCING, CDerivedStats::OFFSET_RESISTPIERCING, true);
}
int CGameEffectResistMissile::ApplyEffect(CGameSprite* creature) {
    return ApplyResistance(*this, creature, MISSILE, CDerivedStats::OFFSET_RESISTMISSILE, true);
}

int CGameEffectResistanceToMagic::ApplyEffect(CGameSprite* creature) {
    // Percent is not offered for this statistic; every mode but add and set leaves the creature
    // and the flags alone.
    if (creature == nullptr || (m_param2 != MODE_ADD && m_param2 != MODE_SET)) return 1;
    const short id = CDerivedStats::OFFSET_RESISTMAGIC;
    int8_t& base = creature->m_baseStats.m_resist[MAGIC];
    CDerivedStats& active = creature->m_derivedStats;
    if (Permanent(*this)) {
        // Written once, as every permanent modifier is: left listed it would add again on every
        // pass until the limit.
        const int32_t value = m_param2 == MODE_ADD ? WrapAdd(base, m_param1) : m_param1;
        // Limited and not wrapped, unlike the elemental bytes: 100 plus 50 is stored as 127.
        base = static_cast<int8_t>(Limit(value, -128, 127));
        m_done = 1;
        m_forceRepass = 1;
    } else {
        // The pass-only add goes to the active record and not to the bonus record, so order
        // counts: a set later in the pass replaces it, a set earlier is added to.
        const int32_t value = m_param2 == MODE_ADD ? WrapAdd(active.GetAtOffset(id), m_param1) : m_param1;
        active.SetAtOffset(id, Limit(value, -128, 127));
    }
    return 1;
}

int CGameEffectResistMagic::ApplyEffect(CGameSprite* creature) {
    if (creature == nullptr) return 1;
    const short id = CDerivedStats::OFFSET_MAGICDAMAGERESISTANCE;
    // Taken from m_tempStats, a different record from the two written below, so what this method
    // writes for one effect does not alter what it reads for the next.
    const int32_t previous = creature->m_tempStats.GetAtOffset(id);
    switch (m_param2) {
    case MODE_ADD:
        // A reduction is ignored when the value read is exactly 100; increases still go through.
        if (m_param1 < 0 && previous == 100) return 1;
        AddTo(creature->m_bonusStats, id, m_param1);
        break;
    case MODE_SET:
        creature->m_derivedStats.SetAtOffset(id, Limit(Low16(m_param1), -128, 127));
        break;
    case MODE_PERCENT:
        // The percentage is of the m_tempStats value: 40 there with a parameter of 150 makes the
        // active value 60, whatever the active value was.
        creature->m_derivedStats.SetAtOffset(id, Limit(Low16(Percent(previous, Low16(m_param1))), -128, 127));
        break;
    default:
        return 1;
    }
    // The timing is not looked at, and no base byte is written, so the effect has to stay listed
    // for its change to last.
    m_done = 0;
    return 1;
}

int CGameEffectResistanceToPoison::ApplyEffect(CGameSprite* creature) {
    if (creature == nullptr) return 1;
    const short id = CDerivedStats::OFFSET_RESISTPOISON;
    CDerivedStats& active = creature->m_derivedStats;
    // Mode and timing are not looked at: every application adds to the active value. The upper
    // limit follows each add, so 80 plus 40 gives 100; there is no lower limit here.
    AddTo(active, id, m_param1);
    if (active.GetAtOffset(id) > 100) active.SetAtOffset(id, 100);
    return 1;
}

// -- Saving throws -------------------------------------------------------------------------------

int CGameEffectSaveVsDeath::ApplyEffect(CGameSprite* creature) { return ApplySave(*this, creature, 0); }
int CGameEffectSaveVsWands::ApplyEffect(CGameSprite* creature) { return ApplySave(*this, creature, 1); }
int CGameEffectSaveVsPoly::ApplyEffect(CGameSprite* creature) { return ApplySave(*this, creature, SAVE_POLY); }
int CGameEffectSaveVsBreath::ApplyEffect(CGameSprite* creature) { return ApplySave(*this, creature, SAVE_BREATH); }
int CGameEffectSaveVsSpell::ApplyEffect(CGameSprite* creature) { return ApplySave(*this, creature, 4); }

int CGameEffectSavingThrowChange::ApplyEffect(CGameSprite* creature) {
    if (creature == nullptr) return 1;
    const int32_t mode = m_param2;
    // Refused before anything is changed, because the immediate subtraction and the flag for the
    // first application come next.
    if (mode < MODE_ADD || mode > MODE_RAISE) return 1;
    if (mode == MODE_RAISE && m_firstApplication != 0) {
        // Cleared once ahead of the loop, so that all five saves get the immediate subtraction and
        // not just the first.
        m_firstApplication = 0;
        for (const short id : SAVE_IDS)
            SubtractAtOnce(*this, *creature, id);
    }
    // The five take the same mode and timing, so their flags agree.
    m_param2 = mode == MODE_RAISE ? MODE_ADD : mode;
    // The pattern runs once per save on the same effect object. It leaves m_param1, m_param2 and
    // m_timing unchanged, so each round starts from the same values.
    for (int save = 0; save < 5; ++save) {
        // Here the five are treated alike: the limit is 20 for breath as well, and a permanent set
        // asks for another pass for polymorph too.
        CSaveByte field{{*creature, SAVE_IDS[save]}, creature->m_baseStats.m_saveVs[save], 20, true};
        ApplyPattern(*this, field, -1);
    }
    // Restored so that the effect is still mode 3 on its next application.
    m_param2 = mode;
    return 1;
}

int CGameEffectSaveVsSchoolMod::ApplyEffect(CGameSprite* creature) {
    // The unsigned reading turns a negative school into a very large number, so the single
    // comparison below rejects both ends and keeps the array index within 0..11.
    const auto school = static_cast<uint32_t>(m_special);
    // A school the table has no entry for changes nothing and, unlike a refusal, lets the rest of
    // the list run: it would otherwise switch off every later effect, protections included.
    if (creature == nullptr || school > 11) return 1;
    const auto amount = static_cast<int16_t>(static_cast<uint16_t>(m_param1));
    if (m_param2 == MODE_ADD) {
        int16_t& entry = creature->m_bonusStats.m_statBlock.m_saveVsSchoolMod[school];
        // The sum is formed from unsigned values and cut back to 16 bits, so 32767 plus 1 is
        // stored as -32768.
        entry = static_cast<int16_t>(static_cast<uint16_t>(entry) + static_cast<uint16_t>(amount));
    } else if (m_param2 == MODE_SET) {
        // A set goes to the active record and leaves the entry in the bonus record as it is.
        // Neither mode looks at the timing.
        creature->m_derivedStats.m_statBlock.m_saveVsSchoolMod[school] = amount;
    }
    return 1;
}

// -- Skills, lore, luck, morale, turning -----------------------------------------------------------

int CGameEffectLore::ApplyEffect(CGameSprite* creature) {
    return ApplyHundred(*this, creature, &CCreatureFileHeader::m_lore, CDerivedStats::OFFSET_LORE);
}
int CGameEffectFatigue::ApplyEffect(CGameSprite* creature) {
    return ApplyHundred(*this, creature, &CCreatureFileHeader::m_fatigue, CDerivedStats::OFFSET_FATIGUE);
}
int CGameEffectIntoxication::ApplyEffect(CGameSprite* creature) {
    return ApplyHundred(*this, creature, &CCreatureFileHeader::m_intoxication, CDerivedStats::OFFSET_INTOXICATION);
}

int CGameEffectSkillStealth::ApplyEffect(CGameSprite* creature) {
    return ApplySkill(*this, creature, &CCreatureFileHeader::m_moveSilently, CDerivedStats::OFFSET_MOVESILENTLY,
                      CDerivedStats::OFFSET_MOVESILENTLYMTPBONUS, false, false, false);
}
int CGameEffectSkillLockPicking::ApplyEffect(CGameSprite* creature) {
    // The pass-only percent uses the whole first parameter, while the permanent one keeps to its
    // low 16 bits.
    return ApplySkill(*this, creature, &CCreatureFileHeader::m_lockPicking, CDerivedStats::OFFSET_LOCKPICKING,
                      CDerivedStats::OFFSET_LOCKPICKINGMTPBONUS, true, false, false);
}
int CGameEffectSkillTraps::ApplyEffect(CGameSprite* creature) {
    // Traps differ from the other skills in all three flags: both percents use the whole
    // parameter, and the pass-only one is taken of the active value.
    return ApplySkill(*this, creature, &CCreatureFileHeader::m_traps, CDerivedStats::OFFSET_TRAPS,
                      CDerivedStats::OFFSET_TRAPSMTPBONUS, true, true, true);
}
int CGameEffectSkillPickPocket::ApplyEffect(CGameSprite* creature) {
    return ApplySkill(*this, creature, &CCreatureFileHeader::m_pickPocket, CDerivedStats::OFFSET_PICKPOCKET,
                      CDerivedStats::OFFSET_PICKPOCKETMTPBONUS, false, false, false);
}

int CGameEffectSkillTracking::ApplyEffect(CGameSprite* creature) {
    if (creature == nullptr) return 1;
    CTrackingByte field{{*creature, CDerivedStats::OFFSET_TRACKING}, creature->m_baseStats.m_tracking};
    return ApplyPattern(*this, field);
}

int CGameEffectLuck::ApplyEffect(CGameSprite* creature) {
    if (creature == nullptr) return 1;
    CLuckByte field{{*creature, CDerivedStats::OFFSET_LUCK}, creature->m_baseStats.m_luck};
    return ApplyPattern(*this, field);
}

int CGameEffectMorale::ApplyEffect(CGameSprite* creature) {
    if (creature == nullptr) return 1;
    uint8_t& morale = creature->m_baseStats.m_morale;
    // With m_special at 0 the parameters the effect came with are replaced: it becomes a set to
    // MORALE_BASE and ends after this application.
    if (m_special == 0) {
        m_param1 = CGameSprite::MORALE_BASE;
        m_param2 = MODE_SET;
        m_done = 1;
        // A berserk creature keeps its morale, but the effect is done all the same, so the reset
        // is not made up for later.
        if ((creature->GetActiveStats().GetGeneralState() & STATE_BERSERK) == 0) morale = CGameSprite::MORALE_BASE;
        return 1;
    }
    // This test stands before the first-application flag is cleared, so an unknown mode leaves the
    // effect untouched.
    if (m_param2 < MODE_ADD || m_param2 > MODE_PERCENT) return 1;
    // The change is the effect's, made once: applied on every pass it would keep adding for as
    // long as the effect stays listed.
    if (m_firstApplication == 0) return 1;
    m_firstApplication = 0;
    int32_t value = morale;
    if (m_param2 == MODE_ADD)
        value = WrapAdd(morale, m_param1);
    else if (m_param2 == MODE_SET)
        value = m_param1;
    else
        value = Percent(morale, Low16(m_param1));
    // The result goes straight into the base byte whatever the timing. A morale of 10 at 250
    // percent gives 25 and is held to 20.
    morale = static_cast<uint8_t>(Limit(value, 0, MORALE_MAX));
    return 1;
}

int CGameEffectBackStabMod::ApplyEffect(CGameSprite* creature) {
    if (creature == nullptr) return 1;
    // This method writes the pass's records and no base byte, so a permanent effect is given
    // timing 9 instead of being written once and ended.
    if (m_timing == EFFECTTYPE_PERMANENT) m_timing = EFFECTTYPE_MORETHANPERMANENT;
    const short id = CDerivedStats::OFFSET_BACKSTABDAMAGEMULTIPLIER;
    CDerivedStats& active = creature->m_derivedStats;
    switch (m_param2) {
    case MODE_ADD:
        AddTo(creature->m_bonusStats, id, m_param1);
        m_done = 0;
        break;
    case MODE_SET:
        active.SetAtOffset(id, Low16(m_param1));
        break;
    case MODE_PERCENT:
        // Taken of the active value as it stands, so percents compound with earlier ones and with
        // earlier sets: 4 at 150 percent is 6, and a second such effect makes it 9.
        active.SetAtOffset(id, Percent(active.GetAtOffset(id), Low16(m_param1)));
        break;
    default:
        break;
    }
    return 1;
}

int CGameEffectTurnUndeadModifier::ApplyEffect(CGameSprite* creature) {
    if (creature == nullptr) return 1;
    int32_t amount = Low16(m_param1);
    if (m_special != 0) {
        m_firstApplication = 0;
        // The level is added to a local amount on each application and m_param1 stays unchanged,
        // so the bonus follows the creature's level and does not grow from pass to pass.
        amount += creature->GetActiveStats().GetMaximumLevel(creature->m_typeAI.m_class);
    }
    const short id = CDerivedStats::OFFSET_TURNUNDEADLEVEL;
    if (m_param2 == MODE_ADD) {
        AddTo(creature->m_bonusStats, id, amount);
    } else if (m_param2 == MODE_SET) {
        // The set goes to the bonus record as well, so it replaces the adds made before it in the
        // pass, while later ones come on top of it.
        creature->m_bonusStats.SetAtOffset(id, amount);
    } else {
        return 1;
    }
    m_done = 0;
    return 1;
}

int CGameEffectTurnUndead::ApplyEffect(CGameSprite* creature) {
    // Set before any test, so the turning is tried once and the effect ends even when the source
    // is gone or elsewhere.
    m_done = 1;
    if (creature == nullptr) return 1;
    CGameSprite* source = CGameSprite::FindByHandle(m_sourceId);
    // The source must be in an area, and in the same one as the target. The null test matters
    // because two creatures without an area would otherwise compare equal.
    if (source == nullptr || source->m_pArea == nullptr || source->m_pArea != creature->m_pArea) return 1;
    // The source does the turning and is the one the sound is played for, on a non-zero answer
    // only.
    if (source->TryToTurn(creature) != 0) PlaySound(TURN_SOUND, source);
    return 1;
}

// Each copy must be made as the effect's own class, or the copy would lose its ApplyEffect. A
// class that declares Copy in the header needs its line below, otherwise the program does not
// link.
#define QU_STAT_COPY(NAME)                                                                                             \
    CGameEffect* NAME::Copy() { return CopyAs<NAME>(0); }
QU_STAT_COPY(CGameEffectCHR)
QU_STAT_COPY(CGameEffectCON)
QU_STAT_COPY(CGameEffectINT)
QU_STAT_COPY(CGameEffectWIS)
QU_STAT_COPY(CGameEffectDEX)
QU_STAT_COPY(CGameEffectSTR)
QU_STAT_COPY(CGameEffectSTRExtra)
QU_STAT_COPY(CGameEffectResistAcid)
QU_STAT_COPY(CGameEffectResistCold)
QU_STAT_COPY(CGameEffectResistElectricity)
QU_STAT_COPY(CGameEffectResistFire)
QU_STAT_COPY(CGameEffectResistMagicFire)
QU_STAT_COPY(CGameEffectResistMagicCold)
QU_STAT_COPY(CGameEffectResistSlashing)
QU_STAT_COPY(CGameEffectResistCrushing)
QU_STAT_COPY(CGameEffectResistPiercing)
QU_STAT_COPY(CGameEffectResistMissile)
QU_STAT_COPY(CGameEffectResistanceToMagic)
QU_STAT_COPY(CGameEffectResistMagic)
QU_STAT_COPY(CGameEffectResistanceToPoison)
QU_STAT_COPY(CGameEffectSaveVsDeath)
QU_STAT_COPY(CGameEffectSaveVsWands)
QU_STAT_COPY(CGameEffectSaveVsPoly)
QU_STAT_COPY(CGameEffectSaveVsBreath)
QU_STAT_COPY(CGameEffectSaveVsSpell)
QU_STAT_COPY(CGameEffectSavingThrowChange)
QU_STAT_COPY(CGameEffectSaveVsSchoolMod)
QU_STAT_COPY(CGameEffectLore)
QU_STAT_COPY(CGameEffectFatigue)
QU_STAT_COPY(CGameEffectIntoxication)
QU_STAT_COPY(CGameEffectSkillStealth)
QU_STAT_COPY(CGameEffectSkillLockPicking)
QU_STAT_COPY(CGameEffectSkillTraps)
QU_STAT_COPY(CGameEffectSkillPickPocket)
QU_STAT_COPY(CGameEffectSkillTracking)
QU_STAT_COPY(CGameEffectLuck)
QU_STAT_COPY(CGameEffectMorale)
QU_STAT_COPY(CGameEffectBackStabMod)
QU_STAT_COPY(CGameEffectTurnUndeadModifier)
QU_STAT_COPY(CGameEffectTurnUndead)
#undef QU_STAT_COPY
