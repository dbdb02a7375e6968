// Saving and loading through save folders in a temporary user folder: the save roots of each
// kind, refused names, the crash-safe write (a failed write keeps the save that was there), the
// recovery of a root after a crash, loading a save back, the list of saves, and a new game from
// the initial game.
#include <SDL.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../app/fake_steam/FakeSteamLibrary.h"
#include "CreatureImage.h"
#include "CreatureWriter.h"
#include "FixedPipelineWindow.h"
#include "ImageWriters.h"
#include "LogCapture.h"
#include "ShortWrites.h"
#include "TestTree.h"
#include "TlkWriter.h"
#include "WorldTest.h"
#include "app/ccachestatus.h"
#include "area/cgamearea.h"
#include "core/QuDimmPrivate.h"
#include "core/QuSafeName.h"
#include "core/list_s.h"
#include "creature/citem.h"
#include "creature/objcreature.h"
#include "effect/cgameeffect.h"
#include "effect/cgameeffect_mind.h"
#include "game/cimportgame.h"
#include "game/csavedgame.h"
#include "game/csavegameslot.h"
#include "game/vangame.h"
#include "game/vangame_saves.h"
#include "net/cmessageai.h"
#include "screens/vanscreenmovies.h"
#include "screens/vanscreenstore.h"
#include "screens/vanscreenworld.h"
#include "script/caiaction.h"

namespace fs = std::filesystem;

namespace {

class SaveFolders : public CWorldTest {
  protected:
    void SetUp() override {
        CWorldTest::SetUp();
        homePath = m_tree.Home().string().c_str();
        m_game->m_bGameLoaded = 1;
        ASSERT_NE(LoadSaveArea(), nullptr);
    }
    void ServeRuleTables() override {
        CWorldTest::ServeRuleTables();
        Serve2DA("SAVENAME", "2DA V1.0\n-1\n      STRREF START COUNT\nAUTO  1      0     1\n");
        Serve2DA("CAMPAIGN", "2DA V1.0\n*\n        DESCRIPTION SAVE_DIR WORLDMAP ICON\n"
                             "SAMPLE  1           sample   WORLDMAP *\n"
                             "BADDIR  2           ..       WORLDMAP *\n"
                             "ISLES   3           isles    ISLEMAP  7\n");
    }
    fs::path SaveRoot() const { return m_tree.Home() / "save"; }
    // The gold a save folder's game file holds; -1 when it does not read.
    static int64_t SavedGold(const fs::path& folder) {
        std::ifstream in(folder / "KORVAN.gam", std::ios::binary);
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        CSavedGameImage image;
        const char* error = nullptr;
        if (!ParseSavedGame(bytes.data(), bytes.size(), image, error)) return -1;
        return image.m_header.m_partyGold;
    }
    bool Save(const char* name, uint32_t gold) {
        m_game->m_saveGameName = name;
        m_game->m_nPartyGold = gold;
        return m_game->SaveGame(0, 0, 0, 0);
    }
    std::vector<std::string> Entries(const fs::path& folder) const {
        std::vector<std::string> names;
        if (!fs::exists(folder)) return names;
        for (const auto& entry : fs::directory_iterator(folder))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    CTestTree m_tree;
};

} // namespace

// The roots of each kind, without a campaign and with one whose folder is "sample".
TEST_F(SaveFolders, EachKindHasItsRoot) {
    const char* const plain[8] = {
        "home:/save", "home:/save", "home:/mpsave", "home:/arenas", "home:/zksave", "home:/mpzksave", "", ""};
    const char* const campaign[8] = {"home:/sample",
                                     "home:/sample",
                                     "home:/mpsample",
                                     "",
                                     "home:/sample",
                                     "home:/mpsample",
                                     "home:/../Korvanhold - Quazel/save",
                                     "home:/../Korvanhold - Quazel/mpsave"};
    for (int kind = 0; kind < 8; ++kind) {
        SCOPED_TRACE(kind);
        m_game->m_bCampaignActive = 0;
        EXPECT_EQ(std::string(m_game->GetDirSaveRoot(static_cast<uint8_t>(kind), "home:/")), plain[kind]);
        m_game->m_bCampaignActive = 1;
        m_game->m_sCurrentCampaign = "SAMPLE";
        EXPECT_EQ(std::string(m_game->GetDirSaveRoot(static_cast<uint8_t>(kind), "home:/")), campaign[kind]);
    }
    EXPECT_EQ(std::string(m_game->GetDirSaveRoot(8, "home:/")), "");
    // A campaign's folder passes the same check as a save name.
    m_game->m_sCurrentCampaign = "BADDIR";
    CLogCapture log;
    EXPECT_EQ(std::string(m_game->GetDirSaveRoot(0, "home:/")), "");
    EXPECT_TRUE(log.HasPart("Invalid save name \"..\""));
    m_game->m_bCampaignActive = 0;
    EXPECT_EQ(std::string(m_game->GetCloudSavePrefix()), "/save_");
}

// An empty name saves nothing; a name that is no plain component is refused with the logged
// reason and nothing is written.
TEST_F(SaveFolders, RefusedNamesWriteNothing) {
    EXPECT_FALSE(Save("", 10));
    CLogCapture log;
    for (const char* name : {"../x", "CON", "a/b", ".hidden", "lpt3.txt"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(Save(name, 10));
        EXPECT_TRUE(log.HasPart(std::string("Invalid save name \"") + name + "\""));
    }
    EXPECT_TRUE(Entries(SaveRoot()).empty());
    EXPECT_TRUE(Entries(m_tree.Home()).empty() || Entries(m_tree.Home()) == std::vector<std::string>{"save"});
}

// A save is written whole: the folder holds the game file and the area archive and no ".tmp"
// is left; saving again keeps the previous save as "<name>.bak".
TEST_F(SaveFolders, ASaveKeepsThePreviousOneAsItsBackup) {
    ASSERT_TRUE(Save("000000001-Village", 100));
    const fs::path folder = SaveRoot() / "000000001-Village";
    EXPECT_EQ(Entries(folder), (std::vector<std::string>{"KORVAN.SAV", "KORVAN.gam"}));
    EXPECT_EQ(SavedGold(folder), 100);
    ASSERT_TRUE(Save("000000001-Village", 200));
    EXPECT_EQ(Entries(SaveRoot()), (std::vector<std::string>{"000000001-Village", "000000001-Village.bak"}));
    EXPECT_EQ(SavedGold(folder), 200);
    EXPECT_EQ(SavedGold(SaveRoot() / "000000001-Village.bak"), 100);
    EXPECT_TRUE(m_game->SaveGameExists("000000001-Village", 0));
}

// A write that comes up short (the file-size limit stands in for a full disk) fails the save:
// "<name>.tmp" is removed and the save that was there is the one that stays.
TEST_F(SaveFolders, AFailedWriteLeavesTheOldSaveIntact) {
    ASSERT_TRUE(Save("Camp", 100));
    bool saved = true;
    {
        CShortWrites full;
        ASSERT_TRUE(full.Active());
        saved = Save("Camp", 200);
    }
    EXPECT_FALSE(saved);
    EXPECT_EQ(Entries(SaveRoot()), std::vector<std::string>{"Camp"});
    EXPECT_EQ(SavedGold(SaveRoot() / "Camp"), 100);
}

// After a crash: an unfinished "<name>.tmp" goes, a missing or unreadable save comes back from a
// backup that reads, and a good save keeps its place beside its backup.
TEST_F(SaveFolders, RecoveryPutsARootRight) {
    ASSERT_TRUE(Save("Good", 300));
    ASSERT_TRUE(Save("Good", 301));
    const fs::path root = SaveRoot();
    fs::copy(root / "Good.bak", root / "Lost.bak", fs::copy_options::recursive);
    fs::copy(root / "Good.bak", root / "Broken.bak", fs::copy_options::recursive);
    fs::create_directory(root / "Broken");
    std::ofstream(root / "Broken" / "KORVAN.gam") << "GAMEV2.0 cut short";
    fs::create_directory(root / "Half.tmp");
    std::ofstream(root / "Half.tmp" / "KORVAN.gam") << "partial";
    CLogCapture log;
    EXPECT_EQ(CVanGame::RecoverSaves("home:/save"), 2);
    EXPECT_TRUE(log.Has("Recovered save Lost from its backup"));
    EXPECT_TRUE(log.Has("Recovered save Broken from its backup"));
    EXPECT_EQ(Entries(root), (std::vector<std::string>{"Broken", "Good", "Good.bak", "Lost"}));
    EXPECT_EQ(SavedGold(root / "Lost"), 300);
    EXPECT_EQ(SavedGold(root / "Broken"), 300);
    EXPECT_EQ(SavedGold(root / "Good"), 301);
}

// A save loads back: the gold and a variable changed since are those of the save again, the
// party stands in its area, and the loading mark is clear.
TEST_F(SaveFolders, ASaveLoadsBack) {
    CVariable stage;
    stage.SetName("QUEST_STAGE");
    stage.m_intValue = 1;
    m_game->m_variables.AddKey(stage);
    m_game->m_cJournal.AddEntry(4321, 0, 50, 1);
    ASSERT_TRUE(Save("000000001-Village", 150));
    m_game->m_nPartyGold = 999;
    m_game->m_variables.FindKey("QUEST_STAGE")->m_intValue = 7;
    m_game->m_saveGameName = "000000001-Village";
    ASSERT_TRUE(m_game->LoadGame(0, 0));
    EXPECT_EQ(m_game->m_nPartyGold, 150u);
    ASSERT_NE(m_game->m_variables.FindKey("QUEST_STAGE"), nullptr);
    EXPECT_EQ(m_game->m_variables.FindKey("QUEST_STAGE")->m_intValue, 1);
    EXPECT_EQ(m_game->m_cJournal.CountEntries(), 1);
    EXPECT_EQ(m_game->m_nCharacters, 1);
    CGameSprite* member = CGameSprite::FindByHandle(m_game->m_characterFixedOrder[0]);
    ASSERT_NE(member, nullptr);
    ASSERT_NE(member->m_pArea, nullptr);
    EXPECT_EQ(member->m_pArea->m_resRef, CResRef("ARSAVE"));
    EXPECT_EQ(m_game->m_bInLoadGame, 0);
}

// A save folder whose game file is missing, cut short or whose archive is missing does not load:
// the running game and the other saves stay as they were.
TEST_F(SaveFolders, ADamagedSaveLeavesTheRunningGame) {
    ASSERT_TRUE(Save("Whole", 10));
    ASSERT_TRUE(Save("Cut", 20));
    ASSERT_TRUE(Save("NoArchive", 30));
    fs::resize_file(SaveRoot() / "Cut" / "KORVAN.gam", 100);
    fs::remove(SaveRoot() / "NoArchive" / "KORVAN.SAV");
    m_game->m_nPartyGold = 55;
    CLogCapture log;
    for (const char* name : {"Cut", "NoArchive", "Missing"}) {
        SCOPED_TRACE(name);
        m_game->m_saveGameName = name;
        EXPECT_FALSE(m_game->LoadGame(0, 0));
        EXPECT_EQ(m_game->m_nPartyGold, 55u);
        EXPECT_EQ(m_game->m_bInLoadGame, 0);
    }
    EXPECT_TRUE(log.HasPart("Save Cut not loaded"));
    EXPECT_EQ(SavedGold(SaveRoot() / "Whole"), 10);
    m_game->m_saveGameName = "Whole";
    EXPECT_TRUE(m_game->LoadGame(0, 0));
    EXPECT_EQ(m_game->m_nPartyGold, 10u);
}

// The list: ordinary saves in ascending order of their folder names (the slot numbers), no
// ".tmp" or ".bak" folders and no folder without a game file.
TEST_F(SaveFolders, TheListOrdersSavesAndHidesCopies) {
    ASSERT_TRUE(Save("000000012-A", 1));
    ASSERT_TRUE(Save("000000003-B", 2));
    ASSERT_TRUE(Save("000000003-B", 3));
    fs::create_directory(SaveRoot() / "Empty");
    const std::vector<CString> list = m_game->GetSaveGames(0, 0, 0, 0, 0, 0);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(std::string(list[0]), "000000003-B");
    EXPECT_EQ(std::string(list[1]), "000000012-A");
    const std::vector<CString> full = m_game->GetSaveGames(1, 0, 0, 0, 0, 0);
    ASSERT_EQ(full.size(), 2u);
    EXPECT_EQ(std::string(full[0]), "home:/save/000000003-B");
}

// Deleting takes a real save folder's files and the folder; a symbolic link is not followed.
TEST_F(SaveFolders, DeletingRemovesOnlyARealFolder) {
    ASSERT_TRUE(Save("Old", 5));
    const fs::path outside = m_tree.Root() / "outside";
    fs::create_directory(outside);
    std::ofstream(outside / "keep.txt") << "keep";
    fs::create_directory_symlink(outside, SaveRoot() / "Link");
    EXPECT_FALSE(m_game->DeleteSaveGame("Link"));
    EXPECT_TRUE(fs::exists(outside / "keep.txt"));
    EXPECT_TRUE(m_game->DeleteSaveGame("Old"));
    EXPECT_FALSE(fs::exists(SaveRoot() / "Old"));
    EXPECT_FALSE(m_game->DeleteSaveGame("../outside"));
}

// A new game is built from the initial game "KORVAN": the chapter and dream variables at -1,
// the world map "WORLDMAP", the save name "default" and the reputation not set. Without an
// initial game there is no game, and no crash.
TEST_F(SaveFolders, ANewGameComesFromTheInitialGame) {
    m_game->m_nPartyGold = 640;
    std::vector<uint8_t> initial;
    ASSERT_TRUE(m_game->MarshalGameFile(initial));
    CLogCapture log;
    EXPECT_FALSE(m_game->NewGame(0, 0));
    EXPECT_TRUE(log.HasPart("no initial game"));
    EXPECT_EQ(m_game->m_bGameLoaded, 0);

    ServeImage(CVanGame::GAME_FILE, CVanGame::GAME_FILE_TYPE,
               std::vector<unsigned char>(initial.begin(), initial.end()));
    ASSERT_TRUE(m_game->NewGame(0, 0));
    EXPECT_EQ(std::string(m_game->m_saveGameName), "default");
    EXPECT_EQ(m_game->m_nReputation, CVanGame::REPUTATION_NOT_SET);
    EXPECT_EQ(m_game->m_nPartyGold, 640u);
    EXPECT_EQ(m_game->m_worldMap.m_resRef, CResRef("WORLDMAP"));
    for (const char* name : {"CHAPTER", "DREAM"}) {
        ASSERT_NE(m_game->m_variables.FindKey(name), nullptr) << name;
        EXPECT_EQ(m_game->m_variables.FindKey(name)->m_intValue, -1) << name;
    }
    EXPECT_EQ(m_game->m_bInLoadGame, 0);
    EXPECT_EQ(m_game->m_bGameLoaded, 1);
}

// A save made in a campaign loads back into it; a save made outside any campaign, loaded while a
// campaign is active, leaves no campaign active. The folder is copied to the root the loading
// game looks in.
TEST_F(SaveFolders, ALoadTakesTheCampaignOfItsSave) {
    struct Case {
        bool savedInCampaign;
        bool activeAtLoad;
    };
    for (const Case c : {Case{false, true}, Case{true, false}, Case{true, true}, Case{false, false}}) {
        SCOPED_TRACE(std::to_string(c.savedInCampaign) + "/" + std::to_string(c.activeAtLoad));
        m_game->SetCampaign(c.savedInCampaign ? "SAMPLE" : "");
        const fs::path from = m_tree.Home() / (c.savedInCampaign ? "sample" : "save");
        ASSERT_TRUE(Save("Trip", 40));
        ASSERT_TRUE(fs::exists(from / "Trip" / "KORVAN.gam"));
        m_game->SetCampaign(c.activeAtLoad ? "SAMPLE" : "");
        ASSERT_EQ(m_game->m_bCampaignActive != 0, c.activeAtLoad);
        const fs::path to = m_tree.Home() / (c.activeAtLoad ? "sample" : "save");
        if (to != from) {
            fs::remove_all(to / "Trip");
            fs::create_directories(to);
            fs::copy(from / "Trip", to / "Trip", fs::copy_options::recursive);
        }
        m_game->m_saveGameName = "Trip";
        ASSERT_TRUE(m_game->LoadGame(0, 0));
        EXPECT_EQ(m_game->m_bCampaignActive != 0, c.savedInCampaign);
        EXPECT_EQ(std::string(m_game->m_sCurrentCampaign), c.savedInCampaign ? "SAMPLE" : "");
        EXPECT_EQ(m_game->m_nPartyGold, 40u);
        fs::remove_all(m_tree.Home() / "sample");
        fs::remove_all(m_tree.Home() / "save");
    }
}

// Every reason to refuse a save at once: each is given in its turn, and taking it away shows the
// next one, until the game can be saved (-1). The after-dialogue wait and the store screen give
// way to the callers' overrides; a client may save with ignoreClient, which also skips the mark
// on a party member.
TEST_F(SaveFolders, CanSaveGameRefusesInItsOrder) {
    OpenSession(false);
    m_game->m_cGameSave.m_inputMode = CGameSprite::INPUT_MODE_DIALOG_LOCAL;
    m_app->GetEngineWorld()->m_nPostDialogCountdown = 50;
    m_app->m_cKorvanMessage.m_bDialogRequestPending = 1;
    m_app->m_pEngineMovies = new CScreenMovies();
    m_app->m_pEngineStore = new CScreenStore();
    m_app->m_pActiveEngine = m_app->m_pEngineMovies;
    m_game->m_cGameSave.m_bPartyDeath = 1;
    CGameSprite* member = CGameSprite::FindByHandle(m_game->m_characterPortraits[0]);
    ASSERT_NE(member, nullptr);
    auto* mark = new CGameEffectCannotSaveOrRest();
    mark->m_opcode = CGameEffectCannotSaveOrRest::OPCODE;
    mark->m_param2 = CGameEffectCannotSaveOrRest::NO_SAVING;
    mark->m_param1 = 4242;
    member->m_timedEffects.AddTail(mark);

    const auto refusal = [this](uint8_t ignoreClient, uint8_t ignoreDialogEnd) {
        uint32_t reason = 0;
        const bool allowed = m_game->CanSaveGame(reason, ignoreClient, ignoreDialogEnd, 1);
        EXPECT_EQ(allowed, reason == static_cast<uint32_t>(-1));
        return reason;
    };
    EXPECT_EQ(refusal(0, 0), SAVE_REFUSED_CLIENT);
    EXPECT_EQ(refusal(1, 1), SAVE_REFUSED_DIALOG) << "a conversation refuses even with the overrides";
    m_game->m_cGameSave.m_inputMode = 0;
    EXPECT_EQ(refusal(1, 0), SAVE_REFUSED_DIALOG) << "the wait after a conversation";
    EXPECT_EQ(refusal(1, 1), SAVE_REFUSED_DIALOG_PENDING);
    m_app->m_cKorvanMessage.m_bDialogRequestPending = 0;
    EXPECT_EQ(refusal(1, 1), SAVE_REFUSED_PRESENTATION) << "the movie screen";
    m_app->m_pActiveEngine = m_app->m_pEngineStore;
    EXPECT_EQ(refusal(1, 1), SAVE_REFUSED_PRESENTATION) << "the party's end";
    m_game->m_cGameSave.m_bPartyDeath = 0;
    m_game->m_cGameSave.m_inputMode = INPUT_MODE_CUTSCENE_LITE;
    EXPECT_EQ(refusal(1, 1), SAVE_REFUSED_PRESENTATION) << "a cut-scene";
    m_game->m_cGameSave.m_inputMode = 0;
    m_app->m_cNetwork.m_bHosting = 1;
    EXPECT_EQ(refusal(0, 1), SAVE_REFUSED_STORE);
    m_app->m_pActiveEngine = m_app->GetEngineWorld();
    CGameArea* area = m_game->m_gameAreas[m_game->m_visibleArea];
    area->m_header.m_areaFlags |= CGameArea::AREA_FLAG_NO_SAVE;
    uint32_t areaReason = 0;
    ASSERT_EQ(area->CanSaveGame(areaReason, 0, 1), 0);
    EXPECT_EQ(refusal(0, 1), areaReason);
    area->m_header.m_areaFlags &= ~CGameArea::AREA_FLAG_NO_SAVE;
    EXPECT_EQ(refusal(1, 1), static_cast<uint32_t>(-1)) << "ignoreClient passes over the mark";
    EXPECT_EQ(refusal(0, 1), 4242u);
    member->m_timedEffects.RemoveAll();
    delete mark;
    EXPECT_EQ(refusal(0, 1), static_cast<uint32_t>(-1));
    m_game->m_bGameLoaded = 0;
    uint32_t reason = 0;
    EXPECT_FALSE(m_game->CanSaveGame(reason, 1, 1, 0));
    m_game->m_bGameLoaded = 1;
}

// At start-up every root of the kinds 1 to 5 is put right, not only the one being played.
TEST_F(SaveFolders, StartUpRecoversEveryRoot) {
    ASSERT_TRUE(Save("Kept", 70));
    ASSERT_TRUE(Save("Kept", 71));
    fs::create_directories(m_tree.Home() / "zksave");
    fs::copy(SaveRoot() / "Kept.bak", m_tree.Home() / "zksave" / "Lost.bak", fs::copy_options::recursive);
    fs::create_directories(m_tree.Home() / "mpsave" / "Half.tmp");
    CLogCapture log;
    EXPECT_EQ(RecoverAllSaves(*m_game), 1);
    EXPECT_TRUE(log.Has("Recovered save Lost from its backup"));
    EXPECT_EQ(SavedGold(m_tree.Home() / "zksave" / "Lost"), 70);
    EXPECT_TRUE(Entries(m_tree.Home() / "mpsave").empty());
    EXPECT_EQ(SavedGold(SaveRoot() / "Kept"), 71);
}

// The clean-up save: saved under the automatic name, the game destroyed and that save loaded
// again; refused, with nothing written, while saving is not allowed.
TEST_F(SaveFolders, CleanUpSaveSavesAndLoadsTheAutomaticSave) {
    CTlkWriter tlk;
    tlk.AddText("");
    tlk.AddText("Auto-Save");
    const fs::path tlkPath = m_tree.WriteFile("install/dialog.tlk", tlk.Build());
    ASSERT_TRUE(m_app->m_cTlkTable.AddTlkFile(0, CString(tlkPath.c_str())));
    ASSERT_EQ(std::string(m_game->GetSaveGameName(0, 1)), "Auto-Save");
    m_game->m_cGameSave.m_inputMode = CGameSprite::INPUT_MODE_DIALOG_LOCAL;
    EXPECT_FALSE(m_game->CleanUpSave());
    EXPECT_TRUE(Entries(SaveRoot()).empty());
    m_game->m_cGameSave.m_inputMode = 0;
    m_game->m_nPartyGold = 321;
    m_game->m_saveGameName = "000000004-Mine";
    ASSERT_TRUE(m_game->CleanUpSave());
    EXPECT_EQ(Entries(SaveRoot()), std::vector<std::string>{"Auto-Save"});
    EXPECT_EQ(std::string(m_game->m_saveGameName), "Auto-Save");
    EXPECT_EQ(m_game->m_nPartyGold, 321u);
    EXPECT_EQ(m_game->m_bGameLoaded, 1);
    ASSERT_NE(CGameSprite::FindByHandle(m_game->m_characterFixedOrder[0]), nullptr);
}

// A save list entry: the folder's name without its number, the first member's name (the record's
// own name when it has no name reference) and portrait, the play time since the member joined, the
// chapter and its text from "CHPTXT<n>", and the pictures found in the folder whatever the case
// of their names. A game file of another version gives no entry; one that does not read gives an
// entry with empty texts.
TEST_F(SaveFolders, SlotsDescribeEachSave) {
    CTlkWriter tlk;
    tlk.AddText("");
    tlk.AddText("Prologue");
    tlk.AddText("The Barrow");
    const fs::path tlkPath = m_tree.WriteFile("install/dialog.tlk", tlk.Build());
    ASSERT_TRUE(m_app->m_cTlkTable.AddTlkFile(0, CString(tlkPath.c_str())));
    Serve2DA("CHPTXT0", "2DA V1.0\n*\n         0\nSWITCH   DEFAULT\nDEFAULT  1\n");
    Serve2DA("CHPTXT1", "2DA V1.0\n*\n         0\nSWITCH   DEFAULT\nDEFAULT  2\n");
    for (const auto& [folder, slot] : std::vector<std::pair<const char*, const char*>>{
             {"Camp", "Camp"}, {"000000007-Camp", "Camp"}, {"12ab-x", "12ab-x"}, {"-Camp", "-Camp"}})
        EXPECT_EQ(std::string(CSaveGameSlot::SlotName(folder)), slot) << folder;

    CGameSprite* member = CGameSprite::FindByHandle(m_game->m_characterFixedOrder[0]);
    ASSERT_NE(member, nullptr);
    // Without a name reference the record at 0x0C0 carries the member's own name.
    member->m_baseStats.m_name = 0xFFFFFFFF;
    member->m_displayName = "Anna";
    std::memcpy(member->m_baseStats.m_portraitSmall, "PORTANNA", 8);
    member->m_gameStats.m_joinTime = 300;
    // 100 s of game time: 1500 ticks, 1200 of them since the member joined.
    m_game->m_worldTimer.m_gameTime = 1500;
    ASSERT_TRUE(Save("000000002-Before", 1));
    CVariable chapter;
    chapter.SetName("CHAPTER");
    chapter.m_intValue = 1;
    m_game->m_variables.AddKey(chapter);
    ASSERT_TRUE(Save("000000003-Later", 1));
    const fs::path later = SaveRoot() / "000000003-Later";
    CBmpImage picture;
    picture.width = 2;
    picture.height = 2;
    picture.bits = 24;
    picture.pixels.assign(4, 0x804020);
    const std::vector<unsigned char> bitmap = CBmpWriter::Build(picture);
    m_tree.WriteFile(fs::relative(later / "korvan.bmp", m_tree.Root()).string(), bitmap);
    m_tree.WriteFile(fs::relative(later / "PORTRT1.bmp", m_tree.Root()).string(), bitmap);

    std::unique_ptr<CSaveGameSlot> before(m_game->BuildGameSlot("000000002-Before", CString(), false));
    ASSERT_NE(before, nullptr);
    EXPECT_EQ(std::string(before->m_slotName), "Before");
    EXPECT_EQ(std::string(before->m_characterName), "Anna");
    EXPECT_EQ(before->m_portraitResRef, CResRef("PORTANNA"));
    EXPECT_EQ(before->m_chapter, 0u);
    EXPECT_EQ(std::string(before->m_chapterText), "Prologue");
    EXPECT_FALSE(CSaveGameSlot::HasData(before->m_screenshot));

    std::unique_ptr<CSaveGameSlot> after(m_game->BuildGameSlot("000000003-Later", "home:/save/000000003-Later", true));
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(std::string(after->m_fileName), "home:/save/000000003-Later");
    EXPECT_EQ(after->m_chapter, 1u);
    EXPECT_EQ(std::string(after->m_chapterText), "The Barrow");
    EXPECT_EQ(after->m_time, 1200u);
    EXPECT_TRUE(CSaveGameSlot::HasData(after->m_screenshot));
    EXPECT_FALSE(CSaveGameSlot::HasData(after->m_portraits[0]));
    EXPECT_TRUE(CSaveGameSlot::HasData(after->m_portraits[1]));

    // Another version leaves the folder out; a file cut short is listed without texts.
    std::vector<uint8_t> bytes;
    {
        std::ifstream in(later / "KORVAN.gam", std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    ASSERT_GT(bytes.size(), 8u);
    std::memcpy(bytes.data() + 4, "V1.1", 4);
    CSaveGameSlot old;
    EXPECT_FALSE(old.ReadGameFile(*m_game, bytes.data(), bytes.size()));
    std::memcpy(bytes.data() + 4, "V2.1", 4);
    CSaveGameSlot cut;
    EXPECT_TRUE(cut.ReadGameFile(*m_game, bytes.data(), 100));
    EXPECT_TRUE(cut.m_characterName.IsEmpty());
    EXPECT_EQ(cut.m_chapter, 0u);
}

namespace {

// A save folder made by hand under the user folder: a game file (and the expansion marker).
void MakeSaveFolder(const fs::path& folder, bool marker) {
    fs::create_directories(folder);
    std::ofstream(folder / "KORVAN.gam") << "GAMEV2.0";
    if (marker) std::ofstream(folder / "QMATEMP.bmp") << "BM";
}

} // namespace

// A save with pictures leaves its screenshot and portraits to the next frame's step, which
// serves it once; ending the game drops a request that was not served.
TEST_F(SaveFolders, PicturesWaitForTheNextFrame) {
    m_game->m_saveGameName = "000000005-Shot";
    ASSERT_TRUE(m_game->SaveGame(0, 0, 1, 0));
    EXPECT_EQ(m_game->m_bSaveScreenshotPending, 1);
    EXPECT_EQ(std::string(m_game->m_sSaveScreenshotArea), "ARSAVE");
    m_game->SynchronousUpdate();
    EXPECT_EQ(m_game->m_bSaveScreenshotPending, 0);
    EXPECT_TRUE(m_game->m_sSaveScreenshotArea.IsEmpty());
    // Without a picture to read back the folder keeps only the game.
    EXPECT_EQ(Entries(SaveRoot() / "000000005-Shot"), (std::vector<std::string>{"KORVAN.SAV", "KORVAN.gam"}));
    ASSERT_TRUE(m_game->SaveGame(0, 0, 0, 0));
    EXPECT_EQ(m_game->m_bSaveScreenshotPending, 0) << "a save without pictures asks for none";
    ASSERT_TRUE(m_game->SaveGame(0, 0, 1, 0));
    m_game->DestroyGame(0, 0);
    EXPECT_EQ(m_game->m_bSaveScreenshotPending, 0);
}

// A load leaves the world screen as it found it: a running game runs on after a quick load (the
// end of the old game paused it), a paused one stays paused.
TEST_F(SaveFolders, ALoadedGameRunsAsTheOneBefore) {
    ASSERT_TRUE(Save("Quick", 12));
    CScreenWorld* world = m_app->GetEngineWorld();
    ASSERT_NE(world, nullptr);
    for (const bool paused : {false, true}) {
        SCOPED_TRACE(paused);
        // The loaded area has settled (a settling area takes no pause).
        if (CGameArea* area = m_game->GetVisibleArea()) area->m_activationCountdown = 0;
        if ((world->m_bPaused != 0) != paused) world->TogglePauseGame(0, 1, 0, 1, 0);
        m_game->m_saveGameName = "Quick";
        ASSERT_TRUE(m_game->LoadGame(0, 0));
        EXPECT_EQ(world->m_bPaused != 0, paused);
        EXPECT_EQ(m_game->m_worldTimer.m_active != 0, !paused);
    }
    if (CGameArea* area = m_game->GetVisibleArea()) area->m_activationCountdown = 0;
    if (world->m_bPaused != 0) world->TogglePauseGame(0, 1, 0, 1, 0);

    // A new game does the same; after a game's end (which pauses the world) the next game runs.
    std::vector<uint8_t> initial;
    ASSERT_TRUE(m_game->MarshalGameFile(initial));
    ServeImage(CVanGame::GAME_FILE, CVanGame::GAME_FILE_TYPE,
               std::vector<unsigned char>(initial.begin(), initial.end()));
    for (const bool paused : {false, true}) {
        SCOPED_TRACE(paused);
        if (CGameArea* area = m_game->GetVisibleArea()) area->m_activationCountdown = 0;
        if ((world->m_bPaused != 0) != paused) world->TogglePauseGame(0, 1, 0, 1, 0);
        ASSERT_TRUE(m_game->NewGame(0, 0));
        EXPECT_EQ(world->m_bPaused != 0, paused);
    }
    if (CGameArea* area = m_game->GetVisibleArea()) area->m_activationCountdown = 0;
    m_game->DestroyGame(0, 0);
    ASSERT_NE(world->m_bPaused, 0) << "the end of a game pauses the world";
    ASSERT_TRUE(m_game->NewGame(0, 0));
    EXPECT_EQ(world->m_bPaused, 0);
    EXPECT_NE(m_game->m_worldTimer.m_active, 0);
    m_game->DestroyGame(0, 0);
    m_game->m_saveGameName = "Quick";
    ASSERT_TRUE(m_game->LoadGame(0, 0));
    EXPECT_EQ(world->m_bPaused, 0) << "a save loaded after the quit runs";
}

// The campaign's icon (its cell, 0 when not given; else the expansion's 1 and the arena's 2), and
// whether a new game may import a party.
TEST_F(SaveFolders, CampaignIconAndImport) {
    struct Case {
        const char* campaign;
        int expansion, arena, engineMode;
        int icon;
        bool import;
    };
    const int32_t engineMode = CQuorin::ENGINE_MODE;
    for (const Case& c : {Case{"", 0, 0, 0, 0, false}, Case{"", 1, 0, 0, 1, true}, Case{"", 0, 1, 0, 2, true},
                          Case{"", 0, 0, 1, 0, true}, Case{"", 0, 0, 2, 0, true}, Case{"SAMPLE", 0, 0, 0, 0, true},
                          Case{"ISLES", 0, 0, 0, 7, true}, Case{"ISLES", 1, 0, 0, 7, true}}) {
        SCOPED_TRACE(std::string(c.campaign) + " " + std::to_string(c.expansion) + std::to_string(c.arena) +
                     std::to_string(c.engineMode));
        ASSERT_EQ(m_game->SetCampaign(c.campaign), c.campaign[0] != 0);
        m_game->m_bExpansionCampaign = c.expansion;
        m_game->m_bArenaCampaign = c.arena;
        CQuorin::ENGINE_MODE = c.engineMode;
        EXPECT_EQ(m_game->GetCampaignIcon(), c.icon);
        EXPECT_EQ(m_game->GetCanImportSavedGames(), c.import);
    }
    CQuorin::ENGINE_MODE = engineMode;
    m_game->m_bExpansionCampaign = m_game->m_bArenaCampaign = 0;
    m_game->SetCampaign("");
}

// The saves a party may be imported from: none in the plain game of engine mode 0; with a
// campaign the plain and multiplayer folders, expansion saves too; in the expansion only saves
// without its marker. Full paths, in the save lists' order.
TEST_F(SaveFolders, ImportableSavesFollowTheCampaign) {
    MakeSaveFolder(m_tree.Home() / "save" / "000000002-Plain", false);
    MakeSaveFolder(m_tree.Home() / "save" / "000000001-Marked", true);
    MakeSaveFolder(m_tree.Home() / "mpsave" / "000000003-Together", false);
    fs::create_directories(m_tree.Home() / "mpsave" / "NoGame");
    EXPECT_TRUE(m_game->GetImportableSaveGames().empty());
    ASSERT_TRUE(m_game->SetCampaign("SAMPLE"));
    const auto names = [this] {
        std::vector<std::string> out;
        for (const CString& name : m_game->GetImportableSaveGames())
            out.emplace_back(name);
        return out;
    };
    // The full paths are ordered as the save lists order names, byte by byte.
    EXPECT_EQ(names(), (std::vector<std::string>{"home:/mpsave/000000003-Together", "home:/save/000000001-Marked",
                                                 "home:/save/000000002-Plain"}));
    m_game->SetCampaign("");
    m_game->m_bExpansionCampaign = 1;
    EXPECT_EQ(names(), (std::vector<std::string>{"home:/mpsave/000000003-Together", "home:/save/000000002-Plain"}));
    m_game->m_bExpansionCampaign = 0;
}

// A party member a game of today saves is imported with every field its saved file carries: the creature file in
// the save and the one the imported character writes are the same bytes (but the instance, which is each
// creature's own handle), and the save passes the import's own test of a whole character.
TEST_F(SaveFolders, ACharacterOfASaveOfTodayImportsWithEveryFieldItsFileCarries) {
    CGameSprite* anna = CGameSprite::FindByHandle(m_game->m_characterFixedOrder[0]);
    ASSERT_NE(anna, nullptr);
    ServeItem("SWORD01");
    ServeItem("POTN01");
    CCreatureWriter writer;
    writer.DistinctStatistics();
    CCreatureFileHeader& stats = writer.m_header.m_stats;
    stats.m_effectVersion = 1;
    stats.m_generalState = 0;
    stats.m_STR = 17;
    stats.m_hitPoints = stats.m_maxHitPointsBase = 30;
    CCreatureFileIdentity& identity = writer.m_header.m_identity;
    identity.m_enemyAlly = CAIObjectType::EA_PC;
    identity.m_race = 1;
    identity.m_class = 2;
    identity.m_gender = 2;
    identity.m_alignment = 0x11;
    std::memcpy(identity.m_scriptName, "ANNA", 4);
    writer.Known("SPWI101", 0, 1).Memorized(0, 1, {"SPWI101"});
    writer.Item(9, CreatureItem("SWORD01", 0, 0, 1)).Item(18, CreatureItem("POTN01", 3, 0, 1));
    writer.m_slots.m_words[CCreatureFileEquipment::WORD_SELECTED] = 0;
    writer.m_effects.push_back(CreatureEffect(233, CGameEffect::EFFECTTYPE_MORETHANPERMANENT));
    const std::vector<uint8_t> image = writer.Build();
    anna->Unmarshal(image.data(), static_cast<int>(image.size()), 0);
    ASSERT_TRUE(Save("000000001-Today", 10));
    // Imported into a new game, where she is not the protagonist already (a likeness of the protagonist takes
    // another portrait).
    m_game->DestroyGame(0, 0);

    CImportGame import;
    ASSERT_TRUE(import.LoadGame("home:/save/000000001-Today")) << import.GetLoadFailure();
    ASSERT_EQ(import.m_image.m_party.size(), 1u);
    const std::vector<uint8_t>& saved = import.m_image.m_party[0].m_image;
    CGameSprite* imported = CGameSprite::FindByHandle(import.GetCharacterAtIndex(0));
    ASSERT_NE(imported, nullptr);
    EXPECT_TRUE(SameImageButInstance(WrittenImage(*imported, 1), saved));
    EXPECT_EQ(imported->m_baseStats.m_STR, 17);
    EXPECT_EQ(imported->m_liveTypeAI.m_gender, 2);
    int potions = 0;
    for (const CItem* item : imported->m_equipment.m_items)
        potions += item != nullptr && item->GetResRef() == CResRef("POTN01") ? 1 : 0;
    EXPECT_EQ(potions, 1);
    EXPECT_EQ(imported->m_timedEffects.GetCount(), 1);
}

// A character the player made has no name in the string table, and its voice is one of the player's own sets: the save
// keeps both in the party record only, and the character built from it for a new game, by its name in the import list
// or by its place, bears them.
TEST_F(SaveFolders, ACharacterThePlayerMadeImportsWithTheNameAndVoiceItWasGiven) {
    CGameSprite* made = CGameSprite::FindByHandle(m_game->m_characterFixedOrder[0]);
    ASSERT_NE(made, nullptr);
    made->m_baseStats.m_flags |= CCreatureFileHeader::FLAG_EXPORTABLE;
    made->m_baseStats.m_name = 0xFFFFFFFF;
    made->m_displayName = "Corvin";
    made->m_voiceSet = CResRef("MYVOICE");
    ASSERT_TRUE(Save("000000001-Corvin", 10));
    m_game->DestroyGame(0, 0);

    CImportGame import;
    ASSERT_TRUE(import.LoadGame("home:/save/000000001-Corvin")) << import.GetLoadFailure();
    CStringList* names = import.GetImportableCharacters(0);
    ASSERT_NE(names, nullptr);
    EXPECT_EQ(names->GetCount(), 1);
    EXPECT_EQ(std::string(names->GetHead()), "Corvin");
    delete names;
    const struct {
        const char* how;
        std::function<int32_t()> build;
    } ways[] = {
        {"by name", [&] { return import.GetCharacter("Corvin"); }},
        {"by index", [&] { return import.GetCharacterAtIndex(0); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.how);
        CGameSprite* imported = CGameSprite::FindByHandle(way.build());
        ASSERT_NE(imported, nullptr);
        EXPECT_EQ(std::string(imported->GetName(0)), "Corvin");
        EXPECT_EQ(std::string(imported->GetName(1)), "Corvin");
        EXPECT_EQ(imported->m_voiceSet, CResRef("MYVOICE"));
    }
}

// The arena campaign's start party comes from the table named.
TEST_F(SaveFolders, TheStartPartyTableIsTheOneNamed) {
    Serve2DA("MYPARTY", "2DA V1.0\n*\n   CHAR\n0  FIGHTER1\n1  MAGE1\n");
    m_game->SetStartParty2DA("MYPARTY");
    EXPECT_EQ(m_game->m_ruleTables.GetZKRStartPartyMember(1), CResRef("MAGE1"));
}

// The party goes onto another world map: every member walks into the area at the point, the
// first one's moves inside a cut-scene; the loading pictures become the expansion's.
TEST_F(SaveFolders, ThePartyMovesOntoAnotherMap) {
    CGameSprite* second = Make<CGameSprite>();
    second->AddToArea(m_game->m_gameAreas[m_game->m_visibleArea], CPoint(60, 60), 0, CGameObject::LIST_FRONT);
    m_game->m_characterPortraits[1] = second->m_id;
    m_game->m_nCharacters = 2;
    const int32_t first = m_game->m_characterPortraits[0];
    const uint8_t screens = CCacheStatus::NUM_RANDOM_SCREENS;
    DropMessages();
    m_game->MoveToExpansionMap("ISLEMAP", "AREA36", CPoint(300, 200));
    EXPECT_EQ(m_game->m_worldMap.m_resRef, CResRef("ISLEMAP"));
    EXPECT_EQ(CCacheStatus::NUM_RANDOM_SCREENS, 16);
    std::vector<std::pair<int32_t, int16_t>> added;
    for (CMessageAddAction* message : Queued<CMessageAddAction>())
        added.emplace_back(message->m_targetId, message->m_action.m_actionId);
    EXPECT_EQ(added, (std::vector<std::pair<int32_t, int16_t>>{{first, CAIAction::NO_ACTION},
                                                               {second->m_id, CAIAction::NO_ACTION}}));
    std::vector<std::pair<int32_t, int16_t>> inserted;
    for (CMessageInsertAction* message : Queued<CMessageInsertAction>()) {
        inserted.emplace_back(message->m_targetId, message->m_action.m_actionId);
        if (message->m_action.m_actionId != CAIAction::LEAVEAREALUA) continue;
        EXPECT_EQ(std::string(message->m_action.m_string1), "AREA36");
        EXPECT_EQ(message->m_action.m_point, CPoint(300, 200));
        EXPECT_GE(message->m_action.m_int1, 0);
        EXPECT_LT(message->m_action.m_int1, 16);
    }
    EXPECT_EQ(inserted, (std::vector<std::pair<int32_t, int16_t>>{{first, CAIAction::STARTCUTSCENEMODE},
                                                                  {first, CAIAction::LEAVEAREALUA},
                                                                  {first, CAIAction::ENDCUTSCENEMODE},
                                                                  {second->m_id, CAIAction::LEAVEAREALUA}}));
    DropMessages();
    CCacheStatus::NUM_RANDOM_SCREENS = screens;
}

// A move into a campaign the tables refuse leaves no campaign and moves nobody; one they take
// puts the party on the campaign's world map.
TEST_F(SaveFolders, AMoveIntoACampaignTakesItsMap) {
    const uint8_t screens = CCacheStatus::NUM_RANDOM_SCREENS;
    m_game->m_worldMap.SetResRef(CResRef("WORLDMAP"));
    DropMessages();
    m_game->MoveToCampaign("NOSUCH");
    EXPECT_EQ(m_game->m_bCampaignActive, 0);
    EXPECT_TRUE(Queued<CMessageInsertAction>().empty());
    EXPECT_EQ(m_game->m_worldMap.m_resRef, CResRef("WORLDMAP"));
    m_game->MoveToCampaign("ISLES");
    EXPECT_EQ(m_game->m_bCampaignActive, 1);
    EXPECT_EQ(std::string(m_game->m_sCurrentCampaign), "ISLES");
    EXPECT_EQ(m_game->m_worldMap.m_resRef, CResRef("ISLEMAP"));
    bool leaves = false;
    for (CMessageInsertAction* message : Queued<CMessageInsertAction>())
        leaves = leaves || message->m_action.m_actionId == CAIAction::LEAVEAREALUA;
    EXPECT_TRUE(leaves);
    DropMessages();
    m_game->SetCampaign("");
    CCacheStatus::NUM_RANDOM_SCREENS = screens;
}

// Without the platform's cloud nothing is copied; a save's cloud name is the root's name, an
// underscore and the save's.
TEST_F(SaveFolders, TheCloudCopyNeedsThePlatformsCloud) {
    EXPECT_EQ(std::string(m_game->GetCloudSaveName("000000001-Quick")), "save_000000001-Quick");
    ASSERT_TRUE(Save("000000001-Quick", 3));
    EXPECT_FALSE(m_game->WriteCloudCopy());
    EXPECT_FALSE(fs::exists(m_tree.Home() / "cloudsave"));
}

namespace {

// Saves drawn for real into a hidden window the size of a small screen (640 x 640, one drawable
// pixel per pixel of the virtual screen).
class SavePictures : public SaveFolders {
  protected:
    static constexpr int SCREEN = 640;
    void SetUp() override {
        SaveFolders::SetUp();
        ASSERT_NO_FATAL_FAILURE(m_window.Open(SCREEN));
        m_width = CVidMode::SCREENWIDTH;
        m_height = CVidMode::SCREENHEIGHT;
        CVidMode::SCREENWIDTH = CVidMode::SCREENHEIGHT = SCREEN;
        m_app->m_cVideo.m_pCurrentVidMode = &m_mode;
    }
    void TearDown() override {
        m_app->m_cVideo.m_pCurrentVidMode = nullptr;
        CVidMode::SCREENWIDTH = m_width;
        CVidMode::SCREENHEIGHT = m_height;
        m_window.Close();
        SaveFolders::TearDown();
    }
    void ServeRuleTables() override {
        SaveFolders::ServeRuleTables();
        CBmpImage red{20, 30, 24, {}, {}, 0};
        red.pixels.assign(20 * 30, 0xE02010);
        ServeImage("PORTRED", CGameArea::RESOURCE_TYPE_BITMAP, CBmpWriter::Build(red));
    }
    // Width, height and bits of a bitmap file; the colour of its middle pixel (0xRRGGBB).
    static std::vector<uint32_t> Picture(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::vector<uint8_t> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (b.size() < 54 || b[0] != 'B' || b[1] != 'M') return {};
        const auto at = [&b](size_t i, int n) {
            uint32_t v = 0;
            for (int k = n - 1; k >= 0; --k)
                v = v << 8 | b[i + static_cast<size_t>(k)];
            return v;
        };
        const uint32_t w = at(18, 4), h = at(22, 4), bits = at(28, 2);
        const size_t row = (w * 3 + 3) & ~3u;
        const size_t middle = 54 + (h / 2) * row + (w / 2) * 3;
        if (middle + 3 > b.size()) return {w, h, bits};
        return {w, h, bits, static_cast<uint32_t>(b[middle + 2]) << 16 | b[middle + 1] << 8 | b[middle]};
    }
    CFixedPipelineWindow m_window;
    CVidMode m_mode{SCREEN, SCREEN, false, false};
    uint16_t m_width = 0, m_height = 0;
};

} // namespace

// A party of four whose second member's portrait draws nothing (no picture, no silhouette) gives
// the pictures PORTRT0..PORTRT2, each 54 x 84, numbered without a gap; in the expansion the first
// is also the marker "QMATEMP", which the lists then see.
TEST_F(SavePictures, EachDrawablePortraitIsAPicture) {
    CGameArea* area = m_game->m_gameAreas[m_game->m_visibleArea];
    std::vector<CGameSprite*> party{CGameSprite::FindByHandle(m_game->m_characterPortraits[0])};
    for (int i = 1; i < 4; ++i) {
        party.push_back(Make<CGameSprite>());
        party.back()->AddToArea(area, CPoint(40 + 20 * i, 40), 0, CGameObject::LIST_FRONT);
        m_game->m_characterPortraits[i] = party.back()->m_id;
    }
    m_game->m_nCharacters = 4;
    for (size_t i = 0; i < party.size(); ++i) {
        ASSERT_NE(party[i], nullptr);
        party[i]->m_baseStats.m_hitPoints = 10;
        std::memcpy(party[i]->m_baseStats.m_portraitSmall, i == 1 ? "NOPIC\0\0\0" : "PORTRED\0", 8);
    }
    m_game->m_options.m_bShowCharacterHP = 0;
    for (const bool expansion : {false, true}) {
        SCOPED_TRACE(expansion);
        m_game->m_bExpansionCampaign = expansion ? 1 : 0;
        const char* name = expansion ? "000000002-Isles" : "000000001-Camp";
        m_game->m_saveGameName = name;
        ASSERT_TRUE(m_game->SaveGame(0, 0, 1, 0));
        const fs::path folder = SaveRoot() / name;
        std::vector<std::string> expected{"KORVAN.SAV", "KORVAN.gam", "PORTRT0.bmp", "PORTRT1.bmp", "PORTRT2.bmp"};
        if (expansion) expected.push_back("QMATEMP.bmp");
        EXPECT_EQ(Entries(folder), expected);
        for (const char* picture : {"PORTRT0.bmp", "PORTRT1.bmp", "PORTRT2.bmp"}) {
            SCOPED_TRACE(picture);
            const std::vector<uint32_t> read = Picture(folder / picture);
            ASSERT_EQ(read.size(), 4u);
            EXPECT_EQ(read[0], 54u);
            EXPECT_EQ(read[1], 84u);
            EXPECT_EQ(read[2], 24u);
            // The red picture, as the portrait draws it (its texture's colour depth), in the middle.
            EXPECT_GE(read[3] >> 16, 0xC0u) << std::hex << read[3];
            EXPECT_LT(read[3] & 0xFFFF, 0x4040u) << std::hex << read[3];
        }
        EXPECT_EQ(m_game->QMAFileExists(name, 0, 0), expansion);
    }
    m_game->m_bExpansionCampaign = 0;
    // The list of the expansion shows only its own saves, the other list only the others.
    KVWritePrivateProfileString("Game Options", "Filter Games", "1");
    const auto listed = [this](int mode, int value) {
        std::vector<std::string> out;
        for (const CString& entry : m_game->GetSaveGames(0, 0, 0, mode, value, 0))
            out.emplace_back(entry);
        return out;
    };
    EXPECT_EQ(listed(0, 1), std::vector<std::string>{"000000002-Isles"});
    EXPECT_EQ(listed(1, 0), std::vector<std::string>{"000000001-Camp"});
    KVWritePrivateProfileString("Game Options", "Filter Games", "0");
    EXPECT_EQ(listed(1, 0), (std::vector<std::string>{"000000001-Camp", "000000002-Isles"}));
}

// The screenshot: 170 x 128, the middle of the screen reduced by 3. A named save takes it on the
// next frame's step, the automatic save at once (and not again on the next frame).
TEST_F(SavePictures, TheScreenshotIsTakenOnceForEachSave) {
    CTlkWriter tlk;
    tlk.AddText("");
    tlk.AddText("Auto-Save");
    const fs::path tlkPath = m_tree.WriteFile("install/dialog.tlk", tlk.Build());
    ASSERT_TRUE(m_app->m_cTlkTable.AddTlkFile(0, CString(tlkPath.c_str())));
    m_game->m_saveGameName = "000000003-View";
    ASSERT_TRUE(m_game->SaveGame(0, 0, 1, 0));
    const fs::path named = SaveRoot() / "000000003-View";
    EXPECT_FALSE(fs::exists(named / "KORVAN.bmp")) << "not before the next frame";
    m_game->SynchronousUpdate();
    const std::vector<uint32_t> shot = Picture(named / "KORVAN.bmp");
    ASSERT_GE(shot.size(), 3u);
    EXPECT_EQ(shot[0], 170u);
    EXPECT_EQ(shot[1], 128u);
    EXPECT_EQ(shot[2], 24u);

    m_game->m_saveGameName = m_game->GetSaveGameName(0, 1);
    ASSERT_EQ(std::string(m_game->m_saveGameName), "Auto-Save");
    ASSERT_TRUE(m_game->SaveGame(0, 0, 1, 0));
    const fs::path automatic = SaveRoot() / "Auto-Save" / "KORVAN.bmp";
    ASSERT_TRUE(fs::exists(automatic)) << "taken with the save";
    const auto taken = fs::last_write_time(automatic);
    fs::last_write_time(automatic, taken - std::chrono::hours(1));
    m_game->SynchronousUpdate();
    EXPECT_EQ(fs::last_write_time(automatic), taken - std::chrono::hours(1)) << "not taken again";
    EXPECT_EQ(m_game->m_bSaveScreenshotPending, 0);
}

namespace {

// Saves with the platform's cloud: the application's Steam layer connected to the stand-in
// library, with cloud storage enabled.
class SaveToCloud : public SaveFolders {
  protected:
    void SetUp() override {
        m_fake = m_library.Load(QU_FAKE_STEAM_LIBRARY);
        ASSERT_NE(m_fake, nullptr) << SDL_GetError();
        CFakeSteamLibrary::ConnectApplications(QU_FAKE_STEAM_LIBRARY, [this] { SaveFolders::SetUp(); });
    }
    int32_t RemoteSize(const char* name) const {
        char byte = 0;
        return m_fake->GetRemoteFile(name, &byte, 1);
    }
    CFakeSteamLibrary m_library;
    const FakeSteamControl* m_fake = nullptr;
};

} // namespace

// A save with pictures is zipped into the cloud folder and sent to the cloud under
// "save_<name>" on the next frame; deleting the save deletes its cloud copy too.
TEST_F(SaveToCloud, ASaveIsCopiedToTheCloudAndDeletedFromIt) {
    ASSERT_TRUE(m_app->m_cSteam.IsConnected());
    m_game->m_saveGameName = "000000001-Quick";
    ASSERT_TRUE(m_game->SaveGame(0, 0, 1, 0));
    const fs::path copy = m_tree.Home() / "cloudsave" / "save_000000001-Quick.cloud";
    EXPECT_FALSE(fs::exists(copy)) << "not before the next frame";
    CLogCapture log;
    m_game->SynchronousUpdate();
    ASSERT_TRUE(fs::exists(copy));
    EXPECT_TRUE(log.HasPart("Cloud save path: "));
    std::ifstream in(copy, std::ios::binary);
    char magic[2] = {};
    in.read(magic, 2);
    EXPECT_EQ(std::string(magic, 2), "PK") << "a zip archive";
    EXPECT_EQ(RemoteSize("save_000000001-Quick.cloud"), static_cast<int32_t>(fs::file_size(copy)));
    EXPECT_FALSE(fs::exists(m_tree.Home() / "cloudsave" / "save_000000001-Quick.cloud.part"));

    EXPECT_TRUE(m_game->DeleteSaveGame("000000001-Quick"));
    EXPECT_EQ(RemoteSize("save_000000001-Quick.cloud"), -1);
    EXPECT_FALSE(fs::exists(copy));
    EXPECT_FALSE(fs::exists(m_tree.Home() / "cloudsave" / "save_000000001-Quick.cloud.meta"));
    EXPECT_FALSE(fs::exists(SaveRoot() / "000000001-Quick"));
}
