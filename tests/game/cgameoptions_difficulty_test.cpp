/*
 * Checks how one difficulty selector, 1 to 7, turns into a level, a damage of multipliers, the
 * story and nightmare flags and the matching game variables, and how the same state passes through
 * menus, the options table, loaded games and network sessions. Most tests set a value through
 * CGameOptions or the session and compare the option fields with the variables read by Global().
 * Options and labels live in Lua globals and the engine mode is static, so all of them outlast a
 * test and are set afresh in SetUp.
 */
#include "game/cgameoptions.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include <lua.hpp>

#include "LogCapture.h"
#include "SentMessages.h"
#include "app/QuorinLua.h"
#include "app/ckorvanquorin.h"
#include "core/QuIni.h"
#include "game/vangame.h"

namespace {

// The application's session with an empty options table and the interface's label function of
// the game data (labels "label:<key>"), engine mode 0.
class Difficulty : public ::testing::Test {
  protected:
    void SetUp() override {
        // The state is started once and left open for the tests that follow; only the tables and
        // the label function are replaced each time.
        if (g_lua == nullptr) {
            ASSERT_EQ(bootstrapLua(), LUA_OK);
        }
        ASSERT_EQ(luaL_dostring(g_lua, "options = {} labelsAsked = {} "
                                       "function getUiString(key) labelsAsked[#labelsAsked + 1] = key "
                                       "return 'label:' .. key end"),
                  LUA_OK);
        CQuorin::ENGINE_MODE = 0;
        m_app.m_pObjectGame = new CVanGame;
    }
    void TearDown() override {
        CQuorin::ENGINE_MODE = 0;
        // Removes the stub, so that code run later on the same state does not call it.
        luaL_dostring(g_lua, "getUiString = nil");
    }
    CVanGame& Session() { return *m_app.m_pObjectGame; }
    CGameOptions& o() { return Session().m_options; }
    int Global(const char* name) {
        const CVariable* variable = Session().m_variables.FindKey(name);
        // -999 stands for a missing variable, so a check for 0 also proves that the variable
        // exists.
        return variable != nullptr ? variable->m_intValue : -999;
    }
    static std::string LastLabel() {
        // The `or ''` yields a string even when no label was asked for; lua_tostring would return
        // null for nil, from which no std::string can be built.
        luaL_dostring(g_lua, "return labelsAsked[#labelsAsked] or ''");
        std::string label = lua_tostring(g_lua, -1);
        lua_pop(g_lua, 1);
        return label;
    }
    CKorvanQuorin m_app;
};

TEST_F(Difficulty, SelectorsSetLevelMultiplierAndModes) {
    struct CCase {
        int selector;
        uint32_t level;
        int32_t multiplier;
        uint32_t story;
        uint32_t nightmare;
        const char* label;
    };
    // Seven selectors share five levels: 1 and 2 both give level 1, 6 and 7 both give level 5, and
    // only the story or nightmare flag tells them apart. In between, the level is the selector
    // less one.
    const CCase cases[] = {
        {1, 1, -50, 1, 0, "DIFFICULTY_LABEL_STORYMODE_MIXED"},
        {2, 1, -50, 0, 0, "DIFFICULTY_LABEL_EASY_MIXED"},
        {3, 2, -25, 0, 0, "DIFFICULTY_LABEL_NORMAL_MIXED"},
        {4, 3, 0, 0, 0, "DIFFICULTY_LABEL_CORERULES_MIXED"},
        {5, 4, 50, 0, 0, "DIFFICULTY_LABEL_HARD_MIXED"},
        {6, 5, 100, 0, 0, "DIFFICULTY_LABEL_INSANE_MIXED"},
        {7, 5, 100, 0, 1, "DIFFICULTY_LABEL_LEGACYOFXOROTH_MIXED"},
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.selector);
        // Engine mode 2 lets the selector switch nightmare mode off again.
        CQuorin::ENGINE_MODE = 2;
        o().SetDifficulty(c.selector, 1);
        EXPECT_EQ(o().m_nDifficultyLevel, c.level);
        EXPECT_EQ(o().m_nDifficultyMultiplier, c.multiplier);
        EXPECT_EQ(o().m_nMPDifficultyMultiplier, c.multiplier);
        EXPECT_EQ(o().m_bStoryMode, c.story);
        EXPECT_EQ(o().m_bNightmareMode, c.nightmare);
        EXPECT_EQ(LastLabel(), c.label);
        EXPECT_EQ(Global("GameDifficulty"), c.selector);
        EXPECT_EQ(Global("WJ_STORY_MODE"), static_cast<int>(c.story));
        EXPECT_EQ(Global("WJ_NIGHTMARE_MODE"), static_cast<int>(c.nightmare));
    }
    // A selector outside 1..7 keeps the level but still names itself.
    o().SetDifficulty(9, 1);
    // The 5 is left over from selector 7, the last case of the loop.
    EXPECT_EQ(o().m_nDifficultyLevel, 5u);
    EXPECT_EQ(Global("GameDifficulty"), 9);
}

TEST_F(Difficulty, TheModesHoldTheMultiplier) {
    o().SetDifficulty(1, 1);
    ASSERT_EQ(o().m_bStoryMode, 1u);
    // With 0 as second argument the level moves to 2 but the flags stay, and story mode goes on
    // holding the multiplier at -50 instead of the -25 of that level.
    o().SetDifficulty(3, 0);
    EXPECT_EQ(o().m_bStoryMode, 1u) << "without updateModes story mode stays";
    EXPECT_EQ(o().m_nDifficultyLevel, 2u);
    EXPECT_EQ(o().m_nDifficultyMultiplier, -50);
    EXPECT_EQ(o().GetDifficulty(0), 1) << "story mode reads as the easiest";
    // With argument 1 GetDifficulty gives the plain level, 2, even while story mode is on.
    EXPECT_EQ(o().GetDifficulty(1), 2);
    o().SetDifficulty(3, 1);
    EXPECT_EQ(o().m_bStoryMode, 0u);
    EXPECT_EQ(o().m_nDifficultyMultiplier, -25);
    EXPECT_EQ(o().GetDifficulty(0), 2);
    // Outside engine mode 2 nightmare mode keeps the modes where they are.
    o().SetNightmareMode(1);
    // SetUp left the engine mode at 0, so selector 1 cannot turn story mode on here, and nightmare
    // mode holds the multiplier at 100.
    o().SetDifficulty(1, 1);
    EXPECT_EQ(o().m_bStoryMode, 0u);
    EXPECT_EQ(o().m_nDifficultyMultiplier, 100);
    EXPECT_EQ(o().GetDifficulty(0), 5);
}

TEST_F(Difficulty, TheMenusSeeTheLevelLessOne) {
    o().SetOption(12, 0, 8);
    EXPECT_EQ(o().m_bStoryMode, 1u) << "position 0 is story mode";
    EXPECT_EQ(o().GetOption(12, 8), 0);
    EXPECT_EQ(o().GetOption(65, 8), 1);
    // Position 4 is selector 5, which sets level 4, and option 12 reads back as the level less
    // one, 3. Written and read positions therefore differ for the same setting.
    o().SetOption(12, 4, 8);
    EXPECT_EQ(o().m_bStoryMode, 0u);
    EXPECT_EQ(o().GetOption(12, 8), 3);
    EXPECT_EQ(Global("GameDifficulty"), 5);
    // A position past every selector changes nothing but the variable; a client leaves the
    // difficulty and story mode to the host.
    o().SetOption(12, INT_MAX, 8);
    EXPECT_EQ(o().GetOption(12, 8), 3);
    // An open session that this machine does not host makes it a client.
    m_app.m_cNetwork.m_bSessionOpen = 1;
    m_app.m_cNetwork.m_bHosting = 0;
    o().SetOption(12, 0, 8);
    o().SetOption(65, 1, 8);
    // Closed again before the next steps, which expect their changes to take effect.
    m_app.m_cNetwork.m_bSessionOpen = 0;
    EXPECT_EQ(o().GetOption(12, 8), 3);
    EXPECT_EQ(o().m_bStoryMode, 0u);
    o().SetOption(59, 1, 8);
    EXPECT_EQ(o().m_bNightmareMode, 1u);
    EXPECT_EQ(o().m_nDifficultyLevel, 5u);
    EXPECT_EQ(o().GetOption(59, 8), 1);
    // Written directly, so that the 5 set by nightmare mode is gone and a level that is kept can
    // be told from one that is reset.
    o().m_nDifficultyLevel = 3;
    o().SetOption(59, 0, 8);
    EXPECT_EQ(o().m_bNightmareMode, 0u);
    EXPECT_EQ(o().m_nDifficultyLevel, 3u) << "switching nightmare off keeps the level";
    o().SetOption(65, 1, 8);
    EXPECT_EQ(o().m_bStoryMode, 1u);
    EXPECT_EQ(Global("WJ_STORY_MODE"), 1);
}

TEST_F(Difficulty, TheOptionsFileHoldsTheLevel) {
    struct CCase {
        const char* stored; // null: absent
        uint32_t level;
        int32_t multiplier;
        int selector;
    };
    // The stored number is the selector less one: "0" is selector 1 and "6" selector 7. Text that
    // is no number and values past the last selector end at level 2, the same as an absent key.
    const CCase cases[] = {
        {nullptr, 2, -25, 3}, // the default level 2: selector 3
        {"0", 1, -50, 1},          {"6", 5, 100, 7},
        {"7", 2, -25, 3}, // selector 8 sets nothing: the level is then normal
        {"2147483647", 2, -25, 3}, {"lots", 2, -25, 3},
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.stored != nullptr ? c.stored : "absent");
        // The options are kept in this Lua table, so emptying it makes the key absent again for
        // the next case.
        ASSERT_EQ(luaL_dostring(g_lua, "options = {}"), LUA_OK);
        if (c.stored != nullptr) KVWritePrivateProfileString("Game Options", "Difficulty Level", c.stored);
        CVanGame session;
        // LoadOptions of the local session writes its variables to the application's session,
        // where a value from the previous case could otherwise pass the check.
        m_app.m_pObjectGame->m_variables.ClearAll();
        session.LoadOptions();
        EXPECT_EQ(session.m_options.m_nDifficultyLevel, c.level);
        EXPECT_EQ(session.m_options.m_nDifficultyMultiplier, c.multiplier);
        EXPECT_EQ(session.m_options.m_nMPDifficultyMultiplier, c.multiplier);
        EXPECT_EQ(Global("GameDifficulty"), c.selector) << "the application's session holds the variables";
        EXPECT_EQ(session.m_options.m_bStoryMode, 0u) << "selector 1 of the file does not turn story mode on";
    }
}

TEST_F(Difficulty, StoryModeIsSavedAsEasyAndInEngineMode2AsItsOwnKey) {
    o().SetDifficulty(1, 1);
    Session().SaveOptions();
    // The stored 1 is read back as selector 2, so story mode returns as easy, with the same level
    // 1 but without the flag.
    EXPECT_STREQ(GetPrivateProfileObject("Game Options", "Difficulty Level"), "1");
    EXPECT_EQ(GetPrivateProfileObject("Game Options", "Story Mode"), nullptr);
    CVanGame reloaded;
    reloaded.LoadOptions();
    EXPECT_EQ(reloaded.m_options.m_nDifficultyLevel, 1u);
    EXPECT_EQ(reloaded.m_options.m_bStoryMode, 0u);
    EXPECT_EQ(Global("GameDifficulty"), 2) << "easy";

    CQuorin::ENGINE_MODE = 2;
    Session().SaveOptions();
    EXPECT_STREQ(GetPrivateProfileObject("Game Options", "Story Mode"), "1");
    EXPECT_STREQ(GetPrivateProfileObject("Game Options", "Vorlathe"), "0");
    // In engine mode 2 the separate key restores the flag, and GetDifficulty(0) reports story mode
    // again.
    CVanGame modeTwo;
    modeTwo.LoadOptions();
    EXPECT_EQ(modeTwo.m_options.m_bStoryMode, 1u);
    EXPECT_EQ(modeTwo.m_options.GetDifficulty(0), 1);
}

// The label lookup fails in three ways: the function raises an error, the global is not a
// function, and the result is not a string. Each step picks another level, so it shows that the
// change went through despite the failure.
TEST_F(Difficulty, ALabelFunctionThatFailsIsLoggedNotFatal) {
    ASSERT_EQ(luaL_dostring(g_lua, "function getUiString(key) error('no labels yet') end"), LUA_OK);
    CLogCapture log;
    o().SetDifficulty(5, 1);
    EXPECT_EQ(o().m_nDifficultyLevel, 4u);
    EXPECT_TRUE(log.HasPart("no labels yet"));
    ASSERT_EQ(luaL_dostring(g_lua, "getUiString = 12"), LUA_OK);
    o().SetDifficulty(6, 1);
    EXPECT_EQ(o().m_nDifficultyLevel, 5u);
    ASSERT_EQ(luaL_dostring(g_lua, "function getUiString(key) return {} end"), LUA_OK);
    o().SetDifficulty(2, 1);
    EXPECT_EQ(o().m_nDifficultyLevel, 1u);
}

TEST_F(Difficulty, ALoadedGameBringsItsOwnDifficulty) {
    CVariable stored;
    stored.SetName("GameDifficulty");
    stored.m_intValue = 6;
    Session().m_variables.AddKey(stored);
    CVariable story;
    story.SetName("WJ_STORY_MODE");
    story.m_intValue = 1;
    Session().m_variables.AddKey(story);
    o().m_bNightmareMode = 0;
    Session().InitDifficulty();
    EXPECT_EQ(o().m_nDifficultyLevel, 5u);
    EXPECT_EQ(o().m_bStoryMode, 1u);
    // Selector 6 alone would give 100; the stored story mode holds the multiplier at -50.
    EXPECT_EQ(o().m_nDifficultyMultiplier, -50);
    EXPECT_EQ(Global("WJ_NIGHTMARE_MODE"), 0) << "added when missing";

    // A game without the variables takes the current difficulty as its selector.
    Session().m_variables.ClearAll();
    o().m_bStoryMode = 0;
    o().m_nDifficultyLevel = 4;
    Session().InitDifficulty();
    // Level 4 is turned back into its selector, 5, and stored.
    EXPECT_EQ(Global("GameDifficulty"), 5);
    EXPECT_EQ(o().m_nDifficultyMultiplier, 50);
    EXPECT_EQ(Global("WJ_STORY_MODE"), 0);
}

// A client of a session leaves the nightmare settings to the host and asks for them; every load
// also takes the client time-out afresh, within 31..9999 seconds.
TEST_F(Difficulty, AClientAsksTheHostForTheNightmareSettingsAndReloadsItsTimeOut) {
    CNetwork& network = m_app.m_cNetwork;
    network.AddPlayerToList(7, CString("host"), 0, 1);
    network.AddPlayerToList(9, CString("client"), 0, 1);
    network.m_bSessionOpen = 1;
    // Slot 0 is the player added first, the host; the local player is number 9.
    network.m_nHostSlot = 0;
    network.m_bHosting = 0;
    network.m_idLocalPlayer = 9;
    ASSERT_EQ(luaL_dostring(g_lua, "options = {}"), LUA_OK);
    KVWritePrivateProfileString("Game Options", "Nightmare Bonus Gold", "0");
    // The opposite of the stored "0", so the flag shows whether the file was read.
    o().m_bNightmareBonusGold = 1;
    // Drops whatever was queued before, so that the one message counted below comes from
    // LoadOptions.
    netClearSentMessages(network);
    Session().LoadOptions();
    EXPECT_EQ(o().m_bNightmareBonusGold, 1u) << "a client does not read the host's settings";
    const std::vector<CSentMessage> sent = netSentMessages(network);
    ASSERT_EQ(sent.size(), 1u);
    const CSentMessage& demand = sent[0];
    EXPECT_STREQ(static_cast<const char*>(demand.m_sPlayer), "host");
    ASSERT_EQ(demand.m_data.size(), 3u);
    EXPECT_EQ(demand.m_data[1], 'M');
    EXPECT_EQ(demand.m_data[2], 'n');

    struct CCase {
        const char* stored; // null: absent
        int32_t seconds;
    };
    // 31 and 9999 are the outermost values accepted. 30, 10000, negative numbers and text give
    // 200, as an absent key does.
    const CCase cases[] = {{nullptr, 200}, {"31", 31},  {"30", 200},  {"9999", 9999},
                           {"10000", 200}, {"-5", 200}, {"soon", 200}};
    network.m_bSessionOpen = 0;
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.stored != nullptr ? c.stored : "absent");
        ASSERT_EQ(luaL_dostring(g_lua, "options = {}"), LUA_OK);
        if (c.stored != nullptr) KVWritePrivateProfileString("Multiplayer", "Client Timeout", c.stored);
        // 1 is not an expected result of any case, so a load that left the time-out alone would
        // fail.
        m_app.m_cKorvanMessage.m_nSignalSecondsToTimeout = 1;
        Session().LoadOptions();
        EXPECT_EQ(m_app.m_cKorvanMessage.m_nSignalSecondsToTimeout, c.seconds);
    }
    // The loop has emptied the options table, so the key is absent by now and the flag drops from
    // 1 to 0.
    EXPECT_EQ(o().m_bNightmareBonusGold, 0u) << "outside a session the options file holds them";
}

} // namespace
