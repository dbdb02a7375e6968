/*
 * Binds CVidFont to fonts served from memory, draws short strings into a small frame and reads the
 * pixels back to check size, colour and position. The fixture serves one TrueType font and one
 * hand-built bitmap font under several names, so a test chooses the kind of font by the name it
 * passes to SetResRef. Options and a Lua table also steer the binding, and they are read when
 * SetResRef runs, so the tests bind again after changing one. Drawing tests clear the frame with
 * Background, render, and then inspect single pixels or the bounding box from Ink.
 */
#include "video/QuVidFont.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "ImageDrawFixture.h"
#include "TextFontFixture.h"
#include "core/QuDimm.h"
#include "core/QuDimmPrivate.h"
#include "core/QuIni.h"
#include "video/QuVideo.h"
#include "video/fontcache.h"
#include "video/fontlayout.h"

namespace {

using drawtest::GREY;
using drawtest::SIZE;
using imagedraw::Near;

constexpr int TYPE_TTF = 1034;
// Palette of the bitmap font: 0 transparent, 1 red, 2 green.
const CPaletteColours PALETTE = {0x00FF00, 0xFF0000, 0x00FF00};
using drawtest::GREEN;
using drawtest::RED;

// Options and Lua globals the tests set, removed again afterwards.
const char* const OPTIONS[][2] = {
    {"Fonts", "en_US"}, {"Fonts", "DEJAVU"}, {"Font Color", "INITIALS"}, {"Font Color", "STONESML"}};

// A bitmap font. 'A' (sequence 64): 4 x 8 red; 'B' (sequence 65): 6 x 10 green; code 1
// (sequence 0): 2 x 3. Every frame's centre is its top-left corner.
CImageBytes BitmapFont() {
    CBamWriter bam;
    bam.SetPalette(PALETTE);
    // Adds a frame filled with one palette index and returns the frame number that AddCycle needs.
    auto frame = [&](uint16_t width, uint16_t height, uint8_t colour) {
        CBamFrame f;
        f.width = width;
        f.height = height;
        f.pixels.assign(static_cast<size_t>(width) * height, colour);
        return bam.AddFrame(f);
    };
    const uint16_t baseline = frame(2, 3, 1), a = frame(4, 8, 1), b = frame(6, 10, 2);
    bam.AddCycle({baseline});
    // The sequence of a character is its code minus one, so codes 2 to 64 need empty cycles here;
    // without them 'A' (code 65) would not land on sequence 64.
    for (int s = 1; s < 64; ++s)
        bam.AddCycle({});
    bam.AddCycle({a});
    bam.AddCycle({b});
    return bam.Build();
}

class VidFontTest : public imagedraw::CImageDrawTest {
  protected:
    drawtest::Pipeline PipelineToUse() const override { return drawtest::Pipeline::SampleShaders; }

    // INITIALS is served both as TrueType and as a bitmap font so that a test can see which of the
    // two wins. The language is fixed to en_US because that is the key under which the tests store
    // a language font.
    void SetUp() override {
        CImageDrawTest::SetUp();
        // A fatal assertion only leaves the function it is in, so a failed base SetUp has to be
        // checked for here.
        if (HasFatalFailure()) return;
        const std::vector<unsigned char>& ttf = texttest::DejaVuBytes();
        ASSERT_FALSE(ttf.empty()) << "cannot read " << texttest::DEJAVU_PATH;
        Serve("DEJAVU", TYPE_TTF, ttf);
        Serve("INITIALS", TYPE_TTF, ttf);
        Serve("INITIALS", imagedraw::TYPE_BAM, BitmapFont());
        Serve("BAMFONT", imagedraw::TYPE_BAM, BitmapFont());
        snprintf(lang, sizeof lang, "%s", "en_US");
    }
    // Puts options and the Lua table back to unset, so that a colour, size or language font from
    // one test does not reach the next.
    void TearDown() override {
        for (const auto& option : OPTIONS)
            KVRemovePrivateProfileObject(option[0], option[1]);
        texttest::RunLua("font_colors = nil");
        CImageDrawTest::TearDown();
    }

    static std::vector<uint32_t> Frame() { return ReadFrame(); }
    static const CRect& Screen() {
        static const CRect screen(0, 0, SIZE, SIZE);
        return screen;
    }
    // The rows and columns where something other than the background was drawn.
    static CRect Ink(const std::vector<uint32_t>& frame) {
        // Starts inverted, so the first differing pixel sets all four edges. Right and bottom are
        // exclusive: a single pixel at (5, 7) gives (5, 7, 6, 8). A blank frame keeps right at -1,
        // which serves as the sign that nothing was drawn.
        CRect ink(SIZE, SIZE, -1, -1);
        for (int y = 0; y < SIZE; ++y) {
            for (int x = 0; x < SIZE; ++x) {
                // The tolerance of 40 also passes over faint antialiased edges that are close to
                // the background.
                if (Near(At(frame, x, y), GREY, 40)) continue;
                ink = CRect(std::min(ink.left, x), std::min(ink.top, y), std::max(ink.right, x + 1),
                            std::max(ink.bottom, y + 1));
            }
        }
        return ink;
    }
};

TEST_F(VidFontTest, BindsTheTrueTypeFontOfItsNameWithTheDefaultColourAndSize) {
    CVidFont font;
    font.SetResRef(CResRef("DEJAVU"), 0);
    EXPECT_EQ(font.GetCellFont(), nullptr);
    EXPECT_NE(font.GetFont(), nullptr);
    EXPECT_EQ(font.GetForegroundColor(), 0xFFFFFFu);
    EXPECT_EQ(font.GetPointSize(), 10);

    // The size option is keyed by the font's own name and takes effect only through the SetResRef
    // that follows.
    KVWritePrivateProfileString("Fonts", "DEJAVU", "14");
    font.SetResRef(CResRef("DEJAVU"), 0);
    EXPECT_EQ(font.GetPointSize(), 14);
}

// GetResRef reports the font that really draws, DEJAVU, while the colour 0xCECECE belongs to the
// requested STONESML.
TEST_F(VidFontTest, LanguageFontDrawsButTheRequestedNameGivesTheColour) {
    KVWritePrivateProfileString("Fonts", "en_US", "DEJAVU");
    CVidFont font;
    font.SetResRef(CResRef("STONESML"), 1);
    EXPECT_EQ(font.GetResRef(), CResRef("DEJAVU"));
    EXPECT_NE(font.GetFont(), nullptr);
    EXPECT_EQ(font.GetForegroundColor(), 0xCECECEu);

    KVWritePrivateProfileString("Fonts", "en_US", "NOSUCH");
    font.SetResRef(CResRef("DEJAVU"), 1);
    EXPECT_EQ(font.GetResRef(), CResRef("DEJAVU")) << "a language font that does not exist falls back";
}

// Colours are held with red in the low byte, so the text '445566' becomes 0x665544. Of the ten
// digits in the option only 112233 is used, giving 0x332211.
TEST_F(VidFontTest, InitialsAlwaysDrawFromTheirBitmapFontInTheirColour) {
    CVidFont font;
    font.SetResRef(CResRef("INITIALS"), 0);
    ASSERT_NE(font.GetCellFont(), nullptr) << "the bitmap font takes precedence over the TrueType one";
    EXPECT_EQ(font.GetFont(), nullptr);
    EXPECT_EQ(font.GetForegroundColor(), 0x008CB9u);

    ASSERT_TRUE(texttest::RunLua("font_colors = { INITIALS = '445566' }"));
    font.SetResRef(CResRef("INITIALS"), 0);
    EXPECT_EQ(font.GetForegroundColor(), 0x665544u) << "RRGGBB from the Lua table";
    KVWritePrivateProfileString("Font Color", "INITIALS", "1122334455");
    font.SetResRef(CResRef("INITIALS"), 0);
    EXPECT_EQ(font.GetForegroundColor(), 0x332211u) << "the option wins and is read as six digits at most";
}

// Rebinds one object from bitmap to TrueType and back again, since leftovers of the previous kind
// could otherwise answer for the new one. A name that matches no font still yields a cell font,
// but one that measures 0, draws nothing and lets RenderText succeed.
TEST_F(VidFontTest, BitmapFontFallbackAndRebinding) {
    CVidFont font;
    font.SetResRef(CResRef("BAMFONT"), 0);
    ASSERT_NE(font.GetCellFont(), nullptr);
    EXPECT_FALSE(font.CanBeSized());
    font.SetResRef(CResRef("DEJAVU"), 0);
    EXPECT_EQ(font.GetCellFont(), nullptr) << "the earlier bitmap font must not hide the TrueType one";
    font.SetResRef(CResRef("INITIALS"), 0);
    font.SetResRef(CResRef("DEJAVU"), 0);
    EXPECT_EQ(font.GetResRef(), CResRef("DEJAVU")) << "a TrueType font bound before is replaced";

    CVidFont missing;
    missing.SetResRef(CResRef("NOSUCH"), 0);
    ASSERT_NE(missing.GetCellFont(), nullptr);
    EXPECT_EQ(missing.GetStringLength("AB", 100), 0);
    EXPECT_EQ(missing.GetFontHeight(), 0);
    Background();
    EXPECT_TRUE(missing.RenderText("AB", 10, 10, Screen()));
    EXPECT_EQ(Ink(Frame()).right, -1);
}

TEST_F(VidFontTest, BitmapFontMeasuresAndDrawsItsFramesInTheirColours) {
    CVidFont font;
    font.SetResRef(CResRef("BAMFONT"), 0);
    // The width is the sum of the frames, 4 + 6 = 10, and the height is that of the taller one,
    // max(8, 10) = 10.
    EXPECT_EQ(font.GetStringLength("AB", 1), 10);
    EXPECT_EQ(font.GetStringHeight("AB", 1), 10);
    EXPECT_EQ(font.GetFontHeight(), 10);
    EXPECT_EQ(font.GetBaseLineHeight(), 0);
    // The cell font takes 3 from the 2 x 3 frame of code 1, whereas CVidFont reports 0 for the
    // same font.
    EXPECT_EQ(font.GetCellFont()->GetBaseLineHeight(), 3);
    // Code 0 minus one wraps round in a byte to 255.
    EXPECT_EQ(CVidCellFont::SequenceOfCharacter(0), 255);
    EXPECT_EQ(CVidCellFont::SequenceOfCharacter('A'), 64);

    Background();
    EXPECT_TRUE(font.RenderText("AB", 20, 30, Screen()));
    const std::vector<uint32_t> frame = Frame();
    // 'A' covers columns 20 to 23 and rows 30 to 37, 'B' columns 24 to 29 and rows 30 to 39. The
    // samples lie near opposite corners of each letter.
    EXPECT_TRUE(Near(At(frame, 21, 31), RED)) << std::hex << At(frame, 21, 31);
    EXPECT_TRUE(Near(At(frame, 23, 37), RED));
    EXPECT_TRUE(Near(At(frame, 25, 31), GREEN)) << "B follows A's width";
    EXPECT_TRUE(Near(At(frame, 29, 39), GREEN));
    EXPECT_EQ(Ink(frame), CRect(20, 30, 30, 40));
}

// For a TrueType font y is the lower limit of the text, unlike the bitmap font, whose frames start
// at y and go down. "I" has no descender, so its ink has to end at or above 50.
TEST_F(VidFontTest, TrueTypeRenderTextStandsOneFontHeightAboveY) {
    CVidFont font;
    font.SetResRef(CResRef("DEJAVU"), 0);
    font.SetPointSize(20);
    const int height = font.GetFontHeight();
    ASSERT_GT(height, 0);
    Background();
    EXPECT_TRUE(font.RenderText("I", 10, 50, Screen()));
    const CRect ink = Ink(Frame());
    EXPECT_GE(ink.top, 50 - height);
    EXPECT_LE(ink.bottom, 50);
    EXPECT_GT(ink.bottom - ink.top, height / 2);
}

TEST_F(VidFontTest, TintScalesTheForegroundAtFullAlpha) {
    struct Case {
        uint32_t foreground, tint, expected;
    };
    const Case cases[] = {
        {0xFFFFFF, 0x808080, 0xFF808080},
        {0x123456, CVidFont::DEFAULT_TINT, 0xFF123456},
        {0x00FF80, 0xFF8000, 0xFF008000},
    };
    for (const Case& c : cases) {
        applycolor(c.foreground, c.tint);
        // DrawColor returns the colour it replaces, so reading also resets it to 0 and a case
        // cannot pass on the result of the one before. Channels scale separately: in the last case
        // 0xFF green times 0x80 gives 0x80, and the other two become 0.
        EXPECT_EQ(DrawColor(0), c.expected) << std::hex << c.foreground << " x " << c.tint;
    }

    CVidFont font;
    font.SetResRef(CResRef("DEJAVU"), 0);
    font.SetPointSize(20);
    font.SetTintColor(0x808080);
    // On black the brightest low byte can only come from the text, so it shows the white
    // foreground after the tint.
    Background(0xFF000000);
    font.RenderText("I", 10, 50, Screen());
    int brightest = 0;
    for (uint32_t pixel : Frame())
        brightest = std::max(brightest, static_cast<int>(pixel & 0xFF));
    EXPECT_NEAR(brightest, 0x80, 3);
}

TEST_F(VidFontTest, SizesZoomAndTheLargestSize) {
    CVidFont font;
    font.SetResRef(CResRef("DEJAVU"), 0);
    font.SetPointSize(20);
    const int twenty = font.GetFontHeight();
    font.SetPointSize(10);
    // The effective size is the point size times the zoom in percent, 10 x 200 / 100 = 20, so it
    // must measure like a plain 20.
    font.SetZoom(200);
    EXPECT_EQ(font.GetEffectiveSize(), 20);
    EXPECT_EQ(font.GetFontHeight(), twenty);
    // The zoom of 200 still applies, which puts the effective size far above the limit.
    font.SetPointSize(100);
    EXPECT_EQ(font.GetFontHeight(), fontHeight(font.GetFont(), FONT_MAX_SIZE)) << "above 79 measures as 79";
    EXPECT_LT(font.GetBaseLineHeight(), 0);

    EXPECT_FALSE(font.CanBeSized());
    // Asking for a glyph map registers its size with the font. Four different sizes cross the
    // limit of 3 that CanBeSized looks at.
    for (int size : {8, 9, 10, 11})
        fontGetGlyphMap(font.GetFont(), size);
    EXPECT_TRUE(font.CanBeSized()) << "more than 3 sizes registered";
}

TEST_F(VidFontTest, RenderBlinksTheCursor) {
    CVidFont font;
    font.SetResRef(CResRef("DEJAVU"), 0);
    font.SetPointSize(20);
    // The cursor colour is a global, so it is put back at the end for later tests.
    const uint32_t saved = g_cursorColor;
    setTextCursorColor(RED);
    // Draws the same text at a given tick count and counts the reddish pixels. Only the cursor is
    // red, so 0 means it is hidden.
    auto redPixels = [&](uint32_t ticks) {
        Background();
        font.Render("II", 4, 4, 56, 56, Screen(), 0, 0, 1, -1, -1, ticks);
        int count = 0;
        for (uint32_t pixel : Frame())
            count += Near(pixel | 0xFF000000u, RED, 60) ? 1 : 0;
        return count;
    };
    EXPECT_GT(redPixels(0), 0);
    // 1399 ticks is 349 into the second period, the last visible millisecond; 350 is the first
    // hidden one.
    EXPECT_GT(redPixels(1050 + 349), 0) << "visible for the first 350 ms of every 1050";
    EXPECT_EQ(redPixels(350), 0);
    EXPECT_EQ(redPixels(1000), 0);
    setTextCursorColor(saved);
}

TEST_F(VidFontTest, WrapsAndShrinksIntoItsBox) {
    CVidFont font;
    font.SetResRef(CResRef("DEJAVU"), 0);
    font.SetPointSize(40);
    Background();
    // At 40 points the text cannot fit a 48 x 48 box, so the result shows the shrinking: the
    // returned height stays within 48 and the ink within columns 8 to 56.
    const int height = font.RenderTextWrap("wrap me into a box", 8, 8, 48, 48, Screen(), 0, 0, false, false);
    EXPECT_GT(height, 0);
    EXPECT_LE(height, 48);
    const CRect ink = Ink(Frame());
    EXPECT_GE(ink.left, 8);
    EXPECT_LE(ink.right, 56);
    EXPECT_LE(ink.bottom, 56);

    int start = -1, length = -1;
    // All seven characters fit into 1000 pixels, so no further line starts and the return value is
    // 0.
    const int next = font.WordWrap("wrap me", 1000, start, length);
    EXPECT_EQ(next, 0);
    EXPECT_EQ(length, 7);
}

class VidFontModeTest : public imagedraw::CVidModeDrawTest {};

TEST_F(VidFontModeTest, TextOutIsOffsetByTheLockedRectangle) {
    Serve("BAMFONT", imagedraw::TYPE_BAM, BitmapFont());
    CVidFont font;
    font.SetResRef(CResRef("BAMFONT"), 0);
    // The rectangle's origin is added to the text position: (10, 20) + (5, 5) puts the top-left
    // corner of 'A' at (15, 25). Pixel (16, 26) is therefore inside the letter and (14, 24) just
    // outside it.
    m_mode->BKLock(CRect(10, 20, 60, 60));
    Background();
    EXPECT_TRUE(m_mode->BKTextOut(&font, "A", 5, 5, CRect(0, 0, 40, 40)));
    EXPECT_FALSE(m_mode->BKTextOut(&font, "", 5, 5, CRect(0, 0, 40, 40)));
    EXPECT_FALSE(m_mode->BKTextOut(nullptr, "A", 5, 5, CRect(0, 0, 40, 40)));
    const std::vector<uint32_t> frame = ReadFrame();
    EXPECT_TRUE(Near(At(frame, 16, 26), RED));
    EXPECT_TRUE(Near(At(frame, 14, 24), GREY));
}

} // namespace
