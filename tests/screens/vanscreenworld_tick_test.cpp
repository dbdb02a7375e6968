// The world update's own steps: the host's pause re-announce, areas the party left, a time stop
// a cut scene ends; and the frame's loot tables, the quick save and the party check.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "MessageLogTest.h"
#include "SessionKit.h"
#include "TlkWriter.h"
#include "animation/objanimation.h"
#include "app/QuorinLua.h"
#include "app/ckorvanprojector.h"
#include "area/cgamearea.h"
#include "area/cgamecontainer.h"
#include "area/vantorix.h"
#include "creature/citem.h"
#include "creature/objcreature.h"
#include "game/cvariablehash.h"
#include "game/vangame.h"
#include "net/ckorvanmessage.h"
#include "net/cmessagetext.h"
#include "net/cmessageworld.h"
#include "object/cgamedialog.h"
#include "object/cmachinestates.h"
#include "screens/vanscreenworld.h"
#include "ui/ui.h"
#include "ui/vanbuttonarray.h"
#include "ui/vancursor.h"
#include "video/QuVideo.h"

namespace {

class WorldUpdate : public CSessionKitTest {
  protected:
    void SetUp() override {
        CSessionKitTest::SetUp();
        luaL_requiref(g_lua, "_G", luaopen_base, 1);
        luaL_requiref(g_lua, "table", luaopen_table, 1);
        lua_pop(g_lua, 2);
        m_game->m_bGameLoaded = 1;
        // The menus show (a cut scene of an earlier test may have hidden them).
        uiSetHidden(false);
        // The visible area holds the party and stays.
        m_area->m_nPartyCount = 1;
    }
    CScreenWorld& World() { return *m_app->GetEngineWorld(); }
    CGameArea* Load(const char* name) {
        ServeAreaLayout("AR02WED");
        ServeArea(name, "AR02WED");
        return m_game->LoadArea(name, CVanGame::RANDOM_LOADING_SCREEN, 0, 0);
    }
    // Updates until the area of that name is gone (at most limit); how many it took, or -1.
    int UpdatesUntilGone(const char* name, int limit = 40) {
        for (int update = 1; update <= limit; ++update) {
            World().AsynchronousUpdate(1);
            if (m_game->GetArea(name) == nullptr) return update;
        }
        return -1;
    }
};

} // namespace

// An area the party left is unloaded on the 16th update after (15 down to 0, then the update that
// finds 0), unless it is the master area or the area of the save's screenshot, or a session runs.
TEST_F(WorldUpdate, AnAreaThePartyLeftIsUnloadedOnTheSixteenthUpdate) {
    struct Case {
        const char* what;
        int kept; // 0 none, 1 master, 2 screenshot, 3 session
        int updates;
    } const cases[] = {
        {"left", 0, 16},
        {"the master area", 1, -1},
        {"the save's screenshot area", 2, -1},
        {"in a session only the host's poll deletes", 3, -1},
    };
    for (const Case& c : cases) {
        CGameArea* spare = Load("AR0200");
        ASSERT_NE(spare, nullptr) << c.what;
        spare->m_nPartyCount = 1;
        World().AsynchronousUpdate(1);
        EXPECT_EQ(spare->m_nKeepAliveCount, CGameArea::KEEP_ALIVE_TICKS) << c.what;
        spare->m_nPartyCount = 0;
        if (c.kept == 1) m_game->m_pGameAreaMaster = spare;
        if (c.kept == 2) m_game->m_sSaveScreenshotArea = "AR0200";
        if (c.kept == 3) Open(true);
        EXPECT_EQ(UpdatesUntilGone("AR0200"), c.updates) << c.what;
        m_game->m_pGameAreaMaster = nullptr;
        m_game->m_sSaveScreenshotArea = "";
        if (m_game->GetArea("AR0200") != nullptr) ASSERT_TRUE(World().DeleteArea(m_game->GetArea("AR0200")));
    }
    // A party death or a conversation's end holds the unloading back.
    CGameArea* spare = Load("AR0200");
    spare->m_nPartyCount = 0;
    m_app->m_cNetwork.m_bSessionOpen = 0;
    World().m_nPostDialogCountdown = 100;
    EXPECT_EQ(UpdatesUntilGone("AR0200", 30), -1);
    World().m_nPostDialogCountdown = 0;
    EXPECT_EQ(UpdatesUntilGone("AR0200", 1), 1) << "its count ran out meanwhile";
}

// The home area becomes the master area once it holds party members.
TEST_F(WorldUpdate, TheHomeAreaHoldingThePartyBecomesTheMasterArea) {
    CGameArea* home = Load(CScreenWorld::HOME_AREA);
    ASSERT_NE(home, nullptr);
    m_game->m_pGameAreaMaster = m_area;
    // One live member (in no area: the home area's count is the area's own).
    CGameSprite* member = Make<CGameSprite>();
    member->m_active = 1;
    m_game->m_characterPortraits[0] = member->m_id;
    m_game->m_nCharacters = 1;
    World().AsynchronousUpdate(1);
    EXPECT_EQ(m_game->m_pGameAreaMaster, m_area) << "nobody there";
    home->m_nPartyCount = 1;
    World().AsynchronousUpdate(1);
    EXPECT_EQ(m_game->m_pGameAreaMaster, home);
    m_game->m_nCharacters = 0;
}

// The host tells every machine its pause state 90 updates after the screen was made and then
// every 450, also when nothing changed; a client only counts.
TEST_F(WorldUpdate, TheHostReannouncesThePauseEvery450Updates) {
    Open(true);
    std::vector<int> announced;
    for (int update = 1; update <= 1000; ++update) {
        World().AsynchronousUpdate(1);
        if (!Sent(CKorvanMessage::MSG_TYPE_PAUSING, CKorvanMessage::MSG_SUBTYPE_PAUSING_ANNOUNCE).empty()) {
            announced.push_back(update);
            ClearSentMessages();
        }
    }
    EXPECT_EQ(announced, (std::vector<int>{90, 540, 990}));
    Open(false);
    World().m_nPauseAnnounceCountdown = 1;
    World().AsynchronousUpdate(1);
    EXPECT_TRUE(Sent(CKorvanMessage::MSG_TYPE_PAUSING, CKorvanMessage::MSG_SUBTYPE_PAUSING_ANNOUNCE).empty());
    EXPECT_EQ(World().m_nPauseAnnounceCountdown, 0);
}

// A time stop running when a cut scene starts ends on the next update.
TEST_F(WorldUpdate, ACutSceneEndsATimeStop) {
    m_game->m_nTimeStop = 60;
    m_game->m_worldTimer.m_active = 0;
    World().AsynchronousUpdate(1);
    EXPECT_EQ(m_game->m_nTimeStop, 60) << "a stopped clock holds it";
    m_game->m_cGameSave.m_inputMode = CVanGame::INTERFACE_STATE_CUTSCENE;
    World().AsynchronousUpdate(1);
    EXPECT_EQ(m_game->m_nTimeStop, 0);
    m_game->m_cGameSave.m_inputMode = static_cast<uint32_t>(-1);
}

// The party is valid while one member is present, neither dead nor gone.
TEST_F(WorldUpdate, ThePartyIsValidWhileOneMemberLivesAndIsHere) {
    EXPECT_EQ(World().CheckPartyValidity(), 0) << "no party";
    CGameSprite* first = Make<CGameSprite>();
    CGameSprite* second = Make<CGameSprite>();
    m_game->m_characterPortraits[0] = first->m_id;
    m_game->m_characterPortraits[1] = second->m_id;
    m_game->m_nCharacters = 2;
    struct Case {
        uint32_t firstState, secondState;
        int32_t secondActive;
        int valid;
    } const cases[] = {
        {0, 0, 1, 1},
        {CGameSprite::STATE_DEAD, 0, 1, 1},
        {CGameSprite::STATE_DEAD, CScreenWorld::STATE_GONE, 1, 0},
        {CScreenWorld::STATE_GONE, CGameSprite::STATE_DEAD, 1, 0},
        {CGameSprite::STATE_DEAD, 0, 0, 0},
    };
    for (const Case& c : cases) {
        first->m_generalState = c.firstState;
        second->m_generalState = c.secondState;
        second->m_active = c.secondActive;
        EXPECT_EQ(World().CheckPartyValidity(), c.valid) << c.firstState << " " << c.secondState;
    }
    m_game->m_nCharacters = 0;
}

// While the container panel is open the frame publishes the container's items from key 0 (nil for
// an empty slot) and the panel character's 16 slots from 18; closed, both are empty tables.
TEST_F(WorldUpdate, TheLootTablesFollowTheContainerPanel) {
    ServeItem("GEM01");
    auto* chest = Make<CGameContainer>(CPoint(50, 50));
    chest->m_lstItems.AddTail(new CItem(CResRef("GEM01"), 2, 0, 0, 0, CItem::FLAG_IDENTIFIED));
    chest->m_lstItems.AddTail(static_cast<CItem*>(nullptr));
    chest->m_lstItems.AddTail(new CItem(CResRef("GEM01"), 5, 0, 0, 0, CItem::FLAG_IDENTIFIED));
    CGameSprite* member = Make<CGameSprite>(CPoint(60, 60));
    member->m_equipment.m_items[CScreenWorld::FIRST_GROUP_ITEM_SLOT + 2] =
        new CItem(CResRef("GEM01"), 1, 0, 0, 0, CItem::FLAG_IDENTIFIED);
    m_game->m_iContainer = chest->m_id;
    m_game->m_iContainerUser = member->m_id;
    const auto count = [](const char* expression) {
        const std::string chunk =
            std::string("local n = 0 for _ in pairs(") + expression + ") do n = n + 1 end return n";
        EXPECT_EQ(luaL_dostring(g_lua, chunk.c_str()), LUA_OK);
        const lua_Integer n = lua_tointeger(g_lua, -1);
        lua_pop(g_lua, 1);
        return n;
    };
    const auto has = [](const char* expression) {
        const std::string chunk = std::string("return ") + expression + " ~= nil";
        EXPECT_EQ(luaL_dostring(g_lua, chunk.c_str()), LUA_OK);
        const bool value = lua_toboolean(g_lua, -1) != 0;
        lua_pop(g_lua, 1);
        return value;
    };
    const int top = lua_gettop(g_lua);
    World().m_bContainerPanelOpen = 1;
    EXPECT_EQ(World().UpdateLua(), 0);
    EXPECT_EQ(count("loot.containerItems"), 3);
    EXPECT_TRUE(has("loot.containerItems[0].item"));
    EXPECT_FALSE(has("loot.containerItems[1].item")) << "an empty slot";
    EXPECT_TRUE(has("loot.containerItems[2].item"));
    EXPECT_EQ(count("loot.groupItems"), CScreenWorld::GROUP_ITEM_SLOTS);
    EXPECT_TRUE(has("loot.groupItems[2].item"));
    EXPECT_FALSE(has("loot.groupItems[0].item"));
    EXPECT_FALSE(has("loot.groupItems[16]"));
    // A container that went leaves what was published.
    m_game->m_iContainer = -1;
    World().UpdateLua();
    EXPECT_EQ(count("loot.containerItems"), 3);
    World().m_bContainerPanelOpen = 0;
    World().UpdateLua();
    EXPECT_EQ(count("loot.containerItems"), 0);
    EXPECT_EQ(count("loot.groupItems"), 0);
    EXPECT_EQ(lua_gettop(g_lua), top) << "the stack is left as found";
}

// A game's end empties the message log and shows the menus' background again.
TEST_F(WorldUpdate, TheGamesEndEmptiesTheMessageLog) {
    StartMessageLog(*m_game);
    World().DisplayText("", "line", -1, 0);
    ASSERT_EQ(luaL_dostring(g_lua, "backgrounds = {} function Vantorix_SetBackground(name) "
                                   "backgrounds[#backgrounds + 1] = name end"),
              LUA_OK);
    World().EngineGameUninit();
    ASSERT_EQ(luaL_dostring(g_lua, "return worldMessageBoxText .. '|' .. worldMessageBoxLength .. '|' .. "
                                   "tostring(backgrounds[1]) .. '|' .. type(textflashes)"),
              LUA_OK);
    EXPECT_STREQ(lua_tostring(g_lua, -1), "|0|BACKGROUND|table");
    lua_pop(g_lua, 1);
    luaL_dostring(g_lua, "Vantorix_SetBackground = nil");
}

// The end of a game (the session's DestroyGame) ends whatever of it the screen holds, so that the
// next game starts as the first one of the run: a conversation quit half-way (its object, lines,
// talkers, the countdown after it that refuses a save, its choices in Lua), an open container
// panel (which keeps the world's keys), the ids kept of the game's objects, a cut scene's counts,
// the highlight, and the view's scroll, zoom tween and the zoom kept for the area map.
TEST_F(WorldUpdate, TheGamesEndEndsWhatTheScreenHeldOfIt) {
    CScreenWorld& world = World();
    m_app->AddEngine(&world);
    CGameSprite* talker = Make<CGameSprite>(CPoint(100, 100));
    CGameDialogSprite* previous = world.m_pDialog.get();
    world.SetCurrentDialog(&talker->m_dialogSprites[0], talker->m_id);
    world.m_bDialogMenuActive = 1;
    world.m_bLeadingDialog = 1;
    world.m_bPausedForDialog = 1;
    world.m_nChosenReply = 2;
    world.m_lTalkers.push_back(talker->m_id);
    world.RecordDialogLine("Elder", "Welcome.", 0, 0, -1, 0);
    world.m_nPostDialogCountdown = 40;
    ASSERT_EQ(luaL_dostring(g_lua, "worldNPCDialogText = 'Welcome.' worldPlayerDialogChoices = {{marker = 0}}"),
              LUA_OK);
    world.m_bContainerPanelOpen = 1;
    world.m_nTopContainerRow = 2;
    world.m_storedGroup = {talker->m_id};
    world.m_pickPartyIds = {talker->m_id};
    world.m_nPickPartySelectedId = talker->m_id;
    world.m_nPendingInteraction = talker->m_id;
    world.m_nLastAmbianceSpeaker = talker->m_id;
    world.m_lFloatingText.push_back({m_area, CPoint(1, 2), "Hm.", 0});
    world.m_nCutSceneCounter = 30;
    world.m_nCutSceneHideCount = 1;
    world.m_bHighlightEnabled = 1;
    world.m_scroll.m_bActive = 1;
    world.m_zoomTween.m_bActive = 1;
    world.m_fSavedZoom = 1.5f;
    m_game->DestroyGame(0, 0);
    m_area = nullptr;
    EXPECT_EQ(world.GetCurrentDialog(), nullptr);
    EXPECT_EQ(world.m_nCurrentDialogHolder, -1);
    ASSERT_NE(world.m_pDialog, nullptr) << "the screen's own conversation object is there for the next game";
    EXPECT_NE(world.m_pDialog.get(), previous) << "and it is a new one";
    EXPECT_EQ(world.m_bDialogMenuActive, 0);
    EXPECT_EQ(world.m_bLeadingDialog, 0);
    EXPECT_EQ(world.m_bPausedForDialog, 0);
    EXPECT_EQ(world.m_nChosenReply, -1);
    EXPECT_TRUE(world.m_lTalkers.empty());
    EXPECT_TRUE(world.m_lDialogLines.empty());
    EXPECT_EQ(world.m_nPostDialogCountdown, 0);
    ASSERT_EQ(luaL_dostring(g_lua, "return worldNPCDialogText .. '|' .. #worldPlayerDialogChoices"), LUA_OK);
    EXPECT_STREQ(lua_tostring(g_lua, -1), "|0");
    lua_pop(g_lua, 1);
    EXPECT_EQ(world.m_bContainerPanelOpen, 0);
    EXPECT_EQ(world.m_nTopContainerRow, 0);
    EXPECT_TRUE(world.m_storedGroup.empty());
    EXPECT_TRUE(world.m_pickPartyIds.empty());
    EXPECT_EQ(world.m_nPickPartySelectedId, -1);
    EXPECT_EQ(world.m_nPendingInteraction, -1);
    EXPECT_EQ(world.m_nLastAmbianceSpeaker, -1);
    EXPECT_TRUE(world.m_lFloatingText.empty());
    EXPECT_EQ(world.m_nCutSceneCounter, 0);
    EXPECT_EQ(world.m_nCutSceneHideCount, 0);
    EXPECT_EQ(world.m_bHighlightEnabled, 0);
    EXPECT_EQ(world.m_scroll.m_bActive, 0);
    EXPECT_EQ(world.m_zoomTween.m_bActive, 0);
    EXPECT_EQ(world.m_fSavedZoom, 0.0f);
}

// Boredom: the first bored line comes on the update after the counter passes the bored time (0
// reads 3000), the next once it passes it again from three quarters; screens over the world never
// count.
TEST_F(WorldUpdate, ABoredPartyMemberSpeaksAfterTheBoredTime) {
    CGameSprite* member = Make<CGameSprite>(CPoint(60, 60));
    member->m_typeAI.m_enemyAlly = CAIObjectType::EA_PC;
    m_game->m_characterPortraits[0] = member->m_id;
    m_game->m_nCharacters = 1;
    m_game->m_options.m_nBoredTime = 0;
    m_game->m_worldTimer.StartTime();
    const auto bored = [this] {
        int lines = 0;
        for (const CMessagePlaySound* sound : Queued<CMessagePlaySound>())
            if (sound->m_slot == CGameSprite::SOUND_BORED && sound->m_targetId == sound->m_callerId) ++lines;
        DropMessages();
        return lines;
    };
    for (int update = 0; update < 3100; ++update)
        World().AsynchronousUpdate(0);
    EXPECT_EQ(bored(), 0);
    EXPECT_EQ(World().m_nBoredCounter, 0) << "another screen over the world";
    std::vector<int> spoken;
    for (int update = 1; update <= 4000; ++update) {
        World().AsynchronousUpdate(1);
        if (bored() != 0) spoken.push_back(update);
    }
    EXPECT_EQ(spoken, (std::vector<int>{3002, 3753}));
    m_game->m_nCharacters = 0;
}

// On the touch interface the tutorial shows once, on the 21st counted update, and never when the
// game already holds "TutorialShown".
TEST_F(WorldUpdate, TheTouchTutorialIsShownOnceOnTheTwentyFirstUpdate) {
    m_app->m_bTouchUI = 1;
    m_game->m_worldTimer.StartTime();
    int shownAt = -1;
    for (int update = 1; update <= 40; ++update) {
        World().AsynchronousUpdate(1);
        if (shownAt == -1 && m_game->m_variables.FindKey("TutorialShown") != nullptr) shownAt = update;
    }
    EXPECT_EQ(shownAt, 21);
    EXPECT_EQ(World().m_bPaused, 1) << "the game paused for it";
    EXPECT_EQ(World().m_nTouchTutorialCount, CScreenWorld::TOUCH_TUTORIAL_COUNT);
    World().TogglePauseGame(1, 1, 0, 1, 0);
    World().m_nTouchTutorialCount = 0;
    for (int update = 1; update <= 40; ++update)
        World().AsynchronousUpdate(1);
    EXPECT_EQ(World().m_bPaused, 0) << "shown once: the variable is there";
    m_app->m_bTouchUI = 0;
}

// The countdowns run out on the updates: the end of the post-conversation countdown ends the cut-
// scene flag (not in the exact cut-scene mode); the post-cut-scene countdown waits for the clock.
TEST_F(WorldUpdate, TheCountdownsRunOutAndThePostConversationOneEndsTheCutScene) {
    struct Case {
        uint32_t mode;
        uint8_t flagAfter;
    } const cases[] = {{static_cast<uint32_t>(-1), 0}, {CVanGame::INTERFACE_STATE_CUTSCENE, 1}};
    for (const Case& c : cases) {
        m_game->m_cGameSave.m_inputMode = c.mode;
        m_game->m_bInCutSceneMode = 1;
        World().m_nPostDialogCountdown = 2;
        World().AsynchronousUpdate(1);
        EXPECT_EQ(m_game->m_bInCutSceneMode, 1) << c.mode;
        World().AsynchronousUpdate(1);
        EXPECT_EQ(World().m_nPostDialogCountdown, 0) << c.mode;
        EXPECT_EQ(m_game->m_bInCutSceneMode, c.flagAfter) << c.mode;
    }
    m_game->m_cGameSave.m_inputMode = static_cast<uint32_t>(-1);
    m_game->m_bInCutSceneMode = 0;
    World().m_nBanterBlockTime = 3;
    World().m_nStateOverrideTime = 1;
    World().m_nCutSceneDeadZone = 2;
    World().m_nKeyRepeatCountdown = 4;
    m_game->m_worldTimer.m_active = 0;
    for (int update = 0; update < 5; ++update)
        World().AsynchronousUpdate(1);
    EXPECT_EQ(World().m_nKeyRepeatCountdown, 0) << "the key repeat runs out without the clock";
    EXPECT_EQ(World().m_nBanterBlockTime, 0);
    EXPECT_EQ(World().m_nStateOverrideTime, 0);
    EXPECT_EQ(World().m_nCutSceneDeadZone, 2) << "the clock stands";
    m_game->m_worldTimer.StartTime();
    World().AsynchronousUpdate(1);
    EXPECT_EQ(World().m_nCutSceneDeadZone, 1);
}

// The action bar left in the group state with nobody selected gets the selection's bar, on world
// screen updates only.
TEST_F(WorldUpdate, AGroupBarWithNobodySelectedGivesWayOnWorldScreenUpdates) {
    m_game->m_buttonArray.m_nState = CVanButtonArray::STATE_GROUP;
    World().AsynchronousUpdate(0);
    EXPECT_EQ(m_game->m_buttonArray.m_nState, CVanButtonArray::STATE_GROUP) << "another screen over the world";
    World().AsynchronousUpdate(1);
    EXPECT_NE(m_game->m_buttonArray.m_nState, CVanButtonArray::STATE_GROUP);
}

// A party of which nobody is left readies the death sequence; its countdown's end starts it (the
// death movie readied) outside a session, not on a client. A game without a party yet, a live
// member or the input mode 0x1000 ready nothing.
TEST_F(WorldUpdate, ALostPartyReadiesTheDeathSequenceAndItsCountdownStartsIt) {
    CGameSprite* member = Make<CGameSprite>(CPoint(60, 60));
    m_game->m_characterPortraits[0] = member->m_id;
    struct Case {
        const char* what;
        int characters;
        uint32_t state;
        uint32_t mode;
        bool readied;
    } const cases[] = {
        {"no party yet", 0, CGameSprite::STATE_DEAD, static_cast<uint32_t>(-1), false},
        {"a live member", 1, 0, static_cast<uint32_t>(-1), false},
        {"input mode 0x1000", 1, CGameSprite::STATE_DEAD, CScreenWorld::INPUT_MODE_NO_DEATH, false},
        {"the party is dead", 1, CGameSprite::STATE_DEAD, static_cast<uint32_t>(-1), true},
    };
    for (const Case& c : cases) {
        m_game->m_nCharacters = c.characters;
        member->m_generalState = c.state;
        m_game->m_cGameSave.m_inputMode = c.mode;
        m_game->m_cGameSave.m_nPartyDeathCounter = 0;
        World().AsynchronousUpdate(1);
        EXPECT_EQ(m_game->m_cGameSave.m_nPartyDeathCounter > 0, c.readied) << c.what;
    }
    // The countdown runs on every update and starts the sequence on the one it ends.
    m_game->m_cGameSave.m_nPartyDeathCounter = 2;
    World().AsynchronousUpdate(1);
    EXPECT_EQ(World().m_bDeathMoviePending, 0);
    World().AsynchronousUpdate(0);
    EXPECT_EQ(m_game->m_cGameSave.m_nPartyDeathCounter, 0);
    // The death movie is readied and handed on (there is no movie player here), and the death
    // screen opens after it.
    EXPECT_EQ(World().m_bDeathMoviePending, 0);
    EXPECT_EQ(World().m_bDeathOpen, 1) << "the death screen follows the movie";
    EXPECT_EQ(m_game->m_cGameSave.m_inputMode, CScreenWorld::INPUT_MODE_NO_DEATH);
    World().StopDeath();
    Open(false);
    m_game->m_cGameSave.m_nPartyDeathCounter = 1;
    World().AsynchronousUpdate(1);
    EXPECT_EQ(m_game->m_cGameSave.m_nPartyDeathCounter, 0);
    EXPECT_EQ(World().m_bDeathMoviePending, 0) << "a client lets it run out";
    EXPECT_EQ(World().m_bDeathOpen, 0);
    m_game->m_nCharacters = 0;
    m_game->m_cGameSave.m_inputMode = static_cast<uint32_t>(-1);
    // Entering the death sequence's cut scene hid the menus.
    uiSetHidden(false);
}

// Over a party portrait ("mouseOverPortrait") the member there is the visible area's hover when it
// stands in the area or is dead, on world screen updates; closed, the quick-loot bar's ground items
// are an empty table.
TEST_F(WorldUpdate, ThePortraitUnderThePointerIsTheAreasHover) {
    CGameSprite* member = Make<CGameSprite>(CPoint(60, 60));
    m_game->m_characterPortraits[0] = member->m_id;
    m_game->m_nCharacters = 1;
    ASSERT_EQ(luaL_dostring(g_lua, "mouseOverPortrait = 0 loot = { groundItems = { 1 } }"), LUA_OK);
    World().AsynchronousUpdate(0);
    EXPECT_NE(m_area->m_iPicked, member->m_id) << "another screen over the world";
    World().AsynchronousUpdate(1);
    EXPECT_EQ(m_area->m_iPicked, member->m_id);
    EXPECT_EQ(m_area->m_bPicked, 1);
    ASSERT_EQ(luaL_dostring(g_lua, "return #loot.groundItems"), LUA_OK);
    EXPECT_EQ(lua_tointeger(g_lua, -1), 0);
    lua_pop(g_lua, 1);
    ASSERT_EQ(luaL_dostring(g_lua, "mouseOverPortrait = 1"), LUA_OK);
    World().AsynchronousUpdate(1);
    EXPECT_NE(m_area->m_iPicked, member->m_id) << "no member beyond the party";
    ASSERT_EQ(luaL_dostring(g_lua, "mouseOverPortrait = nil loot = nil"), LUA_OK);
    m_game->m_nCharacters = 0;
}

// The view follows the object it is locked on while that stands in the visible area: the view
// scrolls to have its cast point in the middle.
TEST_F(WorldUpdate, TheViewFollowsTheObjectItIsLockedOn) {
    ExploreArea(true);
    CGameSprite* creature = Make<CGameSprite>(CPoint(900, 700));
    World().m_nScrollLockId = creature->m_id;
    World().AsynchronousUpdate(1);
    const CRect& port = m_area->m_cVantorix.m_rectViewPort;
    const int32_t height = creature->m_animation != nullptr ? creature->m_animation->GetCastHeight() : 0;
    EXPECT_EQ(m_area->m_cVantorix.m_ptScrollDest, CPoint(900 - port.Width() / 2, 700 - (port.Height() / 2 + height)));
    World().m_nScrollLockId = -1;
}

// A cut scene's count runs out on the clock once the exact cut-scene input mode has ended: a stopped
// clock or that mode hold it.
TEST_F(WorldUpdate, TheCutScenesCountRunsOutOnTheClockAfterItsMode) {
    struct Case {
        const char* what;
        uint8_t running;
        uint32_t mode;
        int32_t after;
    } const cases[] = {
        {"running, the mode ended", 1, static_cast<uint32_t>(-1), 2},
        {"the clock stands", 0, static_cast<uint32_t>(-1), 3},
        {"in the cut-scene mode", 1, CVanGame::INTERFACE_STATE_CUTSCENE, 3},
        {"the mode with its extra bit", 1, CVanGame::INTERFACE_STATE_CUTSCENE | 0x20000, 2},
    };
    for (const Case& c : cases) {
        World().m_nCutSceneCounter = 3;
        m_game->m_worldTimer.m_active = c.running;
        m_game->m_cGameSave.m_inputMode = c.mode;
        World().AsynchronousUpdate(1);
        EXPECT_EQ(World().m_nCutSceneCounter, c.after) << c.what;
    }
    m_game->m_cGameSave.m_inputMode = static_cast<uint32_t>(-1);
    m_game->m_worldTimer.m_active = 1;
    World().m_nCutSceneCounter = 1;
    World().AsynchronousUpdate(1);
    World().AsynchronousUpdate(1);
    EXPECT_EQ(World().m_nCutSceneCounter, 0) << "it stops at 0";
}

// While the view is dragged with the middle button the pointer is the drag cursor; the world
// screen's activation ends the drag.
TEST_F(WorldUpdate, TheMiddleDragHoldsTheDragCursorUntilTheScreenIsShownAgain) {
    CVanCursor* cursor = m_app->m_pObjectCursor;
    ASSERT_NE(cursor, nullptr);
    cursor->SetCursor(0, 1, -1);
    World().m_bMiddleDrag = 1;
    World().AsynchronousUpdate(0);
    EXPECT_EQ(cursor->m_nCurrentCursor, CScreenWorld::CURSOR_DRAG) << "also under another screen's cover";
    World().EngineActivated();
    EXPECT_EQ(World().m_bMiddleDrag, 0);
    cursor->SetCursor(0, 1, -1);
    World().AsynchronousUpdate(0);
    EXPECT_EQ(cursor->m_nCurrentCursor, 0);
}

// A deferred view centre places the shown area's view once, the centre in the middle of its
// viewport; later updates leave the view where the player puts it.
TEST_F(WorldUpdate, ADeferredViewCentreIsAppliedOnce) {
    ExploreArea(true);
    CVantorix& view = m_area->m_cVantorix;
    World().SetDeferredViewCentre(CPoint(1200, 900));
    World().AsynchronousUpdate(1);
    // The update gives the view its full-screen viewport before it centres it.
    const CRect port = view.m_rectViewPort;
    ASSERT_GT(port.Width(), 0);
    EXPECT_EQ(World().m_bDeferredViewCentre, 0);
    const CPoint placed = view.m_ptCurrentPosition;
    view.SetViewPosition(0, 0, 1);
    const CPoint moved = view.m_ptCurrentPosition;
    ASSERT_NE(moved, placed) << "the fixture's view must be able to move for this to show anything";
    view.SetViewPosition(1200 - port.Width() / 2, 900 - port.Height() / 2, 1);
    EXPECT_EQ(placed, view.m_ptCurrentPosition) << "the centre in the middle of the viewport";
    view.SetViewPosition(0, 0, 1);
    World().AsynchronousUpdate(1);
    EXPECT_EQ(view.m_ptCurrentPosition, moved) << "applied once";
}

// A screen left fully black comes back: after 300 updates of a running clock, on the first update
// in a conversation's input mode, never while the clock stands outside one. A screen that is not
// fully black keeps the watchdog at 0.
TEST_F(WorldUpdate, AScreenLeftBlackIsBroughtBack) {
    CVidMode mode(64, 64, false, false);
    m_app->m_cVideo.m_pCurrentVidMode = &mode;
    const uint8_t frames = CVidMode::NUM_FADE_FRAMES;
    struct Case {
        const char* what;
        uint32_t input;
        uint8_t running;
        int back; // the update on which the screen is visible again, 0 for never (within 400)
    } const cases[] = {
        {"running clock", static_cast<uint32_t>(-1), 1, 300},
        {"a conversation led here", CMachineStates::INPUT_MODE_LEAD, 0, 1},
        {"another's conversation", CMachineStates::INPUT_MODE_OTHER, 1, 1},
        {"stopped clock", static_cast<uint32_t>(-1), 0, 0},
    };
    for (const Case& c : cases) {
        CVidMode::NUM_FADE_FRAMES = 30;
        mode.m_nFade = 0;
        mode.m_bFadeTo = 1;
        World().m_nBlackScreenCountdown = 0;
        m_game->m_cGameSave.m_inputMode = c.input;
        m_game->m_worldTimer.m_active = c.running;
        int back = 0;
        for (int update = 1; update <= 400 && back == 0; ++update) {
            World().AsynchronousUpdate(1);
            if (mode.m_nFade != 0) back = update;
        }
        EXPECT_EQ(back, c.back) << c.what;
        if (back != 0) {
            EXPECT_EQ(mode.m_nFade, CVidMode::NUM_FADE_FRAMES) << c.what << ": fully visible";
            EXPECT_EQ(mode.m_bFadeTo, 0) << c.what;
            World().AsynchronousUpdate(1);
            EXPECT_EQ(World().m_nBlackScreenCountdown, 0) << c.what << ": visible, no watchdog";
        } else {
            EXPECT_EQ(World().m_nBlackScreenCountdown, CScreenWorld::BLACK_SCREEN_TICKS) << c.what;
        }
    }
    CVidMode::NUM_FADE_FRAMES = frames;
    m_game->m_cGameSave.m_inputMode = static_cast<uint32_t>(-1);
    m_game->m_worldTimer.m_active = 1;
    World().m_nBlackScreenCountdown = 0;
    m_app->m_cVideo.m_pCurrentVidMode = nullptr;
}

// The intro waits its delay in world updates, is then readied for the next update and handed to
// the movie player on it; the flag goes with it.
TEST_F(WorldUpdate, TheIntroPlaysAfterItsDelay) {
    // The kit's application has no movie player of its own.
    ASSERT_EQ(m_app->m_pEngineProjector, nullptr);
    CKorvanProjector player;
    m_app->m_pEngineProjector = &player;
    CKorvanProjector* projector = &player;
    projector->m_bPlayIntro = 1;
    projector->m_nIntroDelay = 2;
    World().AsynchronousUpdate(1);
    World().AsynchronousUpdate(1);
    EXPECT_EQ(projector->m_bPlayIntro, 1) << "still waiting";
    EXPECT_FALSE(World().m_pendingMovie.IsValid());
    World().AsynchronousUpdate(1);
    EXPECT_EQ(projector->m_bPlayIntro, 0);
    EXPECT_EQ(World().m_pendingMovie, CResRef("INTRO")) << "readied for the next update";
    World().AsynchronousUpdate(1);
    EXPECT_FALSE(World().m_pendingMovie.IsValid()) << "handed to the player";
    m_app->m_pEngineProjector = nullptr;
}

// A dead party member standing in no area takes its update from the world (no area runs it); a
// living one outside the areas does not.
TEST_F(WorldUpdate, ADeadPartyMemberInNoAreaIsUpdatedByTheWorld) {
    struct Case {
        const char* what;
        uint32_t state;
        bool updated;
    } const cases[] = {
        {"dead", CGameSprite::STATE_DEAD, true},
        {"alive", 0, false},
    };
    for (const Case& c : cases) {
        CGameSprite* member = Make<CGameSprite>(CPoint(60, 60));
        // A party member is global: leaving the area keeps it.
        member->m_bGlobal = 1;
        member->RemoveFromArea();
        ASSERT_EQ(member->m_pArea, nullptr);
        m_game->m_characterPortraits[1] = member->m_id;
        m_game->m_nCharacters = 2;
        member->m_generalState = c.state;
        // A party member's update puts it on the player's side.
        member->m_typeAI.m_enemyAlly = CAIObjectType::EA_GOODCUTOFF;
        for (int update = 0; update < 4; ++update)
            World().AsynchronousUpdate(1);
        EXPECT_EQ(member->m_typeAI.m_enemyAlly == CAIObjectType::EA_PC, c.updated) << c.what;
        m_game->m_nCharacters = 0;
    }
}

// Time the clock jumps over (a rest) passes at once for the creatures of every loaded area, on the
// next update only, also under another screen's cover.
TEST_F(WorldUpdate, AJumpOfTheClockIsCaughtUpOnceInEveryLoadedArea) {
    CGameArea* spare = Load("AR0200");
    ASSERT_NE(spare, nullptr);
    spare->m_nPartyCount = 1;
    CGameSprite* here = Make<CGameSprite>(CPoint(60, 60));
    CGameSprite* there = Make<CGameSprite>();
    there->AddToArea(spare, CPoint(60, 60), 0, CGameObject::LIST_FRONT);
    spare->SortLists();
    for (int full : {1, 0}) {
        here->m_weaponExpiryCountdown = 50000;
        there->m_weaponExpiryCountdown = 50000;
        m_game->m_worldTimer.AddCurrentTime(36000);
        ASSERT_EQ(World().m_nSkippedTicks, 36000);
        World().AsynchronousUpdate(full);
        EXPECT_EQ(here->m_weaponExpiryCountdown, 14000) << "the area shown, full " << full;
        EXPECT_EQ(there->m_weaponExpiryCountdown, 14000) << "the other area, full " << full;
        EXPECT_EQ(World().m_nSkippedTicks, 0);
        World().AsynchronousUpdate(full);
        EXPECT_EQ(here->m_weaponExpiryCountdown, 14000) << "the jump is told once";
    }
    World().AsynchronousUpdate(1);
    EXPECT_EQ(there->m_weaponExpiryCountdown, 14000) << "no jump, nothing to catch up";
}

// Characters waiting for a place in the party open the pick-party panel while the clock runs,
// once the moment a conversation's end leaves has passed (it passes with the clock stopped too);
// whether the game was paused is kept for the panel's close. In a session the host's reform opens
// it; a client waits for the host.
TEST_F(WorldUpdate, WaitingCharactersOpenThePickPartyPanel) {
    CGameSprite* waiting = Make<CGameSprite>();
    m_game->m_worldTimer.m_active = 1;
    World().AsynchronousUpdate(1);
    EXPECT_EQ(World().m_bPickPartyOpen, 0) << "nobody waits";
    m_game->m_lCharacterOverflow.AddTail(waiting->m_id);
    m_game->m_worldTimer.m_active = 0;
    World().m_nPickPartyDelay = 3;
    World().AsynchronousUpdate(1);
    EXPECT_EQ(World().m_bPickPartyOpen, 0) << "the clock is stopped";
    EXPECT_EQ(World().m_nPickPartyDelay, 2);
    m_game->m_worldTimer.m_active = 1;
    World().AsynchronousUpdate(1);
    World().AsynchronousUpdate(1);
    EXPECT_EQ(World().m_bPickPartyOpen, 0) << "the delay runs out first";
    World().AsynchronousUpdate(1);
    EXPECT_EQ(World().m_bPickPartyOpen, 1);
    EXPECT_EQ(World().m_bPausedBeforePickParty, 0);
    EXPECT_EQ(m_game->m_worldTimer.m_active, 0) << "the panel holds the game";
    World().StopPickParty();
    ASSERT_EQ(m_game->m_worldTimer.m_active, 1);

    Open(false);
    World().AsynchronousUpdate(1);
    EXPECT_EQ(World().m_bPickPartyOpen, 0) << "a client waits for the host";
    EXPECT_EQ(World().m_bPendingReformParty, 0);
    Open(true);
    World().AsynchronousUpdate(1);
    EXPECT_EQ(World().m_bPickPartyOpen, 1) << "the host's reform opens it";
    EXPECT_EQ(World().m_bPendingReformParty, 0) << "and is used up";
    m_game->m_lCharacterOverflow.RemoveAll();
    World().StopPickParty();
}

// The party's interactions may run only with the clock running on the world screen shown, outside
// cut scenes, their held input mode and the moments after a cut scene or a conversation; on other
// updates the interaction pair is none.
TEST_F(WorldUpdate, TheInteractionPairIsNoneWhileInteractionsMayNotRun) {
    m_app->m_pActiveEngine = &World();
    m_game->m_worldTimer.m_active = 1;
    m_game->m_cGameSave.m_inputMode = 0xFFFFFFFF;
    struct Case {
        const char* what;
        std::function<void(bool)> hold; // true: hold the interactions back, false: undo
    } const cases[] = {
        {"the clear case", [](bool) {}},
        {"a cut scene", [this](bool on) { m_game->m_bInCutSceneMode = on ? 1 : 0; }},
        {"the clock stopped", [this](bool on) { m_game->m_worldTimer.m_active = on ? 0 : 1; }},
        {"another screen shown", [this](bool on) { m_app->m_pActiveEngine = on ? nullptr : &World(); }},
        {"after a cut scene", [this](bool on) { World().m_nCutSceneDeadZone = on ? 10 : 0; }},
        {"after a conversation", [this](bool on) { World().m_nPostDialogCountdown = on ? 10 : 0; }},
        {"the held cut-scene mode",
         [this](bool on) {
             m_game->m_cGameSave.m_inputMode = on ? CScreenWorld::INPUT_MODE_CUTSCENE_HOLD : 0xFFFFFFFF;
         }},
    };
    for (const Case& c : cases) {
        World().m_nInteractionInitiator = 5;
        World().m_nInteractionTarget = 6;
        c.hold(true);
        const bool clear = &c == &cases[0];
        EXPECT_EQ(World().InteractionsMayRun(), clear) << c.what;
        World().AsynchronousUpdate(1);
        c.hold(false);
        EXPECT_EQ(World().m_nInteractionInitiator, clear ? 5 : -1) << c.what;
        EXPECT_EQ(World().m_nInteractionTarget, clear ? 6 : -1) << c.what;
    }
}

// A creature's pause notice: its line under the creature's name in the notice colour, the text's
// sound played, to the message log; a running game pauses. While paused, only the line; in a cut
// scene nothing, the notice used up all the same; while the area shown settles a running game
// waits. With "Auto Pause Center" the view goes to the party member.
TEST_F(WorldUpdate, APauseNoticeShowsItsLinePausesTheGameAndCentresOnTheMember) {
    CGameSprite* member = Make<CGameSprite>(CPoint(300, 200));
    member->m_nVisibleCountdown = 10; // seen: its portrait centres on it
    m_game->m_characterPortraits[0] = member->m_id;
    m_game->m_nCharacters = 1;
    m_game->m_options.m_bAutoPauseCenter = 0;
    DropMessages();
    struct Case {
        const char* what;
        uint8_t paused;
        uint8_t settling;
        uint8_t cutScene;
        bool shown;
        bool used;
    } const cases[] = {
        {"running", 0, 0, 0, true, true},
        {"paused", 1, 0, 0, true, true},
        {"paused while the area settles", 1, 3, 0, true, true},
        {"running while the area settles", 0, 3, 0, false, false},
        {"in a cut scene", 0, 0, 1, false, true},
    };
    for (const Case& c : cases) {
        World().m_bPaused = c.paused;
        m_game->m_worldTimer.m_active = c.paused != 0 ? 0 : 1;
        m_area->m_activationCountdown = c.settling;
        m_game->m_bInCutSceneMode = c.cutScene;
        World().m_autoPause = CScreenWorld::CAutoPauseNotice{member->m_id, 0xF00005, -2, 0x123456};
        World().ApplyAutoPause();
        const std::vector<CMessageDisplayTextRef*> lines = Queued<CMessageDisplayTextRef>();
        ASSERT_EQ(lines.size(), c.shown ? 1u : 0u) << c.what;
        if (c.shown) {
            const CMessageDisplayTextRef& line = *lines.front();
            EXPECT_EQ(line.m_nameRef, -2) << c.what;
            EXPECT_EQ(line.m_textRef, 0xF00005) << c.what;
            EXPECT_EQ(line.m_nameColor, 0x123456u) << c.what;
            EXPECT_EQ(line.m_textColor, CScreenWorld::NOTICE_TEXT_COLOR) << c.what;
            EXPECT_EQ(line.m_target, -1) << "the message log";
            EXPECT_EQ(line.m_mode, 0) << "no floating text";
            EXPECT_EQ(line.m_playSound, 1) << c.what;
            EXPECT_EQ(line.m_callerId, member->m_id) << c.what;
            EXPECT_EQ(line.m_targetId, member->m_id) << c.what;
        }
        DropMessages();
        EXPECT_EQ(World().m_autoPause.m_objectId, c.used ? -1 : member->m_id) << c.what;
        EXPECT_EQ(World().m_bPaused, c.paused != 0 || (c.shown && c.used) ? 1 : 0) << c.what;
    }
    m_area->m_activationCountdown = 0;
    m_game->m_bInCutSceneMode = 0;

    // The centring is the portrait's double click.
    CVantorix& view = m_area->m_cVantorix;
    view.SetViewPosition(0, 0, 0);
    m_game->OnPortraitLDblClick(0);
    int32_t x = 0, y = 0;
    view.GetViewPosition(x, y);
    const CPoint centred(x, y);
    ASSERT_NE(centred, CPoint(0, 0)) << "the fixture must show the centring";
    for (uint32_t centre : {0u, 1u}) {
        m_game->m_options.m_bAutoPauseCenter = centre;
        view.SetViewPosition(0, 0, 0);
        World().m_autoPause = CScreenWorld::CAutoPauseNotice{member->m_id, 0xF00005, -2, 0};
        World().ApplyAutoPause();
        view.GetViewPosition(x, y);
        EXPECT_EQ(CPoint(x, y), centre != 0 ? centred : CPoint(0, 0)) << centre;
        DropMessages();
    }
    m_game->m_nCharacters = 0;
}

// The host keeps every machine's clock with its own each time its clock reaches a multiple of the
// synchronisation interval, once; a client never sends it.
TEST_F(WorldUpdate, TheHostSendsItsClockAtEachSynchronisationInterval) {
    m_app->m_nFrameCount = 0; // the clock ticks on even updates
    for (bool hosting : {true, false}) {
        Open(hosting);
        m_game->m_worldTimer.m_gameTime = CTimerWorld::MULTIPLAYER_TIME_SYNCH_INTERVAL - 2;
        m_game->m_worldTimer.m_active = 1;
        std::vector<uint32_t> sentAt;
        for (int update = 0; update < 4; ++update) {
            World().AsynchronousUpdate(1);
            if (!Sent(CKorvanMessage::MSG_TYPE_TIME, CKorvanMessage::MSG_SUBTYPE_TIME_SYNCH_BROADCAST).empty())
                sentAt.push_back(m_game->m_worldTimer.m_gameTime);
            ClearSentMessages();
            // Paused on the interval, the clock sends nothing more.
            if (m_game->m_worldTimer.m_gameTime == CTimerWorld::MULTIPLAYER_TIME_SYNCH_INTERVAL)
                m_game->m_worldTimer.m_active = 0;
        }
        EXPECT_EQ(sentAt, hosting ? std::vector<uint32_t>{CTimerWorld::MULTIPLAYER_TIME_SYNCH_INTERVAL}
                                  : std::vector<uint32_t>{})
            << hosting;
    }
}

// A protagonist who died while another screen was shown readies the party's end when the world
// screen is shown again, once.
TEST_F(WorldUpdate, ADeadProtagonistReadiesThePartysEndOnTheWayIn) {
    CGameSprite* hero = Make<CGameSprite>(CPoint(60, 60));
    m_game->m_characterFixedOrder[0] = hero->m_id;
    World().EngineActivated();
    EXPECT_EQ(m_game->m_bTerminationSequence, 0) << "alive";
    hero->m_generalState |= CGameSprite::STATE_DEAD;
    World().EngineActivated();
    EXPECT_EQ(m_game->m_bTerminationSequence, 1);
    EXPECT_EQ(m_game->m_cGameSave.m_bPartyDeath, 1);
    m_game->m_cGameSave.m_bPartyDeath = 0;
    World().EngineActivated();
    EXPECT_EQ(m_game->m_cGameSave.m_bPartyDeath, 0) << "readied once";
    m_game->m_characterFixedOrder[0] = -1;
}

// A new game starts unpaused with nothing the last one left waiting; the countdowns that run out by
// themselves are left.
TEST_F(WorldUpdate, ANewGameStartsWithNothingTheLastOneLeftWaiting) {
    CScreenWorld& world = World();
    world.m_bPaused = 1;
    world.m_nScrollLockId = 7;
    world.m_nSkippedTicks = 900;
    world.m_pendingMovie = CResRef("DEATHAND");
    world.m_bDeathMoviePending = 1;
    world.m_autoPause = CScreenWorld::CAutoPauseNotice{3, 4, 5, 6};
    world.m_nPickPartyDelay = 4;
    world.m_nPickPartyCount = 2;
    world.SetPendingChapterChange(3, CResRef("CHAPTER"));
    world.SetPendingReformParty();
    world.SetPendingRest(1, 0, 0, 20);
    world.m_bEndCredits = 1;
    world.ScheduleForcedTransition(CPoint(1, 2), 0, "AR0200", "");
    world.m_nInterfaceHideCount = 2;
    world.m_nBoredCounter = 99;
    world.m_bBoredArmed = 1;
    world.m_bPendingDuskMovie = 1;
    world.m_lDeathSounds.push_back(std::make_unique<CDeathSound>(36, -1, -1, 1, nullptr));
    world.m_nPostDialogCountdown = 20;
    ASSERT_EQ(luaL_dostring(g_lua, "highlightButtonToggle = 1"), LUA_OK);
    world.EngineGameInit();
    EXPECT_EQ(world.m_bPaused, 0);
    EXPECT_EQ(world.m_nScrollLockId, -1);
    EXPECT_EQ(world.m_nSkippedTicks, 0);
    EXPECT_FALSE(world.m_pendingMovie.IsValid());
    EXPECT_EQ(world.m_bDeathMoviePending, 0);
    EXPECT_EQ(world.m_autoPause.m_objectId, -1);
    EXPECT_EQ(world.m_autoPause.m_text, -1);
    EXPECT_EQ(world.m_nPickPartyDelay, 0);
    EXPECT_EQ(world.m_nPickPartyCount, -1) << "counted again";
    EXPECT_EQ(world.m_bPendingChapter, 0);
    EXPECT_EQ(world.m_nPendingChapter, CScreenWorld::NO_PENDING_CHAPTER);
    EXPECT_EQ(world.m_bPendingReformParty, 0);
    EXPECT_EQ(world.m_pendingRest.m_bPending, 0);
    EXPECT_EQ(world.m_bEndCredits, 0);
    EXPECT_EQ(world.m_forcedTransition.m_bPending, 0);
    EXPECT_EQ(world.m_nInterfaceHideCount, 0);
    EXPECT_EQ(world.m_nBoredCounter, 0);
    EXPECT_EQ(world.m_bBoredArmed, 0);
    EXPECT_EQ(world.m_bPendingDuskMovie, 0);
    EXPECT_TRUE(world.m_lDeathSounds.empty());
    EXPECT_EQ(world.m_nPostDialogCountdown, 20) << "it runs out by itself";
    lua_getglobal(g_lua, "highlightButtonToggle");
    EXPECT_EQ(lua_tointeger(g_lua, -1), 0);
    lua_pop(g_lua, 1);
}

// While a new game holds the screen black, a creature's pause notice waits, the touch tutorial
// does not count and the frame publishes no loot tables; the fade lets all of them go on. The
// game's end lets the hold go, so that no later game opens black.
TEST_F(WorldUpdate, ANewGamesHoldKeepsThePauseNoticeTheTutorialAndTheLootTablesWaiting) {
    CScreenWorld& world = World();
    m_app->m_bTouchUI = 1;
    m_game->m_worldTimer.StartTime();
    CGameSprite* member = Make<CGameSprite>(CPoint(300, 200));
    // The frame draws no area here, only its tables.
    m_game->m_visibleArea = CVanGame::MAX_AREAS;
    ASSERT_EQ(luaL_dostring(g_lua, "loot = nil"), LUA_OK);
    const auto lootPublished = [] {
        lua_getglobal(g_lua, "loot");
        const bool table = lua_istable(g_lua, -1);
        lua_pop(g_lua, 1);
        return table;
    };
    world.m_bNewGameHold = 1;
    world.m_autoPause = CScreenWorld::CAutoPauseNotice{member->m_id, 0xF00005, -2, 0};
    for (int update = 0; update < CScreenWorld::TOUCH_TUTORIAL_SHOW + 2; ++update)
        world.AsynchronousUpdate(1);
    world.TimerSynchronousUpdate();
    EXPECT_EQ(world.m_autoPause.m_objectId, member->m_id) << "the notice waits";
    EXPECT_TRUE(Queued<CMessageDisplayTextRef>().empty());
    EXPECT_EQ(world.m_bPaused, 0);
    EXPECT_EQ(world.m_nTouchTutorialCount, 0);
    EXPECT_EQ(m_game->m_variables.FindKey("TutorialShown"), nullptr);
    EXPECT_FALSE(lootPublished());

    CMessageFadeColor(0, 0, 0, 0, -1, -1).Run();
    world.AsynchronousUpdate(1);
    world.TimerSynchronousUpdate();
    EXPECT_EQ(world.m_autoPause.m_objectId, -1);
    EXPECT_EQ(Queued<CMessageDisplayTextRef>().size(), 1u) << "the notice's line";
    EXPECT_EQ(world.m_bPaused, 1) << "the notice paused the game";
    EXPECT_EQ(world.m_nTouchTutorialCount, 1);
    EXPECT_TRUE(lootPublished());
    DropMessages();

    world.m_bNewGameHold = 1;
    world.EngineGameUninit();
    EXPECT_EQ(world.m_bNewGameHold, 0);
    m_app->m_bTouchUI = 0;
}
