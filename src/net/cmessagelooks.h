// The game-state messages that give a creature new looks on the other machines: its animation
// (CMessageAnimationChange, subtype 3, in cmessagecreature.h) and its seven colours. Main thread
// only.
#pragma once

#include <cstdint>

#include "net/cmessage.h"
#include "net/cmessagecreature.h"

// Subtype 9 (BROADCAST_OTHERS): the creature's seven colours (metal, minor cloth, main cloth,
// skin, leather, armour, hair); with apply, its animation takes them at once. From another
// machine only for the host or the creature's controller.
// Wire form (16 bytes): the creature's head, seven u8 colours, u8 apply.
class CMessageColorChange : public CMessage {
  public:
    static constexpr uint8_t MSG_SUBTYPE = 9;
    static constexpr uint32_t WIRE_LENGTH = 16;

    // The colours by reference to their seven-byte array: never a null or short pointer.
    CMessageColorChange(const uint8_t (&colors)[7], uint8_t apply, int32_t callerId, int32_t targetId);
    int16_t GetCommType() const override { return BROADCAST_OTHERS; }
    uint8_t GetMsgSubType() const override { return MSG_SUBTYPE; }
    void MarshalMessage(uint8_t** data, uint32_t* length) override;
    bool UnmarshalMessage(const uint8_t* body, uint32_t length, int32_t senderPlayerId);
    CMESSAGE_READS_BODY_FROM_SENDER
    void Run() override;

    uint8_t m_colors[7];
    uint8_t m_apply;
};
