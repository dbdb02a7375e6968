// Tunnel stream bytes of any content in any split through a peer's read path into its queues:
// the first byte of each step is the length of the next read. Every packet that comes out
// must be within the frame limit, and a refused frame ends the stream.
#include <SDL.h>

#include <cstdlib>

#include "core/ByteReader.h"
#include "net/dppeerjingle.h"

namespace {
void Quiet(void*, int, SDL_LogPriority, const char*) {}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    SDL_LogSetOutputFunction(Quiet, nullptr);
    DPPeerJingle peer(nullptr, "room@muc/host");
    CByteReader reader(data, size);
    bool open = true;
    while (open && !reader.Failed() && reader.Remaining() > 0) {
        const size_t length = std::min<size_t>(reader.U8() + 1u, reader.Remaining());
        const uint8_t* bytes = reader.Bytes(length);
        if (reader.Failed()) break;
        open = peer.ReadFrames(bytes, length);
    }
    volatile uint64_t total = 0;
    while (DP_Packet* packet = peer.GetFrontControlPacket()) {
        if (packet->size > DPPeerJingle::MAX_FRAME_LENGTH || !packet->Complete()) std::abort();
        total = total + packet->size + (packet->size > 0 ? packet->data[packet->size - 1] : 0);
        delete packet;
    }
    while (DP_Packet* packet = peer.GetFrontPacket()) {
        if (packet->size > DPPeerJingle::MAX_FRAME_LENGTH || !packet->Complete()) std::abort();
        total = total + packet->size + (packet->size > 0 ? packet->data[0] : 0);
        delete packet;
    }
    return 0;
}
