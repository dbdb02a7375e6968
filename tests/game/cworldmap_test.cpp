#include "game/cworldmap.h"

#include <gtest/gtest.h>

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
    CWorldMapWriter::CMap map;
    map.m_areas = {
        {"AR0100", "CITY", 0x4, {0, 0, 0, 2}, {2, 0, 0, 1}},
        {"AR0200", "", 0x1, {3, 0, 3, 0}, {0, 0, 1, 0}},
        {"AR0300", "", 0x8, {}, {}},
    };
    map.m_links = {{1, "AR9000", 10}, {1, "", 20}, {2, "AR9001", 30}, {0, "AR9002", 40}};
    return map;
}

std::vector<uint32_t> Probabilities(const CWorldMap& map) {
    std::vector<uint32_t> out;
    for (const CWorldMap::CWorldMapLinks& link : map.m_maps[0].m_links)
        out.push_back(link.m_encounterProbability);
    return out;
}

class WorldMapTest : public CTextResourceTest {
  protected:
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
    EXPECT_EQ(Probabilities(m_map), (std::vector<uint32_t>{77, 20, 30, 40}));
    m_map.SetEncounterProbability("AR0100", "AR0300", 5);
    EXPECT_EQ(Probabilities(m_map), (std::vector<uint32_t>{77, 20, 5, 40}));
    // Not a link of AR0200, not a first name, not an area.
    m_map.SetEncounterProbability("AR0200", "AR0300", 1);
    m_map.SetEncounterProbability("CITY", "AR0200", 1);
    m_map.SetEncounterProbability("AR0100", "AR7777", 1);
    EXPECT_EQ(Probabilities(m_map), (std::vector<uint32_t>{77, 20, 5, 40}));
}

TEST_F(WorldMapTest, DamagedImagesAreRefusedAndLeaveTheMapEmpty) {
    auto patch = [](std::vector<unsigned char> bytes, size_t at, uint32_t value) {
        for (int i = 0; i < 4; ++i)
            bytes[at + static_cast<size_t>(i)] = static_cast<unsigned char>(value >> (8 * i));
        return bytes;
    };
    const size_t map = 16;
    const size_t firstArea = 16 + 184;
    struct Case {
        const char* what;
        std::vector<unsigned char> bytes;
    };
    std::vector<unsigned char> signature = m_bytes;
    signature[4] = 'X';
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
    };
    for (const Case& c : cases) {
        CWorldMap map;
        ASSERT_TRUE(map.Read(m_bytes.data(), m_bytes.size()));
        EXPECT_FALSE(map.Read(c.bytes.data(), c.bytes.size())) << c.what;
        EXPECT_EQ(map.GetNumMaps(), 0u) << c.what;
    }
    EXPECT_FALSE(m_map.Read(nullptr, 0));
}

TEST_F(WorldMapTest, TheResourceOfTheNameIsRead) {
    Serve("WORLDMAP", 1015, std::string_view(reinterpret_cast<const char*>(m_bytes.data()), m_bytes.size()));
    CWorldMap map;
    map.SetResRef(CResRef("WORLDMAP"));
    EXPECT_EQ(map.GetNumAreas(0), 3u);
    map.SetResRef(CResRef("NOMAP"));
    EXPECT_EQ(map.GetNumMaps(), 0u);
    EXPECT_EQ(map.m_resRef, CResRef("NOMAP"));
}

TEST_F(WorldMapTest, EnteringAnAreaMarksItVisitedAndShownAndSaysWhetherThatChangedIt) {
    const CResRef third = m_map.GetArea(0, 2)->m_resArea;
    struct Case {
        CResRef name;
        uint32_t map;
        int changed;
        uint32_t index;
        uint32_t flags;
    };
    const Case cases[] = {
        {CResRef("AR0200"), 0, 1, 1, 0x9},
        {CResRef("AR0200"), 0, 0, 1, 0x9}, // the second time changes nothing
        {CResRef("CITY"), 0, 1, 0, 0xD},   // by its second name
        {third, 0, 1, 2, 0x9},             // visited before, shown only now
        {CResRef("AR7777"), 0, 0, 0, 0xD},
        {CResRef("AR0200"), 1, 0, 1, 0x9}, // no such map
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.GetResRefStr());
        EXPECT_EQ(m_map.EnterArea(c.map, c.name), c.changed);
        EXPECT_EQ(m_map.GetArea(0, c.index)->m_flags, c.flags);
    }
}
