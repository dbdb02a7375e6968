// The game-state messages that carry changes of doors, containers, regions, spawn points and
// static animations: opening a door where it is controlled, and the new state of an object for
// every machine. Each carries the issuing object's and the target's handle; Run looks the target
// up again and does nothing when it is gone or of the wrong kind. Main thread only.
#pragma once

#include <cstdint>

#include "core/QuUtil.h"
#include "core/base.h"
#include "net/cmessage.h"

class CGameDoor;
class CGameObject;

// Whether a message about an area object that arrived from the machine of senderPlayerId may
// act: always outside a session and for a message made here (sender 0); otherwise only from the
// player who controls the object or from the host.
bool MessageAcceptedFrom(int32_t senderPlayerId, const CGameObject& object);

// Subtype 40 (SEND): the machine controlling a door opens (1) or closes (0) it, for an issuer
// elsewhere. Its wire form is the value after the two handles.
class CMessageDoorOpen : public CMessage {
  public:
    static constexpr uint8_t MSG_SUBTYPE = 40;

    CMessageDoorOpen(uint8_t open, int32_t callerId, int32_t targetId) : CMessage(callerId, targetId), m_open(open) {}
    int16_t GetCommType() const override { return SEND; }
    uint8_t GetMsgSubType() const override { return MSG_SUBTYPE; }
    void MarshalMessage(uint8_t** data, uint32_t* length) override;
    // Toggles the door when its open bit differs from the value.
    void Run() override;

    uint8_t m_open;
};

// Subtype 41 (BROADCAST_OTHERS): a door's flags and trap-active value as the issuer left them.
class CMessageDoorStatus : public CMessage {
  public:
    static constexpr uint8_t MSG_SUBTYPE = 41;

    CMessageDoorStatus(CGameDoor* door, int32_t callerId, int32_t targetId);
    int16_t GetCommType() const override { return BROADCAST_OTHERS; }
    uint8_t GetMsgSubType() const override { return MSG_SUBTYPE; }
    void Run() override;

    uint32_t m_flags;
    uint16_t m_trapActivated;
};

// Subtype 42 (BROADCAST): the new flags of a door or container (locked bit, a container's
// disabled bit).
class CMessageUnlock : public CMessage {
  public:
    static constexpr uint8_t MSG_SUBTYPE = 42;

    CMessageUnlock(uint32_t flags, int32_t callerId, int32_t targetId) : CMessage(callerId, targetId), m_flags(flags) {}
    int16_t GetCommType() const override { return BROADCAST; }
    uint8_t GetMsgSubType() const override { return MSG_SUBTYPE; }
    void Run() override;

    uint32_t m_flags;
    int32_t m_senderPlayerId = 0; // the machine it came from; 0: made here
};

// Subtypes 43 and 44 (BROADCAST): a region's or a container's flags and its two trap values.
class CMessageTrapStatus : public CMessage {
  public:
    CMessageTrapStatus(uint32_t flags, uint16_t trapActivated, uint16_t trapDetected, int32_t callerId,
                       int32_t targetId)
        : CMessage(callerId, targetId), m_flags(flags), m_trapActivated(trapActivated), m_trapDetected(trapDetected) {}
    int16_t GetCommType() const override { return BROADCAST; }

    uint32_t m_flags;
    uint16_t m_trapActivated;
    uint16_t m_trapDetected;
    int32_t m_senderPlayerId = 0; // the machine it came from; 0: made here
};

class CMessageTriggerStatus : public CMessageTrapStatus {
  public:
    static constexpr uint8_t MSG_SUBTYPE = 43;

    using CMessageTrapStatus::CMessageTrapStatus;
    uint8_t GetMsgSubType() const override { return MSG_SUBTYPE; }
    void Run() override;
};

// From another machine only the bits a container's status may change are taken.
class CMessageContainerStatus : public CMessageTrapStatus {
  public:
    static constexpr uint8_t MSG_SUBTYPE = 44;
    static constexpr uint32_t PEER_FLAGS = 0x01 | 0x20; // locked, disabled

    using CMessageTrapStatus::CMessageTrapStatus;
    uint8_t GetMsgSubType() const override { return MSG_SUBTYPE; }
    void Run() override;
};

// Subtype 51 (BROADCAST_OTHERS): the highlight timer of a door, container or region, for the
// machines that do not control it. While one runs, the object does not send the change back.
class CMessageSetDrawPoly : public CMessage {
  public:
    static constexpr uint8_t MSG_SUBTYPE = 51;

    CMessageSetDrawPoly(int16_t ticks, int32_t callerId, int32_t targetId)
        : CMessage(callerId, targetId), m_ticks(ticks) {}
    int16_t GetCommType() const override { return BROADCAST_OTHERS; }
    uint8_t GetMsgSubType() const override { return MSG_SUBTYPE; }
    void Run() override;
    // Whether such a message is being applied now.
    static bool IsApplying() { return s_applying; }

    int16_t m_ticks;

  private:
    static inline bool s_applying = false;
};

// Subtype 45 (SEND): the target's next script pass is forced (non-zero) or not.
class CMessageSetForceActionPick : public CMessage {
  public:
    static constexpr uint8_t MSG_SUBTYPE = 45;

    CMessageSetForceActionPick(int32_t value, int32_t callerId, int32_t targetId)
        : CMessage(callerId, targetId), m_value(value) {}
    int16_t GetCommType() const override { return SEND; }
    uint8_t GetMsgSubType() const override { return MSG_SUBTYPE; }
    void Run() override;

    int32_t m_value;
};

// Subtype 46 (BROADCAST): a spawn point is enabled (1) or disabled (0).
class CMessageSpawnPtActivate : public CMessage {
  public:
    static constexpr uint8_t MSG_SUBTYPE = 46;

    CMessageSpawnPtActivate(uint16_t enabled, int32_t callerId, int32_t targetId)
        : CMessage(callerId, targetId), m_enabled(enabled) {}
    int16_t GetCommType() const override { return BROADCAST; }
    uint8_t GetMsgSubType() const override { return MSG_SUBTYPE; }
    void Run() override;

    uint16_t m_enabled;
};

// Subtype 47 (SEND): a spawn point is asked to spawn for the issuer standing at the point. The
// spawn point's own spawning comes with the spawn rules; until then the request is noted in the
// log.
class CMessageSpawnPtSpawn : public CMessage {
  public:
    static constexpr uint8_t MSG_SUBTYPE = 47;

    CMessageSpawnPtSpawn(const CPoint& point, int32_t callerId, int32_t targetId)
        : CMessage(callerId, targetId), m_point(point) {}
    int16_t GetCommType() const override { return SEND; }
    uint8_t GetMsgSubType() const override { return MSG_SUBTYPE; }
    void Run() override;

    CPoint m_point;
};

// Subtypes 48 to 50 (BROADCAST): a static animation runs (1) or stops (0), plays a sequence, or
// takes a palette.
class CMessageStaticStart : public CMessage {
  public:
    static constexpr uint8_t MSG_SUBTYPE = 48;

    CMessageStaticStart(uint8_t start, int32_t callerId, int32_t targetId)
        : CMessage(callerId, targetId), m_start(start) {}
    int16_t GetCommType() const override { return BROADCAST; }
    uint8_t GetMsgSubType() const override { return MSG_SUBTYPE; }
    void Run() override;

    uint8_t m_start;
};

class CMessageStaticSequence : public CMessage {
  public:
    static constexpr uint8_t MSG_SUBTYPE = 49;

    CMessageStaticSequence(uint16_t sequence, int32_t callerId, int32_t targetId)
        : CMessage(callerId, targetId), m_sequence(sequence) {}
    int16_t GetCommType() const override { return BROADCAST; }
    uint8_t GetMsgSubType() const override { return MSG_SUBTYPE; }
    void Run() override;

    uint16_t m_sequence;
};

class CMessageStaticPalette : public CMessage {
  public:
    static constexpr uint8_t MSG_SUBTYPE = 50;

    CMessageStaticPalette(const CResRef& palette, int32_t callerId, int32_t targetId)
        : CMessage(callerId, targetId), m_palette(palette) {}
    int16_t GetCommType() const override { return BROADCAST; }
    uint8_t GetMsgSubType() const override { return MSG_SUBTYPE; }
    void Run() override;

    CResRef m_palette;
};
