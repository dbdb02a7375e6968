// The sample's archive read back through the resource manager: a tileset stored by mksample
// must come out tile by tile with each tile's own palette, as the area's tile layer reads it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../core/QuDimmFixture.h"
#include "ImageWriters.h"
#include "ResourceWriters.h"
#include "app/Quorin.h"
#include "core/QuResTile.h"
#include "sample_archive.h"

namespace {

constexpr uint16_t TYPE_TIS = 1003;
constexpr uint16_t TYPE_2DA = 1012;
constexpr uint32_t DIRT = 0x8A6A3A;
constexpr uint32_t GRASS = 0x3C7A2C;

std::string Text(const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

// Two palette tiles: tile 0 all colour 1 (dirt), tile 1 all colour 2 (grass), colour 0 black.
std::string TwoTiles() {
    const std::vector<uint32_t> palette = {0, DIRT, GRASS};
    return Text(WriteTisPaletteTiles({MakeTisPaletteTile(palette, std::vector<uint8_t>(4096, 1)),
                                      MakeTisPaletteTile(palette, std::vector<uint8_t>(4096, 2))}));
}

uint32_t ColourOf(const tagRGBQUAD& entry) {
    return static_cast<uint32_t>(entry.rgbRed) << 16 | static_cast<uint32_t>(entry.rgbGreen) << 8 | entry.rgbBlue;
}

class SampleArchive : public CDimmTest {
  protected:
    void TearDown() override {
        CDimmTest::TearDown();
        g_pQuorin = nullptr;
    }
    // Writes the archive and a key file naming it, and loads the key file into the manager,
    // whose objects the application's factory makes of the class of their type.
    void Install() {
        Write("install/data/sample.bif", m_archive.Build());
        Write("install/quorin.key", m_key.Build());
        g_pQuorin = &m_application;
        ASSERT_TRUE(dimmLoadKeyFile());
    }

    CQuorin m_application;
    CKeyFileWriter m_key;
    CBiffWriter m_archive;
    uint32_t m_index = m_key.AddBif("data/sample.bif");
};

} // namespace

TEST_F(SampleArchive, ATilesetComesBackAsItsTilesWithTheirPalettes) {
    const std::string table = "2DA V1.0\n0\n";
    ASSERT_TRUE(AddArchiveResource(m_key, m_archive, m_index, "TABLE", TYPE_2DA, table));
    ASSERT_TRUE(AddArchiveResource(m_key, m_archive, m_index, "AREA01", TYPE_TIS, TwoTiles()));
    Install();

    auto* tiles = dynamic_cast<CResTileSet*>(dimmGetResObject(CResRef("AREA01"), TYPE_TIS, false));
    ASSERT_NE(tiles, nullptr);
    ASSERT_NE(tiles->Demand(), nullptr);
    EXPECT_EQ(tiles->GetTileCount(), 2);
    EXPECT_EQ(tiles->GetTileSize(), static_cast<int>(CResTileSet::PALETTE_TILE_SIZE));
    // A header left in front of the tiles would show here as the letters "TIS" in the palette.
    ASSERT_NE(tiles->GetTilePalette(0), nullptr);
    ASSERT_NE(tiles->GetTilePalette(1), nullptr);
    EXPECT_EQ(ColourOf(tiles->GetTilePalette(0)[1]), DIRT);
    EXPECT_EQ(ColourOf(tiles->GetTilePalette(1)[2]), GRASS);
    EXPECT_EQ(tiles->GetTilePixels(0)[0], 1);
    EXPECT_EQ(tiles->GetTilePixels(1)[4095], 2);

    // Other resources stay plain files, byte for byte.
    EXPECT_EQ(DemandBytes(dimmGetResObject(CResRef("TABLE"), TYPE_2DA, false)), table);
}

TEST_F(SampleArchive, ABrokenTilesetIsRefusedAndAddsNothing) {
    const std::string good = TwoTiles();
    std::string shortTiles = good.substr(0, good.size() - 1);
    std::string noSignature = good;
    noSignature[0] = 'X';
    std::string noTileSize = good;
    noTileSize[12] = noTileSize[13] = '\0'; // tile size 5120 = 0x1400: both low bytes
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"a tile cut short", shortTiles},      {"no signature", noSignature},
        {"a tile size of 0", noTileSize},      {"less than a header", good.substr(0, 20)},
        {"headerless tiles", good.substr(24)},
    };
    for (const auto& c : cases) {
        CKeyFileWriter key;
        CBiffWriter archive;
        const uint32_t index = key.AddBif("data/sample.bif");
        EXPECT_FALSE(AddArchiveResource(key, archive, index, "BROKEN", TYPE_TIS, c.bytes)) << c.what;
        EXPECT_EQ(archive.Build(), CBiffWriter().Build()) << c.what;
        CKeyFileWriter empty;
        empty.AddBif("data/sample.bif");
        EXPECT_EQ(key.Build(), empty.Build()) << c.what;
    }
}

// Bits 19..14 of a locator number 63 tilesets; a 64th would wrap onto the first.
TEST_F(SampleArchive, TheSixtyFourthTilesetIsRefused) {
    const std::string tiles = TwoTiles();
    for (int i = 0; i < 63; ++i)
        ASSERT_TRUE(AddArchiveResource(m_key, m_archive, m_index, "T" + std::to_string(i), TYPE_TIS, tiles)) << i;
    EXPECT_FALSE(AddArchiveResource(m_key, m_archive, m_index, "T63", TYPE_TIS, tiles));
    EXPECT_EQ(m_archive.TilesetCount(), 63u);
}
