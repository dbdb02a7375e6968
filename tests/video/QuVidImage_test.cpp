// The image base (its affect colours and draw colour) and the software decoders: version-1
// frames (plain and run-length coded, clipped, bordered, as alpha masks), bitmaps of 8, 24
// and 32 bits and tiles, checked pixel by pixel on frames and surfaces built here, and on
// damaged frames and odd destinations that must never be read or written out of bounds.
#include "video/QuVidImage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <random>
#include <vector>

#include "app/Quorin.h"
#include "video/QuVideo.h"
#include "video/draw.h"

namespace {

// Fill value for destinations. It equals neither 0 nor a PaletteColour, so a pixel that still
// holds it was not written by the palette tests.
constexpr uint32_t UNTOUCHED = 0xDEADBEEF;

// Packs red into the lowest byte and alpha into the highest: Px(1, 2, 3) is 0xFF030201.
uint32_t Px(uint32_t red, uint32_t green, uint32_t blue, uint32_t alpha = 0xFF) {
    return red | green << 8 | blue << 16 | alpha << 24;
}

// The realised colour the frame tests give index i: never 0 and never the colour key.
uint32_t PaletteColour(int i) { return 0xC0000000u | static_cast<uint32_t>(i) << 8 | 0x11; }

// The decoder looks colours up in this static table, which all tests share. Entry 5, for example,
// becomes 0xC0000511, so a wrong pixel tells which index it came from.
void FillTestPalette() {
    for (int i = 0; i < 256; ++i)
        CVidImage::rgbTempPal[i] = PaletteColour(i);
}

// A destination of exactly width x height pixels (rows of pitchPixels), so that the address
// sanitizer sees any write past it.
struct CTestSurface {
    // A pitchPixels of 0 means rows without a gap.
    CTestSurface(int w, int h, uint32_t fill = UNTOUCHED, int pitchPixels = 0)
        : width(w), height(h), pitch(pitchPixels != 0 ? pitchPixels : w), pixels(static_cast<size_t>(pitch) * h, fill) {
    }
    // The view wants its pitch in bytes, while the struct keeps it in pixels. It points into the
    // vector, so it is valid only while the surface lives and is not resized.
    CVidSurface View() { return CVidSurface{pixels.data(), pitch * 4, width, height}; }
    uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * pitch + x]; }

    // These are declared before pixels because members are initialised in declaration order and
    // the size of the vector needs pitch.
    int width, height, pitch;
    std::vector<uint32_t> pixels;
};

// Run-length codes indices: runs of the key become key, count - 1 (at most 256 a run).
std::vector<uint8_t> Encode(const std::vector<uint8_t>& indices, uint8_t key) {
    std::vector<uint8_t> out;
    for (size_t i = 0; i < indices.size();) {
        // An index other than the key is copied as one byte, so with key 0 the indices 1, 0, 0, 2
        // become 1, 0, 1, 2.
        if (indices[i] != key) {
            out.push_back(indices[i++]);
            continue;
        }
        size_t run = 0;
        // A run goes on over row ends and stops at 256, because the count byte holds at most 255.
        // A stretch of 300 becomes two runs with the count bytes 255 and 43.
        while (i < indices.size() && indices[i] == key && run < 256) {
            ++run;
            ++i;
        }
        out.push_back(key);
        out.push_back(static_cast<uint8_t>(run - 1));
    }
    return out;
}

// The frame only points at the bytes, so the vector must outlive the decode. An empty vector is
// turned into a null pointer with size 0, which is the case the tests call "no data".
CVidFrameData Frame(const std::vector<uint8_t>& bytes, int width, int height, bool compressed, uint8_t key) {
    CVidFrameData frame;
    frame.data = bytes.empty() ? nullptr : bytes.data();
    frame.size = bytes.size();
    frame.width = width;
    frame.height = height;
    frame.compressed = compressed;
    frame.compressedIndex = key;
    return frame;
}

// ---------------------------------------------------------------------------------------
// Image base

TEST(VidImage, NewImageHasNeutralAffectsAndAnEmptyResourcePalette) {
    CVidImage image;
    EXPECT_EQ(image.GetTintColor(), 0x00FFFFFFu);
    EXPECT_EQ(image.GetAddColor(), 0u);
    EXPECT_EQ(image.GetLight(), 0x00080808u);
    EXPECT_EQ(image.m_cPalette.m_nType, CVidPalette::TYPE_RESOURCE);
    EXPECT_EQ(image.m_cPalette.m_pPalette, nullptr);
    for (int r = 0; r < CVidPalette::NUM_RANGES; ++r) {
        EXPECT_EQ(image.m_sPaletteAffects.pRangeTints[r], nullptr);
        EXPECT_EQ(image.m_sPaletteAffects.pRangeAdds[r], nullptr);
        EXPECT_EQ(image.m_sPaletteAffects.pRangeLights[r], nullptr);
    }
    // Only the low byte of each argument is kept: 0x1FF becomes 0xFF, and red sits in the lowest
    // byte of the result.
    image.SetLight(0x1FF, 8, 8);
    EXPECT_EQ(image.GetLight(), 0x0808FFu);
}

TEST(VidImage, AddToAddColorClampsEachChannelAndKeepsItsLowByte) {
    struct Case {
        uint32_t start;
        int16_t red, green, blue;
        uint32_t expected;
    };
    // In the case with separate channels, red stays 0x30, green goes from 0x20 to 0x10, and blue
    // reaches 0x110 and clamps to 0xFF. Nothing carries into a neighbour.
    const Case cases[] = {
        {0x000000FA, 10, 0, 0, 0x000000FF},        // 260 clamps to 255
        {0x00000014, -300, 0, 0, 0x00000001},      // -280 clamps to -255, low byte 1
        {0x00000014, -25, 0, 0, 0x000000FB},       // -5 is stored as 251
        {0x00102030, 0, -0x10, 0x100, 0x00FF1030}, // channels apart
        {0xAB000000, 1, 2, 3, 0xAB030201},         // the top byte stays
    };
    for (const Case& c : cases) {
        CVidImage image;
        image.SetAddColor(c.start);
        image.AddToAddColor(c.red, c.green, c.blue);
        EXPECT_EQ(image.GetAddColor(), c.expected) << std::hex << c.start;
    }
}

TEST(VidImage, SetPolyColorMakesTheDrawColourOpaqueWhiteUnlessKept) {
    CVidImage image;
    // DrawColor sets a colour and returns the one before it. The first call stores a marker and
    // remembers the old colour; the next reads the marker and puts it back; the last reads the
    // white and restores the old colour.
    const uint32_t saved = DrawColor(0x12345678);
    image.SetPolyColor(BLT_KEEP_COLOR);
    EXPECT_EQ(DrawColor(0x12345678), 0x12345678u);
    image.SetPolyColor(0);
    EXPECT_EQ(DrawColor(saved), 0xFFFFFFFFu);

    // Starts at zero so that every 1.0 checked below must have been written by the call.
    POLYCOLOR colour{0, 0, 0, 0};
    image.GetPolyColor(0, colour);
    EXPECT_EQ(colour.r, 1.0f);
    EXPECT_EQ(colour.g, 1.0f);
    EXPECT_EQ(colour.b, 1.0f);
    EXPECT_EQ(colour.a, 1.0f);
}

// ---------------------------------------------------------------------------------------
// Frame decoder

class FrameDecode : public ::testing::Test {
  protected:
    // Filled anew before each test, because some tests overwrite entries of the shared table.
    void SetUp() override { FillTestPalette(); }
};

// A run is a distance in the pixel stream and not in a row. A decoder that dropped the rest of a
// run at the row end would shift every pixel after it.
TEST_F(FrameDecode, RunsThatCrossRowsSkipLikeOneLongRun) {
    const uint8_t K = 0;
    const std::vector<uint8_t> grid = {1, 2, 0, 0, //
                                       0, 0, 3, 4, //
                                       5, 0, 0, 6};
    const std::vector<uint8_t> crossing = {1, 2, K, 3, 3, 4, 5, K, 1, 6}; // one run of 4 over the row end
    // The same picture with the run of 4 written as two runs of 2, one on each side of the row
    // end. Both streams must give identical pixels.
    const std::vector<uint8_t> split = {1, 2, K, 1, K, 1, 3, 4, 5, K, 1, 6};
    for (uint32_t flags : {0u, BLT_WRITE_CLEAR}) {
        for (const auto* data : {&crossing, &split}) {
            CTestSurface out(4, 3);
            CVidImage::Blt8To32(Frame(*data, 4, 3, true, K), out.View(), CPoint(0, 0), CRect(0, 0, 4, 3), flags);
            for (int y = 0; y < 3; ++y) {
                for (int x = 0; x < 4; ++x) {
                    const uint8_t index = grid[y * 4 + x];
                    // A key pixel is skipped without BLT_WRITE_CLEAR and written as 0 with it.
                    const uint32_t transparent = flags ? 0u : UNTOUCHED;
                    EXPECT_EQ(out.At(x, y), index == K ? transparent : PaletteColour(index))
                        << "x " << x << " y " << y << " flags " << flags;
                }
            }
        }
    }
}

// A 10 x 10 frame with runs of every length, decoded plain and coded at several points
// and clips: each destination pixel is its frame pixel's colour inside the visible part,
// and untouched (or 0 for a transparent pixel with BLT_WRITE_CLEAR) as the rule says.
TEST_F(FrameDecode, ClippedFramesWriteExactlyTheVisiblePixels) {
    // The other indices are 10 to 109, so none of them can equal the key by accident. The two
    // conditions overlap to vary the runs: pixel 7 stands alone, while 11 to 14 form a run of
    // four.
    const uint8_t K = 3;
    std::vector<uint8_t> grid(100);
    for (int i = 0; i < 100; ++i)
        grid[i] = (i % 7 == 0 || i % 11 < 3) ? K : static_cast<uint8_t>(10 + i);
    struct Case {
        const char* label;
        CPoint point;
        CRect clip;
    };
    // The moved cases cut different sides. From point (4, 3) the 12 x 12 destination leaves frame
    // columns 0 to 7 and rows 0 to 8; from point (-6, -2) only columns 6 to 9 and rows 2 to 9 are
    // left, starting at destination (0, 0).
    const Case cases[] = {
        {"whole", CPoint(0, 0), CRect(0, 0, 10, 10)},
        {"lower right quarter", CPoint(0, 0), CRect(5, 5, 10, 10)},
        {"upper left", CPoint(0, 0), CRect(-3, -3, 4, 4)},
        {"middle", CPoint(0, 0), CRect(3, 2, 7, 9)},
        {"moved, clipped by the destination", CPoint(4, 3), CRect(0, 0, 100, 100)},
        {"moved left and up", CPoint(-6, -2), CRect(0, 0, 12, 12)},
        {"nothing visible", CPoint(0, 0), CRect(10, 0, 20, 10)},
    };
    for (const Case& c : cases) {
        for (bool compressed : {true, false}) {
            for (uint32_t flags : {0u, BLT_WRITE_CLEAR}) {
                SCOPED_TRACE(testing::Message() << c.label << (compressed ? " coded" : " plain") << " flags " << flags);
                const std::vector<uint8_t> bytes = compressed ? Encode(grid, K) : grid;
                // Two pixels larger than the frame each way, so writes beyond the frame or the
                // clip show up as changed pixels.
                CTestSurface out(12, 12);
                CVidImage::Blt8To32(Frame(bytes, 10, 10, compressed, K), out.View(), c.point, c.clip, flags);
                for (int y = 0; y < 12; ++y) {
                    for (int x = 0; x < 12; ++x) {
                        // Maps the destination pixel back to its frame pixel. The expected value
                        // is worked out from the grid alone, without using the coded bytes.
                        const int fx = x - c.point.x, fy = y - c.point.y;
                        const bool visible = fx >= 0 && fx < 10 && fy >= 0 && fy < 10 && x >= c.clip.left &&
                                             x < c.clip.right && y >= c.clip.top && y < c.clip.bottom;
                        uint32_t expected = UNTOUCHED;
                        if (visible) {
                            const uint8_t index = grid[fy * 10 + fx];
                            if (index != K) {
                                expected = PaletteColour(index);
                            } else if (flags & BLT_WRITE_CLEAR) {
                                expected = 0;
                            }
                        }
                        ASSERT_EQ(out.At(x, y), expected) << "x " << x << " y " << y;
                    }
                }
            }
        }
    }
}

TEST_F(FrameDecode, ZeroColoursAndTheColourKeyFollowTheWriteRules) {
    const uint8_t K = 0;
    // Neither index is the key, yet their colours are the two special values: 7 realises to 0 and
    // 8 to the colour key. This separates rules about the index from rules about the colour.
    CVidImage::rgbTempPal[7] = 0;
    CVidImage::rgbTempPal[8] = CVidPalette::CLEAR_RGBQUAD;
    const std::vector<uint8_t> pixels = {7, 8, 9, 9};
    struct Case {
        const char* label;
        bool compressed;
        CRect clip;
        uint32_t flags;
        uint32_t expected[4];
    };
    const uint32_t nine = PaletteColour(9), key = CVidPalette::CLEAR_RGBQUAD;
    // In the second case the clip ends before column 3, so the frame is no longer wholly visible.
    // That alone changes the first two pixels: their colours are now skipped instead of stored.
    // With BLT_WRITE_CLEAR the colour key comes out as 0.
    const Case cases[] = {
        // A wholly visible coded frame writes every pixel that is not in a run as it is.
        {"coded, whole", true, CRect(0, 0, 4, 1), 0, {0, key, nine, nine}},
        {"coded, clipped", true, CRect(0, 0, 3, 1), 0, {UNTOUCHED, UNTOUCHED, nine, UNTOUCHED}},
        {"coded, whole, clear", true, CRect(0, 0, 4, 1), BLT_WRITE_CLEAR, {0, 0, nine, nine}},
        {"plain, whole", false, CRect(0, 0, 4, 1), 0, {UNTOUCHED, UNTOUCHED, nine, nine}},
        {"plain, clear", false, CRect(0, 0, 4, 1), BLT_WRITE_CLEAR, {0, 0, nine, nine}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        CTestSurface out(4, 1);
        CVidImage::Blt8To32(Frame(pixels, 4, 1, c.compressed, K), out.View(), CPoint(0, 0), c.clip, c.flags);
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(out.At(x, 0), c.expected[x]) << "x " << x;
    }
}

TEST_F(FrameDecode, BorderCopiesTheEdgePixelsAroundTheShiftedFrame) {
    const uint8_t K = 0;
    const std::vector<uint8_t> grid = {1, 2, //
                                       3, 4};
    const uint32_t a = PaletteColour(1), b = PaletteColour(2), c = PaletteColour(3), d = PaletteColour(4);
    // BLT_BORDER moves the frame by (1, 1), so the 2 x 2 pixels land in the middle of the 4 x 4
    // surface. Each edge pixel is repeated outwards, and the corners repeat the nearest frame
    // pixel.
    const uint32_t expected[4][4] = {{a, a, b, b}, {a, a, b, b}, {c, c, d, d}, {c, c, d, d}};
    for (bool compressed : {true, false}) {
        SCOPED_TRACE(compressed ? "coded" : "plain");
        const std::vector<uint8_t> bytes = compressed ? Encode(grid, K) : grid;
        CTestSurface out(4, 4);
        CVidImage::Blt8To32(Frame(bytes, 2, 2, compressed, K), out.View(), CPoint(0, 0), CRect(0, 0, 2, 2),
                            BLT_BORDER | BLT_WRITE_CLEAR);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
                EXPECT_EQ(out.At(x, y), expected[y][x]) << "x " << x << " y " << y;
    }

    // A border that would fall outside the destination is left out.
    CTestSurface tight(2, 2);
    // The point (-1, -1) and the border's shift of 1 cancel out, so the frame fills the surface
    // exactly and leaves no room for a border.
    CVidImage::Blt8To32(Frame(grid, 2, 2, false, K), tight.View(), CPoint(-1, -1), CRect(-1, -1, 1, 1), BLT_BORDER);
    EXPECT_EQ(tight.At(0, 0), a);
    EXPECT_EQ(tight.At(1, 0), b);
    EXPECT_EQ(tight.At(0, 1), c);
    EXPECT_EQ(tight.At(1, 1), d);
}

TEST_F(FrameDecode, AlphaMaskScalesTheDestinationAlphaOnly) {
    // In a mask the key is also the factor for the alpha, which is why it is 128 here and not 0.
    const uint8_t K = 128;
    const uint32_t background = 0xC8112233; // alpha 200
    const uint32_t halved = 0x64112233;     // 200 x 128 >> 8 = 100
    struct Case {
        const char* label;
        std::vector<uint8_t> bytes;
        bool compressed;
        uint32_t expected[3];
    };
    // In the coded form, two runs of one pixel scale the alpha and the literal 5 leaves its pixel
    // alone. In the plain form the pixel with index 5 loses its alpha completely. The colour bytes
    // stay, even though BLT_WRITE_CLEAR is set.
    const Case cases[] = {
        {"coded", {K, 0, 5, K, 0}, true, {halved, background, halved}},
        {"plain", {K, 5, K}, false, {halved, 0x00112233, halved}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        CTestSurface out(3, 1, background);
        CVidImage::Blt8To32(Frame(c.bytes, 3, 1, c.compressed, K), out.View(), CPoint(0, 0), CRect(0, 0, 3, 1),
                            BLT_WRITE_CLEAR, CPoint(0, 0), true);
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(out.At(x, 0), c.expected[x]) << "x " << x;
    }
}

// The decoded surface must be the same with and without the mirror flags. If the decoder mirrored
// as well, the picture would be turned twice, once here and once by the quad.
TEST_F(FrameDecode, MirrorFlagsLeaveTheDecodeToTheQuad) {
    const uint8_t K = 0;
    const std::vector<uint8_t> grid = {1, 2, 0, 3, 4, 5};
    const std::vector<uint8_t> coded = Encode(grid, K);
    CTestSurface plain(3, 2), mirrored(3, 2);
    CVidImage::Blt8To32(Frame(coded, 3, 2, true, K), plain.View(), CPoint(0, 0), CRect(0, 0, 3, 2), 0);
    CVidImage::Blt8To32(Frame(coded, 3, 2, true, K), mirrored.View(), CPoint(0, 0), CRect(0, 0, 3, 2),
                        BLT_MIRROR_X | BLT_MIRROR_Y);
    EXPECT_EQ(mirrored.pixels, plain.pixels);
    EXPECT_EQ(plain.At(0, 0), PaletteColour(1)) << "not mirrored in the surface";
}

// ---------------------------------------------------------------------------------------
// Frame decoder on damaged frames and odd destinations

TEST_F(FrameDecode, DamagedDataEndsInTransparentPixels) {
    const uint8_t K = 0;
    struct Case {
        const char* label;
        std::vector<uint8_t> bytes;
        bool compressed;
        int width, height;
        int written; // leading pixels that carry colour 1
    };
    // The third case claims a run of 256 in a frame that has three pixels left, so the run ends
    // with the frame and the two bytes after it are never drawn. In the second the key is the last
    // byte and stands for no pixel at all.
    const Case cases[] = {
        {"coded, cut short", {1, 1, 1}, true, 4, 2, 3},
        {"coded, run without its count", {1, K}, true, 4, 2, 1},
        {"coded, run past the frame", {1, K, 255, 1, 1}, true, 2, 2, 1},
        {"plain, cut short", {1, 1, 1, 1}, false, 3, 3, 4},
        {"no data", {}, true, 3, 3, 0},
        {"no data, plain", {}, false, 3, 3, 0},
    };
    for (const Case& c : cases) {
        for (uint32_t flags : {0u, BLT_WRITE_CLEAR}) {
            SCOPED_TRACE(testing::Message() << c.label << " flags " << flags);
            // The bytes live in a buffer of exactly their size.
            CTestSurface out(c.width, c.height);
            CVidImage::Blt8To32(Frame(c.bytes, c.width, c.height, c.compressed, K), out.View(), CPoint(0, 0),
                                CRect(-50, -50, 50, 50), flags);
            for (int i = 0; i < c.width * c.height; ++i) {
                // Pixels for which the data has run out are treated like transparent ones: left
                // alone, or set to 0 with BLT_WRITE_CLEAR.
                const uint32_t expected = i < c.written ? PaletteColour(1) : (flags ? 0u : UNTOUCHED);
                EXPECT_EQ(out.pixels[i], expected) << "pixel " << i;
            }
        }
    }
}

TEST_F(FrameDecode, NothingIsWrittenOutsideTheDestination) {
    const uint8_t K = 0;
    std::vector<uint8_t> grid(36);
    for (int i = 0; i < 36; ++i)
        grid[i] = static_cast<uint8_t>(1 + i);
    // No index equals the key, so the coded bytes match the plain ones and the coded path works on
    // literals only.
    const std::vector<uint8_t> coded = Encode(grid, K);
    struct Case {
        const char* label;
        CPoint point;
        CRect clip;
        uint32_t flags;
    };
    // The extreme values make sums such as point plus width, or point plus the border's shift,
    // exceed an int. The decoder has to clip without such a sum wrapping back into the visible
    // range.
    const Case cases[] = {
        {"clip larger than the destination", CPoint(0, 0), CRect(-100, -100, 100, 100), 0},
        {"bordered at the far edge", CPoint(1, 1), CRect(INT_MIN, INT_MIN, INT_MAX, INT_MAX), BLT_BORDER},
        {"far negative point", CPoint(INT_MIN, INT_MIN), CRect(INT_MIN, INT_MIN, INT_MAX, INT_MAX), BLT_BORDER},
        {"far positive point", CPoint(INT_MAX, INT_MAX), CRect(INT_MIN, INT_MIN, INT_MAX, INT_MAX), BLT_BORDER},
        {"inverted clip", CPoint(0, 0), CRect(INT_MAX, INT_MAX, INT_MIN, INT_MIN), 0},
    };
    for (const Case& c : cases) {
        for (bool compressed : {true, false}) {
            for (bool mask : {false, true}) {
                SCOPED_TRACE(testing::Message() << c.label << (compressed ? " coded" : " plain") << " mask " << mask);
                CTestSurface out(4, 3);
                CVidImage::Blt8To32(Frame(compressed ? coded : grid, 6, 6, compressed, K), out.View(), c.point, c.clip,
                                    c.flags | BLT_WRITE_CLEAR, CPoint(0, 0), mask);
                // Picks out the first case, in which the frame is drawn at the origin. Destination
                // (3, 2) is frame pixel 2 x 6 + 3 = 15, and its index is one more, 16.
                if (!mask && c.point.x == 0 && c.clip.left < 0) {
                    EXPECT_EQ(out.At(3, 2), PaletteColour(1 + 2 * 6 + 3));
                }
            }
        }
    }

    // A pitch narrower than the width cuts the rows to the pitch.
    CTestSurface narrow(2, 2, UNTOUCHED);
    CVidSurface view = narrow.View();
    // The view now claims 6 columns although a row holds only 2 pixels. Writing all 6 would run
    // into the next row and past the end of the buffer. Pixel (1, 1) must hold index 8, from
    // column 1 of frame row 1.
    view.width = 6;
    CVidImage::Blt8To32(Frame(coded, 6, 6, true, K), view, CPoint(0, 0), CRect(0, 0, 6, 6), 0);
    EXPECT_EQ(narrow.At(1, 1), PaletteColour(1 + 6 + 1));

    // A huge frame with a few bytes: only those bytes are read.
    CTestSurface small(8, 8);
    const std::vector<uint8_t> few = {1, 2};
    // The frame claims more than four billion pixels, a product that no longer fits an int, but
    // has only two bytes of data. The coded call clears the pixels without data; the plain call
    // lacks BLT_WRITE_CLEAR and leaves them, so (2, 0) is still 0 afterwards.
    CVidImage::Blt8To32(Frame(few, 65535, 65535, true, K), small.View(), CPoint(0, 0), CRect(0, 0, 8, 8),
                        BLT_WRITE_CLEAR);
    CVidImage::Blt8To32(Frame(few, 65535, 65535, false, K), small.View(), CPoint(0, 0), CRect(0, 0, 8, 8), 0);
    EXPECT_EQ(small.At(1, 0), PaletteColour(2));
    EXPECT_EQ(small.At(2, 0), 0u);

    // Unusable destinations are left alone.
    CTestSurface untouched(2, 2);
    CVidSurface bad = untouched.View();
    // A pitch of 0 leaves no room for even one pixel in a row, so nothing may be written, even
    // with BLT_WRITE_CLEAR.
    bad.pitch = 0;
    CVidImage::Blt8To32(Frame(coded, 6, 6, true, K), bad, CPoint(0, 0), CRect(0, 0, 6, 6), BLT_WRITE_CLEAR);
    bad = untouched.View();
    bad.pixels = nullptr;
    CVidImage::Blt8To32(Frame(coded, 6, 6, true, K), bad, CPoint(0, 0), CRect(0, 0, 6, 6), BLT_WRITE_CLEAR);
    EXPECT_EQ(untouched.pixels, std::vector<uint32_t>(4, UNTOUCHED));
}

// ---------------------------------------------------------------------------------------
// Frame decoder against a plain model

// The decoder's rules for a run-length coded frame written out pixel by pixel: the stream
// expanded to one entry per frame pixel, then every visible pixel treated on its own.
std::vector<uint32_t> ModelCodedDecode(const std::vector<uint8_t>& coded, int width, int height, uint8_t key,
                                       const CTestSurface& before, CPoint point, CRect clip, uint32_t flags,
                                       bool alphaMask) {
    // A pixel is a literal with its own index, part of a run, or beyond the end of the data. RUN
    // and MISSING look alike in normal drawing, but a mask scales the alpha only for RUN.
    enum class Kind { LITERAL, RUN, MISSING };
    const size_t total = static_cast<size_t>(width) * height;
    std::vector<Kind> kinds(total, Kind::MISSING);
    std::vector<uint8_t> indices(total, key);
    size_t at = 0;
    for (size_t pos = 0; pos < coded.size() && at < total;) {
        if (coded[pos] != key) {
            kinds[at] = Kind::LITERAL;
            indices[at++] = coded[pos++];
        } else if (pos + 1 < coded.size()) {
            // The count byte is one less than the length, and a run that is too long stops at the
            // end of the frame.
            for (int n = coded[pos + 1] + 1; n > 0 && at < total; --n)
                kinds[at++] = Kind::RUN;
            pos += 2;
        } else {
            // A key without a count byte ends the stream, and the remaining pixels stay MISSING.
            break;
        }
    }

    std::vector<uint32_t> out = before.pixels;
    const int64_t border = (flags & BLT_BORDER) ? 1 : 0;
    // Position of frame pixel (0, 0) in the destination, border shift included. The arithmetic is
    // in 64 bits so that it cannot overflow for any int point or clip.
    const int64_t x0 = int64_t{point.x} + border, y0 = int64_t{point.y} + border;
    // The visible part in frame coordinates, with right and bottom exclusive. The clip is measured
    // from the unshifted point, the surface from the shifted origin. With point.x = -6, clip.left
    // = 0 and no border, the first visible column is max(0, 6, 6) = 6.
    const int64_t left = std::max<int64_t>({0, int64_t{clip.left} - point.x, -x0});
    const int64_t top = std::max<int64_t>({0, int64_t{clip.top} - point.y, -y0});
    const int64_t right = std::min<int64_t>({width, int64_t{clip.right} - point.x, before.width - x0});
    const int64_t bottom = std::min<int64_t>({height, int64_t{clip.bottom} - point.y, before.height - y0});
    // Without a visible pixel there is no edge to copy, so the border is left out too.
    if (right <= left || bottom <= top) return out;
    const bool clear = (flags & BLT_WRITE_CLEAR) != 0;
    // Whether the frame is wholly visible changes the result and not only the speed: without
    // BLT_WRITE_CLEAR such a frame stores its literal colours unfiltered, 0 and the colour key
    // included.
    const bool whole = left == 0 && top == 0 && right == width && bottom == height;
    for (int64_t r = top; r < bottom; ++r) {
        for (int64_t c = left; c < right; ++c) {
            uint32_t& pixel = out[static_cast<size_t>((y0 + r) * before.pitch + x0 + c)];
            const size_t i = static_cast<size_t>(r * width + c);
            if (alphaMask) {
                // Keeps the colour and multiplies the alpha by key / 256, rounding down. Alpha 200
                // with key 128 gives 100.
                if (kinds[i] == Kind::RUN) pixel = (pixel & 0x00FFFFFFu) | (((pixel >> 24) * key) >> 8) << 24;
            } else if (kinds[i] != Kind::LITERAL) {
                if (clear) pixel = 0;
            } else if (whole && !clear) {
                pixel = CVidImage::rgbTempPal[indices[i]];
            } else {
                // When clipped or clearing, the colour decides as well: the colour key counts as
                // transparent, and a colour of 0 is stored only with BLT_WRITE_CLEAR.
                const uint32_t v = CVidImage::rgbTempPal[indices[i]];
                if (v == CVidPalette::CLEAR_RGBQUAD) {
                    if (clear) pixel = 0;
                } else if (v != 0 || clear) {
                    pixel = v;
                }
            }
        }
    }
    if (border) {
        // The visible part in destination coordinates. The border goes around this part and not
        // around the whole frame, so a clipped frame repeats the pixels at the clip's edge.
        const int64_t x = x0 + left, y = y0 + top, w = right - left, h = bottom - top;
        auto px = [&](int64_t px, int64_t py) -> uint32_t& { return out[static_cast<size_t>(py * before.pitch + px)]; };
        for (int64_t c = x; c < x + w; ++c) {
            if (y - 1 >= 0) px(c, y - 1) = px(c, y);
            if (y + h < before.height) px(c, y + h) = px(c, y + h - 1);
        }
        // Has to follow the loop above: it starts one row higher and ends one row lower, and so
        // fills the corners from the rows just copied. The row range is cut to the surface because
        // those extra rows may not exist.
        for (int64_t row = std::max<int64_t>(y - 1, 0); row <= std::min<int64_t>(y + h, before.height - 1); ++row) {
            if (x - 1 >= 0) px(x - 1, row) = px(x, row);
            if (x + w < before.width) px(x + w, row) = px(x + w - 1, row);
        }
    }
    return out;
}

// Each case runs with the plain decoder (false) and with the wide one (true), where the
// processor has it, and leaves the default choice behind.
class FrameDecodeModel : public ::testing::TestWithParam<bool> {
  protected:
    void SetUp() override {
        // SetWideDecode returns the setting that is really in force. If the wide decoder was asked
        // for and refused, running on would only test the plain one a second time.
        if (CVidImage::SetWideDecode(GetParam()) != GetParam())
            GTEST_SKIP() << "this processor has no 512-bit byte permutes";
    }
    // The choice is static and would otherwise carry over into later tests. Asking for the wide
    // decoder does no harm where the processor lacks it, since the request is then refused.
    void TearDown() override { CVidImage::SetWideDecode(true); }
};

INSTANTIATE_TEST_SUITE_P(Decoders, FrameDecodeModel, ::testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "Wide" : "Plain"; });

// Random coded frames (literal stretches short and long, runs of every length up to 256,
// runs over row ends, damaged ends), random palettes with black and the colour key, drawn
// at random points and clips, whole and clipped, with and without BLT_WRITE_CLEAR and
// BLT_BORDER and as alpha masks: the decoder's pixels are the model's, bit for bit.
TEST_P(FrameDecodeModel, CodedFramesMatchThePlainModelBitForBit) {
    // The fixed seed makes a failing round come back on the next run, and gives the plain and the
    // wide decoder the same cases.
    std::mt19937 random(20261217);
    // Returns 0 to n - 1, so n must be at least 1.
    auto below = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    for (int round = 0; round < 4000; ++round) {
        SCOPED_TRACE(testing::Message() << "round " << round);
        // About one entry in six is 0 and about one in seven is the colour key, so the colour
        // rules are met often and not only by rare chance.
        for (uint32_t& colour : CVidImage::rgbTempPal)
            colour = below(6) == 0 ? 0u : below(6) == 0 ? CVidPalette::CLEAR_RGBQUAD : static_cast<uint32_t>(random());
        const uint8_t key = static_cast<uint8_t>(below(3) == 0 ? below(256) : 0);
        // Every third round allows widths up to 70, the others up to 20, so that some rows are
        // longer than 64 pixels.
        const int width = 1 + below(round % 3 == 0 ? 70 : 20), height = 1 + below(10);

        std::vector<uint8_t> grid;
        while (grid.size() < static_cast<size_t>(width) * height) {
            const bool run = below(2) == 0;
            // One stretch in four may reach 300 pixels, which makes Encode split runs above 256.
            const int length = 1 + below(below(4) == 0 ? 300 : 12);
            for (int n = 0; n < length; ++n) {
                uint8_t index = static_cast<uint8_t>(below(256));
                // Keeps literals apart from the key. Index 255 wraps round to 0, which is again
                // different from the key 255.
                if (index == key) ++index;
                grid.push_back(run ? key : index);
            }
        }
        // The last stretch may overshoot, so the grid is cut to the exact number of pixels.
        grid.resize(static_cast<size_t>(width) * height);
        std::vector<uint8_t> coded = Encode(grid, key);
        // Leaves anything from no bytes to all of them, so the data can also end right after a
        // key, before its count.
        if (below(8) == 0) coded.resize(static_cast<size_t>(below(static_cast<int>(coded.size()) + 1)));
        // Adds a run of 256 and a literal. After a complete stream these lie beyond the frame and
        // must be ignored; after a shortened one they fill some of the gap.
        if (below(16) == 0) coded.insert(coded.end(), {key, 255, 7});

        CTestSurface before(1 + below(width + 6), 1 + below(height + 6));
        for (uint32_t& pixel : before.pixels)
            pixel = static_cast<uint32_t>(random());
        // The x position ranges from -width - 2, which is wholly off the left side, to 5. The y
        // position does the same with the height.
        const CPoint point(below(width + 8) - width - 2, below(height + 8) - height - 2);
        // A third of the clips are far larger than the surface, so only the surface limits the
        // drawing. The others can stick out by a few pixels or be empty, with right not above
        // left.
        const CRect clip = below(3) == 0 ? CRect(-100, -100, 100, 100)
                                         : CRect(below(before.width + 2) - 1, below(before.height + 2) - 1,
                                                 below(before.width + 4), below(before.height + 4));
        const uint32_t flags = (below(2) ? BLT_WRITE_CLEAR : 0u) | (below(3) == 0 ? BLT_BORDER : 0u);
        const bool mask = below(6) == 0;

        // Both sides start from the same random pixels, so any stray write, or a missing one,
        // shows in the comparison of the whole buffer.
        CTestSurface out = before;
        CVidImage::Blt8To32(Frame(coded, width, height, true, key), out.View(), point, clip, flags, CPoint(0, 0), mask);
        const std::vector<uint32_t> expected =
            ModelCodedDecode(coded, width, height, key, before, point, clip, flags, mask);
        ASSERT_EQ(out.pixels, expected) << width << "x" << height << " key " << int{key} << " at " << point.x << ","
                                        << point.y << " clip " << clip.left << "," << clip.top << "," << clip.right
                                        << "," << clip.bottom << " flags " << flags << " mask " << mask;
    }
}

// Wholly visible frames, where the wide decoder works 64 pixels at a time: every width
// from 1 to 300 (stretches that end inside, at and past a block of 64, rows that end
// mid-block), literal stretches cut by single-pixel runs and by long ones, damaged ends,
// each colour byte and both halves of the palette, with and without BLT_WRITE_CLEAR and
// BLT_BORDER. The pixels are the model's, bit for bit, and nothing outside the frame and
// its border changes.
TEST_P(FrameDecodeModel, WhollyVisibleFramesOfEveryWidthMatchThePlainModel) {
    std::mt19937 random(20261218);
    auto below = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    for (int width = 1; width <= 300; ++width) {
        SCOPED_TRACE(testing::Message() << "width " << width);
        for (uint32_t& colour : CVidImage::rgbTempPal)
            colour = below(8) == 0 ? 0u : below(8) == 0 ? CVidPalette::CLEAR_RGBQUAD : static_cast<uint32_t>(random());
        const uint8_t key = static_cast<uint8_t>(below(2) == 0 ? 0 : below(256));
        const int height = 1 + below(4);

        std::vector<uint8_t> grid;
        while (grid.size() < static_cast<size_t>(width) * height) {
            const bool run = below(3) == 0;
            // Half of the runs are a single pixel, which cuts the literals into pieces. Literal
            // stretches are either at most 8 pixels long or up to 160, which is more than two
            // blocks of 64.
            const int length = run ? (below(2) == 0 ? 1 : 1 + below(200)) : 1 + below(below(2) == 0 ? 8 : 160);
            for (int n = 0; n < length; ++n) {
                uint8_t index = static_cast<uint8_t>(random());
                if (index == key) ++index;
                grid.push_back(run ? key : index);
            }
        }
        grid.resize(static_cast<size_t>(width) * height);
        std::vector<uint8_t> coded = Encode(grid, key);
        if (below(6) == 0) coded.resize(static_cast<size_t>(below(static_cast<int>(coded.size()) + 1)));

        for (const uint32_t flags : {0u, BLT_WRITE_CLEAR, BLT_WRITE_CLEAR | BLT_BORDER, BLT_BORDER}) {
            // With the border the frame starts at (2, 2) and its border at (1, 1). That leaves
            // column 0 and row 0 free, and two columns and one row on the far sides, where a write
            // that goes too far becomes visible.
            CTestSurface before(width + 5, height + 4);
            for (uint32_t& pixel : before.pixels)
                pixel = static_cast<uint32_t>(random());
            const CPoint point(1, 1);
            const CRect clip(0, 0, before.width, before.height);
            CTestSurface out = before;
            CVidImage::Blt8To32(Frame(coded, width, height, true, key), out.View(), point, clip, flags);
            ASSERT_EQ(out.pixels, ModelCodedDecode(coded, width, height, key, before, point, clip, flags, false))
                << "key " << int{key} << " flags " << flags;
        }
    }
}

// ---------------------------------------------------------------------------------------
// Bitmap decoders

TEST(BitmapDecode, EightBitRowsComeOutTopDownThroughTheRealisedColourTable) {
    // The fields are blue, green, red and a reserved byte, so entry 0 is red 10, green 20, blue
    // 30.
    std::vector<tagRGBQUAD> colours = {{30, 20, 10, 0}, {60, 50, 40, 0}, {90, 80, 70, 0}, {120, 110, 100, 0}};
    // Three pixels and one byte of padding per row; the bottom row is stored first.
    const std::vector<uint8_t> pixels = {0, 1,   2, 0xEE, //
                                         3, 200, 1};
    CVidImage image;
    CTestSurface out(3, 2);
    // The 1 after the size is the padding per row and the last 4 is the number of colours. Index
    // 200 is beyond those four and must give 0 without reading past the table.
    EXPECT_EQ(image.BltBmp8To32(out.View(), pixels.data(), pixels.size(), CSize(3, 2), 1, 0, colours.data(), 4), 1);
    EXPECT_EQ(out.At(0, 0), Px(100, 110, 120));
    EXPECT_EQ(out.At(1, 0), 0u) << "an index beyond the table";
    EXPECT_EQ(out.At(2, 0), Px(40, 50, 60));
    EXPECT_EQ(out.At(0, 1), Px(10, 20, 30)) << "entry 0 is an ordinary colour in a bitmap";
    EXPECT_EQ(out.At(1, 1), Px(40, 50, 60));
    EXPECT_EQ(out.At(2, 1), Px(70, 80, 90));
    // The image keeps the pointer to the caller's table after the call, so the table has to live
    // as long as the image uses that palette.
    EXPECT_EQ(image.m_cPalette.m_pPalette, colours.data());

    // Entry 2 has the channels 70, 80 and 90. Their sum of 240 divided by 4 gives 60; the grey is
    // a quarter of the sum and not the average.
    image.BltBmp8To32(out.View(), pixels.data(), pixels.size(), CSize(3, 2), 1, BLT_GREY, colours.data(), 4);
    EXPECT_EQ(out.At(2, 1), Px(60, 60, 60)) << "the flags reach the realisation";

    CTestSurface untouched(3, 2);
    // An empty bitmap counts as success and writes nothing.
    EXPECT_EQ(image.BltBmp8To32(untouched.View(), pixels.data(), pixels.size(), CSize(0, 2), 1, 0, colours.data(), 4),
              1);
    EXPECT_EQ(untouched.pixels, std::vector<uint32_t>(6, UNTOUCHED));
}

TEST(BitmapDecode, TwentyFourAndThirtyTwoBitPixelsArePacked) {
    // Blue, green, red; two pixels and two bytes of padding per row, bottom row first.
    const std::vector<uint8_t> rgb = {3, 2, 1, 6,  5,  4, 0, 0, //
                                      9, 8, 7, 12, 11, 10};
    CTestSurface out(2, 2);
    // Each row takes 2 x 3 bytes plus 2 of padding. The data ends right after the last row's
    // pixels, so that row has to be accepted without its padding.
    EXPECT_EQ(CVidImage::BltBmp24To32(out.View(), rgb.data(), rgb.size(), CSize(2, 2), 2), 1);
    EXPECT_EQ(out.At(0, 0), Px(7, 8, 9));
    EXPECT_EQ(out.At(1, 0), Px(10, 11, 12));
    EXPECT_EQ(out.At(0, 1), Px(1, 2, 3));
    EXPECT_EQ(out.At(1, 1), Px(4, 5, 6));

    const std::vector<uint8_t> rgba = {3, 2, 1, 0x40, 6, 5, 4, 0};
    CTestSurface wide(2, 1);
    // The fourth byte is carried over as alpha, 0 included, whereas 24-bit pixels come out opaque.
    EXPECT_EQ(CVidImage::BltBmp32To32(wide.View(), rgba.data(), rgba.size(), 2, 1), 1);
    EXPECT_EQ(wide.At(0, 0), Px(1, 2, 3, 0x40));
    EXPECT_EQ(wide.At(1, 0), Px(4, 5, 6, 0));

    CQuorin app; // the blue-green-red layout of a BGRA video mode
    // The decoder is static and gets no mode as an argument, so the channel positions reach it
    // through the current video mode.
    app.m_cVideo.m_pCurrentVidMode = new CVidMode(640, 480, false, false);
    app.m_cVideo.m_pCurrentVidMode->m_nRedShift = 16;
    app.m_cVideo.m_pCurrentVidMode->m_nGreenShift = 8;
    app.m_cVideo.m_pCurrentVidMode->m_nBlueShift = 0;
    CVidImage::BltBmp24To32(out.View(), rgb.data(), rgb.size(), CSize(2, 2), 2);
    // Red 7 is shifted by 16, green 8 by 8 and blue 9 by 0, the reverse of the order used above.
    EXPECT_EQ(out.At(0, 0), 0xFF070809u);
}

TEST(BitmapDecode, OnlyCompleteRowsInsideTheSourceAndDestinationAreDecoded) {
    const std::vector<uint8_t> rgb = {3, 2, 1, 6, 5, 4, 0, 0, //
                                      9, 8, 7};               // the top row is cut short
    CTestSurface out(2, 2);
    // The top row has 3 of its 6 bytes. Its first pixel would be complete, but the row is left out
    // as a whole.
    CVidImage::BltBmp24To32(out.View(), rgb.data(), rgb.size(), CSize(2, 2), 2);
    EXPECT_EQ(out.At(0, 0), UNTOUCHED);
    EXPECT_EQ(out.At(1, 0), UNTOUCHED);
    EXPECT_EQ(out.At(0, 1), Px(1, 2, 3));

    // A 3 x 3 bitmap into a 2 x 2 destination: its bottom row would land below it.
    std::vector<uint8_t> big(27);
    for (int i = 0; i < 27; ++i)
        big[i] = static_cast<uint8_t>(i);
    CTestSurface small(2, 2);
    // Rows are 9 bytes long. The last one, from byte 18, becomes destination row 0, and the middle
    // one becomes row 1 with its second pixel at byte 12. The first stored row would be
    // destination row 2, which does not exist.
    CVidImage::BltBmp24To32(small.View(), big.data(), big.size(), CSize(3, 3), 0);
    EXPECT_EQ(small.At(0, 0), Px(20, 19, 18)) << "source row 2";
    EXPECT_EQ(small.At(1, 1), Px(14, 13, 12)) << "source row 1, pixel 1";

    CTestSurface untouched(2, 2);
    EXPECT_EQ(CVidImage::BltBmp24To32(untouched.View(), rgb.data(), rgb.size(), CSize(2, 0), 0), 1);
    // A negative padding and a missing source return 0, unlike the empty size above, which returns
    // 1. None of the three touches the surface.
    EXPECT_EQ(CVidImage::BltBmp24To32(untouched.View(), rgb.data(), rgb.size(), CSize(2, 2), -1), 0);
    EXPECT_EQ(CVidImage::BltBmp32To32(untouched.View(), nullptr, 0, 2, 2), 0);
    EXPECT_EQ(untouched.pixels, std::vector<uint32_t>(4, UNTOUCHED));
}

TEST(BitmapDecode, TintedTwentyFourBitPixelsTakeGreyAndTheImageAffects) {
    const std::vector<uint8_t> rgb = {0, 100, 200};
    CVidImage image;
    image.SetTintColor(0x00808080);
    CTestSurface out(1, 1);
    // The channels 200, 100 and 0 add up to 300, and a quarter of that is 75.
    image.BltBmp24To32Tint(out.View(), rgb.data(), rgb.size(), CSize(1, 1), 0, BLT_GREY);
    EXPECT_EQ(out.At(0, 0), Px(75, 75, 75));
    // Grey comes first and the tint works on its result: 75 x 128 >> 8 = 37.
    image.BltBmp24To32Tint(out.View(), rgb.data(), rgb.size(), CSize(1, 1), 0, BLT_GREY | BLT_TINT);
    EXPECT_EQ(out.At(0, 0), Px(37, 37, 37));

    uint64_t red = 0, green = 0, blue = 0;
    int32_t shift = 0;
    // The tint is handed back as a factor for each channel together with a shift; 128 with a shift
    // of 8 is one half.
    EXPECT_TRUE(image.GetTintAffect(red, green, blue, shift, BLT_TINT));
    EXPECT_EQ(red, 128u);
    EXPECT_EQ(shift, 8);
    EXPECT_FALSE(image.GetAddAffect(red, green, blue, shift, 0));
    EXPECT_FALSE(image.GetLightAffect(red, green, blue, 0));
    // GetLightAffect returns false without its flag, yet red now holds 8, the light value of a new
    // image.
    EXPECT_EQ(red, 8u);
}

// ---------------------------------------------------------------------------------------
// Tile decoders

TEST(TileDecode, GreenBecomesClearAndAlphaOpaqueUnlessKept) {
    // Entries 1 and 2 are the same green with different alpha, so they show that the alpha plays
    // no part in recognising it. Entry 4 has alpha 0, which stays 0 with either flag value and is
    // not made opaque.
    CVidImage::rgbTempPal[1] = 0x0000FF00;
    CVidImage::rgbTempPal[2] = 0x7700FF00;
    CVidImage::rgbTempPal[3] = 0x40123456;
    CVidImage::rgbTempPal[4] = 0x00123456;
    // Two pixels and two bytes of padding per row, top row first.
    const std::vector<uint8_t> pixels = {1, 2, 9, 9, //
                                         3, 4};
    struct Case {
        uint32_t flags;
        uint32_t expected[4];
    };
    const Case cases[] = {
        {0, {0, 0, 0xFF123456, 0x00123456}},
        {BLT_KEEP_ALPHA, {0, 0, 0x40123456, 0x00123456}},
    };
    for (const Case& c : cases) {
        CTestSurface out(2, 2);
        EXPECT_EQ(CVidImage::BltTile8To32(out.View(), pixels.data(), pixels.size(), CSize(2, 2), 2, c.flags), 1);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(out.pixels[i], c.expected[i]) << "pixel " << i << " flags " << c.flags;
    }

    CTestSurface untouched(64, 64);
    std::vector<uint8_t> tile(63 * 64, 3);
    // The source is complete and the destination is large enough, so it is the size of 63 x 64
    // itself that is refused, with 0 returned and nothing drawn.
    EXPECT_EQ(CVidImage::BltTile8To32(untouched.View(), tile.data(), tile.size(), CSize(63, 64), 0, 0), 0);
    EXPECT_EQ(untouched.pixels, std::vector<uint32_t>(64 * 64, UNTOUCHED));
}

TEST(TileDecode, StencilIndexZeroLimitsTheAlpha) {
    CVidImage::rgbTempPal[3] = 0xC0123456;
    const std::vector<uint8_t> pixels = {3, 3};
    const std::vector<uint8_t> stencil = {0, 5};
    struct Case {
        uint32_t alpha, flags;
        uint32_t expected[2];
    };
    // Only the first pixel has stencil index 0. With alpha 0 it becomes fully transparent. With
    // BLT_KEEP_ALPHA its palette alpha 0xC0 is held down to 0x80, while its neighbour keeps 0xC0.
    // Without that flag the limit 0x80 has no effect and both pixels are opaque.
    const Case cases[] = {
        {0, 0, {0x00123456, 0xFF123456}},
        {0x80, BLT_KEEP_ALPHA, {0x80123456, 0xC0123456}},
        {0x80, 0, {0xFF123456, 0xFF123456}},
    };
    for (const Case& c : cases) {
        CTestSurface out(2, 1);
        // Width and height come from the low bytes of the size.
        EXPECT_EQ(CVidImage::BltStencilTile8To32_3d(out.View(), pixels.data(), stencil.data(), pixels.size(),
                                                    CSize(256 + 2, 256 + 1), 0, c.alpha, c.flags),
                  1);
        EXPECT_EQ(out.pixels[0], c.expected[0]) << "alpha " << c.alpha << " flags " << c.flags;
        EXPECT_EQ(out.pixels[1], c.expected[1]) << "alpha " << c.alpha << " flags " << c.flags;
    }
}

} // namespace
