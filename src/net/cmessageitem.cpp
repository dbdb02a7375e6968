/*
 * Changes what creatures carry and what gold the party has, on this machine and through messages
 * on the others. Each message writes its fields in MarshalMessage, rebuilds them in
 * UnmarshalMessage and takes effect in Run, which resolves its object ids only then and does
 * nothing when a needed object is gone. The item readers parse into locals and assign members
 * after the last check, so a refused message keeps its old contents. Where an item enters or
 * leaves an equipment slot, Unequip runs while the old item is still in it and Equip once the new
 * one is. Slots receive copies, since a message deletes its own item.
 */
#include "net/cmessageitem.h"

#include <SDL_log.h>

#include <vector>

#include "app/ckorvanengine.h"
#include "app/ckorvanquorin.h"
#include "area/cgamecontainer.h"
#include "core/ByteReader.h"
#include "core/QuDimm.h"
#include "creature/citem.h"
#include "creature/objcreature.h"
#include "game/vangame.h"
#include "net/QuNetwork.h"
#include "net/cmessageai.h"
#include "net/cmessageareaobject.h"
#include "net/cmessagecombat.h"
#include "net/cmessagestore.h"
#include "net/dppeerlog.h"
#include "object/cgameaibase.h"
#include "object/cgameobjectarray.h"

#include <cstring>

// The field order here is the one UnmarshalItemRecord reads back. A six-letter name gives 1 + 6 +
// 3*2 + 2 + 4 = 19 bytes.
void MarshalItemRecord(std::vector<uint8_t>& out, const CItem& item) {
    const CString name = item.GetResRef().GetResRefStr();
    const int length = name.GetLength() < 8 ? name.GetLength() : 8;
    out.push_back(static_cast<uint8_t>(length));
    const char* bytes = name;
    out.insert(out.end(), bytes, bytes + length);
    for (int ability = 0; ability < 3; ++ability)
        PutWire<uint16_t>(out, item.GetUsageCount(ability));
    PutWire<uint16_t>(out, item.GetWear());
    PutWire<uint32_t>(out, item.GetFlags());
}

// The length test comes before the read because the buffer holds eight characters and a
// terminator; the ninth byte stays zero, so the name ends properly even at full length.
CItem* UnmarshalItemRecord(CByteReader& reader) {
    const uint8_t length = reader.U8();
    char name[9] = {};
    if (length > 8 || !reader.Read(name, length)) return nullptr;
    uint16_t uses[3];
    for (uint16_t& use : uses)
        use = reader.U16();
    const uint16_t wear = reader.U16();
    const uint32_t flags = reader.U32();
    // One check after the last read covers all the numbers above. An empty name skips the
    // character check and is accepted.
    if (reader.Failed() || (length != 0 && !dimmIsSafeResourceName(name))) return nullptr;
    return new CItem(CResRef(name), uses[0], uses[1], uses[2], wear, flags);
}

namespace {

// Has to hold before a slot indexes m_items. A slot from the wire can be negative: 0xFFFF reads as
// -1 and is refused.
bool ValidSlot(int16_t slot) { return slot >= 0 && slot < CGameSpriteEquipment::SLOTS; }

// The creature's equipment for the other machines, and the screen's item display.
void AnnounceEquipment(CGameSprite& creature, bool broadcast) {
    if (broadcast) CGameAIBase::Post(new CMessageSpriteEquipment(&creature, creature.m_id, creature.m_id));
    if (g_pKorvanQuorin == nullptr) return;
    // The cast gives null when there is no active engine or it is of another class, and the
    // display refresh is then skipped.
    if (CKorvanEngine* engine = dynamic_cast<CKorvanEngine*>(g_pKorvanQuorin->GetActiveEngine()))
        engine->UpdatePersonalItemStatus(creature.m_id);
}

// A weapon slot's quick-weapon button back to its default.
void ResetQuickWeapon(CGameSprite& creature, int16_t slot) {
    // The button index is the slot's distance from SLOT_WEAPON, 0 to 3. Other slots fall through
    // untouched, so callers pass whatever slot they changed.
    if (slot >= CGameSpriteEquipment::SLOT_WEAPON && slot < CGameSpriteEquipment::SLOT_WEAPON + 4)
        creature.m_quickWeaponButtons[slot - CGameSpriteEquipment::SLOT_WEAPON] = CButtonData();
}

// A pack item pushed out by a full pack goes to the ground, with the creature's feedback (which
// also plays its inventory-full sound on every machine) and, for a party member, the party's
// line.
void DropDisplaced(CGameSprite& creature, CItem* displaced) {
    if (displaced == nullptr) return;
    // The name is fetched while the item is still this function's; after PutItemGround the pointer
    // is not used again.
    const uint32_t name = displaced->GetGenericName();
    creature.FeedBack(CGameSprite::FEEDBACK_ITEM_DROPPED_FULL, 0, 0, 0, static_cast<uint32_t>(-1), 0, CString());
    creature.PutItemGround(displaced);
    CVanGame* game = g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->m_pObjectGame : nullptr;
    // A portrait number of -1 marks a creature outside the party, which gets no party line.
    if (game == nullptr || game->GetCharacterPortraitNum(creature.m_id) == -1) return;
    game->FeedBack(CVanGame::FEEDBACK_INVENTORYFULL_ITEMDROPPED, name);
}

} // namespace

// The message owns the item from here on; the caller must neither delete it nor put it in a slot.
CMessageAddItem::CMessageAddItem(CItem* item, int32_t callerId, int32_t targetId)
    : CMessageOf(callerId, targetId), m_item(item) {}

CMessageAddItem::~CMessageAddItem() { delete m_item; }

// Tries the pack slots in order for a free or stackable place and returns at the first that fits;
// only when none does is an item pushed out. An empty slot ahead of a matching stack wins, so the
// stack is then left as it was.
void CMessageAddItem::Run() {
    CGameSprite* creature = FindCreature(m_targetId);
    if (creature == nullptr || m_item == nullptr) return;
    // The game is needed only for the familiar check; without one the creature still gets its
    // item. The second message is given its own copy, because both messages delete what they hold.
    CVanGame* game = g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->m_pObjectGame : nullptr;
    // A familiar's finds are the protagonist's too.
    if (game != nullptr && game->m_lstFamiliars.Find(creature->m_id) != nullptr)
        CGameAIBase::Post(new CMessageAddItem(new CItem(*m_item), creature->m_id, game->GetProtagonist()));
    CItem** slots = creature->m_equipment.m_items;
    const uint32_t maximum = m_item->GetMaxStackable();
    // The first pack slot that is empty or holds the same stacking item with room takes it.
    for (int16_t slot = CGameSpriteEquipment::SLOT_INVENTORY_FIRST; slot <= CGameSpriteEquipment::SLOT_INVENTORY_LAST;
         ++slot) {
        // A reference to the array element, so assigning to it fills the creature's slot. Equip is
        // told only the slot number, hence the item goes in first.
        CItem*& held = slots[slot];
        if (held == nullptr) {
            held = new CItem(*m_item);
            creature->Equip(slot, 0);
            AnnounceEquipment(*creature, true);
            return;
        }
        // A maximum of 1 or less means the item does not stack. Stacks are matched by resource
        // name alone, and the use count of ability 0 is the stack's size.
        if (maximum <= 1 || !(held->GetResRef() == m_item->GetResRef())) continue;
        const uint32_t sum = static_cast<uint32_t>(held->GetUsageCount(0)) + m_item->GetUsageCount(0);
        // The sum must stay below the maximum. With a maximum of 20, 12 held and 5 new become 17;
        // 12 held and 8 new make 20, so the search moves on to the next slot.
        if (sum < maximum) {
            held->SetUsageCount(0, static_cast<uint16_t>(sum));
            AnnounceEquipment(*creature, true);
            return;
        }
    }
    // A full pack: an item of flag 0x4 makes room (for a new item of flag 0x1, first one
    // without 0x1), else slot 18's.
    int16_t chosen = -1;
    // If slot 18 holds an item with flags 0x5 and slot 19 one with 0x4, a new item with 0x1 passes
    // over 18 and displaces 19, while a new item without 0x1 displaces 18.
    const bool newHasBit0 = (m_item->GetFlagsFile() & 0x1) != 0;
    for (int16_t slot = CGameSpriteEquipment::SLOT_INVENTORY_FIRST;
         newHasBit0 && chosen == -1 && slot <= CGameSpriteEquipment::SLOT_INVENTORY_LAST; ++slot) {
        // No null test is needed from here on: an empty pack slot would have taken the item and
        // returned above.
        const uint32_t flags = slots[slot]->GetFlagsFile();
        if ((flags & 0x1) == 0 && (flags & 0x4) != 0) chosen = slot;
    }
    // Runs when the first search was skipped or found nothing, and then ignores bit 0x1.
    for (int16_t slot = CGameSpriteEquipment::SLOT_INVENTORY_FIRST;
         chosen == -1 && slot <= CGameSpriteEquipment::SLOT_INVENTORY_LAST; ++slot)
        if ((slots[slot]->GetFlagsFile() & 0x4) != 0) chosen = slot;
    if (chosen == -1) chosen = CGameSpriteEquipment::SLOT_INVENTORY_FIRST;
    // The old pointer is kept before the slot is overwritten, since DropDisplaced still needs the
    // item and takes it over.
    CItem* displaced = slots[chosen];
    creature->Unequip(chosen, 0);
    slots[chosen] = new CItem(*m_item);
    creature->Equip(chosen, 0);
    DropDisplaced(*creature, displaced);
    // After a displacement just the local item display is refreshed; no equipment message is
    // posted.
    AnnounceEquipment(*creature, false);
}

void CMessageAddItem::MarshalMessage(uint8_t** data, uint32_t* length) {
    std::vector<uint8_t> out;
    // The item is tested first, so a true result also guarantees that there is one to write. On
    // false HandOrNothing sends nothing.
    const bool written = m_item != nullptr && PutTargetHeader(out, m_targetId);
    if (written) MarshalItemRecord(out, *m_item);
    HandOrNothing(written, out, data, length);
}

int CMessageAddItem::UnmarshalMessage(const uint8_t* message, uint32_t length) {
    CByteReader reader;
    int32_t target = -1;
    if (!ReadTargetHeader(message, length, reader, target)) return 0;
    CItem* item = UnmarshalItemRecord(reader);
    // The record is already allocated when leftover bytes are found, so the refusal has to free
    // it; deleting null is harmless.
    if (item == nullptr || !ReadToEnd(reader)) {
        delete item;
        return 0;
    }
    // The former item goes only now that its replacement is complete. The caller's id is not on
    // the wire, so the target's stands in for it.
    delete m_item;
    m_item = item;
    m_targetId = m_callerId = target;
    return 1;
}

// Takes ownership of the item, as CMessageAddItem does.
CMessageReplaceItem::CMessageReplaceItem(CItem* item, const CResRef& oldName, int32_t callerId, int32_t targetId)
    : CMessageOf(callerId, targetId), m_item(item), m_oldName(oldName) {}

CMessageReplaceItem::~CMessageReplaceItem() { delete m_item; }

// Looks for a place in a fixed order: the slot of the old item, the bag that holds it, the first
// empty pack slot, and last a pack slot whose item is pushed out. Each step returns when it
// succeeds, so the later ones can rely on the earlier having failed.
void CMessageReplaceItem::Run() {
    CGameSprite* creature = FindCreature(m_targetId);
    if (creature == nullptr || m_item == nullptr) return;
    CItem** slots = creature->m_equipment.m_items;
    const CString oldName = m_oldName.GetResRefStr();
    int16_t slot = creature->FindItemPersonal(oldName, 0, 0, 0);
    if (slot != -1) {
        CItem* old = slots[slot];
        creature->Unequip(slot, 0);
        // The slot is emptied before the old item is handed on, so it never points at a deleted
        // one. The game's disposable list takes the item; it is deleted here only when there is no
        // game.
        slots[slot] = nullptr;
        if (CVanGame* game = g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->m_pObjectGame : nullptr)
            game->AddDisposableItem(old);
        else
            delete old;
        // The button is reset before the new item is equipped, so it does not go on describing the
        // old weapon.
        ResetQuickWeapon(*creature, slot);
        slots[slot] = new CItem(*m_item);
        creature->Equip(slot, 0);
        AnnounceEquipment(*creature, true);
        return;
    }
    const int16_t bag = creature->FindItemBags(oldName, 0, 0);
    if (bag != -1) {
        // Every instance in the bag gives way to the one new item.
        creature->TakeItemBags(oldName, 0x7FFFFFFF, bag);
        // The bag's store keeps its own record of the item.
        creature->AddItemBags(m_item, bag);
        AnnounceEquipment(*creature, true);
        return;
    }
    // slot is still -1 here, as the search for the old item failed; the loop stops at the first
    // empty slot it finds.
    for (int16_t pack = CGameSpriteEquipment::SLOT_INVENTORY_FIRST;
         slot == -1 && pack <= CGameSpriteEquipment::SLOT_INVENTORY_LAST; ++pack)
        if (slots[pack] == nullptr) slot = pack;
    if (slot != -1) {
        slots[slot] = new CItem(*m_item);
        creature->Equip(slot, 0);
        AnnounceEquipment(*creature, true);
        return;
    }
    // A full pack: slot 18, or with a bit-0 item the first pack item without the bit.
    slot = CGameSpriteEquipment::SLOT_INVENTORY_FIRST;
    // Flag 0x4 plays no part here, unlike in CMessageAddItem. With bit 0 set on the items in slots
    // 18 and 19 but not on the one in 20, slot 20 is chosen; if every pack item has it, slot 18
    // stays chosen. The pack is full at this point, so each slot holds an item.
    if ((m_item->GetFlagsFile() & 0x1) != 0) {
        for (int16_t pack = CGameSpriteEquipment::SLOT_INVENTORY_FIRST;
             pack <= CGameSpriteEquipment::SLOT_INVENTORY_LAST; ++pack)
            if ((slots[pack]->GetFlagsFile() & 0x1) == 0) {
                slot = pack;
                break;
            }
    }
    CItem* displaced = slots[slot];
    creature->Unequip(slot, 0);
    slots[slot] = new CItem(*m_item);
    creature->Equip(slot, 0);
    DropDisplaced(*creature, displaced);
    AnnounceEquipment(*creature, false);
}

void CMessageReplaceItem::MarshalMessage(uint8_t** data, uint32_t* length) {
    std::vector<uint8_t> out;
    const bool written = m_item != nullptr && PutTargetHeader(out, m_targetId);
    if (written) {
        MarshalItemRecord(out, *m_item);
        // The old name goes out as a fixed eight bytes without a length, the form Name8 reads
        // back.
        const unsigned char* name = m_oldName.GetResRef();
        out.insert(out.end(), name, name + 8);
    }
    HandOrNothing(written, out, data, length);
}

int CMessageReplaceItem::UnmarshalMessage(const uint8_t* message, uint32_t length) {
    CByteReader reader;
    int32_t target = -1;
    if (!ReadTargetHeader(message, length, reader, target)) return 0;
    CItem* item = UnmarshalItemRecord(reader);
    char oldName[9] = {};
    // The order matters: a missing item ends the test before more is read, and the name is judged
    // only after the reads have succeeded. An empty old name is accepted. This one exit frees the
    // item for all four failures.
    if (item == nullptr || !reader.Name8(oldName) || !ReadToEnd(reader) ||
        (oldName[0] != 0 && !dimmIsSafeResourceName(oldName))) {
        delete item;
        return 0;
    }
    delete m_item;
    m_item = item;
    m_oldName = CResRef(oldName);
    m_targetId = m_callerId = target;
    return 1;
}

void CMessageTransformItem::Run() {
    CGameObject* object = FindObject(m_targetId);
    if (object == nullptr) return;
    // Use counts and flags come from the old item, while wear starts again at 0. It reads the old
    // item, so it has to run before that item is deleted.
    auto transformed = [this](const CItem& old) {
        return new CItem(m_newName, old.m_useCount1, old.m_useCount2, old.m_useCount3, 0, old.GetFlags());
    };
    if (object->GetObjectType() == CGameObject::TYPE_SPRITE) {
        CGameSprite* creature = static_cast<CGameSprite*>(object);
        const int16_t slot = creature->FindItemPersonal(m_oldName.GetResRefStr(), 0, 0, 0);
        if (slot == -1) return;
        CItem*& held = creature->m_equipment.m_items[slot];
        CItem* item = transformed(*held);
        delete held;
        held = item;
    } else if (object->GetObjectType() == CGameObject::TYPE_CONTAINER) {
        CGameContainer* container = static_cast<CGameContainer*>(object);
        const int16_t slot = container->FindItemSlot(m_oldName);
        if (slot == -1) return;
        // PeekItem leaves the item in the container, so the pointer stays valid for building the
        // replacement. The old item is deleted once SetItem has put the new one in its place.
        CItem* old = container->PeekItem(slot);
        container->SetItem(slot, transformed(*old));
        delete old;
    }
}

void CMessageRemoveItem::Run() {
    CGameSprite* creature = FindCreature(m_targetId);
    if (creature == nullptr || !ValidSlot(m_slot)) return;
    CItem*& held = creature->m_equipment.m_items[m_slot];
    if (held != nullptr) {
        creature->Unequip(m_slot, 0);
        // held refers to the slot itself, so the pointer is saved before the slot is cleared;
        // otherwise the item would be lost.
        CItem* item = held;
        held = nullptr;
        if (CVanGame* game = g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->m_pObjectGame : nullptr)
            game->AddDisposableItem(item);
        else
            delete item;
        // Done after the slot is emptied, so the removed weapon is no longer among the equipment
        // to choose from.
        if (m_slot == creature->m_equipment.m_selectedWeapon) creature->EquipMostDamagingMelee();
    }
    // Reached for an empty slot too: the equipment is announced and the button reset even when
    // nothing was removed.
    AnnounceEquipment(*creature, true);
    ResetQuickWeapon(*creature, m_slot);
}

void CMessageRemoveItem::MarshalMessage(uint8_t** data, uint32_t* length) {
    std::vector<uint8_t> out;
    const bool written = PutTargetHeader(out, m_targetId);
    if (written) PutWire<int16_t>(out, m_slot);
    HandOrNothing(written, out, data, length);
}

int CMessageRemoveItem::UnmarshalMessage(const uint8_t* message, uint32_t length) {
    CByteReader reader;
    int32_t target = -1;
    if (!ReadTargetHeader(message, length, reader, target)) return 0;
    const auto slot = static_cast<int16_t>(reader.U16());
    // Checked before the slot, so a message of the wrong length is dropped quietly and only a
    // complete one with a bad slot is logged.
    if (!ReadToEnd(reader)) return 0;
    if (!ValidSlot(slot)) {
        netRefused("Item removal from player %d refused: slot %d is no equipment slot", m_senderPlayerId, slot);
        return 0;
    }
    m_slot = slot;
    m_targetId = m_callerId = target;
    return 1;
}

// Slot and ability are checked again here because a message made on this machine does not pass
// through UnmarshalMessage.
void CMessageUseItemCharges::Run() {
    if (!ValidSlot(m_slot) || m_ability < 0 || m_ability > 2) return;
    CGameSprite* creature = FindCreature(m_targetId);
    if (creature == nullptr) return;
    CItem*& item = creature->m_equipment.m_items[m_slot];
    if (item != nullptr) {
        const uint16_t count = item->GetUsageCount(m_ability);
        // Five charges less 2 leave 3. Two less 2 leave none, so the item goes. An item already at
        // 0 also goes, even when uses is 0, since 0 is not greater than 0.
        if (count > m_uses) {
            item->SetUsageCount(m_ability, static_cast<uint16_t>(count - m_uses));
        } else {
            // Used up: the count never goes below 0, and the item leaves the slot.
            creature->Unequip(m_slot, 0);
            CItem* spent = item;
            item = nullptr;
            if (CVanGame* game = g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->m_pObjectGame : nullptr)
                game->AddDisposableItem(spent);
            else
                delete spent;
        }
    }
    AnnounceEquipment(*creature, true);
}

void CMessageUseItemCharges::MarshalMessage(uint8_t** data, uint32_t* length) {
    std::vector<uint8_t> out;
    const bool written = PutTargetHeader(out, m_targetId);
    if (written) {
        PutWire<int16_t>(out, m_slot);
        PutWire<uint16_t>(out, m_uses);
        PutWire<int16_t>(out, m_ability);
    }
    HandOrNothing(written, out, data, length);
}

int CMessageUseItemCharges::UnmarshalMessage(const uint8_t* message, uint32_t length) {
    CByteReader reader;
    int32_t target = -1;
    if (!ReadTargetHeader(message, length, reader, target)) return 0;
    const auto slot = static_cast<int16_t>(reader.U16());
    const uint16_t uses = reader.U16();
    const auto ability = static_cast<int16_t>(reader.U16());
    if (!ReadToEnd(reader)) return 0;
    // Both numbers are signed after the cast, so the lower bounds matter as much as the upper
    // ones. The members are set only past this point.
    if (!ValidSlot(slot) || ability < 0 || ability > 2) {
        netRefused("Item charges from player %d refused: slot %d, ability %d", m_senderPlayerId, slot, ability);
        return 0;
    }
    m_slot = slot;
    m_uses = uses;
    m_ability = ability;
    m_targetId = m_callerId = target;
    return 1;
}

void CMessageTransformItem::MarshalMessage(uint8_t** data, uint32_t* length) {
    std::vector<uint8_t> out;
    const bool written = PutTargetHeader(out, m_targetId);
    // The new name goes first, matching names[0] and names[1] in UnmarshalMessage. The names are
    // written even when the header failed; HandOrNothing then discards the bytes.
    for (const CResRef* name : {&m_newName, &m_oldName}) {
        const CString text = name->GetResRefStr();
        out.push_back(static_cast<uint8_t>(text.GetLength()));
        const char* bytes = text;
        out.insert(out.end(), bytes, bytes + text.GetLength());
    }
    HandOrNothing(written, out, data, length);
}

int CMessageTransformItem::UnmarshalMessage(const uint8_t* message, uint32_t length) {
    CByteReader reader;
    int32_t target = -1;
    if (!ReadTargetHeader(message, length, reader, target)) return 0;
    char names[2][9] = {};
    for (char* name : names) {
        const uint8_t count = reader.U8();
        // A count of at most 8 leaves the ninth byte as terminator. Empty names pass.
        if (count > 8 || !reader.Read(name, count) || (count != 0 && !dimmIsSafeResourceName(name))) return 0;
    }
    if (!ReadToEnd(reader)) return 0;
    m_newName = CResRef(names[0]);
    m_oldName = CResRef(names[1]);
    m_targetId = m_callerId = target;
    return 1;
}

// Without a game the message is broadcast, like outside the arena campaign.
int16_t CMessagePartyGold::GetCommType() const {
    const CVanGame* game = g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->m_pObjectGame : nullptr;
    return game != nullptr && game->m_bArenaCampaign != 0 ? PASS_THROUGH : BROADCAST_FORCED;
}

void CMessagePartyGold::MarshalMessage(uint8_t** data, uint32_t* length) {
    std::vector<uint8_t> out;
    PutWire<int32_t>(out, m_amount);
    out.push_back(m_relative);
    out.push_back(m_feedback);
    HandOver(out, data, length);
}

int CMessagePartyGold::UnmarshalMessage(const uint8_t* message, uint32_t length) {
    // The exact length is required up front, so the three reads below cannot run short and may go
    // straight into the members.
    if (message == nullptr || length != CNetwork::SPEC_MSG_HEADER_LENGTH + WIRE_LENGTH) return 0;
    CByteReader reader(message + CNetwork::SPEC_MSG_HEADER_LENGTH, WIRE_LENGTH);
    m_amount = static_cast<int32_t>(reader.U32());
    m_relative = reader.U8();
    m_feedback = reader.U8();
    // Gold belongs to no object, so neither id names one.
    m_targetId = m_callerId = -1;
    return reader.Ok() ? 1 : 0;
}

void CMessagePartyGold::Run() {
    CVanGame* game = g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->m_pObjectGame : nullptr;
    if (game == nullptr || !TradeMessageAccepted(m_senderPlayerId, "Party gold")) return;
    // The message runs on every machine when broadcast, but only the host, or a game that is not
    // multiplayer, prints the line. Setting the gold outright prints nothing.
    if (m_relative == 1 && m_feedback != 0 && (!g_pKorvanQuorin->IsMultiplayer() || g_pQuorin->IsHosting()))
        game->FeedBack(CVanGame::FEEDBACK_GOLD, static_cast<uint32_t>(m_amount));
    game->ChangePartyGold(m_amount, m_relative == 1);
    if (CKorvanEngine* engine = dynamic_cast<CKorvanEngine*>(g_pKorvanQuorin->GetActiveEngine()))
        engine->UpdatePartyGoldStatus();
}

void CMessageTakeCreatureItems::MarshalMessage(uint8_t** data, uint32_t* length) {
    std::vector<uint8_t> out;
    MarshalObjectRef(out, m_callerId);
    MarshalObjectRef(out, m_targetId);
    PutWire<int32_t>(out, m_which);
    HandOver(out, data, length);
}

// Ids that resolve to no object are not refused here; Run looks both up and drops the message
// then.
bool CMessageTakeCreatureItems::UnmarshalMessage(const uint8_t* body, uint32_t length, int32_t senderPlayerId) {
    if (length != WIRE_LENGTH) return false;
    CByteReader reader(body, length);
    const int32_t taker = UnmarshalObjectRef(reader);
    const int32_t source = UnmarshalObjectRef(reader);
    const auto which = static_cast<int32_t>(reader.U32());
    if (reader.Failed()) return false;
    m_callerId = taker;
    m_targetId = source;
    m_which = which;
    m_senderPlayerId = senderPlayerId;
    return true;
}

void CMessageTakeCreatureItems::Run() {
    CGameSprite* creature = FindCreature(m_targetId);
    CGameObject* taker = FindObject(m_callerId);
    if (creature == nullptr || taker == nullptr) return;
    // A peer may only make a taker it controls take anything.
    if (m_senderPlayerId != 0 && g_pKorvanQuorin != nullptr && g_pKorvanQuorin->IsMultiplayer() &&
        taker->m_remotePlayerID != m_senderPlayerId) {
        netRefused("Take-items from player %d refused: the player does not control the taker", m_senderPlayerId);
        return;
    }
    // The object type decides the cast, so it must be tested first; a taker of any other type
    // takes nothing.
    if (taker->GetObjectType() == CGameObject::TYPE_CONTAINER)
        static_cast<CGameContainer*>(taker)->TakeCreatureItems(creature, m_which);
    else if (taker->GetObjectType() == CGameObject::TYPE_SPRITE)
        static_cast<CGameSprite*>(taker)->TakeCreatureItems(creature, m_which);
}
