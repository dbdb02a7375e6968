// Companion dialogue, dream and banter files, the expansion's level chart and hints, summoning
// tables, random treasure, the party AI script and the expansion start equipment.
#include "rules/cruletables.h"

#include <cstdlib>

#include "core/QuDimm.h"
#include "creature/citem.h"
#include "creature/objcreature.h"
#include "game/vangame.h"
#include "rules/cruletables_parts.h"
#include "script/caiobjecttype.h"

using namespace RuleParts;

namespace {

constexpr int ITEM_RESOURCE_TYPE = 1005;

// With no game present this is false, so the lookups below fall back to the base campaign's
// columns and tables.
bool Expansion() {
    const CVanGame* game = Game();
    return game != nullptr && game->m_bExpansionCampaign != 0;
}

} // namespace

// Indexed by the row of the start equipment table, so the order here must match the order of the
// table's rows. A -1 (rows 3, 17 and 18) means no fixed slot, and the item goes through PlaceItem.
const int16_t CRuleTables::START_EQUIPMENT_SLOTS[START_EQUIPMENT_SLOT_ROWS] = {
    CGameSpriteEquipment::SLOT_ARMOR,
    CGameSpriteEquipment::SLOT_SHIELD,
    CGameSpriteEquipment::SLOT_HELMET,
    -1,
    CGameSpriteEquipment::SLOT_RING_LEFT,
    CGameSpriteEquipment::SLOT_RING_RIGHT,
    CGameSpriteEquipment::SLOT_CLOAK,
    CGameSpriteEquipment::SLOT_BOOTS,
    CGameSpriteEquipment::SLOT_AMULET,
    CGameSpriteEquipment::SLOT_GAUNTLETS,
    CGameSpriteEquipment::SLOT_BELT,
    CGameSpriteEquipment::SLOT_AMMO,
    CGameSpriteEquipment::SLOT_AMMO + 1,
    CGameSpriteEquipment::SLOT_AMMO + 2,
    CGameSpriteEquipment::SLOT_MISC,
    CGameSpriteEquipment::SLOT_MISC + 1,
    CGameSpriteEquipment::SLOT_MISC + 2,
    -1,
    -1,
    CGameSpriteEquipment::SLOT_WEAPON,
};

// The post, join and dream lookups share one table, with a row for each character; the campaign
// only changes the column.
CString CRuleTables::GetPostDialogFile(const CString& name) const {
    return m_postDialog.GetAt(Expansion() ? POST_DIALOG_FILE25 : POST_DIALOG_FILE, name);
}

CString CRuleTables::GetJoinDialogFile(const CString& name) const {
    return m_postDialog.GetAt(Expansion() ? JOIN_DIALOG_FILE25 : JOIN_DIALOG_FILE, name);
}

CString CRuleTables::GetDreamFile(const CString& name) const {
    return m_postDialog.GetAt(Expansion() ? DREAM_SCRIPT_FILE25 : DREAM_SCRIPT_FILE, name);
}

CString CRuleTables::GetBanterDialogFile(const CString& name) const {
    return m_interactionDialog.GetAt(Expansion() ? INTERACTION_FILE25 : INTERACTION_FILE, name);
}

// Points at a member of this object, so the caller must not free it or keep it beyond the object's
// life.
const C2DArray* CRuleTables::GetNPCChart() const { return Expansion() ? &m_npcLevel25 : &m_npcLevel; }

int CRuleTables::GetLoadingHint(int hint) const {
    return (Expansion() ? m_loadingHints25 : m_loadingHints).GetAtLong(CPoint(0, hint));
}

int CRuleTables::GetNumLoadingHints() const { return (Expansion() ? m_loadingHints25 : m_loadingHints).m_rowCount - 1; }

// An index outside either bound gives the first monster table, so the caller gets a usable pointer
// for any number.
const C2DArray* CRuleTables::GetSummoningTable(int table) const {
    // A campaign may swap the list for a longer one than the tables loaded at construction.
    if (table < 0 || table >= m_summoningTableNames.m_rowCount || table >= m_summoningTableCount)
        return &m_monsterSummon1;
    return &m_summoningTables[table];
}

// The name is both input and output: it names a treasure row and is replaced by one entry of that
// row. If no row matches, it is left as it was.
void CRuleTables::GetRandomItem(CString& name) const {
    const C2DArray& table = m_randomTreasureKsr;
    // The search runs from the last row up, so among rows with the same name the lowest one in the
    // table wins.
    int row = table.m_rowCount - 1;
    while (row >= 0 && !(table.m_rowNames[row] == name))
        --row;
    if (row < 0) return;
    int count = 0;
    // Only the unbroken run of filled cells from the left takes part in the draw; anything after
    // the first empty or "*" cell cannot be picked.
    while (count < table.m_columnCount) {
        const CString& cell = table.GetAtPoint(CPoint(count, row));
        if (cell.IsEmpty() || cell == "*") break;
        ++count;
    }
    // Scales a 15-bit random number to 0..count-1. With 5 entries and a roll of 20000, 100000 >>
    // 15 gives column 3. The mask keeps the roll below 32768, so the column cannot reach count. A
    // count of 0 gives column 0.
    const int column = static_cast<int>((static_cast<int64_t>(count) * (rand() & 0x7FFF)) >> 15);
    name = table.GetAtPoint(CPoint(column, row));
}

CString CRuleTables::GetDefaultScript(CGameSprite* creature) const {
    if (creature == nullptr) return m_partyai.m_defaultValue;
    CString name = creature->GetAIType()->m_name;
    // Rows are looked up by the upper-case name; the change is made on a copy, so the creature's
    // own name keeps its case.
    name.MakeUpper();
    return m_partyai.GetAt(AI_SCRIPT, name);
}

// Walks one column of the start equipment table, either the shared one or that of the active class
// and kit, and gives the creature an item for each usable cell.
void CRuleTables::Add25StartEquipment(CGameSprite* creature, int allClasses) const {
    if (creature == nullptr) return;
    int column = START_EQUIPMENT_ALL_CLASSES;
    if (allClasses == 0) {
        unsigned char active = 0;
        unsigned char inactive = 0;
        creature->GetAIType()->GetActiveInactiveClasses(active, inactive);
        column = GetProficiencyClassIndex(active, creature->GetKit());
    }
    const C2DArray& table = m_startEquipment25;
    for (int row = 0; row < table.m_rowCount; ++row) {
        const CString& cell = table.GetAtPoint(CPoint(column, row));
        // A cell equal to the table's default means that this row gives nothing for the column.
        if (cell == table.m_defaultValue) continue;
        size_t nameLength = 0;
        const int count = CRuleCell::ReadItemCount(cell, nameLength);
        const CString name = cell.Left(static_cast<int>(nameLength));
        // Checked before the item is allocated, so an unknown resource name costs only its own row
        // and leaves nothing to free.
        if (name.IsEmpty() || !dimmResourceExists(name, ITEM_RESOURCE_TYPE)) continue;
        CItem* item = new CItem(CResRef(name), static_cast<uint16_t>(count), 0, 0, 0, CItem::FLAG_IDENTIFIED);

        const int16_t slot = row < START_EQUIPMENT_SLOT_ROWS ? START_EQUIPMENT_SLOTS[row] : -1;
        // An occupied slot is not overwritten; the new item then takes the PlaceItem route below,
        // as do rows past the end of the slot list.
        if (slot != -1 && creature->m_equipment.m_items[slot] == nullptr) {
            creature->m_equipment.m_items[slot] = item;
            // A weapon put directly into its slot is also made the selected one, with its first
            // ability, since no other call here does so.
            if (slot == CGameSpriteEquipment::SLOT_WEAPON) {
                creature->m_equipment.m_selectedWeapon = static_cast<uint8_t>(slot);
                creature->m_equipment.m_selectedWeaponAbility = 0;
            }
            // The slot now holds the item, so PlaceItem must not be given the same pointer.
            continue;
        }
        creature->PlaceItem(item, 0, 1, 1, 1);
    }
}
