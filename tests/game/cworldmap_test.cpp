/*
 * Tests reading, changing, searching and writing back a world map: a header, map records, areas,
 * and links that areas refer to by index ranges, one per direction. Layouts are built as bytes by
 * CWorldMapWriter and loaded with Read, which checks them before replacing the map held. Later
 * tests change flags and encounter chances, look up links, find routes and add an area, which
 * shifts link indices. MarshalImage gives the bytes back, and Marshal stores them under the map's
 * name for SetResRef or CWorldMapFile to load.
 */
#include "game/cworldmap.h"
#include "game/cworldmapfile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "TextResourceTest.h"
#include "WorldMapWriter.h"

namespace {

using CArea = CWorldMapWriter::CArea;
using CLink = CWorldMapWriter::CLink;

// Three areas: AR0100 (second name CITY) leads north to AR0200 twice (once with an encounter
// area, once without) and east to AR0300 with an encounter; AR0200 leads back south.
CWorldMapWriter::CMap ThreeAreas() {
    // The two groups of four numbers are the first link and the link count per direction, in the
    // order north, west, south, east. AR0100 thus has north links 0 and 1 and east link 2, while
    // AR0200 has south link 3.
    CWorldMapWriter::CMap map;
    map.m_areas = {
        {"AR0100", "CITY", 0x4, {0, 0, 0, 2}, {2, 0, 0, 1}},
        {"AR0200", "", 0x1, {3, 0, 3, 0}, {0, 0, 1, 0}},
        {"AR0300", "", 0x8, {}, {}},
    };
    map.m_links = {{1, "AR9000", 10}, {1, "", 20}, {2, "AR9001", 30}, {0, "AR9002", 40}};
    return map;
}

// Lists the chances of the first map in link order, so one comparison shows both the link that
// changed and those that had to stay.
std::vector<uint32_t> Probabilities(const CWorldMap& map) {
    std::vector<uint32_t> out;
    for (const CWorldMap::CWorldMapLinks& link : map.m_maps[0].m_links)
        out.push_back(link.m_encounterProbability);
    return out;
}

class WorldMapTest : public CTextResourceTest {
  protected:
    // The base fixture is set up first. A failed assert here keeps the test body from running, so
    // each test can count on m_map holding the three areas.
    void SetUp() override {
        CTextResourceTest::SetUp();
        m_bytes = CWorldMapWriter().Map(ThreeAreas()).Build();
        ASSERT_TRUE(m_map.Read(m_bytes.data(), m_bytes.size()));
    }
    std::vector<unsigned char> m_bytes;
    CWorldMap m_map;
};

} // namespace

TEST_F(WorldMapTest, AreasAndLinksAreRead) {
    ASSERT_EQ(m_map.GetNumMaps(), 1u);
    EXPECT_EQ(m_map.GetNumAreas(0), 3u);
    EXPECT_EQ(m_map.GetNumAreas(1), 0u);
    EXPECT_EQ(m_map.GetAreaNumber(0, "ar0200"), 1);
    EXPECT_EQ(m_map.GetAreaNumber(0, "CITY"), -1) << "the second name is not the first";
    // Starts at a value no area has, so the 0 expected below must have been written by the call.
    // The return value tells only whether the area was found.
    uint32_t index = 99;
    EXPECT_EQ(m_map.GetAreaIndex(0, CResRef("CITY"), index), 1);
    EXPECT_EQ(index, 0u);
    EXPECT_EQ(m_map.GetAreaIndex(0, CResRef("AR7777"), index), 0);
    ASSERT_NE(m_map.GetArea(0, 2), nullptr);
    EXPECT_EQ(m_map.GetArea(0, 2)->m_flags, 0x8u);
    EXPECT_EQ(m_map.GetArea(0, 3), nullptr);
    EXPECT_EQ(m_map.GetArea(1, 0), nullptr);
    EXPECT_EQ(m_map.m_maps[0].m_links[2].m_destination, 2u);
    EXPECT_EQ(Probabilities(m_map), (std::vector<uint32_t>{10, 20, 30, 40}));
}

TEST_F(WorldMapTest, EnablingShowsAndHidesOnlyTheTwoRevealBits) {
    struct Case {
        const char* name;
        int enable;
        uint32_t flags0;
        uint32_t flags1;
    };
    // The cases run in order on one map and build on each other: 0x4 gains 0x3 and becomes 0x7,
    // then hiding by the second name takes it back to 0x4. Bit 0x4 is untouched throughout.
    const Case cases[] = {
        {"AR0100", 1, 0x7, 0x1}, // by its first name
        {"AR0200", 0, 0x7, 0x0},
        {"CITY", 0, 0x4, 0x0},   // by its second name
        {"AR7777", 1, 0x4, 0x0}, // unknown: nothing
    };
    for (const Case& c : cases) {
        m_map.EnableArea(0, CResRef(c.name), c.enable);
        EXPECT_EQ(m_map.GetArea(0, 0)->m_flags, c.flags0) << c.name;
        EXPECT_EQ(m_map.GetArea(0, 1)->m_flags, c.flags1) << c.name;
    }
}

TEST_F(WorldMapTest, EncounterProbabilityChangesLinksWithEncounterAreas) {
    m_map.SetEncounterProbability("AR0100", "AR0200", 77);
    // Both north links lead to AR0200, but the second names no encounter area and so keeps its 20.
    EXPECT_EQ(Probabilities(m_map), (std::vector<uint32_t>{77, 20, 30, 40}));
    m_map.SetEncounterProbability("AR0100", "AR0300", 5);
    EXPECT_EQ(Probabilities(m_map), (std::vector<uint32_t>{77, 20, 5, 40}));
    // Not a link of AR0200, not a first name, not an area.
    m_map.SetEncounterProbability("AR0200", "AR0300", 1);
    m_map.SetEncounterProbability("CITY", "AR0200", 1);
    m_map.SetEncounterProbability("AR0100", "AR7777", 1);
    EXPECT_EQ(Probabilities(m_map), (std::vector<uint32_t>{77, 20, 5, 40}));
}

TEST_F(WorldMapTest, DamagedImagesAreRefusedAndKeepThePreviousMap) {
    // Takes the image by value, so each case damages its own copy, and writes the number lowest
    // byte first as the format stores it.
    auto patch = [](std::vector<unsigned char> bytes, size_t at, uint32_t value) {
        for (int i = 0; i < 4; ++i)
            bytes[at + static_cast<size_t>(i)] = static_cast<unsigned char>(value >> (8 * i));
        return bytes;
    };
    const size_t map = 16;
    // The image is a 16-byte header, one map record of 184 bytes, three area records of 240 bytes
    // each, then the links. The first link therefore starts at 16 + 184 + 720 = 920.
    const size_t firstArea = 16 + 184;
    struct Case {
        const char* what;
        std::vector<unsigned char> bytes;
    };
    std::vector<unsigned char> signature = m_bytes;
    signature[4] = 'X';
    // Several values test the bounds arithmetic. The map offset 0xFFFFFFF0 plus 184 would wrap to
    // 168 in 32 bits and seem to lie inside the image. A link range starting at 5 lies past the 4
    // links, and destination 3 is one past the last area.
    const Case cases[] = {
        {"signature", signature},
        {"cut short", std::vector<unsigned char>(m_bytes.begin(), m_bytes.end() - 1)},
        {"header only", std::vector<unsigned char>(m_bytes.begin(), m_bytes.begin() + 16)},
        {"map count", patch(m_bytes, 8, 0xFFFFFFFF)},
        {"map offset", patch(m_bytes, 12, 0xFFFFFFF0)},
        {"area count", patch(m_bytes, map + 0x20, 1000)},
        {"area offset", patch(m_bytes, map + 0x24, static_cast<uint32_t>(m_bytes.size()))},
        {"link count", patch(m_bytes, map + 0x2C, 0x40000000)},
        {"link range start", patch(m_bytes, firstArea + 0x50, 5)},
        {"link range length", patch(m_bytes, firstArea + 0x54, 0xFFFFFFFF)},
        {"link destination", patch(m_bytes, 16 + 184 + 3 * 240, 3)},
    };
    for (const Case& c : cases) {
        CWorldMap map;
        // A good map is loaded first, so the three areas found after the refused read prove that
        // nothing was replaced before the checks were done.
        ASSERT_TRUE(map.Read(m_bytes.data(), m_bytes.size()));
        EXPECT_FALSE(map.Read(c.bytes.data(), c.bytes.size())) << c.what;
        EXPECT_EQ(map.GetNumAreas(0), 3u) << c.what;
    }
    EXPECT_FALSE(m_map.Read(nullptr, 0));
}

TEST_F(WorldMapTest, TheResourceOfTheNameIsRead) {
    Serve("WORLDMAP", 1015, std::string_view(reinterpret_cast<const char*>(m_bytes.data()), m_bytes.size()));
    CWorldMap map;
    map.SetResRef(CResRef("WORLDMAP"));
    EXPECT_EQ(map.GetNumAreas(0), 3u);
    // Unlike a refused Read, naming a resource that cannot be found empties the map, and the new
    // name is kept all the same.
    map.SetResRef(CResRef("NOMAP"));
    EXPECT_EQ(map.GetNumMaps(), 0u);
    EXPECT_EQ(map.m_resRef, CResRef("NOMAP"));
}

TEST_F(WorldMapTest, EnteringAnAreaMarksItShownReachableAndVisitedAndSaysWhetherItWasFound) {
    const CResRef third = m_map.GetArea(0, 2)->m_resArea;
    struct Case {
        CResRef name;
        uint32_t map;
        int found;
        uint32_t index;
        uint32_t flags;
    };
    // Entering sets the bits 0xD: shown 0x1, reachable 0x4 and visited 0x8. The cases share one
    // map, so the two that are not found check areas already at 0xD from earlier cases and show
    // that those stay as they were.
    const Case cases[] = {
        {CResRef("AR0200"), 0, 1, 1, 0xD},
        {CResRef("AR0200"), 0, 1, 1, 0xD}, // found again, though nothing changes
        {CResRef("CITY"), 0, 1, 0, 0xD},   // by its second name
        {third, 0, 1, 2, 0xD},             // visited before, shown and reachable only now
        {CResRef("AR7777"), 0, 0, 0, 0xD},
        {CResRef("AR0200"), 1, 0, 1, 0xD}, // no such map
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.GetResRefStr());
        EXPECT_EQ(m_map.EnterArea(c.map, c.name), c.found);
        EXPECT_EQ(m_map.GetArea(0, c.index)->m_flags, c.flags);
    }
}

TEST_F(WorldMapTest, TwoMapsAreWrittenBackByteForByte) {
    CWorldMapWriter::CMap second;
    second.m_areas = {{"AR0400", "", 0x5, {0, 0, 0, 0}, {1, 0, 0, 0}, 7, -3}, {"AR0500", "", 0x1, {}, {}}};
    second.m_links = {{1, "AR9003", 3, 12}};
    const std::vector<unsigned char> bytes = CWorldMapWriter().Map(ThreeAreas()).Map(second).Build();
    CWorldMap map;
    ASSERT_TRUE(map.Read(bytes.data(), bytes.size()));
    EXPECT_EQ(map.GetArea(1, 0)->m_x, 7);
    EXPECT_EQ(map.GetArea(1, 0)->m_y, -3);
    EXPECT_EQ(map.m_maps[1].m_links[0].m_travelTime, 12u);
    // The second map's areas and links follow those of the first, so equal bytes also prove that
    // the offsets in both map records were worked out alike.
    const std::vector<uint8_t> image = map.MarshalImage();
    EXPECT_EQ(std::vector<unsigned char>(image.begin(), image.end()), bytes);

    // Changes are written into their fields; what the game does not read stays.
    map.EnterArea(1, CResRef("AR0500"));
    CWorldMap again;
    const std::vector<uint8_t> changed = map.MarshalImage();
    ASSERT_TRUE(again.Read(changed.data(), changed.size()));
    EXPECT_EQ(again.GetArea(1, 1)->m_flags, map.GetArea(1, 1)->m_flags);
    // Compares just the two map records of 184 bytes behind the header. The flag change lies in an
    // area record further on and must not disturb them.
    EXPECT_EQ(std::memcmp(changed.data() + 16, bytes.data() + 16, 184 * 2), 0);
}

TEST_F(WorldMapTest, EmptyMapsWriteTheOffsetsOfTheirEmptyBlocks) {
    // A map that was never read still gives a full header: map count 0 at byte 8 and, at byte 12,
    // the offset 16 where map records would begin.
    CWorldMap none;
    const std::vector<uint8_t> header = none.MarshalImage();
    ASSERT_EQ(header.size(), 16u);
    EXPECT_EQ(header[8], 0);
    EXPECT_EQ(header[12], 16);

    const std::vector<unsigned char> bytes = CWorldMapWriter().Map({}).Build();
    CWorldMap map;
    ASSERT_TRUE(map.Read(bytes.data(), bytes.size()));
    const std::vector<uint8_t> image = map.MarshalImage();
    ASSERT_EQ(image.size(), 16u + 184u);
    auto at = [&image](size_t offset) {
        return static_cast<uint32_t>(image[offset] | image[offset + 1] << 8 | image[offset + 2] << 16 |
                                     image[offset + 3] << 24);
    };
    EXPECT_EQ(at(16 + 0x20), 0u);
    // Both blocks are empty, so the area offset and the link offset name the same place, the end
    // of the image at 16 + 184 = 200. Zero offsets would not match what is written for filled
    // maps.
    EXPECT_EQ(at(16 + 0x24), 200u);
    EXPECT_EQ(at(16 + 0x28), 200u);
    EXPECT_EQ(at(16 + 0x2C), 0u);
    CWorldMap back;
    ASSERT_TRUE(back.Read(image.data(), image.size()));
    EXPECT_TRUE(back.m_maps[0].m_areas.empty());
    EXPECT_TRUE(back.m_maps[0].m_links.empty());
}

TEST_F(WorldMapTest, TheManagerHoldsTheWrittenMap) {
    // The name is set directly because SetResRef would also load that resource, and with none
    // stored yet it would empty the map before it could be written.
    m_map.m_resRef = CResRef("SAVEDMAP");
    m_map.EnterArea(0, CResRef("AR0200"));
    ASSERT_TRUE(m_map.Marshal());
    CWorldMap read;
    read.SetResRef(CResRef("SAVEDMAP"));
    ASSERT_EQ(read.GetNumAreas(0), 3u);
    EXPECT_EQ(read.GetArea(0, 1)->m_flags, 0xDu);
}

TEST_F(WorldMapTest, TheFileHolderGivesTheResourcesBytes) {
    m_map.m_resRef = CResRef("SENTMAP");
    m_map.EnterArea(0, CResRef("AR0200"));
    ASSERT_TRUE(m_map.Marshal());
    const std::vector<uint8_t> image = m_map.MarshalImage();
    CWorldMapFile file(CResRef("SENTMAP"));
    ASSERT_EQ(file.GetDataSize(), image.size());
    ASSERT_NE(file.GetData(), nullptr);
    EXPECT_EQ(std::vector<uint8_t>(file.GetData(), file.GetData() + file.GetDataSize()), image);

    CWorldMapFile missing(CResRef("NOSUCH"));
    EXPECT_EQ(missing.GetData(), nullptr);
    EXPECT_EQ(missing.GetDataSize(), 0u);
    // Braces are needed here: with round brackets the line would declare a function instead of an
    // object.
    CWorldMapFile unnamed{CResRef()};
    EXPECT_EQ(unnamed.GetData(), nullptr);
}

TEST_F(WorldMapTest, LinksAreListedNorthSouthWestEast) {
    // AR0100: north 0..1, east 2; AR0200: south 3.
    EXPECT_EQ(m_map.GetAllLinks(0, 0), (std::vector<uint32_t>{0, 1, 2}));
    EXPECT_EQ(m_map.GetAllLinks(0, 1), (std::vector<uint32_t>{3}));
    EXPECT_TRUE(m_map.GetAllLinks(0, 9).empty());
    // The search goes by source and destination area and gives an index into the whole map's link
    // list, not a place within one direction. Area 2 has no links, so its search ends in -1.
    EXPECT_EQ(m_map.GetLinkIndex(0, 0, 2), 2);
    EXPECT_EQ(m_map.GetLinkIndex(0, 0, 1), 0) << "the first of two";
    EXPECT_EQ(m_map.GetLinkIndex(0, 2, 0), -1);
    EXPECT_EQ(m_map.FindSourceAreaIndex(0, 3), 1);
    EXPECT_EQ(m_map.FindSourceAreaIndex(0, 4), -1);
}

TEST_F(WorldMapTest, EachDirectionsLinksAreCountedAndReachedByIndex) {
    // AR0100: north 0..1, east 2; AR0200: south 3; AR0300 none.
    struct CCase {
        uint32_t area;
        uint32_t north, south, west, east;
    };
    // Area 9 is not on the map and counts as having no links, just like AR0300, which exists
    // without any.
    for (const CCase& c : {CCase{0, 2, 0, 0, 1}, CCase{1, 0, 1, 0, 0}, CCase{2, 0, 0, 0, 0}, CCase{9, 0, 0, 0, 0}}) {
        SCOPED_TRACE(c.area);
        EXPECT_EQ(m_map.GetNumNorthLinks(0, c.area), c.north);
        EXPECT_EQ(m_map.GetNumSouthLinks(0, c.area), c.south);
        EXPECT_EQ(m_map.GetNumWestLinks(0, c.area), c.west);
        EXPECT_EQ(m_map.GetNumEastLinks(0, c.area), c.east);
    }
    const auto* links = m_map.m_maps[0].m_links.data();
    EXPECT_EQ(m_map.GetNorthLink(0, 0, 0), &links[0]);
    EXPECT_EQ(m_map.GetNorthLink(0, 0, 1), &links[1]);
    EXPECT_EQ(m_map.GetNorthLink(0, 0, 2), nullptr) << "past the count";
    EXPECT_EQ(m_map.GetEastLink(0, 0, 0), &links[2]);
    EXPECT_EQ(m_map.GetSouthLink(0, 1, 0), &links[3]);
    EXPECT_EQ(m_map.GetWestLink(0, 0, 0), nullptr);
    EXPECT_EQ(m_map.GetNorthLink(1, 0, 0), nullptr) << "no such map";
    // A range that points past the map's links gives no record.
    m_map.GetArea(0, 2)->m_linkFirst[CWorldMap::DIRECTION_EAST] = 0xFFFFFFFFu;
    m_map.GetArea(0, 2)->m_linkCount[CWorldMap::DIRECTION_EAST] = 2;
    EXPECT_EQ(m_map.GetNumEastLinks(0, 2), 2u);
    EXPECT_EQ(m_map.GetEastLink(0, 2, 1), nullptr);
}

TEST_F(WorldMapTest, TheMapsSizeIsItsRecords) {
    CWorldMapWriter::CMap wide = ThreeAreas();
    wide.m_width = 1920;
    // Read as a signed number this would be -1. The expected result is the largest signed value
    // instead, so the size never turns negative.
    wide.m_height = 0xFFFFFFFFu;
    const std::vector<unsigned char> bytes = CWorldMapWriter().Map(ThreeAreas()).Map(wide).Build();
    ASSERT_TRUE(m_map.Read(bytes.data(), bytes.size()));
    EXPECT_EQ(m_map.GetMapSize(0).cx, 800);
    EXPECT_EQ(m_map.GetMapSize(0).cy, 600);
    EXPECT_EQ(m_map.GetMapSize(1).cx, 1920);
    EXPECT_EQ(m_map.GetMapSize(1).cy, INT32_MAX) << "a size past what a pixel count can be is held at the largest";
    EXPECT_EQ(m_map.GetMapSize(2).cx, 0) << "no such map";
}

TEST_F(WorldMapTest, LeavingThroughAnEdgeRevealsItsNeighbours) {
    // AR0100's east link leads to AR0300; its north links to AR0200.
    struct CCase {
        uint32_t before, after;
    };
    // A neighbour changes only if 0x2 is set and the visited bit 0x8 is clear; it then gains 0x5,
    // so 0x2 becomes 0x7. With 0xA the visited bit blocks the change, and with 0x0 the needed bit
    // is missing.
    const CCase cases[] = {{0x2, 0x7}, {0xA, 0xA}, {0x0, 0x0}, {0x3, 0x7}};
    for (const CCase& c : cases) {
        m_map.GetArea(0, 2)->m_flags = c.before;
        m_map.GetArea(0, 1)->m_flags = 0x2;
        m_map.LeaveAreaEast(0, CResRef("AR0100"));
        EXPECT_EQ(m_map.GetArea(0, 2)->m_flags, c.after) << c.before;
        EXPECT_EQ(m_map.GetArea(0, 1)->m_flags, 0x2u) << "the north neighbour is left alone";
    }
    // The area being left may be given by its second name too. Two north links lead to AR0200, and
    // reaching it twice gives the same flags as once.
    m_map.LeaveAreaNorth(0, CResRef("CITY"));
    EXPECT_EQ(m_map.GetArea(0, 1)->m_flags, 0x7u);
}

namespace {

// Four areas on one map, all shown and reachable: A (0) leads north to B and south to C, B and C
// lead to D.
CWorldMapWriter::CMap Diamond(uint32_t toB, uint32_t toC, uint32_t bToD, uint32_t cToD) {
    // Link indices follow the arguments: 0 is A to B, 1 is A to C, 2 is B to D and 3 is C to D.
    // The way through B is thus {0, 2} and the way through C {1, 3}.
    CWorldMapWriter::CMap map;
    map.m_areas = {
        {"AREAA", "", 0x5, {0, 0, 1, 0}, {1, 0, 1, 0}},
        {"AREAB", "", 0x5, {2, 0, 0, 0}, {1, 0, 0, 0}},
        {"AREAC", "", 0x5, {3, 0, 0, 0}, {1, 0, 0, 0}},
        {"AREAD", "", 0x5, {}, {}},
    };
    map.m_links = {{1, "", 0, toB}, {2, "", 0, toC}, {3, "", 0, bToD}, {3, "", 0, cToD}};
    return map;
}

// Builds and reads the layout, then asks for the route as link indices. An area given as hidden
// keeps only the shown bit and loses 0x4, so routes may not enter it; 99 hides none.
std::optional<std::vector<uint32_t>> Route(const CWorldMapWriter::CMap& layout, uint32_t from, uint32_t to,
                                           uint32_t hidden = 99) {
    const std::vector<unsigned char> bytes = CWorldMapWriter().Map(layout).Build();
    CWorldMap map;
    // A layout that cannot be read gives a route no case expects, so it fails the comparison
    // instead of passing for a missing path.
    if (!map.Read(bytes.data(), bytes.size())) return std::vector<uint32_t>{999};
    if (hidden != 99) map.GetArea(0, hidden)->m_flags = 0x1;
    return map.GetShortestPath(0, from, to);
}

} // namespace

TEST(WorldMapRoutes, TheCheapestRouteWinsAndTiesGoToTheLastReached) {
    using CRoute = std::optional<std::vector<uint32_t>>;
    struct CCase {
        const char* what;
        CRoute route;
        CRoute expected;
    };
    // Costs are the sums of travel times. With 2 + 3 on both sides the tie goes through C; with 1
    // + 3 against 2 + 3, B wins. An empty route means the start is the goal, while no value means
    // there is no way. With B hidden, the way through C is taken at 9 + 1 although B would cost 2.
    const CCase cases[] = {
        {"equal: the later expansion (south) wins", Route(Diamond(2, 2, 3, 3), 0, 3), std::vector<uint32_t>{1, 3}},
        {"a cheaper first link wins", Route(Diamond(1, 2, 3, 3), 0, 3), std::vector<uint32_t>{0, 2}},
        {"a cheaper second leg wins", Route(Diamond(2, 2, 1, 5), 0, 3), std::vector<uint32_t>{0, 2}},
        {"to itself", Route(Diamond(1, 1, 1, 1), 2, 2), std::vector<uint32_t>{}},
        {"not reachable", Route(Diamond(1, 1, 1, 1), 0, 3, 3), std::nullopt},
        {"around an unreachable area", Route(Diamond(1, 9, 1, 1), 0, 3, 1), std::vector<uint32_t>{1, 3}},
        {"no path back", Route(Diamond(1, 1, 1, 1), 3, 0), std::nullopt},
        {"from outside the map", Route(Diamond(1, 1, 1, 1), 4, 0), std::nullopt},
        {"to outside the map", Route(Diamond(1, 1, 1, 1), 0, 7), std::nullopt},
        // Through B the sum passes 2^32: held at the top it loses to C's 0x40; wrapped to 0xF it
        // would win.
        {"sums saturate", Route(Diamond(0x10, 0x20, 0xFFFFFFFFu, 0x20), 0, 3), std::vector<uint32_t>{1, 3}},
    };
    for (const CCase& c : cases)
        EXPECT_EQ(c.route, c.expected) << c.what;
}

TEST(WorldMapRoutes, TwoLinksBetweenAPairNameTheFirstInListOrder) {
    // A's north link to B costs 5, its east link to B costs 1: the search takes the east one,
    // the route names the north one.
    CWorldMapWriter::CMap map;
    map.m_areas = {{"AREAA", "", 0x5, {0, 0, 0, 1}, {1, 0, 0, 1}}, {"AREAB", "", 0x5, {}, {}}};
    map.m_links = {{1, "", 0, 5}, {1, "", 0, 1}};
    // So a route's link times need not add up to the cost that chose it: link 0 is named at 5,
    // though the search went by 1.
    EXPECT_EQ(Route(map, 0, 1), std::vector<uint32_t>{0});
}

TEST(WorldMapAdd, AnAreaJoinsWithItsOwnAndInboundLinks) {
    // A (x 10) leads north to B, B (x 20) south to A; both laid out north, east, south, west.
    CWorldMapWriter::CMap layout;
    layout.m_areas = {{"AREAA", "", 0x5, {0, 1, 1, 1}, {1, 0, 0, 0}, 10, 0},
                      {"AREAB", "", 0x5, {1, 2, 1, 1}, {0, 0, 1, 0}, 20, 0}};
    layout.m_links = {{1, "", 0, 1}, {0, "", 0, 1}};
    const std::vector<unsigned char> bytes = CWorldMapWriter().Map(layout).Build();
    CWorldMap map;
    ASSERT_TRUE(map.Read(bytes.data(), bytes.size()));

    CWorldMap::CWorldMapArea added;
    added.m_resArea = CResRef("AREAC");
    added.m_flags = 0x5;
    added.m_x = 10; // where A stands
    // Only the count is given. The start of the range is found by AddArea, which places the area's
    // own links behind those already there.
    added.m_linkCount[CWorldMap::DIRECTION_NORTH] = 1;
    CWorldMap::CWorldMapLinks own;
    own.m_destination = 0;
    own.m_travelTime = 4;
    CWorldMap::CWorldMapLinks inbound;
    // For an inbound link this field first holds the area it comes from. AddArea turns it into the
    // new area's index, so it reads 2 once stored.
    inbound.m_destination = 1; // from B
    inbound.m_travelTime = 2;
    // The direction at the source area travels as a digit character in this byte of the record. It
    // is cleared to 0 on storing, as checked below.
    inbound.m_record[0x4C] = '1'; // east
    map.AddArea(0, added, {own}, {inbound});
    EXPECT_EQ(map.GetNumAreas(0), 2u) << "the place is taken";

    // The first attempt was refused because A already stands at x 10, y 0. Only the position
    // changes here, so the position alone decided it.
    added.m_x = 30;
    map.AddArea(0, added, {own}, {inbound});
    ASSERT_EQ(map.GetNumAreas(0), 3u);
    ASSERT_EQ(map.m_maps[0].m_links.size(), 4u);
    // B's empty east range began at 1, so the new link goes in there and pushes B's south link
    // from 1 to 2. Link indices held from before the call may therefore name other links
    // afterwards.
    EXPECT_EQ(map.GetAllLinks(0, 1), (std::vector<uint32_t>{2, 1})) << "B: south, then the new east link";
    EXPECT_EQ(map.m_maps[0].m_links[1].m_destination, 2u);
    EXPECT_EQ(map.m_maps[0].m_links[1].m_record[0x4C], 0);
    EXPECT_EQ(map.m_maps[0].m_links[2].m_destination, 0u);
    EXPECT_EQ(map.GetAllLinks(0, 2), (std::vector<uint32_t>{3}));
    EXPECT_EQ(map.m_maps[0].m_links[3].m_destination, 0u);
    EXPECT_EQ(map.GetShortestPath(0, 1, 2), std::vector<uint32_t>{1});
    // The way back uses C's own link 3 to A and then link 0 to B, which shows that ranges before
    // the insertion kept their place and the later ones were shifted.
    EXPECT_EQ(map.GetShortestPath(0, 2, 1), (std::vector<uint32_t>{3, 0}));

    // The written map reads back the same.
    const std::vector<uint8_t> image = map.MarshalImage();
    CWorldMap back;
    ASSERT_TRUE(back.Read(image.data(), image.size()));
    EXPECT_EQ(back.GetAllLinks(0, 1), (std::vector<uint32_t>{2, 1}));
}
