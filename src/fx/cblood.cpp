/*
 * Simulates and draws blood as lists of individually allocated particles. A spray fills its stream
 * list on construction; each tick then moves the particles, and those that touch the ground feed
 * the splash list. A pool is given its particles from outside and counts down its life, then its
 * density, then the particles themselves. Both draw through the same helpers, which turn the
 * area's view into an origin and a clip rectangle and tint each particle for the moment of
 * drawing.
 */
#include "fx/cblood.h"

#include <algorithm>
#include <cstdlib>

#include "area/cgamearea.h"
#include "object/cgameobjectarray.h"
#include "video/QuVideo.h"

namespace {

// The mask keeps 15 bits even where RAND_MAX is larger, which the shifts by 15 and 13 in this code
// count on.
int Roll15() { return std::rand() & 0x7FFF; }
// A value in 0..n-1.
int Rnd(int n) { return static_cast<int>((static_cast<int64_t>(Roll15()) * n) >> 15); }
bool RandomBit() { return (Roll15() & 0x4000) != 0; }

// Each channel scaled by the light's, the top byte cleared.
uint32_t Lit(uint32_t colour, uint32_t light) {
    uint32_t out = 0;
    // The shift by 8 divides by 256, so full light darkens slightly: 255 * 255 >> 8 gives 254.
    for (int shift = 0; shift < 24; shift += 8)
        out |= ((((colour >> shift) & 0xFF) * ((light >> shift) & 0xFF)) >> 8) << shift;
    return out;
}

// The view's origin (the area position at the screen's top-left), the visible part of the area
// and the viewport; false without an area.
bool ViewOf(CGameArea* area, CPoint& origin, CRect& visible, CRect& port) {
    if (area == nullptr) return false;
    int32_t x = 0;
    int32_t y = 0;
    area->m_cVantorix.GetViewPosition(x, y);
    port = area->m_cVantorix.m_rectViewPort;
    // Taking off the viewport's corner makes an area position minus the origin a screen position.
    origin = CPoint(x - port.left, y - port.top);
    visible = CRect(origin.x, origin.y, origin.x + port.Width(), origin.y + port.Height());
    return true;
}

void DrawLit(CParticle* particle, const CPoint& origin, const CRect& clip, uint16_t kind, uint16_t size,
             uint32_t light) {
    // The particle's own colour is put back after drawing; otherwise the tint would be applied
    // again to an already tinted colour on the next frame.
    const uint32_t colour = particle->m_colour;
    particle->m_colour = Lit(colour, light);
    particle->Render(origin, clip, kind, size);
    particle->m_colour = colour;
}

} // namespace

CBlood::CBlood(CGameArea* area, int x, int y, int z, int16_t direction, uint16_t kind, int bodyHeight)
    : m_pArea(area), m_x(x), m_y(y), m_z(z), m_direction(direction), m_drawKind(CParticle::CONNECT), m_kind(kind),
      m_bodyHeight(bodyHeight) {
    CalcBoundingRect();
    GenerateParticles();
}

CBlood::~CBlood() {
    while (!m_lSplash.IsEmpty())
        delete m_lSplash.RemoveHead();
    while (!m_lStream.IsEmpty())
        delete m_lStream.RemoveHead();
}

void CBlood::CalcBoundingRect() {
    if (m_kind != EXPLODING_DEATH) return;
    CSize fx;
    CVidMode::GetFXSize(fx);
    const int halfW = fx.cx >> 1;
    const int halfH = fx.cy >> 1;
    // A point z pixels up appears at y - z. Only the left and top edges are held at 0.
    m_rBounding = CRect(std::max(0, m_x - halfW), std::max(0, m_y - m_z - halfH), m_x + halfW, m_y - m_z + halfH);
}

int CBlood::GenerateParticles() {
    const int x = m_x * 1024;
    // Particles use 1024 units a pixel, and y is also stretched by 4/3 into ground depth: m_y =
    // 300 becomes 409600, which is 400 * 1024. The product is formed in 64 bits so that it cannot
    // overflow.
    const int y = static_cast<int>(static_cast<int64_t>(m_y) * 4096 / 3);
    const int z = m_z * 1024;
    if (m_kind == EXPLODING_DEATH) return GenerateExplodingBlood(x, y, z);
    return 0;
}

int CBlood::GenerateExplodingBlood(int x, int y, int /*z*/) {
    m_drawKind = CParticle::BLOB;
    CParticle templ;
    templ.m_trailLength = 1;
    // The delay equals the current tick, which is 0 during construction, so the whole burst starts
    // on the first update.
    templ.m_startDelay = m_tick;
    // Heights from a fifth to four fifths of the body, in particle units (kept in 32 bits for
    // any body height).
    const int64_t body = static_cast<int64_t>(std::clamp(m_bodyHeight, 0, 0x7FFFFF)) * 1024;
    // For a body of 100 pixels, body is 102400, low is 20480 and span is 61440, so heights run
    // from 20480 to just under 81920.
    const int64_t low = body / 5;
    const int64_t span = 8 * body / 10 - low;
    int made = 0;
    // A round adds 0 to 4 to the total, so there are at least eight rounds and the number of
    // particles differs from spray to spray.
    for (int total = 0; total < 30;) {
        const int start = Rnd(12000) - 6000;
        const int depth = Rnd(12000);
        const int height = static_cast<int>(low + ((Roll15() * span) >> 15));
        // Gives 0 to 19 further particles, as 32767 * 5 >> 13 is 19.
        const int burst = (Roll15() * 5) >> 13;
        templ.m_x = x;
        templ.m_y = y;
        templ.m_z = height;
        templ.m_colour = RandomBit() ? RGB_COLOR2 : RGB_COLOR1;
        m_lStream.AddTail(new CParticle(templ));
        ++made;
        for (int k = 0; k < burst; ++k) {
            templ.m_colour = RandomBit() ? RGB_COLOR2 : RGB_COLOR1;
            templ.m_vx = start + 50 * k;
            // This is three quarters of depth - 6000 + 50 * k, the same spread as m_vx but
            // foreshortened: depth 6000 gives 0 at k = 0 and 150 at k = 4.
            templ.m_vy = (3 * depth - 18000 + 150 * k) >> 2;
            templ.m_vz = Rnd(8000);
            m_lStream.AddTail(new CParticle(templ));
            ++made;
        }
        total += Rnd(5);
    }
    return made;
}

bool CBlood::AsynchronousUpdate() {
    ++m_tick;
    // Splashes move before the streams, so a splash made further down is first moved on the next
    // tick.
    for (POSITION pos = m_lSplash.GetHeadPosition(); pos != nullptr;) {
        // GetNext moves pos on, so the old position is kept for RemoveAt.
        const POSITION at = pos;
        CParticle* particle = m_lSplash.GetNext(pos);
        if (particle->AsynchronousUpdate() == CParticle::DEAD) {
            m_lSplash.RemoveAt(at);
            delete particle;
        }
    }
    for (POSITION pos = m_lStream.GetHeadPosition(); pos != nullptr;) {
        const POSITION at = pos;
        CParticle* particle = m_lStream.GetNext(pos);
        // Stopping here relies on the list being in order of start delay; a particle with an
        // earlier start added behind a later one would be held up.
        if (particle->m_startDelay > m_tick) break;
        const uint8_t result = particle->AsynchronousUpdate();
        if (result == CParticle::GROUNDED && particle->m_bNoSplash == 0) {
            auto* splash = new CParticle(*particle);
            splash->m_z = 0;
            // The splash takes off at one to four times GRAVITY, chosen at random.
            splash->m_vz = ((Roll15() >> 13) + 1) * CParticle::GRAVITY;
            splash->m_vy = (3 * particle->m_vy) >> 2;
            splash->m_trailLength = SPLASH_LENGTH;
            m_lSplash.AddTail(splash);
        } else if (result == CParticle::DEAD) {
            m_lStream.RemoveAt(at);
            delete particle;
        }
    }
    return !m_lStream.IsEmpty() || !m_lSplash.IsEmpty();
}

void CBlood::Render(CVidMode* /*mode*/) {
    CPoint origin;
    CRect visible;
    CRect port;
    if (!ViewOf(m_pArea, origin, visible, port)) return;
    if (m_lStream.IsEmpty() && m_lSplash.IsEmpty()) return;
    // Only GenerateExplodingBlood fills the stream, and for that kind CalcBoundingRect has set the
    // rectangle.
    if (m_rBounding.right <= origin.x || visible.right < m_rBounding.left || m_rBounding.bottom <= origin.y ||
        visible.bottom < m_rBounding.top)
        return;
    const uint32_t light = m_pArea->m_cVantorix.GetGlobalLighting(0);
    for (POSITION pos = m_lSplash.GetHeadPosition(); pos != nullptr;)
        DrawLit(m_lSplash.GetNext(pos), origin, port, CParticle::DOTS, 5, light);
    for (POSITION pos = m_lStream.GetHeadPosition(); pos != nullptr;) {
        CParticle* particle = m_lStream.GetNext(pos);
        if (particle->m_startDelay > m_tick) break;
        // Blobs get a new random size from 1 to 5 at each drawing, so they flicker; other kinds
        // stay at 5.
        const uint16_t size = m_drawKind == CParticle::BLOB ? static_cast<uint16_t>(Rnd(5) + 1) : 5;
        DrawLit(particle, origin, port, m_drawKind, size, light);
    }
}

CBloodPool::CBloodPool(CGameArea* area, int x, int y, int16_t /*direction*/, uint16_t particlesToRemove, uint32_t)
    : m_particlesToRemove(static_cast<int16_t>(particlesToRemove)) {
    if (CGameObjectArray::Add(&m_id, this, 0) != CGameObjectArray::SUCCESS) {
        delete this;
        return;
    }
    CGameObject::AddToArea(area, CPoint(x, y), 0, LIST_BACK);
}

CBloodPool::~CBloodPool() {
    while (!m_lParticles.IsEmpty())
        delete m_lParticles.RemoveHead();
}

void CBloodPool::AddParticle(const CParticle& particle) {
    // Fields not copied, such as the trail length and the start delay, keep a new particle's
    // defaults. The pool owns the copy.
    auto* copy = new CParticle();
    copy->m_x = particle.m_x;
    copy->m_y = particle.m_y;
    copy->m_z = particle.m_z;
    copy->m_vx = particle.m_vx;
    copy->m_vy = particle.m_vy;
    copy->m_vz = particle.m_vz;
    copy->m_colour = particle.m_colour;
    m_lParticles.AddTail(copy);
}

void CBloodPool::AIUpdate() {
    if (m_lParticles.IsEmpty()) return;
    // With the defaults, ticks 1 to 50 use up the life, ticks 51 to 54 take the density from 5 to
    // 1, and tick 55 removes the first particle.
    if (m_density > MIN_DENSITY) {
        if (m_life > 0)
            --m_life;
        else
            --m_density;
        return;
    }
    const int index = std::rand() % static_cast<int>(m_lParticles.GetCount());
    const POSITION at = m_lParticles.FindIndex(index);
    if (at != nullptr) {
        delete m_lParticles.GetAt(at);
        m_lParticles.RemoveAt(at);
    }
    if (--m_particlesToRemove == 0) {
        // The pool leaves the area and gives up its id before it is deleted; nothing may touch a
        // member after this block.
        CGameObject::RemoveFromArea();
        if (CGameObjectArray::Delete(m_id) == CGameObjectArray::SUCCESS) delete this;
    }
}

void CBloodPool::Render(CGameArea* area, CVidMode* /*mode*/) {
    CPoint origin;
    CRect visible;
    CRect port;
    if (!ViewOf(area != nullptr ? area : m_pArea, origin, visible, port)) return;
    const uint32_t light = (area != nullptr ? area : m_pArea)->m_cVantorix.GetGlobalLighting(0);
    // The density serves as the blob size, so thinning shows as shrinking blobs.
    for (POSITION pos = m_lParticles.GetHeadPosition(); pos != nullptr;)
        DrawLit(m_lParticles.GetNext(pos), origin, port, CParticle::BLOB, m_density, light);
}
