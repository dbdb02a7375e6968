// The mixer's voices as they play: sources made from decoded waves, the tidy that drops ended
// voices, and the parking of loops while another area is heard.
#include "audio/QuSoundMixer.h"

#include <gtest/gtest.h>

#include <AL/al.h>

#include <cstdlib>
#include <vector>

#include "SoundWriters.h"
#include "app/Quorin.h"
#include "audio/QuSound.h"
#include "core/QuDimm.h"
#include "core/QuDimmPrivate.h"

namespace {

// A mixer of 3 voices and 6 channels over OpenAL's null output, with the wave "LONG" (ten
// seconds of 8-bit mono silence: no test runs that long, so it plays until stopped) and "MUTE",
// which the manager knows but which holds no samples.
class SoundVoices : public ::testing::Test {
  protected:
    static constexpr unsigned long AREA_A = 7;
    static constexpr unsigned long AREA_B = 9;

    void SetUp() override {
        dimmResetForTests();
        setenv("ALSOFT_DRIVERS", "null", 0);
        m_wave = CRiffWaveWriter().Format(1, 8000, 8).Data(CSoundBytes(80000, 0x80)).Build();
        CRes* wave = dimmGetResObject(CResRef("LONG"), 4, true);
        dimmServiceFromMemory(wave, m_wave.data(), static_cast<int>(m_wave.size()), false, true);
        dimmGetResObject(CResRef("MUTE"), 4, true);
        ASSERT_TRUE(Mixer().Initialize(3, 6));
    }
    void TearDown() override {
        Mixer().CleanUp();
        dimmResetForTests();
    }
    CSoundMixer& Mixer() { return *m_app.m_pSoundMixer; }
    static CSound Sound(const char* name, unsigned long area, bool looping) {
        CSound sound(CResRef(name), looping ? 1 : 0, 0, 0, CSound::RANGE_EVERYWHERE, 0);
        sound.SetChannel(1, area);
        return sound;
    }
    const CSoundVoice* Voice(const CSound& sound) { return Mixer().FindVoice(sound.m_nVoice); }
    static ALint State(uint32_t source) {
        ALint state = 0;
        alGetSourcei(source, AL_SOURCE_STATE, &state);
        return state;
    }

    CQuorin m_app;
    CSoundBytes m_wave;
};

} // namespace

TEST_F(SoundVoices, AWaveWithSamplesPlaysFromItsOwnSourceAndLoopsWhenAsked) {
    CSound once = Sound("LONG", 0, false);
    CSound loop = Sound("LONG", 0, true);
    CSound mute = Sound("MUTE", 0, false);
    ASSERT_EQ(once.Play(0), 1);
    ASSERT_EQ(loop.Play(0), 1);
    ASSERT_EQ(mute.Play(0), 1);

    const uint32_t source = Voice(once)->m_nSource;
    ASSERT_NE(source, 0u);
    EXPECT_NE(Voice(loop)->m_nSource, source);
    EXPECT_EQ(State(source), AL_PLAYING);
    ALint looping = -1;
    alGetSourcei(source, AL_LOOPING, &looping);
    EXPECT_EQ(looping, AL_FALSE);
    alGetSourcei(Voice(loop)->m_nSource, AL_LOOPING, &looping);
    EXPECT_EQ(looping, AL_TRUE);
    // Nothing to hear: the voice stands for the sound until it is stopped.
    EXPECT_EQ(Voice(mute)->m_nSource, 0u);
    EXPECT_TRUE(mute.IsSoundPlaying());

    once.Stop();
    EXPECT_FALSE(alIsSource(source)) << "a stopped voice gives its source back";
}

TEST_F(SoundVoices, TheTidyDropsVoicesWhoseWaveHasEnded) {
    CSound ended = Sound("LONG", 0, false);
    CSound playing = Sound("LONG", 0, false);
    CSound mute = Sound("MUTE", 0, false);
    ended.Play(0);
    playing.Play(0);
    mute.Play(0);
    // A source that has played its wave out is stopped; stopping it by hand stands for that.
    const uint32_t source = Voice(ended)->m_nSource;
    alSourceStop(source);
    EXPECT_FALSE(ended.IsSoundPlaying());
    EXPECT_EQ(Mixer().GetVoices().size(), 3u) << "until the tidy, the ended voice is still held";

    Mixer().UpdateSoundList();
    ASSERT_EQ(Mixer().GetVoices().size(), 2u);
    EXPECT_EQ(Voice(ended), nullptr);
    EXPECT_FALSE(alIsSource(source));
    EXPECT_TRUE(playing.IsSoundPlaying());
    EXPECT_EQ(State(Voice(playing)->m_nSource), AL_PLAYING);
    EXPECT_TRUE(mute.IsSoundPlaying());
}

// Another area's loop waits silently, its other sounds are dropped, sounds of no area play on;
// when its area is heard again the loop starts over from a new source.
TEST_F(SoundVoices, LoopsOfAnAreaNotHeardWaitForItsReturn) {
    Mixer().SetActiveArea(AREA_A);
    CSound loop = Sound("LONG", AREA_A, true);
    CSound once = Sound("LONG", AREA_A, false);
    CSound everywhere = Sound("LONG", 0, false);
    loop.Play(0);
    once.Play(0);
    everywhere.Play(0);
    const uint32_t loopSource = Voice(loop)->m_nSource;

    Mixer().SetActiveArea(AREA_B);
    ASSERT_EQ(Mixer().GetVoices().size(), 1u);
    EXPECT_TRUE(everywhere.IsSoundPlaying());
    EXPECT_FALSE(once.IsSoundPlaying());
    EXPECT_FALSE(loop.IsSoundPlaying());
    EXPECT_FALSE(alIsSource(loopSource));
    ASSERT_EQ(Mixer().GetWaitingVoices().size(), 1u);
    EXPECT_EQ(Mixer().GetWaitingVoices()[0].m_nId, loop.m_nVoice);
    EXPECT_EQ(Mixer().GetWaitingVoices()[0].m_nSource, 0u);

    Mixer().SetActiveArea(AREA_A);
    EXPECT_TRUE(Mixer().GetWaitingVoices().empty());
    ASSERT_TRUE(loop.IsSoundPlaying());
    EXPECT_EQ(State(Voice(loop)->m_nSource), AL_PLAYING);
    EXPECT_FALSE(once.IsSoundPlaying()) << "a sound that does not loop is not brought back";

    // With no area active, every area is heard.
    Mixer().SetActiveArea(static_cast<unsigned long>(-1));
    EXPECT_TRUE(loop.IsSoundPlaying());
}

TEST_F(SoundVoices, WaitingLoopsResumeOnlyIntoFreeVoices) {
    Mixer().SetActiveArea(AREA_A);
    CSound first = Sound("LONG", AREA_A, true);
    CSound second = Sound("LONG", AREA_A, true);
    first.Play(0);
    second.Play(0);
    Mixer().SetActiveArea(AREA_B);
    std::vector<CSound> fill;
    for (int i = 0; i < 3; ++i)
        fill.push_back(Sound("LONG", 0, false));
    for (CSound& sound : fill)
        sound.Play(0);

    Mixer().SetActiveArea(AREA_A);
    EXPECT_EQ(Mixer().GetVoices().size(), 3u);
    EXPECT_EQ(Mixer().GetWaitingVoices().size(), 2u) << "all three voices are taken";

    fill[0].Stop();
    Mixer().UpdateSoundList();
    EXPECT_EQ(Mixer().GetVoices().size(), 3u);
    ASSERT_EQ(Mixer().GetWaitingVoices().size(), 1u);
    EXPECT_TRUE(first.IsSoundPlaying() != second.IsSoundPlaying()) << "one loop took the free voice";
}

TEST_F(SoundVoices, AStoppedLoopIsNotBroughtBackFromWaiting) {
    Mixer().SetActiveArea(AREA_A);
    CSound loop = Sound("LONG", AREA_A, true);
    loop.Play(0);
    Mixer().SetActiveArea(AREA_B);
    ASSERT_EQ(Mixer().GetWaitingVoices().size(), 1u);
    loop.Stop();
    EXPECT_TRUE(Mixer().GetWaitingVoices().empty());
    Mixer().SetActiveArea(AREA_A);
    EXPECT_TRUE(Mixer().GetVoices().empty());
}
