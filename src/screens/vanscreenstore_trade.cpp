// The store screen's buy/sell panel: the store list and the party list (the customer's backpack,
// or an open bag), their prices and selections, buying, selling, stealing and bags.
#include <SDL.h>

#include <algorithm>
#include <cstdlib>

#include "creature/citem.h"
#include "creature/cstore.h"
#include "creature/objcreature.h"
#include "net/cmessageai.h"
#include "net/cmessagestore.h"
#include "object/cgameobjectarray.h"
#include "screens/vanscreeninventory.h"
#include "screens/vanscreenstore.h"
#include "screens/vanscreenstore_internal.h"
#include "screens/vanscreenworld.h"

namespace {

constexpr int BACKPACK_FIRST = 18;
// Taken from the inventory screen's size, so both screens agree on how many slots the backpack
// has.
constexpr int BACKPACK_SLOTS = CScreenInventory::PERSONAL_INVENTORY_SIZE;
// A bit in the flags of the single item, unlike the next constant, which is tested against the
// flags from the item's file.
constexpr uint32_t ITEM_STOLEN = 0x4;
constexpr uint32_t FILE_FLAG_REFUSED = 0x1;
constexpr int UNLIMITED = static_cast<int>(CStore::STOCK_INFINITE);
// Passed as the count to each inventory swap below, so whole stacks are moved.
constexpr uint16_t ALL_UNITS = 0xFFFF;

bool Stacks(const CItem& item) { return item.GetMaxStackable() > 1; }

// Takes a slot counted from the start of the backpack. Null can mean an empty slot, a slot out of
// range or no member, so callers cannot tell these apart.
CItem* BackpackItem(const CGameSprite* member, int slot) {
    if (member == nullptr || slot < 0 || slot >= BACKPACK_SLOTS) return nullptr;
    return member->m_equipment.m_items[BACKPACK_FIRST + slot];
}

// Without a member the backpack counts as entirely free, so the store rows still get a usable
// maximum.
int FreeBackpackSlots(const CGameSprite* member) {
    if (member == nullptr) return BACKPACK_SLOTS;
    int free = 0;
    for (int slot = 0; slot < BACKPACK_SLOTS; ++slot)
        if (BackpackItem(member, slot) == nullptr) ++free;
    return free;
}

// Used where pointers cannot be compared because the items are made anew. Differing flags keep an
// identified and an unidentified item of the same name apart.
bool SameItem(const CItem& a, const CItem& b) {
    return a.GetResRef() == b.GetResRef() && a.m_flags == b.m_flags && a.m_useCount1 == b.m_useCount1;
}

// The reputation as shown, or 10 when there is no game to ask.
short Reputation() {
    const CVanGame* game = store_screen::Game();
    return game != nullptr ? static_cast<short>(game->m_nReputation / CVanGame::REPUTATION_MULTIPLIER) : 10;
}

// Holds a 64-bit sum at the nearest 32-bit limit. Negative values are kept, as a trade with a bag
// can cost the party money.
int32_t Clamp32(int64_t value) { return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX)); }

// A fresh item of store entry index, or null.
CItem* FreshItem(CStore& store, int index) {
    // The caller owns the item returned and has to free it or pass it on. When the entry cannot be
    // read the new item is freed here.
    auto* item = new CItem();
    if (store.GetItem(index, *item) == 0) {
        delete item;
        return nullptr;
    }
    return item;
}

// In a multiplayer game only the local player's own characters may trade.
bool SelectedCharacterUsable(const CGameSprite* member) {
    if (member == nullptr) return false;
    return !store_screen::Multiplayer() || member->m_remotePlayerID == g_pKorvanQuorin->m_cNetwork.m_idLocalPlayer;
}

// Pushes a label "name (count)" or "name".
CString Label(const CItem& item, int count, bool withCount) {
    CString label = CKorvanEngine::FetchString(item.GetGenericName());
    if (withCount) {
        CString counted;
        counted.Format("%s (%d)", static_cast<const char*>(label), count);
        return counted;
    }
    return label;
}

} // namespace

// --- Multiplayer mirroring --------------------------------------------------------------------

void CScreenStore::AnnounceAdd(const CStore& store, CItem& item) {
    // Tells the other players about an added item. The host also updates its server copy of the
    // store, while a client drops its cached store so that it is not read stale.
    if (!store_screen::Multiplayer()) return;
    const CCreatureFileItem file = item.GetItemFile();
    const uint16_t charges[3] = {file.m_usageCount1, file.m_usageCount2, file.m_usageCount3};
    store_screen::Post(
        new CMessageStoreAddItem(store.GetResRef(), item.GetResRef(), file.m_wear, charges, item.m_flags, 0, -1, -1));
    if (store_screen::Role() == store_screen::CRole::HOST) {
        if (CVanGame* game = store_screen::Game())
            if (CStore* server = game->GetServerStore(store.GetResRef())) {
                // The server store is given a copy, so the caller's item is not touched by the
                // second AddItem.
                CItem copy(item);
                server->AddItem(copy);
            }
    } else {
        CStore::InvalidateStore(store.GetResRef());
    }
}

// Counterpart of AnnounceAdd. The last two arguments narrow the search in the server's store: a
// purchase into the backpack passes the identified bit, other callers pass 0 for both.
void CScreenStore::AnnounceRemove(const CStore& store, const CResRef& item, int byIdentification, uint32_t identified) {
    if (!store_screen::Multiplayer()) return;
    store_screen::Post(new CMessageStoreRemoveItem(store.GetResRef(), item, 0, -1, -1));
    if (store_screen::Role() == store_screen::CRole::HOST) {
        if (CVanGame* game = store_screen::Game())
            if (CStore* server = game->GetServerStore(store.GetResRef())) {
                // The entry is looked up by name, as the server's copy may hold it at another
                // index than the store on screen.
                const int32_t index = server->GetItemIndex(item, byIdentification, static_cast<int>(identified));
                // An item the server does not hold is passed over, so a removal that already
                // happened does no harm.
                if (index != CStore::NOT_FOUND) server->RemoveItem(index, 0);
                server->CompressItems();
            }
    } else {
        CStore::InvalidateStore(store.GetResRef());
    }
}

// --- The lists --------------------------------------------------------------------------------

void CScreenStore::UpdateStoreItems() {
    // Rebuilds the rows from the store's stock, keeping selection and count where the same item is
    // still there. Every caller must treat references and iterators into m_lStoreItems as dead
    // afterwards.
    if (m_pStore == nullptr) return;
    // Compressing can move entries, so it has to come before the rows record their index in
    // m_nSlot.
    m_pStore->CompressItems();
    std::vector<CScreenStoreItem> kept;
    for (CScreenStoreItem& row : m_lStoreItems) {
        // Ownership splits here: a selected row moves to kept with its item, any other is freed at
        // once. Clearing the list then leaves each item with one holder, and the final FreeRows
        // releases the kept ones.
        if (row.m_bSelected != 0)
            kept.push_back(row);
        else
            FreeRow(row, 0);
    }
    m_lStoreItems.clear();
    const CGameSprite* member = SelectedCharacter();
    for (int i = 0; i < m_pStore->GetItemCount(); ++i) {
        CItem* item = FreshItem(*m_pStore, i);
        if (item == nullptr) continue;
        CScreenStoreItem row;
        row.m_pItem = item;
        row.m_bOwnsItem = true;
        row.m_nSlot = i;
        int64_t value = m_pStore->GetItemBuyValue(*item, m_nCustomerCharisma, Reputation());
        const int stock = static_cast<int>(m_pStore->GetItemNumInStock(i));
        row.m_nStoreCount = stock;
        const int limit = item->GetMaxStackable();
        // Goods go straight into the open bag, so the price is the store's less what the bag gives
        // for the item: 100 against 30 makes 70. The backpack's free slots do not matter here.
        if (m_pBag != nullptr) {
            row.m_nMaxCount = std::min(stock, SELL_MAXNUM_STORETOBAG);
            value -= m_pBag->GetItemSellValue(*item);
        } else {
            int64_t free = FreeBackpackSlots(member);
            // From a container, stackable goods are counted in pieces: 2 free slots and stacks of
            // 20 allow 40, or the stock if that is less.
            if (IsContainer() && limit > 1) {
                row.m_nMaxCount = static_cast<int>(std::min<int64_t>(stock, free * limit));
            } else {
                if (limit > 1) {
                    // An entry of no pieces a unit is taken as one piece a unit.
                    const CStoreFileItem* entry = m_pStore->GetPointerToItem(i);
                    // In a shop one unit may hold several pieces. With 5 a unit, stacks of 20 and
                    // 3 free slots, each slot takes 4 units, so the maximum is 12.
                    const int per = entry != nullptr && entry->m_usageCount[0] > 0 ? entry->m_usageCount[0] : 1;
                    free *= limit / per;
                }
                row.m_nMaxCount = static_cast<int>(std::min<int64_t>(stock, free));
            }
        }
        row.m_nValue = row.m_nSingleValue = Clamp32(value);
        // Without a bag every row is enabled. With one, the bag must accept the item's type.
        row.m_bEnabled = m_pBag == nullptr ? 1 : (m_pBag->IsValidSellType(*item) ? 1 : 0);
        // The first kept row that matches wins. A chosen count of 5 with 3 left in stock becomes
        // 3, and at 40 each the row is priced 120. The count never drops below 1 while the row is
        // selected.
        for (const CScreenStoreItem& old : kept) {
            if (old.m_pItem == nullptr || !SameItem(*old.m_pItem, *item)) continue;
            row.m_bSelected = 1;
            row.m_nCount = std::max(1, std::min(row.m_nMaxCount, old.m_nCount));
            // Priced anew: an old price would let a changed stock be bought at what it cost before.
            row.m_nValue = Clamp32(static_cast<int64_t>(row.m_nCount) * row.m_nSingleValue);
            break;
        }
        m_lStoreItems.push_back(row);
    }
    FreeRows(kept, 0);
}

void CScreenStore::UpdateGroupItems() {
    // Reset before the early returns, so a count from an earlier member does not reduce the room
    // for purchases.
    m_nHiddenContainers = 0;
    CGameSprite* member = SelectedCharacter();
    if (member == nullptr || m_pStore == nullptr) return;
    // As with the store, the bag is compressed before its entries are numbered.
    if (m_pBag != nullptr) m_pBag->CompressItems();
    std::vector<CScreenStoreItem> kept;
    for (CScreenStoreItem& row : m_lGroupItems) {
        if (row.m_bSelected != 0)
            kept.push_back(row);
        else
            FreeRow(row, 0);
    }
    m_lGroupItems.clear();
    // The goods of another player's character are not listed, so the list stays empty.
    if (store_screen::Multiplayer() && member->m_remotePlayerID != g_pKorvanQuorin->m_cNetwork.m_idLocalPlayer) {
        FreeRows(kept, 0);
        return;
    }
    const bool container = IsContainer();
    const bool buysAnything = (m_pStore->GetStoreFlags() & FLAG_BUYS_ANYTHING) != 0;
    // Without a bag the rows refer to the member's own items. With one they hold copies made from
    // the bag's entries, which is why the two parts match and release rows differently.
    if (m_pBag == nullptr) {
        for (int slot = 0; slot < BACKPACK_SLOTS; ++slot) {
            CItem* item = BackpackItem(member, slot);
            if (item == nullptr) continue;
            const bool isBag = item->GetItemType() == CItem::TYPE_BAG;
            // Bags are left out while the store is itself a container. They still fill a slot, so
            // they are counted for the space check when buying.
            if (container && isBag) {
                ++m_nHiddenContainers;
                continue;
            }
            CScreenStoreItem row;
            row.m_pItem = item;
            row.m_nSlot = slot;
            row.m_nMaxCount = std::min(std::max(1, static_cast<int>(item->GetMaxStackable())), SELL_MAXNUM_STORETOBAG);
            row.m_nValue = row.m_nSingleValue = Clamp32(m_pStore->GetItemSellValue(*item));
            // The order matters. The refusal flag comes first, so in an ordinary shop even a bag
            // with it is disabled. After that bags are enabled, a container asks about type alone,
            // and a shop must also offer a price other than 0.
            if (!container && !buysAnything && (item->GetFlagsFile() & FILE_FLAG_REFUSED) != 0)
                row.m_bEnabled = 0;
            else if (isBag)
                row.m_bEnabled = 1;
            else if (container)
                row.m_bEnabled = m_pStore->IsValidSellType(*item) ? 1 : 0;
            else
                row.m_bEnabled = m_pStore->IsValidSellType(*item) && row.m_nSingleValue != 0 ? 1 : 0;
            for (const CScreenStoreItem& old : kept) {
                // Backpack items outlive the rebuild, so the pointer identifies the row exactly,
                // even between two equal stacks.
                if (old.m_pItem != item) continue;
                row.m_bSelected = 1;
                // An item that does not stack is sold singly. For a stack the earlier count is
                // held to the larger of its pieces and the row's maximum.
                row.m_nCount =
                    !Stacks(*item) ? 1 : std::min(old.m_nCount, std::max<int>(item->m_useCount1, row.m_nMaxCount));
                row.m_nValue = Clamp32(static_cast<int64_t>(row.m_nCount) * row.m_nSingleValue);
                break;
            }
            m_lGroupItems.push_back(row);
        }
        // Backpack rows own nothing.
        kept.clear();
        return;
    }
    // Each bag entry becomes a row with its own item, to be freed with the row.
    for (int i = 0; i < m_pBag->GetItemCount(); ++i) {
        CItem* item = FreshItem(*m_pBag, i);
        if (item == nullptr) continue;
        CScreenStoreItem row;
        row.m_pItem = item;
        row.m_bOwnsItem = true;
        row.m_nSlot = i;
        const int stock = static_cast<int>(m_pBag->GetItemNumInStock(i));
        row.m_nMaxCount = std::min(stock, SELL_MAXNUM_STORETOBAG);
        row.m_nStoreCount = stock;
        // What the store pays decides whether the row is enabled, not the difference shown as its
        // price.
        const int64_t paid = m_pStore->GetItemSellValue(*item);
        row.m_bEnabled = (item->GetFlagsFile() & FILE_FLAG_REFUSED) != 0
                             ? 0
                             : (m_pStore->IsValidSellType(*item) && paid != 0 ? 1 : 0);
        // What the party gains: the store's offer less the bag's own price. An offer of 50 against
        // 10 gives 40, and a bag that asks more than the store pays makes it negative.
        row.m_nValue = row.m_nSingleValue =
            Clamp32(paid - static_cast<int64_t>(m_pBag->GetItemBuyValue(*item, m_nCustomerCharisma, Reputation())));
        // The copies are new on each rebuild, so name, all three use counts and flags stand in for
        // the pointer. The value stays the price of one unit here, and UpdateGroupCost multiplies
        // it by the count.
        for (const CScreenStoreItem& old : kept) {
            if (old.m_pItem == nullptr || old.m_pItem->GetResRef() != item->GetResRef() ||
                old.m_pItem->m_useCount1 != item->m_useCount1 || old.m_pItem->m_useCount2 != item->m_useCount2 ||
                old.m_pItem->m_useCount3 != item->m_useCount3 || old.m_pItem->m_flags != item->m_flags)
                continue;
            row.m_bSelected = 1;
            row.m_nCount = std::min(row.m_nMaxCount, old.m_nCount);
            break;
        }
        m_lGroupItems.push_back(row);
    }
    // Kept rows of the bag own their copies; rows of the backpack (a bag just opened) own none.
    FreeRows(kept, 0);
}

// Row values already include the count, so they are simply added up.
void CScreenStore::UpdateStoreCost() {
    int64_t sum = 0;
    for (const CScreenStoreItem& row : m_lStoreItems)
        if (row.m_bSelected != 0) sum += row.m_nValue;
    m_nStoreCost = Clamp32(sum);
}

void CScreenStore::UpdateGroupCost() {
    int64_t sum = 0;
    // The two kinds of rows are priced differently. Three pieces at 20 from the backpack are
    // stored as 60, but from a bag as 20 with a count of 3, so the bag's value is multiplied here.
    for (const CScreenStoreItem& row : m_lGroupItems)
        if (row.m_bSelected != 0)
            sum += m_pBag != nullptr ? static_cast<int64_t>(row.m_nValue) * row.m_nCount : row.m_nValue;
    m_nGroupCost = Clamp32(sum);
}

void CScreenStore::SelectStoreItem(int row, bool on) {
    if (row < 0 || row >= static_cast<int>(m_lStoreItems.size())) return;
    CScreenStoreItem& item = m_lStoreItems[static_cast<size_t>(row)];
    item.m_bSelected = on ? 1 : 0;
    // Deselecting goes back to a single unit, so a count chosen earlier does not return when the
    // row is selected again.
    if (!on) {
        item.m_nCount = 1;
        item.m_nValue = item.m_nSingleValue;
    }
    UpdateStoreCost();
    // The update replaces the list, so the reference item must not be used after this call.
    UpdateBuySellPanel();
}

// Same steps as SelectStoreItem, on the party's side.
void CScreenStore::SelectGroupItem(int row, bool on) {
    if (row < 0 || row >= static_cast<int>(m_lGroupItems.size())) return;
    CScreenStoreItem& item = m_lGroupItems[static_cast<size_t>(row)];
    item.m_bSelected = on ? 1 : 0;
    if (!on) {
        item.m_nCount = 1;
        item.m_nValue = item.m_nSingleValue;
    }
    UpdateGroupCost();
    UpdateBuySellPanel();
}

// The count is held to the row's maximum and priced as held (a larger request must not change
// what the chosen units cost).
void CScreenStore::SetStoreItemCount(int row, unsigned int count) {
    if (row < 0 || row >= static_cast<int>(m_lStoreItems.size())) return;
    CScreenStoreItem& item = m_lStoreItems[static_cast<size_t>(row)];
    // A negative maximum is raised to 0 before the unsigned comparison, where it would look huge.
    // The panel update rebuilds the rows and carries counts over for selected rows only.
    item.m_nCount =
        static_cast<int>(std::min<unsigned int>(count, static_cast<unsigned int>(std::max(0, item.m_nMaxCount))));
    item.m_nValue = Clamp32(static_cast<int64_t>(item.m_nCount) * item.m_nSingleValue);
    UpdateBuySellPanel();
}

void CScreenStore::SetGroupItemCount(int row, unsigned int count) {
    if (row < 0 || row >= static_cast<int>(m_lGroupItems.size())) return;
    CScreenStoreItem& item = m_lGroupItems[static_cast<size_t>(row)];
    // For a stack in the backpack the limit is its own number of pieces if that is larger than the
    // row's maximum.
    int most = item.m_nMaxCount;
    if (item.m_pItem != nullptr) most = std::max<int>(item.m_pItem->m_useCount1, item.m_nMaxCount);
    item.m_nCount = static_cast<int>(std::min<unsigned int>(count, static_cast<unsigned int>(std::max(0, most))));
    item.m_nValue = Clamp32(static_cast<int64_t>(item.m_nCount) * item.m_nSingleValue);
    UpdateBuySellPanel();
}

// Measures the space the selection needs in the unit of its destination. A bag counts the pieces
// of stackable goods: 3 units of 5 are 15. The backpack counts stacks, rounded up: 25 with a limit
// of 20 gives (25 + 19) / 20 = 2. With onlyOneRow the count ends after the first selected row.
int CScreenStore::SlotsNeeded(bool onlyOneRow) const {
    int64_t need = 0;
    for (const CScreenStoreItem& row : m_lStoreItems) {
        if (row.m_bSelected == 0 || row.m_pItem == nullptr) continue;
        const int limit = row.m_pItem->GetMaxStackable();
        if (m_pBag != nullptr)
            need += limit > 1 ? static_cast<int64_t>(row.m_nCount) * row.m_pItem->m_useCount1 : row.m_nCount;
        else
            need += limit > 1 ? (static_cast<int64_t>(row.m_nCount) + limit - 1) / limit : row.m_nCount;
        if (onlyOneRow) break;
    }
    return static_cast<int>(std::min<int64_t>(need, INT32_MAX));
}

bool CScreenStore::IsBuyItemButtonClickable() const {
    // The goods pass from the store to the bag, so the store must be selling and an open bag must
    // be buying.
    if (m_pStore == nullptr || (m_pStore->GetStoreFlags() & FLAG_SELLS) == 0) return false;
    if (m_pBag != nullptr && (m_pBag->GetStoreFlags() & FLAG_BUYS) == 0) return false;
    const int need = SlotsNeeded(false);
    if (need == 0) return false;
    if (m_pBag != nullptr) {
        const int64_t capacity = m_pBag->GetCapacity();
        // A capacity of 0 means no limit.
        return capacity == 0 || capacity >= static_cast<int64_t>(m_pBag->GetNumItems()) + need;
    }
    // Each filled slot has either a row in the party list or a place in the hidden count. With 12
    // rows, 1 hidden bag and 3 slots needed the sum is exactly 16, which still fits.
    return static_cast<int64_t>(m_nHiddenContainers) + static_cast<int64_t>(m_lGroupItems.size()) + need <=
           BACKPACK_SLOTS;
}

// The reverse of buying: the store has to buy and an open bag has to sell. The chosen units must
// also fit the store's capacity, where 0 again means no limit.
bool CScreenStore::IsSellItemButtonClickable() const {
    if (m_pStore == nullptr || (m_pStore->GetStoreFlags() & FLAG_BUYS) == 0) return false;
    if (m_pBag != nullptr && (m_pBag->GetStoreFlags() & FLAG_SELLS) == 0) return false;
    int64_t sum = 0;
    for (const CScreenStoreItem& row : m_lGroupItems)
        if (row.m_bSelected != 0) sum += row.m_nCount;
    if (sum == 0) return false;
    const int64_t capacity = m_pStore->GetCapacity();
    return capacity == 0 || capacity >= static_cast<int64_t>(m_pStore->GetNumItems()) + sum;
}

// The lists have to be rebuilt before the costs, as these are sums over the new rows. Both steps
// run even without Lua, so callers can rely on fresh rows and totals.
void CScreenStore::UpdateBuySellPanel() {
    UpdateStoreItems();
    UpdateGroupItems();
    UpdateStoreCost();
    UpdateGroupCost();
    if (g_lua == nullptr || !store_screen::PushStoreTable()) return;
    const CGameSprite* member = SelectedCharacter();
    const bool usable = SelectedCharacterUsable(member) && m_pStore != nullptr;
    const uint32_t flags = m_pStore != nullptr ? m_pStore->GetStoreFlags() : 0;
    const bool canBuy = usable && (flags & FLAG_SELLS) != 0;
    const bool canSell = usable && (flags & FLAG_BUYS) != 0;
    const uint32_t gold = PartyGold();
    const uint32_t storeCost = static_cast<uint32_t>(m_nStoreCost);
    const bool clickable =
        !store_screen::Multiplayer() ||
        (member != nullptr && member->m_remotePlayerID == g_pKorvanQuorin->m_cNetwork.m_idLocalPlayer);

    lua_newtable(g_lua);
    int index = 1;
    for (const CScreenStoreItem& row : m_lStoreItems) {
        lua_newtable(g_lua);
        if (row.m_pItem != nullptr) {
            row.m_pItem->PushToLua(0);
            // These two fields go into the item's own table, which is still on top of the stack.
            // After the setfield below it, fields belong to the row.
            store_screen::Field("stackSize", Stacks(*row.m_pItem) ? row.m_pItem->m_useCount1 : 0);
            store_screen::Field("count", row.m_nStoreCount);
            lua_setfield(g_lua, -2, "item");
            store_screen::Field("label", Label(*row.m_pItem, row.m_nStoreCount, row.m_nStoreCount != UNLIMITED));
        }
        store_screen::Field("amountSelected", row.m_nCount > 1 ? row.m_nCount : 0);
        store_screen::Field("maxCount", row.m_nMaxCount);
        store_screen::Field("value", row.m_nSingleValue);
        store_screen::Field("highlight", row.m_bSelected);
        // A selected row stays valid even when the gold left would not pay for another one.
        bool valid = row.m_bSelected != 0;
        const uint32_t value = static_cast<uint32_t>(row.m_nValue);
        // The first comparison keeps the unsigned subtraction from wrapping. With 300 gold and 250
        // already chosen, a row at 60 is not valid because 50 remains.
        if (row.m_bEnabled != 0 && gold >= storeCost && gold - storeCost >= value) {
            const bool typeRefused =
                m_pBag != nullptr && row.m_pItem != nullptr && !m_pBag->IsValidSellType(*row.m_pItem);
            valid = row.m_bSelected != 0 || (canBuy && !typeRefused);
        }
        store_screen::Field("valid", valid ? 1 : 0);
        store_screen::Field("clickable", clickable ? 1 : 0);
        lua_rawseti(g_lua, -2, index++);
    }
    lua_setfield(g_lua, -2, "storeItems");

    lua_newtable(g_lua);
    index = 1;
    for (const CScreenStoreItem& row : m_lGroupItems) {
        lua_newtable(g_lua);
        // Without a store or a character the local player may use, the rows are sent as empty
        // tables.
        if (usable && row.m_pItem != nullptr) {
            row.m_pItem->PushToLua(0);
            lua_setfield(g_lua, -2, "item");
            // Matches the pricing in UpdateGroupCost: per unit for a bag, count included for the
            // backpack.
            store_screen::Field("value", m_pBag != nullptr ? static_cast<lua_Number>(row.m_nValue) * row.m_nCount
                                                           : row.m_nValue);
            if (m_pBag != nullptr) {
                store_screen::Field("numInStock", row.m_nStoreCount);
                store_screen::Field("label", Label(*row.m_pItem, row.m_nStoreCount, true));
            } else if (!Stacks(*row.m_pItem)) {
                store_screen::Field("label", Label(*row.m_pItem, 0, false));
            } else {
                store_screen::Field("numInStock", row.m_pItem->m_useCount1);
                store_screen::Field("label", Label(*row.m_pItem, row.m_pItem->m_useCount1, true));
            }
            store_screen::Field("highlight", row.m_bSelected);
            store_screen::Field("valid", canSell && row.m_bEnabled != 0 ? 1 : 0);
            if (row.m_nCount > 1) store_screen::Field("count", row.m_nCount);
        }
        lua_rawseti(g_lua, -2, index++);
    }
    lua_setfield(g_lua, -2, "groupItems");
    lua_pop(g_lua, 1);
}

// The copy shares the item with the list but is marked as not owning it, so the caller must not
// free it. The pointer holds only until the list is next rebuilt.
void CScreenStore::GetStoreItem(int row, CScreenStoreItem& out) const {
    out = row >= 0 && row < static_cast<int>(m_lStoreItems.size()) ? m_lStoreItems[static_cast<size_t>(row)]
                                                                   : CScreenStoreItem();
    out.m_bOwnsItem = false;
}

// Same ownership rule as GetStoreItem.
void CScreenStore::GetGroupItem(int row, CScreenStoreItem& out) const {
    out = row >= 0 && row < static_cast<int>(m_lGroupItems.size()) ? m_lGroupItems[static_cast<size_t>(row)]
                                                                   : CScreenStoreItem();
    out.m_bOwnsItem = false;
}

// Sets the flags alone. Costs and panel follow with the next UpdateBuySellPanel.
void CScreenStore::SelectAllStoreItems(bool on) {
    for (CScreenStoreItem& row : m_lStoreItems)
        row.m_bSelected = on ? 1 : 0;
}

void CScreenStore::SelectAllGroupItems(bool on) {
    for (CScreenStoreItem& row : m_lGroupItems)
        row.m_bSelected = on ? 1 : 0;
}

void CScreenStore::DestroyStoreItems(int direct) { FreeRows(m_lStoreItems, direct); }

void CScreenStore::DestroyGroupItems(int direct) { FreeRows(m_lGroupItems, direct); }

// Leaves the view alone if the row is already visible, and otherwise puts the row at the top. The
// result is then held back so that the last page is full, and it is 0 when the rows all fit.
int CScreenStore::ScrollTo(int top, int row, int rows) {
    if (row < top || row >= top + STORE_SLOTS) top = row;
    return std::min(top, std::max(0, rows - STORE_SLOTS));
}

// --- Buying and selling -----------------------------------------------------------------------

void CScreenStore::OnBuyItemButtonClick() {
    CVanGame* game = store_screen::Game();
    if (game == nullptr || m_pStore == nullptr || (m_pStore->GetStoreFlags() & FLAG_SELLS) == 0 ||
        !IsBuyItemButtonClickable())
        return;
    // Compared as signed 64-bit numbers because the cost is negative when the open bag gives more
    // than the store asks.
    if (static_cast<int64_t>(m_nStoreCost) > static_cast<int64_t>(game->m_nPartyGold)) {
        store_screen::PopupInfo(STRREF_NOT_ENOUGH_GOLD);
        return;
    }
    const int portrait = m_nSelectedCharacter;
    CGameSprite* member = SelectedCharacter();
    int64_t gold = game->m_nPartyGold;
    // The first unit that goes through is remembered for scrolling, and a copy of its item for the
    // sound.
    int firstRow = -1;
    int firstSlot = -1;
    CItem* firstItem = nullptr;
    for (size_t position = 0; position < m_lStoreItems.size(); ++position) {
        CScreenStoreItem& row = m_lStoreItems[position];
        if (row.m_bSelected == 0 || row.m_nCount == 0) continue;
        // Within this loop m_pStore is not compressed, so the remaining rows can go on using the
        // entry indices they were built with.
        for (int unit = 0; unit < row.m_nCount; ++unit) {
            // Every unit is paid from what is left: a row priced before a change never buys on credit.
            if (row.m_nSingleValue > gold) break;
            int placedSlot = -1;
            CItem* item = nullptr;
            if (m_pBag != nullptr) {
                // The item is made from the entry before the stock is reduced, as the entry may be
                // gone afterwards.
                item = FreshItem(*m_pStore, row.m_nSlot);
                if (item == nullptr) continue;
                if (m_pStore->RemoveItem(row.m_nSlot, 0) == 0) {
                    game->AddDisposableItem(item);
                    continue;
                }
                // The copy is taken before AddItem gets the item, and the announcements and the
                // sound work from it.
                CItem copy(*item);
                m_pBag->AddItem(*item);
                AnnounceAdd(*m_pBag, copy);
                AnnounceRemove(*m_pStore, copy.GetResRef(), 0, 0);
                // The item was copied into the bag's stock, so the object itself is handed to the
                // game for disposal.
                game->AddDisposableItem(item);
                item = nullptr;
                if (firstItem == nullptr) firstItem = new CItem(copy);
            } else {
                if (member == nullptr) break;
                // This slot is an index into m_items, not counted from the backpack's start, which
                // is why BACKPACK_FIRST is added and taken off below.
                int slot = game->FindEmptyItemPersonalInventory(static_cast<int16_t>(portrait));
                CItem* sample = FreshItem(*m_pStore, row.m_nSlot);
                if (sample == nullptr) continue;
                if (slot == -1) {
                    // With no empty slot, a stack of the same item with enough room will do: 15
                    // held and 5 more fit a limit of 20, while 16 and 5 do not.
                    for (int s = 0; s < BACKPACK_SLOTS && slot == -1; ++s) {
                        const CItem* held = BackpackItem(member, s);
                        if (held != nullptr && held->GetResRef() == sample->GetResRef() &&
                            static_cast<int>(held->m_useCount1) + sample->m_useCount1 <= sample->GetMaxStackable())
                            slot = BACKPACK_FIRST + s;
                    }
                }
                // No place at all: the sample is freed and the stock is not reduced, so the unit
                // costs nothing.
                if (slot == -1) {
                    delete sample;
                    continue;
                }
                item = sample;
                const uint32_t flags = item->m_flags;
                if (m_pStore->RemoveItem(row.m_nSlot, 0) == 0) {
                    game->AddDisposableItem(item);
                    continue;
                }
                // After the swap the item may have been merged into a stack, so name and sound are
                // taken from this record, and the flags were read earlier.
                const CItem record(*item);
                uint32_t strRef = 0;
                CItem* hand = item;
                // hand goes in holding the item and comes out holding whatever the inventory did
                // not take. On failure the unit is put back into the stock and not charged.
                if (game->SwapItemPersonalInventory(static_cast<int16_t>(portrait), hand, static_cast<int16_t>(slot),
                                                    strRef, ALL_UNITS, 0, 1, 1) == 0) {
                    m_pStore->AddItem(*item);
                    game->AddDisposableItem(item);
                    continue;
                }
                if (hand != nullptr) {
                    // What did not fit goes back to the store.
                    m_pStore->AddItem(*hand);
                    game->AddDisposableItem(hand);
                }
                AnnounceRemove(*m_pStore, record.GetResRef(), 1, flags & CItem::FLAG_IDENTIFIED);
                placedSlot = slot - BACKPACK_FIRST;
                if (firstItem == nullptr) firstItem = new CItem(record);
            }
            // Reached only after a unit has been placed, so a row that got nothing stays selected.
            // The units still to come are not affected, as the loop goes by the count.
            row.m_bSelected = 0;
            gold -= row.m_nSingleValue;
            if (firstRow == -1) {
                firstRow = static_cast<int>(position);
                firstSlot = placedSlot;
            }
        }
    }
    // The units were paid from the local purse, and the party's gold is now changed once by the
    // difference.
    game->AddPartyGold(Clamp32(gold - static_cast<int64_t>(game->m_nPartyGold)));
    if (firstRow != -1) {
        // Brings the first bought row and the slot it went to into view. A purchase into a bag has
        // no backpack slot, so the party list does not move.
        m_nTopStoreItem = ScrollTo(m_nTopStoreItem, firstRow, static_cast<int>(m_lStoreItems.size()));
        if (firstSlot != -1)
            m_nTopGroupItem = ScrollTo(m_nTopGroupItem, firstSlot, static_cast<int>(m_lGroupItems.size()));
    }
    if (firstItem != nullptr) {
        if (CScreenInventory* inventory = g_pKorvanQuorin->GetEngineInventory())
            inventory->PlaySwapSound(firstItem, nullptr);
        delete firstItem;
    }
    UpdateBuySellPanel();
}

void CScreenStore::OnSellItemButtonClick() {
    CVanGame* game = store_screen::Game();
    if (game == nullptr || m_pStore == nullptr || (m_pStore->GetStoreFlags() & FLAG_BUYS) == 0 ||
        !IsSellItemButtonClickable())
        return;
    // The group cost is what the party earns. If it is negative, say -40 because the bag asks more
    // than the store pays, the party needs at least 40 gold.
    if (static_cast<int64_t>(game->m_nPartyGold) < -static_cast<int64_t>(m_nGroupCost)) {
        store_screen::PopupInfo(STRREF_NOT_ENOUGH_GOLD);
        return;
    }
    const int portrait = m_nSelectedCharacter;
    const bool takesStolen = (m_pStore->GetStoreFlags() & FLAG_BUYS_STOLEN) != 0;
    int64_t gold = game->m_nPartyGold;
    int firstStoreIndex = -1;
    int firstSlot = -1;
    bool sold = false;
    bool refused = false;
    CItem* lastTaken = nullptr;
    // A refused stolen item ends the whole sale, but units sold before it stay sold and are paid
    // for after the loop.
    for (CScreenStoreItem& row : m_lGroupItems) {
        if (refused) break;
        if (row.m_bSelected == 0 || row.m_nCount == 0) continue;
        const int units = row.m_nCount;
        for (int unit = 0; unit < units && !refused; ++unit) {
            int storeIndex = 0;
            if (m_pBag != nullptr) {
                CItem* item = FreshItem(*m_pBag, row.m_nSlot);
                if (item == nullptr) continue;
                // Checked before the bag's stock is reduced, so a refused item is still in the
                // bag.
                if ((item->m_flags & ITEM_STOLEN) != 0 && !takesStolen) {
                    delete item;
                    store_screen::PopupInfo(STRREF_STOLEN_REFUSED);
                    refused = true;
                    break;
                }
                if (m_pBag->RemoveItem(row.m_nSlot, 0) == 0) {
                    delete item;
                    continue;
                }
                // Copied before the store receives the item, so both announcements describe it as
                // it was when it left the bag.
                CItem copy(*item);
                storeIndex = m_pStore->AddItem(*item);
                AnnounceAdd(*m_pStore, copy);
                AnnounceRemove(*m_pBag, copy.GetResRef(), 0, 0);
                game->AddDisposableItem(item);
            } else {
                CItem* inSlot = nullptr;
                uint32_t name = 0;
                CResRef icon;
                CResRef resource;
                uint16_t count = 0;
                // Looks at the slot without taking anything out. If an earlier unit has emptied
                // it, there is nothing to sell and the unit is skipped.
                game->InventoryInfoPersonal(static_cast<int16_t>(portrait),
                                            static_cast<int16_t>(BACKPACK_FIRST + row.m_nSlot), inSlot, name, icon,
                                            resource, count);
                if (inSlot == nullptr) continue;
                // A container takes stolen goods whatever its flags say, since nothing is being
                // sold there.
                if ((inSlot->m_flags & ITEM_STOLEN) != 0 && !takesStolen && !IsContainer()) {
                    store_screen::PopupInfo(STRREF_STOLEN_REFUSED);
                    refused = true;
                    break;
                }
                CItem* taken = nullptr;
                uint32_t strRef = 0;
                // Swapping with an empty hand takes out the whole stack, even when a single piece
                // is to be sold.
                game->SwapItemPersonalInventory(static_cast<int16_t>(portrait), taken,
                                                static_cast<int16_t>(BACKPACK_FIRST + row.m_nSlot), strRef, ALL_UNITS,
                                                0, 1, 0);
                if (taken == nullptr) continue;
                CItem copy(*taken);
                // One piece is sold for each pass. From a stack of 5 the store gets a copy with
                // count 1, and the other 4 go back to the slot. The last piece takes the other
                // branch and leaves the slot empty.
                const bool split = Stacks(*taken) && taken->m_useCount1 > 1;
                if (split) copy.m_useCount1 = 1;
                // A second copy for the announcement, made before AddItem receives the first.
                CItem announced(copy);
                storeIndex = m_pStore->AddItem(copy);
                if (split) {
                    --taken->m_useCount1;
                    game->SwapItemPersonalInventory(static_cast<int16_t>(portrait), taken,
                                                    static_cast<int16_t>(BACKPACK_FIRST + row.m_nSlot), strRef,
                                                    ALL_UNITS, 0, 0, 0);
                    // The slot was emptied a moment ago: anything handed back would be lost.
                    if (taken != nullptr) game->AddDisposableItem(taken);
                } else {
                    // Keeps a copy of the latest item that left the backpack completely, for the
                    // swap sound. The item itself goes to the game for disposal.
                    delete lastTaken;
                    lastTaken = new CItem(*taken);
                    game->AddDisposableItem(taken);
                    // The row's item went with the slot.
                    row.m_pItem = nullptr;
                }
                AnnounceAdd(*m_pStore, announced);
            }
            row.m_bSelected = 0;
            // Paid at the price of one unit for each unit that actually changed hands.
            gold += row.m_nSingleValue;
            if (!sold) {
                firstStoreIndex = storeIndex;
                firstSlot = row.m_nSlot;
            }
            sold = true;
        }
    }
    game->AddPartyGold(Clamp32(gold - static_cast<int64_t>(game->m_nPartyGold)));
    if (sold) {
        // The store list on screen is not rebuilt yet, so the store's own item count is used as
        // the number of rows.
        m_nTopStoreItem = ScrollTo(m_nTopStoreItem, firstStoreIndex, m_pStore->GetItemCount());
        m_nTopGroupItem = ScrollTo(m_nTopGroupItem, firstSlot, static_cast<int>(m_lGroupItems.size()));
        // Putting things into a container sounds like moving an item, while a sale in a shop has
        // its own sound.
        if (IsContainer()) {
            if (CScreenInventory* inventory = g_pKorvanQuorin->GetEngineInventory())
                inventory->PlaySwapSound(lastTaken, nullptr);
        } else {
            PlayGUISound(CResRef("ACT_03D"));
        }
    }
    delete lastTaken;
    UpdateBuySellPanel();
}

// --- Stealing ---------------------------------------------------------------------------------

bool CScreenStore::IsThiefSelected() const {
    // Two conditions must hold: a class from the list below, and a subclass check that accepts 4
    // or 5. The class alone is not enough.
    const CGameSprite* member = SelectedCharacter();
    if (member == nullptr) return false;
    const CAIObjectType& type = member->m_typeAI;
    switch (type.GetClass()) {
    case 4:
    case 5:
    case 9:
    case 10:
    case 13:
    case 15:
        break;
    default:
        return false;
    }
    return type.IsUsableSubClass(4, 1) != 0 || type.IsUsableSubClass(5, 1) != 0;
}

// Needs a thief in range and room for the loot in the open bag or the backpack.
bool CScreenStore::IsStealItemButtonClickable() const {
    if (m_pStore == nullptr || !IsThiefSelected() || !IsCharacterInRange(static_cast<int16_t>(m_nSelectedCharacter)))
        return false;
    int selected = 0;
    for (const CScreenStoreItem& row : m_lStoreItems)
        if (row.m_bSelected != 0) ++selected;
    // Exactly one row must be selected, which is why the space for the first selected row is all
    // that needs counting.
    if (selected != 1) return false;
    const int need = SlotsNeeded(true);
    if (m_pBag != nullptr) {
        const int64_t capacity = m_pBag->GetCapacity();
        return capacity == 0 || capacity >= static_cast<int64_t>(m_pBag->GetNumItems()) + need;
    }
    return static_cast<int64_t>(need) + static_cast<int64_t>(m_lGroupItems.size()) + m_nHiddenContainers <=
           BACKPACK_SLOTS;
}

void CScreenStore::OnStealItemButtonClick() {
    CVanGame* game = store_screen::Game();
    if (game == nullptr || !IsStealItemButtonClickable()) return;
    PlayGUISound(CResRef("GAM_36"));
    CGameSprite* thief = SelectedCharacter();
    if (thief == nullptr) return;
    const int skill = thief->GetActiveStats().GetAtOffset(CDerivedStats::OFFSET_PICKPOCKET);
    const int failure = m_pStore->GetStealFailure();
    // Skill less the store's difficulty, or 0 if the skill is lower. A difficulty of 100 also
    // gives 0 whatever the skill. Skill 75 against 30 gives 45, so rolls of 1 to 45 succeed and 46
    // to 100 fail.
    const int chance = failure == 100 || skill < failure ? 0 : skill - failure;
    const int portrait = m_nSelectedCharacter;
    for (CScreenStoreItem& row : m_lStoreItems) {
        if (row.m_bSelected == 0) continue;
        const int roll = rand() % 100 + 1;
        if (roll > chance) {
            CGameObject* keeper = nullptr;
            // The keeper is optional here. Without one the trigger is still posted and the store
            // still closes, and the cast below gives null.
            if (m_cAIProprietor.m_instance != -1 &&
                CGameObjectArray::GetShare(m_cAIProprietor.m_instance, &keeper) != CGameObjectArray::SUCCESS)
                keeper = nullptr;
            store_screen::Post(new CMessageSetTrigger(CAITrigger(CAITrigger::STEALFAILED, thief->m_typeAI, 0),
                                                      thief->m_id, m_cAIProprietor.m_instance));
            // The keeper trades no more with this party: the store's copy loses every flag, and
            // the keeper will not talk again.
            m_pStore->SetStoreFlags(0);
            if (auto* sprite = dynamic_cast<CGameSprite*>(keeper)) sprite->m_dialogInterrupt = 0;
            // The world screen is made active before it is asked to stop the store. Without a
            // world screen the store stops itself.
            CScreenWorld* world = g_pKorvanQuorin->GetEngineWorld();
            if (world != nullptr) {
                if (g_pKorvanQuorin->GetActiveEngine() != world) g_pKorvanQuorin->SelectEngine(world);
                world->StopStore();
            } else {
                StopStore();
            }
            // Returns at once, as the store has been closed and its rows must not be used any
            // further.
            return;
        }
        // Unlike a purchase, a theft needs an empty slot and is not added to an existing stack.
        // One unit is taken, whatever count the row holds.
        int slot = game->FindEmptyItemPersonalInventory(static_cast<int16_t>(portrait));
        if (slot == -1) continue;
        CItem* item = FreshItem(*m_pStore, row.m_nSlot);
        if (item == nullptr) continue;
        if (m_pStore->RemoveItem(row.m_nSlot, 0) == 0) {
            game->AddDisposableItem(item);
            continue;
        }
        // Marked before it enters the inventory, so that the mark arrives with it. The paths that
        // return the item take the mark off again, so the store does not get its own goods back as
        // stolen.
        item->m_flags |= ITEM_STOLEN;
        // The name is saved before the swap, as the item may no longer exist when the removal is
        // announced.
        const CResRef name = item->GetResRef();
        uint32_t strRef = 0;
        CItem* hand = item;
        if (game->SwapItemPersonalInventory(static_cast<int16_t>(portrait), hand, static_cast<int16_t>(slot), strRef,
                                            ALL_UNITS, 0, 1, 1) == 0) {
            item->m_flags &= ~ITEM_STOLEN;
            m_pStore->AddItem(*item);
            game->AddDisposableItem(item);
            continue;
        }
        if (hand != nullptr) {
            hand->m_flags &= ~ITEM_STOLEN;
            m_pStore->AddItem(*hand);
            game->AddDisposableItem(hand);
        }
        AnnounceRemove(*m_pStore, name, 0, 0);
        row.m_bSelected = 0;
    }
    UpdateBuySellPanel();
}

// --- Bags -------------------------------------------------------------------------------------

void CScreenStore::OpenBag(const CResRef& name) {
    // No name names no bag: an empty one would be written back under the empty name.
    if (m_pStore == nullptr || !name.IsValid()) return;
    // A bag already open is written back first: replacing it would lose what was moved into it.
    if (m_pBag != nullptr) CloseBag(1);
    // The bag is loaded into a local store first, so m_pBag never holds one whose load failed.
    auto bag = std::make_unique<CStore>();
    if (!LoadForRole(*bag, name, 1)) return;
    // The backpack rows own nothing: the bag's rows take their place.
    m_lGroupItems.clear();
    m_pBag = std::move(bag);
    // Prices and maximum counts change once a bag is open, so selections made without it are
    // dropped.
    SelectAllStoreItems(false);
    UpdateBuySellPanel();
}

// The rows are deselected before the rebuild for a reason: UpdateGroupItems frees unselected rows,
// but its backpack part drops kept rows without freeing them, so a selected bag row would leak its
// item.
void CScreenStore::OnCloseBagButtonClick() {
    CloseBag(1);
    SelectAllGroupItems(false);
    UpdateBuySellPanel();
}
