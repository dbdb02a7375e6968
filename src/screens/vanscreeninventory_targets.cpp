// The inventory screen: where the held item may go while it is dragged (the slots lit) and the
// slot it naturally belongs in when it is dropped on the paper doll.
#include "screens/vanscreeninventory.h"

#include <algorithm>

#include "creature/citem.h"
#include "creature/objcreature.h"
#include "game/vangame.h"

namespace {

using Eq = CGameSpriteEquipment;

constexpr unsigned QUICK_FIRST = 5, QUICK_LAST = 7;
constexpr unsigned RING_LEFT = 22, RING_RIGHT = 23;
constexpr unsigned QUIVER_FIRST = 15, QUIVER_LAST = 17;
constexpr unsigned WEAPON_FIRST = 1, WEAPON_LAST = 4;

} // namespace

// Returns the id of the slot, or 0 if there is nothing in the hand or no slot for it. Where
// several slots are possible and all are full, the id of an occupied one is returned, so the
// caller cannot take the slot to be empty.
int CScreenInventory::GetSlotIdForTempItem() {
    if (m_pTempItem == nullptr) return 0;
    const uint16_t type = m_pTempItem->GetItemType();
    auto quiver = [this](bool stack) {
        const int free = FindFreePersonalSlot(QUIVER_FIRST, QUIVER_LAST);
        // The last quiver slot comes back both when it is the only free one and when all are full,
        // so only then is a stack looked for. An earlier empty slot wins over merging.
        if (!stack || free != static_cast<int>(QUIVER_LAST)) return free;
        // Searches backwards, and an empty slot counts as mergable, so a free slot 17 is returned
        // at once. If all three are full and only 15 holds a matching stack with room, 17 and 16
        // are passed over and 15 is returned. The unsigned counter ends at 14 and cannot wrap.
        for (unsigned id = QUIVER_LAST; id >= QUIVER_FIRST; --id)
            if (CheckSlotMergable(id) != 0) return static_cast<int>(id);
        return static_cast<int>(QUIVER_LAST);
    };
    if (type > 38) {
        const CVanGame* game = SessionGame();
        // Types above 38 get their slot from the rule tables. Without a game the value is -1,
        // which falls to the default and gives 0.
        switch (game != nullptr ? game->m_ruleTables.GetItemTypeSlot(type) : -1) {
        case 0:
            return 14;
        case 1:
            return 11;
        case 2:
            return 21;
        case 3:
            return 25;
        case 4:
            return 24;
        case 5:
            return 12;
        case 6:
            return 13;
        case 7:
        case 8:
            // Both ring values search the two ring slots, so either hand may be chosen.
            return FindFreePersonalSlot(RING_LEFT, RING_RIGHT);
        case 9:
            return 26;
        case 11:
            // No stack is looked for here: with a full quiver the answer is simply the last slot.
            return quiver(false);
        case 15:
            return FindFreePersonalSlot(QUICK_FIRST, QUICK_LAST);
        case 35:
            return FindFreePersonalSlot(WEAPON_FIRST, WEAPON_LAST);
        default:
            return 0;
        }
    }
    switch (type) {
    case 1:
        return 14;
    case 2:
        return 11;
    case 3:
        return 21;
    case 4:
        return 25;
    case 5:
    case 14:
    case 31:
        return quiver(true);
    case 6:
        return 12;
    case 7:
        return 13;
    case 10:
        return FindFreePersonalSlot(RING_LEFT, RING_RIGHT);
    case 12:
        return 26;
    case 32:
        return 24;
    default:
        if (type >= 15 && type <= 30) return FindFreePersonalSlot(WEAPON_FIRST, WEAPON_LAST);
        // 0, 8, 9, 11, 13 and 33-38: the quick items.
        return FindFreePersonalSlot(QUICK_FIRST, QUICK_LAST);
    }
}

// Returns the first empty slot in the range, or the last one examined if all are full. Quick
// weapon slots the character lacks are skipped: with two weapon slots, both full, the range 1 to 4
// gives 2.
int CScreenInventory::FindFreePersonalSlot(unsigned first, unsigned last) {
    CVanGame* game = SessionGame();
    const int weapons = game != nullptr ? game->GetNumQuickWeaponSlots(static_cast<int16_t>(m_nSelectedCharacter)) : 0;
    int examined = -1;
    for (unsigned id = first; id <= last && id <= static_cast<unsigned>(GROUND_LAST_ID); ++id) {
        if (id >= WEAPON_FIRST && id <= WEAPON_LAST && static_cast<int>(id) > weapons) continue;
        examined = static_cast<int>(id);
        if (IsSlotFull(examined) == 0) return examined;
    }
    // Nothing was examined if every id was skipped, as for weapons without a game; the end of the
    // range is returned then.
    return examined != -1 ? examined : static_cast<int>(last);
}

int CScreenInventory::CheckSlotMergable(unsigned id) {
    const CGameSprite* shown = ShownCharacter();
    // Limited before the cast, so that a huge unsigned id cannot turn into a negative int.
    const int slot = MapButtonIdToInventoryId(static_cast<int>(std::min(id, 1000u)));
    if (shown == nullptr || slot < 0) return 0;
    const CItem* occupant = shown->m_equipment.m_items[slot];
    if (occupant == nullptr) return 1;
    if (m_pTempItem == nullptr || occupant->GetResRef() != m_pTempItem->GetResRef()) return 0;
    const uint16_t limit = occupant->GetMaxStackable();
    // A limit of 1 or less means the item does not stack, and a stack at its limit has no room.
    if (occupant->m_useCount1 >= limit || limit <= 1) return 0;
    // The test is stricter for the held item: identified must be its only flag, while the occupant
    // may carry others as well.
    return m_pTempItem->m_flags == CItem::FLAG_IDENTIFIED && (occupant->m_flags & CItem::FLAG_IDENTIFIED) != 0 ? 1 : 0;
}

// Lights a slot if the game's own check accepts the held item there. The reason for a refusal is
// dropped, so dragging over slots raises no messages.
int CScreenInventory::GetPersonalSlotHighlight(int id) {
    CVanGame* game = SessionGame();
    const int slot = MapButtonIdToInventoryId(id);
    if (game == nullptr || slot < 0 || m_pTempItem == nullptr) return HIGHLIGHT_NONE;
    CItem* held = m_pTempItem;
    uint32_t refusal = 0;
    const int fits =
        game->CheckItemSlot(static_cast<int16_t>(m_nSelectedCharacter), static_cast<int16_t>(slot), held, refusal);
    return fits != 0 ? HIGHLIGHT_FITS : HIGHLIGHT_NONE;
}

// Besides slots that fit, this lights the selected weapon even with an empty hand. If ammunition
// is selected, the active slot is a quiver slot, and the launcher that fires it is lit too.
int CScreenInventory::GetWeaponSlotHighlight(int id) {
    const int fits = GetPersonalSlotHighlight(id);
    CGameSprite* shown = ShownCharacter();
    if (shown == nullptr) return fits;
    const int slot = MapButtonIdToInventoryId(id);
    const uint8_t active = shown->m_equipment.m_selectedWeapon;
    int16_t launcher = -1;
    // Keeps the selected index inside the equipment array before it is used.
    if (active < Eq::SLOTS) {
        if (const CItem* weapon = shown->m_equipment.m_items[active]) {
            int16_t found = 0;
            const Item_ability_st* ability = weapon->GetAbility(shown->m_equipment.m_selectedWeaponAbility);
            if (ability != nullptr && shown->GetLauncher(ability, found) != nullptr) launcher = found;
        }
    }
    if (slot != active && slot != launcher) return fits;
    // Fitting the held item takes precedence over being active.
    return fits == HIGHLIGHT_FITS ? HIGHLIGHT_FITS : HIGHLIGHT_ACTIVE;
}

// No item check is made: any held item lights the whole backpack.
int CScreenInventory::GetInventorySlotHighlight(int id) const {
    return IsBackpackId(id) && m_pTempItem != nullptr ? HIGHLIGHT_FITS : HIGHLIGHT_NONE;
}

int CScreenInventory::GetGroundSlotHighlight(int id) const {
    return IsGroundId(id) && m_pTempItem != nullptr ? HIGHLIGHT_FITS : HIGHLIGHT_NONE;
}

// Quick weapons and the quiver go through the weapon variant because only they can be the active
// weapon or its launcher. Ids in none of the groups stay unlit.
int CScreenInventory::GetSlotHighlight(int id) {
    if ((id >= 1 && id <= 4) || (id >= 15 && id <= 17)) return GetWeaponSlotHighlight(id);
    if ((id >= 5 && id <= 7) || (id >= 11 && id <= 14) || (id >= 21 && id <= 26)) return GetPersonalSlotHighlight(id);
    if (IsBackpackId(id)) return GetInventorySlotHighlight(id);
    if (IsGroundId(id)) return GetGroundSlotHighlight(id);
    return HIGHLIGHT_NONE;
}
