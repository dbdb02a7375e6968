/*
 * Checks the search map that pathfinding reads: terrain loaded from a bitmap, a parallel byte per
 * cell for doors and occupants, and the costs computed from both. The tests share one byte layout:
 * 0x01 marks a see-through door, 0x0E holds a three-bit count of kind-1 occupants, 0x70 a
 * three-bit count of kind-0 occupants, and 0x80 marks a sight-blocking door. Tests load a map into
 * the area's own bitmap, change its bytes through AddObject, AddDoor or directly, and then read
 * costs back. Snapshot tests first copy those bytes into a buffer they supply with SnapshotInit,
 * query that copy, and end with SnapshotClear.
 */
#include "area/csearchbitmap.h"

#include "ImageWriters.h"
#include "LogCapture.h"
#include "WorldTest.h"
#include "creature/objcreature.h"
#include "object/cgameobject.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr int BITMAP_RESOURCE_TYPE = 1;

// The map under test is the one inside m_area, so a second call to Map or OpenMap reloads the same
// object, and a reference taken earlier then reads the new map.
class SearchMap : public CWorldTest {
  protected:
    // A map of the terrain given row by row (the test kit's grid: '#' wall, '.' open, hex
    // digits terrain numbers), read through Init from a BMP resource.
    CSearchBitmap& Map(const std::vector<std::string>& rows, uint16_t bits = 4,
                       const std::vector<std::string>& modifiers = {}) {
        const CImageBytes bytes = WriteSearchBitmap(rows, bits, modifiers);
        Serve("MAPSR", BITMAP_RESOURCE_TYPE,
              std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
        // EXPECT rather than ASSERT, because gtest's fatal assertions return without a value and
        // so cannot be used in a function that returns a reference.
        EXPECT_TRUE(m_area->m_searchBitmap.Init(m_area, "MAPSR"));
        return m_area->m_searchBitmap;
    }
    // An open map of width x height cells.
    CSearchBitmap& OpenMap(int32_t width, int32_t height) {
        return Map(std::vector<std::string>(static_cast<size_t>(height), std::string(static_cast<size_t>(width), '.')));
    }
    // Cells are stored row by row, so (x, y) is at y * width + x. There is no bounds check here,
    // so x and y must lie on the map. The returned reference lets a test write door and occupant
    // bits without going through AddObject or AddDoor.
    static uint8_t& Byte(CSearchBitmap& map, int32_t x, int32_t y) { return map.m_pDynamic[y * map.m_size.cx + x]; }
    static const uint8_t* Table() { return CGameObject::DEFAULT_TERRAIN_TABLE; }
};

// The mover has size 3, whose cost footprint is its own cell alone, so touching the wall does not
// rule a cell out. The ring at distance 1 is all wall, so each answer lies at distance 2.
// Direction 0 starts at the centre row and meets (1, 3) first; direction 12 starts at the centre
// column and meets (3, 1); -1 asks for no side and gets the corner (1, 1).
TEST_F(SearchMap, TheNearestOpenCellIsFoundRingByRingAndFirstOnTheAskedSide) {
    CSearchBitmap& map = Map({
        ".......",
        ".......",
        "..###..",
        "..###..",
        "..###..",
        ".......",
        ".......",
    });
    struct Case {
        int16_t direction;
        CPoint found;
    };
    // From the wall's centre (3, 3): whole rings find the top-left first; the south pass scans
    // the lower half ring from its top row, the east pass the right half from its top row.
    const Case cases[] = {{-1, {1, 1}}, {0, {1, 3}}, {12, {3, 1}}, {8, {1, 1}}, {7, {1, 1}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.direction);
        EXPECT_EQ(c.found, map.GetNearestOpenSquare(CPoint(3, 3), Table(), 3, c.direction));
    }
    // An open cell is its own answer; a mover too big for any gap keeps the cell it asked for.
    EXPECT_EQ(CPoint(0, 0), map.GetNearestOpenSquare(CPoint(0, 0), Table(), 3, -1));
    EXPECT_EQ(CPoint(3, 3), map.GetNearestOpenSquare(CPoint(3, 3), Table(), 20, -1));
}

TEST_F(SearchMap, CostsCountTheFootprintAndWhatStandsOnIt) {
    CSearchBitmap& map = Map({
        ".....",
        ".....",
        "...#.",
        ".....",
        ".....",
    });
    int16_t terrain = -1;
    struct Case {
        CPoint cell;
        uint8_t size;
        uint8_t dynamic; // the byte of cell (1, 1)
        int kindOneBlocks;
        uint8_t cost;
    };
    // The wall at (3, 2) stops a size-3 mover standing on it but not one at (2, 2); size 4 at (2,
    // 2) reaches one cell further and is blocked. Likewise the byte at (1, 1) stops a size-4 mover
    // at (1, 2), whose footprint covers rows 1 to 3, but not one at (1, 3), which covers rows 2 to
    // 4. Byte 0x02 is one kind-1 occupant, which counts only when kindOneBlocks is set.
    const Case cases[] = {
        {{1, 1}, 3, 0x00, 1, 5},   {{3, 2}, 3, 0x00, 1, 255}, {{2, 2}, 3, 0x00, 1, 5}, {{2, 2}, 4, 0x00, 1, 255},
        {{1, 1}, 3, 0x10, 1, 255}, {{1, 1}, 3, 0x80, 1, 255}, {{1, 1}, 3, 0x02, 0, 5}, {{1, 1}, 3, 0x02, 1, 255},
        {{1, 2}, 4, 0x80, 1, 255}, {{1, 2}, 4, 0x00, 1, 5},   {{1, 3}, 4, 0x80, 1, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.cell.x << "," << c.cell.y << " size " << int(c.size) << " byte "
                                        << int(c.dynamic));
        map.m_pDynamic[1 * 5 + 1] = c.dynamic;
        EXPECT_EQ(c.cost, map.GetCost(c.cell, Table(), c.size, terrain, c.kindOneBlocks));
    }
    map.m_pDynamic[1 * 5 + 1] = 0x80;
    // GetMobileCost prices what stands on the cell and leaves the ground out: a sight-blocking
    // door gives 255, a kind-1 occupant that does not block gives 0, and one that does gives the
    // table's entry for terrain 8.
    EXPECT_EQ(255, map.GetMobileCost(CPoint(1, 1), Table(), 3, 0));
    map.m_pDynamic[1 * 5 + 1] = 0x02;
    EXPECT_EQ(0, map.GetMobileCost(CPoint(1, 1), Table(), 3, 0));
    EXPECT_EQ(Table()[8], map.GetMobileCost(CPoint(1, 1), Table(), 3, 1));
    // Terrain 0 is both the wall and the answer for a cell off the map, so a caller cannot tell
    // the two apart by this value.
    EXPECT_EQ(0, map.GetTerrain(CPoint(3, 2)));
    EXPECT_EQ(1, map.GetTerrain(CPoint(0, 0)));
    EXPECT_EQ(0, map.GetTerrain(CPoint(9, 9)));
}

TEST_F(SearchMap, TheCostFootprintHoldsTheCentreUpToSizeThreeAndCutsItsCornersFromSizeSix) {
    // One wall at an offset from the centre (5, 5) blocks the mover exactly when the offset lies
    // in the mover's cost footprint.
    struct Case {
        uint8_t size;
        CPoint offset;
        bool blocked;
    };
    // Read together, the cases give the shapes: sizes 1 to 3 test the centre, sizes 4 and 5 a 3 x
    // 3 square, and sizes 6 and 7 a 5 x 5 square without its four corners. So (2, 1) blocks size 6
    // while (2, 2) does not.
    const Case cases[] = {
        {1, {1, 0}, false},   {2, {0, 1}, false}, {3, {1, 1}, false}, {3, {-1, 0}, false},
        {4, {1, 1}, true},    {4, {-1, 0}, true}, {4, {2, 0}, false}, {5, {-1, -1}, true},
        {5, {0, 2}, false},   {6, {2, 1}, true},  {6, {0, -2}, true}, {6, {2, 2}, false},
        {6, {-2, -2}, false}, {6, {3, 0}, false}, {7, {-2, 1}, true}, {7, {2, -2}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "size " << int(c.size) << " offset " << c.offset.x << "," << c.offset.y);
        SetSearchMap(11, 11, {CPoint(5 + c.offset.x, 5 + c.offset.y)});
        int16_t terrain = -1;
        const uint8_t cost = m_area->m_searchBitmap.GetCost(CPoint(5, 5), Table(), c.size, terrain, 1);
        EXPECT_EQ(c.blocked ? 255 : 5, cost);
        // The reported terrain is that of the centre cell, even when the cost is 255 because of a
        // wall elsewhere in the footprint.
        EXPECT_EQ(1, terrain);
    }
    // Size 0 has no footprint at all: an occupant on its own cell does not stop it.
    SetSearchMap(11, 11, {});
    CSearchBitmap& map = m_area->m_searchBitmap;
    map.AddObject(CPoint(5, 5), 2, 1, 0);
    int16_t terrain = -1;
    EXPECT_EQ(5, map.GetCost(CPoint(5, 5), Table(), 0, terrain, 1));
    EXPECT_EQ(255, map.GetCost(CPoint(5, 5), Table(), 1, terrain, 1));
}

TEST_F(SearchMap, OccupantsCoverTheWiderOccupancyFootprintClippedToTheMap) {
    CSearchBitmap& map = OpenMap(11, 11);
    struct Case {
        uint8_t size;
        CPoint offset;
        bool covered;
    };
    // An occupant's half-width is (size - 1) / 2: 1 for sizes 3 and 4, 2 for 5 and 6, 3 for 7.
    // Sizes 5 and 7 lose their corners while 3, 4 and 6 keep theirs, so (2, 2) is covered at size
    // 6 but not at size 5. Size 0 still marks its centre here, unlike in the cost footprint.
    const Case cases[] = {
        {1, {0, 0}, true},  {1, {1, 0}, false}, {2, {0, 1}, false}, {3, {1, 1}, true},  {3, {2, 0}, false},
        {4, {-1, 1}, true}, {5, {2, 1}, true},  {5, {2, 2}, false}, {6, {2, 2}, true},  {6, {3, 0}, false},
        {7, {3, 1}, true},  {7, {3, 3}, false}, {0, {0, 0}, true},  {0, {1, 0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "size " << int(c.size) << " offset " << c.offset.x << "," << c.offset.y);
        const CPoint at(5 + c.offset.x, 5 + c.offset.y);
        map.AddObject(CPoint(5, 5), 30, c.size, 0);
        EXPECT_EQ(c.covered ? 0x10 : 0x00, map.GetDynamic(at));
        // The two kinds are counted separately in one byte, so a kind-1 occupant on top of a
        // kind-0 one gives 0x10 + 0x02 = 0x12. Each removal must pass the same size and kind as
        // its addition, or the wrong cells or the wrong count change.
        map.AddObject(CPoint(5, 5), 30, c.size, 1);
        EXPECT_EQ(c.covered ? 0x12 : 0x00, map.GetDynamic(at));
        map.RemoveObject(CPoint(5, 5), 30, c.size, 0);
        map.RemoveObject(CPoint(5, 5), 30, c.size, 1);
        EXPECT_EQ(0, map.GetDynamic(at));
    }
    // A size-3 occupant covers its neighbours, while a size-3 mover tests only its own cell:
    // two such movers cannot stand side by side, but can with one cell between them.
    map.AddObject(CPoint(5, 5), 30, 3, 0);
    int16_t terrain = 0;
    EXPECT_EQ(255, map.GetCost(CPoint(6, 5), Table(), 3, terrain, 1));
    EXPECT_EQ(5, map.GetCost(CPoint(7, 5), Table(), 3, terrain, 1));
    map.RemoveObject(CPoint(5, 5), 30, 3, 0);
    // A centre just off the map still marks the cells of its footprint that lie on it; a centre
    // outside the grid marks nothing.
    map.AddObject(CPoint(11, 5), 30, 3, 0);
    EXPECT_EQ(0x10, map.GetDynamic(CPoint(10, 4)));
    EXPECT_EQ(0x10, map.GetDynamic(CPoint(10, 6)));
    map.RemoveObject(CPoint(11, 5), 30, 3, 0);
    map.AddObject(CPoint(-1, 5), 30, 3, 0);
    map.AddObject(CPoint(5, 320), 30, 200, 0);
    // This scan also shows that the removal at (11, 5) took back what the addition had marked in
    // column 10.
    for (int32_t y = 0; y < 11; ++y)
        for (int32_t x = 0; x < 11; ++x)
            ASSERT_EQ(0, map.GetDynamic(CPoint(x, y))) << x << "," << y;
}

TEST_F(SearchMap, OccupantCountsWrapModuloEightAndLeaveTheDoorBitsAlone) {
    CSearchBitmap& map = OpenMap(3, 3);
    const CPoint cell(1, 1);
    struct Case {
        int kind;
        uint8_t oneBelowZero; // the byte after removing from an empty count
    };
    // Plain byte arithmetic would spill over. From 0x81, seven kind-0 additions give 0xF1 and an
    // eighth would give 0x101, losing the 0x80 door bit; for kind 1 the eighth would carry from
    // 0x8F to 0x91, inventing a kind-0 occupant. Each count therefore has to wrap inside its own
    // three bits, and taking one from an empty count leaves 7.
    const Case cases[] = {{0, 0x70 | 0x81}, {1, 0x0E | 0x81}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        Byte(map, 1, 1) = 0x81;
        for (int i = 0; i < 8; ++i)
            map.AddObject(cell, 2, 1, c.kind);
        EXPECT_EQ(0x81, map.GetDynamic(cell)); // the eighth wraps the count to 0
        map.RemoveObject(cell, 2, 1, c.kind);
        EXPECT_EQ(c.oneBelowZero, map.GetDynamic(cell));
        map.AddObject(cell, 2, 1, c.kind);
        EXPECT_EQ(0x81, map.GetDynamic(cell));
    }
}

TEST_F(SearchMap, TerrainHuggingRaisesCostsByTheLowNibbleOfAnEightBitMapOnly) {
    uint8_t table[16];
    // Terrain numbers not set below stay impassable, which is what the last case relies on for
    // terrain 3.
    std::fill(std::begin(table), std::end(table), 255);
    table[1] = 10;
    table[2] = 200;
    struct Case {
        const char* what;
        uint16_t bits;
        char terrain;
        char modifier;
        uint32_t hugging;
        uint8_t cost;
    };
    // The raised cost is base + base * modifier / 2. For base 10, modifier 15 gives 10 + 75 = 85
    // and modifier 1 gives 10 + 5 = 15. For base 200, modifier 3 would give 500, which is held at
    // 254 because 255 means impassable and a dear cell must still be enterable.
    const Case cases[] = {
        {"modifier 15", 8, '1', 'f', 1, 85},
        {"modifier 0", 8, '1', '0', 1, 10},
        {"modifier 1 adds half", 8, '1', '1', 1, 15},
        {"option off", 8, '1', 'f', 0, 10},
        {"4-bit map", 4, '1', 'f', 1, 10},
        {"capped below impassable", 8, '2', '3', 1, 254},
        {"impassable stays", 8, '3', 'f', 1, 255},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_game->m_options.m_bTerrainHugging = c.hugging;
        CSearchBitmap& map = Map({std::string(1, c.terrain)}, c.bits, {std::string(1, c.modifier)});
        int16_t terrain = -1;
        EXPECT_EQ(c.cost, map.GetCost(CPoint(0, 0), table, 1, terrain, 1));
        // Hugging changes the price but not the terrain number, which comes from the high nibble
        // of an 8-bit pixel.
        EXPECT_EQ(c.terrain - '0', terrain);
        uint8_t snapshot[1];
        map.SnapshotInit(table, snapshot, 30, 1);
        EXPECT_EQ(c.cost, map.SnapshotGetCost(CPoint(0, 0), 1));
        EXPECT_EQ(c.cost, map.SnapshotCellCost(0, 0, 1));
        map.SnapshotClear();
    }
}

// The path search asks SnapshotCellCost, which answers plain cells from a table of pixel costs:
// every answer must be SnapshotGetCost's, for every size, side, bumping, hugging and content
// of a cell, on the map and off it.
TEST_F(SearchMap, TheSearchCellCostAgreesWithTheFullSnapshotCost) {
    // The prices are chosen to reach different branches: 200 runs into the cap when hugging is on,
    // and 40 for terrain 8 makes occupied cells dear instead of impassable, so a mismatch there is
    // not hidden behind 255.
    uint8_t table[16];
    std::copy(Table(), Table() + 16, table);
    table[2] = 10;
    table[3] = 200;
    table[8] = 40;
    CSearchBitmap& map = Map(
        {
            "1233.#",
            "#.2231",
            "3322.2",
            "..##.1",
            "1.2.3.",
        },
        8, {"f0137a", "0f0f0f", "123456", "000000", "fedcba"});
    ExploreArea(false);
    m_area->m_visibility.m_pMap[0] = 0; // the top-left fog tile is unexplored
    // The marked cells below all lie on passable terrain, so their occupants and doors have a say
    // in the cost. The last one holds both kinds at once: one of kind 1 (0x02) and two of kind 0
    // (0x20).
    const auto set = [&](int32_t x, int32_t y, uint8_t byte) { map.m_pDynamic[y * map.m_size.cx + x] = byte; };
    set(1, 1, 0x04);
    set(2, 2, 0x10);
    set(4, 0, CSearchBitmap::DOOR_BLOCKS_SIGHT);
    set(0, 4, CSearchBitmap::DOOR_SEE_THROUGH);
    set(5, 3, 0x02 | 0x20);
    // One byte per cell of the 6 x 5 map. The map goes on using this buffer after SnapshotInit, so
    // it must outlive the snapshot.
    uint8_t snapshot[30];
    for (uint32_t hugging : {0u, 1u}) {
        m_game->m_options.m_bTerrainHugging = hugging;
        for (uint8_t allegiance : {uint8_t(2), uint8_t(30)}) {
            // The sizes cover the different cost footprints: none for 0, the centre for 1 and 3, a
            // 3 x 3 square for 4, and a 5 x 5 square without corners for 6.
            for (uint8_t size : {uint8_t(0), uint8_t(1), uint8_t(3), uint8_t(4), uint8_t(6)}) {
                map.SnapshotInit(table, snapshot, allegiance, size);
                for (int bumpable : {0, 1}) {
                    for (int32_t y = -1; y <= 6; ++y) {
                        // Column 319 is the last one of the largest grid a map may have, but far
                        // outside this 6-wide map.
                        for (int32_t x : {-1, 0, 1, 2, 3, 4, 5, 6, 319}) {
                            SCOPED_TRACE(testing::Message()
                                         << "hugging " << hugging << " side " << int(allegiance) << " size "
                                         << int(size) << " bump " << bumpable << " at " << x << "," << y);
                            EXPECT_EQ(map.SnapshotGetCost(CPoint(x, y), bumpable),
                                      map.SnapshotCellCost(x, y, bumpable));
                        }
                    }
                }
                map.SnapshotClear();
            }
        }
    }
    // The quick answer is no answer without a snapshot.
    EXPECT_EQ(255, map.SnapshotCellCost(0, 0, 1));
}

TEST_F(SearchMap, SnapshotCostsPriceBumpableOccupantsAndKeepThePartyOutOfUnexploredGround) {
    CSearchBitmap& map = OpenMap(5, 5);
    uint8_t table[16];
    std::copy(Table(), Table() + 16, table);
    table[8] = 50;
    struct Case {
        const char* what;
        uint8_t byte;
        int bumpable;
        uint8_t cost;
    };
    // With terrain 1 at 5 and terrain 8 at 50, a bumpable kind-1 crowd adds 50 a head to the
    // ground: 5 + 2 * 50 = 105. Seven would make 355 and are held at 254. When bumping is off, or
    // for a kind-0 occupant or a see-through door, the price is the terrain 8 entry alone, so a
    // table with 255 there closes such cells altogether.
    const Case cases[] = {
        {"two kind-1 occupants, bumpable", 0x04, 1, 105},
        {"two kind-1 occupants, not bumpable", 0x04, 0, 50},
        {"seven kind-1 occupants cap the sum", 0x0E, 1, 254},
        {"a kind-0 occupant blocks even a bumper", 0x10, 1, 50},
        {"a see-through door", 0x01, 1, 50},
        {"a sight-blocking door", 0x80, 1, 255},
        {"nothing", 0x00, 1, 5},
    };
    uint8_t snapshot[25];
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Byte(map, 2, 2) = c.byte;
        map.SnapshotInit(table, snapshot, 30, 3);
        Byte(map, 2, 2) = 0; // the snapshot is a copy
        EXPECT_EQ(c.cost, map.SnapshotGetCost(CPoint(2, 2), c.bumpable));
    }
    // A mover of the party's side (allegiance 15 or less) never enters unexplored ground.
    ExploreArea(false);
    m_area->m_visibility.m_pMap[0] = 0;
    struct Side {
        uint8_t allegiance;
        CPoint cell;
        uint8_t cost;
    };
    // Fog is checked for allegiance 15 and below: 15 is refused the unexplored (0, 0) but may
    // enter the explored (4, 4), while 16 enters (0, 0) at the plain price.
    const Side sides[] = {{15, {0, 0}, 255}, {15, {4, 4}, 5}, {16, {0, 0}, 5}, {2, {0, 0}, 255}};
    for (const Side& side : sides) {
        SCOPED_TRACE(testing::Message() << int(side.allegiance) << " at " << side.cell.x);
        map.SnapshotInit(table, snapshot, side.allegiance, 3);
        EXPECT_EQ(side.cost, map.SnapshotGetCost(side.cell, 1));
    }
    map.SnapshotClear();
    // Without a snapshot even open ground costs 255, so a query made after SnapshotClear finds no
    // way through.
    EXPECT_EQ(255, map.SnapshotGetCost(CPoint(4, 4), 1));
}

TEST_F(SearchMap, SnapshotOccupancyChangesStayInTheSnapshot) {
    CSearchBitmap& map = OpenMap(7, 7);
    // Size 3 marks the full square from (2, 2) to (4, 4), so the corner (2, 2) can show whether a
    // removal reached the snapshot, the live map or both.
    map.AddObject(CPoint(3, 3), 2, 3, 0);
    uint8_t snapshot[49];
    map.SnapshotInit(Table(), snapshot, 30, 1);
    map.SnapshotRemoveObject(CPoint(3, 3), 3, 0);
    EXPECT_EQ(5, map.SnapshotGetCost(CPoint(2, 2), 1));
    EXPECT_EQ(0x10, map.GetDynamic(CPoint(2, 2)));
    // Size 0 and centres off the grid change nothing.
    map.SnapshotRemoveObject(CPoint(4, 4), 0, 0);
    map.SnapshotRemoveObject(CPoint(-1, 3), 3, 0);
    // This cell was emptied by the removal above. Had size 0 been treated as its centre cell, as
    // AddObject does, the count would have wrapped from 0 to 7 and left 0x70 here.
    EXPECT_EQ(0, snapshot[4 * 7 + 4]);
    // The corners of the occupancy square gain one occupant each; for size 1 and 2 the centre
    // gains all four; corners off the map are skipped.
    map.SnapshotAddObjectDiagonals(CPoint(3, 3), 3, 0);
    for (const CPoint corner : {CPoint(2, 2), CPoint(4, 2), CPoint(2, 4), CPoint(4, 4)})
        EXPECT_EQ(0x10, snapshot[corner.y * 7 + corner.x]) << corner.x << "," << corner.y;
    EXPECT_EQ(0, snapshot[3 * 7 + 3]);
    map.SnapshotAddObjectDiagonals(CPoint(5, 5), 1, 1);
    // For size 1 the four corners fall on the centre itself, so it gains four kind-1 occupants: 4
    // * 0x02 = 0x08.
    EXPECT_EQ(0x08, snapshot[5 * 7 + 5]);
    // Of the corners around (0, 0) only (1, 1) is on the map.
    map.SnapshotAddObjectDiagonals(CPoint(0, 0), 3, 0);
    EXPECT_EQ(0x10, snapshot[1 * 7 + 1]);
    map.SnapshotClear();
}

TEST_F(SearchMap, DoorsMarkTheirCellsAndOpeningOneRefreshesThePartysSight) {
    CSearchBitmap& map = OpenMap(5, 5);
    CGameSprite* member = Make<CGameSprite>();
    // The sight refresh goes to party members, so the sprite is entered by its id in the first
    // portrait slot and the party count is set to 1.
    m_game->m_characterPortraits[0] = member->m_id;
    m_game->m_nCharacters = 1;
    // Cells off the map are skipped, not written.
    const CPoint cells[] = {CPoint(1, 1), CPoint(9, 9), CPoint(-1, 0), CPoint(4, 4)};
    struct Case {
        int seeThrough, blocksBoth;
        uint8_t marked;
        bool refreshes;
    };
    // blocksBoth sets both door bits whatever seeThrough says, giving 0x81. The refresh follows
    // seeThrough alone: a door with seeThrough set causes none, even when it had marked the
    // sight-blocking bit too.
    const Case cases[] = {{0, 0, 0x80, true}, {1, 0, 0x01, false}, {0, 1, 0x81, true}, {1, 1, 0x81, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.seeThrough << c.blocksBoth);
        member->m_bForceSightRefresh = 0;
        map.AddDoor(cells, 4, c.seeThrough, c.blocksBoth);
        EXPECT_EQ(c.marked, map.GetDynamic(CPoint(1, 1)));
        EXPECT_EQ(c.marked, map.GetDynamic(CPoint(4, 4)));
        // The flags must match those given to AddDoor, since they choose which bits are cleared.
        map.RemoveDoor(cells, 4, c.seeThrough, c.blocksBoth);
        EXPECT_EQ(0, map.GetDynamic(CPoint(1, 1)));
        EXPECT_EQ(c.refreshes ? 1 : 0, member->m_bForceSightRefresh);
    }
    // A removal clears only its own bit, and refreshes sight even when nothing changed.
    map.AddDoor(cells, 1, 0, 0);
    // The door was added as sight-blocking (0x80) and is removed as see-through (0x01), so its bit
    // stays.
    map.RemoveDoor(cells, 1, 1, 0);
    EXPECT_EQ(0x80, map.GetDynamic(CPoint(1, 1)));
    member->m_bForceSightRefresh = 0;
    map.RemoveDoor(nullptr, 0, 0, 0);
    EXPECT_EQ(1, member->m_bForceSightRefresh);
}

TEST_F(SearchMap, ADoorClosesOnlyOverCellsWithoutOccupants) {
    CSearchBitmap& map = OpenMap(5, 5);
    const CPoint cells[] = {CPoint(1, 1), CPoint(2, 1), CPoint(7, 7)};
    struct Case {
        uint8_t byte; // of (2, 1)
        bool closes;
    };
    // Only the two occupant counts matter, that is the bits in 0x7E. Door bits such as 0x81 do not
    // hold a door up, since they may be its own marks. One occupied cell among those listed is
    // enough to refuse.
    const Case cases[] = {{0x00, true}, {0x81, true}, {0x10, false}, {0x02, false}, {0x70, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.byte));
        Byte(map, 2, 1) = c.byte;
        EXPECT_EQ(c.closes, map.CanToggleDoor(cells, 3));
    }
    EXPECT_TRUE(map.CanToggleDoor(cells, 0));
    EXPECT_TRUE(map.CanToggleDoor(cells + 2, 1)); // off the map nobody stands
}

TEST_F(SearchMap, AnOccupiedCellSendsTheMoverToTheFreeSideItFaces) {
    CSearchBitmap& map = Map({
        "#####",
        "#####",
        "#...#",
        "#####",
        "#####",
    });
    // Size 1 marks just the middle cell, leaving both ends of the three-cell corridor free.
    // Direction 4 then picks the west end and direction 12 the east end, both being equally near.
    map.AddObject(CPoint(2, 2), 2, 1, 0);
    EXPECT_EQ(CPoint(1, 2), map.GetNearestOpenSquare(CPoint(2, 2), Table(), 1, 4));
    EXPECT_EQ(CPoint(3, 2), map.GetNearestOpenSquare(CPoint(2, 2), Table(), 1, 12));
    // Where terrain 8 (the occupant price) is passable, an occupied cell is good enough.
    EXPECT_EQ(CPoint(2, 2), map.GetNearestOpenSquare(CPoint(2, 2), CGameObject::DEFAULT_VISIBLE_TERRAIN_TABLE, 1, 4));
}

TEST_F(SearchMap, StructureHeightsAndOtherDepths) {
    const std::pair<int16_t, int16_t> heights[] = {{0, 1},  {10, 2}, {13, 3}, {1, 0},
                                                   {12, 0}, {14, 0}, {20, 0}, {-1, 0}};
    for (const auto& [terrain, height] : heights)
        EXPECT_EQ(height, CSearchBitmap::GetStructureHeight(terrain)) << terrain;
    // Only 4- and 8-bit maps carry terrain; any other depth reads as terrain 0.
    const uint8_t pixels[] = {0x31, 0x31};
    const std::pair<int16_t, int16_t> depths[] = {{4, 1}, {8, 3}, {1, 0}, {24, 0}};
    for (const auto& [depth, terrain] : depths) {
        ASSERT_TRUE(m_area->m_searchBitmap.SetPixels(m_area, pixels, 2, 1, depth));
        EXPECT_EQ(terrain, m_area->m_searchBitmap.GetTerrain(CPoint(1, 0))) << depth;
    }
}

TEST_F(SearchMap, MapsLargerThanTheSearchGridOrEmptyAreRefusedWithALoggedError) {
    struct Case {
        int32_t width, height;
        bool accepted;
    };
    // The limit is 320 cells each way, inclusive. The first refusal comes straight after an
    // accepted map, so the zero size expected for it also shows that a failed load drops the map
    // held before.
    const Case cases[] = {{320, 320, true}, {321, 4, false}, {4, 321, false}, {1, 1, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        const CImageBytes bytes = WriteSearchBitmap(
            std::vector<std::string>(static_cast<size_t>(c.height), std::string(static_cast<size_t>(c.width), '.')));
        Serve("SIZESR", BITMAP_RESOURCE_TYPE,
              std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
        // A new capture for each case keeps the error logged by one refusal from being counted
        // against the next.
        CLogCapture log;
        EXPECT_EQ(c.accepted, m_area->m_searchBitmap.Init(m_area, "SIZESR"));
        EXPECT_EQ(c.accepted, log.Lines().empty());
        const CSize expected = c.accepted ? CSize(c.width, c.height) : CSize(0, 0);
        EXPECT_EQ(expected.cx, m_area->m_searchBitmap.m_size.cx);
        EXPECT_EQ(expected.cy, m_area->m_searchBitmap.m_size.cy);
    }
    CLogCapture log;
    EXPECT_FALSE(m_area->m_searchBitmap.Init(m_area, "NONESR"));
    EXPECT_TRUE(log.HasPart("NONESR"));
    const uint8_t pixel = 1;
    // A zero width and missing pixels are refused like an oversized map, and the dynamic bytes are
    // gone as well, so m_pDynamic must not be indexed after a failed load.
    EXPECT_FALSE(m_area->m_searchBitmap.SetPixels(m_area, &pixel, 0, 1, 4));
    EXPECT_FALSE(m_area->m_searchBitmap.SetPixels(m_area, nullptr, 1, 1, 4));
    EXPECT_EQ(0, m_area->m_searchBitmap.m_size.cx);
    EXPECT_EQ(nullptr, m_area->m_searchBitmap.m_pDynamic);
}

} // namespace
