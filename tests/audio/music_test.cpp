/*
 * Plays generated songs through the music module and the mixer's control over it, and recognises
 * what is heard by its tone. Each section is written as one pure tone, the render is turned into a
 * sequence of indices into a tone list with -1 for silence, and that sequence shows which sections
 * played and in which order. Songs are known by their index in the list handed to SetSongs, so a
 * list has to be set before anything plays. Section changes need rendered audio, while fades need
 * the test clock moved and then a walk over the fades.
 */
#include "audio/music.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "MusicTestWorld.h"

namespace {

// Frames of every section: 240,000 bytes, not a multiple of a buffer, and longer than the four
// buffers the stream reads ahead.
constexpr int SECTION = 60000;

class Music : public MusicWorldTest {};

// Drops silence at the start of a tone sequence.
std::vector<int> Heard(std::vector<int> sequence) {
    // Only leading silence goes, the start-up delay of the device. A -1 later in the sequence
    // stays, because tests use it to see the music stop.
    while (!sequence.empty() && sequence.front() == -1)
        sequence.erase(sequence.begin());
    return sequence;
}

// A sequence shorter than count is returned whole, so the comparison fails instead of reading past
// the end.
std::vector<int> Prefix(const std::vector<int>& sequence, size_t count) {
    return std::vector<int>(sequence.begin(), sequence.begin() + static_cast<long>(std::min(count, sequence.size())));
}

} // namespace

TEST_F(Music, SectionsFollowEachOtherWithoutAGapAndLoop) {
    WriteSong(m_tree, "tune", {"a", "b", "c"}, {440, 660, 880}, SECTION);
    SetSongs({"TUNE.MUS"});
    Mixer().SetMusicVolume(100);
    Mixer().StartSong(0, 1, 0);
    ASSERT_EQ(Mixer().GetCurrentSong(), 0);
    // The extra 4096 frames cover the start delay, which the search below takes to be under 2048,
    // so all four sections are complete in the render.
    const std::vector<int16_t> out = Play(SECTION * 4 + 4096);
    EXPECT_EQ(Prefix(ToneSequence(out, {440, 660, 880}), 4), (std::vector<int>{0, 1, 2, 0}));
    // At gain 1.0 and the device's rate the render is the sections laid end to end.
    std::vector<int16_t> expected;
    for (double tone : {440.0, 660.0, 880.0, 440.0}) {
        const std::vector<int16_t> part = StereoTone(SECTION, tone);
        expected.insert(expected.end(), part.begin(), part.end());
    }
    // The device starts the source a little into the render (and ramps its gain in): find that
    // delay where the rendered tone lines up with the sections, then compare every frame after
    // the ramp.
    size_t lag = 0;
    double best = 1e300;
    // At 44.1 kHz a 440 Hz tone repeats exactly only after 2205 frames (22 periods). The 2048
    // candidates stay below that, so a single delay fits best.
    for (size_t candidate = 0; candidate < 2048; ++candidate) {
        double difference = 0.0;
        // Only the left channel is compared, and the window starts at frame 4096 to keep clear of
        // the gain ramp.
        for (size_t i = 4096; i < 6144; ++i)
            difference += std::abs(out[(i + candidate) * 2] - expected[i * 2]);
        if (difference < best) {
            best = difference;
            lag = candidate;
        }
    }
    size_t first = expected.size();
    // Here i counts interleaved samples, so the delay in frames is doubled. The loop stops at the
    // first difference above 2; if there is none, first keeps the size of expected.
    for (size_t i = 2048; i + lag * 2 < out.size() && i < expected.size() && first == expected.size(); ++i) {
        if (std::abs(out[i + lag * 2] - expected[i]) > 2) first = i;
    }
    // The message indexes both arrays with first, which works because it is evaluated only on
    // failure, when first lies inside them.
    EXPECT_EQ(first, expected.size()) << "no gap and no change at the joins; frame " << first / 2
                                      << " differs: " << out[first] << " for " << expected[first];
}

TEST_F(Music, ARequestedSongWaitsForTheSectionEndThenJumpsOrTransits) {
    // Section a names song two and its section b as a jump. Section b has only a tag, so leaving
    // it plays the file made of the folder name and the tag, onelink.acm.
    WriteSong(m_tree, "one", {"a two b @tag none", "b @tag link"}, {440, 550}, SECTION);
    WriteSong(m_tree, "two", {"a", "b"}, {660, 770}, SECTION);
    m_tree.WriteFile("install/music/one/onelink.acm", ToneAcm(SECTION, 990));
    SetSongs({"one.mus", "two.mus"});
    const std::vector<double> tones = {440, 550, 660, 770, 990};

    musicForceSong(0);
    // The request has to arrive before the stream has read ahead past the end of section a. An
    // eighth of a section, 7500 frames, leaves enough room.
    Play(SECTION / 8);
    musicSetSong(1, 0, 0);
    EXPECT_EQ(Prefix(Heard(ToneSequence(Play(SECTION * 2), tones)), 2), (std::vector<int>{0, 3}))
        << "the direct jump of section a leads into section b of the other song";

    musicForceSong(0);
    // Moves to section b, the one without a jump, to take the other route out of the song.
    musicForceSection(0, 1, 0);
    Play(SECTION / 8);
    musicSetSong(1, 0, 0);
    EXPECT_EQ(Prefix(Heard(ToneSequence(Play(SECTION * 3), tones)), 3), (std::vector<int>{1, 4, 2}))
        << "without a jump the section's transition file plays, then the song's first section";
    EXPECT_EQ(musicGetSong(), 1);
}

TEST_F(Music, AnEndTransitionFallsSilentAndEndsTheSound) {
    WriteSong(m_tree, "fin", {"a @tag end"}, {440}, SECTION);
    SetSongs({"fin.mus"});
    musicForceSong(0);
    const std::vector<int16_t> out = Play(SECTION * 2);
    // The tone is followed by silence and does not come back: with the end tag the only section
    // does not loop.
    EXPECT_EQ(Heard(ToneSequence(out, {440})), (std::vector<int>{0, -1}));
    EXPECT_EQ(musicGetSongSound(), nullptr) << "the song sound ended";
    EXPECT_EQ(musicGetSong(), -1);
}

TEST_F(Music, SpecialSectionsComeFromTheMusicFolder) {
    m_tree.WriteFile("install/music/odd.mus", "odd\n1\nSPCtune\n");
    // The file lies directly in the music folder, not in a folder named after the song. The name
    // in the playlist has capitals, the file does not.
    m_tree.WriteFile("install/music/spctune.acm", ToneAcm(SECTION, 660));
    SetSongs({"odd.mus"});
    EXPECT_EQ(musicDoesSongExist(0, 0), 1);
    musicForceSong(0);
    // The list holds 440 as well, so that index 1 proves the 660 Hz file was the one heard.
    EXPECT_EQ(Prefix(Heard(ToneSequence(Play(SECTION), {440, 660})), 1), (std::vector<int>{1}));
}

TEST_F(Music, PlaylistsAreReadAsWritten) {
    m_tree.WriteFile("install/music/first.mus",
                     "# a comment before the name\n  LongSongName\n# count next\n3\nAlpha other b\n"
                     "# skipped\nBeta @TAG Bridge other none\nGamma other zz\n");
    m_tree.WriteFile("install/music/other.mus", "other\n2\na\nb\n");
    m_tree.WriteFile("install/music/bad.mus", "bad\n1\n../up\n");
    // A playlist with 128 sections is refused as a whole, and song 6 below has no data.
    std::string many = "many\n128\n";
    for (int k = 0; k < 128; ++k)
        many += "s" + std::to_string(k) + "\n";
    m_tree.WriteFile("install/music/many.mus", many);
    // Entries that cannot be loaded keep their place, so the indices of the others still match the
    // list: a placeholder, two names without a file, a section path and a playlist path that leave
    // their folder, and the oversized playlist.
    SetSongs({"first.mus", "other.mus", "****", "missing.mus", "nofile.mus", "bad.mus", "many.mus", "../first.mus"});

    // The name is cut to seven characters when it is read, so the song is found under the
    // shortened name, in either case.
    EXPECT_EQ(musicGetSongIndex("LONGSON"), 0) << "lower-cased, 7 characters kept";
    EXPECT_EQ(musicGetNumSections(0), 3);
    EXPECT_EQ(musicGetSongSectionIndex(0, "BETA"), 1);
    struct Jump {
        int song, section, to, expected;
    };
    // A jump to the song itself gives the next section and wraps at the end, as in 0, 2, 0 to 0. A
    // jump to another song gives the section named on the line: Alpha names b, index 1. Beta names
    // none and Gamma an unknown section, and both give -1. A song without data gives -2.
    const Jump jumps[] = {{0, 0, 0, 1},  {0, 1, 0, 2},  {0, 2, 0, 0}, {0, 0, 1, 1},
                          {0, 1, 1, -1}, {0, 2, 1, -1}, {1, 0, 1, 1}, {1, 1, 1, 0}};
    for (const Jump& j : jumps)
        EXPECT_EQ(musicGetJump(j.song, j.section, j.to), j.expected) << j.song << " " << j.section << " " << j.to;
    for (int song : {2, 3, 4, 5, 6, 7})
        EXPECT_EQ(musicGetJump(song, 0, song), -2) << "song " << song << " has no data";
    EXPECT_EQ(musicDoesSongExist(2, 0), 0);
    EXPECT_EQ(musicForceSong(2), 5);
    EXPECT_EQ(musicGetSectionIndex("alpha"), -1) << "no song plays";
}

// Every precondition has its own code, so the order matters: the calls without a list come first,
// then a bad index, then success, and the call after shutdown last.
TEST_F(Music, OperationsAnswerTheirCodes) {
    EXPECT_EQ(musicGetSectionIndex("a"), -1);
    EXPECT_EQ(musicStop(), 3) << "no song sound";
    EXPECT_EQ(musicForceSong(0), 2) << "no song list";
    WriteSong(m_tree, "one", {"a"}, {440}, SECTION);
    SetSongs({"one.mus"});
    EXPECT_EQ(musicForceSong(3), 5);
    EXPECT_EQ(musicForceSong(0), 0);
    EXPECT_EQ(musicGetSectionIndex("A"), 0);
    EXPECT_EQ(musicStop(), 0);
    musicShutdown();
    EXPECT_EQ(musicSetSong(0, 0, 0), 1) << "not initialised";
}

// --- The mixer's music control --------------------------------------------------------------

class MusicControl : public MusicWorldTest {
  protected:
    // The base class has to be ready before files are written. All six songs use the same three
    // tones, so a tone tells the section here, not the song.
    void SetUp() override {
        MusicWorldTest::SetUp();
        for (const char* name : {"s0", "s1", "s2", "s3", "s4", "s5"})
            WriteSong(m_tree, name, {"a", "b", "c"}, {440, 660, 880}, SECTION);
        SetSongs({"s0.mus", "s1.mus", "s2.mus", "s3.mus", "s4.mus", "s5.mus"});
    }
};

// Forces counts how often the music module was told to start a song. A second request for the
// current song must not restart it, so the count stays at 1.
TEST_F(MusicControl, TheSameSongTwiceDoesNothing) {
    Mixer().StartSong(3, 2, 0);
    EXPECT_EQ(Forces(), 1);
    Mixer().StartSong(3, 2, 0);
    EXPECT_EQ(Forces(), 1);
    EXPECT_EQ(Mixer().GetCurrentSong(), 3);
}

TEST_F(MusicControl, AStoppedSongResumesWhereItWasLeft) {
    Mixer().StartSong(3, 1, 0);
    // Two whole sections and 6000 frames more leave the music inside the third section, index 2,
    // at an offset above zero.
    Play(SECTION * 2 + 6000);
    ASSERT_EQ(musicGetSectionPlaying(), 2);
    const int offset = musicGetPosition();
    EXPECT_GT(offset, 0);
    // Stopping stores the section and offset under the song's index, which is where the next
    // StartSong takes them from.
    Mixer().StopMusic(1);
    EXPECT_EQ(Mixer().GetCurrentSong(), -1);
    EXPECT_EQ(Mixer().GetLastSong(), 3);
    // The -1 values show that GetMusicPosition really fills both.
    int section = -1, position = -1;
    Mixer().GetMusicPosition(3, section, position);
    EXPECT_EQ(section, 2);
    EXPECT_EQ(position, offset);

    Mixer().StartSong(3, 1, 0);
    EXPECT_EQ(LastForce(), "forceSong(3, 2, " + std::to_string(offset) + ")\n");
    EXPECT_EQ(Prefix(Heard(ToneSequence(Play(4096), {440, 660, 880})), 1), (std::vector<int>{2}));
    Mixer().StopMusic(1);
    // The last argument asks for a restart and overrides the position just saved.
    Mixer().StartSong(3, 1, 1);
    EXPECT_EQ(LastForce(), "forceSong(3, 0, 0)\n") << "restart plays from the start";
}

TEST_F(MusicControl, SongMinusOneFadesOutWithoutSavingAPosition) {
    Mixer().StartSong(2, 1, 0);
    Play(4096);
    // A recognisable position is planted for song 2. If the fade-out saved the real one, 77 would
    // be overwritten.
    Mixer().SetMusicPosition(2, 1, 77);
    Mixer().StartSong(-1, 4, 0);
    EXPECT_EQ(Mixer().GetCurrentSong(), -1);
    // Transition 4 lasts 15000 ms, so 7500 is half way, and the second step of 7500 reaches the
    // end exactly.
    s_now += 7500;
    fadeSounds();
    ASSERT_NE(musicGetSongSound(), nullptr);
    EXPECT_NEAR(soundGetVolume(musicGetSongSound()), 16383, 40) << "half way through 15 s";
    s_now += 7500;
    fadeSounds();
    EXPECT_EQ(musicGetSongSound(), nullptr) << "the fade's end stops the music";
    int section = -1, position = -1;
    Mixer().GetMusicPosition(2, section, position);
    EXPECT_EQ(section, 1);
    EXPECT_EQ(position, 77) << "no position saved";
}

TEST_F(MusicControl, TransitionZeroOnlyRecordsAndVolumeZeroDoesNothing) {
    // Transition 0 makes song 5 current without playing it. The later request with transition 1
    // then counts as the same song and does nothing either.
    Mixer().StartSong(5, 0, 0);
    EXPECT_EQ(Mixer().GetCurrentSong(), 5);
    EXPECT_EQ(Forces(), 0);
    EXPECT_EQ(musicGetSongSound(), nullptr);
    Mixer().StartSong(5, 1, 0);
    EXPECT_EQ(Forces(), 0) << "the song is current already";

    // With the music volume at 0 the request is dropped before anything is recorded, so 5 stays
    // the current song.
    Mixer().SetMusicVolume(0);
    Mixer().StartSong(2, 1, 0);
    EXPECT_EQ(Mixer().GetCurrentSong(), 5) << "not even recorded";
    EXPECT_EQ(Forces(), 0);
}

TEST_F(MusicControl, QuietMusicKeepsThirtyFivePercent) {
    Mixer().SetMusicVolume(100);
    EXPECT_EQ(musicGetVolume(), 32767);
    Mixer().QuietMusic(1);
    // 35 percent of 32767 is 11468.45, cut to 11468. At volume 50 the full level is 16383, and 35
    // percent of that is 5734.
    EXPECT_EQ(musicGetVolume(), 11468);
    // The answer is 0 while the music is quiet and 1 when it is at its normal level.
    EXPECT_EQ(Mixer().GetQuietMusic(), 0);
    Mixer().QuietMusic(1);
    EXPECT_EQ(musicGetVolume(), 11468) << "quiet twice does not stack";
    Mixer().SetMusicVolume(50);
    EXPECT_EQ(musicGetVolume(), 5734);
    Mixer().QuietMusic(0);
    EXPECT_EQ(musicGetVolume(), 16383) << "the volume set while quiet comes back";
    EXPECT_EQ(Mixer().GetQuietMusic(), 1);
}

// The mixer names the new song as current at once, while the music module stays on the old one
// until the fade has ended. Code that asks one of them during a fade gets a different answer from
// the other.
TEST_F(MusicControl, FadingTransitionsTakeTheirTimes) {
    struct Case {
        int transition, ms;
    };
    const Case cases[] = {{3, 1500}, {4, 15000}, {5, 200}, {6, 15000}, {7, 10}};
    int song = 0;
    Mixer().StartSong(song, 1, 0);
    for (const Case& c : cases) {
        Play(2048);
        const int next = song == 0 ? 1 : 0;
        Mixer().StartSong(next, c.transition, 1);
        EXPECT_EQ(Mixer().GetCurrentSong(), next);
        // One millisecond before the end and one after it bracket the change: for transition 5 the
        // walks run at 199 and 201 ms.
        s_now += static_cast<uint32_t>(c.ms - 1);
        fadeSounds();
        EXPECT_EQ(musicGetSong(), song) << "transition " << c.transition << " still fading";
        s_now += 2;
        fadeSounds();
        EXPECT_EQ(musicGetSong(), next) << "transition " << c.transition << " done after " << c.ms << " ms";
        EXPECT_EQ(soundGetVolume(musicGetSongSound()), musicGetVolume()) << "the new song plays at the music volume";
        song = next;
    }
    // No fade is involved here: the next song is only noted, and it starts when the section that
    // is playing runs out.
    Mixer().StartSong(song == 0 ? 1 : 0, 2, 1);
    EXPECT_EQ(musicGetSong(), song) << "transition 2 waits for the section's end";
    EXPECT_EQ(musicGetNextSong(), song == 0 ? 1 : 0);
}

// The other ways to a song list, the lists handed out, and the fades that replace or wait.
TEST_F(Music, ListsComeFromArgumentsAndListFilesAndAreCopiedOut) {
    WriteSong(m_tree, "one", {"a", "b"}, {440, 660}, SECTION);
    WriteSong(m_tree, "two", {"x"}, {880}, SECTION);
    // The first argument must match the number of names that follow. Names are stored in lower
    // case without their extension.
    EXPECT_EQ(musicLoadSongs(2, "one.mus", "TWO.mus"), 0);
    int count = -1;
    char** songs = musicGetSongList(&count);
    ASSERT_EQ(count, 2);
    EXPECT_STREQ(songs[0], "one");
    EXPECT_STREQ(songs[1], "two");
    // The list is a copy that belongs to the caller, who gives it back with the count it came
    // with.
    musicFreeList(songs, count);
    EXPECT_EQ(musicGetSectionList(&count), nullptr) << "no song plays";
    EXPECT_EQ(count, 0);
    ASSERT_EQ(musicForceSong(0), 0);
    char** sections = musicGetSectionList(&count);
    ASSERT_EQ(count, 2);
    EXPECT_STREQ(sections[1], "b");
    musicFreeList(sections, count);

    // A list file names playlists of its folder by their first words, up to its first empty line.
    m_tree.WriteFile("install/sub/set.txt", "# the songs\ntwo.mus and more words\none.mus\n\nthree.mus\n");
    // The list file sits in install/sub, but its playlists are looked up in install/music/sub, so
    // the songs written to the music folder above do not serve here.
    m_tree.WriteFile("install/music/sub/one.mus", "one\n2\na\nb\n");
    m_tree.WriteFile("install/music/sub/two.mus", "two\n1\nx\n");
    // Comment lines are skipped and only the first word of a line counts, so two is song 0 and one
    // is song 1. The empty line ends the list before three.mus, which does not exist.
    EXPECT_EQ(musicLoadSongListFromFile("set.txt", "sub"), 0);
    EXPECT_EQ(musicGetNumSongs(), 2);
    EXPECT_EQ(musicGetSongIndex("two"), 0);
    EXPECT_EQ(musicGetNumSections(1), 2);
    EXPECT_EQ(musicLoadSongListFromFile("none.txt", "sub"), 5);
}

TEST_F(Music, AFadeAcrossReplacesTheSoundAndAWaitEndsAPendingFade) {
    WriteSong(m_tree, "one", {"a"}, {440}, SECTION);
    WriteSong(m_tree, "two", {"x"}, {880}, SECTION);
    SetSongs({"one.mus", "two.mus"});
    EXPECT_EQ(musicFadeAcross(0, 0, 100, 0, 100), 3) << "no song sound";
    ASSERT_EQ(musicForceSong(0), 0);
    Play(4096);
    const SOUND* before = musicGetSongSound();
    EXPECT_EQ(musicFadeAcross(0, 0, 100, 0, 100), 0);
    ASSERT_NE(musicGetSongSound(), nullptr);
    // The old pointer is only compared, never used, because the old sound may be gone by now.
    EXPECT_NE(musicGetSongSound(), before) << "a new song sound";
    EXPECT_EQ(Heard(ToneSequence(Play(SECTION / 2), {440, 880})).front(), 0) << "the song goes on";
    // A fade out to song 1 is pending until the fade walk sees its end.
    ASSERT_EQ(musicFade(1, 0, 0, 500), 0);
    EXPECT_EQ(musicGetSong(), 0);
    // The clock is moved past the 500 ms of the fade by hand before the wait is called. Until the
    // wait walks the fades, song 0 is still the one playing.
    s_now += 1000;
    EXPECT_EQ(musicWaitForFadeToFinish(), 0);
    EXPECT_EQ(musicGetSong(), 1) << "the fade ended and forced its song";
    EXPECT_EQ(musicIsFading(), 0);
}
