/*
 * Draws spell effects out of falling particles and lightning strokes. A cast sparkle starts with a
 * conjure cluster, waits until the conjuring is over, then flies to its target leaving travel
 * clusters and ends in an explosion cluster. The clusters live on their own after that and go when
 * their last particle lands. The sparkle, cluster and stroke objects are registered before they
 * enter an area and free themselves when they end, and they hold creatures by id and not by
 * pointer, because a creature may be gone by the next update.
 */
#include "fx/csparkle.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "app/Quorin.h"
#include "app/ckorvanquorin.h"
#include "area/cgamearea.h"
#include "creature/objcreature.h"
#include "game/vangame.h"
#include "object/cgameobjectarray.h"
#include "script/caiaction.h"
#include "video/QuVideo.h"

namespace {

// The colour table's row of each colour kind 1..12.
constexpr int COLOUR_ROWS[12] = {5, 0, 6, 1, 8, 2, 7, 9, 3, 4, 10, 11};
// One less than NUM_PARTICLES, because the loop in Emit counts from 1. An explosion uses this
// number for each of its three fans.
constexpr int PARTICLES_PER_EMISSION = CSparkleCluster::NUM_PARTICLES - 1;
constexpr int32_t DRIFT = 4;
// Each particle of a group falls a little faster than the one before, so they do not all land
// together.
constexpr int GRAVITY_STEP = 10;
constexpr int EXPLOSION_REACH = 50;

// Velocities of the three fans of an explosion, by direction / 2: the middle fan flies along the
// direction, the others 45 degrees to either side.
constexpr int32_t FANS[8][3][2] = {
    {{700, 700}, {0, 1000}, {-700, 700}},    // S
    {{0, 1000}, {-700, 700}, {-1000, 0}},    // SW
    {{-700, 700}, {-1000, 0}, {-700, -700}}, // W
    {{-1000, 0}, {-700, -700}, {0, -1000}},  // NW
    {{-700, -700}, {0, -1000}, {700, -700}}, // N
    {{0, -1000}, {700, -700}, {1000, 0}},    // NE
    {{700, -700}, {1000, 0}, {700, 700}},    // E
    {{1000, 0}, {700, 700}, {0, 1000}},      // SE
};

// Where a conjure cluster emits on each tick, turning round the creature.
constexpr int CONJURE_OFFSETS[8][2] = {{3, -5}, {5, 5}, {-5, 3}, {-15, 5}, {-13, -5}, {-15, -15}, {-5, -13}, {5, -15}};

// A random offset from 0 to CLUSTER_MAXWIDTH - 1.
int Spread() { return std::rand() % CSparkleCluster::CLUSTER_MAXWIDTH; }

} // namespace

CSparkleCluster::CSparkleCluster(int16_t colourType, uint16_t clusterType, uint16_t duration)
    : m_clusterType(clusterType), m_duration(duration) {
    m_AISpeed = AI_SPEED_HASTED;
    const CVanGame* game = Game();
    if (game != nullptr) ReadColours(game->m_ruleTables.m_sparkleColorFile, colourType, m_colours);
}

// Kinds outside 1..12 leave the colours as they were. Kind 1 reads row 5 of the table and kind 2
// reads row 0.
void CSparkleCluster::ReadColours(const C2DArray& table, int16_t colourType, uint32_t (&colours)[COLOURS]) {
    if (colourType < 1 || colourType > 12) return;
    const int row = COLOUR_ROWS[colourType - 1];
    // A cell that is no colour keeps the channels of the one before it.
    unsigned int red = 0, green = 0, blue = 0;
    for (int column = 0; column < COLOURS; ++column) {
        const CString& cell = table.GetAtPoint(CPoint(column, row));
        unsigned int r = 0, g = 0, b = 0;
        // All three numbers must be read for the cell to count; a cell with only two of them is
        // treated as no colour.
        if (std::sscanf(cell, "RGB(%u,%u,%u)", &r, &g, &b) == 3) {
            red = r & 0xFF;
            green = g & 0xFF;
            blue = b & 0xFF;
        }
        // Red sits in the lowest byte: RGB(255,128,0) becomes 0x0080FF.
        colours[column] = red | green << 8 | blue << 16;
    }
}

CSparkleCluster::~CSparkleCluster() {
    while (!m_particles.IsEmpty())
        delete m_particles.RemoveHead();
}

// Applies the screen's current fade and then its brightness and contrast. Without a video mode the
// colour is returned unchanged.
uint32_t CSparkleCluster::Shown(uint32_t colour) {
    const CVidMode* mode = g_pQuorin != nullptr ? g_pQuorin->GetVidMode() : nullptr;
    return mode != nullptr ? mode->ApplyBrightnessContrast(mode->ApplyFadeAmount(colour)) : colour;
}

// Turns the starting height into the four heights at which particles change colour. AIUpdate
// compares against them, so this runs before the cluster is placed.
void CSparkleCluster::SetColorFadeHeights(int height) {
    for (int i = 0; i < 4; ++i) {
        static constexpr int PERCENT[4] = {FADE_1_HEIGHT, FADE_2_HEIGHT, FADE_3_HEIGHT, FADE_4_HEIGHT};
        m_fadeHeights[i] = static_cast<uint8_t>(height * PERCENT[i] / 100);
    }
}

// The cluster takes charge of its own life here: if it cannot be registered it deletes itself, so
// callers must not use the pointer afterwards.
void CSparkleCluster::AddToArea(CGameArea* area, const CPoint& point, int height, uint8_t listType) {
    SetColorFadeHeights(height);
    if (CGameObjectArray::Add(&m_id, this, 0) != CGameObjectArray::SUCCESS) {
        delete this;
        return;
    }
    CGameObject::AddToArea(area, point, height, listType);
    // An explosion reads m_ptReference at once, so it must be set before the cluster is added.
    if ((m_clusterType & TYPE_EXPLOSION) != 0) {
        GenerateExplosion();
        return;
    }
    const int x = point.x, y = point.y;
    int baseX = x - 5;
    if ((m_clusterType & TYPE_CONJURE) != 0) {
        m_emissionCount = 0;
        // The box is wider for a conjure cluster because its emissions circle the creature. Its
        // top is raised by the height, as particles are drawn above their ground point.
        m_rBounding = CRect(std::max(0, x - 13), std::max(0, y - height - 13), x + 13, y + 13);
        baseX = x + 3;
    } else {
        m_rBounding = CRect(std::max(0, x - 5), std::max(0, y - height - 5), x + 4, y + 4);
    }
    Emit(baseX, y - 5, height, false);
}

void CSparkleCluster::Emit(int baseX, int baseY, int height, bool firstColourOnly) {
    for (int i = 1; i < NUM_PARTICLES; ++i) {
        const int r1 = Spread();
        const int r2 = Spread();
        auto* particle = new CParticle();
        particle->m_trailLength = 0;
        particle->m_velocityMode = CParticle::CONSTANT_VELOCITY;
        particle->m_x = (baseX + r1) * UNIT;
        particle->m_y = Depth(baseY + r2);
        particle->m_z = height * UNIT;
        // Odd particles drift to the right and even ones to the left.
        particle->m_vx = (i & 1) != 0 ? DRIFT : -DRIFT;
        particle->m_vy = 0;
        particle->m_vz = 0;
        // The second colour goes to particles with an odd x offset, unless only the first is
        // wanted, as in the later emissions of a conjure cluster.
        particle->m_colour = Shown((r1 & 1) != 0 && !firstColourOnly ? m_colours[1] : m_colours[0]);
        particle->m_gravity = m_firstGravity + GRAVITY_STEP * (i - 1);
        m_particles.AddTail(particle);
    }
}

// Splits the plane into eight directions using whole numbers only. (100, 50) gives 1600 >= 1350,
// so east; (10, 100) gives 700 > 380, so south; (50, 50) passes neither test and is south-east.
// Two equal points give east.
int16_t CSparkleCluster::ExplosionDirection(const CPoint& from, const CPoint& to) {
    const int64_t dx = std::abs(static_cast<int64_t>(to.x) - from.x);
    const int64_t dy = std::abs(static_cast<int64_t>(to.y) - from.y);
    const bool east = to.x >= from.x;
    const bool south = to.y >= from.y;
    if (16 * dx >= 27 * dy) return east ? CGameSprite::DIR_E : CGameSprite::DIR_W;
    if (7 * dy > 38 * dx) return south ? CGameSprite::DIR_S : CGameSprite::DIR_N;
    if (south) return east ? CGameSprite::DIR_SE : CGameSprite::DIR_SW;
    return east ? CGameSprite::DIR_NE : CGameSprite::DIR_NW;
}

void CSparkleCluster::GenerateExplosion() {
    const int x = m_pos.x, y = m_pos.y, z = m_posZ;
    const int16_t direction = ExplosionDirection(m_pos, m_ptReference);
    m_rBounding = CRect(std::max(0, x - EXPLOSION_REACH), std::max(0, y - z - EXPLOSION_REACH), x + EXPLOSION_REACH,
                        y - z + EXPLOSION_REACH);
    const uint32_t colour = Shown(m_colours[0]);
    // Directions are numbered in steps of two here, so halving one gives its row among the eight.
    for (const auto& fan : FANS[direction / 2]) {
        for (int k = 0; k < PARTICLES_PER_EMISSION; ++k) {
            // The doubled offset spreads the start over twice the width of an ordinary emission.
            const int px = x - 10 + 2 * Spread();
            const int py = y - 10 + 2 * Spread();
            auto* particle = new CParticle();
            particle->m_trailLength = 0;
            particle->m_velocityMode = CParticle::CONSTANT_VELOCITY;
            particle->m_x = px * UNIT;
            particle->m_y = Depth(py);
            particle->m_z = z * UNIT;
            particle->m_vx = fan[0];
            particle->m_vy = fan[1];
            // Particles are thrown upwards first; gravity then slows them and brings them down.
            particle->m_vz = EXPLOSION_VEL;
            particle->m_colour = colour;
            particle->m_gravity = m_firstGravity + GRAVITY_STEP * k;
            m_particles.AddTail(particle);
        }
    }
}

// Recolours each particle by height, moves it and drops those that reach the ground. The cluster
// may delete itself in here, so nothing may use it after the loop returns early.
void CSparkleCluster::AIUpdate() {
    for (POSITION pos = m_particles.GetHeadPosition(); pos != nullptr;) {
        const POSITION at = pos;
        CParticle* particle = m_particles.GetNext(pos);
        const int32_t pixels = particle->m_z >> 10;
        // The test starts with the lowest band, so a particle near the ground gets the last
        // colour. One above all four heights keeps the colour it has.
        if (pixels < m_fadeHeights[3])
            particle->m_colour = m_colours[4];
        else if (pixels < m_fadeHeights[2])
            particle->m_colour = m_colours[3];
        else if (pixels < m_fadeHeights[1])
            particle->m_colour = m_colours[2];
        else if (pixels < m_fadeHeights[0])
            particle->m_colour = m_colours[1];
        // On about half the updates a particle turns round sideways, which makes it flutter.
        // Explosion particles are left out so that their fans keep their direction.
        if ((m_clusterType & TYPE_EXPLOSION) == 0 && (std::rand() & 4) != 0) {
            particle->m_vx = -particle->m_vx;
            particle->m_vy = (3 * particle->m_vy) >> 2;
        }
        // The cluster lets its particles fall itself: their own motion would bounce and trail.
        const int64_t step = static_cast<int64_t>(particle->m_vz) - particle->m_gravity;
        // Speed builds up with each update: from rest with gravity 10 a particle falls 10, then
        // 20, then 30 units. The 64-bit sum cannot overflow before it is limited.
        const int64_t height = std::max<int64_t>(0, particle->m_z + step);
        if (height > 0) {
            particle->m_z = static_cast<int32_t>(std::min<int64_t>(height, INT32_MAX));
            particle->m_vz = static_cast<int32_t>(step);
            particle->m_x += particle->m_vx;
            particle->m_y += particle->m_vy;
            continue;
        }
        // GetNext has already moved pos on, so removing the entry at the saved position does not
        // break the walk.
        m_particles.RemoveAt(at);
        delete particle;
        // The last particle ends the cluster. RemoveFromArea can free this object, so the method
        // must return at once.
        if (m_particles.IsEmpty()) {
            RemoveFromArea();
            return;
        }
    }
    if ((m_clusterType & TYPE_CONJURE) != 0 && m_emissionCount < m_duration) {
        // The eight offsets are used in turn: emission 8 takes offset 0 again.
        const int k = m_emissionCount & 7;
        ++m_emissionCount;
        Emit(m_pos.x + CONJURE_OFFSETS[k][0], m_pos.y + CONJURE_OFFSETS[k][1], m_posZ, true);
    }
}

bool CSparkleCluster::CanSaveGame(uint32_t& reason, int, int) {
    // The answer is true in every state, so an effect in progress does not hold up saving.
    reason = 0xFFFFFFFF;
    return true;
}

// The cluster leaves the area before it gives up its id, and is freed only if the id was released.
// Callers must treat it as gone.
void CSparkleCluster::RemoveFromArea() {
    CGameObject::RemoveFromArea();
    if (CGameObjectArray::Delete(m_id) == CGameObjectArray::SUCCESS) delete this;
}

namespace {

// Whether the party sees the visibility square under the point now.
bool SparkleSquareSeen(const CGameArea* area, const CPoint& point) {
    const CVisibilityMap& map = area->m_visibility;
    if (map.m_pMap == nullptr || map.m_nWidth == 0) return false;
    // Squares are numbered row by row: with a width of 100, column 5 of row 2 is square 205. An
    // index outside the map counts as unseen.
    const auto index = static_cast<int16_t>((point.y / CVisibilityMap::SQUARE_SIZEY) * map.m_nWidth +
                                            point.x / CVisibilityMap::SQUARE_SIZEX);
    if (index < 0 || static_cast<uint32_t>(index) >= map.m_nTiles) return false;
    return (map.m_pMap[index] & CVisibilityMap::VISIBILITY_MASK) != 0;
}

// Looks the creature up afresh and answers null when it is gone or the id belongs to something
// other than a sprite.
CGameSprite* SparkleTarget(int32_t handle) {
    CGameObject* object = nullptr;
    if (CGameObjectArray::GetShare(handle, &object) != CGameObjectArray::SUCCESS || object == nullptr ||
        object->GetObjectType() != CGameObject::TYPE_SPRITE)
        return nullptr;
    return static_cast<CGameSprite*>(object);
}

// The caster's position moved by (stepX, stepY) towards the target.
CPoint TowardsTarget(const CPoint& from, const CPoint& to, int stepX, int stepY) {
    // Both axes always move by their full step, and equal coordinates count as forwards. From
    // (100, 100) towards (200, 50) with steps of 10 the result is (110, 90).
    return CPoint(to.x >= from.x ? from.x + stepX : from.x - stepX, to.y >= from.y ? from.y + stepY : from.y - stepY);
}

} // namespace

void CSparkleCluster::Render(CGameArea* /*area*/, CVidMode* /*mode*/) {
    CGameArea* area = m_pArea;
    if (area == nullptr || !SparkleSquareSeen(area, m_pos)) return;
    int32_t viewX = 0;
    int32_t viewY = 0;
    area->m_cVantorix.GetViewPosition(viewX, viewY);
    const CRect& port = area->m_cVantorix.m_rectViewPort;
    // A cluster whose box lies wholly outside the view is skipped before any particle is drawn.
    if (viewX >= m_rBounding.right || viewX + port.Width() < m_rBounding.left || viewY >= m_rBounding.bottom ||
        viewY + port.Height() < m_rBounding.top)
        return;
    const CPoint origin(viewX - port.left, viewY - port.top);
    for (POSITION pos = m_particles.GetHeadPosition(); pos != nullptr;) {
        CParticle* particle = m_particles.GetNext(pos);
        const uint32_t colour = particle->m_colour;
        // The screen colour is used for this drawing only. Without restoring the stored one, the
        // fade would be applied again on top of itself in every frame.
        particle->m_colour = Shown(colour);
        particle->Render(origin, port, CParticle::DOTS, 5);
        particle->m_colour = colour;
    }
}

// Returns null when the area or a creature is missing or the sparkle cannot be registered.
// Otherwise the sparkle is already placed and frees itself when it ends, so the caller does not
// own it.
CSparkle* CSparkle::Cast(CGameArea* area, CGameSprite* caster, CGameSprite* target, CAIAction* action, int height,
                         int16_t colourType) {
    if (area == nullptr || caster == nullptr || target == nullptr) return nullptr;
    auto* sparkle = new CSparkle();
    sparkle->m_casterId = caster->m_id;
    sparkle->m_targetId = target->m_id;
    sparkle->m_action = action;
    const CPoint start = TowardsTarget(caster->m_pos, target->m_pos, 10, 10);
    if (CGameObjectArray::Add(&sparkle->m_id, sparkle, 0) != CGameObjectArray::SUCCESS) {
        delete sparkle;
        return nullptr;
    }
    sparkle->CGameObject::AddToArea(area, start, height, LIST_BACK);
    sparkle->m_colorType = colourType;
    sparkle->m_exactX = start.x * 1024;
    sparkle->m_exactY = ((start.y * 4) / 3) * 1024;
    // The cluster emits for as long as the sparkle waits, so the conjuring stops about when the
    // flight begins.
    auto* cluster = new CSparkleCluster(colourType, CSparkleCluster::TYPE_CONJURE,
                                        static_cast<uint16_t>(sparkle->m_conjureDuration));
    cluster->AddToArea(area, start, height, LIST_FRONT);
    return sparkle;
}

void CSparkle::AIUpdate() {
    // The counter is raised after the comparison: with a duration of 20, the first 20 updates wait
    // and the next one moves.
    if (m_tickCount++ < m_conjureDuration) return;
    CGameSprite* target = SparkleTarget(m_targetId);
    if (target == nullptr || m_pArea == nullptr) return;
    // Arrival means standing in the same 16 by 12 square as the point last aimed at; an exact hit
    // is not needed, as a step could jump over it.
    if (m_pos.x / 16 == m_ptTarget.x / 16 && m_pos.y / 12 == m_ptTarget.y / 12) {
        OnArrival();
        return;
    }
    // The velocity is worked out again only when the target has moved; until then the sparkle
    // keeps its course.
    if (target->m_pos != m_ptTarget) {
        const int64_t dx = static_cast<int64_t>(target->m_pos.x) - m_pos.x;
        const int64_t dy = static_cast<int64_t>(target->m_pos.y) * 4 / 3 - static_cast<int64_t>(m_pos.y) * 4 / 3;
        const auto length = static_cast<int64_t>(std::sqrt(static_cast<double>(dx * dx + dy * dy)) + 0.5);
        // A target standing on the sparkle gives no direction: it waits for the next move.
        m_vx = length != 0 ? static_cast<int32_t>(dx * 1024 * m_speed / length) : 0;
        m_vy = length != 0 ? static_cast<int32_t>(dy * 1024 * m_speed / length) : 0;
        m_ptTarget = target->m_pos;
    }
    m_exactX += m_vx;
    m_exactY += m_vy;
    // The exact y returns to pixels through 3/4 and the shift, and the product is taken in 64 bits
    // because three times the exact value may not fit in 32.
    m_pos = CPoint(m_exactX >> 10, static_cast<int32_t>((static_cast<int64_t>(m_exactY) * 3 / 4) >> 10));
    auto* trail = new CSparkleCluster(m_colorType, CSparkleCluster::TYPE_TRAVEL, DEFAULT_CONJURE_DURATION);
    trail->AddToArea(m_pArea, m_pos, m_posZ, LIST_FRONT);
}

void CSparkle::OnArrival() {
    auto* burst = new CSparkleCluster(m_colorType, CSparkleCluster::TYPE_EXPLOSION, DEFAULT_CONJURE_DURATION);
    // Set before AddToArea, which creates the explosion particles straight away.
    burst->m_ptReference = CPoint(-m_vx, -m_vy);
    burst->AddToArea(m_pArea, m_pos, m_posZ, LIST_FRONT);
    End();
}

bool CSparkle::CanSaveGame(uint32_t& reason, int, int) {
    reason = 0xFFFFFFFF;
    return true;
}

// Frees the sparkle, so it must be the last thing a caller does with it.
void CSparkle::End() {
    CGameObject::RemoveFromArea();
    if (CGameObjectArray::Delete(m_id) == CGameObjectArray::SUCCESS) delete this;
}

CLightning* CLightning::Cast(CGameArea* area, CGameSprite* caster, CGameSprite* target, CAIAction* action, int height,
                             int16_t) {
    if (area == nullptr || caster == nullptr || target == nullptr) return nullptr;
    auto* stroke = new CLightning();
    stroke->m_casterId = caster->m_id;
    stroke->m_targetId = target->m_id;
    stroke->m_action = action;
    // An action supplies the duration in its first integer; without one the default stays.
    if (action != nullptr) stroke->m_duration = static_cast<int16_t>(action->m_int1);
    stroke->m_ptEnd = target->m_pos;
    stroke->m_ptStart = TowardsTarget(caster->m_pos, target->m_pos, 15, 11);
    if (CGameObjectArray::Add(&stroke->m_id, stroke, 0) != CGameObjectArray::SUCCESS) {
        delete stroke;
        return nullptr;
    }
    stroke->CGameObject::AddToArea(
        area, CPoint(stroke->m_ptEnd.x - stroke->m_ptStart.x, stroke->m_ptEnd.y - stroke->m_ptStart.y), height,
        LIST_FRONT);
    return stroke;
}

void CLightning::AIUpdate() {
    // During the delay the stroke is not drawn. When the delay ends, the end point is read again,
    // so the stroke hits where the target is now and not where it stood at the cast.
    if (m_delay > 0) {
        if (--m_delay == 0) {
            if (CGameSprite* target = SparkleTarget(m_targetId))
                m_ptEnd = target->m_pos;
            else
                m_delay = 1;
        }
        return;
    }
    // A duration of 5 keeps the stroke for five updates after the delay, and the sixth ends it.
    if (m_duration <= 0) {
        End();
        return;
    }
    --m_duration;
}

void CLightning::Render(CGameArea* area, CVidMode* /*mode*/) {
    if (m_delay > 0 || area == nullptr) return;
    CVantorix& view = area->m_cVantorix;
    int32_t viewX = 0;
    int32_t viewY = 0;
    view.GetViewPosition(viewX, viewY);
    CRect port = view.m_rectViewPort;
    // These offsets turn area coordinates into screen ones: with the port at 0 and the view at
    // 300, an x of 450 is drawn at 150.
    const int ox = port.left - viewX;
    const int oy = port.top - viewY;
    // Both ends are raised by the same height, so the stroke keeps its slope.
    view.RenderLightning(port, m_ptStart.x + ox, m_ptStart.y + oy - m_posZ, m_ptEnd.x + ox, m_ptEnd.y + oy - m_posZ,
                         INNER_COLOR, MIDDLE_COLOR, OUTTER_COLOR);
}

void CLightning::OnArrival() { End(); }

bool CLightning::CanSaveGame(uint32_t& reason, int, int) {
    reason = 0xFFFFFFFF;
    return true;
}

void CLightning::End() {
    CGameObject::RemoveFromArea();
    if (CGameObjectArray::Delete(m_id) == CGameObjectArray::SUCCESS) delete this;
}
