/*
 * Tests the scrolling lists of the menu system on menus built from text and filled from Lua
 * tables. Each test loads a menu, pushes it and runs a drawing pass, because hit testing,
 * scrolling and the scroll bar work from the heights that pass records. A test then calls the list
 * functions directly or sends SDL mouse events through the menu stack. Results are read from the
 * list item's own fields and from the Lua globals that its variable and action write. Rows count
 * from 1, and scroll offsets here are zero or negative.
 */
#include "ui/uiList.h"

#include <gtest/gtest.h>

#include <string>

#include "MenuTest.h"
#include "app/Quorin.h"
#include "ui/uiInput.h"
#include "ui/uiMenu.h"
#include "ui/uiParse.h"

namespace {

// A list at (0, 100), 200 x 90, of rows 30 pixels high from the Lua table rows, with a scroll
// bar; its cells draw nothing, so the row walk needs no renderer.
class MenuList : public CUiTest {
  protected:
    void SetUp() override {
        CUiTest::SetUp();
        // The nil globals read back as "(none)" through Global, which is how a test shows that no
        // action ran. A named list publishes its rows' tops in listMetaInfo.
        Run("rows = {'a', 'b', 'c', 'd', 'e'} chosen = nil clicked = nil listMetaInfo = {}");
    }
    // The extra text goes in after the standard attributes and before the closing braces, so a
    // test can add to the list. A null result means that the menu text did not load, so callers
    // assert on it before using the list.
    static uiItem* MakeList(const std::string& extra = "") {
        const std::string text = "menu { name 'M' list { column { width 50 label { area 0 0 -1 -1 } } "
                                 "column { width 50 label { area 0 0 -1 -1 } } "
                                 "area 0 100 200 90 rowheight 30 table \"rows\" hidehighlight scrollbar 'SB' "
                                 "var 'chosen' name 'L' action \"clicked = chosen\" " +
                                 extra + " } }";
        if (!Load(text)) return nullptr;
        uiPush("M");
        uiItem* list = Item("M", 0);
        Walk(list);
        return list;
    }
    // One drawing pass of the rows: records their heights and the content height.
    static void Walk(uiItem* list) {
        const SDL_Rect area = uiItemScreenRect(list, 0, 0);
        uiDrawListRows(list, area, area, 255, list->menu);
    }
    // The event comes by value because the menu stack takes a pointer to it. The result is what
    // uiEventMenuStack returns: true for a press on the scroll bar, false for a motion that drags
    // the thumb.
    static bool Send(SDL_Event event) {
        const SDL_Rect screen = {0, 0, 1024, 768};
        return uiEventMenuStack(&event, &screen);
    }
    static SDL_Event Mouse(uint32_t type, int x, int y) { return MouseEvent(type, x, y); }
    // Gives the row counted from 1, or -1 for a point outside the list.
    static int Row(uiItem* list, int x, int y) {
        const SDL_Rect origin = {0, 0, 1024, 768};
        return GetListRowAtPoint({x, y}, list, &origin);
    }
};

TEST_F(MenuList, TheRowWalkRecordsEveryRowAndTheContentHeight) {
    uiItem* list = MakeList();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->scroll.contentHeight, 150) << "rows outside the area count as well";
    // The row heights are kept in a Lua global, not in the item; uiRecordName gives its name. It
    // holds one entry per row, so five here although the area of 90 has room for only three.
    lua_getglobal(g_lua, uiRecordName("list", &list->list.table).c_str());
    ASSERT_TRUE(lua_istable(g_lua, -1));
    EXPECT_EQ(lua_rawlen(g_lua, -1), 5u);
    lua_pop(g_lua, 1);
    // The tops are measured from the start of the content, not from the list's y of 100. The chain
    // of "and" leaves positions nil instead of raising an error when nothing was published.
    Run("positions = listMetaInfo.L and listMetaInfo.L.rowPosY and table.concat(listMetaInfo.L.rowPosY, ' ')");
    EXPECT_EQ(Global("positions"), "0 30 60 90 120") << "a named list publishes its rows' tops";
}

TEST_F(MenuList, TheRowUnderAPointFollowsTheSnappedOffset) {
    uiItem* list = MakeList();
    ASSERT_NE(list, nullptr);
    struct Case {
        int offset, step, y, row;
    };
    // The row follows from the distance into the content, y - 100 - offset, in units of 30. With
    // offset -30, y 145 is 45 + 30 = 75 pixels in, which is row 3; y 99 lies one pixel above the
    // area and hits nothing.
    const Case cases[] = {
        {0, 0, 100, 1},    {0, 0, 131, 2}, {-30, 0, 145, 3},
        {-60, 0, 189, 5},  {0, 0, 99, -1}, {-47, 20, 118, 2}, // -47 is drawn and hit as -40: 58 pixels into the content
        {-47, 0, 118, 3},                                     // without a step it stays -47: 65 pixels in
        {-60, 20, 105, 3}, // the lower limit is kept even when it is no multiple of the step
    };
    for (const Case& c : cases) {
        // The offset is written directly, so it can be a value that scrolling by steps would not
        // leave, and the hit test has to snap it by itself.
        list->scroll.offset = c.offset;
        list->scrollbar.clunkyScroll = c.step;
        EXPECT_EQ(Row(list, 50, c.y), c.row) << "offset " << c.offset << " step " << c.step << " y " << c.y;
    }
}

TEST_F(MenuList, ScrollingMovesByWholeStepsWithinTheContent) {
    uiItem* list = MakeList();
    ASSERT_NE(list, nullptr);
    struct Case {
        int content, step, start;
        float amount;
        int offset;
    };
    // With a step the amount is cut to whole steps, but never to less than one: 30 from -40 moves
    // by 20 and ends at -20. The limits are applied as well, so content of 130 in the area of 90
    // stops at 90 - 130 = -40.
    const Case cases[] = {
        {150, 20, 0, -60.0f, -60}, // one wheel notch
        {150, 20, 0, -5.0f, -20},  // less than a step is a step
        {150, 20, -40, 30.0f, -20}, {150, 0, 0, -7.0f, -7},
        {150, 0, 0, -500.0f, -60},                             // the lower limit: area height - content height
        {150, 20, -20, 500.0f, 0},  {130, 20, 0, -60.0f, -40}, // lower limit -40
        {50, 20, 0, -60.0f, 0},                                // content shorter than the area stays at the top
    };
    for (const Case& c : cases) {
        // Setting the height by hand stands in for a drawing pass over a table of another length.
        list->scroll.contentHeight = c.content;
        list->scrollbar.clunkyScroll = c.step;
        list->scroll.offset = c.start;
        scrollBarMove(list, c.amount);
        EXPECT_EQ(list->scroll.offset, c.offset) << c.content << " " << c.step << " " << c.start << " " << c.amount;
    }
}

TEST_F(MenuList, AClickSelectsTheRowAndPublishesItThroughTheVariable) {
    // This has to come before MakeList, whose walk measures the rows. Two rows fill 60 of the 90
    // pixels, which leaves an empty strip below them for the second click.
    Run("rows = {'a', 'b'}");
    uiItem* list = MakeList();
    ASSERT_NE(list, nullptr);
    // y 140 is 40 pixels into the list, so row 2, and x 50 lies in the first of the two columns.
    Send(Mouse(SDL_MOUSEBUTTONDOWN, 50, 140));
    Send(Mouse(SDL_MOUSEBUTTONUP, 50, 140));
    EXPECT_EQ(list->list.selectedRow, 2);
    EXPECT_EQ(Global("chosen"), "2");
    EXPECT_EQ(Global("clicked"), "2");
    EXPECT_EQ(Global("cellNumber"), "1");

    // Below the last row: nothing new is selected, the variable gets 0, and the click still
    // happens with the selection that stays.
    Send(Mouse(SDL_MOUSEBUTTONDOWN, 150, 175));
    Send(Mouse(SDL_MOUSEBUTTONUP, 150, 175));
    EXPECT_EQ(list->list.selectedRow, 2);
    EXPECT_EQ(Global("chosen"), "0");
    EXPECT_EQ(Global("clicked"), "0");
    EXPECT_EQ(Global("cellNumber"), "2") << "the second column";
}

TEST_F(MenuList, AVariableSetToNilLeavesNoRowDrawnSelected) {
    uiItem* list = MakeList();
    ASSERT_NE(list, nullptr);
    Send(Mouse(SDL_MOUSEBUTTONDOWN, 50, 140));
    Send(Mouse(SDL_MOUSEBUTTONUP, 50, 140));
    ASSERT_EQ(list->list.selectedRow, 2);
    // A panel opened again with nothing picked clears the variable: the next drawing shows no
    // row selected, as the player's pick is to be made anew.
    Run("chosen = nil");
    // The list takes its selection from the variable while the rows are drawn, so each change to
    // chosen needs a new walk before selectedRow can follow it.
    Walk(list);
    EXPECT_EQ(list->list.selectedRow, 0);
    Run("chosen = 3");
    Walk(list);
    EXPECT_EQ(list->list.selectedRow, 3);
    Run("chosen = 'three'");
    Walk(list);
    EXPECT_EQ(list->list.selectedRow, 3) << "a variable that holds no row changes nothing";
}

TEST_F(MenuList, TheScrollBarsArrowsAndThumbScroll) {
    uiItem* list = MakeList();
    ASSERT_NE(list, nullptr);
    // The bar: x 184..200; the up arrow 100..122, the down arrow 168..190, the track between.
    EXPECT_TRUE(Send(Mouse(SDL_MOUSEBUTTONDOWN, 190, 180)));
    EXPECT_EQ(list->scroll.offset, -60) << "a press on the down arrow scrolls 60, held at the lower limit";
    EXPECT_EQ(list->scroll.arrow, -1);
    EXPECT_TRUE(Send(Mouse(SDL_MOUSEBUTTONUP, 190, 180)));
    EXPECT_EQ(list->scroll.arrow, 0);
    EXPECT_EQ(Global("clicked"), "(none)") << "the scroll bar is no row";

    list->scroll.offset = 0;
    EXPECT_TRUE(Send(Mouse(SDL_MOUSEBUTTONDOWN, 190, 130))) << "on the thumb";
    EXPECT_FALSE(Send(Mouse(SDL_MOUSEMOTION, 190, 140)));
    // The track is 168 - 122 = 46 pixels high and the thumb takes 22 of them, which leaves 24 to
    // travel. So 10 pixels give 10 / 24 x 60 = 25.
    EXPECT_EQ(list->scroll.offset, -25) << "10 pixels of a 24-pixel travel over 60 pixels of content";
    // This point is far below the list. The press on the thumb captured the mouse, so the drag
    // goes on outside the bar until the release clears the capture.
    Send(Mouse(SDL_MOUSEMOTION, 190, 400));
    EXPECT_EQ(list->scroll.offset, -60) << "dragged to the bottom: area height - content height";
    Send(Mouse(SDL_MOUSEBUTTONUP, 190, 400));
    EXPECT_EQ(capture.callback, nullptr);
}

TEST_F(MenuList, TheThumbStaysAtTheTopWhenTheContentFits) {
    uiItem* list = MakeList();
    ASSERT_NE(list, nullptr);
    // With nothing to scroll, content height - area height is 0 and cannot serve as a divisor for
    // the thumb's place. The thumb must be at the top even with a leftover offset of -20.
    list->scroll.contentHeight = 90; // exactly the area
    list->scroll.offset = -20;
    CRect up, track, down, thumb;
    scrollBarAreas(list, uiItemScreenRect(list, 0, 0), up, track, down, thumb);
    EXPECT_EQ(thumb.top, track.top);
    list->scroll.contentHeight = 150;
    list->scroll.offset = -30;
    scrollBarAreas(list, uiItemScreenRect(list, 0, 0), up, track, down, thumb);
    // An offset of -30 out of -60 is one half, and half of the 24 pixels of travel is 12.
    EXPECT_EQ(thumb.top, track.top + 12) << "half way down the content, half way down the travel";
    EXPECT_FALSE(startScrollBarCapture(list, nullptr, {190, 130})) << "no origin, no press";
}

TEST_F(MenuList, DraggingTheContentPansItAndClicksNothing) {
    uiItem* list = MakeList();
    ASSERT_NE(list, nullptr);
    Send(Mouse(SDL_MOUSEBUTTONDOWN, 50, 150));
    Send(Mouse(SDL_MOUSEMOTION, 50, 145));
    EXPECT_EQ(list->scroll.panning, 0) << "five pixels are not yet a pan";
    Send(Mouse(SDL_MOUSEMOTION, 50, 140));
    EXPECT_EQ(list->scroll.panning, 1);
    // The pan is measured from y 140, where it began, and not from the press at 150: 120 - 140 =
    // -20.
    Send(Mouse(SDL_MOUSEMOTION, 50, 120));
    EXPECT_EQ(list->scroll.offset, -20);
    Send(Mouse(SDL_MOUSEBUTTONUP, 50, 120));
    EXPECT_EQ(list->scroll.panning, 0);
    EXPECT_EQ(Global("clicked"), "(none)") << "a pan is no click";
}

TEST_F(MenuList, TheScrollFunctionPlacesTheContent) {
    uiItem* list = MakeList("scrollbar func 'placeList'");
    ASSERT_NE(list, nullptr);
    // The function is defined after the list was loaded, which works because the list holds only
    // its name and looks it up on each call. It gets the offset, the area height and the content
    // height.
    Run("function placeList(offset, area, content) seen = offset .. ' ' .. area .. ' ' .. content return -42 end");
    list->scroll.offset = -10;
    EXPECT_FALSE(scrollbarFunction(list)) << "a result takes the place of easing";
    EXPECT_EQ(Global("seen"), "-10 90 150");
    EXPECT_EQ(list->scroll.offset, -42);
    Run("function placeList() return nil end");
    // True tells the caller that the function placed nothing, so the normal easing applies. A nil
    // result and a Lua error both count as this.
    EXPECT_TRUE(scrollbarFunction(list));
    Run("function placeList() error('broken') end");
    EXPECT_TRUE(scrollbarFunction(list)) << "a failure leaves the offset";
    EXPECT_EQ(list->scroll.offset, -42);
}

TEST_F(MenuList, DynamicRowsTakeTheirTallestEnabledCell) {
    ASSERT_TRUE(Load("menu { name 'M' list { column { width 100 label { area 0 5 -1 20 } "
                     "label { area 0 0 -1 50 enabled \"false\" } } area 0 0 100 200 rowheight dynamic "
                     "table \"rows\" hidehighlight } }"));
    uiPush("M");
    uiItem* list = Item("M", 0);
    Walk(list);
    // The enabled label reaches down to its y of 5 plus its height of 20, so a row is 25 high. Row
    // 3 then covers 50 to 75, where y 60 falls.
    EXPECT_EQ(list->scroll.contentHeight, 125) << "five rows of 25: the disabled cell does not count";
    EXPECT_EQ(Row(list, 10, 60), 3);
}

TEST_F(MenuList, AHorizontalListHitsItsRowsAlongX) {
    ASSERT_TRUE(Load("menu { name 'M' list { column { width 100 label { area 0 0 -1 -1 } } area 10 0 400 40 "
                     "rowwidth 50 table \"rows\" hidehighlight } }"));
    uiPush("M");
    uiItem* list = Item("M", 0);
    Walk(list);
    // Rows are 50 wide from x 10, so 120 pixels in is the third one, which covers 100 to 150. The
    // point at x 5 is left of the list.
    EXPECT_EQ(Row(list, 10 + 120, 20), 3);
    EXPECT_EQ(Row(list, 5, 20), -1);
}

} // namespace
