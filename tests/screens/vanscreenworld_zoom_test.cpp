#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "WorldTest.h"
#include "app/QuorinLua.h"
#include "screens/vanscreenworld.h"
#include "video/QuVideo.h"

namespace {

// The visible area is 2048 x 1536 pixels, its view 1024 x 768 at zoom 1 from (100, 50); the area
// map's background item is Height() high (Vantorix_GetArea answers it fourth).
class WorldZoom : public CWorldTest {
  protected:
    void SetUp() override {
        CWorldTest::SetUp();
        // The area map's background is asked of the interface's Lua.
        if (g_lua == nullptr) {
            g_lua = luaL_newstate();
            m_ownLua = true;
        }
        m_savedIn = CVantorix::MAXZOOM_IN;
        m_savedOut = CVantorix::MAXZOOM_OUT;
        m_savedWidth = CVidMode::SCREENWIDTH;
        m_savedHeight = CVidMode::SCREENHEIGHT;
        CVidMode::SCREENWIDTH = 1024;
        CVidMode::SCREENHEIGHT = 768;
        CVantorix::MAXZOOM_OUT = 3.0f;
        m_game->m_options.m_bAreaMapZoom = 1;
        View().m_areaSize = CSize(2048, 1536);
        View().SetViewPort(CRect(0, 0, 1024, 768));
        View().SetViewPosition(100, 50, 1);
        SetBackground(0);
    }
    void TearDown() override {
        CVantorix::MAXZOOM_IN = m_savedIn;
        CVantorix::MAXZOOM_OUT = m_savedOut;
        CVidMode::SCREENWIDTH = m_savedWidth;
        CVidMode::SCREENHEIGHT = m_savedHeight;
        luaL_dostring(g_lua, "Vantorix_GetArea = nil");
        CWorldTest::TearDown();
        if (m_ownLua) {
            lua_close(g_lua);
            g_lua = nullptr;
        }
    }
    static void SetBackground(int height) {
        const std::string chunk =
            "function Vantorix_GetArea(name) if name == 'AREA_MAP_BACKGROUND' then return 0, 0, 1024, " +
            std::to_string(height) + " end end";
        ASSERT_EQ(luaL_dostring(g_lua, chunk.c_str()), LUA_OK);
    }
    CVantorix& View() { return m_area->m_cVantorix; }
    CScreenWorld& World() { return *m_app->m_pEngineWorld; }
    CPoint Centre() {
        int32_t x = 0, y = 0;
        View().GetViewPosition(x, y);
        return CPoint(x + View().m_rectViewPort.Width() / 2, y + View().m_rectViewPort.Height() / 2);
    }
    // The zooms of the ticks until the tween ends (at most limit ticks).
    std::vector<float> Run(int limit = 30) {
        std::vector<float> zooms;
        while (World().m_zoomTween.m_bActive != 0 && limit-- > 0) {
            World().ZoomTweenStep();
            zooms.push_back(View().m_fZoom);
        }
        return zooms;
    }
    bool m_ownLua = false;
    float m_savedIn = 0, m_savedOut = 0;
    uint16_t m_savedWidth = 0, m_savedHeight = 0;
};

} // namespace

// Opening the map zooms out over 11 ticks, 0 to 100 percent of the way in tenths, until the whole
// area fits; closing brings the kept view back the same way.
TEST_F(WorldZoom, TheMapTweenTakesElevenStepsOutAndBack) {
    const CPoint before = Centre();
    World().ZoomToMap(true);
    const std::vector<float> out = Run();
    ASSERT_EQ(out.size(), 11u);
    for (size_t step = 0; step < out.size(); ++step)
        EXPECT_FLOAT_EQ(out[step], 1.0f + 0.1f * static_cast<float>(step)) << step;
    EXPECT_EQ(Centre(), CPoint(1024, 768)) << "the area's middle";
    World().ResetZoom();
    const std::vector<float> back = Run();
    ASSERT_EQ(back.size(), 11u);
    EXPECT_FLOAT_EQ(back.front(), 2.0f);
    EXPECT_FLOAT_EQ(back.back(), 1.0f);
    EXPECT_EQ(Centre(), before);
}

// The background's height counts against the viewport's: the area must fit above it, and the end
// centre moves up by half the background at the new zoom.
TEST_F(WorldZoom, TheMapBackgroundLeavesLessRoomAndNoRoomStartsNothing) {
    SetBackground(256);
    World().ZoomToMap(true);
    EXPECT_FLOAT_EQ(World().m_zoomTween.m_zoomTo, 1536.0f / 512.0f);
    EXPECT_EQ(World().m_zoomTween.m_centreTo, CPoint(1024, 768 - 384));
    World().m_zoomTween = CScreenWorld::CZoomTween();
    // A background as high as the viewport leaves no room: no tween, no division by zero.
    for (int height : {768, 2000}) {
        SetBackground(height);
        World().ZoomToMap(true);
        EXPECT_EQ(World().m_zoomTween.m_bActive, 0) << height;
        EXPECT_FLOAT_EQ(View().m_fZoom, 1.0f) << height;
    }
}

// A map that fits already starts no tween, but closing still tweens back to the kept view.
TEST_F(WorldZoom, AnAreaThatFitsStartsNoTweenButClosingStillTweensBack) {
    View().m_areaSize = CSize(1024, 768);
    World().ZoomToMap(true);
    EXPECT_EQ(World().m_zoomTween.m_bActive, 0);
    World().m_fSavedZoom = 0.8f;
    World().m_savedViewCentre = CPoint(600, 400);
    World().ResetZoom();
    EXPECT_EQ(World().m_zoomTween.m_bActive, 1);
    const std::vector<float> back = Run();
    ASSERT_EQ(back.size(), 11u);
    EXPECT_FLOAT_EQ(back.back(), 0.8f);
    EXPECT_EQ(Centre(), CPoint(600, 400));
}

// Closing in the middle of the zoom-out turns the tween back from the step reached; with "Area
// Map Zoom" off the zoom changes in one tick.
TEST_F(WorldZoom, ClosingMidTweenReversesAndTheOptionOffJumps) {
    World().ZoomToMap(true);
    for (int tick = 0; tick < 4; ++tick)
        World().ZoomTweenStep();
    EXPECT_FLOAT_EQ(View().m_fZoom, 1.3f);
    World().ResetZoom();
    EXPECT_EQ(World().m_zoomTween.m_step, 6);
    const std::vector<float> back = Run();
    ASSERT_EQ(back.size(), 5u) << "steps 6 to 10 of the way back";
    EXPECT_FLOAT_EQ(back.front(), 1.4f);
    EXPECT_FLOAT_EQ(back.back(), 1.0f);

    m_game->m_options.m_bAreaMapZoom = 0;
    World().ZoomToMap(true);
    EXPECT_EQ(Run(), std::vector<float>{2.0f});
    World().ResetZoom();
    EXPECT_EQ(Run(), std::vector<float>{1.0f});
}

// The zoom limits follow the screen: twice the size of 1024 x 768 halves both; the zoom keeps its
// ratio to the limit it was nearer to (from the start-up limits 0.5 and 1.4, where the two differ).
TEST_F(WorldZoom, AResizeScalesTheLimitsAndKeepsTheZoomsPlace) {
    World().WindowResized(1024, 768);
    EXPECT_FLOAT_EQ(CVantorix::MAXZOOM_IN, 0.5f);
    EXPECT_FLOAT_EQ(CVantorix::MAXZOOM_OUT, 3.0f);
    CVidMode::SCREENWIDTH = 2048;
    CVidMode::SCREENHEIGHT = 1536;
    World().WindowResized(2048, 1536);
    EXPECT_FLOAT_EQ(CVantorix::MAXZOOM_IN, 0.25f);
    EXPECT_FLOAT_EQ(CVantorix::MAXZOOM_OUT, 1.5f);

    struct Case {
        float zoom;
        uint16_t width, height;
        float expected;
        const char* why;
    } const cases[] = {
        {1.2f, 2048, 1536, 1.2f / 1.4f * 1.5f, "nearer the outer limit"},
        {0.6f, 1024, 768, 0.6f / 0.5f * 0.5f, "nearer the inner limit"},
    };
    for (const Case& c : cases) {
        CVantorix::MAXZOOM_IN = 0.5f;
        CVantorix::MAXZOOM_OUT = 1.4f;
        View().SetZoom(c.zoom);
        CVidMode::SCREENWIDTH = c.width;
        CVidMode::SCREENHEIGHT = c.height;
        World().WindowResized(c.width, c.height);
        EXPECT_FLOAT_EQ(View().m_fZoom, c.expected) << c.why;
    }
}
