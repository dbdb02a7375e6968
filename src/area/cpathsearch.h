// The path service and the path search. A mover never searches itself: it fills a
// CSearchRequest and appends it to the game session's front queue (a follow-up of a partial
// path to the back queue). Once per frame the main loop calls SearchThreadMain, which serves
// every queued request, front ones first, with the session's one CPathSearch: an A* search
// with eight neighbours over a snapshot of the area's search map, bounded by node limits,
// giving a full or partial path whose waypoints are straightened where a line crosses cells
// of equal cost. Main thread only.
//
// Cells: a point (x, y) in area pixels lies in cell (x / 16, y / 12). Paths and goals are cell
// numbers (319 - cy) x 320 + cx on the fixed 320 x 320 grid, rows counted from the bottom; -1
// marks an empty entry.
#pragma once

#include <cstdint>
#include <memory>

#include "core/base.h"

class CSearchBitmap;

// One path request. The mover creates it, sets its fields and appends it to a queue; the
// service sets its state, result and path within one call. A queued request is never deleted
// by anyone but the service: a mover that no longer wants it marks it STATE_STALE, and the
// service deletes it when it meets it. Once served, the request (with its path) is the mover's.
class CSearchRequest {
  public:
    static constexpr uint8_t STATE_WAITING = 0;
    static constexpr uint8_t STATE_PROCESSING = 1;
    static constexpr uint8_t STATE_NO_TARGET = 2;
    static constexpr uint8_t STATE_DONE = 3;
    static constexpr uint8_t STATE_STALE = 4;
    static constexpr uint8_t STATE_ERROR = 5;

    static constexpr uint8_t LIST_FRONT = 0;
    // Back queue; a mover whose turn comes while it still waits re-queues a copy in front.
    static constexpr uint8_t LIST_BACK_PROMOTE = 1;
    static constexpr uint8_t LIST_BACK = 2;

    // Node limits of a search: front requests and back requests. Class-wide; the first path
    // searcher sets them from the program option "Path Search Nodes", and MAXNODES is written
    // back as that option.
    static inline int32_t MAXNODES = 2000;
    static inline int32_t MINNODES = 500;
    static inline int32_t MAXNODESBACK = 1000;
    static inline int32_t MINNODESBACK = 200;

    // Waiting, front list, allegiance 2, must be on the map, bumpable, every terrain
    // impassable, no mover, targets or path; the node limits of the class at this moment.
    CSearchRequest();
    // A fresh copy for the front queue: state, delay, delayed flag, start cell, result and path
    // reset, list LIST_FRONT, the three lists copied (a list whose copy cannot be allocated
    // stays empty); everything else as in other.
    explicit CSearchRequest(const CSearchRequest* other);
    ~CSearchRequest();
    CSearchRequest(const CSearchRequest&) = delete;
    CSearchRequest& operator=(const CSearchRequest&) = delete;

    // Replaces a list with a copy of count entries (none for count 0 or null entries).
    void SetBystanders(const int32_t* ids, uint8_t count);
    void SetTargetIds(const int32_t* ids, uint8_t count);
    void SetTargetPoints(const CPoint* points, uint8_t count);

    uint8_t m_state = STATE_WAITING;
    uint8_t m_delay = 0;     // ticks the mover still waits before it queues the request
    int32_t m_bDelayed = 0;  // a re-plan after being blocked: no smoothing, no bystanders,
                             // and the mover's diagonal start cells blocked
    uint8_t m_enemyAlly = 2; // 15 or less: cells of unexplored tiles are never entered
    uint8_t m_nBystanders = 0;
    uint8_t m_nTargetIds = 0;
    uint8_t m_nTargetPoints = 0;
    int32_t m_bMustBeOnMap = 1; // the mover stands on the search map; its footprint is lifted
    uint8_t m_nList = LIST_FRONT;
    CSearchBitmap* m_pSearchBitmap = nullptr; // the search map of the mover's area; not owned
    uint8_t m_terrainTable[16];
    int32_t m_bSmooth = 0;
    int32_t m_bFirstPointOnly = 0;       // of the target points only the first that can be adjusted
    int32_t m_sourceId = -1;             // the mover
    CPoint m_startCell = CPoint(-1, -1); // where a back request's search starts
    int32_t* m_pBystanders = nullptr;    // owned; creatures that stop blocking while they walk
    int32_t* m_pTargetIds = nullptr;     // owned; objects whose position is a goal
    CPoint* m_pTargetPoints = nullptr;   // owned; goals in area pixels
    int32_t m_nMinNodes;
    int32_t m_nMaxNodes;
    int32_t m_nMinNodesBack;
    int32_t m_nMaxNodesBack;
    int32_t m_bBumpable = 1;    // kind-1 occupants add cost instead of blocking
    int16_t m_result = 0;       // FindPath's answer: 1 goal reached, 0 partial path, -1 failure
    int32_t m_nPath = 0;        // cells in m_pPath (a search may hold 102400 nodes)
    int32_t* m_pPath = nullptr; // owned; cell numbers, start first. A mover may take it (then frees it)
};

// One search node.
struct CPathNode {
    CPathNode* m_pParent; // null for the start
    int32_t m_nCell;
    int32_t m_g;          // cost from the start
    int32_t m_f;          // m_g plus the estimate
    int32_t m_nHeapIndex; // its place in the open list while m_bOpen
    uint8_t m_bOpen;
};

class CPathSearch {
  public:
    static constexpr int32_t GRID_ACTUALX = 320;
    static constexpr int32_t GRID_ACTUALY = 320;
    static constexpr int32_t GRID_CELLS = GRID_ACTUALX * GRID_ACTUALY;
    // The open list leaves index 0 empty.
    static constexpr int32_t OPEN_LIST_ENTRIES = GRID_CELLS + 1;
    static constexpr int32_t GRID_SQUARE_SIZEX = 16;
    static constexpr int32_t GRID_SQUARE_SIZEY = 12;
    static constexpr int32_t COST_MINIMUM = 5;
    static constexpr uint8_t COST_IMPASSABLE = 255;
    static constexpr int32_t COST_SCALE_ESTIMATE = 1;
    // The estimate of a cell when no goal is usable.
    static constexpr int32_t ESTIMATE_NO_GOAL = 0x7FFFFFFD;
    // FindPath's answers.
    static constexpr int FINDPATH_GOAL = 1;
    static constexpr int FINDPATH_PARTIAL = 0;
    static constexpr int FINDPATH_FAILED = -1;
    // No goal lay on the grid: nothing was searched and there is no path.
    static constexpr int FINDPATH_NO_GOAL = -2;
    // "Path Search Nodes": its default, and the range outside which the default stands.
    static constexpr int32_t NODES_DEFAULT = 32000;
    static constexpr int32_t NODES_LOWEST = 2000;
    static constexpr int32_t NODES_HIGHEST = 400000;

    static int32_t CellNumber(const CPoint& cell) { return (GRID_ACTUALY - 1 - cell.y) * GRID_ACTUALX + cell.x; }
    static CPoint CellPoint(int32_t number) {
        return CPoint(number % GRID_ACTUALX, GRID_ACTUALY - 1 - number / GRID_ACTUALX);
    }
    // Sets the request classes' four node limits from a "Path Search Nodes" value n (below
    // 2000 or above 400000 counts as 32000): n, n / 2, n / 2 and n / 10.
    static void SetNodeLimits(int32_t nodes);

    // nodeMap holds GRID_CELLS entries; it is the caller's and outlives the searcher, which
    // keeps its own open list of OPEN_LIST_ENTRIES entries and its own grids by cell number,
    // where FindPath keeps its nodes (the node map and the pool are left as they are). The
    // first live searcher reads "Path Search Nodes" (section "Program Options") into the node
    // limits and allocates the shared node pool.
    explicit CPathSearch(CPathNode** nodeMap);
    ~CPathSearch();
    CPathSearch(const CPathSearch&) = delete;
    CPathSearch& operator=(const CPathSearch&) = delete;

    // Searches from start to the nearest goal (cells, y from the top; goals with an x or y
    // of -1, or off the grid, are ignored) over the snapshot of map (SnapshotInit must have
    // been called). The search stops early when request (may be null) turns STATE_STALE. It
    // uses at most minNodes nodes, or maxNodes while the game's full-budget flag is set (or
    // there is no game); both are held to GRID_CELLS. Only cells within bounds (inclusive; null
    // for the whole grid) are entered. Returns FINDPATH_GOAL with the path to the goal,
    // FINDPATH_PARTIAL with the path to the explored cell of least estimate, FINDPATH_FAILED
    // (no path) when memory failed or start lies off the grid, FINDPATH_NO_GOAL (no path)
    // when no goal is usable. The path stays here until GetPath, FreePath or the next search.
    int FindPath(const CPoint& start, const CPoint* goals, int16_t goalCount, int32_t minNodes, int32_t maxNodes,
                 CSearchBitmap* map, const CSearchRequest* request, int bumpable, const CRect* bounds);
    // Five times the octile distance (straight 5, diagonal 7) to the nearest goal; -1 goals
    // are ignored; ESTIMATE_NO_GOAL without goals. 0 exactly on a goal.
    static int32_t EstimateCost(int32_t cell, const int32_t* goalCells, int32_t goalCount);

    // Frees the path: length 0, cursor before the first entry.
    void FreePath();
    // The next waypoint (cell, y from the top) after the cursor, skipping removed entries;
    // (-1, -1) at the end or without a path, and again on every later call.
    CPoint TracePath();
    // Removes the straightened-out entries and hands the path over: the caller owns the array
    // (delete[]); length receives its entries. Null with length 0 without a path.
    int32_t* GetPath(int32_t* length);

    // The path from the start to last (a chain of parents), straightened when m_bSmooth is
    // set: 1, or -1 when memory failed (then no path). Costs are read from the snapshot that
    // the last FindPath searched.
    int BuildPathList(CPathNode* last, CSearchBitmap* map, int bumpable);

    int32_t m_bSmooth = 1;      // straighten paths; the service sets it per request
    int32_t m_nNodesUsed = 0;   // of the last search: nodes taken and cheaper routes found
    int32_t* m_pPath = nullptr; // the last result, start first; -1 entries straightened away
    int32_t m_nPath = 0;
    int32_t m_nCursor = -1;

    // The shared node pool and its capacity, and the live searchers.
    static inline CPathNode* m_nodeList = nullptr;
    static inline int32_t m_nNodeList = 0;
    static inline int32_t m_nInstances = 0;

  private:
    // The open list: a binary heap from index 1 of keys that pack a node's f, its estimate h
    // (f - g) and its cell, f in the high bits. Among equal f the deeper node, with the larger g
    // and so the smaller h, comes out first, so f and h compare as one number when a key moves
    // up; a key moving down compares by f alone. The entry after the top always holds the
    // largest key, so that a lone left child needs no test.
    static constexpr int32_t KEY_H_SHIFT = 17;
    static constexpr int32_t KEY_F_SHIFT = 34;
    static constexpr uint64_t KEY_CELL = (uint64_t{1} << KEY_H_SHIFT) - 1;
    static constexpr uint64_t KEY_H = (uint64_t{1} << (KEY_F_SHIFT - KEY_H_SHIFT)) - 1;
    static uint64_t HeapKey(int32_t f, int32_t h, int32_t cell) {
        return static_cast<uint64_t>(f) << KEY_F_SHIFT | static_cast<uint64_t>(h) << KEY_H_SHIFT |
               static_cast<uint64_t>(cell);
    }
    void InsertOpenList(uint64_t key);
    uint64_t PopOpenList();
    // Moves key, which is at or goes to index, up the heap to its place.
    void SiftUp(int32_t index, uint64_t key);
    // The snapshot cost of a cell (on the grid), worked out once per search.
    uint8_t Cost(int32_t cell, CSearchBitmap* map, int bumpable);
    // Makes the cell entries of the tile current for this search; see m_pCells.
    void EnsureTile(int32_t tile, CSearchBitmap* map, int bumpable);
    void FillTile(int32_t tile, CSearchBitmap* map, int bumpable);
    // The entry of a cell whose cost was left for later: its snapshot cost filled in.
    uint16_t ResolveCell(int32_t cell, CSearchBitmap* map, int bumpable);
    // The path from the search's start to the cell last by the parent steps the search kept;
    // as BuildPathList.
    int BuildPathFromCell(int32_t last, int32_t startCell, CSearchBitmap* map, int bumpable);
    // Straightens the path just built when m_bSmooth is set; FINDPATH_GOAL.
    int StraightenPath(CSearchBitmap* map, int bumpable);
    // Straightens the stretch of the path in window (end, middle, start positions) whose cells
    // cost cost.
    void SmoothPath(int32_t* window, uint8_t cost, CSearchBitmap* map, int bumpable);

    // Cells are filled in tiles of 4 x 4 cell numbers (80 x 80 tiles): a tile is taken in the
    // first time the search comes near it, so the inner loop asks once per node whether its
    // neighbours are known instead of once per neighbour.
    static constexpr int32_t TILE_SHIFT = 2;
    static constexpr int32_t TILE_SIDE = 1 << TILE_SHIFT;
    static constexpr int32_t TILES_PER_ROW = GRID_ACTUALX >> TILE_SHIFT;
    static constexpr int32_t TILES = TILES_PER_ROW * (GRID_ACTUALY >> TILE_SHIFT);
    static int32_t TileOf(int32_t row, int32_t column) {
        return (row >> TILE_SHIFT) * TILES_PER_ROW + (column >> TILE_SHIFT);
    }
    // A cell entry: the snapshot cost in the low byte, CELL_LIVE_KIND0 when a kind-0 occupant
    // stands on the cell in the live layer, CELL_COST_LATER when the cost is not worked out yet
    // (a mover whose cost is dearer to find is asked only for the cells the search looks at).
    static constexpr uint16_t CELL_COST = 0x00FF;
    static constexpr uint16_t CELL_LIVE_KIND0 = 0x0100;
    static constexpr uint16_t CELL_COST_LATER = 0x0200;

    int32_t m_nHeapTop = 0;
    // A search keeps its nodes in grids by cell number rather than in the node pool: the g of
    // each cell's node (G_UNVISITED without one), its place in the heap (0 once it left it) and
    // the step to its parent, so that the search touches a few bytes per cell instead of a
    // node record and a node map entry. The g grid and the cell entries are valid in a tile
    // whose stamp is this search's generation; filling a tile marks its cells unvisited.
    std::unique_ptr<uint16_t[]> m_pCells;
    std::unique_ptr<int32_t[]> m_pCellG;
    std::unique_ptr<int32_t[]> m_pHeapPlace;
    std::unique_ptr<uint8_t[]> m_pParentStep;
    std::unique_ptr<uint32_t[]> m_pTileStamp;
    uint32_t m_nGeneration = 1;
    std::unique_ptr<uint64_t[]> m_pHeapKeys;
};

// Serves the game session's queued requests until both queues are empty; called once at the
// start of every frame. Without a game session it does nothing.
void SearchThreadMain();
