#include "core/strblock.h"
#include "core/strcore.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

int Refs(const CString& s) { return s.GetData()->nRefs; }
int Capacity(const CString& s) { return s.GetData()->nAllocLength; }
std::string Bytes(const CString& s) {
    return std::string(static_cast<const char*>(s), static_cast<size_t>(s.GetLength()));
}
uintptr_t Address(const CString& s) { return reinterpret_cast<uintptr_t>(static_cast<const char*>(s)); }

// Texts of every length from 1 to 800, the pools' capacities and the block strings' longest
// (767) among them.
std::vector<std::string> TextsOfEveryLength() {
    std::vector<std::string> texts;
    for (int length = 1; length <= 800; ++length) {
        std::string text(static_cast<size_t>(length), 'a');
        for (int i = 0; i < length; ++i)
            text[static_cast<size_t>(i)] = static_cast<char>('a' + (length + i) % 26);
        texts.push_back(text);
    }
    return texts;
}

} // namespace

TEST(CStringBlockScope, StringsMadeInsideLieSideBySideAndReadAsThoseMadeOutside) {
    const std::vector<std::string> texts = TextsOfEveryLength();
    std::vector<CString> outside, inside;
    for (const std::string& text : texts)
        outside.emplace_back(text.data(), static_cast<int>(text.size()));
    {
        CStringBlockScope scope(1 << 20);
        for (const std::string& text : texts)
            inside.emplace_back(text.data(), static_cast<int>(text.size()));
    }
    ASSERT_EQ(inside.size(), outside.size());
    for (size_t i = 0; i < texts.size(); ++i) {
        SCOPED_TRACE(i + 1);
        EXPECT_EQ(Bytes(inside[i]), texts[i]);
        EXPECT_EQ(Bytes(inside[i]), Bytes(outside[i]));
        EXPECT_EQ(inside[i][inside[i].GetLength()], '\0');
        EXPECT_EQ(Refs(inside[i]), 1);
        // A block string has room for its text (one more where the length is a pool's size); from
        // 768 characters on strings are made as outside.
        EXPECT_GE(Capacity(inside[i]), inside[i].GetLength());
        EXPECT_LE(Capacity(inside[i]), inside[i].GetLength() + 1);
        if (i + 1 >= 768) {
            EXPECT_EQ(Capacity(inside[i]), Capacity(outside[i]));
        }
    }
    // The short strings follow each other in one block.
    for (size_t i = 1; i < 20; ++i)
        EXPECT_EQ(Address(inside[i]) - Address(inside[i - 1]), CStringBlockScope::UnitBytes(static_cast<int>(i))) << i;
}

TEST(CStringBlockScope, BlockStringsShareCopyOnWriteGrowAndOutliveTheirScopeAndNeighbours) {
    CString kept, shared, grown, changed;
    {
        std::vector<CString> cells;
        {
            CStringBlockScope scope(64);
            // More than the first block holds: later blocks are made as needed.
            for (int i = 0; i < 2000; ++i)
                cells.emplace_back(std::to_string(i * 7919).c_str());
        }
        kept = cells[1500];
        EXPECT_EQ(Refs(cells[1500]), 2);
        shared = cells[3];
        changed = cells[3];
        changed.MakeUpper();
        changed.SetAt(0, 'Q');
        EXPECT_EQ(Bytes(shared), "23757");
        EXPECT_EQ(Bytes(changed), "Q3757");
        grown = cells[10];
        grown += "-and-a-longer-tail-than-the-block-gave-it";
        EXPECT_EQ(Bytes(cells[10]), "79190");
        // Written in place where it is the only holder and the text fits.
        cells[20].MakeReverse();
        EXPECT_EQ(Bytes(cells[20]), "083851");
        cells[21] = "x";
        cells[22].Empty();
        EXPECT_EQ(Bytes(cells[21]), "x");
    }
    // The cells are gone; the strings that shared theirs keep their text.
    EXPECT_EQ(Bytes(kept), std::to_string(1500 * 7919));
    EXPECT_EQ(Refs(kept), 1);
    EXPECT_EQ(Bytes(shared), "23757");
    EXPECT_EQ(Bytes(grown), "79190-and-a-longer-tail-than-the-block-gave-it");
    kept.GetBufferSetLength(3);
    EXPECT_EQ(Bytes(kept), std::to_string(1500 * 7919).substr(0, 3));
}

TEST(CStringBlockScope, AnInnerScopeAddsNothingAndStringsAfterTheScopeComeFromThePools) {
    CString inner, after;
    {
        CStringBlockScope outer(4096);
        CString first("first");
        {
            CStringBlockScope nested(1 << 24);
            inner = CString("second");
        }
        // Still the outer scope's block, right behind the first.
        EXPECT_EQ(Address(inner) - Address(first), CStringBlockScope::UnitBytes(5));
    }
    after = CString("after");
    EXPECT_EQ(Capacity(after), 8);
    EXPECT_EQ(Bytes(inner), "second");
}

namespace {

// Texts of the lengths where the ways of making strings part: none, the shortest, around the
// pools' capacities, the longest block string and beyond. Lower-case letters and a zero byte
// inside each show what upper-casing does and that the whole span counts.
std::vector<std::string> TextsAtTheEdges() {
    std::vector<std::string> texts;
    for (int length : {0, 1, 2, 3, 4, 5, 7, 8, 9, 15, 16, 17, 31, 32, 33, 511, 512, 513, 766, 767, 768, 769, 800}) {
        std::string text;
        for (int i = 0; i < length; ++i)
            text += static_cast<char>(i % 3 == 0 ? 'a' + i % 26 : 'A' + i % 26);
        if (length > 6) text[static_cast<size_t>(length) / 2] = '\0';
        texts.push_back(text);
    }
    return texts;
}

CString Made(const std::string& text, bool upper) {
    CString made;
    upper ? CStringBlockScope::MakeUpperText(made, text.data(), static_cast<int>(text.size()))
          : CStringBlockScope::MakeText(made, text.data(), static_cast<int>(text.size()));
    return made;
}

} // namespace

TEST(CStringBlockScope, TextsMadeInPlaceAreTheStringsTheConstructorAndMakeUpperMake) {
    for (const bool inScope : {false, true}) {
        for (const bool upper : {false, true}) {
            std::vector<CString> made, constructed;
            {
                std::unique_ptr<CStringBlockScope> scope;
                if (inScope) scope = std::make_unique<CStringBlockScope>(4096);
                for (const std::string& text : TextsAtTheEdges()) {
                    made.push_back(Made(text, upper));
                    constructed.emplace_back(text.data(), static_cast<int>(text.size()));
                    if (upper) constructed.back().MakeUpper();
                }
            }
            for (size_t i = 0; i < made.size(); ++i) {
                SCOPED_TRACE(testing::Message() << "in scope " << inScope << ", upper " << upper << ", text " << i);
                EXPECT_EQ(Bytes(made[i]), Bytes(constructed[i]));
                EXPECT_EQ(made[i][made[i].GetLength()], '\0');
                EXPECT_EQ(Capacity(made[i]), Capacity(constructed[i]));
                EXPECT_EQ(Refs(made[i]), made[i].IsEmpty() ? -1 : 1);
            }
        }
    }
    // Upper-casing stops at the first zero byte, as MakeUpper's does.
    const std::string mixed("ab\0cd", 5);
    EXPECT_EQ(Bytes(Made(mixed, true)), std::string("AB\0cd", 5));
}

TEST(CStringBlockScope, DestroyingStringsFreesWhatTheirDestructorsWouldAndSparesSharedTexts) {
    // Raw room for strings, as a table keeps them: made in place, ended by DestroyStrings.
    constexpr size_t COUNT = 12;
    alignas(CString) unsigned char room[COUNT * sizeof(CString)];
    auto* strings = reinterpret_cast<CString*>(room);
    for (size_t i = 0; i < COUNT; ++i)
        new (&strings[i]) CString();
    CString keptBlock, keptPool, keptHeap, keptNeighbour;
    const std::string longText(900, 'h');
    {
        CStringBlockScope first(64);
        CStringBlockScope::MakeText(strings[0], "one", 3);
        CStringBlockScope::MakeText(strings[1], "two", 3);
        CStringBlockScope::MakeText(strings[2], "three", 5);
        // A neighbour kept outside holds the block after the others are gone.
        keptNeighbour = CString("neighbour");
    }
    {
        CStringBlockScope second(64);
        CStringBlockScope::MakeText(strings[3], "four", 4);
        CStringBlockScope::MakeText(strings[4], "five", 4);
    }
    CStringBlockScope::MakeText(strings[5], "pooled", 6);
    CStringBlockScope::MakeText(strings[6], longText.data(), static_cast<int>(longText.size()));
    // strings[7] stays empty; 8 shares 3's buffer; 9 to 11 are shared with strings kept outside.
    strings[8] = strings[3];
    strings[9] = strings[1];
    keptBlock = strings[9];
    strings[10] = CString("pool kept");
    keptPool = strings[10];
    strings[11] = strings[6];
    keptHeap = strings[11];
    EXPECT_EQ(Refs(strings[3]), 2);
    EXPECT_EQ(Refs(keptBlock), 3);

    CStringBlockScope::DestroyStrings(strings, COUNT);

    // What is kept reads as it did and holds its buffer alone; the sanitizer build finds a
    // block freed too early (the reads below) or never (the leak check at exit).
    EXPECT_EQ(Bytes(keptBlock), "two");
    EXPECT_EQ(Refs(keptBlock), 1);
    EXPECT_EQ(Bytes(keptPool), "pool kept");
    EXPECT_EQ(Refs(keptPool), 1);
    EXPECT_EQ(Bytes(keptHeap), longText);
    EXPECT_EQ(Refs(keptHeap), 1);
    EXPECT_EQ(Bytes(keptNeighbour), "neighbour");
    keptBlock += " and more";
    EXPECT_EQ(Bytes(keptBlock), "two and more");
}
