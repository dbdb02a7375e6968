#include "screens/vanscreenworld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "WorldTest.h"
#include "area/cgamedoor.h"
#include "audio/QuSoundMixer.h"
#include "object/cgameaigame.h"

namespace {

class WorldTick : public CWorldTest {};

} // namespace

// The game script follows the player: it is placed in the visible area whenever it stands in
// none, and runs once per tick, besides the areas' own updates.
TEST_F(WorldTick, TheWorldTickRunsTheGameScriptAndEveryArea) {
    CScreenWorld* world = m_app->m_pEngineWorld;
    CGameDoor* door = Make<CGameDoor>(CPoint(40, 40));
    door->m_AISpeed = CGameObject::AI_SPEED_HASTED;
    world->TimerAsynchronousUpdate();
    EXPECT_EQ(door->m_nAIUpdateCount, 0) << "no game is loaded";

    m_game->InitGame();
    m_game->m_worldTimer.m_gameTime = 100;
    CGameObject* found = nullptr;
    ASSERT_EQ(CGameObjectArray::GetShare(m_game->m_gameObjectId, &found), CGameObjectArray::SUCCESS);
    CGameAIGame* script = static_cast<CGameAIGame*>(found);
    world->TimerAsynchronousUpdate();
    EXPECT_EQ(script->m_pArea, m_area);
    EXPECT_EQ(script->GetVertListType(), CGameObject::LIST_FRONT);
    EXPECT_EQ(script->m_nAIUpdateCount, 1);
    EXPECT_EQ(door->m_nAIUpdateCount, 1);

    world->AsynchronousUpdate(0);
    EXPECT_NE(script->GetVertListPos(), nullptr);
    EXPECT_EQ(script->m_nAIUpdateCount, 2) << "the area's walk does not run it a second time";
    EXPECT_EQ(door->m_nAIUpdateCount, 2);

    script->RemoveFromArea(); // unplaced, not ended
    world->AsynchronousUpdate(1);
    EXPECT_EQ(script->m_pArea, m_area);
    EXPECT_EQ(script->m_nAIUpdateCount, 3);
}

// Game time moves on a tick every other update while it runs (15 ticks a game second against 30
// updates a second), before the areas run, and stands while it is stopped (stopping takes it one
// tick back).
TEST_F(WorldTick, TheWorldClockMovesOnATickEveryOtherUpdateWhileItRuns) {
    CScreenWorld* world = m_app->m_pEngineWorld;
    m_game->InitGame();
    m_game->m_worldTimer.m_gameTime = 100;
    m_game->m_worldTimer.StartTime();
    for (int update = 0; update < 30; ++update) {
        world->AsynchronousUpdate(0);
        ++m_app->m_nFrameCount;
    }
    EXPECT_EQ(m_game->m_worldTimer.m_gameTime, 115u);
    m_game->m_worldTimer.StopTime();
    for (int update = 0; update < 4; ++update) {
        world->AsynchronousUpdate(0);
        ++m_app->m_nFrameCount;
    }
    EXPECT_EQ(m_game->m_worldTimer.m_gameTime, 114u);
}

// Once a ducking sound has given back its duck, each logic update of the world gives the other
// channels one percent of their level back: 25 updates from 75 % to the whole level.
TEST_F(WorldTick, EachUpdateBringsADuckedChannelBackAStep) {
    CScreenWorld* world = m_app->m_pEngineWorld;
    m_game->InitGame();
    CSoundMixer& mixer = *m_app->m_pSoundMixer;
    ASSERT_TRUE(mixer.Initialize(8, m_app->GetNumberSoundChannels()));
    mixer.SetChannelVolumeInit(3, 100);
    mixer.SetChannelVolume(3, 80);
    mixer.DuckAllSounds(1);
    EXPECT_EQ(mixer.GetChannelVolume(3, 0), 60) << "a sound that does not duck hears 75 %";
    mixer.DuckAllSounds(0);
    std::vector<long> levels;
    for (int update = 0; update < 26; ++update) {
        world->AsynchronousUpdate(0);
        levels.push_back(mixer.GetChannelVolume(3, 0));
    }
    EXPECT_EQ(levels[0], 60) << "76 % of 80";
    EXPECT_EQ(levels[11], 69);
    EXPECT_EQ(levels[23], 79);
    EXPECT_EQ(levels[24], 80);
    EXPECT_EQ(levels[25], 80);
    mixer.CleanUp();
}

// A scroll started on the world screen reaches the visible view: a positive speed counts frames
// of a 24-frame second, a negative one (a share of the way) and 0 (a jump) pass unchanged.
TEST_F(WorldTick, StartScrollGivesTheVisibleViewItsDestinationAndSpeed) {
    m_game->m_options.m_bShowBlackSpace = 1;
    CScreenWorld* world = m_app->m_pEngineWorld;
    CVantorix& view = m_area->m_cVantorix;
    const struct { int16_t speed, expected; } cases[] = {{8, 8 * 30 / 24}, {24, 30}, {-4, -4}, {0, 0}};
    for (const auto& c : cases) {
        view.m_ptScrollDest = CPoint(-1, -1);
        world->StartScroll(CPoint(300, 200), c.speed);
        EXPECT_EQ(view.m_ptScrollDest, CPoint(300, 200)) << c.speed;
        EXPECT_EQ(view.m_nScrollSpeed, c.expected) << c.speed;
        EXPECT_EQ(world->m_scroll.m_speed, c.speed);
    }
    // Without a visible area the scroll is only recorded.
    m_game->m_visibleArea = 0xFF;
    view.m_ptScrollDest = CPoint(-1, -1);
    world->StartScroll(CPoint(50, 60), 3);
    EXPECT_EQ(view.m_ptScrollDest, CPoint(-1, -1));
    EXPECT_EQ(world->m_scroll.m_end, CPoint(50, 60));
}

// Tab held keeps the highlight countdown up on the world screen on show; released, the countdown
// runs out; the key table is the one the event pump reads. Over an object, or outside the view,
// Tab highlights nothing.
TEST_F(WorldTick, TheHighlightKeyKeepsTheHighlightCountdownUpWhileHeld) {
    CScreenWorld* world = m_app->m_pEngineWorld;
    m_game->m_bGameLoaded = 1;
    m_game->m_cGameSave.m_inputMode = CGameSave::INPUT_MODE_ALL;
    m_app->m_pActiveEngine = world;
    m_area->m_cVantorix.SetViewPort(CRect(0, 0, 640, 480));
    m_app->m_ptMouse = CPoint(20, 20);
    ASSERT_EQ(world->GetNumVirtualKeys(), CKorvanEngine::FULL_KEYBOARD_KEYS);
    const CKeyInfo* keys = world->GetVirtualKeys();
    EXPECT_NE(std::find_if(keys, keys + world->GetNumVirtualKeys(),
                           [](const CKeyInfo& key) { return key.m_nKey == CScreenWorld::KEY_HIGHLIGHT; }),
              keys + world->GetNumVirtualKeys());
    world->GetVirtualKeysFlags()[0] = CScreenWorld::KEY_HIGHLIGHT;
    m_area->m_iPicked = 5;
    world->OnKeyDown(1);
    EXPECT_FALSE(world->HighlightEnabled()) << "an object is under the mouse";
    m_area->m_iPicked = -1;
    m_app->m_ptMouse = CPoint(640, 20);
    world->OnKeyDown(1);
    EXPECT_FALSE(world->HighlightEnabled()) << "the mouse is past the view's right edge";
    m_app->m_ptMouse = CPoint(0, 0);
    world->AsynchronousUpdate(1);
    EXPECT_EQ(world->m_nHighlightCountdown, 0);

    world->GetVirtualKeysFlags()[0] = CScreenWorld::KEY_HIGHLIGHT;
    world->OnKeyDown(1);
    for (int update = 0; update < 5; ++update) {
        world->AsynchronousUpdate(1);
        EXPECT_EQ(world->m_nHighlightCountdown, CScreenWorld::HIGHLIGHT_HOLD) << update;
    }
    world->OnKeyUp(1);
    world->AsynchronousUpdate(1);
    EXPECT_EQ(world->m_nHighlightCountdown, CScreenWorld::HIGHLIGHT_HOLD - 1);
    for (int update = 0; update < 5; ++update)
        world->AsynchronousUpdate(1);
    EXPECT_EQ(world->m_nHighlightCountdown, 0);

    // Behind another screen the held key highlights nothing.
    world->OnKeyDown(1);
    m_app->m_pActiveEngine = nullptr;
    world->AsynchronousUpdate(1);
    EXPECT_EQ(world->m_nHighlightCountdown, 0);
    EXPECT_FALSE(world->HighlightEnabled());
}
