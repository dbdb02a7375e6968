/*
 * Checks how AI scripts are evaluated: conditions matched against pending triggers, response sets
 * that pick by weight, scripts that search their blocks, and a compiled script run by an object. A
 * fixture holds an actor and a list of pending events; a test raises events into the list, then
 * asks whether a condition holds or what a script finds. Evaluation leaves the list as it is, so
 * one set of events serves several checks. A derived fixture replaces the random source of the
 * response sets, which makes the borders between weights testable.
 */
#include "script/caiscript.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "WorldTest.h"
#include "area/cgamedoor.h"
#include "game/cvariablehash.h"

namespace {

// Event triggers the tests raise; each condition trigger below names one of them.
constexpr int16_t A = CAITrigger::HEARD;
constexpr int16_t B = CAITrigger::SAID;
constexpr int16_t C = CAITrigger::HELP;

// The pending list holds bare pointers to triggers made with new, so whatever empties it has to
// delete each one.
class ScriptEvaluation : public CWorldTest {
  protected:
    void SetUp() override {
        CWorldTest::SetUp();
        m_actor = Make<CGameAIBase>(CPoint(1, 1));
    }
    // The pending triggers of the events named.
    void Happen(std::initializer_list<int16_t> ids) {
        for (int16_t id : ids)
            m_pending.AddTail(new CAITrigger(id, 0));
    }
    void TearDown() override {
        // Removing a trigger from the list does not free it, hence the delete on the returned
        // pointer.
        while (!m_pending.IsEmpty())
            delete m_pending.RemoveHead();
        CWorldTest::TearDown();
    }
    // Builds a fresh condition on each call. The order of the triggers matters, since an OR group
    // and TARGETNEXT act on the triggers that follow them.
    bool Holds(std::vector<CAITrigger> triggers) {
        CAICondition condition;
        for (const CAITrigger& trigger : triggers)
            condition.Add(trigger);
        return condition.Hold(m_pending, m_actor);
    }
    // The size of the group travels in the trigger's first integer.
    static CAITrigger OrGroup(int32_t count) { return ScriptTrigger(CAITrigger::ORGROUP, count); }
    // Lists action ids in the order they would run. GetNext returns the current action and moves
    // the position on, which becomes null after the last.
    static std::vector<int16_t> Ids(const CAIResponse& response) {
        std::vector<int16_t> ids;
        POSITION pos = response.m_actions.GetHeadPosition();
        while (pos != nullptr)
            ids.push_back(response.m_actions.GetNext(pos)->m_actionId);
        return ids;
    }

    CGameAIBase* m_actor = nullptr;
    CTypedPtrList<CPtrList, CAITrigger*> m_pending;
};

} // namespace

TEST_F(ScriptEvaluation, EventTriggersMatchPendingTriggers) {
    EXPECT_TRUE(Holds({})) << "an empty condition holds";
    EXPECT_FALSE(Holds({ScriptTrigger(A)})) << "nothing happened";
    // A negated event trigger needs a pending trigger that differs from it, so it does not mean "A
    // did not happen".
    EXPECT_FALSE(Holds({ScriptTrigger(A, 0, CAITrigger::FLAG_NOT)})) << "nor does a negated one without events";
    Happen({A, B});
    EXPECT_TRUE(Holds({ScriptTrigger(A), ScriptTrigger(B)}));
    EXPECT_FALSE(Holds({ScriptTrigger(A), ScriptTrigger(C)}));
    // B is the trigger that differs from A. That A is pending as well does not spoil the result.
    EXPECT_TRUE(Holds({ScriptTrigger(A, 0, CAITrigger::FLAG_NOT)})) << "one pending trigger that does not match";
    // Happen raises its events with the number 0. A pattern number of 0 accepts any number, but 5
    // accepts only 5.
    EXPECT_FALSE(Holds({ScriptTrigger(A, 5)})) << "the first integer must match when the pattern gives one";
    // A was raised first, so the head of the list is the A trigger.
    m_pending.GetHead()->m_int1 = 5;
    EXPECT_TRUE(Holds({ScriptTrigger(A, 5)}));
}

// OR with count n makes the next n triggers alternatives.
TEST_F(ScriptEvaluation, OrGroupsMakeAlternatives) {
    struct CCase {
        std::vector<int16_t> happened;
        bool holds;
    };
    // OR(2) A B, then C: (A or B) and C.
    const CCase cases[] = {{{A, C}, true}, {{B, C}, true}, {{A, B}, false}, {{C}, false}, {{A, B, C}, true}};
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.happened.size());
        // Events of the case before must go: with the A of {A, C} left in the list, the case {C}
        // would hold.
        while (!m_pending.IsEmpty())
            delete m_pending.RemoveHead();
        for (int16_t id : c.happened)
            Happen({id});
        // With {A, B} pending the group is satisfied, yet C outside it is not, so the whole
        // condition fails.
        EXPECT_EQ(Holds({OrGroup(2), ScriptTrigger(A), ScriptTrigger(B), ScriptTrigger(C)}), c.holds);
    }
    while (!m_pending.IsEmpty())
        delete m_pending.RemoveHead();
    Happen({A});
    EXPECT_FALSE(Holds({OrGroup(0), ScriptTrigger(A)})) << "an empty group fails at once";
    // Three alternatives are announced and only two follow. A is pending, which is enough for the
    // unfinished group.
    EXPECT_TRUE(Holds({OrGroup(3), ScriptTrigger(B), ScriptTrigger(A)})) << "a group cut short by the end";
    // Neither B nor C is pending, so the group is still unsatisfied when the condition ends.
    EXPECT_FALSE(Holds({OrGroup(3), ScriptTrigger(B), ScriptTrigger(C)}));
}

TEST_F(ScriptEvaluation, TargetNextEvaluatesTheNextTriggerForAnotherObject) {
    CGameDoor* door = Make<CGameDoor>(CPoint(5, 5));
    CAITrigger atDoor = ScriptTrigger(CAITrigger::TARGETNEXT);
    // Copying the door's own type into the selector lets the lookup find that door.
    atDoor.m_object.Set(*door->GetAIType());
    CAITrigger atNobody = ScriptTrigger(CAITrigger::TARGETNEXT);
    atNobody.m_object.m_name = "NOSUCH";
    Happen({A});
    EXPECT_TRUE(Holds({ScriptTrigger(A), atDoor})) << "last, with its object found";
    EXPECT_FALSE(Holds({atNobody, ScriptTrigger(A)})) << "its object not found, outside a group";
    EXPECT_TRUE(Holds({atDoor, ScriptTrigger(A)})) << "an event is still matched against the actor's triggers";
    // A is pending and would satisfy the group by itself, but it comes after the failed lookup and
    // so counts as false.
    EXPECT_FALSE(Holds({OrGroup(2), atNobody, ScriptTrigger(B), ScriptTrigger(A)}))
        << "inside a group the search goes on, but every trigger after it counts false";
    // A holds first, so neither the failed lookup nor B, which is not pending, can undo the group.
    EXPECT_TRUE(Holds({OrGroup(2), ScriptTrigger(A), atNobody, ScriptTrigger(B)})) << "unless the group held before";
}

// Predicts each weighted choice from the same seed and then checks the forced choice, which goes
// by weight and not by place.
TEST_F(ScriptEvaluation, ChooseDrawsByWeightOrTakesTheForcedOne) {
    CAIResponseSet set;
    for (int16_t weight : {0, 10}) {
        CAIResponse response;
        response.m_weight = weight;
        set.Add(response);
    }
    // The responses added above were locals of the loop, so results are compared with the set's
    // own elements.
    CAIResponse* first = set.m_responses.GetHead();
    CAIResponse* second = set.m_responses.GetTail();
    int firstCount = 0;
    for (unsigned seed = 1; seed <= 200; ++seed) {
        // The generator is seeded twice: once to predict the draw, and again so that Choose gets
        // the very same number.
        srand(seed);
        // The first response has weight 0, so its running sum of 0 is reached only by a threshold
        // of 0. That takes a masked draw of at most 3276, about one in ten.
        const bool expectFirst = (((rand() & 0x7FFF) * 10) >> 15) == 0; // a threshold of 0
        srand(seed);
        CAIResponse* chosen = set.Choose(m_actor);
        ASSERT_EQ(chosen, expectFirst ? first : second) << seed;
        EXPECT_EQ(chosen->m_responseNum, expectFirst ? 1 : 2);
        firstCount += expectFirst ? 1 : 0;
    }
    // Evenly spread draws would give the first response about 20 of the 200 choices; the limits
    // only ask that it wins sometimes and in less than half.
    EXPECT_GT(firstCount, 0);
    EXPECT_LT(firstCount, 100);

    m_actor->m_nForcedResponse = 10;
    EXPECT_EQ(set.Choose(m_actor), second);
    // The forced value serves one choice and then goes back to -1, which means nothing is forced.
    EXPECT_EQ(m_actor->m_nForcedResponse, -1);
    m_actor->m_nForcedResponse = 7;
    EXPECT_EQ(set.Choose(m_actor), nullptr) << "no response of that weight";
    // The 7 was used up although it matched nothing, otherwise this call would return null too.
    EXPECT_NE(set.Choose(m_actor), nullptr) << "the next choice is random again";
}

TEST_F(ScriptEvaluation, FindStopsAtTheFirstFiringBlockUnlessItContinues) {
    // With A pending, block 1 fails, block 2 fires and continues, block 3 fires with nothing to
    // add, and block 4 adds action 3 and ends the search, so block 5 is not reached.
    std::unique_ptr<CAIScript> script(
        CScriptBuilder()
            .Block({ScriptTrigger(C)}, {ScriptAction(1)})
            .Block({ScriptTrigger(A)}, {ScriptAction(2), ScriptAction(CAIAction::CONTINUE)})
            .Block({ScriptTrigger(A)}, std::vector<CAIAction>{})
            .Block({}, {ScriptAction(3)})
            .Block({}, {ScriptAction(4)})
            .Build());
    Happen({A});
    // Find hands over a response that the caller has to delete. It gathers the actions of all the
    // blocks that fired, CONTINUE included.
    std::unique_ptr<CAIResponse> response(script->Find(m_pending, m_actor));
    EXPECT_EQ(Ids(*response), (std::vector<int16_t>{2, CAIAction::CONTINUE, 3}))
        << "an empty response after CONTINUE lets evaluation go on";
    // Blocks are numbered from 1, and the number kept is that of the block that ended the search.
    EXPECT_EQ(response->m_blockNum, 4);
    EXPECT_EQ(response->m_responseNum, 1);

    std::unique_ptr<CAIScript> first(
        CScriptBuilder().Block({}, {ScriptAction(5)}).Block({}, {ScriptAction(6)}).Build());
    response.reset(first->Find(m_pending, m_actor));
    EXPECT_EQ(Ids(*response), (std::vector<int16_t>{5})) << "an empty condition holds: later blocks never run";

    std::unique_ptr<CAIScript> none(CScriptBuilder().Block({ScriptTrigger(B)}, {ScriptAction(7)}).Build());
    response.reset(none->Find(m_pending, m_actor));
    // When no block fires the result is still a response and not null: it has no actions, and its
    // block number is -1.
    EXPECT_TRUE(response->m_actions.IsEmpty());
    EXPECT_EQ(response->m_blockNum, -1);
}

TEST(ScriptResponses, InListEndLooksAtTheLastActionOnly) {
    CAIResponse response;
    EXPECT_FALSE(response.InListEnd(CAIAction::CONTINUE));
    response.Add(ScriptAction(CAIAction::CONTINUE));
    response.Add(ScriptAction(4));
    EXPECT_FALSE(response.InListEnd(CAIAction::CONTINUE));
    EXPECT_TRUE(response.InList(CAIAction::CONTINUE));
    // Remove takes an action id. With 4 gone, CONTINUE is the last action again.
    response.Remove(4);
    EXPECT_TRUE(response.InListEnd(CAIAction::CONTINUE));
}

TEST(ScriptTriggers, AHappenedTriggerMatchesItsPattern) {
    // This is the event side of the match, with first object field 200 and number 3. In a pattern
    // a zero field or number accepts anything, so a pattern with only 200 set matches and one with
    // 2 does not.
    CAITrigger happened(CAITrigger::ATTACKEDBY, CAIObjectType(200, 1, 1, 2, 0, 1, 0, 2100), 3);
    struct CCase {
        CAITrigger pattern;
        bool matches;
    };
    const CCase cases[] = {
        {CAITrigger(CAITrigger::ATTACKEDBY, 0), true},
        {CAITrigger(CAITrigger::ATTACKEDBY, 3), true},
        {CAITrigger(CAITrigger::ATTACKEDBY, 4), false},
        {CAITrigger(CAITrigger::HITBY, 0), false},
        {CAITrigger(CAITrigger::ATTACKEDBY, CAIObjectType(200, 0, 0, 0, 0, 0, 0), 0), true},
        {CAITrigger(CAITrigger::ATTACKEDBY, CAIObjectType(2, 0, 0, 0, 0, 0, 0), 0), false},
    };
    for (const CCase& c : cases)
        EXPECT_EQ(happened.OfType(c.pattern), c.matches);
}

namespace {

// The values the engine's random source gives while a test steers it, and how often it drew.
std::vector<int> g_draws;
int g_drawCount = 0;
// Goes round the list of draws, starting again after the last. An empty list gives 0, which also
// avoids a modulo by zero.
int SteeredDraw() {
    const int value = g_draws.empty() ? 0 : g_draws[static_cast<size_t>(g_drawCount) % g_draws.size()];
    ++g_drawCount;
    return value;
}

class SteeredChoice : public ScriptEvaluation {
  protected:
    void SetUp() override {
        ScriptEvaluation::SetUp();
        // These are globals that outlive a test, so each test starts by clearing them.
        g_draws.clear();
        g_drawCount = 0;
        // The hook is static and thus shared by all response sets, which is why TearDown has to
        // reset it: other tests compare choices with rand().
        CAIResponseSet::RANDOM = SteeredDraw;
    }
    void TearDown() override {
        CAIResponseSet::RANDOM = nullptr;
        ScriptEvaluation::TearDown();
    }
    static void AddResponses(CAIResponseSet& set, std::initializer_list<int16_t> weights) {
        for (int16_t weight : weights) {
            CAIResponse response;
            response.m_weight = weight;
            set.Add(response);
        }
    }
    // The 1-based place of the response chosen for the draw, 0 for none.
    int Chosen(CAIResponseSet& set, int draw, CGameAIBase* actor) {
        // With a single value in the list the draw is the same whatever the count has reached.
        g_draws = {draw};
        CAIResponse* chosen = set.Choose(actor);
        return chosen != nullptr ? chosen->m_responseNum : 0;
    }
};

} // namespace

// The threshold is ((r & 0x7FFF) x total) >> 15 and the first running sum at or above it wins.
TEST_F(SteeredChoice, TheFirstRunningSumReachingTheThresholdWins) {
    CAIResponseSet zeroAndTen;
    AddResponses(zeroAndTen, {0, 10});
    // Its running sums are 1, 3 and 4, while the highest threshold is (32767 x 4) >> 15 = 3.
    CAIResponseSet three;
    AddResponses(three, {1, 2, 1});
    struct Case {
        CAIResponseSet* set;
        int draw;
        int expected;
    };
    const Case cases[] = {
        {&zeroAndTen, 0, 1},
        {&zeroAndTen, 3276, 1},           // 3276 x 10 = 32760 < 32768: threshold 0
        {&zeroAndTen, 3277, 2},           // threshold 1
        {&zeroAndTen, 0x7FFF, 2},         // threshold 9
        {&zeroAndTen, 0x18000 + 3276, 1}, // only the low 15 bits count
        {&three, 8191, 1},                // threshold 0
        {&three, 16383, 1},               // threshold 1: the first sum (1) reaches it
        {&three, 16384, 2},               // threshold 2
        {&three, 24576, 2},               // threshold 3: the second sum (3) reaches it
        {&three, 32767, 2},               // the last response wins only at a threshold of 4, which never comes
    };
    for (const Case& c : cases)
        EXPECT_EQ(Chosen(*c.set, c.draw, nullptr), c.expected) << c.draw;

    // A total past 32-bit products: the threshold is worked out in 64 bits.
    CAIResponseSet heavy;
    AddResponses(heavy, {INT16_MAX, INT16_MAX, INT16_MAX});
    // Set after the adds, so it no longer agrees with the weights. The threshold becomes
    // 2147418111, while the last running sum is 3 x 32767 = 98301.
    heavy.m_totalWeight = INT32_MAX; // as a corrupt script could give
    EXPECT_EQ(Chosen(heavy, 0x7FFF, nullptr), 0) << "the threshold lies past every running sum";
}

TEST_F(SteeredChoice, ForcedValuesAreConsumedAndTheDrawComesFirst) {
    CAIResponseSet set;
    AddResponses(set, {0, 10});
    m_actor->m_nForcedResponse = 10;
    EXPECT_EQ(Chosen(set, 0, m_actor), 2) << "the forced weight, not the draw";
    // A forced choice uses up one random number like any other, so forcing does not shift the
    // draws that follow.
    EXPECT_EQ(g_drawCount, 1) << "drawn even when unused";
    EXPECT_EQ(m_actor->m_nForcedResponse, -1);
    m_actor->m_nForcedResponse = 7;
    EXPECT_EQ(Chosen(set, 0, m_actor), 0) << "no response has that weight";
    EXPECT_EQ(m_actor->m_nForcedResponse, -1);
    EXPECT_EQ(Chosen(set, 0, m_actor), 1) << "random again";
    m_actor->m_nForcedResponse = 10;
    EXPECT_EQ(Chosen(set, 0, nullptr), 1) << "without an actor nothing is forced";
    // The actor was not passed to the call, so its forced value is still waiting.
    EXPECT_EQ(m_actor->m_nForcedResponse, 10);
}

TEST_F(ScriptEvaluation, TheCauseAndTheTriggersOfAKind) {
    const CAIObjectType attacker(CAIObjectType::EA_ENEMY, 0, 0, 0, 0, 0, 0);
    const CAIObjectType hearer(CAIObjectType::EA_NEUTRAL, 0, 0, 0, 0, 0, 0);
    CAICondition empty;
    EXPECT_TRUE(empty.GetCause()->Equal(CAIObjectType::ANYONE));
    CAICondition condition;
    condition.Add(CAITrigger(A, hearer, 0));
    condition.Add(CAITrigger(CAITrigger::ATTACKEDBY, attacker, 0));
    condition.Add(CAITrigger(A, attacker, 3));
    // The ATTACKEDBY trigger was added second, after an A with another object, and still decides
    // the cause.
    EXPECT_TRUE(condition.GetCause()->Equal(attacker)) << "an ATTACKEDBY trigger comes first";
    CAICondition noAttack;
    noAttack.Add(CAITrigger(A, hearer, 0));
    EXPECT_TRUE(noAttack.GetCause()->Equal(hearer));

    // The condition's triggers are matched as if they had happened against the pattern.
    CTypedPtrList<CPtrList, CAITrigger*> found;
    // The first A has a neutral object and the second trigger another id, which leaves the A with
    // number 3.
    condition.AllOfType(found, CAITrigger(A, CAIObjectType(CAIObjectType::EA_ENEMY, 0, 0, 0, 0, 0, 0), 0));
    ASSERT_EQ(found.GetCount(), 1) << "only the A whose object is an enemy";
    EXPECT_EQ(found.GetHead()->m_int1, 3);
    // Drops only the pointers; the triggers still belong to the condition.
    found.RemoveAll();
    std::unique_ptr<CAIScript> script(
        CScriptBuilder()
            .Block({CAITrigger(A, CAIObjectType(), 0)}, {ScriptAction(1)})
            .Block({CAITrigger(B, CAIObjectType(), 0), CAITrigger(A, attacker, 3)}, {ScriptAction(2)})
            .Build());
    // Blocks are searched in order, so the A of the first block is the head and that of the second
    // is the tail.
    script->AllOfType(found, CAITrigger(A, CAIObjectType(), 0));
    ASSERT_EQ(found.GetCount(), 2) << "every A whose object matches anyone";
    EXPECT_EQ(found.GetHead()->m_int1, 0);
    EXPECT_EQ(found.GetTail()->m_int1, 3);
    found.RemoveAll();
    // The condition's trigger plays the event here, so its 0 is a plain number and not a wildcard:
    // it does not match the pattern's 3.
    script->AllOfType(found, CAITrigger(A, CAIObjectType(), 3));
    EXPECT_EQ(found.GetCount(), 1) << "the pattern's number must match the condition's";
    found.RemoveAll();
}

// The whole road: a script read from its compiled resource, the object's script pass, a status
// and an event trigger, and the chosen response's SetGlobal run by the action dispatch.
TEST_F(ScriptEvaluation, AScriptFromItsResourceRunsThroughTheObjectsPass) {
    // The first block needs the variable READY at 1 and the event A, the second only A. The stored
    // names carry the prefix GLOBAL, while the variables are looked up without it.
    const std::string text = CompiledScript(
        {CompiledBlock({CompiledTrigger(CAITrigger::GLOBAL, 1, 0, 0, 0, "GLOBALREADY"), CompiledTrigger(A, 0)},
                       {CompiledResponse(100, {CompiledAction(CAIAction::SETGLOBAL, {7, 0, 0, 0, 0}, "GLOBALDONE")})}),
         CompiledBlock(
             {CompiledTrigger(A, 0)},
             {CompiledResponse(100, {CompiledAction(CAIAction::SETGLOBAL, {1, 0, 0, 0, 0}, "GLOBALEARLY")})})});
    Serve("RUNSCR", 1007, text);
    CGameAIBase* object = Make<CGameAIBase>(CPoint(40, 40));
    CAIScript* script = new CAIScript(CResRef("RUNSCR"));
    ASSERT_EQ(script->GetBlockCount(), 2);
    object->SetScript(CGameAIBase::SCRIPT_LEVEL_DEFAULT, script);
    // Gives -1 for a variable that does not exist, which tells "never set" from the values the
    // actions store.
    const auto value = [&](const char* name) {
        CVariable* variable = m_game->m_variables.FindKey(name);
        return variable != nullptr ? variable->m_intValue : -1;
    };
    // Repeats the pass, so the checks do not depend on a single update both choosing a response
    // and running its action.
    const auto run = [&](int updates) {
        for (int update = 0; update < updates; ++update)
            object->ProcessAI();
    };
    object->SetTrigger(CAITrigger(A, 0));
    run(20);
    EXPECT_EQ(value("DONE"), -1) << "the status trigger does not hold yet";
    EXPECT_EQ(value("EARLY"), 1) << "the event alone chose the second block";

    CVariable ready;
    ready.SetName("READY");
    ready.m_intValue = 1;
    m_game->m_variables.AddKey(ready);
    run(20);
    EXPECT_EQ(value("DONE"), -1) << "no new event: the first block's event trigger has nothing to match";
    // READY is still 1, so a fresh A satisfies both triggers of the first block, which comes
    // before the second.
    object->SetTrigger(CAITrigger(A, 0));
    run(20);
    EXPECT_EQ(value("DONE"), 7);
}
