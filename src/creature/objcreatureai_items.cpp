// Items moving between a creature, the ground, containers and other creatures: dropping one
// item or the whole inventory, using a container, equipping in place, filling a slot from the
// pack, picking an item up, giving one away, opening a store and surrendering items to a taker.
// A copy of every item that changes owner travels by message to the machine that keeps it; the
// object itself goes to the session's disposal list.
#include <SDL_log.h>

#include <algorithm>
#include <cstdint>

#include "app/Quorin.h"
#include "app/ckorvanquorin.h"
#include "area/cgamearea.h"
#include "area/cgamecontainer.h"
#include "area/cgametrigger.h"
#include "core/QuDimm.h"
#include "creature/citem.h"
#include "creature/objcreature.h"
#include "game/vangame.h"
#include "net/cmessageareaobject.h"
#include "net/cmessagecombat.h"
#include "net/cmessageitem.h"
#include "net/cmessagetext.h"
#include "object/cgameobjectarray.h"
#include "screens/vanscreenworld.h"

namespace {

// Before the application object exists this answers false, so a caller treats the machine as a
// plain client.
bool Hosting() { return g_pKorvanQuorin != nullptr && g_pKorvanQuorin->IsHosting(); }

constexpr int16_t FIRST_CARRIED = CGameSpriteEquipment::SLOT_MISC;
constexpr int16_t LAST_CARRIED = CGameSpriteEquipment::SLOT_LAST_MISC;
// Upper bound of the quick item slots, inclusive. TakenByMode and TakeCreatureItems both count
// those slots from SLOT_MISC up to this one, so a change here moves the button clearing along with
// the selection.
constexpr int16_t LAST_QUICK_ITEM = 17;

// A pile looked up for exclusive use; null when the handle names no container.
CGameContainer* PileOf(int32_t id) {
    CGameObject* object = nullptr;
    // The type is tested before the cast below, and -1, the "no pile" answer of GetGroundPile, is
    // turned away before the object table is asked.
    if (id == -1 || CGameObjectArray::GetDeny(id, &object) != CGameObjectArray::SUCCESS || object == nullptr ||
        object->GetObjectType() != CGameObject::TYPE_CONTAINER)
        return nullptr;
    return static_cast<CGameContainer*>(object);
}

// Which slots a surrender takes, by mode; any other mode takes none.
bool TakenByMode(int16_t slot, int mode) {
    // Mode 0 takes every slot, 1 the pack, 2 everything up to the last quick item plus the
    // weapons, 3 the shield and weapons, 4 the quick items alone. The ranges overlap: slot 17
    // falls under mode 2 through its first test, and a weapon slot under both 2 and 3.
    switch (mode) {
    case 0:
        return true;
    case 1:
        return slot >= CGameSpriteEquipment::SLOT_INVENTORY_FIRST && slot <= LAST_CARRIED;
    case 2:
        return slot <= LAST_QUICK_ITEM || slot >= CGameSpriteEquipment::SLOT_WEAPON;
    case 3:
        return slot == CGameSpriteEquipment::SLOT_SHIELD || slot >= CGameSpriteEquipment::SLOT_WEAPON;
    case 4:
        return slot >= CGameSpriteEquipment::SLOT_MISC && slot <= LAST_QUICK_ITEM;
    default:
        return false;
    }
}

} // namespace

bool CGameSprite::ItemMovable(const CItem& item) {
    // Two flags can hold an item back: one from the item's file, shared by its kind, and one
    // carried by this single item. Both must allow the move.
    return (item.GetFlagsFile() & CGameContainer::ITEM_FILE_DROPPABLE) != 0 &&
           (item.m_flags & CGameContainer::ITEM_UNDROPPABLE) == 0;
}

// Finds the pile that receives dropped items. The point (-1, -1) stands for the creature's own
// ground pile, which the game looks up; a real point uses the area's pile there or founds a new
// one. Null means there is nowhere to drop, and the callers must then leave the item with its
// owner.
CGameContainer* CGameSprite::DropPile(const CPoint& point) {
    if (point.x == -1 && point.y == -1) {
        CVanGame* game = Game();
        return game != nullptr ? PileOf(game->GetGroundPile(m_id)) : nullptr;
    }
    if (m_pArea == nullptr) return nullptr;
    const int32_t id = m_pArea->GetGroundPile(point);
    // When a pile exists here but cannot be had, the answer is null; no second pile is founded on
    // the same spot.
    if (id != -1) return PileOf(id);
    // The new pile covers 20 by 20 pixels centred on the point: a drop at (100, 200) spans (90,
    // 190) to (110, 210).
    auto* pile = new CGameContainer(m_pArea, CRect(point.x - 10, point.y - 10, point.x + 10, point.y + 10));
    if (pile->m_id == -1) {
        // The object table is full: the pile cannot stand in the area.
        delete pile;
        return nullptr;
    }
    return pile;
}

// An item that may not move stays where it is and the action still counts as done; only a missing
// item or pile is an error. No equipment slot is cleared here, so that remains with the caller.
int16_t CGameSprite::DropItem(CItem* item, const CPoint& point) {
    if (item == nullptr) return ACTION_ERROR;
    CGameContainer* pile = DropPile(point);
    if (pile == nullptr) return ACTION_ERROR;
    if (ItemMovable(*item)) pile->PlaceItemInBlankSlot(item, 1, CGameContainer::SLOT_APPEND, 1);
    return ACTION_DONE;
}

int16_t CGameSprite::DropItemFromBags(const CString& name, const CPoint& point) {
    // What cannot go down is never taken out, so nothing is lost between the bag and the pile.
    if (!BagItemMovable(name)) return ACTION_ERROR;
    // The pile is secured before the item leaves the bag. In the other order, a failed lookup
    // would leave an item in hand with no owner.
    CGameContainer* pile = DropPile(point);
    if (pile == nullptr) return ACTION_ERROR;
    CItem* item = GetItemBags(name);
    if (item == nullptr) return ACTION_ERROR;
    pile->PlaceItemInBlankSlot(item, 1, CGameContainer::SLOT_APPEND, 1);
    return ACTION_DONE;
}

// Drops the movable items that pass both filters, then the purse. A nonzero criticalOnly keeps
// back items without the critical flag, a nonzero carriedOnly keeps back those outside the pack
// range, and set together they both apply. Neither filter touches the gold.
int16_t CGameSprite::DropInventory(uint8_t criticalOnly, int carriedOnly) {
    if (m_pArea == nullptr) return ACTION_DONE;
    CVanGame* game = Game();
    CGameContainer* pile = nullptr;
    // The pile is looked up at the first thing to be dropped and then kept. A creature with
    // nothing to drop never asks for one, and once the lookup has succeeded it cannot fail later,
    // so ACTION_ERROR from this method means that nothing has been moved.
    const auto fetchPile = [&]() {
        if (pile == nullptr && game != nullptr) pile = PileOf(game->GetGroundPile(m_id));
        return pile != nullptr;
    };

    bool dropped = false;
    for (int16_t slot = 0; slot < CGameSpriteEquipment::SLOTS; ++slot) {
        CItem* item = m_equipment.m_items[slot];
        if (slot == CGameSpriteEquipment::SLOT_FIST || item == nullptr || !ItemMovable(*item)) continue;
        if (criticalOnly != 0 && (item->GetFlagsFile() & ITEM_FLAG_CRITICAL) == 0) continue;
        if (carriedOnly != 0 && (slot < FIRST_CARRIED || slot > LAST_CARRIED)) continue;
        if (!fetchPile()) return ACTION_ERROR;
        // Unequip is told the slot, not the item, so it must run while the item still stands
        // there; the slot is emptied only after the pile has the item.
        Unequip(slot, 0);
        pile->PlaceItemInBlankSlot(item, 1, CGameContainer::SLOT_APPEND, 1);
        m_equipment.m_items[slot] = nullptr;
        dropped = true;
    }

    const uint32_t gold = m_baseStats.m_gold;
    if (gold != 0) {
        if (!fetchPile()) return ACTION_ERROR;
        // One gold item holds at most 16 bits; a larger purse goes down in several, as a
        // container keeps its gold, instead of losing what does not fit. A huge purse would
        // make tens of thousands of items: past GOLD_DROP_ITEMS_MAX the rest stays in the purse.
        uint32_t left = gold;
        // A purse of exactly GOLD_ITEM_MAX goes down as one item. One coin more and it is cut into
        // parts of GOLD_ITEM_SPLIT, the last part holding the remainder: two and a half splits
        // make three items.
        const uint32_t part = gold > GOLD_ITEM_MAX ? GOLD_ITEM_SPLIT : gold;
        for (int items = 0; left > 0 && items < GOLD_DROP_ITEMS_MAX; ++items) {
            const uint32_t amount = std::min(left, part);
            pile->PlaceItemInBlankSlot(new CItem(CResRef(GOLD_ITEM), static_cast<uint16_t>(amount), 0, 0, 0, 0), 1,
                                       CGameContainer::SLOT_APPEND, 1);
            left -= amount;
        }
        // What the item limit left over, usually zero, is written to the base and the derived
        // stats so that the two agree. The derived value is signed, hence the cap, without which a
        // huge remainder would turn negative.
        m_baseStats.m_gold = left;
        m_derivedStats.SetAtOffset(CDerivedStats::OFFSET_GOLD,
                                   static_cast<int32_t>(std::min<uint32_t>(left, INT32_MAX)));
    }
    // Nothing left the creature, so its peers need no message and its quick buttons stay as they
    // are.
    if (!dropped && gold == 0) return ACTION_DONE;

    // Sent once, after the slots and the purse have their final values, and only by the machine
    // that controls the creature.
    if (InMultiplayerSession() && ControlledHere()) {
        if (g_pKorvanQuorin != nullptr)
            g_pKorvanQuorin->m_cMessageHandler.AddMessage(new CMessageSpriteEquipment(this, m_id, m_id), 0);
    }
    for (CButtonData& button : m_quickWeaponButtons)
        button = CButtonData();
    for (CButtonData& button : m_quickItemButtons)
        button = CButtonData();
    return ACTION_DONE;
}

// Opens the container named by m_int1 for a selected party member that takes orders. The work is
// done on the first tick. Being unable to act, too far away or locked out ends the action as done;
// only an object that cannot be found is an error.
int16_t CGameSprite::UseContainer() {
    if (m_actionTickCount > 0) return ACTION_INTERRUPTABLE;
    CVanGame* game = Game();
    if (game == nullptr || !IsPartyMember() || Orderable(0) == 0 || m_bSelected == 0 ||
        game->m_cGameSave.m_inputMode == CVanGame::INTERFACE_STATE_CUTSCENE)
        return ACTION_DONE;

    CGameObject* object = nullptr;
    if (CGameObjectArray::GetShare(m_curAction.m_int1, &object) != CGameObjectArray::SUCCESS || object == nullptr)
        return ACTION_ERROR;
    // Posted ahead of the distance test, so it goes out even when the creature turns out to be too
    // far away.
    Post(new CMessageSetForceActionPick(1, m_id, object->m_id));

    const int64_t dx = object->m_pos.x - m_pos.x;
    const int64_t dy = object->m_pos.y - m_pos.y;
    // Distances are compared squared, with vertical pixels counted 4/3 as long as horizontal ones.
    // An offset of 30 by 30 gives 900 + 14400 / 9 = 2500, the same as 50 pixels straight across.
    if (dx * dx + (16 * dy * dy) / 9 > CGameTrigger::RANGE_TRIGGER) return ACTION_DONE;
    RevealToAct();

    if (object->GetObjectType() == TYPE_CONTAINER) {
        auto* container = static_cast<CGameContainer*>(object);
        // The lock yields only when the container names a key and the party holds it. A container
        // without a key type stays shut, and the party is not searched for one.
        if ((container->m_dwFlags & CGameContainer::FLAG_LOCKED) != 0 &&
            (container->m_keyType == CResRef() || PartyHasItem(container->m_keyType) == 0)) {
            DisplayTextRef(0xFFFFFFFF, STRREF_CONTAINER_LOCKED, 0, FEEDBACK_TEXT_COLOR);
            return ACTION_DONE;
        }
        container->OpenContainer(m_typeAI);
    }
    // StartContainer is given no arguments, so the container and its user are recorded in the game
    // before the screen is started.
    game->m_iContainer = object->m_id;
    game->m_iContainerUser = m_id;
    if (g_pKorvanQuorin->m_pEngineWorld != nullptr) g_pKorvanQuorin->m_pEngineWorld->StartContainer();
    ClearActions(0);
    return ACTION_DONE;
}

// A nonzero m_int1 takes the named item off and zero puts it on. Either way it stays in the slot
// where it was found.
int16_t CGameSprite::EquipItem() {
    const int16_t slot = FindItemPersonal(m_curAction.m_string1, 0, 0, 0);
    if (slot == -1) return ACTION_ERROR;
    CItem* item = m_equipment.m_items[slot];
    if (m_curAction.m_int1 != 0)
        item->Unequip(*this, slot, 1, 0);
    else
        item->Equip(*this, slot, 0);
    return ACTION_DONE;
}

// Puts the first pack item that fits into the slot given by m_int1 and moves the former occupant
// to the place that item came from. Finding nothing suitable is no error: the slot simply keeps
// what it had.
int16_t CGameSprite::FillSlot() {
    const int32_t target = m_curAction.m_int1;
    // A slot the equipment does not have is left alone: it names no place to fill.
    if (target < 0 || target >= CGameSpriteEquipment::SLOTS) return ACTION_DONE;
    const auto slot = static_cast<int16_t>(target);
    CVanGame* game = Game();
    const bool member = IsPartyMember();
    const int16_t first = member ? CGameSpriteEquipment::SLOT_INVENTORY_FIRST : CGameSpriteEquipment::SLOT_MISC;
    const int16_t last = member ? CGameSpriteEquipment::SLOT_INVENTORY_LAST : LAST_CARRIED;
    for (int16_t candidate = first; candidate <= last && game != nullptr; ++candidate) {
        CItem* item = m_equipment.m_items[candidate];
        // The target can itself lie in the searched range; its own item must not be chosen to
        // replace itself.
        if (item == nullptr || candidate == slot) continue;
        uint32_t reason = 0xFFFFFFFF;
        if (game->CheckItemSlot(this, slot, item, reason) == 0) continue;
        CItem* former = m_equipment.m_items[slot];
        // The old item is unequipped while it still stands in the slot, then the two change
        // places, and Equip comes last because it too works by slot number. With no former item,
        // the candidate's place becomes empty.
        if (former != nullptr) Unequip(slot, 0);
        m_equipment.m_items[candidate] = former;
        m_equipment.m_items[slot] = item;
        Equip(slot, 0);
        break;
    }
    // The subtraction gives the index UpdateQuickItemData counts from 1: slot 35 becomes 1, the
    // first quick weapon button.
    if (slot >= CGameSpriteEquipment::SLOT_WEAPON) UpdateQuickItemData(static_cast<int16_t>(slot - 34));
    return ACTION_DONE;
}

// Runs over several ticks: choose a container holding the item, walk to it, then take the item.
// The choice is kept in the action's object, so later ticks go on from there without searching
// again.
int16_t CGameSprite::PickUpItem() {
    const CResRef wanted(m_curAction.m_string1);
    if (m_curAction.m_object.m_instance == -1) {
        if (m_pArea == nullptr) return ACTION_ERROR;
        CList<int32_t, int32_t> found;
        m_pArea->GetAllInRangeBack(m_pos, CAIObjectType::ANYONE, GetVisualRange(), GetVisibleTerrainTable(), found, 1,
                                   0, 1);
        int32_t chosen = -1;
        POSITION pos = found.GetHeadPosition();
        // The first container in the order of the search list wins, not necessarily the nearest;
        // the scan stops as soon as one is chosen.
        while (pos != nullptr && chosen == -1) {
            CGameObject* object = nullptr;
            const int32_t id = found.GetNext(pos);
            if (CGameObjectArray::GetShare(id, &object) != CGameObjectArray::SUCCESS || object == nullptr ||
                object->GetObjectType() != TYPE_CONTAINER)
                continue;
            auto* container = static_cast<CGameContainer*>(object);
            for (int16_t index = 0; index < container->GetItemCount(); ++index) {
                const CItem* item = container->GetItem(index);
                if (item != nullptr && item->GetResRef() == wanted) {
                    chosen = id;
                    break;
                }
            }
        }
        if (chosen == -1) return ACTION_ERROR;
        m_curAction.m_object = CAIObjectType(0, 0, 0, 0, 0, 0, 0, chosen);
    }

    CGameObject* object = nullptr;
    if (CGameObjectArray::GetShare(m_curAction.m_object.m_instance, &object) != CGameObjectArray::SUCCESS ||
        object == nullptr || object->GetObjectType() != TYPE_CONTAINER)
        return ACTION_ERROR;
    auto* container = static_cast<CGameContainer*>(object);
    const CPoint location = container->m_pos;
    const int64_t dx = m_pos.x / CPathSearch::GRID_SQUARE_SIZEX - location.x / CPathSearch::GRID_SQUARE_SIZEX;
    const int64_t dy = m_pos.y / CPathSearch::GRID_SQUARE_SIZEY - location.y / CPathSearch::GRID_SQUARE_SIZEY;
    // Reach is measured in search cells and grows with the creature's size. Personal space 3 gives
    // 1 + 2 = 3 cells: a pile 2 across and 2 down is within reach (8 against 9), one 3 across and
    // 1 down is not (10 against 9).
    const int64_t reach = static_cast<uint8_t>((static_cast<int32_t>(GetPersonalSpace()) - 1) >> 1) + 2;
    if (reach * reach < dx * dx + dy * dy) {
        const int16_t walk = MoveToPoint(location);
        // Arriving is not yet picking up, so a finished walk is reported as still running and the
        // next tick goes on to the item. A failed walk is passed on as it is.
        return walk == ACTION_DONE ? ACTION_INTERRUPTABLE : walk;
    }
    const int16_t index = container->FindItemSlot(wanted);
    if (index == -1) {
        m_curAction.m_object = CAIObjectType(0, 0, 0, 0, 0, 0, 0, container->m_id);
        return ACTION_INTERRUPTABLE;
    }
    CItem* item = container->GetItem(index);
    if (item == nullptr) return ACTION_INTERRUPTABLE;
    // The container lets go of the item before the creature takes it, so the two never hold the
    // same object. Compressing may shift the other items, so the index is of no use afterwards.
    container->SetItem(index, nullptr);
    container->CompressContainer();
    PlaceItem(item, 1, 1, 1, 0);
    return ACTION_DONE;
}

// Takes the named item from a slot, or failing that from a carried bag, and sends a copy to the
// recipient. A recipient that is inactive in any of the three senses tested here gets nothing, and
// the giver keeps the item.
int16_t CGameSprite::GiveItem(CGameSprite* recipient) {
    if (recipient == nullptr || recipient->m_active == 0 || recipient->m_activeAI == 0 ||
        recipient->m_activeImprisonment == 0)
        return ACTION_ERROR;
    const int16_t slot = FindItemPersonal(m_curAction.m_string1, 0, 0, 0);
    CItem* item = nullptr;
    if (slot != -1) {
        item = m_equipment.m_items[slot];
        Unequip(slot, 0);
        m_equipment.m_items[slot] = nullptr;
    } else {
        // One out of a carried bag leaves every slot as it is.
        item = GetItemBags(m_curAction.m_string1);
        if (item == nullptr) return ACTION_ERROR;
    }
    CVanGame* game = Game();
    // The name is read here because the original is given up a few lines further down.
    if (game != nullptr && recipient->IsPartyMember())
        game->FeedBack(CVanGame::FEEDBACK_ITEMGAINED, item->GetGenericName());
    // Use counts, wear and flags go into the copy so that the item arrives in the state it was
    // given. It has to be built before the original is disposed of.
    CItem* copy = new CItem(item->GetResRef(), item->m_useCount1, item->m_useCount2, item->m_useCount3, item->m_wear,
                            item->m_flags);
    if (game != nullptr)
        game->AddDisposableItem(item);
    else
        delete item;
    Post(new CMessageAddItem(copy, m_id, recipient->m_id));
    return ACTION_DONE;
}

int16_t CGameSprite::StartStore(CGameSprite* customer) {
    if (customer == nullptr) return ACTION_ERROR;
    // A customer outside the party is answered with a refusal text, and the action is finished
    // rather than failed.
    if (!customer->IsPartyMember()) {
        Post(new CMessageDisplayTextRef(-1, static_cast<int32_t>(STRREF_STORE_REFUSED), 255, 255, -1, 0, 0, 1, -1, -1));
        return ACTION_DONE;
    }
    const CString& store = m_curAction.m_string1;
    // The store's name becomes a resource looked up (and, for a bag, a file written).
    if (!store.IsEmpty() && !dimmIsSafeResourceName(store)) {
        SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "A store of the name \"%s\" was refused",
                     static_cast<const char*>(store));
        return ACTION_ERROR;
    }
    if (g_pKorvanQuorin != nullptr && g_pKorvanQuorin->m_pEngineWorld != nullptr)
        g_pKorvanQuorin->m_pEngineWorld->StartStore(m_liveTypeAI, customer->m_liveTypeAI, CResRef(store), 1, 1, 1);
    return ACTION_DONE;
}

// Here this creature is the taker and source the one that surrenders. No slot is emptied directly:
// each taken item becomes a message adding a copy to the taker and another removing the slot from
// the source.
void CGameSprite::TakeCreatureItems(CGameSprite* source, int mode) {
    if (source == nullptr || mode < 0 || mode > 4) return;
    const bool sendsCopy = !InMultiplayerSession() || Hosting();
    for (int16_t slot = 0; slot < CGameSpriteEquipment::SLOTS; ++slot) {
        CItem* item = source->m_equipment.m_items[slot];
        if (slot == CGameSpriteEquipment::SLOT_FIST || item == nullptr || !ItemMovable(*item) ||
            !TakenByMode(slot, mode))
            continue;
        // The quick button belonging to a surrendered slot is blanked, its index being the
        // distance from the first slot of its kind.
        if (slot >= CGameSpriteEquipment::SLOT_MISC && slot <= LAST_QUICK_ITEM && mode != 3)
            source->m_quickItemButtons[slot - CGameSpriteEquipment::SLOT_MISC] = CButtonData();
        else if (slot >= CGameSpriteEquipment::SLOT_WEAPON && mode != 1 && mode != 4)
            source->m_quickWeaponButtons[slot - CGameSpriteEquipment::SLOT_WEAPON] = CButtonData();
        // Every machine runs the surrender: only one of them hands the taker its copy.
        if (sendsCopy)
            Post(new CMessageAddItem(new CItem(item->GetResRef(), item->m_useCount1, item->m_useCount2,
                                               item->m_useCount3, item->m_wear, item->m_flags),
                                     m_id, m_id));
        // Posted on every machine, unlike the copy above, and only after the item's fields have
        // been read for that copy.
        Post(new CMessageRemoveItem(slot, m_id, source->m_id));
    }
    source->UpdateToolbar(255);
}

// Rebuilds one quick button from its slot. Index 1 to 4 names a weapon, 5 to 7 a quick item, and
// anything else is ignored. Index 2 refills weapon button 1 from SLOT_LAST_MISC + 2; index 6
// refills item button 1 from SLOT_MISC + 1.
void CGameSprite::UpdateQuickItemData(int16_t index) {
    if (index >= 1 && index <= 4) {
        CButtonData& button = m_quickWeaponButtons[index - 1];
        // The button is reset before it is filled, so nothing of the previous item lingers when
        // the slot is now empty.
        button = CButtonData();
        InitQuickItemData(static_cast<int16_t>(CGameSpriteEquipment::SLOT_LAST_MISC + index), 0, button);
    } else if (index >= 5 && index <= 7) {
        CButtonData& button = m_quickItemButtons[index - 5];
        button = CButtonData();
        InitQuickItemData(static_cast<int16_t>(CGameSpriteEquipment::SLOT_MISC + index - 5), 0, button);
    }
}
