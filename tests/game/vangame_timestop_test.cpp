// A time stop runs down with the game clock and never outlives its caster's presence.
#include <gtest/gtest.h>

#include "SpriteWorldTest.h"
#include "game/vangame.h"
#include "net/cmessagecreature.h"

namespace {

class TimeStop : public CSpriteWorldTest {
  protected:
    // Runs the message directly instead of queueing it, then starts the clock, because a stopped
    // clock would keep the countdown from moving.
    CGameSprite* Stop(int32_t ticks) {
        CGameSprite* caster = Creature(CPoint(5, 5));
        CMessageSetTimeStop(ticks, caster->m_id, caster->m_id).Run();
        m_game->m_worldTimer.StartTime();
        return caster;
    }
    void Ticks(int count) {
        for (int i = 0; i < count; ++i)
            m_game->UpdateTimeStop();
    }
};

} // namespace

// Ten updates with the clock stopped leave the 3 as it is. With the clock running, two updates
// bring it to 1 and the third to 0, which also clears the caster id to -1.
TEST_F(TimeStop, EndsAtItsDurationAndOnlyWhileTheClockRuns) {
    CGameSprite* caster = Stop(3);
    ASSERT_EQ(m_game->m_timeStopCasterId, caster->m_id);
    m_game->m_worldTimer.StopTime();
    Ticks(10);
    EXPECT_EQ(m_game->m_nTimeStop, 3) << "a paused game keeps its time stop";
    m_game->m_worldTimer.StartTime();
    Ticks(2);
    EXPECT_EQ(m_game->m_nTimeStop, 1);
    EXPECT_EQ(m_game->m_timeStopCasterId, caster->m_id);
    Ticks(1);
    EXPECT_EQ(m_game->m_nTimeStop, 0);
    EXPECT_EQ(m_game->m_timeStopCasterId, -1);
}

// One update must end a stop that still has 999 ticks left, so the end can come only from the
// caster's state and not from the countdown.
TEST_F(TimeStop, EndsAtOnceWhenItsCasterDiesLeavesOrIsGone) {
    enum Way { DIES, LEAVES_THE_AREA, MOVES_TO_ANOTHER_AREA, IS_DELETED };
    for (Way way : {DIES, LEAVES_THE_AREA, MOVES_TO_ANOTHER_AREA, IS_DELETED}) {
        CGameSprite* caster = Stop(1000);
        Ticks(1);
        ASSERT_EQ(m_game->m_nTimeStop, 999) << way;
        switch (way) {
        case DIES:
            caster->m_generalState |= CGameSprite::STATE_DEAD;
            break;
        case LEAVES_THE_AREA:
            caster->RemoveFromArea();
            break;
        case MOVES_TO_ANOTHER_AREA:
            // Carried over as a traveller is: kept while it is out of any area.
            caster->m_bDestroyOnRemoval = 0;
            caster->RemoveFromArea();
            caster->m_bDestroyOnRemoval = 1;
            caster->AddToArea(OtherArea("AREA02"), CPoint(40, 40), 0, CGameObject::LIST_FRONT);
            break;
        case IS_DELETED:
            // The caster itself stays alive here. The stored id is pointed at a number meant to
            // match no object, which is what the update would meet after a deletion.
            m_game->m_timeStopCasterId = 0x7FFFFF00;
            break;
        }
        Ticks(1);
        EXPECT_EQ(m_game->m_nTimeStop, 0) << way;
        EXPECT_EQ(m_game->m_timeStopCasterId, -1) << way;
    }
}
