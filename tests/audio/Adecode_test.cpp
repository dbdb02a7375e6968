#include "audio/Adecode.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "SoundWriters.h"

namespace {

// The compressed bytes as the decoder's source; maxChunk limits each callback's delivery.
struct CAcmSource {
    CSoundBytes bytes;
    size_t position = 0;
    size_t maxChunk = 512;
    int calls = 0;

    static int Read(void* source, void* buffer, int size) {
        CAcmSource* self = static_cast<CAcmSource*>(source);
        ++self->calls;
        size_t count = std::min({static_cast<size_t>(size), self->maxChunk, self->bytes.size() - self->position});
        std::copy_n(self->bytes.begin() + static_cast<std::ptrdiff_t>(self->position), count,
                    static_cast<unsigned char*>(buffer));
        self->position += count;
        return static_cast<int>(count);
    }
};

class CDecoder {
  public:
    explicit CDecoder(const CSoundBytes& bytes, size_t maxChunk = 512) {
        m_source.bytes = bytes;
        m_source.maxChunk = maxChunk;
        m_pDecoder = Create_AudioDecoder(CAcmSource::Read, &m_source, &m_nChannels, &m_nRate, &m_nSamples);
    }
    ~CDecoder() { AudioDecoder_Close(m_pDecoder); }
    CDecoder(const CDecoder&) = delete;
    CDecoder& operator=(const CDecoder&) = delete;

    _AudioDecoder* Get() const { return m_pDecoder; }
    // One AudioDecoder_Read of up to count samples.
    std::vector<int16_t> Read(int count) {
        std::vector<short> buffer(static_cast<size_t>(count) + 1, 0x5A5A);
        const int bytes = AudioDecoder_Read(m_pDecoder, buffer.data(), count * 2);
        EXPECT_EQ(bytes % 2, 0);
        EXPECT_EQ(buffer[static_cast<size_t>(count)], 0x5A5A) << "wrote past the bytes asked for";
        return std::vector<int16_t>(buffer.begin(), buffer.begin() + bytes / 2);
    }
    // Reads until the decoder returns 0, in reads of chunk samples.
    std::vector<int16_t> ReadAll(int chunk = 64) {
        std::vector<int16_t> all;
        for (std::vector<int16_t> part = Read(chunk); !part.empty(); part = Read(chunk))
            all.insert(all.end(), part.begin(), part.end());
        return all;
    }

    int m_nChannels = -1;
    int m_nRate = -1;
    int m_nSamples = -1;

  private:
    CAcmSource m_source;
    _AudioDecoder* m_pDecoder;
};

using CCodes = std::vector<std::pair<uint32_t, int>>; // (value, bit count), in stream order

// The scale used by the fill-routine table: s[i] = 10 i for i = -8 .. 7.
constexpr unsigned POWER = 3;
constexpr uint16_t STEP = 10;

struct CFillCase {
    const char* name;
    unsigned index;
    int rows;
    CCodes codes;
    std::vector<int16_t> expected;
};

// Codes of one column as the routines' tables give them; b0 is written first.
const std::vector<CFillCase>& FillCases() {
    static const std::vector<CFillCase> cases = {
        {"all zero", 0, 3, {}, {0, 0, 0}},
        {"3 bits a row", 3, 4, {{0, 3}, {7, 3}, {4, 3}, {5, 3}}, {-40, 30, 0, 10}},
        {"16 bits a row", 16, 3, {{32768 + 3, 16}, {32768 - 8, 16}, {32768, 16}}, {30, -80, 0}},
        // zero pair; zero; +1; -1; then a pair cut short by the last row
        {"17",
         17,
         6,
         {{0, 1}, {1, 1}, {0, 1}, {1, 1}, {1, 1}, {1, 1}, {1, 1}, {1, 1}, {0, 1}, {0, 1}},
         {0, 0, 0, 10, -10, 0}},
        {"18", 18, 3, {{0, 1}, {1, 1}, {1, 1}, {1, 1}, {0, 1}}, {0, 10, -10}},
        // 5 = digits 2,1,0; 26 = 2,2,2 (only one row left); codes past 26 give digits 0
        {"19 packed by threes", 19, 4, {{5, 5}, {26, 5}}, {10, 0, -10, 10}},
        {"19 invalid code", 19, 3, {{31, 5}}, {-10, -10, -10}},
        {"20", 20, 5, {{0, 1}, {1, 1}, {0, 1}, {1, 1}, {1, 1}, {0, 2}, {1, 1}, {1, 1}, {3, 2}}, {0, 0, 0, -20, 20}},
        {"21", 21, 3, {{0, 1}, {1, 1}, {1, 2}, {1, 1}, {2, 2}}, {0, -10, 10}},
        // 124 = digits 4,4,4; 7 = 2,1,0; 127 is past the table
        {"22 packed by fives", 22, 9, {{124, 7}, {7, 7}, {127, 7}}, {20, 20, 20, 0, -10, -20, -20, -20, -20}},
        {"23",
         23,
         7,
         {{0, 1},
          {1, 1},
          {0, 1},
          {1, 1},
          {1, 1},
          {0, 1},
          {1, 1},
          {1, 1},
          {1, 1},
          {0, 1},
          {0, 1},
          {1, 1},
          {1, 1},
          {1, 1},
          {0, 2},
          {1, 1},
          {1, 1},
          {1, 1},
          {3, 2}},
         {0, 0, 0, 10, -10, -30, 30}},
        {"24",
         24,
         4,
         {{0, 1}, {1, 1}, {0, 1}, {0, 1}, {1, 1}, {1, 1}, {1, 2}, {1, 1}, {1, 1}, {2, 2}},
         {0, -10, -20, 20}},
        {"26", 26, 5, {{0, 1}, {1, 1}, {0, 1}, {1, 1}, {1, 1}, {0, 3}, {1, 1}, {1, 1}, {7, 3}}, {0, 0, 0, -40, 40}},
        {"27", 27, 4, {{0, 1}, {1, 1}, {3, 3}, {1, 1}, {4, 3}, {1, 1}, {5, 3}}, {0, -10, 10, 20}},
        // 120 = digits 10,10; 13 = 2,1; 127 is past the table
        {"29 packed by elevens", 29, 6, {{120, 7}, {13, 7}, {127, 7}}, {50, 50, -30, -40, -50, -50}},
    };
    return cases;
}

// Every fill routine reads exactly its codes: a block of 1 column (levels 0: the filled
// values come out unchanged) followed by a marker block whose values must come out right.
TEST(AcmDecoder, FillRoutinesDecodeTheirCodesRowByRow) {
    for (const CFillCase& row : FillCases()) {
        SCOPED_TRACE(row.name);
        const int rows = row.rows;
        CAcmWriter acm(static_cast<uint32_t>(2 * rows), 1, 22050, 0, static_cast<unsigned>(rows));
        acm.Block(POWER, STEP).Column(row.index);
        for (const auto& [value, bits] : row.codes)
            acm.Bits(value, bits);
        acm.Block(POWER, STEP).Column(3);
        for (int i = 0; i < rows; ++i)
            acm.Bits(5, 3); // s[1]
        CDecoder decoder(acm.Build());
        ASSERT_NE(decoder.Get(), nullptr);

        std::vector<int16_t> expected = row.expected;
        expected.insert(expected.end(), static_cast<size_t>(rows), 10);
        EXPECT_EQ(decoder.ReadAll(), expected);
    }
}

TEST(AcmDecoder, CreationReportsTheHeaderOrRefusesIt) {
    struct CHeaderCase {
        const char* name;
        uint32_t signature;
        uint8_t version;
        unsigned levels;
        unsigned rows;
        bool accepted;
    };
    const CHeaderCase cases[] = {
        {"valid", CAcmWriter::SIGNATURE, 1, 3, 16, true},
        {"largest block allowed", CAcmWriter::SIGNATURE, 1, 15, 32, true},
        {"wrong signature", 0x032898, 1, 3, 16, false},
        {"version 2", CAcmWriter::SIGNATURE, 2, 3, 16, false},
        {"no rows", CAcmWriter::SIGNATURE, 1, 3, 0, false},
        {"block of 4095 x 32768 values", CAcmWriter::SIGNATURE, 1, 15, 4095, false},
    };
    for (const CHeaderCase& row : cases) {
        SCOPED_TRACE(row.name);
        CDecoder decoder(CAcmWriter(70000, 2, 44100, row.levels, row.rows, row.signature, row.version).Build());
        if (row.accepted) {
            EXPECT_NE(decoder.Get(), nullptr);
            EXPECT_EQ(decoder.m_nChannels, 2);
            EXPECT_EQ(decoder.m_nRate, 44100);
            EXPECT_EQ(decoder.m_nSamples, 70000);
        } else {
            EXPECT_EQ(decoder.Get(), nullptr);
            EXPECT_EQ(decoder.m_nChannels, 0);
            EXPECT_EQ(decoder.m_nRate, 0);
            EXPECT_EQ(decoder.m_nSamples, 0);
        }
    }

    int channels = -1, rate = -1, samples = -1;
    EXPECT_EQ(Create_AudioDecoder(nullptr, nullptr, &channels, &rate, &samples), nullptr);
    EXPECT_EQ(channels + rate + samples, 0);
    CDecoder empty(CSoundBytes{});
    EXPECT_EQ(empty.Get(), nullptr);
}

// The transform by hand. Levels 1 (2 columns, 1 row): the block [x0, x1] becomes
// [a + 2b + x0 + 1, 2 x0 - b - x1 + 1] >> 1, (a, b) being the previous block's (x0, x1).
// Levels 2 (4 columns [p, q, u, v]): the first pass gives [p + 1, q, 2p - u + 1, 2q - v]
// and the second pass runs the same recurrence over those four values in order. Levels 3
// was worked through the same steps.
TEST(AcmDecoder, InverseTransformCarriesItsMemoryFromBlockToBlock) {
    struct CTransformCase {
        const char* name;
        unsigned levels;
        std::vector<std::vector<int>> blocks; // per block, the filled value of each column
        std::vector<int16_t> expected;
    };
    const CTransformCase cases[] = {
        {"levels 1", 1, {{10, 4}, {-6, 3}}, {5, 8, 6, -9}},
        {"levels 2", 2, {{20, 8, 4, -12}, {0, 0, 0, 0}}, {5, 8, 18, 9, 30, 11, -2, -1}},
        // Three passes, each with its own memory: silent blocks still sound the first one.
        {"levels 3",
         3,
         {{9, -3, 5, 0, 2, 7, -1, 4}, {0, 0, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0, 0}},
         {1, 2, 2, 4, 5, 12, 2, 9, 3, 17, 5, 2, 8, 0, 6, -2, -5, 4, -4, 1, 1, 0, 0, 0}},
    };
    for (const CTransformCase& row : cases) {
        SCOPED_TRACE(row.name);
        const unsigned columns = 1u << row.levels;
        CAcmWriter acm(static_cast<uint32_t>(row.blocks.size() * columns), 1, 22050, row.levels, 1);
        for (const std::vector<int>& block : row.blocks) {
            acm.Block(7, 1); // s[i] = i
            for (int value : block)
                acm.Column(8).Bits(static_cast<uint32_t>(value + 128), 8);
        }
        CDecoder decoder(acm.Build());
        ASSERT_NE(decoder.Get(), nullptr);
        EXPECT_EQ(decoder.ReadAll(), row.expected);
    }
}

// With levels 10 the transform works one row at a time, so a block of three rows must
// decode exactly as three blocks of one row with the same values.
TEST(AcmDecoder, ManyRowBlockMatchesTheSameRowsAsSingleRowBlocks) {
    constexpr unsigned LEVELS = 10;
    constexpr int COLUMNS = 1 << LEVELS;
    constexpr int ROWS = 3;
    auto value = [](int row, int column) { return static_cast<uint32_t>((row * 37 + column * 11) % 256); };

    CAcmWriter whole(ROWS * COLUMNS, 1, 22050, LEVELS, ROWS);
    whole.Block(7, 3);
    for (int column = 0; column < COLUMNS; ++column) {
        whole.Column(8);
        for (int row = 0; row < ROWS; ++row)
            whole.Bits(value(row, column), 8);
    }
    CAcmWriter split(ROWS * COLUMNS, 1, 22050, LEVELS, 1);
    for (int row = 0; row < ROWS; ++row) {
        split.Block(7, 3);
        for (int column = 0; column < COLUMNS; ++column)
            split.Column(8).Bits(value(row, column), 8);
    }
    CDecoder wholeDecoder(whole.Build());
    CDecoder splitDecoder(split.Build());
    const std::vector<int16_t> samples = wholeDecoder.ReadAll(1000);
    ASSERT_EQ(samples.size(), static_cast<size_t>(ROWS * COLUMNS));
    EXPECT_EQ(samples, splitDecoder.ReadAll(1000));
    EXPECT_NE(samples, std::vector<int16_t>(samples.size(), samples[0]));
}

// A block sets the scale entries of its range only; an entry outside it keeps what the
// newest earlier block to reach it set, in this decoder or another live one, and one no
// block has reached reads 0 (the table goes with the last decoder).
TEST(AcmDecoder, ScaleEntriesOutsideABlocksRangeKeepWhatEarlierBlocksSet) {
    // Four rows of 4-bit codes r, value s[r - 8]: s[5], s[-8], s[1], s[-2], then s[-1].
    const std::vector<uint32_t> codes = {13, 0, 9, 6, 7};
    const auto block = [&](CAcmWriter& acm, unsigned power, uint16_t step) {
        acm.Block(power, step).Column(4);
        for (uint32_t r : codes)
            acm.Bits(r, 4);
    };
    CAcmWriter acm(20, 1, 22050, 0, 5);
    block(acm, 3, 10); // -8 .. 7
    block(acm, 1, 7);  // -2 .. 1
    block(acm, 2, 3);  // -4 .. 3, hiding the block before
    block(acm, 0, 9);  // -1 .. 0
    {
        CDecoder decoder(acm.Build());
        ASSERT_NE(decoder.Get(), nullptr);
        EXPECT_EQ(decoder.ReadAll(), (std::vector<int16_t>{50, -80, 10, -20, -10, //
                                                           50, -80, 7,  -14, -7,  //
                                                           50, -80, 3,  -6,  -3,  //
                                                           50, -80, 3,  -6,  -9}));
    }

    // Another live decoder's blocks count too; without any, nothing is set.
    CAcmWriter wide(5, 1, 22050, 0, 5);
    block(wide, 4, 2);
    CAcmWriter narrow(5, 1, 22050, 0, 5);
    block(narrow, 0, 5);
    {
        CDecoder first(wide.Build());
        EXPECT_EQ(first.ReadAll(), (std::vector<int16_t>{10, -16, 2, -4, -2}));
        CDecoder second(narrow.Build());
        EXPECT_EQ(second.ReadAll(), (std::vector<int16_t>{10, -16, 2, -4, -5}));
    }
    CDecoder alone(narrow.Build());
    EXPECT_EQ(alone.ReadAll(), (std::vector<int16_t>{0, 0, 0, 0, -5})) << "the table went with its last decoder";
}

TEST(AcmDecoder, OutputStopsAtTheSampleCount) {
    struct CCountCase {
        uint32_t samples;
        std::vector<int16_t> expected;
    };
    // Blocks of 4 rows, values 10, 20, 30, 40 each.
    const CCountCase cases[] = {{0, {}}, {4, {10, 20, 30, 40}}, {6, {10, 20, 30, 40, 10, 20}}};
    for (const CCountCase& row : cases) {
        SCOPED_TRACE(row.samples);
        CAcmWriter acm(row.samples, 1, 22050, 0, 4);
        for (int block = 0; block < 3; ++block) {
            acm.Block(POWER, STEP).Column(4); // 4 bits a row: s[r - 8]
            for (uint32_t r : {9u, 10u, 11u, 12u})
                acm.Bits(r, 4);
        }
        CDecoder decoder(acm.Build());
        ASSERT_NE(decoder.Get(), nullptr);
        EXPECT_EQ(decoder.Read(100), row.expected);
        EXPECT_TRUE(decoder.Read(100).empty());
    }
}

TEST(AcmDecoder, DamagedBlockIsDroppedAndTheNextReadGoesOn) {
    for (unsigned index : {1u, 2u, 25u, 28u, 30u, 31u}) {
        SCOPED_TRACE(index);
        CAcmWriter acm(4, 1, 22050, 0, 4);
        acm.Block(POWER, STEP).Column(index);
        acm.Block(POWER, STEP).Column(4);
        for (uint32_t r : {9u, 10u, 11u, 12u})
            acm.Bits(r, 4);
        CDecoder decoder(acm.Build());
        ASSERT_NE(decoder.Get(), nullptr);
        EXPECT_TRUE(decoder.Read(4).empty());
        // The sample count was not used up by the dropped block.
        EXPECT_EQ(decoder.Read(4), (std::vector<int16_t>{10, 20, 30, 40}));
        EXPECT_TRUE(decoder.Read(4).empty());
    }
}

// Data that ends early reads as zero bits: every later block is silence (scale 0, fill
// index 0) until the sample count is used up. Delivery one byte per callback changes
// nothing, and each request asks for 512 bytes.
TEST(AcmDecoder, ShortDeliveriesAndTheEndOfTheDataDecodeAsTheStreamGoesOn) {
    CAcmWriter acm(8, 1, 22050, 0, 4);
    acm.Block(POWER, STEP).Column(4);
    for (uint32_t r : {9u, 10u, 11u, 12u})
        acm.Bits(r, 4);
    const std::vector<int16_t> expected = {10, 20, 30, 40, 0, 0, 0, 0};
    for (size_t chunk : {size_t{1}, size_t{512}}) {
        SCOPED_TRACE(chunk);
        CDecoder decoder(acm.Build(), chunk);
        EXPECT_EQ(decoder.ReadAll(3), expected);
    }
}

TEST(AcmDecoder, OddByteCountsWriteWholeSamplesOnly) {
    CAcmWriter acm(4, 1, 22050, 0, 4);
    acm.Block(POWER, STEP).Column(4);
    for (uint32_t r : {9u, 10u, 11u, 12u})
        acm.Bits(r, 4);
    CDecoder decoder(acm.Build());
    short buffer[4] = {7, 7, 7, 7};
    EXPECT_EQ(AudioDecoder_Read(decoder.Get(), buffer, 3), 2);
    EXPECT_EQ(buffer[0], 10);
    EXPECT_EQ(buffer[1], 7);
    EXPECT_EQ(AudioDecoder_Read(decoder.Get(), buffer, 1), 0);
    EXPECT_EQ(AudioDecoder_Read(nullptr, buffer, 8), 0);
}

// Allocation hooks that fail the n-th request and count what is still held.
struct CAllocations {
    static inline int failAt = 0;
    static inline int count = 0;
    static inline int live = 0;
    static void* Malloc(size_t size) {
        if (++count == failAt) return nullptr;
        ++live;
        return std::malloc(size);
    }
    static void Free(void* block) {
        --live;
        std::free(block);
    }
};

TEST(AcmDecoder, FailedAllocationsReturnNullAndHoldNothing) {
    CAcmWriter acm(4, 1, 22050, 2, 4);
    for (int failAt = 1; failAt <= 6; ++failAt) {
        SCOPED_TRACE(failAt);
        CAllocations::failAt = failAt;
        CAllocations::count = 0;
        CAllocations::live = 0;
        AudioDecoder_MallocFree(CAllocations::Malloc, CAllocations::Free);
        CDecoder decoder(acm.Build());
        AudioDecoder_MallocFree(std::malloc, std::free);
        // Object, input, memory, block, scale table: five requests.
        if (failAt <= 5) {
            EXPECT_EQ(decoder.Get(), nullptr);
            EXPECT_EQ(decoder.m_nSamples, 0);
            EXPECT_EQ(CAllocations::live, 0);
        } else {
            ASSERT_NE(decoder.Get(), nullptr);
            EXPECT_EQ(CAllocations::live, 5);
        }
    }
    EXPECT_EQ(CAllocations::live, 0);
}

TEST(AcmDecoder, ClosingFreesWithTheHooksTheDecoderWasMadeWith) {
    CAllocations::failAt = 0;
    CAllocations::count = 0;
    CAllocations::live = 0;
    AudioDecoder_MallocFree(CAllocations::Malloc, CAllocations::Free);
    {
        CDecoder decoder(CAcmWriter(4, 1, 22050, 2, 4).Build());
        AudioDecoder_MallocFree(std::malloc, std::free);
        ASSERT_NE(decoder.Get(), nullptr);
        EXPECT_EQ(decoder.ReadAll().size(), 4u);
    }
    EXPECT_EQ(CAllocations::live, 0);
}

// The test kit's encoder at levels of the transform: the decoder turns its streams back into the
// input within a few units, in fewer bytes than the verbatim stream (16 bits a sample). The
// sound: stereo, a quarter second of silence, then a tone and noise in turn (each side its own).
TEST(AcmDecoder, TheTestKitsEncoderRoundTripsThroughTheTransform) {
    std::vector<int16_t> sound;
    uint32_t noise = 12345;
    for (int frame = 0; frame < 44100; ++frame) {
        noise = noise * 1103515245u + 12345u;
        const int random = static_cast<int>((noise >> 8) % 20001) - 10000;
        const double tone = 10000.0 * std::sin(2.0 * M_PI * 1000.0 * frame / 44100.0);
        const int left = frame < 11025 ? 0 : (frame / 4410) % 2 == 0 ? static_cast<int>(std::lround(tone)) : random;
        sound.push_back(static_cast<int16_t>(left));
        sound.push_back(static_cast<int16_t>(frame < 11025 ? 0 : left / 2 - 300));
    }
    const size_t verbatim = EncodeAcmVerbatim(sound, 2, 44100).size();
    struct CCase {
        unsigned levels;
        int maxError;
    };
    for (const CCase c : {CCase{1, 1}, CCase{4, 3}, CCase{7, 8}}) {
        SCOPED_TRACE("levels " + std::to_string(c.levels));
        const CSoundBytes bytes = EncodeAcm(sound, 2, 44100, c.levels);
        ASSERT_FALSE(bytes.empty());
        EXPECT_LT(bytes.size(), verbatim);
        CDecoder decoder(bytes);
        ASSERT_NE(decoder.Get(), nullptr);
        EXPECT_EQ(decoder.m_nChannels, 2);
        EXPECT_EQ(decoder.m_nSamples, static_cast<int>(sound.size()));
        const std::vector<int16_t> decoded = decoder.ReadAll(1000);
        ASSERT_EQ(decoded.size(), sound.size());
        int worst = 0;
        size_t worstAt = 0;
        for (size_t i = 0; i < sound.size(); ++i) {
            const int error = std::abs(decoded[i] - sound[i]);
            if (error > worst) {
                worst = error;
                worstAt = i;
            }
        }
        EXPECT_LE(worst, c.maxError) << "at sample " << worstAt;
        // The silence stays silent (the rounding stays under one unit there).
        for (size_t i = 0; i < 2 * 11025 - 2 * 4096; ++i)
            ASSERT_LE(std::abs(decoded[i]), 1) << "at sample " << i;
    }
    // At seven levels a full-range sound has coefficients beyond 16 bits: no stream.
    std::vector<int16_t> loud(sound.size());
    for (size_t i = 0; i < loud.size(); ++i)
        loud[i] = static_cast<int16_t>(i % 4 < 2 ? 32000 : -32000);
    EXPECT_TRUE(EncodeAcm(loud, 2, 44100, 7).empty());
}

} // namespace
