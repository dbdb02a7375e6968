// Class combinations and alignments, weapon proficiencies, and the values that follow a
// creature's classes and levels (backstab, lore, raise dead, experience cap, skill points,
// intelligence limits and favoured enemies).
#include "rules/cruletables.h"

#include <algorithm>
#include <climits>

#include "creature/cderivedstats.h"
#include "creature/objcreature.h"
#include "rules/cruletables_parts.h"
#include "script/caiobjecttype.h"

using namespace RuleParts;

namespace {

using T = CAIObjectType;

const char* const FALLEN_COLUMN = "FALLEN";
const char* const SLOTS_COLUMN = "SLOTS";
const char* const RATE_COLUMN = "RATE";
// Applied after the blade's halving in GetBaseLore, not before it.
constexpr int MAX_LORE = 250;
// The same bit that KIT_FLAGS assigns to the bard's blade kit.
constexpr uint32_t KIT_BLADE = 0x200000;
constexpr int QUICK_WEAPON_SLOTS_WITHOUT_CLASS = 4;
// The first of five consecutive text numbers, 0xF003BF to 0xF003C3, one for each dots token.
constexpr unsigned int FIRST_DOTS_TEXT = 0xF003BF;
// The answer of the text lookups below when no row fits or a proficiency cell holds 0, so callers
// must compare with this value and not with 0.
constexpr unsigned int NO_TEXT = 0xFFFFFFFF;

// The alignments a flag of an item's alignment restrictions excludes.
struct CAlignmentExclusion {
    // One bit from 0x01 to 0x20; an item may set several at once.
    unsigned int flag;
    unsigned char alignments[3];
};

// The first and the last two rows split the alignments by law and chaos, the three between by good
// and evil. Flags 0x12 therefore exclude all lawful and all evil alignments and leave neutral
// good, neutral, chaotic good and chaotic neutral.
const CAlignmentExclusion ALIGNMENT_EXCLUSIONS[] = {
    {0x01, {T::CHAOTIC_GOOD, T::CHAOTIC_NEUTRAL, T::CHAOTIC_EVIL}},
    {0x02, {T::LAWFUL_EVIL, T::NEUTRAL_EVIL, T::CHAOTIC_EVIL}},
    {0x04, {T::LAWFUL_GOOD, T::NEUTRAL_GOOD, T::CHAOTIC_GOOD}},
    {0x08, {T::LAWFUL_NEUTRAL, T::NEUTRAL, T::CHAOTIC_NEUTRAL}},
    {0x10, {T::LAWFUL_GOOD, T::LAWFUL_NEUTRAL, T::LAWFUL_EVIL}},
    {0x20, {T::NEUTRAL_GOOD, T::NEUTRAL, T::NEUTRAL_EVIL}},
};

// The mage school kit masks of schools 1 to 9; school 9 is the mage without a kit.
const unsigned short SCHOOL_KIT_MASKS[9] = {0x40, 0x80, 0x100, 0x200, 0x400, 0x800, 0x1000, 0x2000, 0x4000};
// Kept out of the mask array because it doesn't fit in an unsigned short.
constexpr unsigned int WILD_MAGE_KIT = 0x80000000;

} // namespace

// -- Class combinations and alignments -----------------------------------------------------------

int CRuleTables::GetDualClass(unsigned char first, unsigned char second, unsigned char& combined) const {
    const struct {
        unsigned char a;
        unsigned char b;
        unsigned char combination;
    } pairs[] = {
        {T::C_FIGHTER, T::C_MAGE, T::C_FIGHTER_MAGE},   {T::C_CLERIC, T::C_MAGE, T::C_CLERIC_MAGE},
        {T::C_THIEF, T::C_MAGE, T::C_MAGE_THIEF},       {T::C_FIGHTER, T::C_CLERIC, T::C_FIGHTER_CLERIC},
        {T::C_FIGHTER, T::C_THIEF, T::C_FIGHTER_THIEF}, {T::C_FIGHTER, T::C_DRUID, T::C_FIGHTER_DRUID},
        {T::C_CLERIC, T::C_THIEF, T::C_CLERIC_THIEF},   {T::C_CLERIC, T::C_RANGER, T::C_CLERIC_RANGER},
    };
    for (const auto& pair : pairs) {
        if ((first == pair.a && second == pair.b) || (first == pair.b && second == pair.a)) {
            combined = pair.combination;
            return 1;
        }
    }
    return 0;
}

// Splits a class into its parts and returns how many there are. The caller supplies the buffer,
// which needs room for three entries; those past the returned count aren't written.
int CRuleTables::GetSubClasses(unsigned char classId, unsigned char* classes) const {
    // Ids outside 1 to C_MONK count as a single fighter part, so classes[0] is filled for them
    // too.
    if (classId == 0 || classId > T::C_MONK) {
        classes[0] = T::C_FIGHTER;
        return 1;
    }
    unsigned char parts[3] = {};
    const int count = ClassParts(classId, parts);
    std::copy(parts, parts + count, classes);
    return count;
}

// The current class, with its kit, names the row and the new class names the column. A newClass of
// 0 asks whether any of the classes below is open, and that answer is 0 or 1; for a given class
// the low byte of the cell is returned as it stands.
int CRuleTables::IsDualClassAllowed(unsigned char current, unsigned char newClass, unsigned int kit) const {
    const CString row = GetClassString(current, kit);
    if (newClass != 0) return Number(m_dualClassAllowed.GetAt(GetClassString(newClass, 0x4000), row)) & 0xFF;
    // Nine single classes are tried; bard and paladin aren't among them, nor is any combined
    // class.
    const unsigned char anyClass[] = {T::C_FIGHTER, T::C_CLERIC,   T::C_MAGE, T::C_THIEF, T::C_DRUID,
                                      T::C_RANGER,  T::C_SORCERER, T::C_MONK, T::C_SHAMAN};
    for (unsigned char candidate : anyClass)
        if (Number(m_dualClassAllowed.GetAt(GetClassString(candidate, 0x4000), row)) != 0) return 1;
    return 0;
}

// Shared by the Src and Dst methods, which differ only in the table they pass. The row is the
// kit's own when GetClassString finds one, so a kit can demand other scores than its class. Each
// number is cut to a byte.
static void ReadMinimumAbilities(const CRuleTables& rules, const C2DArray& table, unsigned char classId,
                                 unsigned int kit, unsigned char& strength, unsigned char& dexterity,
                                 unsigned char& constitution, unsigned char& intelligence, unsigned char& wisdom,
                                 unsigned char& charisma) {
    const CString row = rules.GetClassString(classId, kit);
    strength = static_cast<unsigned char>(Number(table.GetAt(CRuleTables::MIN_STR, row)));
    dexterity = static_cast<unsigned char>(Number(table.GetAt(CRuleTables::MIN_DEX, row)));
    constitution = static_cast<unsigned char>(Number(table.GetAt(CRuleTables::MIN_CON, row)));
    intelligence = static_cast<unsigned char>(Number(table.GetAt(CRuleTables::MIN_INT, row)));
    wisdom = static_cast<unsigned char>(Number(table.GetAt(CRuleTables::MIN_WIS, row)));
    charisma = static_cast<unsigned char>(Number(table.GetAt(CRuleTables::MIN_CHR, row)));
}

// Minimum scores from the source table, looked up under the given class and kit. The six
// references are outputs and are all overwritten.
void CRuleTables::GetDualClassMinAbilitiesSrc(unsigned char classId, unsigned int kit, unsigned char& strength,
                                              unsigned char& dexterity, unsigned char& constitution,
                                              unsigned char& intelligence, unsigned char& wisdom,
                                              unsigned char& charisma) const {
    ReadMinimumAbilities(*this, m_abilityDualclassSrcReq, classId, kit, strength, dexterity, constitution, intelligence,
                         wisdom, charisma);
}

// The counterpart on the destination table; the order of the six outputs must match the helper's,
// since they share one type and a swap would compile.
void CRuleTables::GetDualClassMinAbilitiesDst(unsigned char classId, unsigned int kit, unsigned char& strength,
                                              unsigned char& dexterity, unsigned char& constitution,
                                              unsigned char& intelligence, unsigned char& wisdom,
                                              unsigned char& charisma) const {
    ReadMinimumAbilities(*this, m_abilityDualclassDstReq, classId, kit, strength, dexterity, constitution, intelligence,
                         wisdom, charisma);
}

int CRuleTables::IsValidMageSchool(int kit, unsigned char race) const {
    CString row;
    // The row names are kit values written as eight lower-case hex digits with leading zeros: kit
    // 0x40 looks for "0x00000040". Another width or prefix wouldn't match them.
    row.Format("0x%08x", static_cast<unsigned int>(kit));
    // A comparison of text, not of numbers: a cell of "2" or "01" counts as not allowed.
    return m_mageRaceRestrictions.GetAt(GetRaceString(race), row).Compare("1") == 0 ? 1 : 0;
}

// Returns the cell's number unchanged. The kit takes part in the row key, so a kit may have its
// own alignment row.
int CRuleTables::IsValidAlignment(unsigned char classId, unsigned char alignment, unsigned int kit) const {
    return Number(m_alignment.GetAt(GetAlignmentString(alignment), GetClassString(classId, kit)));
}

int CRuleTables::GetStartingReputation(unsigned char alignment) const {
    return Number(m_reputationStart.GetAt(VALUE, GetAlignmentString(alignment)));
}

// One set flag that lists the alignment is enough to refuse it. Flags of 0 refuse nobody, and bits
// above 0x20 have no effect.
int CRuleTables::IsUsableByAlignment(unsigned int flags, unsigned char alignment) const {
    for (const CAlignmentExclusion& exclusion : ALIGNMENT_EXCLUSIONS) {
        if ((flags & exclusion.flag) == 0) continue;
        for (unsigned char excluded : exclusion.alignments)
            if (excluded == alignment) return 0;
    }
    return 1;
}

// Both the wild mage and the mage without a kit give school 9. The match is exact: 0x40 gives 1
// and 0x2000 gives 8, while a mix such as 0xC0 gives 0, meaning no school.
int CRuleTables::MapCharacterSpecializationToSchool(unsigned int kitMask) const {
    if (kitMask == WILD_MAGE_KIT) return 9;
    for (int school = 0; school < 9; ++school)
        if (kitMask == SCHOOL_KIT_MASKS[school]) return school + 1;
    return 0;
}

unsigned short CRuleTables::MapSchoolToCharacterSpecialization(unsigned char school) const {
    // Not a full inverse: school 9 leads back to 0x4000, so a wild mage's kit is lost on a round
    // trip. Schools outside 1 to 9 give 0.
    return school >= 1 && school <= 9 ? SCHOOL_KIT_MASKS[school - 1] : 0;
}

int CRuleTables::CanFall(unsigned char classId, unsigned int kit) const {
    return m_fallen.GetAt(FALLEN_COLUMN, GetClassString(classId, kit)).Compare("1") == 0 ? 1 : 0;
}

int CRuleTables::GetLayOnHandsAmount(const CAIObjectType& type, CDerivedStats& stats) const {
    if (type.GetClass() != T::C_PALADIN) return 0;
    // Two points a paladin level, so level 7 gives 14.
    return 2 * static_cast<int>(stats.GetWarriorLevel(T::C_PALADIN));
}

// Builds the number from separate hex digits: 0x6000 as the base, then body, gender and race. A
// female elf mage gets 0x6000, 0x200, 0x10 and 1, together 0x6211. The parts must not share bits,
// because they are joined with a bitwise or.
unsigned short CRuleTables::GetAnimationType(const CAIObjectType& type) const {
    unsigned short race = 0;
    switch (type.m_race) {
    case T::R_ELF:
    case T::R_HALF_ELF:
    case 153:
        race = 1;
        break;
    case T::R_DWARF:
        race = 2;
        break;
    case T::R_HALFLING:
        race = 3;
        break;
    case T::R_GNOME:
        race = 4;
        break;
    case T::R_HALFORC:
        race = 5;
        break;
    // Humans and races not named above keep 0.
    default:
        break;
    }
    const unsigned short gender = type.m_gender == T::SEX_FEMALE ? 0x10 : 0;
    // Warriors share one body, mages another, rogues a third.
    const unsigned char classId = type.GetClass();
    unsigned short body = 0;
    // Tested before the switch, so a class that counts as a warrior gets the warrior body whatever
    // its other parts are.
    if (IsWarriorClass(classId)) {
        body = 0x100;
    } else {
        switch (classId) {
        case T::C_MAGE:
        case T::C_SORCERER:
            body = 0x200;
            break;
        case T::C_THIEF:
        case T::C_BARD:
        case T::C_MAGE_THIEF:
            body = 0x300;
            break;
        case T::C_MONK:
            body = 0x500;
            break;
        // Classes in none of these groups keep body 0.
        default:
            break;
        }
    }
    return static_cast<unsigned short>(0x6000 | body | gender | race);
}

// -- Class and level values ------------------------------------------------------------------

// The backstab rule on one of its three tables.
static int ClassLevelValue(const CRuleTables& rules, const C2DArray& table, const CAIObjectType& type,
                           CDerivedStats& stats, unsigned int kit) {
    const unsigned char classId = type.GetClass();
    unsigned char active = 0;
    unsigned char inactive = 0;
    type.GetActiveInactiveClasses(active, inactive);
    // The level of the part names the column, the class key with its kit the row. The level is
    // asked of the whole class and one part of it, so classId stays in the call even when the key
    // is a part's.
    auto cell = [&](unsigned char part, unsigned int partKit, unsigned char keyClass) {
        return Number(table.GetAt(Key(stats.GetLevel(classId, part)), rules.GetClassString(keyClass, partKit)));
    };
    // Equal active and inactive classes mean the creature isn't split into an old and a new class;
    // its parts, if it has several, all count.
    if (active == inactive) {
        unsigned char parts[3] = {};
        const int count = rules.GetSubClasses(classId, parts);
        // Just here, with a single part, does the kit choose the row; the parts of a combined
        // class are read without one. Negative cells become 0.
        if (count == 1) return std::max(0, cell(parts[0], kit, classId));
        // The parts aren't added up: values of 2 and 3 give 3.
        int best = 0;
        for (int i = 0; i < count; ++i)
            best = std::max(best, cell(parts[i], 0x4000, parts[i]));
        return best;
    }
    // The kit goes with the inactive class, so the active one is read as a plain class.
    const int value = cell(active, 0x4000, active);
    // Until the inactive class is usable again, only the active one counts; after that the higher
    // value wins.
    if (type.IsUsableSubClass(inactive, 1) == 0) return value;
    return std::max(value, cell(inactive, kit, inactive));
}

int CRuleTables::GetBackstabMultiplier(const CAIObjectType& type, CDerivedStats& stats, unsigned int kit) const {
    return ClassLevelValue(*this, m_backstabMultiplier, type, stats, kit);
}

int CRuleTables::GetSneakAttack(const CAIObjectType& type, CDerivedStats& stats, unsigned int kit) const {
    return ClassLevelValue(*this, m_sneakAttack, type, stats, kit);
}

int CRuleTables::GetCripplingStrike(const CAIObjectType& type, CDerivedStats& stats, unsigned int kit) const {
    return ClassLevelValue(*this, m_cripplingStrike, type, stats, kit);
}

int CRuleTables::GetBaseLore(const CAIObjectType& type, CDerivedStats& stats) const {
    const unsigned char classId = type.GetClass();
    unsigned char active = 0;
    unsigned char inactive = 0;
    type.GetActiveInactiveClasses(active, inactive);
    // Level times the class's rate, so level 10 at rate 3 gives 30. The product is taken in 64
    // bits so that a large rate can't overflow it, and the rate is that of the plain class.
    auto lore = [&](unsigned char part) {
        return static_cast<int64_t>(stats.GetLevel(classId, part)) *
               Number(m_lore.GetAt(RATE_COLUMN, GetClassString(part, 0x4000)));
    };
    int64_t value = 0;
    if (active == inactive) {
        unsigned char parts[3] = {};
        const int count = GetSubClasses(classId, parts);
        for (int i = 0; i < count; ++i)
            value = std::max(value, lore(parts[i]));
    } else {
        value = lore(active);
        if (type.IsUsableSubClass(inactive, 1) != 0) value = std::max(value, lore(inactive));
    }
    if (classId == T::C_BARD) {
        // The kit isn't a parameter here and has to come from the creature itself. If the type
        // leads to no sprite, the lore isn't halved.
        const CGameSprite* sprite = SpriteOf(type.m_instance);
        if (sprite != nullptr && (static_cast<uint32_t>(sprite->GetKitMask()) & KIT_BLADE) != 0) value /= 2;
    }
    // Since the limit comes last, a blade's raw 600 becomes 300 and then 250; limiting first would
    // have given 125.
    return HoldInt(std::min<int64_t>(value, MAX_LORE));
}

int CRuleTables::GetRaiseDeadCost(const CAIObjectType& type, CDerivedStats& stats) const {
    unsigned char parts[3] = {};
    const int count = GetSubClasses(type.GetClass(), parts);
    // The highest level among the parts sets the price; levels aren't summed.
    int level = 0;
    for (int i = 0; i < count; ++i)
        level = std::max<int>(level, stats.GetLevel(type.GetClass(), parts[i]));
    // Row 0 belongs to level 1, so level 9 reads row 8.
    return m_raiseDeadCost.GetAtLong(CPoint(0, level - 1));
}

unsigned int CRuleTables::GetXPCap(const CAIObjectType& type) const {
    // The largest unsigned value, so that a type outside the player classes is held only by
    // EXPERIENCE_CAP.
    unsigned int cap = 0xFFFFFFFF;
    const unsigned char classId = type.GetClass();
    if (classId >= T::C_MAGE && classId <= T::C_SHAMAN) {
        unsigned char active = 0;
        unsigned char inactive = 0;
        type.GetActiveInactiveClasses(active, inactive);
        // Only the active class counts. A cell of -1 turns into 0xFFFFFFFF and so sets no limit of
        // its own.
        cap = static_cast<unsigned int>(Number(m_xpCap.GetAt(VALUE, GetClassString(active, 0x4000))));
    }
    return std::min(cap, CGameSprite::EXPERIENCE_CAP);
}

// The level is the row name, not a row position, and one skill column supplies the number. The
// ranger and shaman versions do the same on their own table and column, each cutting the number to
// a byte.
void CRuleTables::GetBardSkillPoints(unsigned char level, unsigned char& points) const {
    points = static_cast<unsigned char>(Number(m_skillPointsBard.GetAt(PICK_POCKETS, Key(level))));
}

void CRuleTables::GetRangerSkillPoints(unsigned char level, unsigned char& points) const {
    points = static_cast<unsigned char>(Number(m_skillPointsRanger.GetAt(MOVE_SILENTLY, Key(level))));
}

void CRuleTables::GetShamanSkillPoints(unsigned char level, unsigned char& points) const {
    points = static_cast<unsigned char>(Number(m_skillPointsShaman.GetAt(DETECT_ILLUSION, Key(level))));
}

int CRuleTables::GetLoreBonus(unsigned char first, unsigned char second) const {
    // Each score adds its own bonus. The sum is formed in 64 bits so it can't overflow before
    // HoldInt makes it an int.
    return HoldInt(static_cast<int64_t>(Number(m_loreBonus.GetAt(VALUE, Key(first)))) +
                   Number(m_loreBonus.GetAt(VALUE, Key(second))));
}

int CRuleTables::GetMaxSpellLevel(CDerivedStats& stats) const {
    // The intelligence score itself is the row position: a score of 18 reads row 18.
    // GetMaxSpellsPerLevel relies on the same layout, so the table's rows must start at score 0.
    return m_intelligenceModifiers.GetAtLong(
        CPoint(INTELLIGENCE_COLUMN_MAX_SPELL_LEVEL, stats.GetAtOffset(CDerivedStats::OFFSET_INT)));
}

int CRuleTables::GetMaxSpellsPerLevel(CDerivedStats& stats) const {
    return m_intelligenceModifiers.GetAtLong(
        CPoint(INTELLIGENCE_COLUMN_MAX_SPELLS_PER_LEVEL, stats.GetAtOffset(CDerivedStats::OFFSET_INT)));
}

// Takes a row position, as do the Ids and Help versions; use GetRangerHatedRaceStrrefFromIds when
// you have a race id instead.
unsigned int CRuleTables::GetRangerHatedRaceStrref(short row) const {
    return static_cast<unsigned int>(m_rangerHatedRace.GetAtLong(CPoint(RANGER_HATED_RACE_STRREF, row)));
}

unsigned char CRuleTables::GetRangerHatedRaceIds(short row) const {
    return static_cast<unsigned char>(m_rangerHatedRace.GetAtLong(CPoint(RANGER_HATED_RACE_IDS, row)));
}

unsigned int CRuleTables::GetRangerHatedRaceHelp(short row) const {
    return static_cast<unsigned int>(m_rangerHatedRace.GetAtLong(CPoint(RANGER_HATED_RACE_HELP, row)));
}

unsigned int CRuleTables::GetRangerHatedRaceStrrefFromIds(short race) const {
    // Race 0 is answered from the table's default value without a search, so a row with id 0 would
    // not be found. A race that no row names gives NO_TEXT.
    if (race == 0) return static_cast<unsigned int>(Number(m_rangerHatedRace.m_defaultValue));
    for (int row = 0; row < m_rangerHatedRace.m_rowCount; ++row)
        if (m_rangerHatedRace.GetAtLong(CPoint(RANGER_HATED_RACE_IDS, row)) == race)
            return static_cast<unsigned int>(m_rangerHatedRace.GetAtLong(CPoint(RANGER_HATED_RACE_STRREF, row)));
    return NO_TEXT;
}

// -- Weapon proficiencies ---------------------------------------------------------------------

// The first row of the weapon proficiency table that carries the id, or -1.
static int ProficiencyRow(const C2DArray& table, int proficiency) {
    // Proficiency ids aren't row numbers, so the table is searched; with a repeated id the upper
    // row wins.
    for (int row = 0; row < table.m_rowCount; ++row)
        if (table.GetAtLong(CPoint(CRuleTables::WEAPON_PROF_ID, row)) == proficiency) return row;
    return -1;
}

// Returns the points a class may put into a proficiency, or 0 for an unknown id. The row comes
// from the proficiency, the column from GetProficiencyClassIndex, so a kit with its own column has
// its own limit.
unsigned short CRuleTables::GetClassProficiency(unsigned char classId, unsigned char active, unsigned char inactive,
                                                int useInactive, int proficiency, unsigned int kit) const {
    const int row = ProficiencyRow(m_weaponProficiencies, proficiency);
    if (row < 0) return 0;
    auto points = [&](unsigned char column, unsigned int columnKit) {
        return m_weaponProficiencies.GetAtLong(CPoint(GetProficiencyClassIndex(column, columnKit), row));
    };
    if (active == inactive) return static_cast<unsigned short>(points(classId, kit));
    // As in ClassLevelValue, the kit belongs to the class that was left, so the new class is read
    // without it.
    const int activePoints = points(active, 0x4000);
    if (useInactive == 0) return static_cast<unsigned short>(activePoints);
    const int inactivePoints = points(inactive, kit);
    const int combined = points(classId, kit);
    // A combined class with no points overrides the two single limits: without a kit the answer is
    // 0, with one it is the old class's limit. Only exactly 0x4000 counts as no kit.
    if (combined == 0) return static_cast<unsigned short>(kit == 0x4000 ? 0 : inactivePoints);
    // A fighter who took a kit keeps the kit's limits in the class it left.
    if (kit == 0x4000 || inactive != T::C_FIGHTER)
        return static_cast<unsigned short>(std::max(activePoints, inactivePoints));
    // Here the active class can't raise the limit: with 3 points for the active class and 1 for
    // the fighter's kit, the result is 1.
    return static_cast<unsigned short>(inactivePoints);
}

int CRuleTables::GetMaximumProficiency(int level, int classId) const {
    const C2DArray& table = m_proficiencySlotsMax;
    CString column = level <= 1 ? FIRST_LEVEL : OTHER_LEVELS;
    // Two fixed columns and the nameless last one make three, so level columns exist only in wider
    // tables.
    if (level > 1 && table.m_columnCount > 3) {
        // The names after the first two are levels in ascending order; the last one reached
        // names the column. The last column of a table has no name.
        for (int x = 2; x < table.m_columnCount - 1; ++x) {
            // Stopping at the first higher level relies on the ascending order. With level columns
            // 6 and 9, level 5 stays on OTHER_LEVELS, level 8 uses 6 and level 9 uses 9.
            if (Number(table.m_columnNames[x]) > level) break;
            column = table.m_columnNames[x];
        }
    }
    return Number(table.GetAt(column, GetClassString(static_cast<unsigned char>(classId), 0x4000)));
}

unsigned int CRuleTables::GetProficiencyName(int proficiency) const {
    const int row = ProficiencyRow(m_weaponProficiencies, proficiency);
    if (row < 0) return NO_TEXT;
    const int name = m_weaponProficiencies.GetAtLong(CPoint(WEAPON_PROF_NAME, row));
    return name != 0 ? static_cast<unsigned int>(name) : NO_TEXT;
}

// Takes a row position, unlike its neighbours, which take an id.
int CRuleTables::GetProficiencyId(int index) const {
    return m_weaponProficiencies.GetAtLong(CPoint(WEAPON_PROF_ID, index));
}

// Although const, this has an effect outside the object: it sets the five dots tokens. That
// happens before the lookup, so they are set even when the answer is NO_TEXT.
unsigned int CRuleTables::GetProficiencyDescription(int proficiency) const {
    const CString* dots[] = {&TOKEN_DOTS1, &TOKEN_DOTS2, &TOKEN_DOTS3, &TOKEN_DOTS4, &TOKEN_DOTS5};
    for (unsigned int i = 0; i < 5; ++i)
        SetToken(*dots[i], Text(FIRST_DOTS_TEXT + i));
    const int row = ProficiencyRow(m_weaponProficiencies, proficiency);
    if (row < 0) return NO_TEXT;
    const int description = m_weaponProficiencies.GetAtLong(CPoint(WEAPON_PROF_DESCRIPTION, row));
    return description != 0 ? static_cast<unsigned int>(description) : NO_TEXT;
}

// The unnamed parameters don't influence the result; class and kit alone decide it.
int CRuleTables::GetNumQuickWeaponSlots(unsigned char classId, unsigned char, unsigned char, int,
                                        unsigned int kit) const {
    const CString key = GetClassString(classId, kit);
    // Without a class key there is no row to look up, so a fixed 4 is returned before the table is
    // read.
    if (key.IsEmpty()) return QUICK_WEAPON_SLOTS_WITHOUT_CLASS;
    return Number(m_weaponSlots.GetAt(SLOTS_COLUMN, key));
}
