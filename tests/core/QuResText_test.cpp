/*
 * Checks that text and binary resources accept or refuse raw bytes, and that the text scrambling
 * they rest on can be undone. Scrambled text starts with a marker of two 0xFF bytes, followed by
 * the text XORed with a repeating key; anything without both marker bytes counts as plain.
 * ParseText drives CResText the way a loader would, and Scrambled produces its input through
 * CCrypt::EncryptText, so the two classes are tested against each other as well as alone.
 */
#include "core/QuResText.h"

#include "core/CCrypt.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Parses bytes the way the resource manager hands them over: data plus m_nSize.
std::string ParseText(CResText& res, const std::string& bytes, bool* ok = nullptr) {
    // Parse takes a writable pointer, so it gets a copy and the caller's bytes stay fit for
    // comparison.
    std::vector<char> data(bytes.begin(), bytes.end());
    res.m_nSize = static_cast<uint32_t>(data.size());
    bool parsed = res.Parse(data.data());
    if (ok != nullptr) *ok = parsed;
    return std::string(static_cast<const char*>(res.m_text), static_cast<size_t>(res.m_text.GetLength()));
}

std::string Scrambled(std::string plain) {
    int length = static_cast<int>(plain.size());
    // EncryptText works in place and raises length by the 2 marker bytes, so the room must exist
    // before the call.
    plain.resize(plain.size() + 2);
    EXPECT_TRUE(CCrypt::EncryptText(plain.data(), length));
    plain.resize(static_cast<size_t>(length));
    return plain;
}

} // namespace

TEST(CResText, KeepsPlainBytesAsTheyAreWithTheirFullLength) {
    // No case starts with both marker bytes. Explicit lengths keep embedded zeros, and the split
    // literal stops "A" from being read as a further hex digit of \xFF.
    const struct {
        const char* label;
        std::string bytes;
    } cases[] = {
        {"ordinary text", "2DA V1.0\nDEF\n"},
        {"one marker byte only", std::string("\xFF"
                                             "A\xFF",
                                             3)},
        {"a single 0xFF byte", std::string("\xFF", 1)},
        {"zero bytes in the middle", std::string("ab\0\0cd", 6)},
        {"marker after the first byte", std::string("x\xFF\xFF", 3)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        CResText res;
        bool ok = false;
        EXPECT_EQ(ParseText(res, c.bytes, &ok), c.bytes);
        EXPECT_TRUE(ok);
        EXPECT_EQ(res.m_text.GetLength(), static_cast<int>(c.bytes.size()));
    }
}

TEST(CResText, MarkerAloneBecomesTheEmptyText) {
    CResText res;
    bool ok = false;
    EXPECT_EQ(ParseText(res, std::string("\xFF\xFF", 2), &ok), "");
    EXPECT_TRUE(ok);
}

TEST(CResText, ScrambledTextIsUnscrambledIncludingZeroBytes) {
    // The 15 characters plus the literal's terminator make 16, so a zero byte is tested in the
    // middle and at the very end.
    const std::string plain("row\0with zero\r\n", 16);
    CResText res;
    EXPECT_EQ(ParseText(res, Scrambled(plain)), plain);
}

TEST(CResText, NullDataFailsAndDumpEmptiesTheText) {
    CResText res;
    res.m_nSize = 4;
    EXPECT_FALSE(res.Parse(nullptr));
    ParseText(res, "text");
    res.Dump();
    EXPECT_TRUE(res.m_text.IsEmpty());
}

TEST(CResBinary, AcceptsOnlyWhenThereAreBytes) {
    CResBinary res;
    char byte = 7;
    res.m_nSize = 1;
    EXPECT_TRUE(res.Parse(&byte));
    EXPECT_FALSE(res.Parse(nullptr));
    res.m_nSize = 0;
    EXPECT_FALSE(res.Parse(&byte));
}

TEST(CCrypt, ScramblingA130ByteTextCyclesTheKeyAndRoundTrips) {
    std::string plain(130, '\0');
    for (size_t i = 0; i < plain.size(); ++i)
        plain[i] = static_cast<char>('a' + i % 26);
    const std::string scrambled = Scrambled(plain);

    // The loop below reads up to index 2 + 1 + 128 = 131, so a shorter result has to stop the test
    // here.
    ASSERT_EQ(scrambled.size(), 132u);
    EXPECT_EQ(static_cast<unsigned char>(scrambled[0]), 0xFF);
    EXPECT_EQ(static_cast<unsigned char>(scrambled[1]), 0xFF);
    EXPECT_NE(scrambled.substr(2), plain);
    // Bytes 64 apart take the same key byte: the key repeats after 64 and is used 3 times.
    for (size_t k : {0u, 1u}) {
        // XOR with the plain byte gives back the key byte. Only k = 0 and 1 have a third use,
        // because 130 - 2 x 64 = 2.
        const unsigned char key = static_cast<unsigned char>(scrambled[2 + k] ^ plain[k]);
        EXPECT_EQ(key, CCrypt::ENCRYPT_KEY[k]);
        EXPECT_EQ(static_cast<unsigned char>(scrambled[2 + k + 64] ^ plain[k + 64]), key);
        EXPECT_EQ(static_cast<unsigned char>(scrambled[2 + k + 128] ^ plain[k + 128]), key);
    }

    std::string buffer = scrambled;
    // The length goes in as 132 and comes out as 130; the string itself keeps its size, hence the
    // substr.
    int length = static_cast<int>(buffer.size());
    EXPECT_TRUE(CCrypt::DecryptText(buffer.data(), length));
    EXPECT_EQ(length, 130);
    EXPECT_EQ(buffer.substr(0, 130), plain);
}

TEST(CCrypt, EmptyTextScramblesToTheMarkerAlone) {
    char buffer[2] = {'x', 'x'};
    int length = 0;
    EXPECT_TRUE(CCrypt::EncryptText(buffer, length));
    EXPECT_EQ(length, 2);
    EXPECT_EQ(static_cast<unsigned char>(buffer[0]), 0xFF);
    EXPECT_EQ(static_cast<unsigned char>(buffer[1]), 0xFF);
}

TEST(CCrypt, RefusesWhatIsAlreadyScrambledOrNotScrambled) {
    char marked[4] = {'\xFF', '\xFF', 'a', 0};
    int length = 3;
    EXPECT_FALSE(CCrypt::EncryptText(marked, length));
    EXPECT_EQ(length, 3);
    EXPECT_EQ(marked[2], 'a');

    const struct {
        const char* label;
        std::string bytes;
    } plainCases[] = {{"empty", ""},
                      {"one 0xFF", "\xFF"},
                      {"one marker byte then text", "\xFF"
                                                    "a"},
                      {"text", "ab"}};
    // A refused call must leave both size and bytes untouched, also for input shorter than the
    // marker.
    for (const auto& c : plainCases) {
        SCOPED_TRACE(c.label);
        std::string buffer = c.bytes;
        int size = static_cast<int>(buffer.size());
        EXPECT_FALSE(CCrypt::DecryptText(buffer.data(), size));
        EXPECT_EQ(size, static_cast<int>(c.bytes.size()));
        EXPECT_EQ(buffer, c.bytes);
    }
}
