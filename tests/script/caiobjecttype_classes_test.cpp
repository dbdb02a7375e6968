/*
 * Checks how a creature's class byte and its flags together decide which classes it counts as and
 * may use. The identity reads flags and levels from the creature it belongs to, so a sprite has to
 * be registered with the handles before the questions are asked. An identity without a creature
 * falls back on its class byte alone, which the last test uses to read the class table by itself.
 */
#include "script/caiobjecttype.h"

#include "CharacterTest.h"
#include "creature/objcreature.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using T = CAIObjectType;

// A creature of the class and flags behind a handle, and its identity.
class DualClass : public ::testing::Test {
  protected:
    // Sets up the fixture's sprite and returns the identity inside it, not a copy, so that later
    // changes to the sprite's levels show in the answers.
    CAIObjectType& Identity(unsigned char classId, uint32_t flags) {
        m_sprite.m_liveTypeAI.m_class = classId;
        m_sprite.m_baseStats.m_flags = flags;
        m_handles.Add(m_sprite);
        return m_sprite.m_liveTypeAI;
    }
    CGameSprite m_sprite;
    CSpriteHandles m_handles;
};

} // namespace

TEST_F(DualClass, TheFlagOfTheFirstClassSplitsATwoClassCombination) {
    struct Case {
        unsigned char classId;
        uint32_t flags;
        unsigned char active;
        unsigned char inactive;
    };
    // The flag names the class the creature had first, which becomes the inactive one. Class 7
    // combines 1 and 2: flag 0x8 stands for 2 and leaves 1 active, and flag 0x10 stands for 1 and
    // leaves 2 active.
    const Case cases[] = {
        {7, 0x8, 1, 2},     {7, 0x10, 2, 1},       {8, 0x8, 3, 2},   {8, 0x20, 2, 3},   {9, 0x8, 4, 2},
        {9, 0x40, 2, 4},    {13, 0x10, 4, 1},      {13, 0x40, 1, 4}, {14, 0x20, 1, 3},  {14, 0x10, 3, 1},
        {15, 0x20, 4, 3},   {15, 0x40, 3, 4},      {16, 0x8, 11, 2}, {16, 0x80, 2, 11}, {18, 0x20, 12, 3},
        {18, 0x100, 3, 12}, {7, 0x8 | 0x10, 1, 2}, // the first listed bit wins
        {7, 0x20, 7, 7},                           // another class's flag
        {10, 0x8, 10, 10},                         // three classes are never split
        {2, 0x8, 2, 2},                            // nor single classes
        {7, 0, 7, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.classId) << " flags " << std::hex << c.flags);
        CSpriteHandles handles;
        CGameSprite sprite;
        sprite.m_liveTypeAI.m_class = c.classId;
        sprite.m_baseStats.m_flags = c.flags;
        handles.Add(sprite);
        unsigned char active = 0;
        unsigned char inactive = 0;
        sprite.m_liveTypeAI.GetActiveInactiveClasses(active, inactive);
        EXPECT_EQ(active, c.active);
        EXPECT_EQ(inactive, c.inactive);
        EXPECT_EQ(sprite.m_liveTypeAI.IsDualClass(), c.active != c.classId);
    }
    // Without a creature behind the instance the class byte is both.
    const CAIObjectType alone(2, 1, 1, T::C_FIGHTER_MAGE, 0, 1, 0, 0x7777);
    // Both start at 0, which is not the expected class, so the call must have written them.
    unsigned char active = 0;
    unsigned char inactive = 0;
    alone.GetActiveInactiveClasses(active, inactive);
    EXPECT_EQ(active, T::C_FIGHTER_MAGE);
    EXPECT_EQ(inactive, T::C_FIGHTER_MAGE);
}

TEST_F(DualClass, TheFirstClassIsUsableOnceTheNewClassPassesIt) {
    CAIObjectType& type = Identity(T::C_FIGHTER_MAGE, 0x8);
    // The first number is the level of the fighter, the class given up, and the second that of the
    // mage. The fighter stays closed at 7 against 5 and 7 against 7, and opens at 7 against 8.
    SetLevels(m_sprite.m_derivedStats, 7, 5);
    EXPECT_EQ(type.IsUsableSubClass(T::C_MAGE, 1), 1);
    EXPECT_EQ(type.IsUsableSubClass(T::C_FIGHTER, 1), 0);
    SetLevels(m_sprite.m_derivedStats, 7, 7);
    EXPECT_EQ(type.IsUsableSubClass(T::C_FIGHTER, 1), 0) << "equal levels are not enough";
    SetLevels(m_sprite.m_derivedStats, 7, 8);
    EXPECT_EQ(type.IsUsableSubClass(T::C_FIGHTER, 1), 1);
    EXPECT_EQ(type.IsUsableSubClass(T::C_THIEF, 1), 0);
    // The statistics in force decide: while effects rebuild them, the copy.
    m_sprite.m_derivedStatsReady = 0;
    // The derived statistics still say 7 and 8, which would allow the fighter, so the refusal can
    // only come from the copy.
    SetLevels(m_sprite.m_tempStats, 7, 5);
    EXPECT_EQ(type.IsUsableSubClass(T::C_FIGHTER, 1), 0);
}

TEST(UsableClasses, WithoutADualClassTheClassAndItsPartsAreUsable) {
    struct Case {
        unsigned char classId;
        std::vector<int> usable;
    };
    const Case cases[] = {
        {0, {}},      {22, {}},     {255, {}},     {1, {1}},        {6, {6}},        {19, {19}},
        {21, {21}},   {7, {1, 2}},  {8, {2, 3}},   {9, {2, 4}},     {10, {1, 2, 4}}, {13, {1, 4}},
        {14, {1, 3}}, {15, {3, 4}}, {16, {2, 11}}, {17, {1, 2, 3}}, {18, {3, 12}},
    };
    for (const Case& c : cases) {
        // An instance that names nothing reads the table as no instance does.
        const CAIObjectType type(2, 1, 1, c.classId, 0, 1, 0, 0x5555);
        std::vector<int> usable;
        // The counter is an int because an unsigned char would wrap from 255 to 0 and the loop
        // would not end.
        for (int classId = 0; classId <= 255; ++classId)
            if (type.IsUsableSubClass(static_cast<unsigned char>(classId), 1) != 0) usable.push_back(classId);
        EXPECT_EQ(usable, c.usable) << int(c.classId);
    }
}
