// CVantorix: an area's view, owned by value by its area. For now it holds where the area is
// drawn and which part of it shows (the back-reference to its area, the screen rectangle and the
// viewport rectangle, the view position, the area's size in pixels, the redraw flag and the
// edge-scroll delay) and what script actions ask of the view: switching zoom on and off (the
// factor is kept while zoom is off and comes back with it) and a called lightning strike, which
// the view's update and drawing carry out once they exist. Binding the tile layout, drawing,
// scrolling and lighting arrive with the area view. Main thread only.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "area/vantilelayout.h"
#include "area/vantileset.h"
#include "core/QuUtil.h"
#include "core/base.h"
#include "core/list_p.h"

class CGameArea;
class CResWED;
class CSearchBitmap;

// One queued area-of-effect preview of the view: kind CVantorix::AOE_*, its point, two sizes
// (circle: radius twice; cone: radius and angle in degrees; rectangle: half-width and
// half-length; line: the second point) and an 0x00BBGGRR colour.
struct CAOEEntry {
    int m_kind;
    CPoint m_point;
    int m_a;
    int m_b;
    uint32_t m_colour;
};
class CVidCell;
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
    // Releases the tile binding (the pool must still exist or have been emptied first).
    virtual ~CVantorix();
    CVantorix(const CVantorix&) = delete;
    CVantorix& operator=(const CVantorix&) = delete;

    void GetViewPosition(int32_t& x, int32_t& y) const {
        x = m_ptCurrentPosition.x;
        y = m_ptCurrentPosition.y;
    }
    // A strike is requested and a bolt drawn down to the area point for BOLT_TICKS ticks.
    void CallLightning(int x, int y);

    // -- Binding the tile layout and the time of day (vantorix.cpp).
    static constexpr const char* NIGHT_RESREF_SUFFIX = "N";
    static constexpr uint32_t RGB_DAY_RAINCOLOR = 0x006E6E6E;
    static constexpr uint32_t RGB_NIGHT_RAINCOLOR = 0x005A4646;
    static constexpr uint8_t TRUE_DAWNDUSK_INTENTSITY = 128;
    static constexpr uint8_t MODE_DAY = 1;
    static constexpr uint8_t MODE_NIGHT = 2;
    // The viewport rectangle on the screen; the view shows that much of the area from its
    // top-left corner. With a bound layout the view becomes ready to render and its tiles attach
    // again at the next render (1); without one only the rectangles are set (0).
    int InitViewPort(const CRect& rect);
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
    // The area's type bits that decide whether the global tint falls on a creature's light: an
    // outdoor light, unless the area brings its own and the lighting flags say it is in use.
    static constexpr uint16_t TYPE_OUTDOOR_LIGHT = 0x02;
    static constexpr uint16_t TYPE_OWN_LIGHT = 0x40;
    static constexpr uint8_t LIGHTING_OWN = 0x02;
    uint8_t m_nLightingFlags = 0;
    uint8_t m_nLightState = MODE_DAY; // which light map is in use
    uint8_t m_nDayWeight = 255;

    CGameArea* m_pArea;             // the owning area, set by its constructor
    CResWED* m_pResWED;             // the bound tile layout; not owned
    CRect m_rectScreen;             // where the viewport lies on the screen
    CRect m_rectViewPort;           // the screen rectangle in viewport coordinates
    CPoint m_ptCurrentPosition;     // the area point at the viewport's top-left corner
    CSize m_areaSize;               // in pixels: 64 x the layout's tile columns and rows
    uint8_t m_bRefreshAll;          // every tile is drawn again on the next frame
    uint8_t m_nScrollDelay;         // edge-scroll countdown
    int32_t m_bLightningStrike = 0; // a strike waits for the next update
    int32_t m_bBoltActive = 0;
    int32_t m_nBoltCountdown = -1;
    CPoint m_ptBoltTarget = CPoint(-1, -1);

    // -- Shaking and the weather shown (vantorix_zoom.cpp).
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
    static constexpr int RENDER_ERROR = 0;
    static constexpr int RENDER_OK = 1;
    // A message screen covers the view.
    static constexpr int RENDER_MESSAGESCREEN = 2;
    // An area point in viewport coordinates, wherever it lies.
    CPoint ToViewport(const CPoint& area) const;
    // A quad of the colour over the viewport with alpha 255 - fade; nothing for fade 255.
    void RenderFlash(CVidMode* mode, uint32_t color, uint8_t fade);
    // The outline of an area rectangle, and an ellipse around an area point.
    void DrawHighlightRect(const CRect& rect, uint32_t color, uint8_t);
    void DrawEllipse(const CPoint& centre, const CSize& radii, uint32_t color);
    int32_t m_nTilesDrawn = 0; // by the last Render

    uint32_t m_rgbWeather = 0xFFFFFF;
    int32_t m_nLightningDensity = 0, m_nLightningCountdown = -1;
    int32_t m_nRainLevel = 0, m_nSnowLevel = 0, m_nFogLevel = 0;
    int32_t m_bScreenShake = 0;
    CPoint m_ptShakeOffset = CPoint(0, 0);    // x 1024
    CPoint m_ptShakeDecrement = CPoint(0, 0); // per frame, x 1024

    // -- Geometry, scrolling and zoom (vantorix_view.cpp).
    static constexpr int32_t POS_EXACT_MULTIPLIER = 10000;
    // Divisor of the time-based scroll step: milliseconds x speed / 50.
    static constexpr int32_t SCROLLSPEED_FACTOR = 50;
    // Longest frame a scroll step accounts for, in milliseconds.
    static constexpr uint32_t SCROLL_MAX_ELAPSED = 500;
    // Unchanged scroll steps in a row that give up a scroll.
    static constexpr int32_t SCROLL_STUCK_STEPS = 11;
    // The zoom limits; every view's constructor sets them from the virtual screen size.
    static inline float MAXZOOM_IN = 0.5f;
    static inline float MAXZOOM_OUT = 1.4f;
    // ReleaseZoom pulls the factor back into this band.
    static constexpr float RELEASE_ZOOM_LOW = 0.55f;
    static constexpr float RELEASE_ZOOM_HIGH = 1.4f;
    // The clock of scrolling (milliseconds); SDL's tick count when null. Tests set their own.
    static inline uint32_t (*s_pScrollClock)() = nullptr;

    // The screen rectangle becomes rect and the viewport rect x zoom; a pending scroll's
    // destination moves with the viewport's corner. 0 without a bound layout (the rectangles
    // are still set), else 1.
    int SetViewPort(const CRect& rect);
    // Moves the view to the area point after FitViewPosition; setExact also resets the exact
    // (sub-pixel) position.
    void SetViewPosition(int32_t x, int32_t y, int setExact);
    // Holds a view position to the area for a viewport: margins of half the viewport while the
    // option "Show Black Space" is on (an area narrower than the viewport is centred), the
    // action bar's height at the bottom while it shows. A changed position blocks edge scrolling
    // of the area.
    void FitViewPosition(int32_t& x, int32_t& y, const CRect& viewport);
    // The edges a view may pass: the side bars' widths (left, right), the bars along the foot
    // (bottom), and half the viewport each way while black space shows (x, y).
    struct SViewMargins {
        int32_t left = 0, right = 0, bottom = 0, x = 0, y = 0;
    };
    // The margins FitViewPosition holds a view of that viewport to: by the menus shown now, or,
    // arriving, by the world screen's bars as a party arriving in the area meets them.
    SViewMargins ViewMargins(const CRect& viewport, bool arriving) const;
    // A view position held to an area: where it stands, whether x went to the far end (or the
    // middle of a narrow area), whether y was held at all and whether at the far end.
    struct SFittedView {
        CPoint position;
        bool xToEnd = false, yToEnd = false, yHeld = false;
    };
    static SFittedView FitView(int32_t x, int32_t y, CSize port, CSize area, const SViewMargins& margins);
    // A pending scroll to dest, kept inside the area while "Show Black Space" is off.
    void SetScrollDest(const CPoint& dest);
    // One scroll step toward dest: speed 0 jumps, a negative speed closes 1 / -speed of the
    // distance, a positive one moves speed x 10000 x elapsed ms / 50 exact units horizontally
    // (3/4 of that vertically, 1/2 vertically on a diagonal). The scroll ends on arrival or after
    // SCROLL_STUCK_STEPS steps that did not move the view.
    void Scroll(CPoint dest, int16_t speed);
    // An edge or keyboard scroll step in a direction (1 up, clockwise to 8 up-left; 0 and 9 do
    // nothing) at the option's scroll speed over the elapsed time; a pending scroll ends.
    void AdjustViewPosition(uint8_t direction);
    // A screen point in viewport coordinates (not below 0), and in area coordinates.
    CPoint ScreenToViewport(const CPoint& point) const;
    CPoint ScreenToWorld(const CPoint& point) const;
    // The inverse of ScreenToWorld: the screen point that shows an area point, through the view
    // position and the screen-to-viewport scale. Zoomed in (several screen points show one area
    // point) it is the last of them, and ScreenToWorld gives the area point back; zoomed out (one
    // screen point shows several) it is the one whose share holds the area point, and it gives back
    // the screen point ScreenToWorld started from. Without a viewport size every point lands on the
    // screen's corner; results past the 32-bit range stop at its ends.
    CPoint WorldToScreen(const CPoint& point) const;

    // Applies a factor: 0 only lets go of the zoom; with "Zoom Lock" on, or zooming off, the
    // factor becomes 1 and is not held; otherwise the factor (at least MAXZOOM_IN) is held and the
    // viewport follows it around the same centre.
    void SetZoom(float factor);
    // The factor + delta within [MAXZOOM_IN, MAXZOOM_OUT]; nothing while zooming is off.
    void AdjustZoom(float delta);
    // The factor at which an area rectangle of w x h fits the screen rectangle.
    void SetZoomViewport(int w, int h);
    void StoreZoom() { m_fStoredZoom = m_fZoom; }
    void RestoreZoom() { SetZoom(m_fStoredZoom); }
    // Zooming off keeps the factor and shows the area unzoomed; on brings the kept factor back.
    void SetZoomEnabled(int enabled);
    // The rubber band, every tick while no zoom is held: half way back into
    // [RELEASE_ZOOM_LOW, RELEASE_ZOOM_HIGH].
    void ReleaseZoom();
    // The viewport becomes the screen rectangle x factor, centred where it was.
    void AdjustViewportForZoom();
    // The view's tick: a message screen whose time is up ends, the edge-scroll delay counts
    // down, a moved view moves the listener, the video mode's fade steps, and while the world
    // timer runs and time is not stopped the lightning (UpdateLightning).
    void AIUpdate();

    CPoint m_ptScrollDest = CPoint(-1, -1); // (-1, -1): none
    int16_t m_nScrollSpeed = 0;
    uint32_t m_nLastScrollTick = 0;
    int64_t m_nExactX = 0, m_nExactY = 0; // view position x POS_EXACT_MULTIPLIER while scrolling
    int32_t m_nStuckCount = 0;
    bool m_bListenerDirty = false;
    float m_fZoom = 1.0f;
    float m_fSavedZoom = 1.0f;
    float m_fStoredZoom = 1.0f;
    int32_t m_bZoomEnabled = 1;
    int32_t m_bZoomHeld = 0;
    // The view position the tile window was last computed for; the origin of the blit services.
    CPoint m_ptLastRender = CPoint(0, 0);

    // -- Tile layout and tile sets (vantorix_tiles.cpp).
    static constexpr const char* RAIN_RESREF_SUFFIX = "R";
    // Area type bits the binding reads.
    static constexpr uint16_t AREA_DAYNIGHT = 0x02;
    static constexpr uint16_t AREA_WEATHER = 0x04;
    static constexpr uint16_t AREA_NIGHT_VARIANT = 0x40;
    // Binds the layout and its tile sets with the area's type bits and the day (1) or night (2)
    // light, after freeing any earlier binding. The view keeps its own checked copy of the layout
    // (GetTileLayout); the area's size becomes 64 pixels per tile of overlay 0. Overlay 0 binds
    // its tile set alone; overlays 1 to 4 bind theirs with the rain set (name + "R") in areas
    // with AREA_WEATHER (the set itself when there is no "R" set). A missing tile set leaves its
    // overlay empty. 0 for a null layout or one that cannot be demanded, else 1.
    int AttachWED(CResWED* wed, uint16_t areaType, uint8_t mode);
    // Gives the pool to the view and its tile sets; 0 for a null pool.
    int AttachVRamPool(CVRamPool* pool);
    // Releases the binding: tile window, tile sets (their slots), the copy of the layout and the
    // area's size. 0 when nothing was bound.
    int FreeWED();
    // The tile window whose textures are attached: clamped to the area; cells that leave it are
    // detached, cells that enter it attached. A base cell holds its secondary tile while its
    // tile-state bit is set and it has one, else every frame of its animation (unless its mask
    // hides the base); a cell that shows overlays holds every tile of the first overlay its mask
    // names (mask & 0x1e: 2, 4, 8, 16 for overlays 1 to 4; any other mix overlay 1).
    void AttachVRamRect(int32_t x0, int32_t y0, int32_t x1, int32_t y1);
    void DetachVRamRect();
    // A tiled object's state change: the base tile from gives its slot reference and render code
    // to to. Nothing without a pool, for a bad index, a page tile set or a tile without a slot.
    void SwapVRamTiles(uint16_t from, uint16_t to);
    // Every tile of overlays 1 to 4 is prepared again at its next draw (areas with AREA_WEATHER).
    void InvalidateRainTiles();
    CVanTileLayout& GetTileLayout() { return m_cLayout; }
    const CVanTileLayout& GetTileLayout() const { return m_cLayout; }
    // The tile set of overlay n (0 to 4); null when it is empty.
    CVanTileSet* GetTileSet(int n) const;
    CVRamPool* GetVRamPool() const { return m_pVRamPool; }
    bool IsWEDBound() const { return m_bWEDBound; }
    CRect GetAttachedTileWindow() const { return m_rAttachedTiles; }

    // -- Area view rendering (vantorix_render.cpp).
    // Ticks per frame of an overlay's animation.
    static constexpr uint32_t SUBLAYER_ANIMATION_SPEED = 2;
    // Width of the dark band along the area's border.
    static constexpr int32_t EDGE_FADE = 16;
    // Draws the tile layers the viewport shows: the overlays 4 to 1 where the base cells let them
    // show, then the base tiles (their animation, or a door's secondary tile), with black for a
    // cell that hides its base and shows no overlay. It moves the attached tile window, switches
    // to the night or day layout at dawn and dusk in areas with AREA_NIGHT_VARIANT, and to the
    // overlays' rain images while it rains. Animations advance with the world time and stand
    // still during a time stop. RENDER_ERROR before InitViewPort with a bound layout; the mode
    // is kept for the passes that need it (drawing goes through the draw layer).
    int Render(CVidMode* mode, int scrollState);
    // The dark band along the area's top, left and right edges while "Show Black Space" is on,
    // and along the bottom edge also while the action bar shows.
    void RenderEdgeFade(CVidMode* mode, const CVisibilityMap& visibility);
    // The fog of war over the visible tiles of the area.
    void RenderFog(CVidMode* mode, const CVisibilityMap& visibility);
    // The screen position (viewport coordinates) of a tile of the last computed window.
    CPoint TileScreenPosition(int32_t column, int32_t row) const;

    // -- Passes over the objects (vantorix_post.cpp).
    // The search map's terrain of the cells from which the party leaves the area.
    static constexpr int16_t TRAVEL_TERRAIN = 14;
    // The travel markers: frame 0 of this sequence of the pointer animation.
    static constexpr const char* TRANSITION_CELL = "CURSORS";
    static constexpr uint16_t TRANSITION_SEQUENCE = 34;
    // Markers sit this far inside the bottom and right borders, and the left ones this far in.
    static constexpr int32_t TRANSITION_INSET_FAR = 40;
    static constexpr int32_t TRANSITION_INSET_NEAR = 20;
    // Alpha of the rain drops.
    static constexpr uint32_t RAIN_ALPHA = 0x55;
    // Markers along the borders of the visible part of the area where the search map has runs
    // of TRAVEL_TERRAIN cells: one at the middle of each run on the top and bottom borders, one
    // half way along each run on the left and right borders, clipped to the viewport. Uses the
    // tile window of the last Render.
    void RenderTransitions(CVidMode* mode, const CSearchBitmap& searchMap);
    // The weather over the area's part of the viewport (rain in the lightning colour, snow in
    // the last global light, each while its level is not 0 and the world screen exists), the
    // called lightning bolt, and the black fade while the video mode fades. 0 without a mode,
    // else 1.
    int PostRender(CVidMode* mode, const CSearchBitmap& searchMap);
    // The area's rectangle at the last render position in viewport coordinates, cut to the
    // viewport; (0, 0, 0, 0) when they do not meet.
    CRect GetAreaScreenRect() const;
    // An area point in viewport coordinates at the last render position.
    CPoint ToLastRender(int32_t x, int32_t y) const;
    int32_t m_nTransitionMarkers = 0;  // by the last RenderTransitions
    int32_t m_nWeatherLayersDrawn = 0; // by the last PostRender

    CVidMode* m_pVidMode = nullptr;
    uint32_t m_rgbLastGlobalLight = 0xFFFFFF;
    int32_t m_nLastRainLevel = 0;
    int32_t m_nFirstTileX = 0, m_nFirstTileY = 0;             // tile at the viewport's top-left
    int32_t m_nFirstTileOffsetX = 0, m_nFirstTileOffsetY = 0; // visible width of that tile
    int32_t m_nVisibleTilesX = 0, m_nVisibleTilesY = 0;

  private:
    // The travel-marker animation, bound on first use.
    CVidCell* TransitionCell();
    void DrawTransitionMarker(int32_t x, int32_t y);
    std::unique_ptr<CVidCell> m_pTransitionCell;
    // The ground-glow animation, bound on first use.
    CVidCell* GroundGlowCell();
    std::unique_ptr<CVidCell> m_pGroundGlowCell;
    uint32_t AnimationTick() const;
    void ComputeTileWindow();
    void DrawBlackTile(int32_t x, int32_t y);
    void StepScreenShake(uint32_t worldTime);
    void SwitchDayNightLayout();

    // Attaches (+1) or detaches (-1) the tiles one cell holds.
    void ChangeCellTiles(int32_t x, int32_t y, int direction);

    CVanTileLayout m_cLayout;
    std::unique_ptr<CVanTileSet> m_tileSets[CVanTileLayout::OVERLAY_COUNT];
    CVRamPool* m_pVRamPool = nullptr;
    CRect m_rAttachedTiles = CRect(-1, -1, -1, -1);
    bool m_bWEDBound = false;

  public:
    bool m_bRenderReady = false;
    bool m_bTilesReattach = false;

    // -- Lighting, day and night, lightning and the message screen (vantorix_light.cpp).
    // Colours are 0x00BBGGRR.
    static constexpr uint32_t RGB_DAY_COLOR = 0x00FFFFFF;
    static constexpr uint32_t RGB_NIGHT_COLOR = 0x00C86464;         // (100, 100, 200)
    static constexpr uint32_t RGB_PRIMEDAWN_COLOR = 0x00FFC8B4;     // (180, 200, 255)
    static constexpr uint32_t RGB_PRIMEDUSK_COLOR = 0x00C8C8FF;     // (255, 200, 200)
    static constexpr uint32_t RGB_PRIMEDAWN_RAINCOLOR = 0x00645A5A; // (90, 90, 100)
    static constexpr uint32_t RGB_PRIMEDUSK_RAINCOLOR = 0x00645A5A;
    static constexpr const char* DAWN_MOVIE = "NITEDAY";
    static constexpr const char* DAWN_MOVIE2 = "NITEDAY";
    static constexpr const char* DUSK_MOVIE = "DAYNITE";
    static constexpr const char* DUSK_MOVIE2 = "DAYNITE";
    static constexpr int NUM_THUNDER_SOUNDS = 3;
    static const char* const THUNDERRESREFS[NUM_THUNDER_SOUNDS];
    static constexpr uint8_t DEFAULT_LIGHTNING_STRIKE_PROB = 1;
    // The menu that shows the message screen, and the Lua global it reads its text from.
    static constexpr const char* MESSAGE_SCREEN_MENU = "MESSAGE_SCREEN";
    static constexpr const char* MESSAGE_SCREEN_TEXT = "messageScreenText";
    // The bolt's colours, core to outer.
    static constexpr uint32_t BOLT_CORE_COLOR = 0xFFFFFF;
    static constexpr uint32_t BOLT_MIDDLE_COLOR = 0xFFC800;
    static constexpr uint32_t BOLT_OUTER_COLOR = 0xC83200;

    // Per channel min(255, min(weather, time of day) + lightning brightness); the time of day
    // counts as white with ignoreTimeOfDay (night tile sets are dark already).
    uint32_t GetGlobalLighting(int ignoreTimeOfDay) const;
    // The application's video mode takes GetGlobalLighting(0) as its global tint (nothing
    // without a video mode).
    void UpdateLighting();
    // Nothing: the approach of dawn or dusk changes no light.
    void SetApproachingDawn() {}
    void SetApproachingDusk() {}
    // Only while the owning area has the multiplayer night-variant rule in force: a host readies
    // a dawn movie from the second half of the dawn (dusk movie in its second half) once.
    void SetDawnMultiHost(uint8_t intensity);
    void SetDuskMultiHost(uint8_t intensity);
    // A called strike: the next update strikes (flash and thunder) and a bolt is drawn down to
    // the area point for BOLT_TICKS ticks, whatever the weather's lightning density.
    // (CallLightning is declared above.)

    // The update's first step: the message screen ends once its end time has passed.
    void UpdateMessageScreen();
    // The update's fade step: towards fully faded (0) while the video mode fades out, else back
    // up to CVidMode::NUM_FADE_FRAMES.
    static void StepFade();
    // The lightning step of the update: the flash and bolt countdowns, the automatic strikes
    // the density gives, and a strike (flash, thunder, perhaps a struck creature).
    void UpdateLightning();
    // Draws the bolt from the viewport's top down to its target while it is active and the
    // target lies in the viewport. Nothing without a mode.
    void RenderBolt(CVidMode* mode);
    // A jagged bolt from (x1, y1) to (x2, y2) in three passes: outer colour 5 pixels wide,
    // middle 3, core 1, clipped to clip.
    void RenderLightning(CRect& clip, int x1, int y1, int x2, int y2, uint32_t core, uint32_t middle, uint32_t outer);
    // The jagged polyline of one bolt segment from the end with the smaller y: a vertex every
    // tenth step of the major axis, displaced by rand() % 10 (within the last ten steps only
    // across, by rand() % the steps left), the ends exact. *out receives a new[] array of
    // major / 10 + 2 points that the caller deletes[]; returns that count.
    static int GetSegmentPoints(tagPOINT** out, int x1, int y1, int x2, int y2);

    // The timed full-screen text over the area: picture (a bitmap resource; empty for none),
    // string reference and duration in milliseconds (0xFFFFFFFF: until removed).
    void SetMessageScreen(const CResRef& picture, uint32_t text, uint32_t durationMs);
    void SetMessageScreen(uint32_t text, uint32_t durationMs);
    // Hides the message screen of every view and pops its menu.
    static void RemoveMessageScreen();
    // The message screen's share of a frame: a text of -1 hides it; otherwise its text goes to
    // the Lua global and its menu is pushed unless on the stack. RENDER_MESSAGESCREEN while
    // shown, 0 otherwise.
    int RenderMessageScreen(CVidMode* mode);

    // Shared by all views; every constructor resets them.
    static uint8_t m_bRenderMessage;
    static int64_t m_nMsgScrnEndTime; // CQuorin::m_pfnGetTicks count, 32 bits; -1 until removed
    uint32_t m_rgbTimeOfDay = RGB_DAY_COLOR;
    uint32_t m_nLightningBrightness = 0;              // grey added during a flash
    uint32_t m_rgbLightningColor = RGB_DAY_RAINCOLOR; // of rain drops: white in a flash
    uint8_t m_nTargetLightState = MODE_DAY;           // the tile state a dawn or dusk heads for
    uint8_t m_bMovieRequested = 0;
    int32_t m_nFlashCountdown = 0;
    uint8_t m_bFlashEnded = 0;
    uint8_t m_nStrikeProbability = DEFAULT_LIGHTNING_STRIKE_PROB;
    CResRef m_messagePicture;
    uint32_t m_nMessageText = 0xFFFFFFFF; // -1: none
    int32_t m_nThunderVolume = 0;         // of the last strike

    // -- Area-of-effect previews (vantorix_aoe.cpp).
    // Shapes queued while a spell or item with an area of effect is aimed, drawn at the pointer
    // every frame until ClearAOE.
    static constexpr int AOE_CIRCLE = 0;
    static constexpr int AOE_CONE = 1;
    static constexpr int AOE_RECTANGLE = 2;
    static constexpr int AOE_LINE = 3;
    // The cursor of aiming at the area; previews show only under it.
    static constexpr int CURSOR_AREA_TARGET = 20;
    // Append a shape at the tail. A circle's point is an offset from the pointer; the others'
    // points are area coordinates.
    void AddAOECircle(CPoint p, int radius, uint32_t colour);
    void AddAOECone(CPoint p, int radius, int angle, uint32_t colour);
    void AddAOERectangle(CPoint p, int halfWidth, int halfLength, uint32_t colour);
    void AddAOELine(CPoint from, CPoint to, uint32_t colour);
    // Deletes every queued shape.
    void ClearAOE();
    // Draws the queue at the pointer while the cursor is CURSOR_AREA_TARGET and the pointer lies
    // in the viewport over no menu; the queue stays.
    void RenderAOE(CVidMode* mode);
    // The facing (0..15) from one point to another with both y values scaled by 4 / 3 first.
    static int16_t GetDirection(CPoint from, CPoint to);
    // The pulse of the outlines at an SDL tick: trunc(sin(ticks / 180) x 3 - 1).
    static int AOEPulse(uint32_t ticks);
    CTypedPtrList<CPtrList, CAOEEntry*> m_lAOEEntries;

    // -- Effect blits and wall polygons (vantorix_walls.cpp).
    // Draw flags of the effect family.
    static constexpr uint32_t MIRROR_FX = 0x10;
    static constexpr uint32_t MIRROR_FX_UPDOWN = 0x20;
    static constexpr uint32_t FXPREP_CLEARFILL = 0;
    static constexpr uint32_t FXPREP_COPYFROMBACK = 0x80;
    static constexpr uint32_t CLIPPING_IGNORE_VERTICAL = 0x400;
    static constexpr uint32_t FX_NEAREST = 0x8000000;
    static constexpr uint32_t FX_NO_GREYSCALE = 0x800;
    static constexpr uint32_t FX_NO_SECOND_TONE = 0x1000;
    static constexpr uint32_t FX_AS_IS = 0x10000;
    static constexpr uint32_t FX_TINT_HANDLED = 0x20000;
    static constexpr uint32_t FX_GREYSCALE = 0x80000;
    static constexpr uint32_t FX_SECOND_TONE = 0x2000000;
    // The effect sequence in area coordinates (virtual, so a test can watch the calls an
    // animation makes): prepare (a copy of the background with
    // FXPREP_COPYFROMBACK, else cleared), lock, draw, unlock and blit to the screen. The blits
    // and renders do nothing (result 1) while the video mode is fully faded; without a video mode
    // every step fails (0 or false).
    virtual bool FXPrep(CRect& rect, uint32_t flags, const CPoint& pos, const CPoint& centre);
    virtual bool FXLock(CRect& rect, uint32_t flags);
    // Draws the frame with the session's look: grey while time stops (unless FX_NO_GREYSCALE),
    // else the second tone (unless FX_NO_SECOND_TONE); the cell's tint is restored afterwards.
    virtual int FXRender(CVidCell* cell, int x, int y, uint32_t flags, int transparency);
    int FXRenderAlpha(CVidCell* cell, int x, int y, uint32_t flags, int transparency);
    virtual bool FXUnlock(uint32_t flags, const CRect* rect, const CPoint& origin);
    // Blits the surface rectangle with its reference point (cx, cy) at the area point (x, y).
    virtual bool FXBltFrom(CRect& rect, int x, int y, int cx, int cy, uint32_t flags);
    // The same, clipped to clip given relative to the frame's reference point.
    virtual bool FXBltFromClipped(CRect& rect, int x, int y, int cx, int cy, uint32_t flags, CRect clip);
    // The viewport clip FXBltFromClipped applies: the reference point mirrored as flags say,
    // the clip moved to the viewport point of (x, y) ((-1, -1) when outside the viewport).
    CRect GetBltClip(const CRect& rect, int x, int y, int cx, int cy, uint32_t flags, const CRect& clip) const;
    // Wall polygon flags (those of the layout): a one-sided wall covers only what stands behind
    // the line through its first two vertices; a disabled wall belongs to a door state that is
    // not current; with LINE_ONLY those two vertices are not part of the outline; a convex
    // outline fills faster.
    static constexpr uint8_t POLYGON_ONE_SIDED = CVanTileLayout::POLYGON_ONE_SIDED;
    static constexpr uint8_t POLYGON_DISABLED = CVanTileLayout::POLYGON_DISABLED;
    static constexpr uint8_t POLYGON_LINE_ONLY = CVanTileLayout::POLYGON_LINE_ONLY;
    static constexpr uint8_t POLYGON_CONVEX = CVanTileLayout::POLYGON_CONVEX;
    // Boxes up to this area (square pixels) are rasterised once and reused; larger polygons are
    // filled directly from a thinned outline.
    static constexpr int32_t MAX_RASTERIZED_AREA = 3999;
    // Outlines of this many vertices or more are thinned.
    static constexpr int FILTER_VERTS_MIN = 40;

    // Whether a wall covers a sprite standing at its feet point at: enabled, 3 vertices or more,
    // a box meeting rect, and either two-sided or (unless flags has CLIPPING_IGNORE_VERTICAL)
    // one-sided with the sprite behind its line.
    static bool WallCovers(const CVanTileLayout::CPolygon& polygon, const CPoint& at, const CRect& rect,
                           uint32_t flags);
    // The numbers of the walls covering a sprite, in the order the wall-group cells that rect
    // touches list them (a wall in two cells comes twice). Nothing without a layout.
    void GetCoveringWalls(const CPoint& at, const CRect& rect, uint32_t flags, std::vector<int32_t>& out) const;
    // The outline to fill: without the first two vertices for LINE_ONLY, copied whole below
    // FILTER_VERTS_MIN vertices, else thinned to every third vertex far enough from the last
    // one kept (20 pixels, or 10 when the outline is dense with far vertices).
    static std::vector<CPoint> FilterVerts(const CPoint* vertices, int count, uint8_t polygonFlags);
    // Cuts the walls standing in front of a sprite out of the locked effect surface (the
    // sprite's area rectangle rect, shifted down by heightOffset, at the surface's top-left):
    // cut out, or with dithered their pixels half transparent. 1 while fully faded; 0 without a
    // layout; else 1 when a wall was drawn.
    virtual int FXRenderClippingPolys(int x, int y, int heightOffset, const CPoint& centre, const CRect& rect,
                                      uint8_t dithered, uint32_t flags);
    // The ground glow of lit projectiles and effects: frame (size.cx - 3) / 5 of this
    // animation, drawn with these flags added.
    static constexpr const char* GROUND_GLOW_CELL = "GRNDGLOW";
    static constexpr uint32_t GROUND_GLOW_FLAGS = 0x200;
    // The glow's tint for a light and a colour under the global tint (white: the colour as it
    // is, else per channel colour x tint / 256): per channel min(255, 127 - tinted / 2 + light),
    // a channel of 64 or less left at 0. 0 when the light is black.
    static uint32_t GetGroundGlowColour(uint32_t light, uint32_t colour, uint32_t tint);
    // Draws the ground glow centred at pos (walls in front of it cut out) when the light gives a
    // glow, then prepares and locks the effect surface for the caller's frame with a copy of
    // the background: the lock's result, 0 when the preparation fails or without a video mode.
    int FXLockPrepForLighting(CRect& rect, const CPoint& pos, const CPoint& centre, const CSize& size, uint32_t light,
                              uint32_t colour, uint32_t flags);
    // A highlighted outline of area points, filled a quarter opaque and outlined in the colour,
    // clipped to clip (area coordinates) within the viewport. Outlines that turn one way are
    // drawn directly; others are filled through the effect surface in blocks of its size over
    // their visible part. 0 for no points or fewer than 2, or without a video mode; else 1.
    int FillPoly(const CPoint* points, int16_t count, const CRect& clip, uint32_t colour);
    // The same operation.
    int OutlinePoly(const CPoint* points, int16_t count, const CRect& clip, uint32_t colour);
    // The status icon of a door, container or region: frame 0 of the sequence of the pointer
    // animation (TRANSITION_CELL) centred on the area point, clipped to the viewport, at the
    // zoom of the area's scaled pass. 0 when the animation has no such frame, else 1.
    int DrawStatusIcon(uint16_t sequence, const CPoint& centre);
    bool m_bGroundGlowDrawn = false; // by the last FXLockPrepForLighting
    int32_t m_nFillBlocks = 0;       // effect-surface blocks of the last FillPoly
    // Empties both polygon caches (the layout changed).
    void FreeWallCaches();
    // Rasterised masks of small walls: (right - left) x (bottom - top) cells, non-zero inside.
    std::map<int32_t, std::vector<uint32_t>> m_polygonMasks;
    std::map<int32_t, std::vector<CPoint>> m_polygonOutlines;
    int32_t m_nWallsDrawn = 0; // by the last FXRenderClippingPolys
};
