// The game-state messages of the party's belongings: items added to and removed from creatures,
// and the party's gold. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "core/QuUtil.h"
#include "net/cmessage.h"

class CByteReader;
class CItem;

// The item record, an item instance on the wire: u8 name length n (at most 8), the name, the
// use counts of abilities 0, 1 and 2 (u16 each), the wear (u16) and the instance's flags (u32):
// 13 + n bytes.
void MarshalItemRecord(std::vector<uint8_t>& out, const CItem& item);
// A new item (the caller owns it) from a record; null when the bytes run out or the name is
// longer than 8 characters or holds bytes no resource name has.
CItem* UnmarshalItemRecord(CByteReader& reader);

// Wire forms of the creature classes below: the target's object header (its controlling player
// id and its id there), then the fields. A target that does not resolve when marshalling sends
// nothing; one this machine does not know on receipt drops the message, and so does a message
// cut short or with bytes left over.

// Subtype 2 (SEND): the target creature receives a copy of the item: the first pack slot
// (18..33) that is empty, or holds the same stacking item whose count stays below its maximum
// with the new one, takes it. A full pack displaces the first pack item of file flag 0x4 (for a
// new item of flag 0x1 the first such item without 0x1), else slot 18's, onto the ground, with
// the creature's feedback (its inventory-full sound on every machine) and, for a party member,
// the party's line. A familiar's item also goes to the protagonist. Then the creature's
// equipment goes to the other machines (not after a displacement) and the screen refreshes.
class CMessageAddItem : public CMessageOf<2, CMessage::SEND> {
  public:
    CMessageAddItem(CItem* item, int32_t callerId, int32_t targetId);
    ~CMessageAddItem() override;
    void MarshalMessage(uint8_t** data, uint32_t* length) override;
    int UnmarshalMessage(const uint8_t* message, uint32_t length) override;
    void Run() override;

    CItem* m_item; // owned
};

// Subtype 34 (SEND): the item in the target creature's slot is unequipped and leaves it (kept
// by the session until it is torn down); the selected weapon's removal selects the most
// damaging melee weapon, a weapon slot's quick-weapon button is reset. A slot outside 0..38
// changes nothing; one received is dropped with a log line.
class CMessageRemoveItem : public CMessageOf<34, CMessage::SEND> {
  public:
    CMessageRemoveItem(int16_t slot, int32_t callerId, int32_t targetId)
        : CMessageOf(callerId, targetId), m_slot(slot) {}
    void MarshalMessage(uint8_t** data, uint32_t* length) override;
    int UnmarshalMessage(const uint8_t* message, uint32_t length) override;
    void Run() override;

    int16_t m_slot;
};

// Subtype 143 (BROADCAST_FORCED, every machine): the target creature's equipment goes to the
// caller, a container (CGameContainer::TakeCreatureItems with the argument) or a creature
// (CGameSprite::TakeCreatureItems). A caller or target of another kind changes nothing, and one
// from another machine changes nothing unless its player controls the taker.
//
// Wire form: the taker's head and the target's head (MarshalObjectRef), i32 mode.
class CMessageTakeCreatureItems : public CMessageOf<143, CMessage::BROADCAST_FORCED> {
  public:
    static constexpr uint32_t WIRE_LENGTH = 20;

    CMessageTakeCreatureItems(int32_t which, int32_t callerId, int32_t targetId)
        : CMessageOf(callerId, targetId), m_which(which) {}
    void MarshalMessage(uint8_t** data, uint32_t* length) override;
    // Reads a body as MarshalMessage writes it, from the machine of senderPlayerId. False, with
    // nothing changed, unless it is exactly WIRE_LENGTH bytes.
    bool UnmarshalMessage(const uint8_t* body, uint32_t length, int32_t senderPlayerId);
    CMESSAGE_READS_BODY_FROM_SENDER
    void Run() override;

    int32_t m_which;
};

// Subtype 88 (SEND): the item in the target creature's slot gives uses of an ability (0..2; a
// door's key uses its first): its use count drops by uses, never below 0; an item whose count
// does not exceed uses is used up and leaves the slot. A slot outside the equipment, an
// ability outside 0..2 or a slot without an item changes nothing; such a received message is
// dropped with a log line. Wire form: the header, i16 slot, i16 uses, i16 ability.
class CMessageUseItemCharges : public CMessageOf<88, CMessage::SEND> {
  public:
    CMessageUseItemCharges(int16_t slot, uint16_t uses, int32_t callerId, int32_t targetId)
        : CMessageOf(callerId, targetId), m_slot(slot), m_uses(uses) {}
    CMessageUseItemCharges(int16_t slot, uint16_t uses, int16_t ability, int32_t callerId, int32_t targetId)
        : CMessageOf(callerId, targetId), m_slot(slot), m_uses(uses), m_ability(ability) {}
    void MarshalMessage(uint8_t** data, uint32_t* length) override;
    int UnmarshalMessage(const uint8_t* message, uint32_t length) override;
    void Run() override;

    int16_t m_slot;
    uint16_t m_uses;
    int16_t m_ability = 0;
};

// Subtype 99 (SEND): the target creature's first item of the old name (slot order) gives way to a
// copy of the new item in its slot; without one the new item takes the first empty pack slot,
// and with a full pack slot 18 (or the first pack slot holding an item that is not of the new
// item's kind when the new item's file flags have bit 0), whose item drops on the ground.
//
// An old item held in a bag instead is taken out of that bag, every instance of it, and the new
// item goes into the bag. Wire form: the header, the new item's record, the old name in 8
// bytes.
class CMessageReplaceItem : public CMessageOf<99, CMessage::SEND> {
  public:
    CMessageReplaceItem(CItem* item, const CResRef& oldName, int32_t callerId, int32_t targetId);
    ~CMessageReplaceItem() override;
    void MarshalMessage(uint8_t** data, uint32_t* length) override;
    int UnmarshalMessage(const uint8_t* message, uint32_t length) override;
    void Run() override;

    CItem* m_item; // owned
    CResRef m_oldName;
};

// Subtype 130 (SEND): the target creature's first item of the old name (or a container's)
// becomes an item of the new resource with the old item's use counts and flags. Nothing when
// the target holds no such item.
class CMessageTransformItem : public CMessageOf<130, CMessage::SEND> {
  public:
    CMessageTransformItem(const CResRef& newName, const CResRef& oldName, int32_t callerId, int32_t targetId)
        : CMessageOf(callerId, targetId), m_newName(newName), m_oldName(oldName) {}
    // Wire form: the header, then the new and the old name as short name fields.
    void MarshalMessage(uint8_t** data, uint32_t* length) override;
    int UnmarshalMessage(const uint8_t* message, uint32_t length) override;
    void Run() override;

    CResRef m_newName;
    CResRef m_oldName;
};

// Subtype 31: the party's gold changes on every machine (BROADCAST_FORCED), or on this one only
// (PASS_THROUGH) in the arena campaign. Relative 1 adds the amount, never going below 0; any
// other value sets the gold to it. The feedback flag travels for the gold feedback line, which
// arrives with the game's feedback texts; the host (or a game without a session) reports it.
// The active screen then refreshes its gold display.
// Wire form, without an object header: i32 amount, u8 relative, u8 feedback (6 bytes).
class CMessagePartyGold : public CMessageSubtypeOf<31> {
  public:
    static constexpr uint32_t WIRE_LENGTH = 6;

    CMessagePartyGold(int32_t amount, uint8_t relative, uint8_t feedback, int32_t callerId, int32_t targetId)
        : CMessageSubtypeOf(callerId, targetId), m_amount(amount), m_relative(relative), m_feedback(feedback) {}
    int16_t GetCommType() const override;
    void MarshalMessage(uint8_t** data, uint32_t* length) override;
    int UnmarshalMessage(const uint8_t* message, uint32_t length) override;

    void Run() override;

    int32_t m_amount;
    uint8_t m_relative;
    uint8_t m_feedback;
};
