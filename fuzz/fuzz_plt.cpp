// Parses arbitrary bytes as a paper-doll image and reads every pixel pair the header
// promises; the sanitizers catch any read outside the bytes.
#include "core/QuResTile.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // An exactly sized heap copy, so one byte past the end is a detected overflow.
    std::vector<uint8_t> bytes(data, data + size);
    CResPLT plt;
    plt.m_pData = bytes.data();
    plt.m_nSize = static_cast<uint32_t>(size);
    if (!plt.Parse(plt.m_pData)) return 0;
    if (plt.GetWidth() < 0 || plt.GetHeight() < 0) std::abort();
    const uint64_t count = uint64_t(plt.GetWidth()) * uint64_t(plt.GetHeight()) * 2;
    // A volatile sink keeps the reads: without it the compiler drops them.
    volatile uint8_t sink = 0;
    for (uint64_t i = 0; i < count; ++i)
        sink = sink ^ plt.m_pPixels[i];
    plt.m_pData = nullptr;
    return 0;
}
