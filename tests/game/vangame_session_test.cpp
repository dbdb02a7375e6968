/*
 * Checks how a game starts and ends: InitGame sets the clock, permissions, palettes and Lua
 * globals, and DestroyGame empties the party and deletes the area. Many tests first plant wrong
 * values in m_game and then call one or both, so a passing check shows that the call did the work.
 * The Lua state g_lua is shared between tests, so SetUp resets the globals they read. DestroyGame
 * deletes the area, so m_area must not be used after it. The later tests cover progress reports,
 * positional channels, scroll speed and volumes.
 */
#include "LogCapture.h"
#include "WorldTest.h"
#include "audio/QuSoundMixer.h"

#include <gtest/gtest.h>

#include <functional>

#include <lua.hpp>

#include "app/QuorinLua.h"
#include "object/cmachinestates.h"

namespace {

// The world with a Lua state whose game data defines initQuests (counting its runs in
// questsInitialised) and an empty options table.
class GameSession : public CWorldTest {
  protected:
    // The Lua state is created by the first test that finds g_lua null and is then kept, so a test
    // can run on a state that earlier tests have already used.
    void SetUp() override {
        CWorldTest::SetUp();
        if (g_lua == nullptr) {
            ASSERT_EQ(bootstrapLua(), LUA_OK);
        }
        // Setting the globals anew each time keeps tests independent: the quest counter restarts
        // at 0, and combatLog is nil, so a table found there later was made by the game.
        ASSERT_EQ(luaL_dostring(g_lua, "options = {} combatLog = nil questsInitialised = 0 "
                                       "function initQuests() questsInitialised = questsInitialised + 1 end"),
                  LUA_OK);
    }
    // Removes the quest function and the log before the world goes, because g_lua outlives the
    // fixture and would carry them into tests of other fixtures.
    void TearDown() override {
        luaL_dostring(g_lua, "initQuests = nil combatLog = nil");
        CWorldTest::TearDown();
    }
    // Reads a global through the Lua stack and pops it again, so the stack keeps its height. A
    // global that is nil or no number reads as 0, so an expected 0 does not prove that it exists.
    static int LuaInteger(const char* name) {
        lua_getglobal(g_lua, name);
        const int value = static_cast<int>(lua_tointeger(g_lua, -1));
        lua_pop(g_lua, 1);
        return value;
    }
    // Gives the type tag rather than the value, which tells a missing global (LUA_TNIL) from a
    // table. The tag must be read before the pop takes the value off the stack.
    static int LuaType(const char* name) {
        lua_getglobal(g_lua, name);
        const int type = lua_type(g_lua, -1);
        lua_pop(g_lua, 1);
        return type;
    }
};

// Plants a leftover variable, a late clock and a switched-off party AI, then expects InitGame to
// replace all three and to run initQuests exactly once.
TEST_F(GameSession, AGameStartsAtTickOneWithItsScriptAndQuests) {
    CVariable left;
    left.SetName("LEFTOVER");
    left.m_intValue = 3;
    m_game->m_variables.AddKey(left);
    m_game->m_worldTimer.m_gameTime = 50000;
    m_game->m_bPartyAI = 0;
    // The area is made one with day and night so that its light state depends on the clock. With
    // the time back at tick 1 it must show night.
    m_area->m_cVantorix.m_areaType = CAreaFileHeader::TYPE_DAY_NIGHT;
    m_game->InitGame();
    EXPECT_EQ(m_game->m_bGameLoaded, 1);
    EXPECT_EQ(m_game->m_worldTimer.m_gameTime, 1u);
    EXPECT_EQ(m_area->m_cVantorix.m_nLightState, CVantorix::MODE_NIGHT) << "tick 1 is night";
    EXPECT_EQ(m_game->m_variables.FindKey("LEFTOVER"), nullptr);
    EXPECT_EQ(m_game->m_bPartyAI, 1);
    EXPECT_EQ(LuaInteger("aiButtonToggle"), 1);
    EXPECT_EQ(LuaInteger("questsInitialised"), 1);
    EXPECT_EQ(LuaType("combatLog"), LUA_TTABLE);
    // The game's script is an object in the shared table, so a successful lookup of m_gameObjectId
    // shows that InitGame created and registered it.
    CGameObject* script = nullptr;
    ASSERT_EQ(CGameObjectArray::GetShare(m_game->m_gameObjectId, &script), CGameObjectArray::SUCCESS);
    for (int kind = 0; kind < CGamePermission::TOTAL_PERMISSIONS; ++kind)
        EXPECT_EQ(m_game->m_singlePlayerPermissions.m_permissions[kind], 1) << kind;
}

// A game loaded after the party fell starts clean: the death sequence, its counters and the
// held input of the last game's end are gone, so a living party is not ended again.
TEST_F(GameSession, AGameAfterThePartyFellStartsClean) {
    // The first asserts make sure that the death sequence is really under way. Without them the
    // zeros expected after the new start would prove nothing.
    m_game->ReadyCharacterTerminationSequence();
    ASSERT_EQ(m_game->m_bTerminationSequence, 1);
    ASSERT_GT(m_game->m_nPartyTerminationCountdown, 0);
    ASSERT_EQ(m_game->m_cGameSave.m_bPartyDeath, 1);
    m_game->DestroyGame(0, 0);
    // DestroyGame deleted the area, so the fixture's pointer is cleared before anything can follow
    // it.
    m_area = nullptr;
    m_game->InitGame();
    EXPECT_EQ(m_game->m_bTerminationSequence, 0);
    EXPECT_EQ(m_game->m_nPartyTerminationCountdown, 0);
    EXPECT_EQ(m_game->m_cGameSave.m_bPartyDeath, 0);
    EXPECT_EQ(m_game->m_cGameSave.m_nPartyDeathCounter, 0);
    EXPECT_EQ(m_game->m_cGameSave.m_inputMode, 0xFFFFFFFFu);
}

// A game starts with its two range palettes cut from rows 54 and 65 of the gradients "MPALETTE",
// no global tint and a fade of one frame.
TEST_F(GameSession, AGameStartsWithItsRangePalettesUntintedAndFadingIn) {
    // Each pixel encodes its own place: red is the row, green the column and blue a fixed 0x11.
    // Column 3 of row 54 is 0x360311, so a palette entry shows which pixel it came from. A height
    // of 70 makes rows 54 and 65 exist.
    CBmpImage gradients;
    gradients.width = 12;
    gradients.height = 70;
    gradients.bits = 24;
    for (int y = 0; y < gradients.height; ++y)
        for (int x = 0; x < gradients.width; ++x)
            gradients.pixels.push_back(static_cast<uint32_t>(y << 16 | x << 8 | 0x11));
    const CImageBytes bytes = CBmpWriter::Build(gradients);
    constexpr int BITMAP_TYPE = 1;
    ServeImage("MPALETTE", BITMAP_TYPE, std::vector<unsigned char>(bytes.begin(), bytes.end()));
    // The game binds the gradients again on their next use.
    m_game->m_rangeGradients.SetResRef(CResRef());
    // The video mode is a local object lent to the game for the one InitGame call. Its tint starts
    // at 0x102030, so the white 0xFFFFFF expected later must have been set by InitGame.
    CVidMode mode(64, 64, false, false);
    mode.m_nGlobalTintColor = 0x102030;
    m_app->m_cVideo.m_pCurrentVidMode = &mode;
    // NUM_FADE_FRAMES is static and InitGame changes it to 1, so the old value is saved here and
    // put back for the tests that follow.
    const uint8_t fadeFrames = CVidMode::NUM_FADE_FRAMES;
    m_game->InitGame();
    // The pointer is taken back right after the call. An ASSERT that fails further down leaves the
    // test at once and would otherwise leave the application pointing at a dead local.
    m_app->m_cVideo.m_pCurrentVidMode = nullptr;
    EXPECT_EQ(mode.m_nGlobalTintColor, 0xFFFFFFu);
    EXPECT_EQ(CVidMode::NUM_FADE_FRAMES, 1);
    EXPECT_EQ(mode.m_nFade, 0);
    CVidMode::NUM_FADE_FRAMES = fadeFrames;
    const struct {
        CVidPalette* palette;
        int row;
    } cases[] = {{&m_game->m_rangePalette54, 54}, {&m_game->m_rangePalette65, 65}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        EXPECT_EQ(c.palette->m_nType, CVidPalette::TYPE_RANGE);
        ASSERT_NE(c.palette->m_pPalette, nullptr);
        // Column x of the gradient row lands in entry RANGE_FIRST_ENTRY + x. For the first
        // palette, entry RANGE_FIRST_ENTRY + 3 must read red 54, green 3, blue 0x11.
        for (int x = 0; x < CVidPalette::RANGE_SIZE; ++x) {
            const tagRGBQUAD& entry = c.palette->m_pPalette[CVidPalette::RANGE_FIRST_ENTRY + x];
            EXPECT_EQ(entry.rgbRed, c.row) << x;
            EXPECT_EQ(entry.rgbGreen, x);
            EXPECT_EQ(entry.rgbBlue, 0x11);
        }
    }
}

// All permissions are zeroed before each start, so a 1 can only come from InitGame. The host gets
// LEADER and PURCHASING, while a client keeps the planted 0 because InitGame grants it nothing.
TEST_F(GameSession, PermissionsAreGrantedOnlyOutsideASessionOrOnTheHost) {
    for (bool hosting : {false, true}) {
        SCOPED_TRACE(hosting);
        m_game->m_singlePlayerPermissions.SetAll(0);
        OpenSession(hosting);
        m_game->InitGame();
        EXPECT_EQ(m_game->m_singlePlayerPermissions.m_permissions[CGamePermission::LEADER], hosting ? 1 : 0);
        EXPECT_EQ(m_game->m_singlePlayerPermissions.m_permissions[CGamePermission::PURCHASING], hosting ? 1 : 0);
        m_game->DestroyGame(0, 0);
    }
}

// Covers two ways to fail: a function that raises an error when it runs, and no function at all,
// so that nil is called. Loading either snippet succeeds; the failure comes only inside InitGame,
// which must log it and carry on.
TEST_F(GameSession, AFailingQuestScriptIsLoggedAndTheGameStillStarts) {
    for (const char* quests : {"function initQuests() error('no quests here') end", "initQuests = nil"}) {
        SCOPED_TRACE(quests);
        ASSERT_EQ(luaL_dostring(g_lua, quests), LUA_OK);
        // The capture has to exist before InitGame runs, since the failure is logged during that
        // call. Each pass has its own, so the second does not lean on the text of the first.
        CLogCapture log;
        m_game->InitGame();
        EXPECT_TRUE(log.HasPart("initQuests()"));
        EXPECT_EQ(m_game->m_bGameLoaded, 1);
        EXPECT_EQ(LuaType("combatLog"), LUA_TTABLE);
    }
}

// The party is filled by hand with one member in slot 0, and the icon fields get values unlike
// their resting ones, so every reset checked below is visible.
TEST_F(GameSession, EndingAGameEmptiesThePartyAndKeepsTheContainer) {
    m_game->InitGame();
    CGameSprite* member = Make<CGameSprite>(CPoint(100, 100));
    // The id is copied while the member lives. DestroyGame deletes the object, so reading it
    // through the pointer afterwards would touch freed memory.
    const int32_t id = member->m_id;
    m_game->m_characterPortraits[0] = id;
    m_game->m_characterFixedOrder[0] = id;
    m_game->m_nCharacters = 1;
    m_game->m_iContainer = 77;
    m_game->m_iconIndex = 5;
    m_game->m_iconCursor = 3;
    m_game->DestroyGame(0, 0);
    m_area = nullptr; // deleted with the game
    CGameObject* gone = nullptr;
    EXPECT_NE(CGameObjectArray::GetShare(id, &gone), CGameObjectArray::SUCCESS);
    for (int slot = 0; slot < CVanGame::MAX_PARTY; ++slot) {
        EXPECT_EQ(m_game->m_characterPortraits[slot], -1);
        EXPECT_EQ(m_game->m_characterFixedOrder[slot], -1);
    }
    EXPECT_EQ(m_game->GetProtagonist(), -1);
    EXPECT_EQ(m_game->m_nCharacters, 0);
    // The two icon fields rest at different values: the index at -1, the cursor at 255.
    EXPECT_EQ(m_game->m_iconIndex, -1);
    EXPECT_EQ(m_game->m_iconCursor, 255);
    EXPECT_EQ(m_game->m_iContainer, 77) << "only construction clears it";
    EXPECT_EQ(m_game->m_bGameLoaded, 0);
    EXPECT_EQ(m_game->m_bInDestroyGame, 0);
    EXPECT_EQ(m_game->GetVisibleArea(), nullptr);
    EXPECT_EQ(m_app->m_pEngineWorld->m_bPaused, 1) << "the world is paused while the game ends";
}

// Whatever a game set up of its own ends with it, so that the next game of the run starts as the
// first one does: its protagonist and the ids it kept (names of other objects once the object
// table is clean), a time stop and the looks of the screen, a cut scene, the requests the world
// screen had still to serve, the expansion's progress, the store in use, and the conversation
// states of the machines, without which no conversation of the next game could start.
TEST_F(GameSession, EndingAGameEndsWhatItSetUp) {
    // One row for each kind of state: leave plants it in a running game and ended tells whether it
    // is back at rest. A new member that must not outlive its game needs both, with a planted
    // value unlike the resting one.
    struct CCase {
        const char* what;
        std::function<void(CVanGame&)> leave;
        std::function<bool(const CVanGame&)> ended;
    };
    const CCase cases[] = {
        {"the protagonist", [](CVanGame& g) { g.m_protagonist = 2005; },
         [](const CVanGame& g) { return g.m_protagonist == -1; }},
        {"the feedback kept", [](CVanGame& g) { g.FeedBack(CVanGame::FEEDBACK_GOLD, 40); },
         [](const CVanGame& g) { return g.m_feedback.IsEmpty(); }},
        {"the stored party locations",
         [](CVanGame& g) {
             g.m_partyLocations.push_back({CResRef("AR0100"), CPoint(4, 5)});
             g.m_pocketPlaneLocations.push_back({CResRef("AR0100"), CPoint(4, 5)});
         },
         [](const CVanGame& g) { return g.m_partyLocations.empty() && g.m_pocketPlaneLocations.empty(); }},
        {"the piles in transit",
         [](CVanGame& g) {
             g.m_transitionPiles.emplace_back();
             g.m_transitionPilesArea = "AR0200";
             g.m_transitionPilesPoint = CPoint(30, 40);
         },
         [](const CVanGame& g) {
             // Both the area name and the point must be cleared with the piles. The point rests at
             // (0, 0), unlike the group's target below, which rests at (-1, -1).
             return g.m_transitionPiles.empty() && g.m_transitionPilesArea.IsEmpty() &&
                    g.m_transitionPilesPoint == CPoint(0, 0);
         }},
        {"a time stop and the looks of the screen",
         [](CVanGame& g) {
             g.m_nTimeStop = 90;
             g.m_timeStopCasterId = 2003;
             g.m_timeStopArea = CResRef("AR0100");
             g.m_bTimeStopGreyscale = 1;
             g.m_bSecondTone = 1;
             g.m_nAreaGreyCounter = 5;
             g.m_nSepiaToneCounter = 5;
         },
         [](const CVanGame& g) {
             // Ids rest at -1, area names are invalid when empty, and counters and flags rest at
             // 0, so each member is compared with its own resting value.
             return g.m_nTimeStop == 0 && g.m_timeStopCasterId == -1 && !g.m_timeStopArea.IsValid() &&
                    g.m_bTimeStopGreyscale == 0 && g.m_bSecondTone == 0 && g.m_nAreaGreyCounter == 0 &&
                    g.m_nSepiaToneCounter == 0;
         }},
        {"the group's target",
         [](CVanGame& g) {
             g.m_groupTargetPoint = CPoint(7, 8);
             g.m_groupTargetId = 2004;
         },
         [](const CVanGame& g) { return g.m_groupTargetPoint == CPoint(-1, -1) && g.m_groupTargetId == -1; }},
        {"a cut scene",
         [](CVanGame& g) {
             g.m_bInCutSceneMode = 1;
             g.m_nInterfaceState = CVanGame::INTERFACE_STATE_CUTSCENE;
             g.m_bCutSceneBreak = 1;
         },
         [](const CVanGame& g) {
             return g.m_bInCutSceneMode == 0 && g.m_nInterfaceState == 0 && g.m_bCutSceneBreak == 0;
         }},
        {"the requests for the world screen",
         [](CVanGame& g) {
             g.m_nRequestedSaveSlot = CVanGame::SAVESLOT_QUICK;
             g.m_nChapterScreen = 2;
             g.m_chapterText = CResRef("CHPTXT2");
             g.m_pendingTextScreen = CResRef("TEXT01");
             g.m_leaveAreaLuaResRef = CResRef("PICTURE");
         },
         [](const CVanGame& g) {
             // The save slot and the chapter screen use -1 for no request, so a reset to 0 would
             // fail this check.
             return g.m_nRequestedSaveSlot == -1 && g.m_nChapterScreen == -1 && !g.m_chapterText.IsValid() &&
                    !g.m_pendingTextScreen.IsValid() && !g.m_leaveAreaLuaResRef.IsValid();
         }},
        {"the rest's state",
         [](CVanGame& g) {
             g.m_bDreamShown = 1;
             g.m_bHealIncomplete = 1;
         },
         [](const CVanGame& g) { return g.m_bDreamShown == 0 && g.m_bHealIncomplete == 0; }},
        {"the expansion's progress",
         [](CVanGame& g) {
             g.m_bExpansionStarted = 1;
             g.m_bAddInAreasIntegrated = 1;
         },
         [](const CVanGame& g) { return g.m_bExpansionStarted == 0 && g.m_bAddInAreasIntegrated == 0; }},
        {"the region outlines", [](CVanGame& g) { g.m_bShowRegions = 1; },
         [](const CVanGame& g) { return g.m_bShowRegions == 0; }},
        {"the store in use",
         [](CVanGame& g) {
             g.m_bStoreInUse = 1;
             g.m_nStoreInUsePlayerId = 3;
         },
         [](const CVanGame& g) { return g.m_bStoreInUse == 0 && g.m_nStoreInUsePlayerId == 0; }},
        {"a conversation's machine states",
         [](CVanGame& g) { g.m_machineStates.m_modes[0] = CMachineStates::INPUT_MODE_LEAD; },
         [](const CVanGame& g) { return g.m_machineStates.CheckValidForDialog(2000); }},
    };
    // All the rows are planted in the same game before it is ended once, so their resets must also
    // work together.
    m_game->InitGame();
    for (const CCase& c : cases)
        c.leave(*m_game);
    m_game->DestroyGame(0, 0);
    m_area = nullptr;
    // The checks run only after the next start, so they see what a new game would see. It does not
    // matter whether DestroyGame or InitGame did the reset.
    m_game->InitGame();
    for (const CCase& c : cases)
        EXPECT_TRUE(c.ended(*m_game)) << c.what << " outlives its game";
}

// The two arguments choose what happens to the bar. With progressOnly set it advances by nine
// steps and keeps its target, whatever loadingScreen says. With only loadingScreen set, counter
// and target both become PROGRESSBAR_GAME_ADDITIONAL. With neither, the bar is untouched.
TEST_F(GameSession, EndingAGameShowsProgressAsItIsAsked) {
    struct CCase {
        uint8_t loadingScreen;
        uint8_t progressOnly;
        int32_t progress; // the bar's counter afterwards, from 1000
        int32_t target;   // the bar's target afterwards, from 7
    };
    const int32_t steps = 9 * static_cast<int32_t>(CVanGame::PROGRESSBAR_DESTROY_STEP);
    const CCase cases[] = {
        {1, 0, static_cast<int32_t>(CVanGame::PROGRESSBAR_GAME_ADDITIONAL),
         static_cast<int32_t>(CVanGame::PROGRESSBAR_GAME_ADDITIONAL)},
        {0, 1, 1000 + steps, 7},
        {1, 1, 1000 + steps, 7},
        {0, 0, 1000, 7},
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.loadingScreen) << int(c.progressOnly));
        m_game->InitGame();
        CProgressBar& bar = m_app->m_cProgressBar;
        // The bar is set after InitGame and right before DestroyGame, so only the ending can
        // change it. From 1000 the nine steps must give 1000 + steps, and the bar must stay
        // hidden.
        bar.m_nActionProgress = 1000;
        bar.m_nActionTarget = 7;
        bar.m_bShown = 0;
        m_game->DestroyGame(c.loadingScreen, c.progressOnly);
        m_area = nullptr;
        EXPECT_EQ(bar.m_nActionProgress, c.progress);
        EXPECT_EQ(bar.m_nActionTarget, c.target);
        EXPECT_EQ(bar.m_bShown, 0);
    }
    // The bar's own steps fill it: nine of them come to just under its target.
    EXPECT_LE(steps, static_cast<int32_t>(CVanGame::PROGRESSBAR_GAME_ADDITIONAL));
}

TEST_F(GameSession, ProgressReachesThePlayersAtMostOnceASecond) {
    OpenSession(true);
    // Messages sent while the session opened are dropped, so the count below holds progress
    // reports only.
    ClearSentMessages();
    // Puts the last report two seconds back, so the first call may send at once. That call starts
    // a new second, and the next one falls inside it.
    m_game->m_lastProgressNetworkTick = SDL_GetTicks() - 2000;
    m_game->ProgressBarCallback(10, 0);
    m_game->ProgressBarCallback(10, 0);
    EXPECT_EQ(SentMessages().size(), 1u) << "the second report comes within the second";
    // The limit applies to the network only: both reports advance the local bar, 10 + 10 = 20. The
    // remainder ignores whole thousands already in the counter.
    EXPECT_EQ(m_app->m_cProgressBar.m_nActionProgress % 1000, 20);
}

TEST_F(GameSession, PositionalChannelsAndTheAIButton) {
    struct CCase {
        int channel;
        int positional;
    };
    // The samples sit on both sides of each change: 1 and 2, 5 and 6, 15 and 16, 17 and 18, 20 and
    // 21. Channel -1 must answer 0 as well.
    const CCase cases[] = {{0, 0},  {1, 0},  {2, 1},  {5, 0},  {6, 1},  {12, 1}, {15, 1},
                           {16, 0}, {17, 0}, {18, 1}, {20, 1}, {21, 0}, {-1, 0}};
    for (const CCase& c : cases)
        EXPECT_EQ(CVanGame::Is3DSound(c.channel), c.positional) << c.channel;

    // ToggleAI returns the new state, not the old one, and copies it to the Lua global
    // aiButtonToggle, so from 1 the calls give 0 and then 1.
    m_game->m_bPartyAI = 1;
    EXPECT_EQ(m_game->ToggleAI(), 0);
    EXPECT_EQ(LuaInteger("aiButtonToggle"), 0);
    EXPECT_EQ(m_game->ToggleAI(), 1);
    EXPECT_EQ(m_game->m_bPartyAI, 1);
    EXPECT_EQ(LuaInteger("aiButtonToggle"), 1);
}

TEST_F(GameSession, TheExtendedNightAndTheScrollSpeedFollowTheAreas) {
    EXPECT_EQ(m_game->ExtendedDayNightAreaActive(), 0);
    // The value 0x40 in the area header turns the answer to 1; this is a different field from the
    // area type used for the light state.
    m_area->m_header.m_areaType = 0x40;
    EXPECT_EQ(m_game->ExtendedDayNightAreaActive(), 1);
    m_game->m_options.m_scrollSpeed = 40;
    m_game->m_options.m_nKeyBoardScrollAmount = 90;
    EXPECT_EQ(m_game->GetScrollSpeed(), 40);
    // While the area's key scroll state is set, the keyboard amount 90 replaces the general speed
    // 40.
    m_area->m_nKeyScrollState = 3;
    EXPECT_EQ(m_game->GetScrollSpeed(), 90);
}

TEST_F(GameSession, VolumesGoToTheirChannels) {
    // OpenAL Soft reads this variable when it starts, so it must be set before Initialize. The
    // null driver needs no sound device, and the last argument 0 keeps a choice already made in
    // the environment.
    setenv("ALSOFT_DRIVERS", "null", 0);
    CSoundMixer* mixer = m_app->GetSoundMixer();
    ASSERT_NE(mixer, nullptr);
    ASSERT_TRUE(mixer->Initialize(8, 21));
    // The four volumes differ, so a slider sent to the wrong channel shows up. Dialogue must reach
    // channels 7 and 0, effects 13 and 5, and ambient sound 16 and 1.
    m_game->m_options.m_soundMusicVolume = 11;
    m_game->m_options.m_soundDialogVolume = 22;
    m_game->m_options.m_soundFXVolume = 33;
    m_game->m_options.m_soundAmbientVolume = 44;
    m_game->ApplyVolumeSliders();
    EXPECT_EQ(mixer->GetMusicVolume(), 11);
    EXPECT_EQ(mixer->GetChannelVolumeInit(7), 22);
    EXPECT_EQ(mixer->GetChannelVolumeInit(13), 33);
    EXPECT_EQ(mixer->GetChannelVolumeInit(16), 44);
    EXPECT_EQ(mixer->GetChannelVolumeInit(0), 22);
    EXPECT_EQ(mixer->GetChannelVolumeInit(5), 33);
    EXPECT_EQ(mixer->GetChannelVolumeInit(1), 44);
    mixer->CleanUp();
}

} // namespace
