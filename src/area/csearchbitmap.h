// CSearchBitmap: an area's search map, the grid of 16 x 12-pixel cells on which walking, path
// search, sight and placement are decided. For now it holds what the area binds and releases:
// the search bitmap resource, the map's size in cells (at most 320 x 320) and the dynamic layer
// of one byte per cell (door marks and occupant counts), zeroed when the map is set up. The
// cost and sight queries arrive with the search map. Main thread only.
#pragma once

#include <cstdint>

#include "core/base.h"
#include "core/strcore.h"
#include "video/QuVidMosaic.h"

class CGameArea;

class CSearchBitmap {
  public:
    static constexpr int32_t GRID_MAX = 320;

    CSearchBitmap();
    ~CSearchBitmap();
    CSearchBitmap(const CSearchBitmap&) = delete;
    CSearchBitmap& operator=(const CSearchBitmap&) = delete;

    // Binds the bitmap resource of that name (type 1); the map takes its size in cells (held at
    // 320 x 320) and a zeroed dynamic layer. A missing bitmap gives a map of 0 x 0 cells.
    void Init(CGameArea* area, const CString& name);
    // Releases the bitmap and the dynamic layer; the size becomes 0 x 0.
    void Uninit();

    // The cost a terrain table gives an impassable cell.
    static constexpr uint8_t COST_IMPASSABLE = 255;

    // -- Costs and placement (csearchbitmap_costs.cpp). Cells are in map units; a cell outside
    // the map reads as terrain 0. The footprint of a mover of personal space size holds the
    // cells within r = (size - 2) / 2 of the centre on both axes whose offsets add up to at most
    // r + 1 (none for size 0).
    // The terrain number (0..15) of a cell: the pixel of a 4-bit map, the high nibble of an
    // 8-bit one, 0 for any other depth.
    uint8_t GetTerrain(const CPoint& cell);
    // The cost of placing a mover on the cell: 255 when its terrain or any terrain of its
    // footprint is impassable in the table, else the occupancy cost (GetMobileCost) when there
    // is one, else the terrain's cost. terrain receives the cell's terrain number.
    uint8_t GetCost(const CPoint& cell, const uint8_t* table, uint8_t size, int16_t& terrain, int kindOneBlocks);
    // The cost of what stands on the footprint: at the first cell (x offset outer, y inner) with
    // a sight-blocking door table[0]; with a see-through door or an occupant table[8] (occupants
    // of kind 1 only with kindOneBlocks); 0 when nothing stands there.
    uint8_t GetMobileCost(const CPoint& cell, const uint8_t* table, uint8_t size, int kindOneBlocks);
    // The nearest cell, ring by ring around cell, where a mover of size can stand; an even
    // direction 0..14 first searches the half of each ring that lies that way. The cell itself
    // when there is none.
    CPoint GetNearestOpenSquare(const CPoint& cell, const uint8_t* table, uint8_t size, int16_t direction);

    CVidBitmap m_bitmap;
    uint8_t* m_pDynamic; // width x height bytes, row-major; owned; null without a map
    CSize m_size;        // in cells
    CGameArea* m_pArea;
};
