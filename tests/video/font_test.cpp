#include "video/font.h"
#include "video/font_casemap.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct DecodeCase {
    const char* name;
    const char* text;
    int codepoint;
    int advance;
};

TEST(DecodeUTF8Char, ReturnsCodePointAndAdvancesOrStopsOnBrokenInput) {
    const DecodeCase cases[] = {
        {"end of text", "", 0, 0},
        {"ascii", "Az", 'A', 1},
        {"two bytes", "\xC3\xA9x", 0xE9, 2},
        {"three bytes", "\xE2\x82\xAC", 0x20AC, 3},
        {"four bytes", "\xF0\x9F\x98\x80", 0x1F600, 4},
        {"largest four-byte form", "\xF7\xBF\xBF\xBF", 0x1FFFFF, 4},
        {"overlong form kept", "\xE0\x80\xAF", 0x2F, 3},
        {"surrogate kept", "\xED\xA0\x80", 0xD800, 3},
        {"wrong continuation", "\xC3\x28", 0, 0},
        {"lead at end of text", "\xC3", 0, 0},
        {"three-byte lead cut short", "\xE2\x82", 0, 0},
        {"last of four wrong", "\xF0\x9F\x98\x41", 0, 0},
        {"stray continuation",
         "\x80"
         "A",
         -65, 1},
        {"stray 0xBF", "\xBF", -65, 1},
        {"five-byte lead", "\xF8\x88\x80\x80\x80", -65, 1},
        {"0xFF", "\xFF", -65, 1},
    };
    for (const DecodeCase& c : cases) {
        const char* pointer = c.text;
        EXPECT_EQ(DecodeUTF8Char(pointer), c.codepoint) << c.name;
        EXPECT_EQ(pointer - c.text, c.advance) << c.name;
    }
}

TEST(DecodeUTF8Char, DoesNotReadPastTheTerminatorOfATruncatedSequence) {
    // Exactly sized heap copy: a read beyond the NUL is caught by the address sanitizer.
    const char bytes[] = {'\xF0', '\x9F', '\0'};
    std::vector<char> text(bytes, bytes + sizeof(bytes));
    const char* pointer = text.data();
    EXPECT_EQ(DecodeUTF8Char(pointer), 0);
    EXPECT_EQ(pointer, text.data());
}

struct EncodeCase {
    int codepoint;
    const char* bytes; // empty: refused
};

TEST(EncodeUTF8Char, WritesOneToFourBytesAndRefusesNonCharactersAndOutOfRange) {
    const EncodeCase cases[] = {
        {'A', "A"},
        {0x7F, "\x7F"},
        {0x80, "\xC2\x80"},
        {0x7FF, "\xDF\xBF"},
        {0x800, "\xE0\xA0\x80"},
        {0xFFFD, "\xEF\xBF\xBD"},
        {0xFFFE, ""},
        {0xFFFF, ""},
        {0x10000, "\xF0\x90\x80\x80"},
        {0x10FFFF, "\xF4\x8F\xBF\xBF"},
        {0x110000, ""},
        {INT_MAX, ""},
        {-65, "\xBF"},
        {-1, "\xFF"},
    };
    for (const EncodeCase& c : cases) {
        char buffer[8];
        std::memset(buffer, '#', sizeof(buffer));
        char* pointer = buffer;
        const int written = EncodeUTF8Char(pointer, c.codepoint);
        const int expected = static_cast<int>(std::strlen(c.bytes));
        EXPECT_EQ(written, expected) << std::hex << c.codepoint;
        EXPECT_EQ(pointer - buffer, expected) << std::hex << c.codepoint;
        EXPECT_EQ(std::string(buffer, expected), c.bytes) << std::hex << c.codepoint;
        EXPECT_EQ(buffer[expected], '#') << std::hex << c.codepoint;
    }
}

struct CaseConversionCase {
    const char* input;
    const char* expected;
};

std::string Upper(const char* text) {
    std::string copy(text);
    upperUTF8(copy.data());
    return copy.c_str();
}

std::string Lower(const char* text) {
    std::string copy(text);
    lowerUTF8(copy.data());
    return copy.c_str();
}

TEST(upperUTF8, ReplacesLettersByTheirUpperCaseInPlace) {
    const CaseConversionCase cases[] = {
        {"abc xyz 123", "ABC XYZ 123"},
        {"caf\xC3\xA9", "CAF\xC3\x89"},                           // U+00E9 -> U+00C9
        {"\xE1\x83\x90", "\xE1\x82\xA0"},                         // Georgian U+10D0 -> U+10A0
        {"\xC4\xB1x", "IX"},                                      // dotless i shrinks to one byte
        {"\xC9\x98", "\xC6\x8E"},                                 // U+0258 -> U+018E
        {"\xE1\xBE\x80", "\xE1\xBE\x88"},                         // U+1F80 -> U+1F88, not two letters
        {"\xCF\x82\xCE\xB1", "\xCE\xA3\xCE\x91"},                 // final sigma, alpha
        {"\xD0\xB6\xD5\xA1", "\xD0\x96\xD4\xB1"},                 // Cyrillic zhe, Armenian ayb
        {"\xE2\x93\x90\xEF\xBD\x81", "\xE2\x92\xB6\xEF\xBC\xA1"}, // circled a, fullwidth a
        {"stra\xC3\x9F"
         "e",
         "STRA\xC3\x9F"
         "E"},                    // sharp s has no single upper case
        {"\xC9\x90", "\xC9\x90"}, // U+0250: partner lies outside the tables
        {"a\x80"
         "b",
         "A\xBF"
         "B"},               // stray byte becomes 0xBF
        {"ab\xC3(cd", "AB"}, // broken sequence ends the text
        {"", ""},
    };
    for (const CaseConversionCase& c : cases)
        EXPECT_EQ(Upper(c.input), c.expected) << c.input;
}

TEST(lowerUTF8, ReplacesLettersByTheirLowerCaseInPlace) {
    const CaseConversionCase cases[] = {
        {"ABC xyz", "abc xyz"},
        {"\xC3\x89"
         "COLE",
         "\xC3\xA9"
         "cole"},
        {"\xE1\x82\xA0", "\xE1\x83\x90"}, // Georgian U+10A0 -> U+10D0
        {"\xC6\x8E", "\xC9\x98"},         // U+018E -> U+0258
        {"\xC4\xB0Z", "iz"},              // U+0130 shrinks to one byte
        {"\xE1\xBA\x9E", "\xC3\x9F"},     // capital sharp s shrinks to two bytes
        {"\xE1\xBE\x88", "\xE1\xBE\x80"},
        {"\xCE\xA3\xCE\x91", "\xCF\x83\xCE\xB1"},
        {"\xEF\xBC\xA1Z", "\xEF\xBD\x81z"},
        {"\xEF\xBF\xBFX", "x"}, // U+FFFF cannot be encoded and is dropped
    };
    for (const CaseConversionCase& c : cases)
        EXPECT_EQ(Lower(c.input), c.expected) << c.input;
}

TEST(CaseTables, AreStrictlySortedAndNeverGrowATextInPlace) {
    const struct {
        const int32_t (*pairs)[2];
        size_t count;
    } tables[] = {{utf8_casemappings_lowercase_sort, utf8_casemappings_lowercase_count},
                  {utf8_casemappings_uppercase_sort, utf8_casemappings_uppercase_count}};
    for (const auto& table : tables) {
        ASSERT_GT(table.count, 0u);
        for (size_t i = 0; i < table.count; ++i) {
            const int32_t key = table.pairs[i][0];
            const int32_t partner = table.pairs[i][1];
            if (i > 0) {
                EXPECT_LT(table.pairs[i - 1][0], key) << std::hex << key;
            }
            char keyBytes[4], partnerBytes[4];
            char* keyEnd = keyBytes;
            char* partnerEnd = partnerBytes;
            EXPECT_LE(EncodeUTF8Char(partnerEnd, partner), EncodeUTF8Char(keyEnd, key)) << std::hex << key;
        }
    }
}

int CompareInts(const void* key, const void* element) {
    const int a = *static_cast<const int*>(key);
    const int b = *static_cast<const int*>(element);
    return a < b ? -1 : (a > b ? 1 : 0);
}

TEST(search, FindsEveryElementAndNothingBetweenForAllSmallSizes) {
    const int sorted[] = {10, 20, 30, 40, 50, 60, 70, 80};
    for (size_t count = 0; count <= 8; ++count) {
        for (int probe = 5; probe <= 85; probe += 5) {
            const void* found = search(sorted, count, sizeof(int), &probe, CompareInts);
            const bool present = probe % 10 == 0 && static_cast<size_t>(probe / 10) <= count;
            if (present)
                EXPECT_EQ(found, &sorted[probe / 10 - 1]) << count << " " << probe;
            else
                EXPECT_EQ(found, nullptr) << count << " " << probe;
        }
    }
}

const void* g_firstProbe = nullptr;

int RecordFirstProbe(const void* key, const void* element) {
    if (g_firstProbe == nullptr) g_firstProbe = element;
    return CompareInts(key, element);
}

TEST(search, ProbesTheLowerMiddleElementFirst) {
    const int sorted[] = {1, 2, 3, 4, 5, 6};
    const int key = 6;
    g_firstProbe = nullptr;
    search(sorted, 6, sizeof(int), &key, RecordFirstProbe);
    EXPECT_EQ(g_firstProbe, &sorted[2]);
}

struct FormatCase {
    int value;
    unsigned int flags;
    const char* expected;
};

TEST(fn_buffer, FormatsNumbersForInterfaceText) {
    const FormatCase cases[] = {
        {0, 0, "0"},
        {999, 0, "999"},
        {1000, 0, "1,000"},
        {1234567, 0, "1,234,567"},
        {1234567, 0x080, "1234567"},
        {-1234, 0, "-1,234"},
        {INT_MIN, 0, "-2,147,483,648"},
        // ordinals
        {21, 0x040, "21st"},
        {12, 0x040, "12th"},
        {22, 0x040, "22nd"},
        {103, 0x040, "103rd"},
        {111, 0x040, "111th"},
        {1011, 0x040, "1,011th"},
        {0, 0x040, "0th"},
        // abbreviations
        {99999, 0x020, "99,999"},
        {100000, 0x020, "100k"},
        {123456, 0x020, "123k"},
        {1234567, 0x020, "1.23M"},
        {12345678, 0x020, "12.3M"},
        {123456789, 0x020, "123M"},
        {1234567890, 0x020, "1.23B"},
        {-1234567, 0x020, "-1.23M"},
        {123456, 0x020 | 0x040, "123k"},
        // colour prefixes, currency, percent
        {-5, 0x008, "^1-5^-"},
        {5, 0x001, "$5"},
        {-5, 0x001, "^1-$5^-"},
        {5, 0x002, "^85^-"},
        {-5, 0x002 | 0x008, "^8-5^-"},
        {-5, 0x002 | 0x001, "^8-$5^-"},
        {5, 0x004, "^25^-"},
        {-5, 0x004, "^2-5^-"},
        {-5, 0x004 | 0x001, "^1-$5^-"},
        {5, 0x004 | 0x008, "^15^-"},
        {50, 0x200, "50%"},
        {50, 0x204, "^250%^-"},
        // months
        {0, 0x400, "January"},
        {11, 0x400, "December"},
        {8, 0x420, "Sep"},
        {4, 0x420, "May"},
        {12, 0x400, "12"},
        {-1, 0x400, "-1"},
        {INT_MAX, 0x400, "2147483647"},
        // times
        {0, 0x010, ":00"},
        {5, 0x010, ":05"},
        {65, 0x010, "01:05"},
        {3725, 0x010, "1:02:05"},
        {3605, 0x010, "1:00:05"},
        {-65, 0x010, "-01:05"},
        {INT_MAX, 0x010, "596523:14:07"},
    };
    for (const FormatCase& c : cases) {
        char buffer[64];
        const int length = fn_buffer(buffer, c.value, c.flags);
        EXPECT_STREQ(buffer, c.expected) << c.value << " flags " << std::hex << c.flags;
        EXPECT_EQ(length, static_cast<int>(std::strlen(c.expected)) + 1) << c.value << " flags " << std::hex << c.flags;
    }
}

TEST(fn_buffer, StaysWithinSixtyFourBytesForEveryFlagCombination) {
    const int values[] = {INT_MIN, -1234567890, -1, 0, 11, 12, 1234567890, INT_MAX};
    for (unsigned int flags = 0; flags < 0x800; ++flags) {
        for (int value : values) {
            std::vector<char> buffer(64); // heap, so an overrun is caught by the address sanitizer
            const int length = fn_buffer(buffer.data(), value, flags);
            ASSERT_GE(length, 2);
            ASSERT_LE(length, 64);
            ASSERT_EQ(std::strlen(buffer.data()) + 1, static_cast<size_t>(length));
        }
    }
}

TEST(fn, KeepsEachResultForTheNextThreeCallsThenReusesItsBuffer) {
    const char* first = fn(1, 0);
    const char* second = fn(2, 0);
    const char* third = fn(3, 0);
    const char* fourth = fn(4, 0);
    EXPECT_STREQ(first, "1");
    EXPECT_STREQ(second, "2");
    EXPECT_STREQ(third, "3");
    EXPECT_STREQ(fourth, "4");
    const char* fifth = fn(5, 0);
    EXPECT_EQ(fifth, first);
    EXPECT_STREQ(first, "5");
}

TEST(SWITCHSTRING, PacksUpToFourBytesCaseInsensitively) {
    const struct {
        const char* text;
        uint32_t key;
    } cases[] = {
        {nullptr, 0},          {"", 0},
        {"a", 0x41},           {"A", 0x41},
        {"G1", 0x1147},        {"1", 0x11},
        {"walk", 0x4B4C4157},  {"WALKING", 0x4B4C4157},
        {"\x80", 0xDFDFDF80}, // high byte fills the bytes above it
        {"a\xE9", 0xDFDFC941}, {"abc\xFF", 0xDF434241},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SWITCHSTRING(c.text), c.key) << (c.text ? c.text : "(null)");
    }
}

} // namespace
