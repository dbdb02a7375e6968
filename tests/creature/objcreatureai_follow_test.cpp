#include "creature/objcreature.h"

#include <gtest/gtest.h>

#include <vector>

#include "CrowdWorldTest.h"
#include "area/cpathsearch.h"
#include "creature/caigroup.h"

namespace {

class Following : public CCrowdWorldTest {
  protected:
    void SetUp() override {
        CCrowdWorldTest::SetUp();
        SetEdgedArea(100, 100);
        SetView(CPoint(0, 0), 800, 600);
    }
    static CPoint Corner(const CPoint& cell) { return CPoint(cell.x * 16, cell.y * 12); }
    // The cells of a straight row from one cell to another (inclusive).
    static std::vector<int32_t> Row(int32_t y, int32_t fromX, int32_t toX) {
        std::vector<int32_t> steps;
        for (int32_t x = fromX; fromX <= toX ? x <= toX : x >= toX; x += fromX <= toX ? 1 : -1)
            steps.push_back(Step(CPoint(x, y)));
        return steps;
    }
    static CAIAction FollowAction(const CPoint& destination, int32_t place, const CPoint& join) {
        CAIAction follow(CAIAction::FOLLOW, destination, place, join.x);
        follow.m_int3 = join.y;
        return follow;
    }
    CAIGroup& Group() { return m_game->m_group; }
};

} // namespace

TEST_F(Following, TheTargetLiesThreeCellsPerPlaceBackFromThePathsEnd) {
    struct Case {
        std::vector<int32_t> path;
        int16_t place;
        CPoint target;   // cell whose corner is the target
        uint8_t reached; // the path was used up
        CPoint lastCell; // the path's last cell afterwards
        size_t length;   // and its length
    };
    const Case cases[] = {
        // Legs of one cell: place 1 ends three cells back, place 2 six, the path ending there.
        {Row(10, 10, 20), 1, CPoint(17, 10), 0, CPoint(17, 10), 8},
        {Row(10, 10, 20), 2, CPoint(14, 10), 0, CPoint(14, 10), 5},
        // A long last leg: the last cell moves three cells toward the one before.
        {Steps({CPoint(10, 10), CPoint(20, 10), CPoint(30, 10)}), 1, CPoint(27, 10), 0, CPoint(27, 10), 3},
        {Steps({CPoint(10, 10), CPoint(20, 20), CPoint(30, 30)}), 1, CPoint(27, 27), 0, CPoint(27, 27), 3},
        // A remaining distance equal to the last leg: its first cell, where the path now ends.
        {Steps({CPoint(10, 10), CPoint(13, 10), CPoint(16, 10)}), 1, CPoint(13, 10), 0, CPoint(13, 10), 2},
        // Too short: extended back beyond the start along the last leg.
        {Steps({CPoint(10, 10), CPoint(11, 10)}), 2, CPoint(4, 10), 1, CPoint(11, 10), 2},
        {Steps({CPoint(40, 40), CPoint(40, 38)}), 1, CPoint(40, 42), 1, CPoint(40, 38), 2},
    };
    for (const Case& c : cases) {
        CGameSprite* follower = Member(CPoint(5, 5));
        std::vector<int32_t> path = c.path;
        uint8_t reached = 7;
        const CPoint target = follower->AdjustTargetFollowTheLeader(path, c.place, reached);
        EXPECT_EQ(target, Corner(c.target)) << c.path.size() << " place " << c.place;
        EXPECT_EQ(reached, c.reached);
        ASSERT_EQ(path.size(), c.length);
        EXPECT_EQ(CPathSearch::CellPoint(path.back()), c.lastCell);
        follower->RemoveFromArea();
    }
}

TEST_F(Following, AStoredPathThatCannotBeMeasuredIsWalkedPastStraightToTheTarget) {
    const int32_t cell = Step(CPoint(30, 30));
    const std::vector<std::vector<int32_t>> broken = {
        {},
        {cell},
        {cell, cell},
        {Step(CPoint(29, 30)), cell, cell},
        {cell, -1},
        {cell, CPathSearch::GRID_CELLS},
        {cell, Step(CPoint(30, 130))}}; // on the grid, beyond the area's 100 x 100 cells
    const CPoint destination = Centre(CPoint(40, 30));
    for (const std::vector<int32_t>& path : broken) {
        CGameSprite* follower = Member(CPoint(28, 30));
        follower->m_storedPaths.push_back(path);
        EXPECT_EQ(Execute(follower, FollowAction(destination, 1, Centre(CPoint(29, 30)))), CGameAIBase::ACTION_DONE)
            << path.size();
        const std::vector<CAIAction> queue = Queue(follower);
        ASSERT_EQ(queue.size(), 1u);
        EXPECT_EQ(queue[0].m_actionId, CAIAction::MOVETOPOINTNORETICLE);
        EXPECT_EQ(queue[0].m_point, destination);
        EXPECT_TRUE(follower->m_storedPaths.empty()) << "the path is dropped";
        EXPECT_EQ(follower->m_pPath, nullptr);
        follower->RemoveFromArea();
    }
}

TEST_F(Following, WithoutAStoredPathFollowFails) {
    CGameSprite* follower = Member(CPoint(28, 30));
    EXPECT_EQ(Execute(follower, FollowAction(Centre(CPoint(40, 30)), 1, Centre(CPoint(29, 30)))),
              CGameAIBase::ACTION_ERROR);
}

// Far from where the leader's path begins, or already nearer its own target, a follower walks
// straight there and ends FOLLOW at once.
TEST_F(Following, AFarOrAheadFollowerGoesStraightToItsTarget) {
    struct Case {
        CPoint start;
        const char* why;
    };
    const CPoint join = Centre(CPoint(20, 20));
    const Case cases[] = {{CPoint(20, 70), "beyond 512 pixels"}, {CPoint(38, 21), "nearer its target"}};
    for (const Case& c : cases) {
        CGameSprite* follower = Member(c.start);
        follower->m_storedPaths.push_back(Row(20, 20, 40));
        EXPECT_EQ(Execute(follower, FollowAction(Centre(CPoint(40, 20)), 1, join)), CGameAIBase::ACTION_DONE) << c.why;
        const std::vector<CAIAction> queue = Queue(follower);
        ASSERT_EQ(queue.size(), 1u) << c.why;
        EXPECT_EQ(queue[0].m_actionId, CAIAction::MOVETOPOINTNORETICLE);
        EXPECT_EQ(queue[0].m_point, Corner(CPoint(37, 20))) << c.why;
        EXPECT_TRUE(follower->m_storedPaths.empty());
        follower->RemoveFromArea();
    }
}

// A follower walks to where the path begins, keeping the path while it goes, then along it to
// its place in line.
TEST_F(Following, AFollowerWalksToThePathsStartThenAlongItToItsPlace) {
    CGameSprite* follower = Member(CPoint(17, 20));
    follower->m_storedPaths.push_back(Row(20, 20, 40));
    follower->SetCurrAction(FollowAction(Centre(CPoint(40, 20)), 1, Centre(CPoint(20, 20))));
    follower->DoAction(0);
    EXPECT_EQ(follower->m_curAction.m_actionId, CAIAction::FOLLOW);
    EXPECT_EQ(follower->m_storedPaths.size(), 1u) << "put back while it walks to the start";
    EXPECT_NE(follower->m_pSearchRequest, nullptr);
    bool onPath = false;
    for (int tick = 0; tick < 400 && follower->m_curAction.m_actionId == CAIAction::FOLLOW; ++tick) {
        Frame();
        follower->DoAction(0);
        onPath = onPath || (follower->m_curAction.m_flags & CGameSprite::FOLLOW_ON_PATH) != 0;
        follower->AIUpdateWalk();
        ASSERT_LE(follower->m_pos.x, Centre(CPoint(37, 20)).x + 8) << "it never walks past its place";
    }
    EXPECT_TRUE(onPath);
    EXPECT_NE(follower->m_curAction.m_actionId, CAIAction::FOLLOW);
    EXPECT_EQ(CGameSprite::CellOf(follower->m_pos), CPoint(37, 20));
    EXPECT_TRUE(follower->m_storedPaths.empty());
}

TEST_F(Following, LeaderHandsItsNextPathToTheGroupAndTheLineFollows) {
    CGameSprite* leader = Member(CPoint(20, 30));
    CGameSprite* follower = Member(CPoint(17, 30));
    Group().Add(leader);
    Group().Add(follower);
    EXPECT_EQ(Execute(leader, CAIAction(CAIAction::LEADER, Centre(CPoint(45, 30)), 0, 0)), CGameAIBase::ACTION_DONE);
    EXPECT_EQ(leader->m_bFollowHandOver, 1);
    const std::vector<CAIAction> queue = Queue(leader);
    ASSERT_EQ(queue.size(), 1u);
    EXPECT_EQ(queue[0].m_actionId, CAIAction::MOVETOPOINT);
    EXPECT_EQ(queue[0].m_point, Centre(CPoint(45, 30)));
    EXPECT_EQ(queue[0].m_int2, -1);

    leader->SetCurrAction(CAIAction());
    for (int tick = 0; tick < 500; ++tick) {
        Frame();
        for (CGameSprite* member : {leader, follower}) {
            member->DoAction(0);
            member->AIUpdateWalk();
        }
        if (follower->m_curAction.m_actionId == CAIAction::NO_ACTION && follower->m_queuedActions.IsEmpty() &&
            tick > 50)
            break;
    }
    EXPECT_EQ(CGameSprite::CellOf(leader->m_pos), CPoint(45, 30));
    const CPoint place = CGameSprite::CellOf(follower->m_pos);
    EXPECT_EQ(place.y, 30);
    EXPECT_EQ(place.x, 42) << "three cells behind the leader";
}

TEST_F(Following, FormationBesideAStandingLeaderStandsWithoutNewRequests) {
    CGameSprite* leader = Member(CPoint(50, 50));
    CGameSprite* keeper = Member(CPoint(52, 50));
    CAIAction formation(CAIAction::FORMATION, CPoint(2, 0), 0, 0);
    formation.m_object = CAIObjectType(0, 0, 0, 0, 0, 0, 0, leader->m_id);
    keeper->SetCurrAction(formation);
    for (int tick = 0; tick < 20; ++tick) {
        EXPECT_EQ(keeper->ExecuteAction(), CGameAIBase::ACTION_INTERRUPTABLE);
        EXPECT_EQ(keeper->m_pSearchRequest, nullptr) << tick;
        ++keeper->m_actionTickCount;
    }
    // The leader heads elsewhere: the keeper asks for a path to its new place, once.
    leader->m_ptMoveDestination = Centre(CPoint(70, 50));
    keeper->m_nSearchPause = 0;
    EXPECT_EQ(keeper->ExecuteAction(), CGameAIBase::ACTION_INTERRUPTABLE);
    ASSERT_NE(keeper->m_pSearchRequest, nullptr);
    EXPECT_EQ(keeper->m_pSearchRequest->m_nTargetPoints, 2);
    EXPECT_EQ(keeper->m_pSearchRequest->m_pTargetPoints[0], Shift(Centre(CPoint(70, 50)), 32, 0));
    EXPECT_EQ(keeper->m_pSearchRequest->m_pTargetPoints[1], Centre(CPoint(70, 50)));
    const CSearchRequest* first = keeper->m_pSearchRequest;
    for (int tick = 0; tick < 7; ++tick)
        keeper->ExecuteAction();
    EXPECT_EQ(keeper->m_pSearchRequest, first) << "the request toward the place stands";
}

// Two small creatures (personal space 1) share no footprint: one cell is within reach, two are
// not. A byte wrap of their shared reach would let them stand anywhere.
TEST_F(Following, SmallFormationKeepersStandOnlyNextToTheirPlace) {
    Looks small;
    small.personalSpace = 1;
    for (const auto& [cells, stands] : {std::pair{1, true}, std::pair{2, false}}) {
        CGameSprite* leader = Member(CPoint(50, 50), NEUTRAL, small);
        CGameSprite* keeper = Member(CPoint(50 + cells, 60), NEUTRAL, small);
        CAIAction formation(CAIAction::FORMATION, CPoint(0, 10), 0, 0);
        formation.m_object = CAIObjectType(0, 0, 0, 0, 0, 0, 0, leader->m_id);
        keeper->SetCurrAction(formation);
        keeper->m_nSearchPause = 0;
        EXPECT_EQ(keeper->ExecuteAction(), CGameAIBase::ACTION_INTERRUPTABLE);
        EXPECT_EQ(keeper->m_pSearchRequest == nullptr, stands) << cells;
        leader->RemoveFromArea();
        keeper->RemoveFromArea();
    }
}

TEST_F(Following, FormationsFailWithoutAPresentLeader) {
    CGameSprite* leader = Member(CPoint(50, 50));
    CGameSprite* keeper = Member(CPoint(55, 50));
    for (int16_t id : {CAIAction::FORMATION, CAIAction::FOLLOWOBJECTFORMATION}) {
        CAIAction formation(id, CPoint(2, 0), 0, 0);
        formation.m_object = CAIObjectType(0, 0, 0, 0, 0, 0, 0, leader->m_id);
        leader->m_activeImprisonment = 0;
        EXPECT_EQ(Execute(keeper, formation), CGameAIBase::ACTION_ERROR) << id;
        leader->m_activeImprisonment = 1;
        formation.m_object = CAIObjectType(0, 0, 0, 0, 0, 0, 0, 99999);
        EXPECT_EQ(Execute(keeper, formation), CGameAIBase::ACTION_ERROR) << id;
    }
}

// The formation's tables face north, so a leader looking north keeps LINE's second slot three
// cells behind it to the south; the slot turns with the leader's facing. A slot at or above the
// larger of the group's size and 6 is the first, the leader's own place.
TEST_F(Following, FollowObjectFormationKeepsTheSlotTurnedWithTheLeader) {
    struct Case {
        int16_t facing;
        int32_t slot;
        CPoint cell;
    };
    const Case cases[] = {{CGameSprite::DIR_N, 1, CPoint(50, 53)},    {CGameSprite::DIR_S, 1, CPoint(50, 47)},
                          {CGameSprite::DIR_E, 1, CPoint(47, 50)},    {CGameSprite::DIR_W, 1, CPoint(53, 50)},
                          {CGameSprite::DIR_N, 5, CPoint(50, 65)},    {CGameSprite::DIR_N, 6, CPoint(50, 50)},
                          {CGameSprite::DIR_N, 0x106, CPoint(50, 50)}};
    for (const Case& c : cases) {
        CGameSprite* leader = Member(CPoint(50, 50));
        leader->SetFacing(c.facing);
        CGameSprite* keeper = Member(CPoint(30, 30));
        CAIAction keep(CAIAction::FOLLOWOBJECTFORMATION, CPoint(0, 0), CAIGroup::FORMATION_LINE, c.slot);
        keep.m_object = CAIObjectType(0, 0, 0, 0, 0, 0, 0, leader->m_id);
        keeper->SetCurrAction(keep);
        keeper->m_nSearchPause = 0;
        EXPECT_EQ(keeper->ExecuteAction(), CGameAIBase::ACTION_INTERRUPTABLE);
        EXPECT_EQ(keeper->m_ptMoveDestination, Centre(c.cell)) << c.facing << " slot " << c.slot;
        EXPECT_NE(keeper->m_pSearchRequest, nullptr);
        leader->RemoveFromArea();
        keeper->RemoveFromArea();
    }
}
