// The party of an earlier game's save read for a new game: the version gate, the import list,
// the characters built from their records and the variables the import table names.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "CreatureWriter.h"
#include "SavedGameFileWriter.h"
#include "TestTree.h"
#include "WorldTest.h"
#include "core/QuDimm.h"
#include "core/QuDimmPrivate.h"
#include "core/list_s.h"
#include "creature/citem.h"
#include "creature/cstore.h"
#include "creature/objcreature.h"
#include "effect/cgameeffect.h"
#include "game/cimportgame.h"
#include "game/vangame.h"
#include "object/cgameobjectarray.h"

namespace fs = std::filesystem;
using savedgamefile::Put32;
using savedgamefile::SaveFile;
using savedgamefile::SRecord;
using savedgamefile::SVariable;

namespace {

std::vector<std::string> Names(CStringList* list) {
    std::vector<std::string> names;
    if (list == nullptr) return names;
    for (POSITION at = list->GetHeadPosition(); at != nullptr;)
        names.emplace_back(static_cast<const char*>(list->GetNext(at)));
    delete list;
    return names;
}

class ImportGame : public CWorldTest {
  protected:
    void SetUp() override {
        CWorldTest::SetUp();
        homePath = m_tree.Home().string().c_str();
    }
    void TearDown() override {
        CWorldTest::TearDown();
        dimmResetForTests();
    }
    std::vector<uint8_t> Creature(uint32_t xp = 500) {
        CCreatureWriter writer;
        writer.m_header.m_stats.m_xp = xp;
        writer.m_header.m_stats.m_hitPoints = writer.m_header.m_stats.m_maxHitPointsBase = 8;
        return writer.Build();
    }
    // Writes the save into a folder of the test's home and reads it.
    bool Load(const std::vector<uint8_t>& file) {
        const fs::path folder = m_tree.Home() / "save" / "000000001-Import";
        fs::create_directories(folder);
        std::ofstream(folder / "KORVAN.gam", std::ios::binary)
            .write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
        return m_import.LoadGame("home:/save/000000001-Import");
    }
    CGameSprite* Built(int32_t id) {
        CGameObject* object = nullptr;
        if (id == -1 || CGameObjectArray::GetShare(id, &object) != CGameObjectArray::SUCCESS) return nullptr;
        return static_cast<CGameSprite*>(object);
    }
    CTestTree m_tree;
    CImportGame m_import;
};

} // namespace

// The version code is byte 5 x 16 + byte 7 - '0': only 1.0, 1.1, 2.0 and 2.1 are read; the
// signature's first four letters are compared without case.
TEST_F(ImportGame, OnlyTheFourKnownVersionsAreRead) {
    struct Case {
        const char* signature;
        bool read;
        uint8_t code;
    } cases[] = {
        {"GAMEV1.0", true, 0x10}, {"GAMEV1.1", true, 0x11}, {"GAMEV2.0", true, 0x20}, {"GAMEV2.1", true, 0x21},
        {"gameV1.1", true, 0x11}, {"GAMEV3.0", false, 0},   {"GAMEV2.2", false, 0},   {"CHR V2.0", false, 0},
    };
    for (const Case& c : cases) {
        m_import = CImportGame();
        EXPECT_EQ(Load(SaveFile(c.signature, {{"ANNA", "*ANNA", 0, Creature()}})), c.read) << c.signature;
        EXPECT_EQ(m_import.m_versionCode, c.code) << c.signature;
    }
    ASSERT_TRUE(Load(SaveFile("GAMEV2.0", {{"ANNA", "*ANNA", 0, Creature()}})));
    EXPECT_EQ(m_import.m_partyGold, 77);
    EXPECT_EQ(m_import.m_reputation, 130);
}

// A damaged save is refused and what the last good read left stays.
TEST_F(ImportGame, ADamagedSaveIsRefusedAndTheLastReadStays) {
    ASSERT_TRUE(Load(SaveFile("GAMEV2.0", {{"ANNA", "*ANNA", 0, Creature()}})));
    const std::vector<uint8_t> good = SaveFile("GAMEV2.0", {{"BODO", "*BODO", 0, Creature()}});
    struct Case {
        const char* what;
        std::vector<uint8_t> file;
    };
    std::vector<Case> cases;
    cases.push_back({"no party", SaveFile("GAMEV2.0", {})});
    cases.push_back({"header cut", std::vector<uint8_t>(good.begin(), good.begin() + 100)});
    cases.push_back({"creature cut", std::vector<uint8_t>(good.begin(), good.end() - 1)});
    std::vector<uint8_t> far = good;
    Put32(far, 0x20, 0xFFFFFF00);
    cases.push_back({"records past the end", far});
    std::vector<uint8_t> many = good;
    Put32(many, 0x24, 0x7FFFFFFF);
    cases.push_back({"count too large", many});
    std::vector<uint8_t> variables = good;
    Put32(variables, 0x38, 200);
    Put32(variables, 0x3C, 100000);
    cases.push_back({"variables past the end", variables});
    std::vector<uint8_t> big = good;
    Put32(big, 180 + 8, 0xFFFFFFF0);
    cases.push_back({"creature size past the end", big});
    cases.push_back({"empty", {}});
    for (const Case& c : cases)
        EXPECT_FALSE(Load(c.file)) << c.what;
    EXPECT_EQ(Names(m_import.GetImportableCharacters(0)), std::vector<std::string>{"ANNA"});
    EXPECT_FALSE(m_import.LoadGame("home:/save/no-such-save"));
}

// A save whose game file is whole but one of whose party members is not a whole creature file of this game is
// refused as a whole, in words for the player: a member is imported whole or not at all. The last good read stays.
TEST_F(ImportGame, ASaveWithACharacterCutShortOrOfAnotherGameIsRefused) {
    ASSERT_TRUE(Load(SaveFile("GAMEV2.0", {{"ANNA", "*ANNA", 0, Creature()}})));
    const std::vector<uint8_t> whole = Creature();
    CCreatureWriter items;
    items.Item(0, CreatureItem("SW1H01"));
    std::vector<uint8_t> itemCut = items.Build();
    itemCut.resize(itemCut.size() - 1);
    CCreatureWriter other;
    std::memcpy(other.m_header.m_signature, "CRE V9.0", 8);
    const struct {
        const char* what;
        std::vector<SRecord> party;
        const char* failure;
    } cases[] = {
        {"a header cut short",
         {{"BODO", "*BODO", 0, whole}, {"CARL", "*CARL", 0, {whole.begin(), whole.begin() + 600}}},
         "is damaged: its character \"CARL\" is cut short"},
        {"an item cut short", {{"BODO", "*BODO", 0, itemCut}}, "is damaged: its character \"BODO\" is cut short"},
        {"no creature", {{"", "*NOBODY", 0, {}}}, "is damaged: its character \"*NOBODY\" is cut short"},
        {"another game's", {{"BODO", "*BODO", 0, other.Build()}}, "holds \"BODO\", a character of another game"},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(Load(SaveFile("GAMEV2.0", c.party))) << c.what;
        EXPECT_EQ(std::string(m_import.GetLoadFailure()), c.failure) << c.what;
    }
    EXPECT_EQ(Names(m_import.GetImportableCharacters(0)), std::vector<std::string>{"ANNA"});
    EXPECT_TRUE(Load(SaveFile("GAMEV2.0", {{"BODO", "*BODO", 0, whole}})));
    EXPECT_EQ(std::string(m_import.GetLoadFailure()), "");
}

// Script names in byte order, equal ones both in file order; unnamed and flagged records only
// with includeUnnamed, the unnamed under their "*" resource names.
TEST_F(ImportGame, TheImportListIsSortedByBytes) {
    const std::vector<uint8_t> c = Creature();
    ASSERT_TRUE(Load(SaveFile("GAMEV2.0", {{"bodo", "*B1", 0, c},
                                           {"ANNA", "*A1", 0, c},
                                           {"", "*NONAME", 0, c},
                                           {"CARL", "*C1", CImportGame::FLAG_NOT_IMPORTABLE, c},
                                           {"ANNA", "*A2", 0, c},
                                           {"Anna", "*A3", 0, c}})));
    EXPECT_EQ(Names(m_import.GetImportableCharacters(0)), (std::vector<std::string>{"ANNA", "ANNA", "Anna", "bodo"}));
    EXPECT_EQ(Names(m_import.GetImportableCharacters(1)),
              (std::vector<std::string>{"*NONAME", "ANNA", "ANNA", "Anna", "CARL", "bodo"}));
    ASSERT_TRUE(Load(SaveFile("GAMEV2.0", {{"", "*NONAME", 0, c}})));
    EXPECT_EQ(m_import.GetImportableCharacters(0), nullptr);
}

// Building: the first record of the exact name, its resource and script names, the quick
// slots of the record; indices outside the lists and unknown names build nothing.
TEST_F(ImportGame, CharactersAreBuiltFromTheirRecords) {
    ASSERT_TRUE(Load(SaveFile("GAMEV2.0", {{"ANNA", "*FIRST", 0, Creature(100)}, {"ANNA", "*SECOND", 0, Creature(200)}},
                              {{"KEPT", "*KEPT", 0, Creature(300)}})));
    CGameSprite* anna = Built(m_import.GetCharacter("ANNA"));
    ASSERT_NE(anna, nullptr);
    EXPECT_EQ(anna->m_baseStats.m_xp, 100U);
    EXPECT_EQ(anna->m_resRef, CResRef("*FIRST"));
    EXPECT_STREQ(anna->m_scriptName, "ANNA");
    CGameSprite* second = Built(m_import.GetCharacterAtIndex(1));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->m_baseStats.m_xp, 200U);
    CGameSprite* kept = Built(m_import.GetNPCAtIndex(0));
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->m_baseStats.m_xp, 300U);
    for (const char* name : {"anna", "ANN", "ANNA ", "KEPT"})
        EXPECT_EQ(m_import.GetCharacter(name), -1) << name;
    for (int index : {-1, 2, 1000})
        EXPECT_EQ(m_import.GetCharacterAtIndex(index), -1) << index;
    for (int index : {-1, 1})
        EXPECT_EQ(m_import.GetNPCAtIndex(index), -1) << index;
}

// The imported creature leaves its bags behind and keeps only its more-than-permanent effects.
TEST_F(ImportGame, ABuiltCharacterLeavesBagsAndTimedEffectsBehind) {
    std::vector<unsigned char> bag = WriteSignedFile("ITM ", "V1  ", ABILITY_FILE_HEADER_SIZE);
    bag[0x1C] = static_cast<unsigned char>(CStore::ITEM_TYPE_BAG);
    Serve("IMPBAG", ITEM_RESOURCE_TYPE, std::string_view(reinterpret_cast<const char*>(bag.data()), bag.size()));
    ServeItem("IMPGEM");
    CCreatureWriter writer;
    writer.m_header.m_stats.m_hitPoints = writer.m_header.m_stats.m_maxHitPointsBase = 8;
    CCreatureFileItem bagItem{};
    std::memcpy(bagItem.m_itemId, "IMPBAG", 6);
    CCreatureFileItem gem{};
    std::memcpy(gem.m_itemId, "IMPGEM", 6);
    writer.Item(23, bagItem).Item(24, gem); // slots 20 and 21
    writer.m_effects.push_back(CreatureEffect(0, CGameEffect::EFFECTTYPE_MORETHANPERMANENT));
    writer.m_effects.push_back(CreatureEffect(0, 0));
    ASSERT_TRUE(Load(SaveFile("GAMEV2.0", {{"ANNA", "*ANNA", 0, writer.Build()}})));
    CGameSprite* anna = Built(m_import.GetCharacterAtIndex(0));
    ASSERT_NE(anna, nullptr);
    EXPECT_EQ(anna->m_equipment.m_items[20], nullptr);
    ASSERT_NE(anna->m_equipment.m_items[21], nullptr);
    EXPECT_EQ(anna->m_equipment.m_items[21]->GetResRef(), CResRef("IMPGEM"));
    int kept = 0;
    for (POSITION at = anna->m_timedEffects.GetHeadPosition(); at != nullptr;) {
        const CGameEffect* effect = anna->m_timedEffects.GetNext(at);
        EXPECT_EQ(effect->m_timing, CGameEffect::EFFECTTYPE_MORETHANPERMANENT);
        ++kept;
    }
    EXPECT_EQ(kept, 1);
}

// Only the variables the table names are created, with only their integer value; the dead
// mark comes from any of the three values of its variable.
TEST_F(ImportGame, OnlyTheNamedVariablesAreCopied) {
    Serve2DA("VARIMPRT", "2DA V1.0\n0\n    NAME\n0   QUEST_STAGE\n1   ABSENT_ONE\n2   GOLD_TAKEN\n");
    ASSERT_TRUE(Load(SaveFile("GAMEV2.0", {{"ANNA", "*ANNA", 0, Creature()}}, {},
                              {{"QUEST_STAGE", 9, 4, 2.5}, {"OTHER", 0, 7}, {"GOLD_TAKEN", 0, -3}})));
    m_import.CopyGlobals(m_game, false);
    CVariable* stage = m_game->m_variables.FindKey("QUEST_STAGE");
    ASSERT_NE(stage, nullptr);
    EXPECT_EQ(stage->m_intValue, 4);
    EXPECT_EQ(stage->m_dwValue, 0);
    EXPECT_EQ(stage->m_floatValue, 0.0);
    EXPECT_EQ(stage->m_wValue1, 0);
    EXPECT_EQ(stage->m_stringValue[0], 0);
    CVariable* gold = m_game->m_variables.FindKey("GOLD_TAKEN");
    ASSERT_NE(gold, nullptr);
    EXPECT_EQ(gold->m_intValue, -3);
    EXPECT_EQ(m_game->m_variables.FindKey("OTHER"), nullptr);
    EXPECT_EQ(m_game->m_variables.FindKey("ABSENT_ONE"), nullptr);

    struct Case {
        SVariable variable;
        uint8_t dead;
    } cases[] = {
        {{"SPRITE_IS_DEADVESSAR", 0, 0, 0.0}, 0}, {{"SPRITE_IS_DEADVESSAR", 1, 0, 0.0}, 1},
        {{"sprite_is_deadvessar", 0, 1, 0.0}, 1}, {{"SPRITE_IS_DEADVESSAR", 0, 0, 0.5}, 1},
        {{"SPRITE_IS_DEADVESSA", 1, 1, 1.0}, 0},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(Load(SaveFile("GAMEV2.0", {{"ANNA", "*ANNA", 0, Creature()}}, {}, {c.variable})));
        EXPECT_EQ(m_import.m_bVessarDead, c.dead) << c.variable.name;
    }
}
