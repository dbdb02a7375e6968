// A creature's items read from and written to the slot table and item records of its file.
#include <cstring>
#include <vector>

#include "app/ckorvanquorin.h"
#include "creature/citem.h"
#include "creature/objcreature.h"
#include "game/vangame.h"
#include "net/cmessagecombat.h"
#include "rules/c2darray.h"
#include "rules/crulecells.h"
#include "screens/vanscreeninventory.h"

namespace {

constexpr int CLASS_MONK = 20;
// Words 0..17 of the slot table: the worn slots (words 0..8 and 17), weapons and quivers.
constexpr int16_t WORD_SLOTS[18] = {6, 1, 9, 5, 7, 8, 0, 2, 3, 35, 36, 37, 38, 11, 12, 13, 14, 4};
constexpr int WORD_CLOAK = 17;
constexpr int WORD_MISC_FIRST = 18;
constexpr int WORD_MISC_LAST = 37;
// Items of this type are bags: an exported character leaves them behind.
constexpr uint16_t ITEM_TYPE_BAG = 36;

// A new item of a record; null for a record without a name or whose resource is unknown.
CItem* MakeItem(const CCreatureFileItem& record) {
    if (record.m_itemId[0] == 0) return nullptr;
    auto* item = new CItem(CResRef(record.m_itemId), record.m_usageCount1, record.m_usageCount2, record.m_usageCount3,
                           record.m_wear, record.m_flags);
    if (item->GetResRef().IsValid()) return item;
    delete item;
    return nullptr;
}

// The items a treasure table's rows give: name, three charges, wear, flags.
void ReadTreasure(const CResRef& name, std::vector<CItem*>& out) {
    C2DArray table;
    table.Load(name);
    for (int row = 0; row < table.m_rowCount; ++row) {
        const auto number = [&](int column) { return table.GetAtLong(CPoint(column, row)); };
        CCreatureFileItem record{};
        CResRef(table.GetAtPoint(CPoint(0, row))).GetResRef(record.m_itemId);
        record.m_usageCount1 = static_cast<uint16_t>(number(1));
        record.m_usageCount2 = static_cast<uint16_t>(number(2));
        record.m_usageCount3 = static_cast<uint16_t>(number(3));
        record.m_wear = static_cast<uint16_t>(number(4));
        record.m_flags = static_cast<uint32_t>(number(5));
        if (CItem* item = MakeItem(record)) out.push_back(item);
    }
}

} // namespace

int16_t CGameSpriteEquipment::SlotOfWord(int word) {
    if (word >= 0 && word < WORD_MISC_FIRST) return WORD_SLOTS[word];
    if (word >= WORD_MISC_FIRST && word <= WORD_MISC_LAST)
        return static_cast<int16_t>(SLOT_MISC + word - WORD_MISC_FIRST);
    return -1;
}

void CGameSpriteEquipment::Unmarshal(CCreatureFileEquipment* table, const CCreatureFileItem* items, unsigned int count,
                                     CGameSprite* owner, int cursorFirst) {
    m_owner = owner;
    if (owner->m_typeAI.GetClass() == CLASS_MONK) {
        owner->SetMonkAbilities();
    } else {
        delete m_items[SLOT_FIST];
        m_items[SLOT_FIST] = new CItem(CResRef("FIST"), 0, 0, 0, 0, 0);
    }
    m_selectedWeapon = static_cast<uint8_t>(SLOT_FIST);
    m_selectedWeaponAbility = 0;
    if (count == 0) return;

    if (cursorFirst != 0) {
        delete m_heldItem;
        m_heldItem = MakeItem(items[0]);
    }

    // The item a word names, or null; a word naming no record becomes empty in the table.
    const auto itemOfWord = [&](int word) -> CItem* {
        uint16_t& index = table->m_words[word];
        if (index == NO_ITEM) return nullptr;
        if (index >= count) {
            index = NO_ITEM;
            return nullptr;
        }
        return MakeItem(items[index]);
    };
    std::vector<CItem*> treasure;
    for (int word = 0; word <= WORD_MISC_LAST; ++word) {
        const int16_t slot = SlotOfWord(word);
        if (word >= WORD_MISC_FIRST) {
            const uint16_t index = table->m_words[word];
            // A name beginning with "T2" (any case) names a treasure table.
            if (index != NO_ITEM && index < count && CResRef(items[index].m_itemId).EqualsSubstring("T2")) {
                ReadTreasure(CResRef(items[index].m_itemId), treasure);
                continue;
            }
        }
        CItem* item = itemOfWord(word);
        if (item == nullptr) continue;
        delete m_items[slot];
        m_items[slot] = item;
        // The worn slots take effect at once; weapons only when selected.
        if (word <= 8 || word == WORD_CLOAK) item->Equip(*owner, slot, 0);
    }

    // The selected-weapon word is the slot - 35: -1..3 for slots 34..38, and -24..-21 for the
    // quivers 11..14, which a creature shooting from a launcher has selected when it is written.
    // Any other word names no slot a weapon is selected from: the fist.
    const int16_t selected = static_cast<int16_t>(table->m_words[CCreatureFileEquipment::WORD_SELECTED]);
    const uint16_t ability = table->m_words[CCreatureFileEquipment::WORD_SELECTED_ABILITY];
    const int16_t slot = static_cast<int16_t>(SLOT_WEAPON + selected);
    if ((slot >= SLOT_LAST_MISC && slot < SLOTS) || (slot >= SLOT_AMMO && slot < SLOT_MISC)) {
        const CItem* item = m_items[slot];
        if (item != nullptr && ability < item->GetAbilityCount()) {
            m_selectedWeapon = static_cast<uint8_t>(slot);
            m_selectedWeaponAbility = static_cast<uint8_t>(ability);
        }
    }
    // The launcher the selected ability needs takes effect with it.
    if (m_selectedWeapon != SLOT_FIST) {
        CItem* selectedItem = m_items[m_selectedWeapon];
        int16_t launcherSlot = 0;
        CItem* launcher = owner->GetLauncher(selectedItem->GetAbility(m_selectedWeaponAbility), launcherSlot);
        if (launcher != nullptr) launcher->Equip(*owner, launcherSlot, 0);
        selectedItem->Equip(*owner, m_selectedWeapon, 0);
        // A launcher selected by itself shoots nothing: the ammunition it fits is selected.
        const Item_ability_st* first = selectedItem->GetAbility(0);
        if (first != nullptr && first->m_bytes[0] == CItemAbilityFields::TYPE_LAUNCHER)
            owner->EquipNextAmmo(selectedItem, CResRef());
    }

    for (CItem* item : treasure) {
        int16_t slot = SLOT_MISC;
        while (slot <= SLOT_LAST_MISC && m_items[slot] != nullptr)
            ++slot;
        if (slot > SLOT_LAST_MISC) {
            delete item;
            continue;
        }
        m_items[slot] = item;
    }
}

void CGameSpriteEquipment::Marshal(CCreatureFileEquipment* table, CCreatureFileItem** items, unsigned int* count,
                                   int forSave, int cursorItem) {
    for (uint16_t& word : table->m_words)
        word = NO_ITEM;
    table->m_words[CCreatureFileEquipment::WORD_SELECTED] = NO_WEAPON;
    table->m_words[CCreatureFileEquipment::WORD_SELECTED_ABILITY] = 0;

    std::vector<CCreatureFileItem> records;
    const auto record = [&records](const CItem& item) { records.push_back(item.GetItemFile()); };
    if (cursorItem != 0 && m_heldItem != nullptr) record(*m_heldItem);
    // The table's order: worn slots with the cloak, weapons, quivers, then slots 15..34.
    static constexpr int ORDER[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 17, 9, 10, 11, 12, 13, 14, 15, 16};
    std::vector<int> words(std::begin(ORDER), std::end(ORDER));
    for (int word = WORD_MISC_FIRST; word <= WORD_MISC_LAST; ++word)
        words.push_back(word);
    for (int word : words) {
        const CItem* item = m_items[SlotOfWord(word)];
        if (item == nullptr) continue;
        if (forSave == 0 && item->GetItemType() == ITEM_TYPE_BAG) continue;
        table->m_words[word] = static_cast<uint16_t>(records.size());
        record(*item);
    }
    if (m_selectedWeapon != SLOT_FIST) {
        table->m_words[CCreatureFileEquipment::WORD_SELECTED] = static_cast<uint16_t>(m_selectedWeapon - SLOT_WEAPON);
        table->m_words[CCreatureFileEquipment::WORD_SELECTED_ABILITY] = m_selectedWeaponAbility;
    }
    *count = static_cast<unsigned int>(records.size());
    *items = nullptr;
    if (records.empty()) return;
    *items = new CCreatureFileItem[records.size()];
    memcpy(*items, records.data(), records.size() * sizeof(CCreatureFileItem));
}

void CGameSpriteEquipment::ClearMarshal(int unequip) {
    if (unequip != 0 && m_owner != nullptr && m_items[m_selectedWeapon] != nullptr)
        m_items[m_selectedWeapon]->Unequip(*m_owner, m_selectedWeapon, 0, 0);
    m_selectedWeapon = static_cast<uint8_t>(SLOT_FIST);
    m_selectedWeaponAbility = 0;
    for (int slot = 0; slot < SLOTS; ++slot) {
        if (m_items[slot] == nullptr) continue;
        if (unequip != 0 && m_owner != nullptr && slot <= SLOT_SHIELD) m_items[slot]->Unequip(*m_owner, slot, 0, 0);
        delete m_items[slot];
        m_items[slot] = nullptr;
    }
    // The held item stays with the creature until the inventory screen keeps a cursor item.
    delete m_heldItem;
    m_heldItem = nullptr;
}

CItem* CGameSprite::GetLauncher(const Item_ability_st* ability, int16_t& slot) {
    slot = 0;
    constexpr uint8_t ABILITY_MISSILE = 2;
    constexpr size_t ABILITY_LAUNCHER_KIND = 16;
    constexpr uint16_t LAUNCHER_TYPES[] = {0, 15, 27, 18};
    if (ability == nullptr || ability->m_bytes[0] != ABILITY_MISSILE) return nullptr;
    const uint8_t kind = ability->m_bytes[ABILITY_LAUNCHER_KIND];
    if (kind < 1 || kind > 3) return nullptr;
    for (int16_t weapon = CGameSpriteEquipment::SLOT_WEAPON; weapon < CGameSpriteEquipment::SLOTS; ++weapon) {
        CItem* item = m_equipment.m_items[weapon];
        if (item == nullptr || item->GetItemType() != LAUNCHER_TYPES[kind]) continue;
        slot = weapon;
        return item;
    }
    return nullptr;
}

// -- Equipping ---------------------------------------------------------------------------------

namespace {

constexpr int16_t SLOT_QUIVER_LAST = 14;

bool ValidSlot(int16_t slot) { return slot >= 0 && slot < CGameSpriteEquipment::SLOTS; }

// Slots whose item takes effect only while it is the selected weapon (the fist apart, which
// nothing unequips on its own).
bool SelectableSlot(int16_t slot) {
    return (slot >= CGameSpriteEquipment::SLOT_AMMO && slot <= SLOT_QUIVER_LAST) ||
           (slot >= CGameSpriteEquipment::SLOT_LAST_MISC && slot < CGameSpriteEquipment::SLOTS);
}

// Calls apply(slot, item) for every worn slot in the full equip's order, then for the selected
// weapon and the launcher its selected ability takes from the weapon slots.
template <class F> void ForEachItemInUse(CGameSprite& creature, F apply) {
    CGameSpriteEquipment& equipment = creature.m_equipment;
    for (int16_t slot : CGameSprite::EQUIP_ORDER)
        if (equipment.m_items[slot] != nullptr) apply(slot, *equipment.m_items[slot]);
    const int16_t selected = equipment.m_selectedWeapon;
    if (!ValidSlot(selected) || equipment.m_items[selected] == nullptr) return;
    CItem& weapon = *equipment.m_items[selected];
    apply(selected, weapon);
    int16_t launcherSlot = 0;
    if (CItem* launcher = creature.GetLauncher(weapon.GetAbility(equipment.m_selectedWeaponAbility), launcherSlot))
        apply(launcherSlot, *launcher);
}

} // namespace

void CGameSprite::EquipAll(int flag) {
    m_bEquipAgain = 1;
    ForEachItemInUse(*this, [this, flag](int16_t slot, CItem& item) { item.Equip(*this, slot, flag); });
}

void CGameSprite::UnequipAll(int flag) {
    ForEachItemInUse(*this, [this, flag](int16_t slot, CItem& item) { item.Unequip(*this, slot, 0, flag); });
    // A paused game shows the change at once; a running one on the next update.
    const CVanGame* game = Game();
    if (m_bEffectsChanged != 0 && game != nullptr && game->m_worldTimer.m_active == 0) ProcessEffectList(1);
}

void CGameSprite::Equip(int16_t slot, int flag) {
    if (!ValidSlot(slot) || m_equipment.m_items[slot] == nullptr) return;
    m_bEquipAgain = 0;
    // Weapons, ammunition and the fist take effect through the weapon selection.
    if (slot <= CGameSpriteEquipment::SLOT_SHIELD) m_equipment.m_items[slot]->Equip(*this, slot, flag);
    if (m_bEquipAgain != 0) m_bEffectsChanged = 1;
}

void CGameSprite::Unequip(int16_t slot, int flag) {
    if (!ValidSlot(slot) || m_equipment.m_items[slot] == nullptr) return;
    if (slot <= CGameSpriteEquipment::SLOT_SHIELD) {
        m_equipment.m_items[slot]->Unequip(*this, slot, 1, flag);
        return;
    }
    if (!SelectableSlot(slot) || slot != m_equipment.m_selectedWeapon) return;
    CItem* weapon = m_equipment.m_items[slot];
    weapon->Unequip(*this, slot, 1, flag);
    int16_t launcherSlot = 0;
    if (CItem* launcher = GetLauncher(weapon->GetAbility(m_equipment.m_selectedWeaponAbility), launcherSlot))
        launcher->Unequip(*this, launcherSlot, 1, flag);
    SelectWeaponAbility(static_cast<uint8_t>(CGameSpriteEquipment::SLOT_FIST), 0, 0, 1);
}

// -- Searches ----------------------------------------------------------------------------------

bool CGameSprite::HasWeaponType(uint16_t type) const {
    for (int16_t slot = CGameSpriteEquipment::SLOT_WEAPON; slot < CGameSpriteEquipment::SLOTS; ++slot) {
        const CItem* item = m_equipment.m_items[slot];
        if (item != nullptr && item->GetItemType() == type) return true;
    }
    return false;
}

int16_t CGameSprite::SetItemFlags() {
    const CResRef name(m_curAction.m_string1);
    const uint32_t mask = static_cast<uint32_t>(m_curAction.m_int1);
    for (CItem* item : m_equipment.m_items) {
        if (item == nullptr || item->GetResRef() != name) continue;
        if (m_curAction.m_int2 != 0)
            item->m_flags |= mask;
        else
            item->m_flags &= ~mask;
        return ACTION_DONE;
    }
    return ACTION_ERROR;
}

void CGameSprite::GetNumInventoryPersonalSlots(int& used, int& total) const {
    total = CScreenInventory::PERSONAL_INVENTORY_SIZE;
    used = 0;
    for (int slot = CGameSpriteEquipment::SLOT_INVENTORY_FIRST;
         slot < CGameSpriteEquipment::SLOT_INVENTORY_FIRST + CScreenInventory::PERSONAL_INVENTORY_SIZE; ++slot)
        if (m_equipment.m_items[slot] != nullptr) ++used;
}

// -- Losing an item ----------------------------------------------------------------------------

void CGameSprite::DestroyItemInSlot(int16_t slot, int respect) {
    if (!ValidSlot(slot)) return;
    if (CItem* item = m_equipment.m_items[slot]) {
        if (respect != 0 && (item->GetFlagsFile() & ITEM_FLAG_PROTECTED) != 0) return;
        // The slot is empty before the item's effects go, so nothing re-equips it meanwhile.
        m_equipment.m_items[slot] = nullptr;
        item->Unequip(*this, slot, 1, 0);
        if (CVanGame* game = Game())
            game->AddDisposableItem(item);
        else
            delete item;
        if (g_pKorvanQuorin != nullptr && g_pKorvanQuorin->IsMultiplayer() && ControlledHere())
            g_pKorvanQuorin->m_cMessageHandler.AddMessage(new CMessageSpriteEquipment(this, m_id, m_id), 0);
        if (slot == m_equipment.m_selectedWeapon) EquipMostDamagingMelee();
    }
    CAbilityId id;
    id.m_type = CAbilityId::TYPE_ITEM;
    id.m_slot = slot;
    for (int16_t ability = 0; ability < 3; ++ability) {
        id.m_ability = ability;
        CheckQuickLists(id, 0, 1, 0);
    }
    RefreshActionBar();
}

void CGameSprite::RefreshActionBar() {
    CVanGame* game = Game();
    if (game == nullptr || game->m_group.GetCount() != 1 || game->m_group.GetGroupLeader() != m_id) return;
    if (!CVanButtonArray::IsPickList(game->m_buttonArray.m_nState)) game->m_buttonArray.ResetState();
}

int16_t CGameSprite::FindIdentifyItem() {
    CVanGame* game = Game();
    if (game == nullptr) return -1;
    constexpr int IDENTIFY_KIND = 1;
    int best = INT32_MAX;
    int16_t found = -1;
    for (int16_t slot = 0; slot < CGameSpriteEquipment::SLOTS; ++slot) {
        CItem* item = m_equipment.m_items[slot];
        if (item == nullptr || item->GetUsageCount(0) == 0) continue;
        uint32_t reason = 0xFFFFFFFF;
        if (game->CheckItemUsable(this, item, reason, 0) == 0) continue;
        const int priority = game->m_ruleTables.GetSpecialItemPriority(item->GetResRef(), IDENTIFY_KIND);
        if (priority < 0 || priority >= best) continue;
        found = slot;
        best = priority;
        if (priority == 0) break;
    }
    return found;
}
