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
#include <vector>

#include "core/QuDataTypes.h"
#include "core/base.h"
#include "video/QuVidMosaic.h" // CVidBitmap

class CParticle;
class CVidCell;
class CVidFont;
class CVidPoly;

// The older four-arc selection reticle: its centre, its radii and the gaps that move its
// arcs apart (signed 16-bit each).
struct CVIDMODE_RETICLE_DESCRIPTION {
    CPoint centre;
    int16_t rx = 0;
    int16_t ry = 0;
    int16_t xGap = 0;
    int16_t yGap = 0;
};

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
    // The attributes of every OpenGL context the program makes: a compatibility profile
    // (the renderer's fixed-function path and its programs' attributes need it; a core
    // profile would draw nothing), 8 bits per colour, a 16-bit depth buffer, no stencil.
    // Takes effect for contexts created after the call.
    static void SetContextAttributes();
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

    // Ends the frame: takes a requested screenshot (SaveScreen; reading the frame clears it,
    // so that frame is presented empty) and clears the request; with renderPointer, clears
    // the pointer rectangle and the application's pointer-drawn flag and draws the pointer;
    // then draws everything recorded and presents it (DrawFlip).
    void Flip(bool renderPointer);
    // Fills the whole virtual screen with opaque black (the brightness correction applied).
    void RenderBlack();

    // -- Shapes --------------------------------------------------------------------------------
    // Colours are 0x00BBGGRR unless a shape says it uses the alpha byte given. Coordinates
    // are virtual-screen pixels; the shapes that work in drawable pixels convert them at the
    // current zoom so that their line widths stay whole pixels. Shapes record through the
    // drawing layer; DrawLine, DrawLine2d, FillPoly3d and the quads leave the blending as they
    // set or found it, the others end with blending off or the caller's state restored.

    // Cohen-Sutherland clipping of the segment, in place, against the rectangle with all
    // four edges inclusive. False when nothing is left (the points are then undefined).
    static bool ClipLine(int32_t& x1, int32_t& y1, int32_t& x2, int32_t& y2, const CRect& rect);
    // One-pixel line clipped to clip, in colour with its alpha byte as given, blended.
    // False, with nothing drawn, when it is clipped away.
    static bool DrawLine(int x1, int y1, int x2, int y2, const CRect& clip, uint32_t colour);
    // Wide line textured with the line bitmap "circle00" (round caps reaching halfWidth past
    // both ends), alpha 0xAA, shortened by the insets and cut into dashes of dashLength with
    // gaps of gapLength (dashLength < 0: solid). False, with nothing drawn, when the line is
    // clipped away, the line bitmap cannot be bound or the insets exceed the length.
    bool DrawLine2d(int x1, int y1, int x2, int y2, const CRect& clip, uint32_t colour, float halfWidth,
                    float startInset, float endInset, float dashLength, float gapLength);
    // One-pixel frame of rect in drawable pixels, opaque; clip is not applied. Always true.
    static bool DrawRect(const CRect& rect, const CRect& clip, uint32_t colour);
    // The same frame in the current projection, without conversion.
    static void DrawRectZoomed(const CRect& rect, uint32_t colour);
    // The part of rect inside clip (edges touching count as overlap), in drawable pixels,
    // blended with the colour's own alpha byte. False when they do not overlap.
    static bool FillRect3d(const CRect& rect, const CRect& clip, uint32_t colour);
    // Black over rect with the opacity of the active video mode's fade frame (none without
    // an active mode, or when NUM_FADE_FRAMES is 0).
    static void RenderBlackFade3d(const CRect& rect);
    // Anti-aliased elliptic ring of radii size around centre; clip is not applied. True.
    static bool DrawEllipse(const CPoint& centre, const CSize& size, const CRect& clip, uint32_t colour);
    // Elliptic arc from start to end degrees (y down, so angles run clockwise on screen),
    // turned by rotation, in drawable pixels: precise arcs step 12 degrees and close with two
    // lines towards the centre; others step by the radius (24 to 9 degrees).
    static void DrawEllipseArc(int start, int end, const CPoint& centre, float rx, float ry, uint32_t colour,
                               bool precise, float width, int rotation);
    static void DrawOutlineEllipse(const CPoint& centre, int rx, int ry, uint32_t colour);
    // Anti-aliased band of half-width halfWidth from (x1, y1) to (x2, y2), coloured
    // edgeColour along its edges and innerColour inside (both 0xAABBGGRR), coordinates
    // truncated. Nothing for a line of no length.
    static void DrawGradientLine(float x1, float y1, float x2, float y2, float halfWidth, uint32_t innerColour,
                                 uint32_t edgeColour);
    // The pulsing four-arc selection reticle; the pulse follows ticks (SDL_GetTicks()).
    static void DrawReticle(const CPoint& centre, int rx, int ry, uint32_t colour);
    static void DrawReticle(const CPoint& centre, int rx, int ry, uint32_t colour, uint32_t ticks);
    // The older reticle; clip is not applied. True.
    static bool DrawOldReticle(const CVIDMODE_RETICLE_DESCRIPTION& description, const CRect& clip, uint32_t colour);
    // The midpoint steps of one octant of the ellipse with half-axes a and b: 1 where both
    // axes step, 0 where only the major one does. out is replaced; returns its length (at
    // least 1).
    static int GetEllipseArcPixelList(int a, int b, std::vector<uint8_t>& out);
    // Polygon outline of one-pixel opaque lines (points moved by -offset), clipped to clip.
    // OutlinePoly: false for count <= 0; both true otherwise.
    static bool OutlinePoly(const CPoint* points, int count, const CRect& clip, uint32_t colour, const CPoint& offset);
    static bool OutlinePoly3d(const CPoint* points, int count, const CRect& clip, uint32_t colour,
                              const CPoint& offset);
    // Quarter-opaque fill (alpha 0x40 ORed in) of the polygon moved by -offset, as a fan from
    // its first point: right for convex polygons and those star-shaped around it. clip is
    // not applied; fewer than three points draw nothing. Any number of points. True.
    static bool FillPoly3d(const CPoint* points, int count, const CRect& clip, uint32_t colour, const CPoint& offset);
    // Opaque single pixels at the points moved by offset; unless noClip, only those inside
    // clip (right and bottom exclusive). True.
    static bool DrawPoints3d(const CPoint* points, int count, const CPoint& offset, const CRect& clip, uint32_t colour,
                             bool noClip);
    // The open polyline through the points, each segment clipped to clip (edges inclusive),
    // opaque in colour: one-pixel lines for width 1 or less, else bands width pixels wide.
    // False when fewer than two points are given or every segment is clipped away.
    static bool PolyLine(const CRect& rect, const tagPOINT* points, int count, uint32_t colour, int flags);

    // Quads in the current state: two triangles, vertices top-left, bottom-left, top-right,
    // top-right, bottom-left, bottom-right.
    // dst with the texture rectangle src corner by corner; textureSize is not used.
    static void DrawQuad(const CRect& dst, const CRect& src, const CSize& textureSize);
    // The intersection of dst and clip, without texture coordinates; nothing when either
    // lies entirely beyond the other (touching edges still record an empty quad).
    static void DrawQuad(const CRect& dst, const CRect& clip);
    // An image of size at (x, y) clipped to clip; texture coordinates are the visible part
    // relative to (x, y). Nothing when no part is visible.
    static void DrawQuad(int x, int y, const CSize& size, const CRect& clip);
    // The same, the texture rectangle mirrored with BLT_MIRROR_X (0x10) and BLT_MIRROR_Y
    // (0x20), moved one texel past a border with BLT_BORDER (0x4000), then offset by
    // srcOrigin. textureSize is not used.
    static void DrawQuad(int x, int y, const CSize& size, const CRect& clip, const CPoint& srcOrigin,
                         const CSize& textureSize, uint32_t flags);
    // dst clipped to clip, each cut edge moving its texture edge proportionally. Nothing
    // without overlap or for an empty dst.
    static void DrawQuad(const CRect& dst, const CRect& src, const CSize& textureSize, const CRect& clip);
    // Triangles of the points named by the first min(count, 512) indices, moved by offset,
    // with colours[index] as vertex colour when colours is given. The caller sets the
    // state; the indices must name points in the caller's arrays.
    static void DrawTris(const uint32_t* colours, const CPoint* points, const uint16_t* indices, int count,
                         const CPoint& offset);
    static constexpr int MAX_TRIS_VERTICES = 512;
    // Binds the texture of the line bitmap; false when it has none.
    bool BindLineBitmap();

    // -- Work surfaces (FX) and direct drawing (BK) ------------------------------------------
    // The locked rectangle stays until the next FXLock or BKLock.

    // 512 x 512; true.
    static bool GetFXSize(CSize& size);
    // Nothing; true.
    bool FXPrep(const CRect& rect, uint32_t flags, const CPoint& point, const CPoint& reference, const CRect& clip);
    // Reserves a work-surface rectangle of rect's size (GL_NEAREST with BLT_NEAREST, else
    // GL_LINEAR) and makes rect the locked rectangle. True.
    bool FXLock(const CRect& rect, uint32_t flags);
    // The cell decoded into the locked rectangle (BLT_TO_WORK_SURFACE added); the cell's
    // result, 0 for a null cell.
    int FXRender(CVidCell* cell, int x, int y, uint32_t flags, int transparency);
    int FXRenderAlpha(CVidCell* cell, int x, int y, uint32_t flags, int transparency);
    // Fills the polygon into the locked work surface (FillConvexPoly when convex, else
    // FillPoly) with opaque white as draw colour. The polygon's result, 0 for a null one or
    // when no surface can be had.
    int FXRenderPoly(CVidPoly* poly, const CRect& clip, uint32_t colour, uint32_t flags, const CPoint& origin,
                     bool convex);
    // With a rectangle: halves the alpha of its pixels in the locked work surface (mirrored
    // with BLT_MIRROR_X / BLT_MIRROR_Y). True.
    bool FXUnlock(uint32_t flags, const CRect* rect, const CPoint& origin);
    // Draws the locked rectangle of the work surface at (x, y) less the hot spot, clipped.
    // True.
    bool FXBltToBack(const CRect& rect, int x, int y, int hotX, int hotY, const CRect& clip, uint32_t flags);

    // Direct drawing offset by the locked rectangle's top-left.
    bool BKLock(const CRect& rect);
    bool BKUnlock() { return true; }
    // The cell's Render3d result, 0 for a null cell.
    int BKRender(CVidCell* cell, int x, int y, const CRect& clip, uint32_t flags);
    // Draws the particle with the locked rectangle's top-left corner as its origin; clip, type and
    // size go to CParticle::Render unchanged. Returns false only for a null particle.
    bool BKRender(CParticle* particle, const CRect& clip, uint16_t type, uint16_t size);
    void BKRenderEllipse(const CPoint& centre, const CSize& size, const CRect& clip, uint32_t colour);
    // The font's RenderText at (x, y) and clip moved by the locked rectangle's top-left. False,
    // with nothing drawn, for a null font or an empty text.
    bool BKTextOut(CVidFont* font, const char* text, int x, int y, const CRect& clip);

    // -- Pointer ---------------------------------------------------------------------------------

    // Sets the pointer animation (not owned) and the number drawn on it. True.
    bool SetPointer(CVidCell* cell, uint8_t ignored, int32_t number);
    // Binds cell to the frame-animation resource name (empty: unbinds it; the resource is
    // looked up, never created) and sets it as the pointer. False, with nothing else
    // changed, when the cell ends up without a resource.
    bool SetPointer(CVidCell* cell, const CResRef& name, uint8_t ignored, int32_t number);
    CVidCell* GetPointer() const { return m_pPointerVidCell; }
    // Draws the pointer for this frame: the second animation, then the pointer as the SDL
    // colour cursor when it can be one, else over the frame. False when it was already drawn
    // in this frame or there is none to draw (the system cursor is then hidden while the
    // mouse is inside the window).
    bool RenderPointer();
    // The pointer frame over the frame with the number's digits at its lower right (frames
    // under 32 x 32 count as 32 x 32 for the digits and the clip). True.
    bool RenderSWPointerImage(CVidCell* cell, int32_t number, int x, int y, CRect& clip);
    // The pointer frame as the SDL colour cursor. False when it must be drawn in software:
    // hardware cursors off, a version-2 resource, or a frame above 55 pixels.
    bool RenderHWPointerImage(CVidCell* cell, int32_t number, int x, int y, const CRect& clip);

    // -- Screen captures -------------------------------------------------------------------------

    // A 24-bit BMP file image of rect (drawable pixels, top-left origin) reduced by the
    // integer factor scale (block means). The caller owns *out (delete[]); *size is its
    // length. False, with *out null, when the read gave nothing (every byte still 0xFF), the
    // rectangle or scale is not positive, or the buffer cannot be allocated. Reading
    // clears the frame buffer.
    bool PrintSurfaceToBmp(uint8_t*& out, uint32_t& size, const CRect& rect, int scale);
    bool PrintSurfaceToBmp3d(uint8_t*& out, uint32_t& size, const CRect& rect, int scale);
    // Writes the frame (the whole viewport) to the first free "home:/ScrnShot/<prefix>NNN"
    // file, PNG or, with "Program Options"/"BMP Screensaves" 1, BMP; the counter is left at
    // the number used. Write failures are not reported; false only when the pixel buffer
    // cannot be allocated.
    bool SaveScreen();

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
    CVidBitmap m_cLineBitmap;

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
    // The cursor image last built as the SDL cursor.
    CVidCell* m_pLastPointerVidCell = nullptr;
    int16_t m_nLastPointerFrame = -1;
    int16_t m_nLastPointerSequence = -1;
    int32_t m_nLastPointerNumber = 0;
    uint32_t m_dwLastCursorRenderFlags = 0;
    int32_t m_nLastPointerResID = -1;
    const void* m_pLastPointerRes = nullptr; // the resource object, for names without a key id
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
