/*
 * Checks how an area answers questions about sight, straight walks, target cells and terrain on
 * small hand-built search maps. SetSearchMap builds each map, its listed cells being the walls,
 * and marks go straight into the dynamic layer or the fog map before the return values are
 * compared. Sight and walks take points in pixels, while target adjustment works in cells of 16 by
 * 12 pixels, so the two must not be mixed. The last test checks the triangles and lines built from
 * walkable ground.
 */
#include <gtest/gtest.h>

#include <vector>

#include "WorldTest.h"
#include "area/cgamearea.h"
#include "area/csearchbitmap.h"

namespace {

class AreaSight : public CWorldTest {
  protected:
    // The pixel at the centre of a cell.
    static CPoint Centre(int32_t x, int32_t y) { return CPoint(x * 16 + 8, y * 12 + 6); }
    // Writes the whole byte, so marks set there earlier are lost. On a map 40 wide, cell (5, 2) is
    // byte 2 * 40 + 5 = 85. The cell must lie on the map.
    void Occupy(const CPoint& cell) {
        m_area->m_searchBitmap.m_pDynamic[cell.y * m_area->m_searchBitmap.m_size.cx + cell.x] = 0x10;
    }
    const uint8_t* m_table = CGameObject::DEFAULT_TERRAIN_TABLE;
};

} // namespace

TEST_F(AreaSight, LinesOfSightReachTheirRangeAndStopAtWalls) {
    SetSearchMap(40, 40, {CPoint(10, 5), CPoint(20, 20)});
    struct Case {
        const char* what;
        CPoint from, to;
        int16_t range;
        int expected;
    };
    // Range 0 stands for 448 pixels. Distances down are weighted by 4/3, the ratio of a cell's
    // width to its height: 336 * 4 / 3 = 448 still reaches, 337 does not. The start cell and the
    // cells between can block but the end cell cannot, so swapping the points may change the
    // answer. For the extreme points the difference is 2^32 - 1, which must not wrap into a short
    // distance.
    const Case cases[] = {
        {"448 pixels across with range 0", CPoint(8, 6), CPoint(8 + 448, 6), 0, 1},
        {"449 pixels across", CPoint(8, 6), CPoint(8 + 449, 6), 0, 0},
        {"336 pixels down count as 448", CPoint(8, 6), CPoint(8, 6 + 336), 0, 1},
        {"337 pixels down", CPoint(8, 6), CPoint(8, 6 + 337), 0, 0},
        {"exactly at a given range", CPoint(8, 6), CPoint(108, 6), 100, 1},
        {"beyond a given range", CPoint(8, 6), CPoint(109, 6), 100, 0},
        {"a wall in the end cell does not block", Centre(2, 5), Centre(10, 5), 0, 1},
        {"a wall in the start cell blocks", Centre(10, 5), Centre(2, 5), 0, 0},
        {"a wall between blocks", Centre(5, 5), Centre(15, 5), 0, 0},
        {"a row beside the wall", Centre(5, 6), Centre(15, 6), 0, 1},
        {"two points of one wall cell see each other", CPoint(20 * 16 + 1, 20 * 12 + 1),
         CPoint(20 * 16 + 14, 20 * 12 + 10), 0, 1},
        {"a point off the map", Centre(38, 1), CPoint(40 * 16 + 1, 20), 0, 0},
        {"a negative cell", CPoint(-16, 6), Centre(1, 0), 0, 0},
        {"far apart in the whole plane", CPoint(INT32_MIN, INT32_MIN), CPoint(INT32_MAX, INT32_MAX), INT16_MAX, 0},
        {"equal points anywhere", CPoint(-900, -900), CPoint(-900, -900), 1, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(m_area->CheckLOS(c.from, c.to, m_table, 0, c.range), c.expected) << c.what;
}

TEST_F(AreaSight, DoorMarksReplaceTheTerrainForSight) {
    SetSearchMap(20, 20, {});
    uint8_t* dynamic = m_area->m_searchBitmap.m_pDynamic;
    // Both points lie in row 2 with cell (5, 2) between them, so the marks on that single cell,
    // byte 2 * 20 + 5 = 45, decide the result.
    const CPoint from = Centre(2, 2);
    const CPoint to = Centre(8, 2);
    // Terrain 8 blocks in this table and terrain 0 lets sight through, so the two door marks
    // can be told apart.
    uint8_t table[16];
    for (uint8_t& cost : table)
        cost = 5;
    table[8] = 255;
    struct Case {
        uint8_t marks;
        int expected;
    };
    // Mark 0x01 alone is read as terrain 8 and blocks; 0x80 is read as terrain 0 and lets the line
    // pass; with both set, 0x80 wins.
    for (const Case& c : {Case{0x00, 1}, Case{0x01, 0}, Case{0x80, 1}, Case{0x81, 1}}) {
        dynamic[2 * 20 + 5] = c.marks;
        EXPECT_EQ(m_area->CheckLOS(from, to, table, 0, 0), c.expected) << int{c.marks};
    }
    // A sight-blocking door mark reads as terrain 8 for a caller that sees through doors.
    dynamic[2 * 20 + 5] = 0x80;
    int16_t terrain = -1;
    EXPECT_EQ(m_area->m_searchBitmap.GetLOSCost(CPoint(5, 2), table, terrain, 1), 255);
    EXPECT_EQ(terrain, 8);
    EXPECT_EQ(m_area->m_searchBitmap.GetLOSCost(CPoint(5, 2), table, terrain, 0), 5);
    EXPECT_EQ(terrain, 0);
    // A cell whose own terrain blocks keeps its cost whatever its marks.
    table[1] = 255;
    dynamic[2 * 20 + 5] = 0x01;
    // Terrain 1 and terrain 8 both cost 255 by now, so the cost alone could not tell them apart;
    // the returned terrain 1 shows that the door mark was not applied.
    EXPECT_EQ(m_area->m_searchBitmap.GetLOSCost(CPoint(5, 2), table, terrain, 0), 255);
    EXPECT_EQ(terrain, 1);
}

TEST_F(AreaSight, FogTestsNeedAnExploredStartAndASeenEnd) {
    SetSearchMap(40, 40, {});
    const CPoint from = Centre(2, 2);
    const CPoint to = Centre(12, 2);
    EXPECT_EQ(m_area->CheckLOS(from, to, m_table, 1, 0), 0) << "no fog map: nothing is explored";
    ExploreArea(false);
    EXPECT_EQ(m_area->CheckLOS(from, to, m_table, 1, 0), 0) << "explored but not in sight";
    EXPECT_EQ(m_area->CheckLOS(from, to, m_table, 0, 0), 1) << "without the fog test";
    ExploreArea(true);
    EXPECT_EQ(m_area->CheckLOS(from, to, m_table, 1, 0), 1);
    // Centre(2, 2) is pixel (40, 30), in tile 40 / 32 = 1 of the first row. The end at pixel 200
    // is in tile 6 and stays seen, so the refusal comes from the start alone.
    m_area->m_visibility.m_pMap[1] = 0; // the start point's tile (pixels 32..63 across)
    EXPECT_EQ(m_area->CheckLOS(from, to, m_table, 1, 0), 0);
}

TEST_F(AreaSight, StraightWalksSampleTheEndButNotTheStart) {
    SetSearchMap(40, 40, {CPoint(10, 5), CPoint(2, 5)});
    struct Case {
        const char* what;
        CPoint from, to;
        int expected;
    };
    // Pixels 33..46 by 61..70 all belong to cell (2, 5), which is a wall: a walk that stays in one
    // cell passes even there. In the last case pixel 160 = 10 * 16 is the first of the wall, so
    // the end has to be tested besides the samples.
    const Case cases[] = {
        {"the end point stands on a wall", Centre(4, 5), Centre(10, 5), 0},
        {"the start point stands on a wall", Centre(2, 5), Centre(8, 5), 1},
        {"a wall on the way", Centre(6, 5), Centre(14, 5), 0},
        {"open ground", Centre(4, 7), Centre(30, 9), 1},
        {"one cell", CPoint(33, 61), CPoint(46, 70), 1},
        {"off the map", Centre(4, 7), CPoint(4000, 10), 0},
        // 83 pixels in 7 samples: the rounded step leaves the seventh at x 159, in the open cell.
        {"the end point on a wall's first pixel", CPoint(77, 66), CPoint(160, 66), 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(m_area->CheckWalkable(c.from, c.to, m_table, 1, 0), c.expected) << c.what;
    // A mover of size 4 covers the cells beside its path: the wall beside the line blocks it.
    EXPECT_EQ(m_area->CheckWalkable(Centre(4, 6), Centre(16, 6), m_table, 1, 0), 1);
    EXPECT_EQ(m_area->CheckWalkable(Centre(4, 6), Centre(16, 6), m_table, 4, 0), 0);
    // With the fog test the walk is held to 448 pixels (from the centre of cell (4, 20)).
    ExploreArea(true);
    // Both end points, pixels 520 and 521 across, are in column 32, so only the distance separates
    // the two results.
    EXPECT_EQ(m_area->CheckWalkable(Centre(4, 20), CPoint(72 + 448, 246), m_table, 1, 1), 1);
    EXPECT_EQ(m_area->CheckWalkable(Centre(4, 20), CPoint(72 + 449, 246), m_table, 1, 1), 0);
}

TEST_F(AreaSight, TargetsArePulledBackTowardTheStart) {
    SetSearchMap(40, 40, {CPoint(20, 10), CPoint(19, 10)});
    ExploreArea(false);
    struct Case {
        const char* what;
        CPoint start, target;
        int16_t steps;
        int expected;
        CPoint result;
    };
    // Cells are tried from the target toward the start, and the budget counts the target itself:
    // with walls at 20 and 19, two steps end before 18 is tried. From 43 the walk passes 42, 41
    // and 40 before it meets 39, the last column. When the answer is 0 the target keeps its value.
    const Case cases[] = {
        {"a usable target stays", CPoint(5, 10), CPoint(12, 10), 10, 1, CPoint(12, 10)},
        {"two walls: the third cell", CPoint(5, 10), CPoint(20, 10), 10, 1, CPoint(18, 10)},
        {"one step tests the target alone", CPoint(5, 10), CPoint(20, 10), 1, 0, CPoint(20, 10)},
        {"the budget runs out", CPoint(5, 10), CPoint(20, 10), 2, 0, CPoint(20, 10)},
        {"the start itself", CPoint(5, 10), CPoint(5, 10), 10, 0, CPoint(5, 10)},
        {"no budget", CPoint(5, 10), CPoint(12, 10), 0, 0, CPoint(12, 10)},
        {"the start cell is never answered", CPoint(19, 11), CPoint(20, 10), 10, 0, CPoint(20, 10)},
        {"beyond the bitmap the walk comes inward", CPoint(30, 10), CPoint(43, 10), 10, 1, CPoint(39, 10)},
    };
    for (const Case& c : cases) {
        CPoint target = c.target;
        EXPECT_EQ(m_area->AdjustTarget(c.start, &target, 1, c.steps), c.expected) << c.what;
        EXPECT_EQ(target, c.result) << c.what;
    }
    // Cells of unexplored tiles are passed over.
    for (uint32_t tile = 0; tile < m_area->m_visibility.m_nTiles; ++tile)
        m_area->m_visibility.m_pMap[tile] = 0;
    CPoint target(12, 10);
    EXPECT_EQ(m_area->AdjustTarget(CPoint(5, 10), &target, 1, 10), 0);
}

TEST_F(AreaSight, SnapshotTargetsUseTheSnapshotAlone) {
    SetSearchMap(40, 40, {CPoint(20, 10)});
    // One zeroed byte for each cell. The bitmap goes on reading this memory after SnapshotInit, as
    // the writes below take effect without another call, so the vector must not be resized before
    // the last search.
    std::vector<uint8_t> snapshot(40 * 40);
    // An enemy mover: no fog rule. The occupant that arrives after the snapshot was taken
    // does not count.
    m_area->m_searchBitmap.SnapshotInit(CGameObject::DEFAULT_TERRAIN_TABLE, snapshot.data(), 255, 1);
    m_area->m_searchBitmap.m_pDynamic[10 * 40 + 19] = 0x10;
    CPoint target(20, 10);
    EXPECT_EQ(m_area->SnapshotAdjustTarget(CPoint(5, 10), &target, 0, 10), 1);
    EXPECT_EQ(target, CPoint(19, 10));
    snapshot[10 * 40 + 19] = 0x10;
    target = CPoint(20, 10);
    EXPECT_EQ(m_area->SnapshotAdjustTarget(CPoint(5, 10), &target, 0, 10), 1);
    EXPECT_EQ(target, CPoint(18, 10)) << "an occupant in the snapshot blocks";
    snapshot[10 * 40 + 19] = 0;
    // A party mover plans only through explored ground.
    m_area->m_searchBitmap.SnapshotInit(CGameObject::DEFAULT_TERRAIN_TABLE, snapshot.data(), 2, 1);
    target = CPoint(20, 10);
    EXPECT_EQ(m_area->SnapshotAdjustTarget(CPoint(5, 10), &target, 0, 10), 0);
    ExploreArea(false);
    EXPECT_EQ(m_area->SnapshotAdjustTarget(CPoint(5, 10), &target, 0, 10), 1);
}

TEST_F(AreaSight, DifficultyCountsOccupiedCellsBeforeTheEnd) {
    SetSearchMap(40, 40, {});
    Occupy(CPoint(2, 2));
    Occupy(CPoint(5, 2));
    Occupy(CPoint(9, 2));
    struct Case {
        const char* what;
        CPoint from, to;
        int16_t expected;
    };
    // From 2 to 9 the occupied cells 2 and 5 count, the other way 9 and 5. Points within one cell
    // give 0 even though cell (2, 2) is occupied, and a point off the map gives the largest signed
    // 16-bit value, which no count on this map reaches.
    const Case cases[] = {
        {"start counted, end not", Centre(2, 2), Centre(9, 2), 2},
        {"the other way", Centre(9, 2), Centre(2, 2), 2},
        {"beyond the end cell", Centre(2, 2), Centre(12, 2), 3},
        {"equal points", Centre(2, 2), Centre(2, 2), 0},
        {"one cell", CPoint(32, 24), CPoint(40, 30), 0},
        {"off the map", Centre(2, 2), CPoint(-20, 6), 0x7FFF},
        {"far off the map", Centre(2, 2), CPoint(INT32_MAX, INT32_MAX), 0x7FFF},
    };
    for (const Case& c : cases)
        EXPECT_EQ(m_area->GetLOSDifficulty(c.from, c.to), c.expected) << c.what;
}

TEST_F(AreaSight, WalkableTerrainIsTheFixedSet) {
    std::vector<int16_t> walkable;
    // The loop runs past both ends of 0..15, so negative numbers and those from 16 up must be
    // refused too.
    for (int16_t index = -2; index < 20; ++index) {
        if (walkableTerrainIndex(index)) walkable.push_back(index);
    }
    EXPECT_EQ(walkable, (std::vector<int16_t>{1, 2, 3, 4, 5, 6, 7, 9, 11, 14, 15}));
}

TEST_F(AreaSight, TheMeshCoversWalkableGround) {
    struct Case {
        const char* what;
        int32_t width, height;
        std::vector<uint8_t> pixels;
        int32_t triangles, lines;
    };
    // The mesh is built on the squares between neighbouring pixels, so a map of width or height 1
    // has none. With a wall in the middle column, both squares are half walkable and give two
    // triangles and one segment each: 4 * 3 + 2 * 2 = 16 vertices.
    const Case cases[] = {
        {"width 1", 1, 3, {1, 1, 1}, 0, 0},
        {"height 1", 3, 1, {1, 1, 1}, 0, 0},
        {"a walkable row merges into one rectangle", 4, 2, {1, 1, 1, 1, 1, 1, 1, 1}, 2, 0},
        {"one walkable corner", 2, 2, {1, 0, 0, 0}, 1, 1},
        {"a wall in the middle of a row", 3, 2, {1, 0, 1, 1, 0, 1}, 4, 2},
        {"nothing walkable", 3, 3, {0, 8, 10, 12, 13, 0, 0, 0, 0}, 0, 0},
    };
    for (const Case& c : cases) {
        m_area->FreeSearchMap();
        m_area->m_searchBitmap.SetPixels(m_area, c.pixels.data(), c.width, c.height, 4);
        m_area->CacheSearchMap();
        EXPECT_TRUE(m_area->m_searchMapCached) << c.what;
        EXPECT_EQ(m_area->m_searchMapTriangleCount, c.triangles) << c.what;
        EXPECT_EQ(m_area->m_searchMapLineCount, c.lines) << c.what;
        EXPECT_EQ(m_area->m_searchMapVertices.size(), static_cast<size_t>(c.triangles * 3 + c.lines * 2)) << c.what;
    }
    // The run of a walkable 4 x 2 row spans columns 0..3 of the per-mille width, the whole height.
    const uint8_t row[] = {0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10};
    m_area->FreeSearchMap();
    m_area->m_searchBitmap.SetPixels(m_area, row, 4, 2, 8); // terrain 1 in the high nibble
    m_area->CacheSearchMap();
    ASSERT_EQ(m_area->m_searchMapVertices.size(), 6u);
    const auto& v = m_area->m_searchMapVertices;
    // Coordinates are thousandths of the map: column 3 of 4 is 3 * 1000 / 4 = 750 and row 1 of 2
    // is 500. Only the first of the two triangles is compared.
    EXPECT_EQ((std::vector<int32_t>{v[0].x, v[0].y, v[1].x, v[1].y, v[2].x, v[2].y}),
              (std::vector<int32_t>{0, 0, 0, 500, 750, 0}));
    // One walkable corner: the corner triangle TL L T and the segment L-T of a 2 x 2 map.
    const uint8_t corner[] = {1, 0, 0, 0};
    m_area->FreeSearchMap();
    m_area->m_searchBitmap.SetPixels(m_area, corner, 2, 2, 4);
    m_area->CacheSearchMap();
    ASSERT_EQ(m_area->m_searchMapVertices.size(), 5u);
    // v is a reference to the area's vector, so it now shows the new mesh. 250 is halfway between
    // pixel 0 at 0 and pixel 1 at 500, where the walkable ground ends.
    EXPECT_EQ((std::vector<int32_t>{v[0].x, v[0].y, v[1].x, v[1].y, v[2].x, v[2].y, v[3].x, v[3].y, v[4].x, v[4].y}),
              (std::vector<int32_t>{0, 0, 0, 250, 250, 0, 0, 250, 250, 0}));
    m_area->FreeSearchMap();
    EXPECT_FALSE(m_area->m_searchMapCached);
    EXPECT_TRUE(m_area->m_searchMapVertices.empty());
}
