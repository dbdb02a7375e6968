/*
 * Checks how CGameAIBase dispatches an action by its id, apart from what the single actions do in
 * detail. The tests cover actions that take the next one from the queue, ids that have no row,
 * rows whose target is missing or of the wrong kind, and the control codes. They compare the
 * returned code with the state left on the object, mainly the current action, the last return and
 * the queue. Where an action should do nothing, the message handler's queue must stay empty as
 * well.
 */
#include "object/cgameaibase.h"

#include <gtest/gtest.h>

#include "ActionTest.h"
#include "LogCapture.h"
#include "area/cgamedoor.h"
#include "game/cvariablehash.h"
#include "net/cmessageai.h"
#include "net/cmessagecreature.h"

namespace {

class Dispatch : public CActionTest {};

// The name carries its scope in front: "GLOBALRAN" sets the variable RAN among the game's
// variables, which is how the test below finds it.
CAIAction SetGlobalAction(const char* name, int32_t value) {
    CAIAction action(CAIAction::SETGLOBAL, CPoint(-1, -1), value, 0);
    action.m_string1 = name;
    return action;
}

} // namespace

TEST_F(Dispatch, BreakInstantsRunsTheNextQueuedActionInTheSameCall) {
    CGameAIBase* object = Make<CGameAIBase>(CPoint(10, 10));
    // Actions run in the order they are inserted, so SETGLOBAL is the next one and WAIT must be
    // left in the queue.
    object->InsertAction(SetGlobalAction("GLOBALRAN", 3));
    object->InsertAction(ScriptAction(CAIAction::WAIT, 5));
    // The break returns the result of the action it ran, and the call makes that action the
    // current one.
    EXPECT_EQ(Execute(object, ScriptAction(CAIAction::BREAKINSTANTS)), CGameAIBase::ACTION_DONE);
    // The variable action ran in place of the break, and only it.
    EXPECT_EQ(object->m_curAction.m_actionId, CAIAction::SETGLOBAL);
    CVariable* ran = m_game->m_variables.FindKey("RAN");
    ASSERT_NE(ran, nullptr);
    EXPECT_EQ(ran->m_intValue, 3);
    EXPECT_EQ(QueuedIds(object), (std::vector<int16_t>{CAIAction::WAIT}));
}

TEST_F(Dispatch, BreakInstantsBeforeAnotherBreakOrAnEmptyQueue) {
    CGameAIBase* object = Make<CGameAIBase>(CPoint(10, 10));
    object->InsertAction(ScriptAction(CAIAction::BREAKINSTANTS));
    // The break being executed takes the queued break out and ends there: the result is DONE, and
    // the queue is empty without any other action having run.
    EXPECT_EQ(Execute(object, ScriptAction(CAIAction::BREAKINSTANTS)), CGameAIBase::ACTION_DONE);
    EXPECT_TRUE(object->m_queuedActions.IsEmpty());
    // With nothing queued, a further call reports NO_ACTION in the return value, the current
    // action and the last return alike, and leaves the executing flag cleared.
    EXPECT_EQ(object->ExecuteAction(), CGameAIBase::ACTION_NO_ACTION);
    EXPECT_EQ(object->m_curAction.m_actionId, CAIAction::NO_ACTION);
    EXPECT_EQ(object->m_lastActionReturn, CGameAIBase::ACTION_NO_ACTION);
    EXPECT_EQ(object->m_bExecutingAction, 0);
}

// Ids without a row fail quietly: no message, no log line, nothing changed.
TEST_F(Dispatch, IdsWithoutARowAnswerErrorAndDoNothing) {
    CGameDoor* door = Make<CGameDoor>(CPoint(50, 50));
    CLogCapture log;
    // The list mixes gaps between used ids, numbers past the used range, a negative id and the
    // largest int16_t, so a lookup has to cope with both ends of the type.
    const int16_t ids[] = {2, 3, 318, 319, 470, 471, 1000, -5, INT16_MAX};
    for (int16_t id : ids) {
        EXPECT_EQ(Execute(door, ScriptAction(id, 1)), CGameAIBase::ACTION_ERROR) << id;
        // The error must also be stored on the object, since callers of DoAction read the result
        // from m_lastActionReturn.
        EXPECT_EQ(door->m_lastActionReturn, CGameAIBase::ACTION_ERROR) << id;
    }
    EXPECT_EQ(m_app->m_cMessageHandler.GetQueuedCount(), 0);
    EXPECT_TRUE(log.Lines().empty());
}

// Rows that act on a target end as their behaviour says when the target is missing, or is of
// another kind than the row looks for; nothing is sent either way.
TEST_F(Dispatch, RowsWithoutTheirTargetEndAsTheirBehaviourSays) {
    CGameDoor* door = Make<CGameDoor>(CPoint(50, 50));
    struct Case {
        int16_t id;
        int16_t result;
    };
    // Two groups: the rows down to 329 treat a missing target as finished work, while those from
    // 320 on report an error. Which group an id belongs to matters to scripts, so a change of
    // result here is a change of behaviour.
    const Case cases[] = {
        {CAIAction::CALLLIGHTNING, CGameAIBase::ACTION_DONE},
        {CAIAction::KILL, CGameAIBase::ACTION_DONE},
        {241, CGameAIBase::ACTION_DONE},
        {259, CGameAIBase::ACTION_DONE},
        {298, CGameAIBase::ACTION_DONE},
        {306, CGameAIBase::ACTION_DONE},
        {CAIAction::DEACTIVATE, CGameAIBase::ACTION_DONE},
        {CAIAction::ACTIVATE, CGameAIBase::ACTION_DONE},
        {CAIAction::CHANGEENEMYALLY, CGameAIBase::ACTION_DONE},
        {CAIAction::CHANGEALIGNMENT, CGameAIBase::ACTION_DONE},
        {329, CGameAIBase::ACTION_DONE},
        {320, CGameAIBase::ACTION_ERROR},
        {CAIAction::CLEARACTIONS, CGameAIBase::ACTION_ERROR},
        {370, CGameAIBase::ACTION_ERROR},
        {384, CGameAIBase::ACTION_ERROR},
        {390, CGameAIBase::ACTION_ERROR},
        {CAIAction::GIVEORDER, CGameAIBase::ACTION_ERROR},
        {CAIAction::SENDTRIGGER, CGameAIBase::ACTION_ERROR},
    };
    CGameAIBase* actor = Make<CGameAIBase>(CPoint(10, 10));
    for (const Case& c : cases) {
        EXPECT_EQ(Execute(actor, Action(c.id, -1, 1, 1)), c.result) << c.id << " without a target";
        // A door is no creature and no region.
        if (c.id != CAIAction::CLEARACTIONS && c.id != CAIAction::GIVEORDER && c.id != CAIAction::SENDTRIGGER) {
            EXPECT_EQ(Execute(actor, Action(c.id, door->m_id, 1, 1)), c.result) << c.id << " on a door";
        }
    }
    // Checked once after the loop, so it covers every row in both situations.
    EXPECT_EQ(m_app->m_cMessageHandler.GetQueuedCount(), 0);
}

TEST_F(Dispatch, ControlCodes) {
    CGameAIBase* object = Make<CGameAIBase>();
    EXPECT_EQ(Execute(object, ScriptAction(CAIAction::NO_ACTION)), CGameAIBase::ACTION_NO_ACTION);
    EXPECT_EQ(Execute(object, ScriptAction(CAIAction::ACTIONOVERRIDE)), CGameAIBase::ACTION_ERROR);
    EXPECT_EQ(Execute(object, ScriptAction(CAIAction::CONTINUE)), CGameAIBase::ACTION_DONE);
    // The flag is the reverse of the argument: 0 disables interrupts and sets it to 1, while a
    // value other than 0, here 7, clears it.
    EXPECT_EQ(Execute(object, ScriptAction(CAIAction::SETINTERRUPT, 0)), CGameAIBase::ACTION_DONE);
    EXPECT_EQ(object->m_bInterruptsDisabled, 1);
    EXPECT_EQ(Execute(object, ScriptAction(CAIAction::SETINTERRUPT, 7)), CGameAIBase::ACTION_DONE);
    EXPECT_EQ(object->m_bInterruptsDisabled, 0);
}
