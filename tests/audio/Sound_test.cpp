/*
 * Drives the streaming sound library against a stream in memory, with the device replaced by a
 * loopback render and time by a clock the tests move. The fixture points a global at its stream,
 * since the file hooks carry no user pointer, and each sound loaded through the hooks reads from
 * that one stream and shares its position. Rendering consumes queued buffers, but only soundUpdate
 * refills them or reports the end, and only fadeSounds advances fades. A test therefore renders or
 * moves the clock first and then makes the matching call.
 */
#include "audio/Sound.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "MusicTestWorld.h"

namespace {

// A stream served from memory through the sound's file hooks: reads are counted.
struct CMemoryStream {
    std::vector<unsigned char> bytes;
    size_t at = 0;
    int reads = 0;
};
CMemoryStream* g_stream = nullptr;

// The handle is a dummy: the other hooks ignore it and go to g_stream.
int StreamOpen(const char*, int) { return 7; }
int StreamClose(int) { return 0; }
// Copies at most what is left, so the last read returns a short count and later ones return 0.
// With 100 bytes left, a request for 0x8000 returns 100.
int StreamRead(int, void* buffer, int bytes) {
    ++g_stream->reads;
    const size_t left = g_stream->bytes.size() - g_stream->at;
    const size_t count = static_cast<size_t>(bytes) < left ? static_cast<size_t>(bytes) : left;
    std::memcpy(buffer, g_stream->bytes.data() + g_stream->at, count);
    g_stream->at += count;
    return static_cast<int>(count);
}
// The origin is ignored and the position taken from the start. A position at or past the end, or a
// negative one, which turns huge as size_t, goes back to 0.
int StreamSeek(int, int position, int) {
    g_stream->at = static_cast<size_t>(position) < g_stream->bytes.size() ? static_cast<size_t>(position) : 0;
    return 0;
}
int StreamTell(int) { return static_cast<int>(g_stream->at); }
int StreamSize(int) { return static_cast<int>(g_stream->bytes.size()); }

class SoundLibrary : public MusicWorldTest {
  protected:
    void SetUp() override {
        MusicWorldTest::SetUp();
        // The hooks dereference this pointer, so it has to be set before a test loads a sound.
        g_stream = &m_stream;
        // Mono 22.05 kHz (the format without a music file open): a tone of 10 buffers.
        m_stream.bytes = SampleBytes(SineTone(0x8000 * 5, 300.0, 22050));
    }
    // The pointer is cleared only after the base class has torn down, so a hook called during that
    // step still finds the stream.
    void TearDown() override {
        MusicWorldTest::TearDown();
        g_stream = nullptr;
    }
    SOUND* Stream() {
        SOUND* sound = soundAllocate(0x22, 0x0a);
        EXPECT_NE(sound, nullptr);
        soundSetFileIO(sound, StreamOpen, StreamClose, StreamRead, nullptr, StreamSeek, StreamTell, StreamSize);
        EXPECT_EQ(soundLoad(sound, "memory"), 0);
        return sound;
    }
    // The user pointer must be a vector of int that lives as long as the sound can raise events.
    static void CountEvent(void* user, int event) { static_cast<std::vector<int>*>(user)->push_back(event); }

    CMemoryStream m_stream;
};

} // namespace

TEST_F(SoundLibrary, AStreamPrimesItsBuffersAndRefillsWhatPlayed) {
    SOUND* sound = Stream();
    ASSERT_EQ(soundPlay(sound), 0);
    EXPECT_EQ(m_stream.reads, 4) << "four buffers primed";
    EXPECT_EQ(m_stream.at, 4u * 0x8000);
    EXPECT_EQ(soundFlags(sound, 0x20), 0x20u);
    soundUpdate();
    EXPECT_EQ(m_stream.reads, 4) << "nothing played yet, nothing read";
    // One buffer is 16,384 mono samples at 22.05 kHz: 32,768 frames of the 44.1 kHz render.
    CSoundLoopback::Render(Mixer(), 33000);
    // The 33000 rendered frames pass the 32,768 of one buffer by 232, so exactly one buffer is
    // free to refill.
    soundUpdate();
    EXPECT_EQ(m_stream.reads, 5) << "one buffer played, one read";
    // The position is in bytes: 33000 output frames are 16500 mono samples, or 33000 bytes. If the
    // finished buffer were not counted, only the 116 samples played of the second one would show.
    EXPECT_EQ(soundStreamPosition(sound) / 2, 33000 / 2) << "the position counts the finished buffer";
    soundDelete(sound);
}

TEST_F(SoundLibrary, AShortReadEndsTheSoundAtTheNextUpdate) {
    // Four full buffers and 100 bytes: priming reads four whole buffers, and the first refill
    // comes up short.
    m_stream.bytes.resize(0x8000 * 4 + 100);
    SOUND* sound = Stream();
    std::vector<int> events;
    soundSetCallback(sound, CountEvent, &events);
    soundPlay(sound);
    CSoundLoopback::Render(Mixer(), 33000);
    soundUpdate();
    EXPECT_EQ(soundFlags(sound, 0x80), 0x80u) << "the short read marked the end";
    soundUpdate();
    EXPECT_TRUE(events.empty()) << "the buffers still queued play out first";
    // At this point 98,172 frames are still queued, counting the 100 from the short buffer.
    // Rendering 99,304 plays them all out, so the next update can report the end.
    const std::vector<int16_t> tail = CSoundLoopback::Render(Mixer(), 32768 * 3 + 1000);
    EXPECT_GT(CSoundLoopback::Rms(std::vector<int16_t>(tail.begin(), tail.begin() + 60000)), 1000.0);
    soundUpdate();
    EXPECT_EQ(events, (std::vector<int>{SOUND_EVENT_END}));
    EXPECT_EQ(soundPlaying(sound), 0);
    EXPECT_EQ(soundDone(sound), 1);
    soundDelete(sound);
}

// Four buffers last 131,072 frames, so the render runs the queue dry and OpenAL stops the source.
// Queuing new data does not restart a stopped source; the update has to play it again.
TEST_F(SoundLibrary, AnUnderrunRestartsTheSource) {
    SOUND* sound = Stream();
    soundPlay(sound);
    const std::vector<int16_t> starved = CSoundLoopback::Render(Mixer(), 32768 * 4 + 8000);
    EXPECT_LT(CSoundLoopback::Rms(std::vector<int16_t>(starved.end() - 4000, starved.end())), 1.0)
        << "every queued buffer played";
    soundUpdate();
    const std::vector<int16_t> after = CSoundLoopback::Render(Mixer(), 20000);
    EXPECT_GT(CSoundLoopback::Rms(after), 1000.0) << "the refilled source plays again";
    soundDelete(sound);
}

TEST_F(SoundLibrary, FadesFollowTheClock) {
    SOUND* sound = Stream();
    soundPlay(sound);
    soundVolume(sound, 0);
    soundFade(sound, 1000, 20000);
    // Half of the 1000 ms gives half of 20000. The step to 990 ms gives 19800, and the walk after
    // the end does not jump to 20000 but leaves the last computed value.
    s_now += 500;
    fadeSounds();
    EXPECT_NEAR(soundGetVolume(sound), 10000, 20);
    s_now += 490;
    fadeSounds();
    const int last = soundGetVolume(sound);
    EXPECT_NEAR(last, 19800, 20);
    s_now += 100;
    fadeSounds();
    EXPECT_EQ(soundGetVolume(sound), last) << "the end keeps the last value";
    EXPECT_EQ(soundFading(sound), 0);

    soundVolume(sound, 30000);
    soundFadePause(sound, 100, 0);
    // An elapsed time equal to the duration already ends the fade.
    s_now += 100;
    fadeSounds();
    EXPECT_EQ(soundPaused(sound), 1) << "a fade to 0 in mode 1 pauses";
    EXPECT_EQ(soundGetVolume(sound), 30000) << "and restores the volume";
    soundDelete(sound);
}

// Deleting a sound must take its own fade off the list and no other. The second fade is only half
// way at 50 of 100 ms, so it is the second delete that empties the list.
TEST_F(SoundLibrary, DeletingAFadingSoundLeavesTheOtherFades) {
    SOUND* first = Stream();
    SOUND* second = Stream();
    soundPlay(first);
    soundPlay(second);
    soundFadeContinue(first, 100, 1000);
    soundFadeContinue(second, 100, 2000);
    soundDelete(first);
    EXPECT_EQ(soundIsFading(), 1);
    s_now += 50;
    fadeSounds();
    EXPECT_LT(soundGetVolume(second), 32767);
    soundDelete(second);
    EXPECT_EQ(soundIsFading(), 0);
}

namespace {
SOUND* g_victim = nullptr;
// Deletes another sound and then the one whose callback is running. g_victim must be set before
// the callback fires.
void DeleteBoth(void* user, int) {
    soundDelete(g_victim);
    g_victim = nullptr;
    soundDelete(static_cast<SOUND*>(user));
}
} // namespace

// Both fades are overdue at 20 ms, so both are due in the same walk. The walk may not touch an
// entry or a sound after a callback has freed it.
TEST_F(SoundLibrary, AFadeCallbackMayDeleteSoundsDuringTheWalk) {
    SOUND* first = Stream();
    SOUND* second = Stream();
    soundPlay(first);
    soundPlay(second);
    g_victim = second;
    soundSetCallback(first, DeleteBoth, first);
    soundFadeContinue(first, 10, 100);
    soundFadeContinue(second, 10, 100);
    s_now += 20;
    fadeSounds();
    EXPECT_EQ(soundIsFading(), 0);
    EXPECT_EQ(soundCount(), 0);
}

TEST_F(SoundLibrary, CodesAndMessages) {
    SOUND* sound = Stream();
    soundPlay(sound);
    soundVolume(sound, 12345);
    // A refused master volume must leave the sound's own volume as it was.
    EXPECT_EQ(soundSetMasterVolume(40000), 32);
    EXPECT_EQ(soundGetVolume(sound), 12345) << "the gain is unchanged";
    EXPECT_EQ(soundPause(sound), 0);
    EXPECT_EQ(soundPause(sound), 28);
    EXPECT_EQ(soundUnpause(sound), 0);
    EXPECT_EQ(soundUnpause(sound), 29);
    EXPECT_EQ(soundVolume(nullptr, 1), 22);
    soundDelete(sound);
    struct Message {
        int code;
        const char* text;
    };
    const Message messages[] = {
        {0, "sound.c: No error"},    {1, "sound.c: SOS driver not loaded"}, {21, "sound.c: not initialized"},
        {22, "sound.c: no sound"},   {25, "sound.c: file not found"},       {28, "sound.c: already paused"},
        {29, "sound.c: not paused"}, {31, "sound.c: no memory available"},  {33, "sound.c: unknown error"}};
    for (const Message& m : messages)
        EXPECT_STREQ(soundError(m.code), m.text) << m.code;
}
