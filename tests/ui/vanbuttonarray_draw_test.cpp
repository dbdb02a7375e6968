// The action bar's buttons drawn through the real OpenGL layer and read back: the background
// frames of "GUIBTACT" and "GUIWDBUT" chosen by state and press, the disabled tint, the icons,
// the "HIGHLGHT" frame under the weapon in use, and the menus' action-bar items.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MenuDrawFixture.h"
#include "ui/ui.h"
#include "ui/uiInput.h"
#include "ui/vanbuttonarray.h"

namespace {

using drawtest::SIZE;
using imagedraw::Near;

// Frame n of the bar's two animations is an 8 x 8 square of BarColour(n).
constexpr int BAR_FRAMES = 80;
uint32_t BarRgb(int frame) {
    return static_cast<uint32_t>(3 * frame) << 16 | static_cast<uint32_t>(255 - 3 * frame) << 8 | 0x80u;
}
// As the frame reads it back (0xAABBGGRR).
uint32_t BarColour(int frame) {
    const uint32_t rgb = BarRgb(frame);
    return 0xFF000000u | (rgb & 0xFF) << 16 | (rgb & 0xFF00) | (rgb >> 16 & 0xFF);
}

class ActionBarDrawing : public menudraw::CMenuDrawTest {
  protected:
    void SetUp() override {
        CMenuDrawTest::SetUp();
        if (HasFatalFailure()) return;
        ServeBar("GUIBTACT");
        ServeBar("GUIWDBUT");
        ServeSquare("HIGHLGHT", 0xFFFF00, 12);
        ServeSquare("ICONA", 0x0000FF, 8);
    }
    void ServeBar(const char* name) {
        CBamWriter bam;
        CPaletteColours palette = {0x00FF00, 0x000000};
        for (int frame = 0; frame < BAR_FRAMES; ++frame)
            palette.push_back(BarRgb(frame));
        bam.SetPalette(palette);
        std::vector<uint16_t> frames;
        for (int frame = 0; frame < BAR_FRAMES; ++frame) {
            CBamFrame square;
            square.width = 8;
            square.height = 8;
            square.pixels.assign(64, static_cast<uint8_t>(frame + 2));
            frames.push_back(bam.AddFrame(square));
        }
        bam.AddCycle(frames);
        m_kept.push_back(bam.Build());
        Serve(name, imagedraw::TYPE_BAM, m_kept.back());
    }
    // A square of one colour as frames 0 and 1 (an icon draws frame 1).
    void ServeSquare(const char* name, uint32_t rgb, int size) {
        CBamWriter bam;
        bam.SetPalette({0x00FF00, 0x000000, rgb});
        CBamFrame square;
        square.width = static_cast<uint16_t>(size);
        square.height = static_cast<uint16_t>(size);
        square.pixels.assign(static_cast<size_t>(size * size), 2);
        const uint16_t frame = bam.AddFrame(square);
        bam.AddCycle({frame, frame});
        m_kept.push_back(bam.Build());
        Serve(name, imagedraw::TYPE_BAM, m_kept.back());
    }
    CVanButtonArray& Bar() { return Game().m_buttonArray; }
    // Draws the background of button index at (8, 8) over black, clipped to a 24 x 24 slot.
    std::vector<uint32_t> Pre(int index, int pressed, int* result = nullptr) {
        Background(imagedraw::BLACK);
        const int drawn = Bar().PreRenderButton(CPoint(8, 8), CRect(8, 8, 32, 32), pressed, index);
        if (result != nullptr) *result = drawn;
        return ReadFrame();
    }
    std::vector<CImageBytes> m_kept;
};

TEST_F(ActionBarDrawing, TheBackgroundFrameFollowsTheStatePressAndSelection) {
    Bar().m_vcActionIcons.SetResRef(CResRef("GUIBTACT"));
    Bar().m_vcFrames.SetResRef(CResRef("GUIWDBUT"));
    CVanButtonSettings& action = Bar().m_buttons[2];
    action.m_bEnabled = 1;
    action.m_bActionIcon = 1;
    action.m_nFrame = 4;
    action.m_nFrameSelected = 6;
    CVanButtonSettings& item = Bar().m_buttons[5];
    item.m_bEnabled = 1;
    item.m_bItemIcon = 1;
    struct Case {
        int index;
        int selected;
        int pressed;
        int frame; // -1: nothing drawn
        int result;
    };
    const Case cases[] = {
        {2, 0, 0, 4, 1},
        {2, 0, 1, 5, 1},
        {2, 1, 0, 6, 1},
        {2, 1, 1, 7, 1},
        // A selected button without an action icon: "GUIWDBUT" frame 2 x index + 24, + 25 pressed.
        {5, 1, 0, 34, 1},
        {5, 1, 1, 35, 1},
        {5, 0, 0, -1, 0}, // not selected: the caller's slot
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.index) + " " + std::to_string(c.selected) + " " + std::to_string(c.pressed));
        Bar().m_buttons[c.index].m_bSelected = c.selected;
        int result = -1;
        const std::vector<uint32_t> frame = Pre(c.index, c.pressed, &result);
        EXPECT_EQ(result, c.result);
        if (c.frame >= 0) {
            EXPECT_TRUE(Near(At(frame, 10, 10), BarColour(c.frame))) << std::hex << At(frame, 10, 10);
        } else {
            EXPECT_EQ(At(frame, 10, 10), imagedraw::BLACK);
        }
    }
    // Outside the bar and for an empty button nothing is drawn, and the caller draws no slot.
    for (int index : {-1, 12, 3}) {
        int result = -1;
        const std::vector<uint32_t> frame = Pre(index, 0, &result);
        EXPECT_EQ(result, 1) << index;
        EXPECT_EQ(At(frame, 10, 10), imagedraw::BLACK) << index;
    }
}

TEST_F(ActionBarDrawing, ADisabledButtonIsTintedDark) {
    Bar().m_vcActionIcons.SetResRef(CResRef("GUIBTACT"));
    CVanButtonSettings& button = Bar().m_buttons[0];
    button.m_bEnabled = 1;
    button.m_bActionIcon = 1;
    button.m_nFrame = 70;
    button.m_nFrameSelected = 70;
    button.m_bSelected = 0;
    const uint32_t active = At(Pre(0, 0), 10, 10);
    EXPECT_TRUE(Near(active, BarColour(70)));
    button.m_bDisabled = 1;
    const uint32_t disabled = At(Pre(0, 0), 10, 10);
    // 0x3C / 0xFF of each channel.
    const auto channel = [](uint32_t pixel, int shift) { return static_cast<int>(pixel >> shift & 0xFF); };
    for (int shift : {0, 8, 16}) {
        EXPECT_NEAR(channel(disabled, shift), channel(active, shift) * 0x3C / 0xFF, 3) << shift;
    }
}

TEST_F(ActionBarDrawing, TheIconDrawsOverTheHighlightOfTheWeaponInUseAndGreysWhenDisabled) {
    CVanButtonSettings& weapon = Bar().m_buttons[1];
    weapon.m_bEnabled = 1;
    weapon.m_bItemIcon = 1;
    weapon.m_vcIcon.SetResRef(CResRef("ICONA"));
    weapon.m_bHighlight = 1;
    weapon.m_bSelected = 0;
    const auto post = [&](int pressed) {
        Background(imagedraw::BLACK);
        EXPECT_EQ(Bar().PostRenderButton(CPoint(8, 8), CRect(8, 8, 32, 32), pressed, 1), 1);
        return ReadFrame();
    };
    std::vector<uint32_t> frame = post(0);
    // The 12-pixel highlight at the slot's corner, the 8-pixel icon fitted in the middle.
    EXPECT_TRUE(Near(At(frame, 9, 9), 0xFF00FFFFu)) << std::hex << At(frame, 9, 9);
    EXPECT_TRUE(Near(At(frame, 20, 20), 0xFFFF0000u)) << std::hex << At(frame, 20, 20);
    // Pressed, the icon moves by (2, 2).
    frame = post(1);
    EXPECT_TRUE(Near(At(frame, 11, 11), 0xFF00FFFFu));
    EXPECT_EQ(At(frame, 9, 9), imagedraw::BLACK);
    // Selected: no highlight.
    weapon.m_bSelected = 1;
    frame = post(0);
    EXPECT_EQ(At(frame, 9, 9), imagedraw::BLACK);
    EXPECT_TRUE(Near(At(frame, 20, 20), 0xFFFF0000u));
    // Disabled: the highlight is grey and the icon greyed.
    weapon.m_bSelected = 0;
    weapon.m_bDisabled = 1;
    frame = post(0);
    const uint32_t grey = At(frame, 9, 9);
    EXPECT_NE(grey, imagedraw::BLACK);
    EXPECT_TRUE(Near(grey & 0xFF, grey >> 8 & 0xFF, 2) && Near(grey >> 8 & 0xFF, grey >> 16 & 0xFF, 2))
        << std::hex << grey;
    EXPECT_NE(At(frame, 20, 20), 0xFFFF0000u);
    // A button with content but no icon leaves the drawing to others.
    weapon.m_bItemIcon = 0;
    Background(imagedraw::BLACK);
    EXPECT_EQ(Bar().PostRenderButton(CPoint(8, 8), CRect(8, 8, 32, 32), 0, 1), 0);
    EXPECT_EQ(Bar().PostRenderButton(CPoint(8, 8), CRect(8, 8, 32, 32), 0, 12), 1);
}

TEST_F(ActionBarDrawing, AMenusActionBarItemDrawsTheButtonOrTheSlotBehindIt) {
    ServeSquare("STONSLOT", 0xFFFFFF, 8);
    Bar().m_vcActionIcons.SetResRef(CResRef("GUIBTACT"));
    CVanButtonSettings& action = Bar().m_buttons[0];
    action.m_bEnabled = 1;
    action.m_bActionIcon = 1;
    action.m_nFrame = 10;
    action.m_nFrameSelected = 12;
    action.m_bSelected = 0;
    CVanButtonSettings& item = Bar().m_buttons[1];
    item.m_bEnabled = 1;
    item.m_bItemIcon = 1;
    item.m_bSelected = 0;
    ASSERT_TRUE(Load("menu { name 'BAR' button { area 0 0 24 24 actionbar 0 } "
                     "button { area 32 0 24 24 actionbar lua \"1\" } }"));
    uiPush("BAR");
    const std::vector<uint32_t> frame = Frame();
    EXPECT_TRUE(Near(At(frame, 4, 4), BarColour(10)));
    EXPECT_TRUE(Near(At(frame, 36, 4), 0xFFFFFFFFu)) << "the slot under an unselected icon button";
}

} // namespace
