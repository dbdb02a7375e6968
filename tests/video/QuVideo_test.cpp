// The video mode: coordinate conversions and colour arithmetic, then a real window (SDL's
// offscreen driver with Mesa's software OpenGL when run headless): its creation from the
// options, the failures of window and context creation, the viewport, the scissor box and
// the frame flip, checked by reading pixels back.
#include "video/QuVideo.h"

#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_opengl.h>

#include <sched.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "LogCapture.h"
#include "app/Quorin.h"
#include "app/QuorinLua.h"
#include "core/QuDimm.h"
#include "core/QuDimmPrivate.h"
#include "core/QuIni.h"
#include "video/draw.h"
#include "video/drawgl.h"

#ifndef GL_CONTEXT_PROFILE_MASK
// The fallbacks hold the values the OpenGL specification assigns, so the profile test also
// compiles against headers that lack these names.
#define GL_CONTEXT_PROFILE_MASK 0x9126
#endif
#ifndef GL_CONTEXT_CORE_PROFILE_BIT
#define GL_CONTEXT_CORE_PROFILE_BIT 0x00000001
#endif

namespace {

// Keeps the virtual screen size of one test from leaking into the next.
class CScreenSize {
  public:
    // The member initialisers read the old size before the body overwrites it. Objects may be
    // nested in one scope: they are destroyed in reverse order, so each puts back what it found.
    CScreenSize(uint16_t width, uint16_t height) : m_width(CVidMode::SCREENWIDTH), m_height(CVidMode::SCREENHEIGHT) {
        CVidMode::SCREENWIDTH = width;
        CVidMode::SCREENHEIGHT = height;
    }
    ~CScreenSize() {
        CVidMode::SCREENWIDTH = m_width;
        CVidMode::SCREENHEIGHT = m_height;
    }

  private:
    uint16_t m_width, m_height;
};

// ---------------------------------------------------------------------------------------
// Arithmetic

// On fewer than four processors the software rasteriser is asked for four threads, unless the
// environment names a count; on more it keeps its own choice.
TEST(VidModeContext, FewProcessorsAskTheSoftwareRasteriserForFourThreads) {
    // A later setenv or unsetenv may invalidate the pointer from getenv, so the text is copied at
    // once. Afterwards the pointer is compared with null and nothing more: it tells whether the
    // variable was set at all.
    const char* before = std::getenv("LP_NUM_THREADS");
    const std::string saved = before != nullptr ? before : "";
    cpu_set_t all;
    ASSERT_EQ(sched_getaffinity(0, sizeof(all), &all), 0);
    int first = 0;
    // The process may be confined to a set without processor 0, and pinning to a processor outside
    // the allowed set would fail, so the lowest allowed one is looked up. A successful
    // sched_getaffinity returns at least one set bit, which ends the loop.
    while (!CPU_ISSET(first, &all))
        ++first;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(first, &one);
    // Pid 0 stands for the calling thread. Pinning it to one processor produces the "fewer than
    // four" case on any machine, however many processors it has.
    ASSERT_EQ(sched_setaffinity(0, sizeof(one), &one), 0);
    unsetenv("LP_NUM_THREADS");
    CVidMode::SetContextAttributes();
    const char* onOne = std::getenv("LP_NUM_THREADS");
    EXPECT_STREQ(onOne != nullptr ? onOne : "(unset)", "4");
    setenv("LP_NUM_THREADS", "7", 1);
    CVidMode::SetContextAttributes();
    EXPECT_STREQ(std::getenv("LP_NUM_THREADS"), "7") << "the environment's count wins";
    // The full mask has to be back before the last case, which needs the real processor count, and
    // before later tests, which would otherwise stay on one processor. With fewer than four
    // processors allowed, the last case is skipped.
    ASSERT_EQ(sched_setaffinity(0, sizeof(all), &all), 0);
    if (CPU_COUNT(&all) >= 4) {
        unsetenv("LP_NUM_THREADS");
        CVidMode::SetContextAttributes();
        EXPECT_EQ(std::getenv("LP_NUM_THREADS"), nullptr) << "enough processors";
    }
    if (before != nullptr)
        setenv("LP_NUM_THREADS", saved.c_str(), 1);
    else
        unsetenv("LP_NUM_THREADS");
}

TEST(VidModeCoordinates, UiToScreenAndMouseToScreenMapBetweenScreenAndViewport) {
    struct Case {
        const char* label;
        int vx, vy, vw, vh;   // viewport
        uint16_t sw, sh;      // virtual screen
        int uiX, uiY;         // a virtual-screen position
        int windowX, windowY; // where uiToScreen puts it
    };
    // The last row traced: x = 1000 * 2730 / 1365 + 100 = 2100 and y = 700 * 1536 / 768 + 40 =
    // 1440. The scale in each row is exactly 1 or 2, so no division leaves a remainder and the way
    // back gives the starting position again.
    const Case cases[] = {
        {"identity", 0, 0, 1024, 768, 1024, 768, 300, 200, 300, 200},
        {"letterboxed by 100", 100, 0, 1024, 768, 1024, 768, 512, 384, 612, 384},
        {"twice the size", 0, 0, 2048, 1536, 1024, 768, 10, 15, 20, 30},
        {"centred and scaled", 100, 40, 2730, 1536, 1365, 768, 1000, 700, 2100, 1440},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        CScreenSize screen(c.sw, c.sh);
        // No window is opened: the constructor's width and height serve as the viewport size, and
        // the origin is assigned afterwards.
        CVidMode mode(c.vw, c.vh, false, true);
        mode.m_nViewportX = c.vx;
        mode.m_nViewportY = c.vy;
        EXPECT_EQ(mode.uiToScreen(c.uiX, c.uiY), CPoint(c.windowX, c.windowY));
        EXPECT_EQ(mode.mouseToScreen(c.windowX, c.windowY), CPoint(c.uiX, c.uiY)) << "round trip";
    }
}

TEST(VidModeCoordinates, MouseToScreenMultipliesBeforeDividingAndCountsTheOverlayTwice) {
    CScreenSize screen(1024, 768);
    CVidMode mode(2048, 1536, false, true);
    // 21 * 1024 / 2048 is 10.5 and 3 * 768 / 1536 is 1.5, both cut to the whole number below.
    // Dividing first would turn 21 / 2048 into 0 and lose the position.
    EXPECT_EQ(mode.mouseToScreen(21, 3), CPoint(10, 1)) << "truncated";
    // -1 * 1024 / 2048 is -0.5, which C++ integer division cuts to 0, so a pointer one pixel
    // outside the viewport still maps to the edge; -2 is the first value that yields -1.
    EXPECT_EQ(mode.mouseToScreen(-1, -1), CPoint(0, 0)) << "truncated toward zero";
    EXPECT_EQ(mode.mouseToScreen(-2, -2), CPoint(-1, -1));

    // The call moves the viewport's y and records the same amount as the overlay shift. The mouse
    // mapping subtracts the first and adds the second twice, which leaves a net +100 here.
    mode.ScrollViewportDueToOverlay(100);
    EXPECT_EQ(mode.m_nViewportY, 100);
    EXPECT_EQ(mode.mouseToScreen(0, 0), CPoint(0, 50)) << "(0 - 100 + 200) * 768 / 1536";
    mode.ScrollViewportUndoOverlay(0);
    EXPECT_EQ(mode.m_nOverlayShift, 0);
    // This also shows that the viewport moved back: had only the shift been cleared, the result
    // would be (0 - 100) * 768 / 1536 = -50.
    EXPECT_EQ(mode.mouseToScreen(0, 0), CPoint(0, 0));
}

TEST(VidModeCoordinates, AViewportWithoutSizeMapsToTheOriginInsteadOfDividingByZero) {
    CScreenSize screen(1024, 768);
    // The mouse mapping divides by the viewport size, here 0 in both directions, as for a
    // minimised window.
    const CVidMode minimised(0, 0, false, true);
    EXPECT_EQ(minimised.mouseToScreen(500, 300), CPoint(0, 0));
    EXPECT_EQ(minimised.uiToScreen(500, 300), CPoint(0, 0));

    // The other direction divides by the virtual screen size, so that is the one set to 0 here.
    // What remains of the mapping is the viewport's origin, (10, 20).
    CScreenSize none(0, 0);
    CVidMode mode(1024, 768, false, true);
    mode.m_nViewportX = 10;
    mode.m_nViewportY = 20;
    EXPECT_EQ(mode.uiToScreen(500, 300), CPoint(10, 20));
}

TEST(VidModeCoordinates, ScreenToUiCentresTheInterfaceAndTruncatesHalvesTowardZero) {
    CScreenSize screen(1024, 768);
    // The interface is centred, so half the difference in size is subtracted: 512 - (1024 - 800) /
    // 2 = 400 and 384 - (768 - 600) / 2 = 300.
    EXPECT_EQ(CVidMode::screenToUi(512, 384, 800, 600), CPoint(400, 300));
    EXPECT_EQ(CVidMode::screenToUi(0, 0, 1024, 768), CPoint(0, 0));
    // An interface larger than the screen gives a negative margin: -3 / 2 is cut to -1, and 10 -
    // (-1) = 11. Rounding down would give -2 and a result of 12.
    EXPECT_EQ(CVidMode::screenToUi(10, 10, 1027, 771), CPoint(11, 11)) << "(1024 - 1027) / 2 is -1";
}

TEST(VidModeColours, BrightnessCorrectionScalesEachChannelAndClamps) {
    struct Case {
        uint8_t correction;
        uint32_t colour, expected;
    };
    // The factor is (8 + correction) / 8, applied to each of the three low bytes. With correction
    // 8 it is 2, so 0x40 becomes 0x80, while 0xFF becomes 510 and is held at 255. Correction 0
    // bypasses the arithmetic, which is why its top byte survives.
    const Case cases[] = {
        {0, 0xAB123456u, 0xAB123456u},                                 // untouched, top byte included
        {8, 0x00FFFFFFu, 0x00FFFFFFu},                                 // clamped
        {8, 0x00404040u, 0x00808080u},  {8, 0x7F404040u, 0x00808080u}, // top byte cleared
        {40, 0x00102030u, 0x0060C0FFu}, // x 6: 0x30 saturates, 0x20 -> 0xC0, 0x10 -> 0x60
        {1, 0x00000008u, 0x00000009u},  // x 9 / 8
    };
    CVidMode mode(1024, 768, false, true);
    for (const Case& c : cases) {
        mode.m_nBrightnessCorrection = c.correction;
        // The correction is cast to int because a uint8_t would be streamed as a character.
        EXPECT_EQ(mode.ApplyBrightnessContrast(c.colour), c.expected)
            << "correction " << int(c.correction) << " colour " << std::hex << c.colour;
    }
    // The correction is still 1 from the last case. It would raise 0x12 to 18 * 9 / 8 = 20, so an
    // unchanged colour shows that the fade does not apply it.
    EXPECT_EQ(mode.ApplyFadeAmount(0x123456u), 0x123456u);
    EXPECT_EQ(mode.GetGlobalTintColor(), 0xFFFFFFu);
}

TEST(VidModeMetrics, ScaleAmountAndSafeZoneFollowTheViewport) {
    CScreenSize screen(1024, 768);
    // The width is the same in these three modes and the factor still changes, so it follows the
    // height alone: 384 / 768 = 0.5 and 1536 / 768 = 2.
    EXPECT_FLOAT_EQ(CVidMode(1024, 768, false, true).GetScaleAmount(), 1.0f);
    EXPECT_FLOAT_EQ(CVidMode(1024, 384, false, true).GetScaleAmount(), 0.5f);
    EXPECT_FLOAT_EQ(CVidMode(1024, 1536, false, true).GetScaleAmount(), 2.0f);
    EXPECT_EQ(CVidMode(1500, 900, false, true).GetSafeZone(), CRect(0, 0, 1500, 900));
}

// ---------------------------------------------------------------------------------------
// Surfaces (no window needed: they only record)

class VidModeSurfaces : public ::testing::Test {
  protected:
    void SetUp() override {
        // The Lua state is global and outlives a test, so the first test that needs it creates it
        // and later ones reuse it. A fatal failure in SetUp makes GoogleTest skip the test body.
        if (g_lua == nullptr) {
            ASSERT_EQ(bootstrapLua(), LUA_OK);
        }
        dimmResetForTests();
    }
    void TearDown() override { dimmResetForTests(); }
};

TEST_F(VidModeSurfaces, SurfaceLayoutFollowsTheBGRASetting) {
    struct Case {
        const char* bgra;
        uint32_t surfaceRGB; // of the colour 0x00332211 (red 0x11, green 0x22, blue 0x33)
    };
    for (const Case& c : {Case{"1", 0x112233u}, Case{"0", 0x332211u}}) {
        SCOPED_TRACE(std::string("BGRA ") + c.bgra);
        // The option has to be stored before CreateSurfaces3d, which settles the layout. No
        // application sets its own BGRA value here, so the stored option decides.
        KVWritePrivateProfileString("Graphics", "BGRA", c.bgra);
        CVidMode mode(1024, 768, false, true);
        ASSERT_TRUE(mode.CreateSurfaces3d());
        EXPECT_EQ(mode.ConvertToSurfaceRGB(0x00332211u), c.surfaceRGB);
        // The masks are the same in both rounds, with red in the lowest byte: the setting changes
        // the converted colour, not the masks.
        EXPECT_EQ(mode.m_dwRedMask, 0xFFu);
        EXPECT_EQ(mode.m_dwGreenMask, 0xFF00u);
        EXPECT_EQ(mode.m_dwBlueMask, 0xFF0000u);
        EXPECT_EQ(mode.m_nTiles, 128);
    }
    // The loop ends with "0" stored, so the option is set to "1" again for the code that runs
    // after this test.
    KVWritePrivateProfileString("Graphics", "BGRA", "1");
}

TEST_F(VidModeSurfaces, LineBitmapIsBoundOnlyWhenTheResourceExists) {
    // The application's factory makes the bitmap object that the line bitmap binds to.
    CQuorin application;
    // The destructor clears the global pointer even when an assertion leaves the test early. Being
    // declared after the application, the guard is destroyed before it, so the pointer does not
    // outlive the object. The modes below go first, while the pointer is still set.
    struct CActive {
        explicit CActive(CQuorin* app) { g_pQuorin = app; }
        ~CActive() { g_pQuorin = nullptr; }
    } active(&application);
    // This mode has to come before the resource is fetched below. A missing resource leaves the
    // bitmap unbound and is no error.
    CVidMode without(1024, 768, false, true);
    without.CreateSurfaces3d();
    EXPECT_EQ(without.m_cLineBitmap.GetRes(), nullptr);

    CRes* circle = dimmGetResObject(CResRef("CIRCLE00"), 1, true);
    ASSERT_NE(circle, nullptr);
    CVidMode with(1024, 768, false, true);
    with.CreateSurfaces3d();
    // Comparing pointers shows that the mode binds to the object already held for this name and
    // not to a second one.
    EXPECT_EQ(with.m_cLineBitmap.GetRes(), circle);
}

// ---------------------------------------------------------------------------------------
// A real window

class VidModeWindow : public ::testing::Test {
  protected:
    static constexpr int WIDTH = 64;
    static constexpr int HEIGHT = 48;

    static void SetUpTestSuite() {
        // A failure here is not reported at once: the flag stays false, and the assertions in
        // SetUp then fail each test with a reason. The derived fixture inherits this function and
        // runs it again, which just adds to SDL's reference counts.
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return;
        // Holds the OpenGL driver for the whole program: the tests destroy their windows,
        // and unloading the driver with the last of them makes its allocations look leaked.
        s_driverLoaded = SDL_GL_LoadLibrary(nullptr) == 0;
    }

    void SetUp() override {
        ASSERT_TRUE(SDL_WasInit(SDL_INIT_VIDEO)) << SDL_GetError();
        ASSERT_TRUE(s_driverLoaded) << "no OpenGL driver for the video driver "
                                    << (SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "none");
        if (g_lua == nullptr) {
            ASSERT_EQ(bootstrapLua(), LUA_OK);
        }
        dimmResetForTests();
        // SDL keeps the context attributes globally, so a version or profile asked for by one test
        // would apply to the next window.
        SDL_GL_ResetAttributes();
        // The options are written before a test opens its window, because SetDisplayMode reads
        // them. Tests that need other values overwrite them after this.
        KVWritePrivateProfileString("Graphics", "Shaders", "0");
        KVWritePrivateProfileString("Window", "Full Screen", "0");
        KVWritePrivateProfileString("Window", "Maximized", "0");
        KVWritePrivateProfileString("Window", "w", std::to_string(WIDTH).c_str());
        KVWritePrivateProfileString("Window", "h", std::to_string(HEIGHT).c_str());
    }

    void TearDown() override {
        // The window and its context go first, before the attributes and resources are reset. The
        // call also has to cope with no mode at all: some tests never open one here, and one has
        // already destroyed it.
        m_video.DestroyVidMode();
        SDL_GL_ResetAttributes();
        dimmResetForTests();
    }

    // A mode with its window open and the virtual screen mapped 1:1 onto it.
    CVidMode& Open() {
        // The holder owns the mode, and DestroyVidMode releases it. The size given here is
        // provisional: SetDisplayMode replaces it with the drawable size of the window.
        m_video.m_pCurrentVidMode = new CVidMode(1024, 768, false, true);
        CVidMode& mode = *m_video.m_pCurrentVidMode;
        // This is EXPECT and not ASSERT because ASSERT returns without a value, which a function
        // returning a reference does not allow. Tests that go on to use the window check the
        // pointer themselves.
        EXPECT_TRUE(mode.SetDisplayMode()) << SDL_GetError();
        mode.ResetViewport();
        return mode;
    }

    // Opaque flat colour over the virtual rectangle.
    static void FillRect(int x, int y, int w, int h, uint32_t colour) {
        DrawDisable(GL_TEXTURE_2D);
        DrawColor(colour);
        // The strip runs top-left, bottom-left, top-right, bottom-right, so its two triangles
        // share a diagonal and cover the rectangle. The far edges are exclusive: x 8 with width 16
        // fills columns 8 to 23.
        DrawBegin(DRAW_TRIANGLE_STRIP);
        DrawVertex(static_cast<short>(x), static_cast<short>(y));
        DrawVertex(static_cast<short>(x), static_cast<short>(y + h));
        DrawVertex(static_cast<short>(x + w), static_cast<short>(y));
        DrawVertex(static_cast<short>(x + w), static_cast<short>(y + h));
        DrawEnd();
    }

    // The whole window through the renderer, top row first, alpha ignored.
    static std::vector<uint32_t> ReadWindow() {
        std::vector<uint32_t> pixels(WIDTH * HEIGHT);
        // Reading first carries out the drawing recorded so far, so a test can look at a frame it
        // has not flipped. OpenGL delivers the bottom row first, hence the reversal below: row 0
        // of the result comes from row 47.
        DrawReadPixels(0, 0, WIDTH, HEIGHT, pixels.data());
        std::vector<uint32_t> topDown(WIDTH * HEIGHT);
        for (int y = 0; y < HEIGHT; y++) {
            for (int x = 0; x < WIDTH; x++)
                topDown[y * WIDTH + x] = pixels[(HEIGHT - 1 - y) * WIDTH + x] & 0xFFFFFFu;
        }
        return topDown;
    }
    // The index is not checked, so x must be below WIDTH and y below HEIGHT, counted from the
    // top-left corner.
    static uint32_t At(const std::vector<uint32_t>& frame, int x, int y) { return frame[y * WIDTH + x]; }

    static inline bool s_driverLoaded = false;
    CVideo m_video;
};

// Colours hold alpha in the top byte and red in the lowest. ReadWindow strips the alpha, so RED is
// compared as 0x0000FF.
constexpr uint32_t RED = 0xFF0000FFu;
constexpr uint32_t GREEN = 0xFF00FF00u;

TEST_F(VidModeWindow, SetDisplayModeOpensTheWindowFromTheOptions) {
    CScreenSize screen(WIDTH, HEIGHT);
    CQuorin::m_sGameName = "Test Game";
    CVidMode& mode = Open();
    SDL_Window* window = mode.GetWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_NE(mode.GetContext(), nullptr);
    EXPECT_EQ(SDL_GL_GetCurrentContext(), mode.GetContext());

    int w = 0, h = 0;
    SDL_GetWindowSize(window, &w, &h);
    EXPECT_EQ(w, WIDTH);
    EXPECT_EQ(h, HEIGHT);
    const Uint32 flags = SDL_GetWindowFlags(window);
    EXPECT_NE(flags & SDL_WINDOW_OPENGL, 0u);
    EXPECT_NE(flags & SDL_WINDOW_RESIZABLE, 0u);
    EXPECT_EQ(flags & SDL_WINDOW_FULLSCREEN, 0u) << "Full Screen 0";
    // rfind with start 0 can match only at the beginning, so this tests the prefix. The full title
    // is compared below, once the version is known.
    EXPECT_EQ(std::string(SDL_GetWindowTitle(window)).rfind("Test Game - ", 0), 0u) << SDL_GetWindowTitle(window);

    int dw = 0, dh = 0;
    // On a high-density display the drawable can have more pixels than the window has units. The
    // viewport follows the drawable, and the pixel scale is the ratio: 128 pixels over 64 units
    // would give 2.
    SDL_GL_GetDrawableSize(window, &dw, &dh);
    EXPECT_EQ(mode.m_nViewportWidth, dw);
    EXPECT_EQ(mode.m_nViewportHeight, dh);
    EXPECT_FLOAT_EQ(mode.m_fPixelScale, static_cast<float>(dw) / static_cast<float>(w));
    EXPECT_EQ(mode.m_nViewportX, 0);
    EXPECT_EQ(mode.m_nViewportY, 0);

    lua_getglobal(g_lua, "versionString");
    ASSERT_TRUE(lua_isstring(g_lua, -1)) << "the version is given to the menus' Lua";
    // Lua guarantees the string only while it is on the stack, so it is used before the pop, which
    // also leaves the stack as it was found.
    EXPECT_EQ(std::string(SDL_GetWindowTitle(window)), std::string("Test Game - ") + lua_tostring(g_lua, -1));
    lua_pop(g_lua, 1);
    CQuorin::m_sGameName = "";
}

TEST_F(VidModeWindow, TheContextIsACompatibilityContextEvenWhenACoreOneWasAskedForBefore) {
    // The requests are made before the window is opened, so SetDisplayMode has to replace the core
    // profile with its own choice.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    CVidMode& mode = Open();
    ASSERT_NE(mode.GetContext(), nullptr);
    // Starting at 0 matters: a context older than OpenGL 3.2 does not know this query and leaves
    // the variable alone, and such a context counts as not being core.
    GLint profile = 0;
    glGetIntegerv(GL_CONTEXT_PROFILE_MASK, &profile);
    EXPECT_EQ(profile & GL_CONTEXT_CORE_PROFILE_BIT, 0) << "the fixed-function pipeline needs a compatibility context";
}

TEST_F(VidModeWindow, AWindowThatCannotBeCreatedFailsWithAMessageBeforeTheRendererStarts) {
    // A damaged options file: SDL refuses windows over 16384 pixels.
    KVWritePrivateProfileString("Window", "w", "20000");
    // The capture has to exist before SetDisplayMode runs in order to see its messages.
    CLogCapture log;
    CVidMode mode(1024, 768, false, true);
    EXPECT_FALSE(mode.SetDisplayMode());
    EXPECT_EQ(mode.GetWindow(), nullptr);
    EXPECT_EQ(mode.GetContext(), nullptr);
    EXPECT_TRUE(log.HasPart("Could not create the 20000 x 48 OpenGL window")) << "lines: " << log.Lines().size();
    // The renderer's start-up logs this text, so its absence shows that the failure returned
    // before that step.
    EXPECT_FALSE(log.HasPart("gl.useShaders")) << "DrawInit ran";
}

TEST_F(VidModeWindow, AContextThatCannotBeCreatedFailsWithAMessageAndLeavesNoWindow) {
    // No OpenGL implementation offers version 99.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 99);
    CLogCapture log;
    CVidMode mode(1024, 768, false, true);
    EXPECT_FALSE(mode.SetDisplayMode());
    EXPECT_EQ(mode.GetWindow(), nullptr);
    EXPECT_EQ(mode.GetContext(), nullptr);
    EXPECT_EQ(SDL_GL_GetCurrentContext(), nullptr);
    EXPECT_TRUE(log.HasPart("Could not create an OpenGL compatibility context"));
    EXPECT_FALSE(log.HasPart("gl.useShaders")) << "DrawInit ran";
}

TEST_F(VidModeWindow, SetDisplayModePresentsOneClearedFrame) {
    CVidMode& mode = Open();
    ASSERT_NE(mode.GetWindow(), nullptr);
    // The count was taken when SetDisplayMode presented its frame; the ResetViewport call in Open
    // adds nothing to it.
    EXPECT_EQ(DrawGetLastFrameDrawCalls_GL(), 1) << "the clear";
}

// A frame flushed by a read but never presented belongs to its own window: the next window's
// first frame counts only its clear, whatever test ran before.
TEST_F(VidModeWindow, AnUnpresentedFrameOfAnEarlierWindowIsNotCountedInTheNextOnesFirst) {
    CScreenSize screen(WIDTH, HEIGHT);
    Open();
    DrawClear();
    FillRect(0, 0, WIDTH, HEIGHT, GREEN);
    // The pixels are ignored; the read is there to carry out the clear and the strip without
    // presenting them. If those two carried over, the next window's first frame would count 3.
    ReadWindow();
    m_video.DestroyVidMode();
    Open();
    EXPECT_EQ(DrawGetLastFrameDrawCalls_GL(), 1) << "the clear";
}

TEST_F(VidModeWindow, FlipDrawsTheRecordedFrame) {
    CScreenSize screen(WIDTH, HEIGHT);
    Open();
    DrawClear();
    FillRect(0, 0, WIDTH, HEIGHT, GREEN);
    FillRect(8, 4, 16, 12, RED);
    // Without the pointer the flip needs no application object, which this fixture does not have.
    m_video.m_pCurrentVidMode->Flip(false);
    EXPECT_EQ(DrawGetLastFrameDrawCalls_GL(), 3) << "the clear and the two strips";

    const std::vector<uint32_t> frame = ReadWindow();
    // The red rectangle spans columns 8 to 23 and rows 4 to 15, so these are its first and last
    // pixels; column 24 is the first one past it and shows the green beneath.
    EXPECT_EQ(At(frame, 8, 4), 0x0000FFu);
    EXPECT_EQ(At(frame, 23, 15), 0x0000FFu);
    EXPECT_EQ(At(frame, 24, 15), 0x00FF00u);
    EXPECT_EQ(At(frame, 63, 47), 0x00FF00u);
}

TEST_F(VidModeWindow, ScrolledViewportPlacesTheVirtualScreenInTheWindow) {
    // A 32 x 24 virtual screen shown at its own size in the middle of the 64 x 48 window,
    // the way the application centres a letterboxed picture.
    CScreenSize screen(32, 24);
    CVidMode& mode = Open();
    // The size is set after Open, which measured the full 64 x 48 window. The offsets centre the
    // picture: (64 - 32) / 2 = 16 and (48 - 24) / 2 = 12.
    mode.m_nViewportWidth = 32;
    mode.m_nViewportHeight = 24;
    mode.ScrollViewportY(12);
    mode.ScrollViewportX(16);
    DrawClear();
    FillRect(0, 0, 32, 24, RED);
    FillRect(0, 0, 1, 1, GREEN); // the virtual screen's top-left pixel

    const std::vector<uint32_t> frame = ReadWindow();
    EXPECT_EQ(At(frame, 16, 12), 0x00FF00u) << "virtual (0, 0)";
    // At scale 1 the last virtual pixel lands at 16 + 31 = 47 and 12 + 23 = 35. The clear covers
    // the whole window, so the border around the viewport reads as 0.
    EXPECT_EQ(At(frame, 47, 35), 0x0000FFu) << "virtual (31, 23)";
    EXPECT_EQ(At(frame, 15, 12), 0u) << "left of the viewport";
    EXPECT_EQ(At(frame, 48, 35), 0u) << "right of the viewport";
    EXPECT_EQ(At(frame, 16, 11), 0u) << "above the viewport";
    EXPECT_EQ(At(frame, 16, 36), 0u) << "below the viewport";

    // The pointer over virtual (0, 0) is at window (16, 12) from the bottom-left origin the
    // viewport uses; the mapping is symmetric for a centred picture.
    EXPECT_EQ(mode.mouseToScreen(16, 12), CPoint(0, 0));
    EXPECT_EQ(mode.uiToScreen(31, 23), CPoint(47, 35));
}

TEST_F(VidModeWindow, ClipRectScissorsInDrawablePixelsFromTheBottomLeft) {
    // A virtual screen twice the size of the window: every virtual pixel is half a pixel.
    CScreenSize screen(2 * WIDTH, 2 * HEIGHT);
    CVidMode& mode = Open();

    mode.Set3dClipRect(CRect(0, 0, 2 * WIDTH, 2 * HEIGHT));
    GLint box[4] = {};
    glGetIntegerv(GL_SCISSOR_BOX, box);
    EXPECT_EQ(box[0], 0);
    EXPECT_EQ(box[1], 0);
    EXPECT_EQ(box[2], WIDTH) << "the whole screen is the whole viewport";
    EXPECT_EQ(box[3], HEIGHT);

    // The top-left quarter of the virtual screen.
    mode.Set3dClipRect(CRect(0, 0, WIDTH, HEIGHT));
    glGetIntegerv(GL_SCISSOR_BOX, box);
    EXPECT_EQ(box[0], 0);
    // The rectangle counts from the top but OpenGL's box from the bottom, so y comes from the
    // lower edge: (96 - 48) * 48 / 96 = 24. The width is 64 * 64 / 128 = 32.
    EXPECT_EQ(box[1], HEIGHT / 2) << "(SH - bottom) * H / SH from the bottom";
    EXPECT_EQ(box[2], WIDTH / 2);
    EXPECT_EQ(box[3], HEIGHT / 2);

    // OpenGL applies the scissor box to clears as well, so the clear comes before scissoring is
    // enabled; otherwise the pixels outside the box would not be reset.
    DrawClear();
    mode.EnableScissoring();
    FillRect(0, 0, 2 * WIDTH, 2 * HEIGHT, RED);
    mode.DisableScissoring();
    const std::vector<uint32_t> frame = ReadWindow();
    EXPECT_EQ(At(frame, 0, 0), 0x0000FFu);
    // Pixel (31, 23) is the last one inside the 32 x 24 box; column 32 and row 24 are the first
    // outside it and keep the cleared colour, although the fill covered the whole screen.
    EXPECT_EQ(At(frame, WIDTH / 2 - 1, HEIGHT / 2 - 1), 0x0000FFu);
    EXPECT_EQ(At(frame, WIDTH / 2, 0), 0u);
    EXPECT_EQ(At(frame, 0, HEIGHT / 2), 0u);
}

// ---------------------------------------------------------------------------------------
// Together with the application object

class VidModeApplication : public VidModeWindow {
  protected:
    void SetUp() override {
        VidModeWindow::SetUp();
        // A fatal failure in the base SetUp returns from that function alone, so it is checked
        // here before the application is built on a half-prepared state.
        if (HasFatalFailure()) return;
        m_application = std::make_unique<CQuorin>();
    }
    void TearDown() override {
        // The application owns the open mode in this fixture and m_video stays empty, so it has to
        // go before the base class resets the attributes and resources.
        m_application.reset(); // its CVideo closes the window
        VidModeWindow::TearDown();
    }

    // The mode the application holds, as its start-up creates it, with the window open.
    CVidMode& OpenForApplication() {
        m_application->m_cVideo.m_pCurrentVidMode = new CVidMode(1024, 768, false, true);
        CVidMode& mode = *m_application->m_cVideo.m_pCurrentVidMode;
        EXPECT_TRUE(mode.SetDisplayMode()) << SDL_GetError();
        mode.ResetViewport();
        return mode;
    }

    std::unique_ptr<CQuorin> m_application;
};

TEST_F(VidModeApplication, FullScreenOptionSwitchesTheNewWindowThroughTheApplication) {
    KVWritePrivateProfileString("Window", "Full Screen", "1");
    CVidMode& mode = OpenForApplication();
    ASSERT_NE(mode.GetWindow(), nullptr);
    EXPECT_NE(SDL_GetWindowFlags(mode.GetWindow()) & SDL_WINDOW_FULLSCREEN, 0u);
    // The switch must leave the stored option at 1 and not flip it. The default of -1 would tell a
    // missing entry from a stored 0.
    EXPECT_EQ(KVGetPrivateProfileInt("Window", "Full Screen", -1), 1);
    int dw = 0, dh = 0;
    SDL_GL_GetDrawableSize(mode.GetWindow(), &dw, &dh);
    EXPECT_EQ(mode.m_nViewportWidth, dw) << "the viewport is measured after the switch";
    EXPECT_EQ(mode.m_nViewportHeight, dh);
}

TEST_F(VidModeApplication, SurfaceLayoutFollowsTheApplicationsBGRASetting) {
    KVWritePrivateProfileString("Graphics", "BGRA", "1");
    // The value is changed before the mode is activated, and it outranks the stored "1": the
    // colour comes out unswapped, as with the option at "0".
    m_application->m_bBGRA = 0; // the drawing layer could not take BGRA uploads
    CVidMode& mode = OpenForApplication();
    ASSERT_TRUE(mode.ActivateVideoMode());
    EXPECT_EQ(mode.ConvertToSurfaceRGB(0x00332211u), 0x332211u);
}

TEST_F(VidModeApplication, FlipWithThePointerClearsThePointerStateAndHidesTheSystemCursor) {
    CVidMode& mode = OpenForApplication();
    // Cursor visibility is global to SDL, so the test sets a known state first. SDL_QUERY reads it
    // without changing it.
    SDL_ShowCursor(SDL_ENABLE);
    m_application->m_bPointerDrawn = 1;
    m_application->m_bMouseInWindow = 1;
    EXPECT_FALSE(mode.RenderPointer()) << "already drawn in this frame";
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE) << "an early return leaves the cursor alone";

    // The rectangle is filled so that its reset by the flip can be seen.
    mode.m_rPointerStorage = CRect(1, 2, 3, 4);
    mode.Flip(true);
    EXPECT_EQ(m_application->m_bPointerDrawn, 0);
    EXPECT_EQ(mode.m_rPointerStorage, CRect());
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE) << "no pointer animation: nothing over the picture";

    // The previous flip hid the cursor, so it is shown again; otherwise the last check could not
    // tell whether the flip had left it alone.
    SDL_ShowCursor(SDL_ENABLE);
    m_application->m_bMouseInWindow = 0;
    m_application->m_bPointerDrawn = 1;
    mode.Flip(false);
    EXPECT_EQ(m_application->m_bPointerDrawn, 1) << "a flip without the pointer leaves its state";
    mode.Flip(true);
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE) << "outside the window the system cursor stays";
}

TEST_F(VidModeWindow, DestroyingTheHolderClosesTheWindow) {
    Open();
    // The id is kept because the window pointer must not be used once the window is destroyed,
    // while looking up an old id simply gives null.
    const Uint32 id = SDL_GetWindowID(m_video.m_pCurrentVidMode->GetWindow());
    ASSERT_NE(SDL_GetWindowFromID(id), nullptr);
    m_video.DestroyVidMode();
    EXPECT_EQ(m_video.m_pCurrentVidMode, nullptr);
    EXPECT_EQ(SDL_GetWindowFromID(id), nullptr);
    EXPECT_EQ(SDL_GL_GetCurrentContext(), nullptr);
}

} // namespace
