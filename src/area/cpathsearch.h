// The path service. Movers queue path-search requests with the game session and the main
// loop serves the queues once per frame (SearchThreadMain), on the main thread.
#pragma once

#include <cstdint>

class CSearchRequest {
  public:
    // Node limits of a search: front requests and back requests. Class-wide; the program
    // options may change them at start-up, and MAXNODES is written back as the option
    // "Path Search Nodes".
    static inline int32_t MAXNODES = 2000;
    static inline int32_t MINNODES = 500;
    static inline int32_t MAXNODESBACK = 1000;
    static inline int32_t MINNODESBACK = 200;
};

// The search map's grid: one cell covers this many area pixels across and down.
class CPathSearch {
  public:
    static constexpr int32_t GRID_SQUARE_SIZEX = 16;
    static constexpr int32_t GRID_SQUARE_SIZEY = 12;
};

// Serves the queued path-search requests and returns when both queues are empty; called
// once at the start of every frame. No mover queues requests yet, so it returns at once.
void SearchThreadMain();
