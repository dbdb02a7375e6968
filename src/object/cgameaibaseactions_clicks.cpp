// Scripted clicks of cut scenes and demonstrations: the scripted cursor approaches a point or an
// object, then the world screen receives the button sequence through its own mouse handlers, as
// it would from the player. Only this machine's world screen is clicked.
#include "object/cgameaibase.h"

#include "app/ckorvanquorin.h"
#include "area/cgamearea.h"
#include "screens/vanscreenworld.h"

namespace {

// Down and up of the left or the right button at the point; a double click goes on with the
// button's double-click and a second up. The world screen handles them as the player's own.
int16_t Buttons(bool right, bool twice, const CPoint& point) {
    CScreenWorld* world = g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->m_pEngineWorld : nullptr;
    if (world == nullptr) return CGameAIBase::ACTION_DONE;
    if (right) {
        world->OnRButtonDown(point);
        world->OnRButtonUp(point);
        if (twice) {
            world->OnRButtonDblClk(point);
            world->OnRButtonUp(point);
        }
    } else {
        world->OnLButtonDown(point);
        world->OnLButtonUp(point);
        if (twice) {
            world->OnLButtonDblClk(point);
            world->OnLButtonUp(point);
        }
    }
    return CGameAIBase::ACTION_DONE;
}

} // namespace

int16_t CGameAIBase::ClickLButton(const CPoint& point) { return Buttons(false, false, point); }

int16_t CGameAIBase::ClickRButton(const CPoint& point) { return Buttons(true, false, point); }

int16_t CGameAIBase::DoubleClickLButton(const CPoint& point) { return Buttons(false, true, point); }

int16_t CGameAIBase::DoubleClickRButton(const CPoint& point) { return Buttons(true, true, point); }

namespace {

// The button sequence of a click action id.
int16_t RunSequence(CGameAIBase& self, int16_t id, const CPoint& point) {
    switch (id) {
    case CAIAction::CLICKLBUTTONPOINT:
    case CAIAction::CLICKLBUTTONOBJECT:
        return self.ClickLButton(point);
    case CAIAction::CLICKRBUTTONPOINT:
    case CAIAction::CLICKRBUTTONOBJECT:
        return self.ClickRButton(point);
    case CAIAction::DOUBLECLICKLBUTTONPOINT:
    case CAIAction::DOUBLECLICKLBUTTONOBJECT:
        return self.DoubleClickLButton(point);
    default:
        return self.DoubleClickRButton(point);
    }
}

} // namespace

int16_t CGameAIBase::ClickPoint() {
    const CPoint point = m_curAction.m_point;
    if (MoveCursor(point, m_curAction.m_int1) != ACTION_DONE) return ACTION_INTERRUPTABLE;
    const CPoint screen = m_pArea != nullptr ? m_pArea->m_cVantorix.GetScreenCoordinates(point) : point;
    RunSequence(*this, m_curAction.m_actionId, screen);
    return ACTION_DONE;
}

int16_t CGameAIBase::ClickObject(CGameObject* target) {
    if (target == nullptr) return ACTION_ERROR;
    const int16_t id = m_curAction.m_actionId;
    if (id != CAIAction::CLICKLBUTTONOBJECT && MoveCursor(target->m_pos, m_curAction.m_int1) != ACTION_DONE)
        return ACTION_INTERRUPTABLE;
    CPoint screen = target->m_pos;
    if (m_pArea != nullptr) {
        m_pArea->m_iPicked = target->m_id;
        m_pArea->m_nToolTip = 0;
        screen = m_pArea->m_cVantorix.GetScreenCoordinates(target->m_pos);
    }
    RunSequence(*this, id, screen);
    return ACTION_DONE;
}
