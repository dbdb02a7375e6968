/*
 * Moves OpenAL output forward by a millisecond clock instead of real time, and checks how far
 * sounds play, what the recorded wave file holds and how the mode is switched on and off. The
 * fixture enables the mode before a test initializes the mixer, because enabling replaces the
 * function that opens the device. Tests then call Advance with clock values and read the result
 * from the source's sample offset, from Rendered() or from the file. Expected counts use 441
 * frames per 10 ms.
 */
#include "audio/QuSoundFrameMix.h"

#include <gtest/gtest.h>

#include <AL/al.h>

#include <cmath>
#include <cstring>
#include <string>

#include <lua.hpp>

#include "SoundLoopback.h"
#include "TestTree.h"
#include "app/QuorinLua.h"
#include "audio/QuSoundMixer.h"

namespace {

class FrameMix : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!CSoundLoopback::Available()) GTEST_SKIP() << "this OpenAL has no loopback devices";
        if (g_lua == nullptr) {
            ASSERT_EQ(bootstrapLua(), LUA_OK);
        }
        ASSERT_EQ(luaL_dostring(g_lua, "options = {}"), LUA_OK);
        ASSERT_TRUE(CSoundFrameMix::Enable());
    }
    // googletest runs this even when SetUp skips or fails, so both calls must cope with a mixer
    // that was never initialized. The mixer is cleaned up first, while the mode that supplied its
    // device is still on.
    void TearDown() override {
        mixer.CleanUp();
        CSoundFrameMix::Disable();
    }

    // A source playing two seconds of a 440 Hz tone at the device's rate.
    ALuint PlayTone() {
        const std::vector<int16_t> tone = SineTone(2 * CSoundFrameMix::RATE, 440.0, CSoundFrameMix::RATE);
        alGenBuffers(1, &m_buffer);
        alBufferData(m_buffer, AL_FORMAT_MONO16, tone.data(), static_cast<ALsizei>(tone.size() * 2),
                     CSoundFrameMix::RATE);
        alGenSources(1, &m_source);
        alSourcei(m_source, AL_BUFFER, static_cast<ALint>(m_buffer));
        alSourcePlay(m_source);
        return m_source;
    }
    void DropTone() {
        alSourceStop(m_source);
        alDeleteSources(1, &m_source);
        alDeleteBuffers(1, &m_buffer);
    }
    // The tone has the device's rate, so one source sample is used per output frame and the offset
    // can be compared directly with Rendered().
    static ALint Offset(ALuint source) {
        ALint offset = -1;
        alGetSourcei(source, AL_SAMPLE_OFFSET, &offset);
        return offset;
    }

    CSoundMixer mixer;
    ALuint m_buffer = 0, m_source = 0;
};

// Works from the last byte down, so the first byte ends in the lowest bits: 44 AC 00 00 gives
// 0xAC44, or 44100. The cast stops a negative char from filling the higher bits with ones.
uint32_t ReadLittle(const std::string& bytes, size_t at, int count) {
    uint32_t value = 0;
    for (int i = count - 1; i >= 0; --i)
        value = value << 8 | static_cast<uint8_t>(bytes[at + static_cast<size_t>(i)]);
    return value;
}

} // namespace

// The device plays only what the frame loop renders: a sound moves on by the clock's frames,
// not by the time that passes between the calls.
TEST_F(FrameMix, SoundsPlayOnlyAsFarAsTheFrameClockRenders) {
    ASSERT_TRUE(mixer.Initialize(8, 21));
    const ALuint source = PlayTone();
    EXPECT_EQ(Offset(source), 0) << "nothing renders before the first frame";
    CSoundFrameMix::Advance(&mixer, 100);
    EXPECT_EQ(CSoundFrameMix::Rendered(), 4410u);
    EXPECT_EQ(Offset(source), 4410);
    // A clock that stands still or goes back renders nothing.
    CSoundFrameMix::Advance(&mixer, 100);
    // The step back must leave the clock at 100. If 50 were taken over, the next frame at 133
    // would render 83 ms instead of 33 and the total below would be 2205 frames too high.
    CSoundFrameMix::Advance(&mixer, 50);
    EXPECT_EQ(Offset(source), 4410);
    // Frames of 33 ms: the samples due at each frame, with no drift from rounding.
    for (uint32_t frame = 1; frame <= 30; ++frame)
        CSoundFrameMix::Advance(&mixer, 100 + frame * 33);
    // A 33 ms frame is 1455.3 samples. Cutting each one to 1455 would give 4410 + 30 * 1455 =
    // 48060, nine short of the 48069 due at 1090 ms.
    EXPECT_EQ(CSoundFrameMix::Rendered(), (100u + 30u * 33u) * 441u / 10u);
    EXPECT_EQ(Offset(source), static_cast<ALint>(CSoundFrameMix::Rendered()));
    // A long jump renders it all; the two seconds are over and the source has stopped.
    CSoundFrameMix::Advance(&mixer, 5000);
    ALint state = 0;
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    EXPECT_EQ(state, AL_STOPPED);
    DropTone();
}

TEST_F(FrameMix, TheRecordingHoldsEveryRenderedFrameInAWaveFile) {
    CTestTree tree;
    const std::string path = (tree.Root() / "mix.wav").string();
    ASSERT_TRUE(mixer.Initialize(8, 21));
    ASSERT_TRUE(CSoundFrameMix::RecordTo(path.c_str()));
    CSoundFrameMix::Advance(&mixer, 200);
    PlayTone();
    CSoundFrameMix::Advance(&mixer, 500);
    CSoundFrameMix::CloseRecording();
    // Frames after the close are rendered, not recorded.
    CSoundFrameMix::Advance(&mixer, 600);
    DropTone();

    const std::string wave = tree.ReadFile("mix.wav");
    // 500 ms make 22050 stereo 16-bit frames, so 88200 bytes follow the header.
    const size_t frames = 500 * 441 / 10;
    ASSERT_EQ(wave.size(), 44 + frames * 4);
    EXPECT_EQ(wave.compare(0, 4, "RIFF"), 0);
    EXPECT_EQ(ReadLittle(wave, 4, 4), 36 + frames * 4);
    EXPECT_EQ(wave.compare(8, 8, "WAVEfmt "), 0);
    EXPECT_EQ(ReadLittle(wave, 20, 2), 1u) << "plain PCM";
    EXPECT_EQ(ReadLittle(wave, 22, 2), 2u);
    EXPECT_EQ(ReadLittle(wave, 24, 4), 44100u);
    EXPECT_EQ(ReadLittle(wave, 32, 2), 4u);
    EXPECT_EQ(ReadLittle(wave, 34, 2), 16u);
    EXPECT_EQ(wave.compare(36, 4, "data"), 0);
    EXPECT_EQ(ReadLittle(wave, 40, 4), frames * 4);
    std::vector<int16_t> samples(frames * 2);
    std::memcpy(samples.data(), wave.data() + 44, frames * 4);
    // Silence for the first 200 ms, then the tone (at the source's gain, centred).
    const size_t toneFrom = 200 * 441 / 10;
    EXPECT_EQ(CSoundLoopback::Rms(samples, 0, 0, toneFrom), 0.0);
    EXPECT_GT(CSoundLoopback::Rms(samples, 0, toneFrom, frames), 1000.0);
    EXPECT_GT(CSoundLoopback::Rms(samples, 1, toneFrom, frames), 1000.0);
}

TEST_F(FrameMix, WithoutADeviceTheFramesAreCountedAndDisablingGivesTheDefaultDeviceBack) {
    CSoundFrameMix::Advance(nullptr, 1000);
    EXPECT_EQ(CSoundFrameMix::Rendered(), 44100u);
    CSoundFrameMix::Disable();
    EXPECT_FALSE(CSoundFrameMix::Enabled());
    const auto defaultDevice = CSoundMixerImp::m_pfnOpenDevice;
    ASSERT_TRUE(CSoundFrameMix::Enable());
    EXPECT_TRUE(CSoundFrameMix::Enabled());
    EXPECT_NE(CSoundMixerImp::m_pfnOpenDevice, defaultDevice);
    // The second Enable must not save the already replaced pointer as the default, or Disable
    // would restore the wrong function.
    CSoundFrameMix::Enable();
    CSoundFrameMix::Disable();
    EXPECT_EQ(CSoundMixerImp::m_pfnOpenDevice, defaultDevice) << "enabling twice still gives the default back";
    EXPECT_FALSE(CSoundFrameMix::RecordTo("unused.wav")) << "nothing is recorded unless mixing by frames";
    const uint64_t rendered = CSoundFrameMix::Rendered();
    CSoundFrameMix::Advance(nullptr, 2000);
    EXPECT_EQ(CSoundFrameMix::Rendered(), rendered) << "Advance does nothing once disabled";
}
