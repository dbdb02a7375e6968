/*
 * Runs an expanding explosion that throws out temporals, short-lived animation objects, as it
 * grows. The constructor turns a kind into animation ids, sounds, a splash and switches;
 * AddToAreaFireball then sizes the launch grid, builds a ring of directions and enters the object
 * into the area. On each AI tick the directions move outwards and compete for grid cells: the
 * first in a cell may drop a static temporal and launch a moving edge temporal. The object itself
 * draws only the splash, and deletes itself when its work is over and the splash has ended.
 */
#include "fx/cgamefireball3d.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "animation/objanimationeffect.h"
#include "app/ckorvanquorin.h"
#include "area/cgamearea.h"
#include "area/cpathsearch.h"
#include "creature/cgamechunk.h"
#include "creature/objcreature.h"
#include "game/vangame.h"
#include "object/cgameobjectarray.h"
#include "video/QuVidPoly.h"
#include "video/QuVideo.h"

namespace {

// The kinds give their launch spacing as multiples of a search square's width.
constexpr uint16_t G = CPathSearch::GRID_SQUARE_SIZEX;
constexpr uint8_t IMPASSABLE = 255;
// The automatic speed switch that keeps the finer explosions on (its threshold's place).
constexpr int AUTOMATED_3D_ANIMATIONS = 11;

// rnd(n): 0..n - 1 from the standard generator's 15 bits.
int32_t Rnd(int32_t n) { return static_cast<int32_t>((static_cast<int64_t>(rand() & 0x7FFF) * n) >> 15); }

// A component v of a velocity made uneven: v / divisor + rnd(v / spread), the random part taken
// off a negative v.
int32_t Uneven(int32_t v, int32_t divisor, int32_t spread) {
    // Uneven(1000, 2, 3) gives 500 plus 0 to 332, and -1000 gives the mirror image, so both ways
    // along an axis spread alike.
    return v >= 0 ? v / divisor + Rnd(v / spread) : v / divisor - Rnd(-v / spread);
}

// Whether the game draws its finer explosions now: the options allow them and the automatic
// speed adjustment has not turned them off.
bool Enhanced() {
    const CVanGame* game = Game();
    return game != nullptr && game->m_options.m_bUse3dAnimations != 0 &&
           game->m_options.m_automatedState[AUTOMATED_3D_ANIMATIONS] != 0;
}

// One row of the explosion kinds.
struct CKind {
    // A null sound, spreadSound or splash leaves the matching member as it was. The other columns
    // are copied straight to the fireball's settings.
    const char* sound;
    const char* spreadSound;
    uint16_t edgeId;
    uint16_t spreadId;
    uint16_t granularity;
    const char* splash;
    int splashPalette;
    int spreadSoundOn, brightestDesired, brightest, edgeEnabled;
};

} // namespace

// The two tables are separate because terrain can let the fire fly over it and still take no
// static temporal. An entry of 255 equals IMPASSABLE.
const uint8_t CGameFireball3d::DROP_TERRAIN_TABLE[16] = {255, 5, 5, 5, 5, 5, 5, 5, 255, 5, 255, 5, 255, 255, 255, 5};
const uint8_t CGameFireball3d::FLIGHT_TERRAIN_TABLE[16] = {255, 5, 5, 5, 5, 5, 5, 5, 5, 5, 255, 5, 5, 5, 255, 5};

// Only prepares the object; it enters no table or area until AddToAreaFireball. The speed is held
// at 1 or more because it divides the radius below: radius 100 at speed 8 gives 99 / 8 + 1 = 13
// ticks.
CGameFireball3d::CGameFireball3d(uint8_t kind, uint16_t projectileType, const uint8_t* colours, int16_t radius,
                                 uint8_t speed, uint8_t collisionMode, uint32_t behaviourFlags, int16_t extraLife,
                                 int cone, uint16_t coneAngle, const CPoint& aimPoint)
    : m_extraLife(extraLife), m_radius(radius), m_speed(speed > 0 ? speed : 1), m_collisionMode(collisionMode),
      m_bCone(cone), m_coneAngle(coneAngle), m_aimPoint(aimPoint), m_projectileType(projectileType),
      m_temporalsAllowSaving((behaviourFlags & BEHAVIOUR_SAVING_ALLOWED) != 0 ? 1 : 0) {
    m_objectType = TYPE_FIREBALL;
    std::copy(DROP_TERRAIN_TABLE, DROP_TERRAIN_TABLE + 16, m_dropTerrainTable);
    std::copy(FLIGHT_TERRAIN_TABLE, FLIGHT_TERRAIN_TABLE + 16, m_flightTerrainTable);
    if (colours != nullptr) std::copy(colours, colours + COLOUR_COUNT, m_colours);
    // A radius beyond 255 ticks of travel is held at the counter's last value.
    m_ticksLeft = static_cast<uint8_t>(std::min<int32_t>(255, std::max(0, m_radius - 1) / m_speed + 1));
    CVidBitmap spare;
    CVidBitmap& gradients = CVanGame::RangeGradients(spare);
    m_splashPalette.SetRange(0, m_colours[0], gradients);
    m_splashPalette.SetRange(1, m_colours[1], gradients);

    static const CKind KINDS[] = {
        {"EFF_M18a", "ARE_M02", 0x0520, 0x0520, G * 4, nullptr, 0, 1, 0, 1, 1},            // 1, 2
        {"EFF_M34", "ARE_M04", 0x0600, 0x0610, G * 9, "SPBOOM", 1, 1, 0, 1, 0},            // 3
        {"EFF_M31b", "ARE_M01", 0x0700, 0x0710, G * 5, nullptr, 0, 1, 0, 0, 1},            // 4
        {"EFF_M19", "ARE_M03", 0x0800, 0x0810, G * 4, nullptr, 0, 1, 0, 0, 1},             // 5
        {"EFF_M34", "ARE_P14", 0x0900, 0x0910, G * 15, nullptr, 0, 1, 0, 1, 0},            // 6
        {"EFF_M34", nullptr, 0x0A00, 0x0A10, G * 4, "SPHORWIL", 0, 0, 0, 1, 0},            // 7
        {"EFF_M34", "ARE_M11", 0x0A01, 0x0A11, G * 5, "SPWRDFLD", 0, 1, 0, 1, 0},          // 8
        {"EFF_M19", "ARE_P01", 0x0A02, 0x0A12, G * 4, "SPgflsh1", 0, 1, 1, 1, 0},          // 9
        {"EFF_M19", nullptr, 0x0B03, 0x0B03, DEFAULT_GRANULARITY, nullptr, 0, 0, 0, 1, 1}, // 10
        {"EFF_M19", nullptr, 0x0B01, 0x0B01, G * 3, nullptr, 0, 0, 0, 1, 1},               // 11
        {"EFF_M34", nullptr, 0x0A03, 0x0A23, G * 2, nullptr, 0, 0, 0, 1, 0},               // 12
        {"EFF_M34", nullptr, 0x0A04, 0x0A24, G * 2, nullptr, 0, 0, 0, 1, 0},               // 13
        {"EFF_M34", nullptr, 0x0B04, 0x0B04, DEFAULT_GRANULARITY, nullptr, 0, 0, 0, 1, 1}, // 14
    };
    const bool enhanced = Enhanced();
    // Stays null for kind 16, KIND_CUSTOM and unlisted kinds, which then set no explosion sound
    // here.
    const char* sound = nullptr;
    switch (kind) {
    case 0:
    case 17:
        sound = "EFF_M21";
        m_extraLife = 0;
        // Without the finer explosions the animation ids and the spread switch keep their
        // defaults, and a palette-coloured splash is used instead.
        if (enhanced) {
            m_edgeAnimationId = m_spreadAnimationId = kind == 0 ? 0x0001 : 0x0003;
            SetSpriteSplashVidCell(CResRef("SPFIREPI"), 0);
            if (kind == 17) {
                // Only the image's name is set here; Render reads its colours when it draws.
                m_bSplashImagePalette = 1;
                m_paletteImage.SetResRef(CResRef(SPLASH_PALETTE_IMAGE));
            }
            m_bBrightest = 1;
            m_bSpreadEnabled = 0;
        } else {
            SetSpriteSplashVidCell(CResRef("SPBOOM"), 1);
        }
        break;
    case 15:
    case 18:
        sound = "EFF_M21";
        m_extraLife = 0;
        m_edgeAnimationId = m_spreadAnimationId = kind == 15 ? 0x0002 : 0x0004;
        if (kind == 15) SetSpriteSplashVidCell(CResRef(enhanced ? "sprdrdex" : "sprdrde2"), 0);
        if (enhanced) m_bBrightest = 1;
        break;
    case 16:
        m_edgeAnimationId = 0x0C00;
        m_spreadAnimationId = 0x0C10;
        m_granularity = G * 5;
        m_bSpreadSoundOn = 1;
        m_bBrightest = 1;
        // With the edge off, a direction never becomes DIRECTION_LAUNCHED; this kind shows only
        // its spread.
        m_bEdgeEnabled = 0;
        break;
    case KIND_CUSTOM:
        m_edgeAnimationId = 0x0F00;
        m_spreadAnimationId = 0x0F01;
        // With edge and spread both off, AIUpdate creates no temporals unless the switches are
        // turned on after construction.
        m_bEdgeEnabled = 0;
        m_bSpreadEnabled = 0;
        break;
    default:
        if (kind >= 1 && kind <= 14) {
            // Kinds 1 and 2 share row 0, and from 3 on the row is kind - 2, so kind 14 uses row
            // 12, the last. A new row must keep this mapping.
            const CKind& row = KINDS[kind <= 2 ? 0 : kind - 2];
            sound = row.sound;
            if (row.spreadSound != nullptr) m_sndSpread = row.spreadSound;
            m_edgeAnimationId = row.edgeId;
            m_spreadAnimationId = row.spreadId;
            m_granularity = row.granularity;
            if (row.splash != nullptr) SetSpriteSplashVidCell(CResRef(row.splash), row.splashPalette);
            m_bSpreadSoundOn = row.spreadSoundOn;
            m_bBrightestDesired = row.brightestDesired;
            m_bBrightest = row.brightest;
            m_bEdgeEnabled = row.edgeEnabled;
            // Drifting kinds give their temporals uneven velocities and get no temporal at the
            // centre.
            m_bDrift = kind == 10 || kind == 11 || kind == 14 ? 1 : 0;
        }
        break;
    }
    if (sound != nullptr) m_sndExplosion.SetResRef(CResRef(sound));
}

CGameFireball3d::~CGameFireball3d() {
    m_launchGrid.clear();
    m_directions.clear();
    m_directionStates.clear();
}

void CGameFireball3d::SetSpriteSplashVidCell(const CResRef& splash, int usePalette) {
    m_splash.SetResRef(splash);
    if (usePalette != 0)
        m_splash.SetPalette(m_splashPalette);
    else
        m_splash.SetPalette(nullptr, 0, 0);
    // Starting again at the first frame matters because SplashRunning tells the end by the
    // sequence position.
    m_splash.SequenceSet(0);
    m_splash.FrameSet(0);
}

void CGameFireball3d::SetSndExplosion(const CResRef& sound) {
    m_sndExplosion.SetResRef(sound);
    // Before the fireball is in an area the sound is only stored, and AddToAreaFireball plays it;
    // afterwards a new sound plays at once.
    if (m_pArea == nullptr || m_sndExplosion.GetRes() == nullptr) return;
    m_sndExplosion.SetChannel(SOUND_CHANNEL, m_pArea->SoundKey());
    m_sndExplosion.Play(m_pos.x, m_pos.y, 0, 0);
}

void CGameFireball3d::SetFlags(uint32_t flags) {
    // Bits only switch things on; a clear bit leaves what the kind has chosen.
    if ((flags & 0x1) != 0) m_edgeOverrideMode = 1;
    if ((flags & 0x2) != 0) m_bDrift = 1;
    if ((flags & 0x20) != 0) m_spreadOverrideMode = 1;
    if ((flags & 0x2000) != 0) m_bBrightest = 1;
    if ((flags & 0x4000) != 0) m_bBrightestDesired = 1;
}

// False means the fireball has already been deleted, so the caller must drop its pointer. On
// success the object table and the area hold it, and it ends its own life.
bool CGameFireball3d::AddToAreaFireball(CGameArea* area, const CPoint& point, int height, uint8_t listType) {
    if (area == nullptr) {
        delete this;
        return false;
    }
    if (m_sndExplosion.GetRes() != nullptr) {
        m_sndExplosion.SetChannel(SOUND_CHANNEL, area->SoundKey());
        m_sndExplosion.Play(point.x, point.y, 0, 0);
    }
    const CVanGame* game = Game();
    int32_t density = game != nullptr ? game->m_options.m_nAreaEffectsDensity : 100;
    if (density < 25 || density > 250) density = 100;
    // A higher density packs the launches closer: granularity 60 becomes 30 at density 200 and 120
    // at density 50. It can reach 0, which the next test refuses because it is a divisor later.
    const int32_t granularity = m_granularity * 100 / density;
    if (m_radius < 1 || granularity < 1) {
        SDL_Log("Fireball not placed: radius %d, granularity %d", m_radius, granularity);
        delete this;
        return false;
    }
    m_granularity = static_cast<uint16_t>(std::min<int32_t>(granularity, 0xFFFF));
    const int32_t s = m_granularity;
    // The number of cells from the centre to the rim: radius 100 at spacing 30 gives 99 / 30 + 1 =
    // 4, so the grid is 9 by 9.
    const int32_t e = (m_radius - 1) / s + 1;
    if (e > MAX_GRID_RADIUS) {
        SDL_Log("Fireball not placed: radius %d at granularity %d needs a launch grid of radius %d, beyond %d",
                m_radius, s, e, MAX_GRID_RADIUS);
        delete this;
        return false;
    }
    m_gridRadiusX = e;
    m_gridRadiusY = e;
    m_launchGrid.assign(static_cast<size_t>(2 * e + 1) * static_cast<size_t>(2 * e + 1), 0);

    // Each entry tells how many cells the walk below moves inwards on one axis for a single step
    // along the other. The entry appended to each list adds one more direction to its walk.
    std::vector<uint8_t> steps[2];
    for (std::vector<uint8_t>& list : steps) {
        CVidMode::GetEllipseArcPixelList(e, e, list);
        list.push_back(1);
    }
    m_arcLength[0] = static_cast<int32_t>(steps[0].size());
    m_arcLength[1] = static_cast<int32_t>(steps[1].size());
    const int32_t count = m_arcLength[0] + m_arcLength[1];
    std::vector<CDirection> arc(static_cast<size_t>(count));
    // Scales a vector to the speed in 1024ths of a pixel, so only its direction counts: (30, 40)
    // at speed 10 has length 50 and gives (6144, 8192), whose length is 10240. A zero vector has
    // no direction and is left alone.
    const auto aim = [this](CDirection& direction, int32_t dx, int32_t dy) {
        const auto length =
            static_cast<int64_t>(std::sqrt(static_cast<double>(dx) * dx + static_cast<double>(dy) * dy) + 0.5);
        if (length == 0) return;
        direction.m_vx = static_cast<int32_t>(static_cast<int64_t>(dx) * 1024 * m_speed / length);
        direction.m_vy = static_cast<int32_t>(static_cast<int64_t>(dy) * 1024 * m_speed / length);
    };
    // The first walk starts on the y axis and steps sideways, the second starts on the x axis and
    // steps along y; together they cover one quarter of the ring.
    int32_t dx = 0;
    int32_t dy = m_radius;
    for (int32_t k = 0; k < m_arcLength[0]; ++k) {
        aim(arc[static_cast<size_t>(k)], dx, dy);
        dx += s;
        dy -= ((3 * s) >> 2) * steps[0][static_cast<size_t>(k)];
    }
    dx = m_radius;
    dy = 0;
    for (int32_t k = 0; k < m_arcLength[1]; ++k) {
        aim(arc[static_cast<size_t>(m_arcLength[0] + k)], dx, dy);
        dy += (3 * s) >> 2;
        dx -= s * steps[1][static_cast<size_t>(k)];
    }
    m_directions.assign(static_cast<size_t>(4 * count), CDirection());
    m_directionStates.assign(static_cast<size_t>(4 * count), DIRECTION_WAITING);
    // Block 0 is the quarter itself, block 1 flips y, block 2 flips x and block 3 flips both. A
    // direction along the y axis thus stays alive in blocks 0 and 1 and is dead in 2 and 3.
    for (int32_t block = 0; block < 4; ++block) {
        const bool mirrorX = block >= 2;
        const bool mirrorY = (block & 1) != 0;
        for (int32_t k = 0; k < count; ++k) {
            const size_t at = static_cast<size_t>(block * count + k);
            const CDirection& from = arc[static_cast<size_t>(k)];
            m_directions[at].m_vx = mirrorX ? -from.m_vx : from.m_vx;
            m_directions[at].m_vy = mirrorY ? -from.m_vy : from.m_vy;
            // A mirror copy of a direction along the mirror's axis would go the same way twice.
            if ((mirrorX && from.m_vx == 0) || (mirrorY && from.m_vy == 0)) m_directionStates[at] = DIRECTION_DEAD;
        }
    }

    // The object takes its id only after every size check has passed, so the failures above have
    // nothing to take back from the table.
    if (CGameObjectArray::Add(&m_id, this, 0) != CGameObjectArray::SUCCESS) {
        SDL_Log("Fireball not placed: the object table is full");
        delete this;
        return false;
    }
    AddToArea(area, point, height, listType);
    // The directions move before they drop anything, so the centre gets a static temporal of its
    // own here.
    if (m_bSpreadEnabled != 0 && m_bDrift == 0) {
        // A permanent spread passes -1 in place of a tick count. Otherwise an extra life of 10
        // with 13 ticks left gives 36.
        const int16_t life = m_bPermanent != 0 ? -1 : static_cast<int16_t>(m_extraLife + 2 * m_ticksLeft);
        auto* centre = new CGameTemporal(m_spreadAnimationId, m_projectileType, m_colours, m_sndSpread, area,
                                         CPoint(point.x << EXACT_SHIFT, point.y << EXACT_SHIFT), 0, CPoint(0, 0), life,
                                         0, m_collisionMode, m_bSpreadSoundOn, LIST_FRONT);
        // An id of -1 means the temporal did not get into the object table, so it is still ours to
        // delete.
        if (centre->m_id == -1) {
            delete centre;
        } else {
            // The brightness settings exist only on effect animations; another type of animation
            // is left as it is.
            if (CGameAnimationTypeEffect* effect = dynamic_cast<CGameAnimationTypeEffect*>(centre->m_animation)) {
                effect->SetBrightest(static_cast<uint8_t>(m_bBrightest));
                effect->SetBrightestDesired(static_cast<uint8_t>(m_bBrightestDesired));
            }
            centre->m_bSavePersistent |= m_temporalsAllowSaving;
        }
    }
    return true;
}

// Gives a new temporal the fireball's look. An override replaces the animation only when it names
// a valid resource, so the kind's animation is the fallback.
void CGameFireball3d::Finish(CGameTemporal* temporal, bool spread) {
    const uint16_t id = spread ? m_spreadAnimationId : m_edgeAnimationId;
    if (CGameAnimationTypeEffect* effect = dynamic_cast<CGameAnimationTypeEffect*>(temporal->m_animation)) {
        const CResRef& override = spread ? m_spreadOverride : m_edgeOverride;
        if (override.IsValid()) effect->OverrideAnimation(override, spread ? m_spreadOverrideMode : m_edgeOverrideMode);
        effect->SetBrightest(static_cast<uint8_t>(m_bBrightest));
        effect->SetBrightestDesired(static_cast<uint8_t>(m_bBrightestDesired));
        // For a sparse id, edge temporals get a render setting of 0, while spread ones get 1 about
        // two times in three.
        if ((id & ID_SPARSE) != 0) effect->SetRender(spread ? (Rnd(3) != 0 ? 1 : 0) : 0);
    }
    // A permanent cloud keeps the permission it has for ever; the creator's bit adds to it.
    temporal->m_bSavePersistent |= m_temporalsAllowSaving;
}

// Makes a moving edge temporal. It has no sound, and always takes the lifetime it is given, even
// in a permanent fireball.
void CGameFireball3d::CreateTemporal(int16_t lifetime, const CPoint& start, const CPoint& velocity) {
    auto* temporal = new CGameTemporal(m_edgeAnimationId, m_projectileType, m_colours, CString(), m_pArea, start, 0,
                                       velocity, lifetime, 0, m_collisionMode, 0, LIST_FRONT);
    if (temporal->m_id == -1) {
        delete temporal;
        return;
    }
    Finish(temporal, false);
}

// Makes a spread temporal, whose lifetime gives way to -1 when the fireball is permanent. The
// sound switch is passed as 0; only the centre temporal gets m_bSpreadSoundOn.
void CGameFireball3d::CreateStaticTemporal(int16_t lifetime, const CPoint& start, const CPoint& velocity) {
    auto* temporal = new CGameTemporal(m_spreadAnimationId, m_projectileType, m_colours, m_sndSpread, m_pArea, start, 0,
                                       velocity, m_bPermanent != 0 ? -1 : lifetime, 0, m_collisionMode, 0, LIST_FRONT);
    if (temporal->m_id == -1) {
        delete temporal;
        return;
    }
    Finish(temporal, true);
}

uint8_t CGameFireball3d::CellCost(const CPoint& cell, const uint8_t* table) const {
    // Without an area each cell counts as blocked.
    if (m_pArea == nullptr) return IMPASSABLE;
    int16_t terrain = 0;
    return m_pArea->m_searchBitmap.GetLOSCost(cell, table, terrain, 0);
}

bool CGameFireball3d::SplashRunning() const {
    CVidCell& splash = const_cast<CVidCell&>(m_splash);
    // A splash without a resource counts as ended, so it cannot hold up the fireball's removal.
    return splash.GetRes() != nullptr && !splash.IsEndOfSequence();
}

// A cone wider than 180 degrees is tested by its complement: for 270, a point is inside when it is
// not in the 90 degree arc facing away from the aim point.
bool CGameFireball3d::InCone(const CPoint& relative) const {
    const CPoint towards(m_aimPoint.x - m_pos.x, m_aimPoint.y - m_pos.y);
    if (m_coneAngle <= 180) return CVidPoly::IsPtInArc(towards, m_coneAngle, relative);
    return !CVidPoly::IsPtInArc(CPoint(-towards.x, -towards.y), static_cast<uint16_t>(360 - m_coneAngle), relative);
}

void CGameFireball3d::AIUpdate() {
    if (m_pArea == nullptr) return;
    const CVanGame* game = Game();
    // During a time stop the explosion stands still, unless its own id is the caster's.
    if (game != nullptr && game->m_nTimeStop > 0 && game->m_timeStopCasterId != m_id) return;
    // The counter drops before anything moves, so 13 ticks give 12 updates of movement and the
    // 13th ends the run.
    if (--m_ticksLeft == 0) {
        if (!SplashRunning()) {
            RemoveFromArea();
            return;
        }
        // Set back to 1 so that the next tick comes here again until the splash ends; at 0 the
        // unsigned counter would wrap to 255 and the directions would start moving again.
        m_ticksLeft = 1;
        m_splash.FrameAdvance();
        return;
    }
    // The grid records the cells taken within a single tick, so it starts empty each time.
    std::fill(m_launchGrid.begin(), m_launchGrid.end(), 0);
    // Cleared by a waiting direction that is blocked, is outside the grid or finds its cell taken,
    // as it may still launch later.
    bool finished = true;
    const int32_t e = m_gridRadiusX;
    const int32_t side = 2 * e + 1;
    const int32_t s = m_granularity;
    const int32_t x = m_pos.x;
    const int32_t y = m_pos.y;
    // Offsets are kept in ground units, and y is squashed to three quarters for the area: 40
    // pixels of ground depth become 30.
    const auto cellOf = [x, y](int32_t dx, int32_t dy) {
        return CPoint(((dx >> EXACT_SHIFT) + x) / CPathSearch::GRID_SQUARE_SIZEX,
                      ((((3 * dy) / 4) >> EXACT_SHIFT) + y) / CPathSearch::GRID_SQUARE_SIZEY);
    };
    for (size_t i = 0; i < m_directions.size(); ++i) {
        uint8_t& state = m_directionStates[i];
        if (state == DIRECTION_DEAD) continue;
        CDirection& d = m_directions[i];
        // A rebound needs the cell before the move to tell which axis was crossed.
        const CPoint before = cellOf(d.m_dx, d.m_dy);
        d.m_dx += d.m_vx;
        d.m_dy += d.m_vy;
        const CPoint cell = cellOf(d.m_dx, d.m_dy);
        if (CellCost(cell, m_flightTerrainTable) == IMPASSABLE) {
            if (m_collisionMode == CGameTemporal::COLLISION_DESTROY) state = DIRECTION_DEAD;
            // In a mode other than destroy or rebound, the direction launches nothing on this tick
            // but keeps its moved offset, so it can come out on the far side of an obstacle.
            if (m_collisionMode != CGameTemporal::COLLISION_REBOUND) {
                if (state == DIRECTION_WAITING) finished = false;
                continue;
            }
            if (before.x != cell.x) {
                // Taking off twice the velocity undoes the step and takes it backwards: offset 100
                // with velocity 10 went to 110 and ends at 90, now moving at -10.
                d.m_dx -= 2 * d.m_vx;
                d.m_vx = -d.m_vx;
            }
            if (before.y != cell.y) {
                d.m_dy -= 2 * d.m_vy;
                d.m_vy = -d.m_vy;
            }
        }
        // The right shift rounds down, so negative offsets fall in the cell further out: with e =
        // 4 and a spacing of 30, an offset of 65 pixels gives column 6 and -65 gives column 1.
        const int32_t column = e + ((d.m_dx / s) >> EXACT_SHIFT);
        const int32_t row = e + ((d.m_dy / s) >> EXACT_SHIFT);
        // A fast direction can pass the grid's rim before its ticks run out: it launches no more.
        if (column < 0 || column >= side || row < 0 || row >= side) {
            if (state == DIRECTION_WAITING) finished = false;
            continue;
        }
        uint8_t& used = m_launchGrid[static_cast<size_t>(row * side + column)];
        const CPoint start(x * 1024 + d.m_dx, y * 1024 + (3 * d.m_dy) / 4);
        // The cone test wants whole pixels from the centre, squashed like the area's positions.
        const CPoint relative(d.m_dx >> EXACT_SHIFT, ((3 * d.m_dy) / 4) >> EXACT_SHIFT);
        if (m_bSpreadEnabled != 0) {
            if (used != 0) {
                // The count stops at 255; wrapping to 0 would make the cell look free again.
                used = static_cast<uint8_t>(std::min(255, used + 1));
                if (state == DIRECTION_WAITING) finished = false;
                continue;
            }
            if (CellCost(cell, m_dropTerrainTable) != IMPASSABLE) {
                bool drop = false;
                CPoint velocity(0, 0);
                int16_t life = 0;
                if (m_bDrift != 0) {
                    // The chance follows the ticks left: one in five at 9, one in four at 10 and
                    // one in three at 11.
                    if (Rnd(5 - m_ticksLeft % 3) == 0) {
                        drop = true;
                        const int32_t q = m_ticksLeft & 1;
                        // On odd ticks the drop gets from half to nearly all of the direction's
                        // velocity, on even ticks from all of it to about a third more.
                        velocity = CPoint(Uneven(d.m_vx, q + 1, 3 - q), Uneven((3 * d.m_vy) / 4, q + 1, 3 - q));
                        // The lifetime strays by at most two ticks from the fireball's own
                        // remaining time.
                        life = static_cast<int16_t>(m_ticksLeft + Rnd(5) - 2);
                    }
                } else if (static_cast<int32_t>(i % m_ticksLeft) == m_ticksLeft / 2) {
                    // One direction in m_ticksLeft drops on each tick: with 8 left, those numbered
                    // 4, 12, 20 and so on; with 1 left, all of them. The share grows as the ring
                    // widens. The counter cannot be 0 here, since that case has returned above.
                    drop = true;
                    // Early drops, close to the centre, last longest, so the cloud dies away from
                    // its rim inwards.
                    life = static_cast<int16_t>(m_extraLife + 2 * m_ticksLeft);
                }
                if (drop && (m_bCone == 0 || InCone(relative))) CreateStaticTemporal(life, start, velocity);
            }
        }
        // A taken cell gets this far only when the spread is off, because the block above has
        // already skipped it otherwise.
        const bool usedBefore = used != 0;
        used = static_cast<uint8_t>(std::min(255, used + 1));
        if (usedBefore) {
            if (state == DIRECTION_WAITING) finished = false;
            continue;
        }
        // Directions crowd together near the centre, so many wait for a cell of their own until
        // the ring has widened. A launched one keeps moving and can still drop static temporals.
        if (state == DIRECTION_WAITING && m_bEdgeEnabled != 0) {
            CPoint velocity(d.m_vx, (3 * d.m_vy) / 4);
            // Each component becomes half its value plus a random part up to its full value, so
            // 1000 ends between 500 and 1499.
            if (m_bDrift != 0) velocity = CPoint(Uneven(velocity.x, 2, 1), Uneven(velocity.y, 2, 1));
            if (m_bCone == 0 || InCone(relative)) {
                // The edge temporal gets just the ticks that are left, so it ends along with the
                // fireball's planned run.
                CreateTemporal(static_cast<int16_t>(m_ticksLeft), start, velocity);
                state = DIRECTION_LAUNCHED;
            }
        }
    }
    // With no waiting direction held back, the fireball may go before its ticks run out, but not
    // before its splash has ended.
    if (!finished) {
        if (SplashRunning()) m_splash.FrameAdvance();
    } else if (!SplashRunning()) {
        RemoveFromArea();
    } else {
        m_splash.FrameAdvance();
    }
}

bool CGameFireball3d::CanSaveGame(uint32_t& reason, int, int) {
    // Only a permanent fireball lets the game be saved; a running one refuses and hands back the
    // string that explains it.
    if (m_bPermanent != 0) {
        reason = static_cast<uint32_t>(-1);
        return true;
    }
    reason = STRREF_CANNOT_SAVE;
    return false;
}

void CGameFireball3d::RemoveFromArea() {
    // May delete the object, so a caller has to return at once without touching a member.
    CGameObject::RemoveFromArea();
    if (CGameObjectArray::Delete(m_id) == CGameObjectArray::SUCCESS) delete this;
}

void CGameFireball3d::Render(CGameArea* area, CVidMode*) {
    if (area == nullptr || !SplashRunning()) return;
    // The two switches work on separate flag bits and can be combined; a clear fill is asked for
    // only when m_bBrightestDesired is off.
    uint32_t flags = m_bBrightest != 0 ? CVantorix::FXPREP_COPYFROMBACK | 0x8 : 0;
    flags |= m_bBrightestDesired != 0 ? CVantorix::FXPREP_COPYFROMBACK | 0x200 : CVantorix::FXPREP_CLEARFILL | 0x1;
    const CSize size = area->m_cVantorix.m_areaSize;
    // The position is held inside the area, so the visibility lookup stays in range even for an
    // explosion centred beyond the edge.
    const CPoint at(std::clamp<int32_t>(m_pos.x, 0, std::max(0, size.cx - 1)),
                    std::clamp<int32_t>(m_pos.y, 0, std::max(0, size.cy - 1)));
    if ((area->m_visibility.GetTile(at.x, at.y) & CVisibilityMap::VISIBILITY_MASK) == 0) return;
    CPoint centre;
    CSize frame;
    if (!m_splash.GetCurrentCenterPoint(centre) || !m_splash.GetCurrentFrameSize(frame)) return;
    if (m_bSplashImagePalette != 0) {
        CResBitmap* bitmap = m_paletteImage.GetRes();
        if (bitmap != nullptr && bitmap->Demand() != nullptr && bitmap->GetColorTable() != nullptr) {
            // Entries beyond the image's own colours are cleared first, so a short colour table
            // leaves zeros and not the colours of an earlier image. If the image cannot be read,
            // the splash keeps the palette it has.
            std::fill(m_imageColours, m_imageColours + 256, tagRGBQUAD{});
            std::copy_n(bitmap->GetColorTable(), std::min(256, std::max(bitmap->GetColorCount(), 0)), m_imageColours);
            m_splash.SetPalette(m_imageColours, 256, CVidPalette::TYPE_RESOURCE);
        }
    }
    CVantorix& view = area->m_cVantorix;
    // The height offset of the ground or list moves only the drawing; the visibility test above
    // uses the plain position.
    const CPoint position(m_pos.x, m_pos.y + area->GetHeightOffset(m_pos, m_listType));
    CRect rect(0, 0, frame.cx, frame.cy);
    view.FXPrep(rect, flags, position, centre);
    // After a failed lock there is nothing to unlock, so drawing stops here.
    if (!view.FXLock(rect, flags)) return;
    view.FXRender(&m_splash, centre.x, centre.y, flags, 0);
    const CRect bounds(position.x - centre.x, position.y - centre.y, position.x - centre.x + frame.cx,
                       position.y - centre.y + frame.cy);
    view.FXRenderClippingPolys(position.x, position.y, 0, centre, bounds, 0, flags);
    // The surface is unlocked before the finished rectangle is copied to the view.
    view.FXUnlock(flags, nullptr, CPoint(0, 0));
    view.FXBltFrom(rect, position.x, position.y, centre.x, centre.y, flags);
}
