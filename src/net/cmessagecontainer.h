// The message that tells the other machines what a container holds. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "net/cmessage.h"

class CGameContainer;
class CItem;

// Subtype 13 (BROADCAST_OTHERS): a container's item list, slot by slot, for the machines that
// do not control it. Its wire form: the container's object header (i32 remote player id, i32
// remote object id), u16 slot count, i16 count of the occupied slots that follow, then for each
// an i16 slot and the item record (u8 name length k, the name, three u16 use counts, u16 wear,
// u32 flags).
class CMessageContainerItems : public CMessage {
  public:
    static constexpr uint8_t MSG_SUBTYPE = 13;

    // The container's slots as they are now; the message points at the container's own items
    // and never deletes them. A null container gives no slots.
    CMessageContainerItems(CGameContainer* container, int32_t callerId, int32_t targetId);
    int16_t GetCommType() const override { return BROADCAST_OTHERS; }
    uint8_t GetMsgSubType() const override { return MSG_SUBTYPE; }
    void MarshalMessage(uint8_t** data, uint32_t* length) override;
    // The receiving side replaces the container's items; here, on the machine that controls the
    // container, there is nothing to do.
    void Run() override {}

    std::vector<const CItem*> m_items; // one per slot; null for an empty slot
};
