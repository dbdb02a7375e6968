// The video mode's work surfaces, pointer and screen captures through the real OpenGL
// layer: polygons filled into the locked work-surface rectangle and drawn to the frame,
// the direct drawing origin, the pointer as SDL colour cursor or drawn over the frame with
// its number, in-memory BMP pictures reduced by a scale, and screenshot files numbered
// after the existing ones in the user folder, decoded back.
#include "video/QuVideo.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <stb/stb_image.h>

#include "ImageDrawFixture.h"
#include "TestTree.h"
#include "core/QuDimm.h"
#include "core/QuDimmPrivate.h"
#include "core/QuIni.h"
#include "video/QuVidCell.h"
#include "video/QuVidPoly.h"
#include "video/draw.h"
#include "video/drawgl.h"

namespace {

using drawtest::BLUE;
using drawtest::GREY;
using drawtest::RED;
using drawtest::SIZE;
using drawtest::WHITE;
using imagedraw::CVidModeDrawTest;
using imagedraw::Near;
using imagedraw::TYPE_BAM;

using drawtest::SCREEN;
// Palette of the test animations: 0 transparent, then red, blue, white.
const CPaletteColours PALETTE = {0x00FF00, 0xFF0000, 0x0000FF, 0xFFFFFF};
constexpr uint8_t RED_INDEX = 1, BLUE_INDEX = 2, WHITE_INDEX = 3;

uint32_t Le32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24; }
uint16_t Le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

class VidModeFX : public CVidModeDrawTest {
  protected:
    void SetUp() override {
        CVidModeDrawTest::SetUp();
        if (HasFatalFailure()) return;
        // The pixel layout the images realise their palettes into; the mode owns no tile
        // textures whose slots its destruction would mark in the next test.
        m_mode->CreateSurfaces3d();
        m_mode->m_nTiles = 0;
        installPath = m_tree.Install().string().c_str();
        homePath = m_tree.Home().string().c_str();
    }
    void TearDown() override {
        if (m_mode != nullptr) m_mode->m_pPointerVidCell = nullptr;
        KVWritePrivateProfileString("Program Options", "BMP Screensaves", "0");
        CVidModeDrawTest::TearDown();
    }

    // A one-frame animation of width x height in one colour, centred at (cx, cy).
    static void ServeSolidBam(const char* name, uint16_t width, uint16_t height, uint8_t index, int16_t cx = 0,
                              int16_t cy = 0) {
        CBamWriter bam;
        bam.SetPalette(PALETTE);
        CBamFrame frame;
        frame.width = width;
        frame.height = height;
        frame.centerX = cx;
        frame.centerY = cy;
        frame.pixels.assign(static_cast<size_t>(width) * height, index);
        bam.AddCycle({bam.AddFrame(frame)});
        Serve(name, TYPE_BAM, bam.Build());
    }

    // The digits 0 to 9 as sequence 0 of "NUMBER": 3 x 5 frames, odd digits blue, even red.
    static void ServeDigits() {
        CBamWriter bam;
        bam.SetPalette(PALETTE);
        std::vector<uint16_t> frames;
        for (int digit = 0; digit < 10; digit++) {
            CBamFrame frame;
            frame.width = 3;
            frame.height = 5;
            frame.pixels.assign(15, digit % 2 ? BLUE_INDEX : RED_INDEX);
            frames.push_back(bam.AddFrame(frame));
        }
        bam.AddCycle(frames);
        Serve("NUMBER", TYPE_BAM, bam.Build());
    }

    // Every pixel of the rectangle (top-left origin) has the colour.
    static bool Filled(const std::vector<uint32_t>& frame, const CRect& rect, uint32_t colour, int tolerance = 2) {
        for (int y = rect.top; y < rect.bottom; y++) {
            for (int x = rect.left; x < rect.right; x++)
                if (!Near(At(frame, x, y), colour, tolerance)) return false;
        }
        return true;
    }

    CTestTree m_tree;
};

// ---------------------------------------------------------------------------------------
// Work surfaces and direct drawing

TEST_F(VidModeFX, PolygonsFilledIntoTheWorkSurfaceAreDrawnToTheFrame) {
    Background();
    const CRect locked(0, 0, 16, 16);
    // Polygon fill flags never ask for GL_NEAREST: the lock must take the linear surface too.
    ASSERT_TRUE(m_mode->FXLock(locked, 0));
    CVIDPOLY_VERTEX whole[] = {{0, 0}, {16, 0}, {16, 16}, {0, 16}};
    CVIDPOLY_VERTEX corner[] = {{0, 0}, {7, 0}, {7, 7}, {0, 7}};
    CVidPoly poly;
    poly.SetPoly(whole, 4);
    EXPECT_EQ(m_mode->FXRenderPoly(&poly, locked, RED, CVidPoly::FILL_SOLID, CPoint(), true), 1);
    poly.SetPoly(corner, 4);
    EXPECT_EQ(m_mode->FXRenderPoly(&poly, locked, BLUE, CVidPoly::FILL_SOLID, CPoint(), false), 1);
    // The upper half becomes half transparent.
    const CRect upper(0, 0, 16, 8);
    EXPECT_TRUE(m_mode->FXUnlock(0, &upper, CPoint()));
    EXPECT_TRUE(m_mode->FXBltToBack(locked, 30, 20, 2, 4, SCREEN, 0));

    const std::vector<uint32_t> frame = ReadFrame();
    // Drawn at (30 - 2, 20 - 4).
    // The blue corner covers columns and rows 0 to 7 (its right column and bottom row
    // included); the upper half is at half opacity over the grey.
    EXPECT_TRUE(Filled(frame, CRect(28, 16, 36, 24), 0xFFA02020u, 3)) << std::hex << At(frame, 30, 18);
    EXPECT_TRUE(Filled(frame, CRect(36, 16, 44, 24), 0xFF2020A0u, 3)) << std::hex << At(frame, 40, 18);
    EXPECT_TRUE(Filled(frame, CRect(28, 24, 44, 32), RED));
    EXPECT_TRUE(Filled(frame, CRect(20, 16, 28, 32), GREY));
    EXPECT_TRUE(Filled(frame, CRect(28, 32, 44, 40), GREY));
}

TEST_F(VidModeFX, FillsStayInsideTheLockedRectangleWhateverTheClip) {
    const CRect locked(0, 0, 16, 16);
    ASSERT_TRUE(m_mode->FXLock(locked, 0));
    uint32_t* origin = DrawLockSurface(0, 0, GL_LINEAR);
    ASSERT_NE(origin, nullptr);
    const int pitch = DrawSurfacePitch() / 4;
    // The pixels right of and below the locked rectangle.
    for (int y = 0; y < 24; y++) {
        for (int x = 0; x < 24; x++)
            if (x >= 16 || y >= 16) origin[y * pitch + x] = 0x12345678u;
    }
    CVIDPOLY_VERTEX huge[] = {{0, 0}, {65535, 0}, {65535, 65535}, {0, 65535}};
    CVidPoly poly;
    poly.SetPoly(huge, 4);
    for (bool convex : {true, false}) {
        for (uint32_t flags : {CVidPoly::FILL_SOLID, CVidPoly::FILL_SOLID | CVidPoly::FILL_BOTTOM_UP}) {
            EXPECT_EQ(m_mode->FXRenderPoly(&poly, CRect(0, 0, 1000, 1000), 0xFF00FF00u, flags, CPoint(), convex), 1);
        }
    }
    for (int y = 0; y < 24; y++) {
        for (int x = 0; x < 24; x++) {
            const uint32_t want = x >= 16 || y >= 16 ? 0x12345678u : 0xFF00FF00u;
            ASSERT_EQ(origin[y * pitch + x], want) << x << ", " << y;
        }
    }
    EXPECT_EQ(m_mode->FXRenderPoly(nullptr, locked, 0, 0, CPoint(), true), 0);
}

TEST_F(VidModeFX, DirectDrawingIsOffsetByTheLockedRectangle) {
    ServeSolidBam("BLOCK", 4, 4, RED_INDEX);
    CVidCell cell(CResRef("BLOCK"));
    Background();
    ASSERT_TRUE(m_mode->BKLock(CRect(20, 10, 60, 60)));
    cell.RealizePalette(0);
    EXPECT_EQ(m_mode->BKRender(&cell, 5, 6, CRect(0, 0, 40, 50), 0), 1);
    const std::vector<uint32_t> frame = ReadFrame();
    EXPECT_TRUE(Filled(frame, CRect(25, 16, 29, 20), RED));
    EXPECT_TRUE(Filled(frame, CRect(20, 10, 25, 16), GREY));
    EXPECT_EQ(m_mode->BKRender(nullptr, 5, 6, SCREEN, 0), 0);

    CSize size;
    EXPECT_TRUE(CVidMode::GetFXSize(size));
    EXPECT_EQ(size, CSize(512, 512));
}

// ---------------------------------------------------------------------------------------
// Pointer

TEST_F(VidModeFX, SetPointerByNameLooksTheAnimationUp) {
    ServeSolidBam("CURSOR", 4, 4, RED_INDEX);
    CVidCell cell;
    EXPECT_FALSE(m_mode->SetPointer(&cell, CResRef("NOSUCH"), 0, 3));
    EXPECT_EQ(m_mode->GetPointer(), nullptr);
    EXPECT_EQ(m_mode->m_nPointerNumber, 0);
    EXPECT_TRUE(m_mode->SetPointer(&cell, CResRef("CURSOR"), 0, 3));
    EXPECT_EQ(m_mode->GetPointer(), &cell);
    EXPECT_EQ(m_mode->m_nPointerNumber, 3);
    EXPECT_FALSE(m_mode->SetPointer(&cell, CResRef(""), 0, 4)) << "an empty name unbinds";
    EXPECT_EQ(cell.GetRes(), nullptr);
    EXPECT_EQ(m_mode->m_nPointerNumber, 3);
}

TEST_F(VidModeFX, TheSoftwarePointerIsDrawnOncePerFrameWithItsNumber) {
    ServeSolidBam("CURSOR", 20, 20, WHITE_INDEX);
    ServeDigits();
    CVidCell cell(CResRef("CURSOR"));
    m_mode->SetPointer(&cell, 0, 12);
    m_mode->m_bPointerVisible = 1;
    m_application.m_ptMouse = CPoint(10, 10);
    Background();
    EXPECT_TRUE(m_mode->RenderPointer());
    EXPECT_TRUE(m_application.m_bPointerDrawn);
    EXPECT_FALSE(m_mode->RenderPointer()) << "once per frame";
    // A 20 x 20 frame counts as 32 x 32: the digits end two pixels inside its right edge
    // and sit two pixels above its bottom, the clip reaching 32 pixels from its corner.
    EXPECT_EQ(m_mode->m_rPointerStorage, CRect(10, 10, 42, 42));
    const std::vector<uint32_t> frame = ReadFrame();
    EXPECT_TRUE(Filled(frame, CRect(10, 10, 30, 30), WHITE));
    EXPECT_TRUE(Filled(frame, CRect(37, 35, 40, 40), RED)) << "the 2";
    EXPECT_TRUE(Filled(frame, CRect(34, 35, 37, 40), BLUE)) << "the 1";
    EXPECT_TRUE(Filled(frame, CRect(30, 10, 42, 35), GREY));
    EXPECT_TRUE(Filled(frame, CRect(30, 40, 42, 42), GREY));

    // The next frame draws it again.
    m_mode->Flip(true);
    EXPECT_TRUE(m_application.m_bPointerDrawn);
}

TEST_F(VidModeFX, WithoutAVisiblePointerNothingIsDrawn) {
    ServeSolidBam("CURSOR", 8, 8, RED_INDEX);
    CVidCell cell(CResRef("CURSOR"));
    m_mode->SetPointer(&cell, 0, 0);
    m_application.m_ptMouse = CPoint(10, 10);
    Background();
    EXPECT_FALSE(m_mode->RenderPointer());
    EXPECT_TRUE(Filled(ReadFrame(), SCREEN, GREY));
}

TEST_F(VidModeFX, SmallPointersBecomeTheSystemCursorAndLargeOnesAreDrawnOverTheFrame) {
    ServeSolidBam("SMALL", 20, 20, RED_INDEX, 3, 2);
    ServeSolidBam("LARGE", 56, 40, BLUE_INDEX);
    m_mode->m_bHardwareMouseCursor = 1;
    m_mode->m_bPointerVisible = 1;
    m_application.m_ptMouse = CPoint(4, 4);

    CVidCell small(CResRef("SMALL"));
    m_mode->SetPointer(&small, 0, 0);
    Background();
    EXPECT_TRUE(m_mode->RenderPointer());
    // The cursor image: the frame decoded at the surface's top-left, the rest clear.
    ASSERT_NE(m_mode->m_pCursorSurface, nullptr);
    EXPECT_GE(m_mode->m_pCursorSurface->w, 32);
    EXPECT_GE(m_mode->m_pCursorSurface->h, 32);
    const auto* pixels = static_cast<const uint32_t*>(m_mode->m_pCursorSurface->pixels);
    const int stride = m_mode->m_pCursorSurface->pitch / 4;
    EXPECT_EQ(pixels[0], 0xFF0000FFu);
    EXPECT_EQ(pixels[19 * stride + 19], 0xFF0000FFu);
    EXPECT_EQ(pixels[25 * stride + 25], 0u);
    if (m_mode->m_pCursor != nullptr) {
        EXPECT_TRUE(Filled(ReadFrame(), SCREEN, GREY)) << "the system cursor shows it";
        // The same image again is not rebuilt.
        SDL_Cursor* built = m_mode->m_pCursor;
        m_application.m_bPointerDrawn = 0;
        EXPECT_TRUE(m_mode->RenderPointer());
        EXPECT_EQ(m_mode->m_pCursor, built);
    } else {
        // A video driver without colour cursors (the offscreen one): drawn in software.
        EXPECT_TRUE(Filled(ReadFrame(), CRect(1, 2, 21, 22), RED)) << "placed by its centre (3, 2)";
    }

    // 56 pixels wide is too large for a cursor: drawn in software instead.
    CVidCell large(CResRef("LARGE"));
    m_mode->SetPointer(&large, 0, 0);
    m_application.m_bPointerDrawn = 0;
    EXPECT_FALSE(m_mode->RenderHWPointerImage(&large, 0, 4, 4, SCREEN));
    m_application.m_bPointerDrawn = 0;
    Background();
    EXPECT_TRUE(m_mode->RenderPointer());
    EXPECT_TRUE(Filled(ReadFrame(), CRect(4, 4, 60, 44), BLUE));

    // With hardware cursors off even the small one is drawn over the frame.
    m_mode->m_bHardwareMouseCursor = 0;
    m_mode->SetPointer(&small, 0, 0);
    m_application.m_bPointerDrawn = 0;
    Background();
    EXPECT_TRUE(m_mode->RenderPointer());
    const std::vector<uint32_t> frame = ReadFrame();
    EXPECT_TRUE(Filled(frame, CRect(1, 2, 21, 22), RED)) << "placed by its centre (3, 2)";
}

// ---------------------------------------------------------------------------------------
// Captures

TEST_F(VidModeFX, PicturesAreReducedByBlockMeansWithTheLastColumnTakingTheRest) {
    // A 10 x 7 rectangle at (5, 3): red = 20 x column, green = 30 x row counted from the
    // rectangle's bottom.
    Background();
    DrawDisable(GL_TEXTURE_2D);
    for (int row = 0; row < 7; row++) {
        for (int column = 0; column < 10; column++) {
            const uint32_t colour = 0xFF000000u | (30u * row) << 8 | (20u * column);
            FlatQuad(5 + column, 3 + 6 - row, 1, 1, colour);
        }
    }
    uint8_t* bmp = nullptr;
    uint32_t size = 0;
    ASSERT_TRUE(m_mode->PrintSurfaceToBmp(bmp, size, CRect(5, 3, 15, 10), 3));
    ASSERT_NE(bmp, nullptr);
    const std::vector<uint8_t> file(bmp, bmp + size);
    delete[] bmp;

    ASSERT_EQ(size, 78u);
    EXPECT_EQ(file[0], 'B');
    EXPECT_EQ(file[1], 'M');
    EXPECT_EQ(Le32(&file[2]), 78u);
    EXPECT_EQ(Le32(&file[10]), 54u);
    EXPECT_EQ(Le32(&file[14]), 40u);
    EXPECT_EQ(Le32(&file[18]), 3u);
    EXPECT_EQ(Le32(&file[22]), 2u);
    EXPECT_EQ(Le16(&file[26]), 1u);
    EXPECT_EQ(Le16(&file[28]), 24u);
    EXPECT_EQ(Le32(&file[30]), 0u);
    EXPECT_EQ(Le32(&file[46]), 0x01000000u);
    // Rows of 12 bytes (9 and 3 of padding), bottom row first; blue, green, red.
    const struct {
        int row, column;
        uint8_t green, red;
    } expected[] = {
        {0, 0, 30, 20},  // source rows 0-2, columns 0-2
        {0, 1, 30, 80},  // columns 3-5
        {0, 2, 30, 150}, // columns 6-9: (120 + 140 + 160 + 180) / 4
        {1, 0, 120, 20}, // source rows 3-5; row 6 is not used
        {1, 2, 120, 150},
    };
    for (const auto& e : expected) {
        const uint8_t* pixel = &file[54 + e.row * 12 + e.column * 3];
        EXPECT_EQ(pixel[0], 0) << e.row << ", " << e.column;
        EXPECT_EQ(pixel[1], e.green) << e.row << ", " << e.column;
        EXPECT_EQ(pixel[2], e.red) << e.row << ", " << e.column;
    }
    EXPECT_EQ(file[54 + 9], 0);
    EXPECT_EQ(file[54 + 12 + 11], 0);
}

TEST_F(VidModeFX, AnAllWhiteCaptureCountsAsAFailedRead) {
    Background(WHITE);
    uint8_t* bmp = reinterpret_cast<uint8_t*>(1);
    uint32_t size = 7;
    EXPECT_FALSE(m_mode->PrintSurfaceToBmp3d(bmp, size, CRect(0, 0, 16, 16), 1));
    EXPECT_EQ(bmp, nullptr);
    EXPECT_FALSE(m_mode->PrintSurfaceToBmp3d(bmp, size, CRect(0, 0, 16, 16), 0)) << "no scale";
    EXPECT_FALSE(m_mode->PrintSurfaceToBmp3d(bmp, size, CRect(0, 0, 2, 16), 3)) << "narrower than the scale";
}

TEST_F(VidModeFX, ScreenshotsAreNumberedAfterTheExistingFilesAndDecodeBack) {
    m_tree.WriteFile("home/ScrnShot/Scrn000.png", "x");
    m_tree.WriteFile("home/ScrnShot/Scrn001.png", "x");
    m_tree.WriteFile("home/ScrnShot/Scrn003.png", "x");
    // Red over the top half, blue over the bottom half.
    DrawDisable(GL_TEXTURE_2D);
    FlatQuad(0, 0, SIZE, SIZE / 2, RED);
    FlatQuad(0, SIZE / 2, SIZE, SIZE / 2, BLUE);
    m_mode->m_nScreenShotNumber = 0;
    ASSERT_TRUE(m_mode->SaveScreen());
    EXPECT_EQ(m_mode->m_nScreenShotNumber, 2u);
    ASSERT_TRUE(m_tree.Exists("home/ScrnShot/Scrn002.png"));

    const std::string bytes = m_tree.ReadFile("home/ScrnShot/Scrn002.png");
    int width = 0, height = 0, channels = 0;
    unsigned char* pixels = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()),
                                                  static_cast<int>(bytes.size()), &width, &height, &channels, 4);
    ASSERT_NE(pixels, nullptr) << stbi_failure_reason();
    EXPECT_EQ(width, SIZE);
    EXPECT_EQ(height, SIZE);
    EXPECT_EQ(channels, 4);
    uint32_t top = 0, bottom = 0;
    std::memcpy(&top, pixels + (2 * SIZE + 5) * 4, 4);
    std::memcpy(&bottom, pixels + ((SIZE - 3) * SIZE + 5) * 4, 4);
    stbi_image_free(pixels);
    EXPECT_EQ(top, RED) << "the first row is the top of the screen";
    EXPECT_EQ(bottom, BLUE);

    // The next one takes the next free number.
    ASSERT_TRUE(m_mode->SaveScreen());
    EXPECT_EQ(m_mode->m_nScreenShotNumber, 4u);
    EXPECT_TRUE(m_tree.Exists("home/ScrnShot/Scrn004.png"));
}

TEST_F(VidModeFX, TheBmpOptionWritesTheFrameAsA24BitBitmap) {
    KVWritePrivateProfileString("Program Options", "BMP Screensaves", "1");
    DrawDisable(GL_TEXTURE_2D);
    FlatQuad(0, 0, SIZE, SIZE, 0xFF336699u);
    ASSERT_TRUE(m_mode->SaveScreen());
    ASSERT_TRUE(m_tree.Exists("home/ScrnShot/Scrn000.bmp"));
    const std::string file = m_tree.ReadFile("home/ScrnShot/Scrn000.bmp");
    ASSERT_EQ(file.size(), 54u + SIZE * SIZE * 3);
    const auto* bytes = reinterpret_cast<const uint8_t*>(file.data());
    EXPECT_EQ(Le32(bytes + 18), static_cast<uint32_t>(SIZE));
    EXPECT_EQ(Le16(bytes + 28), 24u);
    EXPECT_EQ(bytes[54], 0x33) << "blue";
    EXPECT_EQ(bytes[55], 0x66);
    EXPECT_EQ(bytes[56], 0x99) << "red";
}

TEST_F(VidModeFX, FlipTakesARequestedScreenshotOnce) {
    DrawDisable(GL_TEXTURE_2D);
    FlatQuad(0, 0, SIZE, SIZE, RED);
    m_mode->m_bPrintScreen = 1;
    m_mode->Flip(false);
    EXPECT_EQ(m_mode->m_bPrintScreen, 0);
    EXPECT_EQ(m_tree.List("home/ScrnShot"), std::vector<std::string>{"Scrn000.png"});
    m_mode->Flip(false);
    EXPECT_EQ(m_tree.List("home/ScrnShot").size(), 1u);
}

} // namespace
