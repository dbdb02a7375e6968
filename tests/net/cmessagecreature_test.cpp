// Creature messages on the wire: a clairvoyance viewer sent by the machine that controls the
// creature and read by another one.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "SpriteWorldTest.h"
#include "net/cmessagecreature.h"

namespace {

class ClairvoyanceWire : public CSpriteWorldTest {
  protected:
    static constexpr int32_t REMOTE_ID = 0x00070002;
};

// The body behind the typed header the transport adds.
std::vector<uint8_t> Received(CMessage& message) {
    uint8_t* data = nullptr;
    uint32_t length = 0;
    message.MarshalMessage(&data, &length);
    std::vector<uint8_t> received = {CMessage::MSG_TYPE_CMESSAGE, CMessageAddClairvoyance::MSG_SUBTYPE, 0};
    received.insert(received.end(), data, data + length);
    delete[] data;
    return received;
}

} // namespace

TEST_F(ClairvoyanceWire, TheReceiverFindsItsCopyOfTheCreatureAndTheViewedPoint) {
    CGameSprite* seer = Creature(CPoint(10, 10));
    seer->m_remotePlayerID = CLIENT_PLAYER;
    seer->m_remoteObjectID = REMOTE_ID;
    CMessageAddClairvoyance sent(CLIENT_PLAYER, CPoint(-3, 700), 450, seer->m_id, seer->m_id);
    const std::vector<uint8_t> body = Received(sent);
    ASSERT_EQ(body.size(), 3 + CMessageAddClairvoyance::WIRE_LENGTH);

    // On the receiving machine the same creature has its own handle.
    CGameSprite* copy = Creature(CPoint(20, 20));
    m_game->m_remoteObjectArray.Add(CLIENT_PLAYER, REMOTE_ID, copy->m_id, 0);
    CMessageAddClairvoyance received(CLIENT_PLAYER, CPoint(), 0, -1, -1);
    ASSERT_TRUE(received.UnmarshalMessage(body.data(), static_cast<uint32_t>(body.size())));
    EXPECT_EQ(received.m_targetId, copy->m_id);
    EXPECT_EQ(received.m_point, CPoint(-3, 700));
    EXPECT_EQ(received.m_duration, 450);
    EXPECT_EQ(received.m_senderPlayerId, CLIENT_PLAYER);

    // A creature the receiver does not know names nobody, so running it drops it.
    m_game->m_remoteObjectArray.Add(HOST_PLAYER, REMOTE_ID, copy->m_id, 0);
    seer->m_remotePlayerID = HOST_PLAYER + CLIENT_PLAYER;
    CMessageAddClairvoyance unknown(CLIENT_PLAYER, CPoint(5, 5), 10, seer->m_id, seer->m_id);
    const std::vector<uint8_t> strange = Received(unknown);
    ASSERT_TRUE(received.UnmarshalMessage(strange.data(), static_cast<uint32_t>(strange.size())));
    EXPECT_EQ(received.m_targetId, -1);
}

TEST_F(ClairvoyanceWire, AShortMessageChangesNothing) {
    CGameSprite* seer = Creature(CPoint(10, 10));
    CMessageAddClairvoyance sent(CLIENT_PLAYER, CPoint(64, 48), 90, seer->m_id, seer->m_id);
    std::vector<uint8_t> body = Received(sent);
    body.pop_back();
    CMessageAddClairvoyance received(CLIENT_PLAYER, CPoint(1, 2), 3, 4, 4);
    EXPECT_FALSE(received.UnmarshalMessage(body.data(), static_cast<uint32_t>(body.size())));
    EXPECT_EQ(received.m_point, CPoint(1, 2));
    EXPECT_EQ(received.m_duration, 3);
    EXPECT_EQ(received.m_targetId, 4);
}

// The other machines learn of an escape and of its end: the escaping flag keeps the creature out
// of conversations there too.
TEST_F(ClairvoyanceWire, TheEscapeMessagesSetAndClearTheEscapingFlag) {
    CGameSprite* runner = Creature(CPoint(10, 10));
    CMessageEscapeArea(runner->m_id, runner->m_id).Run();
    EXPECT_EQ(runner->m_bEscapingArea, 1);
    EXPECT_EQ(runner->CheckDialogWait(), 0);
    CMessageStopEscapeArea(runner->m_id, runner->m_id).Run();
    EXPECT_EQ(runner->m_bEscapingArea, 0);
    // A target that is gone is passed over.
    CMessageEscapeArea(0x00070002, runner->m_id).Run();
}
