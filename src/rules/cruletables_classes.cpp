// Class, race, alignment and kit keys: the numbers of object types and kit values turned into
// the row and column keys of the class tables, and the kit list's answers.
#include "rules/cruletables.h"

#include "rules/crulecells.h"
#include "script/caiobjecttype.h"

namespace {

// Kit values: 0x4000 plus a kit list row, or one kit flag.
constexpr unsigned int KIT_LIST_BIT = 0x4000;
// A kit value with this bit never reaches a kit list row.
constexpr unsigned int KIT_OUT_OF_LIST_BIT = 0x80000000;

// One kit flag of a class: its key and its weapon proficiency column.
struct CKitFlag {
    // Together with flag this makes the lookup key. Each entry holds a single bit and no bit
    // repeats; the one bit of the 32 left out is 0x4000, which marks kit list values instead.
    unsigned char classId;
    unsigned int flag;
    // Holds the address of the static key, not a copy, so building this table doesn't depend on
    // the strings having been constructed first.
    const CString* key;
    // The column GetProficiencyClassIndex returns for this kit.
    int16_t proficiency;
};

const CKitFlag KIT_FLAGS[] = {
    {CAIObjectType::C_MAGE, 0x40, &CRuleTables::ABJURER, CRuleTables::WEAPON_PROF_ABJURER},
    {CAIObjectType::C_MAGE, 0x80, &CRuleTables::CONJURER, CRuleTables::WEAPON_PROF_CONJURER},
    {CAIObjectType::C_MAGE, 0x100, &CRuleTables::DIVINER, CRuleTables::WEAPON_PROF_DIVINER},
    {CAIObjectType::C_MAGE, 0x200, &CRuleTables::ENCHANTER, CRuleTables::WEAPON_PROF_ENCHANTER},
    {CAIObjectType::C_MAGE, 0x400, &CRuleTables::ILLUSIONIST, CRuleTables::WEAPON_PROF_ILLUSIONIST},
    {CAIObjectType::C_MAGE, 0x800, &CRuleTables::INVOKER, CRuleTables::WEAPON_PROF_INVOKER},
    {CAIObjectType::C_MAGE, 0x1000, &CRuleTables::NECROMANCER, CRuleTables::WEAPON_PROF_NECROMANCER},
    {CAIObjectType::C_MAGE, 0x2000, &CRuleTables::TRANSMUTER, CRuleTables::WEAPON_PROF_TRANSMUTER},
    {CAIObjectType::C_MAGE, 0x80000000, &CRuleTables::WILDMAGE, CRuleTables::WEAPON_PROF_WILDMAGE},
    {CAIObjectType::C_FIGHTER, 0x1, &CRuleTables::BERSERKER, CRuleTables::WEAPON_PROF_BERSERKER},
    {CAIObjectType::C_FIGHTER, 0x2, &CRuleTables::WIZARD_SLAYER, CRuleTables::WEAPON_PROF_WIZARD_SLAYER},
    {CAIObjectType::C_FIGHTER, 0x4, &CRuleTables::KENSAI, CRuleTables::WEAPON_PROF_KENSAI},
    {CAIObjectType::C_FIGHTER, 0x40000000, &CRuleTables::BARBARIAN, CRuleTables::WEAPON_PROF_BARBARIAN},
    {CAIObjectType::C_CLERIC, 0x1000000, &CRuleTables::VORNE, CRuleTables::WEAPON_PROF_VORNE},
    {CAIObjectType::C_CLERIC, 0x2000000, &CRuleTables::VOSK, CRuleTables::WEAPON_PROF_VOSK},
    {CAIObjectType::C_CLERIC, 0x4000000, &CRuleTables::MERIVANTH, CRuleTables::WEAPON_PROF_MERIVANTH},
    {CAIObjectType::C_THIEF, 0x40000, &CRuleTables::ASSASIN, CRuleTables::WEAPON_PROF_ASSASIN},
    {CAIObjectType::C_THIEF, 0x80000, &CRuleTables::BOUNTY_HUNTER, CRuleTables::WEAPON_PROF_BOUNTY_HUNTER},
    {CAIObjectType::C_THIEF, 0x100000, &CRuleTables::SWASHBUCKLER, CRuleTables::WEAPON_PROF_SWASHBUCKLER},
    {CAIObjectType::C_BARD, 0x200000, &CRuleTables::BLADE, CRuleTables::WEAPON_PROF_BLADE},
    {CAIObjectType::C_BARD, 0x400000, &CRuleTables::JESTER, CRuleTables::WEAPON_PROF_JESTER},
    {CAIObjectType::C_BARD, 0x800000, &CRuleTables::SKALD, CRuleTables::WEAPON_PROF_SKALD},
    {CAIObjectType::C_PALADIN, 0x8, &CRuleTables::CAVALIER, CRuleTables::WEAPON_PROF_CAVALIER},
    {CAIObjectType::C_PALADIN, 0x10, &CRuleTables::INQUISITOR, CRuleTables::WEAPON_PROF_INQUISITOR},
    {CAIObjectType::C_PALADIN, 0x20, &CRuleTables::UNDEAD_HUNTER, CRuleTables::WEAPON_PROF_UNDEAD_HUNTER},
    {CAIObjectType::C_DRUID, 0x8000000, &CRuleTables::TOTEMIC_DRUID, CRuleTables::WEAPON_PROF_TOTEMIC_DRUID},
    {CAIObjectType::C_DRUID, 0x10000000, &CRuleTables::SHAPESHIFTER, CRuleTables::WEAPON_PROF_SHAPESHIFTER},
    {CAIObjectType::C_DRUID, 0x20000000, &CRuleTables::BEAST_FRIEND, CRuleTables::WEAPON_PROF_BEAST_FRIEND},
    {CAIObjectType::C_RANGER, 0x8000, &CRuleTables::FERALAN, CRuleTables::WEAPON_PROF_FERALAN},
    {CAIObjectType::C_RANGER, 0x10000, &CRuleTables::STALKER, CRuleTables::WEAPON_PROF_STALKER},
    {CAIObjectType::C_RANGER, 0x20000, &CRuleTables::BEASTMASTER, CRuleTables::WEAPON_PROF_BEASTMASTER},
};

// A player class: its key and its weapon proficiency column; indexed by class id 1 to 21.
struct CPlayerClass {
    // Null just in the filler row 0; KeyOf turns a null pointer into an empty key.
    const CString* key;
    int16_t proficiency;
};

// The position of a row is its class id, so rows can't be reordered or dropped without giving
// other classes the wrong key and column. Row 0 is a filler that keeps mage at 1 and shaman at 21.
const CPlayerClass PLAYER_CLASSES[] = {
    {nullptr, 0},
    {&CRuleTables::MAGE, CRuleTables::WEAPON_PROF_MAGE},
    {&CRuleTables::FIGHTER, CRuleTables::WEAPON_PROF_FIGHTER},
    {&CRuleTables::CLERIC, CRuleTables::WEAPON_PROF_CLERIC},
    {&CRuleTables::THIEF, CRuleTables::WEAPON_PROF_THIEF},
    {&CRuleTables::BARD, CRuleTables::WEAPON_PROF_BARD},
    {&CRuleTables::PALADIN, CRuleTables::WEAPON_PROF_PALADIN},
    {&CRuleTables::FIGHTER_MAGE, CRuleTables::WEAPON_PROF_FIGHTER_MAGE},
    {&CRuleTables::FIGHTER_CLERIC, CRuleTables::WEAPON_PROF_FIGHTER_CLERIC},
    {&CRuleTables::FIGHTER_THIEF, CRuleTables::WEAPON_PROF_FIGHTER_THIEF},
    {&CRuleTables::FIGHTER_MAGE_THIEF, CRuleTables::WEAPON_PROF_FIGHTER_MAGE_THIEF},
    {&CRuleTables::DRUID, CRuleTables::WEAPON_PROF_DRUID},
    {&CRuleTables::RANGER, CRuleTables::WEAPON_PROF_RANGER},
    {&CRuleTables::MAGE_THIEF, CRuleTables::WEAPON_PROF_MAGE_THIEF},
    {&CRuleTables::CLERIC_MAGE, CRuleTables::WEAPON_PROF_CLERIC_MAGE},
    {&CRuleTables::CLERIC_THIEF, CRuleTables::WEAPON_PROF_CLERIC_THIEF},
    {&CRuleTables::FIGHTER_DRUID, CRuleTables::WEAPON_PROF_FIGHTER_DRUID},
    {&CRuleTables::FIGHTER_MAGE_CLERIC, CRuleTables::WEAPON_PROF_FIGHTER_MAGE_CLERIC},
    {&CRuleTables::CLERIC_RANGER, CRuleTables::WEAPON_PROF_CLERIC_RANGER},
    // A sorcerer uses the mage's column.
    {&CRuleTables::SORCERER, CRuleTables::WEAPON_PROF_MAGE},
    {&CRuleTables::MONK, CRuleTables::WEAPON_PROF_MONK},
    {&CRuleTables::SHAMAN, CRuleTables::WEAPON_PROF_SHAMAN},
};
// 22 with the filler row counted, which is why the range test below uses "less than": id 21 is the
// last one accepted. It follows the array when a class is added at the end.
constexpr unsigned char PLAYER_CLASS_COUNT = sizeof PLAYER_CLASSES / sizeof PLAYER_CLASSES[0];

// The player class of the id, or null for 0 and 22 up.
const CPlayerClass* FindPlayerClass(unsigned char classId) {
    return classId >= 1 && classId < PLAYER_CLASS_COUNT ? &PLAYER_CLASSES[classId] : nullptr;
}

// The flag kit of the class whose flag is exactly the value, or null.
const CKitFlag* FindKitFlag(unsigned char classId, unsigned int kit) {
    // The comparison is exact, not a bit test. 0x40 finds the abjurer for a mage, 0x41 finds
    // nothing, and 0x40 for a fighter finds nothing either; the callers then fall back to the
    // plain class.
    for (const CKitFlag& entry : KIT_FLAGS)
        if (entry.classId == classId && entry.flag == kit) return &entry;
    return nullptr;
}

// Returns by value so that an id without a class can yield an empty string, which
// IsClassRaceCompatable and GetNumQuickWeaponSlots test for.
CString KeyOf(const CString* key) { return key != nullptr ? *key : CString(); }

} // namespace

// Reads one cell of the row a kit value stands for. The list bit is optional here: 0x4003 and 3
// both lead to row 3.
const CString& CRuleTables::GetKitListCell(int column, unsigned int kit) const {
    // Must come before the cast below: with the top bit set, the value would turn into a negative
    // row.
    if ((kit & KIT_OUT_OF_LIST_BIT) != 0) return m_kitList.m_defaultValue;
    return m_kitList.GetAtPoint(CPoint(column, static_cast<int>(kit & ~KIT_LIST_BIT)));
}

// Races outside the switch give an empty string, so a caller has to handle an empty key before
// using it to name a column.
CString CRuleTables::GetRaceString(unsigned char race) const {
    switch (race) {
    case CAIObjectType::R_HUMAN:
        return HUMAN;
    case CAIObjectType::R_ELF:
    case 153: // elves of another origin keep the elf's rules
        return ELF;
    case CAIObjectType::R_HALF_ELF:
        return HALF_ELF;
    case CAIObjectType::R_DWARF:
        return DWARF;
    case CAIObjectType::R_HALFLING:
        return HALFLING;
    case CAIObjectType::R_GNOME:
        return GNOME;
    case CAIObjectType::R_HALFORC:
        return HALFORC;
    default:
        return CString();
    }
}

// Covers the nine alignments one by one; another value, such as a mask for a group of alignments,
// gives an empty string.
CString CRuleTables::GetAlignmentString(unsigned char alignment) const {
    switch (alignment) {
    case CAIObjectType::LAWFUL_GOOD:
        return LAWFUL_GOOD;
    case CAIObjectType::LAWFUL_NEUTRAL:
        return LAWFUL_NEUTRAL;
    case CAIObjectType::LAWFUL_EVIL:
        return LAWFUL_EVIL;
    case CAIObjectType::NEUTRAL_GOOD:
        return NEUTRAL_GOOD;
    case CAIObjectType::NEUTRAL:
        return NEUTRAL;
    case CAIObjectType::NEUTRAL_EVIL:
        return NEUTRAL_EVIL;
    case CAIObjectType::CHAOTIC_GOOD:
        return CHAOTIC_GOOD;
    case CAIObjectType::CHAOTIC_NEUTRAL:
        return CHAOTIC_NEUTRAL;
    case CAIObjectType::CHAOTIC_EVIL:
        return CHAOTIC_EVIL;
    default:
        return CString();
    }
}

// Gives the kit's own key when the kit belongs to the class, otherwise the plain class key, and an
// empty string for an id that is no player class. Callers pass 0x4000, the list bit without a row,
// to ask for the plain class.
CString CRuleTables::GetClassString(unsigned char classId, unsigned int kit) const {
    const CPlayerClass* playerClass = FindPlayerClass(classId);
    if ((kit & KIT_LIST_BIT) != 0) {
        // The list row must name the same class. If row 5 carries class 2, then 0x4005 gives that
        // row's name for class 2, but the ordinary thief key for class 4. Row 0 can't be picked
        // this way, since 0x4000 alone means no kit.
        if ((kit & ~KIT_LIST_BIT) != 0 && CRuleCell::Decimal(GetKitListCell(KITLIST_CLASS, kit)) == classId)
            return GetKitListCell(KITLIST_ROWNAME, kit);
        return KeyOf(playerClass != nullptr ? playerClass->key : nullptr);
    }
    // Without the list bit the whole value is compared with the kit flags. A value of 0 equals
    // none of them and ends at the plain class.
    if (const CKitFlag* flag = FindKitFlag(classId, kit)) return *flag->key;
    return KeyOf(playerClass != nullptr ? playerClass->key : nullptr);
}

// Picks the column in the same order as GetClassString picks the key: list row, kit flag, plain
// class. Keep the two in step, or a character would be named after one kit and limited by another.
int CRuleTables::GetProficiencyClassIndex(unsigned char classId, unsigned int kit) const {
    if ((kit & KIT_LIST_BIT) != 0) {
        // On a class mismatch nothing is returned here, and control leaves the whole if chain for
        // the plain class lookup below.
        if ((kit & ~KIT_LIST_BIT) != 0 && CRuleCell::Decimal(GetKitListCell(KITLIST_CLASS, kit)) == classId)
            return CRuleCell::Decimal(GetKitListCell(KITLIST_PROFICIENCY, kit));
    } else if (const CKitFlag* flag = FindKitFlag(classId, kit)) {
        return flag->proficiency;
    }
    const CPlayerClass* playerClass = FindPlayerClass(classId);
    // An id outside 1 to 21 gives column 0.
    return playerClass != nullptr ? playerClass->proficiency : 0;
}

// Searches the list from the top, row 0 included, and answers with the class of the first row
// whose id matches. Ids are compared in full, so the caller's value has to carry the same bits as
// the cell.
int CRuleTables::GetClassFromKitId(unsigned int kitId) const {
    for (int row = 0; row < m_kitList.m_rowCount; ++row) {
        if (CRuleCell::Hexadecimal(m_kitList.GetAtPoint(CPoint(KITLIST_KITIDS, row))) == kitId)
            return m_kitList.GetAtLong(CPoint(KITLIST_CLASS, row));
    }
    // 0 is no player class, so it can't be confused with a real answer; FindPlayerClass rejects it
    // as well.
    return 0;
}

// Counts rows of the kit list alone; KIT_FLAGS plays no part in the result.
int CRuleTables::GetClassKitCount(unsigned char classId) const {
    int count = 0;
    for (int row = 0; row < m_kitList.m_rowCount; ++row)
        if (m_kitList.GetAtLong(CPoint(KITLIST_CLASS, row)) == classId) ++count;
    return count;
}

int CRuleTables::IsClassRaceCompatable(unsigned char classId, unsigned char race) const {
    const CString raceKey = GetRaceString(race);
    // The list bit alone asks for the class key without a kit, so the restriction is the same for
    // every kit of a class.
    const CString classKey = GetClassString(classId, KIT_LIST_BIT);
    // An empty key would name a table's nameless last column; a race or class without a key
    // reads the default value instead.
    const CString& cell = raceKey.IsEmpty() || classKey.IsEmpty() ? m_classRaceRestrictions.m_defaultValue
                                                                  : m_classRaceRestrictions.GetAt(raceKey, classKey);
    // Reduces the cell to 0 or 1: a cell of 2 also answers 1.
    return CRuleCell::Decimal(cell) != 0 ? 1 : 0;
}

CString CRuleTables::GetReputationString(unsigned short reputation) const {
    // 9 is still bad and 10 is the first good value. GetReputationPowerString draws the same line,
    // so a change to one needs the other.
    return reputation > 9 ? GOOD_REPUTATION : BAD_REPUTATION;
}

CString CRuleTables::GetReputationPowerString(unsigned short reputation) const {
    return reputation > 9 ? GOOD_POWER : BAD_POWER;
}

// Works on the table handed in, not on m_kitList, and takes a bare row number. Unlike
// GetKitListCell it strips no list bit, so 0x4003 would be read as row 16387.
uint32_t CRuleTables::GetKitListValue(const C2DArray& kits, uint32_t row, int16_t column) {
    // A row beyond the signed 32-bit range is negative as a table position: the default value.
    const CString& cell =
        row > INT32_MAX ? kits.m_defaultValue : kits.GetAtPoint(CPoint(column, static_cast<int>(row)));
    return CRuleCell::Hexadecimal(cell);
}
