// Game packets of any size through a host (from its client, player 2): queued for the host,
// relayed to player 3, or dropped; then every queued message is received, first into a buffer
// of a size the input picks. Receive must report the length it needs and never write past the
// buffer it is given; relayed packets keep their message.
#include <SDL.h>

#include <cstdlib>
#include <cstring>

#include "NetLoopback.h"
#include "core/ByteReader.h"

namespace {
void Quiet(void*, int, SDL_LogPriority, const char*) {}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    SDL_LogSetOutputFunction(Quiet, nullptr);
    CTestNetContext context;
    context.Run("mp_sessions[1] = {name = 'g', password = 'pw', flags = 0, players = 0}");
    DPWrapper wrapper(&context);
    CRecordingPeer second, third;
    int id = 0;
    wrapper.Open(1, 2, "host");
    wrapper.CreatePlayer(&id, "host", nullptr, nullptr, 1);
    wrapper.CreatePlayer(&id, "b", &second, nullptr, 0);
    wrapper.CreatePlayer(&id, "c", &third, nullptr, 0);
    CByteReader reader(data, size);
    while (!reader.Failed() && reader.Remaining() > 0) {
        const uint16_t length = reader.U16();
        const uint8_t* bytes = reader.Bytes(length);
        if (reader.Failed()) break;
        DP_Event event = PacketEvent(&second, 0, std::vector<unsigned char>(bytes, bytes + length));
        wrapper.HandleEvent(event);
    }
    for (const DP_Packet* relayed : third.m_sent) {
        if (relayed->size < 8 || !(relayed->flags & 0x200)) std::abort();
    }
    unsigned char buffer[64];
    unsigned room = size > 0 ? data[0] % sizeof buffer : 0;
    int from = 0, to = 0;
    while (wrapper.IncomingCount() > 0) {
        unsigned length = room;
        const int result = wrapper.Receive(&from, &to, 0, buffer, &length);
        if (result == DPWrapper::DP_OK && (length > room || from != 2)) std::abort();
        if (result == DPWrapper::DP_BUFFER_TOO_SMALL) {
            if (length <= room) std::abort();
            std::vector<unsigned char> big(length);
            if (wrapper.Receive(&from, &to, 0, big.data(), &length) != DPWrapper::DP_OK) std::abort();
        }
    }
    return 0;
}
