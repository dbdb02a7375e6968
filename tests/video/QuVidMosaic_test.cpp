// Mosaics, tiles, bitmaps, PNG images and drawables drawn through the real OpenGL layer and
// read back, and the bitmap's pixel queries and centring.
#include "video/QuVidMosaic.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "ImageDrawFixture.h"
#include "video/draw.h"
#include "video/drawgl.h"

namespace {

using drawtest::BLACK;
using drawtest::BLUE;
using drawtest::GREEN;
using drawtest::GREY;
using drawtest::RED;
using drawtest::WHITE;
using imagedraw::CImageDrawTest;
using imagedraw::Near;
using imagedraw::TYPE_BMP;
using imagedraw::TYPE_MOS;
using imagedraw::TYPE_PNG;
using imagedraw::TYPE_PVRZ;
using imagedraw::TYPE_TIS;

using drawtest::SCREEN;

// Builds an opaque grey by writing the level v into the three low bytes, so the result reads the
// same whichever byte holds red. v must stay within 0 to 255, since a larger value would spill
// into the next channel; the largest level used here is 10 * 23 + 20 = 250.
uint32_t Grey(uint32_t v) { return 0xFF000000u | v << 16 | v << 8 | v; }

// ---------------------------------------------------------------------------------------
// Mosaics

class VidMosaicDraw : public CImageDrawTest {
  protected:
    // A 6 x 4 mosaic in two 4 x 4 tiles with grey-ramp palettes: pixel (x, y) is index
    // 10 (y * 6 + x) + 20, drawn as that grey.
    void ServeMosaicV1(const char* name = "MOSV1") {
        std::vector<uint8_t> pixels;
        // i runs row by row, so i = y * 6 + x, and the levels go from 20 to 250 without a repeat.
        // They fit a byte, and because no two pixels are alike, a shifted or swapped tile shows up
        // as a wrong level.
        for (int i = 0; i < 24; ++i)
            pixels.push_back(static_cast<uint8_t>(10 * i + 20));
        Serve(name, TYPE_MOS, CMosWriter(6, 4, 4, pixels).Build());
    }
    // Red page 0 and blue page 1; an 8 x 4 mosaic of a red left and a blue right half.
    void ServeMosaicV2(const char* name = "MOSV2") {
        // The solid colours are RGB565 values: 0xF800 has just the five red bits set and 0x001F
        // just the five blue ones.
        Serve("MOS0000", TYPE_PVRZ, WriteSolidPvrz(16, 16, 0xF800));
        Serve("MOS0001", TYPE_PVRZ, WriteSolidPvrz(16, 16, 0x001F));
        // Each block reads page, source x and y, width and height, destination x and y. The second
        // takes its 4 x 4 texels from (12, 12), the far corner of the 16 x 16 page 1, and puts
        // them at x = 4, right beside the first.
        Serve(name, TYPE_MOS, WriteMosV2(8, 4, {{0, 0, 0, 4, 4, 0, 0}, {1, 12, 12, 4, 4, 4, 0}}));
    }
};

// Compares all 24 pixels, then one pixel past the right edge (3 + 6 = 9) and one below the bottom
// edge (5 + 4 = 9), which must still show the background.
TEST_F(VidMosaicDraw, AVersion1MosaicIsDrawnFromItsTextureAtItsTopLeft) {
    ServeMosaicV1();
    CVidMosaic mosaic(CResRef("MOSV1"));
    EXPECT_EQ(mosaic.GetSize(), CSize(6, 4));
    Background();
    ASSERT_EQ(mosaic.Render(3, 5, CRect(), SCREEN, 0), 1);
    const std::vector<uint32_t> screen = ReadFrame();
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 6; ++x)
            EXPECT_EQ(At(screen, 3 + x, 5 + y), Grey(10 * (y * 6 + x) + 20)) << x << ", " << y;
    }
    EXPECT_EQ(At(screen, 9, 5), GREY);
    EXPECT_EQ(At(screen, 3, 9), GREY);
}

TEST_F(VidMosaicDraw, AClipCutsTheMosaicAndAnEmptyClipDrawsNothing) {
    ServeMosaicV1();
    CVidMosaic mosaic(CResRef("MOSV1"));
    Background();
    // The clip starts two columns and one row inside the mosaic. It must cut the picture and not
    // move it, so screen pixel (5, 6) shows mosaic pixel (2, 1), index 1 * 6 + 2 = 8, grey level
    // 100.
    ASSERT_EQ(mosaic.Render(3, 5, CRect(), CRect(5, 6, 64, 64), 0), 1);
    std::vector<uint32_t> screen = ReadFrame();
    EXPECT_EQ(At(screen, 4, 6), GREY);
    EXPECT_EQ(At(screen, 5, 5), GREY);
    EXPECT_EQ(At(screen, 5, 6), Grey(10 * 8 + 20));

    Background();
    // An empty clip still returns 1: having nothing visible counts as success. The 0 further down
    // is the answer for a mosaic whose resource does not exist.
    EXPECT_EQ(mosaic.Render(3, 5, CRect(), CRect(0, 0, 0, 0), 0), 1);
    screen = ReadFrame();
    EXPECT_EQ(At(screen, 3, 5), GREY);

    CVidMosaic unbound(CResRef("NOSUCH"));
    EXPECT_EQ(unbound.Render(0, 0, CRect(), SCREEN, 0), 0);
}

TEST_F(VidMosaicDraw, AVersion2MosaicIsDrawnFromItsTexturePagesInTheDrawColour) {
    ServeMosaicV2();
    CVidMosaic mosaic(CResRef("MOSV2"));
    EXPECT_EQ(mosaic.GetSize(), CSize(8, 4));
    Background();
    // At (10, 12) the red block covers columns 10 to 13 and the blue one 14 to 17, both in rows 12
    // to 15. The checks take the outer corners of the blocks, then column 18 and row 16 as the
    // first pixels outside.
    ASSERT_EQ(mosaic.Render(10, 12, CRect(), SCREEN, 0), 1);
    std::vector<uint32_t> screen = ReadFrame();
    EXPECT_EQ(At(screen, 10, 12), RED);
    EXPECT_EQ(At(screen, 13, 15), RED);
    EXPECT_EQ(At(screen, 14, 12), BLUE);
    EXPECT_EQ(At(screen, 17, 15), BLUE);
    EXPECT_EQ(At(screen, 18, 12), GREY);
    EXPECT_EQ(At(screen, 10, 16), GREY);

    // With BLT_KEEP_COLOR the caller's colour stays: red through blue-only is black.
    Background();
    // Draw colours keep red in the lowest byte, so 0xFFFF0000 is opaque blue. Multiplied with the
    // texels it leaves nothing of the red block and all of the blue one.
    DrawColor(0xFFFF0000u);
    ASSERT_EQ(mosaic.Render(10, 12, CRect(), SCREEN, BLT_KEEP_COLOR), 1);
    screen = ReadFrame();
    EXPECT_EQ(At(screen, 10, 12), BLACK);
    EXPECT_EQ(At(screen, 14, 12), BLUE);
}

class VidMosaicTones : public VidMosaicDraw {
  protected:
    drawtest::Pipeline PipelineToUse() const override { return drawtest::Pipeline::TestShaders; }
};

// The quad is drawn after the mosaic in the same frame, so a grey tone left switched on by Render
// would turn it grey as well.
TEST_F(VidMosaicTones, AVersion2MosaicTakesTheGreyToneAndLeavesItOff) {
    ServeMosaicV2();
    CVidMosaic mosaic(CResRef("MOSV2"));
    Background();
    ASSERT_EQ(mosaic.Render(10, 12, CRect(), SCREEN, BLT_GREY), 1);
    DrawColor(0xFFFFFFFFu);
    FlatQuad(30, 30, 2, 2, RED); // drawn after: no tone
    const std::vector<uint32_t> screen = ReadFrame();
    const uint32_t red = At(screen, 10, 12);
    // Equal channels prove that the pixel is a true grey, and this is compared exactly. Just the
    // level gets a tolerance: 0.299 * 255 is about 76.
    EXPECT_EQ(red & 0xFF, (red >> 8) & 0xFF) << std::hex << red;
    EXPECT_EQ(red & 0xFF, (red >> 16) & 0xFF) << std::hex << red;
    EXPECT_TRUE(Near(red, Grey(76), 3)) << std::hex << red; // the luminance of red
    EXPECT_EQ(At(screen, 30, 30), RED);
}

// ---------------------------------------------------------------------------------------
// PNG images and drawables

class VidPngDraw : public VidMosaicDraw {
  protected:
    // 3 x 2: red, green, blue / white, half-transparent red, transparent.
    void ServePng(const char* name = "PICTURE") {
        // Pixels are listed from the top row down, with alpha in the highest byte and red in the
        // lowest; 0x800000FF is therefore red at alpha 128.
        Serve(name, TYPE_PNG, WritePng(3, 2, {RED, GREEN, BLUE, WHITE, 0x800000FFu, 0x00000000u}));
    }
};

TEST_F(VidPngDraw, APngIsDrawnBlendedByItsAlpha) {
    ServePng();
    CVidPng png(CResRef("PICTURE"));
    EXPECT_EQ(png.GetSize(), CSize(3, 2));
    // Over black the background adds nothing to a blend, so red at alpha 128 should come out as
    // about 0x80 in the red byte. The check of that pixel allows for rounding.
    Background(BLACK);
    ASSERT_EQ(png.Render(4, 6, CRect(), SCREEN, 0), 1);
    const std::vector<uint32_t> screen = ReadFrame();
    EXPECT_EQ(At(screen, 4, 6), RED);
    EXPECT_EQ(At(screen, 5, 6), GREEN);
    EXPECT_EQ(At(screen, 6, 6), BLUE);
    EXPECT_EQ(At(screen, 4, 7), WHITE);
    EXPECT_TRUE(Near(At(screen, 5, 7), 0xFF000080u)) << std::hex << At(screen, 5, 7);
    EXPECT_EQ(At(screen, 6, 7), BLACK);
}

TEST_F(VidPngDraw, APngIsMirroredOrStretchedIntoTheClip) {
    ServePng();
    CVidPng png(CResRef("PICTURE"));
    Background(BLACK);
    ASSERT_EQ(png.Render(4, 6, CRect(), SCREEN, BLT_MIRROR_X), 1);
    std::vector<uint32_t> screen = ReadFrame();
    EXPECT_EQ(At(screen, 4, 6), BLUE);
    EXPECT_EQ(At(screen, 6, 6), RED);

    Background(BLACK);
    // With BLT_SCALED the clip is the target rectangle: 3 x 2 pixels fill 6 x 4, so each source
    // pixel covers a 2 x 2 square. Red takes columns 10 and 11, blue 14 and 15, and the second row
    // starts at y = 12. Column 16 is already outside, as the right edge of a rectangle is
    // exclusive.
    ASSERT_EQ(png.Render(0, 0, CRect(), CRect(10, 10, 16, 14), BLT_SCALED), 1);
    screen = ReadFrame();
    EXPECT_EQ(At(screen, 10, 10), RED);
    EXPECT_EQ(At(screen, 11, 11), RED);
    EXPECT_EQ(At(screen, 15, 11), BLUE);
    EXPECT_EQ(At(screen, 10, 13), WHITE);
    EXPECT_EQ(At(screen, 16, 10), BLACK);

    CVidPng unbound;
    EXPECT_EQ(unbound.Render(0, 0, CRect(), SCREEN, 0), 0);
    EXPECT_EQ(png.Render(0, 0, CRect(), CRect(0, 0, 0, 0), 0), 1);
}

TEST_F(VidPngDraw, ADrawablePrefersThePngOfANameAndFallsBackToTheMosaic) {
    ServePng("BOTH");
    ServeMosaicV1("BOTH");
    ServeMosaicV1("ONLYMOS");
    CVidDrawable both(CResRef("BOTH"));
    EXPECT_EQ(both.m_nType, CVidDrawable::TYPE_PNG);
    // The size starts at a value that neither image has, so an untouched result can be told from a
    // written one.
    CSize size(1, 1);
    both.GetSize(size);
    EXPECT_EQ(size, CSize(1, 1)) << "a PNG leaves the size alone";

    CVidDrawable mosaic(CResRef("ONLYMOS"));
    EXPECT_EQ(mosaic.m_nType, CVidDrawable::TYPE_MOSAIC);
    mosaic.GetSize(size);
    EXPECT_EQ(size, CSize(6, 4));
    // A failed lookup must keep the mosaic that is already bound, not just its type. The render
    // further down confirms it by finding the mosaic's first pixel, grey 20, at (20, 20).
    mosaic.SetResRef(CResRef("NOSUCH"));
    EXPECT_EQ(mosaic.m_nType, CVidDrawable::TYPE_MOSAIC) << "an unknown name changes nothing";

    Background();
    // Both calls return 0 although both images appear on the screen. The result of
    // CVidDrawable::Render is thus no sign that nothing was drawn, unlike that of CVidPng and
    // CVidMosaic, which return 1 here for a bound image.
    EXPECT_EQ(both.Render(2, 2, CRect(), SCREEN, 0), 0);
    EXPECT_EQ(mosaic.Render(20, 20, CRect(), SCREEN, 0), 0);
    const std::vector<uint32_t> screen = ReadFrame();
    EXPECT_EQ(At(screen, 2, 2), RED);
    EXPECT_EQ(At(screen, 20, 20), Grey(20));
}

// ---------------------------------------------------------------------------------------
// Bitmaps

class VidBitmapDraw : public CImageDrawTest {
  protected:
    // Pixels are given row by row from the top: 0xRRGGBB for 24 bits, the same with alpha in the
    // top byte for 32 bits, and palette indices for 8 bits. The default width of 3 makes row
    // padding matter, because BMP rows are filled up to a multiple of 4 bytes: 3 bytes become 4 at
    // 8 bits, and 9 become 12 at 24 bits.
    static CImageBytes Bitmap(uint16_t bits, std::vector<uint32_t> pixels, int width = 3, int height = 2,
                              uint32_t infoHeaderSize = 40) {
        CBmpImage image;
        image.width = width;
        image.height = height;
        image.bits = bits;
        image.pixels = std::move(pixels);
        image.infoHeaderSize = infoHeaderSize;
        // Index 0 is black, 1 red, 2 green, 3 blue and 4 white, so {1, 2, 3, 4, 0, 1} describes
        // the same picture as the 24-bit pixel list.
        if (bits <= 8) image.palette = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};
        return CBmpWriter::Build(image);
    }
};

TEST_F(VidBitmapDraw, BitmapsOf8And24And32BitsAreDrawnTopDown) {
    Serve("BMP8", TYPE_BMP, Bitmap(8, {1, 2, 3, 4, 0, 1}));
    Serve("BMP24", TYPE_BMP, Bitmap(24, {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF, 0x000000, 0xFF0000}));
    // The last pixel is red with alpha 0. It is the one place where this picture differs from the
    // others, which is why the loop below skips (4, top + 1) and separate checks cover it.
    Serve("BMP32", TYPE_BMP, Bitmap(32, {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF, 0xFF000000, 0x00FF0000}));
    // The 124-byte information header: its colour table lies 84 bytes further on.
    Serve("BMP8V5", TYPE_BMP, Bitmap(8, {1, 2, 3, 4, 0, 1}, 3, 2, 124));
    CVidBitmap bmp8(CResRef("BMP8")), bmp24(CResRef("BMP24")), bmp32(CResRef("BMP32")), bmp8v5(CResRef("BMP8V5"));
    Background();
    ASSERT_EQ(bmp8.Render(2, 2, SCREEN, 0), 1);
    ASSERT_EQ(bmp24.Render(2, 10, SCREEN, 0), 1);
    ASSERT_EQ(bmp32.Render(2, 20, SCREEN, BLT_TRANSPARENT), 1);
    ASSERT_EQ(bmp8v5.Render(2, 30, SCREEN, 0), 1);
    const std::vector<uint32_t> screen = ReadFrame();
    for (int top : {2, 10, 20, 30}) {
        EXPECT_EQ(At(screen, 2, top), RED) << top;
        EXPECT_EQ(At(screen, 3, top), GREEN) << top;
        EXPECT_EQ(At(screen, 4, top), BLUE) << top;
        EXPECT_EQ(At(screen, 2, top + 1), WHITE) << top;
        EXPECT_EQ(At(screen, 3, top + 1), BLACK) << top;
        EXPECT_EQ(At(screen, 5, top), GREY) << top;
    }
    EXPECT_EQ(At(screen, 4, 3), RED);
    EXPECT_EQ(At(screen, 4, 21), GREY) << "transparent with BLT_TRANSPARENT";
    EXPECT_EQ(bmp24.GetBitCount(), 24);
    EXPECT_NE(bmp24.m_pRes->m_nTexture, 0) << "the texture belongs to the resource";
}

TEST_F(VidBitmapDraw, ABitmapOutsideTheClipIsNotDrawnAndRenderScaledStretchesIt) {
    // 4 x 2, a power of two, so that the linear filter samples only the image at the edges.
    Serve("BMP24", TYPE_BMP,
          Bitmap(24, {0xFF0000, 0x00FF00, 0x00FF00, 0x0000FF, 0xFFFFFF, 0x000000, 0x000000, 0xFF0000}, 4, 2));
    CVidBitmap bmp(CResRef("BMP24"));
    Background();
    // The bitmap would cover columns 2 to 5 and the clip begins at 6, so they do not meet. A
    // bitmap reports this with 0, whereas a mosaic or PNG given an empty clip returns 1.
    EXPECT_EQ(bmp.Render(2, 2, CRect(6, 0, 64, 64), 0), 0);
    // Touching at one edge with an empty intersection: nothing.
    EXPECT_EQ(bmp.RenderScaled(CRect(0, 0, 10, 10), CRect(10, 0, 20, 10), 0), 0);
    // A 4 x 2 image in an 8 x 4 target doubles each pixel. The checks read the four outermost
    // corners, where a filter that sampled beyond the image would change the colour, and then the
    // first column and row outside.
    ASSERT_EQ(bmp.RenderScaled(CRect(20, 20, 28, 24), SCREEN, 0), 1);
    const std::vector<uint32_t> screen = ReadFrame();
    EXPECT_EQ(At(screen, 2, 2), GREY);
    EXPECT_EQ(At(screen, 9, 5), GREY);
    EXPECT_EQ(At(screen, 20, 20), RED);
    EXPECT_EQ(At(screen, 27, 20), BLUE);
    EXPECT_EQ(At(screen, 20, 23), WHITE);
    EXPECT_EQ(At(screen, 27, 23), RED);
    EXPECT_EQ(At(screen, 28, 20), GREY);
    EXPECT_EQ(At(screen, 20, 24), GREY);

    CVidBitmap unbound;
    EXPECT_EQ(unbound.Render(0, 0, SCREEN, 0), 0);
}

// Covers the path for a resource that is not in the resource table: the picture must look the same
// as a named one, but no texture number stays in the resource, while a named bitmap keeps one in
// m_nTexture.
TEST_F(VidBitmapDraw, ABitmapMadeInMemoryIsDecodedIntoAWorkSurface) {
    const CImageBytes bytes = Bitmap(24, {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF, 0x000000, 0xFF0000});
    CResBitmap loose; // a resource without a name, outside the resource table
    dimmServiceFromMemory(&loose, const_cast<unsigned char*>(bytes.data()), static_cast<int>(bytes.size()), false,
                          true);
    CVidBitmap bmp;
    bmp.SetRes(&loose);
    Background();
    ASSERT_EQ(bmp.Render(2, 2, SCREEN, 0), 1);
    const std::vector<uint32_t> screen = ReadFrame();
    EXPECT_EQ(At(screen, 2, 2), RED);
    EXPECT_EQ(At(screen, 4, 2), BLUE);
    EXPECT_EQ(At(screen, 4, 3), RED);
    EXPECT_EQ(loose.m_nTexture, 0) << "no texture is kept";
    // The bitmap lets go of the resource before it is dumped, so that bmp is not left pointing at
    // released data.
    bmp.SetRes(nullptr);
    dimmDump(&loose);
}

TEST_F(VidBitmapDraw, PixelQueriesFollowTheObjectsBitCount) {
    CBmpImage image;
    image.width = 8;
    image.height = 8;
    image.bits = 8;
    image.palette = {0x000000, 0x102030};
    image.pixels.assign(64, 0);
    // A single marked pixel at column 5, row 5. In a file of 8 rows, reading them in the wrong
    // vertical order would look for it in row 2, so the queries below also check the row order.
    image.pixels[5 * 8 + 5] = 1;
    Serve("SEARCH", TYPE_BMP, CBmpWriter::Build(image));

    CVidBitmap bitmap(CResRef("SEARCH"));
    EXPECT_EQ(bitmap.GetBitCount(), 8);
    CSize size;
    ASSERT_TRUE(bitmap.GetImageDimensions(size));
    EXPECT_EQ(size, CSize(8, 8));
    EXPECT_EQ(bitmap.GetPixelValue(5, 5), 1);
    EXPECT_EQ(bitmap.GetPixelValue(CPoint(4, 5)), 0);
    tagRGBQUAD colour{};
    ASSERT_TRUE(bitmap.GetPixelColor(colour, 5, 5));
    // 0x102030 has a different value in each channel, so swapped red and blue would be noticed.
    EXPECT_EQ(colour.rgbRed, 0x10);
    EXPECT_EQ(colour.rgbBlue, 0x30);

    CVidBitmap as24(CResRef("SEARCH"), 24);
    // Starts at 9 to show that a refused query leaves the caller's variable alone. The overload
    // that returns the value directly answers 0 in that case, which is also a valid index, as
    // pixel (4, 5) above shows; callers that must tell the two apart need the bool form.
    uint8_t value = 9;
    EXPECT_FALSE(as24.GetPixelValue(value, 5, 5)) << "the object's bit count is 24, whatever the file's";
    EXPECT_EQ(value, 9);
    EXPECT_EQ(as24.GetPixelValue(5, 5), 0);

    CVidBitmap unbound;
    EXPECT_EQ(unbound.GetBitCount(), 0);
    EXPECT_FALSE(unbound.GetImageDimensions(size));
    EXPECT_FALSE(unbound.GetPixelColor(colour, 0, 0));
    EXPECT_FALSE(unbound.GetPixelValue(value, 0, 0));
}

// source and dest are the inputs; source2, x2 and y2 are the expected source rectangle and
// position. What becomes of dest is not compared.
struct CenterCase {
    CRect source, dest;
    CRect source2;
    int x2, y2;
};

// Each axis is centred by half the difference, rounded down. A source 100 wide in a target of 60
// loses 20 on each side and keeps 20 to 80; a source of 60 in 100 stays whole and moves to x = 20.
// For 51 against 40 the difference of 11 gives 5, so the crop is 5 to 45 and the odd pixel falls
// at the far end.
TEST(VidBitmap, CenterImageCropsALargerSourceAndMovesASmallerOne) {
    const CenterCase cases[] = {
        {CRect(0, 0, 100, 10), CRect(0, 0, 60, 10), CRect(20, 0, 80, 10), 0, 0},
        {CRect(0, 0, 60, 10), CRect(0, 0, 100, 10), CRect(0, 0, 60, 10), 20, 0},
        {CRect(0, 0, 10, 51), CRect(0, 0, 10, 40), CRect(0, 5, 10, 45), 0, 0},
        {CRect(0, 0, 10, 40), CRect(0, 0, 10, 51), CRect(0, 0, 10, 40), 0, 5},
    };
    for (const CenterCase& c : cases) {
        int x = 0, y = 0;
        // Working copies, because CenterImage changes the source rectangle in place and the cases
        // are const.
        CRect source = c.source, dest = c.dest;
        CVidBitmap::CenterImage(x, y, source, dest);
        EXPECT_EQ(source, c.source2);
        EXPECT_EQ(x, c.x2);
        EXPECT_EQ(y, c.y2);
    }
}

// ---------------------------------------------------------------------------------------
// Tiles

class VidTileDraw : public CImageDrawTest {
  protected:
    // Tile 0: red left half, blue right half. Tile 1 (a stencil): index 0 on the top half.
    void SetUp() override {
        CImageDrawTest::SetUp();
        // A fatal assertion in the base SetUp just returns from that function, so without this
        // check the tile set would be built on a fixture that is not ready.
        if (HasFatalFailure()) return;
        const CPaletteColours palette = {0x00FF00, 0x000000, 0xFF0000, 0x0000FF};
        std::vector<uint8_t> halves(4096), stencil(4096);
        for (int i = 0; i < 4096; ++i) {
            // i % 64 is the column and i / 64 the row of a 64 x 64 tile. The halves split at
            // column 32 into index 2 (red) and 3 (blue); the stencil has index 0 in the first 32
            // rows, i below 2048.
            halves[i] = (i % 64) < 32 ? 2 : 3;
            stencil[i] = i < 32 * 64 ? 0 : 1;
        }
        m_set = dynamic_cast<CResTileSet*>(
            Serve("AR0100", TYPE_TIS,
                  WriteTisPaletteTiles({MakeTisPaletteTile(palette, halves), MakeTisPaletteTile(palette, stencil)})));
        ASSERT_NE(m_set, nullptr);
        ASSERT_NE(m_set->Demand(), nullptr);
        m_set->SetTile(&m_tile, 0);
        m_set->SetTile(&m_stencil, 1);
    }

    CResTileSet* m_set = nullptr;
    CResTile m_tile, m_stencil;
};

TEST_F(VidTileDraw, ATileIsReadiedIntoASlotAndDrawnAsA64PixelSquare) {
    const int slot = DrawGenTexture(GL_NEAREST, false, WRAP_CLAMP, false);
    // Slot 0 has a meaning of its own in RenderTexture, which draws flat black for it, so a real
    // texture must have another number.
    ASSERT_NE(slot, 0);
    CVidTile tile(&m_tile);
    // ReadyTexture decodes the tile into the slot, and RenderTexture then draws what the slot
    // holds. The two must come in this order and name the same slot.
    ASSERT_EQ(tile.ReadyTexture(slot, 0, 255), 1);
    Background();
    DrawColor(0xFFFFFFFFu); // the caller's draw colour tints the tile
    ASSERT_EQ(tile.RenderTexture(slot, CRect(), 0, 0, 0), 1);
    const std::vector<uint32_t> screen = ReadFrame();
    EXPECT_EQ(At(screen, 0, 0), RED);
    EXPECT_EQ(At(screen, 31, 63), RED);
    EXPECT_EQ(At(screen, 32, 0), BLUE);
    EXPECT_EQ(At(screen, 63, 63), BLUE);
}

TEST_F(VidTileDraw, ATileReadiedIntoAWorkSurfaceIsDrawnFromIt) {
    CVidTile tile(&m_tile);
    // -1 in place of a slot selects the work surface, and the render call must pass -1 too. Drawn
    // at (16, 16), the tile changes from red to blue at column 16 + 32 = 48.
    ASSERT_EQ(tile.ReadyTexture(-1, BLT_NEAREST, 255), 1);
    Background();
    DrawColor(0xFFFFFFFFu);
    ASSERT_EQ(tile.RenderTexture(-1, CRect(), 16, 16, 0), 1);
    const std::vector<uint32_t> screen = ReadFrame();
    EXPECT_EQ(At(screen, 15, 16), GREY);
    EXPECT_EQ(At(screen, 16, 16), RED);
    EXPECT_EQ(At(screen, 48, 40), BLUE);
}

TEST_F(VidTileDraw, AStencilWithAlpha0MakesItsIndex0PixelsTransparent) {
    const int slot = DrawGenTexture(GL_NEAREST, false, WRAP_CLAMP, false);
    CVidTile tile(&m_tile);
    ASSERT_EQ(tile.ReadyTexture(slot, &m_stencil, 0, 0), 1);
    Background();
    // The stencil affects just the alpha of the texels; the blending set up here is what lets the
    // background show through where alpha is 0. Row 31 is the last see-through row and row 32 the
    // first solid one.
    DrawEnable(GL_BLEND);
    DrawBlendFunc(BLEND_SRC_ALPHA, BLEND_ONE_MINUS_SRC_ALPHA);
    DrawColor(0xFFFFFFFFu);
    ASSERT_EQ(tile.RenderTexture(slot, CRect(), 0, 0, 0), 1);
    const std::vector<uint32_t> screen = ReadFrame();
    EXPECT_EQ(At(screen, 0, 0), GREY);
    EXPECT_EQ(At(screen, 40, 31), GREY);
    EXPECT_EQ(At(screen, 0, 32), RED);
    EXPECT_EQ(At(screen, 40, 32), BLUE);
}

// An area tile with no see-through texel, drawn in an opaque colour from a texture of its own, is
// drawn without blending when its caller says so: the same pixels as blended by source alpha over
// a background, with the game's shaders, plain or seam-smoothed, toned or not, one to one and
// zoomed (the linear filter reaching the tile's edges). A tile a stencil makes see-through, or one
// built in a work surface, is not taken as opaque.
class VidTileOpaque : public VidTileDraw {
  protected:
    drawtest::Pipeline PipelineToUse() const override { return drawtest::Pipeline::SampleShaders; }
};

TEST_F(VidTileOpaque, AnOpaqueTileDrawsTheSamePixelsWithoutBlending) {
    const int slot = DrawGenTexture(GL_LINEAR, false, WRAP_CLAMP, false);
    CVidTile tile(&m_tile);
    ASSERT_EQ(tile.ReadyTexture(slot, 0, 255), 1);
    EXPECT_TRUE(tile.m_bOpaque);
    // Draws the tile once over a fresh background and returns the frame. Through blended it also
    // reports how the tile was drawn, taken from the state of the last queued command.
    const auto draw = [&](bool opaque, uint32_t flags, bool zoomed, bool& blended) {
        Background();
        if (zoomed) {
            DrawScissor(0, 0, drawtest::SIZE, drawtest::SIZE);
            DrawBeginScaled(0, 0, 41, 41, 0, 0, drawtest::SIZE, drawtest::SIZE);
        }
        DrawEnable(GL_BLEND);
        DrawBlendFunc(BLEND_SRC_ALPHA, BLEND_ONE_MINUS_SRC_ALPHA);
        DrawColor(0xFFC08040u); // an opaque light
        EXPECT_EQ(tile.RenderTexture(slot, CRect(), 3, 5, flags, opaque), 1);
        if (zoomed) DrawEndScaled();
        int count = 0;
        const CDrawCommand_GL* commands = DrawGetCommands_GL(count);
        // The count check keeps the index valid when nothing was queued. That case reads as not
        // blended, which the expectation for the alpha-blended draw would catch.
        blended = count > 0 && (commands[count - 1].state & DRAWSTATE_BLEND) != 0;
        return ReadFrame();
    };
    for (const bool smooth : {false, true})
        for (const uint32_t flags : {0u, static_cast<uint32_t>(BLT_GREY)})
            for (const bool zoomed : {false, true}) {
                SCOPED_TRACE(testing::Message() << (smooth ? "seam-smoothed" : "plain") << (flags != 0 ? ", grey" : "")
                                                << (zoomed ? ", zoomed" : ""));
                m_application.m_bSmoothTiles = smooth ? 1 : 0;
                // Both start at the opposite of what is expected, so a result that was never
                // written fails the checks.
                bool blendedByAlpha = false, blendedOpaque = true;
                const std::vector<uint32_t> byAlpha = draw(false, flags, zoomed, blendedByAlpha);
                const std::vector<uint32_t> opaque = draw(true, flags, zoomed, blendedOpaque);
                EXPECT_TRUE(blendedByAlpha);
                EXPECT_FALSE(blendedOpaque);
                EXPECT_TRUE(byAlpha == opaque) << "the two ways draw different pixels";
                // Two frames without a tile would be equal as well, so these checks make sure that
                // it was drawn. Unzoomed at (3, 5), it changes colour at column 3 + 32 = 35,
                // between the two columns compared.
                EXPECT_NE(At(opaque, 20, 20), GREY);
                EXPECT_NE(At(opaque, 10, 20), At(opaque, 60, 20)) << "both halves show";
                EXPECT_EQ(At(opaque, 1, 1), GREY) << "the background round the tile";
            }
    m_application.m_bSmoothTiles = 0;

    CVidTile surface(&m_tile);
    ASSERT_EQ(surface.ReadyTexture(-1, 0, 255), 1);
    EXPECT_FALSE(surface.m_bOpaque) << "decoded into a work surface, whose neighbours a filter may reach";
    CVidTile stencilled(&m_tile);
    // This refills the slot that the first tile was readied into. m_bOpaque belongs to the
    // CVidTile object and describes its own last ReadyTexture, so from here on the first tile's
    // flag no longer matches the slot's contents.
    ASSERT_EQ(stencilled.ReadyTexture(slot, &m_stencil, 0, 0), 1);
    EXPECT_FALSE(stencilled.m_bOpaque);
    CVidTile translucent(&m_tile);
    ASSERT_EQ(translucent.ReadyTexture(slot, BLT_ALPHA | BLT_KEEP_ALPHA, 128), 1);
    EXPECT_FALSE(translucent.m_bOpaque) << "built at half alpha";
}

TEST_F(VidTileDraw, SlotZeroDrawsFlatBlackAndKeepsTheDrawColour) {
    CVidTile tile(&m_tile);
    Background();
    DrawColor(0xFF123456u);
    ASSERT_EQ(tile.RenderTexture(0, CRect(), 0, 0, 0), 1);
    // DrawColor returns the colour it replaces, which makes it the way to read the caller's colour
    // after the tile has been drawn in black.
    EXPECT_EQ(DrawColor(0xFFFFFFFFu), 0xFF123456u);
    EXPECT_EQ(At(ReadFrame(), 10, 10), BLACK);
}

TEST_F(VidTileDraw, PageTilesAndMissingTilesAreNotReadied) {
    Serve("AR0200", TYPE_TIS, WriteTisPageTiles({{0, 64, 0}}));
    auto* pages = dynamic_cast<CResTileSet*>(dimmGetResObject(CResRef("AR0200"), TYPE_TIS, false));
    ASSERT_NE(pages, nullptr);
    ASSERT_NE(pages->Demand(), nullptr);
    CResTile pageTile;
    pages->SetTile(&pageTile, 0);
    CVidTile tile(&pageTile);
    EXPECT_EQ(tile.ReadyTexture(-1, 0, 255), 0);
    CVidTile palette(&m_tile);
    // The tile itself can be readied, but a stencil that cannot be used makes the whole call fail;
    // it does not fall back to the tile without a stencil.
    EXPECT_EQ(palette.ReadyTexture(-1, &pageTile, 0, 255), 0) << "a page tile as the stencil";
    CVidTile none;
    EXPECT_EQ(none.ReadyTexture(-1, 0, 255), 0);
    // Slot 0 draws black for a tile that has a resource, but with none bound even that is refused
    // with 0.
    EXPECT_EQ(none.RenderTexture(0, CRect(), 0, 0, 0), 0);
    EXPECT_EQ(none.Render(0, 0, SCREEN, 0), 0);
}

} // namespace
