// The sample's sound descriptions: one tone text stored three ways decodes to the same samples,
// the settings become the sound's extension record, and area ambient lines become sound
// objects.
#include "sample_sounds.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "audio/CSoundExtension.h"
#include "core/QuResWave.h"

namespace {

// The 16-bit samples a sound resource's bytes decode to.
std::vector<int16_t> Decode(std::vector<unsigned char> bytes) {
    CResWave wave;
    // The wave points into the vector's own storage. The vector is taken by value, so those bytes
    // stay alive until the function returns.
    wave.m_pData = bytes.data();
    wave.m_nSize = static_cast<uint32_t>(bytes.size());
    std::vector<int16_t> samples;
    if (!wave.Parse(wave.m_pData)) return samples;
    // GetWaveSize counts bytes and a 16-bit sample takes two, so the tone's 661 samples need 1322
    // bytes.
    samples.resize(wave.GetWaveSize() / 2);
    // A failed copy empties the vector, so like a failed parse it comes back as no samples, and
    // the callers' size checks catch both.
    if (!wave.CopyWaveData(reinterpret_cast<unsigned char*>(samples.data()))) samples.clear();
    wave.Dump();
    wave.m_pData = nullptr;
    return samples;
}

// The two lengths, 20 and 10, decode to 441 and 220 samples: 22.05 a unit, with the second tone's
// 220.5 cut down to 220.
const char* const TONE = "# a test tone\nsine 441 20\nsquare 882 10\n";

} // namespace

TEST(SampleSounds, EachStoreDecodesToTheSameTone) {
    std::string error;
    const auto riff = BuildSampleSound(TONE, "t.wav.txt", error);
    const auto wavc = BuildSampleSound(std::string(TONE) + "store wavc\n", "t.wav.txt", error);
    const auto ogg = BuildSampleSound(std::string(TONE) + "store ogg\n", "t.wav.txt", error);
    // All three are dereferenced below, so a build that failed has to end the test here.
    ASSERT_TRUE(riff && wavc && ogg) << error;
    // The tags show that the store line really changed the container; without them, three equal
    // RIFF files would pass the comparisons below.
    EXPECT_EQ(std::string(wavc->begin(), wavc->begin() + 4), "WAVC");
    EXPECT_EQ(std::string(ogg->begin(), ogg->begin() + 4), "OggS");
    const std::vector<int16_t> pcm = Decode(*riff);
    ASSERT_EQ(pcm.size(), 441u + 220u);
    EXPECT_EQ(Decode(*wavc), pcm) << "the ACM stream holds the samples exactly";
    const std::vector<int16_t> lossy = Decode(*ogg);
    // The loop below indexes both vectors with one counter, so unequal lengths must stop the test
    // first.
    ASSERT_EQ(lossy.size(), pcm.size());
    // Vorbis is lossy: the same tone within a small error.
    double error2 = 0.0, signal2 = 0.0;
    // Sums the squared differences and the squared samples. One factor is cast to double because a
    // difference can reach 65535, whose square does not fit an int.
    for (size_t i = 0; i < pcm.size(); ++i) {
        error2 += (lossy[i] - pcm[i]) * static_cast<double>(lossy[i] - pcm[i]);
        signal2 += pcm[i] * static_cast<double>(pcm[i]);
    }
    // The error may hold under 5% of the tone's energy. On samples of 1000, being off by 200
    // passes (40000 against 50000) and being off by 250 fails (62500). Two silent decodes would
    // fail too, as 0 is not less than 0.
    EXPECT_LT(error2, signal2 * 0.05);
}

TEST(SampleSounds, SettingsBecomeTheExtensionRecord) {
    EXPECT_TRUE(BuildSampleSoundExtension(TONE).empty()) << "no settings, no record";
    const std::vector<unsigned char> record =
        BuildSampleSoundExtension(std::string(TONE) + "range 300\nduck\nvolumevariance 20\nflat\n");
    ASSERT_EQ(record.size(), CSoundExtension::RESOURCE_SIZE);
    // The record is read back through the engine's own reader, so the test checks what the game
    // would see and not the byte layout.
    const CSoundExtension read = CSoundExtension::Read(record.data(), record.size());
    EXPECT_EQ(read.m_nRange, 300);
    // The flags must match exactly: 1 + 2 + 8 + 16 = 27, with bit 4 clear. The pitch variance,
    // which the text leaves out, reads 0.
    EXPECT_EQ(read.m_dwFlags, 1u | 2u | 8u | 16u);
    EXPECT_EQ(read.m_nVolumeVariance, 20);
    EXPECT_EQ(read.m_nPitchVariance, 0);
}

TEST(SampleSounds, AVoiceLineNamesTheStringItSpeaks) {
    EXPECT_FALSE(SampleSoundVoice(TONE)) << "no voice line";
    // Comparing with an optional checks presence and value at once; a missing voice compares
    // unequal and is not dereferenced.
    EXPECT_EQ(SampleSoundVoice(std::string(TONE) + "voice 1000\n"), std::optional<uint32_t>(1000));
    EXPECT_TRUE(BuildSampleSoundExtension(std::string(TONE) + "voice 1000\n").empty())
        << "a voice alone is no extension setting";
}

// Lines count from 1, and a repeated setting is reported at its second use. A text without tones
// has no line to blame, so its message carries the file name alone.
TEST(SampleSounds, MistakesAreReportedWithTheirLine) {
    struct Case {
        const char* text;
        const char* expected;
    } cases[] = {
        {"", "t.wav.txt: a sound needs at least one tone"},
        {"sine 10 100\n", "t.wav.txt:1: a tone is"},
        {"sine 441 20\nrange 0\n", "t.wav.txt:2: \"range\" takes one number, 1 to 100000"},
        {"sine 441 20\nduck\nduck\n", "t.wav.txt:3: \"duck\" is given twice"},
        {"sine 441 20\nstore mp3\n", "t.wav.txt:2: a tone is"},
        {"sine 441 20\nvoice x\n", "t.wav.txt:2: \"voice\" takes the string reference"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string error;
        EXPECT_FALSE(BuildSampleSound(c.text, "t.wav.txt", error));
        // Finding the text at position 0 makes this a prefix check, so the table can stop before
        // the end of a message.
        EXPECT_EQ(error.rfind(c.expected, 0), 0u) << error;
    }
}

TEST(SampleSounds, AmbientLinesBecomeSoundObjects) {
    std::vector<CAreaFileSoundObject> ambients;
    std::string error;
    // The fields after the keyword are name, x, y, range, volume, the sounds split by commas, and
    // last either an interval or "loop".
    ASSERT_TRUE(ParseSampleAmbient({"ambient", "WellHum", "478", "208", "300", "100", "WELLHUM", "loop"},
                                   "a:1: ", ambients, error))
        << error;
    ASSERT_TRUE(ParseSampleAmbient({"ambient", "Birds", "5", "6", "0", "70", "b1,b2", "6"}, "a:2: ", ambients, error))
        << error;
    ASSERT_EQ(ambients.size(), 2u);
    EXPECT_STREQ(ambients[0].m_scriptName, "WellHum");
    EXPECT_EQ(ambients[0].m_range, 300);
    EXPECT_EQ(ambients[0].m_flags, CAreaFileSoundObject::FLAG_ENABLED | CAreaFileSoundObject::FLAG_LOOP);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(ambients[0].m_sounds[0]), 7), "WELLHUM");
    EXPECT_EQ(ambients[1].m_soundCount, 2);
    // The sounds were written as "b1,b2": the comma makes two entries, and the names are stored in
    // upper case.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(ambients[1].m_sounds[1]), 2), "B2");
    EXPECT_EQ(ambients[1].m_interval, 6u);
    EXPECT_EQ(ambients[1].m_flags, CAreaFileSoundObject::FLAG_ENABLED | 0x04u) << "range 0: heard everywhere";

    // Refused are a volume of 101, two sounds on a loop, and a line without its last field.
    for (const std::vector<std::string>& bad :
         {std::vector<std::string>{"ambient", "X", "1", "2", "3", "101", "S", "loop"},
          std::vector<std::string>{"ambient", "X", "1", "2", "3", "50", "S,T", "loop"},
          std::vector<std::string>{"ambient", "X", "1", "2", "3", "50", "S"}}) {
        EXPECT_FALSE(ParseSampleAmbient(bad, "a:3: ", ambients, error));
        EXPECT_EQ(error.rfind("a:3: an ambient line is", 0), 0u);
    }
    // A refused line adds nothing, so the two good objects are still the only ones.
    EXPECT_EQ(ambients.size(), 2u);
}
