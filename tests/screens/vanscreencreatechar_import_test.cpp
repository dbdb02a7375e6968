// The creation screen's imports: a character file of each version fitted to the campaign (experience clamped, an
// older version's proficiencies, skills and levels taken back, fallen rangers and paladins restored), the
// statistics-only import of a session, the old large portrait, the import list of a saved game and a saved party,
// and files that do not import.
#include <gtest/gtest.h>

#include <lua.hpp>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "CharacterFolderTest.h"
#include "CreatureWriter.h"
#include "EffectWriter.h"
#include "LogCapture.h"
#include "RuleTextWriters.h"
#include "SampleMenus.h"
#include "SavedGameFileWriter.h"
#include "app/Quorin.h"
#include "creature/citem.h"
#include "creature/objcreature.h"
#include "effect/cgameeffect.h"
#include "game/ccharacterfileheader.h"
#include "game/vangame.h"
#include "net/cmultiplayersettings.h"
#include "screens/vanscreencreatechar.h"
#include "screens/vanscreencreateparty.h"
#include "screens/vanscreenload.h"
#include "screens/vanscreenmultiplayer.h"
#include "screens/vanscreenstart.h"
#include "screens/vanscreenworld.h"
#include "script/caiobjecttype.h"
#include "ui/cluaconsole.h"
#include "ui/ui.h"
#include "ui/uiMenu.h"

namespace fs = std::filesystem;
using savedgamefile::SaveFile;

namespace createcharimporttest {

// Creature, character and save files are written into a temporary home folder, imported through
// the creation screen, and the result is read from the creature, the screen's step and state, and
// the Lua globals the menus show. An import replaces the creature in hand, so tests fetch it again
// from the screen afterwards and keep a handle when they need to ask about the old one. The first
// fixture calls the creation screen directly; the fixtures derived from it add the load and start
// screens with the sample menus, and then a whole party taken over into a new game. Refused
// imports are checked for what they must leave alone: the creature, the step, the running game and
// the save on disk.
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
        // The experience limits are static and outlive a test, so the old values are kept here and
        // TearDown puts them back.
        m_saved[0] = CGameSprite::EXPERIENCE_STARTING;
        m_saved[1] = CGameSprite::EXPERIENCE_CAP;
        m_saved[2] = CGameSprite::EXPERIENCE_CAP_KV2;
        // The limits the experience cases are worked out against: a start of 1000, a cap of 161000
        // and a later cap of 2950000.
        CGameSprite::EXPERIENCE_STARTING = 1000;
        CGameSprite::EXPERIENCE_CAP = 161000;
        CGameSprite::EXPERIENCE_CAP_KV2 = 2950000;
        // The tables have to exist before the screen runs, since setting a field of a nil global
        // is an error in Lua.
        ASSERT_EQ(luaL_dostring(g_lua, "chargen = {} list_GUICG_20_2 = {} partyImport = {}"), LUA_OK);
    }
    void TearDown() override {
        CGameSprite::EXPERIENCE_STARTING = m_saved[0];
        CGameSprite::EXPERIENCE_CAP = m_saved[1];
        CGameSprite::EXPERIENCE_CAP_KV2 = m_saved[2];
        CCharacterFolderTest::TearDown();
    }
    static std::string Global(const char* expression) {
        // Going through tostring lets booleans and nil be compared as text as well: a missing
        // value reads "nil", a failed chunk "(error)".
        const std::string chunk = std::string("return tostring(") + expression + ")";
        if (luaL_dostring(g_lua, chunk.c_str()) != LUA_OK) return "(error)";
        // The text is copied before the pop, because Lua only keeps the string's memory valid
        // while the value is on the stack.
        std::string value = lua_tostring(g_lua, -1);
        lua_pop(g_lua, 1);
        return value;
    }
    // A character file of the signature around a creature the writer was given.
    void Character(const char* name, const char* signature, CCreatureWriter writer) {
        const std::vector<uint8_t> creature = writer.Build();
        CCharacterFileHeader header;
        // Exactly eight bytes are copied with no terminator, so the signature passed in needs at
        // least eight characters.
        std::memcpy(header.m_signature, signature, 8);
        std::memcpy(header.m_name, name, std::strlen(name));
        // The creature's size goes into the header together with its bytes, so the file is
        // consistent unless a test cuts it afterwards.
        WriteCharacter(name, header.Write(creature.data(), static_cast<uint32_t>(creature.size())));
    }
    static CCreatureWriter Fighter(uint32_t xp) {
        CCreatureWriter writer;
        writer.m_header.m_stats.m_xp = xp;
        // Both hit point values are 12; the tests find that number again in
        // m_nImportedMaxHitPoints, which marks a creature as imported.
        writer.m_header.m_stats.m_hitPoints = writer.m_header.m_stats.m_maxHitPointsBase = 12;
        writer.m_header.m_identity.m_class = 2;
        writer.m_header.m_stats.m_level[0] = 5;
        // The skills are above zero and the level above 1, so a test can see an import take them
        // back.
        writer.m_header.m_stats.m_pickPocket = 40;
        writer.m_header.m_stats.m_lockPicking = 30;
        return writer;
    }
    void WriteSave(const std::vector<uint8_t>& file) {
        // The folder is always the same and the stream truncates, so a second call replaces the
        // save of the first.
        const fs::path folder = m_tree.Home() / "save" / "000000001-Import";
        fs::create_directories(folder);
        std::ofstream(folder / "KORVAN.gam", std::ios::binary)
            .write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
    }

    CScreenCreateChar* m_screen = nullptr;
    CScreenCreateParty* m_party = nullptr;
    uint32_t m_saved[3] = {};
};

// Version 2.0 is clamped between the start and the cap: 500 becomes 1000 and 200000 becomes
// 161000. With 3000000 the later cap is passed, so the character counts as version 33 and gets
// 2950000. Version 1.0 keeps its 500 and continues at the skills, not at the colours.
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
        // Cleared for every case so the name is read as a character file; state 2 would mean the
        // characters of a saved game.
        m_screen->m_nImportState = 0;
        m_screen->ImportCharacter("IMPORTED");
        CGameSprite* sprite = m_screen->GetCreature();
        ASSERT_NE(sprite, nullptr);
        EXPECT_EQ(sprite->m_baseStats.m_xp, c.expected);
        // The derived statistics have to carry the fitted value too, not the one stored in the
        // file.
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
        // The reset takes no file name, so the screen has to remember which character to read
        // again.
        m_screen->m_sImportName = "IMPORTED";
        m_screen->ImportCharacter("IMPORTED");
        CGameSprite* sprite = m_screen->GetCreature();
        ASSERT_NE(sprite, nullptr);
        // The handle is kept because the creature itself may be destroyed by the reset; the object
        // table can still be asked about the number.
        const int32_t before = sprite->m_id;
        // Without its imported hit points the same creature counts as one made on the screen, and
        // the reset has to leave it in place.
        if (!c.imported) m_screen->m_nImportedMaxHitPoints = 0;
        // A mark the file does not hold: after a fresh read the gold is 0, on a kept creature it
        // is still 999.
        sprite->m_baseStats.m_gold = 999;
        // Emptied after the import, so any information found below was written by the reset
        // itself.
        ASSERT_EQ(luaL_dostring(g_lua, "chargen = {}"), LUA_OK);
        m_screen->OnResetSkills(sprite);
        CGameSprite* after = m_screen->GetCreature();
        ASSERT_NE(after, nullptr);
        EXPECT_EQ(after->m_id != before, c.freshCreature);
        CGameObject* replaced = nullptr;
        // The old handle resolves exactly when the creature was kept; a replaced one left in the
        // table would be a second copy.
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
    // The mode is static, so it is switched on just before the click and put back right after it,
    // ahead of any expectation.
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
    // The old handle no longer resolves, so a panel still holding the former creature would show
    // one that is gone.
    EXPECT_NE(CGameObjectArray::GetShare(before, &replaced), CGameObjectArray::SUCCESS);
    EXPECT_EQ(Global("chargen.information ~= nil"), "true") << "the main panel shows it";
}

// Flag 0x400 gives class 12 whether 2 or 8 was stored. Flag 0x200 turns 2 into 6 but leaves 8 as
// it is, and without a flag the class stays. Each case begins with skills of 40 and 30 at level 5
// and ends with none at level 1.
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
    // The option only counts inside a session, so the session is opened first; outside one
    // ImportOptions answers 7 whatever is set here.
    m_game->m_multiplayerSettings.m_importingOption = CMultiplayerSettings::IMPORT_STATISTICS;
    EXPECT_EQ(CScreenCreateChar::ImportOptions(), CMultiplayerSettings::IMPORT_STATISTICS);
    m_screen->ImportCharacter("RICH");
    // Closed before the expectations, because the last one asks for the options outside a session.
    network.m_bSessionOpen = 0;
    CGameSprite* sprite = m_screen->GetCreature();
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->m_baseStats.m_gold, 0u);
    EXPECT_TRUE(sprite->m_equipment.CarriesOnlyFist());
    EXPECT_EQ(sprite->m_baseStats.m_pickPocket, 0);
    // A version 2.0 character otherwise continues at the colours, as the experience cases show;
    // losing its skills sends it back to choose them.
    EXPECT_EQ(m_screen->m_nCurrentStep, STEP_SKILLS) << "the character goes through the skills again";
    EXPECT_EQ(CScreenCreateChar::ImportOptions(), 7) << "outside a session every option holds";
}

// A character file that does not import is refused on screen and in the log, and the creature being made stays: a
// file damaged or cut short, one whose creature is cut short or of another game, a name that is no character's.
TEST_F(CreationImport, AFileThatDoesNotImportIsRefusedOnScreenAndTheCreatureInHandStays) {
    // The header is written for the creature bytes it is given, so even a shortened creature comes
    // with a matching length. That separates damage inside the creature from damage to the file
    // around it.
    const auto file = [](const char* name, std::vector<uint8_t> creature) {
        CCharacterFileHeader header;
        std::memcpy(header.m_signature, "CHR V2.0", 8);
        std::memcpy(header.m_name, name, std::strlen(name));
        return header.Write(creature.data(), static_cast<uint32_t>(creature.size()));
    };
    std::vector<uint8_t> whole = file("CUT", Fighter(500).Build());
    // Here the header still promises the whole creature while the last 7 bytes are missing, so the
    // file is shorter than its own lengths say.
    WriteCharacter("CUT", std::vector<uint8_t>(whole.begin(), whole.end() - 7));
    CCreatureWriter items = Fighter(500);
    items.Item(0, CreatureItem("SW1H01"));
    std::vector<uint8_t> creature = items.Build();
    creature.resize(creature.size() - 4); // the last item record cut, the lengths kept in step
    WriteCharacter("ITEMSCUT", file("ITEMSCUT", creature));
    CCreatureWriter other = Fighter(500);
    // Only the creature's signature is changed; the character file around it stays valid, so the
    // refusal has to come from reading the creature.
    std::memcpy(other.m_header.m_signature, "CRE V9.9", 8);
    WriteCharacter("OTHER", file("OTHER", other.Build()));
    // The signature is right but far too few bytes follow for a header.
    WriteCharacter("BROKEN", std::string("CHR V2.0 but nothing after it"));
    const struct {
        const char* name;
        const char* why;
    } cases[] = {
        {"CUT", "is cut short"},    {"ITEMSCUT", "is cut short"}, {"OTHER", "is of another game"},
        {"BROKEN", "is cut short"}, {"NOSUCH", "is not there"},   {"../../etc/passwd", "is no character"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared so the message found below belongs to this case and not to the one before.
        ASSERT_EQ(luaL_dostring(g_lua, "TEXT_popup_info = nil"), LUA_OK);
        m_screen->m_nImportState = 0;
        // A step no import leads to, so a refusal that moved the creation on would be noticed.
        m_screen->m_nCurrentStep = STEP_RACE;
        CLogCapture log;
        EXPECT_FALSE(m_screen->ImportCharacter(c.name));
        ASSERT_EQ(m_screen->GetCreature(), m_hero) << "the creature being made stays";
        EXPECT_EQ(m_screen->m_nCurrentStep, STEP_RACE);
        // Popup and log carry the same sentence, built from the name and the reason: "The
        // character "CUT" cannot be imported: it is cut short."
        const std::string told = std::string("The character \"") + c.name + "\" cannot be imported: it " + c.why + ".";
        EXPECT_EQ(Global("TEXT_popup_info"), told);
        EXPECT_TRUE(log.HasPart(told));
    }
    // The hero is the same object and still has its own name, so no refused file was partly read
    // into it.
    EXPECT_EQ(m_hero->m_displayName, CString("Ardan"));
    // A signature the character files never carry is refused the same way.
    Character("ELEVEN", "CHR V1.1", Fighter(500));
    EXPECT_FALSE(m_screen->ImportCharacter("ELEVEN"));
    EXPECT_EQ(m_screen->GetCreature(), m_hero);
    // The import list's Done on a refused row keeps the list for another choice.
    m_screen->m_characterFiles = {CString("CUT")};
    // The row is set directly, as if chosen. After the refusal both the listing and the selection
    // have to be as before.
    m_screen->m_nCharacterListSelection = 0;
    m_screen->m_nCurrentStep = STEP_IMPORT;
    m_screen->OnImportDone(m_hero);
    EXPECT_EQ(m_screen->GetCreature(), m_hero);
    EXPECT_EQ(m_screen->m_characterFiles.size(), 1u);
    EXPECT_EQ(m_screen->m_nCharacterListSelection, 0);
}

TEST_F(CreationImport, AnOldLargePortraitTakesItsMediumFormWhenThatBitmapExists) {
    CCreatureWriter writer = Fighter(500);
    // All eight characters of the field are used, with no room for a terminator, so the name has
    // to be read by its fixed width.
    std::memcpy(writer.m_header.m_stats.m_portraitLarge, "OLDPORTL", 8);
    Character("VETERAN", "CHR V1.0", writer);
    // Both bitmaps are served, because the name ending in M is only taken when a bitmap of that
    // name exists.
    Serve("OLDPORTL", 1, "BM");
    Serve("OLDPORTM", 1, "BM");
    m_screen->m_characterFiles = {CString("VETERAN")};
    m_screen->m_nImportState = 0;
    // The same row is selected twice, as by a double click, and the import is checked after the
    // second call.
    m_screen->OnCharacterImportItemSelect(0);
    m_screen->OnCharacterImportItemSelect(0);
    CGameSprite* sprite = m_screen->GetCreature();
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(CResRef(sprite->m_baseStats.m_portraitLarge), CResRef("OLDPORTM"));
    // Imported through the list, a version 1.0 character stops at the portrait first;
    // ImportCharacter called directly takes it to the skills.
    EXPECT_EQ(m_screen->m_nCurrentStep, STEP_PORTRAIT) << "the portrait panel opens for the old character";
    EXPECT_EQ(Global("chargen.name"), "VETERAN");
}

TEST_F(CreationImport, TheImportListAcceptsOnlyRowsOfTheListing) {
    m_screen->m_characterFiles = {CString("ONE")};
    CLogCapture log;
    // Before the list, one past its only row, and far beyond it. Each leaves the selection at -1,
    // which means no row.
    for (int row : {-1, 1, 1000}) {
        m_screen->OnCharacterImportItemSelect(row);
        EXPECT_EQ(m_screen->m_nCharacterListSelection, -1) << row;
    }
    EXPECT_TRUE(log.HasPart("is no entry of the import list"));
    EXPECT_EQ(m_screen->GetCreature(), m_hero) << "nothing was imported";
    // Row 3 does not exist either, so this way of picking must not import anything.
    m_screen->OnPrerollCharacterPick(3);
    EXPECT_EQ(m_screen->GetCreature(), m_hero);
}

TEST_F(CreationImport, ASavedGameListsItsCharactersAndAPartyImportTakesThemAll) {
    // The two differ in experience: 500 for the first, and 400000 for the second so that the cap
    // has something to do.
    WriteSave(SaveFile("GAMEV2.0",
                       {{"ANNA", "*ANNA", 0, Fighter(500).Build()}, {"BODO", "*BODO", 0, Fighter(400000).Build()}}));
    const CString save("home:/save/000000001-Import");
    m_screen->ImportGame(save);
    EXPECT_EQ(m_screen->m_nImportState, 2);
    EXPECT_EQ(m_screen->m_nCurrentStep, STEP_IMPORT);
    // Lua lists count from 1, so row 1 of the screen is entry 2 here.
    EXPECT_EQ(Global("list_GUICG_20_2[2]"), "BODO");
    m_screen->OnCharacterImportItemSelect(1);
    m_screen->OnCharacterImportItemSelect(1);
    CGameSprite* bodo = m_screen->GetCreature();
    ASSERT_NE(bodo, nullptr);
    // 400000 lies above the cap of 161000 but below the later one, so it is cut to 161000 and the
    // version stays 32.
    EXPECT_EQ(bodo->m_baseStats.m_xp, 161000u) << "fitted like a character file";
    EXPECT_EQ(m_screen->m_nCharacterVersion, 32);

    // A missing save changes nothing.
    CLogCapture log;
    // Set back to 0, since the import above left it at 2 and a state that did not change could not
    // be told apart.
    m_screen->m_nImportState = 0;
    m_screen->ImportGame("home:/save/000000002-None");
    EXPECT_EQ(m_screen->m_nImportState, 0);
    EXPECT_TRUE(log.HasPart("cannot be imported"));

    // The whole party of the save, for a party-slot creation.
    m_screen->m_nEngineState = CScreenCreateChar::STATE_PARTY_SLOT;
    // Taken before the import, as the save's gold is added to what the party already has; only the
    // difference of 77 is checked.
    const uint32_t gold = m_game->m_nPartyGold;
    // ImportParty works on a save that is already loaded into m_importGame, so it has to be read
    // first.
    ASSERT_TRUE(m_screen->m_importGame.LoadGame(save));
    m_screen->ImportParty();
    // The characters belong to the party slots now, so the creation gives up its handle and holds
    // no creature.
    EXPECT_EQ(m_screen->m_nSpriteId, -1);
    ASSERT_NE(CScreenCreateParty::SlotCharacter(0), nullptr);
    ASSERT_NE(CScreenCreateParty::SlotCharacter(1), nullptr);
    EXPECT_EQ(CScreenCreateParty::SlotCharacter(2), nullptr);
    EXPECT_EQ(m_game->m_nPartyGold - gold, 77u);
    EXPECT_EQ(CScreenCreateParty::SlotCharacter(0)->m_bGlobal, 1);
}

// The import through the screens: creation's saved-game button opens the load screen in its import state over the
// saves of the campaign, the sample's "LOAD" menu shows them as an import list, a pick hands the save to creation,
// Cancel goes back. The save is read, never written, and the running game stays.
class ScreensImport : public CreationImport {
  protected:
    void SetUp() override {
        CreationImport::SetUp();
        // Menus from an earlier test are dropped before the sample's are loaded, so the stack
        // begins empty.
        uiResetForTests();
        ASSERT_TRUE(LoadSampleMenus());
        m_load = new CScreenLoad();
        m_app->m_pEngineLoad = m_load;
        m_start = new CScreenStart();
        m_app->m_pEngineStart = m_start;
        // A campaign's saves are the ones it imports from.
        m_game->m_sCurrentCampaign = "SAMPLE";
        WriteSave(SaveFile(
            "GAMEV2.0", {{"ANNA", "*ANNA", 0, Fighter(500).Build()}, {"BODO", "*BODO", 0, Fighter(400000).Build()}}));
        m_file = m_tree.Home() / "save" / "000000001-Import" / "KORVAN.gam";
        // Contents and write time are recorded before any screen sees the save;
        // ExpectTheSaveUntouched compares with them.
        m_bytes = Bytes(m_file);
        m_written = fs::last_write_time(m_file);
        // The creation screen starts as the active one, so a switch to the load screen and back
        // can be seen.
        m_app->m_pActiveEngine = m_screen;
        m_screen->m_nCurrentStep = STEP_GENDER;
    }
    void TearDown() override {
        // The bindings' globals the menus' calls went through.
        for (const char* global : {"e", "startEngine", "loadScreen", "saveScreen", "optionsScreen", "createCharScreen",
                                   "createPartyScreen"}) {
            // The Lua state is shared by the tests, so globals bound to this test's screens are
            // cleared before those screens go.
            lua_pushnil(g_lua);
            lua_setglobal(g_lua, global);
        }
        uiResetForTests();
        CreationImport::TearDown();
    }
    // The menus reach the screens through the bindings.
    static void Bindings() { CLUAConsole::LuaInit(); }
    static std::vector<char> Bytes(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::vector<char>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    void ExpectTheSaveUntouched() const {
        // The bytes show a changed save, the time one rewritten with the same contents, and the
        // file count a temporary or backup file left beside it.
        EXPECT_EQ(Bytes(m_file), m_bytes) << "the save imported from is only read";
        EXPECT_EQ(fs::last_write_time(m_file), m_written);
        EXPECT_EQ(std::distance(fs::directory_iterator(m_file.parent_path()), fs::directory_iterator()), 1)
            << "nothing was written beside it";
    }
    static bool OnStack(const char* menu) { return uiIsMenuOnStack(CString(menu)) != 0; }
    // Counts how often a menu is on the stack, where OnStack only tells whether it is; a menu
    // pushed twice would hide behind the latter.
    static int Count(const char* menu) {
        int count = 0;
        for (int i = 0; i < uiGetMenuStackCount(); ++i) {
            const uiMenu* shown = getStackMenu(i);
            if (shown != nullptr && shown->name != nullptr && std::strcmp(shown->name, menu) == 0) ++count;
        }
        return count;
    }

    CScreenLoad* m_load = nullptr;
    CScreenStart* m_start = nullptr;
    fs::path m_file;
    std::vector<char> m_bytes;
    // A test that writes the save again has to take the bytes and the time again as well, or the
    // comparison runs against the old file.
    fs::file_time_type m_written;
};

// The import state depends on where the character goes: 4 for a party or multiplayer slot, 1
// otherwise. The load screen's state depends on whether a game is under way: only STATE_IMPORT,
// where the import begins the game, opens it for a new game.
TEST_F(ScreensImport, TheSavedGameButtonOpensTheLoadScreenInItsImportStateByTheCreationsEngineState) {
    const struct {
        int32_t engineState;
        int32_t importState;
        int loadState;
    } cases[] = {
        {CScreenCreateChar::STATE_NEW_GAME, 1, CScreenLoad::STATE_IMPORT_MEMBER},
        {CScreenCreateChar::STATE_PARTY_SLOT, 4, CScreenLoad::STATE_IMPORT_MEMBER},
        {CScreenCreateChar::STATE_MULTIPLAYER_SLOT, 4, CScreenLoad::STATE_IMPORT_MEMBER},
        {CScreenCreateChar::STATE_IMPORT, 1, CScreenLoad::STATE_IMPORT_NEW_GAME},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.engineState);
        // Every case starts with a fresh stack; a list left by the previous case would spoil the
        // count of one below.
        uiResetForTests();
        ASSERT_TRUE(LoadSampleMenus());
        m_app->m_pActiveEngine = m_screen;
        // Put back to the start state so that the state found afterwards was set by this click.
        m_load->m_nEngineState = CScreenLoad::STATE_START;
        m_screen->m_nEngineState = c.engineState;
        m_screen->OnImportSaveButtonClick();
        EXPECT_EQ(m_screen->m_nImportState, c.importState);
        EXPECT_EQ(m_screen->m_nCurrentStep, STEP_IMPORT);
        EXPECT_EQ(m_app->GetActiveEngine(), m_load);
        EXPECT_EQ(m_load->m_nEngineState, c.loadState);
        EXPECT_EQ(Count("LOAD"), 1) << "the list shows once";
        ASSERT_EQ(m_load->m_nNumGameSlots, 1);
        EXPECT_EQ(m_load->m_aGameSlots[0]->m_fileName, CString("home:/save/000000001-Import"));
        EXPECT_EQ(Global("gameSaves.isImporting"), "1");
        // The folder is "000000001-Import"; the number and the dash are left out of the name
        // shown.
        EXPECT_EQ(Global("gameSaves.files[1].slotName"), "Import");
        EXPECT_EQ(Global("loadTitleText()"), "Import from a saved game");
        EXPECT_EQ(Global("loadButtonText()"), "Import");
        EXPECT_EQ(Global("savesImporting()"), "true") << "the menu's Delete is off";
    }
    // State 3 is turned into 1 by the panel.
    m_app->m_pActiveEngine = m_screen;
    m_screen->m_nImportState = 3;
    // The panel is opened without a creature here; state 3 still becomes 1 and the load screen
    // opens.
    m_screen->ResetImportPanel(nullptr);
    EXPECT_EQ(m_screen->m_nImportState, 1);
    EXPECT_EQ(m_app->GetActiveEngine(), m_load);
    ExpectTheSaveUntouched();
}

TEST_F(ScreensImport, APickListsTheSavesCharactersWithoutTouchingTheRunningGameOrTheSave) {
    // Name, gold, a variable and a member in slot 1 mark the running game. Loading the save
    // instead of only reading it would replace them.
    m_game->m_saveGameName = "000000005-Running";
    m_game->m_nPartyGold = 321;
    m_game->m_variables.SetIntValue("RUNNING", 7);
    CGameSprite* member = Make<CGameSprite>();
    m_game->SetCharacterSlot(1, member->m_id);
    m_screen->m_nEngineState = CScreenCreateChar::STATE_PARTY_SLOT;
    // The creation fills slot 2, so the member in slot 1 is a neighbour the import must not move.
    m_screen->m_nPartySlot = 2;
    m_screen->OnImportSaveButtonClick();
    ASSERT_EQ(m_app->GetActiveEngine(), m_load);
    // The menu's own Import: the chosen row's save.
    Bindings();
    // loadRow counts from 1 like the menu's list, so 1 is the first save.
    ASSERT_EQ(luaL_dostring(g_lua, "loadRow = 1 loadChosenSave()"), LUA_OK);
    EXPECT_EQ(m_app->GetActiveEngine(), m_screen);
    EXPECT_EQ(m_screen->m_nImportState, 2);
    EXPECT_TRUE(OnStack("CHARGEN_IMPORT"));
    EXPECT_TRUE(OnStack("CHARGEN"));
    EXPECT_EQ(Global("list_GUICG_20_2[1]"), "ANNA");
    EXPECT_EQ(Global("list_GUICG_20_2[2]"), "BODO");
    EXPECT_EQ(m_game->m_saveGameName, CString("000000005-Running")) << "the save is not loaded";
    EXPECT_EQ(m_game->m_nPartyGold, 321u);
    EXPECT_EQ(m_game->GetCharacterSlot(1), member->m_id);
    ASSERT_NE(m_game->m_variables.FindKey("RUNNING"), nullptr);
    EXPECT_EQ(m_game->m_variables.FindKey("RUNNING")->m_intValue, 7);
    ExpectTheSaveUntouched();

    // Done before a row is chosen keeps the list open, the creation at the import step.
    m_screen->OnDoneButtonClick();
    // With no row selected there is nothing to import, and closing the list would leave the
    // creation at the import step without a panel.
    EXPECT_TRUE(OnStack("CHARGEN_IMPORT"));
    EXPECT_EQ(m_screen->m_nCurrentStep, STEP_IMPORT);
    EXPECT_EQ(m_screen->GetCreature(), m_hero);

    // The character picked replaces the one being made; the party slot's neighbour stays.
    m_screen->OnCharacterImportItemSelect(0);
    m_screen->OnCharacterImportItemSelect(0);
    CGameSprite* anna = m_screen->GetCreature();
    ASSERT_NE(anna, nullptr);
    // A new creature took the hero's place in the creation; its script name shows that it is the
    // first one of the save.
    EXPECT_NE(anna, m_hero);
    EXPECT_EQ(CString(anna->m_scriptName), CString("ANNA"));
    EXPECT_FALSE(OnStack("CHARGEN_IMPORT"));
    EXPECT_EQ(m_game->GetCharacterSlot(1), member->m_id);
    ExpectTheSaveUntouched();
}

TEST_F(ScreensImport, CancelGoesBackByTheLoadScreensState) {
    // From a creation under way: back to it, at its first step.
    m_screen->m_nEngineState = CScreenCreateChar::STATE_NEW_GAME;
    // Started past the first step, so coming back at the gender shows that Cancel moved the
    // creation there.
    m_screen->m_nCurrentStep = STEP_RACE;
    m_screen->OnImportSaveButtonClick();
    ASSERT_EQ(m_app->GetActiveEngine(), m_load);
    m_load->OnMainCancelButtonClick();
    EXPECT_EQ(m_app->GetActiveEngine(), m_screen);
    EXPECT_EQ(m_screen->m_nCurrentStep, STEP_GENDER);
    EXPECT_EQ(m_screen->GetCreature(), m_hero) << "the creature being made stays";
    EXPECT_TRUE(OnStack("CHARGEN"));
    EXPECT_FALSE(OnStack("LOAD"));

    // From a game begun by importing: the game is let go and the start screen's single-player menu shows.
    m_screen->m_nEngineState = CScreenCreateChar::STATE_IMPORT;
    m_screen->OnImportSaveButtonClick();
    ASSERT_EQ(m_load->m_nEngineState, CScreenLoad::STATE_IMPORT_NEW_GAME);
    // The handle is noted before the cancel, because the screen gives it up and the creature can
    // only be looked for by number afterwards.
    const int32_t made = m_screen->m_nSpriteId;
    m_load->OnMainCancelButtonClick();
    EXPECT_EQ(m_app->GetActiveEngine(), m_start);
    EXPECT_EQ(m_start->m_nEngineState, 1);
    EXPECT_EQ(m_game->m_bGameLoaded, 0);
    // A handle kept here would outlive the object it names, and the next creation could take it
    // for its own.
    EXPECT_EQ(m_screen->m_nSpriteId, -1) << "the creation keeps no handle of the destroyed game";
    EXPECT_EQ(CGameSprite::FindByHandle(made), nullptr);
    ExpectTheSaveUntouched();
}

// In a session the list takes the arbitration lock while a save is chosen; an import only reads that save, so
// leaving the list, by a pick or by Cancel, gives the lock back, and a client's lobby can be done with again. A lock
// held before the list opened is not the list's to give back.
TEST_F(ScreensImport, AnImportInASessionGivesBackTheLockItTookSoAClientsLobbyCanBeDone) {
    // The destructor closes the session on every way out, also when an ASSERT leaves the test
    // early, so that no later test runs inside it.
    struct CClientSession {
        explicit CClientSession(CNetwork& network) : m_network(network) {
            m_network.m_bSessionOpen = 1;
            // An open session that is not hosted makes this side a client, whose lobby is the one
            // the lock holds up.
            m_network.m_bHosting = 0;
        }
        ~CClientSession() { m_network.m_bSessionOpen = 0; }
        CNetwork& m_network;
    } session(m_app->m_cNetwork);
    CMultiplayerSettings& settings = m_game->m_multiplayerSettings;
    settings.m_arbitrationLockStatus = 0;
    CScreenMultiPlayer* lobby = new CScreenMultiPlayer();
    m_app->m_pEngineMultiPlayer = lobby;
    lobby->m_nEngineState = 1;
    CGameSprite* leader = Make<CGameSprite>();
    // A leader in slot 0 who is ready meets the lobby's other conditions, so from here on the lock
    // alone decides whether Done can be clicked.
    ASSERT_TRUE(m_game->SetCharacterSlot(0, leader->m_id));
    settings.m_characterStatus[0] = CMultiplayerSettings::CHARSTATUS_CHARACTER;
    settings.m_characterReady[0] = 1;
    ASSERT_TRUE(lobby->IsMainDoneButtonClickable()) << "the client's lobby before the import";
    Bindings();
    // Starts from the creation screen each time, so both ways out begin with the same state. An
    // ASSERT in here only leaves the lambda, not the test.
    const auto openList = [&] {
        m_app->m_pActiveEngine = m_screen;
        m_screen->m_nEngineState = CScreenCreateChar::STATE_MULTIPLAYER_SLOT;
        m_screen->m_nCurrentStep = STEP_GENDER;
        m_screen->OnImportSaveButtonClick();
        ASSERT_EQ(m_app->GetActiveEngine(), m_load);
        ASSERT_EQ(m_load->m_nEngineState, CScreenLoad::STATE_IMPORT_MEMBER);
        // The load screen gets one update before the lock is looked at, as it would while the
        // player is choosing.
        m_load->TimerAsynchronousUpdate();
    };
    for (const bool pick : {false, true}) {
        SCOPED_TRACE(pick ? "a save picked" : "cancelled");
        openList();
        EXPECT_EQ(settings.m_arbitrationLockStatus, 1) << "no one changes the session while a save is chosen";
        EXPECT_FALSE(lobby->IsMainDoneButtonClickable());
        if (pick)
            ASSERT_EQ(luaL_dostring(g_lua, "loadRow = 1 loadChosenSave()"), LUA_OK);
        else
            m_load->OnMainCancelButtonClick();
        EXPECT_EQ(m_app->GetActiveEngine(), m_screen);
        EXPECT_EQ(settings.m_arbitrationLockStatus, 0);
        EXPECT_TRUE(lobby->IsMainDoneButtonClickable()) << "the lock no longer holds the done button";
        if (pick) {
            // A pick leaves state 2, the characters of the save, while Cancel clears the state the
            // button had set.
            EXPECT_EQ(m_screen->m_nImportState, 2) << "the save's characters are listed";
        } else {
            EXPECT_EQ(m_screen->m_nImportState, 0) << "nothing imported: the next character is a new one";
            EXPECT_EQ(m_screen->m_nCurrentStep, STEP_GENDER);
        }
    }
    // Taken before the list opened: it stays through the list and after it, by either way out.
    for (const bool pick : {false, true}) {
        SCOPED_TRACE(pick ? "held, a save picked" : "held, cancelled");
        // Set before the list opens, as by another holder. If the list gave back every lock it
        // found, this would end at 0.
        settings.m_arbitrationLockStatus = 1;
        openList();
        if (pick)
            ASSERT_EQ(luaL_dostring(g_lua, "loadRow = 1 loadChosenSave()"), LUA_OK);
        else
            m_load->OnMainCancelButtonClick();
        EXPECT_EQ(settings.m_arbitrationLockStatus, 1);
    }
    ExpectTheSaveUntouched();
}

TEST_F(ScreensImport, AListedSaveIsNeverDeletedFromTheImportList) {
    m_screen->m_nEngineState = CScreenCreateChar::STATE_NEW_GAME;
    m_screen->OnImportSaveButtonClick();
    CLogCapture log;
    Bindings();
    // Deleting is refused in the screen itself, so neither the direct call nor the one through the
    // Lua binding gets past it, even though the menu also turns its button off.
    EXPECT_FALSE(m_load->DeleteGame(0));
    ASSERT_EQ(luaL_dostring(g_lua, "loadRow = 1 loadScreen:DeleteGame(0)"), LUA_OK);
    EXPECT_TRUE(log.HasPart("is not deleted"));
    EXPECT_EQ(m_load->m_nNumGameSlots, 1);
    ExpectTheSaveUntouched();
}

// Each case gives the save's bytes and the reason expected for them: a file that ends after its
// signature, one without a party, an unknown version, no file, a cut character and one of another
// game. One bad character refuses the whole save, as with the second one in "000000006-Short",
// although the first could be read.
TEST_F(ScreensImport, ASaveThatCannotBeImportedSaysSoOnScreenAndInTheLog) {
    std::vector<uint8_t> cut = Fighter(500).Build();
    cut.resize(cut.size() / 2);
    CCreatureWriter other = Fighter(500);
    std::memcpy(other.m_header.m_signature, "CRE V9.0", 8);
    // Each refusal names the save as the load screen lists it: its folder's name without the number it begins with.
    const struct {
        const char* folder;
        // Only the leading number and its dash are dropped: "000000008-2024-05-01" is shown as
        // "2024-05-01", and a folder without a number keeps its whole name.
        const char* shown;
        std::vector<uint8_t> file;
        const char* why;
    } cases[] = {
        {"000000002-Cut", "Cut", {'G', 'A', 'M', 'E', 'V', '2', '.', '0', 1, 2, 3}, "it is damaged"},
        {"000000003-Empty", "Empty", SaveFile("GAMEV2.0", {}), "it holds no party"},
        {"000000004-Old", "Old", {'G', 'A', 'M', 'E', 'V', '3', '.', '0'}, "it has an unknown version"},
        {"000000005-Gone", "Gone", {}, "it cannot be opened"},
        {"000000006-Short", "Short",
         SaveFile("GAMEV2.0", {{"ANNA", "*ANNA", 0, Fighter(500).Build()}, {"BODO", "*BODO", 0, cut}}),
         "it is damaged: its character \"BODO\" is cut short."},
        {"000000007-Other", "Other", SaveFile("GAMEV2.0", {{"ANNA", "*ANNA", 0, other.Build()}}),
         "it holds \"ANNA\", a character of another game."},
        {"000000008-2024-05-01", "2024-05-01", {'G', 'A', 'M', 'E', 'V', '2', '.', '0', 1}, "it is damaged"},
        {"Handmade", "Handmade", {'G', 'A', 'M', 'E', 'V', '2', '.', '0', 1}, "it is damaged"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder);
        const fs::path folder = m_tree.Home() / "save" / c.folder;
        // An empty file in the table stands for a save that is not there, so not even its folder
        // is made.
        if (!c.file.empty()) {
            fs::create_directories(folder);
            std::ofstream(folder / "KORVAN.gam", std::ios::binary)
                .write(reinterpret_cast<const char*>(c.file.data()), static_cast<std::streamsize>(c.file.size()));
        }
        const std::vector<char> before = c.file.empty() ? std::vector<char>() : Bytes(folder / "KORVAN.gam");
        uiResetForTests();
        ASSERT_TRUE(LoadSampleMenus());
        ASSERT_EQ(luaL_dostring(g_lua, "TEXT_popup_info = nil"), LUA_OK);
        m_app->m_pActiveEngine = m_screen;
        m_screen->m_nEngineState = CScreenCreateChar::STATE_NEW_GAME;
        // The step before the import. A refusal has to return here, although the import button
        // moves the creation to the import step in between.
        m_screen->m_nCurrentStep = STEP_RACE;
        m_screen->OnImportSaveButtonClick();
        ASSERT_EQ(m_app->GetActiveEngine(), m_load);
        CLogCapture log;
        // The answer is 1 for a refused save too, so it does not tell whether the import worked;
        // the popup and the screens do.
        EXPECT_EQ(m_load->LoadGame(CString("home:/save/") + c.folder), 1);
        EXPECT_EQ(m_app->GetActiveEngine(), m_screen);
        const std::string shown = Global("TEXT_popup_info");
        EXPECT_NE(shown.find(std::string("The saved game \"") + c.shown + "\" cannot be imported: " + c.why),
                  std::string::npos)
            << shown;
        EXPECT_TRUE(OnStack("POPUP_INFO"));
        // The text from the popup is looked for in the log, so the two cannot drift apart in
        // wording.
        EXPECT_TRUE(log.HasPart(shown)) << "the log says what the screen says";
        EXPECT_EQ(m_screen->GetCreature(), m_hero) << "nothing was imported";
        // The state is the one the button set for a new game and not 2, which would promise a list
        // of characters.
        EXPECT_EQ(m_screen->m_nImportState, 1);
        EXPECT_EQ(m_screen->m_nCurrentStep, STEP_RACE) << "back where the creation was, not at a finished step";
        if (!c.file.empty()) {
            EXPECT_EQ(Bytes(folder / "KORVAN.gam"), before);
        }
    }
    ExpectTheSaveUntouched();
}

TEST_F(ScreensImport, ARefusedSaveOfAGameBegunByImportingShowsTheImportListAgain) {
    // Replaces the fixture's save with a bare signature and one byte more, which makes it damaged.
    WriteSave({'G', 'A', 'M', 'E', 'V', '2', '.', '0', 7});
    // The save was just rewritten, so the record to compare with is taken again.
    m_bytes = Bytes(m_file);
    m_written = fs::last_write_time(m_file);
    m_screen->m_nEngineState = CScreenCreateChar::STATE_IMPORT;
    m_screen->OnImportSaveButtonClick();
    ASSERT_EQ(m_load->m_nEngineState, CScreenLoad::STATE_IMPORT_NEW_GAME);
    EXPECT_EQ(m_load->LoadGame(CString("home:/save/000000001-Import")), 1);
    // A game begun by importing has no creation to return to, so a refusal leads back to the list
    // and not to the creation screen.
    EXPECT_EQ(m_app->GetActiveEngine(), m_load) << "the list, not an empty creation";
    EXPECT_EQ(m_load->m_nEngineState, CScreenLoad::STATE_IMPORT_NEW_GAME);
    EXPECT_EQ(m_load->m_nNumGameSlots, 1);
    EXPECT_TRUE(OnStack("LOAD"));
    EXPECT_TRUE(OnStack("POPUP_INFO"));
    EXPECT_NE(Global("TEXT_popup_info").find("cannot be imported: it is damaged"), std::string::npos);
    // The hero is still in hand; it only goes when Cancel gives up the game.
    EXPECT_EQ(m_screen->GetCreature(), m_hero);
    // Its Cancel ends the new game.
    m_load->OnMainCancelButtonClick();
    EXPECT_EQ(m_app->GetActiveEngine(), m_start);
    EXPECT_EQ(m_game->m_bGameLoaded, 0);
    ExpectTheSaveUntouched();
}

// The start screen's import of a whole party: the party's first member, the protagonist, waits on the creation's
// main panel as the save holds it (its name, identity, abilities and portrait in the summary, the name field and
// chargen), at the completed step. The difficulty is asked only by the player's Accept, as a new game's, and its
// answer brings the party into the game; main Cancel leaves for the start screen in one press.
class StartScreenImport : public ScreensImport {
  protected:
    void SetUp() override {
        ScreensImport::SetUp();
        m_game->m_bCampaignActive = 1;
        // The creatures store their names as string references, so the two names have to be in the
        // string table before an import can show them.
        CTlkFileOverride& names = m_app->m_cTlkTable.m_override;
        for (const auto& [strref, text] : {std::pair<uint32_t, const char*>{NAME_ANNA, "Anna"}, {NAME_BODO, "Bodo"}}) {
            STR_RES entry;
            entry.szText = text;
            names.Add(strref, entry);
        }
        // Takes the place of the save the base fixture wrote at the same path, with characters
        // that have names, portraits and abilities.
        WriteSave(SaveFile("GAMEV2.0", {{"ANNA", "*ANNA", 0, Member(NAME_ANNA, 17, "PANNA").Build()},
                                        {"BODO", "*BODO", 0, Member(NAME_BODO, 12, "PBODO").Build()}}));
        m_bytes = Bytes(m_file);
        m_written = fs::last_write_time(m_file);
        // Marks a game as loaded, so that the tests of Cancel can see it being given up.
        m_game->m_bGameLoaded = 1;
        m_screen->m_nEngineState = CScreenCreateChar::STATE_IMPORT;
        m_screen->m_nPartySlot = 0;
        Bindings();
    }
    static constexpr uint32_t NAME_ANNA = 0xF01001, NAME_BODO = 0xF01002;
    // A female human fighter of the lawful good, strength as given, the rest of her abilities distinct.
    static CCreatureWriter Member(uint32_t name, uint8_t strength, const char* portrait) {
        // The experience is exactly the cap, so the import has nothing to cut.
        CCreatureWriter writer = Fighter(161000);
        CCreatureFileHeader& stats = writer.m_header.m_stats;
        stats.m_name = name;
        // The abilities 17, 15, 14, 9, 11 and 13 all differ for the first member, so a summary
        // line with one of them can only come from that ability.
        stats.m_STR = strength;
        stats.m_DEX = 15;
        stats.m_CON = 14;
        stats.m_INT = 9;
        stats.m_WIS = 11;
        stats.m_CHR = 13;
        stats.m_flags = CScreenCreateChar::NEW_CHARACTER_FLAGS;
        // Copied without a terminator; the name must not be longer than the eight bytes of the
        // field.
        std::memcpy(stats.m_portraitLarge, portrait, std::strlen(portrait));
        CCreatureFileIdentity& identity = writer.m_header.m_identity;
        identity.m_enemyAlly = CAIObjectType::EA_PC;
        identity.m_race = 1;
        identity.m_gender = 2;
        identity.m_alignment = 0x11;
        return writer;
    }
    // The start screen's hand-over: a new game's creation for the import, the import list, the save picked there.
    void PickTheSave() {
        m_screen->OnImportSaveButtonClick();
        // Checked before the pick, since the same Lua call would import a single member if the
        // list had opened in the other state.
        ASSERT_EQ(m_load->m_nEngineState, CScreenLoad::STATE_IMPORT_NEW_GAME);
        ASSERT_EQ(luaL_dostring(g_lua, "loadRow = 1 loadChosenSave()"), LUA_OK);
    }
};

TEST_F(StartScreenImport, TheProtagonistWaitsCompleteOnTheMainPanelAndAcceptAsksTheDifficulty) {
    // The handle of the character the creation began with, kept to see that the import removes it.
    const int32_t made = m_screen->m_nSpriteId;
    PickTheSave();
    EXPECT_EQ(m_app->GetActiveEngine(), m_screen);
    EXPECT_FALSE(OnStack("CHARGEN_DIFFICULTY")) << "nothing asked before the player accepts";
    EXPECT_FALSE(OnStack("CHARGEN_IMPORT"));
    EXPECT_TRUE(OnStack("CHARGEN"));
    EXPECT_EQ(CGameSprite::FindByHandle(made), nullptr) << "the character the import began with is gone";
    // The whole party stands in the creation's party slots; the creation itself works on slot 0
    // only.
    CGameSprite* anna = CScreenCreateParty::SlotCharacter(0);
    ASSERT_NE(anna, nullptr);
    ASSERT_NE(CScreenCreateParty::SlotCharacter(1), nullptr);
    EXPECT_EQ(CScreenCreateParty::SlotCharacter(1)->GetName(0), CString("Bodo"));
    EXPECT_EQ(m_screen->GetCreature(), anna) << "the panels read the imported protagonist";
    EXPECT_EQ(m_screen->m_nCurrentStep, STEP_COMPLETE);
    EXPECT_TRUE(m_screen->IsChargenComplete());
    EXPECT_EQ(Global("chargen.portrait"), "PANNA");
    EXPECT_EQ(Global("chargen.name"), "Anna");
    EXPECT_EQ(Global("charNameEdit"), "Anna") << "the name beside the portrait";
    const std::string summary = Global("chargen.information");
    // The text the menus read has to be the summary of this very creature, not one left from the
    // character made before.
    EXPECT_EQ(summary, std::string(m_screen->MainPanelSummary(*anna)));
    // Every value is looked for with its colon and line end, so 9 is not found inside a longer
    // number.
    for (const char* line : {": Anna\n", ": 17\n", ": 15\n", ": 14\n", ": 9\n", ": 11\n", ": 13\n"})
        EXPECT_NE(summary.find(line), std::string::npos) << line << " in " << summary;
    EXPECT_EQ(anna->m_liveTypeAI.m_gender, 2);
    EXPECT_EQ(anna->m_liveTypeAI.m_race, 1);
    EXPECT_EQ(anna->m_liveTypeAI.GetClass(), 2);
    EXPECT_EQ(anna->m_liveTypeAI.m_alignment, 0x11);
    EXPECT_TRUE(m_screen->IsMainBackButtonClickable());
    ExpectTheSaveUntouched();

    // Accept asks the difficulty; its Cancel keeps the character on the panel; the answer starts the game.
    ASSERT_EQ(luaL_dostring(g_lua, "createCharScreen:AcceptCharacter(-1)"), LUA_OK);
    EXPECT_TRUE(OnStack("CHARGEN_DIFFICULTY"));
    EXPECT_EQ(m_app->GetActiveEngine(), m_screen);
    // Closing the question stands for its Cancel. Nothing may be decided by it, so the next Accept
    // has to ask again.
    uiPop("CHARGEN_DIFFICULTY");
    EXPECT_EQ(m_screen->GetCreature(), anna);
    EXPECT_EQ(Global("chargen.information"), summary);
    ASSERT_EQ(luaL_dostring(g_lua, "createCharScreen:AcceptCharacter(-1)"), LUA_OK);
    ASSERT_TRUE(OnStack("CHARGEN_DIFFICULTY"));
    uiPop("CHARGEN_DIFFICULTY");
    ASSERT_EQ(luaL_dostring(g_lua, "createCharScreen:AcceptCharacter(3)"), LUA_OK);
    EXPECT_EQ(m_app->GetActiveEngine(), m_app->GetEngineWorld());
    EXPECT_EQ(m_game->GetProtagonist(), anna->m_id);
    // The same object is still in slot 0 after the start, so the imported creature was carried
    // over and not made anew.
    EXPECT_EQ(CScreenCreateParty::SlotCharacter(0), anna);
    EXPECT_EQ(anna->m_baseStats.m_STR, 17) << "the save's character, not a new one";
    EXPECT_EQ(m_screen->m_nEngineState, 0);
    ExpectTheSaveUntouched();
}

// The leader of a party the player made, as its save holds it: the name typed (in the party record only) and the
// proficiencies creation gave (timed effects of the creature, in force only after a pass of its effects). The main
// panel shows both before the Accept, and tells the menus the character is imported.
TEST_F(StartScreenImport, APartyThePlayerMadeShowsItsLeadersNameAndProficiencies) {
    constexpr int DAGGER = 95, SWORD = 90;
    const uint32_t daggerName = 0xF01003, swordName = 0xF01004, heading = 0xF00000 + 1242;
    CTlkFileOverride& texts = m_app->m_cTlkTable.m_override;
    for (const auto& [strref, text] :
         {std::pair<uint32_t, const char*>{daggerName, "Dagger"}, {swordName, "Sword"}, {heading, "Proficiencies"}}) {
        STR_RES entry;
        entry.szText = text;
        texts.Add(strref, entry);
    }
    // Sword comes before Dagger in the table, while the effects below are added the other way
    // round. The summary is expected with Sword first, so it does not follow the order of the
    // effects.
    C2DAWriter profs("0", {"ID", "NAME", "DESC", "FIGHTER"});
    profs.Row("SWORD", {std::to_string(SWORD), std::to_string(swordName), "0", "5"});
    profs.Row("DAGGER", {std::to_string(DAGGER), std::to_string(daggerName), "0", "5"});
    Serve2DA("WeapProf", profs.Text());
    // The rule tables do not pick up the served text by themselves, so the table is loaded again
    // once it is there.
    m_game->m_ruleTables.m_weaponProficiencies.Load(CResRef("WeapProf"));
    // The name reference 0xFFFFFFFF names no string, so "Corvin" can only come from the party
    // record.
    CCreatureWriter corvin = Member(0xFFFFFFFF, 12, "PANNA");
    corvin.m_header.m_stats.m_effectVersion = 1;
    for (const auto& [id, rank] : {std::pair<int, int>{DAGGER, 2}, {SWORD, 1}}) {
        // The first parameter is the rank and the second the proficiency, so Dagger with rank 2
        // has to show as "Dagger ++" and Sword with rank 1 as "Sword +".
        const CEffectRecordWriter proficiency = CEffectRecordWriter()
                                                    .Version(std::string_view("\0\0\0\0V2.0", 8))
                                                    .Opcode(CGameSprite::OPCODE_PROFICIENCY)
                                                    .Param1(rank)
                                                    .Param2(id)
                                                    .Timing(CGameEffect::EFFECTTYPE_MORETHANPERMANENT);
        CCreatureEffectRecord record{};
        // The record has a fixed size and takes just that many bytes from the writer.
        std::memcpy(record.data(), proficiency.Bytes().data(), record.size());
        corvin.m_effects.push_back(record);
    }
    WriteSave(SaveFile("GAMEV2.0", {{"Corvin", "*CORVIN", 0, corvin.Build()}}));
    m_bytes = Bytes(m_file);
    m_written = fs::last_write_time(m_file);

    PickTheSave();
    CGameSprite* leader = m_screen->GetCreature();
    ASSERT_NE(leader, nullptr);
    ASSERT_EQ(m_screen->m_nCurrentStep, STEP_COMPLETE);
    EXPECT_EQ(Global("chargen.name"), "Corvin");
    EXPECT_EQ(Global("charNameEdit"), "Corvin") << "the name under the portrait";
    const std::string summary = Global("chargen.information");
    EXPECT_NE(summary.find(": Corvin\n"), std::string::npos) << summary;
    // Heading and both lines are matched as one piece, so a wrong order, a doubled line or a
    // missing rank fails.
    EXPECT_NE(summary.find("\nProficiencies\nSword +\nDagger ++\n"), std::string::npos) << summary;
    EXPECT_EQ(Global("chargen.imported"), "true");
    ExpectTheSaveUntouched();
}

// A character begun on the screen is no imported one.
TEST_F(CreationImport, OnlyAnImportedCharacterIsShownAsImported) {
    // The finished step is the one an imported party waits at too, so the step alone must not make
    // a character count as imported.
    m_screen->m_nCurrentStep = STEP_COMPLETE;
    m_screen->UpdateMainPanel(m_hero);
    EXPECT_EQ(Global("chargen.imported"), "false");
    Character("IMPORTED", "CHR V2.0", Fighter(500));
    m_screen->m_nImportState = 0;
    ASSERT_TRUE(m_screen->ImportCharacter("IMPORTED"));
    m_screen->UpdateMainPanel(m_screen->GetCreature());
    EXPECT_EQ(Global("chargen.imported"), "true");
}

TEST_F(StartScreenImport, MainCancelLeavesForTheStartScreenInOnePress) {
    PickTheSave();
    ASSERT_EQ(m_screen->m_nCurrentStep, STEP_COMPLETE);
    // Noted before the cancel, when the screen still has the handle of the imported protagonist.
    const int32_t anna = m_screen->m_nSpriteId;
    ASSERT_EQ(luaL_dostring(g_lua, "createCharScreen:OnMainCancelButtonClick()"), LUA_OK);
    EXPECT_EQ(m_app->GetActiveEngine(), m_start);
    // State 1 is the single-player menu, the same place the load screen's Cancel leads to.
    EXPECT_EQ(m_start->m_nEngineState, 1);
    EXPECT_EQ(m_game->m_bGameLoaded, 0) << "the game the import began is given up";
    EXPECT_EQ(CGameSprite::FindByHandle(anna), nullptr);
    EXPECT_EQ(m_screen->m_nSpriteId, -1);
    ExpectTheSaveUntouched();
}

// Another save picked on the creation screen of an imported party takes the place of the party the first brought.
TEST_F(StartScreenImport, ASecondPickReplacesTheImportedParty) {
    PickTheSave();
    // The handle of the first party's leader; it has to stop resolving once the second party has
    // taken the slots.
    const int32_t first = m_screen->m_nSpriteId;
    // The test's rule tables hold no campaign table: moving into the campaign let it go, and with it the saves.
    m_game->m_sCurrentCampaign = "SAMPLE";
    m_game->m_bCampaignActive = 1;
    ASSERT_EQ(luaL_dostring(g_lua, "createCharScreen:OnImportSaveButtonClick()"), LUA_OK);
    ASSERT_EQ(m_app->GetActiveEngine(), m_load);
    ASSERT_EQ(luaL_dostring(g_lua, "loadRow = 1 loadChosenSave()"), LUA_OK);
    EXPECT_EQ(CGameSprite::FindByHandle(first), nullptr);
    ASSERT_NE(CScreenCreateParty::SlotCharacter(0), nullptr);
    ASSERT_NE(CScreenCreateParty::SlotCharacter(1), nullptr);
    EXPECT_EQ(CScreenCreateParty::SlotCharacter(0)->GetName(0), CString("Anna"));
    EXPECT_EQ(CScreenCreateParty::SlotCharacter(1)->GetName(0), CString("Bodo"));
    EXPECT_EQ(CScreenCreateParty::SlotCharacter(2), nullptr) << "the party once, not twice";
    // The creation follows the new party and does not keep the handle of the leader it replaced.
    EXPECT_EQ(m_screen->GetCreature(), CScreenCreateParty::SlotCharacter(0));
    EXPECT_EQ(m_screen->m_nCurrentStep, STEP_COMPLETE);
}

} // namespace createcharimporttest
