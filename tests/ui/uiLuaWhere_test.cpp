// The read-only hooks a case acting as a player reads its click points from: an item's and a list
// row's rectangle where the menus take their events (a press and a release at its middle, sent
// through the menus, must reach that item), and the menus shown.
#include "ui/uiLua.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>

#include "MenuTest.h"
#include "ui/ui.h"
#include "ui/uiInput.h"
#include "ui/uiList.h"
#include "ui/uiMenu.h"
#include "video/QuVideo.h"

namespace {

class WhereToClick : public CUiTest {
  protected:
    void SetUp() override {
        CUiTest::SetUp();
        m_width = CVidMode::SCREENWIDTH;
        m_height = CVidMode::SCREENHEIGHT;
        CVidMode::SCREENWIDTH = 800;
        CVidMode::SCREENHEIGHT = 600;
        lua_register(g_lua, "Vantorix_MenuItemRect", Vantorix_MenuItemRect);
        lua_register(g_lua, "Vantorix_MenuStack", Vantorix_MenuStack);
        // A menu in the middle of the screen and moved by its offset, with a button, a hidden
        // button and a list of four rows 20 high.
        Run("clicked = 0 picked = nil rowVar = nil hidden = false rows = {'Alpha', 'Beta', 'Gamma', 'Delta'}");
        ASSERT_TRUE(Load("menu { name 'M' size 400 300 offset 30 40 align center center "
                         "button { name 'B' area 10 20 80 30 action \"clicked = clicked + 1\" } "
                         "button { name 'H' area 100 20 80 30 enabled \"hidden\" action \"clicked = clicked + 10\" } "
                         "list { column { width 100 label { area 0 0 -1 -1 text lua \"rows[rowNumber]\" } } "
                         "area 50 100 200 80 rowheight 20 table \"rows\" var 'rowVar' action \"picked = rowVar\" "
                         "name 'L' } }"
                         "menu { name 'OTHER' label { area 0 0 10 10 } }"));
        ASSERT_TRUE(uiPush("M"));
    }
    void TearDown() override {
        CVidMode::SCREENWIDTH = m_width;
        CVidMode::SCREENHEIGHT = m_height;
        CUiTest::TearDown();
    }
    // The rectangle the hook answers for the Lua arguments, as "x y w h shown clickable", or
    // "nil".
    static std::string RectOf(const std::string& arguments) {
        Run(("local r = Vantorix_MenuItemRect(" + arguments +
             ") where = r and string.format('%d %d %d %d %s %s', r.x, r.y, r.w, r.h, tostring(r.shown), "
             "tostring(r.clickable)) or 'nil'")
                .c_str());
        return Global("where");
    }
    // A press and a release in the middle of the rectangle, through the menus.
    static void ClickMiddle(const std::string& arguments) {
        Run(("local r = Vantorix_MenuItemRect(" + arguments +
             ") cx, cy = r.x + math.floor(r.w / 2), r.y + math.floor(r.h / 2)")
                .c_str());
        const int x = std::stoi(Global("cx"));
        const int y = std::stoi(Global("cy"));
        const SDL_Rect screen = {0, 0, CVidMode::SCREENWIDTH, CVidMode::SCREENHEIGHT};
        // A frame's drawing of the list comes before any click, as in the game: it records the
        // rows' heights that the list's hit test reads.
        uiItem* list = uiLookupItem("L");
        const SDL_Rect area = uiItemScreenRect(list, 0, 0);
        uiDrawListRows(list, area, area, 255, list->menu);
        for (const uint32_t type : {SDL_MOUSEMOTION, SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
            SDL_Event event = MouseEvent(type, x, y);
            uiEventMenuStack(&event, &screen);
        }
    }

    int m_width = 0;
    int m_height = 0;
};

} // namespace

// The menu stands at the screen's middle moved by its offset: (800 - 400) / 2 + 30, (600 - 300) / 2 + 40.
TEST_F(WhereToClick, AnItemIsWhereTheMenusTakeItsClicks) {
    EXPECT_EQ(RectOf("'M', 'B'"), "240 210 80 30 true true");
    EXPECT_EQ(RectOf("'M', 1"), "240 210 80 30 true true") << "by its place in the menu";
    ClickMiddle("'M', 'B'");
    EXPECT_EQ(Global("clicked"), "1");
    // A hidden item is told as such, where it would stand.
    EXPECT_EQ(RectOf("'M', 'H'"), "330 210 80 30 false false");
    Run("hidden = true");
    EXPECT_EQ(RectOf("'M', 'H'"), "330 210 80 30 true true");
    ClickMiddle("'M', 'H'");
    EXPECT_EQ(Global("clicked"), "11");
}

TEST_F(WhereToClick, ARowIsWhereTheListTakesItsClick) {
    EXPECT_EQ(RectOf("'M', 'L', 3"), "280 330 199 20 true true");
    ClickMiddle("'M', 'L', 3");
    EXPECT_EQ(Global("picked"), "3");
    ClickMiddle("'M', 'L', 1");
    EXPECT_EQ(Global("picked"), "1");
    // A row tells the text its cell shows, as it is drawn for that row.
    Run("rowText = Vantorix_MenuItemRect('M', 'L', 3).text");
    EXPECT_EQ(Global("rowText"), "Gamma");
    // The rows move up with the list's scrolling.
    uiLookupItem("L")->scroll.offset = -20;
    EXPECT_EQ(RectOf("'M', 'L', 3"), "280 310 199 20 true true");
    ClickMiddle("'M', 'L', 3");
    EXPECT_EQ(Global("picked"), "3");
}

TEST_F(WhereToClick, NothingIsAnsweredForWhatIsNotShown) {
    for (const char* arguments : {"'OTHER', 1", "'NONE', 'B'", "'M', 'NONE'", "'M', 0", "'M', 9", "'M', 'L', 0",
                                  "'M', 'L', 5", "'M', 'B', 1"}) {
        EXPECT_EQ(RectOf(arguments), "nil") << arguments;
    }
    for (const char* call : {"Vantorix_MenuItemRect()", "Vantorix_MenuItemRect('M')", "Vantorix_MenuItemRect('M', {})",
                             "Vantorix_MenuItemRect('M', 'B', 'x')"}) {
        EXPECT_NE(luaL_dostring(g_lua, call), LUA_OK) << call;
        lua_pop(g_lua, 1);
    }
    EXPECT_EQ(Global("clicked"), "0") << "reading never clicks";
    EXPECT_EQ(Global("picked"), "(none)");
}

TEST_F(WhereToClick, TheMenuStackIsReadBottomUpWithTheOverlay) {
    ASSERT_TRUE(uiPush("OTHER"));
    Run("local names, overlay = Vantorix_MenuStack() stack = table.concat(names, ' ') .. '|' .. tostring(overlay)");
    EXPECT_EQ(Global("stack"), "M OTHER|nil");
    uiPop("OTHER");
    uiSetOverlayMenu(findMenu("OTHER", 0, 0));
    Run("local names, overlay = Vantorix_MenuStack() stack = table.concat(names, ' ') .. '|' .. tostring(overlay)");
    EXPECT_EQ(Global("stack"), "M|OTHER");
    EXPECT_EQ(RectOf("'OTHER', 1"), "0 0 10 10 true true") << "the overlay's items are shown too";
}
