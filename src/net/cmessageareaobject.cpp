/*
 * Turns changes to area objects into byte messages and applies them where they arrive. Handles
 * differ between machines, so an object crosses the wire as its controlling player and its id
 * there, and the receiver maps that pair back to a local handle. The unmarshal methods must
 * succeed before Run, because they fill in the target and, where the message keeps one, the
 * sender. Run then looks the object up by type, and the door, lock, region, container, highlight
 * and object sound messages also test the sender's right to it. A lock change ends by queueing a
 * status message, which spreads the result.
 */
#include "net/cmessageareaobject.h"

#include <SDL.h>

#include <cstring>

#include "app/ckorvanquorin.h"
#include "area/cgamecontainer.h"
#include "area/cgamedoor.h"
#include "area/cgamespawning.h"
#include "area/cgamestatic.h"
#include "area/cgametrigger.h"
#include "audio/QuSound.h"
#include "core/ByteReader.h"
#include "game/vangame.h"
#include "net/QuNetwork.h"
#include "net/cmessagewire.h"
#include "net/dppeerlog.h"
#include "object/cgameaibase.h"
#include "object/cgameobjectarray.h"

namespace {

// The static's stopped bit.
constexpr uint32_t STATIC_STOPPED = 0x8;

// Sender 0 marks a message made on this machine. Outside a multiplayer session even a non-zero
// sender counts as local, so callers then skip the sender test and the flag masks built on this
// answer.
bool FromElsewhere(int32_t senderPlayerId) {
    return senderPlayerId != 0 && g_pKorvanQuorin != nullptr && g_pKorvanQuorin->IsMultiplayer();
}

// Resource names travel in 8 bytes.
constexpr int RESREF_WIRE_SIZE = 8;

// The characters of resource names: letters, digits and the marks game data uses in them.
bool IsResRefCharacter(uint8_t c) {
    // Plain range tests keep the answer independent of the locale. A dot, a slash, a space and a
    // zero byte all fall outside the set.
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
           c == '#' || c == '!' || c == '$' || c == '@' || c == '&' || c == '~' || c == '+';
}

// The type tag is compared before the static_cast, which checks nothing itself. A missing object
// and one of another type both give null, so callers need a single test.
template <class T> T* FindOfType(CGameObject* object, uint8_t type) {
    return object != nullptr && object->GetObjectType() == type ? static_cast<T*>(object) : nullptr;
}

// A container's flags as a message from another machine may leave them: only the bits in mask
// change.
uint32_t PeerFlags(uint32_t held, uint32_t sent, uint32_t mask, int32_t senderPlayerId) {
    // With held 0x10, sent 0x23 and mask 0x21, a peer's message leaves 0x10 | 0x21 = 0x31: sent
    // bit 0x02 is dropped and held bit 0x10 survives. Sender 0 replaces the whole word. Only the
    // sender id decides here, not whether a session is running.
    return senderPlayerId == 0 ? sent : (held & ~mask) | (sent & mask);
}

} // namespace

// The tests run from the widest right to the narrowest: local message, host, controller of the
// object. Callers must stop on false, since the refusal has only been logged.
bool AreaObjectMessageAccepted(int32_t senderPlayerId, const CGameObject* object, const char* what) {
    if (!FromElsewhere(senderPlayerId)) return true;
    const CNetwork& network = g_pKorvanQuorin->m_cNetwork;
    // Without a host slot the id becomes 0, which the next test rejects, so then only the object's
    // controller can pass.
    const int32_t hostId = network.m_nHostSlot != CNetwork::NO_HOST ? network.GetRawPlayerID(network.m_nHostSlot) : 0;
    if (hostId > 0 && senderPlayerId == hostId) return true;
    // A null object has no controller to match, so a request about one is accepted from the host
    // alone.
    if (object != nullptr && object->m_remotePlayerID == senderPlayerId) return true;
    netRefused("%s from player %d refused: the player controls neither the object nor the game", what, senderPlayerId);
    return false;
}

// Appends 8 bytes whether or not the handle is known, which lets the messages built on it keep a
// fixed length.
void MarshalObjectRef(std::vector<uint8_t>& out, int32_t handle) {
    // The controlling machine knows the object by its own id, which the object records here.
    CGameObject* object = nullptr;
    // Both tests are needed before the ids are read: the lookup must report success and must also
    // have filled in the pointer.
    const bool found = CGameObjectArray::GetShare(handle, &object) == CGameObjectArray::SUCCESS && object != nullptr;
    PutWire<int32_t>(out, found ? object->m_remotePlayerID : 0);
    PutWire<int32_t>(out, found ? object->m_remoteObjectID : -1);
}

// Gives -1 both for an unknown pair and for input that ran out. Callers that must tell these apart
// check reader.Failed() afterwards, as the unmarshal methods here do.
int32_t UnmarshalObjectRef(CByteReader& reader) {
    const auto player = static_cast<int32_t>(reader.U32());
    const auto object = static_cast<int32_t>(reader.U32());
    int local = -1;
    CVanGame* game = Game();
    // The order matters: a failed read would leave meaningless ids, and the game pointer has to be
    // tested before its table is searched.
    if (reader.Failed() || game == nullptr || !game->m_remoteObjectArray.Find(player, object, local)) return -1;
    return local;
}

// Copies the bytes out of the caller's vector, which dies when the marshal method returns. The new
// buffer belongs to whoever receives the pointer and must be released with delete[].
void HandOver(const std::vector<uint8_t>& bytes, uint8_t** data, uint32_t* length) {
    *length = static_cast<uint32_t>(bytes.size());
    *data = new uint8_t[bytes.size()];
    std::memcpy(*data, bytes.data(), bytes.size());
}

void CMessageDoorOpen::MarshalMessage(uint8_t** data, uint32_t* length) {
    std::vector<uint8_t> out;
    // A door that is gone still gets its 8 bytes, so the body stays 8 + 8 + 1 = 17 bytes, the
    // length the reader insists on.
    PutWireTarget(out, m_targetId, WireMissing::NOBODY);
    MarshalObjectRef(out, m_callerId);
    out.push_back(m_open);
    HandOver(out, data, length);
}

// Everything is read into locals first and the members are assigned after the last check, so a
// refused body leaves the message as it was.
bool CMessageDoorOpen::UnmarshalMessage(const uint8_t* body, uint32_t length, int32_t senderPlayerId) {
    if (body == nullptr || length != WIRE_LENGTH) return false;
    CByteReader reader(body, length);
    int32_t door = -1;
    if (!ReadWireTarget(reader, WireRead::STRICT, door)) return false;
    // An opener unknown here does not refuse the message. It becomes -1, and Run decides what to
    // do without a caller.
    const int32_t opener = UnmarshalObjectRef(reader);
    const uint8_t open = reader.U8();
    // The wanted state has to be exactly 0 or 1; a byte of 2 is refused rather than taken as open.
    if (reader.Failed() || open > 1) return false;
    m_targetId = door;
    m_callerId = opener;
    m_open = open;
    m_senderPlayerId = senderPlayerId;
    return true;
}

void CMessageDoorOpen::Run() {
    CGameDoor* door = FindOfType<CGameDoor>(FindObject(m_targetId), CGameObject::TYPE_DOOR);
    if (door == nullptr) {
        if (FromElsewhere(m_senderPlayerId)) netRefused("Door request for %d refused: not a door", m_targetId);
        return;
    }
    // The request speaks for its issuer, so the issuer's controller (or the host) must send it.
    CGameObject* caller = FindObject(m_callerId);
    // The sender is tested against the caller, not the door: a player may ask on behalf of a
    // creature it controls even when the door belongs to another machine.
    if (!AreaObjectMessageAccepted(m_senderPlayerId, caller, "Door request")) return;
    const bool open = (door->m_dwFlags & CGameDoor::FLAG_OPEN) != 0;
    // ToggleDoor flips the state, so a request that already matches must end here. Asking to open
    // (1) a door that is open would otherwise close it.
    if (open == (m_open != 0)) return;
    // The toggle below needs the caller's AI type, so a request whose opener is unknown ends here
    // even when the host sent it.
    if (caller == nullptr) return;
    const bool notCreature = caller == nullptr || caller->GetObjectType() != CGameObject::TYPE_SPRITE;
    door->ToggleDoor(*caller->GetAIType(), notCreature ? 1 : 0);
}

// Takes a snapshot: the values are copied when the message is built, so a door must be changed
// before its status message is created.
CMessageDoorStatus::CMessageDoorStatus(CGameDoor* door, int32_t callerId, int32_t targetId)
    : CMessageOf(callerId, targetId), m_open(0), m_flags(0), m_trapActivated(0), m_trapDetected(0) {
    // Without a door (a message about to be read from the wire) every field starts at 0.
    if (door == nullptr) return;
    m_open = (door->m_dwFlags & CGameDoor::FLAG_OPEN) != 0 ? 1 : 0;
    m_flags = door->m_dwFlags;
    m_trapActivated = door->m_trap.m_activated;
    m_trapDetected = door->m_trap.m_detected;
}

// The body is 8 bytes of reference, 1 of open state, 4 of flags and 2 + 2 of trap values, 17 in
// all.
void CMessageDoorStatus::MarshalMessage(uint8_t** data, uint32_t* length) {
    std::vector<uint8_t> out;
    MarshalObjectRef(out, m_targetId);
    out.push_back(m_open);
    PutWire<uint32_t>(out, m_flags);
    PutWire<uint16_t>(out, m_trapActivated);
    PutWire<uint16_t>(out, m_trapDetected);
    HandOver(out, data, length);
}

// A door unknown here does not fail the read. It comes out as -1, and the lookup in Run settles
// the matter.
bool CMessageDoorStatus::UnmarshalMessage(const uint8_t* body, uint32_t length, int32_t senderPlayerId) {
    if (length != WIRE_LENGTH) return false;
    CByteReader reader(body, length);
    const int32_t door = UnmarshalObjectRef(reader);
    const uint8_t open = reader.U8();
    const uint32_t flags = reader.U32();
    const uint16_t trapped = reader.U16();
    const uint16_t detected = reader.U16();
    if (reader.Failed()) return false;
    // The caller does not travel in this message, so the door stands in for it.
    m_targetId = m_callerId = door;
    m_open = open;
    m_flags = flags;
    m_trapActivated = trapped;
    m_trapDetected = detected;
    m_senderPlayerId = senderPlayerId;
    return true;
}

void CMessageDoorStatus::Run() {
    CGameDoor* door = FindOfType<CGameDoor>(FindObject(m_targetId), CGameObject::TYPE_DOOR);
    if (door == nullptr) {
        if (FromElsewhere(m_senderPlayerId)) netRefused("Door status for %d refused: not a door", m_targetId);
        return;
    }
    if (!AreaObjectMessageAccepted(m_senderPlayerId, door, "Door status")) return;
    uint32_t flags = m_flags;
    // Bits outside DOOR_FLAGS keep their local value. With held 0x0040 and sent 0x0052 the result
    // is 0x0042: 0x02 is inside the mask and taken, 0x10 is outside and dropped, 0x40 is kept.
    if (FromElsewhere(m_senderPlayerId)) flags = (door->m_dwFlags & ~DOOR_FLAGS) | (m_flags & DOOR_FLAGS);
    // The open bit travels twice; the flags word must agree with the state that is applied.
    const uint8_t open = m_open != 0 ? 1 : 0;
    flags = open != 0 ? (flags | CGameDoor::FLAG_OPEN) : (flags & ~CGameDoor::FLAG_OPEN);
    // The 16-bit trap values are reduced to 0 or 1 here, so any non-zero value counts as set.
    door->OnDoorStatusUpdate(open, flags, m_trapActivated != 0 ? 1 : 0, m_trapDetected != 0 ? 1 : 0);
}

// The outputs are cleared before anything can return, so a null buffer of length 0 means there is
// nothing to send.
void CMessageSetDrawPoly::MarshalMessage(uint8_t** data, uint32_t* length) {
    std::vector<uint8_t> out;
    *data = nullptr;
    *length = 0;
    // An object gone here has no highlight to tell anyone about.
    if (!PutWireTarget(out, m_targetId, WireMissing::NOTHING)) return;
    // The cast keeps the bit pattern and the reader casts back, so negative ticks survive: -1
    // travels as 0xFFFF and returns as -1.
    PutWire<uint16_t>(out, static_cast<uint16_t>(m_ticks));
    HandOver(out, data, length);
}

bool CMessageSetDrawPoly::UnmarshalMessage(const uint8_t* body, uint32_t length, int32_t senderPlayerId) {
    if (body == nullptr || length != WIRE_LENGTH) return false;
    CByteReader reader(body, length);
    int32_t object = -1;
    if (!ReadWireTarget(reader, WireRead::STRICT, object)) {
        // Tells this refusal apart from a wrong length, which returns without raising the flag.
        m_namesUnknownObject = true;
        return false;
    }
    const auto ticks = static_cast<int16_t>(reader.U16());
    if (reader.Failed()) return false;
    m_targetId = m_callerId = object;
    m_ticks = ticks;
    m_senderPlayerId = senderPlayerId;
    return true;
}

// To be called with the old and the new timer value. The flag test breaks the echo: Run sets it
// around SetDrawPoly, so a change that came from a message is not announced again.
void CMessageSetDrawPoly::Announce(int32_t objectId, int16_t held, int16_t ticks) {
    if (ticks == held || g_pKorvanQuorin == nullptr || g_pKorvanQuorin->m_cMessageHandler.m_bInSetDrawPoly != 0) return;
    g_pKorvanQuorin->m_cMessageHandler.AddMessage(new CMessageSetDrawPoly(ticks, objectId, objectId), 0);
}

void CMessageSetDrawPoly::Run() {
    CGameObject* object = FindObject(m_targetId);
    if (object == nullptr || g_pKorvanQuorin == nullptr) return;
    if (!AreaObjectMessageAccepted(m_senderPlayerId, object, "Highlight")) return;
    CMessageHandler& handler = g_pKorvanQuorin->m_cMessageHandler;
    // The flag has to be cleared again on every path. A return added between here and the reset
    // would leave it set, and Announce would then stay silent for later local changes.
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
    // Other object types are left alone, yet still reach the reset below.
    default:
        break;
    }
    handler.m_bInSetDrawPoly = 0;
}

// The name is sent with its length in front, so the size varies: a four-letter name makes 8 + 1 +
// 4 + 2 = 15 bytes.
void CMessagePlaySoundRef::MarshalMessage(uint8_t** data, uint32_t* length) {
    std::vector<uint8_t> out;
    PutWireTarget(out, m_targetId, WireMissing::NOBODY);
    PutWireName8(out, m_sound.GetResRefStr());
    out.push_back(m_flag1);
    out.push_back(m_flag2);
    HandOver(out, data, length);
}

bool CMessagePlaySoundRef::UnmarshalMessage(const uint8_t* body, uint32_t length, int32_t senderPlayerId) {
    if (body == nullptr) return false;
    CByteReader reader(body, length);
    int32_t object = -1;
    // Lenient reading lets an object unknown here through, so that Run can still play the sound
    // without a position.
    if (!ReadWireTarget(reader, WireRead::LENIENT, object)) return false;
    const uint8_t size = reader.U8();
    // The rest must be the name plus two flag bytes exactly: a size of 5 needs 7 bytes left. This
    // refuses short and overlong bodies alike, and it must come before the name is fetched and
    // scanned.
    if (reader.Failed() || size > RESREF_WIRE_SIZE || reader.Remaining() != size + 2u) return false;
    const uint8_t* name = reader.Bytes(size);
    for (uint8_t i = 0; i < size; ++i)
        // A name is letters, digits and a few marks, never a path.
        if (!IsResRefCharacter(name[i])) return false;
    const uint8_t flag1 = reader.U8();
    const uint8_t flag2 = reader.U8();
    if (reader.Failed()) return false;
    m_targetId = m_callerId = object;
    // The size is passed along because the name on the wire has no closing zero.
    m_sound = CResRef(CString(reinterpret_cast<const char*>(name), size));
    m_flag1 = flag1;
    m_flag2 = flag2;
    m_senderPlayerId = senderPlayerId;
    return true;
}

void CMessagePlaySoundRef::Run() {
    CGameObject* object = FindObject(m_targetId);
    // An object that exists but stands in no area makes no sound. The fallback to the visible area
    // is only for a target that was not found.
    if (object != nullptr && object->m_pArea == nullptr) return;
    if (object != nullptr && !AreaObjectMessageAccepted(m_senderPlayerId, object, "Sound")) return;
    CGameArea* area = object != nullptr ? object->m_pArea : nullptr;
    if (area == nullptr) {
        CVanGame* game = Game();
        area = game != nullptr ? game->GetVisibleArea() : nullptr;
        if (area == nullptr) return;
    }
    CSound sound;
    sound.SetResRef(m_sound, 1, 1);
    // Looping is asked after SetResRef, since the answer belongs to the named sound. Only a sound
    // that does not loop is made fire and forget.
    if (sound.GetLooping() == 0) sound.SetFireForget(1);
    if (object != nullptr) {
        // The area's address is passed with the channel number, tying the channel to that area.
        sound.SetChannel(m_flag1, reinterpret_cast<uintptr_t>(area));
        sound.Play(object->m_pos.x, object->m_pos.y, 0, 0);
    } else {
        sound.SetChannel(LOOSE_CHANNEL, reinterpret_cast<uintptr_t>(area));
        sound.Play(0);
    }
}

void CMessageUnlock::MarshalMessage(uint8_t** data, uint32_t* length) {
    std::vector<uint8_t> out;
    MarshalObjectRef(out, m_targetId);
    PutWire<uint32_t>(out, m_flags);
    HandOver(out, data, length);
}

bool CMessageUnlock::UnmarshalMessage(const uint8_t* body, uint32_t length, int32_t senderPlayerId) {
    if (length != WIRE_LENGTH) return false;
    CByteReader reader(body, length);
    const int32_t object = UnmarshalObjectRef(reader);
    const uint32_t flags = reader.U32();
    if (reader.Failed()) return false;
    // The issuer is not on the wire, so the object doubles as the caller.
    m_targetId = m_callerId = object;
    m_flags = flags;
    m_senderPlayerId = senderPlayerId;
    return true;
}

// Region and container status share this layout of 8 + 4 + 2 + 2 = 16 bytes. The subtype, not the
// body, tells them apart.
void CMessageTrapStatus::MarshalMessage(uint8_t** data, uint32_t* length) {
    std::vector<uint8_t> out;
    MarshalObjectRef(out, m_targetId);
    PutWire<uint32_t>(out, m_flags);
    PutWire<uint16_t>(out, m_trapActivated);
    PutWire<uint16_t>(out, m_trapDetected);
    HandOver(out, data, length);
}

bool CMessageTrapStatus::UnmarshalMessage(const uint8_t* body, uint32_t length, int32_t senderPlayerId) {
    if (length != WIRE_LENGTH) return false;
    CByteReader reader(body, length);
    const int32_t object = UnmarshalObjectRef(reader);
    const uint32_t flags = reader.U32();
    const uint16_t trapped = reader.U16();
    const uint16_t detected = reader.U16();
    if (reader.Failed()) return false;
    m_targetId = m_callerId = object;
    m_flags = flags;
    m_trapActivated = trapped;
    m_trapDetected = detected;
    m_senderPlayerId = senderPlayerId;
    return true;
}

void CMessageUnlock::Run() {
    CGameObject* object = FindObject(m_targetId);
    CGameDoor* door = FindOfType<CGameDoor>(object, CGameObject::TYPE_DOOR);
    CGameContainer* container = FindOfType<CGameContainer>(object, CGameObject::TYPE_CONTAINER);
    // An object has one type, so at most one of the two pointers is set. Past this test object is
    // known to be non-null, which the controller check below relies on.
    if (door == nullptr && container == nullptr) {
        if (FromElsewhere(m_senderPlayerId)) netRefused("Lock change for %d refused: no door or container", m_targetId);
        return;
    }
    // The machine that controls the object carries out any session player's request (a lock
    // picked or a key used by that player's creature); elsewhere only the host or the controller
    // may change it.
    const bool controlledHere =
        g_pKorvanQuorin != nullptr && object->m_remotePlayerID == g_pKorvanQuorin->m_cNetwork.m_idLocalPlayer;
    if (!controlledHere && !AreaObjectMessageAccepted(m_senderPlayerId, object, "Lock change")) return;
    CMessageHandler& handler = g_pKorvanQuorin->m_cMessageHandler;
    if (door != nullptr) {
        // Another machine may only lock or unlock a door.
        door->m_dwFlags = FromElsewhere(m_senderPlayerId)
                              ? (door->m_dwFlags & ~CGameDoor::FLAG_LOCKED) | (m_flags & CGameDoor::FLAG_LOCKED)
                              : m_flags;
        // Built after the flags have changed, because the constructor reads them from the door.
        handler.AddMessage(new CMessageDoorStatus(door, door->m_id, door->m_id), 0);
    }
    if (container != nullptr) {
        // PEER_FLAGS is 0x21, so a peer that sends 0x23 over a held 0x00 leaves 0x21.
        container->m_dwFlags =
            PeerFlags(container->m_dwFlags, m_flags, CMessageContainerStatus::PEER_FLAGS, m_senderPlayerId);
        handler.AddMessage(new CMessageContainerStatus(container->m_dwFlags, container->m_trap.m_activated,
                                                       container->m_trap.m_detected, container->m_id, container->m_id),
                           0);
    }
}

void CMessageTriggerStatus::Run() {
    CGameTrigger* region = FindOfType<CGameTrigger>(FindObject(m_targetId), CGameObject::TYPE_TRIGGER);
    if (region == nullptr) {
        if (FromElsewhere(m_senderPlayerId)) netRefused("Region status for %d refused: not a region", m_targetId);
        return;
    }
    if (!AreaObjectMessageAccepted(m_senderPlayerId, region, "Region status")) return;
    // A peer can set or clear only the bits in FLAGS_SWITCHED_OFF; a local message replaces the
    // whole word.
    region->m_dwFlags = FromElsewhere(m_senderPlayerId) ? (region->m_dwFlags & ~CGameTrigger::FLAGS_SWITCHED_OFF) |
                                                              (m_flags & CGameTrigger::FLAGS_SWITCHED_OFF)
                                                        : m_flags;
    region->m_trap.m_activated = m_trapActivated;
    region->m_trap.m_detected = m_trapDetected;
}

void CMessageContainerStatus::Run() {
    CGameContainer* container = FindOfType<CGameContainer>(FindObject(m_targetId), CGameObject::TYPE_CONTAINER);
    // The null test comes first, so a container that is gone ends quietly instead of being logged
    // as a refused sender.
    if (container == nullptr || !AreaObjectMessageAccepted(m_senderPlayerId, container, "Container change")) return;
    container->m_dwFlags = PeerFlags(container->m_dwFlags, m_flags, PEER_FLAGS, m_senderPlayerId);
    container->m_trap.m_activated = m_trapActivated;
    container->m_trap.m_detected = m_trapDetected;
}

void CMessageSetForceActionPick::MarshalMessage(uint8_t** data, uint32_t* length) {
    // Only the low byte is sent, so values from 0 to 255 arrive unchanged, while 256 would arrive
    // as 0.
    MarshalHeaderAnd(m_targetId, WireMissing::NOTHING, data, length, static_cast<uint8_t>(m_value));
}

int CMessageSetForceActionPick::UnmarshalMessage(const uint8_t* message, uint32_t length) {
    // The wire value is one byte and the member four, so it is read into a local and widened, and
    // only after the read succeeds.
    uint8_t value = 0;
    if (!UnmarshalHeaderAnd(message, length, WireRead::STRICT, m_targetId, m_callerId, value)) return 0;
    m_value = value;
    return 1;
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
    // The point comes from the message, so the spawn location is the sender's choice and not the
    // spawn point's own position.
    if (point != nullptr) point->Spawn(m_point, 0);
}

void CMessageStaticStart::MarshalMessage(uint8_t** data, uint32_t* length) {
    MarshalHeaderAnd(m_targetId, WireMissing::NOTHING, data, length, m_start);
}

int CMessageStaticStart::UnmarshalMessage(const uint8_t* message, uint32_t length) {
    return UnmarshalHeaderAnd(message, length, WireRead::STRICT, m_targetId, m_callerId, m_start) ? 1 : 0;
}

void CMessageStaticSequence::MarshalMessage(uint8_t** data, uint32_t* length) {
    // The sequence is a 16-bit value, so this body is one byte longer than the start message's.
    MarshalHeaderAnd(m_targetId, WireMissing::NOTHING, data, length, m_sequence);
}

int CMessageStaticSequence::UnmarshalMessage(const uint8_t* message, uint32_t length) {
    return UnmarshalHeaderAnd(message, length, WireRead::STRICT, m_targetId, m_callerId, m_sequence) ? 1 : 0;
}

void CMessageStaticStart::Run() {
    CGameStatic* animation = FindOfType<CGameStatic>(FindObject(m_targetId), CGameObject::TYPE_STATIC);
    if (animation == nullptr) return;
    if (m_start != 0) {
        // Only the stopped bit changes: flags of 0x19 become 0x11 on start, and a stop turns them
        // back into 0x19.
        animation->m_header.m_flags &= ~STATIC_STOPPED;
    } else {
        animation->m_header.m_flags |= STATIC_STOPPED;
    }
}

void CMessageStaticSequence::Run() {
    CGameStatic* animation = FindOfType<CGameStatic>(FindObject(m_targetId), CGameObject::TYPE_STATIC);
    if (animation == nullptr) return;
    // The sequence is set in two places, the cell that plays it and the header that records it.
    // Changing one alone would leave them disagreeing.
    animation->m_vidCell.SequenceSet(m_sequence);
    animation->m_header.m_sequence = m_sequence;
}

void CMessageStaticPalette::Run() {
    CGameStatic* animation = FindOfType<CGameStatic>(FindObject(m_targetId), CGameObject::TYPE_STATIC);
    // The type lookup gives null for a target that is gone or not a static, and the palette is
    // then ignored.
    if (animation != nullptr) animation->SetPalette(m_palette);
}
