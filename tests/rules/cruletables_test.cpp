#include "rules/cruletables.h"

#include "EngineText.h"
#include "RuleTablesTest.h"
#include "RuleTextWriters.h"
#include "SameTable.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

using enginetext::Text;

// Every test starts with 6 save slots.
class CRuleTablesRegistryTest : public CRuleTablesTest {
  protected:
    void SetUp() override {
        CRuleTablesTest::SetUp();
        CVanGame::SAVESLOT_NUMBER = 6;
    }
};

// The name, upper-cased: resource names ignore letter case.
std::string ResourceName(const CString& name) { return Text(CResRef(name).GetResRefStr()); }

} // namespace

// Each member is served a table or list of its own, whose default value (or only entry) is the
// member's resource name; construction must give every member exactly its own.
TEST_F(CRuleTablesRegistryTest, EveryMemberLoadsFromTheResourceItsConstantNames) {
    std::set<std::string> names;
    for (const CRuleTables::CTableMember& member : CRuleTables::TABLE_MEMBERS) {
        names.insert(ResourceName(*member.name));
        Serve2DA(*member.name, C2DAWriter(Text(*member.name), {"VALUE"}).Row("ROW", {"1"}).Text());
    }
    for (const CRuleTables::CListMember& member : CRuleTables::LIST_MEMBERS) {
        names.insert(ResourceName(*member.name));
        ServeIds(*member.name, CIdsWriter().Entry(5, Text(*member.name)).Text());
    }
    // No two members share a resource.
    EXPECT_EQ(names.size(), static_cast<size_t>(CRuleTables::TABLE_MEMBER_COUNT + CRuleTables::LIST_MEMBER_COUNT));

    CRuleTables tables;
    for (const CRuleTables::CTableMember& member : CRuleTables::TABLE_MEMBERS) {
        SCOPED_TRACE(Text(*member.name));
        const C2DArray& table = tables.*member.table;
        EXPECT_EQ(Text(table.m_defaultValue), Text(*member.name));
        EXPECT_EQ(table.m_rowCount, 1);
    }
    for (const CRuleTables::CListMember& member : CRuleTables::LIST_MEMBERS) {
        SCOPED_TRACE(Text(*member.name));
        const CAIIdList& list = tables.*member.list;
        ASSERT_NE(list.Find(5), nullptr);
        EXPECT_EQ(Text(list.Find(5)->m_name), Text(*member.name));
    }
    // The three action lists that running actions test by id keep the by-id array.
    EXPECT_EQ(tables.m_instantActions.m_byIdMode, 1);
    EXPECT_EQ(tables.m_allowWhileSleepingActions.m_byIdMode, 1);
    EXPECT_EQ(tables.m_chaseActions.m_byIdMode, 1);
    for (const CAIIdList* list :
         {&tables.m_noDecodeList, &tables.m_vefProjectiles, &tables.m_projectiles, &tables.m_stats})
        EXPECT_EQ(list->m_byIdMode, 0);
}

// The names that do not follow from their constants.
TEST_F(CRuleTablesRegistryTest, MembersWhoseNamesDifferFromTheirConstants) {
    const struct {
        C2DArray CRuleTables::*table;
        const char* name;
    } cases[] = {
        {&CRuleTables::m_reputationMod, "Reputati"},
        {&CRuleTables::m_thac0, "THAC0"},
        {&CRuleTables::m_reputationStart, "repstart"},
        {&CRuleTables::m_startEquipment25, "25StWeap"},
        {&CRuleTables::m_summoningTableNames, "SMTABLES"},
        {&CRuleTables::m_sevenEyes, "7EYES"},
        {&CRuleTables::m_classAbilitiesBarbarian, "CLABFI05"},
        {&CRuleTables::m_savename, "SAVENAME"},
        {&CRuleTables::m_classthac0, "clasTHAC"},
        {&CRuleTables::m_npcLevel25, "NPCLvl25"},
    };
    for (const auto& c : cases)
        Serve2DA(c.name, C2DAWriter(c.name).Text());
    CRuleTables tables;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Text((tables.*c.table).m_defaultValue), c.name);
    }
}

TEST_F(CRuleTablesRegistryTest, MissingResourcesLeaveEveryMemberAndDerivedValueEmpty) {
    // One resource the manager knows without any bytes: it reads as an empty text.
    Register("KitList", TYPE_2DA);
    CRuleTables tables;
    for (const CRuleTables::CTableMember& member : CRuleTables::TABLE_MEMBERS) {
        const C2DArray& table = tables.*member.table;
        EXPECT_EQ(table.m_rowCount, 0) << Text(*member.name);
        EXPECT_EQ(Text(table.m_defaultValue), "") << Text(*member.name);
    }
    for (const CRuleTables::CListMember& member : CRuleTables::LIST_MEMBERS)
        EXPECT_TRUE((tables.*member.list).m_entries.IsEmpty()) << Text(*member.name);
    EXPECT_EQ(CVanGame::SAVESLOT_NUMBER, 0);
    EXPECT_EQ(tables.m_summoningTables, nullptr);
    EXPECT_EQ(tables.m_summoningTableCount, 0);
    for (const C2DArray* table : tables.m_kitAbilityTables)
        EXPECT_EQ(table, nullptr);
    for (uint8_t option : tables.m_pickPocketOptions)
        EXPECT_EQ(option, 0);
    EXPECT_EQ(tables.m_concentrationMode, 0);
    for (int i = 0; i < CRuleTables::DAMAGE_TYPE_COUNT; ++i)
        EXPECT_EQ(tables.m_damageTypeStrrefs[i], 0);
    for (int i = 0; i < CRuleTables::SPEECH_KIND_COUNT; ++i)
        EXPECT_EQ(tables.m_speechFirst[i] | tables.m_speechCount[i], 0);
    // Queries on the empty tables answer from their (empty) default values.
    EXPECT_EQ(Text(tables.GetClassString(2, 0x4005)), "FIGHTER");
    EXPECT_EQ(tables.GetClassFromKitId(0x4005), 0);
    EXPECT_EQ(tables.IsClassRaceCompatable(1, 1), 0);
}

TEST_F(CRuleTablesRegistryTest, SaveSlotCountIsTheSaveNameRowCount) {
    Serve2DA("SAVENAME", C2DAWriter("0", {"STRREF", "START", "COUNT"}).Rows(4, {"10", "0", "1"}).Text());
    CRuleTables tables;
    EXPECT_EQ(CVanGame::SAVESLOT_NUMBER, 4);
}

// A two-row pick-pocket table takes its third option from the default value; every option is
// cut to 8 bits.
TEST_F(CRuleTablesRegistryTest, PickPocketOptionsReadColumnZeroOrTheDefaultCutToEightBits) {
    Serve2DA("PPBEHAVE", C2DAWriter("263", {"VALUE"}).Row("TURN_HOSTILE", {"1"}).Row("REPORT", {"-1"}).Text());
    Serve2DA("CONCENTR", C2DAWriter("0", {"VALUE"}).Row("MODE", {"-70000"}).Text());
    CRuleTables tables;
    EXPECT_EQ(tables.m_pickPocketOptions[CRuleTables::PPOPTION_TURN_HOSTILE], 1);
    EXPECT_EQ(tables.m_pickPocketOptions[CRuleTables::PPOPTION_REPORT_FAILURE], 0xFF);
    EXPECT_EQ(tables.m_pickPocketOptions[CRuleTables::PPOPTION_BREAK_INVISIBILITY], 263 & 0xFF);
    EXPECT_EQ(tables.m_concentrationMode, -70000);

    // A cell that is no number reads 0.
    Serve2DA("PPBEHAVE", C2DAWriter("x", {"VALUE"}).Row("TURN_HOSTILE", {"yes"}).Row("REPORT", {"2"}).Text());
    CRuleTables words;
    EXPECT_EQ(words.m_pickPocketOptions[CRuleTables::PPOPTION_TURN_HOSTILE], 0);
    EXPECT_EQ(words.m_pickPocketOptions[CRuleTables::PPOPTION_REPORT_FAILURE], 2);
    EXPECT_EQ(words.m_pickPocketOptions[CRuleTables::PPOPTION_BREAK_INVISIBILITY], 0);
}

TEST_F(CRuleTablesRegistryTest, DamageTypesReadColumnThreeOfTheirFirstSixteenRows) {
    C2DAWriter damage("-1", {"ID", "NAME", "GROUP", "STRREF"});
    for (int row = 0; row < 20; ++row)
        damage.Row("TYPE" + std::to_string(row), {std::to_string(row), "x", "y", std::to_string(1000 + row)});
    Serve2DA("DMGTYPES", damage.Text());
    {
        CRuleTables tables;
        for (int row = 0; row < CRuleTables::DAMAGE_TYPE_COUNT; ++row)
            EXPECT_EQ(tables.m_damageTypeStrrefs[row], 1000 + row);
    }
    // Without a fourth column every row reads the default value; rows past the table stay 0.
    Serve2DA("DMGTYPES", C2DAWriter("77", {"ID", "NAME"}).Rows(3, {"1", "2"}).Text());
    CRuleTables narrow;
    EXPECT_EQ(narrow.m_damageTypeStrrefs[0], 77);
    EXPECT_EQ(narrow.m_damageTypeStrrefs[2], 77);
    EXPECT_EQ(narrow.m_damageTypeStrrefs[3], 0);
}

TEST_F(CRuleTablesRegistryTest, DamageTypesKeepTheirHitSoundsAndEffectTextsTheirStringReferences) {
    Serve2DA("DMGTYPES", C2DAWriter("-1", {"ID", "NAME", "GROUP", "STRREF"})
                             .Row("FIRE", {"hit_fire", "x", "y", "10"})
                             .Row("PIERCING", {"*", "x", "y", "11"})
                             .Row("SLASHING", {"../etc", "x", "y", "12"})
                             .Text());
    Serve2DA("EFFTEXT", C2DAWriter("-1", {"STRREF"}).Row("12", {"4000"}).Row("13", {"none"}).Text());
    CRuleTables tables;
    EXPECT_EQ(std::string(tables.m_damageTypeSounds[0].GetResRefStr()), "HIT_FIRE");
    EXPECT_TRUE(tables.m_damageTypeSounds[1].GetResRefStr().IsEmpty()) << "\"*\" plays nothing";
    EXPECT_TRUE(tables.m_damageTypeSounds[2].GetResRefStr().IsEmpty()) << "no resource name";
    EXPECT_EQ(tables.GetEffectText(12), 4000);
    EXPECT_EQ(tables.GetEffectText(13), -1) << "a cell that is no number";
    EXPECT_EQ(tables.GetEffectText(99), -1) << "a missing row reads the default";
}

TEST_F(CRuleTablesRegistryTest, SpeechKindsTakeFirstAndCountAndANegativeEitherGivesZeroForBoth) {
    C2DAWriter speech("9", {"FIRST", "COUNT"});
    speech.Row("A", {"10", "3"}).Row("B", {"-1", "5"}).Row("C", {"4", "-2"}).Row("D", {"6"});
    for (int row = 4; row < 60; ++row)
        speech.Row("R" + std::to_string(row), {std::to_string(row), "1"});
    Serve2DA("SPEECH", speech.Text());
    CRuleTables tables;
    EXPECT_EQ(tables.m_speechFirst[0], 10);
    EXPECT_EQ(tables.m_speechCount[0], 3);
    EXPECT_EQ(tables.m_speechFirst[1], 0);
    EXPECT_EQ(tables.m_speechCount[1], 0);
    EXPECT_EQ(tables.m_speechFirst[2], 0);
    EXPECT_EQ(tables.m_speechCount[2], 0);
    // A short row leaves its count cell empty, which reads as 0.
    EXPECT_EQ(tables.m_speechFirst[3], 6);
    EXPECT_EQ(tables.m_speechCount[3], 0);
    EXPECT_EQ(tables.m_speechFirst[55], 55);
    EXPECT_EQ(tables.m_speechCount[55], 1);
}

// A voice set has a hundred entries: values past a 16-bit index reach none and are read as the
// limit, so no first + count overflows; the values real tables use stay as they are.
TEST_F(CRuleTablesRegistryTest, SpeechValuesPastASixteenBitIndexAreReadAsTheLimit) {
    C2DAWriter speech("0", {"FIRST", "COUNT"});
    speech.Row("A", {"2147483647", "2147483647"})
        .Row("B", {"2147483600", "100"})
        .Row("C", {"65535", "65536"})
        .Row("D", {"99", "1"})
        .Row("E", {"99999999999", "3"});
    Serve2DA("SPEECH", speech.Text());
    CRuleTables tables;
    const int32_t LIMIT = CRuleTables::SPEECH_ENTRY_LIMIT;
    const int32_t read[][2] = {{LIMIT, LIMIT}, {LIMIT, 100}, {LIMIT, LIMIT}, {99, 1}, {LIMIT, 3}};
    for (int row = 0; row < 5; ++row) {
        EXPECT_EQ(tables.m_speechFirst[row], read[row][0]) << row;
        EXPECT_EQ(tables.m_speechCount[row], read[row][1]) << row;
    }
}

TEST_F(CRuleTablesRegistryTest, OneSummoningTablePerRowOfTheSummoningList) {
    Serve2DA("SMTABLES", C2DAWriter("*", {"TABLE"}).Row("0", {"SUMA"}).Row("1", {"../SUMA"}).Row("2", {"SUMB"}).Text());
    Serve2DA("SUMA", C2DAWriter("A").Row("X").Text());
    Serve2DA("SUMB", C2DAWriter("B").Row("X").Row("Y").Text());
    CRuleTables tables;
    ASSERT_EQ(tables.m_summoningTableCount, 3);
    ASSERT_NE(tables.m_summoningTables, nullptr);
    EXPECT_EQ(Text(tables.m_summoningTables[0].m_defaultValue), "A");
    // A cell is only ever a resource name: a path names nothing.
    EXPECT_EQ(tables.m_summoningTables[1].m_rowCount, 0);
    EXPECT_EQ(tables.m_summoningTables[2].m_rowCount, 2);

    Serve2DA("SMTABLES", C2DAWriter("*", {"TABLE"}).Text());
    CRuleTables empty;
    EXPECT_EQ(empty.m_summoningTableCount, 0);
    EXPECT_EQ(empty.m_summoningTables, nullptr);
}

namespace {

// A kit list of rows 0 to rows - 1 whose ability column names "KA<row>".
std::string KitList(int rows) {
    C2DAWriter kits("*", {"ROWNAME", "LOWER", "MIXED", "HELP", "ABILITIES", "PROFICIENCY", "UNUSABLE", "CLASS", "ID"});
    for (int row = 0; row < rows; ++row)
        kits.Row(std::to_string(row), {"KIT" + std::to_string(row), "1", "2", "3", "KA" + std::to_string(row), "4", "0",
                                       "2", "0x" + std::to_string(4000 + row)});
    return kits.Text();
}

} // namespace

TEST_F(CRuleTablesRegistryTest, KitAbilityTablesComeFromKitListRowsOneTo256) {
    Serve2DA("KitList", KitList(300));
    Serve2DA("KA1", C2DAWriter("first").Text());
    Serve2DA("KA256", C2DAWriter("last").Text());
    Serve2DA("KA257", C2DAWriter("beyond").Text());
    CRuleTables tables;
    for (int slot = 0; slot < CRuleTables::KIT_ABILITY_TABLE_SLOTS; ++slot)
        ASSERT_NE(tables.m_kitAbilityTables[slot], nullptr) << slot;
    EXPECT_EQ(Text(tables.m_kitAbilityTables[0]->m_defaultValue), "first");
    EXPECT_EQ(Text(tables.m_kitAbilityTables[255]->m_defaultValue), "last");
    // A row without a table of its name has an empty one.
    EXPECT_EQ(Text(tables.m_kitAbilityTables[1]->m_defaultValue), "");

    // Row 0 is the plain class: a one-row list has no kit, a ten-row list nine.
    Serve2DA("KitList", KitList(1));
    CRuleTables one;
    for (const C2DArray* table : one.m_kitAbilityTables)
        EXPECT_EQ(table, nullptr);
    Serve2DA("KitList", KitList(10));
    CRuleTables ten;
    EXPECT_NE(ten.m_kitAbilityTables[8], nullptr);
    EXPECT_EQ(ten.m_kitAbilityTables[9], nullptr);
}

// Whatever the kit list holds when the registry goes, it frees exactly the tables it made: a
// shrunken list must not leak them (the leak checker watches), a grown one must not free slots
// it never filled.
TEST_F(CRuleTablesRegistryTest, DestructionFreesTheKitTablesConstructionMade) {
    Serve2DA("KitList", KitList(40));
    Serve2DA("SHORT", KitList(1));
    Serve2DA("LONG", KitList(300));
    {
        CRuleTables shrunk;
        shrunk.m_kitList.Load(CResRef("SHORT"));
    }
    {
        CRuleTables grown;
        grown.m_kitList.Load(CResRef("LONG"));
        EXPECT_EQ(grown.m_kitAbilityTables[39], nullptr);
    }
}

// The key strings whose values do not simply repeat their names, and position constants.
TEST(CRuleTablesKeys, KeysAndPositionsHaveTheRuleDataValues) {
    const struct {
        const CString& key;
        const char* value;
    } keys[] = {
        {CRuleTables::ASSASIN, "ASSASIN"},
        {CRuleTables::MAX_INTELLIGENCE, "MAX_INT"},
        {CRuleTables::MIN_INT, "MIN_INT"},
        {CRuleTables::MOD_INT, "MOD_INT"},
        {CRuleTables::STRREF_STR, "STRREF"},
        {CRuleTables::POST_DIALOG_FILE25, "25POST_DIALOG_FILE"},
        {CRuleTables::JOIN_DIALOG_FILE25, "25JOIN_DIALOG_FILE"},
        {CRuleTables::DREAM_SCRIPT_FILE25, "25DREAM_SCRIPT_FILE"},
        {CRuleTables::INTERACTION_FILE, "FILE"},
        {CRuleTables::INTERACTION_FILE25, "25FILE"},
        {CRuleTables::TOKEN_SCRIPT, "script"},
        {CRuleTables::DEATH_SOUND_ENABLED, "1"},
        {CRuleTables::PLAYERINTERACTION_INSULT, "i"},
        {CRuleTables::PLAYERINTERACTION_EXTERNALFILE, "*"},
        {CRuleTables::TRACKING_OVERRIDE, "O_"},
        {CRuleTables::CLASS_LEVELUP_PREFIX, "LU"},
        {CRuleTables::NEUTRAL, "N_N"},
        {CRuleTables::CHAOTIC_EVIL, "C_E"},
        {CRuleTables::PICKPOCKET_SETTINGS, "PPBEHAVE"},
        {CRuleTables::DAMAGETYPES, "DMGTYPES"},
        {CRuleTables::REPUTATION_MOD, "Reputati"},
    };
    for (const auto& k : keys)
        EXPECT_EQ(Text(k.key), k.value);

    EXPECT_EQ(CRuleTables::TIME_TRAVELLING, 18000);
    EXPECT_EQ(CRuleTables::TIME_RESTING, 2 * CRuleTables::TIME_TRAVELLING);

    // The weapon proficiency columns run from 3 without a gap, in this order.
    const int16_t proficiencies[] = {
        CRuleTables::WEAPON_PROF_MAGE,      CRuleTables::WEAPON_PROF_FIGHTER,    CRuleTables::WEAPON_PROF_CLERIC_RANGER,
        CRuleTables::WEAPON_PROF_ABJURER,   CRuleTables::WEAPON_PROF_TRANSMUTER, CRuleTables::WEAPON_PROF_BERSERKER,
        CRuleTables::WEAPON_PROF_ASSASIN,   CRuleTables::WEAPON_PROF_MERIVANTH,  CRuleTables::WEAPON_PROF_MONK,
        CRuleTables::WEAPON_PROF_BARBARIAN, CRuleTables::WEAPON_PROF_WILDMAGE,   CRuleTables::WEAPON_PROF_BLACKGUARD,
        CRuleTables::WEAPON_PROF_SUN_SOUL,  CRuleTables::WEAPON_PROF_SHAMAN,
    };
    const int16_t expected[] = {3, 4, 20, 21, 28, 29, 38, 49, 50, 51, 52, 53, 58, 59};
    for (size_t i = 0; i < std::size(expected); ++i)
        EXPECT_EQ(proficiencies[i], expected[i]) << i;
    EXPECT_EQ(CRuleTables::NUM_WEAPON_PROFS, 32);
    EXPECT_EQ(CRuleTables::KITLIST_ABILITIES, 4);
    EXPECT_EQ(CRuleTables::KITLIST_KITIDS, 8);
    EXPECT_EQ(CRuleTables::CON_COLUMN_REGENERATION, 3);
    EXPECT_EQ(CRuleTables::SPELL_PICKER_LVL9, 8);
    EXPECT_EQ(CRuleTables::STRENGTH_COLUMN_WEIGHT_ALLOWANCE, 3);
}

namespace {

// Every table the registry holds against the same table loaded on its own, outside any
// sharing: the members, the kit ability tables and the summoning tables.
void ExpectEveryTableAsLoadedAlone(const CRuleTables& tables) {
    const auto alone = [](const C2DArray& table, C2DArray& own) {
        if (table.GetResRef().IsValid()) own.Load(table.GetResRef());
    };
    for (const CRuleTables::CTableMember& member : CRuleTables::TABLE_MEMBERS) {
        SCOPED_TRACE(Text(*member.name));
        C2DArray own;
        own.Load(CResRef(*member.name));
        EXPECT_TRUE(SameTable(tables.*member.table, own));
    }
    for (int slot = 0; slot < CRuleTables::KIT_ABILITY_TABLE_SLOTS; ++slot) {
        if (tables.m_kitAbilityTables[slot] == nullptr) continue;
        SCOPED_TRACE("kit slot " + std::to_string(slot));
        C2DArray own;
        alone(*tables.m_kitAbilityTables[slot], own);
        EXPECT_TRUE(SameTable(*tables.m_kitAbilityTables[slot], own));
    }
    for (int row = 0; row < tables.m_summoningTableCount; ++row) {
        SCOPED_TRACE("summoning row " + std::to_string(row));
        C2DArray own;
        alone(tables.m_summoningTables[row], own);
        EXPECT_TRUE(SameTable(tables.m_summoningTables[row], own));
    }
}

} // namespace

// The sample adventure's own rule tables and lists, each served under its file's name: the
// registry, which parses a text read by several rule sets once, holds what loading each table
// alone gives, before and after a campaign switch.
TEST_F(CRuleTablesRegistryTest, SampleTablesMatchTablesLoadedAlone) {
    int served = 0;
    for (const auto& entry : std::filesystem::directory_iterator(QU_SAMPLE_RESOURCES)) {
        const std::string extension = entry.path().extension().string();
        const int type = extension == ".2da" || extension == ".2DA"   ? TYPE_2DA
                         : extension == ".ids" || extension == ".IDS" ? TYPE_IDS
                                                                      : 0;
        if (type == 0) continue;
        std::ifstream file(entry.path(), std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        Serve(entry.path().stem().string().c_str(), type, text);
        ++served;
    }
    ASSERT_GT(served, 10);
    CRuleTables tables;
    EXPECT_GT(tables.m_kitList.m_rowCount, 0);
    ExpectEveryTableAsLoadedAlone(tables);
    for (int row = 0; row < tables.m_campaign.m_rowCount; ++row) {
        SCOPED_TRACE("campaign " + Text(tables.m_campaign.m_rowNames[row]));
        tables.SetCampaign(tables.m_campaign.m_rowNames[row]);
        for (const CRuleTables::CTableMember& member : CRuleTables::TABLE_MEMBERS) {
            const C2DArray& table = tables.*member.table;
            if (!table.GetResRef().IsValid()) continue;
            C2DArray own;
            own.Load(table.GetResRef());
            EXPECT_TRUE(SameTable(table, own)) << Text(*member.name);
        }
        tables.UnsetCampaign();
        ExpectEveryTableAsLoadedAlone(tables);
    }
}

// Generated registries: every member, the kit list's ability column and the summoning list
// name tables from a small pool (members among them, in any letter case, and names nothing
// serves), so most texts are read by several rule sets; the tables hold random cells, short
// rows, blanks and carriage returns.
TEST_F(CRuleTablesRegistryTest, GeneratedTablesMatchTablesLoadedAlone) {
    std::mt19937 random(82);
    std::vector<std::string> pool;
    for (int i = 0; i < 12; ++i)
        pool.push_back(ResourceName(*CRuleTables::TABLE_MEMBERS[random() % CRuleTables::TABLE_MEMBER_COUNT].name));
    pool.push_back("NOTABLE");
    pool.push_back("");
    const auto cell = [&] {
        switch (random() % 6) {
        case 0:
            return pool[random() % pool.size()];
        case 1:
            return std::string("*");
        case 2:
            return std::to_string(static_cast<int>(random() % 2001) - 1000);
        default: {
            std::string name = pool[random() % pool.size()];
            for (char& ch : name)
                if (random() % 2) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
            return name.empty() ? std::string("x") : name;
        }
        }
    };
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        for (const CRuleTables::CTableMember& member : CRuleTables::TABLE_MEMBERS) {
            std::string text = "2DA V1.0\n" + cell() + "\n";
            const int columns = static_cast<int>(random() % 8);
            for (int x = 0; x < columns; ++x)
                text += " C" + std::to_string(x);
            text += "\n";
            const int rows = static_cast<int>(random() % 30);
            for (int y = 0; y < rows; ++y) {
                text += (random() % 10 == 0 ? " R" : "R") + std::to_string(y);
                const int cells = static_cast<int>(random() % (columns + 3));
                for (int x = 0; x < cells; ++x)
                    text += (random() % 3 == 0 ? "\t" : " ") + cell();
                text += random() % 4 == 0 ? "\r\n" : "\n";
            }
            Serve2DA(*member.name, text);
        }
        CRuleTables tables;
        ExpectEveryTableAsLoadedAlone(tables);
    }
}
