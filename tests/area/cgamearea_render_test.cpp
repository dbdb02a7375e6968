// Drawing a frame of the area: the order of the render lists, the screen flash's countdown,
// scrolling, the tile layer and zoom, read back from the real OpenGL layer where pixels are the
// point.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstring>
#include <string>
#include <vector>

#include "FixedPipelineWindow.h"
#include "GameDataWriters.h"
#include "ImageWriters.h"
#include "WorldTest.h"
#include "app/QuorinLua.h"
#include "area/cgamearea.h"
#include "core/QuIni.h"
#include "object/cgameobject.h"
#include "video/QuVideo.h"
#include "video/draw.h"

namespace {

// An object that notes when it is drawn, and whether the pass was the unscaled one.
class CRecordedObject : public CGameObject {
  public:
    void Render(CGameArea*, CVidMode*) override { s_drawn.push_back(m_id); }
    static std::vector<int32_t> s_drawn;
};
std::vector<int32_t> CRecordedObject::s_drawn;

class AreaFrame : public CWorldTest {
  protected:
    void SetUp() override {
        CWorldTest::SetUp();
        CRecordedObject::s_drawn.clear();
        m_area->m_cVantorix.m_areaSize = CSize(640, 480);
        m_area->m_cVantorix.InitViewPort(CRect(0, 0, 64, 64));
    }
    int32_t Put(CList<int32_t, int32_t>& list) {
        CRecordedObject* object = Make<CRecordedObject>();
        list.AddTail(object->m_id);
        return object->m_id;
    }
};

} // namespace

TEST_F(AreaFrame, ListsAreDrawnUnderBackFrontFlightEachHeadToTail) {
    const int32_t under = Put(m_area->m_lVertSortUnder);
    const int32_t back1 = Put(m_area->m_lVertSortBack);
    const int32_t back2 = Put(m_area->m_lVertSortBack);
    m_area->m_lVertSortBack.AddTail(0x7FFF0001); // names no object
    const int32_t flight = Put(m_area->m_lVertSortFlight);
    const int32_t front1 = Put(m_area->m_lVertSortFront);
    const int32_t front2 = Put(m_area->m_lVertSortFront);
    m_area->Render(nullptr);
    EXPECT_EQ(CRecordedObject::s_drawn, (std::vector<int32_t>{under, back1, back2, front1, front2, flight}));

    CRecordedObject::s_drawn.clear();
    m_area->m_bAreaLoaded = 0;
    m_area->Render(nullptr);
    EXPECT_TRUE(CRecordedObject::s_drawn.empty()) << "an area not loaded draws nothing";
}

// Floating text asks to be drawn after the scaled pass; it is drawn once and forgotten.
TEST_F(AreaFrame, DeferredTextIsDrawnAfterTheSceneAndOnlyOnce) {
    const int32_t front = Put(m_area->m_lVertSortFront);
    CRecordedObject* text = Make<CRecordedObject>();
    m_area->m_lDeferredText.AddTail(text->m_id);
    m_area->m_lDeferredText.AddTail(0x7FFF0001);
    m_area->RenderZoomed();
    EXPECT_EQ(CRecordedObject::s_drawn, (std::vector<int32_t>{front, text->m_id}));
    EXPECT_TRUE(m_area->m_lDeferredText.IsEmpty());
}

TEST_F(AreaFrame, AFullFlashHidesTheSceneAndTheFirstFrameRestartsTheWorldTimer) {
    Put(m_area->m_lVertSortFront);
    m_area->SetScreenFlash(2, 1, 0xFF);
    m_game->m_worldTimer.StopTime();
    m_area->m_activationCountdown = CGameArea::ACTIVATION_COUNTDOWN;
    m_area->Render(nullptr);
    EXPECT_TRUE(CRecordedObject::s_drawn.empty());
    EXPECT_EQ(m_game->m_worldTimer.m_active, 1) << "even a flash frame ends the activation";
    EXPECT_EQ(m_area->m_activationCountdown, 0);
    m_area->Render(nullptr);
    EXPECT_TRUE(CRecordedObject::s_drawn.empty());
    m_area->Render(nullptr); // 0 left: the scene comes back
    EXPECT_EQ(CRecordedObject::s_drawn.size(), 1u);

    // A paused world screen keeps time stopped.
    m_app->m_pEngineWorld->m_bPaused = 1;
    m_game->m_worldTimer.StopTime();
    m_area->m_activationCountdown = 3;
    m_area->Render(nullptr);
    EXPECT_EQ(m_game->m_worldTimer.m_active, 0);
    EXPECT_EQ(m_area->m_activationCountdown, 0);
}

uint32_t g_frameClock = 0;

// Each frame the keys win over the edge; the blocking permission mask stops both. The step is
// the time-based one of the view; only its direction is the area's choice.
TEST_F(AreaFrame, ScrollingFollowsKeysThenEdgesAndStopsForTheBlockingMask) {
    // The view took its last scroll time from the real clock when it was made, which may be a
    // few milliseconds into the process: the frame clock starts far past any such time, so the
    // first frame takes the longest step and not a sliver that rounds to nothing.
    g_frameClock = 1000000;
    CVantorix::s_pScrollClock = [] { return g_frameClock += 40; };
    m_game->m_options.m_scrollSpeed = 30;
    // Scrolling by keys goes at the keyboard's speed.
    m_game->m_options.m_nKeyBoardScrollAmount = 30;
    m_area->m_cVantorix.m_areaSize = CSize(6400, 4800);
    const struct {
        int32_t key;
        int32_t edge;
        uint32_t permissions;
        CPoint direction;
    } cases[] = {
        {3, 0, 0xFFFFFFFF, CPoint(1, 0)},  {0, 5, 0xFFFFFFFF, CPoint(0, 1)},
        {7, 5, 0xFFFFFFFF, CPoint(-1, 0)}, // the keys win
        {0, 9, 0xFFFFFFFF, CPoint(0, 0)},  {3, 5, CGameArea::SCROLL_BLOCKING_PERMISSIONS, CPoint(0, 0)},
        {3, 0, 0x503, CPoint(1, 0)},
    };
    auto sign = [](int32_t v) { return v > 0 ? 1 : v < 0 ? -1 : 0; };
    for (const auto& c : cases) {
        m_area->m_cVantorix.SetViewPosition(100, 100, 1);
        m_area->m_nKeyScrollState = c.key;
        m_area->m_nScrollState = c.edge;
        m_game->m_nInterfacePermissions = c.permissions;
        m_area->Render(nullptr);
        const CPoint moved(m_area->m_cVantorix.m_ptCurrentPosition.x - 100,
                           m_area->m_cVantorix.m_ptCurrentPosition.y - 100);
        EXPECT_EQ(CPoint(sign(moved.x), sign(moved.y)), c.direction) << c.key << " " << c.edge << " " << c.permissions;
    }
    CVantorix::s_pScrollClock = nullptr;
}

TEST(AreaGuardRadius, CountsYAsFourThirdsAndRounds) {
    const struct {
        int32_t dx, dy, radius;
    } cases[] = {{0, 0, 0}, {8, 0, 8}, {0, 6, 8}, {6, 6, 10}, {-3, 0, 3}, {1, 1, 2}};
    for (const auto& c : cases)
        EXPECT_EQ(CGameArea::GuardRadius(c.dx, c.dy), c.radius) << c.dx << "," << c.dy;
}

namespace {

using fixedwindow::SIZE;

// The world with a hidden window and the renderer started on it (fixed pipeline), the
// viewport mapped 1:1 onto the 64 x 64 window.
class AreaDraw : public AreaFrame {
  protected:
    void SetUp() override {
        AreaFrame::SetUp();
        ASSERT_NO_FATAL_FAILURE(m_window.Open(SIZE));
    }
    void TearDown() override {
        m_window.Close();
        AreaFrame::TearDown();
    }
    // The frame as drawn (the renderer clears it after the read), bottom row first.
    static std::vector<uint32_t> Frame() { return ReadFrame(SIZE); }
    // The pixel at (x, y) from the top, 0x00BBGGRR.
    static uint32_t At(const std::vector<uint32_t>& frame, int x, int y) { return FramePixel(frame, SIZE, x, y); }
    // A layout of 2 x 2 tiles from a tileset of two palette tiles: tile 0 red, tile 1 blue,
    // the cells taking tiles 0, 1, 1, 0.
    void AttachTiles() {
        std::vector<uint8_t> red(4096, 1), blue(4096, 2);
        const CImageBytes tiles = WriteTisPaletteTiles(
            {MakeTisPaletteTile({0, 0xFF0000, 0x0000FF}, red), MakeTisPaletteTile({0, 0xFF0000, 0x0000FF}, blue)});
        Serve("DRAWTS", 1003, std::string_view(reinterpret_cast<const char*>(tiles.data()), tiles.size()));
        CWedLayout file;
        file.overlays = {CWedLayer{2, 2, "DRAWTS", 0, {}, {0, 1, 1, 0}}};
        m_layout = WriteWedLayout(file).bytes;
        Serve("DRAWWD", CGameArea::RESOURCE_TYPE_WED,
              std::string_view(reinterpret_cast<const char*>(m_layout.data()), m_layout.size()));
        auto* wed = dynamic_cast<CResWED*>(dimmGetResObject(CResRef("DRAWWD"), CGameArea::RESOURCE_TYPE_WED, false));
        ASSERT_NE(wed, nullptr);
        ASSERT_NE(wed->Demand(), nullptr);
        m_area->m_cVantorix.AttachWED(wed, 0, CVantorix::MODE_DAY);
        m_area->m_cVantorix.InitViewPort(CRect(0, 0, SIZE, SIZE));
    }

    CFixedPipelineWindow m_window;
    std::vector<uint8_t> m_layout;
};

} // namespace

// SetScreenFlash(10, 4, c): seven frames of full colour, then the flash fades over the scene
// with the fade values 128, 192 and 255.
TEST_F(AreaDraw, AFlashShowsSevenFullFramesThenFades) {
    const uint32_t red = 0x0000FF;
    m_area->SetScreenFlash(10, 4, red);
    std::vector<uint32_t> reds;
    for (int frame = 0; frame < 11; ++frame) {
        DrawClear();
        m_area->Render(nullptr);
        reds.push_back(At(Frame(), 30, 30) & 0xFF);
    }
    const std::vector<uint32_t> full(7, 255);
    EXPECT_EQ(std::vector<uint32_t>(reds.begin(), reds.begin() + 7), full);
    // Alpha 127, 63 and none over a black scene.
    EXPECT_NEAR(static_cast<int>(reds[7]), 127, 1);
    EXPECT_NEAR(static_cast<int>(reds[8]), 63, 1);
    EXPECT_EQ(reds[9], 0u);
    EXPECT_EQ(reds[10], 0u);
}

TEST_F(AreaDraw, TheTileLayerShowsTheTilesUnderTheView) {
    AttachTiles();
    m_area->m_cVantorix.SetViewPosition(32, 32, 1);
    m_area->Render(nullptr);
    EXPECT_EQ(m_area->m_cVantorix.m_nTilesDrawn, 4);
    const std::vector<uint32_t> frame = Frame();
    EXPECT_EQ(At(frame, 10, 10), 0x0000FFu); // tile (0, 0): red
    EXPECT_EQ(At(frame, 40, 10), 0xFF0000u); // tile (1, 0): blue
    EXPECT_EQ(At(frame, 10, 40), 0xFF0000u); // tile (0, 1): blue
    EXPECT_EQ(At(frame, 40, 40), 0x0000FFu); // tile (1, 1): red
}

// Zoomed out to 1.4 the scaled pass shows 89 area pixels across the 64-pixel window: the tile
// border moves from x 64 to about 64 / 1.4.
TEST_F(AreaDraw, ZoomScalesTheSceneOntoTheScreen) {
    AttachTiles();
    m_area->ZoomIn(1.4f);
    m_area->m_cVantorix.SetViewPosition(0, 0, 1);
    m_area->RenderZoomed();
    const std::vector<uint32_t> frame = Frame();
    EXPECT_EQ(At(frame, 40, 10), 0x0000FFu);
    EXPECT_EQ(At(frame, 50, 10), 0xFF0000u);
    EXPECT_EQ(At(frame, 50, 50), 0x0000FFu);
}

namespace {

// The search map's debug overlays drawn by the area's frame: the view shows the map from its
// top-left corner, and the frame starts black.
class SearchMapOverlay : public AreaDraw {
  protected:
    void SetUp() override {
        AreaDraw::SetUp();
        // '#' terrain 0 (black in the map's palette), '.' terrain 1 (grey 0x111111), 'f'
        // terrain 15 (white).
        const CImageBytes bytes = WriteSearchBitmap({"f#f.", "#f.f", "ffff", "....", "...."});
        Serve("DRAWSR", 1, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
        ASSERT_TRUE(m_area->m_searchBitmap.Init(m_area, "DRAWSR"));
        m_area->m_cVantorix.m_ptCurrentPosition = CPoint(0, 0);
    }
    void TearDown() override {
        SDL_SetModState(KMOD_NONE);
        AreaDraw::TearDown();
    }
    // One frame with the two switches and the keys held.
    std::vector<uint32_t> Draw(bool staticSwitch, bool dynamicSwitch, SDL_Keymod keys) {
        m_game->m_options.m_bRenderSearchMap = staticSwitch ? 1 : 0;
        m_game->m_options.m_bRenderDynamicSearchMap = dynamicSwitch ? 1 : 0;
        SDL_SetModState(keys);
        DrawClear();
        m_area->Render(nullptr);
        return Frame();
    }
    // The centre of a cell on the screen.
    static uint32_t Cell(const std::vector<uint32_t>& frame, int32_t x, int32_t y) {
        return At(frame, x * 16 + 8, y * 12 + 6);
    }
    // Expects each channel of a 0x00BBGGRR pixel within 2 of red, green and blue.
    static void ExpectColour(uint32_t pixel, int red, int green, int blue) {
        EXPECT_NEAR(static_cast<int>(pixel & 0xFF), red, 2) << std::hex << pixel;
        EXPECT_NEAR(static_cast<int>((pixel >> 8) & 0xFF), green, 2) << std::hex << pixel;
        EXPECT_NEAR(static_cast<int>((pixel >> 16) & 0xFF), blue, 2) << std::hex << pixel;
    }
};

} // namespace

// Each cell shows its colour in the map's picture at alpha 0xA0 over the black frame: white
// gives 0xA0, the grey 0x11 gives 0x0A, and black cells stay black.
TEST_F(SearchMapOverlay, TheStaticOverlayTintsEachVisibleCellWithItsPictureColour) {
    const std::vector<uint32_t> frame = Draw(true, false, KMOD_LSHIFT);
    ExpectColour(Cell(frame, 0, 0), 0xA0, 0xA0, 0xA0);
    ExpectColour(Cell(frame, 1, 0), 0, 0, 0);
    ExpectColour(Cell(frame, 3, 0), 0x0A, 0x0A, 0x0A);
    ExpectColour(Cell(frame, 1, 1), 0xA0, 0xA0, 0xA0);
    ExpectColour(Cell(frame, 0, 1), 0, 0, 0);
    ExpectColour(Cell(frame, 2, 4), 0x0A, 0x0A, 0x0A);
    // A cell's whole rectangle is filled: its corners too.
    ExpectColour(At(frame, 16, 12), 0xA0, 0xA0, 0xA0);
    ExpectColour(At(frame, 31, 23), 0xA0, 0xA0, 0xA0);
    ExpectColour(At(frame, 15, 23), 0, 0, 0); // cell (0, 1), black, beside it
}

// The view moved by one cell to the right and down shows cell (1, 1) in the top-left corner.
TEST_F(SearchMapOverlay, TheOverlayFollowsTheView) {
    m_area->m_cVantorix.m_ptCurrentPosition = CPoint(16, 12);
    const std::vector<uint32_t> frame = Draw(true, false, KMOD_LSHIFT);
    ExpectColour(Cell(frame, 0, 0), 0xA0, 0xA0, 0xA0); // cell (1, 1)
    ExpectColour(Cell(frame, 1, 0), 0x0A, 0x0A, 0x0A); // cell (2, 1)
    ExpectColour(Cell(frame, 0, 1), 0xA0, 0xA0, 0xA0); // cell (1, 2)
    // Past the map's last column (3) nothing is drawn.
    ExpectColour(Cell(frame, 3, 0), 0, 0, 0);
}

// Cells cut by the viewport's edge are filled only up to it.
TEST_F(SearchMapOverlay, CellsAreClippedToTheViewport) {
    m_area->m_cVantorix.InitViewPort(CRect(0, 0, 40, 30));
    m_area->m_cVantorix.m_ptCurrentPosition = CPoint(0, 0);
    const std::vector<uint32_t> frame = Draw(true, false, KMOD_LSHIFT);
    ExpectColour(At(frame, 36, 6), 0xA0, 0xA0, 0xA0);  // cell (2, 0) inside the viewport
    ExpectColour(At(frame, 44, 6), 0, 0, 0);           // the same cell beyond it
    ExpectColour(At(frame, 20, 28), 0xA0, 0xA0, 0xA0); // cell (1, 2) inside
    ExpectColour(At(frame, 20, 32), 0, 0, 0);          // and below the viewport
}

// The static overlay needs its switch and a Shift key, the dynamic one its switch and a Ctrl
// key; neither key draws the other's overlay.
TEST_F(SearchMapOverlay, EachOverlayDrawsOnlyWithItsSwitchAndItsKey) {
    const CPoint door[] = {CPoint(0, 0)};
    m_area->m_searchBitmap.AddDoor(door, 1, 0, 0);
    const struct {
        bool staticSwitch, dynamicSwitch;
        SDL_Keymod keys;
        bool staticShown, dynamicShown;
    } cases[] = {
        {true, true, KMOD_NONE, false, false},    {true, false, KMOD_LSHIFT, true, false},
        {false, true, KMOD_LSHIFT, false, false}, {false, true, KMOD_LCTRL, false, true},
        {true, false, KMOD_LCTRL, false, false},  {false, false, KMOD_LSHIFT, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.staticSwitch << c.dynamicSwitch << " keys " << c.keys);
        const std::vector<uint32_t> frame = Draw(c.staticSwitch, c.dynamicSwitch, c.keys);
        // Cell (1, 1) is white in the picture and holds nothing; cell (0, 0) holds the door.
        EXPECT_EQ(Cell(frame, 1, 1) != 0, c.staticShown);
        EXPECT_EQ((Cell(frame, 0, 0) & 0xFF00) != 0, c.staticShown || c.dynamicShown);
        if (c.dynamicShown) ExpectColour(Cell(frame, 0, 0), 0, 0xAA, 0);
    }
}

// Every part of a dynamic byte paints its colour at alpha 0xAA, in the order sight-blocking
// door, kind-0 occupants, kind-1 occupants, see-through door, each over the one before; an
// empty byte paints nothing.
TEST_F(SearchMapOverlay, TheDynamicOverlayPaintsDoorsAndOccupants) {
    CSearchBitmap& map = m_area->m_searchBitmap;
    const auto set = [&](int32_t x, int32_t y, uint8_t byte) { map.m_pDynamic[y * map.m_size.cx + x] = byte; };
    set(0, 0, CSearchBitmap::DOOR_BLOCKS_SIGHT);
    set(1, 0, 0x10); // one kind-0 occupant: red with green 255
    set(2, 0, 0x20); // two: green 127
    set(3, 0, 0x04); // two kind-1 occupants: blue with green 127
    set(0, 1, CSearchBitmap::DOOR_SEE_THROUGH);
    set(1, 1, 0x10 | CSearchBitmap::DOOR_SEE_THROUGH);  // yellow first, then cyan over it
    set(2, 1, CSearchBitmap::DOOR_BLOCKS_SIGHT | 0x02); // green first, then blue-green over it
    const std::vector<uint32_t> frame = Draw(false, true, KMOD_LCTRL);
    const int a = 0xAA, rest = 0xFF - 0xAA; // the new colour's share, the old one's
    ExpectColour(Cell(frame, 0, 0), 0, a, 0);
    ExpectColour(Cell(frame, 1, 0), a, a, 0);
    ExpectColour(Cell(frame, 2, 0), a, 127 * a / 255, 0);
    ExpectColour(Cell(frame, 3, 0), 0, 127 * a / 255, a);
    ExpectColour(Cell(frame, 0, 1), 0, a, a);
    ExpectColour(Cell(frame, 1, 1), a * rest / 255, a + a * rest / 255, a);
    ExpectColour(Cell(frame, 2, 1), 0, a + a * rest / 255, a);
    ExpectColour(Cell(frame, 3, 1), 0, 0, 0);
}
