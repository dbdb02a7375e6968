// Spell flags, the spell-protection rows and their check, the seven-eyes immunities, statistic
// names and values, the effect texts, and the relation codes that compare them.
#include "rules/cruletables.h"

#include <cstdio>

#include "area/cgamearea.h"
#include "creature/objcreature.h"
#include "game/vangame.h"
#include "rules/crulecells.h"
#include "rules/cruletables_parts.h"
#include "script/caiobjecttype.h"

using namespace RuleParts;

namespace {

// Columns of a spell-protection row.
constexpr int PROTECTION_COLUMN_TYPE = 0;
constexpr int PROTECTION_COLUMN_VALUE = 1;
constexpr int PROTECTION_COLUMN_RELATION = 2;
// Columns of a seven-eyes row; the patterns follow from the third column on.
constexpr int SEVEN_EYES_COLUMN_STATE = 0;
constexpr int SEVEN_EYES_COLUMN_MESSAGE = 1;
constexpr int SEVEN_EYES_FIRST_PATTERN = 2;

// The spell state whose holders are tested against their breath roll, and the bit of the state
// word that excuses them.
constexpr unsigned int BREATH_ROLL_SPELL_STATE = 252;
constexpr uint32_t BREATH_ROLL_EXCUSED = 0x20;
// The class-group ids a class row may name with the relations = and !=.
constexpr int FIRST_CLASS_GROUP = 202;
constexpr int LAST_CLASS_GROUP = 209;
// What the alignment rows compare against without a caster: true neutral's halves.
constexpr uint32_t NEUTRAL_GOOD_EVIL = 0x02;
constexpr uint32_t NEUTRAL_LAW_CHAOS = 0x20;

// A cell whose text gives its own base, as a signed number ("-1" is -1).
int PrefixedCell(const CString& cell) { return static_cast<int>(CRuleCell::Prefixed(cell)); }

// Whether a seven-eyes pattern cell matches the effect: a number is an opcode, "n*m" an opcode
// with that second parameter, anything else a source resource name.
bool PatternMatches(const CString& pattern, unsigned int opcode, unsigned int parameter2, const CString& source) {
    uint32_t number = 0;
    const char* end = nullptr;
    // A cell that does not start with a number is a resource name and is compared without regard
    // to case.
    if (!CRuleCell::ReadPrefixed(pattern, number, end)) return pattern.CompareNoCase(source) == 0;
    if (number != opcode) return false;
    // A number with no star after it matches the opcode with any second parameter.
    if (*end != '*') return true;
    uint32_t second = 0;
    const char* secondEnd = nullptr;
    // A star without a number behind it also leaves the second parameter open. With "12*3", opcode
    // 12 matches only if its second parameter is 3.
    if (!CRuleCell::ReadPrefixed(end + 1, second, secondEnd)) return true;
    return second == parameter2;
}

} // namespace

// The flag is set unless the cell is exactly "0", so for a spell without a row the table's default
// value decides. The two methods below work the same way.
int CRuleTables::IsSpellHidden(CString spell) const { return IsSet(m_spellsToHide.GetAt(IS_HIDDEN, spell)) ? 1 : 0; }

int CRuleTables::IsFinalSpell(CString spell) const { return IsSet(m_spellsToHide.GetAt(IS_FINAL, spell)) ? 1 : 0; }

int CRuleTables::IsSpellRemoved(CString spell) const { return IsSet(m_spellsToHide.GetAt(IS_REMOVED, spell)) ? 1 : 0; }

int CRuleTables::GetSpellAbilityValue(int row, int column) const {
    // The point takes the column first, the reverse of this method's arguments.
    return m_classSpellAbilities.GetAtLong(CPoint(column, row));
}

// The argument is a row number, and the cell found there is the type that IsProtectedFromSpell
// switches on.
int CRuleTables::GetSpellProtectionStat(int type) const {
    return PrefixedCell(m_spellProtections.GetAtPoint(CPoint(PROTECTION_COLUMN_TYPE, type)));
}

int CRuleTables::GetSpellProtectionValue(int type) const {
    return PrefixedCell(m_spellProtections.GetAtPoint(CPoint(PROTECTION_COLUMN_VALUE, type)));
}

int CRuleTables::GetSpellProtectionRelation(int type) const {
    return m_spellProtections.GetAtLong(CPoint(PROTECTION_COLUMN_RELATION, type));
}

float CRuleTables::GetStatValue(CString name) const { return CRuleCell::Float(m_statValues.GetAt(VALUE, name)); }

CString CRuleTables::GetStatName(int id) const {
    const CAIId* entry = m_stats.Find(id);
    // An id that is not in the list gives an empty name.
    return entry != nullptr ? entry->m_name : CString();
}

// Tests the creature's value on the left against the row's value on the right. Both are unsigned,
// so -1 counts as the largest number and not as one below 0.
int CRuleTables::Compare(unsigned int lhs, unsigned int rhs, int relation) {
    switch (relation) {
    case 0:
        return lhs <= rhs ? 1 : 0;
    case 1:
        return lhs == rhs ? 1 : 0;
    case 2:
        return lhs < rhs ? 1 : 0;
    case 3:
        return lhs > rhs ? 1 : 0;
    case 4:
        return lhs >= rhs ? 1 : 0;
    case 5:
        return lhs != rhs ? 1 : 0;
    // From here on the values are sets of bits. Relation 6 asks that the left has no bit the right
    // lacks, and 7 asks the reverse: with 5 on the left and 7 on the right, 6 holds and 7 does
    // not.
    case 6:
        return (lhs & ~rhs) == 0 ? 1 : 0;
    case 7:
        return (rhs & ~lhs) == 0 ? 1 : 0;
    case 8:
        return (lhs & rhs) != 0 ? 1 : 0;
    case 9:
        return (lhs & rhs) == 0 ? 1 : 0;
    // Relations 10 and 11 are the opposites of 6 and 7, as 9 is of 8.
    case 10:
        return (lhs & ~rhs) != 0 ? 1 : 0;
    case 11:
        return (rhs & ~lhs) != 0 ? 1 : 0;
    default:
        return 0;
    }
}

int CRuleTables::IsProtectedFromSpell(int row, CGameSprite* target, CGameSprite* caster, int value) const {
    return IsProtectedFromSpell(row, target, caster, value, 0);
}

// Answers 1 if the row holds for the target. Most cases pick a value of the creature for the
// closing call to Compare; those that return early settle the answer themselves and mostly leave
// the relation out.
int CRuleTables::IsProtectedFromSpell(int row, CGameSprite* target, CGameSprite* caster, int value, int depth) const {
    // Without a target the answer is "protected", whatever the row says.
    if (target == nullptr) return 1;
    // Rows that name each other would nest without end; past the limit a row does not hold.
    if (depth >= MAX_PROTECTION_DEPTH) return 0;
    const int type = GetSpellProtectionStat(row);
    const int tableValue = GetSpellProtectionValue(row);
    const int relation = GetSpellProtectionRelation(row);
    // A table value of -1 is a placeholder for the number the caller passes. The cases that
    // combine rows use the table value itself, because there it is a row number.
    uint32_t compared = static_cast<uint32_t>(tableValue == -1 ? value : tableValue);
    const CAIObjectType& targetType = *target->GetAIType();
    const CAIObjectType* casterType = caster != nullptr ? caster->GetAIType() : nullptr;
    uint32_t data = 0;

    switch (type) {
    case PROTECTION_HIT_POINTS:
        // The widening goes through a signed type, so negative hit points keep their sign bits and
        // compare as very large numbers.
        data = static_cast<uint32_t>(static_cast<int32_t>(target->m_baseStats.m_hitPoints));
        break;
    case PROTECTION_SAME_CREATURE:
        // The pointers are compared first; two different objects still count as the same creature
        // if their instance numbers agree.
        if (target == caster) return 1;
        if (caster == nullptr) return 0;
        return targetType.m_instance == casterType->m_instance ? 1 : 0;
    case PROTECTION_OTHER_CREATURE:
        if (target == caster) return 0;
        if (caster == nullptr) return 1;
        return targetType.m_instance != casterType->m_instance ? 1 : 0;
    case PROTECTION_PERSONAL_SPACE:
        data = target->GetPersonalSpace();
        break;
    case PROTECTION_EITHER_ROW:
        // The relation and value cells are both row numbers here, and the second row is tried only
        // if the first does not hold. The caller's value goes down unchanged, and the depth grows
        // by 1 so that a cycle ends.
        if (IsProtectedFromSpell(relation, target, caster, value, depth + 1) != 0) return 1;
        return IsProtectedFromSpell(tableValue, target, caster, value, depth + 1) != 0 ? 1 : 0;
    case PROTECTION_NEITHER_ROW:
        // The exact opposite of the case above. A nested row cut off by the depth limit counts as
        // not holding, which here helps this row to hold.
        if (IsProtectedFromSpell(relation, target, caster, value, depth + 1) != 0) return 0;
        return IsProtectedFromSpell(tableValue, target, caster, value, depth + 1) != 0 ? 0 : 1;
    case PROTECTION_GOOD_EVIL:
        data = targetType.m_alignment & 0x0F;
        // The caster's half of the alignment replaces the table value, so only the relation cell
        // matters in such a row. The low four bits hold good and evil, the high four law and
        // chaos.
        compared = casterType != nullptr ? casterType->m_alignment & 0x0F : NEUTRAL_GOOD_EVIL;
        break;
    case PROTECTION_AREA_TYPE:
        // A creature in no area fails the row under every relation, "not equal" included.
        if (target->m_pArea == nullptr) return 0;
        data = target->m_pArea->m_header.m_areaType;
        break;
    case PROTECTION_HOUR: {
        const CVanGame* game = Game();
        const uint32_t time = game != nullptr ? game->m_worldTimer.m_gameTime : 0;
        const int hour =
            static_cast<int>(time % CTimerWorld::TIMESCALE_MSEC_PER_DAY / CTimerWorld::TIMESCALE_MSEC_PER_SEC /
                             CTimerWorld::TIMESCALE_SEC_PER_MIN / CTimerWorld::TIMESCALE_MIN_PER_HOUR);
        const int start = static_cast<int>(compared);
        const int end = relation;
        // Both ends are included. A start after the end spans midnight: from 22 to 5 holds at 23
        // and at 3 but not at 12, hence the "or" in the second test.
        if (start <= end) return start <= hour && hour <= end ? 1 : 0;
        return start <= hour || hour <= end ? 1 : 0;
    }
    case PROTECTION_LAW_CHAOS:
        data = targetType.m_alignment & 0xF0;
        compared = casterType != nullptr ? casterType->m_alignment & 0xF0 : NEUTRAL_LAW_CHAOS;
        break;
    case PROTECTION_BREATH_ROLL: {
        // Three conditions have to hold in turn: the creature has the spell state, its general
        // state lacks the excusing bit, and its stored roll reaches its save against breath.
        // Neither the value nor the relation of the row is looked at.
        if (!target->m_derivedStats.GetSpellState(BREATH_ROLL_SPELL_STATE)) return 0;
        const CDerivedStats& active = target->GetActiveStats();
        if ((active.GetGeneralState() & BREATH_ROLL_EXCUSED) != 0) return 0;
        return target->m_savingThrowRolls[CGameSprite::SAVE_BREATH] >=
                       active.GetAtOffset(CDerivedStats::OFFSET_SAVEVSBREATH)
                   ? 1
                   : 0;
    }
    case PROTECTION_ENEMY_ALLY:
        data = targetType.m_enemyAlly;
        break;
    case PROTECTION_GENERAL:
        data = targetType.m_general;
        break;
    case PROTECTION_RACE:
        data = targetType.m_race;
        break;
    case PROTECTION_CLASS: {
        const int classId = static_cast<int>(compared);
        // A group is matched through OfType and not by number, which makes sense only for equal
        // and not equal. With another relation the same number is compared as a plain class id.
        if (classId >= FIRST_CLASS_GROUP && classId <= LAST_CLASS_GROUP && (relation == 1 || relation == 5)) {
            const CAIObjectType group(0, 0, 0, static_cast<uint8_t>(classId), 0, 0, 0, -1);
            const bool matches = targetType.OfType(&group, 0, 0, 0);
            // True when a match was asked for and found, or when neither is the case.
            return (relation == 1) == matches ? 1 : 0;
        }
        data = targetType.GetClass();
        break;
    }
    case PROTECTION_SPECIFIC:
        data = targetType.m_specifics;
        break;
    case PROTECTION_GENDER:
        data = targetType.m_gender;
        break;
    case PROTECTION_ALIGNMENT:
        data = targetType.m_alignment;
        break;
    case PROTECTION_STATE:
        data = target->m_derivedStats.GetGeneralState();
        break;
    case PROTECTION_SPELL_STATE:
        // The compared value is the number of the state, so it has to be used before the next line
        // replaces it with 1. Relation 1 then means the creature has the state and relation 5 that
        // it lacks it.
        data = target->m_derivedStats.GetSpellState(compared) ? 1 : 0;
        compared = 1;
        break;
    case PROTECTION_ALLY:
        if (casterType == nullptr) return 0;
        // Unlike the spell state case, the row's value stays in use: with relation 1, a value of 1
        // asks for an ally and 0 for a creature that is none. Without a caster neither holds.
        data = targetType.IsAllyOf(*casterType) ? 1 : 0;
        break;
    case PROTECTION_ENEMY:
        if (casterType == nullptr) return 0;
        data = targetType.IsEnemyOf(*casterType) ? 1 : 0;
        break;
    case PROTECTION_SUMMONED: {
        const CVanGame* game = Game();
        data = static_cast<uint32_t>(game != nullptr ? game->GetNumSummoned() : 0);
        break;
    }
    case PROTECTION_CHAPTER: {
        CVanGame* game = Game();
        // Without a game, or before the variable exists, the chapter counts as 0.
        const CVariable* chapter = game != nullptr ? game->m_variables.FindKey(CVanGame::CHAPTER_GLOBAL) : nullptr;
        data = static_cast<uint32_t>(chapter != nullptr ? chapter->m_intValue : 0);
        break;
    }
    case PROTECTION_NEVER:
        return 0;
    default:
        // Statistics by number; types past the named ones read the statistic of their low 16
        // bits, which outside 1..202 is 0.
        data = static_cast<uint32_t>(
            target->GetActiveStats().GetAtOffset(static_cast<short>(static_cast<uint32_t>(type) & 0xFFFF)));
        break;
    }
    // The creature's value goes on the left, so relation 0 reads "at most the row's value".
    return Compare(data, compared, relation);
}

// Looks for a spell state of the creature that shields it from the effect and returns its row, or
// -1. The rows are walked from the last to the first, so when several would match, the lowest one
// in the table wins.
int CRuleTables::SevenEyesImmunity(CGameSprite* creature, unsigned int opcode, unsigned int parameter2,
                                   const CString& source, int& message) const {
    if (creature == nullptr) return -1;
    const C2DArray& table = m_sevenEyes;
    for (int row = table.m_rowCount - 1; row >= 0; --row) {
        const int state = table.GetAtLong(CPoint(SEVEN_EYES_COLUMN_STATE, row));
        // The message is written for every row visited, before the row is known to apply, so it
        // means something only when the result is not -1.
        message = table.GetAtLong(CPoint(SEVEN_EYES_COLUMN_MESSAGE, row));
        // A state number outside 0..255 is no spell state a creature can have.
        if (state < 0 || !creature->m_derivedStats.GetSpellState(static_cast<unsigned int>(state))) continue;
        for (int column = SEVEN_EYES_FIRST_PATTERN; column < table.m_columnCount; ++column) {
            const CString& pattern = table.GetAtPoint(CPoint(column, row));
            // The first empty or "*" cell ends the list, and patterns placed after such a gap are
            // not read.
            if (pattern.IsEmpty() || pattern.Compare("*") == 0) break;
            if (PatternMatches(pattern, opcode, parameter2, source)) return row;
        }
    }
    return -1;
}

// Takes the row number that SevenEyesImmunity returned and gives the spell state behind it.
int CRuleTables::SevenEyesState(int row) const { return m_sevenEyes.GetAtLong(CPoint(SEVEN_EYES_COLUMN_STATE, row)); }

int32_t CRuleTables::GetEffectText(int32_t opcode) const { return ReadEffectTextStrref(m_effectText, opcode); }
