// Rain and snow: the drops and flakes that advance, their fold into a scrolled view, their
// pause, the flakes' melting, and their drawing read back as pixels.
#include <gtest/gtest.h>

#include <vector>

#include "FixedPipelineWindow.h"
#include "WorldTest.h"
#include "area/careafile.h"
#include "area/cweather.h"
#include "video/QuVideo.h"

namespace {

// Positions are fixed point with 1024 units to a pixel, so x = 400 pixels is stored as 409600.
constexpr int SHIFT = 10; // CParticle::RESOLUTION_INC
constexpr int VIEW = 200;

// Tells whether a particle shows in the view. The screen row is three quarters of y minus the
// height z: y = 440 pixels on the ground shows at row 330, and at z = 10 at row 320. All four
// edges count as inside, and the 64-bit sums keep large positions from overflowing.
bool Inside(const CParticle& particle, const CRect& view) {
    const int64_t x = particle.m_x;
    const int64_t s = ((static_cast<int64_t>(particle.m_y) * 3) >> 2) - particle.m_z;
    return x >= (static_cast<int64_t>(view.left) << SHIFT) && x <= (static_cast<int64_t>(view.right) << SHIFT) &&
           s >= (static_cast<int64_t>(view.top) << SHIFT) && s <= (static_cast<int64_t>(view.bottom) << SHIFT);
}

} // namespace

class Storms : public CWorldTest {
  protected:
    void SetUp() override {
        CWorldTest::SetUp();
        m_area->m_header.m_areaType = CAreaFileHeader::TYPE_WEATHER;
        m_area->m_cVantorix.m_areaSize = CSize(4000, 4000);
        m_area->m_cVantorix.InitViewPort(CRect(0, 0, VIEW, VIEW));
        m_area->m_cVantorix.SetViewPosition(400, 300, 1);
    }
    // Asks the area for its position instead of repeating the requested one, so the checks follow
    // the place where the view really is.
    CRect View() const {
        int32_t x = 0;
        int32_t y = 0;
        m_area->m_cVantorix.GetViewPosition(x, y);
        return CRect(x, y, x + VIEW, y + VIEW);
    }
    CPoint Position() const { return CPoint(View().left, View().top); }
};

TEST_F(Storms, OnlyTheFirstThirdOfTheDropsAdvance) {
    CRainStorm rain;
    rain.GenerateDrops(Position(), CRect(0, 0, VIEW, VIEW));
    ASSERT_EQ(rain.m_nDrops, 750);
    // A copy by value, taken before the update, so the later comparison sees whether the drop in
    // the array has changed.
    const CRainDrop later = rain.m_pDrops[250];
    // Well above the ground: a drop that lands keeps its vertical speed.
    rain.m_pDrops[249].m_z = 50 << SHIFT;
    rain.AsynchronousUpdate();
    EXPECT_EQ(rain.m_pDrops[0].m_vx, CRainDrop::VELOCITY_LIGHT_WIND_INC);
    // Drops 249 and 250 are the two sides of the limit: a third of 750 is 250, so 249 is the last
    // drop that advances and 250 the first that does not.
    EXPECT_EQ(rain.m_pDrops[249].m_vz, -CParticle::GRAVITY) << "it falls";
    EXPECT_EQ(rain.m_pDrops[250].m_vx, 0);
    EXPECT_EQ(rain.m_pDrops[250].m_z, later.m_z);
    EXPECT_EQ(rain.m_pDrops[250].m_x, later.m_x);
}

TEST_F(Storms, PausedDropsTakeTheirDriftButStayAndFlakesNeitherMoveNorMelt) {
    CRainStorm rain;
    CSnowStorm snow;
    rain.GenerateDrops(Position(), CRect(0, 0, VIEW, VIEW));
    snow.GenerateFlakes(Position(), CRect(0, 0, VIEW, VIEW));
    // A landed flake with one count left would finish melting in the next running update, so an
    // unchanged countdown proves that the pause also holds the melting.
    snow.m_pFlakes[0].m_z = 0;
    snow.m_pFlakes[0].m_meltCountdown = 1;
    const CRainDrop drop = rain.m_pDrops[7];
    const CSnowFlake flake = snow.m_pFlakes[3];
    // The two ways to pause are tried one at a time: first the timer is stopped with no time stop,
    // then the timer runs under a time stop of 5.
    for (int paused : {0, 1}) {
        m_game->m_worldTimer.m_active = paused == 0 ? 0 : 1;
        m_game->m_nTimeStop = paused == 1 ? 5 : 0;
        rain.AsynchronousUpdate();
        snow.AsynchronousUpdate();
    }
    // The drift is added even while paused, once in each of the two updates, but it does not reach
    // the position until time runs again.
    EXPECT_EQ(rain.m_pDrops[7].m_vx, 2 * CRainDrop::VELOCITY_LIGHT_WIND_INC);
    EXPECT_EQ(rain.m_pDrops[7].m_z, drop.m_z);
    EXPECT_EQ(rain.m_pDrops[7].m_x, drop.m_x);
    EXPECT_EQ(snow.m_pFlakes[3].m_z, flake.m_z);
    EXPECT_EQ(snow.m_pFlakes[3].m_x, flake.m_x);
    EXPECT_EQ(snow.m_pFlakes[0].m_meltCountdown, 1);
    EXPECT_EQ(snow.m_pFlakes[0].m_z, 0);
}

TEST_F(Storms, ScrollingFoldsTheParticlesIntoTheNewView) {
    m_game->m_worldTimer.m_active = 0; // nothing moves: only the fold
    // Right, up, a jump of several view widths and heights, and a small diagonal. The jump of 1500
    // by 900 over a view of 200 shows that folding a single view size would not be enough.
    const CPoint steps[] = {CPoint(37, 0), CPoint(0, -45), CPoint(1500, 900), CPoint(-3, 2)};
    CRainStorm rain;
    CSnowStorm snow;
    rain.GenerateDrops(Position(), CRect(0, 0, VIEW, VIEW));
    snow.GenerateFlakes(Position(), CRect(0, 0, VIEW, VIEW));
    for (const CPoint& step : steps) {
        const CRect old = View();
        // Only particles that were inside the old view have to be inside the new one, so their
        // state is noted before the view moves.
        std::vector<bool> dropsIn, flakesIn;
        for (int i = 0; i < CRainStorm::DROPS_ADVANCED; ++i)
            dropsIn.push_back(Inside(rain.m_pDrops[i], old));
        for (int i = 0; i < CSnowStorm::FLAKES; ++i)
            flakesIn.push_back(Inside(snow.m_pFlakes[i], old));
        m_area->m_cVantorix.SetViewPosition(old.left + step.x, old.top + step.y, 1);
        const CRect view = View();
        // Makes sure that the view has really moved; otherwise the fold checks would pass without
        // any fold.
        ASSERT_NE(view.left * 10000 + view.top, old.left * 10000 + old.top);
        rain.AsynchronousUpdate();
        snow.AsynchronousUpdate();
        int folded = 0;
        for (int i = 0; i < CRainStorm::DROPS_ADVANCED; ++i) {
            if (dropsIn[i]) {
                EXPECT_TRUE(Inside(rain.m_pDrops[i], view))
                    << "drop " << i << " after " << step.x << "," << step.y << " x " << rain.m_pDrops[i].m_x << " y "
                    << rain.m_pDrops[i].m_y << " z " << rain.m_pDrops[i].m_z << " view " << view.left << "," << view.top
                    << "," << view.right << "," << view.bottom;
                ++folded;
            }
        }
        for (int i = 0; i < CSnowStorm::FLAKES; ++i) {
            if (flakesIn[i]) {
                EXPECT_TRUE(Inside(snow.m_pFlakes[i], view)) << "flake " << i;
            }
        }
        // Guards against an empty test: more than 100 of the 250 drops must have been in view and
        // checked at each step.
        EXPECT_GT(folded, 100);
        // The storm remembers the view it has folded into, since the next fold is measured from
        // there.
        EXPECT_EQ(rain.m_rOldView.left, view.left);
    }
}

TEST_F(Storms, ALandedFlakeWaitsThirtyUpdatesAndReappearsAHundredPixelsUp) {
    CSnowStorm snow;
    snow.GenerateFlakes(Position(), CRect(0, 0, VIEW, VIEW));
    CSnowFlake& flake = snow.m_pFlakes[5];
    flake.m_z = 0;
    // Runs 29 updates, during which the flake lies still; the 30th, after the loop, lifts it to
    // 100 * 1024 = 102400 units and starts its countdown afresh.
    for (int update = 1; update < CSnowFlake::DEFAULT_MELT_TIME; ++update) {
        snow.AsynchronousUpdate();
        ASSERT_EQ(flake.m_z, 0) << update;
    }
    snow.AsynchronousUpdate();
    EXPECT_EQ(flake.m_z, 100 << SHIFT);
    EXPECT_EQ(flake.m_meltCountdown, CSnowFlake::DEFAULT_MELT_TIME);
    EXPECT_TRUE(flake.m_x >= View().left << SHIFT && flake.m_x < View().right << SHIFT);
}

TEST_F(Storms, AFlakeSwaysThenRestsThenSwaysTheOtherWay) {
    CSnowStorm snow;
    snow.GenerateFlakes(Position(), CRect(0, 0, VIEW, VIEW));
    CSnowFlake& flake = snow.m_pFlakes[0];
    // High enough not to land: 90 pixels are 92160 units, and 15 updates of 500 take off only
    // 7500.
    flake.m_z = 90 << SHIFT;
    flake.m_vx = CSnowFlake::DRIFT_VELOCITY;
    flake.m_driftCounter = 0;
    flake.m_driftPeriod = 5;
    const int32_t z = flake.m_z;
    std::vector<int32_t> sway;
    for (int update = 0; update < 15; ++update) {
        snow.AsynchronousUpdate();
        sway.push_back(flake.m_vx);
    }
    EXPECT_EQ(flake.m_z, z - 15 * 500) << "it sinks at a constant rate";
    // With a period of 5 the fifth update (index 4) ends the sway and the tenth (index 9) ends the
    // rest, so the indexes 3, 4, 8 and 9 are the values on both sides of each change.
    EXPECT_EQ(sway[3], CSnowFlake::DRIFT_VELOCITY);
    EXPECT_EQ(sway[4], 0);
    EXPECT_EQ(sway[8], 0);
    EXPECT_EQ(sway[9], -CSnowFlake::DRIFT_VELOCITY);
}

TEST_F(Storms, AnEmptyViewMakesParticlesWithoutDividing) {
    CRainStorm rain;
    CSnowStorm snow;
    // Width and height are 0 here, so a random position taken modulo the view size would divide by
    // zero. Each particle must land on the view's one position instead, 10 << 10 = 10240.
    rain.GenerateDrops(CPoint(10, 10), CRect(0, 0, 0, 0));
    snow.GenerateFlakes(CPoint(10, 10), CRect(0, 0, 0, 0));
    EXPECT_EQ(rain.m_pDrops[0].m_x, 10 << SHIFT);
    // The area's own view becomes empty as well, because the updates place returning particles by
    // it and not by the rectangle given above.
    m_area->m_cVantorix.InitViewPort(CRect(0, 0, 0, 0));
    for (int i = 0; i < 200; ++i) {
        rain.AsynchronousUpdate();
        snow.AsynchronousUpdate();
    }
    // Every drop ran out and came back over the one position of the empty view, drifting right
    // from there for the few ticks of its fall.
    const int64_t left = static_cast<int64_t>(View().left) << SHIFT;
    for (int i = 0; i < CRainStorm::DROPS_ADVANCED; ++i) {
        EXPECT_EQ(rain.m_pDrops[i].m_trailLength, 0) << i;
        EXPECT_GE(rain.m_pDrops[i].m_x, left) << i;
        // 20000 units are a little under 20 pixels, the room left for the drift during one fall.
        EXPECT_LE(rain.m_pDrops[i].m_x, left + 20000) << i;
        EXPECT_LE(rain.m_pDrops[i].m_z, 100 << SHIFT) << i;
    }
}

namespace {

using fixedwindow::SIZE;

class StormDraw : public Storms {
  protected:
    void SetUp() override {
        Storms::SetUp();
        ASSERT_NO_FATAL_FAILURE(m_window.Open(SIZE));
        DrawClear();
    }
    void TearDown() override {
        m_window.Close();
        Storms::TearDown();
    }
    static std::vector<uint32_t> Frame() { return ReadFrame(SIZE); }
    static uint32_t At(const std::vector<uint32_t>& frame, int x, int y) { return FramePixel(frame, SIZE, x, y); }
    // Counts pixels with any colour; the top byte is masked out, so an opaque black background
    // does not count.
    static int Lit(const std::vector<uint32_t>& frame) {
        int count = 0;
        for (uint32_t pixel : frame)
            if ((pixel & 0x00FFFFFFu) != 0) ++count;
        return count;
    }
    // Puts a particle at area (x, y) on the ground, y a multiple of 3.
    static void Place(CParticle& particle, int x, int y) {
        particle.m_x = x << SHIFT;
        particle.m_y = (y * 4 / 3) << SHIFT;
        particle.m_z = 0;
        particle.m_vx = particle.m_vy = particle.m_vz = 0;
    }

    CFixedPipelineWindow m_window;
};

} // namespace

TEST_F(StormDraw, FlakesDrawTheirDensityInTheScaledColourAtTheirViewPlace) {
    const CRect view(400, 300, 400 + SIZE, 300 + SIZE);
    const CRect screen(0, 0, SIZE, SIZE);
    CVidMode mode(SIZE, SIZE, false, false);
    CSnowStorm snow;
    snow.GenerateFlakes(CPoint(view.left, view.top), screen);
    for (int i = 0; i < CSnowStorm::FLAKES; ++i)
        Place(snow.m_pFlakes[i], 1000, 999); // out of view
    // Flake 0 is the only one left in view, at screen (420 - 400, 330 - 300) = (20, 30).
    Place(snow.m_pFlakes[0], 420, 330);
    snow.m_nDensity = 0;
    snow.Render(&mode, view, screen, 0x00FFFFFF);
    EXPECT_EQ(Lit(Frame()), 0) << "density 0 draws nothing";
    DrawClear();
    snow.m_nDensity = 1;
    snow.Render(&mode, view, screen, 0x00FFFFFF);
    const std::vector<uint32_t> frame = Frame();
    bool found = false;
    // Searches one pixel around the expected place, as the exact pixel a small shape covers
    // depends on how it is rasterised.
    for (int y = 29; y <= 31; ++y)
        for (int x = 19; x <= 21; ++x)
            if (At(frame, x, y) == 0x00E5E5E5u) found = true;
    EXPECT_TRUE(found) << "255 x 230 >> 8 per channel near (20, 30)";
}

TEST_F(StormDraw, DropsDrawStreaksFromTheirLastPlace) {
    const CRect view(400, 300, 400 + SIZE, 300 + SIZE);
    const CRect screen(0, 0, SIZE, SIZE);
    CVidMode mode(SIZE, SIZE, false, false);
    CRainStorm rain;
    rain.GenerateDrops(CPoint(view.left, view.top), screen);
    // All 750 drops are moved away, including those that never advance, so a streak in the frame
    // can come from drop 0 alone.
    for (int i = 0; i < CRainStorm::DROPS; ++i)
        Place(rain.m_pDrops[i], 1000, 999);
    Place(rain.m_pDrops[0], 430, 345);
    // The height lifts the drop on the screen: 345 - 300 - 10 = 35. A tick ago z was 20 pixels,
    // which gives row 25.
    rain.m_pDrops[0].m_z = 10 << SHIFT;
    rain.m_pDrops[0].m_vz = -(10 << SHIFT); // falling: a tick ago 10 pixels higher
    rain.m_nDensity = 1;
    rain.Render(&mode, view, screen, 0xFF00FF00);
    const std::vector<uint32_t> frame = Frame();
    // Now at screen (30, 35), a tick ago at (30, 25): a green streak between.
    int green = 0;
    // Rows 25 and 35 are the ends of the streak and are left out, since whether an end pixel is
    // drawn depends on the rasteriser.
    for (int y = 26; y <= 34; ++y)
        for (int x = 29; x <= 31; ++x)
            if ((At(frame, x, y) & 0x00FF00u) > 0x008000u) ++green;
    EXPECT_GE(green, 6);
    // The upper limit shows that a single thin streak was drawn and nothing else in the frame.
    EXPECT_LE(Lit(frame), 16);
}
