/*
 * Checks the lookups that set up a character: thief skills, snare limits, start areas and
 * equipment, and starting gold. The skill tests share one set of tables, in which race, dexterity
 * and the creature's own points are added and then scaled by a percentage for its class. The other
 * tests serve tables of their own. Which class, kit or row decides an answer is shown by giving
 * the candidates different numbers.
 */
#include "rules/cruletables.h"

#include "CharacterTest.h"
#include "EngineText.h"
#include "RuleTextWriters.h"
#include "creature/cderivedstats.h"
#include "script/caiobjecttype.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

using T = CAIObjectType;

using enginetext::Name;
using enginetext::Str;

// Fixture for tests that share the four skill tables; the tests that need none of them simply do
// not call the helper.
class Skills : public CCharacterRulesTest {
  protected:
    // Call this before the lookups. Only three skills have rows or columns; the rest read the
    // default 0 and so come out as 0 percent.
    void ServeSkillTables() {
        Serve2DA("thiefskl", C2DAWriter("0", {"START_POINTS", "LEVEL_POINTS"})
                                 .Row("THIEF", {"40", "20"})
                                 .Row("SWASHBUCKLER", {"35", "15"})
                                 .Row("BARD", {"20", "15"})
                                 .Text());
        // The cells are percentages by class. The fighter's -10 is there to show that a negative
        // percentage is raised to 0.
        Serve2DA("thiefscl", C2DAWriter("0", {"THIEF", "BARD", "FIGHTER"})
                                 .Row("PICK_POCKETS", {"100", "50", "-10"})
                                 .Row("OPEN_LOCKS", {"100", "0", "-10"})
                                 .Row("SET_TRAPS", {"80", "0", "-10"})
                                 .Text());
        Serve2DA("SKillRac", C2DAWriter("0", {"PICK_POCKETS", "OPEN_LOCKS", "SET_TRAPS"})
                                 .Row("HUMAN", {"5", "0", "0"})
                                 .Row("HALFORC", {"-50", "0", "0"})
                                 .Text());
        // The rows are named by dexterity score, and only 18 and 10 exist, so the tests use those
        // two scores.
        Serve2DA("SkillDex", C2DAWriter("0", {"PICK_POCKETS", "OPEN_LOCKS", "SET_TRAPS"})
                                 .Row("18", {"10", "5", "0"})
                                 .Row("10", {"10", "0", "0"})
                                 .Text());
    }
};

} // namespace

TEST_F(Skills, PointsToDistributeFollowTheActiveClassAndKit) {
    ServeSkillTables();
    const CRuleTables& rules = Rules();
    CGameSprite& thief = Character(T::C_THIEF);
    // The class is still thief, but this kit has a row of its own, so 35 is expected and not the
    // thief's 40.
    CGameSprite& swashbuckler = Character(T::C_THIEF, T::R_HUMAN, 0x100000);
    CGameSprite& fighter = Character(T::C_FIGHTER);
    EXPECT_EQ(rules.GetThiefSkillsStart(&thief), 40);
    EXPECT_EQ(rules.GetThiefSkillsLevelUp(&thief), 20);
    EXPECT_EQ(rules.GetThiefSkillsStart(&swashbuckler), 35);
    // Fighters have no row in thiefskl, so they read the default 0.
    EXPECT_EQ(rules.GetThiefSkillsLevelUp(&fighter), 0);
    EXPECT_EQ(rules.GetThiefSkillsDual(&fighter), 40) << "dual-classing reads the thief's row";
    EXPECT_EQ(rules.GetThiefSkillsStart(nullptr), 0);
}

TEST_F(Skills, SkillValuesAddRaceDexterityAndOwnPointsScaledByTheClass) {
    ServeSkillTables();
    const CRuleTables& rules = Rules();
    CGameSprite& bard = Character(T::C_BARD);
    CDerivedStats stats;
    stats.SetAtOffset(CDerivedStats::OFFSET_DEX, 18);
    stats.SetAtOffset(CDerivedStats::OFFSET_PICKPOCKETMTPBONUS, 20);
    stats.SetAtOffset(CDerivedStats::OFFSET_LOCKPICKINGMTPBONUS, 30);
    // The values start at -1, a result no calculation here gives, so the check can tell a computed
    // 0 from an output left alone.
    int values[7] = {-1, -1, -1, -1, -1, -1, -1};
    rules.GetSkillBonusValue(bard.m_liveTypeAI, stats, values[0], values[1], values[2], values[3], values[4], values[5],
                             values[6]);
    // 35 x 50 / 100 is 17.5, which integer division cuts to 17. The three parts are added before
    // scaling, so rounding happens once.
    EXPECT_EQ(values[0], (10 + 5 + 20) * 50 / 100);
    EXPECT_EQ(values[1], 0) << "a percentage of 0";
    EXPECT_EQ(values[2], 0) << "a skill without a row";

    // Without a creature behind the type the values are left alone.
    int untouched[7] = {-1, -1, -1, -1, -1, -1, -1};
    rules.GetSkillBonusValue(CAIObjectType(2, 1, T::R_HUMAN, T::C_BARD, 0, 1, 0), stats, untouched[0], untouched[1],
                             untouched[2], untouched[3], untouched[4], untouched[5], untouched[6]);
    EXPECT_EQ(untouched[0], -1);

    // A class of 0 means the creature's own, which gives the bard's 50; naming the thief class
    // reads that column instead.
    EXPECT_EQ(rules.GetThiefSkillPercentage(&bard, CRuleTables::PICK_POCKETS, 0), 50);
    EXPECT_EQ(rules.GetThiefSkillPercentage(&bard, CRuleTables::PICK_POCKETS, T::C_THIEF), 100);
    CGameSprite& fighter = Character(T::C_FIGHTER);
    EXPECT_EQ(rules.GetThiefSkillPercentage(&fighter, CRuleTables::PICK_POCKETS, 0), 0) << "-10 raised to 0";
}

TEST_F(Skills, SkillBonusesRaiseValuesButNeverBelowZero) {
    ServeSkillTables();
    const CRuleTables& rules = Rules();
    // A half-orc's -50 and the 10 for dexterity 10 add up to -40, and a thief takes 100 percent of
    // that.
    CGameSprite& halforc = Character(T::C_THIEF, T::R_HALFORC);
    CDerivedStats stats;
    stats.SetAtOffset(CDerivedStats::OFFSET_DEX, 10);
    stats.SetAtOffset(CDerivedStats::OFFSET_SETTRAPSMTPBONUS, 25);
    // The outputs already hold values, since this lookup adds to them. The last one is 65535 so
    // that adding 25 x 80 / 100 = 20 wraps to 19 in 16 bits.
    unsigned short values[7] = {30, 30, 30, 30, 30, 30, 65535};
    rules.GetSkillBonus(halforc.m_liveTypeAI, stats, values[0], values[1], values[2], values[3], values[4], values[5],
                        values[6]);
    EXPECT_EQ(values[0], 0) << "30 - 40";
    EXPECT_EQ(values[1], 30) << "a bonus of 0";
    EXPECT_EQ(values[6], static_cast<unsigned short>(65535 + 25 * 80 / 100)) << "stored in 16 bits";

    // Base points replace the old 9 and are not added to it. The stats still hold 25 points for
    // setting traps, yet all seven results are 0, so the creature's own points are not part of the
    // base. The -40 is raised to 0 here as well.
    unsigned char base[7] = {9, 9, 9, 9, 9, 9, 9};
    rules.GetBaseSkillPoints(halforc.m_liveTypeAI, stats, base[0], base[1], base[2], base[3], base[4], base[5],
                             base[6]);
    for (unsigned char value : base)
        EXPECT_EQ(value, 0);
}

TEST_F(Skills, StealingSnaresAndInnateSkills) {
    Serve2DA("SLTSTEAL", C2DAWriter("99", {"SKILL"}).Row("AMULET", {"50"}).Row("ARMOR", {"100"}).Text());
    Serve2DA("TRAPLIMT", C2DAWriter("0", {"LIMIT"}).Row("THIEF", {"5"}).Row("FIGHTER", {"1"}).Text());
    Serve2DA("clasiskl", C2DAWriter("0", {"THIEF", "FIGHTER"}).Row("BACKSTAB", {"2", "0"}).Text());
    const CRuleTables& rules = Rules();
    // Slots are counted from 0 in row order, and numbers before or after the two rows read the
    // default 99.
    EXPECT_EQ(rules.GetSlotStealSkill(0), 50);
    EXPECT_EQ(rules.GetSlotStealSkill(1), 100);
    EXPECT_EQ(rules.GetSlotStealSkill(-1), 99);
    EXPECT_EQ(rules.GetSlotStealSkill(2), 99);
    // A fighter who became a thief: the better limit of both classes; its active class's skill.
    CGameSprite& sprite = Character(T::C_FIGHTER_THIEF);
    // With this flag the fighter is the former class and the thief the active one. The limit is
    // the larger of 5 and 1, but the skill is the thief's 2, not the fighter's 0.
    sprite.m_baseStats.m_flags = CCreatureFileHeader::FLAG_ORIGINAL_FIGHTER;
    EXPECT_EQ(rules.GetSetSnareLimit(&sprite), 5);
    EXPECT_EQ(rules.GetInnateClassSkill(&sprite, "BACKSTAB"), 2);
    CGameSprite& fighter = Character(T::C_FIGHTER);
    EXPECT_EQ(rules.GetSetSnareLimit(&fighter), 1);
}

TEST_F(Skills, StartAreasPointsAndEquipment) {
    // One area name is longer than the eight characters a resource name holds, and one coordinate
    // is no number, so the tutorial start shows both the cut and the failure.
    Serve2DA("STARTARE", C2DAWriter("0", {"VALUE"})
                             .Row("START_AREA", {"AR0602"})
                             .Row("START_XPOS", {"123"})
                             .Row("START_YPOS", {"456"})
                             .Row("START_AREA_TUTORIAL", {"AR0001longer"})
                             .Row("START_XPOS_TUTORIAL", {"7"})
                             .Row("START_YPOS_TUTORIAL", {"none"})
                             .Text());
    // Each column is one player's position. START_YPOS_MP is left out, so the multiplayer y reads
    // the default 0.
    Serve2DA("STARTPOS", C2DAWriter("0", {"1", "2"})
                             .Row("START_XPOS", {"10", "20"})
                             .Row("START_YPOS", {"11", "21"})
                             .Row("START_XPOS_MP", {"30", "40"})
                             .Text());
    Serve2DA("STWEAPON", C2DAWriter("0", {"WEAPON"}).Row("FIGHTER", {"sw1h01"}).Text());
    Serve2DA("FAMILIAR", C2DAWriter("NONE", {"FAMILIAR"}).Row("L_G", {"FAMPSD"}).Text());
    Serve2DA("ZKRPARTY", C2DAWriter("*", {"CHAR"}).Row("0", {"ZKRFIG"}).Row("1", {"ZKRMAG"}).Text());
    const CRuleTables& rules = Rules();
    CResRef area;
    CPoint position;
    EXPECT_EQ(rules.GetStartArea(area, position), 1);
    EXPECT_EQ(Name(area), "AR0602");
    EXPECT_EQ(position, CPoint(123, 456));
    // The failure is reported only in the result: the area and the x are still written, and the
    // unreadable y becomes 0.
    EXPECT_EQ(rules.GetStartAreaTutorial(area, position), 0) << "the y cell holds no number";
    EXPECT_EQ(Name(area), "AR0001LO");
    EXPECT_EQ(position, CPoint(7, 0));
    // Missing rows read the default value "0", which is a number.
    EXPECT_EQ(rules.GetStartAreaMP(area, position), 1);
    EXPECT_EQ(Name(area), "0");
    EXPECT_EQ(position, CPoint(0, 0));

    // Players are counted from 0 but the columns from "1", so player 0 reads column "1".
    EXPECT_EQ(rules.GetStartPoint(0), CPoint(10, 11));
    EXPECT_EQ(rules.GetStartPoint(1), CPoint(20, 21));
    EXPECT_EQ(rules.GetStartPoint(2), CPoint(0, 0));
    // The largest int must read the default as well; adding 1 to it to reach the column's name
    // would overflow.
    EXPECT_EQ(rules.GetStartPoint(2147483647), CPoint(0, 0));
    EXPECT_EQ(rules.GetStartPointMP(1), CPoint(40, 0));
    EXPECT_EQ(Name(rules.GetStartWeapon(T::C_FIGHTER)), "SW1H01");
    // With no row, the default "0" comes back as the weapon's name, not as an empty one.
    EXPECT_EQ(Name(rules.GetStartWeapon(T::C_MAGE)), "0");
    EXPECT_EQ(Name(rules.GetFamiliar(T::LAWFUL_GOOD)), "FAMPSD");
    EXPECT_EQ(Name(rules.GetFamiliar(0)), "NONE");
    EXPECT_EQ(Name(rules.GetZKRStartPartyMember(1)), "ZKRMAG");
    EXPECT_EQ(Name(rules.GetZKRStartPartyMember(2)), "*");
}

TEST_F(Skills, StartingGoldRollsDiceTimesTheMultiplier) {
    // The mage's row has no sides, so it gives 0 gold, and an amount from 50 to 200 can only come
    // from the fighter's row.
    Serve2DA("StrtGold", C2DAWriter("0", {"SIDES", "ROLLS", "MODIFIER", "MULTIPLIER"})
                             .Row("FIGHTER", {"4", "5", "0", "10"})
                             .Row("MAGE", {"0", "5", "3", "10"})
                             .Text());
    const CRuleTables& rules = Rules();
    // Seeds std::rand so that repeated runs with the same library see the same rolls.
    std::srand(11);
    // Remembers whether an amount other than the minimum turned up, because a roll stuck at 1
    // would pass the range checks below.
    bool sawOther = false;
    for (int roll = 0; roll < 200; ++roll) {
        // Five dice of four sides give 5 to 20, and times 10 that is 50 to 200.
        const int gold = rules.RollStartingGold(4, 5, 0, 10);
        ASSERT_EQ(gold % 10, 0);
        ASSERT_GE(gold, 50);
        ASSERT_LE(gold, 200);
        sawOther = sawOther || gold != 50;
    }
    EXPECT_TRUE(sawOther);
    // With no rolls or a negative number of them, the modifier of 100 is not paid out either.
    EXPECT_EQ(rules.RollStartingGold(4, 0, 100, 10), 0);
    EXPECT_EQ(rules.RollStartingGold(4, -3, 100, 10), 0);
    // A one-sided die makes the result exact. The modifier is added to each roll: (1 + 2) x 3 x 10
    // is 90, where adding it once would give 50.
    EXPECT_EQ(rules.RollStartingGold(1, 3, 2, 10), (2 + 1) * 3 * 10);
    // No sides is no dice, not a division by zero.
    EXPECT_EQ(rules.RollStartingGold(0, 5, 3, 10), 0);
    // Huge tables neither hang nor overflow.
    EXPECT_EQ(rules.RollStartingGold(1, 2000000000, 0, 1), CRuleTables::MAX_HIT_DIE_ROLLS);
    // The full product is about 2 x 10^19, too large even for 64 bits, so the limit has to act
    // before or during the multiplication, not only on its result.
    EXPECT_EQ(rules.RollStartingGold(1, 5, 2000000000, 2000000000), 2147483647);

    // The class the creature started as decides.
    CGameSprite& sprite = Character(T::C_FIGHTER);
    // Only the live class becomes mage, and the gold is still the fighter's.
    sprite.m_liveTypeAI.m_class = T::C_MAGE;
    for (int roll = 0; roll < 20; ++roll) {
        const int gold = rules.GetStartingGold(&sprite);
        EXPECT_TRUE(gold >= 50 && gold <= 200 && gold % 10 == 0) << gold;
    }
    // Once the start class changes too, the mage's row with 0 sides applies, and the gold is 0
    // despite its modifier of 3.
    sprite.m_startTypeAI.m_class = T::C_MAGE;
    EXPECT_EQ(rules.GetStartingGold(&sprite), 0);
}
