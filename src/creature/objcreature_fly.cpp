// Scripted flight: a straight flight in the facing, or arcs of quarter circles, flattened to
// 3/4 vertically like the ground they are seen over.
#include <algorithm>
#include <cmath>

#include "creature/objcreature.h"

namespace {

constexpr double PI = 3.1415926535;

} // namespace

void CGameSprite::SetTargetFly(uint8_t quarterTurns, uint8_t turn, int radius) {
    const int scale = m_animation != nullptr ? m_animation->GetMoveScale() : 0;
    // A creature that does not move would divide by its speed and fly an arc that never ends.
    if (scale == 0) return;
    m_bPathNoTarget = 0;
    DropPath();
    DropSearchRequest();
    m_nFlyRadius = radius;
    m_flyElapsed = 0;
    m_flyOrigin = m_pos;
    m_nFlyTurn = static_cast<int8_t>(turn);
    m_bWalkBackwards = 0;
    m_bWalkReversed = 0;
    SetSequence(SEQ_WALK);
    if (quarterTurns == FLY_0) {
        m_nFlyTurn = 0;
        m_flyDuration = radius / scale;
        return;
    }
    m_flyDuration = quarterTurns * PI * radius / scale * 0.5;
    // The circle's centre lies to the side of the nearest cardinal facing; a facing between two
    // of them rounds up.
    const int facing = m_nDirection;
    const int cardinal = ((facing - ((facing + 2) % 4) + 2) % NUM_DIR + NUM_DIR) % NUM_DIR;
    const int side = m_nFlyTurn * radius;
    switch (cardinal) {
    case DIR_N:
        m_flyOrigin.x -= side;
        break;
    case DIR_S:
        m_flyOrigin.x += side;
        break;
    case DIR_W:
        m_flyOrigin.y += (side * 3) / 4;
        break;
    default:
        m_flyOrigin.y -= (side * 3) / 4;
        break;
    }
    m_flyStartAngle = (8 - facing) * PI * 0.125;
    if (m_nFlyTurn == FLY_RIGHT) m_flyStartAngle += PI;
}

void CGameSprite::AIUpdateFly() {
    if (m_flyElapsed >= m_flyDuration) return;
    const double t = std::min(m_flyDuration, m_flyElapsed + 1);
    const int scale = m_animation != nullptr ? m_animation->GetMoveScale() : 0;
    if (m_nFlyTurn != 0 && scale != 0 && m_nFlyRadius != 0) {
        const double radius = m_nFlyRadius;
        const double angle = scale * (m_nFlyTurn * t) / radius + m_flyStartAngle;
        m_pos.x = m_flyOrigin.x + static_cast<int>(std::cos(angle) * radius);
        m_pos.y = m_flyOrigin.y - static_cast<int>(radius * std::sin(angle) * 3 * 0.25);
        if (m_pos != m_flyOrigin) {
            // The facing follows the tangent: a quarter turn from the way to the centre.
            const int16_t inward =
                GetDirection(CPoint(m_pos.x, (4 * m_pos.y) / 3), CPoint(m_flyOrigin.x, (4 * m_flyOrigin.y) / 3));
            SetDirection(static_cast<int16_t>((inward + (m_nFlyTurn == FLY_LEFT ? 4 : 12)) % NUM_DIR));
        }
    } else {
        const double distance = m_nFlyRadius * t / m_flyDuration;
        switch (m_nDirection) {
        case DIR_W:
            m_pos.x = m_flyOrigin.x - static_cast<int>(distance);
            break;
        case DIR_E:
            m_pos.x = m_flyOrigin.x + static_cast<int>(distance);
            break;
        case DIR_S:
            m_pos.y = m_flyOrigin.y + static_cast<int>(0.75 * distance);
            break;
        default:
            m_pos.y = m_flyOrigin.y - static_cast<int>(0.75 * distance);
            break;
        }
    }
    m_flyElapsed = t;
    // The exact position the walk steps from follows the flight.
    m_posExactX = m_pos.x << 10;
    m_posExactY = ExactPosY(m_pos.y);
    // A flier of the ground lists keeps its footprint under it; the fog lifts where it flies.
    const bool flightList = m_animation != nullptr && m_animation->GetListType() == CGameObject::LIST_FLIGHT;
    if (!flightList && m_pArea != nullptr && m_bOnSearchMap != 0 && CellOf(m_pos) != m_searchCell) {
        RemoveObjectSearch();
        AddObjectSearch(1);
    }
    UpdateFogOfWar();
    if (m_flyDuration <= t + 1) SetSequence(SEQ_READY);
}
