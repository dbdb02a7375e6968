/*
 * Checks the actions that take time or pass triggers on: waits, timers, shouts, orders and script
 * changes. Waits are measured by stepping an object one update at a time until its action is
 * replaced, while shouts and orders are judged by the trigger messages they queue. The update rate
 * and the frame counter are shared by the whole program, so the rate is put back after each test
 * and the counter is advanced by hand.
 */
#include "object/cgameaibase.h"

#include <gtest/gtest.h>

#include <set>

#include "ActionTest.h"
#include "area/cgamedoor.h"
#include "net/cmessageai.h"
#include "script/caiscript.h"

namespace {

class Timers : public CActionTest {
  protected:
    void TearDown() override {
        // The rate is static and outlives the test; without this, the 60 set for action 469 would
        // carry over into the tests that follow.
        CQuorin::TIMER_UPDATES_PER_SECOND = 30;
        CActionTest::TearDown();
    }
    // Runs the action as the AI tick does, one step per update (the update counter advancing),
    // and answers the update on which it finished; 0 when it still runs after limit updates.
    int UpdatesUntilDone(CGameAIBase* object, const CAIAction& action, int limit = 1000) {
        object->SetCurrAction(action);
        for (int update = 1; update <= limit; ++update) {
            // The counter has to move with each step, because a hasted creature decides from it
            // which updates count; if it stood still, such a wait could not be measured.
            ++m_app->m_nFrameCount;
            object->DoAction();
            // The end is recognised by the current action's id changing, so a wait that finishes
            // on its first step gives 1, not 0.
            if (object->m_curAction.m_actionId != action.m_actionId) return update;
        }
        return 0;
    }
    // The ids of the objects the queued trigger messages go to, and the trigger they carry.
    std::set<int32_t> TriggerTargets(int16_t triggerId) {
        // A set, so the order in which the creatures are visited makes no difference to the
        // comparison.
        std::set<int32_t> targets;
        for (CMessageSetTrigger* message : Queued<CMessageSetTrigger>()) {
            EXPECT_EQ(message->m_trigger.m_triggerId, triggerId);
            targets.insert(message->m_targetId);
        }
        return targets;
    }
};

} // namespace

TEST_F(Timers, AWaitOfTwoSecondsLastsThirtyUpdatesAndSpeedChangesThat) {
    CGameAIBase* object = Make<CGameAIBase>();
    // A second of WAIT is 15 updates: 2 x 15 = 30. The slowed creature below needs half of that.
    EXPECT_EQ(UpdatesUntilDone(object, ScriptAction(CAIAction::WAIT, 2)), 30);
    CGameSprite* slowed = MakeCreature(CPoint(10, 10));
    slowed->m_generalState |= CGameSprite::STATE_SLOWED;
    EXPECT_EQ(UpdatesUntilDone(slowed, ScriptAction(CAIAction::WAIT, 2)), 15);
    // A hasted creature counts only the updates of every other frame: about twice as long.
    CGameSprite* hasted = MakeCreature(CPoint(20, 10));
    hasted->m_generalState |= CGameSprite::STATE_HASTED;
    const int updates = UpdatesUntilDone(hasted, ScriptAction(CAIAction::WAIT, 2));
    // 30 counted updates on every other frame span 59 steps when the first step counts and 60 when
    // the second does; which one it is depends on the frame counter at the start.
    EXPECT_GE(updates, 59);
    EXPECT_LE(updates, 60);
}

TEST_F(Timers, WaitsOfNothingEndAtOnce) {
    CGameAIBase* object = Make<CGameAIBase>();
    for (int32_t seconds : {0, -3, INT32_MIN})
        EXPECT_EQ(UpdatesUntilDone(object, ScriptAction(CAIAction::WAIT, seconds)), 1) << seconds;
    // SMALLWAIT is given in updates, not seconds, so 4 lasts 4 steps where WAIT would last 60.
    EXPECT_EQ(UpdatesUntilDone(object, ScriptAction(CAIAction::SMALLWAIT, 1)), 1);
    EXPECT_EQ(UpdatesUntilDone(object, ScriptAction(CAIAction::SMALLWAIT, 4)), 4);
    // Seconds beyond 32 bits of updates are held, not wrapped into a negative count.
    object->SetCurrAction(ScriptAction(CAIAction::WAIT, INT32_MAX));
    // INT32_MAX x 15 is about 32 billion, far beyond 32 bits. One step is enough: a count wrapped
    // to a negative number would end at once like the -3 above, while this one reports that it
    // still runs.
    EXPECT_EQ(object->ExecuteAction(), CGameAIBase::ACTION_INTERRUPTABLE);
}

TEST_F(Timers, Action469MeasuresItsSecondsAtTheFrameRate) {
    CGameAIBase* object = Make<CGameAIBase>();
    // The length is half the rate for each second: 2 x 30 / 2 = 30 here, and 2 x 60 / 2 = 60 once
    // the rate is doubled.
    EXPECT_EQ(UpdatesUntilDone(object, ScriptAction(469, 2)), 30);
    CQuorin::TIMER_UPDATES_PER_SECOND = 60;
    EXPECT_EQ(UpdatesUntilDone(object, ScriptAction(469, 2)), 60);
    // WAIT ignores the rate and stays at 15 updates a second.
    EXPECT_EQ(UpdatesUntilDone(object, ScriptAction(CAIAction::WAIT, 2)), 30);
}

TEST_F(Timers, StartTimerUsesTheLowByteAndRestartsARunningTimer) {
    CGameAIBase* object = Make<CGameAIBase>();
    EXPECT_EQ(Execute(object, CAIAction(CAIAction::STARTTIMER, CPoint(), 258, 10)), CGameAIBase::ACTION_DONE);
    ASSERT_EQ(object->m_timers.GetCount(), 1);
    // 258 is 0x102, and its low byte is 2. The next STARTTIMER with id 2 therefore meets this
    // timer and replaces its time instead of adding a second one.
    EXPECT_EQ(object->m_timers.GetHead()->m_id, 2);
    EXPECT_EQ(object->m_timers.GetHead()->m_time, 10);
    Execute(object, CAIAction(CAIAction::STARTTIMER, CPoint(), 2, 4));
    ASSERT_EQ(object->m_timers.GetCount(), 1);
    EXPECT_EQ(object->m_timers.GetHead()->m_time, 4);
    Execute(object, CAIAction(CAIAction::STARTTIMER, CPoint(), 3, 6));
    EXPECT_EQ(object->m_timers.GetCount(), 2);
}

TEST_F(Timers, AnAreaShoutReachesEveryCreatureWithin32767Pixels) {
    CGameDoor* door = Make<CGameDoor>(CPoint(100, 100)); // shouts; no creature, so it does not hear
    CGameSprite* near = MakeCreature(CPoint(150, 120));
    // Vertical distance is scaled by 4/3: 24000 becomes 32000, just inside 32767. The creature to
    // the side is 33000 away with no scaling and falls outside.
    CGameSprite* below = MakeCreature(CPoint(100, 100 + 24000)); // 32000 scaled pixels down
    CGameSprite* aside = MakeCreature(CPoint(100 + 33000, 100));
    CGameDoor* otherDoor = Make<CGameDoor>(CPoint(120, 100));
    EXPECT_EQ(Execute(door, ScriptAction(212, 3)), CGameAIBase::ACTION_DONE);
    // Two of the five objects hear it: the second door is close enough but is no creature.
    EXPECT_EQ(TriggerTargets(CAITrigger::HEARD), (std::set<int32_t>{near->m_id, below->m_id}));
    for (CMessageSetTrigger* message : Queued<CMessageSetTrigger>()) {
        EXPECT_EQ(message->m_trigger.m_int1, 3);
        EXPECT_TRUE(message->m_trigger.m_object.Equal(*door->GetAIType()));
    }
    DropMessages();
    (void)aside;
    (void)otherDoor;
}

TEST_F(Timers, AShoutReachesTheHelpRange) {
    CGameSprite* shouter = MakeCreature(CPoint(1000, 1000));
    const int16_t range = shouter->GetHelpRange(); // "Audible Range" 48 x visual range 14
    ASSERT_EQ(range, 672);
    // 670 and 680 lie on either side of the range of 672, so a small error in the distance or the
    // range shows up.
    CGameSprite* inside = MakeCreature(CPoint(1000 + 670, 1000));
    CGameSprite* outside = MakeCreature(CPoint(1000 + 680, 1000));
    CGameSprite* inactive = MakeCreature(CPoint(1000, 1000 + 30));
    // Only 30 pixels away, so its absence from the targets can come from nothing but the inactive
    // flag.
    inactive->m_activeAI = 0;
    EXPECT_EQ(Execute(shouter, ScriptAction(CAIAction::SHOUT, 1)), CGameAIBase::ACTION_DONE);
    // The shouter is among its own listeners.
    EXPECT_EQ(TriggerTargets(CAITrigger::HEARD), (std::set<int32_t>{shouter->m_id, inside->m_id}));
    DropMessages();
    (void)outside;
    // Outside any area nobody hears.
    CGameAIBase* nowhere = Make<CGameAIBase>();
    EXPECT_EQ(Execute(nowhere, ScriptAction(CAIAction::SHOUT, 1)), CGameAIBase::ACTION_ERROR);
    EXPECT_EQ(m_app->m_cMessageHandler.GetQueuedCount(), 0);
}

TEST_F(Timers, OrdersAndTriggersCarryTheIntegerAndTheSendersSelector) {
    CGameSprite* giver = MakeCreature(CPoint(10, 10));
    CGameAIBase* target = Make<CGameAIBase>(CPoint(50, 50));
    EXPECT_EQ(Execute(giver, Action(CAIAction::GIVEORDER, target->m_id, 5)), CGameAIBase::ACTION_DONE);
    EXPECT_EQ(Execute(giver, Action(CAIAction::SENDTRIGGER, target->m_id, 8)), CGameAIBase::ACTION_DONE);
    // Both messages are read before Pump delivers them; they come in the order in which the
    // actions ran.
    std::vector<CMessageSetTrigger*> sent = Queued<CMessageSetTrigger>();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0]->m_trigger.m_triggerId, CAITrigger::RECEIVEDORDER);
    EXPECT_EQ(sent[0]->m_trigger.m_int1, 5);
    EXPECT_EQ(sent[1]->m_trigger.m_triggerId, CAITrigger::TRIGGER);
    EXPECT_EQ(sent[1]->m_trigger.m_int1, 8);
    Pump();
    // The order arrived: the target remembers who gave it.
    EXPECT_TRUE(target->m_lOrderedBy.Equal(*giver->GetAIType()));
    int orders = 0;
    POSITION pos = target->m_pendingTriggers.GetHeadPosition();
    // GetNext returns the current trigger and moves pos on. The filter is needed because the other
    // message leaves a trigger of its own in the same list.
    while (pos != nullptr) {
        const CAITrigger* trigger = target->m_pendingTriggers.GetNext(pos);
        if (trigger->m_triggerId == CAITrigger::RECEIVEDORDER && trigger->m_int1 == 5) ++orders;
    }
    EXPECT_EQ(orders, 1);
}

TEST_F(Timers, ChangeAIScriptFillsTheSlotOfItsLevel) {
    CGameAIBase* object = Make<CGameAIBase>();
    CAIAction action(CAIAction::CHANGEAISCRIPT, CPoint(), CGameAIBase::SCRIPT_LEVEL_DEFAULT, 0);
    action.m_string1 = "newscr";
    EXPECT_EQ(Execute(object, action), CGameAIBase::ACTION_DONE);
    // The default level belongs to slot 6, and the name given in lower case is held in upper case.
    ASSERT_NE(object->m_pScripts[6], nullptr);
    EXPECT_TRUE(object->m_pScripts[6]->m_resRef == "NEWSCR");
    // A level without a slot changes nothing (and keeps nothing it read).
    for (int32_t level : {3, 8, -1, 0x10003}) {
        action.m_int1 = level;
        action.m_string1 = "OTHER";
        EXPECT_EQ(Execute(object, action), CGameAIBase::ACTION_DONE) << level;
    }
    for (CAIScript* script : object->m_pScripts)
        EXPECT_TRUE(script == nullptr || script->m_resRef == "NEWSCR");
}
