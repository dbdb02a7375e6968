// Sight lines, straight walks, reachable targets, the crowding of a line and the mesh of the
// walkable ground: the area's questions about its search map.

#include <cmath>
#include <cstdint>
#include <vector>

#include "area/cgamearea.h"
#include "object/cgameobject.h"
#include "video/draw.h"

// Bit n of the mask answers for index n: shifted by 3 it is odd, so 3 is walkable; shifted by 8 it
// is even, so 8 is not. The range test comes first because a shift by a negative or too large
// count is undefined.
bool walkableTerrainIndex(int16_t index) { return index >= 0 && index <= 15 && ((0xCAFE >> index) & 1) != 0; }

namespace {

constexpr int32_t CELL_X = 16;
constexpr int32_t CELL_Y = 12;
// A power of two, so that a right shift by 10 turns the fractions back into whole cells or pixels.
constexpr int64_t EXACT = 1024; // fraction units per cell of the line walks
constexpr int32_t MESH_SCALE = 1000;

CPoint CellOf(const CPoint& point) { return CPoint(point.x / CELL_X, point.y / CELL_Y); }

// The squared sight distance: a vertical pixel counts 4/3 of a horizontal one. Kept in 64 bits
// so that points anywhere in the 32-bit plane give a true answer.
uint64_t SightDistance(const CPoint& from, const CPoint& to) {
    const int64_t dx = static_cast<int64_t>(to.x) - from.x;
    const int64_t dy = static_cast<int64_t>(to.y) - from.y;
    const uint64_t ux = static_cast<uint64_t>(dx < 0 ? -dx : dx);
    const uint64_t uy = static_cast<uint64_t>(dy < 0 ? -dy : dy);
    // The factor 16/9 is 4/3 squared. Multiplying before dividing loses less to rounding: 30
    // across and 30 down give 900 + 14400 / 9 = 2500, a distance of 50.
    return ux * ux + (16 * uy * uy) / 9;
}

// Walks the cells of the line from first to goal (first != goal). The major axis is y unless x
// differs more; the minor axis moves by (difference x 1024) / major steps per step from the
// cell's centre. visit(cell, k) sees cell k = 0, 1, ... before the goal; a false answer ends the
// walk. The goal itself is never visited: reaching it ends the walk with true. limit caps the
// number of cells visited (the walk then ends with false).
template <class Visit> bool WalkCells(const CPoint& first, const CPoint& goal, int64_t limit, Visit visit) {
    // From (2,3) to (6,5) x is the major axis with 4 steps, and y moves by 2 x 1024 / 4 = 512 a
    // step. The cells visited are (2,3), (3,4), (4,4) and (5,5).
    const int64_t dx = static_cast<int64_t>(goal.x) - first.x;
    const int64_t dy = static_cast<int64_t>(goal.y) - first.y;
    const bool yMajor = std::llabs(dy) >= std::llabs(dx);
    const int64_t major = yMajor ? std::llabs(dy) : std::llabs(dx);
    const int64_t stepMajor = (yMajor ? dy : dx) < 0 ? -EXACT : EXACT;
    // major is zero when first equals goal, which is why callers must rule that case out before
    // the walk.
    const int64_t stepMinor = (yMajor ? dx : dy) * EXACT / major;
    const int64_t startX = static_cast<int64_t>(first.x) * EXACT + EXACT / 2;
    const int64_t startY = static_cast<int64_t>(first.y) * EXACT + EXACT / 2;
    const int64_t stepX = yMajor ? stepMinor : stepMajor;
    const int64_t stepY = yMajor ? stepMajor : stepMinor;
    // The goal is reached after exactly `major` steps; cells before it are visited.
    for (int64_t k = 0; k < major; ++k) {
        if (k >= limit) return false;
        const CPoint cell(static_cast<int32_t>((startX + k * stepX) >> 10),
                          static_cast<int32_t>((startY + k * stepY) >> 10));
        if (!visit(cell, k)) return false;
    }
    return true;
}

} // namespace

bool CGameArea::TileExplored(const CPoint& pixel) const {
    return (m_visibility.GetTile(pixel.x, pixel.y) & CVisibilityMap::EXPLORED_FLAG) != 0;
}

bool CGameArea::TileInSight(const CPoint& pixel) const {
    return (m_visibility.GetTile(pixel.x, pixel.y) & CVisibilityMap::VISIBILITY_MASK) != 0;
}

int CGameArea::CheckLOS(const CPoint& from, const CPoint& to, const uint8_t* terrainTable, uint8_t checkFog,
                        int16_t range) {
    // The cheap tests come before the walk: identical points, distance, the map's bounds, a shared
    // cell, and fog at both ends.
    if (from == to) return 1;
    // A range of 0 means the default. Squares are compared, in 64 bits, so no root is needed.
    const int64_t reach = range != 0 ? range : DEFAULT_SIGHT_RANGE;
    if (SightDistance(from, to) > static_cast<uint64_t>(reach * reach)) return 0;
    const CPoint start = CellOf(from);
    const CPoint end = CellOf(to);
    // Once both ends are on the map the cells between them are too, so the walk needs no bounds
    // test of its own.
    if (!m_searchBitmap.Contains(start) || !m_searchBitmap.Contains(end)) return 0;
    if (start == end) return 1;
    if (checkFog != 0 && (!TileExplored(from) || !TileInSight(to))) return 0;
    // The walk includes the start cell but not the end cell, so a target standing in a blocking
    // cell can still be seen.
    return WalkCells(start, end, INT64_MAX,
                     [&](const CPoint& cell, int64_t) {
                         int16_t terrain = 0;
                         if (m_searchBitmap.GetLOSCost(cell, terrainTable, terrain, 0) ==
                             CSearchBitmap::COST_IMPASSABLE)
                             return false;
                         // The fog is sampled at the cell's top left pixel: cell (3,4) is tested
                         // at (48,48).
                         return checkFog == 0 || TileExplored(CPoint(cell.x * CELL_X, cell.y * CELL_Y));
                     })
               ? 1
               : 0;
}

// Unlike CheckLOS, this samples points along the pixel line and tests the cell of the end point
// too.
int CGameArea::CheckWalkable(const CPoint& from, const CPoint& to, const uint8_t* terrainTable, uint8_t personalSpace,
                             uint8_t checkFog) {
    if (from == to) return 1;
    const uint64_t distance = SightDistance(from, to);
    constexpr uint64_t FOG_LIMIT = static_cast<uint64_t>(DEFAULT_SIGHT_RANGE) * DEFAULT_SIGHT_RANGE;
    if (checkFog != 0 && distance > FOG_LIMIT) return 0;
    const CPoint start = CellOf(from);
    const CPoint end = CellOf(to);
    if (!m_searchBitmap.Contains(start) || !m_searchBitmap.Contains(end)) return 0;
    if (start == end) return 1;
    if (checkFog != 0 && (!TileExplored(from) || !TileInSight(to))) return 0;
    // One sample per 12 scaled pixels, the end point included and the start point not.
    const int64_t s = static_cast<int64_t>(std::sqrt(static_cast<double>(distance)) + 0.5);
    // Rounded up, so that a remainder gets a sample of its own. From (0,0) to (30,30) s is 50, n
    // is 61 / 12 = 5, and each step is 30 x 1024 / 5 = 6144 units, or 6 pixels each way.
    const int64_t n = (s + 11) / 12;
    if (n <= 0) return 1;
    const int64_t stepX = (static_cast<int64_t>(to.x) - from.x) * EXACT / n;
    const int64_t stepY = (static_cast<int64_t>(to.y) - from.y) * EXACT / n;
    const int64_t startX = static_cast<int64_t>(from.x) * EXACT;
    const int64_t startY = static_cast<int64_t>(from.y) * EXACT;
    for (int64_t k = 1; k <= n; ++k) {
        // The last sample is the end point itself: the rounded steps can fall a pixel short of it.
        const CPoint sample = k == n ? to
                                     : CPoint(static_cast<int32_t>((startX + k * stepX) >> 10),
                                              static_cast<int32_t>((startY + k * stepY) >> 10));
        if (checkFog != 0 && !TileExplored(sample)) return 0;
        int16_t terrain = 0;
        if (m_searchBitmap.GetCost(CellOf(sample), terrainTable, personalSpace, terrain, 1) ==
            CSearchBitmap::COST_IMPASSABLE)
            return 0;
    }
    return 1;
}

// Both points are cells, not pixels. The walk runs from the target back towards the start, so the
// first cell that fits is the nearest to the target on that line; the target itself is tried and
// the start is not. When 0 is returned, *target is unchanged.
int CGameArea::AdjustTarget(CPoint start, CPoint* target, uint8_t personalSpace, int16_t maxSteps) {
    if (target == nullptr || *target == start || maxSteps <= 0) return 0;
    // INT32_MIN marks that nothing was found. The result of WalkCells cannot tell, since it is
    // false both when a cell was found and when maxSteps ran out.
    CPoint found(INT32_MIN, INT32_MIN);
    WalkCells(*target, start, maxSteps, [&](const CPoint& cell, int64_t) {
        // A cell whose tile the party has not explored is passed over.
        const int64_t cx = static_cast<int64_t>(cell.x) * CELL_X + CELL_X / 2;
        const int64_t cy = static_cast<int64_t>(cell.y) * CELL_Y + CELL_Y / 2;
        // A far-off cell could give a pixel beyond 32 bits, so the centre is checked before it is
        // narrowed. Cell (6,4) has its centre at (104,54).
        if (cx < INT32_MIN || cx > INT32_MAX || cy < INT32_MIN || cy > INT32_MAX) return true;
        if (!TileExplored(CPoint(static_cast<int32_t>(cx), static_cast<int32_t>(cy)))) return true;
        int16_t terrain = 0;
        if (m_searchBitmap.GetCost(cell, CGameObject::DEFAULT_TERRAIN_TABLE, personalSpace, terrain, 1) ==
            CSearchBitmap::COST_IMPASSABLE)
            return true;
        found = cell;
        return false;
    });
    if (found.x == INT32_MIN) return 0;
    *target = found;
    return 1;
}

// The same walk back from the target as in AdjustTarget, but judged by SnapshotGetCost alone: what
// the party has explored plays no part.
int CGameArea::SnapshotAdjustTarget(CPoint start, CPoint* target, int flag, int16_t maxSteps) {
    if (target == nullptr || *target == start || maxSteps <= 0) return 0;
    CPoint found(INT32_MIN, INT32_MIN);
    WalkCells(*target, start, maxSteps, [&](const CPoint& cell, int64_t) {
        if (m_searchBitmap.SnapshotGetCost(cell, flag) == CSearchBitmap::COST_IMPASSABLE) return true;
        found = cell;
        return false;
    });
    if (found.x == INT32_MIN) return 0;
    *target = found;
    return 1;
}

// Counts the occupied cells on the line, the start cell included and the end cell not; nothing
// stops the walk early. A point off the map gives LOS_DIFFICULTY_OFF_MAP instead of a count.
int16_t CGameArea::GetLOSDifficulty(const CPoint& from, const CPoint& to) {
    if (from == to) return 0;
    const CPoint start = CellOf(from);
    const CPoint end = CellOf(to);
    if (!m_searchBitmap.Contains(start) || !m_searchBitmap.Contains(end)) return LOS_DIFFICULTY_OFF_MAP;
    if (start == end) return 0;
    int16_t count = 0;
    WalkCells(start, end, INT64_MAX, [&](const CPoint& cell, int64_t) {
        if ((m_searchBitmap.GetDynamic(cell) & CSearchBitmap::OCCUPIED) != 0) ++count;
        return true;
    });
    return count;
}

// ---------------------------------------------------------------------------------------------
// The walkable-ground mesh: marching squares over the bitmap's corners, edges cut at their
// midpoints, runs of full squares merged into one rectangle per run.

void CGameArea::AddMeshVertex(int32_t x, int32_t y) { m_searchMapVertices.push_back(CSearchMapVertex{x, y}); }

// Builds the mesh once; later calls return at once until FreeSearchMap clears the flag, so a
// change to the search bitmap shows only after that. Triangles and lines share one vertex array,
// triangles first, and RenderSearchMap depends on this order.
void CGameArea::CacheSearchMap() {
    if (m_searchMapCached) return;
    // Set before the size test, so a map too small for a square counts as cached, with an empty
    // mesh.
    m_searchMapCached = true;
    m_searchMapTriangleCount = 0;
    m_searchMapLineCount = 0;
    m_searchMapVertices.clear();
    m_searchMapVertices.reserve(SEARCH_MAP_INITIAL_VERTICES);
    const int32_t w = m_searchBitmap.m_size.cx;
    const int32_t h = m_searchBitmap.m_size.cy;
    if (w < 2 || h < 2) return;

    // Each corner's walkability is read once, and each square's case once for both passes.
    std::vector<uint8_t> walkable(static_cast<size_t>(w) * static_cast<size_t>(h));
    for (int32_t y = 0; y < h; ++y) {
        for (int32_t x = 0; x < w; ++x) {
            const uint8_t pixel = m_searchBitmap.GetPixel(CPoint(x, y));
            // In an 8-bit bitmap the index is in the upper four bits: pixel 0x95 gives 9.
            // Otherwise the pixel is the index itself.
            const int16_t index = m_searchBitmap.m_nBitDepth == 8 ? static_cast<int16_t>(pixel >> 4) : pixel;
            walkable[static_cast<size_t>(y) * w + x] = walkableTerrainIndex(index) ? 1 : 0;
        }
    }
    const auto corner = [&](int32_t x, int32_t y) { return walkable[static_cast<size_t>(y) * w + x]; };
    std::vector<uint8_t> cases(static_cast<size_t>(w - 1) * static_cast<size_t>(h - 1));
    for (int32_t r = 0; r < h - 1; ++r) {
        // The corners count 1 for top left, 2 for bottom left, 4 for bottom right and 8 for top
        // right. With both left corners walkable the case is 1 + 2 = 3, whose ground is the left
        // half of the square.
        for (int32_t i = 0; i < w - 1; ++i)
            cases[static_cast<size_t>(r) * (w - 1) + i] = static_cast<uint8_t>(
                corner(i, r) | (corner(i, r + 1) << 1) | (corner(i + 1, r + 1) << 2) | (corner(i + 1, r) << 3));
    }
    const auto caseOf = [&](int32_t i, int32_t r) { return cases[static_cast<size_t>(r) * (w - 1) + i]; };
    struct CSquare {
        CSearchMapVertex TL, BL, BR, TR, T, B, L, R;
    };
    const auto square = [&](int32_t i, int32_t r) {
        // Edges are computed from the column and row numbers, not by adding up widths, so
        // neighbours get the same value and leave no gap. With w = 100, column 3 runs from 30 to
        // 40 and its midpoint is 35.
        const int32_t xl = i * MESH_SCALE / w, xh = (i + 1) * MESH_SCALE / w;
        const int32_t yt = r * MESH_SCALE / h, yb = (r + 1) * MESH_SCALE / h;
        const int32_t xm = (xl + xh) >> 1, ym = (yt + yb) >> 1;
        return CSquare{{xl, yt}, {xl, yb}, {xh, yb}, {xh, yt}, {xm, yt}, {xm, yb}, {xl, ym}, {xh, ym}};
    };
    const auto triangle = [&](const CSearchMapVertex& a, const CSearchMapVertex& b, const CSearchMapVertex& c) {
        AddMeshVertex(a.x, a.y);
        AddMeshVertex(b.x, b.y);
        AddMeshVertex(c.x, c.y);
        ++m_searchMapTriangleCount;
    };

    for (int32_t r = 0; r < h - 1; ++r) {
        const int32_t yt = r * MESH_SCALE / h, yb = (r + 1) * MESH_SCALE / h;
        int32_t run = 0;
        // endColumn is the first column after the run. A run of 4 closed at column 7 becomes one
        // rectangle from column 3 to column 7, made of two triangles.
        const auto closeRun = [&](int32_t endColumn) {
            if (run == 0) return;
            const int32_t x0 = (endColumn - run) * MESH_SCALE / w;
            const int32_t x1 = endColumn * MESH_SCALE / w;
            triangle({x0, yt}, {x0, yb}, {x1, yt});
            triangle({x0, yb}, {x1, yt}, {x1, yb});
            run = 0;
        };
        for (int32_t i = 0; i < w - 1; ++i) {
            const int kind = caseOf(i, r);
            if (kind == 15) {
                ++run;
                continue;
            }
            // The run has to end before a square that is not full, empty ones included, or its
            // rectangle would cover that square.
            closeRun(i);
            const CSquare q = square(i, r);
            switch (kind) {
            case 1:
                triangle(q.TL, q.L, q.T);
                break;
            case 2:
                triangle(q.L, q.BL, q.B);
                break;
            case 3:
                triangle(q.TL, q.BL, q.B);
                triangle(q.TL, q.B, q.T);
                break;
            case 4:
                triangle(q.B, q.BR, q.R);
                break;
            // Two opposite corners are walkable here, and they stay two separate triangles, not
            // joined through the middle; case 10 treats the other diagonal alike.
            case 5:
                triangle(q.TL, q.L, q.T);
                triangle(q.B, q.BR, q.R);
                break;
            case 6:
                triangle(q.L, q.BL, q.BR);
                triangle(q.L, q.BR, q.R);
                break;
            case 7:
                triangle(q.TL, q.BL, q.BR);
                triangle(q.TL, q.BR, q.R);
                triangle(q.TL, q.R, q.T);
                break;
            case 8:
                triangle(q.T, q.R, q.TR);
                break;
            case 9:
                triangle(q.TL, q.L, q.R);
                triangle(q.TL, q.R, q.TR);
                break;
            case 10:
                triangle(q.L, q.BL, q.B);
                triangle(q.T, q.R, q.TR);
                break;
            case 11:
                triangle(q.TL, q.BL, q.B);
                triangle(q.TL, q.B, q.R);
                triangle(q.TL, q.R, q.TR);
                break;
            case 12:
                triangle(q.T, q.B, q.BR);
                triangle(q.T, q.BR, q.TR);
                break;
            case 13:
                triangle(q.TL, q.L, q.B);
                triangle(q.TL, q.B, q.BR);
                triangle(q.TL, q.BR, q.TR);
                break;
            case 14:
                triangle(q.L, q.BL, q.BR);
                triangle(q.L, q.BR, q.TR);
                triangle(q.L, q.TR, q.T);
                break;
            default:
                break;
            }
        }
        // A run that reaches the right edge meets no further square to close it.
        closeRun(w - 1);
    }

    const auto segment = [&](const CSearchMapVertex& a, const CSearchMapVertex& b) {
        AddMeshVertex(a.x, a.y);
        AddMeshVertex(b.x, b.y);
        ++m_searchMapLineCount;
    };
    // The outline is a second pass so that its vertices follow all the triangles. Opposite cases
    // such as 1 and 14 share a segment, since the border is the same whichever side is ground.
    // Cases 0 and 15 have no border.
    for (int32_t r = 0; r < h - 1; ++r) {
        for (int32_t i = 0; i < w - 1; ++i) {
            const CSquare q = square(i, r);
            switch (caseOf(i, r)) {
            case 1:
            case 14:
                segment(q.L, q.T);
                break;
            case 2:
            case 13:
                segment(q.L, q.B);
                break;
            case 3:
            case 12:
                segment(q.T, q.B);
                break;
            case 4:
            case 11:
                segment(q.B, q.R);
                break;
            // Cases 5 and 10 are opposites too but cannot share: their segments must run along the
            // corner triangles of the fill.
            case 5:
                segment(q.L, q.T);
                segment(q.B, q.R);
                break;
            case 6:
            case 9:
                segment(q.L, q.R);
                break;
            case 7:
            case 8:
                segment(q.T, q.R);
                break;
            case 10:
                segment(q.L, q.B);
                segment(q.T, q.R);
                break;
            default:
                break;
            }
        }
    }
}

void CGameArea::FreeSearchMap() {
    if (!m_searchMapCached) return;
    // Swapping with an empty vector releases the memory; clear alone would keep the capacity.
    std::vector<CSearchMapVertex>().swap(m_searchMapVertices);
    m_searchMapTriangleCount = 0;
    m_searchMapLineCount = 0;
    m_searchMapCached = false;
}

// Builds the mesh if needed and stretches its coordinates, in thousandths, over rect: with a rect
// 640 wide, x = 500 lands 320 pixels from its left edge.
void CGameArea::RenderSearchMap(CVidMode*, const CRect& rect) {
    CacheSearchMap();
    DrawDisable(GL_TEXTURE_2D);
    DrawEnable(GL_BLEND);
    DrawBlendFunc(BLEND_SRC_ALPHA, BLEND_ONE_MINUS_SRC_ALPHA);
    const int64_t width = static_cast<int64_t>(rect.right) - rect.left;
    const int64_t height = static_cast<int64_t>(rect.bottom) - rect.top;
    const auto emit = [&](const CSearchMapVertex& v) {
        DrawVertex(static_cast<short>(rect.left + v.x * width / MESH_SCALE),
                   static_cast<short>(rect.top + v.y * height / MESH_SCALE));
    };
    // The split between the two kinds of vertices: with 10 triangles, 0 to 29 are fill and the
    // rest are line ends.
    const size_t triangleVertices = static_cast<size_t>(m_searchMapTriangleCount) * 3;
    DrawBegin(DRAW_TRIANGLES);
    DrawColor(SEARCH_MAP_FILL_COLOR);
    for (size_t i = 0; i < triangleVertices && i < m_searchMapVertices.size(); ++i)
        emit(m_searchMapVertices[i]);
    DrawEnd();
    DrawBegin(DRAW_LINES);
    DrawColor(SEARCH_MAP_LINE_COLOR);
    for (size_t i = triangleVertices; i < m_searchMapVertices.size(); ++i)
        emit(m_searchMapVertices[i]);
    DrawEnd();
}
