// The game-state message that starts a visual effect on the other machines: the machine that
// started it locally tells the others, which start the same effect in their copy of the area.
// Main thread only.
#pragma once

#include <cstdint>

#include "core/QuUtil.h"
#include "core/base.h"
#include "core/strcore.h"
#include "net/cmessage.h"

// Subtype 86 (BROADCAST_OTHERS): the visual effect of that name starts in the named area at the
// position, aiming at the destination, at the height, for the originating object (the target);
// nothing where that area is not loaded. From another machine it runs only for the host or the
// player who controls the originating object (an object the receiver does not know: only the
// host).
//
// Wire form: the originating object's head (MarshalObjectRef), u8 n and the effect's name (at
// most 8), u8 m and the area's name (at most 8), i32 x and y of the position and of the
// destination, i16 height.
class CMessageStartVEF : public CMessageOf<86, CMessage::BROADCAST_OTHERS> {
  public:
    CMessageStartVEF(const CResRef& effect, const CString& area, const CPoint& position, const CPoint& destination,
                     int16_t height, int32_t callerId, int32_t targetId)
        : CMessageOf(callerId, targetId), m_effect(effect), m_area(area), m_position(position),
          m_destination(destination), m_height(height) {}
    void MarshalMessage(uint8_t** data, uint32_t* length) override;
    // Reads a body as MarshalMessage writes it, from the machine of senderPlayerId; false, with
    // nothing kept, unless it is whole with names of at most 8 characters. An originating object
    // the receiver does not know becomes -1.
    bool UnmarshalMessage(const uint8_t* body, uint32_t length, int32_t senderPlayerId);
    CMESSAGE_READS_BODY_FROM_SENDER
    void Run() override;

    CResRef m_effect;
    CString m_area;
    CPoint m_position;
    CPoint m_destination;
    int16_t m_height;
};

// Subtype 83 (BROADCAST_OTHERS): an effect animation was attached to a creature on the
// sending machine; the others attach it too (CGameSprite::AddVVC). From another machine it runs
// only for the host or the player who controls the creature; the name is only ever looked up as
// a resource name.
//
// Wire form: the creature's head (MarshalObjectRef; (0, -1) when the sender cannot find it), u8
// n, the name (n, at most 8).
class CMessageAddVVCInternal : public CMessageOf<83, CMessage::BROADCAST_OTHERS> {
  public:
    CMessageAddVVCInternal(int32_t creatureId, const CResRef& name)
        : CMessageOf(creatureId, creatureId), m_name(name) {}
    void MarshalMessage(uint8_t** data, uint32_t* length) override;
    // Reads a body as MarshalMessage writes it, from the machine of senderPlayerId; false, with
    // nothing kept, unless it is whole with a name of at most 8 characters. A creature the
    // receiver does not know becomes -1.
    bool UnmarshalMessage(const uint8_t* body, uint32_t length, int32_t senderPlayerId);
    CMESSAGE_READS_BODY_FROM_SENDER
    void Run() override;

    CResRef m_name;
};

// Subtype 84 (BROADCAST_FORCED_OTHERS): an animation of a creature's holder was let go on the
// sending machine (its effects no longer attach it); the others remove the first animation of
// that name from the creature's holder: kind 1 a VVC name, 2 a BAM name. From another machine
// it runs only for the host or the player who controls the creature; the name is only ever
// looked up as a resource name.
//
// Wire form: the creature's head (MarshalObjectRef; (0, -1) when the sender cannot find it), u8
// n, u8 kind, the name (n, at most 8). The animation's handle is the sender's own and does not
// travel.
class CMessageRemoveVVCInternal : public CMessageOf<84, CMessage::BROADCAST_FORCED_OTHERS> {
  public:
    CMessageRemoveVVCInternal(int32_t creatureId, int32_t animationId, const CResRef& name, uint8_t kind)
        : CMessageOf(creatureId, creatureId), m_animationId(animationId), m_name(name), m_kind(kind) {}
    void MarshalMessage(uint8_t** data, uint32_t* length) override;
    // Reads a body as MarshalMessage writes it, from the machine of senderPlayerId; false, with
    // nothing kept, unless it is whole with a name of at most 8 characters. A creature the
    // receiver does not know becomes -1.
    bool UnmarshalMessage(const uint8_t* body, uint32_t length, int32_t senderPlayerId);
    CMESSAGE_READS_BODY_FROM_SENDER
    void Run() override;

    int32_t m_animationId;
    CResRef m_name;
    uint8_t m_kind;
};
