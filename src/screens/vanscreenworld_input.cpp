// The world screen's mouse, touch and window events: buttons, motion and the wheel go to the
// visible area, the middle button and the touch pan move the view, the wheel and the pinch zoom
// it, a tap is a left click, and a window that loses the focus stops edge scrolling.
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "app/Quorin.h"
#include "app/ckorvanquorin.h"
#include "area/cgamearea.h"
#include "area/vantorix.h"
#include "game/vangame.h"
#include "screens/vanscreenworld.h"
#include "ui/uiInput.h"
#include "ui/vancursor.h"
#include "video/QuVideo.h"

namespace {

// The visible area, also while the area takes no input; null without one.
CGameArea* ShownArea() {
    CVanGame* game = Game();
    return game != nullptr ? game->GetVisibleArea() : nullptr;
}

// Whether the session lets the world take area input (input-mode bit 0) and the interface lets
// the mouse reach it.
bool AreaInputAllowed() {
    const CVanGame* game = Game();
    return game != nullptr && (game->m_cGameSave.m_inputMode & CScreenWorld::INPUT_MODE_AREA_INPUT) != 0 &&
           (game->m_nInterfacePermissions & CScreenWorld::PERMISSION_MOUSE) != 0;
}

// The visible area while it takes the mouse; null otherwise.
CGameArea* MouseArea() { return AreaInputAllowed() ? ShownArea() : nullptr; }

bool TouchInterface() { return g_pQuorin != nullptr && g_pQuorin->IsTouchUI(); }

CPoint MousePosition() { return g_pQuorin != nullptr ? g_pQuorin->m_ptMouse : CPoint(0, 0); }

bool OverMenu(const CPoint& point) { return uiIsPointOverMenu(SDL_Point{point.x, point.y}); }

void SetCursorPressed(int pressed) {
    if (g_pKorvanQuorin != nullptr && g_pKorvanQuorin->m_pObjectCursor != nullptr)
        g_pKorvanQuorin->m_pObjectCursor->m_bButtonDown = pressed;
}

// A gesture's float as a whole number: truncated toward zero, NaN as 0 and anything beyond the
// range a screen or a view can use held to it (the view's conversions multiply by its size).
int32_t Truncate(double value) {
    constexpr double LIMIT = 1.0e5;
    if (!std::isfinite(value)) return 0;
    return static_cast<int32_t>(std::clamp(value, -LIMIT, LIMIT));
}

float EventFloat(const SDL_Event& event, size_t offset) {
    float value = 0.0f;
    std::memcpy(&value, reinterpret_cast<const uint8_t*>(&event) + offset, sizeof value);
    return value;
}

// The view moves against a drag of (dx, dy) tenths of an area pixel.
void PanView(CVantorix& view, int32_t dx, int32_t dy) {
    int32_t x = 0, y = 0;
    view.GetViewPosition(x, y);
    view.SetViewPosition(x - dx / 10, y - dy / 10, 1);
}

// The window's size in the units its events use; (0, 0) without a window.
CSize WindowSize() {
    CVidMode* mode = g_pQuorin != nullptr ? g_pQuorin->GetVidMode() : nullptr;
    if (mode == nullptr) return CSize(0, 0);
    int width = 0, height = 0;
    if (SDL_Window* window = mode->GetWindow()) {
        SDL_GetWindowSize(window, &width, &height);
    } else {
        width = mode->m_nViewportWidth;
        height = mode->m_nViewportHeight;
    }
    return CSize(width, height);
}

} // namespace

bool CScreenWorld::OnEvent(SDL_Event* event) {
    if (event == nullptr) return false;
    CVanGame* game = Game();
    if (event->type == SDL_RENDER_DEVICE_RESET && game != nullptr) game->m_cVRamPool.ClearAll();
    if (game == nullptr || (game->m_cGameSave.m_inputMode & INPUT_MODE_AREA_INPUT) == 0) return MenuEvent(event);
    if (OnWorldEvent(*event)) return true;
    return MenuEvent(event);
}

bool CScreenWorld::MenuEvent(SDL_Event* event) {
    const CString containerMenu(MENU_CONTAINER);
    const bool panelShown = m_bContainerPanelOpen != 0 && uiIsMenuOnStack(containerMenu);
    const bool taken = CKorvanEngine::OnEvent(event);
    // Escape closes the menu on top and a button may pop its own menu: a container panel closed
    // so is closed here too, or the action bar and the log it stood in for would not come back.
    if (panelShown && m_bContainerPanelOpen != 0 && !uiIsMenuOnStack(containerMenu)) StopContainer();
    return taken;
}

bool CScreenWorld::OnWorldEvent(SDL_Event& event) {
    CGameArea* area = ShownArea();
    const uint32_t type = event.type;
    // The on-screen keyboard went away: nothing it was typing into holds the input any longer.
    // (The number is our touch layer's own; a fixed one would be one SDL itself sends.)
    if (type == quEventTypeUiCovered()) {
        if (event.window.data1 == 0) uiKillCapture();
        return false;
    }
    switch (type) {
    case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST && area != nullptr) area->m_nScrollState = 0;
        return false;
    case SDL_MOUSEMOTION:
        if (area != nullptr && m_bMiddleDrag != 0 && !OverMenu(MousePosition())) {
            const double zoom = area->m_cVantorix.m_fZoom;
            m_bMiddleDragMoved = 1;
            PanView(area->m_cVantorix, Truncate(event.motion.xrel * 10.0 * zoom),
                    Truncate(event.motion.yrel * 10.0 * zoom));
        }
        return false;
    case SDL_PINCH: {
        if (area == nullptr) return false;
        const float factor = EventFloat(event, GESTURE_FACTOR_OFFSET);
        if (!std::isfinite(factor)) return true;
        CVantorix& view = area->m_cVantorix;
        if (view.m_fZoom >= CVantorix::MAXZOOM_OUT && factor < 0.0f)
            if (CKorvanEngine* active = dynamic_cast<CKorvanEngine*>(g_pKorvanQuorin->GetActiveEngine()))
                active->OnLeftPanelButtonClick(LEFT_PANEL_AREA_MAP);
        view.SetZoom(std::clamp(factor * view.m_fZoom, CVantorix::MAXZOOM_IN, CVantorix::MAXZOOM_OUT));
        return true;
    }
    case SDL_PAN: {
        if (area == nullptr || OverMenu(MousePosition())) return false;
        const double fx = EventFloat(event, GESTURE_X_OFFSET);
        const double fy = EventFloat(event, GESTURE_Y_OFFSET);
        CVantorix& view = area->m_cVantorix;
        if (area->m_bSelectionSquareEnabled != 0) {
            const CPoint mouse = MousePosition();
            area->OnMouseMove(view.ScreenToViewport(CPoint(Truncate(fx) + mouse.x, Truncate(fy) + mouse.y)));
            return true;
        }
        const CSize window = WindowSize();
        if (window.cx <= 0 || window.cy <= 0) return true;
        const double zoom = view.m_fZoom;
        PanView(view, Truncate(CVidMode::SCREENWIDTH * fx * zoom * 10.0 / window.cx),
                Truncate(CVidMode::SCREENHEIGHT * fy * zoom * 10.0 / window.cy));
        return true;
    }
    case SDL_TAP: {
        if (area == nullptr) return false;
        const int32_t x = Truncate(EventFloat(event, GESTURE_X_OFFSET));
        const int32_t y = Truncate(EventFloat(event, GESTURE_Y_OFFSET));
        CVidMode* mode = g_pQuorin != nullptr ? g_pQuorin->GetVidMode() : nullptr;
        const CPoint point = mode != nullptr ? mode->mouseToScreen(x, y) : CPoint(x, y);
        if (OverMenu(point)) return false;
        CVantorix& view = area->m_cVantorix;
        area->IsPointOverObject(view.ScreenToWorld(point));
        const CPoint viewport = view.ScreenToViewport(point);
        area->OnActionButtonDown(viewport);
        area->OnActionButtonUp(viewport);
        return true;
    }
    case SDL_FLING:
        // The frame update lets the fling's velocity run out as pans.
        m_storedTouchEvent = event;
        event.type = SDL_PAN;
        return false;
    default:
        return false;
    }
}

void CScreenWorld::OnMouseMove(CPoint point) {
    if (TouchInterface()) return;
    if (CGameArea* area = MouseArea()) area->OnMouseMove(area->m_cVantorix.ScreenToViewport(point));
}

void CScreenWorld::OnLButtonDown(CPoint point) {
    if (TouchInterface()) {
        SetCursorPressed(1);
        return;
    }
    uiKillCapture();
    if (CGameArea* area = MouseArea()) {
        const CPoint viewport = area->m_cVantorix.ScreenToViewport(point);
        // The update looks at what lies under the pointer once a frame, and a move and a press can
        // come in the same frame: the press takes what lies under it now, not what lay under the
        // pointer where it was before (a member who stood there would take the click for himself).
        area->RefreshPickAt(viewport);
        area->OnActionButtonDown(viewport);
    }
    SetCursorPressed(1);
}

void CScreenWorld::OnLButtonUp(CPoint point) {
    CGameArea* area = ShownArea();
    if (area == nullptr) return;
    // A touch that drew no selection rectangle has done its work on the way down.
    if (TouchInterface() && area->m_rectDrag.left == -1) return;
    SetCursorPressed(0);
    if (AreaInputAllowed()) area->OnActionButtonUp(area->m_cVantorix.ScreenToViewport(point));
}

void CScreenWorld::OnLButtonDblClk(CPoint point) {
    if (CGameArea* area = MouseArea()) area->OnActionButtonDblClk(area->m_cVantorix.ScreenToViewport(point));
    SetCursorPressed(1);
}

void CScreenWorld::OnRButtonDown(CPoint point) {
    if (CGameArea* area = MouseArea()) area->OnFormationButtonDown(area->m_cVantorix.ScreenToViewport(point));
}

void CScreenWorld::OnRButtonUp(CPoint point) {
    if (!AreaInputAllowed()) return;
    if (CGameArea* area = ShownArea()) area->OnFormationButtonUp(area->m_cVantorix.ScreenToViewport(point));
    SetCursorPressed(0);
}

void CScreenWorld::OnRButtonDblClk(CPoint) {
    if (AreaInputAllowed()) SetCursorPressed(1);
}

void CScreenWorld::OnMButtonDown(CPoint) { m_bMiddleDrag = 1; }

void CScreenWorld::OnMButtonUp(CPoint) {
    const CVanGame* game = Game();
    CGameArea* area = ShownArea();
    // A click without a drag zooms back to the plain view; a conversation this machine leads
    // keeps the view it has.
    if (area != nullptr && m_bMiddleDragMoved == 0 && game->m_cGameSave.m_inputMode != CGameSave::INPUT_MODE_DIALOG)
        area->ZoomIn(1.0f);
    m_bMiddleDrag = 0;
    m_bMiddleDragMoved = 0;
}

void CScreenWorld::OnMouseWheel(int up, int, uint32_t, uint16_t) {
    const CPoint mouse = MousePosition();
    if (OverMenu(mouse)) return;
    CGameArea* area = ShownArea();
    if (AreaInputAllowed() && area != nullptr && area->m_cVantorix.m_bZoomEnabled != 0) {
        if (g_pQuorin->m_bReverseMouseWheelZoom != 0) up = up != 0 ? 0 : 1;
        StepZoom(up != 0 ? -ZOOM_STEP : ZOOM_STEP);
    }
    // The hover follows the new zoom.
    OnMouseMove(mouse);
}
