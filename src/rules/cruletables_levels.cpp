// Experience and levels, level-up ability choices and weapon proficiency slots: what a level
// change earns, read part by part from the class tables.
#include "rules/cruletables.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "creature/cderivedstats.h"
#include "rules/cruletables_parts.h"
#include "script/caiobjecttype.h"

using namespace RuleParts;

namespace {

// GetNumLevelUpAbilities cuts a larger total down to this number; it is a cap and not a target.
constexpr int MAX_LEVELUP_ABILITIES = 24;
// These three are separate bits of one byte, so a result may hold several of them at once.
constexpr unsigned char LEVELUP_FLAG_ALWAYS = 0x01;
constexpr unsigned char LEVELUP_FLAG_HIGH_PRIEST = 0x10;
constexpr unsigned char LEVELUP_FLAG_HIGH_MAGE = 0x20;
// Both limits are tested with "greater than", so the flags first appear at level 18 for the mage
// and at level 14 for the cleric or druid.
constexpr int HIGH_MAGE_LEVEL = 17;
constexpr int HIGH_PRIEST_LEVEL = 13;

// A float product truncated toward zero, held within the int range.
int64_t Truncate(float value) {
    // Both tests are negated so that a NaN, which fails every comparison, leaves here with INT_MIN
    // and does not reach the cast, where it would be undefined. INT_MAX as a float rounds up to
    // 2147483648, so the next test has to be a strict "less than" to keep the result within int.
    if (!(value > static_cast<float>(INT_MIN))) return INT_MIN;
    if (!(value < static_cast<float>(INT_MAX))) return INT_MAX;
    return static_cast<int64_t>(value);
}

// The levels of [from, to] that lie at or above first: the new levels counted by a rate that
// starts at first. Only called when to >= first.
int CountedLevels(int from, int to, uint32_t first) {
    // With first at 3, going from 1 to 5 counts levels 3, 4 and 5, that is 5 - 3 + 1 = 3. Going
    // from 3 to 5 counts only 4 and 5, since level 3 was already counted when it was reached. The
    // 64-bit step keeps the subtraction signed although first is unsigned.
    return static_cast<uint32_t>(from) < first ? static_cast<int>(to - static_cast<int64_t>(first) + 1) : to - from;
}

// One row of the ability table: rate applies from firstLevel on and newRate takes its place from
// changeLevel on. The levels are unsigned, so a cell of -1 becomes 4294967295, a level no
// character reaches, and its rate then adds nothing.
struct CLevelUpRow {
    uint32_t firstLevel;
    float rate;
    uint32_t changeLevel;
    float newRate;
};

// The choices one part earns from level a to level b; each rate's share truncated on its own.
int64_t LevelUpContribution(const CLevelUpRow& row, int a, int b) {
    // Levels past changeLevel are already counted at the old rate by the first share, so the
    // second adds only the difference of the rates. With firstLevel 3, rate 0.5, changeLevel 6 and
    // newRate 1, going from 1 to 8 gives 6 * 0.5 = 3 plus 3 * 0.5 = 1.5, cut to 1: 4 choices.
    // Adding before truncating would change such results.
    int64_t count = 0;
    if (static_cast<uint32_t>(b) >= row.firstLevel)
        count += Truncate(static_cast<float>(CountedLevels(a, b, row.firstLevel)) * row.rate);
    if (static_cast<uint32_t>(b) >= row.changeLevel)
        count += Truncate(static_cast<float>(CountedLevels(a, b, row.changeLevel)) * (row.newRate - row.rate));
    return count;
}

// The slots a rule of first-level slots and one slot per rate levels gives from oldLevel to
// newLevel. A rate of 0 gives no slots for levels.
int SlotsBetween(uint32_t oldLevel, uint32_t newLevel, uint32_t firstLevel, uint32_t rate) {
    // The test for 0 keeps a table without a rate from dividing by zero.
    auto per = [rate](uint32_t level) { return rate != 0 ? level / rate : 0u; };
    // Subtracting two quotients grants a slot at each multiple of the rate that is crossed: at
    // rate 3, going from 2 to 4 gives 1 - 0 = 1, while dividing the two gained levels by 3 would
    // give none. A drop from 6 to 3 comes out as -1.
    if (oldLevel != 0) return static_cast<int>(per(newLevel) - per(oldLevel));
    // An old level of 0 stands for no level yet, and the first-level slots are given only for the
    // step from 0 to exactly 1.
    if (newLevel == 1) return static_cast<int>(firstLevel);
    return static_cast<int>(per(newLevel));
}

} // namespace

// The column is the very level passed in. A caller that wants the cost of the level after the
// current one has to add 1 itself, as GetNextLevelSubClass does.
int CRuleTables::FindNextLevelXP(const CString& key, unsigned char level) const {
    return Number(m_experienceLevels.GetAt(Key(level), key));
}

int CRuleTables::ReadLevelXP(const C2DArray& levels, const CString& row, int64_t level) {
    return Number(levels.GetAt(Key(level), row));
}

int CRuleTables::GetLevelXP(unsigned char part, int64_t level) const {
    return ReadLevelXP(m_experienceLevels, GetClassString(part, 0x4000), level);
}

int CRuleTables::GetNextLevelXP(unsigned char classId, unsigned char level) const {
    // A combination has no single experience row to read, so it gets 0; its parts are asked for
    // one at a time through GetLevelXP.
    if (!IsSingleClass(classId)) return 0;
    return FindNextLevelXP(GetClassString(classId, 0x4000), level);
}

// Raises one part as far as its experience reaches, several levels in one call if need be, and
// never lowers it. With thresholds of 2000 for level 2, 4000 for level 3 and 8000 for level 4, a
// part at level 1 with 4500 experience ends at level 3.
void CRuleTables::GetNextLevelSubClass(unsigned char classId, unsigned char part, unsigned char active,
                                       unsigned char inactive, CDerivedStats& stats) const {
    int level = stats.GetLevel(classId, part);
    const uint32_t xp = stats.GetXP(classId, part, active, inactive);
    const CString row = GetClassString(part, 0x4000);
    // A row that never reads -1 or more than the experience (a missing row whose default
    // value reads 0, say) would walk forever: the level byte ends it.
    while (level < MAX_LEVEL) {
        const int needed = Number(m_experienceLevels.GetAt(Key(level + 1), row));
        // A cell of -1 marks the end of the row and is tested before the cast, which would turn it
        // into a huge threshold. Experience equal to the threshold is enough to rise.
        if (needed == -1 || xp < static_cast<uint32_t>(needed)) break;
        ++level;
    }
    stats.SetLevel(classId, part, static_cast<unsigned char>(level));
}

void CRuleTables::GetNextLevel(const CAIObjectType& type, CDerivedStats& stats) const {
    const unsigned char classId = type.GetClass();
    unsigned char active = 0;
    unsigned char inactive = 0;
    type.GetActiveInactiveClasses(active, inactive);
    // An active class that differs from the class itself means only that one part can advance; the
    // inactive part keeps its level.
    if (active != classId) {
        GetNextLevelSubClass(classId, active, active, inactive, stats);
        return;
    }
    unsigned char parts[3] = {};
    const int count = ClassParts(classId, parts);
    for (int i = 0; i < count; ++i)
        GetNextLevelSubClass(classId, parts[i], classId, classId, stats);
}

// Adds up what each part earns between the two sets of levels. A class that is neither single nor
// a combination falls through all the branches and gets 0 choices.
int CRuleTables::GetNumLevelUpAbilities(const CAIObjectType& type, CDerivedStats& oldStats, CDerivedStats& newStats,
                                        unsigned char& flags) const {
    const unsigned char classId = type.GetClass();
    unsigned char active = 0;
    unsigned char inactive = 0;
    type.GetActiveInactiveClasses(active, inactive);
    auto readRow = [this](const CString& row) {
        const C2DArray& table = m_numLevelupAbilities;
        return CLevelUpRow{static_cast<uint32_t>(Number(table.GetAt(FIRST_LEVEL, row))),
                           CRuleCell::Float(table.GetAt(RATE, row)),
                           static_cast<uint32_t>(Number(table.GetAt(CHANGE_LEVEL, row))),
                           CRuleCell::Float(table.GetAt(NEW_RATE, row))};
    };
    // The caller's flags are overwritten, not added to. The two high-level bits can be set in the
    // combination branch alone.
    flags = LEVELUP_FLAG_ALWAYS;
    int64_t count = 0;
    if (active != classId) {
        count = LevelUpContribution(readRow(GetClassString(active, 0x4000)), oldStats.GetLevel(classId, active),
                                    newStats.GetLevel(classId, active));
    } else if (IsSingleClass(classId)) {
        count = LevelUpContribution(readRow(GetClassString(classId, 0x4000)), oldStats.GetLevel(classId, classId),
                                    newStats.GetLevel(classId, classId));
    } else if (IsMultiClass(classId)) {
        unsigned char parts[3] = {};
        const int partCount = ClassParts(classId, parts);
        // The cleric-ranger counts its ranger first.
        if (classId == CAIObjectType::C_CLERIC_RANGER) std::swap(parts[0], parts[1]);
        CString prefix;
        // The number of parts belongs to the row name, "MULTI2" or "MULTI3" followed by the class
        // name, so the same class can have different rates in a pair and in a trio.
        prefix.Format("MULTI%d", partCount);
        CLevelUpRow rows[3];
        for (int i = 0; i < partCount; ++i)
            rows[i] = readRow(prefix + GetClassString(parts[i], 0x4000));
        for (int i = 0; i < partCount; ++i) {
            const int newLevel = newStats.GetLevel(classId, parts[i]);
            // Only the new level is tested, so the bit comes back at every later level change and
            // not just when the limit is crossed.
            if (parts[i] == CAIObjectType::C_MAGE && newLevel > HIGH_MAGE_LEVEL) flags |= LEVELUP_FLAG_HIGH_MAGE;
            if ((parts[i] == CAIObjectType::C_CLERIC || parts[i] == CAIObjectType::C_DRUID) &&
                newLevel > HIGH_PRIEST_LEVEL)
                flags |= LEVELUP_FLAG_HIGH_PRIEST;
            count += LevelUpContribution(rows[i], oldStats.GetLevel(classId, parts[i]), newLevel);
        }
    }
    // The clamp runs on the 64-bit sum, before the cast could wrap it. Only the top is held to the
    // cap: 30 becomes 24, while a negative total stays negative.
    return static_cast<int>(std::clamp<int64_t>(count, INT_MIN, MAX_LEVELUP_ABILITIES));
}

int CRuleTables::GetProficiencySlots(const CAIObjectType& type, CDerivedStats& oldStats, CDerivedStats& newStats,
                                     unsigned char useFirstClass) const {
    using T = CAIObjectType;
    const unsigned char classId = type.GetClass();
    unsigned char active = 0;
    unsigned char inactive = 0;
    type.GetActiveInactiveClasses(active, inactive);
    CString row;
    uint32_t oldLevel = 0;
    uint32_t newLevel = 0;
    if (active == classId) {
        // A combination reads its own row of the slot table but counts the levels of one chosen
        // part, so both choices have to be kept in step with the table.
        row = GetClassString(classId, 0x4000);
        unsigned char part = 0;
        switch (classId) {
        case T::C_FIGHTER_MAGE:
        case T::C_FIGHTER_CLERIC:
        case T::C_FIGHTER_THIEF:
        case T::C_FIGHTER_MAGE_THIEF:
        case T::C_FIGHTER_DRUID:
        case T::C_FIGHTER_MAGE_CLERIC:
        case T::C_CLERIC_RANGER:
            part = T::C_FIGHTER;
            break;
        case T::C_MAGE_THIEF:
            part = T::C_THIEF;
            break;
        case T::C_CLERIC_MAGE:
        case T::C_CLERIC_THIEF:
            part = T::C_CLERIC;
            break;
        default:
            // A class that is neither listed nor single leaves both levels at 0, and
            // SlotsBetween(0, 0) then gives no slots.
            part = IsSingleClass(classId) ? classId : 0;
            break;
        }
        if (part != 0) {
            oldLevel = oldStats.GetLevel(classId, part);
            newLevel = newStats.GetLevel(classId, part);
        }
    } else {
        // The row and both levels come from the same part, so the rate of one class is never
        // applied to the levels of the other.
        const unsigned char part = useFirstClass != 0 ? inactive : active;
        row = GetClassString(part, 0x4000);
        oldLevel = oldStats.GetLevel(classId, part);
        newLevel = newStats.GetLevel(classId, part);
    }
    return SlotsBetween(oldLevel, newLevel, static_cast<uint32_t>(Number(m_proficiencySlots.GetAt(FIRST_LEVEL, row))),
                        static_cast<uint32_t>(Number(m_proficiencySlots.GetAt(RATE, row))));
}

// Does the same sum for a caller that already has the levels, without choosing a part. The class
// id is narrowed to a byte before the row is looked up.
int CRuleTables::GetSubClassProficiencySlots(int classId, int oldLevel, int newLevel) const {
    const CString row = GetClassString(static_cast<unsigned char>(classId), 0x4000);
    return SlotsBetween(static_cast<uint32_t>(oldLevel), static_cast<uint32_t>(newLevel),
                        static_cast<uint32_t>(Number(m_proficiencySlots.GetAt(FIRST_LEVEL, row))),
                        static_cast<uint32_t>(Number(m_proficiencySlots.GetAt(RATE, row))));
}

void CRuleTables::GetProfBonuses(int styleProficiency, int level, int* damageRight, int* damageLeft, int* thac0Right,
                                 int* thac0Left, int* armorClass, int* missileArmorClass, int* speed,
                                 int* criticalRoll) const {
    const char* style = nullptr;
    switch (styleProficiency) {
    case 111:
        style = "TWOHANDED";
        break;
    case 112:
        style = "SWORDANDSHIELD";
        break;
    case 113:
        style = "SINGLEWEAPON";
        break;
    case 114:
        style = "TWOWEAPON";
        break;
    default:
        break;
    }
    // Any other style reads the empty row: the table's default value everywhere.
    CString row;
    // The proficiency level is part of the row name: style 114 at level 2 reads the row
    // "TWOWEAPON-2".
    if (style != nullptr) row.Format("%s-%d", style, level);
    // Pairs each output with its column, so a new bonus needs one more entry here. An output may
    // be null, and its column is then not read.
    const struct {
        int* out;
        const char* column;
    } outputs[] = {{damageRight, "DAMAGE_RIGHT"},
                   {damageLeft, "DAMAGE_LEFT"},
                   {thac0Right, "THAC0_RIGHT"},
                   {thac0Left, "THAC0_LEFT"},
                   {armorClass, "AC_BASE"},
                   {missileArmorClass, "AC_MISSILE"},
                   {speed, "SPEED"},
                   {criticalRoll, "CRITICALROLL"}};
    for (const auto& output : outputs)
        if (output.out != nullptr) *output.out = Number(m_weaponStyleBonus.GetAt(output.column, row));
}
