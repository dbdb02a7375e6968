#include "game/vangame.h"

#include "app/Quorin.h"

CVanGame::CVanGame()
    : m_keymap{}, m_characterPortraits{-1, -1, -1, -1, -1, -1}, m_nCharacters(0), m_nCurrentCursor(CURSOR_POINTER),
      m_bGameLoaded(0), m_nRealTime(0), m_bExpansionCampaign(0), m_bArenaCampaign(0), m_nInterfaceState(0),
      m_bPlayerJoined(0) {}

CVanGame::~CVanGame() {}

void CVanGame::InitGame() {
    LoadKeymap();
    LoadOptions();
    m_bGameLoaded = 1;
    if (g_pQuorin != nullptr) g_pQuorin->EnginesGameInit();
}

void CVanGame::DestroyGame() {
    if (g_pQuorin != nullptr) g_pQuorin->EnginesGameUninit();
    for (int32_t& id : m_characterPortraits)
        id = -1;
    m_nCharacters = 0;
    m_bGameLoaded = 0;
}

int CVanGame::GetCharacterPortraitNum(int creatureId) const {
    const int size = m_nCharacters < MAX_PARTY ? m_nCharacters : MAX_PARTY;
    for (int slot = 0; slot < size; ++slot) {
        if (m_characterPortraits[slot] == creatureId) return slot;
    }
    return -1;
}
