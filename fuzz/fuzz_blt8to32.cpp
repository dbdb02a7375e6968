// Decodes arbitrary bytes as a version-1 frame (plain or run-length coded) into a 32-bit
// surface through the frame decoder, clipped and placed anywhere, with a border or not,
// clearing or not, as colours or as an alpha mask. The first 16 bytes choose the frame's
// and the surface's sizes, the point, the clip and the flags; the rest is the frame data.
// The sanitizers catch any read outside the data and any write outside the surface's
// rows; the pixels between a row's width and its pitch must stay untouched.
#include "video/QuVidImage.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

constexpr uint32_t CANARY = 0xC0FFEE11u;

int Signed(uint8_t byte) { return static_cast<int8_t>(byte); }

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 16) return 0;
    static bool palette = [] {
        for (int i = 0; i < 256; ++i)
            CVidImage::rgbTempPal[i] = 0xFF000000u | static_cast<uint32_t>(i * 0x010203);
        CVidImage::rgbTempPal[7] = 0x0000FF00u; // the colour key
        return true;
    }();
    (void)palette;

    CVidFrameData frame;
    frame.width = data[0] % 64 + (data[15] & 0x40 ? -1 : 0); // 0 and -1 too
    frame.height = data[1] % 64;
    frame.compressed = (data[2] & 1) != 0;
    frame.compressedIndex = data[3];
    const int surfaceWidth = data[4] % 48;
    const int surfaceHeight = data[5] % 48;
    const int pitchPixels = surfaceWidth + data[6] % 4;
    const CPoint point(Signed(data[7]), Signed(data[8]));
    const CRect clip(Signed(data[9]), Signed(data[10]), Signed(data[11]), Signed(data[12]));
    uint32_t flags = 0;
    if (data[13] & 1) flags |= BLT_BORDER;
    if (data[13] & 2) flags |= BLT_WRITE_CLEAR;
    const bool alphaMask = (data[13] & 4) != 0;
    const CPoint origin((data[14] & 3) - 1, ((data[14] >> 2) & 3) - 1);

    // Exactly sized heap copies, so one element past the end is a detected overflow.
    const std::vector<uint8_t> pixels(data + 16, data + size);
    frame.data = pixels.data();
    frame.size = pixels.size();
    std::vector<uint32_t> surface(size_t(pitchPixels) * size_t(surfaceHeight) + (surfaceHeight == 0 ? 1 : 0), CANARY);
    CVidSurface dest{surface.data(), pitchPixels * 4, surfaceWidth, surfaceHeight};

    CVidImage::Blt8To32(frame, dest, point, clip, flags, origin, alphaMask);

    volatile uint32_t sink = 0;
    for (int y = 0; y < surfaceHeight; ++y) {
        for (int x = 0; x < pitchPixels; ++x) {
            const uint32_t pixel = surface[size_t(y) * size_t(pitchPixels) + size_t(x)];
            if (x >= surfaceWidth && pixel != CANARY) std::abort();
            sink = sink ^ pixel;
        }
    }
    return 0;
}
