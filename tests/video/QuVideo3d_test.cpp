// The video mode's shapes through the real OpenGL layer, read back as pixels or as the
// vertices the drawing layer recorded: line clipping, one-pixel and wide dashed lines,
// rectangles and the black overlays, ellipses, arcs and reticles, polygon outlines and
// fills (with many vertices and one far outside the screen), points, triangle lists and
// the quads with their clipping and mirroring.
#include "video/QuVideo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "ImageDrawFixture.h"
#include "video/QuVidPoly.h"
#include "video/draw.h"
#include "video/drawgl.h"

namespace {

using drawtest::BLACK;
using drawtest::GREY;
using drawtest::SIZE;
using drawtest::WHITE;
using imagedraw::CVidModeDrawTest;
using imagedraw::Near;
using imagedraw::TYPE_BMP;

using drawtest::SCREEN;

// The vertices recorded since the last flush, batch by batch.
struct CRecorded {
    // The draw mode taken out of the state bits and shifted down, so it compares directly with
    // constants such as DRAW_LINES and DRAW_TRIANGLES.
    int mode;
    std::vector<CDrawVertex_GL> vertices;
};

// Copies the vertices out of the drawing layer, so the result stays usable after DrawFlush_GL().
// The reticle test depends on this when it holds two recordings side by side. Nothing is flushed
// here: a second call without a flush in between returns the same batches again.
std::vector<CRecorded> Recorded() {
    int count = 0;
    const CDrawCommand_GL* commands = DrawGetCommands_GL(count);
    const CDrawVertex_GL* vertices = DrawGetVertices_GL();
    std::vector<CRecorded> all;
    for (int i = 0; i < count; i++) {
        // A clear has no vertices, and its negative count would make the copied range end before
        // it starts.
        if (commands[i].count < 0) continue; // a clear
        CRecorded batch{static_cast<int>((commands[i].state & DRAWSTATE_MODE_MASK) >> DRAWSTATE_MODE_SHIFT), {}};
        batch.vertices.assign(vertices + commands[i].first, vertices + commands[i].first + commands[i].count);
        all.push_back(batch);
    }
    return all;
}

// Sums over all batches of the mode, so a test that counts vertices does not depend on how the
// layer splits its draws into batches.
int RecordedVertices(int mode) {
    int total = 0;
    for (const CRecorded& batch : Recorded())
        if (batch.mode == mode) total += static_cast<int>(batch.vertices.size());
    return total;
}

// The brightest red among the pixel and its neighbours within radius.
int RedNear(const std::vector<uint32_t>& frame, int x, int y, int radius = 1) {
    // Zero is also the answer when the whole neighbourhood lies outside the frame, so a "greater
    // than" check fails there instead of reading out of bounds.
    int best = 0;
    for (int dy = -radius; dy <= radius; dy++) {
        for (int dx = -radius; dx <= radius; dx++) {
            const int px = x + dx, py = y + dy;
            if (px < 0 || py < 0 || px >= SIZE || py >= SIZE) continue;
            // Red is the lowest byte of a pixel. The grey background already contributes 0x40, so
            // a threshold has to lie above that to prove that something was drawn.
            best = std::max(best, static_cast<int>(frame[py * SIZE + px] & 0xFF));
        }
    }
    return best;
}

// The alpha read back is forced to opaque, so only the three colour channels decide. The position
// is not checked: x and y must lie within 0 to SIZE - 1.
bool IsGrey(const std::vector<uint32_t>& frame, int x, int y) { return Near(frame[y * SIZE + x] | 0xFF000000u, GREY); }

// ---------------------------------------------------------------------------------------
// Line clipping

TEST(VidModeClipLine, KeepsThePartInsideAllFourInclusiveEdges) {
    // The clipped ends default to zero because rejected lines do not compare them.
    struct Case {
        const char* label;
        int x1, y1, x2, y2;
        bool kept;
        int cx1 = 0, cy1 = 0, cx2 = 0, cy2 = 0;
    };
    const CRect rect(10, 10, 50, 40);
    // The cut ends follow from the slope. From (0, 0) to (30, 25) the line reaches y 10 at x = 30
    // * 10 / 25 = 12. From (0, 30) to (60, 0) it enters at x 10, y 25 and leaves at y 10, x 40.
    // The line past the corner has x + y = 15 throughout, while the rectangle's nearest corner has
    // 20.
    const Case cases[] = {
        {"inside", 20, 20, 30, 30, true, 20, 20, 30, 30},
        {"on the right edge", 50, 15, 50, 35, true, 50, 15, 50, 35},
        {"just beyond the right edge", 51, 15, 51, 35, false},
        {"on the bottom edge", 12, 40, 48, 40, true, 12, 40, 48, 40},
        {"both ends left", 0, 0, 5, 45, false},
        {"across, horizontally", 0, 20, 60, 20, true, 10, 20, 50, 20},
        {"across, vertically", 30, 0, 30, 100, true, 30, 10, 30, 40},
        {"from outside in, truncating", 0, 0, 30, 25, true, 12, 10, 30, 25},
        {"past a corner", 0, 15, 15, 0, false},
        {"through two edges", 0, 30, 60, 0, true, 10, 25, 40, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // ClipLine() moves the ends in place through references, so each case needs its own
        // modifiable copies.
        int32_t x1 = c.x1, y1 = c.y1, x2 = c.x2, y2 = c.y2;
        ASSERT_EQ(CVidMode::ClipLine(x1, y1, x2, y2, rect), c.kept);
        if (!c.kept) continue;
        EXPECT_EQ(x1, c.cx1);
        EXPECT_EQ(y1, c.cy1);
        EXPECT_EQ(x2, c.cx2);
        EXPECT_EQ(y2, c.cy2);
    }
}

// ---------------------------------------------------------------------------------------
// Drawn shapes

class VidModeShapes : public CVidModeDrawTest {
  protected:
    void SetUp() override {
        CVidModeDrawTest::SetUp();
        if (HasFatalFailure()) return;
    }

    // A fresh frame in the background colour, with nothing recorded after it.
    void Clear() {
        ReadFrame();
        Background();
        // Sends off whatever Background() recorded, so that the vertex counts and batch checks
        // that follow see just the shape under test.
        DrawFlush_GL();
    }

    // The line bitmap: 32 x 32 opaque white.
    void ServeLineBitmap() {
        CBmpImage image;
        image.width = image.height = 32;
        image.bits = 24;
        image.pixels.assign(32 * 32, 0xFFFFFF);
        Serve("CIRCLE00", TYPE_BMP, CBmpWriter::Build(image));
        m_mode->CreateSurfaces3d();
        // The mode owns no tile textures here: its destruction must not mark the next
        // test's slots for deletion.
        m_mode->m_nTiles = 0;
    }
};

TEST_F(VidModeShapes, OnePixelLinesAreClippedAndReportWhenNothingIsLeft) {
    Clear();
    EXPECT_TRUE(CVidMode::DrawLine(2, 20, 60, 20, CRect(0, 0, 30, 63), 0xFF0000FFu));
    const std::vector<uint32_t> frame = ReadFrame();
    EXPECT_GT(RedNear(frame, 10, 20), 0xF0);
    EXPECT_GT(RedNear(frame, 28, 20), 0xF0);
    // Three rows are checked because a one-pixel line on an integer coordinate may be rasterised
    // into either neighbouring row. RedNear() above allows for the same shift.
    EXPECT_TRUE(IsGrey(frame, 40, 20) && IsGrey(frame, 40, 19) && IsGrey(frame, 40, 21));

    EXPECT_FALSE(CVidMode::DrawLine(40, 5, 60, 5, CRect(0, 0, 30, 63), 0xFF0000FFu));
    EXPECT_TRUE(Recorded().empty());
}

// The width argument is half the band, so 1.5 gives 3 pixels. The two zeros after it are the
// insets at the ends, followed by the dash and gap lengths.
TEST_F(VidModeShapes, WideLinesAreCutIntoDashesAndEndOnAWholeDash) {
    ServeLineBitmap();
    Clear();
    // 60 long: dashes 0-10, 15-25, 30-40, 45-55 (x from 2), round caps 1.5 beyond, and the
    // closing dash 50-60.
    ASSERT_TRUE(m_mode->DrawLine2d(2, 20, 62, 20, SCREEN, 0x0000FF, 1.5f, 0, 0, 10, 5));
    const std::vector<uint32_t> frame = ReadFrame();
    for (int x : {4, 10, 20, 35, 50, 60})
        EXPECT_GT(frame[20 * SIZE + x] & 0xFF, 0x90u) << "dash at " << x;
    // With the caps, the first gap shrinks from 12-17 to 13.5-15.5, so 14 is still clear. The gap
    // after the fourth dash, 57-62, is not sampled because the closing dash covers 52-62.
    for (int x : {14, 29, 44})
        EXPECT_TRUE(IsGrey(frame, x, 20)) << "gap at " << x;
    EXPECT_TRUE(IsGrey(frame, 35, 24)) << "the band is 3 pixels wide";
    // The line's alpha is 0xAA: the grey shows through.
    EXPECT_NEAR(static_cast<int>(frame[20 * SIZE + 35] & 0xFF), 0xAA + 0x40 * 0x55 / 0xFF, 3);
}

TEST_F(VidModeShapes, WideLineDashCounts) {
    ServeLineBitmap();
    struct Case {
        const char* label;
        float dash, gap;
        int strips;
    };
    // A dash and its gap form one period. Over 100 pixels, six periods of 15 fit and the closing
    // dash fills 90-100, giving seven strips. With dash 60 and gap 5 one period of 65 fits, and
    // the closing dash, ending at 100, starts at 40 and overlaps the first, so no gap shows.
    const Case cases[] = {
        {"dash 10, gap 5 over 100: six dashes and the closing one", 10, 5, 7},
        {"solid", -1, 0, 1},
        {"a dash longer than half the line is solid", 60, 5, 2},
        {"no gap: dashes end to end, no closing dash", 10, 0, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Clear();
        // The clip rectangle is larger than the line, so no dash is lost to clipping. The count is
        // taken from recorded vertices, eight to a strip, and needs no visible pixels.
        ASSERT_TRUE(m_mode->DrawLine2d(0, 10, 100, 10, CRect(0, 0, 200, 200), 0xFF, 1, 0, 0, c.dash, c.gap));
        EXPECT_EQ(RecordedVertices(DRAW_TRIANGLE_STRIP), 8 * c.strips);
    }
}

TEST_F(VidModeShapes, WideLinesDrawNothingWhenInsetAwayClippedAwayOrWithoutTheirBitmap) {
    Clear();
    // This must run before ServeLineBitmap(), since the missing bitmap is the condition under
    // test.
    EXPECT_FALSE(m_mode->DrawLine2d(0, 10, 50, 10, SCREEN, 0xFF, 1, 0, 0, -1, 0)) << "no line bitmap";
    ServeLineBitmap();
    DrawFlush_GL();
    // The insets shorten the line from both ends: 30 + 21 = 51 exceeds the length of 50 and is
    // refused, while 30 + 20 = 50 below leaves a line of length zero that is still accepted.
    EXPECT_FALSE(m_mode->DrawLine2d(0, 10, 50, 10, SCREEN, 0xFF, 1, 30, 21, -1, 0)) << "insets beyond the length";
    EXPECT_FALSE(m_mode->DrawLine2d(0, -10, 50, -10, SCREEN, 0xFF, 1, 0, 0, -1, 0)) << "clipped away";
    EXPECT_EQ(RecordedVertices(DRAW_TRIANGLE_STRIP), 0);
    EXPECT_TRUE(m_mode->DrawLine2d(0, 10, 50, 10, SCREEN, 0xFF, 1, 30, 20, -1, 0)) << "insets exactly the length";
}

TEST_F(VidModeShapes, FilledRectanglesUseTheColoursAlphaAndOnlyTheOverlap) {
    Clear();
    // The overlap is (20, 10)-(30, 30). Alpha 0x80 gives about half red over the grey: red (255 *
    // 128 + 64 * 127) / 255 = 160 = 0xA0, the other channels 0x20. The two grey pixels checked
    // afterwards each lie in just one of the rectangles.
    EXPECT_TRUE(CVidMode::FillRect3d(CRect(10, 10, 30, 30), CRect(20, 0, 64, 64), 0x800000FFu));
    std::vector<uint32_t> frame = ReadFrame();
    EXPECT_TRUE(Near(At(frame, 25, 15), 0xFF2020A0u, 3)) << std::hex << At(frame, 25, 15);
    EXPECT_TRUE(IsGrey(frame, 15, 15));
    EXPECT_TRUE(IsGrey(frame, 25, 35));

    // Rectangles touching at one edge still count as overlapping; apart, nothing is drawn.
    EXPECT_TRUE(CVidMode::FillRect3d(CRect(10, 10, 20, 20), CRect(20, 10, 30, 20), 0xFF0000FFu));
    // The shared edge at x 20 makes an overlap of no width, yet its two triangles are still
    // recorded and the call reports success.
    EXPECT_EQ(RecordedVertices(DRAW_TRIANGLES), 6);
    DrawFlush_GL();
    EXPECT_FALSE(CVidMode::FillRect3d(CRect(10, 10, 20, 20), CRect(21, 10, 30, 20), 0xFF0000FFu));
    EXPECT_TRUE(Recorded().empty());
}

TEST_F(VidModeShapes, RectangleFramesAreOnePixelWide) {
    Clear();
    // The second rectangle does not limit the frame: all four sides appear although it is one
    // pixel in size. The right and bottom lines lie inside the exclusive edges, at 39 and 29.
    EXPECT_TRUE(CVidMode::DrawRect(CRect(10, 10, 40, 30), CRect(0, 0, 1, 1), 0x0000FF));
    const std::vector<uint32_t> frame = ReadFrame();
    // The top line may land in row 10 or 11. Adding both rows stays conclusive, because two grey
    // pixels give just 0x80.
    EXPECT_GT(RedNear(frame, 25, 10, 0) + RedNear(frame, 25, 11, 0), 0xF0) << "top";
    EXPECT_GT(RedNear(frame, 10, 20, 0), 0xF0) << "left";
    EXPECT_GT(RedNear(frame, 39, 20, 0), 0xF0) << "right";
    EXPECT_GT(RedNear(frame, 25, 29, 0), 0xF0) << "bottom";
    EXPECT_TRUE(IsGrey(frame, 25, 20)) << "inside";
    EXPECT_TRUE(IsGrey(frame, 25, 13));
    EXPECT_TRUE(IsGrey(frame, 45, 20)) << "outside";
}

TEST_F(VidModeShapes, RenderBlackCoversTheScreenOpaquelyWhateverTheBrightness) {
    for (uint8_t brightness : {0, 8}) {
        Clear();
        m_mode->m_nBrightnessCorrection = brightness;
        m_mode->RenderBlack();
        const std::vector<uint32_t> frame = ReadFrame();
        // A grid of every seventh pixel samples the whole screen without comparing each pixel.
        for (int y = 0; y < SIZE; y += 7) {
            for (int x = 0; x < SIZE; x += 7)
                ASSERT_EQ(At(frame, x, y), BLACK) << x << ", " << y << " brightness " << int(brightness);
        }
    }
}

TEST_F(VidModeShapes, TheBlackFadeFollowsTheActiveModesFadeFrame) {
    struct Case {
        const char* label;
        uint8_t frame;
        bool active;
        uint32_t expected; // over white
    };
    // The fade frame runs from 0, black, to 30, clear, so 15 leaves white at half strength, 0x80.
    // The last case keeps frame 0, which would be black with an active mode, to show that without
    // one nothing is drawn.
    const Case cases[] = {
        {"half faded", 15, true, 0xFF808080u},
        {"fully black", 0, true, BLACK},
        {"faded in", 30, true, WHITE},
        {"no active mode", 0, false, WHITE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Clear() is not used here because it paints grey, and the expected values are worked out
        // over white.
        ReadFrame();
        Background(WHITE);
        m_mode->m_nFade = c.frame;
        if (!c.active) m_application.m_cVideo.m_pCurrentVidMode = nullptr;
        CVidMode::RenderBlackFade3d(CRect(0, 0, 32, SIZE));
        // The static call finds the fade through the application's current mode, so the pointer is
        // put back before anything else in the fixture needs it.
        m_application.m_cVideo.m_pCurrentVidMode = m_mode;
        const std::vector<uint32_t> frame = ReadFrame();
        EXPECT_TRUE(Near(At(frame, 10, 10), c.expected, 2)) << std::hex << At(frame, 10, 10);
        EXPECT_EQ(At(frame, 40, 10), WHITE) << "outside the rectangle";
    }
}

TEST_F(VidModeShapes, EllipsesAreRingsAroundTheCentre) {
    Clear();
    // The ring is centred on the radii, so it crosses the axes at 32 ± 20 and 32 ± 12. The clip
    // rectangle of one pixel does not cut it.
    EXPECT_TRUE(CVidMode::DrawEllipse(CPoint(32, 32), CSize(20, 12), CRect(0, 0, 1, 1), 0x0000FF));
    EXPECT_EQ(RecordedVertices(DRAW_TRIANGLES), 216);
    const std::vector<uint32_t> frame = ReadFrame();
    // The middle of the ring is opaque, its inner and outer edges transparent.
    EXPECT_GT(RedNear(frame, 52, 32), 0x90) << "right";
    EXPECT_GT(RedNear(frame, 12, 32), 0x90) << "left";
    EXPECT_GT(RedNear(frame, 32, 44), 0x90) << "bottom";
    EXPECT_GT(RedNear(frame, 32, 20), 0x90) << "top";
    EXPECT_TRUE(IsGrey(frame, 32, 32)) << "centre";
    EXPECT_TRUE(IsGrey(frame, 42, 32));
    EXPECT_TRUE(IsGrey(frame, 60, 32));
}

TEST_F(VidModeShapes, ArcsStepByTheirRadiusUnlessPrecise) {
    struct Case {
        float radius;
        bool precise;
        int segments;
    };
    // Wide bands (half-width 2.5 and more) are three strips of two triangles per segment.
    const Case cases[] = {
        {5, false, 360 / 24}, {15, false, 360 / 18}, {40, false, 360 / 12}, {60, false, 360 / 9}, {60, true, 360 / 12}};
    // The step in degrees shrinks as the radius grows: radius 5 takes 24 degrees, so 15 segments
    // and 270 vertices. The precise form at radius 60 takes 12 degrees instead of 9: 30 * 18 + 36
    // = 576 vertices.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "radius " << c.radius << (c.precise ? " precise" : ""));
        Clear();
        CVidMode::DrawEllipseArc(0, 360, CPoint(32, 32), c.radius, c.radius, 0xFF, c.precise, 2.5f, 0);
        // A precise arc closes with two lines from near the centre to its ends.
        EXPECT_EQ(RecordedVertices(DRAW_TRIANGLES), 18 * c.segments + (c.precise ? 2 * 18 : 0));
    }
    // A thin band grades from both edges to its centre line: two strips.
    Clear();
    // Steps of 18 degrees do not divide 120 evenly, so a seventh segment begins at 108. Two strips
    // of two triangles make 12 vertices a segment, 84 in total.
    CVidMode::DrawEllipseArc(0, 120, CPoint(32, 32), 15, 15, 0xFF, false, 1.5f, 0);
    EXPECT_EQ(RecordedVertices(DRAW_TRIANGLES), 12 * 7) << "0, 18, ... 108";
}

TEST_F(VidModeShapes, OutlineEllipsesFollowTheirRadii) {
    Clear();
    CVidMode::DrawOutlineEllipse(CPoint(32, 32), 24, 14, 0x0000FF);
    const std::vector<uint32_t> frame = ReadFrame();
    EXPECT_GT(RedNear(frame, 56, 32), 0x80);
    EXPECT_GT(RedNear(frame, 8, 32), 0x80);
    EXPECT_GT(RedNear(frame, 32, 46), 0x80);
    EXPECT_GT(RedNear(frame, 32, 18), 0x80);
    EXPECT_TRUE(IsGrey(frame, 32, 32));
    EXPECT_TRUE(IsGrey(frame, 45, 32));
}

TEST_F(VidModeShapes, TheReticleIsFourArcsMovedByThePulse) {
    // At tick 0 the sine is 0, so the pulse is -1: the arcs move one pixel towards the
    // centre's opposite sides as four fixed-form arcs would be drawn by hand.
    Clear();
    CVidMode::DrawReticle(CPoint(32, 32), 20, 14, 0x00FF00, 0);
    // Recorded() must be taken before the flush, which empties the record for the arcs drawn by
    // hand.
    const std::vector<CRecorded> reticle = Recorded();
    DrawFlush_GL();
    const int p = -1;
    // The final 45 turns each arc, so 15-75 is centred on 90 degrees, which is below the centre
    // because y grows downwards. The pulse moves its centre to (32, 33), putting its lowest point
    // at 33 + 14 = 47. The other three arcs follow at left, top and right.
    CVidMode::DrawEllipseArc(15, 75, CPoint(32, 32 - p), 20, 14, 0x00FF00, true, 1.5f, 45);
    CVidMode::DrawEllipseArc(105, 165, CPoint(32 + p, 32), 20, 14, 0x00FF00, true, 1.5f, 45);
    CVidMode::DrawEllipseArc(195, 255, CPoint(32, 32 + p), 20, 14, 0x00FF00, true, 1.5f, 45);
    CVidMode::DrawEllipseArc(285, 345, CPoint(32 - p, 32), 20, 14, 0x00FF00, true, 1.5f, 45);
    const std::vector<CRecorded> byHand = Recorded();
    ASSERT_EQ(reticle.size(), byHand.size());
    for (size_t i = 0; i < reticle.size(); i++) {
        ASSERT_EQ(reticle[i].vertices.size(), byHand[i].vertices.size());
        for (size_t v = 0; v < reticle[i].vertices.size(); v++) {
            EXPECT_EQ(reticle[i].vertices[v].x, byHand[i].vertices[v].x);
            EXPECT_EQ(reticle[i].vertices[v].y, byHand[i].vertices[v].y);
            EXPECT_EQ(reticle[i].vertices[v].color, byHand[i].vertices[v].color);
        }
    }

    // The arcs cover the four sides and leave the diagonals open.
    Clear();
    CVidMode::DrawReticle(CPoint(32, 32), 20, 14, 0x0000FF, 0);
    const std::vector<uint32_t> frame = ReadFrame();
    EXPECT_GT(RedNear(frame, 32, 47), 0x80) << "bottom, moved down by one";
    EXPECT_GT(RedNear(frame, 32, 17), 0x80) << "top";
    EXPECT_GT(RedNear(frame, 53, 32), 0x80) << "right";
    EXPECT_GT(RedNear(frame, 11, 32), 0x80) << "left";
    // The offset (14, 10) lies on the ellipse itself, since 0.49 + 0.51 = 1, so a low value proves
    // a gap in the curve and not just a point beside it. 0x42 is the grey plus a small tolerance.
    EXPECT_LE(RedNear(frame, 32 + 14, 32 + 10), 0x42) << "diagonal gap";
    EXPECT_LE(RedNear(frame, 32 - 14, 32 - 10), 0x42) << "diagonal gap";
}

TEST(VidModeEllipseSteps, OctantStepsOfTheMidpointEllipse) {
    struct Case {
        int a, b;
        std::vector<uint8_t> steps;
    };
    const Case cases[] = {
        {4, 4, {0, 1, 0}},
        {0, 5, {1}},
        {5, 0, {1}},
    };
    for (const Case& c : cases) {
        // The vector starts with stale values and more entries than any case needs, which shows
        // that old contents are replaced and the size is cut to the number of steps returned.
        std::vector<uint8_t> out = {9, 9, 9, 9, 9, 9};
        EXPECT_EQ(CVidMode::GetEllipseArcPixelList(c.a, c.b, out), static_cast<int>(c.steps.size()));
        EXPECT_EQ(out, c.steps) << c.a << " x " << c.b;
    }
    // A long flat ellipse: the list grows as it needs (no fixed buffer of max(a, b)), and
    // one octant takes fewer steps than the major half-axis.
    std::vector<uint8_t> out;
    const int n = CVidMode::GetEllipseArcPixelList(30000, 2, out);
    EXPECT_EQ(static_cast<size_t>(n), out.size());
    EXPECT_GT(n, 1000);
    EXPECT_LT(n, 30000);
}

TEST_F(VidModeShapes, TheOldReticleDrawsFourArcsAroundTheCentre) {
    Clear();
    CVIDMODE_RETICLE_DESCRIPTION description;
    description.centre = CPoint(32, 32);
    description.rx = 20;
    description.ry = 15;
    description.xGap = 6;
    description.yGap = 6;
    EXPECT_TRUE(CVidMode::DrawOldReticle(description, CRect(0, 0, 1, 1), 0x0000FF));
    std::vector<uint8_t> steps;
    const int n = CVidMode::GetEllipseArcPixelList(20, 15, steps);
    // The arcs are placed from the number of octant steps, with integer division throughout. If n
    // were 13, g would be 4 and q 3, so cx = 9 and cy = 12, and the outermost points would all lie
    // 24 pixels from the centre: 9 + 5 * 3 and 12 + 3 * 4.
    const int g = (n - 1) / 3, q = (n - 1) / 4;
    const int cx = 20 + 6 - 5 * g + 3, cy = 15 + 6 - 4 * q + 3;
    const std::vector<uint32_t> frame = ReadFrame();
    // The outermost point of each arc: left, top, right, bottom.
    EXPECT_GT(RedNear(frame, 32 - cx - 5 * q, 32, 2), 0x80);
    EXPECT_GT(RedNear(frame, 32, 32 - cy - 3 * g, 2), 0x80);
    EXPECT_GT(RedNear(frame, 32 + cx + 5 * q, 32, 2), 0x80);
    EXPECT_GT(RedNear(frame, 32, 32 + cy + 3 * g, 2), 0x80);
    EXPECT_TRUE(IsGrey(frame, 32, 32));
}

TEST_F(VidModeShapes, PolygonOutlinesAreOpaqueOnePixelLinesMovedByTheOffset) {
    const CPoint square[] = {{15, 15}, {45, 15}, {45, 45}, {15, 45}};
    Clear();
    // The offset is subtracted, so the square from 15 to 45 appears from 10 to 40.
    EXPECT_TRUE(CVidMode::OutlinePoly(square, 4, SCREEN, 0x0000FF, CPoint(5, 5)));
    EXPECT_EQ(RecordedVertices(DRAW_LINES), 8) << "four edges, the closing one included";
    const std::vector<uint32_t> frame = ReadFrame();
    EXPECT_GT(RedNear(frame, 25, 10), 0xF0);
    EXPECT_GT(RedNear(frame, 10, 25), 0xF0) << "the closing edge";
    EXPECT_GT(RedNear(frame, 40, 25), 0xF0);
    EXPECT_TRUE(IsGrey(frame, 25, 25));

    // The two entry points treat an empty list differently: OutlinePoly() reports false,
    // OutlinePoly3d() reports true.
    EXPECT_FALSE(CVidMode::OutlinePoly(square, 0, SCREEN, 0x0000FF, CPoint()));
    EXPECT_TRUE(CVidMode::OutlinePoly3d(square, 0, SCREEN, 0x0000FF, CPoint()));
}

TEST_F(VidModeShapes, PolygonFillsAreQuarterOpaqueFansOfAnyNumberOfPoints) {
    // 300 points around a circle, one of them far beyond the screen: far more than the 88
    // a fixed index buffer would hold. The spike it makes is drawn too.
    std::vector<CPoint> points;
    for (int i = 0; i < 300; i++) {
        const double angle = 2 * 3.14159265358979 * i / 300;
        points.emplace_back(32 + static_cast<int>(std::lround(25 * std::cos(angle))),
                            32 + static_cast<int>(std::lround(25 * std::sin(angle))));
    }
    // Replaces the leftmost point of the circle, at angle pi, with one far to the right.
    points[150] = CPoint(100000, 5);
    Clear();
    EXPECT_TRUE(CVidMode::FillPoly3d(points.data(), 300, CRect(0, 0, 1, 1), 0xFF, CPoint(0, 0)));
    // A fan over n points has n - 2 triangles, hence 298 for 300 points.
    EXPECT_EQ(RecordedVertices(DRAW_TRIANGLES), 3 * 298);
    const std::vector<uint32_t> frame = ReadFrame();
    // 0x40 alpha of red over the grey.
    EXPECT_TRUE(Near(At(frame, 40, 40), 0xFF303070u, 3)) << std::hex << At(frame, 40, 40);
    EXPECT_TRUE(IsGrey(frame, 2, 62));

    // Moved by -offset; fewer than three points draw nothing.
    const CPoint triangle[] = {{30, 30}, {60, 30}, {30, 60}};
    Clear();
    // The triangle moves to (10, 10), (40, 10), (10, 40). Pixel (35, 35) was inside it before the
    // move and is outside now, so the two checks together prove the direction.
    CVidMode::FillPoly3d(triangle, 3, SCREEN, 0xFF, CPoint(20, 20));
    const std::vector<uint32_t> moved = ReadFrame();
    EXPECT_FALSE(IsGrey(moved, 15, 15));
    EXPECT_TRUE(IsGrey(moved, 35, 35));
    EXPECT_TRUE(CVidMode::FillPoly3d(triangle, 2, SCREEN, 0xFF, CPoint()));
    EXPECT_TRUE(Recorded().empty());
}

TEST_F(VidModeShapes, PointsAreOpaqueMovedByTheOffsetAndClippedRightAndBottomExclusive) {
    const CPoint points[] = {{5, 5}, {19, 5}, {20, 5}, {5, 20}, {-1, 5}};
    Clear();
    // Here the offset is added, unlike in OutlinePoly() and FillPoly3d(). The points land at x 15,
    // 29, 30, 15 and 9; the third touches the right edge, the fourth has y 30 on the bottom edge
    // and the fifth is left of the rectangle, so two remain.
    EXPECT_TRUE(CVidMode::DrawPoints3d(points, 5, CPoint(10, 10), CRect(10, 10, 30, 30), 0x0000FF, false));
    const std::vector<CRecorded> batches = Recorded();
    ASSERT_EQ(batches.size(), 1u);
    ASSERT_EQ(batches[0].vertices.size(), 2u);
    EXPECT_EQ(batches[0].vertices[0].x, 15);
    EXPECT_EQ(batches[0].vertices[1].x, 29);
    EXPECT_EQ(batches[0].vertices[0].color, 0xFF0000FFu);
    DrawFlush_GL();
    // With the last argument true, the same five points are all recorded, including those outside
    // the rectangle.
    CVidMode::DrawPoints3d(points, 5, CPoint(10, 10), CRect(10, 10, 30, 30), 0x0000FF, true);
    EXPECT_EQ(RecordedVertices(DRAW_POINTS), 5);
}

TEST_F(VidModeShapes, TriangleListsStopAt512Vertices) {
    const CPoint points[] = {{0, 0}, {10, 0}, {0, 10}};
    const uint32_t colours[] = {0xFF0000FFu, 0xFF00FF00u, 0xFFFF0000u};
    std::vector<uint16_t> indices(600);
    for (size_t i = 0; i < indices.size(); i++)
        indices[i] = static_cast<uint16_t>(i % 3);
    Clear();
    // The offset is added to the points: index 1 is (10, 0) and becomes (15, 6). Colours are
    // looked up by the same index as positions, so vertex 2 carries the third colour.
    CVidMode::DrawTris(colours, points, indices.data(), 600, CPoint(5, 6));
    const std::vector<CRecorded> batches = Recorded();
    ASSERT_EQ(batches.size(), 1u);
    ASSERT_EQ(batches[0].vertices.size(), 512u);
    EXPECT_EQ(batches[0].vertices[1].x, 15);
    EXPECT_EQ(batches[0].vertices[1].y, 6);
    EXPECT_EQ(batches[0].vertices[2].color, 0xFFFF0000u);
}

TEST_F(VidModeShapes, FillConvexPoly3dEmitsTheEndsOfTheEdgesThatSurviveClipping) {
    CVIDPOLY_VERTEX vertices[] = {{5, 5}, {25, 5}, {25, 100}, {5, 90}};
    CVidPoly poly;
    poly.SetPoly(vertices, 2);
    Clear();
    // Two vertices enclose no area, and the call reports 0 without filling.
    EXPECT_EQ(poly.FillConvexPoly3d(SCREEN, 0xFF0000FFu, 0, CPoint()), 0);
    poly.SetPoly(vertices, 4);
    EXPECT_EQ(poly.FillConvexPoly3d(CRect(0, 0, 30, 30), 0xFF0000FFu, 0, CPoint()), 1);
    const std::vector<CRecorded> batches = Recorded();
    ASSERT_EQ(batches.size(), 1u);
    EXPECT_EQ(batches[0].mode, DRAW_POINTS);
    // Edges 0-1, 1-2 (cut at the bottom edge, y 30) and 2-3 (outside): the closing edge is
    // not among them.
    ASSERT_EQ(batches[0].vertices.size(), 4u);
    // The ends are emitted in edge order, so entry 3 is the second end of edge 1-2, cut from y 100
    // to y 30.
    EXPECT_EQ(batches[0].vertices[3].x, 25);
    EXPECT_EQ(batches[0].vertices[3].y, 30);
}

// ---------------------------------------------------------------------------------------
// Quads

struct CQuadTex {
    int u0, v0, u1, v1; // texture coordinates at the top-left and bottom-right corners
    int x0, y0, x1, y1; // the corners
};

// The corners of the one quad recorded: vertex 0 is the top-left, vertex 5 the bottom-right.
CQuadTex RecordedQuad() {
    const std::vector<CRecorded> batches = Recorded();
    // Any other record than one batch of six vertices yields -1 throughout, which matches no
    // expected quad. The comparison then fails with a readable message instead of indexing past
    // the batch.
    if (batches.size() != 1 || batches[0].vertices.size() != 6) return {-1, -1, -1, -1, -1, -1, -1, -1};
    const CDrawVertex_GL& tl = batches[0].vertices[0];
    const CDrawVertex_GL& br = batches[0].vertices[5];
    return {tl.u, tl.v, br.u, br.v, tl.x, tl.y, br.x, br.y};
}

// EXPECT_EQ needs this comparison, and the stream operator below makes its failure messages show
// the coordinates.
bool operator==(const CQuadTex& a, const CQuadTex& b) {
    return a.u0 == b.u0 && a.v0 == b.v0 && a.u1 == b.u1 && a.v1 == b.v1 && a.x0 == b.x0 && a.y0 == b.y0 &&
           a.x1 == b.x1 && a.y1 == b.y1;
}

std::ostream& operator<<(std::ostream& out, const CQuadTex& q) {
    return out << "tex (" << q.u0 << ", " << q.v0 << ")-(" << q.u1 << ", " << q.v1 << ") at (" << q.x0 << ", " << q.y0
               << ")-(" << q.x1 << ", " << q.y1 << ")";
}

TEST_F(VidModeShapes, ImageQuadsAreClippedMirroredAndMovedPastTheBorder) {
    struct Case {
        const char* label;
        uint32_t flags;
        CPoint origin;
        CQuadTex expected;
    };
    // An image of 20 x 10 at (10, 5), clipped on the left and at the bottom by (15, 0, 64, 12):
    // the visible part is (15, 5)-(30, 12), texels (5, 0)-(20, 7).
    const Case cases[] = {
        {"plain", 0, {0, 0}, {5, 0, 20, 7, 15, 5, 30, 12}},
        {"mirrored in x", 0x10, {0, 0}, {15, 0, 0, 7, 15, 5, 30, 12}},
        {"mirrored in y", 0x20, {0, 0}, {5, 10, 20, 3, 15, 5, 30, 12}},
        {"past the border", 0x4000, {0, 0}, {6, 1, 21, 8, 15, 5, 30, 12}},
        {"from a sub-image", 0, {32, 64}, {37, 64, 52, 71, 15, 5, 30, 12}},
    };
    // Mirroring reverses the texels within the image and leaves the corners in place: in x, 5-20
    // of 20 becomes 15-0, and in y, 0-7 of 10 becomes 10-3. The border case shifts all texels by
    // one, and the sub-image case adds its origin, so 5 becomes 37 and 7 becomes 71.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Clear();
        CVidMode::DrawQuad(10, 5, CSize(20, 10), CRect(15, 0, 64, 12), c.origin, CSize(-1, -1), c.flags);
        EXPECT_EQ(RecordedQuad(), c.expected);
    }
    Clear();
    CVidMode::DrawQuad(10, 5, CSize(20, 10), CRect(15, 0, 64, 12));
    EXPECT_EQ(RecordedQuad(), (CQuadTex{5, 0, 20, 7, 15, 5, 30, 12}));
    DrawFlush_GL();
    // The clip begins exactly at the image's right edge, x 30. Image quads that merely touch are
    // dropped by both overloads, whereas the flat quads tested further down still record theirs.
    CVidMode::DrawQuad(10, 5, CSize(20, 10), CRect(30, 0, 64, 12));
    CVidMode::DrawQuad(10, 5, CSize(20, 10), CRect(30, 0, 64, 12), CPoint(), CSize(), 0);
    EXPECT_TRUE(Recorded().empty()) << "nothing visible";
}

TEST_F(VidModeShapes, StretchedQuadsMoveTheirTextureEdgesWithTheClip) {
    Clear();
    // The texture has two texels per pixel, so cutting 50 pixels from the left moves u to 100, and
    // keeping 25 rows ends v at 50.
    CVidMode::DrawQuad(CRect(0, 0, 100, 50), CRect(0, 0, 200, 100), CSize(), CRect(50, 0, 100, 25));
    EXPECT_EQ(RecordedQuad(), (CQuadTex{100, 0, 200, 50, 50, 0, 100, 25}));
    DrawFlush_GL();
    CVidMode::DrawQuad(CRect(0, 0, 100, 50), CRect(0, 0, 200, 100), CSize(), CRect(100, 0, 150, 25));
    EXPECT_TRUE(Recorded().empty()) << "no overlap";
    // A destination of no width has no scale in texels per pixel, so it must be dropped before its
    // texture edges are worked out.
    CVidMode::DrawQuad(CRect(10, 10, 10, 50), CRect(0, 0, 200, 100), CSize(), SCREEN);
    EXPECT_TRUE(Recorded().empty()) << "an empty destination";

    // Without a clip rectangle both rectangles pass through unchanged, here stretching 2 x 2
    // texels over 10 x 20 pixels.
    CVidMode::DrawQuad(CRect(3, 4, 13, 24), CRect(7, 8, 9, 10), CSize());
    EXPECT_EQ(RecordedQuad(), (CQuadTex{7, 8, 9, 10, 3, 4, 13, 24}));
}

TEST_F(VidModeShapes, FlatQuadsAreTheIntersectionAndTouchingStillCounts) {
    Clear();
    CVidMode::DrawQuad(CRect(10, 10, 30, 30), CRect(20, 0, 64, 25));
    const std::vector<CRecorded> batches = Recorded();
    ASSERT_EQ(batches.size(), 1u);
    EXPECT_EQ(batches[0].vertices[0].x, 20);
    EXPECT_EQ(batches[0].vertices[5].y, 25);
    DrawFlush_GL();
    // Touching at x 30 gives a quad of no width that is still recorded, the same rule as in
    // FillRect3d(). One pixel further apart, nothing is.
    CVidMode::DrawQuad(CRect(10, 10, 30, 30), CRect(30, 0, 64, 25));
    EXPECT_EQ(RecordedVertices(DRAW_TRIANGLES), 6);
    DrawFlush_GL();
    CVidMode::DrawQuad(CRect(10, 10, 30, 30), CRect(31, 0, 64, 25));
    EXPECT_TRUE(Recorded().empty());
    EXPECT_FALSE(CVidMode::PolyLine(SCREEN, nullptr, 0, 0, 0));
}

} // namespace
