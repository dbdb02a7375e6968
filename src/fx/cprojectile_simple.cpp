// The unseen traveller, the fan piece and the falling object.
#include <algorithm>

#include "area/cgamearea.h"
#include "effect/cgameeffect.h"
#include "fx/cprojectile_kinds.h"
#include "fx/csparkle.h"
#include "fx/cvisualeffect.h"
#include "game/vangame.h"
#include "object/cgameobjectarray.h"

// ---------------------------------------------------------------------------------------
// Invisible traveller

CProjectileInvisibleTravelling::CProjectileInvisibleTravelling() : CProjectileBAM(CResRef("SPFIREBL")) {
    m_vidCell->SequenceSet(0);
    SetRange(0, CVidPalette::FIRE_NORMAL);
    m_callbackId = -1;
    // The traveller keeps a loaded and coloured animation but is marked as not visible, and it has
    // no travel effect that would show its path.
    m_bVisible = 0;
    m_directions = 5;
    m_travelEffect = CString();
    m_travelEffectId = -1;
    m_bArrived = 1;
}

// ---------------------------------------------------------------------------------------
// Fan piece

CProjectileSegment::CProjectileSegment(const CResRef& animation, const uint16_t* colorRanges, int16_t direction,
                                       int16_t lifeTicks)
    : CProjectileBAM(animation) {
    m_bFanPiece = true;
    m_bAreaTint = 0;
    m_bGroundHeight = 0;
    m_bLightSpot = 0;
    m_bShadow = 0;
    m_directions = 5;
    m_lifeTicks = lifeTicks;
    m_direction = direction;
    // The cell is chosen by direction, so m_direction has to be set before this test.
    if (m_direction != m_drawnDirection) SetVidCell();
    // Null keeps the animation's own colours. Otherwise the array must hold COLOR_RANGES entries,
    // since that many are read.
    if (colorRanges != nullptr)
        for (uint16_t range = 0; range < COLOR_RANGES; ++range)
            SetRange(range, colorRanges[range]);
}

// A fan piece has no source or target: it is placed at the point and stays there, playing its
// animation until its ticks run out.
void CProjectileSegment::Fire(CGameArea* area, const CPoint& point, int height) {
    if (!projectile_kinds::Register(this, area)) return;
    AddToArea(area, point, height, m_renderList);
    m_exactX = point.x * 1024;
    m_exactY = (point.y * 1024 * 4) / 3;
    PlaySound(m_fireSound, m_bLoopFireSound, 0);
}

void CProjectileSegment::AIUpdate() {
    if (m_pArea == nullptr || projectile_kinds::TimeStopped(m_id)) return;
    // A piece made with 10 ticks is removed on its tenth update, and one made with 0 or less on
    // its first. Updates skipped while time is stopped do not count.
    --m_lifeTicks;
    m_vidCell->FrameAdvance();
    if (m_lifeTicks <= 0) RemoveFromArea();
}

// ---------------------------------------------------------------------------------------
// Falling object

CProjectileFall::CProjectileFall(const CResRef& animation) : CProjectileBAM(animation) {}

// The object starts above its target by the height of the view port, so that it enters from the
// top of the view.
void CProjectileFall::Fire(CGameArea* area, int32_t sourceId, int32_t targetId, const CPoint& targetPoint, int,
                           int16_t) {
    m_sourceId = sourceId;
    m_targetId = targetId;
    if (area == nullptr) {
        delete this;
        return;
    }
    CPoint target = targetPoint;
    // A target that can be found overrides the given point; the point is used when there is none.
    if (CGameObject* object = FindObject(targetId)) target = object->m_pos;
    CPoint start = target;
    const int h = area->m_cVantorix.m_rectViewPort.Height();
    const int32_t speed = std::max<int32_t>(m_speed, 1);
    // The start is shifted back by the whole sideways drift of the fall. With height 480, speed 10
    // and a step of 2 there are 48 updates, so it starts 96 pixels to the left and comes down on
    // the target.
    if (m_bSideways != 0) start.x = target.x - (h / speed) * m_sidewaysStep;
    if (!projectile_kinds::Register(this, area)) return;
    AddToArea(area, start, h, m_renderList);
    PlaySound(m_fireSound, m_bLoopFireSound, 0);
    m_targetPoint = target;
    m_exactX = start.x * 1024;
    m_exactY = (start.y * 1024 * 4) / 3;
    m_direction = 0;
}

void CProjectileFall::AIUpdate() {
    if (m_pArea == nullptr || projectile_kinds::TimeStopped(m_id)) return;
    m_vidCell->FrameAdvance();
    const int32_t speed = std::max<int32_t>(m_speed, 1);
    // It lands when the height left is no more than one step, so the height never goes below zero.
    if (m_posZ <= speed) {
        // An exploding object gives every creature in range a blast of its own, carrying copies of
        // the effects. This runs before OnArrival, while the object is still in the area and can
        // serve as the source.
        if (m_bExplode != 0) {
            CList<int32_t, int32_t> found;
            m_pArea->GetAllInRange(m_pos, m_explosionFilter, m_explosionRange, m_terrainTable, found, 1, 0);
            m_pArea->GetAllInRangeBack(m_pos, m_explosionFilter, m_explosionRange, m_terrainTable, found, 1, 0, 0);
            POSITION pos = found.GetHeadPosition();
            while (pos != nullptr) {
                const int32_t id = found.GetNext(pos);
                CGameObject* object = FindObject(id);
                // The search may return other kinds of object; only those with the TYPE_AIBASE
                // bits get a blast.
                if (object == nullptr || (object->GetObjectType() & TYPE_AIBASE) == 0) continue;
                if (m_bSkipCaster != 0 && id == m_targetId) continue;
                CProjectile* blast = DecodeProjectile(1, nullptr);
                blast->m_cast = projectile_kinds::CastOf(*this);
                // The blasts are silent, or a crowd would set off the same sound once for each
                // creature.
                blast->m_fireSound = CResRef();
                POSITION effects = m_effectList.GetHeadPosition();
                while (effects != nullptr) {
                    CGameEffect* effect = m_effectList.GetNext(effects);
                    // Caster effects are left out, since otherwise they would be repeated with
                    // every blast.
                    if (effect->m_target == TARGET_CASTER) continue;
                    CGameEffect* copy = effect->Copy();
                    if (copy == nullptr) continue;
                    copy->m_flags |= 4;
                    copy->m_projectile = blast->m_projectileType;
                    blast->m_effectList.AddTail(copy);
                }
                blast->Fire(m_pArea, m_id, id, object->m_pos, 50, 0);
            }
            // The two visual effects are loaded once for the explosion, whatever the number of
            // creatures hit, even none.
            for (const char* name : {"SPCOMEX1", "SPCOMEX2"}) {
                CPoint at = m_pos;
                CVisualEffect::Load(name, m_pArea, at, m_id, m_pos, 0, 0, -1);
            }
        }
        OnArrival();
        return;
    }
    // Without a target it simply drops, drifting sideways by one step per update.
    if (m_targetId == -1) {
        m_posZ -= speed;
        if (m_bSideways != 0) m_pos.x += m_sidewaysStep;
    } else {
        CGameObject* target = FindObject(m_targetId);
        // An object that follows a target cannot go on when the target is gone or has changed
        // area.
        if (target == nullptr || target->m_pArea != m_pArea) {
            RemoveSelf();
            return;
        }
        // The fall follows a moving target, so it still lands on it.
        m_pos = target->m_pos;
        m_posZ -= speed;
        // The offset is worked out from the height left, using m_posZ after the drop: at height
        // 100, speed 10 and a step of 2 the object is 20 pixels to the left, and this shrinks
        // towards 0.
        if (m_bSideways != 0) m_pos.x = target->m_pos.x - (m_posZ / speed) * m_sidewaysStep;
    }
    // The exact coordinates are derived from m_pos here, so the two stay in agreement after m_pos
    // is set directly.
    m_exactX = m_pos.x * 1024;
    m_exactY = (m_pos.y * 1024 * 4) / 3;
    if (m_bSparkle != 0) AddSparkles();
    m_sound.SetCoordinates(m_pos.x, m_pos.y, m_posZ);
}
