/*
 * Checks the script actions that edit a store: removing stock, adding stock and changing the
 * markups. SetUp serves one item and a store that lists it twice, and each test then runs an
 * action through Run. The result is judged by the return code and by a CStore loaded again under
 * the same name, so a test sees what the action saved rather than an object it shares with it.
 */
#include "ActionTest.h"
#include "SpellWriter.h"
#include "StoreWriter.h"
#include "creature/cstore.h"

#include <gtest/gtest.h>

namespace {

class StoreActions : public CActionTest {
  protected:
    void SetUp() override {
        CActionTest::SetUp();
        const std::vector<unsigned char> item = WriteItem(CItemFile{});
        Serve("SWORD", ITEM_RESOURCE_TYPE, std::string_view(reinterpret_cast<const char*>(item.data()), item.size()));
        CStoreFileRecord file;
        CStoreEntryRecord swords;
        swords.item = "SWORD";
        swords.stock = 5;
        // Two equal entries of 5 make a total of 10, so a count above 5 has to reach into the
        // second entry.
        file.entries = {swords, swords};
        const std::vector<unsigned char> bytes = WriteStore(file);
        Serve("SHOP", CStore::RESOURCE_TYPE,
              std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
        m_actor = Make<CGameAIBase>(CPoint(100, 100));
    }
    int16_t Run(int16_t id, const char* store, const char* item, int32_t int1 = 0, int32_t int2 = 0) {
        CAIAction action = Action(id, -1, int1, int2);
        action.m_string1 = store;
        action.m_string2 = item;
        return Execute(m_actor, action);
    }
    static uint32_t Stock() {
        // Builds a new store on each call, so the sum is what a later load would find.
        CStore store(CResRef("SHOP"));
        uint32_t total = 0;
        for (int index = 0; index < store.GetItemCount(); ++index)
            total += store.GetItemNumInStock(index);
        return total;
    }
    CGameAIBase* m_actor = nullptr;
};

TEST_F(StoreActions, RemoveStoreItemTakesTheCountOrWithZeroAllOfIt) {
    EXPECT_EQ(Run(CAIAction::REMOVESTOREITEM, "SHOP", "SWORD", 7), CGameAIBase::ACTION_DONE);
    // 10 - 7 = 3: the removal went past the first entry's 5 and took 2 more from the other.
    EXPECT_EQ(Stock(), 3u);
    EXPECT_EQ(Run(CAIAction::REMOVESTOREITEM, "SHOP", "SWORD", 0), CGameAIBase::ACTION_DONE);
    EXPECT_EQ(Stock(), 0u);
}

TEST_F(StoreActions, AddStoreItemSetsTheStockAndRefusesANegativeCount) {
    EXPECT_EQ(Run(CAIAction::ADDSTOREITEM, "SHOP", "SWORD", -1), CGameAIBase::ACTION_ERROR);
    EXPECT_EQ(Stock(), 10u) << "nothing added";
    EXPECT_EQ(Run(CAIAction::ADDSTOREITEM, "SHOP", "SWORD", 4), CGameAIBase::ACTION_DONE);
    EXPECT_EQ(CStore(CResRef("SHOP")).GetItemNumInStock(0), 4u) << "the first entry's stock becomes the count";
}

TEST_F(StoreActions, StoreActionsNeedAnExistingStoreAndItem) {
    for (int16_t id : {CAIAction::REMOVESTOREITEM, CAIAction::ADDSTOREITEM}) {
        EXPECT_EQ(Run(id, "NOSTORE", "SWORD", 1), CGameAIBase::ACTION_ERROR) << id;
        EXPECT_EQ(Run(id, "SHOP", "NOITEM", 1), CGameAIBase::ACTION_ERROR) << id;
    }
    EXPECT_EQ(Run(CAIAction::CHANGESTOREMARKUP, "NOSTORE", "", 100, 10), CGameAIBase::ACTION_ERROR);
}

TEST_F(StoreActions, ChangeStoreMarkupTakesTheLow16BitsOfBothIntegers) {
    EXPECT_EQ(Run(CAIAction::CHANGESTOREMARKUP, "SHOP", "", 0x10000 + 130, 25), CGameAIBase::ACTION_DONE);
    // 0x10000 + 130 is 65666; its low 16 bits are 130, the sell markup, and the second integer
    // becomes the buy markup.
    CStore store(CResRef("SHOP"));
    EXPECT_EQ(store.GetSellMarkup(), 130u);
    EXPECT_EQ(store.GetBuyMarkup(), 25u);
}

} // namespace
