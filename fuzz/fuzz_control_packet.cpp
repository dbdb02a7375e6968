// Control packets of any type and length, on the control channel of a host (from one of its
// two clients) and of a client (from its host). The wrapper must stay usable: its players keep
// ids of 0 to 6, no more of them are live than exist, and a game packet still goes out.
#include <SDL.h>

#include <cstdlib>

#include "NetLoopback.h"

namespace {
void Quiet(void*, int, SDL_LogPriority, const char*) {}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    SDL_LogSetOutputFunction(Quiet, nullptr);
    if (size == 0) return 0;
    CTestNetContext context;
    context.Run("mp_sessions[1] = {name = 'g', password = 'pw', flags = 2, players = 0}");
    DPWrapper wrapper(&context);
    CRecordingPeer first, second;
    int id = 0;
    if (data[0] & 1) {
        wrapper.Open(1, 2, "host");
        wrapper.CreatePlayer(&id, "host", nullptr, nullptr, 1);
        wrapper.CreatePlayer(&id, "b", &first, nullptr, 0);
        wrapper.CreatePlayer(&id, "c", &second, nullptr, 0);
    } else {
        // A client of session 1 (no provider: Open only takes the session index).
        wrapper.Open(1, 1, "bob");
        DP_Event details = PacketEvent(&first, 1, std::vector<unsigned char>(138, 0));
        details.packet->data[0] = DPWrapper::PKT_SESSION_DETAILS;
        wrapper.HandleEvent(details);
    }
    DP_Event event =
        PacketEvent((data[0] & 2) ? &second : &first, 1, std::vector<unsigned char>(data + 1, data + size));
    wrapper.HandleEvent(event);
    for (const DP_Player* player : wrapper.Players()) {
        if (player->id < 0 || player->id > 6 || player->name[31] != 0) std::abort();
    }
    if (wrapper.LivePlayersCount() > static_cast<int>(wrapper.Players().size())) std::abort();
    wrapper.Send(1, 2, 0x200, "x", 1);
    return 0;
}
