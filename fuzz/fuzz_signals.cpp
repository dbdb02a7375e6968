// Reads arbitrary bytes as signal messages ('S','S' and 'S','R') received by the host or by a
// client of the small world's session: the first byte picks the role, the sender slot and the
// subtype, the rest is the payload of any length. The message goes through the pump, a second
// copy waits in the sender's window for a wait pass to take. Every message is checked for its
// length, its sender and a free queue entry; the queue never holds more than its 24 entries
// and every entry names a player slot.
#include "net/ckorvanmessage.h"

#include <cstdint>
#include <vector>

#include "CreatureWorld.h"
#include "SessionPeers.h"
#include "game/vangame.h"
#include "net/cmessage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static CGameArea* area = fuzzworld::SessionWorld();
    (void)area;
    if (size < 1) return 0;
    const bool hosting = (data[0] & 1) != 0;
    fuzzworld::RestoreSession(hosting);
    CKorvanMessage& layer = g_pKorvanQuorin->m_cKorvanMessage;
    CNetwork& network = g_pKorvanQuorin->m_cNetwork;
    g_pKorvanQuorin->m_pObjectGame->m_multiplayerSettings.m_readyPlayers[0] = network.m_idLocalPlayer;
    const int sender = (data[0] >> 1) % 3;
    const uint8_t subtype =
        (data[0] & 8) != 0 ? CKorvanMessage::MSG_SUBTYPE_SIGNAL_REQUEST : CKorvanMessage::MSG_SUBTYPE_SIGNAL;
    std::vector<uint8_t> message = {CNetwork::SPEC_MSG_FLAG_ENABLED, CKorvanMessage::MSG_TYPE_SIGNAL, subtype};
    message.insert(message.end(), data + 1, data + size);
    fuzzworld::ReceiveFrom(sender, message);
    g_pKorvanQuorin->m_cMessageHandler.AsynchronousUpdate();
    fuzzworld::ReceiveFrom(sender, message);
    const uint8_t kind = size > 1 ? data[1] : CKorvanMessage::SIGNAL_SERVER;
    const uint8_t value = size > 2 ? data[2] : CKorvanMessage::SIGNAL_END_MAJOR_EVENT;
    layer.NonBlockingWaitForSignal(kind, value);
    if ((data[0] & 16) != 0) layer.KickOutWaitingForSignal(kind, value);
    if (layer.SignalQueueCount() > CKorvanMessage::m_nSignalQueueSize) __builtin_trap();
    for (int i = 0; i < CKorvanMessage::m_nSignalQueueSize; ++i) {
        const uint8_t slot = layer.m_signalQueuePlayer[i];
        if (slot != CKorvanMessage::SIGNAL_QUEUE_FREE && slot >= CNetwork::MAX_PLAYERS) __builtin_trap();
    }
    // Now and then the queue starts empty again, as a completed wait leaves it.
    if ((data[0] & 32) != 0) layer.RemoveSignalsFromQueue(kind, value);
    return 0;
}
