/*
 * Creates, moves and removes copies of template items in a loaded menu and compares the item list
 * after each step. The fixture loads one menu, MAP, and its Items function turns the linked list
 * into strings so that order, number and area are checked together. An instance is addressed by
 * its template's name and a number, which several instances may share. Removal also has to clear
 * the input state and the Lua highlight group, since these hold plain pointers to items.
 */
#include "ui/uiTemplate.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MenuTest.h"
#include "ui/uiInput.h"

namespace {

// MAP starts with four items at the indexes 0 to 3, so the first instance a test creates is
// Item("MAP", 4).
class Templates : public CUiTest {
  protected:
    void SetUp() override {
        CUiTest::SetUp();
        // Loading a highlight group fills its global only while it is unset, so an old pointer in
        // pins must go before the menu is loaded.
        Run("pins = nil");
        // MARKER and OTHER each hold a nested item that serves as prototype. EMPTY has none: its
        // name and area belong to the template itself.
        ASSERT_TRUE(Load("menu { name 'MAP'\n"
                         "  label { area 0 0 500 500 name 'BACKGROUND' }\n"
                         "  template {\n"
                         "    button { area 0 0 16 24 bam 'PIN' action 'clicked = instanceId' highlightgroup 'pins' }\n"
                         "    name 'MARKER' }\n"
                         "  template { label { area 0 0 8 8 } name 'OTHER' }\n"
                         "  template { name 'EMPTY' area 0 0 1 1 } }"));
    }
    // The list of MAP as "name" for plain items and "template#number@x,y,w,h" for instances.
    static std::vector<std::string> Items() {
        std::vector<std::string> items;
        for (const uiItem* item = findMenu("MAP", 0, 0)->items; item != nullptr; item = item->next) {
            // Only instances carry a templateName. The templates themselves have just a name and
            // are listed like plain items.
            if (item->templateName == nullptr) {
                items.push_back(item->name != nullptr ? item->name : "?");
                continue;
            }
            const SDL_Rect& a = item->area;
            items.push_back(std::string(item->templateName) + "#" + std::to_string(item->instanceId) + "@" +
                            std::to_string(a.x) + "," + std::to_string(a.y) + "," + std::to_string(a.w) + "," +
                            std::to_string(a.h));
        }
        return items;
    }
};

TEST_F(Templates, InstancesAreCopiesOfThePrototypeAppendedToTheMenu) {
    uiCreateFromTemplate(CString("MARKER"), CPoint(100, 200), 5, 0, 0);
    uiCreateFromTemplate(CString("MARKER"), CPoint(300, 400), 5, 40, 0);
    uiCreateFromTemplate(CString("MARKER"), CPoint(1, 2), 6, 0, 30);
    // The prototype's 16 by 24 is used only when width and height are both 0. With one of them
    // given, both are taken as passed, so 40, 0 stays 40, 0 and is not filled up to 40, 24.
    EXPECT_EQ(Items(), (std::vector<std::string>{"BACKGROUND", "MARKER", "OTHER", "EMPTY", "MARKER#5@100,200,16,24",
                                                 "MARKER#5@300,400,40,0", "MARKER#6@1,2,0,30"}));
    const uiItem* instance = Item("MAP", 4);
    // The copy is made from the nested button and not from the template around it, so its type is
    // BUTTON.
    EXPECT_EQ(instance->type, uiItem::BUTTON);
    EXPECT_STREQ(uiVariantAsString(instance->bam.name), "PIN");
    EXPECT_EQ(instance->menu, findMenu("MAP", 0, 0));

    // The prototype's action runs with the instance's number published.
    uiPublishInstanceId(instance);
    uiExecLua(instance->actions.action);
    EXPECT_EQ(Global("clicked"), "5");
}

TEST_F(Templates, MovingAndRemovingActOnEveryInstanceOfTheNumber) {
    uiCreateFromTemplate(CString("MARKER"), CPoint(1, 1), 5, 0, 0);
    uiCreateFromTemplate(CString("OTHER"), CPoint(2, 2), 5, 0, 0);
    uiCreateFromTemplate(CString("MARKER"), CPoint(3, 3), 7, 0, 0);
    uiCreateFromTemplate(CString("MARKER"), CPoint(4, 4), 5, 0, 0);

    // Name and number must both match: the two MARKER#5 move and keep their size, while OTHER#5
    // shares only the number and MARKER#7 only the name.
    uiUpdateFromTemplate(CString("MARKER"), CPoint(50, 60), 5);
    EXPECT_EQ(Items(), (std::vector<std::string>{"BACKGROUND", "MARKER", "OTHER", "EMPTY", "MARKER#5@50,60,16,24",
                                                 "OTHER#5@2,2,8,8", "MARKER#7@3,3,16,24", "MARKER#5@50,60,16,24"}));
    uiRemoveFromTemplate(CString("MARKER"), 5);
    EXPECT_EQ(Items(), (std::vector<std::string>{"BACKGROUND", "MARKER", "OTHER", "EMPTY", "OTHER#5@2,2,8,8",
                                                 "MARKER#7@3,3,16,24"}));
    // Clearing takes a name without a number and so removes MARKER#7 as well, which the removal of
    // number 5 had left.
    uiClearTemplate(CString("OTHER"));
    uiClearTemplate(CString("MARKER"));
    EXPECT_EQ(Items(), (std::vector<std::string>{"BACKGROUND", "MARKER", "OTHER", "EMPTY"}))
        << "clearing keeps the templates and the other items";
}

TEST_F(Templates, UnknownNamesAndNumbersChangeNothing) {
    uiCreateFromTemplate(CString("MARKER"), CPoint(1, 1), 5, 0, 0);
    uiCreateFromTemplate(CString("NOSUCH"), CPoint(1, 1), 5, 0, 0);
    uiCreateFromTemplate(CString("marker"), CPoint(1, 1), 5, 0, 0); // names are exact
    uiCreateFromTemplate(CString("EMPTY"), CPoint(1, 1), 5, 0, 0);  // a template without a prototype
    // BACKGROUND exists but is a plain label, so a matching name alone does not make an item a
    // template.
    uiCreateFromTemplate(CString("BACKGROUND"), CPoint(1, 1), 5, 0, 0);
    uiUpdateFromTemplate(CString("MARKER"), CPoint(9, 9), 6);
    uiRemoveFromTemplate(CString("MARKER"), 6);
    uiClearTemplate(CString("NOSUCH"));
    EXPECT_EQ(Items(), (std::vector<std::string>{"BACKGROUND", "MARKER", "OTHER", "EMPTY", "MARKER#5@1,1,16,24"}));
}

TEST_F(Templates, ARemovedInstanceLeavesNoReferenceBehind) {
    uiCreateFromTemplate(CString("MARKER"), CPoint(1, 1), 5, 0, 0);
    uiCreateFromTemplate(CString("MARKER"), CPoint(2, 2), 6, 0, 0);
    uiItem* instance = Item("MAP", 4);
    uiItem* survivor = Item("MAP", 5);
    // The callback only has to be non-null, so that the check below can see it being cleared
    // together with the item.
    auto running = [](uiMenu*, const SDL_Rect*, SDL_Event*) { return true; };
    capture = uiCapture{running, SDL_Point{1, 1}, instance, instance->menu};
    draggable = uiDraggable{};
    draggable.callback = running;
    draggable.item = instance;
    mouseOver = instance;
    // Puts the instance into the group in the form the menu code uses, a light userdata with the
    // item's address. Lua does not own such a pointer and would keep it after the item is gone.
    lua_pushlightuserdata(g_lua, instance);
    lua_setglobal(g_lua, "pins");

    uiRemoveFromTemplate(CString("MARKER"), 5);
    EXPECT_EQ(capture.item, nullptr);
    EXPECT_EQ(capture.callback, nullptr);
    EXPECT_EQ(draggable.item, nullptr);
    EXPECT_EQ(mouseOver, nullptr);
    EXPECT_EQ(Global("pins"), "(none)") << "the highlight group forgets the removed item";

    // A group pointing at another item keeps it.
    lua_pushlightuserdata(g_lua, survivor);
    lua_setglobal(g_lua, "pins");
    mouseOver = survivor;
    // No instance has the number 99, so nothing is removed and the pointers to the survivor must
    // stay as they are.
    uiRemoveFromTemplate(CString("MARKER"), 99);
    EXPECT_EQ(mouseOver, survivor);
    lua_getglobal(g_lua, "pins");
    EXPECT_EQ(lua_touserdata(g_lua, -1), survivor);
    lua_pop(g_lua, 1);
    // mouseOver and pins outlast this test's use of them, so both are emptied to leave no pointer
    // to the survivor.
    mouseOver = nullptr;
    Run("pins = nil");
}

TEST_F(Templates, RemovingTheFirstItemMovesTheMenusListOn) {
    uiMenu* map = findMenu("MAP", 0, 0);
    uiItem* first = map->items;
    uiItem* second = first->next;
    // The first argument is the item before the one to remove. For the head of the list there is
    // none, so the menu's own items pointer has to move on to the second item.
    uiRemoveItem(nullptr, first);
    EXPECT_EQ(map->items, second);
    EXPECT_TRUE(uiIsItem(first)) << "an item of the text is unlinked, never freed";
}

} // namespace
