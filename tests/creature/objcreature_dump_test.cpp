// The creature's debug dump in the message log.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "MessageLogTest.h"
#include "SpriteWorldTest.h"
#include "creature/citem.h"

// Writes a creature's debug dump into the message log and compares the lines. DebugDump takes a
// note and a switch: with 0 it writes the colours and the AI time alone, with 1 it also writes
// identity, position, schedule, items and animation. The fixture starts the log once its world
// exists, and Log reads back the lines collected so far. The tests set fields directly on the
// creature, so each expected line can be traced to one assignment.
class CreatureDump : public CSpriteWorldTest {
  protected:
    void SetUp() override {
        CSpriteWorldTest::SetUp();
        StartMessageLog(*m_game);
    }
    std::vector<std::string> Log() const { return MessageLogLines(); }
};

TEST_F(CreatureDump, AShortDumpWritesOnlyTheColoursAndTheAITime) {
    CGameSprite* creature = Creature(CPoint(10, 10));
    creature->m_baseStats.m_colors[CCreatureFileHeader::COLOR_HAIR] = 12;
    creature->m_baseStats.m_colors[CCreatureFileHeader::COLOR_SKIN] = 13;
    creature->m_baseStats.m_colors[CCreatureFileHeader::COLOR_MAIN_CLOTH] = 14;
    creature->m_baseStats.m_colors[CCreatureFileHeader::COLOR_MINOR_CLOTH] = 15;
    // One half has an exact binary form, so the six printed decimals are sure to be 0.500000.
    creature->m_averageAITime = 0.5f;
    // The note is left out of a short dump. Comparing the whole log, rather than searching it,
    // proves that no other line was written either.
    creature->DebugDump("ignored", 0);
    EXPECT_EQ(Log(), (std::vector<std::string>{"Colors:", "\tHair: 12", "\tSkin: 13", "\tMajor: 14", "\tMinor: 15",
                                               "AI Processing:", "\tAverage: 0.500000"}));
}

TEST_F(CreatureDump, AFullDumpListsStateItemsAndScheduleWithoutEmptySlots) {
    ServeItem("SW1H01");
    ServeItem("ARROW01");
    ServeItem("RING05");
    CGameSprite* creature = Creature(CPoint(10, 10));
    // The name of the creature's file is set here because the dump prints it on a line of its own,
    // apart from the display name.
    creature->SetResRef(CResRef("GOBLIN01"));
    creature->m_baseStats.m_name = 0xFFFFFFFF; // the name kept, not a string reference
    creature->m_displayName = "Goblin";
    creature->m_baseStats.m_hitPoints = 7;
    creature->m_schedule = 0x800003; // hours 0, 1 and 23
    auto& items = creature->m_equipment.m_items;
    // The slot holds a bare pointer, so whatever the creature already carries there is deleted
    // before the new item replaces it.
    delete items[CGameSpriteEquipment::SLOT_WEAPON + 1];
    items[CGameSpriteEquipment::SLOT_WEAPON + 1] = new CItem(CResRef("SW1H01"), 0, 0, 0, 0, 0);
    creature->m_equipment.m_selectedWeapon = CGameSpriteEquipment::SLOT_WEAPON + 1;
    items[CGameSpriteEquipment::SLOT_AMMO] = new CItem(CResRef("ARROW01"), 0, 0, 0, 0, 0);
    items[CGameSpriteEquipment::SLOT_RING_RIGHT] = new CItem(CResRef("RING05"), 0, 0, 0, 0, 0);
    creature->DebugDump("By the console", 1);
    const std::vector<std::string> log = Log();
    // Stops the test before the indexed reads below could run past the end of a short log.
    ASSERT_GE(log.size(), 10u);
    EXPECT_EQ(log[0], "DEBUG DUMP: CGameSprite");
    EXPECT_EQ(log[1], "By the console");
    EXPECT_EQ(log[2], "Current Area: AR0100");
    // The position is the middle of search map cell (10, 10). Cells are 16 by 12, so x = 10 * 16 +
    // 8 = 168 and y = 10 * 12 + 6 = 126.
    EXPECT_EQ(log[3], "Current Position: x=168 y=126");
    // The line break is part of the logged text, so the comparison needs it.
    EXPECT_EQ(log[4], "CRE Resref: GOBLIN01\n");
    EXPECT_EQ(log[5], "Name: Goblin");
    EXPECT_EQ(log[6], "Hitpoints: 7");
    // Compares whole lines, so leading spaces and the trailing space of the schedule line count.
    auto contains = [&log](const std::string& line) { return std::find(log.begin(), log.end(), line) != log.end(); };
    EXPECT_TRUE(contains("Time Of Day Active: 0,1,23 "));
    // Slots are numbered from 1 in the dump, so SLOT_WEAPON + 1 appears as Weapon2. The last word
    // comes from m_selectedWeapon naming the same slot.
    EXPECT_TRUE(contains("    Weapon2: SW1H01 Selected"));
    EXPECT_TRUE(contains("    Quiver1: ARROW01"));
    EXPECT_TRUE(contains("    RingRight: RING05"));
    // Empty slots write nothing.
    for (const std::string& line : log) {
        // These searches look anywhere in a line, so an empty slot fails the test even if it were
        // written with other spacing or a blank name.
        EXPECT_EQ(line.find("Weapon1"), std::string::npos);
        EXPECT_EQ(line.find("Armor"), std::string::npos);
        EXPECT_EQ(line.find("QuickSlot"), std::string::npos);
    }
    const auto items_at = std::find(log.begin(), log.end(), "Items:");
    const auto colors_at = std::find(log.begin(), log.end(), "Colors:");
    ASSERT_NE(items_at, log.end());
    ASSERT_NE(colors_at, log.end());
    // The items come before the colours, and the average time closes the log. The part that a
    // short dump writes is thus the tail of a full one.
    EXPECT_LT(items_at, colors_at);
    // Searching backwards from position 0 can match at the very start alone, which makes this a
    // test for a prefix.
    EXPECT_EQ(log.back().rfind("\tAverage: ", 0), 0u);
}

// The animation line names the pictures drawn now and the sequence and frame the animation shows,
// which may differ from the sequence the creature asked for.
TEST_F(CreatureDump, TheAnimationLineReadsThePicturesSequenceAndFrameOfTheAnimation) {
    // Reports fixed picture names. The empty shield leaves nothing between its two slashes, which
    // shows that a missing part keeps its place in the line.
    class CNamedAnimation : public CTestAnimation {
      public:
        bool GetCurrentResRef(CString& body, CString& weapon, CString& shield, CString& helmet) const override {
            body = "MWOLG1";
            weapon = "MWOLG1AX";
            shield = CString();
            helmet = "HELM";
            return true;
        }
    };
    CGameSprite* creature = Creature(CPoint(10, 10));
    // The old animation is deleted by hand because the assignment below puts a new one in its
    // place.
    delete creature->m_animation.m_animation;
    auto* animation = new CNamedAnimation();
    creature->m_animation = animation;
    // The two sequences differ on purpose: the creature asks for walking, which prints as 10, and
    // the animation shows ready, which prints as 7. The expected 7 can therefore come from the
    // animation alone.
    creature->m_nSequence = CGameSprite::SEQ_WALK;
    animation->m_currentSequence = CGameSprite::SEQ_READY;
    animation->m_nFrame = 3;
    creature->DebugDump("", 1);
    const std::vector<std::string> log = Log();
    EXPECT_NE(std::find(log.begin(), log.end(), "Animation: MWOLG1/MWOLG1AX//HELM Seq: 7 Frame: 3"), log.end());
    // An animation without frames or pictures leaves the creature's sequence and frame 0.
    delete creature->m_animation.m_animation;
    creature->m_animation = new CGameAnimationType();
    // Empties the log so that the second dump is read without the lines of the first.
    ClearMessageLog();
    creature->DebugDump("", 1);
    const std::vector<std::string> plain = Log();
    EXPECT_NE(std::find(plain.begin(), plain.end(), "Animation: /// Seq: 10 Frame: 0"), plain.end());
}
