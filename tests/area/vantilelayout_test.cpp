// The view's checked copy of a tile layout: what it keeps of each table, what it leaves out when
// a range leaves the file or names what does not exist, and that the states tiled objects write
// stay in the copy.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "GameDataWriters.h"
#include "area/vantilelayout.h"
#include "core/QuResGame.h"

namespace {

// The resource borrows the vector's storage without copying it, so bytes must outlive wed and must
// not be resized while wed is in use. The parse result is stored in m_bParsed as 1 or 0 as well as
// returned.
bool Parse(CResWED& wed, std::vector<unsigned char>& bytes) {
    wed.m_pData = bytes.data();
    wed.m_nSize = static_cast<uint32_t>(bytes.size());
    wed.m_bParsed = wed.Parse(wed.m_pData) ? 1 : 0;
    return wed.m_bParsed != 0;
}

// 20 x 10 tiles (1280 x 640 pixels: a wall grid of 2 x 2), a water overlay of 1 x 1, a door over
// cells 3 and 24 whose primary polygon is also listed by wall group 0, and a second wall polygon.
CWedLayout Sample() {
    CWedLayout file;
    CWedLayer base{20, 10, "BASETS"};
    // One entry for each cell, 20 * 10 = 200, stored row by row.
    base.entries.resize(200);
    for (uint16_t i = 0; i < 200; ++i)
        base.entries[i] = CWedEntry{i, 1};
    // Cell 3 is the animated one: it starts at list index 200 and runs for 3 tiles, with secondary
    // tile 7 and divisor 5.
    base.entries[3] = CWedEntry{200, 3, 7, 0, 5, 0};
    // 200 single tiles plus the 3 frames of cell 3 make 203, so that animation ends exactly on the
    // last list index, 202.
    base.list.resize(203);
    for (uint16_t i = 0; i < 203; ++i)
        base.list[i] = i;
    file.overlays = {base, CWedLayer{1, 1, "WATERTS", 0, {CWedEntry{0, 2}}, {4, 5}}};
    // With 20 columns, cell 24 is column 4 of row 1.
    file.doorCells = {3, 24};
    file.doors = {CWedDoor{"DOOR01", 0, 2, 0, 1, 1, 1}};
    // Polygon 0 takes vertices 0 to 2 and polygon 1 takes vertices 3 and 4, so the two runs use up
    // the vertex table exactly.
    file.polygons = {CWedPolygon{0, 3, 0x01, 10, 90, 20, 80}, CWedPolygon{3, 2, 0x02, 1, 2, 3, 4}};
    file.vertices = {{10, 20}, {90, 20}, {50, 80}, {5, 5}, {6, 6}};
    // Each pair is a start and a count in polygonList. Group 0 reads entries 0 and 1, giving
    // polygons 0 and 1; group 3 reads entry 2, giving polygon 1 again; the two groups between are
    // empty.
    file.wallGroups = {{0, 2}, {0, 0}, {0, 0}, {2, 1}};
    file.polygonList = {0, 1, 1};
    return file;
}

} // namespace

TEST(TileLayoutCopy, KeepsOverlaysDoorsPolygonsAndWallGroups) {
    CWrittenWedLayout written = WriteWedLayout(Sample());
    CResWED wed;
    ASSERT_TRUE(Parse(wed, written.bytes));
    CVanTileLayout layout;
    ASSERT_TRUE(layout.Bind(&wed));

    EXPECT_EQ(layout.GetColumns(), 20);
    EXPECT_EQ(layout.GetRows(), 10);
    ASSERT_NE(layout.GetOverlay(1), nullptr);
    EXPECT_EQ(layout.GetOverlay(1)->m_resTileSet, CResRef("WATERTS"));
    EXPECT_EQ(layout.GetOverlay(2), nullptr);
    const CVanTileLayout::CEntry* door = layout.GetEntry(0, 3, 0);
    ASSERT_NE(door, nullptr);
    EXPECT_EQ(door->m_nFirst, 200);
    EXPECT_EQ(door->m_nCount, 3);
    EXPECT_EQ(door->m_nSecondary, 7);
    EXPECT_EQ(door->m_nDivisor, 5);
    // The two-argument form takes the flat cell index, here 0 * 20 + 3, and must return the very
    // same record, not an equal one.
    EXPECT_EQ(layout.GetEntry(0, 3), door);
    // Column 20 is one past the last. Flattened without a check it would become cell 20, the first
    // of row 1, so the column has to be tested before the index is formed.
    EXPECT_EQ(layout.GetEntry(0, 20, 0), nullptr);
    EXPECT_EQ(layout.GetEntry(0, -1, 0), nullptr);
    EXPECT_EQ(layout.GetListTile(0, 202), 202);
    // The index list ends at 202; the first index beyond it gives -1 instead of a tile.
    EXPECT_EQ(layout.GetListTile(0, 203), -1);
    EXPECT_EQ(layout.GetListTile(1, 1), 5);

    ASSERT_EQ(layout.GetDoorCount(), 1);
    EXPECT_EQ(layout.FindDoor(CResRef("DOOR01")), 0);
    EXPECT_EQ(layout.FindDoor(CResRef("DOOR02")), -1);
    const CVanTileLayout::CDoor* record = layout.GetDoor(0);
    EXPECT_EQ(record->m_cells, (std::vector<uint16_t>{3, 24}));
    // The sizes are asserted, not just expected, because the first element of each list is read
    // below.
    ASSERT_EQ(record->m_primary.size(), 1u);
    ASSERT_EQ(record->m_secondary.size(), 1u);

    // Bounding boxes are stored left, right, top, bottom.
    const CVanTileLayout::CPolygon* wall = layout.GetPolygon(record->m_primary[0]);
    EXPECT_EQ(wall->m_rBoundingBox, CRect(10, 20, 90, 80));
    EXPECT_EQ(wall->m_nFlags, CVanTileLayout::POLYGON_ONE_SIDED);
    ASSERT_EQ(wall->m_vertices.size(), 3u);
    EXPECT_EQ(wall->m_vertices[2], CPoint(50, 80));

    EXPECT_EQ(layout.GetWallGroupColumns(), 2);
    EXPECT_EQ(layout.GetWallGroupRows(), 2);
    // The door's polygon is the wall group's polygon: one record, one copy.
    EXPECT_EQ(*layout.GetWallGroup(0, 0), (std::vector<int32_t>{record->m_primary[0], record->m_secondary[0]}));
    EXPECT_EQ(*layout.GetWallGroup(1, 1), (std::vector<int32_t>{record->m_secondary[0]}));
    // A group inside the grid without polygons is an empty list, while a position outside the grid
    // is null, so callers must tell the two apart.
    EXPECT_TRUE(layout.GetWallGroup(1, 0)->empty());
    EXPECT_EQ(layout.GetWallGroup(2, 0), nullptr);
}

TEST(TileLayoutCopy, StatesWrittenByTiledObjectsStayInTheCopy) {
    CWrittenWedLayout written = WriteWedLayout(Sample());
    // This snapshot is taken before parsing, so the comparison below would also catch a write made
    // by Parse or Bind.
    const std::vector<unsigned char> original = written.bytes;
    CResWED wed;
    ASSERT_TRUE(Parse(wed, written.bytes));
    CVanTileLayout layout;
    ASSERT_TRUE(layout.Bind(&wed));
    layout.GetEntry(0, 3, 0)->m_nState |= CVanTileLayout::STATE_SECONDARY;
    const int32_t polygon = layout.GetDoor(0)->m_primary[0];
    layout.GetPolygon(polygon)->m_nFlags |= CVanTileLayout::POLYGON_DISABLED;
    // The wall group sees the door's change through the shared record.
    EXPECT_NE(layout.GetPolygon((*layout.GetWallGroup(0, 0))[0])->m_nFlags & CVanTileLayout::POLYGON_DISABLED, 0);
    EXPECT_EQ(written.bytes, original) << "the loaded layout is never written";

    // Binding again rebuilds the copy from the file, which discards the secondary state and the
    // disabled flag set above. The polygon is looked up through the door again instead of reusing
    // the earlier index.
    ASSERT_TRUE(layout.Bind(&wed));
    EXPECT_EQ(layout.GetEntry(0, 3, 0)->m_nState, 0);
    EXPECT_EQ(layout.GetPolygon(layout.GetDoor(0)->m_primary[0])->m_nFlags, CVanTileLayout::POLYGON_ONE_SIDED);
}

// Each damage leaves out only the part it touches.
TEST(TileLayoutCopy, RangesOutsideTheFileOrNamingNothingAreLeftOut) {
    // damage edits the description before it is written to bytes, and check looks at the copy
    // bound from them. Both are plain function pointers, so the lambdas in the table cannot
    // capture anything.
    struct Case {
        const char* name;
        void (*damage)(CWedLayout&);
        void (*check)(const CVanTileLayout&);
    };
    const Case cases[] = {
        {"door cell past the base map",
         [](CWedLayout& f) {
             // The base map has cells 0 to 199, so 200 is the first invalid one. Only that cell is
             // dropped; cell 3 stays.
             f.doorCells = {3, 200};
         },
         [](const CVanTileLayout& l) { EXPECT_EQ(l.GetDoor(0)->m_cells, (std::vector<uint16_t>{3})); }},
        {"vertex run past the file", [](CWedLayout& f) { f.polygons[0].vertexCount = 0x40000000; },
         [](const CVanTileLayout& l) {
             // The run is dropped whole, not shortened to the vertices that exist. A count of
             // 0x40000000 times a record of four bytes or more no longer fits in 32 bits, so a
             // range check made in 32-bit arithmetic could wrap and pass.
             EXPECT_TRUE(l.GetPolygon(l.GetDoor(0)->m_primary[0])->m_vertices.empty());
             EXPECT_EQ(l.GetPolygon(l.GetDoor(0)->m_secondary[0])->m_vertices.size(), 2u);
         }},
        {"wall polygon past the table",
         [](CWedLayout& f) {
             // Only polygons 0 and 1 exist. Group 0 reads the first two entries, loses 60000 and
             // keeps polygon 0.
             f.polygonList = {0, 60000, 1};
         },
         [](const CVanTileLayout& l) { EXPECT_EQ(l.GetWallGroup(0, 0)->size(), 1u); }},
        {"wall list run past the file",
         [](CWedLayout& f) {
             // The run starts at the last of the 3 list entries and claims 500. The valid entry is
             // kept, unlike a vertex run, which is dropped whole.
             f.wallGroups[3] = {2, 500};
         },
         [](const CVanTileLayout& l) { EXPECT_EQ(l.GetWallGroup(1, 1)->size(), 1u); }},
        {"door polygons past the file", [](CWedLayout& f) { f.doors[0].secondaryCount = 9000; },
         [](const CVanTileLayout& l) { EXPECT_LT(l.GetDoor(0)->m_secondary.size(), 9000u); }},
        {"animation past the index list", [](CWedLayout& f) { f.overlays[0].entries[3].count = 60000; },
         [](const CVanTileLayout& l) { EXPECT_EQ(l.GetListTile(0, 60000), -1); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a fresh sample, so damage never carries over to the next one.
        CWedLayout file = Sample();
        c.damage(file);
        CWrittenWedLayout written = WriteWedLayout(file);
        CResWED wed;
        ASSERT_TRUE(Parse(wed, written.bytes));
        CVanTileLayout layout;
        // Bind must still succeed: a bad range costs its own part, not the whole layout.
        ASSERT_TRUE(layout.Bind(&wed));
        c.check(layout);
    }
}

TEST(TileLayoutCopy, ACutOrForeignLayoutGivesNothing) {
    CWrittenWedLayout written = WriteWedLayout(Sample());
    // The base tile map cut short: overlay 0 is dropped whole, so the area has no size.
    std::vector<unsigned char> cut(written.bytes.begin(), written.bytes.begin() + written.tileMapOffsets[0] + 50);
    CResWED wed;
    ASSERT_TRUE(Parse(wed, cut));
    CVanTileLayout layout;
    // Bind reports success even without a base overlay, so a caller cannot take true to mean that
    // the area has a size.
    EXPECT_TRUE(layout.Bind(&wed));
    EXPECT_EQ(layout.GetOverlay(0), nullptr);
    EXPECT_EQ(layout.GetColumns(), 0);
    EXPECT_EQ(layout.GetEntry(0, 0, 0), nullptr);
    ASSERT_EQ(layout.GetDoorCount(), 1);
    EXPECT_TRUE(layout.GetDoor(0)->m_cells.empty()) << "no base cells: no door cells";

    std::vector<unsigned char> foreign = written.bytes;
    // Bytes 4 to 7 follow the four-byte type at the start of the file and hold the version;
    // changing them alone makes Parse refuse the layout.
    std::memcpy(foreign.data() + 4, "V1.4", 4);
    CResWED other;
    EXPECT_FALSE(Parse(other, foreign));
    // The layout still holds the door of the cut file at this point. A failed Bind must empty it,
    // so nothing from the earlier binding stays visible.
    EXPECT_FALSE(layout.Bind(&other));
    EXPECT_FALSE(layout.IsBound());
    EXPECT_EQ(layout.GetDoorCount(), 0);
    EXPECT_FALSE(layout.Bind(nullptr));
}
