/*
 * Checks how the blocks of a cut-scene script are handed out as messages to their performers, what
 * starting a cut scene does to the area's zoom, and which objects a clear-all action reaches.
 * Scripts are built in memory and run by a director object, and the tests then read the message
 * queue before anything is delivered. Pump delivers the messages where a test wants to see the
 * effect on the creatures. DropMessages empties the queue instead, so that the next count starts
 * from nothing.
 */
#include "object/cgameaibase.h"

#include <gtest/gtest.h>

#include <memory>

#include "ActionTest.h"
#include "area/cgamecontainer.h"
#include "area/cgamedoor.h"
#include "net/cmessageai.h"
#include "object/cgameaigame.h"
#include "script/caiscript.h"

namespace {

class CutScene : public CActionTest {
  protected:
    // The action that names a performer: its target is the performer.
    static CAIAction Naming(int32_t performer) { return Action(CAIAction::CONTINUE, performer); }
};

} // namespace

TEST_F(CutScene, EachBlockGoesToItsPerformerInBlockOrder) {
    CGameAIBase* director = Make<CGameAIBase>(CPoint(10, 10));
    CGameSprite* performers[] = {MakeCreature(CPoint(20, 10)), MakeCreature(CPoint(30, 10)),
                                 MakeCreature(CPoint(40, 10))};
    CScriptBuilder builder;
    // Each WAIT carries its block's number, 1 to 3, so a response that reached the wrong performer
    // would fail the m_int1 check further down.
    for (int i = 0; i < 3; ++i)
        builder.Block({}, {Naming(performers[i]->m_id), ScriptAction(CAIAction::WAIT, i + 1),
                           ScriptAction(CAIAction::SMALLWAIT, 9)});
    std::unique_ptr<CAIScript> script(builder.Build("CUTSCN"));
    director->DistributeCutScene(*script, 0);

    // Queue order: response, cut-scene flag, response, flag ...
    const CTypedPtrList<CPtrList, CMessage*>& queue = m_app->m_cMessageHandler.GetQueue();
    // Three blocks at two messages each make six. The count must be right before the loop walks
    // the queue by position.
    ASSERT_EQ(queue.GetCount(), 6);
    POSITION pos = queue.GetHeadPosition();
    for (int i = 0; i < 3; ++i) {
        // GetNext returns the current message and moves pos on, so the response has to be taken
        // before its flag. A message of another type gives a null pointer here, and the asserts
        // stop the test before it is used.
        auto* response = dynamic_cast<CMessageInsertResponse*>(queue.GetNext(pos));
        auto* flag = dynamic_cast<CMessageSetInCutScene*>(queue.GetNext(pos));
        ASSERT_NE(response, nullptr);
        ASSERT_NE(flag, nullptr);
        EXPECT_EQ(response->m_targetId, performers[i]->m_id);
        EXPECT_EQ(response->m_callerId, director->m_id);
        EXPECT_EQ(response->m_skip, 0);
        EXPECT_EQ(response->m_clear, 0);
        ASSERT_EQ(response->m_response.m_actions.GetCount(), 2); // the naming action is taken off
        EXPECT_EQ(response->m_response.m_actions.GetHead()->m_int1, i + 1);
        EXPECT_EQ(flag->m_targetId, performers[i]->m_id);
        EXPECT_EQ(flag->m_value, 1);
    }
    // Up to here the performers have not been touched; delivery sets their flag and fills their
    // action queues.
    Pump();
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(performers[i]->m_bInCutScene, 1);
        EXPECT_EQ(QueuedIds(performers[i]), (std::vector<int16_t>{CAIAction::WAIT, CAIAction::SMALLWAIT}));
    }
    // The script itself is untouched.
    EXPECT_EQ(script->m_blocks.GetHead()->m_responseSet.m_responses.GetHead()->m_actions.GetCount(), 3);
}

TEST_F(CutScene, WithTheFlagOnlyBlocksWhoseConditionHoldsAreSent) {
    CGameAIBase* director = Make<CGameAIBase>(CPoint(10, 10));
    CGameSprite* performer = MakeCreature(CPoint(20, 10));
    // A condition on an event that has not happened fails; the empty condition holds.
    std::unique_ptr<CAIScript> script(
        CScriptBuilder()
            .Block({ScriptTrigger(CAITrigger::HEARD)}, {Naming(performer->m_id), ScriptAction(CAIAction::WAIT, 1)})
            .Block({}, {Naming(performer->m_id), ScriptAction(CAIAction::WAIT, 2)})
            .Build());
    // The second argument decides whether conditions count. With 1 the HEARD block is held back
    // and one response goes out; with 0, further down, both blocks are sent whatever their
    // conditions say.
    director->DistributeCutScene(*script, 1);
    std::vector<CMessageInsertResponse*> sent = Queued<CMessageInsertResponse>();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]->m_response.m_actions.GetHead()->m_int1, 2);
    // Without this the response already checked would be counted again, and the next check would
    // find three instead of two.
    DropMessages();
    director->DistributeCutScene(*script, 0);
    EXPECT_EQ(Queued<CMessageInsertResponse>().size(), 2u);
    DropMessages();
}

TEST_F(CutScene, BlocksWithoutAPerformerAreSkippedAndANamingActionAloneSendsNothingToDo) {
    CGameAIBase* director = Make<CGameAIBase>(CPoint(10, 10));
    CGameSprite* performer = MakeCreature(CPoint(20, 10));
    // The first block names handle -1, which is no performer, and the second has no actions at
    // all, so neither sends a response. The third names a performer but gives nothing else to do.
    std::unique_ptr<CAIScript> script(CScriptBuilder()
                                          .Block({}, {Naming(-1), ScriptAction(CAIAction::WAIT, 1)})
                                          .Block({}, std::vector<CAIAction>{})
                                          .Block({}, {Naming(performer->m_id)})
                                          .Build());
    director->DistributeCutScene(*script, 0);
    std::vector<CMessageInsertResponse*> sent = Queued<CMessageInsertResponse>();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]->m_targetId, performer->m_id);
    // Taking off the naming action leaves an empty response, and it is sent all the same.
    EXPECT_TRUE(sent[0]->m_response.m_actions.IsEmpty());
    DropMessages();
}

TEST_F(CutScene, StartingNeedsAScriptNameAndSwitchesTheAreasZoomOff) {
    CGameAIBase* director = Make<CGameAIBase>(CPoint(10, 10));
    m_area->m_cVantorix.m_fZoom = 1.5f;
    // The action fails for want of a script name, yet the zoom is switched off regardless.
    EXPECT_EQ(Execute(director, ScriptAction(CAIAction::STARTCUTSCENE, 0)), CGameAIBase::ACTION_ERROR);
    EXPECT_EQ(m_area->m_cVantorix.m_bZoomEnabled, 0);
    EXPECT_EQ(m_area->m_cVantorix.m_fZoom, 1.0f);
    CAIAction start = ScriptAction(CAIAction::STARTCUTSCENE, 0x101);
    start.m_string1 = "NOSUCH";
    // A script without blocks hands nothing out.
    EXPECT_EQ(Execute(director, start), CGameAIBase::ACTION_DONE);
    EXPECT_EQ(m_app->m_cMessageHandler.GetQueuedCount(), 0);
    // The second start ran while the zoom was already off and standing at 1.0. Getting 1.5 back
    // shows that the remembered zoom was not overwritten by that 1.0.
    m_area->m_cVantorix.SetZoomEnabled(1);
    EXPECT_EQ(m_area->m_cVantorix.m_fZoom, 1.5f);
}

TEST_F(CutScene, ClearAllActionsSkipsDoorsContainersAndTheActor) {
    CGameSprite* actor = MakeCreature(CPoint(10, 10));
    CGameSprite* creature = MakeCreature(CPoint(20, 20));
    CGameSprite* corpse = MakeCreature(CPoint(30, 30));
    corpse->m_generalState |= CGameSprite::STATE_DEAD; // still in the area
    CGameAIBase* plain = Make<CGameAIBase>(CPoint(40, 40));
    Make<CGameDoor>(CPoint(50, 50));
    Make<CGameContainer>(CPoint(60, 60));
    CGameAIBase* elsewhere = Make<CGameAIBase>();
    EXPECT_EQ(Execute(actor, ScriptAction(CAIAction::CLEARALLACTIONS)), CGameAIBase::ACTION_DONE);

    std::vector<int32_t> cleared;
    for (CMessageClearActions* message : Queued<CMessageClearActions>())
        cleared.push_back(message->m_targetId);
    // The receivers come in the order they were made: creature, corpse, plain object. Being dead
    // does not exclude a creature, while the object made without a position is not reached.
    EXPECT_EQ(cleared, (std::vector<int32_t>{creature->m_id, corpse->m_id, plain->m_id}));
    std::vector<CMessageAddAction*> idle = Queued<CMessageAddAction>();
    ASSERT_EQ(idle.size(), 3u);
    for (CMessageAddAction* message : idle) {
        EXPECT_EQ(message->m_action.m_actionId, CAIAction::NO_ACTION);
        EXPECT_EQ(message->m_action.m_point, CPoint(-1, -1));
        EXPECT_EQ(message->m_action.m_int2, -1);
        EXPECT_EQ(message->m_callerId, actor->m_id);
    }
    // Each object gets its clearing before its no-action.
    const CTypedPtrList<CPtrList, CMessage*>& queue = m_app->m_cMessageHandler.GetQueue();
    EXPECT_NE(dynamic_cast<CMessageClearActions*>(queue.GetHead()), nullptr);
    DropMessages();
    (void)elsewhere;
}
