// The natives of the interface's Lua that work on the menu system itself: menus and the
// stack, items and lists, input focus and capture.
#include "ui/uiLua.h"

#include <gtest/gtest.h>

#include <string>

#include "MenuTest.h"
#include "MenuText.h"
#include "ui/uiDraw.h"
#include "ui/uiEdit.h"
#include "ui/uiInput.h"
#include "ui/uiList.h"

namespace {

class MenuNatives : public CUiTest {
  protected:
    // The values a Lua expression gives, joined by blanks ("" for none).
    static std::string Values(const std::string& expression) {
        // The expression stands last in a table constructor, so every value a call returns is
        // kept. table.concat accepts only strings and numbers, which is why tests wrap booleans,
        // items and nil in tostring.
        Run(("values = table.concat({" + expression + "}, ' ')").c_str());
        return Global("values");
    }
};

TEST_F(MenuNatives, EveryMenuNativeIsRegistered) {
    const char* const names[] = {
        "Vantorix_PopMenu",
        "Vantorix_PushMenu",
        "Vantorix_TransitionMenu",
        "Vantorix_StartKeybind",
        "Vantorix_StopKeybind",
        "Vantorix_FocusTextEdit",
        "Vantorix_GetArea",
        "Vantorix_SetArea",
        "Vantorix_GetOffset",
        "Vantorix_SetOffset",
        "Vantorix_FindUIItemByName",
        "Vantorix_ScaleToText",
        "Vantorix_DoFile",
        "Vantorix_SetScrollTop",
        "Vantorix_GetMenuArea",
        "Vantorix_GetListHeight",
        "Vantorix_GetMousePosition",
        "Vantorix_TextEditHasFocus",
        "Vantorix_InstanceAnimation",
        "Vantorix_DestroyAnimation",
        "Vantorix_SetHighlightColors",
        "Vantorix_GetContentHeight",
        "Vantorix_StartItemCapture",
        "Vantorix_StopItemCapture",
        "Vantorix_GetTransitionInProgress",
        "Vantorix_EnterEdit",
        "Vantorix_ScrollLists",
        "Vantorix_FindItemWithBam",
        "Vantorix_FindItemWithText",
        "Vantorix_GetMenuItemByName",
        "Vantorix_GetCurrentScreenName",
        "Vantorix_IsItemEnabled",
    };
    // A name that was not registered reads as nil and fails the check with its name. The pop keeps
    // the shared Lua stack level on every pass.
    for (const char* name : names) {
        lua_getglobal(g_lua, name);
        EXPECT_TRUE(lua_iscfunction(g_lua, -1)) << name;
        lua_pop(g_lua, 1);
    }
}

TEST_F(MenuNatives, SettersTakeNilAsLeaveAndAnAbsentArgumentAsZero) {
    ASSERT_TRUE(Load("menu { name 'M' offset 5 6 label { name 'L' area 1 2 3 4 } }"));
    // The missing y is set to 0, while a nil in the next calls keeps the old value. So the offset
    // goes from 5 6 to 10 0, then 10 7, then 11 7.
    Run("Vantorix_SetOffset('M', 10)");
    EXPECT_EQ(Values("Vantorix_GetOffset('M')"), "10 0");
    Run("Vantorix_SetOffset('M', nil, 7) Vantorix_SetOffset('M', 11, nil)");
    EXPECT_EQ(Values("Vantorix_GetOffset('M')"), "11 7");
    // From 1 2 3 4 the nils keep x and the width, y becomes 20, and the height, which is not
    // passed, becomes 0.
    Run("Vantorix_SetArea('L', nil, 20, nil)");
    EXPECT_EQ(Values("Vantorix_GetArea('L')"), "1 20 3 0");
    EXPECT_EQ(Values("Vantorix_GetOffset('NOSUCH')"), "");
    EXPECT_EQ(Values("Vantorix_GetArea('NOSUCH')"), "");
    Run("Vantorix_SetArea('NOSUCH', 1, 2, 3, 4) Vantorix_SetOffset('NOSUCH', 1, 2)");
    // The menu declares no size. Its 4 by 6 is the extent of the label as loaded, 1 + 3 and 2 + 4,
    // and does not follow the later Vantorix_SetArea.
    EXPECT_EQ(Values("Vantorix_GetMenuArea('m')"), "11 7 4 6") << "offset and size, found in any case";
}

TEST_F(MenuNatives, PushAndPopFindMenusByNamePanelAndState) {
    // Panel and state are part of a menu's identity, so DLG can be found only with 2 and 1. TOP is
    // found without any numbers.
    ASSERT_TRUE(Load(MenuDefinition("DLG", "panel 2 state 1") + MenuDefinition("TOP")));
    Run("Vantorix_PushMenu('dlg', 2, 1) Vantorix_PushMenu('DLG', 0, 0) Vantorix_PushMenu('TOP')");
    EXPECT_EQ(Stack(), "DLG TOP ") << "panel 0, state 0 names no such menu";
    EXPECT_EQ(Values("Vantorix_GetCurrentScreenName()"), "TOP");
    EXPECT_EQ(Values("Vantorix_IsMenuOnStack('top')"), "") << "letter case counts on the stack";
    // Pushing looks up the definition in any letter case, but popping compares with the names on
    // the stack exactly, so this call changes nothing.
    Run("Vantorix_PopMenu('dlg', 2, 1)");
    EXPECT_EQ(Stack(), "DLG TOP ") << "the name must stand on the stack as it is written";
    // DLG is taken out from below TOP: a named pop does not need its menu to be on top. Without a
    // name the top menu goes.
    Run("Vantorix_PopMenu('DLG', 2, 1)");
    EXPECT_EQ(Stack(), "TOP ");
    Run("Vantorix_PopMenu()");
    EXPECT_EQ(Stack(), "");
    EXPECT_EQ(Values("Vantorix_GetCurrentScreenName()"), "");
    // The menus' closing actions add to this global, so it shows that each menu was closed once
    // and in which order.
    EXPECT_EQ(Global("closed"), "DLG TOP ");
}

TEST_F(MenuNatives, ItemsAreFoundByNameBamAndText) {
    ASSERT_TRUE(Load("menu { name 'M' button { name 'Ok' area 0 0 1 1 bam 'BTN' sequence 2 text 'Okay' } "
                     "slot { name 'S' area 0 0 1 1 icon 'ICON' } }"));
    uiPush("M");
    // The items reach Lua as light userdata, which compare equal when they hold the same address,
    // so same tells whether two searches found one item.
    Run("function same(a, b) return a == b end ok = Vantorix_FindUIItemByName('Ok') "
        "slotItem = Vantorix_FindUIItemByName('S')");
    EXPECT_EQ(Values("tostring(same(Vantorix_GetMenuItemByName('OK'), ok))"), "true") << "any letter case";
    EXPECT_EQ(Values("tostring(same(Vantorix_FindItemWithBam('btn', 2), ok))"), "true");
    EXPECT_EQ(Values("tostring(Vantorix_FindItemWithBam('BTN', 1))"), "nil") << "another sequence";
    EXPECT_EQ(Values("tostring(same(Vantorix_FindItemWithBam('ICON'), slotItem))"), "true") << "a slot's icon";
    EXPECT_EQ(Values("tostring(Vantorix_FindItemWithBam('ICON', 2))"), "nil") << "never by the icon with a sequence";
    EXPECT_EQ(Values("tostring(same(Vantorix_FindItemWithText('t:OKAY'), ok))"), "true");
    EXPECT_EQ(Values("tostring(Vantorix_GetMenuItemByName('NOSUCH'))"), "nil");
    // The two searches by name fail differently: Vantorix_GetMenuItemByName gives nil, but this
    // one gives a null pointer, which Lua treats as true in a condition. The type is read through
    // the C API because Global returns text.
    Run("unknown = Vantorix_FindUIItemByName('NOSUCH')");
    lua_getglobal(g_lua, "unknown");
    EXPECT_EQ(lua_type(g_lua, -1), LUA_TLIGHTUSERDATA);
    EXPECT_EQ(lua_touserdata(g_lua, -1), nullptr) << "a null light userdata";
    lua_pop(g_lua, 1);
}

TEST_F(MenuNatives, OnlyALiveItemCanBeEnabled) {
    ASSERT_TRUE(Load("menu { name 'M' button { name 'On' area 0 0 1 1 clickable lua \"true\" } "
                     "button { name 'Off' area 0 0 1 1 clickable lua \"false\" } }"));
    EXPECT_EQ(Values("tostring(Vantorix_IsItemEnabled(Vantorix_FindUIItemByName('On')))"), "true");
    EXPECT_EQ(Values("tostring(Vantorix_IsItemEnabled(Vantorix_FindUIItemByName('Off')))"), "false");
    // A real address that belongs to no item. It is static so that the global left in Lua never
    // points into a finished stack frame.
    static int notAnItem = 1;
    lua_pushlightuserdata(g_lua, &notAnItem);
    lua_setglobal(g_lua, "forged");
    EXPECT_EQ(Values("tostring(Vantorix_IsItemEnabled(forged))"), "false") << "a pointer that is no item";
    EXPECT_EQ(Values("tostring(Vantorix_IsItemEnabled(nil))"), "false");
}

TEST_F(MenuNatives, ListsScrollAndTellTheirHeight) {
    ASSERT_TRUE(Load("menu { name 'M' list { column { width 100 label { area 0 0 -1 -1 } } name 'L' area 0 0 100 90 "
                     "rowheight 30 table \"rows\" hidehighlight } }"));
    uiPush("M");
    uiItem* list = Item("M", 0);
    // The table is filled after the menu was loaded and pushed. The height is right all the same,
    // because the native counts the rows when it is called: 5 x 30 = 150.
    Run("rows = {1, 2, 3, 4, 5}");
    EXPECT_EQ(Values("Vantorix_GetListHeight('L')"), "150");
    // No drawing pass runs in this test, so the content height that limits the scrolling is set by
    // hand. The lower limit is then 90 - 150 = -60, which one notch of 60 just reaches.
    list->scroll.contentHeight = 150;
    Run("Vantorix_ScrollLists(0.5)");
    EXPECT_EQ(list->scroll.offset, 0) << "half a notch is none";
    Run("Vantorix_ScrollLists(-1)");
    EXPECT_EQ(list->scroll.offset, -60);
    Run("Vantorix_ScrollLists(-1)");
    EXPECT_EQ(list->scroll.offset, -60) << "held at area height - content height";
    // The native takes the distance from the top as a positive number and stores it as a negative
    // offset.
    Run("Vantorix_SetScrollTop('L', 30)");
    EXPECT_EQ(list->scroll.offset, -30);
    list->scroll.contentHeight = 50;
    Run("Vantorix_SetScrollTop('L', 0)");
    // 90 - 50 = 40, a positive offset. scrollBarMove differs here: it keeps short content at 0.
    EXPECT_EQ(list->scroll.offset, 40) << "content shorter than the area: area height - content height";
    Run("broken = function() error('no rows') end");
    ASSERT_TRUE(Load("menu { name 'B' list { column { width 100 label { area 0 0 1 1 } } name 'BL' area 0 0 1 1 "
                     "rowheight 30 table \"broken()\" } }"));
    EXPECT_EQ(Values("Vantorix_GetListHeight('BL')"), "0") << "a failing table function counts as no rows";
    EXPECT_EQ(Values("Vantorix_GetListHeight('NOSUCH')"), "");
}

TEST_F(MenuNatives, AnInstanceWithRowMinusOneStandsAtTheSelectedRow) {
    ASSERT_TRUE(Load("menu { name 'M' list { column { width 100 label { area 0 0 1 1 } } name 'L' area 10 100 100 90 "
                     "rowheight 30 table \"rows\" } template { label { area 0 0 5 5 } name 'T' } }"));
    uiPush("M");
    uiItem* list = Item("M", 0);
    list->list.selectedRow = 3;
    list->scroll.offset = -10;
    // The instance takes its number from the global currentAnimationID, and that number is what
    // Vantorix_DestroyAnimation later asks for.
    Run("currentAnimationID = 4 Vantorix_InstanceAnimation('T', 'unused', 2, 5, 8, 20, 'L', -1)");
    // The instance is added behind the list (0) and the template (1), so it is item 2, and nothing
    // is found there once it is destroyed.
    uiItem* instance = Item("M", 2);
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(instance->instanceId, 4);
    // The x passed in is relative to the list: 2 + 10.
    EXPECT_EQ(instance->area.x, 12);
    // y + list y + offset + row index x (height + y): 5 + 100 - 10 + 2 x (20 + 5).
    EXPECT_EQ(instance->area.y, 145);
    EXPECT_EQ(instance->area.w, 8);
    EXPECT_EQ(instance->area.h, 20);
    Run("Vantorix_DestroyAnimation('T', 4)");
    EXPECT_EQ(Item("M", 2), nullptr);
}

TEST_F(MenuNatives, FocusAndCaptureStartAndEndFromLua) {
    ASSERT_TRUE(
        Load("menu { name 'M' edit { name 'E' area 0 0 100 20 var 'Typed' } button { name 'B' area 0 40 10 10 } }"));
    uiPush("M");
    // The edit field is found by its variable in any letter case, but the text is stored under the
    // spelling the field itself uses.
    Run("typed = nil Vantorix_EnterEdit('hello', 'TYPED')");
    EXPECT_EQ(Global("Typed"), "hello") << "the variable as the field names it";
    Run("Vantorix_FocusTextEdit('E')");
    EXPECT_EQ(Values("Vantorix_TextEditHasFocus()"), "1");
    EXPECT_EQ(Item("M", 0)->edit.cursor, 5) << "focus from code puts the cursor at the end";
    Run("Vantorix_FocusTextEdit('B')");
    EXPECT_EQ(Values("Vantorix_TextEditHasFocus()"), "0") << "a name that is no edit field takes the focus away";
    Run("Vantorix_StartItemCapture('B')");
    // The capture holds both the item and its menu, so later mouse events can be placed relative
    // to the right menu.
    EXPECT_EQ(capture.item, Item("M", 1));
    EXPECT_EQ(capture.menu, findMenu("M", 0, 0));
    Run("Vantorix_StopItemCapture()");
    EXPECT_EQ(capture.item, nullptr);
    // A font that cannot be found gives -1, which no real height can be.
    EXPECT_EQ(Values("Vantorix_GetContentHeight('NOFONT', 100, 'text', 12, 0)"), "-1");
    // A null name takes the top menu off, which leaves the stack empty for the last check.
    uiPop(nullptr);
    EXPECT_EQ(Values("Vantorix_GetMousePosition()"), "") << "no values with an empty stack";
}

} // namespace
