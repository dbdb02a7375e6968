// Walls over sprites: which walls of the layout cover a sprite, thinning of long outlines, bad
// ranges of the layout, and walls cut out of the effect surface for real.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string_view>
#include <vector>

#include "FixedPipelineWindow.h"
#include "GameDataWriters.h"
#include "WedWalls.h"
#include "WorldTest.h"
#include "area/cgamearea.h"
#include "area/vantorix.h"
#include "core/QuDimm.h"
#include "core/QuResGame.h"
#include "video/QuVidCell.h"
#include "video/QuVideo.h"
#include "video/draw.h"

namespace {

// The sloped one-sided wall: its line runs from (100, 300) up to (300, 200).
const std::vector<CPoint> SLOPED = {{100, 300}, {300, 200}, {300, 100}, {100, 100}};

class Walls : public CWorldTest {
  protected:
    // A layout of 20 x 16 tiles (1280 x 1024 pixels: a wall-group grid of 2 x 3 cells) with the
    // walls and groups given, bound to the view.
    bool Bind(const std::vector<CWedWall>& walls, const std::vector<std::vector<uint16_t>>& groups,
              const char* name = "WALLWD") {
        CWedLayout file;
        file.overlays = {CWedLayer{20, 16}};
        AddWalls(file, walls, groups);
        m_layouts.push_back(WriteWedLayout(file).bytes);
        const std::vector<unsigned char>& bytes = m_layouts.back();
        Serve(name, CGameArea::RESOURCE_TYPE_WED,
              std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
        auto* wed = dynamic_cast<CResWED*>(dimmGetResObject(CResRef(name), CGameArea::RESOURCE_TYPE_WED, false));
        if (wed == nullptr || m_area->m_cVantorix.AttachWED(wed, 0, CVantorix::MODE_DAY) == 0) return false;
        m_area->m_pResWED = wed;
        return true;
    }
    std::vector<int32_t> Covering(const CPoint& at, const CRect& rect, uint32_t flags = 0) {
        std::vector<int32_t> out;
        m_area->m_cVantorix.GetCoveringWalls(at, rect, flags, out);
        return out;
    }
    std::vector<std::vector<unsigned char>> m_layouts;
};

CRect Around(const CPoint& feet) { return CRect(feet.x - 20, feet.y - 60, feet.x + 20, feet.y); }

} // namespace

TEST_F(Walls, AOneSidedWallCoversOnlyWhatStandsBehindItsLine) {
    ASSERT_TRUE(Bind({{SLOPED, CVantorix::POLYGON_ONE_SIDED},
                      {{{600, 400}, {700, 400}, {700, 300}}, CVantorix::POLYGON_ONE_SIDED},  // level line y 400
                      {{{500, 100}, {500, 300}, {550, 200}}, CVantorix::POLYGON_ONE_SIDED}}, // upright line
                     {{0, 1, 2}, {}, {}, {}, {}, {}}));
    const struct {
        CPoint feet;
        uint32_t flags;
        std::vector<int32_t> covering;
    } cases[] = {
        {{200, 249}, 0, {0}},                                  // 1 pixel above the sloped line
        {{200, 250}, 0, {0}},                                  // on it
        {{200, 251}, 0, {}},                                   // 1 pixel below: in front
        {{200, 249}, CVantorix::CLIPPING_IGNORE_VERTICAL, {}}, // one-sided walls never cover then
        {{650, 399}, 0, {1}},                                  // above a level line
        {{650, 400}, 0, {}},                                   // on a level line is in front
        {{520, 150}, 0, {}},                                   // an upright line hides nothing
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.feet.x << "," << c.feet.y << " flags " << c.flags);
        EXPECT_EQ(Covering(c.feet, Around(c.feet), c.flags), c.covering);
    }
}

TEST_F(Walls, DisabledShortAndDistantWallsNeverCoverWhileAWallInTwoCellsComesTwice) {
    const std::vector<CPoint> square = {{600, 400}, {700, 400}, {700, 520}, {600, 520}};
    // The square straddles the grid's first and second columns and rows.
    ASSERT_TRUE(Bind({{square, 0},
                      {square, CVantorix::POLYGON_DISABLED},
                      {{{600, 400}, {700, 500}}, 0},
                      {{{10, 10}, {50, 10}, {50, 50}}, 0}},
                     {{0, 1, 2, 3}, {0}, {}, {0}, {}, {}}));
    EXPECT_EQ(Covering(CPoint(650, 600), CRect(630, 450, 670, 600)), (std::vector<int32_t>{0, 0, 0}));
    EXPECT_TRUE(Covering(CPoint(900, 900), CRect(880, 840, 920, 900)).empty());
    EXPECT_TRUE(Covering(CPoint(650, 600), CRect(670, 600, 630, 450)).empty()) << "an upside-down rectangle";
}

TEST_F(Walls, LongOutlinesAreThinnedFromFortyVertices) {
    const auto circle = [](int count, int radius) {
        std::vector<CPoint> out;
        for (int n = 0; n < count; ++n) {
            const double a = 6.283185307 * n / count;
            out.emplace_back(500 + static_cast<int>(radius * std::cos(a)),
                             500 + static_cast<int>(radius * std::sin(a)));
        }
        return out;
    };
    const std::vector<CPoint> small39 = circle(39, 300), big40 = circle(40, 300), dense = circle(400, 300);
    EXPECT_EQ(CVantorix::FilterVerts(small39.data(), 39, 0), small39);
    const std::vector<CPoint> thinned = CVantorix::FilterVerts(big40.data(), 40, 0);
    ASSERT_LT(thinned.size(), 40u);
    EXPECT_EQ(thinned.front(), big40.front());
    EXPECT_EQ(thinned.size(), 1u + 13u) << "the first vertex and every third one, all far apart";
    // Many vertices more than 10 pixels apart: the 10-pixel rule keeps more than the 20-pixel one would.
    const std::vector<CPoint> kept = CVantorix::FilterVerts(dense.data(), 400, 0);
    EXPECT_GT(kept.size(), 60u);
    EXPECT_LT(kept.size(), 400u);
    // Line-only walls leave their first two vertices out before counting.
    std::vector<CPoint> lined = small39;
    lined.insert(lined.begin(), {CPoint(0, 0), CPoint(1000, 0)});
    EXPECT_EQ(CVantorix::FilterVerts(lined.data(), 41, CVantorix::POLYGON_LINE_ONLY), small39);
    // A zig-zag across the layout's whole 16-bit range: each kept vertex is 60000 pixels from the
    // last, whose square passes 32 bits, and stays far.
    std::vector<CPoint> zigzag;
    for (int n = 0; n < 40; ++n)
        zigzag.emplace_back(n % 2 == 0 ? 0 : 60000, 10 * n);
    const std::vector<CPoint> wide = CVantorix::FilterVerts(zigzag.data(), 40, 0);
    ASSERT_EQ(wide.size(), 1u + 13u);
    for (size_t n = 1; n < wide.size(); ++n)
        EXPECT_EQ(wide[n], zigzag[3 * n - 2]);
}

namespace {

using fixedwindow::SIZE;

// Walls cut for real out of the renderer's work surface.
class WallCut : public Walls {
  protected:
    void SetUp() override {
        Walls::SetUp();
        ASSERT_NO_FATAL_FAILURE(m_window.Open(SIZE));
        m_app->m_cVideo.m_pCurrentVidMode = &m_mode;
    }
    void TearDown() override {
        m_app->m_cVideo.m_pCurrentVidMode = nullptr;
        m_window.Close();
        Walls::TearDown();
    }
    // Locks a 40 x 60 surface rectangle, white and opaque, and returns its first pixel.
    uint32_t* LockWhite() {
        const CRect rect(0, 0, 40, 60);
        m_mode.FXLock(rect, 0);
        uint32_t* surface = DrawLockSurface(0, 0, GL_LINEAR);
        const int pitch = DrawSurfacePitch() / 4;
        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < 40; ++x)
                surface[y * pitch + x] = 0xFFFFFFFFu;
        return surface;
    }
    static uint32_t At(const uint32_t* surface, int x, int y) { return surface[y * (DrawSurfacePitch() / 4) + x]; }
    CFixedPipelineWindow m_window;
    CVidMode m_mode{SIZE, SIZE, false, false};
};

} // namespace

// The sprite stands with its feet at (200, 300), its rectangle (180, 240)-(220, 300). A small wall
// (rasterised) covers its left half above y 270; a large one (filled directly) its right half.
TEST_F(WallCut, CoveringWallsAreCutOutOrHalvedWithBothFills) {
    ASSERT_TRUE(Bind({{{{150, 230}, {200, 230}, {200, 270}, {150, 270}}, CVantorix::POLYGON_CONVEX},
                      {{{200, 100}, {400, 100}, {400, 270}, {200, 270}}, 0}},
                     {{0, 1}, {}, {}, {}, {}, {}}));
    CVantorix& view = m_area->m_cVantorix;
    const CRect rect(180, 240, 220, 300);

    uint32_t* surface = LockWhite();
    EXPECT_EQ(view.FXRenderClippingPolys(200, 300, 0, CPoint(0, 0), rect, 0, 0), 1);
    EXPECT_EQ(view.m_nWallsDrawn, 2);
    EXPECT_EQ(view.m_polygonMasks.size(), 1u) << "only the small wall is rasterised";
    EXPECT_EQ(view.m_polygonOutlines.size(), 1u);
    EXPECT_EQ(At(surface, 5, 5), 0u) << "(185, 245) lies under the small wall";
    EXPECT_EQ(At(surface, 30, 5), 0u) << "(210, 245) lies under the large wall";
    EXPECT_EQ(At(surface, 5, 50), 0xFFFFFFFFu) << "(185, 290) is below both";

    surface = LockWhite();
    view.FXRenderClippingPolys(200, 300, 0, CPoint(0, 0), rect, 1, 0);
    EXPECT_EQ(At(surface, 5, 5), 0x7FFFFFFFu) << "dithered: alpha halved";
    EXPECT_EQ(At(surface, 5, 50), 0xFFFFFFFFu);

    m_mode.m_nFade = 0;
    EXPECT_EQ(view.FXRenderClippingPolys(200, 300, 0, CPoint(0, 0), rect, 0, 0), 1);
    EXPECT_EQ(view.m_nWallsDrawn, 0) << "nothing while fully faded";
    view.FreeWED();
    EXPECT_TRUE(view.m_polygonMasks.empty());
    m_mode.m_nFade = CVidMode::NUM_FADE_FRAMES;
    EXPECT_EQ(view.FXRenderClippingPolys(200, 300, 0, CPoint(0, 0), rect, 0, 0), 0) << "no layout";
}

TEST_F(Walls, ClippedBlitsMirrorTheReferencePointAndAFadedScreenTakesNothing) {
    ASSERT_TRUE(Bind({}, {}));
    CVantorix& view = m_area->m_cVantorix;
    view.InitViewPort(CRect(0, 0, 640, 480));
    view.SetViewPosition(100, 100, 1);
    const CRect frame(0, 0, 50, 80);
    const CRect clip(-10, -70, 40, 10);
    const struct {
        CPoint at;
        uint32_t flags;
        CRect expected;
    } cases[] = {
        {{300, 250}, 0, CRect(180, 10, 230, 90)},
        {{300, 250}, CVantorix::MIRROR_FX, CRect(150, 10, 200, 90)},         // reference x 50 - 10
        {{300, 250}, CVantorix::MIRROR_FX_UPDOWN, CRect(180, 70, 230, 150)}, // reference y 80 - 70
        {{50, 50}, 0, CRect(-21, -141, 29, -61)},                            // outside: offset (-1, -1)
    };
    for (const auto& c : cases)
        EXPECT_EQ(view.GetBltClip(frame, c.at.x, c.at.y, 10, 70, c.flags, clip), c.expected) << c.flags;

    CVidMode mode(640, 480, false, false);
    m_app->m_cVideo.m_pCurrentVidMode = &mode;
    CVidCell cell;
    cell.SetTintColor(0x1E3C5A);
    m_game->m_bTimeStopGreyscale = 1;
    view.FXRender(&cell, 10, 10, 0, 0);
    EXPECT_EQ(cell.GetTintColor(), 0x1E3C5Au) << "the grey is for the one draw";
    mode.m_nFade = 0;
    CRect rect = frame;
    EXPECT_EQ(view.FXRender(&cell, 10, 10, 0, 0), 1);
    EXPECT_TRUE(view.FXBltFromClipped(rect, 300, 250, 10, 70, 0, clip));
    m_app->m_cVideo.m_pCurrentVidMode = nullptr;
    EXPECT_EQ(view.FXRender(&cell, 10, 10, 0, 0), 0) << "no video mode";
}
