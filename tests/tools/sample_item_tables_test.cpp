// The sample's item tables as the engine finds them in the installation the build makes: the slot
// kinds and sounds of the item types above the built-in ones ("ITEMTYPE"), and the item with a
// dialogue that the inventory's use button starts ("itemDial").
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "SampleInstallationTest.h"
#include "core/QuDimm.h"
#include "creature/citem.h"
#include "rules/crulecells.h"
#include "rules/cruletables.h"

namespace {

constexpr int TYPE_DIALOG = 1011;
// The item file flag of an item with a dialogue of its own, and of one the story needs, which
// stores refuse.
constexpr uint32_t FLAG_DIALOG = 0x800;
constexpr uint32_t FLAG_CRITICAL = 0x1;
// Slot kinds of the item-type table: the amulet's and a quick item's.
constexpr int SLOT_AMULET = 0;
constexpr int SLOT_QUICK_ITEM = 15;

// Items are read as the game reads them, through the application's resource types.
class SampleItemTables : public CSampleInstallationAppTest {};

} // namespace

TEST_F(SampleItemTables, TypesPastTheBuiltInOnesTakeTheirSlotFromTheTable) {
    const CRuleTables rules;
    ASSERT_GT(rules.m_itemType.m_rowCount, 0) << "the installation has no ITEMTYPE";
    EXPECT_EQ(rules.GetItemTypeSlot(39), SLOT_AMULET);
    EXPECT_EQ(rules.GetItemTypeSlot(40), SLOT_QUICK_ITEM);
    // The table names no sound of its own: every type, with a row or without, keeps its built-in
    // take and drop sounds ("0" is no entry), rather than a sound named by the table's default.
    for (int type : {10, 39, 40, 41}) {
        SCOPED_TRACE(type);
        EXPECT_EQ(rules.GetItemTakeSound(type), CResRef("0"));
        EXPECT_EQ(rules.GetItemDropSound(type), CResRef("0"));
    }
    // The built-in types keep their built-in slot rules: the table gives them no slot kind, since a
    // kind the table gives is the only slot an item of that type fits (a short sword, type 20,
    // would fit nowhere but the neck).
    for (int type = 0; type <= 38; ++type) {
        SCOPED_TRACE(type);
        EXPECT_EQ(rules.FindItemTypeSlot(type), -1);
    }
    // The charm is of the first such type, and so is worn at the neck.
    CItem charm(CResRef("CHARM"), 0, 0, 0, 0, 0);
    EXPECT_EQ(charm.GetItemType(), 39);
    EXPECT_EQ(rules.GetItemTypeSlot(charm.GetItemType()), SLOT_AMULET);
    EXPECT_EQ(Text(charm.GetGenericName()), "Charm");
}

TEST_F(SampleItemTables, TheSpeakingStoneHasADialogueAndAUseButtonLabel) {
    const CRuleTables rules;
    CItem stone(CResRef("SPEAKSTN"), 0, 0, 0, 0, 0);
    EXPECT_EQ(Text(stone.GetGenericName()), "Speaking stone");
    EXPECT_NE(stone.GetFlagsFile() & FLAG_DIALOG, 0u) << "the use button starts its dialogue";
    const CString file = rules.m_itemDialog.GetAt(CString("FILE"), CString("SPEAKSTN"));
    EXPECT_EQ(file, CString("SPEAKSTD"));
    EXPECT_TRUE(dimmResourceExists(file, TYPE_DIALOG)) << "the dialogue it names is installed";
    const CString label = rules.m_itemDialog.GetAt(CString("LABEL"), CString("SPEAKSTN"));
    EXPECT_EQ(Text(static_cast<unsigned int>(std::strtoul(label, nullptr, 10))), "Listen");
    // An item without a row has no dialogue to start.
    EXPECT_EQ(rules.m_itemDialog.GetAt(CString("FILE"), CString("SW1H01")), rules.m_itemDialog.m_defaultValue);
}

TEST_F(SampleItemTables, TheQuestsKeyIsAnItemStoresRefuse) {
    CItem key(CResRef("GATEKEY"), 0, 0, 0, 0, 0);
    ASSERT_NE(key.GetGenericName(), 0u) << "no gate key in the installation";
    EXPECT_NE(key.GetFlagsFile() & FLAG_CRITICAL, 0u);
}

// The weapon creation puts in a new character's hand is one its class may train: each class's start weapon is a short
// sword (item type 19), whose proficiency the creation's proficiency panel offers that class. The cleric, whose only
// weapon to train is the mace, is left out.
TEST_F(SampleItemTables, EveryClassButTheClericMayTrainTheWeaponItStartsWith) {
    constexpr uint16_t SHORT_SWORD_TYPE = 19;
    const CRuleTables rules;
    const int shortSword =
        static_cast<int>(CRuleCell::Decimal(rules.m_weaponProficiencies.GetAt(CString("ID"), CString("SHORT_SWORD"))));
    ASSERT_GT(shortSword, 0) << "the proficiency table has no short sword";
    const struct {
        unsigned char classId;
        const char* key;
    } classes[] = {{2, "FIGHTER"}, {1, "MAGE"}, {12, "RANGER"}};
    for (const auto& c : classes) {
        SCOPED_TRACE(c.key);
        const CResRef weapon = rules.GetStartWeapon(c.classId);
        ASSERT_NE(weapon, CResRef()) << "no start weapon";
        CItem item(weapon, 0, 0, 0, 0, 0);
        EXPECT_EQ(item.GetItemType(), SHORT_SWORD_TYPE) << static_cast<const char*>(weapon.GetResRefStr());
        EXPECT_GE(rules.GetClassProficiency(c.classId, c.classId, c.classId, 0, shortSword, 0x4000), 1);
    }
}
