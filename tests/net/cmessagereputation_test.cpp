// The party's reputation and a member's happiness between the machines of a session.
#include "MessageWire.h"
#include "WorldTest.h"
#include "creature/objcreature.h"
#include "net/cmessagecreature.h"
#include "net/cmessagereputation.h"
#include "net/cmessagetext.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class ReputationBetweenMachines : public CWorldTest {
  protected:
    // The message's bytes as they travel: the typed header, then its payload.
    static std::vector<uint8_t> Wire(CMessage& message) { return MessageWire(message); }
    // The reputation changes waiting for the other machines.
    std::vector<std::vector<uint8_t>> SentChanges() {
        std::vector<std::vector<uint8_t>> changes;
        for (const CSentMessage& sent : SentMessages()) {
            if (sent.m_data.size() > 2 && sent.m_data[1] == CMessage::MSG_TYPE_CMESSAGE &&
                sent.m_data[2] == CMessageReputationChange::MSG_SUBTYPE)
                changes.push_back(sent.m_data);
        }
        return changes;
    }
    CGameSprite* Member() {
        CGameSprite* member = Make<CGameSprite>();
        m_game->m_characterFixedOrder[m_game->m_nCharacters] = member->m_id;
        m_game->m_characterPortraits[m_game->m_nCharacters++] = member->m_id;
        return member;
    }
};

} // namespace

TEST_F(ReputationBetweenMachines, AChangeGoesToTheOthersWhoApplyItWithoutSendingItBack) {
    CGameSprite* protagonist = Member();
    protagonist->m_remotePlayerID = HOST_PLAYER;
    protagonist->m_remoteObjectID = 31;
    m_game->m_remoteObjectArray.Add(HOST_PLAYER, 31, protagonist->m_id, 1);
    OpenSession(true);
    m_game->m_nReputation = 100;
    m_game->ReputationAdjustment(-20, 0);
    EXPECT_EQ(m_game->m_nReputation, 80);
    const std::vector<std::vector<uint8_t>> sent = SentChanges();
    ASSERT_EQ(sent.size(), 1u);
    ASSERT_EQ(sent[0].size(), 3u + CMessageReputationChange::WIRE_LENGTH);
    EXPECT_EQ(static_cast<int16_t>(sent[0][11] | sent[0][12] << 8), -20);

    // An absolute change travels as the difference it made, before it was held to the bounds.
    ClearSentMessages();
    m_game->ReputationAdjustment(250, 1);
    EXPECT_EQ(m_game->m_nReputation, 200);
    ASSERT_EQ(SentChanges().size(), 1u);
    EXPECT_EQ(static_cast<int16_t>(SentChanges()[0][11] | SentChanges()[0][12] << 8), 170);

    // Received from a client: applied here, not sent on.
    ClearSentMessages();
    m_game->m_nReputation = 100;
    CMessageReputationChange received(0, -1, -1);
    ASSERT_EQ(received.UnmarshalMessage(sent[0].data(), static_cast<uint32_t>(sent[0].size())), 1);
    EXPECT_EQ(received.m_change, -20);
    EXPECT_EQ(received.m_protagonist, protagonist->m_id);
    EXPECT_EQ(received.m_targetId, -1) << "the change is the party's, whoever sends it";
    received.m_senderPlayerId = CLIENT_PLAYER;
    received.Run();
    EXPECT_EQ(m_game->m_nReputation, 80);
    EXPECT_EQ(CMessageReputationChange::s_bApplying, 0);
    EXPECT_TRUE(SentChanges().empty());

    for (uint32_t length : {3u, 3u + CMessageReputationChange::WIRE_LENGTH - 1}) {
        CMessageReputationChange cut(7, -1, -1);
        EXPECT_EQ(cut.UnmarshalMessage(sent[0].data(), length), 0) << length;
        EXPECT_EQ(cut.m_change, 7);
    }
    std::vector<uint8_t> longer = sent[0];
    longer.push_back(0);
    CMessageReputationChange overlong(7, -1, -1);
    EXPECT_EQ(overlong.UnmarshalMessage(longer.data(), static_cast<uint32_t>(longer.size())), 0);
}

TEST_F(ReputationBetweenMachines, HappinessReachesTheMemberWhereItIsControlled) {
    CGameSprite* member = Member();
    member->m_remotePlayerID = HOST_PLAYER;
    member->m_remoteObjectID = 12;
    m_game->m_remoteObjectArray.Add(HOST_PLAYER, 12, member->m_id, 1);
    CMessageSetHappiness sent(-150, member->m_id, member->m_id);
    const std::vector<uint8_t> wire = Wire(sent);
    ASSERT_EQ(wire.size(), 3u + CMessageSetHappiness::WIRE_LENGTH);

    CMessageSetHappiness received(0, -1, -1);
    ASSERT_EQ(received.UnmarshalMessage(wire.data(), static_cast<uint32_t>(wire.size())), 1);
    EXPECT_EQ(received.m_targetId, member->m_id);
    received.Run();
    EXPECT_EQ(member->m_nHappiness, -150);

    CMessageSetHappiness cut(5, -1, -1);
    EXPECT_EQ(cut.UnmarshalMessage(wire.data(), static_cast<uint32_t>(wire.size() - 1)), 0);
    // A target that is no creature (gone, or never known here) changes nothing.
    CMessageSetHappiness nobody(99, -1, -1);
    nobody.Run();
    EXPECT_EQ(member->m_nHappiness, -150);
}

// On a client the change goes to every other machine (the host relays it), and here it reaches
// only the member this machine controls: its happiness and its reputation effect; the line
// telling of it is the host's to show.
TEST_F(ReputationBetweenMachines, AClientsChangeTravelsAndTouchesOnlyTheMembersItControls) {
    CGameSprite* own = Member();
    own->m_remotePlayerID = CLIENT_PLAYER;
    CGameSprite* hosts = Member();
    hosts->m_remotePlayerID = HOST_PLAYER;
    OpenSession(false);
    m_game->m_nReputation = 100;
    DropMessages();
    ClearSentMessages();
    m_game->ReputationAdjustment(30, 0);
    EXPECT_EQ(m_game->m_nReputation, 130);
    const std::vector<std::vector<uint8_t>> sent = SentChanges();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(static_cast<int16_t>(sent[0][11] | sent[0][12] << 8), 30);
    for (const CSentMessage& out : SentMessages()) {
        ASSERT_GT(out.m_data.size(), 2u);
        EXPECT_NE(out.m_data[2], CMessageSetHappiness::MSG_SUBTYPE) << "nothing for the host's member";
        EXPECT_NE(out.m_data[2], 16) << "no feedback line from a client";
        EXPECT_NE(out.m_data[2], 17) << "no feedback line from a client";
    }
    const std::vector<CMessageSetHappiness*> happiness = Queued<CMessageSetHappiness>();
    ASSERT_EQ(happiness.size(), 1u);
    EXPECT_EQ(happiness[0]->m_targetId, own->m_id);
    for (const CMessageAddEffect* effect : Queued<CMessageAddEffect>())
        EXPECT_EQ(effect->m_targetId, own->m_id);
    EXPECT_EQ(Queued<CMessageAddEffect>().size(), 1u);
    EXPECT_TRUE(Queued<CMessageDisplayText>().empty());
    EXPECT_TRUE(Queued<CMessageDisplayTextRef>().empty());
}
