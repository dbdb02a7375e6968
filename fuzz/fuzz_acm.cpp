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
constexpr int MAX_FUZZ_SAMPLES = 1 << 13;
// A block is decoded whole however few of its samples are read, and a header may ask for a
// million values a block; encoders write a few thousand. Larger blocks only cost the fuzzer
// time (each input decodes at least one), and their bounds are the same code.
constexpr int MAX_FUZZ_BLOCK_VALUES = 1 << 12;

// The header's block size: levels (4 bits) and rows (12 bits) follow 96 bits of signature,
// version, sample count, channels and rate, each field lowest bit first.
int BlockValues(const uint8_t* data, size_t size) {
    if (size < 14) return 0;
    const int levels = data[12] & 0x0F;
    const int rows = (data[12] >> 4) | (data[13] << 4);
    return rows << levels;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (BlockValues(data, size) > MAX_FUZZ_BLOCK_VALUES) return 0;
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
