#include "creature/cderivedstats.h"

#include "CharacterTest.h"
#include "RuleTextWriters.h"
#include "script/caiobjecttype.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

using T = CAIObjectType;

// The little-endian value of width bytes at offset of the stat block.
uint32_t StoredAt(const CDerivedStats& stats, int offset, int width) {
    uint32_t value = 0;
    for (int i = width - 1; i >= 0; --i)
        value = value << 8 | stats.m_statBlock[offset + i];
    return value;
}

} // namespace

TEST(CDerivedStats, AFreshBlockHasNoKitNoClassNameOverridesAndNoPuppetMaster) {
    const CDerivedStats stats;
    EXPECT_EQ(stats.GetAtOffset(CDerivedStats::OFFSET_KIT), 0x4000);
    EXPECT_EQ(stats.GetAtOffset(CDerivedStats::OFFSET_CLASSSTRINGOVERRIDEMIXED), -1);
    EXPECT_EQ(stats.GetAtOffset(CDerivedStats::OFFSET_CLASSSTRINGOVERRIDELOWER), -1);
    EXPECT_EQ(stats.GetAtOffset(CDerivedStats::OFFSET_PUPPETMASTERID), -1) << "nobody's puppet";
    EXPECT_EQ(stats.GetClassStringOverrideValueLower(), 0);
    for (short id = 1; id <= CDerivedStats::MAX_STAT_ID; ++id) {
        if (id == CDerivedStats::OFFSET_KIT || id == CDerivedStats::OFFSET_CLASSSTRINGOVERRIDEMIXED ||
            id == CDerivedStats::OFFSET_CLASSSTRINGOVERRIDELOWER || id == CDerivedStats::OFFSET_PUPPETMASTERID)
            continue;
        EXPECT_EQ(stats.GetAtOffset(id), 0) << id;
    }
}

// The block is a wire format: each statistic lives at its fixed offset in its width.
TEST(CDerivedStats, StatisticsLiveAtTheirOffsetsInTheirWidths) {
    struct Case {
        short id;
        int offset;
        int width;
        int32_t stored;
        int32_t read; // what GetAtOffset gives back
    };
    const Case cases[] = {
        {CDerivedStats::OFFSET_MAXHITPOINTS, 0x004, 2, 0x1234, 0x1234},
        {CDerivedStats::OFFSET_THAC0, 0x010, 2, 0xFFF6, -10},    // 16 bits, sign-extended
        {CDerivedStats::OFFSET_LEVEL1, 0x046, 2, 0xFFFF, 65535}, // levels are unsigned
        {CDerivedStats::OFFSET_LEVEL2, 0x048, 2, 300, 300},
        {CDerivedStats::OFFSET_LEVEL3, 0x04A, 2, 7, 7},
        {CDerivedStats::OFFSET_XP, 0x060, 4, -1294967296, -1294967296}, // 3000000000 as stored
        {CDerivedStats::OFFSET_REPUTATION, 0x070, 2, 100, 100},
        {CDerivedStats::OFFSET_HIDEINSHADOWS, 0x074, 4, 55, 55},
        {CDerivedStats::OFFSET_TRANSLUCENT, 0x0B8, 2, 200, 200},
        {CDerivedStats::OFFSET_VISUALRANGE, 0x1E0, 4, 14, 14},
        {CDerivedStats::OFFSET_KIT, 0x224, 4, 0x40000003, 0x40000003},
        {CDerivedStats::OFFSET_CLASSSTRINGOVERRIDELOWER, 0x278, 4, 12345, 12345},
        {CDerivedStats::OFFSET_PICKPOCKETMTPBONUS, 0x294, 4, -7, -7},
        {CDerivedStats::OFFSET_SUMMONDISABLEACTION, 0x1F0, 4, 1, 1},
        {CDerivedStats::OFFSET_IGNOREDRAINDEATH, 0x2EC, 4, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        CDerivedStats stats;
        stats.SetAtOffset(c.id, c.stored);
        EXPECT_EQ(StoredAt(stats, c.offset, c.width), static_cast<uint32_t>(c.stored) & (c.width == 2 ? 0xFFFF : ~0u));
        EXPECT_EQ(stats.GetAtOffset(c.id), c.read);
    }
    CDerivedStats stats;
    stats.SetClassStringOverrideValueLower(0x1234);
    stats.SetClassStringOverrideValueMixed(0x5678);
    EXPECT_EQ(StoredAt(stats, 0x27E, 2), 0x1234u);
    EXPECT_EQ(StoredAt(stats, 0x27C, 2), 0x5678u);
    // Ids without a field read 0 and write nothing.
    const CDerivedStats fresh;
    for (short id : {short{0}, short{-1}, short{146}, short{203}, short{32767}}) {
        stats.SetAtOffset(id, 99);
        EXPECT_EQ(stats.GetAtOffset(id), 0) << id;
    }
    stats.SetClassStringOverrideValueLower(0);
    stats.SetClassStringOverrideValueMixed(0);
    EXPECT_TRUE(std::equal(stats.m_statBlock, stats.m_statBlock + CDerivedStats::STAT_BLOCK_SIZE, fresh.m_statBlock));
}

TEST(CDerivedStats, EachClassPartHasItsLevelField) {
    struct Case {
        unsigned char classId;
        unsigned char part;
        short field;
    };
    const Case cases[] = {
        {T::C_FIGHTER_MAGE, T::C_FIGHTER, CDerivedStats::OFFSET_LEVEL1},
        {T::C_FIGHTER_MAGE, T::C_MAGE, CDerivedStats::OFFSET_LEVEL2},
        {T::C_CLERIC_MAGE, T::C_MAGE, CDerivedStats::OFFSET_LEVEL2},
        {T::C_CLERIC_MAGE, T::C_CLERIC, CDerivedStats::OFFSET_LEVEL1},
        {T::C_FIGHTER_CLERIC, T::C_CLERIC, CDerivedStats::OFFSET_LEVEL2},
        {T::C_MAGE_THIEF, T::C_THIEF, CDerivedStats::OFFSET_LEVEL2},
        {T::C_FIGHTER_MAGE_THIEF, T::C_MAGE, CDerivedStats::OFFSET_LEVEL2},
        {T::C_FIGHTER_MAGE_THIEF, T::C_THIEF, CDerivedStats::OFFSET_LEVEL3},
        {T::C_FIGHTER_MAGE_CLERIC, T::C_CLERIC, CDerivedStats::OFFSET_LEVEL3},
        {T::C_FIGHTER_DRUID, T::C_DRUID, CDerivedStats::OFFSET_LEVEL2},
        {T::C_FIGHTER_DRUID, T::C_CLERIC, CDerivedStats::OFFSET_LEVEL2},
        {T::C_CLERIC_RANGER, T::C_RANGER, CDerivedStats::OFFSET_LEVEL2},
        {T::C_CLERIC_RANGER, T::C_CLERIC, CDerivedStats::OFFSET_LEVEL1},
        {T::C_FIGHTER_MAGE, T::C_THIEF, CDerivedStats::OFFSET_LEVEL1}, // outside the combination
        {T::C_MAGE, T::C_THIEF, CDerivedStats::OFFSET_LEVEL1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.classId) << " part " << int(c.part));
        CDerivedStats stats;
        stats.SetLevel(c.classId, c.part, 9);
        EXPECT_EQ(stats.GetAtOffset(c.field), 9);
        EXPECT_EQ(stats.GetLevel(c.classId, c.part), 9);
    }
    CDerivedStats stats;
    stats.SetAtOffset(CDerivedStats::OFFSET_LEVEL1, 300);
    EXPECT_EQ(stats.GetLevel(T::C_FIGHTER, T::C_FIGHTER), 300 & 0xFF) << "the low 8 bits";
}

TEST(CDerivedStats, AverageMaximumAndKindLevels) {
    CDerivedStats stats;
    SetLevels(stats, 7, 8);
    EXPECT_EQ(stats.GetAverageLevel(T::C_FIGHTER_MAGE), 8);
    EXPECT_EQ(stats.GetMaximumLevel(T::C_FIGHTER_MAGE), 8);
    EXPECT_EQ(stats.GetWarriorLevel(T::C_FIGHTER_MAGE), 7);
    EXPECT_EQ(stats.GetWizardLevel(T::C_FIGHTER_MAGE), 8);
    EXPECT_EQ(stats.GetPriestLevel(T::C_FIGHTER_MAGE), 0);
    EXPECT_EQ(stats.GetAverageLevel(T::C_FIGHTER), 7);
    EXPECT_EQ(stats.GetMaximumLevel(T::C_FIGHTER), 7);
    SetLevels(stats, 5, 5, 6);
    EXPECT_EQ(stats.GetAverageLevel(T::C_FIGHTER_MAGE_THIEF), 6);
    EXPECT_EQ(stats.GetMaximumLevel(T::C_FIGHTER_MAGE_THIEF), 6);
    EXPECT_EQ(stats.GetRogueLevel(T::C_FIGHTER_MAGE_THIEF), 6);
    EXPECT_EQ(stats.GetClassLevel(T::C_MAGE_THIEF, 4), 5);
    EXPECT_EQ(stats.GetClassLevel(T::C_MAGE_THIEF, 2), 0);
    EXPECT_EQ(stats.GetClassLevel(T::C_CLERIC_RANGER, 3), 5);
    EXPECT_EQ(stats.GetClassLevel(T::C_CLERIC_RANGER, 0), 5) << "the ranger's LEVEL2";
    EXPECT_EQ(stats.GetRogueLevel(T::C_MONK), 5);
    EXPECT_EQ(stats.GetWarriorLevel(T::C_MONK), 5);
    EXPECT_EQ(stats.GetWizardLevel(T::C_BARD), 0);
    EXPECT_EQ(stats.GetWizardLevel(0), 5);
    EXPECT_EQ(stats.GetPriestLevel(99), 5);
    SetLevels(stats, 0, 4);
    EXPECT_EQ(stats.GetAverageLevel(0), 4) << "no player class: LEVEL2 when LEVEL1 is 0";
    EXPECT_EQ(stats.GetAverageLevel(T::C_FIGHTER), 0);
}

class DerivedStatsExperience : public CCharacterRulesTest {};

TEST_F(DerivedStatsExperience, ExperienceIsSharedAmongPartsOrOwnedByTheNewClass) {
    Serve2DA("XPLevel", C2DAWriter("0", {"1", "2", "3", "4"}).Row("CLERIC", {"0", "1500", "3000", "6000"}).Text());
    Game();
    CDerivedStats stats;
    stats.SetAtOffset(CDerivedStats::OFFSET_XP, 30001);
    EXPECT_EQ(stats.GetXP(T::C_FIGHTER_MAGE, T::C_MAGE, T::C_FIGHTER_MAGE, T::C_FIGHTER_MAGE), 15000u);
    EXPECT_EQ(stats.GetXP(T::C_FIGHTER_MAGE_THIEF, T::C_THIEF, 10, 10), 10000u);
    EXPECT_EQ(stats.GetXP(T::C_FIGHTER, T::C_FIGHTER, 2, 2), 30001u);
    EXPECT_EQ(stats.GetXP(T::C_SORCERER, T::C_SORCERER, 19, 19), 30001u);
    // A cleric 4 who became a ranger: the ranger owns it all, the cleric has its level's.
    SetLevels(stats, 4, 6);
    EXPECT_EQ(stats.GetXP(T::C_CLERIC_RANGER, T::C_RANGER, T::C_RANGER, T::C_CLERIC), 30001u);
    EXPECT_EQ(stats.GetXP(T::C_CLERIC_RANGER, T::C_CLERIC, T::C_RANGER, T::C_CLERIC), 6000u);
    stats.SetAtOffset(CDerivedStats::OFFSET_XP, -1294967296);
    EXPECT_EQ(stats.GetXP(T::C_FIGHTER_MAGE, T::C_MAGE, T::C_FIGHTER_MAGE, T::C_FIGHTER_MAGE), 1500000000u)
        << "experience is unsigned";
}

namespace {

TEST(CastingTime, MentalSpeedSubtractsReplacesOrCapsByItsMode) {
    struct Case {
        int32_t mode;
        int32_t speed;
        int abilityTime;
        int expected;
    };
    const Case cases[] = {
        {0, 2, 5, 3}, {0, 7, 5, 0}, {0, -2, 5, 7}, {1, 2, 5, 2}, {1, 9, 5, 9}, {2, 2, 5, 2}, {2, 9, 5, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mode << " " << c.speed << " " << c.abilityTime);
        CDerivedStats stats;
        stats.m_mentalSpeedMode = c.mode;
        stats.SetAtOffset(CDerivedStats::OFFSET_MENTALSPEED, c.speed);
        EXPECT_EQ(c.expected, stats.GetCastingTime(c.abilityTime));
    }
}

} // namespace
