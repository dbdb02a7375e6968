/*
 * Runs CPathSearch directly on maps drawn as rows of text and checks the answer, the node count
 * and the cells of the path. Grid and Open install a map and take the snapshot the search reads;
 * Find then searches, and Cells reads the path back. Whatever changes the live map or the terrain
 * table afterwards needs another Snapshot call to have an effect. The node limits and the node
 * pool are static and shared between searchers, so the test that alters the limits sets them back
 * at its end. Further down, whole searches on generated maps are reduced to checksums and compared
 * with recorded ones.
 */
#include "area/cpathsearch.h"

#include "ImageWriters.h"
#include "WorldTest.h"
#include "area/csearchbitmap.h"
#include "object/cgameobject.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// The path search over a search map of the world's area: the map is drawn as text rows (the
// test kit's grid), the snapshot taken for a mover that sees everything (allegiance 30).
class PathSearch : public CWorldTest {
  protected:
    void SetUp() override {
        CWorldTest::SetUp();
        // Borrowed from the session, which owns the searcher. The pointer is dead once a test
        // resets m_pPathSearch.
        m_search = m_game->m_pPathSearch.get();
    }
    void TearDown() override {
        // The snapshot was written into m_snapshot, a member of this fixture, so the map lets go
        // of it before the world is taken down.
        Map().SnapshotClear();
        CWorldTest::TearDown();
    }
    CSearchBitmap& Map() { return m_area->m_searchBitmap; }
    // The first row sets the width, so there must be at least one row and all must be equally
    // long. The assertion leaves only this helper, not the calling test.
    void Grid(const std::vector<std::string>& rows) {
        const std::vector<uint8_t> pixels = SearchBitmapPixels(rows);
        ASSERT_TRUE(Map().SetPixels(m_area, pixels.data(), static_cast<int32_t>(rows[0].size()),
                                    static_cast<int32_t>(rows.size()), 4));
        Snapshot();
    }
    // An unwalled map of the given size, with its snapshot taken.
    void Open(int32_t width, int32_t height) {
        SetSearchMap(width, height, {});
        Snapshot();
    }
    // Hands over the terrain table, the buffer, the allegiance and the mover's size. It has to be
    // repeated after any change to the map or the table that a search should see.
    void Snapshot(uint8_t size = 1) { Map().SnapshotInit(m_table, m_snapshot.data(), 30, size); }
    // Both budgets default to 102400, which is 320 * 320, one node for each cell of a full grid,
    // so small maps are searched without running into a limit. No request is passed, so nothing
    // can cancel the search.
    int Find(const CPoint& start, std::vector<CPoint> goals, int32_t minNodes = 102400, int32_t maxNodes = 102400,
             const CRect* bounds = nullptr) {
        return m_search->FindPath(start, goals.data(), static_cast<int16_t>(goals.size()), minNodes, maxNodes, &Map(),
                                  nullptr, 1, bounds);
    }
    // The path's cells in order, straightened-away entries left out.
    std::vector<CPoint> Cells() const {
        std::vector<CPoint> cells;
        for (int32_t i = 0; i < m_search->m_nPath; ++i) {
            // Smoothing writes -1 over a dropped waypoint and leaves the length as it was, so
            // m_nPath can be larger than the number of cells returned here.
            if (m_search->m_pPath[i] != -1) cells.push_back(CPathSearch::CellPoint(m_search->m_pPath[i]));
        }
        return cells;
    }
    // Whether each cell of the path is a neighbour of the one before.
    static bool Contiguous(const std::vector<CPoint>& cells) {
        for (size_t i = 1; i < cells.size(); ++i) {
            if (std::abs(cells[i].x - cells[i - 1].x) > 1 || std::abs(cells[i].y - cells[i - 1].y) > 1) return false;
        }
        return true;
    }

    CPathSearch* m_search = nullptr;
    // Not constant, because one test raises an entry and takes the snapshot again.
    uint8_t m_table[16] = {255, 5, 6, 5, 5, 5, 5, 5, 255, 5, 255, 5, 255, 255, 255, 5};
    // Sized for the full grid whatever the map's size.
    std::vector<uint8_t> m_snapshot = std::vector<uint8_t>(CPathSearch::GRID_CELLS);
};

// From a valid option the limits are the option itself, half of it, half of it and a tenth: 2000
// gives 2000, 1000, 1000 and 200. Both ends of the range, 2000 and 400000, are valid, and one step
// beyond either falls back to the figures for 32000.
TEST_F(PathSearch, TheNodeOptionSetsTheFourLimitsAndOutOfRangeValuesFallBack) {
    struct Case {
        int32_t option;
        int32_t max, min, maxBack, minBack;
    };
    const Case cases[] = {{1999, 32000, 16000, 16000, 3200},
                          {400001, 32000, 16000, 16000, 3200},
                          {2000, 2000, 1000, 1000, 200},
                          {400000, 400000, 200000, 200000, 40000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.option);
        CPathSearch::SetNodeLimits(c.option);
        EXPECT_EQ(c.max, CSearchRequest::MAXNODES);
        EXPECT_EQ(c.min, CSearchRequest::MINNODES);
        EXPECT_EQ(c.maxBack, CSearchRequest::MAXNODESBACK);
        EXPECT_EQ(c.minBack, CSearchRequest::MINNODESBACK);
        // A request copies the limits when it is constructed, so it has to be made after they are
        // set.
        const CSearchRequest request;
        EXPECT_EQ(c.min, request.m_nMinNodes);
        EXPECT_EQ(c.maxBack, request.m_nMaxNodesBack);
    }
    // The first live searcher reads the option (absent here: 32000) and sizes the node pool at
    // half of it.
    m_game->m_pPathSearch.reset();
    // Set to something other than the default, so that the constructor of the first searcher is
    // seen to overwrite it. With the session's searcher gone, no other one is alive at this point.
    CPathSearch::SetNodeLimits(2000);
    {
        CPathSearch first(m_game->m_pPathNodeMap.get());
        EXPECT_EQ(32000, CSearchRequest::MAXNODES);
        EXPECT_EQ(3200, CSearchRequest::MINNODESBACK);
        // Half of the 32000 that the constructor has just read.
        EXPECT_EQ(16000, CPathSearch::m_nNodeList);
        CPathSearch::SetNodeLimits(2000);
        // Another searcher is alive, so this one uses the existing pool and leaves the limits
        // alone: 2000 stays.
        CPathSearch second(m_game->m_pPathNodeMap.get());
        EXPECT_EQ(2000, CSearchRequest::MAXNODES);
    }
    // The pool goes away with the last searcher; both have left their scope here.
    EXPECT_EQ(nullptr, CPathSearch::m_nodeList);
    // The limits are static and would otherwise carry over into later tests.
    CPathSearch::SetNodeLimits(32000);
}

// TracePath hands out the path one cell per call and then answers (-1, -1) however often it is
// asked. GetPath gives the path away as a whole, so a second call finds nothing.
TEST_F(PathSearch, AGoalOnTheStartIsReachedAtOnceAndTracingEndsForGood) {
    Open(10, 10);
    EXPECT_EQ(CPathSearch::FINDPATH_GOAL, Find(CPoint(4, 4), {CPoint(4, 4)}));
    ASSERT_EQ(1, m_search->m_nPath);
    EXPECT_EQ(CPoint(4, 4), m_search->TracePath());
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(CPoint(-1, -1), m_search->TracePath());
    int32_t length = -1;
    int32_t* path = m_search->GetPath(&length);
    ASSERT_NE(nullptr, path);
    EXPECT_EQ(1, length);
    // Cell numbers count rows from the far side of the 320-row grid: (4, 4) becomes (319 - 4) *
    // 320 + 4 = 100804.
    EXPECT_EQ((319 - 4) * 320 + 4, path[0]);
    // The array belongs to the caller after GetPath.
    delete[] path;
    EXPECT_EQ(nullptr, m_search->GetPath(&length));
    EXPECT_EQ(0, length);
    EXPECT_EQ(CPoint(-1, -1), m_search->TracePath());
}

// Smoothing is on, yet a pure diagonal keeps all its cells. Columns 2 to 8 make seven.
TEST_F(PathSearch, AFortyFiveDegreeLineKeepsEveryCell) {
    Open(20, 20);
    m_search->m_bSmooth = 1;
    EXPECT_EQ(CPathSearch::FINDPATH_GOAL, Find(CPoint(2, 2), {CPoint(8, 8)}));
    const std::vector<CPoint> cells = Cells();
    ASSERT_EQ(7u, cells.size());
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(CPoint(2 + i, 2 + i), cells[static_cast<size_t>(i)]);
    // The raw length matches the number of cells, so no entry was marked as dropped.
    EXPECT_EQ(7, m_search->m_nPath);
}

// A bend is straightened only if its legs are long enough and the direct line costs no more than
// the cells it replaces.
TEST_F(PathSearch, SmoothingDropsWaypointsOnlyOverLongLegsOfEqualCost) {
    // The search builds a path from its last node back to the start; these chains stand for
    // what a search found.
    struct Case {
        const char* what;
        std::vector<CPoint> path;
        bool straightened;
        CPoint dearer; // a cell of terrain 2 (cost 6), or (-1, -1)
    };
    const Case cases[] = {
        {"5 east then 3 north-east",
         {{0, 4}, {1, 4}, {2, 4}, {3, 4}, {4, 4}, {5, 4}, {6, 3}, {7, 2}, {8, 1}},
         true,
         {-1, -1}},
        {"2 east then 2 north-east", {{0, 4}, {1, 4}, {2, 4}, {3, 3}, {4, 2}}, false, {-1, -1}},
        {"the straight line crosses dearer ground",
         {{0, 4}, {1, 4}, {2, 4}, {3, 4}, {4, 4}, {5, 4}, {6, 3}, {7, 2}, {8, 1}},
         false,
         {4, 3}},
        {"4 south then 4 south-west",
         {{8, 0}, {8, 1}, {8, 2}, {8, 3}, {8, 4}, {7, 5}, {6, 6}, {5, 7}, {4, 8}},
         true,
         {-1, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> rows(10, std::string(10, '.'));
        // Rows are indexed by y first, then x. In the one case that uses it, the cell (4, 3) lies
        // beside the bend, where the direct line from (0, 4) to (8, 1) passes.
        if (c.dearer.x != -1) rows[static_cast<size_t>(c.dearer.y)][static_cast<size_t>(c.dearer.x)] = '2';
        Grid(rows);
        // A search to the path's end fills the cost cache that smoothing reads.
        ASSERT_EQ(CPathSearch::FINDPATH_GOAL, Find(c.path.front(), {c.path.back()}));
        // Sized in full before it is filled, so the pointers between its elements stay valid.
        std::vector<CPathNode> nodes(c.path.size());
        for (size_t i = 0; i < c.path.size(); ++i)
            nodes[i] = CPathNode{i > 0 ? &nodes[i - 1] : nullptr, CPathSearch::CellNumber(c.path[i]), 0, 0, 0, 0};
        m_search->m_bSmooth = 1;
        // Takes the last node and follows the parent links back to the first, replacing the path
        // that the search above left.
        ASSERT_EQ(1, m_search->BuildPathList(&nodes.back(), &Map(), 1));
        // Dropped waypoints still count toward the length, so this holds whether or not the path
        // was straightened.
        ASSERT_EQ(static_cast<int32_t>(c.path.size()), m_search->m_nPath);
        const std::vector<CPoint> kept = Cells();
        if (c.straightened) {
            ASSERT_EQ(2u, kept.size());
            EXPECT_EQ(c.path.front(), kept.front());
            EXPECT_EQ(c.path.back(), kept.back());
        } else {
            EXPECT_EQ(c.path, kept);
        }
        // Without smoothing every cell stays.
        m_search->m_bSmooth = 0;
        ASSERT_EQ(1, m_search->BuildPathList(&nodes.back(), &Map(), 1));
        EXPECT_EQ(c.path, Cells());
    }
}

// The step from (4, 4) to (5, 5) passes the corner of (5, 4), where the occupant stands. At eleven
// times the cell's cost the diagonal loses to two straight steps, so the path has three cells in
// place of two.
TEST_F(PathSearch, ADiagonalStepBesideALiveKindZeroOccupantCostsElevenTimesTheCell) {
    struct Case {
        const char* what;
        int kind;
        bool occupied;
        size_t cells; // 2: the diagonal step; 3: two straight steps are cheaper
    };
    const Case cases[] = {
        {"nobody beside the step", 0, false, 2},
        {"a kind-0 occupant the snapshot lifted", 0, true, 3},
        {"a kind-1 occupant the snapshot lifted", 1, true, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Open(10, 10);
        if (c.occupied) {
            // The order matters: the occupant goes on the live map, the snapshot copies it, and
            // only then is it lifted from the snapshot. The cell is then free to enter while the
            // live map still shows somebody there.
            Map().AddObject(CPoint(5, 4), 2, 1, c.kind);
            Snapshot();
            Map().SnapshotRemoveObject(CPoint(5, 4), 1, c.kind);
        }
        m_search->m_bSmooth = 0;
        EXPECT_EQ(CPathSearch::FINDPATH_GOAL, Find(CPoint(4, 4), {CPoint(5, 5)}));
        const std::vector<CPoint> cells = Cells();
        EXPECT_EQ(c.cells, cells.size());
        EXPECT_TRUE(Contiguous(cells));
        // Takes the occupant off with the same size and kind it was added with, so the live map's
        // counts are balanced before the next case.
        if (c.occupied) Map().RemoveObject(CPoint(5, 4), 2, 1, c.kind);
    }
}

// A goal off the grid, negative or at 320 and beyond, is skipped and the others still count. A
// start off the grid is a different matter and fails the call outright.
TEST_F(PathSearch, UnusableGoalsAreIgnoredAndWithoutAnyNothingIsSearched) {
    Open(20, 20);
    EXPECT_EQ(CPathSearch::FINDPATH_GOAL, Find(CPoint(1, 1), {CPoint(-1, 5), CPoint(10, 10), CPoint(400, 2)}));
    EXPECT_EQ(CPoint(10, 10), Cells().back());
    EXPECT_EQ(CPathSearch::FINDPATH_GOAL, Find(CPoint(1, 1), {CPoint(5, -1), CPoint(3, 3)}));
    EXPECT_EQ(CPoint(3, 3), Cells().back());
    // With no goal left every estimate would be the no-goal value, whose sum with a cost
    // overflows: there is no search at all.
    for (const std::vector<CPoint>& goals :
         {std::vector<CPoint>{CPoint(-1, 5)}, std::vector<CPoint>{CPoint(320, 0)}, std::vector<CPoint>{}}) {
        EXPECT_EQ(CPathSearch::FINDPATH_NO_GOAL, Find(CPoint(1, 1), goals));
        // Searches have run before this one, so the zeros also show that their path and node count
        // were cleared.
        EXPECT_EQ(0, m_search->m_nPath);
        EXPECT_EQ(0, m_search->m_nNodesUsed);
    }
    // A good goal does not help when the start is unusable, and the answer differs from the one
    // for missing goals.
    EXPECT_EQ(CPathSearch::FINDPATH_FAILED, Find(CPoint(-1, 1), {CPoint(3, 3)}));
    EXPECT_EQ(CPathSearch::FINDPATH_FAILED, Find(CPoint(320, 1), {CPoint(3, 3)}));
    EXPECT_EQ(nullptr, m_search->m_pPath);
    EXPECT_EQ(CPathSearch::ESTIMATE_NO_GOAL, CPathSearch::EstimateCost(0, nullptr, 0));
}

// When the goal cannot be reached the answer is FINDPATH_PARTIAL, and the path leads to the
// reached cell with the lowest estimate to the goal.
TEST_F(PathSearch, AnUnreachableGoalGivesThePathToTheCellNearestToIt) {
    Grid({
        "..........",
        "....###...",
        "....#.#...",
        "....###...",
        "..........",
    });
    m_search->m_bSmooth = 0;
    EXPECT_EQ(CPathSearch::FINDPATH_PARTIAL, Find(CPoint(0, 2), {CPoint(5, 2)}));
    const std::vector<CPoint> cells = Cells();
    ASSERT_FALSE(cells.empty());
    EXPECT_EQ(CPoint(0, 2), cells.front());
    // Every cell two steps from the goal ties; the first one reached stays the best.
    EXPECT_EQ(CPoint(3, 2), cells.back());
    EXPECT_TRUE(Contiguous(cells));
    // Walled in, the path is the start alone.
    Grid({
        "###..",
        "#.#..",
        "###..",
    });
    // The start has no open neighbour, so it is itself the nearest cell reached.
    EXPECT_EQ(CPathSearch::FINDPATH_PARTIAL, Find(CPoint(1, 1), {CPoint(4, 1)}));
    EXPECT_EQ(std::vector<CPoint>{CPoint(1, 1)}, Cells());
}

// The search stops at the smaller budget while m_bPathSearchFullBudget is 0 and goes on to the
// larger one when it is 1. An enclosed goal ensures that it never ends early by success.
TEST_F(PathSearch, TheSoftLimitHoldsUnlessTheFullBudgetFlagIsSet) {
    // A goal walled in at the far corner of the whole grid makes the search spend its budget.
    std::vector<std::string> rows(320, std::string(320, '.'));
    // Walls at columns 316 to 318 in row 317, and at both sides in rows 318 and 319. The grid's
    // edge closes the ring below, so the goal (317, 318) shares its pocket with (317, 319) only.
    rows[317].replace(316, 3, "###");
    rows[318].replace(316, 3, "#.#");
    rows[319].replace(316, 3, "#.#");
    Grid(rows);
    // Must come before the cases, which copy the limits when they are built: 16000 and 32000.
    CPathSearch::SetNodeLimits(32000);
    struct Case {
        int32_t fullBudget;
        int32_t limit;
    };
    const Case cases[] = {{0, CSearchRequest::MINNODES}, {1, CSearchRequest::MAXNODES}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fullBudget);
        m_game->m_bPathSearchFullBudget = c.fullBudget;
        EXPECT_EQ(CPathSearch::FINDPATH_PARTIAL,
                  Find(CPoint(0, 0), {CPoint(317, 318)}, CSearchRequest::MINNODES, CSearchRequest::MAXNODES));
        // The count passes the limit by at most the neighbours of the last node.
        EXPECT_GE(m_search->m_nNodesUsed, c.limit);
        EXPECT_LE(m_search->m_nNodesUsed, c.limit + 8);
        const std::vector<CPoint> cells = Cells();
        ASSERT_GT(cells.size(), 1u);
        EXPECT_EQ(CPoint(0, 0), cells.front());
    }
    // Other searches of this session expect the full budget.
    m_game->m_bPathSearchFullBudget = 1;
}

// Bounds and a stale request both cut a search short without an error: the answer is partial and
// the path so far is kept.
TEST_F(PathSearch, OnlyCellsWithinTheBoundsAreEnteredAndAStaleRequestStopsTheSearch) {
    Open(20, 20);
    const CRect bounds(0, 0, 4, 19);
    EXPECT_EQ(CPathSearch::FINDPATH_PARTIAL, Find(CPoint(1, 1), {CPoint(12, 5)}, 102400, 102400, &bounds));
    const std::vector<CPoint> cells = Cells();
    // The right edge belongs to the bounds, so column 4 may be entered. On the goal's row, it is
    // the closest cell to (12, 5) that the search can reach.
    EXPECT_EQ(CPoint(4, 5), cells.back());
    for (const CPoint& cell : cells)
        EXPECT_LE(cell.x, 4);

    CSearchRequest request;
    // Marked stale before the search begins, which therefore ends before any step is taken and
    // leaves the start alone in the path.
    request.m_state = CSearchRequest::STATE_STALE;
    const CPoint goal(12, 5);
    EXPECT_EQ(CPathSearch::FINDPATH_PARTIAL,
              m_search->FindPath(CPoint(1, 1), &goal, 1, 102400, 102400, &Map(), &request, 1, nullptr));
    EXPECT_EQ(std::vector<CPoint>{CPoint(1, 1)}, Cells());
}

// The wall in column 2 is open only in row 4, so each route has to pass (2, 4).
TEST_F(PathSearch, TheSearchTakesTheCheapestWayThroughTheOnlyGap) {
    Grid({
        "..#..",
        "..#..",
        "..#..",
        "..#..",
        ".....",
    });
    m_search->m_bSmooth = 0;
    EXPECT_EQ(CPathSearch::FINDPATH_GOAL, Find(CPoint(0, 2), {CPoint(4, 2)}));
    // Two diagonal steps down and two up, with no straight one.
    const std::vector<CPoint> expected = {CPoint(0, 2), CPoint(1, 3), CPoint(2, 4), CPoint(3, 3), CPoint(4, 2)};
    EXPECT_EQ(expected, Cells());
    // Dearer ground on the diagonal makes the straight steps beside it the better way.
    Grid({
        "..#..",
        "..#..",
        "..#..",
        ".2#2.",
        ".....",
    });
    // Grid has already taken a snapshot with the old cost, so it is taken again below. At 50,
    // entering (1, 3) or (3, 3) costs far more than the two extra steps of the way around.
    m_table[2] = 50;
    Snapshot();
    EXPECT_EQ(CPathSearch::FINDPATH_GOAL, Find(CPoint(0, 2), {CPoint(4, 2)}));
    const std::vector<CPoint> around = {CPoint(0, 2), CPoint(0, 3), CPoint(1, 4), CPoint(2, 4),
                                        CPoint(3, 4), CPoint(4, 3), CPoint(4, 2)};
    EXPECT_EQ(around, Cells());
}

// The pool's nodes are common to both searchers, but each has its own map from cells to nodes. An
// entry left from an earlier search would point at a node that now belongs to another.
TEST_F(PathSearch, SearchersSharingTheNodePoolForgetTheirEarlierSearches) {
    Grid({
        "..........",
        "..#####...",
        "......#...",
        "..........",
    });
    // Starts out with null pointers throughout. Declared before the searcher that uses it, so it
    // is destroyed after it.
    std::vector<CPathNode*> nodeMap(CPathSearch::GRID_CELLS);
    CPathSearch other(nodeMap.data());
    other.m_bSmooth = 0;
    m_search->m_bSmooth = 0;
    // Each search must start from an empty node map, whichever searcher used the pool last.
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        EXPECT_EQ(CPathSearch::FINDPATH_GOAL, Find(CPoint(3, 2), {CPoint(9, 0)}));
        EXPECT_EQ(CPoint(9, 0), Cells().back());
        const std::vector<CPoint> first = Cells();
        // The same search directly again: it must not be influenced by what its first run left
        // behind.
        EXPECT_EQ(CPathSearch::FINDPATH_GOAL, Find(CPoint(3, 2), {CPoint(9, 0)}));
        EXPECT_EQ(first, Cells());
        // The second searcher then overwrites the pool with a different search, and the next round
        // checks that the first one is not misled by it.
        const CPoint goal(0, 3);
        EXPECT_EQ(CPathSearch::FINDPATH_GOAL,
                  other.FindPath(CPoint(9, 0), &goal, 1, 102400, 102400, &Map(), nullptr, 1, nullptr));
        EXPECT_EQ(goal, CPathSearch::CellPoint(other.m_pPath[other.m_nPath - 1]));
    }
}

} // namespace

// Whole searches on generated maps, folded into one checksum per map: the answer, the nodes
// used and every path entry (straightened-away ones too) of several start and goal pairs.
// The figures were taken from the search as first written; a faster search must find the
// very same paths, down to which of two equal-cost ways it takes and where it stops when the
// budget runs out.
class PathSearchRecorded : public PathSearch {
  protected:
    struct Case {
        const char* what;
        int32_t width, height;
        uint32_t seed;
        int wallPercent;  // terrain 0
        int dearPercent;  // terrains 2, 3 and 4, spread evenly
        int kind0Percent; // cells with a kind-0 occupant lifted from the snapshot
        int kind1Percent; // cells with a kind-1 occupant left in the snapshot
        uint8_t size;     // the mover's
        uint8_t enemyAlly;
        int bumpable;
        int32_t smooth;
        int32_t minNodes, maxNodes, fullBudget;
        int goals; // per search
        bool bounded;
        bool enclosed; // the first goal is walled in
        uint64_t checksum;
    };

    // A small linear congruential generator, so the maps are the same on every platform.
    struct CRandom {
        uint32_t state;
        uint32_t Next(uint32_t range) {
            // Unsigned arithmetic wraps at 32 bits by definition. The low eight bits are discarded
            // before the remainder is taken: seed 1 gives state 1015568748, shifted to 3967065,
            // and so 65 for a range of 100.
            state = state * 1664525u + 1013904223u;
            return (state >> 8) % range;
        }
    };

    // FNV-1a over the eight bytes of the value, lowest first. A dropped waypoint, -1, goes in as
    // eight bytes of 0xFF, so it counts like any other entry.
    static void Fold(uint64_t& hash, int64_t value) {
        for (int i = 0; i < 8; ++i) {
            hash ^= static_cast<uint64_t>(value >> (8 * i)) & 0xFF;
            hash *= 0x100000001B3ull;
        }
    }

    // Builds the map of a case, runs six searches on it and returns their checksum. The sequence
    // of random draws is part of what was recorded: adding, removing or moving a single draw
    // changes everything after it and so the checksum.
    uint64_t Run(const Case& c) {
        CRandom random{c.seed};
        std::vector<std::string> rows(static_cast<size_t>(c.height), std::string(static_cast<size_t>(c.width), '.'));
        std::vector<CPoint> kind0, kind1;
        for (int32_t y = 0; y < c.height; ++y) {
            for (int32_t x = 0; x < c.width; ++x) {
                char& pixel = rows[static_cast<size_t>(y)][static_cast<size_t>(x)];
                const uint32_t roll = random.Next(100);
                // One roll is split into bands: with 10 percent wall and 40 percent dearer ground,
                // 0 to 9 is wall, 10 to 49 dearer and the rest open.
                if (roll < static_cast<uint32_t>(c.wallPercent))
                    pixel = '#';
                else if (roll < static_cast<uint32_t>(c.wallPercent + c.dearPercent))
                    pixel = static_cast<char>('2' + random.Next(3));
                // Drawn for each cell even when the percentage is 0, so changing a percentage to
                // or from 0 does not shift the later draws.
                if (random.Next(100) < static_cast<uint32_t>(c.kind0Percent)) kind0.emplace_back(x, y);
                if (random.Next(100) < static_cast<uint32_t>(c.kind1Percent)) kind1.emplace_back(x, y);
            }
        }
        const auto randomCell = [&] {
            return CPoint(static_cast<int32_t>(random.Next(static_cast<uint32_t>(c.width))),
                          static_cast<int32_t>(random.Next(static_cast<uint32_t>(c.height))));
        };
        constexpr int SEARCHES = 6;
        std::vector<CPoint> starts;
        std::vector<std::vector<CPoint>> goals;
        for (int s = 0; s < SEARCHES; ++s) {
            starts.push_back(randomCell());
            goals.emplace_back();
            for (int g = 0; g < c.goals; ++g)
                goals.back().push_back(randomCell());
        }
        // Opens the starts and goals of all searches, as they share one map and could have been
        // drawn on a wall. This comes after all draws and uses none itself.
        for (int s = 0; s < SEARCHES; ++s) {
            rows[static_cast<size_t>(starts[static_cast<size_t>(s)].y)]
                [static_cast<size_t>(starts[static_cast<size_t>(s)].x)] = '.';
            for (const CPoint& goal : goals[static_cast<size_t>(s)])
                rows[static_cast<size_t>(goal.y)][static_cast<size_t>(goal.x)] = '.';
        }
        if (c.enclosed) {
            // A ring of wall two cells out from each search's first goal.
            for (int s = 0; s < SEARCHES; ++s) {
                const CPoint goal = goals[static_cast<size_t>(s)][0];
                // Runs along the four sides of a 5 by 5 square, 16 cells with the corners written
                // twice. The eight cells around the goal keep their terrain.
                for (int32_t d = -2; d <= 2; ++d) {
                    for (const CPoint& cell : {CPoint(goal.x + d, goal.y - 2), CPoint(goal.x + d, goal.y + 2),
                                               CPoint(goal.x - 2, goal.y + d), CPoint(goal.x + 2, goal.y + d)}) {
                        // Parts of the ring beyond the map are left out, and the search's own
                        // start is not walled over.
                        if (cell.x >= 0 && cell.y >= 0 && cell.x < c.width && cell.y < c.height &&
                            cell != starts[static_cast<size_t>(s)])
                            rows[static_cast<size_t>(cell.y)][static_cast<size_t>(cell.x)] = '#';
                    }
                }
            }
        }
        const std::vector<uint8_t> pixels = SearchBitmapPixels(rows);
        EXPECT_TRUE(Map().SetPixels(m_area, pixels.data(), c.width, c.height, 4));
        // Only after SetPixels, so that the occupants are counted on the new map.
        for (const CPoint& cell : kind0)
            Map().AddObject(cell, 2, 1, 0);
        for (const CPoint& cell : kind1)
            Map().AddObject(cell, 2, 1, 1);
        // Exploring everything first gives a known state, from which a fixed pattern of tiles is
        // then taken away again.
        if (c.enemyAlly <= 15) {
            // Every fourth fog tile unexplored.
            ExploreArea(false);
            for (uint32_t tile = 0; tile < m_area->m_visibility.m_nTiles; tile += 4)
                m_area->m_visibility.m_pMap[tile] = 0;
        }
        m_game->m_bPathSearchFullBudget = c.fullBudget;
        m_search->m_bSmooth = c.smooth;
        uint64_t hash = 0xCBF29CE484222325ull;
        for (int s = 0; s < SEARCHES; ++s) {
            // Taken anew for each search, because the previous one was cleared at the end of its
            // round. Kind-1 occupants stay in it, and only kind-0 ones are lifted.
            Map().SnapshotInit(m_recordedTable, m_snapshot.data(), c.enemyAlly, c.size);
            // The mover lifts what stands in its way: the kind-0 occupants stay on the live map only.
            for (const CPoint& cell : kind0)
                Map().SnapshotRemoveObject(cell, 1, 0);
            const CPoint start = starts[static_cast<size_t>(s)];
            const std::vector<CPoint>& targets = goals[static_cast<size_t>(s)];
            // Reaches 30 cells left, 25 up, 40 right and 35 down of the start. Only the low sides
            // are clamped, so a start at (10, 10) gives (0, 0, 50, 45), and on a small map the
            // high sides may lie beyond its edge.
            const CRect bounds(std::max(0, start.x - 30), std::max(0, start.y - 25), start.x + 40, start.y + 35);
            const int result =
                m_search->FindPath(start, targets.data(), static_cast<int16_t>(targets.size()), c.minNodes, c.maxNodes,
                                   &Map(), nullptr, c.bumpable, c.bounded ? &bounds : nullptr);
            Fold(hash, result);
            // With the node count included, a search that finds the same path by visiting more or
            // fewer nodes changes the checksum too.
            Fold(hash, m_search->m_nNodesUsed);
            Fold(hash, m_search->m_nPath);
            for (int32_t i = 0; i < m_search->m_nPath; ++i)
                Fold(hash, m_search->m_pPath[i]);
            // What any right answer shows, whatever its checksum.
            EXPECT_NE(CPathSearch::FINDPATH_FAILED, result);
            if (m_search->m_nPath > 0) {
                EXPECT_EQ(CPathSearch::CellNumber(start), m_search->m_pPath[0]);
                const std::vector<CPoint> cells = Cells();
                // Straightened paths have gaps, so the check for neighbouring cells applies only
                // without smoothing.
                if (c.smooth == 0) {
                    EXPECT_TRUE(Contiguous(cells));
                }
                // A partial answer may end anywhere; only a reached goal must be one of those
                // asked for.
                if (result == CPathSearch::FINDPATH_GOAL) {
                    EXPECT_NE(targets.end(), std::find(targets.begin(), targets.end(), cells.back()));
                }
            }
            Map().SnapshotClear();
        }
        m_game->m_bPathSearchFullBudget = 1;
        return hash;
    }

    // Terrains 2 to 4 cost more and more; a kind-0 occupant costs 40 where the snapshot keeps it.
    uint8_t m_recordedTable[16] = {255, 5, 6, 9, 20, 5, 5, 5, 40, 5, 255, 5, 255, 255, 255, 5};
};

// Each row varies one aspect of the search, and its last value is the recorded checksum. The rows
// for the soft limit and the full budget share the limits 300 and 3000 and differ in the flag that
// picks between them.
TEST_F(PathSearchRecorded, GeneratedMapsGiveTheRecordedPaths) {
    // Used for both budgets where a case should not be cut short by a limit.
    constexpr int32_t ALL = CPathSearch::GRID_CELLS;
    const Case cases[] = {
        {"open ground", 64, 48, 1, 0, 0, 0, 0, 1, 30, 1, 0, ALL, ALL, 1, 1, false, false, 0xe624c66b7a16183},
        {"20% walls, straightened", 96, 96, 2, 20, 0, 0, 0, 1, 30, 1, 1, ALL, ALL, 1, 1, false, false,
         0x66d162ad25faafd},
        {"35% walls, three goals", 120, 80, 3, 35, 0, 0, 0, 1, 30, 1, 0, ALL, ALL, 1, 3, false, false,
         0xaa897407920f7e0a},
        {"dearer ground, straightened", 80, 80, 4, 10, 40, 0, 0, 1, 30, 1, 1, ALL, ALL, 1, 1, false, false,
         0xe5a152504e2116d8},
        {"occupants, bumpable", 60, 60, 5, 10, 10, 15, 15, 1, 30, 1, 0, ALL, ALL, 1, 2, false, false,
         0x9f2ec23205e5d07c},
        {"occupants, not bumpable", 60, 60, 6, 10, 10, 15, 15, 1, 30, 0, 1, ALL, ALL, 1, 1, false, false,
         0xf995cf69259ea6da},
        {"soft limit", 200, 200, 7, 15, 10, 0, 0, 1, 30, 1, 0, 300, 3000, 0, 1, false, false, 0x40621b7ca02e08cf},
        {"full budget", 200, 200, 8, 15, 10, 0, 0, 1, 30, 1, 1, 300, 3000, 1, 1, false, false, 0x5f01ae70651fce9c},
        {"bounds", 100, 100, 9, 15, 10, 0, 0, 1, 30, 1, 0, ALL, ALL, 1, 2, true, false, 0xb821b09a323e4118},
        {"a mover of size 6", 80, 80, 10, 5, 10, 0, 5, 6, 30, 1, 1, ALL, ALL, 1, 1, false, false, 0x843e631938193539},
        {"the party's side and unexplored ground", 96, 96, 11, 10, 10, 0, 0, 1, 10, 1, 0, ALL, ALL, 1, 1, false, false,
         0x1d8f6fd92a4419d},
        {"the whole grid", 320, 320, 12, 25, 10, 2, 2, 1, 30, 1, 1, ALL, ALL, 1, 1, false, false, 0xd661483d8f77ccfb},
        {"goals walled in", 64, 64, 13, 10, 0, 0, 0, 1, 30, 1, 0, ALL, ALL, 1, 1, false, true, 0xd2ba7a7fe85d908},
        {"goals walled in, with a second one free", 64, 64, 14, 10, 0, 0, 0, 1, 30, 1, 1, ALL, ALL, 1, 2, false, true,
         0xcd864e8a6b4248bf},
        {"goals walled in, limited", 150, 150, 15, 5, 0, 0, 0, 1, 30, 1, 0, 1000, 20000, 0, 1, false, true,
         0xa62f60610f33c1a},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const uint64_t checksum = Run(c);
        // On a mismatch the computed value is printed in hexadecimal, in the form used in the
        // table above.
        EXPECT_EQ(c.checksum, checksum) << std::hex << "0x" << checksum;
    }
}
