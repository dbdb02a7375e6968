#include "area/cpathsearch.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "SDL_log.h"
#include "app/ckorvanquorin.h"
#include "area/cgamearea.h"
#include "area/cgamedoor.h"
#include "area/csearchbitmap.h"
#include "core/QuIni.h"
#include "creature/objcreature.h"
#include "game/vangame.h"
#include "object/cgameobjectarray.h"
#include "script/caiaction.h"

namespace {

// The g of a cell without a node this search; every real g is smaller.
constexpr int32_t G_UNVISITED = INT32_MAX;

// The step from a node's cell to its parent's, by the index (j + 1) * 3 + (i + 1) of the
// neighbour (i, j) the node is of its parent (columns i, rows from the top j).
constexpr int32_t ParentStep(int32_t index) {
    // Rows from the top go down as row numbers go up: the parent lies j rows up and i columns left.
    return (index / 3 - 1) * CPathSearch::GRID_ACTUALX - (index % 3 - 1);
}
// The kind-0 occupant bits of eight dynamic bytes read as one word.
constexpr uint64_t KIND0_BYTES = 0x0101010101010101ull * CSearchBitmap::OCCUPANT_KIND0;
constexpr int32_t PARENT_STEP[9] = {ParentStep(0), ParentStep(1), ParentStep(2), ParentStep(3), ParentStep(4),
                                    ParentStep(5), ParentStep(6), ParentStep(7), ParentStep(8)};

// Copies count entries into a new array; null for none or when memory fails.
template <class T> T* CopyList(const T* from, uint8_t count) {
    if (from == nullptr || count == 0) return nullptr;
    T* to = new (std::nothrow) T[count];
    if (to != nullptr) std::copy(from, from + count, to);
    return to;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// CSearchRequest

CSearchRequest::CSearchRequest()
    : m_nMinNodes(MINNODES), m_nMaxNodes(MAXNODES), m_nMinNodesBack(MINNODESBACK), m_nMaxNodesBack(MAXNODESBACK) {
    std::memset(m_terrainTable, CPathSearch::COST_IMPASSABLE, sizeof(m_terrainTable));
}

CSearchRequest::CSearchRequest(const CSearchRequest* other) : CSearchRequest() {
    if (other == nullptr) return;
    m_enemyAlly = other->m_enemyAlly;
    m_bMustBeOnMap = other->m_bMustBeOnMap;
    m_pSearchBitmap = other->m_pSearchBitmap;
    std::memcpy(m_terrainTable, other->m_terrainTable, sizeof(m_terrainTable));
    m_bSmooth = other->m_bSmooth;
    m_bFirstPointOnly = other->m_bFirstPointOnly;
    m_sourceId = other->m_sourceId;
    m_nMinNodes = other->m_nMinNodes;
    m_nMaxNodes = other->m_nMaxNodes;
    m_nMinNodesBack = other->m_nMinNodesBack;
    m_nMaxNodesBack = other->m_nMaxNodesBack;
    m_bBumpable = other->m_bBumpable;
    SetBystanders(other->m_pBystanders, other->m_nBystanders);
    SetTargetIds(other->m_pTargetIds, other->m_nTargetIds);
    SetTargetPoints(other->m_pTargetPoints, other->m_nTargetPoints);
}

CSearchRequest::~CSearchRequest() {
    delete[] m_pBystanders;
    delete[] m_pTargetIds;
    delete[] m_pTargetPoints;
    delete[] m_pPath;
}

void CSearchRequest::SetBystanders(const int32_t* ids, uint8_t count) {
    delete[] m_pBystanders;
    m_pBystanders = CopyList(ids, count);
    m_nBystanders = m_pBystanders != nullptr ? count : 0;
}

void CSearchRequest::SetTargetIds(const int32_t* ids, uint8_t count) {
    delete[] m_pTargetIds;
    m_pTargetIds = CopyList(ids, count);
    m_nTargetIds = m_pTargetIds != nullptr ? count : 0;
}

void CSearchRequest::SetTargetPoints(const CPoint* points, uint8_t count) {
    delete[] m_pTargetPoints;
    m_pTargetPoints = CopyList(points, count);
    m_nTargetPoints = m_pTargetPoints != nullptr ? count : 0;
}

// ---------------------------------------------------------------------------------------------
// CPathSearch

void CPathSearch::SetNodeLimits(int32_t nodes) {
    if (nodes < NODES_LOWEST || nodes > NODES_HIGHEST) nodes = NODES_DEFAULT;
    CSearchRequest::MAXNODES = nodes;
    CSearchRequest::MINNODES = nodes / 2;
    CSearchRequest::MAXNODESBACK = nodes / 2;
    CSearchRequest::MINNODESBACK = nodes / 10;
}

// The node map is the caller's and stays as it is: the search keeps its nodes in its own grids.
CPathSearch::CPathSearch(CPathNode** /*nodeMap*/)
    : m_pCells(new (std::nothrow) uint16_t[GRID_CELLS]()), m_pCellG(new (std::nothrow) int32_t[GRID_CELLS]),
      m_pHeapPlace(new (std::nothrow) int32_t[GRID_CELLS]), m_pParentStep(new (std::nothrow) uint8_t[GRID_CELLS]),
      m_pTileStamp(new (std::nothrow) uint32_t[TILES]()),
      // One entry past the largest heap for the mark after the top.
      m_pHeapKeys(new (std::nothrow) uint64_t[OPEN_LIST_ENTRIES + 1]) {
    if (m_nInstances++ == 0) {
        SetNodeLimits(KVGetPrivateProfileInt("Program Options", "Path Search Nodes", NODES_DEFAULT));
        const int32_t capacity = std::min(CSearchRequest::MAXNODES / 2, GRID_CELLS);
        delete[] m_nodeList;
        m_nodeList = new (std::nothrow) CPathNode[capacity]();
        m_nNodeList = m_nodeList != nullptr ? capacity : 0;
    }
}

CPathSearch::~CPathSearch() {
    FreePath();
    if (--m_nInstances == 0) {
        delete[] m_nodeList;
        m_nodeList = nullptr;
        m_nNodeList = 0;
    }
}

void CPathSearch::FreePath() {
    delete[] m_pPath;
    m_pPath = nullptr;
    m_nPath = 0;
    m_nCursor = -1;
}

CPoint CPathSearch::TracePath() {
    if (m_pPath == nullptr) return CPoint(-1, -1);
    while (m_nCursor + 1 < m_nPath) {
        ++m_nCursor;
        if (m_pPath[m_nCursor] != -1) return CellPoint(m_pPath[m_nCursor]);
    }
    return CPoint(-1, -1);
}

int32_t* CPathSearch::GetPath(int32_t* length) {
    int32_t kept = 0;
    for (int32_t i = 0; i < m_nPath; ++i) {
        if (m_pPath[i] != -1) m_pPath[kept++] = m_pPath[i];
    }
    int32_t* path = m_pPath;
    if (length != nullptr) *length = path != nullptr ? kept : 0;
    m_pPath = nullptr;
    m_nPath = 0;
    m_nCursor = -1;
    return path;
}

int32_t CPathSearch::EstimateCost(int32_t cell, const int32_t* goalCells, int32_t goalCount) {
    int32_t best = 0x19999999;
    bool any = false;
    const int32_t row = cell / GRID_ACTUALX;
    const int32_t column = cell % GRID_ACTUALX;
    for (int32_t i = 0; i < goalCount; ++i) {
        const int32_t goal = goalCells[i];
        if (goal == -1) continue;
        any = true;
        const int32_t dr = std::abs(row - goal / GRID_ACTUALX);
        const int32_t dc = std::abs(column - goal % GRID_ACTUALX);
        best = std::min(best, 5 * std::abs(dr - dc) + 7 * std::min(dr, dc));
    }
    return any ? COST_MINIMUM * COST_SCALE_ESTIMATE * best : ESTIMATE_NO_GOAL;
}

inline void CPathSearch::SiftUp(int32_t index, uint64_t key) {
    int32_t* const place = m_pHeapPlace.get();
    const uint64_t order = key >> KEY_H_SHIFT;
    while (index > 1) {
        const int32_t up = index / 2;
        const uint64_t parent = m_pHeapKeys[up];
        if ((parent >> KEY_H_SHIFT) < order) break;
        m_pHeapKeys[index] = parent;
        place[parent & KEY_CELL] = index;
        index = up;
    }
    m_pHeapKeys[index] = key;
    place[key & KEY_CELL] = index;
}

inline void CPathSearch::InsertOpenList(uint64_t key) {
    SiftUp(++m_nHeapTop, key);
    m_pHeapKeys[m_nHeapTop + 1] = UINT64_MAX;
}

inline uint64_t CPathSearch::PopOpenList() {
    int32_t* const place = m_pHeapPlace.get();
    uint64_t* const keys = m_pHeapKeys.get();
    const uint64_t root = keys[1];
    const uint64_t last = keys[m_nHeapTop];
    keys[m_nHeapTop] = UINT64_MAX;
    const int32_t top = --m_nHeapTop;
    if (top > 0) {
        const uint64_t lastF = last >> KEY_F_SHIFT;
        int32_t index = 1;
        for (;;) {
            int32_t child = index * 2;
            if (child > top) break;
            // The right child is taken only when its f is smaller; past the top it never is.
            child += (keys[child + 1] >> KEY_F_SHIFT) < (keys[child] >> KEY_F_SHIFT) ? 1 : 0;
            const uint64_t moved = keys[child];
            if ((moved >> KEY_F_SHIFT) >= lastF) break;
            keys[index] = moved;
            place[moved & KEY_CELL] = index;
            index = child;
        }
        keys[index] = last;
        place[last & KEY_CELL] = index;
    }
    place[root & KEY_CELL] = 0;
    return root;
}

void CPathSearch::FillTile(int32_t tile, CSearchBitmap* map, int bumpable) {
    int32_t* const cellG = m_pCellG.get();
    uint16_t* const cells = m_pCells.get();
    const int32_t rowFirst = (tile / TILES_PER_ROW) << TILE_SHIFT;
    const int32_t columnFirst = (tile % TILES_PER_ROW) << TILE_SHIFT;
    const uint8_t* const live = map->m_pDynamic;
    const uint8_t* const pixels = map->m_pPixels;
    const uint8_t* const snapshot = map->m_pSnapshotDynamic;
    const uint8_t* const pixelCost = map->m_snapshotPixelCost;
    const int32_t width = map->m_size.cx, height = map->m_size.cy;
    // Only a mover standing on its own cell is asked for whole tiles at once: larger ones cost
    // a footprint per cell, and the party's side a fog-of-war lookup.
    const bool quick = map->m_bSnapshotQuick;
    for (int32_t row = rowFirst; row < rowFirst + TILE_SIDE; ++row) {
        const int32_t y = GRID_ACTUALY - 1 - row;
        uint16_t* const entries = cells + row * GRID_ACTUALX + columnFirst;
        std::fill(cellG + row * GRID_ACTUALX + columnFirst, cellG + row * GRID_ACTUALX + columnFirst + TILE_SIDE,
                  G_UNVISITED);
        if (y < height && columnFirst + TILE_SIDE <= width) {
            // The whole stretch lies on the map: its bytes are read a word at a time, and only
            // a stretch with something in its snapshot bytes asks cell by cell.
            const size_t index = static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(columnFirst);
            uint64_t liveBytes = 0, snapshotBytes = 0;
            if (live != nullptr) std::memcpy(&liveBytes, live + index, TILE_SIDE);
            // A kind-0 occupant on the live map beside a diagonal step makes the step dearer,
            // even when the snapshot lifted that occupant: the mover would brush past it.
            const auto liveFlag = [liveBytes](int32_t k) {
                return (liveBytes >> (8 * k) & CSearchBitmap::OCCUPANT_KIND0) != 0 ? CELL_LIVE_KIND0 : 0;
            };
            if (!quick) {
                for (int32_t k = 0; k < TILE_SIDE; ++k)
                    entries[k] = static_cast<uint16_t>(CELL_COST_LATER | liveFlag(k));
                continue;
            }
            std::memcpy(&snapshotBytes, snapshot + index, TILE_SIDE);
            for (int32_t k = 0; k < TILE_SIDE; ++k)
                entries[k] = pixelCost[pixels[index + static_cast<size_t>(k)]];
            if ((liveBytes & KIND0_BYTES) != 0) {
                for (int32_t k = 0; k < TILE_SIDE; ++k)
                    entries[k] = static_cast<uint16_t>(entries[k] | liveFlag(k));
            }
            if (snapshotBytes == 0) continue;
            for (int32_t k = 0; k < TILE_SIDE; ++k) {
                // SnapshotCellCost's own rule: a passable cell with something in its snapshot
                // byte takes the full route.
                if ((snapshotBytes >> (8 * k) & 0xFF) != 0 && (entries[k] & CELL_COST) != COST_IMPASSABLE)
                    entries[k] = static_cast<uint16_t>((entries[k] & CELL_LIVE_KIND0) |
                                                       map->SnapshotGetCost(CPoint(columnFirst + k, y), bumpable));
            }
            continue;
        }
        for (int32_t k = 0; k < TILE_SIDE; ++k) {
            const int32_t x = columnFirst + k;
            uint16_t entry = quick ? map->SnapshotCellCost(x, y, bumpable) : CELL_COST_LATER;
            if (live != nullptr && x < width && y < height &&
                (live[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] &
                 CSearchBitmap::OCCUPANT_KIND0) != 0)
                entry |= CELL_LIVE_KIND0;
            entries[k] = entry;
        }
    }
    m_pTileStamp[tile] = m_nGeneration;
}

inline void CPathSearch::EnsureTile(int32_t tile, CSearchBitmap* map, int bumpable) {
    if (m_pTileStamp[tile] != m_nGeneration) FillTile(tile, map, bumpable);
}

uint16_t CPathSearch::ResolveCell(int32_t cell, CSearchBitmap* map, int bumpable) {
    const CPoint at = CellPoint(cell);
    const uint16_t entry =
        static_cast<uint16_t>((m_pCells[cell] & CELL_LIVE_KIND0) | map->SnapshotCellCost(at.x, at.y, bumpable));
    m_pCells[cell] = entry;
    return entry;
}

uint8_t CPathSearch::Cost(int32_t cell, CSearchBitmap* map, int bumpable) {
    EnsureTile(TileOf(cell / GRID_ACTUALX, cell % GRID_ACTUALX), map, bumpable);
    uint16_t entry = m_pCells[cell];
    if ((entry & CELL_COST_LATER) != 0) entry = ResolveCell(cell, map, bumpable);
    return static_cast<uint8_t>(entry & CELL_COST);
}

int CPathSearch::FindPath(const CPoint& start, const CPoint* goals, int16_t goalCount, int32_t minNodes,
                          int32_t maxNodes, CSearchBitmap* map, const CSearchRequest* request, int bumpable,
                          const CRect* bounds) {
    FreePath();
    m_nNodesUsed = 0;
    const auto onGrid = [](const CPoint& cell) {
        return cell.x >= 0 && cell.y >= 0 && cell.x < GRID_ACTUALX && cell.y < GRID_ACTUALY;
    };
    if (map == nullptr || m_pCells == nullptr || m_pCellG == nullptr || m_pHeapPlace == nullptr ||
        m_pParentStep == nullptr || m_pTileStamp == nullptr || m_pHeapKeys == nullptr || !onGrid(start))
        return FINDPATH_FAILED;
    const int32_t softLimit = std::min(minNodes, GRID_CELLS);
    const int32_t hardLimit = std::min(maxNodes, GRID_CELLS);

    // The usable goals as row numbers (from the bottom) and columns, for the estimate.
    std::vector<CPoint> goalRowColumn;
    goalRowColumn.reserve(goalCount > 0 ? static_cast<size_t>(goalCount) : 0);
    for (int16_t i = 0; goals != nullptr && i < goalCount; ++i) {
        // A goal off the grid has no cell number; like -1 it is no goal at all.
        if (onGrid(goals[i])) goalRowColumn.emplace_back(GRID_ACTUALY - 1 - goals[i].y, goals[i].x);
    }
    // Without a goal every estimate is ESTIMATE_NO_GOAL, and g + h would overflow.
    if (goalRowColumn.empty()) return FINDPATH_NO_GOAL;
    // EstimateCost of the cell in that row (from the bottom) and column: below 5 x 7 x 320, so
    // it fits the heap key's field.
    const CPoint* const goalFirst = goalRowColumn.data();
    const size_t goalsUsable = goalRowColumn.size();
    const auto estimate = [goalFirst, goalsUsable](int32_t row, int32_t column) {
        const auto octile = [row, column](const CPoint& goal) {
            const int32_t dr = std::abs(row - goal.x);
            const int32_t dc = std::abs(column - goal.y);
            return 5 * std::abs(dr - dc) + 7 * std::min(dr, dc);
        };
        int32_t best = std::min(0x19999999, octile(goalFirst[0]));
        for (size_t i = 1; i < goalsUsable; ++i)
            best = std::min(best, octile(goalFirst[i]));
        return COST_MINIMUM * COST_SCALE_ESTIMATE * best;
    };

    CRect limits(0, 0, GRID_ACTUALX - 1, GRID_ACTUALY - 1);
    if (bounds != nullptr) {
        limits.left = std::max(bounds->left, 0);
        limits.top = std::max(bounds->top, 0);
        limits.right = std::min(bounds->right, GRID_ACTUALX - 1);
        limits.bottom = std::min(bounds->bottom, GRID_ACTUALY - 1);
    }

    m_nHeapTop = 0;
    m_pHeapKeys[1] = UINT64_MAX;
    // A new generation forgets every tile; the stamps are cleared when it wraps.
    if (++m_nGeneration == 0) {
        std::fill(m_pTileStamp.get(), m_pTileStamp.get() + TILES, 0u);
        m_nGeneration = 1;
    }
    uint16_t* const cells = m_pCells.get();
    int32_t* const cellG = m_pCellG.get();
    int32_t* const heapPlace = m_pHeapPlace.get();
    uint8_t* const parentSteps = m_pParentStep.get();
    const int32_t startCell = CellNumber(start);
    const int32_t startRow = GRID_ACTUALY - 1 - start.y;
    EnsureTile(TileOf(startRow, start.x), map, bumpable);
    const int32_t startH = estimate(startRow, start.x);
    cellG[startCell] = 0;
    InsertOpenList(HeapKey(startH, startH, startCell));
    // The explored node of least estimate; on a tie the earlier one stays.
    int32_t bestCell = startCell;
    int32_t bestH = startH;
    int32_t used = 0;
    const CVanGame* game = Game();
    const bool fullBudget = game == nullptr || game->m_bPathSearchFullBudget != 0;
    // The search goes on while used is below the soft limit, or the hard one with the full
    // budget; a node is taken (and a cheaper route counted) only below both limits that apply.
    const int32_t searchLimit = fullBudget ? std::max(softLimit, hardLimit) : softLimit;
    const int32_t limit = fullBudget ? hardLimit : std::min(softLimit, hardLimit);

    while ((request == nullptr || request->m_state != CSearchRequest::STATE_STALE) && m_nHeapTop > 0 &&
           used < searchLimit) {
        const uint64_t key = PopOpenList();
        const int32_t here = static_cast<int32_t>(key & KEY_CELL);
        const int32_t nodeH = static_cast<int32_t>(key >> KEY_H_SHIFT & KEY_H);
        if (nodeH == 0) {
            m_nNodesUsed = used;
            return BuildPathFromCell(here, startCell, map, bumpable);
        }
        const int32_t nodeG = static_cast<int32_t>(key >> KEY_F_SHIFT) - nodeH;
        const int32_t row = here / GRID_ACTUALX;
        const int32_t ax = here % GRID_ACTUALX;
        const int32_t ay = GRID_ACTUALY - 1 - row;
        // Tries the route through this node to a neighbour: straight, or diagonal with extra = 4
        // when a cell beside the step holds a live kind-0 occupant.
        const auto relax = [&](int32_t cell, int32_t cellRow, int32_t column, int32_t straight, int32_t extra,
                               uint8_t parentStep) __attribute__((always_inline)) {
            uint16_t entry = cells[cell];
            if ((entry & CELL_COST_LATER) != 0) entry = ResolveCell(cell, map, bumpable);
            const int32_t cost = entry & CELL_COST;
            const int32_t step = (straight != 0 ? 5 : 7 + extra) * cost;
            // An impassable cell takes the largest g, which no known or new cell lets through.
            const int32_t g = cost == COST_IMPASSABLE ? G_UNVISITED : nodeG + step;
            const int32_t known = cellG[cell];
            if (g >= known) return;
            // A new node and a cheaper route to a known one both cost budget, so the limits
            // bound the work and not only the nodes.
            if (++used >= limit) return;
            cellG[cell] = g;
            parentSteps[cell] = parentStep;
            const int32_t place = known == G_UNVISITED ? 0 : heapPlace[cell];
            if (place != 0) {
                // A node whose cost dropped while it waits moves up to its new place.
                const int32_t h = static_cast<int32_t>(m_pHeapKeys[place] >> KEY_H_SHIFT & KEY_H);
                SiftUp(place, HeapKey(g + h, h, cell));
            } else {
                // A new node, or a known one that left the heap and goes back in.
                const int32_t h = estimate(cellRow, column);
                InsertOpenList(HeapKey(g + h, h, cell));
            }
        };
        // Neighbours in rows from the top ascending (row numbers from the bottom descending),
        // columns ascending within each row.
        if (ax > limits.left && ax < limits.right && ay > limits.top && ay < limits.bottom) {
            // Within the limits all eight neighbours may be entered.
            EnsureTile(TileOf(row + 1, ax - 1), map, bumpable);
            EnsureTile(TileOf(row + 1, ax + 1), map, bumpable);
            EnsureTile(TileOf(row - 1, ax - 1), map, bumpable);
            EnsureTile(TileOf(row - 1, ax + 1), map, bumpable);
            const int32_t up = cells[here + GRID_ACTUALX] & CELL_LIVE_KIND0;
            const int32_t down = cells[here - GRID_ACTUALX] & CELL_LIVE_KIND0;
            const int32_t west = cells[here - 1] & CELL_LIVE_KIND0;
            const int32_t east = cells[here + 1] & CELL_LIVE_KIND0;
            relax(here + GRID_ACTUALX - 1, row + 1, ax - 1, 0, (up | west) != 0 ? 4 : 0, 0);
            relax(here + GRID_ACTUALX, row + 1, ax, 1, 0, 1);
            relax(here + GRID_ACTUALX + 1, row + 1, ax + 1, 0, (up | east) != 0 ? 4 : 0, 2);
            relax(here - 1, row, ax - 1, 1, 0, 3);
            relax(here + 1, row, ax + 1, 1, 0, 5);
            relax(here - GRID_ACTUALX - 1, row - 1, ax - 1, 0, (down | west) != 0 ? 4 : 0, 6);
            relax(here - GRID_ACTUALX, row - 1, ax, 1, 0, 7);
            relax(here - GRID_ACTUALX + 1, row - 1, ax + 1, 0, (down | east) != 0 ? 4 : 0, 8);
        } else {
            // On the edge of the limits (or outside them, as the start may be): only the
            // neighbours within them, the cells beside a step looked at on the whole grid.
            const int32_t jLow = std::max(-1, limits.top - ay), jHigh = std::min(1, limits.bottom - ay);
            const int32_t iLow = std::max(-1, limits.left - ax), iHigh = std::min(1, limits.right - ax);
            const int32_t rowLow = std::max(row - 1, 0), rowHigh = std::min(row + 1, GRID_ACTUALY - 1);
            const int32_t columnLow = std::max(ax - 1, 0), columnHigh = std::min(ax + 1, GRID_ACTUALX - 1);
            EnsureTile(TileOf(rowLow, columnLow), map, bumpable);
            EnsureTile(TileOf(rowLow, columnHigh), map, bumpable);
            EnsureTile(TileOf(rowHigh, columnLow), map, bumpable);
            EnsureTile(TileOf(rowHigh, columnHigh), map, bumpable);
            for (int32_t j = jLow; j <= jHigh; ++j) {
                // Row numbers count from the bottom, so a row further down the map is one lower.
                const int32_t rowCell = here - j * GRID_ACTUALX;
                for (int32_t i = iLow; i <= iHigh; ++i) {
                    if (i == 0 && j == 0) continue;
                    const bool diagonal = i != 0 && j != 0;
                    const bool brushes = diagonal && ((cells[here + i] | cells[rowCell]) & CELL_LIVE_KIND0) != 0;
                    relax(rowCell + i, row - j, ax + i, diagonal ? 0 : 1, brushes ? 4 : 0,
                          static_cast<uint8_t>((j + 1) * 3 + i + 1));
                }
            }
        }
        if (nodeH < bestH) {
            bestCell = here;
            bestH = nodeH;
        }
    }
    m_nNodesUsed = used;
    return BuildPathFromCell(bestCell, startCell, map, bumpable) == 1 ? FINDPATH_PARTIAL : FINDPATH_FAILED;
}

int CPathSearch::BuildPathList(CPathNode* last, CSearchBitmap* map, int bumpable) {
    FreePath();
    int32_t length = 0;
    for (const CPathNode* node = last; node != nullptr; node = node->m_pParent)
        ++length;
    m_pPath = new (std::nothrow) int32_t[static_cast<size_t>(length)];
    if (m_pPath == nullptr) return FINDPATH_FAILED;
    m_nPath = length;
    int32_t k = length;
    for (const CPathNode* node = last; node != nullptr; node = node->m_pParent)
        m_pPath[--k] = node->m_nCell;
    return StraightenPath(map, bumpable);
}

int CPathSearch::BuildPathFromCell(int32_t last, int32_t startCell, CSearchBitmap* map, int bumpable) {
    FreePath();
    const uint8_t* const parentSteps = m_pParentStep.get();
    int32_t length = 1;
    for (int32_t cell = last; cell != startCell; cell += PARENT_STEP[parentSteps[cell]])
        ++length;
    m_pPath = new (std::nothrow) int32_t[static_cast<size_t>(length)];
    if (m_pPath == nullptr) return FINDPATH_FAILED;
    m_nPath = length;
    int32_t cell = last;
    for (int32_t k = length - 1; k > 0; --k) {
        m_pPath[k] = cell;
        cell += PARENT_STEP[parentSteps[cell]];
    }
    m_pPath[0] = cell;
    return StraightenPath(map, bumpable);
}

int CPathSearch::StraightenPath(CSearchBitmap* map, int bumpable) {
    const int32_t length = m_nPath;
    // A path of one or two cells has nothing between its ends to straighten.
    if (m_bSmooth == 0 || length < 3) return FINDPATH_GOAL;

    // Scans from the end toward the start; a stretch ends where the direction or the cost
    // changes, and the window keeps the positions of the last three stretch ends.
    int32_t window[3] = {-1, -1, length - 1}; // end, middle, start
    const auto shift = [&](int32_t next) {
        window[0] = window[1];
        window[1] = window[2];
        window[2] = next;
    };
    uint8_t cost = Cost(m_pPath[length - 1], map, bumpable);
    int32_t step = m_pPath[length - 2] - m_pPath[length - 1];
    for (int32_t k = length - 2; k >= 0; --k) {
        const int32_t d = m_pPath[k] - m_pPath[k + 1];
        if (d != step) {
            shift(k + 2);
            SmoothPath(window, cost, map, bumpable);
            window[2] = k;
        }
        const uint8_t c = Cost(m_pPath[k], map, bumpable);
        if (c != cost) {
            shift(k + 1);
            SmoothPath(window, cost, map, bumpable);
            window[1] = -1;
            window[2] = k;
            cost = c;
        }
        step = d;
    }
    shift(0);
    SmoothPath(window, cost, map, bumpable);
    return FINDPATH_GOAL;
}

void CPathSearch::SmoothPath(int32_t* window, uint8_t cost, CSearchBitmap* map, int bumpable) {
    const int32_t e = window[0];
    int32_t& m = window[1];
    const int32_t s = window[2];
    if (e < 0 || s < 0 || e <= s || e >= m_nPath) return;
    if (m - s < 4 && e - m < 4) return;
    const int32_t end = m_pPath[e];
    const int32_t begin = m_pPath[s];
    if (end == -1 || begin == -1) return;
    const int32_t rowE = end / GRID_ACTUALX, columnE = end % GRID_ACTUALX;
    const int32_t rowS = begin / GRID_ACTUALX, columnS = begin % GRID_ACTUALX;
    const int32_t dRow = rowE - rowS;
    const int32_t dColumn = columnS - columnE;
    // Lines along a row, a column or an exact diagonal are walked cell by cell already.
    if (dRow == 0 || dColumn == 0 || std::abs(dRow) == std::abs(dColumn)) {
        m = e;
        return;
    }
    const int32_t n = e - s;
    std::vector<int32_t> line;
    line.reserve(static_cast<size_t>(n));
    if (std::abs(dColumn) == n) {
        const int32_t sc = columnE <= columnS ? 1 : -1;
        int64_t a = static_cast<int64_t>(2 * (GRID_ACTUALY - 1 - rowE) + 1) * dColumn * sc / 2;
        int32_t column = columnE;
        for (int32_t j = 1; j < n; ++j) {
            column += sc;
            a += dRow;
            const int32_t y = static_cast<int32_t>(a / dColumn) * sc;
            line.push_back(y >= 0 && y < GRID_ACTUALY ? CellNumber(CPoint(column, y)) : -1);
        }
    } else if (std::abs(dRow) == n) {
        const int32_t sr = dRow >= 1 ? 1 : -1;
        int64_t a = static_cast<int64_t>(2 * columnE + 1) * dRow * sr / 2;
        int32_t y = GRID_ACTUALY - 1 - rowE;
        for (int32_t j = 1; j < n; ++j) {
            y += sr;
            a += columnS - columnE;
            const int32_t x = static_cast<int32_t>(a / dRow) * sr;
            line.push_back(x >= 0 && x < GRID_ACTUALX ? CellNumber(CPoint(x, y)) : -1);
        }
    } else {
        return;
    }
    for (int32_t cell : line) {
        if (cell == -1 || Cost(cell, map, bumpable) != cost) return;
    }
    for (int32_t k = s + 1; k < e; ++k)
        m_pPath[k] = -1;
    m = e;
}

// ---------------------------------------------------------------------------------------------
// The path service

namespace {

struct CTargetInfo {
    uint8_t size = 1;
    int32_t kind = 0;
    CPoint cell = CPoint(-1, -1);
    bool moving = false;
};

CPoint CellOfPosition(const CPoint& position) {
    return CPoint(position.x / CPathSearch::GRID_SQUARE_SIZEX, position.y / CPathSearch::GRID_SQUARE_SIZEY);
}

// An object of the request's area that stands on its search map, or null.
CGameObject* FindOnMap(int32_t id, const CSearchRequest& request) {
    CGameObject* object = nullptr;
    if (CGameObjectArray::GetShare(id, &object) != CGameObjectArray::SUCCESS || object == nullptr) return nullptr;
    if (!object->OnSearchMap() || object->m_pArea == nullptr ||
        &object->m_pArea->m_searchBitmap != request.m_pSearchBitmap)
        return nullptr;
    return object;
}

CGameSprite* AsCreature(CGameObject* object) {
    return object != nullptr && object->GetObjectType() == CGameObject::TYPE_SPRITE ? static_cast<CGameSprite*>(object)
                                                                                    : nullptr;
}

// Serves one request (already taken off its queue); returns the state it ends in, or
// STATE_STALE when it must be deleted.
uint8_t Serve(CSearchRequest& request, CPathSearch& search, uint8_t* snapshot) {
    const bool back = request.m_nList != CSearchRequest::LIST_FRONT;
    const bool delayed = request.m_bDelayed != 0;
    search.m_bSmooth = delayed ? 0 : request.m_bSmooth;
    CSearchBitmap* map = request.m_pSearchBitmap;
    const uint8_t nPoints = request.m_pTargetPoints != nullptr ? request.m_nTargetPoints : 0;
    const uint8_t nTargets = request.m_pTargetIds != nullptr ? request.m_nTargetIds : 0;
    const uint8_t nBystanders = !delayed && request.m_pBystanders != nullptr ? request.m_nBystanders : 0;

    CGameObject* mover = nullptr;
    if (map == nullptr || CGameObjectArray::GetShare(request.m_sourceId, &mover) != CGameObjectArray::SUCCESS ||
        mover == nullptr)
        return CSearchRequest::STATE_ERROR;
    if ((request.m_bMustBeOnMap && !mover->OnSearchMap()) || mover->m_pArea == nullptr ||
        &mover->m_pArea->m_searchBitmap != map || map->m_pDynamic == nullptr)
        return CSearchRequest::STATE_ERROR;

    CPoint moverCell = CellOfPosition(mover->m_pos);
    // Only cells of the grid can be searched from: anything off it counts as 0.
    if (moverCell.x < 0 || moverCell.x >= CPathSearch::GRID_ACTUALX) moverCell.x = 0;
    if (moverCell.y < 0 || moverCell.y >= CPathSearch::GRID_ACTUALY) moverCell.y = 0;
    uint8_t moverSize = 0;
    int32_t moverKind = 0;
    int bumpable = 0;
    if (CGameSprite* creature = AsCreature(mover)) {
        moverSize = creature->GetPersonalSpace();
        moverKind = creature->m_bBumpable;
        bumpable = creature->m_typeAI.m_enemyAlly < 31 ? request.m_bBumpable : 0;
    }

    std::vector<CPoint> goals(static_cast<size_t>(nPoints) + nTargets, CPoint(-1, -1));
    std::vector<CTargetInfo> targets(nTargets);
    bool anyTarget = false;
    for (uint8_t t = 0; t < nTargets; ++t) {
        CGameObject* object = FindOnMap(request.m_pTargetIds[t], request);
        if (object == nullptr) continue;
        anyTarget = true;
        CPoint position = object->m_pos;
        if (CGameSprite* creature = AsCreature(object)) {
            // A walking target is met where it is going.
            creature->GetNextWaypoint(&position);
            targets[t].size = creature->GetPersonalSpace();
            targets[t].kind = creature->m_bBumpable;
            targets[t].cell = CellOfPosition(creature->m_pos);
        } else {
            if (object->GetObjectType() == CGameObject::TYPE_DOOR)
                position = static_cast<CGameDoor*>(object)->GetMoveDest(mover->m_pos);
            targets[t].size = 0;
        }
        goals[nPoints + t] = CellOfPosition(position);
    }
    if (nPoints == 0 && !anyTarget) return CSearchRequest::STATE_NO_TARGET;

    std::vector<CTargetInfo> bystanders(nBystanders);
    for (uint8_t b = 0; b < nBystanders; ++b) {
        CGameObject* object = FindOnMap(request.m_pBystanders[b], request);
        if (object == nullptr) continue;
        bystanders[b].cell = CellOfPosition(object->m_pos);
        if (CGameSprite* creature = AsCreature(object)) {
            bystanders[b].size = creature->GetPersonalSpace();
            bystanders[b].kind = creature->m_bBumpable;
            bystanders[b].moving = creature != mover && (creature->m_nSequence == CGameSprite::SEQ_WALK ||
                                                         creature->m_curAction.m_actionId == CAIAction::MOVETOPOINT);
        } else {
            bystanders[b].size = 0;
        }
    }

    CGameArea* area = mover->m_pArea;
    map->SnapshotInit(request.m_terrainTable, snapshot, request.m_enemyAlly, moverSize);
    area->m_bPathSearchInProgress = 1;
    for (const CTargetInfo& target : targets) {
        if (target.cell.x != -1) map->SnapshotRemoveObject(target.cell, target.size, target.kind);
    }
    for (const CTargetInfo& bystander : bystanders) {
        if (bystander.moving) map->SnapshotRemoveObject(bystander.cell, bystander.size, bystander.kind);
    }
    if (request.m_bMustBeOnMap) {
        map->SnapshotRemoveObject(moverCell, moverSize, moverKind);
        if (delayed) map->SnapshotAddObjectDiagonals(moverCell, moverSize, 0);
    }

    bool anyPoint = false;
    for (uint8_t p = 0; p < nPoints; ++p) {
        const CPoint& point = request.m_pTargetPoints[p];
        if (point.x == -1 || point.y == -1) continue;
        if (request.m_bFirstPointOnly && anyPoint) continue;
        CPoint cell = CellOfPosition(point);
        if (area->SnapshotAdjustTarget(moverCell, &cell, bumpable, 10)) {
            goals[p] = cell;
            anyPoint = true;
        }
    }

    uint8_t state = CSearchRequest::STATE_NO_TARGET;
    if (anyPoint || anyTarget) {
        const CPoint start = back ? request.m_startCell : moverCell;
        const CRect bounds(0, 0, map->m_size.cx - 1, map->m_size.cy - 1);
        const int result =
            search.FindPath(start, goals.data(), static_cast<int16_t>(goals.size()),
                            back ? request.m_nMinNodesBack : request.m_nMinNodes,
                            back ? request.m_nMaxNodesBack : request.m_nMaxNodes, map, &request, bumpable, &bounds);
        if (result == CPathSearch::FINDPATH_NO_GOAL) {
            state = CSearchRequest::STATE_NO_TARGET;
        } else if (result == CPathSearch::FINDPATH_FAILED && search.m_pPath == nullptr &&
                   (start.x < 0 || start.y < 0 || start.x >= CPathSearch::GRID_ACTUALX ||
                    start.y >= CPathSearch::GRID_ACTUALY)) {
            // A back request whose stored start lies off the grid cannot be searched.
            state = CSearchRequest::STATE_ERROR;
        } else {
            request.m_result = static_cast<int16_t>(result);
            delete[] request.m_pPath;
            request.m_pPath = search.GetPath(&request.m_nPath);
            state = CSearchRequest::STATE_DONE;
        }
    }
    area->m_bPathSearchInProgress = 0;
    map->SnapshotClear();
    return state;
}

} // namespace

void SearchThreadMain() {
    CVanGame* game = Game();
    if (game == nullptr) return;
    auto& front = game->m_lSearchRequests;
    auto& back = game->m_lSearchRequestsBack;
    if (front.IsEmpty() && back.IsEmpty()) return;
    const bool tearingDown = game->m_bInDestroyGame != 0;
    // The snapshot is one block of the largest map; a map is never larger.
    static uint8_t snapshot[CPathSearch::GRID_CELLS];
    while (!front.IsEmpty() || !back.IsEmpty()) {
        const bool fromFront = !front.IsEmpty();
        CSearchRequest* request = fromFront ? front.RemoveHead() : back.RemoveHead();
        if (request == nullptr) continue;
        if (request->m_state == CSearchRequest::STATE_STALE) {
            delete request;
            continue;
        }
        if (tearingDown || game->m_pPathSearch == nullptr) {
            request->m_state = CSearchRequest::STATE_ERROR;
            continue;
        }
        // The last front request of the frame may use the whole budget.
        if (fromFront && front.IsEmpty()) game->m_bPathSearchFullBudget = 1;
        request->m_state = CSearchRequest::STATE_PROCESSING;
        const uint8_t state = Serve(*request, *game->m_pPathSearch, snapshot);
        if (request->m_state == CSearchRequest::STATE_STALE) {
            delete request;
            continue;
        }
        request->m_state = state;
    }
}
