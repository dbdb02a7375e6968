/*
 * Opens the game's window with its OpenGL context and maps the virtual screen onto it.
 * SetDisplayMode goes from settings to window, context and renderer, then measures the result;
 * ResetViewport applies those sizes, and ActivateVideoMode sets the pixel layout and loads fonts.
 * The conversions and the scissor box share the viewport size and offsets, so positions and
 * clipping follow each scroll. Colour conversion uses the shifts chosen by CreateSurfaces3d. Flip
 * closes a frame, and CVideo deletes the mode it holds.
 */
#include "video/QuVideo.h"

#include "app/Quorin.h"
#include "app/QuorinLua.h"
#include "core/QuIni.h"
#include "core/QuUtil.h"
#include "core/strcore.h"
#include "video/draw.h"

#include <sched.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

// value * numerator / denominator in integer arithmetic, multiplying first and truncating
// toward zero; 0 when the denominator is not positive, so that a window minimised to no
// size cannot divide by zero.
int32_t ScaleAxis(int64_t value, int64_t numerator, int64_t denominator) {
    if (denominator <= 0) return 0;
    // The 64-bit product keeps large sizes from overflowing: 40000 * 65535 no longer fits 32 bits.
    // Truncation toward zero means that -1 * 640 / 1280 gives 0, the same pixel as an input of 0.
    return static_cast<int32_t>(value * numerator / denominator);
}

} // namespace

CVidMode::CVidMode(int width, int height, bool redrawEntireScreen, bool hardwareMouseCursor)
    : m_nViewportWidth(width), m_nViewportHeight(height), m_bHardwareMouseCursor(hardwareMouseCursor ? 1 : 0),
      m_bRedrawEntireScreen(redrawEntireScreen ? 1 : 0) {}

// Each handle is tested because the constructor creates none of them and a failed SetDisplayMode
// resets its own to null. The texture slots go first, while the context still exists, and the
// window goes last because the context was made for it.
CVidMode::~CVidMode() {
    DestroySurfaces3d();
    if (m_pCursor != nullptr) SDL_FreeCursor(m_pCursor);
    if (m_pCursorSurface != nullptr) SDL_FreeSurface(m_pCursorSurface);
    if (m_glContext != nullptr) {
        if (SDL_GL_GetCurrentContext() == m_glContext) SDL_GL_MakeCurrent(m_pWindow, nullptr);
        SDL_GL_DeleteContext(m_glContext);
    }
    if (m_pWindow != nullptr) SDL_DestroyWindow(m_pWindow);
}

// SDL reads these attributes when it creates the window and the context, so this has to run before
// both.
void CVidMode::SetContextAttributes() {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
    // Mesa's software rasteriser draws with one thread per processor the program may run on
    // (other drivers do not read the variable). With fewer than four, a thread that loses its
    // processor for a while to another program holds up the whole frame (a third of the frames
    // took half as long again on two processors); with four the others take over its share.
    // More processors keep its own choice; a count in the environment wins.
    cpu_set_t processors;
    CPU_ZERO(&processors);
    // The final 0 tells setenv not to overwrite an existing value. If the affinity call fails, the
    // environment stays as it is.
    if (sched_getaffinity(0, sizeof(processors), &processors) == 0 && CPU_COUNT(&processors) < 4)
        setenv("LP_NUM_THREADS", "4", 0);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
}

bool CVidMode::SetDisplayMode() {
    // The backend is chosen here because DrawInit below starts the renderer.
    DrawSetRenderer(static_cast<RendererType>(KVGetPrivateProfileInt("Graphics", "Backend", 0)));

    SetContextAttributes();

    const CString version = CQuorin::GetVersionString();
    if (g_lua != nullptr) {
        // The menus show the version through this global; a chunk that fails changes nothing.
        CString chunk;
        chunk.Format("versionString = '%s'", static_cast<const char*>(version));
        const int top = lua_gettop(g_lua);
        if (quLoadLuaText(g_lua, chunk, static_cast<size_t>(chunk.GetLength()), "=versionString") == LUA_OK) {
            lua_pcall(g_lua, 0, 0, 0);
        }
        // Restoring the saved top drops whatever was left on the stack, including the error
        // message of a chunk that failed to load or run.
        lua_settop(g_lua, top);
    }

    const int fullScreen = KVGetPrivateProfileInt("Window", "Full Screen", 1);
    const int maximized = KVGetPrivateProfileInt("Window", "Maximized", 0);
    const int x = KVGetPrivateProfileInt("Window", "x", SDL_WINDOWPOS_CENTERED);
    const int y = KVGetPrivateProfileInt("Window", "y", SDL_WINDOWPOS_CENTERED);
    const int w = KVGetPrivateProfileInt("Window", "w", 1024);
    const int h = KVGetPrivateProfileInt("Window", "h", 768);

    CString title;
    title.Format("%s - %s", static_cast<const char*>(CQuorin::m_sGameName), static_cast<const char*>(version));
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (maximized == 1) flags |= SDL_WINDOW_MAXIMIZED;

    // Without a current context the renderer has nothing to start on: every failure below
    // stops before DrawInit and leaves no half-made window behind.
    m_pWindow = SDL_CreateWindow(title, x, y, w, h, flags);
    if (m_pWindow == nullptr) {
        SDL_Log("Could not create the %d x %d OpenGL window: %s", w, h, SDL_GetError());
        return false;
    }
    m_glContext = SDL_GL_CreateContext(m_pWindow);
    if (m_glContext == nullptr) {
        SDL_Log("Could not create an OpenGL compatibility context for the window: %s", SDL_GetError());
        SDL_DestroyWindow(m_pWindow);
        // Clearing the handle keeps the destructor from destroying the window a second time; the
        // failure paths below do the same for the context.
        m_pWindow = nullptr;
        return false;
    }
    if (SDL_GL_MakeCurrent(m_pWindow, m_glContext) != 0) {
        SDL_Log("Could not make the window's OpenGL context current: %s", SDL_GetError());
        SDL_GL_DeleteContext(m_glContext);
        m_glContext = nullptr;
        SDL_DestroyWindow(m_pWindow);
        m_pWindow = nullptr;
        return false;
    }
    if (!DrawInit(nullptr)) {
        // The renderer has logged why; SDL_GetError() still holds it.
        SDL_Log("Could not start the OpenGL renderer on the window's context");
        // The context is current by now, so it is released before it is deleted.
        SDL_GL_MakeCurrent(m_pWindow, nullptr);
        SDL_GL_DeleteContext(m_glContext);
        m_glContext = nullptr;
        SDL_DestroyWindow(m_pWindow);
        m_pWindow = nullptr;
        return false;
    }

    // This comes before the sizes are read, so that the viewport is measured after any change of
    // window size.
    if (fullScreen == 1 && g_pQuorin != nullptr) g_pQuorin->OnAltEnter();

    int windowWidth = 0, windowHeight = 0, drawableWidth = 0, drawableHeight = 0;
    SDL_GetWindowSize(m_pWindow, &windowWidth, &windowHeight);
    SDL_GL_GetDrawableSize(m_pWindow, &drawableWidth, &drawableHeight);
    m_nViewportWidth = drawableWidth;
    m_nViewportHeight = drawableHeight;
    // On a high-density display a window 1024 wide may have a drawable area 2048 wide, giving a
    // scale of 2.0. A window of no width gets 1.0 instead of a division by zero.
    m_fPixelScale = windowWidth > 0 ? static_cast<float>(drawableWidth) / static_cast<float>(windowWidth) : 1.0f;

    // The full-screen state is read back from the window, not taken from the setting. The renderer
    // gets the window size here, while the viewport keeps the drawable size.
    DrawResetDevice(windowWidth, windowHeight, (SDL_GetWindowFlags(m_pWindow) & SDL_WINDOW_FULLSCREEN) != 0);
    DrawClear();
    DrawFlip();

    m_nViewportX = 0;
    m_nViewportY = 0;
    return true;
}

bool CVidMode::ActivateVideoMode() {
    if (!CreateSurfaces3d()) return false;
    if (g_pQuorin != nullptr) g_pQuorin->PreLoadFonts();
    return true;
}

bool CVidMode::CreateSurfaces3d() {
    bool bgra = KVGetPrivateProfileInt("Graphics", "BGRA", 1) != 0;
    if (g_pQuorin != nullptr) {
        g_pQuorin->SetRenderCount(2);
        // The application's setting replaces the ini value, which counts only when there is no
        // application object.
        bgra = g_pQuorin->m_bBGRA != 0;
    }
    m_nRedShift = bgra ? 16 : 0;
    m_nGreenShift = 8;
    m_nBlueShift = bgra ? 0 : 16;
    m_dwRedMask = 0xFF;
    m_dwGreenMask = 0xFF00;
    m_dwBlueMask = 0xFF0000;
    m_nTiles = DrawGetNumTiles();
    if (m_cLineBitmap.GetRes() == nullptr) m_cLineBitmap.SetResRef(CResRef("circle00"));
    return true;
}

bool CVidMode::DestroySurfaces3d() {
    // The count is 0 until CreateSurfaces3d has run, so destroying a mode that was never activated
    // touches no texture slot.
    for (int slot = 0; slot < m_nTiles; slot++)
        DrawDeleteTexture(slot);
    return true;
}

float CVidMode::GetScaleAmount() const {
    // With a virtual height of 768, a viewport 768 high gives 1.0 and one 384 high gives 0.5.
    return 1.0f - static_cast<float>(static_cast<int>(SCREENHEIGHT) - m_nViewportHeight) / 768.0f;
}

CRect CVidMode::GetSafeZone() const { return CRect(0, 0, m_nViewportWidth, m_nViewportHeight); }

void CVidMode::ResetViewport() {
    DrawSetScreenMetrics(SCREENWIDTH, SCREENHEIGHT, m_nViewportWidth, m_nViewportHeight);
    DrawViewport(m_nViewportX, m_nViewportY, m_nViewportWidth, m_nViewportHeight);
    // Passing the height as the bottom and 0 as the top makes y grow downwards, as the menus and
    // views expect.
    DrawOrtho(0.0f, static_cast<float>(SCREENWIDTH), static_cast<float>(SCREENHEIGHT), 0.0f, 0);
}

void CVidMode::ScrollViewportX(int x) {
    m_nViewportX = x;
    ResetViewport();
}

void CVidMode::ScrollViewportY(int y) {
    m_nViewportY = y;
    ResetViewport();
}

void CVidMode::ScrollViewportDueToOverlay(int y) {
    // The shift is kept apart from the viewport offset because mouseToScreen needs to know how
    // much of the offset comes from the overlay.
    m_nOverlayShift = y;
    m_nViewportY = y;
    ResetViewport();
}

// Here y is the offset to return to, not the distance to move back.
void CVidMode::ScrollViewportUndoOverlay(int y) {
    m_nViewportY = y;
    m_nOverlayShift = 0;
    ResetViewport();
}

// Window y runs downwards but the viewport offset runs upwards, so an overlay shift must end up
// added. It is subtracted once within m_nViewportY, hence the factor 2. With equal 768-pixel
// heights and a shift of 200, window y 100 gives 100 - 200 + 400 = 300, the row now shown there.
CPoint CVidMode::mouseToScreen(int x, int y) const {
    return CPoint(ScaleAxis(static_cast<int64_t>(x) - m_nViewportX, SCREENWIDTH, m_nViewportWidth),
                  ScaleAxis(static_cast<int64_t>(y) - m_nViewportY + 2 * static_cast<int64_t>(m_nOverlayShift),
                            SCREENHEIGHT, m_nViewportHeight));
}

CPoint CVidMode::uiToScreen(int x, int y) const {
    return CPoint(ScaleAxis(x, m_nViewportWidth, SCREENWIDTH) + m_nViewportX,
                  ScaleAxis(y, m_nViewportHeight, SCREENHEIGHT) + m_nViewportY);
}

CPoint CVidMode::screenToUi(int x, int y, int width, int height) {
    // An 800 x 600 interface on a 1024 x 768 screen starts at (112, 84), so that point becomes (0,
    // 0). Positions left of or above the interface come out negative.
    return CPoint(x - (static_cast<int>(SCREENWIDTH) - width) / 2, y - (static_cast<int>(SCREENHEIGHT) - height) / 2);
}

void CVidMode::Set3dClipRect(const CRect& rect) {
    // Without this test ScaleAxis would return 0 for each size, and the empty scissor box would
    // hide all drawing.
    if (SCREENWIDTH == 0 || SCREENHEIGHT == 0) return;
    const int64_t w = m_nViewportWidth, h = m_nViewportHeight;
    // The box starts at its lower edge, so y is measured up from the bottom of the screen. For a
    // 1024 x 768 screen on a 2048 x 1536 viewport without offsets, the rectangle (100, 50, 300,
    // 150) becomes x 200, y (768 - 150) * 2 = 1236, width 400, height 200.
    DrawScissor(ScaleAxis(rect.left, w, SCREENWIDTH) + m_nViewportX,
                ScaleAxis(static_cast<int64_t>(SCREENHEIGHT) - rect.bottom, h, SCREENHEIGHT) + m_nViewportY,
                ScaleAxis(static_cast<int64_t>(rect.right) - rect.left, w, SCREENWIDTH),
                ScaleAxis(h, static_cast<int64_t>(rect.bottom) - rect.top, SCREENHEIGHT));
}

void CVidMode::EnableScissoring() { DrawEnable(GL_SCISSOR_TEST); }

void CVidMode::DisableScissoring() { DrawDisable(GL_SCISSOR_TEST); }

uint32_t CVidMode::ConvertToSurfaceRGB(uint32_t colour) const {
    const uint32_t red = colour & 0xFF, green = (colour >> 8) & 0xFF, blue = (colour >> 16) & 0xFF;
    // With the BGRA layout red moves to bit 16 and blue to bit 0, so 0x00112233 becomes
    // 0x00332211; otherwise the order is unchanged. The top byte is dropped either way.
    return (red << m_nRedShift) | (green << m_nGreenShift) | (blue << m_nBlueShift);
}

uint32_t CVidMode::ApplyBrightnessContrast(uint32_t colour) const {
    if (m_nBrightnessCorrection == 0) return colour;
    // The factor counts eighths: a correction of 4 gives 12, which turns a channel of 100 into
    // 150, while 200 would reach 300 and is capped at 255 so that it cannot spill into the next
    // channel.
    const uint32_t factor = m_nBrightnessCorrection + 8u;
    uint32_t result = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const uint32_t channel = (colour >> shift) & 0xFF;
        result |= std::min<uint32_t>(255, (channel * factor) >> 3) << shift;
    }
    return result;
}

void CVidMode::Flip(bool renderPointer) {
    if (m_bPrintScreen) {
        // The capture runs before this call draws the pointer.
        SaveScreen();
        m_bPrintScreen = 0;
    }
    if (renderPointer) {
        m_rPointerStorage = CRect();
        // RenderPointer refuses to draw twice in one frame, so the flag has to be cleared first.
        if (g_pQuorin != nullptr) g_pQuorin->m_bPointerDrawn = 0;
        RenderPointer();
    }
    DrawFlip();
}

CVideo::~CVideo() { DestroyVidMode(); }

void CVideo::DestroyVidMode() {
    delete m_pCurrentVidMode;
    // Clearing the pointer lets the destructor call this again after an explicit call, since
    // deleting null does nothing.
    m_pCurrentVidMode = nullptr;
}
