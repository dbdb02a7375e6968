// Reads arbitrary bytes as a received game-state message through the pump's own path: the first
// byte picks the sender (the host or the client of the small world's session, or a player not in
// it), the rest is a 'C' message of any subtype (0 to 255) rebuilt by the factory, unmarshalled
// and run when it may. The message's object pair is aimed at the host's creature for most inputs.
// Each input runs twice: on a client whose creature the host controls, and on the machine that
// controls the creature, where the messages sent to an object's controller run. The session is
// restored before each run, since a message may end it (a demand nobody here answers).
#include "net/cmessage.h"

#include <cstdint>

#include "CreatureWorld.h"
#include "object/cgameobjectarray.h"

namespace {

void RunOnce(CGameArea* area, const uint8_t* data, size_t size, bool controller) {
    fuzzworld::RestoreSession(false);
    CGameSprite* creature = fuzzworld::HostCreature(area);
    const int32_t id = creature->m_id;
    // Still known by the host's pair, but controlled on this machine.
    if (controller) creature->m_remotePlayerID = fuzzworld::PEER_CLIENT;
    // Header: 0xFF, 'C', the subtype; then the payload, with the object header aimed.
    std::vector<uint8_t> message = {CNetwork::SPEC_MSG_FLAG_ENABLED, CMessage::MSG_TYPE_CMESSAGE, data[1]};
    const std::vector<uint8_t> body = fuzzworld::Aimed(data + 2, size - 2, 0, (data[0] & 4) != 0);
    message.insert(message.end(), body.begin(), body.end());
    const int sender = data[0] & 3; // slot 0 the host, 1 this client, 2 and 3 nobody
    const int ran = g_pKorvanQuorin->m_cMessageHandler.HandleReceived(sender, message.data(),
                                                                      static_cast<uint32_t>(message.size()));
    if (ran != 0 && (data[1] > CMessageHandler::LAST_RECEIVED_SUBTYPE || sender > 1)) __builtin_trap();
    volatile int sink = ran;
    (void)sink;
    g_pKorvanQuorin->m_cMessageHandler.AsynchronousUpdate();
    g_pKorvanQuorin->m_pObjectGame->m_remoteObjectArray.Delete(id);
    fuzzworld::Drain(area);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static CGameArea* area = fuzzworld::SessionWorld();
    if (size < 2) return 0;
    RunOnce(area, data, size, false);
    RunOnce(area, data, size, true);
    return 0;
}
