// Demuxes arbitrary bytes as a WebM movie, reading every packet, then plays them through the
// movie resource (headless: no texture, no sound output) for a few dozen packets, decoding
// pictures, alpha and sound; the sanitizers catch any access outside the bytes or buffers.
#include "core/QuResWebm.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

struct CBytes {
    std::vector<unsigned char> bytes;
    WebmDecoder state;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CBytes input;
    input.bytes.assign(data, data + size);
    input.state.data = input.bytes.data();
    input.state.size = static_cast<int64_t>(size);
    const CWebmIo io = {&WebmDecoder::mem_read, &WebmDecoder::mem_seek, &WebmDecoder::mem_tell, &input.state};
    CWebmDemuxer demuxer;
    if (!demuxer.Open(io)) return 0;
    uint64_t area = 0;
    for (int i = 0; i < demuxer.GetTrackCount(); ++i)
        area = std::max<uint64_t>(area, uint64_t{demuxer.GetTrack(i)->video.width} * demuxer.GetTrack(i)->video.height);
    CWebmPacket packet;
    size_t bytes = 0;
    while (demuxer.ReadPacket(packet) == 1) {
        for (const std::vector<uint8_t>& chunk : packet.chunks)
            bytes += chunk.size();
        bytes += packet.additional.size();
    }
    if (bytes > size) std::abort();

    // Huge pictures only cost the fuzzer memory and time; their bounds are the same code.
    if (area > 1024 * 1024) return 0;
    CResWebm movie;
    movie.m_pData = input.bytes.data();
    movie.m_nSize = static_cast<uint32_t>(size);
    movie.m_bParsed = movie.Parse(movie.m_pData) ? 1 : 0;
    movie.SetLooping(size % 2 == 1);
    for (int i = 0; i < 48 && !movie.Complete(); ++i)
        movie.Update();
    movie.Render();
    if (movie.GetFrame() < 0) std::abort();
    movie.Dump();
    return 0;
}
