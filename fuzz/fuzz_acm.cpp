// Decodes arbitrary bytes as an ACM stream, delivered in uneven pieces, for up to a fixed
// number of samples; the sanitizers catch any read or write outside the decoder's buffers.
#include "audio/Adecode.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

struct CSource {
    const uint8_t* data;
    size_t size;
    size_t position;
};

int Read(void* source, void* buffer, int size) {
    CSource* input = static_cast<CSource*>(source);
    // Short deliveries must not change the stream: hand out 1 to 512 bytes at a time.
    const size_t piece = 1 + (input->position * 7 + 3) % 512;
    const size_t count = std::min({static_cast<size_t>(size), piece, input->size - input->position});
    std::copy_n(input->data + input->position, count, static_cast<uint8_t*>(buffer));
    input->position += count;
    return static_cast<int>(count);
}

// Past the data the stream reads as zero bits and may claim four billion samples.
constexpr int MAX_FUZZ_SAMPLES = 1 << 15;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CSource source{data, size, 0};
    int channels = 0, rate = 0, samples = 0;
    _AudioDecoder* decoder = Create_AudioDecoder(Read, &source, &channels, &rate, &samples);
    if (decoder == nullptr) return 0;
    std::vector<short> buffer(4097);
    int total = 0;
    // An odd request size too: only whole samples may be written.
    for (int request = 8191; total < MAX_FUZZ_SAMPLES; request = request == 8191 ? 2 : 8191) {
        const int got = AudioDecoder_Read(decoder, buffer.data(), request);
        if (got < 0 || got > request || got % 2 != 0) __builtin_trap();
        // A zero read may be a damaged block that the next read skips, so try once more.
        if (got == 0 && AudioDecoder_Read(decoder, buffer.data(), 2) == 0) break;
        total += got / 2 + 1;
    }
    AudioDecoder_Close(decoder);
    return 0;
}
