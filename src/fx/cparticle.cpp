/*
 * Moves a particle one tick at a time and draws it with the trail behind it. No earlier position
 * is stored: drawing walks back from the current position with the present velocity, and the step
 * count and trail length kept by the update bound that walk. Heights and projected points are
 * worked in 64 bits and cut to narrower types only at the end.
 */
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

// A point with y 4096 and z 1024 gives 3072 - 1024 = 2048, which is 2 pixels before the origin is
// taken off. The shift rounds down, so -1 unit lies in pixel -1, not in pixel 0.
CSpacePoint Project(const CSpacePoint& p, const CPoint& origin) {
    return {(p.x >> CParticle::RESOLUTION_INC) - origin.x,
            ((((3 * p.y) >> 2) - p.z) >> CParticle::RESOLUTION_INC) - origin.y, 0};
}

int ToInt(int64_t value) {
    return static_cast<int>(
        std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

} // namespace

CParticle::CParticle(int32_t x, int32_t y, int32_t z, int32_t vx, int32_t vy, int32_t vz, uint32_t colour,
                     int16_t trailLength, int32_t gravity, uint16_t velocityMode)
    : m_trailLength(trailLength), m_colour(colour), m_velocityMode(velocityMode), m_x(x), m_y(y), m_z(z), m_vx(vx),
      m_vy(vy), m_vz(vz), m_gravity(gravity) {}

// The fields are listed by hand, so a new field must be added here too. Only construction clears
// the no-splash mark; the defaulted assignment copies it.
CParticle::CParticle(const CParticle& other)
    : m_stepCount(other.m_stepCount), m_trailLength(other.m_trailLength), m_startDelay(other.m_startDelay),
      m_colour(other.m_colour), m_velocityMode(other.m_velocityMode), m_lifespan(other.m_lifespan), m_bNoSplash(0),
      m_x(other.m_x), m_y(other.m_y), m_z(other.m_z), m_vx(other.m_vx), m_vy(other.m_vy), m_vz(other.m_vz),
      m_gravity(other.m_gravity) {}

uint8_t CParticle::AsynchronousUpdate() {
    const int32_t lifespan = m_lifespan;
    // The old value decides death: a lifespan of 1 still flies this tick and is DEAD on the next.
    // The floor stops a negative lifespan from wrapping.
    if (m_lifespan != INT32_MIN) --m_lifespan;
    if (lifespan == 0) return DEAD;
    // Worked in 64 bits: a far fall must not wrap round to a great height.
    int64_t vz = 0;
    int64_t z = 0;
    if ((m_velocityMode & CONSTANT_VELOCITY) != 0) {
        z = static_cast<int64_t>(m_z) - m_gravity;
    } else {
        vz = static_cast<int64_t>(m_vz) - m_gravity;
        z = static_cast<int64_t>(m_z) + vz;
    }
    z = std::clamp<int64_t>(z, 0, INT32_MAX);
    m_z = static_cast<int32_t>(z);
    if (z > 0) {
        m_vz = ToInt(vz);
        if (m_stepCount < INT16_MAX) ++m_stepCount;
        m_x += m_vx;
        m_y += m_vy;
        return AIRBORN;
    }
    // A trail length of 3 answers GROUNDED three times, then DEAD.
    if (m_trailLength != 0) {
        --m_trailLength;
        return GROUNDED;
    }
    return DEAD;
}

void CParticle::Render(unsigned short*, int, const CRect&, unsigned short, unsigned short) const {}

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
    // The current position counts too: 3 steps flown with a trail length of 5 give 4 points.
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
    // With m_vz at -3072 the walk back raises the height by 3072, then 2048, then 1024.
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
