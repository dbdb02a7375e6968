// The mixer's voices as they are heard: priorities taking voices, ambient sounds sharing one,
// ducking and its recovery, loops parked while another area is active, and volume changes of
// playing sounds, all checked in the samples rendered from a loopback device.
#include "audio/QuSoundMixer.h"

#include <gtest/gtest.h>

#include <AL/al.h>

#include <memory>
#include <string>
#include <vector>

#include "SoundTestWorld.h"
#include "audio/QuSound.h"
#include "audio/QuVoice.h"

namespace {

using MixerVoices = SoundWorldTest;

// The area is set together with the channel, and area 0 means the sound belongs to none.
// SetChannel also resets the priority, so a test that wants its own calls SetPriority on the
// returned sound. The caller owns the sound and must keep it for as long as it checks it.
std::unique_ptr<CSound> Sound(const char* name, int channel, unsigned long area, bool looping = false) {
    auto sound = std::make_unique<CSound>(CResRef(name), 0, 0, looping ? 1 : 0, 0, 0);
    sound->SetChannel(channel, area);
    return sound;
}

} // namespace

TEST_F(MixerVoices, AHigherPriorityTakesTheLowestVoiceBelowItAndALowerOneGetsNone) {
    // Eight voices at 100..800 (channels 19..12); only the one at 100 is heard.
    std::vector<std::unique_ptr<CSound>> held;
    // A channel's base priority is 100 * (20 - channel), so channel 19 gives 100 and channel 12
    // gives 800. Together the eight sounds use up every voice.
    for (int i = 0; i < 8; ++i) {
        const std::string name = "HELD" + std::to_string(i);
        if (i == 0)
            AddTone(name.c_str(), 4000.0);
        else
            AddTone(name.c_str(), 0.0);
        held.push_back(Sound(name.c_str(), 19 - i, 0));
        ASSERT_EQ(held.back()->GetPriority(), 100 * (i + 1));
        ASSERT_EQ(held.back()->Play(0), 1);
    }
    ASSERT_EQ(Mixer().GetVoices().size(), 8u);
    const double before = Level();
    ASSERT_GT(before, 500.0);

    AddTone("LOUD", 12000.0);
    std::unique_ptr<CSound> low = Sound("LOUD", 20, 0);
    // Channel 20 has base 0, so the priority is exactly 50, under the lowest voice at 100.
    low->SetPriority(50);
    EXPECT_EQ(low->Play(0), 0) << "priority 50 is below every voice";
    EXPECT_NEAR(Level() / before, 1.0, 0.05);

    std::unique_ptr<CSound> high = Sound("LOUD", 16, 0);
    // Channel 16 gives 400 and the added 50 makes 450. Four voices lie below that, and the one at
    // 100 has to go, not the one at 400.
    high->SetPriority(50);
    ASSERT_EQ(high->GetPriority(), 450);
    ASSERT_EQ(high->Play(0), 1);
    EXPECT_EQ(Mixer().GetVoices().size(), 8u);
    EXPECT_EQ(Mixer().GetPlayingSound(held[0].get()), nullptr);
    EXPECT_EQ(held[0]->GetSource(), 0u) << "the taken voice gave back its source";
    EXPECT_EQ(Mixer().GetPlayingSound(held[1].get()), held[1].get());
    // The quiet tone is gone and the loud one plays.
    EXPECT_NEAR(Level() / before, 3.0, 0.15);
}

TEST_F(MixerVoices, AmbientSoundsOfOneWaveShareAVoiceAndTheNearerOneKeepsIt) {
    AddTone("HUM");
    Mixer().SetActiveArea(AREA_A);
    Mixer().SetListenPosition(0, 0, 0);
    std::unique_ptr<CSound> far = Sound("HUM", 16, AREA_A, true);
    far->SetRange(100);
    std::unique_ptr<CSound> near = Sound("HUM", 16, AREA_A, true);
    near->SetRange(100);
    ASSERT_EQ(far->Play(75, 0, 0, 0), 1);
    const double farLevel = Level();
    // At distance 10 the sound is at full range volume while the other, at 75 of 100, is at 58.
    // The nearer one takes over the single voice, so the level rises by 100 / 58, about 1.72.
    ASSERT_EQ(near->Play(10, 0, 0, 0), 1);
    EXPECT_EQ(Mixer().GetVoices().size(), 1u) << "the same wave on an ambient channel is one voice";
    EXPECT_EQ(Mixer().GetPlayingSound(near.get()), near.get());
    EXPECT_EQ(far->GetSource(), 0u);
    EXPECT_NEAR(Level() / farLevel, 100.0 / 58.0, 0.1);

    // While an ambient channel plays the wave, a play of it on any channel counts as held.
    std::unique_ptr<CSound> other = Sound("HUM", 2, 0);
    // Play returns 1 although this sound gets neither a voice nor a source, so a result of 1 does
    // not prove that the object itself is playing.
    EXPECT_EQ(other->Play(0), 1);
    EXPECT_EQ(Mixer().GetVoices().size(), 1u);
    EXPECT_EQ(other->GetSource(), 0u);
}

TEST_F(MixerVoices, DuckCountsNestAndTheLevelsComeBackStepByStep) {
    EXPECT_EQ(Mixer().DuckAllSounds(1), 1);
    EXPECT_EQ(Mixer().DuckAllSounds(1), 1);
    // Two requests were counted, so this release leaves one and the channel stays at 75 percent. A
    // release returns 1 only if there was a count to take back.
    EXPECT_EQ(Mixer().DuckAllSounds(0), 1);
    EXPECT_EQ(Mixer().GetDuckCount(), 1);
    EXPECT_EQ(Mixer().GetChannelVolume(4, 0), 75) << "still ducked";
    EXPECT_EQ(Mixer().DuckAllSounds(0), 1);
    EXPECT_EQ(Mixer().DuckAllSounds(0), 0) << "nothing left to give back";
    // Releasing the last count does not restore the level at once. These updates let it climb back
    // to full, so that the reference level below is measured without ducking.
    for (int i = 0; i < 25; ++i)
        Mixer().UpdateSoundChannels();

    AddTone("TONE");
    Mixer().SetChannelVolume(4, 80);
    std::unique_ptr<CSound> sound = Sound("TONE", 4, 0, true);
    ASSERT_EQ(sound->Play(0), 1);
    const double at80 = Level();
    Mixer().DuckAllSounds(1);
    // Ducking takes the channel's own volume down to three quarters: 80 * 75 / 100 = 60.
    EXPECT_EQ(Mixer().GetChannelVolume(4, 0), 60);
    EXPECT_EQ(Mixer().GetChannelVolume(4, 1), 80) << "the ducking sound itself keeps the level";
    // Asking for the ducker reset the channel's duck level; any other sound's ask sets it again.
    EXPECT_EQ(Mixer().GetChannelVolume(4, 0), 60);
    EXPECT_NEAR(Level() / at80, 0.75, 0.03);

    Mixer().DuckAllSounds(0);
    double last = Level();
    EXPECT_NEAR(last / at80, 0.75, 0.03) << "un-ducking starts from the ducked level";
    for (int step = 0; step < 25; ++step) {
        Mixer().UpdateSoundChannels();
        Mixer().UpdateSoundPositions();
        // Measuring after every fifth step lets the level rise far enough between two readings for
        // a strict comparison. The last reading falls on step 24, so it is also the fully
        // recovered level checked after the loop.
        if (step % 5 == 4) {
            const double now = Level();
            EXPECT_GT(now, last) << step;
            last = now;
        }
    }
    EXPECT_EQ(Mixer().GetChannelVolume(4, 0), 80);
    EXPECT_NEAR(last / at80, 1.0, 0.03);
}

TEST_F(MixerVoices, AnExtensionRecordOrACutSceneLineDucksTheOthersWhileItPlays) {
    AddTone("AMBIENT");
    AddWave("LINE", SineTone(2205, 441.0, WAVE_RATE)); // a tenth of a second
    AddExtension("LINE", 0, 1);
    std::unique_ptr<CSound> ambient = Sound("AMBIENT", 2, 0, true);
    ambient->Play(0);
    const double full = Level();

    std::unique_ptr<CSound> line = Sound("LINE", 3, 0);
    line->SetVolume(1); // heard, but far too quiet to count
    ASSERT_EQ(line->Play(0), 1);
    EXPECT_TRUE(line->SoundDuckedOthers());
    EXPECT_EQ(Mixer().GetDuckCount(), 1);
    // The line lasts 4410 output frames and is over within this rendering, yet the other sound
    // stays ducked, because the count is given back only when the line is polled.
    EXPECT_NEAR(Level(6000) / full, 0.75, 0.03);
    // The line has ended; the next poll gives its count back.
    EXPECT_EQ(line->IsSoundPlaying(0), 0);
    EXPECT_EQ(Mixer().GetDuckCount(), 0);

    // The cut scene flag matters when Play is called, so it is set before the speech starts and
    // cleared before the outside sound does.
    m_app.m_bCutscene = true;
    AddWave("SPEECH", SineTone(2205, 441.0, WAVE_RATE, 10.0));
    std::unique_ptr<CSound> speech = Sound("SPEECH", 6, 0);
    ASSERT_EQ(speech->Play(0), 1);
    EXPECT_EQ(Mixer().GetDuckCount(), 1) << "channel 6 in a cut scene ducks";
    std::unique_ptr<CSound> outside = Sound("SPEECH", 7, 0);
    m_app.m_bCutscene = false;
    outside->Play(0);
    // The remaining count belongs to the speech, which has not been polled since it started. The
    // outside sound added none.
    EXPECT_EQ(Mixer().GetDuckCount(), 1);
}

TEST_F(MixerVoices, LoopsOfAnotherAreaWaitSilentlyAndComeBackWithTheirArea) {
    AddTone("LOOP");
    Mixer().SetActiveArea(AREA_A);
    std::unique_ptr<CSound> loop = Sound("LOOP", 2, AREA_A, true);
    ASSERT_EQ(loop->Play(0), 1);
    EXPECT_GT(Level(), 1000.0);

    // Leaving the area frees the loop's source but keeps the loop on the waiting list. Its return
    // needs no new Play call, only the area becoming active again.
    Mixer().SetActiveArea(AREA_B);
    EXPECT_EQ(Mixer().IsSoundWaiting(loop.get()), 1);
    EXPECT_EQ(loop->GetSource(), 0u);
    EXPECT_LT(Level(), 1.0);

    Mixer().SetActiveArea(AREA_A);
    EXPECT_EQ(Mixer().IsSoundWaiting(loop.get()), 0);
    EXPECT_GT(Level(), 1000.0);

    // Stopped, a loop does not come back.
    loop->Stop();
    Mixer().SetActiveArea(AREA_B);
    Mixer().SetActiveArea(AREA_A);
    EXPECT_LT(Level(), 1.0);
}

TEST_F(MixerVoices, VolumeChangesReachPlayingSoundsAndParkedLoops) {
    AddTone("LOOP");
    std::unique_ptr<CSound> loop = Sound("LOOP", 2, 0, true);
    ASSERT_EQ(loop->Play(0), 1);
    const double full = Level();
    loop->SetVolume(50);
    EXPECT_NEAR(Level() / full, 0.5, 0.03);
    loop->SetVolume(0);
    EXPECT_LT(Level(), 1.0);
    // Volume 0 gives the source back instead of playing on silently. The loop stays listed, which
    // is why raising the volume below can start it again without Play.
    EXPECT_EQ(loop->GetSource(), 0u);
    loop->SetVolume(50);
    EXPECT_NE(loop->GetSource(), 0u) << "a loop still listed starts again";
    EXPECT_NEAR(Level() / full, 0.5, 0.05);

    // A channel's volume reaches its voices; 0 stops them.
    Mixer().SetChannelVolume(2, 40);
    // The sound's 50 percent and the channel's 40 percent multiply to 0.2 of the full level.
    EXPECT_NEAR(Level() / full, 0.2, 0.03);
    Mixer().SetChannelVolume(2, 0);
    EXPECT_LT(Level(), 1.0);
}

TEST_F(MixerVoices, AFireAndForgetSoundPlaysToItsEndAfterItsObjectIsGone) {
    AddWave("BLIP", SineTone(4410, 441.0, WAVE_RATE)); // 0.2 s: 8820 output frames
    uint32_t source = 0;
    {
        CSound blip(CResRef("BLIP"), 0, 0, 0, 0, 0);
        blip.SetChannel(2, 0);
        ASSERT_EQ(blip.SetFireForget(1), 1);
        ASSERT_EQ(blip.Play(0), 1);
        source = blip.GetSource();
        std::vector<int16_t> start = Render(2000);
        EXPECT_GT(CSoundLoopback::Rms(start, 0, 1000), 1000.0);
    }
    ASSERT_EQ(Mixer().GetVoices().size(), 1u);
    const CVoice* voice = Mixer().GetVoices().front();
    EXPECT_EQ(voice->GetSound(), nullptr);
    EXPECT_EQ(voice->GetSource(), source);
    // It goes on to its end, 8820 frames after the start.
    std::vector<int16_t> rest = Render(10000);
    // 2000 of the 8820 frames were rendered inside the block, so 6820 remain. The tone must fill
    // the first 6000 frames here and be gone by 7200.
    EXPECT_GT(CSoundLoopback::Rms(rest, 0, 0, 6000), 1000.0);
    EXPECT_LT(CSoundLoopback::Rms(rest, 0, 7200, 10000), 1.0);
    // A voice that has ended stays in the list until this update removes it and deletes its
    // source.
    Mixer().UpdateSoundList();
    EXPECT_TRUE(Mixer().GetVoices().empty());
    EXPECT_FALSE(alIsSource(source)) << "the voice deleted its source";
}

TEST_F(MixerVoices, InitializeMakesOneRecordMoreThanTheChannelCount) {
    EXPECT_EQ(Mixer().GetMaxChannels(), 21);
    Mixer().SetChannelVolume(21, 50);
    EXPECT_EQ(Mixer().GetChannelVolume(21, 0), 50) << "record 21 exists";
    Mixer().SetChannelVolume(22, 50);
    EXPECT_EQ(Mixer().GetChannelVolume(22, 0), 0);
    Mixer().SetChannelType(0, 3);
    EXPECT_EQ(Mixer().GetChannelType(0), 0);
    Mixer().SetChannelType(3, 7);
    EXPECT_EQ(Mixer().GetChannelType(3), 0);
    Mixer().SetChannelType(3, 2);
    EXPECT_EQ(Mixer().GetChannelType(3), 2);

    Mixer().CleanUp();
    Mixer().CleanUp();
    EXPECT_EQ(Mixer().GetMixerInitialized(), 0);
    EXPECT_EQ(Mixer().GetMaxChannels(), -1);
}

TEST_F(MixerVoices, ChannelTypesDecideWhatANewSoundDoesToThePlayingOnes) {
    AddTone("TONE");
    Mixer().SetChannelType(3, 2);
    Mixer().SetChannelType(4, 3);
    std::unique_ptr<CSound> first = Sound("TONE", 3, 0);
    std::unique_ptr<CSound> second = Sound("TONE", 3, 0);
    ASSERT_EQ(first->Play(0), 1);
    // The newcomer is dropped, but Play still reports 1. Only the channel count shows that it did
    // not start.
    EXPECT_EQ(second->Play(0), 1);
    EXPECT_EQ(Mixer().NumOnChannel(3), 1) << "an exclusive channel drops the newcomer";

    std::unique_ptr<CSound> old = Sound("TONE", 4, 0);
    std::unique_ptr<CSound> replacing = Sound("TONE", 4, 0);
    old->Play(0);
    replacing->Play(0);
    EXPECT_EQ(Mixer().NumOnChannel(4), 1) << "a replacing channel cuts off the old sound";
    // The old sound loses its source as soon as the new one plays, without an update in between.
    EXPECT_EQ(old->GetSource(), 0u);
    EXPECT_NE(replacing->GetSource(), 0u);
}
