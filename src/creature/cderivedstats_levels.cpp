// The class model as a statistics block applies it: which level field holds which class part,
// the kinds of levels, the experience of a part and the caster levels.
#include "creature/cderivedstats.h"

#include <algorithm>

#include "app/Quorin.h"
#include "app/ckorvanquorin.h"
#include "game/vangame.h"
#include "script/caiobjecttype.h"

namespace {

using T = CAIObjectType;

// Ids of 32 and up are turned away before the shift, because shifting a 32-bit value by 32 or more
// is undefined. Class 7 against 0x5E380 finds bit 7 set and passes.
constexpr bool InMask(uint32_t mask, unsigned char classId) { return classId < 32 && (mask >> classId & 1) != 0; }

// Bit n stands for class n.
constexpr uint32_t TWO_PART_CLASSES = 0x5E380;   // 7, 8, 9, 13, 14, 15, 16, 18
constexpr uint32_t THREE_PART_CLASSES = 0x20400; // 10, 17
// Class 0 and the ids from 22 up stand in none of the three masks. GetAverageLevel relies on that
// to tell them from the true single classes.
constexpr uint32_t SINGLE_CLASSES = 0x38187E;    // 1..6, 11, 12, 19, 20, 21
// GetAverageLevel, GetMaximumLevel and GetXP return early on the masks, so a class with bits in
// two of them would get whichever rule is tested first.
static_assert((TWO_PART_CLASSES & THREE_PART_CLASSES) == 0 && (SINGLE_CLASSES & TWO_PART_CLASSES) == 0);

// Which level (1, 2 or 3; 0 none) each kind of part of a class reads: warrior, wizard, rogue,
// priest. Indexed by class id 0 to 21; ids from 22 up read row 0.
constexpr uint8_t KIND_LEVELS[22][4] = {
    {0, 1, 0, 1}, // 0 and 22 up
    {0, 1, 0, 0}, // mage
    {1, 0, 0, 0}, // fighter
    {0, 0, 0, 1}, // cleric
    {0, 0, 1, 0}, // thief
    {0, 0, 1, 0}, // bard
    {1, 0, 0, 0}, // paladin
    {1, 2, 0, 0}, // fighter-mage
    {1, 0, 0, 2}, // fighter-cleric
    {1, 0, 2, 0}, // fighter-thief
    {1, 2, 3, 0}, // fighter-mage-thief
    {0, 0, 0, 1}, // druid
    {1, 0, 0, 0}, // ranger
    {0, 1, 2, 0}, // mage-thief
    {0, 2, 0, 1}, // cleric-mage
    {0, 0, 2, 1}, // cleric-thief
    {1, 0, 0, 2}, // fighter-druid
    {1, 2, 0, 3}, // fighter-mage-cleric
    {2, 0, 0, 1}, // cleric-ranger
    {0, 1, 0, 0}, // sorcerer
    {1, 0, 1, 0}, // monk
    {0, 0, 0, 1}, // shaman
};
// The values are the column numbers of KIND_LEVELS, so the order here and the order of the columns
// must change together.
enum CLevelKind { KIND_WARRIOR, KIND_WIZARD, KIND_ROGUE, KIND_PRIEST };

// 1, 2 or 3: the level field of the class part.
int LevelNumber(unsigned char classId, unsigned char part) {
    // A part the class does not have falls to level 1 instead of failing: asking a fighter-mage
    // for its thief part gives 1, the same as its fighter part.
    switch (classId) {
    case T::C_FIGHTER_MAGE:
    case T::C_CLERIC_MAGE:
        return part == T::C_MAGE ? 2 : 1;
    case T::C_FIGHTER_CLERIC:
        return part == T::C_CLERIC ? 2 : 1;
    case T::C_FIGHTER_THIEF:
    case T::C_MAGE_THIEF:
    case T::C_CLERIC_THIEF:
        return part == T::C_THIEF ? 2 : 1;
    case T::C_FIGHTER_MAGE_THIEF:
        return part == T::C_MAGE ? 2 : part == T::C_THIEF ? 3 : 1;
    // The second part answers to the cleric id as well as the druid id, so callers may ask for the
    // priest side by either.
    case T::C_FIGHTER_DRUID:
        return part == T::C_CLERIC || part == T::C_DRUID ? 2 : 1;
    case T::C_FIGHTER_MAGE_CLERIC:
        return part == T::C_MAGE ? 2 : part == T::C_CLERIC ? 3 : 1;
    // The ranger side is the second part here, and asking for a fighter finds it too. The cleric
    // keeps level 1.
    case T::C_CLERIC_RANGER:
        return part == T::C_FIGHTER || part == T::C_RANGER ? 2 : 1;
    default:
        return 1;
    }
}

// Every number other than 1 and 2 reads level 3, 0 included, so a caller with a KIND_LEVELS entry
// must deal with 0 first, as KindLevel does.
uint16_t LevelOf(const CDerivedStatsBlock& block, int number) {
    return number == 1 ? block.m_level1 : number == 2 ? block.m_level2 : block.m_level3;
}

uint8_t KindLevel(const CDerivedStatsBlock& block, unsigned char classId, int kind) {
    const uint8_t number = KIND_LEVELS[classId <= T::C_SHAMAN ? classId : 0][kind];
    // A class without the kind gives 0. Otherwise only the low byte of the 16-bit field comes
    // back, so a stored 300 would read as 44.
    return number == 0 ? 0 : static_cast<uint8_t>(LevelOf(block, number));
}

} // namespace

uint8_t CDerivedStats::GetLevel(unsigned char classId, unsigned char part) const {
    return static_cast<uint8_t>(LevelOf(m_statBlock, LevelNumber(classId, part)));
}

// The field is found through LevelNumber, as in GetLevel, so a level written for a class and part
// is read back by the same pair. The whole 16-bit field is overwritten, which clears its high
// byte.
void CDerivedStats::SetLevel(unsigned char classId, unsigned char part, unsigned char level) {
    unsigned short* field = nullptr;
    GetLevelField(classId, part, field);
    *field = level;
}

// The pointer leads into this object's own block: writing through it changes the level directly,
// and it must not outlive the object. It is set for every class and part, so SetLevel needs no
// null test.
void CDerivedStats::GetLevelField(unsigned char classId, unsigned char part, unsigned short*& out) {
    const int number = LevelNumber(classId, part);
    out = number == 1 ? &m_statBlock.m_level1 : number == 2 ? &m_statBlock.m_level2 : &m_statBlock.m_level3;
}

int16_t CDerivedStats::GetAverageLevel(unsigned char classId) const {
    const int level1 = m_statBlock.m_level1;
    const int level2 = m_statBlock.m_level2;
    const int level3 = m_statBlock.m_level3;
    // Averages round up: levels 7 and 8 give (7 + 8 + 1) / 2 = 8, and for three parts 5, 6 and 6
    // give 17 / 3 = 5 plus 1 for the remainder, so 6.
    if (InMask(TWO_PART_CLASSES, classId)) return static_cast<int16_t>((level1 + level2 + 1) / 2);
    if (InMask(THREE_PART_CLASSES, classId)) {
        const int sum = level1 + level2 + level3;
        return static_cast<int16_t>(sum / 3 + (sum % 3 != 0 ? 1 : 0));
    }
    // Only ids outside all three masks get here with the first test true. With an empty first
    // level they answer with the second, while a single class at level 0 stays at 0.
    if (!InMask(SINGLE_CLASSES, classId) && level1 == 0) return static_cast<int16_t>(level2);
    return static_cast<int16_t>(level1);
}

// Unlike the average, an id outside the masks answers with level 1 even when that is 0.
int16_t CDerivedStats::GetMaximumLevel(unsigned char classId) const {
    const uint16_t level1 = m_statBlock.m_level1;
    const uint16_t level2 = m_statBlock.m_level2;
    const uint16_t level3 = m_statBlock.m_level3;
    if (InMask(TWO_PART_CLASSES, classId)) return static_cast<int16_t>(std::max(level1, level2));
    if (InMask(THREE_PART_CLASSES, classId)) return static_cast<int16_t>(std::max({level1, level2, level3}));
    return static_cast<int16_t>(level1);
}

uint32_t CDerivedStats::GetXP(unsigned char classId, unsigned char part, unsigned char active,
                              unsigned char inactive) const {
    const uint32_t xp = m_statBlock.m_xp;
    if (classId > T::C_CLERIC_RANGER) return xp;
    // Parts of a three-part class share equally whatever active and inactive say, and the
    // remainder is dropped: 10000 gives each 3333.
    if (InMask(THREE_PART_CLASSES, classId)) return xp / 3;
    if (!InMask(TWO_PART_CLASSES, classId)) return xp;
    // Passing the class itself as active means both parts advance together, and each has half.
    // Otherwise one part alone is active and owns the whole total. This test has to come before
    // the one on part.
    if (classId == active) return xp / 2;
    if (active == part) return xp;
    const CVanGame* game = g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->m_pObjectGame : nullptr;
    if (game == nullptr) return 0;
    // The part that is not active has no stored experience of its own, so its figure comes from
    // the rule tables by its class and its stored level. Without a game there are no tables, and
    // the answer is 0.
    return static_cast<uint32_t>(game->m_ruleTables.GetNextLevelXP(inactive, GetLevel(classId, inactive)));
}

uint8_t CDerivedStats::GetWarriorLevel(unsigned char classId) const {
    return KindLevel(m_statBlock, classId, KIND_WARRIOR);
}

// A bard gives 0 here, though GetWizardLevelCast works from its level 1. This is the level of a
// wizard part, not a casting level.
uint8_t CDerivedStats::GetWizardLevel(unsigned char classId) const {
    return KindLevel(m_statBlock, classId, KIND_WIZARD);
}

uint8_t CDerivedStats::GetRogueLevel(unsigned char classId) const {
    return KindLevel(m_statBlock, classId, KIND_ROGUE);
}

// Paladins and rangers give 0 here. Their reduced casting level comes from GetPriestLevelCast
// alone.
uint8_t CDerivedStats::GetPriestLevel(unsigned char classId) const {
    return KindLevel(m_statBlock, classId, KIND_PRIEST);
}

uint8_t CDerivedStats::GetClassLevel(unsigned char classId, unsigned char kind) const {
    // These numbers match the class ids of mage, cleric and thief in KIND_LEVELS, not CLevelKind:
    // passing KIND_ROGUE, which is 2, would give the warrior level. Anything unlisted is taken as
    // a warrior.
    switch (kind) {
    case 3:
        return GetPriestLevel(classId);
    case 4:
        return GetRogueLevel(classId);
    case 1:
        return GetWizardLevel(classId);
    default:
        return GetWarriorLevel(classId);
    }
}

namespace {

// Classes that cast no wizard spells, and those that cast no priest spells, as class bits.
constexpr uint32_t NO_WIZARD_CASTING = 1u << 2 | 1u << 3 | 1u << 4 | 1u << 6 | 1u << 8 | 1u << 9 | 1u << 11 | 1u << 12 |
                                       1u << 15 | 1u << 16 | 1u << 18 | 1u << 20 | 1u << 21;
// The same four classes whose wizard column in KIND_LEVELS is 2. The two must agree, or the plain
// and the casting level would read different parts.
constexpr uint32_t WIZARD_SECOND_PART = 1u << 7 | 1u << 10 | 1u << 14 | 1u << 17;
constexpr uint32_t NO_PRIEST_CASTING =
    1u << 1 | 1u << 2 | 1u << 4 | 1u << 5 | 1u << 7 | 1u << 9 | 1u << 10 | 1u << 13 | 1u << 19 | 1u << 20;

// The level byte plus the low byte of a casting bonus, modulo 256.
uint8_t CastingSum(uint16_t level, int16_t bonus) {
    // Adding in 8 bits lets a negative bonus subtract: level 20 with -3 is 20 + 253 = 273, which
    // leaves 17.
    return static_cast<uint8_t>(static_cast<uint8_t>(level) + static_cast<uint8_t>(bonus));
}

} // namespace

uint8_t CDerivedStats::GetWizardLevelCast(unsigned char classId) const {
    // A class that casts no wizard spells gets 1, not 0, and no bonus is added to it.
    if (InMask(NO_WIZARD_CASTING, classId)) return 1;
    const int16_t bonus = m_statBlock.m_castingLevelBonusMage;
    return CastingSum(InMask(WIZARD_SECOND_PART, classId) ? m_statBlock.m_level2 : m_statBlock.m_level1, bonus);
}

uint8_t CDerivedStats::GetPriestLevelCast(unsigned char classId) const {
    if (InMask(NO_PRIEST_CASTING, classId)) return 1;
    const int16_t bonus = m_statBlock.m_castingLevelBonusCleric;
    const int level1 = static_cast<uint8_t>(m_statBlock.m_level1);
    switch (classId) {
    case T::C_FIGHTER_CLERIC:
    case T::C_FIGHTER_DRUID:
        return CastingSum(m_statBlock.m_level2, bonus);
    case T::C_FIGHTER_MAGE_CLERIC:
        return CastingSum(m_statBlock.m_level3, bonus);
    case T::C_RANGER:
    // The sum is taken in int and held to at least 1 before it is narrowed, since the reduction
    // can take it below zero. A ranger of level 10 with bonus 2 casts at 10 + 2 - 7 = 5; one of
    // level 6 without a bonus comes to -1 and casts at 1.
    case T::C_PALADIN: {
        // Rangers and paladins come to priest spells late, except in the game variant 2.
        const int late = CQuorin::ENGINE_MODE == 2 ? 0 : classId == T::C_RANGER ? 7 : 8;
        return static_cast<uint8_t>(std::max(1, level1 + bonus - late));
    }
    // Classes whose priest part sits in level 1 end here, such as cleric, druid and cleric-mage,
    // and so do class 0 and the ids from 22 up.
    default:
        return CastingSum(m_statBlock.m_level1, bonus);
    }
}
