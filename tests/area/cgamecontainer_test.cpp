// Containers and ground piles: items that expire, gold in and out, counting, the clearing of
// day-old piles, rebuilding, the pile pictures and the multiplayer form.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "GameDataWriters.h"
#include "ImageWriters.h"
#include "StoreWriter.h"
#include "WorldTest.h"
#include "area/careafilecodec.h"
#include "area/cgamecontainer.h"
#include "area/cgamedoor.h"
#include "creature/citem.h"
#include "creature/cstore.h"
#include "creature/objcreature.h"
#include "net/cmessagecontainer.h"
#include "net/cmessageitem.h"
#include <algorithm>

namespace {

// Builds ground piles and chests from small item files made in memory and checks what happens to
// their slots over time, by direct calls and by messages. The fixture serves items that differ in
// stack size, icon, kept flag and used-up item, and its helpers build a pile and read it back as a
// list of names. An empty slot is a null entry in the item list and shows as "-" in those names.
// Calls that post messages change nothing until Pump runs them, and calls that replace or remove a
// container do so at its next AIUpdate, after which the old pointer must not be used.
constexpr int BAM_TYPE = 1000;

// What an item file says about the item, as far as containers read it.
struct CItemFileFields {
    uint32_t fileFlags = 0;
    uint16_t type = 0;
    uint16_t maxStack = 0;
    const char* usedUp = "";
    const char* groundIcon = "";
};

// Writes a name field of exactly eight bytes: "PLOT01" becomes six letters and two zeros, and a
// longer name is cut after eight. Such a field has no terminator when the name fills it. Writing
// past the end of the file throws, because of at().
void PutName(std::vector<unsigned char>& bytes, size_t at, const char* name) {
    for (size_t i = 0; i < 8; ++i)
        bytes.at(at + i) = static_cast<unsigned char>(i < std::strlen(name) ? name[i] : 0);
}

// Gives the tests a world with a known set of items. Slots are filled with raw pointers; an item
// that a container gives back through ReplaceItems is deleted by the caller.
class Containers : public CWorldTest {
  protected:
    static void ServeItemFile(const char* name, const CItemFileFields& fields) {
        // The file consists of the header only, without abilities. Fields that are not written
        // below keep what WriteSignedFile put there.
        std::vector<unsigned char> bytes = WriteSignedFile("ITM ", "V1  ", ABILITY_FILE_HEADER_SIZE);
        PokeU32(bytes, 0x18, fields.fileFlags);
        bytes.at(0x1C) = static_cast<unsigned char>(fields.type);
        bytes.at(0x1D) = static_cast<unsigned char>(fields.type >> 8);
        // Two-byte values are stored low byte first: a stack size of 50000 is 0xC350, so 0x50 goes
        // to 0x38 and 0xC3 to 0x39.
        bytes.at(0x38) = static_cast<unsigned char>(fields.maxStack);
        bytes.at(0x39) = static_cast<unsigned char>(fields.maxStack >> 8);
        PutName(bytes, 0x10, fields.usedUp);
        PutName(bytes, 0x44, fields.groundIcon);
        Serve(name, ITEM_RESOURCE_TYPE, std::string(bytes.begin(), bytes.end()));
    }
    // Makes the smallest picture that loads as an icon: one cycle with one frame of 4 by 4, hence
    // 16 pixels. Whether such a file exists under an item's icon name decides in the tests if the
    // item gets a picture.
    static void ServeIcon(const char* name) {
        CBamWriter bam;
        CBamFrame frame;
        frame.width = 4;
        frame.height = 4;
        frame.pixels = std::vector<uint8_t>(16, 1);
        bam.AddCycle({bam.AddFrame(frame)});
        bam.SetPalette(CPaletteColours(256, 0x00FF0000));
        const CImageBytes image = bam.Build();
        Serve(name, BAM_TYPE, std::string(image.begin(), image.end()));
    }

    void SetUp() override {
        CWorldTest::SetUp();
        // The items differ in what containers look at. MISC07 is the gold and stacks to 50000,
        // AROW01 stacks to 40, the sword does not stack but has an icon, PLOT01 is kept on the
        // ground, and WAND01 turns into WAND00 when used up.
        ServeItemFile("MISC07", {.maxStack = 50000});
        ServeItemFile("SW1H01", {.groundIcon = "GSW1H01"});
        ServeItemFile("AROW01", {.maxStack = 40});
        ServeItemFile("PLOT01", {.fileFlags = CGameContainer::ITEM_FILE_FLAG_KEPT});
        ServeItemFile("WAND01", {.usedUp = "WAND00"});
        ServeItemFile("WAND00", {});
        ServeIcon("GSW1H01");
    }

    // The box covers a single cell of 16 by 12. Items are put straight into the list and not
    // through SetItem, so the pile starts without pictures and null slots stay where they are
    // given.
    CGameContainer* Pile(const std::vector<CItem*>& slots = {}) {
        auto* pile = new CGameContainer(m_area, CRect(96, 48, 112, 60));
        for (CItem* item : slots)
            pile->m_lstItems.AddTail(item);
        m_area->SortLists();
        return pile;
    }
    static CItem* Item(const char* name, uint16_t count = 0, uint16_t wear = 0) {
        return new CItem(CResRef(name), count, 0, 0, wear, 0);
    }
    // Uses PeekItem and not GetItem, because GetItem removes or exchanges an expired item. Listing
    // the names therefore leaves the container as it was.
    static std::vector<std::string> Names(CGameContainer& container) {
        std::vector<std::string> names;
        for (int16_t slot = 0; slot < container.GetItemCount(); ++slot) {
            const CItem* item = container.PeekItem(slot);
            names.push_back(item != nullptr ? std::string(item->GetResRef().GetResRefStr()) : "-");
        }
        return names;
    }
    bool Exists(int id) {
        CGameObject* object = nullptr;
        return CGameObjectArray::GetShare(id, &object) == CGameObjectArray::SUCCESS;
    }
};

} // namespace

// Expiry is checked when an item is asked for, one slot at a time. The pile mixes a plain item, an
// expired one, ordinary wear, an expired one with a successor, and one that still has an hour to
// go.
TEST_F(Containers, AnExpiredItemLeavesOrBecomesItsUsedUpItem) {
    m_game->m_worldTimer.m_gameTime = 3 * CGameContainer::TICKS_PER_HOUR + 10; // hour 3
    // Wear 255 + h: the item expires at hour h.
    CGameContainer* pile = Pile({Item("SW1H01"), Item("SW1H01", 0, 255 + 3), Item("AROW01", 5, 7),
                                 Item("WAND01", 0, 255 + 2), Item("MISC07", 1, 255 + 4)});

    EXPECT_EQ(pile->GetItem(1), nullptr) << "expired without a used-up item";
    // The wand expired at hour 2 but is still listed under its old name, since nobody has asked
    // for its slot yet.
    EXPECT_EQ(Names(*pile), (std::vector<std::string>{"SW1H01", "AROW01", "WAND01", "MISC07"}))
        << "the later slots moved up";
    // The expired sword is not deleted on the spot but handed to the game's list of disposable
    // items.
    ASSERT_EQ(m_game->GetDisposableItems().size(), 1u);
    EXPECT_EQ(m_game->GetDisposableItems()[0]->GetResRef(), CResRef("SW1H01"));

    EXPECT_NE(pile->GetItem(1), nullptr) << "a wear below 255 is plain wear";
    // The wand moved from slot 3 to slot 2 when the sword left. It is exchanged in its slot, so
    // the later slots do not move again, and its successor starts with wear 0.
    CItem* wand = pile->GetItem(2);
    ASSERT_NE(wand, nullptr);
    EXPECT_EQ(wand->GetResRef(), CResRef("WAND00"));
    EXPECT_EQ(wand->GetWear(), 0);

    CItem* gold = pile->GetItem(3);
    ASSERT_NE(gold, nullptr) << "expires only at hour 4";
    EXPECT_EQ(gold->GetWear(), 255 + 4);
    // Four items are left, so 4 is one past the end. An index outside the list gives null, on
    // either side.
    EXPECT_EQ(pile->GetItem(4), nullptr);
    EXPECT_EQ(pile->GetItem(-1), nullptr);
}

// Putting gold in is done by messages, taking it out works directly on the list. The stack size
// comes from the MISC07 file.
TEST_F(Containers, GoldGoesInThroughMessagesInStacksAndComesOutSummed) {
    CGameContainer* chest = Pile();
    // An amount of 0 must not produce an empty stack.
    chest->PlaceAllGold(0);
    EXPECT_TRUE(Queued<CMessageContainerAddItem>().empty());

    chest->PlaceAllGold(120000);
    std::vector<uint16_t> posted;
    for (const CMessageContainerAddItem* message : Queued<CMessageContainerAddItem>()) {
        EXPECT_EQ(message->m_slot, CGameContainer::SLOT_APPEND);
        EXPECT_EQ(message->m_compress, 1);
        EXPECT_EQ(message->m_targetId, chest->m_id);
        posted.push_back(message->m_item->GetUsageCount(0));
    }
    // 120000 is split as 50000 + 50000 + 20000: full stacks first, the rest at the end.
    EXPECT_EQ(posted, (std::vector<uint16_t>{50000, 50000, 20000}));
    EXPECT_EQ(chest->GetItemCount(), 0) << "nothing lands before the messages run";
    Pump();
    EXPECT_EQ(Names(*chest), (std::vector<std::string>{"MISC07", "MISC07", "MISC07"}));

    CGameContainer* pile = Pile({Item("SW1H01"), nullptr, Item("MISC07", 10), Item("MISC07", 5)});
    // The two stacks give 10 + 5 = 15 and take their slots with them. The empty slot between the
    // sword and the gold stays.
    EXPECT_EQ(pile->TakeAllGold(), 15u);
    EXPECT_EQ(Names(*pile), (std::vector<std::string>{"SW1H01", "-"}));
    // Three stacks built for PlaceAllGold and two taken out here: the items are left to the game's
    // disposal list in both directions.
    EXPECT_EQ(m_game->GetDisposableItems().size(), 3u + 2u) << "the built gold and the gold taken out";
}

// The stack size in the item file decides how an entry counts. Arrows can stack, so 20 of them
// count 20. Swords cannot, so their counts of 3 and 9 are ignored and two entries make 2. Empty
// slots are passed over.
TEST_F(Containers, CountingTakesStacksAtTheirCountAndSingleItemsAsOne) {
    CGameContainer* pile = Pile({Item("AROW01", 20), Item("SW1H01", 3), nullptr, Item("SW1H01", 9)});
    EXPECT_EQ(pile->CountItem(CResRef("AROW01")), 20);
    EXPECT_EQ(pile->CountItem(CResRef("SW1H01")), 2);
    EXPECT_EQ(pile->CountItem(CResRef("GEM01")), 0);
    EXPECT_TRUE(pile->HasItemWithFlag(0, 0)) << "any item has no bits";
}

// CompressTime returns whether the pile stays. The limit is strict: exactly PILE_LIFETIME leaves
// it alone, one tick more clears it. Other container types and flagged piles are left alone at any
// of the ages tried here.
TEST_F(Containers, ADayOldPileIsClearedDownToItsKeptItems) {
    struct Case {
        const char* what;
        uint32_t ticks;
        uint16_t type;
        uint32_t flags;
        std::vector<const char*> items;
        bool stays;
        std::vector<std::string> left;
    };
    const std::vector<Case> cases = {
        {"exactly a day", CGameContainer::PILE_LIFETIME, CGameContainer::TYPE_PILE, 0, {"SW1H01"}, true, {"SW1H01"}},
        {"a tick more",
         CGameContainer::PILE_LIFETIME + 1,
         CGameContainer::TYPE_PILE,
         0,
         {"SW1H01", "PLOT01", "MISC07"},
         true,
         {"PLOT01"}},
        {"nothing kept", CGameContainer::PILE_LIFETIME + 1, CGameContainer::TYPE_PILE, 0, {"SW1H01"}, false, {}},
        {"never cleared",
         500000,
         CGameContainer::TYPE_PILE,
         CGameContainer::FLAG_NEVER_CLEARED,
         {"SW1H01"},
         true,
         {"SW1H01"}},
        {"a chest", 500000, 2, 0, {"SW1H01"}, true, {"SW1H01"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<CItem*> items;
        for (const char* name : c.items)
            items.push_back(Item(name));
        // An empty slot goes in behind the first item, so the sweep has to cope with a null entry.
        // It also tells a pile that was left alone from one that was swept.
        items.insert(items.begin() + 1, nullptr);
        CGameContainer* pile = Pile(items);
        // The constructor makes a ground pile, so a chest for the last row is obtained by changing
        // the type afterwards.
        pile->m_containerType = c.type;
        pile->m_dwFlags = c.flags;
        // The id is noted now because the pile itself is gone after the update in the last branch.
        const int id = pile->m_id;
        EXPECT_EQ(pile->CompressTime(c.ticks), c.stays);
        EXPECT_EQ(pile->m_bKeepWhenEmpty, 0);
        if (c.stays) {
            std::vector<std::string> expected = c.left;
            // An untouched pile keeps its empty slot, so "-" is expected in second place. A swept
            // pile has lost it together with the items that are not kept.
            if (c.ticks <= CGameContainer::PILE_LIFETIME || c.type != CGameContainer::TYPE_PILE || c.flags != 0)
                expected.insert(expected.begin() + 1, "-"); // left alone, empty slot and all
            EXPECT_EQ(Names(*pile), expected);
            EXPECT_EQ(pile->m_bRemoveMe, 0);
            pile->RemoveFromArea();
        } else {
            // CompressTime only marks the pile. It stays valid until its next update, so the
            // caller can still read it after a false result.
            EXPECT_EQ(pile->m_bRemoveMe, 1);
            pile->AIUpdate();
            EXPECT_FALSE(Exists(id)) << "its next update removes it";
        }
    }
}

// A bag on a day-old pile gives up its store first: every entry one unit less, and what the
// ground keeps comes out into the pile, even when the bag itself goes. A client that cannot have
// the store from the host leaves the bag where it lies.
TEST_F(Containers, ABagOnADayOldPileGivesUpWhatTheGroundKeeps) {
    ServeItemFile("BAG01", {.type = CStore::ITEM_TYPE_BAG});
    // Serves BAG01 again with other contents, so each of the three parts of the test starts from
    // its own store.
    const auto serveBag = [](std::vector<CStoreEntryRecord> entries) {
        CStoreFileRecord store;
        store.kind = CStore::STORE_KIND_BAG;
        store.entries = std::move(entries);
        const std::vector<unsigned char> bytes = WriteStore(store);
        Serve("BAG01", CStore::RESOURCE_TYPE, std::string(bytes.begin(), bytes.end()));
    };
    CStoreEntryRecord plot;
    plot.item = "PLOT01";
    plot.stock = 2;
    CStoreEntryRecord sword;
    sword.item = "SW1H01";
    serveBag({plot, sword});

    CGameContainer* pile = Pile({Item("BAG01")});
    // The answer is true although the pile has no items at this moment: the kept one is still on
    // its way in a message. Going by the item list alone would remove the pile before the message
    // finds it.
    EXPECT_TRUE(pile->CompressTime(CGameContainer::PILE_LIFETIME + 1)) << "something kept came out of the bag";
    EXPECT_TRUE(Names(*pile).empty()) << "the bag itself is not kept";
    const std::vector<CMessageContainerAddItem*> added = Queued<CMessageContainerAddItem>();
    // The plot item had a stock of 2 and still gives one message, because one sweep takes one unit
    // of each entry. The sword is reduced as well but not brought out.
    ASSERT_EQ(added.size(), 1u);
    EXPECT_EQ(added[0]->m_targetId, pile->m_id);
    ASSERT_NE(added[0]->m_item, nullptr);
    EXPECT_EQ(added[0]->m_item->GetResRef(), CResRef("PLOT01"));
    // The store is read anew to show that the reduced stock was written back: 2 becomes 1 for the
    // plot item, and the sword is down to 0 while its entry remains.
    const CStore after(CResRef("BAG01"));
    ASSERT_EQ(after.GetItemCount(), 2);
    EXPECT_EQ(after.GetItemNumInStock(0), 1u) << "written back one unit less";
    EXPECT_EQ(after.GetItemNumInStock(1), 0u);
    pile->RemoveFromArea();

    DropMessages();
    serveBag({sword});
    pile = Pile({Item("BAG01")});
    EXPECT_FALSE(pile->CompressTime(CGameContainer::PILE_LIFETIME + 1)) << "nothing in the bag is kept";
    EXPECT_TRUE(Queued<CMessageContainerAddItem>().empty());
    pile->RemoveFromArea();

    // From here on the game is a client in a session, so the store has to come from the host.
    OpenSession(false);
    serveBag({plot});
    // The store used above must be forgotten, or the client would not need to ask for it.
    CStore::InvalidateStore(CResRef("BAG01"));
    pile = Pile({Item("BAG01")});
    EXPECT_TRUE(pile->CompressTime(CGameContainer::PILE_LIFETIME + 1));
    EXPECT_EQ(Names(*pile), std::vector<std::string>{"BAG01"}) << "the host never sent the store";
    // Waiting for the store in vain ends the session, and the pile still reports that it stays,
    // with the bag untouched.
    EXPECT_EQ(m_app->m_cNetwork.m_bSessionOpen, 0) << "the session is closed";
    pile->RemoveFromArea();
}

TEST_F(Containers, ANewPileCountsAsKeptWhenEmptyUntilItsFirstUpdate) {
    CGameContainer* pile = new CGameContainer(m_area, CRect(10, 20, 25, 31));
    m_area->SortLists();
    // The position is the middle of the box, rounded down: (10 + 25) / 2 = 17 and (20 + 31) / 2 =
    // 25.
    EXPECT_EQ(pile->m_pos, CPoint(17, 25));
    EXPECT_EQ(pile->m_containerType, CGameContainer::TYPE_PILE);
    EXPECT_EQ(pile->m_lockpickString, 0xFFFFFFFFu);
    // A pile is made before its first item is in it. Without this flag it would count as empty and
    // be cleared away at once; the first update takes the flag off.
    EXPECT_EQ(pile->m_bKeepWhenEmpty, 1);
    pile->AIUpdate();
    EXPECT_EQ(pile->m_bKeepWhenEmpty, 0);
    // The roll is unsigned and stays below 100, so it can be compared with the probability window
    // of an effect.
    EXPECT_LT(pile->m_useRoll, 100);
}

// A direct append marks the container, and its next update puts a new object with a new id in its
// place. Whoever held the old pointer or id has to look the pile up again by its position.
TEST_F(Containers, AnItemAppendedDirectlyRebuildsTheContainerAtItsNextUpdate) {
    CGameContainer* pile = Pile({Item("SW1H01")});
    const int id = pile->m_id;
    EXPECT_TRUE(pile->PlaceItemInBlankSlot(Item("AROW01", 7), 1, CGameContainer::SLOT_APPEND, 0));
    EXPECT_EQ(pile->m_bRebuild, 1);
    pile->AIUpdate();
    m_area->SortLists();
    EXPECT_FALSE(Exists(id));
    // The point (100, 50) lies inside the box from (96, 48) to (112, 60), which the new pile takes
    // over unchanged.
    const int rebuilt = m_area->GetGroundPile(CPoint(100, 50));
    ASSERT_NE(rebuilt, -1);
    CGameObject* object = nullptr;
    ASSERT_EQ(CGameObjectArray::GetShare(rebuilt, &object), CGameObjectArray::SUCCESS);
    auto* container = static_cast<CGameContainer*>(object);
    EXPECT_EQ(Names(*container), (std::vector<std::string>{"SW1H01", "AROW01"}));
    EXPECT_EQ(container->GetBounding(), CRect(96, 48, 112, 60));

    // Through a message the copy arrives when it runs; the item itself is disposed of.
    CItem* sword = Item("SW1H01");
    container->PlaceItemInBlankSlot(sword, 0, 0, 1);
    // Only the address is compared: the item now belongs to the disposal list, and the message
    // carries a copy of it.
    EXPECT_EQ(m_game->GetDisposableItems().back().get(), sword);
    Pump();
    EXPECT_EQ(Names(*container), (std::vector<std::string>{"SW1H01", "AROW01"})) << "slot 0 replaced by the copy";
}

TEST_F(Containers, APileShowsTheGroundIconsOfItsFirstItemsThatHaveOne) {
    // The sword's icon exists; every other item falls back to the sack, which the game lacks.
    CGameContainer* pile = Pile({nullptr, Item("SW1H01"), Item("AROW01"), Item("SW1H01")});
    pile->RefreshRenderPile();
    EXPECT_EQ(pile->m_nPileVidCell, 2);
    EXPECT_EQ(pile->m_pileVidCell[0].GetResRef(), CResRef("GSW1H01"));
    // Once the default icon exists, the arrows use it. The order of the slots is kept, which puts
    // it between the two swords at index 1.
    ServeIcon(CItem::DEFAULT_GROUND_ICON);
    pile->RefreshRenderPile();
    EXPECT_EQ(pile->m_nPileVidCell, 3);
    EXPECT_EQ(pile->m_pileVidCell[1].GetResRef(), CResRef(CItem::DEFAULT_GROUND_ICON));

    pile->m_containerType = 2;
    pile->m_lstItems.AddHead(static_cast<CItem*>(nullptr));
    pile->RefreshRenderPile();
    EXPECT_EQ(pile->m_nPileVidCell, 3) << "only piles show pictures";
}

// However an empty slot came into a pile whose appends were compressed as they came, the next
// compress removes it, and leaves the pictures a fresh choice would give.
TEST_F(Containers, ACompressRemovesEveryEmptySlotHoweverItCame) {
    struct Case {
        const char* how;
        // A plain function pointer is enough since the lambdas below capture nothing.
        void (*empty)(CGameContainer&);
        std::vector<std::string> left;
    } cases[] = {
        {"a slot emptied",
         [](CGameContainer& pile) {
             delete pile.PeekItem(0); // the slot's item is the caller's to take
             pile.SetItem(0, nullptr);
         },
         {"AROW01", "SW1H01"}},
        {"an empty slot appended",
         [](CGameContainer& pile) { pile.SetItem(CGameContainer::SLOT_APPEND, nullptr); },
         {"SW1H01", "AROW01", "SW1H01"}},
        {"an empty slot placed",
         [](CGameContainer& pile) { pile.PlaceItemInBlankSlot(nullptr); },
         {"SW1H01", "AROW01", "SW1H01"}},
        {"an empty slot put first by hand",
         [](CGameContainer& pile) { pile.m_lstItems.AddHead(static_cast<CItem*>(nullptr)); },
         {"SW1H01", "AROW01", "SW1H01"}},
        {"the slots replaced",
         [](CGameContainer& pile) {
             // ReplaceItems hands back the items that were there before, and they are deleted
             // here.
             for (CItem* item : pile.ReplaceItems({nullptr, Item("AROW01")}))
                 delete item;
         },
         {"AROW01"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        CGameContainer* pile = Pile();
        for (const char* name : {"SW1H01", "AROW01", "SW1H01"}) {
            pile->SetItem(CGameContainer::SLOT_APPEND, Item(name));
            // Compressing after each append leaves a pile with nothing to tidy up, which is the
            // state in which an empty slot added later could be overlooked.
            pile->CompressContainer();
        }
        ASSERT_EQ(pile->m_nPileVidCell, 2);
        c.empty(*pile);
        pile->CompressContainer();
        EXPECT_EQ(Names(*pile), c.left);
        // The pictures are noted as the compress left them and then chosen afresh. Both must agree
        // in number and in the first icon.
        const uint8_t shown = pile->m_nPileVidCell;
        const CResRef first = pile->m_pileVidCell[0].GetResRef();
        pile->RefreshRenderPile();
        EXPECT_EQ(pile->m_nPileVidCell, shown);
        EXPECT_EQ(pile->m_pileVidCell[0].GetResRef(), first);
        // The items are taken out and deleted before the pile leaves the area.
        for (CItem* item : pile->ReplaceItems({}))
            delete item;
        pile->RemoveFromArea();
    }
}

// Appending takes a picture only while one is free, and a full container keeps its last item
// instead of letting the append slot overwrite it.
TEST_F(Containers, AppendingGivesTheNewItemAFreePictureAndAFullContainerRefusesMore) {
    CGameContainer* pile = Pile({Item("AROW01")});
    pile->SetItem(CGameContainer::SLOT_APPEND, Item("SW1H01"));
    // The arrows have no icon, so the one picture belongs to the new sword.
    EXPECT_EQ(pile->m_nPileVidCell, 1);
    for (int i = 0; i < 3; ++i)
        pile->SetItem(pile->GetItemCount(), Item("SW1H01"));
    EXPECT_EQ(pile->m_nPileVidCell, CGameContainer::PILE_PICTURES);
    EXPECT_EQ(pile->GetItemCount(), 5);

    // Empty slots count towards the limit too. Filling up with them leaves exactly one free place
    // for the item whose address is checked at the end.
    while (pile->GetItemCount() < CGameContainer::MAX_ITEMS - 1)
        pile->m_lstItems.AddTail(static_cast<CItem*>(nullptr));
    CItem* last = Item("AROW01");
    pile->SetItem(CGameContainer::SLOT_APPEND, last);
    ASSERT_EQ(pile->GetItemCount(), CGameContainer::MAX_ITEMS);
    // In a full container this append must change nothing: the count stays at MAX_ITEMS and the
    // last slot still holds the same item.
    pile->SetItem(CGameContainer::SLOT_APPEND, Item("SW1H01"));
    EXPECT_EQ(pile->GetItemCount(), CGameContainer::MAX_ITEMS);
    EXPECT_EQ(pile->PeekItem(CGameContainer::MAX_ITEMS - 1), last);
}

// The same chest is written in two forms. The one for other machines blanks two fields of the
// record and leaves out empty slots; the one for the area file keeps both fields.
TEST_F(Containers, TheMultiplayerFormCarriesTheAreaRecordOutlineAndItems) {
    const std::vector<CAreaPoint> vertices = {{0, 0}, {40, 0}, {40, 30}};
    CCreatureFileItem items[2] = {};
    std::memcpy(items[0].m_itemId, "SW1H01", 6);
    std::memcpy(items[1].m_itemId, "AROW01", 6);
    items[1].m_usageCount1 = 12;
    CAreaFileContainer record{};
    record.m_type = 2;
    record.m_posX = 20;
    record.m_posY = 10;
    record.m_itemCount = 2;
    record.m_outlineCount = 3;
    // Both of these are set to values other than 0, so that the blanking in the message and the
    // preservation in the file can be told apart.
    record.m_kept80 = 0x11223344;
    record.m_lockpickString = 77;
    CGameContainer* chest = new CGameContainer(m_area, &record, vertices.data(), 3, items, 2);
    chest->m_lstItems.AddHead(static_cast<CItem*>(nullptr)); // an empty slot is not sent

    uint8_t* data = nullptr;
    uint32_t size = 0;
    chest->MarshalMessage(&data, &size);
    const uint32_t name = 6; // "AR0100"
    // The fixed 197 bytes are the length byte of the name, two counts of two bytes and a record of
    // 192. With 6 for the name, 12 for three vertices and 40 for two items the message has 255
    // bytes.
    ASSERT_EQ(size, name + 197 + 4 * 3 + 20 * 2);
    EXPECT_EQ(data[0], name);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(data + 1), name), "AR0100");
    EXPECT_EQ(data[1 + name] | data[2 + name] << 8, 3);
    EXPECT_EQ(data[3 + name] | data[4 + name] << 8, 2);
    CAreaFileContainer sent{};
    // The record is copied out of the buffer because the offset 5 + 6 = 11 is not aligned for its
    // fields.
    std::memcpy(&sent, data + 5 + name, sizeof(sent));
    EXPECT_EQ(sent.m_kept80, 0u);
    EXPECT_EQ(sent.m_lockpickString, 0u);
    EXPECT_EQ(sent.m_posX, 20);
    EXPECT_EQ(sent.m_itemCount, 2u);
    // The vertices start at 197 + name and take 4 bytes each, so the second one is 4 further on,
    // with its x first and low byte first.
    EXPECT_EQ(data[197 + name + 4] | data[197 + name + 5] << 8, 40) << "the second vertex's x";
    CCreatureFileItem second{};
    // Skips the 12 bytes of the vertices and the 20 of the first item.
    std::memcpy(&second, data + 197 + name + 12 + 20, sizeof(second));
    EXPECT_EQ(CResRef(second.m_itemId), CResRef("AROW01"));
    EXPECT_EQ(second.m_usageCount1, 12);
    // MarshalMessage allocates the buffer, and the caller has to free it as an array.
    delete[] data;

    // Written back into the area file the kept values stay.
    SAreaFileWrapper written;
    chest->Marshal(&written);
    EXPECT_EQ(written.m_record.m_kept80, 0x11223344u);
    EXPECT_EQ(written.m_record.m_lockpickString, 77u);
    EXPECT_EQ(written.m_outline.size(), 3u);
}

// A creature's droppable belongings go into the container by the slots the mode names: the fist,
// items that are not droppable and items marked undroppable stay.
TEST_F(Containers, TakingACreaturesItemsMovesOnlyTheDroppableOnesOfTheSlotsAsked) {
    ServeItemFile("DROP01", {.fileFlags = CGameContainer::ITEM_FILE_DROPPABLE});
    ServeItemFile("STAY01", {});
    struct Case {
        int which;
        std::vector<int16_t> taken;
    };
    // The rows show how the modes divide the filled slots. Mode 0 takes everything that may go, 1
    // takes slot 20 and 2 the rest without it; 3 takes 9 and 35, 4 takes 15, and 5 takes nothing.
    const Case cases[] = {{0, {1, 9, 15, 20, 35}}, {1, {20}}, {2, {1, 9, 15, 35}}, {3, {9, 35}}, {4, {15}}, {5, {}}};
    for (const Case& c : cases) {
        auto* creature = Make<CGameSprite>(CPoint(100, 60));
        CItem** slots = creature->m_equipment.m_items;
        // Slot 10 gets the same droppable item as the others. That it stays shows that the fist is
        // recognised by its slot and not by its item file.
        for (int16_t slot : {1, 9, 10, 15, 20, 35})
            slots[slot] = new CItem(CResRef("DROP01"), 1, 0, 0, 0, 0);
        slots[21] = new CItem(CResRef("STAY01"), 1, 0, 0, 0, 0);
        slots[22] = new CItem(CResRef("DROP01"), 1, 0, 0, 0, CGameContainer::ITEM_UNDROPPABLE);
        creature->m_quickItemButtons[0].m_count = 3;
        creature->m_quickWeaponButtons[0].m_count = 4;
        CGameContainer* pile = Pile();
        // Building the creature and the pile may have queued messages, and the counts below should
        // cover the take alone.
        DropMessages();
        CMessageTakeCreatureItems take(c.which, pile->m_id, creature->m_id);
        take.Run();
        std::vector<int16_t> removed;
        for (const CMessageRemoveItem* message : Queued<CMessageRemoveItem>()) {
            EXPECT_EQ(message->m_targetId, creature->m_id);
            removed.push_back(message->m_slot);
        }
        // The slots are compared in order, so removals have to be posted from the lowest slot
        // upwards.
        EXPECT_EQ(removed, c.taken) << "mode " << c.which;
        EXPECT_EQ(Queued<CMessageContainerAddItem>().size(), c.taken.size()) << "mode " << c.which;
        const bool quick = std::find(c.taken.begin(), c.taken.end(), 15) != c.taken.end();
        // The count on the first quick item button drops to 0 when slot 15 is emptied; in modes
        // that leave that slot alone it stays at 3.
        EXPECT_EQ(creature->m_quickItemButtons[0].m_count, quick ? 0 : 3) << "mode " << c.which;
        Pump();
        EXPECT_EQ(pile->GetItemCount(), static_cast<int16_t>(c.taken.size())) << "mode " << c.which;
        for (int16_t slot : c.taken)
            EXPECT_EQ(slots[slot], nullptr) << "mode " << c.which << " slot " << slot;
        // These three hold in each mode, including 0, which takes the most.
        EXPECT_NE(slots[10], nullptr) << "the fist stays";
        EXPECT_NE(slots[21], nullptr);
        EXPECT_NE(slots[22], nullptr);
    }
    // Only a container or a creature takes; another object asking changes nothing.
    auto* creature = Make<CGameSprite>(CPoint(100, 60));
    creature->m_equipment.m_items[1] = new CItem(CResRef("DROP01"), 1, 0, 0, 0, 0);
    auto* other = Make<CGameDoor>(CPoint(120, 60));
    DropMessages();
    // A door as the receiver has nowhere to put the items, so the creature must not be asked to
    // give them up.
    CMessageTakeCreatureItems(0, other->m_id, creature->m_id).Run();
    EXPECT_TRUE(Queued<CMessageRemoveItem>().empty());
}
