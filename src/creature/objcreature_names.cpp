// A creature's name as text and as a reference that travels (party members whose name the
// player typed have none in the string table), and the ground items the quick-loot panel lists.
#include <lua.hpp>

#include <algorithm>

#include "app/QuorinLua.h"
#include "app/ckorvanquorin.h"
#include "area/cgamearea.h"
#include "area/cgamecontainer.h"
#include "creature/citem.h"
#include "creature/objcreature.h"
#include "game/vangame.h"
#include "object/cgameobjectarray.h"

namespace {

// Resolves a creature's name from the string table or from text kept in the object, makes a
// negative reference for a creature without a table entry, and rebuilds the list of items lying in
// visible piles. The ground scan fills two outputs in one pass: the Lua table loot.groundItems and
// the vector m_groundItems. Without a Lua state the first is skipped and the second is still
// built.
constexpr uint32_t NO_STRING = 0xFFFFFFFF;

} // namespace

CString CGameSprite::GetName(int noNumber) const {
    if (m_baseStats.m_name == NO_STRING || g_pKorvanQuorin == nullptr) return m_displayName;
    STR_RES fetched;
    // A failed fetch is tried once more; its result is taken either way.
    if (!g_pKorvanQuorin->m_cTlkTable.Fetch(m_baseStats.m_name, fetched, noNumber)) {
        fetched = STR_RES();
        g_pKorvanQuorin->m_cTlkTable.Fetch(m_baseStats.m_name, fetched, noNumber);
    }
    // Keeping the fetched text here means the early return above can still hand out the last name
    // read once the application object is gone.
    m_displayName = fetched.szText;
    return m_displayName;
}

uint32_t CGameSprite::GetNameRef() const {
    if (m_baseStats.m_name != NO_STRING) return m_baseStats.m_name;
    return GetNameRef(m_id);
}

uint32_t CGameSprite::GetNameRef(int32_t id) {
    const CVanGame* game = Game();
    const int slot = game != nullptr ? game->GetCharacterSlotFromId(id) : -1;
    // Slot 0 gives 0xFFFFFFFE and slot 3 gives 0xFFFFFFFB. Starting at -2 keeps clear of
    // NO_STRING, which is -1. No game, or an id without a slot, gives the value of slot 0.
    return static_cast<uint32_t>(-2 - std::max(slot, 0));
}

void CGameSprite::UpdateVisibleGroundItems() {
    m_groundItems.clear();
    CList<int32_t, int32_t> seen;
    if (m_pArea != nullptr) {
        // The visual range in pixels: the range byte times 32.
        m_pArea->GetAllInRangeBack(m_pos, CAIObjectType::ANYONE, GetVisualRange(), GetVisibleTerrainTable(), seen, 1, 0,
                                   1);
    }
    lua_State* L = g_lua;
    const int top = L != nullptr ? lua_gettop(L) : 0;
    if (L != nullptr) {
        lua_getglobal(L, "loot");
        if (!lua_istable(L, -1)) {
            lua_pop(L, 1);
            lua_newtable(L);
            lua_pushvalue(L, -1);
            lua_setglobal(L, "loot");
        }
        lua_newtable(L);
    }
    lua_Integer key = 0;
    std::vector<CGroundItem> leading;
    for (POSITION pos = seen.GetHeadPosition(); pos != nullptr;) {
        const int32_t id = seen.GetNext(pos);
        CGameObject* object = nullptr;
        if (CGameObjectArray::GetShare(id, &object) != CGameObjectArray::SUCCESS || object == nullptr ||
            object->GetObjectType() != CGameObject::TYPE_CONTAINER)
            continue;
        auto* pile = static_cast<CGameContainer*>(object);
        if (pile->m_containerType != CGameContainer::TYPE_PILE) continue;
        for (int16_t slot = 0; slot < pile->GetItemCount(); ++slot) {
            const CItem* item = pile->GetItem(slot);
            if (item == nullptr) continue;
            if (L != nullptr) {
                lua_newtable(L);
                // Must leave exactly one value on top of the same stack, because the next call
                // pops it into the entry table below.
                item->PushToLua(1);
                lua_setfield(L, -2, "item");
                lua_pushinteger(L, pile->m_id);
                lua_setfield(L, -2, "containerId");
                lua_pushinteger(L, slot);
                lua_setfield(L, -2, "slotId");
                lua_rawseti(L, -2, key);
            }
            // Keys start at 0 and have no gaps, since empty slots never get here. They follow the
            // scan order, so a key can differ from the item's index in m_groundItems.
            ++key;
            CGroundItem record;
            record.m_containerId = pile->m_id;
            record.m_slot = slot;
            record.m_item = item->GetResRef();
            record.m_icon = item->GetItemIcon();
            record.m_count = item->GetMaxStackable() > 1 ? static_cast<int16_t>(item->m_useCount1) : 0;
            record.m_flags = item->GetFlags();
            // Bit 0 of the file's flags puts the item at the front: the one found last first.
            if ((item->GetFlagsFile() & 0x1) != 0)
                leading.push_back(record);
            else
                m_groundItems.push_back(record);
        }
    }
    // Items found as A, B, C with A and C flagged end up as C, A, B.
    m_groundItems.insert(m_groundItems.begin(), leading.rbegin(), leading.rend());
    if (L != nullptr) {
        lua_setfield(L, -2, "groundItems");
        lua_settop(L, top);
    }
    const auto count = static_cast<int32_t>(m_groundItems.size());
    if (count == 0) {
        m_nGroundPage = 0;
    } else {
        // Rounds up, so one item more than a full page makes two pages, and a page index of 2 then
        // drops to 1.
        const int32_t pages = (count + GROUND_ITEMS_PER_PAGE - 1) / GROUND_ITEMS_PER_PAGE;
        if (m_nGroundPage >= pages) m_nGroundPage = pages - 1;
    }
}
