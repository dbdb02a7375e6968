// The spell hit, the sky strike and the mushroom.
#include "fx/cprojectile_looks.h"

#include "core/QuDimm.h"
#include "core/QuResCell.h"
#include "object/cgameobjectarray.h"

namespace {

constexpr int TYPE_BAM = 1000;
// The blitter flag that marks an effect's blending as set.
constexpr uint32_t BLEND_SET = 0x80;

// Registers the projectile and stands it at the point; false (the projectile deleted) without an
// area or when the object table is full.
bool Stand(CProjectile* projectile, CGameArea* area, const CPoint& point, int height) {
    if (area == nullptr || CGameObjectArray::Add(&projectile->m_id, projectile, 0) != CGameObjectArray::SUCCESS) {
        delete projectile;
        return false;
    }
    projectile->AddToArea(area, point, height, projectile->m_renderList);
    return true;
}

} // namespace

CProjectileSpellHit::CProjectileSpellHit(const CString& animation, const CString& sound, const CString& palette,
                                         uint32_t flags, uint8_t extra)
    : m_animationRes(animation), m_paletteRes(palette), m_blendFlags(flags != 0 ? flags | BLEND_SET : 1),
      m_blendExtra(extra) {
    m_fireSound = CResRef(sound);
}

int CProjectileSpellHit::FrameCount() const {
    CRes* res = m_animationRes.IsValid() ? dimmGetResObject(m_animationRes, TYPE_BAM, false) : nullptr;
    if (res == nullptr || res->Demand() == nullptr) return 0;
    auto* bam = static_cast<CResCell*>(res);
    return bam->GetCycleCount() > 0 ? bam->GetCycleLength(0) : 0;
}

void CProjectileSpellHit::Fire(CGameArea* area, int32_t sourceId, int32_t targetId, const CPoint& targetPoint,
                               int height, int16_t) {
    m_sourceId = sourceId;
    m_targetId = targetId;
    m_targetPoint = targetPoint;
    m_framesLeft = FrameCount();
    Stand(this, area, targetPoint, height);
}

void CProjectileSpellHit::AIUpdate() {
    if (m_pArea == nullptr) return;
    if (m_framesLeft > 0) --m_framesLeft;
    if (m_framesLeft > 0) return;
    DeliverEffects();
    RemoveFromArea();
}

CProjectileSkyStrike::CProjectileSkyStrike(const CString& animation, const CString& fireSound, uint8_t colour,
                                           int32_t variant, uint16_t length)
    : m_animationRes(animation), m_colour(colour), m_variant(variant), m_length(length) {
    m_fireSound = CResRef(fireSound);
}

void CProjectileSkyStrike::Fire(CGameArea* area, int32_t sourceId, int32_t targetId, const CPoint& targetPoint,
                                int height, int16_t) {
    m_sourceId = sourceId;
    m_targetId = targetId;
    m_targetPoint = targetPoint;
    m_updatesLeft = m_length;
    Stand(this, area, targetPoint, height);
}

void CProjectileSkyStrike::AIUpdate() {
    if (m_pArea == nullptr) return;
    if (m_updatesLeft > 0) --m_updatesLeft;
    if (m_updatesLeft > 0) return;
    DeliverEffects();
    RemoveFromArea();
}

CProjectileMushroom::CProjectileMushroom() : CProjectileBAM(CResRef("SPBOOM")) {
    m_bAreaTint = 0;
    m_directions = 1;
}

void CProjectileMushroom::Fire(CGameArea* area, const CPoint& point) {
    m_sourceId = -1;
    m_targetId = -1;
    m_targetPoint = point;
    m_startDistance = 0;
    if (!Stand(this, area, point, 0)) return;
    m_exactX = point.x * 1024;
    m_exactY = (point.y * 1024 * 4) / 3;
}
