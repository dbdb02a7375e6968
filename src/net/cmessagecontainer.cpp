#include "net/cmessagecontainer.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <utility>

#include <SDL.h>

#include "app/QuorinLua.h"
#include "app/ckorvanquorin.h"
#include "area/careafile.h"
#include "area/cgamecontainer.h"
#include "core/ByteReader.h"
#include "creature/ccreaturefileheader.h"
#include "creature/citem.h"
#include "game/vangame.h"
#include "net/QuNetwork.h"
#include "net/cmessageareaobject.h"
#include "net/cmessagewire.h"
#include "net/dppeerlog.h"
#include "object/cgameobject.h"
#include "screens/vanscreeninventory.h"

namespace {

template <class T> void Put(std::vector<uint8_t>& out, T value) {
    uint8_t bytes[sizeof(T)];
    std::memcpy(bytes, &value, sizeof(T));
    out.insert(out.end(), bytes, bytes + sizeof(T));
}

// The longest name an item record carries.
constexpr uint8_t ITEM_NAME_MAX = 8;
// The bytes of an item record besides its name.
constexpr size_t ITEM_RECORD_FIXED = 13;
// The inventory button of a container's slot 0 (the ground slots follow).
constexpr int GROUND_BUTTON_FIRST = 68;

// An item record: u8 name length k, the name, three u16 use counts, u16 wear, u32 flags.
void PutItem(std::vector<uint8_t>& out, const CItem& item) {
    const CString name = item.GetResRef().GetResRefStr();
    out.push_back(static_cast<uint8_t>(name.GetLength()));
    out.insert(out.end(), static_cast<const char*>(name), static_cast<const char*>(name) + name.GetLength());
    for (const uint16_t count : {item.m_useCount1, item.m_useCount2, item.m_useCount3})
        Put<uint16_t>(out, count);
    Put<uint16_t>(out, item.GetWear());
    Put<uint32_t>(out, item.GetFlags());
}

// Reads an item record (not the slot); false when the bytes run out or the name is too long.
bool ReadItem(CByteReader& reader, CMessageContainerItems::CReceivedItem& item) {
    const uint8_t nameLength = reader.U8();
    const uint8_t* name = reader.Bytes(nameLength);
    for (uint16_t& count : item.m_useCounts)
        count = reader.U16();
    item.m_wear = reader.U16();
    item.m_flags = reader.U32();
    if (reader.Failed() || nameLength > ITEM_NAME_MAX) return false;
    item.m_name = CResRef(CString(reinterpret_cast<const char*>(name), nameLength));
    return true;
}

// An item no slot holds any more: the game frees it after the frame.
void DisposeItem(CItem* item) {
    if (CVanGame* game = Game()) {
        game->AddDisposableItem(item);
    } else {
        delete item;
    }
}

// Tells the interface that an item arrived in the inventory button of that id ("" for none).
void ScheduleDoubleClick(int buttonId) {
    lua_State* L = g_lua;
    if (L == nullptr) return;
    lua_getglobal(L, "checkDoubleClickScheduled");
    if (!lua_isfunction(L, -1)) {
        lua_pop(L, 1);
        return;
    }
    const CString button = CScreenInventory::GetButtonString(buttonId);
    lua_pushstring(L, button);
    if (lua_pcall(L, 1, 0, 0) != LUA_OK) {
        SDL_Log("checkDoubleClickScheduled failed: %s", lua_tostring(L, -1));
        lua_pop(L, 1);
    }
}

} // namespace

CMessageContainerItems::CMessageContainerItems(CGameContainer* container, int32_t callerId, int32_t targetId)
    : CMessageOf(callerId, targetId) {
    if (container == nullptr) return;
    // In list order: looking each slot up by number would walk the list once per slot.
    m_items.reserve(static_cast<size_t>(container->m_lstItems.GetCount()));
    for (POSITION pos = container->m_lstItems.GetHeadPosition(); pos != nullptr;)
        m_items.push_back(container->m_lstItems.GetNext(pos));
}

CMessageContainerItems::CMessageContainerItems(const CAreaFileContainer* container, const CCreatureFileItem* items,
                                               int32_t callerId, int32_t targetId)
    : CMessageOf(callerId, targetId) {
    if (container == nullptr || items == nullptr) return;
    const uint32_t count = container->m_itemCount < UINT16_MAX ? container->m_itemCount : UINT16_MAX;
    for (uint32_t i = 0; i < count; ++i) {
        m_ownedItems.push_back(std::make_unique<CItem>(items[i]));
        m_items.push_back(m_ownedItems.back().get());
    }
}

CMessageContainerItems::~CMessageContainerItems() = default;

void CMessageContainerItems::MarshalMessage(uint8_t** data, uint32_t* length) {
    std::vector<uint8_t> out;
    *data = nullptr;
    *length = 0;
    if (!PutWireTarget(out, m_targetId, WireMissing::NOTHING)) return;
    Put<uint16_t>(out, static_cast<uint16_t>(m_items.size()));
    int16_t occupied = 0;
    for (const CItem* item : m_items)
        occupied = static_cast<int16_t>(occupied + (item != nullptr ? 1 : 0));
    Put<int16_t>(out, occupied);
    for (size_t slot = 0; slot < m_items.size(); ++slot) {
        const CItem* item = m_items[slot];
        if (item == nullptr) continue;
        Put<int16_t>(out, static_cast<int16_t>(slot));
        PutItem(out, *item);
    }
    *length = static_cast<uint32_t>(out.size());
    *data = new uint8_t[out.size()];
    std::memcpy(*data, out.data(), out.size());
}

bool CMessageContainerItems::UnmarshalMessage(const uint8_t* message, uint32_t length, int32_t senderPlayerId) {
    CByteReader reader(message, length);
    const auto player = static_cast<int32_t>(reader.U32());
    const auto object = static_cast<int32_t>(reader.U32());
    const uint16_t slots = reader.U16();
    const auto occupied = static_cast<int16_t>(reader.U16());
    if (reader.Failed() || occupied < 0 || occupied > slots) return false;
    std::vector<bool> taken(slots, false);
    std::vector<CReceivedItem> received;
    received.reserve(static_cast<size_t>(occupied));
    for (int16_t entry = 0; entry < occupied; ++entry) {
        CReceivedItem item{};
        item.m_slot = static_cast<int16_t>(reader.U16());
        if (!ReadItem(reader, item) || item.m_slot < 0 || item.m_slot >= slots ||
            taken[static_cast<size_t>(item.m_slot)])
            return false;
        taken[static_cast<size_t>(item.m_slot)] = true;
        received.push_back(item);
    }
    // A body longer than what it announces was not written by this message.
    if (reader.Remaining() != 0) return false;
    m_senderPlayerId = senderPlayerId;
    m_remotePlayerId = player;
    m_remoteObjectId = object;
    m_receivedSlots = slots;
    m_received = std::move(received);
    m_bReceived = true;
    return true;
}

void CMessageContainerItems::Run() {
    if (!m_bReceived || g_pKorvanQuorin == nullptr || g_pKorvanQuorin->m_pObjectGame == nullptr) return;
    int local = -1;
    if (!g_pKorvanQuorin->m_pObjectGame->m_remoteObjectArray.Find(m_remotePlayerId, m_remoteObjectId, local)) {
        netRefused("Container items for (%d, %d) refused: no such object here", m_remotePlayerId, m_remoteObjectId);
        return;
    }
    CGameObject* object = FindObject(local);
    if (object == nullptr || object->GetObjectType() != CGameObject::TYPE_CONTAINER) {
        netRefused("Container items for (%d, %d) refused: object %d is no container", m_remotePlayerId,
                   m_remoteObjectId, local);
        return;
    }
    auto* container = static_cast<CGameContainer*>(object);
    if (!AreaObjectMessageAccepted(m_senderPlayerId, container, "Container items")) return;
    // The slot count is 16 bits unsigned; a container has at most MAX_ITEMS slots, so what a
    // message gives past them has nowhere to go and is freed with the message's list.
    const size_t received = m_receivedSlots;
    std::vector<std::unique_ptr<CItem>> slots(received);
    for (const CReceivedItem& item : m_received) {
        auto made = std::make_unique<CItem>(item.m_name, item.m_useCounts[0], item.m_useCounts[1], item.m_useCounts[2],
                                            0, item.m_flags);
        made->m_wear = item.m_wear; // the sender's wear as it stores it
        slots[static_cast<size_t>(item.m_slot)] = std::move(made);
    }
    // Every slot either message or container has takes the received content; the slots past
    // the received ones end empty, and what they held goes to the game's disposal. One pass over
    // the list, so that a message of many slots costs no more than its length.
    const size_t held = static_cast<size_t>(std::max<int16_t>(container->GetItemCount(), 0));
    const size_t count = std::min<size_t>(std::max(received, held), CGameContainer::MAX_ITEMS);
    if (received > count)
        SDL_Log("Container items for (%d, %d): %zu slots past the %d a container holds dropped", m_remotePlayerId,
                m_remoteObjectId, received - count, CGameContainer::MAX_ITEMS);
    std::vector<CItem*> contents(count, nullptr);
    for (size_t i = 0; i < count && i < received; ++i)
        contents[i] = slots[i].release();
    for (CItem* old : container->ReplaceItems(contents))
        if (old != nullptr) DisposeItem(old);
}

CMessageContainerAddItem::CMessageContainerAddItem(const CItem* item, int16_t slot, uint8_t compress, int32_t callerId,
                                                   int32_t targetId)
    : CMessageOf(callerId, targetId), m_item(item != nullptr ? new CItem(*item) : nullptr), m_slot(slot),
      m_compress(compress) {}

CMessageContainerAddItem::~CMessageContainerAddItem() { delete m_item; }

void CMessageContainerAddItem::MarshalMessage(uint8_t** data, uint32_t* length) {
    std::vector<uint8_t> out;
    *data = nullptr;
    *length = 0;
    if (!PutWireTarget(out, m_targetId, WireMissing::NOTHING)) return;
    Put<int16_t>(out, m_slot);
    out.push_back(m_compress);
    if (m_item != nullptr) {
        PutItem(out, *m_item);
    } else {
        out.insert(out.end(), ITEM_RECORD_FIXED, 0); // an empty name: no item
    }
    HandOver(out, data, length);
}

bool CMessageContainerAddItem::UnmarshalMessage(const uint8_t* body, uint32_t length, int32_t senderPlayerId) {
    if (body == nullptr) return false;
    CByteReader reader(body, length);
    int32_t container = -1;
    if (!ReadWireTarget(reader, WireRead::STRICT, container)) return false;
    const auto slot = static_cast<int16_t>(reader.U16());
    const uint8_t compress = reader.U8();
    CMessageContainerItems::CReceivedItem item{};
    if (reader.Failed() || !ReadItem(reader, item) || reader.Remaining() != 0) return false;
    if (slot < 0) {
        netRefused("Container item from player %d refused: slot %d", senderPlayerId, slot);
        return false;
    }
    delete m_item;
    m_item = nullptr;
    if (item.m_name.IsValid()) {
        m_item = new CItem(item.m_name, item.m_useCounts[0], item.m_useCounts[1], item.m_useCounts[2], 0, item.m_flags);
        m_item->m_wear = item.m_wear; // the sender's wear as it stores it
    }
    m_targetId = m_callerId = container;
    m_slot = slot;
    m_compress = compress;
    m_senderPlayerId = senderPlayerId;
    return true;
}

void CMessageContainerAddItem::Run() {
    CGameObject* object = FindObject(m_targetId);
    if (object == nullptr || object->GetObjectType() != CGameObject::TYPE_CONTAINER || m_slot < 0) return;
    auto* container = static_cast<CGameContainer*>(object);
    // Any player may put an item into a container; only the host or its controller may choose
    // the slot, and so replace or empty what lies there.
    if (m_senderPlayerId != 0 && g_pKorvanQuorin != nullptr && g_pKorvanQuorin->IsMultiplayer()) {
        const CNetwork& network = g_pKorvanQuorin->m_cNetwork;
        const int32_t host = network.m_nHostSlot != CNetwork::NO_HOST ? network.GetRawPlayerID(network.m_nHostSlot) : 0;
        if (m_senderPlayerId != host && m_senderPlayerId != container->m_remotePlayerID) {
            if (m_item == nullptr) return;
            m_slot = CGameContainer::SLOT_APPEND;
        }
    }
    // An item this one replaces belongs to nobody any more.
    CItem* replaced = container->PeekItem(m_slot);
    const bool placed = m_item != nullptr;
    container->SetItem(m_slot, m_item);
    m_item = nullptr;
    if (replaced != nullptr) DisposeItem(replaced);
    if (m_compress == 1) {
        container->CompressContainer();
    } else if (g_pKorvanQuorin != nullptr) {
        g_pKorvanQuorin->m_cMessageHandler.AddMessage(new CMessageContainerItems(container, m_targetId, m_targetId), 0);
    }
    if (placed) ScheduleDoubleClick(m_slot + GROUND_BUTTON_FIRST);
}
