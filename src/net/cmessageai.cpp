#include "net/cmessageai.h"

#include <SDL.h>

#include "app/ckorvanquorin.h"
#include "creature/objcreature.h"
#include "game/cvariablehash.h"
#include "net/QuNetwork.h"
#include "net/cmessageareaobject.h"
#include "object/cgameaibase.h"
#include "object/cgameobjectarray.h"
#include "script/caiscript.h"

bool CMessageAddAction::IsPlayerOrder(int16_t actionId) {
    switch (actionId) {
    case CAIAction::NO_ACTION:
    case CAIAction::ATTACK:
    case CAIAction::FINDTRAPS:
    case CAIAction::HIDE:
    case CAIAction::MOVETOPOINT:
    case CAIAction::PICKPOCKETS:
    case CAIAction::PROTECTPOINT:
    case CAIAction::REMOVETRAPS:
    case CAIAction::SPELL:
    case CAIAction::TURN:
    case CAIAction::USEITEM:
    case CAIAction::JUMPTOPOINT:
    case CAIAction::SMALLWAIT:
    case CAIAction::FACE:
    case CAIAction::PROTECTOBJECT:
    case CAIAction::LEADER:
    case CAIAction::FOLLOW:
    case CAIAction::MOVETOPOINTNORETICLE:
    case CAIAction::LEAVEAREANAME:
    case CAIAction::LEAVEAREALUA: // familiars follow their protagonist through it
    case CAIAction::GROUPATTACK:
    case CAIAction::SPELLPOINT:
    case CAIAction::USEITEMPOINT:
    case CAIAction::WAITINLINE:
    case CAIAction::USECONTAINER:
    case CAIAction::FORCESPELL:
    case CAIAction::FORCESPELLPOINT:
    case CAIAction::PLAYERDIALOG:
    case CAIAction::USEDOOR:
    case CAIAction::PICKLOCK:
    case CAIAction::BASHDOOR:
    case CAIAction::SPELLNODEC:
    case CAIAction::SPELLPOINTNODEC:
    case CAIAction::BATTLESONG:
        return true;
    default:
        return false;
    }
}

bool CMessageAddAction::PeerMayAct() const {
    if (m_senderPlayerId == -1) return true;
    CGameObject* source = FindObject(m_callerId);
    if (source == nullptr || FindScriptable(m_targetId) == nullptr) {
        SDL_Log("Action %d from player %d for object %d refused: the source %d or the target is not there",
                m_action.m_actionId, m_senderPlayerId, m_targetId, m_callerId);
        return false;
    }
    const CNetwork* network = g_pKorvanQuorin != nullptr ? &g_pKorvanQuorin->m_cNetwork : nullptr;
    const int32_t host = network != nullptr && network->m_nHostSlot != CNetwork::NO_HOST
                             ? network->GetRawPlayerID(network->m_nHostSlot)
                             : 0;
    if (host > 0 && m_senderPlayerId == host) return true;
    if (source->m_remotePlayerID == m_senderPlayerId) {
        if (IsPlayerOrder(m_action.m_actionId)) return true;
        SDL_Log("Action %d from player %d for object %d refused: a player cannot order it", m_action.m_actionId,
                m_senderPlayerId, m_targetId);
        return false;
    }
    SDL_Log("Action %d from player %d for object %d refused: the source %d is not the sender's", m_action.m_actionId,
            m_senderPlayerId, m_targetId, m_callerId);
    return false;
}

void CMessageAddAction::Run() {
    if (!PeerMayAct()) return;
    CGameAIBase* object = FindScriptable(m_targetId);
    if (object == nullptr) return;
    // Where an action came from is what the messages say, never what it carries.
    CAIAction action(m_action);
    action.m_flags &= ~(CAIAction::FLAG_FROM_HOST | CAIAction::FLAG_FROM_PEER);
    if (m_senderPlayerId != -1) {
        const CNetwork* network = g_pKorvanQuorin != nullptr ? &g_pKorvanQuorin->m_cNetwork : nullptr;
        const int32_t host = network != nullptr && network->m_nHostSlot != CNetwork::NO_HOST
                                 ? network->GetRawPlayerID(network->m_nHostSlot)
                                 : 0;
        action.m_flags |= host > 0 && m_senderPlayerId == host ? CAIAction::FLAG_FROM_HOST : CAIAction::FLAG_FROM_PEER;
    }
    object->AddAction(action);
    object->m_bNewResponsePending = 1;
}

void CMessageClearActions::Run() {
    CGameAIBase* object = FindScriptable(m_targetId);
    if (object != nullptr) object->ClearActions(0);
}

CMessageInsertResponse::CMessageInsertResponse(const CAIResponse& response, int32_t skip, int32_t clear,
                                               int32_t callerId, int32_t targetId)
    : CMessageOf(callerId, targetId), m_skip(skip), m_clear(clear) {
    m_response.Add(response);
    m_response.m_weight = response.m_weight;
}

void CMessageInsertResponse::Run() {
    CGameAIBase* object = FindScriptable(m_targetId);
    if (object != nullptr) object->InsertResponse(m_response, m_skip, m_clear);
}

void CMessageSetTrigger::Run() {
    CGameAIBase* object = FindScriptable(m_targetId);
    if (m_senderPlayerId != FROM_THIS_MACHINE) {
        const CNetwork* network = g_pQuorin != nullptr ? &g_pQuorin->m_cNetwork : nullptr;
        const int32_t host = network != nullptr && network->m_nHostSlot != CNetwork::NO_HOST
                                 ? network->GetRawPlayerID(network->m_nHostSlot)
                                 : 0;
        const CGameObject* source = FindObject(m_callerId);
        const bool entitled = source != nullptr &&
                              (source->m_remotePlayerID == m_senderPlayerId || (host > 0 && m_senderPlayerId == host));
        if (object == nullptr || !entitled) {
            SDL_Log("Trigger %d from player %d for object %d refused: the source %d is not the sender's",
                    m_trigger.m_triggerId, m_senderPlayerId, m_targetId, m_callerId);
            return;
        }
    }
    if (object != nullptr) object->SetTrigger(m_trigger);
}

void CMessageSetVariable::Run() {
    if (!AreaObjectMessageAccepted(m_senderPlayerId, FindObject(m_targetId), "Variable")) return;
    CVariableHash* table = CGameAIBase::GetVariableTable(m_scope, FindObject(m_targetId));
    if (table == nullptr) return;
    const CString name = CVariableHash::StoredName(m_name);
    CVariable* variable = table->FindKey(name);
    if (variable != nullptr) {
        // The sum wraps like the 32-bit value it is stored in.
        variable->m_intValue =
            m_add == 1
                ? static_cast<int32_t>(static_cast<uint32_t>(variable->m_intValue) + static_cast<uint32_t>(m_value))
                : m_value;
        return;
    }
    CVariable record;
    record.SetName(name);
    record.m_intValue = m_value;
    table->AddKey(record);
}

void CMessageSetVariableAll::Run() {
    CVariableHash* table = CGameAIBase::GetVariableTable(m_scope, FindObject(m_targetId));
    if (table == nullptr) return;
    CVariable record = m_variable;
    // AddKey overwrites the variable of the same name with every field of the record.
    table->AddKey(record);
}

CMessageInsertAction::CMessageInsertAction(const CAIAction& action, int32_t callerId, int32_t targetId)
    : CMessageOf(callerId, targetId), m_action(action) {}

void CMessageInsertAction::Run() {
    CGameAIBase* object = FindScriptable(m_targetId);
    if (object == nullptr) return;
    if ((m_action.m_flags & CAIAction::FLAG_HANDED_OVER) != 0) object->ClearActions(1);
    object->InsertAction(m_action);
    object->m_bNewResponsePending = 1;
}

void CMessageSetInCutScene::Run() {
    CGameAIBase* object = FindScriptable(m_targetId);
    if (object != nullptr) object->m_bInCutScene = m_value;
}

CMessageSetLastAttacker::CMessageSetLastAttacker(const CAIObjectType& attacker, int32_t callerId, int32_t targetId)
    : CMessageOf(callerId, targetId) {
    m_attacker.Set(attacker);
}

void CMessageSetLastAttacker::Run() {
    CGameSprite* creature = FindCreature(m_targetId);
    if (creature != nullptr) creature->m_lAttacker.Set(m_attacker);
}

CMessageSetLastObject::CMessageSetLastObject(const CAIObjectType& object, int16_t triggerId, int32_t callerId,
                                             int32_t targetId)
    : CMessageOf(callerId, targetId), m_triggerId(triggerId) {
    m_object.Set(object);
}

void CMessageSetLastObject::Run() {
    CGameAIBase* object = FindScriptable(m_targetId);
    if (object == nullptr) return;
    if (object->GetObjectType() == CGameObject::TYPE_SPRITE &&
        (static_cast<CGameSprite*>(object)->m_generalState & CGameSprite::STATE_PETRIFIED) != 0)
        return;
    object->RememberedObject(m_triggerId).Set(m_object);
    object->RememberedObjectSent(m_triggerId).Set(m_object);
}

void CMessageUpdateReaction::Run() {
    CGameSprite* creature = FindCreature(m_targetId);
    if (creature != nullptr) creature->m_reactionBase = static_cast<uint8_t>(m_reaction & 0xFF);
}

void CMessageUpdateScript::Run() {
    CGameAIBase* object = FindScriptable(m_targetId);
    if (object == nullptr) return;
    CAIScript* script = new CAIScript(m_script, 1);
    object->SetScript(m_level, script);
    // A level without a slot keeps nothing: the script is still ours.
    if (CGameAIBase::ScriptSlot(m_level) < 0) delete script;
}
