// The game-state messages that give a creature another portrait on the other machines: the
// small one (CMessageSetPortraitSmall) and the large one (CMessageSetPortraitLarge). A portrait
// name is an 8-character resource name that must be able to stand as a file name; a message from
// another machine is taken only from the host or the player controlling the creature. Main thread
// only.
#pragma once

#include <cstdint>

#include "core/QuUtil.h"
#include "net/cmessage.h"

// Wire form: the resource-name payload (the creature's header, (0, -1) when it is gone and read
// leniently; u8 n and at most 8 characters of a name that can stand as a file name, or none).
class CMessageSetPortrait : public CMessage {
  public:
    CMessageSetPortrait(const CResRef& portrait, int32_t callerId, int32_t targetId)
        : CMessage(callerId, targetId), m_portrait(portrait) {}
    void MarshalMessage(uint8_t** data, uint32_t* length) override;
    // 0, with nothing kept, unless the message is whole and its name may stand as a file name (or
    // is empty).
    int UnmarshalMessage(const uint8_t* message, uint32_t length) override;
    // Writes the name into the creature's portrait of this size; a message from a machine that
    // neither hosts nor controls the creature is dropped and logged.
    void Run() override;

    CResRef m_portrait;

  protected:
    // The creature-file bytes of the portrait this message sets.
    virtual uint8_t* PortraitOf(CGameSprite& creature) const = 0;
};

// Subtype 117 (BROADCAST_FORCED_OTHERS): the small portrait (creature-file offset 0x34).
class CMessageSetPortraitSmall : public CMessageOf<117, CMessage::BROADCAST_FORCED_OTHERS, CMessageSetPortrait> {
  public:
    using CMessageOf::CMessageOf;

  protected:
    uint8_t* PortraitOf(CGameSprite& creature) const override;
};

// Subtype 118 (BROADCAST_OTHERS): the large portrait (creature-file offset 0x3C).
class CMessageSetPortraitLarge : public CMessageOf<118, CMessage::BROADCAST_OTHERS, CMessageSetPortrait> {
  public:
    using CMessageOf::CMessageOf;

  protected:
    uint8_t* PortraitOf(CGameSprite& creature) const override;
};
