/*
 * Keeps stores in step between machines: stock and markup changes, the host's holds on stores, and
 * the opening and closing of the store screen. A received body is parsed by UnmarshalMessage,
 * which also records the sender, and Run then decides from that sender whether to act. Changes of
 * stock or markup pass StoreChangeAccepted and reach the local copies through ApplyToStores, while
 * the other messages start from StoreMessageAccepted alone. A sender id of 0 means the message was
 * made on this machine and passes these checks.
 */
#include "net/cmessagestore.h"

#include <SDL.h>

#include "app/ckorvanquorin.h"
#include "core/ByteReader.h"
#include "core/QuDimm.h"
#include "core/QuUtil.h"
#include "creature/citem.h"
#include "creature/cstore.h"
#include "game/vangame.h"
#include "net/QuNetwork.h"
#include "net/cmessageai.h"
#include "net/cmessageareaobject.h"
#include "net/cmessagewire.h"
#include "net/cmultiplayersettings.h"
#include "net/dppeerlog.h"
#include "object/cgameobject.h"
#include "object/cgameobjectarray.h"
#include "screens/vanscreenstore.h"
#include "screens/vanscreenworld.h"

namespace {

// Writes the eight bytes of the name without a count, which keeps the bodies built from names and
// numbers at one fixed size.
void PutName(std::vector<uint8_t>& out, const CResRef& name) {
    const unsigned char* bytes = name.GetResRef();
    out.insert(out.end(), bytes, bytes + 8);
}

// Expects eight bytes to be left, which its callers ensure by checking the body's exact length
// first. The name is put in upper case, so a sender's "abc" and "ABC" name the same store or item
// here.
CResRef ReadName(CByteReader& reader) {
    uint8_t bytes[8];
    reader.Read(bytes, sizeof(bytes));
    CResRef name(bytes);
    name.MakeUpper();
    return name;
}

// Also proves g_pKorvanQuorin non-null, which the acceptance checks below rely on when they take
// its network after this test.
bool InSession() { return g_pKorvanQuorin != nullptr && g_pKorvanQuorin->m_cNetwork.m_bSessionOpen == 1; }
bool Hosting() { return InSession() && g_pKorvanQuorin->m_cNetwork.m_bHosting == 1; }

// Applies a change to every copy of the store this machine keeps: the host's server store
// (serverStore true), a client's cached copy only marked stale, and the copy the store screen
// shows (serverStore false).
template <class F> void ApplyToStores(const CResRef& name, F change) {
    CVanGame* game = Game();
    // A client does not edit its cached copy, but it still goes on to the screen's copies below.
    // Outside a session the machine takes the other branch, as the host does.
    if (InSession() && !Hosting()) {
        CStore::InvalidateStore(name);
    } else if (game != nullptr) {
        // With no server store of that name there is nothing to change here, and the screen's
        // copies are still looked at.
        if (CStore* server = game->GetServerStore(name)) change(*server, true);
    }
    CScreenStore* screen = g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->GetEngineStore() : nullptr;
    if (screen == nullptr || screen->m_pStore == nullptr) return;
    // Both matches are settled before any change runs. The screen's store and its bag are separate
    // objects, so either, both or neither may carry the name.
    const bool shown = screen->m_pStore->GetResRef() == name;
    const bool bag = screen->m_pBag != nullptr && screen->m_pBag->GetResRef() == name;
    if (shown) change(*screen->m_pStore, false);
    if (bag) change(*screen->m_pBag, false);
    // The lists of an open visit follow the stock (selections of unchanged rows kept); the
    // rebuild drops emptied entries as every rebuild does.
    if ((shown || bag) && screen->m_bStoreStarted != 0) {
        screen->UpdateStoreItems();
        screen->UpdateStoreCost();
        screen->UpdateGroupItems();
        screen->UpdateGroupCost();
    }
}

} // namespace

// The host accepts any positive id that it finds among its players, and a client accepts only the
// host's id. While no host is known hostId is 0, and the hostId > 0 test then keeps a client from
// accepting anyone.
bool StoreMessageAccepted(int32_t senderPlayerId, const char* what) {
    if (senderPlayerId == 0 || !InSession()) return true;
    const CNetwork& network = g_pKorvanQuorin->m_cNetwork;
    const int32_t hostId = network.m_nHostSlot != CNetwork::NO_HOST ? network.GetRawPlayerID(network.m_nHostSlot) : 0;
    if (network.m_bHosting == 1) {
        if (senderPlayerId > 0 && network.FindPlayerLocationByID(senderPlayerId, 0) != -1) return true;
    } else if (hostId > 0 && senderPlayerId == hostId) {
        return true;
    }
    netRefused("%s from player %d refused: the player may not change stores here", what, senderPlayerId);
    return false;
}

// Unlike StoreMessageAccepted, this asks the same questions on host and client: the host's id
// passes at once, and any other player needs one of the two permissions in its slot.
bool TradeMessageAccepted(int32_t senderPlayerId, const char* what) {
    if (senderPlayerId == 0 || !InSession()) return true;
    const CNetwork& network = g_pKorvanQuorin->m_cNetwork;
    const int32_t hostId = network.m_nHostSlot != CNetwork::NO_HOST ? network.GetRawPlayerID(network.m_nHostSlot) : 0;
    if (hostId > 0 && senderPlayerId == hostId) return true;
    // An id that is not positive is never looked up and counts as slot -1, and the test of slot
    // below stops before GetPermission could be asked about it.
    const int slot = senderPlayerId > 0 ? network.FindPlayerLocationByID(senderPlayerId, 0) : -1;
    const CVanGame* game = Game();
    if (slot != -1 && game != nullptr &&
        (game->m_multiplayerSettings.GetPermission(slot, CGamePermission::PURCHASING) != 0 ||
         game->m_multiplayerSettings.GetPermission(slot, CGamePermission::LEADER) != 0))
        return true;
    netRefused("%s from player %d refused: the player has neither PURCHASING nor LEADER", what, senderPlayerId);
    return false;
}

namespace {

// A client's change of a store on the host: the player may trade and holds the store.
bool StoreChangeAccepted(int32_t senderPlayerId, const CResRef& store, const char* what) {
    // The order matters: this first check limits a client to messages from the host, so the next
    // line can let everything pass that is not on a host. Only a host goes on to ask for the
    // permission and then for the hold, and each refusal logs its own reason.
    if (!StoreMessageAccepted(senderPlayerId, what)) return false;
    if (senderPlayerId == 0 || !Hosting()) return true;
    if (!TradeMessageAccepted(senderPlayerId, what)) return false;
    const CVanGame* game = Game();
    if (game != nullptr && game->ServerStoreHeldBy(senderPlayerId, store)) return true;
    netRefused("%s from player %d refused: the host holds store %s for another player", what, senderPlayerId,
               static_cast<const char*>(quTextForLog(store.GetResRefStr(), store.GetResRefStr().GetLength(), 32)));
    return false;
}

} // namespace

CMessageStoreAddItem::CMessageStoreAddItem(const CResRef& store, const CResRef& item, uint16_t wear,
                                           const uint16_t charges[3], uint32_t itemFlags, uint32_t addFlags,
                                           int32_t callerId, int32_t targetId)
    : CMessageOf(callerId, targetId), m_store(store), m_item(item),
      m_wear(wear), m_charges{charges[0], charges[1], charges[2]}, m_itemFlags(itemFlags), m_addFlags(addFlags) {}

// The order of the fields must match UnmarshalMessage. Their sizes add up to WIRE_LENGTH: 8 + 8
// for the names, 2 for the wear, 3 x 2 for the charges and 4 + 4 for the flags make 32.
void CMessageStoreAddItem::MarshalMessage(uint8_t** data, uint32_t* length) {
    std::vector<uint8_t> out;
    PutName(out, m_store);
    PutName(out, m_item);
    PutWire<uint16_t>(out, m_wear);
    for (uint16_t charge : m_charges)
        PutWire<uint16_t>(out, charge);
    PutWire<uint32_t>(out, m_itemFlags);
    PutWire<uint32_t>(out, m_addFlags);
    HandOver(out, data, length);
}

bool CMessageStoreAddItem::UnmarshalMessage(const uint8_t* body, uint32_t length, int32_t senderPlayerId) {
    // The length is tested before any member is assigned, so a body of the wrong size leaves the
    // message untouched.
    if (body == nullptr || length != WIRE_LENGTH) return false;
    CByteReader reader(body, length);
    m_store = ReadName(reader);
    m_item = ReadName(reader);
    m_wear = reader.U16();
    for (uint16_t& charge : m_charges)
        charge = reader.U16();
    m_itemFlags = reader.U32();
    m_addFlags = reader.U32();
    m_senderPlayerId = senderPlayerId;
    return reader.Ok();
}

void CMessageStoreAddItem::Run() {
    if (!StoreChangeAccepted(m_senderPlayerId, m_store, "Store item")) return;
    ApplyToStores(m_store, [this](CStore& store, bool) {
        // The item is built inside the callback, so each copy of the store is given its own CItem
        // even when the change runs more than once.
        CItem item(m_item, m_charges[0], m_charges[1], m_charges[2], m_wear, m_itemFlags);
        store.AddItemExt(item, m_addFlags);
    });
}

void CMessageStoreRemoveItem::MarshalMessage(uint8_t** data, uint32_t* length) {
    std::vector<uint8_t> out;
    PutName(out, m_store);
    PutName(out, m_item);
    PutWire<int32_t>(out, m_removeAll);
    HandOver(out, data, length);
}

bool CMessageStoreRemoveItem::UnmarshalMessage(const uint8_t* body, uint32_t length, int32_t senderPlayerId) {
    if (body == nullptr || length != WIRE_LENGTH) return false;
    CByteReader reader(body, length);
    m_store = ReadName(reader);
    m_item = ReadName(reader);
    m_removeAll = static_cast<int32_t>(reader.U32());
    m_senderPlayerId = senderPlayerId;
    return reader.Ok();
}

void CMessageStoreRemoveItem::Run() {
    if (!StoreChangeAccepted(m_senderPlayerId, m_store, "Store removal")) return;
    ApplyToStores(m_store, [this](CStore& store, bool server) {
        // The lookup sees only the lowest bit of the remove-all value, while RemoveItem receives
        // the whole of it. The index belongs to this copy alone, so it is looked up anew for each
        // one.
        const int32_t index = store.GetItemIndex(m_item, 0, m_removeAll & 1);
        if (index == CStore::NOT_FOUND) return;
        store.RemoveItem(index, m_removeAll);
        // Compressing comes after the removal, since it may move entries and make the index stale.
        // The screen's copies are not compressed here.
        if (server) store.CompressItems();
    });
}

void CMessageChangeStoreMarkup::MarshalMessage(uint8_t** data, uint32_t* length) {
    std::vector<uint8_t> out;
    PutName(out, m_store);
    PutWire<int32_t>(out, m_sellMarkup);
    PutWire<int32_t>(out, m_buyMarkup);
    HandOver(out, data, length);
}

bool CMessageChangeStoreMarkup::UnmarshalMessage(const uint8_t* body, uint32_t length, int32_t senderPlayerId) {
    if (body == nullptr || length != WIRE_LENGTH) return false;
    CByteReader reader(body, length);
    m_store = ReadName(reader);
    // Markups travel as 32-bit patterns and are signed only in the message. A value of -1 goes out
    // as 0xFFFFFFFF, is read back as -1, and is turned into the unsigned form again for
    // SetMarkups.
    m_sellMarkup = static_cast<int32_t>(reader.U32());
    m_buyMarkup = static_cast<int32_t>(reader.U32());
    m_senderPlayerId = senderPlayerId;
    return reader.Ok();
}

void CMessageChangeStoreMarkup::Run() {
    if (!StoreChangeAccepted(m_senderPlayerId, m_store, "Store markup")) return;
    ApplyToStores(m_store, [this](CStore& store, bool) {
        store.SetMarkups(static_cast<uint32_t>(m_sellMarkup), static_cast<uint32_t>(m_buyMarkup));
    });
}

void CMessageStoreReplaceItem::MarshalMessage(uint8_t** data, uint32_t* length) {
    std::vector<uint8_t> out;
    PutName(out, m_store);
    PutName(out, m_oldItem);
    PutName(out, m_newItem);
    HandOver(out, data, length);
}

bool CMessageStoreReplaceItem::UnmarshalMessage(const uint8_t* body, uint32_t length, int32_t senderPlayerId) {
    if (body == nullptr || length != WIRE_LENGTH) return false;
    CByteReader reader(body, length);
    // The members are filled before the names are checked below, so they may be used only when the
    // result is true.
    m_store = ReadName(reader);
    m_oldItem = ReadName(reader);
    m_newItem = ReadName(reader);
    m_senderPlayerId = senderPlayerId;
    // An entry never loses its item's name, and every name stays a resource name.
    return reader.Ok() && m_newItem.IsValid() && WireFieldValid(m_store) && WireFieldValid(m_oldItem) &&
           WireFieldValid(m_newItem);
}

void CMessageStoreReplaceItem::Run() {
    if (!StoreChangeAccepted(m_senderPlayerId, m_store, "Store replacement")) return;
    ApplyToStores(m_store, [this](CStore& store, bool) {
        const int32_t index = store.GetItemIndex(m_oldItem, 0, 0);
        // A copy that does not have the old item is left alone, which is no error: the copies need
        // not hold the same stock.
        if (index != CStore::NOT_FOUND) store.ReplaceItem(index, m_newItem);
    });
}

void CMessageStoreDemand::MarshalMessage(uint8_t** data, uint32_t* length) {
    std::vector<uint8_t> out;
    PutName(out, m_store);
    HandOver(out, data, length);
}

bool CMessageStoreDemand::UnmarshalMessage(const uint8_t* body, uint32_t length, int32_t senderPlayerId) {
    if (body == nullptr || length != WIRE_LENGTH) return false;
    CByteReader reader(body, length);
    m_store = ReadName(reader);
    m_senderPlayerId = senderPlayerId;
    return reader.Ok();
}

void CMessageStoreDemand::Run() {
    if (!StoreMessageAccepted(m_senderPlayerId, m_bRelease ? "Store release" : "Store demand")) return;
    CVanGame* game = Game();
    // Only the host keeps holds. On a client, a demand sent by the host passes the check above and
    // ends here without effect.
    if (game == nullptr || !Hosting()) return;
    // The host's own demands and releases use the calls that take no player. Those of other
    // players carry the sender's id, so that each hold can be told apart by its owner.
    if (m_senderPlayerId == 0) {
        if (m_bRelease)
            game->ReleaseServerStore(m_store);
        else
            game->DemandServerStore(m_store, 0);
        return;
    }
    // Another player's hold is its own: a release lets go of one the host keeps for it only.
    if (!m_bRelease) {
        game->DemandServerStoreFor(m_senderPlayerId, m_store);
    } else if (!game->ReleaseServerStoreFor(m_senderPlayerId, m_store)) {
        netRefused(
            "Store release from player %d refused: the host holds no store %s for it", m_senderPlayerId,
            static_cast<const char*>(quTextForLog(m_store.GetResRefStr(), m_store.GetResRefStr().GetLength(), 32)));
    }
}

void CMessageEnterStoreMode::MarshalMessage(uint8_t** data, uint32_t* length) {
    std::vector<uint8_t> out;
    PutWireTarget(out, m_targetId, WireMissing::NOBODY);
    const CString name = m_store.GetResRefStr();
    // This name has a count and no padding, unlike those PutName writes: a six-character name
    // takes seven bytes. The count is capped at 8, the most the reader accepts.
    const auto n = static_cast<uint8_t>(name.GetLength() < 8 ? name.GetLength() : 8);
    out.push_back(n);
    out.insert(out.end(), static_cast<const char*>(name), static_cast<const char*>(name) + n);
    MarshalSelector(out, m_proprietor);
    MarshalSelector(out, m_customer);
    HandOver(out, data, length);
}

// Everything is read into locals and the members are set only at the end, so a refused body
// changes nothing in the message.
bool CMessageEnterStoreMode::UnmarshalMessage(const uint8_t* body, uint32_t length, int32_t senderPlayerId) {
    if (body == nullptr) return false;
    CByteReader reader(body, length);
    int32_t target = -1;
    if (!ReadWireTarget(reader, WireRead::LENIENT, target)) return false;
    const uint8_t n = reader.U8();
    // Eight characters and a final NUL. The test of n below must come before the read, because a
    // larger count would run past this buffer.
    char name[9] = {};
    if (reader.Failed() || n > 8) return false;
    reader.Read(name, n);
    if (reader.Failed()) return false;
    // A NUL inside the counted characters would cut the name short: a count of 5 over "AB", NUL,
    // "CD" would be taken as "AB".
    for (uint8_t i = 0; i < n; ++i)
        if (name[i] == 0) return false;
    // An empty name skips this test and is not refused here; Run asks m_store.IsValid() before it
    // opens anything.
    if (n > 0 && !dimmIsSafeResourceName(name)) return false;
    CAIObjectType proprietor;
    CAIObjectType customer;
    // The proprietor's record precedes the customer's, as it was written. Bytes left over after
    // both refuse the message.
    if (!UnmarshalSelector(reader, proprietor) || !UnmarshalSelector(reader, customer) || reader.Remaining() != 0)
        return false;
    m_targetId = m_callerId = target;
    m_store = CResRef(name);
    m_proprietor = proprietor;
    m_customer = customer;
    m_senderPlayerId = senderPlayerId;
    return true;
}

void CMessageEnterStoreMode::Run() {
    if (!StoreMessageAccepted(m_senderPlayerId, "Store opening")) return;
    if (g_pKorvanQuorin == nullptr || g_pKorvanQuorin->m_pEngineWorld == nullptr || !m_store.IsValid()) return;
    // The host opens a store another machine started only for a customer that machine controls
    // and a store the game has.
    if (m_senderPlayerId != 0 && Hosting()) {
        CGameObject* customer = nullptr;
        // Each condition guards the next: an instance of -1 is not looked up, and the customer is
        // read only after the lookup succeeded and gave an object.
        const bool controlled =
            m_customer.m_instance != -1 &&
            CGameObjectArray::GetShare(m_customer.m_instance, &customer) == CGameObjectArray::SUCCESS &&
            customer != nullptr && customer->m_remotePlayerID == m_senderPlayerId;
        if (!controlled || dimmGetResObject(m_store, CStore::RESOURCE_TYPE, false) == nullptr) {
            netRefused(
                "Store opening from player %d refused: not its customer or no store %s", m_senderPlayerId,
                static_cast<const char*>(quTextForLog(m_store.GetResRefStr(), m_store.GetResRefStr().GetLength(), 32)));
            return;
        }
    }
    g_pKorvanQuorin->m_pEngineWorld->StartStore(m_proprietor, m_customer, m_store, 0, 1, 1);
}

void CMessageExitStoreMode::Run() {
    if (!StoreMessageAccepted(m_senderPlayerId, "Store closing")) return;
    CScreenWorld* world = g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->m_pEngineWorld : nullptr;
    if (world == nullptr) return;
    // The world screen is made active before its store is stopped, and is not selected again when
    // it already is.
    if (g_pKorvanQuorin->GetActiveEngine() != world) g_pKorvanQuorin->SelectEngine(world);
    world->StopStore();
}
