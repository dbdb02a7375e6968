#include "script/caiscript.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "WorldTest.h"
#include "area/cgamedoor.h"

namespace {

// Event triggers the tests raise; each condition trigger below names one of them.
constexpr int16_t A = CAITrigger::HEARD;
constexpr int16_t B = CAITrigger::SAID;
constexpr int16_t C = CAITrigger::HELP;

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
        while (!m_pending.IsEmpty())
            delete m_pending.RemoveHead();
        CWorldTest::TearDown();
    }
    bool Holds(std::vector<CAITrigger> triggers) {
        CAICondition condition;
        for (const CAITrigger& trigger : triggers)
            condition.Add(trigger);
        return condition.Hold(m_pending, m_actor);
    }
    static CAITrigger OrGroup(int32_t count) { return ScriptTrigger(CAITrigger::ORGROUP, count); }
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
    EXPECT_FALSE(Holds({ScriptTrigger(A, 0, CAITrigger::FLAG_NOT)})) << "nor does a negated one without events";
    Happen({A, B});
    EXPECT_TRUE(Holds({ScriptTrigger(A), ScriptTrigger(B)}));
    EXPECT_FALSE(Holds({ScriptTrigger(A), ScriptTrigger(C)}));
    EXPECT_TRUE(Holds({ScriptTrigger(A, 0, CAITrigger::FLAG_NOT)})) << "one pending trigger that does not match";
    EXPECT_FALSE(Holds({ScriptTrigger(A, 5)})) << "the first integer must match when the pattern gives one";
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
        while (!m_pending.IsEmpty())
            delete m_pending.RemoveHead();
        for (int16_t id : c.happened)
            Happen({id});
        EXPECT_EQ(Holds({OrGroup(2), ScriptTrigger(A), ScriptTrigger(B), ScriptTrigger(C)}), c.holds);
    }
    while (!m_pending.IsEmpty())
        delete m_pending.RemoveHead();
    Happen({A});
    EXPECT_FALSE(Holds({OrGroup(0), ScriptTrigger(A)})) << "an empty group fails at once";
    EXPECT_TRUE(Holds({OrGroup(3), ScriptTrigger(B), ScriptTrigger(A)})) << "a group cut short by the end";
    EXPECT_FALSE(Holds({OrGroup(3), ScriptTrigger(B), ScriptTrigger(C)}));
}

TEST_F(ScriptEvaluation, TargetNextEvaluatesTheNextTriggerForAnotherObject) {
    CGameDoor* door = Make<CGameDoor>(CPoint(5, 5));
    CAITrigger atDoor = ScriptTrigger(CAITrigger::TARGETNEXT);
    atDoor.m_object.Set(*door->GetAIType());
    CAITrigger atNobody = ScriptTrigger(CAITrigger::TARGETNEXT);
    atNobody.m_object.m_name = "NOSUCH";
    Happen({A});
    EXPECT_TRUE(Holds({ScriptTrigger(A), atDoor})) << "last, with its object found";
    EXPECT_FALSE(Holds({atNobody, ScriptTrigger(A)})) << "its object not found, outside a group";
    EXPECT_TRUE(Holds({atDoor, ScriptTrigger(A)})) << "an event is still matched against the actor's triggers";
    EXPECT_FALSE(Holds({OrGroup(2), atNobody, ScriptTrigger(B), ScriptTrigger(A)}))
        << "inside a group the search goes on, but every trigger after it counts false";
    EXPECT_TRUE(Holds({OrGroup(2), ScriptTrigger(A), atNobody, ScriptTrigger(B)})) << "unless the group held before";
}

TEST_F(ScriptEvaluation, ChooseDrawsByWeightOrTakesTheForcedOne) {
    CAIResponseSet set;
    for (int16_t weight : {0, 10}) {
        CAIResponse response;
        response.m_weight = weight;
        set.Add(response);
    }
    CAIResponse* first = set.m_responses.GetHead();
    CAIResponse* second = set.m_responses.GetTail();
    int firstCount = 0;
    for (unsigned seed = 1; seed <= 200; ++seed) {
        srand(seed);
        const bool expectFirst = (((rand() & 0x7FFF) * 10) >> 15) == 0; // a threshold of 0
        srand(seed);
        CAIResponse* chosen = set.Choose(m_actor);
        ASSERT_EQ(chosen, expectFirst ? first : second) << seed;
        EXPECT_EQ(chosen->m_responseNum, expectFirst ? 1 : 2);
        firstCount += expectFirst ? 1 : 0;
    }
    EXPECT_GT(firstCount, 0);
    EXPECT_LT(firstCount, 100);

    m_actor->m_nForcedResponse = 10;
    EXPECT_EQ(set.Choose(m_actor), second);
    EXPECT_EQ(m_actor->m_nForcedResponse, -1);
    m_actor->m_nForcedResponse = 7;
    EXPECT_EQ(set.Choose(m_actor), nullptr) << "no response of that weight";
    EXPECT_NE(set.Choose(m_actor), nullptr) << "the next choice is random again";
}

TEST_F(ScriptEvaluation, FindStopsAtTheFirstFiringBlockUnlessItContinues) {
    std::unique_ptr<CAIScript> script(
        CScriptBuilder()
            .Block({ScriptTrigger(C)}, {ScriptAction(1)})
            .Block({ScriptTrigger(A)}, {ScriptAction(2), ScriptAction(CAIAction::CONTINUE)})
            .Block({ScriptTrigger(A)}, std::vector<CAIAction>{})
            .Block({}, {ScriptAction(3)})
            .Block({}, {ScriptAction(4)})
            .Build());
    Happen({A});
    std::unique_ptr<CAIResponse> response(script->Find(m_pending, m_actor));
    EXPECT_EQ(Ids(*response), (std::vector<int16_t>{2, CAIAction::CONTINUE, 3}))
        << "an empty response after CONTINUE lets evaluation go on";
    EXPECT_EQ(response->m_blockNum, 4);
    EXPECT_EQ(response->m_responseNum, 1);

    std::unique_ptr<CAIScript> first(
        CScriptBuilder().Block({}, {ScriptAction(5)}).Block({}, {ScriptAction(6)}).Build());
    response.reset(first->Find(m_pending, m_actor));
    EXPECT_EQ(Ids(*response), (std::vector<int16_t>{5})) << "an empty condition holds: later blocks never run";

    std::unique_ptr<CAIScript> none(CScriptBuilder().Block({ScriptTrigger(B)}, {ScriptAction(7)}).Build());
    response.reset(none->Find(m_pending, m_actor));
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
    response.Remove(4);
    EXPECT_TRUE(response.InListEnd(CAIAction::CONTINUE));
}

TEST(ScriptTriggers, AHappenedTriggerMatchesItsPattern) {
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
