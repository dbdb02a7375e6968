// The world screen's zoom: the tween that shows a whole area while the area map is open and
// brings the view back after, the zoom limits that follow the window's size, and the frame-time
// graph drawn over the view.
#include <algorithm>
#include <cmath>

#include "app/QuorinLua.h"
#include "app/ckorvanquorin.h"
#include "area/cgamearea.h"
#include "game/vangame.h"
#include "screens/vanscreenworld.h"
#include "video/QuVideo.h"

namespace {

CGameArea* VisibleArea() {
    CVanGame* game = g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->m_pObjectGame : nullptr;
    return game != nullptr ? game->GetVisibleArea() : nullptr;
}

// Without a game the zoom counts as animated.
bool AreaMapZoomOn() {
    const CVanGame* game = g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->m_pObjectGame : nullptr;
    return game == nullptr || game->m_options.m_bAreaMapZoom != 0;
}

// The height of the area map's background item ("Vantorix_GetArea('AREA_MAP_BACKGROUND')", its
// fourth value); 0 when the interface cannot tell.
float MapBackgroundHeight() {
    lua_State* L = g_lua;
    if (L == nullptr) return 0.0f;
    // The stack height is noted so that the settop below drops whatever was pushed, be it results,
    // an error message or a value that is no function.
    const int top = lua_gettop(L);
    float height = 0.0f;
    lua_getglobal(L, "Vantorix_GetArea");
    if (lua_type(L, -1) == LUA_TFUNCTION) {
        lua_pushliteral(L, "AREA_MAP_BACKGROUND");
        // Lua pads missing results with nil. Asking for exactly four therefore puts the fourth on
        // top, and a shorter answer fails the number test and leaves the height 0.
        if (lua_pcall(L, 1, 4, 0) == LUA_OK && lua_type(L, -1) == LUA_TNUMBER) {
            const lua_Number value = lua_tonumber(L, -1);
            if (std::isfinite(value)) height = static_cast<float>(value);
        }
    }
    lua_settop(L, top);
    return height;
}

// The view position is the top left corner, so half the viewport is added. ZoomTweenStep subtracts
// it again.
CPoint ViewCentre(const CVantorix& view) {
    int32_t x = 0, y = 0;
    view.GetViewPosition(x, y);
    const CRect& port = view.m_rectViewPort;
    return CPoint(x + (port.right - port.left) / 2, y + (port.bottom - port.top) / 2);
}

} // namespace

// The tween's target becomes its start, and the state saved by ZoomToMap its new target. A saved
// state must therefore exist before this runs.
void CScreenWorld::ReverseZoomTween() {
    m_zoomTween.m_zoomFrom = m_zoomTween.m_zoomTo;
    m_zoomTween.m_zoomTo = m_fSavedZoom;
    m_zoomTween.m_centreFrom = m_zoomTween.m_centreTo;
    m_zoomTween.m_centreTo = m_savedViewCentre;
}

void CScreenWorld::ZoomToMap(bool saveState) {
    if (m_zoomTween.m_bActive != 0) {
        ReverseZoomTween();
        // Mirroring the step keeps the picture still at the turn: a quarter of the way out is
        // three quarters of the way back. This holds when the tween began at the saved view.
        m_zoomTween.m_step = ZOOM_TWEEN_STEPS - m_zoomTween.m_step;
        return;
    }
    CGameArea* area = VisibleArea();
    if (area == nullptr) return;
    CVantorix& view = area->m_cVantorix;
    const float zoom = view.m_fZoom;
    const CRect port = view.m_rectViewPort;
    const float width = static_cast<float>(static_cast<int16_t>(view.m_areaSize.cx));
    const float height = static_cast<float>(static_cast<int16_t>(view.m_areaSize.cy));
    const float background = MapBackgroundHeight();
    // A viewport that leaves no room beside the map's background has no scale that fits.
    const float across = static_cast<float>(port.right - port.left);
    const float down = static_cast<float>(port.bottom - port.top) - background * zoom;
    // Written as negated comparisons so that a NaN is turned away as well.
    if (!(across > 0.0f) || !(down > 0.0f)) return;
    // A larger zoom shows more, so the larger ratio fits the whole area. An area of 4000 by 3000
    // in a viewport of 1000 by 600, with a background of 100 at zoom 1, gives max(4000/1000,
    // 3000/500) = 6.
    const float scale = std::max(width / across, height / down);
    // A scale within a thousandth of 1 needs no tween. Returning here also leaves the saved state
    // as it was.
    if (!std::isfinite(scale) || !(scale > 0.0f) || (scale > 0.999f && scale < 1.001f)) return;
    m_zoomTween.m_bActive = 1;
    m_zoomTween.m_step = 0;
    m_zoomTween.m_zoomFrom = zoom;
    m_zoomTween.m_zoomTo = zoom * scale;
    m_zoomTween.m_viewPort = port;
    m_zoomTween.m_centreFrom = ViewCentre(view);
    // The centre is raised by half the background's height at the final zoom, which keeps the area
    // clear of it. In the example above, 1500 - 300 = 1200: the view then spans -600 to 3000, and
    // the top 600 are free for the background.
    m_zoomTween.m_centreTo =
        CPoint(static_cast<int32_t>(width) / 2,
               static_cast<int32_t>(height) / 2 - static_cast<int32_t>(background * 0.5f * zoom * scale));
    // Without saveState the earlier saved view stays the one that ReverseZoomTween returns to.
    if (saveState) {
        m_fSavedZoom = zoom;
        m_savedViewPort = port;
        m_savedViewCentre = m_zoomTween.m_centreFrom;
    }
    // Starting on the last step makes the next ZoomTweenStep jump straight to the target.
    if (!AreaMapZoomOn()) m_zoomTween.m_step = ZOOM_TWEEN_STEPS;
}

// A finished tween still holds the map's zoom and centre as its target, so reversing it gives the
// way back. One still running turns round in place.
void CScreenWorld::ResetZoom() {
    ReverseZoomTween();
    if (m_zoomTween.m_bActive != 0) {
        m_zoomTween.m_step = ZOOM_TWEEN_STEPS - m_zoomTween.m_step;
        return;
    }
    m_zoomTween.m_bActive = 1;
    m_zoomTween.m_step = AreaMapZoomOn() ? 0 : ZOOM_TWEEN_STEPS;
}

// Steps 0 to ZOOM_TWEEN_STEPS are both applied, so t reaches exactly 1 before the tween ends. The
// count also advances while no area is visible, so the tween cannot stay active for want of one.
void CScreenWorld::ZoomTweenStep() {
    if (m_zoomTween.m_bActive == 0) return;
    const int32_t step = m_zoomTween.m_step;
    if (CGameArea* area = VisibleArea()) {
        CVantorix& view = area->m_cVantorix;
        const float t = static_cast<float>(step) / static_cast<float>(ZOOM_TWEEN_STEPS);
        view.SetZoom(m_zoomTween.m_zoomFrom + (m_zoomTween.m_zoomTo - m_zoomTween.m_zoomFrom) * t);
        const CPoint& from = m_zoomTween.m_centreFrom;
        const CPoint& to = m_zoomTween.m_centreTo;
        const int32_t x = from.x + static_cast<int32_t>(static_cast<float>(to.x - from.x) * t);
        const int32_t y = from.y + static_cast<int32_t>(static_cast<float>(to.y - from.y) * t);
        // Read after SetZoom, so the corner is worked out from the viewport as the new zoom leaves
        // it.
        const CRect& port = view.m_rectViewPort;
        view.SetViewPosition(x - (port.right - port.left) / 2, y - (port.bottom - port.top) / 2, 1);
    }
    m_zoomTween.m_step = step + 1;
    if (step >= ZOOM_TWEEN_STEPS) {
        m_zoomTween.m_bActive = 0;
        m_zoomTween.m_step = 0;
    }
}

// The arguments are ignored and the size comes from CVidMode, which must already hold the new one.
// At 2048 by 1536 the scale is 2, giving limits of 0.25 and 1.5.
void CScreenWorld::WindowResized(int, int) {
    const float screenWidth = static_cast<float>(CVidMode::SCREENWIDTH);
    const float screenHeight = static_cast<float>(CVidMode::SCREENHEIGHT);
    const float scale = std::max(screenWidth / 1024.0f, screenHeight / 768.0f);
    if (!(scale > 0.0f)) return;
    // The old limits are kept because the ratios below need them after the statics are
    // overwritten.
    const float oldIn = CVantorix::MAXZOOM_IN;
    const float oldOut = CVantorix::MAXZOOM_OUT;
    CVantorix::MAXZOOM_IN = 0.5f / scale;
    CVantorix::MAXZOOM_OUT = 3.0f / scale;
    CGameArea* area = VisibleArea();
    if (area == nullptr) return;
    CVantorix& view = area->m_cVantorix;
    view.AdjustViewportForZoom();
    const float zoom = view.m_fZoom;
    // A zoom of 3 under old limits 0.5 and 3 gives ratios 6 and 1. The second is nearer 1, so the
    // zoom stays at the outer limit, whatever that has become.
    const float nearIn = zoom / oldIn;
    const float nearOut = zoom / oldOut;
    int32_t x = 0, y = 0;
    view.GetViewPosition(x, y);
    const int32_t halfWidth = CVidMode::SCREENWIDTH / 2, halfHeight = CVidMode::SCREENHEIGHT / 2;
    // The centre is taken before SetZoom and restored after it, so the same spot stays in the
    // middle.
    const CPoint centre(x + halfWidth, y + halfHeight);
    // The zoom keeps its ratio to the limit it was nearer to.
    view.SetZoom(std::fabs(1.0f - nearIn) > std::fabs(1.0f - nearOut) ? nearOut * CVantorix::MAXZOOM_OUT
                                                                      : nearIn * CVantorix::MAXZOOM_IN);
    view.SetViewPosition(centre.x - halfWidth, centre.y - halfHeight, 0);
}

// Bars stand on the bottom edge, one pixel per timer unit. The budget is the milliseconds one
// update may take, so 30 updates a second put its top 33 pixels up.
void CScreenWorld::RenderFrameTimes() {
    if (g_pQuorin == nullptr) return;
    const int32_t bottom = CVidMode::SCREENHEIGHT;
    const CRect screen(0, 0, CVidMode::SCREENWIDTH, bottom);
    const int32_t total = g_pQuorin->GetTimer(0);
    const int32_t budget =
        CQuorin::TIMER_UPDATES_PER_SECOND > 0 ? static_cast<int32_t>(1000 / CQuorin::TIMER_UPDATES_PER_SECOND) : 0;
    CVidMode::DrawRect(CRect(1, bottom - total, 33, bottom - total + 1), screen, 0xFF00FF);
    CVidMode::DrawRect(CRect(0, bottom - budget, 34, bottom), screen, 0x00FFFF);
    CVidMode::DrawRect(CRect(4, bottom - g_pQuorin->GetTimer(1), 10, bottom), screen, 0x0000FF);
    CVidMode::DrawRect(CRect(14, bottom - g_pQuorin->GetTimer(2), 20, bottom), screen, 0x00FF00);
    CVidMode::DrawRect(CRect(24, bottom - g_pQuorin->GetTimer(3), 30, bottom), screen, 0xFF0000);
}
