/*
 * Feeds hand-built RIFF, WAVC and Ogg Vorbis bytes to CResWave and checks the format, size and
 * samples it yields, or the message it logs when it refuses them. ParseBytes fills the resource's
 * fields by hand and runs Parse; Copy then asks CopyWaveData for the samples, so parsing has to
 * come first. The resource reads from the caller's vector, which has to stay alive and unmoved
 * until the copy is done. Further tests take the way through the resource manager, and the last
 * one calls the memory callbacks directly.
 */
#include "core/QuResWave.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "LogCapture.h"
#include "OggWriter.h"
#include "SoundWriters.h"
#include "app/Quorin.h"
#include "core/QuDimm.h"
#include "core/QuDimmPrivate.h"

namespace {

// Hands bytes to a resource the way the manager does before Parse: the resource reads
// exactly bytes.size() bytes.
bool ParseBytes(CResWave& wave, CSoundBytes& bytes) {
    // An empty vector is passed as a null pointer with size 0, because data() of an empty vector
    // need not be null.
    wave.m_pData = bytes.empty() ? nullptr : bytes.data();
    wave.m_nSize = static_cast<uint32_t>(bytes.size());
    wave.m_bParsed = wave.Parse(wave.m_pData) ? 1 : 0;
    return wave.m_bParsed != 0;
}

std::vector<unsigned char> Copy(CResWave& wave, bool* ok = nullptr) {
    // The 0xAA fill makes bytes that CopyWaveData leaves untouched differ from the samples or
    // silence a test expects. The size comes from GetWaveSize, so after a refused parse the buffer
    // is empty.
    std::vector<unsigned char> buffer(wave.GetWaveSize(), 0xAA);
    const bool copied = wave.CopyWaveData(buffer.data());
    if (ok != nullptr) *ok = copied;
    return buffer;
}

// Overwrites four bytes, lowest first, as the file formats store numbers: 0x302E3256 becomes 56 32
// 2E 30, the text V2.0. at() throws if the field would lie outside the vector.
void PokeU32(CSoundBytes& bytes, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i)
        bytes.at(at + i) = static_cast<unsigned char>(value >> (8 * i));
}

// Four 16-bit samples make 8 bytes, an even length, so a data chunk holding them needs no pad
// byte. The second set differs in length and content, so taking the wrong chunk shows.
const CSoundBytes SAMPLES = SampleBytes({100, -200, 300, -400});
const CSoundBytes OTHER_SAMPLES = SampleBytes({1, 2});

// ---------------------------------------------------------------------------------------
// RIFF

struct CRiffCase {
    const char* name;
    CSoundBytes bytes;
    bool parses;
    uint16_t channels;   // of the format taken
    uint32_t rate;       // of the format taken
    CSoundBytes samples; // the data taken
    const char* logPart; // a logged refusal, or null
};

std::vector<CRiffCase> RiffCases() {
    CSoundBytes notWave = CRiffWaveWriter().Format(2, 22050, 16).Data(SAMPLES).Build();
    // Byte 8 starts the form type that follows the RIFF tag and the 32-bit size, so WAVE becomes
    // XAVE while the rest stays valid.
    notWave[8] = 'X';
    // A size given to Build, or as Chunk's third argument, replaces the true one. Build(4 + 24)
    // covers the WAVE tag and one format chunk of 8 header and 16 body bytes, so the data chunk
    // behind it does not count. A size beyond the resource is tolerated for the RIFF itself but
    // refused for a chunk, skipped or not.
    return {
        {"fmt then data", CRiffWaveWriter().Format(2, 22050, 16).Data(SAMPLES).Build(), true, 2, 22050, SAMPLES,
         nullptr},
        // The 16-byte chunk is the end of the resource: the format's extra size is not there.
        {"data before fmt", CRiffWaveWriter().Data(SAMPLES).Format(1, 11025, 16).Build(), true, 1, 11025, SAMPLES,
         nullptr},
        {"odd chunk padded", CRiffWaveWriter().Chunk("LIST", {1, 2, 3}).Format(2, 8000, 8).Data(SAMPLES).Build(), true,
         2, 8000, SAMPLES, nullptr},
        {"second fmt ignored", CRiffWaveWriter().Format(2, 22050, 16).Format(1, 8000, 8).Data(SAMPLES).Build(), true, 2,
         22050, SAMPLES, nullptr},
        {"second data ignored", CRiffWaveWriter().Data(SAMPLES).Data(OTHER_SAMPLES).Format(2, 22050, 16).Build(), true,
         2, 22050, SAMPLES, nullptr},
        {"fmt of 8 bytes", CRiffWaveWriter().Format(2, 22050, 16, 8).Data(SAMPLES).Build(), true, 2, 22050, SAMPLES,
         nullptr},
        {"RIFF size past the end", CRiffWaveWriter().Format(2, 22050, 16).Data(SAMPLES).Build(0xFFFFFFF0), true, 2,
         22050, SAMPLES, nullptr},
        {"fmt of 6 bytes", CRiffWaveWriter().Format(2, 22050, 16, 6).Data(SAMPLES).Build(), false, 0, 0, {}, "short"},
        {"no data", CRiffWaveWriter().Format(2, 22050, 16).Chunk("LIST", {1}).Build(), false, 0, 0, {}, "lacks"},
        {"no fmt", CRiffWaveWriter().Data(SAMPLES).Build(), false, 0, 0, {}, "lacks"},
        {"RIFF size ends before data",
         CRiffWaveWriter().Format(2, 22050, 16).Data(SAMPLES).Build(4 + 24),
         false,
         0,
         0,
         {},
         "lacks"},
        {"not WAVE", notWave, false, 0, 0, {}, "not a RIFF"},
        {"data past the resource",
         CRiffWaveWriter().Format(2, 22050, 16).Chunk("data", SAMPLES, 1000).Build(),
         false,
         0,
         0,
         {},
         "runs past"},
        {"skipped chunk past the resource",
         CRiffWaveWriter().Chunk("LIST", {1, 2}, 0xFFFFFFF0).Format(2, 22050, 16).Data(SAMPLES).Build(),
         false,
         0,
         0,
         {},
         "runs past"},
    };
}

TEST(WaveResource, RiffFilesTakeTheFirstFormatAndDataChunks) {
    for (CRiffCase& row : RiffCases()) {
        SCOPED_TRACE(row.name);
        CLogCapture log;
        CResWave wave;
        ASSERT_EQ(ParseBytes(wave, row.bytes), row.parses);
        // A refused file must leave no half-filled state: neither a format nor a size, even where
        // a valid format chunk came before the fault, as in the row without data.
        if (!row.parses) {
            EXPECT_EQ(wave.GetWaveFormatPtr(), nullptr);
            EXPECT_EQ(wave.GetWaveSize(), 0u);
            EXPECT_TRUE(log.HasPart(row.logPart));
            continue;
        }
        const WAVEFORMATEX* format = wave.GetWaveFormatPtr();
        ASSERT_NE(format, nullptr);
        EXPECT_EQ(format->wFormatTag, 1);
        EXPECT_EQ(format->nChannels, row.channels);
        EXPECT_EQ(format->nSamplesPerSec, row.rate);
        EXPECT_EQ(format->cbSize, 0);
        EXPECT_EQ(wave.m_bACM, 0);
        EXPECT_EQ(wave.m_bOgg, 0);
        EXPECT_EQ(wave.GetWaveSize(), row.samples.size());
        EXPECT_EQ(Copy(wave), row.samples);
    }
}

TEST(WaveResource, FormatOfAFullPcmChunkIsTakenWhole) {
    // 18 bytes are the whole WAVEFORMATEX including cbSize. The figures have to agree: a block is
    // 2 channels of 2 bytes, 4 in all, and 44100 such blocks make 176400 bytes a second.
    CSoundBytes bytes = CRiffWaveWriter().Format(2, 44100, 16, 18).Data(SAMPLES).Build();
    CResWave wave;
    ASSERT_TRUE(ParseBytes(wave, bytes));
    const WAVEFORMATEX* format = wave.GetWaveFormatPtr();
    EXPECT_EQ(format->nAvgBytesPerSec, 176400u);
    EXPECT_EQ(format->nBlockAlign, 4);
    EXPECT_EQ(format->wBitsPerSample, 16);
}

TEST(WaveResource, UnknownBytesDoNotParse) {
    // Besides the empty input these are near misses: too short for a four-letter tag, a form type
    // without RIFF before it, one wrong letter, the wrong case, and a WAVC signature and version
    // with no further header.
    for (std::string text : {"", "RIF", "WAVE....", "OggT", "wavc", "WAVCV1.0"}) {
        SCOPED_TRACE(text);
        CSoundBytes bytes(text.begin(), text.end());
        CResWave wave;
        EXPECT_FALSE(ParseBytes(wave, bytes));
        EXPECT_EQ(wave.GetWaveFormatPtr(), nullptr);
    }
}

// ---------------------------------------------------------------------------------------
// WAVC

// Two blocks of 4 rows, levels 0 (values as filled): 10, 20, 30, 40, 50, 60, 70, 0.
CSoundBytes EightSamplesOfAcm() {
    CAcmWriter acm(8, 2, 22050, 0, 4);
    acm.Block(3, 10).Column(4);
    // Each 4-bit code r stands for (r - 8) times the block's step of 10: 9 gives 10 and 12 gives
    // 40. In the second block 15 gives 70, and 8, the middle of the range, gives 0.
    for (uint32_t r : {9u, 10u, 11u, 12u})
        acm.Bits(r, 4); // s[r - 8]
    acm.Block(3, 10).Column(4);
    for (uint32_t r : {13u, 14u, 15u, 8u})
        acm.Bits(r, 4);
    return acm.Build();
}

TEST(WaveResource, WavcHeaderGivesTheFormatAndCopyDecodesTheAcmData) {
    const CSoundBytes acm = EightSamplesOfAcm();
    CSoundBytes bytes = WriteWavc({16, 2, 16, 22050}, acm);
    CResWave wave;
    ASSERT_TRUE(ParseBytes(wave, bytes));
    const WAVEFORMATEX* format = wave.GetWaveFormatPtr();
    ASSERT_NE(format, nullptr);
    EXPECT_EQ(format->wFormatTag, 1);
    EXPECT_EQ(format->nChannels, 2);
    EXPECT_EQ(format->wBitsPerSample, 16);
    EXPECT_EQ(format->nSamplesPerSec, 22050u);
    // Worked out from the header's values: 2 channels of 16 bits make 4 bytes, and 22050 times 4
    // is 88200.
    EXPECT_EQ(format->nBlockAlign, 4);
    EXPECT_EQ(format->nAvgBytesPerSec, 88200u);
    EXPECT_EQ(format->cbSize, 0);
    EXPECT_EQ(wave.m_bACM, 1);
    EXPECT_EQ(wave.GetWaveSize(), 16u);
    EXPECT_EQ(wave.m_nCompressedSize, acm.size());
    // The ACM data are not copied at parse time: the pointer leads into the caller's vector, just
    // behind the header.
    EXPECT_EQ(wave.m_pWaveData, bytes.data() + CWavcHeader::SIZE);

    bool ok = false;
    EXPECT_EQ(Copy(wave, &ok), SampleBytes({10, 20, 30, 40, 50, 60, 70, 0}));
    EXPECT_TRUE(ok);
}

// The buffer is the sound object's: what the stream does not deliver must not stay as it
// was allocated.
TEST(WaveResource, WavcSamplesTheStreamDoesNotDeliverAreSilence) {
    struct CShortCase {
        const char* name;
        unsigned firstIndex; // fill index of the first block (25: damaged)
        uint32_t waveSize;
        CSoundBytes expected;
    };
    const CShortCase cases[] = {
        {"damaged first block ends the copy", 25, 8, SampleBytes({0, 0, 0, 0})},
        // The decoder writes whole samples only: the last byte is never delivered.
        {"odd wave size", 0, 7, SampleBytes({10, 20, 30, 0})},
    };
    for (const CShortCase& row : cases) {
        SCOPED_TRACE(row.name);
        CAcmWriter acm(4, 1, 22050, 0, 4);
        // A nonzero index puts a damaged block in front of the good one; 0 adds nothing, so the
        // second case has just the good block.
        if (row.firstIndex != 0) acm.Block(3, 10).Column(row.firstIndex);
        acm.Block(3, 10).Column(4);
        for (uint32_t r : {9u, 10u, 11u, 12u})
            acm.Bits(r, 4);
        CSoundBytes bytes = WriteWavc({row.waveSize, 1, 16, 22050}, acm.Build());
        CResWave wave;
        ASSERT_TRUE(ParseBytes(wave, bytes));
        bool ok = false;
        CSoundBytes expected = row.expected;
        // Expected data are given in whole samples and cut to the wave size: for 7 bytes, 10, 20
        // and 30 take bytes 0 to 5, and byte 6 is 0, not the low byte of 40.
        expected.resize(row.waveSize);
        EXPECT_EQ(Copy(wave, &ok), expected);
        // Undelivered samples are no failure: the copy reports success even when the very first
        // block is damaged.
        EXPECT_TRUE(ok);
    }
}

TEST(WaveResource, DamagedWavcFilesAreRefusedWithAMessage) {
    const CSoundBytes good = WriteWavc({16, 2, 16, 22050}, EightSamplesOfAcm());
    struct CDamageCase {
        const char* name;
        size_t at;
        uint32_t value;
        size_t keep; // bytes kept (0: all)
        const char* logPart;
    };
    const uint32_t acmSize = static_cast<uint32_t>(good.size() - CWavcHeader::SIZE);
    // Each row changes one place in a good file. The row with the cut header rewrites the WAVC
    // signature with its own value, 57 41 56 43, and does its damage by the length of 20 bytes
    // alone. A wave size of 18 is one sample more than the 16 bytes the eight samples yield.
    const CDamageCase cases[] = {
        {"version V2.0", 4, 0x302E3256, 0, "V1.0"},
        {"header cut short", 0, 0x43564157, 20, "cut short"},
        {"ACM data size past the end", CWavcHeader::COMPRESSED_SIZE_AT, acmSize + 1, 0, "runs past"},
        {"ACM data offset past the end", CWavcHeader::OFFSET_AT, 0xFFFFFFF0, 0, "runs past"},
        {"ACM data without ACM header", CWavcHeader::SIZE, 0x01032898, 0, "no ACM header"},
        {"wave size above what the ACM data yields", CWavcHeader::WAVE_SIZE_AT, 18, 0, "larger than"},
        {"wave size above the limit", CWavcHeader::WAVE_SIZE_AT, CResWave::MAX_WAVE_SIZE + 2, 0, "larger than"},
    };
    for (const CDamageCase& row : cases) {
        SCOPED_TRACE(row.name);
        CSoundBytes bytes = good;
        PokeU32(bytes, row.at, row.value);
        if (row.keep != 0) bytes.resize(row.keep);
        CLogCapture log;
        CResWave wave;
        EXPECT_FALSE(ParseBytes(wave, bytes));
        EXPECT_EQ(wave.GetWaveFormatPtr(), nullptr);
        EXPECT_EQ(wave.GetWaveSize(), 0u);
        EXPECT_TRUE(log.HasPart(row.logPart));
    }
}

// ---------------------------------------------------------------------------------------
// Ogg Vorbis

constexpr int OGG_FRAMES = 44100;

// One second of stereo tones (440 Hz left, 660 Hz right).
const std::vector<int16_t>& Tones() {
    // Built once, by the first call, and then shared: 44100 frames of 2 values, 88200 in all, left
    // before right.
    static const std::vector<int16_t> samples = [] {
        std::vector<int16_t> out;
        for (int frame = 0; frame < OGG_FRAMES; ++frame) {
            const double t = frame / 44100.0;
            out.push_back(static_cast<int16_t>(8000 * std::sin(2 * std::numbers::pi * 440 * t)));
            out.push_back(static_cast<int16_t>(8000 * std::sin(2 * std::numbers::pi * 660 * t)));
        }
        return out;
    }();
    return samples;
}

const CSoundBytes& TonesOgg() {
    static const CSoundBytes bytes = EncodeOggVorbis(Tones(), 2, 44100);
    return bytes;
}

TEST(WaveResource, OggStreamGivesSixteenBitFormatAndDecodesItsFrames) {
    CSoundBytes bytes = TonesOgg();
    ASSERT_FALSE(bytes.empty());
    CResWave wave;
    ASSERT_TRUE(ParseBytes(wave, bytes));
    const WAVEFORMATEX* format = wave.GetWaveFormatPtr();
    ASSERT_NE(format, nullptr);
    EXPECT_EQ(wave.m_bOgg, 1);
    EXPECT_EQ(format->wFormatTag, 1);
    EXPECT_EQ(format->nChannels, 2);
    EXPECT_EQ(format->nSamplesPerSec, 44100u);
    EXPECT_EQ(format->wBitsPerSample, 16);
    EXPECT_EQ(format->nBlockAlign, 4);
    EXPECT_EQ(format->nAvgBytesPerSec, 176400u);
    EXPECT_EQ(wave.GetWaveSize(), 176400u);

    bool ok = false;
    const std::vector<unsigned char> pcm = Copy(wave, &ok);
    ASSERT_TRUE(ok);
    // Lossy, so compared by energy: the decoding error is small against each channel's tone.
    for (int channel = 0; channel < 2; ++channel) {
        SCOPED_TRACE(channel);
        double signal = 0, error = 0;
        for (int frame = 0; frame < OGG_FRAMES; ++frame) {
            const size_t index = static_cast<size_t>(frame) * 2 + channel;
            // Low byte first; the cast to int16_t restores the sign, so bytes 38 FF become 0xFF38,
            // which is -200.
            const int16_t decoded = static_cast<int16_t>(pcm[index * 2] | (pcm[index * 2 + 1] << 8));
            const double expected = Tones()[index];
            signal += expected * expected;
            error += (decoded - expected) * (decoded - expected);
        }
        // The error has to stay below 1% of the tone's energy. Checking each channel against its
        // own tone also catches swapped channels, as 440 Hz against 660 Hz gives an error of about
        // twice the signal.
        EXPECT_LT(error, signal / 100);
    }
}

// Energy of the difference between decoded 16-bit samples and the expected ones, and of
// the expected ones, over count interleaved values from first.
struct CEnergy {
    double signal = 0;
    double error = 0;
};
// first counts 16-bit values, not bytes or frames, and the number compared is expected.size().
// at() throws when pcm holds too few bytes, so a short decode cannot pass.
CEnergy Compare(const std::vector<unsigned char>& pcm, size_t first, const std::vector<int16_t>& expected) {
    CEnergy energy;
    for (size_t i = 0; i < expected.size(); ++i) {
        const size_t at = (first + i) * 2;
        const int16_t decoded = static_cast<int16_t>(pcm.at(at) | (pcm.at(at + 1) << 8));
        energy.signal += double(expected[i]) * expected[i];
        energy.error += (decoded - double(expected[i])) * (decoded - double(expected[i]));
    }
    return energy;
}

// A chained stream: the links follow each other, each with its own headers. The links of
// the first link's format play one after the other; a link in another format is skipped
// and not counted, so the size is what arrives.
TEST(WaveResource, ChainedOggLinksOfOneFormatPlayInTurn) {
    // Half a second of 330 Hz whose right channel is the negated left, unlike the first link, so
    // samples out of place show up as a large error.
    std::vector<int16_t> second;
    for (int frame = 0; frame < OGG_FRAMES / 2; ++frame) {
        const int16_t value = static_cast<int16_t>(6000 * std::sin(2 * std::numbers::pi * 330 * frame / 44100.0));
        second.push_back(value);
        second.push_back(static_cast<int16_t>(-value));
    }
    // Pages of about 1 KiB; and pages so large that each link's data sit on its last page,
    // where the decoder opening the stream stands at the second link.
    for (int pageBytes : {1024, 1 << 20}) {
        SCOPED_TRACE(pageBytes);
        const CSoundBytes firstLink = EncodeOggVorbis(Tones(), 2, 44100, 1, pageBytes);
        const CSoundBytes secondLink = EncodeOggVorbis(second, 2, 44100, 2, pageBytes);
        // One second in mono at half the rate, placed between the two stereo links, so the decoder
        // has to cross it and go on.
        const CSoundBytes otherFormat = EncodeOggVorbis(std::vector<int16_t>(22050, 3000), 1, 22050, 3, pageBytes);
        ASSERT_FALSE(firstLink.empty());
        ASSERT_FALSE(secondLink.empty());
        ASSERT_FALSE(otherFormat.empty());
        CSoundBytes chained = firstLink;
        chained.insert(chained.end(), otherFormat.begin(), otherFormat.end());
        chained.insert(chained.end(), secondLink.begin(), secondLink.end());

        CResWave wave;
        ASSERT_TRUE(ParseBytes(wave, chained));
        EXPECT_EQ(wave.GetWaveFormatPtr()->nChannels, 2);
        EXPECT_EQ(wave.GetWaveFormatPtr()->nSamplesPerSec, 44100u);
        // 66150 frames of 4 bytes make 264600; counting the mono link would add its 22050 samples.
        EXPECT_EQ(wave.GetWaveSize(), (OGG_FRAMES + OGG_FRAMES / 2) * 4u);
        bool ok = false;
        const std::vector<unsigned char> pcm = Copy(wave, &ok);
        ASSERT_TRUE(ok);
        const CEnergy first = Compare(pcm, 0, Tones());
        // The second link starts right behind the first one's 88200 values, at byte 176400, with
        // nothing from the mono link between them.
        const CEnergy next = Compare(pcm, Tones().size(), second);
        EXPECT_LT(first.error, first.signal / 100);
        EXPECT_LT(next.error, next.signal / 100) << "the second link's samples follow the first's";
    }
}

TEST(WaveResource, OggStreamThatDoesNotOpenFailsParseAndCopy) {
    CLogCapture log;
    CSoundBytes cut(TonesOgg().begin(), TonesOgg().begin() + 200);
    CResWave wave;
    EXPECT_FALSE(ParseBytes(wave, cut));
    EXPECT_EQ(wave.GetWaveFormatPtr(), nullptr);
    EXPECT_TRUE(log.HasPart("does not open"));

    // Parsed, then its bytes damaged before the sound asks for its samples.
    CSoundBytes bytes = TonesOgg();
    ASSERT_TRUE(ParseBytes(wave, bytes));
    // Written in place, with no change of size, so the resource's pointer into the vector stays
    // valid and the copy meets the damaged byte.
    bytes[0] = 'X';
    bool ok = true;
    Copy(wave, &ok);
    EXPECT_FALSE(ok);
}

// ---------------------------------------------------------------------------------------
// Life cycle

TEST(WaveResource, DumpForgetsTheSound) {
    CSoundBytes riff = CRiffWaveWriter().Format(2, 22050, 16).Data(SAMPLES).Build();
    CSoundBytes wavc = WriteWavc({16, 2, 16, 22050}, EightSamplesOfAcm());
    for (CSoundBytes* bytes : {&riff, &wavc}) {
        CResWave wave;
        ASSERT_TRUE(ParseBytes(wave, *bytes));
        wave.Dump();
        EXPECT_EQ(wave.GetWaveFormatPtr(), nullptr);
        EXPECT_EQ(wave.GetWaveSize(), 0u);
        EXPECT_EQ(wave.m_bParsed, 0);
        unsigned char buffer[16];
        EXPECT_FALSE(wave.CopyWaveData(buffer));
    }
}

// Sound resources come from the application's factory and parse when demanded.
class WaveResourceDemand : public ::testing::Test {
  protected:
    void SetUp() override {
        dimmResetForTests();
        g_pQuorin = &m_application;
    }
    // Runs before the fixture's members are destroyed, so the manager is reset while m_application
    // still exists.
    void TearDown() override { dimmResetForTests(); }

    static CRes* Serve(const char* name, const CSoundBytes& bytes) {
        // Type 4 is the one for which the application's factory makes a CResWave, which the cast
        // in the test below checks.
        CRes* res = dimmGetResObject(CResRef(name), 4, true);
        dimmServiceFromMemory(res, const_cast<unsigned char*>(bytes.data()), static_cast<int>(bytes.size()), false,
                              true);
        return res;
    }

    CQuorin m_application;
};

TEST_F(WaveResourceDemand, FactoryMakesWaveResourcesAndDemandParsesThem) {
    CResWave* good = dynamic_cast<CResWave*>(Serve("GOOD", WriteWavc({16, 2, 16, 22050}, EightSamplesOfAcm())));
    ASSERT_NE(good, nullptr);
    EXPECT_NE(good->Demand(), nullptr);
    EXPECT_EQ(good->GetWaveSize(), 16u);

    // The data chunk claims 1000 bytes but holds 8, so Parse refuses it and Demand passes this on
    // as null.
    CSoundBytes broken = CRiffWaveWriter().Format(2, 22050, 16).Chunk("data", SAMPLES, 1000).Build();
    CRes* bad = Serve("BROKEN", broken);
    EXPECT_EQ(bad->Demand(), nullptr);
}

// ---------------------------------------------------------------------------------------
// Memory callbacks

TEST(WaveMemoryCallbacks, ReadsStopAtTheEndAndSeeksStayInside) {
    const unsigned char bytes[10] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    CMemoryFile file{bytes, 0, sizeof(bytes)};
    unsigned char out[16] = {};

    // The return value counts bytes, not items as fread does: 3 items of 2 bytes give 6.
    EXPECT_EQ(ov_memread(out, 2, 3, &file), 6u);
    EXPECT_EQ(out[5], 5);
    EXPECT_EQ(ov_memtell(&file), 6);
    EXPECT_EQ(ov_memread(out, 4, 4, &file), 4u); // what is left
    EXPECT_EQ(out[0], 6);
    EXPECT_EQ(ov_memread(out, 1, 4, &file), 0u);
    file.m_nPosition = 0;
    EXPECT_EQ(ov_memread(out, SIZE_MAX, 2, &file), 10u); // a product past SIZE_MAX asks for all
    EXPECT_EQ(out[9], 9);

    struct CSeekCase {
        ogg_int64_t offset;
        int whence;
        long position;
    };
    // Each step starts where the one before ended: 3, then 3 + 2 = 5, then 10 - 2 = 8, then 8 - 50
    // stopped at 0. Offsets beyond either end are clamped and still return 0, and INT64_MAX from
    // the end must not overflow in the sum.
    const CSeekCase seeks[] = {{3, SEEK_SET, 3},        {2, SEEK_CUR, 5},   {-2, SEEK_END, 8},
                               {-50, SEEK_CUR, 0},      {50, SEEK_SET, 10}, {INT64_MAX, SEEK_END, 10},
                               {INT64_MIN, SEEK_SET, 0}};
    for (const CSeekCase& seek : seeks) {
        SCOPED_TRACE(std::to_string(seek.offset) + " from " + std::to_string(seek.whence));
        EXPECT_EQ(ov_memseek(&file, seek.offset, seek.whence), 0);
        EXPECT_EQ(ov_memtell(&file), seek.position);
    }

    file.m_nPosition = 7;
    EXPECT_EQ(FileReader(&file, out, 8), 3);
    EXPECT_EQ(out[0], 7);
    EXPECT_EQ(FileReader(&file, out, 8), 0);
    file.m_nPosition = 0;
    // A negative count reads nothing and leaves the position alone, instead of turning into a huge
    // unsigned length.
    EXPECT_EQ(FileReader(&file, out, -1), 0);
    EXPECT_EQ(ov_memtell(&file), 0);
}

} // namespace
