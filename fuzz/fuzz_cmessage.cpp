// Reads arbitrary bytes as a received game-state message through the pump's own path: the first
// byte picks the sender (the host, the client or the third player of the small world's session,
// or a player not in it), the rest is a 'C' message of any subtype (0 to 255) rebuilt by the
// factory, unmarshalled and run when it may. The message's object pair is aimed at the host's
// creature for most inputs. Each input runs twice: on a client, and on the host, which controls
// the creature, where the messages sent to an object's controller run. The session is restored
// before each run (three players on a transport that stays connected); the host of the client's
// session answers every resource the message makes it demand, and a wait its answer does not
// end is skipped, so no input waits.
#include "net/cmessage.h"

#include <cstdint>

#include "CreatureWorld.h"
#include "SessionPeers.h"
#include "object/cgameobjectarray.h"

namespace {

void RunOnce(CGameArea* area, const uint8_t* data, size_t size, bool controller) {
    fuzzworld::RestoreSession(controller);
    CGameSprite* creature = fuzzworld::HostCreature(area);
    const int32_t id = creature->m_id;
    // Header: 0xFF, 'C', the subtype; then the payload, with the object header aimed.
    std::vector<uint8_t> message = {CNetwork::SPEC_MSG_FLAG_ENABLED, CMessage::MSG_TYPE_CMESSAGE, data[1]};
    const std::vector<uint8_t> body = fuzzworld::Aimed(data + 2, size - 2, 0, (data[0] & 4) != 0);
    message.insert(message.end(), body.begin(), body.end());
    const int sender = data[0] & 3; // slot 0 the host, 1 the client, 2 the third player, 3 nobody
    const int ran = g_pKorvanQuorin->m_cMessageHandler.HandleReceived(sender, message.data(),
                                                                      static_cast<uint32_t>(message.size()));
    if (ran != 0 && (data[1] > CMessageHandler::LAST_RECEIVED_SUBTYPE || sender > 2)) __builtin_trap();
    volatile int sink = ran;
    (void)sink;
    g_pKorvanQuorin->m_cMessageHandler.AsynchronousUpdate();
    g_pKorvanQuorin->m_pObjectGame->m_remoteObjectArray.Delete(id);
    fuzzworld::Drain(area);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static CGameArea* area = fuzzworld::SessionWorld();
    // A world map or store the client waits for and then refuses (bytes of no such file) is
    // skipped: after a few passes of the wait the host counts as gone.
    fuzzworld::g_pumpsBeforeHostGone = 16;
    if (size < 2) return 0;
    RunOnce(area, data, size, false);
    RunOnce(area, data, size, true);
    return 0;
}
