#include "rules/cruletables.h"

#include "EngineText.h"
#include "RuleTablesTest.h"
#include "RuleTextWriters.h"
#include "script/caiobjecttype.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using enginetext::Text;

// A kit list with the columns the keys read; row 0 is the plain fighter.
//   row 1  mage kit, id 0x4001             row 3  id "0x4003", class 5 (bard)
//   row 4  id "4010" (no prefix), class 12 row 5  fighter kit KITFIVE, proficiency 53
//   row 6  short: no class or id cells     row 7  malformed class and id cells
C2DAWriter KitListWriter(std::string_view defaultValue) {
    C2DAWriter kits(defaultValue,
                    {"ROWNAME", "LOWER", "MIXED", "HELP", "ABILITIES", "PROFICIENCY", "UNUSABLE", "CLASS", "ID"});
    kits.Row("0", {"NOKIT", "l", "m", "h", "*", "0", "0", "2", "0x4000"});
    kits.Row("1", {"SPELLBLADE", "l", "m", "h", "*", "44", "0", "1", "0x4001"});
    kits.Row("2", {"WARDEN", "l", "m", "h", "*", "45", "0", "2", "0x4002"});
    kits.Row("3", {"MINSTREL", "l", "m", "h", "*", "46", "0", "5", "0x4003"});
    kits.Row("4", {"TRACKER", "l", "m", "h", "*", "47", "0", "12", "4010"});
    kits.Row("5", {"KITFIVE", "l", "m", "h", "*", "53", "0", "2", "0x4005"});
    kits.Row("6", {"STUB", "l"});
    kits.Row("7", {"BROKEN", "l", "m", "h", "*", "x", "0", "two", "zz"});
    return kits;
}

class CRuleTablesClassTest : public CRuleTablesTest {
  protected:
    void TearDown() override {
        m_tables.reset();
        CRuleTablesTest::TearDown();
    }
    // Builds the registry over a kit list (and whatever else the test served).
    const CRuleTables& Build(std::string_view kitListDefault = "*") {
        Serve2DA("KitList", KitListWriter(kitListDefault).Text());
        m_tables = std::make_unique<CRuleTables>();
        return *m_tables;
    }

  private:
    std::unique_ptr<CRuleTables> m_tables;
};

} // namespace

TEST_F(CRuleTablesClassTest, ClassStringsOfClassesFlagsAndKitListRows) {
    const CRuleTables& tables = Build();
    const struct {
        unsigned char classId;
        unsigned int kit;
        const char* key;
    } cases[] = {
        {CAIObjectType::C_MAGE, 0x40, "ABJURER"},
        {CAIObjectType::C_MAGE, 0x40 | 0x80, "MAGE"}, // flags match exactly
        {CAIObjectType::C_MAGE, 0x2000, "TRANSMUTER"},
        {CAIObjectType::C_MAGE, 0x80000000, "WILDMAGE"},
        {CAIObjectType::C_FIGHTER, 0x4000, "FIGHTER"},
        {CAIObjectType::C_FIGHTER, 0, "FIGHTER"},
        {CAIObjectType::C_FIGHTER, 0x40000000, "BARBARIAN"},
        {CAIObjectType::C_FIGHTER, 0x40, "FIGHTER"}, // another class's flag
        {CAIObjectType::C_CLERIC, 0x2000000, "VOSK"},
        {CAIObjectType::C_THIEF, 0x40000, "ASSASIN"},
        {CAIObjectType::C_BARD, 0x800000, "SKALD"},
        {CAIObjectType::C_PALADIN, 0x20, "UNDEAD_HUNTER"},
        {CAIObjectType::C_DRUID, 0x10000000, "SHAPESHIFTER"},
        {CAIObjectType::C_RANGER, 0x8000, "FERALAN"},
        {CAIObjectType::C_SORCERER, 0x40, "SORCERER"}, // no flag kits
        {CAIObjectType::C_FIGHTER_MAGE, 0x40, "FIGHTER_MAGE"},
        {CAIObjectType::C_CLERIC_RANGER, 0, "CLERIC_RANGER"},
        {CAIObjectType::C_SHAMAN, 0x4000, "SHAMAN"},
        {0, 0, ""},
        {0, 0x40, ""},
        {22, 0x4000, ""},
        {255, 0, ""},
        // Kit list form: the row's text when the row belongs to the class.
        {CAIObjectType::C_FIGHTER, 0x4005, "KITFIVE"},
        {CAIObjectType::C_THIEF, 0x4005, "THIEF"},
        {CAIObjectType::C_MAGE, 0x4001, "SPELLBLADE"},
        {CAIObjectType::C_FIGHTER, 0x4000 | 300, "FIGHTER"}, // beyond the list
        {CAIObjectType::C_FIGHTER, 0x4006, "FIGHTER"},       // short row
        {CAIObjectType::C_FIGHTER, 0x4007, "FIGHTER"},       // class cell holds no number
        {CAIObjectType::C_FIGHTER, 0x80004005, "FIGHTER"},   // bit 31 reads the default "*"
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.classId) << " " << std::hex << c.kit);
        EXPECT_EQ(Text(tables.GetClassString(c.classId, c.kit)), c.key);
    }
}

// With bit 31 the kit list's default value stands for both cells: a default that reads as the
// class gives the default text itself, not row 5's.
TEST_F(CRuleTablesClassTest, KitValueWithBit31ReadsTheKitListDefault) {
    const CRuleTables& tables = Build("2");
    EXPECT_EQ(Text(tables.GetClassString(CAIObjectType::C_FIGHTER, 0x80004005)), "2");
    EXPECT_EQ(tables.GetProficiencyClassIndex(CAIObjectType::C_FIGHTER, 0x80004005), 2);
    EXPECT_EQ(Text(tables.GetClassString(CAIObjectType::C_FIGHTER, 0x4005)), "KITFIVE");
}

TEST_F(CRuleTablesClassTest, RaceAndAlignmentKeys) {
    const CRuleTables& tables = Build();
    const struct {
        unsigned char race;
        const char* key;
    } races[] = {{1, "HUMAN"}, {2, "ELF"},     {153, "ELF"}, {3, "HALF_ELF"}, {4, "DWARF"}, {5, "HALFLING"},
                 {6, "GNOME"}, {7, "HALFORC"}, {0, ""},      {8, ""},         {152, ""},    {255, ""}};
    for (const auto& r : races)
        EXPECT_EQ(Text(tables.GetRaceString(r.race)), r.key) << int(r.race);
    const struct {
        unsigned char alignment;
        const char* key;
    } alignments[] = {{17, "L_G"}, {18, "L_N"}, {19, "L_E"}, {33, "N_G"}, {34, "N_N"}, {35, "N_E"},
                      {49, "C_G"}, {50, "C_N"}, {51, "C_E"}, {0, ""},     {20, ""},    {52, ""}};
    for (const auto& a : alignments)
        EXPECT_EQ(Text(tables.GetAlignmentString(a.alignment)), a.key) << int(a.alignment);
}

TEST_F(CRuleTablesClassTest, ProficiencyColumnsOfClassesFlagsAndKitListRows) {
    const CRuleTables& tables = Build();
    const struct {
        unsigned char classId;
        unsigned int kit;
        int column;
    } cases[] = {
        {CAIObjectType::C_MAGE, 0x100, 23},
        {CAIObjectType::C_MAGE, 0, 3},
        {CAIObjectType::C_SORCERER, 0, 3},
        {CAIObjectType::C_MAGE, 0x80000000, 52},
        {CAIObjectType::C_PALADIN, 0x10, 33},
        {CAIObjectType::C_PALADIN, 0x18, 8},
        {CAIObjectType::C_FIGHTER, 0x40000000, 51},
        {CAIObjectType::C_FIGHTER, 0x4, 31},
        {CAIObjectType::C_CLERIC, 0x1000000, 47},
        {CAIObjectType::C_THIEF, 0x100000, 40},
        {CAIObjectType::C_BARD, 0x200000, 41},
        {CAIObjectType::C_DRUID, 0x20000000, 46},
        {CAIObjectType::C_RANGER, 0x20000, 37},
        {CAIObjectType::C_FIGHTER_MAGE, 0x1, 11}, // multi-classes ignore flags
        {CAIObjectType::C_CLERIC_RANGER, 0, 20},
        {CAIObjectType::C_MONK, 0, 50},
        {CAIObjectType::C_SHAMAN, 0, 59},
        {0, 0, 0},
        {22, 0x4005, 0},
        {CAIObjectType::C_FIGHTER, 0x4005, 53}, // the kit row's own column
        {CAIObjectType::C_THIEF, 0x4005, 6},    // another class's row
        {CAIObjectType::C_FIGHTER, 0x4000, 4},
        {CAIObjectType::C_FIGHTER, 0x4007, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.classId) << " " << std::hex << c.kit);
        EXPECT_EQ(tables.GetProficiencyClassIndex(c.classId, c.kit), c.column);
    }
}

TEST_F(CRuleTablesClassTest, KitIdsReadHexadecimalWithOrWithoutPrefixAndCountsIncludeRowZero) {
    const CRuleTables& tables = Build();
    EXPECT_EQ(tables.GetClassFromKitId(0x4003), 5);
    EXPECT_EQ(tables.GetClassFromKitId(0x4010), 12);
    EXPECT_EQ(tables.GetClassFromKitId(0x4005), 2);
    EXPECT_EQ(tables.GetClassFromKitId(0x4004), 0);
    // Row 0 counts like any other; the short and malformed rows match no class.
    EXPECT_EQ(tables.GetClassKitCount(CAIObjectType::C_FIGHTER), 3);
    EXPECT_EQ(tables.GetClassKitCount(CAIObjectType::C_MAGE), 1);
    EXPECT_EQ(tables.GetClassKitCount(CAIObjectType::C_THIEF), 0);
    // Rows 6 and 7 have no class number: they read 0.
    EXPECT_EQ(tables.GetClassKitCount(0), 2);
}

TEST_F(CRuleTablesClassTest, ClassRaceCompatibilityReadsTheRestrictionTable) {
    Serve2DA("CLSRCREQ", C2DAWriter("1", {"HUMAN", "ELF", "DWARF"})
                             .Row("MAGE", {"1", "1", "0"})
                             .Row("FIGHTER", {"1", "1", "1"})
                             .Row("PALADIN", {"1", "0", "junk"})
                             .Text());
    const CRuleTables& tables = Build();
    EXPECT_EQ(tables.IsClassRaceCompatable(CAIObjectType::C_MAGE, CAIObjectType::R_ELF), 1);
    EXPECT_EQ(tables.IsClassRaceCompatable(CAIObjectType::C_MAGE, CAIObjectType::R_DWARF), 0);
    EXPECT_EQ(tables.IsClassRaceCompatable(CAIObjectType::C_PALADIN, CAIObjectType::R_DWARF), 0);
    // Race 153 reads the elf column.
    EXPECT_EQ(tables.IsClassRaceCompatable(CAIObjectType::C_PALADIN, 153), 0);
    // Without a key (race 8, class 0, a class missing from the table) the default value "1".
    EXPECT_EQ(tables.IsClassRaceCompatable(CAIObjectType::C_MAGE, 8), 1);
    EXPECT_EQ(tables.IsClassRaceCompatable(0, CAIObjectType::R_DWARF), 1);
    EXPECT_EQ(tables.IsClassRaceCompatable(CAIObjectType::C_MONK, CAIObjectType::R_DWARF), 1);
}

TEST_F(CRuleTablesClassTest, ReputationKeysTurnGoodAboveNine) {
    const CRuleTables& tables = Build();
    EXPECT_EQ(Text(tables.GetReputationString(10)), "GOOD_REPUTATION");
    EXPECT_EQ(Text(tables.GetReputationString(9)), "BAD_REPUTATION");
    EXPECT_EQ(Text(tables.GetReputationString(0)), "BAD_REPUTATION");
    EXPECT_EQ(Text(tables.GetReputationPowerString(65535)), "GOOD_POWER");
    EXPECT_EQ(Text(tables.GetReputationPowerString(9)), "BAD_POWER");
}
