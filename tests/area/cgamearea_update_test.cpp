// The area's update: the hovered object, the effect counters, time of day, the ambient loops and
// the music step.
#include <gtest/gtest.h>

#include <AL/al.h>

#include <cstring>
#include <string_view>

#include "SoundWriters.h"
#include "WorldTest.h"
#include "app/ckorvanengine.h"
#include "area/cgamearea.h"
#include "area/cgamecontainer.h"
#include "audio/QuSound.h"
#include "audio/QuSoundMixer.h"
#include "creature/objcreature.h"
#include "game/vangame.h"
#include "net/cmessagecontainer.h"
#include "screens/vanscreenstore.h"
#include "screens/vanscreenworld.h"

namespace {

// An object the cursor is over inside its box.
class CBoxObject : public CGameObject {
  public:
    bool IsOver(const CPoint& point) override {
        return point.x >= m_box.left && point.x < m_box.right && point.y >= m_box.top && point.y < m_box.bottom;
    }
    CRect m_box;
};

// An engine that keeps the music going while the mixer plays nothing.
class CMusicEngine : public CKorvanEngine {
  public:
    int StopMusic() override { return 1; }
};

class AreaUpdate : public CWorldTest {
  protected:
    void SetUp() override {
        CWorldTest::SetUp();
        CVantorix& view = m_area->m_cVantorix;
        view.m_areaSize = CSize(640, 480);
        view.InitViewPort(CRect(0, 0, 320, 240));
        m_area->m_visibility.Init(m_area);
        m_area->m_music.m_songs[0] = 5;
        m_area->m_music.m_songs[1] = 6;
        m_area->m_music.m_songs[3] = 7;
        std::memcpy(m_area->m_music.m_dayAmbient, "DAYAMB", 6);
        std::memcpy(m_area->m_music.m_nightAmbient, "NIGHTAMB", 8);
        m_area->m_music.m_dayAmbientVolume = 80;
        m_area->m_music.m_nightAmbientVolume = 60;
        Serve("DAYAMB", 4, "RIFF");
        Serve("NIGHTAMB", 4, "RIFF");
    }
    void TearDown() override {
        m_app->m_pActiveEngine = nullptr;
        CWorldTest::TearDown();
    }
    CBoxObject* Box(const CRect& box, const CPoint& at, uint8_t list) {
        auto* object = Make<CBoxObject>(at, list);
        object->m_box = box;
        return object;
    }
    // The music step with a song started and no delay left, in the world screen's state.
    void ReadyMusic(int16_t slot, int32_t battleCounter) {
        m_app->m_pActiveEngine = &m_engine;
        m_area->m_nCurrentSong = slot;
        m_area->m_bSongStarted = 1;
        m_area->m_songDelay = 0;
        m_area->m_battleSongCounter = battleCounter;
    }
    CMusicEngine m_engine;
};

} // namespace

// The lists run from the tail, so the object later in the front list (drawn in front) is picked,
// and a front-list object before one of the back list at the same point.
TEST_F(AreaUpdate, TheHoveredObjectIsTheOneDrawnInFront) {
    m_area->m_visibility.SetAreaExplored();
    const CRect box(0, 0, 200, 200);
    CBoxObject* back = Box(box, CPoint(50, 150), CGameObject::LIST_BACK);
    CBoxObject* upper = Box(box, CPoint(50, 60), CGameObject::LIST_FRONT);
    CBoxObject* lower = Box(box, CPoint(50, 90), CGameObject::LIST_FRONT);
    m_area->m_ptMousePos = CPoint(100, 100);
    m_area->AIUpdate();
    EXPECT_EQ(m_area->m_iPicked, lower->m_id);
    EXPECT_EQ(m_area->m_bPicked, 1);

    // Without the front objects under the cursor the back object is found.
    m_area->m_bPicked = 0;
    upper->m_box = lower->m_box = CRect(300, 300, 310, 310);
    m_area->AIUpdate();
    EXPECT_EQ(m_area->m_iPicked, back->m_id);

    // Unexplored ground hides everything: nothing is picked and the tooltip resets.
    m_area->m_bPicked = 0;
    m_area->m_visibility.SetAreaUnexplored();
    m_area->AIUpdate();
    EXPECT_EQ(m_area->m_iPicked, -1);
    EXPECT_EQ(m_area->m_nToolTip, 0);
}

TEST_F(AreaUpdate, EffectCountersRollOverOnlyWhileTimeRuns) {
    m_area->m_freedomCounts[0] = 3;
    m_area->m_freedomCounts[1] = 2;
    m_area->m_trapCounts[0] = 5;
    m_area->m_freedomPenalties = 4;
    m_game->m_worldTimer.m_active = 0;
    m_area->AIUpdate();
    EXPECT_EQ(m_area->m_freedomCounts[0], 3);
    m_game->m_worldTimer.m_active = 1;
    m_area->AIUpdate();
    EXPECT_EQ(m_area->m_freedomCounts[0], 0);
    EXPECT_EQ(m_area->m_freedomCounts[1], 3);
    EXPECT_EQ(m_area->m_freedomCounts[2], 2);
    EXPECT_EQ(m_area->m_trapCounts[1], 5);
    EXPECT_EQ(m_area->m_freedomPenalties, 0);
}

TEST_F(AreaUpdate, StoppedTimePlaysTheBattleSongAndAnEndingPartyHidesTheArrows) {
    m_game->m_nTimeStop = 5;
    m_game->m_nPartyTerminationCountdown = 3;
    m_area->m_battleSongCounter = 20;
    m_area->m_damageArrowCount = 0;
    m_area->AIUpdate();
    EXPECT_EQ(m_area->m_nCurrentSong, 3);
    EXPECT_GT(m_area->m_battleSongCounter, 100);
    EXPECT_EQ(m_area->m_damageArrowCount, CGameArea::DAMAGE_ARROWS_ALL);
}

// Dawn swells the day loop and fades the night loop by the intensity; the day song comes at
// exactly half light.
TEST_F(AreaUpdate, DawnCrossFadesTheLoopsAndPlaysTheDaySongAtHalfLight) {
    m_area->m_nCurrentSong = 1;
    m_area->SetDawn(127, 0);
    EXPECT_EQ(m_area->m_nCurrentSong, 1);
    EXPECT_EQ(m_area->m_ambientDayVolume, 127 * 80 / 256);
    EXPECT_EQ(m_area->m_ambientNightVolume, 60 - 127 * 60 / 256);
    m_area->SetDawn(128, 0);
    EXPECT_EQ(m_area->m_nCurrentSong, 0);
    m_area->SetDusk(128, 0);
    EXPECT_EQ(m_area->m_nCurrentSong, 1);
    EXPECT_EQ(m_area->m_ambientDayVolume, 40);
    EXPECT_EQ(m_area->m_ambientNightVolume, 30);
}

// A loop not playing starts at dawn only at one percent of volume x wind or more.
TEST_F(AreaUpdate, NoWindSilencesTheLoops) {
    // Sounds take their channel only from a running mixer.
    ASSERT_TRUE(m_app->GetSoundMixer()->Initialize(8, 21));
    m_area->ApplyWindToAmbients(0);
    m_area->SetDawn(200, 0);
    EXPECT_FALSE(m_area->m_sndAmbientDay.GetResRef().IsValid());
    EXPECT_EQ(m_area->m_sndAmbientDay.GetVolume(), 0);
    EXPECT_EQ(m_area->m_sndAmbientNight.GetVolume(), 0);

    m_area->ApplyWindToAmbients(50);
    m_area->SetDawn(200, 0);
    EXPECT_TRUE(m_area->m_sndAmbientDay.GetResRef() == CResRef("DAYAMB"));
    EXPECT_EQ(m_area->m_sndAmbientDay.GetVolume(), 200 * 80 / 256 * 50 / 100);
    EXPECT_EQ(m_area->m_sndAmbientDay.GetLooping(), 1);
    EXPECT_EQ(m_area->m_sndAmbientDay.GetChannel(), CGameArea::AMBIENT_CHANNEL);
    m_app->GetSoundMixer()->CleanUp();
}

TEST_F(AreaUpdate, TheTimeOfDayChoosesTheStepAndItsIntensity) {
    m_area->m_cVantorix.m_areaType = CAreaFileHeader::TYPE_DAY_NIGHT;
    const struct {
        uint32_t time;
        uint8_t light;
        uint8_t weight;
        uint16_t day, night;
    } cases[] = {
        {50000, CVantorix::MODE_DAY, 255, 80, 0},
        {100000, CVantorix::MODE_NIGHT, 0, 0, 60},
        {10000, CVantorix::MODE_NIGHT, 0, 0, 60},
        {28125, CVantorix::MODE_NIGHT, 64, 64 * 80 / 256, 60 - 64 * 60 / 256},
        {96000, CVantorix::MODE_DAY, 170, 170 * 80 / 256, 60 - 170 * 60 / 256},
    };
    for (const auto& c : cases) {
        m_area->m_ambientDayVolume = m_area->m_ambientNightVolume = 0;
        m_area->SetTimeOfDay(c.time, 0);
        EXPECT_EQ(m_area->m_cVantorix.m_nDayWeight, c.weight) << c.time;
        EXPECT_EQ(m_area->m_ambientDayVolume, c.day) << c.time;
        EXPECT_EQ(m_area->m_ambientNightVolume, c.night) << c.time;
        if (c.weight == 0 || c.weight == 255) {
            EXPECT_EQ(m_area->m_cVantorix.m_nLightState, c.light) << c.time;
        }
    }
}

// The reverb follows the area type when the mixer has no environment named like the area.
TEST_F(AreaUpdate, EnvironmentPresetsFollowTheAreaType) {
    const struct {
        uint16_t type;
        int preset;
    } cases[] = {
        {CAreaFileHeader::TYPE_DUNGEON | CAreaFileHeader::TYPE_FOREST, 6},
        {CAreaFileHeader::TYPE_FOREST | CAreaFileHeader::TYPE_CITY, 0},
        {CAreaFileHeader::TYPE_CITY, 17},
        {0, 5},
        {CAreaFileHeader::TYPE_OUTDOOR, 0},
    };
    CSoundMixer* mixer = m_app->GetSoundMixer();
    ASSERT_NE(mixer, nullptr);
    for (const auto& c : cases) {
        m_area->m_header.m_areaType = c.type;
        EXPECT_EQ(m_area->GetSoundEnvironmentPreset(), c.preset) << c.type;
        // The mixer names no environment, so the area's preset is what it is given.
        m_area->SetSoundEnvironment();
        EXPECT_EQ(mixer->GetEnvironmentPreset(), c.preset) << c.type;
    }
}

TEST_F(AreaUpdate, TheListenerStandsAtTheViewCentreOnlyOverExploredGround) {
    CSoundMixer* mixer = m_app->GetSoundMixer();
    ASSERT_NE(mixer, nullptr);
    m_area->m_cVantorix.SetViewPosition(64, 32, 1);
    m_area->SetListenPosition();
    EXPECT_EQ(mixer->GetCoordinates().x, -1);
    // One explored cell on the centre's row is enough.
    m_area->m_visibility.m_pMap[(32 + 120) / 32 * m_area->m_visibility.m_nWidth + (64 + 16) / 32] |=
        CVisibilityMap::EXPLORED_FLAG;
    m_area->SetListenPosition();
    EXPECT_EQ(mixer->GetCoordinates().x, 64 + 160);
    EXPECT_EQ(mixer->GetCoordinates().y, 32 + 120);
}

// The battle counter: a battle song started at 30 or less runs 150 updates, a higher counter is
// kept; a battle under way gets its song back without a new count; it runs down to 0, where the time-of-day song
// returns, and on to -45, where it rests.
TEST_F(AreaUpdate, TheBattleCounterRunsThroughItsDeadZone) {
    const struct {
        int16_t slot;
        int32_t counter;
        int16_t slotAfter;
        int32_t counterAfter;
    } cases[] = {
        {0, 10, 3, 9},                                                   // battle song back, counter runs on
        {0, 90, 3, 89},                                                  // battle starts, counter kept
        {3, 1, CGameArea::SONG_TIME_OF_DAY, 0},                          // battle over
        {0, 0, 0, -1},                                                   // dead zone: no battle song
        {0, CGameArea::BATTLE_SONG_COUNTER_POST_SONG_DEAD_ZONE, 0, -45}, // resting
    };
    m_game->m_worldTimer.m_gameTime = 50000;
    for (const auto& c : cases) {
        ReadyMusic(c.slot, c.counter);
        m_area->UpdateMusic();
        EXPECT_EQ(m_area->m_nCurrentSong, c.slotAfter) << c.counter;
        EXPECT_EQ(m_area->m_battleSongCounter, c.counterAfter) << c.counter;
    }
    m_area->m_battleSongCounter = 20;
    m_area->PlaySong(3, 3, 0);
    EXPECT_EQ(m_area->m_battleSongCounter, CGameArea::BATTLE_SONG_COUNTER);
    m_area->m_battleSongCounter = 90;
    m_area->PlaySong(3, 3, 0);
    EXPECT_EQ(m_area->m_battleSongCounter, 90);
}

// Where no song can be heard (the mixer plays nothing and the world screen does not hold the
// music), the area forgets its song each update; the battle still runs out and rests in its
// dead zone instead of starting again at 30, so the area leaves combat and a game can be saved.
TEST_F(AreaUpdate, ABattleNobodyHearsStillEnds) {
    ASSERT_EQ(m_app->GetSoundMixer()->GetCurrentSong(), -1);
    m_game->m_worldTimer.m_gameTime = 50000;
    ReadyMusic(0, CGameArea::BATTLE_SONG_COUNTER_POST_SONG_DEAD_ZONE);
    m_app->m_pActiveEngine = m_app->m_pEngineWorld;
    m_area->PlaySong(3, 3, 0);
    ASSERT_EQ(m_area->m_battleSongCounter, CGameArea::BATTLE_SONG_COUNTER);
    int updates = 0;
    while (m_area->m_battleSongCounter > CGameArea::BATTLE_SONG_COUNTER_POST_SONG_DEAD_ZONE && updates < 1000) {
        m_area->UpdateMusic();
        ++updates;
    }
    EXPECT_EQ(m_area->m_battleSongCounter, CGameArea::BATTLE_SONG_COUNTER_POST_SONG_DEAD_ZONE);
    EXPECT_LT(updates, 1000);
    EXPECT_NE(m_area->m_nCurrentSong, 3);
    uint32_t reason = 0;
    EXPECT_EQ(m_area->CanSaveGame(reason, 0, 1), 1) << std::hex << reason;
}

// A battle that begins (the battle song's counter refilled) starts the area's combat countdown
// at 150; each area update takes one off it, once; a battle song already running leaves it.
TEST_F(AreaUpdate, ABeginningBattleRaisesTheCombatCountdownWhichEachUpdateCountsDownOnce) {
    m_area->m_battleSongCounter = 0;
    m_area->PlaySong(3, 3, 0);
    EXPECT_EQ(m_area->m_combatCounter, CGameArea::BATTLE_SONG_COUNTER);
    m_area->AIUpdate();
    EXPECT_EQ(m_area->m_combatCounter, CGameArea::BATTLE_SONG_COUNTER - 1);
    m_area->m_combatCounter = 10;
    m_area->PlaySong(3, 3, 0);
    EXPECT_EQ(m_area->m_combatCounter, 10);
}

TEST_F(AreaUpdate, TheStoreScreenRunsTheCounterDownButChangesNoSong) {
    ReadyMusic(0, 100);
    m_app->m_pEngineStore = new CScreenStore();
    m_app->m_pActiveEngine = m_app->GetEngineStore();
    ASSERT_NE(m_app->m_pActiveEngine, nullptr);
    m_area->UpdateMusic();
    EXPECT_EQ(m_area->m_nCurrentSong, 0);
    EXPECT_EQ(m_area->m_battleSongCounter, 99);
}

// The day song replaces the night song after a fade and 600 quiet updates; a pending song waits
// for its delay.
TEST_F(AreaUpdate, DayAndNightSongsSwapAfterAPause) {
    m_game->m_worldTimer.m_gameTime = 50000;
    ReadyMusic(1, CGameArea::BATTLE_SONG_COUNTER_POST_SONG_DEAD_ZONE);
    m_area->UpdateMusic();
    EXPECT_EQ(m_area->m_nCurrentSong, 0);
    EXPECT_EQ(m_area->m_bSongStarted, 0);
    EXPECT_EQ(m_area->m_songDelay, 600);
    for (int i = 0; i < 599; ++i)
        m_area->UpdateMusic();
    EXPECT_EQ(m_area->m_bSongStarted, 0);
    m_area->UpdateMusic();
    EXPECT_EQ(m_area->m_bSongStarted, 1);
    EXPECT_EQ(m_area->m_nCurrentSong, 0);
}

TEST_F(AreaUpdate, ADeadProtagonistSilencesTheMusicAndStopsTheBattleCounter) {
    auto* hero = Make<CGameSprite>(CPoint(10, 10));
    hero->m_baseStats.m_generalState = CGameSprite::STATE_DEAD;
    m_game->m_characterPortraits[0] = hero->m_id;
    m_game->m_characterFixedOrder[0] = hero->m_id;
    m_game->m_nCharacters = 1;
    ReadyMusic(0, 50);
    m_area->m_combatCounter = 4;
    m_area->UpdateMusic();
    EXPECT_EQ(m_area->m_battleSongCounter, 50);
    EXPECT_EQ(m_area->m_combatCounter, 3);
    EXPECT_EQ(m_area->m_nCurrentSong, 0);
}

// While the view scrolls under a formation drag, the preview follows the pointer once it is more
// than 8 pixels from where the button went down (mirrored through that point), and is cancelled
// within them; without a drag the view's movement only carries a drag rectangle along, and only
// a rectangle under way takes the cursor state to 0.
TEST_F(AreaUpdate, AScrollingViewMovesTheFormationPreview) {
    m_app->m_pActiveEngine = m_app->m_pEngineWorld;
    ExploreArea(true); // the preview needs ground the party has seen
    CGameSprite* first = Make<CGameSprite>(CPoint(100, 100));
    CGameSprite* second = Make<CGameSprite>(CPoint(120, 100));
    m_game->m_group.Add(first);
    m_game->m_group.Add(second);
    m_area->m_ptButtonDown = CPoint(200, 150);
    const struct {
        CPoint mouse; // viewport point; the view stands at (100, 80)
        bool drag;
        bool rectangle; // a selection rectangle under way
        bool preview;
        uint8_t cursorState;
    } cases[] = {
        {CPoint(150, 100), true, true, true, CGameArea::CURSOR_STATE_FORMATION}, // 50 pixels right of the start
        {CPoint(105, 75), true, true, false, CGameArea::CURSOR_STATE_NORMAL},    // within 8 pixels: no preview
        {CPoint(150, 100), false, true, false, CGameArea::CURSOR_STATE_NONE},    // a selection rectangle
        // A pointer resting over the ground while the view scrolls keeps its cursor (the
        // travel cursor of an edge shows and a click there travels).
        {CPoint(150, 100), false, false, false, CGameArea::CURSOR_STATE_NORMAL},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mouse.x << (c.rectangle ? " with" : " without") << " a rectangle");
        for (CGameSprite* member : {first, second})
            member->m_bShowDestMarker = 0;
        m_area->m_bFormationDrag = c.drag ? 1 : 0;
        m_area->m_rectDrag = c.rectangle ? CRect(10, 10, 40, 40) : CRect(-1, -1, -1, -1);
        m_area->m_ptMousePos = c.mouse;
        m_area->m_cVantorix.SetViewPosition(100, 80, 1);
        m_area->m_ptOldViewPos = CPoint(90, 70);
        m_game->m_nCurrentCursor = CGameArea::CURSOR_STATE_NORMAL;
        m_area->AIUpdate();
        EXPECT_EQ(m_game->m_nCurrentCursor, c.cursorState);
        EXPECT_EQ(first->m_bShowDestMarker != 0, c.preview);
        EXPECT_EQ(second->m_bShowDestMarker != 0, c.preview);
        // A drag rectangle follows the view only without a formation drag (in normal input).
        EXPECT_EQ(m_area->m_rectDrag, !c.rectangle ? CRect(-1, -1, -1, -1)
                                      : c.drag     ? CRect(10, 10, 40, 40)
                                                   : CRect(10, 10, 50, 50));
        EXPECT_EQ(m_area->m_ptOldViewPos, CPoint(100, 80));
    }
}

// A loaded or activated area announces its containers' items only after its eight settling
// updates; an id that names no container is dropped.
TEST_F(AreaUpdate, ContainersAreAnnouncedAfterTheActivationCountdown) {
    OpenSession(true);
    auto* chest = Make<CGameContainer>(CPoint(40, 40), CGameObject::LIST_BACK);
    chest->m_remotePlayerID = HOST_PLAYER;
    auto* box = Make<CBoxObject>(CPoint(60, 60), CGameObject::LIST_BACK);
    m_area->m_lContainerUpdates.AddTail(box->m_id);
    m_area->m_lContainerUpdates.AddTail(chest->m_id);
    m_area->m_activationCountdown = CGameArea::ACTIVATION_COUNTDOWN;
    const auto announced = [this] {
        std::vector<std::vector<uint8_t>> found;
        for (const auto& outgoing : SentMessages())
            if (outgoing.m_data.size() > 2 && outgoing.m_data[2] == CMessageContainerItems::MSG_SUBTYPE)
                found.push_back(outgoing.m_data);
        return found;
    };
    for (int update = 1; update < CGameArea::ACTIVATION_COUNTDOWN; ++update)
        m_area->AIUpdate();
    EXPECT_TRUE(announced().empty());
    EXPECT_EQ(m_area->m_lContainerUpdates.GetCount(), 2);
    m_area->AIUpdate();
    const std::vector<std::vector<uint8_t>> sent = announced();
    ASSERT_EQ(sent.size(), 1u);
    // Flag, type, subtype, the chest's object header, no slots and no occupied slot.
    EXPECT_EQ(sent[0].size(), 3u + 12u);
    EXPECT_TRUE(m_area->m_lContainerUpdates.IsEmpty());
}

// Every second update the mixer lets go of the voices whose waves have ended.
TEST_F(AreaUpdate, EvenUpdatesTidyTheMixersVoices) {
    CSoundMixer* mixer = m_app->GetSoundMixer();
    if (!mixer->Initialize(4, 21)) GTEST_SKIP() << "no sound device";
    const CSoundBytes wave = CRiffWaveWriter().Format(1, 8000, 8).Data(CSoundBytes(80000, 0x80)).Build();
    Serve("LONG", 4, std::string_view(reinterpret_cast<const char*>(wave.data()), wave.size()));
    CSound sound(CResRef("LONG"), CSound::RANGE_EVERYWHERE, 0, 0, 0, 0);
    ASSERT_EQ(sound.Play(0), 1);
    ASSERT_EQ(mixer->GetPlayingSound(&sound), &sound);
    // The wave played out: its source stopped.
    alSourceStop(sound.GetSource());

    m_app->m_nFrameCount = 7;
    m_area->AIUpdate();
    EXPECT_EQ(mixer->GetVoices().size(), 1u) << "odd updates leave the voices alone";
    m_app->m_nFrameCount = 8;
    m_area->AIUpdate();
    EXPECT_TRUE(mixer->GetVoices().empty());
    mixer->CleanUp();
}

// A new input mode picks again what lies under the pointer, as the update would, but moves
// nothing of the pointer's own: no drag rectangle, edge scroll or cursor shape. Leaving a mode
// that lets the area show its cursors keeps the pick, and so does a world screen that keeps the
// mouse from the area.
TEST_F(AreaUpdate, ANewInputModePicksAgainWhatLiesUnderThePointerAndMovesNothing) {
    m_area->m_visibility.SetAreaExplored();
    CBoxObject* box = Box(CRect(0, 0, 40, 40), CPoint(20, 20), CGameObject::LIST_FRONT);
    // At the view's corner, where a motion would scroll the view; a drag under way.
    m_area->m_ptMousePos = CPoint(1, 1);
    m_area->m_rectDrag = CRect(5, 5, 30, 30);
    m_area->m_nScrollState = 0;
    CGameSave& save = m_game->m_cGameSave;
    save.m_inputMode = CGameSave::INPUT_MODE_CUTSCENE;
    save.SetInputMode(CGameSave::INPUT_MODE_ALL);
    EXPECT_EQ(m_area->m_iPicked, box->m_id);
    EXPECT_EQ(m_area->m_bPicked, 1);
    EXPECT_EQ(m_area->m_nScrollState, 0) << "the view does not scroll";
    EXPECT_EQ(m_area->m_rectDrag, CRect(5, 5, 30, 30)) << "the drag keeps its corner";

    // What was under the pointer has gone: nothing is picked and the tooltip starts again.
    box->m_box = CRect(300, 300, 310, 310);
    m_area->m_nToolTip = 9;
    save.SetInputMode(CGameSave::INPUT_MODE_DIALOG);
    save.SetInputMode(CGameSave::INPUT_MODE_ALL);
    EXPECT_EQ(m_area->m_iPicked, -1);
    EXPECT_EQ(m_area->m_bPicked, 0);
    EXPECT_EQ(m_area->m_nToolTip, 0);

    box->m_box = CRect(0, 0, 40, 40);
    const struct {
        uint32_t from;
        uint32_t permissions;
        const char* why;
    } kept[] = {{CGameSave::INPUT_MODE_ALL, 0xFFFFFFFF, "normal play lets the area show its cursors"},
                {CGameSave::INPUT_MODE_AREA_CURSOR_BIT, 0xFFFFFFFF, "the old mode lets the area show its cursors"},
                {CGameSave::INPUT_MODE_CUTSCENE, ~CScreenWorld::PERMISSION_MOUSE, "the mouse does not reach the area"}};
    for (const auto& c : kept) {
        m_area->m_iPicked = -1;
        m_area->m_bPicked = 0;
        save.m_inputMode = c.from;
        m_game->m_nInterfacePermissions = c.permissions;
        save.SetInputMode(CGameSave::INPUT_MODE_DIALOG);
        EXPECT_EQ(m_area->m_iPicked, -1) << c.why;
    }
    m_game->m_nInterfacePermissions = 0xFFFFFFFF;
}
