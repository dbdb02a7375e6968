// Items created on objects, equipment moved between a creature's slots, and the contents of one
// container moved into another.
#include "object/cgameaibase.h"

#include <utility>

#include "app/ckorvanquorin.h"
#include "area/cgamearea.h"
#include "area/cgamecontainer.h"
#include "creature/citem.h"
#include "creature/objcreature.h"
#include "game/vangame.h"
#include "object/cgameobjectarray.h"

namespace {

// The most items one created item holds: its use count is 16 bits.
constexpr uint32_t MAX_CREATED = 65535;
// The slot a creature outside the party fills first with created items.
constexpr int16_t CREATE_LAST_SLOT = 34;
// The highest slot a script may address; slots above it do not exist.
constexpr uint16_t LAST_SLOT = CGameSpriteEquipment::SLOTS - 1;
// Variable scopes are six characters long.
constexpr int SCOPE_LENGTH = 6;

// Splits "AREA*NAME": no star or a leading star names the actor's area.
void SplitContainerReference(const CString& reference, const CString& actorArea, CString& area, CString& name) {
    const int star = reference.Find('*');
    if (star < 0) {
        area = actorArea;
        name = reference;
    } else if (star == 0) {
        area = actorArea;
        name = reference.Mid(1);
    } else {
        const int length = star < 8 ? star : 8;
        area = reference.Left(length);
        name = reference.Mid(length + 1);
    }
}

} // namespace

int CGameAIBase::PutItemGround(CItem* item) {
    CVanGame* game = Game();
    const int32_t pileId = game != nullptr ? game->GetGroundPile(m_id) : -1;
    CGameObject* pile = nullptr;
    if (pileId == -1 || CGameObjectArray::GetShare(pileId, &pile) != CGameObjectArray::SUCCESS ||
        pile->GetObjectType() != TYPE_CONTAINER) {
        delete item;
        return 0;
    }
    static_cast<CGameContainer*>(pile)->PlaceItemInBlankSlot(item);
    return 1;
}

int16_t CGameAIBase::CreateItem() {
    uint32_t count = static_cast<uint32_t>(m_curAction.m_int1);
    CString name = m_curAction.m_string1;
    int16_t result = ACTION_DONE;
    if (m_curAction.m_actionId != CAIAction::CREATEITEM) {
        // The count comes from a variable; the action becomes a plain creation, so a count
        // too large for one item goes on from the number it has left.
        const CString& variableText = m_curAction.m_string1;
        const CVariable* variable = GetGlobalVariable(variableText.Left(SCOPE_LENGTH), variableText.Mid(SCOPE_LENGTH));
        count = static_cast<uint32_t>(variable != nullptr ? variable->m_intValue : 0);
        name = m_curAction.m_string2;
        m_curAction.m_actionId = CAIAction::CREATEITEM;
        m_curAction.m_string1 = name;
        m_curAction.m_int1 = static_cast<int32_t>(count);
    }
    if (count > MAX_CREATED) {
        m_curAction.m_int1 = static_cast<int32_t>(count - MAX_CREATED);
        count = MAX_CREATED;
        result = ACTION_NORMAL;
    }
    CItem* item = new CItem(CResRef(name), static_cast<uint16_t>(count), static_cast<uint16_t>(m_curAction.m_int2),
                            static_cast<uint16_t>(m_curAction.m_int3), 0, 0);
    if (!item->GetResRef().IsValid()) {
        delete item;
        return ACTION_ERROR;
    }
    switch (GetObjectType()) {
    case TYPE_SPRITE: {
        CGameSprite& creature = static_cast<CGameSprite&>(*this);
        const CVanGame* game = Game();
        const bool partyMember = game != nullptr && game->GetCharacterPortraitNum(m_id) != -1;
        const int16_t slot = FindEmptySlot(creature, partyMember, CREATE_LAST_SLOT);
        if (slot == -1) {
            // A full pack loses nothing: the item lies on the ground, and the action failed.
            PutItemGround(item);
            return ACTION_ERROR;
        }
        creature.m_equipment.m_items[slot] = item;
        break;
    }
    case TYPE_CONTAINER:
        static_cast<CGameContainer*>(this)->PlaceItemInBlankSlot(item);
        break;
    default:
        if (PutItemGround(item) == 0) return ACTION_ERROR;
        break;
    }
    return result;
}

int16_t CGameAIBase::XEquipItem(CGameSprite* target) {
    if (target == nullptr) return ACTION_ERROR;
    // Slot 39 would be one past the creature's last slot.
    const uint16_t destination = static_cast<uint16_t>(m_curAction.m_int1);
    if (destination > LAST_SLOT) return ACTION_ERROR;
    int16_t source = -1;
    if (!m_curAction.m_string1.IsEmpty()) {
        source = target->FindItemPersonal(m_curAction.m_string1, 0, 0, 0);
    } else {
        for (int16_t slot = CGameSpriteEquipment::SLOT_INVENTORY_FIRST;
             slot <= CGameSpriteEquipment::SLOT_INVENTORY_LAST && source == -1; ++slot)
            if (target->m_equipment.m_items[slot] == nullptr) source = slot;
    }
    if (source < 0) return ACTION_ERROR;
    // Equipping moves the item between the slots and its equipping effects with it. (The quick
    // buttons and the action bar follow once the creature's buttons arrive.)
    const int16_t to = static_cast<int16_t>(destination);
    if (m_curAction.m_int2 != 0) {
        target->Unequip(source, 0);
        if (source == to) {
            target->Equip(source, 0);
        } else {
            target->Unequip(to, 0);
            std::swap(target->m_equipment.m_items[source], target->m_equipment.m_items[to]);
            target->Equip(source, 0);
            target->Equip(to, 0);
        }
        // A weapon takes effect only as the selected weapon, and unequipping the selected one
        // fell back to the fist: a weapon slot the creature now holds nothing but its fist
        // against is selected, so the weapon is readied (and its layer drawn) again.
        const CGameSpriteEquipment& equipment = target->m_equipment;
        if (to >= CGameSpriteEquipment::SLOT_WEAPON && equipment.m_items[to] != nullptr &&
            equipment.m_selectedWeapon == CGameSpriteEquipment::SLOT_FIST)
            target->SelectWeaponAbility(static_cast<uint8_t>(to), 0, 1, 1);
    } else {
        target->Unequip(to, 0);
    }
    return ACTION_DONE;
}

int16_t CGameAIBase::MoveContainerContents(const CString& from, const CString& to) {
    CVanGame* game = Game();
    if (game == nullptr) return ACTION_ERROR;
    const CString actorArea = m_pArea != nullptr ? CString(m_pArea->m_resRef.GetResRefStr()) : CString();
    CString fromArea, fromName, toArea, toName;
    SplitContainerReference(from, actorArea, fromArea, fromName);
    SplitContainerReference(to, actorArea, toArea, toName);
    // Only loaded areas can be reached until areas load on demand.
    CGameArea* source = game->GetArea(fromArea);
    CGameArea* destination = game->GetArea(toArea);
    if (source == nullptr || destination == nullptr) return ACTION_ERROR;
    CGameContainer* giver = source->GetContainer(fromName);
    CGameContainer* taker = destination->GetContainer(toName);
    if (giver == nullptr || taker == nullptr) return ACTION_ERROR;
    if (giver == taker) return ACTION_DONE;
    // From the last slot down, so the items arrive in reverse order.
    for (int16_t slot = static_cast<int16_t>(giver->GetItemCount() - 1); slot >= 0; --slot) {
        CItem* item = giver->GetItem(slot);
        if (item == nullptr) continue;
        giver->SetItem(slot, nullptr);
        taker->SetItem(taker->GetItemCount(), item);
    }
    giver->CompressContainer();
    return ACTION_DONE;
}

int16_t CGameAIBase::DestroyItem() {
    const CString& name = m_curAction.m_string1;
    switch (GetObjectType()) {
    case TYPE_SPRITE: {
        CGameSprite& creature = static_cast<CGameSprite&>(*this);
        const int16_t slot = creature.FindItemPersonal(name, 0, 0, 0);
        if (slot < 0) return creature.TakeItemBags(name, 1, -1) > 0 ? ACTION_DONE : ACTION_ERROR;
        creature.Unequip(slot, 0);
        delete creature.m_equipment.m_items[slot];
        creature.m_equipment.m_items[slot] = nullptr;
        return ACTION_DONE;
    }
    case TYPE_CONTAINER: {
        CGameContainer& container = static_cast<CGameContainer&>(*this);
        const int16_t slot = container.FindItemSlot(CResRef(name));
        if (slot < 0) return ACTION_ERROR;
        CItem* item = container.PeekItem(slot);
        container.SetItem(slot, nullptr);
        container.CompressContainer();
        delete item;
        return ACTION_DONE;
    }
    default:
        return ACTION_ERROR;
    }
}
