// Reads arbitrary bytes as a settings message ('M', any subtype) received by the host and by a
// client of the small world's session: the first byte picks the role and the sender, the second
// the subtype, the rest is the payload of any length. Every handler checks its sender and its
// length; the block reader takes only a whole block. Whatever arrived, the settings block the
// host would send next is whole and 242 bytes long. The session is restored before each input.
#include "net/ckorvanmessage.h"

#include <cstdint>

#include "CreatureWorld.h"
#include "SessionPeers.h"
#include "game/vangame.h"
#include "net/cmessage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static CGameArea* area = fuzzworld::SessionWorld();
    (void)area;
    if (size < 2) return 0;
    CNetwork& network = g_pKorvanQuorin->m_cNetwork;
    CMultiplayerSettings& settings = g_pKorvanQuorin->m_pObjectGame->m_multiplayerSettings;
    const bool hosting = (data[0] & 1) != 0;
    // A settings block may have closed the session or moved its players: each input starts
    // from the same one.
    fuzzworld::RestoreSession(hosting);
    settings.InitializeSettings();
    settings.m_readyPlayers[0] = network.m_idLocalPlayer;
    // From the other machine, through the pump.
    const int sender = hosting ? 1 : 0;
    std::vector<uint8_t> message = {CNetwork::SPEC_MSG_FLAG_ENABLED, CKorvanMessage::MSG_TYPE_MPSETTINGS, data[1]};
    message.insert(message.end(), data + 2, data + size);
    network.m_pSlidingWindow[sender].AddToIncomingQueue(
        0, 0, CNetwork::CreateCopyMessage(message.data(), static_cast<unsigned>(message.size())),
        static_cast<unsigned>(message.size()));
    g_pKorvanQuorin->m_cMessageHandler.AsynchronousUpdate();
    // And straight to the block reader: a block of any length.
    if ((data[0] & 2) != 0) settings.Unmarshal(message.data(), static_cast<uint32_t>(message.size()));
    uint8_t* block = nullptr;
    uint32_t length = 0;
    network.m_bHosting = 1;
    settings.Marshal(&block, &length);
    if (length != CMultiplayerSettings::DATA_SIZE || block == nullptr) __builtin_trap();
    volatile uint8_t sink = block[length - 1];
    (void)sink;
    delete[] block;
    for (CNetworkWindow& window : network.m_pSlidingWindow) {
        while (cnetworkwindow_queueentry_st* entry = window.RemoveFromOutgoingQueue()) {
            delete[] entry->data;
            delete entry;
        }
    }
    return 0;
}
