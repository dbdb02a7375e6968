// The store messages between the machines of a session: their wire forms, who may send them,
// and which copies of a store they change (the host's server store, a client's cache, the store
// a store screen shows).
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "MessageWire.h"
#include "SessionKit.h"
#include "SpellWriter.h"
#include "StoreWriter.h"
#include "creature/citem.h"
#include "creature/cstore.h"
#include "creature/objcreature.h"
#include "net/cmessage.h"
#include "net/cmessagestore.h"
#include "net/cmultiplayersettings.h"
#include "screens/vanscreenstore.h"
#include "screens/vanscreenworld.h"

namespace {

class StoreMessages : public CSessionKitTest {
  protected:
    static constexpr int STORE_TYPE = 1014;

    void SetUp() override {
        CSessionKitTest::SetUp();
        for (const char* name : {"SWORD", "WAND", "POTION", "BLADE"}) {
            const std::vector<unsigned char> bytes = WriteItem(CItemFile{});
            Serve(name, 1005, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
        }
        CStoreFileRecord file;
        file.entries = {Entry("SWORD", 3, 0), Entry("WAND", 5, CStore::ENTRY_INFINITE), Entry("POTION", 1, 0)};
        const std::vector<unsigned char> bytes = WriteStore(file);
        Serve("SHOP", STORE_TYPE, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
        m_app->m_pEngineStore = new CScreenStore();
    }
    static CStoreEntryRecord Entry(const char* item, uint32_t stock, uint32_t storeFlags) {
        CStoreEntryRecord entry;
        entry.item = item;
        entry.stock = stock;
        entry.storeFlags = storeFlags;
        return entry;
    }
    static std::vector<uint8_t> Wire(CMessage& message) { return MessageWire(message); }
    int Received(const std::vector<uint8_t>& wire, int slot) {
        return m_app->m_cMessageHandler.HandleReceived(slot, wire.data(), static_cast<uint32_t>(wire.size()));
    }
    // The stock of the item in that copy of the store; -1 without an entry.
    static int Stock(CStore& store, const char* item) {
        const int32_t index = store.GetItemIndex(CResRef(item), 0, 0);
        return index == CStore::NOT_FOUND ? -1 : static_cast<int>(store.GetItemNumInStock(index));
    }
    // The host holds the server store for the client, who may buy.
    CStore& HostHoldsShopForClient(uint8_t purchasing) {
        Open(true);
        m_game->m_multiplayerSettings.SetPermission(CLIENT_SLOT, CGamePermission::PURCHASING, purchasing, 0);
        m_game->DemandServerStoreFor(CLIENT_PLAYER, SHOP);
        CStore* server = m_game->GetServerStore(SHOP);
        EXPECT_NE(server, nullptr);
        return *server;
    }
    CStore& ShowShop() {
        m_app->m_pEngineStore->m_pStore = std::make_unique<CStore>(SHOP);
        return *m_app->m_pEngineStore->m_pStore;
    }
    static std::vector<uint8_t> Removal(const char* item, int32_t all) {
        CMessageStoreRemoveItem message(CResRef("SHOP"), CResRef(item), all, -1, -1);
        return Wire(message);
    }
    const CResRef SHOP = CResRef("SHOP");
};

} // namespace

TEST_F(StoreMessages, EveryStoreMessageTravelsAtItsExactLengthAndNoOther) {
    Open(true);
    const uint16_t charges[3] = {2, 0, 0};
    struct Case {
        const char* name;
        std::function<CMessage*()> make;
        uint8_t subtype;
        int16_t commType;
        uint32_t payload;
    };
    const Case cases[] = {
        {"add", [&] { return new CMessageStoreAddItem(SHOP, CResRef("BLADE"), 0, charges, 0, 0, -1, -1); }, 78,
         CMessage::BROADCAST_FORCED_OTHERS, 32},
        {"remove", [&] { return new CMessageStoreRemoveItem(SHOP, CResRef("SWORD"), 0, -1, -1); }, 79,
         CMessage::BROADCAST_FORCED_OTHERS, 20},
        {"replace", [&] { return new CMessageStoreReplaceItem(SHOP, CResRef("SWORD"), CResRef("BLADE"), -1, -1); }, 131,
         CMessage::BROADCAST_FORCED_OTHERS, 24},
        {"demand", [&] { return new CMessageStoreDemand(SHOP, false, -1, -1); }, 116, CMessage::BROADCAST_FORCED, 8},
        {"release", [&] { return new CMessageStoreRelease(SHOP, -1, -1); }, 96, CMessage::BROADCAST_FORCED, 8},
        {"markup", [&] { return new CMessageChangeStoreMarkup(SHOP, 120, 40, -1, -1); }, 134,
         CMessage::BROADCAST_FORCED, 16},
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.name);
        std::unique_ptr<CMessage> message(entry.make());
        EXPECT_EQ(message->GetMsgSubType(), entry.subtype);
        EXPECT_EQ(message->GetCommType(), entry.commType);
        const std::vector<uint8_t> wire = Wire(*message);
        ASSERT_EQ(wire.size(), 3 + entry.payload);
        EXPECT_EQ(std::string(wire.begin() + 3, wire.begin() + 7), "SHOP") << "the store's name comes first";
        std::unique_ptr<CMessage> back(CMessageHandler::CreateMessage(entry.subtype));
        ASSERT_NE(back, nullptr);
        back->m_senderPlayerId = CLIENT_PLAYER;
        EXPECT_EQ(back->UnmarshalMessage(wire.data(), static_cast<uint32_t>(wire.size())), 1);
        EXPECT_EQ(Wire(*back), wire) << "read back as written";
        std::vector<uint8_t> shorter(wire.begin(), wire.end() - 1);
        std::vector<uint8_t> longer = wire;
        longer.push_back(0);
        for (const std::vector<uint8_t>* bad : {&shorter, &longer}) {
            std::unique_ptr<CMessage> refused(CMessageHandler::CreateMessage(entry.subtype));
            refused->m_senderPlayerId = CLIENT_PLAYER;
            EXPECT_EQ(refused->UnmarshalMessage(bad->data(), static_cast<uint32_t>(bad->size())), 0);
            EXPECT_EQ(Received(*bad, CLIENT_SLOT), 0);
        }
    }
}

// On the host a client who may buy lowers the server store's stock and the stock the host's own
// store screen shows; all units leave 0 (the server drops the empty entry); an unlimited entry
// keeps its count.
TEST_F(StoreMessages, ARemovalLowersTheHostsStockAndTheShownStock) {
    CStore& server = HostHoldsShopForClient(1);
    CStore& shown = ShowShop();
    const struct {
        const char* item;
        int32_t all;
        int serverStock; // -1: the entry is gone
        int shownStock;
    } cases[] = {
        {"SWORD", 0, 2, 2},
        {"WAND", 0, static_cast<int>(CStore::STOCK_INFINITE), static_cast<int>(CStore::STOCK_INFINITE)},
        {"POTION", 1, -1, 0},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.item);
        EXPECT_EQ(Received(Removal(entry.item, entry.all), CLIENT_SLOT), 1);
        EXPECT_EQ(Stock(server, entry.item), entry.serverStock);
        EXPECT_EQ(Stock(shown, entry.item), entry.shownStock);
    }
}

// The store screen's list follows a change another machine makes: the sold-out potion's row
// goes, the selected sword's row keeps its selection.
TEST_F(StoreMessages, TheShownStoreListFollowsAStockChange) {
    HostHoldsShopForClient(1);
    ShowShop();
    CScreenStore& screen = *m_app->m_pEngineStore;
    screen.m_bStoreStarted = 1;
    screen.UpdateStoreItems();
    ASSERT_EQ(screen.m_lStoreItems.size(), 3u);
    screen.m_lStoreItems[0].m_bSelected = 1;
    EXPECT_EQ(Received(Removal("POTION", 1), CLIENT_SLOT), 1);
    ASSERT_EQ(screen.m_lStoreItems.size(), 2u);
    EXPECT_EQ(screen.m_lStoreItems[0].m_pItem->GetResRef(), CResRef("SWORD"));
    EXPECT_EQ(screen.m_lStoreItems[0].m_bSelected, 1);
    EXPECT_EQ(screen.m_lStoreItems[1].m_pItem->GetResRef(), CResRef("WAND"));
}

// Who may change a store: on the host a player of the session who may buy; on a client only the
// host. Anything else leaves every copy as it was.
TEST_F(StoreMessages, OnTheHostAStoreChangeNeedsAPlayerWhoMayBuy) {
    CStore& server = HostHoldsShopForClient(0);
    CStore& shown = ShowShop();
    EXPECT_EQ(Received(Removal("SWORD", 0), CLIENT_SLOT), 1) << "read and run, and refused by the store";
    EXPECT_EQ(Stock(server, "SWORD"), 3) << "the client may not buy";
    EXPECT_EQ(Stock(shown, "SWORD"), 3);
    CMessageChangeStoreMarkup markup(SHOP, 300, 5, -1, -1);
    EXPECT_EQ(Received(Wire(markup), CLIENT_SLOT), 1);
    EXPECT_EQ(server.GetSellMarkup(), 150u);
}

TEST_F(StoreMessages, OnAClientAStoreChangeComesOnlyFromTheHost) {
    Open(false);
    CStore& shown = ShowShop();
    CMessageStoreReplaceItem replace(SHOP, CResRef("SWORD"), CResRef("BLADE"), -1, -1);
    EXPECT_EQ(Received(Wire(replace), THIRD_SLOT), 1);
    EXPECT_EQ(Stock(shown, "SWORD"), 3) << "a third machine is not the host";
    CMessageChangeStoreMarkup markup(SHOP, 300, 5, -1, -1);
    EXPECT_EQ(Received(Wire(markup), THIRD_SLOT), 1);
    EXPECT_EQ(shown.GetSellMarkup(), 150u);
    EXPECT_EQ(Received(Wire(replace), HOST_SLOT), 1);
    EXPECT_EQ(Stock(shown, "SWORD"), -1);
    EXPECT_EQ(Stock(shown, "BLADE"), 3) << "the host's replacement renames the entry";
    EXPECT_EQ(Received(Wire(markup), HOST_SLOT), 1);
    EXPECT_EQ(shown.GetSellMarkup(), 300u);
    EXPECT_EQ(shown.GetBuyMarkup(), 5u);
}

// A client that does not show the store only marks its cached copy stale: the next reader of
// the store finds nothing to take and fetches it again.
TEST_F(StoreMessages, AClientNotShowingTheStoreOnlyInvalidatesItsCache) {
    Open(false);
    ASSERT_EQ(CStore(SHOP).GetItemCount(), 3);
    EXPECT_EQ(Received(Removal("SWORD", 0), HOST_SLOT), 1);
    EXPECT_EQ(CStore(SHOP).GetItemCount(), 0) << "the stale cache is refused";
    EXPECT_EQ(m_game->GetServerStore(SHOP), nullptr) << "a client keeps no server store";
}

// A client showing the store applies the host's change to the shown copy and does not drop its
// emptied entries (only the server store does).
TEST_F(StoreMessages, AClientShowingTheStoreChangesTheShownCopy) {
    Open(false);
    CStore& shown = ShowShop();
    EXPECT_EQ(Received(Removal("SWORD", 0), HOST_SLOT), 1);
    EXPECT_EQ(Stock(shown, "SWORD"), 2);
    EXPECT_EQ(Received(Removal("POTION", 0), HOST_SLOT), 1);
    EXPECT_EQ(Stock(shown, "POTION"), 0) << "the emptied entry stays on the shown copy";
    const uint16_t charges[3] = {4, 0, 0};
    CMessageStoreAddItem add(SHOP, CResRef("BLADE"), 0, charges, 0, 0, -1, -1);
    EXPECT_EQ(Received(Wire(add), HOST_SLOT), 1);
    EXPECT_EQ(Stock(shown, "BLADE"), 1);
}

// The host's creature opens a store for a customer this client controls: the client's world
// screen opens it for the proprietor and the customer the message names; a damaged message or
// one from a machine that may not send it opens nothing, and (restrict stores off) neither does
// one for a customer of another machine.
TEST_F(StoreMessages, AStoreOpenedElsewhereOpensHereForTheSameCreatures) {
    Open(false);
    auto creature = [this](int32_t remote, int32_t player) {
        CGameSprite* made = Make<CGameSprite>(CPoint(100, 100));
        made->m_remotePlayerID = player;
        made->m_remoteObjectID = remote;
        m_game->m_remoteObjectArray.Add(player, remote, made->m_id, 1);
        return made;
    };
    CGameSprite* keeper = creature(0x201, HOST_PLAYER);
    CGameSprite* buyer = creature(0x202, CLIENT_PLAYER);
    CGameSprite* hostsBuyer = creature(0x203, HOST_PLAYER);
    CAIObjectType proprietor;
    proprietor.m_instance = keeper->m_id;
    CAIObjectType customer;
    customer.m_instance = buyer->m_id;
    CMessageEnterStoreMode open(proprietor, customer, SHOP, buyer->m_id, buyer->m_id);
    const std::vector<uint8_t> wire = Wire(open);
    ASSERT_EQ(wire.size(), 3u + 9 + 4 + 2 * 22) << "header, name of 4, two selectors without names";
    CScreenStore* shop = m_app->m_pEngineStore;
    // The kit's host hands the store over when the client opens it.
    m_hostResources["SHOP"] = WriteStore(CStoreFileRecord{});

    std::vector<uint8_t> longer = wire;
    longer.push_back(0);
    std::vector<uint8_t> longName = wire;
    longName[11] = 9;
    std::vector<uint8_t> strangerInstance = wire;
    strangerInstance[3 + 9 + 4 + 2 + 7] ^= 0x40; // the proprietor's instance: a player nobody knows
    const struct {
        const char* what;
        std::vector<uint8_t> wire;
        int slot;
    } refused[] = {
        {"cut short", std::vector<uint8_t>(wire.begin(), wire.end() - 1), HOST_SLOT},
        {"longer", longer, HOST_SLOT},
        {"a name longer than 8", longName, HOST_SLOT},
        {"an unknown instance", strangerInstance, HOST_SLOT},
        {"from a machine neither hosting nor controlling the creature", wire, THIRD_SLOT},
    };
    for (const auto& entry : refused) {
        SCOPED_TRACE(entry.what);
        EXPECT_EQ(Received(entry.wire, entry.slot), 0);
        EXPECT_EQ(shop->m_bStoreStarted, 0);
    }
    CAIObjectType elsewhere;
    elsewhere.m_instance = hostsBuyer->m_id;
    CMessageEnterStoreMode notMine(proprietor, elsewhere, SHOP, hostsBuyer->m_id, hostsBuyer->m_id);
    EXPECT_EQ(Received(Wire(notMine), HOST_SLOT), 1);
    EXPECT_EQ(shop->m_bStoreStarted, 0) << "the host's own customer shops on the host";
    EXPECT_EQ(Received(wire, HOST_SLOT), 1);
    EXPECT_EQ(shop->m_bStoreStarted, 1);
    EXPECT_EQ(m_app->GetActiveEngine(), shop);
    EXPECT_EQ(shop->m_cResStore, SHOP);
    EXPECT_EQ(shop->m_cAIProprietor.m_instance, keeper->m_id);
    EXPECT_EQ(shop->m_cAICustomer.m_instance, buyer->m_id);
}
