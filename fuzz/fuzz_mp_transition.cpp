// Reads arbitrary bytes as the messages other machines send during a party's move into another
// area of the small world's session, then runs the waits of the move on the host or on a client.
// The first byte picks the role and whether the pre-load wait runs; then records follow: a byte
// whose low bits name the sender slot (0..2) and whose high bits pick the kind ('S','S' signals,
// 'R','D' demands, 'B','S' progress reports, 'C','9' creature updates, or the session ending
// there), a length byte and that many payload bytes. The clock moves a second on every read, so
// every wait meets its time-out: an input ends in bounded time, without a crash.
#include "game/careatransitionwait.h"

#include <cstdint>
#include <vector>

#include "CreatureWorld.h"
#include "SessionPeers.h"
#include "app/QuSteam.h"
#include "app/ckorvanquorin.h"
#include "game/vangame.h"
#include "net/QuNetwork.h"
#include "net/ckorvanmessage.h"

namespace {

uint32_t g_clock = 0;
uint32_t Clock() { return g_clock += 1000; }

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static CGameArea* area = fuzzworld::SessionWorld();
    if (size < 1 || area == nullptr) return 0;
    CQuorin::m_pfnGetTicks = Clock;
    const bool hosting = (data[0] & 1) != 0;
    fuzzworld::RestoreSession(hosting);
    CKorvanMessage& layer = g_pKorvanQuorin->m_cKorvanMessage;
    CNetwork& network = g_pKorvanQuorin->m_cNetwork;
    layer.m_nSignalSecondsToTimeout = 31;
    layer.RemoveSignalsFromQueue(CKorvanMessage::SIGNAL_SERVER, CKorvanMessage::SIGNAL_AREA_TRANSITION_CLIENT);
    layer.RemoveSignalsFromQueue(CKorvanMessage::SIGNAL_ALL_CLIENTS, CKorvanMessage::SIGNAL_AREA_TRANSITION_COMPLETE);
    static const uint8_t KINDS[4][2] = {{'S', 'S'}, {'R', 'D'}, {'B', 'S'}, {'C', '9'}};
    size_t at = 1;
    bool ended = false;
    while (at + 2 <= size) {
        const uint8_t head = data[at];
        const size_t length = data[at + 1];
        at += 2;
        const size_t taken = length < size - at ? length : size - at;
        const int slot = (head & 3) % 3;
        const int kind = (head >> 2) % 5;
        if (kind == 4) {
            ended = true;
            break;
        }
        std::vector<uint8_t> message = {CNetwork::SPEC_MSG_FLAG_ENABLED, KINDS[kind][0], KINDS[kind][1]};
        message.insert(message.end(), data + at, data + at + taken);
        fuzzworld::ReceiveFrom(slot, message);
        at += taken;
    }
    CAreaTransitionWait wait("name", area->m_resRef.GetResRefStr(), "named");
    if (hosting) {
        // The pre-load wait polls at most its bound, whatever arrives.
        if ((data[0] & 2) != 0 && wait.ServeDemandsBeforeLoading() > CAreaTransitionWait::DEMAND_POLLS)
            __builtin_trap();
        if (ended) network.m_bSessionOpen = 0;
        wait.WaitForClients(CPoint(16, 12));
    } else {
        if (ended) network.m_bSessionOpen = 0;
        wait.WaitForParty();
    }
    return 0;
}
