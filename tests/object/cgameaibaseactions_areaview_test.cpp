/*
 * Runs script actions that change what the player sees and hears: music, weather, shake, zoom, cut
 * scenes, text screens, ground piles, simulated clicks, engine switches, area scripts and the
 * hidden interface. Many of these actions only queue a message, so a test first reads the queued
 * fields and then calls Pump to see the effect on the area, view or game. The fixture issues
 * actions from one actor in the visible area, and a second area helps tell the issuer's area from
 * the visible one. Session tests look at the bytes sent, because a host, a client and a single
 * player take different paths.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ActionTest.h"
#include "LogCapture.h"
#include "MusicWriters.h"
#include "app/QuorinLua.h"
#include "area/careafile.h"
#include "area/cgamecontainer.h"
#include "audio/QuSoundMixer.h"
#include "net/cmessageworld.h"
#include "object/cgameaigame.h"
#include "object/cgameobjectarray.h"
#include "screens/vanscreenai.h"
#include "screens/vanscreenstart.h"
#include "ui/ui.h"

class AreaViewActions : public CActionTest {
  protected:
    // The base set-up comes first, since the actor and the options below need its game. Weather
    // and fog are switched on and the zoom lock off, so that a test about a blocked action changes
    // just the option it is about.
    void SetUp() override {
        CActionTest::SetUp();
        m_actor = Make<CGameAIBase>(CPoint(50, 50));
        m_game->m_options.m_bWeatherEnabled = 1;
        m_game->m_options.m_bEnableFog = 1;
        m_game->m_options.m_bZoomLock = 0;
    }
    // Executes the action at once on m_actor and returns its result. Anything the action queued
    // stays in the queue until the test calls Pump.
    int16_t Run(int16_t id, int32_t int1 = 0, int32_t int2 = 0, CPoint point = CPoint(-1, -1)) {
        CAIAction action = Action(id, -1, int1, int2);
        action.m_point = point;
        return Execute(m_actor, action);
    }
    // A second loaded area that is not the visible one.
    CGameArea* OtherArea() {
        CGameArea* other = new CGameArea(1);
        other->m_resRef = "AR0200";
        // The flag alone makes the area count as loaded; no area file is read for it.
        other->m_bAreaLoaded = 1;
        m_game->m_gameAreas[1] = other;
        return other;
    }
    // Returns null when Lua, its options table or the mixer cannot start, and the caller then
    // skips its test. Lua and the table are prepared before Initialize. An existing options table
    // is kept, and the six names make the song numbers 0 to 5 usable.
    CSoundMixer* StartMixer() {
        if (g_lua == nullptr && bootstrapLua() != LUA_OK) return nullptr;
        if (luaL_dostring(g_lua, "options = options or {}") != LUA_OK) return nullptr;
        CSoundMixer* mixer = m_app->GetSoundMixer();
        if (mixer == nullptr || !mixer->Initialize(8, 4)) return nullptr;
        char names[6][8] = {"S0", "S1", "S2", "S3", "S4", "S5"};
        char* list[6] = {names[0], names[1], names[2], names[3], names[4], names[5]};
        mixer->SetMusicSongs(6, list);
        return mixer;
    }

    // Tests may point this at another object before calling Run, for example to issue an action
    // from a different area.
    CGameAIBase* m_actor = nullptr;
    CServedMusic m_music;
};

TEST_F(AreaViewActions, StartMusicPlaysTheSlotInTheVisibleAreaOnEveryMachine) {
    CGameArea* other = OtherArea();
    // The new actor stands in the other area, so the issuer's area and the visible area are no
    // longer the same and the checks after Pump can tell which one was used.
    m_actor = Make<CGameAIBase>();
    m_actor->AddToArea(other, CPoint(10, 10), 0, CGameObject::LIST_FRONT);
    other->SortLists();
    EXPECT_EQ(Run(CAIAction::STARTMUSIC, 0x105, 6), CGameAIBase::ACTION_DONE);
    std::vector<CMessageStartSong*> queued = Queued<CMessageStartSong>();
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(queued[0]->m_slot, 5) << "the low byte of the first integer";
    EXPECT_EQ(queued[0]->m_transition, 6u);
    EXPECT_EQ(queued[0]->GetCommType(), CMessage::BROADCAST_FORCED);
    Pump();
    EXPECT_EQ(m_area->m_nCurrentSong, 5) << "the visible area, not the issuer's";
    EXPECT_EQ(other->m_nCurrentSong, -1);
}

TEST_F(AreaViewActions, TheBattleSongRaisesTheCounterAndTellsTheOthersOnlyWhenItRunsOut) {
    OpenSession(true);
    // The announcement identifies the area by its script object, so the area needs one before the
    // action runs. The last byte check below looks for that object's id.
    CGameAIArea* script = Make<CGameAIArea>(CPoint(0, 0));
    m_area->m_areaAIId = script->m_id;
    // What was sent so far, read afresh at every use.
    auto sent = [this]() -> const std::vector<CSentMessage>& { return SentMessages(); };
    struct Case {
        int32_t counter;
        int32_t after;
        size_t announced;
    };
    // A counter of 30 or less is raised to 150 and announced; 31 or more is kept and nothing is
    // sent. The rows 30 and 31 sit on both sides of that limit.
    const Case cases[] = {{-45, 150, 1}, {30, 150, 1}, {31, 31, 0}, {150, 150, 0}};
    for (const Case& c : cases) {
        ClearSentMessages();
        // Slot 0 is put back for each case, so that the change to slot 3 is seen even when the
        // counter stays as it was.
        m_area->m_nCurrentSong = 0;
        m_area->m_battleSongCounter = c.counter;
        EXPECT_EQ(Run(275), CGameAIBase::ACTION_DONE);
        EXPECT_EQ(m_area->m_nCurrentSong, 3) << c.counter;
        EXPECT_EQ(m_area->m_battleSongCounter, c.after) << c.counter;
        ASSERT_EQ(sent().size(), c.announced) << c.counter;
        EXPECT_TRUE(Queued<CMessageStartCombatMusic>().empty()) << "for the other machines only";
        if (sent().empty()) continue;
        const std::vector<uint8_t> bytes = sent()[0].m_data;
        // Three header bytes come before the payload, with the subtype at index 2. Index 7 is
        // therefore payload byte 4, where the low byte of the script object's remote id is
        // expected.
        ASSERT_EQ(bytes.size(), 3u + CMessageStartCombatMusic::WIRE_LENGTH);
        EXPECT_EQ(bytes[2], CMessageStartCombatMusic::MSG_SUBTYPE);
        EXPECT_EQ(bytes[7], static_cast<uint8_t>(script->m_remoteObjectID));
    }
    // Run on another machine, the message starts the battle song without announcing it again.
    CMessageStartCombatMusic arrived(script->m_id, script->m_id);
    ClearSentMessages();
    m_area->m_nCurrentSong = 1;
    // A counter of 0 would make action 275 announce the song. The message raises it to 150 as well
    // but sends nothing, otherwise two machines could keep answering each other.
    m_area->m_battleSongCounter = 0;
    arrived.Run();
    EXPECT_EQ(m_area->m_nCurrentSong, 3);
    EXPECT_EQ(m_area->m_battleSongCounter, 150);
    EXPECT_TRUE(sent().empty());
}

TEST_F(AreaViewActions, SetMusicStoresASongInASlotOfTheIssuersArea) {
    // Both integers are cut to their low byte: 0x104 is slot 4 and 0x20B is song 11.
    EXPECT_EQ(Run(CAIAction::SETMUSIC, 0x104, 0x20B), CGameAIBase::ACTION_DONE);
    std::vector<CMessageSetMusic*> queued = Queued<CMessageSetMusic>();
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(queued[0]->m_area, CString("AR0100"));
    Pump();
    EXPECT_EQ(m_area->m_music.m_songs[4], 0x0B);

    // Slots past the ten and areas that are not loaded change nothing.
    int32_t before[CAreaFileMusic::SONG_SLOTS];
    std::copy(std::begin(m_area->m_music.m_songs), std::end(m_area->m_music.m_songs), before);
    // Slots run from 0 to 9, so 10 is the first one outside. The copy taken above covers the whole
    // array and would show a write to any slot.
    m_area->SetMusic(10, 7);
    CMessageSetMusic elsewhere("AR7777", 2, 7, -1, -1);
    elsewhere.Run();
    EXPECT_TRUE(std::equal(std::begin(before), std::end(before), std::begin(m_area->m_music.m_songs)));
}

TEST_F(AreaViewActions, OnlyTheVisibleAreaHasTheMixerPlayItsSongs) {
    CSoundMixer* mixer = StartMixer();
    if (mixer == nullptr) GTEST_SKIP() << "no sound device";
    CGameArea* other = OtherArea();
    // The same slot holds song 2 here and song 4 in the other area, so the number the mixer
    // reports tells which area's table was used.
    m_area->SetMusic(5, 2);
    other->SetMusic(5, 4);
    other->PlaySong(5, 1, 0);
    EXPECT_EQ(mixer->GetCurrentSong(), -1);
    // The hidden area still remembers the slot it was asked for, although the mixer was left
    // silent.
    EXPECT_EQ(other->m_nCurrentSong, 5);
    m_area->PlaySong(5, 1, 0);
    EXPECT_EQ(mixer->GetCurrentSong(), 2);

    // 317 plays the number itself, and the visible area's music step leaves it alone.
    m_area->m_bSongStarted = 0;
    // A song not yet started and a pending delay are set up so that the action is seen to clear
    // both. Left alone, they would let the area's own music step start another song over this one.
    m_area->m_songDelay = 80;
    // 0x30004 is cut to 4 and taken as a song number, not as a slot to look up in the area.
    EXPECT_EQ(Run(317, 0x30004), CGameAIBase::ACTION_DONE);
    EXPECT_EQ(mixer->GetCurrentSong(), 4);
    EXPECT_EQ(m_area->m_bSongStarted, 1);
    EXPECT_EQ(m_area->m_songDelay, 0);
    mixer->CleanUp();
}

TEST_F(AreaViewActions, WeatherStartsInTheMasterAreaAndShowsInItsView) {
    // The weather here depends on three things: a master area, the weather type in that area's
    // header and the option set in SetUp.
    m_game->m_pGameAreaMaster = m_area;
    m_area->m_header.m_areaType = CAreaFileHeader::TYPE_WEATHER;
    m_area->m_header.m_lightningProbability = 50;
    CWeather& weather = m_app->m_pEngineWorld->m_weather;
    CVantorix& view = m_area->m_cVantorix;
    // The end times below are compared exactly with this time, so the game clock must not advance
    // between here and those checks.
    const uint32_t now = m_game->m_worldTimer.m_gameTime;

    EXPECT_EQ(Run(CAIAction::WEATHER, 0x101), CGameAIBase::ACTION_DONE);
    EXPECT_EQ(weather.m_nWeatherType, CWeather::KIND_RAIN) << "the low byte";
    EXPECT_EQ(weather.m_nWeatherLevel, 0);
    // Weather started by this action begins at level 0 and rises, so the view shows no rain yet.
    // Action 344 below sets level 8 in the weather and the view at once.
    EXPECT_EQ(weather.m_bRising, 1);
    EXPECT_EQ(weather.m_nLightning, 0x80) << "a lightning probability of 33 to 65";
    EXPECT_EQ(weather.m_nTransitionEndTime, now + CWeather::WEATHER_TRANSITION_TIME);
    EXPECT_EQ(weather.m_nWeatherEndTime, now + weather.m_nWeatherDuration + 6 * CWeather::WEATHER_TRANSITION_TIME);
    EXPECT_EQ(view.m_nRainLevel, 0);

    // 344 is rain at the medium level at once, untinted and without lightning in the view.
    view.m_rgbWeather = 0x123456;
    EXPECT_EQ(Run(344), CGameAIBase::ACTION_DONE);
    EXPECT_EQ(weather.m_nWeatherType, CWeather::KIND_RAIN);
    EXPECT_EQ(weather.m_nWeatherLevel, 8);
    EXPECT_EQ(view.m_nRainLevel, 8);
    EXPECT_EQ(view.m_rgbWeather, 0xFFFFFFu);
    EXPECT_EQ(view.m_nLightningDensity, 0);

    EXPECT_EQ(Run(CAIAction::WEATHER, 3), CGameAIBase::ACTION_DONE);
    EXPECT_EQ(weather.m_nWeatherType, CWeather::KIND_FOG);
    EXPECT_EQ(weather.m_nWeatherLevel, 4);
    EXPECT_EQ(view.m_nFogLevel, 4);
    EXPECT_EQ(view.m_nRainLevel, 0) << "the rain was cancelled first";

    EXPECT_EQ(Run(CAIAction::WEATHER, 0), CGameAIBase::ACTION_DONE);
    EXPECT_EQ(weather.m_nWeatherType, CWeather::KIND_NONE);
}

TEST_F(AreaViewActions, WeatherDoesNotStartOnAClientOrWithTheOptionOff) {
    m_game->m_pGameAreaMaster = m_area;
    m_area->m_header.m_areaType = CAreaFileHeader::TYPE_WEATHER;
    CWeather& weather = m_app->m_pEngineWorld->m_weather;
    // One condition is broken at a time and the weather option is restored before the next, so
    // each failure to start has a single cause.
    m_game->m_options.m_bWeatherEnabled = 0;
    Run(CAIAction::WEATHER, 2);
    EXPECT_EQ(weather.m_nWeatherType, CWeather::KIND_NONE);
    m_game->m_options.m_bWeatherEnabled = 1;
    m_game->m_options.m_bEnableFog = 0;
    Run(CAIAction::WEATHER, 3);
    EXPECT_EQ(weather.m_nWeatherType, CWeather::KIND_NONE);
    OpenSession(false);
    Run(CAIAction::WEATHER, 2);
    EXPECT_EQ(weather.m_nWeatherType, CWeather::KIND_NONE);
    // The host starts snow in the same area, which shows that the set-up was valid and the cases
    // above were really held back. Fog is still switched off here and does not stop snow.
    OpenSession(true);
    Run(CAIAction::WEATHER, 2);
    EXPECT_EQ(weather.m_nWeatherType, CWeather::KIND_SNOW);
}

TEST_F(AreaViewActions, ScreenShakeTakesTheLowBytesAndForcesItsWay) {
    // The numbers are cut to bytes: 0x10005 gives 5 steps, x 300 is 0x12C and gives 0x2C = 44, and
    // y 0x1F6 gives 0xF6.
    EXPECT_EQ(Run(254, 0x10005, 0, CPoint(300, 0x1F6)), CGameAIBase::ACTION_DONE);
    std::vector<CMessageScreenShake*> queued = Queued<CMessageScreenShake>();
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(queued[0]->m_steps, 5);
    EXPECT_EQ(queued[0]->m_x, 44);
    EXPECT_EQ(queued[0]->m_y, -10) << "0xF6 as a signed byte";
    EXPECT_EQ(queued[0]->m_force, 1);
    CVantorix& view = m_area->m_cVantorix;
    // A different shake is already running, so the new offsets after Pump show that the force flag
    // replaced it.
    view.SetScreenShake(1, 10, CPoint(3, 3));
    Pump();
    EXPECT_EQ(view.m_bScreenShake, 1);
    EXPECT_EQ(view.m_ptShakeOffset, CPoint(44 * 1024, -10 * 1024));
    // Offsets are kept in units of 1/1024 pixel. The decrement is the size of the offset divided
    // by the steps, rounded down and without sign: 45056 / 5 = 9011 for x, and 2048 for y although
    // its offset is negative.
    EXPECT_EQ(view.m_ptShakeDecrement, CPoint(44 * 1024 / 5, 10 * 1024 / 5));

    // Without the force flag a running shake is left as it is.
    CMessageScreenShake gentle(9, 1, 1, 0, -1, -1);
    gentle.Run();
    EXPECT_EQ(view.m_ptShakeOffset, CPoint(44 * 1024, -10 * 1024));
}

TEST_F(AreaViewActions, ZoomFitsARectangleAndComesBackFromStore) {
    CVantorix& view = m_area->m_cVantorix;
    view.m_rectScreen = CRect(0, 0, 800, 600);
    view.m_rectViewPort = view.m_rectScreen;
    view.m_ptCurrentPosition = CPoint(1000, 1000);

    EXPECT_EQ(Run(464), CGameAIBase::ACTION_DONE); // keeps 1
    EXPECT_EQ(Run(463, 0, 0, CPoint(1200, 1200)), CGameAIBase::ACTION_DONE);
    EXPECT_FLOAT_EQ(view.m_fZoom, 1.5f) << "the smaller of 1200 / 800 and 1200 / 600";
    EXPECT_EQ(view.m_rectViewPort, CRect(0, 0, 1200, 900));
    // The centre before is 1000 + 400 = 1400 and 1000 + 300 = 1300. With a view of 1200 by 900 the
    // corner has to move to 1400 - 600 = 800 and 1300 - 450 = 850.
    EXPECT_EQ(view.m_ptCurrentPosition, CPoint(800, 850)) << "the centre stays";
    EXPECT_EQ(view.m_bZoomHeld, 1);

    // The rectangle asks for a factor of 80 / 800 = 0.1, below the limit, so the limit is used.
    Run(463, 0, 0, CPoint(80, 60));
    EXPECT_FLOAT_EQ(view.m_fZoom, CVantorix::MAXZOOM_IN);
    // Restores the factor that action 464 stored at the start, not the 1.5 that came in between.
    Run(465);
    EXPECT_FLOAT_EQ(view.m_fZoom, 1.0f);
    EXPECT_EQ(view.m_rectViewPort, CRect(0, 0, 800, 600));

    // The option "Zoom Lock", and zooming switched off, keep the factor at 1.
    m_game->m_options.m_bZoomLock = 1;
    Run(463, 0, 0, CPoint(1200, 1200));
    EXPECT_FLOAT_EQ(view.m_fZoom, 1.0f);
    EXPECT_EQ(view.m_bZoomHeld, 0);
    // The lock is taken off again so that SetZoomEnabled alone explains why the next zoom has no
    // effect.
    m_game->m_options.m_bZoomLock = 0;
    view.SetZoomEnabled(0);
    Run(463, 0, 0, CPoint(1200, 1200));
    EXPECT_FLOAT_EQ(view.m_fZoom, 1.0f);
}

TEST_F(AreaViewActions, CutSceneModeHoldsTheInputUntilItEnds) {
    m_game->m_bCutSceneBreak = 1;
    m_app->m_pEngineWorld->m_bPaused = 1;
    EXPECT_EQ(Run(CAIAction::STARTCUTSCENEMODE), CGameAIBase::ACTION_DONE);
    // The action clears this flag itself, before its message has run. The input mode, the pause
    // and the active engine change only with Pump.
    EXPECT_EQ(m_game->m_bCutSceneBreak, 0);
    ASSERT_EQ(Queued<CMessageCutSceneModeStatus>().size(), 1u);
    Pump();
    EXPECT_EQ(m_game->m_cGameSave.m_inputMode, CVanGame::INTERFACE_STATE_CUTSCENE);
    EXPECT_EQ(m_game->m_bInCutSceneMode, 1);
    EXPECT_EQ(m_app->m_pEngineWorld->m_nCutSceneCounter, CMessageCutSceneModeStatus::CUTSCENE_COUNTDOWN);
    EXPECT_EQ(m_app->m_pEngineWorld->m_bPaused, 0) << "single play resumes";
    EXPECT_EQ(m_app->GetActiveEngine(), m_app->m_pEngineWorld);

    // Zooming is switched off here to show that the end action turns it on again directly, without
    // waiting for the message.
    m_area->m_cVantorix.SetZoomEnabled(0);
    EXPECT_EQ(Run(CAIAction::ENDCUTSCENEMODE), CGameAIBase::ACTION_DONE);
    EXPECT_EQ(m_area->m_cVantorix.m_bZoomEnabled, 1);
    Pump();
    EXPECT_EQ(m_game->m_cGameSave.m_inputMode, 0xFFFFFFFFu);
    EXPECT_EQ(m_game->m_bInCutSceneMode, 0);
    EXPECT_EQ(m_app->m_pEngineWorld->m_nCutSceneDeadZone, CScreenWorld::CUTSCENE_DEADZONE);

    // The light mode neither marks a cut scene nor takes back an input mode it did not set.
    Run(338, 0x101);
    Pump();
    EXPECT_EQ(m_game->m_cGameSave.m_inputMode, CMessageCutSceneLite::INPUT_MODE_LITE);
    EXPECT_EQ(m_game->m_bInCutSceneMode, 0);
    Run(CAIAction::ENDCUTSCENEMODE);
    Pump();
    EXPECT_EQ(m_game->m_cGameSave.m_inputMode, CMessageCutSceneLite::INPUT_MODE_LITE);
    Run(338, 0);
    Pump();
    EXPECT_EQ(m_game->m_cGameSave.m_inputMode, 0xFFFFFFFFu);
}

TEST_F(AreaViewActions, CutScenesCloseTheContainerPanelOfTheActiveWorldScreen) {
    CScreenWorld* world = m_app->m_pEngineWorld;
    struct Case {
        int16_t id;
        int32_t on;
        uint8_t open; // the panel after the message ran
    };
    // No engine is active at first: the panel stays, and the cut scene brings the world screen
    // to the front; from then on both modes close the panel.
    const Case cases[] = {{CAIAction::STARTCUTSCENEMODE, 0, 1}, {CAIAction::STARTCUTSCENEMODE, 0, 0}, {338, 1, 0}};
    ASSERT_NE(m_app->GetActiveEngine(), world);
    for (const Case& c : cases) {
        // The panel is opened again for every row, since a row that closed it would make the next
        // one pass without any effect.
        world->m_bContainerPanelOpen = 1;
        Run(c.id, c.on);
        Pump();
        EXPECT_EQ(world->m_bContainerPanelOpen, c.open) << c.id;
        EXPECT_EQ(m_app->GetActiveEngine(), world);
    }
    // Ending a cut scene leaves the panel alone.
    world->m_bContainerPanelOpen = 1;
    Run(CAIAction::ENDCUTSCENEMODE);
    Run(338, 0);
    Pump();
    EXPECT_EQ(world->m_bContainerPanelOpen, 1);
}

TEST_F(AreaViewActions, ATextScreenIsKeptHereOrAskedOfTheHost) {
    CAIAction empty = Action(CAIAction::TEXTSCREEN);
    EXPECT_EQ(Execute(m_actor, empty), CGameAIBase::ACTION_DONE);
    EXPECT_FALSE(m_game->m_pendingTextScreen.IsValid());
    CAIAction named = Action(CAIAction::TEXTSCREEN);
    named.m_string1 = "chap2";
    EXPECT_EQ(Execute(m_actor, named), CGameAIBase::ACTION_DONE);
    // The name is kept in capitals in the game, and a single player sends nothing.
    EXPECT_EQ(m_game->m_pendingTextScreen, "CHAP2");
    EXPECT_TRUE(SentMessages().empty());

    // Cleared so that the check below can show that a client does not keep the name for itself but
    // leaves the text screen to the host.
    m_game->m_pendingTextScreen = CResRef();
    OpenSession(false);
    EXPECT_EQ(Execute(m_actor, named), CGameAIBase::ACTION_DONE);
    EXPECT_FALSE(m_game->m_pendingTextScreen.IsValid());
    ASSERT_EQ(SentMessages().size(), 1u);
    const CSentMessage sent = SentMessages()[0];
    EXPECT_EQ(sent.m_sPlayer, CString("host"));
    // The message has three header bytes, one length byte and the five letters of CHAP2 without a
    // closing zero. The length at index 3 must agree with the letters that follow.
    ASSERT_EQ(sent.m_data.size(), 3u + 1u + 5u);
    EXPECT_EQ(sent.m_data[1], 't');
    EXPECT_EQ(sent.m_data[2], 'r');
    EXPECT_EQ(sent.m_data[3], 5);
    EXPECT_EQ(std::string(sent.m_data.begin() + 4, sent.m_data.end()), "CHAP2");
}

TEST_F(AreaViewActions, GroundPilesCarryTheirItemsToALoadedAreaAndLeave) {
    CGameArea* other = OtherArea();
    for (const char* name : {"GEM", "BOLT", "RING"})
        ServeItem(name);
    // GetGroundPile gives an object id for the point, which is turned into the container here. An
    // empty item list leaves a pile without items, as the third pile below needs.
    auto pileAt = [this](const CPoint& point, std::initializer_list<const char*> items) {
        auto* pile = static_cast<CGameContainer*>(nullptr);
        CGameObject* object = nullptr;
        CGameObjectArray::GetShare(m_area->GetGroundPile(point), &object);
        pile = static_cast<CGameContainer*>(object);
        for (const char* name : items)
            pile->PlaceItemInBlankSlot(new CItem(CResRef(name), 1, 0, 0, 0, 0));
        return pile;
    };
    // The items of the container lying over the point (a pile carried there lies around it).
    auto names = [](CGameArea* area, const CPoint& point) {
        CGameObject* object = nullptr;
        for (POSITION at = area->m_lVertSortBack.GetHeadPosition(); at != nullptr;) {
            CGameObject* candidate = nullptr;
            CGameObjectArray::GetShare(area->m_lVertSortBack.GetNext(at), &candidate);
            if (candidate == nullptr || candidate->GetObjectType() != CGameObject::TYPE_CONTAINER) continue;
            const CRect& box = static_cast<CGameContainer*>(candidate)->m_rBounding;
            // The edges count as inside, because a point on the border still belongs to the pile.
            // If several containers cover the point, the last one in the list is used.
            if (point.x >= box.left && point.x <= box.right && point.y >= box.top && point.y <= box.bottom)
                object = candidate;
        }
        // No pile at the point gives an empty list, so a failed carry shows up as a plain
        // difference in names.
        if (object == nullptr) return std::vector<std::string>{};
        std::vector<std::string> found;
        POSITION pos = static_cast<CGameContainer*>(object)->m_lstItems.GetHeadPosition();
        while (pos != nullptr)
            found.emplace_back(static_cast<const char*>(
                static_cast<CGameContainer*>(object)->m_lstItems.GetNext(pos)->m_cResRef.GetResRefStr()));
        return found;
    };
    CGameContainer* first = pileAt(CPoint(100, 100), {"GEM", "BOLT"});
    CGameContainer* second = pileAt(CPoint(400, 300), {"RING"});
    CGameContainer* empty = pileAt(CPoint(600, 300), {});
    m_area->SortLists();

    CAIAction toPoint = Action(264);
    toPoint.m_string1 = "AR0200";
    toPoint.m_point = CPoint(50, 60);
    EXPECT_EQ(Execute(m_actor, toPoint), CGameAIBase::ACTION_DONE);
    other->SortLists();
    std::vector<std::string> gathered = names(other, CPoint(50, 60));
    // Items of two piles meet here, and the test does not rely on the order in which the piles
    // were merged.
    std::sort(gathered.begin(), gathered.end());
    EXPECT_EQ(gathered, (std::vector<std::string>{"BOLT", "GEM", "RING"})) << "one pile at the point";

    CAIAction ownPlaces = toPoint;
    // The point 0,0 means that each pile keeps its own position in the new area. The items arrive
    // a second time because the first run left the piles here untouched.
    ownPlaces.m_point = CPoint(0, 0);
    EXPECT_EQ(Execute(m_actor, ownPlaces), CGameAIBase::ACTION_DONE);
    other->SortLists();
    EXPECT_EQ(names(other, CPoint(400, 300)), (std::vector<std::string>{"RING"}));
    EXPECT_EQ(names(other, CPoint(100, 100)), (std::vector<std::string>{"GEM", "BOLT"}));
    EXPECT_EQ(first->GetNumTrueItems(), 2) << "the piles here stay";

    // For an area that is not loaded the session holds the piles until it loads.
    CLogCapture log;
    toPoint.m_string1 = "ar7777";
    EXPECT_EQ(Execute(m_actor, toPoint), CGameAIBase::ACTION_DONE);
    EXPECT_FALSE(log.Lines().empty());
    // The area name is held in capitals, although the action gave it in small letters.
    EXPECT_EQ(std::string(m_game->m_transitionPilesArea), "AR7777");
    EXPECT_EQ(m_game->m_transitionPiles.size(), 2u) << "the empty pile is not held";

    EXPECT_EQ(Execute(m_actor, Action(365)), CGameAIBase::ACTION_DONE);
    // The piles are marked and not deleted at once, which is why these pointers can still be read.
    EXPECT_EQ(first->m_bRemoveMe, 1);
    EXPECT_EQ(second->m_bRemoveMe, 1);
    EXPECT_EQ(empty->m_bRemoveMe, 0) << "a pile without items is left";
}

namespace {

// A world screen that records the mouse handlers called, as "LD x,y" and the like.
class CClickRecorder : public CScreenWorld {
  public:
    // None of these overrides calls the real handler, so a click leaves a note and has no other
    // effect on the screen.
    void OnLButtonDown(CPoint p) override { Note("LD", p); }
    void OnLButtonUp(CPoint p) override { Note("LU", p); }
    void OnLButtonDblClk(CPoint p) override { Note("LDC", p); }
    void OnRButtonDown(CPoint p) override { Note("RD", p); }
    void OnRButtonUp(CPoint p) override { Note("RU", p); }
    void OnRButtonDblClk(CPoint p) override { Note("RDC", p); }
    void Note(const char* what, const CPoint& p) {
        m_calls.push_back(std::string(what) + " " + std::to_string(p.x) + "," + std::to_string(p.y));
    }
    std::vector<std::string> m_calls;
};

// The mouse hook is a plain function pointer and cannot carry data, so the position it reports is
// kept in a global.
CPoint g_mouse;
uint32_t FakeMouse(int* x, int* y) {
    *x = g_mouse.x;
    *y = g_mouse.y;
    return 0;
}

} // namespace

TEST_F(AreaViewActions, ClicksApproachThenRunTheirButtonSequenceInTheViewport) {
    auto* recorder = new CClickRecorder();
    delete m_app->m_pEngineWorld;
    m_app->m_pEngineWorld = recorder;
    // The hook is static and outlives this test, so its old value is kept and put back in the last
    // line. A later test would otherwise read the false mouse.
    auto* const saved = CQuorin::m_pfnGetMouseState;
    CQuorin::m_pfnGetMouseState = FakeMouse;
    CVantorix& view = m_area->m_cVantorix;
    view.m_rectViewPort = CRect(0, 0, 800, 600);
    CGameAIBase* target = Make<CGameAIBase>(CPoint(150, 140));

    struct Case {
        int16_t id;
        bool object;
        int32_t speed;
        CPoint mouse;
        int16_t result;
        std::vector<std::string> calls;
    };
    const std::vector<std::string> none;
    // Clicks are given in view coordinates: the point 100,90 minus the view position 10,20 is
    // 90,70, and the target at 150,140 becomes 140,120. A double click is a whole single click,
    // then the double-click call and one more button up.
    const Case cases[] = {
        // The mouse 12 left of and 10 above the point: arrived at speed 5, clicked at once.
        {CAIAction::CLICKLBUTTONPOINT, false, 5, CPoint(88, 80), CGameAIBase::ACTION_DONE, {"LD 90,70", "LU 90,70"}},
        // Far away: one step of the approach and no click yet.
        {CAIAction::CLICKRBUTTONPOINT, false, 5, CPoint(400, 90), CGameAIBase::ACTION_INTERRUPTABLE, none},
        {CAIAction::DOUBLECLICKRBUTTONPOINT,
         false,
         5,
         CPoint(100, 90),
         CGameAIBase::ACTION_DONE,
         {"RD 90,70", "RU 90,70", "RDC 90,70", "RU 90,70"}},
        // The left click on an object needs no approach; the others do.
        {CAIAction::CLICKLBUTTONOBJECT,
         true,
         5,
         CPoint(700, 500),
         CGameAIBase::ACTION_DONE,
         {"LD 140,120", "LU 140,120"}},
        {CAIAction::CLICKRBUTTONOBJECT, true, 5, CPoint(700, 500), CGameAIBase::ACTION_INTERRUPTABLE, none},
        {CAIAction::DOUBLECLICKLBUTTONOBJECT,
         true,
         5,
         CPoint(150, 140),
         CGameAIBase::ACTION_DONE,
         {"LD 140,120", "LU 140,120", "LDC 140,120", "LU 140,120"}},
    };
    for (const Case& c : cases) {
        recorder->m_calls.clear();
        m_area->m_iPicked = -1;
        // The expected coordinates assume this view position, so it is set anew for each case.
        view.m_ptCurrentPosition = CPoint(10, 20);
        g_mouse = c.mouse;
        CAIAction action = Action(c.id, c.object ? target->m_id : -1, c.speed);
        // The point is filled in for the object rows too. They must ignore it, and their clicks at
        // 140,120 instead of 90,70 show that they do.
        action.m_point = CPoint(100, 90);
        EXPECT_EQ(Execute(m_actor, action), c.result) << c.id;
        EXPECT_EQ(recorder->m_calls, c.calls) << c.id;
        if (c.object) {
            // The area takes the target as picked only once the click is made; while the approach
            // still runs nothing is picked.
            EXPECT_EQ(m_area->m_iPicked, c.result == CGameAIBase::ACTION_DONE ? target->m_id : -1) << c.id;
        }
    }

    // Speed 0 places the view at the point and clicks in the same run.
    recorder->m_calls.clear();
    CAIAction placed = Action(CAIAction::CLICKLBUTTONPOINT, -1, 0);
    // The view position becomes 300,200 itself, so the click falls on 0,0 of the view.
    placed.m_point = CPoint(300, 200);
    EXPECT_EQ(Execute(m_actor, placed), CGameAIBase::ACTION_DONE);
    EXPECT_EQ(recorder->m_calls, (std::vector<std::string>{"LD 0,0", "LU 0,0"}));

    // An object click without a target fails without clicking.
    recorder->m_calls.clear();
    EXPECT_EQ(Execute(m_actor, Action(CAIAction::CLICKRBUTTONOBJECT, 12345, 5)), CGameAIBase::ACTION_ERROR);
    EXPECT_TRUE(recorder->m_calls.empty());
    CQuorin::m_pfnGetMouseState = saved;
}

namespace {

// Engines that only count their activations, so switching needs no menus.
template <class ENGINE> class CCountingEngine : public ENGINE {
  public:
    // The real activation is left out in both overrides, and the counter shows how often an engine
    // was brought to the front.
    void EngineActivated() override { ++m_activated; }
    void EngineDeactivated() override {}
    int m_activated = 0;
};

} // namespace

TEST_F(AreaViewActions, ScriptsLeaveForTheStartScreen) {
    auto* start = new CCountingEngine<CScreenStart>();
    auto* ai = new CCountingEngine<CScreenAI>();
    m_app->m_pEngineStart = start;
    m_app->m_pEngineAI = ai;

    // 309: the start screen hands over to the AI screen at its next update.
    EXPECT_EQ(Run(309), CGameAIBase::ACTION_DONE);
    EXPECT_EQ(m_app->GetActiveEngine(), start);
    EXPECT_EQ(start->m_bStartSplash, 1);
    // The flag set by the action is used up here: the update switches to the AI screen and clears
    // it, so a later visit to the start screen does not hand over again.
    start->TimerAsynchronousUpdate();
    EXPECT_EQ(m_app->GetActiveEngine(), ai);
    EXPECT_EQ(start->m_bStartSplash, 0);

    // 325 leaves the session and goes back to the start screen in its state 3.
    OpenSession(false);
    // Set to a different state first, so that the 3 below must come from the action.
    start->m_nEngineState = 0;
    EXPECT_EQ(Run(325), CGameAIBase::ACTION_DONE);
    EXPECT_FALSE(m_app->IsMultiplayer());
    EXPECT_EQ(start->m_nEngineState, 3);
    EXPECT_EQ(m_app->GetActiveEngine(), start);
    EXPECT_EQ(start->m_bStartSplash, 0);
    // Once for action 309 and once for 325; the update in between activated the other engine.
    EXPECT_EQ(start->m_activated, 2);
}

TEST_F(AreaViewActions, AreaScriptsGoToTheLevelTheirSlotStandsFor) {
    // No script object in the visible area: nothing is built.
    CAIAction action = Action(352, -1, 1);
    action.m_string1 = "ARSCRIPT";
    EXPECT_EQ(Execute(m_actor, action), CGameAIBase::ACTION_DONE);
    Pump();

    CGameAIArea* script = Make<CGameAIArea>(CPoint(0, 0));
    m_area->m_areaAIId = script->m_id;
    struct Case {
        int32_t slot;
        int16_t level;
    };
    // The slot is cut before it is looked up, so 0x10001 counts as 1. Slots 1 to 4 have their own
    // level, and other numbers such as 0 and 9 fall back to the default level.
    const Case cases[] = {{0x10001, CGameAIBase::SCRIPT_LEVEL_GENERAL}, {2, CGameAIBase::SCRIPT_LEVEL_RACE},
                          {3, CGameAIBase::SCRIPT_LEVEL_CLASS},         {4, CGameAIBase::SCRIPT_LEVEL_OVERRIDE},
                          {0, CGameAIBase::SCRIPT_LEVEL_DEFAULT},       {9, CGameAIBase::SCRIPT_LEVEL_DEFAULT}};
    for (const Case& c : cases) {
        // All slots are emptied before each case, because the loop below demands that every slot
        // but one is null. The pointer is reset after the delete so that no slot keeps a dead
        // script.
        for (CAIScript*& slot : script->m_pScripts) {
            delete slot;
            slot = nullptr;
        }
        action.m_int1 = c.slot;
        EXPECT_EQ(Execute(m_actor, action), CGameAIBase::ACTION_DONE);
        Pump();
        for (int slot = 0; slot < CGameAIBase::SCRIPT_SLOTS; ++slot) {
            const CAIScript* held = script->m_pScripts[slot];
            // ScriptSlot turns the level into the index in m_pScripts, so the test does not depend
            // on how the levels are numbered.
            if (slot == CGameAIBase::ScriptSlot(c.level)) {
                ASSERT_NE(held, nullptr) << c.slot;
                EXPECT_EQ(held->m_resRef, "ARSCRIPT") << c.slot;
            } else {
                EXPECT_EQ(held, nullptr) << c.slot << " slot " << slot;
            }
        }
    }
}

TEST_F(AreaViewActions, TheInterfaceHidesAndShowsAgain) {
    // The hidden state is global and may be left over from elsewhere, so it is set before the
    // first check.
    uiSetHidden(false);
    EXPECT_EQ(Run(286), CGameAIBase::ACTION_DONE);
    EXPECT_TRUE(uiIsHidden());
    // The second run shows that 286 sets the state and does not toggle it. Showing the interface
    // again takes 287.
    EXPECT_EQ(Run(286), CGameAIBase::ACTION_DONE);
    EXPECT_TRUE(uiIsHidden());
    EXPECT_EQ(Run(287), CGameAIBase::ACTION_DONE);
    EXPECT_FALSE(uiIsHidden());
}
