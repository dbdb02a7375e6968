// The sample's item, spell and round-schedule descriptions: good ones read back through the
// engine's item, spell and animation readers, bad ones refused with the file, the line and what is
// wrong; and a creature's weapon and spell lines.
#include <gtest/gtest.h>

#include <cstring>

#include <string>
#include <vector>

#include "WorldTest.h"
#include "animation/objanimation.h"
#include "creature/citem.h"
#include "creature/cspell.h"
#include "creature/cstore.h"
#include "creature/objcreature.h"
#include "effect/cgameeffect.h"
#include "sample_creatures.h"
#include "sample_items.h"

namespace {

// Builds items, spells, stores, round schedules and creatures from short text descriptions and
// reads them back through the engine's own classes. A test passes the text to a BuildText
// function, serves the resulting bytes under a resource name, and then makes the reader that looks
// the name up; creature images instead go straight to the CGameSprite constructor. A refused
// description gives an empty optional and fills the caller's error string with the file, mostly
// the line, and the reason. Images are checked with ASSERT before they are dereferenced for
// serving or construction, and a resource has to be served before an object reads it.
class SampleItem : public CWorldTest {
  protected:
    // The length goes along with the pointer, so the zero bytes that fill a binary image do not
    // end it early as they would a C string. The tests here serve items as type 1005, spells as
    // 1006, stores as 1014 and schedules as 1.
    static void ServeBytes(const char* name, int type, const std::vector<uint8_t>& bytes) {
        Serve(name, type, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    }
};

} // namespace

TEST_F(SampleItem, ADescriptionBecomesTheItemItSays) {
    std::string error;
    // The line that starts with # is passed over, and the two ability lines become abilities 0 and
    // 1 in the order written.
    const auto bytes = BuildTextItem("# a sword\ntype 20\nflags 0x4\nproficiency 90\n"
                                     "ability melee 2d4+1 3 1 2\nability ranged 1d6-2 4 10 0\n",
                                     "SW.itm.txt", error);
    // This must be an ASSERT and not an EXPECT: the test has to stop here on a refusal, because
    // dereferencing an empty optional below is undefined behaviour.
    ASSERT_TRUE(bytes.has_value()) << error;
    ServeBytes("SW1H01", 1005, *bytes);
    CItem item(CResRef("SW1H01"), 0, 0, 0, 0, 0);
    EXPECT_EQ(item.GetItemType(), 20);
    EXPECT_EQ(item.GetFlagsFile(), 0x4u);
    EXPECT_EQ(item.GetProficiencyType(), 90);
    // The count is asserted before the abilities are fetched, since both pointers are dereferenced
    // without a further check.
    ASSERT_EQ(item.GetAbilityCount(), 2);
    // After the dice, an ability line gives damage type, range and speed: "2d4+1 3 1 2" reads as
    // two dice of size 4 with bonus 1, damage type 3, range 1 and speed 2.
    const CItemAbilityFields melee = CItemAbilityFields::Of(*item.GetAbility(0));
    EXPECT_EQ(melee.m_type, CItemAbilityFields::TYPE_MELEE);
    EXPECT_EQ(melee.m_diceCount, 2);
    EXPECT_EQ(melee.m_diceSize, 4);
    EXPECT_EQ(melee.m_damageBonus, 1);
    EXPECT_EQ(melee.m_damageType, 3);
    EXPECT_EQ(melee.m_range, 1);
    EXPECT_EQ(melee.m_speed, 2);
    const CItemAbilityFields shot = CItemAbilityFields::Of(*item.GetAbility(1));
    EXPECT_EQ(shot.m_type, CItemAbilityFields::TYPE_RANGED);
    // The sign of the dice bonus must survive the stored field: "1d6-2" has to come back as -2 and
    // not as a large unsigned number.
    EXPECT_EQ(shot.m_damageBonus, -2);
    EXPECT_EQ(shot.m_range, 10);
}

// The swings an attack line gives are what the attack shows: the rest of 100 is the ready stance.
TEST_F(SampleItem, AnAttackLineGivesTheSwingsTheAttackShows) {
    std::string error;
    const auto bytes = BuildTextItem("type 28\nability melee 1d2 2 1 1\nattack 40 30 25\n", "FIST.itm.txt", error);
    ASSERT_TRUE(bytes.has_value()) << error;
    ServeBytes("FISTS", 1005, *bytes);
    CItem item(CResRef("FISTS"), 0, 0, 0, 0, 0);
    const Item_ability_st* ability = item.GetAbility(0);
    ASSERT_NE(ability, nullptr);
    // The three chances are laid end to end from 0. With 40 30 25, slash takes 0 to 39, backslash
    // 40 to 69 and jab 70 to 94, so the rolls tried here lie on the borders: 39 is the last slash,
    // 40 the first backslash, 94 the last jab and 95 the first roll past them.
    EXPECT_EQ(CGameSprite::SwingFor(39, *ability), CGameSprite::SEQ_ATTACK_SLASH);
    EXPECT_EQ(CGameSprite::SwingFor(40, *ability), CGameSprite::SEQ_ATTACK_BACKSLASH);
    EXPECT_EQ(CGameSprite::SwingFor(94, *ability), CGameSprite::SEQ_ATTACK_JAB);
    EXPECT_EQ(CGameSprite::SwingFor(95, *ability), CGameSprite::SEQ_READY) << "the five percent left";
}

TEST_F(SampleItem, ADescriptionGivesTheItemsPriceLooksAndEquippingEffects) {
    std::string error;
    // The text has two equip lines, and the special and resource lines come after the second one,
    // so the test can tell which effect they change. The unusable value shows that a number may be
    // written in hexadecimal.
    const auto bytes = BuildTextItem("type 10\nvalue 500\nweight 2\nname 30\nunusable 0x1000000\nstack 1\n"
                                     "lore 15\nanimation 4W\nequip 0 1 2 0 2 0\nequip 6 1 -1 0 2 0\n"
                                     "special 1\nresource SPHEAL\n",
                                     "RING01.itm.txt", error);
    ASSERT_TRUE(bytes.has_value()) << error;
    ServeBytes("RING01", 1005, *bytes);
    CItem item(CResRef("RING01"), 1, 0, 0, 0, CItem::FLAG_IDENTIFIED);
    EXPECT_EQ(item.GetBaseValue(), 500u);
    EXPECT_EQ(item.GetWeight(), 2u);
    EXPECT_EQ(item.GetGenericName(), 30u);
    EXPECT_EQ(item.GetNotUsableBy(), 0x1000000u);
    EXPECT_EQ(item.GetLoreValue(), 15);
    // The two letters are packed into one number with the first in the high byte: '4' is 0x34 and
    // 'W' is 0x57, which gives 0x3457.
    EXPECT_EQ(item.GetAnimationType(), ('4' << 8) | 'W');
    ASSERT_EQ(item.GetRes()->GetEquipedEffectNo(), 2);
    // The record is copied out and the copy is decoded, so whatever the decoder does with its
    // argument leaves the served item data as it was.
    Item_effect_st second = *item.GetRes()->GetEquipedEffect(1);
    CGameEffect* effect = CGameEffect::DecodeEffect(&second, CPoint(-1, -1), -1, CPoint(-1, -1), -1);
    ASSERT_NE(effect, nullptr);
    // The values follow the order of the equip line "6 1 -1 0 2 0": the opcode comes first, the
    // first parameter third and the timing fifth.
    EXPECT_EQ(effect->m_opcode, 6);
    EXPECT_EQ(effect->m_param1, -1);
    EXPECT_EQ(effect->m_timing, 2u);
    // The special and resource lines belong to the equip line above them, not the first one.
    EXPECT_EQ(effect->m_special, 1);
    EXPECT_EQ(effect->m_resource, CResRef("SPHEAL"));
    // The decoded effect belongs to the test, so it is released before the pointer is used again
    // for the other effect.
    delete effect;
    // The first equip line has no special or resource line of its own, so its effect must keep 0
    // and an invalid resource name. A value that leaked from the second effect would show here.
    Item_effect_st first = *item.GetRes()->GetEquipedEffect(0);
    effect = CGameEffect::DecodeEffect(&first, CPoint(-1, -1), -1, CPoint(-1, -1), -1);
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->m_special, 0);
    EXPECT_FALSE(effect->m_resource.IsValid());
    delete effect;
}

// The six animation values of an ability: the melee moves' chances and the launcher drawn.
TEST_F(SampleItem, AttackAndShootsLinesGiveTheAbilitysAnimationValues) {
    std::string error;
    const auto bytes = BuildTextItem("type 20\nability melee 1d8 3 1 2\nattack 40 30 30\n"
                                     "ability launcher 0d0 0 40 6 2 1\nshoots sling\n",
                                     "SW.itm.txt", error);
    ASSERT_TRUE(bytes.has_value()) << error;
    ServeBytes("SW1H01", 1005, *bytes);
    CItem item(CResRef("SW1H01"), 0, 0, 0, 0, 0);
    ASSERT_EQ(item.GetAbilityCount(), 2);
    const CItemAbilityFields melee = CItemAbilityFields::Of(*item.GetAbility(0));
    const CItemAbilityFields shot = CItemAbilityFields::Of(*item.GetAbility(1));
    // The attack line fills the first three of the six values and leaves the others 0, while
    // "shoots sling" sets the last to 1. Copying the six into a vector lets one comparison cover
    // them and print the whole row when it fails.
    EXPECT_EQ(std::vector<uint16_t>(melee.m_animationValues, melee.m_animationValues + 6),
              (std::vector<uint16_t>{40, 30, 30, 0, 0, 0}));
    EXPECT_EQ(std::vector<uint16_t>(shot.m_animationValues, shot.m_animationValues + 6),
              (std::vector<uint16_t>{0, 0, 0, 0, 0, 1}));
    // An attack or shoots line needs an ability above it, so either one as the first line is
    // refused there. The other rows fail on the second line for a missing third chance, a chance
    // of 300 and a launcher name that is not known.
    const struct {
        const char* text;
        const char* message;
    } bad[] = {
        {"attack 40 30 30\n", "I.itm.txt:1: an attack line follows the ability"},
        {"ability melee 1d4 2 1 0\nattack 40 30\n", "I.itm.txt:2: an attack line is"},
        {"ability melee 1d4 2 1 0\nattack 40 30 300\n", "I.itm.txt:2: an attack line is"},
        {"ability melee 1d4 2 1 0\nshoots spear\n", "I.itm.txt:2: a shoots line is"},
        {"shoots bow\n", "I.itm.txt:1: a shoots line follows the ability"},
    };
    for (const auto& c : bad) {
        EXPECT_FALSE(BuildTextItem(c.text, "I.itm.txt", error).has_value()) << c.text;
        // Searching backwards from position 0 can match only at the very start, so this asks
        // whether the error begins with the message. The rest of the error, such as the full form
        // of the line, may change without breaking the test.
        EXPECT_EQ(error.rfind(c.message, 0), 0u) << error;
    }
}

// A quick line puts the ability above it on that list of the action bar, with its button's icon;
// abilities without one stay off every list.
TEST_F(SampleItem, AQuickLineGivesTheAbilitysActionBarListAndIcon) {
    std::string error;
    // Three abilities cover the three cases: a list with an icon, a list without one, and no quick
    // line. The third ability follows a quick line but must not inherit its list, so its placement
    // stays 0, against 1 for weapon and 3 for item.
    const auto bytes = BuildTextItem("type 20\nability melee 1d8 3 1 2\nquick weapon IBLADE\n"
                                     "ability magical 0d0 0 0 0\nquick item\nability melee 1d4 3 1 2\n",
                                     "SW.itm.txt", error);
    ASSERT_TRUE(bytes.has_value()) << error;
    ServeBytes("SWQUICK", 1005, *bytes);
    CItem item(CResRef("SWQUICK"), 0, 0, 0, 0, 0);
    ASSERT_EQ(item.GetAbilityCount(), 3);
    EXPECT_EQ(CItemAbilityFields::Of(*item.GetAbility(0)).m_placement, 1);
    EXPECT_EQ(CItemAbilityFields::Of(*item.GetAbility(1)).m_placement, 3);
    EXPECT_EQ(CItemAbilityFields::Of(*item.GetAbility(2)).m_placement, 0);
    // The ability's icon, eight characters at 0x04.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(item.GetAbility(0)->m_bytes + 4), 6), "IBLADE");
    // A first byte of 0 means an empty icon name, which is what a quick line without an icon
    // leaves.
    EXPECT_EQ(item.GetAbility(1)->m_bytes[4], 0);
    // The refused lines are a quick line with no ability above it, an unknown list, a missing
    // list, and an icon name of eleven characters where the field holds eight.
    const struct {
        const char* text;
        const char* message;
    } bad[] = {
        {"quick weapon\n", "I.itm.txt:1: a quick line follows the ability"},
        {"ability melee 1d4 2 1 0\nquick shield\n", "I.itm.txt:2: a quick line is"},
        {"ability melee 1d4 2 1 0\nquick\n", "I.itm.txt:2: a quick line is"},
        {"ability melee 1d4 2 1 0\nquick weapon ICONTOOLONG\n", "I.itm.txt:2: a quick line is"},
    };
    for (const auto& c : bad) {
        EXPECT_FALSE(BuildTextItem(c.text, "I.itm.txt", error).has_value()) << c.text;
        EXPECT_EQ(error.rfind(c.message, 0), 0u) << error;
    }
}

TEST_F(SampleItem, AStoreDescriptionBecomesTheStoreItSays) {
    std::string error;
    // One stock line names its item in lower case, and the store must still know it as SW1H01. The
    // other gives "infinite" in place of a number, which is read back as CStore::STOCK_INFINITE.
    const auto bytes = BuildTextStore("# a smithy\nkind 0\nname 40\nflags 0x2000\nmarkups 150 50\ndepreciation 10\n"
                                      "lore 25\ncapacity 25\nbuys 20 10\nstock sw1h01 2\nstock RING01 infinite\n",
                                      "STORE01.sto.txt", error);
    ASSERT_TRUE(bytes.has_value()) << error;
    ServeBytes("STORE01", 1014, *bytes);
    // The store image holds the item's name, while type and value come from the item itself. The
    // sword is therefore served too, with type 20 for the buys line and value 20 for the price.
    ServeBytes("SW1H01", 1005, *BuildTextItem("type 20\nvalue 20\n", "SW.itm.txt", error));
    CStore store(CResRef("STORE01"));
    EXPECT_EQ(store.GetSellMarkup(), 150u);
    EXPECT_EQ(store.GetBuyMarkup(), 50u);
    EXPECT_EQ(store.GetDepreciation(), 10u);
    EXPECT_EQ(store.GetLore(), 25u);
    EXPECT_EQ(store.GetCapacity(), 25);
    ASSERT_EQ(store.GetItemCount(), 2);
    EXPECT_EQ(store.GetItemId(0), CResRef("SW1H01"));
    EXPECT_EQ(store.GetItemNumInStock(0), 2u);
    EXPECT_EQ(store.GetItemNumInStock(1), CStore::STOCK_INFINITE);
    // The sword's type 20 is on the buys line, so the store takes it. The price starts at the
    // second markup, 50 percent, and loses the depreciation of 10 for each of the two swords
    // already in stock: 50 - 20 = 30 percent, and 30 percent of 20 is 6.
    CItem sword(CResRef("SW1H01"), 1, 0, 0, 0, 0);
    EXPECT_TRUE(store.IsValidSellType(sword));
    EXPECT_EQ(store.GetItemSellValue(sword), 6u) << "50 less 2 x 10 percent of 20";

    // Several rows sit just past a limit: LONGNAME1 has nine characters where a resource name
    // holds eight, and 70000 does not fit in 16 bits. A known word with wrong values is told the
    // form of its line, while an unknown word such as "stable" gets the list of words expected.
    const struct {
        const char* text;
        const char* message;
    } cases[] = {
        {"markups 150\n", "S.sto.txt:1: a markups line is"},
        {"stock SW1H01 many\n", "S.sto.txt:1: a stock line is"},
        {"stock LONGNAME1 2\n", "S.sto.txt:1: a stock line is"},
        {"buys sword\n", "S.sto.txt:1: a buys line is"},
        {"kind 1\nkind 2\n", "S.sto.txt:2: \"kind\" is given twice"},
        {"stable 4\n", "S.sto.txt:1: expected kind"},
        {"rooms 4\n", "S.sto.txt:1: a rooms line is"},
        {"capacity 70000\n", "S.sto.txt:1: a capacity line is"},
        {"capacity\n", "S.sto.txt:1: a capacity line is"},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(BuildTextStore(c.text, "S.sto.txt", error).has_value()) << c.text;
        EXPECT_EQ(error.rfind(c.message, 0), 0u) << error;
    }
}

// These cases need no fixture: the text is refused before there is any image to serve, so neither
// resources nor an area come into play.
TEST(SampleItemText, ABadDescriptionNamesItsFileAndLine) {
    // Special and resource lines attach to the effect directly above them. In the case with equip,
    // ability and resource, the ability line in between ends the equip effect, so the resource on
    // the third line has nothing to belong to and is refused. The equip case with five values
    // lacks its sixth, and the second special line after one equip is refused as a repeat.
    const struct {
        const char* text;
        const char* message;
    } cases[] = {
        {"type 70000\n", "I.itm.txt:1: a type line is"},
        {"type 1\ntype 2\n", "I.itm.txt:2: \"type\" is given twice"},
        {"flags red\n", "I.itm.txt:1: a flags line is"},
        {"ability club 1d4 2 1 0\n", "I.itm.txt:1: an ability line is"},
        {"ability melee 1x4 2 1 0\n", "I.itm.txt:1: an ability line is"},
        {"ability melee 1d4 9 1 0\n", "I.itm.txt:1: an ability line is"},
        {"ability melee 1d4 2 1\n", "I.itm.txt:1: an ability line is"},
        {"colour 4\n", "I.itm.txt:1: expected type, flags, proficiency, ability"},
        {"value -1\n", "I.itm.txt:1: a value line is"},
        {"stack 70000\n", "I.itm.txt:1: a stack line is"},
        {"animation 4\n", "I.itm.txt:1: an animation line is"},
        {"equip 0 1 2 0 2\n", "I.itm.txt:1: an equip line is"},
        {"lore 1\nlore 2\n", "I.itm.txt:2: \"lore\" is given twice"},
        {"special 1\n", "I.itm.txt:1: a special line follows the effect"},
        {"equip 0 1 2 0 2 0\nability melee 1d4 2 1 0\nresource SPHEAL\n", "I.itm.txt:3: a resource line follows"},
        {"equip 0 1 2 0 2 0\nspecial one\n", "I.itm.txt:2: a special line is"},
        {"equip 0 1 2 0 2 0\nspecial 1\nspecial 2\n", "I.itm.txt:3: an effect has one special value"},
    };
    for (const auto& c : cases) {
        // The string is new for each case, so a message left by an earlier case cannot satisfy the
        // check below.
        std::string error;
        EXPECT_FALSE(BuildTextItem(c.text, "I.itm.txt", error).has_value()) << c.text;
        EXPECT_EQ(error.rfind(c.message, 0), 0u) << error;
    }
}

TEST_F(SampleItem, AScheduleBecomesTheFramesOfItsTicks) {
    std::string text = "# eleven rows\n";
    // A schedule needs exactly eleven rows. Row 3 is the one with frames, and the others hold a
    // single pause, so a mix-up of rows would show.
    for (int row = 0; row < 11; ++row)
        text += row == 3 ? "a..9.f\n" : ".\n";
    std::string error;
    const auto bytes = BuildTextSchedule(text, "RNDBASE1.rnd.txt", error);
    ASSERT_TRUE(bytes.has_value()) << error;
    ServeBytes("RNDBASE1", 1, *bytes);
    CGameAnimationType animation;
    // The second argument picks the row and the third the tick. Each character is one tick, a
    // hexadecimal digit for a frame or a dot for a pause: "a..9.f" gives 10 at tick 0, 9 at tick 3
    // and 15 at tick 5, and the dots give 0.
    EXPECT_EQ(animation.GetAttackFrameType(1, 3, 0), 10);
    EXPECT_EQ(animation.GetAttackFrameType(1, 3, 3), 9);
    EXPECT_EQ(animation.GetAttackFrameType(1, 3, 5), 15);
    EXPECT_EQ(animation.GetAttackFrameType(1, 3, 100), 0) << "a short row ends in pauses";
    EXPECT_EQ(animation.GetAttackFrameType(1, 4, 0), 0);

    // A wrong number of rows is a mistake of the whole file, so this message names the file
    // without a line.
    EXPECT_FALSE(BuildTextSchedule(".\n.\n", "R.rnd.txt", error).has_value());
    EXPECT_EQ(error, "R.rnd.txt: a schedule has 11 rows, one for each speed");
    // The text is wrong twice, with a letter that is no hexadecimal digit and one row in place of
    // eleven. The bad row is what gets reported.
    EXPECT_FALSE(BuildTextSchedule("ag\n", "R.rnd.txt", error).has_value());
    EXPECT_EQ(error.rfind("R.rnd.txt:1: a schedule row is", 0), 0u) << error;
}

TEST_F(SampleItem, ACreatureWieldsItsWeapon) {
    std::string error;
    // The last argument lists the item names a creature may use. The builder checks the weapon
    // against this list and not against served resources: the image is built here before SW1H01 is
    // served. The name matches although the text has it in lower case.
    const auto image =
        BuildTextCreature("hp 5\nweapon sw1h01\nattacks 5\nthac0 1\nac 3\n", "H.cre.txt", {}, error, {"SW1H01"});
    ASSERT_TRUE(image.has_value()) << error;
    // The creature image carries only the weapon's name, so the item has to be served before the
    // sprite that equips it is made.
    ServeBytes("SW1H01", 1005, *BuildTextItem("type 20\nability melee 1d8 3 1 2\n", "SW.itm.txt", error));
    auto* creature = new CGameSprite(image->data(), static_cast<int>(image->size()), 0, 0xFFFFFFFF, 0, 0, 0x7FFFFFFF,
                                     CPoint(10, 10), 0, 0);
    creature->AddToArea(m_area, CPoint(10, 10), 0, CGameObject::LIST_FRONT);
    EXPECT_EQ(creature->m_equipment.m_selectedWeapon, CGameSpriteEquipment::SLOT_WEAPON);
    ASSERT_NE(creature->m_equipment.m_items[CGameSpriteEquipment::SLOT_WEAPON], nullptr);
    EXPECT_EQ(creature->m_equipment.m_items[CGameSpriteEquipment::SLOT_WEAPON]->GetResRef(), CResRef("SW1H01"));
    // The three numbers are read from the derived stats after the creature has joined the area,
    // which shows that the description's values come through with the weapon in hand.
    EXPECT_EQ(creature->m_derivedStats.GetAtOffset(CDerivedStats::OFFSET_NUMBEROFATTACKS), 5);
    EXPECT_EQ(creature->m_derivedStats.GetAtOffset(CDerivedStats::OFFSET_THAC0), 1);
    EXPECT_EQ(creature->m_derivedStats.GetAtOffset(CDerivedStats::OFFSET_ARMORCLASS), 3);
    EXPECT_FALSE(BuildTextCreature("hp 5\nweapon NOSUCH\n", "H.cre.txt", {}, error, {"SW1H01"}).has_value());
    EXPECT_EQ(error, "H.cre.txt:2: the weapon NOSUCH is no items/<name>.itm.txt");
}

// A creature's colour ranges take the gradient rows its colours line gives.
TEST_F(SampleItem, AColoursLineGivesTheCreaturesGradientRows) {
    std::string error;
    const auto image = BuildTextCreature("hp 5\ncolours 92 1 2 12 90 91 3\n", "H.cre.txt", {}, error, {});
    ASSERT_TRUE(image.has_value()) << error;
    auto* creature = new CGameSprite(image->data(), static_cast<int>(image->size()), 0, 0xFFFFFFFF, 0, 0, 0x7FFFFFFF,
                                     CPoint(10, 10), 0, 0);
    EXPECT_EQ(std::vector<uint8_t>(creature->m_baseStats.m_colors, creature->m_baseStats.m_colors + 7),
              (std::vector<uint8_t>{92, 1, 2, 12, 90, 91, 3}));
    // This creature was never added to an area, so the test still owns it and deletes it. The
    // tests that call AddToArea do not delete theirs.
    delete creature;
    // The two bad lines have too few rows and a row of 256, one more than a byte can hold.
    for (const char* text : {"hp 5\ncolours 1 2 3\n", "hp 5\ncolours 1 2 3 4 5 6 256\n"}) {
        EXPECT_FALSE(BuildTextCreature(text, "H.cre.txt", {}, error, {}).has_value()) << text;
        EXPECT_EQ(error, "H.cre.txt:2: a colours line is \"colours <seven gradient rows 0 to 255>\"");
    }
}

TEST_F(SampleItem, AHurtCreatureCarriesItsQuickItemPotionAsAnItemButton) {
    std::string error;
    const auto potion = BuildTextItem("type 9\nstack 5\nability magical 0d0 0 0 0\nuse 5 1 1\neffect 17 1 8 0 1 0\n",
                                      "P.itm.txt", error);
    ASSERT_TRUE(potion.has_value()) << error;
    ServeBytes("POTHEALQ", 1005, *potion);
    ServeBytes("SW1H01", 1005, *BuildTextItem("type 20\nability melee 1d8 3 1 2\n", "SW.itm.txt", error));
    // Two numbers after hp give the present and the highest hit points, so "hp 4 20" makes a
    // wounded creature. The number after a quickitem name is the count of uses it starts with.
    const auto image = BuildTextCreature("hp 4 20\nquickitem POTHEALQ 2\nitem SW1H01\n", "D.cre.txt", {}, error,
                                         {"POTHEALQ", "SW1H01"});
    ASSERT_TRUE(image.has_value()) << error;
    auto* creature = new CGameSprite(image->data(), static_cast<int>(image->size()), 0, 0xFFFFFFFF, 0, 0, 0x7FFFFFFF,
                                     CPoint(10, 10), 0, 0);
    creature->AddToArea(m_area, CPoint(10, 10), 0, CGameObject::LIST_FRONT);
    EXPECT_EQ(creature->m_baseStats.m_hitPoints, 4);
    EXPECT_EQ(creature->m_baseStats.m_maxHitPointsBase, 20);
    // The quick item in the first quick-item slot with its uses, the next item line after it.
    const CItem* quick = creature->m_equipment.m_items[CGameSpriteEquipment::SLOT_MISC];
    ASSERT_NE(quick, nullptr);
    EXPECT_EQ(quick->GetResRef(), CResRef("POTHEALQ"));
    EXPECT_EQ(quick->GetUsageCount(0), 2);
    // The pack's item lands in the slot right after the quick item, because items fill the slots
    // in the order they are written.
    const CItem* packed = creature->m_equipment.m_items[CGameSpriteEquipment::SLOT_MISC + 1];
    ASSERT_NE(packed, nullptr);
    EXPECT_EQ(packed->GetResRef(), CResRef("SW1H01"));
    // The use line makes the ability one of the item list's: used on the drinker by an order.
    const std::vector<CButtonData> buttons =
        creature->GetItemUsages(CGameSpriteEquipment::SLOT_MISC, CGameSprite::QUICK_LIST_ITEM, 0);
    // The potion has one ability, so it gives one button. The button's count of 2 is the uses left
    // in the slot, and its target type of 5 is the first value of the use line.
    ASSERT_EQ(buttons.size(), 1u);
    EXPECT_EQ(buttons[0].m_abilityId.m_targetType, 5);
    EXPECT_EQ(buttons[0].m_abilityId.m_slot, CGameSpriteEquipment::SLOT_MISC);
    EXPECT_EQ(buttons[0].m_count, 2);
    const CItemAbilityFields fields = CItemAbilityFields::Of(*quick->GetAbility(0));
    EXPECT_EQ(fields.m_charges, 1);
    EXPECT_EQ(fields.m_depletion, 1);

    const struct {
        const char* text;
        const char* message;
    } refused[] = {
        {"hp 5\nitem SW1H01\nquickitem POTHEALQ\n", "D.cre.txt:3: the quick items come before the pack's items"},
        {"hp 5\nquickitem POTHEALQ\nquickitem POTHEALQ\nquickitem POTHEALQ\nquickitem POTHEALQ\n",
         "D.cre.txt:5: a creature has 3 quick-item slots"},
        {"hp 5\nquickitem POTHEALQ 0\n", "D.cre.txt:2: a quickitem line is"},
        {"hp 5\nquickitem NOSUCH\n", "D.cre.txt:2: the item NOSUCH is no items/<name>.itm.txt"},
    };
    for (const auto& c : refused) {
        EXPECT_FALSE(BuildTextCreature(c.text, "D.cre.txt", {}, error, {"POTHEALQ", "SW1H01"}).has_value()) << c.text;
        EXPECT_EQ(error.rfind(c.message, 0), 0u) << c.text << " gave: " << error;
    }
    // A use line needs an ability above it, and "use 5 1 4" is refused for its third value, since
    // the same line with 1 there was accepted for the potion.
    EXPECT_FALSE(BuildTextItem("type 9\nuse 5 1 1\n", "P.itm.txt", error).has_value());
    EXPECT_EQ(error, "P.itm.txt:2: a use line follows the ability it belongs to");
    EXPECT_FALSE(BuildTextItem("ability magical 0d0 0 0 0\nuse 5 1 4\n", "P.itm.txt", error).has_value());
    EXPECT_EQ(error.rfind("P.itm.txt:2: a use line is", 0), 0u) << error;
}

// An ammo line fills the first quiver slot with a stack of that many; a bow in the weapon slot
// then shoots it.
TEST_F(SampleItem, AnAmmoLineFillsTheFirstQuiverSlot) {
    std::string error;
    ServeBytes("BOW", 1005, *BuildTextItem("type 15\nability launcher 0d0 0 40 6 2 1\n", "BOW.itm.txt", error));
    ServeBytes("ARROW", 1005, *BuildTextItem("type 5\nability ranged 1d6 1 40 0 2 1\n", "ARROW.itm.txt", error));
    // The number after the ammunition's name becomes the usage count of the stack, here 20. Both
    // bow and arrow must be in the list of known items, or the builder refuses the line that names
    // the absent one.
    const auto image = BuildTextCreature("hp 5\nweapon BOW\nammo ARROW 20\n", "B.cre.txt", {}, error, {"BOW", "ARROW"});
    ASSERT_TRUE(image.has_value()) << error;
    auto* creature = new CGameSprite(image->data(), static_cast<int>(image->size()), 0, 0xFFFFFFFF, 0, 0, 0x7FFFFFFF,
                                     CPoint(10, 10), 0, 0);
    creature->AddToArea(m_area, CPoint(10, 10), 0, CGameObject::LIST_FRONT);
    const CItem* quiver = creature->m_equipment.m_items[CGameSpriteEquipment::SLOT_AMMO];
    ASSERT_NE(quiver, nullptr);
    EXPECT_EQ(quiver->GetResRef(), CResRef("ARROW"));
    EXPECT_EQ(quiver->GetUsageCount(0), 20);
    // A creature may have one ammo line, so a second is refused as a repeat even with the same
    // arrow. Quick items differ: their line may be repeated until the slots are full.
    const struct {
        const char* text;
        const char* message;
    } refused[] = {
        {"hp 5\nammo ARROW 0\n", "B.cre.txt:2: an ammo line is"},
        {"hp 5\nammo NOSUCH\n", "B.cre.txt:2: the ammunition NOSUCH is no items/<name>.itm.txt"},
        {"hp 5\nammo ARROW\nammo ARROW\n", "B.cre.txt:3: \"ammo\" is given twice"},
    };
    for (const auto& c : refused) {
        EXPECT_FALSE(BuildTextCreature(c.text, "B.cre.txt", {}, error, {"BOW", "ARROW"}).has_value()) << c.text;
        EXPECT_EQ(error.rfind(c.message, 0), 0u) << c.text << " gave: " << error;
    }
}

TEST_F(SampleItem, ASpellDescriptionBecomesTheSpellItSays) {
    std::string error;
    // Each effect line joins the nearest ability above it, so the first ability gets one effect
    // and the second gets two. The numbers of "ability 4 0xFFFF 5 3 7" are target type, range,
    // lowest level, casting time and projectile.
    const auto bytes = BuildTextSpell("# a bolt\nname 20\ntype 1\nlevel 2\nflags 0x4000\n"
                                      "ability 1 30 1 0 1\neffect 12 2 6 0x80000 1 0\n"
                                      "ability 4 0xFFFF 5 3 7\neffect 17 1 -3 0 0 60\neffect 139 2 0 0 1 0\n",
                                      "B.spl.txt", error);
    ASSERT_TRUE(bytes.has_value()) << error;
    ServeBytes("SPWI201", 1006, *bytes);
    CSpell spell{CResRef("SPWI201")};
    // The spell's data is demanded before its fields are read, and the test stops here if there is
    // none.
    ASSERT_NE(spell.Demand(), nullptr);
    EXPECT_EQ(spell.GetGenericName(), 20u);
    EXPECT_EQ(spell.GetCasterType(), CSpell::TYPE_WIZARD);
    EXPECT_EQ(spell.GetLevel(), 2);
    EXPECT_EQ(spell.GetItemFlags(), 0x4000u);
    ASSERT_EQ(spell.GetAbilityCount(), 2);
    const Spell_ability_st* second = spell.GetAbility(1);
    EXPECT_EQ(CSpell::AbilityTargetType(second), 4);
    // 0xFFFF fills the 16 bits of the range and must come back as 65535, not as -1.
    EXPECT_EQ(CSpell::AbilityRange(second), 0xFFFF);
    EXPECT_EQ(CSpell::AbilityMinLevel(second), 5);
    EXPECT_EQ(CSpell::AbilityCastingTime(second), 3);
    EXPECT_EQ(CSpell::AbilityProjectile(second), 7);
    EXPECT_EQ(CSpell::AbilityEffectCount(second), 2) << "effects belong to the ability above them";
    // The first index picks the ability and the second the effect within it, both from 0. The
    // caller owns the effect returned and deletes it. The line "effect 12 2 6 0x80000 1 0" gives
    // opcode, target and the two parameters, followed by timing and duration.
    CGameEffect* bolt = spell.GetAbilityEffect(0, 0, nullptr);
    ASSERT_NE(bolt, nullptr);
    EXPECT_EQ(bolt->m_opcode, 12);
    EXPECT_EQ(bolt->m_target, 2);
    EXPECT_EQ(bolt->m_param1, 6);
    EXPECT_EQ(bolt->m_param2, 0x80000);
    delete bolt;
    // Effect numbers start again at 0 for each ability, so this is the first effect of the second
    // ability, "17 1 -3 0 0 60", with a negative parameter and a duration of 60.
    CGameEffect* timed = spell.GetAbilityEffect(1, 0, nullptr);
    ASSERT_NE(timed, nullptr);
    EXPECT_EQ(timed->m_param1, -3);
    EXPECT_EQ(timed->m_duration, 60);
    delete timed;
}

TEST(SampleSpellText, ABadDescriptionNamesItsFileAndLine) {
    // The missing ability is reported without a line, since no single line is at fault. The target
    // type 256 is refused because it does not fit in a byte, and the five-value effect line lacks
    // its duration.
    const struct {
        const char* text;
        const char* message;
    } cases[] = {
        {"type 1\n", "S.spl.txt: a spell has at least one ability"},
        {"effect 12 2 6 0 1 0\n", "S.spl.txt:1: an effect line follows the ability"},
        {"ability 1 30 1 0\n", "S.spl.txt:1: an ability line is"},
        {"ability 256 30 1 0 1\n", "S.spl.txt:1: an ability line is"},
        {"ability 1 30 1 0 1\neffect 12 2 6 0 1\n", "S.spl.txt:2: an effect line is"},
        {"level 1\nlevel 2\n", "S.spl.txt:2: \"level\" is given twice"},
        {"school 3\n", "S.spl.txt:1: expected name, type, level, flags, ability, effect, resource or dice"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(BuildTextSpell(c.text, "S.spl.txt", error).has_value()) << c.text;
        EXPECT_EQ(error.rfind(c.message, 0), 0u) << error;
    }
}

TEST_F(SampleItem, ACreatureKnowsAndHasMemorisedItsSpell) {
    std::string error;
    const auto image = BuildTextCreature("hp 5\nclass 1\nspell spwi101\n", "W.cre.txt", {}, error, {}, {"SPWI101"});
    ASSERT_TRUE(image.has_value()) << error;
    // The spell is served after the creature image is built, which works because the builder looks
    // only at the list of spell names it is given. It must be there before the sprite is asked
    // about the spell.
    ServeBytes("SPWI101", 1006, *BuildTextSpell("type 1\nlevel 1\nability 1 30 1 0 1\n", "B.spl.txt", error));
    auto* creature = new CGameSprite(image->data(), static_cast<int>(image->size()), 0, 0xFFFFFFFF, 0, 0, 0x7FFFFFFF,
                                     CPoint(10, 10), 0, 0);
    creature->AddToArea(m_area, CPoint(10, 10), 0, CGameObject::LIST_FRONT);
    // The two calls ask different things: whether the creature knows the spell, and whether it has
    // it memorised. One spell line has to give both.
    EXPECT_EQ(creature->HaveKnownSpell("SPWI101"), 1);
    EXPECT_EQ(creature->HaveSpell("SPWI101"), 1);
    EXPECT_FALSE(BuildTextCreature("hp 5\nspell NOSUCH\n", "W.cre.txt", {}, error, {}, {"SPWI101"}).has_value());
    EXPECT_EQ(error, "W.cre.txt:2: the spell NOSUCH is no spells/<name>.spl.txt");
}

TEST_F(SampleItem, ACreatureMemorisesASpellAsOftenAsGivenAndResistsFire) {
    std::string error;
    const auto image =
        BuildTextCreature("hp 5\nspell SPWI101 2\nresistfire 50\n", "W.cre.txt", {}, error, {}, {"SPWI101"});
    ASSERT_TRUE(image.has_value()) << error;
    CCreatureFileHeader header{};
    // The header's fields begin after the first eight bytes of the image. They are copied out,
    // because the byte buffer need not be aligned for the structure.
    std::memcpy(&header, image->data() + 8, sizeof header);
    EXPECT_EQ(header.m_resist[0], 50);
    // The bad values lie just outside what is accepted: 0 and 10 for the count of a memorised
    // spell, and 128 and -129 for the resistance, one past each end of a signed byte.
    for (const char* text : {"hp 5\nspell SPWI101 0\n", "hp 5\nspell SPWI101 10\n", "hp 5\nresistfire 128\n",
                             "hp 5\nresistfire -129\n", "hp 5\nresistfire fire\n"})
        EXPECT_FALSE(BuildTextCreature(text, "W.cre.txt", {}, error, {}, {"SPWI101"}).has_value()) << text;
    const auto negative = BuildTextCreature("hp 5\nresistfire -20\n", "W.cre.txt", {}, error, {}, {});
    ASSERT_TRUE(negative.has_value()) << error;
    std::memcpy(&header, negative->data() + 8, sizeof header);
    // A negative resistance is allowed and keeps its sign in the header.
    EXPECT_EQ(header.m_resist[0], -20);
}

TEST_F(SampleItem, ACreatureKnowsEverySpellGivenAndTakesItsSavingThrows) {
    std::string error;
    const std::vector<std::string> spells = {"SPWI101", "SPWI104"};
    // The first spell has a count and the second has none, so both forms of the line are covered
    // in one creature.
    const auto image = BuildTextCreature("hp 5\nclass 1\nspell SPWI101 2\nspell SPWI104\nsaves 1 2 3 4 5\n",
                                         "W.cre.txt", {}, error, {}, spells);
    ASSERT_TRUE(image.has_value()) << error;
    for (const char* name : {"SPWI101", "SPWI104"})
        ServeBytes(name, 1006, *BuildTextSpell("type 1\nlevel 1\nability 1 30 1 0 1\n", "B.spl.txt", error));
    auto* creature = new CGameSprite(image->data(), static_cast<int>(image->size()), 0, 0xFFFFFFFF, 0, 0, 0x7FFFFFFF,
                                     CPoint(10, 10), 0, 0);
    creature->AddToArea(m_area, CPoint(10, 10), 0, CGameObject::LIST_FRONT);
    for (const char* name : {"SPWI101", "SPWI104"}) {
        EXPECT_EQ(creature->HaveKnownSpell(name), 1) << name;
        // The answer is 1 for both spells although SPWI101 is memorised twice: the call tells
        // whether the spell is there, not how many times.
        EXPECT_EQ(creature->HaveSpell(name), 1) << name;
    }
    CCreatureFileHeader header{};
    std::memcpy(&header, image->data() + 8, sizeof header);
    EXPECT_EQ(std::vector<int>(std::begin(header.m_saveVs), std::end(header.m_saveVs)),
              (std::vector<int>{1, 2, 3, 4, 5}));
    const CDerivedStats& stats = creature->GetActiveStats();
    // The five numbers keep their order up to the active stats: the first, 1, is the save against
    // death and the last, 5, the save against spells.
    EXPECT_EQ(stats.GetAtOffset(CDerivedStats::OFFSET_SAVEVSDEATH), 1);
    EXPECT_EQ(stats.GetAtOffset(CDerivedStats::OFFSET_SAVEVSSPELL), 5);

    // Without a saves line the creature saves against nothing.
    const auto plain = BuildTextCreature("hp 5\n", "W.cre.txt", {}, error, {}, {});
    ASSERT_TRUE(plain.has_value()) << error;
    std::memcpy(&header, plain->data() + 8, sizeof header);
    EXPECT_EQ(std::vector<int>(std::begin(header.m_saveVs), std::end(header.m_saveVs)),
              (std::vector<int>{20, 20, 20, 20, 20}));

    // The repeated spell is found although its second line is in lower case and has a count, and
    // the message gives the name in capitals. A saves line needs five values, and 21 is one more
    // than the 20 that stands for no save.
    const struct {
        const char* text;
        const char* message;
    } cases[] = {
        {"hp 5\nspell SPWI101\nspell spwi101 2\n", "W.cre.txt:3: the spell SPWI101 is given twice"},
        {"hp 5\nsaves 1 2 3 4\n", "W.cre.txt:2: a saves line is"},
        {"hp 5\nsaves 1 2 3 4 21\n", "W.cre.txt:2: a saves line is"},
        {"hp 5\nsaves 1 2 3 4 5\nsaves 1 2 3 4 5\n", "W.cre.txt:3: \"saves\" is given twice"},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(BuildTextCreature(c.text, "W.cre.txt", {}, error, {}, spells).has_value()) << c.text;
        EXPECT_EQ(error.rfind(c.message, 0), 0u) << c.text << " gave: " << error;
    }
}

TEST_F(SampleItem, AnEffectLineMayGiveTheSavingThrowItAllows) {
    std::string error;
    // The first effect has a seventh value, the saving throw, and the second stops after six. Both
    // forms are valid side by side in one ability.
    const auto bytes = BuildTextSpell("type 1\nability 1 30 1 0 1\neffect 12 2 6 0x80000 1 0 1\neffect 12 2 6 0 1 0\n",
                                      "R.spl.txt", error);
    ASSERT_TRUE(bytes.has_value()) << error;
    ServeBytes("SPWI104", 1006, *bytes);
    CSpell spell{CResRef("SPWI104")};
    ASSERT_NE(spell.Demand(), nullptr);
    CGameEffect* saved = spell.GetAbilityEffect(0, 0, nullptr);
    CGameEffect* plain = spell.GetAbilityEffect(0, 1, nullptr);
    ASSERT_NE(saved, nullptr);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(saved->m_saveType, 1) << "against spells";
    EXPECT_EQ(saved->m_param2, 0x80000);
    EXPECT_EQ(plain->m_saveType, 0) << "no save without the field";
    delete saved;
    delete plain;
    // An effect line takes six to eight values. The bad ones have a ninth value, an eighth of 256
    // that does not fit in a byte, a negative save and a word where a number belongs.
    for (const char* text : {"type 1\nability 1 30 1 0 1\neffect 12 2 6 0 1 0 1 2 3\n",
                             "type 1\nability 1 30 1 0 1\neffect 12 2 6 0 1 0 1 256\n",
                             "type 1\nability 1 30 1 0 1\neffect 12 2 6 0 1 0 -1\n",
                             "type 1\nability 1 30 1 0 1\neffect 12 2 6 0 1 0 spell\n"}) {
        EXPECT_FALSE(BuildTextSpell(text, "R.spl.txt", error).has_value()) << text;
        EXPECT_EQ(error.rfind("R.spl.txt:3: an effect line is", 0), 0u) << error;
    }
}

TEST_F(SampleItem, AnEffectLineMayGiveItsPowerAndACreatureWearsItsRing) {
    std::string error;
    const auto spell =
        BuildTextSpell("type 1\nlevel 1\nability 1 30 1 0 1\neffect 12 2 6 0 1 0 0 1\n", "T.spl.txt", error);
    ASSERT_TRUE(spell.has_value()) << error;
    ServeBytes("SPTURNT", 1006, *spell);
    CSpell bolt{CResRef("SPTURNT")};
    ASSERT_NE(bolt.Demand(), nullptr);
    CGameEffect* effect = bolt.GetAbilityEffect(0, 0, nullptr);
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->m_power, 1) << "the level a level protection matches";
    EXPECT_EQ(effect->m_saveType, 0);
    delete effect;

    // A ring worn from the start: its equipping effect (armour class bettered by 2) is the
    // creature's as soon as it is made.
    const auto ring = BuildTextItem("type 10\nequip 0 1 2 0 2 0\n", "R.itm.txt", error);
    ASSERT_TRUE(ring.has_value()) << error;
    ServeBytes("RINGTRNT", 1005, *ring);
    // The ring is named in lower case here and served in capitals, and must still be found when
    // the creature puts it on.
    const auto image = BuildTextCreature("hp 5\nac 10\nring ringtrnt\n", "H.cre.txt", {}, error, {"RINGTRNT"});
    ASSERT_TRUE(image.has_value()) << error;
    auto* creature = new CGameSprite(image->data(), static_cast<int>(image->size()), 0, 0xFFFFFFFF, 0, 0, 0x7FFFFFFF,
                                     CPoint(10, 10), 0, 0);
    creature->AddToArea(m_area, CPoint(10, 10), 0, CGameObject::LIST_FRONT);
    ASSERT_NE(creature->m_equipment.m_items[CGameSpriteEquipment::SLOT_RING_LEFT], nullptr);
    EXPECT_EQ(creature->m_equipment.m_items[CGameSpriteEquipment::SLOT_RING_LEFT]->GetResRef(), CResRef("RINGTRNT"));
    bool worn = false;
    // GetNext returns the effect at the position and moves the position on, so the loop needs no
    // step of its own and ends when the position becomes null. Opcode 0 with first parameter 2
    // identifies the ring's line "equip 0 1 2 0 2 0".
    for (POSITION pos = creature->m_equippedEffects.GetHeadPosition(); pos != nullptr;) {
        const CGameEffect* effect = creature->m_equippedEffects.GetNext(pos);
        worn = worn || (effect->m_opcode == 0 && effect->m_param1 == 2);
    }
    EXPECT_TRUE(worn) << "the ring's armour class effect is on the equipped list";
    // The ring is checked against the list of known items in the same way as a weapon, and the
    // message calls it a ring.
    EXPECT_FALSE(BuildTextCreature("hp 5\nring NOSUCH\n", "H.cre.txt", {}, error, {"RINGTRNT"}).has_value());
    EXPECT_EQ(error, "H.cre.txt:2: the ring NOSUCH is no items/<name>.itm.txt");
}
