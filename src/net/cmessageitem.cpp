#include "net/cmessageitem.h"

#include "app/ckorvanengine.h"
#include "app/ckorvanquorin.h"
#include "game/vangame.h"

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
