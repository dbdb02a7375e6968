// The video mode: the program's one window and its OpenGL context, the virtual screen in
// which every menu and game view is laid out, and the viewport that maps that screen onto
// the window's drawable area (letterboxed or pillarboxed when the aspect ratio is clamped).
// It converts positions between window, virtual screen and interface coordinates, applies
// the brightness setting to colours and ends every frame with Flip.
//
// Units: the virtual screen is CVidMode::SCREENWIDTH x CVidMode::SCREENHEIGHT; the viewport
// is in drawable pixels with OpenGL's bottom-left origin (x, y of its lower-left corner).
// Colours handed to the video mode are 0x00BBGGRR (red in the low byte).
//
// The application object owns one CVideo (its m_cVideo) holding the mode. Start-up runs
// SetDisplayMode, ResetViewport and ActivateVideoMode in that order, once. Main thread only.
#pragma once

#include <SDL.h>

#include <cstdint>

#include "core/QuDataTypes.h"
#include "core/base.h"

class CVidCell;

class CVidMode {
  public:
    // The virtual screen; the application sets it at start-up and on every window resize.
    static inline uint16_t SCREENWIDTH = 640;
    static inline uint16_t SCREENHEIGHT = 480;
    // Length of a fade to or from black, in frames; the game's fade message may change it.
    static inline uint8_t NUM_FADE_FRAMES = 30;

    // A mode with a provisional viewport of width x height (the window size options) that
    // SetDisplayMode replaces by the real drawable size. Creates no window.
    CVidMode(int width, int height, bool redrawEntireScreen, bool hardwareMouseCursor);
    // Tears down the drawing resources (DestroySurfaces3d), frees the SDL cursor and its
    // surface, and destroys the OpenGL context and the window this mode created.
    ~CVidMode();
    CVidMode(const CVidMode&) = delete;
    CVidMode& operator=(const CVidMode&) = delete;

    // Creates the window (options of section "Window") and its OpenGL compatibility
    // context, starts the renderer (DrawInit), applies "Full Screen", sizes the viewport to
    // the drawable area and presents one cleared frame. SDL's video subsystem must be up.
    // Returns false, with the reason logged and left in SDL_GetError(), when the window or
    // the context cannot be created or made current, or the renderer does not start; the
    // renderer is not started then and nothing of the attempt is left behind. Call once.
    bool SetDisplayMode();
    // Creates the surfaces and preloads the application's fonts. Returns the result of
    // CreateSurfaces3d (false stops before the fonts). The mode must already be the one
    // the application holds in its m_cVideo.
    bool ActivateVideoMode();
    // Selects the surface pixel layout (from the application's BGRA setting), counts the
    // tile textures and binds the line bitmap "circle00" (left unbound when the resource is
    // missing). Always true.
    bool CreateSurfaces3d();
    // Marks texture slots 0 .. tile textures - 1 for deletion at the next flip. Always true.
    bool DestroySurfaces3d();

    // 1 - (SCREENHEIGHT - viewport height) / 768.
    float GetScaleAmount() const;
    // (0, 0, viewport width, viewport height).
    CRect GetSafeZone() const;

    // Applies the viewport to the renderer and projects the virtual screen onto it (origin
    // top left, projection slot 0); also tells the renderer the virtual screen and viewport
    // sizes its size transforms scale between.
    void ResetViewport();
    void ScrollViewportX(int x);
    void ScrollViewportY(int y);
    // Moves the picture up by y drawable pixels while an on-screen keyboard covers the
    // screen, and back.
    void ScrollViewportDueToOverlay(int y);
    void ScrollViewportUndoOverlay(int y);

    // Window position (as the mouse events give it) to virtual screen. An axis whose viewport size is
    // not positive (a minimised window) maps to 0.
    CPoint mouseToScreen(int x, int y) const;
    // Virtual screen to window position (drawable pixels).
    CPoint uiToScreen(int x, int y) const;
    // Virtual screen to an interface of width x height centred on the virtual screen.
    static CPoint screenToUi(int x, int y, int width, int height);

    // Sets the scissor box to a virtual-screen rectangle, in drawable pixels with the
    // bottom-left origin. Nothing changes while the virtual screen has no size.
    void Set3dClipRect(const CRect& rect);
    void EnableScissoring();
    void DisableScissoring();

    // (R << red shift) | (G << green shift) | (B << blue shift) of a 0x00BBGGRR colour.
    uint32_t ConvertToSurfaceRGB(uint32_t colour) const;
    // With a brightness correction c > 0, each channel becomes min(255, channel * (c + 8) / 8)
    // and the top byte 0; with 0 the colour is returned as it is.
    uint32_t ApplyBrightnessContrast(uint32_t colour) const;
    // Fades are drawn as a black overlay, so colours pass unchanged.
    uint32_t ApplyFadeAmount(uint32_t colour) const { return colour; }
    int ApplyFadeAmount(int colour) const { return colour; }
    uint32_t GetGlobalTintColor() const { return m_nGlobalTintColor; }

    // Ends the frame: with renderPointer, clears the pointer rectangle and the application's
    // pointer-drawn flag and draws the pointer; then draws everything recorded and presents
    // it (DrawFlip).
    void Flip(bool renderPointer);
    // Draws the pointer for this frame. False when it was already drawn in this frame or
    // nothing is to be drawn; the system cursor is hidden while the pointer is inside the
    // window and no pointer animation is shown.
    bool RenderPointer();

    // The window and its context; null before SetDisplayMode succeeds.
    SDL_Window* GetWindow() const { return m_pWindow; }
    SDL_GLContext GetContext() const { return m_glContext; }

    uint32_t m_nScreenShotNumber = 0;   // tried first for the next screenshot file
    int32_t m_nPointerNumber = 0;       // drawn onto the pointer, 0 for none
    uint32_t m_dwCursorRenderFlags = 0; // render flags of the pointer's frame
    uint32_t m_dwRedMask = 0, m_dwGreenMask = 0, m_dwBlueMask = 0;
    uint8_t m_bFadeTo = 0; // non-zero while fading to black
    uint8_t m_nFade = NUM_FADE_FRAMES;

    SDL_Window* m_pWindow = nullptr;
    SDL_GLContext m_glContext = nullptr;
    // The texture of the wide lines.
    CResHelper<CRes, 1> m_cLineBitmap;

    int32_t m_nViewportWidth, m_nViewportHeight; // drawable pixels
    uint8_t m_bHardwareMouseCursor;
    uint8_t m_bRedrawEntireScreen;
    CVidCell* m_pPointerVidCell = nullptr;      // the pointer animation, not owned
    CVidCell* m_pPointerExtraVidCell = nullptr; // drawn at the pointer position, not owned
    uint8_t m_bPrintScreen = 0;                 // a screenshot is requested
    float m_fPixelScale = 1.0f;                 // drawable width / window width
    uint32_t m_nGlobalTintColor = 0xFFFFFF;
    uint8_t m_nBrightnessCorrection = 0;        // 0..40
    int32_t m_nViewportY = 0, m_nViewportX = 0; // lower-left corner, drawable pixels
    int32_t m_nOverlayShift = 0;
    int32_t m_nRedShift = 0, m_nGreenShift = 0, m_nBlueShift = 0;
    int32_t m_bPointerVisible = 0;
    CRect m_rPointerStorage; // the area the software pointer covered last
    CRect m_rLockedRect;     // the locked rectangle of the FX and BK operations
    SDL_Cursor* m_pCursor = nullptr;
    SDL_Surface* m_pCursorSurface = nullptr;
    int32_t m_nTiles = 0; // tile textures, once the surfaces exist
};

// The application's holder of the video mode.
class CVideo {
  public:
    CVideo() = default;
    // Destroys the mode (see ~CVidMode).
    ~CVideo();
    CVideo(const CVideo&) = delete;
    CVideo& operator=(const CVideo&) = delete;

    // Destroys the mode held, if any; the holder is then empty.
    void DestroyVidMode();

    // The mode, owned; null before the application creates it and after DestroyVidMode.
    CVidMode* m_pCurrentVidMode = nullptr;
};
