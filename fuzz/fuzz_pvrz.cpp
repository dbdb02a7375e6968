// Reads arbitrary bytes as an inflated texture page, deflated here into the container the game
// reads (fuzzed bytes would hardly ever inflate): the header fields and the texture data behind
// the metadata, every byte of which must lie inside the buffer; then decodes a DXT page through
// the software decoder the drawing layer uses when OpenGL takes no compressed textures, into a
// buffer of exactly its pixels. The bytes are also read once as a container as they stand.
#include "core/QuResTile.h"
#include "video/draw.h"
#include "video/dxtdecompress.h"

#include <zlib.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// Pages of more pixels only cost the fuzzer memory; their bounds are the same code.
constexpr uint64_t MAX_FUZZ_PIXELS = 1 << 22;

int DxtOf(uint32_t format) {
    switch (format) {
    case DRAW_FORMAT_DXT1:
        return 1;
    case DRAW_FORMAT_DXT3:
        return 3;
    case DRAW_FORMAT_DXT5:
        return 5;
    default:
        return 0;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CPVRPage raw;
    if (CResPVR::ReadPage(data, size, raw)) std::free(raw.buffer);

    if (size > MAX_FUZZ_PIXELS) return 0;
    uLongf packedSize = compressBound(static_cast<uLong>(size));
    std::vector<uint8_t> container(4 + packedSize);
    const auto declared = static_cast<uint32_t>(size);
    std::memcpy(container.data(), &declared, 4);
    if (compress2(container.data() + 4, &packedSize, data, static_cast<uLong>(size), 1) != Z_OK) std::abort();
    container.resize(4 + packedSize);
    CPVRPage page;
    if (!CResPVR::ReadPage(container.data(), container.size(), page)) return 0;
    // A volatile sink keeps the reads: without it the compiler drops them.
    volatile unsigned sink = page.format + page.width + page.height;
    for (uint32_t i = 0; i < page.dataSize; ++i)
        sink = sink + page.data[i];

    const int dxt = DxtOf(page.format);
    if (dxt != 0 && uint64_t{page.width} * page.height <= MAX_FUZZ_PIXELS) {
        const int width = static_cast<int>(page.width), height = static_cast<int>(page.height);
        std::vector<uint32_t> pixels(size_t{page.width} * page.height);
        const bool decoded = DecompressImageDXT(dxt, width, height, page.data, page.dataSize, pixels.data());
        // The decoder takes the page exactly when it holds every block.
        if (decoded != (page.dataSize >= DXTCompressedSize(dxt, width, height))) std::abort();
        for (uint32_t pixel : pixels)
            sink = sink + pixel;
    }
    std::free(page.buffer);
    return 0;
}
