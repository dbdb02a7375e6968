// Items between the party and other objects: placing an item into an object, taking items of
// one name from the party, and creating an item for a creature. Changes to another object's
// inventory travel as messages, so the slots of a member stay as they are while a handler walks
// them.
#include "object/cgameaibase.h"

#include <algorithm>

#include "app/ckorvanquorin.h"
#include "area/cgamecontainer.h"
#include "area/cpathsearch.h"
#include "core/QuDimm.h"
#include "creature/citem.h"
#include "creature/objcreature.h"
#include "game/vangame.h"
#include "net/cmessageitem.h"
#include "object/cgameobjectarray.h"
#include "rules/c2darray.h"

namespace {

constexpr int ITEM_RESOURCE_TYPE = 1005;
// The instance flag every placed item carries.
constexpr uint32_t ITEM_FLAG_PLACED = 0x2;
// The lowest slot an item placed into a creature outside the party may take.
constexpr int16_t LOWEST_PLACING_SLOT = 15;
// How far, in search-map cells squared, a member may stand from the object taking by range.
constexpr int NEAR_SQUARED = 100;
// The most items a list's shortfall creates in one action, as one created item holds at most.
constexpr int32_t MAX_SHORTFALL = 65535;

bool IsNear(const CGameObject& a, const CGameObject& b) {
    const int dx = a.m_pos.x / CPathSearch::GRID_SQUARE_SIZEX - b.m_pos.x / CPathSearch::GRID_SQUARE_SIZEX;
    const int dy = a.m_pos.y / CPathSearch::GRID_SQUARE_SIZEY - b.m_pos.y / CPathSearch::GRID_SQUARE_SIZEY;
    return dx * dx + dy * dy <= NEAR_SQUARED;
}

} // namespace

int16_t CGameAIBase::FindEmptySlot(CGameSprite& creature, bool partyMember, int16_t lastSlot) {
    CItem* const* slots = creature.m_equipment.m_items;
    if (partyMember) {
        for (int16_t slot = CGameSpriteEquipment::SLOT_INVENTORY_FIRST;
             slot <= CGameSpriteEquipment::SLOT_INVENTORY_LAST; ++slot)
            if (slots[slot] == nullptr) return slot;
        return -1;
    }
    for (int16_t slot = std::min<int16_t>(lastSlot, CGameSpriteEquipment::SLOTS - 1); slot >= LOWEST_PLACING_SLOT;
         --slot)
        if (slots[slot] == nullptr) return slot;
    return -1;
}

int CGameAIBase::PlaceItem(CItem* item, int placeDirectly, int disposeIfUnplaced, unsigned int count, int feedback) {
    if (item == nullptr) return 1;
    // The copies go first, so the item itself lands after them.
    if (count > 1) PlaceItem(new CItem(*item), placeDirectly, disposeIfUnplaced, count - 1, 1);
    item->m_flags |= ITEM_FLAG_PLACED;

    switch (GetObjectType()) {
    case TYPE_SPRITE: {
        CGameSprite& creature = static_cast<CGameSprite&>(*this);
        CVanGame* game = Game();
        const bool partyMember = game != nullptr && game->GetCharacterPortraitNum(m_id) != -1;
        // An item given to a creature outside the party is lost to the party; the copies of
        // a count above 1 always tell.
        if (!partyMember && feedback != 0 && game != nullptr)
            game->FeedBack(CVanGame::FEEDBACK_ITEMLOST, item->GetGenericName());
        const int16_t slot = FindEmptySlot(creature, partyMember, CGameSpriteEquipment::SLOT_INVENTORY_LAST);
        if (slot != -1) {
            CGameObject* registered = nullptr;
            if (placeDirectly == 0 && CGameObjectArray::GetShare(m_id, &registered) != CGameObjectArray::SUCCESS) {
                // A creature that left the object table cannot hold it any more.
                delete item;
                return 1;
            }
            creature.m_equipment.m_items[slot] = item;
            return 1;
        }
        if (disposeIfUnplaced == 0) return 0;
        CVanGame* session = Game();
        const int32_t pileId = session != nullptr ? session->GetGroundPile(m_id) : -1;
        CGameObject* pile = nullptr;
        if (pileId != -1 && CGameObjectArray::GetShare(pileId, &pile) == CGameObjectArray::SUCCESS &&
            pile->GetObjectType() == TYPE_CONTAINER) {
            static_cast<CGameContainer*>(pile)->PlaceItemInBlankSlot(item);
        } else {
            delete item;
        }
        return 0;
    }
    case TYPE_CONTAINER:
        static_cast<CGameContainer*>(this)->PlaceItemInBlankSlot(item);
        return 1;
    default:
        if (disposeIfUnplaced != 0) delete item;
        return 0;
    }
}

CItem* CGameAIBase::TakeItemFromSlot(CGameSprite& member, int16_t slot) {
    CItem* copy = new CItem(*member.m_equipment.m_items[slot]);
    Post(new CMessageRemoveItem(slot, m_id, member.m_id));
    return copy;
}

int16_t CGameAIBase::TakePartyItem() {
    const int16_t id = m_curAction.m_actionId;
    const CString& name = m_curAction.m_string1;
    int32_t wanted = id == CAIAction::TAKEPARTYITEMNUM ? m_curAction.m_int1 : 1;
    if (id == CAIAction::TAKEPARTYITEMNUM && wanted <= 0) return ACTION_DONE;
    CVanGame* game = Game();
    if (game == nullptr || game->m_nCharacters <= 0) return ACTION_ERROR;

    bool takenFromSlot = false;
    for (int portrait = 0; portrait < game->m_nCharacters && portrait < CVanGame::MAX_PARTY && wanted > 0; ++portrait) {
        CGameSprite* member = game->GetPartyMember(portrait);
        // A member out of reach of the object table: try again on a later tick.
        if (member == nullptr) return ACTION_NORMAL;
        if (id == CAIAction::TAKEPARTYITEMRANGE && (member->m_pArea != m_pArea || !IsNear(*this, *member))) continue;

        // The removals are messages, so the k-th match walks through every matching slot.
        for (int match = 0;; ++match) {
            const int16_t slot = member->FindItemPersonal(name, match, 0, 0);
            if (slot == -1) break;
            CItem* copy = TakeItemFromSlot(*member, slot);
            takenFromSlot = true;
            if (id == CAIAction::TAKEPARTYITEMNUM) {
                wanted -= copy->GetMaxStackable() > 1 ? copy->GetUsageCount(0) : 1;
                if (wanted < 0) {
                    // Too many in the stack: the rest goes back to the member.
                    copy->SetUsageCount(0, static_cast<uint16_t>(copy->GetUsageCount(0) + wanted));
                    CItem* surplus = new CItem(*copy);
                    surplus->SetUsageCount(0, static_cast<uint16_t>(-wanted));
                    Post(new CMessageAddItem(surplus, m_id, member->m_id));
                }
            } else if (id != CAIAction::TAKEPARTYITEMALL) {
                --wanted;
            }
            PlaceItem(copy, 1, 1, 1, 1);
            if (id == CAIAction::TAKEPARTYITEMALL || (id == CAIAction::TAKEPARTYITEMNUM && wanted > 0)) continue;
            return ACTION_DONE;
        }
        // The slots are exhausted: the bags give what is still wanted.
        const bool bags = id == CAIAction::TAKEPARTYITEMALL || (id == CAIAction::TAKEPARTYITEMNUM && wanted > 0) ||
                          (id != CAIAction::TAKEPARTYITEMNUM && !takenFromSlot);
        if (!bags) continue;
        const int32_t fromBags = member->TakeItemBags(name, wanted, -1);
        if (fromBags > 0) {
            PlaceItem(new CItem(CResRef(name), 1, 0, 0, 0, 0), 1, 1, static_cast<unsigned>(fromBags), 1);
            wanted -= fromBags;
            if (id == CAIAction::TAKEPARTYITEMNUM && wanted <= 0) return ACTION_DONE;
        }
    }
    return wanted > 0 && !takenFromSlot ? ACTION_ERROR : ACTION_DONE;
}

int16_t CGameAIBase::TakePartyItemList() {
    CVanGame* game = Game();
    if (game == nullptr) return ACTION_DONE;
    C2DArray table;
    table.Load(CResRef(m_curAction.m_string1));
    const bool limited = m_curAction.m_actionId != CAIAction::TAKEITEMLIST;
    int32_t limit = m_curAction.m_int1;
    for (int row = 0; row < table.m_rowCount; ++row) {
        const CString& name = table.GetAtPoint(CPoint(0, row));
        for (int portrait = 0; portrait < game->m_nCharacters && portrait < CVanGame::MAX_PARTY; ++portrait) {
            CGameSprite* member = game->GetPartyMember(portrait);
            if (member == nullptr) return ACTION_NORMAL;
            for (int match = 0;; ++match) {
                const int16_t slot = member->FindItemPersonal(name, match, 0, 0);
                if (slot == -1) break;
                CItem* copy = TakeItemFromSlot(*member, slot);
                copy->Recharge();
                PlaceItem(copy, 1, 1, 1, 0);
                if (limited && --limit == 0) return ACTION_DONE;
            }
            // Without a limit the bags are asked for as many as a 16-bit count holds.
            const int32_t fromBags = member->TakeItemBags(name, limited ? static_cast<uint16_t>(limit) : 0xFFFF, -1);
            if (fromBags > 0) {
                CItem* item = new CItem(CResRef(name), 1, 0, 0, 0, 0);
                item->Recharge();
                PlaceItem(item, 1, 1, static_cast<unsigned>(fromBags), 0);
                if (limited) {
                    limit -= fromBags;
                    if (limit <= 0) return ACTION_DONE;
                }
            }
        }
    }
    // A shortfall is made up from the item the table's default value names.
    if (limited && limit > 0) {
        CString fallback = table.m_defaultValue;
        fallback.MakeUpper();
        CItem probe(CResRef(fallback), 0, 0, 0, 0, 0);
        if (probe.GetResRef().IsValid()) {
            for (int32_t made = 0; made < std::min(limit, MAX_SHORTFALL); ++made) {
                CItem* item = new CItem(probe);
                item->Recharge();
                PlaceItem(item, 1, 1, 1, 0);
            }
        }
    }
    return ACTION_DONE;
}

int16_t CGameAIBase::GiveItemCreate(CGameSprite* target) {
    CItem* item = new CItem(CResRef(m_curAction.m_string1), static_cast<uint16_t>(m_curAction.m_int1),
                            static_cast<uint16_t>(m_curAction.m_int2), static_cast<uint16_t>(m_curAction.m_int3), 0, 0);
    // The item's name binds only to an item resource that exists.
    if (!item->GetResRef().IsValid()) {
        delete item;
        return ACTION_ERROR;
    }
    if (target == nullptr) {
        delete item;
        return ACTION_DONE;
    }
    // The party hears of the exchange when a member is given the item.
    CVanGame* game = Game();
    if (game != nullptr && game->GetCharacterPortraitNum(target->m_id) != -1) {
        if (m_curAction.m_actionId != CAIAction::GIVEITEMCREATE) {
            const CItem replaced(CResRef(m_curAction.m_string2), 0, 0, 0, 0, 0);
            game->FeedBack(CVanGame::FEEDBACK_ITEMLOST, replaced.GetGenericName());
        }
        game->FeedBack(CVanGame::FEEDBACK_ITEMGAINED, item->GetGenericName());
    }
    // The message owns the item it carries.
    if (m_curAction.m_actionId == CAIAction::GIVEITEMCREATE)
        Post(new CMessageAddItem(item, m_id, target->m_id));
    else
        Post(new CMessageReplaceItem(item, CResRef(m_curAction.m_string2), m_id, target->m_id));
    return ACTION_DONE;
}

int16_t CGameAIBase::TransformItem() {
    if (GetObjectType() != TYPE_SPRITE) return ACTION_ERROR;
    for (const CString* name : {&m_curAction.m_string1, &m_curAction.m_string2})
        if (name->IsEmpty() || !dimmResourceExists(*name, ITEM_RESOURCE_TYPE)) return ACTION_ERROR;
    Post(new CMessageTransformItem(CResRef(m_curAction.m_string2), CResRef(m_curAction.m_string1), m_id, m_id));
    return ACTION_DONE;
}
