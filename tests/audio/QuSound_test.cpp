#include "audio/QuSound.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "app/Quorin.h"
#include "audio/QuSoundMixer.h"
#include "core/QuDimm.h"
#include "core/QuDimmPrivate.h"

namespace {

// An empty resource table for every test.
class SoundTest : public ::testing::Test {
  protected:
    void SetUp() override { dimmResetForTests(); }
    void TearDown() override { dimmResetForTests(); }
};

TEST_F(SoundTest, NewSoundIsUnboundWithoutVariation) {
    CSound sound;
    EXPECT_EQ(sound.GetRes(), nullptr);
    EXPECT_FALSE(sound.GetResRef().IsValid());
    EXPECT_EQ(sound.GetPitchVariance(), 0);
    EXPECT_EQ(sound.GetVolumeVariance(), 0);
}

TEST_F(SoundTest, BindsOnlyWaveResourcesTheManagerKnows) {
    CRes* wave = dimmGetResObject(CResRef("BIRDS"), 4, true);
    dimmGetResObject(CResRef("AREA"), 1010, true);
    CSound sound;

    sound.SetResRef(CResRef("birds"), 1, 1);
    EXPECT_EQ(sound.GetRes(), wave);
    EXPECT_EQ(sound.GetResRef(), CResRef("BIRDS"));

    // A name the table has only under another type, and one it does not have at all.
    for (const char* name : {"AREA", "NOWHERE"}) {
        SCOPED_TRACE(name);
        sound.SetResRef(CResRef("BIRDS"), 0, 0);
        sound.SetResRef(CResRef(name), 0, 0);
        EXPECT_EQ(sound.GetRes(), nullptr);
        EXPECT_FALSE(sound.GetResRef().IsValid());
        EXPECT_EQ(dimmGetResObject(CResRef(name), 4, false), nullptr);
    }

    sound.SetResRef(CResRef("BIRDS"), 0, 0);
    sound.SetResRef(CResRef(), 0, 0);
    EXPECT_EQ(sound.GetRes(), nullptr);
}

} // namespace

// --- Playing through the application's mixer -----------------------------------------------

namespace {

// An application with a running mixer of 3 voices and 6 channels (OpenAL's null output) and
// two wave resources.
class SoundPlayTest : public SoundTest {
  protected:
    void SetUp() override {
        SoundTest::SetUp();
        setenv("ALSOFT_DRIVERS", "null", 0);
        dimmGetResObject(CResRef("CLICK"), 4, true);
        dimmGetResObject(CResRef("DOOR"), 4, true);
        ASSERT_TRUE(Mixer().Initialize(3, 6));
    }
    void TearDown() override {
        Mixer().CleanUp();
        SoundTest::TearDown();
    }
    CSoundMixer& Mixer() { return *m_app.m_pSoundMixer; }

    CQuorin m_app;
};

} // namespace

TEST_F(SoundPlayTest, AFireAndForgetSoundPlaysOnAfterTheObjectIsGone) {
    {
        CSound click(CResRef("CLICK"), 0, 0, 0, CSound::RANGE_EVERYWHERE, 0);
        EXPECT_EQ(click.GetResRef(), CResRef("CLICK"));
        EXPECT_EQ(click.m_nRange, CSound::RANGE_EVERYWHERE);
        click.SetFireForget(1);
        click.SetChannel(5, 77);
        EXPECT_EQ(click.Play(0), 1);
    }
    ASSERT_EQ(Mixer().GetVoices().size(), 1u);
    const CSoundVoice& voice = Mixer().GetVoices()[0];
    EXPECT_EQ(voice.m_cResRef, CResRef("CLICK"));
    EXPECT_EQ(voice.m_nChannel, 5);
    EXPECT_EQ(voice.m_nArea, 77u);
    EXPECT_TRUE(voice.m_bFireForget);
}

TEST_F(SoundPlayTest, AnOwnedSoundStopsItsVoiceAndOnlyKnownSoundsOnKnownChannelsPlay) {
    {
        CSound door(CResRef("DOOR"), 0, 0, 0, 500, 0);
        door.SetChannel(2, 0);
        ASSERT_EQ(door.Play(0), 1);
        EXPECT_TRUE(door.IsSoundPlaying());
        CSound copy(door);
        EXPECT_FALSE(copy.IsSoundPlaying()) << "a copy has no voice of its own";
        copy.Stop();
        EXPECT_TRUE(door.IsSoundPlaying());
        door.Stop();
        EXPECT_FALSE(door.IsSoundPlaying());
        EXPECT_TRUE(Mixer().GetVoices().empty());

        door.Play(0);
    }
    EXPECT_TRUE(Mixer().GetVoices().empty()) << "a sound that goes away stops what it owns";

    CSound unknown(CResRef("NOWHERE"), 0, 0, 0, 0, 0);
    EXPECT_EQ(unknown.Play(0), 0);
    CSound offChannel(CResRef("DOOR"), 0, 0, 0, 0, 0);
    offChannel.SetChannel(6, 0);
    EXPECT_EQ(offChannel.Play(0), 0) << "the mixer has channels 0 to 5";
    EXPECT_TRUE(Mixer().GetVoices().empty());
}

TEST_F(SoundPlayTest, TheMixerHoldsAtMostItsVoicesAndDropsThemAtCleanUp) {
    CSound door(CResRef("DOOR"), 0, 0, 0, 0, 0);
    ASSERT_EQ(door.Play(0), 1);
    for (int i = 0; i < 3; ++i) {
        CSound click(CResRef("CLICK"), 0, 0, 0, 0, 0);
        click.SetFireForget(1);
        click.Play(0);
    }
    ASSERT_EQ(Mixer().GetVoices().size(), 3u);
    EXPECT_FALSE(door.IsSoundPlaying()) << "the oldest voice made room";
    for (const CSoundVoice& voice : Mixer().GetVoices())
        EXPECT_EQ(voice.m_cResRef, CResRef("CLICK"));

    Mixer().CleanUp();
    EXPECT_TRUE(Mixer().GetVoices().empty());
    CSound click(CResRef("CLICK"), 0, 0, 0, 0, 0);
    EXPECT_EQ(click.Play(0), 0) << "a stopped mixer plays nothing";
}
