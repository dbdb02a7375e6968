/*
 * Checks how a creature standing in the way is pushed to a neighbouring cell and later comes back.
 * CheckBumpable decides who may be pushed, BumpOrder ranks the eight neighbours, ClearBumpPath
 * moves the occupant, and AIUpdate returns it once its old cell is free. They all depend on the
 * dynamic search map, where a creature counts on the cells it stands on until RemoveObjectSearch
 * takes it off. Tests therefore remove or re-add a mover to choose whether its cell is free.
 */
#include "SpriteWorldTest.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

class Bumping : public CSpriteWorldTest {
  protected:
    // Occupies a cell with an enemy, which nobody may push.
    void Wall(const CPoint& cell) {
        // A personal space of 1 blocks this one cell and leaves its neighbours open.
        Looks tiny;
        tiny.personalSpace = 1;
        Creature(cell, CAIObjectType::EA_ENEMY, tiny);
    }
};

TEST_F(Bumping, WhoMayBePushedAsideByAllegianceActionAndWalk) {
    struct Case {
        const char* what;
        uint8_t enemyAlly;
        int16_t action;
        bool party;
        bool onPath;
        int32_t bumpWait;
        int32_t bumpable;
    };
    // The action numbers sit on both sides of each limit: 22 and 23 pass but 24 does not, 63
    // passes but 62 does not, 411 passes but 412 does not. A good creature on a path is refused
    // until it is itself waiting for a cell, hence the pair with bumpWait 0 and 3.
    const Case cases[] = {
        {"idle neutral", NEUTRAL, CAIAction::NO_ACTION, false, false, 0, 1},
        {"idle enemy", CAIObjectType::EA_ENEMY, CAIAction::NO_ACTION, false, false, 0, 0},
        {"attacking", NEUTRAL, 3, false, false, 0, 1},
        {"other action below 22", NEUTRAL, 4, false, false, 0, 0},
        {"party member moving to a point", PC, 23, true, false, 0, 0},
        {"neutral moving to a point", NEUTRAL, 23, false, false, 0, 1},
        {"neutral moving to an object", NEUTRAL, 22, false, false, 0, 1},
        {"party member moving to an object", PC, 22, true, false, 0, 0},
        {"action 24", NEUTRAL, 24, false, false, 0, 0},
        {"action 62", NEUTRAL, 62, false, false, 0, 0},
        {"waiting", NEUTRAL, 63, false, false, 0, 1},
        {"facing", NEUTRAL, 84, false, false, 0, 1},
        {"random walk", NEUTRAL, 85, false, false, 0, 1},
        {"action 86", NEUTRAL, 86, false, false, 0, 0},
        {"protecting", NEUTRAL, 87, false, false, 0, 1},
        {"random walk for ever", NEUTRAL, 200, false, false, 0, 1},
        {"action 410", NEUTRAL, 410, false, false, 0, 1},
        {"action 411", NEUTRAL, 411, false, false, 0, 1},
        {"action 412", NEUTRAL, 412, false, false, 0, 0},
        {"good walker", PC, CAIAction::NO_ACTION, false, true, 0, 0},
        {"good walker waiting for a cell", PC, CAIAction::NO_ACTION, false, true, 3, 1},
        {"neutral walker", NEUTRAL, CAIAction::NO_ACTION, false, true, 0, 1},
    };
    const std::vector<int32_t> steps = Steps({CPoint(3, 3), CPoint(4, 3)});
    for (const Case& c : cases) {
        CGameSprite* sprite = Creature(CPoint(3, 3), c.enemyAlly);
        if (c.party) JoinParty(sprite);
        sprite->m_curAction.m_actionId = c.action;
        if (c.onPath) sprite->SetPath(steps.data(), 2);
        sprite->m_nBumpWait = c.bumpWait;
        EXPECT_EQ(sprite->CheckBumpable(), c.bumpable) << c.what;
        // JoinParty changes the game's party, so the count goes back to zero and the next case
        // starts without members.
        m_game->m_nCharacters = 0;
    }
}

TEST_F(Bumping, DeadFlyingMotionlessAndFlaggedCreaturesAreNeverPushed) {
    CGameSprite* dead = Creature(CPoint(3, 3));
    dead->m_generalState = CGameSprite::STATE_DEAD;
    Looks flying;
    flying.listType = CGameObject::LIST_FLIGHT;
    Looks still;
    still.moveScale = 0;
    CGameSprite* flagged = Creature(CPoint(9, 9));
    flagged->m_derivedStats.SetAtOffset(CGameSprite::STAT_BUMP_FLAGS, 0x2);
    for (CGameSprite* sprite :
         {dead, Creature(CPoint(5, 5), NEUTRAL, flying), Creature(CPoint(7, 7), NEUTRAL, still), flagged})
        EXPECT_EQ(sprite->CheckBumpable(), 0);
    // With 0x2 gone the same creature may be pushed, so that bit causes the refusal; 0x1 alone
    // does not.
    flagged->m_derivedStats.SetAtOffset(CGameSprite::STAT_BUMP_FLAGS, 0x1);
    EXPECT_EQ(flagged->CheckBumpable(), 1);
}

TEST(BumpRules, APushGoesAheadFirstAndTowardsTheMoverLast) {
    struct Case {
        CPoint from, to;
        int first, last;
    };
    // Neighbour index 3 (dy + 1) + dx + 1: 5 east, 3 west, 1 north, 7 south, 8 south-east.
    const Case cases[] = {
        {{5, 5}, {6, 5}, 5, 3}, {{5, 5}, {4, 5}, 3, 5}, {{5, 5}, {5, 4}, 1, 7}, {{5, 5}, {5, 6}, 7, 1},
        {{5, 5}, {6, 6}, 8, 0}, {{5, 5}, {9, 5}, 5, 3}, {{5, 5}, {4, 4}, 0, 8},
    };
    for (const Case& c : cases) {
        int order[8];
        CGameSprite::BumpOrder(c.from, c.to, order);
        EXPECT_EQ(order[0], c.first) << c.to.x << "," << c.to.y;
        EXPECT_EQ(order[7], c.last) << c.to.x << "," << c.to.y;
        // Still every neighbour once, never the cell itself.
        int seen = 0;
        for (int k = 0; k < 8; ++k) {
            EXPECT_NE(order[k], 4);
            seen |= 1 << order[k];
        }
        // 0x1EF is bits 0 to 8 without bit 4, the centre. With eight entries, that mask also rules
        // out duplicates.
        EXPECT_EQ(seen, 0x1EF);
    }
}

TEST_F(Bumping, AnEastwardMoverPushesEastFirstAndWestLast) {
    Looks small;
    small.personalSpace = 1;
    struct Case {
        std::vector<CPoint> walls;
        CPoint expected;
    };
    // The bystander stands at (10, 10); the mover comes from (9, 10).
    const Case cases[] = {
        {{}, CPoint(11, 10)},
        {{CPoint(11, 10)}, CPoint(10, 9)},
        {{CPoint(11, 10), CPoint(10, 9), CPoint(11, 9), CPoint(9, 11), CPoint(10, 11), CPoint(11, 11), CPoint(9, 9)},
         CPoint(9, 10)},
    };
    for (const Case& c : cases) {
        SetSearchMap(OPEN_MAP_CELLS, OPEN_MAP_CELLS, c.walls);
        CGameSprite* mover = Creature(CPoint(9, 10), NEUTRAL, small);
        CGameSprite* bystander = Creature(CPoint(10, 10), NEUTRAL, small);
        // Off the search map, the mover does not block (9, 10), which the third case needs as the
        // last way out.
        mover->RemoveObjectSearch();
        EXPECT_EQ(mover->ClearBumpPath(CPoint(9, 10), CPoint(10, 10)), 1);
        EXPECT_EQ(CGameSprite::CellOf(bystander->m_pos), c.expected);
        EXPECT_EQ(Dynamic(CPoint(10, 10)), 0);
        EXPECT_NE(Dynamic(c.expected), 0);
        // Takes the bystander off the dynamic map, so its count does not carry over into the next
        // case.
        bystander->RemoveObjectSearch();
    }
}

TEST_F(Bumping, AHemmedInBystanderIsMovedOnByAChainOfBumps) {
    Looks small;
    small.personalSpace = 1;
    CGameSprite* mover = Creature(CPoint(9, 10), NEUTRAL, small);
    CGameSprite* first = Creature(CPoint(10, 10), NEUTRAL, small);
    CGameSprite* second = Creature(CPoint(11, 10), NEUTRAL, small);
    for (const CPoint& cell :
         {CPoint(10, 9), CPoint(11, 9), CPoint(9, 9), CPoint(10, 11), CPoint(11, 11), CPoint(9, 11)})
        Wall(cell);
    // The mover stays counted where it stands, so the first bystander cannot step back to it.
    ASSERT_EQ(mover->ClearBumpPath(CPoint(9, 10), CPoint(10, 10)), 1);
    EXPECT_EQ(CGameSprite::CellOf(first->m_pos), CPoint(11, 10));
    EXPECT_EQ(CGameSprite::CellOf(second->m_pos), CPoint(12, 10));
    // The mark is cleared again after the chain, so the mover can be part of a later push.
    EXPECT_EQ(mover->m_bBumping, 0);
}

TEST_F(Bumping, AnOccupantThatCannotBeBumpedFailsAtOnce) {
    CGameSprite* mover = Creature(CPoint(9, 10));
    CGameSprite* bystander = Creature(CPoint(12, 10));
    Looks small;
    small.personalSpace = 1;
    Creature(CPoint(11, 10), CAIObjectType::EA_ENEMY, small);
    mover->RemoveObjectSearch();
    // The enemy on the target cell makes the call fail, and the bystander beyond it must be left
    // as it was: same position and no return count started.
    EXPECT_EQ(mover->ClearBumpPath(CPoint(10, 10), CPoint(11, 10)), 0);
    EXPECT_EQ(bystander->m_pos, Centre(CPoint(12, 10)));
    EXPECT_EQ(bystander->m_nBumpCount, 0);
}

TEST_F(Bumping, ASecondBumpKeepsTheFirstReturnCell) {
    Looks small;
    small.personalSpace = 1;
    CGameSprite* bystander = Creature(CPoint(10, 10), NEUTRAL, small);
    CGameSprite* mover = Creature(CPoint(9, 10), NEUTRAL, small);
    mover->RemoveObjectSearch();
    ASSERT_EQ(mover->ClearBumpPath(CPoint(9, 10), CPoint(10, 10)), 1);
    ASSERT_EQ(CGameSprite::CellOf(bystander->m_pos), CPoint(11, 10));
    // Lowered by hand so that the second bump's restart of the count can be seen.
    bystander->m_nBumpCount = 2;
    // The push works from the two cells passed in, not from where the mover stands: its object is
    // still at (9, 10).
    ASSERT_EQ(mover->ClearBumpPath(CPoint(10, 10), CPoint(11, 10)), 1);
    EXPECT_EQ(CGameSprite::CellOf(bystander->m_pos), CPoint(12, 10));
    // The return cell is where the creature stood before the first push, not (11, 10), where the
    // second push found it. Otherwise repeated pushes would carry it further and further away.
    EXPECT_EQ(bystander->m_ptBumpReturn, CPoint(10, 10));
    EXPECT_EQ(bystander->m_nBumpCount, CGameSprite::BUMP_WALK_COUNT);
}

TEST_F(Bumping, ABumpedCreatureReturnsOnceItsCellIsFreeAndWaitsReadyUntilThen) {
    Looks small;
    small.personalSpace = 1;
    CGameSprite* bystander = Creature(CPoint(10, 10), NEUTRAL, small);
    CGameSprite* mover = Creature(CPoint(9, 10), NEUTRAL, small);
    mover->RemoveObjectSearch();
    ASSERT_EQ(mover->ClearBumpPath(CPoint(9, 10), CPoint(10, 10)), 1);
    // The mover takes the bystander's old cell and is counted there again, which is what holds up
    // the return.
    mover->JumpToPoint(Centre(CPoint(10, 10)), 1, 1, 0, 0);
    mover->AddObjectSearch(0);
    // Four ticks walking in place, then ready, and it keeps testing while the mover stays.
    for (int tick = 0; tick < 10; ++tick) {
        bystander->AIUpdate();
        // The sequence is read after the update, so it is still the walk after ticks 0 to 2, and
        // the fourth update, tick 3, already shows ready.
        EXPECT_EQ(bystander->m_nSequence, tick < 3 ? CGameSprite::SEQ_WALK : CGameSprite::SEQ_READY) << tick;
        EXPECT_EQ(CGameSprite::CellOf(bystander->m_pos), CPoint(11, 10));
    }
    mover->RemoveObjectSearch();
    bystander->AIUpdate();
    EXPECT_EQ(bystander->m_pos, Centre(CPoint(10, 10)));
    EXPECT_EQ(bystander->m_nBumpCount, 0);
    // (-1, -1) stands for no return cell. It is reset together with the count, so a later bump
    // records a fresh cell.
    EXPECT_EQ(bystander->m_ptBumpReturn, CPoint(-1, -1));
    EXPECT_NE(Dynamic(CPoint(10, 10)), 0);
    EXPECT_EQ(Dynamic(CPoint(11, 10)), 0);
}

TEST_F(Bumping, ABumpedCreatureThatWalksOffOnItsOwnNeverJumpsBack) {
    Looks small;
    small.personalSpace = 1;
    CGameSprite* walker = Creature(CPoint(10, 10), NEUTRAL, small);
    CGameSprite* mover = Creature(CPoint(9, 10), NEUTRAL, small);
    mover->RemoveObjectSearch();
    ASSERT_EQ(mover->ClearBumpPath(CPoint(9, 10), CPoint(10, 10)), 1);
    ASSERT_EQ(CGameSprite::CellOf(walker->m_pos), CPoint(11, 10));
    mover->AddObjectSearch(0);
    // Its own walk sets off eastwards from where it was pushed; its old cell is free at once.
    const std::vector<int32_t> steps = Steps({CPoint(11, 10), CPoint(16, 10)});
    // Setting a path of its own while the return is still pending is what this test is about: the
    // old cell (10, 10) is empty, so nothing else would hold the return back.
    ASSERT_TRUE(walker->SetPath(steps.data(), 2));
    mover->RemoveObjectSearch();
    // Step by step it only goes on eastwards: never back towards the cell it was pushed from.
    int32_t farthest = CGameSprite::CellOf(walker->m_pos).x;
    // Runs for twice the bump count, long enough for a return that was still pending to show up as
    // a step back west.
    for (int tick = 0; tick < 2 * CGameSprite::BUMP_WALK_COUNT; ++tick) {
        walker->AIUpdate();
        const int32_t x = CGameSprite::CellOf(walker->m_pos).x;
        EXPECT_GE(x, farthest) << tick;
        farthest = std::max(farthest, x);
    }
    // Without this, a creature that just stood still at 11 would also pass the check in the loop.
    EXPECT_GT(farthest, 12);
    EXPECT_EQ(walker->m_nBumpCount, 0);
    EXPECT_EQ(walker->m_ptBumpReturn, CPoint(-1, -1));
    EXPECT_NE(walker->m_pPath, nullptr);
}

TEST_F(Bumping, ThePersonalRadiusIsWiderThanTheCountedFootprint) {
    struct Case {
        uint8_t space;
        CPoint offset;
        bool inRadius;
    };
    // The radius is rounded off at the corners: size 4 takes in (2, 1) but not (2, 2), and size 3
    // takes in the diagonal (1, 1) but not (2, 0).
    const Case cases[] = {
        {1, {0, 0}, true}, {1, {1, 0}, false}, {3, {1, 1}, true}, {3, {2, 0}, false},  {4, {2, 0}, true},
        {4, {2, 1}, true}, {4, {2, 2}, false}, {5, {2, 1}, true}, {5, {-2, -1}, true}, {5, {3, 0}, false},
    };
    for (const Case& c : cases) {
        Looks looks;
        looks.personalSpace = c.space;
        CGameSprite* sprite = Creature(CPoint(20, 20), NEUTRAL, looks);
        const CPoint cell(20 + c.offset.x, 20 + c.offset.y);
        EXPECT_EQ(sprite->InPersonalRadius(cell) != 0, c.inRadius)
            << int(c.space) << " " << c.offset.x << "," << c.offset.y;
        // Each case uses the same cell, so its creature is taken off the map. A leftover footprint
        // would spoil the zero expected at (22, 20) below.
        sprite->RemoveObjectSearch();
    }
    // Size 4 counts only the cells within one of its own, yet a cell two away is in its radius.
    Looks four;
    four.personalSpace = 4;
    CGameSprite* sprite = Creature(CPoint(20, 20), NEUTRAL, four);
    EXPECT_EQ(Dynamic(CPoint(22, 20)), 0);
    EXPECT_NE(Dynamic(CPoint(21, 20)), 0);
    EXPECT_EQ(sprite->InPersonalRadius(CPoint(22, 20)), 1);
}

} // namespace
