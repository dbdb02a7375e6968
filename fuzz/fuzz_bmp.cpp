// Parses arbitrary bytes as a bitmap (every depth, run-length coded 8 bits included) and
// reads every colour-table entry, every pixel byte and the pixels of the corners.
#include "core/QuResTile.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<unsigned char> bytes(data, data + size); // decoding writes into the table
    CResBitmap bitmap;
    bitmap.m_pData = bytes.data();
    bitmap.m_nSize = static_cast<uint32_t>(size);
    if (!bitmap.Parse(bitmap.m_pData)) return 0;
    int width = 0, height = 0;
    bitmap.GetImageDimensions(width, height);
    // A volatile sink keeps the reads: without it the compiler drops them.
    volatile unsigned sink = 0;
    for (int i = 0; i < bitmap.GetColorCount(); ++i)
        sink = sink + bitmap.GetColorTable()[i].rgbRed;
    const size_t stored = size_t(bitmap.GetRowLength()) * 4 * size_t(height);
    for (size_t i = 0; i < stored; ++i)
        sink = sink + bitmap.GetImageData()[i];
    tagRGBQUAD colour{};
    for (int y : {-1, 0, height - 1, height})
        for (int x : {-1, 0, width - 1, width})
            sink = sink + bitmap.GetPixelValue(x, y) + (bitmap.GetPixelColor(x, y, colour) ? colour.rgbReserved : 0);
    bitmap.Dump();
    bitmap.m_pData = nullptr;
    return 0;
}
