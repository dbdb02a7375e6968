/*
 * Builds store and item files in memory, loads stores from them and checks stock keeping, prices,
 * services and the image a store writes back. SetUp registers a small set of items first, because
 * adding, pricing and identifying depend on the item's file as well as on the store's entry. A
 * test then fills a store record, serves it under a name and constructs the store from that name.
 * Marshal puts the store's state back into the resource manager, where a second store of the same
 * name finds it. Tests that need other items serve them before they make the item.
 */
#include "LogCapture.h"
#include "SpellWriter.h"
#include "StoreWriter.h"
#include "WorldTest.h"
#include "core/QuDimm.h"
#include "creature/citem.h"
#include "creature/cstore.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

constexpr int STORE_TYPE = 1014;
constexpr int ITEM_TYPE = 1005;

// The items served in SetUp are shared by several tests. A test that needs another price, type or
// lore serves a file under a new name and leaves these as they are.
class StoreTest : public CWorldTest {
  protected:
    void SetUp() override {
        CWorldTest::SetUp();
        ServeItemFile("SWORD", CItemFile{});
        CItemFile arrows;
        arrows.maxStack = 20;
        ServeItemFile("FREEARW", arrows); // base value 0
        // Set after FREEARW was written, so the two arrow files differ in price alone. That
        // difference decides how AddItem splits a pile into units.
        arrows.baseValue = 3;
        ServeItemFile("ARROW", arrows);
        CItemFile potion;
        potion.type = 9;
        potion.maxStack = 10;
        potion.baseValue = 50;
        ServeItemFile("POTION", potion);
        CItemFile wand;
        wand.abilities = {CItemAbility{}};
        wand.abilities[0].type = 1;
        wand.abilities[0].charges = 10;
        // Lore above 0 is what makes GetItem hand out the wand unidentified; the sword, left at
        // the default, comes out identified.
        wand.lore = 30;
        ServeItemFile("WAND", wand);
        CItemFile candle;
        // An expired candle turns into STUB, while an expired sword, which names no such item, is
        // lost.
        candle.usedUp = "STUB";
        ServeItemFile("CANDLE", candle);
        ServeItemFile("STUB", CItemFile{});
    }
    static void ServeItemFile(const char* name, const CItemFile& file) {
        const std::vector<unsigned char> bytes = WriteItem(file);
        Serve(name, ITEM_TYPE, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    }
    static void ServeStore(const char* name, const CStoreFileRecord& file) {
        const std::vector<unsigned char> bytes = WriteStore(file);
        Serve(name, STORE_TYPE, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    }
    static CStoreEntryRecord Entry(const char* item, uint32_t stock, uint32_t storeFlags = 0) {
        CStoreEntryRecord entry;
        entry.item = item;
        entry.stock = stock;
        entry.storeFlags = storeFlags;
        return entry;
    }
    // The bytes the resource manager now holds for the store.
    static std::vector<unsigned char> ImageOf(const char* name) {
        // The result is a copy, so an image taken before a second Marshal can still be compared
        // with the one written after it. A missing resource gives an empty vector.
        CRes* res = dimmGetResObject(CResRef(name), STORE_TYPE, false);
        if (res == nullptr || res->Demand() == nullptr) return {};
        const unsigned char* data = static_cast<const unsigned char*>(res->m_pData);
        return std::vector<unsigned char>(data, data + res->m_nSize);
    }
};

TEST_F(StoreTest, LoadingReadsTheHeaderStockAndServicesWhereverTheyLie) {
    // Both layouts must give the same answers, so the loader has to follow the offsets in the
    // header and may not assume that one section follows another.
    for (bool backwards : {false, true}) {
        CStoreFileRecord file;
        file.kind = 3;
        file.sellMarkup = 140;
        file.buyMarkup = 40;
        file.capacity = 12;
        file.entries = {Entry("SWORD", 2), Entry("ARROW", 5, CStore::ENTRY_INFINITE)};
        file.boughtTypes = {1, 2};
        file.drinkNames = {77};
        file.spellNames = {"SPWI101"};
        file.backwards = backwards;
        ServeStore("SHOP", file);
        CStore store(CResRef("SHOP"));
        EXPECT_EQ(store.GetStoreType(), 3u) << backwards;
        EXPECT_EQ(store.GetSellMarkup(), 140u);
        EXPECT_EQ(store.GetBuyMarkup(), 40u);
        EXPECT_EQ(store.GetCapacity(), 12);
        ASSERT_EQ(store.GetItemCount(), 2) << backwards;
        EXPECT_EQ(store.GetItemId(0), CResRef("SWORD"));
        EXPECT_EQ(store.GetItemNumInStock(0), 2u);
        // The entry was written with a stock of 5, but the infinite flag overrides the number.
        EXPECT_EQ(store.GetItemNumInStock(1), CStore::STOCK_INFINITE);
        EXPECT_EQ(store.GetItemNumInStock(2), 0u) << "no entry";
        EXPECT_FALSE(store.GetItemId(5).IsValid());
    }
}

TEST_F(StoreTest, MarshalWritesTheSectionsInOrderAndReadsBackTheSame) {
    CStoreFileRecord file;
    file.kind = 1;
    file.entries = {Entry("SWORD", 2), Entry("WAND", 1)};
    file.boughtTypes = {5};
    file.drinkNames = {9, 10};
    file.spellNames = {"SPPR101"};
    file.backwards = true;
    ServeStore("SHOP", file);
    CStore store(CResRef("SHOP"));
    // The new markups differ from what the file was served with, so finding them in the reread
    // store proves that Marshal wrote the object's state and did not keep the old image.
    store.SetMarkups(120, 30);
    ASSERT_TRUE(store.Marshal());
    const std::vector<unsigned char> image = ImageOf("SHOP");
    // Header 156, two entries of 28, one bought type of 4, two drinks of 20 and one spell of 12
    // make 268 bytes. The offsets checked below are running sums of the same sizes: 156, 212, 216
    // and 256.
    ASSERT_EQ(image.size(), 0x9Cu + 2 * 28 + 4 + 2 * 20 + 12);
    EXPECT_EQ(std::string(image.begin(), image.begin() + 8), "STORV1.0");
    // Puts a little-endian number together byte by byte, which works at any alignment. Each byte
    // is widened to 32 unsigned bits before the shift, since a byte of 0x80 or more moved up by 24
    // would not fit a signed int.
    auto u32 = [&](size_t at) {
        return uint32_t(image[at]) | uint32_t(image[at + 1]) << 8 | uint32_t(image[at + 2]) << 16 |
               uint32_t(image[at + 3]) << 24;
    };
    EXPECT_EQ(u32(0x34), 0x9Cu) << "entries first";
    EXPECT_EQ(u32(0x2C), 0x9Cu + 56) << "then the bought types";
    EXPECT_EQ(u32(0x4C), 0x9Cu + 60) << "then the drinks";
    EXPECT_EQ(u32(0x70), 0x9Cu + 100) << "then the spells";
    EXPECT_EQ(u32(0x74), 1u);

    CStore reread(CResRef("SHOP"));
    EXPECT_EQ(reread.GetSellMarkup(), 120u);
    EXPECT_EQ(reread.GetBuyMarkup(), 30u);
    ASSERT_EQ(reread.GetItemCount(), 2);
    EXPECT_EQ(reread.GetItemId(1), CResRef("WAND"));
    EXPECT_EQ(reread.GetStoreType(), 1u);
    // Written again, the image is byte for byte the same.
    ASSERT_TRUE(reread.Marshal());
    EXPECT_EQ(ImageOf("SHOP"), image);
}

TEST_F(StoreTest, StaleMissingAndForeignImagesLeaveTheStoreEmpty) {
    CStoreFileRecord file;
    file.entries = {Entry("SWORD", 2)};
    ServeStore("SHOP", file);
    // Marking changes the fourth letter of the signature in the held image, STOR to STOO, and a
    // store loaded afterwards stays empty.
    CStore::InvalidateStore(CResRef("SHOP"));
    EXPECT_EQ(ImageOf("SHOP")[3], 'O');
    EXPECT_EQ(CStore(CResRef("SHOP")).GetItemCount(), 0) << "a stale copy is refused";
    EXPECT_EQ(CStore(CResRef("NOSTORE")).GetItemCount(), 0);
    CStore::InvalidateStore(CResRef("NOSTORE")); // nothing to mark

    // The same letters arriving in a served file are refused too, so the refusal rests on the
    // bytes and not on a memory of which stores were invalidated.
    file.signature = "STOO";
    ServeStore("OLD", file);
    EXPECT_EQ(CStore(CResRef("OLD")).GetItemCount(), 0);
}

TEST_F(StoreTest, ASectionReachingPastTheImageLoadsTheStoreEmptyWithAnError) {
    CStoreFileRecord file;
    file.sellMarkup = 140;
    file.entries = {Entry("SWORD", 1), Entry("WAND", 1), Entry("ARROW", 1)};
    file.boughtTypes = {1};
    file.drinkNames = {5};
    file.spellNames = {"SPPR101"};
    const std::vector<unsigned char> whole = WriteStore(file);
    // TYPES shows the overflow: 0x40000001 records of 4 bytes are 0x100000004, which in 32 bits
    // becomes 4, just the size of the one type really there. DRINKS is the near miss: with the
    // sections in Marshal's order the drinks start at 244, two of them end at 284, and the image
    // ends at 276. SHORT sets the entry count to 0, so the cut header itself has to be noticed.
    struct Case {
        const char* name;
        size_t field; // 0: no change
        uint32_t value;
        size_t length; // 0: whole
    };
    // Entries, types, drinks and spells in turn: a count far beyond the image (whose product
    // with the record size overflows 32 bits), an offset beyond it, the image cut inside the
    // last section or inside the header.
    const Case cases[] = {
        {"COUNT", 0x38, 0xFFFFFFFF, 0},  {"TYPES", 0x30, 0x40000001, 0},  {"DRINKS", 0x50, 2, 0},
        {"SPELLS", 0x70, 0x7FFFFFF0, 0}, {"CUT", 0, 0, whole.size() - 1}, {"SHORT", 0x38, 0, 0x40},
    };
    for (const Case& c : cases) {
        std::vector<unsigned char> bytes = whole;
        // The number is poked into the whole image and the cut comes afterwards, so a case can use
        // both. Field 0 means no change, which works because no case needs to alter the signature.
        if (c.field != 0 && c.field + 4 <= bytes.size()) PokeU32(bytes, c.field, c.value);
        if (c.length != 0) bytes.resize(c.length);
        Serve(c.name, STORE_TYPE, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
        // The capture has to exist before the store is made, or the error from loading would be
        // missed.
        CLogCapture log;
        CStore store(CResRef(c.name));
        EXPECT_EQ(store.GetItemCount(), 0) << c.name;
        // The markup of 140 is still readable in most of these images, yet it must not survive: a
        // refused image leaves no half-filled store behind.
        EXPECT_EQ(store.GetSellMarkup(), 0u) << c.name;
        uint32_t name = 0, price = 0, chance = 0;
        EXPECT_EQ(store.GetDrink(0, name, price, chance), 0) << c.name;
        EXPECT_TRUE(log.HasPart(std::string("Store ") + c.name)) << c.name;
    }
    // The whole image loads.
    Serve("WHOLE", STORE_TYPE, std::string_view(reinterpret_cast<const char*>(whole.data()), whole.size()));
    // Shows that the cases above failed through their one change and not through the image they
    // started from.
    EXPECT_EQ(CStore(CResRef("WHOLE")).GetItemCount(), 3);
}

TEST_F(StoreTest, NumItemsCountsStockAndInfiniteEntriesByKind) {
    CStoreFileRecord file;
    file.entries = {Entry("SWORD", 3), Entry("WAND", 4), Entry("ARROW", 0, CStore::ENTRY_INFINITE)};
    ServeStore("SHOP", file);
    EXPECT_EQ(CStore(CResRef("SHOP")).GetNumItems(), CStore::NOT_FOUND) << "a shop never runs out";
    file.kind = CStore::STORE_KIND_BAG;
    ServeStore("BAG", file);
    // 3 swords, 4 wands and 1 for the infinite arrows make 8. In the shop the same entries have no
    // finite sum, hence NOT_FOUND there.
    EXPECT_EQ(CStore(CResRef("BAG")).GetNumItems(), 8) << "an infinite entry counts one in a bag";
}

TEST_F(StoreTest, RemovingTakesOneUnitAndClearingEmptiesCompressDropsTheEmpty) {
    CStoreFileRecord file;
    file.entries = {Entry("SWORD", 1), Entry("ARROW", 0, CStore::ENTRY_INFINITE), Entry("WAND", 0)};
    ServeStore("SHOP", file);
    CStore store(CResRef("SHOP"));
    // The second argument chooses between taking one unit (0) and clearing the whole entry (1). An
    // entry that reaches 0 keeps its place, so indexes stay valid until CompressItems is called.
    EXPECT_EQ(store.RemoveItem(0, 0), 1);
    EXPECT_EQ(store.GetItemNumInStock(0), 0u);
    EXPECT_EQ(store.RemoveItem(0, 0), 0) << "nothing left";
    EXPECT_EQ(store.RemoveItem(1, 0), 1);
    EXPECT_EQ(store.GetItemNumInStock(1), CStore::STOCK_INFINITE) << "an infinite entry stays";
    EXPECT_EQ(store.RemoveItem(9, 0), 0);
    // The sword is used up and the wand began at 0, so both go and the arrows move from index 1 to
    // index 0. Indexes held from before this call are no longer good.
    store.CompressItems();
    ASSERT_EQ(store.GetItemCount(), 1);
    EXPECT_EQ(store.GetItemId(0), CResRef("ARROW"));
    EXPECT_EQ(store.RemoveItem(0, 1), 1);
    store.CompressItems();
    EXPECT_EQ(store.GetItemCount(), 0) << "cleared, it lost its infinite mark";
}

TEST_F(StoreTest, AddingMakesEntriesByStackRules) {
    // Pieces go in as the item's first usage count. The 25 free arrows become units of 20, and the
    // rest of 5 is rounded up to a second unit. With a price of 3 the same pile is kept as 25
    // single pieces, so that a buyer can take any number.
    struct Case {
        const char* item;
        uint16_t pieces;
        uint16_t perUnit;
        uint32_t stock;
    } cases[] = {
        {"FREEARW", 25, 20, 2}, // worthless stacks are kept by the full stack
        {"ARROW", 25, 1, 25},
        {"POTION", 5, 1, 5},
        {"SWORD", 1, 1, 1},
    };
    for (const Case& c : cases) {
        CStore store;
        CItem item(CResRef(c.item), c.pieces, 0, 0, 0, 0);
        EXPECT_EQ(store.AddItem(item), 0) << c.item;
        ASSERT_EQ(store.GetItemCount(), 1);
        EXPECT_EQ(store.GetPointerToItem(0)->m_usageCount[0], c.perUnit) << c.item;
        EXPECT_EQ(store.GetItemNumInStock(0), c.stock) << c.item;
    }
    CStore empty;
    CItem nothing(CResRef("NOITEM"), 1, 0, 0, 0, 0);
    // The answer 0 is also the index of a first entry, so the return value alone does not tell
    // whether something was added; the item count does.
    EXPECT_EQ(empty.AddItem(nothing), 0);
    EXPECT_EQ(empty.GetItemCount(), 0);
}

TEST_F(StoreTest, AddingMergesIntoAnEntryOfTheNameAndInBagsOnlyAnEqualOne) {
    CStoreFileRecord file;
    file.entries = {Entry("SWORD", 2), Entry("ARROW", 1)};
    // The entry keeps its own unit size of 10 when more arrows come in: 25 / 10 is rounded up to 3
    // units, and 1 + 3 = 4.
    file.entries[1].usage[0] = 10;
    ServeStore("SHOP", file);
    CStore store(CResRef("SHOP"));
    // A usage count of 0 still adds one unit, taking the stock from 2 to 3.
    CItem sword(CResRef("SWORD"), 0, 0, 0, 0, 0);
    EXPECT_EQ(store.AddItem(sword), 0);
    EXPECT_EQ(store.GetItemNumInStock(0), 3u);
    CItem arrows(CResRef("ARROW"), 25, 0, 0, 0, 0);
    EXPECT_EQ(store.AddItem(arrows), 1);
    EXPECT_EQ(store.GetItemNumInStock(1), 4u) << "25 pieces in units of 10";

    file.kind = CStore::STORE_KIND_BAG;
    file.entries = {Entry("WAND", 1)};
    file.entries[0].usage[0] = 4;
    ServeStore("BAG", file);
    CStore bag(CResRef("BAG"));
    // In a bag the charges are part of what makes two items equal. 2 charges against 4 open a new
    // entry at index 1, while the next wand with 4 joins entry 0. Merging them would change the
    // charges of one of the wands.
    CItem spent(CResRef("WAND"), 2, 0, 0, 0, 0);
    EXPECT_EQ(bag.AddItem(spent), 1) << "other charges: an entry of its own";
    EXPECT_EQ(bag.GetPointerToItem(1)->m_usageCount[0], 2) << "a bag keeps current charges";
    CItem same(CResRef("WAND"), 4, 0, 0, 0, 0);
    EXPECT_EQ(bag.AddItem(same), 0);
    EXPECT_EQ(bag.GetItemNumInStock(0), 2u);
}

TEST_F(StoreTest, AddItemExtMakesTheEntryInfiniteOrSetsItsStock) {
    CStore store;
    CItem arrows(CResRef("SWORD"), 7, 0, 0, 0, 0);
    // The two calls differ in the lowest bit alone, and it decides between an infinite entry and a
    // counted one.
    EXPECT_EQ(store.AddItemExt(arrows, 0x3), 0);
    EXPECT_EQ(store.GetItemNumInStock(0), CStore::STOCK_INFINITE);
    CStore counted;
    // The same item is added again and still gives 7, so the first call did not use up its count.
    EXPECT_EQ(counted.AddItemExt(arrows, 0x2), 0);
    EXPECT_EQ(counted.GetItemNumInStock(0), 7u) << "the stock from the first charge count";
}

TEST_F(StoreTest, GetItemMakesAnInstanceAndExpiredEntriesTurnOrGo) {
    CStoreFileRecord file;
    file.entries = {Entry("WAND", 1), Entry("CANDLE", 2), Entry("SWORD", 3)};
    file.entries[0].usage[0] = 0;
    file.entries[0].flags = 0;
    file.entries[1].wear = 255 + 2; // expires at hour 2
    file.entries[2].wear = 255 + 2;
    ServeStore("SHOP", file);
    CStore store(CResRef("SHOP"));
    // One item is filled again by each call, so every check after a GetItem refers to the latest
    // call.
    CItem item(CResRef(), 0, 0, 0, 0, 0);
    ASSERT_EQ(store.GetItem(0, item), 1);
    EXPECT_EQ(item.GetResRef(), CResRef("WAND"));
    EXPECT_EQ(item.GetUsageCount(0), 1) << "outside bags at least 1";
    EXPECT_EQ(item.m_flags & CItem::FLAG_IDENTIFIED, 0u) << "the wand needs lore";
    ASSERT_EQ(store.GetItem(2, item), 1) << "hour 0: not expired";
    EXPECT_NE(item.m_flags & CItem::FLAG_IDENTIFIED, 0u) << "a sword needs no lore";

    // An hour is 4500 ticks, so this is exactly hour 2, and reaching the hour already counts as
    // expired.
    m_game->m_worldTimer.m_gameTime = 2 * 4500;
    ASSERT_EQ(store.GetItem(1, item), 1);
    EXPECT_EQ(item.GetResRef(), CResRef("STUB")) << "turned into its used-up item";
    EXPECT_EQ(item.m_wear, 0);
    EXPECT_EQ(store.GetItem(2, item), 0) << "no used-up item: one unit goes";
    // From 3 down to 2: only the expired unit is gone. The successful GetItem at hour 0 took
    // nothing from the stock; taking a unit is RemoveItem's work.
    EXPECT_EQ(store.GetItemNumInStock(2), 2u);
    EXPECT_EQ(store.GetItem(7, item), 0);
}

TEST_F(StoreTest, GetItemIndexFindsByNameAndIdentification) {
    CStoreFileRecord file;
    file.entries = {Entry("SWORD", 1), Entry("SWORD", 1)};
    file.entries[1].flags = CItem::FLAG_IDENTIFIED;
    ServeStore("SHOP", file);
    CStore store(CResRef("SHOP"));
    EXPECT_EQ(store.GetItemIndex(CResRef("SWORD"), 0, 0), 0);
    // The second argument switches the identification test on and the third gives the state
    // wanted. Switched off, the first entry of the name wins.
    EXPECT_EQ(store.GetItemIndex(CResRef("SWORD"), 1, 1), 1);
    EXPECT_EQ(store.GetItemIndex(CResRef("SWORD"), 1, 0), 0);
    EXPECT_EQ(store.GetItemIndex(CResRef("WAND"), 0, 0), CStore::NOT_FOUND);
    // Replacing changes the name in place, and the index and stock of the entry stay.
    store.ReplaceItem(1, CResRef("WAND"));
    EXPECT_EQ(store.GetItemIndex(CResRef("WAND"), 0, 0), 1);
    EXPECT_EQ(store.GetItemNumInStock(1), 1u);
}

TEST_F(StoreTest, TheStorePaysLessForEachPieceItHoldsDownToItsFloor) {
    CItemFile blade;
    // At a base value of 100 the amount paid reads directly as the percentage.
    blade.baseValue = 100;
    ServeItemFile("BLADE", blade);
    CItemFile ring = blade;
    // Copied from the blade, so the type is the only difference between the item that loses value
    // and the one that does not.
    ring.type = 10;
    ServeItemFile("RING", ring);
    struct Case {
        uint32_t buyMarkup;
        uint32_t stock;
        uint32_t storeFlags;
        uint32_t paid;
    };
    // 60 - 3 x 10 = 30 percent; 5 and 7 pieces reach the floor of 20 (7 would wrap round as an
    // unsigned difference); a markup below the floor is its own floor; an infinite entry pays
    // the floor however few it holds.
    const Case cases[] = {{60, 0, 0, 60},
                          {60, 3, 0, 30},
                          {60, 5, 0, 20},
                          {60, 7, 0, 20},
                          {15, 3, 0, 15},
                          {60, 1, CStore::ENTRY_INFINITE, 20},
                          {10, 0, CStore::ENTRY_INFINITE, 10}};
    for (const Case& c : cases) {
        CStoreFileRecord file;
        file.buyMarkup = c.buyMarkup;
        file.depreciation = 10;
        // Nine rings at 10 percent each would push the price to the floor if the type were not
        // exempt.
        file.entries = {Entry("BLADE", c.stock, c.storeFlags), Entry("RING", 9)};
        ServeStore("SMITH", file);
        CStore store(CResRef("SMITH"));
        CItem item(CResRef("BLADE"), 1, 0, 0, 0, 0);
        EXPECT_EQ(store.GetItemSellValue(item), c.paid) << c.buyMarkup << " " << c.stock;
        // Rings (like amulets and gems) always sell at the full markup.
        CItem jewel(CResRef("RING"), 1, 0, 0, 0, 0);
        EXPECT_EQ(store.GetItemSellValue(jewel), c.buyMarkup) << c.buyMarkup << " " << c.stock;
    }
}

TEST_F(StoreTest, SellValuesOfUnidentifiedWorthlessAndChargedItems) {
    CStoreFileRecord file;
    file.buyMarkup = 50;
    ServeStore("SMITH", file);
    CStore store(CResRef("SMITH"));
    CItemFile charged;
    charged.baseValue = 500;
    charged.abilities = {CItemAbility{}};
    charged.abilities[0].type = 3;
    charged.abilities[0].charges = 10;
    ServeItemFile("WAND10", charged);
    CItem wand(CResRef("WAND10"), 4, 0, 0, 0, 0);
    EXPECT_EQ(store.GetItemSellValue(wand), 100u) << "500 x 4 / 10 = 200 at 50 percent";
    // A recharging ability counts as full.
    charged.abilities[0].flags = 0x800;
    ServeItemFile("RODS", charged);
    CItem rod(CResRef("RODS"), 4, 0, 0, 0, 0);
    EXPECT_EQ(store.GetItemSellValue(rod), 250u);
    charged.lore = 10;
    ServeItemFile("HIDDEN", charged);
    CItem hidden(CResRef("HIDDEN"), 4, 0, 0, 0, 0);
    // Unidentified, it brings 1 instead of the 250 paid for the same item when its nature is
    // known.
    EXPECT_EQ(store.GetItemSellValue(hidden), 1u);
    CItem worthless(CResRef("SWORD"), 1, 0, 0, 0, 0);
    // A worthless item brings 0, so the 1 above is a price for unidentified items and not a
    // general minimum.
    EXPECT_EQ(store.GetItemSellValue(worthless), 0u);
    CItem none;
    EXPECT_EQ(store.GetItemSellValue(none), 0u);
    EXPECT_EQ(store.GetItemBuyValue(none, 10, 10), 0u);
}

TEST_F(StoreTest, BuyValuesScaleByCharismaReputationAndTheStoresFlag) {
    std::vector<std::string> columns;
    std::vector<std::string> reputation;
    std::vector<std::string> charisma;
    // Column 10 gets 60 and 40, which add up to a neutral 100 percent. The other columns hold 80
    // and 70, so a lookup in a wrong column changes the price.
    for (int k = 1; k <= 20; ++k) {
        columns.push_back(std::to_string(k));
        reputation.push_back(k == 10 ? "60" : "80");
        charisma.push_back(k == 10 ? "40" : "70");
    }
    Serve2DA("REPMODST", C2DAWriter("0", columns).Row("MOD", reputation).Text());
    Serve2DA("CHRMODST", C2DAWriter("0", columns).Row("MOD", charisma).Text());
    // The tables are loaded by hand after being served, since the prices below are read from the
    // rule tables and not from the served text.
    m_game->m_ruleTables.m_reputationStoreMod.Load(CResRef("REPMODST"));
    m_game->m_ruleTables.m_charismaStoreMod.Load(CResRef("CHRMODST"));
    CItemFile blade;
    blade.baseValue = 100;
    ServeItemFile("BLADE", blade);
    CItemFile charged = blade;
    charged.abilities = {CItemAbility{}};
    charged.abilities[0].type = 3;
    charged.abilities[0].charges = 10;
    ServeItemFile("WAND10", charged);
    CItemFile worn = blade;
    worn.baseValue = 0;
    ServeItemFile("FREE", worn);
    // Shop and bag must agree on every price here except that of the free item, where a shop asks
    // at least 1.
    for (uint32_t kind : {0u, CStore::STORE_KIND_BAG}) {
        CStoreFileRecord file;
        file.kind = kind;
        file.sellMarkup = 150;
        ServeStore("SHOP", file);
        CStore store(CResRef("SHOP"));
        CItem item(CResRef("BLADE"), 1, 0, 0, 0, 0);
        EXPECT_EQ(store.GetItemBuyValue(item, 10, 10), 150u); // (60 + 40) percent of 150
        EXPECT_EQ(store.GetItemBuyValue(item, 12, 5), 225u);  // (80 + 70) percent
        CItem arrows(CResRef("ARROW"), 12, 0, 0, 0, 0);       // base 3, 12 pieces
        // 3 x 12 pieces = 36, at 150 percent 54.
        EXPECT_EQ(store.GetItemBuyValue(arrows, 10, 10), 54u);
        CItem wand(CResRef("WAND10"), 5, 0, 0, 0, 0);
        // 5 of 10 charges halve the base value of 100 to 50, at 150 percent 75.
        EXPECT_EQ(store.GetItemBuyValue(wand, 10, 10), 75u);
        CItem free(CResRef("FREE"), 1, 0, 0, 0, 0);
        EXPECT_EQ(store.GetItemBuyValue(free, 10, 10), kind == CStore::STORE_KIND_BAG ? 0u : 1u);
    }
    CStoreFileRecord fixed;
    fixed.sellMarkup = 150;
    fixed.flags = 0x2000;
    ServeStore("FIXED", fixed);
    CStore store(CResRef("FIXED"));
    CItem item(CResRef("BLADE"), 1, 0, 0, 0, 0);
    // The second number is charisma and the third reputation. Charisma 10 gives 40 and the fixed
    // reputation 60, so the markup stays as it is; reputation 5 would have given 80 + 40 = 120
    // percent and a price of 180.
    EXPECT_EQ(store.GetItemBuyValue(item, 10, 5), 150u) << "reputation counts as 10";
    // A dear item at a steep markup does not wrap round 32 bits.
    CItemFile crown;
    crown.baseValue = 40000000;
    ServeItemFile("CROWN", crown);
    // 40000000 x 1000 is 40000000000, far beyond 32 bits before the division by 100, although the
    // result of 400000000 fits. The product therefore needs a wider type.
    fixed.sellMarkup = 1000;
    ServeStore("DEAR", fixed);
    CItem dear(CResRef("CROWN"), 1, 0, 0, 0, 0);
    EXPECT_EQ(CStore(CResRef("DEAR")).GetItemBuyValue(dear, 10, 10), 400000000u);
}

TEST_F(StoreTest, WhatAStoreBuysAndIdentifies) {
    CItemFile bag;
    bag.type = 36;
    ServeItemFile("BAG", bag);
    CItemFile hidden;
    hidden.type = 20;
    hidden.lore = 30;
    ServeItemFile("HIDDEN", hidden);
    // Changed after HIDDEN was written: the two files differ in lore alone, 30 within the store's
    // 50 and 90 beyond it.
    hidden.lore = 90;
    ServeItemFile("DEEP", hidden);
    CStoreFileRecord file;
    file.boughtTypes = {36, 20};
    file.lore = 50;
    ServeStore("SHOP", file);
    file.kind = CStore::STORE_KIND_BAG;
    ServeStore("SACK", file);
    CItem sack(CResRef("BAG"), 1, 0, 0, 0, 0);
    CItem unknown(CResRef("HIDDEN"), 1, 0, 0, 0, 0);
    CItem deep(CResRef("DEEP"), 1, 0, 0, 0, 0);
    CItem other(CResRef("SWORD"), 1, 0, 0, 0, 0);
    CStore shop(CResRef("SHOP"));
    EXPECT_TRUE(shop.IsValidSellType(sack));
    // Both stores list type 36 as bought, so the refusal comes from the store being a bag.
    EXPECT_FALSE(CStore(CResRef("SACK")).IsValidSellType(sack)) << "a bag takes no bag";
    EXPECT_TRUE(shop.IsValidSellType(unknown));
    EXPECT_FALSE(shop.IsValidSellType(other));
    EXPECT_TRUE(shop.IsValidIdentifyType(unknown));
    EXPECT_FALSE(shop.IsValidIdentifyType(deep)) << "beyond the store's lore";
    unknown.m_flags |= CItem::FLAG_IDENTIFIED;
    EXPECT_FALSE(shop.IsValidIdentifyType(unknown));
    CItemFile ring;
    ring.type = 10;
    ring.lore = 10;
    ServeItemFile("RING", ring);
    CItem jewel(CResRef("RING"), 1, 0, 0, 0, 0);
    // Its lore of 10 is well within 50, so what stops it is type 10 missing from the bought types.
    EXPECT_FALSE(shop.IsValidIdentifyType(jewel));
    file.kind = 0;
    // The bought types are unchanged, so the flag alone opens identification to the ring. The kind
    // had to go back to 0 first because the record was last used for a bag.
    file.flags = 0x80;
    ServeStore("SAGE", file);
    EXPECT_TRUE(CStore(CResRef("SAGE")).IsValidIdentifyType(jewel)) << "identifies any type";
}

TEST_F(StoreTest, DrinksAndSpellsAreAnsweredByIndex) {
    CStoreFileRecord file;
    file.drinkNames = {77, 78};
    file.spellNames = {"SPPR101"};
    ServeStore("INN", file);
    CStore inn(CResRef("INN"));
    uint32_t name = 0, price = 0, chance = 0;
    ASSERT_EQ(inn.GetDrink(1, name, price, chance), 1);
    EXPECT_EQ(name, 78u);
    // Price and chance, like the spell's price below, are not set in this test; they are the store
    // writer's defaults and change with them.
    EXPECT_EQ(price, 5u);
    EXPECT_EQ(chance, 20u);
    EXPECT_EQ(inn.GetDrink(2, name, price, chance), 0);
    // The index is checked at both ends: 2 equals the count, and a negative one must not reach
    // memory before the list.
    EXPECT_EQ(inn.GetDrink(-1, name, price, chance), 0);
    CResRef spell;
    ASSERT_EQ(inn.GetSpell(0, spell, price), 1);
    EXPECT_EQ(spell, CResRef("SPPR101"));
    EXPECT_EQ(price, 100u);
    EXPECT_EQ(inn.GetSpell(1, spell, price), 0);
    // The raw image for another machine.
    const CStoreFile raw(CResRef("INN"));
    ASSERT_NE(raw.GetData(), nullptr);
    // The raw file hands out the served bytes with their full length, without going through a
    // store object, and a missing one reports length 0.
    EXPECT_EQ(raw.GetDataSize(), static_cast<uint32_t>(WriteStore(file).size()));
    EXPECT_EQ(std::memcmp(raw.GetData(), "STORV1.0", 8), 0);
    EXPECT_EQ(CStoreFile(CResRef("NOINN")).GetDataSize(), 0u);
}

} // namespace
