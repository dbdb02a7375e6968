// The travel screen opening for a journey out of an area: the edge the party leaves by reveals the
// neighbours beyond it on world map 0.
#include "screens/vanscreenworldmap.h"

#include <gtest/gtest.h>

#include <vector>

#include "WorldMapWriter.h"
#include "WorldTest.h"

namespace {

// AR0100 has one link towards each edge: north to area 1, west to 2, south to 3, east to 4.
// Every neighbour may be revealed from it; the eastern one was visited already.
class TravelScreen : public CWorldTest {
  protected:
    void SetUp() override {
        CWorldTest::SetUp();
        CWorldMapWriter::CMap map;
        map.m_areas = {{"AR0100", "", 0xD, {0, 1, 2, 3}, {1, 1, 1, 1}},
                       {"NORTH", "", 0x2, {}, {}},
                       {"WEST", "", 0x2, {}, {}},
                       {"SOUTH", "", 0x2, {}, {}},
                       {"EAST", "", 0xA, {}, {}}};
        map.m_links = {{1, ""}, {2, ""}, {3, ""}, {4, ""}};
        m_bytes = CWorldMapWriter().Map(map).Build();
        ASSERT_TRUE(m_game->m_worldMap.Read(m_bytes.data(), m_bytes.size()));
        m_game->m_currentWorldMapArea = "AR0100";
        m_game->m_nCurrentWorldMapLink = -1;
    }
    uint32_t Flags(uint32_t area) { return m_game->m_worldMap.GetArea(0, area)->m_flags; }

    std::vector<unsigned char> m_bytes;
    CScreenWorldMap m_screen;
};

} // namespace

TEST_F(TravelScreen, LeavingByAnEdgeRevealsTheNeighboursBeyondIt) {
    struct Case {
        int direction;
        uint32_t revealed; // the area shown and reachable afterwards; 0 for none
    };
    const Case cases[] = {
        {CScreenWorldMap::LEAVE_SOUTH, 3},
        {CScreenWorldMap::LEAVE_WEST, 2},
        {CScreenWorldMap::LEAVE_NORTH, 1},
        {CScreenWorldMap::LEAVE_EAST, 0}, // its neighbour was visited: unchanged
        {2, 0},                           // no edge
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.direction);
        ASSERT_TRUE(m_game->m_worldMap.Read(m_bytes.data(), m_bytes.size()));
        m_screen.StartWorldMap(1, c.direction, 1);
        EXPECT_EQ(m_screen.m_nStartDirection, c.direction);
        EXPECT_EQ(m_screen.m_currentArea, CResRef("AR0100"));
        for (uint32_t area = 1; area <= 3; ++area)
            EXPECT_EQ(Flags(area), area == c.revealed ? 0x7u : 0x2u) << "area " << area;
        EXPECT_EQ(Flags(4), 0xAu);
    }
}

TEST_F(TravelScreen, NothingIsRevealedOnALinkOrOutsideATravelStart) {
    m_game->m_nCurrentWorldMapLink = 2;
    m_screen.StartWorldMap(1, CScreenWorldMap::LEAVE_NORTH, 1);
    EXPECT_EQ(m_screen.m_nLinkPosition, 2);
    EXPECT_EQ(Flags(1), 0x2u) << "the party is on a link, not at the area";

    m_game->m_nCurrentWorldMapLink = -1;
    m_screen.StartWorldMap(0, CScreenWorldMap::LEAVE_NORTH, 0);
    EXPECT_EQ(Flags(1), 0x2u) << "opened from the menu";

    m_screen.StartWorldMap(1, CScreenWorldMap::LEAVE_NORTH, 1);
    EXPECT_EQ(Flags(1), 0x7u);
}
