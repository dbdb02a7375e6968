/*
 * Checks CString from its reference-counted buffers up to formatting and the element hooks. Two
 * properties are tested side by side: the text a call produces, and which buffer holds it, seen
 * through the reference count, the capacity and the text's address. Many cases keep a second
 * string on the same buffer, so that an edit which forgets to make a private copy changes that
 * string too. Others pass pointers into the string's own text, which must be read before the
 * buffer is overwritten or freed. Tables list the arguments at and beyond the valid range.
 */
#include "core/strcore.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

// Number of strings on the buffer, or -1 for a locked buffer and for the shared empty text.
int Refs(const CString& s) { return s.GetData()->nRefs; }
int Capacity(const CString& s) { return s.GetData()->nAllocLength; }
// Gives the buffer's address as a plain pointer. Comparing two of these with EXPECT_EQ asks
// whether the strings share a buffer, whereas EXPECT_STREQ compares the characters.
const char* Text(const CString& s) { return s; }

// The bytes within the length, zero bytes included.
std::string Bytes(const CString& s) { return std::string(Text(s), static_cast<size_t>(s.GetLength())); }

// Takes the length first, the reverse of the constructor it calls.
CString Filled(int length, char ch = 'x') { return CString(ch, length); }

} // namespace

// ---------------------------------------------------------------------------------------
// The empty string and sharing

TEST(CStringEmpty, EveryWayOfMakingAnEmptyStringHoldsTheSharedEmptyText) {
    // A count of -1 keeps the static empty text out of reference counting.
    EXPECT_EQ(_afxInitData.header.nRefs, -1);
    EXPECT_EQ(_afxDataNil, &_afxInitData.header);
    EXPECT_EQ(_afxPchNil, _afxInitData.text);

    CString byDefault;
    CString fromNull(static_cast<const char*>(nullptr));
    CString fromEmpty("");
    CString fromZeroCount("abc", 0);
    CString fromNoChars('x', 0);
    // Even a concatenation with an empty result has to end up on the shared text instead of a
    // buffer of its own.
    CString sum = CString() + "";
    for (const CString* s : {&byDefault, &fromNull, &fromEmpty, &fromZeroCount, &fromNoChars, &sum}) {
        EXPECT_EQ(Text(*s), _afxPchNil);
        EXPECT_EQ(s->GetLength(), 0);
        EXPECT_TRUE(s->IsEmpty());
    }
    EXPECT_EQ(Text(AfxGetEmptyString()), _afxPchNil);

    CString copy(byDefault);
    CString assigned;
    assigned = byDefault;
    EXPECT_EQ(Text(copy), _afxPchNil);
    EXPECT_EQ(Text(assigned), _afxPchNil);
    // Copying and assigning the empty string must leave its header untouched, because every empty
    // string points at it.
    EXPECT_EQ(_afxInitData.header.nRefs, -1);
    EXPECT_EQ(_afxInitData.header.nDataLength, 0);
}

TEST(CStringSharing, CopiesShareOneCountedBufferAndAWriteGivesTheWriterItsOwnCopy) {
    CString a("abc");
    CString b(a);
    CString c;
    c = a;
    EXPECT_EQ(Text(b), Text(a));
    EXPECT_EQ(Text(c), Text(a));
    EXPECT_EQ(Refs(a), 3);

    // The buffer has three holders, so the write moves b to a copy of its own and the count for a
    // and c drops to 2.
    b.SetAt(0, 'x');
    EXPECT_STREQ(b, "xbc");
    EXPECT_EQ(Refs(b), 1);
    EXPECT_STREQ(a, "abc");
    EXPECT_STREQ(c, "abc");
    EXPECT_EQ(Refs(a), 2);

    // The assignment goes through a reference to c itself. Releasing the old buffer and then
    // taking the new one must not lose or add a holder.
    CString& same = c;
    c = same; // self-assignment keeps the count
    EXPECT_EQ(Refs(a), 2);
    c = "other";
    EXPECT_EQ(Refs(a), 1);
}

TEST(CStringSharing, AppendingToASharedStringLeavesTheOtherSharersAlone) {
    CString a("abc");
    // The capacity becomes 16, so "abcdef" would fit in the shared buffer. The append must still
    // copy, because a would otherwise see its buffer change.
    a.GetBuffer(10); // room to append in place
    CString b(a);
    b += "def";
    EXPECT_STREQ(a, "abc");
    EXPECT_STREQ(b, "abcdef");
    EXPECT_NE(Text(a), Text(b));
}

TEST(CStringSharing, ALastReleaseReturnsAPoolUnitThatTheNextStringOfThatClassReuses) {
    // One length for each pool capacity from 4 to 768, each just above the capacity before it.
    for (int length : {1, 5, 9, 17, 33, 65, 129, 257, 513}) {
        const void* unit;
        {
            CString s = Filled(length);
            unit = s.GetData();
            // With two holders, the unit goes back to its pool only when the second of them is
            // destroyed.
            CString copy(s);
        }
        CString again = Filled(length);
        // The unit released last is handed out first. The old address is only compared, not read.
        EXPECT_EQ(static_cast<const void*>(again.GetData()), unit) << "length " << length;
    }
}

TEST(CStringAssign, AssigningTheZeroByteGivesLengthOne) {
    CString s("abc");
    // A zero character is content like any other: the length is 1, although C functions see an
    // empty text.
    s = '\0';
    EXPECT_EQ(s.GetLength(), 1);
    EXPECT_STREQ(s, "");
}

TEST(CStringAssign, AssigningAPointerIntoItsOwnTextKeepsTheTail) {
    CString s("hello world");
    const char* before = s;
    // The source lies inside the buffer being assigned to, so that buffer must not be released
    // before the five characters have been copied to its front.
    s = Text(s) + 6;
    EXPECT_STREQ(s, "world");
    EXPECT_EQ(Text(s), before); // the owned buffer was big enough and is kept
}

TEST(CStringAssign, AssigningIntoALockedStringCopiesIntoItsBufferWhenTheTextFits) {
    CString locked("abcdefg");
    char* buffer = locked.LockBuffer();
    CString source("xyz");
    // A locked string cannot switch to the source's buffer, since the caller holds its address.
    // The three characters are copied into the room for eight, the lock stays, and source keeps a
    // single holder.
    locked = source;
    EXPECT_STREQ(locked, "xyz");
    EXPECT_EQ(Text(locked), buffer);
    EXPECT_EQ(Refs(locked), -1);
    EXPECT_EQ(Refs(source), 1);
}

TEST(CStringConstruct, CountedConstructorsCopyZeroBytesAndRepeatCharacters) {
    // The count decides the length, so the zero byte inside is kept and the text does not end
    // there.
    CString withZero("a\0b", 3);
    EXPECT_EQ(withZero.GetLength(), 3);
    EXPECT_EQ(Bytes(withZero), std::string("a\0b", 3));

    CString repeated('z', 5);
    EXPECT_STREQ(repeated, "zzzzz");
    // A negative count gives the shared empty text, as zero does.
    EXPECT_EQ(Text(CString('z', -2)), _afxPchNil);
    EXPECT_EQ(Text(CString("abc", -1)), _afxPchNil);
}

TEST(CStringConstruct, WideTextIsStoredAsUtf8) {
    CString s;
    // The four characters take 1, 2, 3 and 4 bytes in UTF-8, ten together.
    s = L"A\u00e9\u20ac\U0001F600";
    EXPECT_STREQ(s, "A\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80");
    EXPECT_EQ(s.GetLength(), 10);
    // A lone surrogate and a value above the last code point, 0x10FFFF, have no UTF-8 form; each
    // becomes one question mark.
    const wchar_t outside[] = {L'a', static_cast<wchar_t>(0xD800), static_cast<wchar_t>(0x110000), 0};
    s = outside;
    EXPECT_STREQ(s, "a??");
    s = static_cast<const wchar_t*>(nullptr);
    EXPECT_EQ(s.GetLength(), 0);
}

// ---------------------------------------------------------------------------------------
// Capacities

TEST(CStringCapacity, ALengthTakesTheSmallestPoolClassThatHoldsItAndHeapBuffersAreExact) {
    // The pairs mark both ends of each pool class. A length of 768 still fits the largest pool,
    // and from 769 on the capacity equals the length.
    const struct {
        int length;
        int capacity;
    } cases[] = {{1, 4},     {4, 4},     {5, 8},     {8, 8},     {9, 16},    {16, 16},    {17, 32},
                 {32, 32},   {33, 64},   {64, 64},   {65, 128},  {128, 128}, {129, 256},  {256, 256},
                 {257, 512}, {512, 512}, {513, 768}, {768, 768}, {769, 769}, {5000, 5000}};
    for (const auto& c : cases) {
        CString s = Filled(c.length);
        EXPECT_EQ(s.GetLength(), c.length);
        EXPECT_EQ(Capacity(s), c.capacity) << "length " << c.length;
        // The terminator lies one past the length even when the text fills the capacity, so a
        // buffer has one byte more than its capacity states.
        EXPECT_EQ(Text(s)[c.length], '\0');
    }
}

TEST(CStringCapacity, AppendingReallocatesOnlyWhenThePoolClassIsFull) {
    CString s("abcd");
    EXPECT_EQ(Capacity(s), 4);
    // Four characters fill the smallest class, so the fifth moves the text to the class of 8. The
    // next three then fit exactly and the buffer stays.
    s += 'e';
    EXPECT_EQ(Capacity(s), 8);
    EXPECT_STREQ(s, "abcde");

    const char* buffer = s;
    s += "fgh";
    EXPECT_EQ(Text(s), buffer);
    EXPECT_EQ(Capacity(s), 8);

    CString big = Filled(768);
    // Leaving the largest pool gives an exact heap buffer without spare room, so each further
    // character appended here raises the capacity by one.
    big += 'y';
    EXPECT_EQ(Capacity(big), 769);
    big += 'y';
    EXPECT_EQ(Capacity(big), 770);
}

TEST(CStringCapacity, FreeExtraMovesTheTextIntoABufferSizedForTheLength) {
    CString ten("0123456789");
    // Asking for 100 characters moves the text into the class of 128; FreeExtra brings its ten
    // characters back to the class of 16.
    ten.GetBuffer(100);
    EXPECT_EQ(Capacity(ten), 128);
    ten.FreeExtra();
    EXPECT_STREQ(ten, "0123456789");
    EXPECT_EQ(Capacity(ten), 16);

    CString heap = Filled(769);
    const char* before = heap;
    heap.FreeExtra();
    // An exact heap buffer has nothing to give back, so the text is not moved.
    EXPECT_EQ(Text(heap), before);
    EXPECT_EQ(Capacity(heap), 769);

    CString emptied("abc");
    // This leaves a buffer of its own with length 0, which FreeExtra then exchanges for the shared
    // empty text.
    emptied.GetBufferSetLength(0);
    emptied.FreeExtra();
    EXPECT_EQ(Text(emptied), _afxPchNil);
}

// ---------------------------------------------------------------------------------------
// Concatenation and comparison

TEST(CStringConcat, EveryOperatorJoinsBothTextsInAnExactBuffer) {
    CString abc("abc");
    // A typed null pointer selects the text overloads of the operators, where it counts as an
    // empty text.
    const char* nullText = nullptr;
    const struct {
        CString result;
        const char* expected;
    } cases[] = {
        {abc + CString("de"), "abcde"},
        {abc + "de", "abcde"},
        {"de" + abc, "deabc"},
        {abc + 'd', "abcd"},
        {'d' + abc, "dabc"},
        {abc + nullText, "abc"},
        {nullText + abc, "abc"},
        {CString() + "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_STREQ(c.result, c.expected);
        EXPECT_EQ(c.result.GetLength(), static_cast<int>(std::strlen(c.expected)));
    }
    // The 800 characters exceed the largest pool, so the sum gets a heap buffer of exactly that
    // size.
    EXPECT_EQ(Capacity(Filled(700) + Filled(100)), 800);
}

TEST(CStringConcat, AppendingHandlesZeroBytesNullTextAndItself) {
    CString s("ab");
    s += static_cast<const char*>(nullptr);
    s += "";
    s += CString();
    EXPECT_STREQ(s, "ab");
    // Unlike the empty texts above, a zero character is appended and counted.
    s += '\0';
    EXPECT_EQ(s.GetLength(), 3);
    s = "ab";
    // The doubled text exactly fills the capacity of 4, so source and target are the same buffer.
    s += s;
    EXPECT_STREQ(s, "abab");
    // The source "bab" starts one byte into the string, and the result of seven characters no
    // longer fits. The old buffer must outlive the copy from it.
    s += Text(s) + 1;
    EXPECT_STREQ(s, "ababbab");
}

TEST(CStringCompare, ComparisonsFollowUnsignedByteOrderAndFoldOnlyAsciiLetters) {
    // The byte E9 is 233 and sorts after "z", while as a signed value it would sort before it. "["
    // stays below "a" without regard to case, which holds when letters are folded to lower case
    // but not to upper, since "A" is 65 and "[" is 91.
    const struct {
        const char* a;
        const char* b;
        int sign;
        int signNoCase;
    } cases[] = {
        {"abc", "abc", 0, 0}, {"abc", "abd", -1, -1}, {"b", "abc", 1, 1},
        {"", "a", -1, -1},    {"ABC", "abc", -1, 0},  {"a", "B", 1, -1},
        {"\xE9", "z", 1, 1},  {"[", "a", -1, -1},     {"\xC9", "\xE9", -1, -1},
    };
    // Reduces a result to -1, 0 or 1, so the test depends on the sign alone and not on the size of
    // the difference.
    auto sign = [](int v) { return (v > 0) - (v < 0); };
    for (const auto& c : cases) {
        CString a(c.a);
        CString b(c.b);
        EXPECT_EQ(sign(a.Compare(c.b)), c.sign) << c.a << " vs " << c.b;
        EXPECT_EQ(sign(a.CompareNoCase(c.b)), c.signNoCase) << c.a << " vs " << c.b;
        // The six operators are spread over string with string, string with text and text with
        // string, so that each combination is used.
        EXPECT_EQ(a == b, c.sign == 0);
        EXPECT_EQ(a != c.b, c.sign != 0);
        EXPECT_EQ(c.a < b, c.sign < 0);
        EXPECT_EQ(a > b, c.sign > 0);
        EXPECT_EQ(a <= c.b, c.sign <= 0);
        EXPECT_EQ(c.a >= b, c.sign >= 0);
    }
    EXPECT_EQ(CString().Compare(nullptr), 0);
}

// ---------------------------------------------------------------------------------------
// Extraction and search

TEST(CStringExtract, MidLeftRightClampTheirArguments) {
    CString abc("abc");
    // The last column tells whether the result uses the source's buffer. That holds when the whole
    // text is extracted; a part gets its own copy. In Mid(-1,2) the start becomes 0 while the
    // count stays 2, which gives "ab".
    const struct {
        const char* name;
        std::function<CString()> extract;
        const char* expected;
        bool sharesSource;
    } cases[] = {
        {"Mid(-5)", [&] { return abc.Mid(-5); }, "abc", true},
        {"Mid(1)", [&] { return abc.Mid(1); }, "bc", false},
        {"Mid(3)", [&] { return abc.Mid(3); }, "", false},
        {"Mid(10)", [&] { return abc.Mid(10); }, "", false},
        {"Mid(1,100)", [&] { return abc.Mid(1, 100); }, "bc", false},
        {"Mid(-1,2)", [&] { return abc.Mid(-1, 2); }, "ab", false},
        {"Mid(0,3)", [&] { return abc.Mid(0, 3); }, "abc", true},
        {"Mid(1,-1)", [&] { return abc.Mid(1, -1); }, "", false},
        {"Mid(4,1)", [&] { return abc.Mid(4, 1); }, "", false},
        {"Left(-1)", [&] { return abc.Left(-1); }, "", false},
        {"Left(2)", [&] { return abc.Left(2); }, "ab", false},
        {"Left(3)", [&] { return abc.Left(3); }, "abc", true},
        {"Right(2)", [&] { return abc.Right(2); }, "bc", false},
        {"Right(9)", [&] { return abc.Right(9); }, "abc", true},
        {"Right(-1)", [&] { return abc.Right(-1); }, "", false},
        {"SpanIncluding", [&] { return abc.SpanIncluding("ba"); }, "ab", false},
        {"SpanIncluding all", [&] { return abc.SpanIncluding("cba"); }, "abc", true},
        {"SpanExcluding", [&] { return abc.SpanExcluding("xc"); }, "ab", false},
        {"SpanExcluding none", [&] { return abc.SpanExcluding("z"); }, "abc", true},
    };
    for (const auto& c : cases) {
        CString result = c.extract();
        EXPECT_STREQ(result, c.expected) << c.name;
        EXPECT_EQ(Text(result) == Text(abc), c.sharesSource) << c.name;
        // An empty result has to be the shared empty text, not a buffer of length 0.
        if (*c.expected == '\0') {
            EXPECT_EQ(Text(result), _afxPchNil) << c.name;
        }
    }
    // Results that shared the buffer have been destroyed with each pass, so the source is its only
    // holder again.
    EXPECT_EQ(Refs(abc), 1);
}

TEST(CStringFind, SearchesReturnTheIndexFromTheStartOrMinusOne) {
    CString abc("abcabc");
    CString empty;
    // Searching for a zero character finds the terminator at index 6, but gives -1 in an empty
    // string. An empty search text matches at its start index up to the length, so 6 succeeds and
    // 7 fails. FindOneOf needs a character to look for and gives -1 for an empty or null set.
    const struct {
        const char* name;
        int result;
        int expected;
    } cases[] = {
        {"Find('c')", abc.Find('c'), 2},
        {"Find('z')", abc.Find('z'), -1},
        {"Find('\\0')", abc.Find('\0'), 6},
        {"empty Find('\\0')", empty.Find('\0'), -1},
        {"Find('a', 1)", abc.Find('a', 1), 3},
        {"Find('c', 6)", abc.Find('c', 6), -1},
        {"Find('c', 5)", abc.Find('c', 5), 5},
        {"Find(\"bc\")", abc.Find("bc"), 1},
        {"Find(\"\")", abc.Find(""), 0},
        {"Find(null)", abc.Find(static_cast<const char*>(nullptr)), 0},
        {"Find(\"bc\", 2)", abc.Find("bc", 2), 4},
        {"Find(\"\", 6)", abc.Find("", 6), 6},
        {"Find(\"\", 7)", abc.Find("", 7), -1},
        {"Find(\"cab\", 3)", abc.Find("cab", 3), -1},
        {"ReverseFind('a')", abc.ReverseFind('a'), 3},
        {"ReverseFind('\\0')", abc.ReverseFind('\0'), 6},
        {"ReverseFind('z')", abc.ReverseFind('z'), -1},
        {"FindOneOf(\"xc\")", abc.FindOneOf("xc"), 2},
        {"FindOneOf(\"\")", abc.FindOneOf(""), -1},
        {"FindOneOf(null)", abc.FindOneOf(nullptr), -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.result, c.expected) << c.name;
}

TEST(CStringFind, SearchesStopAtTheFirstZeroByte) {
    // The text after the zero byte belongs to the string but is out of reach for these searches:
    // "d" at index 4 is not found.
    CString s("ab\0cd", 5);
    EXPECT_EQ(s.Find('d'), -1);
    EXPECT_EQ(s.Find("cd"), -1);
    EXPECT_EQ(s.Find('\0'), 2);
}

// ---------------------------------------------------------------------------------------
// Modification

TEST(CStringModify, CaseMappingTouchesOnlyAsciiLettersAndReverseStopsAtZero) {
    // The characters "[", "`" and "{" directly adjoin the ranges of the ASCII letters, so a range
    // that is one too wide would change them. The two high bytes must stay as they are.
    CString s("aZ09[`{\xE9\xC9!");
    CString shared(s);
    s.MakeUpper();
    EXPECT_STREQ(s, "AZ09[`{\xE9\xC9!");
    EXPECT_STREQ(shared, "aZ09[`{\xE9\xC9!");
    s.MakeLower();
    EXPECT_STREQ(s, "az09[`{\xE9\xC9!");

    CString r("abc\0de", 6);
    r.MakeReverse();
    // Three bytes are reversed up to the zero; the rest and the length of 6 stay.
    EXPECT_EQ(Bytes(r), std::string("cba\0de", 6));
}

TEST(CStringModify, Utf8CaseMappingRewritesAPrivateCopyInPlace) {
    CString s("\xC3\xA9t\xC3\xA9 ok");
    CString shared(s);
    // Both accented letters change only their second byte, from A9 to 89. The length therefore
    // stays 8 and the text can be rewritten in place once it is private.
    s.MakeUpperUTF8();
    EXPECT_STREQ(s, "\xC3\x89T\xC3\x89 OK");
    EXPECT_EQ(s.GetLength(), 8);
    EXPECT_STREQ(shared, "\xC3\xA9t\xC3\xA9 ok");
    s.MakeLowerUTF8();
    EXPECT_STREQ(s, "\xC3\xA9t\xC3\xA9 ok");

    CString empty;
    // Nothing may be written here, because the buffer is the empty text shared by all strings.
    empty.MakeUpperUTF8();
    EXPECT_EQ(Text(empty), _afxPchNil);
}

TEST(CStringReplace, TextReplacementCountsNonOverlappingMatchesAndNeverRescansInsertedText) {
    // In "aaa" the match at 0 uses two characters and the search resumes at 2, which gives one
    // replacement. Replacing "a" by "aa" ends after two because inserted text is skipped. An empty
    // or null search text matches nothing, and a null replacement deletes.
    const struct {
        const char* text;
        const char* from;
        const char* to;
        int count;
        const char* expected;
    } cases[] = {
        {"aaa", "aa", "b", 1, "ba"},        {"aa", "a", "aa", 2, "aaaa"}, {"abcabc", "bc", "", 2, "aa"},
        {"abcabc", "bc", nullptr, 2, "aa"}, {"abc", "", "x", 0, "abc"},   {"abc", nullptr, "x", 0, "abc"},
        {"abc", "z", "x", 0, "abc"},        {"abc", "abc", "", 1, ""},    {"a.b.c", ".", "::", 2, "a::b::c"},
    };
    for (const auto& c : cases) {
        CString s(c.text);
        EXPECT_EQ(s.Replace(c.from, c.to), c.count) << c.text << " " << (c.from ? c.from : "null");
        EXPECT_STREQ(s, c.expected);
        EXPECT_EQ(s.GetLength(), static_cast<int>(std::strlen(c.expected)));
    }
}

TEST(CStringReplace, TextReplacementWorksInEveryZeroSeparatedSegmentWithoutClobberingTheNext) {
    // Three matches lie in three segments. Each grows the text by 2, from 7 to 13 bytes, so the
    // later segments have to move as well; the replacement back takes the same 6 bytes away.
    CString s("xa\0ax\0a", 7);
    EXPECT_EQ(s.Replace("a", "bbb"), 3);
    EXPECT_EQ(Bytes(s), std::string("xbbb\0bbbx\0bbb", 13));

    EXPECT_EQ(s.Replace("bbb", "c"), 3);
    EXPECT_EQ(Bytes(s), std::string("xc\0cx\0c", 7));
}

TEST(CStringReplace, ReplacingInASharedStringLeavesTheSharersAndCopiesTheWholeOldText) {
    // A long shared heap text that shrinks: the private copy must hold the old length.
    CString original = Filled(1000, 'a') + Filled(1000, 'b');
    CString shared(original);
    EXPECT_EQ(shared.Replace("a", ""), 1000);
    EXPECT_EQ(shared, Filled(1000, 'b'));
    EXPECT_EQ(original.GetLength(), 2000);
    // The string that was edited has left the buffer, so original is its only holder.
    EXPECT_EQ(Refs(original), 1);

    CString small("aaaaa");
    CString copy(small);
    EXPECT_EQ(copy.Replace("aaaaa", ""), 1);
    EXPECT_EQ(copy.GetLength(), 0);
    EXPECT_STREQ(small, "aaaaa");
    // The replacement leaves nothing of the copy's text; the shared empty text must still begin
    // with its terminator afterwards.
    EXPECT_EQ(_afxInitData.text[0], '\0');
}

TEST(CStringReplace, ArgumentsPointingIntoTheStringItselfAreRead) {
    CString inPlace("abcabc");
    // The room for 40 lets the result of ten characters be built without a new buffer, so the
    // replacement text lies in the memory being rewritten.
    inPlace.GetBuffer(40);
    EXPECT_EQ(inPlace.Replace("c", Text(inPlace) + 3), 2); // the first replacement overwrites "abc"
    EXPECT_STREQ(inPlace, "ababcababc");

    CString heap = Filled(800, 'z') + "bc";
    // The search text is the string's own last two characters. The 802 characters grow to 804,
    // beyond the exact heap buffer, so the search text must stay readable until the old buffer is
    // no longer needed.
    EXPECT_EQ(heap.Replace(Text(heap) + 800, "bcbc"), 1); // grows: the old buffer is freed
    EXPECT_EQ(heap, Filled(800, 'z') + "bcbc");
}

TEST(CStringReplace, CharacterReplacementCoversZeroBytesAndSkipsEqualCharacters) {
    CString s("a\0a", 3);
    CString shared(s);
    // Replacing a character by itself counts nothing and makes no private copy, so both strings
    // still share the buffer.
    EXPECT_EQ(s.Replace('a', 'a'), 0);
    EXPECT_EQ(Refs(shared), 2);
    // The character form goes by the length, so it also reaches the zero byte that ends the text
    // searches.
    EXPECT_EQ(s.Replace('\0', 'b'), 1);
    EXPECT_STREQ(s, "aba");
    EXPECT_EQ(Bytes(shared), std::string("a\0a", 3));
}

TEST(CStringModify, RemoveDeleteAndInsertClampTheirArguments) {
    // Remove returns how many characters it took out, while Delete and Insert return the new
    // length. A negative index counts as 0. An index past the end makes Insert append and Delete
    // do nothing.
    const struct {
        const char* name;
        const char* text;
        std::function<int(CString&)> edit;
        int result;
        const char* expected;
    } cases[] = {
        {"Remove('l')", "hello", [](CString& s) { return s.Remove('l'); }, 2, "heo"},
        {"Remove('z')", "hello", [](CString& s) { return s.Remove('z'); }, 0, "hello"},
        {"Delete(-3,1)", "abc", [](CString& s) { return s.Delete(-3, 1); }, 2, "bc"},
        {"Delete(5,1)", "abc", [](CString& s) { return s.Delete(5, 1); }, 3, "abc"},
        {"Delete(1)", "abc", [](CString& s) { return s.Delete(1); }, 2, "ac"},
        {"Delete(1,0)", "abc", [](CString& s) { return s.Delete(1, 0); }, 3, "abc"},
        {"Delete(1,50)", "abc", [](CString& s) { return s.Delete(1, 50); }, 1, "a"},
        {"Insert(99,'x')", "ab", [](CString& s) { return s.Insert(99, 'x'); }, 3, "abx"},
        {"Insert(1,'x')", "ab", [](CString& s) { return s.Insert(1, 'x'); }, 3, "axb"},
        {"Insert(-1,\"xy\")", "ab", [](CString& s) { return s.Insert(-1, "xy"); }, 4, "xyab"},
        {"Insert(1,\"\")", "ab", [](CString& s) { return s.Insert(1, ""); }, 2, "ab"},
        {"Insert(1,null)", "ab", [](CString& s) { return s.Insert(1, nullptr); }, 2, "ab"},
        {"Insert into empty", "", [](CString& s) { return s.Insert(0, "xyz"); }, 3, "xyz"},
    };
    for (const auto& c : cases) {
        CString s(c.text);
        // A second holder makes each edit start on a shared buffer; the last check of the pass
        // shows that this holder kept the old text.
        CString shared(s);
        EXPECT_EQ(c.edit(s), c.result) << c.name;
        EXPECT_STREQ(s, c.expected) << c.name;
        EXPECT_EQ(s.GetLength(), static_cast<int>(std::strlen(c.expected))) << c.name;
        EXPECT_STREQ(shared, c.text) << c.name;
    }
}

TEST(CStringModify, InsertingAZeroByteOrItsOwnTextGrowsTheLength) {
    CString s("ab");
    EXPECT_EQ(s.Insert(1, '\0'), 3);
    EXPECT_EQ(Bytes(s), std::string("a\0b", 3));

    CString roomy("abcd");
    roomy.GetBuffer(20);
    // The tail "cd" moves from index 2 to 6 to open a gap for four characters. The second half of
    // the source moves with it and has to be read from its new place.
    EXPECT_EQ(roomy.Insert(2, Text(roomy)), 8); // in place: the source moves under the insertion
    EXPECT_STREQ(roomy, "ababcdcd");

    CString heap = Filled(400, 'a') + Filled(400, 'b');
    // The whole text is inserted into its own middle, which doubles the 800 characters and needs a
    // larger buffer.
    EXPECT_EQ(heap.Insert(400, Text(heap)), 1600); // grows: the source buffer is freed
    EXPECT_EQ(heap, Filled(400, 'a') + Filled(400, 'a') + Filled(400, 'b') + Filled(400, 'b'));
}

TEST(CStringTrim, TrimsRemoveLeadingOrTrailingRuns) {
    // Without an argument the trims remove blanks, tabs, line ends, vertical tabs and form feeds.
    // An empty or null set names no character and removes nothing, so it must not be taken for the
    // form without an argument.
    const struct {
        const char* name;
        const char* text;
        std::function<void(CString&)> trim;
        const char* expected;
    } cases[] = {
        {"TrimLeft()", " \t\n\v\f\rab ", [](CString& s) { s.TrimLeft(); }, "ab "},
        {"TrimRight()", " ab \t\n\v\f\r", [](CString& s) { s.TrimRight(); }, " ab"},
        {"TrimRight() spaces", "  ", [](CString& s) { s.TrimRight(); }, ""},
        {"TrimRight() inner", "a b", [](CString& s) { s.TrimRight(); }, "a b"},
        {"TrimLeft(ch)", "xxaxb", [](CString& s) { s.TrimLeft('x'); }, "axb"},
        {"TrimRight(ch)", "bxaxx", [](CString& s) { s.TrimRight('x'); }, "bxa"},
        {"TrimLeft(set)", "xyxzab", [](CString& s) { s.TrimLeft("xy"); }, "zab"},
        {"TrimLeft(\"\")", "  ab", [](CString& s) { s.TrimLeft(""); }, "  ab"},
        {"TrimLeft(null)", "  ab", [](CString& s) { s.TrimLeft(static_cast<const char*>(nullptr)); }, "  ab"},
        {"TrimRight(set)", "abyxy", [](CString& s) { s.TrimRight("xy"); }, "ab"},
        {"TrimRight(\"\")", "ab  ", [](CString& s) { s.TrimRight(""); }, "ab  "},
        {"TrimLeft() all", "   ", [](CString& s) { s.TrimLeft(); }, ""},
    };
    for (const auto& c : cases) {
        CString s(c.text);
        CString shared(s);
        c.trim(s);
        EXPECT_STREQ(s, c.expected) << c.name;
        EXPECT_EQ(s.GetLength(), static_cast<int>(std::strlen(c.expected))) << c.name;
        EXPECT_STREQ(shared, c.text) << c.name;
    }
}

TEST(CStringTrim, TrimmingLeadingZeroBytesStopsAtTheLength) {
    CString s("\0\0a", 3);
    s.TrimLeft('\0');
    EXPECT_STREQ(s, "a");
    EXPECT_EQ(s.GetLength(), 1);
    CString zeros("\0\0", 2);
    // The terminator is also a zero byte and would match, so only the length ends the run here.
    zeros.TrimLeft('\0');
    EXPECT_EQ(zeros.GetLength(), 0);
}

// ---------------------------------------------------------------------------------------
// Buffer control

TEST(CStringBuffer, GetBufferReturnsPrivateRoomAndReleaseBufferSetsTheLength) {
    CString s("abc");
    CString shared(s);
    // Asking for the buffer makes it private and enlarges it from 4 to 32, keeping the text and
    // its length.
    char* buffer = s.GetBuffer(20);
    EXPECT_NE(buffer, Text(shared));
    EXPECT_EQ(Capacity(s), 32);
    EXPECT_EQ(s.GetLength(), 3);
    // Writing through the pointer does not change the stored length. ReleaseBuffer without an
    // argument measures the text up to its terminator and sets the length to 11.
    std::strcpy(buffer, "longer text");
    s.ReleaseBuffer();
    EXPECT_STREQ(s, "longer text");
    EXPECT_EQ(s.GetLength(), 11);
    EXPECT_STREQ(shared, "abc");

    // Room that suffices is handed back as it is.
    EXPECT_EQ(s.GetBuffer(5), buffer);
    s.ReleaseBuffer(4);
    EXPECT_STREQ(s, "long");

    // A copy taken while writing shares; ReleaseBuffer gives the writer its own copy.
    buffer = s.GetBuffer(0);
    CString between(s);
    buffer[0] = 'L';
    s.ReleaseBuffer(2);
    EXPECT_STREQ(s, "Lo");
    // The capital L was written while both strings were on one buffer, so it shows in both. Only
    // the cut to two characters is made on the writer's own copy.
    EXPECT_STREQ(between, "Long");
}

TEST(CStringBuffer, ReleaseBufferKeepsTheLengthWithinTheBuffer) {
    CString s;
    char* buffer = s.GetBuffer(5);
    ASSERT_EQ(Capacity(s), 8);
    // All eight characters of the capacity are filled, so measuring the length has to stop at the
    // capacity instead of searching on for a terminator.
    std::memcpy(buffer, "abcdefgh", 8); // all the room, no terminator of its own
    s.ReleaseBuffer();
    EXPECT_STREQ(s, "abcdefgh");
    // A length beyond the capacity is cut down to it.
    s.ReleaseBuffer(100);
    EXPECT_EQ(s.GetLength(), 8);
}

TEST(CStringBuffer, GetBufferSetLengthSetsTheLengthAndTerminates) {
    CString s("abcdef");
    char* buffer = s.GetBufferSetLength(3);
    EXPECT_EQ(s.GetLength(), 3);
    EXPECT_STREQ(buffer, "abc");
    // Growing the length does not define the added characters, so only length and capacity are
    // checked.
    s.GetBufferSetLength(40);
    EXPECT_EQ(s.GetLength(), 40);
    EXPECT_EQ(Capacity(s), 64);
}

TEST(CStringBuffer, ALockedBufferIsCopiedInsteadOfSharedUntilUnlocked) {
    CString s("abc");
    CString shared(s);
    // Locking first takes the string off the shared buffer, then marks its own buffer with -1. The
    // address stays fixed until it is unlocked.
    char* buffer = s.LockBuffer();
    EXPECT_NE(buffer, Text(shared));
    EXPECT_EQ(Refs(s), -1);
    EXPECT_EQ(Refs(shared), 1);

    // Copying and assigning both duplicate the text, because a second holder could not be counted
    // while the count is -1.
    CString copy(s);
    CString assigned;
    assigned = s;
    EXPECT_NE(Text(copy), buffer);
    EXPECT_NE(Text(assigned), buffer);
    EXPECT_STREQ(copy, "abc");
    EXPECT_STREQ(assigned, "abc");

    s.Empty(); // a locked string empties in place
    EXPECT_EQ(Text(s), buffer);
    EXPECT_EQ(s.GetLength(), 0);

    s.UnlockBuffer();
    // Unlocking restores a count of 1, and copies share the buffer again.
    EXPECT_EQ(Refs(s), 1);
    CString sharedAgain(s);
    EXPECT_EQ(Text(sharedAgain), buffer);

    CString empty;
    // An empty string has no buffer of its own to lock, and unlocking must not turn the -1 of the
    // shared empty text into an ordinary count.
    empty.LockBuffer();
    empty.UnlockBuffer();
    EXPECT_EQ(_afxInitData.header.nRefs, -1);
}

TEST(CStringBuffer, DestroyingALockedStringFreesItsBuffer) {
    const void* unit;
    {
        CString s("abcdefghij");
        unit = s.GetData();
        // The string is destroyed while its count is -1, the same mark that keeps the shared empty
        // text from being freed. Its buffer must still go back to the pool.
        s.LockBuffer();
    }
    CString next("0123456789");
    // Ten characters take the same pool class, so getting the same unit shows that it was
    // returned.
    EXPECT_EQ(static_cast<const void*>(next.GetData()), unit);
}

TEST(CStringBuffer, EmptyReleasesAnUnlockedBuffer) {
    CString s("abc");
    s.Empty();
    EXPECT_EQ(Text(s), _afxPchNil);
}

// ---------------------------------------------------------------------------------------
// Formatting and resources

namespace {

// Opaque to the compiler, which would otherwise warn about the null argument it can see.
const char* volatile kNullText = nullptr;

// Builds the expected text with the C library's formatter; the attribute has the compiler check
// the arguments against the format.
std::string Printf(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Printf(const char* format, ...) {
    va_list args;
    va_start(args, format);
    // The measuring pass uses up args, so the writing pass needs a copy taken beforehand.
    va_list again;
    va_copy(again, args);
    std::string out(static_cast<size_t>(std::vsnprintf(nullptr, 0, format, args)), '\0');
    // The size includes the terminator, which lands on the one that std::string keeps behind its
    // last character.
    std::vsnprintf(out.data(), out.size() + 1, format, again);
    va_end(again);
    va_end(args);
    return out;
}

} // namespace

TEST(CStringFormat, ANewStringGetsTheEstimatedCapacity) {
    // The capacity follows the estimate and not the result, so "7" gets 32. "[%40d]" is counted as
    // 42 characters and "%*d" takes its width of 50 from the arguments; both land in the class of
    // 64. A null entry for the expected text means that only length and capacity are checked.
    const struct {
        const char* name;
        std::function<void(CString&)> format;
        const char* expected;
        int capacity;
    } cases[] = {
        {"%d", [](CString& s) { s.Format("%d", 7); }, "7", 32},
        {"%s empty", [](CString& s) { s.Format("%s", ""); }, "", 4},
        {"%s null", [](CString& s) { s.Format("%s", kNullText); }, "(null)", 8},
        {"%c", [](CString& s) { s.Format("%c", 'q'); }, "q", 4},
        {"%#x", [](CString& s) { s.Format("%#x", 255); }, "0xff", 64}, // 2 + 32
        {"%40d", [](CString& s) { s.Format("[%40d]", 1); }, nullptr, 64},
        {"%.2f", [](CString& s) { s.Format("%.2f", 3.14159); }, "3.14", 16}, // measured at 8 places: 10
        {"%g", [](CString& s) { s.Format("%g", 0.5); }, "0.5", 128},
        {"%-5s|", [](CString& s) { s.Format("%-5s|", "ab"); }, "ab   |", 8},
        {"%.2s", [](CString& s) { s.Format("%.2s", "abcdef"); }, "ab", 4},
        {"%*d", [](CString& s) { s.Format("%*d", 50, 1); }, nullptr, 64},
        {"100%%", [](CString& s) { s.Format("100%%"); }, "100%", 4},
        {"empty", [](CString& s) { s.Format("%s", ""); }, "", 4},
    };
    for (const auto& c : cases) {
        CString s;
        c.format(s);
        if (c.expected != nullptr) {
            EXPECT_STREQ(s, c.expected) << c.name;
        }
        EXPECT_EQ(s.GetLength(), static_cast<int>(std::strlen(s))) << c.name;
        EXPECT_EQ(Capacity(s), c.capacity) << c.name;
    }

    CString empty;
    const char* emptyFormat = "";
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-security"
    // With an empty format there is nothing to estimate, and the result is the shared empty text,
    // unlike "%s" with an empty argument, which gets a buffer of 4.
    empty.Format(emptyFormat);
#pragma GCC diagnostic pop
    EXPECT_EQ(Text(empty), _afxPchNil);
}

TEST(CStringFormat, ResultsTheEstimateDoesNotCoverAreWrittenInFull) {
    long long big = 1234567890123456789LL;
    size_t size = 18446744073709551615UL;
    std::string longText(900, 'w');
    // The expected texts come from the C library. "%.1000e" of 1.0 yields 1006 characters and
    // "%+.800d" yields 801, both beyond the largest pool.
    const struct {
        const char* name;
        std::function<void(CString&)> format;
        std::string expected;
    } cases[] = {
        // Conversions the estimate does not count.
        {"%lld", [&](CString& s) { s.Format("%lld", big); }, Printf("%lld", big)},
        {"%zu", [&](CString& s) { s.Format("n=%zu!", size); }, Printf("n=%zu!", size)},
        {"%lld then %s", [&](CString& s) { s.Format("%lld %s", big, "tail"); }, Printf("%lld %s", big, "tail")},
        {"%E", [&](CString& s) { s.Format("%E|%s", 1e300, "x"); }, Printf("%E|%s", 1e300, "x")},
        {"%Lf", [&](CString& s) { s.Format("%Lf", 1e300L); }, Printf("%Lf", 1e300L)},
        // Counted conversions whose estimate falls short, into a heap buffer.
        {"%.1000e", [&](CString& s) { s.Format("%.1000e", 1.0); }, Printf("%.1000e", 1.0)},
        {"%+.800d", [&](CString& s) { s.Format("%+.800d", 5); }, Printf("%+.800d", 5)},
        {"%lld%s heap", [&](CString& s) { s.Format("%lld%s", big, longText.c_str()); },
         Printf("%lld%s", big, longText.c_str())},
    };
    for (const auto& c : cases) {
        CString s;
        c.format(s);
        // The whole contents are compared, so a result cut off at the estimated size would fail.
        EXPECT_EQ(Bytes(s), c.expected) << c.name;
        EXPECT_LE(s.GetLength(), Capacity(s)) << c.name;
    }
}

TEST(CStringFormat, FormattingReusesAnOwnedBufferAndMayReadItsOwnText) {
    CString s("abc");
    s.GetBuffer(100);
    const char* buffer = s;
    s.Format("%d", 42);
    EXPECT_STREQ(s, "42");
    // The 128 characters of room cover the estimate for a number, so the buffer is written in
    // place.
    EXPECT_EQ(Text(s), buffer);

    s = "abc";
    // Both arguments point into the buffer that receives the result, so the new text must be
    // complete before the old one is overwritten.
    s.Format("%s-%s", Text(s), Text(s) + 1);
    EXPECT_STREQ(s, "abc-bc");
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-security"
    s.Format(Text(s)); // the format is the string itself
#pragma GCC diagnostic pop
    EXPECT_STREQ(s, "abc-bc");

    CString shared("xyz");
    CString copy(shared);
    // The argument lies in a buffer with two holders: it has to be read there while the result
    // goes to a buffer of the copy's own.
    copy.Format("%s!", Text(copy));
    EXPECT_STREQ(copy, "xyz!");
    EXPECT_STREQ(shared, "xyz");
}

TEST(CStringResource, FormatByIdAndLoadStringLeaveAZeroLengthText) {
    CString s("before");
    // The unsigned first argument selects the overload that takes a resource id instead of a
    // format text.
    s.Format(5u, 1, 2);
    EXPECT_EQ(s.GetLength(), 0);
    EXPECT_STREQ(s, "");

    CString t("before");
    const char* buffer = t;
    EXPECT_EQ(t.LoadString(5), FALSE);
    EXPECT_EQ(t.GetLength(), 0);
    EXPECT_EQ(Text(t), buffer); // the owned buffer is kept

    char text[4] = "abc";
    // The caller's array is terminated even though no characters are loaded, so it does not keep
    // its old text.
    EXPECT_EQ(AfxLoadString(5, text, sizeof(text)), 0);
    EXPECT_EQ(text[0], '\0');
}

// ---------------------------------------------------------------------------------------
// Element hooks

TEST(CStringElements, HooksConstructDestroyAndAssignArrays) {
    // Raw aligned memory has no strings in it and gets no automatic destruction, so the hooks
    // alone begin and end the elements' lives.
    alignas(CString) unsigned char raw[3 * sizeof(CString)];
    // Non-zero bytes make sure that construction does not depend on memory that happens to be
    // cleared.
    std::memset(raw, 0xAB, sizeof(raw));
    CString* elements = reinterpret_cast<CString*>(raw);
    ConstructElements(elements, 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Text(elements[i]), _afxPchNil);

    CString source[3] = {"one", "two", ""};
    // Copying assigns to elements that already exist, so it relies on the construction above. Each
    // copy shares its source's buffer, hence the count of 2.
    CopyElements(elements, source, 3);
    EXPECT_STREQ(elements[1], "two");
    EXPECT_EQ(Refs(source[0]), 2);
    // Ends the elements in the raw memory and drops their share of the buffers; the source array
    // is destroyed by itself at the end of the scope.
    DestructElements(elements, 3);
    EXPECT_EQ(Refs(source[0]), 1);
}
