/*
 * Checks a single sound from binding its wave resource, through its settings, to how loud and
 * where it is heard. The binding tests use only a resource table that is emptied around each test.
 * The others run with a working mixer and compare levels in rendered output, mostly as a ratio to
 * a full-volume level measured in the same test. Several tests rely on Play returning 1 for a
 * sound that is accepted but silent, so they check the source as well.
 */
#include "audio/QuSound.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "SoundTestWorld.h"
#include "app/Quorin.h"
#include "audio/QuSoundMixer.h"
#include "core/QuDimm.h"
#include "core/QuDimmPrivate.h"
#include "core/QuResWave.h"

namespace {

// An empty resource table for every test, inside an application (which makes wave objects).
class SoundTest : public ::testing::Test {
  protected:
    // The application is a member, so it already exists here and outlives the reset in TearDown.
    void SetUp() override { dimmResetForTests(); }
    void TearDown() override { dimmResetForTests(); }

    CQuorin m_app;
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
    ASSERT_NE(dynamic_cast<CResWave*>(wave), nullptr) << "the application makes wave resources of type 4";
    dimmGetResObject(CResRef("AREA"), 1010, true);
    CSound sound;

    // The lower-case name must find the entry made as BIRDS, so the lookup ignores case.
    sound.SetResRef(CResRef("birds"), 1, 1);
    EXPECT_EQ(sound.GetRes(), wave);
    EXPECT_EQ(sound.GetResRef(), CResRef("BIRDS"));

    // A name the table has only under another type, and one it does not have at all.
    for (const char* name : {"AREA", "NOWHERE"}) {
        SCOPED_TRACE(name);
        // Binds a good wave first, so that a failed bind has something to clear and cannot pass
        // just because the sound was already unbound.
        sound.SetResRef(CResRef("BIRDS"), 0, 0);
        sound.SetResRef(CResRef(name), 0, 0);
        EXPECT_EQ(sound.GetRes(), nullptr);
        EXPECT_FALSE(sound.GetResRef().IsValid());
        // Looking up without creating shows that the failed bind did not add a wave entry of that
        // name to the table.
        EXPECT_EQ(dimmGetResObject(CResRef(name), 4, false), nullptr);
    }

    sound.SetResRef(CResRef("BIRDS"), 0, 0);
    sound.SetResRef(CResRef(), 0, 0);
    EXPECT_EQ(sound.GetRes(), nullptr);
}

} // namespace

// --- Settings ----------------------------------------------------------------------------------

using SoundSettings = SoundWorldTest;

TEST_F(SoundSettings, ChannelsSetThePriorityAndBadChannelsFallToTheLast) {
    CSound sound;
    // Before a channel is set, the priority is the largest int. Channel 5 then gives 100 * (20 -
    // 5) = 1500.
    EXPECT_EQ(sound.GetPriority(), 2147483647);
    ASSERT_EQ(sound.SetChannel(5, 0), 1);
    EXPECT_EQ(sound.GetPriority(), 1500);
    sound.SetPriority(150);
    // The cap keeps the sum under 1600, the base of the next channel, so an added part can never
    // lift a sound past a better channel.
    EXPECT_EQ(sound.GetPriority(), 1599) << "the added part is at most 99";

    // 21 counts as bad here although the mixer has a record with that number. Falling back to
    // channel 20 also drops the 99 added above, which leaves priority 0.
    for (int channel : {-1, 21, 25}) {
        SCOPED_TRACE(channel);
        EXPECT_EQ(sound.SetChannel(channel, AREA_A), 1);
        EXPECT_EQ(sound.GetChannel(), 20);
        EXPECT_EQ(sound.GetArea(), AREA_A);
        EXPECT_EQ(sound.GetPriority(), 0);
    }
}

TEST_F(SoundSettings, FireAndForgetExcludesLoopingAndQueuedChannels) {
    Mixer().SetChannelType(3, 1);
    CSound sound;
    ASSERT_EQ(sound.SetFireForget(1), 1);
    EXPECT_EQ(sound.SetLoopingFlag(1), 0);
    EXPECT_EQ(sound.GetLooping(), 0);
    // A refused channel does not leave the sound where it was: it ends on channel 20 with that
    // channel's priority.
    EXPECT_EQ(sound.SetChannel(3, AREA_A), 0) << "a queued channel waits for sounds someone still holds";
    EXPECT_EQ(sound.GetChannel(), 20);
    EXPECT_EQ(sound.GetPriority(), 0);

    CSound loop;
    ASSERT_EQ(loop.SetLoopingFlag(1), 1);
    EXPECT_EQ(loop.SetFireForget(1), 0);
    EXPECT_EQ(loop.SetLoopingFlag(2), 0);
    EXPECT_EQ(loop.GetFireForget(), 0);

    CSound queued;
    queued.SetChannel(3, 0);
    // The rule holds in both orders: whichever of the two settings comes second is refused.
    EXPECT_EQ(queued.SetFireForget(1), 0);
}

TEST_F(SoundSettings, VolumeVarianceWandersFromPlayToPlayWithinItsBounds) {
    AddTone("TONE");
    // Static, because a lambda that captures nothing can still read it and converts to a plain
    // function pointer.
    static int next = 0;
    CSoundImp::m_pfnRandom = [] { return next; };
    CSound sound(CResRef("TONE"), 0, 0, 0, 0, 0);
    sound.SetChannel(2, 0);
    sound.SetVolumeVariance(20);
    // The lowest and highest draw on 100, then the lowest again from where the first left it.
    next = 0;
    ASSERT_EQ(sound.Play(1), 1);
    // With a variance of 20 a draw of 0 takes off 20 and 32767 adds 19. The volume goes 100, 80,
    // 99, 79, 59, so it can drift further from 100 than a single step.
    EXPECT_EQ(sound.GetVolume(), 80);
    next = 32767;
    sound.Play(1);
    EXPECT_EQ(sound.GetVolume(), 99);
    next = 0;
    sound.Play(1);
    sound.Play(1);
    EXPECT_EQ(sound.GetVolume(), 59) << "each play starts from the volume the last one left";
    // The level heard follows the volume.
    const double at59 = Level();
    sound.SetVolumeVariance(0);
    sound.SetVolume(100);
    EXPECT_NEAR(at59 / Level(), 0.59, 0.03);
}

TEST_F(SoundSettings, PlayTimeComesFromTheByteRate) {
    AddWave("TWOSEC", std::vector<int16_t>(22050, 0), 11025); // 44100 bytes at 22050 bytes/s
    // A header with no channels has no byte rate.
    AddResource("NOCHAN", 4, CRiffWaveWriter().Format(0, 22050, 16).Data(CSoundBytes(400, 1)).Build());
    CSound two(CResRef("TWOSEC"), 0, 0, 0, 0, 0);
    EXPECT_EQ(two.GetPlayTime(), 2000u);
    CSound none(CResRef("NOCHAN"), 0, 0, 0, 0, 0);
    EXPECT_EQ(none.GetPlayTime(), 0u);
    none.SetChannel(2, 0);
    EXPECT_EQ(none.Play(0), 1) << "an unplayable wave is skipped, not refused";
    EXPECT_EQ(none.GetSource(), 0u);
    EXPECT_TRUE(Mixer().GetVoices().empty());
    CSound unbound;
    EXPECT_EQ(unbound.GetPlayTime(), 0u);
}

// --- Range and position --------------------------------------------------------------------------

using SoundRange = SoundWorldTest;

TEST_F(SoundRange, TheLevelFallsWithSquaredDistanceToSilenceAtTheRange) {
    AddTone("TONE");
    Mixer().SetActiveArea(AREA_A);
    Mixer().SetListenPosition(1000, 500, 0);
    CSound reference(CResRef("TONE"), 100, 0, 0, 0, 0);
    reference.SetChannel(2, AREA_A);
    ASSERT_EQ(reference.Play(0), 1);
    const double full = Level();
    ASSERT_GT(full, 1000.0);
    // The reference has to be silent and off the voice list, or its tone would be added to every
    // level measured below.
    reference.Stop();
    Mixer().UpdateSoundList();

    // Up to half the range the volume is 100. Beyond that it is (range² - distance²) / (range² -
    // half²): at 75 of 100, (10000 - 5625) / 7500 gives 58, and at 99 it gives 2.
    struct Case {
        int distance;
        int rangeVolume;
    } cases[] = {{0, 100}, {50, 100}, {75, 58}, {99, 2}, {100, 0}, {150, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.distance);
        CSound sound(CResRef("TONE"), 100, 0, 0, 0, 0);
        sound.SetChannel(2, AREA_A);
        EXPECT_EQ(sound.Play(1000 + c.distance, 500, 0, 0), 1);
        EXPECT_EQ(sound.GetRangeVolume(), c.rangeVolume);
        EXPECT_NEAR(Level() / full, c.rangeVolume / 100.0, 0.03);
        // The level alone cannot tell 2 percent from silence within the tolerance, but the source
        // can: at 99 there is one, at 100 there is none.
        EXPECT_EQ(sound.GetSource() != 0, c.rangeVolume > 0);
    }
}

TEST_F(SoundRange, AreasAndTheListenerDecideWhetherAPositionalSoundPlays) {
    AddTone("TONE");
    Mixer().SetActiveArea(AREA_A);
    Mixer().SetListenPosition(-1, -1, 0);
    CSound sound(CResRef("TONE"), 100, 0, 0, 0, 0);
    sound.SetChannel(2, AREA_A);
    EXPECT_EQ(sound.Play(10, 10, 0, 0), 1) << "a listener nowhere hears nothing";
    EXPECT_EQ(sound.GetRangeVolume(), 0);
    EXPECT_LT(Level(), 1.0);

    // Listener and sound now share one spot, so distance cannot be the reason for the refusals
    // that follow.
    Mixer().SetListenPosition(10, 10, 0);
    sound.SetChannel(2, 0);
    EXPECT_EQ(sound.Play(10, 10, 0, 0), 0) << "a positional sound needs an area";
    sound.SetChannel(2, AREA_B);
    EXPECT_EQ(sound.Play(10, 10, 0, 0), 0) << "and the active one";
    EXPECT_EQ(sound.Play(0), 0);
    sound.SetChannel(2, 0);
    EXPECT_EQ(sound.Play(0), 1) << "a sound without area plays without position anywhere";
    EXPECT_GT(Level(), 1000.0);
}

TEST_F(SoundRange, CoordinatesAreIgnoredUntilTheFirstSource) {
    AddTone("TONE");
    Mixer().SetActiveArea(AREA_A);
    CSound sound(CResRef("TONE"), 100, 0, 0, 0, 0);
    sound.SetChannel(2, AREA_A);
    sound.SetCoordinates(40, 50, 0);
    EXPECT_EQ(sound.GetPosition(), CPoint(0, 0));
    // Without a listener position in range, Play would make no source and the second
    // SetCoordinates would be ignored like the first.
    Mixer().SetListenPosition(0, 0, 0);
    ASSERT_EQ(sound.Play(0, 0, 0, 0), 1);
    sound.SetCoordinates(40, 50, 0);
    EXPECT_EQ(sound.GetPosition(), CPoint(40, 50));
}

TEST_F(SoundRange, ThreeDSourcesArePlacedAroundTheListenerAndTwoDOnesStayCentred) {
    AddTone("TONE");
    m_app.m_b3D = true;
    Mixer().SetActiveArea(AREA_A);
    Mixer().SetListenPosition(1000, 1000, 0);
    CSound right(CResRef("TONE"), 1000, 0, 0, 0, 0);
    right.SetChannel(3, AREA_A);
    // The sound is 300 to the right with a range of 1000. That is inside half the range, so only
    // its placing changes what is heard, not its range volume.
    ASSERT_EQ(right.Play(1300, 1000, 0, 0), 1);
    ASSERT_NE(right.GetSource(), 0u);
    ALint model = 0;
    model = alGetInteger(AL_DISTANCE_MODEL);
    EXPECT_EQ(model, AL_INVERSE_DISTANCE_CLAMPED);
    ALfloat reference = 0.0f;
    alGetSourcef(right.GetSource(), AL_REFERENCE_DISTANCE, &reference);
    EXPECT_EQ(reference, 128.0f);
    std::vector<int16_t> out = Render(6000);
    EXPECT_GT(CSoundLoopback::Rms(out, 1, 1000), 1.5 * CSoundLoopback::Rms(out, 0, 1000)) << "right of the listener";
    right.Stop();
    Mixer().UpdateSoundList();

    // Channel 5 is flat, whatever the position.
    CSound flat(CResRef("TONE"), 1000, 0, 0, 0, 0);
    flat.SetChannel(5, AREA_A);
    ASSERT_EQ(flat.Play(1300, 1000, 0, 0), 1);
    ALint relative = 0;
    alGetSourcei(flat.GetSource(), AL_SOURCE_RELATIVE, &relative);
    // A relative source is positioned from the listener's own place, so the map position cannot
    // shift it to one side.
    EXPECT_EQ(relative, AL_TRUE);
    out = Render(6000);
    const double left = CSoundLoopback::Rms(out, 0, 1000);
    EXPECT_GT(left, 1000.0);
    EXPECT_NEAR(CSoundLoopback::Rms(out, 1, 1000) / left, 1.0, 0.02);
}
