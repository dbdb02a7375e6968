#include "net/cmessageitem.h"

#include <SDL_log.h>

#include <vector>

#include "app/ckorvanengine.h"
#include "app/ckorvanquorin.h"
#include "area/cgamecontainer.h"
#include "core/ByteReader.h"
#include "creature/citem.h"
#include "creature/objcreature.h"
#include "game/vangame.h"
#include "net/cmessageareaobject.h"

CMessageAddItem::CMessageAddItem(CItem* item, int32_t callerId, int32_t targetId)
    : CMessageOf(callerId, targetId), m_item(item) {}

CMessageAddItem::~CMessageAddItem() { delete m_item; }

void CMessageAddItem::Run() {
    CGameSprite* creature = FindCreature(m_targetId);
    if (creature == nullptr || m_item == nullptr) return;
    const uint32_t maximum = m_item->GetMaxStackable();
    // The first pack slot that is empty or holds the same stacking item with room takes it.
    for (int16_t slot = CGameSpriteEquipment::SLOT_INVENTORY_FIRST; slot <= CGameSpriteEquipment::SLOT_INVENTORY_LAST;
         ++slot) {
        CItem*& held = creature->m_equipment.m_items[slot];
        if (held == nullptr) {
            held = m_item;
            m_item = nullptr;
            return;
        }
        if (maximum <= 1 || !(held->GetResRef() == m_item->GetResRef())) continue;
        const uint32_t sum = static_cast<uint32_t>(held->GetUsageCount(0)) + m_item->GetUsageCount(0);
        if (sum < maximum) {
            held->SetUsageCount(0, static_cast<uint16_t>(sum));
            return;
        }
    }
    // A full pack: the item goes to the creature's ground pile.
    CItem* item = m_item;
    m_item = nullptr;
    creature->PlaceItem(item, 1, 1, 1, 0);
}

CMessageReplaceItem::CMessageReplaceItem(CItem* item, const CResRef& oldName, int32_t callerId, int32_t targetId)
    : CMessageOf(callerId, targetId), m_item(item), m_oldName(oldName) {}

CMessageReplaceItem::~CMessageReplaceItem() { delete m_item; }

void CMessageReplaceItem::Run() {
    CGameSprite* creature = FindCreature(m_targetId);
    if (creature == nullptr || m_item == nullptr) return;
    CItem** slots = creature->m_equipment.m_items;
    int16_t slot = creature->FindItemPersonal(m_oldName.GetResRefStr(), 0, 0, 0);
    for (int16_t pack = CGameSpriteEquipment::SLOT_INVENTORY_FIRST;
         slot == -1 && pack <= CGameSpriteEquipment::SLOT_INVENTORY_LAST; ++pack)
        if (slots[pack] == nullptr) slot = pack;
    CItem* displaced = nullptr;
    if (slot == -1) {
        // A full pack: slot 18, or with a bit-0 item the first pack item without the bit.
        slot = CGameSpriteEquipment::SLOT_INVENTORY_FIRST;
        if ((m_item->GetFlagsFile() & 0x1) != 0) {
            for (int16_t pack = CGameSpriteEquipment::SLOT_INVENTORY_FIRST;
                 pack <= CGameSpriteEquipment::SLOT_INVENTORY_LAST; ++pack)
                if ((slots[pack]->GetFlagsFile() & 0x1) == 0) {
                    slot = pack;
                    break;
                }
        }
        displaced = slots[slot];
    } else {
        delete slots[slot];
    }
    slots[slot] = m_item;
    m_item = nullptr;
    if (displaced != nullptr) creature->PutItemGround(displaced);
}

void CMessageTransformItem::Run() {
    CGameObject* object = FindObject(m_targetId);
    if (object == nullptr) return;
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
        CItem* old = container->PeekItem(slot);
        container->SetItem(slot, transformed(*old));
        delete old;
    }
}

void CMessageRemoveItem::Run() {
    CGameSprite* creature = FindCreature(m_targetId);
    if (creature == nullptr || m_slot < 0 || m_slot >= CGameSpriteEquipment::SLOTS) return;
    delete creature->m_equipment.m_items[m_slot];
    creature->m_equipment.m_items[m_slot] = nullptr;
}

void CMessageUseItemCharges::Run() {
    CGameSprite* creature = FindCreature(m_targetId);
    if (creature == nullptr || m_slot < 0 || m_slot >= CGameSpriteEquipment::SLOTS) return;
    CItem*& item = creature->m_equipment.m_items[m_slot];
    if (item == nullptr) return;
    const uint16_t count = item->GetUsageCount(0);
    if (count > m_uses) {
        item->SetUsageCount(0, static_cast<uint16_t>(count - m_uses));
        return;
    }
    delete item;
    item = nullptr;
}

int16_t CMessagePartyGold::GetCommType() const {
    const CVanGame* game = g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->m_pObjectGame : nullptr;
    return game != nullptr && game->m_bArenaCampaign != 0 ? PASS_THROUGH : BROADCAST_FORCED;
}

void CMessagePartyGold::Run() {
    CVanGame* game = g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->m_pObjectGame : nullptr;
    if (game == nullptr) return;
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
        SDL_Log("Take-items from player %d dropped: the player does not control the taker", m_senderPlayerId);
        return;
    }
    if (taker->GetObjectType() == CGameObject::TYPE_CONTAINER)
        static_cast<CGameContainer*>(taker)->TakeCreatureItems(creature, m_which);
    else if (taker->GetObjectType() == CGameObject::TYPE_SPRITE)
        static_cast<CGameSprite*>(taker)->TakeCreatureItems(creature, m_which);
}
