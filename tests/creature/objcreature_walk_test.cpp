/*
 * Checks how a creature walks over the search map: how a path is taken, refused, walked tick by
 * tick and ended, and which steps are heard on the way. SetTarget either lays a direct two-step
 * path or files a search request; SearchThreadMain serves queued requests, AIUpdateWalk turns a
 * served one into a message, and Pump delivers it, which puts the path on the walker. The tests
 * drive these stages by hand and look at the state between them. Positions are pixels and steps
 * are cells of 16 by 12, so cell (10, 10) has its centre at (168, 126).
 */
#include "SpriteWorldTest.h"
#include "TestAnimation.h"
#include "net/cmessagecreature.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Adds nothing to the base fixture: TEST_F takes the suite name from the class, and gtest builds a
// new fixture object for each test. The WalkingRules tests call static functions only and need no
// world.
class Walking : public CSpriteWorldTest {};

// With d as position minus centre, the window is -4 <= dx < 4 and -3 <= dy < 3, half a cell each
// way. Every row sits on an edge or one pixel past it, so a changed comparison sign shows up here.
TEST(WalkingRules, ArrivalAllowsFourPixelsLeftThreeRightThreeUpTwoDown) {
    const CPoint centre(24, 18);
    struct Case {
        CPoint pos;
        bool arrived;
    };
    const Case cases[] = {
        {{24, 18}, true}, {{20, 18}, true},  {{19, 18}, false}, {{27, 18}, true},  {{28, 18}, false},
        {{24, 15}, true}, {{24, 14}, false}, {{24, 20}, true},  {{24, 21}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CGameSprite::ReachedWaypoint(c.pos, centre), c.arrived) << c.pos.x << "," << c.pos.y;
    // A new path's first waypoint is the position plus (4, 3), which always counts as reached.
    for (int x = 0; x < 40; ++x)
        for (int y = 0; y < 30; ++y)
            ASSERT_TRUE(CGameSprite::ReachedWaypoint(CPoint(x, y), CPoint(x + 4, y + 3))) << x << "," << y;
}

// The table fits 99 * (1 - s / 4), rounded and held at 0 or above, where s = (dx / 640)^2 + (dy /
// 480)^2. For 320 across, s is 0.25, which gives 92.8 and so 93; for (640, 480), s is 2, which
// gives 49.5 and so 50. The last row also guards the arithmetic, as 100000 squared does not fit in
// 32 bits.
TEST(WalkingRules, FootstepsFadeWithTheScaledDistanceToTheListener) {
    struct Case {
        int dx, dy, priority;
    };
    const Case cases[] = {
        {0, 0, 99},  {80, 0, 99},  {-640, -480, 50}, {640, 480, 50}, {1280, 0, 0},
        {0, 960, 0}, {5000, 0, 0}, {0, -5000, 0},    {320, 0, 93},   {100000, 100000, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CGameSprite::FootstepPriority(c.dx, c.dy), c.priority) << c.dx << "," << c.dy;
}

TEST_F(Walking, SetPathRefusesStepsOffTheGridAndEmptyCountsAndKeepsTheOldPath) {
    CGameSprite* walker = Creature(CPoint(5, 5));
    const std::vector<int32_t> good = Steps({CPoint(5, 5), CPoint(6, 5), CPoint(7, 5)});
    ASSERT_TRUE(walker->SetPath(good.data(), 3));
    // 320 * 320 is 102400, one past the last index, 102399, which the corner path at the end shows
    // is still accepted. Both lists begin with a good step, so checking only the first one would
    // not be enough.
    const std::vector<int32_t> offGrid[] = {{Step(CPoint(5, 5)), -1}, {Step(CPoint(5, 5)), 320 * 320}};
    for (const auto& steps : offGrid)
        EXPECT_FALSE(walker->SetPath(steps.data(), 2));
    EXPECT_FALSE(walker->SetPath(good.data(), 0));
    EXPECT_FALSE(walker->SetPath(good.data(), -4));
    EXPECT_FALSE(walker->SetPath(nullptr, 3));
    // The first path has to survive all five refused calls, so SetPath must check its arguments
    // before it lets go of the path it holds.
    ASSERT_EQ(walker->m_nPath, 3);
    EXPECT_EQ(walker->m_pPath[2], good[2]);
    const std::vector<int32_t> corner = {320 * 320 - 1};
    EXPECT_TRUE(walker->SetPath(corner.data(), 1));
}

TEST_F(Walking, APathMessageWithAStepOffTheGridIsRefused) {
    CGameSprite* walker = Creature(CPoint(5, 5));
    const std::vector<int32_t> steps = Steps({CPoint(5, 5), CPoint(6, 5)});
    auto* message = new CMessageSetPath(steps[0], steps.data(), 2, 1, CPoint(0, 0), walker->m_id, walker->m_id);
    // The step is spoiled after the message is built, so the refusal has to happen when the
    // message is delivered.
    message->m_steps[1] = CPathSearch::GRID_CELLS;
    m_app->m_cMessageHandler.AddMessage(message, 0);
    Pump();
    EXPECT_EQ(walker->m_pPath, nullptr);
    // The same message with its steps intact is accepted, which shows that the bad step alone
    // caused the refusal.
    m_app->m_cMessageHandler.AddMessage(
        new CMessageSetPath(steps[0], steps.data(), 2, 1, CPoint(0, 0), walker->m_id, walker->m_id), 0);
    Pump();
    ASSERT_NE(walker->m_pPath, nullptr);
    EXPECT_EQ(walker->m_nSequence, CGameSprite::SEQ_WALK);
}

TEST_F(Walking, SpeedTwelveCrossesAThirtyUnitLegInThreeTicksAndLandsOnTheCentre) {
    Looks fast;
    fast.moveScale = 12;
    CGameSprite* walker = Creature(CPoint(8, 10), NEUTRAL, fast);
    // Starts two pixels right of the centre of cell (8, 10), at x = 138, so that the leg to 168 is
    // 30 long. At 12 a tick that is 2.5 ticks, rounded up to three equal moves of 10 instead of
    // two of 12 and a short one.
    walker->JumpToPoint(CPoint(168 - 30, 126), 1, 1, 0, 0);
    const std::vector<int32_t> steps = Steps({CPoint(8, 10), CPoint(10, 10)});
    ASSERT_TRUE(walker->SetPath(steps.data(), 2));
    const int expectedX[] = {148, 158, 168};
    for (int x : expectedX) {
        walker->AIUpdateWalk();
        EXPECT_EQ(walker->m_pos, CPoint(x, 126));
    }
    // Arriving and ending the walk are separate ticks: the third move lands on the centre, and
    // only this call finds the waypoint reached and drops the path.
    walker->AIUpdateWalk();
    EXPECT_EQ(walker->m_pPath, nullptr);
    EXPECT_EQ(walker->m_nSequence, CGameSprite::SEQ_HEAD_TURN);
    // The footprint went with it: counted around the new cell and gone from the old one.
    EXPECT_NE(Dynamic(CPoint(10, 10)) & CSearchBitmap::OCCUPIED, 0);
    EXPECT_EQ(Dynamic(CPoint(8, 10)) & CSearchBitmap::OCCUPIED, 0);
}

TEST_F(Walking, SlowWalkersAdvanceAtTheirScaleAlongTheLeg) {
    Looks slow;
    slow.moveScale = 4;
    CGameSprite* walker = Creature(CPoint(5, 5), NEUTRAL, slow);
    const std::vector<int32_t> steps = Steps({CPoint(5, 5), CPoint(9, 5)});
    ASSERT_TRUE(walker->SetPath(steps.data(), 2));
    walker->AIUpdateWalk();
    EXPECT_EQ(walker->m_pos, CPoint(88 + 4, 66));
    // The last waypoint counts as reached four pixels short of its centre (152, 66).
    const int ticks = WalkOut(walker);
    EXPECT_EQ(walker->m_pos, CPoint(148, 66));
    EXPECT_EQ(ticks, 15);
}

// With smoothing on and no wall between, SetTarget lays a path of just the start and target cells
// and the walk begins at once. Otherwise the creature stands ready without a path, and its request
// goes to the tail of the front queue.
TEST_F(Walking, ADirectWalkNeedsSmoothingAndAClearLine) {
    struct Case {
        int smooth;
        bool wall;
        bool direct;
    };
    const Case cases[] = {{1, false, true}, {0, false, false}, {1, true, false}};
    for (const Case& c : cases) {
        SetSearchMap(OPEN_MAP_CELLS, OPEN_MAP_CELLS,
                     c.wall ? std::vector<CPoint>{CPoint(12, 10)} : std::vector<CPoint>{});
        Looks looks;
        looks.pathSmooth = c.smooth;
        CGameSprite* walker = Creature(CPoint(10, 10), NEUTRAL, looks);
        walker->SetTarget(Centre(CPoint(20, 10)), 0);
        if (c.direct) {
            ASSERT_NE(walker->m_pPath, nullptr);
            EXPECT_EQ(walker->m_nPath, 2);
            EXPECT_EQ(walker->m_pPath[1], Step(CPoint(20, 10)));
            EXPECT_EQ(walker->m_pSearchRequest, nullptr);
            EXPECT_EQ(walker->m_nSequence, CGameSprite::SEQ_WALK);
        } else {
            EXPECT_EQ(walker->m_pPath, nullptr);
            ASSERT_NE(walker->m_pSearchRequest, nullptr);
            EXPECT_EQ(m_game->m_lSearchRequests.GetTail(), walker->m_pSearchRequest);
            EXPECT_EQ(walker->m_nSequence, CGameSprite::SEQ_READY);
        }
        // The footprint is back where the walker stands.
        EXPECT_NE(Dynamic(CPoint(10, 10)) & CSearchBitmap::OCCUPIED, 0) << c.smooth << c.wall;
        // Each round puts a new creature on the same cell, so the footprint and the request of
        // this one have to go first, or they would carry over into the next case.
        walker->RemoveObjectSearch();
        walker->DropSearchRequest();
        Frame();
    }
}

// The direct cases fit a limit of four cells on each axis, not a straight distance: (4, 4) away is
// walked backwards, (0, 5) away is not. AIUpdateWalk is not called, so every target is measured
// from cell (10, 10).
TEST_F(Walking, NearTargetsAreWalkedBackwardsButNeverAlongFiveSteps) {
    Looks looks;
    looks.pathSmooth = 1;
    CGameSprite* walker = Creature(CPoint(10, 10), NEUTRAL, looks);
    struct Case {
        CPoint target;
        bool backwards;
    };
    const Case direct[] = {
        {CPoint(14, 14), true}, {CPoint(6, 6), true}, {CPoint(15, 10), false}, {CPoint(10, 5), false}};
    for (const Case& c : direct) {
        walker->SetTarget(Centre(c.target), 0);
        ASSERT_NE(walker->m_pPath, nullptr);
        EXPECT_EQ(walker->m_bWalkBackwards != 0, c.backwards) << c.target.x << "," << c.target.y;
    }
    const std::vector<int32_t> four = Steps({CPoint(10, 10), CPoint(11, 10), CPoint(12, 10), CPoint(13, 10)});
    // This path ends only four cells away, near enough for a direct walk to be done backwards, so
    // it is the number of steps that rules it out.
    const std::vector<int32_t> five =
        Steps({CPoint(10, 10), CPoint(11, 10), CPoint(12, 10), CPoint(13, 10), CPoint(14, 10)});
    ASSERT_TRUE(walker->SetPath(four.data(), 4));
    EXPECT_EQ(walker->m_bWalkBackwards, 1);
    ASSERT_TRUE(walker->SetPath(five.data(), 5));
    EXPECT_EQ(walker->m_bWalkBackwards, 0);
}

TEST_F(Walking, ASearchedPathArrivesByMessageAndIsWalkedToTheTarget) {
    // The wall crosses the straight line from (10, 10) to (15, 10), so a direct walk is out of the
    // question and the path has to come from a search.
    SetSearchMap(40, 40, {CPoint(12, 8), CPoint(12, 9), CPoint(12, 10), CPoint(12, 11), CPoint(12, 12)});
    CGameSprite* walker = Creature(CPoint(10, 10));
    walker->SetTarget(Centre(CPoint(15, 10)), 0);
    ASSERT_NE(walker->m_pSearchRequest, nullptr);
    // Called directly, the service runs on the test's own thread and returns once the queue is
    // served, so the result can be checked without any waiting.
    SearchThreadMain();
    ASSERT_EQ(walker->m_pSearchRequest->m_state, CSearchRequest::STATE_DONE);
    walker->AIUpdateWalk();
    // The request reached the goal and is gone; the path comes with the message.
    EXPECT_EQ(walker->m_pSearchRequest, nullptr);
    EXPECT_EQ(walker->m_pPath, nullptr);
    ASSERT_EQ(Queued<CMessageSetPath>().size(), 1u);
    Pump();
    ASSERT_NE(walker->m_pPath, nullptr);
    WalkOut(walker);
    // A walker of speed 8 stops where the target's centre counts as reached.
    EXPECT_TRUE(CGameSprite::ReachedWaypoint(walker->m_pos, Centre(CPoint(15, 10))));
    EXPECT_EQ(CGameSprite::CellOf(walker->m_pos), CPoint(15, 10));
    EXPECT_EQ(walker->m_nSequence, CGameSprite::SEQ_HEAD_TURN);
    EXPECT_EQ(walker->m_bPathNoTarget, 0);
}

// A served request holding a path, as the service leaves it: result 0 for a partial path.
CSearchRequest* Served(CGameSprite* walker, const std::vector<int32_t>& steps, int16_t result) {
    auto* request = new CSearchRequest();
    request->m_pSearchBitmap = &walker->m_pArea->m_searchBitmap;
    // The goal lies in cell (25, 10), since 400 / 16 is 25 and 126 / 12 rounds down to 10. That is
    // beyond the end of the paths given here, so a partial result still has somewhere left to go.
    const CPoint goal(400, 126);
    request->SetTargetPoints(&goal, 1);
    request->m_sourceId = walker->m_id;
    request->m_state = CSearchRequest::STATE_DONE;
    request->m_result = result;
    request->m_enemyAlly = walker->m_typeAI.m_enemyAlly;
    request->m_nPath = static_cast<int32_t>(steps.size());
    // The array is handed over to the request together with its count; the tests do not free it.
    request->m_pPath = new int32_t[steps.size()];
    std::copy(steps.begin(), steps.end(), request->m_pPath);
    for (int i = 0; i < 16; ++i)
        request->m_terrainTable[i] = CGameObject::DEFAULT_TERRAIN_TABLE[i];
    return request;
}

TEST_F(Walking, AOneStepResultNeverWalks) {
    CGameSprite* walker = Creature(CPoint(10, 10));
    for (int16_t result : {int16_t(1), int16_t(0)}) {
        // The first round ends in SEQ_HEAD_TURN. Without this reset the sequence check below would
        // hold in the second round even if nothing had happened.
        walker->SetSequence(CGameSprite::SEQ_READY);
        // The request is given to the walker without being put in a queue, as it would be after
        // the service has taken it off and finished with it.
        walker->m_pSearchRequest = Served(walker, Steps({CPoint(10, 10)}), result);
        walker->AIUpdateWalk();
        EXPECT_TRUE(Queued<CMessageSetPath>().empty());
        EXPECT_EQ(Queued<CMessageDropPath>().size(), 1u);
        // Even a partial one-step path is given up, with no follow-up search.
        EXPECT_EQ(walker->m_pSearchRequest, nullptr);
        EXPECT_TRUE(m_game->m_lSearchRequestsBack.IsEmpty());
        Pump();
        EXPECT_EQ(walker->m_pPath, nullptr);
        EXPECT_EQ(walker->m_nSequence, CGameSprite::SEQ_HEAD_TURN);
        EXPECT_EQ(walker->m_pos, Centre(CPoint(10, 10)));
    }
}

TEST_F(Walking, ASearchWithoutAWayEndsTheWalkAndSaysSo) {
    CGameSprite* walker = Creature(CPoint(10, 10));
    walker->SetTarget(Centre(CPoint(20, 20)), 0);
    // Stands in for a search that found no way: the state is set by hand and the service does not
    // run.
    walker->m_pSearchRequest->m_state = CSearchRequest::STATE_NO_TARGET;
    // A served request is no longer queued. Left in the list, it would still be there for the
    // service after the walker has given it up.
    m_game->m_lSearchRequests.RemoveAll();
    walker->AIUpdateWalk();
    EXPECT_EQ(walker->m_bPathNoTarget, 1);
    EXPECT_EQ(walker->m_pSearchRequest, nullptr);
    EXPECT_EQ(walker->m_nSequence, CGameSprite::SEQ_HEAD_TURN);
}

// A partial result is used twice. Its steps go out as a message, and the same request object is
// filed again to search on from the last step while the walker covers the first part. If the
// walker gets there before the search is served, the request is promoted to the front queue.
TEST_F(Walking, APartialPathFilesAFollowUpThatIsPromotedWhenTheWalkerArrivesFirst) {
    CGameSprite* walker = Creature(CPoint(5, 10));
    const std::vector<int32_t> steps = Steps({CPoint(5, 10), CPoint(6, 10), CPoint(7, 10)});
    CSearchRequest* partial = Served(walker, steps, 0);
    walker->m_pSearchRequest = partial;
    walker->AIUpdateWalk();
    // The follow-up waits on the back list, starting where the partial path ends.
    ASSERT_EQ(walker->m_pSearchRequest, partial);
    ASSERT_EQ(m_game->m_lSearchRequestsBack.GetCount(), 1);
    EXPECT_EQ(m_game->m_lSearchRequestsBack.GetHead(), partial);
    EXPECT_EQ(partial->m_nList, CSearchRequest::LIST_BACK_PROMOTE);
    EXPECT_EQ(partial->m_startCell, CPoint(7, 10));
    Pump();
    WalkOut(walker);
    // Each leg is 16 pixels, two moves of 8, so the walker goes from 88 to 120 and stands exactly
    // on the centre.
    EXPECT_EQ(walker->m_pos, Centre(CPoint(7, 10)));
    // With the follow-up pending the walker stands ready rather than turning its head.
    EXPECT_EQ(walker->m_nSequence, CGameSprite::SEQ_READY);

    // The walker cannot simply move or delete a request that the service may still reach through
    // the back list. It marks that one stale, leaves it where it is and puts a copy in the front
    // queue.
    walker->AIUpdateWalk();
    // The old request stays queued, stale, for the service; a copy waits in front.
    EXPECT_EQ(m_game->m_lSearchRequestsBack.GetHead(), partial);
    EXPECT_EQ(partial->m_state, CSearchRequest::STATE_STALE);
    ASSERT_NE(walker->m_pSearchRequest, nullptr);
    EXPECT_NE(walker->m_pSearchRequest, partial);
    EXPECT_EQ(m_game->m_lSearchRequests.GetTail(), walker->m_pSearchRequest);
    EXPECT_EQ(walker->m_pSearchRequest->m_nList, CSearchRequest::LIST_FRONT);
    // The service deletes the stale one (a second delete would be caught by the sanitizer) and
    // serves the copy.
    SearchThreadMain();
    EXPECT_TRUE(m_game->m_lSearchRequestsBack.IsEmpty());
    EXPECT_EQ(walker->m_pSearchRequest->m_state, CSearchRequest::STATE_DONE);
}

// Ownership follows the queue. A queued request belongs to the service, so the walker only marks
// it stale and forgets it, and the service deletes it on its next run; a request in no queue is
// the walker's own to delete.
TEST_F(Walking, GivingUpAQueuedRequestLeavesItToTheServiceAndDeletesOthers) {
    CGameSprite* walker = Creature(CPoint(5, 10));
    walker->SetTarget(Centre(CPoint(30, 10)), 0);
    CSearchRequest* queued = walker->m_pSearchRequest;
    walker->DropSearchRequest();
    EXPECT_EQ(walker->m_pSearchRequest, nullptr);
    EXPECT_EQ(m_game->m_lSearchRequests.GetTail(), queued);
    EXPECT_EQ(queued->m_state, CSearchRequest::STATE_STALE);
    SearchThreadMain();
    EXPECT_TRUE(m_game->m_lSearchRequests.IsEmpty());
    // A delayed request is in no queue: the walker deletes it (the leak check would see it
    // otherwise).
    UseRandom(0x7FFF);
    walker->SetTarget(Centre(CPoint(30, 10)), 1);
    ASSERT_NE(walker->m_pSearchRequest, nullptr);
    EXPECT_TRUE(m_game->m_lSearchRequests.IsEmpty());
    walker->DropSearchRequest();
    EXPECT_EQ(walker->m_pSearchRequest, nullptr);
}

// A blocked walker keeps its path and stands ready while m_nBumpWait counts up to BUMP_WAIT_TICKS,
// which gives the other creature time to move on. On the next tick it has to bump or plan again,
// and an enemy that is not bumpable leaves only planning.
TEST_F(Walking, ABlockedPartyMemberWaitsTwentyFiveTicksThenPlansAgainWithARandomDelay) {
    CGameSprite* walker = Creature(CPoint(5, 5), PC);
    JoinParty(walker);
    CGameSprite* blocker = Creature(CPoint(7, 5), CAIObjectType::EA_ENEMY);
    ASSERT_EQ(blocker->m_bBumpable, 0);
    // The steps leave out the blocker's own cell, (7, 5), yet the walker is held before its first
    // move, as the unchanged position in the loop shows.
    const std::vector<int32_t> steps = Steps({CPoint(5, 5), CPoint(6, 5), CPoint(8, 5), CPoint(9, 5)});
    ASSERT_TRUE(walker->SetPath(steps.data(), 4));
    const CPoint start = walker->m_pos;
    for (int tick = 1; tick <= CGameSprite::BUMP_WAIT_TICKS; ++tick) {
        walker->AIUpdateWalk();
        ASSERT_EQ(walker->m_nBumpWait, tick);
        ASSERT_EQ(walker->m_pos, start);
        ASSERT_NE(walker->m_pPath, nullptr);
        EXPECT_EQ(walker->m_nSequence, CGameSprite::SEQ_READY);
    }
    // Then the enemy cannot be bumped, and the walker plans again, 14 ticks later.
    UseRandom(0x7FFF);
    walker->AIUpdateWalk();
    EXPECT_EQ(walker->m_pos, start);
    EXPECT_EQ(walker->m_pPath, nullptr);
    EXPECT_EQ(walker->m_nBumpWait, 0);
    EXPECT_EQ(blocker->m_pos, Centre(CPoint(7, 5)));
    CSearchRequest* request = walker->m_pSearchRequest;
    ASSERT_NE(request, nullptr);
    EXPECT_EQ(request->m_delay, 14);
    EXPECT_EQ(request->m_bDelayed, 1);
    // The delay of 14 is counted down by AIUpdateWalk: thirteen calls leave the queue empty and
    // the fourteenth files the request. Until then the walker alone holds it.
    for (int tick = 0; tick < 13; ++tick) {
        walker->AIUpdateWalk();
        EXPECT_TRUE(m_game->m_lSearchRequests.IsEmpty());
    }
    walker->AIUpdateWalk();
    EXPECT_EQ(m_game->m_lSearchRequests.GetTail(), request);
    EXPECT_NE(Dynamic(CPoint(5, 5)) & CSearchBitmap::OCCUPIED, 0);
}

// A bumpable creature is moved without any waiting, in the same tick as the walker's own move. It
// is put on the next cell along and remembers the cell it was pushed from.
TEST_F(Walking, AWalkerBumpsABumpableNeutralOutOfItsWayAtOnce) {
    CGameSprite* walker = Creature(CPoint(5, 5), PC);
    JoinParty(walker);
    CGameSprite* bystander = Creature(CPoint(6, 5));
    ASSERT_EQ(bystander->m_bBumpable, 1);
    const std::vector<int32_t> steps = Steps({CPoint(5, 5), CPoint(6, 5), CPoint(7, 5)});
    ASSERT_TRUE(walker->SetPath(steps.data(), 3));
    walker->AIUpdateWalk();
    EXPECT_EQ(walker->m_nBumpWait, 0);
    // One move of 8 takes the walker from x = 88 to 96, the first pixel column of cell 6, so it
    // has already entered the cell that was just cleared.
    EXPECT_EQ(CGameSprite::CellOf(walker->m_pos), CPoint(6, 5));
    // Pushed ahead, east, to come back later.
    EXPECT_EQ(bystander->m_pos, Centre(CPoint(7, 5)));
    EXPECT_EQ(bystander->m_ptBumpReturn, CPoint(6, 5));
    EXPECT_EQ(bystander->m_nBumpCount, CGameSprite::BUMP_WALK_COUNT);
    EXPECT_EQ(bystander->m_nSequence, CGameSprite::SEQ_WALK);
}

TEST_F(Walking, TheFogOfWarMovesAtEachThirtyTwoPixelTile) {
    ExploreArea(false);
    CGameSprite* walker = Creature(CPoint(2, 2));
    walker->m_visualRange = 1;
    // The walker is entered in the visibility map by hand, and m_posVisibility must name the same
    // place, because each later update compares with it and takes the old view away from there.
    m_area->m_visibility.AddCharacter(walker->m_pos, walker->m_id, walker->GetVisibleTerrainTable(), 1, nullptr);
    walker->m_posVisibility = walker->m_pos;
    const std::vector<int32_t> steps = Steps({CPoint(2, 2), CPoint(12, 2)});
    ASSERT_TRUE(walker->SetPath(steps.data(), 2));
    std::vector<int> updates;
    CPoint last = walker->m_posVisibility;
    // The way from x = 40 to 200 takes 20 moves of 8, so 40 ticks are plenty, and the limit keeps
    // a stuck walker from looping forever.
    for (int tick = 0; tick < 40 && walker->m_pPath != nullptr; ++tick) {
        walker->AIUpdateWalk();
        if (walker->m_posVisibility != last) {
            // Each update happens on the tick the walker enters a new tile, where it stands.
            EXPECT_NE(walker->m_pos.x / 32, last.x / 32);
            EXPECT_EQ(walker->m_posVisibility, walker->m_pos);
            updates.push_back(walker->m_pos.x / 32);
            last = walker->m_posVisibility;
        }
    }
    // The start, x = 40, is already in tile 1, so the first update comes at x = 64, tile 2, and
    // the last at 192, tile 6. The walk ends at 200 in that same tile.
    EXPECT_EQ(updates, (std::vector<int>{2, 3, 4, 5, 6}));
    // The walker sees around where it stands now, no longer where it started.
    const uint16_t bit = 1;
    EXPECT_NE(m_area->m_visibility.GetTile(walker->m_pos.x, walker->m_pos.y) & bit, 0);
    // Point (8, 8) is in the tile next to the starting one, so a view left behind at the start
    // would still show up here.
    EXPECT_EQ(m_area->m_visibility.GetTile(8, 8) & bit, 0);
}

} // namespace

namespace {

class Footsteps : public CSpriteWorldTest {};

// The animation's frequency: a footstep on every step whose count modulo it (unsigned) is 0; -1 only
// on the first step, 0 never (it would divide by 0).
TEST_F(Footsteps, TheFrequencyPicksTheStepsThatSoundAndZeroSilencesThem) {
    struct Case {
        int32_t frequency;
        std::vector<bool> heard; // steps 0..5
    };
    const Case cases[] = {
        {1, {true, true, true, true, true, true}},
        {3, {true, false, false, true, false, false}},
        {-1, {true, false, false, false, false, false}},
        {0, {false, false, false, false, false, false}},
    };
    CGameSprite* walker = Creature(CPoint(5, 5));
    for (const Case& c : cases) {
        // Taken as unsigned, -1 is 4294967295, so step 1 leaves a remainder of 1 and only step 0
        // leaves none. With 3, steps 0 and 3 sound.
        KitAnimation(walker)->m_sndWalkFreq = c.frequency;
        for (uint32_t step = 0; step < c.heard.size(); ++step) {
            walker->m_nSteps = step;
            // A priority of -1 means that no step has sounded. It is put back before each call, or
            // a step heard earlier would count for the later ones.
            walker->m_nStepPriority = -1;
            walker->PlayFootstep();
            EXPECT_EQ(walker->m_nStepPriority != -1, c.heard[step]) << c.frequency << " step " << step;
        }
    }
}

// Muting in battle takes both a running battle counter and the option. The footsteps option
// concerns party members only: the neutral is heard with it at 0.
TEST_F(Footsteps, OnlyAudibleWalkersInTheAreaOnScreenStepLoudly) {
    struct Case {
        const char* what;
        uint32_t state;
        int32_t battle;
        uint32_t quietInBattle;
        bool party;
        uint32_t partySteps;
        bool onScreen;
        bool heard;
    };
    const Case cases[] = {
        {"a neutral", 0, 0, 0, false, 0, true, true},
        {"a silent creature", CGameSprite::STATE_SILENCED, 0, 0, false, 0, true, false},
        {"in a battle, steps kept", 0, 5, 0, false, 0, true, true},
        {"in a battle, steps muted", 0, 5, 1, false, 0, true, false},
        {"a party member, footsteps off", 0, 0, 0, true, 0, true, false},
        {"a party member, footsteps on", 0, 0, 0, true, 1, true, true},
        {"in an area off screen", 0, 0, 0, false, 0, false, false},
    };
    for (const Case& c : cases) {
        m_area->m_battleSongCounter = c.battle;
        m_game->m_options.m_bDisableFootStepsDuringCombat = c.quietInBattle;
        m_game->m_options.m_soundFootStepsOn = c.partySteps;
        // The test area is number 0, so showing area 1 puts the walker off screen.
        m_game->m_visibleArea = c.onScreen ? 0 : 1;
        CGameSprite* walker = Creature(CPoint(5, 5), c.party ? PC : NEUTRAL);
        if (c.party) JoinParty(walker);
        walker->m_generalState = c.state;
        std::strcpy(KitAnimation(walker)->m_sndWalk[OPEN_TERRAIN], "FOOT1");
        const std::vector<int32_t> steps = Steps({CPoint(5, 5), CPoint(9, 5)});
        ASSERT_TRUE(walker->SetPath(steps.data(), 2));
        WalkOut(walker);
        // The step of the terrain walked on is chosen either way; whether it is heard varies.
        EXPECT_TRUE(walker->m_stepSoundNames[0] == "FOOT1" || walker->m_stepSoundNames[1] == "FOOT1") << c.what;
        EXPECT_EQ(walker->m_nStepPriority != -1, c.heard) << c.what;
        // The armour rattles as the creature turns, heard as its steps are.
        std::strcpy(KitAnimation(walker)->m_sndArmor, "ARMOR1");
        // Four of the sixteen directions is a quarter turn, wrapping round so that 14 becomes 2.
        // SetDirection alone is not the turn; the rattle is checked after ChangeDirection.
        walker->SetDirection(static_cast<int16_t>((walker->m_nDirection + 4) % 16));
        walker->ChangeDirection();
        EXPECT_EQ(walker->m_nArmorPriority != -1, c.heard) << c.what;
        walker->RemoveObjectSearch();
        // Empties the party again, so that a member who joined in this round does not stay in it
        // for the next one.
        m_game->m_nCharacters = 0;
    }
    m_game->m_visibleArea = 0;
}

} // namespace

// For a creature outside the party the area's limit becomes the maximum, and the minimum is
// lowered where it would exceed it. A party member keeps the defaults of a new request.
TEST_F(Walking, CreaturesOutsideThePartySearchWithinTheAreasNodeLimit) {
    m_area->m_nCreatureNodeCount = 300;
    CGameSprite* stranger = Creature(CPoint(5, 5));
    CGameSprite* member = Creature(CPoint(5, 20), PC);
    JoinParty(member);
    stranger->SetTarget(Centre(CPoint(60, 5)), 0);
    member->SetTarget(Centre(CPoint(60, 20)), 0);
    ASSERT_NE(stranger->m_pSearchRequest, nullptr);
    ASSERT_NE(member->m_pSearchRequest, nullptr);
    EXPECT_EQ(stranger->m_pSearchRequest->m_nMaxNodes, 300);
    EXPECT_EQ(stranger->m_pSearchRequest->m_nMinNodes, 300) << "a larger minimum is lowered to the limit";
    // A newly built request supplies the defaults, so the test holds whatever their values,
    // provided the default minimum lies between 300 and 100000.
    const CSearchRequest plain;
    EXPECT_EQ(member->m_pSearchRequest->m_nMaxNodes, plain.m_nMaxNodes);
    EXPECT_EQ(member->m_pSearchRequest->m_nMinNodes, plain.m_nMinNodes);

    m_area->m_nCreatureNodeCount = 100000;
    stranger->SetTarget(Centre(CPoint(60, 8)), 0);
    EXPECT_EQ(stranger->m_pSearchRequest->m_nMaxNodes, 100000);
    EXPECT_EQ(stranger->m_pSearchRequest->m_nMinNodes, plain.m_nMinNodes) << "a smaller minimum stays";
}

// InitializeWalkingSound looks up the terrain under the creature and starts the step count afresh.
// The pixel 0x5A tells the two halves apart: its high bits give 5, "GRASS", while its low bits
// would give 10, "STONE".
TEST_F(Walking, AWalkStartsWithTheWalkingSoundOfTheTerrainUnderfoot) {
    struct Case {
        const char* what;
        int16_t depth;
        uint8_t pixel;
        const char* heard;
    };
    // The test animation names terrain 5 "GRASS", 10 "STONE" and 3 nothing.
    const Case cases[] = {
        {"an 8-bit map: the high four bits", 8, 0x5A, "GRASS"},
        {"a 4-bit map: the pixel", 4, 0x0A, "STONE"},
        {"a terrain without a sound", 4, 0x03, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CGameSprite* walker = Creature(CPoint(5, 5));
        std::strcpy(KitAnimation(walker)->m_sndWalk[5], "GRASS");
        std::strcpy(KitAnimation(walker)->m_sndWalk[10], "STONE");
        // The footprint is counted in the map that SetPixels is about to replace, so it is taken
        // out first.
        walker->RemoveObjectSearch();
        // One byte for each cell at either depth. The whole map has the same value, so the result
        // does not depend on where the creature stands.
        std::vector<uint8_t> pixels(static_cast<size_t>(OPEN_MAP_CELLS) * OPEN_MAP_CELLS, c.pixel);
        ASSERT_TRUE(m_area->m_searchBitmap.SetPixels(m_area, pixels.data(), OPEN_MAP_CELLS, OPEN_MAP_CELLS, c.depth));
        // Leftovers from an earlier walk, all different from what a fresh start should show. For
        // the terrain without a sound the old name has to become empty, or the creature would go
        // on with the last terrain's steps.
        walker->m_stepSoundNames[0] = "OLD";
        walker->m_nStepSound = 1;
        walker->m_nSteps = 7;
        walker->InitializeWalkingSound();
        EXPECT_EQ(walker->m_nStepSound, 0);
        EXPECT_EQ(walker->m_nSteps, 0u);
        EXPECT_STREQ(static_cast<const char*>(walker->m_stepSoundNames[0]), c.heard);
    }
}
