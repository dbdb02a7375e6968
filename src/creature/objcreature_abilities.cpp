// The abilities a class and kit grant level by level: the class-ability table's columns for the
// levels gained or lost, their spells cast on the creature ("AP_") and their innate abilities
// ("GA_"), and the tables a creature of several classes reads.
#include <algorithm>
#include <vector>

#include "app/ckorvanquorin.h"
#include "creature/objcreature.h"
#include "game/vangame.h"
#include "rules/c2darray.h"
#include "rules/cabilitycells.h"
#include "script/caiobjecttype.h"

namespace {

// Which level a class table is read at.
enum class LevelKind { WIZARD, WARRIOR, PRIEST, ROGUE };

struct CTableOfClass {
    uint8_t m_class;
    LevelKind m_kind;
};

// The class tables a creature's class reads, in order.
std::vector<CTableOfClass> TablesOf(uint8_t classId) {
    using T = CTableOfClass;
    const T mage{CAIObjectType::C_MAGE, LevelKind::WIZARD};
    const T fighter{CAIObjectType::C_FIGHTER, LevelKind::WARRIOR};
    const T cleric{CAIObjectType::C_CLERIC, LevelKind::PRIEST};
    const T thief{CAIObjectType::C_THIEF, LevelKind::ROGUE};
    const T druid{CAIObjectType::C_DRUID, LevelKind::PRIEST};
    const T ranger{CAIObjectType::C_RANGER, LevelKind::WARRIOR};
    switch (classId) {
    case CAIObjectType::C_MAGE:
        return {mage};
    case CAIObjectType::C_FIGHTER:
        return {fighter};
    case CAIObjectType::C_CLERIC:
        return {cleric};
    case CAIObjectType::C_THIEF:
        return {thief};
    case CAIObjectType::C_BARD:
        return {T{CAIObjectType::C_BARD, LevelKind::ROGUE}};
    case CAIObjectType::C_PALADIN:
        return {T{CAIObjectType::C_PALADIN, LevelKind::WARRIOR}};
    case CAIObjectType::C_FIGHTER_MAGE:
        return {mage, fighter};
    case CAIObjectType::C_FIGHTER_CLERIC:
        return {cleric, fighter};
    case CAIObjectType::C_FIGHTER_THIEF:
        return {thief, fighter};
    case CAIObjectType::C_FIGHTER_MAGE_THIEF:
        return {mage, thief, fighter};
    case CAIObjectType::C_DRUID:
        return {druid};
    case CAIObjectType::C_RANGER:
        return {ranger};
    case CAIObjectType::C_MAGE_THIEF:
        return {mage, thief};
    case CAIObjectType::C_CLERIC_MAGE:
        return {cleric, mage};
    case CAIObjectType::C_CLERIC_THIEF:
        return {cleric, thief};
    case CAIObjectType::C_FIGHTER_DRUID:
        return {druid, fighter};
    case CAIObjectType::C_FIGHTER_MAGE_CLERIC:
        return {cleric, fighter, mage};
    case CAIObjectType::C_CLERIC_RANGER:
        return {cleric, ranger};
    case CAIObjectType::C_SORCERER:
        return {T{CAIObjectType::C_SORCERER, LevelKind::WIZARD}};
    case CAIObjectType::C_MONK:
        return {T{CAIObjectType::C_MONK, LevelKind::ROGUE}};
    case CAIObjectType::C_SHAMAN:
        return {T{CAIObjectType::C_SHAMAN, LevelKind::PRIEST}};
    default:
        return {fighter};
    }
}

int LevelOf(const CDerivedStats& stats, uint8_t creatureClass, LevelKind kind) {
    switch (kind) {
    case LevelKind::WIZARD:
        return stats.GetWizardLevel(creatureClass);
    case LevelKind::WARRIOR:
        return stats.GetWarriorLevel(creatureClass);
    case LevelKind::PRIEST:
        return stats.GetPriestLevel(creatureClass);
    default:
        return stats.GetRogueLevel(creatureClass);
    }
}

} // namespace

// The class table a creature reads for the class: the fallen tables once it has fallen.
static const C2DArray* AbilityTable(const CGameSprite& creature, const CVanGame& game, uint8_t classId) {
    const CRuleTables& rules = game.m_ruleTables;
    const uint32_t flags = creature.m_baseStats.m_flags;
    if (classId == CAIObjectType::C_RANGER && (flags & CGameSprite::FLAG_FALLEN_RANGER) != 0)
        return &rules.m_classAbilitiesRangerFallen;
    if (classId == CAIObjectType::C_PALADIN && (flags & CGameSprite::FLAG_FALLEN_PALADIN) != 0)
        return &rules.m_classAbilitiesPaladinFallen;
    return rules.GetClassAbilityTable(classId, creature.GetKit());
}

// Calls each(prefix, spell) for the cells of the columns of the last `levels` levels up to the
// creature's level in that class (every level for -1).
template <class Each> static void ForTableCells(CGameSprite& creature, uint8_t classId, int16_t levels, Each each) {
    const CVanGame* game = Game();
    if (game == nullptr) return;
    const C2DArray* table = AbilityTable(creature, *game, classId);
    if (table == nullptr) return;
    const int level = creature.GetActiveStats().GetLevel(creature.m_typeAI.GetClass(), classId);
    const int first = levels == -1 ? 0 : level - levels;
    // Asking for more levels than the creature has names no column at all.
    if (first < 0) return;
    for (int column = first; column < level && column < table->m_columnCount; ++column) {
        for (int row = 0; row < table->m_rowCount; ++row) {
            CString prefix;
            CResRef spell;
            if (CAbilityCells::ReadClassAbility(*table, column, row, prefix, spell)) each(prefix, spell);
        }
    }
}

void CGameSprite::AddClassAbilities(uint8_t classId, int16_t levels, int message) {
    if (m_typeAI.IsUsableSubClass(classId, 0) != 0) {
        ForTableCells(*this, classId, levels, [&](const CString& prefix, const CResRef& spell) {
            if (prefix == ABILITY_TYPE_APPLY)
                FireSpell(spell, this, 0, 0xFFFFFFFF, nullptr, 1, 0);
            else if (prefix == ABILITY_TYPE_GAIN)
                AddSpecialAbility(spell, message);
        });
    }
    // The fist and the armour follow the level the abilities were granted for.
    if (m_typeAI.GetClass() == CAIObjectType::C_MONK) SetMonkAbilities();
}

void CGameSprite::RemoveClassAbilities(uint8_t classId, int16_t levels) {
    ForTableCells(*this, classId, levels, [&](const CString& prefix, const CResRef& spell) {
        if (prefix == ABILITY_TYPE_APPLY)
            UnapplySpell(spell);
        else if (prefix == ABILITY_TYPE_GAIN)
            RemoveSpecialAbility(spell);
    });
    if (m_typeAI.GetClass() == CAIObjectType::C_MONK) SetMonkAbilities();
}

void CGameSprite::AddNewSpecialAbilities(CDerivedStats& earlier, int message) {
    const uint8_t classId = m_typeAI.GetClass();
    for (const CTableOfClass& table : TablesOf(classId)) {
        const int gained = LevelOf(m_derivedStats, classId, table.m_kind) - LevelOf(earlier, classId, table.m_kind);
        if (gained > 0) AddClassAbilities(table.m_class, static_cast<int16_t>(gained), message);
    }
}

void CGameSprite::RemoveNewSpecialAbilities(CDerivedStats& earlier) {
    const uint8_t classId = m_typeAI.GetClass();
    for (const CTableOfClass& table : TablesOf(classId)) {
        const int gained = LevelOf(m_derivedStats, classId, table.m_kind) - LevelOf(earlier, classId, table.m_kind);
        if (gained > 0) RemoveClassAbilities(table.m_class, static_cast<int16_t>(gained));
    }
}
