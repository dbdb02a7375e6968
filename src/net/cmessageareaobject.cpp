#include "net/cmessageareaobject.h"

#include <SDL.h>

#include "app/ckorvanquorin.h"
#include "area/cgamecontainer.h"
#include "area/cgamedoor.h"
#include "area/cgamespawning.h"
#include "area/cgamestatic.h"
#include "area/cgametrigger.h"
#include "audio/QuSound.h"
#include "net/QuNetwork.h"
#include "object/cgameaibase.h"

namespace {

// The static's stopped bit.
constexpr uint32_t STATIC_STOPPED = 0x8;

bool FromElsewhere(int32_t senderPlayerId) {
    return senderPlayerId != 0 && g_pKorvanQuorin != nullptr && g_pKorvanQuorin->IsMultiplayer();
}

template <class T> T* FindOfType(CGameObject* object, uint8_t type) {
    return object != nullptr && object->GetObjectType() == type ? static_cast<T*>(object) : nullptr;
}

// A container's flags as a message from another machine may leave them: only the bits in mask
// change.
uint32_t PeerFlags(uint32_t held, uint32_t sent, uint32_t mask, int32_t senderPlayerId) {
    return senderPlayerId == 0 ? sent : (held & ~mask) | (sent & mask);
}

} // namespace

bool AreaObjectMessageAccepted(int32_t senderPlayerId, const CGameObject* object, const char* what) {
    if (!FromElsewhere(senderPlayerId)) return true;
    const CNetwork& network = g_pKorvanQuorin->m_cNetwork;
    const int32_t hostId = network.m_nHostSlot != CNetwork::NO_HOST ? network.GetRawPlayerID(network.m_nHostSlot) : 0;
    if (hostId > 0 && senderPlayerId == hostId) return true;
    if (object != nullptr && object->m_remotePlayerID == senderPlayerId) return true;
    SDL_Log("%s from player %d dropped: the player controls neither the object nor the game", what, senderPlayerId);
    return false;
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
    if (door == nullptr) {
        if (FromElsewhere(m_senderPlayerId)) SDL_Log("Door request for %d dropped: not a door", m_targetId);
        return;
    }
    // The request speaks for its issuer, so the issuer's controller (or the host) must send it.
    CGameObject* caller = FindObject(m_callerId);
    if (!AreaObjectMessageAccepted(m_senderPlayerId, caller, "Door request")) return;
    const bool open = (door->m_dwFlags & CGameDoor::FLAG_OPEN) != 0;
    if (open == (m_open != 0)) return;
    const bool notCreature = caller == nullptr || caller->GetObjectType() != CGameObject::TYPE_SPRITE;
    door->ToggleDoor(caller != nullptr ? *caller->GetAIType() : CAIObjectType(), notCreature ? 1 : 0);
}

CMessageDoorStatus::CMessageDoorStatus(CGameDoor* door, int32_t callerId, int32_t targetId)
    : CMessage(callerId, targetId), m_open((door->m_dwFlags & CGameDoor::FLAG_OPEN) != 0 ? 1 : 0),
      m_flags(door->m_dwFlags), m_trapActivated(door->m_trap.m_activated), m_trapDetected(door->m_trap.m_detected) {}

void CMessageDoorStatus::Run() {
    CGameDoor* door = FindOfType<CGameDoor>(FindObject(m_targetId), CGameObject::TYPE_DOOR);
    if (door == nullptr) {
        if (FromElsewhere(m_senderPlayerId)) SDL_Log("Door status for %d dropped: not a door", m_targetId);
        return;
    }
    if (!AreaObjectMessageAccepted(m_senderPlayerId, door, "Door status")) return;
    uint32_t flags = m_flags;
    if (FromElsewhere(m_senderPlayerId)) flags = (door->m_dwFlags & ~DOOR_FLAGS) | (m_flags & DOOR_FLAGS);
    // The open bit travels twice; the flags word must agree with the state that is applied.
    const uint8_t open = m_open != 0 ? 1 : 0;
    flags = open != 0 ? (flags | CGameDoor::FLAG_OPEN) : (flags & ~CGameDoor::FLAG_OPEN);
    door->OnDoorStatusUpdate(open, flags, m_trapActivated != 0 ? 1 : 0, m_trapDetected != 0 ? 1 : 0);
}

void CMessageSetDrawPoly::MarshalMessage(uint8_t** data, uint32_t* length) {
    CGameObject* object = FindObject(m_targetId);
    const int32_t player = object != nullptr ? object->m_remotePlayerID : 0;
    const int32_t id = object != nullptr ? object->m_remoteObjectID : -1;
    *length = 10;
    *data = new uint8_t[*length];
    for (int i = 0; i < 4; ++i) {
        (*data)[i] = static_cast<uint8_t>(static_cast<uint32_t>(player) >> (8 * i));
        (*data)[4 + i] = static_cast<uint8_t>(static_cast<uint32_t>(id) >> (8 * i));
    }
    (*data)[8] = static_cast<uint8_t>(static_cast<uint16_t>(m_ticks));
    (*data)[9] = static_cast<uint8_t>(static_cast<uint16_t>(m_ticks) >> 8);
}

void CMessageSetDrawPoly::Announce(int32_t objectId, int16_t held, int16_t ticks) {
    if (ticks == held || g_pKorvanQuorin == nullptr || g_pKorvanQuorin->m_cMessageHandler.m_bInSetDrawPoly != 0) return;
    g_pKorvanQuorin->m_cMessageHandler.AddMessage(new CMessageSetDrawPoly(ticks, objectId, objectId), 0);
}

void CMessageSetDrawPoly::Run() {
    CGameObject* object = FindObject(m_targetId);
    if (object == nullptr || g_pKorvanQuorin == nullptr) return;
    if (!AreaObjectMessageAccepted(m_senderPlayerId, object, "Highlight")) return;
    CMessageHandler& handler = g_pKorvanQuorin->m_cMessageHandler;
    handler.m_bInSetDrawPoly = 1;
    switch (object->GetObjectType()) {
    case CGameObject::TYPE_DOOR:
        static_cast<CGameDoor*>(object)->SetDrawPoly(m_ticks);
        break;
    case CGameObject::TYPE_TRIGGER:
        static_cast<CGameTrigger*>(object)->SetDrawPoly(m_ticks);
        break;
    case CGameObject::TYPE_CONTAINER:
        static_cast<CGameContainer*>(object)->SetDrawPoly(m_ticks);
        break;
    default:
        break;
    }
    handler.m_bInSetDrawPoly = 0;
}

void CMessagePlaySoundRef::Run() {
    CGameObject* object = FindObject(m_targetId);
    if (object == nullptr || object->m_pArea == nullptr) return;
    CSound sound;
    sound.SetResRef(m_sound, 1, 1);
    sound.SetChannel(m_flag1, reinterpret_cast<uintptr_t>(object->m_pArea));
    sound.SetFireForget(m_flag2);
    sound.Play(object->m_pos.x, object->m_pos.y, object->m_posZ, 0);
}

void CMessageUnlock::Run() {
    CGameObject* object = FindObject(m_targetId);
    CGameDoor* door = FindOfType<CGameDoor>(object, CGameObject::TYPE_DOOR);
    CGameContainer* container = FindOfType<CGameContainer>(object, CGameObject::TYPE_CONTAINER);
    if (door == nullptr && container == nullptr) {
        if (FromElsewhere(m_senderPlayerId)) SDL_Log("Lock change for %d dropped: no door or container", m_targetId);
        return;
    }
    if (!AreaObjectMessageAccepted(m_senderPlayerId, object, "Lock change")) return;
    if (door != nullptr) {
        // Another machine may only lock or unlock a door.
        door->m_dwFlags = FromElsewhere(m_senderPlayerId)
                              ? (door->m_dwFlags & ~CGameDoor::FLAG_LOCKED) | (m_flags & CGameDoor::FLAG_LOCKED)
                              : m_flags;
    }
    if (container != nullptr)
        container->m_dwFlags =
            PeerFlags(container->m_dwFlags, m_flags, CMessageContainerStatus::PEER_FLAGS, m_senderPlayerId);
}

void CMessageTriggerStatus::Run() {
    CGameTrigger* region = FindOfType<CGameTrigger>(FindObject(m_targetId), CGameObject::TYPE_TRIGGER);
    if (region == nullptr) {
        if (FromElsewhere(m_senderPlayerId)) SDL_Log("Region status for %d dropped: not a region", m_targetId);
        return;
    }
    if (!AreaObjectMessageAccepted(m_senderPlayerId, region, "Region status")) return;
    region->m_dwFlags = FromElsewhere(m_senderPlayerId) ? (region->m_dwFlags & ~CGameTrigger::FLAGS_SWITCHED_OFF) |
                                                              (m_flags & CGameTrigger::FLAGS_SWITCHED_OFF)
                                                        : m_flags;
    region->m_trap.m_activated = m_trapActivated;
    region->m_trap.m_detected = m_trapDetected;
}

void CMessageContainerStatus::Run() {
    CGameContainer* container = FindOfType<CGameContainer>(FindObject(m_targetId), CGameObject::TYPE_CONTAINER);
    if (container == nullptr || !AreaObjectMessageAccepted(m_senderPlayerId, container, "Container change")) return;
    container->m_dwFlags = PeerFlags(container->m_dwFlags, m_flags, PEER_FLAGS, m_senderPlayerId);
    container->m_trap.m_activated = m_trapActivated;
    container->m_trap.m_detected = m_trapDetected;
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
