// The small world's session for the multiplayer message targets: three machines' players (the
// host in slot 0, this client or the other client in slot 1, a third machine in slot 2) on a
// transport that stays connected and drops what it is handed, so that the waits' network pumps
// keep the session as it is. Restore puts the session back before every input.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "CreatureWorld.h"
#include "DroppingTransport.h"
#include "core/QuDimm.h"
#include "net/QuNetwork.h"
#include "net/dpwrapper.h"

namespace fuzzworld {

constexpr int32_t PEER_THIRD = 11;

inline void ReceiveFrom(int slot, const std::vector<uint8_t>& message);

// The host of a client session: every resource the client demands (a client loads the host's
// copy of each area, store or world map and waits for it) is answered with the bytes this
// process serves for its name and type, none for one it does not know, so no input leaves a
// client waiting.
inline void AnswerDemands() {
    CNetwork& network = g_pKorvanQuorin->m_cNetwork;
    if (network.m_bHosting || network.m_pPlayerID[0] == 0) return;
    CNetworkWindow& window = network.m_pSlidingWindow[0];
    std::vector<cnetworkwindow_queueentry_st*> entries;
    while (cnetworkwindow_queueentry_st* entry = window.RemoveFromOutgoingQueue())
        entries.push_back(entry);
    std::vector<std::pair<uint32_t, std::string>> demands;
    for (cnetworkwindow_queueentry_st* entry : entries) {
        const uint8_t* data = entry->data;
        if (entry->size >= 7 && entry->size <= 7 + 255 && data[1] == 'R' && data[2] == 'D') {
            const uint32_t type = data[3] | data[4] << 8 | data[5] << 16 | static_cast<uint32_t>(data[6]) << 24;
            demands.emplace_back(type, std::string(reinterpret_cast<const char*>(data) + 7, entry->size - 7));
            delete[] entry->data;
        } else {
            window.AddToOutgoingQueue(entry->from, entry->to, entry->data, entry->size, entry->flags);
        }
        delete entry;
    }
    for (const auto& [type, name] : demands) {
        std::vector<uint8_t> bytes;
        if (CRes* res = dimmGetResObject(CResRef(name.c_str()), static_cast<int>(type), false))
            if (const auto* data = static_cast<const uint8_t*>(res->Demand())) bytes.assign(data, data + res->m_nSize);
        std::vector<uint8_t> reply = {CNetwork::SPEC_MSG_FLAG_ENABLED, 'R', 'R', static_cast<uint8_t>(name.size())};
        reply.insert(reply.end(), name.begin(), name.end());
        for (uint32_t value : {type, static_cast<uint32_t>(bytes.size())})
            for (int i = 0; i < 4; ++i)
                reply.push_back(static_cast<uint8_t>(value >> (8 * i)));
        reply.insert(reply.end(), bytes.begin(), bytes.end());
        ReceiveFrom(0, reply);
    }
}

// Network pumps one input may take before the host of a client session counts as gone: its
// session closes, which ends any wait (0: never). A target whose inputs may make a client wait
// for something no host here sends (a resource whose reply it refuses) sets it; RestoreSession
// counts from 0 again and opens the session anew.
inline int g_pumpsBeforeHostGone = 0;
inline int g_pumps = 0;

class CAnsweringHostProvider : public CStayingProvider {
  public:
    bool Pump(DP_Event&) override {
        AnswerDemands();
        ++g_pumps;
        if (HostGone()) g_pKorvanQuorin->m_cNetwork.m_bSessionOpen = 0;
        return false;
    }
    bool IsConnected() override { return !HostGone(); }

  private:
    static bool HostGone() { return g_pumpsBeforeHostGone > 0 && g_pumps > g_pumpsBeforeHostGone; }
};

// The three players, this machine the host or a client; every window emptied.
inline void RestoreSession(bool hosting) {
    static CDroppingPeer peers[3];
    static bool made = false;
    CNetwork& network = g_pKorvanQuorin->m_cNetwork;
    DPWrapper* wrapper = network.GetDirectPlayInterface();
    if (!made) {
        made = true;
        wrapper->SetProvider(DP_PROVIDER_ENET, new CAnsweringHostProvider);
    }
    wrapper->DestroyPlayers();
    g_pumps = 0;
    const int32_t ids[3] = {PEER_HOST, PEER_CLIENT, PEER_THIRD};
    const char* names[3] = {"host", "client", "third"};
    network.m_idLocalPlayer = hosting ? PEER_HOST : PEER_CLIENT;
    network.m_bHosting = hosting ? 1 : 0;
    network.m_bSessionOpen = 1;
    for (int i = 0; i < 3; ++i) {
        network.AddPlayerToList(ids[i], CString(names[i]), i == 0 ? 1 : 0, 1);
        wrapper->AddPlayer(ids[i], names[i], "", 0, &peers[i]);
    }
    network.m_nHostSlot = 0;
    EmptyWindows();
}

// A message from the player in that slot, waiting in its window.
inline void ReceiveFrom(int slot, const std::vector<uint8_t>& message) {
    CNetwork& network = g_pKorvanQuorin->m_cNetwork;
    network.m_pSlidingWindow[slot].AddToIncomingQueue(
        network.GetRawPlayerID(slot), network.m_idLocalPlayer,
        CNetwork::CreateCopyMessage(message.data(), static_cast<unsigned>(message.size())),
        static_cast<unsigned>(message.size()));
}

} // namespace fuzzworld
