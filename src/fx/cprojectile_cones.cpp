// The rays, the flames at the hands and the cones.
#include <algorithm>
#include <cmath>

#include "area/cgamearea.h"
#include "area/vantorix.h"
#include "creature/objcreature.h"
#include "effect/cgameeffect.h"
#include "fx/cprojectile_kinds.h"
#include "game/vangame.h"
#include "net/cmessagecreature.h"

namespace {

// Extended bit 31: the ray's band takes the effects that return to the caster too.
constexpr uint32_t EXTENDED_BAND_OWN_EFFECTS = 0x80000000u;
// Render flags of the scorcher's copies.
constexpr uint32_t COPY_BRIGHTEST = 0x08;
constexpr uint32_t COPY_PLAIN_BLIT = 0x01;
// Cone of cold copies skip the level checks.
constexpr uint32_t EFFECT_NO_LEVEL_CHECK = 4;

// Two thirds of the height of frame 0 of sequence 0; at least 1, a missing BAM included.
int16_t RaySpeed(CVidCell* cell) {
    // The size is set back to zero when the cell cannot give one, so a failed query ends in the
    // minimum of 1 below.
    CSize size(0, 0);
    if (cell == nullptr || !cell->GetFrameSize(0, 0, size)) size = CSize(0, 0);
    // A frame 50 high gives 100 / 3 = 33; one that is 1 high gives 0 and is raised to 1. The
    // result serves as a divisor in RayGeometry.
    return static_cast<int16_t>(std::max<int32_t>((2 * size.cy) / 3, 1));
}

// The drawn projectile's Fire, which deletes the projectile when it cannot fly; false then.
bool FireAsDrawn(CProjectileBAM* projectile, CGameArea* area, int32_t sourceId, int32_t targetId,
                 const CPoint& targetPoint, int height, int16_t value) {
    // The watch has to be set up before the call, because afterwards the projectile may no longer
    // exist and cannot be asked. On false the callers must return without touching a member.
    projectile_kinds::FireWatch watch(projectile);
    // The qualified name bypasses virtual dispatch. The overrides call this helper, so a plain
    // call would come straight back to them and recurse without end.
    projectile->CProjectileBAM::Fire(area, sourceId, targetId, targetPoint, height, value);
    return !watch.Gone();
}

// The shared geometry step of the rays: the copies from the start point toward the target.
void RayGeometry(CProjectileBAM& ray, uint8_t& copies, int16_t& life) {
    // Positions are kept in 1024ths of a pixel, with y stretched by 4/3, and RenderRayCopies
    // undoes the stretch with 3/4. From (100, 300) to (400, 600) dx is 300 and dy is 800 - 400 =
    // 400, so the distance is 500.
    const CPoint at = ray.m_pos;
    ray.m_exactX = at.x * 1024;
    ray.m_exactY = (at.y * 4096) / 3;
    const int32_t dx = ray.m_targetPoint.x - at.x;
    const int32_t dy = (4 * ray.m_targetPoint.y) / 3 - (4 * at.y) / 3;
    const auto distance =
        static_cast<int32_t>(std::sqrt(static_cast<double>(dx) * dx + static_cast<double>(dy) * dy) + 0.5);
    // A ray of no length has no copies, and returning here keeps count from being zero in the
    // divisions below. The zeroed life makes the next running update remove the ray.
    if (distance == 0) {
        life = 0;
        copies = 0;
        return;
    }
    // The count is rounded up: a distance of 500 at speed 32 gives 531 / 32 = 16 copies. The steps
    // are then 300 * 1024 / 16 = 19200 across and 400 * 1024 / 16 = 25600 down.
    const int32_t speed = std::max<int32_t>(ray.m_speed, 1);
    // A ray of more than 255 copies draws 255 spread over its length.
    const int32_t count = std::min<int32_t>((distance + speed - 1) / speed, CProjectileScorcher::MAX_COPIES);
    copies = static_cast<uint8_t>(count);
    // The product is taken in 64 bits so that a long ray does not overflow before the division.
    // Dividing by the capped count makes the steps longer when the cap applies, so the ray still
    // spans its whole length.
    ray.m_stepX = static_cast<int32_t>((static_cast<int64_t>(dx) * 1024) / count);
    ray.m_stepY = static_cast<int32_t>((static_cast<int64_t>(dy) * 1024) / count);
}

// The shared update of the rays up to the schedule; false when the update ends there (the ray
// gone, or its caster gone).
enum class RayStep { GONE, NO_SOURCE, GO_ON };
// Re-aims the ray at its target, turns the caster and moves the start, in that order, since the
// facing depends on the fresh target point. Callers go on to RayGeometry on GO_ON alone. With the
// caster gone they leave the last copies as they were, while the life, lowered beforehand, still
// runs out.
RayStep RayFollow(CProjectileBAM& ray, int32_t& heightDifference) {
    if (ray.m_targetId != -1) {
        CGameObject* target = CProjectile::FindObject(ray.m_targetId);
        // A target that has moved to another area counts as lost, because its coordinates mean
        // nothing in the ray's area.
        if (target == nullptr || target->m_pArea != ray.m_pArea) {
            ray.RemoveSelf();
            return RayStep::GONE;
        }
        ray.m_targetPoint = target->m_pos;
        heightDifference = target->m_posZ - ray.m_posZ;
    } else {
        // A ray fired at a point keeps the target point it was given and is drawn without climbing
        // or sinking.
        heightDifference = 0;
    }
    CGameObject* source = CProjectile::FindObject(ray.m_sourceId);
    if (source == nullptr) return RayStep::NO_SOURCE;
    // A creature is turned to face the target on each update and the ray takes over its facing.
    // Other casters cannot turn, so the direction is then worked out from the ray itself.
    if (source->GetObjectType() == CGameObject::TYPE_SPRITE) {
        auto* creature = static_cast<CGameSprite*>(source);
        ray.m_direction = creature->GetDirection(ray.m_targetPoint);
        creature->SetDirection(ray.m_direction);
    } else {
        ray.m_direction = ray.GetDirection(ray.m_targetPoint);
    }
    ray.SetVidCell();
    // The start is worked out again from the caster's id at each update instead of being kept from
    // the firing. RayGeometry must run after this, as it measures from the new position.
    CPoint start = ray.m_pos;
    CProjectile::GetStart(ray.m_sourceId, start, 1);
    ray.m_pos = start;
    return RayStep::GO_ON;
}

} // namespace

// ---------------------------------------------------------------------------------------
// Shared pieces of the kinds

bool projectile_kinds::TimeStopped(int32_t id) {
    // Without a game nothing counts as stopped. The updates pass the projectile's own id and
    // return before lowering the life, so a stopped projectile neither ages nor moves.
    const CVanGame* game = Game();
    return game != nullptr && game->m_nTimeStop > 0 && game->m_timeStopCasterId != id;
}

// Draws the ray's copies through the view: the scorcher starting from no flags (and switching
// to the copy-from-back blend), the new scorcher from its default flags.
void RenderRayCopies(CProjectileBAM& ray, CGameArea* area, CVantorix& view, uint8_t copies, int32_t heightDifference,
                     uint32_t flags, const uint8_t* copyFromBack) {
    // All copies share the cell's current frame, so its centre and size are read once before the
    // loop. Nothing here changes the ray; the life and the geometry belong to the update.
    if (area == nullptr || copies == 0 || ray.m_vidCell == nullptr) return;
    if (ray.m_drawnDirection > CGameSprite::DIR_N) flags |= CVantorix::MIRROR_FX;
    // Directions strictly between west and east are drawn upside down when the animation holds
    // five directions. This can combine with the sideways mirror above.
    const bool upDown =
        ray.m_directions == 5 && ray.m_drawnDirection > CGameSprite::DIR_W && ray.m_drawnDirection < CGameSprite::DIR_E;
    if (upDown) flags |= CVantorix::MIRROR_FX_UPDOWN;
    // Read back from the flags, so that a mirror bit handed in by the caller moves the frame's
    // edges as well.
    const bool mirrored = (flags & CVantorix::MIRROR_FX) != 0;
    int32_t viewX = 0;
    int32_t viewY = 0;
    view.GetViewPosition(viewX, viewY);
    // The visible part of the area, in area coordinates, so the frames can be compared with it
    // directly.
    const CRect visible(viewX, viewY, viewX + view.m_rectViewPort.Width(), viewY + view.m_rectViewPort.Height());
    CPoint centre(0, 0);
    CSize size(0, 0);
    if (!ray.m_vidCell->GetCurrentCenterPoint(centre) || !ray.m_vidCell->GetCurrentFrameSize(size)) return;
    const CVisibilityMap& map = area->m_visibility;
    // The ground offset is taken once, at the start of the ray, and used for all copies; the ray
    // does not follow the ground along its length.
    const int32_t groundOffset = area->GetHeightOffset(ray.m_pos, ray.m_renderList);
    int32_t x = ray.m_pos.x;
    int32_t y = ray.m_pos.y - ray.m_posZ + groundOffset;
    // Each pass draws at the present point and then works out the next one. The first copy
    // therefore lies on the start and the last one a step short of the target.
    for (int32_t k = 1; k <= copies; ++k) {
        bool seen = false;
        if (map.m_pMap != nullptr && map.m_nWidth != 0) {
            const auto tile = static_cast<int16_t>((y / CVisibilityMap::SQUARE_SIZEY) * map.m_nWidth +
                                                   x / CVisibilityMap::SQUARE_SIZEX);
            seen = tile >= 0 && static_cast<uint32_t>(tile) < map.m_nTiles &&
                   (map.m_pMap[tile] & CVisibilityMap::VISIBILITY_MASK) != 0;
        }
        // A copy on a square that is not visible is skipped, but its step is still taken, so a ray
        // can vanish behind cover and show again further on.
        if (seen) {
            // Mirroring swaps the sides, so the centre is counted from the other edge. With x =
            // 100, a width of 40 and a centre at 10, the left edge is 90 plain and 70 mirrored.
            const int32_t left = mirrored ? x - (size.cx - centre.x) : x - centre.x;
            const int32_t top = upDown ? y - (size.cy - centre.y) : y - centre.y;
            const CRect frame(left, top, left + size.cx, top + size.cy);
            const bool meets = frame.left < visible.right && visible.left < frame.right && frame.top < visible.bottom &&
                               visible.top < frame.bottom;
            if (meets) {
                // Only the scorcher passes this pointer. For the new scorcher it is null and the
                // flags stay those its caller supplied.
                if (copyFromBack != nullptr) {
                    if (*copyFromBack != 0) {
                        flags |= CVantorix::FXPREP_COPYFROMBACK | COPY_BRIGHTEST;
                    } else {
                        flags &= ~COPY_BRIGHTEST;
                        flags |= COPY_PLAIN_BLIT;
                    }
                }
                CRect rect(0, 0, size.cx, size.cy);
                const CPoint point(x, y);
                view.FXPrep(rect, flags, point, centre);
                // The unlock and the blit belong to a successful lock; when it fails this copy is
                // left out and the loop goes on with the next.
                if (view.FXLock(rect, flags)) {
                    view.FXRender(ray.m_vidCell.get(), centre.x, centre.y, flags, 0);
                    view.FXRenderClippingPolys(x, y, 0, centre, frame, 0, flags);
                    view.FXUnlock(flags, nullptr, CPoint(0, 0));
                    view.FXBltFrom(rect, x, y, centre.x, centre.y, flags);
                }
            }
        }
        // The point is computed from the start and k, not added up, so rounding does not build up
        // along the ray. With the steps 19200 and 25600 from (100, 300), k = 1 gives (118, 318)
        // and k = 16 gives exactly (400, 600).
        x = static_cast<int32_t>((k * static_cast<int64_t>(ray.m_stepX) + ray.m_exactX) >> 10);
        y = static_cast<int32_t>((((k * static_cast<int64_t>(ray.m_stepY) + ray.m_exactY) * 3) / 4) >> 10) +
            groundOffset - ray.m_posZ;
        // The height is made up by one pixel per copy until it is reached: for a difference of 5
        // the second copy is raised by 1, the sixth by 5 and all later ones by 5 too.
        if (heightDifference > 0) y -= std::min(k, heightDifference);
        if (heightDifference < 0) y += std::min(k, -heightDifference);
    }
}

// ---------------------------------------------------------------------------------------
// Scorcher

CProjectileScorcher::CProjectileScorcher(const CResRef& animation) : CProjectileBAM(animation) {
    m_vidCell->FrameSet(0);
    // For a ray the speed is the spacing of its copies, not a movement. At two thirds of the
    // frame's height neighbouring copies overlap and the ray looks unbroken.
    m_speed = RaySpeed(m_vidCell.get());
    m_directions = 5;
    m_bAreaTint = 0;
    m_bGroundHeight = 0;
    m_bLightSpot = 0;
    m_bShadow = 0;
}

void CProjectileScorcher::Fire(CGameArea* area, int32_t sourceId, int32_t targetId, const CPoint& targetPoint,
                               int height, int16_t value) {
    if (!FireAsDrawn(this, area, sourceId, targetId, targetPoint, height, value)) return;
    // The effects are delivered once, at the firing. The updates that follow only re-aim, age and
    // draw the ray.
    DeliverEffects();
}

void CProjectileScorcher::AIUpdate() {
    if (m_pArea == nullptr || projectile_kinds::TimeStopped(m_id)) return;
    // Tested before the life is lowered, so the counter never steps below zero. The update that
    // finds it at zero removes the ray.
    if (m_life == 0) {
        RemoveFromArea();
        return;
    }
    --m_life;
    m_vidCell->FrameAdvance();
    if (RayFollow(*this, m_heightDifference) != RayStep::GO_ON) return;
    // RayGeometry takes the life as an int16_t reference, so it passes through a local here. It
    // comes back unchanged unless the distance was zero.
    int16_t life = m_life;
    RayGeometry(*this, m_copyCount, life);
    m_life = static_cast<uint8_t>(life);
    m_sound.SetCoordinates(m_pos.x, m_pos.y, m_posZ);
}

void CProjectileScorcher::Render(CGameArea* area, CVidMode*) {
    if (m_pArea == nullptr || area == nullptr) return;
    RenderRayCopies(*this, area, area->m_cVantorix, m_copyCount, m_heightDifference, 0, &m_bCopyFromBack);
}

// ---------------------------------------------------------------------------------------
// New scorcher

CPoint CProjectileNewScorcher::itsVertexOffsets[16];
bool CProjectileNewScorcher::itsVertexOffsetsReady = false;

void CProjectileNewScorcher::InitVertexOffsets() {
    // The table is shared by all rays of this kind and filled by whichever constructor runs first.
    // Both constructors must call this before ApplyEffectsToArea can read the table.
    if (itsVertexOffsetsReady) return;
    static constexpr int32_t OFFSETS[16][2] = {{-20, 0},  {25, 8},   {19, 14},  {10, 18},  {0, 20},    {-10, 18},
                                               {-19, 14}, {-25, 8},  {-27, 0},  {-25, -8}, {-19, -14}, {-10, -18},
                                               {0, -20},  {-10, 18}, {-19, 14}, {-24, 8}};
    for (int i = 0; i < 16; ++i)
        itsVertexOffsets[i] = CPoint(OFFSETS[i][0], OFFSETS[i][1]);
    itsVertexOffsetsReady = true;
}

CProjectileNewScorcher::CProjectileNewScorcher(const CResRef& animation) : CProjectileBAM(animation) {
    InitVertexOffsets();
    m_vidCell->FrameSet(0);
    m_speed = RaySpeed(m_vidCell.get());
    m_directions = 5;
    m_bAreaTint = 0;
    m_bGroundHeight = 1;
    m_bLightSpot = 0;
    m_bShadow = 0;
    m_defaultRenderFlags = 8;
    m_bUseHeight = 1;
    m_duration = LIFE;
}

CProjectileNewScorcher::CProjectileNewScorcher(const uint8_t* data, size_t size) : CProjectileBAM(data, size) {
    InitVertexOffsets();
    // Set after the base constructor, so a ray built from data starts with the full life whatever
    // the data held.
    m_duration = LIFE;
    // The life is the ray's own, never one taken from the distance.
    m_bArrived = 0;
}

void CProjectileNewScorcher::Fire(CGameArea* area, int32_t sourceId, int32_t targetId, const CPoint& targetPoint,
                                  int height, int16_t value) {
    if (!FireAsDrawn(this, area, sourceId, targetId, targetPoint, height, value)) return;
    // No effects are sent here; AIUpdate gives them on its ticks and needs the main target's id
    // for that.
    m_mainTarget = targetId;
}

bool CProjectileNewScorcher::Affected(int32_t id) const {
    // Looks only at the first m_affectedCount entries. Setting that count to zero is thus enough
    // to forget everyone, and older ids beyond it do no harm.
    return std::find(m_affected, m_affected + m_affectedCount, id) != m_affected + m_affectedCount;
}

void CProjectileNewScorcher::Remember(int32_t id) {
    // An id that no longer fits is dropped. The callers stop giving band effects once the list is
    // full, because they could not tell later who had received them.
    if (m_affectedCount < AFFECTED_MAX) m_affected[m_affectedCount++] = id;
}

void CProjectileNewScorcher::ApplyToMainTarget() {
    // The main target must be remembered before the area is swept: it normally lies inside the
    // band and would otherwise receive the band's effects on top of its own. It is remembered even
    // if it could take none.
    int32_t main = m_mainTarget;
    ApplyEffectsToTarget(&main, true);
    Remember(m_mainTarget);
    ApplyEffectsToArea();
}

void CProjectileNewScorcher::AIUpdate() {
    if (m_pArea == nullptr || projectile_kinds::TimeStopped(m_id)) return;
    // The tick is 1 on the first update that runs, so the tests for a remainder of 1 succeed at
    // once. Both periods must be at least 2, since a remainder of 1 is impossible with less.
    ++m_tick;
    if (m_duration <= 0) {
        RemoveFromArea();
        return;
    }
    --m_duration;
    m_vidCell->FrameAdvance();
    if (RayFollow(*this, m_heightDifference) != RayStep::GO_ON) return;
    const int32_t t = m_tick;
    // With a reset period of 10 and an apply period of 5, tick 1 clears the list and hits
    // everyone, tick 6 reaches only newcomers, and tick 11 clears the list and hits everyone
    // again.
    if (t % m_resetPeriod == 1) {
        m_affectedCount = 0;
        if (t % m_applyPeriod == 1) ApplyToMainTarget();
    } else if (t % m_applyPeriod == 1) {
        // An empty list means a fresh round, which starts with the main target. If that target was
        // already served, or the list is full, only the band is swept; otherwise the main target
        // gets its turn first.
        if (m_affectedCount == 0)
            ApplyToMainTarget();
        else if (Affected(m_mainTarget) || m_affectedCount > AFFECTED_MAX - 1)
            ApplyEffectsToArea();
        else
            ApplyToMainTarget();
    }
    // Comes after the effects, which need just the start and target point set by RayFollow. When
    // the two coincide, m_duration becomes 0 and the next running update removes the ray.
    RayGeometry(*this, m_copyCount, m_duration);
    m_sound.SetCoordinates(m_pos.x, m_pos.y, m_posZ);
}

void CProjectileNewScorcher::ApplyEffectsToArea() {
    if (m_pArea == nullptr) return;
    const CPoint offset = itsVertexOffsets[m_direction & 15];
    const CPoint p = m_pos;
    const CPoint t = m_targetPoint;
    // The corners go round the outline in order, so the sides do not cross. For direction 4, with
    // offset (0, 20), a ray from (400, 300) to (100, 300) gives (400, 320), (400, 280), (100, 280)
    // and (100, 320), a band 40 high.
    CPoint corners[4] = {CPoint(p.x + offset.x, p.y + offset.y), CPoint(p.x - offset.x, p.y - offset.y),
                         CPoint(t.x - offset.x, t.y - offset.y), CPoint(t.x + offset.x, t.y + offset.y)};
    CRect bounds(corners[0].x, corners[0].y, corners[0].x, corners[0].y);
    for (const CPoint& corner : corners) {
        bounds.left = std::min(bounds.left, corner.x);
        bounds.top = std::min(bounds.top, corner.y);
        bounds.right = std::max(bounds.right, corner.x);
        bounds.bottom = std::max(bounds.bottom, corner.y);
    }
    CList<int32_t, int32_t> found;
    // Both searches add to the same list. An id found by both still gets the effects once, as
    // Remember marks it on the first visit.
    m_pArea->GetAllInPoly(bounds, corners, 4, CAIObjectType::ANYONE, m_pArea->m_terrainTable, found);
    m_pArea->GetAllInPolyBack(bounds, corners, 4, CAIObjectType::ANYONE, m_pArea->m_terrainTable, found);
    POSITION pos = found.GetHeadPosition();
    while (pos != nullptr) {
        // GetNext moves the position on before any test, so the continues below cannot stall the
        // loop.
        int32_t id = found.GetNext(pos);
        if (Affected(id) || m_affectedCount > AFFECTED_MAX - 1) continue;
        if (id == m_sourceId) continue;
        ApplyEffectsToTarget(&id, false);
        Remember(id);
    }
}

void CProjectileNewScorcher::ApplyEffectsToTarget(int32_t* id, bool main) {
    CGameObject* target = FindObject(*id);
    if (target == nullptr || !CanHoldEffects(target)) return;
    // The effects come from the caster, so nothing is given once it no longer exists.
    if (FindObject(m_sourceId) == nullptr) return;
    const bool bandOwn = (m_extendedFlags & EXTENDED_BAND_OWN_EFFECTS) != 0;
    POSITION pos = m_effectList.GetHeadPosition();
    while (pos != nullptr) {
        CGameEffect* effect = m_effectList.GetNext(pos);
        // Effects aimed at the caster go out with the main target's hit. Sending them for each
        // creature in the band would repeat them on the caster, so the band leaves them out unless
        // the extended flag asks for it.
        if (!main && effect->m_target == TARGET_CASTER && !bandOwn) continue;
        // The originals stay in the list because the ray sends them again on later ticks. An
        // effect that cannot be copied is skipped and the rest still go out.
        CGameEffect* copy = effect->Copy();
        if (copy == nullptr) continue;
        // Marks the copy as coming from the direct hit (1) or from the band (2).
        copy->m_hitKind = main ? 1 : 2;
        SendEffect(copy, *id);
    }
}

void CProjectileNewScorcher::Render(CGameArea* area, CVidMode*) {
    if (m_pArea == nullptr || area == nullptr) return;
    RenderRayCopies(*this, area, area->m_cVantorix, m_copyCount, m_heightDifference, GetDefaultRenderFlags(), nullptr);
}

// ---------------------------------------------------------------------------------------
// Flames at the hands and the cones

namespace {

// Whether the object takes a cone's effects: a scriptable object other than a door or a
// container, as for every delivery.
bool ConeHolds(CGameObject* object) {
    const uint8_t type = object->GetObjectType();
    return (type & CGameObject::TYPE_AIBASE) != 0 && type != CGameObject::TYPE_DOOR &&
           type != CGameObject::TYPE_CONTAINER;
}

bool ConeImmune(CGameObject* object, uint16_t projectileType) {
    // Only creatures have the stats read below, so the type test must precede the cast; other
    // objects are never immune.
    if (object->GetObjectType() != CGameObject::TYPE_SPRITE) return false;
    return static_cast<CGameSprite*>(object)->GetActiveStats().m_cImmunitiesProjectile.OnList(projectileType) != 0;
}

// The cone's effects for the listed ids (the cone of cold marks its copies and may reach its
// caster; the colour spray passes over its caster and over creatures immune to it).
void GiveConeEffects(CProjectileBAM& cone, CList<int32_t, int32_t>& ids, bool coneOfCold) {
    // Lets the effects aimed at the caster go out with one object instead of once per object. If
    // the list starts with a door and then a creature, the cone of cold sends them with the
    // creature, while the colour spray has already used up its turn on the door.
    bool first = true;
    POSITION pos = ids.GetHeadPosition();
    while (pos != nullptr) {
        const int32_t id = ids.GetNext(pos);
        if (!coneOfCold && id == cone.m_sourceId) continue;
        CGameObject* object = CProjectile::FindObject(id);
        if (object == nullptr) continue;
        if (!ConeHolds(object)) {
            if (!coneOfCold) first = false;
            continue;
        }
        if (!coneOfCold && ConeImmune(object, cone.m_projectileType)) {
            first = false;
            continue;
        }
        POSITION effects = cone.m_effectList.GetHeadPosition();
        while (effects != nullptr) {
            CGameEffect* effect = cone.m_effectList.GetNext(effects);
            const bool own = effect->m_target == CProjectile::TARGET_CASTER;
            if (own && !first) continue;
            CGameEffect* copy = effect->Copy();
            if (copy == nullptr) continue;
            // Only the copies for the objects in the cone are marked; those that return to the
            // caster keep their flags.
            if (coneOfCold && !own) copy->m_flags |= EFFECT_NO_LEVEL_CHECK;
            CProjectile::Send(
                new CMessageAddEffect(copy, CMessage::SEND, 0, cone.m_sourceId, own ? cone.m_sourceId : id));
        }
        first = false;
    }
}

// Collects what lies in the cone's triangle from the position, gives it the effects, then the
// base delivery to the main target.
void ConeSweep(CProjectileBAM& cone, const uint8_t* terrainTable, bool coneOfCold) {
    // Position, target point and direction must be set before this call, since the triangle is
    // built from them. The list holds ids, so an object that disappears while effects are handed
    // out is simply not found.
    CProjectileConeTriangle triangle =
        ConeTriangle(cone.m_pos, cone.m_targetPoint, cone.m_direction, cone.m_coneSide, cone.m_coneForward);
    CList<int32_t, int32_t> found;
    cone.m_pArea->GetAllInPoly(triangle.bounds, triangle.corners, 3, CAIObjectType::ANYONE, terrainTable, found);
    cone.m_pArea->GetAllInPolyBack(triangle.bounds, triangle.corners, 3, CAIObjectType::ANYONE, terrainTable, found);
    GiveConeEffects(cone, found, coneOfCold);
    cone.DeliverEffects();
}

// The turning update of the flames and the spray: false when it ended the projectile.
bool ConeTurn(CProjectileBAM& cone, int16_t& life, bool followOrGo) {
    // The life is lowered before the test, so a projectile with 1 left is removed in this update
    // without turning again.
    --life;
    cone.m_vidCell->FrameAdvance();
    if (life < 1) {
        cone.RemoveFromArea();
        return false;
    }
    CGameObject* target = CProjectile::FindObject(cone.m_targetId);
    // The colour spray goes when its target is lost or has left the area. The flames at the hands
    // stay, keep their last direction and burn out with their life.
    if (followOrGo) {
        if (target == nullptr || target->m_pArea != cone.m_pArea) {
            cone.RemoveSelf();
            return false;
        }
    } else if (target == nullptr) {
        return true;
    }
    cone.m_targetPoint = target->m_pos;
    cone.m_direction = cone.GetDirection(cone.m_targetPoint);
    CGameObject* source = CProjectile::FindObject(cone.m_sourceId);
    // With the caster gone the projectile still turns toward the target, but nobody is turned with
    // it and the sound stays where it was.
    if (source == nullptr) return true;
    if (source->GetObjectType() == CGameObject::TYPE_SPRITE)
        static_cast<CGameSprite*>(source)->SetDirection(cone.m_direction);
    cone.m_sound.SetCoordinates(cone.m_pos.x, cone.m_pos.y, cone.m_posZ);
    return true;
}

} // namespace

// Side vectors a quarter turn clockwise and anticlockwise from the facing, and the facing itself,
// in thousandths, by direction (0 faces down the screen, each next one 22.5 degrees on):
// 1000 sin and 1000 cos of the direction's angle, rounded.
// clang-format off
const int16_t CProjectileConeOfCold::CLOCKX1[16] = {-1000, -924, -707, -383, 0, 383, 707, 924, 1000, 924, 707, 383, 0, -383, -707, -924};
const int16_t CProjectileConeOfCold::CLOCKY1[16] = {0, -383, -707, -924, -1000, -924, -707, -383, 0, 383, 707, 924, 1000, 924, 707, 383};
// The second pair is the facing and is the same for both sides; direction 4 gives (-1000, 0), to
// the left of the screen.
const int16_t CProjectileConeOfCold::CLOCKX2[16] = {0, -383, -707, -924, -1000, -924, -707, -383, 0, 383, 707, 924, 1000, 924, 707, 383};
const int16_t CProjectileConeOfCold::CLOCKY2[16] = {1000, 924, 707, 383, 0, -383, -707, -924, -1000, -924, -707, -383, 0, 383, 707, 924};
// The anticlockwise side is the clockwise one negated: direction 0 has (1000, 0) here and (-1000,
// 0) there. A change to one pair must be made in the other, or the cone becomes lopsided.
const int16_t CProjectileConeOfCold::ANTICLOCKX1[16] = {1000, 924, 707, 383, 0, -383, -707, -924, -1000, -924, -707, -383, 0, 383, 707, 924};
const int16_t CProjectileConeOfCold::ANTICLOCKY1[16] = {0, 383, 707, 924, 1000, 924, 707, 383, 0, -383, -707, -924, -1000, -924, -707, -383};
const int16_t CProjectileConeOfCold::ANTICLOCKX2[16] = {0, -383, -707, -924, -1000, -924, -707, -383, 0, 383, 707, 924, 1000, 924, 707, 383};
const int16_t CProjectileConeOfCold::ANTICLOCKY2[16] = {1000, 924, 707, 383, 0, -383, -707, -924, -1000, -924, -707, -383, 0, 383, 707, 924};
// clang-format on

CProjectileConeTriangle ConeTriangle(const CPoint& position, const CPoint& target, int16_t direction, int32_t side,
                                     int32_t forward) {
    using Cone = CProjectileConeOfCold;
    // The mask keeps the index inside the sixteen entries of the tables.
    const int k = direction & 15;
    const float fx = static_cast<float>(position.x - target.x);
    const float fy = static_cast<float>(position.y - target.y);
    const auto d = static_cast<int32_t>(std::sqrt(fx * fx + fy * fy));
    CProjectileConeTriangle triangle;
    // One layer per whole 32 pixels, measured on the screen without the rays' stretch of y: 100
    // pixels give 3 layers. Below 32 there are none, and all three corners fall on the position.
    triangle.layers = static_cast<int16_t>(d / 32);
    const int64_t n = triangle.layers;
    const auto corner = [&](const int16_t* x1, const int16_t* x2, const int16_t* y1, const int16_t* y2) {
        // Each layer widens the cone by side and lengthens it by forward, on top of the fixed
        // offsets. Facing down with side 23, forward 50 and 3 layers, that part puts the clockwise
        // corner 69 to the left and 150 down. Multiplying by n before dividing by 1000 keeps the
        // rounding to one step per term.
        const int64_t x = position.x + n * (Cone::OFFSET1 * x1[k] + Cone::OFFSET2 * x2[k]) / 1000 +
                          n * (side * x1[k] + forward * x2[k]) / 1000;
        const int64_t y = position.y + n * (Cone::OFFSET1 * y1[k] + Cone::OFFSET2 * y2[k]) / 1000 +
                          n * (side * y1[k] + forward * y2[k]) / 1000;
        return CPoint(static_cast<int32_t>(x), static_cast<int32_t>(y));
    };
    triangle.corners[0] = position;
    triangle.corners[1] = corner(Cone::CLOCKX1, Cone::CLOCKX2, Cone::CLOCKY1, Cone::CLOCKY2);
    triangle.corners[2] = corner(Cone::ANTICLOCKX1, Cone::ANTICLOCKX2, Cone::ANTICLOCKY1, Cone::ANTICLOCKY2);
    triangle.bounds = CRect(position.x, position.y, position.x, position.y);
    for (const CPoint& c : triangle.corners) {
        triangle.bounds.left = std::min(triangle.bounds.left, c.x);
        triangle.bounds.top = std::min(triangle.bounds.top, c.y);
        triangle.bounds.right = std::max(triangle.bounds.right, c.x);
        triangle.bounds.bottom = std::max(triangle.bounds.bottom, c.y);
    }
    return triangle;
}

CProjectileFireHands::CProjectileFireHands() : CProjectileBAM(CResRef("SPBRNHND")) {
    m_vidCell->SequenceSet(0);
    m_lightSize = CSize(20, 15);
    m_lightIntensity = 128;
    SetRange(0, CVidPalette::FIRE_NORMAL);
    m_directions = 5;
    m_bAreaTint = 0;
    m_bGroundHeight = 0;
    m_bLightSpot = 0;
    m_bShadow = 0;
    m_coneSide = 23;
    m_coneForward = 50;
}

void CProjectileFireHands::Fire(CGameArea* area, int32_t sourceId, int32_t targetId, const CPoint& targetPoint,
                                int height, int16_t value) {
    if (!FireAsDrawn(this, area, sourceId, targetId, targetPoint, height, value)) return;
    // Unlike the two cones, the flames do not sweep a triangle; the base delivery is all they do.
    DeliverEffects();
}

void CProjectileFireHands::AIUpdate() {
    if (m_pArea == nullptr || projectile_kinds::TimeStopped(m_id)) return;
    ConeTurn(*this, m_life, false);
}

CProjectileConeOfCold::CProjectileConeOfCold() : CProjectileBAM(CResRef("SPBRNHND")) {
    m_vidCell->SequenceSet(0);
    SetRange(0, 71);
    m_directions = 5;
    m_bAreaTint = 0;
    m_bGroundHeight = 0;
    m_bLightSpot = 0;
    m_bShadow = 0;
    m_coneSide = 23;
    m_coneForward = 50;
}

void CProjectileConeOfCold::Fire(CGameArea* area, int32_t sourceId, int32_t targetId, const CPoint& targetPoint,
                                 int height, int16_t) {
    // This kind does its own firing instead of calling the base one, because the start is shifted
    // and the segments must be laid out. The last argument is not used.
    m_sourceId = sourceId;
    m_targetId = targetId;
    CGameObject* source = FindObject(sourceId);
    if (source == nullptr || area == nullptr) {
        // Never registered nor placed: nothing else would free it.
        delete this;
        return;
    }
    CPoint start = source->m_pos;
    GetStart(m_sourceId, start, 1);
    // The origin moves 10 pixels toward the target on each axis where the target is more than 10
    // away. A target 50 to the right and 5 below shifts it by 10 in x and leaves y alone.
    CPoint origin = start;
    const int32_t ox = targetPoint.x - start.x;
    const int32_t oy = targetPoint.y - start.y;
    if (ox < -10) origin.x -= 10;
    if (ox > 10) origin.x += 10;
    if (oy < -10) origin.y -= 10;
    if (oy > 10) origin.y += 10;
    // When registering fails the method returns without using the object again; placing, sound and
    // effects all need a registered projectile.
    if (!projectile_kinds::Register(this, area)) return;
    AddToArea(area, origin, height, m_renderList);
    PlaySound(m_fireSound, m_bLoopFireSound, 0);
    m_exactX = origin.x * 1024;
    m_exactY = (origin.y * 4096) / 3;
    m_targetPoint = targetPoint;
    m_direction = GetDirection(targetPoint);
    // Needs the placed position and the direction, so it follows AddToArea. Only the layer count
    // is used here; ConeSweep builds the same triangle again for the effects.
    const CProjectileConeTriangle triangle = ConeTriangle(m_pos, m_targetPoint, m_direction, m_coneSide, m_coneForward);
    DoLayers(m_pos, triangle.layers, m_direction, 0);
    ConeSweep(*this, area->m_terrainTable, true);
}

// Lays out the cone recursively, a layer per call depth. The clockwise piece continues on its own
// side only, while the other one branches again, so no spot is filled twice. Three layers give 2 +
// 3 + 4 = 9 pieces.
void CProjectileConeOfCold::DoLayers(const CPoint& point, int16_t layers, int16_t direction, int clockwiseOnly) {
    const int k = direction & 15;
    const CPoint a(point.x + (OFFSET1 * CLOCKX1[k] + OFFSET2 * CLOCKX2[k]) / 1000,
                   point.y + (OFFSET1 * CLOCKY1[k] + OFFSET2 * CLOCKY2[k]) / 1000);
    const CPoint b(point.x + (OFFSET1 * ANTICLOCKX1[k] + OFFSET2 * ANTICLOCKX2[k]) / 1000,
                   point.y + (OFFSET1 * ANTICLOCKY1[k] + OFFSET2 * ANTICLOCKY2[k]) / 1000);
    const auto piece = [&](const CPoint& at) {
        // Each segment takes the projectile's colours, direction and present life, and no pointer
        // to it is kept here. The cast and the height setting must be in place before its Fire.
        auto* segment = new CProjectileSegment(m_vidCell->GetResRef(), m_colorRanges, direction, m_life);
        segment->m_cast = projectile_kinds::CastOf(*this);
        segment->m_bUseHeight = m_bUseHeight;
        segment->Fire(m_pArea, at, m_posZ);
    };
    // The first pieces are placed before the layer count is looked at, so a target closer than 32
    // pixels still shows two of them.
    piece(a);
    if (clockwiseOnly == 0) {
        piece(b);
        if (layers > 1) {
            DoLayers(a, static_cast<int16_t>(layers - 1), direction, 1);
            DoLayers(b, static_cast<int16_t>(layers - 1), direction, 0);
        }
    } else if (layers > 1) {
        DoLayers(a, static_cast<int16_t>(layers - 1), direction, 1);
    }
}

void CProjectileConeOfCold::AIUpdate() {
    if (m_pArea == nullptr || projectile_kinds::TimeStopped(m_id)) return;
    // The cone neither turns nor follows its target, as its segments were laid out at the firing.
    // This projectile only waits for its life to end.
    --m_life;
    m_vidCell->FrameAdvance();
    if (m_life <= 0) RemoveFromArea();
}

CProjectileColorSpray::CProjectileColorSpray() : CProjectileBAM(CResRef("COLRSPRY")) {
    m_vidCell->SequenceSet(0);
    m_lightSize = CSize(20, 15);
    m_lightIntensity = 128;
    m_directions = 5;
    m_bAreaTint = 0;
    m_bGroundHeight = 0;
    m_bLightSpot = 0;
    m_bShadow = 0;
    // Wider and longer per layer than the cone of cold: at 3 layers these give 135 to each side
    // and 210 forward, against 69 and 150, before the fixed offsets.
    m_coneSide = 45;
    m_coneForward = 70;
}

void CProjectileColorSpray::Fire(CGameArea* area, int32_t sourceId, int32_t targetId, const CPoint& targetPoint,
                                 int height, int16_t value) {
    if (!FireAsDrawn(this, area, sourceId, targetId, targetPoint, height, value)) return;
    // The sweep runs only if the projectile survived its firing, as it reads the placed position
    // and area. It searches with the projectile's own terrain table, where the cone of cold passes
    // the area's.
    ConeSweep(*this, m_terrainTable, false);
}

void CProjectileColorSpray::AIUpdate() {
    if (m_pArea == nullptr || projectile_kinds::TimeStopped(m_id)) return;
    // The result can be ignored because nothing follows; code added after this call would have to
    // return on false, as the projectile has then been removed.
    ConeTurn(*this, m_life, true);
}
