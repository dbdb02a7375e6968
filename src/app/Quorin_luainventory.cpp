/*
 * Tells Lua which items a party member's inventory slots hold, as a table from button id to
 * resource name, followed by the name of the item in the screen's m_pTempItem, or nil. Slots that
 * map to an equipment index are read from the creature itself; the rest can only be asked of the
 * screen.
 */
#include "app/QuorinLuaInventory.h"

#include <lua.hpp>

#include "app/ckorvanquorin.h"
#include "creature/citem.h"
#include "creature/objcreature.h"
#include "screens/vanscreeninventory.h"
#include "screens/vanscreenworld.h"

int Vantorix_InventorySlots(lua_State* L) {
    const lua_Integer portrait = lua_isnumber(L, 1) ? lua_tointeger(L, 1) : -1;
    CScreenInventory* inventory = g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->GetEngineInventory() : nullptr;
    const CGameSprite* member =
        portrait >= 0 && portrait < 6 ? CScreenInventory::PartyMember(static_cast<int>(portrait)) : nullptr;
    if (inventory == nullptr || member == nullptr) {
        lua_pushnil(L);
        return 1;
    }
    // Without this check, unmapped slots would report another character's view or a screen that is
    // not active.
    const bool shown = g_pKorvanQuorin->GetActiveEngine() == inventory && inventory->m_nSelectedCharacter == portrait;
    lua_newtable(L);
    for (const int id : CScreenInventory::SLOT_ID) {
        const CItem* item = nullptr;
        const int slot = CScreenInventory::MapButtonIdToInventoryId(id);
        if (slot >= 0) {
            item = member->m_equipment.m_items[slot];
        } else if (shown) {
            item = inventory->GetItemOfSlotId(id);
        }
        // Empty slots leave gaps, so callers must look up ids, not count entries.
        if (item == nullptr) continue;
        lua_pushstring(L, item->GetResRef().GetResRefStr());
        lua_rawseti(L, -2, id);
    }
    if (inventory->m_pTempItem != nullptr) {
        lua_pushstring(L, inventory->m_pTempItem->GetResRef().GetResRefStr());
    } else {
        lua_pushnil(L);
    }
    return 2;
}
