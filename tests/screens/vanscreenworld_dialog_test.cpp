// The world screen's conversations (pausing or not, a hostile speaker, which conversation object,
// the end's countdown and the area the view returns to), the dialogue tokens, the death reactions
// and the death screen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../object/DialogTest.h"
#include "MenuText.h"
#include "NumberedEngineStrings.h"
#include "app/Quorin.h"
#include "creature/objcreature.h"
#include "game/vangame.h"
#include "net/cmessagetext.h"
#include "screens/vanscreenload.h"
#include "screens/vanscreenstart.h"
#include "screens/vanscreenworld.h"
#include "ui/ui.h"
#include "ui/uiLua.h"
#include "ui/uiMenu.h"
#include "ui/uiParse.h"

namespace {

class WorldDialog : public CDialogTest {
  protected:
    void SetUp() override {
        CDialogTest::SetUp();
        luaL_requiref(g_lua, "_G", luaopen_base, 1);
        luaL_requiref(g_lua, "table", luaopen_table, 1);
        lua_pop(g_lua, 2);
        m_app->m_pActiveEngine = m_world;
    }
    // A greeting dialogue of that name, header flags as given, as the speaker's own.
    void Greeting(const char* name, uint32_t flags) {
        ServeDialog(name, WriteGreetingDialog(m_hello, flags));
        m_npc->m_dialog = name;
    }
};

} // namespace

// A file with one of the header's first three flag bits runs with the clock going unless "Force
// Dialog Pause" is on; any other stops it. The end runs the clock again only when the
// conversation stopped it, and starts the countdown after a conversation.
TEST_F(WorldDialog, OnlyAPausingConversationStopsTheClockAndItsEndRestartsIt) {
    const struct {
        const char* what;
        uint32_t flags;
        uint32_t force;
        uint8_t pausedBefore;
        bool pauses;
    } cases[] = {
        {"plain", 0, 0, 0, true},
        {"flag bit 1", 2, 0, 0, false},
        {"flag bit 0", 1, 0, 0, false},
        {"flag bit 3 only", 8, 0, 0, true},
        {"flag bit 1, pause forced", 2, 1, 0, true},
        {"paused by the player before", 0, 0, 1, true},
    };
    int index = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string name = "TALK" + std::to_string(index++);
        Greeting(name.c_str(), c.flags);
        m_game->m_options.m_bForceDialogPause = c.force;
        m_world->m_bPaused = c.pausedBefore;
        m_game->m_worldTimer.m_active = c.pausedBefore != 0 ? 0 : 1;
        ASSERT_EQ(Start(name.c_str()), 1);
        EXPECT_EQ(m_game->m_cGameSave.m_inputMode, CGameDialogSprite::INPUT_MODE_LEAD);
        EXPECT_EQ(m_game->m_worldTimer.m_active, c.pauses ? 0 : 1);
        EXPECT_EQ(m_world->m_bPaused, c.pauses ? 1 : 0);
        EXPECT_EQ(m_world->m_bPausedForDialog, c.pauses && c.pausedBefore == 0 ? 1 : 0);
        EXPECT_EQ(m_world->m_bDialogMenuActive, 1);
        m_world->m_nPostDialogCountdown = 0;
        m_world->EndDialog(1, 0);
        EXPECT_EQ(Current(), nullptr) << "an ended conversation is no longer current";
        Pump();
        EXPECT_EQ(m_world->m_nPostDialogCountdown, 50);
        EXPECT_EQ(m_game->m_cGameSave.m_inputMode, CGameDialogSprite::INPUT_MODE_NONE);
        EXPECT_EQ(m_world->m_bPaused, c.pausedBefore);
        EXPECT_EQ(m_game->m_worldTimer.m_active, c.pausedBefore != 0 ? 0 : 1);
        EXPECT_EQ(m_world->m_bDialogMenuActive, 0);
        m_world->m_bPaused = 0;
        m_game->m_options.m_bForceDialogPause = 0;
    }
}

// A player's click on a creature of the enemy side gets its hostile sound and no conversation;
// a banter with the same creature is not refused.
TEST_F(WorldDialog, AnEnemyAnswersAClickWithItsHostileSoundButMayBanter) {
    Greeting("BOB", 0);
    ServeDialog("BOBTALK", WriteGreetingDialog(m_hello, 0));
    m_npc->m_secondDialog = "BOBTALK";
    m_npc->m_typeAI.m_enemyAlly = CAIObjectType::EA_EVILCUTOFF;
    EXPECT_EQ(m_world->StartDialog(m_pc, m_npc, 1, 0, CString(), 0, 0), 0);
    const std::vector<CMessagePlaySound*> sounds = Queued<CMessagePlaySound>();
    ASSERT_EQ(sounds.size(), 1u);
    EXPECT_EQ(sounds[0]->m_slot, CGameSprite::SOUND_HOSTILE_DIALOG);
    EXPECT_NE(m_game->m_cGameSave.m_inputMode, CGameDialogSprite::INPUT_MODE_LEAD);
    EXPECT_EQ(m_game->m_worldTimer.m_active, 1);
    DropMessages();
    // Just below the cut-off the click starts the conversation.
    m_npc->m_typeAI.m_enemyAlly = CAIObjectType::EA_EVILCUTOFF - 1;
    EXPECT_EQ(m_world->StartDialog(m_pc, m_npc, 1, 0, CString(), 0, 0), 1);
    m_world->EndDialog(1, 0);
    Pump();
    m_npc->m_typeAI.m_enemyAlly = CAIObjectType::EA_EVILCUTOFF;
    EXPECT_EQ(m_world->StartDialog(m_pc, m_npc, 1, 1, CString(), 0, 0), 1) << "banter";
    EXPECT_EQ(Current(), &m_npc->m_dialogSprites[1]);
    m_world->EndDialog(1, 0);
    EXPECT_EQ(Current(), nullptr) << "an ended conversation is no longer current";
}

// The speaker's own file runs in its own conversation object; a file that is neither of its
// two runs in the world screen's, which keeps the start's option.
TEST_F(WorldDialog, AFileOfNeitherDialogueRunsInTheScreensOwnObjectWithTheOption) {
    Greeting("BOB", 0);
    ServeDialog("ELSEWHERE", WriteGreetingDialog(m_hello, 0));
    ASSERT_EQ(m_world->StartDialog(m_pc, m_npc, 0, 0, CString("ELSEWHERE"), 1, 7), 1);
    EXPECT_EQ(Current(), m_world->m_pDialog.get());
    EXPECT_EQ(Current()->m_bItemDialog, 7);
    EXPECT_EQ(Current()->m_bNameless, 1);
    EXPECT_EQ(Current()->m_initiator, m_pc->m_id);
    EXPECT_EQ(Current()->m_owner, m_npc->m_id);
    m_world->EndDialog(1, 0);
    Pump();
    ASSERT_EQ(Start("BOB"), 1);
    EXPECT_EQ(Current(), &m_npc->m_dialogSprites[0]);
    EXPECT_EQ(Current()->m_initiator, m_pc->m_id);
    m_world->EndDialog(1, 0);
}

// A conversation begun in one area ends with that area shown again.
TEST_F(WorldDialog, TheEndReturnsTheViewToTheAreaTheConversationBeganIn) {
    Greeting("BOB", 0);
    ServeAreaLayout("AR02WED");
    ServeArea("AR0200", "AR02WED");
    CGameArea* other = m_game->LoadArea("AR0200", CVanGame::RANDOM_LOADING_SCREEN, 0, 0);
    ASSERT_NE(other, nullptr);
    ASSERT_EQ(m_game->GetVisibleArea(), m_area);
    ASSERT_EQ(Start(), 1);
    for (int slot = 0; slot < CVanGame::MAX_AREAS; ++slot)
        if (m_game->m_gameAreas[slot] == other) m_game->SetVisibleArea(static_cast<uint8_t>(slot));
    ASSERT_EQ(m_game->GetVisibleArea(), other);
    m_world->EndDialog(1, 0);
    EXPECT_EQ(m_game->GetVisibleArea(), m_area);
}

namespace {

class WorldTokens : public CWorldTest {
  protected:
    void SetUp() override {
        CWorldTest::SetUp();
        ASSERT_TRUE(LoadNumberedEngineStrings(*m_app, m_tree));
        m_gabber = Make<CGameSprite>();
        m_gabber->m_displayName = "Ann";
        m_game->m_characterFixedOrder[0] = m_gabber->m_id;
    }
    std::string Token(const char* name) {
        CString value;
        if (!m_app->m_cTlkTable.m_tokens.Lookup(CString(name), value)) return "(unset)";
        return static_cast<const char*>(value);
    }
    static std::string Engine(uint32_t strref) { return "E" + std::to_string(strref & 0xFFFF); }
    CTestTree m_tree;
    CGameSprite* m_gabber = nullptr;
};

} // namespace

// The time words at the moments of the day where each begins and ends.
TEST_F(WorldTokens, TheTimeOfDayWordsFollowTheClock) {
    const struct {
        uint32_t time;
        uint32_t dayNight, all;
    } cases[] = {{54000, 0xF00230, 0xF00207}, {26999, 0xF002C8, 0xF002C8}, {94500, 0xF002C8, 0xF00245},
                 {27000, 0xF00230, 0xF002BB}, {99000, 0xF002C8, 0xF002C8}, {108000 + 54000, 0xF00230, 0xF00207}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.time);
        m_game->m_worldTimer.m_gameTime = c.time;
        m_app->m_pEngineWorld->SetDialogTokens(m_gabber);
        EXPECT_EQ(Token("DAYNIGHT"), Engine(c.dayNight));
        EXPECT_EQ(Token("DAYNIGHTALL"), Engine(c.all));
    }
}

// The party's names come from the fixed-order slots that hold someone; an empty slot keeps the
// text it had. The token-text rows not marked for the protagonist compare the gabber's stat.
TEST_F(WorldTokens, PartyNamesKeepEmptySlotsAndTokenRowsCompareTheGabbersStat) {
    m_app->m_cTlkTable.m_tokens[CString("PLAYER2")] = CString("old");
    const std::string stat = std::to_string(CDerivedStats::OFFSET_LEVEL1);
    const std::string table = "2DA V1.0\n*\n TOKEN PRO STAT VALUE EQUALITY STRINGT STRINGF\n"
                              "0 ABOVE 0 " +
                              stat +
                              " 10 1 HIGH LOW\n"
                              "1 EXACT 0 " +
                              stat +
                              " 10 0 TEN OTHER\n"
                              "2 PROTAG 1 " +
                              stat + " 10 0 YES NO\n";
    m_game->m_ruleTables.m_tokenText.LoadText(table.data(), table.size());
    const struct {
        int32_t level;
        const char* above;
        const char* exact;
    } cases[] = {{11, "HIGH", "OTHER"}, {10, "LOW", "TEN"}, {9, "LOW", "OTHER"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        m_gabber->m_derivedStats.SetAtOffset(CDerivedStats::OFFSET_LEVEL1, c.level);
        m_gabber->m_tempStats.SetAtOffset(CDerivedStats::OFFSET_LEVEL1, c.level);
        m_app->m_pEngineWorld->SetDialogTokens(m_gabber);
        EXPECT_EQ(Token("ABOVE"), c.above);
        EXPECT_EQ(Token("EXACT"), c.exact);
    }
    EXPECT_EQ(Token("PROTAG"), "(unset)") << "the protagonist's rows are not the conversation's";
    EXPECT_EQ(Token("GABBER"), "Ann");
    EXPECT_EQ(Token("PLAYER1"), "Ann");
    EXPECT_EQ(Token("PLAYER2"), "old");
    EXPECT_EQ(Token("SIRMAAM"), Engine(0xF002FD));
}

namespace {

class WorldDeath : public CWorldTest {
  protected:
    void SetUp() override {
        CWorldTest::SetUp();
        if (g_lua == nullptr) {
            g_lua = luaL_newstate();
            m_ownLua = true;
        }
        luaL_requiref(g_lua, "_G", luaopen_base, 1);
        lua_pop(g_lua, 1);
        m_app->m_pActiveEngine = m_app->m_pEngineWorld;
    }
    void TearDown() override {
        CWorldTest::TearDown();
        if (m_ownLua) {
            lua_close(g_lua);
            g_lua = nullptr;
        }
    }
    CScreenWorld& World() { return *m_app->GetEngineWorld(); }
    CGameSprite* Member(const char* scriptName) {
        CGameSprite* member = Make<CGameSprite>();
        std::snprintf(member->m_scriptName, sizeof member->m_scriptName, "%s", scriptName);
        // A party member who takes orders.
        member->m_typeAI.m_enemyAlly = CAIObjectType::EA_PC;
        member->m_activeAI = 1;
        member->m_activeImprisonment = 1;
        m_game->m_characterPortraits[m_game->m_nCharacters++] = member->m_id;
        return member;
    }
    // Runs reaction updates until a line is sent (at most limit); the update it came on, or -1.
    int UpdatesUntilALine(int limit) {
        for (int update = 1; update <= limit; ++update) {
            World().HandleDeathReaction();
            if (!Queued<CMessageVerbalConstant>().empty()) return update;
        }
        return -1;
    }
    bool m_ownLua = false;
};

} // namespace

// Everyone with a line of their own for the dead speaks, in portrait order, each after the
// line before has played; the first after 37 updates of silence.
TEST_F(WorldDeath, ReactionsWaitTheirPauseAndSpeakOneAfterAnother) {
    const char table[] = "2DA V1.0\n*\n        KHALID\nALICE   1\nBOB     1\nCARL    0\n";
    m_game->m_ruleTables.m_deathSounds.LoadText(table, sizeof table - 1);
    CGameSprite* alice = Member("ALICE");
    CGameSprite* bob = Member("BOB");
    Member("CARL");
    World().StartDeathReaction(CString("khalid"));
    ASSERT_EQ(World().m_lDeathSounds.size(), 3u) << "the pause, then Alice and Bob";
    World().m_lDeathSounds[1]->m_nPlayLength = 5;
    EXPECT_EQ(UpdatesUntilALine(100), 38) << "37 updates of silence";
    ASSERT_EQ(Queued<CMessageVerbalConstant>().size(), 1u);
    EXPECT_EQ(Queued<CMessageVerbalConstant>()[0]->m_targetId, alice->m_id);
    DropMessages();
    // Alice's line lasts its 5 updates and one more; Bob starts on the update after.
    EXPECT_EQ(UpdatesUntilALine(100), 7);
    ASSERT_EQ(Queued<CMessageVerbalConstant>().size(), 1u);
    EXPECT_EQ(Queued<CMessageVerbalConstant>()[0]->m_targetId, bob->m_id);
}

// Without lines of their own one member is picked; when the pick is the dead one nobody speaks.
TEST_F(WorldDeath, APickLandingOnTheDeadSaysNothing) {
    Member("ALICE");
    World().StartDeathReaction(CString("ALICE"));
    ASSERT_EQ(World().m_lDeathSounds.size(), 1u) << "only the pause";
    EXPECT_EQ(UpdatesUntilALine(60), -1);
    EXPECT_TRUE(World().m_lDeathSounds.empty());
}

// The death screen stops the world, takes the input and names its text (nil without one); Quit
// goes to the start screen at the state "Tutorial State" chooses.
TEST_F(WorldDeath, TheDeathScreenHoldsTheGameAndQuitOpensTheStartScreen) {
    for (const int32_t text : {-1, 1234}) {
        SCOPED_TRACE(text);
        World().m_nDeathString = text;
        World().StartDeath();
        EXPECT_EQ(World().m_bDeathOpen, 1);
        EXPECT_EQ(World().m_bPaused, 1);
        EXPECT_EQ(m_game->m_worldTimer.m_active, 0);
        EXPECT_EQ(m_game->m_cGameSave.m_inputMode, CScreenWorld::INPUT_MODE_NO_DEATH);
        lua_getglobal(g_lua, "worldDeathStr");
        if (text == -1)
            EXPECT_TRUE(lua_isnil(g_lua, -1));
        else
            EXPECT_EQ(lua_tointeger(g_lua, -1), text);
        lua_pop(g_lua, 1);
        EXPECT_EQ(World().TogglePauseGame(1, 1, 0, 1, 0), 1);
        EXPECT_EQ(World().m_bPaused, 1) << "the death screen keeps the game paused";
        World().StopDeath();
        EXPECT_EQ(World().m_bDeathOpen, 0);
        EXPECT_EQ(m_game->m_worldTimer.m_active, 1);
        EXPECT_EQ(m_game->m_cGameSave.m_inputMode, CGameDialogSprite::INPUT_MODE_NONE);
    }
    m_app->m_pEngineStart = new CScreenStart();
    for (const uint32_t tutorial : {1u, 0u}) {
        SCOPED_TRACE(tutorial);
        m_game->m_options.m_nTutorialState = tutorial;
        m_app->m_pActiveEngine = m_app->m_pEngineWorld;
        World().StartDeath();
        World().OnDeathQuit();
        EXPECT_EQ(m_app->GetActiveEngine(), m_app->m_pEngineStart);
        EXPECT_EQ(m_app->m_pEngineStart->m_nEngineState, tutorial != 0 ? 0 : 3);
        EXPECT_EQ(World().m_bDeathOpen, 0);
    }
}

// The death screen's menu leaves with it, by Load as by Quit: a menu left on the stack showed
// "The party has fallen." over every game loaded later in the same run.
TEST_F(WorldDeath, LoadAndQuitTakeTheDeathMenuAway) {
    uiLoadFunctions();
    uiResetForTests();
    const std::string menus = MenuDefinition(CScreenWorld::MENU_DEATH);
    ASSERT_TRUE(uiLoadMenuText(menus.data(), static_cast<int>(menus.size())));
    m_app->m_pEngineStart = new CScreenStart();
    m_app->m_pEngineLoad = new CScreenLoad();
    for (const bool load : {true, false}) {
        SCOPED_TRACE(load);
        m_app->m_pActiveEngine = m_app->m_pEngineWorld;
        World().StartDeath();
        ASSERT_TRUE(uiIsMenuOnStack(CString(CScreenWorld::MENU_DEATH)));
        if (load)
            World().OnDeathLoad();
        else
            World().OnDeathQuit();
        EXPECT_FALSE(uiIsMenuOnStack(CString(CScreenWorld::MENU_DEATH)));
        EXPECT_EQ(World().m_bDeathOpen, 0);
    }
    uiResetForTests();
}
