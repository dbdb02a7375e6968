// A creature's slots in play: equipping one slot or all of them, losing an item, the searches and
// counts over the slots, the script's item flags and the action bar's refresh.
#include "CombatTest.h"

#include <gtest/gtest.h>

#include <vector>

#include "game/vangame.h"

namespace {

constexpr int SLOT_FIST = CGameSpriteEquipment::SLOT_FIST;
constexpr int SLOT_AMMO = CGameSpriteEquipment::SLOT_AMMO;
constexpr int SLOT_WEAPON = CGameSpriteEquipment::SLOT_WEAPON;
constexpr int SLOT_BOOTS = CGameSpriteEquipment::SLOT_BOOTS;

// The fixture gives each served item at most one equipping effect, so every entry in the
// creature's effect list stands for one equipped item and its source slot tells which.
class Inventory : public CCombatTest {
  protected:
    // Items whose equipping effects show where they took effect.
    static constexpr const char* WORN = "WORN01";         // any worn item: one equipping effect
    static constexpr const char* MAGIC_BOW = "BOW02";     // a bow with an equipping effect
    static constexpr const char* MAGIC_ARROWS = "AROW02"; // arrows with an equipping effect
    static constexpr const char* POTION = "POTN01";       // single, no stack
    static constexpr const char* RELIC = "RELIC01";       // protected from destruction

    void SetUp() override {
        CCombatTest::SetUp();
        CEffectBlock effect;
        effect.opcode = 0;
        effect.timing = 2;
        CItemFile worn;
        worn.type = 2;
        worn.equipping = {effect};
        ServeItemFile(WORN, worn);
        CItemFile bow;
        bow.type = 15;
        CItemAbility shoot;
        shoot.type = 4;
        bow.abilities = {shoot};
        bow.equipping = {effect};
        ServeItemFile(MAGIC_BOW, bow);
        CItemFile arrows;
        arrows.type = 5;
        arrows.maxStack = 40;
        CItemAbility arrow = Melee(1, 6);
        arrow.type = 2;
        // Ties the arrows to a bow, so that selecting the quiver also brings the launcher in a
        // weapon slot into use.
        arrow.launcherKind = 1;
        arrows.abilities = {arrow};
        arrows.equipping = {effect};
        ServeItemFile(MAGIC_ARROWS, arrows);
        CItemFile potion;
        potion.type = 9;
        ServeItemFile(POTION, potion);
        CItemFile relic;
        relic.flags = CGameSprite::ITEM_FLAG_PROTECTED;
        ServeItemFile(RELIC, relic);
        sprite = Creature(CPoint(5, 5));
        // The fist is there from the start, because unequipping the selected weapon falls back on
        // it.
        Give(sprite, SLOT_FIST, FIST);
    }
    // The source slots of the equipped effects, in the list's order.
    std::vector<int> EffectSlots() const {
        // The list keeps the order in which items took effect, so comparing the result with a
        // vector checks the order of equipping as well as the slots.
        std::vector<int> slots;
        for (POSITION pos = sprite->m_equippedEffects.GetHeadPosition(); pos != nullptr;)
            slots.push_back(sprite->m_equippedEffects.GetNext(pos)->m_sourceSlot);
        return slots;
    }
    // A quick button naming an item ability of the slot.
    static CButtonData ItemButton(int16_t slot, int16_t ability, int16_t count) {
        // A button names its item by slot and ability number, not by pointer, so it can point at
        // an empty slot, as one test below does.
        CButtonData button;
        button.m_abilityId.m_type = CAbilityId::TYPE_ITEM;
        button.m_abilityId.m_slot = slot;
        button.m_abilityId.m_ability = ability;
        button.m_count = count;
        return button;
    }
    CGameSprite* sprite = nullptr;
};

TEST_F(Inventory, EquipAllVisitsTheWornSlotsInItsOrderThenTheSelectedWeaponAndItsLauncher) {
    for (int slot = 0; slot <= CGameSpriteEquipment::SLOT_SHIELD; ++slot)
        Give(sprite, slot, WORN);
    Give(sprite, SLOT_WEAPON + 1, MAGIC_BOW);
    Give(sprite, SLOT_AMMO, MAGIC_ARROWS, 20);
    Give(sprite, 20, WORN); // carried, never equipped
    // The quiver is selected and not the bow; the bow is found as its launcher and equipped after
    // it.
    Wield(sprite, SLOT_AMMO);
    sprite->EquipAll(0);
    // Beside the bow the off hand (slot 9) holds no weapon-hand item: only a shield would do.
    EXPECT_EQ(EffectSlots(), (std::vector<int>{6, 1, 5, 7, 8, 0, 2, 3, 4, SLOT_AMMO, SLOT_WEAPON + 1}));
    EXPECT_EQ(sprite->m_bEquipAgain, 0) << "each item's own equip takes the full re-equip's request back";

    // UnequipAll takes back exactly what EquipAll gave.
    sprite->UnequipAll(0);
    EXPECT_TRUE(EffectSlots().empty());
}

TEST_F(Inventory, EquipTakesOnlyWornSlotsAndUnequipOfTheSelectedQuiverFallsBackOnTheFist) {
    Give(sprite, SLOT_BOOTS, WORN);
    Give(sprite, SLOT_WEAPON, WORN);
    Give(sprite, 20, WORN);
    for (int16_t slot : {int16_t(SLOT_FIST), int16_t(SLOT_WEAPON), int16_t(20), int16_t(-1), int16_t(39)})
        sprite->Equip(slot, 0);
    // Slots -1 and 39 are asked for as well and must likewise change nothing.
    EXPECT_TRUE(EffectSlots().empty()) << "weapons, the fist and the inventory take effect by selection only";
    sprite->m_bEquipAgain = 1;
    sprite->Equip(SLOT_BOOTS, 0);
    EXPECT_EQ(EffectSlots(), std::vector<int>{SLOT_BOOTS});
    EXPECT_EQ(sprite->m_bEquipAgain, 0) << "a single equip clears the request";

    // The bow feeding the selected quiver goes with it, and the fist takes over.
    Give(sprite, SLOT_WEAPON + 2, MAGIC_BOW);
    Give(sprite, SLOT_AMMO + 1, MAGIC_ARROWS, 20);
    Wield(sprite, SLOT_AMMO + 1);
    sprite->EquipAll(0);
    // The boots appear twice: once from the single Equip above and once from EquipAll, which adds
    // its effects without first taking away those already there.
    ASSERT_EQ(EffectSlots(), (std::vector<int>{SLOT_BOOTS, SLOT_BOOTS, SLOT_AMMO + 1, SLOT_WEAPON + 2}));
    sprite->Unequip(SLOT_WEAPON, 0); // not the selected weapon: nothing
    // The quiver is the selected slot, so its own effect and that of the bow feeding it go
    // together, and the selection moves to the fist. Both boots entries stay.
    sprite->Unequip(SLOT_AMMO + 1, 0);
    EXPECT_EQ(sprite->m_equipment.m_selectedWeapon, SLOT_FIST);
    for (int slot : EffectSlots())
        EXPECT_TRUE(slot == SLOT_BOOTS || slot == SLOT_FIST) << slot;
    EXPECT_NE(sprite->m_equipment.m_items[SLOT_AMMO + 1], nullptr) << "unequipping moves nothing";
}

TEST_F(Inventory, FindItemPersonalSkipsMatchesAndHonoursItsTwoFilters) {
    Give(sprite, 2, SWORD);
    Give(sprite, 20, SWORD);          // inventory
    Give(sprite, 34, SWORD);          // magic weapon
    Give(sprite, SLOT_WEAPON, SWORD); // selected
    Give(sprite, SLOT_WEAPON + 1, SWORD);
    Wield(sprite, SLOT_WEAPON);
    struct Case {
        int skip, equippedOnly, selectedOnly, slot;
    };
    // The five swords are met in the order of their slots, and skip counts only those that pass
    // the filters. Worn only leaves slot 2 and the two weapon slots, so skipping 1 gives the first
    // weapon slot; selected only drops just the second weapon slot, so skipping 4 finds nothing.
    const Case cases[] = {
        {0, 0, 0, 2},
        {1, 0, 0, 20},
        {2, 0, 0, 34},
        {4, 0, 0, SLOT_WEAPON + 1},
        {5, 0, 0, -1},
        {1, 1, 0, SLOT_WEAPON}, // the inventory and the magic weapon never count as worn
        {2, 1, 0, SLOT_WEAPON + 1},
        {3, 0, 1, SLOT_WEAPON}, // the unselected weapon slot is skipped, the others are not
        {4, 0, 1, -1},
        {1, 1, 1, SLOT_WEAPON},
    };
    for (const Case& c : cases)
        EXPECT_EQ(sprite->FindItemPersonal("sw1h01", c.skip, c.equippedOnly, c.selectedOnly), c.slot)
            << c.skip << " " << c.equippedOnly << " " << c.selectedOnly;
}

TEST_F(Inventory, CountsWeightTypesAndInventorySlots) {
    Give(sprite, SLOT_AMMO, ARROWS, 20);
    Give(sprite, 15, POTION, 1);
    Give(sprite, 18, POTION, 1);
    // No charges left, yet it still adds 1 to the count of 3.
    Give(sprite, 19, POTION, 0);
    Give(sprite, SLOT_WEAPON + 3, BOW);
    EXPECT_EQ(sprite->CountItemPersonal(ARROWS), 20) << "a stack counts its size";
    EXPECT_EQ(sprite->CountItemPersonal(POTION), 3) << "single items count once, whatever their charges";
    EXPECT_TRUE(sprite->HasWeaponType(15));
    EXPECT_FALSE(sprite->HasWeaponType(5)) << "a quiver is no weapon slot";
    // Both start at a value no count can have, so an output that was not written would fail the
    // test.
    int used = -1;
    int total = -1;
    sprite->GetNumInventoryPersonalSlots(used, total);
    // Only slots 18 and 19 count: the quiver, the potion in slot 15 and the bow lie outside the 16
    // slots counted here.
    EXPECT_EQ(used, 2);
    EXPECT_EQ(total, 16);
}

TEST_F(Inventory, ItemTypesInUseCountTheFistAndWeaponsOnlyWhenSelected) {
    struct Case {
        int slot;
        bool selected;
        bool inUse;
    };
    // Worn, quiver and quick slots are in use without being selected. The fist, the magic weapon
    // in 34 and the weapon slots need the selection, and the carried slots 20 and 33 are not in
    // use.
    const Case cases[] = {
        {3, false, true},
        {SLOT_FIST, false, false},
        {SLOT_FIST, true, true},
        {SLOT_AMMO, false, true},
        {16, false, true},
        {20, false, false},
        {33, false, false},
        {34, false, false},
        {34, true, true},
        {SLOT_WEAPON, false, false},
        {SLOT_WEAPON + 3, true, true},
    };
    for (const Case& c : cases) {
        // The loop takes each slot by reference, so the array itself is set to null; with a copy
        // the deleted items would still be pointed at. The fist goes too, so each case holds a
        // single item.
        for (CItem*& item : sprite->m_equipment.m_items) {
            delete item;
            item = nullptr;
        }
        Give(sprite, c.slot, POTION);
        // An unselected case selects the second weapon slot instead, which is empty in all of
        // these cases, so the tested slot is certain not to be the chosen one.
        Wield(sprite, c.selected ? c.slot : SLOT_WEAPON + 1);
        EXPECT_EQ(sprite->HasItemTypeEquiped(9, 1), c.inUse) << c.slot << " " << c.selected;
        // With 0 the search takes any slot, so the potion is found even where it is not in use.
        EXPECT_TRUE(sprite->HasItemTypeEquiped(9, 0)) << c.slot;
        EXPECT_FALSE(sprite->HasItemTypeEquiped(2, 0)) << c.slot;
    }
}

TEST_F(Inventory, SetItemFlagsChangesTheFirstMatchOnly) {
    CItem* first = Give(sprite, 18, POTION);
    CItem* second = Give(sprite, 19, POTION);
    first->m_flags = second->m_flags = 0x7;
    // Written in small letters, while the item was served in capitals: the name is matched
    // whatever its case.
    sprite->m_curAction.m_string1 = "potn01";
    // The first number is a mask and the second says whether to set or clear it. Here 0x7 without
    // 0x6 leaves 0x1; below, setting 0x10 makes it 0x11.
    sprite->m_curAction.m_int1 = 0x6;
    sprite->m_curAction.m_int2 = 0;
    EXPECT_EQ(sprite->SetItemFlags(), CGameAIBase::ACTION_DONE);
    EXPECT_EQ(first->m_flags, 0x1u);
    EXPECT_EQ(second->m_flags, 0x7u);
    sprite->m_curAction.m_int1 = 0x10;
    sprite->m_curAction.m_int2 = 1;
    EXPECT_EQ(sprite->SetItemFlags(), CGameAIBase::ACTION_DONE);
    EXPECT_EQ(first->m_flags, 0x11u);
    // Without a match the action reports an error, while both kinds of change above end as done.
    sprite->m_curAction.m_string1 = "NOSUCH";
    EXPECT_EQ(sprite->SetItemFlags(), CGameAIBase::ACTION_ERROR);
}

TEST_F(Inventory, DestroyingAnItemEmptiesItsQuickButtonsUnlessItIsProtected) {
    sprite->m_bGlobal = 1; // quick rows are kept for creatures the game keeps
    Give(sprite, 15, RELIC);
    Give(sprite, 16, POTION);
    sprite->m_quickItemButtons[0] = ItemButton(15, 0, 1);
    sprite->m_quickItemButtons[1] = ItemButton(16, 2, 1);
    // Slot 17 holds no item, yet it has a button, to show that clearing buttons depends on the
    // slot and not on finding an item.
    sprite->m_quickItemButtons[2] = ItemButton(17, 0, 1);

    // The second argument asks for protection to be respected. A refusal leaves everything as it
    // was: item, button and the list of items to free.
    sprite->DestroyItemInSlot(15, 1);
    EXPECT_NE(sprite->m_equipment.m_items[15], nullptr) << "protection asked for and given";
    EXPECT_EQ(sprite->m_quickItemButtons[0].m_abilityId.m_type, CAbilityId::TYPE_ITEM);
    EXPECT_TRUE(m_game->GetDisposableItems().empty());

    // With 0 the protection is passed over. The item leaves its slot but is not deleted here; it
    // moves to the game's list, so pointers to it stay good until that is emptied.
    sprite->DestroyItemInSlot(15, 0);
    EXPECT_EQ(sprite->m_equipment.m_items[15], nullptr);
    EXPECT_EQ(sprite->m_quickItemButtons[0].m_abilityId.m_type, CAbilityId::TYPE_NONE);
    ASSERT_EQ(m_game->GetDisposableItems().size(), 1u) << "the session frees it later";
    EXPECT_EQ(m_game->GetDisposableItems()[0]->GetResRef(), CResRef(RELIC));

    // The potion isn't protected, so asking for protection doesn't save it, and its button goes
    // although it names ability 2 and not the first.
    sprite->DestroyItemInSlot(16, 1);
    EXPECT_EQ(sprite->m_quickItemButtons[1].m_abilityId.m_type, CAbilityId::TYPE_NONE) << "every ability's button";
    EXPECT_EQ(sprite->m_quickItemButtons[2].m_abilityId.m_type, CAbilityId::TYPE_ITEM) << "another slot's stays";
    sprite->DestroyItemInSlot(17, 0);
    EXPECT_EQ(sprite->m_quickItemButtons[2].m_abilityId.m_type, CAbilityId::TYPE_NONE) << "an empty slot too";
}

TEST_F(Inventory, TheActionBarIsRefreshedOnlyForTheOneSelectedCreatureOutsidePickLists) {
    CGameSprite* other = Creature(CPoint(8, 8));
    CVanButtonArray& bar = m_game->m_buttonArray;
    // The state the bar returns to when refreshed; a case that ends at 3 was refreshed, and one
    // that keeps its own state was not.
    bar.m_nLastState = 3;
    struct Case {
        std::vector<CGameSprite*> selected;
        int32_t state;
        int32_t after;
    };
    // 101, 104, 106 and 111 are open pick lists and must stay open, though 100 and 107 beside them
    // are refreshed. With another creature, two or none selected, the bar isn't this creature's to
    // change.
    const Case cases[] = {
        {{sprite}, 7, 3},     {{sprite}, 100, 3},   {{sprite}, 107, 3}, {{sprite}, 101, 101},    {{sprite}, 104, 104},
        {{sprite}, 106, 106}, {{sprite}, 111, 111}, {{other}, 7, 7},    {{sprite, other}, 7, 7}, {{}, 7, 7},
    };
    for (const Case& c : cases) {
        m_game->m_group.m_memberList.RemoveAll();
        for (CGameSprite* member : c.selected)
            m_game->m_group.m_memberList.AddTail(member->m_id);
        bar.m_nState = c.state;
        // Slot 20 is empty, so the refresh can't depend on an item having been destroyed.
        sprite->DestroyItemInSlot(20, 0);
        EXPECT_EQ(bar.m_nState, c.after) << c.state << " " << c.selected.size();
    }
}

} // namespace
