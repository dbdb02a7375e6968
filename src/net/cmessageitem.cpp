#include "net/cmessageitem.h"

#include "app/ckorvanengine.h"
#include "app/ckorvanquorin.h"
#include "creature/citem.h"
#include "creature/objcreature.h"
#include "game/vangame.h"

CMessageAddItem::CMessageAddItem(CItem* item, int32_t callerId, int32_t targetId)
    : CMessage(callerId, targetId), m_item(item) {}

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

void CMessageRemoveItem::Run() {
    CGameSprite* creature = FindCreature(m_targetId);
    if (creature == nullptr || m_slot < 0 || m_slot >= CGameSpriteEquipment::SLOTS) return;
    delete creature->m_equipment.m_items[m_slot];
    creature->m_equipment.m_items[m_slot] = nullptr;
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
