#include "video/dxtdecompress.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

uint32_t Rgba(uint32_t r, uint32_t g, uint32_t b, uint32_t a) { return r | (g << 8) | (b << 16) | (a << 24); }

// A colour block: colours 0 and 1 (5:6:5) and the 2-bit index of each of the 16 pixels.
std::array<uint8_t, 8> ColourBlock(uint16_t c0, uint16_t c1, const std::array<int, 16>& indices) {
    uint32_t bits = 0;
    for (int i = 0; i < 16; i++)
        bits |= static_cast<uint32_t>(indices[i]) << (2 * i);
    return {static_cast<uint8_t>(c0),         static_cast<uint8_t>(c0 >> 8),   static_cast<uint8_t>(c1),
            static_cast<uint8_t>(c1 >> 8),    static_cast<uint8_t>(bits),      static_cast<uint8_t>(bits >> 8),
            static_cast<uint8_t>(bits >> 16), static_cast<uint8_t>(bits >> 24)};
}

std::array<int, 16> AllIndices(int index) {
    std::array<int, 16> indices;
    indices.fill(index);
    return indices;
}

// Indices 0, 1, 2, 3 along each row.
constexpr std::array<int, 16> RAMP = {0, 1, 2, 3, 0, 1, 2, 3, 0, 1, 2, 3, 0, 1, 2, 3};

std::vector<uint32_t> Decode(void (*decode)(int, int, int, const uint8_t*, uint32_t*), const uint8_t* block) {
    std::vector<uint32_t> out(16, 0xDEADBEEFu);
    decode(0, 0, 4, block, out.data());
    return out;
}

TEST(DecompressBlockDXT1, ExpandsChannelsWithExactRounding) {
    for (uint32_t c = 0; c < 32; c++) {
        const auto block = ColourBlock(static_cast<uint16_t>(c << 11 | c), 0, AllIndices(0));
        const uint32_t expected = static_cast<uint32_t>(std::lround(c * 255.0 / 31.0));
        const uint32_t pixel = Decode(DecompressBlockDXT1, block.data())[0];
        ASSERT_EQ(pixel & 0xFF, expected) << "red " << c;
        ASSERT_EQ((pixel >> 16) & 0xFF, expected) << "blue " << c;
    }
    for (uint32_t c = 0; c < 64; c++) {
        // Red at full keeps colour 0 above colour 1, so the four-colour palette applies.
        const auto block = ColourBlock(static_cast<uint16_t>(0xF800 | c << 5), 0, AllIndices(0));
        const uint32_t expected = static_cast<uint32_t>(std::lround(c * 255.0 / 63.0));
        ASSERT_EQ((Decode(DecompressBlockDXT1, block.data())[0] >> 8) & 0xFF, expected) << "green " << c;
    }
}

TEST(DecompressBlockDXT1, FourColourPaletteInterpolatesByThirds) {
    const auto block = ColourBlock(0xF800, 0x001F, RAMP); // red above blue
    const std::vector<uint32_t> out = Decode(DecompressBlockDXT1, block.data());
    const uint32_t expected[4] = {Rgba(255, 0, 0, 255), Rgba(0, 0, 255, 255), Rgba(170, 0, 85, 255),
                                  Rgba(85, 0, 170, 255)};
    for (int i = 0; i < 16; i++)
        EXPECT_EQ(out[i], expected[i % 4]) << "pixel " << i;
}

TEST(DecompressBlockDXT1, ThreeColourPaletteHasTheMeanAndTransparentBlack) {
    const auto equal = ColourBlock(0x1234, 0x1234, AllIndices(3));
    for (uint32_t pixel : Decode(DecompressBlockDXT1, equal.data()))
        EXPECT_EQ(pixel, 0u);

    const auto ramp = ColourBlock(0x001F, 0xF800, RAMP); // blue below red
    const std::vector<uint32_t> out = Decode(DecompressBlockDXT1, ramp.data());
    EXPECT_EQ(out[0], Rgba(0, 0, 255, 255));
    EXPECT_EQ(out[1], Rgba(255, 0, 0, 255));
    EXPECT_EQ(out[2], Rgba(127, 0, 127, 255));
    EXPECT_EQ(out[3], 0u);
}

TEST(DecompressBlockDXT1, WritesFourPixelsOnEachOfFourRowsAtThePosition) {
    // Pixel i of the block gets index 3 only at i = 5 (row 1, column 1).
    std::array<int, 16> indices = AllIndices(0);
    indices[5] = 1;
    const auto block = ColourBlock(0xFFFF, 0x0000, indices);
    std::vector<uint32_t> out(8 * 5, 7u);
    DecompressBlockDXT1(4, 1, 8, block.data(), out.data());
    for (int y = 0; y < 5; y++) {
        for (int x = 0; x < 8; x++) {
            const uint32_t pixel = out[y * 8 + x];
            if (x < 4 || y < 1) {
                EXPECT_EQ(pixel, 7u) << x << "," << y << " is outside the block";
            } else if (x == 5 && y == 2) {
                EXPECT_EQ(pixel, Rgba(0, 0, 0, 255));
            } else {
                EXPECT_EQ(pixel, Rgba(255, 255, 255, 255)) << x << "," << y;
            }
        }
    }
}

TEST(DecompressBlockDXT3, TakesFourBitAlphaTimesSeventeen) {
    std::array<uint8_t, 16> block{};
    block[0] = 0x1F;                                                 // pixel 0: 15, pixel 1: 1
    block[7] = 0x80;                                                 // pixel 15: 8
    const auto colours = ColourBlock(0x001F, 0xF800, AllIndices(3)); // colour 0 below colour 1
    std::copy(colours.begin(), colours.end(), block.begin() + 8);
    const std::vector<uint32_t> out = Decode(DecompressBlockDXT3, block.data());
    EXPECT_EQ(out[0], 0xFF000000u) << "index 3 of the three-colour palette is black with the block's alpha";
    EXPECT_EQ(out[1], 0x11000000u);
    EXPECT_EQ(out[2], 0u);
    EXPECT_EQ(out[15], 0x88000000u);

    block[1] = 0x02; // pixel 2: 2
    const auto fourColours = ColourBlock(0xF800, 0x001F, RAMP);
    std::copy(fourColours.begin(), fourColours.end(), block.begin() + 8);
    EXPECT_EQ(Decode(DecompressBlockDXT3, block.data())[2], Rgba(170, 0, 85, 34));
}

// A DXT5 block with alpha values a0, a1, the 3-bit alpha index of each pixel, and a colour block.
std::array<uint8_t, 16> Dxt5Block(uint8_t a0, uint8_t a1, const std::array<int, 16>& alphaIndices,
                                  const std::array<uint8_t, 8>& colours) {
    uint64_t bits = 0;
    for (int i = 0; i < 16; i++)
        bits |= static_cast<uint64_t>(alphaIndices[i]) << (3 * i);
    std::array<uint8_t, 16> block{};
    block[0] = a0;
    block[1] = a1;
    for (int i = 0; i < 6; i++)
        block[2 + i] = static_cast<uint8_t>(bits >> (8 * i));
    std::copy(colours.begin(), colours.end(), block.begin() + 8);
    return block;
}

TEST(DecompressBlockDXT5, AlphaPalettesOfSevenAndFiveSteps) {
    const std::array<int, 16> alphaRamp = {0, 1, 2, 3, 4, 5, 6, 7, 0, 0, 0, 0, 0, 0, 0, 0};
    const auto white = ColourBlock(0xFFFF, 0x0000, AllIndices(0));
    struct Case {
        uint8_t a0, a1;
        std::array<uint32_t, 8> expected;
    };
    const Case cases[] = {
        {255, 0, {255, 0, 218, 182, 145, 109, 72, 36}},
        {10, 200, {10, 200, 48, 86, 124, 162, 0, 255}},
        {7, 7, {7, 7, 7, 7, 7, 7, 0, 255}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "a0 " << int(c.a0) << ", a1 " << int(c.a1));
        const auto block = Dxt5Block(c.a0, c.a1, alphaRamp, white);
        const std::vector<uint32_t> out = Decode(DecompressBlockDXT5, block.data());
        for (int i = 0; i < 8; i++)
            EXPECT_EQ(out[i], Rgba(255, 255, 255, c.expected[i])) << "index " << i;
    }
}

TEST(DecompressBlockDXT5, ColoursAlwaysUseTheFourColourPalette) {
    const auto colours = ColourBlock(0x001F, 0xF800, RAMP); // colour 0 below colour 1
    const auto block = Dxt5Block(255, 255, AllIndices(0), colours);
    const std::vector<uint32_t> out = Decode(DecompressBlockDXT5, block.data());
    EXPECT_EQ(out[2], Rgba(85, 0, 170, 255)) << "(2 c0 + c1) / 3";
    EXPECT_EQ(out[3], Rgba(170, 0, 85, 255)) << "no transparent black";
}

TEST(DXTCompressedSize, CountsPartialBlocks) {
    EXPECT_EQ(DXTCompressedSize(1, 4, 4), 8u);
    EXPECT_EQ(DXTCompressedSize(1, 5, 5), 32u);
    EXPECT_EQ(DXTCompressedSize(3, 1, 1), 16u);
    EXPECT_EQ(DXTCompressedSize(5, 8, 9), 96u);
    EXPECT_EQ(DXTCompressedSize(2, 4, 4), 0u);
    EXPECT_EQ(DXTCompressedSize(1, 0, 4), 0u);
    EXPECT_EQ(DXTCompressedSize(1, -4, 4), 0u);
}

TEST(DecompressImageDXT, KeepsOnlyThePixelsInsideSidesThatAreNotMultiplesOfFour) {
    // 2 x 2 blocks of one colour each; a 5 x 6 image takes 1 column of the right blocks and
    // 2 rows of the bottom ones.
    const uint16_t colours[4] = {0xF800, 0x07E0, 0x001F, 0xFFFF};
    const uint32_t rgba[4] = {Rgba(255, 0, 0, 255), Rgba(0, 255, 0, 255), Rgba(0, 0, 255, 255),
                              Rgba(255, 255, 255, 255)};
    std::vector<uint8_t> data;
    for (uint16_t c : colours) {
        const auto block = ColourBlock(c, 0, AllIndices(0));
        data.insert(data.end(), block.begin(), block.end());
    }
    for (const auto& [width, height] : {std::pair{5, 6}, std::pair{8, 8}, std::pair{7, 5}}) {
        SCOPED_TRACE(testing::Message() << width << " x " << height);
        std::vector<uint32_t> out(static_cast<size_t>(width * height)); // exactly the image
        ASSERT_TRUE(DecompressImageDXT(1, width, height, data.data(), data.size(), out.data()));
        for (int y = 0; y < height; y++) {
            for (int x = 0; x < width; x++) {
                ASSERT_EQ(out[y * width + x], rgba[(y / 4) * 2 + x / 4]) << x << "," << y;
            }
        }
    }
    std::vector<uint32_t> one(1, 9u);
    ASSERT_TRUE(DecompressImageDXT(1, 1, 1, data.data(), 8, one.data()));
    EXPECT_EQ(one[0], rgba[0]);
}

TEST(DecompressImageDXT, RefusesTooLittleDataAndUnknownFormats) {
    std::vector<uint8_t> data(31, 0);
    std::vector<uint32_t> out(25, 9u);
    EXPECT_FALSE(DecompressImageDXT(1, 5, 5, data.data(), data.size(), out.data()));
    EXPECT_FALSE(DecompressImageDXT(4, 4, 4, data.data(), data.size(), out.data()));
    EXPECT_FALSE(DecompressImageDXT(1, 4, 4, nullptr, 8, out.data()));
    EXPECT_EQ(out[0], 9u) << "nothing written";
}

} // namespace
