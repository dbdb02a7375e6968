/*
 * Draws menus in editor mode into a small frame and reads the pixels back to check outlines,
 * handles and position texts. The drawing tests set the shared state editing, capture and tooltip
 * directly instead of sending mouse events, then call Frame, so the state must be complete before
 * that call. The tooltip tests compare the composed text rather than pixels.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "MenuDrawFixture.h"
#include "ui/ui.h"
#include "ui/uiEditor.h"
#include "ui/uiInput.h"

namespace {

using drawtest::SIZE;

// The menu editor's outlines, handles and position texts drawn over black and read back.
class MenuEditorDrawing : public menudraw::CMenuDrawTest {
  protected:
    // A pixel holds red in its lowest byte, then green, then blue, with alpha on top, so opaque
    // black reads 0xFF000000.
    static int Red(uint32_t pixel) { return static_cast<int>(pixel & 0xFF); }
    static int Green(uint32_t pixel) { return static_cast<int>((pixel >> 8) & 0xFF); }
    static int Blue(uint32_t pixel) { return static_cast<int>((pixel >> 16) & 0xFF); }
    // Pixels of the rows [top, bottom) that are lit (any channel above 128).
    static int Lit(const std::vector<uint32_t>& frame, int top, int bottom) {
        int lit = 0;
        // Rows outside the frame are clamped away, and an empty range counts 0.
        for (int y = std::max(top, 0); y < std::min(bottom, SIZE); ++y) {
            for (int x = 0; x < SIZE; ++x) {
                const uint32_t pixel = At(frame, x, y);
                if (Red(pixel) > 128 || Green(pixel) > 128 || Blue(pixel) > 128) ++lit;
            }
        }
        return lit;
    }
};

TEST_F(MenuEditorDrawing, EveryDrawnItemButTheCapturedOneIsOutlined) {
    // The fills are pure blue, so any red or green in a pixel must come from the editor's outline.
    // The third label is disabled and therefore not drawn.
    ASSERT_TRUE(Load("menu { name 'M' label { area 8 8 32 32 fill 0 0 255 255 } "
                     "label { area 44 8 16 16 fill 0 0 255 255 } label { area 44 40 16 16 enabled \"false\" } }"));
    uiPush("M");
    std::vector<uint32_t> frame = Frame();
    EXPECT_EQ(Red(At(frame, 9, 20)), 0) << "no outline outside the editor";

    editing = true;
    capture.item = Item("M", 1);
    frame = Frame();
    const uint32_t edge = At(frame, 9, 20);
    EXPECT_GT(Red(edge), 240) << "the outline's yellow is added to the item";
    EXPECT_GT(Green(edge), 240);
    EXPECT_GT(Blue(edge), 200) << "and the item still shows through";
    EXPECT_EQ(Red(At(frame, 20, 20)), 0) << "inside the 2-pixel frame the item is as drawn";
    // The item spans 8 up to but not including 40, so 39, 39 is its last pixel.
    EXPECT_EQ(Red(At(frame, 39, 39)), 255) << "the bottom-right corner is outlined too";
    // 45, 12 lies in the left band of the second item, which starts at 44. Handles carry no red,
    // which tells them from the yellow outline.
    EXPECT_EQ(Red(At(frame, 45, 20 - 8)), 0) << "the captured item has its handles instead";
    EXPECT_EQ(Red(At(frame, 45, 41)), 0) << "an item not drawn is not outlined";
}

TEST_F(MenuEditorDrawing, HandlesShowTheEdgesADragTakesInGreen) {
    struct Case {
        int edges;
        uiEditorBounds hover;
        bool leftActive, rightActive, topActive;
    };
    // Without a drag or hover all bands are idle. A move lights them all, a resize lights the edge
    // it takes, and with no drag the hover flags decide.
    const Case cases[] = {
        {0, {false, false, false, false}, false, false, false},
        {EDIT_MOVE, {false, false, false, false}, true, true, true},
        {EDIT_RIGHT, {false, false, false, false}, false, true, false},
        {0, {true, true, false, false}, true, false, true},
    };
    ASSERT_TRUE(Load("menu { name 'M' label { area 8 16 40 32 } }"));
    uiPush("M");
    editing = true;
    for (const Case& c : cases) {
        capture.item = Item("M", 0);
        capture.resizeEdges = c.edges;
        capture.hover = c.hover;
        const std::vector<uint32_t> frame = Frame();
        // Band pixels: the left at (9, 32), the right at (46, 32), the top at (28, 17).
        const auto active = [&](int x, int y) { return Green(At(frame, x, y)) > 240 && Blue(At(frame, x, y)) < 16; };
        // The green may differ by 2 from its nominal value, which leaves room for rounding in the
        // blending.
        const auto idle = [&](int x, int y) {
            return std::abs(Green(At(frame, x, y)) - 0xBE) <= 2 && Blue(At(frame, x, y)) > 240;
        };
        EXPECT_TRUE(c.leftActive ? active(9, 32) : idle(9, 32)) << "left, edges " << c.edges;
        EXPECT_TRUE(c.rightActive ? active(46, 32) : idle(46, 32)) << "right, edges " << c.edges;
        EXPECT_TRUE(c.topActive ? active(28, 17) : idle(28, 17)) << "top, edges " << c.edges;
        EXPECT_EQ(At(frame, 28, 32), 0xFF000000u) << "the inside stays clear";
    }
}

TEST_F(MenuEditorDrawing, TheCapturedItemShowsItsPositionAboveAndItsSizeBelow) {
    // This test looks for lit text pixels, so it needs a font.
    ServeFont();
    ASSERT_TRUE(Load("menu { name 'M' label { area 4 20 56 24 } }"));
    uiPush("M");
    std::vector<uint32_t> frame = Frame();
    // The item covers rows 20 to 43. Nothing is lit above or below it before editing starts, so
    // light found there later comes from the editor's texts.
    EXPECT_EQ(Lit(frame, 0, 20) + Lit(frame, 44, SIZE), 0);
    editing = true;
    capture.item = Item("M", 0);
    frame = Frame();
    EXPECT_GT(Lit(frame, 4, 20), 10) << "\"4, 20\" above the item";
    EXPECT_GT(Lit(frame, 44, 60), 10) << "\"56x24\" below it";
}

TEST_F(MenuEditorDrawing, TheTooltipInTheEditorTellsAnyItemsKindLineAndArea) {
    ASSERT_TRUE(Load("menu { name 'M'\n"
                     "  label { area 0 0 64 64 }\n"
                     "  button {\n"
                     "    area 8 16 20 12 tooltip 'OWN' }\n"
                     "}\n"));
    uiPush("M");
    // The point is inside both the label and the button; the button, later in the list, is the one
    // described.
    tooltip.position = SDL_Point{10, 20};
    tooltip.timer = 10;
    Frame();
    EXPECT_EQ(tooltip.text, "OWN");
    editing = true;
    tooltip.timer = 10;
    Frame();
    EXPECT_EQ(tooltip.text, "Type: Button\nLine: 4\nPos: 8, 16\nSize: 20x12");
    // 40, 40 is past the button, which ends at 28, 28, but still inside the label.
    tooltip.position = SDL_Point{40, 40};
    tooltip.timer = 10;
    Frame();
    EXPECT_EQ(tooltip.text, "Type: Label\nLine: 2\nPos: 0, 0\nSize: 64x64") << "labels too";
}

TEST(MenuEditorTooltip, AKindBeyondTheKnownOnesIsUnnamed) {
    uiItem item = {};
    item.type = 12;
    EXPECT_EQ(uiEditorTooltipText(&item), "Type: Unnamed\nLine: 0\nPos: 0, 0\nSize: 0x0");
    item.type = 8;
    // "Type: Draggable" is 15 characters long, so the comparison stops before the line break.
    EXPECT_EQ(uiEditorTooltipText(&item).substr(0, 15), "Type: Draggable");
}

} // namespace
