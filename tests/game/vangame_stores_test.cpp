/*
 * Checks how the game changes stores alone, as host and as client of a session. Alone, a change
 * goes into the store's resource. In a session the host keeps a counted copy of each demanded
 * store, changes it, tells the others by message and writes it back with the last release, while a
 * client sends its change to the host and treats its own copy as stale. The later tests feed
 * messages in as if from other players and check who may change what. Tests therefore look in two
 * places: Stock reads the resource, GetServerStore the held copy.
 */
#include "NetLoopback.h"
#include "SpellWriter.h"
#include "StoreWriter.h"
#include "WorldTest.h"
#include "core/ByteReader.h"
#include "core/QuDimm.h"
#include "creature/citem.h"
#include "creature/cstore.h"
#include "net/ckorvanmessage.h"
#include "net/cmessageitem.h"
#include "net/cmessagestore.h"
#include "net/cmultiplayersettings.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// In the demand message built by hand further down this number appears as the bytes 0xF6 0x03, low
// byte first: 0x03F6 is 1014.
constexpr int STORE_TYPE = 1014;

// Serves a small shop named SHOP and offers the tests two views of the outcome: the stock in the
// resource and the messages sent out.
class SessionStores : public CWorldTest {
  protected:
    void SetUp() override {
        CWorldTest::SetUp();
        for (const char* name : {"SWORD", "WAND"}) {
            const std::vector<unsigned char> bytes = WriteItem(CItemFile{});
            Serve(name, 1005, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
        }
        // The sword stands in two entries, 3 and 4, with the wand between them. Totals of 7 and
        // takings that cross from one entry to the other depend on this order.
        CStoreFileRecord file;
        file.entries = {Entry("SWORD", 3), Entry("WAND", 2), Entry("SWORD", 4)};
        ServeStore("SHOP", file);
    }
    static CStoreEntryRecord Entry(const char* item, uint32_t stock, uint32_t storeFlags = 0) {
        CStoreEntryRecord entry;
        entry.item = item;
        entry.stock = stock;
        entry.storeFlags = storeFlags;
        return entry;
    }
    // Serving a name again gives later readers the new content; several tests replace SHOP this
    // way.
    static void ServeStore(const char* name, const CStoreFileRecord& file) {
        const std::vector<unsigned char> bytes = WriteStore(file);
        Serve(name, STORE_TYPE, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    }
    // The stock of the item as the store's resource now holds it.
    static int Stock(const char* item) {
        // A newly built CStore reads the resource and not the copy a host holds. Tests use the
        // difference to see whether a change has been written back yet.
        CStore store(CResRef("SHOP"));
        int total = 0;
        // Adds up every entry of the item, so the untouched shop gives 3 + 4 = 7 swords and an
        // item that is not there gives 0.
        for (int index = 0; index < store.GetItemCount(); ++index)
            if (store.GetItemId(index) == CResRef(item)) total += static_cast<int>(store.GetItemNumInStock(index));
        return total;
    }
    // The outgoing messages of that type and subtype.
    std::vector<std::vector<uint8_t>> Sent(uint8_t type, uint8_t subtype) const {
        std::vector<std::vector<uint8_t>> found;
        // The type is at byte 1 and the subtype at byte 2, so a message under three bytes is
        // skipped before either is read.
        for (const CSentMessage& out : SentMessages())
            if (out.m_data.size() >= 3 && out.m_data[1] == type && out.m_data[2] == subtype)
                found.push_back(out.m_data);
        return found;
    }
    const CResRef SHOP = CResRef("SHOP");
    const CResRef SWORD = CResRef("SWORD");
};

TEST_F(SessionStores, InSinglePlayTakingGoesEntryByEntryAndIsWrittenBack) {
    EXPECT_EQ(m_game->FindItemInStore(SHOP, SWORD, 0), 7);
    // Five swords empty the first entry of 3 and take 2 from the last entry of 4, which leaves 2.
    // Asking for 10 then yields just those 2.
    EXPECT_EQ(m_game->TakeItemFromStore(SHOP, SWORD, 5), 5);
    EXPECT_EQ(Stock("SWORD"), 2) << "3 from the first entry, 2 from the second";
    EXPECT_EQ(Stock("WAND"), 2);
    EXPECT_EQ(m_game->TakeItemFromStore(SHOP, SWORD, 10), 2) << "only what is there";
    // With TAKE_ALL the result is 0 although both wands leave the shop, so a caller cannot read
    // that 0 as nothing taken.
    EXPECT_EQ(m_game->TakeItemFromStore(SHOP, CResRef("WAND"), CVanGame::TAKE_ALL), 0) << "whole entries count none";
    EXPECT_EQ(Stock("WAND"), 0);
    EXPECT_EQ(m_game->FindItemInStore(CResRef("NOSTORE"), SWORD, 0), 0);
}

TEST_F(SessionStores, SetItemToStoreSetsTheStockOrMakesItInfinite) {
    // A count of 0 does not empty the entry but makes the stock infinite. The 1 returned means the
    // store was changed.
    EXPECT_EQ(m_game->SetItemToStore(SHOP, CResRef("WAND"), 0, 0), 1);
    EXPECT_EQ(Stock("WAND"), static_cast<int>(CStore::STOCK_INFINITE)) << "count 0: infinite";
    CStoreFileRecord empty;
    // With the shop now empty there is no sword entry to adjust, so the next call must create one
    // with a stock of 6.
    ServeStore("SHOP", empty);
    EXPECT_EQ(m_game->SetItemToStore(SHOP, SWORD, 6, 1), 1);
    EXPECT_EQ(Stock("SWORD"), 6);
    EXPECT_EQ(m_game->SetItemToStore(SHOP, CResRef("NOITEM"), 6, 0), 0) << "no such item";
}

TEST_F(SessionStores, MarkupsAreWrittenIntoTheStore) {
    // The sell markup comes before the buy markup. Reading both through a new CStore shows that
    // they reached the resource.
    EXPECT_EQ(m_game->ChangeMarkupStore(SHOP, 130, 20), 1);
    const CStore store(SHOP);
    EXPECT_EQ(store.GetSellMarkup(), 130u);
    EXPECT_EQ(store.GetBuyMarkup(), 20u);
}

TEST_F(SessionStores, DrainingPutsTheSpentUnitBackAsAnEntryOfItsOwn) {
    // The wand is served again with an ability of 10 charges, because the plain item from SetUp
    // has no ability whose charges could be drained.
    CItemFile wand;
    wand.abilities = {CItemAbility{}};
    wand.abilities[0].type = 1;
    wand.abilities[0].charges = 10;
    const std::vector<unsigned char> bytes = WriteItem(wand);
    Serve("WAND", 1005, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    // A bag keeps units of other charges apart.
    CStoreFileRecord file;
    file.kind = CStore::STORE_KIND_BAG;
    file.entries = {Entry("WAND", 2)};
    file.entries[0].usage[0] = 5;
    ServeStore("SHOP", file);
    // One of the two wands is drained, not both: the first entry falls from 2 to 1, and the other
    // wand returns as a new entry with 5 - 3 = 2 charges.
    EXPECT_EQ(m_game->DrainItemInStore(SHOP, CResRef("WAND"), 3, 0), 1);
    CStore store(SHOP);
    ASSERT_EQ(store.GetItemCount(), 2);
    EXPECT_EQ(store.GetItemNumInStock(0), 1u);
    EXPECT_EQ(store.GetItemId(1), CResRef("WAND"));
    EXPECT_EQ(store.GetItemNumInStock(1), 1u);
    EXPECT_EQ(store.GetPointerToItem(1)->m_usageCount[0], 2) << "5 charges less 3";
    EXPECT_EQ(m_game->DrainItemInStore(SHOP, CResRef("NONE"), 3, 0), 0);
}

// One unit leaves the first entry that has stock; an entry emptied but kept gives nothing.
TEST_F(SessionStores, GettingAnItemTakesOneUnitOfTheFirstEntryInStock) {
    // The first sword entry has no stock and must be passed over. The second carries 7 charges and
    // the identified flag, which show that the unit came from there.
    CStoreFileRecord file;
    file.kind = CStore::STORE_KIND_BAG;
    file.entries = {Entry("SWORD", 0), Entry("SWORD", 1), Entry("WAND", 2)};
    file.entries[1].usage[0] = 7;
    file.entries[1].flags = CItem::FLAG_IDENTIFIED;
    ServeStore("SHOP", file);
    // The returned item belongs to the caller, so the test keeps it in a unique_ptr.
    std::unique_ptr<CItem> sword(m_game->GetItemFromStore(SHOP, SWORD));
    ASSERT_NE(sword, nullptr);
    EXPECT_EQ(sword->GetResRef(), SWORD);
    EXPECT_EQ(sword->GetUsageCount(0), 7) << "the unit of the stocked entry";
    EXPECT_NE(sword->m_flags & CItem::FLAG_IDENTIFIED, 0u);
    EXPECT_EQ(Stock("SWORD"), 0);
    EXPECT_EQ(Stock("WAND"), 2);
    EXPECT_EQ(m_game->GetItemFromStore(SHOP, SWORD), nullptr) << "none left";
    EXPECT_EQ(m_game->GetItemFromStore(CResRef("NOSTORE"), SWORD), nullptr);

    // The host takes the unit from its held copy and tells the others once.
    OpenSession(true);
    // The store must be demanded first so that the host has a held copy to take from.
    m_game->DemandServerStore(SHOP, 0);
    std::unique_ptr<CItem> wand(m_game->GetItemFromStore(SHOP, CResRef("WAND")));
    ASSERT_NE(wand, nullptr);
    EXPECT_EQ(Sent('C', CMessageStoreRemoveItem::MSG_SUBTYPE).size(), 1u);
    ASSERT_NE(m_game->GetServerStore(SHOP), nullptr);
    // Entry 0 is the wand by now, as no sword is left ahead of it: 2 less 1 leaves 1.
    EXPECT_EQ(m_game->GetServerStore(SHOP)->GetItemNumInStock(0), 1u);
}

TEST_F(SessionStores, TheCacheHoldsByCountAndTheLastReleaseWritesBack) {
    m_game->DemandServerStore(SHOP, 0);
    m_game->DemandServerStore(SHOP, 0);
    CStore* held = m_game->GetServerStore(SHOP);
    ASSERT_NE(held, nullptr);
    // This call takes out the whole first entry and not one unit: the stock later falls from 7 to
    // 4, the 3 swords of entry 0.
    held->RemoveItem(0, 1);
    m_game->ReleaseServerStore(SHOP);
    EXPECT_NE(m_game->GetServerStore(SHOP), nullptr) << "one hold is left";
    // The change lives only in the held copy so far, so the resource still shows 7.
    EXPECT_EQ(Stock("SWORD"), 7) << "not written yet";
    m_game->ReleaseServerStore(SHOP);
    EXPECT_EQ(m_game->GetServerStore(SHOP), nullptr);
    EXPECT_EQ(Stock("SWORD"), 4) << "written back with the last release";

    m_game->DemandServerStore(CResRef("NOSTORE"), 0);
    EXPECT_EQ(m_game->GetServerStore(CResRef("NOSTORE")), nullptr) << "nothing to hold";
    // Twelve stores fill the cache; a thirteenth is not held.
    CStoreFileRecord file;
    // The cache is empty here, since SHOP has been released twice. ST0 to ST11 take its twelve
    // places, and the demand for ST12 is dropped without an error, so a caller must be ready for a
    // null from GetServerStore.
    for (int n = 0; n < 13; ++n)
        ServeStore(("ST" + std::to_string(n)).c_str(), file);
    for (int n = 0; n < 13; ++n)
        m_game->DemandServerStore(CResRef(("ST" + std::to_string(n)).c_str()), 0);
    EXPECT_NE(m_game->GetServerStore(CResRef("ST11")), nullptr);
    EXPECT_EQ(m_game->GetServerStore(CResRef("ST12")), nullptr);
}

// The numbers are chosen to catch a hold counter of eight bits: 300 would wrap to 44, and the
// store would be gone after 44 releases while 256 holders still used it.
TEST_F(SessionStores, MoreThan255HoldsAreCountedAndTheStoreStaysWhileOneIsLeft) {
    for (int n = 0; n < 300; ++n)
        m_game->DemandServerStore(SHOP, 0);
    for (int n = 0; n < 299; ++n)
        m_game->ReleaseServerStore(SHOP);
    EXPECT_NE(m_game->GetServerStore(SHOP), nullptr) << "the 300th holder still holds it";
    m_game->ReleaseServerStore(SHOP);
    EXPECT_EQ(m_game->GetServerStore(SHOP), nullptr);
}

TEST_F(SessionStores, TheHostChangesItsHeldStoreAndTellsTheOthersUnitByUnit) {
    OpenSession(true);
    m_game->DemandServerStore(SHOP, 0); // a client uses the store
    // With a held copy the host changes that copy and not the resource: entry 0 goes from 3 to 1.
    // The last release then writes 1 + 4 = 5 swords.
    EXPECT_EQ(m_game->TakeItemFromStore(SHOP, SWORD, 2), 2);
    EXPECT_EQ(Sent('C', CMessageStoreRemoveItem::MSG_SUBTYPE).size(), 2u) << "one message a unit";
    CStore* held = m_game->GetServerStore(SHOP);
    ASSERT_NE(held, nullptr) << "the client's hold remains";
    EXPECT_EQ(held->GetItemNumInStock(0), 1u);
    m_game->ReleaseServerStore(SHOP);
    EXPECT_EQ(Stock("SWORD"), 5);
}

TEST_F(SessionStores, AClientSendsItsChangeHoldsTheStoreMeanwhileAndMarksItsCopyStale) {
    OpenSession(false);
    // A client cannot know how many units the host will really remove, so it reports 0 even though
    // the request was sent.
    EXPECT_EQ(m_game->TakeItemFromStore(SHOP, SWORD, 1), 0) << "a client counts none";
    // Demand, the removal and the release, in that order.
    ASSERT_EQ(Queued<CMessageStoreDemand>().size(), 2u);
    EXPECT_FALSE(Queued<CMessageStoreDemand>()[0]->m_bRelease);
    EXPECT_TRUE(Queued<CMessageStoreDemand>()[1]->m_bRelease);
    EXPECT_EQ(Sent('C', CMessageStoreRemoveItem::MSG_SUBTYPE).size(), 1u);
    // A stale copy reads as a store with no entries, so the client cannot go on trading on old
    // stock.
    EXPECT_EQ(CStore(SHOP).GetItemCount(), 0) << "the copy is stale";
    // Stale now, the client must ask the host, which cannot answer in time: the session closes.
    // The wait's pump hands the demand to the session layer, whose record of the host keeps it.
    CRecordingPeer host;
    // The host is entered as a recording player, so whatever the client sends to it can be read
    // afterwards from host.m_sent.
    DPWrapper& wrapper = *m_app->m_cNetwork.GetDirectPlayInterface();
    wrapper.AddPlayer(HOST_PLAYER, "host", "", 1, &host);
    EXPECT_EQ(m_game->FindItemInStore(SHOP, SWORD, 0), 0);
    // The players are removed while the local host object still exists, because the wrapper was
    // given its address.
    wrapper.DestroyPlayers();
    int demands = 0;
    for (const DP_Packet* packet : host.m_sent) {
        // A game packet: sender id, receiver id, then the message.
        if (packet->size >= 11 && packet->data[4] == HOST_PLAYER && packet->data[9] == 'R' && packet->data[10] == 'D')
            ++demands;
    }
    EXPECT_EQ(demands, 1);
    // Nobody answers the demand, so the wait runs out and the session is closed. The item count
    // above is then 0.
    EXPECT_NE(m_app->m_cNetwork.m_bSessionOpen, 1);
}

TEST_F(SessionStores, AStoreMessageActsOnTheHostsHeldStoreOnlyFromAPlayerOfTheSession) {
    OpenSession(true);
    // The removal needs both things set here: a hold taken for the sending client and the
    // PURCHASING permission in slot 1, which is that client's.
    m_game->DemandServerStoreFor(CLIENT_PLAYER, SHOP);
    m_game->m_multiplayerSettings.m_playerPermissions[1].SetSinglePermission(CGamePermission::PURCHASING, 1);
    CMessageStoreRemoveItem removal(SHOP, SWORD, 0, -1, -1);
    uint8_t* data = nullptr;
    uint32_t length = 0;
    removal.MarshalMessage(&data, &length);
    ASSERT_EQ(length, CMessageStoreRemoveItem::WIRE_LENGTH);
    // The receiving message starts with empty names, so the store it shows later can only have
    // come from the bytes.
    CMessageStoreRemoveItem received(CResRef(), CResRef(), 0, -1, -1);
    ASSERT_TRUE(received.UnmarshalMessage(data, length, CLIENT_PLAYER));
    // The length must match exactly; one byte less is refused.
    EXPECT_FALSE(received.UnmarshalMessage(data, length - 1, CLIENT_PLAYER)) << "cut short";
    // MarshalMessage hands its buffer over to the caller, who frees it with delete[].
    delete[] data;
    EXPECT_EQ(received.m_store, SHOP);
    received.Run();
    // The sender is the client, so one sword leaves entry 0 and 3 becomes 2. The same message from
    // player 55 must leave it at 2.
    EXPECT_EQ(m_game->GetServerStore(SHOP)->GetItemNumInStock(0), 2u);
    received.m_senderPlayerId = 55; // nobody of the session
    received.Run();
    EXPECT_EQ(m_game->GetServerStore(SHOP)->GetItemNumInStock(0), 2u);
}

TEST_F(SessionStores, AddItemAndMarkupMessagesRoundTrip) {
    const uint16_t charges[3] = {4, 0, 0};
    CMessageStoreAddItem add(SHOP, CResRef("WAND"), 7, charges, 1, 3, -1, -1);
    uint8_t* data = nullptr;
    uint32_t length = 0;
    add.MarshalMessage(&data, &length);
    ASSERT_EQ(length, CMessageStoreAddItem::WIRE_LENGTH);
    const uint16_t none[3] = {0, 0, 0};
    // The target is built with zeros and empty names, so every value checked below must have
    // travelled through the buffer.
    CMessageStoreAddItem back(CResRef(), CResRef(), 0, none, 0, 0, -1, -1);
    ASSERT_TRUE(back.UnmarshalMessage(data, length, 0));
    delete[] data;
    EXPECT_EQ(back.m_item, CResRef("WAND"));
    EXPECT_EQ(back.m_wear, 7);
    EXPECT_EQ(back.m_charges[0], 4);
    EXPECT_EQ(back.m_itemFlags, 1u);
    EXPECT_EQ(back.m_addFlags, 3u);

    // A negative markup is used to show that the sign survives the trip.
    CMessageChangeStoreMarkup markup(SHOP, 120, -5, -1, -1);
    markup.MarshalMessage(&data, &length);
    CMessageChangeStoreMarkup markupBack(CResRef(), 0, 0, -1, -1);
    ASSERT_TRUE(markupBack.UnmarshalMessage(data, length, 0));
    delete[] data;
    EXPECT_EQ(markupBack.m_sellMarkup, 120);
    EXPECT_EQ(markupBack.m_buyMarkup, -5);
}

TEST_F(SessionStores, TheHostAnswersAStoreDemandAndTheClientStoresOnlyTheHostsReply) {
    OpenSession(true);
    // After the leading byte and the letters R and D comes the type, 0xF6 0x03 or 1014, then two
    // zero bytes and the store's name without a terminator.
    std::vector<uint8_t> demand = {0xFF, 'R', 'D', 0xF6, 0x03, 0, 0, 'S', 'H', 'O', 'P'};
    ASSERT_TRUE(m_app->m_cKorvanMessage.OnResourceDemanded(CLIENT_PLAYER, demand.data(), demand.size()));
    EXPECT_NE(m_game->GetServerStore(SHOP), nullptr) << "held for the client";
    EXPECT_FALSE(m_app->m_cKorvanMessage.OnResourceDemanded(55, demand.data(), demand.size())) << "a stranger";
    std::vector<uint8_t> area = demand;
    area[3] = 0xF4; // 1012: a type the host does not hand out
    EXPECT_FALSE(m_app->m_cKorvanMessage.OnResourceDemanded(CLIENT_PLAYER, area.data(), area.size()));
    // Three demands were made but only the first was granted, so exactly one reply may have gone
    // out.
    const std::vector<std::vector<uint8_t>> replies = Sent('R', 'R');
    ASSERT_EQ(replies.size(), 1u);
    // The reply is copied because the list of sent messages is cleared next, and the client half
    // of the test feeds it back in.
    std::vector<uint8_t> reply = replies[0];

    // The client side: its copy is stale, the reply brings the host's.
    ClearSentMessages();
    OpenSession(false);
    // The copy is made stale on purpose: it reads as 0 entries until the host's reply brings the 3
    // entries back. The two refused replies must not change that.
    CStore::InvalidateStore(SHOP);
    ASSERT_TRUE(m_app->m_cKorvanMessage.DemandResourceFromServer("SHOP", STORE_TYPE, 1, 0, 0));
    EXPECT_FALSE(m_app->m_cKorvanMessage.OnResourceReply(55, reply.data(), reply.size(), 0)) << "not the host";
    std::vector<uint8_t> cut(reply.begin(), reply.end() - 1);
    EXPECT_FALSE(m_app->m_cKorvanMessage.OnResourceReply(HOST_PLAYER, cut.data(), cut.size(), 0)) << "cut short";
    EXPECT_EQ(CStore(SHOP).GetItemCount(), 0);
    ASSERT_TRUE(m_app->m_cKorvanMessage.OnResourceReply(HOST_PLAYER, reply.data(), reply.size(), 0));
    EXPECT_EQ(CStore(SHOP).GetItemCount(), 3);
    EXPECT_TRUE(m_app->m_cKorvanMessage.DemandResourceFromServer("SHOP", STORE_TYPE, 0, 1, 0)) << "the reply is here";
}

// Each row sends the same three messages. Removal and markup need a right permission and also a
// hold on the store; gold needs the permission alone. Sender 0 stands for the host itself and
// needs neither.
TEST_F(SessionStores, AClientsStoreAndGoldChangesNeedPurchasingOrLeaderAndAStoreItHolds) {
    OpenSession(true);
    constexpr int CLIENT_SLOT = 1;
    CMultiplayerSettings& settings = m_game->m_multiplayerSettings;
    struct Case {
        const char* what;
        int32_t sender;
        int permission; // -1: none
        bool holds;     // the host holds SHOP for the sender
        bool applied;
    };
    const Case cases[] = {
        {"no permission", CLIENT_PLAYER, -1, true, false},
        {"another permission", CLIENT_PLAYER, CGamePermission::DIALOG, true, false},
        {"PURCHASING without a hold", CLIENT_PLAYER, CGamePermission::PURCHASING, false, false},
        {"PURCHASING with a hold", CLIENT_PLAYER, CGamePermission::PURCHASING, true, true},
        {"LEADER with a hold", CLIENT_PLAYER, CGamePermission::LEADER, true, true},
        {"a stranger", 55, CGamePermission::LEADER, true, false},
        {"made here", 0, -1, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Drops the copies of the row before, changes included. The markup of 321 set by an
        // accepted row must not survive into the stranger's row, which expects it not to be there.
        m_game->ClearServerStores();
        // With the host's own hold the store is present in every row, so a refusal comes from the
        // sender's missing hold and not from a missing store.
        m_game->DemandServerStore(SHOP, 0); // the host's own hold
        if (c.holds) m_game->DemandServerStoreFor(c.sender, SHOP);
        settings.m_playerPermissions[CLIENT_SLOT].SetAll(0);
        if (c.permission != -1) settings.m_playerPermissions[CLIENT_SLOT].SetSinglePermission(c.permission, 1);
        CStore* held = m_game->GetServerStore(SHOP);
        ASSERT_NE(held, nullptr);
        const uint32_t stock = held->GetItemNumInStock(0);
        CMessageStoreRemoveItem removal(SHOP, SWORD, 0, -1, -1);
        removal.m_senderPlayerId = c.sender;
        removal.Run();
        EXPECT_EQ(held->GetItemNumInStock(0), c.applied ? stock - 1 : stock) << "removal";
        CMessageChangeStoreMarkup markup(SHOP, 321, 17, -1, -1);
        markup.m_senderPlayerId = c.sender;
        markup.Run();
        EXPECT_EQ(held->GetSellMarkup() == 321, c.applied) << "markup";
        // The party gold takes the permission; no store is involved.
        m_game->m_nPartyGold = 100;
        CMessagePartyGold gold(-40, 1, 0, -1, -1);
        gold.m_senderPlayerId = c.sender;
        gold.Run();
        // Worked out apart from c.applied because the row with PURCHASING but no hold fails for
        // the store and still changes the gold, from 100 to 60.
        const bool goldApplied =
            c.sender == 0 || (c.sender == CLIENT_PLAYER &&
                              (c.permission == CGamePermission::PURCHASING || c.permission == CGamePermission::LEADER));
        EXPECT_EQ(m_game->m_nPartyGold, goldApplied ? 60u : 100u) << "gold";
    }
    // The host's gold message is taken on a client without a permission of its own.
    OpenSession(false);
    settings.m_playerPermissions[CLIENT_SLOT].SetAll(0);
    m_game->m_nPartyGold = 100;
    CMessagePartyGold fromHost(25, 1, 0, -1, -1);
    fromHost.m_senderPlayerId = HOST_PLAYER;
    fromHost.Run();
    EXPECT_EQ(m_game->m_nPartyGold, 125u);
}

TEST_F(SessionStores, AReleaseGivesBackOnlyTheSendersHoldAndALeavingClientGivesBackAllOfItsOwn) {
    OpenSession(true);
    m_game->DemandServerStore(SHOP, 0); // the host's hold
    // A release from a player without a hold must change nothing. If it lowered the common count,
    // the host's only hold would be lost and the store dropped.
    CMessageStoreDemand strangerRelease(SHOP, true, -1, -1);
    strangerRelease.m_senderPlayerId = CLIENT_PLAYER;
    strangerRelease.Run();
    EXPECT_NE(m_game->GetServerStore(SHOP), nullptr) << "the client held nothing to give back";
    // Two demands give two holds, so the client's leaving has to give back both and not just one.
    for (int n = 0; n < 2; ++n) {
        CMessageStoreDemand demand(SHOP, false, -1, -1);
        demand.m_senderPlayerId = CLIENT_PLAYER;
        demand.Run();
    }
    EXPECT_TRUE(m_game->ServerStoreHeldBy(CLIENT_PLAYER, SHOP));
    m_game->ReleaseServerStore(SHOP); // the host lets go: the client's two holds remain
    ASSERT_NE(m_game->GetServerStore(SHOP), nullptr);
    // Removes the whole first entry of 3 swords from the held copy. The 4 swords found in the
    // resource at the end show that this change was written back when the client left.
    m_game->GetServerStore(SHOP)->RemoveItem(0, 1);
    // The client leaves: its holds go, the last one writing the store back.
    m_app->OnMultiplayerPlayerLeave(CLIENT_PLAYER, "client");
    EXPECT_EQ(m_game->GetServerStore(SHOP), nullptr);
    EXPECT_FALSE(m_game->ServerStoreHeldBy(CLIENT_PLAYER, SHOP));
    EXPECT_EQ(Stock("SWORD"), 4) << "written back when the last hold went";
}

} // namespace
