#include "video/dxtdecompress.h"

#include <cstring>

namespace {

// c x 255 / 31 and c x 255 / 63 rounded to the nearest integer (no value falls on a half).
// The shift-and-add shortcut often used for this is one too low for 20, 25 and 29 (5 bits)
// and 53 (6 bits).
uint32_t Expand5(uint32_t c) { return (c * 255 + 15) / 31; }

uint32_t Expand6(uint32_t c) { return (c * 255 + 31) / 63; }

uint32_t Pack(uint32_t r, uint32_t g, uint32_t b, uint32_t a) { return r | (g << 8) | (b << 16) | (a << 24); }

uint32_t Read16(const uint8_t* p) { return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8); }

uint32_t Read32(const uint8_t* p) { return Read16(p) | (Read16(p + 2) << 16); }

// The four palette entries of a colour block, alpha 255. Unless alwaysFourColours is set, a
// block whose colour 0 is not above colour 1 has the mean as entry 2 and black as entry 3.
void ColourPalette(const uint8_t* block, bool alwaysFourColours, uint32_t palette[4]) {
    const uint32_t c0 = Read16(block);
    const uint32_t c1 = Read16(block + 2);
    const uint32_t r0 = Expand5(c0 >> 11), g0 = Expand6((c0 >> 5) & 0x3F), b0 = Expand5(c0 & 0x1F);
    const uint32_t r1 = Expand5(c1 >> 11), g1 = Expand6((c1 >> 5) & 0x3F), b1 = Expand5(c1 & 0x1F);
    palette[0] = Pack(r0, g0, b0, 255);
    palette[1] = Pack(r1, g1, b1, 255);
    if (alwaysFourColours || c0 > c1) {
        palette[2] = Pack((2 * r0 + r1) / 3, (2 * g0 + g1) / 3, (2 * b0 + b1) / 3, 255);
        palette[3] = Pack((r0 + 2 * r1) / 3, (g0 + 2 * g1) / 3, (b0 + 2 * b1) / 3, 255);
    } else {
        palette[2] = Pack((r0 + r1) >> 1, (g0 + g1) >> 1, (b0 + b1) >> 1, 255);
        palette[3] = Pack(0, 0, 0, 255);
    }
}

// Writes the colour block's 16 pixels with the given per-pixel alphas (null: keep the
// palette's, where DXT1's three-colour index 3 is transparent black).
void DecodeColours(const uint8_t* block, bool alwaysFourColours, const uint8_t* alphas, int x, int y, int width,
                   uint32_t* out, bool dxt1) {
    uint32_t palette[4];
    ColourPalette(block, alwaysFourColours, palette);
    if (dxt1 && Read16(block) <= Read16(block + 2)) palette[3] = 0;
    const uint32_t indices = Read32(block + 4);
    for (int row = 0; row < 4; row++) {
        uint32_t* line = out + static_cast<ptrdiff_t>(y + row) * width + x;
        for (int column = 0; column < 4; column++) {
            const int pixel = row * 4 + column;
            uint32_t colour = palette[(indices >> (2 * pixel)) & 3];
            if (alphas != nullptr) colour = (colour & 0x00FFFFFFu) | (static_cast<uint32_t>(alphas[pixel]) << 24);
            line[column] = colour;
        }
    }
}

int BlockBytes(int dxt) {
    switch (dxt) {
    case 1:
        return 8;
    case 3:
    case 5:
        return 16;
    default:
        return 0;
    }
}

} // namespace

void DecompressBlockDXT1(int x, int y, int width, const uint8_t* block, uint32_t* out) {
    DecodeColours(block, false, nullptr, x, y, width, out, true);
}

void DecompressBlockDXT3(int x, int y, int width, const uint8_t* block, uint32_t* out) {
    uint8_t alphas[16];
    for (int i = 0; i < 16; i++) {
        const uint32_t nibble = (block[i / 2] >> (4 * (i & 1))) & 0xF;
        alphas[i] = static_cast<uint8_t>(nibble * 17);
    }
    DecodeColours(block + 8, false, alphas, x, y, width, out, false);
}

void DecompressBlockDXT5(int x, int y, int width, const uint8_t* block, uint32_t* out) {
    const uint32_t a0 = block[0];
    const uint32_t a1 = block[1];
    uint32_t values[8] = {a0, a1, 0, 0, 0, 0, 0, 0};
    if (a0 > a1) {
        for (uint32_t i = 2; i < 8; i++)
            values[i] = ((8 - i) * a0 + (i - 1) * a1) / 7;
    } else {
        for (uint32_t i = 2; i < 6; i++)
            values[i] = ((6 - i) * a0 + (i - 1) * a1) / 5;
        values[6] = 0;
        values[7] = 255;
    }
    // 48 bits of 3-bit indices, first pixel lowest.
    uint64_t bits = 0;
    for (int i = 0; i < 6; i++)
        bits |= static_cast<uint64_t>(block[2 + i]) << (8 * i);
    uint8_t alphas[16];
    for (int i = 0; i < 16; i++)
        alphas[i] = static_cast<uint8_t>(values[(bits >> (3 * i)) & 7]);
    DecodeColours(block + 8, true, alphas, x, y, width, out, false);
}

size_t DXTCompressedSize(int dxt, int width, int height) {
    const int blockBytes = BlockBytes(dxt);
    if (blockBytes == 0 || width <= 0 || height <= 0) return 0;
    return static_cast<size_t>((static_cast<int64_t>(width) + 3) / 4) *
           static_cast<size_t>((static_cast<int64_t>(height) + 3) / 4) * static_cast<size_t>(blockBytes);
}

bool DecompressImageDXT(int dxt, int width, int height, const uint8_t* data, size_t size, uint32_t* out) {
    const size_t needed = DXTCompressedSize(dxt, width, height);
    if (needed == 0 || data == nullptr || out == nullptr || size < needed) return false;
    const int blockBytes = BlockBytes(dxt);
    void (*decode)(int, int, int, const uint8_t*, uint32_t*) =
        dxt == 1 ? DecompressBlockDXT1 : (dxt == 3 ? DecompressBlockDXT3 : DecompressBlockDXT5);
    const int blocksAcross = static_cast<int>((static_cast<int64_t>(width) + 3) / 4);
    const int blocksDown = static_cast<int>((static_cast<int64_t>(height) + 3) / 4);
    const uint8_t* block = data;
    for (int by = 0; by < blocksDown; by++) {
        for (int bx = 0; bx < blocksAcross; bx++, block += blockBytes) {
            const int x = bx * 4;
            const int y = by * 4;
            if (x + 4 <= width && y + 4 <= height) {
                decode(x, y, width, block, out);
                continue;
            }
            // An edge block of an image whose side is not a multiple of 4: decode it aside
            // and keep only the pixels inside the image.
            uint32_t scratch[16];
            decode(0, 0, 4, block, scratch);
            const int columns = width - x < 4 ? width - x : 4;
            const int rows = height - y < 4 ? height - y : 4;
            for (int row = 0; row < rows; row++) {
                std::memcpy(out + static_cast<ptrdiff_t>(y + row) * width + x, scratch + row * 4,
                            sizeof(uint32_t) * static_cast<size_t>(columns));
            }
        }
    }
    return true;
}
