// CSearchBitmap: an area's search map, the grid of 16 x 12-pixel cells on which walking, path
// search, sight and placement are decided. It holds the search bitmap resource, the map's size
// in cells (at most 320 x 320), a copy of the bitmap's pixels taken when the map is set up (so
// that line checks read plain memory), and the dynamic layer of one byte per cell: 0x80 a door
// cell that blocks sight, 0x01 a door cell that lets sight through, 0x70 and 0x0E the occupant
// counts of the two occupant kinds (any of 0x7E: the cell is occupied).
//
// A pixel's terrain number is the pixel value of a 4-bit bitmap, the high nibble of an 8-bit one,
// and 0 for any other depth. Terrain tables are 16 bytes indexed by terrain number, 255 blocks.
// The path-search snapshot is a caller's copy of the dynamic layer with one mover's table,
// allegiance and size, read by SnapshotGetCost. Main thread only.
#pragma once

#include <cstdint>

#include "core/base.h"
#include "core/strcore.h"
#include "video/QuVidMosaic.h"

class CGameArea;

class CSearchBitmap {
  public:
    static constexpr int32_t GRID_MAX = 320;
    static constexpr int32_t TRAVEL_WIDTH = 2;
    static constexpr uint8_t COST_IMPASSABLE = 255;
    // Bits of the dynamic layer.
    static constexpr uint8_t DOOR_SEE_THROUGH = 0x01;
    static constexpr uint8_t DOOR_BLOCKS_SIGHT = 0x80;
    static constexpr uint8_t OCCUPANT_KIND0 = 0x70;
    static constexpr uint8_t OCCUPANT_KIND1 = 0x0E;
    static constexpr uint8_t OCCUPIED = OCCUPANT_KIND0 | OCCUPANT_KIND1;

    CSearchBitmap();
    ~CSearchBitmap();
    CSearchBitmap(const CSearchBitmap&) = delete;
    CSearchBitmap& operator=(const CSearchBitmap&) = delete;

    // Binds the bitmap resource of that name (type 1); the map takes its size in cells (held at
    // 320 x 320), a copy of its pixels and a zeroed dynamic layer. A missing bitmap gives a map
    // of 0 x 0 cells.
    void Init(CGameArea* area, const CString& name);
    // Sets the map up from pixel values already read: width x height values, one byte each,
    // row-major, of a bitmap of bitDepth bits per pixel. The size is held to 0..320 on each axis
    // (extra rows and columns are not read); the dynamic layer is zeroed. Used by Init and by
    // tools and tests that build a map in memory. Null pixels give a 0 x 0 map.
    void SetPixels(CGameArea* area, const uint8_t* pixels, int32_t width, int32_t height, int16_t bitDepth);
    // Releases the bitmap, the pixels and the dynamic layer; the size becomes 0 x 0.
    void Uninit();

    // Whether the cell lies on the map.
    bool Contains(const CPoint& cell) const {
        return cell.x >= 0 && cell.y >= 0 && cell.x < m_size.cx && cell.y < m_size.cy;
    }
    // The raw pixel value of a cell; 0 off the map.
    uint8_t GetPixel(const CPoint& cell) const;
    // The terrain number (0..15 for 4- and 8-bit maps) of a cell; 0 off the map.
    int16_t GetTerrain(const CPoint& cell) const;
    // The dynamic byte of a cell; 0 off the map.
    uint8_t GetDynamic(const CPoint& cell) const;

    // The sight cost of a cell, its terrain number in terrain: table[terrain]. Unless that is
    // 255 the door marks replace it: 0x01 alone gives table[8] (terrain 8); 0x80 alone gives
    // table[0] (terrain 0), or table[8] when seeThrough is set; both give table[0].
    uint8_t GetLOSCost(const CPoint& cell, const uint8_t* terrainTable, int16_t& terrain, uint8_t seeThrough) const;
    // The cost of placing a mover of size personalSpace on the cell, its terrain number in
    // terrain: 255 when the cell's terrain or a terrain of the footprint is impassable; else the
    // first footprint cell with a door or occupant mark decides (0x80: table[0]; 0x01 or kind-0
    // occupants: table[8]; kind-1 occupants with kindOneBlocks: table[8]); else table[terrain].
    // The footprint of size s is every cell (x+i, y+j) with |i|, |j| <= r and |i|+|j| <= r+1,
    // r = (s-2)/2; cells off the map are not looked at.
    uint8_t GetCost(const CPoint& cell, const uint8_t* terrainTable, uint8_t personalSpace, int16_t& terrain,
                    int kindOneBlocks) const;

    // The cost of what stands on the footprint of a mover of size personalSpace: at the first
    // cell (x offset outer, y inner) with a sight-blocking door table[0]; with a see-through door
    // or a kind-0 occupant table[8] (kind-1 occupants only with kindOneBlocks); 0 when nothing
    // stands there.
    uint8_t GetMobileCost(const CPoint& cell, const uint8_t* terrainTable, uint8_t personalSpace,
                          int kindOneBlocks) const;
    // The nearest cell, ring by ring around cell, where a mover of size personalSpace can stand;
    // an even direction 0..14 first searches the half of each ring that lies that way. The cell
    // itself when there is none.
    CPoint GetNearestOpenSquare(const CPoint& cell, const uint8_t* terrainTable, uint8_t personalSpace,
                                int16_t direction) const;

    // Points the path-search snapshot at a copy of the dynamic layer (width x height bytes, the
    // caller's) and remembers the mover's table, allegiance and size; the copy is filled here.
    void SnapshotInit(const uint8_t* terrainTable, uint8_t* buffer, uint8_t enemyAlly, uint8_t personalSpace);
    // The cost of the snapshot's mover on the cell in the snapshot: a mover of the party's side
    // (allegiance 15 or less) never stands on a cell of an unexplored tile (255); otherwise as
    // GetCost over the snapshot layer, except that with bumpable set kind-1 occupants add ten
    // times the cell's cost each instead of blocking (at most 254 in all). 255 without a
    // snapshot.
    uint8_t SnapshotGetCost(CPoint cell, int bumpable) const;

    CVidBitmap m_bitmap;
    uint8_t* m_pPixels;  // width x height pixel values, row-major; owned; null without a map
    uint8_t* m_pDynamic; // width x height bytes, row-major; owned; null without a map
    CSize m_size;        // in cells
    int16_t m_nBitDepth; // of the bitmap the pixels came from
    CGameArea* m_pArea;
    uint8_t* m_pSnapshotDynamic;            // the path search's copy; not owned
    const uint8_t* m_pSnapshotTerrainTable; // not owned
    uint8_t m_snapshotEnemyAlly;
    uint8_t m_snapshotPersonalSpace;

  private:
    int16_t TerrainOfPixel(uint8_t pixel) const;
};
