/*
 * Builds small menus from text, draws them and checks single pixels of the result. A typical test
 * loads a menu, pushes it on the stack, sets the Lua globals its attributes read, and then calls
 * Frame, which draws the stack and returns the pixels for At to pick from. Frame also moves time
 * on: the tooltip timer, the transition and the easing of a scroll advance with each call, so the
 * number of calls matters in those tests. Later tests skip the menus and call drawing functions
 * directly over a plain background, and the last one checks tooltip rectangles without drawing.
 */
#include "ui/uiDraw.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MenuDrawFixture.h"
#include "screens/vanscreenworld.h"
#include "ui/ui.h"
#include "ui/uiInput.h"
#include "ui/uislicedrect.h"

namespace {

using drawtest::SIZE;
using imagedraw::Near;
using menudraw::COLOURS;

// Pixels are 0xAABBGGRR with red in the lowest byte, so Red masks with 0xFF, while the highlight
// test shifts by 8 for green and by 16 for blue.
class MenuDrawing : public menudraw::CMenuDrawTest {
  protected:
    // The colour of one channel of a pixel.
    static int Red(uint32_t pixel) { return static_cast<int>(pixel & 0xFF); }
};

TEST_F(MenuDrawing, AFrameAnimationItemShowsTheFrameItsStateAsksFor) {
    struct Case {
        const char* attributes;
        const char* lua; // run before drawing
        int frame;
    };
    // COLOURS[n] is the colour of frame n. An item that is not clickable shows its frame plus 3:
    // no frame gives 3 and frame 1 gives 4, while a clickable one with frame 1 stays at 1. A text
    // in the toggle variable counts as zero.
    const Case cases[] = {
        {"", "", 0},
        {"frame 2", "", 2},
        {"toggle 'flag'", "flag = 1", 2}, // without a frame: 2 exactly while the variable is non-zero
        {"toggle 'flag'", "flag = 0", 0},
        {"toggle 'flag'", "flag = 'on'", 0},
        {"toggle 'flag' frame 1", "flag = 1", 0}, // with frame 1: 0 whatever the variable holds
        {"toggle 'flag' frame 1", "flag = 0", 0},
        {"clickable lua \"false\"", "", 3},
        {"clickable lua \"false\" frame 1", "", 4},
        {"clickable lua \"true\" frame 1", "", 1},
    };
    for (const Case& c : cases) {
        // Each case loads a menu of the same name M, so the one before has to go first.
        uiResetForTests();
        ASSERT_TRUE(Load(std::string("menu { name 'M' button { area 8 8 8 8 bam 'FRAMES' ") + c.attributes + " } }"));
        uiPush("M");
        // The variables are set after the load and the push, which is early enough because the
        // attributes are evaluated when the item is drawn.
        Run(c.lua);
        EXPECT_EQ(At(Frame(), 12, 12), COLOURS[c.frame]) << c.attributes << " / " << c.lua;
    }
}

TEST_F(MenuDrawing, APressedButtonShowsTheNextFrameAndTheFirstHighlightGroupMemberIsSelected) {
    ASSERT_TRUE(Load("menu { name 'M' button { area 0 0 8 8 bam 'FRAMES' frame 1 } "
                     "button { area 16 0 8 8 bam 'FRAMES' highlightgroup 'group' } "
                     "button { area 32 0 8 8 bam 'FRAMES' highlightgroup 'group' } }"));
    uiPush("M");
    // Stands in for a mouse press: the button counts as pressed while it is the captured item, so
    // its frame 1 is drawn as 2. The selected member of a highlight group shows frame 2 and the
    // other one frame 0.
    capture.item = Item("M", 0);
    std::vector<uint32_t> frame = Frame();
    EXPECT_EQ(At(frame, 4, 4), COLOURS[2]) << "pressed: frame + 1";
    EXPECT_EQ(At(frame, 20, 4), COLOURS[2]) << "the first member drawn becomes the selection";
    EXPECT_EQ(At(frame, 36, 4), COLOURS[0]);
    // The selection lives in the Lua global named by the group, as a light pointer to the item,
    // and drawing the group filled it in.
    lua_getglobal(g_lua, "group");
    EXPECT_EQ(lua_touserdata(g_lua, -1), Item("M", 1));
    lua_pop(g_lua, 1);
    capture = uiCapture{};

    // A pointer in the group's global that is no item counts as no selection.
    static int notAnItem = 0;
    // The address is valid but belongs to a plain int, so the pointer has to be checked against
    // the group's items before it is used as one. The first member then becomes the selection
    // again and replaces it in the global.
    lua_pushlightuserdata(g_lua, &notAnItem);
    lua_setglobal(g_lua, "group");
    frame = Frame();
    EXPECT_EQ(At(frame, 20, 4), COLOURS[2]);
    EXPECT_EQ(At(frame, 36, 4), COLOURS[0]);
    lua_getglobal(g_lua, "group");
    EXPECT_EQ(lua_touserdata(g_lua, -1), Item("M", 1));
    lua_pop(g_lua, 1);
}

TEST_F(MenuDrawing, AModalMenuDimsWhatLiesBelowOnceAndADisabledMenuNotAtAll) {
    // The labels of A, B, C and OFF are 4 pixels wide and sit at the edges, so the pixel at 32, 32
    // shows only BG and the dimming over it.
    ASSERT_TRUE(Load("menu { name 'BG' label { area 0 0 64 64 fill 255 255 255 255 } } "
                     "menu { name 'A' modal label { area 0 0 4 4 } } "
                     "menu { name 'B' modal label { area 60 0 4 4 } } "
                     "menu { name 'C' label { area 60 0 4 4 } } "
                     "menu { name 'OFF' modal enabled \"false\" label { area 0 0 4 4 } }"));
    struct Case {
        std::vector<const char*> stack;
        int red; // of a white pixel under the menus
    };
    // 0xB0 of black over white leaves 255 - 176 = 79.
    const Case cases[] = {
        {{"BG"}, 255}, {{"BG", "A"}, 79}, {{"BG", "A", "B"}, 79}, {{"BG", "A", "C"}, 79}, {{"BG", "OFF"}, 255},
    };
    // Dimming twice would leave about 24, since 79 x 79 / 255 is 24; the 79 with both A and B on
    // the stack proves it happens once. Under C, which is not modal, the dimming of A remains.
    for (const Case& c : cases) {
        while (uiGetMenuStackCount() > 0)
            uiPopTopMenu();
        std::string names;
        for (const char* name : c.stack) {
            uiPush(name);
            names += std::string(name) + " ";
        }
        EXPECT_NEAR(Red(At(Frame(), 32, 32)), c.red, 2) << names;
    }
}

TEST_F(MenuDrawing, TheTooltipShowsOneFrameAfterItsDelayAndTheTopmostItemDecides) {
    ASSERT_TRUE(Load("menu { name 'M' label { area 0 0 32 16 tooltip 'LABEL' } "
                     "button { area 0 32 64 16 tooltip 'LOWER' } button { area 0 32 32 16 } }"));
    uiPush("M");
    auto move = [](int x, int y) {
        SDL_Event motion{};
        motion.type = SDL_MOUSEMOTION;
        motion.motion.x = x;
        motion.motion.y = y;
        const SDL_Rect screen = {0, 0, SIZE, SIZE};
        uiEventMenuStack(&motion, &screen);
    };
    // At x 48 only the wide button LOWER is hit, because the button above it ends at 32. The timer
    // has to exceed the delay of 3, so four frames show nothing and the fifth shows the tooltip.
    move(48, 40);
    for (int frame = 0; frame < 4; ++frame) {
        Frame();
        EXPECT_FALSE(tooltip.visible) << "frame " << frame << ": the timer has not passed the delay of 3";
    }
    Frame();
    EXPECT_TRUE(tooltip.visible);
    EXPECT_EQ(tooltip.text, "LOWER");
    EXPECT_EQ(tooltip.itemRect.x, 0);
    EXPECT_EQ(tooltip.itemRect.w, 64);

    // At x 10 both buttons are hit and the later one lies on top. Its missing tooltip empties the
    // text, although the tooltip still counts as visible. Six frames are one more than the delay
    // needs.
    move(10, 40);
    for (int frame = 0; frame < 6; ++frame)
        Frame();
    EXPECT_TRUE(tooltip.visible);
    EXPECT_EQ(tooltip.text, "") << "a button without a tooltip over one with it hides it";
    move(10, 8);
    for (int frame = 0; frame < 6; ++frame)
        Frame();
    EXPECT_EQ(tooltip.text, "") << "a label sets no tooltip";

    Game().m_options.m_toolTips = 99;
    move(48, 40);
    // 200 frames are well past 99, so this shows that 99 turns tooltips off and is not just a long
    // delay.
    for (int frame = 0; frame < 200; ++frame)
        Frame();
    EXPECT_FALSE(tooltip.visible) << "a delay of 99 never shows the tooltip";
}

TEST_F(MenuDrawing, ATransitionFadesOutSwapsTheMenusAndFadesIn) {
    ASSERT_TRUE(Load("menu { name 'FROM' label { area 0 0 64 64 fill 255 255 255 255 } } "
                     "menu { name 'TO' label { area 0 0 64 64 fill 255 255 255 255 } }"));
    uiPush("FROM");
    Run("Vantorix_TransitionMenu('TO', 0, 0) inProgress = Vantorix_GetTransitionInProgress()");
    lua_getglobal(g_lua, "inProgress");
    EXPECT_TRUE(lua_toboolean(g_lua, -1));
    lua_pop(g_lua, 1);
    // Each frame takes another 75 from white: 255, 180, 105, 30. The next step would fall below
    // zero, so the fade is complete after the fourth frame and the menus swap there.
    const int darkening[] = {255, 180, 105, 30};
    for (int step = 0; step < 4; ++step)
        EXPECT_NEAR(Red(At(Frame(), 32, 32)), darkening[step], 2) << "step " << step;
    // Both menus are the same white, which keeps the pixels a pure measure of the fade; the swap
    // itself is read from the stack.
    EXPECT_EQ(uiGetMenuStackCount(), 1);
    EXPECT_STREQ(getStackMenu(0)->name, "TO") << "at full black the menus swap";
    EXPECT_EQ(transition.state, 2);
    // Neither menu has anything that handles a key, so the event can only be taken by the
    // transition. State 2 is the fade in, which needs four frames as well before the state returns
    // to 0.
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    const SDL_Rect screen = {0, 0, SIZE, SIZE};
    EXPECT_TRUE(uiEventMenuStack(&key, &screen)) << "a running transition takes every event";
    for (int step = 0; step < 4; ++step)
        Frame();
    EXPECT_EQ(transition.state, 0);
    EXPECT_EQ(Red(At(Frame(), 32, 32)), 255);
}

TEST_F(MenuDrawing, AFullProgressBarTakesTheFullColour) {
    ASSERT_TRUE(Load("menu { name 'M' label { area 8 16 48 16 progressbar lua \"pv\" progressbar color 255 0 0 255 "
                     "progressbar full 0 255 0 255 } }"));
    uiPush("M");
    struct Case {
        int value;
        uint32_t left, right;
    };
    // The bar spans x 8 to 56, so 50 percent ends at 32: the pixel at 20 is filled and the one at
    // 44 shows the grey ground. At 100 the whole bar changes to the full colour, and 150 looks the
    // same as 100.
    const Case cases[] = {
        {150, COLOURS[1], COLOURS[1]},
        {100, COLOURS[1], COLOURS[1]},
        {50, COLOURS[0], 0xFF646464u},
    };
    for (const Case& c : cases) {
        Run("pv = " + std::to_string(c.value));
        const std::vector<uint32_t> frame = Frame();
        EXPECT_TRUE(Near(At(frame, 20, 17), c.left, 8)) << c.value << " left " << std::hex << At(frame, 20, 17);
        EXPECT_TRUE(Near(At(frame, 44, 17), c.right, 8)) << c.value << " right " << std::hex << At(frame, 44, 17);
    }
}

// A menu's areas are any int: bars and scroll bars at the largest areas are summed wide (the
// sanitizers watch it) and drawn nowhere, while the ordinary item beside them still draws.
TEST_F(MenuDrawing, ItemsAtTheLargestAreasDrawNothingAndLeaveTheOthersDrawn) {
    const char* const HUGE_ITEMS[] = {
        "label { area 2147483647 2147483647 2147483647 2147483647 progressbar lua \"pv\" }",
        "label { area -2147483648 -2147483648 2147483647 2147483647 progressbar lua \"pv\" }",
        "list { column { width 50 label { area 0 0 -1 -1 } } area 2147483600 0 2147483647 2147483647 "
        "rowheight 30 table \"rows\" scrollbar 'SB' }",
    };
    // The values are set before the first frame, so the bars have a percentage and the list has
    // two rows to lay out; with nothing to show, the large sums might not be reached.
    Run("pv = 50 rows = { {}, {} }");
    int index = 0;
    for (const char* item : HUGE_ITEMS) {
        SCOPED_TRACE(item);
        // The menus are not reset between cases, so each gets a name of its own and is popped at
        // the end to leave the next one alone on the stack.
        const std::string name = "HUGE" + std::to_string(index++);
        ASSERT_TRUE(Load("menu { name '" + name + "' " + item + " label { area 8 8 16 16 fill 255 0 0 255 } }"));
        uiPush(name.c_str());
        const std::vector<uint32_t> frame = Frame();
        // The ordinary label covers 8 to 24 both ways. The pixels compared next, at 40 and 60, lie
        // outside it and should both be plain background.
        EXPECT_EQ(Red(At(frame, 12, 12)), 255);
        EXPECT_EQ(At(frame, 40, 40), At(frame, 60, 60)) << "nothing else drawn";
        uiPop(name.c_str());
    }
}

TEST_F(MenuDrawing, ASliderOfOneStepKeepsItsKnobAtTheTrackStart) {
    ASSERT_TRUE(Load("menu { name 'M' slider { area 8 8 48 8 pad 4 0 4 0 bam 'FRAMES' position 'pos' "
                     "settings lua \"steps\" } }"));
    uiPush("M");
    struct Case {
        int steps, position, knobX;
    };
    // The 16-pixel knob runs from the left padding to 16 pixels short of the right one.
    const Case cases[] = {{1, 0, 12}, {0, 3, 12}, {-2, 1, 12}, {5, 0, 12}, {5, 4, 36}, {5, 2, 24}};
    // The padded track runs from 12 to 52, which leaves the 16-pixel knob 24 pixels to travel over
    // steps - 1 gaps. With 5 steps, position 2 gives 12 + 24 x 2 / 4 = 24 and position 4 gives 36.
    // One step has no gap to divide by, so one, zero or negative steps put the knob at 12 whatever
    // the position is.
    for (const Case& c : cases) {
        Run("steps = " + std::to_string(c.steps) + " pos = " + std::to_string(c.position));
        const std::vector<uint32_t> frame = Frame();
        // One pixel inside the knob's left edge and one pixel before it pin the position exactly.
        EXPECT_EQ(At(frame, c.knobX + 1, 10), COLOURS[0]) << c.steps << " steps at " << c.position;
        EXPECT_NE(At(frame, c.knobX - 1, 10), COLOURS[0]) << c.steps << " steps at " << c.position;
    }
}

TEST_F(MenuDrawing, AScrollPulledPastTheTopEasesBack) {
    ASSERT_TRUE(Load("menu { name 'M' list { column { width 100 label { area 0 0 -1 -1 } } area 0 0 64 40 "
                     "rowheight 30 table \"rows\" hidehighlight scrollbar 'NOSUCH' } }"));
    Run("rows = {1, 2, 3, 4}");
    uiPush("M");
    uiItem* list = Item("M", 0);
    // The first frame lays out the list and sets the content height: 4 rows of 30 make 120. The
    // offsets below depend on it.
    Frame();
    ASSERT_EQ(list->scroll.contentHeight, 120);
    struct Case {
        int start, step, after;
    };
    // In a 40-pixel view the offset may run from 0 down to 40 - 120 = -80. Beyond either end a
    // step of 0 halves the excess (10 becomes 5, -100 becomes -90) and a step of 20 takes off 20,
    // stopping at the end (30 becomes 10, -100 becomes -80). An excess of 1 halves to 0 in whole
    // numbers, so the easing does finish. Inside the range, as at -40, nothing moves.
    const Case cases[] = {
        {1, 0, 0}, {10, 0, 5}, {10, 20, 0}, {30, 20, 10}, {-100, 0, -90}, {-81, 0, -80}, {-100, 20, -80}, {-40, 0, -40},
    };
    for (const Case& c : cases) {
        list->scroll.offset = c.start;
        list->scrollbar.clunkyScroll = c.step;
        Frame();
        EXPECT_EQ(list->scroll.offset, c.after) << c.start << " with step " << c.step;
    }
}

TEST_F(MenuDrawing, ADisabledMenuOrItemDrawsNothing) {
    ASSERT_TRUE(Load("menu { name 'M' enabled \"menuOn\" label { area 0 0 32 32 fill 255 0 0 255 } "
                     "label { area 32 0 32 32 fill 255 0 0 255 enabled \"itemOn\" } }"));
    uiPush("M");
    // Both conditions are read again at each draw, so the second half changes only the variables.
    // There the item is enabled but its menu is not, and the menu wins.
    Run("menuOn = true itemOn = false");
    std::vector<uint32_t> frame = Frame();
    EXPECT_EQ(At(frame, 10, 10), COLOURS[0]);
    EXPECT_EQ(At(frame, 40, 10), imagedraw::BLACK);
    Run("menuOn = false itemOn = true");
    frame = Frame();
    EXPECT_EQ(At(frame, 10, 10), imagedraw::BLACK);
    EXPECT_EQ(At(frame, 40, 10), imagedraw::BLACK);
}

// While the world screen holds a new game black until its fade, no menu is drawn over it.
TEST_F(MenuDrawing, NoMenuIsDrawnWhileANewGameWaitsForItsFade) {
    ASSERT_TRUE(Load("menu { name 'M' label { area 0 0 32 32 fill 255 0 0 255 } }"));
    uiPush("M");
    m_game->m_pEngineWorld = new CScreenWorld();
    // Drawn once with the world screen present and no hold, so that the black frame after it can
    // only come from the hold.
    EXPECT_EQ(At(Frame(), 10, 10), COLOURS[0]);
    m_game->m_pEngineWorld->m_bNewGameHold = 1;
    EXPECT_EQ(At(Frame(), 10, 10), imagedraw::BLACK) << "held";
    m_game->m_pEngineWorld->m_bNewGameHold = 0;
    EXPECT_EQ(At(Frame(), 10, 10), COLOURS[0]);
}

// --- Sliced frames, glow and highlight --------------------------------------------------------

TEST_F(MenuDrawing, AFramePageSmallerThanItsReferenceIsScaledUp) {
    // BOX1's reference is 64 x 64: a page of 16 draws each texel 4 pixels wide.
    ServePage("BOX1", 16, 2, 0xFF0000, 0x0000FF);
    // The frame is drawn over the whole screen: red border texels around a blue middle. The pixels
    // at 6 and 57 fall in the left and right borders of 8, the one at 10 just inside.
    const SDL_Rect screen = {0, 0, SIZE, SIZE};
    Background(imagedraw::BLACK);
    uiDrawSlicedRect(0, screen, 255, screen);
    const std::vector<uint32_t> style0 = ReadFrame();
    EXPECT_TRUE(Near(At(style0, 6, 16), COLOURS[0], 8)) << "the 2-texel border is 8 pixels wide";
    EXPECT_TRUE(Near(At(style0, 10, 16), COLOURS[2], 8));
    EXPECT_TRUE(Near(At(style0, 57, 48), COLOURS[0], 8));

    // The background is cleared before each style; otherwise the comparison with style 0 would
    // hold even if nothing were drawn.
    Background(imagedraw::BLACK);
    uiDrawSlicedRect(7, screen, 255, screen);
    EXPECT_EQ(ReadFrame(), style0) << "style 7 draws as style 0";
    Background(imagedraw::BLACK);
    uiDrawSlicedRect(-1, screen, 255, screen);
    EXPECT_EQ(ReadFrame(), style0);
}

TEST_F(MenuDrawing, AnEdgeTileOfNoWholeTexelIsStretched) {
    ServePage("BOX3", 16, 2, 0xFF0000, 0x0000FF);
    CRes* res = dimmGetResObject(CResRef("BOX3"), imagedraw::TYPE_PVRZ, false);
    auto* page = dynamic_cast<CResPVR*>(res);
    ASSERT_NE(page, nullptr);
    // Demand loads the page, and it has to succeed before the page's texture can be bound below.
    ASSERT_NE(page->Demand(), nullptr);
    Background(imagedraw::BLACK);
    // The slice function is called here without its usual caller, so the test binds the texture
    // and sets the colour itself, and the push and pop keep both from reaching later drawing.
    DrawPushState();
    DrawBindTexture(page->m_nTexture);
    DrawColor(0xFFFFFFFFu);
    // Half a texel: no tile length; the slice covers the edge stretched instead.
    drawSliceSide({0, 8, SIZE, 16}, {0, 0, 1, 16}, {0, 0, SIZE, SIZE}, true, 0.5f, 0.5f);
    DrawPopState();
    const std::vector<uint32_t> frame = ReadFrame();
    // The edge covers y 8 to 24: the pixel at 16 has to carry the border colour and the one at 30
    // has to be untouched.
    EXPECT_TRUE(Near(At(frame, 40, 16), COLOURS[0], 8)) << std::hex << At(frame, 40, 16);
    EXPECT_EQ(At(frame, 40, 30), imagedraw::BLACK);
}

TEST_F(MenuDrawing, GlowNeedsTwentyPixelsAndTheHighlightRunsThroughItsThreeColours) {
    Background(imagedraw::GREY);
    // Both items are drawn in one frame, so the narrow one staying grey is not explained by the
    // glow failing altogether.
    glowItem({8, 8, 19, 40}, false);
    glowItem({30, 8, 30, 30}, false);
    std::vector<uint32_t> frame = ReadFrame();
    EXPECT_EQ(At(frame, 16, 20), imagedraw::GREY) << "19 pixels wide: no glow";
    EXPECT_GT(Red(At(frame, 45, 23)), Red(imagedraw::GREY)) << "inside the band the glow brightens";

    // The arguments are red, green, blue and alpha for left, middle and right in turn. They are
    // packed with red lowest, so 200, 0, 0, 255 becomes 0xFF0000C8.
    Run("Vantorix_SetHighlightColors(200, 0, 0, 255, 0, 200, 0, 255, 0, 0, 200, 255)");
    EXPECT_EQ(g_leftColor, 0xFF0000C8u);
    EXPECT_EQ(g_midColor, 0xFF00C800u);
    EXPECT_EQ(g_rightColor, 0xFFC80000u);
    Background(imagedraw::BLACK);
    RenderHighlight({0, 0, SIZE, 16}, {0, 0, SIZE, SIZE});
    frame = ReadFrame();
    // The colours blend into each other along x, so pixels near the ends are only asked to exceed
    // 180 and not to reach 200.
    EXPECT_GT(Red(At(frame, 1, 8)), 180);
    EXPECT_GT(static_cast<int>((At(frame, 32, 8) >> 8) & 0xFF), 180);
    EXPECT_GT(static_cast<int>((At(frame, 63, 8) >> 16) & 0xFF), 180);
    EXPECT_EQ(At(frame, 32, 40), imagedraw::BLACK);
    // The colours are globals that outlast this test, so they are set to other values again
    // instead of being left at the test's.
    Run("Vantorix_SetHighlightColors(136, 0, 0, 204, 136, 0, 0, 136, 136, 0, 0, 0)");
}

TEST_F(MenuDrawing, TheTooltipBoxIsAtLeast64By32AndFollowsTheFontZoom) {
    // The box size comes from measured text, so a font has to be served first. A single letter
    // needs less than the minimum and gets 64 by 32.
    ServeFont();
    EXPECT_EQ(uiMeasureTooltip(CString("i")).cx, 64);
    EXPECT_EQ(uiMeasureTooltip(CString("i")).cy, 32);
    const CString longer("A tooltip long enough to be measured");
    const int atZoom100 = uiMeasureTooltip(longer).cx;
    EXPECT_GT(atZoom100, 64);
    // The font size doubles from 14 to 28. The check asks for one and a half times the width,
    // which leaves room for parts of the box that do not grow with the font.
    Game().m_options.m_nFontZoom = 200;
    EXPECT_GT(uiMeasureTooltip(longer).cx, atZoom100 * 3 / 2) << "the size is font zoom x 14 / 100";
}

// --- Tooltip placement (no drawing) -----------------------------------------------------------

TEST(TooltipPlacement, TheBoxStaysOnTheScreen) {
    const CRect screen(0, 0, 1024, 768);
    struct Case {
        const char* what;
        int position;
        CRect item;
        CRect box;
    };
    // The box is 100 by 40. To the right of an item ending at 1000 it would reach 1100, past the
    // screen's 1024, so it goes left to 900 - 100 = 800. An item from 60 to 1000 has no room on
    // the left either, so the box goes below, centred at 530 - 50 = 480. Above an item at 20 it
    // would start at -20, so it goes left. At the pointer it sits on top of it: 300 - 40 = 260.
    const Case cases[] = {
        {"right of the item", 2, CRect(100, 100, 200, 150), CRect(200, 100, 300, 140)},
        {"at the right edge: left", 2, CRect(900, 100, 1000, 150), CRect(800, 100, 900, 140)},
        {"no room left: below, centred", 2, CRect(60, 100, 1000, 150), CRect(480, 150, 580, 190)},
        {"below", 1, CRect(100, 100, 200, 150), CRect(100, 150, 200, 190)},
        {"below past the limit: left", 1, CRect(900, 100, 1000, 150), CRect(800, 100, 900, 140)},
        {"above", 3, CRect(100, 100, 200, 150), CRect(100, 60, 200, 100)},
        {"no room above: left", 3, CRect(200, 20, 300, 70), CRect(100, 20, 200, 60)},
        {"at the pointer", 0, CRect(), CRect(500, 260, 600, 300)},
        {"at the pointer near the limit: to its left", 0, CRect(), CRect(850, 260, 950, 300)},
    };
    // The pointer's x matters only for position 0, the last two cases; the others are placed by
    // the item's rectangle. At 950 the box would end at 1050, so it is moved to end at the
    // pointer.
    const int x[] = {0, 0, 0, 0, 0, 0, 0, 500, 950};
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        const CRect box = uiPlaceTooltip(x[i], 300, 100, 40, c.position, c.item, screen);
        EXPECT_EQ(box, c.box) << c.what << ": " << box.left << "," << box.top << " " << box.right << "," << box.bottom;
    }
    // Near the top the box moves down to 32.
    EXPECT_EQ(uiPlaceTooltip(500, 40, 100, 40, 0, CRect(), screen), CRect(500, 32, 600, 72));
}

} // namespace
