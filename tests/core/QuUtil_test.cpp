/*
 * Checks the eight-byte resource names, the CUtil helpers, the text ring behind va and the
 * progress bar record, mostly by running tables of inputs against expected results. Several
 * helpers work on state shared by the whole process: the rand() sequence, the umask, SDL's log
 * output, the exit-on-error flag and the ring's write position. Tests therefore bring that state
 * to a known point first, by seeding, clearing or rewinding, and put back the umask, the log
 * output and the flag afterwards. File copies run in a test tree and are compared byte for byte.
 */
#include "core/QuUtil.h"

#include "TestTree.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

// The explicit length of 8 keeps the padding zeros in the result and stops after the eighth byte,
// since a full name has no terminator.
std::string Bytes(const CResRef& ref) { return std::string(reinterpret_cast<const char*>(ref.GetResRef()), 8); }

// The parameter type makes the compiler reject a literal that is not eight characters plus its
// terminator, so padding zeros have to be written out: "SWORD\0\0\0".
std::string Bytes8(const char (&text)[9]) { return std::string(text, 8); }

} // namespace

// ---------------------------------------------------------------------------------------
// CResRef

TEST(CResRef, EverySourceGivesTheCanonicalEightBytes) {
    // The canonical form upper-cases ASCII letters, cuts after eight characters and pads with
    // zeros. "longname9" loses its 9, and in "\xe9t\xc9" only the t changes, because bytes above
    // 127 are not treated as letters.
    const struct {
        const char* text;
        const char expected[9];
    } cases[] = {
        {"sword", "SWORD\0\0\0"}, {"Sword", "SWORD\0\0\0"},
        {"SWORD", "SWORD\0\0\0"}, {"longname9", "LONGNAME"},
        {"exactly8", "EXACTLY8"}, {"", "\0\0\0\0\0\0\0\0"},
        {"a1_#z", "A1_#Z\0\0\0"}, {"\xe9t\xc9", "\xe9T\xc9\0\0\0\0\0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Bytes(CResRef(c.text)), Bytes8(c.expected));
        EXPECT_EQ(Bytes(CResRef(CString(c.text))), Bytes8(c.expected));
        // Assigning over a full name shows whether the tail is cleared: "sword" must not leave the
        // "UNK" of bytes 5 to 7 behind.
        CResRef assigned("JUNKJUNK");
        assigned = c.text;
        EXPECT_EQ(Bytes(assigned), Bytes8(c.expected));
        assigned = CResRef("JUNKJUNK");
        assigned = CString(c.text);
        EXPECT_EQ(Bytes(assigned), Bytes8(c.expected));
    }
    EXPECT_EQ(Bytes(CResRef()), std::string(8, '\0'));
    // The cast selects the text constructor; a null text gives the empty name.
    EXPECT_EQ(Bytes(CResRef(static_cast<const char*>(nullptr))), std::string(8, '\0'));
}

TEST(CResRef, RawRecordIsCutAtItsFirstZeroByte) {
    // The letters behind the zero must vanish. If they stayed, this name would differ by its bytes
    // from one built from the text "ab".
    const unsigned char record[8] = {'a', 'b', 0, 'c', 'd', 'e', 'f', 'g'};
    EXPECT_EQ(Bytes(CResRef(record)), std::string("AB\0\0\0\0\0\0", 8));
    // A record may use all eight bytes without a terminator, so reading has to end by count as
    // well as by a zero.
    const unsigned char full[8] = {'m', 'o', 'v', 'e', 'n', 'a', 'm', 'e'};
    CResRef name;
    name = full;
    EXPECT_EQ(Bytes(name), "MOVENAME");
    // A CString with a zero inside stores only what comes before it.
    EXPECT_EQ(Bytes(CResRef(CString("ab\0cd", 5))), std::string("AB\0\0\0\0\0\0", 8));
}

TEST(CResRef, ComparesWithTextIgnoringAsciiCaseOverEightCharacters) {
    // Text beyond the eighth character is ignored, so "LONGNAME9" equals "longname", while the
    // shorter "longnam" does not. The pairs [ and {, and \xe9 and \xc9, differ just in bit 0x20,
    // as upper and lower case letters do; a comparison that masked that bit for all characters
    // would wrongly match them.
    const struct {
        const char* name;
        const char* text;
        bool equal;
    } cases[] = {
        {"sword", "sword", true},
        {"sword", "SwOrD", true},
        {"sword", "swor", false},
        {"sword", "swords", false},
        {"longname", "LONGNAME9", true},
        {"longname", "longnamexyz", true},
        {"longname", "longnam", false},
        {"", "", true},
        {"", "a", false},
        {"a", "", false},
        {"\xe9t", "\xe9T", true},
        {"\xe9t", "\xc9t", false},
        {"ab_1", "AB_1", true},
        {"ab[", "ab{", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " vs " + c.text);
        CResRef name(c.name);
        EXPECT_EQ(name == c.text, c.equal);
        EXPECT_EQ(name != c.text, !c.equal);
        EXPECT_EQ(name == CString(c.text), c.equal);
        EXPECT_EQ(name != CString(c.text), !c.equal);
    }
    // A null text compares like an empty one, so it equals the empty name.
    EXPECT_TRUE(CResRef() == static_cast<const char*>(nullptr));
}

TEST(CResRef, NamesCompareByTheirBytes) {
    // Both sides were upper-cased when they were built, so comparing bytes is enough to ignore
    // case here.
    EXPECT_FALSE(CResRef("sword") != CResRef("SWORD"));
    EXPECT_TRUE(CResRef("sword") == CResRef("SWORD"));
    EXPECT_TRUE(CResRef("sword") != CResRef("swor"));
    EXPECT_TRUE(CResRef("a") != CResRef());
}

TEST(CResRef, EqualsSubstringTestsThePrefix) {
    // The prefix must start at the first character, so "ARD" fails for "rd", and a prefix longer
    // than the name fails too. An empty prefix matches any name. Prefix characters past the eighth
    // are ignored: "longnamezz" still fits "LONGNAME".
    const struct {
        const char* name;
        const char* prefix;
        bool expected;
    } cases[] = {
        {"RDGOBLIN", "rd", true},
        {"rdx", "RD", true},
        {"RD", "rd", true},
        {"ARD", "rd", false},
        {"R", "rd", false},
        {"GOBLIN", "", true},
        {"", "", true},
        {"", "a", false},
        {"LONGNAME", "longname", true},
        {"LONGNAME", "longnamezz", true},
        {"LONGNAME", "longnamf", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CResRef(c.name).EqualsSubstring(c.prefix), c.expected) << c.name << " / " << c.prefix;
    }
    EXPECT_TRUE(CResRef("X").EqualsSubstring(nullptr));
}

TEST(CResRef, AppendingUpperCasesAndKeepsEightCharacters) {
    CResRef name("AREA");
    // AREA and 12345 make nine characters, so the 5 is dropped.
    name += CString("12345");
    EXPECT_EQ(Bytes(name), "AREA1234");

    CResRef lower("ar");
    lower += CString("ea");
    EXPECT_EQ(Bytes(lower), std::string("AREA\0\0\0\0", 8));

    CResRef empty;
    // Appending nothing must leave the length at zero, so that the following "xy" starts at byte
    // 0.
    empty += CString("");
    EXPECT_EQ(Bytes(empty), std::string(8, '\0'));
    empty += CString("xy");
    EXPECT_EQ(Bytes(empty), std::string("XY\0\0\0\0\0\0", 8));
}

TEST(CResRef, CleanZeroesEachUnprintableByteOnItsOwnAndMakeUpperRestoresTheCanonicalForm) {
    // The space counts as unprintable. Clean zeroes it in place without closing the gap, so the
    // name is not canonical until MakeUpper runs.
    const unsigned char record[8] = {'A', 'B', ' ', 'C', 0, 0, 0, 0};
    CResRef name(record);
    EXPECT_EQ(Bytes(name), std::string("AB C\0\0\0\0", 8));
    name.Clean();
    EXPECT_EQ(Bytes(name), std::string("AB\0C\0\0\0\0", 8));
    // Text compares stop at the first zero, so the stray C is invisible there...
    EXPECT_TRUE(name == "AB");
    // ...and MakeUpper drops it.
    name.MakeUpper();
    EXPECT_EQ(Bytes(name), std::string("AB\0\0\0\0\0\0", 8));

    // The kept range is 33 to 126, tested on both sides of each end. The z arrives as Z because
    // the constructor has already upper-cased it.
    const unsigned char edges[8] = {32, 33, 126, 127, 0x80, 0xff, 9, 'z'};
    CResRef edgeName(edges);
    edgeName.Clean();
    EXPECT_EQ(Bytes(edgeName), std::string("\0!~\0\0\0\0Z", 8));
}

TEST(CResRef, ReadsOutAsBytesAndText) {
    CResRef full("movename");
    // Eight characters and a terminator. The x filling makes a missing terminator visible, since
    // no zero would follow the name by chance.
    char buffer[9];
    std::memset(buffer, 'x', sizeof buffer);
    full.CopyToString(buffer);
    EXPECT_STREQ(buffer, "MOVENAME");

    CResRef shortName("ab");
    unsigned char raw[8];
    // The raw form has no terminator but is padded, so the six bytes behind AB must be overwritten
    // with zeros.
    std::memset(raw, 'x', sizeof raw);
    shortName.GetResRef(raw);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(raw), 8), std::string("AB\0\0\0\0\0\0", 8));

    // The earlier text must be replaced, not appended to.
    CString text("old");
    full.CopyToString(text);
    EXPECT_STREQ(text, "MOVENAME");
    EXPECT_EQ(text.GetLength(), 8);
    EXPECT_EQ(shortName.GetResRefStr().GetLength(), 2);
    EXPECT_STREQ(shortName.GetResRefStr(), "AB");
    EXPECT_EQ(CResRef().GetResRefStr().GetLength(), 0);

    EXPECT_TRUE(shortName.IsValid());
    EXPECT_FALSE(!shortName);
    EXPECT_FALSE(CResRef().IsValid());
    EXPECT_TRUE(!CResRef());
}

// ---------------------------------------------------------------------------------------
// CUtil

TEST(CUtil, CompressAndUncompressRoundTripAndReportZlibStatus) {
    std::vector<unsigned char> source(10000);
    for (size_t i = 0; i < source.size(); ++i)
        source[i] = static_cast<unsigned char>(i % 37);
    // compressBound gives zlib's worst-case output size, so the first call cannot fail for lack of
    // room.
    std::vector<unsigned char> packed(compressBound(source.size()));
    // The size argument goes both ways: the capacity of the buffer before the call, the number of
    // bytes written after it.
    unsigned long packedSize = packed.size();
    ASSERT_EQ(CUtil::Compress(packed.data(), &packedSize, source.data(), source.size(), 9), Z_OK);
    EXPECT_LT(packedSize, source.size());

    std::vector<unsigned char> unpacked(source.size());
    unsigned long unpackedSize = unpacked.size();
    ASSERT_EQ(CUtil::Uncompress(unpacked.data(), &unpackedSize, packed.data(), packedSize), Z_OK);
    EXPECT_EQ(unpackedSize, source.size());
    EXPECT_EQ(unpacked, source);

    unsigned long tooSmall = 10;
    EXPECT_EQ(CUtil::Compress(packed.data(), &tooSmall, source.data(), source.size(), 9), Z_BUF_ERROR);
    // 100 bytes cannot hold the 10000 that the stream unpacks to, so the call must report the
    // shortage rather than success with a partial result.
    unsigned long shortOut = 100;
    EXPECT_EQ(CUtil::Uncompress(unpacked.data(), &shortOut, packed.data(), packedSize), Z_BUF_ERROR);
    unsigned long garbageOut = unpacked.size();
    // The first two bytes of a zlib stream, read as one big-endian number, must be a multiple of
    // 31. Here they give 258, which leaves 10, so the header is rejected.
    const unsigned char garbage[] = {1, 2, 3, 4, 5, 6};
    EXPECT_EQ(CUtil::Uncompress(unpacked.data(), &garbageOut, garbage, sizeof garbage), Z_DATA_ERROR);
}

TEST(CUtil, UtilRandIntAddsTheOffsetToRandModRangeAndClamps) {
    for (long offset : {-7L, -3L, 0L, 3L, 7L}) {
        // The same seed is set twice: the first pass records the raw draws, the second lets
        // UtilRandInt consume the same sequence. This also proves that a call takes exactly one
        // rand() value, since an extra draw would shift all later ones.
        srand(1234);
        std::vector<int> draws;
        for (int i = 0; i < 200; ++i)
            draws.push_back(rand());
        srand(1234);
        for (int draw : draws) {
            // With offset -3 a draw of 1 modulo 6 gives -2 and is raised to 0; with offset 3 a
            // draw of 4 gives 7 and is lowered to 5.
            long expected = draw % 6 + offset;
            if (expected < 0) expected = 0;
            if (expected > 5) expected = 5;
            ASSERT_EQ(CUtil::UtilRandInt(6, offset), expected) << "offset " << offset;
        }
    }
    // A range of zero or less has no valid result and gives 0; it must be caught before the
    // modulo, where a zero range would divide by zero.
    EXPECT_EQ(CUtil::UtilRandInt(0, 5), 0);
    EXPECT_EQ(CUtil::UtilRandInt(-4, 5), 0);
    EXPECT_EQ(CUtil::UtilRandInt(1, 0), 0);
    // Extreme offsets saturate instead of overflowing.
    EXPECT_EQ(CUtil::UtilRandInt(6, LONG_MAX), 5);
    EXPECT_EQ(CUtil::UtilRandInt(6, LONG_MIN), 0);
    // Even a draw of 0 exceeds the top after adding the offset, so the result is the top of the
    // range whatever rand() returns.
    EXPECT_EQ(CUtil::UtilRandInt(LONG_MAX, LONG_MAX), LONG_MAX - 1);
}

TEST(CUtil, UtilRandIntWithOffsetThreePilesTheClampedShareOnTheTop) {
    srand(99);
    // Remainder 0 gives 3 and remainder 1 gives 4, while 2, 3, 4 and 5 all end at 5. That is four
    // sixths of 6000 draws. The bounds below are wide because the sequence for a seed depends on
    // the C library.
    int counts[6] = {};
    for (int i = 0; i < 6000; ++i) {
        long value = CUtil::UtilRandInt(6, 3);
        ASSERT_GE(value, 3);
        ASSERT_LE(value, 5);
        ++counts[value];
    }
    // About 1000, 1000 and 4000.
    EXPECT_GT(counts[3], 700);
    EXPECT_LT(counts[3], 1300);
    EXPECT_GT(counts[4], 700);
    EXPECT_LT(counts[4], 1300);
    EXPECT_GT(counts[5], 3500);
}

TEST(CUtil, FindAndFindOneOf) {
    // Positions: a 0, comma 1, b 2, semicolon 3, c 4, comma 5, d 6; the length is 7.
    const CString text("a,b;c,d");
    // The search includes the start position, so a comma is found at 1 from 1. A negative start
    // counts as 0, and a start at or past the length finds nothing.
    const struct {
        char ch;
        int start;
        int expected;
    } finds[] = {{',', 0, 1},  {',', 1, 1},  {',', 2, 5},  {',', 6, -1},
                 {'x', 0, -1}, {'a', -3, 0}, {'d', 7, -1}, {'d', 99, -1}};
    for (const auto& f : finds)
        EXPECT_EQ(CUtil::Find(text, f.ch, f.start), f.expected) << f.ch << " from " << f.start;

    // The earliest position in the text wins, not the order of the set: ";," from 0 gives the
    // comma at 1, although the semicolon is named first.
    const struct {
        const char* set;
        int start;
        int expected;
    } sets[] = {{";,", 0, 1}, {";,", 2, 3}, {"dc", 0, 4}, {"xyz", 0, -1}, {"", 0, -1}, {",", 6, -1}, {"a", -1, 0}};
    for (const auto& s : sets)
        EXPECT_EQ(CUtil::FindOneOf(text, s.set, s.start), s.expected) << s.set << " from " << s.start;
    EXPECT_EQ(CUtil::FindOneOf(text, nullptr, 0), -1);
    EXPECT_EQ(CUtil::Find(CString(), 'a', 0), -1);
}

TEST(CUtil, MakeReverseReversesTheBytesWithoutTouchingSharedCopies) {
    CString text("abc\xe9z");
    // The copy may share its buffer with text, so the reversal has to detach before it writes;
    // otherwise this string would turn around too.
    CString copy = text;
    CUtil::MakeReverse(text);
    // The literal is split because c, b and a are hex digits and would be read as part of the \xe9
    // escape.
    EXPECT_STREQ(text, "z\xe9"
                       "cba");
    EXPECT_STREQ(copy, "abc\xe9z");
    CString even("abcd");
    CUtil::MakeReverse(even);
    EXPECT_STREQ(even, "dcba");
    CString empty;
    CUtil::MakeReverse(empty);
    EXPECT_TRUE(empty.IsEmpty());
}

TEST(CUtil, TrimRemovesOnlyTabLineFeedAndSpace) {
    // Carriage return and vertical tab are not trimmed, unlike with isspace. They also stop the
    // trimming: "\r\n x" stays whole on the left, although the line feed and space behind the \r
    // could go.
    const struct {
        const char* text;
        const char* left;
        const char* right;
    } cases[] = {
        {"\r\n x", "\r\n x", "\r\n x"},
        {"\t\n x", "x", "\t\n x"},
        {"x \t\n", "x \t\n", "x"},
        {"x\r", "x\r", "x\r"},
        {" \t\n", "", ""},
        {"", "", ""},
        {"\vx\v", "\vx\v", "\vx\v"},
        {"  a b  ", "a b  ", "  a b"},
    };
    for (const auto& c : cases) {
        // Left and right start from fresh copies, so each result shows one side alone: "  a b  "
        // keeps its trailing spaces after TrimLeft, and the inner space stays in both.
        CString left(c.text);
        CUtil::TrimLeft(left);
        EXPECT_STREQ(left, c.left);
        CString right(c.text);
        CUtil::TrimRight(right);
        EXPECT_STREQ(right, c.right);
    }
}

TEST(CUtil, BarrelShiftsRotateInsideTheField) {
    // Bit 23 is the top of a 24-bit field: rotated left by 1 it comes back in at bit 0, while bit
    // 0 moves to bit 1.
    const unsigned int hours0And23 = (1u << 0) | (1u << 23);
    EXPECT_EQ(CUtil::BarrelShiftLeft(hours0And23, 24, 1), (1u << 0) | (1u << 1));
    EXPECT_EQ(CUtil::BarrelShiftRight((1u << 0) | (1u << 1), 24, 1), hours0And23);
    EXPECT_EQ(CUtil::BarrelShiftRight(1u, 24, 1), 1u << 23);

    // For 0x81 in 8 bits, left by 1 gives 0x102, whose bit 8 wraps to bit 0 and makes 0x03; right
    // by 1 gives 0x40 plus the wrapped 0x80. Width 32 needs care, because a mask built with 1u <<
    // 32 would be undefined. The guarded inputs return the value unchanged.
    const struct {
        unsigned int value;
        unsigned char width;
        unsigned char shift;
        unsigned int left;
        unsigned int right;
    } cases[] = {
        {0x1, 8, 3, 0x8, 0x20},
        {0x81, 8, 1, 0x03, 0xC0},
        {0xF00, 12, 4, 0x00F, 0x0F0},
        {0x80000001u, 32, 1, 0x00000003u, 0xC0000000u},
        {0xFF000001u, 24, 1, 0xFF000002u, 0xFF800000u}, // bits above the field stay
        // Guards: value, width or shift 0, shift not below width, width above 32.
        {0, 24, 1, 0, 0},
        {0x5, 0, 1, 0x5, 0x5},
        {0x5, 24, 0, 0x5, 0x5},
        {0x5, 4, 4, 0x5, 0x5},
        {0x5, 4, 9, 0x5, 0x5},
        {0x5, 40, 1, 0x5, 0x5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.value << " width " << int(c.width) << " shift "
                                        << int(c.shift));
        EXPECT_EQ(CUtil::BarrelShiftLeft(c.value, c.width, c.shift), c.left);
        EXPECT_EQ(CUtil::BarrelShiftRight(c.value, c.width, c.shift), c.right);
    }

    // A schedule written back rotated right reads the same after rotating left.
    for (unsigned int schedule = 1; schedule < (1u << 24); schedule = schedule * 3 + 1) {
        // The values run 1, 4, 13, 40 and so on. Those with bit 0 set, such as 13, cross the edge
        // of the field in both directions.
        unsigned int mask = schedule & 0xFFFFFF;
        if (mask == 0) continue;
        EXPECT_EQ(CUtil::BarrelShiftLeft(CUtil::BarrelShiftRight(mask, 24, 1), 24, 1), mask);
    }
}

TEST(CUtil, RoundToPow2) {
    // Rounds upwards and leaves exact powers alone. Zero stays 0, and above 0x80000000 the next
    // power would be 2^32, which does not fit in 32 bits and comes out as 0.
    const struct {
        unsigned int n;
        unsigned int expected;
    } cases[] = {{0, 0},
                 {1, 1},
                 {2, 2},
                 {3, 4},
                 {5, 8},
                 {4096, 4096},
                 {4097, 8192},
                 {0x7FFFFFFFu, 0x80000000u},
                 {0x80000000u, 0x80000000u},
                 {0x80000001u, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(CUtil::RoundToPow2(c.n), c.expected) << c.n;
}

TEST(CUtil, IsCharAlphaNumericAcceptsAsciiDigitsAndLettersOnly) {
    std::string accepted;
    // All 256 byte values are tried, including those that become negative where char is signed.
    // Accepted ones are collected in code order, so the comparison catches missing as well as
    // extra characters.
    for (int ch = 0; ch < 256; ++ch) {
        if (IsCharAlphaNumeric(static_cast<char>(ch))) accepted += static_cast<char>(ch);
    }
    EXPECT_EQ(accepted, "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
}

// ---------------------------------------------------------------------------------------
// CopyFile

class CopyFileTest : public testing::Test {
  protected:
    // Builds the path without creating anything, which lets the tests name files that must not
    // exist yet.
    std::string PathOf(const char* relative) { return m_tree.Path(relative).string(); }

    // Reads in one block: the test kit's byte-wise reader is slow on megabytes.
    std::string ReadWhole(const char* relative) {
        std::ifstream in(m_tree.Path(relative), std::ios::binary | std::ios::ate);
        // The stream was opened at its end, so tellg gives the size. If opening failed it gives
        // -1, which is raised to 0 and yields an empty string.
        std::string data(static_cast<size_t>(std::max<std::streamoff>(in.tellg(), 0)), '\0');
        in.seekg(0);
        in.read(data.data(), static_cast<std::streamsize>(data.size()));
        return data;
    }

    // A few MiB with an odd size and no repeating period that lines up with the steps.
    static std::string Pattern(size_t size) {
        std::string data(size, '\0');
        // A linear congruential generator: the same bytes come out on each run. The lowest bits of
        // such a state repeat after a few steps, so bits 16 to 23 are used; they repeat after 2^24
        // bytes, more than the roughly 3 MiB needed.
        unsigned int state = 12345;
        for (char& ch : data) {
            state = state * 1103515245u + 12345u;
            ch = static_cast<char>(state >> 16);
        }
        return data;
    }

    CTestTree m_tree;
};

TEST_F(CopyFileTest, CopiesEveryByteEvenWhenEachKernelCallMovesOnlyPartOfTheFile) {
    const std::string data = Pattern(3 * 1024 * 1024 + 4097);
    std::string src = m_tree.WriteFile("install/big.bin", data).string();
    // The file has 3149825 bytes. Steps of 4096 give 769 full pieces and a last one of a single
    // byte; steps of 65537 give 48 pieces and 4049 bytes. Step 0 has to copy the whole file as
    // well.
    for (size_t step : {size_t(0), size_t(4096), size_t(65537)}) {
        SCOPED_TRACE(step);
        std::string dst = PathOf("home/copy.bin");
        ASSERT_TRUE(CUtil::CopyFileInSteps(src.c_str(), dst.c_str(), step));
        // Compared inside EXPECT_TRUE so that a mismatch does not print megabytes of data.
        EXPECT_TRUE(ReadWhole("home/copy.bin") == data);
    }
    ASSERT_TRUE(CUtil::CopyFile(src.c_str(), PathOf("home/plain.bin").c_str()));
    EXPECT_TRUE(ReadWhole("home/plain.bin") == data);
}

TEST_F(CopyFileTest, ReplacesEarlierContentAndTakesThePermissionBits) {
    std::string src = m_tree.WriteFile("install/a.txt", "short").string();
    ASSERT_EQ(chmod(src.c_str(), 0640), 0);
    // The old content is longer than the new, so a copy that did not truncate the target would
    // leave its tail behind "short".
    std::string dst = m_tree.WriteFile("home/a.txt", "a much longer earlier content").string();
    ASSERT_TRUE(CUtil::CopyFile(src.c_str(), dst.c_str()));
    EXPECT_EQ(m_tree.ReadFile("home/a.txt"), "short");

    std::string fresh = PathOf("home/fresh.txt");
    // The umask would otherwise take bits away from the mode of a new file. It belongs to the
    // whole process, so it is put back before the assertion, which leaves the test when it fails.
    mode_t oldMask = umask(0);
    bool copied = CUtil::CopyFile(src.c_str(), fresh.c_str());
    umask(oldMask);
    ASSERT_TRUE(copied);
    struct stat info;
    ASSERT_EQ(stat(fresh.c_str(), &info), 0);
    // The mask removes the file type bits and keeps the permissions with the setuid, setgid and
    // sticky bits.
    EXPECT_EQ(info.st_mode & 07777, 0640u);

    // There is nothing to transfer, yet the call must succeed and create the target; zero bytes
    // moved must not count as a failure.
    std::string empty = m_tree.WriteFile("install/empty", "").string();
    ASSERT_TRUE(CUtil::CopyFile(empty.c_str(), PathOf("home/empty").c_str()));
    EXPECT_TRUE(m_tree.Exists("home/empty"));
    EXPECT_EQ(m_tree.ReadFile("home/empty"), "");
}

TEST_F(CopyFileTest, FailsWhenEitherFileCannotBeOpenedOrTheCopyFails) {
    std::string src = m_tree.WriteFile("install/a.txt", "data").string();
    EXPECT_FALSE(CUtil::CopyFile(PathOf("install/missing").c_str(), PathOf("home/out").c_str()));
    // A missing source must not leave an empty target behind, so the source has to be opened
    // before the target is created.
    EXPECT_FALSE(m_tree.Exists("home/out"));
    // Parent folders are not created on the way; a target in a folder that does not exist is a
    // failure.
    EXPECT_FALSE(CUtil::CopyFile(src.c_str(), PathOf("home/no/such/folder/out").c_str()));
    // A folder opens for reading, but the kernel refuses to copy from it.
    m_tree.MakeDir("install/folder");
    EXPECT_FALSE(CUtil::CopyFile(PathOf("install/folder").c_str(), PathOf("home/out2").c_str()));
    EXPECT_FALSE(CUtil::CopyFile(nullptr, PathOf("home/out3").c_str()));
}

// ---------------------------------------------------------------------------------------
// UtilAssert

namespace {

// Global because SDL calls back a plain function; SetUp empties it so that a test sees just its
// own messages.
std::vector<std::string> g_logged;

void CaptureLog(void*, int, SDL_LogPriority, const char* message) { g_logged.push_back(message); }

} // namespace

// Redirects SDL's log into g_logged for one test and puts back the output function, the
// environment and the exit flag afterwards, because they would otherwise leak into later tests.
class UtilAssertTest : public testing::Test {
  protected:
    void SetUp() override {
        g_logged.clear();
        // The old function and its data pointer are read before the new one is installed, since
        // TearDown has to restore them as a pair.
        SDL_LogGetOutputFunction(&m_previousOutput, &m_previousData);
        SDL_LogSetOutputFunction(CaptureLog, nullptr);
        // Keep any message box from reaching a real display.
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
            // The value is copied into strings before unsetenv, because the pointer from getenv
            // may no longer be valid after it. A variable that was not set is not recorded and so
            // stays unset.
            if (const char* value = getenv(name)) m_savedEnvironment.push_back({name, value});
            unsetenv(name);
        }
    }
    void TearDown() override {
        SDL_LogSetOutputFunction(m_previousOutput, m_previousData);
        for (const auto& [name, value] : m_savedEnvironment)
            setenv(name.c_str(), value.c_str(), 1);
        CUtil::SetExitOnError(FALSE);
    }

    SDL_LogOutputFunction m_previousOutput = nullptr;
    void* m_previousData = nullptr;
    std::vector<std::pair<std::string, std::string>> m_savedEnvironment;
};

TEST_F(UtilAssertTest, LogsTheReportAndReturnsWhenExitOnErrorIsOff) {
    ASSERT_FALSE(CUtil::GetExitOnError());
    // The report shortens the file to its last folder and name, with either kind of slash:
    // "src/core/QuUtil.cpp" becomes "core/QuUtil.cpp". A null message prints as "no msg.", while
    // an empty one stays empty.
    CUtil::UtilAssert(42, "src/core/QuUtil.cpp", "pData != nullptr", "no data");
    CUtil::UtilAssert(7, "win\\path\\file.cpp", "x", nullptr);
    CUtil::UtilAssert(1, "plain.cpp", "y", "");
    // Stops the test on a wrong count, because the lines below index the list.
    ASSERT_EQ(g_logged.size(), 3u);
    EXPECT_EQ(g_logged[0], "ASSERTION FAILED!\nFile: core/QuUtil.cpp\nLine: 42\n\nExp: pData != nullptr\n\nMsg: "
                           "no data\nRun Debugger?");
    EXPECT_EQ(g_logged[1], "ASSERTION FAILED!\nFile: path\\file.cpp\nLine: 7\n\nExp: x\n\nMsg: no msg.\nRun Debugger?");
    EXPECT_EQ(g_logged[2], "ASSERTION FAILED!\nFile: plain.cpp\nLine: 1\n\nExp: y\n\nMsg: \nRun Debugger?");
}

TEST_F(UtilAssertTest, ReportIsCutAt1024Bytes) {
    std::string longMessage(3000, 'm');
    CUtil::UtilAssert(1, "f.cpp", "e", longMessage.c_str());
    ASSERT_EQ(g_logged.size(), 1u);
    // 1024 bytes include the terminator, so 1023 characters remain.
    EXPECT_EQ(g_logged[0].size(), 1023u);
    // rfind with position 0 can match at the start alone, so this tests the beginning of the
    // report without searching the rest.
    EXPECT_EQ(g_logged[0].rfind("ASSERTION FAILED!\nFile: f.cpp\nLine: 1\n\nExp: e\n\nMsg: mmm", 0), 0u);
}

TEST(UtilAssertDeathTest, ExitsWithStatusOneWhenExitOnErrorIsSet) {
    // The threadsafe style starts the test program anew for the child instead of merely forking,
    // which matters when other threads may be running.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            CUtil::SetExitOnError(TRUE);
            CUtil::UtilAssert(3, "a/b.cpp", "false", "stop");
        },
        testing::ExitedWithCode(1), "ASSERTION FAILED!");
    // The statement ran in a child process, so the flag set there must not appear in this one.
    EXPECT_FALSE(CUtil::GetExitOnError());
}

// ---------------------------------------------------------------------------------------
// va

namespace {

const int RING = 32767;

// Leaves the ring's write position at its front and returns the front: a text of the
// largest size fills the whole ring.
char* RewindRing() {
    // The width pads the empty text to 32766 spaces; with the terminator that is 32767 bytes, the
    // entire ring. The next text therefore starts at the front, wherever the position was before.
    char* front = va("%*s", RING - 1, "");
    EXPECT_NE(front, nullptr);
    return front;
}

} // namespace

TEST(va, WritesEachTextBehindThePreviousOne) {
    char* front = RewindRing();
    // A null format writes nothing and returns the current write position, which the tests use to
    // look at it.
    EXPECT_EQ(va(nullptr), front);
    char* first = va("%s/%04x", "dir", 0x1f);
    char* second = va("%d", -12);
    EXPECT_STREQ(first, "dir/001f");
    EXPECT_STREQ(second, "-12");
    EXPECT_EQ(first, front);
    // "dir/001f" has eight characters and a terminator, so the next text begins 9 bytes on; "-12"
    // then takes 4.
    EXPECT_EQ(second, first + 9);
    EXPECT_EQ(va(nullptr), second + 4);
    EXPECT_STREQ(va("%s", ""), "");
}

TEST(va, StartsAgainAtTheFrontWhenTheRestIsTooSmall) {
    char* front = RewindRing();
    // Takes 4 bytes with its terminator and leaves RING - 4.
    char* a = va("abc");
    ASSERT_EQ(a, front);
    // Exactly the rest of the ring: written in place, and the ring continues at its front.
    char* rest = va("%*s", RING - 4 - 1, "x");
    EXPECT_EQ(rest, front + 4);
    // RING - 5 characters and the terminator fill the remaining RING - 4 bytes exactly.
    EXPECT_EQ(strlen(rest), size_t(RING - 5));
    EXPECT_EQ(va(nullptr), front);

    va("abc");
    // One byte more than the rest: written at the front.
    char* wrapped = va("%*s", RING - 4, "y");
    EXPECT_EQ(wrapped, front);
    EXPECT_EQ(strlen(wrapped), size_t(RING - 4));
    // The padding goes on the left, so the y is the last character, at index RING - 5.
    EXPECT_EQ(wrapped[RING - 5], 'y');
}

TEST(va, TooLongOrBadTextGivesNullAndKeepsThePosition) {
    RewindRing();
    char* position = va("%s", "start");
    char* next = va(nullptr);
    // 32767 characters leave no room for the terminator, even in an empty ring. The next call
    // reaches the same length with two arguments.
    EXPECT_EQ(va("%*s", RING, ""), nullptr);
    EXPECT_EQ(va("%*s%s", RING - 1, "", "x"), nullptr);
    // A wide character that the C locale cannot encode makes the formatting fail.
    EXPECT_EQ(va("%ls", L"\x20ac"), nullptr);
    // Failed calls must neither move the position nor overwrite earlier results, which callers may
    // still hold.
    EXPECT_EQ(va(nullptr), next);
    EXPECT_STREQ(position, "start");
}

TEST(va, AnEarlierResultMayBeAnArgumentWhenTheRingWrapsOverIt) {
    char* front = RewindRing();
    char* word = va("%s", "abcdef");
    ASSERT_EQ(word, front);
    // Leave 2 bytes so the next text wraps onto the word while reading it.
    va("%*s", RING - 7 - 2 - 1, "");
    // The joined text needs 14 bytes, so it lands at the front, on top of word itself. Formatting
    // straight into the ring would destroy the argument while it is being read. Afterwards word
    // points at the new text: a result lasts only until the ring comes round to it.
    char* joined = va("%s-%s", word, word);
    EXPECT_EQ(joined, front);
    EXPECT_STREQ(joined, "abcdef-abcdef");
}

// ---------------------------------------------------------------------------------------
// CProgressBar

TEST(CProgressBar, InitializeClearsTheRecordButKeepsTheTexts) {
    CProgressBar bar;
    // The idle value of the timeout counter is 255, not 0, both after construction and after
    // Initialize.
    EXPECT_EQ(bar.m_nTimeoutCounter, 255);
    EXPECT_EQ(bar.m_nCaptionText, 0);
    // All the fields get values that differ from their initial ones, so one that Initialize forgot
    // would show up below.
    bar.m_nTimeoutCounter = 3;
    bar.m_nCaptionText = 1234;
    bar.m_nSecondText = 5678;
    bar.m_nActionProgress = 10;
    bar.m_nActionTarget = 20;
    bar.m_bCaptionSuppressed = 1;
    bar.m_bWaiting = 1;
    bar.m_nWaitingReason = 9;
    bar.m_bTransition = 1;
    bar.m_bTimeoutActive = 1;
    bar.m_bShown = 1;
    for (int16_t slot = 0; slot < CProgressBar::MAX_PLAYERS; ++slot) {
        bar.SetRemoteActionProgress(slot, 100 + slot);
        bar.SetRemoteActionTarget(slot, 200 + slot);
        bar.SetRemoteWaiting(slot, 1);
        bar.SetRemoteWaitingReason(slot, 300 + slot);
    }
    bar.Initialize();
    EXPECT_EQ(bar.m_nTimeoutCounter, 255);
    // The two texts survive Initialize, so a caller that wants them gone has to reset them itself.
    EXPECT_EQ(bar.m_nCaptionText, 1234);
    EXPECT_EQ(bar.m_nSecondText, 5678);
    EXPECT_EQ(bar.m_nActionProgress, 0);
    EXPECT_EQ(bar.m_nActionTarget, 0);
    EXPECT_EQ(bar.m_bCaptionSuppressed + bar.m_bWaiting + bar.m_bTransition + bar.m_bTimeoutActive + bar.m_bShown, 0);
    EXPECT_EQ(bar.m_nWaitingReason, 0);
    for (int16_t slot = 0; slot < CProgressBar::MAX_PLAYERS; ++slot) {
        EXPECT_EQ(bar.GetRemoteActionProgress(slot), 0);
        EXPECT_EQ(bar.GetRemoteActionTarget(slot), 0);
        EXPECT_EQ(bar.GetRemoteWaiting(slot), 0);
        EXPECT_EQ(bar.GetRemoteWaitingReason(slot), 0);
    }
}

TEST(CProgressBar, EachPlayerSlotHoldsItsOwnValues) {
    CProgressBar bar;
    for (int16_t slot = 0; slot < CProgressBar::MAX_PLAYERS; ++slot) {
        // The four tables get different values and each slot its own, so a write to a wrong slot
        // or a wrong table is noticed.
        bar.SetRemoteActionProgress(slot, 100 + slot);
        bar.SetRemoteActionTarget(slot, 200 + slot);
        // Starts at 1 so that slot 0 also differs from its initial zero.
        bar.SetRemoteWaiting(slot, static_cast<uint8_t>(slot + 1));
        bar.SetRemoteWaitingReason(slot, 300 + slot);
    }
    for (int16_t slot = 0; slot < CProgressBar::MAX_PLAYERS; ++slot) {
        EXPECT_EQ(bar.GetRemoteActionProgress(slot), 100 + slot);
        // Reads the array directly, because a getter and setter that shared the same wrong index
        // would still agree with each other.
        EXPECT_EQ(bar.m_nRemoteActionProgress[slot], 100 + slot);
        EXPECT_EQ(bar.GetRemoteActionTarget(slot), 200 + slot);
        EXPECT_EQ(bar.GetRemoteWaiting(slot), slot + 1);
        EXPECT_EQ(bar.GetRemoteWaitingReason(slot), 300 + slot);
    }
}

TEST(CProgressBar, SlotsOutsideTheTableReadZeroAndIgnoreWrites) {
    CProgressBar bar;
    // Slot 6 is already outside, as is -1. The negative ones catch a check that looks at the upper
    // bound alone, and the extremes of int16_t catch one that lets large values through.
    for (int16_t slot : {int16_t(-1), int16_t(6), int16_t(7), int16_t(-32768), int16_t(32767)}) {
        bar.SetRemoteActionProgress(slot, 11);
        bar.SetRemoteActionTarget(slot, 22);
        bar.SetRemoteWaiting(slot, 33);
        bar.SetRemoteWaitingReason(slot, 44);
        EXPECT_EQ(bar.GetRemoteActionProgress(slot), 0) << slot;
        EXPECT_EQ(bar.GetRemoteActionTarget(slot), 0) << slot;
        EXPECT_EQ(bar.GetRemoteWaiting(slot), 0) << slot;
        EXPECT_EQ(bar.GetRemoteWaitingReason(slot), 0) << slot;
    }
    // The neighbouring fields, where a write just outside an array would land, are unchanged.
    EXPECT_EQ(bar.m_bShown, 0);
    // Goes to the arrays instead of the getters, so a write from an invalid slot that landed on a
    // valid one cannot hide.
    for (int slot = 0; slot < CProgressBar::MAX_PLAYERS; ++slot) {
        EXPECT_EQ(bar.m_bRemoteWaiting[slot], 0);
        EXPECT_EQ(bar.m_nRemoteActionProgress[slot], 0);
        EXPECT_EQ(bar.m_nRemoteActionTarget[slot], 0);
        EXPECT_EQ(bar.m_nRemoteWaitingReason[slot], 0);
    }
}
