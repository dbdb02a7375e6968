/*
 * Checks the mixer's state through its getters, without listening to any output: starting and
 * cleaning up, the option that turns sound off, the per-channel settings and the song list. The
 * fixture supplies an application, which the mixer notifies when it is ready, and a mixer that
 * each test initializes itself, so behaviour before Initialize can be tested too. Options live in
 * the global Lua state and are reset around each test.
 */
#include "audio/QuSoundMixer.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include <lua.hpp>

#include "MusicWriters.h"
#include "app/Quorin.h"
#include "app/QuorinLua.h"
#include "audio/QuSound.h"
#include "core/QuIni.h"

namespace {

// An application that counts how often the mixer reports that it is ready.
class CMixerApplication : public CQuorin {
  public:
    void OnMixerInitialize() override { ++m_nMixerReady; }
    int m_nMixerReady = 0;
};

// The tests run with OpenAL's null output, so a device opens on any machine, also when the
// test program is started by hand. Each test gets a fresh option table.
class SoundMixer : public ::testing::Test {
  protected:
    void SetUp() override {
        // The last argument 0 keeps a driver already chosen in the environment. The variable has
        // to be set before OpenAL first looks for its drivers, hence before any Initialize.
        setenv("ALSOFT_DRIVERS", "null", 0);
        if (g_lua == nullptr) {
            ASSERT_EQ(bootstrapLua(), LUA_OK);
        }
        ASSERT_EQ(luaL_dostring(g_lua, "options = {}"), LUA_OK);
    }
    void TearDown() override { luaL_dostring(g_lua, "options = {}"); }

    // Declared before the mixer, so it is built first and still exists while the mixer is
    // destroyed.
    CMixerApplication app;
    CSoundMixer mixer;
};

} // namespace

TEST_F(SoundMixer, InitializeOpensTheDeviceAndTellsTheApplicationOnce) {
    ASSERT_TRUE(mixer.Initialize(8, 21));
    EXPECT_TRUE(mixer.GetMixerInitialized());
    EXPECT_EQ(mixer.GetMaxChannels(), 21);
    EXPECT_EQ(app.m_nMixerReady, 1);

    mixer.CleanUp();
    EXPECT_FALSE(mixer.GetMixerInitialized());
    mixer.CleanUp();
    EXPECT_EQ(mixer.GetMaxChannels(), -1) << "cleaning up twice does nothing more";

    ASSERT_TRUE(mixer.Initialize(8, 21)) << "sound restarts after a clean-up";
    EXPECT_EQ(app.m_nMixerReady, 2);
}

TEST_F(SoundMixer, TheDisableSoundOptionLeavesTheMixerSilent) {
    KVWritePrivateProfileString("Program Options", "Disable Sound", "1");

    EXPECT_FALSE(mixer.Initialize(8, 21));
    EXPECT_FALSE(mixer.GetMixerInitialized());
    EXPECT_EQ(app.m_nMixerReady, 0);
    EXPECT_EQ(mixer.GetMaxChannels(), 21) << "the channels are there all the same";
    CSound sound;
    EXPECT_EQ(sound.SetChannel(3, 0), 0);
    EXPECT_EQ(sound.Play(0), 0);
}

TEST_F(SoundMixer, ChannelSettingsIgnoreChannelsOutsideTheMixerAndClampTypes) {
    ASSERT_TRUE(mixer.Initialize(8, 21));
    struct Case {
        int channel;
        int type;
        int expected; // type read back from the channel; -1: the channel does not exist
    };
    // Channel 0 stays at type 0 even when given 3, and types 4 and 9 fall back to 0. A mixer made
    // with 21 channels has records 0 to 21, so 21 accepts its type while 22 and -1 are ignored.
    const Case cases[] = {{0, 3, 0}, {1, 3, 3},  {12, 2, 2},  {20, 4, 0},
                          {5, 9, 0}, {21, 3, 3}, {22, 3, -1}, {-1, 3, -1}};
    for (const Case& c : cases) {
        mixer.SetChannelType(c.channel, c.type);
        EXPECT_EQ(mixer.GetChannelType(c.channel), c.expected < 0 ? 0 : c.expected) << "channel " << c.channel;
    }

    mixer.SetChannelVolumeInit(0, 55);
    mixer.SetChannelVolumeInit(20, 70);
    mixer.SetChannelVolumeInit(22, 90);
    EXPECT_EQ(mixer.GetChannelVolumeInit(0), 55);
    EXPECT_EQ(mixer.GetChannelVolumeInit(20), 70);
    // A missing channel reads as 0, which differs from the 100 of an untouched one.
    EXPECT_EQ(mixer.GetChannelVolumeInit(22), 0);
    EXPECT_EQ(mixer.GetChannelVolumeInit(1), 100) << "untouched channels keep full volume";
}

TEST_F(SoundMixer, SongsComeFromTheSongListAndOnlyThoseCanStart) {
    CServedMusic music;
    char first[] = "MX0000A";
    char second[] = "MX0001A";
    char* names[] = {first, second};

    mixer.SetMusicSongs(2, names);
    EXPECT_EQ(mixer.GetSongCount(), 0) << "an uninitialised mixer takes no songs";

    ASSERT_TRUE(mixer.Initialize(8, 21));
    mixer.SetMusicSongs(0, names);
    EXPECT_EQ(mixer.GetSongCount(), 0);
    mixer.SetMusicSongs(2, names);
    first[0] = 'X'; // the mixer keeps copies
    EXPECT_EQ(mixer.GetSongCount(), 2);
    EXPECT_STREQ(mixer.GetMusicPath(), "install:/music/");
    EXPECT_STREQ(mixer.GetMusicExtension(), "acm");

    EXPECT_EQ(mixer.GetCurrentSong(), -1);
    mixer.StartSong(1, 0, 0);
    EXPECT_EQ(mixer.GetCurrentSong(), 1) << "transition 0 only records a song that exists";
    mixer.StartSong(2, 1, 0);
    EXPECT_EQ(mixer.GetCurrentSong(), -1) << "a number past the list stops the music";
    // Neither call may start anything: song 0 exists but transition 5 is refused, and -1 is no
    // song.
    mixer.StartSong(0, 5, 1);
    mixer.StartSong(-1, 1, 0);
    EXPECT_EQ(mixer.GetCurrentSong(), -1);
    // Records song 0 again, so that StopMusic has a current song to clear.
    mixer.StartSong(0, 0, 0);
    mixer.StopMusic(1);
    EXPECT_EQ(mixer.GetCurrentSong(), -1);
}
