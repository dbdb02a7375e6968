/*
 * Runs item actions, triggers and one message against creatures whose gems lie inside bag items,
 * then checks the return code and what each bag still holds. A bag is an item and a store served
 * under the same name: the item goes into a slot, the store carries the stock. The code under test
 * changes that store, and the tests read it back by name through a store object of their own.
 * Party members are entered among the portraits in the order they are made, which is the party
 * order the actions follow.
 */
#include "ActionTest.h"
#include "SpellWriter.h"
#include "StoreWriter.h"
#include "TestTree.h"
#include "TlkWriter.h"
#include "creature/citem.h"
#include "creature/cstore.h"
#include "net/cmessageitem.h"
#include "net/cmessagetext.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Party members carrying bags: items of type 36 whose contents are the store of their name.
class Bags : public CActionTest {
  protected:
    void SetUp() override {
        CActionTest::SetUp();
        ServeItemFile("GEM", CItemFile{});
        CItemFile bag;
        bag.type = CStore::ITEM_TYPE_BAG;
        ServeItemFile("BAGA", bag);
        ServeItemFile("BAGB", bag);
        // The store takes the name of the bag item, which is how the item in a slot leads to its
        // contents. The stocks differ, 2 and 3, so a result shows which bag it came from.
        ServeBag("BAGA", 2);
        ServeBag("BAGB", 3);
        // The taker is not entered among the portraits, so it is outside the party and starts
        // without gems. What Gems(*m_taker) reports later was handed over by an action.
        m_taker = MakeCreature(CPoint(100, 100));
    }
    static void ServeItemFile(const char* name, const CItemFile& file) {
        const std::vector<unsigned char> bytes = WriteItem(file);
        Serve(name, ITEM_RESOURCE_TYPE, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    }
    // All gems form one entry with a stock, not one entry each, and zero gems give a store without
    // entries. A test may serve the same name again to change what the bag holds.
    static void ServeBag(const char* name, uint32_t gems) {
        CStoreFileRecord file;
        file.kind = CStore::STORE_KIND_BAG;
        CStoreEntryRecord entry;
        entry.item = "GEM";
        entry.stock = gems;
        entry.flags = CItem::FLAG_IDENTIFIED;
        if (gems > 0) file.entries.push_back(entry);
        const std::vector<unsigned char> bytes = WriteStore(file);
        Serve(name, CStore::RESOURCE_TYPE, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    }
    // Sums the stock of every entry whatever its item, so after a ruby is added to two gems the
    // result is 3. The store is built from the name on each call and shows what was saved under
    // it.
    static uint32_t InBag(const char* bag) {
        CStore store{CResRef(bag)};
        uint32_t total = 0;
        for (int index = 0; index < store.GetItemCount(); ++index)
            total += store.GetItemNumInStock(index);
        return total;
    }
    // Successive calls fill successive portrait entries, so the order of the calls is the party
    // order.
    CGameSprite* Member(const CPoint& point) {
        CGameSprite* member = MakeCreature(point, CAIObjectType::EA_PC);
        m_game->m_characterPortraits[m_game->m_nCharacters++] = member->m_id;
        return member;
    }
    // The slot's pointer is overwritten without a delete, so the slot has to be empty.
    static void Give(CGameSprite& creature, int16_t slot, const char* name) {
        creature.m_equipment.m_items[slot] = new CItem(CResRef(name), 1, 0, 0, 0, 0);
    }
    static CAIAction ItemAction(int16_t id, const char* name, int32_t int1 = 0) {
        CAIAction action = Action(id, -1, int1);
        action.m_string1 = name;
        return action;
    }
    // The number of GEM items the creature holds in its slots.
    static int Gems(const CGameSprite& creature) { return creature.CountItemPersonal("GEM"); }
    CGameSprite* m_taker = nullptr;
};

// Copies are numbered through the bags in slot order: slot 20 holds copies 1 and 2, slot 25 copies
// 3 to 5, and a sixth does not exist.
TEST_F(Bags, FindCountTakeAndDrainGoBagByBag) {
    CGameSprite* member = Member(CPoint(200, 200));
    Give(*member, 20, "BAGA");
    Give(*member, 25, "BAGB");
    // The lower-case name finds the same item, so names compare without regard to case.
    EXPECT_EQ(member->CountItemBags("gem"), 5);
    EXPECT_EQ(member->FindItemBags("GEM", 2, 0), 20);
    EXPECT_EQ(member->FindItemBags("GEM", 3, 0), 25) << "the third copy lies in the second bag";
    EXPECT_EQ(member->FindItemBags("GEM", 0, 1), 20) << "n counts as at least 1";
    EXPECT_EQ(member->FindItemBags("GEM", 6, 0), -1);
    EXPECT_EQ(member->FindItemBags("SWORD", 0, 0), -1);

    // Two gems come from the first bag and one from the second, which leaves 0 and 2.
    EXPECT_EQ(member->TakeItemBags("GEM", 3, -1), 3);
    EXPECT_EQ(InBag("BAGA"), 0u);
    EXPECT_EQ(InBag("BAGB"), 2u) << "the second bag gave what was missing";
    EXPECT_EQ(member->TakeItemBags("GEM", 5, 20), 0) << "only that slot's bag, which is empty";
    EXPECT_EQ(member->DrainChargesFromBags("GEM", 1, 0), 1);
    EXPECT_EQ(member->DrainChargesFromBags("NOTHERE", 1, 0), 0);
}

TEST_F(Bags, ItemsGoIntoTheFirstBagOrTheOneAskedForAndAreReplacedThere) {
    ServeItemFile("RUBY", CItemFile{});
    CGameSprite* member = Member(CPoint(200, 200));
    Give(*member, 20, "BAGA");
    Give(*member, 25, "BAGB");
    Give(*member, 21, "GEM");
    // The 3 is the item's use count, not a number of copies: each add below raises a bag's stock
    // by 1.
    CItem ruby(CResRef("RUBY"), 3, 0, 0, 0, CItem::FLAG_IDENTIFIED);
    EXPECT_EQ(member->AddItemBags(&ruby, -1), 1);
    EXPECT_EQ(InBag("BAGA"), 3u) << "the first bag takes it";
    EXPECT_EQ(member->AddItemBags(&ruby, 25), 1);
    EXPECT_EQ(InBag("BAGB"), 4u);
    EXPECT_EQ(member->AddItemBags(&ruby, 21), 0) << "that slot holds no bag";
    EXPECT_EQ(ruby.m_useCount1, 3) << "the caller's item is left as it was";
    // No item file is served under this name, so there is nothing a bag could store.
    CItem nothing(CResRef("NOSUCH"), 0, 0, 0, 0, 0);
    EXPECT_EQ(member->AddItemBags(&nothing, -1), 0);

    // Five gems and two rubies lie in the bags before this; the swap leaves four and three.
    EXPECT_EQ(member->ReplaceItemBags("GEM", "RUBY", 25), 1);
    EXPECT_EQ(member->CountItemBags("GEM"), 4) << "one gem of the second bag became a ruby";
    EXPECT_EQ(member->CountItemBags("RUBY"), 3);
    EXPECT_EQ(member->ReplaceItemBags("GEM", "NOSUCH", 25), 0) << "a bad name costs no gem";
    EXPECT_EQ(member->CountItemBags("GEM"), 4);
    EXPECT_EQ(member->ReplaceItemBags("GEM", "RUBY", 21), 0);
    EXPECT_EQ(member->ReplaceItemBags("OPAL", "RUBY", 20), 0) << "the bag holds none";

    // An import leaves every bag behind, a selected one with the fist chosen.
    member->m_equipment.m_selectedWeapon = 25;
    member->RemoveBags();
    EXPECT_EQ(member->m_equipment.m_items[20], nullptr);
    EXPECT_EQ(member->m_equipment.m_items[25], nullptr);
    // The loose gem is no bag and stays where it is.
    EXPECT_NE(member->m_equipment.m_items[21], nullptr);
    EXPECT_EQ(member->m_equipment.m_selectedWeapon, CGameSpriteEquipment::SLOT_FIST);
    EXPECT_EQ(member->m_equipment.m_selectedWeaponAbility, 0);
}

TEST_F(Bags, AskingForAll65535CopiesTakesAndCountsThem) {
    CGameSprite* member = Member(CPoint(200, 200));
    Give(*member, 20, "BAGB");
    EXPECT_EQ(member->TakeItemBags("GEM", 0xFFFF, -1), 3) << "counted, not emptied uncounted";
    EXPECT_EQ(InBag("BAGB"), 0u);
}

TEST_F(Bags, TakingPartyItemsFallsBackOnTheBags) {
    CGameSprite* member = Member(CPoint(200, 200));
    Give(*member, 20, "BAGA");
    EXPECT_EQ(Execute(m_taker, ItemAction(CAIAction::TAKEPARTYITEM, "GEM")), CGameAIBase::ACTION_DONE);
    EXPECT_EQ(Gems(*m_taker), 1);
    // One action moves one gem: 2 in the bag become 1.
    EXPECT_EQ(InBag("BAGA"), 1u);
    // Short of the number, and nothing came from a slot: an error, though the one left is taken.
    EXPECT_EQ(Execute(m_taker, ItemAction(CAIAction::TAKEPARTYITEMNUM, "GEM", 4)), CGameAIBase::ACTION_ERROR);
    // The error does not undo the move: one gem from before plus the last one from the bag make 2.
    EXPECT_EQ(Gems(*m_taker), 2);
    EXPECT_EQ(Execute(m_taker, ItemAction(CAIAction::TAKEPARTYITEM, "GEM")), CGameAIBase::ACTION_ERROR)
        << "nothing anywhere";
}

TEST_F(Bags, AnUnlimitedListTakesEveryCopyOutOfTheBags) {
    CGameSprite* member = Member(CPoint(200, 200));
    Give(*member, 20, "BAGB");
    // The table has an item column and no column for a number, so the row sets no limit and all
    // three gems move.
    Serve2DA("TAKELIST", "2DA V1.0\n*\n ITEM\nA GEM\n");
    EXPECT_EQ(Execute(m_taker, ItemAction(CAIAction::TAKEITEMLIST, "TAKELIST")), CGameAIBase::ACTION_DONE);
    EXPECT_EQ(Gems(*m_taker), 3);
    EXPECT_EQ(InBag("BAGB"), 0u);
}

TEST_F(Bags, DestroyItemTakesOneFromABagWhenTheSlotsHaveNone) {
    CGameSprite* member = Member(CPoint(200, 200));
    Give(*member, 20, "BAGA");
    EXPECT_EQ(Execute(member, ItemAction(CAIAction::DESTROYITEM, "GEM")), CGameAIBase::ACTION_DONE);
    EXPECT_EQ(InBag("BAGA"), 1u);
    // The bag item stays in slot 20; only its store is now empty, so the next action finds no gem.
    ServeBag("BAGA", 0);
    EXPECT_EQ(Execute(member, ItemAction(CAIAction::DESTROYITEM, "GEM")), CGameAIBase::ACTION_ERROR);
}

TEST_F(Bags, ConditionsFindItemsInBags) {
    CGameSprite* member = Member(CPoint(200, 200));
    Give(*member, 20, "BAGA");
    EXPECT_EQ(m_taker->PartyHasItem(CResRef("GEM")), 1);
    EXPECT_EQ(m_taker->PartyHasItem(CResRef("SWORD")), 0);
    CAITrigger hasItem(CAITrigger::HASITEM, 0);
    hasItem.m_string1 = "GEM";
    // The trigger is evaluated by the taker but asks about the member, who carries the bag.
    hasItem.m_object.Set(Selector(member->m_id));
    EXPECT_EQ(m_taker->EvaluateStatusTrigger(hasItem), 1);

    CAITrigger count(CAITrigger::NUMITEMSPARTY, 2);
    count.m_string1 = "GEM";
    EXPECT_EQ(m_taker->EvaluateStatusTrigger(count), 0) << "bags count only in a conversation";
    // Nothing but the input mode changes between the two evaluations; the bag holds exactly the 2
    // gems asked for.
    m_game->m_cGameSave.SetInputMode(CMachineStates::INPUT_MODE_LEAD);
    EXPECT_EQ(m_taker->EvaluateStatusTrigger(count), 1);
}

TEST_F(Bags, HoldersOfTheItemSpeakInPartyOrder) {
    CGameSprite* first = Member(CPoint(200, 200));
    CGameSprite* second = Member(CPoint(220, 200));
    CGameSprite* third = Member(CPoint(240, 200));
    Give(*first, 20, "BAGA");
    Give(*third, 19, "GEM");
    CTlkWriter tlk;
    // The empty text goes in first, so the spoken line is not the table's first entry.
    tlk.AddText("");
    const uint32_t line = tlk.AddText("Mine!");
    CTestTree tree;
    ASSERT_TRUE(m_app->m_cTlkTable.AddTlkFile(0, CString(tree.WriteFile("install/dialog.tlk", tlk.Build()).c_str())));
    CAIAction action = ItemAction(292, "GEM", static_cast<int32_t>(line));
    EXPECT_EQ(Execute(m_taker, action), CGameAIBase::ACTION_DONE);
    std::vector<int32_t> speakers;
    for (CMessageDisplayTextRef* line : Queued<CMessageDisplayTextRef>())
        speakers.push_back(line->m_targetId);
    // The first holds the gem in a bag, the third in a slot, and the second has none and stays
    // silent.
    EXPECT_EQ(speakers, (std::vector<int32_t>{first->m_id, third->m_id}));
    (void)second;
    action.m_string1 = "NOTHING";
    EXPECT_EQ(Execute(m_taker, action), CGameAIBase::ACTION_ERROR);
}

} // namespace

namespace {

TEST_F(Bags, ReplacingAnItemHeldInABagReplacesEveryInstanceByOneNewItem) {
    ServeItemFile("RUBY", CItemFile{});
    CGameSprite* member = Member(CPoint(200, 200));
    Give(*member, 25, "BAGB");
    CMessageReplaceItem replace(new CItem(CResRef("RUBY"), 1, 0, 0, 0, 0), CResRef("GEM"), member->m_id, member->m_id);
    replace.Run();
    EXPECT_EQ(member->CountItemBags("GEM"), 0) << "all three gems are gone";
    EXPECT_EQ(member->CountItemBags("RUBY"), 1);
    // InBag counts any item, so 1 means the ruby is all that is left in the bag.
    EXPECT_EQ(InBag("BAGB"), 1u);
    EXPECT_EQ(Gems(*member), 0);
    EXPECT_EQ(member->CountItemPersonal("RUBY"), 0) << "the new item went into the bag, not the pack";
}

} // namespace
