// The creation screen's imports: a character file of each version fitted to the campaign (experience clamped, an
// older version's proficiencies, skills and levels taken back, fallen rangers and paladins restored), the
// statistics-only import of a session, the old large portrait, the import list of a saved game and a saved party,
// and files that do not import.
#include <gtest/gtest.h>

#include <lua.hpp>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "CharacterFolderTest.h"
#include "CreatureWriter.h"
#include "LogCapture.h"
#include "SavedGameFileWriter.h"
#include "app/Quorin.h"
#include "creature/citem.h"
#include "creature/objcreature.h"
#include "game/ccharacterfileheader.h"
#include "game/vangame.h"
#include "net/cmultiplayersettings.h"
#include "screens/vanscreencreatechar.h"
#include "screens/vanscreencreateparty.h"
#include "ui/ui.h"

namespace fs = std::filesystem;
using savedgamefile::SaveFile;

namespace createcharimporttest {

class CreationImport : public CCharacterFolderTest {
  protected:
    void SetUp() override {
        CCharacterFolderTest::SetUp();
        m_screen = new CScreenCreateChar();
        m_app->m_pEngineCreateChar = m_screen;
        m_party = new CScreenCreateParty();
        m_app->m_pEngineCreateParty = m_party;
        m_screen->m_nSpriteId = m_hero->m_id;
        m_screen->m_nPartySlot = 0;
        m_saved[0] = CGameSprite::EXPERIENCE_STARTING;
        m_saved[1] = CGameSprite::EXPERIENCE_CAP;
        m_saved[2] = CGameSprite::EXPERIENCE_CAP_KV2;
        CGameSprite::EXPERIENCE_STARTING = 1000;
        CGameSprite::EXPERIENCE_CAP = 161000;
        CGameSprite::EXPERIENCE_CAP_KV2 = 2950000;
        ASSERT_EQ(luaL_dostring(g_lua, "chargen = {} list_GUICG_20_2 = {} partyImport = {}"), LUA_OK);
    }
    void TearDown() override {
        CGameSprite::EXPERIENCE_STARTING = m_saved[0];
        CGameSprite::EXPERIENCE_CAP = m_saved[1];
        CGameSprite::EXPERIENCE_CAP_KV2 = m_saved[2];
        CCharacterFolderTest::TearDown();
    }
    static std::string Global(const char* expression) {
        const std::string chunk = std::string("return tostring(") + expression + ")";
        if (luaL_dostring(g_lua, chunk.c_str()) != LUA_OK) return "(error)";
        std::string value = lua_tostring(g_lua, -1);
        lua_pop(g_lua, 1);
        return value;
    }
    // A character file of the signature around a creature the writer was given.
    void Character(const char* name, const char* signature, CCreatureWriter writer) {
        const std::vector<uint8_t> creature = writer.Build();
        CCharacterFileHeader header;
        std::memcpy(header.m_signature, signature, 8);
        std::memcpy(header.m_name, name, std::strlen(name));
        WriteCharacter(name, header.Write(creature.data(), static_cast<uint32_t>(creature.size())));
    }
    static CCreatureWriter Fighter(uint32_t xp) {
        CCreatureWriter writer;
        writer.m_header.m_stats.m_xp = xp;
        writer.m_header.m_stats.m_hitPoints = writer.m_header.m_stats.m_maxHitPointsBase = 12;
        writer.m_header.m_identity.m_class = 2;
        writer.m_header.m_stats.m_level[0] = 5;
        writer.m_header.m_stats.m_pickPocket = 40;
        writer.m_header.m_stats.m_lockPicking = 30;
        return writer;
    }
    void WriteSave(const std::vector<uint8_t>& file) {
        const fs::path folder = m_tree.Home() / "save" / "000000001-Import";
        fs::create_directories(folder);
        std::ofstream(folder / "KORVAN.gam", std::ios::binary)
            .write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
    }

    CScreenCreateChar* m_screen = nullptr;
    CScreenCreateParty* m_party = nullptr;
    uint32_t m_saved[3] = {};
};

TEST_F(CreationImport, TheExperienceIsFittedToTheCampaignByVersion) {
    const struct {
        const char* signature;
        uint32_t xp;
        uint32_t expected;
        int version;
        int step;
    } cases[] = {
        {"CHR V1.0", 500, 500, 16, STEP_SKILLS},         // at most the start
        {"CHR V2.0", 200000, 161000, 32, STEP_COLORS},   // up to the cap
        {"CHR V2.0", 500, 1000, 32, STEP_COLORS},        // raised to the start
        {"CHR V2.0", 3000000, 2950000, 33, STEP_COLORS}, // past the later cap: the later version, its cap
        {"CHR V2.1", 500, 1000, 33, STEP_COLORS},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.signature) + " " + std::to_string(c.xp));
        Character("IMPORTED", c.signature, Fighter(c.xp));
        m_screen->m_nImportState = 0;
        m_screen->ImportCharacter("IMPORTED");
        CGameSprite* sprite = m_screen->GetCreature();
        ASSERT_NE(sprite, nullptr);
        EXPECT_EQ(sprite->m_baseStats.m_xp, c.expected);
        EXPECT_EQ(sprite->m_derivedStats.GetAtOffset(CDerivedStats::OFFSET_XP), static_cast<int32_t>(c.expected));
        EXPECT_EQ(m_screen->m_nCharacterVersion, c.version);
        EXPECT_EQ(m_screen->m_nCurrentStep, c.step);
        EXPECT_EQ(m_screen->m_bImportDone, 1);
        EXPECT_EQ(m_screen->m_nImportedMaxHitPoints, 12) << "marks the creature as imported";
    }
}

// Resetting the skills of an imported character imports it again from its file, the creature read before gone from
// the object table; any other creature keeps its handle.
TEST_F(CreationImport, ResettingTheSkillsOfAnImportedCharacterReadsItsFileAgain) {
    Character("IMPORTED", "CHR V2.0", Fighter(500));
    const struct {
        bool imported;
        bool freshCreature;
    } cases[] = {{true, true}, {false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.imported);
        m_screen->m_sImportName = "IMPORTED";
        m_screen->ImportCharacter("IMPORTED");
        CGameSprite* sprite = m_screen->GetCreature();
        ASSERT_NE(sprite, nullptr);
        const int32_t before = sprite->m_id;
        if (!c.imported) m_screen->m_nImportedMaxHitPoints = 0;
        sprite->m_baseStats.m_gold = 999;
        ASSERT_EQ(luaL_dostring(g_lua, "chargen = {}"), LUA_OK);
        m_screen->OnResetSkills(sprite);
        CGameSprite* after = m_screen->GetCreature();
        ASSERT_NE(after, nullptr);
        EXPECT_EQ(after->m_id != before, c.freshCreature);
        CGameObject* replaced = nullptr;
        EXPECT_EQ(CGameObjectArray::GetShare(before, &replaced) == CGameObjectArray::SUCCESS, !c.freshCreature)
            << "the replaced creature leaves the object table";
        EXPECT_EQ(after->m_baseStats.m_gold, c.freshCreature ? 0u : 999u);
        EXPECT_EQ(m_screen->m_nImportedMaxHitPoints, c.freshCreature ? 12 : 0);
        EXPECT_EQ(Global("chargen.information ~= nil"), c.freshCreature ? "true" : "false")
            << "the main panel shows it";
    }
}

// In engine mode 2 the back button at the colours resets the skills: an imported character is read again and the
// main panel shows the new creature, not the one destroyed.
TEST_F(CreationImport, BackFromTheColoursShowsTheImportedCharacterReadAgain) {
    Character("IMPORTED", "CHR V2.0", Fighter(500));
    m_screen->m_sImportName = "IMPORTED";
    m_screen->ImportCharacter("IMPORTED");
    CGameSprite* sprite = m_screen->GetCreature();
    ASSERT_NE(sprite, nullptr);
    const int32_t before = sprite->m_id;
    sprite->m_baseStats.m_gold = 999;
    CQuorin::ENGINE_MODE = 2;
    m_screen->m_nCurrentStep = STEP_COLORS;
    ASSERT_EQ(luaL_dostring(g_lua, "chargen = {}"), LUA_OK);
    m_screen->OnMainBackButtonClick();
    CQuorin::ENGINE_MODE = 0;
    EXPECT_EQ(m_screen->m_nCurrentStep, STEP_SKILLS);
    CGameSprite* after = m_screen->GetCreature();
    ASSERT_NE(after, nullptr);
    EXPECT_NE(after->m_id, before);
    EXPECT_EQ(after->m_baseStats.m_gold, 0u);
    CGameObject* replaced = nullptr;
    EXPECT_NE(CGameObjectArray::GetShare(before, &replaced), CGameObjectArray::SUCCESS);
    EXPECT_EQ(Global("chargen.information ~= nil"), "true") << "the main panel shows it";
}

TEST_F(CreationImport, AnOlderCharacterLosesItsSkillsAndFallenRangersAndPaladinsComeBack) {
    const struct {
        uint32_t flags;
        uint8_t storedClass;
        uint8_t expected;
    } cases[] = {{0x400, 2, 12}, {0x400, 8, 12}, {0x200, 2, 6}, {0x200, 8, 8}, {0, 2, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.flags) + " " + std::to_string(c.storedClass));
        CCreatureWriter writer = Fighter(500);
        writer.m_header.m_stats.m_flags = c.flags;
        writer.m_header.m_identity.m_class = c.storedClass;
        Character("OLDHAND", "CHR V1.0", writer);
        m_screen->ImportCharacter("OLDHAND");
        CGameSprite* sprite = m_screen->GetCreature();
        ASSERT_NE(sprite, nullptr);
        EXPECT_EQ(sprite->m_liveTypeAI.m_class, c.expected);
        EXPECT_EQ(sprite->m_startTypeAI.m_class, c.expected) << "every identity takes the class";
        EXPECT_EQ(sprite->m_baseStats.m_pickPocket, 0);
        EXPECT_EQ(sprite->m_baseStats.m_lockPicking, 0);
        EXPECT_EQ(sprite->m_baseStats.m_level[0], 1) << "a single class goes back to level 1";
    }
}

TEST_F(CreationImport, AStatisticsOnlyImportStripsGoldItemsSkillsAndExtraClasses) {
    ServeItem("SWORD");
    CCreatureWriter writer = Fighter(500);
    writer.m_header.m_stats.m_gold = 300;
    Character("RICH", "CHR V2.0", writer);
    CNetwork& network = m_app->m_cNetwork;
    network.m_bSessionOpen = 1;
    m_game->m_multiplayerSettings.m_importingOption = CMultiplayerSettings::IMPORT_STATISTICS;
    EXPECT_EQ(CScreenCreateChar::ImportOptions(), CMultiplayerSettings::IMPORT_STATISTICS);
    m_screen->ImportCharacter("RICH");
    network.m_bSessionOpen = 0;
    CGameSprite* sprite = m_screen->GetCreature();
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->m_baseStats.m_gold, 0u);
    EXPECT_TRUE(sprite->m_equipment.CarriesOnlyFist());
    EXPECT_EQ(sprite->m_baseStats.m_pickPocket, 0);
    EXPECT_EQ(m_screen->m_nCurrentStep, STEP_SKILLS) << "the character goes through the skills again";
    EXPECT_EQ(CScreenCreateChar::ImportOptions(), 7) << "outside a session every option holds";
}

TEST_F(CreationImport, AFileThatDoesNotImportLeavesNoCreatureAndALoggedReason) {
    WriteCharacter("BROKEN", std::string("CHR V2.0 but nothing after it"));
    const int32_t before = m_hero->m_id;
    CLogCapture log;
    m_screen->ImportCharacter("BROKEN");
    EXPECT_EQ(m_screen->m_nSpriteId, -1);
    EXPECT_EQ(CGameSprite::FindByHandle(before), nullptr) << "the creature being made was dropped first";
    EXPECT_TRUE(log.HasPart("\"BROKEN\" is refused"));
    // A signature the character files never carry is refused the same way.
    Character("ELEVEN", "CHR V1.1", Fighter(500));
    m_screen->ImportCharacter("ELEVEN");
    EXPECT_EQ(m_screen->m_nSpriteId, -1);
    m_screen->ImportCharacter("../../etc/passwd");
    EXPECT_EQ(m_screen->m_nSpriteId, -1) << "a name that is no character name reads nothing";
}

TEST_F(CreationImport, AnOldLargePortraitTakesItsMediumFormWhenThatBitmapExists) {
    CCreatureWriter writer = Fighter(500);
    std::memcpy(writer.m_header.m_stats.m_portraitLarge, "OLDPORTL", 8);
    Character("VETERAN", "CHR V1.0", writer);
    Serve("OLDPORTL", 1, "BM");
    Serve("OLDPORTM", 1, "BM");
    m_screen->m_characterFiles = {CString("VETERAN")};
    m_screen->m_nImportState = 0;
    m_screen->OnCharacterImportItemSelect(0);
    m_screen->OnCharacterImportItemSelect(0);
    CGameSprite* sprite = m_screen->GetCreature();
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(CResRef(sprite->m_baseStats.m_portraitLarge), CResRef("OLDPORTM"));
    EXPECT_EQ(m_screen->m_nCurrentStep, STEP_PORTRAIT) << "the portrait panel opens for the old character";
    EXPECT_EQ(Global("chargen.name"), "VETERAN");
}

TEST_F(CreationImport, TheImportListAcceptsOnlyRowsOfTheListing) {
    m_screen->m_characterFiles = {CString("ONE")};
    CLogCapture log;
    for (int row : {-1, 1, 1000}) {
        m_screen->OnCharacterImportItemSelect(row);
        EXPECT_EQ(m_screen->m_nCharacterListSelection, -1) << row;
    }
    EXPECT_TRUE(log.HasPart("is no entry of the import list"));
    EXPECT_EQ(m_screen->GetCreature(), m_hero) << "nothing was imported";
    m_screen->OnPrerollCharacterPick(3);
    EXPECT_EQ(m_screen->GetCreature(), m_hero);
}

TEST_F(CreationImport, ASavedGameListsItsCharactersAndAPartyImportTakesThemAll) {
    WriteSave(SaveFile("GAMEV2.0",
                       {{"ANNA", "*ANNA", 0, Fighter(500).Build()}, {"BODO", "*BODO", 0, Fighter(400000).Build()}}));
    const CString save("home:/save/000000001-Import");
    m_screen->ImportGame(save);
    EXPECT_EQ(m_screen->m_nImportState, 2);
    EXPECT_EQ(m_screen->m_nCurrentStep, STEP_IMPORT);
    EXPECT_EQ(Global("list_GUICG_20_2[2]"), "BODO");
    m_screen->OnCharacterImportItemSelect(1);
    m_screen->OnCharacterImportItemSelect(1);
    CGameSprite* bodo = m_screen->GetCreature();
    ASSERT_NE(bodo, nullptr);
    EXPECT_EQ(bodo->m_baseStats.m_xp, 161000u) << "fitted like a character file";
    EXPECT_EQ(m_screen->m_nCharacterVersion, 32);

    // A missing save changes nothing.
    CLogCapture log;
    m_screen->m_nImportState = 0;
    m_screen->ImportGame("home:/save/000000002-None");
    EXPECT_EQ(m_screen->m_nImportState, 0);
    EXPECT_TRUE(log.HasPart("cannot be imported"));

    // The whole party of the save, for a party-slot creation.
    m_screen->m_nEngineState = CScreenCreateChar::STATE_PARTY_SLOT;
    const uint32_t gold = m_game->m_nPartyGold;
    ASSERT_TRUE(m_screen->m_importGame.LoadGame(save));
    m_screen->ImportParty();
    EXPECT_EQ(m_screen->m_nSpriteId, -1);
    ASSERT_NE(CScreenCreateParty::SlotCharacter(0), nullptr);
    ASSERT_NE(CScreenCreateParty::SlotCharacter(1), nullptr);
    EXPECT_EQ(CScreenCreateParty::SlotCharacter(2), nullptr);
    EXPECT_EQ(m_game->m_nPartyGold - gold, 77u);
    EXPECT_EQ(CScreenCreateParty::SlotCharacter(0)->m_bGlobal, 1);
}

} // namespace createcharimporttest
