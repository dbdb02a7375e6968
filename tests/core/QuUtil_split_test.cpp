// CUtil::SplitString over a bitmap font whose every character is 10 pixels wide, so that a
// text of n characters measures 10n.
#include "core/QuUtil.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ImageWriters.h"
#include "app/Quorin.h"
#include "app/QuorinLua.h"
#include "core/QuDimm.h"
#include "core/QuDimmPrivate.h"
#include "video/QuVidFont.h"

namespace {

constexpr int TYPE_BAM = 1000;
// Wider than the 110 pixels of the longest text here, so calls that pass it break by width and
// line breaks alone.
constexpr int NO_BALANCE = 65535;

class SplitStringTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The Lua state outlives the test, since TearDown leaves g_lua alone; later tests in the
        // same process reuse it.
        if (g_lua == nullptr) {
            ASSERT_EQ(bootstrapLua(), LUA_OK);
        }
        dimmResetForTests();
        g_pQuorin = &m_application;
        CBamWriter bam;
        bam.SetPalette({0x00FF00, 0xFFFFFF});
        CBamFrame frame;
        frame.width = 10;
        frame.height = 12;
        frame.pixels.assign(120, 1);
        bam.AddFrame(frame);
        // All 127 sequences show frame 0, so whichever one a character selects, its width stays
        // 10.
        for (int sequence = 0; sequence < 127; ++sequence)
            bam.AddCycle({0});
        const CImageBytes bytes = bam.Build();
        CRes* res = dimmGetResObject(CResRef("FIXED10"), TYPE_BAM, true);
        dimmServiceFromMemory(res, const_cast<unsigned char*>(bytes.data()), static_cast<int>(bytes.size()), false,
                              true);
        m_font.SetResRef(CResRef("FIXED10"), 0);
        ASSERT_NE(m_font.GetCellFont(), nullptr);
        // The widths in the tests below stand for character counts only if this holds, so a wrong
        // font setup stops here instead of showing up as odd line breaks.
        ASSERT_EQ(m_font.GetStringLength("abc", 0), 30);
    }
    void TearDown() override {
        dimmResetForTests();
        g_pQuorin = nullptr;
    }

    // Splits into maxLines lines and returns the count with the lines.
    std::pair<int, std::vector<std::string>> Split(const char* text, int maxWidth, int maxLines,
                                                   BOOL breakAnywhere = FALSE, BOOL cutAtLastBreak = FALSE,
                                                   int balanceWidth = NO_BALANCE) {
        // Exactly maxLines strings, empty at first: a line that SplitString does not fill comes
        // back as "", which is why expected lists are padded to maxLines.
        std::vector<CString> lines(static_cast<size_t>(maxLines));
        const int count = CUtil::SplitString(m_font, text, maxWidth, maxLines, lines.data(), breakAnywhere, FALSE,
                                             cutAtLastBreak, balanceWidth);
        std::vector<std::string> out;
        for (const CString& line : lines)
            out.emplace_back(static_cast<const char*>(line));
        return {count, out};
    }

    CQuorin m_application;
    CVidFont m_font;
};

using Lines = std::vector<std::string>;

TEST_F(SplitStringTest, BreaksAtTheLastSpaceOrInsideAWordTooWide) {
    struct Case {
        const char* text;
        int width, maxLines;
        BOOL anywhere;
        int count;
        Lines lines;
    };
    // Width 70 holds "aaa bbb", and the space at the break is dropped. Width 40 holds "aaa ", so
    // the line goes back to that space. Without a space, or with anywhere set, the cut falls
    // inside the word: 50 pixels take "aaa b" and leave "bb".
    const Case cases[] = {
        {"aaa bbb ccc", 70, 3, FALSE, 2, {"aaa bbb", "ccc", ""}},
        {"aaa bbb ccc", 40, 3, FALSE, 3, {"aaa", "bbb", "ccc"}},
        {"abcdefghij", 40, 3, FALSE, 3, {"abcd", "efgh", "ij"}},
        {"aaa bbb", 50, 2, TRUE, 2, {"aaa b", "bb"}},
        {"short", 1000, 2, FALSE, 1, {"short", ""}},
        {"x", 5, 2, FALSE, 1, {"x", ""}}, // a line keeps at least one letter
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " in " + std::to_string(c.width));
        const auto [count, lines] = Split(c.text, c.width, c.maxLines, c.anywhere);
        EXPECT_EQ(count, c.count);
        EXPECT_EQ(lines, c.lines);
    }
}

TEST_F(SplitStringTest, TheLastLineKeepsItsOverflowAndNothingIsWrittenPastIt) {
    // The single line is also the last one, so it takes all 110 pixels despite the limit of 30.
    const auto [count, lines] = Split("aaa bbb ccc", 30, 1);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(lines, Lines{"aaa bbb ccc"});
    // "aaa" measures exactly 30 and still fits; the last line then takes the remaining 70 pixels
    // whole.
    const auto [two, twoLines] = Split("aaa bbb ccc", 30, 2);
    EXPECT_EQ(two, 2);
    EXPECT_EQ(twoLines, (Lines{"aaa", "bbb ccc"}));
}

TEST_F(SplitStringTest, LineBreaksEndLinesAndTheLastOneIsCutOnRequest) {
    EXPECT_EQ(Split("ab\ncd", 1000, 2).second, (Lines{"ab", "cd"}));
    const auto [count, lines] = Split("ab\r\ncd", 1000, 3);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(lines, (Lines{"ab", "", "cd"})) << "each byte of CR LF ends a line";
    // With one line allowed, the line feed lies inside the last line: the flag decides whether the
    // text ends there or keeps the feed and what follows.
    EXPECT_EQ(Split("ab\ncd", 1000, 1, FALSE, TRUE).second, Lines{"ab"});
    EXPECT_EQ(Split("ab\ncd", 1000, 1, FALSE, FALSE).second, Lines{"ab\ncd"});
}

TEST_F(SplitStringTest, BalancingBreaksAtTheFirstSpaceBeyondTheBalanceWidth) {
    // "aa" ends at 20 pixels, short of 40, so its space is passed over. "aa bb" ends at 50, and
    // the next space breaks the line, although 1000 pixels would hold the full text.
    const auto [count, lines] = Split("aa bb cc dd", 1000, 3, FALSE, FALSE, 40);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(lines, (Lines{"aa bb", "cc dd", ""}));
}

TEST_F(SplitStringTest, NothingToDoLeavesTheLinesAlone) {
    // Filled beforehand, so a call that merely cleared the lines before returning 0 would fail as
    // well.
    CString lines[2] = {"keep", "these"};
    EXPECT_EQ(CUtil::SplitString(m_font, "", 100, 2, lines, FALSE, TRUE, FALSE, NO_BALANCE), 0);
    EXPECT_EQ(CUtil::SplitString(m_font, "text", 0, 2, lines, FALSE, TRUE, FALSE, NO_BALANCE), 0);
    EXPECT_EQ(CUtil::SplitString(m_font, "text", 100, 0, lines, FALSE, TRUE, FALSE, NO_BALANCE), 0);
    EXPECT_EQ(CUtil::SplitString(m_font, "text", 100, 2, nullptr, FALSE, TRUE, FALSE, NO_BALANCE), 0);
    CVidFont unbound;
    EXPECT_EQ(CUtil::SplitString(unbound, "text", 100, 2, lines, FALSE, FALSE, FALSE, NO_BALANCE), 0)
        << "a font whose resource cannot be demanded";
    EXPECT_STREQ(lines[0], "keep");
    EXPECT_STREQ(lines[1], "these");
}

} // namespace
