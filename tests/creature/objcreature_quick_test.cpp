// The quick rows and the button lists: the upkeep of counts and emptied buttons, quick weapons
// that fall back to the fist or give way to a magic weapon, a bow's buttons per quiver, the
// identification bits, scrolls, spell buttons counting their copies, and the refresh of one slot.
#include "CastTest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Follows items and memorized spells on their way into the buttons a player sees. The fixture
// serves a set of small item files and puts a mage in the party; the tests then fill equipment
// slots or spell books and ask the creature for buttons. GetItemUsages answers for one slot,
// GetQuickButtons gathers a whole list, and the quick weapon, item and spell arrays keep buttons
// between calls. Those stored buttons must be kept in step with the items, which is what
// CheckQuickLists, GetQuickWeapon and UpdateQuickItemData are tested for.
constexpr int SLOT_FIST = CGameSpriteEquipment::SLOT_FIST;
constexpr int SLOT_AMMO = CGameSpriteEquipment::SLOT_AMMO;
constexpr int SLOT_MISC = CGameSpriteEquipment::SLOT_MISC;
constexpr int SLOT_WEAPON = CGameSpriteEquipment::SLOT_WEAPON;
// A weapon in this slot is shown in place of whatever the four quick weapon buttons hold.
constexpr int SLOT_MAGIC_WEAPON = 34;

// Each item file differs from its neighbours in the one property a test depends on, so a change to
// a file here can quietly empty a test of its meaning.
class QuickSlots : public CCastTest {
  protected:
    static constexpr const char* LONGBOW = "BOW10"; // a bow whose shooting is weapon use
    static constexpr const char* QUIVER = "AROW10"; // arrows for it, weapon use
    static constexpr const char* BOLTS = "BOLT10";  // bolts, which no bow shoots
    static constexpr const char* BLADE = "SW1H10";  // a melee weapon, weapon use
    static constexpr const char* POTION = "POTN10"; // drink: item use, target 5
    static constexpr const char* SCROLL = "SCRL10"; // cast (item use) and learn (opcode 147)
    static constexpr const char* SECRET = "MISC10"; // four abilities by identification bits
    // The placement decides which list offers the ability and is matched by the second argument of
    // GetItemUsages: 1 for weapon use, 3 for item use.
    static CItemAbility Use(uint8_t placement, uint8_t type = 3) {
        CItemAbility ability;
        ability.type = type;
        ability.placement = placement;
        ability.icon = "ICON";
        return ability;
    }
    // The base set-up has to run first, since overriding SetUp replaces it and the game the hero
    // joins comes from there.
    void SetUp() override {
        CCastTest::SetUp();
        CItemFile bow;
        bow.type = 15;
        bow.identifiedName = 700;
        bow.icon = "IBOW10";
        bow.abilities = {Use(1, 4)};
        ServeItemFile(LONGBOW, bow);
        CItemFile arrows;
        arrows.type = 5;
        arrows.maxStack = 40;
        arrows.identifiedName = 701;
        CItemAbility shot = Use(1, 2);
        // The launcher kind ties ammunition to a bow; 1 is the kind that the longbow accepts.
        shot.launcherKind = 1;
        shot.targetType = 1;
        arrows.abilities = {shot};
        ServeItemFile(QUIVER, arrows);
        // The bolts reuse the arrows' file with nothing but the launcher kind changed, so when the
        // bow passes them over, that kind is the reason.
        shot.launcherKind = 2;
        arrows.abilities = {shot};
        ServeItemFile(BOLTS, arrows);
        CItemFile blade;
        blade.type = 20;
        blade.identifiedName = 702;
        blade.abilities = {Use(1, 1)};
        ServeItemFile(BLADE, blade);
        CItemFile fist;
        fist.abilities = {Use(1, 1)};
        ServeItemFile(FIST, fist);
        CItemFile potion;
        potion.type = 9;
        potion.maxStack = 5;
        CItemAbility drink = Use(3);
        // Target type 5 marks an ability used on its owner. UpdateQuickItemData has to carry it
        // over into the button.
        drink.targetType = 5;
        potion.abilities = {drink};
        ServeItemFile(POTION, potion);
        CItemFile scroll;
        scroll.type = 11;
        CItemAbility learn = Use(3);
        // Opcode 147 marks the ability that learns the spell. It has the same placement as the
        // casting one, so the effect alone tells the two apart.
        learn.effects = {CEffectBlock{147, 1, 0, 1, 0}};
        scroll.abilities = {Use(3), learn};
        ServeItemFile(SCROLL, scroll);
        CItemFile secret;
        secret.abilities = {Use(3), Use(3), Use(3), Use(3)};
        // Bit 0 asks for an identified item and bit 1 for an unidentified one. Ability 0 has
        // neither and is always offered; ability 3 has both and can never meet them together.
        secret.abilities[1].typeFlags = 0x01;
        secret.abilities[2].typeFlags = 0x02;
        secret.abilities[3].typeFlags = 0x03;
        ServeItemFile(SECRET, secret);
        hero = Caster(CPoint(10, 10), PC, 5, CAIObjectType::C_MAGE);
        // Membership matters beyond the set-up: CheckQuickLists ignores creatures that are neither
        // in the party nor among the allies.
        JoinParty(hero);
        Give(hero, SLOT_FIST, FIST);
    }
    // Keeps the order of the buttons, so comparing the result checks the order as well as the
    // slots.
    static std::vector<int16_t> Slots(const std::vector<CButtonData>& buttons) {
        std::vector<int16_t> slots;
        for (const CButtonData& button : buttons)
            slots.push_back(button.m_abilityId.m_slot);
        return slots;
    }
    static std::vector<int16_t> Abilities(const std::vector<CButtonData>& buttons) {
        std::vector<int16_t> abilities;
        for (const CButtonData& button : buttons)
            abilities.push_back(button.m_abilityId.m_ability);
        return abilities;
    }
    CGameSprite* hero = nullptr;
};

// Weapon and item buttons are emptied once their count reaches zero. A spell button stays at 0,
// ready to count up again, unless the caller asks for it to be cleared.
TEST_F(QuickSlots, CheckQuickListsCountsEmptiesAndClearsSpellsAtZeroOnlyWhenAsked) {
    struct Case {
        int16_t count;
        int16_t delta;
        int remove;
        int clearAtZero;
        int16_t weapon; // count after, -1: emptied
        int16_t spell;
        int16_t item;
    };
    // With count 1 and delta -1, the weapon and item go (-1) and the spell stays at 0; with
    // clearAtZero set, the spell goes too. The remove flag empties all three even at delta 0. In
    // the last row 0 - 3 is held at 0 for the spell and does not go negative.
    const Case cases[] = {
        {3, -1, 0, 0, 2, 2, 2},   {1, -1, 0, 0, -1, 0, -1}, {1, -1, 0, 1, -1, -1, -1}, {0, 1, 0, 0, 1, 1, 1},
        {2, 0, 1, 0, -1, -1, -1}, {5, 2, 0, 1, 7, 7, 7},    {0, -3, 0, 0, -1, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.count) + " " + std::to_string(c.delta));
        // Starts from a blank button, so nothing left by the row before can reach this one.
        const auto set = [&](CButtonData& button, int16_t type, int16_t slot, int16_t ability, const char* res) {
            button = CButtonData();
            button.m_abilityId.m_type = type;
            button.m_abilityId.m_slot = slot;
            button.m_abilityId.m_ability = ability;
            button.m_abilityId.m_res = CResRef(res);
            button.m_count = c.count;
        };
        set(hero->m_quickWeaponButtons[1], CAbilityId::TYPE_ITEM, SLOT_WEAPON, 0, "OLD");
        set(hero->m_quickItemButtons[2], CAbilityId::TYPE_ITEM, SLOT_MISC + 2, 0, "OLD");
        set(hero->m_quickSpellButtons[0], CAbilityId::TYPE_SPELL, -1, -1, "SPWI101");
        set(hero->m_quickSpellButtons[2], CAbilityId::TYPE_SPELL, -1, -1, "SPWI101");
        CAbilityId weapon; // an item id matches by slot and ability, whatever its name
        weapon.m_type = CAbilityId::TYPE_ITEM;
        weapon.m_slot = SLOT_WEAPON;
        weapon.m_ability = 0;
        weapon.m_res = CResRef("NEW");
        CAbilityId item = weapon;
        item.m_slot = SLOT_MISC + 2;
        CAbilityId spell;
        // A spell id is matched by its resource name, unlike an item id.
        spell.m_type = CAbilityId::TYPE_SPELL;
        spell.m_res = CResRef("SPWI101");
        hero->CheckQuickLists(weapon, c.delta, c.remove, c.clearAtZero);
        hero->CheckQuickLists(item, c.delta, c.remove, c.clearAtZero);
        hero->CheckQuickLists(spell, c.delta, c.remove, c.clearAtZero);
        // Tells an emptied button (-1) from one that is kept at a count of 0, which the count
        // alone could not do.
        const auto shown = [](const CButtonData& button) {
            return button.m_abilityId.m_type == CAbilityId::TYPE_NONE ? int16_t{-1} : button.m_count;
        };
        EXPECT_EQ(shown(hero->m_quickWeaponButtons[1]), c.weapon);
        EXPECT_EQ(shown(hero->m_quickItemButtons[2]), c.item);
        EXPECT_EQ(shown(hero->m_quickSpellButtons[0]), c.spell);
        EXPECT_EQ(shown(hero->m_quickSpellButtons[2]), c.spell) << "every matching spell";
    }
    // Another spell and a creature outside the party and the allies are left alone.
    CAbilityId other;
    other.m_type = CAbilityId::TYPE_SPELL;
    other.m_res = CResRef("SPWI102");
    // The last row left this button naming SPWI101 at 0, so a count of 4 is enough to make it a
    // live button again.
    hero->m_quickSpellButtons[0].m_count = 4;
    hero->CheckQuickLists(other, -1, 1, 1);
    EXPECT_EQ(hero->m_quickSpellButtons[0].m_count, 4);
    CGameSprite* stranger = Creature(CPoint(20, 20));
    stranger->m_quickSpellButtons[0] = hero->m_quickSpellButtons[0];
    CAbilityId spell;
    spell.m_type = CAbilityId::TYPE_SPELL;
    spell.m_res = CResRef("SPWI101");
    // Even with the remove flag set, the stranger's button keeps its 4. After it joins the allies,
    // a plain delta of -1 takes effect and gives 3.
    stranger->CheckQuickLists(spell, -1, 1, 0);
    EXPECT_EQ(stranger->m_quickSpellButtons[0].m_count, 4);
    m_game->AddCharacterToAllies(stranger->m_id);
    stranger->CheckQuickLists(spell, -1, 0, 0);
    EXPECT_EQ(stranger->m_quickSpellButtons[0].m_count, 3);
}

// GetQuickWeapon both answers and repairs: when the button is empty it returns the fist and writes
// it into the stored button. A magic weapon is returned without being stored, so the earlier
// choice is still there underneath.
TEST_F(QuickSlots, AnEmptiedWeaponSlotShowsAndStoresTheFistAndAMagicWeaponStandsInForAll) {
    Give(hero, SLOT_WEAPON + 1, BLADE);
    CButtonData button;
    hero->GetQuickWeapon(1, button);
    EXPECT_EQ(button.m_abilityId.m_slot, SLOT_WEAPON + 1);
    EXPECT_EQ(button.m_name, 702);
    // The equipment array holds a plain pointer, so the entry has to be nulled along with the
    // delete; otherwise the next lookup would follow a dead item.
    delete hero->m_equipment.m_items[SLOT_WEAPON + 1];
    hero->m_equipment.m_items[SLOT_WEAPON + 1] = nullptr;
    hero->m_quickWeaponButtons[1] = CButtonData(); // the slot's buttons go with the weapon
    hero->GetQuickWeapon(1, button);
    EXPECT_EQ(button.m_abilityId.m_slot, SLOT_FIST);
    EXPECT_EQ(hero->m_quickWeaponButtons[1].m_abilityId.m_slot, SLOT_FIST) << "stored";

    Give(hero, SLOT_MAGIC_WEAPON, BLADE);
    for (int index = 0; index < 4; ++index) {
        hero->GetQuickWeapon(index, button);
        EXPECT_EQ(button.m_abilityId.m_slot, SLOT_MAGIC_WEAPON);
    }
    EXPECT_EQ(hero->m_quickWeaponButtons[1].m_abilityId.m_slot, SLOT_FIST) << "not changed";
    // The magic weapon is reported for the first weapon slot but not repeated for the third, so a
    // list built slot by slot does not show it there again.
    EXPECT_EQ(Slots(hero->GetItemUsages(SLOT_WEAPON, 1, 0)), std::vector<int16_t>{SLOT_MAGIC_WEAPON});
    EXPECT_TRUE(hero->GetItemUsages(SLOT_WEAPON + 2, 1, 0).empty());
    // Choosing a quick weapon meanwhile only returns the pointer to a plain attack.
    m_game->m_iconCursor = 3;
    hero->m_nSelectedQuickWeaponSlot = SLOT_FIST;
    // The magic weapon cannot be switched away from, so the call leaves the selected slot alone
    // and changes the cursor from 3 to 12.
    hero->SetSelectedWeaponButton(1);
    EXPECT_EQ(m_game->m_iconCursor, 12);
    EXPECT_EQ(m_game->m_gameState, CGameArea::INPUT_TARGET_OBJECT);
    EXPECT_EQ(hero->m_nSelectedQuickWeaponSlot, SLOT_FIST);
}

// One button stands for a pair of bow and quiver. With arrows in the first and third ammunition
// slots and bolts in the second, the bow gives two buttons.
TEST_F(QuickSlots, ABowGivesOneButtonPerFittingQuiver) {
    Give(hero, SLOT_WEAPON, LONGBOW);
    Give(hero, SLOT_AMMO, QUIVER, 12);
    Give(hero, SLOT_AMMO + 1, BOLTS, 5);
    Give(hero, SLOT_AMMO + 2, QUIVER, 7);
    // An ability of -1 asks for all the fitting abilities of the slot; a number of 0 or more asks
    // for that one.
    const std::vector<CButtonData> buttons = hero->GetItemUsages(SLOT_WEAPON, 1, -1);
    ASSERT_EQ(Slots(buttons), (std::vector<int16_t>{SLOT_AMMO, SLOT_AMMO + 2}));
    EXPECT_EQ(buttons[0].m_count, 12);
    EXPECT_EQ(buttons[1].m_count, 7);
    for (const CButtonData& button : buttons) {
        // The id is mixed: its resource is the bow's, but its slot is the quiver's. Code that
        // looks up the item by this slot finds arrows, not the bow.
        EXPECT_EQ(button.m_abilityId.m_res, CResRef(LONGBOW));
        EXPECT_EQ(button.m_name, 701) << "the arrows' name";
        EXPECT_EQ(button.m_launcherName, 700);
        EXPECT_EQ(button.m_launcherIcon, CResRef("IBOW10"));
        EXPECT_EQ(button.m_abilityId.m_targetType, 1);
    }
    // For another list the bow offers nothing.
    EXPECT_TRUE(hero->GetItemUsages(SLOT_WEAPON, 3, -1).empty());
}

// Filtering holds in both ways of asking, for all abilities with -1 and for one by its number.
TEST_F(QuickSlots, IdentificationBitsAndScrollsLimitTheAbilitiesOffered) {
    CItem* secret = Give(hero, SLOT_MISC, SECRET);
    secret->m_flags &= ~CItem::FLAG_IDENTIFIED;
    // Unidentified, the item offers ability 0 and the one with bit 1. Identifying it below swaps
    // ability 2 for ability 1.
    EXPECT_EQ(Abilities(hero->GetItemUsages(SLOT_MISC, 3, -1)), (std::vector<int16_t>{0, 2}));
    secret->m_flags |= CItem::FLAG_IDENTIFIED;
    EXPECT_EQ(Abilities(hero->GetItemUsages(SLOT_MISC, 3, -1)), (std::vector<int16_t>{0, 1}));
    EXPECT_TRUE(hero->GetItemUsages(SLOT_MISC, 3, 3).empty()) << "both bits: never";
    EXPECT_TRUE(hero->GetItemUsages(SLOT_MISC + 1, 3, -1).empty()) << "an empty slot";

    Give(hero, SLOT_MISC + 1, SCROLL);
    // The second ability would fit the placement, but its learning effect keeps it out.
    EXPECT_EQ(Abilities(hero->GetItemUsages(SLOT_MISC + 1, 3, -1)), std::vector<int16_t>{0});
    EXPECT_TRUE(hero->GetItemUsages(SLOT_MISC + 1, 3, 1).empty());
    // The item list skips the quick-item slots while they are mapped to their own buttons.
    m_game->m_options.m_bStupidQuickItemStuff = 1;
    // Both items lie in quick-item slots, so with the option on nothing is left for the list.
    EXPECT_TRUE(hero->GetQuickButtons(3, 0).empty());
    m_game->m_options.m_bStupidQuickItemStuff = 0;
    const CGameButtonList items = hero->GetQuickButtons(3, 0);
    std::vector<std::string> offered;
    for (const CButtonData& button : items)
        offered.push_back(std::string(button.m_abilityId.m_res.GetResRefStr()) + ":" +
                          std::to_string(button.m_abilityId.m_ability));
    EXPECT_EQ(offered, (std::vector<std::string>{"MISC10:0", "MISC10:1", "SCRL10:0"})) << "never the learning";
    // With a second argument of 1, the same items give one button where 0 gave three.
    EXPECT_EQ(hero->GetQuickButtons(3, 1).size(), 1u);
}

// A spell's button shows how many copies can still be cast, and the location in its file chooses
// the list: 2 for the wizard and priest spells, 4 for the innate one.
TEST_F(QuickSlots, SpellButtonsCountCopiesAndNeverOfferTheForbiddenSpell) {
    const auto serve = [](const char* name, uint16_t type, uint16_t location, uint32_t text) {
        CSpellFile file = OneEffect(type, 1);
        file.name = text;
        file.abilities[0].location = location;
        file.abilities[0].target = 4;
        file.abilities[0].targetCount = 2;
        ServeSpell(name, file);
    };
    serve("SPWI101", WIZARD, 2, 801);
    serve("SPWI110", WIZARD, 2, 802);
    serve("SPPR101", PRIEST, 2, 803);
    serve("SPIN101", INNATE, 4, 804);
    Memorize(hero, BOOK_MAGE, 0, "SPWI101");
    Memorize(hero, BOOK_MAGE, 0, "SPWI110");
    // SPWI101 goes into the book four times. The two with default flags count; flags 0 is a spent
    // copy, and flags 3 has bit 1 set, which rules it out although bit 0 says castable. The button
    // therefore shows 2.
    Memorize(hero, BOOK_MAGE, 0, "SPWI101");
    Memorize(hero, BOOK_MAGE, 0, "SPWI101", 0); // spent
    Memorize(hero, BOOK_MAGE, 0, "SPWI101", 3); // castable, but bit 1 set
    Memorize(hero, BOOK_PRIEST, 0, "SPPR101");
    Memorize(hero, BOOK_INNATE, 0, "SPIN101");
    const CGameButtonList spells = hero->GetQuickButtons(2, 0);
    ASSERT_EQ(spells.size(), 3u);
    // Priest buttons come first, so this number is also the index of the first mage button.
    EXPECT_EQ(spells.m_nPriestButtons, 1);
    EXPECT_EQ(spells[0].m_abilityId.m_res, CResRef("SPPR101"));
    EXPECT_EQ(spells[1].m_abilityId.m_res, CResRef("SPWI101"));
    EXPECT_EQ(spells[1].m_count, 2);
    EXPECT_EQ(spells[1].m_name, 801);
    EXPECT_EQ(spells[1].m_abilityId.m_targetType, 4);
    EXPECT_EQ(spells[1].m_abilityId.m_targetCount, 2);
    EXPECT_EQ(spells[1].m_bDisabled, 0);
    EXPECT_EQ(spells[2].m_abilityId.m_res, CResRef("SPWI110"));
    // The forbidden spell keeps its place in the list but is disabled, and text 11555 replaces its
    // own name, 802.
    EXPECT_EQ(spells[2].m_bDisabled, 1);
    EXPECT_EQ(spells[2].m_name, 11555);
    EXPECT_EQ(spells[2].m_abilityId.m_toolTip, 11555);
    const CGameButtonList innate = hero->GetQuickButtons(4, 0);
    ASSERT_EQ(innate.size(), 1u);
    EXPECT_EQ(innate[0].m_abilityId.m_res, CResRef("SPIN101"));
    // The mage book's disabling greys its buttons out.
    hero->m_derivedStats.m_disabledSpellTypes[0] = 1;
    // Index 1 is a mage spell and index 0 the priest spell, so the disabling stays within its own
    // book.
    EXPECT_EQ(hero->GetQuickButtons(2, 0)[1].m_bDisabled, 1);
    EXPECT_EQ(hero->GetQuickButtons(2, 0)[0].m_bDisabled, 0);
    // An unknown list number gives an empty list.
    EXPECT_TRUE(hero->GetQuickButtons(9, 0).empty());
}

// The argument counts all quick buttons, with the quick items starting at 5. So 6 means the second
// of them, index 1, which is filled from SLOT_MISC + 1.
TEST_F(QuickSlots, UpdateQuickItemDataRefreshesOneQuickItemFromItsSlot) {
    Give(hero, SLOT_MISC + 1, POTION, 5);
    hero->UpdateQuickItemData(6);
    const CButtonData& button = hero->m_quickItemButtons[1];
    EXPECT_EQ(button.m_abilityId.m_slot, SLOT_MISC + 1);
    EXPECT_EQ(button.m_count, 5) << "a stack shows its size";
    EXPECT_EQ(button.m_abilityId.m_targetType, 5);
    // The neighbours must stay blank, since the call refreshes a single button and not the row.
    EXPECT_EQ(hero->m_quickItemButtons[0].m_abilityId.m_type, CAbilityId::TYPE_NONE);
    EXPECT_EQ(hero->m_quickItemButtons[2].m_abilityId.m_type, CAbilityId::TYPE_NONE);
}

} // namespace
