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

// The shared node pool remembers whose search it last held and how many entries that search
// wrote, so that searcher can forget its node map cell by cell instead of clearing all of it.
const CPathSearch* g_poolUser = nullptr;
int32_t g_poolWritten = 0;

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

CPathSearch::CPathSearch(CPathNode** nodeMap)
    : m_pNodeMap(nodeMap), m_pCostCache(new (std::nothrow) uint16_t[GRID_CELLS]()),
      m_pHeapKeys(new (std::nothrow) CHeapKey[OPEN_LIST_ENTRIES]) {
    if (m_nInstances++ == 0) {
        SetNodeLimits(KVGetPrivateProfileInt("Program Options", "Path Search Nodes", NODES_DEFAULT));
        const int32_t capacity = std::min(CSearchRequest::MAXNODES / 2, GRID_CELLS);
        delete[] m_nodeList;
        g_poolUser = nullptr;
        m_nodeList = new (std::nothrow) CPathNode[capacity]();
        m_nNodeList = m_nodeList != nullptr ? capacity : 0;
    }
}

CPathSearch::~CPathSearch() {
    FreePath();
    if (g_poolUser == this) g_poolUser = nullptr;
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

inline void CPathSearch::SiftUp(int32_t index, CPathNode* node) {
    // The key is taken from the node, not read back from the slot: a slot written field by
    // field and read whole at once stalls the processor.
    const CHeapKey key{node->m_f, node->m_g, node};
    // Among equal f the deeper node, with the larger g, comes out first.
    while (index > 1) {
        const int32_t up = index / 2;
        const CHeapKey parent = m_pHeapKeys[up];
        if (parent.f < key.f || (parent.f == key.f && parent.g > key.g)) break;
        m_pHeapKeys[index] = parent;
        parent.node->m_nHeapIndex = index;
        index = up;
    }
    m_pHeapKeys[index] = key;
    node->m_nHeapIndex = index;
}

inline void CPathSearch::InsertOpenList(CPathNode* node) {
    node->m_bOpen = 1;
    SiftUp(++m_nHeapTop, node);
}

inline CPathNode* CPathSearch::PopOpenList() {
    CPathNode* root = m_pHeapKeys[1].node;
    const CHeapKey last = m_pHeapKeys[m_nHeapTop];
    --m_nHeapTop;
    int32_t index = 1;
    if (m_nHeapTop > 0) {
        for (;;) {
            int32_t child = index * 2;
            if (child > m_nHeapTop) break;
            if (child + 1 <= m_nHeapTop && m_pHeapKeys[child + 1].f < m_pHeapKeys[child].f) ++child;
            if (m_pHeapKeys[child].f >= last.f) break;
            m_pHeapKeys[index] = m_pHeapKeys[child];
            m_pHeapKeys[index].node->m_nHeapIndex = index;
            index = child;
        }
        m_pHeapKeys[index] = last;
        last.node->m_nHeapIndex = index;
    }
    root->m_bOpen = 0;
    return root;
}

inline uint8_t CPathSearch::Cost(int32_t cell, int32_t x, int32_t y, CSearchBitmap* map, int bumpable) {
    const uint16_t generation = m_nCostGeneration;
    uint16_t& cached = m_pCostCache[cell];
    if ((cached >> 8) != generation)
        cached = static_cast<uint16_t>(generation << 8 | map->SnapshotCellCost(x, y, bumpable));
    return static_cast<uint8_t>(cached);
}

uint8_t CPathSearch::Cost(int32_t cell, CSearchBitmap* map, int bumpable) {
    const CPoint at = CellPoint(cell);
    return Cost(cell, at.x, at.y, map, bumpable);
}

int CPathSearch::FindPath(const CPoint& start, const CPoint* goals, int16_t goalCount, int32_t minNodes,
                          int32_t maxNodes, CSearchBitmap* map, const CSearchRequest* request, int bumpable,
                          const CRect* bounds) {
    FreePath();
    m_nNodesUsed = 0;
    const auto onGrid = [](const CPoint& cell) {
        return cell.x >= 0 && cell.y >= 0 && cell.x < GRID_ACTUALX && cell.y < GRID_ACTUALY;
    };
    if (map == nullptr || m_pCostCache == nullptr || m_pHeapKeys == nullptr || !onGrid(start)) return FINDPATH_FAILED;
    // The g of each cell number's node, valid while the node map holds one: every node a
    // search finds in its map it made itself, so one grid serves all searchers.
    static const std::unique_ptr<int32_t[]> cellG(new (std::nothrow) int32_t[GRID_CELLS]);
    if (cellG == nullptr) return FINDPATH_FAILED;
    int32_t* const gridG = cellG.get();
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
    // EstimateCost of the cell at column x, row y from the top.
    const auto estimate = [&goalRowColumn](int32_t x, int32_t y) {
        const int32_t row = GRID_ACTUALY - 1 - y;
        int32_t best = 0x19999999;
        for (const CPoint& goal : goalRowColumn) {
            const int32_t dr = std::abs(row - goal.x);
            const int32_t dc = std::abs(x - goal.y);
            best = std::min(best, 5 * std::abs(dr - dc) + 7 * std::min(dr, dc));
        }
        return COST_MINIMUM * COST_SCALE_ESTIMATE * best;
    };

    const int32_t poolNeeded = std::max(hardLimit, 1);
    if (m_nodeList == nullptr || m_nNodeList < poolNeeded) {
        delete[] m_nodeList;
        g_poolUser = nullptr;
        m_nodeList = new (std::nothrow) CPathNode[poolNeeded]();
        m_nNodeList = m_nodeList != nullptr ? poolNeeded : 0;
        if (m_nodeList == nullptr) return FINDPATH_FAILED;
    }

    CRect limits(0, 0, GRID_ACTUALX - 1, GRID_ACTUALY - 1);
    if (bounds != nullptr) {
        limits.left = std::max(bounds->left, 0);
        limits.top = std::max(bounds->top, 0);
        limits.right = std::min(bounds->right, GRID_ACTUALX - 1);
        limits.bottom = std::min(bounds->bottom, GRID_ACTUALY - 1);
    }

    m_nHeapTop = 0;
    if (g_poolUser == this) {
        // Entries skipped by that search hold an older cell or 0; clearing those is harmless.
        for (int32_t i = 0; i < g_poolWritten; ++i)
            m_pNodeMap[m_nodeList[i].m_nCell] = nullptr;
    } else {
        std::fill(m_pNodeMap, m_pNodeMap + GRID_CELLS, nullptr);
    }
    g_poolUser = this;
    g_poolWritten = 1;
    // The cost cache keeps a search generation in each entry's high byte and the cost in its
    // low byte. A new search only moves to the next generation, and clears the cache once
    // every 255 searches.
    if (++m_nCostGeneration > 0xFF) {
        std::fill(m_pCostCache.get(), m_pCostCache.get() + GRID_CELLS, 0);
        m_nCostGeneration = 1;
    }
    const int32_t startCell = CellNumber(start);
    CPathNode* first = &m_nodeList[0];
    *first = CPathNode{nullptr, startCell, 0, estimate(start.x, start.y), 0, 0};
    m_pNodeMap[startCell] = first;
    gridG[startCell] = 0;
    InsertOpenList(first);
    CPathNode* best = first;
    int32_t used = 0;
    const CVanGame* game = Game();
    const bool fullBudget = game == nullptr || game->m_bPathSearchFullBudget != 0;
    // The search goes on while used is below the soft limit, or the hard one with the full
    // budget; a node is taken (and a cheaper route counted) only below both limits that apply.
    const int32_t searchLimit = fullBudget ? std::max(softLimit, hardLimit) : softLimit;
    const int32_t limit = fullBudget ? hardLimit : std::min(softLimit, hardLimit);
    const uint8_t* live = map->m_pDynamic;
    const CSize mapSize = map->m_size;
    // A kind-0 occupant on the live map beside a diagonal step makes the step dearer, even when
    // the snapshot lifted that occupant: the mover would brush past it.
    const auto occupiedLive = [&](int32_t x, int32_t y) {
        if (live == nullptr || static_cast<uint32_t>(x) >= static_cast<uint32_t>(mapSize.cx) ||
            static_cast<uint32_t>(y) >= static_cast<uint32_t>(mapSize.cy))
            return false;
        return (live[static_cast<size_t>(y) * static_cast<size_t>(mapSize.cx) + static_cast<size_t>(x)] &
                CSearchBitmap::OCCUPANT_KIND0) != 0;
    };

    while ((request == nullptr || request->m_state != CSearchRequest::STATE_STALE) && m_nHeapTop > 0 &&
           used < searchLimit) {
        CPathNode* node = PopOpenList();
        if (node->m_f == node->m_g) {
            m_nNodesUsed = used;
            return BuildPathList(node, map, bumpable);
        }
        const int32_t here = node->m_nCell;
        const int32_t ax = here % GRID_ACTUALX;
        const int32_t ay = GRID_ACTUALY - 1 - here / GRID_ACTUALX;
        // Rows from the top and columns that stay within the limits, ascending.
        const int32_t jLow = std::max(-1, limits.top - ay), jHigh = std::min(1, limits.bottom - ay);
        const int32_t iLow = std::max(-1, limits.left - ax), iHigh = std::min(1, limits.right - ax);
        const int32_t nodeG = node->m_g;
        for (int32_t j = jLow; j <= jHigh; ++j) {
            const int32_t y = ay + j;
            // Row numbers count from the bottom, so a row further down the map is one lower.
            const int32_t rowCell = here - j * GRID_ACTUALX;
            for (int32_t i = iLow; i <= iHigh; ++i) {
                if (i == 0 && j == 0) continue;
                const int32_t x = ax + i;
                const int32_t cell = rowCell + i;
                const int32_t cost = Cost(cell, x, y, map, bumpable);
                if (cost == COST_IMPASSABLE) continue;
                int32_t step = 5 * cost;
                if (i != 0 && j != 0) {
                    step = 7 * cost;
                    if (occupiedLive(x, ay) || occupiedLive(ax, y)) step += 4 * cost;
                }
                const int32_t g = nodeG + step;
                CPathNode* next = m_pNodeMap[cell];
                // Most neighbours are known; their g is read from the grid beside the node map
                // rather than from nodes spread over the pool.
                if (next != nullptr && g >= gridG[cell]) continue;
                int32_t h;
                if (next == nullptr) {
                    // A new node and a cheaper route to a known one both cost budget, so the
                    // limits bound the work and not only the nodes.
                    if (++used >= limit) continue;
                    next = &m_nodeList[used];
                    g_poolWritten = used + 1;
                    h = estimate(x, y);
                    *next = CPathNode{nullptr, cell, 0, 0, 0, 0};
                    m_pNodeMap[cell] = next;
                } else {
                    if (++used >= limit) continue;
                    h = next->m_f - next->m_g;
                }
                gridG[cell] = g;
                next->m_g = g;
                next->m_pParent = node;
                next->m_f = g + h;
                // A node whose cost dropped while it waits moves up to its new place.
                if (next->m_bOpen != 0)
                    SiftUp(next->m_nHeapIndex, next);
                else
                    InsertOpenList(next);
            }
        }
        if (node->m_f - node->m_g < best->m_f - best->m_g) best = node;
    }
    m_nNodesUsed = used;
    return BuildPathList(best, map, bumpable) == 1 ? FINDPATH_PARTIAL : FINDPATH_FAILED;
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
    for (k = length - 2; k >= 0; --k) {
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
