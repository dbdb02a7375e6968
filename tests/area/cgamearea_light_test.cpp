// The light colour and the height offset object renderers read at a point, the dynamic height
// creatures raise, zoom requests and the screen flash's countdown values, on areas loaded from
// area images with their light, height and search maps.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "AreaWriter.h"
#include "GameDataWriters.h"
#include "ImageWriters.h"
#include "WorldTest.h"
#include "area/cgamearea.h"
#include "object/cgameobject.h"

namespace {

constexpr const char* LAYOUT = "LITEWD";
constexpr uint8_t FRONT = CGameObject::LIST_FRONT;
constexpr uint8_t BACK = CGameObject::LIST_BACK;
constexpr uint8_t FLIGHT = CGameObject::LIST_FLIGHT;

class AreaLight : public CWorldTest {
  protected:
    // A layout of 2 x 2 tiles: 128 x 128 pixels, 8 x 10 (and a bit) search-map cells.
    void SetUp() override {
        CWorldTest::SetUp();
        ServeBytes(LAYOUT, CGameArea::RESOURCE_TYPE_WED, WriteWed(CWedFile{"V1.3", {{2, 2}}, 0, true}).bytes);
        ServeRgb("LITEWDLM", 8, 11, std::vector<uint32_t>(88, 0x00808080));
        ServeIndexed("LITEWDSR", 8, 11, std::vector<uint32_t>(88, 1));
    }

    static void ServeBytes(const char* name, int type, const std::vector<unsigned char>& bytes) {
        Serve(name, type, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    }
    // A 24-bit bitmap; pixels 0x00RRGGBB row by row from the top.
    static void ServeRgb(const char* name, int32_t width, int32_t height, std::vector<uint32_t> pixels) {
        CBmpImage image;
        image.width = width;
        image.height = height;
        image.bits = 24;
        image.pixels = std::move(pixels);
        ServeBytes(name, CGameArea::RESOURCE_TYPE_BITMAP, CBmpWriter::Build(image));
    }
    // An 8-bit palette bitmap of indices.
    static void ServeIndexed(const char* name, int32_t width, int32_t height, std::vector<uint32_t> indices) {
        CBmpImage image;
        image.width = width;
        image.height = height;
        image.bits = 8;
        image.pixels = std::move(indices);
        image.palette.assign(256, 0);
        ServeBytes(name, CGameArea::RESOURCE_TYPE_BITMAP, CBmpWriter::Build(image));
    }
    // A height map of the search map's size, level everywhere but the cells given.
    static void ServeHeights(std::vector<std::pair<CPoint, uint32_t>> cells) {
        std::vector<uint32_t> values(88, CGameArea::HEIGHT_LEVEL);
        for (const auto& [cell, value] : cells)
            values[static_cast<size_t>(cell.y) * 8 + static_cast<size_t>(cell.x)] = value;
        ServeIndexed("LITEWDHT", 8, 11, values);
    }

    void Load(uint16_t areaType = 0) {
        CAreaWriter writer;
        std::memcpy(writer.Header().m_areaWED, LAYOUT, std::strlen(LAYOUT));
        writer.Header().m_areaType = areaType;
        std::vector<uint8_t> image = writer.Build();
        ASSERT_EQ(m_area->Unmarshal(image.data(), static_cast<int>(image.size()), 0), 1);
    }
};

} // namespace

TEST_F(AreaLight, HeightIsEightMinusTheMapValueHeldToSeven) {
    ServeHeights({{CPoint(0, 0), 0}, {CPoint(1, 0), 15}, {CPoint(2, 0), 3}, {CPoint(3, 0), 12}, {CPoint(4, 0), 255}});
    Load();
    const struct {
        CPoint point;
        int32_t offset;
    } cases[] = {
        {CPoint(5, 5), 7},    // 0: 8, held to 7
        {CPoint(20, 11), -7}, // 15
        {CPoint(32, 0), 5},   // 3
        {CPoint(63, 6), -4},  // 12
        {CPoint(64, 0), -7},  // 255
        {CPoint(100, 60), 0}, // level ground
        {CPoint(20, 12), 0},  // the cell below 15
    };
    for (const auto& c : cases) {
        EXPECT_EQ(m_area->GetHeightOffset(c.point, BACK), c.offset) << c.point.x << "," << c.point.y;
        EXPECT_EQ(m_area->GetHeightOffset(c.point, FLIGHT), 0) << c.point.x << "," << c.point.y;
    }
}

// The area is 128 x 128: the edges themselves still have a height, a pixel beyond none.
TEST_F(AreaLight, TheAreaEdgesHaveAHeightAndBeyondThemNone) {
    std::vector<std::pair<CPoint, uint32_t>> all;
    for (int y = 0; y < 11; ++y)
        for (int x = 0; x < 8; ++x)
            all.push_back({CPoint(x, y), 4});
    ServeHeights(all);
    Load();
    const struct {
        CPoint point;
        int32_t offset;
    } cases[] = {
        {CPoint(128, 50), 4}, {CPoint(50, 128), 4}, {CPoint(128, 128), 4}, {CPoint(0, 0), 4},
        {CPoint(129, 50), 0}, {CPoint(50, 129), 0}, {CPoint(-1, 50), 0},   {CPoint(50, -100), 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(m_area->GetHeightOffset(c.point, FRONT), c.offset) << c.point.x << "," << c.point.y;
}

TEST_F(AreaLight, ARaisedCellLowersOnlyTheFrontList) {
    ServeHeights({{CPoint(2, 2), 3}});
    Load();
    const CPoint level(8, 8);
    const CPoint hill(40, 30); // cell (2, 2), height +5
    m_area->IncrHeightDynamic(level);
    m_area->IncrHeightDynamic(hill);
    EXPECT_EQ(m_area->GetHeightOffset(level, FRONT), -7);
    EXPECT_EQ(m_area->GetHeightOffset(level, BACK), 0);
    EXPECT_EQ(m_area->GetHeightOffset(hill, FRONT), -2);
    EXPECT_EQ(m_area->GetHeightOffset(hill, BACK), 5);
    // One byte serves a pair of cells: (0, 0) and (1, 0) rise together.
    EXPECT_EQ(m_area->GetHeightOffset(CPoint(20, 8), FRONT), -7);
    EXPECT_EQ(m_area->GetHeightOffset(CPoint(40, 8), FRONT), 0);

    // Raising twice stays raised once; one lowering levels it.
    m_area->IncrHeightDynamic(level);
    m_area->DecrHeightDynamic(level);
    EXPECT_EQ(m_area->GetHeightOffset(level, FRONT), 0);
    m_area->DecrHeightDynamic(level);
    EXPECT_EQ(m_area->m_pDynamicHeight[0], 0);
}

// Creatures stand down to -100 and the search map may end before the area does: such points
// reach no byte, in the writes as in the front-list read.
TEST_F(AreaLight, DynamicHeightIgnoresPointsOffTheSearchMap) {
    ServeHeights({});
    Load();
    const size_t bytes = 8 * 11;
    const std::vector<uint8_t> before(m_area->m_pDynamicHeight, m_area->m_pDynamicHeight + bytes);
    for (const CPoint& point :
         {CPoint(-100, -100), CPoint(-1, 5), CPoint(5, -1), CPoint(128, 5), CPoint(5, 132), CPoint(100000, 100000)}) {
        m_area->IncrHeightDynamic(point);
        m_area->DecrHeightDynamic(point);
        m_area->IncrHeightDynamic(point);
        EXPECT_EQ(m_area->GetHeightOffset(point, FRONT), 0) << point.x << "," << point.y;
    }
    EXPECT_EQ(std::vector<uint8_t>(m_area->m_pDynamicHeight, m_area->m_pDynamicHeight + bytes), before);
}

TEST_F(AreaLight, WithoutAHeightMapEveryOffsetIsZero) {
    Load();
    m_area->IncrHeightDynamic(CPoint(8, 8));
    EXPECT_EQ(m_area->GetHeightOffset(CPoint(8, 8), FRONT), 0);
}

// The light map's pixels come back as red | green << 8 | blue << 16, interpolated over 16 x 12
// cells.
TEST_F(AreaLight, TintInterpolatesOverSixteenByTwelveCells) {
    // 8 x 11 pixels at the default scale of 16 x 12 (a 128 x 128 area).
    std::vector<uint32_t> pixels(88, 0);
    pixels[0] = 0x00102030; // (0, 0): red 0x10, green 0x20, blue 0x30
    pixels[1] = 0x00A02030; // (1, 0)
    pixels[8] = 0x00100000; // (0, 1)
    pixels[9] = 0x00A00000; // (1, 1)
    ServeRgb("LITEWDLM", 8, 11, pixels);
    Load();
    ASSERT_EQ(m_area->m_lightMapScale, CSize(16, 12));
    const struct {
        CPoint point;
        uint32_t tint;
    } cases[] = {
        {CPoint(0, 0), 0x302010},   // the pixel itself
        {CPoint(8, 0), 0x302058},   // half way right: red (0x10 * 8 + 0xA0 * 8) / 16
        {CPoint(0, 6), 0x181010},   // half way down: green and blue halve
        {CPoint(8, 6), 0x181058},   //
        {CPoint(15, 11), 0x040297}, // red (0x10 + 0xA0 * 15) / 16; green 0x20 / 12, blue 0x30 / 12
    };
    for (const auto& c : cases)
        EXPECT_EQ(m_area->GetTintColor(c.point, FRONT), c.tint) << c.point.x << "," << c.point.y;
}

// A light map at half the resolution picks its pixels at 32 x 24 per pixel, but the weights
// still run over 16 x 12.
TEST_F(AreaLight, TintWeightsIgnoreTheLightMapScale) {
    std::vector<uint32_t> pixels(4 * 6, 0);
    pixels[1] = 0x00C00000; // (1, 0): red 0xC0
    ServeRgb("LITEWDLM", 4, 6, pixels);
    Load();
    ASSERT_EQ(m_area->m_lightMapScale, CSize(32, 21));
    // x 24: pixel 0, fx 8: half of (1, 0)'s red.
    EXPECT_EQ(m_area->GetTintColor(CPoint(24, 0), BACK), 0x000060u);
    // x 40: pixel 1 itself, fx 8: half of pixel 2's (0) and half of its own.
    EXPECT_EQ(m_area->GetTintColor(CPoint(40, 0), BACK), 0x000060u);
}

TEST_F(AreaLight, TheLastColumnAndRowAreTheirOwnNeighbours) {
    std::vector<uint32_t> pixels(88, 0x00000000);
    pixels[7] = 0x00FF0000;          // (7, 0): the last column
    pixels[10 * 8 + 3] = 0x0000FF00; // (3, 10): the last row
    ServeRgb("LITEWDLM", 8, 11, pixels);
    Load();
    EXPECT_EQ(m_area->GetTintColor(CPoint(7 * 16 + 15, 0), FRONT), 0x0000FFu);
    EXPECT_EQ(m_area->GetTintColor(CPoint(3 * 16, 10 * 12 + 11), FRONT), 0x00FF00u);
}

TEST_F(AreaLight, UnreadableLightIsWhite) {
    Load();
    EXPECT_EQ(m_area->GetTintColor(CPoint(10, 10), FRONT), 0x808080u);
    EXPECT_EQ(m_area->GetTintColor(CPoint(10, 10), FLIGHT), CGameArea::TINT_NONE);
    EXPECT_EQ(m_area->GetTintColor(CPoint(-1, 10), FRONT), CGameArea::TINT_NONE);
    EXPECT_EQ(m_area->GetTintColor(CPoint(10, -12), FRONT), CGameArea::TINT_NONE);
    EXPECT_EQ(m_area->GetTintColor(CPoint(5000, 10), FRONT), CGameArea::TINT_NONE);
    m_area->m_bmLum.SetRes(nullptr);
    EXPECT_EQ(m_area->GetTintColor(CPoint(10, 10), FRONT), CGameArea::TINT_NONE);
}

// An extended-night area blends its day and night maps by the view's day weight while both are
// in use, and takes one alone otherwise.
TEST_F(AreaLight, NightAndDayMapsBlendByTheDayWeight) {
    ServeBytes("LITEWDN", CGameArea::RESOURCE_TYPE_WED, WriteWed(CWedFile{"V1.3", {{2, 2}}, 0, true}).bytes);
    ServeRgb("LITEWDLM", 8, 11, std::vector<uint32_t>(88, 0x00C80000)); // red 200
    ServeRgb("LITEWDLN", 8, 11, std::vector<uint32_t>(88, 0x00640000)); // red 100
    Load(CAreaFileHeader::TYPE_EXTENDED_NIGHT);
    CVantorix& view = m_area->m_cVantorix;
    const struct {
        uint8_t state;
        uint8_t weight;
        uint32_t tint;
    } cases[] = {
        {CVantorix::MODE_DAY | CVantorix::MODE_NIGHT, 128, (100 * 127 + 200 * 128) / 256},
        {CVantorix::MODE_DAY | CVantorix::MODE_NIGHT, 255, (100 * 0 + 200 * 255) / 256},
        {CVantorix::MODE_DAY | CVantorix::MODE_NIGHT, 0, 100 * 255 / 256},
        {CVantorix::MODE_DAY, 0, 200},
        {CVantorix::MODE_NIGHT, 255, 100},
        {0, 255, 0}, // neither map in use
    };
    for (const auto& c : cases) {
        view.m_nLightState = c.state;
        view.m_nDayWeight = c.weight;
        EXPECT_EQ(m_area->GetTintColor(CPoint(20, 20), FRONT), c.tint) << int(c.state) << " " << int(c.weight);
    }
}

TEST_F(AreaLight, ZoomRequestsAreHeldWithinTheViewsLimits) {
    Load();
    m_area->m_cVantorix.InitViewPort(CRect(0, 0, 100, 80));
    const float in = CVantorix::MAXZOOM_IN, out = CVantorix::MAXZOOM_OUT;
    const struct {
        float request;
        float zoom;
    } cases[] = {{out * 2.0f, out}, {in / 10.0f, in}, {1.2f, 1.2f}, {in, in}, {out, out}};
    for (const auto& c : cases) {
        m_area->ZoomIn(c.request);
        EXPECT_FLOAT_EQ(m_area->m_cVantorix.m_fZoom, c.zoom) << c.request;
        EXPECT_EQ(m_area->m_cVantorix.m_rectViewPort.Width(), static_cast<int32_t>(100 * c.zoom)) << c.request;
    }
}
