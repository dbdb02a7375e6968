// The view's tile passes drawn for real into a hidden window and read back: where the tiles land
// for a position, black for hidden cells and space beyond the area, the overlays and their
// animations, rain images, the day and night layouts, and the texture slots a frame uses.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FixedPipelineWindow.h"
#include "GameDataWriters.h"
#include "ImageWriters.h"
#include "WorldTest.h"
#include "area/cgamearea.h"
#include "area/cweather.h"
#include "area/vantorix.h"
#include "core/QuDimm.h"
#include "core/QuResGame.h"
#include "screens/vanscreenworld.h"
#include "video/QuVideo.h"
#include "video/draw.h"
#include "video/drawgl.h"

namespace {

constexpr int SIZE = 128;
// Colours as read back (0x00BBGGRR); full green would be the tiles' transparent key.
constexpr uint32_t RED = 0x0000FF, GREEN = 0x00C000, BLUE = 0xFF0000, YELLOW = 0x00FFFF, WHITE = 0xFFFFFF;

std::string_view View(const std::vector<unsigned char>& bytes) {
    return std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

class ViewDraw : public CWorldTest {
  protected:
    void SetUp() override {
        CWorldTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(m_window.Open(SIZE));
        m_pool.AttachSurfaces(CVRamPool::DEFAULT_SLOTS);
        m_game->m_options.m_bShowBlackSpace = 1;
        // Tile i of "COLORS" is flat: red, green, blue, yellow, white.
        ServeTiles("COLORS", {RED, GREEN, BLUE, YELLOW, WHITE});
    }
    void TearDown() override {
        m_area->m_cVantorix.FreeWED();
        m_window.Close();
        CWorldTest::TearDown();
    }
    // A tile set whose tile i is the flat colour colours[i] (given as 0x00BBGGRR).
    static void ServeTiles(const char* name, const std::vector<uint32_t>& colours) {
        std::vector<std::vector<uint8_t>> tiles;
        for (uint32_t colour : colours) {
            const uint32_t rgb = (colour & 0xFF) << 16 | (colour & 0xFF00) | (colour >> 16 & 0xFF);
            tiles.push_back(MakeTisPaletteTile({0, rgb}, std::vector<uint8_t>(4096, 1)));
        }
        const CImageBytes bytes = WriteTisPaletteTiles(tiles);
        Serve(name, 1003, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    }
    CResWED* ServeLayout(const char* name, const CWedLayout& file) {
        m_layouts.push_back(WriteWedLayout(file).bytes);
        Serve(name, CGameArea::RESOURCE_TYPE_WED, View(m_layouts.back()));
        auto* wed = dynamic_cast<CResWED*>(dimmGetResObject(CResRef(name), CGameArea::RESOURCE_TYPE_WED, false));
        EXPECT_NE(wed, nullptr);
        return wed;
    }
    CVantorix& Bind(const CWedLayout& file, uint16_t areaType = 0) {
        CVantorix& view = m_area->m_cVantorix;
        view.AttachVRamPool(&m_pool);
        EXPECT_EQ(view.AttachWED(ServeLayout("VIEWWD", file), areaType, CVantorix::MODE_DAY), 1);
        EXPECT_EQ(view.InitViewPort(CRect(0, 0, SIZE, SIZE)), 1);
        return view;
    }
    // One frame of the tile layers, read back; bottom row first.
    std::vector<uint32_t> Draw() {
        DrawClear();
        EXPECT_EQ(m_area->m_cVantorix.Render(nullptr, 0), CVantorix::RENDER_OK);
        return ReadFrame(SIZE);
    }
    static uint32_t At(const std::vector<uint32_t>& frame, int x, int y) { return FramePixel(frame, SIZE, x, y); }
    static bool Dark(uint32_t pixel) {
        return (pixel & 0xFF) < 8 && (pixel >> 8 & 0xFF) < 8 && (pixel >> 16 & 0xFF) < 8;
    }

    CFixedPipelineWindow m_window;
    CVRamPool m_pool;
    std::vector<std::vector<unsigned char>> m_layouts;
};

// 3 x 3 cells each showing tile (x + y) of COLORS.
CWedLayout Checkers() {
    CWedLayout file;
    file.overlays = {CWedLayer{3, 3, "COLORS", 0, {}, {0, 1, 2, 1, 2, 3, 2, 3, 4}}};
    return file;
}

} // namespace

TEST_F(ViewDraw, RenderIsRefusedBeforeTheViewportIsReady) {
    CVantorix& view = m_area->m_cVantorix;
    EXPECT_EQ(view.Render(nullptr, 0), CVantorix::RENDER_ERROR);
    view.AttachVRamPool(&m_pool);
    view.AttachWED(ServeLayout("VIEWWD", Checkers()), 0, CVantorix::MODE_DAY);
    EXPECT_EQ(view.Render(nullptr, 0), CVantorix::RENDER_ERROR) << "bound but InitViewPort not called";
}

// The first visible column and the width of its visible part for a view x.
TEST_F(ViewDraw, TheFirstTileAndItsOffsetFollowTheViewPosition) {
    CVantorix& view = Bind(Checkers());
    const struct {
        int32_t x, column, offset;
    } cases[] = {{0, 0, 64}, {70, 1, 58}, {64, 1, 64}, {-10, -1, 10}, {-64, -1, 0}};
    for (const auto& c : cases) {
        view.m_ptCurrentPosition = CPoint(c.x, 0);
        Draw();
        EXPECT_EQ(view.m_nFirstTileX, c.column) << c.x;
        EXPECT_EQ(view.m_nFirstTileOffsetX, c.offset) << c.x;
    }
    // A 128-pixel viewport at a multiple of 64: two whole columns plus the spare one.
    view.m_ptCurrentPosition = CPoint(0, 0);
    Draw();
    EXPECT_EQ(view.m_nVisibleTilesX, 3);
}

TEST_F(ViewDraw, APositionLeftOfAndAboveTheAreaShowsBlackSpace) {
    CVantorix& view = Bind(Checkers());
    view.SetViewPosition(-10, -10, 1);
    const std::vector<uint32_t> frame = Draw();
    EXPECT_EQ(view.m_nFirstTileX, -1);
    EXPECT_EQ(view.m_nFirstTileY, -1);
    EXPECT_EQ(view.m_nFirstTileOffsetX, 10);
    EXPECT_EQ(At(frame, 5, 5), 0u) << "beyond the area nothing is drawn";
    EXPECT_EQ(At(frame, 5, 40), 0u);
    EXPECT_EQ(At(frame, 12, 12), RED);   // cell (0, 0) starts at (10, 10)
    EXPECT_EQ(At(frame, 80, 12), GREEN); // cell (1, 0) at (74, 10)
    EXPECT_EQ(At(frame, 80, 80), BLUE);  // cell (1, 1)
    EXPECT_EQ(view.GetAttachedTileWindow(), CRect(0, 0, 2, 2)) << "columns -1 to 2 clamped to the area";
}

// Mask bit 0 hides the base: black without overlays, only the overlay with one.
TEST_F(ViewDraw, HiddenBaseCellsShowBlackOrTheirOverlayOnly) {
    ServeTiles("WATER", {WHITE});
    CWedLayout file;
    file.overlays = {
        CWedLayer{3, 1, "COLORS", 0, {CWedEntry{0, 1}, CWedEntry{0, 1, -1, 1}, CWedEntry{0, 1, -1, 3}}, {0}},
        CWedLayer{1, 1, "WATER"}};
    CVantorix& view = Bind(file);
    view.SetViewPosition(0, 0, 1);
    const std::vector<uint32_t> frame = Draw();
    EXPECT_EQ(At(frame, 30, 30), RED);
    EXPECT_TRUE(Dark(At(frame, 94, 30))) << std::hex << At(frame, 94, 30);
    view.SetViewPosition(64, 0, 1);
    EXPECT_EQ(At(Draw(), 94, 30), WHITE) << "mask 1 | 2: the overlay alone";
}

// Overlays step every 2 ticks, a base cell with divisor 5 every 5 ticks; a time stop shows frame 0.
TEST_F(ViewDraw, AnimationsFollowTheWorldTimeAndStopWithIt) {
    ServeTiles("WATER", {WHITE, YELLOW});
    CWedLayout file;
    file.overlays = {CWedLayer{2, 1, "COLORS", 0, {CWedEntry{0, 3, -1, 0, 5}, CWedEntry{0, 1, -1, 3}}, {0, 1, 2}},
                     CWedLayer{1, 1, "WATER", 0, {CWedEntry{0, 2}}, {0, 1}}};
    CVantorix& view = Bind(file);
    view.SetViewPosition(0, 0, 1);
    const uint32_t base[3] = {RED, GREEN, BLUE};
    const uint32_t water[2] = {WHITE, YELLOW};
    for (uint32_t time : {100u, 101u, 102u, 104u, 105u, 110u, 117u}) {
        m_game->m_worldTimer.m_gameTime = time;
        const std::vector<uint32_t> frame = Draw();
        EXPECT_EQ(At(frame, 30, 30), base[(time / 5) % 3]) << time;
        EXPECT_EQ(At(frame, 94, 30), water[(time / 2) % 2]) << time;
    }
    // During a time stop every frame is frame 0 whatever the time: 117, 118 and 120 would show
    // different frames of the base or the overlay.
    m_game->m_nTimeStop = 10;
    std::vector<std::vector<uint32_t>> stopped;
    for (uint32_t time : {117u, 118u, 120u}) {
        m_game->m_worldTimer.m_gameTime = time;
        stopped.push_back(Draw());
    }
    for (const auto& frame : stopped) {
        EXPECT_EQ(At(frame, 30, 30), At(stopped[0], 30, 30));
        EXPECT_EQ(At(frame, 94, 30), At(stopped[0], 94, 30));
    }
    EXPECT_NE(At(stopped[0], 30, 30), 0u);
    m_game->m_nTimeStop = 0;
}

TEST_F(ViewDraw, ADoorCellInItsSecondaryStateShowsItsSecondaryTileIfItHasOne) {
    CWedLayout file;
    file.overlays = {CWedLayer{2, 1, "COLORS", 0, {CWedEntry{0, 1, 4, 0, 0, 2}, CWedEntry{1, 1, -1, 0, 0, 2}}, {0, 1}}};
    CVantorix& view = Bind(file);
    view.SetViewPosition(0, 0, 1);
    const std::vector<uint32_t> frame = Draw();
    EXPECT_EQ(At(frame, 30, 30), WHITE);
    EXPECT_EQ(At(frame, 94, 30), GREEN) << "no secondary: the primary tile stays";
}

TEST_F(ViewDraw, RainSwitchesOverlaysToTheirRainImagesOnTheNextFrame) {
    ServeTiles("WATER", {WHITE, GREEN});
    ServeTiles("WATERR", {YELLOW});
    CWedLayout file;
    file.overlays = {CWedLayer{2, 1, "COLORS", 0, {CWedEntry{0, 1, -1, 3}, CWedEntry{0, 1, -1, 3}}, {0}},
                     CWedLayer{1, 1, "WATER", 0, {CWedEntry{0, 1}}, {0}}};
    CVantorix& view = Bind(file, CVantorix::AREA_WEATHER);
    view.SetViewPosition(0, 0, 1);
    EXPECT_EQ(At(Draw(), 30, 30), WHITE);
    view.m_nRainLevel = 40;
    EXPECT_EQ(At(Draw(), 30, 30), YELLOW);
    view.m_nRainLevel = 0;
    EXPECT_EQ(At(Draw(), 30, 30), WHITE);

    // Outside weather areas rain changes nothing.
    view.FreeWED();
    Bind(file, 0);
    view.SetViewPosition(0, 0, 1);
    view.m_nRainLevel = 40;
    EXPECT_EQ(At(Draw(), 30, 30), WHITE);
}

// The night layout is the day layout's name with "N"; the day name drops its last character.
TEST_F(ViewDraw, DawnAndDuskSwitchTheLayoutByName) {
    CWedLayout day;
    day.overlays = {CWedLayer{1, 1, "COLORS", 0, {}, {2}}};
    CWedLayout night;
    night.overlays = {CWedLayer{1, 1, "COLORS", 0, {}, {1}}};
    ServeLayout("AR0100N", night);
    CResWED* dayLayout = ServeLayout("AR0100", day);
    ASSERT_NE(dayLayout->Demand(), nullptr);
    m_area->m_pResWED = dayLayout;
    CVantorix& view = m_area->m_cVantorix;
    view.AttachVRamPool(&m_pool);
    view.AttachWED(dayLayout, CVantorix::AREA_NIGHT_VARIANT, CVantorix::MODE_DAY);
    view.InitViewPort(CRect(0, 0, SIZE, SIZE));
    view.SetViewPosition(0, 0, 1);
    EXPECT_EQ(At(Draw(), 30, 30), BLUE);
    view.m_dayNightMode[0] = CVantorix::MODE_NIGHT;
    EXPECT_EQ(At(Draw(), 30, 30), GREEN);
    ASSERT_NE(m_area->m_pResWED, nullptr);
    EXPECT_EQ(m_area->m_pResWED->GetResRef(), CResRef("AR0100N"));
    view.m_dayNightMode[0] = CVantorix::MODE_DAY;
    EXPECT_EQ(At(Draw(), 30, 30), BLUE);
    EXPECT_EQ(m_area->m_pResWED->GetResRef(), CResRef("AR0100"));
}

// Tiles that hold slots upload once; with the pool full the rest still draw, through a
// temporary texture each frame.
TEST_F(ViewDraw, SlotsUploadOnceAndTilesWithoutASlotStillDraw) {
    CVantorix& view = Bind(Checkers());
    view.SetViewPosition(0, 0, 1);
    Draw();
    const uint64_t first = m_pool.m_nUploads;
    EXPECT_EQ(first, 5u) << "tiles 0 to 4 show in the 3 x 3 cells the first frame draws";
    Draw();
    EXPECT_EQ(m_pool.m_nUploads, first) << "a steady frame uploads nothing";

    view.FreeWED();
    m_pool.AttachSurfaces(1);
    view.AttachWED(ServeLayout("VIEWWD", Checkers()), 0, CVantorix::MODE_DAY);
    view.InitViewPort(CRect(0, 0, SIZE, SIZE));
    view.SetViewPosition(0, 0, 1);
    const std::vector<uint32_t> frame = Draw();
    EXPECT_EQ(At(frame, 30, 30), RED);
    EXPECT_EQ(At(frame, 94, 30), GREEN);
    EXPECT_EQ(At(frame, 94, 94), BLUE);
    EXPECT_EQ(m_pool.GetUsedCount(), 1);
    const uint64_t before = m_pool.m_nUploads;
    Draw();
    EXPECT_GT(m_pool.m_nUploads, before) << "tiles without a slot are prepared every frame";
}

// A cell without frames, or an overlay whose pattern has none, draws nothing; a divisor of 0
// counts as 1; an index past the list or the tile set draws nothing either.
TEST_F(ViewDraw, CellsWithoutFramesOrWithBadIndicesDrawNothing) {
    ServeTiles("WATER", {WHITE});
    CWedLayout file;
    file.overlays = {CWedLayer{2,
                               2,
                               "COLORS",
                               0,
                               {CWedEntry{0, 0}, CWedEntry{0, 1, -1, 3}, CWedEntry{1, 2, -1, 0, 0}, CWedEntry{3, 1}},
                               {0, 2, 1, 60}},
                     CWedLayer{1, 1, "WATER", 0, {CWedEntry{0, 0}}, {0}}};
    CVantorix& view = Bind(file);
    view.SetViewPosition(0, 0, 1);
    m_game->m_worldTimer.m_gameTime = 101;
    const std::vector<uint32_t> frame = Draw();
    EXPECT_EQ(At(frame, 30, 30), 0u) << "no frames";
    EXPECT_EQ(At(frame, 94, 30), 0u) << "the overlay's pattern has no frames";
    EXPECT_EQ(At(frame, 30, 94), GREEN) << "divisor 0: frame 101 % 2 of tiles 2, 1";
    EXPECT_EQ(At(frame, 94, 94), 0u) << "tile 60 is not in the set";
    EXPECT_EQ(view.m_nTilesDrawn, 1);
}

namespace {

// The passes over the objects, drawn through a video mode over a 2 x 2 tile area of white tiles
// that fills the 128-pixel viewport exactly; its search map is 8 x 10 cells.
class ViewPost : public ViewDraw {
  protected:
    void SetUp() override {
        ViewDraw::SetUp();
        m_app->m_cVideo.m_pCurrentVidMode = &m_mode;
        // Tile textures take the channel order of the mode's surface: RGBA, as the window's.
        m_mode.m_nGreenShift = 8;
        m_mode.m_nBlueShift = 16;
        ServeTiles("WHITES", {WHITE});
        // The travel marker: sequence 34 of the pointer animation, a red 6 x 6 square.
        CBamWriter bam;
        CBamFrame frame;
        frame.width = frame.height = 6;
        frame.centerX = frame.centerY = 3;
        frame.pixels = std::vector<uint8_t>(36, 1);
        const uint16_t red = bam.AddFrame(frame);
        for (int sequence = 0; sequence <= CVantorix::TRANSITION_SEQUENCE; ++sequence)
            bam.AddCycle({red});
        bam.SetPalette(CPaletteColours(256, 0x00FF0000));
        const CImageBytes image = bam.Build();
        Serve(CVantorix::TRANSITION_CELL, 1000, std::string(image.begin(), image.end()));
        CWedLayout file;
        file.overlays = {CWedLayer{2, 2, "WHITES", 0, {}, {0, 0, 0, 0}}};
        Bind(file);
    }
    void TearDown() override {
        m_app->m_cVideo.m_pCurrentVidMode = nullptr;
        ViewDraw::TearDown();
    }
    // A search map of 8 x 10 open cells with these travel cells.
    void SetTravelCells(const std::vector<CPoint>& cells) {
        std::vector<uint8_t> pixels(80, 1);
        for (const CPoint& cell : cells)
            pixels[static_cast<size_t>(cell.y) * 8 + cell.x] = CVantorix::TRAVEL_TERRAIN;
        ASSERT_TRUE(m_area->m_searchBitmap.SetPixels(m_area, pixels.data(), 8, 10, 4));
    }
    // One frame: the tile layers, then the pass, read back (reading clears the frame).
    template <class Pass> std::vector<uint32_t> Frame(Pass pass) {
        DrawClear();
        EXPECT_EQ(m_area->m_cVantorix.Render(nullptr, 0), CVantorix::RENDER_OK);
        pass(m_area->m_cVantorix);
        return ReadFrame(SIZE);
    }
    std::vector<uint32_t> Markers() {
        return Frame([this](CVantorix& view) { view.RenderTransitions(&m_mode, m_area->m_searchBitmap); });
    }
    CVidMode m_mode{SIZE, SIZE, false, false};
};

} // namespace

// One marker per run: at the middle of a run on the top and bottom borders (40 pixels up from
// the bottom), half way between the tile rows where a run began and ended on the right (40 in)
// and left (20 in) borders.
TEST_F(ViewPost, TravelMarkersSitAtTheRunsOfTravelCellsAlongTheBorders) {
    const struct {
        const char* name;
        std::vector<CPoint> cells;
        CPoint marker;
    } cases[] = {
        {"top, cells 2 to 5", {{2, 0}, {3, 0}, {4, 0}, {5, 0}}, {64, 2}},
        {"bottom, cells 3 to 6", {{3, 9}, {4, 9}, {5, 9}, {6, 9}}, {80, 88}},
        {"right, tile rows 0 to 1", {{7, 3}, {7, 4}, {7, 5}, {7, 6}}, {88, 42}},
        {"left, within tile row 1", {{0, 6}, {0, 7}, {0, 8}}, {20, 74}},
    };
    for (const auto& c : cases) {
        SetTravelCells(c.cells);
        const std::vector<uint32_t> frame = Markers();
        EXPECT_EQ(m_area->m_cVantorix.m_nTransitionMarkers, 1) << c.name;
        EXPECT_EQ(At(frame, c.marker.x, c.marker.y), RED) << c.name;
        EXPECT_EQ(At(frame, c.marker.x + 6, c.marker.y), WHITE) << c.name << ": the marker is 6 pixels wide";
    }
    // Two runs on one border give two markers; a map without travel cells none.
    SetTravelCells({{2, 0}, {3, 0}, {5, 0}});
    Markers();
    EXPECT_EQ(m_area->m_cVantorix.m_nTransitionMarkers, 2);
    SetTravelCells({});
    Markers();
    EXPECT_EQ(m_area->m_cVantorix.m_nTransitionMarkers, 0);
}

// Borders out of sight are not scanned: scrolled down and right, the top and left runs vanish.
TEST_F(ViewPost, TravelMarkersOnlyShowOnVisibleBorders) {
    SetTravelCells({{2, 0}, {3, 0}, {0, 7}, {0, 8}});
    CVantorix& view = m_area->m_cVantorix;
    view.m_ptCurrentPosition = CPoint(64, 64);
    Markers();
    EXPECT_EQ(view.m_nTransitionMarkers, 0);
}

// Snow falls in the last global light while its level is not 0; the fade darkens the viewport.
TEST_F(ViewPost, PostRenderDrawsTheSnowWhileItFallsAndTheBlackFade) {
    CVantorix& view = m_area->m_cVantorix;
    CSnowStorm& snow = m_app->m_pEngineWorld->m_weather.m_snowStorm;
    snow.GenerateFlakes(CPoint(0, 0), CRect(0, 0, SIZE, SIZE));
    snow.m_nDensity = CSnowStorm::FLAKES;
    auto notWhite = [](const std::vector<uint32_t>& frame) {
        int count = 0;
        for (int y = 0; y < SIZE; ++y)
            for (int x = 0; x < SIZE; ++x)
                count += At(frame, x, y) != WHITE ? 1 : 0;
        return count;
    };
    for (int level : {0, 1}) {
        view.m_nSnowLevel = level;
        const int flakes = notWhite(
            Frame([this](CVantorix& shown) { EXPECT_EQ(shown.PostRender(&m_mode, m_area->m_searchBitmap), 1); }));
        if (level == 0)
            EXPECT_EQ(flakes, 0);
        else
            EXPECT_GT(flakes, 0) << "flakes show over the tiles";
        EXPECT_EQ(view.m_nWeatherLayersDrawn, level);
    }
    view.m_nSnowLevel = 0;
    m_mode.m_nFade = 0;
    const std::vector<uint32_t> faded =
        Frame([this](CVantorix& shown) { shown.PostRender(&m_mode, m_area->m_searchBitmap); });
    EXPECT_TRUE(Dark(At(faded, 64, 64))) << "fully faded";
    m_mode.m_nFade = CVidMode::NUM_FADE_FRAMES;
    EXPECT_EQ(view.PostRender(nullptr, m_area->m_searchBitmap), 0);
}

// In the game variants with translucent water, a base tile over an overlay without a stencil
// tile is drawn half transparent over it; elsewhere it stays opaque.
TEST_F(ViewDraw, TranslucentWaterFollowsTheGameVariant) {
    ServeTiles("WATER", {WHITE});
    CWedLayout file;
    file.overlays = {CWedLayer{1, 1, "COLORS", 0, {CWedEntry{0, 1, -1, 2}}, {0}}, CWedLayer{1, 1, "WATER"}};
    CVantorix& view = Bind(file);
    view.SetViewPosition(0, 0, 1);
    EXPECT_EQ(At(Draw(), 30, 30), RED);
    CQuorin::ENGINE_MODE = 1;
    const uint32_t blended = At(Draw(), 30, 30);
    CQuorin::ENGINE_MODE = 0;
    EXPECT_EQ(blended & 0xFF, 0xFFu) << std::hex << blended;
    EXPECT_GT(blended >> 8 & 0xFF, 0x60u) << "white shows through";
    EXPECT_LT(blended >> 8 & 0xFF, 0xA0u) << "at about half";
}

// Zoomed in twice, a tile split into a red and a blue half keeps a hard edge with the option
// "Use Nearest Neighbour Scaling" and is blended across the edge without it.
TEST_F(ViewDraw, NearestNeighbourScalingKeepsTileEdgesHard) {
    std::vector<uint8_t> pixels(4096);
    for (int i = 0; i < 4096; ++i)
        pixels[static_cast<size_t>(i)] = (i % 64) < 32 ? 1 : 2;
    const CImageBytes bytes = WriteTisPaletteTiles({MakeTisPaletteTile({0, 0xFF0000, 0x0000FF}, pixels)});
    Serve("SPLIT", 1003, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    CWedLayout file;
    file.overlays = {CWedLayer{1, 1, "SPLIT", 0, {}, {0}}};
    CVantorix& view = Bind(file);
    view.SetViewPosition(0, 0, 1);
    m_app->m_bSmoothTiles = 0;
    auto zoomed = [&] {
        DrawClear();
        DrawBeginScaled(0, 0, SIZE / 2, SIZE / 2, 0, 0, SIZE, SIZE);
        EXPECT_EQ(view.Render(nullptr, 0), CVantorix::RENDER_OK);
        DrawEndScaled();
        std::vector<uint32_t> frame(SIZE * SIZE);
        DrawReadPixels(0, 0, SIZE, SIZE, frame.data());
        return frame;
    };
    m_game->m_options.m_bNearestNeighbourScaling = 1;
    const std::vector<uint32_t> nearest = zoomed();
    m_pool.ClearAll();
    m_game->m_options.m_bNearestNeighbourScaling = 0;
    const std::vector<uint32_t> linear = zoomed();
    EXPECT_EQ(At(nearest, 63, 20), RED);
    EXPECT_EQ(At(nearest, 64, 20), BLUE);
    EXPECT_NE(At(linear, 63, 20), RED) << "the edge pixels mix both halves";
    EXPECT_EQ(At(linear, 20, 20), RED);
}

// Base tiles whose textures in their slots have no see-through texel are drawn without blending,
// and the frame is the one the same tiles drawn with blending through work surfaces show (a pool
// without slots); a tile drawn half transparent over an overlay, as translucent water is, keeps
// blending. (Zoomed, a work surface's neighbours reach the filter: the tile drawing's own test
// compares the two ways on one texture.)
TEST_F(ViewDraw, OpaqueTilesInSlotsDrawWithoutBlendingAndTheFrameStaysTheSame) {
    std::vector<uint8_t> pixels(4096);
    for (int i = 0; i < 4096; ++i)
        pixels[static_cast<size_t>(i)] = static_cast<uint8_t>(1 + (i % 64) / 16 + (i / 64 / 32) * 4);
    const CImageBytes bytes = WriteTisPaletteTiles({MakeTisPaletteTile(
        {0, 0xFF0000, 0x0000FF, 0x00A000, 0xFFFF00, 0x808080, 0xFF00FF, 0x00FFFF, 0x402010}, pixels)});
    Serve("STRIPES", 1003, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    CWedLayout file;
    file.overlays = {CWedLayer{3, 3, "STRIPES", 0, {}, {0, 0, 0, 0, 0, 0, 0, 0, 0}}};
    const auto frame = [&](int slots, bool& blended) {
        m_area->m_cVantorix.FreeWED();
        m_pool.AttachSurfaces(slots);
        CVantorix& view = Bind(file);
        view.SetViewPosition(10, 20, 1);
        DrawClear();
        EXPECT_EQ(view.Render(nullptr, 0), CVantorix::RENDER_OK);
        int count = 0;
        const CDrawCommand_GL* commands = DrawGetCommands_GL(count);
        blended = false;
        for (int n = 0; n < count; ++n)
            if (commands[n].count > 0 && (commands[n].state & DRAWSTATE_BLEND) != 0) blended = true;
        return ReadFrame(SIZE);
    };
    bool slotsBlended = true, surfacesBlended = false;
    const std::vector<uint32_t> inSlots = frame(CVRamPool::DEFAULT_SLOTS, slotsBlended);
    const std::vector<uint32_t> inSurfaces = frame(0, surfacesBlended);
    EXPECT_FALSE(slotsBlended);
    EXPECT_TRUE(surfacesBlended);
    EXPECT_TRUE(inSlots == inSurfaces) << "the frames differ";
    EXPECT_NE(At(inSlots, 20, 20), At(inSlots, 40, 20)) << "the stripes show";

    // Water over an overlay: half transparent, blended.
    ServeTiles("WATER", {WHITE});
    file.overlays = {CWedLayer{1, 1, "STRIPES", 0, {CWedEntry{0, 1, -1, 2}}, {0}}, CWedLayer{1, 1, "WATER"}};
    CQuorin::ENGINE_MODE = 1;
    bool blended = false;
    frame(CVRamPool::DEFAULT_SLOTS, blended);
    CQuorin::ENGINE_MODE = 0;
    EXPECT_TRUE(blended);
}
