/*
 * Runs the spell and ability queries of the rule tables: memorized slots for priests and mages,
 * standard spell names and counts, class ability tables, level-up abilities and automatic spell
 * picks. Each test serves its own 2DA texts before it asks for the registry, and the larger ones
 * walk an array of cases under a trace that names the failing one. Slot queries take a type and a
 * set of derived stats. Where the answer also depends on a kit or on an earlier class, the type
 * comes from a real character, so that the query can find the creature behind it.
 */
#include "rules/cruletables.h"

#include "CharacterTest.h"
#include "EngineText.h"
#include "RuleTextWriters.h"
#include "creature/cderivedstats.h"
#include "creature/cgameabilitylist.h"
#include "script/caiobjecttype.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using T = CAIObjectType;

using enginetext::Name;
using enginetext::Str;

// A slot table: spell levels 1 to 3 at caster level 5, the given counts.
std::string Slots(const std::string& one, const std::string& two, const std::string& three) {
    // Caster level 5 is the one row, so a query that used another level would read the default 0
    // and fail its expectation.
    return C2DAWriter("0", {"1", "2", "3"}).Row("5", {one, two, three}).Text();
}

class Spells : public CCharacterRulesTest {
  protected:
    // Just the class varies between the types made here, so a different result in a case table
    // comes from the class, the kit or the stats.
    static CAIObjectType Type(unsigned char classId) { return CAIObjectType(2, 1, T::R_HUMAN, classId, 0, 1, 0); }
    // The default wisdom of 10 has no row in the MxSplWIS table the priest test serves, so it
    // reads 0 and gives no bonus.
    static void Fill(CDerivedStats& stats, int level1, int level2, int wisdom = 10) {
        Levels(stats, level1, level2);
        stats.SetAtOffset(CDerivedStats::OFFSET_WIS, wisdom);
    }
};

} // namespace

// The slots are returned and the wisdom bonus is handed back beside them, not added in: a cleric
// with wisdom 18 gets 3 and a bonus of 1 at spell level 2. The counts differ between tables, so a
// class that read the wrong one would mostly show.
TEST_F(Spells, PriestSlotsWithWisdomAndThePaladinAndRangerTables) {
    Serve2DA("MxSplPrs", Slots("1", "3", "0"));
    Serve2DA("MxSplDru", Slots("2", "2", "2"));
    Serve2DA("MxSplSHM", Slots("-3", "4", "4"));
    Serve2DA("MxSplPal", Slots("2", "1", "0"));
    Serve2DA("MxSplRan", Slots("2", "2", "2"));
    Serve2DA("MxSplWIS", C2DAWriter("0", {"1", "2", "3"}).Row("18", {"1", "1", "1"}).Text());
    const CRuleTables& rules = Rules();
    struct Case {
        unsigned char classId;
        int level1;
        int level2;
        int wisdom;
        int spellLevel;
        int slots;
        int bonus;
    };
    // For a cleric and ranger the larger source wins, with the cleric's wisdom bonus counted in.
    // Spell level 1 gives the cleric 1 and the ranger 2. At wisdom 10 the ranger's 2 is taken with
    // no bonus; at wisdom 18 the cleric's 1 + 1 ties, and a tie stays with the cleric.
    const Case cases[] = {
        {T::C_CLERIC, 5, 0, 18, 2, 3, 1},        {T::C_CLERIC, 5, 0, 18, 3, 0, 0}, // no base slots: no wisdom bonus
        {T::C_CLERIC, 5, 0, 10, 2, 3, 0},        {T::C_DRUID, 5, 0, 18, 1, 2, 1},
        {T::C_SHAMAN, 5, 0, 18, 1, 0, 0},        // a negative cell gives nothing
        {T::C_SHAMAN, 5, 0, 18, 2, 4, 0},        // shamans have no wisdom bonus
        {T::C_CLERIC_RANGER, 5, 5, 10, 1, 2, 0}, // the ranger's 2 beats the cleric's 1
        {T::C_CLERIC_RANGER, 5, 5, 18, 1, 1, 1}, // 1 + 1 is not below 2
        {T::C_PALADIN, 5, 0, 18, 1, 2, 0},       {T::C_RANGER, 5, 0, 18, 3, 2, 0},
        {T::C_FIGHTER, 5, 0, 18, 1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.classId) << " spell level " << c.spellLevel);
        CDerivedStats stats;
        Fill(stats, c.level1, c.level2, c.wisdom);
        // Starting from -1 shows that the query writes the bonus even when it is 0.
        int bonus = -1;
        EXPECT_EQ(rules.GetMaxMemorizedSpellsPriest(Type(c.classId), stats, c.spellLevel, bonus), c.slots);
        EXPECT_EQ(bonus, c.bonus);
    }
    CDerivedStats stats;
    Fill(stats, 5, 0);
    // The ranger query answers for rangers alone: a paladin gets 0 from it, although the paladin
    // table holds 2 for this level.
    EXPECT_EQ(rules.GetMaxMemorizedSpellsRanger(Type(T::C_RANGER), stats, 1), 2);
    EXPECT_EQ(rules.GetMaxMemorizedSpellsRanger(Type(T::C_PALADIN), stats, 1), 0);

    // An Inquisitor gets nothing from the paladin table.
    CGameSprite& inquisitor = Character(T::C_PALADIN, T::R_HUMAN, 0x10);
    int bonus = -1;
    EXPECT_EQ(rules.GetMaxMemorizedSpellsPriest(inquisitor.m_liveTypeAI, stats, 1, bonus), 0);
    CGameSprite& cavalier = Character(T::C_PALADIN, T::R_HUMAN, 0x8);
    EXPECT_EQ(rules.GetMaxMemorizedSpellsPriest(cavalier.m_liveTypeAI, stats, 1, bonus), 2);
}

// The base count comes from the class's table at the caster's level, and a specialist gets one
// more if that count is above 0. Kit 0x4000 stands for no kit. A sorcerer therefore has 4 with it,
// 4 + 1 = 5 with kit 0, and 6 + 1 = 7 with 0x4023, which also switches to another table.
TEST_F(Spells, MageSlotsGiveSpecialistsOneMore) {
    Serve2DA("MxSplSRC", Slots("4", "-2", "0"));
    Serve2DA("MXSPLDD", Slots("6", "1", "0"));
    Serve2DA("MxSplWiz", Slots("3", "-1", "0"));
    Serve2DA("MxSplBrd", Slots("2", "2", "0"));
    const CRuleTables& rules = Rules();
    CDerivedStats stats;
    // Both levels are 5, so a class with two levels reads row 5 whichever of them belongs to the
    // mage.
    Fill(stats, 5, 5);
    struct Case {
        unsigned char classId;
        unsigned int kit;
        int spellLevel;
        int slots;
    };
    const Case cases[] = {
        {T::C_SORCERER, 0x4000, 1, 4}, {T::C_SORCERER, 0x4023, 1, 7}, // the dragon disciple's table, plus 1
        {T::C_SORCERER, 0, 1, 5},      {T::C_SORCERER, 0x4000, 2, 0}, // a negative cell never lowers the result below 0
        {T::C_SORCERER, 0x4001, 3, 0},                                // no slots gain none
        {T::C_MAGE, 0x4000, 1, 3},     {T::C_MAGE, 0x40, 1, 4},       {T::C_FIGHTER_MAGE, 0x40, 1, 4},
        {T::C_BARD, 0x200000, 1, 2}, // bards have no extra slot
        {T::C_FIGHTER, 0x40, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.classId) << " kit " << std::hex << c.kit);
        EXPECT_EQ(rules.GetMaxMemorizedSpellsMage(Type(c.classId), stats, c.kit, c.spellLevel), c.slots);
    }
    // Who became a mage later gets no extra slot; who was a mage before keeps it.
    CGameSprite& becameMage = Character(T::C_FIGHTER_MAGE);
    becameMage.m_baseStats.m_flags = CCreatureFileHeader::FLAG_ORIGINAL_FIGHTER;
    EXPECT_EQ(rules.GetMaxMemorizedSpellsMage(becameMage.m_liveTypeAI, stats, 0x40, 1), 3);
    CGameSprite& wasMage = Character(T::C_FIGHTER_MAGE);
    wasMage.m_baseStats.m_flags = CCreatureFileHeader::FLAG_ORIGINAL_MAGE;
    // These levels are set on the creature itself, while the query is still given the stats with 5
    // and 5. The count is the 3 of row 5 plus the specialist's slot.
    Levels(wasMage.m_derivedStats, 6, 5);
    EXPECT_EQ(rules.GetMaxMemorizedSpellsMage(wasMage.m_liveTypeAI, stats, 0x40, 1), 4);
}

// A spell name is its prefix, the level digit and the index plus one in two digits: level 2 with
// index 0 gives SPPR201, and level 9 with index 49 gives SPWI950. Level 0 is accepted as well.
TEST_F(Spells, StandardSpellNamesAndCounts) {
    Serve2DA("SPELLS", C2DAWriter("0", {"1", "2"}).Row("PRIEST", {"30", "25"}).Row("MAGE", {"40", "x"}).Text());
    const CRuleTables& rules = Rules();
    EXPECT_EQ(Name(rules.GetPriestSpell(2, 0)), "SPPR201");
    EXPECT_EQ(Name(rules.GetMageSpell(9, 49)), "SPWI950");
    EXPECT_EQ(Name(rules.GetMageSpell(0, 0)), "SPWI001");
    // Spell levels are one digit and a level has 50 spells: anything else names nothing.
    for (const auto& [level, index] : {std::pair{1, 50}, {1, -1}, {10, 0}, {-1, 0}, {12345, 3}, {-2147483647 - 1, 0}}) {
        // A level of 10 or 12345 would need more than one digit, and index 50 would name a spell
        // 51. The lowest int is among the levels to cover a value that cannot be negated.
        EXPECT_EQ(Name(rules.GetMageSpell(level, index)), "") << level << " " << index;
        EXPECT_EQ(Name(rules.GetPriestSpell(level, index)), "") << level << " " << index;
    }
    // The column is the level less one, so level 2 reads the second cell. A cell that is no number
    // gives 0, and so does level 7, which is past the columns and reads the default.
    EXPECT_EQ(rules.GetNumPriestSpells(2), 25);
    EXPECT_EQ(rules.GetNumMageSpells(1), 40);
    EXPECT_EQ(rules.GetNumMageSpells(2), 0);
    EXPECT_EQ(rules.GetNumMageSpells(7), 0);
}

// Old kits are single flags such as 0x40, while kits from the list carry 0x4000 plus their row. A
// kit that does not fit the class falls back to the class's plain table, and a class without a
// table of its own gives null.
TEST_F(Spells, ClassAbilityTablesByClassAndKit) {
    // Row 0 is the entry for no kit and has no ability table, so the kit in row 1 lands in slot 0
    // of m_kitAbilityTables and the kit in row 2 in slot 1.
    C2DAWriter kits("*", {"ROWNAME", "LOWER", "MIXED", "HELP", "ABILITIES", "PROFICIENCY", "UNUSABLE", "CLASS", "ID"});
    kits.Row("0", {"NOKIT", "0", "0", "0", "*", "0", "0", "0", "0x4000"});
    kits.Row("1", {"DUELLIST", "0", "0", "0", "CLABKIT1", "53", "0", "2", "0x4001"});
    kits.Row("2", {"SEER", "0", "0", "0", "CLABKIT2", "54", "0", "1", "0x4002"});
    Serve2DA("KitList", kits.Text());
    const CRuleTables& rules = Rules();
    struct Case {
        unsigned char classId;
        unsigned int kit;
        const C2DArray* table;
    };
    // The cases compare addresses, not contents. CLABKIT1 and CLABKIT2 are not served, so their
    // tables are empty, yet each still has an object of its own to be told apart by. Monk kits 36
    // and 37 reach their tables although this kit list ends at row 2.
    const Case cases[] = {
        {T::C_MAGE, 0x4000, &rules.m_classAbilitiesMageTrue},
        {T::C_SORCERER, 0x40, &rules.m_classAbilitiesMageTrue},
        {T::C_MAGE, 0x40, &rules.m_classAbilitiesMageAbjurer},
        {T::C_MAGE, 0x40 | 0x80, &rules.m_classAbilitiesMageTrue}, // not a single flag
        {T::C_FIGHTER, 0x40000000, &rules.m_classAbilitiesBarbarian},
        {T::C_PALADIN, 0x10, &rules.m_classAbilitiesPaladinInquisitor},
        {T::C_FIGHTER, 0x4001, rules.m_kitAbilityTables[0]},        // the kit's own table
        {T::C_FIGHTER, 0x4002, &rules.m_classAbilitiesFighterTrue}, // a mage's kit
        {T::C_MAGE, 0x4002, rules.m_kitAbilityTables[1]},
        {T::C_FIGHTER, 0x4000 | 300, &rules.m_classAbilitiesFighterTrue},
        {T::C_FIGHTER, 0x80004001, &rules.m_classAbilitiesFighterTrue}, // bit 31 reads the default
        {T::C_MONK, 0x4000 + 36, &rules.m_classAbilitiesMonkDarkMoon},
        {T::C_MONK, 0x4000 + 37, &rules.m_classAbilitiesMonkSunSoul},
        {T::C_MONK, 0x4000 + 38, &rules.m_classAbilitiesMonk},
        {T::C_MONK, 0x40, &rules.m_classAbilitiesMonk},
        {T::C_SHAMAN, 0x4000, &rules.m_classAbilitiesShamanTrue},
        {T::C_FIGHTER_MAGE, 0x4000, nullptr},
        {0, 0, nullptr},
        {0, 0x4001, nullptr},
    };
    // If the slot were null, a query that returned null would match it and the kit case would pass
    // without proving anything.
    ASSERT_NE(rules.m_kitAbilityTables[0], nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.classId) << " kit " << std::hex << c.kit);
        EXPECT_EQ(rules.GetClassAbilityTable(c.classId, c.kit), c.table);
    }
}

// The class name finds an abbreviation in LUAbbr, and LU in front of it gives the table's name:
// FIGHTER leads to FI and so to LUFI. Rows become abilities in order until one starts with a star.
// Row 3 of LUFI does, so row 4 is left out and three remain.
TEST_F(Spells, LevelUpTablesOfferTheirAbilitiesUpToTheFirstStar) {
    Serve2DA("LUAbbr", C2DAWriter("*", {"ABBREV"})
                           .Row("FIGHTER", {"FI"})
                           .Row("THIEF", {"TH"})
                           .Row("MAGE", {"*"})
                           .Row("CLERIC", {"PR"})
                           .Text());
    // The header names eight columns, but a full row has nine cells. The first cell, under ICON,
    // is the ability and the second is the icon, so the cells are read by position and the last
    // one falls in the nameless column.
    Serve2DA("LUFI", C2DAWriter("*", {"ICON", "STRREF", "MIN_LEVEL", "MAX_LEVEL", "NUM_ALLOWED", "PREREQUISITE",
                                      "EXCLUDED_BY", "ALIGNMENT_RESTRICT"})
                         .Row("0", {"GA_SPCL900", "ICWAR01", "101", "20", "99", "1", "*", "SPCL901", "ALL"})
                         .Row("1", {"GA_SPCL901", "ICWAR02", "102", "25", "99", "2"})
                         .Row("2", {"AP_SPCL902", "ICWAR03", "x", "0", "0", "0", "*", "*", "*"})
                         .Row("3", {"*"})
                         .Row("4", {"GA_SPCL904", "ICWAR04", "104", "0", "0", "0", "*", "*", "*"})
                         .Text());
    Serve2DA("LUPR", C2DAWriter("*", {"ICON"}).Row("0", {"*"}).Row("1", {"GA_X", "ICON"}).Text());
    const CRuleTables& rules = Rules();

    // The caller owns both the list and its entries. The unique_ptr frees just the list, which is
    // why the entries are deleted one by one further down.
    std::unique_ptr<CGameAbilityList> list(rules.GetLevelUpAbilities(CString("FIGHTER"), 0));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->GetSize(), 3);
    const CAbilityData* first = list->GetAt(0);
    EXPECT_EQ(Str(first->m_ability), "GA_SPCL900");
    EXPECT_EQ(Name(first->m_icon), "ICWAR01");
    EXPECT_EQ(first->m_strref, 101);
    EXPECT_EQ(first->m_minLevel, 20);
    EXPECT_EQ(first->m_maxLevel, 99);
    EXPECT_EQ(first->m_numAllowed, 1);
    EXPECT_EQ(Str(first->m_prerequisite), "*");
    EXPECT_EQ(Str(first->m_excludedBy), "SPCL901");
    EXPECT_EQ(Str(first->m_alignment), "ALL");
    // A short row's missing cells are empty; a cell without a number reads 0.
    EXPECT_EQ(Str(list->GetAt(1)->m_alignment), "");
    EXPECT_EQ(list->GetAt(2)->m_strref, 0);
    // This has to run while the list is alive, since the entries are reached through it.
    for (int i = 0; i < list->GetSize(); ++i)
        delete list->GetAt(i);

    CString name;
    rules.GetLevelUpAbilityTableString(CString("FIGHTER"), 0, name);
    EXPECT_EQ(Str(name), "LUFI");
    // The name still holds LUFI from the query before, so the empty result shows that a star
    // abbreviation clears it.
    rules.GetLevelUpAbilityTableString(CString("MAGE"), 0, name);
    EXPECT_EQ(Str(name), "");
    // With nothing to offer the result is null and not an empty list, so a caller has to test it
    // before use.
    EXPECT_EQ(rules.GetLevelUpAbilities(CString("MAGE"), 0), nullptr) << "no level-up table";
    EXPECT_EQ(rules.GetLevelUpAbilities(CString("THIEF"), 0), nullptr) << "a table that does not exist";
    EXPECT_EQ(rules.GetLevelUpAbilities(CString("CLERIC"), 0), nullptr) << "no ability before the star";

    // A fighter who became a thief reads the thief's row.
    CGameSprite& sprite = Character(T::C_FIGHTER_THIEF);
    sprite.m_baseStats.m_flags = CCreatureFileHeader::FLAG_ORIGINAL_FIGHTER;
    rules.GetLevelUpAbilityTableString(&sprite, 0, name);
    EXPECT_EQ(Str(name), "LUTH");
}

// The level picks the column and the index picks the row. Levels outside 1 to 9 are moved to the
// nearest end, so 0 reads L1 and 12 reads L9. An index past the last row does not move back to it
// but gives the default value.
TEST_F(Spells, TheSpellPickerClampsLevelAndIndex) {
    C2DAWriter picks("DEFAULT", {"L1", "L2", "L3", "L4", "L5", "L6", "L7", "L8", "L9"});
    picks.Row("A", {"SPWI101", "SPWI201", "SPWI301", "SPWI401", "SPWI501", "SPWI601", "SPWI701", "SPWI801", "SPWI901"});
    picks.Row("B", {"SPWI102"});
    Serve2DA("SplAutoP", picks.Text());
    // Both pickers get the same text, so the different answers for level 12 come from their
    // limits: the shaman's stops at level 7.
    Serve2DA("SplAutoS", picks.Text());
    const CRuleTables& rules = Rules();
    EXPECT_EQ(Name(rules.GetAutoSpellPick(1, 0)), "SPWI101");
    EXPECT_EQ(Name(rules.GetAutoSpellPick(0, 0)), "SPWI101");
    EXPECT_EQ(Name(rules.GetAutoSpellPick(12, 0)), "SPWI901");
    EXPECT_EQ(Name(rules.GetAutoSpellPick(1, 1)), "SPWI102");
    EXPECT_EQ(Name(rules.GetAutoSpellPick(1, 2)), "DEFAULT") << "the row count reads the default";
    EXPECT_EQ(Name(rules.GetAutoSpellPick(1, 255)), "DEFAULT");
    EXPECT_EQ(Name(rules.GetAutoSpellPickShaman(12, 0)), "SPWI701");
}
