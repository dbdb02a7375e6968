/*
 * Checks how CVanGame turns the entries of the Lua table `options` into the fields of `m_options`,
 * and how it writes them back. A test puts text under a section and key, calls LoadOptions and
 * reads the fields; the saving test runs the same path in reverse and then loads into a second
 * game. The Lua state and the engine mode are globals shared by the tests, so the fixture resets
 * them around each one. Loading also reaches outside the options object, into Lua globals for the
 * message box and into the application for the smooth tiles.
 */
#include "game/vangame.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include <lua.hpp>

#include "app/QuorinLua.h"
#include "app/ckorvanquorin.h"
#include "core/QuIni.h"

namespace {

class SessionOptions : public ::testing::Test {
  protected:
    void SetUp() override {
        // The Lua state is created once and kept, so later tests in the same process find it ready
        // and only have their data cleared.
        if (g_lua == nullptr) {
            ASSERT_EQ(bootstrapLua(), LUA_OK);
        }
        // Setting the message box globals to nil means that a 175 read later must have been put
        // there by LoadOptions and not left by an earlier test.
        ASSERT_EQ(luaL_dostring(g_lua, "options = {} worldMessageBoxTop = nil worldMessageBoxClickedOnce = nil"),
                  LUA_OK);
        CQuorin::ENGINE_MODE = 0;
    }
    void TearDown() override { CQuorin::ENGINE_MODE = 0; }
    // Gives a missing key a visible text, so that a test can compare for absence and no
    // std::string is built from a null pointer.
    static std::string Option(const char* section, const char* key) {
        const char* value = GetPrivateProfileObject(section, key);
        return value != nullptr ? value : "(absent)";
    }
    // A global that is nil or no number reads as 0, so a 0 from here does not tell an unset global
    // from a stored zero.
    static int LuaNumber(const char* name) {
        lua_getglobal(g_lua, name);
        const int value = static_cast<int>(lua_tointeger(g_lua, -1));
        // The read leaves the value on the stack, and this pop keeps the shared state's stack
        // level across calls.
        lua_pop(g_lua, 1);
        return value;
    }
    using Field = std::function<uint32_t(const CGameOptions&)>;
};

TEST_F(SessionOptions, AnEmptyOptionsTableGivesTheDefaults) {
    CVanGame game;
    game.LoadOptions();
    const CGameOptions& o = game.m_options;
    // The fields differ in width and type, so each row carries a small getter that converts its
    // field to uint32_t, and one loop can compare them all.
    struct Case {
        const char* what;
        Field field;
        uint32_t expected;
    };
    const Case cases[] = {
        {"Combat UI", [](const CGameOptions& o) { return o.m_nCombatUI; }, 1},
        {"Memory Level", [](const CGameOptions& o) { return o.m_gore; }, 1},
        {"Mouse Scroll Speed", [](const CGameOptions& o) { return o.m_scrollSpeed; }, 40},
        {"GUI Feedback Level", [](const CGameOptions& o) { return o.m_guiFeedBackLevel; }, 5},
        {"Locator Feedback Level", [](const CGameOptions& o) { return o.m_locatorFeedBackLevel; }, 3},
        {"Bored Timeout", [](const CGameOptions& o) { return o.m_nBoredTime; }, 3000},
        {"Effect Text Level", [](const CGameOptions& o) { return o.m_nEffectTextLevel; }, 62},
        {"Area Effects Density", [](const CGameOptions& o) { return uint32_t{o.m_nAreaEffectsDensity}; }, 100},
        {"Tiles Precache Percent", [](const CGameOptions& o) { return uint32_t{o.m_nTilesPrecachePercent}; }, 100},
        {"No Difficulty Based XP Bonus", [](const CGameOptions& o) { return o.m_bNoDifficultyBasedXPBonus; }, 1},
        {"Nightmare Bonus Gold", [](const CGameOptions& o) { return o.m_bNightmareBonusGold; }, 0},
        {"Show Black Space", [](const CGameOptions& o) { return o.m_bShowBlackSpace; }, 1},
        {"Hotkeys On Tooltips", [](const CGameOptions& o) { return o.m_bHotkeysOnToolTips; }, 1},
        {"Smart Radius", [](const CGameOptions& o) { return o.m_nSmartRadius; }, 0},
        {"Disable Banters", [](const CGameOptions& o) { return o.m_bDisableBanters; }, 1},
        {"Enable Chat Menu", [](const CGameOptions& o) { return o.m_bEnableChatMenu; }, 1},
        {"Short Pregen Description", [](const CGameOptions& o) { return o.m_bShortPregenDescription; }, 1},
        {"3D animations", [](const CGameOptions& o) { return o.m_bUse3dAnimations; }, 1},
        {"combat song", [](const CGameOptions& o) { return o.m_bCombatSong; }, 1},
        {"Automated Faster Blur", [](const CGameOptions& o) { return o.m_automatedThreshold[13]; }, 70},
        {"first automated state", [](const CGameOptions& o) { return o.m_automatedState[0]; }, 1},
        {"eighth automated state", [](const CGameOptions& o) { return o.m_automatedState[7]; }, 1},
        {"last automated state", [](const CGameOptions& o) { return o.m_automatedState[13]; }, 0},
    };
    // EXPECT carries on after a mismatch, so one run reports every wrong default by its label.
    for (const Case& c : cases)
        EXPECT_EQ(c.field(o), c.expected) << c.what;
    // The message box's position is kept in a Lua global, not in `m_options`, so it is read from
    // there.
    EXPECT_EQ(LuaNumber("worldMessageBoxTop"), 175);
    EXPECT_EQ(LuaNumber("worldMessageBoxClickedOnce"), 0);

    // The same object is loaded again under another engine mode. The experience bonus flag was 1
    // after the first load, so the 0 below shows that this default depends on the mode and is set
    // afresh by each load.
    CQuorin::ENGINE_MODE = 2;
    game.LoadOptions();
    EXPECT_EQ(game.m_options.m_bNoDifficultyBasedXPBonus, 0u);
    EXPECT_EQ(game.m_options.m_bNightmareBonusXP, 1u);
}

// A bad value is not always clamped, nor does it always fall back to the default of a missing key.
// A mouse scroll speed of 200 becomes 36, while 150 is kept and text that is no number gives 40,
// the same as an empty table.
TEST_F(SessionOptions, ValuesOutOfRangeTakeTheirReplacements) {
    struct Case {
        const char* section;
        const char* key;
        const char* value;
        Field field;
        uint32_t expected;
    };
    // The two precache rows show the order of the steps: 300 ends as 44, which is 300 - 256, so
    // the value is cut to eight bits before the upper limit is applied. 101 fits in eight bits and
    // is brought down to 100. Weather has no such limit at 7 and keeps the number as it is.
    const Case cases[] = {
        {"Game Options", "Mouse Scroll Speed", "200", [](const CGameOptions& o) { return o.m_scrollSpeed; }, 36},
        {"Game Options", "Mouse Scroll Speed", "150", [](const CGameOptions& o) { return o.m_scrollSpeed; }, 150},
        {"Game Options", "Keyboard Scroll Speed", "10", [](const CGameOptions& o) { return o.m_nKeyBoardScrollAmount; },
         36},
        {"Game Options", "GUI Feedback Level", "0", [](const CGameOptions& o) { return o.m_guiFeedBackLevel; }, 5},
        {"Game Options", "Command Sounds Frequency", "4",
         [](const CGameOptions& o) { return o.m_nCommandSoundsFrequency; }, 2},
        {"Game Options", "Area Effects Density", "20",
         [](const CGameOptions& o) { return uint32_t{o.m_nAreaEffectsDensity}; }, 100},
        {"Game Options", "Area Effects Refresh Probability", "251",
         [](const CGameOptions& o) { return uint32_t{o.m_nAreaEffectsRefreshProb}; }, 100},
        {"Game Options", "Tiles Precache Percent", "300",
         [](const CGameOptions& o) { return uint32_t{o.m_nTilesPrecachePercent}; }, 44},
        {"Game Options", "Tiles Precache Percent", "101",
         [](const CGameOptions& o) { return uint32_t{o.m_nTilesPrecachePercent}; }, 100},
        {"Game Options", "Bored Timeout", "0", [](const CGameOptions& o) { return o.m_nBoredTime; }, 3000},
        {"Game Options", "Tutorial State", "7", [](const CGameOptions& o) { return o.m_nTutorialState; }, 1},
        {"Game Options", "Weather", "7", [](const CGameOptions& o) { return o.m_bWeatherEnabled; }, 7},
        {"Graphics", "Backend", "2", [](const CGameOptions& o) { return o.m_bAlternateBackend; }, 0},
        {"Graphics", "Backend", "1", [](const CGameOptions& o) { return o.m_bAlternateBackend; }, 1},
        {"Game Options", "Enhanced Path Finding", "1", [](const CGameOptions& o) { return o.m_bEnhancedPathSearch; },
         1},
        {"Game Options", "Mouse Scroll Speed", "fast", [](const CGameOptions& o) { return o.m_scrollSpeed; }, 40},
    };
    for (const Case& c : cases) {
        // A new game for each row keeps a value loaded by one row from passing for the result of
        // the next.
        CVanGame game;
        KVWritePrivateProfileString(c.section, c.key, c.value);
        game.LoadOptions();
        EXPECT_EQ(c.field(game.m_options), c.expected) << c.key << " " << c.value;
        // Several rows share a key, and the check after the loop needs a table without leftovers,
        // so each row takes its own entry out again.
        KVRemovePrivateProfileObject(c.section, c.key);
    }

    // The memory level counts only while the memory may be shown.
    CVanGame game;
    // Level 1 is also what an empty table gives, so the 0 expected below can only come from the
    // access key.
    KVWritePrivateProfileString("Game Options", "Memory Level", "1");
    KVWritePrivateProfileString("Game Options", "Memory Access", "0");
    game.LoadOptions();
    EXPECT_EQ(game.m_options.m_gore, 0u);
}

TEST_F(SessionOptions, NearestNeighbourScalingTurnsTheSmoothTilesOff) {
    // LoadOptions is not handed the application but changes its flag, so the application has to
    // exist before the load.
    CKorvanQuorin app;
    CVanGame game;
    KVWritePrivateProfileString("Graphics", "Use Nearest Neighbour Scaling", "1");
    game.LoadOptions();
    EXPECT_EQ(app.m_bSmoothTiles, 0);
    // Loading a 0 must switch the tiles back on: the flag is the opposite of the setting and is
    // written in both directions, not only cleared.
    KVWritePrivateProfileString("Graphics", "Use Nearest Neighbour Scaling", "0");
    game.LoadOptions();
    EXPECT_EQ(app.m_bSmoothTiles, 1);
}

TEST_F(SessionOptions, SavedOptionsLoadBackTheSame) {
    CVanGame game;
    // Loading first fills the fields this test does not touch with their defaults, so the save
    // works on a complete set.
    game.LoadOptions();
    CGameOptions& o = game.m_options;
    // The values are chosen to differ from the defaults where those are known, such as 77 against
    // 40 and 60 against 100. A load that missed the saved keys would therefore fail the checks
    // below.
    o.m_scrollSpeed = 77;
    o.m_nCombatUI = 0;
    o.m_nTilesPrecachePercent = 60;
    o.m_bShowBlackSpace = 0;
    o.m_bDisableCosmeticAttacks = 1;
    o.m_bEnableChatMenu = 0;
    o.m_nAutoPauseState = 0x41;
    // SaveOptions takes the box's position from this global, so the change has to be made in Lua.
    ASSERT_EQ(luaL_dostring(g_lua, "worldMessageBoxTop = 222"), LUA_OK);
    game.SaveOptions();
    EXPECT_EQ(Option("Game Options", "Mouse Scroll Speed"), "77");
    EXPECT_EQ(Option("Graphics", "Show Black Space"), "0");
    EXPECT_EQ(Option("Program Options", "Disable Cosmetic Attacks"), "1");
    EXPECT_EQ(Option("Multiplayer", "Enable Chat Menu"), "0");
    EXPECT_EQ(Option("Game Options", "Message Box Top"), "222");
    EXPECT_EQ(Option("Game Options", "Cheats"), "(absent)") << "read-only keys are never written";

    // A second object starts without the values set above, so whatever it holds must have come
    // through the options table.
    CVanGame loaded;
    loaded.LoadOptions();
    EXPECT_EQ(loaded.m_options.m_scrollSpeed, 77u);
    EXPECT_EQ(loaded.m_options.m_nCombatUI, 0u);
    EXPECT_EQ(loaded.m_options.m_nTilesPrecachePercent, 60);
    EXPECT_EQ(loaded.m_options.m_nAutoPauseState, 0x41u);
    EXPECT_EQ(LuaNumber("worldMessageBoxTop"), 222);
}

TEST_F(SessionOptions, LoadKeyKeepsAKeyInOneSlot) {
    CVanGame game;
    game.LoadKey(65, 3);
    // Giving key 65 a second slot moves it: slot 3 goes back to 0 and slot 7 takes the key.
    game.LoadKey(65, 7);
    EXPECT_EQ(game.m_keymap.keys[3], 0u);
    EXPECT_EQ(game.m_keymap.keys[7], 65u);
    // One slot is too high and one negative. Both calls must be dropped before the keymap is
    // touched, so key 65 stays in slot 7.
    game.LoadKey(66, 600);
    game.LoadKey(66, -1);
    EXPECT_EQ(game.m_keymap.keys[7], 65u) << "a slot out of range changes nothing";
}

} // namespace
