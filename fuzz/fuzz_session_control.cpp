// Reads arbitrary bytes as the session's control messages received by the host or by a client
// of the small world's session: the first byte picks the role and the sender slot, the second
// the message ('V','s', 's','R', 's','P', 'T','t', 'K','R', 'K','S', 'K','H', 'B','S', 'M','N' or
// 'M','n'), the rest is the payload of any length. The message goes through the pump. Each one
// is checked for its sender and its length; whatever it does, the world's timer, the progress
// bar's slots and the dropped-player list stay in their ranges.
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
    if (size < 2) return 0;
    static const uint8_t KINDS[][2] = {{'V', 's'}, {'s', 'R'}, {'s', 'P'}, {'T', 't'}, {'K', 'R'},
                                       {'K', 'S'}, {'K', 'H'}, {'B', 'S'}, {'M', 'N'}, {'M', 'n'}};
    const bool hosting = (data[0] & 1) != 0;
    fuzzworld::RestoreSession(hosting);
    CKorvanMessage& layer = g_pKorvanQuorin->m_cKorvanMessage;
    CNetwork& network = g_pKorvanQuorin->m_cNetwork;
    CVanGame* game = g_pKorvanQuorin->m_pObjectGame;
    game->m_multiplayerSettings.m_readyPlayers[0] = network.m_idLocalPlayer;
    // Now and then the sender leads, so that a kick request is acted on.
    game->m_multiplayerSettings.m_playerPermissions[1].SetSinglePermission(CGamePermission::LEADER,
                                                                           (data[0] & 8) != 0 ? 1 : 0);
    const int sender = (data[0] >> 1) % 3;
    const uint8_t* kind = KINDS[data[1] % (sizeof KINDS / sizeof KINDS[0])];
    std::vector<uint8_t> message = {CNetwork::SPEC_MSG_FLAG_ENABLED, kind[0], kind[1]};
    message.insert(message.end(), data + 2, data + size);
    fuzzworld::ReceiveFrom(sender, message);
    g_pKorvanQuorin->m_cMessageHandler.AsynchronousUpdate();
    layer.PurgeDroppedPlayers();
    volatile int32_t sink = g_pKorvanQuorin->m_cProgressBar.GetRemoteActionProgress(static_cast<int16_t>(sender));
    (void)sink;
    if (layer.m_nSynchRequester != CKorvanMessage::NO_SYNCH_REQUESTER &&
        layer.m_nSynchRequester >= CNetwork::MAX_PLAYERS)
        __builtin_trap();
    layer.m_nSynchRequester = CKorvanMessage::NO_SYNCH_REQUESTER;
    layer.m_bSessionEndReason = 0;
    return 0;
}
