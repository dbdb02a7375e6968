// The scripted cursor of cut scenes: the view of this object's area moves step by step from the
// mouse position towards a point until the mouse lies close enough to it.
#include "object/cgameaibase.h"

#include "app/ckorvanquorin.h"
#include "area/cgamearea.h"
#include "game/vangame.h"
#include "net/cmessageworld.h"

namespace {

// Half the viewport of an area's view (shifts round down); nothing without an area.
CPoint HalfView(const CGameArea* area) {
    // A zero half makes the offsets in the callers below drop out.
    if (area == nullptr) return CPoint(0, 0);
    const CRect& port = area->m_cVantorix.m_rectViewPort;
    return CPoint((port.right - port.left) >> 1, (port.bottom - port.top) >> 1);
}

} // namespace

// Makes at most one step per call, measured from the mouse position read in that call, and returns
// ACTION_INTERRUPTABLE until the mouse is near enough. Speed 0 jumps straight to the target.
int16_t CGameAIBase::MoveCursor(const CPoint& target, int32_t speed) {
    if (m_pArea == nullptr) return ACTION_DONE;
    CVantorix& view = m_pArea->m_cVantorix;
    if (speed == 0) {
        view.SetViewPosition(target.x, target.y, 1);
        return ACTION_DONE;
    }
    const int32_t s = static_cast<int16_t>(speed);
    const int32_t full = CVanGame::MIN_CURSOR_SPEED * s;
    // The division comes before the multiplication, so rounding is scaled too: with a minimum
    // speed of 10 and s of 2 this is 7 * 2 = 14, not 15.
    const int32_t vertical = (3 * CVanGame::MIN_CURSOR_SPEED) / 4 * s;
    const int32_t across = vertical;
    const int32_t upDown = CVanGame::MIN_CURSOR_SPEED / 2 * s;
    // The tolerance equals one sideways step and one vertical step, so for a positive speed a
    // target closer than a step counts as reached.
    const int32_t tx = static_cast<int16_t>(full);
    const int32_t ty = static_cast<int16_t>(vertical);

    int mx = 0, my = 0;
    CQuorin::m_pfnGetMouseState(&mx, &my);
    const int32_t dx = target.x - mx;
    const int32_t dy = target.y - my;
    CPoint next(mx, my);
    bool stepped = false;
    // In line with the target sideways, the step is purely vertical. With tx 20 and ty 14, an
    // offset of (5, 40) moves 14 down, while (5, 10) ends the action without touching the view.
    if (-tx <= dx && dx <= tx) {
        if (-ty <= dy && dy <= ty) return ACTION_DONE;
        if (dy > 0) {
            next = CPoint(mx, my + vertical);
            stepped = true;
        } else if (dy < 0) {
            next = CPoint(mx, my - vertical);
            stepped = true;
        }
    }
    if (!stepped) {
        // The first matching row of the step table.
        if (dx > 0 && dy <= 6 && dy >= -ty) {
            next = CPoint(mx + full, my);
        } else if (dx > 0 && dy < -ty && dy < 0) {
            next = CPoint(mx + across, my - upDown);
        } else if (dx > 0 && dy < -ty && dy > 0) {
            next = CPoint(mx + across, my + upDown);
        } else if (dx < 0 && dy <= 6 && dy >= -ty) {
            next = CPoint(mx - full, my);
        } else if (dx < 0 && dy <= 6 && dy < -ty && dy < 0) {
            next = CPoint(mx - across, my - upDown);
        } else if (dx < 0 && dy <= 6 && dy < -ty && dy > 0) {
            next = CPoint(mx - across, my + upDown);
        } else if (dx > 0 && dy > 0) {
            next = CPoint(mx + across, my + upDown);
        } else if (dx < 0 && dy > 0) {
            next = CPoint(mx - across, my + upDown);
        } else if (dx > 0 && dy < 0) {
            next = CPoint(mx + across, my - upDown);
        } else if (dx < 0 && dy < 0) {
            next = CPoint(mx - across, my - upDown);
        }
    }
    view.SetViewPosition(next.x, next.y, 1);
    return ACTION_INTERRUPTABLE;
}

// The destination is the view's upper left corner; adding half the viewport gives the centre that
// ScrollView expects.
int16_t CGameAIBase::MoveView(const CPoint& dest, int32_t speed) {
    const CPoint half = HalfView(m_pArea);
    return ScrollView(CPoint(dest.x + half.x, dest.y + half.y), speed);
}

// The action's point is passed on unshifted, so it is taken as a centre already.
int16_t CGameAIBase::MoveViewPoint() { return ScrollView(m_curAction.m_point, m_curAction.m_int1); }

int16_t CGameAIBase::MoveViewObject(CGameObject* target) {
    if (target == nullptr) return ACTION_ERROR;
    const CPoint own = HalfView(m_pArea);
    const CPoint theirs = HalfView(target->m_pArea);
    // With viewports of equal size the halves cancel and the target's own position is the end.
    // With halves of 320 here and 300 there, x 500 becomes 520.
    return ScrollView(CPoint(target->m_pos.x - theirs.x + own.x, target->m_pos.y - theirs.y + own.y),
                      m_curAction.m_int1);
}

// Only posts the request and reports done at once; it doesn't wait for the scroll to finish.
int16_t CGameAIBase::ScrollView(const CPoint& end, int32_t speed) {
    CVanGame* game = Game();
    CGameArea* visible = game != nullptr ? game->GetVisibleArea() : nullptr;
    const CPoint half = HalfView(m_pArea);
    int32_t x = 0, y = 0;
    // With no visible area x and y stay 0, and the message carries an empty area name.
    if (visible != nullptr) visible->m_cVantorix.GetViewPosition(x, y);
    const CString name = visible != nullptr ? visible->m_resRef.GetResRefStr() : CString();
    // The start is shifted from corner to centre to match the end point. The speed travels as one
    // byte, so only 0 to 255 arrives unchanged.
    Post(new CMessageStartScroll(name, CPoint(x + half.x, y + half.y), end, static_cast<uint8_t>(speed), m_id, m_id));
    return ACTION_DONE;
}
