// CVanTileLayout: the view's own checked copy of a tile layout (WED). Binding reads the loaded
// resource once through the bounded reader and keeps what the view and the tiled objects use:
// each overlay's size, tile set name, flags, tile map and tile index list, the door records with
// their cell lists and polygon lists, the polygons with their vertices and bounding boxes, and
// the wall-group grid. Every offset, range and index of the file is checked while binding: a
// part that does not lie inside the resource, or names a cell or polygon that does not exist,
// is left out (an empty list), so it draws and covers nothing.
//
// The copy is private and mutable: the tile-state bits of tile map entries and the disabled bit
// of polygons that tiled objects change are written here, never into the resource's bytes, so a
// layout bound again (a dawn or dusk switch) starts from the file and nothing is ever written
// back. Polygons are kept once per record: a door's polygon and the wall group that lists the
// same record share one CPolygon, so disabling it for the door also removes it from the walls.
//
// Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "core/QuUtil.h"
#include "core/base.h"

class CResWED;

class CVanTileLayout {
  public:
    static constexpr int OVERLAY_COUNT = 5;
    static constexpr int TILE_SIZE = 64;
    // Overlay mask bits of a tile map entry.
    static constexpr uint8_t MASK_NO_BASE = 0x01;
    static constexpr uint8_t MASK_OVERLAYS = 0x1e;
    // Tile-state bit of a base entry: the cell shows its secondary tile.
    static constexpr uint8_t STATE_SECONDARY = 0x02;
    // Overlay flags.
    static constexpr uint16_t OVERLAY_HIDDEN = 0x01;      // overlays 1 to 4: not drawn
    static constexpr uint16_t OVERLAY_TRANSLUCENT = 0x02; // overlay 0: translucency allowed
    // Polygon flags.
    static constexpr uint8_t POLYGON_ONE_SIDED = 0x01;
    static constexpr uint8_t POLYGON_DISABLED = 0x02;
    static constexpr uint8_t POLYGON_LINE_ONLY = 0x04;
    static constexpr uint8_t POLYGON_CONVEX = 0x08;
    // Pixels of one wall-group cell.
    static constexpr int WALL_GROUP_WIDTH = 640;
    static constexpr int WALL_GROUP_HEIGHT = 480;

    struct CEntry {
        uint16_t m_nFirst = 0;     // first position in the overlay's tile index list
        uint16_t m_nCount = 0;     // animation frames; 0 = the cell has no tile
        int16_t m_nSecondary = -1; // direct tile index, -1 none
        uint8_t m_nMask = 0;       // MASK_NO_BASE and the overlay bits
        uint8_t m_nDivisor = 0;    // base animation divisor (0 counts as 1)
        uint8_t m_nState = 0;      // STATE_SECONDARY, written by tiled objects
    };

    struct COverlay {
        bool m_bPresent = false; // header inside the resource and a whole tile map
        uint16_t m_nWidth = 0;
        uint16_t m_nHeight = 0;
        CResRef m_resTileSet;
        uint16_t m_nFlags = 0;
        std::vector<CEntry> m_entries; // width x height, row-major; empty when the map is not whole
        std::vector<uint16_t> m_list;  // tile indices, as far as any entry reaches and the file holds
    };

    struct CPolygon {
        uint8_t m_nFlags = 0;
        CRect m_rBoundingBox;           // left, top, right, bottom in area pixels
        std::vector<CPoint> m_vertices; // empty when the vertex range leaves the resource
    };

    struct CDoor {
        CResRef m_resName;
        std::vector<uint16_t> m_cells;  // base tile map entry numbers that exist
        std::vector<int32_t> m_primary; // polygon numbers (GetPolygon) of each state
        std::vector<int32_t> m_secondary;
    };

    CVanTileLayout() = default;

    // Replaces the copy with the layout's content. False, leaving the copy empty, for a null or
    // unparsed layout.
    bool Bind(const CResWED* layout);
    void Clear();
    bool IsBound() const { return m_bBound; }

    // Overlay 0's size in tiles; 0 x 0 when it is missing.
    int32_t GetColumns() const { return m_overlays[0].m_bPresent ? m_overlays[0].m_nWidth : 0; }
    int32_t GetRows() const { return m_overlays[0].m_bPresent ? m_overlays[0].m_nHeight : 0; }
    // Overlay n (0 to 4); null for another n or an overlay the file does not hold whole.
    const COverlay* GetOverlay(int n) const;
    // The entry at column x, row y (0 <= x < width, 0 <= y < height) or by entry number; null
    // outside the map or without one.
    CEntry* GetEntry(int overlay, int32_t x, int32_t y);
    const CEntry* GetEntry(int overlay, int32_t x, int32_t y) const;
    CEntry* GetEntry(int overlay, int32_t index);
    // The tile index at list position of the overlay; -1 beyond the list.
    int32_t GetListTile(int overlay, uint32_t position) const;

    int32_t GetDoorCount() const { return static_cast<int32_t>(m_doors.size()); }
    // Door n; null out of range.
    const CDoor* GetDoor(int32_t n) const;
    // The first door of that name; -1 when there is none.
    int32_t FindDoor(const CResRef& name) const;

    int32_t GetPolygonCount() const { return static_cast<int32_t>(m_polygons.size()); }
    // Polygon n; null out of range.
    CPolygon* GetPolygon(int32_t n);
    const CPolygon* GetPolygon(int32_t n) const;

    // The wall-group grid: ceil(area width / 640) x ceil(area height / 480) cells.
    int32_t GetWallGroupColumns() const { return m_nWallColumns; }
    int32_t GetWallGroupRows() const { return m_nWallRows; }
    // The polygon numbers of wall-group cell (x, y); null outside the grid.
    const std::vector<int32_t>* GetWallGroup(int32_t x, int32_t y) const;

  private:
    bool m_bBound = false;
    COverlay m_overlays[OVERLAY_COUNT];
    std::vector<CDoor> m_doors;
    std::vector<CPolygon> m_polygons;
    std::vector<std::vector<int32_t>> m_wallGroups; // row-major
    int32_t m_nWallColumns = 0;
    int32_t m_nWallRows = 0;
};
