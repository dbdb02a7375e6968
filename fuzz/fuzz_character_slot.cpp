// Reads arbitrary bytes as a party character record or state ('P','d' or 'P','u') received by
// the host or by a client of the small world's session, against the world's party of two: the
// first byte picks the role, the sender and the subtype, the rest is the payload. Half of the
// inputs are a real record or state of a party member with bytes of the input written over it,
// so the readers get past their fixed fields. Every length is checked within the message.
#include "net/ckorvanmessage.h"

#include <cstdint>
#include <vector>

#include "CreatureWorld.h"
#include "SessionPeers.h"
#include "game/vangame.h"
#include "net/cmessage.h"

namespace {

// The party of two, made for each input: their ids in the first two character slots.
void Party(CGameArea* area) {
    CVanGame* game = g_pKorvanQuorin->m_pObjectGame;
    for (int slot = 0; slot < 2; ++slot) {
        if (CGameSprite::FindByHandle(game->GetCharacterSlot(slot)) != nullptr) continue;
        game->ClearCharacterSlot(slot);
        static const uint8_t noImage[1] = {0};
        auto* member = new CGameSprite(noImage, 0, 0, 0xFFFFFFFF, 0, 0, 0x7FFFFFFF, CPoint(80 + 40 * slot, 80), 0, 0);
        member->AddToArea(area, CPoint(80 + 40 * slot, 80), 0, CGameObject::LIST_FRONT);
        member->m_bGlobal = 1;
        member->m_remotePlayerID = fuzzworld::PEER_HOST;
        game->SetCharacterSlot(slot, member->m_id);
    }
    area->SortLists();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static CGameArea* area = fuzzworld::SessionWorld();
    if (size < 1) return 0;
    fuzzworld::RestoreSession(true);
    Party(area);
    const bool hosting = (data[0] & 1) != 0;
    fuzzworld::RestoreSession(hosting);
    CKorvanMessage& layer = g_pKorvanQuorin->m_cKorvanMessage;
    CNetwork& network = g_pKorvanQuorin->m_cNetwork;
    CVanGame* game = g_pKorvanQuorin->m_pObjectGame;
    game->m_multiplayerSettings.InitializeSettings();
    game->m_multiplayerSettings.m_readyPlayers[0] = network.m_idLocalPlayer;
    const int sender = (data[0] >> 1) % 3;
    const bool state = (data[0] & 8) != 0;
    const uint8_t subtype = state ? CKorvanMessage::MSG_SUBTYPE_PLAYERCHAR_UPDATE_REPLY
                                  : CKorvanMessage::MSG_SUBTYPE_PLAYERCHAR_DEMAND_REPLY;
    std::vector<uint8_t> message;
    if ((data[0] & 16) != 0) {
        // A real message of slot 0 or 1, overwritten from byte 3 on by the input.
        const int16_t slot = (data[0] & 32) != 0 ? 1 : 0;
        CGameSprite* member = CGameSprite::FindByHandle(game->GetCharacterSlot(slot));
        if (state) {
            CKorvanMessage::BuildStateMessage(slot, member, message);
        } else {
            network.m_bHosting = 1;
            layer.DemandCharacterSlotReply("client", slot, 1);
            network.m_bHosting = hosting ? 1 : 0;
            for (CNetworkWindow& window : network.m_pSlidingWindow) {
                while (cnetworkwindow_queueentry_st* entry = window.RemoveFromOutgoingQueue()) {
                    if (message.empty()) message.assign(entry->data, entry->data + entry->size);
                    delete[] entry->data;
                    delete entry;
                }
            }
            if (message.empty()) return 0;
        }
        for (size_t i = 1; i < size && 2 + i < message.size(); ++i)
            message[2 + i] = data[i];
        if ((data[0] & 64) != 0 && size > 1) message.resize(message.size() - data[1] % message.size());
    } else {
        message = {CNetwork::SPEC_MSG_FLAG_ENABLED, CKorvanMessage::MSG_TYPE_PLAYERCHAR, subtype};
        message.insert(message.end(), data + 1, data + size);
    }
    fuzzworld::ReceiveFrom(sender, message);
    g_pKorvanQuorin->m_cMessageHandler.AsynchronousUpdate();
    fuzzworld::RestoreSession(true);
    // A record builds a creature in place of a slot's and an empty slot lets its member go, who
    // stay in the world: they and the party go with the input, so that each is checked for leaks.
    fuzzworld::Drain(area);
    for (int slot = 0; slot < 2; ++slot)
        game->ClearCharacterSlot(slot);
    return 0;
}
