/*
 * Compares the class-related lookups of CRuleTables with literal results, using small 2DA tables
 * whose cells are chosen to show which row, column or default was read. Tests that need tables
 * serve them first and then call Rules(). Class and level reach the getters either as a bare type
 * with a local CDerivedStats, or as the m_liveTypeAI of a CGameSprite. With a sprite, its own kit,
 * flags and derived levels take part as well, so the dual-class checks set levels on both the
 * sprite and the local stats.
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

class ClassRules : public CCharacterRulesTest {
  protected:
    // Makes a type with no creature behind it, so getters that consult a creature's kit or
    // dual-class state have none to consult. Class, race and gender vary; the other constructor
    // arguments stay fixed.
    static CAIObjectType Type(unsigned char classId, unsigned char race = T::R_HUMAN, unsigned char gender = 1) {
        return CAIObjectType(2, 1, race, classId, 0, gender, 0);
    }
};

} // namespace

TEST_F(ClassRules, TwoClassesCombineEitherWay) {
    const CRuleTables& rules = Rules();
    struct Case {
        unsigned char first;
        unsigned char second;
        unsigned char combined; // 0: none
    };
    // Swapping the two classes gives the same result. A class paired with itself, a pair without a
    // combined class and 0 + 0 are refused.
    const Case cases[] = {
        {T::C_FIGHTER, T::C_MAGE, 7},
        {T::C_MAGE, T::C_FIGHTER, 7},
        {T::C_CLERIC, T::C_RANGER, 18},
        {T::C_RANGER, T::C_CLERIC, 18},
        {T::C_DRUID, T::C_FIGHTER, 16},
        {T::C_THIEF, T::C_CLERIC, 15},
        {T::C_MAGE, T::C_THIEF, 13},
        {T::C_FIGHTER, T::C_PALADIN, 0},
        {T::C_DRUID, T::C_MAGE, 0},
        {T::C_FIGHTER, T::C_FIGHTER, 0},
        {0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.first) << " + " << int(c.second));
        // 99 is not the result of a listed pair, so finding it again after a refused pair shows
        // that the output argument was left untouched.
        unsigned char combined = 99;
        EXPECT_EQ(rules.GetDualClass(c.first, c.second, combined), c.combined != 0 ? 1 : 0);
        EXPECT_EQ(combined, c.combined != 0 ? c.combined : 99);
    }
    struct Parts {
        unsigned char classId;
        std::vector<int> parts;
    };
    // The order of the parts matters: cleric-mage gives 3 then 1, not ascending ids. A single
    // class is its own only part, while shaman, 0 and 255 come back as one part, the fighter's 2.
    const Parts parts[] = {
        {T::C_FIGHTER_MAGE_THIEF, {2, 1, 4}},
        {T::C_CLERIC_RANGER, {3, 12}},
        {T::C_CLERIC_MAGE, {3, 1}},
        {T::C_PALADIN, {6}},
        {T::C_MONK, {20}},
        {T::C_SHAMAN, {2}},
        {0, {2}},
        {255, {2}},
    };
    for (const Parts& p : parts) {
        unsigned char out[3] = {};
        // The return value is the number of entries written to out, so the comparison stops there
        // and ignores the zeros left behind it.
        const int count = rules.GetSubClasses(p.classId, out);
        EXPECT_EQ(std::vector<int>(out, out + count), p.parts) << int(p.classId);
    }
}

TEST_F(ClassRules, DualClassingSchoolsAlignmentsAndFalling) {
    // Rows name the class being left, or its kit, and columns the class being entered. Kit 0x1
    // reads BERSERKER instead of FIGHTER, where 258 (0x102) is returned as 2, so the result is not
    // limited to 0 and 1.
    Serve2DA("DualClas", C2DAWriter("0", {"FIGHTER", "CLERIC", "MAGE", "THIEF", "DRUID", "RANGER"})
                             .Row("FIGHTER", {"0", "1", "1", "1", "1", "0"})
                             .Row("PALADIN", {"0", "0", "0", "0", "0", "0"})
                             .Row("BERSERKER", {"0", "0", "0", "0", "0", "258"})
                             .Text());
    Serve2DA("AbDCScRq", C2DAWriter("0", {"MIN_STR", "MIN_DEX", "MIN_CON", "MIN_INT", "MIN_WIS", "MIN_CHR"})
                             .Row("FIGHTER", {"15", "0", "0", "0", "0", "0"})
                             .Text());
    Serve2DA("AbDCDsRq", C2DAWriter("0", {"MIN_STR", "MIN_DEX", "MIN_CON", "MIN_INT", "MIN_WIS", "MIN_CHR"})
                             .Row("MAGE", {"0", "0", "0", "17", "0", "300"})
                             .Text());
    // A row name is the school value written as 0x and eight hexadecimal digits, so 0x40 finds
    // 0x00000040 and -1 finds 0xffffffff. 0x80 has no row and reads the default "0".
    Serve2DA("MGSRCREQ", C2DAWriter("0", {"HUMAN", "ELF", "GNOME"})
                             .Row("0x00000040", {"1", "1", "0"})
                             .Row("0x00004000", {"1", "01", "1"})
                             .Row("0xffffffff", {"1", "1", "1"})
                             .Text());
    Serve2DA(
        "Alignmnt",
        C2DAWriter("", {"L_G", "N_N", "C_E"}).Row("PALADIN", {"1", "0", "0"}).Row("FIGHTER", {"1", "1", "1"}).Text());
    Serve2DA("repstart", C2DAWriter("0", {"VALUE"}).Row("L_G", {"120"}).Row("C_E", {"50"}).Text());
    Serve2DA("FALLEN",
             C2DAWriter("0", {"FALLEN"}).Row("PALADIN", {"1"}).Row("RANGER", {"01"}).Row("CAVALIER", {"1 "}).Text());
    const CRuleTables& rules = Rules();
    EXPECT_EQ(rules.IsDualClassAllowed(T::C_FIGHTER, T::C_MAGE, 0x4000), 1);
    EXPECT_EQ(rules.IsDualClassAllowed(T::C_FIGHTER, T::C_RANGER, 0x4000), 0);
    EXPECT_EQ(rules.IsDualClassAllowed(T::C_FIGHTER, T::C_RANGER, 0x1), 2) << "the low byte of 258";
    // With 0 as the target the question is whether the row allows some class at all: the fighter's
    // row holds ones, the paladin's holds zeros throughout.
    EXPECT_EQ(rules.IsDualClassAllowed(T::C_FIGHTER, 0, 0x4000), 1) << "any class";
    EXPECT_EQ(rules.IsDualClassAllowed(T::C_PALADIN, 0, 0x4000), 0);
    unsigned char abilities[6] = {};
    rules.GetDualClassMinAbilitiesSrc(T::C_FIGHTER, 0x4000, abilities[0], abilities[1], abilities[2], abilities[3],
                                      abilities[4], abilities[5]);
    EXPECT_EQ(std::vector<int>(abilities, abilities + 6), (std::vector<int>{15, 0, 0, 0, 0, 0}));
    // The array still holds 15 from the source call, so the expected 0 in its first place shows
    // that zeros are written too. 300 does not fit an unsigned char and leaves 44.
    rules.GetDualClassMinAbilitiesDst(T::C_MAGE, 0x4000, abilities[0], abilities[1], abilities[2], abilities[3],
                                      abilities[4], abilities[5]);
    EXPECT_EQ(std::vector<int>(abilities, abilities + 6), (std::vector<int>{0, 0, 0, 17, 0, 300 & 0xFF}));

    EXPECT_EQ(rules.IsValidMageSchool(0x40, T::R_HUMAN), 1);
    EXPECT_EQ(rules.IsValidMageSchool(0x40, T::R_GNOME), 0);
    EXPECT_EQ(rules.IsValidMageSchool(0x4000, T::R_GNOME), 1) << "the row 0x00004000";
    EXPECT_EQ(rules.IsValidMageSchool(0x4000, T::R_ELF), 0) << "only exactly \"1\"";
    EXPECT_EQ(rules.IsValidMageSchool(-1, T::R_ELF), 1);
    EXPECT_EQ(rules.IsValidMageSchool(0x80, T::R_HUMAN), 0);

    EXPECT_EQ(rules.IsValidAlignment(T::C_PALADIN, T::LAWFUL_GOOD, 0x4000), 1);
    EXPECT_EQ(rules.IsValidAlignment(T::C_PALADIN, T::CHAOTIC_EVIL, 0x4000), 0);
    EXPECT_EQ(rules.IsValidAlignment(T::C_FIGHTER, 0, 0x4000), 0) << "the nameless last column is empty";
    EXPECT_EQ(rules.GetStartingReputation(T::LAWFUL_GOOD), 120);
    EXPECT_EQ(rules.GetStartingReputation(0), 0);

    EXPECT_EQ(rules.CanFall(T::C_PALADIN, 0x4000), 1);
    EXPECT_EQ(rules.CanFall(T::C_RANGER, 0x4000), 0) << "only exactly \"1\"";
    EXPECT_EQ(rules.CanFall(T::C_FIGHTER, 0x4000), 0);
}

TEST_F(ClassRules, FixedRulesOfAlignmentsSchoolsAndAnimations) {
    const CRuleTables& rules = Rules();
    // A set bit bars the alignments it stands for, and matching one bit is enough. 0x05 is 0x01
    // with 0x04: neutral good and chaotic neutral each meet one of them and get 0, lawful neutral
    // meets neither and gets 1. 0x40 does not bar chaotic evil.
    EXPECT_EQ(rules.IsUsableByAlignment(0x05, T::NEUTRAL_GOOD), 0);
    EXPECT_EQ(rules.IsUsableByAlignment(0x05, T::CHAOTIC_NEUTRAL), 0);
    EXPECT_EQ(rules.IsUsableByAlignment(0x05, T::LAWFUL_NEUTRAL), 1);
    EXPECT_EQ(rules.IsUsableByAlignment(0x20, T::NEUTRAL), 0);
    EXPECT_EQ(rules.IsUsableByAlignment(0x10, T::LAWFUL_EVIL), 0);
    EXPECT_EQ(rules.IsUsableByAlignment(0, T::CHAOTIC_EVIL), 1);
    EXPECT_EQ(rules.IsUsableByAlignment(0x40, T::CHAOTIC_EVIL), 1);

    // Schools count up with the bit: 0x40 is bit 6 and gives 1, 0x2000 is bit 13 and gives 8. The
    // value must match exactly, so 0xC0, two bits at once, gives 0.
    EXPECT_EQ(rules.MapCharacterSpecializationToSchool(0x40), 1);
    EXPECT_EQ(rules.MapCharacterSpecializationToSchool(0x2000), 8);
    EXPECT_EQ(rules.MapCharacterSpecializationToSchool(0x4000), 9);
    EXPECT_EQ(rules.MapCharacterSpecializationToSchool(0x80000000), 9);
    EXPECT_EQ(rules.MapCharacterSpecializationToSchool(0xC0), 0);
    // The way back is not a full inverse: 0x4000 and 0x80000000 both map to 9, but 9 returns
    // 0x4000. Numbers outside 1 to 9, here 0 and 10, return 0.
    EXPECT_EQ(rules.MapSchoolToCharacterSpecialization(1), 0x40);
    EXPECT_EQ(rules.MapSchoolToCharacterSpecialization(9), 0x4000);
    EXPECT_EQ(rules.MapSchoolToCharacterSpecialization(10), 0);
    EXPECT_EQ(rules.MapSchoolToCharacterSpecialization(0), 0);

    struct Animation {
        unsigned char classId;
        unsigned char race;
        unsigned char gender;
        unsigned short id;
    };
    // The expected ids add up from 0x6000: a class part in the third digit from the right, 0x10
    // for gender 2 and a race part in the last digit. A dwarf thief of gender 2 is 0x6000 + 0x300
    // + 0x10 + 2. Half-elf and race 153 share 1, and gender 3 adds nothing.
    const Animation animations[] = {
        {T::C_THIEF, T::R_DWARF, 2, 0x6312},     {T::C_MAGE, T::R_HUMAN, 1, 0x6200},
        {T::C_MONK, T::R_HALF_ELF, 1, 0x6501},   {T::C_SORCERER, T::R_GNOME, 2, 0x6214},
        {T::C_CLERIC_RANGER, 153, 1, 0x6101},    {T::C_DRUID, T::R_HALFORC, 1, 0x6005},
        {T::C_SHAMAN, T::R_HALFLING, 3, 0x6003}, {0, 0, 0, 0x6000},
    };
    for (const Animation& a : animations)
        EXPECT_EQ(rules.GetAnimationType(Type(a.classId, a.race, a.gender)), a.id) << int(a.classId);

    // The paladin's amount is twice the level, 7 * 2 = 14; a ranger of the same level has none.
    CDerivedStats stats;
    Levels(stats, 7);
    EXPECT_EQ(rules.GetLayOnHandsAmount(Type(T::C_PALADIN), stats), 14);
    EXPECT_EQ(rules.GetLayOnHandsAmount(Type(T::C_RANGER), stats), 0);
}

TEST_F(ClassRules, BackstabAndItsSiblingsReadEachPartAtItsLevel) {
    Serve2DA("Backstab", C2DAWriter("0", {"1", "5", "9"})
                             .Row("THIEF", {"2", "3", "4"})
                             .Row("ASSASIN", {"3", "4", "-2"})
                             .Row("FIGHTER", {"9", "9", "9"})
                             .Row("MAGE", {"0", "0", "0"})
                             .Text());
    // Both tables have just the column for level 9, so their checks have to run before stats is
    // set to other levels.
    Serve2DA("SneakAtt", C2DAWriter("0", {"9"}).Row("THIEF", {"2"}).Text());
    Serve2DA("CrippStr", C2DAWriter("0", {"9"}).Row("THIEF", {"1"}).Text());
    const CRuleTables& rules = Rules();
    CDerivedStats stats;
    Levels(stats, 9);
    EXPECT_EQ(rules.GetBackstabMultiplier(Type(T::C_THIEF), stats, 0x4000), 4);
    EXPECT_EQ(rules.GetBackstabMultiplier(Type(T::C_THIEF), stats, 0x40000), 0) << "-2 with the kit is raised to 0";
    EXPECT_EQ(rules.GetSneakAttack(Type(T::C_THIEF), stats, 0x4000), 2);
    EXPECT_EQ(rules.GetCripplingStrike(Type(T::C_THIEF), stats, 0x4000), 1);
    // A fighter-thief: the thief row without the kit at its level, the fighter's when larger.
    Levels(stats, 1, 5);
    EXPECT_EQ(rules.GetBackstabMultiplier(Type(T::C_FIGHTER_THIEF), stats, 0x40000), 9);
    // The mage's level 2 has no column and reads 0, so the thief's 3 at level 5 stands. The
    // assassin row would have given 4, which shows that the kit is ignored for a multi-class.
    Levels(stats, 2, 5);
    EXPECT_EQ(rules.GetBackstabMultiplier(Type(T::C_MAGE_THIEF), stats, 0x40000), 3);

    // A thief 9 who became a mage 5: the thief is not usable yet, so only the mage counts.
    CGameSprite& sprite = Character(T::C_MAGE_THIEF);
    sprite.m_baseStats.m_flags = CCreatureFileHeader::FLAG_ORIGINAL_THIEF;
    Levels(sprite.m_derivedStats, 5, 9);
    Levels(stats, 5, 9);
    EXPECT_EQ(rules.GetBackstabMultiplier(sprite.m_liveTypeAI, stats, 0x4000), 0);
    // Only the sprite changes: its mage level 10 now exceeds thief level 9, which makes the thief
    // usable. The value still comes from the levels passed in stats, where thief 9 reads 4.
    Levels(sprite.m_derivedStats, 10, 9);
    EXPECT_EQ(rules.GetBackstabMultiplier(sprite.m_liveTypeAI, stats, 0x4000), 4);
}

TEST_F(ClassRules, LoreRaiseDeadAndTheExperienceCap) {
    Serve2DA("Lore", C2DAWriter("0", {"RATE"}).Row("BARD", {"10"}).Row("MAGE", {"3"}).Row("FIGHTER", {"1"}).Text());
    Serve2DA("RaisDead", C2DAWriter("-1", {"COST"}).Row("1", {"100"}).Row("2", {"200"}).Text());
    Serve2DA(
        "xpcap",
        C2DAWriter("0", {"VALUE"}).Row("FIGHTER", {"-1"}).Row("MAGE", {"100000"}).Row("THIEF", {"999999999"}).Text());
    const CRuleTables& rules = Rules();
    CDerivedStats stats;
    Levels(stats, 10);
    EXPECT_EQ(rules.GetBaseLore(Type(T::C_BARD), stats), 100);
    // Lore is rate times level, 10 * 10 = 100 for a plain bard. This kit gets half of it, 50,
    // although the table has no row for the kit. The kit belongs to the creature, hence a
    // character instead of Type().
    CGameSprite& blade = Character(T::C_BARD, T::R_HUMAN, 0x200000);
    EXPECT_EQ(rules.GetBaseLore(blade.m_liveTypeAI, stats), 50);
    Levels(stats, 40);
    EXPECT_EQ(rules.GetBaseLore(Type(T::C_BARD), stats), 250) << "never above 250";
    // The parts are not added up: fighter 4 * 1 = 4, mage 5 * 3 = 15, and the larger one is the
    // result.
    Levels(stats, 4, 5);
    EXPECT_EQ(rules.GetBaseLore(Type(T::C_FIGHTER_MAGE), stats), 15);

    Levels(stats, 1);
    EXPECT_EQ(rules.GetRaiseDeadCost(Type(T::C_FIGHTER), stats), 100);
    Levels(stats, 1, 2);
    EXPECT_EQ(rules.GetRaiseDeadCost(Type(T::C_FIGHTER_MAGE), stats), 200) << "the highest part";
    Levels(stats, 3);
    EXPECT_EQ(rules.GetRaiseDeadCost(Type(T::C_FIGHTER), stats), -1);
    Levels(stats, 0);
    EXPECT_EQ(rules.GetRaiseDeadCost(Type(T::C_FIGHTER), stats), -1);

    // A class value can lower the general cap but not raise it: the mage's 100000 holds, while the
    // thief's 999999999 is cut back to the cap. Class 0 also gets the general cap, unlike a named
    // class without a row.
    const uint32_t cap = CGameSprite::EXPERIENCE_CAP;
    EXPECT_EQ(rules.GetXPCap(Type(T::C_FIGHTER)), cap) << "-1: no cap of the class";
    EXPECT_EQ(rules.GetXPCap(Type(T::C_MAGE)), 100000u);
    EXPECT_EQ(rules.GetXPCap(Type(T::C_THIEF)), cap);
    EXPECT_EQ(rules.GetXPCap(Type(0)), cap);
    EXPECT_EQ(rules.GetXPCap(Type(T::C_CLERIC)), 0u) << "a class without a row reads the default 0";
}

TEST_F(ClassRules, SkillPointsLoreBonusIntelligenceAndFavouredEnemies) {
    Serve2DA("SkillBrd", C2DAWriter("0", {"PICK_POCKETS"}).Row("1", {"20"}).Row("2", {"300"}).Text());
    Serve2DA("SkillRng", C2DAWriter("0", {"MOVE_SILENTLY"}).Row("1", {"15"}).Text());
    Serve2DA("SkillShm", C2DAWriter("0", {"DETECT_ILLUSION"}).Row("1", {"10"}).Text());
    Serve2DA("LoreBon", C2DAWriter("0", {"VALUE"}).Row("16", {"5"}).Row("18", {"10"}).Text());
    // The twenty equal rows are counted from 0, so intelligence 19 is the last score with a row
    // and 20 falls outside the table.
    Serve2DA("INTMOD", C2DAWriter("0", {"LEARN", "MAX_LEVEL", "MAX_SPELLS"}).Rows(20, {"35", "5", "7"}).Text());
    // Rows 0 and 2 share the id 111, so a search by id shows which one wins: 900 and not 904. The
    // default "-1" becomes 0xFFFFFFFF in the unsigned results.
    Serve2DA("HateRace", C2DAWriter("-1", {"STRREF", "IDS", "HELP"})
                             .Row("0", {"900", "111", "901"})
                             .Row("1", {"902", "300", "903"})
                             .Row("2", {"904", "111", "905"})
                             .Text());
    const CRuleTables& rules = Rules();
    unsigned char points = 0;
    rules.GetBardSkillPoints(1, points);
    EXPECT_EQ(points, 20);
    rules.GetBardSkillPoints(2, points);
    EXPECT_EQ(points, 300 & 0xFF);
    rules.GetRangerSkillPoints(1, points);
    EXPECT_EQ(points, 15);
    rules.GetShamanSkillPoints(1, points);
    EXPECT_EQ(points, 10);
    // Both scores are looked up in the same table and added, 5 + 10.
    EXPECT_EQ(rules.GetLoreBonus(16, 18), 15);
    CDerivedStats stats;
    stats.SetAtOffset(CDerivedStats::OFFSET_INT, 19);
    EXPECT_EQ(rules.GetMaxSpellLevel(stats), 5);
    EXPECT_EQ(rules.GetMaxSpellsPerLevel(stats), 7);
    stats.SetAtOffset(CDerivedStats::OFFSET_INT, 20);
    EXPECT_EQ(rules.GetMaxSpellLevel(stats), 0) << "beyond the rows";

    EXPECT_EQ(rules.GetRangerHatedRaceStrref(1), 902u);
    EXPECT_EQ(rules.GetRangerHatedRaceIds(1), 300 & 0xFF);
    EXPECT_EQ(rules.GetRangerHatedRaceHelp(2), 905u);
    EXPECT_EQ(rules.GetRangerHatedRaceHelp(3), 0xFFFFFFFFu);
    EXPECT_EQ(rules.GetRangerHatedRaceStrrefFromIds(111), 900u) << "the first row of the id";
    EXPECT_EQ(rules.GetRangerHatedRaceStrrefFromIds(112), 0xFFFFFFFFu);
    EXPECT_EQ(rules.GetRangerHatedRaceStrrefFromIds(0), 0xFFFFFFFFu) << "the default -1";
}

TEST_F(ClassRules, WeaponProficiencyLimitsNamesAndQuickSlots) {
    // Columns by position: id, name, description, then the class columns from 3 on.
    std::vector<std::string> columns = {"ID", "NAME", "DESC"};
    for (int column = 3; column <= 59; ++column)
        columns.push_back("C" + std::to_string(column));
    // Sixty cells fill the three leading columns and the class columns 3 to 59, so a WEAPON_PROF
    // constant serves directly as the index of its cell.
    std::vector<std::string> longsword(60, "0");
    longsword[0] = "90";
    longsword[1] = "1000";
    longsword[2] = "1001";
    longsword[CRuleTables::WEAPON_PROF_FIGHTER] = "5";
    longsword[CRuleTables::WEAPON_PROF_MAGE] = "1";
    longsword[CRuleTables::WEAPON_PROF_BERSERKER] = "3";
    longsword[CRuleTables::WEAPON_PROF_FIGHTER_MAGE] = "2";
    std::vector<std::string> dagger(60, "0");
    dagger[0] = "96";
    dagger[CRuleTables::WEAPON_PROF_FIGHTER] = "2";
    dagger[CRuleTables::WEAPON_PROF_MAGE] = "1";
    // LONGSWORD2 repeats id 90 with another name and no class cells. Lookups of 90 still give 1000
    // and 1001, so the first row of an id is the one used.
    Serve2DA("WeapProf", C2DAWriter("0", columns)
                             .Row("LONGSWORD", longsword)
                             .Row("DAGGER", dagger)
                             .Row("LONGSWORD2", std::vector<std::string>{"90", "7"})
                             .Text());
    Serve2DA("ProfsMax", C2DAWriter("0", {"FIRST_LEVEL", "OTHER_LEVELS", "3", "6", "9"})
                             .Row("FIGHTER", {"2", "3", "4", "5", "6"})
                             .Text());
    Serve2DA("NUMWSLOT", C2DAWriter("0", {"SLOTS"}).Row("FIGHTER", {"4"}).Row("MAGE", {"2"}).Text());
    // The test itself sets no tokens. DOTS1 and DOTS5, read near the end, can hold these texts
    // only if the rules code filled them in.
    EngineText(0xF003BF, "one");
    EngineText(0xF003C3, "five");
    const CRuleTables& rules = Rules();

    // Not dual-classed: the column of the class and kit.
    EXPECT_EQ(rules.GetClassProficiency(T::C_FIGHTER, 2, 2, 0, 90, 0x4000), 5);
    EXPECT_EQ(rules.GetClassProficiency(T::C_FIGHTER, 2, 2, 0, 90, 0x1), 3);
    EXPECT_EQ(rules.GetClassProficiency(T::C_FIGHTER, 2, 2, 0, 91, 0x4000), 0) << "no such proficiency";
    // A fighter (kit berserker) who became a mage.
    EXPECT_EQ(rules.GetClassProficiency(T::C_FIGHTER_MAGE, 1, 2, 0, 90, 0x1), 1) << "the active class alone";
    // The fourth argument, 1 from here on, lets the inactive fighter side count as well. With kit
    // 0x1 that is the berserker's 3; without a kit it is the larger of fighter 5 and mage 1.
    EXPECT_EQ(rules.GetClassProficiency(T::C_FIGHTER_MAGE, 1, 2, 1, 90, 0x1), 3) << "a kit: the inactive column";
    EXPECT_EQ(rules.GetClassProficiency(T::C_FIGHTER_MAGE, 1, 2, 1, 90, 0x4000), 5) << "no kit: the larger";
    // The fighter-mage column acts as a gate: the dagger's 0 there wins over fighter 2 and mage 1.
    // For the long sword it holds 2, yet the result was 5, so it is not an upper limit.
    EXPECT_EQ(rules.GetClassProficiency(T::C_FIGHTER_MAGE, 1, 2, 1, 96, 0x4000), 0) << "a combined column of 0";
    EXPECT_EQ(rules.GetClassProficiency(T::C_FIGHTER_MAGE, 1, 2, 1, 96, 0x1), 0) << "the berserker's dagger";

    // Levels up to 1, negative ones included, read FIRST_LEVEL, and level 2 reads OTHER_LEVELS. A
    // numbered column holds from its level until the next one, so 7 reads column 6 and 99 reads
    // column 9.
    EXPECT_EQ(rules.GetMaximumProficiency(1, T::C_FIGHTER), 2);
    EXPECT_EQ(rules.GetMaximumProficiency(2, T::C_FIGHTER), 3);
    EXPECT_EQ(rules.GetMaximumProficiency(7, T::C_FIGHTER), 5);
    EXPECT_EQ(rules.GetMaximumProficiency(99, T::C_FIGHTER), 6);
    EXPECT_EQ(rules.GetMaximumProficiency(-5, T::C_FIGHTER), 2);

    EXPECT_EQ(rules.GetProficiencyName(90), 1000u);
    EXPECT_EQ(rules.GetProficiencyName(96), 0xFFFFFFFFu) << "a name of 0";
    EXPECT_EQ(rules.GetProficiencyName(97), 0xFFFFFFFFu);
    // This argument is a row position counted from 0, not an id: row 1 is the dagger. A position
    // past the last row gives 0.
    EXPECT_EQ(rules.GetProficiencyId(1), 96);
    EXPECT_EQ(rules.GetProficiencyId(5), 0);
    EXPECT_EQ(rules.GetProficiencyDescription(90), 1001u);
    EXPECT_EQ(Token("DOTS1"), "one");
    EXPECT_EQ(Token("DOTS5"), "five");

    EXPECT_EQ(rules.GetNumQuickWeaponSlots(T::C_MAGE, 0, 0, 0, 0x4000), 2);
    // Class 0 gets the fighter's 4, whereas the thief has a key but no row and therefore reads the
    // default 0.
    EXPECT_EQ(rules.GetNumQuickWeaponSlots(0, 0, 0, 0, 0x4000), 4) << "no class key";
    EXPECT_EQ(rules.GetNumQuickWeaponSlots(T::C_THIEF, 0, 0, 0, 0x4000), 0);
}
