#include "area/cvisibility.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "area/cgamearea.h"
#include "area/csearchbitmap.h"

namespace {

int32_t FloorDiv(int32_t value, int32_t divisor) {
    const int32_t quotient = value / divisor;
    return (value % divisor != 0 && value < 0) ? quotient - 1 : quotient;
}

int32_t Slot(const int32_t (&viewers)[CVisibilityMap::MAXIMUM_CHARACTERS], int id) {
    for (int32_t slot = 0; slot < CVisibilityMap::MAXIMUM_CHARACTERS; ++slot) {
        if (viewers[slot] == id) return slot;
    }
    return -1;
}

// A table under which every cell lets sight through, for a viewer that gives none.
constexpr uint8_t OPEN_TABLE[16] = {};

} // namespace

CVisibilityMap::CVisibilityMap()
    : m_pMap(nullptr), m_nTiles(0), m_nWidth(0), m_nHeight(0), m_bSeeThroughDoors(0), m_pSearchMap(nullptr),
      m_pArea(nullptr) {
    for (int32_t& viewer : m_viewers)
        viewer = -1;
    m_pTrees[0] = nullptr;
    for (int32_t range = 1; range <= RANGE_MAX; ++range)
        BuildTree(range);
}

CVisibilityMap::~CVisibilityMap() {
    Uninit();
    for (CVisibilityMapTreeNode*& tree : m_pTrees) {
        delete[] tree;
        tree = nullptr;
    }
}

// The end points lie on a quarter circle of radius R = 2r search cells, which on the ground is
// an ellipse of 32r x 24r pixels. Each is traced back to the viewer with Bresenham's line; a
// trace ends where it meets an earlier one, so the rays share their inner cells and a shadow
// cast near the viewer covers every ray behind it.
void CVisibilityMap::BuildTree(int32_t range) {
    const int32_t radius = 2 * range;
    const int32_t rowLength = 2 * range;
    const size_t nodes = static_cast<size_t>(16) * range * range;
    auto* tree = new CVisibilityMapTreeNode[nodes];
    m_pTrees[range] = tree;
    std::vector<bool> present(nodes, false);
    present[0] = true;
    const size_t wanted = SEARCH_MAP_DETAIL_RADII[range];

    std::vector<CPoint> ends;
    auto add = [&ends](CPoint point) {
        for (const CPoint& end : ends) {
            if (end == point) return;
        }
        ends.push_back(point);
    };
    add(CPoint(0, radius));
    add(CPoint(radius - 1, 0));
    const double quarter = std::acos(0.0);
    double step = quarter / 2;
    for (int halvings = 0; halvings <= 11 && ends.size() < wanted; ++halvings, step /= 2) {
        for (int32_t i = 1; i * step < quarter; ++i) {
            const double angle = i * step;
            const auto x = static_cast<int32_t>(std::floor(radius * std::cos(angle)));
            const auto y = static_cast<int32_t>(std::floor(radius * std::sin(angle)));
            add(CPoint(x < radius - 1 ? x : radius - 1, y));
        }
    }
    if (ends.size() > wanted) ends.resize(wanted);

    for (const CPoint& end : ends) {
        if (end.x == 0 && end.y == 0) break;
        // Bresenham from the end point to (0, 0).
        int32_t x = end.x, y = end.y;
        const int32_t dx = x, dy = -y;
        int32_t error = dx + dy;
        int32_t previous = -1;
        for (;;) {
            if (x == 0 && y == 0) break;
            const int32_t number = rowLength * y + x;
            const bool existed = present[static_cast<size_t>(number)];
            if (!existed) {
                present[static_cast<size_t>(number)] = true;
                tree[number].x = x;
                tree[number].y = y;
            }
            if (previous != -1) {
                CVisibilityMapTreeNode& node = tree[number];
                for (uint16_t& kid : node.kids) {
                    if (kid == previous) break;
                    if (kid == 0) {
                        kid = static_cast<uint16_t>(previous);
                        tree[previous].parent = static_cast<uint16_t>(number);
                        break;
                    }
                }
            }
            if (existed) break;
            previous = number;
            const int32_t doubled = 2 * error;
            if (doubled >= dy) {
                error += dy;
                --x;
            }
            if (doubled <= dx) {
                error += dx;
                --y;
            }
        }
    }
    int32_t kid = 0;
    for (const CPoint cell : {CPoint(1, 0), CPoint(0, 1), CPoint(1, 1)}) {
        const int32_t number = rowLength * cell.y + cell.x;
        if (!present[static_cast<size_t>(number)]) continue;
        tree[0].kids[kid++] = static_cast<uint16_t>(number);
        tree[number].parent = 0;
    }
}

void CVisibilityMap::Init(CGameArea* area) {
    Uninit();
    m_pArea = area;
    if (area == nullptr) return;
    m_pSearchMap = &area->m_searchBitmap;
    m_bSeeThroughDoors = static_cast<uint8_t>(area->m_header.m_areaType & 1);
    const CSize& size = area->m_cVantorix.m_areaSize;
    if (size.cx < 0 || size.cy < 0) return;
    m_nWidth = static_cast<uint16_t>(size.cx / SQUARE_SIZEX + 1);
    m_nHeight = static_cast<uint16_t>(size.cy / SQUARE_SIZEY + 1);
    m_nTiles = static_cast<uint32_t>(m_nWidth) * m_nHeight;
    m_pMap = new uint16_t[m_nTiles];
    std::memset(m_pMap, 0, m_nTiles * sizeof(uint16_t));
}

void CVisibilityMap::Uninit() {
    delete[] m_pMap;
    m_pMap = nullptr;
    m_nTiles = 0;
    m_nWidth = 0;
    m_nHeight = 0;
    for (int32_t& viewer : m_viewers)
        viewer = -1;
}

void CVisibilityMap::Marshal(uint8_t** data, uint32_t* size) const {
    *data = nullptr;
    *size = 0;
    if (m_nTiles == 0) return;
    const uint32_t bytes = MarshalSize();
    auto* bits = new (std::nothrow) uint8_t[bytes];
    if (bits == nullptr) return;
    std::memset(bits, 0, bytes);
    for (uint32_t tile = 0; tile < m_nTiles; ++tile) {
        if ((m_pMap[tile] & EXPLORED_FLAG) != 0)
            bits[tile / 8] = static_cast<uint8_t>(bits[tile / 8] | (1u << (tile % 8)));
    }
    *data = bits;
    *size = bytes;
}

void CVisibilityMap::Unmarshal(const uint8_t* data, uint32_t size) {
    if (data == nullptr) return;
    const uint32_t bytes = size < MarshalSize() ? size : MarshalSize();
    for (uint32_t tile = 0; tile < m_nTiles && tile / 8 < bytes; ++tile) {
        if ((data[tile / 8] & (1u << (tile % 8))) != 0) m_pMap[tile] |= EXPLORED_FLAG;
    }
}

void CVisibilityMap::SetAreaExplored() {
    for (uint32_t tile = 0; tile < m_nTiles; ++tile)
        m_pMap[tile] |= EXPLORED_FLAG;
}

void CVisibilityMap::SetAreaUnexplored() {
    for (uint32_t tile = 0; tile < m_nTiles; ++tile)
        m_pMap[tile] &= static_cast<uint16_t>(~EXPLORED_FLAG);
}

uint16_t CVisibilityMap::GetTile(int32_t x, int32_t y) const {
    if (x < 0 || y < 0) return 0;
    const int32_t column = x / SQUARE_SIZEX;
    const int32_t row = y / SQUARE_SIZEY;
    if (column >= m_nWidth || row >= m_nHeight) return 0;
    return m_pMap[row * m_nWidth + column];
}

CPoint CVisibilityMap::SearchCellToTile(int32_t cx, int32_t cy) {
    const int32_t group = FloorDiv(cy, SEARCHSQUARE_ENTRIES);
    const int32_t within = cy - group * SEARCHSQUARE_ENTRIES;
    return CPoint(FloorDiv(cx, 2), group * VISSQUARE_ENTRIES + m_SSToVSTable[within]);
}

bool CVisibilityMap::IsCharacterIdOnMap(int id) const { return Slot(m_viewers, id) != -1; }

int32_t CVisibilityMap::GetCharacterId(uint8_t slot) const { return slot < MAXIMUM_CHARACTERS ? m_viewers[slot] : -1; }

void CVisibilityMap::MarkTile(int32_t tx, int32_t ty, uint16_t bit) {
    if (tx < 0 || ty < 0 || tx >= m_nWidth || ty >= m_nHeight) return;
    uint16_t& word = m_pMap[ty * m_nWidth + tx];
    word = static_cast<uint16_t>(word | bit | EXPLORED_FLAG);
}

// The state of one walk over a tree in one quadrant.
struct CVisibilityMap::CWalk {
    const CVisibilityMapTreeNode* tree;
    const uint8_t* table;
    int32_t originX, originY;
    int32_t signX, signY;
    uint16_t bit;
    CPoint lastTile{-1, -1};
    int16_t lastClimb = 0; // how high the last marked tile was climbed (0: marked as open ground)
    bool insideWall = false;
    uint16_t wallStart = 0;
    int16_t wallHeight = 0;
};

// Sight goes on over open cells; the first blocking cell begins a wall, which is seen (with the
// tiles above it that its height reaches) and hides every open cell behind it. A taller cell
// further inside the wall still shows, so a low wall in front does not hide a tower behind it.
void CVisibilityMap::WalkNode(CWalk& walk, uint16_t number) {
    const CVisibilityMapTreeNode& node = walk.tree[number];
    const int32_t cx = walk.originX + walk.signX * node.x;
    const int32_t cy = walk.originY + walk.signY * node.y;
    if (cx < 0) return;
    const CPoint tile = SearchCellToTile(cx, cy);
    if (tile.x >= m_nWidth || tile.y < 0 || tile.y >= m_nHeight) return;
    int16_t terrain = 0;
    const uint8_t cost = m_pSearchMap != nullptr
                             ? m_pSearchMap->GetLOSCost(CPoint(cx, cy), walk.table, terrain, m_bSeeThroughDoors)
                             : walk.table[0];
    bool beganWall = false;
    if (cost != CSearchBitmap::COST_IMPASSABLE) {
        if (walk.insideWall) return;
        if (tile != walk.lastTile) {
            MarkTile(tile.x, tile.y, walk.bit);
            walk.lastTile = tile;
            walk.lastClimb = 0;
        }
    } else {
        const int16_t height = CSearchBitmap::GetStructureHeight(terrain);
        if (walk.insideWall && height < walk.wallHeight) return;
        if (!walk.insideWall) {
            walk.insideWall = true;
            walk.wallStart = number;
            beganWall = true;
        }
        walk.wallHeight = height;
        // A wall whose cell shares its tile with the open ground just marked still shows its
        // upper part: the tile is climbed again when this wall rises higher than it was climbed.
        if (tile != walk.lastTile || height > walk.lastClimb) {
            for (int32_t up = 0; up < height; ++up)
                MarkTile(tile.x, tile.y - up, walk.bit);
            walk.lastTile = tile;
            walk.lastClimb = height;
        }
    }
    for (const uint16_t kid : node.kids) {
        if (kid == 0) break;
        WalkNode(walk, kid);
    }
    if (beganWall) {
        walk.insideWall = false;
        walk.wallHeight = 0;
    }
}

void CVisibilityMap::CastSight(const CPoint& pos, uint16_t bit, const uint8_t* terrainTable, int32_t range) {
    if (m_pMap == nullptr) return;
    MarkTile(FloorDiv(pos.x, SQUARE_SIZEX), FloorDiv(pos.y, SQUARE_SIZEY), bit);
    if (range < 1) return;
    CWalk walk{};
    walk.tree = m_pTrees[range];
    walk.table = terrainTable != nullptr ? terrainTable : OPEN_TABLE;
    walk.originX = FloorDiv(pos.x, 16);
    walk.originY = FloorDiv(pos.y, 12);
    walk.bit = bit;
    const int32_t signs[4][2] = {{1, 1}, {-1, 1}, {-1, -1}, {1, -1}};
    for (const auto& sign : signs) {
        walk.signX = sign[0];
        walk.signY = sign[1];
        walk.lastTile = CPoint(-1, -1);
        walk.lastClimb = 0;
        walk.insideWall = false;
        walk.wallStart = 0;
        walk.wallHeight = 0;
        const CVisibilityMapTreeNode& root = walk.tree[0];
        for (const uint16_t kid : root.kids) {
            if (kid == 0) break;
            WalkNode(walk, kid);
        }
    }
}

int CVisibilityMap::AddCharacter(const CPoint& pos, int id, const uint8_t* terrainTable, uint8_t range, int32_t*) {
    // The id may hold a later slot than the first free one (an earlier viewer left): it keeps
    // that slot, or the bits it cast before would never be cleared.
    int32_t slot = Slot(m_viewers, id);
    if (slot == -1) {
        slot = Slot(m_viewers, -1);
        if (slot != -1) m_viewers[slot] = id;
    }
    const uint16_t bit = slot != -1 ? static_cast<uint16_t>(1u << slot) : 0;
    CastSight(pos, bit, terrainTable, range > RANGE_MAX ? RANGE_MAX : range);
    return 1;
}

void CVisibilityMap::RemoveCharacter(const CPoint& pos, int id, const uint8_t*, uint8_t range, int32_t*,
                                     uint8_t forget) {
    const int32_t slot = Slot(m_viewers, id);
    if (slot == -1) return;
    if (forget != 0) m_viewers[slot] = -1;
    if (m_pMap == nullptr) return;
    const auto bit = static_cast<uint16_t>(1u << slot);
    const int32_t r = range > RANGE_MAX ? RANGE_MAX : range;
    const int32_t tx = FloorDiv(pos.x, SQUARE_SIZEX);
    const int32_t ty = FloorDiv(pos.y, SQUARE_SIZEY);
    // The tallest structure (height 3) shows two tiles above the cell where sight met it.
    constexpr int32_t CLIMB = 2;
    const int64_t left = tx - r - 1 > 0 ? tx - r - 1 : 0;
    const int64_t top = static_cast<int64_t>(ty) - r - 1 - CLIMB > 0 ? static_cast<int64_t>(ty) - r - 1 - CLIMB : 0;
    const int64_t right = static_cast<int64_t>(tx) + r + 1 < m_nWidth ? static_cast<int64_t>(tx) + r + 1 : m_nWidth;
    const int64_t bottom = static_cast<int64_t>(ty) + r + 1 < m_nHeight ? static_cast<int64_t>(ty) + r + 1 : m_nHeight;
    for (int64_t row = top; row < bottom; ++row) {
        for (int64_t column = left; column < right; ++column) {
            uint16_t& word = m_pMap[row * m_nWidth + column];
            word = static_cast<uint16_t>(word & ~bit);
        }
    }
}

void CVisibilityMap::UpDate(const CPoint& from, const CPoint& to, int id, const uint8_t* terrainTable, uint8_t range,
                            int32_t* data, uint8_t force) {
    if (from == to && force == 0) return;
    if (!IsCharacterIdOnMap(id)) return;
    RemoveCharacter(from, id, terrainTable, range, data, 0);
    AddCharacter(to, id, terrainTable, range, data);
}
