/*
 * Exercises the layer that gives out files as PCM bytes, whether they hold ACM, Ogg Vorbis, a
 * prefixed ACM or raw data. The fixture installs a query that calls every name compressed, writes
 * generated files into a temporary tree and opens them by full path. Handles are table entries
 * counted from 1, and they stay taken until closed, so the order of opens in a test fixes the
 * numbers it expects. Reads, seeks and sizes are then compared with the samples the files were
 * made from.
 */
#include "audio/audio.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "MusicWriters.h"
#include "OggWriter.h"
#include "TestTree.h"
#include "core/QuDimmPrivate.h"

namespace {

// Answers 1 for every name, so files go to the decoders whatever they are called.
int Decoded(char*) { return 1; }

class AudioFileLayer : public ::testing::Test {
  protected:
    void SetUp() override {
        dimmResetForTests();
        audioInit(Decoded);
    }
    // The stub query is replaced by the default one through another audioInit, so that it does not
    // stay installed for later tests, and that second start is closed again.
    void TearDown() override {
        audioClose();
        audioInit(defaultCompressionFunc);
        audioClose();
        dimmResetForTests();
    }
    std::string Write(const std::string& name, const CSoundBytes& bytes) {
        return m_tree.WriteFile("install/" + name, bytes).string();
    }
    // Stops at the first read that returns 0 or less, so an error ends the loop just as the end of
    // the data does.
    static std::vector<unsigned char> ReadAll(int handle, int chunk = 4096) {
        std::vector<unsigned char> out;
        std::vector<unsigned char> buffer(static_cast<size_t>(chunk));
        int got;
        while ((got = audioRead(handle, buffer.data(), chunk)) > 0)
            out.insert(out.end(), buffer.begin(), buffer.begin() + got);
        return out;
    }

    CTestTree m_tree;
};

} // namespace

TEST_F(AudioFileLayer, EveryKindReadsAsPcm) {
    const std::vector<int16_t> tone = StereoTone(3000, 500.0);
    const CSoundBytes pcm = SampleBytes(tone);
    const int acm = audioOpen(Write("a.acm", ToneAcm(3000, 500.0)).c_str(), 0x8000);
    ASSERT_GT(acm, 0);
    EXPECT_EQ(audioChannels(acm), 2);
    EXPECT_EQ(audioFrequency(acm), MUSIC_RATE);
    // 3000 stereo frames are 6000 samples, at two bytes each 12000 bytes.
    EXPECT_EQ(audioFileSize(acm), 12000) << "samples x 2";
    EXPECT_EQ(ReadAll(acm), pcm);
    EXPECT_EQ(audioTell(acm), 12000);

    // The file is named .acm but holds Ogg data, so the kind has to come from the content.
    const int ogg = audioOpen(Write("o.acm", EncodeOggVorbis(tone, 2, MUSIC_RATE)).c_str(), 0x8000);
    ASSERT_GT(ogg, acm);
    EXPECT_EQ(audioChannels(ogg), 2);
    EXPECT_EQ(audioFileSize(ogg), 0) << "an Ogg file has no size";
    // Vorbis is lossy, so only the length can be compared, not the bytes.
    EXPECT_EQ(ReadAll(ogg).size(), pcm.size());

    const CSoundBytes prefix = {1, 2, 3, 4};
    const int sfad = audioOpen(Write("s.acm", WrapSfad(prefix, ToneAcm(3000, 500.0))).c_str(), 0x8000);
    ASSERT_GT(sfad, 0);
    std::vector<unsigned char> first(6);
    // The prefix takes the place of the first four decoded bytes instead of pushing them back. Six
    // bytes are therefore the prefix followed by pcm[4] and pcm[5], and the next read goes on at
    // pcm[6].
    ASSERT_EQ(audioRead(sfad, first.data(), 6), 6);
    EXPECT_EQ(std::vector<unsigned char>(first.begin(), first.begin() + 4), prefix) << "the prefix comes first";
    EXPECT_EQ(first[4], pcm[4]) << "then the decoder's output";
    std::vector<unsigned char> more(4);
    ASSERT_EQ(audioRead(sfad, more.data(), 4), 4);
    EXPECT_TRUE(std::equal(more.begin(), more.end(), pcm.begin() + 6)) << "later reads are pure decoder output";

    // With the default query the name decides how a file is read, and p.wav, which does not exist,
    // is found as p.raw.
    audioInit(defaultCompressionFunc);
    const std::string plain = Write("p.raw", CSoundBytes{9, 8, 7, 6, 5});
    const int handle = audioOpen((m_tree.Install() / "p.wav").string().c_str(), 0x8000);
    ASSERT_GT(handle, 0) << "the default query reads the .raw file of a name as it is";
    EXPECT_EQ(audioFileSize(handle), 5);
    EXPECT_EQ(ReadAll(handle), (CSoundBytes{9, 8, 7, 6, 5}));
}

TEST_F(AudioFileLayer, SeeksLandOnTheDecodedBytes) {
    const CSoundBytes pcm = SampleBytes(StereoTone(4000, 700.0));
    const int handle = audioOpen(Write("a.acm", ToneAcm(4000, 700.0)).c_str(), 0x8000);
    ASSERT_GT(handle, 0);
    const int size = static_cast<int>(pcm.size());
    struct Case {
        int offset, origin, expected;
    };
    // The cases run in order on one handle, and each leaves the position two bytes further after
    // its read. So 1000 from the current position lands on 6002, after 5000 plus 2. The second
    // seek to 200 steps back from 202. Targets outside the data are clamped to 0 or to the size of
    // 16000.
    const Case cases[] = {{5000, 0, 5000},       {1000, 1, 6002},      {200, 0, 200}, {200, 0, 200},
                          {-100, 2, size - 100}, {size + 50, 0, size}, {-10, 0, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(audioSeek(handle, c.offset, c.origin), c.expected) << c.offset << " " << c.origin;
        EXPECT_EQ(audioTell(handle), c.expected);
        unsigned char byte[2] = {};
        const int got = audioRead(handle, byte, 2);
        if (c.expected < size) {
            ASSERT_EQ(got, 2);
            EXPECT_EQ(byte[0], pcm[static_cast<size_t>(c.expected)]) << "at " << c.expected;
            EXPECT_EQ(byte[1], pcm[static_cast<size_t>(c.expected) + 1]);
        } else {
            EXPECT_EQ(got, 0) << "past the end nothing is read";
        }
    }
}

TEST_F(AudioFileLayer, FailuresKeepTheTableSound) {
    EXPECT_EQ(audioOpen((m_tree.Install() / "none.acm").string().c_str(), 0x8000), -1);
    const int garbage = audioOpen(Write("g.acm", CSoundBytes(64, 0x55)).c_str(), 0x8000);
    // A file that no decoder accepts still gets an entry and a valid handle; only its reads come
    // back empty.
    EXPECT_EQ(garbage, 1) << "the failed open took no entry";
    unsigned char buffer[16];
    EXPECT_EQ(audioRead(garbage, buffer, 16), 0) << "a file without a decoder reads nothing";
    // A stored prefix larger than the file is refused, not allocated.
    CSoundBytes huge = {'S', 'F', 'A', 'D', 0x7f, 0xff, 0xff, 0xff, 1, 2, 3};
    const int sfad = audioOpen(Write("h.acm", huge).c_str(), 0x8000);
    EXPECT_EQ(sfad, 2);
    EXPECT_EQ(audioRead(sfad, buffer, 16), 0);
    EXPECT_EQ(audioSeek(sfad, 0, 0), 0);
    // Handle 0 and a number beyond the open entries answer 0 and must not index outside the table.
    EXPECT_EQ(audioRead(0, buffer, 16), 0);
    EXPECT_EQ(audioTell(99), 0);
    audioCloseFile(garbage);
    // Entry 2 is still open, so getting 1 shows that the lowest free entry is used, not the next
    // number.
    EXPECT_EQ(audioOpen(Write("a.acm", ToneAcm(100, 500.0)).c_str(), 0x8000), 1) << "a closed entry is reused";
}

// A header may claim far more samples than its data holds: the stream ends with the block in
// progress when the data gives out, so a seek to the end decodes the data, not the claim.
TEST_F(AudioFileLayer, AnAcmHeaderClaimingMoreThanItsDataEndsWithItsData) {
    CSoundBytes bytes = ToneAcm(3000, 500.0); // 6000 samples in 24 blocks of 256
    const uint32_t claimed = 10'000'000;
    // The sample count sits in bytes 4 to 7 of the header, low byte first.
    for (int i = 0; i < 4; ++i)
        bytes[4 + i] = static_cast<unsigned char>(claimed >> (8 * i));
    const int handle = audioOpen(Write("liar.acm", bytes).c_str(), 0x8000);
    ASSERT_GT(handle, 0);
    EXPECT_EQ(audioFileSize(handle), 20'000'000) << "the claim stands until the data gives out";
    // The encoder fills whole blocks, so 6000 samples take 24 blocks, or 6144 samples and 12,288
    // bytes. The upper bound adds 1024 bytes for a read and 1024 for two blocks, 14,336 in all.
    const int blocks = 24 * 256 * 2;
    const int end = audioSeek(handle, 0, 2);
    EXPECT_GE(end, blocks) << "every block of the data is read";
    EXPECT_LE(end, blocks + 1024 + 2 * 256 * 2) << "then at most the read and the block in progress";
    EXPECT_EQ(audioTell(handle), end);
    // Running out of data replaces the claimed size with the real one, so later seeks clamp to
    // this value.
    EXPECT_EQ(audioFileSize(handle), end) << "the end is now the data's";
    unsigned char more[64];
    EXPECT_EQ(audioRead(handle, more, sizeof(more)), 0);
    EXPECT_EQ(audioSeek(handle, 100, 1), end) << "nothing lies past it";
    // From the start again the data reads as before, and ends at the same place.
    EXPECT_EQ(audioSeek(handle, 0, 0), 0);
    const std::vector<unsigned char> all = ReadAll(handle, 1000);
    EXPECT_EQ(static_cast<int>(all.size()), end);
    const CSoundBytes pcm = SampleBytes(StereoTone(3000, 500.0));
    // Only the first 12000 bytes are the tone; what follows up to the end is filling from the last
    // blocks and is not compared.
    EXPECT_TRUE(std::equal(pcm.begin(), pcm.end(), all.begin()));
    // An honest header is untouched: it ends at its count.
    const int honest = audioOpen(Write("honest.acm", ToneAcm(3000, 500.0)).c_str(), 0x8000);
    // With a true count the padding of the last block is cut off: 12000, not 12,288.
    EXPECT_EQ(audioSeek(honest, 0, 2), 12000);
}
