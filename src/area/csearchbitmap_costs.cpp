// The search map's costs and the nearest open cell of a placement.
#include "area/csearchbitmap.h"

namespace {

constexpr uint8_t DOOR_BLOCKS_SIGHT = 0x80;
constexpr uint8_t DOOR_SEE_THROUGH = 0x01;
constexpr uint8_t KIND_ZERO_MASK = 0x70;
constexpr uint8_t KIND_ONE_MASK = 0x0E;

// Calls visit(cell) for the cost footprint of size around centre, x offset outer; stops when
// visit answers true, and answers whether it did.
template <class F> bool Footprint(const CPoint& centre, uint8_t size, const CSize& map, F visit) {
    // Integer division gives r = 0 for sizes 1 to 3, the centre alone; sizes 4 and 5 give 1, and 6
    // gives 2.
    const int r = (static_cast<int>(size) - 2) / 2;
    if (size == 0) return false;
    for (int i = -r; i <= r; ++i) {
        for (int j = -r; j <= r; ++j) {
            // Trims the corners from r = 2 on: there the offset (2, 2) sums to 4, above 3, so 21
            // of 25 cells remain, while r = 1 keeps all nine.
            if ((i < 0 ? -i : i) + (j < 0 ? -j : j) > r + 1) continue;
            const CPoint cell(centre.x + i, centre.y + j);
            // Cells off the map are skipped, so a footprint hanging over the edge is judged by its
            // cells inside.
            if (cell.x < 0 || cell.y < 0 || cell.x >= map.cx || cell.y >= map.cy) continue;
            if (visit(cell)) return true;
        }
    }
    return false;
}

} // namespace

uint8_t CSearchBitmap::GetTerrain(const CPoint& cell) {
    // Off-map cells read as terrain 0, as do maps of other depths than 4 or 8 bits, so callers
    // then act on table[0].
    if (cell.x < 0 || cell.y < 0 || cell.x >= m_size.cx || cell.y >= m_size.cy) return 0;
    const int bits = m_bitmap.GetBitCount();
    if (bits != 4 && bits != 8) return 0;
    m_bitmap.SetBitCount(static_cast<uint16_t>(bits));
    const uint8_t value = m_bitmap.GetPixelValue(cell.x, cell.y);
    // Both branches yield 0 to 15, so a cost table needs 16 entries. An 8-bit pixel keeps its
    // terrain in the high nibble: 0xA3 gives 10.
    return bits == 4 ? static_cast<uint8_t>(value & 0x0F) : static_cast<uint8_t>(value >> 4);
}

// The first occupied cell in the footprint's order settles the result; GetCost takes 0 as nothing
// found. Within a cell the 0x80 bit is tested first, so a byte of 0x81 gives table[0], not
// table[8].
uint8_t CSearchBitmap::GetMobileCost(const CPoint& cell, const uint8_t* table, uint8_t size, int kindOneBlocks) {
    if (m_pDynamic == nullptr) return 0;
    uint8_t cost = 0;
    Footprint(cell, size, m_size, [&](const CPoint& at) {
        const uint8_t byte = m_pDynamic[at.y * m_size.cx + at.x];
        if ((byte & DOOR_BLOCKS_SIGHT) != 0) {
            cost = table[0];
            return true;
        }
        if ((byte & DOOR_SEE_THROUGH) != 0 || (byte & KIND_ZERO_MASK) != 0 ||
            (kindOneBlocks != 0 && (byte & KIND_ONE_MASK) != 0)) {
            cost = table[8];
            return true;
        }
        return false;
    });
    return cost;
}

uint8_t CSearchBitmap::GetCost(const CPoint& cell, const uint8_t* table, uint8_t size, int16_t& terrain,
                               int kindOneBlocks) {
    const uint8_t own = GetTerrain(cell);
    terrain = own;
    const uint8_t cost = table[own];
    // The centre needs its own test: a size of 0 has an empty footprint, and a centre off the map
    // is never visited.
    if (cost == COST_IMPASSABLE) return COST_IMPASSABLE;
    // The terrain-hugging modifier of 8-bit maps arrives with the game option that switches it.
    if (Footprint(cell, size, m_size, [&](const CPoint& at) { return table[GetTerrain(at)] == COST_IMPASSABLE; }))
        return COST_IMPASSABLE;
    const uint8_t mobile = GetMobileCost(cell, table, size, kindOneBlocks);
    // An occupant's table entry replaces the terrain cost; the two are not added.
    return mobile != 0 ? mobile : cost;
}

CPoint CSearchBitmap::GetNearestOpenSquare(const CPoint& cell, const uint8_t* table, uint8_t size, int16_t direction) {
    const auto open = [&](const CPoint& at) {
        if (table[GetTerrain(at)] == COST_IMPASSABLE) return false;
        if (Footprint(at, size, m_size, [&](const CPoint& c) { return table[GetTerrain(c)] == COST_IMPASSABLE; }))
            return false;
        return GetMobileCost(at, table, size, 1) != COST_IMPASSABLE;
    };
    // One ring of radius n within the rows and columns ranges (offsets); true with found set.
    const auto ring = [&](int rowLow, int rowHigh, int colLow, int colHigh, CPoint& found) {
        for (int dy = rowLow; dy <= rowHigh; ++dy) {
            const int y = cell.y + dy;
            if (y < 0 || y >= m_size.cy) continue;
            // Smaller rings have already refused the inside, so only the border is tested. A side
            // held at 0 counts as border too, and its cells are tested again at each larger
            // radius.
            const bool edgeRow = dy == rowLow || dy == rowHigh;
            for (int dx = colLow; dx <= colHigh; ++dx) {
                const bool edgeColumn = dx == colLow || dx == colHigh;
                if (!edgeRow && !edgeColumn) continue;
                const int x = cell.x + dx;
                if (x < 0 || x >= m_size.cx) continue;
                const CPoint at(x, y);
                if (open(at)) {
                    found = at;
                    return true;
                }
            }
        }
        return false;
    };
    // Even directions from 0 to 14 first try a half or a quarter of every ring, so an open cell
    // far out on that side beats a nearer one behind. Other values go straight to full rings.
    const bool halves = direction >= 0 && direction <= 14 && direction % 2 == 0;
    for (int pass = halves ? 0 : 1; pass < 2; ++pass) {
        // Radius 0 is the cell itself and the last is the shorter map side minus 2: a 10 by 8 map
        // tries 0 to 6.
        for (int n = 0; n + 1 < m_size.cx && n + 1 < m_size.cy; ++n) {
            int rowLow = -n, rowHigh = n, colLow = -n, colHigh = n;
            if (pass == 0) {
                switch (direction) {
                case 0:
                    rowLow = 0;
                    break;
                case 2:
                    rowLow = 0;
                    colHigh = 0;
                    break;
                case 4:
                    colHigh = 0;
                    break;
                case 6:
                    rowHigh = 0;
                    colHigh = 0;
                    break;
                case 8:
                    rowHigh = 0;
                    break;
                case 10:
                    rowHigh = 0;
                    colLow = 0;
                    break;
                case 12:
                    colLow = 0;
                    break;
                default:
                    rowLow = 0;
                    colLow = 0;
                    break; // 14
                }
            }
            CPoint found;
            if (ring(rowLow, rowHigh, colLow, colHigh, found)) return found;
        }
    }
    // The starting cell comes back when no ring held an open one, so the result alone does not
    // prove that it is open.
    return cell;
}
