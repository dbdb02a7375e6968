/*
 * Checks the saving throws, THAC0 and extra attacks that CRuleTables works out from class, level,
 * race, constitution and kit. For a class of several parts, each part is looked up at its own
 * level and the better value wins. The tables are served before Rules() is called. A bare type
 * shows the plain table result, while the m_liveTypeAI of a CGameSprite brings in the creature,
 * whose class bonus and dual-class state then change the outcome.
 */
#include "rules/cruletables.h"

#include "CharacterTest.h"
#include "RuleTextWriters.h"
#include "creature/cderivedstats.h"
#include "script/caiobjecttype.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using T = CAIObjectType;

// A save table whose value at every level L is base - L (so a higher level saves better).
std::string SaveTable(int base) {
    // The default lies far above the levels' values, so a lookup that misses its column cannot
    // pass for a real save. Levels outside 1 to 20 have no column.
    C2DAWriter table("99");
    std::vector<std::string> columns;
    for (int level = 1; level <= 20; ++level)
        columns.push_back(std::to_string(level));
    table.Columns(columns);
    for (const char* save : {"DEATH", "WANDS", "POLY", "BREATH", "SPELL"}) {
        std::vector<std::string> cells;
        for (int level = 1; level <= 20; ++level)
            cells.push_back(std::to_string(base - level));
        table.Row(save, cells);
    }
    return table.Text();
}

class Combat : public CCharacterRulesTest {
  protected:
    void ServeSaves() {
        // Each class table has its own base, so at a given level the result tells which table was
        // read: level 6 gives 12, 11, 10, 9 and 8 in this order.
        Serve2DA("SaveWar", SaveTable(18)); // level 7: 11
        Serve2DA("SaveWiz", SaveTable(17)); // level 6: 11
        Serve2DA("SavePrs", SaveTable(16));
        Serve2DA("SaveRog", SaveTable(15));
        Serve2DA("SaveMONK", SaveTable(14));
        Serve2DA("SaveCnDH", C2DAWriter("0", {"16", "18"}).Row("DEATH", {"3", "4"}).Text());
        Serve2DA("SaveCnG", C2DAWriter("0", {"16", "18"}).Row("DEATH", {"3", "4"}).Text());
    }
    static CAIObjectType Type(unsigned char classId, unsigned char race = T::R_HUMAN) {
        return CAIObjectType(2, 1, race, classId, 0, 1, 0);
    }
};

} // namespace

TEST_F(Combat, SavesComeFromEachPartsTableAndTheBestPartWins) {
    ServeSaves();
    const CRuleTables& rules = Rules();
    struct Case {
        unsigned char classId;
        int level1;
        int level2;
        int save;
    };
    // A lower save is better, so a multi-class takes the smaller value. At 6/7 the fighter has 18
    // - 6 = 12 and the mage 17 - 7 = 10, giving 10; at 7/5 it is 11 against 12, and the fighter's
    // counts.
    const Case cases[] = {
        {T::C_FIGHTER, 7, 0, 11},
        {T::C_PALADIN, 7, 0, 9}, // the warrior table less 2
        {T::C_MAGE, 6, 0, 11},
        {T::C_SORCERER, 6, 0, 11},
        {T::C_SHAMAN, 6, 0, 10},
        {T::C_BARD, 6, 0, 9},
        {T::C_MONK, 6, 0, 8},
        {T::C_FIGHTER_MAGE, 6, 7, 10}, // fighter 12, mage 10
        {T::C_FIGHTER_MAGE, 7, 5, 11}, // fighter 11, mage 12
        {0, 7, 0, 11},                 // the fighter's table
        {T::C_FIGHTER, 0, 0, 20},      // no level column: the default 99, held at 20
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.classId) << " " << c.level1 << "/" << c.level2);
        CDerivedStats stats;
        Levels(stats, c.level1, c.level2);
        EXPECT_EQ(rules.GetSavingThrow(Type(c.classId), stats, 10, CRuleTables::DEATH), c.save);
    }
}

TEST_F(Combat, SmallRacesSaveByConstitutionWithinZeroToTwenty) {
    Serve2DA("SaveCnDH", C2DAWriter("0", {"16", "18"}).Row("DEATH", {"3", "4"}).Text());
    Serve2DA("SaveCnG", C2DAWriter("0", {"16", "18"}).Row("DEATH", {"3", "4"}).Text());
    // 2 and 25 show that the racial bonus is taken off before the result is held within 0 to 20:
    // 25 - 3 = 22 becomes 20, whereas limiting first would give 17.
    Serve2DA("SaveWar", C2DAWriter("0", {"1", "2", "3"}).Row("DEATH", {"2", "25", "10"}).Text());
    const CRuleTables& rules = Rules();
    struct Case {
        unsigned char race;
        int level;
        unsigned char constitution;
        int save;
    };
    const Case cases[] = {
        {T::R_GNOME, 1, 16, 0},    // 2 - 3 held at 0
        {T::R_GNOME, 2, 16, 20},   // 25 - 3 held at 20
        {T::R_DWARF, 3, 18, 6},    // 10 - 4
        {T::R_HALFLING, 3, 16, 7}, //
        {T::R_HUMAN, 3, 18, 10},   // no racial bonus
        {T::R_DWARF, 3, 12, 10},   // a constitution without a column
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.race));
        CDerivedStats stats;
        Levels(stats, c.level);
        EXPECT_EQ(rules.GetSavingThrow(Type(T::C_FIGHTER, c.race), stats, c.constitution, CRuleTables::DEATH), c.save);
    }
}

TEST_F(Combat, ADualClassedCreatureUsesItsFirstClassOnlyOnceItIsUsable) {
    ServeSaves();
    // Columns stop at level 9, and the fighter is better at each level listed, so a THAC0 of 19 at
    // 9/5 proves that the fighter part was left out.
    Serve2DA("THAC0", C2DAWriter("20", {"5", "6", "7", "8", "9"})
                          .Row("FIGHTER", {"16", "15", "14", "13", "12"})
                          .Row("MAGE", {"19", "19", "18", "18", "18"})
                          .Text());
    const CRuleTables& rules = Rules();
    // A fighter 9 who became a mage: at mage level 5 only the mage counts.
    CGameSprite& sprite = Character(T::C_FIGHTER_MAGE);
    sprite.m_baseStats.m_flags = CCreatureFileHeader::FLAG_ORIGINAL_FIGHTER;
    Levels(sprite.m_derivedStats, 9, 5);
    CDerivedStats stats;
    Levels(stats, 9, 5);
    EXPECT_EQ(rules.GetSavingThrow(sprite.m_liveTypeAI, stats, 10, CRuleTables::DEATH), 17 - 5);
    EXPECT_EQ(rules.GetTHAC0(sprite.m_liveTypeAI, stats), 19);
    // Past the fighter's level both count.
    Levels(sprite.m_derivedStats, 9, 10);
    // The sprite's mage level 10 decides that the fighter is usable, but the values are read at
    // the levels in stats. These stay at 9/9 because the table has no column 10. Saves are then 9
    // and 8, THAC0 12 and 18, and the lower one wins each time.
    Levels(stats, 9, 9);
    EXPECT_EQ(rules.GetSavingThrow(sprite.m_liveTypeAI, stats, 10, CRuleTables::DEATH), 17 - 9);
    EXPECT_EQ(rules.GetTHAC0(sprite.m_liveTypeAI, stats), 12);
}

TEST_F(Combat, THAC0TakesTheClassBonusAndFloorOnlyWithACreature) {
    Serve2DA("THAC0", C2DAWriter("20", {"1", "2"}).Row("FIGHTER", {"-3", "19"}).Text());
    // The bonus is added to THAC0, so a negative one improves it. The kit's column replaces the
    // class's: for the berserker 19 - 30 = -11, which is raised to 0.
    Serve2DA("clasTHAC", C2DAWriter("0", {"FIGHTER", "BERSERKER"}).Row("BONUS", {"1", "-30"}).Text());
    Serve2DA("RACETHAC", C2DAWriter("0", {"ELF", "HUMAN"}).Row("90", {"-1", "0"}).Text());
    const CRuleTables& rules = Rules();
    CDerivedStats stats;
    Levels(stats, 1);
    EXPECT_EQ(rules.GetTHAC0(Type(T::C_FIGHTER), stats), -3) << "without a creature: unchanged";
    CGameSprite& fighter = Character(T::C_FIGHTER);
    EXPECT_EQ(rules.GetTHAC0(fighter.m_liveTypeAI, stats), 0) << "-3 + 1, raised to 0";
    Levels(stats, 2);
    EXPECT_EQ(rules.GetTHAC0(fighter.m_liveTypeAI, stats), 20);
    CGameSprite& berserker = Character(T::C_FIGHTER, T::R_HUMAN, 0x1);
    EXPECT_EQ(rules.GetClassTHAC0Bonus(&berserker), -30);
    EXPECT_EQ(rules.GetTHAC0(berserker.m_liveTypeAI, stats), 0);
    // Race 153 reads the ELF column. Number 91 has no row, so the default 0 applies.
    EXPECT_EQ(rules.GetRaceTHAC0Bonus(90, 153), -1);
    EXPECT_EQ(rules.GetRaceTHAC0Bonus(91, T::R_ELF), 0);
}

TEST_F(Combat, ExtraAttacksFollowTheLevelOfPartsThatEarnThem) {
    // The first column is compared as text, and whatever differs from "0" counts as earning
    // attacks. A kit row replaces the class row, so a berserker earns none although the fighter
    // does.
    Serve2DA("CLSWPBON", C2DAWriter("0", {"GETS_PROF_APR", "UNARMED_DIVISOR", "ZERO_SKILL_THAC0"})
                             .Row("FIGHTER", {"1", "2", "-4"})
                             .Row("MAGE", {"0", "0", "-5"})
                             .Row("THIEF", {"00", "0", "0"})
                             .Row("CLERIC", {"0", "0", "0"})
                             .Row("BERSERKER", {"0", "3", "-2"})
                             .Text());
    // Row = proficiency level, column = level - 1.
    Serve2DA("WSPATCK", C2DAWriter("7", {"L1", "L2", "L3"})
                            .Row("P0", {"0", "0", "0"})
                            .Row("P1", {"1", "1", "2"})
                            .Row("P2", {"2", "2", "3"})
                            .Text());
    const CRuleTables& rules = Rules();
    CDerivedStats stats;
    Levels(stats, 2, 3);
    // Row P2 at fighter level 2 is the second column, 2. For the fighter-thief the thief's level 3
    // counts too and reads the third column, 3.
    EXPECT_EQ(rules.GetClassAPRBonus(Type(T::C_FIGHTER), stats, 2), 2);
    EXPECT_EQ(rules.GetClassAPRBonus(Type(T::C_FIGHTER_MAGE), stats, 2), 2) << "the mage part earns none";
    EXPECT_EQ(rules.GetClassAPRBonus(Type(T::C_FIGHTER_THIEF), stats, 2), 3) << "\"00\" counts as set";
    EXPECT_EQ(rules.GetClassAPRBonus(Type(T::C_FIGHTER), stats, 5), 7) << "a proficiency beyond the rows";
    CDerivedStats none;
    EXPECT_EQ(rules.GetClassAPRBonus(Type(T::C_FIGHTER), none, 1), 7) << "level 0 reads the default";
    // The mage earns no attacks, so no level is found and the default 7 comes back, as with level
    // 0. The dual-classed character below, whose two classes earn none either, gets 0 instead.
    EXPECT_EQ(rules.GetClassAPRBonus(Type(T::C_MAGE), stats, 1), 7);

    // A cleric who became a mage: neither earns attacks.
    CGameSprite& sprite = Character(T::C_CLERIC_MAGE);
    sprite.m_baseStats.m_flags = CCreatureFileHeader::FLAG_ORIGINAL_CLERIC;
    EXPECT_EQ(rules.GetClassAPRBonus(sprite.m_liveTypeAI, stats, 1), 0);

    EXPECT_EQ(rules.ClassGetsSpecializationAPR(T::C_FIGHTER, 0x4000), 1);
    EXPECT_EQ(rules.ClassGetsSpecializationAPR(T::C_MAGE, 0x4000), 0);
    EXPECT_EQ(rules.ClassGetsSpecializationAPR(T::C_THIEF, 0x4000), 1);
    EXPECT_EQ(rules.ClassGetsSpecializationAPR(T::C_FIGHTER, 0x1), 0);
    EXPECT_EQ(rules.ClassGetsSpecializationAPR(T::C_MONK, 0x4000), 0) << "a missing row reads the default \"0\"";
    // The berserker's own row is read here too, giving 3 where the fighter's has 2.
    EXPECT_EQ(rules.ClassUnarmedAPRDivisor(T::C_FIGHTER, 0x1), 3);
    EXPECT_EQ(rules.ClassZeroSkillTHAC0Bonus(T::C_MAGE, 0x4000), -5);
}
