// The scripted cursor of cut scenes: the view of this object's area moves step by step from the
// mouse position towards a point until the mouse lies close enough to it.
#include "object/cgameaibase.h"

#include "app/ckorvanquorin.h"
#include "area/cgamearea.h"
#include "game/vangame.h"

int16_t CGameAIBase::MoveCursor(const CPoint& target, int32_t speed) {
    if (m_pArea == nullptr) return ACTION_DONE;
    CVantorix& view = m_pArea->m_cVantorix;
    if (speed == 0) {
        view.SetViewPosition(target.x, target.y, 1);
        return ACTION_DONE;
    }
    const int32_t s = static_cast<int16_t>(speed);
    const int32_t full = CVanGame::MIN_CURSOR_SPEED * s;
    const int32_t vertical = (3 * CVanGame::MIN_CURSOR_SPEED) / 4 * s;
    const int32_t across = vertical;
    const int32_t upDown = CVanGame::MIN_CURSOR_SPEED / 2 * s;
    const int32_t tx = static_cast<int16_t>(full);
    const int32_t ty = static_cast<int16_t>(vertical);

    int mx = 0, my = 0;
    CQuorin::m_pfnGetMouseState(&mx, &my);
    const int32_t dx = target.x - mx;
    const int32_t dy = target.y - my;
    CPoint next(mx, my);
    bool stepped = false;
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
