// The game-state messages of stores. The host keeps the copy of a store that counts (its server
// store, CVanGame::GetServerStore) while some machine uses it; clients work on their own copy
// of the store's resource. A stock or markup change goes to every machine: the host applies it
// to its server store (a removal then drops the empty entries), a client marks its copy stale
// (CStore::InvalidateStore) so that its next reader fetches the store again, and every machine
// applies it to the store its store screen shows when that is the store named. Demand and release messages tell the
// host to hold a store and to let it go. A store travels by its 8-byte resource name (NUL-padded, no length byte).
//
// From another machine a store message is taken on the host from any player of the session and
// on a client only from the host; on the host a client's change of a store (stock, markup) also
// takes PURCHASING or LEADER and a hold of the client on that store, and a client's release
// gives back only a hold the host keeps for it. Anything else is dropped with a log line. Main
// thread only.
#pragma once

#include <cstdint>

#include "core/QuUtil.h"
#include "net/cmessage.h"
#include "net/cmessagewire.h"
#include "script/caiobjecttype.h"

// Whether a store message from that player may act here (0: made on this machine).
bool StoreMessageAccepted(int32_t senderPlayerId, const char* what);
// Whether a change of the party's goods from that player may act here: made here, outside a
// session, from the host, or from a player of the session with PURCHASING or LEADER; logged
// otherwise.
bool TradeMessageAccepted(int32_t senderPlayerId, const char* what);

// Subtype 78 (BROADCAST_FORCED_OTHERS): an item joins the store's stock through
// CStore::AddItemExt with the add flags. Wire form (32 bytes): the store's name, the item as a
// creature-file item (name, u16 wear, three u16 charges, u32 flags), u32 add flags.
class CMessageStoreAddItem : public CMessageOf<78, CMessage::BROADCAST_FORCED_OTHERS> {
  public:
    static constexpr uint32_t WIRE_LENGTH = 32;

    CMessageStoreAddItem(const CResRef& store, const CResRef& item, uint16_t wear, const uint16_t charges[3],
                         uint32_t itemFlags, uint32_t addFlags, int32_t callerId, int32_t targetId);
    void MarshalMessage(uint8_t** data, uint32_t* length) override;
    // Reads a body as MarshalMessage writes it; false, with nothing kept, unless it is exactly
    // WIRE_LENGTH bytes.
    bool UnmarshalMessage(const uint8_t* body, uint32_t length, int32_t senderPlayerId);
    CMESSAGE_READS_BODY_FROM_SENDER
    void Run() override;

    CResRef m_store;
    CResRef m_item;
    uint16_t m_wear;
    uint16_t m_charges[3];
    uint32_t m_itemFlags;
    uint32_t m_addFlags;
};

// Subtype 79 (BROADCAST_FORCED_OTHERS): one unit of the store's first entry of the item goes
// (with remove-all the whole entry); the host then drops its empty entries. Wire form (20
// bytes): the store's name, the item's name, i32 remove-all.
class CMessageStoreRemoveItem : public CMessageOf<79, CMessage::BROADCAST_FORCED_OTHERS> {
  public:
    static constexpr uint32_t WIRE_LENGTH = 20;

    CMessageStoreRemoveItem(const CResRef& store, const CResRef& item, int32_t removeAll, int32_t callerId,
                            int32_t targetId)
        : CMessageOf(callerId, targetId), m_store(store), m_item(item), m_removeAll(removeAll) {}
    void MarshalMessage(uint8_t** data, uint32_t* length) override;
    bool UnmarshalMessage(const uint8_t* body, uint32_t length, int32_t senderPlayerId);
    CMESSAGE_READS_BODY_FROM_SENDER
    void Run() override;

    CResRef m_store;
    CResRef m_item;
    int32_t m_removeAll;
};

// Subtype 131 (BROADCAST_FORCED_OTHERS): the first entry of the old item takes the new item's
// name. Wire form (24 bytes): the store's name, the old item's name, the new item's name.
class CMessageStoreReplaceItem : public CMessageOf<131, CMessage::BROADCAST_FORCED_OTHERS> {
  public:
    static constexpr uint32_t WIRE_LENGTH = 24;

    CMessageStoreReplaceItem(const CResRef& store, const CResRef& oldItem, const CResRef& newItem, int32_t callerId,
                             int32_t targetId)
        : CMessageOf(callerId, targetId), m_store(store), m_oldItem(oldItem), m_newItem(newItem) {}
    void MarshalMessage(uint8_t** data, uint32_t* length) override;
    bool UnmarshalMessage(const uint8_t* body, uint32_t length, int32_t senderPlayerId);
    CMESSAGE_READS_BODY_FROM_SENDER
    void Run() override;

    CResRef m_store;
    CResRef m_oldItem;
    CResRef m_newItem;
};

// Subtype 134 (BROADCAST_FORCED): the store's sell and buy markups. Wire form (16 bytes): the
// store's name, i32 sell markup, i32 buy markup.
class CMessageChangeStoreMarkup : public CMessageOf<134, CMessage::BROADCAST_FORCED> {
  public:
    static constexpr uint32_t WIRE_LENGTH = 16;

    CMessageChangeStoreMarkup(const CResRef& store, int32_t sellMarkup, int32_t buyMarkup, int32_t callerId,
                              int32_t targetId)
        : CMessageOf(callerId, targetId), m_store(store), m_sellMarkup(sellMarkup), m_buyMarkup(buyMarkup) {}
    void MarshalMessage(uint8_t** data, uint32_t* length) override;
    bool UnmarshalMessage(const uint8_t* body, uint32_t length, int32_t senderPlayerId);
    CMESSAGE_READS_BODY_FROM_SENDER
    void Run() override;

    CResRef m_store;
    int32_t m_sellMarkup;
    int32_t m_buyMarkup;
};

// Subtypes 116 and 96 (BROADCAST_FORCED): on the host, the store is held for a machine that
// uses it (CVanGame::DemandServerStore) or let go (CVanGame::ReleaseServerStore). Wire form (8
// bytes): the store's name.
class CMessageStoreDemand : public CMessage {
  public:
    static constexpr uint8_t MSG_SUBTYPE_DEMAND = 116;
    static constexpr uint8_t MSG_SUBTYPE_RELEASE = 96;
    static constexpr uint32_t WIRE_LENGTH = 8;

    CMessageStoreDemand(const CResRef& store, bool release, int32_t callerId, int32_t targetId)
        : CMessage(callerId, targetId), m_store(store), m_bRelease(release) {}
    int16_t GetCommType() const override { return BROADCAST_FORCED; }
    uint8_t GetMsgSubType() const override { return m_bRelease ? MSG_SUBTYPE_RELEASE : MSG_SUBTYPE_DEMAND; }
    void MarshalMessage(uint8_t** data, uint32_t* length) override;
    bool UnmarshalMessage(const uint8_t* body, uint32_t length, int32_t senderPlayerId);
    CMESSAGE_READS_BODY_FROM_SENDER
    void Run() override;

    CResRef m_store;
    bool m_bRelease;
};

// Subtype 96: a demand's counterpart, the store let go.
class CMessageStoreRelease : public CMessageStoreDemand {
  public:
    CMessageStoreRelease(const CResRef& store, int32_t callerId, int32_t targetId)
        : CMessageStoreDemand(store, true, callerId, targetId) {}
};

// Subtype 23 (BROADCAST_FORCED_OTHERS): the other machines open the store for the proprietor and
// the customer (CScreenWorld::StartStore). Wire form (9 + n + both selectors): the object header
// of the creature that opened it ((0, -1) when it is gone here), u8 n and the n characters of the
// store's name (at most 8, a name that can stand as a file name), then the proprietor's and the
// customer's selector records; an instance this machine does not know refuses the message.
class CMessageEnterStoreMode : public CMessageOf<23, CMessage::BROADCAST_FORCED_OTHERS> {
  public:
    CMessageEnterStoreMode(const CAIObjectType& proprietor, const CAIObjectType& customer, const CResRef& store,
                           int32_t callerId, int32_t targetId)
        : CMessageOf(callerId, targetId), m_proprietor(proprietor), m_customer(customer), m_store(store) {}
    void MarshalMessage(uint8_t** data, uint32_t* length) override;
    bool UnmarshalMessage(const uint8_t* body, uint32_t length, int32_t senderPlayerId);
    CMESSAGE_READS_BODY_FROM_SENDER
    void Run() override;

    CAIObjectType m_proprietor;
    CAIObjectType m_customer;
    CResRef m_store;
};

// Subtype 25 (BROADCAST_FORCED_OTHERS): the machine that controlled a shop's customer closed the
// store; the others return to the world screen and close theirs (CScreenWorld::StopStore). Wire
// form (8 bytes): the object header alone ((0, -1) when the target is gone here; read leniently).
// From another machine it is taken as the other store messages are (StoreMessageAccepted).
class CMessageExitStoreMode : public CMessageOf<25, CMessage::BROADCAST_FORCED_OTHERS> {
  public:
    CMessageExitStoreMode(int32_t callerId, int32_t targetId) : CMessageOf(callerId, targetId) {}
    CMESSAGE_FIXED_WIRE(WireMissing::NOBODY, WireRead::LENIENT)
    void Run() override;
};
