// Spell slots and spell names, the class-ability and level-up ability tables, and the spell
// picker of character creation.
#include "rules/cruletables.h"

#include <algorithm>
#include <climits>

#include "core/QuDimm.h"
#include "creature/cderivedstats.h"
#include "creature/cgameabilitylist.h"
#include "creature/objcreature.h"
#include "rules/cruletables_parts.h"
#include "script/caiobjecttype.h"

using namespace RuleParts;

namespace {

// The kit list row of the dragon disciple, whose sorcerer slots have a table of their own.
constexpr unsigned int KIT_DRAGON_DISCIPLE = 0x4000 + 35;
// A bit of the kit mask, tested with &. It is the same value as the inquisitor's entry in
// KIT_ABILITY_TABLES.
constexpr uint32_t KIT_INQUISITOR = 0x10;
// Standard spell names address spell levels 0 to 9 with one digit and 50 spells per level.
constexpr int MAX_SPELL_LEVEL = 9;
// Indexes 0 to 49 become the numbers 01 to 50 in a name.
constexpr int SPELLS_PER_LEVEL = 50;
const char* const ABBREVIATION_COLUMN = "ABBREV";
const char* const NO_LEVELUP_TABLE = "*";
const char* const END_OF_ABILITIES = "*";
// Kit list rows of the two monk kits, which have class-ability tables among the members.
constexpr unsigned int KIT_ROW_DARK_MOON = 36;
constexpr unsigned int KIT_ROW_SUN_SOUL = 37;
// Columns count from 0, so 8 is the column of spell level 9.
constexpr int SPELL_PICKER_LAST_LEVEL_COLUMN = 8;
constexpr int SHAMAN_SPELL_PICKER_LAST_LEVEL_COLUMN = 6;

// Index counts from 0 and the number in the name from 1: prefix "SPWI", level 3 and index 4 give
// "SPWI305". A level or index out of range gives an empty name, since it would break the layout of
// one digit for the level and two for the number.
CResRef SpellName(const char* prefix, int spellLevel, int index) {
    if (spellLevel < 0 || spellLevel > MAX_SPELL_LEVEL || index < 0 || index >= SPELLS_PER_LEVEL) return CResRef();
    CString name;
    name.Format("%s%d%02d", prefix, spellLevel, index + 1);
    return CResRef(name);
}

// A kit flag and the class-ability table of that kit.
struct CKitAbilityTable {
    unsigned char classId;
    unsigned int kit; // 0: the class without a kit
    // A pointer to member, so one constant list serves every CRuleTables object; it yields a table
    // only when applied to an object.
    C2DArray CRuleTables::*table;
};

// Each class needs an entry with kit 0, because FindAbilityTable falls back to it for flags that
// are not listed. Sorcerers share the plain mage table.
const CKitAbilityTable KIT_ABILITY_TABLES[] = {
    {CAIObjectType::C_MAGE, 0, &CRuleTables::m_classAbilitiesMageTrue},
    {CAIObjectType::C_MAGE, 0x40, &CRuleTables::m_classAbilitiesMageAbjurer},
    {CAIObjectType::C_MAGE, 0x80, &CRuleTables::m_classAbilitiesMageConjurer},
    {CAIObjectType::C_MAGE, 0x100, &CRuleTables::m_classAbilitiesMageDiviner},
    {CAIObjectType::C_MAGE, 0x200, &CRuleTables::m_classAbilitiesMageEnchanter},
    {CAIObjectType::C_MAGE, 0x400, &CRuleTables::m_classAbilitiesMageIllusionist},
    {CAIObjectType::C_MAGE, 0x800, &CRuleTables::m_classAbilitiesMageInvoker},
    {CAIObjectType::C_MAGE, 0x1000, &CRuleTables::m_classAbilitiesMageNecromancer},
    {CAIObjectType::C_MAGE, 0x2000, &CRuleTables::m_classAbilitiesMageTransmuter},
    {CAIObjectType::C_FIGHTER, 0, &CRuleTables::m_classAbilitiesFighterTrue},
    {CAIObjectType::C_FIGHTER, 0x1, &CRuleTables::m_classAbilitiesFighterBerserker},
    {CAIObjectType::C_FIGHTER, 0x2, &CRuleTables::m_classAbilitiesFighterWizardslayer},
    {CAIObjectType::C_FIGHTER, 0x4, &CRuleTables::m_classAbilitiesFighterKensai},
    {CAIObjectType::C_FIGHTER, 0x40000000, &CRuleTables::m_classAbilitiesBarbarian},
    {CAIObjectType::C_CLERIC, 0, &CRuleTables::m_classAbilitiesClericTrue},
    {CAIObjectType::C_CLERIC, 0x1000000, &CRuleTables::m_classAbilitiesClericVorne},
    {CAIObjectType::C_CLERIC, 0x2000000, &CRuleTables::m_classAbilitiesClericVosk},
    {CAIObjectType::C_CLERIC, 0x4000000, &CRuleTables::m_classAbilitiesClericMerivanth},
    {CAIObjectType::C_THIEF, 0, &CRuleTables::m_classAbilitiesThiefTrue},
    {CAIObjectType::C_THIEF, 0x40000, &CRuleTables::m_classAbilitiesThiefAssassin},
    {CAIObjectType::C_THIEF, 0x80000, &CRuleTables::m_classAbilitiesThiefBountyhunter},
    {CAIObjectType::C_THIEF, 0x100000, &CRuleTables::m_classAbilitiesThiefSwashbuckler},
    {CAIObjectType::C_BARD, 0, &CRuleTables::m_classAbilitiesBardTrue},
    {CAIObjectType::C_BARD, 0x200000, &CRuleTables::m_classAbilitiesBardBlade},
    {CAIObjectType::C_BARD, 0x400000, &CRuleTables::m_classAbilitiesBardJester},
    {CAIObjectType::C_BARD, 0x800000, &CRuleTables::m_classAbilitiesBardSkald},
    {CAIObjectType::C_PALADIN, 0, &CRuleTables::m_classAbilitiesPaladinTrue},
    {CAIObjectType::C_PALADIN, 0x8, &CRuleTables::m_classAbilitiesPaladinCavalier},
    {CAIObjectType::C_PALADIN, 0x10, &CRuleTables::m_classAbilitiesPaladinInquisitor},
    {CAIObjectType::C_PALADIN, 0x20, &CRuleTables::m_classAbilitiesPaladinUndeadhunter},
    {CAIObjectType::C_DRUID, 0, &CRuleTables::m_classAbilitiesDruidTrue},
    {CAIObjectType::C_DRUID, 0x8000000, &CRuleTables::m_classAbilitiesDruidTotemicdruid},
    {CAIObjectType::C_DRUID, 0x10000000, &CRuleTables::m_classAbilitiesDruidShapeshifter},
    {CAIObjectType::C_DRUID, 0x20000000, &CRuleTables::m_classAbilitiesDruidBeastfriend},
    {CAIObjectType::C_RANGER, 0, &CRuleTables::m_classAbilitiesRangerTrue},
    {CAIObjectType::C_RANGER, 0x8000, &CRuleTables::m_classAbilitiesRangerFeralan},
    {CAIObjectType::C_RANGER, 0x10000, &CRuleTables::m_classAbilitiesRangerStalker},
    {CAIObjectType::C_RANGER, 0x20000, &CRuleTables::m_classAbilitiesRangerBeastmaster},
    {CAIObjectType::C_SORCERER, 0, &CRuleTables::m_classAbilitiesMageTrue},
    {CAIObjectType::C_MONK, 0, &CRuleTables::m_classAbilitiesMonk},
    {CAIObjectType::C_SHAMAN, 0, &CRuleTables::m_classAbilitiesShamanTrue},
};

// The class-ability table of a class and kit flag; the class's own for a flag it does not list;
// null for a class without tables.
C2DArray CRuleTables::*FindAbilityTable(unsigned char classId, unsigned int kit) {
    // Remembers the kit 0 entry while the search for an exact match goes on, so the result does
    // not depend on the order of entries. Kits are compared as whole values: a fighter with 0x10,
    // which only the paladin lists, gets the plain fighter table.
    C2DArray CRuleTables::*plain = nullptr;
    for (const CKitAbilityTable& entry : KIT_ABILITY_TABLES) {
        if (entry.classId != classId) continue;
        if (entry.kit == kit) return entry.table;
        if (entry.kit == 0) plain = entry.table;
    }
    return plain;
}

} // namespace

// The result is the slots without the wisdom bonus, which is returned apart in bonus; the total is
// their sum. Cleric is tried before druid, and shaman only when neither applies. Paladin and
// ranger slots are then compared with that total.
int CRuleTables::GetMaxMemorizedSpellsPriest(const CAIObjectType& type, CDerivedStats& stats, int spellLevel,
                                             int& bonus) const {
    using T = CAIObjectType;
    const unsigned char classId = type.GetClass();
    const CString column = Key(spellLevel);
    bonus = 0;
    int result = 0;
    const C2DArray* priestTable = type.IsUsableSubClass(T::C_CLERIC, 1) != 0  ? &m_maxSpellsPriest
                                  : type.IsUsableSubClass(T::C_DRUID, 1) != 0 ? &m_maxSpellsPriestDruid
                                                                              : nullptr;
    if (priestTable != nullptr) {
        const int value = Number(priestTable->GetAt(column, Key(stats.GetPriestLevel(classId))));
        // The wisdom bonus counts only where the class itself has slots, so high wisdom does not
        // open a spell level early.
        if (value > 0) {
            result = value;
            bonus = Number(m_maxSpellsPriestWisBonus.GetAt(column, Key(stats.GetAtOffset(CDerivedStats::OFFSET_WIS))));
        }
    } else if (type.IsUsableSubClass(T::C_SHAMAN, 1) != 0) {
        result = std::max(0, Number(m_maxSpellsShaman.GetAt(column, Key(stats.GetPriestLevel(classId)))));
    }
    // A paladin's or ranger's own slots take over where they are more than the priest's.
    auto takeOver = [&](const C2DArray& table) {
        const int value = Number(table.GetAt(column, Key(stats.GetWarriorLevel(classId))));
        // Compares with the total including the bonus, in 64 bits so the sum cannot overflow. With
        // 1 slot and a bonus of 2, a table value of 3 changes nothing, while 4 gives 4 slots and a
        // bonus of 0.
        if (static_cast<int64_t>(result) + bonus < value) {
            bonus = 0;
            result = value;
        }
    };
    if (type.IsUsableSubClass(T::C_PALADIN, 1) != 0) {
        const CGameSprite* sprite = SpriteOf(type.m_instance);
        // Inquisitors get no paladin slots. Without a sprite the kit is unknown, and the paladin
        // counts as an ordinary one.
        const bool inquisitor =
            sprite != nullptr && (static_cast<uint32_t>(sprite->GetKitMask()) & KIT_INQUISITOR) != 0;
        if (!inquisitor) takeOver(m_maxSpellsPriestPaladin);
    }
    if (type.IsUsableSubClass(T::C_RANGER, 1) != 0) takeOver(m_maxSpellsPriestRanger);
    return result;
}

// Gives the ranger table's value alone, without the comparison with priest slots that
// GetMaxMemorizedSpellsPriest makes; 0 for a creature that is no ranger.
int CRuleTables::GetMaxMemorizedSpellsRanger(const CAIObjectType& type, CDerivedStats& stats, int spellLevel) const {
    if (type.IsUsableSubClass(CAIObjectType::C_RANGER, 1) == 0) return 0;
    return Number(m_maxSpellsPriestRanger.GetAt(Key(spellLevel), Key(stats.GetWarriorLevel(type.GetClass()))));
}

// Sorcerer, mage and bard are checked independently and the highest number wins; slots of several
// classes are not added up. The result is never below 0.
int CRuleTables::GetMaxMemorizedSpellsMage(const CAIObjectType& type, CDerivedStats& stats, unsigned int kit,
                                           int spellLevel) const {
    using T = CAIObjectType;
    const unsigned char classId = type.GetClass();
    const CString column = Key(spellLevel);
    const CString wizardLevel = Key(stats.GetWizardLevel(classId));
    // Every caster but the plain 0x4000 (specialists, kit list kits, a kit value of 0) has an
    // extra slot.
    const bool extraSlot = kit != 0x4000;
    // The extra slot is added only to a level that already has slots: 2 becomes 3, but 0 stays 0.
    // The INT_MAX test keeps the addition from overflowing.
    auto withExtra = [](int value) { return value > 0 && value < INT_MAX ? value + 1 : value; };
    int result = 0;
    if (type.IsUsableSubClass(T::C_SORCERER, 1) != 0) {
        // The dragon disciple's kit value also differs from 0x4000, so the extra slot is added on
        // top of the number in its own table.
        const C2DArray& table = kit == KIT_DRAGON_DISCIPLE ? m_maxSpellsMageDragonDisciple : m_maxSpellsMageSorcerer;
        int value = Number(table.GetAt(column, wizardLevel));
        if (extraSlot) value = withExtra(value);
        result = std::max(result, value);
    }
    if (type.IsUsableSubClass(T::C_MAGE, 1) != 0) {
        unsigned char active = 0;
        unsigned char inactive = 0;
        type.GetActiveInactiveClasses(active, inactive);
        int value = Number(m_maxSpellsMage.GetAt(column, wizardLevel));
        // With two different classes, the extra slot is given only if the mage is the inactive
        // one. Equal active and inactive classes pass as well.
        if ((inactive == T::C_MAGE || inactive == active) && extraSlot) value = withExtra(value);
        result = std::max(result, value);
    }
    // Bards go by rogue level, not wizard level, and get no extra slot for a kit.
    if (type.IsUsableSubClass(T::C_BARD, 1) != 0)
        result = std::max(result, Number(m_maxSpellsMageBard.GetAt(column, Key(stats.GetRogueLevel(classId)))));
    return result;
}

int CRuleTables::GetNumPriestSpells(int spellLevel) const { return Number(m_numSpells.GetAt(Key(spellLevel), PRIEST)); }

int CRuleTables::GetNumMageSpells(int spellLevel) const { return Number(m_numSpells.GetAt(Key(spellLevel), MAGE)); }

CResRef CRuleTables::GetPriestSpell(int spellLevel, int index) const { return SpellName("SPPR", spellLevel, index); }

CResRef CRuleTables::GetMageSpell(int spellLevel, int index) const { return SpellName("SPWI", spellLevel, index); }

// The kit comes in two forms. With bit 0x4000 set, the rest is a row of the kit list: 0x4024 is
// row 36. Without it, the value is a flag from KIT_ABILITY_TABLES. The result points into this
// object, so callers must not delete it, and it is null for a class without tables.
const C2DArray* CRuleTables::GetClassAbilityTable(unsigned char classId, unsigned int kit) const {
    if ((kit & 0x4000) != 0) {
        const unsigned int row = kit & ~0x4000u;
        if (row != 0) {
            // The cell is read by position, so the row and the column are checked first. The top
            // bit is refused separately, before the row is used as an int.
            const bool inList = (kit & 0x80000000u) == 0 &&
                                row < static_cast<unsigned int>(std::max<int>(0, m_kitList.m_rowCount)) &&
                                m_kitList.m_columnCount > KITLIST_CLASS;
            const CString& cell =
                inList ? m_kitList.GetAtPoint(CPoint(KITLIST_CLASS, static_cast<int>(row))) : m_kitList.m_defaultValue;
            // A kit's own table is used only if the kit list gives it to the asked class. Row 0
            // means no kit, so row 1 is stored at index 0.
            if (Number(cell) == classId && inList && row <= KIT_ABILITY_TABLE_SLOTS &&
                m_kitAbilityTables[row - 1] != nullptr)
                return m_kitAbilityTables[row - 1];
            // Reached when no table is loaded for the kit or the kit belongs to another class. A
            // monk then gets one of the member tables.
            if (classId == CAIObjectType::C_MONK) {
                if (row == KIT_ROW_DARK_MOON) return &m_classAbilitiesMonkDarkMoon;
                if (row == KIT_ROW_SUN_SOUL) return &m_classAbilitiesMonkSunSoul;
                return &m_classAbilitiesMonk;
            }
        }
        // Plain 0x4000 ends up here, and so does a kit without a usable table: both get the
        // class's own table.
        C2DArray CRuleTables::*plain = FindAbilityTable(classId, 0);
        return plain != nullptr ? &(this->*plain) : nullptr;
    }
    if (classId == CAIObjectType::C_MONK) return &m_classAbilitiesMonk;
    C2DArray CRuleTables::*table = FindAbilityTable(classId, kit);
    return table != nullptr ? &(this->*table) : nullptr;
}

void CRuleTables::GetLevelUpAbilityTableString(CGameSprite* sprite, int unused, CString& out) const {
    // Emptied before the null check, so that without a sprite the name is empty and
    // GetLevelUpAbilities returns null.
    out.Empty();
    if (sprite == nullptr) return;
    const CAIObjectType& type = sprite->m_liveTypeAI;
    unsigned char active = 0;
    unsigned char inactive = 0;
    type.GetActiveInactiveClasses(active, inactive);
    // When active and inactive class are equal, the full class of the type is used; otherwise only
    // the active class counts.
    GetLevelUpAbilityTableString(GetClassString(active == inactive ? type.GetClass() : active, sprite->GetKit()),
                                 unused, out);
}

void CRuleTables::GetLevelUpAbilityTableString(CString classKey, int, CString& out) const {
    const CString& abbreviation = m_classLevelupAbbreviations.GetAt(ABBREVIATION_COLUMN, classKey);
    // The mark in the abbreviation column says that the class has no level-up table. It becomes an
    // empty name, which ReadLevelUpTable takes as nothing to load.
    if (abbreviation.Compare(NO_LEVELUP_TABLE) == 0) {
        out.Empty();
        return;
    }
    out.Format("%s%s", static_cast<const char*>(CLASS_LEVELUP_PREFIX), static_cast<const char*>(abbreviation));
}

namespace {

// Returns a new list that the caller owns, or null for an empty name, a missing resource or a
// table without abilities. A list that is returned therefore has at least one entry.
CGameAbilityList* ReadLevelUpTable(const CString& name) {
    if (name.IsEmpty() || !dimmResourceExists(name, 1012)) return nullptr;
    C2DArray table;
    table.Load(CResRef(name));
    CGameAbilityList* list = new CGameAbilityList();
    for (int row = 0; row < table.m_rowCount; ++row) {
        auto cell = [&table, row](int column) -> const CString& { return table.GetAtPoint(CPoint(column, row)); };
        // The first row with the mark in the ability column ends the table; rows below it are not
        // read.
        if (cell(CRuleTables::LEVELUP_ABILITY).Compare(END_OF_ABILITIES) == 0) break;
        CAbilityData* ability = new CAbilityData();
        ability->m_ability = cell(CRuleTables::LEVELUP_ABILITY);
        ability->m_icon = CResRef(cell(CRuleTables::LEVELUP_ICON));
        ability->m_strref = Number(cell(CRuleTables::LEVELUP_STRREF));
        ability->m_minLevel = Number(cell(CRuleTables::LEVELUP_MINLEVEL));
        ability->m_maxLevel = Number(cell(CRuleTables::LEVELUP_MAXLEVEL));
        ability->m_numAllowed = Number(cell(CRuleTables::LEVELUP_NUMALLOWED));
        ability->m_prerequisite = cell(CRuleTables::LEVELUP_PREREQ);
        ability->m_excludedBy = cell(CRuleTables::LEVELUP_EXCLUDEDBY);
        ability->m_alignment = cell(CRuleTables::LEVELUP_ALIGNMENT);
        list->Add(ability);
    }
    // An empty list is deleted and reported as null, so callers have one case to test for instead
    // of two.
    if (list->GetSize() == 0) {
        delete list;
        return nullptr;
    }
    return list;
}

} // namespace

// Builds the table name from the creature's class and kit, then loads that table. The table is
// read again on each call, so each call gives a separate list to delete.
CGameAbilityList* CRuleTables::GetLevelUpAbilities(CGameSprite* sprite, int unused) const {
    CString name;
    GetLevelUpAbilityTableString(sprite, unused, name);
    return ReadLevelUpTable(name);
}

CGameAbilityList* CRuleTables::GetLevelUpAbilities(CString classKey, int unused) const {
    CString name;
    GetLevelUpAbilityTableString(classKey, unused, name);
    return ReadLevelUpTable(name);
}

CResRef CRuleTables::GetAutoSpellPick(unsigned char spellLevel, unsigned char index) const {
    // Spell level 1 reads column 0 and level 9 column 8. Level 0 is treated as 1, and levels above
    // 9 as 9.
    const int column = std::clamp(spellLevel - 1, 0, SPELL_PICKER_LAST_LEVEL_COLUMN);
    const int row = std::clamp<int>(index, 0, m_automaticSpellPicker.m_rowCount);
    return CResRef(m_automaticSpellPicker.GetAtPoint(CPoint(column, row)));
}

CResRef CRuleTables::GetAutoSpellPickShaman(unsigned char spellLevel, unsigned char index) const {
    // Shamans have fewer columns: level 7 reads column 6, and higher levels read that column too.
    const int column = std::clamp(spellLevel - 1, 0, SHAMAN_SPELL_PICKER_LAST_LEVEL_COLUMN);
    const int row = std::clamp<int>(index, 0, m_automaticSpellPickerShaman.m_rowCount);
    return CResRef(m_automaticSpellPickerShaman.GetAtPoint(CPoint(column, row)));
}
