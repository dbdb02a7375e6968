#include "rules/cruletables.h"

#include "CharacterTest.h"
#include "RuleTextWriters.h"
#include "creature/cderivedstats.h"
#include "script/caiobjecttype.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

namespace {

using T = CAIObjectType;

// A hit-dice table whose rows 1 to 40 roll the same dice.
std::string HitDice(const std::string& sides, const std::string& rolls, const std::string& modifier = "0") {
    C2DAWriter table("0", {"SIDES", "ROLLS", "MODIFIER"});
    for (int level = 1; level <= 40; ++level)
        table.Row(std::to_string(level), {sides, rolls, modifier});
    return table.Text();
}

class HitPoints : public CCharacterRulesTest {
  protected:
    // Fighters d10, mages d4, the barbarian kit d12; constitution 16 gives warriors 2 a level
    // and others 1, with a smallest roll of 1.
    void ServeClassTables() {
        Serve2DA("HPCLASS", C2DAWriter("*", {"TABLE"})
                                .Row("FIGHTER", {"HPWAR"})
                                .Row("MAGE", {"HPWIZ"})
                                .Row("BARBARIAN", {"HPBARB"})
                                .Text());
        Serve2DA("HPWAR", HitDice("10", "1"));
        Serve2DA("HPWIZ", HitDice("4", "1"));
        Serve2DA("HPBARB", HitDice("12", "1"));
        C2DAWriter bonus("0", {"WARRIOR", "OTHER", "MIN_ROLL", "REGENERATION", "FATIGUE"});
        for (int con = 1; con <= 25; ++con)
            bonus.Row(std::to_string(con),
                      {con == 16 ? "2" : "0", con == 16 ? "1" : "0", "1", "0", std::to_string(100 + con)});
        Serve2DA("HPCONBON", bonus.Text());
    }
};

// A table of the text, not bound to any resource.
struct Table : C2DArray {
    explicit Table(const std::string& text) { LoadText(text.data(), text.size()); }
};

} // namespace

TEST_F(HitPoints, TheFirstLevelIsNeverRolledAndZeroSidesAreEight) {
    const CRuleTables& rules = Rules();
    const Table d10(HitDice("10", "1"));
    const Table zeroSides(HitDice("0", "2"));
    for (int seed = 1; seed <= 20; ++seed) {
        std::srand(static_cast<unsigned>(seed));
        EXPECT_EQ(rules.RollHitPoints(d10, 0, 1, 0, 1, 0, 0, 0, 0), 10);
        EXPECT_EQ(rules.RollHitPoints(zeroSides, 0, 1, 0, 1, 0, 0, 0, 0), 16);
    }
    // A row without dice gives its modifier, at any level.
    EXPECT_EQ(rules.RollHitPoints(0, 0, 1, 0, 3), 3);
    EXPECT_EQ(rules.RollHitPoints(6, 0, 9, 0, 3), 3);
    EXPECT_EQ(rules.RollHitPoints(6, -1, 9, 0, 3), 0);
}

TEST_F(HitPoints, EachDieRollsTwiceKeepsTheHigherAndNeverShowsLessThanTheMinimum) {
    const CRuleTables& rules = Rules();
    for (int seed = 1; seed <= 50; ++seed) {
        std::srand(static_cast<unsigned>(seed));
        const int first = std::rand() % 6 + 1;
        const int second = std::rand() % 6 + 1;
        std::srand(static_cast<unsigned>(seed));
        // The modifier is not added to rolled dice.
        EXPECT_EQ(rules.RollHitPoints(6, 1, 2, 0, 100), std::max(first, second)) << seed;
    }
    std::srand(7);
    bool sawFour = false;
    for (int roll = 0; roll < 300; ++roll) {
        const int value = rules.RollHitPoints(4, 1, 5, 3, 0);
        ASSERT_GE(value, 3);
        ASSERT_LE(value, 4);
        sawFour = sawFour || value == 4;
    }
    EXPECT_TRUE(sawFour);
}

TEST_F(HitPoints, MaximumHitPointsAndEasyDifficultiesGiveEveryDieItsMaximum) {
    CRuleTables& rules = Rules();
    const Table twoD6(HitDice("6", "2"));
    const Table modifierOnly(HitDice("6", "0", "3"));
    const Table noSides(HitDice("0", "2"));

    Game().m_options.m_bMaximumHP = 1;
    EXPECT_EQ(rules.RollHitPoints(twoD6, 4, 9, 0, 1, 0, 0, 0, 0), 5 * 12);
    EXPECT_EQ(rules.RollHitPoints(modifierOnly, 4, 6, 0, 1, 0, 0, 0, 0), 2 * 3);
    // With the option, 0 sides stay 0 and each level still gives 1.
    EXPECT_EQ(rules.RollHitPoints(noSides, 4, 6, 0, 1, 0, 0, 0, 0), 2);

    Game().m_options.m_bMaximumHP = 0;
    Game().m_options.m_nDifficultyMultiplier = -25;
    EXPECT_EQ(rules.RollHitPoints(twoD6, 4, 9, 0, 1, 0, 0, 0, 0), 5 * 12);
}

TEST_F(HitPoints, EveryLevelGivesAtLeastOneAndNoLevelsGiveNothing) {
    const CRuleTables& rules = Rules();
    const Table d1(HitDice("1", "1"));
    // A fighter-mage's part of 1 hit point divided by its two parts still gives 1.
    EXPECT_EQ(rules.RollHitPoints(d1, 3, 4, 0, 2, 0, 0, 0, 0), 1);
    EXPECT_EQ(rules.RollHitPoints(d1, 3, 3, 0, 1, 0, 0, 0, 0), 0);
    EXPECT_EQ(rules.RollHitPoints(d1, 255, 255, 0, 1, 0, 0, 0, 0), 0);
    EXPECT_EQ(rules.RollHitPoints(d1, 9, 2, 0, 1, 0, 0, 0, 0), 0);
    // A table with a row of negative hit points still gives 1 for the level.
    EXPECT_EQ(rules.RollHitPoints(Table(HitDice("6", "0", "-5")), 1, 2, 0, 1, 0, 0, 0, 0), 1);
}

// A table cannot make a level roll billions of dice: the count is held at MAX_HIT_DIE_ROLLS.
TEST_F(HitPoints, AHugeRollCountIsHeld) {
    CRuleTables& rules = Rules();
    const Table huge(HitDice("1", "2000000000"));
    EXPECT_EQ(rules.RollHitPoints(huge, 1, 2, 0, 1, 0, 0, 0, 0), CRuleTables::MAX_HIT_DIE_ROLLS);
    EXPECT_EQ(rules.RollHitPoints(1, 2000000000, 5, 0, 0), CRuleTables::MAX_HIT_DIE_ROLLS);
    // Unrolled, the product of a huge count and huge sides is held in range.
    EXPECT_EQ(rules.RollHitPoints(2000000000, 2000000000, 1, 0, 0), 2147483647);
    EXPECT_EQ(rules.RollHitPoints(-2000000000, 2000000000, 1, 0, 0), -2147483647 - 1);
    Game().m_options.m_bMaximumHP = 1;
    EXPECT_EQ(rules.RollHitPoints(Table(HitDice("2000000000", "2000000000")), 1, 3, 0, 1, 0, 0, 0, 0), 2147483647);
}

TEST_F(HitPoints, NewCharactersOfOneClassOrSeveral) {
    ServeClassTables();
    CRuleTables& rules = Rules();
    Game().m_options.m_bMaximumHP = 1;
    const CAIObjectType fighter(2, 1, T::R_HUMAN, T::C_FIGHTER, 0, 1, 0);
    const CAIObjectType fighterMage(2, 1, T::R_HUMAN, T::C_FIGHTER_MAGE, 0, 1, 0);

    CDerivedStats none;
    CDerivedStats first;
    Levels(first, 1);
    EXPECT_EQ(rules.GetHitPoints(fighter, none, first, 16), 10);

    // A single class's own kit chooses its table.
    CDerivedStats barbarian;
    Levels(barbarian, 1);
    barbarian.SetAtOffset(CDerivedStats::OFFSET_KIT, 0x40000000);
    EXPECT_EQ(rules.GetHitPoints(fighter, none, barbarian, 16), 12);

    // Every part is rolled and the sum shared.
    CDerivedStats firstBoth;
    Levels(firstBoth, 1, 1);
    EXPECT_EQ(rules.GetHitPoints(fighterMage, none, firstBoth, 16), (10 + 4) / 2);

    // Made at level 3: the first level as above, then levels 2 and 3 shared by both parts; the
    // caller's old record now holds the first level.
    CDerivedStats old;
    CDerivedStats third;
    Levels(third, 3, 3);
    EXPECT_EQ(rules.GetHitPoints(fighterMage, old, third, 16), 7 + 2 * (10 / 2) + 2 * (4 / 2));
    EXPECT_EQ(old.GetAtOffset(CDerivedStats::OFFSET_LEVEL1), 1);
    EXPECT_EQ(old.GetAtOffset(CDerivedStats::OFFSET_LEVEL2), 1);
    EXPECT_EQ(old.GetAtOffset(CDerivedStats::OFFSET_LEVEL3), 0);
}

TEST_F(HitPoints, ADualClassedCharacterGainsOnlyPastItsFirstClass) {
    ServeClassTables();
    CRuleTables& rules = Rules();
    Game().m_options.m_bMaximumHP = 1;
    // A fighter (7) who became a mage (now 5) and reaches mage level 8: only level 8 counts.
    CGameSprite& sprite = Character(T::C_FIGHTER_MAGE);
    sprite.m_baseStats.m_flags = CCreatureFileHeader::FLAG_ORIGINAL_FIGHTER;
    CDerivedStats old;
    CDerivedStats levelled;
    Levels(old, 7, 5);
    Levels(levelled, 7, 8);
    EXPECT_EQ(rules.GetHitPoints(sprite.m_liveTypeAI, old, levelled, 16), 4);
    EXPECT_EQ(old.GetLevel(T::C_FIGHTER_MAGE, T::C_MAGE), 5) << "the raise is only for the roll";
    // Below its old class's level the new class gains nothing.
    Levels(levelled, 7, 6);
    EXPECT_EQ(rules.GetHitPoints(sprite.m_liveTypeAI, old, levelled, 16), 0);

    // Made dual-classed: the first class's levels, then the new class's beyond them.
    CDerivedStats none;
    CDerivedStats made;
    Levels(made, 2, 3);
    EXPECT_EQ(rules.GetHitPoints(sprite.m_liveTypeAI, none, made, 16), 10 + 10 + 4);
    EXPECT_EQ(none.GetLevel(T::C_FIGHTER_MAGE, T::C_FIGHTER), 2);
    EXPECT_EQ(none.GetLevel(T::C_FIGHTER_MAGE, T::C_MAGE), 0);
}

TEST_F(HitPoints, TheConstitutionBonusCountsLevelsUpToTheClassCap) {
    ServeClassTables();
    const CRuleTables& rules = Rules();
    struct Case {
        unsigned char classId;
        int level1;
        int level2;
        int bonus;
    };
    const Case cases[] = {
        {T::C_FIGHTER, 12, 0, 18},       // 9 levels x 2
        {T::C_FIGHTER, 5, 0, 10},        //
        {T::C_FIGHTER_MAGE, 12, 11, 18}, // min(23, 18) x 2 / 2
        {T::C_FIGHTER_MAGE, 3, 2, 5},    //
        {T::C_MAGE, 12, 0, 10},          // mages count 10 levels at 1
        {T::C_SORCERER, 11, 0, 10},      //
        {0, 12, 0, 0},                   // no player class
        {22, 12, 0, 0},                  //
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.classId));
        CDerivedStats stats;
        Levels(stats, c.level1, c.level2);
        const CAIObjectType type(2, 1, T::R_HUMAN, c.classId, 0, 1, 0);
        EXPECT_EQ(rules.GetHPCONBonusTotal(type, stats, 16), c.bonus);
    }
    int bonus = -1;
    int minimum = -1;
    rules.GetHPCONBonus(T::C_CLERIC_RANGER, 16, bonus, minimum);
    EXPECT_EQ(bonus, 2);
    EXPECT_EQ(minimum, 1);

    // A dual-classed fighter past level 9 keeps the fighter's whole bonus; one at level 4 who
    // may not use it yet keeps four levels of it; once usable the new class adds its levels.
    CGameSprite& sprite = Character(T::C_FIGHTER_MAGE);
    sprite.m_baseStats.m_flags = CCreatureFileHeader::FLAG_ORIGINAL_FIGHTER;
    Levels(sprite.m_derivedStats, 4, 3);
    CDerivedStats stats;
    Levels(stats, 12, 3);
    EXPECT_EQ(rules.GetHPCONBonusTotal(sprite.m_liveTypeAI, stats, 16), 18);
    Levels(stats, 4, 3);
    EXPECT_EQ(rules.GetHPCONBonusTotal(sprite.m_liveTypeAI, stats, 16), 8);
    Levels(sprite.m_derivedStats, 4, 7);
    Levels(stats, 4, 7);
    EXPECT_EQ(rules.GetHPCONBonusTotal(sprite.m_liveTypeAI, stats, 16), 8 + (7 - 4) * 1);
}

TEST_F(HitPoints, TheFatigueBonusReadsItsColumnByPosition) {
    ServeClassTables();
    const CRuleTables& rules = Rules();
    EXPECT_EQ(rules.GetConFatigueBonus(16), 116);
    EXPECT_EQ(rules.GetConFatigueBonus(1), 101);
    EXPECT_EQ(rules.GetConFatigueBonus(0), 0);  // the default value
    EXPECT_EQ(rules.GetConFatigueBonus(26), 0); // beyond the rows
}
