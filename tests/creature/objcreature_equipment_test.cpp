#include "CreatureFileTest.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

namespace {

using T = CAIObjectType;

class CreatureEquipment : public CCreatureFileTest {
  protected:
    // The item names of the slots, "(none)" for empty ones.
    static std::vector<std::string> Slots(const CGameSprite& sprite) {
        std::vector<std::string> names;
        for (const CItem* item : sprite.m_equipment.m_items)
            names.push_back(ItemName(item));
        return names;
    }
    // A two-machine session in which this machine is the client (player 9) and the host is 7.
    void OpenClientSession() {
        CNetwork& network = g_pKorvanQuorin->m_cNetwork;
        network.AddPlayerToList(7, "host", 0, 1);
        network.AddPlayerToList(9, "client", 0, 1);
        network.m_bSessionOpen = 1;
        network.m_nHostSlot = 0;
        network.m_bHosting = 0;
        network.m_idLocalPlayer = 9;
    }
};

TEST_F(CreatureEquipment, EverySlotWordFillsItsSlotAndIsWrittenBackToIt) {
    ServeItem("FIST");
    CCreatureWriter writer;
    writer.m_header.m_stats.m_hitPoints = 1;
    for (int word = 0; word < 38; ++word) {
        char name[9];
        snprintf(name, sizeof name, "IW%02d", word);
        ServeItem(name, 0, 1, 1);
        writer.Item(word, CreatureItem(name, static_cast<uint16_t>(word)));
    }
    std::unique_ptr<CGameSprite> sprite = Make(writer.Build());
    // helmet, armour, shield, gauntlets, rings, amulet, belt, boots; weapons; quivers; cloak;
    // quick items and inventory.
    const int slotOfWord[38] = {6,  1,  9,  5,  7,  8,  0,  2,  3,  35, 36, 37, 38, 11, 12, 13, 14, 4,  15,
                                16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34};
    const std::vector<std::string> slots = Slots(*sprite);
    for (int word = 0; word < 38; ++word) {
        char name[9];
        snprintf(name, sizeof name, "IW%02d", word);
        EXPECT_EQ(slots[slotOfWord[word]], name) << "word " << word;
        EXPECT_EQ(sprite->m_equipment.m_items[slotOfWord[word]]->GetUsageCount(0), word);
    }
    EXPECT_EQ(slots[10], "FIST");
    // Only the worn slots (words 0..8 and the cloak) apply their equipping effects.
    EXPECT_EQ(sprite->m_equippedEffects.GetCount(), 10);

    const std::vector<uint8_t> written = Write(*sprite);
    const CCreatureFileEquipment table = SlotsOf(written);
    const uint32_t items = U32At(written, 0x2BC);
    ASSERT_EQ(U32At(written, 0x2C0), 38u);
    for (int word = 0; word < 38; ++word) {
        char name[9];
        snprintf(name, sizeof name, "IW%02d", word);
        ASSERT_LT(table.m_words[word], 38);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(&written[items + 20 * table.m_words[word]]), 4),
                  std::string(name, 4))
            << "word " << word;
    }
}

TEST_F(CreatureEquipment, ACreatureWithoutItemsFightsWithItsFist) {
    Serve2DA("MONKFIST",
             C2DAWriter("MFIST1", {"ITEM"}).Row("1", {"MFIST1"}).Row("2", {"MFIST2"}).Row("3", {"MFIST3"}).Text());
    ServeItem("FIST");
    ServeItem("MFIST3");
    for (unsigned char classId : {T::C_FIGHTER, T::C_MONK}) {
        CCreatureWriter writer;
        writer.m_header.m_stats.m_hitPoints = 1;
        writer.m_header.m_stats.m_level[0] = 3;
        writer.m_header.m_stats.m_numberOfAttacks = 4;
        writer.m_header.m_identity.m_class = classId;
        std::unique_ptr<CGameSprite> sprite = Make(writer.Build());
        const bool monk = classId == T::C_MONK;
        EXPECT_EQ(ItemName(sprite->m_equipment.m_items[10]), monk ? "MFIST3" : "FIST");
        EXPECT_EQ(sprite->m_equipment.m_selectedWeapon, 10);
        EXPECT_EQ(sprite->m_equipment.m_selectedWeaponAbility, 0);
        EXPECT_EQ(sprite->m_baseStats.m_armorClassMissile, monk ? -1 : 0);
        EXPECT_EQ(sprite->m_baseStats.m_numberOfAttacks, monk ? 1 : 4);
        // The fist is never written; neither is a selection of it.
        const std::vector<uint8_t> written = Write(*sprite);
        EXPECT_EQ(U32At(written, 0x2C0), 0u);
        EXPECT_EQ(SlotsOf(written).m_words[38], 1000);
        EXPECT_EQ(SlotsOf(written).m_words[39], 0);
    }
}

TEST_F(CreatureEquipment, TheSelectedWeaponWordNamesASlotWithThatAbility) {
    ServeItem("FIST");
    ServeItem("BOW01", 0, 2);
    ServeItem("WAND01", 0, 1);
    struct Case {
        uint16_t selected;
        uint16_t ability;
        int wandWord; // where the one-ability item stands; -1 none
        int slot;
        int selectedAbility;
    };
    const Case cases[] = {
        {0xFFFF, 0, 37, 34, 0}, // -1: the last inventory slot
        {0xFFFF, 1, 37, 10, 0}, // an ability the item lacks: the fist
        {2, 0, 11, 37, 0},      // the third weapon slot
        {2, 0, -1, 10, 0},      // an empty weapon slot
        {0, 1, -1, 35, 1},      // the bow's second ability
        {0, 2, -1, 10, 0},      //
        {7, 0, -1, 10, 0},      // names no weapon slot
        {4, 0, -1, 10, 0},      //
        {0xFFFE, 0, 37, 10, 0}, // -2
        {1000, 0, 9, 10, 0},    // none
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.selected << " " << c.ability);
        CCreatureWriter writer;
        writer.m_header.m_stats.m_hitPoints = 1;
        writer.Item(9, CreatureItem("BOW01"));
        if (c.wandWord >= 0) writer.Item(c.wandWord, CreatureItem("WAND01"));
        writer.m_slots.m_words[38] = c.selected;
        writer.m_slots.m_words[39] = c.ability;
        std::unique_ptr<CGameSprite> sprite = Make(writer.Build());
        EXPECT_EQ(sprite->m_equipment.m_selectedWeapon, c.slot);
        EXPECT_EQ(sprite->m_equipment.m_selectedWeaponAbility, c.selectedAbility);
        const CCreatureFileEquipment written = SlotsOf(Write(*sprite));
        EXPECT_EQ(written.m_words[38], c.slot == 10 ? 1000 : static_cast<uint16_t>(c.slot - 35));
        EXPECT_EQ(written.m_words[39], c.selectedAbility);
    }
}

TEST_F(CreatureEquipment, AWordNamingNoRecordIsEmptiedInTheCallersTable) {
    ServeItem("FIST");
    ServeItem("HELM01");
    Game();
    CGameSprite sprite;
    CCreatureFileEquipment table = EmptySlotTable();
    table.m_words[0] = 0;  // the helmet: record 0
    table.m_words[1] = 1;  // armour: past the one record
    table.m_words[18] = 7; //
    const CCreatureFileItem items[] = {CreatureItem("HELM01")};
    sprite.m_equipment.Unmarshal(&table, items, 1, &sprite, 0);
    EXPECT_EQ(ItemName(sprite.m_equipment.m_items[6]), "HELM01");
    EXPECT_EQ(sprite.m_equipment.m_items[1], nullptr);
    EXPECT_EQ(table.m_words[0], 0);
    EXPECT_EQ(table.m_words[1], 0xFFFF);
    EXPECT_EQ(table.m_words[18], 0xFFFF);
}

TEST_F(CreatureEquipment, TreasureTablesFillTheFirstFreeSlotsFromFifteen) {
    ServeItem("FIST");
    ServeItem("GEM01");
    ServeItem("POTN01");
    Serve2DA("T2LOOT", C2DAWriter("0", {"ITEM", "C1", "C2", "C3", "WEAR", "FLAGS"})
                           .Row("0", {"GEM01", "1", "0", "0", "0", "0"})
                           .Row("1", {"POTN01", "5", "6", "7", "2", "8"})
                           .Row("2", {"NOSUCH", "1", "0", "0", "0", "0"})
                           .Text());
    CCreatureWriter writer;
    writer.m_header.m_stats.m_hitPoints = 1;
    writer.Item(19, CreatureItem("GEM01", 9)); // slot 16
    writer.Item(20, CreatureItem("t2Loot"));   // slot 17: a table in lower case
    writer.Item(0, CreatureItem("T2LOOT"));    // a worn slot is no treasure table
    std::unique_ptr<CGameSprite> sprite = Make(writer.Build());
    const std::vector<std::string> slots = Slots(*sprite);
    EXPECT_EQ(slots[15], "GEM01");
    EXPECT_EQ(slots[16], "GEM01");
    EXPECT_EQ(slots[17], "POTN01");
    EXPECT_EQ(slots[18], "(none)");
    EXPECT_EQ(slots[6], "(none)") << "no item of that name";
    EXPECT_EQ(sprite->m_equipment.m_items[16]->m_useCount1, 9);
    const CItem* potion = sprite->m_equipment.m_items[17];
    EXPECT_EQ(potion->m_useCount1, 5);
    EXPECT_EQ(potion->m_useCount3, 7);
    // Two days of wear become an expiry hour; an item that needs no lore is identified.
    EXPECT_EQ(potion->GetWear(), 2 * 24 + 0 + 255);
    EXPECT_EQ(potion->GetFlags(), 8u | CItem::FLAG_IDENTIFIED);
}

TEST_F(CreatureEquipment, WritingAPartyMemberDestroysItsFireElementalAndAnotherPlayersBeltChangesOnlyTheImage) {
    ServeItem("FIST");
    ServeItem("FIREELEM");
    ServeItem("BELT05");
    CCreatureWriter writer;
    writer.m_header.m_stats.m_hitPoints = 1;
    writer.m_header.m_identity.m_gender = T::SEX_MALE;
    writer.Item(7, CreatureItem("BELT05")).Item(20, CreatureItem("FIREELEM"));
    const std::vector<uint8_t> image = writer.Build();

    std::unique_ptr<CGameSprite> stranger = Make(image);
    EXPECT_EQ(U32At(Write(*stranger), 0x2C0), 2u) << "only party members lose it";
    std::unique_ptr<CGameSprite> member = Make(image);
    Game().m_characterPortraits[0] = member->m_id;
    Game().m_nCharacters = 1;
    EXPECT_EQ(U32At(Write(*member), 0x2C0), 1u);
    EXPECT_EQ(member->m_equipment.m_items[17], nullptr);

    // In a session, a creature another player controls wears the belt as the other sex.
    OpenClientSession();
    std::unique_ptr<CGameSprite> remote = Make(image);
    remote->m_remotePlayerID = 7;
    EXPECT_EQ(Write(*remote)[0x275], T::SEX_FEMALE);
    EXPECT_EQ(remote->m_startTypeAI.m_gender, T::SEX_MALE);
    remote->m_remotePlayerID = 9;
    EXPECT_EQ(Write(*remote)[0x275], T::SEX_MALE) << "this machine's own creature";
}

TEST_F(CreatureEquipment, TheItemHeldOnTheCursorIsTheFirstRecordReadAndWritten) {
    ServeItem("FIST");
    ServeItem("GEM01");
    ServeItem("HELM01");
    for (uint32_t flags : {0x10000u, 0x30000u, 0x0u}) {
        SCOPED_TRACE(flags);
        CCreatureWriter writer;
        writer.m_header.m_stats.m_hitPoints = 1;
        writer.m_header.m_stats.m_flags = flags;
        writer.m_items.push_back(CreatureItem("GEM01", 3)); // record 0, named by no slot
        writer.Item(0, CreatureItem("HELM01"));
        std::unique_ptr<CGameSprite> sprite = Make(writer.Build());
        const bool held = flags == 0x10000; // 0x20000 cancels the held item
        EXPECT_EQ(ItemName(sprite->m_equipment.m_heldItem), held ? "GEM01" : "(none)");
        EXPECT_EQ(ItemName(sprite->m_equipment.m_items[6]), "HELM01");

        const std::vector<uint8_t> written = Write(*sprite);
        EXPECT_EQ(U32At(written, 0x10) & 0x10000, held ? 0x10000u : 0u);
        ASSERT_EQ(U32At(written, 0x2C0), held ? 2u : 1u);
        const uint32_t items = U32At(written, 0x2BC);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(&written[items])), held ? "GEM01" : "HELM01");
        EXPECT_EQ(SlotsOf(written).m_words[0], held ? 1 : 0);
    }
}

TEST_F(CreatureEquipment, TheResourceNameKeepsItsFirstLetterUnlessItIsAStar) {
    CGameSprite sprite;
    EXPECT_EQ(sprite.m_resRefFirstLetter, '*');
    sprite.SetResRef(CResRef("*SPAWN"));
    EXPECT_EQ(sprite.m_resRefFirstLetter, '*');
    sprite.SetResRef(CResRef("GUARD"));
    EXPECT_EQ(sprite.m_resRefFirstLetter, 'G');
    EXPECT_EQ(std::string(sprite.m_resRef.GetResRefStr()), "GUARD");
}

TEST_F(CreatureEquipment, ASelectedMissileTakesItsLauncherIntoUse) {
    ServeItem("FIST");
    ServeItem("BULLETS", 0, 1, 1, 2, 3); // a missile ability fired from a sling
    ServeItem("DAGGERS", 0, 1, 1, 2, 0); // thrown: needs nothing
    ServeItem("BOW", 15, 1, 1);
    ServeItem("SLING", 18, 1, 1);
    ServeItem("SLING2", 18, 1, 1);
    struct Case {
        const char* selected;
        std::vector<std::pair<int, const char*>> weapons; // word, item
        int launcherSlot;                                 // 0: none
    };
    const Case cases[] = {
        {"BULLETS", {{10, "BOW"}, {11, "SLING"}, {12, "SLING2"}}, 37}, // the first sling
        {"BULLETS", {{10, "BOW"}}, 0},                                 // no sling
        {"DAGGERS", {{11, "SLING"}}, 0},                               //
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.selected);
        CCreatureWriter writer;
        writer.m_header.m_stats.m_hitPoints = 1;
        writer.Item(9, CreatureItem(c.selected));
        for (const auto& [word, name] : c.weapons)
            writer.Item(word, CreatureItem(name));
        writer.m_slots.m_words[38] = 0;
        std::unique_ptr<CGameSprite> sprite = Make(writer.Build());
        ASSERT_EQ(sprite->m_equipment.m_selectedWeapon, 35);
        int16_t slot = -1;
        const CItem* launcher = sprite->GetLauncher(sprite->m_equipment.m_items[35]->GetAbility(0), slot);
        EXPECT_EQ(slot, c.launcherSlot);
        EXPECT_EQ(launcher != nullptr, c.launcherSlot != 0);
        // The equipping effects in force: the selected weapon's and its launcher's.
        std::vector<int> slots;
        for (POSITION pos = sprite->m_equippedEffects.GetHeadPosition(); pos != nullptr;)
            slots.push_back(sprite->m_equippedEffects.GetNext(pos)->m_sourceSlot);
        std::vector<int> expected;
        if (c.launcherSlot != 0) expected.push_back(c.launcherSlot);
        expected.push_back(35);
        EXPECT_EQ(slots, expected);
    }
}

// A creature file that selects a bow selects the arrows of its quiver instead (a launcher by
// itself shoots nothing), and a selected quiver (word 38 = slot - 35, -24 for slot 11) is read
// back as it was written.
TEST_F(CreatureEquipment, ABowSelectedInTheFileShootsTheArrowsOfItsQuiver) {
    ServeItem("FIST");
    ServeItem("BOW", 15, 1, 1, 4);       // a launcher ability on a bow (item type 15)
    ServeItem("ARROWS", 5, 1, 0, 2, 1);  // a missile ability shot from a bow
    ServeItem("BULLETS", 5, 1, 0, 2, 3); // a missile ability shot from a sling
    struct Case {
        const char* quiver; // in the second quiver slot (word 14); null: none
        uint16_t selected;
        int slot;
    };
    const Case cases[] = {
        {"ARROWS", 0, 12},                          // the bow: its arrows
        {"ARROWS", static_cast<uint16_t>(-23), 12}, // the quiver itself
        {"BULLETS", 0, 10},                         // nothing the bow shoots: the fist
        {nullptr, 0, 10},                           //
        {"ARROWS", static_cast<uint16_t>(-25), 10}, // slot 10: never a selection of the file
        {"ARROWS", static_cast<uint16_t>(-20), 10}, // slot 15: no weapon
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.quiver != nullptr ? c.quiver : "-") << " " << c.selected);
        CCreatureWriter writer;
        writer.m_header.m_stats.m_hitPoints = 1;
        writer.Item(9, CreatureItem("BOW"));
        if (c.quiver != nullptr) writer.Item(14, CreatureItem(c.quiver, 20));
        writer.m_slots.m_words[38] = c.selected;
        std::unique_ptr<CGameSprite> sprite = Make(writer.Build());
        EXPECT_EQ(sprite->m_equipment.m_selectedWeapon, c.slot);
        EXPECT_EQ(sprite->m_equipment.m_selectedWeaponAbility, 0);
        const std::vector<uint8_t> written = Write(*sprite);
        EXPECT_EQ(SlotsOf(written).m_words[38], c.slot == 10 ? 1000 : static_cast<uint16_t>(c.slot - 35));
        // Read again, the creature has the same selection, and its image is the same.
        std::unique_ptr<CGameSprite> again = Make(written);
        EXPECT_EQ(again->m_equipment.m_selectedWeapon, c.slot);
        std::vector<uint8_t> rewritten = Write(*again);
        PokeU32(rewritten, 0x27C, static_cast<uint32_t>(sprite->m_id));
        EXPECT_EQ(rewritten, written);
        if (c.slot != 12) continue;
        // The arrows are shot from the bow: both take effect, the bow's equipping effect with them.
        int16_t launcherSlot = 0;
        EXPECT_NE(sprite->GetLauncher(sprite->m_equipment.m_items[12]->GetAbility(0), launcherSlot), nullptr);
        EXPECT_EQ(launcherSlot, 35);
        std::vector<int> slots;
        for (POSITION pos = sprite->m_equippedEffects.GetHeadPosition(); pos != nullptr;)
            slots.push_back(sprite->m_equippedEffects.GetNext(pos)->m_sourceSlot);
        EXPECT_EQ(slots, std::vector<int>{35});
    }
}

} // namespace
