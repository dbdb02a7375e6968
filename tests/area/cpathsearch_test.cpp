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
        m_search = m_game->m_pPathSearch.get();
    }
    void TearDown() override {
        Map().SnapshotClear();
        CWorldTest::TearDown();
    }
    CSearchBitmap& Map() { return m_area->m_searchBitmap; }
    void Grid(const std::vector<std::string>& rows) {
        const std::vector<uint8_t> pixels = SearchBitmapPixels(rows);
        ASSERT_TRUE(Map().SetPixels(m_area, pixels.data(), static_cast<int32_t>(rows[0].size()),
                                    static_cast<int32_t>(rows.size()), 4));
        Snapshot();
    }
    void Open(int32_t width, int32_t height) {
        SetSearchMap(width, height, {});
        Snapshot();
    }
    void Snapshot(uint8_t size = 1) { Map().SnapshotInit(m_table, m_snapshot.data(), 30, size); }
    int Find(const CPoint& start, std::vector<CPoint> goals, int32_t minNodes = 102400, int32_t maxNodes = 102400,
             const CRect* bounds = nullptr) {
        return m_search->FindPath(start, goals.data(), static_cast<int16_t>(goals.size()), minNodes, maxNodes, &Map(),
                                  nullptr, 1, bounds);
    }
    // The path's cells in order, straightened-away entries left out.
    std::vector<CPoint> Cells() const {
        std::vector<CPoint> cells;
        for (int32_t i = 0; i < m_search->m_nPath; ++i) {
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
    uint8_t m_table[16] = {255, 5, 6, 5, 5, 5, 5, 5, 255, 5, 255, 5, 255, 255, 255, 5};
    std::vector<uint8_t> m_snapshot = std::vector<uint8_t>(CPathSearch::GRID_CELLS);
};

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
        const CSearchRequest request;
        EXPECT_EQ(c.min, request.m_nMinNodes);
        EXPECT_EQ(c.maxBack, request.m_nMaxNodesBack);
    }
    // The first live searcher reads the option (absent here: 32000) and sizes the node pool at
    // half of it.
    m_game->m_pPathSearch.reset();
    CPathSearch::SetNodeLimits(2000);
    {
        CPathSearch first(m_game->m_pPathNodeMap.get(), m_game->m_pPathOpenList.get());
        EXPECT_EQ(32000, CSearchRequest::MAXNODES);
        EXPECT_EQ(3200, CSearchRequest::MINNODESBACK);
        EXPECT_EQ(16000, CPathSearch::m_nNodeList);
        CPathSearch::SetNodeLimits(2000);
        CPathSearch second(m_game->m_pPathNodeMap.get(), m_game->m_pPathOpenList.get());
        EXPECT_EQ(2000, CSearchRequest::MAXNODES);
    }
    EXPECT_EQ(nullptr, CPathSearch::m_nodeList);
    CPathSearch::SetNodeLimits(32000);
}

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
    EXPECT_EQ((319 - 4) * 320 + 4, path[0]);
    delete[] path;
    EXPECT_EQ(nullptr, m_search->GetPath(&length));
    EXPECT_EQ(0, length);
    EXPECT_EQ(CPoint(-1, -1), m_search->TracePath());
}

TEST_F(PathSearch, AFortyFiveDegreeLineKeepsEveryCell) {
    Open(20, 20);
    m_search->m_bSmooth = 1;
    EXPECT_EQ(CPathSearch::FINDPATH_GOAL, Find(CPoint(2, 2), {CPoint(8, 8)}));
    const std::vector<CPoint> cells = Cells();
    ASSERT_EQ(7u, cells.size());
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(CPoint(2 + i, 2 + i), cells[static_cast<size_t>(i)]);
    EXPECT_EQ(7, m_search->m_nPath);
}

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
        if (c.dearer.x != -1) rows[static_cast<size_t>(c.dearer.y)][static_cast<size_t>(c.dearer.x)] = '2';
        Grid(rows);
        // A search to the path's end fills the cost cache that smoothing reads.
        ASSERT_EQ(CPathSearch::FINDPATH_GOAL, Find(c.path.front(), {c.path.back()}));
        std::vector<CPathNode> nodes(c.path.size());
        for (size_t i = 0; i < c.path.size(); ++i)
            nodes[i] = CPathNode{i > 0 ? &nodes[i - 1] : nullptr, CPathSearch::CellNumber(c.path[i]), 0, 0, 0, 0};
        m_search->m_bSmooth = 1;
        ASSERT_EQ(1, m_search->BuildPathList(&nodes.back(), &Map(), 1));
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
            Map().AddObject(CPoint(5, 4), 2, 1, c.kind);
            Snapshot();
            Map().SnapshotRemoveObject(CPoint(5, 4), 1, c.kind);
        }
        m_search->m_bSmooth = 0;
        EXPECT_EQ(CPathSearch::FINDPATH_GOAL, Find(CPoint(4, 4), {CPoint(5, 5)}));
        const std::vector<CPoint> cells = Cells();
        EXPECT_EQ(c.cells, cells.size());
        EXPECT_TRUE(Contiguous(cells));
        if (c.occupied) Map().RemoveObject(CPoint(5, 4), 2, 1, c.kind);
    }
}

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
        EXPECT_EQ(0, m_search->m_nPath);
        EXPECT_EQ(0, m_search->m_nNodesUsed);
    }
    EXPECT_EQ(CPathSearch::FINDPATH_FAILED, Find(CPoint(-1, 1), {CPoint(3, 3)}));
    EXPECT_EQ(CPathSearch::FINDPATH_FAILED, Find(CPoint(320, 1), {CPoint(3, 3)}));
    EXPECT_EQ(nullptr, m_search->m_pPath);
    EXPECT_EQ(CPathSearch::ESTIMATE_NO_GOAL, CPathSearch::EstimateCost(0, nullptr, 0));
}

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
    EXPECT_EQ(CPathSearch::FINDPATH_PARTIAL, Find(CPoint(1, 1), {CPoint(4, 1)}));
    EXPECT_EQ(std::vector<CPoint>{CPoint(1, 1)}, Cells());
}

TEST_F(PathSearch, TheSoftLimitHoldsUnlessTheFullBudgetFlagIsSet) {
    // A goal walled in at the far corner of the whole grid makes the search spend its budget.
    std::vector<std::string> rows(320, std::string(320, '.'));
    rows[317].replace(316, 3, "###");
    rows[318].replace(316, 3, "#.#");
    rows[319].replace(316, 3, "#.#");
    Grid(rows);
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
    m_game->m_bPathSearchFullBudget = 1;
}

TEST_F(PathSearch, OnlyCellsWithinTheBoundsAreEnteredAndAStaleRequestStopsTheSearch) {
    Open(20, 20);
    const CRect bounds(0, 0, 4, 19);
    EXPECT_EQ(CPathSearch::FINDPATH_PARTIAL, Find(CPoint(1, 1), {CPoint(12, 5)}, 102400, 102400, &bounds));
    const std::vector<CPoint> cells = Cells();
    EXPECT_EQ(CPoint(4, 5), cells.back());
    for (const CPoint& cell : cells)
        EXPECT_LE(cell.x, 4);

    CSearchRequest request;
    request.m_state = CSearchRequest::STATE_STALE;
    const CPoint goal(12, 5);
    EXPECT_EQ(CPathSearch::FINDPATH_PARTIAL,
              m_search->FindPath(CPoint(1, 1), &goal, 1, 102400, 102400, &Map(), &request, 1, nullptr));
    EXPECT_EQ(std::vector<CPoint>{CPoint(1, 1)}, Cells());
}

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
    m_table[2] = 50;
    Snapshot();
    EXPECT_EQ(CPathSearch::FINDPATH_GOAL, Find(CPoint(0, 2), {CPoint(4, 2)}));
    const std::vector<CPoint> around = {CPoint(0, 2), CPoint(0, 3), CPoint(1, 4), CPoint(2, 4),
                                        CPoint(3, 4), CPoint(4, 3), CPoint(4, 2)};
    EXPECT_EQ(around, Cells());
}

TEST_F(PathSearch, SearchersSharingTheNodePoolForgetTheirEarlierSearches) {
    Grid({
        "..........",
        "..#####...",
        "......#...",
        "..........",
    });
    std::vector<CPathNode*> nodeMap(CPathSearch::GRID_CELLS), openList(CPathSearch::OPEN_LIST_ENTRIES);
    CPathSearch other(nodeMap.data(), openList.data());
    other.m_bSmooth = 0;
    m_search->m_bSmooth = 0;
    // Each search must start from an empty node map, whichever searcher used the pool last.
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        EXPECT_EQ(CPathSearch::FINDPATH_GOAL, Find(CPoint(3, 2), {CPoint(9, 0)}));
        EXPECT_EQ(CPoint(9, 0), Cells().back());
        const std::vector<CPoint> first = Cells();
        EXPECT_EQ(CPathSearch::FINDPATH_GOAL, Find(CPoint(3, 2), {CPoint(9, 0)}));
        EXPECT_EQ(first, Cells());
        const CPoint goal(0, 3);
        EXPECT_EQ(CPathSearch::FINDPATH_GOAL,
                  other.FindPath(CPoint(9, 0), &goal, 1, 102400, 102400, &Map(), nullptr, 1, nullptr));
        EXPECT_EQ(goal, CPathSearch::CellPoint(other.m_pPath[other.m_nPath - 1]));
    }
}

} // namespace
