// The message that tells the other machines what a container holds. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/QuUtil.h"
#include "net/cmessage.h"

class CGameContainer;
class CItem;
struct CAreaFileContainer;
struct CCreatureFileItem;

// Subtype 13 (BROADCAST_OTHERS): a container's item list, slot by slot, for the machines that
// do not control it. Its wire form: the container's object header (i32 remote player id, i32
// remote object id; nothing is sent when the container is gone here), u16 slot count, i16 count
// of the occupied slots that follow, then for each an i16 slot and the item record (u8 name
// length k, the name, three u16 use counts, u16 wear, u32 flags).
class CMessageContainerItems : public CMessageOf<13, CMessage::BROADCAST_OTHERS> {
  public:
    // The container's slots as they are now; the message points at the container's own items
    // and never deletes them. A null container gives no slots.
    CMessageContainerItems(CGameContainer* container, int32_t callerId, int32_t targetId);
    // The contents an area file gives a container as the area is loaded: a new item for each of
    // the record's items (the record's item count, at most 65535, of the items given). The
    // message owns these items and frees them with itself; running it here does nothing. A null
    // record or no items give no slots.
    CMessageContainerItems(const CAreaFileContainer* container, const CCreatureFileItem* items, int32_t callerId,
                           int32_t targetId);
    ~CMessageContainerItems() override;
    void MarshalMessage(uint8_t** data, uint32_t* length) override;

    // -- The receiving side.
    // Reads a message body as MarshalMessage writes it, from the machine of senderPlayerId (0:
    // this machine). False, keeping nothing, when the body is cut short or carries more than it says, when the occupied
    // count is negative or above the slot count, when a slot lies outside the slot count or comes twice, or when a name
    // is longer than a resource name (8 characters).
    bool UnmarshalMessage(const uint8_t* message, uint32_t length, int32_t senderPlayerId);
    CMESSAGE_READS_BODY_FROM_SENDER
    // After UnmarshalMessage, on the machine that received it: the container the remote pair
    // names here (through the session's control table), when the sender controls it or hosts
    // the session, is given exactly the slots received, each a new item of the name, charges,
    // wear and flags sent; its slots past the received count end empty, and every item it held
    // that no slot holds any more goes to the game's disposal. Nothing when the pair names no
    // container here. A message made from a container (the sending side) does nothing when it
    // runs.
    void Run() override;

    std::vector<const CItem*> m_items;                // one per slot; null for an empty slot
    std::vector<std::unique_ptr<CItem>> m_ownedItems; // the area file's items m_items points at

    // What UnmarshalMessage read.
    struct CReceivedItem {
        int16_t m_slot;
        CResRef m_name;
        uint16_t m_useCounts[3];
        uint16_t m_wear;
        uint32_t m_flags;
    };
    bool m_bReceived = false;
    int32_t m_remotePlayerId = 0;
    int32_t m_remoteObjectId = -1;
    uint16_t m_receivedSlots = 0;
    std::vector<CReceivedItem> m_received; // in the order sent
};

// Subtype 12 (SEND): an item for a container, run where the container is controlled. The
// message owns its copy of the item until it runs: the copy goes into the slot (a slot at or
// past the item count appends, as CGameContainer::SLOT_APPEND always does), no item empties the
// slot, and what lay there goes to the game's disposal. Then the container is compressed when
// compress is 1, or its contents are sent to the others; a placed item tells the interface
// (checkDoubleClickScheduled with the inventory button of slot + 68: "ground0" .. "ground7",
// "" past them). From a machine that neither hosts nor controls the container an item is only
// ever appended and no item does nothing: a peer may give, not replace.
//
// Wire form (24 + n bytes): the container's object header (nothing is sent when it is gone
// here), i16 slot, u8 compress, the item record as CMessageContainerItems writes it, an empty
// name (n 0) for no item.
class CMessageContainerAddItem : public CMessageOf<12, CMessage::SEND> {
  public:
    // Copies the item (resource name, three use counts, wear and flags); null carries no item.
    CMessageContainerAddItem(const CItem* item, int16_t slot, uint8_t compress, int32_t callerId, int32_t targetId);
    ~CMessageContainerAddItem() override;
    void MarshalMessage(uint8_t** data, uint32_t* length) override;
    // Reads a body as MarshalMessage writes it, from the machine of senderPlayerId. False, with
    // nothing changed, when it is cut short or longer than it says, when the header names no
    // object here, when a name is longer than a resource name, or (logged) for a negative slot.
    bool UnmarshalMessage(const uint8_t* body, uint32_t length, int32_t senderPlayerId);
    CMESSAGE_READS_BODY_FROM_SENDER
    void Run() override;

    CItem* m_item; // owned until Run hands it to the container
    int16_t m_slot;
    uint8_t m_compress;
};
