// The bitmap decoders (8, 24 and 32 bits, written bottom-up) and the tile decoders
// (written top-down). Each checks its row arithmetic against the source bytes and the
// destination once, before its loops.
#include "video/QuVidImage.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace {

// Rows and columns a decoder may touch: the source's complete rows inside `bytes` and the
// part of the image that fits the destination.
struct CRowPlan {
    int64_t width = 0;   // pixels decoded per row
    int64_t height = 0;  // source rows decoded
    uint64_t stride = 0; // source bytes per row

    // bytesPerPixel x width + padding per source row; nothing fits for unusable arguments.
    CRowPlan(const CVidSurface& dest, size_t bytes, int64_t imageWidth, int64_t imageHeight, int64_t bytesPerPixel,
             int64_t padding, bool bottomUp) {
        if (dest.pixels == nullptr || dest.pitch < 4 || dest.width <= 0 || dest.height <= 0) return;
        if (imageWidth <= 0 || imageHeight <= 0 || padding < 0) return;
        const uint64_t rowBytes = static_cast<uint64_t>(imageWidth) * bytesPerPixel;
        stride = rowBytes + padding;
        // Source row r needs r * stride + rowBytes bytes (the last row may lack its padding).
        const uint64_t complete = bytes < rowBytes ? 0 : (bytes - rowBytes) / stride + 1;
        height = static_cast<int64_t>(std::min<uint64_t>(complete, imageHeight));
        // Bottom-up images keep their bottom row at dest row imageHeight - 1: rows that
        // would land below the destination are dropped.
        if (bottomUp) {
            firstRow = std::max<int64_t>(0, imageHeight - dest.height);
        } else {
            height = std::min<int64_t>(height, dest.height);
        }
        width = std::min<int64_t>({imageWidth, dest.width, dest.pitch / 4});
        destBottom = imageHeight - 1;
    }

    int64_t firstRow = 0;   // first source row decoded (bottom-up only)
    int64_t destBottom = 0; // destination row of source row 0 (bottom-up only)
};

uint32_t* Row(const CVidSurface& dest, int64_t row) { return dest.pixels + row * (dest.pitch / 4); }

// A tile pixel's final colour: pure green (any alpha) is the colour key, and tiles are
// opaque unless their realised alpha is kept.
uint32_t TileColor(uint32_t v, uint32_t flags) {
    if ((v & 0x00FFFFFFu) == 0x0000FF00u) return 0;
    if (!(flags & BLT_KEEP_ALPHA) && (v & 0xFF000000u) != 0) v |= 0xFF000000u;
    return v;
}

} // namespace

int CVidImage::BltBmp8To32(const CVidSurface& dest, const uint8_t* pixels, size_t bytes, const CSize& size, int padding,
                           uint32_t flags, tagRGBQUAD* colours, int count) {
    if (pixels == nullptr || padding < 0) return 0;
    if (size.cx <= 0) return 1;
    count = std::clamp(count, 0, 256);
    m_cPalette.SetPalette(colours, count, CVidPalette::TYPE_RESOURCE);
    std::fill(std::begin(rgbTempPal), std::end(rgbTempPal), 0u);
    m_cPalette.Realize(rgbTempPal, flags | BLT_BMP_PALETTE, &m_sPaletteAffects, 255);

    const CRowPlan plan(dest, bytes, size.cx, size.cy, 1, padding, true);
    for (int64_t r = plan.firstRow; r < plan.height; ++r) {
        const uint8_t* in = pixels + r * plan.stride;
        uint32_t* out = Row(dest, plan.destBottom - r);
        for (int64_t c = 0; c < plan.width; ++c)
            out[c] = rgbTempPal[in[c]];
    }
    return 1;
}

int CVidImage::BltBmp24To32(const CVidSurface& dest, const uint8_t* pixels, size_t bytes, const CSize& size,
                            int padding, uint32_t) {
    if (pixels == nullptr || padding < 0) return 0;
    const CVidColorState state = CVidColorState::Current();
    const CRowPlan plan(dest, bytes, size.cx, size.cy, 3, padding, true);
    for (int64_t r = plan.firstRow; r < plan.height; ++r) {
        const uint8_t* in = pixels + r * plan.stride;
        uint32_t* out = Row(dest, plan.destBottom - r);
        for (int64_t c = 0; c < plan.width; ++c, in += 3)
            out[c] = state.Pack(in[2], in[1], in[0]) | 0xFF000000u;
    }
    return 1;
}

int CVidImage::BltBmp32To32(const CVidSurface& dest, const uint8_t* pixels, size_t bytes, int width, int height,
                            uint32_t) {
    if (pixels == nullptr) return 0;
    const CVidColorState state = CVidColorState::Current();
    const CRowPlan plan(dest, bytes, width, height, 4, 0, true);
    for (int64_t r = plan.firstRow; r < plan.height; ++r) {
        const uint8_t* in = pixels + r * plan.stride;
        uint32_t* out = Row(dest, plan.destBottom - r);
        for (int64_t c = 0; c < plan.width; ++c, in += 4)
            out[c] = state.Pack(in[2], in[1], in[0]) | static_cast<uint32_t>(in[3]) << 24;
    }
    return 1;
}

int CVidImage::BltBmp24To32Tint(const CVidSurface& dest, const uint8_t* pixels, size_t bytes, const CSize& size,
                                int padding, uint32_t flags) {
    if (pixels == nullptr || padding < 0) return 0;
    const CVidColorState state = CVidColorState::Current();
    const CVidPaletteFactors f = GetImageFactors(flags, state);
    const bool grey = (flags & BLT_GREY) != 0;
    const CRowPlan plan(dest, bytes, size.cx, size.cy, 3, padding, true);
    for (int64_t r = plan.firstRow; r < plan.height; ++r) {
        const uint8_t* in = pixels + r * plan.stride;
        uint32_t* out = Row(dest, plan.destBottom - r);
        for (int64_t c = 0; c < plan.width; ++c, in += 3) {
            uint32_t red = in[2], green = in[1], blue = in[0];
            if (grey) red = green = blue = (red + green + blue) >> 2;
            out[c] = state.Pack(f.Apply(red, 0), f.Apply(green, 1), f.Apply(blue, 2)) | 0xFF000000u;
        }
    }
    return 1;
}

CVidPaletteFactors CVidImage::GetImageFactors(uint32_t flags, const CVidColorState& state) {
    m_cPalette.SetAUCounter();
    return CVidPalette::GetResourceFactors(flags, &m_sPaletteAffects, m_cPalette.m_nPulseCounter, state);
}

bool CVidImage::GetTintAffect(uint64_t& red, uint64_t& green, uint64_t& blue, int32_t& shift, uint32_t flags) {
    const CVidPaletteFactors f = GetImageFactors(flags, CVidColorState::Current());
    red = f.tint[0];
    green = f.tint[1];
    blue = f.tint[2];
    shift = f.tintShift;
    return f.tintOn;
}

bool CVidImage::GetAddAffect(uint64_t& red, uint64_t& green, uint64_t& blue, int32_t& shift, uint32_t flags) {
    const CVidPaletteFactors f = GetImageFactors(flags, CVidColorState::Current());
    red = f.add[0];
    green = f.add[1];
    blue = f.add[2];
    shift = f.addShift;
    return f.addOn;
}

bool CVidImage::GetLightAffect(uint64_t& red, uint64_t& green, uint64_t& blue, uint32_t flags) {
    const CVidPaletteFactors f = GetImageFactors(flags, CVidColorState::Current());
    red = f.light[0];
    green = f.light[1];
    blue = f.light[2];
    return f.lightOn;
}

int CVidImage::BltTile8To32(const CVidSurface& dest, const uint8_t* pixels, size_t bytes, const CSize& size,
                            int padding, uint32_t flags) {
    if (pixels == nullptr || padding < 0 || (size.cx & 1) != 0) return 0;
    const CRowPlan plan(dest, bytes, size.cx, size.cy, 1, padding, false);
    for (int64_t r = 0; r < plan.height; ++r) {
        const uint8_t* in = pixels + r * plan.stride;
        uint32_t* out = Row(dest, r);
        for (int64_t c = 0; c < plan.width; ++c)
            out[c] = TileColor(rgbTempPal[in[c]], flags);
    }
    return 1;
}

int CVidImage::BltStencilTile8To32_3d(const CVidSurface& dest, const uint8_t* pixels, const uint8_t* stencil,
                                      size_t bytes, const CSize& size, int padding, uint32_t alpha, uint32_t flags) {
    if (pixels == nullptr || stencil == nullptr || padding < 0) return 0;
    const uint32_t limit = (std::min<uint32_t>(alpha, 255) << 24) | 0x00FFFFFFu;
    const CRowPlan plan(dest, bytes, size.cx & 0xFF, size.cy & 0xFF, 1, padding, false);
    for (int64_t r = 0; r < plan.height; ++r) {
        const uint8_t* in = pixels + r * plan.stride;
        const uint8_t* mask = stencil + r * plan.stride;
        uint32_t* out = Row(dest, r);
        for (int64_t c = 0; c < plan.width; ++c) {
            uint32_t v = rgbTempPal[in[c]];
            if (mask[c] == 0) v &= limit;
            out[c] = TileColor(v, flags);
        }
    }
    return 1;
}
