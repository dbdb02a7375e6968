#include "fx/cvisualeffect.h"

#include "object/cgameobjectarray.h"

CVisualEffect::CVisualEffect() {
    m_objectType = TYPE_TEMPORAL;
    CGameObjectArray::Add(&m_id, this, 0);
}

CVisualEffect* CVisualEffect::FindByHandle(int32_t handle) {
    CGameObject* object = nullptr;
    if (CGameObjectArray::GetShare(handle, &object) != CGameObjectArray::SUCCESS) return nullptr;
    return dynamic_cast<CVisualEffect*>(object);
}

void CVisualEffect::Destroy() {
    RemoveFromArea();
    if (CGameObjectArray::Delete(m_id) != CGameObjectArray::SUCCESS) return;
    m_id = -1;
    delete this;
}
