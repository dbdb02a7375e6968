// Parses arbitrary bytes as a paper-doll image and reads every pixel pair the header
// promises; the sanitizers catch any read outside the bytes.
#include "core/QuResTile.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CResPLT plt;
    plt.m_pData = const_cast<uint8_t*>(data);
    plt.m_nSize = static_cast<uint32_t>(size);
    if (!plt.Parse(plt.m_pData)) return 0;
    unsigned sum = 0;
    const uint64_t count = uint64_t(plt.GetWidth()) * uint64_t(plt.GetHeight()) * 2;
    for (uint64_t i = 0; i < count; ++i)
        sum += plt.m_pPixels[i];
    return static_cast<int>(sum & 0);
}
