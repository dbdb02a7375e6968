#include "area/csearchbitmap.h"

#include "ImageWriters.h"
#include "WorldTest.h"
#include "object/cgameobject.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr int BITMAP_RESOURCE_TYPE = 1;
constexpr uint32_t WALL = 0; // impassable in the default terrain table
constexpr uint32_t OPEN = 1;

class SearchMap : public CWorldTest {
  protected:
    // A map of width x height cells of the terrain given row by row ('#' wall, '.' open).
    CSearchBitmap& Map(const std::vector<std::string>& rows) {
        CBmpImage image;
        image.width = static_cast<int32_t>(rows[0].size());
        image.height = static_cast<int32_t>(rows.size());
        image.bits = 4;
        image.palette = CPaletteColours(16, 0);
        for (const std::string& row : rows)
            for (char cell : row)
                image.pixels.push_back(cell == '#' ? WALL : OPEN);
        const CImageBytes bytes = CBmpWriter::Build(image);
        Serve("MAPSR", BITMAP_RESOURCE_TYPE,
              std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
        m_area->m_searchBitmap.Init(m_area, "MAPSR");
        return m_area->m_searchBitmap;
    }
    static const uint8_t* Table() { return CGameObject::DEFAULT_TERRAIN_TABLE; }
};

TEST_F(SearchMap, TheNearestOpenCellIsFoundRingByRingAndFirstOnTheAskedSide) {
    CSearchBitmap& map = Map({
        ".......",
        ".......",
        "..###..",
        "..###..",
        "..###..",
        ".......",
        ".......",
    });
    struct Case {
        int16_t direction;
        CPoint found;
    };
    // From the wall's centre (3, 3): whole rings find the top-left first; the south pass scans
    // the lower half ring from its top row, the east pass the right half from its top row.
    const Case cases[] = {{-1, {1, 1}}, {0, {1, 3}}, {12, {3, 1}}, {8, {1, 1}}, {7, {1, 1}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.direction);
        EXPECT_EQ(c.found, map.GetNearestOpenSquare(CPoint(3, 3), Table(), 3, c.direction));
    }
    // An open cell is its own answer; a mover too big for any gap keeps the cell it asked for.
    EXPECT_EQ(CPoint(0, 0), map.GetNearestOpenSquare(CPoint(0, 0), Table(), 3, -1));
    EXPECT_EQ(CPoint(3, 3), map.GetNearestOpenSquare(CPoint(3, 3), Table(), 20, -1));
}

TEST_F(SearchMap, CostsCountTheFootprintAndWhatStandsOnIt) {
    CSearchBitmap& map = Map({
        ".....",
        ".....",
        "...#.",
        ".....",
        ".....",
    });
    int16_t terrain = -1;
    struct Case {
        CPoint cell;
        uint8_t size;
        uint8_t dynamic; // the byte of cell (1, 1)
        int kindOneBlocks;
        uint8_t cost;
    };
    const Case cases[] = {
        {{1, 1}, 3, 0x00, 1, 5},   {{3, 2}, 3, 0x00, 1, 255}, {{2, 2}, 3, 0x00, 1, 5}, {{2, 2}, 4, 0x00, 1, 255},
        {{1, 1}, 3, 0x10, 1, 255}, {{1, 1}, 3, 0x80, 1, 255}, {{1, 1}, 3, 0x02, 0, 5}, {{1, 1}, 3, 0x02, 1, 255},
        {{1, 2}, 4, 0x80, 1, 255}, {{1, 2}, 4, 0x00, 1, 5},   {{1, 3}, 4, 0x80, 1, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.cell.x << "," << c.cell.y << " size " << int(c.size) << " byte "
                                        << int(c.dynamic));
        map.m_pDynamic[1 * 5 + 1] = c.dynamic;
        EXPECT_EQ(c.cost, map.GetCost(c.cell, Table(), c.size, terrain, c.kindOneBlocks));
    }
    map.m_pDynamic[1 * 5 + 1] = 0x80;
    EXPECT_EQ(255, map.GetMobileCost(CPoint(1, 1), Table(), 3, 0));
    map.m_pDynamic[1 * 5 + 1] = 0x02;
    EXPECT_EQ(0, map.GetMobileCost(CPoint(1, 1), Table(), 3, 0));
    EXPECT_EQ(Table()[8], map.GetMobileCost(CPoint(1, 1), Table(), 3, 1));
    EXPECT_EQ(0, map.GetTerrain(CPoint(3, 2)));
    EXPECT_EQ(1, map.GetTerrain(CPoint(0, 0)));
    EXPECT_EQ(0, map.GetTerrain(CPoint(9, 9)));
}

} // namespace
