// CVantorix: the view of one area (the viewport over its tile layers, the zoom, the lightning
// bolt and the weather shown on it). For now it holds what script actions ask of the view:
// switching zoom on and off (the factor is kept while zoom is off and comes back with it) and a
// called lightning strike, which the view's update and drawing carry out once they exist. The
// area owns its view. Main thread only.
#pragma once

#include <cstdint>

#include "core/base.h"

class CGameArea;

class CVantorix {
  public:
    // Ticks a called bolt stays drawn.
    static constexpr int32_t BOLT_TICKS = 30;

    explicit CVantorix(CGameArea* area) : m_pArea(area) {}

    // Zooming off keeps the factor and shows the area unzoomed; on brings the kept factor back.
    void SetZoomEnabled(int enabled);
    // A strike is requested and a bolt drawn down to the area point for BOLT_TICKS ticks.
    void CallLightning(int x, int y);

    CGameArea* m_pArea; // the owning area
    float m_fZoom = 1.0f;
    float m_fSavedZoom = 1.0f;
    int32_t m_bZoomEnabled = 1;
    int32_t m_bLightningStrike = 0; // a strike waits for the next update
    int32_t m_bBoltActive = 0;
    int32_t m_nBoltCountdown = -1;
    CPoint m_ptBoltTarget = CPoint(-1, -1);
};
