// The permissions of the local player and the host's defaults in the options file, and what the
// input modes of cut scenes and dialogues do to the interface, the zoom and the keys' repeat.
#include "WorldTest.h"
#include "app/QuorinLua.h"
#include "core/QuIni.h"
#include "game/ctimerworld.h"
#include "net/cmultiplayersettings.h"
#include "screens/vanscreenworld.h"
#include "ui/ui.h"

#include <gtest/gtest.h>

#include <string>

#include <lua.hpp>

namespace {

class Permissions : public CWorldTest {
  protected:
    // The options file lives in the interface's Lua state: an empty one.
    void SetUp() override {
        // The base class has to run first, since it sets up the world and the game the tests use.
        CWorldTest::SetUp();
        if (g_lua == nullptr) {
            ASSERT_EQ(bootstrapLua(), LUA_OK);
        }
        // A fresh table keeps permission texts written by an earlier test from being loaded here.
        ASSERT_EQ(luaL_dostring(g_lua, "options = {}"), LUA_OK);
    }
    // Builds the defaults as text, one digit for each kind in index order, which is the form the
    // options file uses, so the two compare directly. The player number -1 asks for the defaults
    // instead of a player's own set.
    std::string Defaults() const {
        std::string kinds;
        for (int kind = 0; kind < CGamePermission::TOTAL_PERMISSIONS; ++kind)
            kinds += static_cast<char>('0' + m_game->m_multiplayerSettings.GetPermission(-1, kind));
        return kinds;
    }
};

TEST_F(Permissions, SinglePlayerGrantsEveryKindAndADeathmatchAllButTheRecords) {
    CGamePermission stored;
    // With every stored flag at 0, a 1 read below must come from the rules of the session and not
    // from the set itself.
    stored.SetAll(0);
    for (int kind = 0; kind < CGamePermission::TOTAL_PERMISSIONS; ++kind)
        EXPECT_EQ(stored.GetSinglePermission(kind), 1) << "single player, kind " << kind;
    OpenSession(false);
    EXPECT_EQ(stored.GetSinglePermission(CGamePermission::DIALOG), 0) << "a client's stored flag";
    m_game->m_cGameSave.m_bDeathmatch = 1;
    for (int kind = 0; kind < CGamePermission::TOTAL_PERMISSIONS; ++kind)
        EXPECT_EQ(stored.GetSinglePermission(kind), kind == CGamePermission::CHAR_RECORDS ? 0 : 1) << kind;
    // In a deathmatch the other kinds are granted whatever is stored, so these two show that the
    // range check comes before that rule.
    EXPECT_EQ(stored.GetSinglePermission(8), 0) << "a kind past the eight";
    EXPECT_EQ(stored.GetSinglePermission(-1), 0);
    // A new set has its flags on, yet the records stay refused: the deathmatch rule overrides the
    // stored flag in both directions.
    EXPECT_EQ(CGamePermission().GetSinglePermission(CGamePermission::CHAR_RECORDS), 0);
    m_game->m_cGameSave.m_bDeathmatch = 0;
    EXPECT_EQ(CGamePermission().GetSinglePermission(CGamePermission::MODIFY_CHARS), 1) << "a new set grants all";
}

// "Default Permissions" sets the defaults kind by kind through the settings' rules.
TEST_F(Permissions, TheHostsDefaultPermissionsComeFromTheOptionsFile) {
    OpenSession(true);
    m_game->m_multiplayerSettings.InitializeSettings();
    // The untouched defaults, which the rows with a null expectation must leave as they are.
    const std::string start = Defaults();
    struct Case {
        const char* text;
        const char* defaults;
    };
    // Only a text of exactly eight characters is taken: seven, nine or none change nothing. A
    // character other than '1' counts as 0, so "0x1y0z00" gives "00100000". The kinds also affect
    // each other: in "00000010" the 1 at index 6 switches on the six kinds before it, and only the
    // last stays off.
    const Case cases[] = {
        {"1000000", nullptr},     {"100000011", nullptr},   {"", nullptr},
        {"10000001", "10000001"}, {"00000010", "11111110"}, {"11111111", "11111111"},
        {"0x1y0z00", "00100000"},
    };
    for (const Case& c : cases) {
        // Resets what the row before has set, without which a refused text would be compared with
        // that row's result.
        m_game->m_multiplayerSettings.InitializeSettings();
        KVWritePrivateProfileString("Multiplayer", "Default Permissions", c.text);
        m_game->LoadMultiPlayerPermissions();
        EXPECT_EQ(Defaults(), c.defaults != nullptr ? c.defaults : start) << c.text;
    }
    // And back: the defaults as eight characters, the dialogue pause, the import.
    KVWritePrivateProfileString("Multiplayer", "Pausing Dialog", "1");
    // 12 is 8 + 4, and the load keeps only the bits in IMPORT_ALL. The save further down writes 4,
    // so the 8 is lost on the way.
    KVWritePrivateProfileString("Multiplayer", "Import Character", "12");
    KVWritePrivateProfileString("Multiplayer", "Default Permissions", "10000001");
    m_game->LoadMultiPlayerPermissions();
    EXPECT_EQ(m_game->m_options.m_bForceDialogPause, 1u);
    EXPECT_EQ(m_game->m_multiplayerSettings.m_importingOption, 12 & CMultiplayerSettings::IMPORT_ALL);
    // Blanking the key first makes sure that the text read back was written by the save and is not
    // the one stored above.
    KVWritePrivateProfileString("Multiplayer", "Default Permissions", "");
    m_game->SaveMultiPlayerPermissions();
    char text[16] = {};
    KVGetPrivateProfileString("Multiplayer", "Default Permissions", "", text, sizeof text);
    EXPECT_EQ(std::string(text), "10000001");
    EXPECT_EQ(KVGetPrivateProfileNumber("Multiplayer", "Import Character", -1), 4);

    // Nothing on a client.
    m_app->m_cNetwork.m_bHosting = 0;
    // This text differs from the defaults in force, so finding them unchanged shows that the load
    // did nothing.
    KVWritePrivateProfileString("Multiplayer", "Default Permissions", "11111111");
    m_game->LoadMultiPlayerPermissions();
    EXPECT_EQ(Defaults(), "10000001");
}

// The host's own player never loses a permission.
TEST_F(Permissions, TheHostsOwnPlayerIsAlwaysGranted) {
    OpenSession(true);
    m_game->m_multiplayerSettings.InitializeSettings();
    const int host = m_app->m_cNetwork.FindPlayerLocationByID(HOST_PLAYER, 0);
    // A negative slot must end the test here, because -1 would address the defaults instead of the
    // host's player.
    ASSERT_GE(host, 0);
    // Tries to take the permission away; the call may be made, but the host's flag must still read
    // 1 afterwards.
    m_game->m_multiplayerSettings.SetPermission(host, CGamePermission::PAUSING, 0, 0);
    EXPECT_EQ(m_game->m_multiplayerSettings.GetPermission(host, CGamePermission::PAUSING), 1);
    EXPECT_EQ(m_game->m_singlePlayerPermissions.GetSinglePermission(CGamePermission::PAUSING), 1);
}

class InputModes : public CWorldTest {
  protected:
    void SetUp() override {
        CWorldTest::SetUp();
        // The hidden state belongs to the interface and not to the game built for each test, so it
        // is reset both before and after.
        uiSetHidden(false);
        // Assigned directly, so that the starting mode is in place without any of the effects
        // SetInputMode would have.
        m_game->m_cGameSave.m_inputMode = CGameSave::INPUT_MODE_ALL;
    }
    void TearDown() override {
        uiSetHidden(false);
        CWorldTest::TearDown();
    }
    // Goes through SetInputMode, so the effects of leaving the old mode and entering the new one
    // both take place.
    void Set(uint32_t mode) { m_game->m_cGameSave.SetInputMode(mode); }
    CScreenWorld& World() { return *m_app->GetEngineWorld(); }
};

TEST_F(InputModes, ACutSceneHidesTheInterfaceOnceAndLeavingItShowsItAgain) {
    Set(CGameSave::INPUT_MODE_CUTSCENE);
    EXPECT_TRUE(uiIsHidden());
    EXPECT_EQ(m_app->m_pObjectCursor->m_bVisible, 0);
    Set(CGameSave::INPUT_MODE_CUTSCENE);
    EXPECT_EQ(World().m_nCutSceneHideCount, 1) << "hidden already: not counted twice";
    Set(CGameSave::INPUT_MODE_ALL);
    EXPECT_FALSE(uiIsHidden());
    EXPECT_EQ(World().m_nCutSceneHideCount, 0);
    EXPECT_EQ(m_app->m_pObjectCursor->m_bVisible, 1);
    // An interface the player hid stays hidden after the cut scene.
    uiSetHidden(true);
    Set(CGameSave::INPUT_MODE_CUTSCENE);
    Set(CGameSave::INPUT_MODE_ALL);
    EXPECT_TRUE(uiIsHidden());
}

TEST_F(InputModes, FromTheCutSceneToTheLightOneTheInterfaceStaysHiddenAndTheZoomComesBack) {
    // Both zoom flags start on, so the 0 after the cut scene is a real change in the area, and the
    // light mode has a zoom to bring back.
    m_game->m_bZoomEnabled = 1;
    m_area->m_cVantorix.SetZoomEnabled(1);
    Set(CGameSave::INPUT_MODE_CUTSCENE);
    EXPECT_EQ(m_area->m_cVantorix.m_bZoomEnabled, 0);
    Set(CGameSave::INPUT_MODE_CUTSCENE_LIGHT);
    EXPECT_TRUE(uiIsHidden());
    // The light mode keeps the one hide already counted and adds none of its own, so a single
    // return to normal play is enough to show the interface.
    EXPECT_EQ(World().m_nCutSceneHideCount, 1);
    EXPECT_EQ(m_area->m_cVantorix.m_bZoomEnabled, 1);
    Set(CGameSave::INPUT_MODE_ALL);
    EXPECT_FALSE(uiIsHidden());
}

TEST_F(InputModes, DialoguesSwitchTheKeysRepeatOffUntilTheLastOneEnds) {
    Set(CGameSave::INPUT_MODE_DIALOG_WATCHED);
    EXPECT_EQ(World().m_bKeyRepeatOff, 1);
    Set(CGameSave::INPUT_MODE_DIALOG);
    EXPECT_EQ(World().m_bKeyRepeatOff, 1) << "from one dialogue mode to the other";
    // The keypad (the digits pick replies) repeats as the application's default, and in the
    // world on every event.
    const CKeyInfo& keypad = World().m_keys[CScreenWorld::KEY_ENTRY_KEYPAD_FIRST];
    EXPECT_EQ(keypad.m_nKey, SDLK_KP_1);
    // The keypad entry is held by reference, so the same variable shows the new delay after the
    // mode changes. Checking that it is not 1 yet gives the later check its meaning.
    EXPECT_NE(keypad.m_nRepeatDelay, 1);
    Set(CGameSave::INPUT_MODE_ALL);
    EXPECT_EQ(World().m_bKeyRepeatOff, 0);
    EXPECT_EQ(keypad.m_nRepeatDelay, 1);
    EXPECT_EQ(keypad.m_nRepeatRate, 1);
    EXPECT_FALSE(uiIsHidden()) << "dialogues leave the interface alone";
}

// A cut scene (the light one too) lets a world that a conversation, here or on another machine,
// held still run again; a dialogue mode or normal play leaves it held, and a world the player
// paused stays paused through a cut scene.
TEST_F(InputModes, ACutSceneRunsAWorldAConversationHeldStill) {
    CTimerWorld& timer = m_game->m_worldTimer;
    // `here` picks which of the two conversation flags holds the world, and `runs` says whether
    // the switch to `mode` must release it.
    const struct {
        uint32_t mode;
        bool here;
        bool runs;
    } cases[] = {
        {CGameSave::INPUT_MODE_CUTSCENE, false, true},       {CGameSave::INPUT_MODE_CUTSCENE, true, true},
        {CGameSave::INPUT_MODE_CUTSCENE_LIGHT, false, true}, {CGameSave::INPUT_MODE_CUTSCENE_LIGHT, true, true},
        {CGameSave::INPUT_MODE_DIALOG, true, false},         {CGameSave::INPUT_MODE_ALL, false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mode << (c.here ? " here" : " elsewhere"));
        // Each row starts from a dialogue mode, set directly, so that the switch under test is the
        // first one to have any effect.
        m_game->m_cGameSave.m_inputMode = CGameSave::INPUT_MODE_DIALOG_WATCHED;
        timer.m_active = 0;
        World().m_bPaused = 1;
        // A reference to the chosen flag, so that the row sets, checks and clears the same one.
        uint8_t& held = c.here ? World().m_bPausedForDialog : World().m_bPausedForDialogElsewhere;
        held = 1;
        Set(c.mode);
        EXPECT_EQ(timer.m_active != 0, c.runs);
        EXPECT_EQ(World().m_bPaused, c.runs ? 0 : 1);
        EXPECT_EQ(held, c.runs ? 0 : 1);
        // Rows that leave the world held still have the flag set. It is cleared by hand so that
        // the next row starts with its own flag alone.
        held = 0;
        Set(CGameSave::INPUT_MODE_ALL);
    }
    // The world is stopped and paused as in the rows above, but neither conversation flag is set.
    // Only those flags separate the two cases, so the cut scene must leave the timer and the pause
    // alone.
    timer.m_active = 0;
    World().m_bPaused = 1;
    World().m_bPausedForDialog = 0;
    World().m_bPausedForDialogElsewhere = 0;
    Set(CGameSave::INPUT_MODE_CUTSCENE);
    EXPECT_EQ(timer.m_active, 0) << "paused by the player, not by a conversation";
    EXPECT_EQ(World().m_bPaused, 1);
}

} // namespace
