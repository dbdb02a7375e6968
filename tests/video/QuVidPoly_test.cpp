// Polygons: the scan-line fills into software surfaces (general and convex, the six span
// writers, clipping, bottom-up surfaces, polygons past the static edge store and vertices
// far outside the surface), the point-in-polygon test with its vertex and outline rules,
// the shape test and the arc test.
#include "video/QuVidPoly.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// Differs from INK in each of its four bytes, so a pixel that took only part of a write matches
// neither constant. The alpha of 0x80 is also what the dithered cases start from: halved it reads
// 0x40.
constexpr uint32_t BACKGROUND = 0x80112233u;
constexpr uint32_t INK = 0xFF0000FFu;

// A surface of width x height pixels inside a larger block whose margin must stay
// untouched, so that a write outside the clip is seen (and, past the block, caught by the
// address sanitizer).
class CGuardedSurface {
  public:
    // Counted in pixels on all four sides. A stray write of up to 8 pixels past an edge lands in
    // memory the surface owns, where MarginUntouched finds it.
    static constexpr int MARGIN = 8;

    // m_pixels is sized from m_pitch, which works because m_pitch is declared before it; members
    // are initialised in declaration order. A 9 x 6 surface gets a pitch of 25 pixels and 22 rows,
    // 550 pixels in all.
    CGuardedSurface(int width, int height)
        : m_width(width), m_height(height), m_pitch(width + 2 * MARGIN),
          m_pixels(static_cast<size_t>(m_pitch) * (height + 2 * MARGIN), BACKGROUND) {}

    // First pixel inside the margin, for 9 x 6 index 8 * 25 + 8 = 208. The vector is never
    // resized, so the pointer holds for the life of the surface.
    uint32_t* Origin() { return &m_pixels[static_cast<size_t>(MARGIN) * m_pitch + MARGIN]; }
    // In bytes, unlike m_pitch, which counts pixels: 25 pixels give 100.
    int32_t Pitch() const { return m_pitch * 4; }
    // Coordinates are relative to Origin and not range checked. Values up to MARGIN pixels outside
    // the surface still read the margin; anything farther can leave the block or wrap into a
    // neighbouring row.
    uint32_t At(int x, int y) const { return m_pixels[static_cast<size_t>(MARGIN + y) * m_pitch + MARGIN + x]; }

    // One line per row: '#' for the ink, '.' for the background, '?' for anything else.
    std::string Picture() const {
        std::string picture;
        for (int y = 0; y < m_height; y++) {
            for (int x = 0; x < m_width; x++) {
                const uint32_t p = At(x, y);
                // The '?' keeps a wrong colour apart from a missing pixel, so a comparison with an
                // expected picture fails on either. A dithered or shaded pixel would show as '?'
                // too, which is why the writer test compares raw values.
                picture += p == INK ? '#' : p == BACKGROUND ? '.' : '?';
            }
            picture += '\n';
        }
        return picture;
    }

    // Walks the whole block in block coordinates, where the surface starts at (MARGIN, MARGIN),
    // not in the coordinates At takes. Pixels of the surface itself are skipped whatever they
    // hold.
    bool MarginUntouched() const {
        for (int y = 0; y < m_height + 2 * MARGIN; y++) {
            for (int x = 0; x < m_pitch; x++) {
                const bool inside = x >= MARGIN && x < MARGIN + m_width && y >= MARGIN && y < MARGIN + m_height;
                if (!inside && m_pixels[static_cast<size_t>(y) * m_pitch + x] != BACKGROUND) return false;
            }
        }
        return true;
    }

  private:
    int m_width, m_height, m_pitch;
    std::vector<uint32_t> m_pixels;
};

// Ends every row with a newline, the last one included, to match what Picture produces.
std::string Rows(std::initializer_list<const char*> rows) {
    std::string picture;
    for (const char* row : rows)
        picture += std::string(row) + "\n";
    return picture;
}

enum class Fill { General, Convex };

// Runs either fill on the same arguments and hands back its result. The colour comes last here but
// before the flags in the two methods, so a caller with its own colour must also give the flags.
// Origin stands for the top-left pixel of the clip, not for polygon point (0, 0), unless the clip
// starts there.
int FillWith(Fill fill, CVidPoly& poly, CGuardedSurface& surface, const CRect& clip,
             uint32_t flags = CVidPoly::FILL_SOLID, uint32_t colour = INK) {
    return fill == Fill::General
               ? poly.FillPoly(surface.Origin(), surface.Pitch(), clip, colour, flags, CPoint())
               : poly.FillConvexPoly(surface.Origin(), surface.Pitch(), clip, colour, flags, CPoint());
}

// ---------------------------------------------------------------------------------------
// Fills

TEST(VidPolyFill, ConvexShapesIncludeTheirRightColumnAndBottomRowInBothFills) {
    struct Case {
        const char* label;
        std::vector<CVIDPOLY_VERTEX> vertices;
        std::string picture;
    };
    // Corners are inclusive: x from 2 to 6 gives five columns and y from 1 to 4 gives four rows.
    // In the triangle both sides move one pixel per row, so row 1 covers columns 3 to 5 and row 4
    // all nine.
    const Case cases[] = {
        {"rectangle",
         {{2, 1}, {6, 1}, {6, 4}, {2, 4}},
         Rows({".........", "..#####..", "..#####..", "..#####..", "..#####..", "........."})},
        {"rectangle two rows high",
         {{1, 0}, {3, 0}, {3, 1}, {1, 1}},
         Rows({".###.....", ".###.....", ".........", ".........", ".........", "........."})},
        {"triangle with a horizontal bottom edge",
         {{4, 0}, {8, 4}, {0, 4}},
         Rows({"....#....", "...###...", "..#####..", ".#######.", "#########", "........."})},
    };
    for (const Case& c : cases) {
        for (Fill fill : {Fill::General, Fill::Convex}) {
            SCOPED_TRACE(std::string(c.label) + (fill == Fill::General ? " (general)" : " (convex)"));
            // Declared before poly and therefore destroyed after it, so the vertices are there for
            // as long as the polygon is in use.
            std::vector<CVIDPOLY_VERTEX> vertices = c.vertices;
            CVidPoly poly;
            poly.SetPoly(vertices.data(), static_cast<int32_t>(vertices.size()));
            CGuardedSurface surface(9, 6);
            EXPECT_EQ(FillWith(fill, poly, surface, CRect(0, 0, 9, 6)), 1);
            EXPECT_EQ(surface.Picture(), c.picture);
            EXPECT_TRUE(surface.MarginUntouched());
        }
    }
}

TEST(VidPolyFill, PairsFormTheSameShapeAsVertexRecords) {
    // Flat x, y numbers for the corners (2, 1), (6, 1), (6, 4) and (2, 4). The count passed below
    // is four vertices, not eight numbers.
    uint16_t pairs[] = {2, 1, 6, 1, 6, 4, 2, 4};
    CVidPoly poly;
    poly.SetPoly(pairs, 4);
    CGuardedSurface surface(9, 6);
    EXPECT_EQ(FillWith(Fill::General, poly, surface, CRect(0, 0, 9, 6)), 1);
    EXPECT_EQ(surface.Picture(), Rows({".........", "..#####..", "..#####..", "..#####..", "..#####..", "........."}));
}

TEST(VidPolyFill, GeneralFillFollowsTheEvenOddRule) {
    // A concave notch stays empty; a self-intersecting bow tie fills its two wings and not
    // the parts between its crossing edges; a pentagram leaves its centre empty.
    std::vector<CVIDPOLY_VERTEX> notch = {{0, 0}, {4, 0}, {6, 6}, {8, 0}, {12, 0}, {12, 10}, {0, 10}};
    // The diagonals cross at (10, 10). Row 3 is crossed at 0, 3, 17 and 20, so the fill covers
    // both ends and leaves (10, 3) empty.
    std::vector<CVIDPOLY_VERTEX> bowTie = {{0, 0}, {20, 20}, {20, 0}, {0, 20}};
    std::vector<CVIDPOLY_VERTEX> star;
    for (int k = 0; k < 5; k++) {
        // Visits the corners in the order 0, 2, 4, 1, 3, joining every second one, which makes the
        // outline cross itself. The start at minus 90 degrees puts the first corner at the top,
        // (20, 2), as y grows downwards.
        const double angle = -3.14159265358979 / 2 + (2 * k % 5) * 2 * 3.14159265358979 / 5;
        star.push_back({static_cast<uint16_t>(20 + std::lround(18 * std::cos(angle))),
                        static_cast<uint16_t>(20 + std::lround(18 * std::sin(angle)))});
    }
    struct Probe {
        int x, y;
        bool filled = true;
    };
    struct Case {
        const char* label;
        std::vector<CVIDPOLY_VERTEX>* vertices;
        std::vector<Probe> probes;
    };
    const Case cases[] = {
        {"notch", &notch, {{2, 2}, {10, 2}, {6, 8}, {6, 2, false}}},
        {"bow tie", &bowTie, {{2, 10}, {18, 10}, {10, 3, false}, {10, 17, false}}},
        {"pentagram", &star, {{20, 20, false}, {20, 6}, {7, 15}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        CVidPoly poly;
        poly.SetPoly(c.vertices->data(), static_cast<int32_t>(c.vertices->size()));
        CGuardedSurface surface(40, 40);
        // ASSERT stops the test here, so a fill that reports failure does not bury the cause under
        // failed probes.
        ASSERT_EQ(FillWith(Fill::General, poly, surface, CRect(0, 0, 40, 40)), 1);
        for (const Probe& p : c.probes) {
            EXPECT_EQ(surface.At(p.x, p.y) == INK, p.filled) << "at " << p.x << ", " << p.y << "\n"
                                                             << surface.Picture();
        }
    }
}

TEST(VidPolyFill, SpansAreCutToTheClipAndVerticesFarOutsideWriteNothingBeyondIt) {
    // A shape much larger than the clip, one vertex at the far end of the coordinate range:
    // every pixel of the clip is filled and nothing around it.
    std::vector<CVIDPOLY_VERTEX> vertices = {{0, 0}, {65535, 3}, {60, 65535}, {0, 50}};
    for (Fill fill : {Fill::General, Fill::Convex}) {
        SCOPED_TRACE(fill == Fill::General ? "general" : "convex");
        CVidPoly poly;
        poly.SetPoly(vertices.data(), 4);
        CGuardedSurface surface(10, 6);
        // The surface pointer addresses the clip's top-left pixel, (20, 10) of the polygon.
        EXPECT_EQ(FillWith(fill, poly, surface, CRect(20, 10, 30, 16)), 1);
        EXPECT_EQ(surface.Picture(),
                  Rows({"##########", "##########", "##########", "##########", "##########", "##########"}));
        EXPECT_TRUE(surface.MarginUntouched());
    }

    // Spans wholly left, right, above or below the clip write nothing.
    std::vector<CVIDPOLY_VERTEX> away = {{0, 0}, {5, 0}, {5, 5}, {0, 5}};
    // The square lies to the left of the first clip, to the right of the second and above the
    // third. The results of the fills are not checked here, only that no pixel changed.
    for (const CRect& clip : {CRect(10, 0, 20, 6), CRect(-20, 0, -10, 6), CRect(0, 10, 10, 16)}) {
        CVidPoly poly;
        poly.SetPoly(away.data(), 4);
        CGuardedSurface surface(10, 6);
        FillWith(Fill::General, poly, surface, clip);
        FillWith(Fill::Convex, poly, surface, clip);
        EXPECT_EQ(surface.Picture().find('#'), std::string::npos);
        EXPECT_TRUE(surface.MarginUntouched());
    }
}

TEST(VidPolyFill, WritersColourShadeHalveAlphaAndMirror) {
    // Rows 0 to 2, columns 0 to 9 of a clip 100 wide, in a colour without alpha.
    std::vector<CVIDPOLY_VERTEX> vertices = {{0, 0}, {9, 0}, {9, 2}, {0, 2}};
    // With an alpha of zero, the solid cases show that the colour is stored as given, and the 0x4F
    // alpha of the shaded cases cannot have been copied from it.
    constexpr uint32_t RED = 0x000000FFu;
    struct Case {
        const char* label;
        uint32_t flags;
        uint32_t expected; // of a covered pixel
        bool mirrored;
    };
    // Dithering ignores the colour: the background keeps its 0x112233 and only its alpha drops
    // from 0x80 to 0x40. Flags of 0 and FILL_HALF_ALPHA are expected to give the same pixels.
    const Case cases[] = {
        {"solid", CVidPoly::FILL_SOLID, RED, false},
        {"solid mirrored", CVidPoly::FILL_SOLID | CVidPoly::FILL_MIRRORED, RED, true},
        {"shaded", CVidPoly::FILL_SHADED, 0x4F0000FFu, false},
        {"shaded mirrored", CVidPoly::FILL_SHADED | CVidPoly::FILL_MIRRORED, 0x4F0000FFu, true},
        {"dithered", 0, 0x40112233u, false},
        {"dithered mirrored", CVidPoly::FILL_HALF_ALPHA | CVidPoly::FILL_MIRRORED, 0x40112233u, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        CVidPoly poly;
        poly.SetPoly(vertices.data(), 4);
        for (Fill fill : {Fill::General, Fill::Convex}) {
            // A new surface for each fill, because the dithered result depends on what is already
            // there: a second pass over the same pixels would halve 0x40 again.
            CGuardedSurface fresh(100, 4);
            FillWith(fill, poly, fresh, CRect(0, 0, 100, 4), c.flags, RED);
            for (int y = 0; y < 4; y++) {
                for (int x = 0; x < 100; x++) {
                    // Mirroring maps column x to 99 - x within the clip, so columns 0 to 9 land on
                    // 90 to 99. Row 3 lies below the shape and must stay background.
                    const bool covered = y <= 2 && (c.mirrored ? x >= 90 : x <= 9);
                    ASSERT_EQ(fresh.At(x, y), covered ? c.expected : BACKGROUND) << x << ", " << y;
                }
            }
            EXPECT_TRUE(fresh.MarginUntouched());
        }
    }
}

TEST(VidPolyFill, BottomUpSurfacesStoreTheClipsLastRowFirst) {
    // The surface addresses the clip's bottom row, the first in memory: polygon rows 0 and 1
    // land on the last two rows in memory, mirrored within the clip.
    std::vector<CVIDPOLY_VERTEX> vertices = {{1, 0}, {3, 0}, {3, 1}, {1, 1}};
    for (Fill fill : {Fill::General, Fill::Convex}) {
        SCOPED_TRACE(fill == Fill::General ? "general" : "convex");
        CVidPoly poly;
        poly.SetPoly(vertices.data(), 4);
        CGuardedSurface surface(5, 4);
        // With four rows in the clip, polygon row y is stored in memory row 3 - y: row 0 goes to 3
        // and row 1 to 2. The columns are not affected, since FILL_MIRRORED is not set.
        FillWith(fill, poly, surface, CRect(0, 0, 5, 4), CVidPoly::FILL_SOLID | CVidPoly::FILL_BOTTOM_UP);
        EXPECT_EQ(surface.Picture(), Rows({".....", ".....", ".###.", ".###."}));
        EXPECT_TRUE(surface.MarginUntouched());
    }
}

TEST(VidPolyFill, DegeneratePolygonsFillNothing) {
    std::vector<CVIDPOLY_VERTEX> line = {{0, 0}, {5, 5}};
    std::vector<CVIDPOLY_VERTEX> flat = {{0, 2}, {5, 2}, {9, 2}};
    // Shared by all the fills of this test, so the one picture check near the end covers every one
    // of them.
    CGuardedSurface surface(10, 6);
    CVidPoly poly;
    // Must come before the first SetPoly, as it tests a polygon that has no vertices yet.
    EXPECT_EQ(poly.FillPoly(surface.Origin(), surface.Pitch(), CRect(0, 0, 10, 6), INK, 1, CPoint()), 0) << "unset";
    poly.SetPoly(line.data(), 2);
    EXPECT_EQ(FillWith(Fill::General, poly, surface, CRect(0, 0, 10, 6)), 0);
    EXPECT_EQ(FillWith(Fill::Convex, poly, surface, CRect(0, 0, 10, 6)), 0);
    poly.SetPoly(flat.data(), 3);
    EXPECT_EQ(FillWith(Fill::General, poly, surface, CRect(0, 0, 10, 6)), 0) << "only horizontal edges";
    EXPECT_EQ(surface.Picture().find('#'), std::string::npos);
    // The three vertices on row 2 are still set. They lie within the clip, yet a shape without
    // height gives 0.
    EXPECT_EQ(poly.ClipPoly(CRect(0, 0, 10, 10)), 0);
}

TEST(VidPolyFill, PolygonsWithMoreEdgesThanTheStaticStoreAreFilledWhole) {
    // A circle of 3000 vertices: three times the edges the store holds without growing.
    constexpr int COUNT = 3000;
    std::vector<CVIDPOLY_VERTEX> circle;
    for (int i = 0; i < COUNT; i++) {
        const double angle = 2 * 3.14159265358979 * i / COUNT;
        // The values stay between 10 and 190, so the casts lose nothing and the circle fits the
        // surface. The circumference is only about 565 pixels, so several successive vertices
        // round to the same point and the fill also has to cope with edges of no length.
        circle.push_back({static_cast<uint16_t>(100 + std::lround(90 * std::cos(angle))),
                          static_cast<uint16_t>(100 + std::lround(90 * std::sin(angle)))});
    }
    CVidPoly poly;
    poly.SetPoly(circle.data(), COUNT);
    CGuardedSurface surface(200, 200);
    ASSERT_EQ(FillWith(Fill::General, poly, surface, CRect(0, 0, 200, 200)), 1);
    // Every row of the circle is one full span between the two sides (sampled where the
    // sides are steep enough for a margin of 3 pixels).
    for (int y = 30; y <= 170; y += 10) {
        // Half the chord of a circle of radius 90 at this row. For y = 30 it is about 56.6, so
        // columns 45 to 155 must be ink and columns 42 and 158 background; the slack between them
        // absorbs the rounding of the vertices.
        const double half = std::sqrt(90.0 * 90.0 - (y - 100.0) * (y - 100.0));
        const int left = static_cast<int>(std::ceil(100 - half)) + 1, right = static_cast<int>(100 + half) - 1;
        for (int x = left; x <= right; x++)
            ASSERT_EQ(surface.At(x, y), INK) << x << ", " << y;
        EXPECT_EQ(surface.At(left - 3, y), BACKGROUND) << y;
        EXPECT_EQ(surface.At(right + 3, y), BACKGROUND) << y;
    }
    EXPECT_TRUE(surface.MarginUntouched());
}

// ---------------------------------------------------------------------------------------
// Geometric tests

TEST(VidPolyHitTest, PointsInsideOutsideAndOnTheOutline) {
    const std::vector<CPoint> square = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    const std::vector<CPoint> diamond = {{0, 5}, {5, 0}, {10, 5}, {5, 10}};
    // A notch cut into the right side, its tip at (6, 5) with both neighbours to the right.
    const std::vector<CPoint> notched = {{0, 0}, {10, 0}, {6, 5}, {10, 10}, {0, 10}};
    // At x = 3 the long edge lies at y = 4.9, which is cut to 4. Hence (3, 4) counts as on the
    // outline and (3, 5) as outside.
    const std::vector<CPoint> slanted = {{0, 0}, {10, 0}, {0, 7}};
    // At x = 2 the diagonals are met at y = 2 and y = 8, and (2, 5) lies between them. At x = 5
    // both meet at y = 5, so (5, 2) has no crossing above it and two below, which is outside.
    const std::vector<CPoint> bowTie = {{0, 0}, {10, 10}, {10, 0}, {0, 10}};
    struct Case {
        const char* label;
        const std::vector<CPoint>* polygon;
        CPoint point;
        bool inside;
    };
    // A point on the outline counts as inside, with one exception pinned here: the diamond's left
    // tip (0, 5), whose neighbours both lie to its right, tests as outside, while the square's
    // corner (0, 0) tests as inside.
    const Case cases[] = {
        {"square centre", &square, {5, 5}, true},
        {"right of the square", &square, {15, 5}, false},
        {"above the square", &square, {5, -1}, false},
        {"on the top edge", &square, {5, 0}, true},
        {"on the bottom edge", &square, {5, 10}, true},
        {"on the left edge", &square, {0, 5}, true},
        {"on the right edge", &square, {10, 5}, true},
        {"below the right edge", &square, {10, 15}, false},
        {"on a corner", &square, {0, 0}, true},
        {"below a vertex with neighbours on both sides: counted once", &diamond, {5, 7}, true},
        {"above the bottom vertex", &diamond, {5, 3}, true},
        {"a tip whose neighbours lie on one side", &diamond, {0, 5}, false},
        {"below a tangent vertex, inside", &notched, {6, 8}, true},
        {"inside the notch", &notched, {8, 5}, false},
        {"on a slanted edge (integer interpolation)", &slanted, {3, 4}, true},
        {"just past a slanted edge", &slanted, {3, 5}, false},
        {"left wing of a bow tie", &bowTie, {2, 5}, true},
        {"between the crossing edges", &bowTie, {5, 2}, false},
        {"on the crossing", &bowTie, {5, 5}, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CVidPoly::IsPtInPoly(c.polygon->data(), static_cast<int32_t>(c.polygon->size()), c.point), c.inside)
            << c.label;
    }
}

TEST(VidPolyHitTest, PointsAndSegments) {
    const CPoint vertex[] = {{3, 4}};
    // No vertices, or a null pointer whatever the count, give false. A single vertex contains just
    // its own point.
    EXPECT_FALSE(CVidPoly::IsPtInPoly(vertex, 0, CPoint(3, 4)));
    EXPECT_FALSE(CVidPoly::IsPtInPoly(nullptr, 3, CPoint(3, 4)));
    EXPECT_TRUE(CVidPoly::IsPtInPoly(vertex, 1, CPoint(3, 4)));
    EXPECT_FALSE(CVidPoly::IsPtInPoly(vertex, 1, CPoint(3, 5)));

    const CPoint segment[] = {{0, 0}, {10, 5}};
    EXPECT_TRUE(CVidPoly::IsPtInPoly(segment, 2, CPoint(4, 2)));
    EXPECT_FALSE(CVidPoly::IsPtInPoly(segment, 2, CPoint(4, 3)));
    // (12, 6) lies on the line when it is extended, so this fails if only the slope is compared
    // and not the x range of 0 to 10.
    EXPECT_FALSE(CVidPoly::IsPtInPoly(segment, 2, CPoint(12, 6))) << "past its end";
    const CPoint vertical[] = {{3, 0}, {3, 9}};
    EXPECT_TRUE(CVidPoly::IsPtInPoly(vertical, 2, CPoint(3, 0)));

    // The crossing query itself: -1 means no crossing.
    EXPECT_EQ(CVidPoly::CalculateLineVIntersection(CPoint(0, 0), CPoint(10, 10), 4, CPoint(0, 10)), 4);
    // The column goes through the end of the segment, which does not count. The edge that starts
    // at that vertex answers for it, so a shared vertex is not counted twice.
    EXPECT_EQ(CVidPoly::CalculateLineVIntersection(CPoint(0, 0), CPoint(10, 10), 10, CPoint(0, 10)), -1);
    // At the start of the segment the last argument, the neighbour on the other side of that
    // vertex, decides. Here 9 and 8 are both right of column 5, so the outline only touches the
    // column; in the next query 9 and 1 lie on opposite sides and the crossing at y = 3 counts.
    EXPECT_EQ(CVidPoly::CalculateLineVIntersection(CPoint(5, 3), CPoint(9, 9), 5, CPoint(8, 0)), -1);
    EXPECT_EQ(CVidPoly::CalculateLineVIntersection(CPoint(5, 3), CPoint(9, 9), 5, CPoint(1, 0)), 3);
}

TEST(VidPolyHitTest, CrossingsAboveTheScreenOriginStillCount) {
    // A crossing at y = -1 is a crossing, not "none".
    const std::vector<CPoint> square = {{-5, -1}, {5, -1}, {5, 9}, {-5, 9}};
    EXPECT_TRUE(CVidPoly::IsPtInPoly(square.data(), 4, CPoint(0, 4)));
    EXPECT_TRUE(CVidPoly::IsPtInPoly(square.data(), 4, CPoint(0, -1)));
    EXPECT_FALSE(CVidPoly::IsPtInPoly(square.data(), 4, CPoint(0, 12)));
}

TEST(VidPolyShape, DirectionChangesDecideMonotony) {
    struct Case {
        const char* label;
        std::vector<CPoint> vertices;
        int32_t monotoneXY, monotoneY;
    };
    // The first flag needs both axes to be monotone. The zig-zag runs right once and back left
    // once, yet gets 0 because its y keeps turning. The notched shape turns in x at 10, 4 and 10
    // but goes down and up just once, so it keeps the second flag.
    const Case cases[] = {
        {"triangle (too few vertices to test)", {{0, 0}, {10, 5}, {3, 9}}, 1, 1},
        {"square", {{0, 0}, {10, 0}, {10, 10}, {0, 10}}, 1, 1},
        {"hexagon", {{5, 0}, {10, 3}, {10, 7}, {5, 10}, {0, 7}, {0, 3}}, 1, 1},
        {"all on one row", {{0, 4}, {3, 4}, {6, 4}, {9, 4}}, 1, 1},
        {"notched on the right: monotone in y only", {{0, 0}, {10, 0}, {4, 5}, {10, 10}, {0, 10}}, 0, 1},
        {"zig-zag top", {{0, 0}, {2, 5}, {4, 0}, {6, 5}, {8, 0}, {8, 10}, {0, 10}}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Neither result is ever -1, so an output that PolygonTest leaves unwritten fails the
        // comparison. Both are reset before the second call, or it could pass on the values of the
        // first.
        int32_t xy = -1, y = -1;
        CVidPoly::PolygonTest(c.vertices.data(), static_cast<int32_t>(c.vertices.size()), xy, y);
        EXPECT_EQ(xy, c.monotoneXY);
        EXPECT_EQ(y, c.monotoneY);

        // The same on stored vertices.
        std::vector<CVIDPOLY_VERTEX> stored;
        // The casts keep the values because no case uses a negative coordinate.
        for (const CPoint& p : c.vertices)
            stored.push_back({static_cast<uint16_t>(p.x), static_cast<uint16_t>(p.y)});
        CVidPoly poly;
        poly.SetPoly(stored.data(), static_cast<int32_t>(stored.size()));
        xy = y = -1;
        poly.PolygonTest(xy, y);
        EXPECT_EQ(xy, c.monotoneXY);
        EXPECT_EQ(y, c.monotoneY);
    }
}

TEST(VidPolyArc, AnglesAreTruncatedToWholeDegreesBeforeTheHalfArcComparison) {
    struct Case {
        const char* label;
        CPoint direction;
        uint16_t arc;
        CPoint vector;
        bool inside;
    };
    // The arc is the full width, so half of it lies on each side of the direction. For (1000,
    // 1031) the angle of 45.9 is cut to 45 and passes against 90 / 2 = 45; 46.1 becomes 46 and
    // fails. An arc of 91 also halves to 45, and 359 to 179, which excludes the 180 degrees
    // straight behind. A zero vector or zero direction has no angle and counts as inside.
    const Case cases[] = {
        {"45 degrees in a 90 degree arc", {1, 0}, 90, {1, 1}, true},
        {"45.9 degrees counts as 45", {1, 0}, 90, {1000, 1031}, true},
        {"46.1 degrees", {1, 0}, 90, {1000, 1039}, false},
        {"the other side", {1, 0}, 90, {1000, -1031}, true},
        {"an odd arc is halved down", {1, 0}, 91, {1000, 1039}, false},
        {"straight behind in a full circle", {1, 0}, 360, {-5, 0}, true},
        {"straight behind in 359 degrees", {1, 0}, 359, {-5, 0}, false},
        {"zero vector", {1, 0}, 0, {0, 0}, true},
        {"along the direction in no arc", {3, 4}, 0, {6, 8}, true},
        {"zero direction", {0, 0}, 10, {3, 1}, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CVidPoly::IsPtInArc(c.direction, c.arc, c.vector), c.inside) << c.label;
}

} // namespace
