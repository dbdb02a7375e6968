#include "game/cgamejournal.h"

#include "app/ckorvanquorin.h"
#include "game/vangame.h"

void CGameJournal::AddEntry(uint32_t text, uint16_t type) {
    const CVanGame* game = g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->m_pObjectGame : nullptr;
    m_entries.push_back({text, type, game != nullptr ? game->m_worldTimer.m_gameTime : 0});
}
