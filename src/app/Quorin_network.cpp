// The game's answers to the network layer: what happens when a session opens or closes and
// when players join, become visible or leave, and what the game-browser service is told.
#include <SDL.h>
#include <lua.hpp>

#include "app/QuorinLua.h"
#include "app/ckorvanquorin.h"
#include "core/QuIni.h"
#include "game/vangame.h"

namespace {

// String references 0xF00000 + n are entry n of the engine-string remap.
constexpr unsigned int ENGINE_STRING_FIRST = 0xF00000;

} // namespace

void CKorvanQuorin::OnMultiplayerSessionOpen(CString& a, CString& b, CString& c) {
    const unsigned int numbers[3] = {1044, 965, 1092};
    CString* texts[3] = {&a, &b, &c};
    for (int i = 0; i < 3; ++i) {
        STR_RES result;
        m_cTlkTable.Fetch(ENGINE_STRING_FIRST + numbers[i], result, 0);
        *texts[i] = result.szText;
    }
    ClearChatMessages();
}

void CKorvanQuorin::OnMultiplayerSessionToClose() { m_cKorvanMessage.m_bSessionClosing = 1; }

void CKorvanQuorin::OnMultiplayerSessionClose() {
    if (lua_State* L = g_lua) {
        static const char CHUNK[] = "Vantorix_SetOverlay(nil)";
        quRunEngineChunk(L, CHUNK, sizeof CHUNK - 1, "OnMultiplayerSessionClose", 0, "Error: ");
    }
    m_cKorvanMessage.m_bSessionClosed = 1;
}

void CKorvanQuorin::OnMultiplayerPlayerJoin(int slot, const CString& name) {
    if (!IsMultiplayer() || !IsHosting()) return;
    if (m_pObjectGame != nullptr) m_pObjectGame->m_bPlayerJoined = 1;
    CString player = name;
    m_cKorvanMessage.VersionServer(player);
    m_cKorvanMessage.SendSettingsNightmareMode(player);
    // The new player gets the whole time-out before the heartbeat check may remove it. A
    // slot the clock does not have is not written past its end.
    if (slot >= 0 && slot < CMultiplayerSettings::MAX_PLAYERS) m_cNetwork.m_nLastHeard[slot] = m_pfnGetTicks();
}

void CKorvanQuorin::OnMultiplayerPlayerVisible(int playerId) {
    if (!IsMultiplayer() || !IsHosting() || m_pObjectGame == nullptr) return;
    const int slot = m_cNetwork.FindPlayerLocationByID(playerId, 0);
    if (slot < 0 || slot >= CMultiplayerSettings::MAX_PLAYERS) return;
    m_pObjectGame->m_multiplayerSettings.ResetPermissionsForPlayer(slot, 0);
}

void CKorvanQuorin::OnMultiplayerPlayerLeave(int playerId, const CString& /*name*/) {
    if (!IsMultiplayer()) return;
    const int slot = m_cNetwork.FindPlayerLocationByID(playerId, 0);
    if (slot == -1) return;
    CMultiplayerSettings* settings = m_pObjectGame != nullptr ? &m_pObjectGame->m_multiplayerSettings : nullptr;
    if (IsHosting()) {
        if (settings != nullptr) {
            settings->ResetPermissionsForPlayer(slot, 0);
            settings->OnDropPlayer(playerId);
        }
        m_cKorvanMessage.SendFullSettingsToClients(CString());
        m_cKorvanMessage.AddDroppedPlayer(playerId);
        // The stores held for the player are let go (the last hold writes a store back).
        if (m_pObjectGame != nullptr) m_pObjectGame->ReleaseServerStoresOf(playerId);
        return;
    }
    if (settings != nullptr) settings->OnDropPlayer(playerId);
}

bool CKorvanQuorin::MessageCallback(uint8_t* data, uint32_t size) {
    return m_cMessageHandler.ImportantMessage(data, size) != 0;
}

void CKorvanQuorin::BroadcastMultiplayerProgressBarInfo() {
    if (!IsMultiplayer()) return;
    const CProgressBar& bar = m_cProgressBar;
    m_cKorvanMessage.SendProgressBarStatus(bar.m_nActionProgress, bar.m_nActionTarget, bar.m_bWaiting,
                                           bar.m_nWaitingReason, bar.m_bTimeoutActive,
                                           static_cast<uint32_t>(bar.m_nTimeoutCounter));
}

uint16_t CKorvanQuorin::GetMultiplayerDirectPlayPort() {
    return static_cast<uint16_t>(KVGetPrivateProfileInt("Multiplayer", "Port", 0));
}

uint16_t CKorvanQuorin::GetMultiplayerGameSpyPort() {
    if (static_cast<uint16_t>(KVGetPrivateProfileInt("GameSpy", "Enabled", 1)) != 1) return 0;
    return static_cast<uint16_t>(KVGetPrivateProfileInt("GameSpy", "Port", 0));
}

CString CKorvanQuorin::BuildGameSpyCode() {
    const char* const pieces[4] = {KORVAN_GAMESPY_CODE1, KORVAN_GAMESPY_CODE2, KORVAN_GAMESPY_CODE3,
                                   KORVAN_GAMESPY_CODE4};
    char code[7];
    for (int i = 0; i < 6; ++i)
        code[i] = pieces[i % 4][5 - i];
    code[6] = '\0';
    return CString(code);
}

void CKorvanQuorin::GetGameSpyCode(CString& code) {
    char value[64];
    KVGetPrivateProfileString("GameSpy", "Query Key", BuildGameSpyCode(), value, sizeof value);
    code = value;
}

void CKorvanQuorin::ClearChatMessages() {
    // The world, lobby and world-map screens keep no chat display of their own: the chat
    // lives only in the message layer's buffer.
    m_cKorvanMessage.m_cChatBuffer.ClearMessages();
}
