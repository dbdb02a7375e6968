// Zoom requests of scripts and the world screen, the conversion of area points to the viewport,
// the weather shown and the shaking of the view.
#include <algorithm>
#include <cstdlib>

#include "app/ckorvanquorin.h"
#include "area/vantorix.h"
#include "game/vangame.h"

namespace {

constexpr int32_t SHAKE_SCALE = 1024;

bool ZoomLocked() {
    const CVanGame* game = g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->m_pObjectGame : nullptr;
    return game != nullptr && game->m_options.m_bZoomLock != 0;
}

} // namespace

void CVantorix::SetZoom(float factor) {
    if (factor == 0.0f) {
        m_bZoomHeld = 0;
        return;
    }
    if (ZoomLocked() || m_bZoomEnabled == 0) {
        if (m_fZoom != 1.0f) {
            m_fZoom = 1.0f;
            AdjustViewportForZoom();
        }
        m_bZoomHeld = 0;
        return;
    }
    m_bZoomHeld = 1;
    factor = std::max(factor, MAXZOOM_IN);
    if (factor == m_fZoom) return;
    m_fZoom = factor;
    AdjustViewportForZoom();
}

void CVantorix::SetZoomViewport(int w, int h) {
    const int32_t width = m_rectScreen.Width();
    const int32_t height = m_rectScreen.Height();
    // A screen without size has no factor that fits.
    if (width <= 0 || height <= 0) return;
    SetZoom(std::min(static_cast<float>(w) / static_cast<float>(width),
                     static_cast<float>(h) / static_cast<float>(height)));
}

void CVantorix::AdjustViewportForZoom() {
    const int32_t oldHalfX = m_rectViewPort.Width() >> 1;
    const int32_t oldHalfY = m_rectViewPort.Height() >> 1;
    m_rectViewPort = CRect(static_cast<int32_t>(static_cast<float>(m_rectScreen.left) * m_fZoom),
                           static_cast<int32_t>(static_cast<float>(m_rectScreen.top) * m_fZoom),
                           static_cast<int32_t>(static_cast<float>(m_rectScreen.right) * m_fZoom),
                           static_cast<int32_t>(static_cast<float>(m_rectScreen.bottom) * m_fZoom));
    const int32_t newHalfX = m_rectViewPort.Width() >> 1;
    const int32_t newHalfY = m_rectViewPort.Height() >> 1;
    SetViewPosition(m_ptCurrentPosition.x + oldHalfX - newHalfX, m_ptCurrentPosition.y + oldHalfY - newHalfY, 1);
}

void CVantorix::SetScreenShake(int active, uint16_t steps, const CPoint& strength) {
    m_bScreenShake = active != 0 ? 1 : 0;
    m_ptShakeOffset = CPoint(strength.x * SHAKE_SCALE, strength.y * SHAKE_SCALE);
    auto decrement = [steps](int32_t offset) { return offset != 0 && steps != 0 ? std::abs(offset) / steps : 0; };
    m_ptShakeDecrement = CPoint(decrement(m_ptShakeOffset.x), decrement(m_ptShakeOffset.y));
}

CPoint CVantorix::GetScreenCoordinates(CPoint p) const {
    const CPoint screen(p.x - m_ptCurrentPosition.x + m_rectViewPort.left,
                        p.y - m_ptCurrentPosition.y + m_rectViewPort.top);
    if (screen.x < m_rectViewPort.left || screen.x > m_rectViewPort.right || screen.y < m_rectViewPort.top ||
        screen.y > m_rectViewPort.bottom)
        return CPoint(-1, -1);
    return screen;
}
