// The sample's item and round-schedule descriptions: good ones read back through the engine's
// item and animation readers, bad ones refused with the file, the line and what is wrong; and a
// creature's weapon line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "WorldTest.h"
#include "animation/objanimation.h"
#include "creature/citem.h"
#include "creature/objcreature.h"
#include "sample_creatures.h"
#include "sample_items.h"

namespace {

class SampleItem : public CWorldTest {
  protected:
    static void ServeBytes(const char* name, int type, const std::vector<uint8_t>& bytes) {
        Serve(name, type, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    }
};

} // namespace

TEST_F(SampleItem, ADescriptionBecomesTheItemItSays) {
    std::string error;
    const auto bytes = BuildTextItem("# a sword\ntype 20\nflags 0x4\nproficiency 90\n"
                                     "ability melee 2d4+1 3 1 2\nability ranged 1d6-2 4 10 0\n",
                                     "SW.itm.txt", error);
    ASSERT_TRUE(bytes.has_value()) << error;
    ServeBytes("SW1H01", 1005, *bytes);
    CItem item(CResRef("SW1H01"), 0, 0, 0, 0, 0);
    EXPECT_EQ(item.GetItemType(), 20);
    EXPECT_EQ(item.GetFlagsFile(), 0x4u);
    EXPECT_EQ(item.GetProficiencyType(), 90);
    ASSERT_EQ(item.GetAbilityCount(), 2);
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
    EXPECT_EQ(shot.m_damageBonus, -2);
    EXPECT_EQ(shot.m_range, 10);
}

TEST(SampleItemText, ABadDescriptionNamesItsFileAndLine) {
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
        {"weight 4\n", "I.itm.txt:1: expected type, flags, proficiency or ability"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(BuildTextItem(c.text, "I.itm.txt", error).has_value()) << c.text;
        EXPECT_EQ(error.rfind(c.message, 0), 0u) << error;
    }
}

TEST_F(SampleItem, AScheduleBecomesTheFramesOfItsTicks) {
    std::string text = "# eleven rows\n";
    for (int row = 0; row < 11; ++row)
        text += row == 3 ? "a..9.f\n" : ".\n";
    std::string error;
    const auto bytes = BuildTextSchedule(text, "RNDBASE1.rnd.txt", error);
    ASSERT_TRUE(bytes.has_value()) << error;
    ServeBytes("RNDBASE1", 1, *bytes);
    CGameAnimationType animation;
    EXPECT_EQ(animation.GetAttackFrameType(1, 3, 0), 10);
    EXPECT_EQ(animation.GetAttackFrameType(1, 3, 3), 9);
    EXPECT_EQ(animation.GetAttackFrameType(1, 3, 5), 15);
    EXPECT_EQ(animation.GetAttackFrameType(1, 3, 100), 0) << "a short row ends in pauses";
    EXPECT_EQ(animation.GetAttackFrameType(1, 4, 0), 0);

    EXPECT_FALSE(BuildTextSchedule(".\n.\n", "R.rnd.txt", error).has_value());
    EXPECT_EQ(error, "R.rnd.txt: a schedule has 11 rows, one for each speed");
    EXPECT_FALSE(BuildTextSchedule("ag\n", "R.rnd.txt", error).has_value());
    EXPECT_EQ(error.rfind("R.rnd.txt:1: a schedule row is", 0), 0u) << error;
}

TEST_F(SampleItem, ACreatureWieldsItsWeapon) {
    std::string error;
    const auto image =
        BuildTextCreature("hp 5\nweapon sw1h01\nattacks 5\nthac0 1\nac 3\n", "H.cre.txt", {}, error, {"SW1H01"});
    ASSERT_TRUE(image.has_value()) << error;
    ServeBytes("SW1H01", 1005, *BuildTextItem("type 20\nability melee 1d8 3 1 2\n", "SW.itm.txt", error));
    auto* creature = new CGameSprite(image->data(), static_cast<int>(image->size()), 0, 0xFFFFFFFF, 0, 0, 0x7FFFFFFF,
                                     CPoint(10, 10), 0, 0);
    creature->AddToArea(m_area, CPoint(10, 10), 0, CGameObject::LIST_FRONT);
    EXPECT_EQ(creature->m_equipment.m_selectedWeapon, CGameSpriteEquipment::SLOT_WEAPON);
    ASSERT_NE(creature->m_equipment.m_items[CGameSpriteEquipment::SLOT_WEAPON], nullptr);
    EXPECT_EQ(creature->m_equipment.m_items[CGameSpriteEquipment::SLOT_WEAPON]->GetResRef(), CResRef("SW1H01"));
    EXPECT_EQ(creature->m_derivedStats.GetAtOffset(CDerivedStats::OFFSET_NUMBEROFATTACKS), 5);
    EXPECT_EQ(creature->m_derivedStats.GetAtOffset(CDerivedStats::OFFSET_THAC0), 1);
    EXPECT_EQ(creature->m_derivedStats.GetAtOffset(CDerivedStats::OFFSET_ARMORCLASS), 3);
    EXPECT_FALSE(BuildTextCreature("hp 5\nweapon NOSUCH\n", "H.cre.txt", {}, error, {"SW1H01"}).has_value());
    EXPECT_EQ(error, "H.cre.txt:2: the weapon NOSUCH is no items/<name>.itm.txt");
}
