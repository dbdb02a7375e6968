// The small world's session for the multiplayer message targets: three machines' players (the
// host in slot 0, this client or the other client in slot 1, a third machine in slot 2) on a
// transport that stays connected and drops what it is handed, so that the waits' network pumps
// keep the session as it is. Restore puts the session back before every input.
#pragma once

#include <cstdint>

#include "CreatureWorld.h"
#include "DroppingTransport.h"
#include "net/QuNetwork.h"
#include "net/dpwrapper.h"

namespace fuzzworld {

constexpr int32_t PEER_THIRD = 11;

// The three players, this machine the host or a client; every window emptied.
inline void RestoreSession(bool hosting) {
    static CDroppingPeer peers[3];
    static bool made = false;
    CNetwork& network = g_pKorvanQuorin->m_cNetwork;
    DPWrapper* wrapper = network.GetDirectPlayInterface();
    if (!made) {
        made = true;
        wrapper->SetProvider(DP_PROVIDER_ENET, new CStayingProvider);
    }
    wrapper->DestroyPlayers();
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
    for (CNetworkWindow& window : network.m_pSlidingWindow) {
        while (cnetworkwindow_queueentry_st* entry = window.RemoveFromOutgoingQueue()) {
            delete[] entry->data;
            delete entry;
        }
        int from = 0, to = 0;
        unsigned size = 0;
        while (unsigned char* message = window.RemoveFromIncomingQueue(from, to, size))
            delete[] message;
    }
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
