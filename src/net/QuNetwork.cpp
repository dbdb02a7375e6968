#include "net/QuNetwork.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "app/ckorvanquorin.h"
#include "core/QuDimm.h"

#include <vector>

CNetwork::CNetwork()
    : m_bSessionOpen(0), m_bHosting(0), m_nHostSlot(NO_HOST), m_idLocalPlayer(0),
      m_nLastHeartbeatSent(0), m_nLastHeard{}, m_players{}, m_pLogFile(nullptr) {
    for (Player& player : m_players)
        player.m_nPlayerId = 0;
}

CNetwork::~CNetwork() {
    if (m_pLogFile != nullptr) std::fclose(static_cast<FILE*>(m_pLogFile));
}

void CNetwork::ThreadLoop() {
    // The transport's queues are pumped here once it exists; without one nothing arrives.
}

int CNetwork::GetRawPlayerID(int slot) const {
    if (slot < 0 || slot >= CMultiplayerSettings::MAX_PLAYERS) return 0;
    return m_players[slot].m_nPlayerId;
}

void CNetwork::GetPlayerName(int slot, CString& name) const {
    if (slot < 0 || slot >= CMultiplayerSettings::MAX_PLAYERS || m_players[slot].m_nPlayerId < 1) {
        name.Empty();
        return;
    }
    name = m_players[slot].m_sName;
}

int CNetwork::FindPlayerLocationByID(int playerId, int /*unused*/) const {
    if (playerId < 1) return -1;
    for (int slot = 0; slot < CMultiplayerSettings::MAX_PLAYERS; ++slot) {
        if (m_players[slot].m_nPlayerId == playerId) return slot;
    }
    return -1;
}

void CNetwork::SetPlayer(int slot, int playerId, const CString& name) {
    if (slot < 0 || slot >= CMultiplayerSettings::MAX_PLAYERS) return;
    m_players[slot].m_nPlayerId = playerId > 0 ? playerId : 0;
    m_players[slot].m_sName = playerId > 0 ? name : CString();
}

void CNetwork::CloseSession(uint8_t /*notify*/) {
    if (!m_bSessionOpen) return;
    m_bSessionOpen = 0;
    m_bHosting = 0;
    m_nHostSlot = NO_HOST;
    for (Player& player : m_players) {
        player.m_nPlayerId = 0;
        player.m_sName.Empty();
    }
}

void CNetwork::NetworkLog(const char* format, ...) {
    if (format == nullptr) return;
    if (m_pLogFile == nullptr) {
        const char* path = dimmResolveFileName("home:/network.log");
        if (path == nullptr) return;
        m_pLogFile = std::fopen(path, "a");
        if (m_pLogFile == nullptr) return;
    }
    FILE* file = static_cast<FILE*>(m_pLogFile);
    va_list args;
    va_start(args, format);
    std::vfprintf(file, format, args);
    va_end(args);
    const size_t length = std::strlen(format);
    if (length == 0 || format[length - 1] != '\n') std::fputc('\n', file);
    std::fflush(file);
}

bool CNetwork::SendSpecificMessage(const CString& player, uint32_t flags, uint8_t type, uint8_t subtype,
                                   const void* data, uint32_t size) {
    if (m_bSessionOpen != 1 || g_pKorvanQuorin == nullptr) return false;
    const bool all = (flags & SEND_ALL_PLAYERS) != 0;
    if (!all) {
        if (player.IsEmpty()) return false;
        CString local;
        GetPlayerName(FindPlayerLocationByID(m_idLocalPlayer, 0), local);
        if (player == local) return false;
    }
    std::vector<uint8_t> message = {SPEC_MSG_FLAG_ENABLED, type, subtype};
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    if (bytes != nullptr) message.insert(message.end(), bytes, bytes + size);
    g_pKorvanQuorin->m_cKorvanMessage.m_outgoing.push_back({all ? CString() : player, std::move(message)});
    return true;
}

void CNetwork::GetHostPlayerName(CString& name) const {
    name = CString();
    if (m_nHostSlot != NO_HOST) GetPlayerName(m_nHostSlot, name);
}
