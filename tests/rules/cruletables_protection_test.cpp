/*
 * Checks how spell protection rows are read, compared and combined, and how the rows of 7EYES
 * grant immunity. A row of SPLPROT names what to examine, a value and a relation;
 * IsProtectedFromSpell fetches the examined number from the target, the caster or the game and
 * then applies the relation, except for kinds that use the last two cells in another way. The
 * tests serve their tables first, then change creatures, clock or game variables between calls on
 * one rules object, so the answers must follow the current state.
 */
#include "rules/cruletables.h"

#include "CharacterTest.h"
#include "EngineText.h"
#include "RuleTextWriters.h"
#include "creature/objcreature.h"
#include "game/vangame.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using enginetext::Str;

// Fixture whose helper lets a test write the protection table as plain rows, so that the row
// numbers passed to the lookups are the positions in that list.
class SpellProtection : public CCharacterRulesTest {
  protected:
    // SPLPROT with the rows (type, value, relation), named 0, 1, ...
    void Rows(const std::vector<std::vector<std::string>>& rows) {
        // With a default of "0", a row that does not exist reads as type 0, value 0 and relation
        // 0.
        C2DAWriter table("0", {"STAT", "VALUE", "RELATION"});
        // A row may be given fewer than three cells, which one test uses to leave the value and
        // relation out.
        for (size_t row = 0; row < rows.size(); ++row)
            table.Row(std::to_string(row), rows[row]);
        Serve2DA("SPLPROT", table.Text());
    }
};

} // namespace

// The cases fit these codes: 0 at most, 1 equal, 2 less, 3 greater, 4 at least, 5 unequal. The
// rest work on bits: 6 asks whether the left bits all lie in the right, 7 the reverse, 8 whether a
// bit is shared and 9 whether none is; 10 and 11 negate 6 and 7.
TEST(SpellRelations, CompareIsUnsignedAndKnowsTwelveCodes) {
    struct Case {
        unsigned int lhs, rhs;
        int relation, expected;
    };
    // For code 6, 0x6 & 0xE is 0x6 again, so it holds, while 0xE has a bit that 0x6 lacks.
    // 0xFFFFFFFF counts as greater than 1 because both sides are unsigned. Codes outside 0 to 11
    // answer 0, even for equal operands.
    const Case cases[] = {
        {5, 5, 0, 1},          {6, 5, 0, 0},          {5, 5, 1, 1},      {5, 5, 2, 0},     {4, 5, 2, 1},
        {0xFFFFFFFF, 1, 3, 1}, {1, 0xFFFFFFFF, 3, 0}, {5, 5, 4, 1},      {4, 5, 4, 0},     {4, 5, 5, 1},
        {5, 5, 5, 0},          {0x6, 0xE, 6, 1},      {0xE, 0x6, 6, 0},  {0xE, 0x6, 7, 1}, {0x6, 0xE, 7, 0},
        {0x3, 0x2, 8, 1},      {0x4, 0x2, 8, 0},      {0x4, 0x2, 9, 1},  {0x3, 0x2, 9, 0}, {0xE, 0x6, 10, 1},
        {0x6, 0xE, 10, 0},     {0x6, 0xE, 11, 1},     {0xE, 0x6, 11, 0}, {1, 2, 12, 0},    {1, 2, -1, 0},
        {1, 1, 100, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CRuleTables::Compare(c.lhs, c.rhs, c.relation), c.expected)
            << c.lhs << " " << c.rhs << " code " << c.relation;
}

TEST_F(SpellProtection, CellsReadTheirBaseExceptTheRelation) {
    // The text "010" stands in two columns of row 0 to show the difference: as a value it is 8, as
    // a relation 10. Row 2 has only its first cell.
    Rows({{"0x10", "010", "010"}, {"-1", "0X1f", "7"}, {"12"}});
    const CRuleTables& rules = Rules();
    EXPECT_EQ(rules.GetSpellProtectionStat(0), 16);
    EXPECT_EQ(rules.GetSpellProtectionValue(0), 8) << "a leading 0 is octal";
    EXPECT_EQ(rules.GetSpellProtectionRelation(0), 10) << "the relation is always decimal";
    EXPECT_EQ(rules.GetSpellProtectionStat(1), -1);
    EXPECT_EQ(rules.GetSpellProtectionValue(1), 31);
    EXPECT_EQ(rules.GetSpellProtectionStat(2), 12);
    EXPECT_EQ(rules.GetSpellProtectionValue(3), 0) << "past the last row: the default value";
    EXPECT_EQ(rules.GetSpellProtectionStat(-1), 0);
}

TEST_F(SpellProtection, SpellFlagsStatNamesAndValues) {
    // The flags compare text and not numbers, so "00" counts as set although it is zero. An empty
    // cell is not the text "0" either, so a short row sets the flags it leaves out, whereas a
    // missing row reads the default "0" and clears them.
    Serve2DA("HIDESPL", C2DAWriter("0", {"IS_HIDDEN", "IS_FINAL", "IS_REMOVED"})
                            .Row("SPWI101", {"0", "00", "1"})
                            .Row("SPWI102", {"1"})
                            .Text());
    // Numbers here may have a fraction, and text that is no number reads as 0.
    Serve2DA("STATVAL", C2DAWriter("0", {"VALUE"}).Row("HASTE", {"1.5"}).Row("WORD", {"abc"}).Text());
    Serve2DA("CLSSPLAB", C2DAWriter("-3", {"A", "B"}).Row("0", {"7", "9"}).Text());
    ServeIds("STATS", CIdsWriter().Entry(1, "MAXHITPOINTS").Entry(36, "STR").Text());
    const CRuleTables& rules = Rules();
    EXPECT_EQ(rules.IsSpellHidden("spwi101"), 0);
    EXPECT_EQ(rules.IsFinalSpell("SPWI101"), 1) << "only the text 0 clears a flag";
    EXPECT_EQ(rules.IsSpellRemoved("SPWI101"), 1);
    EXPECT_EQ(rules.IsSpellHidden("SPWI102"), 1);
    EXPECT_EQ(rules.IsFinalSpell("SPWI102"), 1) << "a short row's missing cell is empty";
    EXPECT_EQ(rules.IsSpellHidden("SPWI999"), 0) << "no row: the default value 0";
    EXPECT_FLOAT_EQ(rules.GetStatValue("haste"), 1.5f);
    EXPECT_FLOAT_EQ(rules.GetStatValue("WORD"), 0.0f);
    // Row and column are both counted from 0, so column 1 is B.
    EXPECT_EQ(rules.GetSpellAbilityValue(0, 1), 9);
    EXPECT_EQ(rules.GetSpellAbilityValue(0, 3), -3) << "past the last column: the default value";
    EXPECT_EQ(rules.GetSpellAbilityValue(-1, 0), -3);
    EXPECT_EQ(Str(rules.GetStatName(36)), "STR");
    // A number that STATS does not list gives an empty name, not an error.
    EXPECT_EQ(Str(rules.GetStatName(37)), "");
}

TEST_F(SpellProtection, EveryRowProtectsANullTarget) {
    Rows({{"36", "100", "4"}, {"65535", "0", "1"}});
    const CRuleTables& rules = Rules();
    // The null target is answered before the row matters: row 1 holds for no real target, and rows
    // 5 and -1 do not exist, yet each call reports protection.
    for (int row : {0, 1, 5, -1})
        EXPECT_NE(rules.IsProtectedFromSpell(row, nullptr, nullptr, 0), 0) << "row " << row;
}

TEST_F(SpellProtection, StatisticsIdentitiesAndCallerValues) {
    // A value of -1 is replaced by the number the caller passes; another value ignores it, so row
    // 1 fails for a caller's 18 although the strength is 18. Type 65537 is reduced to its low 16
    // bits, giving statistic 1, the maximum hit points.
    Rows({
        {"36", "-1", "4"},    // 0 strength >= the caller's value
        {"36", "0", "1"},     // 1 strength = 0, whatever the caller passes
        {"0", "10", "2"},     // 2 hit points < 10, unsigned
        {"256", "0", "1"},    // 3 the caster itself
        {"257", "0", "1"},    // 4 anyone but the caster
        {"65537", "18", "1"}, // 5 the low 16 bits: statistic 1
        {"279", "0", "1"},    // 6 no statistic: 0
        {"65535", "0", "1"},  // 7 never
        {"269", "203", "1"},  // 8 a fighter of some kind
        {"269", "203", "4"},  // 9 class number >= 203
        {"269", "203", "5"},  // 10 no fighter
        {"274", "5", "1"},    // 11 spell state 5
        {"274", "300", "5"},  // 12 spell state 300 is never set: 0 != 1
        {"261", "0", "1"},    // 13 the caster's good-evil part, true neutral without one
        {"266", "255", "1"},  // 14 enemy
        {"275", "1", "1"},    // 15 an ally of the caster
        {"276", "1", "1"},    // 16 an enemy of the caster
        {"36", "18", "12"},   // 17 no relation
    });
    const CRuleTables& rules = Rules();
    CGameSprite& target = Character(7);
    CGameSprite& caster = Character(2);
    // Strength and maximum hit points are both 18, but the current hit points are 5, so row 2 can
    // hold only if it reads the current ones.
    target.m_derivedStats.SetAtOffset(CDerivedStats::OFFSET_STR, 18);
    target.m_derivedStats.SetAtOffset(CDerivedStats::OFFSET_MAXHITPOINTS, 18);
    target.m_baseStats.m_hitPoints = 5;
    target.m_derivedStats.SetSpellState(5);
    // The rows look at m_typeAI, so it is filled from the live type before single fields of it are
    // changed.
    target.m_typeAI = target.m_liveTypeAI;
    caster.m_typeAI = caster.m_liveTypeAI;
    target.m_typeAI.m_alignment = 0x12; // lawful neutral
    target.m_typeAI.m_enemyAlly = 255;
    caster.m_typeAI.m_enemyAlly = 2;

    struct Case {
        int row;
        CGameSprite* caster;
        int value, expected;
    };
    // Class 7 is a fighter of some kind, so rows 8 and 10 treat 203 as a group, while row 9
    // compares plain numbers and 7 >= 203 fails. Without a caster, rows 15 and 16 both fail:
    // nobody is then an ally or an enemy. Row 13 still holds, as 0x12 and true neutral share the
    // same low digit.
    const Case cases[] = {
        {0, nullptr, 18, 1}, {0, nullptr, 19, 0}, {1, nullptr, 18, 0}, {2, nullptr, 0, 1},  {3, nullptr, 0, 0},
        {3, &target, 0, 1},  {3, &caster, 0, 0},  {4, nullptr, 0, 1},  {4, &target, 0, 0},  {4, &caster, 0, 1},
        {5, nullptr, 0, 1},  {6, nullptr, 0, 1},  {7, nullptr, 0, 0},  {8, nullptr, 0, 1},  {9, nullptr, 0, 0},
        {10, nullptr, 0, 0}, {11, nullptr, 0, 1}, {12, nullptr, 0, 1}, {13, nullptr, 0, 1}, {14, nullptr, 0, 1},
        {15, &caster, 0, 0}, {15, nullptr, 0, 0}, {16, &caster, 0, 1}, {16, nullptr, 0, 0}, {17, nullptr, 0, 0},
    };
    // Results are compared as zero or nonzero, because protection need not be reported as exactly
    // 1.
    for (const Case& c : cases)
        EXPECT_EQ(rules.IsProtectedFromSpell(c.row, &target, c.caster, c.value) != 0, c.expected != 0)
            << "row " << c.row << " value " << c.value << (c.caster == &caster ? " with the caster" : "");

    target.m_baseStats.m_hitPoints = -3;
    EXPECT_EQ(rules.IsProtectedFromSpell(2, &target, nullptr, 0), 0) << "-3 compares as 0xFFFFFFFD";
    caster.m_typeAI.m_alignment = 0x13; // lawful evil: the good-evil parts differ
    EXPECT_EQ(rules.IsProtectedFromSpell(13, &target, &caster, 0), 0);
    // Clearing the state makes row 11 fail at the next call; nothing about the creature is
    // remembered between calls.
    target.m_derivedStats.ResetSpellState(5);
    EXPECT_EQ(rules.IsProtectedFromSpell(11, &target, nullptr, 0), 0);
}

TEST_F(SpellProtection, HourRowsSpanMidnight) {
    // For this type the last two cells are a first and a last hour, and the relation is no
    // comparison code. The first row, 22 to 6, wraps past midnight.
    Rows({{"263", "22", "6"}, {"263", "6", "18"}});
    CVanGame& game = Game();
    const CRuleTables& rules = Rules();
    CGameSprite& target = Character(1);
    struct Case {
        int hour, minute;
        bool night, day;
    };
    // The last hour counts in full, so 6:59 lies in both spans and 18:59 is still day, while 19:00
    // and 21:59 lie in neither.
    const Case cases[] = {{21, 59, false, false}, {22, 0, true, false},  {0, 30, true, false}, {6, 59, true, true},
                          {7, 0, false, true},    {18, 59, false, true}, {19, 0, false, false}};
    for (const Case& c : cases) {
        // Two days on, so that only the time of day counts.
        game.m_worldTimer.m_gameTime = 2 * CTimerWorld::TIMESCALE_MSEC_PER_DAY +
                                       static_cast<uint32_t>(c.hour) * CTimerWorld::TIMESCALE_MSEC_PER_HOUR +
                                       static_cast<uint32_t>(c.minute) * 75;
        EXPECT_EQ(rules.IsProtectedFromSpell(0, &target, nullptr, 0) != 0, c.night) << c.hour << ":" << c.minute;
        EXPECT_EQ(rules.IsProtectedFromSpell(1, &target, nullptr, 0) != 0, c.day) << c.hour << ":" << c.minute;
    }
}

TEST_F(SpellProtection, NestedRowsAndCycles) {
    // In types 259 and 260 the value and the relation are numbers of other rows to ask. Rows 4 and
    // 5 name each other, so asking either one would never finish unless the nesting is cut off.
    Rows({
        {"259", "2", "1"}, // 0 row 1 or row 2
        {"36", "18", "1"}, // 1 strength 18
        {"36", "10", "1"}, // 2 strength 10
        {"260", "2", "1"}, // 3 neither row 1 nor row 2
        {"259", "5", "5"}, // 4 names itself through row 5
        {"259", "4", "4"}, // 5
        {"260", "6", "6"}, // 6 names only itself
        {"278", "3", "1"}, // 7 chapter 3
    });
    CVanGame& game = Game();
    const CRuleTables& rules = Rules();
    CGameSprite& target = Character(1);
    struct Case {
        int strength;
        bool either, neither;
    };
    // Strength 18 satisfies row 1, 10 satisfies row 2 and 12 neither, so the either-row and the
    // neither-row must give opposite answers each time.
    for (const Case& c : {Case{18, true, false}, Case{10, true, false}, Case{12, false, true}}) {
        target.m_derivedStats.SetAtOffset(CDerivedStats::OFFSET_STR, c.strength);
        EXPECT_EQ(rules.IsProtectedFromSpell(0, &target, nullptr, 0) != 0, c.either) << c.strength;
        EXPECT_EQ(rules.IsProtectedFromSpell(3, &target, nullptr, 0) != 0, c.neither) << c.strength;
    }
    EXPECT_EQ(rules.IsProtectedFromSpell(4, &target, nullptr, 0), 0) << "a cycle ends without holding";
    EXPECT_EQ(rules.IsProtectedFromSpell(6, &target, nullptr, 0), 0) << "the innermost row asked answers 0";

    EXPECT_EQ(rules.IsProtectedFromSpell(7, &target, nullptr, 0), 0) << "no chapter variable reads 0";
    // The chapter is an ordinary game variable under the name CHAPTER_GLOBAL. Adding it after the
    // first call is enough to make row 7 hold.
    CVariable chapter;
    chapter.SetName(CVanGame::CHAPTER_GLOBAL);
    chapter.m_intValue = 3;
    game.m_variables.AddKey(chapter);
    EXPECT_EQ(rules.IsProtectedFromSpell(7, &target, nullptr, 0), 1);
}

TEST_F(SpellProtection, SevenEyesRowsFromTheBottomUp) {
    // A row counts only while the creature has the spell state in STATE. The P cells list what it
    // stops: "12*3" is an opcode with a second parameter, "0x0c" or "26" an opcode alone and
    // "SPWI201" a source spell; a "*" ends the list.
    Serve2DA("7EYES", C2DAWriter("", {"STATE", "STRREF", "P1", "P2", "P3"})
                          .Row("EYE_MIND", {"10", "100", "12*3", "*", "25"})
                          .Row("EYE_BODY", {"11", "101", "0x0c", "SPWI201"})
                          .Row("EYE_FATE", {"10", "102", "26"})
                          .Row("EYE_WILD", {"300", "103", "25"})
                          .Text());
    const CRuleTables& rules = Rules();
    CGameSprite& creature = Character(1);
    creature.m_derivedStats.SetSpellState(10);
    struct Case {
        unsigned int opcode, parameter2;
        const char* source;
        int row, message;
    };
    // Rows are tried from 3 up to 0, and a match ends the walk. Opcode 26 stops at row 2 with
    // message 102, while a failed search runs on to row 0 and leaves 100. Row 3 also lists 25 but
    // needs state 300, which is never set.
    const Case onlyState10[] = {
        {12, 3, "", 0, 100},  // n*m: the opcode with that second parameter
        {12, 4, "", -1, 100}, // the wrong second parameter
        {25, 0, "", -1, 100}, // the "*" ends row 0 before its 25
        {26, 0, "", 2, 102},
    };
    for (const Case& c : onlyState10) {
        // The start value -7 is no message in the table, so a missing write would show.
        int message = -7;
        EXPECT_EQ(rules.SevenEyesImmunity(&creature, c.opcode, c.parameter2, c.source, message), c.row) << c.opcode;
        EXPECT_EQ(message, c.message) << "the last row visited gives the message";
    }
    // State 10 stays set, so from here on rows 0, 1 and 2 all apply.
    creature.m_derivedStats.SetSpellState(11);
    int message = 0;
    EXPECT_EQ(rules.SevenEyesImmunity(&creature, 12, 9, "", message), 1) << "0x0c is any opcode-12 effect";
    EXPECT_EQ(rules.SevenEyesImmunity(&creature, 12, 3, "", message), 1) << "rows 0 and 1 match: the later wins";
    EXPECT_EQ(rules.SevenEyesImmunity(&creature, 99, 0, "spwi201", message), 1) << "names ignore case";
    EXPECT_EQ(rules.SevenEyesImmunity(&creature, 99, 0, "SPWI202", message), -1);
    // Without a creature there are no states to look at, and the answer is the same -1 as for no
    // match.
    EXPECT_EQ(rules.SevenEyesImmunity(nullptr, 12, 3, "", message), -1);
}
