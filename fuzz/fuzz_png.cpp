// Decodes arbitrary bytes as a PNG image into RGBA pixels and reads every pixel the
// decoder reports; the sanitizers catch any access outside the bytes or the pixels.
#include "core/QuResTile.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // An exactly sized heap copy, so one byte past the end is a detected overflow.
    const std::vector<uint8_t> bytes(data, data + size);
    int width = -1, height = -1;
    unsigned char* pixels = CResPng::Decode(bytes.data(), bytes.size(), width, height);
    if (pixels == nullptr) {
        if (width != 0 || height != 0) std::abort();
        return 0;
    }
    if (width <= 0 || height <= 0) std::abort();
    // A volatile sink keeps the reads: without it the compiler drops them.
    volatile uint8_t sink = 0;
    const size_t count = size_t(width) * size_t(height) * 4;
    for (size_t i = 0; i < count; ++i)
        sink = sink ^ pixels[i];
    std::free(pixels);
    return 0;
}
