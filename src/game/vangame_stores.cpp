// The session's stores: the host's cache of held stores and the store operations of scripts,
// creatures and containers, in single play (load, change, write back) and in a network session
// (the host changes its held copy, a client tells the others and marks its copy stale).
#include "game/vangame.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "app/ckorvanquorin.h"
#include "creature/citem.h"
#include "net/QuNetwork.h"
#include "net/ckorvanmessage.h"
#include "net/cmessagestore.h"

namespace {

// A bag refuses an item: not of a kind it takes, or no room left.
constexpr uint32_t STRREF_BAG_FULL = 0xF0033F;
constexpr uint32_t STRREF_BAG_REFUSES_KIND = 0xF00340;

enum class CStoreRole { SINGLE, HOST, CLIENT };

// A machine with no open session counts as single play, even when it is set as hosting.
CStoreRole Role() {
    if (g_pKorvanQuorin == nullptr || g_pKorvanQuorin->m_cNetwork.m_bSessionOpen != 1) return CStoreRole::SINGLE;
    return g_pKorvanQuorin->m_cNetwork.m_bHosting == 1 ? CStoreRole::HOST : CStoreRole::CLIENT;
}

// Takes ownership of the message: it goes to the handler, or is deleted here when there is no
// application object to carry it.
void Post(CMessage* message) {
    if (g_pKorvanQuorin != nullptr)
        g_pKorvanQuorin->m_cMessageHandler.AddMessage(message, 0);
    else
        delete message;
}

// The signature is the test for a store that was really read; the name alone proves nothing.
bool Loaded(const CStore& store) { return std::memcmp(store.GetSignature(), "STORV1.0", 8) == 0; }

// One operation's view of a store: the working copy, and the holds the operation takes on the
// host's copy, which End gives back.
class CStoreWork {
  public:
    // The role is read once and kept, so that Begin, the changes and End agree even if the session
    // closes in between, as it can in Begin.
    CStoreWork(CVanGame& game, const CResRef& name) : m_game(game), m_name(name), m_role(Role()) {}
    // A copied object would give the same holds back a second time in its destructor.
    CStoreWork(const CStoreWork&) = delete;
    CStoreWork& operator=(const CStoreWork&) = delete;
    ~CStoreWork() { End(); }

    // Gets the working copy; false when a client cannot have the store (the session is then
    // closed).
    bool Begin(bool readOnly) {
        // The host takes its hold before reading the working copy. Demanding with refresh writes
        // an already held store out first, so the read that follows sees its latest changes.
        if (m_role == CStoreRole::HOST) {
            m_game.DemandServerStore(m_name, 1);
            m_bHostHolds = true;
        }
        m_copy.SetResRef(m_name);
        // Only a client tests whether the store loaded. Single play and the host get true in
        // either case.
        if (m_role != CStoreRole::CLIENT || Loaded(m_copy)) return true;
        CKorvanMessage& messages = g_pKorvanQuorin->m_cKorvanMessage;
        if (!messages.DemandResourceFromServer(m_name.GetResRefStr(), CStore::RESOURCE_TYPE, 1, 1, readOnly ? 1 : 0)) {
            g_pKorvanQuorin->m_cNetwork.CloseSession(1);
            return false;
        }
        // The host answered the demand by holding the store for this machine.
        m_bClientHolds = true;
        // The first read found nothing usable, so the name is set again to read what the demand
        // brought.
        m_copy.SetResRef(m_name);
        return true;
    }
    // Before a client's first change: the host holds the store while it is changed.
    void BeforeChange() {
        // Single play needs no hold and the host took its own in Begin. The flag also keeps a
        // client to one demand per operation, though TakeItemFromStore calls this for each unit.
        if (m_role != CStoreRole::CLIENT || m_bClientHolds) return;
        Post(new CMessageStoreDemand(m_name, false, -1, -1));
        m_bClientHolds = true;
    }
    // After a change was sent: where the change also applies here.
    CStore* Changed() {
        // Callers must test the result for null. A client gets null because its change is made
        // elsewhere, and the host gets null when the store is not in its cache. On the host the
        // result is the held copy, so the working copy keeps its old contents and indexes.
        switch (m_role) {
        case CStoreRole::HOST:
            return m_game.GetServerStore(m_name);
        case CStoreRole::CLIENT:
            CStore::InvalidateStore(m_name);
            return nullptr;
        default:
            return &m_copy;
        }
    }
    // Gives back exactly what was taken, and clears the flags so that a second call does nothing.
    // The destructor calls it, so each early return in the operations releases its holds too.
    void End() {
        // Only single play writes the working copy back. On the host the changes are in the held
        // copy, which ReleaseServerStore writes when the last hold goes.
        if (m_role == CStoreRole::SINGLE && m_bChanged) m_copy.Marshal();
        if (m_bClientHolds) Post(new CMessageStoreDemand(m_name, true, -1, -1));
        if (m_bHostHolds) m_game.ReleaseServerStore(m_name);
        m_bClientHolds = m_bHostHolds = m_bChanged = false;
    }
    bool Networked() const { return m_role != CStoreRole::SINGLE; }
    bool Hosting() const { return m_role == CStoreRole::HOST; }

    CVanGame& m_game;
    CResRef m_name;
    CStoreRole m_role;
    CStore m_copy;
    // Set by the operations after a change to their target. Without it, a change in single play
    // would be lost at End.
    bool m_bChanged = false;

  private:
    bool m_bClientHolds = false;
    bool m_bHostHolds = false;
};

} // namespace

// Holds are counted per slot. If the store cannot be loaded or no slot is free, nothing is held
// and nothing is reported, so a caller that must know asks GetServerStore afterwards.
void CVanGame::DemandServerStore(const CResRef& store, int refresh) {
    for (int slot = 0; slot < MAX_SERVER_STORES; ++slot) {
        // All slots are searched for the store before a free one is used. Otherwise a store held
        // in a later slot could be loaded a second time into an earlier one, and the two copies
        // would drift apart.
        if (m_serverStores[slot] == nullptr || m_serverStores[slot]->GetResRef() != store) continue;
        if (refresh != 0) m_serverStores[slot]->Marshal();
        // The count stops at its maximum, because wrapping to 0 would make a store in use look
        // unheld.
        if (m_serverStoreRefs[slot] < UINT32_MAX) ++m_serverStoreRefs[slot];
        return;
    }
    for (int slot = 0; slot < MAX_SERVER_STORES; ++slot) {
        if (m_serverStores[slot] != nullptr) continue;
        auto held = std::make_unique<CStore>(store);
        // A store that did not load takes up no slot.
        if (!Loaded(*held)) return;
        held->CompressItems();
        m_serverStores[slot] = std::move(held);
        m_serverStoreRefs[slot] = 1;
        return;
    }
}

// Each demand needs its own release: after three demands, the first two releases only lower the
// count and the third writes the store and frees the slot. A store that is not held is ignored.
void CVanGame::ReleaseServerStore(const CResRef& store) {
    for (int slot = 0; slot < MAX_SERVER_STORES; ++slot) {
        if (m_serverStores[slot] == nullptr || m_serverStores[slot]->GetResRef() != store) continue;
        if (m_serverStoreRefs[slot] > 1) {
            --m_serverStoreRefs[slot];
            return;
        }
        // The store is written before it is destroyed, as changes made since the last write exist
        // only in this copy.
        m_serverStores[slot]->Marshal();
        m_serverStores[slot].reset();
        m_serverStoreRefs[slot] = 0;
        return;
    }
}

// The pointer stays owned by the cache. It is valid until the last hold is released or the cache
// is cleared.
CStore* CVanGame::GetServerStore(const CResRef& store) const {
    for (const std::unique_ptr<CStore>& held : m_serverStores)
        if (held != nullptr && held->GetResRef() == store) return held.get();
    return nullptr;
}

// Writes the held stores but keeps them and their counts, so operations can go on afterwards.
void CVanGame::MarshalServerStores() {
    for (const std::unique_ptr<CStore>& held : m_serverStores)
        if (held != nullptr) held->Marshal();
}

// Nothing is written here. Changes that must be kept need MarshalServerStores first.
void CVanGame::ClearServerStores() {
    for (int slot = 0; slot < MAX_SERVER_STORES; ++slot) {
        m_serverStores[slot].reset();
        m_serverStoreRefs[slot] = 0;
    }
    m_serverStoreHolds.clear();
}

// Records who holds what on top of the slot's own count. If player 1 demands a store twice and
// player 2 once, the slot counts 3 and the two entries count 2 and 1.
void CVanGame::DemandServerStoreFor(int32_t playerId, const CResRef& store) {
    DemandServerStore(store, 1);
    // A store that could not be held (no such store, a full cache) is held for nobody.
    if (GetServerStore(store) == nullptr) return;
    for (CServerStoreHold& hold : m_serverStoreHolds) {
        if (hold.m_playerId != playerId || hold.m_store != store) continue;
        if (hold.m_count < UINT32_MAX) ++hold.m_count;
        return;
    }
    m_serverStoreHolds.push_back(CServerStoreHold{playerId, store, 1});
}

// A player without a recorded hold gets false and the slot's count stays as it is, so one player
// cannot give back another's hold.
bool CVanGame::ReleaseServerStoreFor(int32_t playerId, const CResRef& store) {
    const auto found =
        std::find_if(m_serverStoreHolds.begin(), m_serverStoreHolds.end(), [&](const CServerStoreHold& hold) {
            return hold.m_playerId == playerId && hold.m_store == store;
        });
    if (found == m_serverStoreHolds.end()) return false;
    if (--found->m_count == 0) m_serverStoreHolds.erase(found);
    ReleaseServerStore(store);
    return true;
}

bool CVanGame::ServerStoreHeldBy(int32_t playerId, const CResRef& store) const {
    return std::any_of(m_serverStoreHolds.begin(), m_serverStoreHolds.end(), [&](const CServerStoreHold& hold) {
        return hold.m_playerId == playerId && hold.m_store == store;
    });
}

// The player's entries are first moved out of the list and only then released, so the list is
// complete again before any store is written or freed.
void CVanGame::ReleaseServerStoresOf(int32_t playerId) {
    std::vector<CServerStoreHold> gone;
    for (auto at = m_serverStoreHolds.begin(); at != m_serverStoreHolds.end();) {
        if (at->m_playerId == playerId) {
            gone.push_back(*at);
            at = m_serverStoreHolds.erase(at);
        } else {
            ++at;
        }
    }
    // An entry stands for m_count demands, so it takes as many releases to bring the slot's count
    // down by the same amount.
    for (const CServerStoreHold& hold : gone)
        for (uint32_t n = 0; n < hold.m_count; ++n)
            ReleaseServerStore(hold.m_store);
}

// Adds the stock of each matching entry: entries with 3 and 4 units give 7. The sum is kept in 64
// bits and capped at the largest int. A client that cannot get the store returns 0, the same as
// for an item not in stock.
int CVanGame::FindItemInStore(const CResRef& store, const CResRef& item, int identifiedOnly) {
    CStoreWork work(*this, store);
    if (!work.Begin(true)) return 0;
    int64_t total = 0;
    for (int index = 0; index < work.m_copy.GetItemCount(); ++index) {
        const CStoreFileItem* entry = work.m_copy.GetPointerToItem(index);
        if (entry->m_itemId != item) continue;
        if (identifiedOnly != 0 && (entry->m_flags & CItem::FLAG_IDENTIFIED) == 0) continue;
        total += work.m_copy.GetItemNumInStock(index);
    }
    return static_cast<int>(std::min<int64_t>(total, 0x7FFFFFFF));
}

// Returns the units taken here. Removing whole entries with TAKE_ALL adds nothing to that number,
// so it gives 0 even when the store had the item.
int16_t CVanGame::TakeItemFromStore(const CResRef& store, const CResRef& item, int count) {
    CStoreWork work(*this, store);
    if (!work.Begin(false)) return 0;
    int taken = 0;
    // Takes one unit (or the whole entry) where the change applies here; the units counted.
    auto take = [&](int localIndex, bool all) {
        if (work.Networked()) {
            work.BeforeChange();
            Post(new CMessageStoreRemoveItem(store, item, all ? 1 : 0, -1, -1));
            CStore* held = work.Changed();
            if (held == nullptr) return;
            // The index in the working copy does not fit the held one, which is compressed after
            // each removal. The entry is therefore looked up again by name for each unit.
            const int32_t index = held->GetItemIndex(item, 0, 0);
            if (index == CStore::NOT_FOUND) return;
            if (held->RemoveItem(index, all ? 1 : 0) != 0 && !all) ++taken;
            held->CompressItems();
        } else {
            work.m_bChanged = true;
            if (work.m_copy.RemoveItem(localIndex, all ? 1 : 0) != 0 && !all) ++taken;
        }
    };
    for (int index = 0; index < work.m_copy.GetItemCount(); ++index) {
        if (work.m_copy.GetItemId(index) != item) continue;
        if (count == TAKE_ALL) {
            take(index, true);
            continue;
        }
        // The smaller of what is still wanted and what the entry has. With a count of 5 and
        // entries of 3 and 4, the first gives 3, the count drops to 2 and the second gives 2. A
        // negative count takes nothing.
        const int n = static_cast<int>(
            std::min<uint32_t>(static_cast<uint32_t>(std::max(count, 0)), work.m_copy.GetItemNumInStock(index)));
        for (int unit = 0; unit < n; ++unit)
            take(index, false);
        if (count <= n) break;
        count -= n;
    }
    // A client's units are taken on the host: none count here.
    if (work.m_role == CStoreRole::CLIENT) return 0;
    // Capped so that a large number does not turn negative in the 16-bit result.
    return static_cast<int16_t>(std::min(taken, 0x7FFF));
}

// The count is used for all three usage counts and is cut to 16 bits. The item's name is checked
// before the store is opened, so a bad name takes no hold and sends no message.
int CVanGame::SetItemToStore(const CResRef& store, const CResRef& itemName, int count, int flags) {
    const uint16_t charges = static_cast<uint16_t>(count);
    CItem item(itemName, charges, charges, charges, 0, static_cast<uint32_t>(flags));
    if (!item.GetResRef().IsValid()) return 0;
    CStoreWork work(*this, store);
    if (!work.Begin(false)) return 0;
    // Here the stock becomes the count (or infinite for 0); the others add the item plainly.
    const uint32_t localMode = count == 0 ? 3 : 2;
    if (work.Networked()) {
        work.BeforeChange();
        const uint16_t sent[3] = {charges, charges, charges};
        Post(new CMessageStoreAddItem(store, itemName, 0, sent, static_cast<uint32_t>(flags), count == 0 ? 3 : 0, -1,
                                      -1));
    }
    if (CStore* target = work.Changed()) {
        target->AddItemExt(item, localMode);
        work.m_bChanged = true;
    }
    return 1;
}

// Returns 1 once the change is made or sent. On a client, that does not mean the item is in the
// store yet.
int CVanGame::AddItemToStore(const CResRef& store, CItem& item) {
    if (!item.GetResRef().IsValid()) return 0;
    CStoreWork work(*this, store);
    if (!work.Begin(false)) return 0;
    if (work.Networked()) {
        work.BeforeChange();
        const uint16_t sent[3] = {item.m_useCount1, item.m_useCount2, item.m_useCount3};
        Post(new CMessageStoreAddItem(store, item.GetResRef(), item.m_wear, sent, item.m_flags, 0, -1, -1));
    }
    if (CStore* target = work.Changed()) {
        // The store merges into its own copy: the caller's item stays as it was.
        CItem copy(item);
        target->AddItem(copy);
        work.m_bChanged = true;
    }
    return 1;
}

// strRef stays 0xFFFFFFFF unless the bag refuses the item, so a 0 with that value means there was
// no valid item or the store could not be had.
int CVanGame::AddItemToStore(const CResRef& store, CItem* item, uint32_t& strRef) {
    strRef = 0xFFFFFFFF;
    if (item == nullptr || !item->GetResRef().IsValid()) return 0;
    CStore bag(store);
    if (!Loaded(bag) || !bag.IsBag() || !bag.IsValidSellType(*item)) {
        strRef = STRREF_BAG_REFUSES_KIND;
        return 0;
    }
    // A stack needs room for each of its units. With capacity 40, 25 held and a stack of 20, the
    // sum of 45 is refused. Capacity 0 means no limit.
    const uint32_t stack = item->GetMaxStackable() > 1 ? item->m_useCount1 : 1;
    const int32_t held = bag.GetNumItems();
    if (bag.GetCapacity() != 0 && static_cast<int64_t>(held) + stack > bag.GetCapacity()) {
        strRef = STRREF_BAG_FULL;
        return 0;
    }
    const uint32_t value = bag.GetItemSellValue(*item);
    // The value is capped before the cast, as a larger one would become a negative amount of gold.
    if (value != 0) AddPartyGold(static_cast<int32_t>(std::min<uint32_t>(value, INT32_MAX)));
    return AddItemToStore(store, *item);
}

// Swaps a single unit. The new item takes over the old one's usage counts, wear and flags, so
// charges and identification carry over.
int CVanGame::ReplaceItemInStore(const CResRef& store, const CResRef& oldItem, const CResRef& newItem) {
    // The new item is checked first, so that a bad name never costs the old one.
    CItem replacement(newItem, 0, 0, 0, 0, 0);
    if (!replacement.GetResRef().IsValid()) return 0;
    // The taken unit belongs to this function, and the unique_ptr frees it on each way out.
    // AddItemToStore works from a copy and never keeps it.
    std::unique_ptr<CItem> unit(GetItemFromStore(store, oldItem));
    if (unit == nullptr) return 0;
    replacement.m_useCount1 = unit->m_useCount1;
    replacement.m_useCount2 = unit->m_useCount2;
    replacement.m_useCount3 = unit->m_useCount3;
    replacement.m_wear = unit->m_wear;
    replacement.m_flags = unit->m_flags;
    if (AddItemToStore(store, replacement) != 0) return 1;
    // The store could not be had again: the unit goes back rather than being lost.
    AddItemToStore(store, *unit);
    return 0;
}

// The same pattern as the item changes: a session is told by message, and the markups are set on
// the target only where Changed returns one.
int CVanGame::ChangeMarkupStore(const CResRef& store, int sellMarkup, int buyMarkup) {
    CStoreWork work(*this, store);
    if (!work.Begin(false)) return 0;
    if (work.Networked()) {
        work.BeforeChange();
        Post(new CMessageChangeStoreMarkup(store, sellMarkup, buyMarkup, -1, -1));
    }
    if (CStore* target = work.Changed()) {
        target->SetMarkups(static_cast<uint32_t>(sellMarkup), static_cast<uint32_t>(buyMarkup));
        work.m_bChanged = true;
    }
    return 1;
}

// Drains one unit and not the whole entry: a copy of the unit is changed, one unit is removed and
// the changed one is added.
int CVanGame::DrainItemInStore(const CResRef& store, const CResRef& itemName, int amount, int charge) {
    CStoreWork work(*this, store);
    if (!work.Begin(false)) return 0;
    const int32_t index = work.m_copy.GetItemIndex(itemName, 0, 0);
    if (index == CStore::NOT_FOUND) return 0;
    CItem unit(CResRef(), 0, 0, 0, 0, 0);
    if (work.m_copy.GetItem(index, unit) == 0) return 0;
    // At least one charge is left: 5 charges less 2 give 3, and 5 less 8 give 1.
    const int remaining = std::max(1, static_cast<int>(unit.GetUsageCount(charge)) - amount);
    unit.SetUsageCount(charge, static_cast<uint16_t>(remaining));
    if (work.Networked()) {
        work.BeforeChange();
        // The messages repeat the local steps in the same order, the plain unit out and the
        // drained one in.
        Post(new CMessageStoreRemoveItem(store, itemName, 0, -1, -1));
        const uint16_t sent[3] = {unit.m_useCount1, unit.m_useCount2, unit.m_useCount3};
        Post(new CMessageStoreAddItem(store, unit.GetResRef(), unit.m_wear, sent, unit.m_flags, 0, -1, -1));
    }
    if (CStore* target = work.Changed()) {
        // Looked up again, because on the host the target is the held copy, whose indexes can
        // differ from the working copy's.
        const int32_t at = target->GetItemIndex(itemName, 0, 0);
        if (at != CStore::NOT_FOUND) target->RemoveItem(at, 0);
        if (work.Hosting()) target->CompressItems();
        target->AddItem(unit);
        work.m_bChanged = true;
    }
    return 1;
}

// Calls visit with each entry of the bag before its removal is made or sent. False means that the
// store could not be had. A store that is no bag gives true without a visit.
bool CVanGame::EmptyBagStore(const CResRef& store, int32_t containerId,
                             const std::function<void(const CItem&)>& visit) {
    CStoreWork work(*this, store);
    if (!work.Begin(false)) return false;
    if (!work.m_copy.IsBag()) return true;
    // The host changes its held copy and single play the working one; a client only tells.
    const bool client = work.m_role == CStoreRole::CLIENT;
    // A client has no local store to change, so it walks its working copy and only posts the
    // removals.
    CStore* local = client ? nullptr : work.Hosting() ? GetServerStore(store) : &work.m_copy;
    if (client)
        work.BeforeChange();
    else if (local == nullptr)
        return true;
    CStore& visited = local != nullptr ? *local : work.m_copy;
    for (int index = 0; index < visited.GetItemCount(); ++index) {
        // The entry is copied by value, because the pointer leads into the store that RemoveItem
        // changes below.
        const CStoreFileItem entry = *visited.GetPointerToItem(index);
        const CItem item(entry.m_itemId, entry.m_usageCount[0], entry.m_usageCount[1], entry.m_usageCount[2],
                         entry.m_wear, entry.m_flags);
        visit(item);
        if (local == nullptr) {
            Post(new CMessageStoreRemoveItem(store, entry.m_itemId, 0, containerId, -1));
        } else {
            local->RemoveItem(index, 0);
            work.m_bChanged = true;
        }
    }
    // Marked stale only after the loop, once all removals are posted.
    if (client) CStore::InvalidateStore(store);
    return true;
}

// Takes one unit out and hands it to the caller, who owns it. Null means that the store could not
// be had or has no unit of that name in stock.
CItem* CVanGame::GetItemFromStore(const CResRef& store, const CResRef& itemName) {
    CStoreWork work(*this, store);
    if (!work.Begin(false)) return nullptr;
    // An entry left without stock in the copy gives nothing: only a unit that is there is taken.
    int index = 0;
    for (; index < work.m_copy.GetItemCount(); ++index)
        if (work.m_copy.GetItemId(index) == itemName && work.m_copy.GetItemNumInStock(index) > 0) break;
    if (index == work.m_copy.GetItemCount()) return nullptr;
    auto unit = std::make_unique<CItem>(CResRef(), 0, 0, 0, 0, 0);
    // The unit is copied out before anything is posted or removed, so a failure here leaves the
    // store unchanged.
    if (work.m_copy.GetItem(index, *unit) == 0) return nullptr;
    if (work.Networked()) {
        work.BeforeChange();
        Post(new CMessageStoreRemoveItem(store, itemName, 0, -1, -1));
    }
    if (CStore* target = work.Changed()) {
        // The index found above fits only the working copy. For the host's held copy the entry is
        // looked up by name.
        const int32_t at = target == &work.m_copy ? index : target->GetItemIndex(itemName, 0, 0);
        if (at != CStore::NOT_FOUND) target->RemoveItem(at, 0);
        target->CompressItems();
        work.m_bChanged = true;
    }
    return unit.release();
}
