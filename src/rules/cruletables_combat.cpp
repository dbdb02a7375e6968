// Saving throws, THAC0 and the class parts of attacks per round: the class tables read at the
// level of each class part, the best part winning.
#include "rules/cruletables.h"

#include <algorithm>
#include <climits>

#include "creature/cderivedstats.h"
#include "creature/objcreature.h"
#include "rules/cruletables_parts.h"
#include "script/caiobjecttype.h"

using namespace RuleParts;

namespace {

// GetAt takes the column key first and the row key second, so BONUS is a row of its table, while
// the three keys below it are columns of a table whose rows are classes.
const char* const BONUS_ROW = "BONUS";
const char* const GETS_PROF_APR = "GETS_PROF_APR";
const char* const UNARMED_DIVISOR = "UNARMED_DIVISOR";
const char* const ZERO_SKILL_THAC0 = "ZERO_SKILL_THAC0";
// A paladin's saves are two better than the warrior table's.
constexpr int PALADIN_SAVE_BONUS = 2;
constexpr int MAX_SAVE = 20;

// The lowest value of find(part) over the class parts of the type, or of its active class
// alone while a dual-classed creature may not use its first class yet.
template <class FIND> int BestOfUsableParts(const CAIObjectType& type, FIND find) {
    const unsigned char classId = type.GetClass();
    unsigned char active = 0;
    unsigned char inactive = 0;
    type.GetActiveInactiveClasses(active, inactive);
    // A type whose active class differs from its class id is dual-classed. While its first class
    // is unusable only the active class is searched, so the old levels cannot lend their better
    // numbers.
    if (active != classId && type.IsUsableSubClass(inactive, 1) == 0) return find(active);
    unsigned char parts[3] = {};
    const int count = ClassParts(classId, parts);
    // Lower is better for both saves and THAC0, so the search starts at INT_MAX and any part
    // improves on it. With no parts the result stays INT_MAX, which GetSavingThrow then clamps to
    // 20.
    int value = INT_MAX;
    for (int i = 0; i < count; ++i)
        value = std::min(value, find(parts[i]));
    return value;
}

} // namespace

int CRuleTables::FindSavingThrow(unsigned char classId, unsigned char part, CDerivedStats& stats,
                                 const CString& save) const {
    using T = CAIObjectType;
    // Fighter, paladin and ranger parts have no case of their own; they and any unlisted class
    // read the warrior table.
    const C2DArray* table = &m_saveWarrior;
    switch (part) {
    case T::C_MAGE:
    case T::C_SORCERER:
        table = &m_saveWizard;
        break;
    case T::C_CLERIC:
    case T::C_DRUID:
    case T::C_SHAMAN:
        table = &m_savePriest;
        break;
    case T::C_THIEF:
    case T::C_BARD:
        table = &m_saveRogue;
        break;
    case T::C_MONK:
        table = &m_saveMonk;
        break;
    default:
        break;
    }
    const int value = Number(table->GetAt(Key(stats.GetLevel(classId, part)), save));
    // The inner max keeps the subtraction from underflowing on a cell near INT_MIN. A table value
    // of 14 becomes 12 for a paladin part.
    return part == T::C_PALADIN ? std::max(value, INT_MIN + PALADIN_SAVE_BONUS) - PALADIN_SAVE_BONUS : value;
}

// Takes the best class save, then subtracts the racial bonus found under the constitution score. A
// fighter/mage dwarf with 14 and 12 from the class tables and a racial cell of 3 ends at 12 - 3 =
// 9.
int CRuleTables::GetSavingThrow(const CAIObjectType& type, CDerivedStats& stats, unsigned char constitution,
                                const CString& save) const {
    const int value = BestOfUsableParts(
        type, [&](unsigned char part) { return FindSavingThrow(type.GetClass(), part, stats, save); });
    const CString column = Key(constitution);
    // The sum is held in 64 bits because the cells can be any int; it is narrowed only after the
    // clamp to 0..20.
    int64_t total = value;
    switch (type.m_race) {
    case CAIObjectType::R_DWARF:
    case CAIObjectType::R_HALFLING:
        total -= Number(m_saveDwarfHalfling.GetAt(column, save));
        break;
    case CAIObjectType::R_GNOME:
        total -= Number(m_saveGnome.GetAt(column, save));
        break;
    default:
        break;
    }
    return static_cast<int>(std::clamp<int64_t>(total, 0, MAX_SAVE));
}

int CRuleTables::FindTHAC0(unsigned char classId, unsigned char part, CDerivedStats& stats) const {
    return Number(m_thac0.GetAt(Key(stats.GetLevel(classId, part)), GetClassString(part, 0x4000)));
}

// The class bonus needs the creature itself, for its kit. A type with no sprite behind it gets the
// bare table value, without the bonus or the clamp.
int CRuleTables::GetTHAC0(const CAIObjectType& type, CDerivedStats& stats) const {
    const int value =
        BestOfUsableParts(type, [&](unsigned char part) { return FindTHAC0(type.GetClass(), part, stats); });
    CGameSprite* sprite = SpriteOf(type.m_instance);
    if (sprite == nullptr) return value;
    // The bonus is added, so a cell that helps the creature has to be negative. A value of 3 with
    // a bonus of -5 is held at 0.
    const int64_t withBonus = static_cast<int64_t>(value) + GetClassTHAC0Bonus(sprite);
    return static_cast<int>(std::clamp<int64_t>(withBonus, 0, INT_MAX));
}

int CRuleTables::GetClassTHAC0Bonus(CGameSprite* sprite) const {
    if (sprite == nullptr) return 0;
    unsigned char active = 0;
    unsigned char inactive = 0;
    // The bonus follows the active class of the sprite's live type, which is read here afresh and
    // not taken from the type passed to GetTHAC0.
    sprite->m_liveTypeAI.GetActiveInactiveClasses(active, inactive);
    return Number(m_classthac0.GetAt(GetClassString(active, sprite->GetKit()), BONUS_ROW));
}

int CRuleTables::GetRaceTHAC0Bonus(int proficiency, unsigned char race) const {
    return Number(m_raceThac0.GetAt(GetRaceString(race), Key(proficiency)));
}

// Finds the highest level among the class parts that gain attacks from proficiency, then reads the
// attack table by position with that level and the proficiency level.
int CRuleTables::GetClassAPRBonus(const CAIObjectType& type, CDerivedStats& stats, short proficiencyLevel) const {
    const unsigned char classId = type.GetClass();
    unsigned char active = 0;
    unsigned char inactive = 0;
    type.GetActiveInactiveClasses(active, inactive);
    auto getsAttacks = [this](unsigned char part) {
        return IsSet(m_classWeaponSpecializationBonuses.GetAt(GETS_PROF_APR, GetClassString(part, 0)));
    };
    int level = 0;
    if (active == classId) {
        unsigned char parts[3] = {};
        const int count = ClassParts(classId, parts);
        for (int i = 0; i < count; ++i)
            if (getsAttacks(parts[i])) level = std::max<int>(level, stats.GetLevel(classId, parts[i]));
    } else {
        // For a dual-classed creature the active class counts at once, but the first class joins
        // in only when it is usable again.
        if (getsAttacks(active)) level = stats.GetLevel(classId, active);
        if (type.IsUsableSubClass(inactive, 1) != 0 && getsAttacks(inactive))
            level = std::max<int>(level, stats.GetLevel(classId, inactive));
        // Neither class gains attacks, so there is no level to look up and the lookup below must
        // be skipped.
        if (level == 0) return 0;
    }
    // Columns count from 0 and levels from 1: level 7 reads column 6. The proficiency level is
    // used as the row without a shift.
    return m_weaponAttacks.GetAtLong(CPoint(level - 1, proficiencyLevel));
}

int CRuleTables::ClassGetsSpecializationAPR(unsigned char classId, unsigned int kit) const {
    return IsSet(m_classWeaponSpecializationBonuses.GetAt(GETS_PROF_APR, GetClassString(classId, kit))) ? 1 : 0;
}

int CRuleTables::ClassUnarmedAPRDivisor(unsigned char classId, unsigned int kit) const {
    return Number(m_classWeaponSpecializationBonuses.GetAt(UNARMED_DIVISOR, GetClassString(classId, kit)));
}

int CRuleTables::ClassZeroSkillTHAC0Bonus(unsigned char classId, unsigned int kit) const {
    return Number(m_classWeaponSpecializationBonuses.GetAt(ZERO_SKILL_THAC0, GetClassString(classId, kit)));
}
