#include "net/cmessagecreature.h"

#include <SDL.h>

#include <algorithm>
#include <vector>

#include "app/ckorvanquorin.h"
#include "area/cgamearea.h"
#include "core/ByteReader.h"
#include "creature/objcreature.h"
#include "effect/cgameeffect.h"
#include "fx/cprojectile.h"
#include "game/vangame.h"
#include "net/QuNetwork.h"
#include "net/cmessageareaobject.h"
#include "object/cgameaibase.h"
#include "object/cgameobjectarray.h"

CMessageAddEffect::~CMessageAddEffect() { delete m_effect; }

void CMessageAddEffect::Run() {
    CGameAIBase* object = FindScriptable(m_targetId);
    if (object == nullptr) return;
    CGameEffect* effect = m_effect;
    m_effect = nullptr;
    object->AddEffect(effect, CGameAIBase::EFFECT_LIST_TIMED, m_force, 1);
}

void CMessageSetActive::Run() {
    CGameSprite* creature = FindCreature(m_targetId);
    if (creature != nullptr) creature->SetActiveAI(m_value);
}

void CMessageSetSound::Run() {
    CGameSprite* creature = FindCreature(m_targetId);
    if (creature != nullptr && m_slot < CGameSprite::SOUND_SLOTS)
        creature->m_baseStats.m_speech[m_slot] = static_cast<uint32_t>(m_stringRef);
}

void CMessageResetMorale::Run() {
    CGameSprite* creature = FindCreature(m_targetId);
    if (creature == nullptr) return;
    creature->m_nMoraleFailure = m_failure;
    creature->m_baseStats.m_moraleBreak = static_cast<uint8_t>(m_failure);
    creature->m_nMoraleAI = m_moraleAI < CGameSprite::MORALEAI_PANIC   ? CGameSprite::MORALEAI_PANIC
                            : m_moraleAI > CGameSprite::MORALEAI_COCKY ? CGameSprite::MORALEAI_COCKY
                                                                       : m_moraleAI;
    if (m_failure != 0) {
        creature->m_baseStats.m_morale = 0;
        creature->m_baseStats.m_generalState |= CGameSprite::STATE_PANIC;
        creature->m_generalState |= CGameSprite::STATE_PANIC;
    } else {
        creature->m_baseStats.m_generalState &= ~CGameSprite::STATE_PANIC;
        creature->m_generalState &= ~CGameSprite::STATE_PANIC;
        creature->m_baseStats.m_morale = CGameSprite::MORALE_BASE;
    }
}

void CMessageDisableAI::Run() {
    CGameAIBase* object = FindScriptable(m_targetId);
    if (object != nullptr) object->m_bAIDisabled = m_value;
}

CMessageSpriteUpdate::CMessageSpriteUpdate(CGameSprite* creature, int32_t callerId, int32_t targetId)
    : CMessage(callerId, targetId), m_bFilled(creature != nullptr ? 1 : 0) {
    if (creature == nullptr) return;
    m_typeAI.Set(*creature->GetAIType());
    m_liveTypeAI.Set(creature->m_liveTypeAI);
    m_startTypeAI.Set(creature->m_startTypeAI);
}

void CMessageSpriteUpdate::Run() {
    CGameSprite* creature = FindCreature(m_targetId);
    if (creature == nullptr || !m_bFilled) return;
    CAIObjectType current;
    current.Set(m_typeAI);
    current.m_instance = creature->m_id; // the creature's handle on this machine
    creature->SetAIType(current, 0, 0);
    creature->m_liveTypeAI.Set(m_liveTypeAI);
    creature->m_startTypeAI.Set(m_startTypeAI);
}

void CMessageMoveGlobal::MarshalMessage(uint8_t** data, uint32_t* length) {
    std::vector<uint8_t> out;
    MarshalObjectRef(out, m_targetId);
    const int size = std::min(m_area.GetLength(), 8);
    out.push_back(static_cast<uint8_t>(size));
    const char* name = m_area;
    out.insert(out.end(), name, name + size);
    PutWire<int32_t>(out, m_point.x);
    PutWire<int32_t>(out, m_point.y);
    HandOver(out, data, length);
}

bool CMessageMoveGlobal::UnmarshalMessage(const uint8_t* body, uint32_t length, int32_t senderPlayerId) {
    if (body == nullptr) return false;
    CByteReader reader(body, length);
    const int32_t target = UnmarshalObjectRef(reader);
    const uint8_t size = reader.U8();
    if (size > 8) return false;
    char name[9] = {};
    reader.Read(name, size);
    const auto x = static_cast<int32_t>(reader.U32());
    const auto y = static_cast<int32_t>(reader.U32());
    if (reader.Failed() || reader.Remaining() != 0 || target == -1) return false;
    m_targetId = target;
    m_area = CString(name);
    m_point = CPoint(x, y);
    m_senderPlayerId = senderPlayerId;
    return true;
}

void CMessageMoveGlobal::Run() {
    CGameSprite* creature = FindCreature(m_targetId);
    if (creature == nullptr || !AreaObjectMessageAccepted(m_senderPlayerId, creature, "Global move")) return;
    creature->LeaveAreaGlobal(m_area, m_point);
}

void CMessageMakeGlobal::Run() {
    CGameSprite* creature = FindCreature(m_targetId);
    if (creature != nullptr) creature->MakeGlobal(false);
}

void CMessageVisualEffect::Run() {
    CGameSprite* creature = FindCreature(m_targetId);
    if (creature == nullptr || m_kind != KIND_IMAGE) return;
    creature->m_bInvisibilityShown = m_value != 0 ? 1 : 0;
    if (m_value != 0) {
        creature->m_generalState |= CGameSprite::STATE_INVISIBLE;
        creature->m_baseStats.m_generalState |= CGameSprite::STATE_INVISIBLE;
    } else {
        creature->m_generalState &= ~CGameSprite::STATE_INVISIBLE;
        creature->m_baseStats.m_generalState &= ~CGameSprite::STATE_INVISIBLE;
    }
}

void CMessageSetSequence::Run() {
    CGameSprite* creature = FindCreature(m_targetId);
    if (creature != nullptr) creature->SetSequence(m_sequence);
}

void CMessageSetCurrentActionId::Run() {
    CGameSprite* creature = FindCreature(m_targetId);
    if (creature != nullptr) creature->m_nAnnouncedActionId = m_actionId;
}

void CMessageSetDirection::Run() {
    CGameSprite* creature = FindCreature(m_targetId);
    if (creature == nullptr) return;
    const int16_t direction = creature->GetDirection(m_point);
    creature->m_nDirection = direction;
    creature->m_nNewDirection = direction;
    if (creature->m_animation != nullptr) creature->m_animation->ChangeDirection(direction);
}

void CMessageFireProjectile::Run() {
    if (g_pKorvanQuorin == nullptr || g_pKorvanQuorin->m_cNetwork.m_bSessionOpen == 0) return;
    CGameAIBase* firer = FindScriptable(m_callerId);
    if (firer == nullptr || firer->m_pArea == nullptr) return;
    if (firer->m_remotePlayerID == g_pKorvanQuorin->m_cNetwork.m_idLocalPlayer) return;
    CProjectile* projectile = CProjectile::DecodeProjectile(m_projectileNumber, firer);
    projectile->Fire(firer->m_pArea, firer->m_id, m_target, m_point, m_height, 0);
}

void CMessageAddClairvoyance::MarshalMessage(uint8_t** data, uint32_t* length) {
    const CGameObject* creature = FindObject(m_targetId);
    *length = WIRE_LENGTH;
    *data = new uint8_t[WIRE_LENGTH];
    const int32_t fields[5] = {creature != nullptr ? creature->m_remotePlayerID : 0,
                               creature != nullptr ? creature->m_remoteObjectID : -1, m_point.x, m_point.y, m_duration};
    for (int field = 0; field < 5; ++field)
        for (int i = 0; i < 4; ++i)
            (*data)[field * 4 + i] = static_cast<uint8_t>(static_cast<uint32_t>(fields[field]) >> (8 * i));
}

bool CMessageAddClairvoyance::UnmarshalMessage(const uint8_t* message, uint32_t length) {
    CByteReader reader(message, length);
    reader.Skip(CNetwork::SPEC_MSG_HEADER_LENGTH);
    const int32_t player = static_cast<int32_t>(reader.U32());
    const int32_t object = static_cast<int32_t>(reader.U32());
    const int32_t x = static_cast<int32_t>(reader.U32());
    const int32_t y = static_cast<int32_t>(reader.U32());
    const int32_t duration = static_cast<int32_t>(reader.U32());
    if (reader.Failed()) return false;
    int local = -1;
    CVanGame* game = g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->m_pObjectGame : nullptr;
    m_targetId = game != nullptr && game->m_remoteObjectArray.Find(player, object, local) ? local : -1;
    m_callerId = m_targetId;
    m_point = CPoint(x, y);
    m_duration = duration;
    return true;
}

void CMessageAddClairvoyance::Run() {
    CGameSprite* creature = CGameSprite::FindByHandle(m_targetId);
    if (creature == nullptr || creature->m_pArea == nullptr) {
        SDL_Log("Clairvoyance dropped: creature %d is not in an area", m_targetId);
        return;
    }
    creature->m_pArea->AddClairvoyanceFromPeer(m_senderPlayerId, m_targetId, m_point, m_duration);
}

void CMessageSetPath::Run() {
    CGameSprite* creature = FindCreature(m_targetId);
    if (creature == nullptr) return;
    if (m_nCount < 1 || static_cast<size_t>(m_nCount) > m_steps.size() ||
        !creature->SetPath(m_steps.data(), m_nCount)) {
        SDL_Log("Path for creature %d refused: %d steps declared, %zu carried", m_targetId, m_nCount, m_steps.size());
    }
}

void CMessageDropPath::Run() {
    CGameSprite* creature = FindCreature(m_targetId);
    if (creature == nullptr) return;
    creature->DropPath();
    creature->DropSearchRequest();
    if (creature->m_nSequence == CGameSprite::SEQ_WALK) creature->SetSequence(CGameSprite::SEQ_READY);
    creature->m_bSpriteUpdateOwed = 1;
}

void CMessageUpdateImmunities::Run() {
    CGameSprite* creature = FindCreature(m_targetId);
    // The machine that ran the pass already holds the list.
    if (creature == nullptr || creature->m_derivedStats.m_cImmunitiesAIType == m_immunities) return;
    creature->m_derivedStats.m_cImmunitiesAIType = m_immunities;
}

void CMessageSetAISpeed::Run() {
    CGameSprite* creature = FindCreature(m_targetId);
    if (creature == nullptr) return;
    if (m_speed != CGameObject::AI_SPEED_HASTED && m_speed != CGameObject::AI_SPEED_NORMAL &&
        m_speed != CGameObject::AI_SPEED_SLOWED)
        return;
    creature->m_AISpeed = m_speed;
}

void CMessageStopEscapeArea::Run() {
    CGameSprite* creature = FindCreature(m_targetId);
    if (creature != nullptr) creature->m_bEscapingArea = 0;
}

void CMessageSetCurrentArea::Run() {
    CGameSprite* creature = FindCreature(m_targetId);
    if (creature != nullptr) creature->m_currentArea = m_area;
}

CMessageStopActions::CMessageStopActions(int32_t callerId, int32_t targetId) : CMessage(callerId, targetId) {
    Stop(FindCreature(targetId));
}

void CMessageStopActions::Stop(CGameSprite* creature) {
    if (creature == nullptr) return;
    creature->DropPath();
    creature->DropSearchRequest();
    creature->ClearActions(0);
    creature->SetCurrAction(CAIAction::NULL_ACTION);
    creature->SetSequence(CGameSprite::SEQ_READY);
    creature->m_ptDestMarker = CPoint(-1, -1);
}

void CMessageStopActions::Run() { Stop(FindCreature(m_targetId)); }

void CMessageStartFollow::Run() {
    CGameSprite* creature = FindCreature(m_targetId);
    if (creature == nullptr) return;
    creature->m_bFollowing = 1;
    creature->m_followLeaderId = m_leaderId;
}

void CMessageStopFollow::Run() {
    CGameSprite* creature = FindCreature(m_targetId);
    if (creature == nullptr) return;
    creature->m_bFollowing = 0;
    creature->m_followLeaderId = -1;
}
