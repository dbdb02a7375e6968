// Script actions, responses and triggers on the wire: what travels, what is resolved on the
// receiving machine, and what drops a message whole.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "SpriteWorldTest.h"
#include "core/ByteReader.h"
#include "net/cmessageai.h"
#include "net/cmessageareaobject.h"

namespace {

// Sends script messages through their byte form and back inside one process. Wire builds what
// would be received and Read parses it into a second message, which a test can then run. The same
// creature serves as the sender's and the receiver's copy: writing takes the owner and id from the
// creature, reading looks them up in the control table and gets the local id back.
class ScriptWire : public CSpriteWorldTest {
  protected:
    static constexpr int32_t REMOTE_ID = 0x00060004;

    void SetUp() override {
        CSpriteWorldTest::SetUp();
        OpenSession(false);
        // The target as both machines know it: controlled by the host, under its id there.
        m_target = Creature(CPoint(4, 4));
        // These two fields are what a sender writes for the target, and the table entry after them
        // is what a receiver looks up. They must agree, or messages for the target no longer
        // resolve to it.
        m_target->m_remotePlayerID = HOST_PLAYER;
        m_target->m_remoteObjectID = REMOTE_ID;
        m_game->m_remoteObjectArray.Add(HOST_PLAYER, REMOTE_ID, m_target->m_id, 0);
    }
    // The whole message the transport hands the receiver: typed header, then the payload.
    static std::vector<uint8_t> Wire(CMessage& message) {
        uint8_t* data = nullptr;
        uint32_t length = 0;
        message.MarshalMessage(&data, &length);
        std::vector<uint8_t> wire;
        // A length of 0 means the message refused to be written. Returning before the 3-byte
        // header is added lets a test recognise this by an empty vector.
        if (length == 0) return wire;
        wire = {CNetwork::SPEC_MSG_FLAG_ENABLED, CMessage::MSG_TYPE_CMESSAGE, message.GetMsgSubType()};
        wire.insert(wire.end(), data, data + length);
        // MarshalMessage hands over an array made with new[], so the caller has to free it once
        // the bytes are copied.
        delete[] data;
        return wire;
    }
    static int Read(CMessage& message, const std::vector<uint8_t>& wire) {
        // The sender is set before reading, since it is not taken from the message bytes; tests
        // check that reading leaves it in place.
        message.m_senderPlayerId = HOST_PLAYER;
        return message.UnmarshalMessage(wire.data(), static_cast<uint32_t>(wire.size()));
    }
    // The values are ones that a wrong field width or sign would change: 70000 cut to 16 bits
    // would arrive as 4464, and -7 and -12 need their sign. The flag and script name are filled in
    // so that finding them empty on arrival proves they were not sent. The actor is left at its
    // default and names no instance.
    CAIAction NamedAction() const {
        CAIAction action;
        action.m_actionId = CAIAction::MOVETOPOINT;
        action.m_object.m_name = "Fisher";
        action.m_object.m_enemyAlly = 200;
        action.m_object.m_class = 5;
        const uint8_t functions[5] = {1, 2, 3, 4, 5};
        action.m_object2.SetSpecialCase(functions);
        action.m_int1 = -7;
        action.m_int3 = 70000;
        action.m_string1 = "GLOBAL";
        action.m_string2 = "Counter";
        action.m_point = CPoint(320, -12);
        action.m_flags = CAIAction::FLAG_HANDED_OVER;
        action.m_scriptName = "SOURCE";
        return action;
    }

    CGameSprite* m_target = nullptr;
};

TEST_F(ScriptWire, AnEmptyResponseTravelsIn26BytesAndStillClearsTheQueue) {
    CAIResponse empty;
    CMessageInsertResponse sent(empty, 0, 1, m_target->m_id, m_target->m_id);
    const std::vector<uint8_t> wire = Wire(sent);
    ASSERT_EQ(wire.size(), 3u + 26u);
    // The queue needs something in it, or finding it empty at the end would prove nothing.
    m_target->AddAction(NamedAction());
    // The receiver starts with clear 0 and ids of -1, so the values checked afterwards can only
    // come from the bytes.
    CMessageInsertResponse received({}, 0, 0, -1, -1);
    ASSERT_EQ(Read(received, wire), 1);
    EXPECT_EQ(received.m_targetId, m_target->m_id);
    EXPECT_EQ(received.m_clear, 1);
    received.Run();
    EXPECT_TRUE(QueuedIds(m_target).empty()) << "InsertResponse was reached with clear-first";
}

TEST_F(ScriptWire, AnActionArrivesWithoutItsFlagsAndWithNoInstances) {
    CMessageAddAction sent(NamedAction(), m_target->m_id, m_target->m_id);
    // The texts counted below are "Fisher", "GLOBAL" and "Counter", 6 + 6 + 7 bytes; the names of
    // the actor and the second object are empty and add nothing. With 3 + 8 + 92 that makes 122
    // bytes, and "SOURCE" is not among them.
    const std::vector<uint8_t> wire = Wire(sent);
    // 92 bytes and the five texts, after the 8-byte header.
    ASSERT_EQ(wire.size(), 3u + 8u + 92u + 6u + 6u + 7u);
    // No instance travels as (0, -1): the actor's reference sits after its 22-byte head.
    CByteReader reader(wire.data() + 3 + 8 + 2 + 9, 8);
    // The reader starts at byte 3 + 8 + 2 + 9 = 22 of the whole message and covers 8 bytes, which
    // these two reads use up.
    EXPECT_EQ(static_cast<int32_t>(reader.U32()), 0);
    EXPECT_EQ(static_cast<int32_t>(reader.U32()), -1);

    CMessageAddAction received({}, -1, -1);
    ASSERT_EQ(Read(received, wire), 1);
    const CAIAction& action = received.m_action;
    EXPECT_EQ(action.m_actionId, CAIAction::MOVETOPOINT);
    EXPECT_EQ(action.m_object.m_name, CString("Fisher"));
    EXPECT_EQ(action.m_object.m_enemyAlly, 200);
    EXPECT_EQ(action.m_object.m_class, 5);
    EXPECT_EQ(action.m_object2.m_specialCase[4], 5);
    for (const CAIObjectType* selector : {&action.m_actor, &action.m_object, &action.m_object2})
        EXPECT_EQ(selector->m_instance, -1);
    EXPECT_EQ(action.m_int1, -7);
    EXPECT_EQ(action.m_int3, 70000);
    EXPECT_EQ(action.m_string2, CString("Counter"));
    EXPECT_EQ(action.m_point, CPoint(320, -12));
    // An inserted action relies on this loss: without the flag it cannot clear the receiver's
    // queue.
    EXPECT_EQ(action.m_flags, 0u) << "the flags word does not travel";
    EXPECT_TRUE(action.m_scriptName.IsEmpty());
    EXPECT_EQ(received.m_senderPlayerId, HOST_PLAYER);
}

TEST_F(ScriptWire, AnInstanceTheReceiverDoesNotKnowDropsTheWholeMessage) {
    CGameSprite* stranger = Creature(CPoint(8, 8));
    stranger->m_remotePlayerID = HOST_PLAYER;
    // The sender can write this id because the creature carries it, but the receiver has no entry
    // for it, so only the reading side fails.
    stranger->m_remoteObjectID = REMOTE_ID + 1; // not in the control table
    CAIResponse response;
    CAIAction action = NamedAction();
    response.Add(action);
    // The instance is set after the first Add, so the action that cannot be resolved comes second
    // in the response.
    action.m_object.m_instance = stranger->m_id;
    response.Add(action);
    CMessageInsertResponse sent(response, 0, 0, m_target->m_id, m_target->m_id);
    CMessageInsertResponse received({}, 0, 0, -1, -1);
    EXPECT_EQ(Read(received, Wire(sent)), 0);
    // A count of 0 rules out a half-filled response that keeps the actions read before the
    // failure.
    EXPECT_EQ(received.m_response.m_actions.GetCount(), 0);

    // Known to the table it resolves to this machine's handle.
    m_game->m_remoteObjectArray.Add(HOST_PLAYER, REMOTE_ID + 1, stranger->m_id, 0);
    // The same message is written again and only the table has changed, so the table alone decides
    // between refusal and success.
    ASSERT_EQ(Read(received, Wire(sent)), 1);
    ASSERT_EQ(received.m_response.m_actions.GetCount(), 2);
    EXPECT_EQ(received.m_response.m_actions.GetTail()->m_object.m_instance, stranger->m_id);

    // So does a target the receiver does not know.
    m_target->m_remoteObjectID = REMOTE_ID + 2;
    CMessageClearActions clear(m_target->m_id, m_target->m_id);
    CMessageClearActions clearReceived(-1, -1);
    // For this message an unknown target fails the read itself, unlike a trigger status, which is
    // read and then does nothing.
    EXPECT_EQ(Read(clearReceived, Wire(clear)), 0);
}

TEST_F(ScriptWire, AnInsertedActionClearsTheQueueOnlyWhereItWasMade) {
    CAIAction queued;
    queued.m_actionId = CAIAction::SMALLWAIT;
    CAIAction handed = NamedAction(); // flagged as handed over
    // The first round runs the message where it was made: the flag is set, SMALLWAIT is cleared
    // and only MOVETOPOINT remains. The second sends it through bytes, where the flag is lost, so
    // MOVETOPOINT is appended behind SMALLWAIT.
    for (const bool received : {false, true}) {
        m_target->ClearActions(0);
        m_target->AddAction(queued);
        CMessageInsertAction made(handed, m_target->m_id, m_target->m_id);
        if (!received) {
            made.Run();
            EXPECT_EQ(QueuedIds(m_target), std::vector<int16_t>({CAIAction::MOVETOPOINT})) << "cleared first";
            continue;
        }
        CMessageInsertAction arrived({}, -1, -1);
        ASSERT_EQ(Read(arrived, Wire(made)), 1);
        arrived.Run();
        EXPECT_EQ(QueuedIds(m_target), std::vector<int16_t>({CAIAction::SMALLWAIT, CAIAction::MOVETOPOINT}));
    }
}

TEST_F(ScriptWire, ATargetThatIsGoneSendsNothing) {
    // No object has the id 4242, so there is no owner or remote id to write and the result is
    // empty rather than a message with a bad target.
    CMessageSetInCutScene sent(1, 4242, 4242);
    EXPECT_TRUE(Wire(sent).empty());
}

TEST_F(ScriptWire, TheTriggerRecordCarriesEveryField) {
    // STATUSTRIGGER is combined with a small number here, and the whole id is compared on arrival,
    // so losing either part would fail.
    CAITrigger trigger(CAITrigger::STATUSTRIGGER | 0x21, 9);
    trigger.m_object.m_name = "Guard";
    trigger.m_flags = 1;
    trigger.m_int2 = -2;
    trigger.m_int3 = 3;
    trigger.m_string1 = "a";
    trigger.m_string2 = "bc";
    CMessageSetTrigger sent(trigger, m_target->m_id, m_target->m_id);
    const std::vector<uint8_t> wire = Wire(sent);
    // 52 fixed bytes and the texts "Guard", "a" and "bc" give 63 with the header.
    ASSERT_EQ(wire.size(), 3u + 52u + 5u + 1u + 2u);
    CMessageSetTrigger received(CAITrigger(0, 0), -1, -1);
    ASSERT_EQ(Read(received, wire), 1);
    EXPECT_EQ(received.m_trigger.m_triggerId, trigger.m_triggerId);
    EXPECT_EQ(received.m_trigger.m_int1, 9);
    EXPECT_EQ(received.m_trigger.m_object.m_name, CString("Guard"));
    EXPECT_EQ(received.m_trigger.m_flags, 1u);
    EXPECT_EQ(received.m_trigger.m_int2, -2);
    EXPECT_EQ(received.m_trigger.m_string2, CString("bc"));
    EXPECT_EQ(received.m_senderPlayerId, HOST_PLAYER);
    // Cut short at any byte, it is dropped.
    for (size_t cut = 3; cut < wire.size(); cut += 7) {
        // The cuts run 3, 10, 17 and so on up to 59, so the 3-byte header is always whole and the
        // missing part is always in the payload.
        std::vector<uint8_t> shorter(wire.begin(), wire.begin() + static_cast<std::ptrdiff_t>(cut));
        EXPECT_EQ(Read(received, shorter), 0) << cut;
    }
}

TEST_F(ScriptWire, TheLastObjectSkipsAPetrifiedCreatureAndTriggerZeroNamesTheLatest) {
    CAIObjectType seen;
    seen.m_name = "Seen";
    seen.m_enemyAlly = 255;
    struct Case {
        int16_t triggerId;
        uint32_t baseState;
        bool changes;
    };
    const Case cases[] = {{0, 0, true}, {6, 0, true}, {6, CGameSprite::STATE_PETRIFIED, false}};
    for (const Case& c : cases) {
        // Both copies are emptied because the cases share one creature; the petrified case would
        // otherwise still find the name left by the case before it.
        m_target->RememberedObject(c.triggerId).Set(CAIObjectType());
        m_target->RememberedObjectSent(c.triggerId).Set(CAIObjectType());
        m_target->m_baseStats.m_generalState = c.baseState;
        CMessageSetLastObject sent(seen, c.triggerId, m_target->m_id, m_target->m_id);
        const std::vector<uint8_t> wire = Wire(sent);
        ASSERT_EQ(wire.size(), 3u + 32u + 4u);
        // 99 is not the trigger id of any case, so a match afterwards shows that the id was read
        // from the bytes.
        CMessageSetLastObject received({}, 99, -1, -1);
        ASSERT_EQ(Read(received, wire), 1);
        EXPECT_EQ(received.m_triggerId, c.triggerId);
        // The petrified case has been read successfully too; it is Run that leaves the creature
        // alone, at the moment the message is carried out.
        received.Run();
        EXPECT_EQ(m_target->RememberedObject(c.triggerId).m_name == CString("Seen"), c.changes) << c.triggerId;
        EXPECT_EQ(m_target->RememberedObjectSent(c.triggerId).m_name == CString("Seen"), c.changes) << c.triggerId;
    }
}

TEST_F(ScriptWire, AnUnresolvedTriggerStatusRunsAndChangesNothing) {
    std::vector<uint8_t> wire = {CNetwork::SPEC_MSG_FLAG_ENABLED, CMessage::MSG_TYPE_CMESSAGE,
                                 CMessageTriggerStatus::MSG_SUBTYPE};
    PutWire<int32_t>(wire, HOST_PLAYER);
    // The control table has no entry for this id, so the target cannot be resolved.
    PutWire<int32_t>(wire, REMOTE_ID + 5);
    PutWire<uint32_t>(wire, 0xFF);
    PutWire<uint16_t>(wire, 1);
    PutWire<uint16_t>(wire, 1);
    CMessageTriggerStatus received(0, 0, 0, 7, 7);
    ASSERT_EQ(Read(received, wire), 1);
    // The message was built with 7 as its target, so reading must have replaced it with -1. Run
    // then has no object to act on, and the test only needs it to return.
    EXPECT_EQ(received.m_targetId, -1);
    received.Run();
}

TEST_F(ScriptWire, AShortNameKeepsAtMostEightCharactersAndAlwaysEnds) {
    struct Case {
        std::vector<uint8_t> field;
        bool read;
        const char* name;
    };
    // Each field is a length byte followed by that many characters. A length of 9 or 12 is still
    // read, but only the first eight characters are kept. A length of 5 with two characters behind
    // it fails, while a length of 0 is a valid empty name.
    const Case cases[] = {
        {{3, 'A', 'B', 'C'}, true, "ABC"},
        {{9, 'N', 'I', 'N', 'E', 'L', 'E', 'T', 'T', 'R'}, true, "NINELETT"},
        {{12, 'T', 'W', 'E', 'L', 'V', 'E', 'L', 'E', 'T', 'T', 'E', 'R'}, true, "TWELVELE"},
        {{5, 'S', 'H'}, false, ""},
        {{0}, true, ""},
    };
    for (const Case& c : cases) {
        CByteReader reader(c.field.data(), c.field.size());
        CResRef name;
        EXPECT_EQ(UnmarshalShortName(reader, name), c.read);
        // The name is compared only after a successful read, so nothing is promised about it when
        // the field is cut short.
        if (c.read) EXPECT_EQ(name.GetResRefStr(), CString(c.name));
    }
    std::vector<uint8_t> out;
    MarshalShortName(out, "LONGERTHANEIGHT");
    // Writing shortens as well: the 15 characters become 8, which with the length byte makes 9.
    EXPECT_EQ(out.size(), 9u);
    EXPECT_EQ(out[0], 8);
}

} // namespace
