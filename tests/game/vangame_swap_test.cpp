// Items changing hands: stacks split and merged in equipment, backpack and container slots, the
// refusals of the swaps (dead, cursed, minimums, two-handed, second launcher, special quick
// items), the backpack's anywhere slot, ground piles, bags, critical items, disposable items
// and the party gold.
#include "CombatTest.h"
#include "StoreWriter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "area/cgamecontainer.h"
#include "creature/citem.h"
#include "creature/cstore.h"
#include "creature/objcreature.h"
#include "game/vangame.h"
#include "net/cmessagetext.h"

namespace {

// An accepted swap leaves this in the why argument, while a refused one leaves a string reference
// there. The tests often start why at 0 to show that the call wrote it.
constexpr uint32_t NO_REF = 0xFFFFFFFF;
// Passed as the count, this asks for the whole stack instead of a part of it.
constexpr uint16_t ALL = 0xFFFF;

// Puts one fighter in the party as character 0 and serves the item files the swaps need. The hand
// is passed by reference, so a swap may shrink it, replace it or null it; whatever is left in it
// afterwards belongs to the test.
class ItemSwaps : public CCombatTest {
  protected:
    void SetUp() override {
        CCombatTest::SetUp();
        member = Creature(CPoint(6, 4));
        for (CAIObjectType* type : {&member->m_typeAI, &member->m_liveTypeAI, &member->m_startTypeAI}) {
            type->m_class = CAIObjectType::C_FIGHTER;
            type->m_race = 1;
            type->m_alignment = CAIObjectType::LAWFUL_GOOD;
        }
        // With every ability at 12 the member falls short of the strength of 18 that SW1H18 asks
        // for. A test that wants that sword accepted has to raise strength first.
        for (short stat : {CDerivedStats::OFFSET_STR, CDerivedStats::OFFSET_INT, CDerivedStats::OFFSET_WIS,
                           CDerivedStats::OFFSET_DEX, CDerivedStats::OFFSET_CON, CDerivedStats::OFFSET_CHR})
            Stat(member, stat, 12);
        Stat(member, CDerivedStats::OFFSET_LEVEL1, 5);
        // Personal and Pack address the member by party index 0, so it must have joined before any
        // swap.
        JoinParty(member);
        // The two maxima make one pair of stacks behave in two ways: 50 and 30 fill ARRW80
        // exactly, but overflow ARRW60 by 20.
        Quiver("ARRW60", 60);
        Quiver("ARRW80", 80);
        CItemFile ring;
        ring.type = 10;
        ring.flags = 0x4 | 0x10;
        ServeItemFile("RING66", ring);
        CItemFile great;
        great.type = 20;
        great.flags = 0x2 | 0x4;
        ServeItemFile("SW2H01", great);
        CItemFile bowFile;
        bowFile.type = 15;
        bowFile.flags = 0x4;
        ServeItemFile("BOW02", bowFile);
        CItemFile crossbow;
        crossbow.type = 27;
        crossbow.flags = 0x4;
        ServeItemFile("XBOW01", crossbow);
        CItemFile heavy;
        heavy.type = 20;
        heavy.flags = 0x4;
        heavy.minStr = 18;
        ServeItemFile("SW1H18", heavy);
    }
    static void Quiver(const char* name, uint16_t maximum) {
        CItemFile file;
        file.type = 5;
        file.flags = 0x4;
        file.maxStack = maximum;
        file.abilities = {CItemAbility{}};
        ServeItemFile(name, file);
    }
    // A new item the test owns, with that stack and identification.
    static CItem* New(const char* name, uint16_t count = 1, bool identified = true) {
        // Stack size and identified bit are both written again after construction, so a test gets
        // exactly the state it asked for, whatever the constructor makes of its arguments.
        auto* item = new CItem(CResRef(name), count, 0, 0, 0, identified ? CItem::FLAG_IDENTIFIED : 0);
        item->m_useCount1 = count;
        if (identified) {
            item->m_flags |= CItem::FLAG_IDENTIFIED;
        } else {
            item->m_flags &= ~CItem::FLAG_IDENTIFIED;
        }
        return item;
    }
    // Returns the slot pointer by reference so that tests can fill or clear it. Assigning to it
    // does not free the item that was there.
    CItem*& Slot(int slot) { return member->m_equipment.m_items[slot]; }
    int Personal(int16_t slot, CItem*& hand, uint32_t& why, uint16_t count = ALL) {
        return m_game->SwapItemPersonal(0, slot, hand, why, count, 0, nullptr);
    }
    // Works on the same slot array as Personal, but through the backpack's own entry point, which
    // has its own answers for full stacks and for the anywhere slot 0x7FFF.
    int Pack(int16_t slot, CItem*& hand, uint32_t& why, uint16_t count = ALL, int autoStack = 0, int makeRoom = 0) {
        return m_game->SwapItemPersonalInventory(0, hand, slot, why, count, 0, autoStack, makeRoom);
    }
    CGameSprite* member = nullptr;
};

// Taking 5 from 20 leaves 15 in the slot and makes a new item for the hand. Taking the rest hands
// over all 15 and leaves the slot null, not an empty stack.
TEST_F(ItemSwaps, TakingFromAStackSplitsItAndAllTakesTheWholeStack) {
    Slot(11) = New("ARRW60", 20, false);
    CItem* hand = nullptr;
    uint32_t why = 0;
    ASSERT_EQ(Personal(11, hand, why, 5), 1);
    ASSERT_NE(hand, nullptr);
    std::unique_ptr<CItem> held(hand);
    EXPECT_EQ(Slot(11)->m_useCount1, 15);
    EXPECT_EQ(hand->m_useCount1, 5);
    EXPECT_EQ(hand->GetResRef(), CResRef("ARRW60"));
    EXPECT_EQ(hand->m_flags & CItem::FLAG_IDENTIFIED, 0u) << "the split keeps the unidentified state";
    // The first split stays owned by held. The hand must be empty again here, or the next call
    // would offer those arrows to the slot instead of taking from it.
    hand = nullptr;
    ASSERT_EQ(Personal(11, hand, why, ALL), 1);
    std::unique_ptr<CItem> whole(hand);
    EXPECT_EQ(Slot(11), nullptr);
    EXPECT_EQ(hand->m_useCount1, 15);
    EXPECT_EQ(why, NO_REF);
}

// With 50 in the slot and 30 in the hand, ARRW80 reaches 80 and the hand empties, while ARRW60
// takes 10 and leaves 20. An unidentified hand stack does not merge with an identified one: the
// two change places, so the slot shows 30 and the hand 50.
TEST_F(ItemSwaps, AStackMergesUpToItsMaximumAndOnlyWithTheSameIdentification) {
    struct Case {
        const char* name;
        bool handIdentified;
        int16_t slot;
        uint16_t slotAfter;
        int handAfter; // -1: the hand is empty (merged away)
        bool exchanged;
    };
    const Case cases[] = {
        {"ARRW80", true, 11, 80, -1, false}, {"ARRW60", true, 11, 60, 20, false}, {"ARRW80", false, 11, 30, 50, true},
        {"ARRW80", true, 20, 80, -1, false}, {"ARRW60", true, 20, 60, 20, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.slot));
        // The slot holds a raw pointer, so the stack of an earlier row is freed before a new one
        // takes its place. For an empty slot the delete does nothing.
        delete Slot(c.slot);
        Slot(c.slot) = New(c.name, 50);
        CItem* hand = New(c.name, 30, c.handIdentified);
        uint32_t why = 0;
        // Slots below 18 go through the equipment call and slot 20 through the backpack call, so
        // both merge paths are held to the same numbers.
        const int done = c.slot < 18 ? Personal(c.slot, hand, why) : Pack(c.slot, hand, why);
        EXPECT_EQ(done, 1);
        EXPECT_EQ(Slot(c.slot)->m_useCount1, c.slotAfter);
        if (c.handAfter < 0) {
            EXPECT_EQ(hand, nullptr);
            EXPECT_EQ(m_game->GetDisposableItems().size(), 1u) << "the spent hand stack waits to be freed";
        } else {
            ASSERT_NE(hand, nullptr);
            EXPECT_EQ(hand->m_useCount1, c.handAfter);
            // A hand that is not empty still belongs to the caller. In the exchanged row this is
            // the stack of 50 that began in the slot.
            delete hand;
        }
        // Emptying the list here keeps the count of 1 above true for each row that merges its hand
        // away.
        m_game->DestroyDisposableItems();
    }
}

TEST_F(ItemSwaps, OnAFullStackTheBackpackExchangesWhileEquipmentAndContainersMoveNothing) {
    Slot(20) = New("ARRW60", 60);
    Slot(12) = New("ARRW60", 60);
    auto* pile = new CGameContainer(m_area, CRect(0, 0, 10, 10));
    pile->SetItem(CGameContainer::SLOT_APPEND, New("ARRW60", 60));
    uint32_t why = 0;

    CItem* hand = New("ARRW60", 7);
    // The swap overwrites hand, so the offered pointer is kept to tell an exchange from a merge.
    CItem* const offered = hand;
    ASSERT_EQ(Pack(20, hand, why), 1);
    EXPECT_EQ(Slot(20), offered);
    ASSERT_NE(hand, nullptr);
    EXPECT_EQ(hand->m_useCount1, 60);

    std::unique_ptr<CItem> full(hand);
    hand = New("ARRW60", 7);
    std::unique_ptr<CItem> seven(hand);
    // The call returns 1 although no arrow moved. A caller that needs to know whether something
    // changed has to compare the hand or the counts, not the result.
    ASSERT_EQ(Personal(12, hand, why), 1);
    EXPECT_EQ(hand, seven.get());
    EXPECT_EQ(hand->m_useCount1, 7);
    EXPECT_EQ(Slot(12)->m_useCount1, 60);
    ASSERT_EQ(m_game->SwapItemGround(pile->m_id, 0, hand, why, ALL, 0), 1);
    EXPECT_EQ(hand, seven.get());
    EXPECT_EQ(pile->PeekItem(0)->m_useCount1, 60);
    EXPECT_TRUE(m_game->GetDisposableItems().empty());
}

TEST_F(ItemSwaps, TheSwapsRefusals) {
    CItemFile scroll;
    scroll.type = 11;
    scroll.flags = 0x4;
    scroll.abilities = {CItemAbility{}};
    ServeItemFile("SCRL75", scroll);
    // Both scrolls are served from one and the same record, so the different answers for slot 15
    // can come only from their names.
    ServeItemFile("SCRL01", scroll);
    // A bow already lies in slot 35. A second BOW02 is then refused in slot 36, but XBOW01, whose
    // item type is 27 instead of 15, is accepted there.
    Slot(35) = New("BOW02");
    struct Case {
        const char* name;
        int16_t slot;
        uint32_t why; // NO_REF: accepted
    };
    // The last two rows use slot numbers that this call does not accept, 39 and -3. They give
    // 0xF00028, the same reference the backpack gives for 40 and the ground swap for -2.
    const Case cases[] = {
        {"SW2H01", 9, 0xF00013},  {"BOW02", 36, 0xF00031},  {"XBOW01", 36, NO_REF},
        {"SW1H18", 20, 0xF00038}, {"SCRL75", 15, 0xF0004B}, {"SCRL01", 15, NO_REF},
        {"SW2H01", 10, 0xF0004B}, {"SW2H01", 39, 0xF00028}, {"SW2H01", -3, 0xF00028},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.slot));
        CItem* hand = New(c.name);
        CItem* const offered = hand;
        uint32_t why = 0;
        const int done = Personal(c.slot, hand, why);
        EXPECT_EQ(done, c.why == NO_REF ? 1 : 0);
        EXPECT_EQ(why, c.why);
        if (done != 0) {
            EXPECT_EQ(Slot(c.slot), offered);
            // An accepted item now sits in the slot, so the pointer is cleared before the delete
            // below. Otherwise the equipment would keep a dangling pointer, and the next row could
            // find its slot taken.
            Slot(c.slot) = nullptr;
        } else {
            EXPECT_EQ(hand, offered);
        }
        delete offered;
    }
    // The use-any-item statistic lifts the bars but never the minimums.
    member->m_derivedStats.SetAtOffset(CDerivedStats::OFFSET_USEANYITEM, 1);
    std::unique_ptr<CItem> heavy(New("SW1H18"));
    CItem* hand = heavy.get();
    uint32_t why = 0;
    uint32_t queried = 0;
    // The usability check passes, yet the swap below still refuses because strength 12 is under
    // 18. The two answers come from separate rules, so a usable item may still be refused.
    EXPECT_EQ(m_game->CheckItemUsable(member, hand, queried, 0), 1);
    EXPECT_EQ(Personal(20, hand, why), 0);
    EXPECT_EQ(why, 0xF00038u);
}

TEST_F(ItemSwaps, TheItemUseRowsBindItemsToTheirNamedWearer) {
    // The STRREF cell of the matching row comes back in why. As the checks below show, flag 2 bars
    // wearing but not carrying, flag 3 bars taking the item out of its slot, and flag 5 bars
    // putting it in the backpack.
    const char rows[] = "2DA V1.0\n0\n  ITEM USER STRREF FLAG\nMINE SW1H18 Rowan 700 2\nSTUCK HELM01 * 701 3\n"
                        "CARRY XBOW01 Rowan 702 5\n";
    m_game->m_ruleTables.m_itemUse.LoadText(rows, sizeof rows - 1);
    // Strength 18 meets the sword's own minimum, so the refusal that follows can come only from
    // the table row.
    Stat(member, CDerivedStats::OFFSET_STR, 18);
    std::strncpy(member->m_scriptName, "Mira", sizeof member->m_scriptName);
    std::unique_ptr<CItem> sword(New("SW1H18"));
    CItem* hand = sword.get();
    uint32_t why = 0;
    EXPECT_EQ(Personal(36, hand, why), 0) << "only Rowan may put it on";
    EXPECT_EQ(why, 700u);
    EXPECT_EQ(Personal(20, hand, why), 1) << "anyone may carry it";
    EXPECT_EQ(hand, nullptr);
    hand = Slot(20);
    // The sword is still owned by its unique_ptr, so the slot must let go of it before the test
    // ends. The same holds for slot 36 below.
    Slot(20) = nullptr;
    std::strncpy(member->m_scriptName, "ROWAN", sizeof member->m_scriptName);
    EXPECT_EQ(Personal(36, hand, why), 1) << "names match without regard to case";
    Slot(36) = nullptr;
    // Never taken out of its slot.
    Slot(6) = New(HELMET);
    EXPECT_EQ(Personal(6, hand, why), 0);
    EXPECT_EQ(why, 701u);
    // Carried only by its named creature.
    std::unique_ptr<CItem> crossbow(New("XBOW01"));
    CItem* other = crossbow.get();
    std::strncpy(member->m_scriptName, "Mira", sizeof member->m_scriptName);
    EXPECT_EQ(Pack(21, other, why), 0);
    EXPECT_EQ(why, 702u);
}

TEST_F(ItemSwaps, ACursedRingStaysAndIsIdentifiedAndTheDeadMoveNothing) {
    // The ring starts unidentified. The failed attempt to take it off is what sets the identified
    // bit, so a refusal can still change the item.
    Slot(7) = New("RING66", 1, false);
    CItem* hand = nullptr;
    uint32_t why = 0;
    EXPECT_EQ(Personal(7, hand, why), 0);
    EXPECT_EQ(why, 0xF0003Du);
    EXPECT_EQ(hand, nullptr);
    ASSERT_NE(Slot(7), nullptr);
    EXPECT_NE(Slot(7)->m_flags & CItem::FLAG_IDENTIFIED, 0u);

    Slot(20) = New(SWORD);
    member->m_derivedStats.SetGeneralState(member->m_derivedStats.GetGeneralState() | CGameSprite::STATE_DEAD);
    EXPECT_EQ(Pack(20, hand, why), 0);
    EXPECT_EQ(why, 0xF00382u);
    EXPECT_EQ(Personal(20, hand, why), 0);
    EXPECT_EQ(why, 0xF00382u);
    EXPECT_NE(Slot(20), nullptr);
    // Index 4 has no party member, and the call reports this with its own reference instead of the
    // one for the dead.
    EXPECT_EQ(m_game->SwapItemPersonal(4, 20, hand, why, ALL, 0, nullptr), 0) << "no such character";
    EXPECT_EQ(why, 0xF00047u);
}

// Existing stacks are topped up in slot order before an empty slot is used: 55 takes 5, 58 takes
// 2, and the remaining 3 of the 10 go to slot 20.
TEST_F(ItemSwaps, TheAnywhereSlotTopsUpStacksThenTakesAnEmptySlotAndReportsAFullPack) {
    Slot(18) = New("ARRW60", 55);
    Slot(19) = New("ARRW60", 58);
    CItem* hand = New("ARRW60", 10);
    uint32_t why = 0;
    ASSERT_EQ(Pack(0x7FFF, hand, why, ALL, 1), 1);
    EXPECT_EQ(Slot(18)->m_useCount1, 60);
    EXPECT_EQ(Slot(19)->m_useCount1, 60);
    ASSERT_NE(Slot(20), nullptr) << "the rest went to the first empty slot";
    EXPECT_EQ(Slot(20)->m_useCount1, 3);
    EXPECT_EQ(hand, nullptr);

    // Together with slots 18 to 20 this fills the whole backpack. The stack in slot 20, set to 57,
    // then has room for 3 of the 10 arrows, so 7 stay in the hand.
    for (int slot = 21; slot <= 33; ++slot)
        Slot(slot) = New(SWORD);
    Slot(20)->m_useCount1 = 57;
    hand = New("ARRW60", 10);
    std::unique_ptr<CItem> rest(hand);
    // The result is 0 although 3 arrows have moved, so a refusal here does not mean that nothing
    // changed.
    EXPECT_EQ(Pack(0x7FFF, hand, why, ALL, 1), 0);
    EXPECT_EQ(why, 0xF0003Au);
    const std::vector<CMessagePlaySound*> voices = Queued<CMessagePlaySound>();
    ASSERT_EQ(voices.size(), 1u) << "the inventory-full voice";
    EXPECT_EQ(voices[0]->m_slot, CGameSprite::SOUND_INVENTORY_FULL);
    EXPECT_EQ(voices[0]->m_showText, 1) << "its line goes to the message log";
    EXPECT_EQ(Slot(20)->m_useCount1, 60) << "the top-up made stays";
    EXPECT_EQ(hand->m_useCount1, 7);
    EXPECT_EQ(Pack(40, hand, why), 0);
    EXPECT_EQ(why, 0xF00028u);
}

TEST_F(ItemSwaps, GroundPilesAreMadeOnceOnTheSearchCellAndTakeTheHandItemByMessage) {
    member->m_pos = CPoint(100, 50);
    const int32_t pileId = m_game->GetGroundPile(member->m_id);
    ASSERT_NE(pileId, -1);
    EXPECT_EQ(m_game->GetGroundPile(member->m_id), pileId);
    CGameContainer* pile = CVanGame::GetContainer(pileId);
    ASSERT_NE(pile, nullptr);
    // The numbers fit a cell 16 wide and 12 high. The member at (100, 50) stands in the cell that
    // starts at (96, 48), and its centre is (104, 54). The right and bottom edges of the box lie
    // one past the cell, at 113 and 61.
    EXPECT_EQ(pile->m_pos, CPoint(104, 54));
    EXPECT_EQ(pile->m_rBounding, CRect(96, 48, 113, 61));
    EXPECT_EQ(m_game->GetContainerType(pileId), CGameContainer::TYPE_PILE);
    EXPECT_EQ(m_game->GetContainerType(-7), -1);

    CItem* hand = New(SWORD);
    uint32_t why = 0;
    ASSERT_EQ(m_game->SwapItemGround(pileId, 0x7FFF, hand, why, ALL, 0), 1);
    EXPECT_EQ(hand, nullptr);
    ASSERT_EQ(m_game->GetDisposableItems().size(), 1u) << "the dropped item stays valid until the frame ends";
    EXPECT_EQ(m_game->GetNumGroundSlots(pileId), 0) << "the copy travels by message";
    // The pile receives its own copy of the sword only when the queued message runs. Until then
    // the hand is already empty and the pile still counts no slots.
    RunMessages();
    ASSERT_EQ(m_game->GetNumGroundSlots(pileId), 1);
    EXPECT_EQ(pile->PeekItem(0)->GetResRef(), CResRef(SWORD));
    m_game->SynchronousUpdate();
    EXPECT_TRUE(m_game->GetDisposableItems().empty()) << "the frame's end frees them";

    // Picking it up empties the slot; compressing closes the gap.
    ASSERT_EQ(m_game->SwapItemGround(pileId, 0, hand, why, ALL, 0), 1);
    std::unique_ptr<CItem> picked(hand);
    EXPECT_EQ(hand->GetResRef(), CResRef(SWORD));
    // The emptied slot still counts, so the indices of other items do not shift during a pick-up.
    // The count drops only when the container is compressed.
    EXPECT_EQ(m_game->GetNumGroundSlots(pileId), 1);
    m_game->CompressContainer(pileId);
    EXPECT_EQ(m_game->GetNumGroundSlots(pileId), 0);
    EXPECT_EQ(m_game->SwapItemGround(pileId, -2, hand, why, ALL, 0), 0);
    EXPECT_EQ(why, 0xF00028u);
    EXPECT_EQ(m_game->SwapItemGround(-9, 0, hand, why, ALL, 0), 0);
}

// The store already holds 10 arrows and has a capacity of 25. Adding 20 would make 30 and is
// refused, while adding 15 makes exactly 25 and is accepted.
TEST_F(ItemSwaps, ABagTakesItemsOfItsKindsWithinItsCapacity) {
    CItemFile bag;
    bag.type = 36;
    bag.flags = 0x4;
    ServeItemFile("BAG01", bag);
    CStoreFileRecord store;
    store.kind = CStore::STORE_KIND_BAG;
    store.capacity = 25;
    // Type 5 is the type Quiver gives its arrows. The sword is refused with a different reference
    // than the one for lack of room.
    store.boughtTypes = {5};
    CStoreEntryRecord held;
    held.item = "ARRW60";
    held.stock = 10;
    store.entries = {held};
    const std::vector<unsigned char> bytes = WriteStore(store);
    // The store is served under the same name as the bag's item file, and that shared name ties
    // the item to its contents.
    Serve("BAG01", 1014, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    Slot(25) = New("BAG01");
    uint32_t why = 0;
    CItem* hand = New("ARRW60", 20);
    std::unique_ptr<CItem> twenty(hand);
    EXPECT_EQ(Pack(25, hand, why), 0);
    EXPECT_EQ(why, 0xF0033Fu);
    std::unique_ptr<CItem> sword(New(SWORD));
    hand = sword.get();
    EXPECT_EQ(Pack(25, hand, why), 0);
    EXPECT_EQ(why, 0xF00340u);
    twenty->m_useCount1 = 15;
    // The spent stack passes to the disposable list, so the unique_ptr has to give it up first or
    // it would be freed twice.
    hand = twenty.release();
    ASSERT_EQ(Pack(25, hand, why), 1);
    EXPECT_EQ(hand, nullptr);
    EXPECT_EQ(m_game->GetDisposableItems().size(), 1u);
    EXPECT_EQ(Slot(25)->GetResRef(), CResRef("BAG01")) << "the bag stays in its slot";
    // Building the store again from its name shows that the swap stored the new contents and did
    // not just change an object of its own.
    CStore after(CResRef("BAG01"));
    EXPECT_EQ(after.GetNumItems(), 25) << "the ten held and the fifteen taken";
}

TEST_F(ItemSwaps, CriticalItemsFindRoomAndOthersAreDisposed) {
    CItemFile critical;
    critical.flags = 0x1 | 0x4;
    ServeItemFile("PLOT01", critical);
    m_game->PanicRescueItem(New(SWORD), member->m_id);
    EXPECT_EQ(m_game->GetDisposableItems().size(), 1u);
    CItem* plot = New("PLOT01");
    m_game->PanicRescueItem(plot, member->m_id);
    EXPECT_EQ(Slot(33), plot) << "the last empty backpack slot";
    // Slots 32 and 33 now hold critical items and the rest swords. The second rescue searches from
    // the end, passes both and takes slot 31, and the sword it pushes out becomes the second
    // disposable item.
    for (int slot = 18; slot <= 32; ++slot)
        Slot(slot) = New(slot == 32 ? "PLOT01" : SWORD);
    CItem* second = New("PLOT01");
    m_game->PanicRescueItem(second, member->m_id);
    EXPECT_EQ(Slot(31), second) << "over the last non-critical item";
    EXPECT_EQ(m_game->GetDisposableItems().size(), 2u);
    CItem* lost = New("PLOT01");
    m_game->PanicRescueItem(lost, -5);
    delete lost; // untouched for a creature that does not resolve
    EXPECT_EQ(m_game->GetDisposableItems().size(), 2u);

    // Removing an entry hands the item back.
    CItem* kept = m_game->GetDisposableItems().front().get();
    // Removal drops the entry without freeing the item, so the test has to delete it.
    m_game->RemoveDisposableItem(kept);
    EXPECT_EQ(m_game->GetDisposableItems().size(), 1u);
    delete kept;
    m_game->RemoveDisposableItem(nullptr);
    EXPECT_EQ(m_game->GetDisposableItems().size(), 1u);
}

// The total is unsigned, so plain arithmetic would wrap. 30 minus 50 stops at 0, and 0xFFFFFFF0
// plus 0x7FFFFFFF stops at 0xFFFFFFFF.
TEST_F(ItemSwaps, PartyGoldNeverGoesBelowNothingNorWraps) {
    m_game->m_nPartyGold = 30;
    m_game->AddPartyGold(-50);
    EXPECT_EQ(m_game->m_nPartyGold, 0u);
    m_game->m_nPartyGold = 0xFFFFFFF0u;
    m_game->AddPartyGold(0x7FFFFFFF);
    EXPECT_EQ(m_game->m_nPartyGold, 0xFFFFFFFFu);
    m_game->AddPartyGold(0);
    EXPECT_EQ(m_game->m_nPartyGold, 0xFFFFFFFFu);
}

} // namespace
