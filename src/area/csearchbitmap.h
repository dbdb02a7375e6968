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
    static constexpr uint8_t COST_IMPASSABLE = 255;
    // Published for the movers and the sight code; no operation here reads them.
    static constexpr int32_t PASSABLE = 0;
    static constexpr int32_t IMPASSABLE_HEIGHT_ONE = 1;
    static constexpr int32_t IMPASSABLE_HEIGHT_TWO = 2;
    static constexpr int32_t IMPASSABLE_HEIGHT_THREE = 3;
    static constexpr int32_t IMPASSABLE = 4;
    static constexpr int32_t TRAVEL_WIDTH = 2;
    static constexpr int32_t COST_BASE_MELEE = 100;
    static constexpr int32_t COST_SCALE_MELEE = 15;
    // The most a passable cell can cost once modifiers and bumping are added.
    static constexpr uint8_t COST_PASSABLE_MAX = 254;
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

    // Binds the bitmap resource of that name (type 1); the map takes its size in cells, a copy
    // of its pixels and a zeroed dynamic layer. False, with a logged error and a map of 0 x 0
    // cells, when the bitmap is missing, empty or larger than 320 x 320 cells: the path search
    // copies the dynamic layer into a buffer of 320 x 320 bytes, so a larger map cannot be
    // searched. An empty name only unbinds (false, nothing logged).
    bool Init(CGameArea* area, const CString& name);
    // Sets the map up from pixel values already read: width x height values, one byte each,
    // row-major, of a bitmap of bitDepth bits per pixel; the dynamic layer is zeroed. Used by
    // Init and by tools and tests that build a map in memory. False, with a logged error and a
    // 0 x 0 map, for null pixels or a size that is empty or above 320 on either axis.
    bool SetPixels(CGameArea* area, const uint8_t* pixels, int32_t width, int32_t height, int16_t bitDepth);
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

    // How much of a wall a viewer sees over: terrain 0 gives 1, 10 gives 2, 13 gives 3, any
    // other number 0.
    static int16_t GetStructureHeight(int16_t terrain);

    // Adds one occupant of a mover of size personalSpace standing on cell to every cell of its
    // occupancy footprint: every (x+i, y+j) with |i|, |j| <= (s-1)/2 and |i|+|j| <= s/2+1 on
    // the map. kind non-zero counts it as kind 1, else kind 0; each count wraps modulo 8.
    // Nothing happens for a centre outside 0..319 on either axis. The allegiance is not used.
    // Callers keep adds and removes paired.
    void AddObject(const CPoint& cell, uint8_t enemyAlly, uint8_t personalSpace, int kind);
    // Takes away what AddObject with the same arguments added.
    void RemoveObject(const CPoint& cell, uint8_t enemyAlly, uint8_t personalSpace, int kind);
    // Marks the door cells: 0x81 with blocksBoth, else 0x01 with seeThrough, else 0x80. Cells
    // off the map are skipped.
    void AddDoor(const CPoint* cells, uint16_t count, int seeThrough, int blocksBoth);
    // Clears the marks AddDoor with the same flags set (both bits with blocksBoth). Unless
    // seeThrough is set, every party member's sight is then refreshed in full on its next
    // update, whether or not a cell changed. Cells off the map are skipped.
    void RemoveDoor(const CPoint* cells, uint16_t count, int seeThrough, int blocksBoth);
    // True when no listed cell holds an occupant of either kind (and for no cells); a door
    // closes onto its cells only then. Cells off the map hold nobody.
    bool CanToggleDoor(const CPoint* cells, uint16_t count) const;

    // The sight cost of a cell, its terrain number in terrain: table[terrain]. Unless that is
    // 255 the door marks replace it: 0x01 alone gives table[8] (terrain 8); 0x80 alone gives
    // table[0] (terrain 0), or table[8] when seeThrough is set; both give table[0].
    uint8_t GetLOSCost(const CPoint& cell, const uint8_t* terrainTable, int16_t& terrain, uint8_t seeThrough) const;
    // The cost of placing a mover of size personalSpace on the cell, its terrain number in
    // terrain: 255 when the cell's terrain or a terrain of the footprint is impassable; else the
    // first footprint cell with a door or occupant mark decides (0x80: table[0]; 0x01 or kind-0
    // occupants: table[8]; kind-1 occupants with kindOneBlocks: table[8]); else table[terrain],
    // raised by the cell's cost modifier on an 8-bit map while the game option "Terrain
    // Hugging" is on: modifier m makes cost c ((m + 2) x c) / 2, at most 254.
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
    // SnapshotGetCost of the cell (x, y), the path search's inner question: for a mover whose
    // footprint is its own cell and who may enter unexplored ground, a cell on the map with
    // nothing in its snapshot byte costs what its pixel costs, read from a table SnapshotInit
    // built; every other cell takes the full route.
    uint8_t SnapshotCellCost(int32_t x, int32_t y, int bumpable) const {
        if (m_bSnapshotQuick && static_cast<uint32_t>(x) < static_cast<uint32_t>(m_size.cx) &&
            static_cast<uint32_t>(y) < static_cast<uint32_t>(m_size.cy)) {
            const size_t index = static_cast<size_t>(y) * static_cast<size_t>(m_size.cx) + static_cast<size_t>(x);
            const uint8_t cost = m_snapshotPixelCost[m_pPixels[index]];
            if (cost == COST_IMPASSABLE || m_pSnapshotDynamic[index] == 0) return cost;
        }
        return SnapshotGetCost(CPoint(x, y), bumpable);
    }
    // RemoveObject on the snapshot; nothing for size 0, a centre outside 0..319 or no snapshot.
    void SnapshotRemoveObject(CPoint cell, uint8_t personalSpace, int kind);
    // Adds one occupant of the kind to each of the four corners (x +- c, y +- c), c =
    // (size - 1) / 2, of the mover's occupancy square in the snapshot, where the corner lies on
    // the map; for c = 0 the centre gains all four. A mover that re-plans after being blocked
    // so cannot start its new path diagonally.
    void SnapshotAddObjectDiagonals(CPoint cell, uint8_t personalSpace, int kind);
    // Forgets the snapshot; the path service calls it when a search ends.
    void SnapshotClear();

    // Debug overlays over the owning area's view, in the view's own coordinates so that they
    // follow its zoom, each cell's 16 x 12 rectangle clipped to the viewport; nothing without
    // an area or a map. RenderStatic fills every visible cell with its pixel's colour in the
    // bitmap at alpha 0xA0, leaving black cells out (a map set up from bare pixel values has
    // no colours and draws nothing). RenderDynamic paints every visible cell whose dynamic
    // byte is not 0, for each part of the byte present and in this order, each over the one
    // before: a sight-blocking door green, k kind-0 occupants red with green 255 / k, k
    // kind-1 occupants blue with green 255 / k, a see-through door cyan; all at alpha 0xAA.
    void RenderStatic() const;
    void RenderDynamic() const;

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
    bool m_bSnapshotHugging = false; // "Terrain Hugging" as it was when the snapshot was taken
    // Whether SnapshotCellCost may answer from m_snapshotPixelCost: a snapshot is set, the
    // mover's footprint is its own cell (size 3 or less) and it is not of the party's side.
    bool m_bSnapshotQuick = false;
    uint8_t m_snapshotPixelCost[256] = {}; // each pixel value's terrain cost for the snapshot
    // Each pixel value's colour in the bitmap, 0x00RRGGBB, kept by Init for the static overlay;
    // black for values the bitmap does not use.
    uint32_t m_pixelColour[256] = {};

  private:
    int16_t TerrainOfPixel(uint8_t pixel) const;
    // The terrain table's cost of a cell with that pixel value, with the hugging modifier when
    // it applies.
    uint8_t TerrainCost(uint8_t pixel, const uint8_t* terrainTable, bool hugging) const;
    // Fills the cells of the visible part of the map that colour(cell index) gives a colour
    // for (0xAARRGGBB; 0 leaves the cell out), in the view's coordinates.
    template <class Colour> void FillVisibleCells(Colour colour) const;
    // Adds delta occupants of the kind over the occupancy footprint of layer (the live layer or
    // the snapshot), counts wrapping modulo 8.
    void ChangeOccupancy(uint8_t* layer, const CPoint& cell, uint8_t personalSpace, int kind, int delta);
};
