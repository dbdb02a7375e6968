/*
 * Queues path requests as movers do, lets SearchThreadMain serve them, and checks what it leaves
 * in each request: its state, its result and its path. Request builds a request and puts it on the
 * session's front or back list, and a test then adjusts its fields before the service runs. The
 * fixture owns served requests, while stale ones are deleted by the service and must first be
 * given up through Abandon. Tests that expect no search preset the searcher's node count to a
 * marker and check that it is still there. A new map has to be in place before creatures are put
 * on it.
 */
#include "area/cpathsearch.h"

#include "WorldTest.h"
#include "area/csearchbitmap.h"
#include "creature/objcreature.h"
#include "object/cgameobject.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

// The path service over the world's area: creatures stand on the search map with their
// footprints counted (size 3, as a creature without an animation), the party has explored the
// whole area, and requests are queued with the session as movers queue them.
class PathService : public CWorldTest {
  protected:
    // A node count no search can leave behind, since searches count up from 0. Finding it
    // unchanged proves that the searcher was not run.
    static constexpr int32_t NOT_SEARCHED = -7;

    void SetUp() override {
        CWorldTest::SetUp();
        SetSearchMap(40, 12, {});
        ExploreArea(false);
        m_game->m_pPathSearch->m_nNodesUsed = NOT_SEARCHED;
    }
    // The requests hold pointers to the area's search map, so they are freed while the area still
    // exists.
    void TearDown() override {
        m_requests.clear();
        CWorldTest::TearDown();
    }
    // Replaces the whole map with one of the same size. Tests call this before Creature, because a
    // footprint goes onto the map in force when the creature enters the area.
    void Walls(const std::vector<CPoint>& walls) {
        SetSearchMap(40, 12, walls);
        ExploreArea(false);
    }
    static CPoint CellOf(const CPoint& point) { return CPoint(point.x / 16, point.y / 12); }
    // Cells are 16 by 12 points. Cell (2, 5) gives (2 * 16 + 8, 5 * 12 + 6) = (40, 66), and
    // dividing that by 16 and 12 leads back to (2, 5).
    static CPoint PointOf(const CPoint& cell) { return CPoint(cell.x * 16 + 8, cell.y * 12 + 6); }
    // A creature standing at the centre of a cell; entering the area puts its footprint, of its
    // occupant kind, on the live map.
    CGameSprite* Creature(const CPoint& cell, int kind = 0) {
        CGameSprite* creature = Make<CGameSprite>();
        // Set before AddToArea, which puts the footprint on the map with the kind the creature has
        // at that moment.
        creature->m_bBumpable = kind;
        creature->AddToArea(m_area, PointOf(cell), 0, CGameObject::LIST_FRONT);
        m_area->SortLists();
        return creature;
    }
    // A request of the mover for the points (cells, queued as their centres), on its list.
    CSearchRequest* Request(const CGameSprite* mover, const std::vector<CPoint>& cells,
                            uint8_t list = CSearchRequest::LIST_FRONT) {
        auto* request = new CSearchRequest();
        request->m_sourceId = mover != nullptr ? mover->m_id : -1;
        // The service accepts a request only if this is the map of the area the mover stands in.
        request->m_pSearchBitmap = &m_area->m_searchBitmap;
        std::copy(CGameObject::DEFAULT_TERRAIN_TABLE, CGameObject::DEFAULT_TERRAIN_TABLE + 16, request->m_terrainTable);
        std::vector<CPoint> points;
        // A negative cell goes in unchanged, as an empty entry. PointOf would turn (-1, -1) into
        // (-8, -6), which is no longer that marker.
        for (const CPoint& cell : cells)
            points.push_back(cell.x < 0 ? cell : PointOf(cell));
        request->SetTargetPoints(points.data(), static_cast<uint8_t>(points.size()));
        // Kept in step with the list the request is appended to just below.
        request->m_nList = list;
        (list == CSearchRequest::LIST_FRONT ? m_game->m_lSearchRequests : m_game->m_lSearchRequestsBack)
            .AddTail(request);
        // The session's list holds the bare pointer while this vector holds ownership, so a
        // request can still be read after it has been served and taken off the list.
        m_requests.emplace_back(request);
        return request;
    }
    // Turns the path's cell numbers back into cells. A request without a path has a count of 0
    // here and gives an empty vector.
    static std::vector<CPoint> Cells(const CSearchRequest& request) {
        std::vector<CPoint> cells;
        for (int32_t i = 0; i < request.m_nPath; ++i)
            cells.push_back(CPathSearch::CellPoint(request.m_pPath[i]));
        return cells;
    }
    // Whether each cell touches the one before it, diagonals included. A straightened path fails
    // this, because dropped waypoints leave gaps.
    static bool Contiguous(const std::vector<CPoint>& cells) {
        for (size_t i = 1; i < cells.size(); ++i) {
            if (std::abs(cells[i].x - cells[i - 1].x) > 1 || std::abs(cells[i].y - cells[i - 1].y) > 1) return false;
        }
        return true;
    }
    // Hands a stale request over to the service, which deletes it.
    void Abandon(CSearchRequest* request) {
        // The service deletes the request, so the vector must not. release() leaves an empty
        // pointer in its slot, and TearDown then has nothing to free there.
        request->m_state = CSearchRequest::STATE_STALE;
        for (auto& owned : m_requests) {
            if (owned.get() == request) owned.release();
        }
    }

    std::vector<std::unique_ptr<CSearchRequest>> m_requests; // the movers' part: served requests
};

// The mover's footprint covers its own cell and the cells next to it, which would block the very
// first step. The search works on a snapshot from which that footprint has been lifted.
TEST_F(PathService, ARequestReachesItsPointPastTheMoversOwnFootprint) {
    CGameSprite* mover = Creature(CPoint(2, 5));
    CSearchRequest* request = Request(mover, {CPoint(20, 5)});
    SearchThreadMain();
    EXPECT_TRUE(m_game->m_lSearchRequests.IsEmpty());
    EXPECT_EQ(CSearchRequest::STATE_DONE, request->m_state);
    // 1 says the goal itself was reached. A request can also be done with 0, when the path ends
    // short of the goal.
    EXPECT_EQ(1, request->m_result);
    const std::vector<CPoint> cells = Cells(*request);
    ASSERT_FALSE(cells.empty());
    EXPECT_EQ(CPoint(2, 5), cells.front());
    EXPECT_EQ(CPoint(20, 5), cells.back());
    EXPECT_FALSE(m_area->m_bPathSearchInProgress);
    // The live map still holds the mover; only the snapshot lifted it.
    EXPECT_EQ(0x10, m_area->m_searchBitmap.GetDynamic(CPoint(3, 5)));
}

// Each case breaks one precondition of an otherwise good request, and each must end in STATE_ERROR
// with no path.
TEST_F(PathService, RequestsThatCannotBeSearchedEndInAnErrorWithoutASearch) {
    CGameSprite* mover = Creature(CPoint(2, 5));
    struct Case {
        const char* what;
        int32_t mover;
        bool tearDown;
        CSearchBitmap* map;
        CPoint startCell; // a back request's, or (-2, -2) for a front request
    };
    // Gives an id that was valid once and now names nothing. The object leaves the array before it
    // is deleted, so the array never holds a pointer to freed memory.
    CGameSprite* gone = Make<CGameSprite>();
    const int32_t goneId = gone->m_id;
    CGameObjectArray::Delete(goneId);
    delete gone;
    CSearchBitmap elsewhere;
    const Case cases[] = {
        {"a dead mover", goneId, false, &m_area->m_searchBitmap, {-2, -2}},
        {"no mover", -1, false, &m_area->m_searchBitmap, {-2, -2}},
        {"the game is torn down", mover->m_id, true, &m_area->m_searchBitmap, {-2, -2}},
        {"the mover stands in another area", mover->m_id, false, &elsewhere, {-2, -2}},
        {"a back request starting off the grid", mover->m_id, false, &m_area->m_searchBitmap, {-1, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // -2 marks the cases on the front list, because -1 is itself the start cell under test for
        // the back list.
        const bool back = c.startCell.x != -2;
        CSearchRequest* request =
            Request(mover, {CPoint(20, 5)}, back ? CSearchRequest::LIST_BACK : CSearchRequest::LIST_FRONT);
        // Overwrites what Request filled in. That is allowed until the service runs.
        request->m_sourceId = c.mover;
        request->m_pSearchBitmap = c.map;
        request->m_startCell = c.startCell;
        m_game->m_bInDestroyGame = c.tearDown ? 1 : 0;
        m_game->m_pPathSearch->m_nNodesUsed = NOT_SEARCHED;
        SearchThreadMain();
        // Cleared right after the run, so that the next case and the teardown see a live game
        // again.
        m_game->m_bInDestroyGame = 0;
        EXPECT_EQ(CSearchRequest::STATE_ERROR, request->m_state);
        EXPECT_EQ(nullptr, request->m_pPath);
        // The node marker is checked for front requests; the back request is judged by its state
        // and its missing path alone.
        if (!back) {
            EXPECT_EQ(NOT_SEARCHED, m_game->m_pPathSearch->m_nNodesUsed);
        }
    }
}

// Serving order cannot be read from the requests, so it is inferred from the node count, which
// holds the figure of the last search only.
TEST_F(PathService, StaleRequestsAreDeletedUnsearchedAndFrontRequestsGoFirst) {
    CGameSprite* mover = Creature(CPoint(2, 5));
    Abandon(Request(mover, {CPoint(30, 5)}));
    SearchThreadMain();
    EXPECT_TRUE(m_game->m_lSearchRequests.IsEmpty());
    EXPECT_EQ(NOT_SEARCHED, m_game->m_pPathSearch->m_nNodesUsed);

    // The back request, queued first, is served last: the searcher's count is its own (a goal
    // on the start uses no node).
    CSearchRequest* back = Request(mover, {CPoint(10, 5)}, CSearchRequest::LIST_BACK);
    // Start and goal are the same cell, which leaves a count of 0. Had the front request been
    // served last, the count would be that of its walk from column 2 to column 30.
    back->m_startCell = CPoint(10, 5);
    CSearchRequest* front = Request(mover, {CPoint(30, 5)});
    m_game->m_bPathSearchFullBudget = 0;
    SearchThreadMain();
    EXPECT_EQ(CSearchRequest::STATE_DONE, front->m_state);
    EXPECT_EQ(CSearchRequest::STATE_DONE, back->m_state);
    EXPECT_EQ(0, m_game->m_pPathSearch->m_nNodesUsed);
    // The flag was cleared before the run, so the service itself has set it again by the time both
    // lists are empty.
    EXPECT_EQ(1, m_game->m_bPathSearchFullBudget);
    EXPECT_TRUE(m_game->m_lSearchRequestsBack.IsEmpty());
}

// Columns 20 to 39 are solid wall, so column 19 is the last open one. A point inside the wall is
// shifted along the row toward the mover until it reaches open ground or the allowance is used up.
TEST_F(PathService, APointInAWallMovesAtMostTenCellsTowardTheMover) {
    std::vector<CPoint> walls;
    for (int32_t x = 20; x < 40; ++x)
        for (int32_t y = 0; y < 12; ++y)
            walls.emplace_back(x, y);
    Walls(walls);
    CGameSprite* mover = Creature(CPoint(5, 5));
    struct Case {
        int32_t x; // of the point, on the mover's row
        uint8_t state;
        CPoint goal;
    };
    // Column 18 is open and stays. From 24 the shift to 19 is five cells and from 28 it is nine,
    // both within reach; from 30 it would be eleven, so the request ends with no target.
    const Case cases[] = {{18, CSearchRequest::STATE_DONE, {18, 5}},
                          {24, CSearchRequest::STATE_DONE, {19, 5}},
                          {28, CSearchRequest::STATE_DONE, {19, 5}},
                          {30, CSearchRequest::STATE_NO_TARGET, {-1, -1}},
                          {39, CSearchRequest::STATE_NO_TARGET, {-1, -1}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        CSearchRequest* request = Request(mover, {CPoint(c.x, 5)});
        SearchThreadMain();
        EXPECT_EQ(c.state, request->m_state);
        if (c.state == CSearchRequest::STATE_DONE) {
            EXPECT_EQ(1, request->m_result);
            ASSERT_GT(request->m_nPath, 0);
            EXPECT_EQ(c.goal, Cells(*request).back());
        } else {
            // With no goal left there is no partial path either.
            EXPECT_EQ(nullptr, request->m_pPath);
        }
    }
}

// With m_bFirstPointOnly the order of the points decides; without it all usable points are goals
// and the cheapest one to reach wins.
TEST_F(PathService, FirstPointOnlyTakesTheFirstPointThatCanBeAdjusted) {
    std::vector<CPoint> walls;
    for (int32_t x = 30; x < 40; ++x)
        for (int32_t y = 0; y < 12; ++y)
            walls.emplace_back(x, y);
    Walls(walls);
    CGameSprite* mover = Creature(CPoint(5, 5));
    struct Case {
        int32_t firstOnly;
        CPoint goal;
    };
    // The third point is the nearest, the first lies deep in the wall.
    const Case cases[] = {{1, {12, 2}}, {0, {8, 8}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.firstOnly);
        // Column 39 is ten cells from the nearest open column, 29, and the point is given up. That
        // leaves (12, 2) as the first usable point, while (8, 8), three diagonal steps from the
        // mover, wins when all points compete.
        CSearchRequest* request = Request(mover, {CPoint(39, 5), CPoint(12, 2), CPoint(8, 8)});
        request->m_bFirstPointOnly = c.firstOnly;
        SearchThreadMain();
        ASSERT_EQ(CSearchRequest::STATE_DONE, request->m_state);
        EXPECT_EQ(c.goal, Cells(*request).back());
    }
    // Empty entries (-1) are passed over.
    CSearchRequest* request = Request(mover, {CPoint(-1, -1), CPoint(7, 5)});
    request->m_bFirstPointOnly = 1;
    SearchThreadMain();
    ASSERT_EQ(CSearchRequest::STATE_DONE, request->m_state);
    EXPECT_EQ(CPoint(7, 5), Cells(*request).back());
}

// The two lists take their start from different places: a back request from m_startCell, a front
// request from the mover's position at the time it is served.
TEST_F(PathService, ABackRequestStartsAtItsStoredCellAndAMoverOffTheGridAtZero) {
    CGameSprite* mover = Creature(CPoint(2, 5));
    CSearchRequest* back = Request(mover, {CPoint(20, 5)}, CSearchRequest::LIST_BACK);
    // Far from the mover's own cell (2, 5), so the two possible starts cannot be confused.
    back->m_startCell = CPoint(15, 8);
    SearchThreadMain();
    ASSERT_EQ(CSearchRequest::STATE_DONE, back->m_state);
    EXPECT_EQ(CPoint(15, 8), Cells(*back).front());

    // A mover whose position lies beyond the grid searches from column 0 of its row.
    SetSearchMap(320, 12, {});
    ExploreArea(false);
    // x is 320 * 16 + 40 = 5160, which is column 322, while the grid's columns end at 319. y is
    // 66, which is row 5, and the row is kept.
    CGameSprite* far = Make<CGameSprite>(CPoint(320 * 16 + 40, 5 * 12 + 6));
    CSearchRequest* front = Request(far, {CPoint(3, 5)});
    SearchThreadMain();
    ASSERT_EQ(CSearchRequest::STATE_DONE, front->m_state);
    EXPECT_EQ(CPoint(0, 5), Cells(*front).front());
}

// Goals can be given as object ids in place of points. An id that names nothing is skipped, and
// the request fails only when no id yields a goal.
TEST_F(PathService, TargetObjectsAreGoalsAndMissingOnesAreDropped) {
    CGameSprite* mover = Creature(CPoint(2, 5));
    CGameSprite* target = Creature(CPoint(20, 6));
    // No points at all, so whatever goal is found comes from the ids set next.
    CSearchRequest* request = Request(mover, {});
    const int32_t ids[] = {-1, target->m_id};
    request->SetTargetIds(ids, 2);
    SearchThreadMain();
    ASSERT_EQ(CSearchRequest::STATE_DONE, request->m_state);
    // The target's footprint is lifted, so its own cell is reached.
    EXPECT_EQ(1, request->m_result);
    EXPECT_EQ(CPoint(20, 6), Cells(*request).back());

    // No target left: nothing is searched.
    CSearchRequest* none = Request(mover, {});
    const int32_t missing[] = {-1};
    none->SetTargetIds(missing, 1);
    m_game->m_pPathSearch->m_nNodesUsed = NOT_SEARCHED;
    SearchThreadMain();
    EXPECT_EQ(CSearchRequest::STATE_NO_TARGET, none->m_state);
    EXPECT_EQ(NOT_SEARCHED, m_game->m_pPathSearch->m_nNodesUsed);

    // A target beyond the grid gives no usable goal: no search, no target.
    CGameSprite* beyond = Make<CGameSprite>(CPoint(400 * 16, 6 * 12));
    CSearchRequest* off = Request(mover, {});
    const int32_t beyondIds[] = {beyond->m_id};
    off->SetTargetIds(beyondIds, 1);
    SearchThreadMain();
    EXPECT_EQ(CSearchRequest::STATE_NO_TARGET, off->m_state);
    EXPECT_EQ(nullptr, off->m_pPath);
}

// Both cases ask for smoothing, and only the delayed flag differs. The goal is 28 columns and 7
// rows away, so the way there has long legs from which waypoints can be dropped.
TEST_F(PathService, ADelayedRequestIsNotSmoothedAndCannotStartDiagonally) {
    CGameSprite* mover = Creature(CPoint(2, 2));
    struct Case {
        int32_t delayed;
        bool contiguous;
    };
    const Case cases[] = {{0, false}, {1, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.delayed);
        CSearchRequest* request = Request(mover, {CPoint(30, 9)});
        request->m_bSmooth = 1;
        request->m_bDelayed = c.delayed;
        SearchThreadMain();
        ASSERT_EQ(CSearchRequest::STATE_DONE, request->m_state);
        EXPECT_EQ(1, request->m_result);
        const std::vector<CPoint> cells = Cells(*request);
        ASSERT_GE(cells.size(), 2u);
        EXPECT_EQ(CPoint(30, 9), cells.back());
        // A gap between neighbouring entries is the sign that smoothing took place; the delayed
        // request must show none.
        EXPECT_EQ(c.contiguous, Contiguous(cells));
        if (c.delayed != 0) {
            // The first step keeps either the column or the row of the start, so it is not
            // diagonal.
            EXPECT_TRUE(cells[1].x == cells[0].x || cells[1].y == cells[0].y) << cells[1].x << "," << cells[1].y;
        }
    }
}

// With walls above and below there is no way round the bystander, so the goal is reached only if
// its footprint is lifted from the snapshot.
TEST_F(PathService, WalkingBystandersStopBlockingUnlessTheRequestIsDelayed) {
    // A corridor one cell high, with a walking bystander in it.
    std::vector<CPoint> walls;
    for (int32_t x = 0; x < 40; ++x) {
        for (int32_t y = 0; y < 12; ++y) {
            if (y != 5) walls.emplace_back(x, y);
        }
    }
    Walls(walls);
    CGameSprite* mover = Creature(CPoint(2, 5));
    CGameSprite* bystander = Creature(CPoint(15, 5));
    struct Case {
        int32_t delayed;
        int16_t sequence;
        int16_t action;
        int16_t result;
    };
    // A bystander counts as walking by its sequence or by its current action, so the second case
    // passes although it stands ready. An idle one blocks, and a delayed request is blocked even
    // by one that walks.
    const Case cases[] = {
        {0, CGameSprite::SEQ_WALK, 0, 1},
        {0, CGameSprite::SEQ_READY, CAIAction::MOVETOPOINT, 1},
        {0, CGameSprite::SEQ_READY, 0, 0},
        {1, CGameSprite::SEQ_WALK, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.delayed << " " << c.sequence << " " << c.action);
        bystander->m_nSequence = c.sequence;
        bystander->m_curAction.m_actionId = c.action;
        CSearchRequest* request = Request(mover, {CPoint(25, 5)});
        request->m_bDelayed = c.delayed;
        // Beside the bystander, the list holds a missing id and the mover itself, and neither may
        // upset the service.
        const int32_t ids[] = {-1, bystander->m_id, mover->m_id};
        request->SetBystanders(ids, 3);
        SearchThreadMain();
        ASSERT_EQ(CSearchRequest::STATE_DONE, request->m_state);
        EXPECT_EQ(c.result, request->m_result);
        // The bystander's footprint covers columns 14 to 16, so a blocked path ends at 13, the
        // last free cell before it. That still counts as done, with result 0.
        EXPECT_EQ(c.result == 1 ? CPoint(25, 5) : CPoint(13, 5), Cells(*request).back());
    }
}

// Most fields are set to values other than their defaults, so that a field the copy resets can be
// told from one it carries over.
TEST_F(PathService, ACopyIsAFreshFrontRequestWithItsOwnLists) {
    CGameSprite* mover = Creature(CPoint(2, 5));
    CSearchRequest* original = Request(mover, {CPoint(9, 9), CPoint(4, 4)}, CSearchRequest::LIST_BACK);
    original->m_startCell = CPoint(3, 3);
    original->m_bDelayed = 1;
    original->m_delay = 5;
    original->m_enemyAlly = 40;
    const int32_t ids[] = {7, 8, 9};
    original->SetBystanders(ids, 3);
    // Two ids here against three bystanders, so mixing up the two lists or their counts would
    // show.
    original->SetTargetIds(ids, 2);
    original->m_nMaxNodes = 123;
    CSearchRequest copy(original);
    // The list, the start cell and the delay are reset, while the allegiance, node limits, mover
    // and target lists carry over.
    EXPECT_EQ(CSearchRequest::LIST_FRONT, copy.m_nList);
    EXPECT_EQ(CPoint(-1, -1), copy.m_startCell);
    EXPECT_EQ(0, copy.m_bDelayed);
    EXPECT_EQ(0, copy.m_delay);
    EXPECT_EQ(40, copy.m_enemyAlly);
    EXPECT_EQ(123, copy.m_nMaxNodes);
    EXPECT_EQ(mover->m_id, copy.m_sourceId);
    ASSERT_EQ(3, copy.m_nBystanders);
    ASSERT_EQ(2, copy.m_nTargetIds);
    ASSERT_EQ(2, copy.m_nTargetPoints);
    // The arrays must be separate, because the original and the copy are destroyed independently
    // of each other.
    EXPECT_NE(original->m_pBystanders, copy.m_pBystanders);
    EXPECT_EQ(9, copy.m_pBystanders[2]);
    EXPECT_EQ(original->m_pTargetPoints[1], copy.m_pTargetPoints[1]);
    // The original stays queued; serving it leaves the copy alone.
    SearchThreadMain();
    EXPECT_EQ(CSearchRequest::STATE_WAITING, copy.m_state);
    EXPECT_EQ(nullptr, copy.m_pPath);
}

} // namespace
