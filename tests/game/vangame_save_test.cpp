// Saving and loading through save folders in a temporary user folder: the save roots of each
// kind, refused names, the crash-safe write (a failed write keeps the save that was there), the
// recovery of a root after a crash, loading a save back, the list of saves, and a new game from
// the initial game.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "LogCapture.h"
#include "TestTree.h"
#include "WorldTest.h"
#include "area/cgamearea.h"
#include "core/QuDimmPrivate.h"
#include "core/QuSafeName.h"
#include "creature/objcreature.h"
#include "game/csavedgame.h"
#include "game/vangame.h"

namespace fs = std::filesystem;

namespace {

class SaveFolders : public CWorldTest {
  protected:
    void SetUp() override {
        CWorldTest::SetUp();
        homePath = m_tree.Home().string().c_str();
        ServeAreaLayout("SESSWD");
        ServeArea("ARSAVE", "SESSWD");
        m_game->m_bGameLoaded = 1;
        CGameArea* area = m_game->LoadArea("ARSAVE", CVanGame::RANDOM_LOADING_SCREEN, 0, 0);
        ASSERT_NE(area, nullptr);
        m_game->m_visibleArea = area->m_areaSlot;
        m_game->m_pGameAreaMaster = area;
        CGameSprite* member = Make<CGameSprite>();
        std::strncpy(member->m_scriptName, "ANNA", sizeof member->m_scriptName);
        member->AddToArea(area, CPoint(40, 40), 0, CGameObject::LIST_FRONT);
        area->SortLists();
        m_game->m_characterFixedOrder[0] = member->m_id;
        m_game->m_characterPortraits[0] = member->m_id;
        m_game->m_nCharacters = 1;
    }
    void ServeRuleTables() override {
        CWorldTest::ServeRuleTables();
        Serve2DA("CAMPAIGN", "2DA V1.0\n*\n        DESCRIPTION SAVE_DIR WORLDMAP\n"
                             "SAMPLE  1           sample   WORLDMAP\n"
                             "BADDIR  2           ..       WORLDMAP\n");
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
    const char* const plain[8] = {"home:/save",   "home:/save",     "home:/mpsave", "home:/arenas",
                                  "home:/zksave", "home:/mpzksave", "",             ""};
    const char* const campaign[8] = {"home:/sample",   "home:/sample",   "home:/mpsample",
                                     "",               "home:/sample",   "home:/mpsample",
                                     "home:/../Korvanhold - Quazel/save", "home:/../Korvanhold - Quazel/mpsave"};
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
    struct rlimit previous {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &previous), 0);
    struct sigaction ignore {};
    struct sigaction before {};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGXFSZ, &ignore, &before);
    struct rlimit small = previous;
    small.rlim_cur = 64;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool saved = Save("Camp", 200);
    setrlimit(RLIMIT_FSIZE, &previous);
    sigaction(SIGXFSZ, &before, nullptr);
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

    ServeImage(CVanGame::GAME_FILE, CVanGame::GAME_FILE_TYPE, std::vector<unsigned char>(initial.begin(), initial.end()));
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
