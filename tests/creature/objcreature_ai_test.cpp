/*
 * Drives a creature through its AI ticks and checks when its trigger pass runs, which actions it
 * works off, and how death, sleep, a pause or an arena game change that. CreatureAI calls single
 * steps such as MainActionPicking or CheckForDead, often on a creature in no area, so that a case
 * depends on the fields it sets. CreatureProcess places its creatures on an open map, and several
 * of its tests run whole area updates. CScriptedCreature and CActingCreature replace ExecuteAction
 * and log the ids, which the tests compare with the expected order. Sequence changes and list
 * moves take effect later, so the tests look at queued messages and call SortLists first.
 */
#include "TestAnimation.h"
#include "creature/objcreature.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "SpriteWorldTest.h"
#include "WorldTest.h"
#include "net/cmessageai.h"
#include "net/cmessagecreature.h"
#include "screens/vanscreenworld.h"

namespace {

// A creature whose actions answer from a table (ACTION_DONE for ids it does not name) and
// whose trigger passes are counted; a pass consumes the pending triggers as scripts would.
class CScriptedCreature : public CGameSprite {
  public:
    // Records the id before looking it up, so that m_executed also shows actions the table does
    // not name. The result goes into m_lastActionReturn as well as to the caller, so both tell the
    // same story.
    int16_t ExecuteAction() override {
        const int16_t id = m_curAction.m_actionId;
        m_executed.push_back(id);
        const auto found = m_results.find(id);
        m_lastActionReturn = found != m_results.end() ? found->second : ACTION_DONE;
        return m_lastActionReturn;
    }
    // Logs the update count and the argument of each pass, then empties the pending triggers. Were
    // they left in place, the next pass would find them again and force more passes than the tests
    // expect.
    void ProcessPendingTriggers(int overrideOnly) override {
        m_passes.push_back(m_nAIUpdateCount);
        m_passArguments.push_back(overrideOnly);
        ClearTriggers();
    }
    // A test fills m_results before it runs the creature; the other three are logs in call order.
    // m_passes and m_passArguments grow together, so equal indexes describe the same pass.
    std::map<int16_t, int16_t> m_results;
    std::vector<int16_t> m_executed;
    std::vector<int32_t> m_passes;
    std::vector<int> m_passArguments;
};

// Gives tests their own hold on time: they set or advance m_nAIUpdateCount by hand and call one
// step of the AI, with no area update running in between.
class CreatureAI : public CWorldTest {
  protected:
    static CAIAction Action(int16_t id) {
        CAIAction action;
        action.m_actionId = id;
        return action;
    }
    // Runs MainActionPicking on the creature's next reaction tick; whether a pass ran.
    static bool ReactionTick(CScriptedCreature& creature) {
        const size_t before = creature.m_passes.size();
        // The count moves at least once, so a call made on a reaction tick goes on to the next one
        // instead of using the same tick twice. For id 3 the counts it stops at are 3, 19, 35 and
        // so on.
        do {
            ++creature.m_nAIUpdateCount;
        } while (creature.m_nAIUpdateCount % CGameAIBase::REACTION_RATE != creature.m_id % CGameAIBase::REACTION_RATE);
        creature.MainActionPicking();
        return creature.m_passes.size() > before;
    }
};

} // namespace

// The creature is idle, so none of its passes is put off and the count alone decides. With a rate
// of 16, 37 % 16 is 5, which leaves 5, 21 and 37 among the counts 0 to 47.
TEST_F(CreatureAI, TheTriggerPassRunsOnTheReactionTickOfTheId) {
    CScriptedCreature creature;
    creature.m_id = 37;
    for (int32_t count = 0; count < 48; ++count) {
        creature.m_nAIUpdateCount = count;
        creature.MainActionPicking();
    }
    EXPECT_EQ(creature.m_passes, (std::vector<int32_t>{5, 21, 37}));
}

// The creature is in no area and so does not count as on screen. Together with an unfinished
// current action, that is the state in which a pass may be put off.
TEST_F(CreatureAI, ABusyCreatureOffScreenPutsItsPassOffAtMostFifteenTimesAndATriggerForcesFive) {
    CScriptedCreature creature;
    creature.m_id = 3;
    creature.ClearTriggers(); // the creation trigger
    // ACTION_NORMAL means the action is not finished, so it stays current and keeps the creature
    // busy. With the table's default of ACTION_DONE it could become idle, and an idle creature's
    // pass is not put off.
    creature.m_results[NOT_INSTANT] = CGameAIBase::ACTION_NORMAL;
    creature.SetCurrAction(Action(NOT_INSTANT));
    std::vector<bool> ran;
    for (int tick = 0; tick < 16; ++tick)
        ran.push_back(ReactionTick(creature));
    // One pass in all, and that one last, fixes the whole pattern: entries 0 to 14 are false and
    // entry 15 is true.
    EXPECT_EQ(std::count(ran.begin(), ran.end(), true), 1);
    EXPECT_TRUE(ran.back()) << "the sixteenth reaction tick may not be put off";

    // A trigger waits for the next pass that runs; that pass and the four after it run although
    // the creature stays busy off screen.
    creature.m_pendingTriggers.AddTail(new CAITrigger(CAITrigger::ATTACKEDBY, 0));
    ran.clear();
    for (int tick = 0; tick < 22; ++tick)
        ran.push_back(ReactionTick(creature));
    // The pass just run starts the count of put-off passes afresh, so entries 0 to 14 are false
    // again. Entry 15 is the pass that finds the trigger, 16 to 19 are the four it brings along,
    // and 20 and 21 are put off as before.
    std::vector<bool> expected(22, false);
    for (int tick = 15; tick < 20; ++tick)
        expected[tick] = true;
    EXPECT_EQ(ran, expected);

    // A forced pass is not put off, and an idle creature is never put off.
    creature.m_bForceTriggerPass = 1;
    // The flag is good for one pass. It is back at 0 afterwards, and since the action is still
    // current the next reaction tick is put off again.
    EXPECT_TRUE(ReactionTick(creature));
    EXPECT_EQ(creature.m_bForceTriggerPass, 0);
    EXPECT_FALSE(ReactionTick(creature));
    creature.SetCurrAction(CAIAction::NULL_ACTION);
    EXPECT_TRUE(ReactionTick(creature));
}

// The view covers 640 by 480 points from the area's origin, so a creature at (100, 100) is inside
// it. Once the view starts at x = 200, the creature lies 100 points left of its edge.
TEST_F(CreatureAI, ACreatureOnScreenNeverPutsItsPassOff) {
    m_area->m_cVantorix.InitViewPort(CRect(0, 0, 640, 480));
    CScriptedCreature* creature = Make<CScriptedCreature>(CPoint(100, 100));
    creature->ClearTriggers(); // the creation trigger
    creature->m_results[NOT_INSTANT] = CGameAIBase::ACTION_NORMAL;
    creature->SetCurrAction(Action(NOT_INSTANT));
    ASSERT_TRUE(creature->OnScreen());
    for (int tick = 0; tick < 3; ++tick)
        EXPECT_TRUE(ReactionTick(*creature)) << tick;
    // Scrolled away, the same creature defers.
    m_area->m_cVantorix.m_ptCurrentPosition = CPoint(200, 0);
    EXPECT_FALSE(creature->OnScreen());
    EXPECT_FALSE(ReactionTick(*creature));
}

// The first pass gets the argument 1 and sets the pause back to 0, so the second gets 0. The
// creation trigger is left pending here, unlike in the two tests above, which clear it so that it
// cannot bring passes of its own.
TEST_F(CreatureAI, ACommandPauseRestrictsThePassToTheOverrideScriptOnceAndAnIdleCreatureTakesItsNextAction) {
    CScriptedCreature creature;
    creature.m_id = 1;
    creature.m_nCommandPauseOrder = 30;
    creature.m_queuedActions.AddTail(new CAIAction(Action(NOT_INSTANT)));
    EXPECT_TRUE(ReactionTick(creature));
    EXPECT_TRUE(ReactionTick(creature));
    EXPECT_EQ(creature.m_passArguments, (std::vector<int>{1, 0}));
    EXPECT_EQ(creature.m_nCommandPauseOrder, 0);
    EXPECT_EQ(creature.m_curAction.m_actionId, NOT_INSTANT);
}

// ResolveInstants goes on while the current action is instant and finishes. The next action then
// becomes current, and one that is not instant is brought up but not run.
TEST_F(CreatureAI, InstantActionsRunInOneTickUntilOneThatIsNot) {
    struct Case {
        int16_t secondResult;
        int takeNext;
        std::vector<int16_t> executed;
        int16_t current;
    };
    // In the first row both instants finish, so NOT_INSTANT ends up current without being in the
    // executed list. In the other two INSTANT_B does not finish and stays current, and even
    // takeNext = 1 does not push it aside.
    const Case cases[] = {
        {CGameAIBase::ACTION_DONE, 0, {INSTANT_A, INSTANT_B}, NOT_INSTANT},
        {CGameAIBase::ACTION_NORMAL, 0, {INSTANT_A, INSTANT_B}, INSTANT_B}, // still running: stop
        {CGameAIBase::ACTION_INTERRUPTABLE, 1, {INSTANT_A, INSTANT_B}, INSTANT_B},
    };
    for (const Case& c : cases) {
        CScriptedCreature creature;
        creature.m_results[INSTANT_B] = c.secondResult;
        creature.SetCurrAction(Action(INSTANT_A));
        creature.m_queuedActions.AddTail(new CAIAction(Action(INSTANT_B)));
        creature.m_queuedActions.AddTail(new CAIAction(Action(NOT_INSTANT)));
        creature.ResolveInstants(c.takeNext);
        EXPECT_EQ(creature.m_executed, c.executed) << c.secondResult;
        EXPECT_EQ(creature.m_curAction.m_actionId, c.current) << c.secondResult;
    }
    // A current action that is not instant runs nothing; with takeNext the next one comes up.
    CScriptedCreature waiting;
    // The argument makes the difference here: with 0 the waiting action stays, with 1 INSTANT_A
    // replaces it. Either way nothing is executed, so INSTANT_A is left for a later call.
    waiting.SetCurrAction(Action(NOT_INSTANT));
    waiting.m_queuedActions.AddTail(new CAIAction(Action(INSTANT_A)));
    waiting.ResolveInstants(0);
    EXPECT_EQ(waiting.m_curAction.m_actionId, NOT_INSTANT);
    waiting.ResolveInstants(1);
    EXPECT_TRUE(waiting.m_executed.empty());
    EXPECT_EQ(waiting.m_curAction.m_actionId, INSTANT_A);
}

// Two dead creatures differ only in having an area. The base maximum of 40 reaches the derived
// stats only through an effect pass, so the derived value shows whether CheckForDead ran one: 40
// for the loose creature, still 0 for the placed one.
TEST_F(CreatureAI, ADeadCreatureWithoutAnAreaStillHasItsEffectsProcessed) {
    CGameSprite* placed = Make<CGameSprite>(CPoint(50, 50));
    CGameSprite loose;
    for (CGameSprite* creature : {placed, &loose}) {
        creature->m_baseStats.m_generalState = CGameSprite::STATE_DEAD;
        creature->m_generalState = CGameSprite::STATE_DEAD;
        creature->m_baseStats.m_maxHitPointsBase = 40;
        creature->m_bEffectsChanged = 1;
        EXPECT_EQ(creature->CheckForDead(), creature == &loose ? 1 : 0) << "its AI process ends there";
    }
    EXPECT_EQ(loose.m_derivedStats.GetAtOffset(CDerivedStats::OFFSET_MAXHITPOINTS), 40);
    EXPECT_EQ(placed->m_derivedStats.GetAtOffset(CDerivedStats::OFFSET_MAXHITPOINTS), 0)
        << "its area's tick processes a placed creature";
}

// The dead state is written to the base stats too, so that an effect pass starting from them does
// not bring the creature back to life halfway through the test.
TEST_F(CreatureAI, ADeadCreatureTwitchesOnceAndCountsItsOwedEffectPassesDown) {
    CGameSprite creature;
    creature.m_pArea = nullptr;
    creature.m_generalState = CGameSprite::STATE_DEAD;
    creature.m_baseStats.m_generalState = CGameSprite::STATE_DEAD;
    creature.m_bTwitchWhenDead = 1;
    creature.CheckForDead();
    EXPECT_EQ(creature.m_nSequence, CGameSprite::SEQ_TWITCH);
    // Puts the death sequence back by hand. A second twitch would overwrite it, so finding it
    // unchanged after the next check shows that the twitch was used up.
    creature.SetSequence(CGameSprite::SEQ_DIE);
    creature.CheckForDead();
    EXPECT_EQ(creature.m_nSequence, CGameSprite::SEQ_DIE) << "the death sequence is not cut short";

    struct Case {
        int32_t ticks;
        bool dead;
        int32_t after;
        int32_t changed;
    };
    // A count of 3 on a dead creature drops to 2 and a pass runs; a count of 1 drops to 0 and none
    // does. A living creature loses its whole count at once, and a negative count ends at 0
    // instead of falling further.
    const Case cases[] = {{1, true, 0, 0}, {3, true, 2, 1}, {3, false, 0, 0}, {0, true, 0, 0}, {-2, true, 0, 0}};
    for (const Case& c : cases) {
        CGameSprite counted;
        counted.m_generalState = c.dead ? CGameSprite::STATE_DEAD : 0;
        counted.m_baseStats.m_generalState = counted.m_generalState;
        counted.m_nDeadEffectTicks = c.ticks;
        counted.CheckForDead();
        EXPECT_EQ(counted.m_nDeadEffectTicks, c.after) << c.ticks << c.dead;
        // An owed pass marks the effects as changed, so the pass it runs rebuilds them.
        EXPECT_EQ(counted.m_bFirstPassDone, c.changed) << c.ticks << c.dead;
    }
}

// The wait of 20 drops straight to 0 for the two hostile triggers, while a received order leaves
// it as it was. The triggers are only looked at while pending, so each is put on the list before
// the check.
TEST_F(CreatureAI, AnAttackOrHitEndsADialogueWait) {
    struct Case {
        int16_t trigger;
        int32_t waitAfter;
    };
    const Case cases[] = {{CAITrigger::ATTACKEDBY, 0}, {CAITrigger::HITBY, 0}, {CAITrigger::RECEIVEDORDER, 20}};
    for (const Case& c : cases) {
        CGameSprite creature;
        creature.m_nDialogWait = 20;
        creature.m_pendingTriggers.AddTail(new CAITrigger(c.trigger, 0));
        creature.CheckForDialogWaitCancel();
        EXPECT_EQ(creature.m_nDialogWait, c.waitAfter) << c.trigger;
    }
}

// The first argument forces the text past the option, but not past the other conditions: a
// creature outside the party or one not fully active gets an empty string even when forced.
TEST_F(CreatureAI, FloatingHitPointsShowForPartyMembersAndReadQuestionMarksWhenHidden) {
    CGameSprite* member = Make<CGameSprite>(CPoint(200, 150));
    CGameSprite* stranger = Make<CGameSprite>(CPoint(220, 150));
    m_game->m_characterPortraits[0] = member->m_id;
    m_game->m_nCharacters = 1;
    for (CGameSprite* creature : {member, stranger}) {
        creature->m_baseStats.m_hitPoints = 12;
        creature->m_derivedStats.SetAtOffset(CDerivedStats::OFFSET_MAXHITPOINTS, 30);
    }
    m_game->m_options.m_bHPOverHead = 1;
    EXPECT_EQ(member->FloatingHP(0, 30, 30), CString("12/30"));
    ASSERT_EQ(m_app->m_pEngineWorld->m_lFloatingText.size(), 1u);
    // The text is placed 55 points above the creature: its y of 150 becomes 95, while x stays at
    // 200.
    EXPECT_EQ(m_app->m_pEngineWorld->m_lFloatingText[0].m_point, CPoint(200, 95));
    EXPECT_EQ(stranger->FloatingHP(1, 30, 30), CString());
    member->m_baseStats.m_flags |= CCreatureFileHeader::FLAG_HIDE_HIT_POINTS;
    EXPECT_EQ(member->FloatingHP(0, 30, 30), CString("?/?"));
    m_game->m_options.m_bHPOverHead = 0;
    EXPECT_EQ(member->FloatingHP(0, 30, 30), CString()) << "the option is off";
    EXPECT_EQ(member->FloatingHP(1, 30, 30), CString("?/?")) << "forced";
    member->m_activeAI = 0;
    EXPECT_EQ(member->FloatingHP(1, 30, 30), CString()) << "not fully active";
    // Calls that return an empty string must add no text. The three entries are "12/30" and the
    // two "?/?" results.
    EXPECT_EQ(m_app->m_pEngineWorld->m_lFloatingText.size(), 3u);
}

// The bit is cleared on both creatures, so it acts once. Only the stranger is switched off, and it
// alone sends a message with the value 0.
TEST_F(CreatureAI, TheReactivationBitSwitchesOffCreaturesOutsideTheParty) {
    CGameSprite* member = Make<CGameSprite>();
    CGameSprite* stranger = Make<CGameSprite>();
    m_game->m_characterPortraits[0] = member->m_id;
    m_game->m_nCharacters = 1;
    for (CGameSprite* creature : {member, stranger})
        creature->m_baseStats.m_generalState = CGameSprite::STATE_REACTIVATE;
    member->RestoreActiveAI();
    stranger->RestoreActiveAI();
    EXPECT_EQ(member->m_baseStats.m_generalState, 0u);
    EXPECT_EQ(stranger->m_baseStats.m_generalState, 0u);
    EXPECT_EQ(member->m_active, 1);
    EXPECT_EQ(stranger->m_active, 0);
    const std::vector<CMessageSetActive*> sent = Queued<CMessageSetActive>();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]->m_targetId, stranger->m_id);
    EXPECT_EQ(sent[0]->m_value, 0);
    // The protagonist gets the player's default script; nobody else does.
    EXPECT_NE(member->m_pScripts[CGameAIBase::ScriptSlot(CGameAIBase::SCRIPT_LEVEL_DEFAULT)], nullptr);
    EXPECT_EQ(stranger->m_pScripts[CGameAIBase::ScriptSlot(CGameAIBase::SCRIPT_LEVEL_DEFAULT)], nullptr);
}

// The values next to the listed ones, 9 and 19, must stay, so the check goes by exact genders and
// not by a range. Each creature is first checked in input mode 0, where none may be marked for
// removal.
TEST_F(CreatureAI, ExtraCreaturesOfCertainGendersLeaveInTheCutSceneMode) {
    struct Case {
        uint8_t gender;
        int32_t removed;
    };
    const Case cases[] = {{8, 1}, {9, 0}, {10, 1}, {18, 1}, {19, 0}, {1, 0}};
    for (const Case& c : cases) {
        CGameSprite creature;
        creature.m_typeAI.m_gender = c.gender;
        m_game->m_cGameSave.m_inputMode = 0;
        creature.CheckExtraDestruction();
        EXPECT_EQ(creature.m_bRemoveSelf, 0) << int(c.gender);
        m_game->m_cGameSave.m_inputMode = CGameSprite::INPUT_MODE_CUTSCENE_DESTRUCTION;
        creature.CheckExtraDestruction();
        EXPECT_EQ(creature.m_bRemoveSelf, c.removed) << int(c.gender);
    }
}

// -- The AI process as the area's update runs it --

namespace {

// A creature whose actions all finish at once, recording the ids run (the null action of an idle
// creature goes its usual way); on removeSelfOn it takes
// itself out of its area (which ends a local creature's life) while the action runs.
class CActingCreature : public CGameSprite {
  public:
    // RemoveFromArea can end this object's life, so it comes last: the id is logged and the result
    // stored before it, and the return value is a constant instead of a member.
    int16_t ExecuteAction() override {
        const int16_t id = m_curAction.m_actionId;
        if (id == CAIAction::NO_ACTION) return CGameSprite::ExecuteAction();
        s_executed.push_back(id);
        m_lastActionReturn = ACTION_DONE;
        if (id == m_removeSelfOn) RemoveFromArea();
        return ACTION_DONE;
    }
    // The default matches none of the action ids these tests use, so a creature stays unless a
    // test names an action here.
    int16_t m_removeSelfOn = -100;
    // Static, so that the log outlives a creature that removes itself. All acting creatures share
    // it, which is why SetUp empties it before each test.
    static inline std::vector<int16_t> s_executed;
};

class CreatureProcess : public CSpriteWorldTest {
  protected:
    void SetUp() override {
        CSpriteWorldTest::SetUp();
        CActingCreature::s_executed.clear();
    }
    // A hasted creature of the party (never held back), at a cell of the open map.
    CActingCreature* Member() {
        auto* creature = Creature<CActingCreature>(CPoint(20, 20), PC);
        JoinParty(creature);
        // Hasted by its state, which the effect pass turns into its AI speed.
        creature->m_baseStats.m_generalState |= CGameSprite::STATE_HASTED;
        // Set by hand as well, so that the speed already holds on the first update, before an
        // effect pass has derived it from the state.
        creature->m_AISpeed = CGameObject::AI_SPEED_HASTED;
        return creature;
    }
    static CAIAction Action(int16_t id) {
        CAIAction action;
        action.m_actionId = id;
        return action;
    }
    // One update of the area, as the main loop runs it.
    void AreaUpdate() {
        m_area->AIUpdate();
        ++m_app->m_nFrameCount;
    }
};

} // namespace

// The second update starts with NOT_INSTANT, and once that finishes the INSTANT_A behind it runs
// in the same tick. An instant action can thus follow a slower one without waiting for another
// update.
TEST_F(CreatureProcess, TheAreaUpdateRunsTheActionsInstantOnesOnInTheSameTick) {
    CActingCreature* creature = Member();
    for (const int16_t id : {INSTANT_A, INSTANT_B, NOT_INSTANT, INSTANT_A})
        creature->InsertAction(Action(id));
    AreaUpdate();
    EXPECT_EQ(CActingCreature::s_executed, (std::vector<int16_t>{INSTANT_A, INSTANT_B}))
        << "the action that is not instant waits for the next tick";
    AreaUpdate();
    EXPECT_EQ(CActingCreature::s_executed, (std::vector<int16_t>{INSTANT_A, INSTANT_B, NOT_INSTANT, INSTANT_A}));
}

// The pause is the world timer's m_active at 0; the area is still updated. The first creature
// keeps its NOT_INSTANT queued throughout, so the shared log holds only the second creature's
// INSTANT_A.
TEST_F(CreatureProcess, WhilePausedOnlyInstantActionsRun) {
    CActingCreature* creature = Member();
    AreaUpdate(); // the first update is over
    m_game->m_worldTimer.m_active = 0;
    creature->InsertAction(Action(NOT_INSTANT));
    AreaUpdate();
    AreaUpdate();
    EXPECT_TRUE(CActingCreature::s_executed.empty());
    CActingCreature* other = Member();
    // Clears the first-update mark directly, since an update run for that purpose would now fall
    // into the pause.
    other->m_bFirstUpdate = 0;
    other->InsertAction(Action(INSTANT_A));
    AreaUpdate();
    EXPECT_EQ(CActingCreature::s_executed, (std::vector<int16_t>{INSTANT_A}));
}

TEST_F(CreatureProcess, ACreatureThatRemovesItselfInItsActionIsGoneAfterTheUpdate) {
    auto* creature = Creature<CActingCreature>(CPoint(20, 20), CAIObjectType::EA_ENEMY);
    creature->m_AISpeed = CGameObject::AI_SPEED_HASTED;
    creature->m_removeSelfOn = INSTANT_A;
    creature->InsertAction(Action(INSTANT_A));
    creature->InsertAction(Action(INSTANT_B));
    // Keeps the id, because the pointer must not be used once the update has removed the creature.
    // The update after the checks runs the area once more without it.
    const int32_t id = creature->m_id;
    AreaUpdate();
    EXPECT_EQ(CGameSprite::FindByHandle(id), nullptr);
    EXPECT_EQ(CActingCreature::s_executed, (std::vector<int16_t>{INSTANT_A})) << "nothing runs on a removed creature";
    EXPECT_EQ(Dynamic(CPoint(20, 20)), 0) << "its footprint left with it";
    AreaUpdate();
}

// CheckSleeping compares the derived sleeping state with the way the creature lies. It asks for a
// list move and queues a sequence only when the two differ, and SortLists then carries the move
// out.
TEST_F(CreatureProcess, ASleepingCreatureLiesDownAndGetsUpWhenItWakes) {
    CActingCreature* creature = Member();
    const CPoint cell(20, 20);
    ASSERT_NE(Dynamic(cell), 0);
    creature->m_derivedStats.SetGeneralState(CGameSprite::STATE_SLEEPING);
    creature->CheckSleeping();
    m_area->SortLists();
    EXPECT_EQ(creature->GetVertListType(), CGameObject::LIST_BACK);
    EXPECT_NE(m_area->m_lVertSortBack.Find(creature->m_id), nullptr);
    EXPECT_EQ(m_area->m_lVertSortFront.Find(creature->m_id), nullptr);
    ASSERT_EQ(Queued<CMessageSetSequence>().size(), 1u);
    EXPECT_EQ(Queued<CMessageSetSequence>()[0]->m_sequence, CGameSprite::SEQ_SLEEP);
    DropMessages();
    creature->CheckSleeping();
    EXPECT_TRUE(Queued<CMessageSetSequence>().empty()) << "it already lies down";

    // Read while the creature still lies down, and waking must not change it. A sleeper thus keeps
    // its cell taken, unlike the corpse in the next test, whose cell goes to 0.
    const uint8_t footprint = Dynamic(cell);
    creature->m_derivedStats.SetGeneralState(0);
    creature->CheckSleeping();
    m_area->SortLists();
    EXPECT_EQ(creature->GetVertListType(), CGameObject::LIST_FRONT);
    EXPECT_NE(m_area->m_lVertSortFront.Find(creature->m_id), nullptr);
    EXPECT_EQ(m_area->m_lVertSortBack.Find(creature->m_id), nullptr);
    EXPECT_EQ(Dynamic(cell), footprint) << "waking enters the footprint once, not twice";
    ASSERT_EQ(Queued<CMessageSetSequence>().size(), 1u);
    EXPECT_EQ(Queued<CMessageSetSequence>()[0]->m_sequence, CGameSprite::SEQ_AWAKE);
    EXPECT_EQ(creature->m_derivedStats.GetGeneralState() & CGameSprite::STATE_SLEEPING, 0u);
}

// MoveToBack returns 1 when the move is accepted or not needed, and 0 when the creature already
// lies there or has no list place yet. In the last case the request is kept in
// m_nPendingBackMoves.
TEST_F(CreatureProcess, ACorpseLyingDownLeavesTheSearchMapAndAMoveBeforeAListPlaceIsOnlyRecorded) {
    auto* corpse = Creature<CActingCreature>(CPoint(30, 30), NEUTRAL);
    const CPoint cell(30, 30);
    ASSERT_NE(Dynamic(cell), 0);
    corpse->m_generalState |= CGameSprite::STATE_DEAD;
    EXPECT_EQ(corpse->MoveToBack(), 1);
    m_area->SortLists();
    EXPECT_EQ(Dynamic(cell), 0);
    EXPECT_NE(m_area->m_lVertSortBack.Find(corpse->m_id), nullptr);
    EXPECT_EQ(corpse->MoveToBack(), 0) << "already lying";

    CActingCreature loose;
    EXPECT_EQ(loose.MoveToBack(), 0);
    EXPECT_EQ(loose.m_nPendingBackMoves, 1);
    // The opposite move takes back the recorded one instead of being recorded itself, so both
    // counters end at 0.
    EXPECT_EQ(loose.MoveToFront(), 0);
    EXPECT_EQ(loose.m_nPendingBackMoves, 0) << "the front move cancels the pending back move";
    EXPECT_EQ(loose.m_nPendingFrontMoves, 0);

    auto* standing = Creature<CActingCreature>(CPoint(40, 30), NEUTRAL);
    KitAnimation(standing)->m_bCanLieDown = false;
    EXPECT_EQ(standing->MoveToBack(), 1) << "an animation that cannot lie down needs no move";
    m_area->SortLists();
    EXPECT_EQ(standing->GetVertListType(), CGameObject::LIST_FRONT);
}

// The outcome depends on who hosts, who controls the creature and its side before. Side 20 becomes
// EA_ARENAPC on the host when another machine controls the creature, but stays 20 when the host
// does.
TEST_F(CreatureProcess, InAnArenaGameEachMachineSetsTheSidesOfTheCreaturesItSees) {
    struct Case {
        const char* what;
        bool hosting;
        bool controlledHere;
        bool inParty;
        uint8_t before;
        uint8_t after;
        bool leavesParty;
    };
    const Case cases[] = {
        {"another machine's good creature", true, false, false, 20, CAIObjectType::EA_ARENAPC, false},
        {"another machine's enemy", true, false, false, 200, 200, false},
        {"a client's own arena creature", false, true, false, CAIObjectType::EA_ARENAPC, CAIObjectType::EA_PC, false},
        {"the host's own arena creature", true, true, false, CAIObjectType::EA_ARENAPC, CAIObjectType::EA_ENEMY, false},
        {"the host's arena party member", true, true, true, CAIObjectType::EA_ARENAPC, CAIObjectType::EA_ARENAPC, true},
        {"the host's own creature of another side", true, true, false, 20, 20, false},
    };
    m_game->m_bArenaCampaign = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OpenSession(c.hosting);
        const int32_t local = c.hosting ? HOST_PLAYER : CLIENT_PLAYER;
        auto* creature = Creature<CActingCreature>(CPoint(20, 20), c.before);
        // The side is held in three places. All start equal and all must change together, or a
        // later rebuild from one of them could bring the old side back.
        creature->m_liveTypeAI.m_enemyAlly = c.before;
        creature->m_startTypeAI.m_enemyAlly = c.before;
        creature->m_remotePlayerID = c.controlledHere ? local : (c.hosting ? CLIENT_PLAYER : HOST_PLAYER);
        m_game->m_nCharacters = 0;
        if (c.inParty) JoinParty(creature);
        // Empties the queue after the party is set up, so that a CMessageAddAction found below
        // comes from ArenaSetUp.
        DropMessages();
        creature->ArenaSetUp();
        EXPECT_EQ(creature->m_typeAI.m_enemyAlly, c.after);
        EXPECT_EQ(creature->m_liveTypeAI.m_enemyAlly, c.after);
        EXPECT_EQ(creature->m_startTypeAI.m_enemyAlly, c.after);
        EXPECT_EQ(!Queued<CMessageAddAction>().empty(), c.leavesParty);
        creature->RemoveFromArea();
    }
    m_game->m_nCharacters = 0;
}

// The delay of 2 takes two checks to reach 0, and only the third polls. A pause holds a delay of 5
// where it is, but does not hold back a poll that is already due.
TEST_F(CreatureProcess, ContingenciesWaitForTheirDelayWhileTimeRuns) {
    CActingCreature* creature = Member();
    creature->m_nContingencyDelay = 2;
    creature->ContingencyCheck();
    creature->ContingencyCheck();
    EXPECT_EQ(creature->m_nContingencyDelay, 0);
    // At 0 the list polls and starts the countdown again.
    creature->ContingencyCheck();
    EXPECT_EQ(creature->m_nContingencyDelay, CContingencyList::POLL_INTERVAL);
    creature->m_nContingencyDelay = 5;
    m_game->m_worldTimer.m_active = 0;
    creature->ContingencyCheck();
    EXPECT_EQ(creature->m_nContingencyDelay, 5) << "paused, the countdown neither runs nor is skipped";
    creature->m_nContingencyDelay = 0;
    creature->ContingencyCheck();
    EXPECT_EQ(creature->m_nContingencyDelay, CContingencyList::POLL_INTERVAL) << "paused at 0, the list polls";
}
