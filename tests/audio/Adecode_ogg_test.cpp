// The Ogg Vorbis kind of the decoder: reads through a core file handle, the count of the last
// read, the shared table it keeps like the ACM kind, and a damaged stream.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "OggWriter.h"
#include "SoundLoopback.h"
#include "TestTree.h"
#include "audio/Adecode.h"
#include "core/QuDimm.h"

namespace {

// A file of Ogg data opened through the core's audio hooks, closed at the end.
class COggFile {
  public:
    COggFile(CTestTree& tree, const std::vector<unsigned char>& bytes)
        : m_pFile(audio_fopen(tree.WriteFile("install/sound.ogg", bytes).string().c_str(), "rb")) {}
    ~COggFile() { audio_fclose(m_pFile); }
    void* Get() const { return m_pFile; }

  private:
    void* m_pFile;
};

struct CLiveBlocks {
    static inline int live = 0;
    static void* Malloc(size_t size) {
        ++live;
        return std::malloc(size);
    }
    static void Free(void* block) {
        --live;
        std::free(block);
    }
};

// 10000 mono frames at 22050 Hz: 20000 bytes of PCM.
std::vector<unsigned char> Tone() { return EncodeOggVorbis(SineTone(10000, 441.0, 22050), 1, 22050); }

} // namespace

TEST(OggDecoder, ReadsTheStreamToItsEndWithTheRemainderLast) {
    CTestTree tree;
    COggFile file(tree, Tone());
    ASSERT_NE(file.Get(), nullptr);
    int channels = -1, rate = -1, samples = -7;
    _AudioDecoder* decoder = Create_AudioDecoderOgg(nullptr, file.Get(), &channels, &rate, &samples);
    ASSERT_NE(decoder, nullptr);
    EXPECT_EQ(channels, 1);
    EXPECT_EQ(rate, 22050);
    EXPECT_EQ(samples, 0) << "zeroed on entry, and the Ogg kind reports no count";

    std::vector<short> buffer(3000);
    int total = 0;
    int last = 0;
    int reads = 0;
    for (;;) {
        const int got = AudioDecoder_ReadOgg(decoder, buffer.data(), 6000);
        ASSERT_GE(got, 0);
        if (got == 0) break;
        total += got;
        last = got;
        ++reads;
    }
    EXPECT_EQ(total, 20000);
    EXPECT_EQ(reads, 4);
    EXPECT_EQ(last, 2000) << "20000 bytes in reads of 6000";
    EXPECT_EQ(AudioDecoder_ReadOgg(decoder, buffer.data(), 6000), 0);
    AudioDecoder_CloseOgg(decoder);
}

TEST(OggDecoder, KeepsTheSharedTableWhileItIsTheOnlyDecoder) {
    CTestTree tree;
    COggFile file(tree, Tone());
    CLiveBlocks::live = 0;
    AudioDecoder_MallocFree(CLiveBlocks::Malloc, CLiveBlocks::Free);
    _AudioDecoder* decoder = Create_AudioDecoderOgg(nullptr, file.Get(), nullptr, nullptr, nullptr);
    AudioDecoder_MallocFree(std::malloc, std::free);
    ASSERT_NE(decoder, nullptr);
    EXPECT_EQ(CLiveBlocks::live, 2) << "the object and the table";
    AudioDecoder_CloseOgg(decoder);
    EXPECT_EQ(CLiveBlocks::live, 0);
}

TEST(OggDecoder, RefusesWhatIsNoOggStreamAndReportsDamageAsMinusOne) {
    CTestTree tree;
    {
        COggFile file(tree, std::vector<unsigned char>(200, 0x41));
        int channels = 5, rate = 5, samples = 5;
        EXPECT_EQ(Create_AudioDecoderOgg(nullptr, file.Get(), &channels, &rate, &samples), nullptr);
        EXPECT_EQ(channels + rate + samples, 0);
    }
    EXPECT_EQ(Create_AudioDecoderOgg(nullptr, nullptr, nullptr, nullptr, nullptr), nullptr);

    // A page late in the data whose bytes were changed fails its checksum: vorbisfile skips it,
    // or reports the hole it leaves. Which one, and whether the stream opens at all, depends on
    // where the damage lies, so a few places are tried: a read ends the stream (0) or reports
    // the damage (-1), and the damage is reported at some of them.
    const std::vector<unsigned char> clean = EncodeOggVorbis(SineTone(40000, 441.0, 22050), 1, 22050, 1, 512);
    int holes = 0;
    for (int percent = 50; percent <= 95; percent += 5) {
        SCOPED_TRACE(percent);
        std::vector<unsigned char> bytes = clean;
        const size_t at = bytes.size() * static_cast<size_t>(percent) / 100;
        bytes[at] ^= 0xFF;
        bytes[at + 1] ^= 0xFF;
        CTestTree other;
        COggFile file(other, bytes);
        _AudioDecoder* decoder = Create_AudioDecoderOgg(nullptr, file.Get(), nullptr, nullptr, nullptr);
        if (decoder == nullptr) continue;
        std::vector<short> buffer(512);
        int result = 0;
        for (int i = 0; i < 1000; ++i) {
            result = AudioDecoder_ReadOgg(decoder, buffer.data(), 1024);
            if (result <= 0) break;
        }
        EXPECT_TRUE(result == 0 || result == -1) << result;
        holes += result == -1 ? 1 : 0;
        AudioDecoder_CloseOgg(decoder);
    }
    EXPECT_GT(holes, 0);
}
