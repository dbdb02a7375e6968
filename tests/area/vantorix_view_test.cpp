// Where the view looks: holding the position to the area, timed scrolling with its exact
// position, and zoom with its limits and rubber band.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "WorldTest.h"
#include "app/QuorinLua.h"
#include "area/cgamearea.h"
#include "area/vantorix.h"
#include "ui/ui.h"
#include "ui/uiLua.h"
#include "ui/uiMenu.h"
#include "ui/uiParse.h"
#include "video/QuVideo.h"

namespace {

uint32_t g_clock = 0;

// A 640 x 480 viewport over an area of 2000 x 1500 pixels; the scroll clock advances 20 ms a step.
class ViewGeometry : public CWorldTest {
  protected:
    void SetUp() override {
        CWorldTest::SetUp();
        g_clock = 1000;
        CVantorix::s_pScrollClock = [] { return g_clock += 20; };
        view().InitViewPort(CRect(0, 0, 640, 480));
        view().m_nLastScrollTick = g_clock;
        view().m_areaSize = CSize(2000, 1500);
        m_game->m_options.m_bShowBlackSpace = 1;
        m_game->m_options.m_bZoomLock = 0;
    }
    void TearDown() override {
        CVantorix::s_pScrollClock = nullptr;
        CWorldTest::TearDown();
    }
    CVantorix& view() { return m_area->m_cVantorix; }
};

} // namespace

TEST_F(ViewGeometry, PositionsAreHeldToTheAreaWithHalfAViewportOfBlackSpace) {
    const struct {
        bool black;
        CPoint request, held;
    } cases[] = {
        {true, CPoint(-1000, -1000), CPoint(-320, -240)}, {true, CPoint(5000, 5000), CPoint(2000 - 320, 1500 - 240)},
        {false, CPoint(-10, -10), CPoint(0, 0)},          {false, CPoint(5000, 5000), CPoint(2000 - 640, 1500 - 480)},
        {false, CPoint(300, 200), CPoint(300, 200)},
    };
    for (const auto& c : cases) {
        m_game->m_options.m_bShowBlackSpace = c.black ? 1 : 0;
        m_area->m_nScrollState = 0;
        view().SetViewPosition(c.request.x, c.request.y, 1);
        EXPECT_EQ(view().m_ptCurrentPosition, c.held) << c.request.x;
        EXPECT_EQ(m_area->m_nScrollState, c.held == c.request ? 0 : 9) << "a held position blocks edge scrolling";
    }
}

// An area narrower than the viewport is centred: max_x = 320 + 219 - 640 = -101 gives -51.
TEST_F(ViewGeometry, ANarrowAreaIsCentredWithBlackSpace) {
    view().m_areaSize = CSize(219, 1500);
    int32_t x = -20, y = 100;
    view().FitViewPosition(x, y, view().m_rectViewPort);
    EXPECT_EQ(x, -51);
    EXPECT_EQ(y, 100);
    // Further left than the centre is kept (within the margin).
    x = -200;
    view().FitViewPosition(x, y, view().m_rectViewPort);
    EXPECT_EQ(x, -200);
}

// The sidebars let the view pass the left and right edges by their widths, the dialogue panel
// (or the message log) on the action bar the bottom edge by its height plus the bar's.
TEST_F(ViewGeometry, SidebarsAndTheDialoguePanelWidenTheLimits) {
    if (g_lua == nullptr) {
        ASSERT_EQ(bootstrapLua(), LUA_OK);
    }
    uiLoadFunctions();
    uiResetForTests();
    const char* menus = "menu { name 'LEFT_SIDEBAR' label { name 'leftSidebarBackground' area 0 0 100 700 } }\n"
                        "menu { name 'RIGHT_SIDEBAR' label { name 'rightSidebarBackground' area 0 0 80 700 } }\n"
                        "menu { name 'WORLD_ACTIONBAR' label { area 0 0 1 1 } }\n"
                        "menu { name 'WORLD_DIALOG' label { name 'worldDialogBackground' area 0 0 500 200 } }\n"
                        "menu { name 'WORLD_MESSAGES' label { name 'messagesRect' area 0 0 500 150 } }";
    ASSERT_TRUE(uiLoadMenuText(menus, static_cast<int>(strlen(menus))));
    m_game->m_options.m_bShowBlackSpace = 0;
    auto held = [this](int32_t x, int32_t y) {
        view().FitViewPosition(x, y, view().m_rectViewPort);
        return CPoint(x, y);
    };
    EXPECT_EQ(held(-1000, 5000), CPoint(0, 1500 - 480)) << "no menus, no black space";
    uiPush("LEFT_SIDEBAR");
    uiPush("RIGHT_SIDEBAR");
    uiPush("WORLD_ACTIONBAR");
    uiPush("WORLD_MESSAGES");
    EXPECT_EQ(held(-1000, 5000), CPoint(-100, 150 + 60 + 1500 - 480));
    EXPECT_EQ(held(5000, -1000), CPoint(80 + 2000 - 640, 0));
    uiPush("WORLD_DIALOG");
    EXPECT_EQ(held(0, 5000).y, 200 + 60 + 1500 - 480) << "the dialogue panel before the message log";
    view().m_fZoom = 1.5f;
    EXPECT_EQ(held(-1000, 0).x, -150) << "menu sizes grow with the zoom";
    view().m_fZoom = 1.0f;
    uiPop("LEFT_SIDEBAR");
    EXPECT_EQ(held(-1000, 0).x, 0);
    uiResetForTests();
}

// The options' switch (page 6, id 69) applies to the visible area's view at once: a view resting in
// the black space before the top left corner is pulled into the area when the switch goes off,
// and may go back there when it is on again. Without a party no view is placed yet.
TEST_F(ViewGeometry, SwitchingBlackSpaceOffPullsTheVisibleViewIntoTheAreaAtOnce) {
    m_game->m_nCharacters = 1;
    view().SetViewPosition(-300, -200, 1);
    ASSERT_EQ(view().m_ptCurrentPosition, CPoint(-300, -200));
    m_game->m_options.SetOption(69, 0, 6);
    EXPECT_EQ(m_game->m_options.GetOption(69, 6), 0);
    EXPECT_EQ(view().m_ptCurrentPosition, CPoint(0, 0));
    m_game->m_options.SetOption(69, 1, 6);
    EXPECT_EQ(m_game->m_options.GetOption(69, 6), 1);
    view().SetViewPosition(-300, -200, 1);
    EXPECT_EQ(view().m_ptCurrentPosition, CPoint(-300, -200));

    m_game->m_nCharacters = 0;
    m_game->m_options.SetOption(69, 0, 6);
    EXPECT_EQ(view().m_ptCurrentPosition, CPoint(-300, -200)) << "no party, no view to hold";
    // Another options block leaves the session's view alone (the session's switch is off here, so
    // a hold would pull the view in).
    m_game->m_nCharacters = 1;
    CGameOptions copy = m_game->m_options;
    copy.SetOption(69, 0, 6);
    EXPECT_EQ(view().m_ptCurrentPosition, CPoint(-300, -200));
}

TEST_F(ViewGeometry, ScreenPointsConvertThroughTheZoomedViewport) {
    view().m_rectScreen = CRect(100, 50, 740, 530);
    view().m_rectViewPort = CRect(150, 75, 1110, 795); // zoom 1.5
    view().m_ptCurrentPosition = CPoint(300, 400);
    EXPECT_EQ(view().ScreenToViewport(CPoint(420, 290)), CPoint(150 + 480, 75 + 360));
    EXPECT_EQ(view().ScreenToWorld(CPoint(420, 290)), CPoint(300 + 480, 400 + 360));
    // Left of the screen rectangle the viewport point is clamped to 0 first.
    EXPECT_EQ(view().ScreenToWorld(CPoint(-500, 290)).x, 300 - 150);
}

// WorldToScreen undoes ScreenToWorld at every zoom the view takes, including viewports whose
// width the zoom did not divide evenly: zoomed in, every area point the view shows comes back from
// its screen point; zoomed out, every screen point comes back from its area point. Each area point
// also lands on the screen point whose share holds it, so a click there is a click on it.
TEST_F(ViewGeometry, WorldToScreenIsTheInverseOfScreenToWorld) {
    struct Case {
        const char* name;
        CRect viewport;
    };
    const Case cases[] = {
        {"zoom 1", CRect(100, 50, 740, 530)},
        {"zoomed in to 0.5", CRect(50, 25, 370, 265)},
        {"zoomed in to about 0.7", CRect(70, 35, 518, 371)},
        {"zoomed out to 1.5", CRect(150, 75, 1110, 795)},
        {"zoomed out to about 2.3", CRect(230, 115, 1702, 1219)},
    };
    view().m_rectScreen = CRect(100, 50, 740, 530);
    view().m_ptCurrentPosition = CPoint(300, 400);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        view().m_rectViewPort = c.viewport;
        const bool zoomedIn = c.viewport.Width() <= 640;
        const CPoint first = view().ScreenToWorld(CPoint(100, 50));
        const CPoint end = view().ScreenToWorld(CPoint(739, 529));
        for (int32_t x = first.x; x <= end.x; ++x) {
            const CPoint screen = view().WorldToScreen(CPoint(x, 400 + (x - first.x) % 300));
            ASSERT_GE(screen.x, 100);
            ASSERT_LT(screen.x, 740);
            const CPoint back = view().ScreenToWorld(screen);
            if (zoomedIn) {
                ASSERT_EQ(back, CPoint(x, 400 + (x - first.x) % 300)) << "area x " << x;
            } else {
                // The screen point's share: from its own area point up to the next one's.
                ASSERT_LE(back.x, x);
                ASSERT_GT(view().ScreenToWorld(CPoint(screen.x + 1, screen.y)).x, x) << "area x " << x;
            }
        }
        for (int32_t x = 100; x < 740; ++x) {
            const CPoint screen(x, 50 + (x - 100) % 480);
            const CPoint there = view().WorldToScreen(view().ScreenToWorld(screen));
            if (!zoomedIn) {
                ASSERT_EQ(there, screen) << "screen x " << x;
            } else {
                ASSERT_EQ(view().ScreenToWorld(there), view().ScreenToWorld(screen)) << "screen x " << x;
            }
        }
    }
    // Far points stop at the ends of the range, and a viewport without size puts everything on
    // the screen's corner.
    view().m_rectViewPort = CRect(50, 25, 370, 265);
    view().m_ptCurrentPosition = CPoint(-2000000000, -2000000000);
    EXPECT_EQ(view().WorldToScreen(CPoint(2000000000, 2000000000)), CPoint(INT32_MAX, INT32_MAX));
    view().m_rectViewPort = CRect(50, 25, 50, 25);
    EXPECT_EQ(view().WorldToScreen(CPoint(500, 600)), CPoint(100, 50));
}

// At speed 4 and 20 ms a step: 16000 exact units across, 12000 down, 8000 down on a diagonal.
TEST_F(ViewGeometry, ATimedScrollMovesLevelOrDiagonallyByTheVerticalOffset) {
    const struct {
        int32_t dy;
        CPoint step;
    } cases[] = {
        {-1, CPoint(1, -1)}, // less than one vertical step above: level, and y snaps to the target
        {1, CPoint(1, 0)},   // one pixel below: diagonal (x by 3/4 of a step, y by half a step)
        {-100, CPoint(1, -1)},
    };
    for (const auto& c : cases) {
        view().SetViewPosition(100, 100, 1);
        view().m_ptScrollDest = CPoint(900, 100 + c.dy);
        view().Scroll(view().m_ptScrollDest, 4);
        SCOPED_TRACE(c.dy);
        if (c.dy == -1) {
            EXPECT_EQ(view().m_nExactX, 100 * 10000 + 16000);
            EXPECT_EQ(view().m_nExactY, 99 * 10000);
        } else if (c.dy == 1) {
            EXPECT_EQ(view().m_nExactX, 100 * 10000 + 12000);
            EXPECT_EQ(view().m_nExactY, 100 * 10000 + 8000);
        } else {
            EXPECT_EQ(view().m_nExactX, 100 * 10000 + 12000);
            EXPECT_EQ(view().m_nExactY, 100 * 10000 - 8000);
        }
        EXPECT_EQ(view().m_ptCurrentPosition, CPoint(101, static_cast<int32_t>(view().m_nExactY / 10000)));
        EXPECT_NE(view().m_ptScrollDest, CPoint(-1, -1));
    }
    // Within one step on both axes the scroll arrives and ends.
    view().SetViewPosition(100, 100, 1);
    view().m_ptScrollDest = CPoint(101, 101);
    view().Scroll(view().m_ptScrollDest, 4);
    EXPECT_EQ(view().m_ptCurrentPosition, CPoint(101, 101));
    EXPECT_EQ(view().m_ptScrollDest, CPoint(-1, -1));
}

// A step of a timed scroll moves by the time since the last one, also when the clock wrapped in
// between: the same 20 ms step just before the wrap and across it.
TEST_F(ViewGeometry, AScrollStepAcrossTheClocksWrapMovesByItsTimeAlone) {
    std::vector<int64_t> moved;
    for (const uint32_t last : {1000u, 0xFFFFFFFFu - 9}) {
        view().SetViewPosition(100, 100, 1);
        view().m_ptScrollDest = CPoint(900, 100);
        g_clock = last;
        view().m_nLastScrollTick = last;
        view().Scroll(view().m_ptScrollDest, 4);
        moved.push_back(view().m_nExactX - 100 * 10000);
    }
    EXPECT_GT(moved[0], 0);
    EXPECT_EQ(moved[1], moved[0]);
}

// Past the left border the position is held at 0 while the destination stays where it was.
TEST_F(ViewGeometry, AScrollTheAreaBlocksEndsAfterElevenUnchangedSteps) {
    m_game->m_options.m_bShowBlackSpace = 0;
    view().SetViewPosition(0, 500, 1);
    view().m_ptScrollDest = CPoint(-4000, 500);
    for (int step = 1; step <= 10; ++step) {
        view().Scroll(view().m_ptScrollDest, 4);
        ASSERT_EQ(view().m_ptScrollDest, CPoint(-4000, 500)) << step;
    }
    EXPECT_EQ(view().m_ptCurrentPosition, CPoint(0, 500));
    view().Scroll(view().m_ptScrollDest, 4);
    EXPECT_EQ(view().m_ptScrollDest, CPoint(-1, -1));
}

TEST_F(ViewGeometry, JumpsAndProportionalScrollsEndWhereTheyShould) {
    view().SetViewPosition(100, 100, 1);
    view().Scroll(CPoint(700, 300), 0);
    EXPECT_EQ(view().m_ptCurrentPosition, CPoint(700, 300));
    EXPECT_EQ(view().m_ptScrollDest, CPoint(-1, -1));
    view().m_ptScrollDest = CPoint(300, 100);
    view().Scroll(view().m_ptScrollDest, -4); // a quarter of (400, 200) per step
    EXPECT_EQ(view().m_ptCurrentPosition, CPoint(600, 250));
    view().m_ptScrollDest = CPoint(600, 251);
    view().Scroll(view().m_ptScrollDest, -4); // the y step rounds to 0: the scroll snaps
    EXPECT_EQ(view().m_ptCurrentPosition, CPoint(600, 251));
    EXPECT_EQ(view().m_ptScrollDest, CPoint(-1, -1));
}

TEST_F(ViewGeometry, ZoomLimitsFollowTheScreenSizeAndRequestsStayWithinThem) {
    const float scale = std::max(CVidMode::SCREENWIDTH / 1024.0f, CVidMode::SCREENHEIGHT / 768.0f);
    EXPECT_FLOAT_EQ(CVantorix::MAXZOOM_IN, 0.5f / scale);
    EXPECT_FLOAT_EQ(CVantorix::MAXZOOM_OUT, 3.0f / scale);
    view().AdjustZoom(10.0f);
    EXPECT_EQ(view().m_fZoom, CVantorix::MAXZOOM_OUT);
    view().SetZoom(0.1f);
    EXPECT_EQ(view().m_fZoom, CVantorix::MAXZOOM_IN);
    EXPECT_EQ(view().m_rectViewPort.Width(), static_cast<int32_t>(640 * CVantorix::MAXZOOM_IN));
    view().SetZoomEnabled(0);
    EXPECT_EQ(view().m_fZoom, 1.0f);
    view().AdjustZoom(0.5f);
    EXPECT_EQ(view().m_fZoom, 1.0f) << "zooming off ignores adjustments";
    view().SetZoomEnabled(1);
    EXPECT_EQ(view().m_fZoom, CVantorix::MAXZOOM_IN);

    m_game->m_options.m_bZoomLock = 1;
    view().SetZoom(2.0f);
    EXPECT_EQ(view().m_fZoom, 1.0f);
    EXPECT_EQ(view().m_bZoomHeld, 0);
    EXPECT_EQ(view().m_rectViewPort, CRect(0, 0, 640, 480));
}

TEST_F(ViewGeometry, ReleasedZoomSpringsHalfWayBackEachTick) {
    ASSERT_GE(CVantorix::MAXZOOM_OUT, 2.0f);
    view().SetZoom(2.0f);
    view().ReleaseZoom();
    EXPECT_EQ(view().m_fZoom, 2.0f) << "a held zoom stays";
    view().SetZoom(0.0f);
    for (float expected : {1.7f, 1.55f, 1.475f}) {
        view().ReleaseZoom();
        EXPECT_FLOAT_EQ(view().m_fZoom, expected);
    }
    view().SetZoom(1.0f);
    view().SetZoom(0.0f);
    view().ReleaseZoom();
    EXPECT_FLOAT_EQ(view().m_fZoom, 1.0f) << "inside the band the factor stays";
    // The viewport keeps its centre while the factor changes.
    view().SetViewPosition(500, 500, 1);
    view().SetZoom(1.5f);
    EXPECT_EQ(view().m_ptCurrentPosition, CPoint(500 + 320 - 480, 500 + 240 - 360));
}
