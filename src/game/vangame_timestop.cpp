/*
 * Counts a time stop down one per update and clears its state at zero, or once its caster is gone,
 * dead or outside the stop's area.
 */
#include "game/vangame.h"

#include "area/cgamearea.h"
#include "creature/objcreature.h"
#include "object/cgameobjectarray.h"

void CVanGame::UpdateTimeStop() {
    // While the world timer is inactive the count stands still.
    if (m_nTimeStop <= 0 || m_worldTimer.m_active == 0) return;
    CGameObject* object = nullptr;
    const bool found = CGameObjectArray::GetShare(m_timeStopCasterId, &object) == CGameObjectArray::SUCCESS &&
                       object != nullptr && object->GetObjectType() == CGameObject::TYPE_SPRITE;
    const auto* caster = found ? static_cast<const CGameSprite*>(object) : nullptr;
    // Nobody else can end the stop: without its caster it would hold the world for good.
    if (caster == nullptr || caster->IsDead() || caster->m_pArea == nullptr ||
        !(caster->m_pArea->m_resRef == m_timeStopArea)) {
        EndTimeStop();
        return;
    }
    // A count of 1 becomes 0 and ends within this call.
    if (--m_nTimeStop <= 0) EndTimeStop();
}

void CVanGame::EndTimeStop() {
    m_nTimeStop = 0;
    m_timeStopCasterId = -1;
    m_timeStopArea = CResRef();
}
