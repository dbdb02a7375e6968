// Reads arbitrary bytes as a texture page: the inflated container's header fields and the
// texture data behind the metadata, every byte of which must lie inside the buffer.
#include "core/QuResTile.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CPVRPage page;
    if (!CResPVR::ReadPage(data, size, page)) return 0;
    unsigned sum = page.format + page.width + page.height;
    for (uint32_t i = 0; i < page.dataSize; ++i)
        sum += page.data[i];
    std::free(page.buffer);
    return static_cast<int>(sum & 0);
}
