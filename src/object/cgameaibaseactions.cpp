// The action dispatch of scriptable objects other than creatures: one tick of the current
// action. The rows here are the ones the AI tick itself relies on; the handlers of the other
// script actions join the table as they are built, and until then their ids end as ACTION_ERROR
// like an id without a row.
#include "object/cgameaibase.h"

namespace {

// Ids above this have no row.
constexpr int16_t LAST_ACTION_ID = 469;

} // namespace

int16_t CGameAIBase::ExecuteAction() {
    m_bExecutingAction = 1;
    // A BREAKINSTANTS action is never executed itself: the next queued action runs instead.
    if (m_curAction.m_actionId == CAIAction::BREAKINSTANTS) SetCurrAction(GetNextAction(m_aiAction));

    int16_t result = ACTION_ERROR;
    const int16_t id = m_curAction.m_actionId;
    if (id >= 0 && id <= LAST_ACTION_ID) {
        switch (id) {
        case CAIAction::NO_ACTION:
            result = ACTION_NO_ACTION;
            break;
        case CAIAction::ACTIONOVERRIDE:
            result = ACTION_ERROR;
            break;
        case CAIAction::CONTINUE:
        case CAIAction::BREAKINSTANTS:
            result = ACTION_DONE;
            break;
        case CAIAction::SETINTERRUPT:
            m_bInterruptsDisabled = m_curAction.m_int1 == 0 ? 1 : 0;
            result = ACTION_DONE;
            break;
        default:
            result = ACTION_ERROR;
            break;
        }
    }

    m_lastActionReturn = result;
    m_bExecutingAction = 0;
    return result;
}
