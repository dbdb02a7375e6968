// Slot drags through the menu stack's event handling: a press whose action keeps an item on the
// pointer starts one, the held item follows the pointer and drops on the next release over a
// slot, a portrait or the paper doll; a right click runs the slot's alternative action.
#include <gtest/gtest.h>

#include <string>

#include "MenuTest.h"
#include "ui/ui.h"
#include "ui/uiInput.h"
#include "ui/uiMenu.h"

namespace {

// Two slots A and B whose action swaps the Lua "held" item with the slot's content (0 when
// both are empty, 1 while something is held, 2 when the hand is empty after), a third slot
// whose action always answers 0, a portrait and a paper doll taking drops by their globals.
constexpr const char* SLOTS_MENU =
    "menu { name 'INV' "
    "  slot { area 0 0 40 40 name 'slot_a' action \"return take('A')\" actionalt \"shown = 'A'\" } "
    "  slot { area 50 0 40 40 name 'slot_b' action \"return take('B')\" } "
    "  slot { area 100 0 40 40 action \"return 0\" } "
    "  label { area 150 0 40 40 portrait \"0\" actiondrag \"portraitTakes\" } "
    "  label { area 200 0 40 40 paperdoll \"'X'\" actiondrag \"dollTakes\" } "
    "  button { area 0 100 40 40 action \"clicked = 'under'\" } "
    "}";

class SlotDrag : public CUiTest {
  protected:
    void SetUp() override {
        CUiTest::SetUp();
        Run("held = nil contents = { A = 'sword' } log = '' shown = nil clicked = nil "
            "portraitTakes = false dollTakes = false "
            "function take(s) "
            "  if held == nil and contents[s] == nil then return 0 end "
            "  held, contents[s] = contents[s], held "
            "  log = log .. s "
            "  if held then return 1 end "
            "  return 2 "
            "end");
        ASSERT_TRUE(Load(SLOTS_MENU));
        ASSERT_TRUE(uiPush("INV"));
    }
    static bool Send(SDL_Event event) {
        const SDL_Rect screen = {0, 0, 1024, 768};
        return uiEventMenuStack(&event, &screen);
    }
    static bool Down(int x, int y, int button = SDL_BUTTON_LEFT) {
        return Send(MouseEvent(SDL_MOUSEBUTTONDOWN, x, y, button));
    }
    static bool Up(int x, int y, int button = SDL_BUTTON_LEFT) {
        return Send(MouseEvent(SDL_MOUSEBUTTONUP, x, y, button));
    }
    static bool Move(int x, int y) { return Send(MouseEvent(SDL_MOUSEMOTION, x, y)); }
    // The sword picked up from slot A with a press and a release there.
    static void PickUpFromA() {
        Down(10, 10);
        Up(10, 10);
    }
    static bool Dragging() { return draggable.callback == continueDraggableCapture; }
};

TEST_F(SlotDrag, APressReleasePicksTheItemUpAndTheNextReleaseOverAnotherSlotSwapsItThere) {
    EXPECT_TRUE(Down(10, 10));
    EXPECT_TRUE(Dragging());
    EXPECT_EQ(Global("held"), "sword");
    EXPECT_FALSE(draggable.dropOnRelease) << "a press does not drop on its own release";
    EXPECT_FALSE(Up(10, 10)) << "the first release keeps the item on the pointer";
    EXPECT_TRUE(Dragging());
    EXPECT_TRUE(draggable.dropOnRelease);
    EXPECT_EQ(Global("log"), "A");

    // It follows the pointer.
    Move(70, 25);
    EXPECT_EQ(draggable.area.x, 60);
    EXPECT_EQ(draggable.area.y, 15);
    EXPECT_EQ(draggable.area.w, 40);

    Down(70, 25);
    EXPECT_TRUE(Up(70, 25)) << "the drop is consumed";
    EXPECT_EQ(Global("log"), "AB");
    EXPECT_EQ(Global("held"), "(none)");
    lua_getglobal(g_lua, "contents");
    lua_getfield(g_lua, -1, "B");
    EXPECT_STREQ(lua_tostring(g_lua, -1), "sword");
    lua_pop(g_lua, 2);
    EXPECT_EQ(draggable.callback, nullptr) << "an empty hand ends the drag";
}

TEST_F(SlotDrag, ReleasesOverEmptySpaceOrAnUnwillingPortraitKeepTheItemHeld) {
    PickUpFromA();
    struct Case {
        const char* setup;
        int x;
        bool consumed;
        bool dragging; // after the release
    };
    const Case cases[] = {
        {"", 500, false, true},                      // nothing there
        {"portraitTakes = false", 160, false, true}, // the portrait refuses
        {"dollTakes = true", 210, true, true},       // the paper doll keeps the record
        {"portraitTakes = true", 160, true, false},  // the portrait takes it: ended
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setup);
        Run(c.setup);
        Move(c.x, 20);
        EXPECT_EQ(Up(c.x, 20), c.consumed);
        EXPECT_EQ(Dragging(), c.dragging);
    }
    EXPECT_EQ(Global("log"), "A") << "no slot's action ran for those drops";
}

TEST_F(SlotDrag, AnActionAnsweringZeroLeavesThePressToTheMenuAndStartsNothing) {
    EXPECT_FALSE(Down(110, 10));
    EXPECT_EQ(draggable.callback, nullptr);
    // An empty slot answers 0 too: nothing held, nothing started.
    Run("contents = {}");
    EXPECT_FALSE(Down(10, 10));
    EXPECT_EQ(draggable.callback, nullptr);
    EXPECT_EQ(Global("log"), "");
}

TEST_F(SlotDrag, ARightClickRunsTheAlternativeActionAndNeverStartsALeftDrag) {
    EXPECT_TRUE(Down(10, 10, SDL_BUTTON_RIGHT));
    EXPECT_EQ(draggable.callback, continueDraggableRmbCapture);
    EXPECT_TRUE(Up(10, 10, SDL_BUTTON_RIGHT));
    EXPECT_EQ(Global("shown"), "A");
    EXPECT_EQ(draggable.callback, nullptr);
    EXPECT_EQ(Global("held"), "(none)");
    EXPECT_EQ(Global("log"), "") << "the swap never ran";
    // Released outside the slot: the action does not run, the handling still ends.
    Run("shown = nil");
    Down(10, 10, SDL_BUTTON_RIGHT);
    EXPECT_TRUE(Up(300, 300, SDL_BUTTON_RIGHT));
    EXPECT_EQ(Global("shown"), "(none)");
    EXPECT_EQ(draggable.callback, nullptr);
}

TEST_F(SlotDrag, PoppingTheDragsMenuOrRemovingItsSlotEndsTheDrag) {
    PickUpFromA();
    ASSERT_TRUE(Dragging());
    uiPop("INV");
    EXPECT_EQ(draggable.callback, nullptr);
    EXPECT_EQ(draggable.item, nullptr);

    uiPush("INV");
    Run("held = nil contents = { A = 'sword' }");
    PickUpFromA();
    ASSERT_TRUE(Dragging());
    uiForgetItem(MenuItem("INV", 0));
    EXPECT_EQ(draggable.callback, nullptr) << "a drag whose slot went away";
}

TEST_F(SlotDrag, ADoubleClickOnTheSourceSlotStartsItAgain) {
    PickUpFromA();
    // The second press of a double click puts the sword back (2): the drag ends.
    EXPECT_TRUE(Send(MouseEvent(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_BUTTON_LEFT, 2)));
    EXPECT_EQ(draggable.callback, nullptr);
    EXPECT_EQ(Global("log"), "AA");
}

} // namespace
