// Hit points and the constitution bonus: the hit dice of each level and class part, and the
// constitution bonus per level up to the class's cap.
#include "rules/cruletables.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "app/Quorin.h"
#include "creature/cderivedstats.h"
#include "game/vangame.h"
#include "rules/cruletables_parts.h"
#include "script/caiobjecttype.h"

using namespace RuleParts;

namespace {

const char* const TABLE_COLUMN = "TABLE";
// A hit die of 0 sides is a d8.
constexpr int DEFAULT_HIT_DIE_SIDES = 8;
// Each die is thrown this many times and the best throw counts.
constexpr int HIT_DIE_REROLLS = 2;

// The last level that gains the constitution bonus.
int ConstitutionLevelCap(unsigned char classId) {
    using T = CAIObjectType;
    // The cap differs by one: ten levels for these classes, nine for the rest, including
    // combinations not listed here such as a fighter/mage.
    switch (classId) {
    case T::C_MAGE:
    case T::C_THIEF:
    case T::C_BARD:
    case T::C_MAGE_THIEF:
    case T::C_SORCERER:
        return 10;
    default:
        return 9;
    }
}

} // namespace

// Gives the hit points of a single level. The modifier is a substitute for dice, not an addition:
// it counts only when there are no rolls.
int CRuleTables::RollHitPoints(int sides, int rolls, int level, int minimum, int modifier) const {
    if (sides == 0) sides = DEFAULT_HIT_DIE_SIDES;
    rolls = std::min(rolls, MAX_HIT_DIE_ROLLS);
    int difficulty = 0;
    if (m_pGame != nullptr) {
        const bool multiplayer = g_pQuorin != nullptr && g_pQuorin->IsMultiplayer();
        difficulty =
            multiplayer ? m_pGame->m_options.m_nMPDifficultyMultiplier : m_pGame->m_options.m_nDifficultyMultiplier;
    }
    // Level 1 and a negative difficulty value give full dice with no random throw, so 1 roll of 10
    // sides gives 10. This comes before the test for negative rolls.
    if (level <= 1 || difficulty < 0) return rolls != 0 ? HoldInt(static_cast<int64_t>(rolls) * sides) : modifier;
    if (rolls < 0) return 0;
    if (rolls == 0) return modifier;
    int64_t sum = 0;
    for (int die = 0; die < rolls; ++die) {
        int best = INT_MIN;
        for (int roll = 0; roll < HIT_DIE_REROLLS; ++roll)
            best = std::max(best, std::rand() % sides + 1);
        // The floor applies to each die, not to the sum. Throws of 3 and 6 with a minimum of 7
        // count as 7.
        sum += std::max(best, minimum);
    }
    return HoldInt(sum);
}

// Adds up the levels after from, up to and including to. Going from 3 to 5 reads rows 4 and 5;
// equal or falling levels give 0.
int CRuleTables::RollHitPoints(const C2DArray& table, unsigned char from, unsigned char to, int minimum, int divisor,
                               int overrideSides, int sides, int overrideModifier, int modifier) const {
    if (from + 1 > to) return 0;
    divisor = std::max(divisor, 1);
    const bool maximumHitPoints = m_pGame != nullptr && m_pGame->m_options.m_bMaximumHP != 0;
    int64_t sum = 0;
    for (int level = from + 1; level <= to; ++level) {
        const CString row = Key(level);
        // A nonzero override flag replaces the table's sides or modifier by the argument for every
        // level; the number of rolls still comes from the table.
        const int rowSides = overrideSides != 0 ? sides : Number(table.GetAt(SIDES, row));
        const int rowRolls = std::min(Number(table.GetAt(ROLLS, row)), MAX_HIT_DIE_ROLLS);
        const int rowModifier = overrideModifier != 0 ? modifier : Number(table.GetAt(MODIFIER, row));
        int value = 0;
        // The maximum hit points option skips the throws, so the minimum roll has no part in this
        // branch.
        if (maximumHitPoints)
            value = rowRolls != 0 ? HoldInt(static_cast<int64_t>(rowRolls) * rowSides) : rowModifier;
        else
            value = RollHitPoints(rowSides, rowRolls, level, minimum, rowModifier);
        // The division is done level by level and drops the fraction, with at least 1 point for
        // each level. Divided by 3, a 7 gives 2 and a 2 gives 0, raised to 1.
        sum += std::max(1, divisor == 1 ? value : value / divisor);
    }
    return HoldInt(sum);
}

int CRuleTables::RollHitPoints(unsigned char classId, unsigned char part, CDerivedStats& oldStats,
                               CDerivedStats& newStats, int minimum, int divisor, int useKit) const {
    const unsigned char from = oldStats.GetLevel(classId, part);
    const unsigned char to = newStats.GetLevel(classId, part);
    // Single-class characters look up their dice by class and kit, with the kit taken from the new
    // stats; otherwise the part's own class picks the row.
    const CString key =
        useKit != 0
            ? GetClassString(classId, static_cast<unsigned int>(newStats.GetAtOffset(CDerivedStats::OFFSET_KIT)))
            : GetClassString(part, 0x4000);
    C2DArray table;
    // The cell holds the name of another table, which has the dice for each level and is loaded
    // anew on each call.
    table.Load(CResRef(m_hpClass.GetAt(TABLE_COLUMN, key)));
    return RollHitPoints(table, from, to, minimum, divisor, 0, 0, 0, 0);
}

// Rolls the hit points gained between the two sets of stats. Constitution enters only as the
// minimum roll; the bonus is read but not added, and GetHPCONBonusTotal computes that part. On
// some paths for new characters oldStats is changed and stays changed, so a caller that still
// needs it must keep a copy.
int CRuleTables::GetHitPoints(const CAIObjectType& type, CDerivedStats& oldStats, CDerivedStats& newStats,
                              unsigned char constitution) const {
    const unsigned char classId = type.GetClass();
    unsigned char active = 0;
    unsigned char inactive = 0;
    type.GetActiveInactiveClasses(active, inactive);
    const bool newCharacter = oldStats.GetAtOffset(CDerivedStats::OFFSET_LEVEL1) == 0 &&
                              oldStats.GetAtOffset(CDerivedStats::OFFSET_LEVEL2) == 0 &&
                              oldStats.GetAtOffset(CDerivedStats::OFFSET_LEVEL3) == 0;
    int bonus = 0;
    int minimum = 0;

    if (active == classId) {
        unsigned char parts[3] = {};
        const int count = ClassParts(classId, parts);
        const bool multiClass = IsMultiClass(classId);
        const int useKit = IsSingleClass(classId) ? 1 : 0;
        GetHPCONBonus(classId, constitution, bonus, minimum);
        int64_t sum = 0;
        int divisor = count;
        bool divideAtEnd = false;
        // At level 1 the parts are rolled in full and the sum is divided once, which avoids
        // rounding each part: a fighter/mage with 10 and 4 gets 14 / 2 = 7.
        if (newCharacter && multiClass && newStats.GetAtOffset(CDerivedStats::OFFSET_LEVEL1) == 1) {
            divisor = 1;
            divideAtEnd = true;
        } else if (newCharacter && multiClass) {
            // A multi-class character made above level 1 rolls its first level once for all
            // parts; the levels above it are shared as for any level-up.
            CDerivedStats first;
            const bool third = newStats.GetAtOffset(CDerivedStats::OFFSET_LEVEL3) != 0;
            first.SetAtOffset(CDerivedStats::OFFSET_LEVEL1, 1);
            first.SetAtOffset(CDerivedStats::OFFSET_LEVEL2, 1);
            first.SetAtOffset(CDerivedStats::OFFSET_LEVEL3, third ? 1 : 0);
            int64_t firstLevel = 0;
            for (int i = 0; i < count; ++i)
                firstLevel += RollHitPoints(classId, parts[i], oldStats, first, minimum, 1, 0);
            sum = firstLevel / count;
            // Marks the first level as already paid for, so that the loop below starts at level 2.
            // Without it level 1 would be counted twice.
            oldStats.SetAtOffset(CDerivedStats::OFFSET_LEVEL1, 1);
            oldStats.SetAtOffset(CDerivedStats::OFFSET_LEVEL2, 1);
            if (third) oldStats.SetAtOffset(CDerivedStats::OFFSET_LEVEL3, 1);
        } else if (newCharacter) {
            divisor = 1;
            divideAtEnd = true;
        }
        // For an ordinary multi-class level-up the divisor is the number of parts, so each level
        // gained in a part gives its share of that part's die.
        for (int i = 0; i < count; ++i)
            sum += RollHitPoints(classId, parts[i], oldStats, newStats, minimum, divisor, useKit);
        if (divideAtEnd) sum /= count;
        return HoldInt(sum);
    }

    int64_t sum = 0;
    int oldInactive = oldStats.GetLevel(classId, inactive);
    const int newInactive = newStats.GetLevel(classId, inactive);
    // A character created as dual-classed has no earlier rolls, so the levels of the first class
    // are rolled here in full, before the second class is looked at.
    if (newInactive != 0 && newCharacter) {
        GetHPCONBonus(inactive, constitution, bonus, minimum);
        sum = RollHitPoints(classId, inactive, oldStats, newStats, minimum, 1, 0);
        oldStats.SetLevel(classId, inactive, static_cast<unsigned char>(newInactive));
        oldInactive = newInactive;
    }
    // Overwrites the minimum set for the first class, so the rolls below use the floor of the
    // active class.
    GetHPCONBonus(active, constitution, bonus, minimum);
    const int oldActive = oldStats.GetLevel(classId, active);
    const int newActive = newStats.GetLevel(classId, active);
    // Nothing is added while the new class is behind the old one. With an old class of 7 and a new
    // class going from 6 to 9, the start is raised to 7 and only levels 8 and 9 are rolled.
    if (oldInactive <= newActive) {
        // Only the levels of the new class beyond the old class's level give hit points.
        const bool raise = oldActive < oldInactive;
        if (raise) oldStats.SetLevel(classId, active, static_cast<unsigned char>(oldInactive));
        sum += RollHitPoints(classId, active, oldStats, newStats, minimum, 1, 0);
        // The raised level served only the call above; the active class's real old level is put
        // back.
        if (raise) oldStats.SetLevel(classId, active, static_cast<unsigned char>(oldActive));
    }
    return HoldInt(sum);
}

// Fills both outputs from the row of the constitution score; the class decides only the bonus
// column, and the minimum roll is the same for all classes.
void CRuleTables::GetHPCONBonus(unsigned char classId, unsigned char constitution, int& bonus, int& minimumRoll) const {
    const CString row = Key(constitution);
    bonus = Number(m_hpConBonus.GetAt(IsWarriorClass(classId) ? WARRIOR : OTHER, row));
    minimumRoll = Number(m_hpConBonus.GetAt(MIN_ROLL, row));
}

// Computes the whole constitution bonus for the present levels from scratch, not the gain of one
// level-up.
int CRuleTables::GetHPCONBonusTotal(const CAIObjectType& type, CDerivedStats& stats, unsigned char constitution) const {
    const unsigned char classId = type.GetClass();
    unsigned char active = 0;
    unsigned char inactive = 0;
    type.GetActiveInactiveClasses(active, inactive);
    int minimum = 0;
    if (active == classId) {
        if (!IsSingleClass(classId) && !IsMultiClass(classId)) return 0;
        unsigned char parts[3] = {};
        const int count = ClassParts(classId, parts);
        int64_t levels = 0;
        for (int i = 0; i < count; ++i)
            levels += stats.GetLevel(classId, parts[i]);
        int bonus = 0;
        GetHPCONBonus(classId, constitution, bonus, minimum);
        // The cap applies to the sum of the levels, not to each part. A fighter/thief of 7/8 has
        // 15 levels against a cap of 2 * 9 = 18, so all 15 count.
        const int64_t counted = std::min<int64_t>(levels, static_cast<int64_t>(count) * ConstitutionLevelCap(classId));
        // Multiplying before dividing keeps the fraction until the end: 15 levels with a bonus of
        // 3 for two parts give 45 / 2 = 22.
        return HoldInt(counted * bonus / count);
    }
    const int capOld = ConstitutionLevelCap(inactive);
    const int levelOld = stats.GetLevel(classId, inactive);
    int bonusOld = 0;
    GetHPCONBonus(inactive, constitution, bonusOld, minimum);
    // An old class that reached its cap has used up the bonus levels, so the new class adds
    // nothing, whatever its level.
    if (levelOld >= capOld) return HoldInt(static_cast<int64_t>(capOld) * bonusOld);
    const int64_t base = static_cast<int64_t>(bonusOld) * levelOld;
    // Until the first class is usable again, the levels of the new class earn no bonus.
    if (type.IsUsableSubClass(inactive, 1) == 0) return HoldInt(base);
    const int capNew = ConstitutionLevelCap(active);
    const int levelNew = stats.GetLevel(classId, active);
    int bonusNew = 0;
    GetHPCONBonus(active, constitution, bonusNew, minimum);
    // Only the new class's levels beyond the old class's level count, up to its own cap. Fighter 7
    // then mage 12, with bonuses of 4 and 2, gives 7 * 4 + (10 - 7) * 2 = 34.
    return HoldInt(base + static_cast<int64_t>(std::min(levelNew, capNew) - levelOld) * bonusNew);
}

int CRuleTables::GetConFatigueBonus(unsigned char constitution) const {
    // The cell is read by position, with constitution 1 in row 0, so a score of 0, a score past
    // the last row or a table without the fatigue column gets the table's default value.
    if (constitution == 0 || constitution - 1 >= m_hpConBonus.m_rowCount ||
        m_hpConBonus.m_columnCount <= CON_COLUMN_FATIGUE_BONUS)
        return Number(m_hpConBonus.m_defaultValue);
    return m_hpConBonus.GetAtLong(CPoint(CON_COLUMN_FATIGUE_BONUS, constitution - 1));
}
