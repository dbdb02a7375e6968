// Reads arbitrary bytes as the session's control messages received by the host or by a client
// of the small world's session: the first byte picks the role and the sender slot, the second
// the message ('V','s', 's','R', 's','P', 'T','t', 'K','R', 'K','S', 'K','H', 'B','S', 'M','N' or
// 'M','n', or an item swap's 'I','R' and 'I','r'), the rest is the payload of any length; a swap
// request may name a chest this machine controls, a reply is also read as a waiting swap reads
// it. The message goes through the pump. Each one
// is checked for its sender and its length; whatever it does, the world's timer, the progress
// bar's slots and the dropped-player list stay in their ranges.
#include "net/ckorvanmessage.h"

#include <cstdint>
#include <vector>

#include "CreatureWorld.h"
#include "SessionPeers.h"
#include "area/cgamecontainer.h"
#include "creature/citem.h"
#include "game/vangame.h"
#include "net/cmessage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static CGameArea* area = fuzzworld::SessionWorld();
    if (size < 2) return 0;
    static const uint8_t KINDS[][2] = {{'V', 's'}, {'s', 'R'}, {'s', 'P'}, {'T', 't'}, {'K', 'R'}, {'K', 'S'},
                                       {'K', 'H'}, {'B', 'S'}, {'M', 'N'}, {'M', 'n'}, {'I', 'R'}, {'I', 'r'}};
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
    // An item swap now and then names a chest this machine controls (its pair after the kind byte).
    CGameContainer* chest = nullptr;
    const bool swap = kind[0] == CKorvanMessage::MSG_TYPE_SWAPITEM;
    if (swap && (data[0] & 16) != 0) {
        chest = new CGameContainer(area, CRect(16, 12, 48, 36));
        chest->m_remotePlayerID = network.m_idLocalPlayer;
        chest->m_remoteObjectID = chest->m_id;
        chest->SetItem(0, new CItem(CResRef("SWORD"), 3, 0, 0, 0, 0));
        game->m_remoteObjectArray.Add(network.m_idLocalPlayer, chest->m_id, chest->m_id, 0);
        std::vector<uint8_t> aimed(data + 2, data + size);
        const uint32_t pair[2] = {static_cast<uint32_t>(network.m_idLocalPlayer), static_cast<uint32_t>(chest->m_id)};
        for (size_t i = 0; i < 8 && 1 + i < aimed.size(); ++i)
            aimed[1 + i] = static_cast<uint8_t>(pair[i / 4] >> (8 * (i % 4)));
        message.insert(message.end(), aimed.begin(), aimed.end());
    } else {
        message.insert(message.end(), data + 2, data + size);
    }
    game->m_multiplayerSettings.m_playerPermissions[sender].SetSinglePermission(CGamePermission::PURCHASING,
                                                                                (data[0] & 32) != 0 ? 1 : 0);
    fuzzworld::ReceiveFrom(sender, message);
    g_pKorvanQuorin->m_cMessageHandler.AsynchronousUpdate();
    if (swap && kind[1] == CKorvanMessage::MSG_SUBTYPE_SWAPITEM_REPLY) {
        // A reply as the waiting swap reads it, with an item offered.
        CItem* hand = (data[0] & 64) != 0 ? new CItem(CResRef("SWORD"), 1, 0, 0, 0, 0) : nullptr;
        CItem* const offered = hand;
        uint32_t strRef = 0;
        if (layer.OnSwapItemReply(message.data(), static_cast<uint32_t>(message.size()), hand, strRef) != 1) {
            if (hand != offered) __builtin_trap(); // a refused reply leaves the hand alone
        }
        if (hand != offered)
            delete hand;
        else
            delete offered;
    }
    if (chest != nullptr) {
        game->m_remoteObjectArray.Delete(chest->m_id);
        fuzzworld::Drain(area);
    }
    game->DestroyDisposableItems();
    layer.PurgeDroppedPlayers();
    volatile int32_t sink = g_pKorvanQuorin->m_cProgressBar.GetRemoteActionProgress(static_cast<int16_t>(sender));
    (void)sink;
    if (layer.m_nSynchRequester != CKorvanMessage::NO_SYNCH_REQUESTER &&
        layer.m_nSynchRequester >= CNetwork::MAX_PLAYERS)
        __builtin_trap();
    layer.m_nSynchRequester = CKorvanMessage::NO_SYNCH_REQUESTER;
    layer.m_bSessionEndReason = 0;
    // The chat lines a departure notice added go with the input.
    layer.m_cChatBuffer.ClearMessages();
    return 0;
}
