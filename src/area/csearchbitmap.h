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

    CVidBitmap m_bitmap;
    uint8_t* m_pDynamic; // width x height bytes, row-major; owned; null without a map
    CSize m_size;        // in cells
    CGameArea* m_pArea;
};
