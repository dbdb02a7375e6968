// Drawing a frame of the area: the order of the render lists, the screen flash's countdown,
// scrolling, the tile layer and zoom, read back from the real OpenGL layer where pixels are the
// point.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstring>
#include <string>
#include <vector>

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

TEST_F(AreaFrame, ScrollingFollowsKeysThenEdgesAndStopsForTheBlockingMask) {
    const struct {
        int32_t key;
        int32_t edge;
        uint32_t permissions;
        CPoint moved;
    } cases[] = {
        {3, 0, 0xFFFFFFFF, CPoint(CVantorix::SCROLL_STEP, 0)},
        {0, 5, 0xFFFFFFFF, CPoint(0, CVantorix::SCROLL_STEP)},
        {7, 5, 0xFFFFFFFF, CPoint(-CVantorix::SCROLL_STEP, 0)}, // the keys win
        {0, 9, 0xFFFFFFFF, CPoint(0, 0)},
        {3, 5, CGameArea::SCROLL_BLOCKING_PERMISSIONS, CPoint(0, 0)},
        {3, 0, 0x503, CPoint(CVantorix::SCROLL_STEP, 0)},
    };
    for (const auto& c : cases) {
        m_area->m_cVantorix.SetViewPosition(100, 100, 1);
        m_area->m_nKeyScrollState = c.key;
        m_area->m_nScrollState = c.edge;
        m_game->m_nInterfacePermissions = c.permissions;
        m_area->Render(nullptr);
        EXPECT_EQ(m_area->m_cVantorix.m_ptCurrentPosition, CPoint(100 + c.moved.x, 100 + c.moved.y))
            << c.key << " " << c.edge << " " << c.permissions;
    }
}

TEST(AreaGuardRadius, CountsYAsFourThirdsAndRounds) {
    const struct {
        int32_t dx, dy, radius;
    } cases[] = {{0, 0, 0}, {8, 0, 8}, {0, 6, 8}, {6, 6, 10}, {-3, 0, 3}, {1, 1, 2}};
    for (const auto& c : cases)
        EXPECT_EQ(CGameArea::GuardRadius(c.dx, c.dy), c.radius) << c.dx << "," << c.dy;
}

namespace {

constexpr int SIZE = 64;

// The world with a hidden window and the renderer started on it (fixed pipeline), the
// viewport mapped 1:1 onto the 64 x 64 window.
class AreaDraw : public AreaFrame {
  protected:
    static SDL_Window*& Window() {
        static SDL_Window* window = nullptr;
        return window;
    }
    void SetUp() override {
        AreaFrame::SetUp();
        if (Window() == nullptr) {
            ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
            CVidMode::SetContextAttributes();
            Window() = SDL_CreateWindow("area draw", 0, 0, SIZE, SIZE, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        }
        ASSERT_NE(Window(), nullptr) << SDL_GetError();
        CVidMode::SetContextAttributes();
        m_context = SDL_GL_CreateContext(Window());
        ASSERT_NE(m_context, nullptr) << SDL_GetError();
        ASSERT_EQ(SDL_GL_MakeCurrent(Window(), m_context), 0) << SDL_GetError();
        // The options live in the Lua state.
        if (g_lua == nullptr) {
            ASSERT_EQ(bootstrapLua(), LUA_OK);
        }
        KVWritePrivateProfileString("Graphics", "Shaders", "0");
        KVWritePrivateProfileString("Graphics", "BGRA", "0");
        ASSERT_TRUE(DrawInit(nullptr)) << SDL_GetError();
        DrawSetScreenMetrics(SIZE, SIZE, SIZE, SIZE);
        DrawResetDevice(SIZE, SIZE, false);
        DrawViewport(0, 0, SIZE, SIZE);
        DrawOrtho(0, SIZE, SIZE, 0, 0);
        DrawClear();
    }
    void TearDown() override {
        SDL_GL_MakeCurrent(Window(), nullptr);
        if (m_context != nullptr) SDL_GL_DeleteContext(m_context);
        AreaFrame::TearDown();
    }
    // The frame as drawn (the renderer clears it after the read), bottom row first.
    static std::vector<uint32_t> Frame() {
        std::vector<uint32_t> pixels(SIZE * SIZE);
        DrawReadPixels(0, 0, SIZE, SIZE, pixels.data());
        return pixels;
    }
    // The pixel at (x, y) from the top, 0x00BBGGRR.
    static uint32_t At(const std::vector<uint32_t>& frame, int x, int y) {
        return frame[static_cast<size_t>(SIZE - 1 - y) * SIZE + static_cast<size_t>(x)] & 0x00FFFFFFu;
    }
    // A layout of 2 x 2 tiles from a tileset of two palette tiles: tile 0 red, tile 1 blue,
    // the cells taking tiles 0, 1, 1, 0.
    void AttachTiles() {
        std::vector<uint8_t> red(4096, 1), blue(4096, 2);
        const CImageBytes tiles = WriteTisPaletteTiles(
            {MakeTisPaletteTile({0, 0xFF0000, 0x0000FF}, red), MakeTisPaletteTile({0, 0xFF0000, 0x0000FF}, blue)});
        Serve("DRAWTS", 1003, std::string_view(reinterpret_cast<const char*>(tiles.data()), tiles.size()));
        CWrittenWed layout = WriteWed(CWedFile{"V1.3", {{2, 2}}, 0, true});
        std::memcpy(layout.bytes.data() + layout.overlayOffset + 4, "DRAWTS", 6);
        const uint16_t order[4] = {0, 1, 1, 0};
        std::memcpy(layout.bytes.data() + layout.tileListOffsets[0], order, sizeof(order));
        m_layout = layout.bytes;
        Serve("DRAWWD", CGameArea::RESOURCE_TYPE_WED,
              std::string_view(reinterpret_cast<const char*>(m_layout.data()), m_layout.size()));
        auto* wed = dynamic_cast<CResWED*>(dimmGetResObject(CResRef("DRAWWD"), CGameArea::RESOURCE_TYPE_WED, false));
        ASSERT_NE(wed, nullptr);
        ASSERT_NE(wed->Demand(), nullptr);
        m_area->m_cVantorix.AttachWED(wed, 0, CVantorix::MODE_DAY);
        m_area->m_cVantorix.InitViewPort(CRect(0, 0, SIZE, SIZE));
    }

    SDL_GLContext m_context = nullptr;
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
    m_area->ZoomIn(2.0f);
    m_area->m_cVantorix.SetViewPosition(0, 0, 1);
    m_area->RenderZoomed();
    const std::vector<uint32_t> frame = Frame();
    EXPECT_EQ(At(frame, 40, 10), 0x0000FFu);
    EXPECT_EQ(At(frame, 50, 10), 0xFF0000u);
    EXPECT_EQ(At(frame, 50, 50), 0x0000FFu);
}
