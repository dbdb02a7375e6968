// Reads arbitrary bytes as the delete-area and close-session poll messages ('k' and 'c' with any
// subtype and payload) received by the host or by a client of the small world's session, during
// a poll of each kind or outside one: the first byte picks the role, the sender slot and whether
// the polls are open, the second the subtype. Ballots are recorded only for the open poll of
// their area and only as yes or no; the polls' answers stay 0 or 1.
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
    const bool hosting = (data[0] & 1) != 0;
    fuzzworld::RestoreSession(hosting);
    CKorvanMessage& layer = g_pKorvanQuorin->m_cKorvanMessage;
    CNetwork& network = g_pKorvanQuorin->m_cNetwork;
    g_pKorvanQuorin->m_pObjectGame->m_multiplayerSettings.m_readyPlayers[0] = network.m_idLocalPlayer;
    if (hosting && (data[0] & 8) != 0) {
        layer.DeleteAreaStartPoll("AREA2", 0);
        layer.CloseSessionStartPoll(0);
    }
    const int sender = (data[0] >> 1) % 3;
    const uint8_t type =
        (data[0] & 16) != 0 ? CKorvanMessage::MSG_TYPE_CLOSESESSION : CKorvanMessage::MSG_TYPE_DELETEAREA;
    static const uint8_t SUBTYPES[] = {'s', 'r', 'd', 'x'};
    std::vector<uint8_t> message = {CNetwork::SPEC_MSG_FLAG_ENABLED, type, SUBTYPES[data[1] % 4]};
    message.insert(message.end(), data + 2, data + size);
    // A close-session poll makes a client leave the session: only the host takes that one here.
    if (!hosting && type == CKorvanMessage::MSG_TYPE_CLOSESESSION && message[2] == 's') return 0;
    fuzzworld::ReceiveFrom(sender, message);
    g_pKorvanQuorin->m_cMessageHandler.AsynchronousUpdate();
    for (int slot = 0; slot < CNetwork::MAX_PLAYERS; ++slot) {
        for (uint8_t ballot : {layer.m_deleteAreaBallots[slot], layer.m_closeSessionBallots[slot]})
            if (ballot != 'y' && ballot != 'n' && ballot != 'p' && ballot != 'e') __builtin_trap();
    }
    if (layer.DeleteAreaBallotComplete() > 1 || layer.CloseSessionBallotResult() > 1) __builtin_trap();
    layer.CancelDeleteAreaPoll();
    layer.CancelCloseSessionPoll();
    return 0;
}
