// What the screens learn of a slot (a container's, a party member's), the slot query with its
// usability and equip-immunity parts, exclusive items and the quick weapon slots.
#include "CombatTest.h"

#include <gtest/gtest.h>

#include <memory>

#include "area/cgamecontainer.h"
#include "creature/citem.h"
#include "creature/objcreature.h"
#include "effect/cimmunities.h"
#include "game/vangame.h"

namespace {

// Asks the game about single slots and checks what comes back through the reference arguments as
// well as the returned value. The descriptions are read from a container and from a member, and
// the slot query is then asked whether an offered item may go where it is offered. Most questions
// can name a member by party position, which finds nobody until the member has joined, so several
// tests ask before and after joining. The exclusive-item check looks at the equipment already
// worn, so its test clears each slot again between rows.
constexpr uint32_t NONE_REF = 0xFFFFFFFF;

// Holds one human fighter of level 5 with middling scores and a stackable quiver file with two
// different names. The member is created but not put in the party, because some tests need the
// answers for an empty party first.
class ItemInfo : public CCombatTest {
  protected:
    void SetUp() override {
        CCombatTest::SetUp();
        member = Creature(CPoint(4, 4));
        for (CAIObjectType* type : {&member->m_typeAI, &member->m_liveTypeAI, &member->m_startTypeAI}) {
            type->m_class = CAIObjectType::C_FIGHTER;
            type->m_race = 1;
            type->m_alignment = CAIObjectType::LAWFUL_GOOD;
        }
        for (short stat : {CDerivedStats::OFFSET_STR, CDerivedStats::OFFSET_INT, CDerivedStats::OFFSET_WIS,
                           CDerivedStats::OFFSET_DEX, CDerivedStats::OFFSET_CON, CDerivedStats::OFFSET_CHR})
            Stat(member, stat, 12);
        Stat(member, CDerivedStats::OFFSET_LEVEL1, 5);
        CItemFile quiver;
        quiver.type = 5;
        quiver.maxStack = 60;
        quiver.icon = "IAROW01";
        // The two names differ so that a test can tell from the number alone which of them was
        // chosen.
        quiver.unidentifiedName = 77;
        quiver.identifiedName = 78;
        ServeItemFile("AROW02", quiver);
    }
    static std::unique_ptr<CItem> Make(const char* name, CItemFile file) {
        ServeItemFile(name, file);
        // The identified flag is given at construction, so these items are judged by their rules
        // and not by being unknown.
        auto item = std::make_unique<CItem>(CResRef(name), 0, 0, 0, 0, CItem::FLAG_IDENTIFIED);
        return item;
    }
    CGameSprite* member = nullptr;
};

TEST_F(ItemInfo, ContainerAndMemberSlotsDescribeTheirItem) {
    auto* pile = new CGameContainer(m_area, CRect(96, 48, 113, 61));
    // Appending twice fills slots 0 and 1 in this order; 20 is the stack size that comes back as
    // the count.
    pile->SetItem(CGameContainer::SLOT_APPEND, new CItem(CResRef("AROW02"), 20, 0, 0, 0, 0));
    pile->SetItem(CGameContainer::SLOT_APPEND, new CItem(CResRef(SWORD), 0, 0, 0, 0, 0));

    CItem* item = nullptr;
    uint32_t name = 0;
    // The outputs start with stale values, so a result left unwritten would show up as X or 9.
    CResRef icon("X");
    CResRef res("X");
    uint16_t count = 9;
    m_game->InventoryInfoGround(pile->m_id, 0, item, name, icon, res, count);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(name, 78u) << "an item of lore 0 is identified: its identified name";
    EXPECT_EQ(icon, CResRef("IAROW01"));
    EXPECT_EQ(res, CResRef("AROW02"));
    EXPECT_EQ(count, 20);
    // A sword does not stack: no count.
    m_game->InventoryInfoGround(pile->m_id, 1, item, name, icon, res, count);
    EXPECT_EQ(res, CResRef(SWORD));
    EXPECT_EQ(count, 0);
    // An empty slot and a bad container reset the outputs; only the container sets the item.
    m_game->InventoryInfoGround(pile->m_id, 7, item, name, icon, res, count);
    EXPECT_EQ(item, nullptr);
    EXPECT_EQ(name, NONE_REF);
    EXPECT_EQ(res, CResRef());
    // A marker that is only compared and never followed: any non-null pointer would do to show
    // that the call leaves the argument alone.
    item = reinterpret_cast<CItem*>(&name);
    m_game->InventoryInfoGround(-5, 0, item, name, icon, res, count);
    EXPECT_EQ(item, reinterpret_cast<CItem*>(&name)) << "untouched without a container";
    EXPECT_EQ(count, 0);

    Give(member, 11, "AROW02", 33);
    item = nullptr;
    m_game->InventoryInfoPersonal(0, 11, item, name, icon, res, count);
    // The member already holds the arrows in slot 11, but position 0 leads to nobody until the
    // party has a member.
    EXPECT_EQ(item, nullptr) << "no party yet";
    JoinParty(member);
    m_game->InventoryInfoPersonal(0, 11, item, name, icon, res, count);
    // The very pointer from the equipment is handed out, not a copy, so the item still belongs to
    // the member.
    EXPECT_EQ(item, member->m_equipment.m_items[11]);
    EXPECT_EQ(count, 33);
    // Slots outside 0..38 are never read.
    for (int16_t slot : {int16_t{-1}, int16_t{39}, int16_t{0x7FFF}}) {
        item = nullptr;
        m_game->InventoryInfoPersonal(0, slot, item, name, icon, res, count);
        EXPECT_EQ(item, nullptr);
        EXPECT_EQ(res, CResRef());
    }
}

TEST_F(ItemInfo, TheSlotQueryAppliesTheWeaponRulesUsabilityAndEquipImmunity) {
    JoinParty(member);
    CItemFile bowFile;
    bowFile.type = 15;
    CItemFile crossbowFile;
    crossbowFile.type = 27;
    CItemFile greatFile;
    greatFile.type = 20;
    // These flags are what keep the item out of slot 9 in the table below, while slot 36 and the
    // backpack accept it.
    greatFile.flags = 0x2 | 0x4;
    auto bow = Make("BOW02", bowFile);
    auto crossbow = Make("XBOW01", crossbowFile);
    auto great = Make("SW2H01", greatFile);
    // A bow already in slot 35 is what makes a second one in slot 36 a conflict.
    Give(member, 35, "BOW02");
    struct Case {
        CItem* item;
        int16_t slot;
        int fits;
        uint32_t reason;
    };
    // With the bow in slot 35, another item of type 15 is refused in slot 36, while the crossbow
    // of type 27 is accepted. Offering the bow to slot 35 itself passes, since the item being
    // replaced does not count. The slot range comes before the item: slot 39 gives 0xF00028 even
    // for a null item, whereas a null item in the valid slot 10 gives 0xF0004B.
    const Case cases[] = {
        {bow.get(), 36, 0, 0xF00031},  {crossbow.get(), 36, 1, NONE_REF}, {bow.get(), 35, 1, NONE_REF},
        {great.get(), 9, 0, 0xF00013}, {great.get(), 36, 1, NONE_REF},    {nullptr, 10, 0, 0xF0004B},
        {nullptr, 39, 0, 0xF00028},    {great.get(), -1, 0, 0xF00028},    {great.get(), 20, 1, NONE_REF},
        {great.get(), 1, 0, 0xF0004B},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.slot);
        CItem* item = c.item;
        uint32_t reason = 0;
        EXPECT_EQ(m_game->CheckItemSlot(int16_t{0}, c.slot, item, reason), c.fits);
        EXPECT_EQ(reason, c.reason);
    }
    CItem* item = great.get();
    uint32_t reason = 0;
    // The party has one member, so position 3 is empty; the slot and the item would have passed.
    EXPECT_EQ(m_game->CheckItemSlot(int16_t{3}, 20, item, reason), 0);
    EXPECT_EQ(reason, 0xF00047u);

    // An item the member cannot use fits no slot, even the backpack.
    CItemFile barredFile;
    barredFile.type = 20;
    barredFile.notUsableBy = 0x800;
    auto barred = Make("SW1H09", barredFile);
    item = barred.get();
    EXPECT_EQ(m_game->CheckItemSlot(member, 20, item, reason), 0);
    EXPECT_EQ(reason, 0xF00029u);
    // Barred from equipping that very item: the list's own string.
    CImmunitiesItemEquip immune;
    immune.m_res = CResRef("SW1H01");
    immune.m_strRef = 4321;
    // The entry names one item, not a type, and unlike the usability refusal its own string number
    // becomes the reason.
    member->GetActiveStats().m_cImmunitiesItemEquip.AddTail(immune);
    auto sword = std::make_unique<CItem>(CResRef(SWORD), 0, 0, 0, 0, CItem::FLAG_IDENTIFIED);
    item = sword.get();
    EXPECT_EQ(m_game->CheckItemSlot(member, 36, item, reason), 0);
    EXPECT_EQ(reason, 4321u);
}

TEST_F(ItemInfo, ASecondExclusiveItemIsRefusedInTheWornSlotsOnly) {
    // Being listed is not enough: CLCK99 has a row, but its value 0 leaves it non-exclusive.
    const char table[] = "2DA V1.0\n0\n  VALUE\nRING99 1\nAMUL99 1\nCLCK99 0\n";
    m_game->m_ruleTables.m_exclusiveItems.LoadText(table, sizeof table - 1);
    CItemFile ringFile;
    ringFile.type = 10;
    auto ring = Make("RING99", ringFile);
    auto plain = Make("CLCK99", CItemFile{});
    ServeItemFile("AMUL99", CItemFile{});
    uint32_t reason = 0;
    // An exclusive item alone is accepted; it takes a second one to be refused.
    EXPECT_EQ(m_game->CheckItemExclusive(member, 7, ring.get(), reason), 0);
    EXPECT_EQ(reason, NONE_REF);
    struct Case {
        int worn;   // the slot holding the other exclusive item
        int target; // the slot offered
        int refused;
    };
    // Slots 0, 1, 4 and 8 count as worn and refuse the ring. Slot 7 offered to itself passes,
    // because the ring would replace what is there, and an amulet in slot 20 or 9 is not counted.
    const Case cases[] = {{8, 7, 1}, {1, 7, 1}, {4, 8, 1}, {0, 7, 1}, {7, 7, 0}, {20, 7, 0}, {9, 7, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.worn) + " " + std::to_string(c.target));
        Give(member, c.worn, "AMUL99");
        EXPECT_EQ(m_game->CheckItemExclusive(member, c.target, ring.get(), reason), c.refused);
        EXPECT_EQ(reason, c.refused != 0 ? 0xF003CFu : NONE_REF);
        // A non-exclusive item is never refused.
        EXPECT_EQ(m_game->CheckItemExclusive(member, c.target, plain.get(), reason), 0);
        // The slot must be emptied before the next row: an amulet left in slot 8 would refuse the
        // last three rows too, and the deleted pointer must not stay behind in the equipment.
        delete member->m_equipment.m_items[c.worn];
        member->m_equipment.m_items[c.worn] = nullptr;
    }
}

TEST_F(ItemInfo, QuickWeaponSlotsAreTheMembersAndNoneWithoutOne) {
    EXPECT_EQ(m_game->GetNumQuickWeaponSlots(0), 0);
    JoinParty(member);
    // Compared with the member's own answer, so the test does not depend on how many slots a
    // fighter has.
    EXPECT_EQ(m_game->GetNumQuickWeaponSlots(0), member->GetNumQuickWeaponSlots());
    EXPECT_EQ(m_game->GetNumQuickWeaponSlots(1), 0);
    // A negative position is answered with 0, like an empty one, and does not reach into the party
    // list.
    EXPECT_EQ(m_game->GetNumQuickWeaponSlots(-1), 0);
}

} // namespace
