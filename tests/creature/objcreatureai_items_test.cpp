/*
 * Runs the item actions of creatures in a small test world: dropping, picking up, giving, taking,
 * filling a slot, and opening containers and stores. A test builds its creatures, puts items into
 * numbered slots, runs one action through Act or a direct call, and then reads the effect from the
 * equipment and from the messages still queued. Queued messages pile up until DropMessages, so a
 * test that looks at the messages of a second action clears the queue first. What a bag holds is a
 * store resource of the same name as the bag item, so it is read back through the store and not
 * through the slots.
 */
#include "creature/objcreature.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "StoreWriter.h"
#include "ThiefWorldTest.h"
#include "creature/cstore.h"
#include "net/cmessagetext.h"
#include "screens/vanscreenstore.h"
#include "screens/vanscreenworld.h"

namespace {

class Items : public CThiefWorldTest {
  protected:
    void SetUp() override {
        CThiefWorldTest::SetUp();
        SetEdgedArea(120, 120);
        // Gold is dropped as items of this resource, which the tests see under the name MISC07, so
        // it has to be served before a purse is emptied.
        ServeItem(CGameSprite::GOLD_ITEM, DROPPABLE);
    }
    // The items sent to piles so far: name and first use count.
    std::vector<std::pair<std::string, uint16_t>> Dropped() const {
        std::vector<std::pair<std::string, uint16_t>> items;
        // Messages that carry no item are passed over. The tests compare the whole list, so order
        // and duplicates count. For gold the use count is the amount, for the plain items here it
        // is 1.
        for (const CMessageContainerAddItem* message : Queued<CMessageContainerAddItem>())
            if (message->m_item != nullptr)
                items.emplace_back(static_cast<const char*>(message->m_item->GetResRef().GetResRefStr()),
                                   message->m_item->m_useCount1);
        return items;
    }
    // Serves a bag store holding the items (name, units of 3 charges each).
    static void ServeBag(const char* name, const std::vector<std::pair<const char*, uint32_t>>& items) {
        CStoreFileRecord bag;
        bag.kind = CStore::STORE_KIND_BAG;
        for (const auto& [item, units] : items) {
            CStoreEntryRecord entry;
            entry.item = item;
            entry.stock = units;
            // The count goes along with each unit: an item taken out of the bag carries it as
            // m_useCount1, which is why the bag tests expect 3.
            entry.usage[0] = 3;
            bag.entries.push_back(entry);
        }
        const std::vector<unsigned char> bytes = WriteStore(bag);
        Serve(name, CStore::RESOURCE_TYPE, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    }
    // The store is opened again by name on each call, so the result shows what an action left in
    // the resource. Stock is summed over all entries of that name, and an item that is not there
    // gives 0.
    static uint32_t InBag(const char* bag, const char* item) {
        CStore store{CResRef(bag)};
        uint32_t total = 0;
        for (int index = 0; index < store.GetItemCount(); ++index)
            if (store.GetItemId(index) == CResRef(item)) total += store.GetItemNumInStock(index);
        return total;
    }
    // A creature carrying an item in each of the slots.
    CGameSprite* Carrier(const std::vector<int16_t>& slots, uint32_t fileFlags = DROPPABLE) {
        CGameSprite* carrier = Thief(CPoint(30, 30));
        // An item is named after its slot, ITEM20 for slot 20, so a name among the dropped items
        // tells where it came from. With fileFlags of 0 the items may not be dropped.
        for (int16_t slot : slots)
            Give(carrier, slot, Item(("ITEM" + std::to_string(slot)).c_str(), fileFlags));
        return carrier;
    }
};

} // namespace

// The first argument of 1 limits the drop to critical items: PLAIN stays in slot 20 although it is
// droppable. The limit does not cover gold, so the 120 coins leave as one MISC07 with a use count
// of 120.
TEST_F(Items, DroppingOnlyCriticalItemsStillDropsTheGoldAsAGoldItem) {
    CGameSprite* carrier = Thief(CPoint(30, 30));
    Give(carrier, 20, Item("PLAIN", DROPPABLE));
    Give(carrier, 21, Item("CRITICAL", CRITICAL));
    carrier->m_baseStats.m_gold = 120;
    EXPECT_EQ(carrier->DropInventory(1, 0), CGameAIBase::ACTION_DONE);
    EXPECT_EQ(Dropped(), (std::vector<std::pair<std::string, uint16_t>>{{"CRITICAL", 1}, {"MISC07", 120}}));
    EXPECT_NE(carrier->m_equipment.m_items[20], nullptr);
    EXPECT_EQ(carrier->m_equipment.m_items[21], nullptr);
    EXPECT_EQ(carrier->m_baseStats.m_gold, 0u);
}

// Gold beyond one item's 16 bits goes down in items of 50,000, as containers keep it.
TEST_F(Items, APurseTooLargeForOneGoldItemIsDroppedInSeveralInsteadOfBeingCut) {
    CGameSprite* carrier = Thief(CPoint(30, 30));
    // 120,000 does not fit a 16-bit use count, so it is split as 50,000 + 50,000 + 20,000, the
    // remainder last.
    carrier->m_baseStats.m_gold = 120000;
    carrier->DropInventory(0, 0);
    EXPECT_EQ(Dropped(),
              (std::vector<std::pair<std::string, uint16_t>>{{"MISC07", 50000}, {"MISC07", 50000}, {"MISC07", 20000}}));
    // 65,535 is the largest amount a 16-bit count holds, so this purse still goes down as a single
    // item and is not split at 50,000.
    carrier->m_baseStats.m_gold = 65535;
    DropMessages();
    carrier->DropInventory(0, 0);
    EXPECT_EQ(Dropped(), (std::vector<std::pair<std::string, uint16_t>>{{"MISC07", 65535}}));
}

// A purse near the 32-bit limit would make some 85,900 items: a bounded number goes down and
// the creature keeps the rest.
TEST_F(Items, AHugePurseDropsABoundedNumberOfGoldItemsAndKeepsTheRest) {
    CGameSprite* carrier = Thief(CPoint(30, 30));
    carrier->m_baseStats.m_gold = 0xFFFFFFF0u;
    carrier->DropInventory(0, 0);
    const auto dropped = Dropped();
    ASSERT_EQ(dropped.size(), static_cast<size_t>(CGameSprite::GOLD_DROP_ITEMS_MAX));
    for (const auto& item : dropped)
        EXPECT_EQ(item, (std::pair<std::string, uint16_t>{"MISC07", 50000}));
    // While the bound holds, each item is a full 50,000, so what is kept is the purse less 50,000
    // times the bound. The u suffix keeps the sum unsigned, as a purse this size is beyond a
    // signed 32-bit value.
    const uint32_t kept = 0xFFFFFFF0u - 50000u * CGameSprite::GOLD_DROP_ITEMS_MAX;
    EXPECT_EQ(carrier->m_baseStats.m_gold, kept);
    // The next drop carries on from what was kept.
    DropMessages();
    carrier->DropInventory(0, 0);
    EXPECT_EQ(Dropped().size(), static_cast<size_t>(CGameSprite::GOLD_DROP_ITEMS_MAX));
    EXPECT_EQ(carrier->m_baseStats.m_gold, kept - 50000u * CGameSprite::GOLD_DROP_ITEMS_MAX);
}

TEST_F(Items, DroppingTheCarriedItemsMovesSlots15To34AndEmptiesTheQuickButtons) {
    // Slots 14 and 35 lie just outside the range that is dropped, 15 and 34 are its two ends, so a
    // limit off by one in either direction shows up.
    CGameSprite* carrier = Carrier({1, 14, 15, 20, 34, 35});
    // The counts are set by hand, on one weapon and one item button, so the zeros checked below
    // can only come from the drop.
    carrier->m_quickWeaponButtons[2].m_count = 3;
    carrier->m_quickItemButtons[0].m_count = 2;
    EXPECT_EQ(carrier->DropInventory(0, 1), CGameAIBase::ACTION_DONE);
    EXPECT_EQ(Dropped(), (std::vector<std::pair<std::string, uint16_t>>{{"ITEM15", 1}, {"ITEM20", 1}, {"ITEM34", 1}}));
    for (int16_t kept : {1, 14, 35})
        EXPECT_NE(carrier->m_equipment.m_items[kept], nullptr) << kept;
    EXPECT_EQ(carrier->m_quickWeaponButtons[2].m_count, 0);
    EXPECT_EQ(carrier->m_quickItemButtons[0].m_count, 0);

    // Nothing to drop and no gold: the buttons stay as they are.
    CGameSprite* empty = Carrier({20}, 0);
    // ITEM20 was served without the droppable flag, so this call moves nothing and the count of 4
    // has to survive it.
    empty->m_quickItemButtons[1].m_count = 4;
    DropMessages();
    EXPECT_EQ(empty->DropInventory(0, 0), CGameAIBase::ACTION_DONE);
    EXPECT_TRUE(Dropped().empty());
    EXPECT_EQ(empty->m_quickItemButtons[1].m_count, 4);
}

// dx^2 + 16 dy^2 / 9 against 4096.
TEST_F(Items, AContainerIsReachedAt64Or48PixelsButNotOneBeyond) {
    struct Case {
        int32_t dx, dy;
        bool opened;
    };
    // (64, 0) gives 4096 and (0, 48) gives 16 * 2304 / 9 = 4096, both exactly on the limit. (64,
    // 1) adds 16 / 9 to 4096 and is just past it.
    const Case cases[] = {{64, 0, true}, {0, 48, true}, {64, 1, false}};
    // The panel opens on the world screen shown.
    m_app->m_pActiveEngine = m_app->m_pEngineWorld;
    for (const Case& c : cases) {
        CGameSprite* member = Thief(CPoint(30, 30));
        JoinParty(member);
        member->m_bSelected = 1;
        CGameContainer* chest = Chest(Shift(member->m_pos, c.dx, c.dy), 0);
        // With -1 for no container, a match with the chest's id below can only come from this
        // case.
        m_game->m_iContainer = -1;
        // The action reports done even when the chest is out of reach, so whether it opened is
        // read from m_iContainer and the panel flag.
        EXPECT_EQ(Act(member, CAIAction(CAIAction::USECONTAINER, CPoint(0, 0), chest->m_id, 0)),
                  CGameAIBase::ACTION_DONE);
        EXPECT_EQ(m_game->m_iContainer == chest->m_id, c.opened) << c.dx << " " << c.dy;
        EXPECT_EQ(m_app->m_pEngineWorld->m_bContainerPanelOpen != 0, c.opened);
        EXPECT_EQ(Queued<CMessageSetForceActionPick>().size(), 1u) << "sent even out of reach";
        // The world is shared by all cases. The panel, the party count, the queue and the member
        // are put back here, or the next case would find the panel open and two messages where it
        // expects one.
        m_app->m_pEngineWorld->m_bContainerPanelOpen = 0;
        m_game->m_nCharacters = 0;
        DropMessages();
        member->RemoveFromArea();
    }
}

TEST_F(Items, ALockedContainerOpensOnlyWithItsKeyInTheParty) {
    CGameSprite* member = Thief(CPoint(30, 30));
    JoinParty(member);
    member->m_bSelected = 1;
    CGameContainer* chest = Chest(Shift(member->m_pos, 20, 0), CGameContainer::FLAG_LOCKED);
    // The lock compares item names: any item called KEY01 in the member's equipment will do, here
    // one in slot 25.
    chest->m_keyType = CResRef("KEY01");
    Act(member, CAIAction(CAIAction::USECONTAINER, CPoint(0, 0), chest->m_id, 0));
    EXPECT_EQ(m_game->m_iContainer, -1);
    Give(member, 25, Item("KEY01"));
    // The same action that was refused now opens the chest, and the game also notes which creature
    // is using it.
    Act(member, CAIAction(CAIAction::USECONTAINER, CPoint(0, 0), chest->m_id, 0));
    EXPECT_EQ(m_game->m_iContainer, chest->m_id);
    EXPECT_EQ(m_game->m_iContainerUser, member->m_id);
}

// Personal space 3 reaches ((3 - 1) >> 1) + 2 = 3 cells: 3^2 = 9.
TEST_F(Items, PickingUpReachesThreeCellsWithAFootprintOfThreeAndTakesTheItemIntoThePack) {
    struct Case {
        int cells;
        bool taken;
    };
    // At 3 cells the square is 9, equal to the limit, and the item is taken. At 4 cells it is 16,
    // so the action does not finish and the pile keeps its item.
    const Case cases[] = {{3, true}, {4, false}};
    for (const Case& c : cases) {
        CGameSprite* member = Thief(CPoint(30, 30));
        JoinParty(member);
        CGameContainer* pile = Chest(Centre(CPoint(30 + c.cells, 30)), 0);
        pile->SetItem(0, Item("GEM01"));
        CAIAction pickUp(257, CPoint(0, 0), 0, 0);
        // Action 257 finds the item to pick up by the name in m_string1.
        pickUp.m_string1 = "GEM01";
        const int16_t result = Act(member, pickUp);
        EXPECT_EQ(result == CGameAIBase::ACTION_DONE, c.taken) << c.cells;
        // A creature that carries nothing else gets the item in slot 18.
        EXPECT_EQ(member->m_equipment.m_items[18] != nullptr, c.taken);
        EXPECT_EQ(pile->GetNumTrueItems(), c.taken ? 0 : 1);
        m_game->m_nCharacters = 0;
        member->RemoveFromArea();
    }
    // When no pile holds the named item, the action ends with an error instead of waiting.
    CGameSprite* member = Thief(CPoint(60, 60));
    CAIAction nothing(257, CPoint(0, 0), 0, 0);
    nothing.m_string1 = "NOSUCH";
    EXPECT_EQ(Act(member, nothing), CGameAIBase::ACTION_ERROR);
}

TEST_F(Items, SurrenderModeThreeTakesTheShieldAndWeaponsButNotTheArmour) {
    // One item each for the armour, the shield, the pack (20) and a weapon slot (36). Mode 3 takes
    // the shield and the weapon, and the pack item stays as well as the armour.
    CGameSprite* source = Carrier({CGameSpriteEquipment::SLOT_ARMOR, CGameSpriteEquipment::SLOT_SHIELD, 20, 36});
    CGameSprite* taker = Thief(CPoint(40, 40));
    source->m_quickWeaponButtons[1].m_count = 5;
    taker->TakeCreatureItems(source, 3);
    std::vector<int16_t> removed;
    // Taking only posts removals addressed to the source, so the slots are read from the queue.
    // Each removal is matched by one message that adds the item to the taker.
    for (const CMessageRemoveItem* message : Queued<CMessageRemoveItem>()) {
        EXPECT_EQ(message->m_targetId, source->m_id);
        removed.push_back(message->m_slot);
    }
    EXPECT_EQ(removed, (std::vector<int16_t>{CGameSpriteEquipment::SLOT_SHIELD, 36}));
    EXPECT_EQ(Queued<CMessageAddItem>().size(), 2u);
    EXPECT_EQ(source->m_quickWeaponButtons[1].m_count, 0);
    DropMessages();
    // Mode 5 takes nothing. The queue was cleared just before, or the two removals of mode 3 would
    // still be counted.
    taker->TakeCreatureItems(source, 5);
    EXPECT_TRUE(Queued<CMessageRemoveItem>().empty());
}

// The message runs on every machine; from a peer it counts only when the peer controls the taker.
TEST_F(Items, ATakeItemsMessageFromAPeerMakesOnlyATakerThePeerControlsTakeAnything) {
    CGameSprite* source = Carrier({20});
    CGameSprite* taker = Thief(CPoint(40, 40));
    // No session is open yet, so the message takes effect whoever it came from.
    CMessageTakeCreatureItems(1, taker->m_id, source->m_id).Run();
    EXPECT_EQ(Queued<CMessageRemoveItem>().size(), 1u) << "a creature takes as a container does";
    OpenSession(true);
    taker->m_remotePlayerID = CLIENT_PLAYER;
    source->m_remotePlayerID = HOST_PLAYER; // its removal is handled here
    struct Case {
        int32_t sender;
        size_t removed;
    };
    for (const Case& c : {Case{HOST_PLAYER, 0}, Case{CLIENT_PLAYER, 1}}) {
        // Removals are discarded here without being run, so the item is still in slot 20 for each
        // sender.
        DropMessages();
        CMessageTakeCreatureItems message(1, taker->m_id, source->m_id);
        message.m_senderPlayerId = c.sender;
        message.Run();
        EXPECT_EQ(Queued<CMessageRemoveItem>().size(), c.removed) << c.sender;
    }
}

TEST_F(Items, FillingAWeaponSlotOfAPartyMemberNeverTakesFromTheQuickSlots) {
    CGameSprite* member = Thief(CPoint(30, 30));
    JoinParty(member);
    constexpr uint16_t DAGGER = 16;
    // Slot 15 comes before slot 30, so a search from the lowest slot up would find DAGGER1 first.
    // The action has to pass it over and use the pack item.
    Give(member, 15, TypedItem("DAGGER1", DAGGER));
    Give(member, 30, TypedItem("DAGGER2", DAGGER));
    // Action 258 takes the number of the slot to fill as its first integer.
    EXPECT_EQ(Act(member, CAIAction(258, CPoint(0, 0), 35, 0)), CGameAIBase::ACTION_DONE);
    ASSERT_NE(member->m_equipment.m_items[35], nullptr);
    EXPECT_EQ(member->m_equipment.m_items[35]->GetResRef(), CResRef("DAGGER2"));
    EXPECT_EQ(member->m_equipment.m_items[30], nullptr);
    EXPECT_NE(member->m_equipment.m_items[15], nullptr);
}

// A slot outside the equipment would be written past its end: nothing changes.
TEST_F(Items, FillingASlotOutsideTheEquipmentChangesNothing) {
    CGameSprite* member = Thief(CPoint(30, 30));
    Give(member, 20, Item("GEM01"));
    // One slot below the range and two above it. The action still reports done, so a script goes
    // on after a bad slot number.
    for (int32_t slot : {-1, 39, 1000}) {
        EXPECT_EQ(Act(member, CAIAction(258, CPoint(0, 0), slot, 0)), CGameAIBase::ACTION_DONE);
        EXPECT_NE(member->m_equipment.m_items[20], nullptr);
    }
}

TEST_F(Items, GivingSendsTheItemToTheRecipientsMachineAndEmptiesTheSlot) {
    CGameSprite* giver = Thief(CPoint(30, 30));
    CGameSprite* recipient = Thief(CPoint(31, 30));
    JoinParty(recipient);
    Give(giver, 22, Item("GEM01"));
    CAIAction give = At(CAIAction::GIVEITEM, recipient);
    give.m_string1 = "GEM01";
    EXPECT_EQ(Act(giver, give), CGameAIBase::ACTION_DONE);
    // The giver's slot is empty at once, while the recipient gets the item only when the message
    // runs. Until then the message holds the item.
    EXPECT_EQ(giver->m_equipment.m_items[22], nullptr);
    const auto added = Queued<CMessageAddItem>();
    ASSERT_EQ(added.size(), 1u);
    EXPECT_EQ(added[0]->m_targetId, recipient->m_id);
    EXPECT_EQ(added[0]->m_item->GetResRef(), CResRef("GEM01"));
    EXPECT_EQ(m_game->m_feedback.GetTail().m_code, CVanGame::FEEDBACK_ITEMGAINED);
    EXPECT_EQ(Act(giver, give), CGameAIBase::ACTION_ERROR) << "nothing left to give";
}

TEST_F(Items, AnItemFoundOnlyInACarriedBagIsGivenOutOfTheBagAndNoSlotChanges) {
    CGameSprite* giver = Thief(CPoint(30, 30));
    CGameSprite* recipient = Thief(CPoint(31, 30));
    // The bag item and the store served below share the name BAGA, and that name leads from the
    // slot to the contents.
    Give(giver, 20, TypedItem("BAGA", CStore::ITEM_TYPE_BAG));
    Give(giver, 21, Item("RING01"));
    ServeItem("GEM01", DROPPABLE);
    ServeBag("BAGA", {{"GEM01", 2}});

    // The slots are compared by pointer, so even replacing an item by an equal one would count as
    // a change.
    const std::vector<CItem*> before(giver->m_equipment.m_items,
                                     giver->m_equipment.m_items + CGameSpriteEquipment::SLOTS);
    CAIAction give = At(CAIAction::GIVEITEM, recipient);
    give.m_string1 = "GEM01";
    EXPECT_EQ(Act(giver, give), CGameAIBase::ACTION_DONE);
    const auto added = Queued<CMessageAddItem>();
    ASSERT_EQ(added.size(), 1u);
    EXPECT_EQ(added[0]->m_targetId, recipient->m_id);
    EXPECT_EQ(added[0]->m_item->GetResRef(), CResRef("GEM01"));
    EXPECT_EQ(added[0]->m_item->m_useCount1, 3);
    EXPECT_EQ(InBag("BAGA", "GEM01"), 1u) << "one unit left the bag";
    EXPECT_EQ(std::vector<CItem*>(giver->m_equipment.m_items, giver->m_equipment.m_items + CGameSpriteEquipment::SLOTS),
              before);
    // The second unit leaves the bag here, and the third request finds nothing and fails.
    EXPECT_EQ(Act(giver, give), CGameAIBase::ACTION_DONE);
    EXPECT_EQ(Act(giver, give), CGameAIBase::ACTION_ERROR) << "the bag is empty";
}

// An item that may not be dropped stays in its bag instead of being lost on the way.
TEST_F(Items, DroppingOutOfABagMovesADroppableItemAndLeavesAnUndroppableOneInTheBag) {
    CGameSprite* carrier = Thief(CPoint(30, 30));
    Give(carrier, 20, TypedItem("BAGA", CStore::ITEM_TYPE_BAG));
    ServeItem("GEM01", DROPPABLE);
    ServeItem("CURSED", 0);
    ServeBag("BAGA", {{"GEM01", 1}, {"CURSED", 1}});
    CAIAction drop(CAIAction::DROPITEM, CPoint(-1, -1), 0, 0);
    drop.m_string1 = "GEM01";
    EXPECT_EQ(Act(carrier, drop), CGameAIBase::ACTION_DONE);
    EXPECT_EQ(Dropped(), (std::vector<std::pair<std::string, uint16_t>>{{"GEM01", 3}}));
    EXPECT_EQ(InBag("BAGA", "GEM01"), 0u);
    DropMessages();
    drop.m_string1 = "CURSED";
    // Whether the item may be dropped has to be settled before its unit is taken out: the stock is
    // still 1 after the error.
    EXPECT_EQ(Act(carrier, drop), CGameAIBase::ACTION_ERROR);
    EXPECT_TRUE(Dropped().empty());
    EXPECT_EQ(InBag("BAGA", "CURSED"), 1u);
    drop.m_string1 = "NOTHERE";
    EXPECT_EQ(Act(carrier, drop), CGameAIBase::ACTION_ERROR);
}

TEST_F(Items, AStoreOpensForAPartyMemberAndItsNameMustBeAResourceName) {
    CGameSprite* keeper = Thief(CPoint(30, 30), 0, NEUTRAL);
    CGameSprite* customer = Thief(CPoint(31, 30));
    CAIAction store = At(CAIAction::STARTSTORE, customer);
    store.m_string1 = "SHOP01";
    Act(keeper, store);
    // The refused attempt may have left no store screen, and the checks below read its fields.
    if (m_app->m_pEngineStore == nullptr) m_app->m_pEngineStore = new CScreenStore();
    CScreenStore* shop = m_app->m_pEngineStore;
    EXPECT_EQ(shop->m_bStoreStarted, 0) << "a stranger is refused";
    EXPECT_EQ(Queued<CMessageDisplayTextRef>().size(), 1u);
    JoinParty(customer);
    Act(keeper, store);
    EXPECT_EQ(shop->m_bStoreStarted, 1);
    EXPECT_EQ(shop->m_cResStore, CResRef("SHOP01"));
    EXPECT_EQ(m_app->GetActiveEngine(), shop);
    // The store is closed again so that a flag of 0 at the end shows that the bad name started
    // nothing.
    shop->StopStore();
    // The customer is in the party by now, so only the name, which has path characters in it, can
    // make this fail.
    store.m_string1 = "../SAVE";
    EXPECT_EQ(Act(keeper, store), CGameAIBase::ACTION_ERROR);
    EXPECT_EQ(shop->m_bStoreStarted, 0);
}

// The creature walks to a pile that holds the item and, in reach, takes it. A creature of the
// party's side plans no path over ground the party has not explored: there it stays, asking for
// no further path, while any other creature walks.
TEST_F(Items, PickingUpAnItemWalksToThePileAndTakesIt) {
    struct Case {
        const char* name;
        bool member;
        uint8_t enemyAlly;
        bool explored;
        bool picks;
    };
    for (const Case& c : {Case{"a party member", true, PC, true, true},
                          Case{"a neutral over unexplored ground", false, NEUTRAL, false, true},
                          Case{"the party's side over unexplored ground", false, PC, false, false}}) {
        SCOPED_TRACE(c.name);
        // All cases share one area, so every tile is written each time, or the exploration of the
        // case before would carry over.
        for (uint32_t tile = 0; tile < m_area->m_visibility.m_nTiles; ++tile)
            m_area->m_visibility.m_pMap[tile] = c.explored ? 0x8001 : 0;
        CGameSprite* picker = c.member ? Thief(CPoint(30, 30)) : Creature(CPoint(30, 30), c.enemyAlly);
        // The rectangle covers cell (45, 30) exactly, 15 cells east of the creature.
        auto* pile = new CGameContainer(m_area, CRect(16 * 45, 12 * 30, 16 * 45 + 16, 12 * 30 + 12));
        pile->m_lstItems.AddTail(Item("RING01"));
        m_area->SortLists();
        const CPoint start = picker->m_pos;
        picker->m_visualRange = 30;
        CAIAction pick(257, CPoint(-1, -1), 0, 0);
        pick.m_string1 = "RING01";
        picker->AddAction(pick);
        int ticks = 0;
        // The loop ends as soon as the item is in the equipment. The limit of 300 ticks ends the
        // case that never gets it.
        for (; ticks < 300 && picker->FindItemPersonal("RING01", 0, 0, 0) == -1; ++ticks) {
            picker->AIUpdate();
            Frame();
        }
        EXPECT_EQ(picker->FindItemPersonal("RING01", 0, 0, 0) != -1, c.picks)
            << "after " << ticks << " ticks at " << picker->m_pos.x << "," << picker->m_pos.y;
        // The pile is 240 pixels away. Asking for more than 160 proves a real walk and leaves room
        // for the reach at which the item is taken.
        EXPECT_EQ(picker->m_pos.x > start.x + 16 * 10, c.picks) << "whether it walked to the pile";
        EXPECT_EQ(pile->GetItemCount(), c.picks ? 0 : 1);
        if (!c.picks) {
            EXPECT_EQ(picker->m_curAction.m_actionId, 257) << "it keeps waiting for a way to the pile";
            EXPECT_EQ(picker->m_pSearchRequest, nullptr) << "with no path asked for again";
        }
        picker->ClearActions(0);
        picker->RemoveObjectSearch();
    }
}
