// Zoom requests of scripts and the world screen, the conversion of area points to the viewport,
// the weather shown and the shaking of the view.
#include <algorithm>
#include <cstdlib>

#include "app/ckorvanquorin.h"
#include "area/vantorix.h"
#include "game/vangame.h"

namespace {

constexpr int32_t SHAKE_SCALE = 1024;

} // namespace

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
