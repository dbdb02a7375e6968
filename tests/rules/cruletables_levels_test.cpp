/*
 * Checks what a creature gains by levelling: the levels its experience buys, level-up ability
 * choices, proficiency slots and fighting style bonuses. The tests serve a table, fill one stats
 * block or a before and after pair, and compare the results with sums worked from the cells. For
 * plain and multi-class types the class id alone steers the lookup. Dual-classed cases need a real
 * sprite, because the original class is a flag in its base stats and the rules get only its live
 * type.
 */
#include "rules/cruletables.h"

#include "CharacterTest.h"
#include "RuleTextWriters.h"
#include "creature/cderivedstats.h"
#include "script/caiobjecttype.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using T = CAIObjectType;

class Levels : public CCharacterRulesTest {
  protected:
    // Only the class varies between these types; the other fields stay fixed so that they cannot
    // explain a difference in results.
    static CAIObjectType Type(unsigned char classId) { return CAIObjectType(2, 1, T::R_HUMAN, classId, 0, 1, 0); }
};

// The three levels and the experience of a block.
void Fill(CDerivedStats& stats, int level1, int level2, int level3, uint32_t xp) {
    stats.SetAtOffset(CDerivedStats::OFFSET_LEVEL1, level1);
    stats.SetAtOffset(CDerivedStats::OFFSET_LEVEL2, level2);
    stats.SetAtOffset(CDerivedStats::OFFSET_LEVEL3, level3);
    // Experience above 2147483647 is stored as a negative number: 4000000000 becomes -294967296.
    // The rules have to read it back as unsigned.
    stats.SetAtOffset(CDerivedStats::OFFSET_XP, static_cast<int32_t>(xp));
}

} // namespace

// A level is gained while the next level's cell is within the experience. The search ends at the
// first cell that is not, so the fighter's 20000 for level 6 is never reached past the -1, which
// reads as 4294967295.
TEST_F(Levels, ExperienceRaisesLevelsUpToTheFirstUnreachableCell) {
    Serve2DA("XPLevel", C2DAWriter("0", {"1", "2", "3", "4", "5", "6"})
                            .Row("FIGHTER", {"0", "2000", "4000", "8000", "-1", "20000"})
                            .Row("MAGE", {"0", "2500", "5000", "10000", "20000", "40000"})
                            .Row("CLERIC", {"0", "1500", "-5", "1", "1", "1"})
                            .Text());
    const CRuleTables& rules = Rules();
    struct Case {
        unsigned char classId;
        int level1;
        int level2;
        uint32_t xp;
        int expected1;
        int expected2;
    };
    const Case cases[] = {
        {T::C_FIGHTER, 1, 0, 1999, 1, 0},
        {T::C_FIGHTER, 1, 0, 2000, 2, 0},
        {T::C_FIGHTER, 1, 0, 1000000, 4, 0},    // stops before the -1
        {T::C_FIGHTER, 3, 0, 0, 3, 0},          // never lowered
        {T::C_CLERIC, 1, 0, 4000000000u, 2, 0}, // -5 is above any experience, compared unsigned
        {T::C_FIGHTER_MAGE, 1, 1, 5000, 2, 2},  // 2500 each
        {T::C_FIGHTER_MAGE, 1, 1, 9999, 3, 2},  // 4999 each
        {0, 1, 0, 2000, 2, 0},                  // the fighter's row
        {T::C_THIEF, 1, 0, 0, 255, 0},          // no row: default 0 on every level, up to the byte's end
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.classId) << " xp " << c.xp);
        CDerivedStats stats;
        Fill(stats, c.level1, c.level2, 0, c.xp);
        rules.GetNextLevel(Type(c.classId), stats);
        EXPECT_EQ(stats.GetAtOffset(CDerivedStats::OFFSET_LEVEL1), c.expected1);
        EXPECT_EQ(stats.GetAtOffset(CDerivedStats::OFFSET_LEVEL2), c.expected2);
    }
    EXPECT_EQ(rules.GetNextLevelXP(T::C_FIGHTER, 2), 2000);
    // A multi-class id has no single row to read and gives 0. So does class 0, although
    // GetNextLevel lets that class use the fighter's row.
    EXPECT_EQ(rules.GetNextLevelXP(T::C_FIGHTER_MAGE, 5), 0);
    EXPECT_EQ(rules.GetNextLevelXP(0, 2), 0);
    EXPECT_EQ(rules.FindNextLevelXP(CRuleTables::MAGE, 3), 5000);

    // A dual-classed creature levels its new class alone, with all the experience.
    CGameSprite& sprite = Character(T::C_FIGHTER_MAGE);
    sprite.m_baseStats.m_flags = CCreatureFileHeader::FLAG_ORIGINAL_FIGHTER;
    CDerivedStats stats;
    // Undivided, 5000 reaches mage level 3. Halved as for a multi-class creature, it would be 2500
    // and stop at level 2.
    Fill(stats, 3, 1, 0, 5000);
    rules.GetNextLevel(sprite.m_liveTypeAI, stats);
    EXPECT_EQ(stats.GetAtOffset(CDerivedStats::OFFSET_LEVEL1), 3);
    EXPECT_EQ(stats.GetAtOffset(CDerivedStats::OFFSET_LEVEL2), 3);
}

// Levels below FIRST_LEVEL earn nothing: a fighter going from 10 to 25 counts 21 to 25, which is
// 5. Multi-class parts read the MULTI2 rows instead. The fighter-mage's two fighter levels
// therefore give 2 x 0.5 = 1, where the FIGHTER row would give 2.
TEST_F(Levels, LevelUpAbilitiesCountEachRateOnItsOwn) {
    Serve2DA("LUNumAb", C2DAWriter("0", {"FIRST_LEVEL", "RATE", "CHANGE_LEVEL", "NEW_RATE"})
                            .Row("FIGHTER", {"21", "1", "40", "1"})
                            .Row("THIEF", {"21", "0.5", "99", "0.5"})
                            .Row("CLERIC", {"21", "1", "25", "0.5"})
                            .Row("MAGE", {"1", "100", "999", "100"})
                            .Row("DRUID", {"1", "0", "1", "-1"})
                            .Row("BARD", {"1", "1e30", "999", "0"})
                            .Row("MULTI2FIGHTER", {"21", "0.5", "99", "0.5"})
                            .Row("MULTI2MAGE", {"21", "0.5", "99", "0.5"})
                            .Row("MULTI2CLERIC", {"21", "0.5", "99", "0.5"})
                            .Row("MULTI2RANGER", {"21", "1", "99", "1"})
                            .Text());
    const CRuleTables& rules = Rules();
    struct Case {
        unsigned char classId;
        int old1, old2, new1, new2;
        int count;
        unsigned char flags;
    };
    // In the multi-class cases 0x20 appears when the mage part goes from 17 to 18, and 0x10 when
    // the cleric part goes from 13 to 14. Neither depends on that part adding to the count.
    const Case cases[] = {
        {T::C_FIGHTER, 20, 0, 21, 0, 1, 0x01},
        {T::C_FIGHTER, 21, 0, 23, 0, 2, 0x01},
        {T::C_FIGHTER, 10, 0, 25, 0, 5, 0x01},
        {T::C_THIEF, 20, 0, 21, 0, 0, 0x01}, // half a choice is none
        {T::C_THIEF, 20, 0, 22, 0, 1, 0x01},
        {T::C_THIEF, 21, 0, 22, 0, 0, 0x01},  // nor carried to the next level-up
        {T::C_CLERIC, 24, 0, 26, 0, 1, 0x01}, // 2 from the first rate, -1 from the change
        {T::C_MAGE, 1, 0, 9, 0, 24, 0x01},    // at most 24
        {T::C_DRUID, 1, 0, 5, 0, -4, 0x01},   // a negative sum stays
        {T::C_BARD, 1, 0, 9, 0, 24, 0x01},    // a huge rate is held, not undefined
        {T::C_MAGE, 17, 0, 18, 0, 24, 0x01},  // a single-class mage sets no flag
        {T::C_FIGHTER_MAGE, 20, 17, 22, 18, 1, 0x21},
        {T::C_FIGHTER_CLERIC, 20, 13, 20, 14, 0, 0x11},
        {T::C_CLERIC_RANGER, 13, 20, 14, 22, 2, 0x11}, // the ranger's whole levels, the cleric's half
        {0, 1, 0, 30, 0, 0, 0x01},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.classId) << " " << c.old1 << "/" << c.old2 << " to " << c.new1 << "/"
                                        << c.new2);
        CDerivedStats before;
        CDerivedStats after;
        Fill(before, c.old1, c.old2, 0, 0);
        Fill(after, c.new1, c.new2, 0, 0);
        // Starting with all bits set shows that the call writes the whole byte and does not just
        // add bits to it.
        unsigned char flags = 0xFF;
        EXPECT_EQ(rules.GetNumLevelUpAbilities(Type(c.classId), before, after, flags), c.count);
        EXPECT_EQ(flags, c.flags);
    }
}

// Going from 0 to exactly 1 gives FIRST_LEVEL. Any other gain is new / RATE - old / RATE in whole
// numbers, so a fighter going from 5 to 9 gets 3 - 1 = 2. A RATE of 0 must not reach that
// division.
TEST_F(Levels, ProficiencySlotsComeAtTheFirstLevelAndThenByRate) {
    Serve2DA("Profs", C2DAWriter("0", {"FIRST_LEVEL", "RATE"})
                          .Row("FIGHTER", {"4", "3"})
                          .Row("MAGE", {"1", "6"})
                          .Row("FIGHTER_MAGE", {"2", "4"})
                          .Row("THIEF", {"2", "0"})
                          .Text());
    const CRuleTables& rules = Rules();
    struct Case {
        unsigned char classId;
        int old1, new1;
        int slots;
    };
    const Case cases[] = {
        {T::C_FIGHTER, 0, 1, 4},
        {T::C_FIGHTER, 2, 3, 1},
        {T::C_FIGHTER, 3, 4, 0},
        {T::C_FIGHTER, 5, 9, 2},
        {T::C_FIGHTER, 0, 6, 2},      // made at level 6: no first-level slots
        {T::C_FIGHTER_MAGE, 3, 4, 1}, // the whole class's row, the fighter's levels
        {T::C_THIEF, 0, 1, 2},        // a rate of 0: the first level only
        {T::C_THIEF, 1, 9, 0},
        {T::C_THIEF, 0, 9, 0}, //
        {0, 0, 1, 0},          // no class: no levels
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.classId) << " " << c.old1 << " to " << c.new1);
        CDerivedStats before;
        CDerivedStats after;
        Fill(before, c.old1, 0, 0, 0);
        Fill(after, c.new1, 0, 0, 0);
        EXPECT_EQ(rules.GetProficiencySlots(Type(c.classId), before, after, 0), c.slots);
    }

    // A fighter who became a mage: the mage's levels unless the first class is asked for.
    CGameSprite& sprite = Character(T::C_FIGHTER_MAGE);
    sprite.m_baseStats.m_flags = CCreatureFileHeader::FLAG_ORIGINAL_FIGHTER;
    CDerivedStats before;
    CDerivedStats after;
    // The fighter stays at 9 here, so counting the wrong class would give 0 instead of 2.
    Fill(before, 9, 5, 0, 0);
    Fill(after, 9, 12, 0, 0);
    EXPECT_EQ(rules.GetProficiencySlots(sprite.m_liveTypeAI, before, after, 0), 12 / 6 - 5 / 6);
    // Now only the fighter's levels move, so the last argument must select them to give 3 - 1 = 2.
    Fill(before, 5, 0, 0, 0);
    Fill(after, 9, 0, 0, 0);
    EXPECT_EQ(rules.GetProficiencySlots(sprite.m_liveTypeAI, before, after, 1), 9 / 3 - 5 / 3);
    // This call takes a class and two levels directly, without stats or a sprite: 0 to 1 gives the
    // first-level 1, and 6 to 12 gives 2 - 1.
    EXPECT_EQ(rules.GetSubClassProficiencySlots(T::C_MAGE, 0, 1), 1);
    EXPECT_EQ(rules.GetSubClassProficiencySlots(T::C_MAGE, 6, 12), 1);
}

TEST_F(Levels, FightingStyleBonusesReadTheStyleAndLevelRow) {
    // The default of 7 differs from what the tests expect of the served cells they read, apart
    // from SPEED in the first row. The row name joins the style and its level, as in TWOWEAPON-1.
    Serve2DA("STYLBONU", C2DAWriter("7", {"DAMAGE_RIGHT", "DAMAGE_LEFT", "THAC0_RIGHT", "THAC0_LEFT", "AC_BASE",
                                          "AC_MISSILE", "SPEED", "CRITICALROLL"})
                             .Row("SWORDANDSHIELD-2", {"1", "2", "3", "4", "5", "6", "7", "8"})
                             .Row("TWOWEAPON-1", {"0", "-4", "-2", "-6", "0", "0", "0", "x"})
                             .Text());
    const CRuleTables& rules = Rules();
    int values[8];
    // An output that the call failed to write would keep -99 and show up in the comparison.
    std::fill(std::begin(values), std::end(values), -99);
    rules.GetProfBonuses(112, 2, &values[0], &values[1], &values[2], &values[3], &values[4], &values[5], &values[6],
                         &values[7]);
    // Different numbers in all eight columns reveal any two outputs that are swapped.
    EXPECT_EQ(std::vector<int>(values, values + 8), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
    rules.GetProfBonuses(115, 2, &values[0], &values[1], &values[2], &values[3], &values[4], &values[5], &values[6],
                         &values[7]);
    EXPECT_EQ(std::vector<int>(values, values + 8), std::vector<int>(8, 7)) << "any other style: the default";
    int left = -99;
    int critical = -99;
    // Null may be passed for bonuses the caller does not want; the others are still filled in.
    rules.GetProfBonuses(114, 1, nullptr, &left, nullptr, nullptr, nullptr, nullptr, nullptr, &critical);
    EXPECT_EQ(left, -4);
    EXPECT_EQ(critical, 0) << "a cell without a number reads 0";
}
