// Parses arbitrary bytes as a bitmap (every depth, run-length coded 8 bits included) and
// reads every colour-table entry, every pixel byte and the pixels of the corners; then runs the
// image through a portrait's picture choice (its depth and size laid out in portrait areas)
// without drawing it.
#include "core/QuResTile.h"
#include "creature/objcreature.h"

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
    // The portrait: a usable depth or the silhouette; the laid-out picture never leaves its area.
    const bool usable = CGameSprite::PortraitPictureUsable(bitmap.GetBitDepth());
    sink = sink + (usable ? 1 : 0);
    for (const CSize area : {CSize(64, 90), CSize(40, 60), CSize(10, 6), CSize(0, 0)}) {
        const CGameSprite::CPortraitLayout layout =
            CGameSprite::PortraitLayout(CPoint(0, 0), area, CSize(width, height));
        if (layout.picture.cx > area.cx - 10 || layout.picture.cy > area.cy - 6) __builtin_trap();
        if (layout.portrait.left < 0 || layout.portrait.top < 0) __builtin_trap();
        if (layout.inner.Width() != layout.picture.cx || layout.inner.Height() != layout.picture.cy) __builtin_trap();
        sink = sink + static_cast<unsigned>(layout.portrait.right);
    }
    bitmap.Dump();
    bitmap.m_pData = nullptr;
    return 0;
}
