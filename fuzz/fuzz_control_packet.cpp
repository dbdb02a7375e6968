// Control packets of any type and length, on the control channel of a host (from one of its
// two clients, or from a connection that has not joined) and of a client (from its host), a few
// in a row with the clock moving between them, so the join deadline, the password back-off and
// the per-peer log budget run too. The wrapper must stay usable: its players keep ids of 0 to 6
// and names no other player holds, no more of them are live than exist, the connections waiting
// to join are never more than came, and a game packet still goes out.
#include <SDL.h>

#include <cstdlib>
#include <cstring>

#include "NetLoopback.h"
#include "net/dppeerlog.h"

namespace {
void Quiet(void*, int, SDL_LogPriority, const char*) {}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    SDL_LogSetOutputFunction(Quiet, nullptr);
    if (size == 0) return 0;
    CTestNetContext context;
    context.Run("mp_sessions[1] = {name = 'g', password = 'pw', flags = 2, players = 0}");
    DPWrapper wrapper(&context);
    DPPeerLimits limits;
    limits.joinDeadlineMs = 500;
    limits.passwordTries = 1;
    limits.passwordDelayMs = 100;
    limits.passwordLockoutMs = 1000;
    limits.logLines = 3;
    wrapper.SetLimits(limits);
    dppeerlog::Reset();
    CRecordingPeer first, second, stranger;
    IDPPeer* peers[3] = {&first, &second, &stranger};
    int id = 0;
    const bool host = (data[0] & 1) != 0;
    if (host) {
        wrapper.Open(1, 2, "host");
        wrapper.CreatePlayer(&id, "host", nullptr, nullptr, 1);
        wrapper.CreatePlayer(&id, "b", &first, nullptr, 0);
        wrapper.CreatePlayer(&id, "c", &second, nullptr, 0);
        DP_Event connect;
        connect.kind = DP_Event::CONNECT;
        connect.peer = &stranger;
        wrapper.HandleEvent(connect);
    } else {
        // A client of session 1 (no provider: Open only takes the session index).
        wrapper.Open(1, 1, "bob");
        DP_Event details = PacketEvent(&first, 1, std::vector<unsigned char>(138, 0));
        details.packet->data[0] = DPWrapper::PKT_SESSION_DETAILS;
        wrapper.HandleEvent(details);
    }
    // Then packets: a byte naming the sender (low two bits) and the time that passes before it
    // (the rest, in 16 ms steps), a length byte, the packet. A single packet takes the rest whole.
    size_t at = 1;
    const bool sequence = (data[0] & 4) != 0;
    for (int count = 0; at < size && count < 16; ++count) {
        IDPPeer* from = peers[((data[0] >> 1) & 1)];
        size_t length = size - at;
        if (sequence) {
            if (size - at < 2) break;
            from = peers[(data[at] & 3) % 3];
            context.m_now += static_cast<uint32_t>(data[at] >> 2) * 16;
            length = std::min<size_t>(data[at + 1], size - at - 2);
            at += 2;
        }
        DP_Event event = PacketEvent(from, 1, std::vector<unsigned char>(data + at, data + at + length));
        wrapper.HandleEvent(event);
        at += length;
        wrapper.DropIdleConnections();
    }
    for (const DP_Player* player : wrapper.Players()) {
        if (player->id < 0 || player->id > 6 || player->name[31] != 0) std::abort();
        for (const DP_Player* other : wrapper.Players()) {
            if (host && other != player && player->name[0] != 0 && std::strcmp(player->name, other->name) == 0)
                std::abort();
        }
    }
    if (wrapper.LivePlayersCount() > static_cast<int>(wrapper.Players().size())) std::abort();
    if (wrapper.PendingCount() > 1) std::abort();
    wrapper.Send(1, 2, 0x200, "x", 1);
    return 0;
}
