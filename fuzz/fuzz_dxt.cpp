// Decodes arbitrary bytes as DXT1, DXT3 or DXT5 blocks of an image of any size up to
// 255 x 255 (the first three bytes choose the format and the size) into a buffer of exactly
// its pixels; the decoder must take the image exactly when the data hold every block.
#include "video/dxtdecompress.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 3) return 0;
    static const int FORMATS[] = {1, 3, 5, 2}; // 2: no DXT format
    const int dxt = FORMATS[data[0] % 4];
    const int width = data[1] - (data[0] & 0x80 ? 1 : 0); // 0 and -1 too
    const int height = data[2];
    // An exactly sized heap copy, so one byte past the end is a detected overflow.
    const std::vector<uint8_t> blocks(data + 3, data + size);
    const size_t pixelCount = width > 0 && height > 0 ? size_t(width) * size_t(height) : 1;
    std::vector<uint32_t> pixels(pixelCount, 0x5A5A5A5Au);
    const bool decoded = DecompressImageDXT(dxt, width, height, blocks.data(), blocks.size(), pixels.data());
    const size_t needed = DXTCompressedSize(dxt, width, height);
    if (decoded != (needed > 0 && blocks.size() >= needed)) std::abort();
    volatile uint32_t sink = 0;
    for (uint32_t pixel : pixels) {
        if (!decoded && pixel != 0x5A5A5A5Au) std::abort(); // a refused image leaves out untouched
        sink = sink ^ pixel;
    }
    return 0;
}
