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
