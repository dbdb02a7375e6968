// Area-of-effect previews: the queue of shapes, the facing rule they turn by, and drawing at the
// pointer only while aiming inside the viewport, read back from the real OpenGL layer.
#include <gtest/gtest.h>

#include <vector>

#include "FixedPipelineWindow.h"
#include "WorldTest.h"
#include "area/cgamearea.h"
#include "area/vantorix.h"
#include "creature/objcreature.h"
#include "ui/vancursor.h"
#include "video/QuVideo.h"
#include "video/draw.h"

TEST(AreaOfEffect, ShapesQueueInOrderUntilCleared) {
    CVantorix view;
    view.AddAOECircle(CPoint(0, 0), 30, 0x0000FF);
    view.AddAOECone(CPoint(10, 20), 200, 90, 0x00FF00);
    view.AddAOERectangle(CPoint(5, 6), 7, 8, 0xFF0000);
    view.AddAOELine(CPoint(1, 2), CPoint(3, 4), 0x123456);
    view.AddAOECircle(CPoint(0, 0), 10, 0x0000FF);
    // The meaning of a and b depends on the kind: a circle repeats its radius in both, a rectangle
    // keeps its two sizes, and a line keeps its end point, so (3, 4) becomes a = 3 and b = 4.
    const struct {
        int kind, x, y, a, b;
        uint32_t colour;
    } expected[] = {{CVantorix::AOE_CIRCLE, 0, 0, 30, 30, 0x0000FF},
                    {CVantorix::AOE_CONE, 10, 20, 200, 90, 0x00FF00},
                    {CVantorix::AOE_RECTANGLE, 5, 6, 7, 8, 0xFF0000},
                    {CVantorix::AOE_LINE, 1, 2, 3, 4, 0x123456},
                    {CVantorix::AOE_CIRCLE, 0, 0, 10, 10, 0x0000FF}};
    // The count is asserted first because the loop below calls GetNext once per expected row and
    // would otherwise run off a shorter list.
    ASSERT_EQ(view.m_lAOEEntries.GetCount(), 5);
    POSITION pos = view.m_lAOEEntries.GetHeadPosition();
    for (const auto& e : expected) {
        const CAOEEntry* entry = view.m_lAOEEntries.GetNext(pos);
        EXPECT_EQ(entry->m_kind, e.kind);
        EXPECT_EQ(entry->m_point, CPoint(e.x, e.y));
        EXPECT_EQ(entry->m_a, e.a);
        EXPECT_EQ(entry->m_b, e.b);
        EXPECT_EQ(entry->m_colour, e.colour);
    }
    view.ClearAOE();
    EXPECT_TRUE(view.m_lAOEEntries.IsEmpty());
}

// The previews face along the ground: a vertical distance counts 4/3 before the facing is taken.
TEST(AreaOfEffect, DirectionScalesVerticalDistancesFirst) {
    // The cases cover both axes, two slanted lines and a zero distance, where both points are the
    // same.
    const struct {
        CPoint from, to;
    } cases[] = {{{0, 0}, {100, 0}}, {{0, 0}, {0, -100}}, {{50, 50}, {80, 73}}, {{0, 0}, {-60, 45}}, {{7, 7}, {7, 7}}};
    for (const auto& c : cases) {
        // Each coordinate is scaled and truncated before the difference is taken. From y 50 to 73
        // this gives 66 and 97, a distance of 31, whereas scaling the difference of 23 would give
        // 30.
        const CPoint from(c.from.x, c.from.y * 4 / 3), to(c.to.x, c.to.y * 4 / 3);
        EXPECT_EQ(CVantorix::GetDirection(c.from, c.to), CGameSprite::GetDirection(from, to));
    }
    EXPECT_EQ(CVantorix::GetDirection(CPoint(0, 0), CPoint(100, 0)), 12) << "east";
    // 100 across and 20 down faces east on the screen but east-south-east on the ground.
    EXPECT_EQ(CGameSprite::GetDirection(CPoint(0, 0), CPoint(100, 20)), 12);
    // The 20 down becomes 20 * 4 / 3 = 26, which is enough to move the facing from 12 to 13.
    EXPECT_EQ(CVantorix::GetDirection(CPoint(0, 0), CPoint(100, 20)), 13);
    EXPECT_EQ(CVantorix::AOEPulse(0), -1);
    // Both bounds are exclusive, so the pulse stays strictly between -4 and 2 at every sampled
    // tick.
    for (uint32_t ticks = 0; ticks < 2000; ticks += 37) {
        EXPECT_GT(CVantorix::AOEPulse(ticks), -4);
        EXPECT_LT(CVantorix::AOEPulse(ticks), 2);
    }
}

namespace {

using fixedwindow::SIZE;

// Sets up a world and a real window with everything a preview needs in order to draw: the area
// target cursor, and a pointer at (32, 32) inside a viewport that fills the window. Each test then
// changes one condition or adds shapes.
class AoeDraw : public CWorldTest {
  protected:
    void SetUp() override {
        // The base fixture comes first, because m_area and m_app are used below.
        CWorldTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(m_window.Open(SIZE));
        m_view = &m_area->m_cVantorix;
        m_view->m_areaSize = CSize(640, 480);
        m_view->InitViewPort(CRect(0, 0, SIZE, SIZE));
        m_view->SetViewPosition(0, 0, 1);
        m_app->m_ptMouse = CPoint(32, 32);
        m_app->m_pObjectCursor->m_nCurrentCursor = CVantorix::CURSOR_AREA_TARGET;
    }
    void TearDown() override {
        // Closed before the world is torn down, the reverse of the order in SetUp.
        m_window.Close();
        CWorldTest::TearDown();
    }
    // The lit pixels of the frame drawn since the last read.
    static int Lit() {
        // Counts pixels with any colour in the low 24 bits; the top byte is masked off, so alpha
        // alone does not make a pixel lit.
        std::vector<uint32_t> pixels(SIZE * SIZE);
        DrawReadPixels(0, 0, SIZE, SIZE, pixels.data());
        int lit = 0;
        for (uint32_t pixel : pixels)
            lit += (pixel & 0x00FFFFFFu) != 0 ? 1 : 0;
        return lit;
    }
    CFixedPipelineWindow m_window;
    CVantorix* m_view = nullptr;
    CVidMode m_mode{SIZE, SIZE, false, false};
};

} // namespace

TEST_F(AoeDraw, PreviewsDrawOnlyWhileAimingInsideTheViewport) {
    m_view->AddAOECircle(CPoint(0, 0), 20, 0xFFFFFF);
    m_view->AddAOELine(CPoint(5, 5), CPoint(0, 0), 0x00FF00);
    m_view->RenderAOE(&m_mode);
    EXPECT_GT(Lit(), 20);

    m_app->m_pObjectCursor->m_nCurrentCursor = 4;
    m_view->RenderAOE(&m_mode);
    // Zero also requires that the pixels of the first render are gone by this read.
    EXPECT_EQ(Lit(), 0) << "another cursor";

    // The aiming cursor is restored, so that the smaller viewport is the only reason left for
    // drawing nothing.
    m_app->m_pObjectCursor->m_nCurrentCursor = CVantorix::CURSOR_AREA_TARGET;
    m_view->InitViewPort(CRect(0, 0, 16, 16));
    m_view->RenderAOE(&m_mode);
    EXPECT_EQ(Lit(), 0) << "the pointer lies beyond the viewport";
    EXPECT_EQ(m_view->m_lAOEEntries.GetCount(), 2) << "drawing keeps the queue";
}

// A rectangle preview stands at the pointer whatever its own origin.
TEST_F(AoeDraw, ARectangleIsOutlinedAroundThePointer) {
    // The origin (100, 100) is far from the pointer at (32, 32), so an outline drawn at the origin
    // would not count as near.
    m_view->AddAOERectangle(CPoint(100, 100), 10, 10, 0xFFFFFF);
    m_view->RenderAOE(&m_mode);
    std::vector<uint32_t> pixels(SIZE * SIZE);
    DrawReadPixels(0, 0, SIZE, SIZE, pixels.data());
    int nearPointer = 0, far = 0;
    for (int y = 0; y < SIZE; ++y)
        for (int x = 0; x < SIZE; ++x) {
            // OpenGL returns rows from the bottom up, so screen row y is found at row SIZE - 1 -
            // y; row 0 is the last one in the buffer.
            if ((pixels[static_cast<size_t>(SIZE - 1 - y) * SIZE + static_cast<size_t>(x)] & 0xFFFFFF) == 0) continue;
            // The accepted square reaches 20 pixels to each side of the pointer, which leaves room
            // around a rectangle of size 10.
            if (std::abs(x - 32) <= 20 && std::abs(y - 32) <= 20)
                ++nearPointer;
            else
                ++far;
        }
    EXPECT_GT(nearPointer, 20);
    // A single lit pixel outside that square fails the test, so a second outline elsewhere in the
    // window would be noticed.
    EXPECT_EQ(far, 0);
}
