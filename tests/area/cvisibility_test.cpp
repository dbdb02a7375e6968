#include "area/cvisibility.h"

#include <gtest/gtest.h>

#include <vector>

#include "area/cgamearea.h"

// The explored bits an area saves: one bit per 32 x 32 tile, least significant first, the unused
// high bits of the last byte 0; reading them back sets exactly those tiles and clears none.
TEST(VisibilityMap, ExploredTilesComeBackFromTheirSavedBits) {
    CGameArea area(0);
    area.m_cVantorix.m_areaSize = CSize(640, 480); // 21 x 16 tiles
    area.m_visibility.Init(&area);
    CVisibilityMap& map = area.m_visibility;
    ASSERT_EQ(map.m_nWidth, 21);
    ASSERT_EQ(map.m_nHeight, 16);
    const std::vector<uint32_t> explored = {0, 7, 8, 21, 335};
    for (uint32_t tile : explored)
        map.m_pMap[tile] |= CVisibilityMap::EXPLORED_FLAG;
    map.m_pMap[1] |= 0x0003; // seen, not explored: not saved

    uint8_t* bits = nullptr;
    uint32_t size = 0;
    map.Marshal(&bits, &size);
    ASSERT_EQ(size, 42u);
    EXPECT_EQ(bits[0], 0x81);
    EXPECT_EQ(bits[1], 0x01);
    EXPECT_EQ(bits[2], 0x20);
    EXPECT_EQ(bits[41], 0x80);

    CGameArea other(1);
    other.m_cVantorix.m_areaSize = CSize(640, 480);
    other.m_visibility.Init(&other);
    other.m_visibility.m_pMap[5] |= CVisibilityMap::EXPLORED_FLAG; // stays explored
    other.m_visibility.Unmarshal(bits, 2);                         // only the first 16 tiles
    std::vector<uint32_t> read;
    for (uint32_t tile = 0; tile < other.m_visibility.m_nTiles; ++tile) {
        if (other.m_visibility.m_pMap[tile] & CVisibilityMap::EXPLORED_FLAG) read.push_back(tile);
    }
    EXPECT_EQ(read, (std::vector<uint32_t>{0, 5, 7, 8}));
    other.m_visibility.Unmarshal(bits, 1000); // no more than the map needs is read
    EXPECT_EQ(other.m_visibility.GetTile(335 % 21 * 32, 335 / 21 * 32), CVisibilityMap::EXPLORED_FLAG);
    EXPECT_EQ(other.m_visibility.GetTile(-1, 0), 0);
    EXPECT_EQ(other.m_visibility.GetTile(21 * 32, 0), 0) << "outside the map";
    delete[] bits;
}

namespace {

// The sight table the tests cast with: terrain 0, 10 and 13 block sight, everything else is open.
constexpr uint8_t SIGHT[16] = {255, 5, 5, 5, 5, 5, 5, 5, 5, 5, 255, 5, 5, 255, 5, 5};

// An area with a 4-bit search map of width x height cells (open terrain 1 unless painted) and a
// visibility map covering it.
class Sight : public ::testing::Test {
  protected:
    void Build(int32_t width, int32_t height, uint16_t areaType = 0) {
        m_width = width;
        m_height = height;
        m_pixels.assign(static_cast<size_t>(width) * height, 1);
        m_area.m_header.m_areaType = areaType;
        m_area.m_cVantorix.m_areaSize = CSize(width * 16, height * 12);
        Apply();
    }
    void Paint(int32_t cx, int32_t cy, uint8_t terrain) { m_pixels[static_cast<size_t>(cy) * m_width + cx] = terrain; }
    // Hands the painted cells to the search map and starts a fresh visibility map.
    void Apply() {
        ASSERT_TRUE(m_area.m_searchBitmap.SetPixels(&m_area, m_pixels.data(), m_width, m_height, 4));
        m_area.m_visibility.Init(&m_area);
    }
    CVisibilityMap& Map() { return m_area.m_visibility; }
    uint16_t Word(int32_t tx, int32_t ty) { return Map().m_pMap[ty * Map().m_nWidth + tx]; }
    bool Sees(int32_t tx, int32_t ty, uint16_t bit) { return (Word(tx, ty) & bit) != 0; }
    // The tiles holding bit.
    std::vector<CPoint> Seen(uint16_t bit) {
        std::vector<CPoint> seen;
        for (int32_t ty = 0; ty < Map().m_nHeight; ++ty) {
            for (int32_t tx = 0; tx < Map().m_nWidth; ++tx) {
                if (Sees(tx, ty, bit)) seen.push_back(CPoint(tx, ty));
            }
        }
        return seen;
    }
    // The centre of a tile in area pixels.
    static CPoint Centre(int32_t tx, int32_t ty) { return CPoint(tx * 32 + 16, ty * 32 + 16); }

    CGameArea m_area{0};
    std::vector<uint8_t> m_pixels;
    int32_t m_width = 0, m_height = 0;
};

// The tree nodes reachable from the root, each checked for its number and its parent link.
std::vector<CPoint> TreeCells(const CVisibilityMapTreeNode* tree, int32_t range, std::vector<CPoint>* leaves) {
    std::vector<CPoint> cells;
    std::vector<uint16_t> stack = {0};
    while (!stack.empty()) {
        const uint16_t number = stack.back();
        stack.pop_back();
        const CVisibilityMapTreeNode& node = tree[number];
        EXPECT_EQ(number, 2 * range * node.y + node.x) << "range " << range;
        if (number != 0) cells.push_back(CPoint(node.x, node.y));
        bool leaf = true;
        for (const uint16_t kid : node.kids) {
            if (kid == 0) break;
            leaf = false;
            EXPECT_EQ(tree[kid].parent, number) << "range " << range;
            // A kid lies one step farther out.
            const int32_t dx = tree[kid].x - node.x, dy = tree[kid].y - node.y;
            EXPECT_TRUE(dx >= 0 && dx <= 1 && dy >= 0 && dy <= 1 && dx + dy > 0) << "range " << range;
            stack.push_back(kid);
        }
        if (leaf && number != 0 && leaves != nullptr) leaves->push_back(CPoint(node.x, node.y));
    }
    return cells;
}

bool Contains(const std::vector<CPoint>& cells, CPoint cell) {
    for (const CPoint& c : cells) {
        if (c == cell) return true;
    }
    return false;
}

} // namespace

// The map is sized from the area: w / 32 + 1 by h / 32 + 1 tiles, all unexplored and unseen; the
// saved bits read back set no visible bit.
TEST(VisibilityMap, SizesFromTheAreaAndRestoresNoVisibleBit) {
    CGameArea area(0);
    area.m_cVantorix.m_areaSize = CSize(640, 480);
    CVisibilityMap& map = area.m_visibility;
    map.Init(&area);
    EXPECT_EQ(map.m_nTiles, 336u);
    EXPECT_EQ(map.MarshalSize(), 42u);
    for (uint32_t tile = 0; tile < map.m_nTiles; ++tile)
        ASSERT_EQ(map.m_pMap[tile], 0) << tile;
    const std::vector<uint8_t> all(42, 0xFF);
    map.Unmarshal(all.data(), static_cast<uint32_t>(all.size()));
    for (uint32_t tile = 0; tile < map.m_nTiles; ++tile)
        ASSERT_EQ(map.m_pMap[tile], CVisibilityMap::EXPLORED_FLAG) << tile;
    uint8_t* bits = nullptr;
    uint32_t size = 0;
    map.Marshal(&bits, &size);
    ASSERT_EQ(size, 42u);
    EXPECT_EQ(bits[41], 0xFF) << "336 tiles fill the last byte";
    delete[] bits;

    area.m_cVantorix.m_areaSize = CSize(639, 31); // 20 x 1 tiles: 3 bytes, 4 unused high bits
    map.Init(&area);
    map.SetAreaExplored();
    map.Marshal(&bits, &size);
    ASSERT_EQ(size, 3u);
    EXPECT_EQ(bits[2], 0x0F);
    delete[] bits;
    map.SetAreaUnexplored();
    EXPECT_EQ(map.GetTile(0, 0), 0);
}

// Search rows map to tile rows through {0,0,1,1,1,2,2,2} in groups of eight, with floor
// division, so that cells above or left of the map fall outside it.
TEST(VisibilityMap, SearchCellsMapToTilesByTheRowTable) {
    const struct {
        CPoint cell, tile;
    } cases[] = {
        {{0, 0}, {0, 0}},     {{1, 1}, {0, 0}},   {{2, 2}, {1, 1}},   {{3, 4}, {1, 1}},   {{0, 5}, {0, 2}},
        {{0, 7}, {0, 2}},     {{0, 8}, {0, 3}},   {{5, 13}, {2, 5}},  {{0, 16}, {0, 6}},  {{-1, 0}, {-1, 0}},
        {{-2, -1}, {-1, -1}}, {{0, -3}, {0, -1}}, {{0, -4}, {0, -2}}, {{0, -8}, {0, -3}}, {{0, -9}, {0, -4}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CVisibilityMap::SearchCellToTile(c.cell.x, c.cell.y), c.tile) << c.cell.x << "," << c.cell.y;
}

// Each range's tree hangs off the root's kids (1,0), (0,1), (1,1), numbers its cells 2r y + x and
// reaches out to (0, 2r) and (2r - 1, 0) within the radius.
TEST(VisibilityMap, RayTreesReachTheirRangeFromTheRoot) {
    CVisibilityMap map;
    EXPECT_EQ(map.GetTree(0), nullptr);
    EXPECT_EQ(map.GetTree(24), nullptr);
    for (int32_t range = 1; range <= 23; ++range) {
        const CVisibilityMapTreeNode* tree = map.GetTree(static_cast<uint8_t>(range));
        ASSERT_NE(tree, nullptr);
        std::vector<CPoint> leaves;
        const std::vector<CPoint> cells = TreeCells(tree, range, &leaves);
        const int32_t radius = 2 * range;
        EXPECT_TRUE(Contains(cells, CPoint(0, radius))) << range;
        EXPECT_TRUE(Contains(cells, CPoint(radius - 1, 0))) << range;
        for (const CPoint& cell : cells) {
            EXPECT_LE(cell.x * cell.x + cell.y * cell.y, radius * radius) << range;
            EXPECT_LT(2 * range * cell.y + cell.x, 16 * range * range) << range;
        }
        EXPECT_LE(leaves.size(), static_cast<size_t>(CVisibilityMap::SEARCH_MAP_DETAIL_RADII[range])) << range;
        // Every cell appears once: the rays share their inner cells.
        for (size_t i = 0; i < cells.size(); ++i) {
            for (size_t j = i + 1; j < cells.size(); ++j)
                ASSERT_NE(cells[i], cells[j]) << range;
        }
        // Range 1 has no ray through (1,1).
        const uint16_t first[3] = {1, static_cast<uint16_t>(2 * range),
                                   static_cast<uint16_t>(range == 1 ? 0 : 2 * range + 1)};
        for (int kid = 0; kid < 3; ++kid)
            EXPECT_EQ(tree[0].kids[kid], first[kid]) << range;
    }
}

// Worked by hand: range 1 traces (0,2) and (1,0); range 2 ends its five rays at (0,4), (3,0),
// (2,2) from the first halving and (3,1), (1,3) from the second.
TEST(VisibilityMap, SmallTreesHoldTheirEndPointsAsLeaves) {
    CVisibilityMap map;
    const CVisibilityMapTreeNode* one = map.GetTree(1);
    EXPECT_EQ(one[0].kids[0], 1); // (1,0)
    EXPECT_EQ(one[0].kids[1], 2); // (0,1)
    EXPECT_EQ(one[0].kids[2], 0); // (1,1) lies on no ray
    EXPECT_EQ(one[2].kids[0], 4); // (0,2) beyond (0,1)
    EXPECT_EQ(one[1].kids[0], 0);

    std::vector<CPoint> leaves;
    const std::vector<CPoint> cells = TreeCells(map.GetTree(2), 2, &leaves);
    const std::vector<CPoint> ends = {{0, 4}, {3, 0}, {2, 2}, {3, 1}, {1, 3}};
    EXPECT_EQ(leaves.size(), ends.size());
    for (const CPoint& end : ends)
        EXPECT_TRUE(Contains(leaves, end)) << end.x << "," << end.y;
    // (3,1) comes in over (2,1) and (1,0).
    EXPECT_TRUE(Contains(cells, CPoint(2, 1)));
    EXPECT_EQ(map.GetTree(2)[4 * 1 + 2].parent, 1);
}

// Range 14 in the open: about 14 tiles to each side and about 10 up and down, an ellipse.
TEST_F(Sight, RangeFourteenInTheOpenSeesAnEllipse) {
    Build(200, 200); // 101 x 76 tiles
    const int32_t tx = 50, ty = 38;
    Map().AddCharacter(Centre(tx, ty), 7, SIGHT, 14, nullptr);
    ASSERT_EQ(Map().GetCharacterId(0), 7);
    int32_t left = 0, right = 0, up = 0, down = 0;
    while (Sees(tx - left - 1, ty, 1))
        ++left;
    while (Sees(tx + right + 1, ty, 1))
        ++right;
    while (Sees(tx, ty - up - 1, 1))
        ++up;
    while (Sees(tx, ty + down + 1, 1))
        ++down;
    EXPECT_GE(left, 13);
    EXPECT_LE(left, 14);
    EXPECT_GE(right, 13);
    EXPECT_LE(right, 14);
    EXPECT_GE(up, 9);
    EXPECT_LE(up, 11);
    EXPECT_GE(down, 9);
    EXPECT_LE(down, 11);
    EXPECT_TRUE(Sees(tx + 7, ty + 5, 1));
    EXPECT_TRUE(Sees(tx - 7, ty - 5, 1));
    EXPECT_FALSE(Sees(tx + 11, ty + 8, 1)) << "the corner of the square lies outside the ellipse";
    EXPECT_FALSE(Sees(tx - 11, ty - 8, 1));
    for (const CPoint& tile : Seen(1))
        EXPECT_NE(Word(tile.x, tile.y) & CVisibilityMap::EXPLORED_FLAG, 0);
    EXPECT_EQ(Seen(1).size(), Seen(CVisibilityMap::VISIBILITY_MASK).size());
}

// A wall of terrain 0 across the map: its tiles are seen, nothing behind it.
TEST_F(Sight, AWallIsSeenAndHidesWhatLiesBehindIt) {
    Build(120, 120); // 61 x 46 tiles
    for (int32_t cy = 0; cy < 120; ++cy) {
        Paint(40, cy, 0); // tile column 20
        Paint(41, cy, 0);
    }
    Apply();
    Map().AddCharacter(Centre(15, 20), 3, SIGHT, 14, nullptr);
    EXPECT_TRUE(Sees(19, 20, 1));
    EXPECT_TRUE(Sees(20, 20, 1)) << "the wall itself";
    EXPECT_TRUE(Sees(20, 17, 1));
    for (const CPoint& tile : Seen(CVisibilityMap::EXPLORED_FLAG))
        EXPECT_LE(tile.x, 20) << "behind the wall at " << tile.x << "," << tile.y;
    EXPECT_TRUE(Sees(2, 20, 1)) << "the open side still sees its full range";
}

// A wall across the map above the viewer: a structure of height h shows its own tile and the
// h - 1 tiles above it, and nothing further. Cell row 49 is the first cell of tile row 18 that
// sight from below meets; on row 48 the wall shares its tile with the open cell before it, and
// its upper part shows all the same.
TEST_F(Sight, TallStructuresShowTheirUpperPart) {
    const struct {
        uint8_t terrain;
        int32_t rowsShown;
    } cases[] = {{0, 1}, {10, 2}, {13, 3}};
    for (const int32_t cellRow : {49, 48}) {
        for (const auto& c : cases) {
            Build(120, 120);
            for (int32_t cx = 0; cx < 120; ++cx)
                Paint(cx, cellRow, c.terrain);
            Apply();
            Map().AddCharacter(Centre(30, 24), 1, SIGHT, 14, nullptr);
            const int32_t wallRow = CVisibilityMap::SearchCellToTile(60, cellRow).y;
            ASSERT_EQ(wallRow, 18);
            for (int32_t shown = 0; shown < c.rowsShown; ++shown)
                EXPECT_TRUE(Sees(30, wallRow - shown, 1))
                    << "cell row " << cellRow << " terrain " << int{c.terrain} << " row " << wallRow - shown;
            for (int32_t ty = 0; ty < wallRow - c.rowsShown + 1; ++ty) {
                for (int32_t tx = 0; tx < Map().m_nWidth; ++tx)
                    ASSERT_EQ(Word(tx, ty), 0)
                        << "cell row " << cellRow << " terrain " << int{c.terrain} << " tile " << tx << "," << ty;
            }
        }
    }
}

// A cell with only the sight-blocking door bit reads as terrain 0 (a wall), or as terrain 8
// (open) in an area whose type flag bit 0 is set.
TEST_F(Sight, AClosedDoorBlocksSightUnlessTheAreaSeesThroughDoors) {
    for (const uint16_t areaType : {0, 1}) {
        Build(120, 120, areaType);
        std::vector<CPoint> door;
        for (int32_t cy = 0; cy < 120; ++cy) {
            door.push_back(CPoint(40, cy));
            door.push_back(CPoint(41, cy));
        }
        m_area.m_searchBitmap.AddDoor(door.data(), static_cast<uint16_t>(door.size()), 0, 0);
        Map().AddCharacter(Centre(15, 20), 3, SIGHT, 14, nullptr);
        EXPECT_TRUE(Sees(20, 20, 1)) << areaType;
        EXPECT_EQ(Sees(25, 20, 1), areaType == 1) << areaType;
    }
}

// Slots: the fifteenth viewer gets 0x4000, the sixteenth only explores. An id keeps the slot it
// holds even when an earlier slot has come free, so its old bits are all cleared when it goes.
TEST_F(Sight, ViewersTakeSlotsAndAnIdKeepsItsOwn) {
    Build(200, 200);
    for (int32_t viewer = 0; viewer < 15; ++viewer)
        Map().AddCharacter(Centre(5 + viewer * 6, 5), 100 + viewer, SIGHT, 1, nullptr);
    EXPECT_EQ(Map().GetCharacterId(14), 114);
    EXPECT_TRUE(Sees(5 + 14 * 6, 5, 0x4000));
    EXPECT_EQ(Map().GetCharacterId(15), -1);
    Map().AddCharacter(Centre(50, 60), 200, SIGHT, 1, nullptr);
    EXPECT_FALSE(Map().IsCharacterIdOnMap(200));
    EXPECT_EQ(Word(50, 60), CVisibilityMap::EXPLORED_FLAG) << "a sixteenth viewer explores, unseen";

    // Slot 0 comes free; viewer 103 (slot 3) casts again from elsewhere and keeps slot 3.
    Map().RemoveCharacter(Centre(5, 5), 100, SIGHT, 1, nullptr, 1);
    EXPECT_EQ(Map().GetCharacterId(0), -1);
    Map().AddCharacter(Centre(40, 40), 103, SIGHT, 1, nullptr);
    EXPECT_EQ(Map().GetCharacterId(0), -1);
    EXPECT_TRUE(Sees(40, 40, 1 << 3));
    EXPECT_FALSE(Sees(40, 40, 1));
    Map().RemoveCharacter(Centre(40, 40), 103, SIGHT, 1, nullptr, 1);
    Map().RemoveCharacter(Centre(5 + 3 * 6, 5), 103, SIGHT, 1, nullptr, 1); // already gone: nothing
    EXPECT_FALSE(Sees(40, 40, 1 << 3));
    EXPECT_TRUE(Sees(5 + 3 * 6, 5, 1 << 3)) << "the forgotten id's first sight was never taken back";
    // A new viewer takes the first free slot.
    Map().AddCharacter(Centre(70, 70), 300, SIGHT, 1, nullptr);
    EXPECT_EQ(Map().GetCharacterId(0), 300);
}

// UpDate at the same point does nothing without force and casts again with it; a move takes the
// bit from the old square and casts at the new point; an unknown id changes nothing.
TEST_F(Sight, UpDateMovesSightOnlyWhenAskedTo) {
    Build(200, 200);
    Map().AddCharacter(Centre(20, 20), 9, SIGHT, 4, nullptr);
    const std::vector<CPoint> first = Seen(1);
    ASSERT_FALSE(first.empty());
    for (uint32_t tile = 0; tile < Map().m_nTiles; ++tile)
        Map().m_pMap[tile] = 0;
    Map().UpDate(Centre(20, 20), Centre(20, 20), 9, SIGHT, 4, nullptr, 0);
    EXPECT_TRUE(Seen(CVisibilityMap::EXPLORED_FLAG).empty());
    Map().UpDate(Centre(20, 20), Centre(20, 20), 9, SIGHT, 4, nullptr, 1);
    EXPECT_EQ(Seen(1), first);

    Map().UpDate(Centre(20, 20), Centre(60, 40), 9, SIGHT, 4, nullptr, 0);
    EXPECT_FALSE(Sees(20, 20, 1));
    EXPECT_TRUE(Sees(60, 40, 1));
    EXPECT_NE(Word(20, 20) & CVisibilityMap::EXPLORED_FLAG, 0) << "explored stays";
    const std::vector<CPoint> moved = Seen(CVisibilityMap::EXPLORED_FLAG);
    Map().UpDate(Centre(60, 40), Centre(80, 60), 99, SIGHT, 4, nullptr, 1);
    EXPECT_EQ(Seen(CVisibilityMap::EXPLORED_FLAG), moved);
}

// Ranges are held to 0..23; range 0 sees the viewer's own tile.
TEST_F(Sight, RangeIsClampedAndRangeZeroSeesItsOwnTile) {
    Build(320, 320);
    Map().AddCharacter(Centre(80, 60), 1, SIGHT, 0, nullptr);
    EXPECT_EQ(Seen(CVisibilityMap::EXPLORED_FLAG), std::vector<CPoint>{CPoint(80, 60)});
    Map().RemoveCharacter(Centre(80, 60), 1, SIGHT, 0, nullptr, 1);
    EXPECT_TRUE(Seen(1).empty());

    Map().AddCharacter(Centre(80, 60), 1, SIGHT, 23, nullptr);
    const std::vector<CPoint> widest = Seen(1);
    Map().RemoveCharacter(Centre(80, 60), 1, SIGHT, 23, nullptr, 1);
    Map().AddCharacter(Centre(80, 60), 1, SIGHT, 200, nullptr);
    EXPECT_EQ(Seen(1), widest);
    Map().RemoveCharacter(Centre(80, 60), 1, SIGHT, 200, nullptr, 1);
    EXPECT_TRUE(Seen(1).empty());
    EXPECT_GT(widest.size(), 1000u);
}

// A short-sighted viewer below a tall structure sees its top above the square its range spans:
// taking the sight away clears those tiles too.
TEST_F(Sight, RemovingSightClearsTheTopOfATallStructure) {
    Build(60, 60);
    Paint(10, 7, 13); // two cells above the viewer's cell (10, 9): tile row 2
    Apply();
    const CPoint viewer(168, 110); // tile (5, 3), cell (10, 9)
    Map().AddCharacter(viewer, 4, SIGHT, 1, nullptr);
    ASSERT_TRUE(Sees(5, 0, 1)) << "the structure's top, three rows above the viewer";
    Map().RemoveCharacter(viewer, 4, SIGHT, 1, nullptr, 0);
    EXPECT_TRUE(Seen(1).empty());
}

// Random walls of every height and viewers anywhere, on the map or off it: every cast stays on
// the map and its removal leaves no bit behind.
TEST_F(Sight, RemovalLeavesNoBitBehindAnywhere) {
    srand(5);
    for (int round = 0; round < 40; ++round) {
        Build(20 + rand() % 100, 20 + rand() % 100);
        const uint8_t terrains[] = {0, 10, 13};
        for (int wall = 0; wall < m_width * m_height / 6; ++wall)
            Paint(rand() % m_width, rand() % m_height, terrains[rand() % 3]);
        Apply();
        const CPoint pos(rand() % (m_width * 16 + 400) - 200, rand() % (m_height * 12 + 400) - 200);
        const auto range = static_cast<uint8_t>(rand() % 24);
        Map().AddCharacter(pos, 11, SIGHT, range, nullptr);
        Map().RemoveCharacter(pos, 11, SIGHT, range, nullptr, 1);
        ASSERT_TRUE(Seen(CVisibilityMap::VISIBILITY_MASK).empty())
            << "round " << round << " at " << pos.x << "," << pos.y << " range " << int{range};
    }
    // Far off the map nothing is marked at all.
    Build(40, 40);
    Map().AddCharacter(CPoint(-100000, 50), 12, SIGHT, 23, nullptr);
    Map().AddCharacter(CPoint(50, 2000000000), 13, SIGHT, 23, nullptr);
    EXPECT_TRUE(Seen(CVisibilityMap::EXPLORED_FLAG).empty());
}
