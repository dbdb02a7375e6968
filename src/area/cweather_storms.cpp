// Rain and snow: the drops and flakes, their motion over the view and their drawing.
#include <cstdlib>

#include "app/ckorvanquorin.h"
#include "area/careafile.h"
#include "area/cgamearea.h"
#include "area/cweather.h"
#include "game/vangame.h"
#include "video/QuVideo.h"

namespace {

constexpr int SHIFT = 10; // CParticle::RESOLUTION_INC

// rand() % n for a range that may be empty: an empty view has one position.
int32_t Roll(int32_t n) { return n > 0 ? rand() % n : 0; }

// The visible area's view in area pixels, when the visible area has weather.
bool WeatherView(CRect& view) {
    const CVanGame* game = g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->m_pObjectGame : nullptr;
    CGameArea* area = game != nullptr ? game->GetVisibleArea() : nullptr;
    if (area == nullptr || (area->m_header.m_areaType & CAreaFileHeader::TYPE_WEATHER) == 0) return false;
    int32_t x = 0;
    int32_t y = 0;
    area->m_cVantorix.GetViewPosition(x, y);
    const CRect& port = area->m_cVantorix.m_rectViewPort;
    view = CRect(x, y, x + port.Width(), y + port.Height());
    return true;
}

// Whether particles move: the world timer runs and no time stop runs.
bool TimeRuns() {
    const CVanGame* game = g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->m_pObjectGame : nullptr;
    return game != nullptr && game->m_worldTimer.m_active != 0 && game->m_nTimeStop <= 0;
}

// Places a particle as the storms make them: a height of 0..99 pixels, a ground y in the
// stretched view and an x in the view.
void Scatter(CParticle& particle, const CPoint& at, int32_t width, int32_t height) {
    const int32_t t = rand() % 100;
    particle.m_z = t << SHIFT;
    particle.m_y = ((at.y * 4) / 3 + t + Roll((height * 4) / 3)) << SHIFT;
    particle.m_x = (at.x + Roll(width)) << SHIFT;
}

// A particle back at the top of the view: 100 pixels up, somewhere over the view.
void Respawn(CParticle& particle, const CRect& view) {
    particle.m_z = 100 << SHIFT;
    particle.m_y = ((view.top * 4) / 3 + 100 + Roll((view.bottom * 4) / 3 - (view.top * 4) / 3)) << SHIFT;
    particle.m_x = (view.left + Roll(view.right - view.left)) << SHIFT;
}

// A particle the view left behind when it scrolled, folded into the new view.
void Fold(CParticle& particle, const CRect& view, const CRect& old) {
    const int64_t left = static_cast<int64_t>(view.left) << SHIFT;
    const int64_t right = static_cast<int64_t>(view.right) << SHIFT;
    const int64_t top = static_cast<int64_t>(view.top) << SHIFT;
    const int64_t bottom = static_cast<int64_t>(view.bottom) << SHIFT;
    if (particle.m_x < left || particle.m_x > right)
        particle.m_x = static_cast<int32_t>(right - (particle.m_x - (static_cast<int64_t>(old.left) << SHIFT)));
    const int64_t screenY = ((static_cast<int64_t>(particle.m_y) * 3) >> 2) - particle.m_z;
    if (screenY < top || screenY > bottom) {
        // Rounded up, so that the folded height is exact: rounded down, a particle on the old
        // bottom edge would land a 1/1024 pixel above the new view.
        const int64_t stretched = (bottom - (screenY - (static_cast<int64_t>(old.top) << SHIFT)) + particle.m_z) * 4;
        particle.m_y = static_cast<int32_t>(stretched >= 0 ? (stretched + 2) / 3 : stretched / 3);
    }
}

bool Scrolled(const CRect& view, const CRect& old) {
    return view.left != old.left || view.top != old.top || view.right != old.right || view.bottom != old.bottom;
}

} // namespace

CRainDrop::CRainDrop() { m_trailLength = 1; }

CSnowFlake::CSnowFlake() : m_driftPeriod(0), m_driftCounter(0), m_meltCountdown(DEFAULT_MELT_TIME), m_driftVelocity(0) {
    m_velocityMode = CONSTANT_VELOCITY;
    m_gravity = 500;
    m_vz = 0;
    m_vy = 0;
    m_vx = (rand() & 1) != 0 ? DRIFT_VELOCITY : -DRIFT_VELOCITY;
    m_driftVelocity = m_vx;
    m_driftPeriod = static_cast<uint8_t>(rand() % (MAX_DRIFT_WIDTH - MIN_DRIFT_WIDTH) + MIN_DRIFT_WIDTH);
}

void CRainStorm::GenerateDrops(const CPoint& viewPosition, const CRect& screen) {
    UnInitialize();
    m_rOldView =
        CRect(viewPosition.x, viewPosition.y, viewPosition.x + screen.Width(), viewPosition.y + screen.Height());
    m_pDrops = new CRainDrop[DROPS];
    m_nDrops = DROPS;
    for (int32_t i = 0; i < DROPS; ++i)
        Scatter(m_pDrops[i], viewPosition, screen.Width(), screen.Height());
}

void CRainStorm::UnInitialize() {
    delete[] m_pDrops;
    m_pDrops = nullptr;
    m_nDrops = 0;
    m_nDensity = 0;
}

void CRainStorm::AsynchronousUpdate() {
    CRect view;
    if (m_pDrops == nullptr || !WeatherView(view)) return;
    const bool scrolled = Scrolled(view, m_rOldView);
    const bool moving = TimeRuns();
    for (int32_t i = 0; i < DROPS_ADVANCED && i < m_nDrops; ++i) {
        CRainDrop& drop = m_pDrops[i];
        if (scrolled) Fold(drop, view, m_rOldView);
        if (drop.m_vx < CRainDrop::VELOCITY_LIGHT_WIND) drop.m_vx += CRainDrop::VELOCITY_LIGHT_WIND_INC;
        if (!moving || drop.AsynchronousUpdate() != CParticle::DEAD) continue;
        // Recycled without its landing tick: it ends as soon as it lands.
        drop.m_vx = 0;
        drop.m_vy = 0;
        drop.m_vz = 0;
        Respawn(drop, view);
    }
    m_rOldView = view;
}

void CRainStorm::Render(CVidMode* mode, const CRect& view, const CRect& screen, uint32_t colour) {
    if (m_pDrops == nullptr || mode == nullptr) return;
    // The locked corner is the drawing's origin: the view's position less the screen offset.
    const CRect origin(view.left - screen.left, view.top - screen.top, view.right - screen.left,
                       view.bottom - screen.top);
    if (!mode->BKLock(origin)) return;
    const int32_t drawn = m_nDensity < m_nDrops ? m_nDensity : m_nDrops;
    for (int32_t i = 0; i < drawn; ++i) {
        m_pDrops[i].m_colour = colour;
        mode->BKRender(&m_pDrops[i], screen, CParticle::CONNECT, 5);
    }
    mode->BKUnlock();
}

void CSnowStorm::GenerateFlakes(const CPoint& viewPosition, const CRect& screen) {
    UnInitialize();
    m_rOldView =
        CRect(viewPosition.x, viewPosition.y, viewPosition.x + screen.Width(), viewPosition.y + screen.Height());
    m_pFlakes = new CSnowFlake[FLAKES];
    for (int32_t i = 0; i < FLAKES; ++i)
        Scatter(m_pFlakes[i], viewPosition, screen.Width(), screen.Height());
}

void CSnowStorm::UnInitialize() {
    delete[] m_pFlakes;
    m_pFlakes = nullptr;
    m_nDensity = 0;
}

void CSnowStorm::AsynchronousUpdate() {
    CRect view;
    if (m_pFlakes == nullptr || !WeatherView(view)) return;
    const bool scrolled = Scrolled(view, m_rOldView);
    const bool moving = TimeRuns();
    for (int32_t i = 0; i < FLAKES; ++i) {
        CSnowFlake& flake = m_pFlakes[i];
        if (scrolled) Fold(flake, view, m_rOldView);
        if (!moving) continue;
        if (flake.AsynchronousUpdate() == CParticle::AIRBORN) {
            if (++flake.m_driftCounter < flake.m_driftPeriod) continue;
            flake.m_driftCounter = 0;
            if (flake.m_vx != 0) {
                flake.m_driftVelocity = flake.m_vx;
                flake.m_vx = 0;
                flake.m_vy = 0;
                flake.m_vz = 0;
            } else {
                flake.m_vx = -flake.m_driftVelocity;
                flake.m_vy = 0;
            }
            continue;
        }
        if (--flake.m_meltCountdown > 0) continue;
        flake.m_meltCountdown = CSnowFlake::DEFAULT_MELT_TIME;
        Respawn(flake, view);
    }
    m_rOldView = view;
}

void CSnowStorm::Render(CVidMode* mode, const CRect& view, const CRect& screen, uint32_t colour) {
    if (m_pFlakes == nullptr || mode == nullptr) return;
    const CRect origin(view.left - screen.left, view.top - screen.top, view.right - screen.left,
                       view.bottom - screen.top);
    if (!mode->BKLock(origin)) return;
    const uint32_t base = CSnowFlake::SNOWFLAKE_BASE_COLOR & 0xFF;
    const uint32_t scaled = ((colour & 0xFF) * base >> 8) | (((colour >> 8 & 0xFF) * base >> 8) << 8) |
                            (((colour >> 16 & 0xFF) * base >> 8) << 16);
    const int32_t drawn = m_nDensity < FLAKES ? (m_nDensity > 0 ? m_nDensity : 0) : FLAKES;
    for (int32_t i = 0; i < drawn; ++i) {
        m_pFlakes[i].m_colour = scaled;
        mode->BKRender(&m_pFlakes[i], screen, CParticle::DOTS, 5);
    }
    mode->BKUnlock();
}
