// The natives that drive the interface with synthetic input: the SDL events they post, read
// back from SDL's queue after each call.
#include "ui/uiLua.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MenuTest.h"
#include "ui/ui.h"
#include "ui/uiMenu.h"
#include "video/QuVideo.h"

namespace {

// Runs the natives against a fixed screen of 800 x 600, on which the expected click points are
// based. The screen size is static and shared with other tests, so it is saved in SetUp and put
// back in TearDown.
class SyntheticInput : public CUiTest {
  protected:
    void SetUp() override {
        CUiTest::SetUp();
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
        m_width = CVidMode::SCREENWIDTH;
        m_height = CVidMode::SCREENHEIGHT;
        CVidMode::SCREENWIDTH = 800;
        CVidMode::SCREENHEIGHT = 600;
        // Empties the queue, so that a test sees only the events its own calls post.
        Posted();
    }
    void TearDown() override {
        Posted();
        CVidMode::SCREENWIDTH = m_width;
        CVidMode::SCREENHEIGHT = m_height;
        // SDL counts the starts of a subsystem, so this one call balances the one in SetUp.
        SDL_QuitSubSystem(SDL_INIT_EVENTS);
        CUiTest::TearDown();
    }
    // Every event waiting in SDL's queue, taken out of it.
    static std::vector<SDL_Event> Posted() {
        // Pumping first moves the window system's waiting input into the queue, so that it is
        // taken out now and does not turn up in a later call.
        SDL_PumpEvents();
        // One call takes out at most 64 events, far more than the few that a test posts between
        // two reads.
        std::vector<SDL_Event> events(64);
        const int count =
            SDL_PeepEvents(events.data(), static_cast<int>(events.size()), SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT);
        // SDL_PeepEvents returns a negative number on failure, which would become a huge size once
        // cast. It is treated as no events.
        events.resize(static_cast<size_t>(std::max(count, 0)));
        // Only what the natives post: the window system's own events are left out.
        std::vector<SDL_Event> ours;
        for (const SDL_Event& event : events)
            if (event.type == SDL_MOUSEBUTTONDOWN || event.type == SDL_MOUSEBUTTONUP || event.type == SDL_MOUSEMOTION ||
                event.type == SDL_KEYDOWN || event.type == SDL_KEYUP)
                ours.push_back(event);
        return ours;
    }
    // The point of the one click posted (a press and a release at one point), (-1, -1) when
    // anything else was posted.
    static SDL_Point OneClick() {
        // Reading empties the queue, so a second call sees only what was posted since the first.
        // The failure value (-1, -1) differs from (0, 0), which is a real click point in the list
        // tests.
        const std::vector<SDL_Event> events = Posted();
        if (events.size() != 2 || events[0].type != SDL_MOUSEBUTTONDOWN || events[1].type != SDL_MOUSEBUTTONUP)
            return SDL_Point{-1, -1};
        for (const SDL_Event& event : events) {
            // The fields are the same for both events: the release carries state 1 as the press
            // does. The click count and the window id are 0.
            if (event.button.button != SDL_BUTTON_LEFT || event.button.state != 1 || event.button.clicks != 0 ||
                event.button.windowID != 0)
                return SDL_Point{-1, -1};
        }
        if (events[0].button.x != events[1].button.x || events[0].button.y != events[1].button.y)
            return SDL_Point{-1, -1};
        return SDL_Point{events[0].button.x, events[0].button.y};
    }

    int m_width = 0;
    int m_height = 0;
};

TEST_F(SyntheticInput, AKeyNameBecomesItsCodePressedAndReleased) {
    // Escape and SPACE give their key codes. The other names give the code of their first
    // character as written, so 'Return' becomes 'R' and not SDL's code for the Return key.
    const struct {
        const char* call;
        SDL_Keycode key;
    } cases[] = {
        {"Vantorix_PressKeyboardButton('Escape')", 27}, {"Vantorix_PressKeyboardButton('SPACE')", 32},
        {"Vantorix_PressKeyboardButton('a')", 97},      {"Vantorix_PressKeyboardButton('Return')", 'R'},
        {"Vantorix_PressKeyboardButton(1, 'b')", 'b'}, // the last argument names the key
    };
    for (const auto& c : cases) {
        Run(c.call);
        const std::vector<SDL_Event> events = Posted();
        // An assertion and not an expectation, because the lines below index the first two events.
        ASSERT_EQ(events.size(), 2u) << c.call;
        EXPECT_EQ(events[0].type, static_cast<uint32_t>(SDL_KEYDOWN)) << c.call;
        EXPECT_EQ(events[1].type, static_cast<uint32_t>(SDL_KEYUP)) << c.call;
        for (const SDL_Event& event : events) {
            EXPECT_EQ(event.key.keysym.sym, c.key) << c.call;
            EXPECT_EQ(event.key.keysym.scancode, 0) << c.call;
            EXPECT_EQ(event.key.state, 0) << c.call;
        }
    }
}

TEST_F(SyntheticInput, AnItemIsClickedAtItsCentreByItsMenusAlignmentWithoutTheOffset) {
    // The click is the alignment origin plus the item's own centre, (10 + 20, 20 + 15). For right
    // bottom that is 600 + 30 = 630 and 500 + 35 = 535. The menu's offset of 33, 44 must not show
    // up in the result.
    const struct {
        const char* align;
        SDL_Point click;
    } cases[] = {
        {"align left top", {10 + 20, 20 + 15}},
        {"align right bottom", {800 - 200 + 10 + 20, 600 - 100 + 20 + 15}},
        {"align center center", {400 - 100 + 10 + 20, 300 - 50 + 20 + 15}},
    };
    for (const auto& c : cases) {
        // Each pass loads a menu with the same name, so the one from the pass before has to go
        // first.
        uiResetForTests();
        ASSERT_TRUE(Load(std::string("menu { name 'M' size 200 100 offset 33 44 ") + c.align +
                         " button { name 'B' area 10 20 40 30 } }"));
        uiPush("M");
        Run("Vantorix_ClickItem(Vantorix_FindUIItemByName('B'))");
        const SDL_Point click = OneClick();
        EXPECT_EQ(click.x, c.click.x) << c.align;
        EXPECT_EQ(click.y, c.click.y) << c.align;
    }
}

TEST_F(SyntheticInput, OnlyALiveItemIsClicked) {
    ASSERT_TRUE(Load("menu { name 'M' button { name 'B' area 10 20 40 30 } }"));
    uiPush("M");
    // Lua keeps only the item's address, which does not keep the item alive. After the reset below
    // the address is stale, and the native has to notice that and post nothing.
    Run("kept = Vantorix_FindUIItemByName('B')");
    // No argument, nil, a number, a string and the null item that a failed search gives: none of
    // them may raise an error or post an event.
    for (const char* call : {"Vantorix_ClickItem()", "Vantorix_ClickItem(nil)", "Vantorix_ClickItem(12)",
                             "Vantorix_ClickItem('B')", "Vantorix_ClickItem(Vantorix_FindUIItemByName('NONE'))"}) {
        Run(call);
        EXPECT_TRUE(Posted().empty()) << call;
    }
    uiResetForTests();
    ASSERT_TRUE(Load("menu { name 'OTHER' label { area 0 0 1 1 } }"));
    Run("Vantorix_ClickItem(kept)");
    EXPECT_TRUE(Posted().empty()) << "an item of menus since destroyed";
}

TEST_F(SyntheticInput, TheScreenIsClickedAtItsCentre) {
    Run("Vantorix_ClickScreen()");
    const SDL_Point click = OneClick();
    EXPECT_EQ(click.x, 400);
    EXPECT_EQ(click.y, 300);
}

// A menu at (0, 0) with a list at (100, 50), 201 wide (two columns of 100), rows 20 high: the
// first column's cells show the names of rows, the second the icons of icons (a frame
// animation, sequence 1).
class SyntheticListInput : public SyntheticInput {
  protected:
    void SetUp() override {
        SyntheticInput::SetUp();
        // The empty strings matter: row 1 shows neither text nor icon, and row 2 has a text but no
        // icon.
        Run("rows = {'', 'Beta', 'Gamma', 'Delta'} icons = {'', '', 'STAR', 'MOON'}");
        // The columns share the list's width less one pixel, so 201 gives two of exactly 100 and
        // whole numbers for their centres.
        ASSERT_TRUE(
            Load("menu { name 'M' list { column { width 50 label { area 0 0 -1 -1 text lua \"rows[rowNumber]\" } } "
                 "column { width 50 label { area 0 0 -1 -1 bam lua \"icons[rowNumber]\" sequence 1 } } "
                 "area 100 50 201 80 rowheight 20 table \"rows\" name 'L' } }"));
        uiPush("M");
    }
};

TEST_F(SyntheticListInput, ARowIsClickedInItsFirstColumnOrWhereTheAnimationShows) {
    // The y is the list's y, plus the rows above, plus half a row: for Gamma, the third row, 50 +
    // 2 x 20 + 10 = 100. Text and icon names match in any letter case. With an icon name the click
    // goes to the second column, at x 250, and a third argument must equal the cell's sequence.
    const struct {
        const char* call;
        SDL_Point click;
    } cases[] = {
        {"Vantorix_SelectListItem('gamma')", {100 + 50, 50 + 2 * 20 + 10}},
        // Every row has a text cell: the first row counts even though its text is empty.
        {"Vantorix_SelectListItem(' ')", {100 + 50, 50 + 10}},
        {"Vantorix_SelectListItem('Gamma', 'star')", {100 + 100 + 50, 50 + 2 * 20 + 10}},
        {"Vantorix_SelectListItem('Gamma', 'STAR', 1)", {100 + 100 + 50, 50 + 2 * 20 + 10}},
        // The moon shows only in a later row: that row is clicked.
        {"Vantorix_SelectListItem('Beta', 'MOON')", {100 + 100 + 50, 50 + 3 * 20 + 10}},
        // No cell shows a sun: one click still, at (0, 0).
        {"Vantorix_SelectListItem('Beta', 'SUN')", {0, 0}},
        {"Vantorix_SelectListItem('Gamma', 'STAR', 2)", {0, 0}},
    };
    for (const auto& c : cases) {
        Run(c.call);
        const SDL_Point click = OneClick();
        EXPECT_EQ(click.x, c.click.x) << c.call;
        EXPECT_EQ(click.y, c.click.y) << c.call;
    }
    // Unlike an icon that is not found, a text that is not found posts no click at all.
    Run("Vantorix_SelectListItem('Omega')");
    EXPECT_TRUE(Posted().empty()) << "a text no row shows";
}

TEST_F(SyntheticListInput, TheScrolledListAndTheTopMenuCountFirst) {
    // The offset is set on the item directly. Delta is row 4, so its centre moves from y 120 to
    // 100.
    uiLookupItem("L")->scroll.offset = -20;
    Run("Vantorix_SelectListItem('Delta')");
    SDL_Point click = OneClick();
    EXPECT_EQ(click.y, 50 - 20 + 3 * 20 + 10) << "the rows move up with the scroll offset";
    uiLookupItem("L")->scroll.offset = 0;
    ASSERT_TRUE(Load("menu { name 'TOP' align right top size 300 100 list { column { width 100 label { area 0 0 -1 -1 "
                     "text lua \"tops[rowNumber]\" } } area 10 10 101 60 rowheight 30 table \"tops\" } }"));
    Run("tops = {'Delta', 'Beta'}");
    uiPush("TOP");
    // Beta is in both lists, in row 2 each time, so the click point tells which menu was searched
    // first: x 560 belongs to TOP, which is aligned to the right edge.
    Run("Vantorix_SelectListItem('beta')");
    click = OneClick();
    EXPECT_EQ(click.x, 800 - 300 + 10 + 50) << "the top menu's list, at its origin by its alignment";
    EXPECT_EQ(click.y, 10 + 30 + 15);
}

TEST_F(SyntheticListInput, AHorizontalListIsClickedAlongX) {
    ASSERT_TRUE(
        Load("menu { name 'ROW' list { column { width 100 label { area 0 0 -1 -1 text lua \"rows[rowNumber]\" } } "
             "area 20 400 400 40 rowwidth 50 table \"rows\" } }"));
    // This menu stands above M and shows the same rows, so Gamma is found here first.
    uiPush("ROW");
    Run("Vantorix_SelectListItem('Gamma')");
    const SDL_Point click = OneClick();
    // Two rows of 50 lie before Gamma, and half of its own width is added: 20 + 100 + 25 = 145.
    EXPECT_EQ(click.x, 20 + 2 * 50 + 25);
    EXPECT_EQ(click.y, 400 + 20);
}

TEST_F(SyntheticInput, ADialogueOptionIsClickedWithTheMenusOffset) {
    Run("options = {'Hello', 'Bye', 'Wait'}");
    ASSERT_TRUE(Load("menu { name 'WORLD_DIALOG' offset 5 7 list { column { width 100 label { area 0 0 -1 -1 "
                     "text lua \"options[rowNumber]\" } } area 40 300 301 90 rowheight 30 table \"options\" } }"));
    // The menu is loaded but never pushed: the native finds it by its name and does not need it on
    // the stack. Here the menu's offset of 5, 7 counts, unlike in Vantorix_ClickItem.
    Run("Vantorix_SelectDialogueOption(2)");
    const SDL_Point click = OneClick();
    EXPECT_EQ(click.x, 5 + 40 + 150);
    EXPECT_EQ(click.y, 7 + 300 + 30 + 15);
    // Options count from 1, so with three of them 0 and 4 are just outside the range. A missing
    // number is treated the same way.
    for (const char* call :
         {"Vantorix_SelectDialogueOption(0)", "Vantorix_SelectDialogueOption(4)", "Vantorix_SelectDialogueOption()"}) {
        Run(call);
        EXPECT_TRUE(Posted().empty()) << call;
    }
    uiResetForTests();
    Run("Vantorix_SelectDialogueOption(1)");
    EXPECT_TRUE(Posted().empty()) << "no dialogue menu";
}

TEST_F(SyntheticInput, WithoutAGameTheWorldPointsAreScreenPointsAndObjectsPostNothing) {
    Run("Vantorix_ClickWorldAt(120, 80)");
    const SDL_Point click = OneClick();
    EXPECT_EQ(click.x, 120);
    EXPECT_EQ(click.y, 80);
    Run("Vantorix_HoverMouseOver(30, 40)");
    const std::vector<SDL_Event> hover = Posted();
    ASSERT_EQ(hover.size(), 1u);
    EXPECT_EQ(hover[0].type, static_cast<uint32_t>(SDL_MOUSEMOTION));
    EXPECT_EQ(hover[0].motion.x, 30);
    EXPECT_EQ(hover[0].motion.y, 40);
    // The motion event carries a fixed relative move of 1, 1 and window id 1, whereas the click
    // events have window id 0.
    EXPECT_EQ(hover[0].motion.xrel, 1);
    EXPECT_EQ(hover[0].motion.yrel, 1);
    EXPECT_EQ(hover[0].motion.windowID, 1u);
    // Both natives run before the queue is read, so the single check covers the click and the
    // hover.
    Run("Vantorix_ClickObjectInWorld('Anyone') Vantorix_HoverMouseOverObject('Anyone')");
    EXPECT_TRUE(Posted().empty()) << "no area script object to look from";
}

} // namespace
