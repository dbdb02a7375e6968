// Item swaps between machines: the request a machine sends for an object another machine
// controls, the owner's service of it and the reply that brings the hand item back.
#include "LogCapture.h"
#include "SessionKit.h"
#include "SpellWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "area/cgamecontainer.h"
#include "creature/citem.h"
#include "creature/objcreature.h"
#include "game/vangame.h"
#include "net/ckorvanmessage.h"
#include "net/cmessage.h"
#include "net/cmessagecombat.h"
#include "net/cmessagecontainer.h"
#include "net/cmultiplayersettings.h"

namespace {

constexpr uint32_t NO_REF = 0xFFFFFFFF;
constexpr int ITEM_RESOURCE = 1005;

class SwapBetweenMachines : public CSessionKitTest {
  protected:
    void SetUp() override {
        CSessionKitTest::SetUp();
        CItemFile potion;
        potion.type = 9;
        potion.flags = 0x4;
        potion.maxStack = 10;
        potion.abilities = {CItemAbility{}};
        const std::vector<unsigned char> bytes = WriteItem(potion);
        for (const char* name : {"POTN08", "HEALPOTN"})
            Serve(name, ITEM_RESOURCE, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    }
    CKorvanMessage& Layer() { return m_app->m_cKorvanMessage; }
    // A chest controlled by that player under that id there, mapped here.
    CGameContainer* Chest(int32_t owner, int32_t remote) {
        auto* chest = Make<CGameContainer>(CPoint(40, 40), CGameObject::LIST_BACK);
        chest->m_remotePlayerID = owner;
        chest->m_remoteObjectID = remote < 0 ? chest->m_id : remote;
        m_game->m_remoteObjectArray.Add(owner, chest->m_remoteObjectID, chest->m_id, 0);
        return chest;
    }
    static CItem* Potion(const char* name, uint16_t count) {
        auto* item = new CItem(CResRef(name), count, 0, 0, 0, CItem::FLAG_IDENTIFIED);
        item->m_useCount1 = count;
        return item;
    }
    static void Put16(std::vector<uint8_t>& out, uint16_t value) {
        out.push_back(static_cast<uint8_t>(value));
        out.push_back(static_cast<uint8_t>(value >> 8));
    }
    static void Put32(std::vector<uint8_t>& out, uint32_t value) {
        for (int i = 0; i < 4; ++i)
            out.push_back(static_cast<uint8_t>(value >> (8 * i)));
    }
    // An item record; a stack's second and third counts are 1 as its constructor makes them.
    static void PutRecord(std::vector<uint8_t>& out, const std::string& name, uint16_t count, uint32_t flags,
                          uint16_t others = 0) {
        out.push_back(static_cast<uint8_t>(name.size()));
        out.insert(out.end(), name.begin(), name.end());
        for (uint16_t value : {count, others, others, uint16_t{0}})
            Put16(out, value);
        Put32(out, flags);
    }
    // A request as a requester writes it (with a record when name is not empty).
    static std::vector<uint8_t> Request(uint8_t kind, int32_t owner, int32_t remote, int16_t slot, uint16_t count,
                                        const std::string& name = "", uint16_t itemCount = 1) {
        std::vector<uint8_t> message = {0xFF, 'I', 'R', kind};
        Put32(message, static_cast<uint32_t>(owner));
        Put32(message, static_cast<uint32_t>(remote));
        Put16(message, static_cast<uint16_t>(slot));
        Put16(message, count);
        message.push_back(name.empty() ? 0 : 1);
        if (!name.empty()) PutRecord(message, name, itemCount, CItem::FLAG_IDENTIFIED);
        message.push_back(1);
        message.push_back(0);
        return message;
    }
    // The replies this machine sent (queued or delivered) to the player in that slot.
    std::vector<std::vector<uint8_t>> Replies(int slot) {
        std::vector<std::vector<uint8_t>> found = Delivered(slot, 'I', 'r');
        CString name;
        m_app->m_cNetwork.GetPlayerName(slot, name);
        for (const CSentMessage& out : Sent('I', 'r'))
            if (out.m_sPlayer == name) found.push_back(out.m_data);
        return found;
    }
    void Grant(int slot, int permission) {
        m_game->m_multiplayerSettings.m_playerPermissions[slot].SetSinglePermission(permission, 1);
    }
};

} // namespace

TEST_F(SwapBetweenMachines, ARequestGoesOnlyForAnotherMachinesObjectAndHasItsLayout) {
    Open(false);
    Grant(CLIENT_SLOT, CGamePermission::PURCHASING);
    CGameContainer* own = Chest(CLIENT_PLAYER, -1);
    CItem* hand = nullptr;
    uint32_t why = 1234;
    EXPECT_EQ(Layer().SwapItemRequest(CKorvanMessage::SWAP_ITEM_GROUND, own->m_id, 0, hand, why, 0xFFFF, 0, 0), 0);
    EXPECT_EQ(why, 1234u) << "nothing said";
    EXPECT_EQ(Layer().SwapItemRequest(CKorvanMessage::SWAP_ITEM_GROUND, -5, 0, hand, why, 0xFFFF, 0, 0), 0);
    EXPECT_TRUE(Sent('I', 'R').empty());
    EXPECT_TRUE(Delivered(HOST_SLOT, 'I', 'R').empty());

    // Another machine's chest: the request goes out and the wait ends with the owner's reply.
    CGameContainer* chest = Chest(HOST_PLAYER, 321);
    std::vector<std::vector<uint8_t>> asked;
    size_t before = 0; // the requests delivered before this swap
    m_provider->m_onPump = [&] {
        if (!asked.empty()) return;
        const std::vector<std::vector<uint8_t>> delivered = Delivered(HOST_SLOT, 'I', 'R');
        asked.assign(delivered.begin() + static_cast<std::ptrdiff_t>(std::min(before, delivered.size())),
                     delivered.end());
        for (const CSentMessage& out : Sent('I', 'R'))
            asked.push_back(out.m_data);
        if (asked.empty()) return;
        std::vector<uint8_t> reply = {0xFF, 'I', 'r', 1, 0};
        Put32(reply, NO_REF);
        Receive(HOST_SLOT, reply);
    };
    std::unique_ptr<CItem> offered(Potion("HEALPOTN", 3));
    hand = offered.get();
    ASSERT_EQ(m_game->SwapItemGround(chest->m_id, 4, hand, why, 2, 0), 1) << Log();
    ASSERT_EQ(asked.size(), 1u);
    std::vector<uint8_t> expected = {0xFF, 'I', 'R', 'G'};
    Put32(expected, HOST_PLAYER);
    Put32(expected, 321);
    Put16(expected, 4);
    Put16(expected, 2);
    expected.push_back(1);
    PutRecord(expected, "HEALPOTN", 3, CItem::FLAG_IDENTIFIED, 1);
    expected.push_back(0);
    expected.push_back(0);
    EXPECT_EQ(asked[0], expected);
    EXPECT_EQ(asked[0].size(), 3u + 37u) << "an 8-character item makes 37 bytes";
    EXPECT_EQ(hand, nullptr) << "the owner kept the item and gave nothing back";
    ASSERT_EQ(m_game->GetDisposableItems().size(), 1u) << "the offered item is the owner's now";
    EXPECT_EQ(m_game->GetDisposableItems()[0].get(), offered.release());
    EXPECT_EQ(why, NO_REF);
    EXPECT_NE(Log().find("Swapping item to player 7..."), std::string::npos) << Log();
    EXPECT_NE(Log().find("Item swapped (1)"), std::string::npos);
    EXPECT_EQ(chest->GetItemCount(), 0) << "the copy here waits for the owner's contents";

    // Without an item the request is 16 bytes.
    before = Delivered(HOST_SLOT, 'I', 'R').size();
    asked.clear();
    hand = nullptr;
    ASSERT_EQ(m_game->SwapItemGround(chest->m_id, 0, hand, why, 0xFFFF, 0), 1);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].size(), 3u + CKorvanMessage::SWAP_REQUEST_FIXED_LENGTH);
    EXPECT_EQ(asked[0][16], 0) << "no item offered";
}

TEST_F(SwapBetweenMachines, TheReplyDecidesWhatTheHandHolds) {
    Open(false);
    struct Case {
        const char* what;
        std::vector<uint8_t> reply;
        uint8_t result;
        uint32_t code;
        bool offeredKept; // the hand still holds the offered item
        const char* back; // the item that came back, null for none
        uint16_t backCount;
    };
    std::vector<uint8_t> refused = {0xFF, 'I', 'r', 0};
    Put32(refused, 0xF0003A);
    std::vector<uint8_t> empty = {0xFF, 'I', 'r', 1, 0};
    Put32(empty, NO_REF);
    std::vector<uint8_t> withItem = {0xFF, 'I', 'r', 1, 1};
    PutRecord(withItem, "POTN08", 7, 0);
    Put32(withItem, 0xF0003D);
    std::vector<uint8_t> longName = {0xFF, 'I', 'r', 1, 1};
    PutRecord(longName, "POTIONS09", 1, 0);
    Put32(longName, NO_REF);
    std::vector<uint8_t> cut(withItem.begin(), withItem.end() - 1);
    std::vector<uint8_t> trailing = empty;
    trailing.push_back(0);
    const Case cases[] = {
        {"refused", refused, 0, 0xF0003A, true, nullptr, 0},
        {"an emptied hand", empty, 1, NO_REF, false, nullptr, 0},
        {"an item back", withItem, 1, 0xF0003D, false, "POTN08", 7},
        {"a name of 9 characters", longName, 0, NO_REF, true, nullptr, 0},
        {"cut short", cut, 0, NO_REF, true, nullptr, 0},
        {"a byte left over", trailing, 0, NO_REF, true, nullptr, 0},
    };
    EXPECT_EQ(refused.size(), 3u + 5u) << "a refusal is 5 bytes";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_game->DestroyDisposableItems();
        auto* offered = Potion("HEALPOTN", 2);
        CItem* hand = offered;
        uint32_t why = 77;
        EXPECT_EQ(Layer().OnSwapItemReply(c.reply.data(), static_cast<uint32_t>(c.reply.size()), hand, why), c.result);
        EXPECT_EQ(why, c.code);
        if (c.offeredKept) {
            EXPECT_EQ(hand, offered);
            EXPECT_TRUE(m_game->GetDisposableItems().empty());
            delete offered;
            continue;
        }
        ASSERT_EQ(m_game->GetDisposableItems().size(), 1u);
        EXPECT_EQ(m_game->GetDisposableItems()[0].get(), offered);
        if (c.back == nullptr) {
            EXPECT_EQ(hand, nullptr);
        } else {
            ASSERT_NE(hand, nullptr);
            std::unique_ptr<CItem> back(hand);
            EXPECT_EQ(back->GetResRef(), CResRef(c.back));
            EXPECT_EQ(back->m_useCount1, c.backCount);
        }
    }
}

TEST_F(SwapBetweenMachines, TheWaitEndsEmptyWhenTheOwnerLeavesAndNoWaitIsStartedInsideAnother) {
    Open(false);
    Grant(CLIENT_SLOT, CGamePermission::PURCHASING);
    CGameContainer* chest = Chest(HOST_PLAYER, 321);
    m_provider->m_pumpsLeft = 3;
    std::unique_ptr<CItem> offered(Potion("HEALPOTN", 1));
    CItem* hand = offered.get();
    uint32_t why = 5;
    EXPECT_EQ(Layer().SwapItemRequest(CKorvanMessage::SWAP_ITEM_GROUND, chest->m_id, 0, hand, why, 1, 0, 0), 0);
    EXPECT_EQ(hand, offered.get()) << "the hand keeps its item";
    EXPECT_EQ(why, NO_REF);
    EXPECT_NE(Log().find("Failed to swap item"), std::string::npos) << Log();

    Open(false);
    Grant(CLIENT_SLOT, CGamePermission::PURCHASING);
    chest = Chest(HOST_PLAYER, 322);
    Layer().m_bInBlockingWait = 1;
    why = 5;
    EXPECT_EQ(Layer().SwapItemRequest(CKorvanMessage::SWAP_ITEM_GROUND, chest->m_id, 0, hand, why, 1, 0, 0), 0);
    Layer().m_bInBlockingWait = 0;
    EXPECT_EQ(why, 5u);
    EXPECT_TRUE(Sent('I', 'R').empty());
}

TEST_F(SwapBetweenMachines, TheOwnerServesARequestOnlyWhenItMay) {
    Open(true);
    CGameContainer* chest = Chest(HOST_PLAYER, -1);
    chest->SetItem(0, Potion("POTN08", 4));
    CGameSprite* stranger = Make<CGameSprite>(CPoint(60, 60));
    stranger->m_remotePlayerID = HOST_PLAYER;
    stranger->m_remoteObjectID = stranger->m_id;
    m_game->m_remoteObjectArray.Add(HOST_PLAYER, stranger->m_id, stranger->m_id, 0);
    CGameContainer* copy = Chest(THIRD_PLAYER, 900);
    struct Case {
        const char* what;
        std::vector<uint8_t> request;
        bool purchasing, leader, waiting;
        uint8_t result;
    };
    const Case cases[] = {
        {"without PURCHASING or LEADER", Request('G', HOST_PLAYER, chest->m_id, 0, 1), false, false, false, 0},
        {"inside a blocking wait", Request('G', HOST_PLAYER, chest->m_id, 0, 1), true, false, true, 0},
        {"an unknown object", Request('G', HOST_PLAYER, 4444, 0, 1), true, false, false, 0},
        {"another machine's container", Request('G', THIRD_PLAYER, 900, 0, 1), true, false, false, 0},
        {"a creature not in the party", Request('g', HOST_PLAYER, stranger->m_id, 0x7FFF, 1), true, false, false, 0},
        {"an unknown kind", Request('Z', HOST_PLAYER, chest->m_id, 0, 1), true, false, false, 0},
        {"a ground swap on a creature", Request('G', HOST_PLAYER, stranger->m_id, 0, 1), true, false, false, 0},
        {"with PURCHASING", Request('G', HOST_PLAYER, chest->m_id, 0, 1), true, false, false, 1},
        {"with LEADER", Request('G', HOST_PLAYER, chest->m_id, 0, 1), false, true, false, 1},
    };
    (void)copy;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ClearSentMessages();
        m_game->m_multiplayerSettings.m_playerPermissions[CLIENT_SLOT].SetAll(0);
        if (c.purchasing) Grant(CLIENT_SLOT, CGamePermission::PURCHASING);
        if (c.leader) Grant(CLIENT_SLOT, CGamePermission::LEADER);
        const uint16_t before = chest->PeekItem(0)->m_useCount1;
        Layer().m_bInBlockingWait = c.waiting ? 1 : 0;
        EXPECT_EQ(Layer().OnSwapItemRequest(CLIENT_SLOT, c.request.data(), static_cast<uint32_t>(c.request.size())),
                  c.result == 1);
        Layer().m_bInBlockingWait = 0;
        const std::vector<std::vector<uint8_t>> replies = Replies(CLIENT_SLOT);
        ASSERT_EQ(replies.size(), 1u) << "every request is answered";
        if (c.result == 0) {
            // A player the permissions forbid is told so in the reply's words.
            const bool forbidden = !c.purchasing && !c.leader;
            std::vector<uint8_t> expected = {0xFF, 'I', 'r', 0};
            Put32(expected, forbidden ? CKorvanMessage::STRREF_SWAP_NOT_PERMITTED : NO_REF);
            EXPECT_EQ(replies[0], expected);
            EXPECT_EQ(chest->PeekItem(0)->m_useCount1, before) << "nothing moved";
        } else {
            // One potion split off the stack of the chest and went to the requester's hand.
            std::vector<uint8_t> expected = {0xFF, 'I', 'r', 1, 1};
            PutRecord(expected, "POTN08", 1, CItem::FLAG_IDENTIFIED);
            Put32(expected, NO_REF);
            EXPECT_EQ(replies[0], expected);
            EXPECT_EQ(chest->PeekItem(0)->m_useCount1, before - 1);
        }
    }
    // A sender outside the session gets nothing at all; a request cut short is answered 0.
    ClearSentMessages();
    const std::vector<uint8_t> request = Request('G', HOST_PLAYER, chest->m_id, 0, 1);
    EXPECT_FALSE(Layer().OnSwapItemRequest(5, request.data(), static_cast<uint32_t>(request.size())));
    EXPECT_FALSE(Layer().OnSwapItemRequest(HOST_SLOT, request.data(), static_cast<uint32_t>(request.size())))
        << "not from this machine itself";
    EXPECT_TRUE(Sent('I', 'r').empty());
    const std::vector<uint8_t> cut(request.begin(), request.end() - 1);
    CLogCapture log;
    EXPECT_FALSE(Layer().OnSwapItemRequest(CLIENT_SLOT, cut.data(), static_cast<uint32_t>(cut.size())));
    EXPECT_TRUE(log.HasPart("not whole"));
}

// A client whose player the session's permissions leave without PURCHASING or LEADER does not
// ask what the host would refuse (an honest game refuses nothing): the swap fails here with the
// no-permission warning for the player to read. Granted either, it asks.
TEST_F(SwapBetweenMachines, AClientWithoutTheRightToTradeIsToldSoAndAsksNothing) {
    struct Case {
        const char* what;
        int permission; // -1: none
        bool asked;
    };
    for (const Case& c :
         {Case{"no right", -1, false}, Case{"PURCHASING", CGamePermission::PURCHASING, true},
          Case{"LEADER", CGamePermission::LEADER, true}, Case{"DIALOG alone", CGamePermission::DIALOG, false}}) {
        SCOPED_TRACE(c.what);
        Open(false);
        m_game->m_multiplayerSettings.m_playerPermissions[CLIENT_SLOT].SetAll(0);
        if (c.permission != -1) Grant(CLIENT_SLOT, c.permission);
        CGameContainer* chest = Chest(HOST_PLAYER, 330);
        const size_t before = Delivered(HOST_SLOT, 'I', 'R').size();
        const auto asking = [this, before] {
            return Delivered(HOST_SLOT, 'I', 'R').size() > before || !Sent('I', 'R').empty();
        };
        m_provider->m_onPump = [this, asking] {
            if (!asking()) return;
            std::vector<uint8_t> reply = {0xFF, 'I', 'r', 1, 0};
            Put32(reply, NO_REF);
            Receive(HOST_SLOT, reply);
            m_provider->m_onPump = nullptr;
        };
        CItem* hand = nullptr;
        uint32_t why = 5;
        const int done = m_game->SwapItemGround(chest->m_id, 0, hand, why, 0xFFFF, 0);
        m_provider->m_onPump = nullptr;
        EXPECT_EQ(asking(), c.asked);
        EXPECT_EQ(done, c.asked ? 1 : 0);
        EXPECT_EQ(why, c.asked ? NO_REF : CKorvanMessage::STRREF_SWAP_NOT_PERMITTED);
        ClearSentMessages();
    }
}

TEST_F(SwapBetweenMachines, AClientPutsItsItemIntoTheHostsChestAndTakesTheHostsItemBack) {
    // The owner here is a client serving the host: it carries the swap out with local set.
    Open(false);
    CGameContainer* chest = Chest(CLIENT_PLAYER, -1);
    chest->SetItem(0, Potion("POTN08", 4));
    const std::vector<uint8_t> request = Request('G', CLIENT_PLAYER, chest->m_id, 0, 0xFFFF, "HEALPOTN", 2);
    EXPECT_EQ(request.size(), 3u + 16u + 8u + 13u);
    ASSERT_TRUE(Layer().OnSwapItemRequest(HOST_SLOT, request.data(), static_cast<uint32_t>(request.size())));
    EXPECT_FALSE(Sent('C', 13).empty()) << "the other machines learn the chest's contents";
    const std::vector<std::vector<uint8_t>> replies = Replies(HOST_SLOT);
    ASSERT_EQ(replies.size(), 1u);
    std::vector<uint8_t> expected = {0xFF, 'I', 'r', 1, 1};
    PutRecord(expected, "POTN08", 4, CItem::FLAG_IDENTIFIED, 1);
    Put32(expected, NO_REF);
    EXPECT_EQ(replies[0], expected) << "the chest's potions go back to the host's hand";
    Pump();
    ASSERT_NE(chest->PeekItem(0), nullptr);
    EXPECT_EQ(chest->PeekItem(0)->GetResRef(), CResRef("HEALPOTN")) << "the offered copy lies in the slot";
    EXPECT_EQ(chest->PeekItem(0)->m_useCount1, 2);
}

namespace {

// A game-state message as the network object frames what a class marshals: the typed header,
// then the body.
template <class M> std::vector<uint8_t> Framed(M& message) {
    uint8_t* data = nullptr;
    uint32_t length = 0;
    message.MarshalMessage(&data, &length);
    std::vector<uint8_t> framed = {CNetwork::SPEC_MSG_FLAG_ENABLED, CMessage::MSG_TYPE_CMESSAGE, M::MSG_SUBTYPE};
    framed.insert(framed.end(), data, data + length);
    delete[] data;
    return framed;
}

} // namespace

// After a served swap the host sends its chest's contents: the client's copy of the chest,
// read through the pump, holds what the host's chest holds.
TEST_F(SwapBetweenMachines, TheClientsCopyOfTheChestTakesTheContentsTheHostSendsAfterASwap) {
    Open(false);
    m_game->m_multiplayerSettings.m_readyPlayers[0] = CLIENT_PLAYER;
    CGameContainer* copy = Chest(HOST_PLAYER, 321);
    copy->SetItem(0, Potion("POTN08", 4));
    copy->SetItem(1, Potion("HEALPOTN", 1));
    // The host's chest once the potions left slot 0, as the host marshals it (the same pair).
    CItem* taken = copy->PeekItem(0);
    copy->SetItem(0, nullptr);
    CMessageContainerItems contents(copy, copy->m_id, copy->m_id);
    const std::vector<uint8_t> framed = Framed(contents);
    copy->SetItem(0, taken);

    Receive(HOST_SLOT, framed);
    CLogCapture log;
    Pump();
    EXPECT_FALSE(m_app->m_cNetwork.PeekMessage()) << "the message was taken";
    ASSERT_EQ(copy->GetItemCount(), 2);
    EXPECT_EQ(copy->PeekItem(0), nullptr) << "the potions left the chest on the host";
    ASSERT_NE(copy->PeekItem(1), nullptr);
    EXPECT_EQ(copy->PeekItem(1)->GetResRef(), CResRef("HEALPOTN"));
    EXPECT_FALSE(log.HasPart("refused"));
}

// The client's creature took what the swap brought: the host's copy of it, read through the
// pump, carries the same equipment.
TEST_F(SwapBetweenMachines, TheHostsCopyOfTheClientsCreatureTakesTheEquipmentTheClientSends) {
    Open(true);
    constexpr int32_t REMOTE_ID = 77;
    CGameSprite* mage = Make<CGameSprite>(CPoint(60, 60));
    mage->m_remotePlayerID = CLIENT_PLAYER;
    mage->m_remoteObjectID = REMOTE_ID;
    m_game->m_remoteObjectArray.Add(CLIENT_PLAYER, REMOTE_ID, mage->m_id, 0);
    m_game->m_multiplayerSettings.m_readyPlayers[0] = HOST_PLAYER;
    constexpr int16_t SLOT = CGameSpriteEquipment::SLOT_INVENTORY_FIRST;
    // The client's creature with the potions in its pack, as the client marshals it (the same
    // pair); the host's copy has an empty pack.
    mage->m_equipment.m_items[SLOT] = Potion("POTN08", 1);
    CMessageSpriteEquipment equipment(mage, mage->m_id, mage->m_id);
    const std::vector<uint8_t> framed = Framed(equipment);
    delete mage->m_equipment.m_items[SLOT];
    mage->m_equipment.m_items[SLOT] = nullptr;

    Receive(CLIENT_SLOT, framed);
    Pump();
    EXPECT_FALSE(m_app->m_cNetwork.PeekMessage()) << "the message was taken";
    const CItem* arrived = mage->m_equipment.m_items[SLOT];
    ASSERT_NE(arrived, nullptr) << "the equipment did not reach the host's copy";
    EXPECT_EQ(arrived->GetResRef(), CResRef("POTN08"));
    // The same message from a machine that does not control the creature changes nothing.
    delete mage->m_equipment.m_items[SLOT];
    mage->m_equipment.m_items[SLOT] = nullptr;
    Receive(THIRD_SLOT, framed);
    Pump();
    EXPECT_EQ(mage->m_equipment.m_items[SLOT], nullptr);
}

// A stack offered to a full pack tops up the pack's stack of the same item before the swap is
// refused; the requester keeps its whole stack on a refusal, so the owner's pack takes the top-up
// back: both machines hold the stacks they held before.
TEST_F(SwapBetweenMachines, ARefusedServedSwapLeavesBothMachinesWithTheirStacks) {
    Open(true);
    Grant(CLIENT_SLOT, CGamePermission::PURCHASING);
    CGameSprite* member = Make<CGameSprite>(CPoint(60, 60));
    member->m_remotePlayerID = HOST_PLAYER;
    member->m_remoteObjectID = member->m_id;
    m_game->m_remoteObjectArray.Add(HOST_PLAYER, member->m_id, member->m_id, 0);
    ASSERT_TRUE(m_game->AddCharacterToParty(member->m_id, -1));
    constexpr int16_t FIRST = CGameSpriteEquipment::SLOT_INVENTORY_FIRST;
    CItem*(&pack)[CGameSpriteEquipment::SLOTS] = member->m_equipment.m_items;
    pack[FIRST] = Potion("POTN08", 7);
    for (int16_t at = FIRST + 1; at <= CGameSpriteEquipment::SLOT_INVENTORY_LAST; ++at)
        pack[at] = Potion("HEALPOTN", 10);
    // Five potions for anywhere in the pack, stacking allowed: three fit on the stack of seven.
    const std::vector<uint8_t> request = Request('g', HOST_PLAYER, member->m_id, 0x7FFF, 0xFFFF, "POTN08", 5);
    EXPECT_FALSE(Layer().OnSwapItemRequest(CLIENT_SLOT, request.data(), static_cast<uint32_t>(request.size())));
    const std::vector<std::vector<uint8_t>> replies = Replies(CLIENT_SLOT);
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(replies[0][3], 0) << "refused: the requester keeps its five";
    EXPECT_EQ(pack[FIRST]->m_useCount1, 7) << "the owner's stack as before";
    for (int16_t at = FIRST + 1; at <= CGameSpriteEquipment::SLOT_INVENTORY_LAST; ++at)
        EXPECT_EQ(pack[at]->m_useCount1, 10);
    DropMessages();
}
