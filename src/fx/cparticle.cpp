#include "fx/cparticle.h"

#include <algorithm>
#include <limits>

#include "video/QuVideo.h"
#include "video/draw.h"

const uint16_t CParticle::CONNECT = 0;
const uint16_t CParticle::DOTS = 1;
const uint16_t CParticle::BLOB = 2;
const int CParticle::RESOLUTION_INC = 10;
const int CParticle::GRAVITY = 1024;

namespace {

// Particle positions are worked in 64 bits: rebuilding a long trail or stretching a far y
// by 3/4 would overflow 32 bits.
struct CSpacePoint {
    int64_t x, y, z;
};

CSpacePoint Project(const CSpacePoint& p, const CPoint& origin) {
    return {(p.x >> CParticle::RESOLUTION_INC) - origin.x,
            ((((3 * p.y) >> 2) - p.z) >> CParticle::RESOLUTION_INC) - origin.y, 0};
}

int ToInt(int64_t value) {
    return static_cast<int>(
        std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

} // namespace

uint8_t CParticle::AsynchronousUpdate() {
    if (m_lifespan == 0) return DEAD;
    if (m_lifespan > 0) --m_lifespan;
    if (m_velocityMode == CONSTANT_VELOCITY) {
        m_vz = 0;
        m_z -= m_gravity;
    } else {
        m_vz -= m_gravity;
        m_z += m_vz;
    }
    if (m_z < 0) m_z = 0;
    if (m_z > 0) {
        m_x += m_vx;
        m_y += m_vy;
        if (m_stepCount < INT16_MAX) ++m_stepCount;
        return AIRBORN;
    }
    if (m_bounces > 0) {
        --m_bounces;
        return GROUNDED;
    }
    return DEAD;
}

int CParticle::GetParticleSize(unsigned short size) {
    switch (size) {
    case 3:
    case 4:
        return 2;
    case 5:
        return 3;
    default:
        return 1;
    }
}

void CParticle::Render(const CPoint& origin, const CRect& clip, unsigned short type, unsigned short size) const {
    const int points = std::min(m_stepCount, m_trailLength) + 1;
    CSpacePoint p{m_x, m_y, m_z};
    if (type == CONNECT) {
        if (points <= 0) return;
        const CSpacePoint from = Project({p.x - m_vx, p.y - m_vy, p.z - m_vz}, origin);
        const CSpacePoint to = Project(p, origin);
        CVidMode::DrawLine(ToInt(from.x), ToInt(from.y), ToInt(to.x), ToInt(to.y), clip, m_colour);
        return;
    }
    if (type != DOTS && type != BLOB) return;

    DrawDisable(GL_BLEND);
    DrawDisable(GL_TEXTURE_2D);
    DrawColor(m_colour | 0xFF000000u);
    if (type == BLOB) DrawPointSize(static_cast<float>(GetParticleSize(size)));
    DrawBegin(DRAW_POINTS);
    for (int k = 0; k < points; k++) {
        const CSpacePoint s = Project(p, origin);
        if (s.x >= clip.left && s.x < clip.right && s.y >= clip.top && s.y < clip.bottom) {
            DrawVertex(static_cast<short>(std::clamp<int64_t>(s.x, -32768, 32767)),
                       static_cast<short>(std::clamp<int64_t>(s.y, -32768, 32767)));
        }
        // One tick back along a flight that fell by the fixed gravity.
        p.z -= m_vz + static_cast<int64_t>(k) * GRAVITY;
        p.x -= m_vx;
        p.y -= m_vy;
    }
    DrawEnd();
}
