// Text drawn through the real OpenGL layer (the sample installation's shaders, whose font
// program takes the glyph sheets' coverage as alpha) and read back.
#include "video/fontlayout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "DrawFixture.h"
#include "ImageWriters.h"
#include "TextFontFixture.h"
#include "core/QuDimm.h"
#include "ui/uislicedrect.h"
#include "video/draw.h"
#include "video/fontcache.h"

namespace {

using drawtest::SIZE;

using drawtest::BLUE;
using drawtest::GREEN;
using drawtest::GREY;
using drawtest::RED;
using drawtest::WHITE;
// The default text size for Draw and Metrics. Tests that need several lines or a frame on the
// small screen pass 10 instead, and must then ask for Metrics(10) too, or the expected rows will
// not match what was drawn.
constexpr int POINTS = 20;

// Shift 0 is red, 8 green, 16 blue and 24 alpha, so 0xFFA02020 has red 0x20 and blue 0xA0. The
// result is a signed int so that NearRgb can subtract two channels without wrapping round.
int Channel(uint32_t colour, int shift) { return static_cast<int>((colour >> shift) & 0xFF); }

// Each colour channel (alpha aside) within tolerance.
bool NearRgb(uint32_t a, uint32_t b, int tolerance) {
    for (int shift = 0; shift < 24; shift += 8) {
        // The tolerance is inclusive and applies to each channel on its own: with 40, a channel
        // that is off by exactly 40 still matches, but a single channel off by 41 fails the pixel.
        if (std::abs(Channel(a, shift) - Channel(b, shift)) > tolerance) return false;
    }
    return true;
}

// Where something was drawn over the grey background.
struct CInk {
    // The bounds start inside out, so the first pixel found replaces all four through min and max.
    // All bounds are inclusive, so the width is right - left + 1.
    int left = SIZE, right = -1, top = SIZE, bottom = -1;
    // Columns start at 0, so right stays at -1 only if no pixel was found. Check this before using
    // the bounds, which otherwise hold their inside-out starting values.
    bool Any() const { return right >= 0; }
};

// Shared base for the tests that use the sample shaders. A test calls Draw for a complete frame,
// then measures it with Ink for extents or Count for colours, and works out the expected positions
// from Metrics. Text goes over grey so that white letters, black shadows and coloured cursors all
// stand out.
class FontDrawTest : public drawtest::CDrawGLTest {
  protected:
    void SetUp() override {
        CDrawGLTest::SetUp();
        // A failed ASSERT in the base SetUp returns only from that function, so without this check
        // the rest would run with the base setup incomplete.
        if (HasFatalFailure()) return;
        Start(drawtest::Pipeline::SampleShaders);
        ASSERT_TRUE(m_font.Load());
        ASSERT_TRUE(texttest::RunLua(texttest::TEST_FONT_COLORS));
        // The cursor and highlight colours are globals that outlive a test. They are kept here and
        // put back in TearDown, so a test may change them freely.
        m_savedCursor = g_cursorColor;
        m_savedHighlight = g_highlightColor;
    }
    void TearDown() override {
        setTextCursorColor(m_savedCursor);
        setTextHighlightColor(m_savedHighlight);
        texttest::RunLua("fontcolors = nil");
        CDrawGLTest::TearDown();
    }

    Font* TextFont() const { return m_font.Get(); }

    // Draws text over the grey screen in colour and reads the frame back.
    std::vector<uint32_t> Draw(const char* text, SDL_Rect rect, int hAlign, int vAlign, uint32_t colour = WHITE,
                               int cursor = -1, int highlightStart = -1, int highlightEnd = -1, bool shadow = false,
                               int size = POINTS, SDL_Rect clip = {0, 0, SIZE, SIZE}, bool frame = false) {
        // Covers the whole previous frame, so a test can call Draw several times and compare the
        // results without old letters showing through.
        FlatQuad(0, 0, SIZE, SIZE, GREY);
        DrawColor(colour);
        // A cursor or highlight of -1 means none. The hanging indent flag, second from the end, is
        // fixed at false, so a test of the indent has to call fontDraw itself.
        m_height = fontDraw(text, rect, clip, hAlign, vAlign, TextFont(), cursor, '|', highlightStart, highlightEnd,
                            shadow, size, frame, false, false);
        return ReadFrame();
    }

    // The extent of pixels that differ from the background, within the given rows.
    static CInk Ink(const std::vector<uint32_t>& frame, int fromRow = 0, int toRow = SIZE) {
        // Rows run from fromRow up to but not including toRow, so two calls that share a split row
        // examine separate halves of a frame.
        CInk ink;
        for (int y = fromRow; y < toRow; ++y) {
            for (int x = 0; x < SIZE; ++x) {
                // Pixels within 40 of grey count as background, so the faintest antialiased edges
                // do not widen the extent. For the same reason, text faded almost to nothing
                // counts as not drawn.
                if (NearRgb(At(frame, x, y), GREY, 40)) continue;
                ink.left = std::min(ink.left, x);
                ink.right = std::max(ink.right, x);
                ink.top = std::min(ink.top, y);
                ink.bottom = std::max(ink.bottom, y);
            }
        }
        return ink;
    }
    // Pixels near colour within the rectangle.
    static int Count(const std::vector<uint32_t>& frame, uint32_t colour, int tolerance = 40, int x0 = 0, int y0 = 0,
                     int x1 = SIZE, int y1 = SIZE) {
        // x1 and y1 are exclusive: passing x and x + 1 examines exactly one column.
        int count = 0;
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x)
                count += NearRgb(At(frame, x, y), colour, tolerance) ? 1 : 0;
        }
        return count;
    }
    // The metrics table is indexed by point size. The reference points into the loaded font, so it
    // is good only while m_font holds that font.
    const LineMetrics& Metrics(int size = POINTS) const { return TextFont()->lineMetrics[size]; }

    texttest::CTextFont m_font;
    int m_height = 0;
    uint32_t m_savedCursor = 0, m_savedHighlight = 0;
};

// Without shaders the glyph sheets' coverage must still act as alpha: the letters blend
// over the background instead of drawing the rest of their boxes black.
class FixedPipelineFontDrawTest : public drawtest::CDrawGLTest {
  protected:
    // Derives from the GL fixture directly, because FontDrawTest's SetUp would start the shader
    // pipeline. The Lua colours are not needed, as the text drawn here has no colour commands.
    void SetUp() override {
        CDrawGLTest::SetUp();
        if (HasFatalFailure()) return;
        Start(drawtest::Pipeline::Fixed);
        ASSERT_TRUE(m_font.Load());
    }
    texttest::CTextFont m_font;
};

TEST_F(FixedPipelineFontDrawTest, GlyphsBlendWithoutBoxes) {
    FlatQuad(0, 0, SIZE, SIZE, GREY);
    DrawColor(WHITE);
    SDL_Rect rect{0, 0, SIZE, SIZE};
    fontDraw("oOo", rect, rect, 0, 0, m_font.Get(), -1, '|', -1, -1, false, POINTS, false, false, false);
    const std::vector<uint32_t> frame = ReadFrame();
    int white = 0, dark = 0;
    for (uint32_t pixel : frame) {
        white += NearRgb(pixel, WHITE, 40) ? 1 : 0;
        dark += NearRgb(pixel, 0xFF000000, 40) ? 1 : 0;
    }
    EXPECT_GT(white, 20) << "the letters are drawn";
    // White blended over grey gives only shades between the two, so a nearly black pixel can come
    // only from a glyph box drawn without its coverage as alpha.
    EXPECT_EQ(dark, 0) << "no opaque box around them";
}

// The horizontal alignment codes are 0 for left, 1 for right and 2 for centred.
TEST_F(FontDrawTest, AlignsEachLineInItsBox) {
    const CInk left = Ink(Draw("I", {0, 0, SIZE, SIZE}, 0, 0));
    const CInk right = Ink(Draw("I", {0, 0, SIZE, SIZE}, 1, 0));
    const CInk centred = Ink(Draw("I", {0, 0, SIZE, SIZE}, 2, 0));
    ASSERT_TRUE(left.Any() && right.Any() && centred.Any());
    EXPECT_LT(left.left, 8);
    EXPECT_GT(right.right, SIZE - 8);
    // With an equal margin m on both sides, left is m and right is SIZE - 1 - m, so their sum is
    // SIZE - 1. A tolerance of 3 on the sum allows the letter to be one and a half pixels off
    // centre.
    EXPECT_NEAR(centred.left + centred.right, SIZE - 1, 3);
    // An equal width also shows that the right-aligned letter was not cut off at the screen edge.
    EXPECT_EQ(right.right - right.left, left.right - left.left) << "the same letter, moved";
}

// The vertical alignment codes are 0 for top, 1 for bottom and 2 for centred.
TEST_F(FontDrawTest, VerticalAlignmentTopBottomAndCentredOnTheGlyphs) {
    const GlyphEntry* map = fontGetGlyphMap(TextFont(), POINTS);
    const int glyph = fontGetGlyphIndex(TextFont(), 'I');
    // This is the row just below the letter: the line gap is rounded up, the ascent to the nearest
    // pixel, each on its own. The glyph's yoff is counted from here to its top row, and its last
    // row is one less.
    const int baselineTop =
        static_cast<int>(std::ceil(Metrics().lineGap)) + static_cast<int>(std::lround(Metrics().ascent));

    const CInk top = Ink(Draw("I", {0, 0, SIZE, SIZE}, 0, 0));
    ASSERT_TRUE(top.Any());
    EXPECT_NEAR(top.top, baselineTop + map[glyph].yoff, 1) << "the first line starts ceil(line gap) below the top";
    EXPECT_NEAR(top.bottom, baselineTop - 1, 1) << "the letter stands on the baseline";

    const CInk bottom = Ink(Draw("I", {0, 0, SIZE, SIZE}, 0, 1));
    const int textHeight = getTextHeight(TextFont(), POINTS, 1);
    // Bottom alignment puts the top of the line at SIZE - textHeight. Unlike the top-aligned case,
    // no separate line gap is added before the ascent.
    EXPECT_NEAR(bottom.bottom, SIZE - textHeight + static_cast<int>(std::lround(Metrics().ascent)) - 1, 1);

    const CInk centred = Ink(Draw("I", {0, 0, SIZE, SIZE}, 0, 2));
    // centred.top is the margin above the letter and SIZE - 1 - centred.bottom the margin below,
    // so the two must agree.
    EXPECT_NEAR(centred.top, SIZE - 1 - centred.bottom, 2) << "centred on the visible glyph, not the line";
}

TEST_F(FontDrawTest, HangingIndentDrawsLaterLinesSixtyPixelsRight) {
    FlatQuad(0, 0, SIZE, SIZE, GREY);
    DrawColor(WHITE);
    SDL_Rect rect = {0, 0, SIZE, SIZE};
    fontDraw("I\nI", rect, {0, 0, SIZE, SIZE}, 0, 0, TextFont(), -1, 0, -1, -1, false, 10, false, true, false);
    const std::vector<uint32_t> frame = ReadFrame();
    // The first line starts after the rounded-up gap and is one line height tall, so this is the
    // first row of the second line.
    const int split = static_cast<int>(std::ceil(Metrics(10).lineGap)) + getTextHeight(TextFont(), 10, 1);
    const CInk first = Ink(frame, 0, split), second = Ink(frame, split, SIZE);
    ASSERT_TRUE(first.Any() && second.Any());
    // Both lines hold the same letter, so side bearings cancel out and the difference of the left
    // edges is the indent alone.
    EXPECT_EQ(second.left - first.left, FONT_HANGING_INDENT);
}

TEST_F(FontDrawTest, ShadowFallsTwoPixelsRightAndDown) {
    const std::vector<uint32_t> plain = Draw("I", {10, 0, SIZE, SIZE}, 0, 0);
    const CInk ink = Ink(plain);
    ASSERT_TRUE(ink.Any());
    // Halfway down, the row crosses the stem of the I. The stem also covers the row two pixels
    // higher, which is what casts the shadow on this one.
    const int middle = (ink.top + ink.bottom) / 2;
    // Establishes that this spot is background without a shadow, so the dark pixel found there
    // next can only be the shadow of the letter's rightmost column.
    EXPECT_TRUE(NearRgb(At(plain, ink.right + 2, middle), GREY, 8));

    const std::vector<uint32_t> shadowed = Draw("I", {10, 0, SIZE, SIZE}, 0, 0, WHITE, -1, -1, -1, true);
    EXPECT_TRUE(NearRgb(At(shadowed, ink.right + 2, middle), 0xFF000000, 40))
        << std::hex << At(shadowed, ink.right + 2, middle);
    // Red is enough to tell white text from its black shadow. If the shadow were drawn over the
    // text, the highest value along the stem would drop.
    int brightest = 0;
    for (int x = ink.left; x <= ink.right; ++x)
        brightest = std::max(brightest, Channel(At(shadowed, x, middle), 0));
    EXPECT_GT(brightest, 0xF0) << "the text itself stays on top";
}

// Highlight bounds are record numbers, not character positions as the cursor's are: the first
// letter is 2 here, while a cursor before it would be 0.
TEST_F(FontDrawTest, HighlightIsSolidUpToTheNextLetterWithTheLettersBlack) {
    setTextHighlightColor(GREEN);
    // Records 2 and 3 are the two letters.
    const std::vector<uint32_t> frame = Draw("II", {4, 0, SIZE, SIZE}, 0, 0, WHITE, -1, 2, 3);
    const int textTop = static_cast<int>(std::ceil(Metrics().lineGap));
    const int row = textTop + getTextHeight(TextFont(), POINTS, 1) / 2;
    // The highlight differs from grey too, so on this single row the extent runs over the whole
    // highlighted band and not just the letters.
    const CInk ink = Ink(frame, row, row + 1);
    ASSERT_TRUE(ink.Any());
    int green = 0, black = 0;
    for (int x = ink.left; x <= ink.right; ++x) {
        const uint32_t pixel = At(frame, x, row);
        EXPECT_FALSE(NearRgb(pixel, GREY, 8)) << "a gap at " << x;
        // Green is left unchecked in this and the next test, because an antialiased edge of black
        // on green may have any amount of it. Red or blue would mean white text or bare
        // background.
        EXPECT_LT(Channel(pixel, 0), 40) << "only black letters on green at " << x;
        EXPECT_LT(Channel(pixel, 16), 40) << "only black letters on green at " << x;
        green += NearRgb(pixel, GREEN, 40) ? 1 : 0;
        black += NearRgb(pixel, 0xFF000000, 40) ? 1 : 0;
    }
    EXPECT_GT(green, 0);
    EXPECT_GT(black, 0);
}

TEST_F(FontDrawTest, CursorIsDrawnBeforeItsCharacterOrAtTheEndOfTheLineBefore) {
    setTextCursorColor(RED);
    // Finds the leftmost column with a cursor pixel, or -1 if there is none. The tolerance of 60
    // also accepts the softer edge pixels of a thin cursor.
    auto redLeft = [&](const std::vector<uint32_t>& frame) {
        for (int x = 0; x < SIZE; ++x) {
            if (Count(frame, RED, 60, x, 0, x + 1, SIZE) > 0) return x;
        }
        return -1;
    };
    // Drawn without a cursor as the reference extent. The box starts at 10 to leave room for a
    // cursor to the left of the first letter.
    const CInk text = Ink(Draw("II", {10, 0, SIZE, SIZE}, 0, 0));
    const int atStart = redLeft(Draw("II", {10, 0, SIZE, SIZE}, 0, 0, WHITE, 0));
    const int atOne = redLeft(Draw("II", {10, 0, SIZE, SIZE}, 0, 0, WHITE, 1));
    const std::vector<uint32_t> end = Draw("II", {10, 0, SIZE, SIZE}, 0, 0, WHITE, 2);
    ASSERT_GE(atStart, 0);
    EXPECT_LT(atStart, atOne) << "the cursor stands before its character";
    EXPECT_GT(redLeft(end), text.right) << "a cursor at the end follows the text";
    EXPECT_FALSE(Ink(Draw("II", {10, 0, SIZE, SIZE}, 0, 0, WHITE, 3)).left < text.left - 1)
        << "a cursor past the end is not drawn";

    // "II II" wrapped after the space: position 2, the breaking space, is the end of line 1.
    const int lineHeight = getTextHeight(TextFont(), POINTS, 1);
    // Just wide enough for "II" and a few pixels more, so "II II" has to break at its space.
    const int width = Ink(Draw("II", {0, 0, SIZE, SIZE}, 0, 0)).right + 4;
    const std::vector<uint32_t> wrapped = Draw("II II", {0, 0, width, SIZE}, 0, 0, WHITE, 2);
    const int firstLineEnd = lineHeight + static_cast<int>(std::ceil(Metrics().lineGap));
    EXPECT_GT(Count(wrapped, RED, 60, 0, 0, SIZE, firstLineEnd), 0);
    // Starts two rows into the second line, so a cursor that reaches slightly below its own line
    // does not fail the test.
    EXPECT_EQ(Count(wrapped, RED, 60, 0, firstLineEnd + 2, SIZE, SIZE), 0);
}

TEST_F(FontDrawTest, ColourCommandsChangeTheRunningColour) {
    const std::vector<uint32_t> keyed = Draw("^1I^-I", {4, 0, SIZE, SIZE}, 0, 0);
    const CInk ink = Ink(keyed);
    ASSERT_TRUE(ink.Any());
    // The commands themselves draw nothing, so the ink is just the two letters and its middle
    // falls between them.
    const int middle = (ink.left + ink.right) / 2;
    EXPECT_GT(Count(keyed, RED, 40, 0, 0, middle, SIZE), 0);
    EXPECT_EQ(Count(keyed, WHITE, 40, 0, 0, middle, SIZE), 0);
    EXPECT_GT(Count(keyed, WHITE, 40, middle, 0, SIZE, SIZE), 0) << "^- goes back to the colour drawing began with";

    // ^0x takes red, green and blue only: its zero alpha does not hide the letter.
    const std::vector<uint32_t> hex = Draw("^0x00FF0000I", {4, 0, SIZE, SIZE}, 0, 0);
    EXPECT_GT(Count(hex, BLUE, 40), 0);
    // A key's value is the whole colour, alpha included: half-transparent blue over grey.
    const std::vector<uint32_t> keyedAlpha = Draw("^8I", {4, 0, SIZE, SIZE}, 0, 0);
    // Full blue here would mean that the key's alpha had been ignored.
    EXPECT_EQ(Count(keyedAlpha, BLUE, 40), 0);
    EXPECT_GT(Count(keyedAlpha, 0xFFA02020, 24), 0);
}

TEST_F(FontDrawTest, HexCommandShowsNothingInAnyPassUnlessCutShort) {
    // The shadow is turned on because it adds a pass over the text, and each pass has to skip the
    // command's characters.
    EXPECT_FALSE(Ink(Draw("^0x00FF0000", {4, 0, SIZE, SIZE}, 0, 0, WHITE, -1, -1, -1, true)).Any());
    EXPECT_TRUE(Ink(Draw("^0x12", {4, 0, SIZE, SIZE}, 0, 0)).Any()) << "too short for a command: drawn as text";
}

TEST_F(FontDrawTest, LinesFadeByThePartOutsideTheClip) {
    const int size = 10;
    const int lineHeight = getTextHeight(TextFont(), size, 1);
    const int textHeight = static_cast<int>(std::ceil(Metrics(size).ascent - Metrics(size).descent));
    const int gap = static_cast<int>(std::ceil(Metrics(size).lineGap));
    // The clip ends halfway down the second line; the third line is wholly outside.
    const SDL_Rect clip = {0, 0, SIZE, gap + lineHeight + textHeight / 2};
    const std::vector<uint32_t> frame = Draw("I\nI\nI", {4, 0, SIZE, SIZE}, 0, 0, WHITE, -1, -1, -1, false, size, clip);
    // Returns the strongest green value in the rows. Background pixels count too, so an invisible
    // line scores the grey's value, not 0, and the lower limit for the second line has to lie
    // above that.
    auto brightest = [&](int fromRow, int toRow) {
        int best = 0;
        for (int y = fromRow; y < toRow; ++y) {
            for (int x = 0; x < SIZE; ++x)
                best = std::max(best, Channel(At(frame, x, y), 8));
        }
        return best;
    };
    const int first = brightest(gap, gap + lineHeight);
    const int second = brightest(gap + lineHeight, gap + 2 * lineHeight);
    EXPECT_GT(first, 0xD0);
    EXPECT_LT(second, first - 40) << "the second line is faded";
    EXPECT_GT(second, 0x48) << "but not invisible";
    EXPECT_FALSE(Ink(frame, gap + 2 * lineHeight, SIZE).Any()) << "the third line is invisible";
}

// Calls the calculation directly, so it needs no fixture, GL context or font.
TEST(FontOverflowAlpha, FadesByThePartOutside) {
    const SDL_Rect clip = {0, 10, 100, 20}; // rows 10..30
    struct Case {
        int top, bottom, alpha, expected;
    };
    // Alpha is scaled by the share of rows inside and rounded down. For 5..15, five of ten rows
    // are inside: 200 * 5 / 10 = 100. For 0..40, ten of forty rows lie below the clip: 255 * 30 /
    // 40 = 191.25, so 191; counting the ten above as well would give 127.
    const Case cases[] = {
        {12, 28, 200, 200}, // inside
        {5, 15, 200, 100},  // half above
        {25, 35, 255, 127}, // half below
        {0, 8, 255, 0},     // wholly above
        {40, 50, 255, 0},   // wholly below
        {0, 40, 255, 191},  // sticks out both ways: the part below counts
    };
    for (const Case& c : cases)
        EXPECT_EQ(fontGetOverflowAlpha(c.top, c.bottom, clip, c.alpha), c.expected) << c.top << ".." << c.bottom;
}

// ---------------------------------------------------------------------------------------
// Frames

class SlicedFrameTest : public FontDrawTest {
  protected:
    // A 12 x 12 DXT1 page of 3 x 3 solid blocks: corners red, edges green, centre blue.
    void ServeFramePage(const char* name) {
        CImageBytes blocks;
        for (int by = 0; by < 3; ++by) {
            for (int bx = 0; bx < 3; ++bx) {
                // True for the first and last column or row. Both true is a corner, one true is an
                // edge, neither is the centre.
                const bool edgeX = bx != 1, edgeY = by != 1;
                const uint16_t rgb565 = edgeX && edgeY ? 0xF800 : (edgeX || edgeY) ? 0x07E0 : 0x001F;
                // A DXT1 block is two RGB565 colours, low byte first, followed by sixteen 2-bit
                // indices. All indices are 0 and pick the first colour, which makes the 4 x 4
                // block solid.
                const unsigned char block[8] = {static_cast<unsigned char>(rgb565),
                                                static_cast<unsigned char>(rgb565 >> 8),
                                                static_cast<unsigned char>(rgb565),
                                                static_cast<unsigned char>(rgb565 >> 8),
                                                0,
                                                0,
                                                0,
                                                0};
                blocks.insert(blocks.end(), block, block + 8);
            }
        }
        // Kept in a member, not a local, so the bytes handed over by pointer below remain valid
        // after this method returns.
        m_page = WritePvrz(MakePvrContainer(PVR_FORMAT_DXT1, 12, 12, blocks));
        CRes* res = dimmGetResObject(CResRef(name), 1028, true);
        dimmServiceFromMemory(res, m_page.data(), static_cast<int>(m_page.size()), false, true);
    }
    CImageBytes m_page;
};

TEST_F(SlicedFrameTest, StyleOneStretchesTheEdgesOfBox2AndKeepsItsCorners) {
    ServeFramePage("BOX2");
    FlatQuad(0, 0, SIZE, SIZE, GREY);
    DrawOrtho11Begin();
    // Style n uses the page "BOX" followed by n + 1, so style 1 needs the "BOX2" served above.
    uiDrawSlicedRect(1, {8, 8, 48, 48}, 255, {0, 0, SIZE, SIZE});
    DrawOrtho11End();
    // DrawColor returns the colour that was set before, so this call is how the test reads it.
    const uint32_t left = DrawColor(0);
    EXPECT_EQ(left, 0xFFFFFFFFu) << "the colour is left white with the alpha";
    const std::vector<uint32_t> frame = ReadFrame();
    // The frame covers 8 to 55 in both directions and the page's blocks are 4 pixels wide. Pixel
    // 10 therefore lies in the first corner (8 to 11) and pixel 53 in the last (52 to 55).
    EXPECT_TRUE(NearRgb(At(frame, 10, 10), RED, 8));
    EXPECT_TRUE(NearRgb(At(frame, 53, 53), RED, 8));
    EXPECT_TRUE(NearRgb(At(frame, 32, 10), GREEN, 8)) << "top edge";
    EXPECT_TRUE(NearRgb(At(frame, 10, 32), GREEN, 8)) << "left edge";
    EXPECT_TRUE(NearRgb(At(frame, 32, 32), BLUE, 8)) << "centre";
    EXPECT_TRUE(NearRgb(At(frame, 4, 4), GREY, 8)) << "outside";

    FlatQuad(0, 0, SIZE, SIZE, GREY);
    DrawOrtho11Begin();
    uiDrawSlicedRect(1, {8, 8, 48, 48}, 255, {0, 0, 32, SIZE});
    // Drawn last and with the full clip on purpose: if it drew anything, the pixel at 40, 32 would
    // no longer be grey.
    uiDrawSlicedRect(0, {8, 8, 48, 48}, 255, {0, 0, SIZE, SIZE}); // no "BOX1": nothing
    DrawOrtho11End();
    const std::vector<uint32_t> clipped = ReadFrame();
    EXPECT_TRUE(NearRgb(At(clipped, 20, 32), BLUE, 8));
    EXPECT_TRUE(NearRgb(At(clipped, 40, 32), GREY, 8)) << "clipped away";
}

TEST_F(SlicedFrameTest, FramedTextHasTheFrameBehindIt) {
    ServeFramePage("BOX2");
    const std::vector<uint32_t> frame =
        Draw("I", {0, 16, SIZE, 40}, 2, 0, WHITE, -1, -1, -1, false, 10, {0, 0, SIZE, SIZE}, true);
    // The frame's corners lie 8 pixels outside the text's line box, in translucent red.
    const int widest = g_letters[0].x;
    // The box starts at row 16, so with a gap of 1 the frame's top would be 16 + 1 - 8 = 9.
    const int top = 16 + static_cast<int>(std::ceil(Metrics(10).lineGap)) - 8;
    const int left = SIZE / 2 - widest / 2 - 8;
    const uint32_t corner = At(frame, left + 1, top + 1);
    // The corner is translucent, so it is compared with the grey and not with pure red: red must
    // rise clearly while green must not.
    EXPECT_GT(Channel(corner, 0), Channel(GREY, 0) + 40) << std::hex << corner;
    EXPECT_LT(Channel(corner, 8), Channel(GREY, 8) + 8);
    EXPECT_TRUE(Ink(frame).Any());
}

// ---------------------------------------------------------------------------------------
// Edit fields

class FontCursorTest : public FontDrawTest {
  protected:
    // The text is laid out at size 10 from the top left of the screen, so x and y are screen
    // pixels. The result is a character position in the text.
    int Click(const char* text, int x, int y) {
        SDL_Rect clip = {0, 0, SIZE, SIZE};
        return fontGetCursorPos(text, {0, 0, SIZE, SIZE}, clip, 0, 0, TextFont(), 10, x, y, false);
    }
    // width is the width of the text box and so decides where lines wrap. cursor and the result
    // are character positions, counting newlines and spaces.
    int Above(const char* text, int width, int cursor) {
        return fontGetCursorPosAbove(text, {0, 0, width, SIZE}, {0, 0, SIZE, SIZE}, 0, 0, TextFont(), 10, cursor);
    }
    int Below(const char* text, int width, int cursor) {
        return fontGetCursorPosBelow(text, {0, 0, width, SIZE}, {0, 0, SIZE, SIZE}, 0, 0, TextFont(), 10, cursor);
    }
};

TEST_F(FontCursorTest, ClickFindsTheCharacterUnderIt) {
    const char* text = "ab\ncd";
    int records = 0, top = 0;
    // Lays the text out as the click will, to learn where the letters are. The width of 1000 keeps
    // it from wrapping, so only the newline breaks it.
    wordwrap(g_letters, records, text, 1000, TextFont(), 10, 0, top, false);
    // Record 0 is the whole text, 1 the first line and 2 and 3 its letters. The x of b is its left
    // edge, and the x of the line record is where the line ends.
    const int bX = g_letters[3].x, lineEnd = g_letters[1].x;
    const int gap = static_cast<int>(std::ceil(Metrics(10).lineGap));
    const int lineHeight = getTextHeight(TextFont(), 10, 1);
    const int firstRow = gap + 2, secondRow = gap + lineHeight + 2;

    EXPECT_EQ(Click(text, 30, gap - 3), 0) << "above the first line";
    EXPECT_EQ(Click(text, bX - 1, firstRow), 1) << "before b";
    EXPECT_EQ(Click(text, lineEnd + 5, firstRow), 2) << "right of the first line: its end";
    // Positions run a 0, b 1, newline 2, c 3, d 4, and 5 is the end of the text, so the second
    // line starts at 3.
    EXPECT_EQ(Click(text, -1, secondRow), 3);
    EXPECT_EQ(Click(text, 0, SIZE - 1), 4) << "below the last line, left: its last position";
    EXPECT_EQ(Click(text, SIZE - 1, SIZE - 1), 5) << "below the last line, right: the end of the text";
    EXPECT_EQ(Click(nullptr, 0, 0), 0);
}

TEST_F(FontCursorTest, CursorMovesToTheNearestPositionOfTheNeighbouringLine) {
    // The first line has positions 0 to 2 with its newline at 3. The second has 4 to 6, and 7 is
    // the end.
    const char* text = "abc\nabc";
    EXPECT_EQ(Above(text, 1000, 6), 2) << "between b and c goes to the same place above";
    EXPECT_EQ(Below(text, 1000, 2), 6);
    EXPECT_EQ(Above(text, 1000, 4), 0) << "the start of a line goes to the start of the line above";
    EXPECT_EQ(Below(text, 1000, 0), 4);
    EXPECT_EQ(Above(text, 1000, 1), 1) << "the first line does not move up";
    EXPECT_EQ(Below(text, 1000, 6), 6) << "the last line does not move down";
    // The newline is position 6, a is 7, b is 8 and the end is 9. The end lies two letters in,
    // which is position 2 on the line above.
    EXPECT_EQ(Above("abcdef\nab", 1000, 9), 2) << "the end of a short line";
    EXPECT_EQ(Below("abcdef\nab", 1000, 5), 9) << "past the end of a shorter last line: the end of the text";

    // Wrapped at the space, which the line record takes: the lines start at 0 and 4.
    int records = 0, top = 0;
    wordwrap(g_letters, records, "abc", 1000, TextFont(), 10, 0, top, false);
    // One pixel more than "abc" needs, so one word fits on a line but two do not.
    const int width = g_letters[0].x + 1;
    EXPECT_EQ(Below("abc abc", width, 1), 5);
    // Position 7 is the end of the second line. Its match above is 3, the space that ended the
    // first line, and not 4, which already belongs to the second.
    EXPECT_EQ(Above("abc abc", width, 7), 3);
}

TEST_F(FontCursorTest, LineBufferHoldsAtMost256Lines) {
    std::string text;
    // Each line is a letter and a newline, so line n starts at position 2 * n. The checks below
    // use this.
    for (int i = 0; i < 300; ++i)
        text += "a\n";
    prepareLineBuffer(text.c_str(), 1000, TextFont(), 10, 0);
    EXPECT_EQ(g_qtyLines, TEXT_MAX_LINES);
    EXPECT_EQ(Below(text.c_str(), 1000, 2 * 290), 2 * 290) << "a line past the buffer stays put";
    EXPECT_EQ(Below(text.c_str(), 1000, 2 * 10), 2 * 11);

    const std::string longLine(3000, 'i');
    // The huge width keeps all 3000 letters on one line, so the limit reached is the one on
    // letters in a line, not the one on lines.
    prepareLineBuffer(longLine.c_str(), 1 << 20, TextFont(), 10, 0);
    ASSERT_EQ(g_qtyLines, 1);
    EXPECT_EQ(g_textLine[0].count, 3001) << "every letter counts, though only 1024 pens are kept";
}

} // namespace
