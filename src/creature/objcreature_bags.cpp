// A creature's bags: carried items whose contents are a store named like the bag item, reached
// through the game session's store operations.
#include "creature/objcreature.h"

#include <algorithm>

#include "app/ckorvanquorin.h"
#include "creature/citem.h"
#include "creature/cstore.h"
#include "game/vangame.h"

namespace {

// Calls visit(slot, store name, item name) for every bag in slot order until it answers true.
template <class F> void EachBag(const CGameSpriteEquipment& equipment, const CString& name, F visit) {
    // The name is put in upper case once, before the walk, and the same resource name is handed to
    // the visitor for each bag.
    CString wanted = name;
    wanted.MakeUpper();
    const CResRef item(wanted);
    for (int16_t slot = 0; slot < CGameSpriteEquipment::SLOTS; ++slot) {
        const CItem* bag = equipment.m_items[slot];
        if (bag == nullptr || bag->GetItemType() != CStore::ITEM_TYPE_BAG) continue;
        if (visit(slot, bag->GetResRef(), item)) return;
    }
}

} // namespace

// Finds the bag that holds the nth copy, counted through the bags in slot order; n below 1 counts
// as 1. With 2 copies in the first bag and 3 in the second, n = 4 leaves 2 after the first and -1
// after the second, so the second bag's slot is the answer. Too few copies give -1.
int16_t CGameSprite::FindItemBags(const CString& name, int n, int identifiedOnly) const {
    CVanGame* game = Game();
    if (game == nullptr) return -1;
    int remaining = std::max(n, 1);
    int16_t found = -1;
    EachBag(m_equipment, name, [&](int16_t slot, const CResRef& store, const CResRef& item) {
        remaining -= game->FindItemInStore(store, item, identifiedOnly);
        if (remaining > 0) return false;
        found = slot;
        return true;
    });
    return found;
}

int32_t CGameSprite::CountItemBags(const CString& name) const {
    CVanGame* game = Game();
    if (game == nullptr) return 0;
    // Summed in 64 bits and capped on return, so many full bags cannot wrap to a negative count.
    int64_t total = 0;
    EachBag(m_equipment, name, [&](int16_t, const CResRef& store, const CResRef& item) {
        total += game->FindItemInStore(store, item, 0);
        return false;
    });
    return static_cast<int32_t>(std::min<int64_t>(total, 0x7FFFFFFF));
}

// Returns the number of copies taken, which may be less than count. A bagSlot of -1 goes through
// all bags and asks each for what is still wanted: for 5 copies with 2 in the first bag, the
// second is asked for 3.
int32_t CGameSprite::TakeItemBags(const CString& name, int count, int16_t bagSlot) const {
    CVanGame* game = Game();
    if (game == nullptr || count <= 0) return 0;
    int32_t taken = 0;
    EachBag(m_equipment, name, [&](int16_t slot, const CResRef& store, const CResRef& item) {
        if (bagSlot != -1 && slot != bagSlot) return false;
        // A store reads 0xFFFF as "empty every entry" and counts none of it: the bags are asked
        // for copies they count.
        taken += game->TakeItemFromStore(store, item, std::min(count - taken, CVanGame::TAKE_ALL - 1));
        // Ends after the named bag, whatever it gave, or as soon as the count is met.
        return bagSlot != -1 || taken >= count;
    });
    return taken;
}

// The first bag that drains anything ends the walk; an amount it could not cover is not carried
// over to the next bag.
int CGameSprite::DrainChargesFromBags(const CString& name, int amount, int16_t ability) const {
    CVanGame* game = Game();
    if (game == nullptr) return 0;
    int drained = 0;
    EachBag(m_equipment, name, [&](int16_t, const CResRef& store, const CResRef& item) {
        drained = game->DrainItemInStore(store, item, amount, ability);
        return drained != 0;
    });
    return drained;
}

CItem* CGameSprite::GetItemBags(const CString& name) const {
    CVanGame* game = Game();
    if (game == nullptr) return nullptr;
    CItem* found = nullptr;
    EachBag(m_equipment, name, [&](int16_t, const CResRef& store, const CResRef& item) {
        found = game->GetItemFromStore(store, item);
        return found != nullptr;
    });
    return found;
}

// Offers the item to each bag in slot order until one takes it, or to the bag in bagSlot alone.
// The item is passed on by reference and not deleted here, so the caller has to deal with it
// afterwards. The result is 0 when no bag took it.
int CGameSprite::AddItemBags(CItem* item, int16_t bagSlot) const {
    CVanGame* game = Game();
    if (game == nullptr || item == nullptr) return 0;
    int added = 0;
    // The visitor ignores the item name, so none is given.
    EachBag(m_equipment, CString(), [&](int16_t slot, const CResRef& store, const CResRef&) {
        if (bagSlot != -1 && slot != bagSlot) return false;
        added = game->AddItemToStore(store, *item);
        return added != 0 || bagSlot != -1;
    });
    return added;
}

// bagSlot has to be the slot of a bag. Unlike in the other methods, -1 does not stand for every
// bag: it matches no slot and the result is 0.
int CGameSprite::ReplaceItemBags(const CString& oldName, const CString& newName, int16_t bagSlot) const {
    CVanGame* game = Game();
    if (game == nullptr) return 0;
    CString wanted = newName;
    wanted.MakeUpper();
    int replaced = 0;
    EachBag(m_equipment, oldName, [&](int16_t slot, const CResRef& store, const CResRef& item) {
        if (slot != bagSlot) return false;
        replaced = game->ReplaceItemInStore(store, item, CResRef(wanted));
        return true;
    });
    return replaced;
}

// Removes the bag items only; their stores are not touched here.
void CGameSprite::RemoveBags() {
    for (int16_t slot = 0; slot < CGameSpriteEquipment::SLOTS; ++slot) {
        CItem* bag = m_equipment.m_items[slot];
        if (bag == nullptr || bag->GetItemType() != CStore::ITEM_TYPE_BAG) continue;
        // The selection moves to the fist first, so it does not point at a slot about to be
        // emptied.
        if (slot == m_equipment.m_selectedWeapon) {
            m_equipment.m_selectedWeapon = static_cast<uint8_t>(CGameSpriteEquipment::SLOT_FIST);
            m_equipment.m_selectedWeaponAbility = 0;
        }
        // Unequip works on the bag itself and must come before the delete; the slot is cleared
        // last so that no pointer to the freed item remains.
        bag->Unequip(*this, slot, 0, 0);
        delete bag;
        m_equipment.m_items[slot] = nullptr;
    }
}

// The answer rests on one unit: the first entry of that name in stock, in the first bag that holds
// it.
bool CGameSprite::BagItemMovable(const CString& name) const {
    const int16_t slot = FindItemBags(name, 1, 0);
    if (slot == -1) return false;
    CString wanted = name;
    wanted.MakeUpper();
    const CResRef item(wanted);
    // Finding the bag brought its resource up to date (a host writes its held copy back first).
    CStore bag(m_equipment.m_items[slot]->GetResRef());
    for (int index = 0; index < bag.GetItemCount(); ++index) {
        // An entry can stay in the store with a stock of 0; it is passed over.
        if (bag.GetItemId(index) != item || bag.GetItemNumInStock(index) == 0) continue;
        CItem unit(CResRef(), 0, 0, 0, 0, 0);
        // unit is filled by GetItem, so ItemMovable is asked only when that succeeds; a failure
        // reads as not movable.
        return bag.GetItem(index, unit) != 0 && ItemMovable(unit);
    }
    return false;
}
