// The load, save and options screens over save folders in a temporary user folder: the save list
// the menus see (gameSaves), the folder names a save gets, replacing a save, refused names,
// loading (listed names only, a vanished or damaged save), the saves kept in the platform's cloud,
// the escape menu's pause, hotkeys, refusals and quit, and the sample's centred menus in the middle.
#include <SDL.h>
#include <gtest/gtest.h>
#include <lua.hpp>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../app/fake_steam/FakeSteamLibrary.h"
#include "LogCapture.h"
#include "LuaText.h"
#include "MenuText.h"
#include "SampleMenus.h"
#include "ShortWrites.h"
#include "TestTree.h"
#include "TlkWriter.h"
#include "WorldTest.h"
#include "app/QuorinLua.h"
#include "area/cgamearea.h"
#include "core/QuIni.h"
#include "creature/objcreature.h"
#include "effect/cgameeffect_mind.h"
#include "game/vangame.h"
#include "net/QuNetwork.h"
#include "screens/vanscreenconnection.h"
#include "screens/vanscreenload.h"
#include "screens/vanscreenmultiplayer.h"
#include "screens/vanscreenoptions.h"
#include "screens/vanscreensave.h"
#include "screens/vanscreenstart.h"
#include "screens/vanscreenworld.h"
#include "ui/cluaconsole.h"
#include "ui/ui.h"
#include "ui/uiEditor.h"
#include "ui/uiLua.h"
#include "ui/uiMenu.h"
#include "ui/uiParse.h"

namespace fs = std::filesystem;

namespace {

class FrontEndSaves : public CWorldTest {
  protected:
    void SetUp() override {
        CWorldTest::SetUp();
        homePath = m_tree.Home().string().c_str();
        m_game->m_bGameLoaded = 1;
        ASSERT_NE(LoadSaveArea(), nullptr);

        if (g_lua == nullptr) {
            ASSERT_EQ(bootstrapLua(), LUA_OK);
        }
        uiLoadFunctions();
        uiResetForTests();
        std::string menus;
        for (const char* name : {"LOAD", "SAVE", "ESC_MENU", "POPUP_INFO", "START", "QuitMenu"})
            menus += MenuDefinition(name);
        ASSERT_TRUE(uiLoadMenuText(menus.data(), static_cast<int>(menus.size())));
        ASSERT_EQ(luaL_dostring(g_lua, "opened = '' closed = '' sorted = 0 popped = nil gameSaves = nil "
                                       "TEXT_popup_info = nil "
                                       "function sortSaves() sorted = sorted + 1 end "
                                       "function popupInfo(text) popped = text end"),
                  LUA_OK);
        m_top = lua_gettop(g_lua);
        m_app->m_pEngineLoad = new CScreenLoad;
        m_app->m_pEngineSave = new CScreenSave;
        m_app->m_pEngineOptions = new CScreenOptions;
        m_app->m_pEngineStart = new CScreenStart;
        m_app->m_pActiveEngine = m_app->m_pEngineWorld;
    }
    void TearDown() override {
        EXPECT_EQ(lua_gettop(g_lua), m_top) << "the Lua stack is left as it was";
        uiResetForTests();
        CWorldTest::TearDown();
    }
    void ServeRuleTables() override {
        CWorldTest::ServeRuleTables();
        // The six fixed slots: player saves count from 7.
        Serve2DA("SAVENAME",
                 "2DA V1.0\n-1\n      STRREF START COUNT\nAUTO  1      0     1\nQUICK 2      0     1\n"
                 "FINAL 3      0     1\nAUTO2 4      0     1\nQUICK2 5     0     1\nFINAL2 6     0     1\n");
    }

    fs::path SaveRoot() const { return m_tree.Home() / "save"; }
    bool Save(const char* name) {
        m_game->m_saveGameName = name;
        return m_game->SaveGame(0, 0, 0, 0);
    }
    std::vector<std::string> Entries() const {
        std::vector<std::string> names;
        if (!fs::exists(SaveRoot())) return names;
        for (const auto& entry : fs::directory_iterator(SaveRoot()))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    static std::string Lua(const std::string& expression) { return LuaText(expression); }
    // The display names gameSaves.files lists, in its order.
    static std::string ListedNames() {
        return Lua("(function() local t = {} for _, s in ipairs(gameSaves.files) do t[#t + 1] = s.slotName end "
                   "return table.concat(t, ',') end)()");
    }
    bool Shown(const char* menu) const { return uiIsMenuOnStack(CString(menu)) != 0; }

    CTestTree m_tree;
    int m_top = 0;
};

} // namespace

// Without saves the list is an empty table, the top slot 0, and the menu still sorts it.
TEST_F(FrontEndSaves, AnEmptySaveFolderListsNothingAndStillSorts) {
    CScreenLoad& load = *m_app->m_pEngineLoad;
    load.StartLoad(CScreenLoad::STATE_START);
    EXPECT_EQ(Lua("#gameSaves.files"), "0");
    EXPECT_EQ(Lua("gameSaves.isImporting"), "0");
    EXPECT_EQ(Lua("sorted"), "1");
    EXPECT_EQ(load.m_nTopGameSlot, 0);
    EXPECT_EQ(load.m_nNumGameSlots, 0);
}

// The listing: "default" never, a folder without a number and one whose number overflows under
// their whole names, the highest number first; three saves keep the top slot at 0.
TEST_F(FrontEndSaves, TheLoadListShowsDisplayNamesAndNeverTheDefault) {
    for (const char* name : {"000000007-Village", "000000012-Cellar", "default", "Loose", "99999999999-Huge"})
        ASSERT_TRUE(Save(name)) << name;
    CScreenLoad& load = *m_app->m_pEngineLoad;
    load.StartLoad(CScreenLoad::STATE_START);
    EXPECT_EQ(ListedNames(), "Loose,99999999999-Huge,Cellar,Village");
    EXPECT_EQ(load.m_nNumGameSlots, 4);
    EXPECT_EQ(load.m_nTopGameSlot, 0);
    EXPECT_EQ(Lua("gameSaves.files[3].fileName"), "000000012-Cellar");
    EXPECT_EQ(Lua("gameSaves.files[3].slotIndex"), "2");

    fs::remove_all(SaveRoot() / "Loose");
    load.StartLoad(CScreenLoad::STATE_START);
    EXPECT_EQ(load.m_nNumGameSlots, 3);
    EXPECT_EQ(load.m_nTopGameSlot, 0) << "not -1";
}

// The menus load only a save of the list; one that vanished since is refused without a change; one
// that does not read says so on screen and in the log, reports "unknown" missing, keeps the screen
// with its list rebuilt, and leaves the running game as it was (it was never given up).
TEST_F(FrontEndSaves, LoadingTakesListedSavesAndSurvivesVanishedAndDamagedOnes) {
    ASSERT_TRUE(Save("000000007-Village"));
    ASSERT_TRUE(Save("000000008-Road"));
    CScreenLoad& load = *m_app->m_pEngineLoad;
    load.StartLoad(CScreenLoad::STATE_IN_GAME);
    m_app->SelectEngine(&load);
    ASSERT_TRUE(Shown("LOAD"));

    m_game->m_nPartyGold = 77;
    EXPECT_EQ(load.LoadListedGame("../save/000000007-Village"), 0);
    EXPECT_EQ(load.LoadListedGame("000000009-Never"), 0);
    EXPECT_EQ(m_game->m_nPartyGold, 77u);
    EXPECT_EQ(load.m_nNumGameSlots, 2) << "a refused name changes nothing";

    fs::remove_all(SaveRoot() / "000000008-Road");
    EXPECT_EQ(load.LoadListedGame("000000008-Road"), 0);
    EXPECT_EQ(m_game->m_bGameLoaded, 1) << "the running game stays";

    ASSERT_TRUE(Save("000000009-Well"));
    fs::resize_file(SaveRoot() / "000000007-Village" / "KORVAN.gam", 40);
    load.RefreshGameSlots();
    CLogCapture log;
    EXPECT_EQ(load.LoadListedGame("000000007-Village"), 1);
    EXPECT_EQ(m_game->m_bGameLoaded, 1) << "the running game stays";
    EXPECT_EQ(m_game->m_nPartyGold, 77u);
    CString missing;
    EXPECT_TRUE(m_app->m_cTlkTable.m_tokens.Lookup("MISSING_CONTENT", missing));
    EXPECT_EQ(std::string(missing), "unknown");
    EXPECT_EQ(m_app->m_pActiveEngine, &load);
    EXPECT_TRUE(Shown("POPUP_INFO")) << "the failure is told on screen";
    const std::string told = Lua("TEXT_popup_info");
    EXPECT_NE(told.find("000000007-Village"), std::string::npos) << told;
    EXPECT_TRUE(log.HasPart("000000007-Village\" could not be loaded"));
    EXPECT_EQ(ListedNames(), "Well,Village") << "the list is shown again, to choose another save";
    EXPECT_EQ(load.m_nNumGameSlots, 2);
    uiPop("POPUP_INFO");
    // A save whose archive is damaged is found out after the running game was given up: the
    // half-loaded game is gone, and the screen says so all the same.
    std::ofstream(SaveRoot() / "000000009-Well" / "KORVAN.SAV", std::ios::binary | std::ios::trunc) << "not an archive";
    log.Clear();
    EXPECT_EQ(load.LoadListedGame("000000009-Well"), 1);
    EXPECT_EQ(m_game->m_bGameLoaded, 0) << "the half-loaded game is gone";
    EXPECT_TRUE(Shown("POPUP_INFO"));
    EXPECT_NE(Lua("TEXT_popup_info").find("archive"), std::string::npos) << Lua("TEXT_popup_info");
    EXPECT_EQ(m_app->m_pActiveEngine, &load);
}

// Continue on a remembered save that does not read tells the player so over the start screen,
// which stays shown and takes its buttons again once the message is closed.
TEST_F(FrontEndSaves, ContinueOnADamagedSaveSaysSoAndTheStartScreenStays) {
    ASSERT_TRUE(Save("000000007-Village"));
    fs::resize_file(SaveRoot() / "000000007-Village" / "KORVAN.gam", 40);
    KVWritePrivateProfileString("Game Options", m_game->GetLastSaveKey(), "000000007-Village");
    CScreenStart& start = *m_app->m_pEngineStart;
    m_app->SelectEngine(&start);
    CLogCapture log;
    EXPECT_EQ(start.OnContinueGame(), 1);
    EXPECT_EQ(m_app->m_pActiveEngine, &start);
    EXPECT_TRUE(Shown("POPUP_INFO"));
    EXPECT_NE(Lua("TEXT_popup_info").find("000000007-Village"), std::string::npos) << Lua("TEXT_popup_info");
    EXPECT_TRUE(log.HasPart("Save 000000007-Village not loaded"));
    EXPECT_FALSE(Shown("LOAD")) << "the load screen was never shown";
}

// A save of the list loads and is played on the world screen; deleting checks its index.
TEST_F(FrontEndSaves, AListedSaveLoadsIntoTheWorldAndDeleteChecksItsIndex) {
    m_game->m_nPartyGold = 150;
    ASSERT_TRUE(Save("000000007-Village"));
    ASSERT_TRUE(Save("000000008-Road"));
    m_game->m_nPartyGold = 5;
    CScreenLoad& load = *m_app->m_pEngineLoad;
    load.StartLoad(CScreenLoad::STATE_START);
    EXPECT_FALSE(load.DeleteGame(2));
    EXPECT_FALSE(load.DeleteGame(-1));
    EXPECT_EQ(Entries().size(), 2u);
    EXPECT_TRUE(load.DeleteGame(0)) << "the first record is the highest number";
    EXPECT_EQ(Entries(), std::vector<std::string>{"000000007-Village"});
    EXPECT_EQ(load.m_nNumGameSlots, 1);

    m_app->SelectEngine(&load);
    EXPECT_EQ(load.LoadListedGame("000000007-Village"), 1);
    EXPECT_EQ(m_game->m_nPartyGold, 150u);
    EXPECT_EQ(m_app->m_pActiveEngine, m_app->m_pEngineWorld);
}

// The escape menu's Load keeps the running game under the list: its Cancel gives back the same
// game, unsaved play and all, paused under the escape menu it was left at and running once that
// closes; a save chosen there ends it and runs in its place. With no game left in hand (the death
// screen's load, a refused load that gave it up) the Cancel leads to the start screen as before.
TEST_F(FrontEndSaves, TheEscapeMenusLoadCancelledGivesBackTheGameAsItWas) {
    m_game->m_nPartyGold = 150;
    ASSERT_TRUE(Save("000000007-Village"));
    m_game->m_nPartyGold = 77; // played since the save
    CScreenWorld& world = *m_app->m_pEngineWorld;
    CScreenOptions& options = *m_app->m_pEngineOptions;
    CScreenLoad& load = *m_app->m_pEngineLoad;
    ASSERT_EQ(world.m_bPaused, 0);
    m_app->SelectEngine(&options);
    options.LoadGame();
    ASSERT_EQ(m_app->m_pActiveEngine, &load);
    EXPECT_TRUE(Shown("LOAD"));
    EXPECT_EQ(m_game->m_bGameLoaded, 1) << "the list does not end the game";
    EXPECT_EQ(world.m_bPaused, 1) << "the game waits under the list";
    EXPECT_EQ(ListedNames(), "Village");

    load.OnMainCancelButtonClick();
    EXPECT_EQ(m_app->m_pActiveEngine, &options);
    EXPECT_TRUE(Shown("ESC_MENU"));
    EXPECT_FALSE(Shown("LOAD"));
    EXPECT_EQ(m_game->m_bGameLoaded, 1);
    EXPECT_EQ(m_game->m_nPartyGold, 77u) << "what was played since the save is still there";
    EXPECT_EQ(world.m_bPaused, 1);
    m_app->SelectEngine(&world);
    EXPECT_EQ(world.m_bPaused, 0) << "the game runs again as before the escape menu";

    // Chosen from there, a save takes the game's place and runs.
    m_app->SelectEngine(&options);
    options.LoadGame();
    EXPECT_EQ(load.LoadListedGame("000000007-Village"), 1);
    EXPECT_EQ(m_game->m_nPartyGold, 150u);
    EXPECT_EQ(m_app->m_pActiveEngine, &world);
    EXPECT_EQ(world.m_bPaused, 0);

    // No game in hand any more: the Cancel leaves for the start screen.
    m_game->DestroyGame(0, 0);
    load.StartLoad(CScreenLoad::STATE_IN_GAME);
    m_app->SelectEngine(&load);
    load.OnMainCancelButtonClick();
    EXPECT_EQ(m_app->m_pActiveEngine, m_app->m_pEngineStart);
    EXPECT_EQ(m_app->m_pEngineStart->m_nEngineState, 1);
}

// Folder names: the first save is 000000007 (the maximum raised to 6), a replaced numbered save
// keeps its number, a numberless one takes the next free number, and the typed name is trimmed
// at its end only (its start follows the "-").
TEST_F(FrontEndSaves, SaveFolderNamesTakeTheirNumberFromTheListOrTheNextFree) {
    CScreenSave& save = *m_app->m_pEngineSave;
    save.StartSave(CScreenSave::STATE_STAY);
    EXPECT_EQ(save.m_nMaxSlotNumber, 6);
    ASSERT_EQ(save.m_nNumGameSlots, 1);
    EXPECT_EQ(std::string(save.SaveFolderName(0, "Name")), "000000007-Name");
    EXPECT_EQ(std::string(save.SaveFolderName(0, " Two words ")), "000000007- Two words");
    EXPECT_TRUE(save.SaveFolderName(1, "Name").IsEmpty()) << "no such record";

    ASSERT_TRUE(Save("000000012-Old"));
    ASSERT_TRUE(Save("Old"));
    save.StartSave(CScreenSave::STATE_STAY);
    ASSERT_EQ(save.m_nNumGameSlots, 3);
    EXPECT_EQ(save.m_nMaxSlotNumber, 12);
    // Records from the highest name down: "Old", then 000000012-Old, then the new-save record.
    EXPECT_EQ(std::string(save.m_aGameSlots[0]->m_fileName), "Old");
    EXPECT_EQ(std::string(save.SaveFolderName(0, "New")), "000000013-New");
    EXPECT_EQ(std::string(save.SaveFolderName(1, "New")), "000000012-New");
    EXPECT_EQ(std::string(save.SaveFolderName(2, "New")), "000000013-New");
}

// Replacing writes the new save whole and only then deletes the old folder.
TEST_F(FrontEndSaves, ReplacingASaveWritesTheNewOneBeforeTheOldGoes) {
    ASSERT_TRUE(Save("000000012-Old"));
    CScreenSave& save = *m_app->m_pEngineSave;
    save.StartSave(CScreenSave::STATE_STAY);
    EXPECT_TRUE(save.SaveGame(0, "New"));
    EXPECT_EQ(Entries(), std::vector<std::string>{"000000012-New"});
    EXPECT_EQ(std::string(m_game->m_saveGameName), "000000012-New");
    char last[64] = {};
    KVGetPrivateProfileString("Game Options", m_game->GetLastSaveKey(), "", last, sizeof last);
    EXPECT_STREQ(last, "000000012-New");

    // A save that cannot be written leaves the old one, in a state that would leave the game.
    save.StartSave(CScreenSave::STATE_QUIT);
    bool saved = true;
    {
        CShortWrites full;
        ASSERT_TRUE(full.Active());
        saved = save.SaveGame(0, "Newer");
    }
    EXPECT_FALSE(saved);
    EXPECT_EQ(Entries(), std::vector<std::string>{"000000012-New"});
    EXPECT_EQ(save.m_bQuitAfterSave, 0) << "a failed save does not leave the game";
    EXPECT_EQ(m_game->m_bGameLoaded, 1);
    EXPECT_EQ(save.m_nNumGameSlots, 2) << "the list stays for another try";
}

// Every forbidden character refuses the name through popupInfo and writes nothing.
TEST_F(FrontEndSaves, AForbiddenCharacterRefusesTheNameAndChangesNothing) {
    CScreenSave& save = *m_app->m_pEngineSave;
    save.StartSave(CScreenSave::STATE_STAY);
    for (const char* name :
         {"a.b", "why?", "c:d", "<x", "y>", "p|q", "st*r", "../up", "back\\slash", "say\"hi\"", "tab\there"}) {
        SCOPED_TRACE(name);
        ASSERT_EQ(luaL_dostring(g_lua, "popped = nil"), LUA_OK);
        EXPECT_FALSE(save.SaveGame(0, name));
        EXPECT_EQ(Lua("popped"), "15729469");
        EXPECT_EQ(save.m_nNumGameSlots, 1);
    }
    EXPECT_TRUE(Entries().empty());
    EXPECT_TRUE(CScreenSave::IsValidSaveName("Village by the well"));
}

// The other campaign kind's saves are not listed, but their numbers are never given again.
TEST_F(FrontEndSaves, TheOtherKindsNumbersAreNeverReused) {
    KVWritePrivateProfileString("Game Options", "Filter Games", "1");
    m_game->LoadOptions();
    ASSERT_TRUE(Save("000000020-Expansion"));
    std::ofstream(SaveRoot() / "000000020-Expansion" / "QMATEMP.bmp") << "BM";
    ASSERT_TRUE(Save("000000009-Base"));
    CScreenSave& save = *m_app->m_pEngineSave;
    save.StartSave(CScreenSave::STATE_STAY);
    ASSERT_EQ(save.m_nNumGameSlots, 2) << "the expansion save is not listed";
    EXPECT_EQ(ListedNames(), "Base");
    EXPECT_EQ(std::string(save.SaveFolderName(1, "Next")), "000000021-Next");
}

// The arena campaign's chapter text is its engine string and the chapter number.
TEST_F(FrontEndSaves, TheCurrentGameInfoNamesTheChapter) {
    CVariable chapter;
    chapter.SetName(CVanGame::CHAPTER_GLOBAL);
    chapter.m_intValue = 3;
    m_game->m_variables.AddKey(chapter);
    m_game->m_bArenaCampaign = 1;
    CScreenSave& save = *m_app->m_pEngineSave;
    save.StartSave(CScreenSave::STATE_STAY);
    const std::string text = Lua("gameSaves.currentGameInfo.chapter");
    EXPECT_EQ(text, std::string(CKorvanEngine::FetchString(CScreenSave::STRREF_ARENA_CHAPTER)) + " 3");
    EXPECT_NE(Lua("gameSaves.currentGameInfo.time"), "nil");
}

// A save in state 0 goes back to the world; in state 1 the next frame leaves for the start
// screen (its state 0) with the game destroyed.
TEST_F(FrontEndSaves, AfterASaveTheStateDecidesWhereThePlayerGoes) {
    CScreenSave& save = *m_app->m_pEngineSave;
    save.StartSave(CScreenSave::STATE_RETURN);
    m_app->SelectEngine(&save);
    EXPECT_TRUE(save.SaveGame(0, "Village"));
    EXPECT_EQ(m_app->m_pActiveEngine, m_app->m_pEngineWorld);
    EXPECT_EQ(Entries(), std::vector<std::string>{"000000007-Village"});

    save.StartSave(CScreenSave::STATE_QUIT);
    m_app->SelectEngine(&save);
    EXPECT_TRUE(save.SaveGame(1, "Later"));
    EXPECT_EQ(m_app->m_pActiveEngine, &save) << "the pictures are taken first";
    save.TimerSynchronousUpdate();
    EXPECT_EQ(m_app->m_pActiveEngine, m_app->m_pEngineStart);
    EXPECT_EQ(m_app->m_pEngineStart->m_nEngineState, 0);
    EXPECT_EQ(m_game->m_bGameLoaded, 0);
    EXPECT_EQ(Entries(), (std::vector<std::string>{"000000007-Village", "000000008-Later"}));
}

// The escape menu pauses a running world and resumes it; opened over a paused world it leaves the
// world paused.
TEST_F(FrontEndSaves, TheEscapeMenuResumesOnlyAWorldItPaused) {
    CScreenWorld& world = *m_app->m_pEngineWorld;
    CScreenOptions& options = *m_app->m_pEngineOptions;
    ASSERT_EQ(world.m_bPaused, 0);
    m_app->SelectEngine(&options);
    EXPECT_TRUE(Shown("ESC_MENU"));
    EXPECT_EQ(world.m_bPaused, 1);
    m_app->SelectEngine(&world);
    EXPECT_EQ(world.m_bPaused, 0);
    EXPECT_FALSE(Shown("ESC_MENU"));

    // Shown again, the area settles before a pause is taken.
    if (CGameArea* area = m_game->GetVisibleArea()) area->m_activationCountdown = 0;
    world.TogglePauseGame(0, 1, 0, 1, 0);
    m_app->SelectEngine(&options);
    m_app->SelectEngine(&world);
    EXPECT_EQ(world.m_bPaused, 1) << "paused before, paused after";

    // Another state leaves the escape menu alone.
    options.m_nEngineState = 1;
    m_app->SelectEngine(&options);
    EXPECT_FALSE(Shown("ESC_MENU"));
}

// Escape in the world, with no order pending and the bar in its resting state, opens the escape
// menu over the paused world; Escape there goes back.
TEST_F(FrontEndSaves, EscapeInTheWorldOpensTheEscapeMenu) {
    CScreenWorld& world = *m_app->m_pEngineWorld;
    m_game->m_cGameSave.m_inputMode = CGameSave::INPUT_MODE_ALL;
    world.GetVirtualKeysFlags()[0] = SDLK_ESCAPE;
    world.OnKeyDown(1);
    EXPECT_EQ(m_app->m_pActiveEngine, m_app->m_pEngineOptions);
    EXPECT_TRUE(Shown("ESC_MENU"));
    EXPECT_EQ(world.m_bPaused, 1);
    CScreenOptions& options = *m_app->m_pEngineOptions;
    options.m_pVirtualKeysFlags[0] = SDLK_ESCAPE;
    options.OnKeyDown(1);
    EXPECT_EQ(m_app->m_pActiveEngine, &world);
    EXPECT_FALSE(Shown("ESC_MENU"));
}

// The quick-load key's load takes the quick save's slot: in a single game at once, and the world
// plays it; in a session through the escape menu's load and the load screen, and the party lobby
// opens on it (the session's start follows from there).
TEST_F(FrontEndSaves, QuickLoadTakesTheQuickSaveAloneAndInASession) {
    CScreenWorld& world = *m_app->m_pEngineWorld;
    auto* lobby = new CScreenMultiPlayer;
    m_app->m_pEngineMultiPlayer = lobby;
    // The slots' names are string references.
    CTlkWriter tlk;
    for (const char* text : {"", "Auto", "Quick", "Final", "Auto2", "Quick2", "Final2"})
        tlk.AddText(text);
    const auto path = m_tree.WriteFile("install/dialog.tlk", tlk.Build());
    ASSERT_TRUE(m_app->m_cTlkTable.AddTlkFile(0, CString(path.c_str())));
    const CString quick = m_game->GetSaveGameName(CVanGame::SAVESLOT_QUICK, 2);
    ASSERT_FALSE(quick.IsEmpty());
    CNetwork& network = m_app->m_cNetwork;
    for (const bool session : {false, true}) {
        SCOPED_TRACE(session ? "session" : "single game");
        network.m_bSessionOpen = session ? 1 : 0;
        network.m_bHosting = session ? 1 : 0;
        // A session's saves are kept apart from a single game's.
        m_game->m_nPartyGold = 150;
        ASSERT_TRUE(Save(quick));
        m_game->m_nPartyGold = 5;
        m_game->m_bGameLoaded = 1;
        m_app->SelectEngine(&world);
        world.QuickLoad();
        network.m_bSessionOpen = 0;
        network.m_bHosting = 0;
        EXPECT_EQ(m_game->m_nPartyGold, 150u);
        EXPECT_EQ(m_game->m_bGameLoaded, 1);
        EXPECT_EQ(m_app->m_pActiveEngine, session ? static_cast<CWarp*>(lobby) : &world);
        EXPECT_FALSE(Shown("ESC_MENU"));
        EXPECT_FALSE(Shown("LOAD"));
    }
}

// Hotkeys: an entry matches only with the same Ctrl state; entry 8 (the lobby) does nothing alone.
TEST_F(FrontEndSaves, EscapeMenuHotkeysMatchKeyAndCtrl) {
    CScreenOptions& options = *m_app->m_pEngineOptions;
    m_app->SelectEngine(&options);
    m_game->m_nCharacters = 2;
    m_game->m_characterPortraits[1] = m_game->m_characterPortraits[0];
    const auto press = [&options](int key, bool ctrl) {
        options.m_bCtrlKeyDown = ctrl ? 1 : 0;
        options.m_pVirtualKeysFlags[0] = key;
        options.OnKeyDown(1);
    };
    m_game->m_keymap.keys[56] = 'k';
    m_game->m_keymap.modifiers[56] = 1;
    m_game->m_keymap.keys[8] = 'm';
    press('k', false);
    EXPECT_EQ(options.m_nSelectedCharacter, 0) << "the entry wants Ctrl";
    press('k', true);
    EXPECT_EQ(options.m_nSelectedCharacter, 1);
    press('m', false);
    EXPECT_EQ(m_app->m_pActiveEngine, &options) << "no lobby outside a session";
    m_game->m_keymap.keys[2] = 'w';
    press('w', false);
    EXPECT_EQ(m_app->m_pActiveEngine, m_app->m_pEngineWorld) << "entry 2 is the world's button";
}

// A refused save or rest shows the session's refusal string and opens nothing; the effect that
// forbids both reaches the player this way.
TEST_F(FrontEndSaves, RefusedSaveAndRestShowTheSessionsReason) {
    CScreenOptions& options = *m_app->m_pEngineOptions;
    m_app->SelectEngine(&options);
    m_game->m_bGameLoaded = 0;
    uint32_t reason = 0;
    ASSERT_FALSE(m_game->CanSaveGame(reason, 0, 0, 1));
    options.SaveGame(CScreenSave::STATE_RETURN);
    EXPECT_EQ(Lua("TEXT_popup_info"), std::to_string(reason));
    EXPECT_TRUE(Shown("POPUP_INFO"));
    EXPECT_EQ(m_app->m_pActiveEngine, &options);
    m_game->m_bGameLoaded = 1;

    uiPop("POPUP_INFO");
    ASSERT_EQ(m_game->CanRestParty(reason, 0), 0);
    options.OnRestButtonClick();
    EXPECT_EQ(Lua("TEXT_popup_info"), std::to_string(reason));
    EXPECT_TRUE(Shown("POPUP_INFO"));
}

// Quitting a tutorial game returns to the start screen in its state 3, any other game in state 0;
// the game is destroyed either way.
TEST_F(FrontEndSaves, QuittingReturnsToTheStartScreenByTheKindOfGame) {
    for (int tutorial : {1, 0}) {
        SCOPED_TRACE(tutorial);
        m_game->m_bGameLoaded = 1;
        m_game->m_bMissionPack = tutorial;
        CScreenOptions& options = *m_app->m_pEngineOptions;
        m_app->SelectEngine(&options);
        options.QuitGame();
        EXPECT_EQ(m_app->m_pActiveEngine, m_app->m_pEngineStart);
        EXPECT_EQ(m_app->m_pEngineStart->m_nEngineState, tutorial ? 3 : 0);
        EXPECT_EQ(m_game->m_bGameLoaded, 0);
        m_app->SelectEngine(m_app->m_pEngineWorld);
    }
}

// The menus' calls through the bindings: the load screen loads only a listed save, the save screen
// checks its index and its name, and a wrong self is refused with the binding's message.
TEST_F(FrontEndSaves, TheMenusCallsThroughTheBindingsKeepToTheList) {
    ASSERT_TRUE(Save("000000007-Village"));
    CLUAConsole::LuaInit();
    m_app->m_pEngineLoad->StartLoad(CScreenLoad::STATE_IN_GAME);
    EXPECT_EQ(Lua("loadScreen:LoadGame('../save/000000007-Village')"), "false");
    EXPECT_EQ(m_app->m_pEngineLoad->m_nEngineState, 2);
    // Deleting and saving answer nothing to Lua: what they did shows in the folder.
    EXPECT_EQ(Lua("(loadScreen:DeleteGame(7))"), "nil");
    EXPECT_EQ(Entries(), std::vector<std::string>{"000000007-Village"});

    m_app->m_pEngineSave->StartSave(CScreenSave::STATE_STAY);
    EXPECT_EQ(Lua("(saveScreen:SaveGame(5, 'Far'))"), "nil");
    EXPECT_EQ(Entries(), std::vector<std::string>{"000000007-Village"}) << "no record 5";
    EXPECT_EQ(Lua("(saveScreen:SaveGame(1, 'a/b'))"), "nil");
    EXPECT_EQ(Lua("popped"), "15729469");
    EXPECT_EQ(Lua("(saveScreen:SaveGame(1, 'Road'))"), "nil");
    EXPECT_EQ(Entries(), (std::vector<std::string>{"000000007-Village", "000000008-Road"})) << "the new-save record";

    const std::string refused = Lua("select(2, pcall(CScreenCreateChar.SetSpriteId, nil, 1))");
    EXPECT_NE(refused.find("invalid 'self' in function 'SetSpriteId'"), std::string::npos) << refused;
    for (const char* global : {"e", "startEngine", "loadScreen", "saveScreen", "optionsScreen"}) {
        lua_pushnil(g_lua);
        lua_setglobal(g_lua, global);
    }
}

// A session's load (the lobby's, a multiplayer game's escape menu) opens the party lobby on the
// loaded game instead of the world: input allowed under the lock, the save's name for the
// clients; a single game's load goes to the world.
TEST_F(FrontEndSaves, ASessionsLoadOpensTheLobbyOnTheLoadedGame) {
    auto* lobby = new CScreenMultiPlayer;
    m_app->m_pEngineMultiPlayer = lobby;
    m_app->m_pEngineConnection = new CScreenConnection;
    CNetwork& network = m_app->m_cNetwork;
    struct Case {
        int state;
        bool session;
        bool inLobby;
    };
    for (const Case& c :
         {Case{CScreenLoad::STATE_LOBBY, true, true}, Case{CScreenLoad::STATE_IN_GAME_MULTIPLAYER, true, true},
          Case{CScreenLoad::STATE_START, false, false}}) {
        SCOPED_TRACE(c.state);
        // A session's saves are kept apart from a single game's.
        network.m_bSessionOpen = c.session ? 1 : 0;
        network.m_bHosting = c.session ? 1 : 0;
        m_game->m_nPartyGold = 150;
        ASSERT_TRUE(Save("000000007-Village"));
        m_game->m_nPartyGold = 5;
        m_game->m_bGameLoaded = 1;
        lobby->m_nEngineState = 0;
        lobby->m_nStartMode = 0;
        m_app->m_pActiveEngine = m_app->m_pEngineWorld;
        CScreenLoad& load = *m_app->m_pEngineLoad;
        load.StartLoad(c.state);
        m_app->SelectEngine(&load);
        network.m_bSessionOpen = c.session ? 1 : 0;
        network.m_bHosting = c.session ? 1 : 0;
        m_game->m_multiplayerSettings.m_arbitrationLockAllowInput = 0;
        EXPECT_EQ(load.LoadListedGame("000000007-Village"), 1);
        network.m_bSessionOpen = 0;
        network.m_bHosting = 0;
        EXPECT_EQ(m_game->m_nPartyGold, 150u) << "the save was loaded";
        if (c.inLobby) {
            EXPECT_EQ(m_app->m_pActiveEngine, lobby);
            EXPECT_EQ(lobby->m_nEngineState, 1);
            EXPECT_EQ(lobby->m_nStartMode, 1);
            EXPECT_EQ(m_game->m_multiplayerSettings.m_arbitrationLockAllowInput, 1);
            EXPECT_STREQ(m_game->m_multiplayerSettings.m_loadedGameName, "Village");
        } else {
            EXPECT_EQ(m_app->m_pActiveEngine, m_app->m_pEngineWorld);
            EXPECT_EQ(lobby->m_nEngineState, 0);
        }
    }
}

namespace {

// The load screen over the platform's cloud: the application's Steam layer connected to the
// stand-in library with cloud storage on, which finishes its loads at once.
class FrontEndCloudSaves : public FrontEndSaves {
  protected:
    void SetUp() override {
        m_fake = m_library.Load(QU_FAKE_STEAM_LIBRARY);
        ASSERT_NE(m_fake, nullptr) << SDL_GetError();
        CFakeSteamLibrary::ConnectApplications(QU_FAKE_STEAM_LIBRARY, [this] { FrontEndSaves::SetUp(); });
        ASSERT_TRUE(m_app->m_cSteam.IsConnected());
    }
    fs::path CloudFolder() const { return m_tree.Home() / "cloudsave"; }
    // A save that only the cloud holds: saved, sent to the cloud with the next frame, and its
    // folder removed again (with the local copy of the cloud's file unless keepFetched).
    void SaveOnlyInTheCloud(const char* name, bool keepFetched) {
        m_game->m_saveGameName = name;
        ASSERT_TRUE(m_game->SaveGame(0, 0, 1, 0));
        m_game->SynchronousUpdate();
        const std::string cloudName = std::string("save_") + name + ".cloud";
        char byte = 0;
        ASSERT_GT(m_fake->GetRemoteFile(cloudName.c_str(), &byte, 1), 0) << "the cloud holds " << name;
        fs::remove_all(SaveRoot() / name);
        if (!keepFetched) {
            fs::remove(CloudFolder() / cloudName);
            fs::remove(CloudFolder() / (cloudName + ".meta"));
        }
    }
    void ForgetScreenGlobals() {
        for (const char* global : {"e", "startEngine", "loadScreen", "saveScreen", "optionsScreen"}) {
            lua_pushnil(g_lua);
            lua_setglobal(g_lua, global);
        }
    }
    CFakeSteamLibrary m_library;
    const FakeSteamControl* m_fake = nullptr;
};

} // namespace

// With cloud saves on, opening the load list makes the save and cloud folders, fetches the
// cloud's saves and brings them into the save folders before listing; with the cloud off for
// the account the list is the folders' alone and no cloud folder is made.
TEST_F(FrontEndCloudSaves, TheLoadListBringsInTheSavesTheCloudKeeps) {
    for (bool cloudOn : {false, true}) {
        SCOPED_TRACE(cloudOn ? "cloud on" : "cloud off");
        m_fake->SetCloudEnabled(true, true);
        SaveOnlyInTheCloud("000000007-Village", false);
        fs::remove_all(SaveRoot());
        fs::remove_all(CloudFolder());
        m_fake->SetCloudEnabled(cloudOn, true);
        m_app->m_pEngineLoad->StartLoad(CScreenLoad::STATE_START);
        EXPECT_EQ(ListedNames(), cloudOn ? "Village" : "");
        EXPECT_EQ(fs::is_directory(SaveRoot()), cloudOn);
        EXPECT_EQ(fs::is_directory(CloudFolder()), cloudOn);
        EXPECT_EQ(fs::exists(SaveRoot() / "000000007-Village" / "KORVAN.gam"), cloudOn);
        EXPECT_FALSE(Shown(CScreenLoad::CLOUD_WAIT_MENU)) << "a finished cloud load is not waited for";
    }
}

// The menus' poll of the cloud load: the state goes to cloudLoadState; once it is done the
// fetched saves come into the folders and the list, and the top slot shows the last four.
TEST_F(FrontEndCloudSaves, TheFinishedCloudLoadRefreshesTheListAndItsTopSlot) {
    for (const char* name :
         {"000000007-Village", "000000008-Road", "000000009-Woods", "000000010-Barrow", "000000011-Inn"})
        ASSERT_TRUE(Save(name)) << name;
    CScreenLoad& load = *m_app->m_pEngineLoad;
    load.StartLoad(CScreenLoad::STATE_START);
    ASSERT_EQ(load.m_nNumGameSlots, 5);
    ASSERT_EQ(load.m_nTopGameSlot, 1);
    // The platform has just fetched a save this list has not seen; the player had scrolled up.
    SaveOnlyInTheCloud("000000012-Bridge", true);
    load.m_nTopGameSlot = 0;
    ASSERT_EQ(Lua("sorted"), "1");

    ASSERT_EQ(luaL_dostring(g_lua, "Vantorix_UpdateCloudSaveState()"), LUA_OK);
    EXPECT_EQ(Lua("cloudLoadState"), "0");
    EXPECT_EQ(load.m_nNumGameSlots, 6);
    EXPECT_EQ(load.m_nTopGameSlot, 2);
    EXPECT_EQ(Lua("#gameSaves.files"), "6");
    EXPECT_EQ(Lua("sorted"), "2") << "the new list is sorted for the menu";
    EXPECT_TRUE(fs::exists(SaveRoot() / "000000012-Bridge" / "KORVAN.gam"));
}

// Without the platform's cloud the poll reports -1 and leaves the list alone.
TEST_F(FrontEndSaves, WithoutACloudThePollReportsNoLoadAndChangesNothing) {
    ASSERT_TRUE(Save("000000007-Village"));
    ASSERT_EQ(luaL_dostring(g_lua, "cloudLoadState = 5 Vantorix_UpdateCloudSaveState()"), LUA_OK);
    EXPECT_EQ(Lua("cloudLoadState"), "-1");
    EXPECT_EQ(Lua("gameSaves"), "nil") << "no list was made";
    EXPECT_EQ(Lua("sorted"), "0");
    EXPECT_EQ(m_app->m_pEngineLoad->m_nNumGameSlots, 0);
}

// The sample's wait for the cloud: its text polls the platform and, the load being done, the
// wait closes over a list that holds the cloud's save.
TEST_F(FrontEndCloudSaves, TheSamplesCloudWaitClosesOnceTheSavesAreIn) {
    ASSERT_TRUE(LoadSampleMenus());
    CLUAConsole::LuaInit();
    m_app->m_pEngineLoad->StartLoad(CScreenLoad::STATE_START);
    EXPECT_EQ(Lua("#gameSaves.files"), "0");
    SaveOnlyInTheCloud("000000007-Village", true);
    uiPush(CScreenLoad::CLOUD_WAIT_MENU);
    ASSERT_TRUE(Shown(CScreenLoad::CLOUD_WAIT_MENU));

    EXPECT_EQ(Lua("cloudSaveWaitText()"), "Fetching the saves kept in the cloud...");
    EXPECT_FALSE(Shown(CScreenLoad::CLOUD_WAIT_MENU));
    EXPECT_EQ(ListedNames(), "Village");
    ForgetScreenGlobals();
}

// The sample's centred menus, the save screen among them, are drawn around the middle of the
// interface: a centred menu is as large as its items reach from its own corner, so a menu laid
// out at the interface's places of its items (the save screen's first form, from 262, 30) was
// drawn shifted right and down by half those places.
TEST_F(FrontEndSaves, TheSamplesCentredMenusAreDrawnAroundTheMiddle) {
    ASSERT_TRUE(LoadSampleMenus());
    const SDL_Rect screen = {0, 0, 1024, 768};
    int centred = 0;
    bool save = false;
    for (int i = 0; i < menuCount; ++i) {
        uiMenu* menu = &menus[i];
        const bool across = menu->align.horizontal == 2, down = menu->align.vertical == 2;
        if (!across && !down) continue;
        SDL_Rect placed{};
        alignWindow(menu, placed, &screen);
        long long left = LLONG_MAX, top = LLONG_MAX, right = LLONG_MIN, bottom = LLONG_MIN;
        for (const uiItem* item = menu->items; item != nullptr; item = item->next) {
            if (item->area.w <= 0 || item->area.h <= 0) continue;
            left = std::min<long long>(left, placed.x + item->area.x);
            top = std::min<long long>(top, placed.y + item->area.y);
            right = std::max<long long>(right, placed.x + item->area.x + item->area.w);
            bottom = std::max<long long>(bottom, placed.y + item->area.y + item->area.h);
        }
        if (left == LLONG_MAX) continue;
        ++centred;
        save = save || std::string(menu->name) == "SAVE";
        if (across)
            EXPECT_LE(std::llabs(left + right - screen.w), 1) << menu->name << " spans " << left << " to " << right;
        if (down)
            EXPECT_LE(std::llabs(top + bottom - screen.h), 1) << menu->name << " spans " << top << " to " << bottom;
    }
    EXPECT_TRUE(save) << "the sample has no centred save screen";
    EXPECT_GT(centred, 10);
}
