/*
 * Follows a scriptable object through its update: the update count and the handle decide when
 * timers count and a script pass is due, a pass turns pending triggers into a queued response, and
 * the queue feeds the current action, whose last result limits what the next pass may do. Trigger
 * side effects are applied once, on arrival or by ApplyTriggers. Actions for other objects and
 * news for other machines leave as messages, so those tests run or count the message queue.
 * CScriptedObject records what ran and answers an action with its entry in m_results.
 */
#include "object/cgameaibase.h"

#include <gtest/gtest.h>

#include <vector>

#include "WorldTest.h"
#include "area/cgamecontainer.h"
#include "area/cgamedoor.h"
#include "area/cgametrigger.h"
#include "creature/objcreature.h"
#include "net/cmessageai.h"

namespace {

constexpr int16_t BUSY = 200; // an action the tests make answer as still running
constexpr int16_t SI = CAIAction::SETINTERRUPT;

class AITick : public CWorldTest {
  protected:
    // int1 carries a trigger's extra number; for HITBY and ATTACKEDBY it ends up in
    // m_nLastHitKind.
    static CAITrigger TriggerBy(int16_t id, const CAIObjectType& object, int32_t int1 = 0) {
        return CAITrigger(id, object, int1);
    }
    // A creature identity with a handle.
    static CAIObjectType Someone(int32_t handle, uint8_t ea = 128) {
        // The handle need not belong to a living object, as an identity can be remembered without
        // resolving it.
        return CAIObjectType(ea, 1, 1, 2, 0, 1, 0, handle);
    }
};

} // namespace

// The first handle after a reset is 0x07D107D0: its timers count on the updates C with
// C mod 15 = 11 and its scripts are due where C mod 16 = 0 (and on the very first update).
TEST_F(AITick, TimersAndScriptPassesRunOnPhasesChosenByTheHandle) {
    CScriptedObject* object = Make<CScriptedObject>();
    // The expected updates hang on this handle: 0x07D107D0 is 131139536, which leaves 11 when
    // divided by 15 and 0 when divided by 16. Another object made earlier in the test would shift
    // both lists.
    ASSERT_EQ(object->m_id, 0x07D107D0);
    // 1000 is far more than the four counts of this loop, so the timer stays on the list and
    // GetHead remains valid.
    object->m_timers.AddTail(new CGameTimer(1000, 1));
    std::vector<int> timerUpdates;
    std::vector<int> passUpdates;
    for (int update = 1; update <= 64; ++update) {
        const int32_t before = object->m_timers.GetHead()->m_time;
        const int passes = object->m_passes;
        object->ProcessAI();
        ASSERT_EQ(object->m_nAIUpdateCount, update);
        if (object->m_timers.GetHead()->m_time != before) timerUpdates.push_back(update);
        if (object->m_passes != passes) passUpdates.push_back(update);
    }
    EXPECT_EQ(timerUpdates, (std::vector<int>{11, 26, 41, 56}));
    EXPECT_EQ(passUpdates, (std::vector<int>{1, 16, 32, 48, 64}));
    EXPECT_EQ(object->m_nScriptPasses, 5);
}

// After a pass that saw triggers, the next four due passes run anyway; then, while the current
// action keeps running, 15 due passes are put off and the 16th runs. A new trigger makes the
// next due pass run.
TEST_F(AITick, ABusyObjectPutsOffScriptPassesUntilTheSixteenthOrANewTrigger) {
    // The object is placed because without an area it would not execute BUSY, and there would be
    // no running action to put passes off.
    CScriptedObject* object = Make<CScriptedObject>(CPoint(10, 10));
    object->m_results[BUSY] = CGameAIBase::ACTION_INTERRUPTABLE;
    object->InsertAction(ScriptAction(BUSY));
    object->ProcessAI(); // the first update's pass sees the creation trigger
    ASSERT_EQ(object->m_passes, 1);
    ASSERT_EQ(object->m_curAction.m_actionId, BUSY);
    // The old triggers go, so that later passes find nothing new and the putting off can begin.
    object->ClearTriggers();

    std::vector<bool> ran; // one entry per due pass after the first
    auto run = [&](int duePasses) {
        // m_nScriptPasses counts the passes that came due, whether run or put off, while m_passes
        // counts those that ran. Comparing both around an update tells a due pass that was put off
        // from an update with no pass due.
        const int32_t target = object->m_nScriptPasses + duePasses;
        while (object->m_nScriptPasses < target) {
            const int passes = object->m_passes;
            const int32_t due = object->m_nScriptPasses;
            object->ProcessAI();
            if (object->m_nScriptPasses != due) ran.push_back(object->m_passes != passes);
        }
    };
    // These are 36 due passes, 16 updates apart: 4 that still run after the first pass's trigger,
    // then twice 15 put off and 1 run.
    run(4 + 16 + 16);
    std::vector<bool> expected(4, true);
    for (int cycle = 0; cycle < 2; ++cycle) {
        expected.insert(expected.end(), 15, false);
        expected.push_back(true);
    }
    EXPECT_EQ(ran, expected);

    ran.clear();
    run(3);
    // Without the trigger this would be the fourth put-off pass of a new cycle of 16.
    object->SetTrigger(ScriptTrigger(CAITrigger::HEARD));
    run(1);
    EXPECT_EQ(ran, (std::vector<bool>{false, false, false, true}));
    EXPECT_EQ(object->m_executed.back(), BUSY) << "the action kept running throughout";
}

// While the current action reports ACTION_NORMAL a pass evaluates the eighth slot only.
TEST_F(AITick, AnUninterruptibleActionLeavesOnlyTheEighthSlotToAPass) {
    CScriptedObject* object = Make<CScriptedObject>(CPoint(10, 10));
    object->m_results[BUSY] = CGameAIBase::ACTION_NORMAL;
    object->SetScript(CGameAIBase::SCRIPT_LEVEL_DEFAULT, CScriptBuilder().Block({}, {ScriptAction(INSTANT_B)}).Build());
    // The script is written straight into the array, since no script level leads to this slot.
    object->m_pScripts[CGameAIBase::SCRIPT_SLOT_AREA_STATUS] =
        CScriptBuilder().Block({}, {ScriptAction(INSTANT_A)}).Build("ACHIEVEM");
    object->InsertAction(ScriptAction(BUSY));

    object->ProcessAI(); // the first pass: the action has not run yet, every script counts
    // BUSY left the queue to become the current action, and the default script's answer ended the
    // chain before the eighth slot was reached.
    EXPECT_EQ(QueuedIds(object), (std::vector<int16_t>{SI, INSTANT_B, SI}));
    EXPECT_EQ(object->m_lastActionReturn, CGameAIBase::ACTION_NORMAL);
    // Update 16 is the next one on which a pass is due, and it runs although the action is busy
    // because the first pass saw a trigger.
    while (object->m_nAIUpdateCount < 16)
        object->ProcessAI();
    EXPECT_EQ(object->m_passes, 2);
    EXPECT_EQ(QueuedIds(object), (std::vector<int16_t>{SI, INSTANT_B, SI, SI, INSTANT_A, SI}))
        << "the eighth slot's response is appended; the default script is not asked";
}

// A response ending in CONTINUE lets the next script add its own: the area script's actions
// and then the class script's, queued as one response from script index 3.
TEST_F(AITick, ContinueChainsTheScriptsIntoOneResponse) {
    CScriptedObject* object = Make<CScriptedObject>();
    // A block without triggers holds whenever it is asked, so this script answers first and its
    // CONTINUE hands on to the next.
    object->SetScript(CGameAIBase::SCRIPT_LEVEL_AREA,
                      CScriptBuilder().Block({}, {ScriptAction(INSTANT_A), ScriptAction(CAIAction::CONTINUE)}).Build());
    // HEARD is not pending, so this script adds nothing and the chain goes on past it.
    object->SetScript(CGameAIBase::SCRIPT_LEVEL_SPECIFICS,
                      CScriptBuilder().Block({ScriptTrigger(CAITrigger::HEARD)}, {ScriptAction(99)}).Build());
    object->SetScript(
        CGameAIBase::SCRIPT_LEVEL_CLASS,
        CScriptBuilder().Block({ScriptTrigger(CAITrigger::ONCREATION)}, {ScriptAction(INSTANT_B)}).Build());
    // The class script answered without CONTINUE, so this one is not asked and 98 must not show
    // up.
    object->SetScript(CGameAIBase::SCRIPT_LEVEL_DEFAULT, CScriptBuilder().Block({}, {ScriptAction(98)}).Build());
    object->ProcessPendingTriggers(0);
    EXPECT_EQ(QueuedIds(object), (std::vector<int16_t>{SI, INSTANT_A, CAIAction::CONTINUE, INSTANT_B, SI}));
    EXPECT_EQ(object->m_curScriptNum, 3);
    EXPECT_EQ(object->m_curResponseSetNum, -1);
    EXPECT_TRUE(object->m_pendingTriggers.IsEmpty()) << "answered triggers are consumed";
}

// A creature's script that asks on every pass for the attack or the item's use it is making leaves
// it going (queued anew it would start over, rarely land a blow and, waiting longer than passes are
// apart, never finish a use); any other answer replaces it.
TEST_F(AITick, ACreatureAskedAgainForItsAttackKeepsAttacking) {
    const auto action = [](int16_t id, int32_t target, int32_t int1 = 0) {
        CAIAction action = ScriptAction(id, int1);
        action.m_object = CAIObjectType(CAIObjectType::EA_ENEMY, 0, 0, 0, 0, 0, 0, target);
        return action;
    };
    // In these cases the running action goes on when the answer is that one action alone, with the
    // same id, target and int1. ATTACKONEROUND is not among the kinds treated so, and an identical
    // request still replaces it.
    const struct {
        const char* what;
        CAIAction running;
        std::vector<CAIAction> asked;
        bool going;
    } CASES[] = {
        {"the same attack", action(CAIAction::ATTACK, 7), {action(CAIAction::ATTACK, 7)}, true},
        {"the same attack without sound",
         action(CAIAction::ATTACKNOSOUND, 7),
         {action(CAIAction::ATTACKNOSOUND, 7)},
         true},
        {"the same re-evaluating attack",
         action(CAIAction::ATTACKREEVALUATE, 7, 60),
         {action(CAIAction::ATTACKREEVALUATE, 7, 60)},
         true},
        {"another target", action(CAIAction::ATTACK, 7), {action(CAIAction::ATTACK, 8)}, false},
        {"another parameter",
         action(CAIAction::ATTACKREEVALUATE, 7, 60),
         {action(CAIAction::ATTACKREEVALUATE, 7, 30)},
         false},
        {"the attack and more", action(CAIAction::ATTACK, 7), {action(CAIAction::ATTACK, 7), ScriptAction(98)}, false},
        {"another kind of attack", action(CAIAction::ATTACK, 7), {action(CAIAction::ATTACKNOSOUND, 7)}, false},
        {"the same use of an item", action(CAIAction::USEITEM, 7), {action(CAIAction::USEITEM, 7)}, true},
        {"the same use of an item at a point",
         action(CAIAction::USEITEMPOINT, -1),
         {action(CAIAction::USEITEMPOINT, -1)},
         true},
        {"the use of another item", action(CAIAction::USEITEM, 7, 1), {action(CAIAction::USEITEM, 7, 2)}, false},
        {"one round only", action(CAIAction::ATTACKONEROUND, 7), {action(CAIAction::ATTACKONEROUND, 7)}, false},
    };
    for (const auto& c : CASES) {
        SCOPED_TRACE(c.what);
        CGameSprite* creature = Make<CGameSprite>();
        creature->SetScript(CGameAIBase::SCRIPT_LEVEL_DEFAULT, CScriptBuilder().Block({}, c.asked).Build());
        creature->SetCurrAction(c.running);
        // An interruptible result lets the pass ask the default script at all; with ACTION_NORMAL
        // it would be passed over.
        creature->m_lastActionReturn = CGameAIBase::ACTION_INTERRUPTABLE;
        // 9 serves as a marker: making an action current anew sets the count to 0.
        creature->m_actionTickCount = 9;
        creature->SetTrigger(ScriptTrigger(CAITrigger::HEARD));
        creature->ProcessPendingTriggers(0);
        EXPECT_TRUE(creature->m_pendingTriggers.IsEmpty()) << "the triggers are answered either way";
        if (c.going) {
            EXPECT_TRUE(creature->m_queuedActions.IsEmpty());
            EXPECT_EQ(creature->m_curAction.m_actionId, c.running.m_actionId);
            EXPECT_EQ(creature->m_actionTickCount, 9) << "the attack goes on where it was";
            EXPECT_EQ(creature->m_bNewResponsePending, 0);
        } else {
            // A creature's response is queued without SETINTERRUPT around it, so the sizes match
            // exactly.
            EXPECT_EQ(QueuedIds(creature).size(), c.asked.size());
            EXPECT_EQ(creature->m_bNewResponsePending, 1) << "the new answer takes over";
        }
    }
}

TEST_F(AITick, UnansweredTriggersWaitForTheNextPass) {
    CScriptedObject* object = Make<CScriptedObject>();
    object->SetScript(CGameAIBase::SCRIPT_LEVEL_DEFAULT,
                      CScriptBuilder().Block({ScriptTrigger(CAITrigger::HEARD)}, {ScriptAction(INSTANT_A)}).Build());
    // The creation trigger is the one pending and the block asks for HEARD, so the pass finds no
    // answer and keeps the trigger.
    object->ProcessAI();
    EXPECT_TRUE(object->m_queuedActions.IsEmpty());
    EXPECT_EQ(object->m_pendingTriggers.GetCount(), 1);
    object->SetTrigger(ScriptTrigger(CAITrigger::HEARD));
    object->ProcessPendingTriggers(0);
    EXPECT_EQ(QueuedIds(object), (std::vector<int16_t>{SI, INSTANT_A, SI}));
    // The answer consumes the whole list, including the creation trigger its block did not ask
    // for.
    EXPECT_TRUE(object->m_pendingTriggers.IsEmpty());
}

// With the party AI off a party member answers with its override script only.
TEST_F(AITick, APartyMemberWithoutPartyAIAnswersWithItsOverrideScriptOnly) {
    CGameSprite* member = Make<CGameSprite>();
    member->SetScript(CGameAIBase::SCRIPT_LEVEL_OVERRIDE,
                      CScriptBuilder().Block({}, {ScriptAction(INSTANT_A)}).Build());
    member->SetScript(CGameAIBase::SCRIPT_LEVEL_DEFAULT, CScriptBuilder().Block({}, {ScriptAction(INSTANT_B)}).Build());
    // Membership is read from the portrait array; without an entry there the party AI switch would
    // not concern this creature.
    m_game->m_characterPortraits[0] = member->m_id;
    m_game->m_nCharacters = 1;
    m_game->m_bPartyAI = 0;
    member->ProcessPendingTriggers(0);
    EXPECT_EQ(QueuedIds(member), (std::vector<int16_t>{INSTANT_A})) << "a creature's response is not wrapped";
    EXPECT_EQ(member->m_curScriptNum, 0);

    CGameSprite* other = Make<CGameSprite>();
    other->SetScript(CGameAIBase::SCRIPT_LEVEL_OVERRIDE, CScriptBuilder().Block({}, {ScriptAction(INSTANT_A)}).Build());
    other->SetScript(CGameAIBase::SCRIPT_LEVEL_DEFAULT, CScriptBuilder().Block({}, {ScriptAction(INSTANT_B)}).Build());
    other->ProcessPendingTriggers(0);
    EXPECT_EQ(QueuedIds(other), (std::vector<int16_t>{INSTANT_A})) << "the override answer ends the chain there";
}

// Objects other than creatures run a response without interrupting it by their own passes.
TEST_F(AITick, ADoorsResponseIsWrappedInSetInterrupt) {
    CGameDoor* door = Make<CGameDoor>();
    door->SetScript(CGameAIBase::SCRIPT_LEVEL_OVERRIDE,
                    CScriptBuilder().Block({}, {ScriptAction(INSTANT_A), ScriptAction(INSTANT_B)}).Build());
    door->ProcessPendingTriggers(0);
    ASSERT_EQ(QueuedIds(door), (std::vector<int16_t>{SI, INSTANT_A, INSTANT_B, SI}));
    // SETINTERRUPT 0 turns interrupts off before the first action and 1 turns them on after the
    // last, so a later pass cannot replace the response halfway.
    EXPECT_EQ(door->m_queuedActions.GetHead()->m_int1, 0);
    EXPECT_EQ(door->m_queuedActions.GetTail()->m_int1, 1);
    EXPECT_EQ(door->m_bNewResponsePending, 1);
}

TEST_F(AITick, AnActionForAnotherObjectIsHandedToIt) {
    CScriptedObject* object = Make<CScriptedObject>(CPoint(10, 10));
    CGameDoor* door = Make<CGameDoor>(CPoint(50, 10));
    CVariable named;
    named.SetName("GATE");
    named.m_intValue = door->m_id;
    m_area->m_namedCreatures.AddKey(named);
    door->InsertAction(ScriptAction(INSTANT_B)); // the door's own, not handed over

    // The actor can be given by a full identity with its handle or by a script name; the lookup of
    // "Gate" finds GATE regardless of case.
    CAIAction byHandle = ScriptAction(INSTANT_A, 7);
    byHandle.m_actor.Set(*door->GetAIType());
    CAIAction byName = ScriptAction(NOT_INSTANT);
    byName.m_actor.m_name = "Gate";
    // An actor that resolves to nobody makes the action vanish: it is neither kept, run nor sent.
    CAIAction nobody = ScriptAction(NOT_INSTANT);
    nobody.m_actor.m_name = "NOSUCH";
    object->InsertAction(byHandle);
    object->InsertAction(byName);
    object->InsertAction(nobody);
    // In this state handing over adds one more message per action, which sets the receiver's
    // cut-scene flag.
    m_game->m_cGameSave.m_inputMode = CVanGame::INTERFACE_STATE_CUTSCENE;

    object->ProcessAI();
    EXPECT_TRUE(object->m_queuedActions.IsEmpty());
    EXPECT_EQ(object->m_curAction.m_actionId, CAIAction::NO_ACTION);
    EXPECT_EQ(object->m_executed, (std::vector<int16_t>{CAIAction::NO_ACTION}));
    EXPECT_EQ(m_app->m_cMessageHandler.GetQueuedCount(), 4) << "two insertions, each with its cut-scene flag";

    Pump();
    // The insertions drop INSTANT_B, which lacks the handed-over flag, but the second one keeps
    // INSTANT_A, which carries it, so both handed actions end up queued in the order they were
    // sent.
    ASSERT_EQ(QueuedIds(door), (std::vector<int16_t>{INSTANT_A, NOT_INSTANT})) << "the door's own action gave way";
    CAIAction* handed = door->m_queuedActions.GetHead();
    EXPECT_EQ(handed->m_flags & CAIAction::FLAG_HANDED_OVER, CAIAction::FLAG_HANDED_OVER);
    EXPECT_EQ(handed->m_int1, 7);
    EXPECT_TRUE(handed->m_actor.OfType(&CAIObjectType::ANYONE, 0, 0, 0));
    EXPECT_EQ(door->m_bInCutScene, 1);
    EXPECT_EQ(door->m_bNewResponsePending, 1);
}

// Instant actions run on at once; the first action that is not instant becomes current and
// waits. In a paused world only instant actions run.
TEST_F(AITick, InstantActionsStartTogetherAndAPausedWorldRunsOnlyThem) {
    CScriptedObject* running = Make<CScriptedObject>(CPoint(10, 10));
    running->m_results[NOT_INSTANT] = CGameAIBase::ACTION_NORMAL;
    for (int16_t id : {INSTANT_A, INSTANT_B, NOT_INSTANT})
        running->InsertAction(ScriptAction(id));
    // One update runs A and B and then makes NOT_INSTANT current without executing it, so its
    // first execution falls in the next update.
    running->ProcessAI();
    EXPECT_EQ(running->m_executed, (std::vector<int16_t>{INSTANT_A, INSTANT_B}));
    EXPECT_EQ(running->m_curAction.m_actionId, NOT_INSTANT);
    running->ProcessAI();
    EXPECT_EQ(running->m_executed, (std::vector<int16_t>{INSTANT_A, INSTANT_B, NOT_INSTANT}));

    CScriptedObject* paused = Make<CScriptedObject>(CPoint(20, 10));
    paused->m_results[NOT_INSTANT] = CGameAIBase::ACTION_NORMAL;
    paused->ProcessAI(); // the first update runs whatever the time
    // The first update recorded an action of its own, which would spoil the list compared below.
    paused->m_executed.clear();
    m_game->m_worldTimer.m_active = 0;
    for (int16_t id : {INSTANT_A, INSTANT_B, NOT_INSTANT})
        paused->InsertAction(ScriptAction(id));
    const int32_t count = paused->m_nAIUpdateCount;
    paused->ProcessAI();
    paused->ProcessAI();
    EXPECT_EQ(paused->m_executed, (std::vector<int16_t>{INSTANT_A, INSTANT_B}));
    EXPECT_EQ(paused->m_curAction.m_actionId, NOT_INSTANT);
    EXPECT_EQ(paused->m_nAIUpdateCount, count) << "no time passes for the object";
}

TEST_F(AITick, AnObjectThatIsNotPlacedExecutesNothing) {
    // No point is given, so the object belongs to no area. The action still moves from the queue
    // to the current place, but it is not executed.
    CScriptedObject* object = Make<CScriptedObject>();
    object->InsertAction(ScriptAction(INSTANT_A));
    object->ProcessAI();
    EXPECT_TRUE(object->m_executed.empty());
    EXPECT_EQ(object->m_curAction.m_actionId, INSTANT_A);
}

// An instant action that answers "nothing to do" stays current; the loops end within the
// update instead of running it again and again.
TEST_F(AITick, AnInstantActionWithNothingToDoCannotSpinTheLoops) {
    CScriptedObject* object = Make<CScriptedObject>(CPoint(10, 10));
    object->m_results[INSTANT_A] = CGameAIBase::ACTION_NO_ACTION;
    object->InsertAction(ScriptAction(INSTANT_A));
    object->ProcessAI();
    // Each call below adds one execution: the first came from ProcessAI, the second comes from
    // BlowThroughInstantActions and the third from the paused update. A loop that went on for as
    // long as the current action is instant would not end here, because this result leaves the
    // action in place.
    EXPECT_EQ(object->m_executed, (std::vector<int16_t>{INSTANT_A}));
    EXPECT_EQ(object->BlowThroughInstantActions(), 1);
    m_game->m_worldTimer.m_active = 0;
    object->ProcessAI();
    EXPECT_EQ(object->m_executed.size(), 3u);
    EXPECT_EQ(object->m_curAction.m_actionId, INSTANT_A);
    EXPECT_EQ(object->m_actionTickCount, 3);
}

TEST_F(AITick, BlowThroughInstantActionsRunsTheInstantHeadOfTheQueue) {
    CScriptedObject* object = Make<CScriptedObject>();
    for (int16_t id : {INSTANT_A, CAIAction::SETINTERRUPT, INSTANT_B, NOT_INSTANT, INSTANT_A})
        object->InsertAction(ScriptAction(id));
    // The three are A, SETINTERRUPT and B. The first action that is not instant stops the run and
    // becomes current, and the last INSTANT_A stays queued behind it although it is instant.
    EXPECT_EQ(object->BlowThroughInstantActions(), 3);
    EXPECT_EQ(object->m_curAction.m_actionId, NOT_INSTANT);
    EXPECT_EQ(object->m_bInterruptsDisabled, 1) << "SETINTERRUPT 0 ran";
}

TEST_F(AITick, AnInterruptibleActionGivesWayToANewResponseUnlessInterruptsAreOff) {
    CScriptedObject* object = Make<CScriptedObject>(CPoint(10, 10));
    object->m_results[BUSY] = CGameAIBase::ACTION_INTERRUPTABLE;
    object->SetCurrAction(ScriptAction(BUSY));
    object->InsertAction(ScriptAction(NOT_INSTANT));
    // A new response is waiting but interrupts are off, so BUSY runs another tick, and the pending
    // flag has to outlast the call for the second DoAction to act on it.
    object->m_bInterruptsDisabled = 1;
    object->m_bNewResponsePending = 1;
    object->DoAction();
    EXPECT_EQ(object->m_curAction.m_actionId, BUSY);
    EXPECT_EQ(object->m_actionTickCount, 1);
    object->m_bInterruptsDisabled = 0;
    // With interrupts on, the interruptible action is dropped for the head of the queue, and
    // taking that one clears the pending flag.
    object->DoAction();
    EXPECT_EQ(object->m_curAction.m_actionId, NOT_INSTANT);
    EXPECT_EQ(object->m_bNewResponsePending, 0);
    EXPECT_EQ(object->m_removed, (std::vector<int16_t>{BUSY})) << "abandoned unfinished";
}

// A trigger's side effects apply once: at once through SetTrigger, or by ApplyTriggers for a
// trigger that arrived without them. ENTERED and OPENED act only through SetTrigger.
TEST_F(AITick, TriggerSideEffectsApplyOnce) {
    CScriptedObject* object = Make<CScriptedObject>();
    const CAIObjectType hitter = Someone(5000);
    object->SetTrigger(TriggerBy(CAITrigger::HITBY, hitter, 3));
    EXPECT_EQ(object->m_lHitter.m_instance, 5000);
    EXPECT_EQ(object->m_nLastHitKind, 3);
    EXPECT_EQ(object->m_pendingTriggers.GetTail()->m_flags & CAITrigger::FLAG_APPLIED, CAITrigger::FLAG_APPLIED);
    // Clearing the memory makes a second application visible: without the applied flag,
    // ApplyTriggers would write 5000 again.
    object->m_lHitter.Set(CAIObjectType::NOONE);
    object->ApplyTriggers();
    EXPECT_TRUE(object->m_lHitter.Equal(CAIObjectType::NOONE)) << "not applied twice";

    struct CCase {
        int16_t id;
        CAIObjectType CGameAIBase::*remembered;
    };
    // These triggers are put straight on the list, so ApplyTriggers does the remembering. Handles
    // rise from 6001, one per case, so an identity left by an earlier case cannot pass for the new
    // one.
    const CCase cases[] = {{CAITrigger::HELP, &CGameAIBase::m_lHelp},
                           {CAITrigger::RECEIVEDORDER, &CGameAIBase::m_lOrderedBy},
                           {CAITrigger::SAID, &CGameAIBase::m_lTalkedTo},
                           {CAITrigger::HEARD, &CGameAIBase::m_lHeard},
                           {151, &CGameAIBase::m_lTrigger151},
                           {CAITrigger::ATTACKEDBY, &CGameAIBase::m_lAttacker}};
    int32_t handle = 6000;
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.id);
        object->m_pendingTriggers.AddTail(new CAITrigger(TriggerBy(c.id, Someone(++handle))));
        object->ApplyTriggers();
        EXPECT_EQ((object->*c.remembered).m_instance, handle);
    }
    // 6002 belongs to the second case; had a later trigger also written m_lTrigger, the handle
    // would be higher.
    EXPECT_EQ(object->m_lTrigger.m_instance, 6002) << "only RECEIVEDORDER is listed in SVTRIOBJ here";
}

TEST_F(AITick, ADeadAttackerIsNotRememberedWhenTheTriggerArrivesNorAFellowPartyMember) {
    CGameSprite* object = Make<CGameSprite>();
    CGameSprite* attacker = Make<CGameSprite>();
    attacker->m_generalState = CGameSprite::STATE_DEAD;
    // On arrival a dead attacker is refused along with its hit kind, so the 4 is not stored.
    object->SetTrigger(TriggerBy(CAITrigger::ATTACKEDBY, Someone(attacker->m_id), 4));
    EXPECT_TRUE(object->m_lAttacker.Equal(CAIObjectType::NOONE));
    EXPECT_EQ(object->m_nLastHitKind, 0);
    object->m_pendingTriggers.AddTail(new CAITrigger(TriggerBy(CAITrigger::ATTACKEDBY, Someone(attacker->m_id), 4)));
    object->ApplyTriggers();
    EXPECT_EQ(object->m_lAttacker.m_instance, attacker->m_id) << "ApplyTriggers makes no exception";

    attacker->m_generalState = 0;
    object->m_lAttacker.Set(CAIObjectType::NOONE);
    m_game->m_characterPortraits[0] = object->m_id;
    m_game->m_characterPortraits[1] = attacker->m_id;
    m_game->m_nCharacters = 2;
    // For a fellow party member the attacker is left out but the hit kind is still stored, unlike
    // the dead attacker above, where neither was kept.
    object->SetTrigger(TriggerBy(CAITrigger::ATTACKEDBY, Someone(attacker->m_id), 9));
    EXPECT_TRUE(object->m_lAttacker.Equal(CAIObjectType::NOONE));
    EXPECT_EQ(object->m_nLastHitKind, 9);
}

TEST_F(AITick, EnteringOrOpeningSwitchesTheOutlineOffUnlessFlaggedToKeepIt) {
    CGameTrigger* region = Make<CGameTrigger>();
    CGameTrigger* keptRegion = Make<CGameTrigger>();
    CGameDoor* door = Make<CGameDoor>();
    CGameDoor* keptDoor = Make<CGameDoor>();
    CGameContainer* container = Make<CGameContainer>();
    CGameContainer* keptContainer = Make<CGameContainer>();
    keptRegion->m_dwFlags = CGameTrigger::FLAG_KEEP_OUTLINE;
    keptDoor->m_dwFlags = CGameDoor::FLAG_KEEP_OUTLINE;
    keptContainer->m_dwFlags = CGameContainer::FLAG_KEEP_OUTLINE;
    for (CGameTrigger* r : {region, keptRegion}) {
        // The outline starts at a nonzero value so that switching it off, which sets 0, can be
        // seen.
        r->SetDrawPoly(100);
        r->SetTrigger(ScriptTrigger(CAITrigger::ENTERED));
    }
    for (CGameDoor* d : {door, keptDoor}) {
        d->SetDrawPoly(100);
        d->SetTrigger(ScriptTrigger(CAITrigger::OPENED));
    }
    for (CGameContainer* c : {container, keptContainer}) {
        c->SetDrawPoly(100);
        c->SetTrigger(ScriptTrigger(CAITrigger::OPENED));
    }
    EXPECT_EQ(region->m_drawPoly, 0);
    EXPECT_EQ(keptRegion->m_drawPoly, 100);
    EXPECT_EQ(door->m_drawPoly, 0);
    EXPECT_EQ(keptDoor->m_drawPoly, 100);
    EXPECT_EQ(container->m_drawPoly, 0);
    EXPECT_EQ(keptContainer->m_drawPoly, 100);

    region->SetDrawPoly(50);
    region->m_pendingTriggers.AddTail(new CAITrigger(ScriptTrigger(CAITrigger::ENTERED)));
    region->ApplyTriggers();
    EXPECT_EQ(region->m_drawPoly, 50) << "only SetTrigger switches it off";
    region->SetTrigger(ScriptTrigger(CAITrigger::OPENED));
    EXPECT_EQ(region->m_drawPoly, 50) << "opening acts on doors and containers only";
}

// The reaction message goes out while (world time / 4) is a multiple of 900.
TEST_F(AITick, TheReactionResetsEveryHourOfGameTime) {
    CGameSprite* creature = Make<CGameSprite>();
    creature->m_reactionBase = 3;
    // 3599 / 4 is 899 in whole numbers and 3600 / 4 is 900, so one tick separates no message from
    // a reset. The condition then holds for four ticks, 3600 to 3603.
    m_game->m_worldTimer.m_gameTime = 3599;
    creature->ApplyTriggers();
    EXPECT_EQ(m_app->m_cMessageHandler.GetQueuedCount(), 0);
    m_game->m_worldTimer.m_gameTime = 3600;
    creature->ApplyTriggers();
    // The reset travels as a message, so the value changes only once the queue is run.
    Pump();
    EXPECT_EQ(creature->m_reactionBase, CGameAIBase::REACTION_RESET);
}

TEST_F(AITick, ABusyObjectHoldsItsAreasSynchronisation) {
    CScriptedObject* object = Make<CScriptedObject>(CPoint(10, 10));
    object->m_results[BUSY] = CGameAIBase::ACTION_NORMAL;
    object->InsertAction(ScriptAction(BUSY));
    // BUSY becomes the current action and leaves the queue empty, and a running action alone does
    // not hold the area.
    object->ProcessAI();
    EXPECT_EQ(m_area->m_bMPSynchHold, 0) << "nothing left queued";
    object->InsertAction(ScriptAction(BUSY));
    object->ProcessAI();
    EXPECT_EQ(m_area->m_bMPSynchHold, 1);
}

TEST_F(AITick, InANetworkSessionOnlyTheControllingMachineRunsTheObject) {
    CScriptedObject* object = Make<CScriptedObject>(CPoint(10, 10));
    m_app->m_cNetwork.m_bSessionOpen = 1;
    m_app->m_cNetwork.m_idLocalPlayer = 1;
    // Player 2 controls the object and this machine is player 1, so ProcessAI gives up before it
    // even counts the update.
    object->m_remotePlayerID = 2;
    object->InsertAction(ScriptAction(INSTANT_A));
    object->ProcessAI();
    EXPECT_EQ(object->m_nAIUpdateCount, 0);
    EXPECT_TRUE(object->m_executed.empty());
    object->m_remotePlayerID = 1;
    object->ProcessAI();
    EXPECT_EQ(object->m_executed, (std::vector<int16_t>{INSTANT_A}));
    m_app->m_cNetwork.m_bSessionOpen = 0;
}

// Changed remembered objects go to the other machines once; the copies remember what went.
TEST_F(AITick, InANetworkSessionChangedRememberedObjectsAreSentOnce) {
    CGameSprite* creature = Make<CGameSprite>();
    m_app->m_cNetwork.m_bSessionOpen = 1;
    creature->SetTrigger(TriggerBy(CAITrigger::ATTACKEDBY, Someone(7001)));
    creature->SetTrigger(TriggerBy(CAITrigger::SAID, Someone(7002)));
    // The remembered identities are compared with the m_lSent copies; a difference queues a
    // message and updates the copy, so the second call finds nothing to send.
    creature->SynchLastObjects();
    EXPECT_EQ(creature->m_lSentAttacker.m_instance, 7001);
    EXPECT_EQ(creature->m_lSentTalkedTo.m_instance, 7002);
    EXPECT_EQ(m_app->m_cMessageHandler.GetQueuedCount(), 2) << "both run here too";
    creature->SynchLastObjects();
    EXPECT_EQ(m_app->m_cMessageHandler.GetQueuedCount(), 2);
    m_app->m_cNetwork.m_bSessionOpen = 0;
}

// What a copy of another machine's creature comes to remember here is that machine's to learn from
// its own triggers: a client tells only of what it controls (the host, which others take word from
// about every object, of all).
TEST_F(AITick, AClientTellsWhatItsOwnObjectsRememberAndNoneOfTheOthers) {
    struct Case {
        const char* name;
        bool hosting;
        int32_t controller;
        int sent;
    };
    // Two identities change per creature, an attacker and a speaker. The client sends both for its
    // own creature and neither for the host's. The host sends the speaker in both of its cases but
    // the attacker only for its own creature, which leaves 1 for the copy.
    for (const Case& c : {Case{"a client's copy of the host's creature", false, HOST_PLAYER, 0},
                          Case{"a client's own creature", false, CLIENT_PLAYER, 2},
                          // The last attacker goes only from where the creature is controlled.
                          Case{"the host's copy of a client's creature", true, CLIENT_PLAYER, 1},
                          Case{"the host's own creature", true, HOST_PLAYER, 2}}) {
        SCOPED_TRACE(c.name);
        OpenSession(c.hosting);
        CGameSprite* creature = Make<CGameSprite>();
        creature->m_remotePlayerID = c.controller;
        creature->SetTrigger(TriggerBy(CAITrigger::ATTACKEDBY, Someone(7001)));
        creature->SetTrigger(TriggerBy(CAITrigger::SAID, Someone(7002)));
        // Both message lists are emptied after the triggers are set, so that what is counted comes
        // from SynchLastObjects and not from the preparation.
        m_app->m_cMessageHandler.ClearMessages();
        ClearSentMessages();
        creature->SynchLastObjects();
        m_app->m_cMessageHandler.AsynchronousUpdate();
        int sent = 0;
        // Byte 2 of the data is compared with the message subtype, so messages too short to have
        // one are skipped before it is read.
        for (const CSentMessage& message : SentMessages())
            if (message.m_data.size() > 2 && (message.m_data[2] == CMessageSetLastAttacker::MSG_SUBTYPE ||
                                              message.m_data[2] == CMessageSetLastObject::MSG_SUBTYPE))
                ++sent;
        EXPECT_EQ(sent, c.sent);
    }
    m_app->m_cNetwork.m_bSessionOpen = 0;
}

// An object whose own action removes it from its area lives to the end of the update.
TEST_F(AITick, AnObjectRemovingItselfIsDestroyedWhenItsUpdateEnds) {
    CScriptedObject* object = Make<CScriptedObject>(CPoint(10, 10));
    // The handle is kept because the object may not be touched after ProcessAI.
    const int handle = object->m_id;
    object->m_removeSelfOn = INSTANT_A;
    for (int16_t id : {INSTANT_A, INSTANT_B})
        object->InsertAction(ScriptAction(id));
    // m_removeSelfOn takes the object out of its area during INSTANT_A, while ProcessAI is still
    // using it, so the deletion has to wait until the update ends.
    object->ProcessAI();
    CGameObject* found = nullptr;
    EXPECT_EQ(CGameObjectArray::GetShare(handle, &found), CGameObjectArray::STALE);

    CScriptedObject* other = Make<CScriptedObject>(CPoint(20, 10));
    other->m_removeSelfOn = INSTANT_B;
    for (int16_t id : {INSTANT_B, INSTANT_A})
        other->InsertAction(ScriptAction(id));
    // Returning 2 means the loop went on to INSTANT_A after the removal, so the object had to
    // outlive its own action here as well.
    EXPECT_EQ(other->BlowThroughInstantActions(), 2);
}
