// Thief skills and the start of a game: skill points and percentages, where a new game
// starts, start equipment and gold.
#include "rules/cruletables.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "creature/cderivedstats.h"
#include "creature/objcreature.h"
#include "rules/cruletables_parts.h"
#include "script/caiobjecttype.h"

using namespace RuleParts;

namespace {

// Answers questions about thief skills and about how a new game begins by looking up cells in rule
// tables. Lookups that depend on the creature turn its class and kit into table keys through
// ClassKeysOf. GetSkillBonus takes its numbers from GetSkillBonusValue, which scales each skill by
// GetThiefSkillPercentage. Start areas and start points each have one shared reader, and the
// normal, tutorial and MP variants differ only in the keys they pass.
const char* const START_POINTS = "START_POINTS";
const char* const LEVEL_POINTS = "LEVEL_POINTS";
const char* const LIMIT = "LIMIT";
const char* const WEAPON = "WEAPON";
const char* const CHARACTER = "CHAR";

// The class keys of a creature's active and inactive class with its kit; empty without one.
struct CClassKeys {
    CString active;
    CString inactive;
};

// The skills in output order, with the statistic that holds the creature's own points.
struct CSkill {
    // Holds an address instead of a copy, so filling SKILLS does not read the CString and does not
    // depend on it being constructed first.
    const CString* key;
    short stat;
};

// The position of an entry matters: entry i feeds outputs[i] in GetSkillBonusValue and, through
// bonuses[i], values[i] in GetSkillBonus. A change of order here has to be made in those arrays
// too, or points end up in another skill.
const CSkill SKILLS[] = {
    {&CRuleTables::PICK_POCKETS, CDerivedStats::OFFSET_PICKPOCKETMTPBONUS},
    {&CRuleTables::OPEN_LOCKS, CDerivedStats::OFFSET_LOCKPICKINGMTPBONUS},
    {&CRuleTables::FIND_TRAPS, CDerivedStats::OFFSET_TRAPSMTPBONUS},
    {&CRuleTables::MOVE_SILENTLY, CDerivedStats::OFFSET_MOVESILENTLYMTPBONUS},
    {&CRuleTables::HIDE_IN_SHADOWS, CDerivedStats::OFFSET_HIDEINSHADOWSMTPBONUS},
    {&CRuleTables::DETECT_ILLUSION, CDerivedStats::OFFSET_DETECTILLUSIONSMTPBONUS},
    {&CRuleTables::SET_TRAPS, CDerivedStats::OFFSET_SETTRAPSMTPBONUS},
};
constexpr int SKILL_COUNT = sizeof SKILLS / sizeof SKILLS[0];

} // namespace

static CClassKeys ClassKeysOf(const CRuleTables& rules, const CGameSprite* sprite) {
    CClassKeys keys;
    // A null sprite gives two empty keys, so callers can do their lookup without a null check of
    // their own.
    if (sprite == nullptr) return keys;
    unsigned char active = 0;
    unsigned char inactive = 0;
    sprite->m_liveTypeAI.GetActiveInactiveClasses(active, inactive);
    keys.active = rules.GetClassString(active, sprite->GetKit());
    keys.inactive = rules.GetClassString(inactive, sprite->GetKit());
    return keys;
}

int CRuleTables::GetThiefSkillsStart(CGameSprite* sprite) const {
    return Number(m_thiefskills.GetAt(START_POINTS, ClassKeysOf(*this, sprite).active));
}

int CRuleTables::GetThiefSkillsLevelUp(CGameSprite* sprite) const {
    return Number(m_thiefskills.GetAt(LEVEL_POINTS, ClassKeysOf(*this, sprite).active));
}

// The sprite is not used: the points come from the THIEF entry, whatever class the creature has.
int CRuleTables::GetThiefSkillsDual(CGameSprite*) const { return Number(m_thiefskills.GetAt(START_POINTS, THIEF)); }

// Takes the better of two classes and never returns less than 0: cells of 75 and 100 give 100. A
// nonzero classId asks about that class, with the sprite's kit if there is a sprite; 0 asks about
// the creature's own active and inactive class.
int CRuleTables::GetThiefSkillPercentage(CGameSprite* sprite, CString skill, unsigned char classId) const {
    CString first;
    CString second;
    if (classId != 0) {
        const unsigned int kit = sprite != nullptr ? sprite->GetKit() : 0x4000;
        first = GetClassString(classId, kit);
        second = GetClassString(0, kit);
    } else {
        const CClassKeys keys = ClassKeysOf(*this, sprite);
        first = keys.active;
        second = keys.inactive;
    }
    const int value = std::max(Number(m_thiefscale.GetAt(first, skill)), Number(m_thiefscale.GetAt(second, skill)));
    return std::max(value, 0);
}

// Each output is the sum of dexterity, race and the creature's own points, times the percentage,
// divided by 100 and cut toward zero: 10 + 5 + 30 at 50 percent is 45 * 50 / 100 = 22.
void CRuleTables::GetSkillBonusValue(const CAIObjectType& type, CDerivedStats& stats, int& pickPockets, int& openLocks,
                                     int& findTraps, int& moveSilently, int& hideInShadows, int& detectIllusion,
                                     int& setTraps) const {
    CGameSprite* sprite = SpriteOf(type.m_instance);
    // Returns with the outputs untouched, so a caller has to set them beforehand, as GetSkillBonus
    // does with its zeroed array.
    if (sprite == nullptr) return;
    int* outputs[SKILL_COUNT] = {&pickPockets,   &openLocks,      &findTraps, &moveSilently,
                                 &hideInShadows, &detectIllusion, &setTraps};
    const CString race = GetRaceString(type.m_race);
    const CString dexterity = Key(stats.GetAtOffset(CDerivedStats::OFFSET_DEX));
    for (int skill = 0; skill < SKILL_COUNT; ++skill) {
        const CString& key = *SKILLS[skill].key;
        // The sum and its product with the percentage are formed in 64 bits, because either can
        // exceed an int.
        const int64_t base = static_cast<int64_t>(Number(m_skillPointsDex.GetAt(key, dexterity))) +
                             Number(m_skillPointsRace.GetAt(key, race)) + stats.GetAtOffset(SKILLS[skill].stat);
        *outputs[skill] = HoldInt(base * GetThiefSkillPercentage(sprite, key, 0) / 100);
    }
}

// Adds the bonuses to the values passed in, so those must be set before the call. A negative bonus
// lowers a skill to 0 at most: 20 with a bonus of -35 becomes 0, not a wrapped unsigned number.
void CRuleTables::GetSkillBonus(const CAIObjectType& type, CDerivedStats& stats, unsigned short& pickPockets,
                                unsigned short& openLocks, unsigned short& findTraps, unsigned short& moveSilently,
                                unsigned short& hideInShadows, unsigned short& detectIllusion,
                                unsigned short& setTraps) const {
    int bonuses[SKILL_COUNT] = {};
    GetSkillBonusValue(type, stats, bonuses[0], bonuses[1], bonuses[2], bonuses[3], bonuses[4], bonuses[5], bonuses[6]);
    unsigned short* values[SKILL_COUNT] = {&pickPockets,   &openLocks,      &findTraps, &moveSilently,
                                           &hideInShadows, &detectIllusion, &setTraps};
    for (int skill = 0; skill < SKILL_COUNT; ++skill)
        *values[skill] = static_cast<unsigned short>(std::max<int64_t>(0, int64_t{*values[skill]} + bonuses[skill]));
}

void CRuleTables::GetBaseSkillPoints(const CAIObjectType&, CDerivedStats&, unsigned char& pickPockets,
                                     unsigned char& openLocks, unsigned char& findTraps, unsigned char& moveSilently,
                                     unsigned char& hideInShadows, unsigned char& detectIllusion,
                                     unsigned char& setTraps) const {
    pickPockets = openLocks = findTraps = moveSilently = hideInShadows = detectIllusion = setTraps = 0;
}

int CRuleTables::GetSlotStealSkill(int slot) const { return m_slotSteal.GetAtLong(CPoint(0, slot)); }

int CRuleTables::GetSetSnareLimit(CGameSprite* sprite) const {
    const CClassKeys keys = ClassKeysOf(*this, sprite);
    // A creature with two classes gets the higher limit, not the sum of both.
    return std::max(Number(m_trapLimit.GetAt(LIMIT, keys.active)), Number(m_trapLimit.GetAt(LIMIT, keys.inactive)));
}

int CRuleTables::GetInnateClassSkill(CGameSprite* sprite, CString skill) const {
    return Number(m_classskill.GetAt(ClassKeysOf(*this, sprite).active, skill));
}

namespace {

// Area and position are written in every case, but the result is 1 only when the Y cell holds a
// decimal number; otherwise y is 0 and the result is 0.
int ReadStartArea(const C2DArray& table, const CString& areaKey, const CString& xKey, const CString& yKey,
                  CResRef& area, CPoint& position) {
    area = CResRef(table.GetAt(CRuleTables::VALUE, areaKey));
    position.x = Number(table.GetAt(CRuleTables::VALUE, xKey));
    int32_t y = 0;
    const bool read = CRuleCell::ReadDecimal(table.GetAt(CRuleTables::VALUE, yKey), y);
    position.y = read ? y : 0;
    return read ? 1 : 0;
}

CPoint ReadStartPoint(const C2DArray& table, int partyPosition, const CString& xKey, const CString& yKey) {
    // Positions count from 0 and columns from 1, so position 0 reads column 1. The addition is
    // done in 64 bits so that the largest int does not overflow.
    const CString column = Key(int64_t{partyPosition} + 1);
    return CPoint(Number(table.GetAt(column, xKey)), Number(table.GetAt(column, yKey)));
}

} // namespace

int CRuleTables::GetStartArea(CResRef& area, CPoint& position) const {
    return ReadStartArea(m_startAreaFile, START_AREA, START_XPOS, START_YPOS, area, position);
}

int CRuleTables::GetStartAreaTutorial(CResRef& area, CPoint& position) const {
    return ReadStartArea(m_startAreaFile, START_AREA_TUTORIAL, START_XPOS_TUTORIAL, START_YPOS_TUTORIAL, area,
                         position);
}

int CRuleTables::GetStartAreaMP(CResRef& area, CPoint& position) const {
    return ReadStartArea(m_startAreaFile, START_AREA_MP, START_XPOS_MP, START_YPOS_MP, area, position);
}

CPoint CRuleTables::GetStartPoint(int partyPosition) const {
    return ReadStartPoint(m_startPosFile, partyPosition, START_XPOS, START_YPOS);
}

CPoint CRuleTables::GetStartPointTutorial(int partyPosition) const {
    return ReadStartPoint(m_startPosFile, partyPosition, START_XPOS_TUTORIAL, START_YPOS_TUTORIAL);
}

CPoint CRuleTables::GetStartPointMP(int partyPosition) const {
    return ReadStartPoint(m_startPosFile, partyPosition, START_XPOS_MP, START_YPOS_MP);
}

CResRef CRuleTables::GetStartWeapon(unsigned char classId) const {
    return CResRef(m_startingWeapon.GetAt(WEAPON, GetClassString(classId, 0x4000)));
}

CResRef CRuleTables::GetFamiliar(unsigned char alignment) const {
    return CResRef(m_familiars.GetAt(FAMILIARS, GetAlignmentString(alignment)));
}

// The modifier is added to each die, not once to the sum. With 3 rolls of 4 sides, modifier 1 and
// multiplier 10, a die counts 2 to 5, the sum is 6 to 15 and the gold 60 to 150.
int CRuleTables::RollStartingGold(int sides, int rolls, int modifier, int multiplier) const {
    // A row of 0 sides (or no row, when the default value reads 0) has no dice to roll.
    if (rolls <= 0 || sides == 0) return 0;
    rolls = std::min(rolls, MAX_HIT_DIE_ROLLS);
    int64_t sum = 0;
    for (int die = 0; die < rolls; ++die)
        sum += static_cast<int64_t>(modifier) + std::rand() % sides + 1;
    // The sum is held to an int before multiplying, so that the product of two ints fits in 64
    // bits.
    return HoldInt(static_cast<int64_t>(HoldInt(sum)) * multiplier);
}

int CRuleTables::GetStartingGold(CGameSprite* sprite) const {
    // Goes by the class of the start type, not of the live type that the skill lookups use.
    // Without a sprite the row key is empty.
    const CString row = sprite != nullptr ? GetClassString(sprite->m_startTypeAI.GetClass(), 0x4000) : CString();
    return RollStartingGold(Number(m_startingGold.GetAt(SIDES, row)), Number(m_startingGold.GetAt(ROLLS, row)),
                            Number(m_startingGold.GetAt(MODIFIER, row)), Number(m_startingGold.GetAt(MULTIPLIER, row)));
}

CResRef CRuleTables::GetZKRStartPartyMember(int partyPosition) const {
    // Unlike the start points, the position is used as the key as it stands, without adding 1.
    return CResRef(m_zkrStartParty.GetAt(CHARACTER, Key(partyPosition)));
}
