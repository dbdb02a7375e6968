// Drawing through the effect surface for others, drawn for real and read back: the ground glow
// of lit effects and the highlighted outlines of doors, containers and regions.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FixedPipelineWindow.h"
#include "ImageWriters.h"
#include "WorldTest.h"
#include "area/cgamearea.h"
#include "area/vantorix.h"
#include "video/QuVideo.h"
#include "video/draw.h"

namespace {

constexpr int SIZE = 128;

class ViewFill : public CWorldTest {
  protected:
    void SetUp() override {
        CWorldTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(m_window.Open(SIZE));
        m_app->m_cVideo.m_pCurrentVidMode = &m_mode;
        CVantorix& view = m_area->m_cVantorix;
        view.InitViewPort(CRect(0, 0, SIZE, SIZE));
        // The area point (100, 100) is drawn at the viewport's top-left corner.
        view.m_ptCurrentPosition = view.m_ptLastRender = CPoint(100, 100);
        DrawClear();
    }
    void TearDown() override {
        m_app->m_cVideo.m_pCurrentVidMode = nullptr;
        m_window.Close();
        CWorldTest::TearDown();
    }
    std::vector<uint32_t> ReadBack() { return ReadFrame(SIZE); }
    static uint32_t At(const std::vector<uint32_t>& frame, int x, int y) { return FramePixel(frame, SIZE, x, y); }
    CFixedPipelineWindow m_window;
    CVidMode m_mode{SIZE, SIZE, false, false};
};

} // namespace

TEST(GroundGlow, TheGlowColourTakesLightOverTheTintedColourAndDropsWeakChannels) {
    const struct {
        uint32_t light, colour, tint, glow;
    } cases[] = {
        {0x000000, 0x000000, 0xFFFFFF, 0x000000}, // no light, no glow
        {0x000064, 0x000000, 0xFFFFFF, 0x7F7FE3}, // 127 + light per channel: (227, 127, 127)
        {0x00000A, 0x000000, 0xFFFFFF, 0x7F7F89},
        {0x000032, 0xFFFFFF, 0xFFFFFF, 0x000000}, // 0 + 50: at most 64, left out
        {0x0000FF, 0x000000, 0xFFFFFF, 0x7F7FFF}, // capped at 255
        {0x000001, 0xFFFFFF, 0x808080, 0x000041}, // tinted 127: 64 + 1 red; 64 green and blue left out
    };
    for (const auto& c : cases)
        EXPECT_EQ(CVantorix::GetGroundGlowColour(c.light, c.colour, c.tint), c.glow) << std::hex << c.light;
}

// The glow frame is drawn centred on the point in the glow colour; the caller's surface is locked
// afterwards in every case.
TEST_F(ViewFill, TheGroundGlowIsDrawnUnderALitPoint) {
    CBamWriter bam;
    CBamFrame frame;
    frame.width = frame.height = 10;
    frame.centerX = frame.centerY = 5;
    frame.pixels = std::vector<uint8_t>(100, 1);
    bam.AddCycle({bam.AddFrame(frame)});
    bam.SetPalette(CPaletteColours(256, 0x00FFFFFF));
    const CImageBytes image = bam.Build();
    Serve(CVantorix::GROUND_GLOW_CELL, 1000, std::string(image.begin(), image.end()));
    CVantorix& view = m_area->m_cVantorix;
    CRect rect(0, 0, 20, 20);
    EXPECT_EQ(view.FXLockPrepForLighting(rect, CPoint(150, 140), CPoint(10, 10), CSize(3, 3), 0, 0, 0), 1);
    EXPECT_FALSE(view.m_bGroundGlowDrawn) << "no light";
    EXPECT_EQ(At(ReadBack(), 50, 40), 0u);

    // The glow brightens what lies under it: a grey ground.
    const CRect all(0, 0, SIZE, SIZE);
    CVidMode::FillRect3d(all, all, 0xFF404040u);
    EXPECT_EQ(view.FXLockPrepForLighting(rect, CPoint(150, 140), CPoint(10, 10), CSize(3, 3), 0x000064, 0, 0), 1);
    EXPECT_TRUE(view.m_bGroundGlowDrawn);
    const std::vector<uint32_t> lit = ReadBack();
    const uint32_t glow = At(lit, 50, 40);
    const uint32_t ground = At(lit, 60, 40);
    EXPECT_GT(glow & 0xFF, (ground & 0xFF) + 0x20) << std::hex << glow << " over " << ground;
    EXPECT_GT(glow & 0xFF, glow >> 16 & 0xFF) << "red glows most: " << std::hex << glow;
    EXPECT_EQ(ground, At(lit, 5, 5)) << "the frame is 10 pixels wide around the point";
}

// A square is filled directly a quarter opaque and outlined in full; a U-shaped outline is filled
// through the effect surface and leaves its notch empty.
TEST_F(ViewFill, OutlinesAreFilledAndTheirNotchesStayClear) {
    CVantorix& view = m_area->m_cVantorix;
    const CRect everywhere(0, 0, 1000, 1000);
    const CPoint square[] = {{110, 110}, {150, 110}, {150, 150}, {110, 150}};
    EXPECT_EQ(view.FillPoly(square, 4, everywhere, 0x0000FF), 1);
    EXPECT_EQ(view.m_nFillBlocks, 0);
    std::vector<uint32_t> frame = ReadBack();
    const uint32_t inside = At(frame, 30, 30);
    EXPECT_GT(inside & 0xFF, 0x20u) << std::hex << inside;
    EXPECT_LT(inside & 0xFF, 0x80u) << std::hex << inside;
    EXPECT_EQ(At(frame, 10, 30) & 0xFF, 0xFFu) << "the outline";
    EXPECT_EQ(At(frame, 60, 30), 0u);

    DrawClear();
    const CPoint u[] = {{110, 110}, {130, 110}, {130, 170}, {170, 170}, {170, 110}, {190, 110}, {190, 190}, {110, 190}};
    EXPECT_EQ(view.FillPoly(u, 8, everywhere, 0x00FF00), 1);
    EXPECT_GE(view.m_nFillBlocks, 1);
    frame = ReadBack();
    EXPECT_GT(At(frame, 20, 50) >> 8 & 0xFF, 0x10u) << "the left arm";
    EXPECT_GT(At(frame, 80, 50) >> 8 & 0xFF, 0x10u) << "the right arm";
    EXPECT_EQ(At(frame, 50, 50), 0u) << "the notch";
    EXPECT_GT(At(frame, 50, 80) >> 8 & 0xFF, 0x10u) << "the bottom";

    EXPECT_EQ(view.FillPoly(u, 1, everywhere, 0x00FF00), 0);
    EXPECT_EQ(view.OutlinePoly(nullptr, 4, everywhere, 0x00FF00), 0);
}
