// Target tracking: the creature's target id follows the object its current action resolves, and
// while the creature is selected and orderable here the reticle request it holds moves with it.
#include "creature/objcreature.h"
#include "game/vangame.h"
#include "object/cgameobjectarray.h"

namespace {

CGameSprite* AsCreature(CGameObject* object) {
    if (object == nullptr || object->GetObjectType() != CGameObject::TYPE_SPRITE) return nullptr;
    return static_cast<CGameSprite*>(object);
}

// A player's order sets the override countdown to USER_OVERRIDE_COUNT; one update later it still
// counts as just given.
constexpr int16_t JUST_ORDERED = 5 * static_cast<int16_t>(CTimerWorld::TIMESCALE_MSEC_PER_SEC) - 1;

} // namespace

// Orderable(0): only a creature this machine controls moves reticles; another machine's copy
// of it does not.
bool CGameSprite::MarkerUpdatesApply() const { return m_bSelected != 0 && Orderable(0); }

bool CGameSprite::ValidTarget(CGameObject* object) {
    CGameSprite* creature = AsCreature(object);
    if (creature == nullptr) return object != nullptr;
    return !creature->GetActiveStats().m_cImmunitiesAIType.OnList(m_typeAI) && creature->m_activeImprisonment != 0;
}

void CGameSprite::UpdateTarget(CGameObject* object) { MoveTarget(object, true); }

void CGameSprite::MoveTarget(CGameObject* object, bool showOnOrder) {
    if (object != nullptr && object->m_id == m_targetId) return;
    if (object == nullptr && m_targetId == -1) return;
    const bool markers = MarkerUpdatesApply();
    // A target that no longer resolves took its reticle request with it: there is nothing to
    // withdraw, and the new object is tracked all the same, so that a vanished target never
    // keeps the creature from showing what it aims at next.
    WithdrawReticle();
    if (object == nullptr) {
        m_targetId = -1;
        return;
    }
    CGameSprite* creature = AsCreature(object);
    if (creature != nullptr && markers) {
        creature->m_marker.SetType(CMarker::RETICLE);
        m_bHoldsReticle = 1;
        if (showOnOrder && m_actionTickCount == 0 && m_nUserOverride >= JUST_ORDERED)
            creature->m_marker.m_showCountdown[1] = static_cast<uint8_t>(CTimerWorld::TIMESCALE_MSEC_PER_SEC);
    }
    m_targetId = object->m_id;
}

CGameObject* CGameSprite::GetTargetShare() {
    CGameObject* object = m_curAction.m_object.GetShare(this, 0);
    if (object != nullptr && m_curAction.m_object.m_instance == -1) m_curAction.m_object.m_instance = object->m_id;
    MoveTarget(object, false);
    return ValidTarget(object) ? object : nullptr;
}

CGameObject* CGameSprite::GetTargetShare(const CAIObjectType& selector) {
    CGameObject* object = selector.GetShare(this, 0);
    MoveTarget(object, false);
    return ValidTarget(object) ? object : nullptr;
}

CGameObject* CGameSprite::GetTarget() {
    CGameObject* object = m_curAction.m_object.GetDeny(this);
    if (object != nullptr && m_curAction.m_object.m_instance == -1) m_curAction.m_object.m_instance = object->m_id;
    MoveTarget(object, false);
    return ValidTarget(object) ? object : nullptr;
}

void CGameSprite::ReleaseTarget() {
    WithdrawReticle();
    m_targetId = -1;
}

void CGameSprite::WithdrawReticle() {
    if (m_bHoldsReticle == 0) return;
    m_bHoldsReticle = 0;
    CGameObject* old = nullptr;
    if (m_targetId != -1 && CGameObjectArray::GetDeny(m_targetId, &old) == CGameObjectArray::SUCCESS) {
        if (CGameSprite* creature = AsCreature(old)) creature->m_marker.SetType(CMarker::ELLIPSE);
    }
}

void CGameSprite::RestoreReticle() {
    if (m_bHoldsReticle != 0 || m_targetId == -1 || !MarkerUpdatesApply()) return;
    CGameObject* target = nullptr;
    if (CGameObjectArray::GetDeny(m_targetId, &target) != CGameObjectArray::SUCCESS) return;
    if (CGameSprite* creature = AsCreature(target)) {
        creature->m_marker.SetType(CMarker::RETICLE);
        m_bHoldsReticle = 1;
    }
}
