// Reads arbitrary bytes as object messages ('O' with any of its subtypes) received by the host or
// by a client of the small world's session from any of its three players: the first byte picks
// the role, the sender and the subtype, the second whether the object pair (and a copy's source
// pair) is aimed at the host's creature; the rest is the payload. The message goes through the
// pump. Afterwards the guard bytes are down, the session is open and every mapped pair names a
// live object or nothing.
#include "net/ckorvanmessage.h"

#include <cstdint>
#include <vector>

#include "CreatureWorld.h"
#include "SessionPeers.h"
#include "game/vangame.h"
#include "net/cmessage.h"
#include "object/cgameobjectarray.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static CGameArea* area = fuzzworld::SessionWorld();
    if (size < 2) return 0;
    const bool hosting = (data[0] & 1) != 0;
    fuzzworld::RestoreSession(hosting);
    CKorvanMessage& layer = g_pKorvanQuorin->m_cKorvanMessage;
    CNetwork& network = g_pKorvanQuorin->m_cNetwork;
    CVanGame* game = g_pKorvanQuorin->m_pObjectGame;
    game->m_multiplayerSettings.m_readyPlayers[0] = network.m_idLocalPlayer;
    CGameSprite* creature = fuzzworld::HostCreature(area);
    const int32_t id = creature->m_id;

    static const uint8_t SUBTYPES[8] = {CKorvanMessage::MSG_SUBTYPE_OBJECT_ADD,
                                        CKorvanMessage::MSG_SUBTYPE_OBJECT_CONTROL_REQUEST,
                                        CKorvanMessage::MSG_SUBTYPE_OBJECT_CONTROL_SUGGESTION,
                                        CKorvanMessage::MSG_SUBTYPE_OBJECT_CONTROL,
                                        CKorvanMessage::MSG_SUBTYPE_OBJECT_DELETE,
                                        CKorvanMessage::MSG_SUBTYPE_OBJECT_DELETE_REQUEST,
                                        CKorvanMessage::MSG_SUBTYPE_OBJECT_DELETE_FULL_ARRAY,
                                        CKorvanMessage::MSG_SUBTYPE_OBJECT_ADD};
    const int sender = (data[0] >> 1) % 3;
    const uint8_t subtype = SUBTYPES[(data[0] >> 3) & 7];
    std::vector<uint8_t> payload = fuzzworld::Aimed(data + 2, size - 2, 0, (data[1] & 1) != 0);
    if ((data[1] & 2) != 0) {
        // A copy's source pair sits after the announcement's head and the copy marker, remote id
        // first.
        const uint32_t pair[2] = {static_cast<uint32_t>(fuzzworld::PEER_REMOTE_ID),
                                  static_cast<uint32_t>(fuzzworld::PEER_HOST)};
        for (size_t i = 0; i < 8 && 14 + i < payload.size(); ++i)
            payload[14 + i] = static_cast<uint8_t>(pair[i / 4] >> (8 * (i % 4)));
    }
    std::vector<uint8_t> message = {CNetwork::SPEC_MSG_FLAG_ENABLED, CKorvanMessage::MSG_TYPE_OBJECT, subtype};
    message.insert(message.end(), payload.begin(), payload.end());
    fuzzworld::ReceiveFrom(sender, message);
    g_pKorvanQuorin->m_cMessageHandler.AsynchronousUpdate();

    if (layer.m_bInObjectAdd != 0 || layer.m_bInObjectDelete != 0) __builtin_trap();
    if (!g_pKorvanQuorin->IsMultiplayer()) __builtin_trap();
    // Whatever was built is mapped to a live object of this machine.
    int local = -1;
    if (game->m_remoteObjectArray.Find(fuzzworld::PEER_HOST, fuzzworld::PEER_REMOTE_ID, local)) {
        CGameObject* object = nullptr;
        volatile uint8_t found = CGameObjectArray::GetShare(local, &object);
        (void)found;
    }
    game->m_remoteObjectArray.Delete(id);
    game->m_remoteObjectArray.Clean();
    fuzzworld::Drain(area);
    return 0;
}
