/*
 * Keeps the settings a multiplayer session shares: permissions by player slot, ready marks, and
 * the control and state of the party characters. Changes go into this object's arrays, and on the
 * host two of the methods can then send the full settings to the clients. Marshal flattens the
 * state into a block of fixed layout and reads permissions through GetSinglePermission, so the
 * block holds them as the rules see them at that moment. InitializeSettings also depends on the
 * moment: it gives the characters to the local player only if this machine is already hosting when
 * it runs.
 */
#include "game/cmultiplayersettings.h"

#include <cstring>

#include "app/ckorvanquorin.h"
#include "game/vangame.h"

namespace {

// A null g_pQuorin counts as no session, and HostOfSession relies on this test before it uses the
// pointer.
bool SessionOpen() { return g_pQuorin != nullptr && g_pQuorin->IsMultiplayer(); }
bool HostOfSession() { return SessionOpen() && g_pQuorin->IsHosting(); }

void PutInt32(uint8_t* at, int32_t value) {
    // Shifting the unsigned form keeps negative values well defined: -1 is written as four bytes
    // of 0xFF.
    const uint32_t bits = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i)
        at[i] = static_cast<uint8_t>(bits >> (8 * i));
}

} // namespace

// Stores the byte as given, where SetSinglePermission turns each non-zero value into 1, so the
// value passed here must already be 0 or 1.
void CGamePermission::SetAll(uint8_t value) { std::memset(m_permissions, value, sizeof m_permissions); }

void CGamePermission::SetSinglePermission(int kind, uint8_t value) {
    if (kind >= 0 && kind < TOTAL_PERMISSIONS) m_permissions[kind] = value != 0 ? 1 : 0;
}

uint8_t CGamePermission::GetSinglePermission(int kind) const {
    if (kind < 0 || kind >= TOTAL_PERMISSIONS) return 0;
    // In a deathmatch everyone may do everything but read the others' character records.
    const CVanGame* game = Game();
    // Tested before the session, so character records stay closed in a deathmatch even when no
    // session is open. The stored flags are not changed by this.
    if (game != nullptr && game->m_cGameSave.m_bDeathmatch != 0) return kind == CHAR_RECORDS ? 0 : 1;
    if (!SessionOpen()) return 1;
    return m_permissions[kind];
}

CMultiplayerSettings::CMultiplayerSettings() { InitializeSettings(); }

void CMultiplayerSettings::InitializeSettings() {
    m_playerPermissions[0].SetAll(1);
    // Slot 0 keeps the full rights set above, so the loop starts at 1.
    for (int slot = 1; slot < MAX_PLAYERS; ++slot) {
        m_playerPermissions[slot].SetAll(0);
        m_playerPermissions[slot].m_permissions[CGamePermission::MODIFY_CHARS] = 1;
    }
    m_defaultPermissions.SetAll(0);
    m_defaultPermissions.m_permissions[CGamePermission::MODIFY_CHARS] = 1;
    const int32_t controller = HostOfSession() ? g_pQuorin->m_cNetwork.m_idLocalPlayer : 0;
    for (int i = 0; i < MAX_PLAYERS; ++i)
        m_readyPlayers[i] = 0;
    for (int c = 0; c < MAX_CHARACTERS; ++c) {
        m_characterControllers[c] = controller;
        m_characterReady[c] = 0;
        m_characterStatus[c] = CHARSTATUS_NO_CHARACTER;
    }
    m_bResetCharacterSlots = 0;
    m_importingOption = IMPORT_ALL;
    m_restrictStoreOption = 0;
    m_listenToJoinOption = 1;
    m_allowReformPartyOption = 1;
    m_arbitrationLockStatus = 0;
    m_arbitrationLockAllowInput = 1;
}

void CMultiplayerSettings::Marshal(uint8_t** block, uint32_t* length) const {
    // The trailing parentheses zero the block, so bytes 171 to 241, which nothing below writes, go
    // out as 0.
    uint8_t* data = new uint8_t[DATA_SIZE]();
    data[0] = m_arbitrationLockStatus;
    data[1] = m_arbitrationLockAllowInput;
    for (int i = 0; i < CGamePermission::TOTAL_PERMISSIONS; ++i)
        data[2 + i] = m_defaultPermissions.GetSinglePermission(i);
    for (int k = 0; k < MAX_PLAYERS; ++k) {
        // Six records of 20 bytes follow the 10 bytes above: slot 5 starts at 110 and ends at 129,
        // just before the byte at 130. Within a record the id is at 0, the eight permissions at 4
        // and the ready id at 12.
        uint8_t* record = data + 10 + 20 * k;
        const int32_t id = g_pQuorin != nullptr ? g_pQuorin->m_cNetwork.GetRawPlayerID(k) : 0;
        // An id that is not positive is sent as 0.
        PutInt32(record, id > 0 ? id : 0);
        for (int i = 0; i < CGamePermission::TOTAL_PERMISSIONS; ++i)
            record[4 + i] = m_playerPermissions[k].GetSinglePermission(i);
        PutInt32(record + 12, m_readyPlayers[k]);
        PutInt32(record + 16, 0); // player to remove: never sent
    }
    data[130] = m_bResetCharacterSlots;
    for (int c = 0; c < MAX_CHARACTERS; ++c) {
        data[131 + c] = m_characterReady[c];
        data[137 + c] = m_characterStatus[c];
        // The ready bytes fill 131 to 136, the status bytes 137 to 142, and the six 4-byte
        // controllers 143 to 166. A changed slot count would shift every offset after it.
        PutInt32(data + 143 + 4 * c, m_characterControllers[c]);
    }
    data[167] = m_importingOption;
    data[168] = m_restrictStoreOption;
    data[169] = m_listenToJoinOption;
    data[170] = m_allowReformPartyOption;
    *block = data;
    *length = DATA_SIZE;
}

void CMultiplayerSettings::ResetPermissionsForPlayer(int playerSlot, int announce) {
    if (!HostOfSession() || playerSlot < 0 || playerSlot >= MAX_PLAYERS) return;
    // Copies all eight stored flags, not the values the rules would give, so deathmatch and
    // session state don't leak into the slot.
    m_playerPermissions[playerSlot] = m_defaultPermissions;
    if (announce == 1 && g_pKorvanQuorin != nullptr) g_pKorvanQuorin->m_cKorvanMessage.SendFullSettingsToClients("");
}

void CMultiplayerSettings::OnDropPlayer(int playerId) {
    for (int32_t& ready : m_readyPlayers) {
        if (ready == playerId) ready = 0;
    }
    // Worked out once before the loop; 0 stands for nobody and remains if there is no host slot or
    // its id is negative.
    int32_t host = 0;
    if (g_pQuorin != nullptr && g_pQuorin->m_cNetwork.m_nHostSlot != CNetwork::NO_HOST) {
        host = g_pQuorin->m_cNetwork.GetRawPlayerID(g_pQuorin->m_cNetwork.m_nHostSlot);
        if (host < 0) host = 0;
    }
    for (int c = 0; c < MAX_CHARACTERS; ++c) {
        if (m_characterControllers[c] != playerId) continue;
        m_characterControllers[c] = host;
        // Reached only for the leaving player's slots. If that player controls slots 2 and 4 and
        // is still creating the character in 4, both pass to the host, but only slot 4 is emptied.
        if (m_characterStatus[c] == CHARSTATUS_CREATING_CHARACTER) m_characterStatus[c] = CHARSTATUS_NO_CHARACTER;
    }
}

// Changes only the local array; nothing is sent from here.
void CMultiplayerSettings::SetCharacterControlledByPlayer(int slot, int32_t playerId, uint8_t, uint8_t) {
    if (slot < 0 || slot >= MAX_CHARACTERS) return;
    m_characterControllers[slot] = playerId;
}

void CMultiplayerSettings::SignalCharacterStatus(int slot, uint8_t signal, uint8_t, uint8_t) {
    if (slot < 0 || slot >= MAX_CHARACTERS) return;
    // Signals and stored states are separate numbers: signal 11 stores 1 and signal 12 stores 0.
    if (signal == CHARSTATUS_SIGNAL_IMPORTED) m_characterStatus[slot] = CHARSTATUS_CHARACTER;
    if (signal == CHARSTATUS_SIGNAL_DELETED) m_characterStatus[slot] = CHARSTATUS_NO_CHARACTER;
}

void CMultiplayerSettings::SetCharacterReady(int slot, uint8_t ready, uint8_t sendNow) {
    if (!SessionOpen() || slot < 0 || slot >= MAX_CHARACTERS) return;
    // Stored before the send below, so the settings that go out already include the new mark.
    m_characterReady[slot] = ready != 0 ? 1 : 0;
    if (HostOfSession() && sendNow != 0 && g_pKorvanQuorin != nullptr)
        g_pKorvanQuorin->m_cKorvanMessage.SendFullSettingsToClients("");
}
