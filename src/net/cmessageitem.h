// The game-state messages of the party's belongings: items added to and removed from creatures,
// and the party's gold. Main thread only.
#pragma once

#include <cstdint>

#include "core/QuUtil.h"
#include "net/cmessage.h"

class CItem;

// Subtype 2 (SEND): the target creature receives the item the message owns: the first pack slot
// (18..33) that is empty or holds the same stacking item with room below its maximum takes it;
// a full pack drops it on the creature's ground pile.
class CMessageAddItem : public CMessage {
  public:
    static constexpr uint8_t MSG_SUBTYPE = 2;

    CMessageAddItem(CItem* item, int32_t callerId, int32_t targetId);
    ~CMessageAddItem() override;
    int16_t GetCommType() const override { return SEND; }
    uint8_t GetMsgSubType() const override { return MSG_SUBTYPE; }
    void Run() override;

    CItem* m_item; // owned
};

// Subtype 34 (SEND): the item in the target creature's slot leaves it and is deleted.
class CMessageRemoveItem : public CMessage {
  public:
    static constexpr uint8_t MSG_SUBTYPE = 34;

    CMessageRemoveItem(int16_t slot, int32_t callerId, int32_t targetId) : CMessage(callerId, targetId), m_slot(slot) {}
    int16_t GetCommType() const override { return SEND; }
    uint8_t GetMsgSubType() const override { return MSG_SUBTYPE; }
    void Run() override;

    int16_t m_slot;
};

// Subtype 143 (BROADCAST_FORCED, every machine): the target creature's equipment goes to the
// caller, a container (CGameContainer::TakeCreatureItems with the argument) or a creature
// (CGameSprite::TakeCreatureItems). A caller or target of another kind changes nothing, and one
// from another machine changes nothing unless its player controls the taker.
//
// Wire form: the taker's head and the target's head (MarshalObjectRef), i32 mode.
class CMessageTakeCreatureItems : public CMessage {
  public:
    static constexpr uint8_t MSG_SUBTYPE = 143;
    static constexpr uint32_t WIRE_LENGTH = 20;

    CMessageTakeCreatureItems(int32_t which, int32_t callerId, int32_t targetId)
        : CMessage(callerId, targetId), m_which(which) {}
    int16_t GetCommType() const override { return BROADCAST_FORCED; }
    uint8_t GetMsgSubType() const override { return MSG_SUBTYPE; }
    void MarshalMessage(uint8_t** data, uint32_t* length) override;
    // Reads a body as MarshalMessage writes it, from the machine of senderPlayerId. False, with
    // nothing changed, unless it is exactly WIRE_LENGTH bytes.
    bool UnmarshalMessage(const uint8_t* body, uint32_t length, int32_t senderPlayerId);
    CMESSAGE_READS_BODY_FROM_SENDER
    void Run() override;

    int32_t m_which;
};

// Subtype 88 (SEND): the item in the target creature's slot gives uses of its first ability (a
// door's key): its use count drops by uses; an item whose count does not exceed uses is used up
// and leaves the slot. A slot outside the equipment or without an item changes nothing.
class CMessageUseItemCharges : public CMessage {
  public:
    static constexpr uint8_t MSG_SUBTYPE = 88;

    CMessageUseItemCharges(int16_t slot, uint16_t uses, int32_t callerId, int32_t targetId)
        : CMessage(callerId, targetId), m_slot(slot), m_uses(uses) {}
    int16_t GetCommType() const override { return SEND; }
    uint8_t GetMsgSubType() const override { return MSG_SUBTYPE; }
    void Run() override;

    int16_t m_slot;
    uint16_t m_uses;
};

// Subtype 99 (SEND): the target creature's first item of the old name (slot order) gives way to a
// copy of the new item in its slot; without one the new item takes the first empty pack slot,
// and with a full pack slot 18 (or the first pack slot holding an item that is not of the new
// item's kind when the new item's file flags have bit 0), whose item drops on the ground.
class CMessageReplaceItem : public CMessage {
  public:
    static constexpr uint8_t MSG_SUBTYPE = 99;

    CMessageReplaceItem(CItem* item, const CResRef& oldName, int32_t callerId, int32_t targetId);
    ~CMessageReplaceItem() override;
    int16_t GetCommType() const override { return SEND; }
    uint8_t GetMsgSubType() const override { return MSG_SUBTYPE; }
    void Run() override;

    CItem* m_item; // owned
    CResRef m_oldName;
};

// Subtype 130 (SEND): the target creature's first item of the old name (or a container's)
// becomes an item of the new resource with the old item's use counts and flags. Nothing when
// the target holds no such item.
class CMessageTransformItem : public CMessage {
  public:
    static constexpr uint8_t MSG_SUBTYPE = 130;

    CMessageTransformItem(const CResRef& newName, const CResRef& oldName, int32_t callerId, int32_t targetId)
        : CMessage(callerId, targetId), m_newName(newName), m_oldName(oldName) {}
    int16_t GetCommType() const override { return SEND; }
    uint8_t GetMsgSubType() const override { return MSG_SUBTYPE; }
    void Run() override;

    CResRef m_newName;
    CResRef m_oldName;
};

// Subtype 31: the party's gold changes on every machine (BROADCAST_FORCED), or on this one only
// (PASS_THROUGH) in the arena campaign. Relative 1 adds the amount, never going below 0; any
// other value sets the gold to it. The feedback flag travels for the gold feedback line, which
// arrives with the game's feedback texts. The active screen then refreshes its gold display.
class CMessagePartyGold : public CMessage {
  public:
    static constexpr uint8_t MSG_SUBTYPE = 31;

    CMessagePartyGold(int32_t amount, uint8_t relative, uint8_t feedback, int32_t callerId, int32_t targetId)
        : CMessage(callerId, targetId), m_amount(amount), m_relative(relative), m_feedback(feedback) {}
    int16_t GetCommType() const override;
    uint8_t GetMsgSubType() const override { return MSG_SUBTYPE; }
    void Run() override;

    int32_t m_amount;
    uint8_t m_relative;
    uint8_t m_feedback;
};
