// The actions on doors, locks and traps, and the switches of area objects: tiled objects, regions,
// spawn points, static animations and containers. Most only queue the change as a message, which
// runs where the object is controlled; the dispatch rows hand over objects of the right type.
#include "object/cgameaibase.h"

#include <cstring>

#include "app/ckorvanquorin.h"
#include "area/cgamecontainer.h"
#include "area/cgamedoor.h"
#include "area/cgamespawning.h"
#include "area/cgamestatic.h"
#include "area/cgametiledobject.h"
#include "area/cgametrigger.h"
#include "net/cmessageai.h"
#include "net/cmessageareaobject.h"
#include "object/cgameobjectarray.h"

namespace {

// The ticks a detected secret door stays highlighted.
constexpr int16_t SECRET_DOOR_HIGHLIGHT = 400;
// Region flags that forbid disarming its trap.
constexpr uint32_t REGION_NO_DISARM = 0x100 | 0x800;
// A container's disabled bit.
constexpr uint32_t CONTAINER_DISABLED = 0x20;
// A static animation's stopped bit.
constexpr uint32_t STATIC_STOPPED = 0x8;

// Tells whether another machine of a multiplayer game controls the object; in single player the
// answer is no. The object must not be null.
bool ControlledElsewhere(const CGameObject* object) {
    return g_pKorvanQuorin != nullptr && g_pKorvanQuorin->IsMultiplayer() &&
           object->m_remotePlayerID != g_pKorvanQuorin->m_cNetwork.m_idLocalPlayer;
}

// Looks the id up in the object table again, because a pointer alone doesn't show whether the
// object is still entered there.
bool StillRegistered(int32_t handle) {
    CGameObject* object = nullptr;
    return CGameObjectArray::GetDeny(handle, &object) == CGameObjectArray::SUCCESS;
}

} // namespace

// A door that is already open counts as done and raises no trigger. One controlled elsewhere gets
// only a message; otherwise the door is toggled right here.
int16_t CGameAIBase::OpenDoor(CGameDoor* door) {
    if (door == nullptr) return ACTION_ERROR;
    if ((door->m_dwFlags & CGameDoor::FLAG_OPEN) != 0) return ACTION_DONE;
    if (ControlledElsewhere(door)) {
        Post(new CMessageDoorOpen(1, m_id, door->m_id));
        return ACTION_DONE;
    }
    if (!StillRegistered(door->m_id)) return ACTION_ERROR;
    // Names this object as the one who opened the door, for the door's own scripts.
    Post(new CMessageSetTrigger(CAITrigger(CAITrigger::OPENED, *GetAIType(), 0), m_id, door->m_id));
    // Toggling only flips the state, so the test for an open door above is what keeps this call
    // from closing it. The last argument is 1 when the one acting is not a creature.
    door->ToggleDoor(*GetAIType(), GetObjectType() != TYPE_SPRITE ? 1 : 0);
    return ACTION_DONE;
}

// The mirror of OpenDoor: the same steps, with an already closed door counting as done.
int16_t CGameAIBase::CloseDoor(CGameDoor* door) {
    if (door == nullptr) return ACTION_ERROR;
    if ((door->m_dwFlags & CGameDoor::FLAG_OPEN) == 0) return ACTION_DONE;
    if (ControlledElsewhere(door)) {
        Post(new CMessageDoorOpen(0, m_id, door->m_id));
        return ACTION_DONE;
    }
    if (!StillRegistered(door->m_id)) return ACTION_ERROR;
    Post(new CMessageSetTrigger(CAITrigger(CAITrigger::CLOSED, *GetAIType(), 0), m_id, door->m_id));
    door->ToggleDoor(*GetAIType(), GetObjectType() != TYPE_SPRITE ? 1 : 0);
    return ACTION_DONE;
}

// Accepts doors and containers. A target that isn't locked still gets the forced pick, but no
// trigger and no flag message, and the action succeeds.
int16_t CGameAIBase::Unlock(CGameAIBase* target) {
    if (target == nullptr) return ACTION_ERROR;
    const uint8_t type = target->GetObjectType();
    if (type != TYPE_DOOR && type != TYPE_CONTAINER) return ACTION_ERROR;
    Post(new CMessageSetForceActionPick(1, m_id, target->m_id));
    const CAITrigger unlocked(CAITrigger::UNLOCKED, *GetAIType(), 0);
    if (type == TYPE_DOOR) {
        CGameDoor* door = static_cast<CGameDoor*>(target);
        if ((door->m_dwFlags & CGameDoor::FLAG_LOCKED) != 0) {
            Post(new CMessageSetTrigger(unlocked, m_id, door->m_id));
            // The message below carries the whole flag word, so the bit must be cleared before it
            // is built.
            door->m_dwFlags &= ~CGameDoor::FLAG_LOCKED;
            Post(new CMessageUnlock(door->m_dwFlags, m_id, door->m_id));
        }
    } else {
        CGameContainer* container = static_cast<CGameContainer*>(target);
        if ((container->m_dwFlags & CGameContainer::FLAG_LOCKED) != 0) {
            Post(new CMessageSetTrigger(unlocked, m_id, container->m_id));
            // Unlike the door, the container isn't changed here: the new flags travel in the
            // message, and m_dwFlags keeps the lock bit until that has run.
            Post(new CMessageUnlock(container->m_dwFlags & ~CGameContainer::FLAG_LOCKED, m_id, container->m_id));
        }
    }
    return ACTION_DONE;
}

// Follows the steps of Unlock with the bit set instead of cleared, and likewise reports only a
// real change.
int16_t CGameAIBase::Lock(CGameAIBase* target) {
    if (target == nullptr) return ACTION_ERROR;
    const uint8_t type = target->GetObjectType();
    if (type != TYPE_DOOR && type != TYPE_CONTAINER) return ACTION_ERROR;
    Post(new CMessageSetForceActionPick(1, m_id, target->m_id));
    // Scripts that wait for a lock change listen to UNLOCKED, whichever way it went.
    const CAITrigger changed(CAITrigger::UNLOCKED, *GetAIType(), 0);
    if (type == TYPE_DOOR) {
        CGameDoor* door = static_cast<CGameDoor*>(target);
        if ((door->m_dwFlags & CGameDoor::FLAG_LOCKED) == 0) {
            Post(new CMessageSetTrigger(changed, m_id, door->m_id));
            door->m_dwFlags |= CGameDoor::FLAG_LOCKED;
            Post(new CMessageUnlock(door->m_dwFlags, m_id, door->m_id));
        }
    } else {
        CGameContainer* container = static_cast<CGameContainer*>(target);
        if ((container->m_dwFlags & CGameContainer::FLAG_LOCKED) == 0) {
            Post(new CMessageSetTrigger(changed, m_id, container->m_id));
            // The flags are computed for the message alone; the container's own copy is left as it
            // is.
            Post(new CMessageUnlock(container->m_dwFlags | CGameContainer::FLAG_LOCKED, m_id, container->m_id));
        }
    }
    return ACTION_DONE;
}

// A door without the secret flag is no error: nothing happens and the action is done.
int16_t CGameAIBase::DetectSecretDoor(CGameDoor* door) {
    if (door == nullptr || !StillRegistered(door->m_id)) return ACTION_ERROR;
    if ((door->m_dwFlags & CGameDoor::FLAG_SECRET) == 0) return ACTION_DONE;
    // Comes before the test for a found door, so a door found earlier lights up again on each
    // call.
    door->SetDrawPoly(SECRET_DOOR_HIGHLIGHT);
    if ((door->m_dwFlags & CGameDoor::FLAG_FOUND) != 0) return ACTION_DONE;
    door->m_dwFlags |= CGameDoor::FLAG_FOUND;
    // Built after the found flag is set, so that the status taken from the door includes it.
    Post(new CMessageDoorStatus(door, m_id, door->m_id));
    return ACTION_DONE;
}

// Gives the door the name of its travel region from the action's first string, then brings the
// region in line with the door.
int16_t CGameAIBase::AttachTransitionToDoor(CGameDoor* door) {
    if (door == nullptr) return ACTION_ERROR;
    // The name field holds 32 bytes; a longer name keeps its first 32, and nothing past the
    // string's own end is read.
    const char* name = m_curAction.m_string1;
    const size_t length = strnlen(name, CGameDoor::TRAVEL_TRIGGER_LENGTH);
    door->m_travelTrigger = CString(name, static_cast<int>(length));
    // Called after the new name is stored, so it works with that one. The argument is 1 for a
    // closed door and 0 for an open one.
    door->ToggleTransitionTrigger((door->m_dwFlags & CGameDoor::FLAG_OPEN) == 0 ? 1 : 0);
    return ACTION_DONE;
}

// Disarms doors, regions and containers without a skill check. An inactive trap leaves the target
// unchanged apart from the forced pick, and the action still succeeds.
int16_t CGameAIBase::RemoveTrapsNonSprite(CGameAIBase* target) {
    if (target == nullptr) return ACTION_ERROR;
    const uint8_t type = target->GetObjectType();
    if (type != TYPE_DOOR && type != TYPE_CONTAINER && type != TYPE_TRIGGER) return ACTION_ERROR;
    Post(new CMessageSetForceActionPick(1, m_id, target->m_id));
    const CAITrigger disarmed(CAITrigger::DISARMED, *GetAIType(), 0);
    if (type == TYPE_DOOR) {
        CGameDoor* door = static_cast<CGameDoor*>(target);
        if (door->m_trap.m_activated != 0) {
            Post(new CMessageSetTrigger(disarmed, m_id, door->m_id));
            door->m_trap.m_activated = 0;
            // Takes the outline off the door together with its trap.
            door->SetDrawPoly(0);
            Post(new CMessageDoorStatus(door, m_id, door->m_id));
        }
    } else if (type == TYPE_TRIGGER) {
        CGameTrigger* region = static_cast<CGameTrigger*>(target);
        // Either of the two flags is enough to keep the trap armed. The script isn't told, as the
        // result is the same.
        if (region->m_trap.m_activated != 0 && (region->m_dwFlags & REGION_NO_DISARM) == 0) {
            Post(new CMessageSetTrigger(disarmed, m_id, region->m_id));
            region->m_trap.m_activated = 0;
            region->SetDrawPoly(0);
            // Sends the values just stored, so it must follow the changes; the detected state goes
            // along unaltered.
            Post(new CMessageTriggerStatus(region->m_dwFlags, region->m_trap.m_activated, region->m_trap.m_detected,
                                           m_id, region->m_id));
        }
    } else {
        CGameContainer* container = static_cast<CGameContainer*>(target);
        if (container->m_trap.m_activated != 0) {
            Post(new CMessageSetTrigger(disarmed, m_id, container->m_id));
            container->SetDrawPoly(0);
            container->m_trap.m_activated = 0;
            // Only containers also lose the detected mark; doors and regions keep theirs.
            container->m_trap.m_detected = 0;
            Post(new CMessageContainerStatus(container->m_dwFlags, 0, 0, m_id, container->m_id));
        }
    }
    return ACTION_DONE;
}

int16_t CGameAIBase::ChangeTileState(CGameTiledObject* tiled) {
    if (tiled == nullptr) return ACTION_ERROR;
    const bool set = (tiled->m_tiledObject.m_nState & 1) != 0;
    const bool wanted = m_curAction.m_int1 != 0;
    // A non-zero integer toggles a tiled object whose bit 0 is set, zero one whose bit is clear.
    if (set == wanted) tiled->ToggleState();
    return ACTION_DONE;
}

// A non-zero integer switches the region on, zero switches it off. The flag is changed here first
// and the message then passes on the result.
int16_t CGameAIBase::TriggerActivation(CGameTrigger* region) {
    if (region == nullptr) return ACTION_ERROR;
    if (m_curAction.m_int1 != 0) {
        region->m_dwFlags &= ~CGameTrigger::FLAG_INACTIVE;
    } else {
        region->m_dwFlags |= CGameTrigger::FLAG_INACTIVE;
        // A region switched off must not stay outlined.
        region->SetDrawPoly(0);
    }
    Post(new CMessageTriggerStatus(region->m_dwFlags, region->m_trap.m_activated, region->m_trap.m_detected, m_id,
                                   region->m_id));
    return ACTION_DONE;
}

// A message is posted only when the point is disabled, so repeated calls add nothing to the queue.
int16_t CGameAIBase::SpawnPtActivate(CGameSpawning* point) {
    if (point == nullptr || point->GetObjectType() != TYPE_SPAWNING) return ACTION_ERROR;
    if (point->m_header.m_enabled == 0) Post(new CMessageSpawnPtActivate(1, m_id, point->m_id));
    return ACTION_DONE;
}

// The counterpart of SpawnPtActivate, which posts only for an enabled point.
int16_t CGameAIBase::SpawnPtDeactivate(CGameSpawning* point) {
    if (point == nullptr || point->GetObjectType() != TYPE_SPAWNING) return ACTION_ERROR;
    if (point->m_header.m_enabled != 0) Post(new CMessageSpawnPtActivate(0, m_id, point->m_id));
    return ACTION_DONE;
}

// A disabled point spawns nothing, yet the action counts as done. The message carries this
// object's position along.
int16_t CGameAIBase::SpawnPtSpawn(CGameSpawning* point) {
    if (point == nullptr || point->GetObjectType() != TYPE_SPAWNING) return ACTION_ERROR;
    if (point->m_header.m_enabled != 0) Post(new CMessageSpawnPtSpawn(m_pos, m_id, point->m_id));
    return ACTION_DONE;
}

// The flag says stopped while the argument says start, so the bit is inverted before the two are
// compared. Flags 0x9 contain 0x8 and mean stopped: start 1 posts a message, start 0 does nothing.
int16_t CGameAIBase::StaticStart(CGameStatic* animation, int start) {
    if (animation == nullptr || animation->GetObjectType() != TYPE_STATIC) return ACTION_ERROR;
    const bool running = (animation->m_header.m_flags & STATIC_STOPPED) == 0;
    if (running != (start != 0)) Post(new CMessageStaticStart(start != 0 ? 1 : 0, m_id, animation->m_id));
    return ACTION_DONE;
}

int16_t CGameAIBase::StaticSequence(CGameStatic* animation, uint16_t sequence) {
    if (animation == nullptr || animation->GetObjectType() != TYPE_STATIC) return ACTION_ERROR;
    // Asking for the sequence that is already set posts nothing.
    if (animation->m_header.m_sequence != sequence) Post(new CMessageStaticSequence(sequence, m_id, animation->m_id));
    return ACTION_DONE;
}

int16_t CGameAIBase::StaticPalette(CGameStatic* animation, const CString& palette) {
    if (animation == nullptr || animation->GetObjectType() != TYPE_STATIC) return ACTION_ERROR;
    const CResRef wanted(palette);
    // Both sides are compared as resource names, the form in which the message carries the palette
    // as well.
    if (CResRef(animation->m_header.m_palette) != wanted)
        Post(new CMessageStaticPalette(wanted, m_id, animation->m_id));
    return ACTION_DONE;
}

// A non-zero integer enables the container and zero disables it; one already in the wanted state
// gets no message.
int16_t CGameAIBase::ContainerEnable(CGameContainer* container) {
    if (container == nullptr) return ACTION_ERROR;
    const bool disabled = (container->m_dwFlags & CONTAINER_DISABLED) != 0;
    if (m_curAction.m_int1 != 0 && disabled) {
        // The unlock message serves here because it carries the whole flag word: 0x21 is sent as
        // 0x01, which leaves the other bits as they were.
        Post(new CMessageUnlock(container->m_dwFlags & ~CONTAINER_DISABLED, m_id, container->m_id));
    } else if (m_curAction.m_int1 == 0 && !disabled) {
        Post(new CMessageUnlock(container->m_dwFlags | CONTAINER_DISABLED, m_id, container->m_id));
    }
    return ACTION_DONE;
}
