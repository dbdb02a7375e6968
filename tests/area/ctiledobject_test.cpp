// Tiled objects: the state of a door record of the layout drives its cells' tile state, which of
// its two wall sets stands, and (for the plain tiled object) the search-map cells each state
// blocks; a rebound layout takes the state over.
#include "area/ctiledobject.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string_view>
#include <vector>

#include "GameDataWriters.h"
#include "WedWalls.h"
#include "WorldTest.h"
#include "area/cgamearea.h"
#include "area/cgametiledobject.h"
#include "area/csearchbitmap.h"
#include "area/vantorix.h"
#include "core/QuDimm.h"
#include "core/QuResGame.h"

namespace {

// Door cells: base tile-map entries 5 and 6 (row 0 of a 20-tile-wide layout).
constexpr uint16_t CELLS[2] = {5, 6};
// The open state's wall (0) and the closed state's wall (1) both stand over (300, 300).
const CPoint WALL_POINT(300, 300);
// Search-map cells of the record: two primary (open), two secondary (closed).
const std::vector<CAreaPoint> POINTS = {{2, 2}, {3, 2}, {10, 10}, {11, 10}};

class TiledObjects : public CWorldTest {
  protected:
    void SetUp() override {
        CWorldTest::SetUp();
        SetSearchMap(20, 20, {});
    }
    // A layout with the door "DOOR01" (cells 5 and 6, wall 0 open, wall 1 closed) bound to the
    // area and its view. Cell 6 has no secondary tile.
    CResWED* Layout(const char* name, const char* door = "DOOR01") {
        CWedLayout file;
        std::vector<CWedEntry> entries;
        for (uint16_t i = 0; i < 20 * 16; ++i)
            entries.push_back(CWedEntry{i, 1, static_cast<int16_t>(i == CELLS[1] ? -1 : 300 + i)});
        file.overlays = {CWedLayer{20, 16, "", 0, entries}};
        file.doors = {CWedDoor{door, 0, 2, 0, 1, 1, 1}};
        file.doorCells = {CELLS[0], CELLS[1]};
        const std::vector<CPoint> square = {{250, 250}, {350, 250}, {350, 350}, {250, 350}};
        AddWalls(file, {{square, 0}, {square, 0}}, {{0, 1}, {}, {}, {}, {}, {}});
        m_layouts.push_back(WriteWedLayout(file).bytes);
        const std::vector<unsigned char>& bytes = m_layouts.back();
        Serve(name, CGameArea::RESOURCE_TYPE_WED,
              std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
        auto* wed = dynamic_cast<CResWED*>(dimmGetResObject(CResRef(name), CGameArea::RESOURCE_TYPE_WED, false));
        if (wed == nullptr || m_area->m_cVantorix.AttachWED(wed, 0, CVantorix::MODE_DAY) == 0) return nullptr;
        m_area->m_pResWED = wed;
        return wed;
    }
    CGameTiledObject* Make(uint32_t flags, const char* door = "DOOR01") {
        CAreaFileTiledObject record{};
        std::strcpy(record.m_scriptName, "Bridge");
        std::memcpy(record.m_tiledObjectId, door, std::strlen(door));
        record.m_flags = flags;
        record.m_primaryCellsIndex = 0;
        record.m_primaryCellsCount = 2;
        record.m_secondaryCellsIndex = 2;
        record.m_secondaryCellsCount = 2;
        return new CGameTiledObject(m_area, &record, POINTS.data(), static_cast<uint16_t>(POINTS.size()));
    }
    // The tile state of a base cell in the view's copy of the layout.
    uint8_t TileState(uint16_t cell) { return m_area->m_cVantorix.GetTileLayout().GetEntry(0, cell)->m_nState; }
    std::vector<int32_t> Walls() {
        std::vector<int32_t> out;
        m_area->m_cVantorix.GetCoveringWalls(WALL_POINT, CRect(280, 250, 320, 300), 0, out);
        return out;
    }
    // Whether the primary (open) or secondary (closed) cells block the search map.
    bool Blocks(size_t first) const {
        const CSearchBitmap& map = m_area->m_searchBitmap;
        return map.GetDynamic(CPoint(POINTS[first].m_x, POINTS[first].m_y)) != 0 &&
               map.GetDynamic(CPoint(POINTS[first + 1].m_x, POINTS[first + 1].m_y)) != 0;
    }
    void Frame() { m_area->Render(nullptr); }
    std::vector<std::vector<unsigned char>> m_layouts;
};

} // namespace

TEST_F(TiledObjects, ASecondaryStartShowsItsClosedStateOnTheFirstFrameAndTwoTogglesRestoreIt) {
    ASSERT_NE(Layout("TILEWD"), nullptr);
    CGameTiledObject* bridge = Make(CAreaFileTiledObject::FLAG_SECONDARY);
    ASSERT_NE(bridge->m_id, -1);
    EXPECT_EQ(bridge->m_tiledObject.m_nState, CTiledObject::STATE_SECONDARY_TILE);
    EXPECT_EQ(bridge->m_tiledObject.m_nDoorNumber, 0);
    EXPECT_TRUE(Blocks(2));
    EXPECT_FALSE(Blocks(0));
    EXPECT_EQ(Walls(), (std::vector<int32_t>{0})) << "binding leaves the open wall standing";

    Frame();
    EXPECT_EQ(TileState(CELLS[0]), CTiledObject::STATE_SECONDARY_TILE);
    EXPECT_EQ(TileState(CELLS[1]), CTiledObject::STATE_SECONDARY_TILE);
    EXPECT_EQ(TileState(7), 0) << "not a door cell";
    EXPECT_EQ(Walls(), (std::vector<int32_t>{1}));

    bridge->ToggleState();
    EXPECT_EQ(bridge->m_dwFlags & CAreaFileTiledObject::FLAG_SECONDARY, 0u);
    EXPECT_TRUE(Blocks(0));
    EXPECT_FALSE(Blocks(2));
    Frame();
    EXPECT_EQ(TileState(CELLS[0]), CTiledObject::STATE_PRIMARY_TILE);
    EXPECT_EQ(Walls(), (std::vector<int32_t>{0}));

    bridge->ToggleState();
    Frame();
    EXPECT_TRUE(Blocks(2));
    EXPECT_FALSE(Blocks(0));
    EXPECT_EQ(TileState(CELLS[1]), CTiledObject::STATE_SECONDARY_TILE);
    EXPECT_EQ(Walls(), (std::vector<int32_t>{1}));
}

// The area switches between its day and night layouts at dawn and dusk; a closed door stays
// closed in the new one.
TEST_F(TiledObjects, AClosedDoorStaysClosedInTheOtherLayout) {
    ASSERT_NE(Layout("TILEWD"), nullptr);
    CGameTiledObject* bridge = Make(CAreaFileTiledObject::FLAG_SECONDARY);
    Frame();
    ASSERT_EQ(TileState(CELLS[0]), CTiledObject::STATE_SECONDARY_TILE);
    CResWED* night = Layout("TILEWDN");
    ASSERT_NE(night, nullptr);
    EXPECT_EQ(TileState(CELLS[0]), 0);
    m_area->SetNewResWED(night);
    EXPECT_EQ(bridge->m_tiledObject.m_pResWED, night);
    EXPECT_EQ(TileState(CELLS[0]), CTiledObject::STATE_SECONDARY_TILE);
    EXPECT_EQ(Walls(), (std::vector<int32_t>{1}));
}

TEST_F(TiledObjects, AnUnknownDoorStillBlocksItsCellsButChangesNoTiles) {
    ASSERT_NE(Layout("TILEWD"), nullptr);
    CGameTiledObject* rubble = Make(0, "NODOOR");
    EXPECT_EQ(rubble->m_tiledObject.m_nDoorNumber, -1);
    EXPECT_TRUE(Blocks(0));
    rubble->ToggleState();
    Frame();
    EXPECT_TRUE(Blocks(2));
    EXPECT_EQ(TileState(CELLS[0]), 0);
    EXPECT_EQ(Walls(), (std::vector<int32_t>{0, 1}));
}
