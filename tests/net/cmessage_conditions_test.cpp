// The time-stop and imprisonment messages from another machine: they act only when the host or
// the creature's controlling player sent them.
#include "net/cmessagecreature.h"

#include <gtest/gtest.h>

#include "LogCapture.h"
#include "SpriteWorldTest.h"
#include "game/vangame.h"

namespace {

// Runs each message directly with a chosen sender id, without the transport, on a creature the
// local client controls; the stranger is a listed player who is neither host nor controller.
class ConditionMessages : public CSpriteWorldTest {
  protected:
    // The time-stop test spells this id out in its expected log text, "player 11", so change both
    // together.
    static constexpr int32_t STRANGER_PLAYER = 11;

    void SetUp() override {
        CSpriteWorldTest::SetUp();
        OpenSession(false);
        m_app->m_cNetwork.AddPlayerToList(STRANGER_PLAYER, "stranger", 0, 1);
        m_creature = Creature(CPoint(10, 10));
        m_creature->m_remotePlayerID = CLIENT_PLAYER;
    }
    void TearDown() override {
        // The controller's case runs last and leaves the counter at 30.
        m_game->m_nTimeStop = 0;
        m_game->m_timeStopCasterId = -1;
        CSpriteWorldTest::TearDown();
    }

    CGameSprite* m_creature = nullptr;
};

TEST_F(ConditionMessages, ATimeStopCountsOnlyFromTheHostOrTheController) {
    struct Case {
        const char* name;
        int32_t sender;
        bool stops;
    };
    for (const Case& c : {Case{"a stranger", STRANGER_PLAYER, false}, Case{"the host", HOST_PLAYER, true},
                          Case{"the controller", CLIENT_PLAYER, true}}) {
        CLogCapture log;
        // Without this, the 30 from the host's round would let the controller's round pass even if
        // its message did nothing.
        m_game->m_nTimeStop = 0;
        CMessageSetTimeStop stop(30, m_creature->m_id, m_creature->m_id);
        stop.m_senderPlayerId = c.sender;
        stop.Run();
        EXPECT_EQ(m_game->m_nTimeStop, c.stops ? 30 : 0) << c.name;
        EXPECT_EQ(log.HasPart("Time stop from player 11 refused"), !c.stops) << c.name;
    }
}

TEST_F(ConditionMessages, AnImprisonmentCountsOnlyFromTheHostOrTheController) {
    CMessageSetActiveImprisonment away(m_creature->m_id, m_creature->m_id, 0);
    away.m_senderPlayerId = STRANGER_PLAYER;
    away.Run();
    // Still the creature's starting value: the stranger's 0 was not written.
    EXPECT_EQ(m_creature->m_activeImprisonment, 1);
    away.m_senderPlayerId = HOST_PLAYER;
    away.Run();
    EXPECT_EQ(m_creature->m_activeImprisonment, 0);
    // Sends 1 over the 0 the host's message left, so an ignored message would show.
    CMessageSetActiveImprisonment back(m_creature->m_id, m_creature->m_id, 1);
    back.m_senderPlayerId = CLIENT_PLAYER;
    back.Run();
    EXPECT_EQ(m_creature->m_activeImprisonment, 1);
}

} // namespace
