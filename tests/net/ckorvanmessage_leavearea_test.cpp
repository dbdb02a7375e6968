// Scripted moves between areas in a session: the host's answers to a client's request and the
// move it carries out and announces, the client taking the announcement, and the messages that
// are refused.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LogCapture.h"
#include "SpriteWorldTest.h"
#include "net/ckorvanmessage.h"

namespace {

constexpr const char* TARGET = "AR0300";
constexpr int32_t REMOTE_ID = 0x00030002;

class LeaveAreaLuaExchange : public CSpriteWorldTest {
  protected:
    void SetUp() override {
        CSpriteWorldTest::SetUp();
        ServeAreaLayout("LEAVEWD");
        ServeArea(TARGET, "LEAVEWD");
        m_creature = Creature(CPoint(10, 10));
        m_creature->m_bGlobal = 1;
        m_game->m_lstGlobalCreatures.AddTail(m_creature->m_id);
        m_creature->m_remotePlayerID = CLIENT_PLAYER;
        m_creature->m_remoteObjectID = REMOTE_ID;
        m_game->m_remoteObjectArray.Add(CLIENT_PLAYER, REMOTE_ID, m_creature->m_id, 0);
    }
    // A request or announcement for the creature to (40, 30) of the area, facing 4.
    static std::vector<uint8_t> Record(uint8_t subtype, const char* area = TARGET) {
        std::vector<uint8_t> message = {
            0xFF, 'X', subtype, CLIENT_PLAYER, 0, 0, 0, 0x02, 0, 0x03, 0, 40, 0, 0, 0, 30, 0, 0, 0, 4, 0, 0};
        message.push_back(static_cast<uint8_t>(std::string(area).size()));
        message.insert(message.end(), area, area + std::string(area).size());
        return message;
    }
    // The answers sent to the client, in order.
    std::vector<uint8_t> Answers() const {
        std::vector<uint8_t> answers;
        for (const CSentMessage& out : SentMessages())
            if (out.m_data.size() == 4 && out.m_data[1] == 'X' && out.m_data[2] == 'r') {
                EXPECT_EQ(std::string(out.m_sPlayer), "client");
                answers.push_back(out.m_data[3]);
            }
        return answers;
    }
    bool Announced() const {
        for (const CSentMessage& out : SentMessages())
            if (out.m_data.size() >= 3 && out.m_data[1] == 'X' && out.m_data[2] == 'A' && out.m_sPlayer.IsEmpty())
                return true;
        return false;
    }
    bool Request(int32_t from, const std::vector<uint8_t>& message) {
        return m_app->m_cKorvanMessage.OnLeaveAreaLuaRequestToServer(from, message.data(),
                                                                     static_cast<uint32_t>(message.size()));
    }

    CGameSprite* m_creature = nullptr;
};

} // namespace

// Paused the host asks for another try; in a conversation it refuses, unless it waits for a
// signal; an area it has loaded needs no arbitration; otherwise it grants the move, loads the
// area and announces the move, leaving the client's creature to the client.
TEST_F(LeaveAreaLuaExchange, TheHostAnswersByItsStateAndCarriesOutWhatItGrants) {
    OpenSession(true);
    const std::vector<uint8_t> request = Record(CKorvanMessage::MSG_SUBTYPE_LEAVEAREALUA_PERMIT_REQUEST);
    m_app->m_pEngineWorld->m_bPaused = 1;
    EXPECT_TRUE(Request(CLIENT_PLAYER, request));
    m_app->m_pEngineWorld->m_bPaused = 0;
    m_game->m_cGameSave.m_inputMode = CMachineStates::INPUT_MODE_LEAD;
    EXPECT_TRUE(Request(CLIENT_PLAYER, request));
    m_app->m_cKorvanMessage.m_bInBlockingWait = 1;
    EXPECT_TRUE(Request(CLIENT_PLAYER, request));
    m_app->m_cKorvanMessage.m_bInBlockingWait = 0;
    m_game->m_cGameSave.m_inputMode = 0;
    EXPECT_EQ(m_game->GetArea(TARGET), nullptr);
    EXPECT_FALSE(Announced());
    EXPECT_EQ(Answers(),
              (std::vector<uint8_t>{CKorvanMessage::LEAVEAREALUA_ASKAGAINLATERYOUTOOL,
                                    CKorvanMessage::LEAVEAREALUA_REFUSED, CKorvanMessage::LEAVEAREALUA_DONTCARE}));
    ClearSentMessages();
    EXPECT_TRUE(Request(CLIENT_PLAYER, request));
    EXPECT_NE(m_game->GetArea(TARGET), nullptr);
    EXPECT_EQ(m_creature->m_pArea, m_area) << "the client moves its own creature";
    // The move's waits pump the network, which ends this stand-in session (it has no transport)
    // and drops what was queued: the announcement and the waits are the session kit's tests
    // (careatransitionwait_test). Opened again, the loaded area needs no arbitration.
    OpenSession(true);
    ClearSentMessages();
    EXPECT_TRUE(Request(CLIENT_PLAYER, request));
    EXPECT_EQ(Answers(), (std::vector<uint8_t>{CKorvanMessage::LEAVEAREALUA_DONTCARE}));
}

// Requests from outside the session, to a client, cut short or naming more than a resource name
// are not answered; the client takes the host's answer and announcement only from the host.
TEST_F(LeaveAreaLuaExchange, MessagesFromTheWrongMachineOrDamagedAreRefused) {
    OpenSession(true);
    std::vector<uint8_t> request = Record(CKorvanMessage::MSG_SUBTYPE_LEAVEAREALUA_PERMIT_REQUEST);
    CLogCapture log;
    EXPECT_FALSE(Request(44, request));
    std::vector<uint8_t> cut = request;
    cut.pop_back();
    EXPECT_FALSE(Request(CLIENT_PLAYER, cut));
    EXPECT_FALSE(Request(CLIENT_PLAYER, Record(CKorvanMessage::MSG_SUBTYPE_LEAVEAREALUA_PERMIT_REQUEST, "AREA12345")));
    EXPECT_TRUE(Answers().empty());
    EXPECT_EQ(m_game->GetArea(TARGET), nullptr);

    OpenSession(false);
    EXPECT_FALSE(Request(HOST_PLAYER, request)) << "a client arbitrates nothing";
    const std::vector<uint8_t> announcement = Record(CKorvanMessage::MSG_SUBTYPE_LEAVEAREALUA_ANNOUNCEMENT);
    CKorvanMessage& messages = m_app->m_cKorvanMessage;
    EXPECT_FALSE(messages.OnLeaveAreaLuaAnnouncement(CLIENT_PLAYER, announcement.data(),
                                                     static_cast<uint32_t>(announcement.size())));
    EXPECT_EQ(m_game->GetArea(TARGET), nullptr);
    const uint8_t answer[] = {0xFF, 'X', 'r', CKorvanMessage::LEAVEAREALUA_GRANTED};
    EXPECT_FALSE(messages.OnLeaveAreaLuaReplyFromServer(CLIENT_PLAYER, answer, sizeof answer));
    const uint8_t strange[] = {0xFF, 'X', 'r', 9};
    EXPECT_FALSE(messages.OnLeaveAreaLuaReplyFromServer(HOST_PLAYER, strange, sizeof strange));
    EXPECT_EQ(messages.m_bLeaveAreaLuaReplyReceived, 0);
    EXPECT_GE(log.Lines().size(), 6u);
}

// The host's announcement moves the creature this machine controls into the area, which it loads,
// on the nearest open cell to the point with the facing, selected.
TEST_F(LeaveAreaLuaExchange, TheClientCarriesOutTheHostsAnnouncement) {
    OpenSession(false);
    HostSendsArea(TARGET);
    const std::vector<uint8_t> announcement = Record(CKorvanMessage::MSG_SUBTYPE_LEAVEAREALUA_ANNOUNCEMENT);
    EXPECT_TRUE(m_app->m_cKorvanMessage.OnLeaveAreaLuaAnnouncement(HOST_PLAYER, announcement.data(),
                                                                   static_cast<uint32_t>(announcement.size())));
    CGameArea* area = m_game->GetArea(TARGET);
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(m_creature->m_pArea, area);
    EXPECT_EQ(CGameSprite::CellOf(m_creature->m_pos), CPoint(2, 2));
    EXPECT_EQ(m_creature->m_nDirection, 4);
    EXPECT_EQ(m_game->m_bPartyAreaTransition, 0);
}
