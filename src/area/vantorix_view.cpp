// Where the view looks: the conversions between screen, viewport and area points, the view
// position held to the area, scrolling toward a destination or by edge and keys, and zoom with
// its limits and its rubber band.
#include <SDL_timer.h>

#include <algorithm>
#include <cstdint>

#include "app/ckorvanquorin.h"
#include "area/cgamearea.h"
#include "area/vantorix.h"
#include "core/QuTicks.h"
#include "game/vangame.h"
#include "ui/ui.h"
#include "ui/uiMenu.h"
#include "video/QuVidCell.h"
#include "video/QuVideo.h"

namespace {

// Positions in exact units are pixels times this, which lets a slow scroll add up fractions of a
// pixel between steps.
constexpr int64_t EXACT = CVantorix::POS_EXACT_MULTIPLIER;
// Bottom margin of the action bar at zoom 1, doubled while the quick-loot bar shows.
constexpr float ACTIONBAR_HEIGHT = 60.0f;
// A scroll to the right or left goes diagonally down once the target lies this many exact units
// below: a pixel below is enough, a rounding remainder is not.
constexpr int64_t DIAGONAL_THRESHOLD = 6;

// Without a game the answer is yes, so the margins are then at their widest.
bool ShowBlackSpace() {
    const CVanGame* game = Game();
    return game == nullptr || game->m_options.m_bShowBlackSpace != 0;
}

bool ZoomLocked() {
    const CVanGame* game = Game();
    return game != nullptr && game->m_options.m_bZoomLock != 0;
}

bool MenuShows(const char* name) { return uiIsMenuOnStack(CString(name)) != 0 && !uiIsHidden(); }

// The area of a named menu item (what Vantorix_GetArea answers); empty for an unknown item.
struct CItemArea {
    int32_t w = 0, h = 0;
};
CItemArea ItemArea(const char* name) {
    const uiItem* item = uiLookupItem(name);
    if (item == nullptr) return {};
    return {static_cast<int32_t>(item->area.w), static_cast<int32_t>(item->area.h)};
}

// The scroll methods take their time from here, so ticks being compared come from the same clock,
// be it the replaceable one or SDL's.
uint32_t Now() { return CVantorix::s_pScrollClock != nullptr ? CVantorix::s_pScrollClock() : SDL_GetTicks(); }

// The three step sizes of a speed over e milliseconds: horizontal, vertical, diagonal vertical.
struct CSteps {
    int64_t s, y, d;
};
// Multiplies by the elapsed time before dividing, so that short frames keep their fraction. The
// steps stand in the ratio 4 : 3 : 2, and a diagonal move uses the second across and the third
// down or up.
CSteps Steps(int64_t speed, int64_t elapsed) {
    return {speed * EXACT * elapsed / CVantorix::SCROLLSPEED_FACTOR,
            speed * (EXACT * 3 / 4) * elapsed / CVantorix::SCROLLSPEED_FACTOR,
            speed * (EXACT / 2) * elapsed / CVantorix::SCROLLSPEED_FACTOR};
}

} // namespace

CVantorix::CVantorix() : m_pArea(nullptr), m_pResWED(nullptr), m_bRefreshAll(0), m_nScrollDelay(0) {
    // The larger of the two ratios to 1024x768 sets the limits. At 1024x768 the zoom runs from 0.5
    // to 3.0, at 2048x1536 from 0.25 to 1.5.
    const float scale = std::max(static_cast<float>(CVidMode::SCREENWIDTH) / 1024.0f,
                                 static_cast<float>(CVidMode::SCREENHEIGHT) / 768.0f);
    MAXZOOM_IN = 0.5f / scale;
    MAXZOOM_OUT = 3.0f / scale;
    m_nLastScrollTick = Now();
    // A new view starts without the message screen a previous area may have left up.
    m_bRenderMessage = 0;
    m_nMsgScrnEndTime = -1;
}

// Scales the offset within the screen rectangle to the viewport's size. With both corners at 0, a
// screen 800 wide and a viewport 400 wide, screen x 200 becomes 100. Results below zero are raised
// to 0.
CPoint CVantorix::ScreenToViewport(const CPoint& point) const {
    const CRect& s = m_rectScreen;
    const CRect& v = m_rectViewPort;
    // A screen rectangle without size maps everything onto the viewport's corner.
    const int32_t x = s.Width() != 0 ? v.left + (point.x - s.left) * v.Width() / s.Width() : v.left;
    const int32_t y = s.Height() != 0 ? v.top + (point.y - s.top) * v.Height() / s.Height() : v.top;
    return CPoint(std::max(0, x), std::max(0, y));
}

// Takes the viewport's own corner off again and adds the view position, which is the area point
// shown at that corner.
CPoint CVantorix::ScreenToWorld(const CPoint& point) const {
    const CPoint viewport = ScreenToViewport(point);
    return CPoint(viewport.x - m_rectViewPort.left + m_ptCurrentPosition.x,
                  viewport.y - m_rectViewPort.top + m_ptCurrentPosition.y);
}

namespace {

// a / b rounded down, for b > 0.
__int128 FloorDivide(__int128 a, __int128 b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

// One axis of WorldToScreen: ScreenToViewport sends screen offset e to floor(e x port / screen),
// so the last screen offset that sends no further than area offset d is
// ceil((d + 1) x screen / port) - 1.
int32_t ScreenCoordinate(int64_t areaOffset, int32_t screenStart, int32_t screenLength, int32_t portLength) {
    if (screenLength <= 0 || portLength <= 0) return screenStart;
    // Negating before and after the floor division gives the ceiling. With a screen of 800, a port
    // of 400 and area offset 100 this is 202 - 1 = 201; 201 maps back to 100, while 202 would give
    // 101. The 128-bit product cannot overflow, and the result is clamped before it is narrowed.
    const __int128 offset = -FloorDivide(-(static_cast<__int128>(areaOffset) + 1) * screenLength, portLength) - 1;
    const __int128 screen = screenStart + offset;
    return static_cast<int32_t>(std::clamp<__int128>(screen, INT32_MIN, INT32_MAX));
}

} // namespace

// The reverse of ScreenToWorld, apart from its raising of negative values to 0. Points outside the
// view get coordinates outside the screen rectangle. The subtraction is done in 64 bits so that
// distant points do not wrap.
CPoint CVantorix::WorldToScreen(const CPoint& point) const {
    const CRect& s = m_rectScreen;
    const CRect& v = m_rectViewPort;
    return CPoint(
        ScreenCoordinate(static_cast<int64_t>(point.x) - m_ptCurrentPosition.x, s.left, s.Width(), v.Width()),
        ScreenCoordinate(static_cast<int64_t>(point.y) - m_ptCurrentPosition.y, s.top, s.Height(), v.Height()));
}

// Keeps the rectangle as given for the screen and multiplies it by the zoom for the viewport. At
// zoom 2 a screen of 800x600 shows 1600x1200 area pixels, so a larger factor means zoomed out. The
// result tells whether a layout is bound.
int CVantorix::SetViewPort(const CRect& rect) {
    const CRect old = m_rectViewPort;
    m_rectScreen = rect;
    m_rectViewPort = CRect(static_cast<int32_t>(static_cast<float>(rect.left) * m_fZoom),
                           static_cast<int32_t>(static_cast<float>(rect.top) * m_fZoom),
                           static_cast<int32_t>(static_cast<float>(rect.right) * m_fZoom),
                           static_cast<int32_t>(static_cast<float>(rect.bottom) * m_fZoom));
    // A pending destination moves by as much as the viewport's corner did. The point (-1, -1)
    // means that no scroll is pending.
    if (m_ptScrollDest != CPoint(-1, -1) && m_ptScrollDest != m_ptLastRender) {
        m_ptScrollDest.x += m_rectViewPort.left - old.left;
        m_ptScrollDest.y += m_rectViewPort.top - old.top;
    }
    return m_bWEDBound ? 1 : 0;
}

// Works out how far past the area's edges the view may go, in area pixels. Widths and heights of
// interface items are in screen pixels and are therefore multiplied by the zoom.
CVantorix::SViewMargins CVantorix::ViewMargins(const CRect& viewport, bool arriving) const {
    SViewMargins margins;
    const bool black = ShowBlackSpace();
    margins.x = black ? viewport.Width() / 2 : 0;
    margins.y = black ? viewport.Height() / 2 : 0;

    // The sidebars cover part of the viewport: the view may pass the area's edge by their width.
    // A party arriving meets the world's bars as the world screen shows them.
    const float zoom = m_fZoom;
    auto shows = [arriving](const char* menu) {
        return arriving ? findMenu(menu, 0, 0) != nullptr || MenuShows(menu) : MenuShows(menu);
    };
    auto sidebar = [&](const char* menu, const char* item) {
        float extra = static_cast<float>(margins.x);
        if (shows(menu)) extra += zoom * static_cast<float>(ItemArea(item).w);
        return static_cast<int32_t>(extra);
    };
    margins.left = sidebar("LEFT_SIDEBAR", "leftSidebarBackground");
    margins.right = sidebar("RIGHT_SIDEBAR", "rightSidebarBackground");

    if (arriving || MenuShows("WORLD_ACTIONBAR")) {
        // Cut to whole pixels before it is doubled or added to: at zoom 1.5 the bar takes 90, and
        // 180 with the quick-loot bar.
        float base = static_cast<float>(static_cast<int32_t>(ACTIONBAR_HEIGHT * m_fZoom));
        if (!arriving && uiIsMenuOnStack(CString("WORLD_QUICKLOOT")) != 0) base *= 2.0f;
        // The dialogue panel or the message log stands on the action bar.
        if (!arriving && uiIsMenuOnStack(CString("WORLD_DIALOG")) != 0)
            margins.bottom =
                static_cast<int32_t>(m_fZoom * static_cast<float>(ItemArea("worldDialogBackground").h) + base);
        else if (!arriving && uiIsMenuOnStack(CString("WORLD_MESSAGES")) != 0)
            margins.bottom = static_cast<int32_t>(m_fZoom * static_cast<float>(ItemArea("messagesRect").h) + base);
        else
            margins.bottom = static_cast<int32_t>(base);
    }
    // At the bottom the larger of the bars and the black space counts, whereas at the sides the
    // sidebar's width is added to the black space.
    margins.bottom = std::max(margins.bottom, margins.y);
    return margins;
}

// Works from its arguments alone and changes no view state, so a position can be tried without
// moving the view. An area without size returns the position as it came.
CVantorix::SFittedView CVantorix::FitView(int32_t x, int32_t y, CSize port, CSize area, const SViewMargins& margins) {
    SFittedView fitted{CPoint(x, y), false, false};
    if (area.cx <= 0 || area.cy <= 0) return fitted;
    if (x < -margins.left) x = -margins.left;
    const int32_t maxX = margins.right + area.cx - port.cx;
    // With an area of 2000, a port of 800 and no margins, maxX is 1200 and an x of 1500 is held
    // there. With an area of 600 and a left margin of 300, maxX is -200; an x of -50 passes the
    // second test, as -100 is more than -200, and becomes -100, leaving 100 free on both sides.
    if ((x >= 0 && x > maxX) || (x < 0 && 2 * x > maxX)) {
        // An area narrower than the viewport is centred: the arithmetic shift rounds down.
        x = x >= 0 ? maxX : maxX >> 1;
        fitted.xToEnd = true;
    }
    bool yChanged = false;
    if (y < -margins.y) {
        y = -margins.y;
        yChanged = true;
    }
    const int32_t maxY = margins.bottom + area.cy - port.cy;
    if ((y >= 0 && y > maxY) || (y < 0 && 2 * y > maxY)) {
        y = y >= 0 ? maxY : maxY >> 1;
        fitted.yToEnd = true;
    }
    // Held covers either end of the axis, while yToEnd stands for the far end alone.
    // FitViewPosition needs the two apart.
    fitted.yHeld = yChanged || fitted.yToEnd;
    fitted.position = CPoint(x, y);
    return fitted;
}

// Holds x and y in place and brings the exact position and the pending destination into line with
// the limit. Callers that want to keep their own exact position must save it first, as Scroll
// does.
void CVantorix::FitViewPosition(int32_t& x, int32_t& y, const CRect& viewport) {
    // Until a layout gives the area its size there is nothing to hold the view to.
    if (m_areaSize.cx <= 0 || m_areaSize.cy <= 0) return;
    const int32_t inX = x, inY = y;
    const SFittedView fitted =
        FitView(x, y, CSize(viewport.Width(), viewport.Height()), m_areaSize, ViewMargins(viewport, false));
    x = fitted.position.x;
    y = fitted.position.y;
    if (fitted.xToEnd) {
        m_nExactX = static_cast<int64_t>(x) * EXACT;
        if (m_ptScrollDest.x != -1) m_ptScrollDest.x = x;
    }
    // Being held at the top corrects the exact position but leaves the destination as it was; the
    // next line changes that at the bottom end only.
    if (fitted.yHeld) m_nExactY = static_cast<int64_t>(y) * EXACT;
    if (fitted.yToEnd && m_ptScrollDest.y != -1) m_ptScrollDest.y = y;
    if ((x != inX || y != inY) && m_pArea != nullptr) m_pArea->m_nScrollState = 9;
}

// The position is fitted before it is stored. With setExact 0 the exact position keeps its
// fraction, unless the fit itself rewrote it.
void CVantorix::SetViewPosition(int32_t x, int32_t y, int setExact) {
    FitViewPosition(x, y, m_rectViewPort);
    m_ptCurrentPosition = CPoint(x, y);
    if (setExact != 0) {
        m_nExactX = static_cast<int64_t>(x) * EXACT;
        m_nExactY = static_cast<int64_t>(y) * EXACT;
    }
    m_bRefreshAll = 1;
    m_bListenerDirty = true;
}

void CVantorix::SetScrollDest(const CPoint& dest) {
    m_ptScrollDest = dest;
    // Restarting the clock keeps the idle time before this call out of the first scroll step.
    m_nLastScrollTick = Now();
    if (!ShowBlackSpace()) {
        // The inner max keeps the clamp's upper bound from falling below 0. The bound is the
        // area's full size; the viewport's size is taken into account later, when FitViewPosition
        // holds the view.
        m_ptScrollDest.x = std::clamp(dest.x, 0, std::max(0, m_areaSize.cx));
        m_ptScrollDest.y = std::clamp(dest.y, 0, std::max(0, m_areaSize.cy));
    }
}

// Takes one step toward dest. Speed 0 jumps there, a negative speed covers that fraction of the
// remaining distance, and a positive one moves at a steady rate by elapsed time. As dest is a
// copy, it stays fixed even when the fit rewrites m_ptScrollDest.
void CVantorix::Scroll(CPoint dest, int16_t speed) {
    const uint32_t now = Now();
    uint32_t elapsed = quTicksElapsed(now, m_nLastScrollTick);
    // A clock that went backwards or a long pause counts as the longest step allowed, so the view
    // does not leap.
    if (quTicksBefore(now, m_nLastScrollTick) || elapsed > SCROLL_MAX_ELAPSED) elapsed = SCROLL_MAX_ELAPSED;
    m_nLastScrollTick = now;
    m_bListenerDirty = true;
    const CPoint before = m_ptCurrentPosition;
    auto arrive = [&](bool exact) {
        int32_t x = dest.x, y = dest.y;
        FitViewPosition(x, y, m_rectViewPort);
        m_ptCurrentPosition = CPoint(x, y);
        if (exact) {
            m_nExactX = static_cast<int64_t>(x) * EXACT;
            m_nExactY = static_cast<int64_t>(y) * EXACT;
        }
        m_ptScrollDest = CPoint(-1, -1);
        m_nStuckCount = 0;
    };
    if (speed == 0) {
        arrive(true);
        return;
    }
    if (speed < 0) {
        const int32_t divisor = -static_cast<int32_t>(speed);
        // From x 100 to 500 at speed -4 the quotient is -100, so the view moves to 200 and the
        // steps then get shorter as it closes in.
        const int32_t qx = (m_ptCurrentPosition.x - dest.x) / divisor;
        const int32_t qy = (m_ptCurrentPosition.y - dest.y) / divisor;
        // Integer division would never cover the last few pixels, so the view goes straight to
        // dest as soon as either quotient is 0.
        if (qx == 0 || qy == 0) {
            arrive(false);
            return;
        }
        int32_t x = m_ptCurrentPosition.x - qx, y = m_ptCurrentPosition.y - qy;
        FitViewPosition(x, y, m_rectViewPort);
        m_ptCurrentPosition = CPoint(x, y);
        m_nExactX = static_cast<int64_t>(x) * EXACT;
        m_nExactY = static_cast<int64_t>(y) * EXACT;
    } else {
        const CSteps step = Steps(speed, elapsed);
        // Measured from the exact position, not the drawn one, so that progress of less than a
        // pixel counts.
        const int64_t dx = dest.x * EXACT - m_nExactX;
        const int64_t dy = dest.y * EXACT - m_nExactY;
        // Horizontal distance is dealt with first, with a diagonal step if there is height to
        // cover as well. What remains vertically follows in the next branch, and arrival needs
        // both distances to be within one step.
        if (dx > step.s || dx < -step.s) {
            const int64_t sign = dx > 0 ? 1 : -1;
            if (dy > DIAGONAL_THRESHOLD) {
                m_nExactX += sign * step.y;
                m_nExactY += step.d;
            } else if (dy < -step.y) {
                m_nExactX += sign * step.y;
                m_nExactY -= step.d;
            } else {
                m_nExactX += sign * step.s;
                // The rest of the height is too small for a diagonal step, so it is closed at once
                // and the scroll goes on level.
                m_nExactY = dest.y * EXACT;
            }
        } else if (dy > step.y || dy < -step.y) {
            m_nExactX = dest.x * EXACT;
            m_nExactY += dy > 0 ? step.y : -step.y;
        } else {
            arrive(true);
            return;
        }
        // The exact position keeps its unclamped value; only the view position is held.
        const int64_t keepX = m_nExactX, keepY = m_nExactY;
        int32_t x = static_cast<int32_t>(m_nExactX / EXACT), y = static_cast<int32_t>(m_nExactY / EXACT);
        FitViewPosition(x, y, m_rectViewPort);
        m_nExactX = keepX;
        m_nExactY = keepY;
        m_ptCurrentPosition = CPoint(x, y);
    }
    // A view held at an edge may never reach dest. After enough steps in a row without a change of
    // pixel the destination is dropped; a single step that moves starts the count again.
    if (m_ptCurrentPosition == before) {
        if (++m_nStuckCount >= SCROLL_STUCK_STEPS) {
            m_ptScrollDest = CPoint(-1, -1);
            m_nStuckCount = 0;
        }
    } else {
        m_nStuckCount = 0;
    }
}

// Scrolls by edge or key. Directions run clockwise from 1, which is up, through 3 right, 5 down
// and 7 left to 8, up and left.
void CVantorix::AdjustViewPosition(uint8_t direction) {
    const uint32_t now = Now();
    uint32_t elapsed = quTicksElapsed(now, m_nLastScrollTick);
    if (quTicksBefore(now, m_nLastScrollTick) || elapsed > SCROLL_MAX_ELAPSED) elapsed = SCROLL_MAX_ELAPSED;
    // Updated before the test for no direction, so that time spent standing still does not enter
    // the first moving step.
    m_nLastScrollTick = now;
    if (direction == 0 || direction == 9) return;
    // Scrolling by hand cancels a pending scroll to a destination.
    m_ptScrollDest = CPoint(-1, -1);
    // Fractions do not carry from one frame to the next.
    m_nExactX = static_cast<int64_t>(m_ptCurrentPosition.x) * EXACT;
    m_nExactY = static_cast<int64_t>(m_ptCurrentPosition.y) * EXACT;
    // Values above 9 get this far: they cancel the destination and drop the fraction but do not
    // move the view.
    if (direction > 8) return;
    const CVanGame* game = Game();
    const float speedOption = game != nullptr ? static_cast<float>(game->GetScrollSpeed()) : 0.0f;
    const CVidMode* mode = g_pQuorin != nullptr ? g_pQuorin->GetVidMode() : nullptr;
    const float drawable = mode != nullptr && mode->m_nViewportHeight > 0 ? static_cast<float>(mode->m_nViewportHeight)
                                                                          : CVidMode::SCREENHEIGHT;
    // Makes scrolling faster the further the view is zoomed out. With a MAXZOOM_OUT of 3.0, zoom 1
    // divides the speed by 3 and zoom 3 divides it by 1. Past the limit the divisor could reach
    // zero or turn negative, hence the test that follows.
    const float room = MAXZOOM_OUT + 1.0f - m_fZoom;
    if (room <= 0.0f) return;
    const int64_t speed =
        static_cast<int64_t>(static_cast<float>(CVidMode::SCREENHEIGHT) / drawable / room * speedOption);
    const CSteps step = Steps(speed, elapsed);
    // Indexed by direction, with y growing downward. Direction 2 gives (2, -1): three quarters of
    // a step right and half a step up. Straight up or down is kind 3, the full step, unlike
    // Scroll, whose vertical step is three quarters.
    static constexpr int8_t KIND_X[9] = {0, 0, 2, 3, 2, 0, -2, -3, -2};
    static constexpr int8_t KIND_Y[9] = {0, -3, -1, 0, 1, 3, 1, 0, -1};
    // 3: the full step, 2: the vertical (three quarter) step, 1: the diagonal vertical step.
    auto amount = [&step](int8_t kind) {
        const int64_t magnitude = kind == 3 || kind == -3 ? step.s : kind == 2 || kind == -2 ? step.y : step.d;
        return kind == 0 ? 0 : kind > 0 ? magnitude : -magnitude;
    };
    m_nExactX += amount(KIND_X[direction]);
    m_nExactY += amount(KIND_Y[direction]);
    int32_t x = static_cast<int32_t>(m_nExactX / EXACT), y = static_cast<int32_t>(m_nExactY / EXACT);
    FitViewPosition(x, y, m_rectViewPort);
    m_ptCurrentPosition = CPoint(x, y);
    m_bListenerDirty = true;
}

// A factor of 0 does not zoom but marks the zoom as let go, after which ReleaseZoom may act.
void CVantorix::SetZoom(float factor) {
    if (factor == 0.0f) {
        m_bZoomHeld = 0;
        return;
    }
    // While zoom is locked or disabled, a request brings the factor back to 1 and never counts as
    // held.
    if (ZoomLocked() || m_bZoomEnabled == 0) {
        if (m_fZoom != 1.0f) {
            m_fZoom = 1.0f;
            AdjustViewportForZoom();
        }
        m_bZoomHeld = 0;
        return;
    }
    m_bZoomHeld = 1;
    // Only the lower limit is applied here. A factor above MAXZOOM_OUT is accepted, whereas
    // AdjustZoom clamps to both limits before calling.
    factor = std::max(factor, MAXZOOM_IN);
    if (factor == m_fZoom) return;
    m_fZoom = factor;
    AdjustViewportForZoom();
}

void CVantorix::AdjustZoom(float delta) {
    if (m_bZoomEnabled == 0) return;
    SetZoom(std::clamp(m_fZoom + delta, MAXZOOM_IN, MAXZOOM_OUT));
}

void CVantorix::SetZoomViewport(int w, int h) {
    const int32_t width = m_rectScreen.Width();
    const int32_t height = m_rectScreen.Height();
    // A screen without size has no factor that fits.
    if (width <= 0 || height <= 0) return;
    // The smaller ratio makes the viewport fit both ways. For a screen of 800x600 and a request of
    // 1600x900 the ratios are 2 and 1.5; 1.5 gives 1200x900.
    SetZoom(std::min(static_cast<float>(w) / static_cast<float>(width),
                     static_cast<float>(h) / static_cast<float>(height)));
}

void CVantorix::SetZoomEnabled(int enabled) {
    const int32_t on = enabled != 0 ? 1 : 0;
    // Acts on a change alone. Disabling twice would otherwise save the 1.0 set by the first call
    // and lose the user's factor.
    if (on != m_bZoomEnabled) {
        if (on == 0) {
            m_fSavedZoom = m_fZoom;
            m_fZoom = 1.0f;
        } else {
            m_fZoom = m_fSavedZoom;
        }
        AdjustViewportForZoom();
    }
    m_bZoomEnabled = on;
}

// Meant to be called repeatedly: each call halves the distance to the nearer release limit, so an
// excess of 0.4 becomes 0.2, then 0.1. Nothing happens while the zoom is held.
void CVantorix::ReleaseZoom() {
    if (m_bZoomHeld != 0) return;
    float factor = m_fZoom;
    if (factor < RELEASE_ZOOM_LOW)
        factor += (RELEASE_ZOOM_LOW - factor) / 2.0f;
    else if (factor > RELEASE_ZOOM_HIGH)
        factor += (RELEASE_ZOOM_HIGH - factor) / 2.0f;
    SetZoom(factor);
    // SetZoom may have marked the zoom as held; without this the next call would return at once
    // and the return movement would stop after one step.
    m_bZoomHeld = 0;
}

// Rebuilds the viewport for the new zoom and keeps its centre on the same area point. If the width
// goes from 800 to 1600, a view at x 1000 moves to 600, and the centre is 1400 both times unless
// the area's edge holds the view.
void CVantorix::AdjustViewportForZoom() {
    const int32_t oldHalfX = m_rectViewPort.Width() / 2;
    const int32_t oldHalfY = m_rectViewPort.Height() / 2;
    const bool pending = m_ptScrollDest != CPoint(-1, -1);
    // The destination is a corner position too, so it is turned into a centre with the old size
    // and back into a corner with the new one.
    if (pending) m_ptScrollDest = CPoint(m_ptScrollDest.x + oldHalfX, m_ptScrollDest.y + oldHalfY);
    m_rectViewPort = CRect(static_cast<int32_t>(static_cast<float>(m_rectScreen.left) * m_fZoom),
                           static_cast<int32_t>(static_cast<float>(m_rectScreen.top) * m_fZoom),
                           static_cast<int32_t>(static_cast<float>(m_rectScreen.right) * m_fZoom),
                           static_cast<int32_t>(static_cast<float>(m_rectScreen.bottom) * m_fZoom));
    const int32_t newHalfX = m_rectViewPort.Width() / 2;
    const int32_t newHalfY = m_rectViewPort.Height() / 2;
    if (pending) m_ptScrollDest = CPoint(m_ptScrollDest.x - newHalfX, m_ptScrollDest.y - newHalfY);
    // Comes last because the fit reads the new viewport and may correct the destination just
    // converted.
    SetViewPosition(m_ptCurrentPosition.x + oldHalfX - newHalfX, m_ptCurrentPosition.y + oldHalfY - newHalfY, 1);
}

void CVantorix::AIUpdate() {
    UpdateMessageScreen();
    if (m_nScrollDelay != 0) --m_nScrollDelay;
    // The moves since the last update are gathered in one flag, so the listening position is set
    // at most once here, however often the view moved.
    if (m_bListenerDirty) {
        m_bListenerDirty = false;
        if (m_pArea != nullptr) m_pArea->SetListenPosition();
    }
    StepFade();
    const CVanGame* game = Game();
    // Lightning waits while the world timer is stopped or time is frozen; the message screen, the
    // scroll delay and the fade above run on regardless.
    if (game != nullptr && game->m_worldTimer.m_active != 0 && game->m_nTimeStop <= 0) UpdateLightning();
}
