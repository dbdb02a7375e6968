// CVantorix: an area's view, owned by value by its area. For now it holds where the area is
// drawn and which part of it shows (the back-reference to its area, the screen rectangle and the
// viewport rectangle, the view position, the area's size in pixels, the redraw flag and the
// edge-scroll delay) and what script actions ask of the view: switching zoom on and off (the
// factor is kept while zoom is off and comes back with it) and a called lightning strike, which
// the view's update and drawing carry out once they exist. Binding the tile layout, drawing,
// scrolling and lighting arrive with the area view. Main thread only.
#pragma once

#include <cstdint>

#include "core/base.h"

class CGameArea;
class CResWED;
class CVidMode;

class CVantorix {
  public:
    // Ticks the edge scroll waits once the pointer reaches an edge.
    static constexpr uint8_t SCROLL_DELAY = 15;
    static constexpr int32_t TILE_SIZE = 64;
    // Ticks a called bolt stays drawn.
    static constexpr int32_t BOLT_TICKS = 30;

    // No area, every rectangle and position 0, no layout.
    CVantorix();
    CVantorix(const CVantorix&) = delete;
    CVantorix& operator=(const CVantorix&) = delete;

    void GetViewPosition(int32_t& x, int32_t& y) const {
        x = m_ptCurrentPosition.x;
        y = m_ptCurrentPosition.y;
    }
    // Forgets the tile layout.
    void FreeWED() { m_pResWED = nullptr; }
    // Zooming off keeps the factor and shows the area unzoomed; on brings the kept factor back.
    void SetZoomEnabled(int enabled);
    // A strike is requested and a bolt drawn down to the area point for BOLT_TICKS ticks.
    void CallLightning(int x, int y);
    // Moves the view's top-left corner to the area point, kept inside the area once its size is
    // known (a view larger than the area stays at 0). The last argument (set the exact scroll
    // position too) is always taken: the view keeps one position.
    void SetViewPosition(int32_t x, int32_t y, int);

    // -- Binding the tile layout and the time of day (vantorix.cpp).
    static constexpr const char* NIGHT_RESREF_SUFFIX = "N";
    static constexpr uint32_t RGB_DAY_RAINCOLOR = 0x006E6E6E;
    static constexpr uint32_t RGB_NIGHT_RAINCOLOR = 0x005A4646;
    static constexpr uint8_t TRUE_DAWNDUSK_INTENTSITY = 128;
    static constexpr uint8_t MODE_DAY = 1;
    static constexpr uint8_t MODE_NIGHT = 2;
    // Binds the tile layout (may be null) with the area's type bits and the day (1) or night (2)
    // light; the area's size becomes 64 pixels per tile of the layout's first overlay (0 x 0
    // without one).
    void AttachWED(CResWED* wed, uint16_t areaType, uint8_t mode);
    // The viewport rectangle on the screen; the view shows that much of the area.
    void InitViewPort(const CRect& rect) {
        m_rectScreen = rect;
        m_rectViewPort = rect;
    }
    // The area point under a viewport point (left and top edges inside, right and bottom
    // outside); (-1, -1) outside the viewport.
    CPoint GetWorldCoordinates(const CPoint& point) const;
    // The light of the time of day: full day light, full night light, and the weight of the day
    // light (0..255) through dawn and dusk.
    void SetDay();
    void SetNight();
    void SetDawn(uint8_t intensity, uint8_t);
    void SetDusk(uint8_t intensity, uint8_t);
    uint8_t m_dayNightMode[2] = {MODE_DAY, MODE_DAY};
    uint32_t m_rgbRainColor = RGB_DAY_RAINCOLOR;
    uint16_t m_areaType = 0;
    uint8_t m_nLightState = MODE_DAY; // which light map is in use
    uint8_t m_nDayWeight = 255;

    CGameArea* m_pArea;         // the owning area, set by its constructor
    CResWED* m_pResWED;         // the bound tile layout; not owned
    CRect m_rectScreen;         // where the viewport lies on the screen
    CRect m_rectViewPort;       // the screen rectangle in viewport coordinates
    CPoint m_ptCurrentPosition; // the area point at the viewport's top-left corner
    CSize m_areaSize;           // in pixels: 64 x the layout's tile columns and rows
    uint8_t m_bRefreshAll;      // every tile is drawn again on the next frame
    uint8_t m_nScrollDelay;     // edge-scroll countdown
    float m_fZoom = 1.0f;
    float m_fSavedZoom = 1.0f;
    int32_t m_bZoomEnabled = 1;
    int32_t m_bLightningStrike = 0; // a strike waits for the next update
    int32_t m_bBoltActive = 0;
    int32_t m_nBoltCountdown = -1;
    CPoint m_ptBoltTarget = CPoint(-1, -1);

    // -- Zoom requests and shaking (vantorix_zoom.cpp).
    // Factors below this are raised to it.
    static constexpr float MAXZOOM_IN = 0.5f;
    // Factors above this are lowered to it by the area's zoom requests.
    static constexpr float MAXZOOM_OUT = 1.4f;
    // The screen rectangle becomes rect and the viewport follows it at the current factor
    // around the same centre.
    void SetViewPort(const CRect& rect) {
        m_rectScreen = rect;
        AdjustViewportForZoom();
    }
    // Applies the factor: 0 only lets go of the zoom; with the option "Zoom Lock", or while
    // zooming is off, the factor goes back to 1 and is not held; otherwise the factor (raised to
    // MAXZOOM_IN) is held and the viewport follows it around the same centre.
    void SetZoom(float factor);
    // The factor at which an area rectangle of w x h fills the screen rectangle.
    void SetZoomViewport(int w, int h);
    void StoreZoom() { m_fStoredZoom = m_fZoom; }
    void RestoreZoom() { SetZoom(m_fStoredZoom); }
    // The viewport becomes the screen rectangle times the factor, and the view position moves so
    // that the centre stays where it was.
    void AdjustViewportForZoom();
    // Starts (active non-zero) or stops shaking: the offsets are strength x 1024 per axis and
    // shrink by |offset| / steps each frame.
    void SetScreenShake(int active, uint16_t steps, const CPoint& strength);

    // An area point in viewport coordinates: p - view position + the viewport's top-left;
    // (-1, -1) when that lies outside the viewport rectangle (edges inclusive).
    CPoint GetScreenCoordinates(CPoint p) const;
    // The weather shown: its colour (kind 0 clear: no lightning, rain level = level; 1 rain:
    // lightning density and rain level; 2 snow: snow level; 3 fog: fog level). A new lightning
    // density starts the strike countdown; density 0 ends any flash.
    void SetCurrentWeather(uint32_t colour, int16_t kind, int level, int density);

    // -- Drawing and moving the view (vantorix_render.cpp). Drawing happens in viewport
    // coordinates, inside the area's scaled pass.
    static constexpr int RENDER_OK = 0;
    // A message screen covers the view (no message screens are shown yet).
    static constexpr int RENDER_MESSAGESCREEN = 2;
    // Pixels the view moves per keyboard or edge scroll step.
    static constexpr int32_t SCROLL_STEP = 16;
    // An area point in viewport coordinates, wherever it lies.
    CPoint ToViewport(const CPoint& area) const;
    // A screen point in viewport coordinates: the viewport is the screen rectangle times the
    // zoom factor.
    CPoint ScreenToViewport(const CPoint& point) const {
        return CPoint(static_cast<int32_t>(static_cast<float>(point.x) * m_fZoom),
                      static_cast<int32_t>(static_cast<float>(point.y) * m_fZoom));
    }
    // Draws the tiles of the layout's base layer that the viewport shows (the first tile of
    // each cell's tile list from the layer's tileset). RENDER_OK; nothing is drawn without a
    // layout or tileset.
    int Render(CVidMode* mode, int scrollState);
    // A quad of the colour over the viewport with alpha 255 - fade; nothing for fade 255.
    void RenderFlash(CVidMode* mode, uint32_t color, uint8_t fade);
    // The outline of an area rectangle, and an ellipse around an area point.
    void DrawHighlightRect(const CRect& rect, uint32_t color, uint8_t);
    void DrawEllipse(const CPoint& centre, const CSize& radii, uint32_t color);
    // Moves the view one SCROLL_STEP in a scroll direction (1 up, then clockwise to 8 up-left;
    // 0 and 9 stay), held inside the area.
    void AdjustViewPosition(uint8_t direction);
    // Moves the view toward the destination by up to speed pixels per axis; the destination is
    // forgotten once reached.
    void Scroll(CPoint destination, int16_t speed);
    CPoint m_ptScrollDest = CPoint(-1, -1); // (-1, -1): none
    int16_t m_nScrollSpeed = SCROLL_STEP;
    int32_t m_nTilesDrawn = 0; // by the last Render

    uint32_t m_rgbWeather = 0xFFFFFF;
    int32_t m_nLightningDensity = 0, m_nLightningCountdown = -1;
    int32_t m_nRainLevel = 0, m_nSnowLevel = 0, m_nFogLevel = 0;
    float m_fStoredZoom = 1.0f;
    int32_t m_bZoomHeld = 0;
    int32_t m_bScreenShake = 0;
    CPoint m_ptShakeOffset = CPoint(0, 0);    // x 1024
    CPoint m_ptShakeDecrement = CPoint(0, 0); // per frame, x 1024
};
