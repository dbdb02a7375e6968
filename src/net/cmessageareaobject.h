// The game-state messages that carry changes of doors, containers, regions, spawn points and
// static animations: opening a door where it is controlled, and the new state of an object for
// every machine. Each carries the issuing object's and the target's handle; Run looks the target
// up again and does nothing when it is gone or of the wrong kind. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "core/QuUtil.h"
#include "core/base.h"
#include "net/cmessage.h"
#include "net/cmessagewire.h"

class CByteReader;
class CGameDoor;
class CGameObject;

// Whether a message about an object, from the player senderPlayerId on another machine, may act
// here: outside a session, and for a message made on this machine (sender 0), always; otherwise
// only when the sender is the host or the player who controls the object (null: nobody but the
// host). A refused message is logged with what it was.
bool AreaObjectMessageAccepted(int32_t senderPlayerId, const CGameObject* object, const char* what);

// The head of an area-object message's wire form: the object as the machine that controls it
// knows it (its controlling player and its id there, 4 bytes each; 0 and -1 for a handle that
// names nothing here).
void MarshalObjectRef(std::vector<uint8_t>& out, int32_t handle);
// Reads that head: the local handle the pair names through the session's control table, -1 when
// it names nothing here (the reader fails when the bytes run out).
int32_t UnmarshalObjectRef(CByteReader& reader);

// Subtype 18 (SEND): the machine controlling a door opens (1) or closes (0) it, for an opener
// (the caller) that may be elsewhere. Wire form (17 bytes): the door's object header ((0, -1)
// when it is gone here; a receiver that does not know the door drops the message), the opener
// as an object reference (one the receiver does not know becomes -1), u8 wanted state. From
// another machine it runs only for the host or the player who controls the opener, and only on
// a door whose open bit differs from the wanted state.
class CMessageDoorOpen : public CMessageOf<18, CMessage::SEND> {
  public:
    static constexpr uint32_t WIRE_LENGTH = 17;

    CMessageDoorOpen(uint8_t open, int32_t callerId, int32_t targetId) : CMessageOf(callerId, targetId), m_open(open) {}
    void MarshalMessage(uint8_t** data, uint32_t* length) override;
    // Reads a body as MarshalMessage writes it, from the machine of senderPlayerId. False, with
    // nothing changed, unless it is exactly WIRE_LENGTH bytes with a known door and a wanted
    // state of 0 or 1.
    bool UnmarshalMessage(const uint8_t* body, uint32_t length, int32_t senderPlayerId);
    CMESSAGE_READS_BODY_FROM_SENDER
    // Toggles the door when its open bit differs from the value.
    void Run() override;

    uint8_t m_open;
};

// Subtype 19 (BROADCAST_FORCED): a door's open bit, flags, trapped and detected values as the
// machine that controls it left them; where it runs, CGameDoor::OnDoorStatusUpdate applies them.
//
// Wire form: the door's head (MarshalObjectRef), u8 open, u32 flags, u16 trapped, u16 detected.
class CMessageDoorStatus : public CMessageOf<19, CMessage::BROADCAST_FORCED> {
  public:
    static constexpr uint32_t WIRE_LENGTH = 17;

    CMessageDoorStatus(CGameDoor* door, int32_t callerId, int32_t targetId);
    void MarshalMessage(uint8_t** data, uint32_t* length) override;
    // Reads a body as MarshalMessage writes it, from the machine of senderPlayerId. False, with
    // nothing changed, unless it is exactly WIRE_LENGTH bytes.
    bool UnmarshalMessage(const uint8_t* body, uint32_t length, int32_t senderPlayerId);
    CMESSAGE_READS_BODY_FROM_SENDER
    void Run() override;

    // Every bit a door's flags word has a meaning for.
    static constexpr uint32_t DOOR_FLAGS = 0x1F8F;

    uint8_t m_open;
    uint32_t m_flags;
    uint16_t m_trapActivated;
    uint16_t m_trapDetected;
};

// Subtype 42 (BROADCAST_FORCED_OTHERS): the highlight timer of a door, container or region on the other
// machines. While it is applied the handler's m_bInSetDrawPoly is set, so the change is not sent
// back. From another machine it runs only for the host or the object's controlling player. Its
// wire form is the object's controlling player and id there (as CMessageDoorOpen) and the
// 16-bit ticks.
class CMessageSetDrawPoly : public CMessageOf<42, CMessage::BROADCAST_FORCED_OTHERS> {
  public:
    static constexpr uint32_t WIRE_LENGTH = 10;

    CMessageSetDrawPoly(int16_t ticks, int32_t callerId, int32_t targetId)
        : CMessageOf(callerId, targetId), m_ticks(ticks) {}
    void MarshalMessage(uint8_t** data, uint32_t* length) override;
    // Reads a body as MarshalMessage writes it; false, with nothing changed, unless it is
    // exactly WIRE_LENGTH bytes.
    bool UnmarshalMessage(const uint8_t* body, uint32_t length, int32_t senderPlayerId);
    CMESSAGE_READS_BODY_FROM_SENDER
    void Run() override;
    // Tells the other machines that the highlight timer of the object went from held to ticks;
    // nothing when it did not change or while a received change is applied.
    static void Announce(int32_t objectId, int16_t held, int16_t ticks);

    int16_t m_ticks;
};

// Subtype 33 (BROADCAST_FORCED, or BROADCAST_FORCED_OTHERS unless forced): the named sound plays
// on the other machines, fire and forget unless it loops: at the target's position on the
// channel (flag1) in its area, or, for a target the receiver does not know, on channel 14 of the
// visible area. The second flag byte is carried and not read (senders put 1). From another
// machine a sound at an object plays only for the host or the object's controlling player.
//
// Wire form (11 + n bytes): the object's header ((0, -1) when it is gone here; read leniently), u8
// n and the sound's name (at most 8 letters, digits and the marks resource names use), the two
// flag bytes.
class CMessagePlaySoundRef : public CMessageSubtypeOf<33> {
  public:
    // The wire length without the name's characters.
    static constexpr uint32_t WIRE_FIXED_LENGTH = 11;
    // The channel of a sound whose object is not known here.
    static constexpr uint8_t LOOSE_CHANNEL = 14;

    CMessagePlaySoundRef(const CResRef& sound, uint8_t flag1, uint8_t flag2, int32_t callerId, int32_t targetId)
        : CMessageSubtypeOf(callerId, targetId), m_sound(sound), m_flag1(flag1), m_flag2(flag2) {}
    // A forced sound (m_forced not 0) plays here too, and on every other machine.
    int16_t GetCommType() const override { return m_forced != 0 ? BROADCAST_FORCED : BROADCAST_FORCED_OTHERS; }
    void MarshalMessage(uint8_t** data, uint32_t* length) override;
    // False, with nothing changed, unless the body is whole, with nothing after it, and the name
    // is a resource name: letters, digits and the characters resource names use.
    bool UnmarshalMessage(const uint8_t* body, uint32_t length, int32_t senderPlayerId);
    CMESSAGE_READS_BODY_FROM_SENDER
    void Run() override;

    CResRef m_sound;
    uint8_t m_flag1;
    uint8_t m_flag2;
    int32_t m_forced = 0; // routing only: the wire form does not carry it
};

// Subtype 63 (SEND): the new flags of a door or container (locked bit, a container's
// disabled bit). From another machine it runs only for the host or the object's controlling
// player, and changes only the locked bit of a door. The new state then goes to every machine,
// this one too: a door's as CMessageDoorStatus, a container's as CMessageContainerStatus.
//
// Wire form: the object's head, u32 flags.
class CMessageUnlock : public CMessageOf<63, CMessage::SEND> {
  public:
    static constexpr uint32_t WIRE_LENGTH = 12;

    CMessageUnlock(uint32_t flags, int32_t callerId, int32_t targetId)
        : CMessageOf(callerId, targetId), m_flags(flags) {}
    void MarshalMessage(uint8_t** data, uint32_t* length) override;
    // False, with nothing changed, unless the body is exactly WIRE_LENGTH bytes.
    bool UnmarshalMessage(const uint8_t* body, uint32_t length, int32_t senderPlayerId);
    CMESSAGE_READS_BODY_FROM_SENDER
    void Run() override;

    uint32_t m_flags;
};

// Subtypes 43 and 44 (BROADCAST): a region's or a container's flags and its two trap values. A
// region's status from another machine runs only for the host or the region's controlling
// player and changes only its two switch-off bits of the flags.
//
// Wire form: the object's head, u32 flags, u16 trapped, u16 detected.
class CMessageTrapStatus : public CMessage {
  public:
    static constexpr uint32_t WIRE_LENGTH = 16;

    CMessageTrapStatus(uint32_t flags, uint16_t trapActivated, uint16_t trapDetected, int32_t callerId,
                       int32_t targetId)
        : CMessage(callerId, targetId), m_flags(flags), m_trapActivated(trapActivated), m_trapDetected(trapDetected) {}
    void MarshalMessage(uint8_t** data, uint32_t* length) override;
    // False, with nothing changed, unless the body is exactly WIRE_LENGTH bytes.
    bool UnmarshalMessage(const uint8_t* body, uint32_t length, int32_t senderPlayerId);
    CMESSAGE_READS_BODY_FROM_SENDER

    uint32_t m_flags;
    uint16_t m_trapActivated;
    uint16_t m_trapDetected;
};

class CMessageTriggerStatus : public CMessageOf<62, CMessage::BROADCAST_FORCED, CMessageTrapStatus> {
  public:
    using CMessageOf::CMessageOf;
    void Run() override;
};

// From another machine only the bits a container's status may change are taken.
class CMessageContainerStatus : public CMessageOf<14, CMessage::BROADCAST_FORCED, CMessageTrapStatus> {
  public:
    static constexpr uint32_t PEER_FLAGS = 0x01 | 0x20; // locked, disabled

    using CMessageOf::CMessageOf;
    void Run() override;
};

// Subtype 43 (SEND): the target's next script pass is forced (non-zero) or not.
class CMessageSetForceActionPick : public CMessageOf<43, CMessage::SEND> {
  public:
    CMessageSetForceActionPick(int32_t value, int32_t callerId, int32_t targetId)
        : CMessageOf(callerId, targetId), m_value(value) {}
    // u8 value (9 bytes; the value's low byte travels); strict.
    void MarshalMessage(uint8_t** data, uint32_t* length) override;
    int UnmarshalMessage(const uint8_t* message, uint32_t length) override;
    void Run() override;

    int32_t m_value;
};

// Subtype 75 (BROADCAST): a spawn point is enabled (1) or disabled (0).
// Wire form (9 bytes): the spawn point's object header (nothing is sent when it is gone here; a
// receiver that does not know it drops the message), u8 enabled.
class CMessageSpawnPtActivate : public CMessageOf<75, CMessage::BROADCAST> {
  public:
    CMessageSpawnPtActivate(uint16_t enabled, int32_t callerId, int32_t targetId)
        : CMessageOf(callerId, targetId), m_enabled(static_cast<uint8_t>(enabled != 0 ? 1 : 0)) {}
    CMESSAGE_FIXED_WIRE(WireMissing::NOTHING, WireRead::STRICT, m_enabled)
    void Run() override;

    uint8_t m_enabled;
};

// Subtype 76 (SEND): the machine controlling a spawn point spawns at the point
// (CGameSpawning::Spawn(point, 0)). Wire form (16 bytes): the spawn point's object header
// (strict, as above), i32 x, i32 y.
class CMessageSpawnPtSpawn : public CMessageOf<76, CMessage::SEND> {
  public:
    CMessageSpawnPtSpawn(const CPoint& point, int32_t callerId, int32_t targetId)
        : CMessageOf(callerId, targetId), m_point(point) {}
    CMESSAGE_FIXED_WIRE(WireMissing::NOTHING, WireRead::STRICT, m_point)
    void Run() override;

    CPoint m_point;
};

// Subtypes 77, 124 and 125 (BROADCAST): a static animation runs (non-zero) or stops (0), plays a
// sequence, or takes a palette. Start and sequence travel as the static's object header (nothing
// is sent when it is gone here; a receiver that does not know it drops the message) and a u8
// start or a u16 sequence.
class CMessageStaticStart : public CMessageOf<77, CMessage::BROADCAST> {
  public:
    CMessageStaticStart(uint8_t start, int32_t callerId, int32_t targetId)
        : CMessageOf(callerId, targetId), m_start(start) {}
    void MarshalMessage(uint8_t** data, uint32_t* length) override;
    int UnmarshalMessage(const uint8_t* message, uint32_t length) override;
    void Run() override;

    uint8_t m_start;
};

class CMessageStaticSequence : public CMessageOf<124, CMessage::BROADCAST> {
  public:
    CMessageStaticSequence(uint16_t sequence, int32_t callerId, int32_t targetId)
        : CMessageOf(callerId, targetId), m_sequence(sequence) {}
    void MarshalMessage(uint8_t** data, uint32_t* length) override;
    int UnmarshalMessage(const uint8_t* message, uint32_t length) override;
    void Run() override;

    uint16_t m_sequence;
};

// The palette travels as the static's object header (strict, as above) and the palette's 8-byte
// resource reference (16 bytes); a name that cannot stand as a resource name refuses it.
class CMessageStaticPalette : public CMessageOf<125, CMessage::BROADCAST> {
  public:
    CMessageStaticPalette(const CResRef& palette, int32_t callerId, int32_t targetId)
        : CMessageOf(callerId, targetId), m_palette(palette) {}
    CMESSAGE_FIXED_WIRE(WireMissing::NOTHING, WireRead::STRICT, m_palette)
    void Run() override;

    CResRef m_palette;
};
