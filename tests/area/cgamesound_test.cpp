// Ambient sounds: the loop by the schedule, the periodic sounds with their intervals and order,
// and the options that silence them.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "ScriptedAreaRandom.h"
#include "SoundVoices.h"
#include "WorldTest.h"
#include "app/QuorinLua.h"
#include "area/cgamesound.h"
#include "audio/QuSoundMixer.h"

using areatest::Script;

// Fixture for ambient sounds. A test adjusts m_record, builds a sound from it, drives it with
// Update and reads what started from the mixer's voices. Random draws come from Script, so the
// outcomes are fixed.
class AmbientSound : public CWorldTest {
  protected:
    // An hour is 4500 ticks of game time, so noon is tick 54000.
    static constexpr uint32_t NOON = 12 * 4500;

    void SetUp() override {
        CWorldTest::SetUp();
        // The Lua state is global and may already exist from an earlier test, so it is started
        // just when it is missing.
        if (g_lua == nullptr) {
            ASSERT_EQ(bootstrapLua(), LUA_OK);
        }
        ASSERT_EQ(luaL_dostring(g_lua, "options = options or {}"), LUA_OK);
        m_mixer = m_app->GetSoundMixer();
        // A machine without a sound device skips these tests instead of failing them. TearDown
        // still runs after a skip.
        if (!m_mixer->Initialize(16, 21)) GTEST_SKIP() << "no sound device";
        for (const char* name : {"AMB0", "AMB1", "AMB2"})
            Serve(name, 4, SilentWaveText());
        // The area's sounds are heard, the listener at the origin.
        m_mixer->SetActiveArea(m_area->SoundKey());
        m_record = CAreaFileSoundObject{};
        std::memcpy(m_record.m_scriptName, "Birds", 5);
        m_record.m_posX = 300;
        m_record.m_posY = 200;
        m_record.m_range = 400;
        m_record.m_volume = 150;
        // One bit for each of the 24 hours, all set, so the schedule silences nothing unless a
        // test narrows it.
        m_record.m_schedule = 0xFFFFFF;
        m_record.m_flags = CAreaFileSoundObject::FLAG_ENABLED;
        m_game->m_worldTimer.m_gameTime = NOON;
        m_game->m_options.m_bDisablePlacedSoundsDuringCombat = 1;
        Script({0});
    }
    void TearDown() override {
        // The random source is a static pointer, so it is reset here to keep the script from
        // reaching later tests. The mixer can be null if SetUp stopped early, and it is cleaned up
        // before the world is torn down.
        CGameArea::RANDOM = nullptr;
        if (m_mixer != nullptr) m_mixer->CleanUp();
        CWorldTest::TearDown();
    }
    void Entries(std::initializer_list<const char*> names) {
        int i = 0;
        for (const char* name : names) {
            // The name fields are 8 bytes wide. Zeroing first pads short names, and a full 8
            // characters would have no terminator, so names must not be longer than that.
            std::memset(m_record.m_sounds[i], 0, 8);
            std::memcpy(m_record.m_sounds[i], name, std::strlen(name));
            ++i;
        }
        m_record.m_soundCount = static_cast<uint16_t>(i);
    }
    CGameSound* Build() { return new CGameSound(m_area, &m_record); }
    // Runs the sound's update as the area does on its ticks.
    static void Update(CGameSound* sound, int times = 1) {
        for (int i = 0; i < times; ++i)
            EXPECT_FALSE(sound->DoAIUpdate(1, sound->m_id));
    }
    // Oldest first, as the sounds started.
    std::vector<std::string> Voices() const {
        // VoiceNames lists the newest voice first; reading it backwards gives the order of
        // starting.
        std::vector<std::string> names = VoiceNames(*m_mixer);
        return std::vector<std::string>(names.rbegin(), names.rend());
    }

    CSoundMixer* m_mixer = nullptr;
    CAreaFileSoundObject m_record;
};

TEST_F(AmbientSound, IntervalTargetsSpanBaseMinusToPlusTheHeldDeviation) {
    Entries({"AMB0", "AMB1"});
    m_record.m_interval = 10;
    m_record.m_intervalVariation = 8; // held at 5
    // The target is drawn while the sound is built, so the script must be set before Build. The
    // draws map onto 5 to 15: 0 gives 10 - 5, 0x7FFF gives 10 + 5, and 0x4000 gives the base 10,
    // each times 15 updates.
    Script({0});
    EXPECT_EQ(Build()->m_nPeriodTime, 5u * 15u);
    Script({0x7FFF});
    EXPECT_EQ(Build()->m_nPeriodTime, 15u * 15u);
    Script({0x4000});
    EXPECT_EQ(Build()->m_nPeriodTime, 10u * 15u);
}

TEST_F(AmbientSound, ASequencePlaysFromEntryOneAtItsPointAfterEachInterval) {
    Entries({"AMB0", "AMB1", "AMB2"});
    m_record.m_interval = 1;
    CGameSound* sound = Build();
    ASSERT_EQ(sound->m_nPeriodTime, 15u);
    Update(sound, 15);
    EXPECT_TRUE(Voices().empty()) << "the target is reached on the update after it";
    Update(sound);
    // Each sound takes 16 updates: 15 to reach the target and one more to play. The 48 updates
    // here start three more, and the sequence wraps from AMB2 to AMB0.
    Update(sound, 16 * 3);
    EXPECT_EQ(Voices(), (std::vector<std::string>{"AMB1", "AMB2", "AMB0", "AMB1"}));
    // The sound objects are gone: their voices play on, on the periodic channel.
    const CVoice* voice = m_mixer->GetVoices().front();
    EXPECT_EQ(voice->GetSound(), nullptr);
    EXPECT_EQ(voice->GetChannel(), CGameSound::CHANNEL_PERIODIC);
    EXPECT_EQ(sound->Marshal().m_volume, 100) << "volume 150 plays at 100";
}

TEST_F(AmbientSound, ARandomOrderDrawsTheEntryAndAnEverywhereSoundHasNoPoint) {
    Entries({"AMB0", "AMB1", "AMB2"});
    m_record.m_flags |= CGameSound::FLAG_RANDOM_ORDER | CGameSound::FLAG_EVERYWHERE;
    CGameSound* sound = Build(); // interval 0: every update
    // The script is set after Build so that the draw goes to choosing the entry. Over three
    // entries 0x7FFF selects the last and 0 the first.
    Script({0x7FFF});
    Update(sound);
    Script({0});
    Update(sound);
    EXPECT_EQ(Voices(), (std::vector<std::string>{"AMB2", "AMB0"}));
}

TEST_F(AmbientSound, CombatSilencesPlacedSoundsButTheSequenceStillAdvances) {
    Entries({"AMB0", "AMB1", "AMB2"});
    CGameSound* sound = Build();
    m_area->m_battleSongCounter = 1;
    Update(sound, 2);
    EXPECT_TRUE(Voices().empty());
    // The sequence starts at entry 1, so two silent updates move the index to 2. The first update
    // after combat therefore plays entry 0.
    EXPECT_EQ(sound->m_nLastIndex, 2);
    m_area->m_battleSongCounter = 0;
    Update(sound);
    EXPECT_EQ(Voices(), std::vector<std::string>{"AMB0"});
    // Without the option, combat changes nothing; low-memory options silence.
    m_game->m_options.m_bDisablePlacedSoundsDuringCombat = 0;
    m_area->m_battleSongCounter = 1;
    Update(sound);
    EXPECT_EQ(Voices().size(), 2u);
    m_game->m_options.m_bLowMemSounds2 = 1;
    Update(sound);
    EXPECT_EQ(Voices().size(), 2u);
}

TEST_F(AmbientSound, AnEmptyListOrAnUnscheduledHourPlaysNothing) {
    m_record.m_soundCount = 0;
    CGameSound* empty = Build();
    Update(empty, 3);
    EXPECT_TRUE(Voices().empty());
    Entries({"AMB0"});
    m_record.m_schedule = 0x000001; // 00:30 to 01:29
    CGameSound* night = Build();
    Update(night, 3);
    EXPECT_TRUE(Voices().empty());
    // Tick 2250 is 00:30, the first tick of the slot that bit 0 covers, so this checks its exact
    // lower edge.
    m_game->m_worldTimer.m_gameTime = 2250;
    Update(night);
    EXPECT_EQ(Voices(), std::vector<std::string>{"AMB0"});
}

TEST_F(AmbientSound, ALoopRunsInItsHoursAndStopsWhenDisabledUntilEnabledAgain) {
    Entries({"AMB0"});
    m_record.m_flags |= CAreaFileSoundObject::FLAG_LOOP;
    m_record.m_schedule = 0x000800; // hour slot 12: 11:30 to 12:29
    CGameSound* sound = Build();
    EXPECT_TRUE(Voices().empty()) << "a loop does not start when built";
    Update(sound, 3);
    ASSERT_EQ(Voices(), std::vector<std::string>{"AMB0"});
    // A loop's voice keeps its sound object, unlike the periodic voices, so its settings can be
    // read through it.
    const CSound* loop = m_mixer->GetVoices().front()->GetSound();
    ASSERT_NE(loop, nullptr);
    EXPECT_EQ(loop->GetLooping(), 1);
    EXPECT_EQ(loop->GetChannel(), CGameSound::CHANNEL_LOOP);
    EXPECT_TRUE(loop->GetImp()->IsPositional());
    EXPECT_EQ(loop->GetRange(), 400);
    EXPECT_EQ(loop->GetPosition(), CPoint(300, 200));

    // Disabling cuts the voice without waiting for an update, while enabling needs the next update
    // to start the loop again.
    sound->SetActive(0);
    EXPECT_TRUE(Voices().empty()) << "stopped at once";
    EXPECT_EQ(sound->Marshal().m_flags & CAreaFileSoundObject::FLAG_ENABLED, 0u);
    Update(sound);
    EXPECT_TRUE(Voices().empty());
    sound->SetActive(1);
    Update(sound);
    EXPECT_EQ(Voices().size(), 1u);

    // 13:00 falls in hour slot 13, just past the single slot in the schedule.
    m_game->m_worldTimer.m_gameTime = 13 * 4500;
    Update(sound);
    EXPECT_TRUE(Voices().empty()) << "out of its hours";
    m_game->m_worldTimer.m_gameTime = NOON;
    Update(sound);
    EXPECT_EQ(Voices().size(), 1u);
    sound->RemoveFromArea();
    EXPECT_TRUE(Voices().empty()) << "gone with its object";
}

TEST_F(AmbientSound, ALoopHeardEverywhereTakesChannelOneWithoutAPoint) {
    Entries({"AMB0"});
    m_record.m_flags |= CAreaFileSoundObject::FLAG_LOOP | CGameSound::FLAG_EVERYWHERE;
    CGameSound* sound = Build();
    Update(sound);
    ASSERT_EQ(m_mixer->GetVoices().size(), 1u);
    const CSound* loop = m_mixer->GetVoices().front()->GetSound();
    ASSERT_NE(loop, nullptr);
    EXPECT_EQ(loop->GetChannel(), CGameSound::CHANNEL_LOOP_EVERYWHERE);
    EXPECT_FALSE(loop->GetImp()->IsPositional());
}

TEST_F(AmbientSound, TheRotatedScheduleMasksAreReplaced) {
    struct Case {
        uint32_t schedule;
        uint32_t hourSlot;
        bool scheduled;
    } cases[] = {
        {0x0001FFE0, 6, false}, // rotated 0x0003FFC0, replaced by 0x003FFF80
        {0x0001FFE0, 7, true},   {0x0001FFE0, 21, true},
        {0x0001FFE0, 22, false}, {0x00000001, 1, true}, // bit 0 is the slot after midnight
        {0x00000001, 0, false},  {0x00800000, 0, true},
    };
    Entries({"AMB0"});
    for (const Case& c : cases) {
        m_record.m_schedule = c.schedule;
        const CGameSound* sound = Build();
        // A slot runs from half an hour before the hour to half an hour after it, so hourSlot *
        // 4500 is its middle.
        EXPECT_EQ(sound->IsScheduled(c.hourSlot * 4500), c.scheduled) << std::hex << c.schedule << " " << c.hourSlot;
    }
}
