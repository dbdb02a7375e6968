/*
 * Covers a scriptable object's own bookkeeping outside its regular update: the state it starts
 * with, its action queue, script slots, current action, timers and its way out of an area. The
 * tests mostly call one method at a time and read the public members directly. Timers report
 * through the pending triggers, a list that is not empty on a new object, so a helper filters it
 * by trigger id.
 */
#include "object/cgameaibase.h"

#include <gtest/gtest.h>

#include <vector>

#include "WorldTest.h"
#include "area/cgamedoor.h"
#include "creature/objcreature.h"
#include "object/cgameaigame.h"

namespace {

class ScriptableObject : public CWorldTest {
  protected:
    // The creation trigger can be pending as well, so the list is filtered; m_int1 then holds the
    // id of the timer that ran out. The triggers stay pending, so later calls return the earlier
    // ids again.
    static std::vector<int32_t> ExpiredTimers(CGameAIBase* object) {
        std::vector<int32_t> ids;
        POSITION pos = object->m_pendingTriggers.GetHeadPosition();
        while (pos != nullptr) {
            CAITrigger* trigger = object->m_pendingTriggers.GetNext(pos);
            if (trigger->m_triggerId == CAITrigger::TIMEREXPIRED) ids.push_back(trigger->m_int1);
        }
        return ids;
    }
    // Adding at the tail matters, since timers that end together are reported in list order.
    static void AddTimer(CGameAIBase* object, int32_t time, uint8_t id) {
        object->m_timers.AddTail(new CGameTimer(time, id));
    }
};

} // namespace

TEST_F(ScriptableObject, ANewObjectWaitsForItsFirstPassWithOneCreationTrigger) {
    CGameAIBase* object = Make<CGameAIBase>();
    EXPECT_EQ(object->GetObjectType(), CGameObject::TYPE_AIBASE);
    ASSERT_EQ(object->m_pendingTriggers.GetCount(), 1);
    EXPECT_EQ(object->m_pendingTriggers.GetHead()->m_triggerId, CAITrigger::ONCREATION);
    EXPECT_EQ(object->m_pendingTriggers.GetHead()->m_int1, 0);
    EXPECT_EQ(object->m_curAction.m_actionId, CAIAction::NO_ACTION);
    EXPECT_TRUE(object->m_queuedActions.IsEmpty());
    EXPECT_EQ(object->m_curResponseSetNum, -1);
    EXPECT_EQ(object->m_bFirstUpdate, 1);
    EXPECT_EQ(object->m_lastActionReturn, CGameAIBase::ACTION_DONE);
    EXPECT_TRUE(object->m_lAttacker.Equal(CAIObjectType::NOONE));
    EXPECT_EQ(object->m_reactionBase, 10);
    EXPECT_EQ(object->GetVisualRange(), 14 * 32);
    EXPECT_EQ(object->GetAttackRange(), 32 * 14);
    EXPECT_EQ(object->GetHelpRange(), 48 * 14);

    // The deferral count and the random value come from rand(): spread over 0..14 and 0..32766.
    std::vector<int> seen(15, 0);
    // With 300 draws over 15 values about 20 of each are expected, and the chance that one value
    // is missing is near 15 * (14/15)^300, under two in a hundred million.
    for (int i = 0; i < 300; ++i) {
        CGameAIBase probe;
        ASSERT_GE(probe.m_nDeferredPasses, 0);
        ASSERT_LE(probe.m_nDeferredPasses, 14);
        ASSERT_GE(probe.m_nRandomValue, 0);
        ASSERT_LE(probe.m_nRandomValue, 32766);
        ++seen[static_cast<size_t>(probe.m_nDeferredPasses)];
    }
    for (int count : seen)
        EXPECT_GT(count, 0);
}

TEST_F(ScriptableObject, AddActionGoesToTheHeadInsertActionToTheTail) {
    CGameAIBase* object = Make<CGameAIBase>();
    // The queue grows as 1, then 2 1, then 2 1 3, then 2 1 3 4: added actions go ahead of the
    // waiting ones, so the last added comes first, while inserted ones keep their order.
    object->AddAction(ScriptAction(1));
    object->AddAction(ScriptAction(2));
    object->InsertAction(ScriptAction(3));
    object->InsertAction(ScriptAction(4));
    EXPECT_EQ(QueuedIds(object), (std::vector<int16_t>{2, 1, 3, 4}));
}

TEST_F(ScriptableObject, ClearingActionsCanKeepTheHandedOverOnes) {
    CGameAIBase* object = Make<CGameAIBase>();
    for (int16_t id = 1; id <= 4; ++id) {
        CAIAction action = ScriptAction(id);
        // A second bit is set on all four actions, so keeping must depend on the handed-over bit
        // itself and not on the flags being nonzero.
        action.m_flags = id % 2 == 0 ? CAIAction::FLAG_HANDED_OVER | 0x10 : 0x10;
        object->InsertAction(action);
    }
    object->SetCurrAction(ScriptAction(NOT_INSTANT));
    object->m_curResponseNum = object->m_curResponseSetNum = object->m_curScriptNum = 2;
    object->ClearActions(1);
    EXPECT_EQ(QueuedIds(object), (std::vector<int16_t>{2, 4}));
    EXPECT_EQ(object->m_curResponseNum, -1);
    EXPECT_EQ(object->m_curResponseSetNum, -1);
    EXPECT_EQ(object->m_curScriptNum, -1);
    EXPECT_EQ(object->m_curAction.m_actionId, NOT_INSTANT) << "the current action stays";
    object->ClearActions(0);
    EXPECT_TRUE(object->m_queuedActions.IsEmpty());
}

TEST_F(ScriptableObject, ScriptsGoToTheSlotOfTheirLevel) {
    CGameAIBase* object = Make<CGameAIBase>();
    // Level 3 has no slot, so the levels above it move down by one: 4 goes to slot 3 and 7 to slot
    // 6.
    const int expected[] = {0, 1, 2, -1, 3, 4, 5, 6};
    for (int16_t level = 0; level <= 7; ++level) {
        SCOPED_TRACE(level);
        EXPECT_EQ(CGameAIBase::ScriptSlot(level), expected[level]);
        CAIScript* script = new CAIScript(CResRef("SCRIPT"));
        object->SetScript(level, script);
        if (expected[level] >= 0) {
            EXPECT_EQ(object->m_pScripts[expected[level]], script);
        } else {
            delete script; // the caller keeps a script no slot took
        }
    }
    EXPECT_EQ(object->m_pScripts[CGameAIBase::SCRIPT_SLOT_AREA_STATUS], nullptr) << "no level fills the eighth slot";
    CAIScript* outside = new CAIScript();
    // Levels outside 0 to 7 leave the script with the caller, which is why one script can be
    // offered twice and then deleted once.
    object->SetScript(8, outside);
    object->SetScript(-1, outside);
    delete outside;

    CAIScript* replacement = new CAIScript(CResRef("OTHER"));
    object->SetScript(CGameAIBase::SCRIPT_LEVEL_DEFAULT, replacement); // the one before is destroyed
    EXPECT_EQ(object->m_pScripts[6], replacement);
    EXPECT_EQ(m_app->m_cMessageHandler.GetQueuedCount(), 0) << "the script message is for the other machines only";
}

TEST_F(ScriptableObject, SetCurrActionResolvesSelectorsUnlessTheIdIsListedAsNoDecode) {
    CScriptedObject* object = Make<CScriptedObject>(CPoint(10, 10));
    CGameDoor* door = Make<CGameDoor>(CPoint(50, 10));
    CVariable named;
    // The stored name has capitals and a space that the selector below lacks, and the two still
    // match.
    named.SetName("Gate Door");
    named.m_intValue = door->m_id;
    m_area->m_namedCreatures.AddKey(named);

    CAIAction action = ScriptAction(NOT_INSTANT);
    action.m_object.m_name = "gatedoor";
    object->SetCurrAction(action);
    EXPECT_EQ(object->m_curAction.m_object.m_instance, door->m_id);
    EXPECT_EQ(object->m_curAction.m_object.m_enemyAlly, CAIObjectType::EA_INANIMATE);
    EXPECT_EQ(object->m_lastActionReturn, CGameAIBase::ACTION_DONE);

    // The caller's action kept its unresolved selector, because SetCurrAction resolves in the
    // object's own copy; it can therefore be reused with another id.
    action.m_actionId = NO_DECODE;
    object->SetCurrAction(action);
    EXPECT_EQ(object->m_curAction.m_object.m_instance, -1);
    EXPECT_STREQ(object->m_curAction.m_object.m_name, "gatedoor");
}

TEST_F(ScriptableObject, AnActionReplacedUnfinishedIsHandedToOnActionRemoval) {
    CScriptedObject* object = Make<CScriptedObject>();
    object->SetCurrAction(ScriptAction(NOT_INSTANT));
    object->SetCurrAction(ScriptAction(INSTANT_A));
    EXPECT_TRUE(object->m_removed.empty()) << "the last result was ACTION_DONE";
    // Nothing has executed here, so the result is set by hand: a last result other than
    // ACTION_DONE marks INSTANT_A as unfinished.
    object->m_lastActionReturn = CGameAIBase::ACTION_ERROR;
    object->m_bNewResponsePending = 1;
    object->m_actionTickCount = 5;
    object->SetCurrAction(CAIAction::NULL_ACTION);
    EXPECT_EQ(object->m_removed, (std::vector<int16_t>{INSTANT_A}));
    EXPECT_EQ(object->m_bNewResponsePending, 0);
    EXPECT_EQ(object->m_actionTickCount, 0);
}

TEST_F(ScriptableObject, TimersRaiseTimerExpiredInListOrder) {
    CGameAIBase* object = Make<CGameAIBase>();
    AddTimer(object, 2, 7);
    AddTimer(object, 1, 3);
    AddTimer(object, 1, 9);
    // The times 2, 1, 1 become 1, 0, 0: timers 3 and 9 run out and leave the list, while timer 7
    // keeps one count and ends in the second call.
    object->CheckTimers(1);
    EXPECT_EQ(ExpiredTimers(object), (std::vector<int32_t>{3, 9}));
    ASSERT_EQ(object->m_timers.GetCount(), 1);
    EXPECT_EQ(object->m_timers.GetHead()->m_time, 1);
    object->CheckTimers(1);
    EXPECT_EQ(ExpiredTimers(object), (std::vector<int32_t>{3, 9, 7}));
    EXPECT_TRUE(object->m_timers.IsEmpty());
}

// Skipped time counts in whole seconds of 15 ticks: 44 ticks are 2 seconds.
TEST_F(ScriptableObject, CompressTimeCountsTimersDownInSecondsAndKeepsTheObject) {
    CGameAIBase* object = Make<CGameAIBase>(CPoint(3, 3));
    AddTimer(object, 2, 1);
    AddTimer(object, 3, 2);
    object->m_nLastTextTime = 500;
    // 44 / 15 is 2, so timer 1 goes from 2 to 0 and expires, and timer 2 goes from 3 to 1.
    EXPECT_TRUE(object->CompressTime(44));
    EXPECT_EQ(ExpiredTimers(object), (std::vector<int32_t>{1}));
    EXPECT_EQ(object->m_timers.GetHead()->m_time, 1);
    EXPECT_EQ(object->m_nLastTextTime, -1);
    EXPECT_EQ(object->m_pArea, m_area);
}

TEST_F(ScriptableObject, LeavingTheAreaEndsAScriptableObject) {
    CGameAIBase* object = Make<CGameAIBase>(CPoint(3, 3));
    // The handle is copied first because the object is gone after the call.
    const int handle = object->m_id;
    object->RemoveFromArea(); // destroys it: the sanitizer build reports a leak otherwise
    CGameObject* found = nullptr;
    EXPECT_EQ(CGameObjectArray::GetShare(handle, &found), CGameObjectArray::STALE);
    EXPECT_EQ(m_area->m_lVertSortFrontRemove.GetCount(), 1);

    CGameAIGame* game = Make<CGameAIGame>(CPoint(0, 0));
    game->RemoveFromArea();
    EXPECT_EQ(CGameObjectArray::GetShare(game->m_id, &found), CGameObjectArray::SUCCESS) << "the game script stays";
    EXPECT_EQ(game->m_pArea, nullptr);
}

TEST_F(ScriptableObject, ClearAIEmptiesQueueAndTriggersAndStops) {
    CGameAIBase* object = Make<CGameAIBase>();
    object->InsertAction(ScriptAction(1));
    object->SetCurrAction(ScriptAction(NOT_INSTANT));
    CAITrigger said = ScriptTrigger(CAITrigger::SAID);
    said.m_object = CAIObjectType(2, 1, 1, 1, 0, 0, 0, 4242);
    // SetTrigger would have remembered the speaker at once, so the trigger goes straight on the
    // list and leaves that work to ClearAI, which must apply triggers before it deletes them.
    object->m_pendingTriggers.AddTail(new CAITrigger(said)); // not applied yet
    object->ClearAI(0);
    EXPECT_TRUE(object->m_queuedActions.IsEmpty());
    EXPECT_TRUE(object->m_pendingTriggers.IsEmpty());
    EXPECT_EQ(object->m_curAction.m_actionId, CAIAction::NO_ACTION);
    EXPECT_EQ(object->m_lTalkedTo.m_instance, 4242) << "its side effects were applied first";
}

TEST_F(ScriptableObject, QuickDecodeFindsLiveCreaturesOnly) {
    CGameAIBase* object = Make<CGameAIBase>(CPoint(1, 1));
    CGameSprite* creature = Make<CGameSprite>(CPoint(2, 2));
    CGameDoor* door = Make<CGameDoor>(CPoint(3, 3));
    CGameSprite* out = nullptr;

    creature->m_typeAI = CAIObjectType(2, 1, 1, 2, 0, 1, 0, creature->m_id);
    CAITrigger trigger(CAITrigger::SAID, *creature->GetAIType(), 0);
    EXPECT_EQ(object->QuickDecode(trigger, out), 0);
    EXPECT_EQ(out, creature);

    CAITrigger byDoor(CAITrigger::SAID, *door->GetAIType(), 0);
    // out still points at the creature from the call above, so null shows that a miss clears it.
    object->QuickDecode(byDoor, out);
    EXPECT_EQ(out, nullptr);

    // A creature whose identity is still the placeholder is no creature to talk about.
    creature->m_typeAI.Set(CAIObjectType::NOT_SPRITE);
    // The trigger's identity looks proper and its handle resolves; the refusal comes from the
    // creature's own m_typeAI.
    CAITrigger placeholder(CAITrigger::SAID, CAIObjectType(2, 0, 1, 2, 0, 1, 0, creature->m_id), 0);
    object->QuickDecode(placeholder, out);
    EXPECT_EQ(out, nullptr);
}
