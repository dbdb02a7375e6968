/*
 * Checks how a creature turns among its sixteen facings, numbered clockwise from south at 0
 * through west at 4 to east at 12. SetDirection stores the wanted facing, the sense of the turn
 * and a delay; ChangeDirection then moves the facing a little on each tick. The fixture builds
 * creatures with a chosen animation scale and steps both the turn and the world's clock, because
 * slow animations turn only on ticks of one parity.
 */
#include "creature/objcreature.h"

#include <gtest/gtest.h>

#include <climits>

#include <vector>

#include "WorldTest.h"

namespace {

class CreatureTurning : public CWorldTest {
  protected:
    // A creature facing `facing` with an animation of that move scale.
    CGameSprite* Facing(int16_t facing, int moveScale) {
        CGameSprite* creature = Make<CGameSprite>();
        creature->m_animation = new CGameAnimationType();
        creature->m_animation->m_moveScaleDefault = creature->m_animation->m_moveScaleCurrent = moveScale;
        creature->SetFacing(facing);
        return creature;
    }
    // The facings after each of ticks world ticks of turning.
    std::vector<int16_t> Turn(CGameSprite* creature, int ticks) {
        // The facing is noted after the step and before the clock moves on, so the first entry
        // belongs to the game time at the call. Without the clock a slow creature would meet the
        // same parity on every round.
        std::vector<int16_t> seen;
        for (int tick = 0; tick < ticks; ++tick) {
            creature->ChangeDirection();
            seen.push_back(creature->m_nDirection);
            ++m_game->m_worldTimer.m_gameTime;
        }
        return seen;
    }
};

} // namespace

TEST_F(CreatureTurning, TheDirectionFromTheOriginFallsInTheSectorOfTheTarget) {
    struct Case {
        CPoint to;
        int16_t direction;
    };
    // Y grows downwards, so a positive y is south. The target 100,40 lies about 22 degrees below
    // east and falls to SEE, while 100,10 lies under 6 degrees below it and stays E.
    const Case cases[] = {
        {{100, 10}, CGameSprite::DIR_E},
        {{100, 40}, CGameSprite::DIR_SEE},
        {{100, 100}, CGameSprite::DIR_SE},
        {{20, 100}, CGameSprite::DIR_SSE},
        {{10, 100}, CGameSprite::DIR_S},
        {{0, 100}, CGameSprite::DIR_S},
        {{-100, -100}, CGameSprite::DIR_NW},
        // Points an effect can aim at far outside any area keep their sector.
        {{INT32_MAX, INT32_MAX / 2}, CGameSprite::DIR_SEE},
        {{INT32_MIN, INT32_MIN}, CGameSprite::DIR_NW},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CGameSprite::GetDirection(CPoint(0, 0), c.to), c.direction) << c.to.x << "," << c.to.y;
}

TEST_F(CreatureTurning, SetDirectionTakesTheShorterSenseAndMarksReversals) {
    struct Case {
        int16_t from;
        int16_t to;
        int16_t sense;
        int16_t delay;
    };
    // The sense follows (to - from) modulo 16: 1 to 8 turns clockwise, 9 to 15 the other way. From
    // 8 to 1 gives 9, so -1. A difference of 0 also gives -1, and exactly 8 alone sets the delay.
    const Case cases[] = {
        {0, 1, 1, 0},  {0, 7, 1, 0},   {0, 8, 1, 4}, // a reversal turns clockwise, delayed
        {0, 9, -1, 0}, {0, 15, -1, 0}, {8, 0, 1, 4},  {8, 1, -1, 0},  {15, 0, 1, 0},
        {3, 3, -1, 0}, {12, 4, 1, 4},  {14, 2, 1, 0}, {2, 14, -1, 0},
    };
    for (const Case& c : cases) {
        CGameSprite* creature = Facing(c.from, 12);
        creature->SetDirection(c.to);
        EXPECT_EQ(creature->m_nNewDirection, c.to) << c.from << "->" << c.to;
        EXPECT_EQ(creature->m_nTurnSense, c.sense) << c.from << "->" << c.to;
        EXPECT_EQ(creature->m_nTurnDelay, c.delay) << c.from << "->" << c.to;
    }
}

TEST_F(CreatureTurning, ATurnCoversTwoStepsPerTickAndAReversalGainsTwoMoreOnItsSecondTick) {
    struct Case {
        int16_t from;
        int16_t to;
        std::vector<int16_t> facings;
    };
    const Case cases[] = {
        {0, 1, {1, 1}},       {0, 2, {2, 2}},
        {0, 5, {2, 4, 5}},    {2, 14, {0, 14, 14}}, // counter-clockwise through south
        {0, 8, {2, 6, 8}},                          // the reversal: two steps, then four, then the last two
        {4, 12, {6, 10, 12}},
    };
    for (const Case& c : cases) {
        CGameSprite* creature = Facing(c.from, 12);
        creature->SetDirection(c.to);
        EXPECT_EQ(Turn(creature, static_cast<int>(c.facings.size())), c.facings) << c.from << "->" << c.to;
        EXPECT_EQ(creature->m_animation->m_currentDirection, c.to) << "the animation turns along";
    }
}

TEST_F(CreatureTurning, SlowAnimationsTurnOnlyOnEveryOtherTick) {
    CGameSprite* slow = Facing(0, 3);
    CGameSprite* fast = Facing(0, 6);
    slow->SetDirection(8);
    fast->SetDirection(8);
    const uint32_t start = m_game->m_worldTimer.m_gameTime;
    const std::vector<int16_t> slowFacings = Turn(slow, 6);
    // Both creatures must start from the same game time, and the slow one's run has moved it on by
    // six.
    m_game->m_worldTimer.m_gameTime = start;
    EXPECT_EQ(Turn(fast, 3), (std::vector<int16_t>{2, 6, 8}));
    // The slow creature turns on the ticks whose parity is its id's: three turning ticks over six.
    std::vector<int16_t> expected;
    int16_t facing = 0;
    const int16_t steps[] = {2, 6, 8};
    int turned = 0;
    for (uint32_t time = start; time < start + 6; ++time) {
        // Six ticks in a row hold three of either parity, so the index stays within steps. If the
        // first tick matches, the facings are 2, 2, 6, 6, 8, 8, otherwise 0, 2, 2, 6, 6, 8.
        if (time % 2 == static_cast<uint32_t>(slow->m_id) % 2) facing = steps[turned++];
        expected.push_back(facing);
    }
    EXPECT_EQ(slowFacings, expected);
    EXPECT_EQ(slow->m_nDirection, 8);
}

TEST_F(CreatureTurning, AReversalWhileWalkingBackwardsKeepsTheFacing) {
    CGameSprite* creature = Facing(CGameSprite::DIR_W, 12);
    creature->SetSequence(CGameSprite::SEQ_WALK);
    creature->m_bWalkBackwards = 1;
    creature->SetDirection(CGameSprite::DIR_E);
    // The wanted facing stays west, so nothing is left to turn and the sense is the -1 of an equal
    // facing.
    EXPECT_EQ(creature->m_nNewDirection, CGameSprite::DIR_W);
    EXPECT_EQ(creature->m_nTurnSense, -1);
    EXPECT_EQ(Turn(creature, 2), (std::vector<int16_t>{4, 4}));
    EXPECT_EQ(creature->m_bWalkBackwards, 1);

    // Any other turn while walking ends the backwards walk; standing, a reversal turns.
    creature->SetDirection(CGameSprite::DIR_NW);
    EXPECT_EQ(creature->m_bWalkBackwards, 0);
    // This creature is not given the walking sequence, so the flag alone does not hold its facing.
    CGameSprite* standing = Facing(CGameSprite::DIR_W, 12);
    standing->m_bWalkBackwards = 1;
    standing->SetDirection(CGameSprite::DIR_E);
    EXPECT_EQ(standing->m_nNewDirection, CGameSprite::DIR_E);
    EXPECT_EQ(Turn(standing, 3).back(), CGameSprite::DIR_E);
}
