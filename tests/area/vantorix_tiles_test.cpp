// Binding a tile layout to the view: which tile sets each overlay gets, and which tiles the
// window of visible cells holds in the shared pool of texture slots.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameDataWriters.h"
#include "ImageWriters.h"
#include "WorldTest.h"
#include "area/cgamearea.h"
#include "area/vantorix.h"
#include "core/QuDimm.h"
#include "core/QuResGame.h"

namespace {

// The result borrows the vector's storage, so the vector must stay alive and unresized for as long
// as the view is read.
std::string_view View(const std::vector<unsigned char>& bytes) {
    return std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

// Fixture with one slot pool that the tile sets of every overlay draw from, so a test can check a
// single tile through GetSlot and the total through the pool's GetUsedCount.
class ViewTiles : public CWorldTest {
  protected:
    void SetUp() override {
        CWorldTest::SetUp();
        m_pool.AttachSurfaces(CVRamPool::DEFAULT_SLOTS);
    }
    void TearDown() override {
        // Runs before the base teardown and while m_pool, a member of the fixture, still exists. A
        // test that has already freed the layout is fine: a further FreeWED just returns 0.
        m_area->m_cVantorix.FreeWED();
        CWorldTest::TearDown();
    }
    // A tile set of count palette tiles, each a flat colour index.
    static void ServeTiles(const char* name, int count) {
        std::vector<std::vector<uint8_t>> tiles;
        // 4096 indices fill one tile of 64 x 64 pixels; index 1 picks the second palette entry.
        for (int i = 0; i < count; ++i)
            tiles.push_back(MakeTisPaletteTile({0, 0x0000FF, 0x00FF00, 0xFF0000}, std::vector<uint8_t>(4096, 1)));
        const CImageBytes bytes = WriteTisPaletteTiles(tiles);
        Serve(name, 1003, View(bytes));
    }
    // Serves the layout and binds it with the area type bits; the pool is attached.
    CVantorix& Bind(const CWedLayout& file, uint16_t areaType = 0) {
        // Kept in the fixture rather than in a local, so the bytes handed to Serve outlive this
        // call.
        m_layout = WriteWedLayout(file).bytes;
        Serve("VIEWWD", CGameArea::RESOURCE_TYPE_WED, View(m_layout));
        auto* wed = dynamic_cast<CResWED*>(dimmGetResObject(CResRef("VIEWWD"), CGameArea::RESOURCE_TYPE_WED, false));
        CVantorix& view = m_area->m_cVantorix;
        view.AttachVRamPool(&m_pool);
        // EXPECT and not ASSERT, because gtest's fatal assertions return without a value and so
        // cannot be used in a function that returns a reference.
        EXPECT_EQ(view.AttachWED(wed, areaType, CVantorix::MODE_DAY), 1);
        return view;
    }

    CVRamPool m_pool;
    std::vector<unsigned char> m_layout;
};

} // namespace

TEST_F(ViewTiles, EachOverlayBindsItsTileSetAndRainSetWhereTheyExist) {
    ServeTiles("BASETS", 4);
    ServeTiles("WATER", 2);
    // The rain set is found by the overlay's tile set name with an R added: WATER has WATERR,
    // while LAVA has no LAVAR and falls back to its main images.
    ServeTiles("WATERR", 1);
    ServeTiles("LAVA", 2);
    CWedLayout file;
    file.overlays = {CWedLayer{2, 2, "BASETS"}, CWedLayer{1, 1, "WATER"}, CWedLayer{1, 1, "LAVA"},
                     CWedLayer{1, 1, "NOSUCH"}};
    {
        CVantorix& view = Bind(file, CVantorix::AREA_WEATHER);
        // The size comes from the base overlay's cells: 2 x 64 = 128 pixels each way.
        EXPECT_EQ(view.m_areaSize, CSize(128, 128));
        ASSERT_NE(view.GetTileSet(0), nullptr);
        EXPECT_FALSE(view.GetTileSet(0)->HasAlternate()) << "the base overlay has no rain images";
        ASSERT_NE(view.GetTileSet(1), nullptr);
        EXPECT_TRUE(view.GetTileSet(1)->HasAlternate());
        EXPECT_FALSE(view.GetTileSet(1)->AlternateIsMain());
        EXPECT_TRUE(view.GetTileSet(2)->AlternateIsMain()) << "no LAVAR: the rain images are the main ones";
        EXPECT_EQ(view.GetTileSet(3), nullptr) << "a missing tile set leaves its overlay empty";
        EXPECT_EQ(view.GetTileSet(4), nullptr) << "an overlay the header does not count";
    }
    // The same layout is bound again with only the weather bit missing, so the area type alone
    // accounts for the difference.
    CVantorix& view = Bind(file, 0);
    EXPECT_FALSE(view.GetTileSet(1)->HasAlternate()) << "only weather areas bind rain sets";
}

TEST_F(ViewTiles, AMissingBaseTileSetStillBindsTheLayout) {
    CWedLayout file;
    file.overlays = {CWedLayer{3, 2, "NOSUCH"}};
    CVantorix& view = Bind(file);
    EXPECT_TRUE(view.IsWEDBound());
    EXPECT_EQ(view.GetTileSet(0), nullptr);
    // The cell counts in the layout give the size even without tiles: 3 x 64 by 2 x 64.
    EXPECT_EQ(view.m_areaSize, CSize(192, 128));
    // Cells whose overlay has no tile set are passed over and take no slot.
    view.AttachVRamRect(0, 0, 2, 1);
    EXPECT_EQ(m_pool.GetUsedCount(), 0);
    EXPECT_EQ(view.InitViewPort(CRect(0, 0, 100, 100)), 1);
    EXPECT_EQ(view.FreeWED(), 1);
    EXPECT_EQ(view.FreeWED(), 0);
    EXPECT_EQ(view.m_areaSize, CSize(0, 0));
    EXPECT_FALSE(view.m_bRenderReady);
}

// The overlay a cell holds follows its mask: a single bit names its overlay, any mix overlay 1.
TEST_F(ViewTiles, ACellHoldsTheTilesOfTheOverlayItsMaskNames) {
    for (const char* name : {"BASETS", "OVER1", "OVER2", "OVER3", "OVER4"})
        ServeTiles(name, 2);
    // Bit n names overlay n, so 4 gives overlay 2 and 16 gives overlay 4. Bit 0 takes away the
    // base tile and does not count towards a mix: 0x11 is overlay 4 without a base, while 6 (bits
    // 1 and 2) is a mix and gives overlay 1.
    const struct {
        uint8_t mask;
        int overlay; // 0: none
        bool base;
    } cases[] = {{0, 0, true}, {2, 1, true},    {4, 2, true},  {8, 3, true},  {16, 4, true},
                 {6, 1, true}, {0x1e, 1, true}, {1, 0, false}, {3, 1, false}, {0x11, 4, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mask));
        CWedLayout file;
        // The cell's only base tile is tile 1, through the lookup list {1}, which is why the base
        // check below asks for slot 1.
        file.overlays = {CWedLayer{1, 1, "BASETS", 0, {CWedEntry{0, 1, -1, c.mask}}, {1}}};
        // Each overlay cell animates over two tiles, and both must be held, not just the current
        // frame.
        for (const char* name : {"OVER1", "OVER2", "OVER3", "OVER4"})
            file.overlays.push_back(CWedLayer{1, 1, name, 0, {CWedEntry{0, 2}}, {0, 1}});
        CVantorix& view = Bind(file);
        // Window corners are inclusive, so four zeros mean the single cell 0,0.
        view.AttachVRamRect(0, 0, 0, 0);
        EXPECT_EQ(view.GetTileSet(0)->GetSlot(1) >= 0, c.base);
        for (int n = 1; n <= 4; ++n) {
            EXPECT_EQ(view.GetTileSet(n)->GetSlot(0) >= 0, n == c.overlay) << "overlay " << n;
            EXPECT_EQ(view.GetTileSet(n)->GetSlot(1) >= 0, n == c.overlay) << "overlay " << n;
        }
        view.DetachVRamRect();
        EXPECT_EQ(m_pool.GetUsedCount(), 0) << "detaching gives every slot back";
    }
}

TEST_F(ViewTiles, OneTileSeenFromTwoCellsHoldsOneSlotCountedTwice) {
    ServeTiles("BASETS", 3);
    CWedLayout file;
    // Cells 0 and 1 both show tile 2; cell 2 shows tile 0; cell 3 a door in its secondary state
    // shows tile 1 alone, cell 4 in that state without a secondary shows its animation (tile 0).
    file.overlays = {CWedLayer{
        5,
        1,
        "BASETS",
        0,
        {CWedEntry{0, 1}, CWedEntry{0, 1}, CWedEntry{1, 1}, CWedEntry{1, 1, 1, 0, 0, 2}, CWedEntry{1, 1, -1, 0, 0, 2}},
        {2, 0}}};
    // An entry's first two numbers are a start and a count in the lookup list {2, 0}: {0, 1} reads
    // tile 2 and {1, 1} reads tile 0.
    CVantorix& view = Bind(file);
    CVanTileSet* set = view.GetTileSet(0);
    view.AttachVRamRect(0, 0, 1, 0);
    ASSERT_GE(set->GetSlot(2), 0);
    EXPECT_EQ(m_pool.GetSlot(set->GetSlot(2))->m_nRefCount, 2);
    EXPECT_EQ(m_pool.GetUsedCount(), 1);

    // The window moves right by one: cell 0 leaves, cell 2 enters; tile 2 keeps its slot.
    const int slot = set->GetSlot(2);
    // Cell 1 stays in the window, so tile 2 drops from two references to one and never gives up
    // its slot.
    view.AttachVRamRect(1, 0, 2, 0);
    EXPECT_EQ(set->GetSlot(2), slot);
    EXPECT_EQ(m_pool.GetSlot(slot)->m_nRefCount, 1);
    EXPECT_GE(set->GetSlot(0), 0);

    // Neither cell shows tile 2, so its last reference goes and its slot is freed.
    view.AttachVRamRect(3, 0, 4, 0);
    EXPECT_EQ(set->GetSlot(2), -1);
    EXPECT_GE(set->GetSlot(1), 0) << "the secondary tile of a cell in its secondary state";
    EXPECT_GE(set->GetSlot(0), 0) << "no secondary tile: the animation stays";
    EXPECT_EQ(m_pool.GetUsedCount(), 2);
    // The window is clamped to the area.
    view.AttachVRamRect(-5, -5, 50, 50);
    // Inclusive cell indices: five columns and one row end at 4 and 0.
    EXPECT_EQ(view.GetAttachedTileWindow(), CRect(0, 0, 4, 0));
}

TEST_F(ViewTiles, AFullPoolLeavesFurtherTilesWithoutASlot) {
    // Two tiles more than the pool has slots: one to be refused, one to take over a freed slot.
    ServeTiles("BASETS", CVRamPool::DEFAULT_SLOTS + 2);
    CWedLayout file;
    file.overlays = {CWedLayer{CVRamPool::DEFAULT_SLOTS + 2, 1, "BASETS"}};
    CVantorix& view = Bind(file);
    CVanTileSet* set = view.GetTileSet(0);
    // Slots are handed out lowest first, so here tile n lands in slot n; the check for slot 5
    // below relies on it.
    for (int tile = 0; tile < CVRamPool::DEFAULT_SLOTS; ++tile)
        ASSERT_EQ(set->AttachToVRam(tile), 1);
    // The results differ by cause: 0 means the pool is full, -1 that the tile number lies outside
    // the set.
    EXPECT_EQ(set->AttachToVRam(CVRamPool::DEFAULT_SLOTS), 0);
    EXPECT_EQ(set->GetSlot(CVRamPool::DEFAULT_SLOTS), -1);
    // Detaching a valid tile that holds no slot also gives -1.
    EXPECT_EQ(set->DettachFromVRam(CVRamPool::DEFAULT_SLOTS), -1);
    EXPECT_EQ(set->AttachToVRam(-1), -1);
    EXPECT_EQ(set->AttachToVRam(CVRamPool::DEFAULT_SLOTS + 2), -1);
    // A freed slot is the lowest free one and goes to the next tile.
    EXPECT_EQ(set->DettachFromVRam(5), 0);
    EXPECT_EQ(set->AttachToVRam(CVRamPool::DEFAULT_SLOTS + 1), 1);
    EXPECT_EQ(set->GetSlot(CVRamPool::DEFAULT_SLOTS + 1), 5);
    m_pool.ClearAll();
    // Clearing the pool also shows in the tile sets, which no longer report their old slots.
    EXPECT_EQ(set->GetSlot(0), -1);
    EXPECT_EQ(m_pool.GetUsedCount(), 0);
}

TEST_F(ViewTiles, ASwapHandsTheSlotReferenceAndRenderCodeToTheNewTile) {
    ServeTiles("BASETS", 3);
    CWedLayout file;
    file.overlays = {CWedLayer{1, 1, "BASETS"}};
    CVantorix& view = Bind(file);
    CVanTileSet* set = view.GetTileSet(0);
    view.AttachVRamRect(0, 0, 0, 0);
    CVisibilityMap::TILE_CODE code;
    // An arbitrary marker, read back from tile 2 to show that the code travelled with the slot.
    code.topLeft = 9;
    set->SetTileRenderCode(0, code);
    view.SwapVRamTiles(0, 2);
    EXPECT_EQ(set->GetSlot(0), -1);
    ASSERT_GE(set->GetSlot(2), 0);
    // The reference is moved, not added, so the count stays at 1.
    EXPECT_EQ(m_pool.GetSlot(set->GetSlot(2))->m_nRefCount, 1);
    CVisibilityMap::TILE_CODE moved;
    set->GetTileRenderCode(2, moved);
    EXPECT_EQ(moved.topLeft, 9);
    // A tile without a slot, or beyond the set, swaps nothing.
    view.SwapVRamTiles(1, 0);
    view.SwapVRamTiles(7, 0);
    EXPECT_EQ(set->GetSlot(0), -1);
    EXPECT_EQ(m_pool.GetUsedCount(), 1);
}
