/*
 * Checks text layout, box fitting and single-line breaking against a real font loaded for each
 * test, with colour commands read from a Lua table. The layout functions write into one shared
 * record buffer, g_letters, so a test either copies the records before the next layout or reads
 * the buffer straight after the call. Expected positions mostly come from laying out a simpler
 * text and comparing, not from fixed pixel numbers, so they hold whatever the font's widths are.
 * The fitting tests also lay out the next larger size to show that the chosen one is the largest,
 * and compare the result with a plain search over the sizes.
 */
#include "video/fontlayout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "PlainFontFit.h"
#include "TextFontFixture.h"
#include "video/draw.h"
#include "video/font.h"
#include "video/fontcache.h"

namespace {

constexpr int SIZE = 20;

// One layout's result, copied out of the shared buffer so that several can be compared. Record 0
// is a head, record 1 opens the first line, and the characters start at index 2, which is where
// the "2 +" in the tests comes from.
struct CLayout {
    int lines = 0;
    int records = 0;
    int firstLineTop = 0;
    std::vector<LetterRecord> letters;

    // The head record's x holds the width of the widest line. A refused size leaves no records at
    // all, hence the check for empty.
    int Widest() const { return letters.empty() ? 0 : letters[0].x; }
    // The x of the letter that starts at byte offset of text, or -1.
    int XAt(const char* text, int offset) const {
        for (const LetterRecord& record : letters) {
            // Compares addresses, not contents: text must be the very pointer that was laid out,
            // so the tests keep it in a variable. A negative glyph marks a record that is no
            // letter.
            if (record.glyph >= 0 && record.source == text + offset) return record.x;
        }
        return -1;
    }
    std::vector<int> LineWidths() const {
        std::vector<int> widths;
        for (const LetterRecord& record : letters) {
            // A line record's x is the width of the line it opens, so this gives one entry for
            // each line, empty lines included.
            if (record.glyph == LETTER_LINE) widths.push_back(record.x);
        }
        return widths;
    }
};

class FontLayoutTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Virtual and screen size are equal here, so units are pixels. Tests that set another
        // scale need no clean-up, because this runs again before the next test.
        DrawSetScreenMetrics(640, 480, 640, 480);
        ASSERT_TRUE(m_font.Load());
        // Set anew for each test, since some tests remove or replace the table halfway through.
        ASSERT_TRUE(texttest::RunLua(texttest::TEST_FONT_COLORS));
    }
    void TearDown() override { texttest::RunLua("fontcolors = nil"); }

    // A maxLines of 0 means no limit. The size is in screen pixels and is not scaled by the screen
    // metrics.
    CLayout LayOut(const char* text, int width, int maxLines = 0, bool indent = false, int size = SIZE) {
        CLayout layout;
        layout.lines =
            wordwrap(g_letters, layout.records, text, width, Font(), size, maxLines, layout.firstLineTop, indent);
        layout.letters.assign(g_letters, g_letters + layout.records);
        return layout;
    }
    // The width of a text laid out on one line.
    int Width(const char* text) { return LayOut(text, 100000).Widest(); }
    ::Font* Font() const { return m_font.Get(); }
    // Lay out a text with the letter at this size before reading its metrics: the layout is what
    // measures it.
    const GlyphEntry& Entry(int codepoint, int size = SIZE) {
        GlyphEntry* map = fontGetGlyphMap(Font(), size);
        return map[fontGetGlyphIndex(Font(), codepoint)];
    }

    texttest::CTextFont m_font;
};

TEST_F(FontLayoutTest, ColourCommandsTakeRecordsButNoRoomAndKeepTheKerning) {
    const char* plain = "AV";
    const CLayout reference = LayOut(plain, 1000);
    // The pen position before kerning. V itself may stand elsewhere, so the command records are
    // compared with this and V with its place in the plain text.
    const int penAfterA = reference.letters[2].x + Entry('A').advance;
    struct Case {
        const char* text;
        // One record for each character of the command: ^1 gives 2, and ^0x with eight hexadecimal
        // digits gives 1 + 2 + 8 = 11.
        int commandRecords;
    };
    for (const Case& c : {Case{"A^1V", 2}, Case{"A^-V", 2}, Case{"A^0x00112233V", 11}}) {
        SCOPED_TRACE(c.text);
        const CLayout layout = LayOut(c.text, 1000);
        // Head, first line, the two letters and the command: "A^1V" gives 2 + 2 + 2 = 6 records,
        // with V at index 5.
        ASSERT_EQ(layout.records, 2 + 2 + c.commandRecords);
        for (int i = 3; i < 3 + c.commandRecords; ++i)
            EXPECT_EQ(layout.letters[i].x, penAfterA) << "command record " << i;
        EXPECT_EQ(layout.letters.back().x, reference.letters[3].x);
        EXPECT_EQ(layout.Widest(), reference.Widest());
    }
}

TEST_F(FontLayoutTest, CaretWithoutACommandIsAnOrdinaryLetter) {
    const int plain = LayOut("AV", 1000).letters[3].x;
    // Index 5 is V in each of these four-letter texts. It stands further right than in "AV" only
    // when the caret and the letter after it take room.
    EXPECT_GT(LayOut("A^zV", 1000).letters[5].x, plain) << "z is no key of fontcolors";
    ASSERT_TRUE(texttest::RunLua("fontcolors = nil"));
    EXPECT_GT(LayOut("A^1V", 1000).letters[5].x, plain) << "without fontcolors only ^- and ^0x are commands";
    EXPECT_EQ(LayOut("A^-V", 1000).letters[5].x, plain);
}

TEST_F(FontLayoutTest, HexCommandSkipsTenCharactersEvenWhenFewerFollow) {
    const CLayout layout = LayOut("^0x12", 1000);
    // The command covers ten characters after the caret but only four are there. The layout has to
    // stop at the terminating zero: 5 character records after the first two.
    EXPECT_EQ(layout.records, 2 + 5);
    for (int i = 2; i < layout.records; ++i)
        EXPECT_EQ(layout.letters[i].x, 0);
    EXPECT_EQ(layout.Widest(), 0);
}

TEST_F(FontLayoutTest, NewlinesAndEmptyTextMakeLines) {
    struct Case {
        const char* text;
        int lines;
    };
    // A newline opens a line even when nothing follows it, so "a\n" has 2 lines, and an empty text
    // still has one.
    for (const Case& c : {Case{"", 1}, Case{"a", 1}, Case{"a\n", 2}, Case{"a\n\nb", 3}, Case{"\n", 2}}) {
        // Prints the newlines escaped, which keeps the failure message on one line.
        SCOPED_TRACE(testing::PrintToString(c.text));
        const CLayout layout = LayOut(c.text, 1000);
        EXPECT_EQ(layout.lines, c.lines);
        EXPECT_EQ(static_cast<int>(layout.LineWidths().size()), c.lines);
    }
}

TEST_F(FontLayoutTest, WrapsAtTheLastSpaceAndLetsALongWordOverflow) {
    const char* text = "aaa bbb ccc";
    const int width = Width("aaa bbb");
    const CLayout layout = LayOut(text, width);
    // The width takes exactly "aaa bbb", so "ccc" has to move down.
    ASSERT_EQ(layout.lines, 2);
    // The second space became the second line's record.
    EXPECT_EQ(layout.letters[2 + 7].glyph, LETTER_LINE);
    for (int lineWidth : layout.LineWidths())
        EXPECT_LE(lineWidth, width);
    EXPECT_EQ(layout.XAt(text, 8), LayOut("ccc", 1000).letters[2].x) << "the moved word starts its line";

    // Without a space there is no place to break, so the line stays whole and its true width is
    // reported.
    const CLayout word = LayOut("xxxxxxxxxxxxxxxx", 20);
    EXPECT_EQ(word.lines, 1);
    EXPECT_GT(word.Widest(), 20);
}

TEST_F(FontLayoutTest, CodePointsAboveU2000BreakAnywhereButU2000DoesNot) {
    const char* arrows = "\u2190\u2190\u2190\u2190\u2190\u2190\u2190\u2190\u2190";
    const CLayout layout = LayOut(arrows, Width("\u2190\u2190\u2190"));
    ASSERT_EQ(layout.lines, 3);
    std::vector<int> perLine;
    for (const LetterRecord& record : layout.letters) {
        // A line record comes before its letters, so back() below has an entry to count into.
        if (record.glyph == LETTER_LINE) perLine.push_back(0);
        if (record.glyph >= 0) perLine.back()++;
    }
    EXPECT_EQ(perLine, (std::vector<int>{3, 3, 3}));
    // No space is there to be replaced, so the break puts in a record of its own: arrows at 2 to
    // 4, the line record at 5, the fourth arrow at 6.
    EXPECT_EQ(layout.letters[2 + 3 + 1].x, 0) << "the wide character opens the next line at 0";
    int widest = 0;
    for (int lineWidth : layout.LineWidths())
        widest = std::max(widest, lineWidth);
    EXPECT_EQ(layout.Widest(), widest) << "lines broken in front of a wide character count for the widest";

    // Eight characters in a width of 1 stay on one line, which pins the limit: U+2000 itself is
    // not yet a character to break at.
    EXPECT_EQ(LayOut("\u2000\u2000\u2000\u2000\u2000\u2000\u2000\u2000", 1).lines, 1);
    const CLayout one = LayOut("\u2190", 1);
    EXPECT_EQ(one.lines, 1) << "a line's first letter is never broken off";
}

TEST_F(FontLayoutTest, LineLimitKeepsTheOverflowOnTheLastLineAndStops) {
    const char* text = "aaa aaa aaa aaa";
    // Room for one word and its space but not for the next letter, so each word gets its own line
    // when there is no limit.
    const int width = Width("aaa ") + 1;
    ASSERT_EQ(LayOut(text, width).lines, 4);
    const CLayout layout = LayOut(text, width, 2);
    EXPECT_EQ(layout.lines, 2);
    const std::vector<int> widths = layout.LineWidths();
    ASSERT_EQ(widths.size(), 2u);
    // On the last line allowed, the space at offset 7 stays a letter record instead of becoming a
    // line, and the line's width leaves it out.
    EXPECT_EQ(widths[1], layout.XAt(text, 7)) << "the second line ends at the wrapping space";
    EXPECT_EQ(layout.letters.back().source, text + 8) << "the overflowing letter stays, nothing after it";
    EXPECT_GT(layout.Widest(), width) << "the overflow counts, so fitting does not take a cut text for a fit";
}

TEST_F(FontLayoutTest, HangingIndentWrapsLaterLinesSixtyPixelsEarlier) {
    const char* text = "ab cd ef gh ij kl mn op qr st uv wx yz ab cd ef gh ij kl mn op qr st uv wx yz";
    const int width = 160;
    const std::vector<int> plain = LayOut(text, width).LineWidths();
    // Proves the text is a useful one: if the later lines were short anyway, the checks below
    // would pass even with the indent ignored.
    bool widerThanIndented = false;
    for (size_t i = 1; i < plain.size(); ++i)
        widerThanIndented = widerThanIndented || plain[i] > width - FONT_HANGING_INDENT;
    ASSERT_TRUE(widerThanIndented) << "the text must need the indent to make a difference";

    const std::vector<int> indented = LayOut(text, width, 0, true).LineWidths();
    ASSERT_GT(indented.size(), 2u);
    EXPECT_LE(indented[0], width);
    // Starts at 1 because the first line keeps the full width.
    for (size_t i = 1; i < indented.size(); ++i)
        EXPECT_LE(indented[i], width - FONT_HANGING_INDENT) << "line " << i;
}

TEST_F(FontLayoutTest, ASizeTheFontCannotTakeLaysOutNothing) {
    // The layout refuses a size that is too large, while fontWrap lowers it to FONT_MAX_SIZE
    // before laying out.
    for (int size : {0, -3, 80}) {
        const CLayout layout = LayOut("text", 1000, 0, false, size);
        EXPECT_EQ(layout.lines, 0) << size;
        EXPECT_EQ(layout.records, 0) << size;
    }
}

TEST_F(FontLayoutTest, LayoutStopsAtTheEndOfTheRecordBuffer) {
    // Longer than the buffer, at size 1 and in a huge width, so only the buffer's end can stop the
    // layout.
    const std::string text(FONT_MAX_LETTERS + 1000, 'a');
    int records = 0, top = 0;
    EXPECT_EQ(wordwrap(g_letters, records, text.c_str(), 1 << 30, Font(), 1, 0, top, false), 1);
    EXPECT_EQ(records, FONT_MAX_LETTERS);
    // Two records come before the letters, so the last index, FONT_MAX_LETTERS - 1, holds the
    // letter at offset FONT_MAX_LETTERS - 3.
    EXPECT_EQ(g_letters[FONT_MAX_LETTERS - 1].source, text.c_str() + FONT_MAX_LETTERS - 3);
}

// ---------------------------------------------------------------------------------------
// Fitting

struct CFit {
    int height = 0, lines = 0, records = 0, top = 0, size = 0, hAlign = 0, vAlign = 0;
    SDL_Rect rect{}, clip{};
};

class FontWrapTest : public FontLayoutTest {
  protected:
    // Leaves the records in g_letters without copying them, so read the buffer before calling
    // LayOut or Wrap again.
    CFit Wrap(const char* text, SDL_Rect rect, int hAlign, int vAlign, int size, bool minimum10 = false) {
        CFit fit;
        fit.rect = rect;
        fit.clip = {0, 0, 640, 480};
        fit.hAlign = hAlign;
        fit.vAlign = vAlign;
        fit.size = size;
        fit.height = fontWrap(text, fit.rect, fit.clip, fit.hAlign, fit.vAlign, Font(), fit.size, g_letters, fit.lines,
                              fit.records, fit.top, false, minimum10);
        return fit;
    }
    float LineHeight(int size) {
        const LineMetrics& m = Font()->lineMetrics[size];
        // The thousandth taken off lets lines that fill the box exactly still count as fitting
        // despite float rounding.
        return m.ascent - m.descent + m.lineGap - 0.001f;
    }
};

TEST_F(FontWrapTest, FittingShrinksToTheLargestSizeThatFitsTheBox) {
    const char* text = "The quick brown fox jumps over the lazy dog";
    const SDL_Rect box = {0, 0, 120, 50};
    // The 8 in both alignments asks for shrinking, by width and by height. It is a flag, not an
    // alignment, and is gone from the values returned.
    const CFit fit = Wrap(text, box, 8, 8, 40);
    ASSERT_LT(fit.size, 40);
    ASSERT_GT(fit.size, 1);
    EXPECT_LE(fit.lines * LineHeight(fit.size), 50.0f);
    EXPECT_LE(g_letters[0].x, 120);
    EXPECT_EQ(fit.height, getTextHeight(Font(), fit.size, fit.lines));
    EXPECT_EQ(fit.hAlign, 0);
    EXPECT_EQ(fit.vAlign, 0);

    // One size up must break at least one of the two limits. This layout overwrites g_letters, so
    // it comes after the checks that read the buffer.
    CLayout larger = LayOut(text, 120, 0, false, fit.size + 1);
    EXPECT_TRUE(larger.lines * LineHeight(fit.size + 1) > 50.0f || larger.Widest() > 120)
        << "size " << fit.size + 1 << " fits as well";
}

TEST_F(FontWrapTest, FittingToTheWidthAloneAndDownToSizeOne) {
    // A height of 0xFFFFFF stands for no limit, leaving the width alone to decide. Of 8 | 2 only
    // the alignment 2 comes back.
    const CFit byWidth = Wrap("abcdefghij", {0, 0, 60, 0xFFFFFF}, 8 | 2, 0, 30);
    EXPECT_LT(byWidth.size, 30);
    EXPECT_LE(g_letters[0].x, 60);
    EXPECT_GT(LayOut("abcdefghij", 60, 0, false, byWidth.size + 1).Widest(), 60);
    EXPECT_EQ(byWidth.hAlign, 2);

    // Nothing fits a box of one pixel, so the search ends at size 1 and accepts the overflow.
    const CFit tiny = Wrap("abcdefghij", {0, 0, 1, 1}, 8, 8, 30);
    EXPECT_EQ(tiny.size, 1);
    EXPECT_EQ(tiny.lines, 1);
}

TEST_F(FontWrapTest, VerticalWordCarriesTheLineLimit) {
    const char* text = "aaa bbb ccc ddd eee";
    const int width = Width("aaa") + 2;
    // The upper 16 bits carry the most lines allowed, the lower ones the alignment: (2 << 16) | 1
    // is two lines with alignment 1.
    const CFit limited = Wrap(text, {0, 0, width, 400}, 0, (2 << 16) | 1, SIZE);
    EXPECT_EQ(limited.lines, 2);
    EXPECT_EQ(limited.vAlign, 1) << "only the alignment remains";
    EXPECT_EQ(Wrap(text, {0, 0, width, 400}, 0, 1, SIZE).lines, 5);

    const CFit unbounded = Wrap(text, {0, 0, width, 0xFFFFFF}, 0, (2 << 16) | 2, SIZE);
    EXPECT_EQ(unbounded.vAlign, 0) << "an unbounded height aligns to the top";
    EXPECT_EQ(unbounded.lines, 2);
}

TEST_F(FontWrapTest, MinimumSizeAndLargestSize) {
    // The minimum raises a requested 5 to 10, and without it 5 stays. A size above the largest is
    // lowered, not refused.
    EXPECT_EQ(Wrap("a", {0, 0, 100, 100}, 0, 0, 5, true).size, 10);
    EXPECT_EQ(Wrap("a", {0, 0, 100, 100}, 0, 0, 5, false).size, 5);
    EXPECT_EQ(Wrap("a", {0, 0, 100, 100}, 0, 0, 200, false).size, FONT_MAX_SIZE);
}

TEST_F(FontWrapTest, RectanglesAreConvertedToScreenPixels) {
    // Two screen pixels for each virtual unit: x 10 becomes 20, height 40 becomes 80 and size 10
    // becomes 20.
    DrawSetScreenMetrics(320, 240, 640, 480);
    const CFit fit = Wrap("a", {10, 20, 30, 40}, 0, 0, 10);
    EXPECT_EQ(fit.rect.x, 20);
    EXPECT_EQ(fit.rect.h, 80);
    EXPECT_EQ(fit.size, 20);
    EXPECT_EQ(fontLineCount("a\nb", {0, 0, 30, 40}, {0, 0, 30, 40}, 0, 0, Font(), 10, false), 2);
}

TEST_F(FontWrapTest, MeasuresHeightAndLengthInVirtualUnits) {
    EXPECT_EQ(fontStringHeight(Font(), 1000, "a\nbb", SIZE, false, false), getTextHeight(Font(), SIZE, 2));
    EXPECT_EQ(fontStringLength(Font(), 1000, "a\nbb", SIZE, false, false), Width("bb"));
    DrawSetScreenMetrics(320, 240, 640, 480);
    // Size 10 is 20 pixels at this scale, the size Width measures with, so the length in virtual
    // units is half of Width's pixels.
    EXPECT_EQ(fontStringLength(Font(), 1000, "bb", SIZE / 2, false, false), Width("bb") / 2);
}

// The fitting skips the sizes whose lines cannot fit before laying them out; what it chooses
// and the records it leaves are those of laying out every size. The texts reach the places
// where a newline is not a line: one a colour command swallows (a command letter of '\n', a
// hexadecimal command), one past a byte that ends the decoding, and lines past the limit.
TEST_F(FontWrapTest, FittingGivesWhatLayingOutEverySizeGives) {
    // Makes a caret followed by a newline a colour command, so that newline must not be counted as
    // a line.
    ASSERT_TRUE(texttest::RunLua("fontcolors['\\n'] = '0xFF123456'"));
    struct Case {
        std::string text;
        SDL_Rect rect;
        int hAlign, vAlign, size;
    };
    std::string paragraph;
    for (int line = 0; line < 50; ++line)
        paragraph += "Line " + std::to_string(line) + ": the ^1party^- rests by the fire\n";
    // In the ^0x case the command swallows the first eight newlines. The bytes C0 8A are an
    // overlong form of code point 10, without a newline byte in the text. Its "b" is a separate
    // literal because it would otherwise be read as another hexadecimal digit of the escape.
    std::vector<Case> cases = {
        {paragraph, {32, 32, 960, 704}, 8, 8, 40},
        {paragraph, {0, 0, 300, 200}, 8, 4, 60},
        {paragraph, {0, 0, 300, 200}, 8, 8 | (3 << 16), 60},
        {"a\nb\nc\nd", {0, 0, 200, 40}, 8, 8, 40},
        {"a^\n\nb^\n\nc", {0, 0, 200, 40}, 8, 8, 40},
        {"a^0x\n\n\n\n\n\n\n\n\n\nb", {0, 0, 200, 40}, 8, 8, 40},
        {"a\xC3\n\n\n\n\n\n\n\nb", {0, 0, 200, 40}, 8, 8, 40},
        {"a\xC0\x8A\xC0\x8A"
         "b",
         {0, 0, 200, 40},
         8,
         8,
         40},
        {"\n\n\n\n\n\n", {0, 0, 10, 10}, 0, 8, 30},
        {"wide words wrap here and there", {0, 0, 60, 0xFFFFFF}, 8, 8, 40},
    };
    // A fixed seed, with the engine's numbers used directly: the standard fixes their sequence, so
    // a failing case comes back on each run and platform.
    std::mt19937 random(1234);
    // Four bytes hold the longest piece, a three-byte character, with its closing zero. A lone
    // lead byte and a lone caret are there to meet whatever piece comes next.
    const char pieces[][4] = {"a", "W", " ", "\n", "^1", "^-", "^", "0x", "\xC3", "\xE4\xB8\x80", "^\n"};
    for (int generated = 0; generated < 200; ++generated) {
        std::string text;
        const int length = static_cast<int>(random() % 60);
        for (int i = 0; i < length; ++i)
            text += pieces[random() % std::size(pieces)];
        const SDL_Rect rect = {0, 0, static_cast<int>(random() % 300), static_cast<int>(random() % 200)};
        const int hAlign = static_cast<int>(random() % 16);
        // The low four bits mix alignments with the shrink flag 8, and the upper word gives a
        // limit of 0 to 3 lines, 0 being none.
        const int vAlign = static_cast<int>(random() % 16) | static_cast<int>((random() % 4) << 16);
        // Sizes run from 0 to 79, and boxes may be 0 wide or high, so the degenerate requests are
        // compared too.
        cases.push_back({text, rect, hAlign, vAlign, static_cast<int>(random() % 80)});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.text) + " box " + std::to_string(c.rect.w) + "x" +
                     std::to_string(c.rect.h) + " align " + std::to_string(c.hAlign) + "/" + std::to_string(c.vAlign) +
                     " size " + std::to_string(c.size));
        const SDL_Rect clip = {0, 0, 640, 480};
        const plainfit::CFitResult plain =
            plainfit::PlainWrap(c.text.c_str(), c.rect, clip, c.hAlign, c.vAlign, Font(), c.size, false, false);
        const plainfit::CFitResult fitted =
            plainfit::FontWrap(c.text.c_str(), c.rect, clip, c.hAlign, c.vAlign, Font(), c.size, false, false);
        EXPECT_TRUE(plain == fitted) << "plain size " << plain.size << " lines " << plain.lines << "; fitted size "
                                     << fitted.size << " lines " << fitted.lines;
    }
}

// ---------------------------------------------------------------------------------------
// Single-line breaker and colour letters

TEST_F(FontLayoutTest, WordWrapBreaksOffOneLine) {
    LayOut("hello worldW", 1000); // measures the letters at this size
    // The smallest width through which the first count letters fit.
    auto widthOf = [&](const char* text, int count) {
        float sum = 0;
        for (int i = 0; i < count; ++i)
            sum += Entry(text[i]).lsb + static_cast<float>(Entry(text[i]).advance);
        // Rounded up, so that the whole-number width is never smaller than the sum it has to hold.
        return static_cast<int>(std::ceil(sum));
    };
    struct Case {
        const char* text;
        int width;
        int length;
        int next;
    };
    // Each row gives the line's length and where the next one starts, 0 when the text is used up.
    // Eight letters reach "hello wo", so the break goes back to the space: length 5, next 6.
    // Without a space the cut falls at the width, and a first letter is taken even when it is too
    // wide.
    const Case cases[] = {
        {"hello world", widthOf("hello world", 8), 5, 6},
        {"hello world", 1000, 11, 0},
        {"hello\nworld", 1000, 5, 6},
        {"helloworld", widthOf("helloworld", 8), 8, 8},
        {"W", 1, 1, 0},
        {"WW", 1, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.text) + " width " + std::to_string(c.width));
        // Starting from -1 shows that both values are really written, as 0 is a valid start.
        int start = -1, length = -1;
        EXPECT_EQ(fontWordWrap(Font(), c.text, c.width, SIZE, start, length), c.next);
        EXPECT_EQ(start, 0);
        EXPECT_EQ(length, c.length);
    }
}

TEST_F(FontLayoutTest, CommandLettersComeFromFontcolors) {
    EXPECT_TRUE(fontIsCommandLetter('1'));
    EXPECT_TRUE(fontIsCommandLetter('-'));
    EXPECT_FALSE(fontIsCommandLetter('z'));
    EXPECT_EQ(fontGetColorCommand('1'), 0xFF0000FFu);
    EXPECT_EQ(fontGetColorCommand('8'), 0x80FF0000u);
    EXPECT_EQ(fontGetColorCommand('z'), 0u);
    // A value that is not a table counts like a missing one: only the built-in ^- is left.
    ASSERT_TRUE(texttest::RunLua("fontcolors = 'not a table'"));
    EXPECT_FALSE(fontIsCommandLetter('1'));
    EXPECT_TRUE(fontIsCommandLetter('-'));
}

// A font whose units scale to enormous pixel sizes (ascender minus descender of 1 unit, an
// advance of 32767 units) lays out without overflowing: each glyph's metrics are held to
// FONT_MAX_METRIC, so a thousand letters still sum inside the int range.
TEST(FontLayoutHostileFont, HugeMetricsAreHeldToTheirBound) {
    std::vector<unsigned char> bytes = texttest::DejaVuBytes();
    ASSERT_FALSE(bytes.empty());
    // Font files store numbers with the high byte first, so they are put together byte by byte.
    auto u32 = [&bytes](size_t at) {
        return static_cast<uint32_t>(bytes[at] << 24 | bytes[at + 1] << 16 | bytes[at + 2] << 8 | bytes[at + 3]);
    };
    // Finds a table by its tag in the font's directory: 16-byte entries from byte 12, each with
    // the table's offset at +8. 0 means not found, as the file header lies there.
    auto table = [&](const char* tag) -> size_t {
        const int count = bytes[4] << 8 | bytes[5];
        for (int i = 0; i < count; ++i) {
            if (std::memcmp(&bytes[12 + 16 * i], tag, 4) == 0) return u32(12 + 16 * i + 8);
        }
        return 0;
    };
    // The unchanged font is loaded first only to learn the glyph index of 'a', which locates the
    // advance to overwrite.
    Font* plain = fontLoad("PLAIN", bytes.data(), bytes.size());
    ASSERT_NE(plain, nullptr);
    const int glyph = fontGetGlyphIndex(plain, 'a');
    fontDestroy(plain);
    const size_t hhea = table("hhea"), hmtx = table("hmtx");
    ASSERT_TRUE(hhea != 0 && hmtx != 0);
    bytes[hhea + 4] = 0, bytes[hhea + 5] = 1; // ascender 1
    bytes[hhea + 6] = 0, bytes[hhea + 7] = 0; // descender 0
    // An hmtx entry takes 4 bytes, the advance in the first two: 0x7FFF is 32767.
    bytes[hmtx + 4 * glyph] = 0x7F, bytes[hmtx + 4 * glyph + 1] = 0xFF;
    Font* font = fontLoad("HUGE", bytes.data(), bytes.size());
    ASSERT_NE(font, nullptr);
    const std::string text(1000, 'a');
    int records = 0, top = 0;
    const int lines = wordwrap(g_letters, records, text.c_str(), 1 << 30, font, FONT_MAX_SIZE, 0, top, false);
    EXPECT_EQ(lines, 1);
    EXPECT_GT(g_letters[0].x, 0) << "the widest line did not wrap around";
    // Allows three bounded metrics for each of the 1000 letters. The check above is needed as
    // well, since a sum that wrapped to a negative number would pass this one.
    EXPECT_LE(g_letters[0].x, 1000 * 3 * FONT_MAX_METRIC);
    EXPECT_EQ(fontGetGlyphMap(font, FONT_MAX_SIZE)[glyph].advance, FONT_MAX_METRIC);
    fontDestroy(font);
}

} // namespace
