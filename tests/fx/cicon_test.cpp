// Icons fitted into interface slots with their counts in the "NUMBER" digits, read back as
// pixels.
#include "FixedPipelineWindow.h"
#include "ImageWriters.h"
#include "WorldTest.h"
#include "fx/cicon.h"
#include "video/QuVidCell.h"
#include "video/draw.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Draws icons into slots of a small window and reads the pixels back to check size, place, tint
// and count digits. SetUp serves two pictures built in memory, ServeDigits adds the digit picture
// where a test wants it, and Draw clears the window, calls CIcon::RenderIcon and returns the
// frame. All the pictures share one palette, in which each digit has its own level of red, so a
// single pixel tells which digit was drawn.
constexpr int ICON_BAM = 1000;
constexpr int WINDOW = 64;

// The result only points into the vector. In the Serve calls the built bytes are a temporary that
// lasts until the end of that statement, so the view must not be kept beyond it.
std::string_view Bytes(const std::vector<unsigned char>& bytes) {
    return std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

// The colour is a palette index, not an RGB value; the whole frame is filled with it.
CBamFrame Solid(int width, int height, uint8_t colour) {
    CBamFrame frame;
    frame.width = static_cast<uint16_t>(width);
    frame.height = static_cast<uint16_t>(height);
    frame.pixels.assign(static_cast<size_t>(width * height), colour);
    return frame;
}

// A margin of 4 is taken off the slot, leaving 32 of 36. A 64 x 48 frame is halved to 32 x 24 and
// offset by (36 - 32) / 2 = 2 and (36 - 24) / 2 = 6; smaller frames are centred but not enlarged.
TEST(IconFit, TheFrameShrinksIntoTheSlotAndIsCentred) {
    struct Case {
        CSize slot, frame, fitted;
        CPoint offset;
    };
    const Case cases[] = {
        {CSize(36, 36), CSize(64, 48), CSize(32, 24), CPoint(2, 6)},   // too wide
        {CSize(36, 36), CSize(20, 64), CSize(10, 32), CPoint(13, 2)},  // too tall: top margin 2
        {CSize(36, 36), CSize(10, 10), CSize(10, 10), CPoint(13, 13)}, // small: centred
        {CSize(36, 36), CSize(32, 32), CSize(32, 32), CPoint(2, 2)},   // exactly fits
    };
    for (const Case& c : cases) {
        // Fit overwrites the size it is given, so it works on a copy and the case keeps its
        // original for the messages.
        CSize frame = c.frame;
        CPoint offset;
        CIcon::Fit(c.slot, frame, offset);
        EXPECT_EQ(frame.cx, c.fitted.cx) << c.frame.cx << "x" << c.frame.cy;
        EXPECT_EQ(frame.cy, c.fitted.cy) << c.frame.cx << "x" << c.frame.cy;
        EXPECT_EQ(offset.x, c.offset.x) << c.frame.cx << "x" << c.frame.cy;
        EXPECT_EQ(offset.y, c.offset.y) << c.frame.cx << "x" << c.frame.cy;
    }
}

class IconDrawing : public CWorldTest {
  protected:
    void SetUp() override {
        CWorldTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(m_window.Open(WINDOW));
        m_palette.assign(256, 0);
        m_palette[0] = 0x00FF00; // the transparent index
        m_palette[1] = 0xFF0000; // the icon: red at full
        for (int digit = 0; digit < 10; ++digit)
            m_palette[static_cast<size_t>(10 + digit)] = static_cast<uint32_t>(20 * (digit + 1)) << 16; // 20..200
        // "ICON": frame 1 of sequence 0 is 64 x 48.
        CBamWriter icon;
        // The 4 x 4 frame comes first as a decoy: picking frame 0 instead of frame 1 would change
        // the drawn area.
        const uint16_t small = icon.AddFrame(Solid(4, 4, 1));
        const uint16_t big = icon.AddFrame(Solid(64, 48, 1));
        icon.AddCycle({small, big});
        icon.SetPalette(m_palette);
        Serve("ICON", ICON_BAM, Bytes(icon.Build()));
        // "LATER": sequence 0 has no frame 1, sequence 1 is empty, sequence 2 has a 16 x 8 one.
        CBamWriter later;
        const uint16_t only = later.AddFrame(Solid(30, 30, 1));
        const uint16_t wide = later.AddFrame(Solid(16, 8, 1));
        later.AddCycle({only}).AddCycle({}).AddCycle({only, wide});
        later.SetPalette(m_palette);
        Serve("LATER", ICON_BAM, Bytes(later.Build()));
    }
    // Kept out of SetUp so that a test can also draw without digits. A frame's position in the
    // sequence is the digit it shows.
    void ServeDigits() {
        CBamWriter digits;
        std::vector<uint16_t> frames;
        for (int digit = 0; digit < 10; ++digit)
            frames.push_back(digits.AddFrame(Solid(3, 5, static_cast<uint8_t>(10 + digit))));
        digits.AddCycle(frames);
        digits.SetPalette(m_palette);
        Serve("NUMBER", ICON_BAM, Bytes(digits.Build()));
    }
    void TearDown() override {
        m_window.Close();
        CWorldTest::TearDown();
    }
    std::vector<uint32_t> Draw(const char* icon, const CRect& slot, uint16_t count, int show, uint16_t second = 0,
                               uint32_t flags = 0) {
        DrawClear();
        CIcon::RenderIcon(CPoint(slot.left, slot.top), CSize(slot.Width(), slot.Height()), slot, CResRef(icon), flags,
                          count, show, second, 0, CRect(0, 0, WINDOW, WINDOW), -1);
        return ReadFrame(WINDOW);
    }
    // The brightest channel of a pixel.
    static uint32_t Red(const std::vector<uint32_t>& frame, int x, int y) {
        // Taking the largest channel makes the result independent of the order in which red and
        // blue are read back.
        const uint32_t pixel = FramePixel(frame, WINDOW, x, y);
        return std::max({pixel & 0xFF, (pixel >> 8) & 0xFF, (pixel >> 16) & 0xFF});
    }
    // The digit a red level stands for, -1 for none.
    static int Digit(uint32_t red) {
        // Each level accepts 6 either way, so digit 2 covers 54 to 66 and digit 3 starts at 74.
        // The ranges never meet, and black matches none.
        for (int digit = 0; digit < 10; ++digit)
            if (red + 6 >= static_cast<uint32_t>(20 * (digit + 1)) &&
                red <= static_cast<uint32_t>(20 * (digit + 1) + 6))
                return digit;
        return -1;
    }
    static int Lit(const std::vector<uint32_t>& frame) {
        int lit = 0;
        // The top byte is masked off, so alpha alone does not count as a lit pixel.
        for (uint32_t pixel : frame)
            lit += (pixel & 0xFFFFFF) != 0 ? 1 : 0;
        return lit;
    }

    CFixedPipelineWindow m_window;
    CPaletteColours m_palette;
};

TEST_F(IconDrawing, AWideFrameIsScaledIntoTheSlotWithItsMargins) {
    const CRect slot(10, 10, 46, 46);
    const std::vector<uint32_t> frame = Draw("ICON", slot, 0, 0);
    // 32 x 24 at (12, 16).
    EXPECT_GT(Red(frame, 12, 16), 0xC0u);
    // The last pixel inside: 12 + 32 - 1 = 43 and 16 + 24 - 1 = 39. The four checks after it sit
    // one pixel outside each edge.
    EXPECT_GT(Red(frame, 43, 39), 0xC0u);
    EXPECT_EQ(Red(frame, 11, 20), 0u);
    EXPECT_EQ(Red(frame, 20, 15), 0u);
    EXPECT_EQ(Red(frame, 44, 20), 0u);
    EXPECT_EQ(Red(frame, 20, 40), 0u);
    EXPECT_EQ(Lit(frame), 32 * 24) << "nothing else drawn";
}

TEST_F(IconDrawing, AMissingFirstFrameIsTakenFromALaterSequence) {
    CVidCell cell(CResRef("LATER"));
    CSize size;
    // The search passes over sequence 0, which has a single frame, and the empty sequence 1, and
    // takes the second frame of sequence 2.
    ASSERT_TRUE(CIcon::ChooseFrame(cell, size));
    EXPECT_EQ(size.cx, 16);
    EXPECT_EQ(size.cy, 8);
    const std::vector<uint32_t> frame = Draw("LATER", CRect(0, 0, 36, 36), 0, 0);
    EXPECT_EQ(Lit(frame), 16 * 8);
    EXPECT_GT(Red(frame, 10, 14), 0xC0u) << "centred at ((32 - 16 + 4) / 2, (32 - 8 + 4) / 2)";
}

TEST_F(IconDrawing, CountsAreDrawnInTheNumberDigits) {
    ServeDigits();
    const CRect slot(10, 10, 46, 46);
    // 120 from the right: '0' ends at right - 4, then '2', then '1'; digits sit 4 above the bottom.
    std::vector<uint32_t> frame = Draw("", slot, 120, 0);
    EXPECT_EQ(Lit(frame), 0) << "no icon, no numbers";
    frame = Draw("ICON", slot, 120, 0);
    // The digits are 5 high and fill rows 37 to 41, so y = 39 is their middle row.
    const int y = 46 - (5 + 4) + 2;
    // Each digit is 3 wide. The last one covers columns 39 to 41, so 40 is its middle, and each
    // digit before it lies 3 further left.
    EXPECT_EQ(Digit(Red(frame, 46 - 4 - 2, y)), 0);
    EXPECT_EQ(Digit(Red(frame, 46 - 7 - 2, y)), 2);
    EXPECT_EQ(Digit(Red(frame, 46 - 10 - 2, y)), 1);
    // A count of 0 shows only with the flag, as one digit.
    frame = Draw("LATER", slot, 0, 1);
    EXPECT_EQ(Digit(Red(frame, 46 - 4 - 2, y)), 0);
    // LATER is used because its picture covers only (20, 24) to (35, 31) here. ICON reaches down
    // to row 39 and would light this pixel by itself.
    EXPECT_EQ(Red(frame, 46 - 7 - 2, y), 0u);
    frame = Draw("LATER", slot, 0, 0);
    EXPECT_EQ(Red(frame, 46 - 4 - 2, y), 0u);
    // The second number from the left, first digit first.
    frame = Draw("LATER", slot, 0, 0, 1234);
    // The first digit begins at 10 + 4 = 14, and adding 1 reaches its middle column; 1234 then
    // reads as i + 1 at each step.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(Digit(Red(frame, 10 + 4 + 3 * i + 1, y)), i + 1) << i;
}

TEST_F(IconDrawing, ADisabledIconIsTintedDarkAnInvalidOneInSepiaAndTheDisabledTintWins) {
    const CRect slot(0, 0, 36, 36);
    // The red icon: plain at full, disabled tinted by 0x3C; invalid tinted by 0xB4 and turned
    // sepia by the drawing layer, so green and blue show.
    const struct {
        uint32_t flags;
        // Red is the lowest byte here, as the plain icon's 0x0000FF shows.
        uint32_t pixel;
    } cases[] = {{0, 0x0000FF},
                 {CIcon::FLAGS_DISABLED, 0x00003C},
                 {CIcon::FLAGS_DISABLED | CIcon::FLAGS_INVALID, 0x00003C},
                 {CIcon::FLAGS_INVALID, 0x152C3B}};
    for (const auto& c : cases) {
        // LATER covers columns 10 to 25 and rows 14 to 21 in this slot, so (12, 16) lies inside
        // the picture.
        const uint32_t pixel = FramePixel(Draw("LATER", slot, 0, 0, 0, c.flags), WINDOW, 12, 16);
        for (int shift : {0, 8, 16})
            EXPECT_NEAR(static_cast<int>((pixel >> shift) & 0xFF), static_cast<int>((c.pixel >> shift) & 0xFF), 3)
                << "flags " << c.flags << std::hex << " pixel " << pixel;
    }
}

TEST_F(IconDrawing, AMissingPictureDrawsNothingAndMissingDigitsLeaveTheIconAlone) {
    EXPECT_EQ(Lit(Draw("NOSUCH", CRect(0, 0, 36, 36), 5, 1)), 0);
    // ServeDigits was not called, so the count of 7 has nothing to be drawn with, and the 128 lit
    // pixels are the picture alone.
    const std::vector<uint32_t> frame = Draw("LATER", CRect(0, 0, 36, 36), 7, 1);
    EXPECT_EQ(Lit(frame), 16 * 8) << "no NUMBER: the icon alone";
}

} // namespace
