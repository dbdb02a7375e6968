/*
 * Checks which messages run on this machine and what the script messages do to their target
 * objects. The routing tests put a message through the application's own handler and tell from its
 * notes whether it was queued or dropped. The other tests call Run directly, so routing plays no
 * part in them, and then look at the target's fields. Targets are named by id and looked up when
 * the message runs, so an id without an object, or an object of the wrong kind, has to leave
 * everything as it was.
 */
#include "net/cmessageai.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LogCapture.h"
#include "WorldTest.h"
#include "area/cgamedoor.h"
#include "creature/objcreature.h"

namespace {

// A message of any comm type that notes when it runs and when it is deleted.
class CRoutedMessage : public CMessage {
  public:
    // The comm type is passed in as a plain number, so values that stand for no route, such as 0,
    // 7 and 9, can be tried as well.
    CRoutedMessage(int16_t commType, int32_t target, std::vector<std::string>& notes)
        : CMessage(-1, target), m_commType(commType), m_notes(notes) {}
    ~CRoutedMessage() override { m_notes.push_back("deleted"); }
    int16_t GetCommType() const override { return m_commType; }
    void Run() override { m_notes.push_back("ran"); }

    int16_t m_commType;
    std::vector<std::string>& m_notes;
};

class Messages : public CWorldTest {
  protected:
    // What became of a message: "queued" (it ran at the next update) or "dropped".
    std::string Route(int16_t commType, int32_t target, int localOnly, int* result = nullptr) {
        // The message holds a reference to this local vector, so it must be deleted before Route
        // returns; Pump sees to that for a queued one.
        std::vector<std::string> notes;
        const int answer = m_app->m_cMessageHandler.AddMessage(new CRoutedMessage(commType, target, notes), localOnly);
        if (result != nullptr) *result = answer;
        // This has to be read before Pump. A dropped message is deleted inside AddMessage and has
        // left its note by now, while a queued one has written nothing yet.
        const bool deleted = !notes.empty();
        Pump();
        if (deleted) return "dropped";
        // Both notes in this order are required, so a message that ran without being freed, or was
        // freed without running, gives "?" and matches no expected fate.
        return notes == std::vector<std::string>{"ran", "deleted"} ? "queued" : "?";
    }
};

} // namespace

TEST_F(Messages, WithoutASessionMessagesForThisMachineRunAndTheOthersAreDropped) {
    const int target = Make<CGameSprite>()->m_id;
    struct CCase {
        int16_t commType;
        int localOnly;
        int32_t target;
        const char* fate;
    };
    // SEND needs a target that exists: -1 and 0x07FF07FF are dropped, yet with localOnly 1 even -1
    // is queued. The BROADCAST types that include this machine need no such target. For
    // BROADCAST_OTHERS localOnly makes no difference, and the types 0 and 7 are dropped although
    // their target is there.
    const CCase cases[] = {
        {CMessage::SEND, 0, target, "queued"},
        {CMessage::SEND, 0, -1, "dropped"},
        {CMessage::SEND, 0, 0x07FF07FF, "dropped"},
        {CMessage::SEND, 1, -1, "queued"},
        {CMessage::BROADCAST, 0, -1, "queued"},
        {CMessage::BROADCAST_OTHERS, 0, target, "dropped"},
        {CMessage::BROADCAST_OTHERS, 1, target, "dropped"},
        {CMessage::BROADCAST_FORCED, 0, target, "queued"},
        {CMessage::BROADCAST_FORCED_OTHERS, 0, target, "dropped"},
        {CMessage::PASS_THROUGH, 0, -1, "queued"},
        {0, 0, target, "dropped"},
        {7, 1, target, "dropped"},
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.commType << " " << c.localOnly << " " << c.target);
        EXPECT_EQ(Route(c.commType, c.target, c.localOnly), c.fate);
    }
    int result = 0;
    // A drop is also reported to the caller as -1, whether the target is missing, the type is
    // unknown or the message is null.
    Route(CMessage::SEND, -1, 0, &result);
    EXPECT_EQ(result, -1);
    Route(9, target, 0, &result);
    EXPECT_EQ(result, -1);
    EXPECT_EQ(m_app->m_cMessageHandler.AddMessage(nullptr, 0), -1);
}

// In a session a message runs here only when its routing includes this machine.
TEST_F(Messages, InASessionTheControllingMachineDecides) {
    CGameSprite* mine = Make<CGameSprite>();
    CGameSprite* theirs = Make<CGameSprite>();
    // The session is opened by setting the fields directly. This machine is player 1, so the
    // sprite with remote player 1 is controlled here and the one with 2 is not.
    m_app->m_cNetwork.m_bSessionOpen = 1;
    m_app->m_cNetwork.m_idLocalPlayer = 1;
    mine->m_remotePlayerID = 1;
    theirs->m_remotePlayerID = 2;
    EXPECT_EQ(Route(CMessage::SEND, mine->m_id, 0), "queued");
    EXPECT_EQ(Route(CMessage::SEND, theirs->m_id, 0), "dropped") << "it goes to the other machine";
    EXPECT_EQ(Route(CMessage::BROADCAST, theirs->m_id, 0), "queued");
    EXPECT_EQ(Route(CMessage::BROADCAST_OTHERS, mine->m_id, 0), "dropped");
    EXPECT_EQ(Route(CMessage::PASS_THROUGH, theirs->m_id, 0), "queued");
    // Closed by hand, as it was opened, so that the fixture is torn down without a session.
    m_app->m_cNetwork.m_bSessionOpen = 0;
}

TEST_F(Messages, InsertActionAppendsAndAHandedOverActionDropsTheOthers) {
    CGameDoor* door = Make<CGameDoor>();
    CAIAction own = ScriptAction(INSTANT_A);
    CAIAction handed = ScriptAction(INSTANT_B);
    // The flag matters twice: on a message's action it makes Run clear the queue, and on an action
    // already queued it protects that action from being cleared.
    handed.m_flags = CAIAction::FLAG_HANDED_OVER;
    door->InsertAction(own);
    door->InsertAction(handed);
    CMessageInsertAction plain(ScriptAction(NOT_INSTANT), -1, door->m_id);
    plain.Run();
    EXPECT_EQ(door->m_queuedActions.GetCount(), 3);
    EXPECT_EQ(door->m_queuedActions.GetTail()->m_actionId, NOT_INSTANT);
    EXPECT_EQ(door->m_bNewResponsePending, 1);

    CMessageInsertAction takeover(handed, -1, door->m_id);
    takeover.Run();
    // Before this the queue held INSTANT_A, INSTANT_B and NOT_INSTANT. The two without the flag
    // are gone, the flagged INSTANT_B stayed and the new one was appended, which leaves two.
    ASSERT_EQ(door->m_queuedActions.GetCount(), 2);
    EXPECT_EQ(door->m_queuedActions.GetHead()->m_actionId, INSTANT_B);
    EXPECT_EQ(door->m_queuedActions.GetTail()->m_actionId, INSTANT_B);

    CMessageInsertAction missing(handed, -1, 0x07FF07FF);
    missing.Run(); // nothing to act on
    CGameObject* statue = Make<CGameObject>();
    CMessageInsertAction notScriptable(handed, -1, statue->m_id);
    // Nothing is compared here; the test passes if Run returns for an id without an object and for
    // an object that has no action queue.
    notScriptable.Run();
}

TEST_F(Messages, RememberedObjectsArriveOnScriptableObjectsOrCreatures) {
    CGameSprite* creature = Make<CGameSprite>();
    CGameDoor* door = Make<CGameDoor>();
    // The last argument comes back as m_instance, so 4444 is the mark by which the checks below
    // recognise this object.
    const CAIObjectType someone(200, 1, 1, 2, 0, 1, 0, 4444);

    CMessageSetLastAttacker(someone, -1, creature->m_id).Run();
    EXPECT_EQ(creature->m_lAttacker.m_instance, 4444);
    EXPECT_TRUE(creature->m_lSentAttacker.Equal(CAIObjectType::NOONE)) << "the sent copy is left alone";
    CMessageSetLastAttacker(someone, -1, door->m_id).Run();
    EXPECT_TRUE(door->m_lAttacker.Equal(CAIObjectType::NOONE)) << "creatures only";

    struct CCase {
        // Pointers to members let one loop check a different pair of fields for each trigger id.
        int16_t triggerId;
        CAIObjectType CGameAIBase::*remembered;
        CAIObjectType CGameAIBase::*sent;
    };
    // The ids 0 and 999 both end up in m_lTrigger, so an id without a field of its own falls back
    // to that one.
    const CCase cases[] = {
        {CAITrigger::RECEIVEDORDER, &CGameAIBase::m_lOrderedBy, &CGameAIBase::m_lSentOrderedBy},
        {CAITrigger::SEE, &CGameAIBase::m_lSeen, &CGameAIBase::m_lSentSeen},
        {CAITrigger::KILLED, &CGameAIBase::m_lKilled, &CGameAIBase::m_lSentKilled},
        {0, &CGameAIBase::m_lTrigger, &CGameAIBase::m_lSentTrigger},
        {999, &CGameAIBase::m_lTrigger, &CGameAIBase::m_lSentTrigger},
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.triggerId);
        (door->*c.remembered).Set(CAIObjectType::NOONE);
        // The remembered field has just been emptied because the last two cases share m_lTrigger;
        // otherwise 999 could pass on the value that 0 left there.
        CMessageSetLastObject(someone, c.triggerId, -1, door->m_id).Run();
        EXPECT_EQ((door->*c.remembered).m_instance, 4444);
        EXPECT_EQ((door->*c.sent).m_instance, 4444);
    }
    creature->m_generalState = CGameSprite::STATE_PETRIFIED;
    CMessageSetLastObject(someone, CAITrigger::HEARD, -1, creature->m_id).Run();
    EXPECT_TRUE(creature->m_lHeard.Equal(CAIObjectType::NOONE)) << "a petrified creature is left as it is";
}

TEST_F(Messages, CutSceneReactionAndScriptMessagesSetTheirTargets) {
    CGameSprite* creature = Make<CGameSprite>();
    CGameDoor* door = Make<CGameDoor>();
    CMessageSetInCutScene(1, -1, door->m_id).Run();
    EXPECT_EQ(door->m_bInCutScene, 1);

    // 0x10B is 267, and only 0x0B, or 11, is kept.
    CMessageUpdateReaction(0x10B, -1, creature->m_id).Run();
    EXPECT_EQ(creature->m_reactionBase, 0x0B) << "the low byte";
    CMessageUpdateReaction(3, -1, door->m_id).Run();
    // A door has this field too and holds 10 in it, so a message that ignored the object's kind
    // would show up as 3.
    EXPECT_EQ(door->m_reactionBase, 10) << "creatures only";

    // The override level fills slot 0 of m_pScripts, while level 3 further down has no slot.
    CMessageUpdateScript(CResRef("DOORSCR"), CGameAIBase::SCRIPT_LEVEL_OVERRIDE, -1, door->m_id).Run();
    ASSERT_NE(door->m_pScripts[0], nullptr);
    EXPECT_TRUE(door->m_pScripts[0]->m_resRef == "DOORSCR");
    CMessageUpdateScript(CResRef("NOSLOT"), 3, -1, door->m_id).Run(); // no slot: nothing is kept or leaked
    // The type can be asked without a valid target. BROADCAST_OTHERS is not queued on the sending
    // machine, so the machine that sends a script update does not run the message itself.
    EXPECT_EQ(CMessageUpdateScript(CResRef("X"), 0, -1, -1).GetCommType(), CMessage::BROADCAST_OTHERS);
}

TEST_F(Messages, APeersAddedActionActsOnlyForTheHostOrTheSourcesControllerWithBothObjectsThere) {
    OpenSession(true);
    auto* source = Make<CGameSprite>();
    auto* target = Make<CGameSprite>();
    // This makes the client the source's controller, which is why CLIENT_PLAYER may act through it
    // and player 12 may not.
    source->m_remotePlayerID = CLIENT_PLAYER;
    struct Case {
        int32_t sender;
        int32_t caller;
        int16_t action;
        bool acts;
    };
    // A message made here, the source's own controller, the host; another player, and a
    // source that is gone. (Triggers from peers make the same check.) A client sends only what a
    // player could order: a move, not a script's action; the host may send either.
    const Case cases[] = {{-1, source->m_id, NOT_INSTANT, true},
                          {CLIENT_PLAYER, source->m_id, CAIAction::MOVETOPOINT, true},
                          {CLIENT_PLAYER, source->m_id, CAIAction::ATTACK, true},
                          {CLIENT_PLAYER, source->m_id, NOT_INSTANT, false},
                          {CLIENT_PLAYER, source->m_id, CAIAction::LEAVEAREALUA, true},
                          {CLIENT_PLAYER, source->m_id, CAIAction::SETINTERRUPT, false},
                          {HOST_PLAYER, source->m_id, NOT_INSTANT, true},
                          {12, source->m_id, CAIAction::MOVETOPOINT, false},
                          {CLIENT_PLAYER, 0x07FF07FF, CAIAction::MOVETOPOINT, false}};
    for (const Case& c : cases) {
        // A fresh capture for each case keeps a "refused" line from an earlier case from counting
        // in this one.
        CLogCapture log;
        // All cases share one target, so its queue and flag are reset; without that the second
        // accepted action would give a count of 2.
        target->ClearActions(0);
        target->m_bNewResponsePending = 0;
        CMessageAddAction add(ScriptAction(c.action), c.caller, target->m_id);
        // The sender is set by hand because this message is never read from bytes. With -1 it
        // counts as made on this machine and is not held to what a player could order.
        add.m_senderPlayerId = c.sender;
        add.Run();
        EXPECT_EQ(target->m_queuedActions.GetCount(), c.acts ? 1 : 0) << c.sender << " " << c.action;
        EXPECT_EQ(target->m_bNewResponsePending, c.acts ? 1 : 0) << c.sender << " " << c.action;
        EXPECT_EQ(log.HasPart("refused"), !c.acts) << c.sender << " " << c.action;
    }
}
