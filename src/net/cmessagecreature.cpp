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
#include "object/cgameaibase.h"
#include "object/cgameobjectarray.h"

CMessageAddEffect::~CMessageAddEffect() { delete m_effect; }

namespace {

void PutU8(std::vector<uint8_t>& out, uint32_t value) { out.push_back(static_cast<uint8_t>(value)); }
void PutU16(std::vector<uint8_t>& out, uint32_t value) {
    out.push_back(static_cast<uint8_t>(value));
    out.push_back(static_cast<uint8_t>(value >> 8));
}
void PutU32(std::vector<uint8_t>& out, uint32_t value) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}
void PutI32(std::vector<uint8_t>& out, int32_t value) { PutU32(out, static_cast<uint32_t>(value)); }
void PokeU16(uint8_t* at, uint16_t value) {
    at[0] = static_cast<uint8_t>(value);
    at[1] = static_cast<uint8_t>(value >> 8);
}
void PokeU32(uint8_t* at, uint32_t value) {
    for (int i = 0; i < 4; ++i)
        at[i] = static_cast<uint8_t>(value >> (8 * i));
}

// The remote pair of an object this machine knows (0 and -1 for none).
void PutObjectHeader(std::vector<uint8_t>& out, const CGameObject* object) {
    PutI32(out, object != nullptr ? object->m_remotePlayerID : 0);
    PutI32(out, object != nullptr ? object->m_remoteObjectID : -1);
}

// The handle this machine gives an object of another machine's pair; false when it knows none.
bool MapObjectHeader(int32_t player, int32_t object, int32_t& local) {
    const CVanGame* game = g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->m_pObjectGame : nullptr;
    int found = -1;
    if (game == nullptr || !game->m_remoteObjectArray.Find(player, object, found)) return false;
    local = found;
    return true;
}

} // namespace

void CMessageAddEffect::MarshalMessage(uint8_t** data, uint32_t* length) {
    *data = nullptr;
    *length = 0;
    const CGameObject* target = FindObject(m_targetId);
    if (m_effect == nullptr || target == nullptr) return;
    const CGameEffect& effect = *m_effect;
    const CString resource = effect.m_resource.GetResRefStr();
    const uint32_t nameLength = static_cast<uint32_t>(resource.GetLength());
    std::vector<uint8_t> out;
    out.reserve(WIRE_FIXED_LENGTH + nameLength);
    PutObjectHeader(out, target);
    PutU16(out, static_cast<uint32_t>(effect.m_opcode));
    PutU8(out, static_cast<uint32_t>(effect.m_target));
    PutU8(out, static_cast<uint32_t>(effect.m_power));
    PutI32(out, effect.m_param1);
    PutI32(out, effect.m_param2);
    PutU16(out, effect.m_timing);
    PutI32(out, effect.m_duration);
    PutU8(out, effect.m_probabilityUpper);
    PutU8(out, effect.m_probabilityLower);
    PutU8(out, nameLength);
    const char* name = resource;
    out.insert(out.end(), name, name + nameLength);
    const bool dice = effect.UsesDice() != 0;
    PutI32(out, dice ? effect.m_diceCount : effect.m_maxLevel);
    PutI32(out, dice ? effect.m_diceSize : effect.m_minLevel);
    PutI32(out, effect.m_saveType);
    PutI32(out, effect.m_saveBonus);
    PutI32(out, effect.m_special);
    PutI32(out, effect.m_school);
    PutU32(out, effect.m_flags);
    PutI32(out, effect.m_param3);
    PutU16(out, static_cast<uint32_t>(effect.m_projectile));
    PutU8(out, static_cast<uint32_t>(effect.m_casterLevel));
    PutU8(out, static_cast<uint32_t>(effect.m_secondaryType));
    const CString source = effect.m_sourceRes.GetResRefStr();
    for (int i = 0; i < 8; ++i)
        PutU8(out, i < source.GetLength() ? static_cast<uint8_t>(static_cast<const char*>(source)[i]) : 0);
    PutI32(out, effect.m_sourceType);
    PutU8(out, m_force);
    PutI32(out, effect.m_sourcePoint.x);
    PutI32(out, effect.m_sourcePoint.y);
    PutObjectHeader(out, effect.m_sourceId != -1 ? FindObject(effect.m_sourceId) : nullptr);
    PutI32(out, effect.m_targetPoint.x);
    PutI32(out, effect.m_targetPoint.y);
    *length = static_cast<uint32_t>(out.size());
    *data = new uint8_t[out.size()];
    std::copy(out.begin(), out.end(), *data);
}

bool CMessageAddEffect::UnmarshalMessage(const uint8_t* message, uint32_t length, int32_t senderPlayerId) {
    CByteReader in(message, length);
    in.Skip(CNetwork::SPEC_MSG_HEADER_LENGTH);
    const int32_t targetPlayer = static_cast<int32_t>(in.U32());
    const int32_t targetObject = static_cast<int32_t>(in.U32());
    Item_effect_st block{};
    PokeU16(block.m_bytes + CGameEffect::ITEM_EFFECT_OPCODE, in.U16());
    block.m_bytes[CGameEffect::ITEM_EFFECT_TARGET] = in.U8();
    block.m_bytes[CGameEffect::ITEM_EFFECT_POWER] = in.U8();
    PokeU32(block.m_bytes + CGameEffect::ITEM_EFFECT_PARAM1, in.U32());
    PokeU32(block.m_bytes + CGameEffect::ITEM_EFFECT_PARAM2, in.U32());
    PokeU16(block.m_bytes + CGameEffect::ITEM_EFFECT_TIMING, in.U16());
    PokeU32(block.m_bytes + CGameEffect::ITEM_EFFECT_DURATION, in.U32());
    block.m_bytes[CGameEffect::ITEM_EFFECT_PROBABILITY_UPPER] = in.U8();
    block.m_bytes[CGameEffect::ITEM_EFFECT_PROBABILITY_LOWER] = in.U8();
    const uint8_t nameLength = in.U8();
    if (in.Ok() && nameLength > MAX_RESOURCE_LENGTH) {
        SDL_Log("Effect from player %d refused: a resource name of %u characters", senderPlayerId, nameLength);
        return false;
    }
    in.Read(block.m_bytes + CGameEffect::ITEM_EFFECT_RESOURCE, in.Ok() ? nameLength : 0);
    PokeU32(block.m_bytes + CGameEffect::ITEM_EFFECT_DICE_COUNT, in.U32());
    PokeU32(block.m_bytes + CGameEffect::ITEM_EFFECT_DICE_SIZE, in.U32());
    PokeU32(block.m_bytes + CGameEffect::ITEM_EFFECT_SAVE_TYPE, in.U32());
    PokeU32(block.m_bytes + CGameEffect::ITEM_EFFECT_SAVE_BONUS, in.U32());
    PokeU32(block.m_bytes + CGameEffect::ITEM_EFFECT_SPECIAL, in.U32());
    const int32_t school = static_cast<int32_t>(in.U32());
    const uint32_t flags = in.U32();
    const int32_t param3 = static_cast<int32_t>(in.U32());
    const uint16_t projectile = in.U16();
    const uint8_t casterLevel = in.U8();
    const uint8_t secondaryType = in.U8();
    char sourceRes[9];
    in.Name8(sourceRes);
    const int32_t sourceType = static_cast<int32_t>(in.U32());
    const uint8_t force = in.U8();
    const int32_t sourceX = static_cast<int32_t>(in.U32());
    const int32_t sourceY = static_cast<int32_t>(in.U32());
    const int32_t sourcePlayer = static_cast<int32_t>(in.U32());
    const int32_t sourceObject = static_cast<int32_t>(in.U32());
    const int32_t targetX = static_cast<int32_t>(in.U32());
    const int32_t targetY = static_cast<int32_t>(in.U32());
    if (in.Failed() || in.Remaining() != 0) return false;

    const CNetwork* network = g_pQuorin != nullptr ? &g_pQuorin->m_cNetwork : nullptr;
    if (network == nullptr || senderPlayerId < 1 || network->FindPlayerLocationByID(senderPlayerId, 0) == -1) {
        SDL_Log("Effect refused: player %d is not in the session", senderPlayerId);
        return false;
    }
    int32_t target = -1;
    const CGameObject* object = MapObjectHeader(targetPlayer, targetObject, target) ? FindObject(target) : nullptr;
    if (object == nullptr) {
        SDL_Log("Effect from player %d refused: no object here is (%d, %d)", senderPlayerId, targetPlayer,
                targetObject);
        return false;
    }
    // An effect runs only where its target is controlled; elsewhere it would change a copy the
    // controlling machine overwrites.
    if (object->m_remotePlayerID != network->m_idLocalPlayer) {
        SDL_Log("Effect from player %d refused: object %d is controlled by player %d", senderPlayerId, target,
                object->m_remotePlayerID);
        return false;
    }
    int32_t source = -1;
    if ((sourcePlayer != 0 || sourceObject != -1) && !MapObjectHeader(sourcePlayer, sourceObject, source)) {
        SDL_Log("Effect from player %d refused: its source (%d, %d) is unknown here", senderPlayerId, sourcePlayer,
                sourceObject);
        return false;
    }
    CGameEffect* effect =
        CGameEffect::DecodeEffect(&block, CPoint(sourceX, sourceY), source, CPoint(targetX, targetY), -1);
    effect->m_projectile = projectile;
    effect->m_school = school;
    effect->m_casterLevel = casterLevel;
    effect->m_flags = flags;
    effect->m_param3 = param3;
    effect->m_secondaryType = secondaryType;
    effect->m_sourceRes = CResRef(sourceRes);
    effect->m_sourceType = sourceType;
    delete m_effect;
    m_effect = effect;
    m_force = force;
    m_targetId = target;
    m_callerId = target;
    return true;
}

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

void CMessageMoveGlobal::Run() {
    CGameSprite* creature = FindCreature(m_targetId);
    if (creature == nullptr) return;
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
