// The world clock in a session: a client's jump of the world time is asked of the host, which
// moves its own clock and tells every machine the new time; requests from anyone but a player of
// the session, or cut short, change nothing.
#include "SessionKit.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "LogCapture.h"
#include "game/ctimerworld.h"
#include "game/vangame.h"
#include "net/ckorvanmessage.h"
#include "net/cmultiplayersettings.h"

namespace {

class SessionTime : public CSessionKitTest {
  protected:
    static std::vector<uint8_t> Ticks(uint32_t ticks) {
        return {static_cast<uint8_t>(ticks), static_cast<uint8_t>(ticks >> 8), static_cast<uint8_t>(ticks >> 16),
                static_cast<uint8_t>(ticks >> 24)};
    }
    static uint32_t U32(const std::vector<uint8_t>& data, size_t at) {
        return data[at] | data[at + 1] << 8 | data[at + 2] << 16 | static_cast<uint32_t>(data[at + 3]) << 24;
    }
    CKorvanMessage& Layer() { return m_app->m_cKorvanMessage; }
};

} // namespace

// The client's jump goes to the host as 'T','c' with the ticks; its own clock waits for the
// host's synchronisation.
TEST_F(SessionTime, AClientsJumpOfTheClockIsAskedOfTheHost) {
    Open(false, 2);
    CTimerWorld& timer = m_game->m_worldTimer;
    timer.m_gameTime = 5000;
    timer.AddCurrentTime(3600);
    EXPECT_EQ(timer.m_gameTime, 5000u) << "the client's clock follows the host's";
    const std::vector<CSentMessage> asked =
        Sent(CKorvanMessage::MSG_TYPE_TIME, CKorvanMessage::MSG_SUBTYPE_TIME_CHANGE);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(std::string(asked[0].m_sPlayer), "host");
    ASSERT_EQ(asked[0].m_data.size(), 7u);
    EXPECT_EQ(U32(asked[0].m_data, 3), 3600u);
    // A step too small to be a jump asks nothing.
    ClearSentMessages();
    timer.AddCurrentTime(CTimerWorld::MINIMUM_JUMP);
    EXPECT_TRUE(Sent(CKorvanMessage::MSG_TYPE_TIME, CKorvanMessage::MSG_SUBTYPE_TIME_CHANGE).empty());
}

// The host takes the jump of a player with the dialogue right as its own and broadcasts the new
// time, forced; a request from a player without it, from outside the session or cut short is
// dropped (logged) and changes nothing.
TEST_F(SessionTime, TheHostTakesAPlayersJumpAndTellsEveryMachine) {
    Open(true, 3);
    CTimerWorld& timer = m_game->m_worldTimer;
    timer.m_gameTime = 5000;
    std::vector<uint8_t> request =
        Message(CKorvanMessage::MSG_TYPE_TIME, CKorvanMessage::MSG_SUBTYPE_TIME_CHANGE, Ticks(3600));
    // The clock moves only for a player who may hold conversations, whose actions move it.
    CGamePermission& rights = m_game->m_multiplayerSettings.m_playerPermissions[CLIENT_SLOT];
    rights.SetAll(1);
    rights.SetSinglePermission(CGamePermission::DIALOG, 0);
    {
        CLogCapture refused;
        EXPECT_FALSE(Layer().OnTimeChangeToServer(CLIENT_SLOT, request.data(), static_cast<uint32_t>(request.size())));
        EXPECT_EQ(refused.Lines().size(), 1u);
    }
    EXPECT_EQ(timer.m_gameTime, 5000u) << "a player without the dialogue right";
    EXPECT_TRUE(Sent(CKorvanMessage::MSG_TYPE_TIME, CKorvanMessage::MSG_SUBTYPE_TIME_SYNCH_BROADCAST).empty());
    rights.SetAll(0);
    rights.SetSinglePermission(CGamePermission::DIALOG, 1);
    ASSERT_TRUE(Layer().OnTimeChangeToServer(CLIENT_SLOT, request.data(), static_cast<uint32_t>(request.size())));
    EXPECT_EQ(timer.m_gameTime, 8600u);
    const std::vector<CSentMessage> told =
        Sent(CKorvanMessage::MSG_TYPE_TIME, CKorvanMessage::MSG_SUBTYPE_TIME_SYNCH_BROADCAST);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_TRUE(told[0].m_sPlayer.IsEmpty()) << "to every machine";
    ASSERT_EQ(told[0].m_data.size(), 8u);
    EXPECT_EQ(U32(told[0].m_data, 3), 8600u);
    EXPECT_EQ(told[0].m_data[7], 1) << "forced on every clock";

    ClearSentMessages();
    CLogCapture log;
    EXPECT_FALSE(Layer().OnTimeChangeToServer(5, request.data(), static_cast<uint32_t>(request.size())))
        << "no player of the session";
    request.pop_back();
    EXPECT_FALSE(Layer().OnTimeChangeToServer(CLIENT_SLOT, request.data(), static_cast<uint32_t>(request.size())));
    EXPECT_EQ(timer.m_gameTime, 8600u);
    EXPECT_TRUE(Sent(CKorvanMessage::MSG_TYPE_TIME, CKorvanMessage::MSG_SUBTYPE_TIME_SYNCH_BROADCAST).empty());
    EXPECT_EQ(log.Lines().size(), 2u);
}
