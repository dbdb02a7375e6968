// Creature messages on the wire: a clairvoyance viewer sent by the machine that controls the
// creature and read by another one.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "SpriteWorldTest.h"
#include "net/ckorvanmessage.h"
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

namespace {

// A creature controlled on the host, and the copy of it a client knows through its control
// table; what the host marshals, the client reads onto the copy.
class SpriteUpdateWire : public CSpriteWorldTest {
  protected:
    static constexpr int32_t REMOTE_ID = 0x00070005;
    void SetUp() override {
        CSpriteWorldTest::SetUp();
        m_creature = Creature(CPoint(10, 10));
        m_creature->m_remotePlayerID = HOST_PLAYER;
        m_creature->m_remoteObjectID = REMOTE_ID;
        m_copy = Creature(CPoint(30, 30));
        m_copy->m_remotePlayerID = HOST_PLAYER;
        m_game->m_remoteObjectArray.Add(HOST_PLAYER, REMOTE_ID, m_copy->m_id, 0);
    }
    // The body the host sends now; empty when nothing is sent.
    std::vector<uint8_t> Update() {
        CMessageSpriteUpdate message(m_creature, m_creature->m_id, m_creature->m_id);
        uint8_t* data = nullptr;
        uint32_t length = 0;
        message.MarshalMessage(&data, &length);
        std::vector<uint8_t> body(data, data + length);
        delete[] data;
        return body;
    }
    static uint16_t Flags(const std::vector<uint8_t>& body) { return static_cast<uint16_t>(body[8] | body[9] << 8); }
    CGameSprite* m_creature = nullptr;
    CGameSprite* m_copy = nullptr;
};

} // namespace

TEST_F(SpriteUpdateWire, AFullUpdateCarriesEveryGroupOnceAndThenOnlyWhatChanged) {
    m_creature->m_lastUpdate.Initialize(1);
    std::vector<uint8_t> full = Update();
    ASSERT_GE(full.size(), 10u);
    EXPECT_EQ(Flags(full), CMessageSpriteUpdate::FLAG_ALL);
    // 10 + movement 13 + 8 + 2 + 2 + 4 + 4 + 10 + icons 2 + 5 + 11 + area (1 + 6) + 32 + 3.
    EXPECT_EQ(full.size(), 10u + 13 + 8 + 2 + 2 + 4 + 4 + 10 + 2 + 5 + 11 + 7 + 32 + 3);
    EXPECT_EQ(m_creature->m_lastUpdate.m_sendAll, 0);
    EXPECT_TRUE(Update().empty()) << "nothing changed";
    // Translucency alone is never a reason to send.
    m_creature->m_baseStats.m_translucency = 90;
    EXPECT_TRUE(Update().empty());
    // A change of hit points names the area too; a change of DONOTJUMP sends the walk.
    m_creature->m_baseStats.m_hitPoints = 7;
    EXPECT_EQ(Flags(Update()), CMessageSpriteUpdate::FLAG_HITPOINTS | CMessageSpriteUpdate::FLAG_AREA);
    m_creature->m_derivedStats.SetAtOffset(CDerivedStats::OFFSET_DONOTJUMP, 1);
    EXPECT_EQ(Flags(Update()), CMessageSpriteUpdate::FLAG_INFREQUENT | CMessageSpriteUpdate::FLAG_MOVEMENT |
                                   CMessageSpriteUpdate::FLAG_POSITION | CMessageSpriteUpdate::FLAG_SEQUENCE |
                                   CMessageSpriteUpdate::FLAG_FACING | CMessageSpriteUpdate::FLAG_AREA);
    // A walker reports neither position nor facing while its sequence stays.
    m_creature->m_nSequence = CGameSprite::SEQ_WALK;
    EXPECT_NE(Flags(Update()) & CMessageSpriteUpdate::FLAG_MOVEMENT, 0);
    m_creature->m_pos.x += 5;
    m_creature->m_nDirection = 3;
    EXPECT_TRUE(Update().empty());
    // A creature gone sends nothing.
    CMessageSpriteUpdate gone(nullptr, -1, 0x07FF07FF);
    uint8_t* data = nullptr;
    uint32_t length = 9;
    gone.MarshalMessage(&data, &length);
    EXPECT_EQ(length, 0u);
}

TEST_F(SpriteUpdateWire, TheClientsCopyTakesTheHostsStateAndOnlyWholeBodiesAreRead) {
    OpenSession(false);
    m_creature->m_lastUpdate.Initialize(1);
    m_creature->m_baseStats.m_hitPoints = 23;
    m_creature->m_derivedStats.SetAtOffset(CDerivedStats::OFFSET_MAXHITPOINTS, 40);
    m_creature->m_derivedStats.SetAtOffset(CDerivedStats::OFFSET_ARMORCLASS, 4);
    m_creature->m_typeAI.m_enemyAlly = CAIObjectType::EA_ENEMY;
    m_creature->m_portraitIcons = {39, 5};
    m_creature->m_derivedStats.SetSpellState(200, true);
    m_creature->m_nDirection = 6;
    const std::vector<uint8_t> body = Update();
    ASSERT_FALSE(body.empty());
    for (size_t cut = 0; cut < body.size(); ++cut) {
        CMessageSpriteUpdate part(nullptr, 5, 5);
        EXPECT_FALSE(part.UnmarshalMessage(body.data(), static_cast<uint32_t>(cut))) << cut;
        EXPECT_EQ(part.m_targetId, 5);
    }
    std::vector<uint8_t> longer = body;
    longer.push_back(0);
    CMessageSpriteUpdate padded(nullptr, 5, 5);
    EXPECT_FALSE(padded.UnmarshalMessage(longer.data(), static_cast<uint32_t>(longer.size())));

    CMessageSpriteUpdate in(nullptr, -1, -1);
    ASSERT_TRUE(in.UnmarshalMessage(body.data(), static_cast<uint32_t>(body.size())));
    EXPECT_EQ(in.m_targetId, m_copy->m_id);
    in.Run();
    EXPECT_EQ(m_copy->m_baseStats.m_hitPoints, 23);
    EXPECT_EQ(m_copy->m_derivedStats.GetAtOffset(CDerivedStats::OFFSET_MAXHITPOINTS), 40);
    EXPECT_EQ(m_copy->m_derivedStats.GetAtOffset(CDerivedStats::OFFSET_ARMORCLASS), 4);
    EXPECT_EQ(m_copy->m_typeAI.m_enemyAlly, CAIObjectType::EA_ENEMY);
    EXPECT_EQ(m_copy->m_portraitIcons, (std::vector<int32_t>{39, 5}));
    EXPECT_TRUE(m_copy->m_derivedStats.GetSpellState(200));
    EXPECT_EQ(m_copy->m_pos, m_creature->m_pos) << "a full update puts the copy exactly on the host's point";
    EXPECT_EQ(m_copy->m_nNewDirection, 6) << "it turns to the host's facing";

    // The machine that controls the creature never applies an update about it.
    m_copy->m_remotePlayerID = CLIENT_PLAYER;
    in.m_hitPoints = 1;
    in.Run();
    EXPECT_EQ(m_copy->m_baseStats.m_hitPoints, 23);
}

TEST_F(SpriteUpdateWire, AJumpTellsTheOtherMachinesWhereTheCreatureStands) {
    OpenSession(true);
    m_app->m_cKorvanMessage.m_outgoing.clear();
    m_creature->JumpToPoint(Centre(CPoint(50, 40)), 1, 0, 0, 1);
    Pump();
    int updates = 0;
    for (const CKorvanMessage::COutgoing& message : m_app->m_cKorvanMessage.m_outgoing)
        if (message.m_data.size() > 13 && message.m_data[2] == CMessageSpriteUpdate::MSG_SUBTYPE) {
            ++updates;
            const std::vector<uint8_t> body(message.m_data.begin() + 3, message.m_data.end());
            CMessageSpriteUpdate in(nullptr, -1, -1);
            ASSERT_TRUE(in.UnmarshalMessage(body.data(), static_cast<uint32_t>(body.size())));
            EXPECT_NE(in.m_flags & CMessageSpriteUpdate::FLAG_POSITION, 0);
            EXPECT_EQ(in.m_pos, m_creature->m_pos);
        }
    EXPECT_EQ(updates, 1);
}
