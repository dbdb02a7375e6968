// The checks both character screens share: what a class change strips from a creature, how well
// its equipment suits a class, taking off what it may no longer use (into the backpack or onto
// the ground), and the export panel's list and file names.
#include "CastTest.h"

#include <gtest/gtest.h>

#include <lua.hpp>

#include <memory>
#include <string>
#include <vector>

#include "app/QuorinLua.h"
#include "area/cgamecontainer.h"
#include "net/cmessagecontainer.h"
#include "screens/vanscreencharacter.h"
#include "screens/vanscreencharacter_checks.h"

namespace {

using Type = CAIObjectType;
using Checks = CCharacterScreenChecks;

// Bits of an item's notUsableBy mask. An item served with 0 there is open to any class.
constexpr uint32_t BAR_MAGE = 0x40000;
constexpr uint32_t BAR_FIGHTER = 0x800;

// One selected mage carries the items. Grade and Overall ask the screen how they would suit a
// class given by the test, while CheckDropSlot and CheckDropEquipment go by the member as it is.
class CharacterChecks : public CCastTest {
  protected:
    void ServeRuleTables() override {
        CCastTest::ServeRuleTables();
        // Weapon slots are 35 to 38. A fighter has all 4; a mage has 2, so 37 and 38 are beyond
        // what a mage may use.
        Serve2DA("NUMWSLOT", C2DAWriter("0", {"SLOTS"}).Row("FIGHTER", {"4"}).Row("MAGE", {"2"}).Text());
    }
    void SetUp() override {
        CCastTest::SetUp();
        const auto item = [](const char* name, uint16_t type, uint32_t flags, uint32_t notUsableBy) {
            CItemFile file;
            file.type = type;
            file.flags = flags;
            file.notUsableBy = notUsableBy;
            ServeItemFile(name, file);
        };
        // The flags used here are 0x4 for an item that can be moved, 0x2 for a two-handed one and
        // 0x10 for a curse. An item without 0x4 stays on like a cursed one.
        item("RINGNM", 10, 0x4, BAR_MAGE);          // a ring a mage may not wear, movable
        item("SHLDCRS", 12, 0x4 | 0x10, BAR_MAGE);  // a cursed shield a mage may not carry
        item("SHLDFIX", 12, 0, BAR_MAGE);           // a shield that does not come off
        item("SW2HCRS", 20, 0x2 | 0x4 | 0x10, 0);   // a cursed two-handed sword any class may use
        item("SW2HOK", 20, 0x2 | 0x4, 0);           // the same sword, not cursed
        item("SW2HNF", 20, 0x2 | 0x4, BAR_FIGHTER); // a sword fighters may not use
        item("HELMOK", 7, 0x4, 0);                  // a helmet anyone may wear
        CItemFile bow = BowFile();
        bow.notUsableBy = BAR_MAGE;
        ServeItemFile("BOWNM", bow);
        ServeItemFile("BOWOK", BowFile());
        CItemFile arrows = ArrowsFile();
        arrows.flags = 0x4;
        arrows.notUsableBy = BAR_MAGE;
        ServeItemFile("AROWNM", arrows);

        member = Caster(CPoint(10, 10), PC, 3, Type::C_MAGE);
        JoinParty(member);
        screen = std::make_unique<CScreenCharacter>();
        // The selection is a place in the party, and the member is the first to join.
        screen->m_nSelectedCharacter = 0;
    }
    void TearDown() override {
        // The screen goes before the base class takes down the game it works on.
        screen.reset();
        CCastTest::TearDown();
    }
    void SetClass(CGameSprite* creature, uint8_t classId) {
        for (Type* type : {&creature->m_typeAI, &creature->m_liveTypeAI, &creature->m_startTypeAI})
            type->m_class = classId;
    }
    int Grade(int slot, uint8_t classId) const {
        // The one class fills all three class arguments. The member itself stays a mage, so
        // equipment can be graded for a class it does not have.
        return screen->CheckCompatibleSlot(slot, classId, classId, classId, 0, member->m_baseStats.m_flags,
                                           member->GetKit());
    }
    int Overall(uint8_t classId) const {
        return screen->CheckCompatibleEquipment(classId, classId, classId, 0, member->m_baseStats.m_flags,
                                                member->GetKit());
    }
    void ClearEquipment() {
        // The loop takes the pointers by reference, so that each slot is null after its item is
        // deleted and no later check or Give meets a freed item.
        for (CItem*& item : member->m_equipment.m_items) {
            delete item;
            item = nullptr;
        }
    }
    // The use-any-item statistic in both statistics blocks (whichever is in use).
    void UseAnyItem(int32_t value) {
        member->m_derivedStats.SetAtOffset(CDerivedStats::OFFSET_USEANYITEM, value);
        member->m_tempStats.SetAtOffset(CDerivedStats::OFFSET_USEANYITEM, value);
    }
    static CButtonData Button(const char* icon) {
        CButtonData button;
        button.m_icon = CResRef(icon);
        // 77 is only a mark: a button that was cleared has the name -1 instead.
        button.m_name = 77;
        button.m_abilityId.m_type = CAbilityId::TYPE_ITEM;
        return button;
    }
    // The messages still belong to the queue, so the pointers are good only until RunMessages
    // handles them.
    std::vector<CMessageContainerAddItem*> QueuedContainerAdds() const {
        std::vector<CMessageContainerAddItem*> adds;
        const auto& queue = m_app->m_cMessageHandler.GetQueue();
        for (POSITION at = queue.GetHeadPosition(); at != nullptr;)
            if (auto* add = dynamic_cast<CMessageContainerAddItem*>(queue.GetNext(at))) adds.push_back(add);
        return adds;
    }

    CGameSprite* member = nullptr;
    std::unique_ptr<CScreenCharacter> screen;
};

TEST_F(CharacterChecks, AClassChangeStripsWhatTheOldClassGaveAsTheTwoClassesSay) {
    struct Case {
        uint8_t from, to;
        bool mageSpellsKept, priestSpellsKept, skillsKept, hatedRaceKept;
    };
    // Read a row as from, to and what is left. Cleric to fighter keeps the priest spell and loses
    // the mage spell, the thief skills and the hated race; ranger to mage keeps everything.
    const Case cases[] = {
        {Type::C_MAGE, Type::C_FIGHTER, true, false, false, false},
        {Type::C_CLERIC, Type::C_FIGHTER, false, true, false, false},
        {Type::C_THIEF, Type::C_FIGHTER, false, false, true, false},
        {Type::C_RANGER, Type::C_MAGE, true, true, true, true},
        {Type::C_THIEF, Type::C_MAGE, true, false, true, false},
        {Type::C_FIGHTER, Type::C_MAGE, true, false, false, false},
        {Type::C_FIGHTER, Type::C_THIEF, false, false, true, false},
        {Type::C_FIGHTER, Type::C_RANGER, false, true, true, true},
        {Type::C_SORCERER, Type::C_SHAMAN, true, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " -> " + std::to_string(c.to));
        CGameSprite* creature = Caster(CPoint(20, 20), PC, 3, c.from);
        // Each creature gets a spell of both kinds, the skills and a hated race whatever its
        // class, so anything absent afterwards was taken by RemoveAbilities.
        Know(creature, BOOK_MAGE, 0, "SPWI101");
        Know(creature, BOOK_PRIEST, 0, "SPPR101");
        CCreatureFileHeader& file = creature->m_baseStats;
        uint8_t* const skills[] = {&file.m_hideInShadowsBase, &file.m_detectIllusion, &file.m_setTraps,
                                   &file.m_lockPicking,       &file.m_moveSilently,   &file.m_traps,
                                   &file.m_pickPocket};
        for (uint8_t* skill : skills)
            *skill = 30;
        file.m_lore = 40;
        file.m_favoredEnemy = 7;

        Checks::RemoveAbilities(creature, c.to, 0);

        EXPECT_EQ(creature->GetKnownSpellMage(0, 0) != nullptr, c.mageSpellsKept);
        EXPECT_EQ(creature->GetKnownSpellPriest(0, 0) != nullptr, c.priestSpellsKept);
        for (uint8_t* skill : skills)
            EXPECT_EQ(*skill, c.skillsKept ? 30 : 0);
        EXPECT_EQ(file.m_lore, 40) << "lore is no thief skill";
        // A hated race that is stripped becomes R_NO_RACE and not 0.
        EXPECT_EQ(file.m_favoredEnemy, c.hatedRaceKept ? 7 : Type::R_NO_RACE);
    }
    Checks::RemoveAbilities(nullptr, Type::C_MAGE, 1); // no creature: nothing to do
}

// Within one slot an item that cannot come off outweighs the missing weapon slot: in slot 37 a
// mage's cursed sword is stuck, while the same sword without the curse only lacks a slot.
TEST_F(CharacterChecks, EachSlotIsGradedByUseWeaponSlotsAndWhetherTheItemComesOff) {
    struct Case {
        int slot;
        const char* item;
        uint8_t classId;
        int grade;
    };
    const Case cases[] = {
        {37, "SW2HCRS", Type::C_MAGE, Checks::GRADE_STUCK},         // no third weapon slot, cursed
        {37, "SW2HOK", Type::C_MAGE, Checks::GRADE_NO_WEAPON_SLOT}, // no third weapon slot
        {36, "SW2HOK", Type::C_MAGE, Checks::GRADE_SUITS},          // the second slot exists
        {37, "SW2HOK", Type::C_FIGHTER, Checks::GRADE_SUITS},       // four slots
        {35, "SW2HNF", Type::C_FIGHTER, Checks::GRADE_UNUSABLE},
        {7, "RINGNM", Type::C_MAGE, Checks::GRADE_UNUSABLE},
        {7, "RINGNM", Type::C_FIGHTER, Checks::GRADE_SUITS},
        {9, "SHLDCRS", Type::C_MAGE, Checks::GRADE_STUCK},
        {9, "SHLDFIX", Type::C_MAGE, Checks::GRADE_STUCK}, // not movable
        {6, "HELMOK", Type::C_MAGE, Checks::GRADE_SUITS},
        {1, nullptr, Type::C_MAGE, Checks::GRADE_SUITS}, // an empty slot
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.slot) + " " + (c.item != nullptr ? c.item : "empty") + " class " +
                     std::to_string(c.classId));
        ClearEquipment();
        // Without an item the slot stays empty, and an empty slot suits.
        if (c.item != nullptr) Give(member, c.slot, c.item);
        EXPECT_EQ(Grade(c.slot, c.classId), c.grade);
    }

    // The instance flag 0x8 keeps an unusable item on as surely as a curse.
    ClearEquipment();
    // The flag is set on this one item, not in its file, so the next RINGNM given is free of it.
    Give(member, 7, "RINGNM")->m_flags |= 0x8;
    EXPECT_EQ(Grade(7, Type::C_MAGE), Checks::GRADE_STUCK);
    // The use-any-item statistic lets the member keep what its class may not use.
    ClearEquipment();
    Give(member, 7, "RINGNM");
    UseAnyItem(1);
    EXPECT_EQ(Grade(7, Type::C_MAGE), Checks::GRADE_SUITS);
    UseAnyItem(0);
    // Without a selected member nothing is graded.
    screen->m_nSelectedCharacter = 3;
    EXPECT_EQ(Grade(7, Type::C_MAGE), Checks::GRADE_SUITS);
}

// The items add up from step to step, and the grade rises from unusable to stuck to no weapon
// slot. Across slots the missing weapon slot therefore ranks above a stuck item, the reverse of
// what holds within a single slot.
TEST_F(CharacterChecks, TheEquipmentGradeIsTheWorstOfTheVisitedSlots) {
    Give(member, 7, "RINGNM");
    EXPECT_EQ(Overall(Type::C_MAGE), Checks::GRADE_UNUSABLE);
    Give(member, 9, "SHLDCRS");
    EXPECT_EQ(Overall(Type::C_MAGE), Checks::GRADE_STUCK) << "a stuck shield outranks a ring that comes off";
    Give(member, 38, "SW2HOK");
    EXPECT_EQ(Overall(Type::C_MAGE), Checks::GRADE_NO_WEAPON_SLOT) << "a missing weapon slot outranks both";
    // The ring and the shield bar only mages, and slot 38 is the fighter's fourth weapon slot.
    EXPECT_EQ(Overall(Type::C_FIGHTER), Checks::GRADE_SUITS) << "a fighter may use them all";

    // Slots outside the visiting order are never graded: the fist, the fourth ammunition slot and
    // the backpack.
    ClearEquipment();
    // The cursed shield would be graded as stuck for a mage in any slot that is looked at.
    for (int slot : {10, 14, 20})
        Give(member, slot, "SHLDCRS");
    EXPECT_EQ(Overall(Type::C_MAGE), Checks::GRADE_SUITS);
    // The order is part of the check: the weapon slots come first, then the ammunition, then what
    // is worn.
    EXPECT_EQ(std::vector<int16_t>(std::begin(Checks::VISITED_SLOTS), std::end(Checks::VISITED_SLOTS)),
              (std::vector<int16_t>{35, 36, 37, 38, 11, 12, 13, 5, 1, 6, 0, 2, 7, 9, 3, 4, 8, 15, 16, 17}));
}

// Quick button 0 belongs to weapon slot 35, button 1 to slot 36 and so on. The button is cleared
// both when the weapon itself goes and when the ammunition it shoots goes.
TEST_F(CharacterChecks, DroppingABowOrItsArrowsClearsTheBowsQuickButtonAndPacksTheItem) {
    // The unusable bow in the first weapon slot.
    Give(member, 35, "BOWNM");
    member->m_quickWeaponButtons[0] = Button("BOWNM");
    member->m_quickWeaponButtons[1] = Button("OTHER");
    screen->CheckDropSlot(35);
    EXPECT_EQ(member->m_equipment.m_items[35], nullptr);
    EXPECT_EQ(member->m_quickWeaponButtons[0].m_abilityId.m_type, CAbilityId::TYPE_NONE);
    EXPECT_FALSE(member->m_quickWeaponButtons[0].m_icon.IsValid());
    EXPECT_EQ(member->m_quickWeaponButtons[0].m_name, -1);
    EXPECT_EQ(member->m_quickWeaponButtons[1].m_name, 77) << "another weapon's button stays";
    // 18 is the first backpack slot. The arrows dropped next find it taken by the bow and land in
    // 19.
    ASSERT_NE(member->m_equipment.m_items[18], nullptr);
    EXPECT_EQ(member->m_equipment.m_items[18]->GetResRef(), CResRef("BOWNM")) << "into the backpack";

    // Unusable arrows in the first ammunition slot, shot by a usable bow in the second weapon
    // slot: the bow's button goes.
    Give(member, 36, "BOWOK");
    Give(member, 11, "AROWNM", 20);
    member->m_quickWeaponButtons[1] = Button("BOWOK");
    screen->CheckDropSlot(11);
    EXPECT_EQ(member->m_equipment.m_items[11], nullptr);
    EXPECT_EQ(member->m_quickWeaponButtons[1].m_abilityId.m_type, CAbilityId::TYPE_NONE);
    ASSERT_NE(member->m_equipment.m_items[36], nullptr) << "the usable bow stays";
    ASSERT_NE(member->m_equipment.m_items[19], nullptr);
    EXPECT_EQ(member->m_equipment.m_items[19]->GetResRef(), CResRef("AROWNM"));

    // A usable item and an empty slot stay as they are.
    Give(member, 6, "HELMOK");
    // Button 3 stands for slot 38, which is empty, so a pass over the whole equipment must leave
    // it alone.
    member->m_quickWeaponButtons[3] = Button("KEEP");
    screen->CheckDropEquipment();
    EXPECT_NE(member->m_equipment.m_items[6], nullptr);
    EXPECT_NE(member->m_equipment.m_items[36], nullptr);
    EXPECT_EQ(member->m_quickWeaponButtons[3].m_name, 77);
}

TEST_F(CharacterChecks, WithAFullBackpackTheItemLandsOnTheGroundPileWhichEveryMachineCompresses) {
    member->m_pos = CPoint(100, 50);
    // Slots 18 to 33 are the sixteen places of the backpack; with each one filled the ring has
    // nowhere to go but the ground.
    for (int slot = 18; slot <= 33; ++slot)
        Give(member, slot, "HELMOK");
    Give(member, 7, "RINGNM");
    // Giving items queues no container message, so the two counted below come from the drop.
    ASSERT_TRUE(QueuedContainerAdds().empty());

    screen->CheckDropSlot(7);

    EXPECT_EQ(member->m_equipment.m_items[7], nullptr);
    const std::vector<CMessageContainerAddItem*> adds = QueuedContainerAdds();
    ASSERT_EQ(adds.size(), 2u) << "the ground swap's own and one more";
    ASSERT_NE(adds[0]->m_item, nullptr);
    EXPECT_EQ(adds[0]->m_item->GetResRef(), CResRef("RINGNM"));
    EXPECT_EQ(adds[0]->m_compress, 0);
    EXPECT_EQ(adds[1]->m_item, nullptr) << "the extra message carries no item";
    EXPECT_EQ(adds[1]->m_slot, 0x7FFF);
    EXPECT_EQ(adds[1]->m_compress, 1);
    // The messages are looked at before this call, since they are still whole only while they wait
    // in the queue.
    RunMessages();
    const int32_t pile = m_game->GetGroundPile(member->m_id);
    // One item in the pile shows that the message without an item added nothing to it.
    ASSERT_EQ(m_game->GetNumGroundSlots(pile), 1);
    EXPECT_EQ(CVanGame::GetContainer(pile)->PeekItem(0)->GetResRef(), CResRef("RINGNM"));
}

// The steps show in the first case: the blanks are trimmed, "my.hero?1234" is cut to the eight
// characters "my.hero?", and the dot and question mark become underscores. A reserved device name
// gets an underscore appended in any case of letters, but only as the whole name: "cons" stays.
// Blanks alone give an empty name.
TEST_F(CharacterChecks, ExportNamesAreTrimmedCutAndMadeOneSafeFileName) {
    struct Case {
        std::string typed, file;
    };
    const Case cases[] = {
        {"  my.hero?1234  ", "my_hero_"},
        {"HERO", "HERO"},
        {"a:b<c>d|", "a_b_c_d_"},
        {"*/\\\"x", "____x"},
        {"..", "__"},
        {"con", "con_"},
        {"AUX", "AUX_"},
        {"Prn", "Prn_"},
        {"cons", "cons"},
        {"nul", "nul_"},
        {"   ", ""},
        {"\tab\x01"
         "c",
         "ab_c"},
        {std::string("a\0b", 3), "a_b"},
        {"\x7f"
         "del",
         "_del"},
        {"abcdefghijk", "abcdefgh"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // The length is passed so that the zero byte inside "a\0b" reaches the function as a
        // character to replace and does not end the name after the "a".
        EXPECT_EQ(std::string(static_cast<const char*>(
                      Checks::ExportFileName(CString(c.typed.data(), static_cast<int>(c.typed.size()))))),
                  c.file);
    }
}

} // namespace
