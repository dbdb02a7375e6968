// Creature messages that change another machine's copy: each leaves the machine that makes it
// through the handler's routing at its exact length, and the machine it is for reads it back and
// changes its copy of the creature; a cut message or one naming an unknown creature changes
// nothing.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "LogCapture.h"
#include "SessionKit.h"
#include "creature/objcreature.h"
#include "net/ckorvanmessage.h"
#include "net/cmessage.h"
#include "net/cmessageai.h"
#include "net/cmessageareaobject.h"
#include "net/cmessagecreature.h"
#include "net/cmessagedialog.h"
#include "script/caitrigger.h"

namespace {

class CrossingMessages : public CSessionKitTest {
  protected:
    static constexpr int32_t REMOTE_ID = 0x601;

    void SetUp() override {
        CSessionKitTest::SetUp();
        Open(false);
        m_creature = Make<CGameSprite>(CPoint(100, 100));
        m_creature->m_remotePlayerID = HOST_PLAYER;
        m_creature->m_remoteObjectID = REMOTE_ID;
        m_game->m_remoteObjectArray.Add(HOST_PLAYER, REMOTE_ID, m_creature->m_id, 1);
    }
    // This process plays the machine of that player from now on.
    void BecomeMachineOf(int32_t player) { m_app->m_cNetwork.m_idLocalPlayer = player; }
    int Received(const std::vector<uint8_t>& wire, int slot) {
        return m_app->m_cMessageHandler.HandleReceived(slot, wire.data(), static_cast<uint32_t>(wire.size()));
    }

    // The client's machine sees the host's creature become visible: the one trigger message it
    // sends, which goes to the host.
    std::vector<uint8_t> ClientsTriggerForTheCreature() {
        BecomeMachineOf(CLIENT_PLAYER);
        ClearSentMessages();
        m_app->m_cMessageHandler.AddMessage(
            new CMessageSetTrigger(CAITrigger(CAITrigger::BECAMEVISIBLE, 0), m_creature->m_id, m_creature->m_id), 0);
        DropMessages();
        const std::vector<CSentMessage> sent = Sent(CMessage::MSG_TYPE_CMESSAGE, CMessageSetTrigger::MSG_SUBTYPE);
        EXPECT_EQ(sent.size(), 1u);
        if (sent.empty()) return {};
        EXPECT_EQ(sent[0].m_sPlayer, CString("host"));
        return sent[0].m_data;
    }

    CGameSprite* m_creature = nullptr;
};

// One message: how the sending machine makes it, its payload length, whether it goes from a
// client to the host that controls the creature (SEND) or from the controlling host to the
// others, the state the receiver starts from and what it reads afterwards.
struct CrossingCase {
    const char* name;
    std::function<CMessage*(int32_t id)> make;
    uint32_t payload;
    bool toController;
    std::function<void(CGameSprite&)> prime;
    // Whether the receiver's copy shows the change.
    std::function<bool(const CGameSprite&)> arrived;
};

} // namespace

TEST_F(CrossingMessages, EachArrivesWholeAndChangesTheOtherMachinesCreature) {
    const std::vector<CrossingCase> cases = {
        {"drop path", [](int32_t id) { return new CMessageDropPath(id, id); }, 8, true,
         [](CGameSprite& c) {
             c.DropPath();
             c.m_pPath = new int32_t[2]{1, 2};
             c.m_nPath = 2;
             c.SetSequence(CGameSprite::SEQ_WALK);
             c.m_bSpriteUpdateOwed = 0;
         },
         [](const CGameSprite& c) {
             // The controller owes the others its state.
             return c.m_pPath == nullptr && c.m_nPath == 0 && c.m_nSequence == CGameSprite::SEQ_READY &&
                    c.m_bSpriteUpdateOwed == 1;
         }},
        {"start follow", [](int32_t id) { return new CMessageStartFollow(id, id); }, 8, true,
         [](CGameSprite& c) { c.m_bFollowing = 0; }, [](const CGameSprite& c) { return c.m_bFollowing == 1; }},
        {"stop follow", [](int32_t id) { return new CMessageStopFollow(id, id); }, 8, true,
         [](CGameSprite& c) {
             c.m_bFollowing = 1;
             c.m_followLeaderId = 77;
         },
         [](const CGameSprite& c) { return c.m_bFollowing == 0 && c.m_followLeaderId == -1; }},
        {"command pause", [](int32_t id) { return new CMessageSetCommandPause(-300, id, id); }, 10, true,
         [](CGameSprite& c) { c.m_nCommandPause = 0; }, [](const CGameSprite& c) { return c.m_nCommandPause == -300; }},
        {"force action pick", [](int32_t id) { return new CMessageSetForceActionPick(1, id, id); }, 9, true,
         [](CGameSprite& c) { c.m_bForceScriptPass = 0; },
         [](const CGameSprite& c) { return c.m_bForceScriptPass == 1; }},
        {"make global", [](int32_t id) { return new CMessageMakeGlobal(id, id); }, 8, false,
         [](CGameSprite& c) { c.m_bGlobal = 0; }, [](const CGameSprite& c) { return c.m_bGlobal == 1; }},
        {"stop actions", [](int32_t id) { return new CMessageStopActions(id, id); }, 8, false,
         [](CGameSprite& c) {
             c.m_ptDestMarker = CPoint(40, 50);
             c.DropPath();
             c.m_pPath = new int32_t[1]{3};
             c.m_nPath = 1;
             c.SetSequence(CGameSprite::SEQ_WALK);
         },
         [](const CGameSprite& c) {
             return c.m_ptDestMarker == CPoint(-1, -1) && c.m_pPath == nullptr &&
                    c.m_nSequence == CGameSprite::SEQ_READY;
         }},
        {"current action id", [](int32_t id) { return new CMessageSetCurrentActionId(0x1234, id, id); }, 10, false,
         [](CGameSprite& c) { c.m_nAnnouncedActionId = 0; },
         [](const CGameSprite& c) { return c.m_nAnnouncedActionId == 0x1234; }},
        {"in store", [](int32_t id) { return new CMessageSetInStore(1, id, id); }, 9, false,
         [](CGameSprite& c) { c.m_bInStore = 0; }, [](const CGameSprite& c) { return c.m_bInStore == 1; }},
    };
    for (const CrossingCase& entry : cases) {
        SCOPED_TRACE(entry.name);
        // The sender: a client asking the host for a change of the host's creature, or the host
        // telling the others about its own.
        BecomeMachineOf(entry.toController ? CLIENT_PLAYER : HOST_PLAYER);
        ClearSentMessages();
        CMessage* message = entry.make(m_creature->m_id);
        const uint8_t subtype = message->GetMsgSubType();
        m_app->m_cMessageHandler.AddMessage(message, 0);
        DropMessages();
        const std::vector<CSentMessage> sent = Sent(CMessage::MSG_TYPE_CMESSAGE, subtype);
        ASSERT_EQ(sent.size(), 1u) << "the message leaves the machine";
        EXPECT_EQ(sent[0].m_sPlayer, CString(entry.toController ? "host" : "")) << "to whom";
        const std::vector<uint8_t> wire = sent[0].m_data;
        ASSERT_EQ(wire.size(), 3 + entry.payload);

        // The receiver.
        BecomeMachineOf(entry.toController ? HOST_PLAYER : CLIENT_PLAYER);
        const int from = entry.toController ? CLIENT_SLOT : HOST_SLOT;
        std::vector<uint8_t> unknown = wire;
        unknown[7] ^= 0x40; // another object id of the same player
        std::vector<uint8_t> longer = wire;
        longer.push_back(0);
        for (const std::vector<uint8_t>& refused :
             {std::vector<uint8_t>(wire.begin(), wire.end() - 1), longer, unknown}) {
            entry.prime(*m_creature);
            EXPECT_EQ(Received(refused, from), 0);
            EXPECT_FALSE(entry.arrived(*m_creature)) << refused.size() << " bytes";
        }
        // Only the machine the message is for takes it.
        if (entry.toController) {
            BecomeMachineOf(THIRD_PLAYER);
            entry.prime(*m_creature);
            EXPECT_EQ(Received(wire, from), 0) << "not where the creature is controlled";
            EXPECT_FALSE(entry.arrived(*m_creature));
            BecomeMachineOf(HOST_PLAYER);
        }
        entry.prime(*m_creature);
        ASSERT_EQ(Received(wire, from), 1);
        EXPECT_TRUE(entry.arrived(*m_creature));
    }
    m_creature->DropPath();
}

// A client's creature saw, hit or heard the host's: the trigger goes to the host, which gives it
// to its creature; the wire names the target only, so the target's controller being the host is
// no reason to refuse it. A machine that does not control the target still turns it away.
TEST_F(CrossingMessages, AClientsTriggerForTheHostsCreatureIsAppliedThere) {
    const std::vector<uint8_t> wire = ClientsTriggerForTheCreature();
    ASSERT_FALSE(wire.empty());
    const auto pending = [this] { return m_creature->m_pendingTriggers.GetCount(); };

    BecomeMachineOf(THIRD_PLAYER);
    const auto before = pending();
    EXPECT_EQ(Received(wire, CLIENT_SLOT), 0) << "not where the creature is controlled";
    EXPECT_EQ(pending(), before);

    BecomeMachineOf(HOST_PLAYER);
    CLogCapture log;
    ASSERT_EQ(Received(wire, CLIENT_SLOT), 1);
    ASSERT_EQ(pending(), before + 1);
    EXPECT_EQ(m_creature->m_pendingTriggers.GetTail()->m_triggerId, CAITrigger::BECAMEVISIBLE);
    EXPECT_FALSE(log.HasPart("refused"));
}

// The host has just given the creature to the client, and the client, not told yet, sent a
// trigger for it to the host: the host sends it back after the news of the change, so the client
// has taken the creature over when the trigger comes. A SEND message about a creature that a third
// machine controls is refused as ever and passed on to nobody.
TEST_F(CrossingMessages, AMessageForACreatureJustGivenToItsSenderGoesBackAfterTheNews) {
    const std::vector<uint8_t> wire = ClientsTriggerForTheCreature();
    ASSERT_FALSE(wire.empty());

    BecomeMachineOf(HOST_PLAYER);
    m_app->m_cNetwork.m_bHosting = 1;
    ASSERT_EQ(m_game->m_remoteObjectArray.ChangeControl(HOST_PLAYER, REMOTE_ID, CLIENT_PLAYER, 0x777, 0), 1);
    ASSERT_EQ(m_creature->m_remotePlayerID, CLIENT_PLAYER);
    const auto pending = [this] { return m_creature->m_pendingTriggers.GetCount(); };
    const auto before = pending();
    ClearSentMessages();
    CLogCapture log;
    EXPECT_EQ(Received(wire, CLIENT_SLOT), 0);
    EXPECT_EQ(pending(), before) << "not run where the creature is no longer controlled";
    EXPECT_FALSE(log.HasPart("refused"));
    int news = -1, back = -1;
    const std::vector<CSentMessage> out = SentMessages();
    for (size_t i = 0; i < out.size(); ++i) {
        const std::vector<uint8_t>& data = out[i].m_data;
        if (data.size() < 3) continue;
        if (data[1] == CKorvanMessage::MSG_TYPE_OBJECT && data[2] == CKorvanMessage::MSG_SUBTYPE_OBJECT_CONTROL)
            news = static_cast<int>(i);
        if (data[1] == CMessage::MSG_TYPE_CMESSAGE && data[2] == CMessageSetTrigger::MSG_SUBTYPE) {
            back = static_cast<int>(i);
            EXPECT_EQ(out[i].m_sPlayer, CString("client"));
        }
    }
    ASSERT_NE(back, -1) << "the trigger was lost";
    ASSERT_NE(news, -1) << "the change of control never went";
    EXPECT_LT(news, back);

    ASSERT_EQ(m_game->m_remoteObjectArray.ChangeControl(CLIENT_PLAYER, 0x777, THIRD_PLAYER, 0x888, 0), 1);
    ClearSentMessages();
    log.Clear();
    EXPECT_EQ(Received(wire, CLIENT_SLOT), 0);
    EXPECT_TRUE(log.HasPart("Game-state message 52 from player 9 refused: it is not that player's to send here"));
    EXPECT_TRUE(Sent(CMessage::MSG_TYPE_CMESSAGE, CMessageSetTrigger::MSG_SUBTYPE).empty());
    EXPECT_EQ(pending(), before);
}

// Only the low byte of the forced-pick value travels; a received value is that byte.
TEST_F(CrossingMessages, TheForcedPickValueTravelsAsOneByte) {
    BecomeMachineOf(CLIENT_PLAYER);
    CMessageSetForceActionPick out(0x1FF, m_creature->m_id, m_creature->m_id);
    uint8_t* data = nullptr;
    uint32_t length = 0;
    out.MarshalMessage(&data, &length);
    ASSERT_EQ(length, 9u);
    EXPECT_EQ(data[8], 0xFF);
    std::vector<uint8_t> wire = {CNetwork::SPEC_MSG_FLAG_ENABLED, CMessage::MSG_TYPE_CMESSAGE, out.GetMsgSubType()};
    wire.insert(wire.end(), data, data + length);
    delete[] data;
    CMessageSetForceActionPick in(7, -1, -1);
    ASSERT_EQ(in.UnmarshalMessage(wire.data(), static_cast<uint32_t>(wire.size())), 1);
    EXPECT_EQ(in.m_value, 0xFF);
    EXPECT_EQ(in.m_targetId, m_creature->m_id);
}

// A creature gone on the sending machine sends nothing.
TEST_F(CrossingMessages, NothingLeavesForACreatureThatIsGone) {
    BecomeMachineOf(CLIENT_PLAYER);
    for (CMessage* message :
         std::vector<CMessage*>{new CMessageDropPath(-1, 0x7FFF), new CMessageStopFollow(-1, 0x7FFF),
                                new CMessageSetCommandPause(1, -1, 0x7FFF)}) {
        uint8_t* data = nullptr;
        uint32_t length = 7;
        message->MarshalMessage(&data, &length);
        EXPECT_EQ(length, 0u);
        EXPECT_EQ(data, nullptr);
        delete message;
    }
}
