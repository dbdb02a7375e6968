// The game-state messages that give a creature another portrait on the other machines: the
// small one (CMessageSetPortraitSmall) and the large one (CMessageSetPortraitLarge). A portrait
// name is an 8-character resource name that must be able to stand as a file name; a message from
// another machine is taken only from the host or the player controlling the creature. Main thread
// only.
#pragma once

#include <cstdint>

#include "core/QuUtil.h"
#include "net/cmessage.h"

// Wire form (16 bytes): the creature's head (MarshalObjectRef), 8 bytes of portrait name (NUL
// padded).
class CMessageSetPortrait : public CMessage {
  public:
    static constexpr uint32_t WIRE_LENGTH = 16;

    CMessageSetPortrait(const CResRef& portrait, int32_t callerId, int32_t targetId)
        : CMessage(callerId, targetId), m_portrait(portrait) {}
    int16_t GetCommType() const override { return BROADCAST_OTHERS; }
    void MarshalMessage(uint8_t** data, uint32_t* length) override;
    // False, with nothing kept, unless the body is whole, names a creature known here and its
    // name may stand as a file name (or is empty).
    bool UnmarshalMessage(const uint8_t* body, uint32_t length, int32_t senderPlayerId);
    CMESSAGE_READS_BODY_FROM_SENDER
    // Writes the name into the creature's portrait of this size; a message from a machine that
    // neither hosts nor controls the creature is dropped and logged.
    void Run() override;

    CResRef m_portrait;

  protected:
    // The creature-file bytes of the portrait this message sets.
    virtual uint8_t* PortraitOf(CGameSprite& creature) const = 0;
};

// Subtype 117 (BROADCAST_FORCED_OTHERS): the small portrait (creature-file offset 0x34).
class CMessageSetPortraitSmall : public CMessageSetPortrait {
  public:
    static constexpr uint8_t MSG_SUBTYPE = 117;
    using CMessageSetPortrait::CMessageSetPortrait;
    int16_t GetCommType() const override { return BROADCAST_FORCED_OTHERS; }
    uint8_t GetMsgSubType() const override { return MSG_SUBTYPE; }

  protected:
    uint8_t* PortraitOf(CGameSprite& creature) const override;
};

// Subtype 118 (BROADCAST_OTHERS): the large portrait (creature-file offset 0x3C).
class CMessageSetPortraitLarge : public CMessageSetPortrait {
  public:
    static constexpr uint8_t MSG_SUBTYPE = 118;
    using CMessageSetPortrait::CMessageSetPortrait;
    uint8_t GetMsgSubType() const override { return MSG_SUBTYPE; }

  protected:
    uint8_t* PortraitOf(CGameSprite& creature) const override;
};
