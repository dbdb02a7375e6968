// Waits, timers, triggers sent to other objects and script changes of scriptable objects.
#include "app/ckorvanquorin.h"
#include "area/cgamearea.h"
#include "creature/objcreature.h"
#include "net/cmessageai.h"
#include "object/cgameaibase.h"
#include "script/caiscript.h"

#include <algorithm>
#include <cstdint>

namespace {

constexpr int16_t ACTION_WAIT_AT_FRAME_RATE = 469;
constexpr int16_t ACTION_SHOUT_AREA = 212;
// The reach of a shout heard across the whole area.
constexpr int16_t SHOUT_AREA_RANGE = 32767;
// The frame rate the wait of action 469 is measured against.
constexpr int64_t BASE_UPDATES_PER_SECOND = 30;

} // namespace

// On the first tick the wait in m_int1 is turned into a number of updates, in place, and SmallWait
// then counts that same field down. The tick test matters: without it every later call would
// multiply the remaining count again.
int16_t CGameAIBase::Wait() {
    if (m_actionTickCount == 0) {
        int64_t perSecond = CTimerWorld::TIMESCALE_MSEC_PER_SEC;
        // For action 469 the factor grows with the update rate: at 60 updates a second it is 60 /
        // 30 = 2 times the plain one.
        if (m_curAction.m_actionId == ACTION_WAIT_AT_FRAME_RATE)
            perSecond = static_cast<int64_t>(CQuorin::TIMER_UPDATES_PER_SECOND) * CTimerWorld::TIMESCALE_MSEC_PER_SEC /
                        BASE_UPDATES_PER_SECOND;
        // The product is formed in 64 bits and held to the 32-bit range, so a huge wait saturates
        // instead of wrapping to a negative count.
        m_curAction.m_int1 =
            static_cast<int32_t>(std::clamp<int64_t>(perSecond * m_curAction.m_int1, INT32_MIN, INT32_MAX));
    }
    return SmallWait();
}

// One call is one update of the wait, and m_int1 holds what is left. A count of 3 gives 2 and 1
// (still waiting), then 0 (done); a count of zero or less ends on the first call.
int16_t CGameAIBase::SmallWait() {
    int64_t count = m_curAction.m_int1;
    int64_t step = 1;
    if (GetObjectType() == TYPE_SPRITE) {
        const uint32_t state = static_cast<CGameSprite*>(this)->m_generalState;
        // Haste is tested first, so a creature with both states waits as a hasted one.
        if ((state & CGameSprite::STATE_HASTED) != 0) {
            // A hasted creature's wait advances on every other update only.
            const uint32_t counter = g_pQuorin != nullptr ? g_pQuorin->m_nFrameCount : 0;
            // Mixing in the id lets creatures whose ids differ in the tested bits skip different
            // updates.
            if (((counter ^ static_cast<uint32_t>(m_id)) & AI_SPEED_NORMAL) != 0) step = 0;
        } else if ((state & CGameSprite::STATE_SLOWED) != 0) {
            // A count of 5 runs 3, 1, -1 and ends after three calls, which is why the end test
            // accepts values below zero.
            step = 2;
        }
    }
    count -= step;
    m_curAction.m_int1 = static_cast<int32_t>(std::clamp<int64_t>(count, INT32_MIN, INT32_MAX));
    return count > 0 ? ACTION_INTERRUPTABLE : ACTION_DONE;
}

int16_t CGameAIBase::StartTimer() {
    // Timer ids are the low eight bits: 257 names the same timer as 1.
    const uint8_t id = static_cast<uint8_t>(m_curAction.m_int1 & 0xFF);
    const int32_t time = m_curAction.m_int2;
    POSITION pos = m_timers.GetHeadPosition();
    while (pos != nullptr) {
        CGameTimer* timer = m_timers.GetNext(pos);
        // A timer already in the list is restarted with the new time, so this method adds no
        // second entry for an id.
        if (timer->m_id == id) {
            timer->m_time = time;
            return ACTION_DONE;
        }
    }
    m_timers.AddTail(new CGameTimer(time, id));
    return ACTION_DONE;
}

int16_t CGameAIBase::SendTrigger(CGameAIBase* target) {
    if (target == nullptr) return ACTION_ERROR;
    Post(new CMessageSetTrigger(CAITrigger(CAITrigger::TRIGGER, *GetAIType(), m_curAction.m_int1), m_id, target->m_id));
    return ACTION_DONE;
}

int16_t CGameAIBase::GiveOrder(CGameAIBase* target) {
    if (target == nullptr) return ACTION_ERROR;
    // Same path as SendTrigger; the receiver tells the two apart by the trigger's kind.
    Post(new CMessageSetTrigger(CAITrigger(CAITrigger::RECEIVEDORDER, *GetAIType(), m_curAction.m_int1), m_id,
                                target->m_id));
    return ACTION_DONE;
}

int16_t CGameAIBase::Shout() {
    const int16_t range = m_curAction.m_actionId == ACTION_SHOUT_AREA ? SHOUT_AREA_RANGE : GetHelpRange();
    if (m_pArea == nullptr) return ACTION_ERROR;
    CList<int32_t, int32_t> heard;
    m_pArea->GetAllInRange(m_pos, CAIObjectType::ANYONE, range, GetTerrainTable(), heard, 0, 0);
    const CAITrigger trigger(CAITrigger::HEARD, *GetAIType(), m_curAction.m_int1);
    POSITION pos = heard.GetHeadPosition();
    // GetNext also advances pos, which ends the loop. Each listener gets a message object of its
    // own.
    while (pos != nullptr)
        Post(new CMessageSetTrigger(trigger, m_id, heard.GetNext(pos)));
    return ACTION_DONE;
}

int16_t CGameAIBase::ChangeAIScript() {
    CAIScript* script = new CAIScript(CResRef(m_curAction.m_string1));
    const int16_t level = static_cast<int16_t>(m_curAction.m_int1);
    // The level is cut to 16 bits once, so SetScript and the slot test below judge the same value.
    SetScript(level, script);
    // A level without a slot keeps nothing: the script read for it is still ours.
    if (ScriptSlot(level) < 0) delete script;
    return ACTION_DONE;
}
