#include "net/cmessageai.h"

#include "creature/objcreature.h"
#include "object/cgameaibase.h"
#include "object/cgameobjectarray.h"
#include "script/caiscript.h"

namespace {

CGameObject* Target(int32_t handle) {
    CGameObject* object = nullptr;
    if (CGameObjectArray::GetDeny(handle, &object) != CGameObjectArray::SUCCESS) return nullptr;
    return object;
}

CGameAIBase* ScriptableTarget(int32_t handle) {
    CGameObject* object = Target(handle);
    if (object == nullptr || (object->GetObjectType() & CGameObject::TYPE_AIBASE) == 0) return nullptr;
    return static_cast<CGameAIBase*>(object);
}

CGameSprite* CreatureTarget(int32_t handle) {
    CGameObject* object = Target(handle);
    if (object == nullptr || object->GetObjectType() != CGameObject::TYPE_SPRITE) return nullptr;
    return static_cast<CGameSprite*>(object);
}

} // namespace

CMessageInsertAction::CMessageInsertAction(const CAIAction& action, int32_t callerId, int32_t targetId)
    : CMessage(callerId, targetId), m_action(action) {}

void CMessageInsertAction::Run() {
    CGameAIBase* object = ScriptableTarget(m_targetId);
    if (object == nullptr) return;
    if ((m_action.m_flags & CAIAction::FLAG_HANDED_OVER) != 0) object->ClearActions(1);
    object->InsertAction(m_action);
    object->m_bNewResponsePending = 1;
}

void CMessageSetInCutScene::Run() {
    CGameAIBase* object = ScriptableTarget(m_targetId);
    if (object != nullptr) object->m_bInCutScene = m_value;
}

CMessageSetLastAttacker::CMessageSetLastAttacker(const CAIObjectType& attacker, int32_t callerId, int32_t targetId)
    : CMessage(callerId, targetId) {
    m_attacker.Set(attacker);
}

void CMessageSetLastAttacker::Run() {
    CGameSprite* creature = CreatureTarget(m_targetId);
    if (creature != nullptr) creature->m_lAttacker.Set(m_attacker);
}

CMessageSetLastObject::CMessageSetLastObject(const CAIObjectType& object, int16_t triggerId, int32_t callerId,
                                             int32_t targetId)
    : CMessage(callerId, targetId), m_triggerId(triggerId) {
    m_object.Set(object);
}

void CMessageSetLastObject::Run() {
    CGameAIBase* object = ScriptableTarget(m_targetId);
    if (object == nullptr) return;
    if (object->GetObjectType() == CGameObject::TYPE_SPRITE &&
        (static_cast<CGameSprite*>(object)->m_generalState & CGameSprite::STATE_PETRIFIED) != 0)
        return;
    object->RememberedObject(m_triggerId).Set(m_object);
    object->RememberedObjectSent(m_triggerId).Set(m_object);
}

void CMessageUpdateReaction::Run() {
    CGameSprite* creature = CreatureTarget(m_targetId);
    if (creature != nullptr) creature->m_reactionBase = static_cast<uint8_t>(m_reaction & 0xFF);
}

void CMessageUpdateScript::Run() {
    CGameAIBase* object = ScriptableTarget(m_targetId);
    if (object == nullptr) return;
    CAIScript* script = new CAIScript(m_script, 1);
    object->SetScript(m_level, script);
    // A level without a slot keeps nothing: the script is still ours.
    if (CGameAIBase::ScriptSlot(m_level) < 0) delete script;
}
