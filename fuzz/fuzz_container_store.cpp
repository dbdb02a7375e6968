// Reads arbitrary bytes as a received container or store message through the pump's own path,
// against a chest of 5 slots the host controls and a shown store of 3 entries: the first byte
// picks the sender (the host, or a player not in the session), whether the object header is
// aimed at the chest and whether this machine controls the chest, the second one of the
// contents, added-item, stock, replacement, markup, demand and release messages; the rest is the
// payload. A message is taken whole or refused; the chest never holds more slots than it was
// sent or had, and the store keeps at most its 3 entries and a known item in each.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "CreatureWorld.h"
#include "SpellWriter.h"
#include "StoreWriter.h"
#include "area/cgamecontainer.h"
#include "core/QuDimm.h"
#include "core/QuDimmPrivate.h"
#include "creature/citem.h"
#include "creature/cstore.h"
#include "net/cmessage.h"
#include "net/cmessagestore.h"
#include "screens/vanscreenstore.h"
#include "screens/vanscreenworld.h"

namespace {

// The served resources stay for the whole run (held past the program's static destructors).
std::vector<CRes*>& Served() {
    static auto* resources = new std::vector<CRes*>();
    return *resources;
}

void Serve(const char* name, int type, std::vector<unsigned char> bytes) {
    CRes* res = dimmGetResObject(CResRef(name), type, true);
    dimmServiceFromMemory(res, bytes.data(), static_cast<int>(bytes.size()), false, true);
    Served().push_back(res);
}

CStoreEntryRecord Entry(const char* item, uint32_t stock, uint32_t storeFlags) {
    CStoreEntryRecord entry;
    entry.item = item;
    entry.stock = stock;
    entry.storeFlags = storeFlags;
    return entry;
}

CScreenStore* Screen() {
    static CScreenStore* screen = [] {
        for (const char* name : {"SWORD", "WAND", "POTION"})
            Serve(name, 1005, WriteItem(CItemFile{}));
        CStoreFileRecord file;
        file.entries = {Entry("SWORD", 3, 0), Entry("WAND", 5, CStore::ENTRY_INFINITE), Entry("POTION", 1, 0)};
        Serve("STORE42", CStore::RESOURCE_TYPE, WriteStore(file));
        if (g_pKorvanQuorin->m_pEngineStore == nullptr) g_pKorvanQuorin->m_pEngineStore = new CScreenStore();
        return g_pKorvanQuorin->m_pEngineStore;
    }();
    return screen;
}

constexpr int32_t CHEST_REMOTE_ID = 0x00010003;
constexpr uint8_t SUBTYPES[] = {12, 13, 14, 78, 79, 131, 134, 116, 96, 23, 25};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static CGameArea* area = fuzzworld::SessionWorld();
    CScreenStore* screen = Screen();
    if (size < 2) return 0;
    // A message may have queued replies or closed the session: each input starts from the same.
    fuzzworld::ResetSession();
    if (g_pKorvanQuorin->m_pEngineWorld == nullptr) g_pKorvanQuorin->m_pEngineWorld = new CScreenWorld();
    // The store is read afresh each time, but a held store an earlier input let go of was written
    // back, so its entries may differ from the served three.
    screen->m_pStore = std::make_unique<CStore>(CResRef("STORE42"));
    const int entriesBefore = screen->m_pStore->GetItemCount();
    auto* chest = new CGameContainer();
    if (chest->m_id == -1) CGameObjectArray::Add(&chest->m_id, chest, 0);
    chest->AddToArea(area, CPoint(60, 60), 0, CGameObject::LIST_BACK);
    area->SortLists();
    for (int16_t slot = 0; slot < 5; ++slot)
        chest->SetItem(slot, new CItem(CResRef("POTION"), 0, slot, 0, 0, 0));
    // Bit 3 makes this machine the chest's controller (still known by the host's pair), where the
    // items given to it run.
    chest->m_remotePlayerID = (data[0] & 8) != 0 ? fuzzworld::PEER_CLIENT : fuzzworld::PEER_HOST;
    chest->m_remoteObjectID = CHEST_REMOTE_ID;
    CVanGame* game = g_pKorvanQuorin->m_pObjectGame;
    game->m_remoteObjectArray.Add(fuzzworld::PEER_HOST, CHEST_REMOTE_ID, chest->m_id, 0);
    const int32_t id = chest->m_id;

    const uint8_t subtype = SUBTYPES[data[1] % sizeof(SUBTYPES)];
    std::vector<uint8_t> message = {CNetwork::SPEC_MSG_FLAG_ENABLED, CMessage::MSG_TYPE_CMESSAGE, subtype};
    std::vector<uint8_t> body(data + 2, data + size);
    if ((data[0] & 4) != 0) {
        const uint32_t pair[2] = {static_cast<uint32_t>(fuzzworld::PEER_HOST), static_cast<uint32_t>(CHEST_REMOTE_ID)};
        for (size_t i = 0; i < 8 && i < body.size(); ++i)
            body[i] = static_cast<uint8_t>(pair[i / 4] >> (8 * (i % 4)));
    }
    message.insert(message.end(), body.begin(), body.end());
    const int sender = (data[0] & 1) != 0 ? 2 : 0;
    const int ran = g_pKorvanQuorin->m_cMessageHandler.HandleReceived(sender, message.data(),
                                                                      static_cast<uint32_t>(message.size()));
    if (ran != 0 && sender != 0) __builtin_trap();
    g_pKorvanQuorin->m_cMessageHandler.AsynchronousUpdate();
    if (g_pKorvanQuorin->m_cNetwork.m_bSessionOpen != 1 || area->m_bAreaLoaded != 1) __builtin_trap();
    CStore* store = screen->m_pStore.get();
    // Only the host's closing of the store takes it off the screen; one message adds at most one
    // entry to the store shown.
    if (store == nullptr) {
        if (subtype != CMessageExitStoreMode::MSG_SUBTYPE || sender != 0) __builtin_trap();
        game->ClearServerStores();
        game->m_remoteObjectArray.Delete(id);
        fuzzworld::Drain(area);
        game->DestroyDisposableItems();
        fuzzworld::EmptyWindows();
        return 0;
    }
    if (store->GetItemCount() > entriesBefore + 1) __builtin_trap();
    volatile uint32_t sink = 0;
    for (int index = 0; index < store->GetItemCount(); ++index) {
        if (!store->GetItemId(index).IsValid()) __builtin_trap();
        sink = sink ^ store->GetItemNumInStock(index);
    }
    sink = sink ^ static_cast<uint32_t>(chest->GetItemCount());
    (void)sink;
    screen->m_pStore.reset();
    game->ClearServerStores();
    game->m_remoteObjectArray.Delete(id);
    fuzzworld::Drain(area);
    game->DestroyDisposableItems();
    // What the input sent goes with it, so libFuzzer can check each input for leaks.
    fuzzworld::EmptyWindows();
    return 0;
}
