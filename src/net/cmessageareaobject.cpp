#include "net/cmessageareaobject.h"

#include <SDL.h>

#include "app/Quorin.h"
#include "area/cgamecontainer.h"
#include "area/cgamedoor.h"
#include "area/cgamespawning.h"
#include "area/cgamestatic.h"
#include "area/cgametrigger.h"
#include "object/cgameaibase.h"

namespace {

// The static's stopped bit.
constexpr uint32_t STATIC_STOPPED = 0x8;

template <class T> T* FindOfType(CGameObject* object, uint8_t type) {
    return object != nullptr && object->GetObjectType() == type ? static_cast<T*>(object) : nullptr;
}

// A container's flags as a message from another machine may leave them: only the bits in mask
// change.
uint32_t PeerFlags(uint32_t held, uint32_t sent, uint32_t mask, int32_t senderPlayerId) {
    return senderPlayerId == 0 ? sent : (held & ~mask) | (sent & mask);
}

} // namespace

bool MessageAcceptedFrom(int32_t senderPlayerId, const CGameObject& object) {
    if (senderPlayerId == 0 || g_pQuorin == nullptr || !g_pQuorin->IsMultiplayer()) return true;
    const CNetwork& network = g_pQuorin->m_cNetwork;
    const int32_t host = network.m_nHostSlot != CNetwork::NO_HOST ? network.GetRawPlayerID(network.m_nHostSlot) : 0;
    return (host > 0 && senderPlayerId == host) || senderPlayerId == object.m_remotePlayerID;
}

void CMessageDoorOpen::MarshalMessage(uint8_t** data, uint32_t* length) {
    // The controlling machine knows the door by its own id, which the door records here.
    CGameObject* door = FindObject(m_targetId);
    const int32_t player = door != nullptr ? door->m_remotePlayerID : 0;
    const int32_t object = door != nullptr ? door->m_remoteObjectID : -1;
    *length = 9;
    *data = new uint8_t[*length];
    for (int i = 0; i < 4; ++i) {
        (*data)[i] = static_cast<uint8_t>(static_cast<uint32_t>(player) >> (8 * i));
        (*data)[4 + i] = static_cast<uint8_t>(static_cast<uint32_t>(object) >> (8 * i));
    }
    (*data)[8] = m_open;
}

void CMessageDoorOpen::Run() {
    CGameDoor* door = FindOfType<CGameDoor>(FindObject(m_targetId), CGameObject::TYPE_DOOR);
    if (door == nullptr) return;
    const bool open = (door->m_dwFlags & CGameDoor::FLAG_OPEN) != 0;
    if (open == (m_open != 0)) return;
    CGameObject* caller = FindObject(m_callerId);
    const bool notCreature = caller == nullptr || caller->GetObjectType() != CGameObject::TYPE_SPRITE;
    door->ToggleDoor(caller != nullptr ? *caller->GetAIType() : CAIObjectType(), notCreature ? 1 : 0);
}

CMessageDoorStatus::CMessageDoorStatus(CGameDoor* door, int32_t callerId, int32_t targetId)
    : CMessage(callerId, targetId), m_flags(door->m_dwFlags), m_trapActivated(door->m_trap.m_activated) {}

void CMessageDoorStatus::Run() {
    CGameDoor* door = FindOfType<CGameDoor>(FindObject(m_targetId), CGameObject::TYPE_DOOR);
    if (door == nullptr) return;
    door->m_dwFlags = m_flags;
    door->m_trap.m_activated = m_trapActivated;
}

void CMessageUnlock::Run() {
    CGameObject* object = FindObject(m_targetId);
    if (CGameDoor* door = FindOfType<CGameDoor>(object, CGameObject::TYPE_DOOR)) door->m_dwFlags = m_flags;
    if (CGameContainer* container = FindOfType<CGameContainer>(object, CGameObject::TYPE_CONTAINER)) {
        if (!MessageAcceptedFrom(m_senderPlayerId, *container)) return;
        container->m_dwFlags =
            PeerFlags(container->m_dwFlags, m_flags, CMessageContainerStatus::PEER_FLAGS, m_senderPlayerId);
    }
}

void CMessageTriggerStatus::Run() {
    CGameTrigger* region = FindOfType<CGameTrigger>(FindObject(m_targetId), CGameObject::TYPE_TRIGGER);
    if (region == nullptr) return;
    region->m_dwFlags = m_flags;
    region->m_trap.m_activated = m_trapActivated;
    region->m_trap.m_detected = m_trapDetected;
}

void CMessageContainerStatus::Run() {
    CGameContainer* container = FindOfType<CGameContainer>(FindObject(m_targetId), CGameObject::TYPE_CONTAINER);
    if (container == nullptr || !MessageAcceptedFrom(m_senderPlayerId, *container)) return;
    container->m_dwFlags = PeerFlags(container->m_dwFlags, m_flags, PEER_FLAGS, m_senderPlayerId);
    container->m_trap.m_activated = m_trapActivated;
    container->m_trap.m_detected = m_trapDetected;
}

void CMessageSetDrawPoly::Run() {
    CGameObject* object = FindObject(m_targetId);
    s_applying = true;
    if (CGameDoor* door = FindOfType<CGameDoor>(object, CGameObject::TYPE_DOOR)) door->SetDrawPoly(m_ticks);
    if (CGameContainer* container = FindOfType<CGameContainer>(object, CGameObject::TYPE_CONTAINER))
        container->SetDrawPoly(m_ticks);
    if (CGameTrigger* region = FindOfType<CGameTrigger>(object, CGameObject::TYPE_TRIGGER))
        region->SetDrawPoly(m_ticks);
    s_applying = false;
}

void CMessageSetForceActionPick::Run() {
    CGameAIBase* object = FindScriptable(m_targetId);
    if (object != nullptr) object->m_bForceScriptPass = m_value;
}

void CMessageSpawnPtActivate::Run() {
    CGameSpawning* point = FindOfType<CGameSpawning>(FindObject(m_targetId), CGameObject::TYPE_SPAWNING);
    if (point != nullptr) point->m_header.m_enabled = m_enabled;
}

void CMessageSpawnPtSpawn::Run() {
    CGameSpawning* point = FindOfType<CGameSpawning>(FindObject(m_targetId), CGameObject::TYPE_SPAWNING);
    if (point == nullptr) return;
    SDL_Log("Spawn point %d asked to spawn at (%d, %d): spawning is not built yet", m_targetId, m_point.x, m_point.y);
}

void CMessageStaticStart::Run() {
    CGameStatic* animation = FindOfType<CGameStatic>(FindObject(m_targetId), CGameObject::TYPE_STATIC);
    if (animation == nullptr) return;
    if (m_start != 0) {
        animation->m_header.m_flags &= ~STATIC_STOPPED;
    } else {
        animation->m_header.m_flags |= STATIC_STOPPED;
    }
}

void CMessageStaticSequence::Run() {
    CGameStatic* animation = FindOfType<CGameStatic>(FindObject(m_targetId), CGameObject::TYPE_STATIC);
    if (animation != nullptr) animation->m_header.m_sequence = m_sequence;
}

void CMessageStaticPalette::Run() {
    CGameStatic* animation = FindOfType<CGameStatic>(FindObject(m_targetId), CGameObject::TYPE_STATIC);
    if (animation != nullptr) m_palette.GetResRef(animation->m_header.m_palette);
}
