// CVantorix: an area's view, owned by value by its area. For now it holds where the area is
// drawn and which part of it shows: the back-reference to its area, the screen rectangle and
// the viewport rectangle, the view position (the area point at the viewport's top-left
// corner), the area's size in pixels, the redraw flag and the edge-scroll delay. Binding the
// tile layout, drawing, scrolling, zoom and lighting arrive with the area view. Main thread
// only.
#pragma once

#include <cstdint>

#include "core/base.h"

class CGameArea;
class CResWED;

class CVantorix {
  public:
    // Ticks the edge scroll waits once the pointer reaches an edge.
    static constexpr uint8_t SCROLL_DELAY = 15;
    static constexpr int32_t TILE_SIZE = 64;

    // No area, every rectangle and position 0, no layout.
    CVantorix();
    CVantorix(const CVantorix&) = delete;
    CVantorix& operator=(const CVantorix&) = delete;

    void GetViewPosition(int32_t& x, int32_t& y) const {
        x = m_ptCurrentPosition.x;
        y = m_ptCurrentPosition.y;
    }
    // Forgets the tile layout.
    void FreeWED() { m_pResWED = nullptr; }

    CGameArea* m_pArea;         // the owning area, set by its constructor
    CResWED* m_pResWED;         // the bound tile layout; not owned
    CRect m_rectScreen;         // where the viewport lies on the screen
    CRect m_rectViewPort;       // the screen rectangle in viewport coordinates
    CPoint m_ptCurrentPosition; // the area point at the viewport's top-left corner
    CSize m_areaSize;           // in pixels: 64 x the layout's tile columns and rows
    uint8_t m_bRefreshAll;      // every tile is drawn again on the next frame
    uint8_t m_nScrollDelay;     // edge-scroll countdown
};
