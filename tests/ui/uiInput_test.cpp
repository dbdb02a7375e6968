/*
 * Sends SDL events built in memory to the menu stack and checks three results: whether the stack
 * took the event, which Lua globals the menus' actions wrote, and what the shared capture and
 * mouseOver hold. A test usually loads menu text, pushes the menu by name, sends events and then
 * reads the globals back. The order of events matters: a press sets the capture that later motion,
 * ticks and the release act on, so a drag or a hold has to start with a press.
 */
#include "ui/uiInput.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MenuTest.h"
#include "MenuText.h"
#include "app/Quorin.h"
#include "app/ckorvanquorin.h"
#include "game/vangame.h"
#include "ui/ui.h"
#include "ui/uiMenu.h"
#include "ui/uiTemplate.h"

namespace {

// Menus given events built in memory; positions are interface pixels (no video mode, so
// window and interface pixels are the same).
class MenuInput : public CUiTest {
  protected:
    // A global that a new test's menus write belongs in this list, or must be set by the test
    // itself; otherwise a value left by an earlier test can satisfy or break its checks.
    void SetUp() override {
        CUiTest::SetUp();
        // The Lua state outlives each test: the globals the menus below write start empty.
        Run("clicked = nil held = nil moved = nil pressed = nil log = nil moves = nil seen = nil bound = nil "
            "flag = nil group = nil volume = nil shown = nil behind = nil entered = nil");
    }
    static SDL_Event Mouse(uint32_t type, int x, int y, int button = SDL_BUTTON_LEFT, int clicks = 1) {
        return MouseEvent(type, x, y, button, clicks);
    }
    static SDL_Event Key(uint32_t type, SDL_Keycode key, uint16_t mod = 0) { return KeyEvent(type, key, mod); }
    // Holding a button is counted in these events, not in elapsed time, so a test advances a hold
    // exactly and without waiting.
    static SDL_Event Tick() {
        SDL_Event event{};
        event.type = SDL_QUORIN_MENU_FRAME_EVENT;
        return event;
    }
    // True means a menu took the event, false that it is left for the screen behind the menus. The
    // event is passed by value, so the caller can send the same one again whatever the menus do to
    // it.
    static bool Send(SDL_Event event) {
        const SDL_Rect screen = {0, 0, 1024, 768};
        return uiEventMenuStack(&event, &screen);
    }
    // Press and release share one point, so the release falls inside the item that captured the
    // press, which is what runs its action. Both results are dropped; tests that need them send
    // the two events themselves.
    static void Click(int x, int y) {
        Send(Mouse(SDL_MOUSEBUTTONDOWN, x, y));
        Send(Mouse(SDL_MOUSEBUTTONUP, x, y));
    }
    // Checks the Lua type itself, so a string such as "2" reads as "nil", just like an unset
    // global. The pop keeps the Lua stack level, which outlives the test.
    static std::string Number(const char* name) {
        lua_getglobal(g_lua, name);
        std::string value = lua_type(g_lua, -1) == LUA_TNUMBER ? std::to_string(lua_tointeger(g_lua, -1)) : "nil";
        lua_pop(g_lua, 1);
        return value;
    }
};

// The first button covers 0 to 100 on both axes and the second 50 to 150, so (75, 75) lies in both
// and (120, 120) in the second alone. The item defined later is the upper one. An item that is
// disabled or ignores events lets the click through to the one below.
TEST_F(MenuInput, TheTopmostEnabledItemUnderThePointerTakesTheClick) {
    struct Case {
        const char* upper; // attributes of the item drawn over the other one
        const char* taker; // of a click where both lie
        const char* alone; // of a click where only the upper one lies
    };
    // The last case shows that the enabled condition sees the item's own instanceId, which is 0
    // for an item written directly in a menu.
    const Case cases[] = {
        {"", "B", "B"},
        {"ignoreEvents", "A", "(none)"},
        {"enabled \"false\"", "A", "(none)"},
        {"enabled \"instanceId == 0\"", "B", "B"},
    };
    for (const Case& c : cases) {
        uiResetForTests();
        ASSERT_TRUE(Load(std::string("menu { name 'M' "
                                     "button { area 0 0 100 100 action \"clicked = 'A'\" } "
                                     "button { area 50 50 100 100 ") +
                         c.upper + " action \"clicked = 'B'\" } }"));
        uiPush("M");
        // Cleared before each click, so that a click nothing takes reads "(none)" and not the
        // previous taker.
        Run("clicked = nil");
        Click(75, 75);
        EXPECT_EQ(Global("clicked"), c.taker) << c.upper;
        Run("clicked = nil");
        Click(120, 120);
        EXPECT_EQ(Global("clicked"), c.alone) << "where only the upper item lies: " << c.upper;
    }
}

// The press captures the button, and the release ends the capture wherever it happens, but the
// action needs the release inside. The action counts its runs, so the final "1" also proves that
// the abandoned press did not fire late.
TEST_F(MenuInput, AReleaseOutsideThePressedButtonRunsNothing) {
    ASSERT_TRUE(Load("menu { name 'M' button { area 10 10 50 20 action \"clicked = (clicked or 0) + 1\" } }"));
    uiPush("M");
    EXPECT_TRUE(Send(Mouse(SDL_MOUSEBUTTONDOWN, 20, 20)));
    EXPECT_EQ(capture.item, Item("M", 0));
    EXPECT_FALSE(Send(Mouse(SDL_MOUSEBUTTONUP, 300, 300))) << "the release outside is not the menu's";
    EXPECT_EQ(Global("clicked"), "(none)");
    EXPECT_EQ(capture.callback, nullptr) << "the capture ends with the release";
    Click(20, 20);
    EXPECT_EQ(Global("clicked"), "1");
}

TEST_F(MenuInput, AHeldButtonRunsItsHoldActionFromTheTwentyFirstTick) {
    ASSERT_TRUE(Load("menu { name 'M' button { area 0 0 50 50 actionHold \"held = (held or 0) + 1\" } }"));
    uiPush("M");
    Send(Mouse(SDL_MOUSEBUTTONDOWN, 5, 5));
    for (int tick = 1; tick <= 20; ++tick)
        Send(Tick());
    EXPECT_EQ(Number("held"), "nil") << "twenty ticks of holding run nothing";
    Send(Tick());
    EXPECT_EQ(Number("held"), "1") << "the 21st tick runs the action";
    // With these two, 23 ticks have passed: 23 - 20 = 3 runs.
    Send(Tick());
    Send(Tick());
    EXPECT_EQ(Number("held"), "3") << "and every tick after it";
    Send(Mouse(SDL_MOUSEBUTTONUP, 5, 5));
    Send(Tick());
    EXPECT_EQ(Number("held"), "3") << "the release ends it";
}

TEST_F(MenuInput, EscapeClosesTheTopMenuUnlessItIgnoresEscape) {
    ASSERT_TRUE(Load("menu { name 'LOW' label { area 0 0 10 10 } } "
                     "menu { name 'HIGH' label { area 0 0 10 10 } } "
                     "menu { name 'STUCK' ignoreEsc label { area 0 0 10 10 } }"));
    uiPush("LOW");
    uiPush("HIGH");
    EXPECT_TRUE(Send(Key(SDL_KEYDOWN, SDLK_ESCAPE)));
    EXPECT_EQ(Stack(), "LOW ") << "only the top menu, the first offered the key, closes";
    // LOW is still open underneath, so it is the menu that the Escape refused by STUCK closes.
    uiPush("STUCK");
    Send(Key(SDL_KEYDOWN, SDLK_ESCAPE));
    EXPECT_EQ(Stack(), "STUCK ") << "ignoreEsc keeps it; the key goes on to the menu below, which closes";
}

// The overlay menu (a session's chat line) is offered every key first, but it is on no stack that
// Escape could close: the key goes on to the stack's top menu, or to the screen.
TEST_F(MenuInput, EscapeGoesPastTheOverlayMenu) {
    ASSERT_TRUE(Load("menu { name 'LOW' label { area 0 0 10 10 } } "
                     "menu { name 'CHAT' label { area 0 0 10 10 } } "
                     "menu { name 'STUCK' ignoreEsc label { area 0 0 10 10 } }"));
    Run("Vantorix_SetOverlay('CHAT')");
    // The overlay is set by name and not pushed, so Stack() does not list CHAT: the empty stack
    // expected below still has the overlay in place.
    uiPush("LOW");
    EXPECT_TRUE(Send(Key(SDL_KEYDOWN, SDLK_ESCAPE)));
    EXPECT_EQ(Stack(), "") << "the top menu under the overlay closes";
    uiPush("STUCK");
    EXPECT_FALSE(Send(Key(SDL_KEYDOWN, SDLK_ESCAPE))) << "nothing takes it: the screen gets it";
    EXPECT_EQ(Stack(), "STUCK ");
    Run("Vantorix_SetOverlay(nil)");
}

// BACK's button fills the whole 1024 by 768 screen, so a click that got past POP would be certain
// to set "behind". A taken event here means swallowed, not acted on: POP has nothing at (500,
// 500).
TEST_F(MenuInput, AModalMenuKeepsClicksButNotMotionOrTheSystemsKeys) {
    ASSERT_TRUE(Load("menu { name 'BACK' button { area 0 0 1024 768 action \"behind = 1\" } } "
                     "menu { name 'POP' modal label { area 100 100 10 10 } }"));
    uiPush("BACK");
    uiPush("POP");
    EXPECT_TRUE(Send(Mouse(SDL_MOUSEBUTTONDOWN, 500, 500)));
    EXPECT_TRUE(Send(Mouse(SDL_MOUSEBUTTONUP, 500, 500)));
    EXPECT_EQ(Global("behind"), "(none)") << "the click outside the modal menu's items stops there";
    EXPECT_TRUE(Send(Key(SDL_KEYDOWN, SDLK_a)));
    EXPECT_FALSE(Send(Mouse(SDL_MOUSEMOTION, 500, 500))) << "motion";
    EXPECT_FALSE(Send(Key(SDL_KEYDOWN, SDLK_F4, KMOD_LALT))) << "Alt+F4";
    EXPECT_FALSE(Send(Key(SDL_KEYDOWN, SDLK_PRINTSCREEN))) << "Print Screen";
}

TEST_F(MenuInput, TheSliderTakesTheStepWhoseCentreIsNearest) {
    struct Case {
        int distance, track, steps, step;
    };
    // On 100 px with 5 steps a step is 20 px wide and the centres lie at 10, 30, 50, 70 and 90.
    // Distance 20 is as far from 10 as from 30 and goes to the lower step; 21 goes to step 1. On
    // 220 px with 40 steps a step is 5.5 px wide, so 13 lies between 11 and 16.5, in step 2.
    // Distances off the track take the first or last step, and a step count of zero or less gives
    // 0.
    const Case cases[] = {
        {50, 100, 5, 2}, {0, 100, 5, 0},   {100, 100, 5, 4}, {20, 100, 5, 0},  {21, 100, 5, 1},
        {-7, 100, 5, 0}, {400, 100, 5, 4}, {50, 100, 0, 0},  {50, 100, -3, 0}, {13, 220, 40, 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(uiSliderStep(c.distance, c.track, c.steps), c.step)
            << c.distance << " px on " << c.track << " px with " << c.steps << " steps";
}

// The padding shortens the track: it starts at 100 + 10 = 110 and is 120 - 10 - 10 = 100 px long,
// so a press at 160 is 50 px along it. The press itself already stores a step and runs the action,
// before any motion.
TEST_F(MenuInput, DraggingASliderStoresItsStepAndRunsItsAction) {
    ASSERT_TRUE(Load("menu { name 'M' slider { area 100 0 120 20 pad 10 0 10 0 position 'volume' settings 5 "
                     "action \"moved = (moved or 0) + 1\" } }"));
    uiPush("M");
    Run("volume = 0");
    Send(Mouse(SDL_MOUSEBUTTONDOWN, 160, 10));
    EXPECT_EQ(Number("volume"), "2") << "50 pixels along a 100-pixel track of 5 steps";
    EXPECT_EQ(Number("moved"), "1");
    Send(Mouse(SDL_MOUSEMOTION, 500, 10));
    EXPECT_EQ(Number("volume"), "4") << "past the track's end: the last step";
    Send(Mouse(SDL_MOUSEBUTTONUP, 500, 10));
    EXPECT_EQ(capture.callback, nullptr);
    // With the capture still held, x = 100 would be left of the track and store step 0, so an
    // unchanged 4 shows that the release let go.
    Send(Mouse(SDL_MOUSEMOTION, 100, 10));
    EXPECT_EQ(Number("volume"), "4") << "without the capture the slider stays";
}

// The item names are SDL's own names for the keys, "Return" and "Q", with letters in upper case
// although SDLK_q is the lower-case code.
TEST_F(MenuInput, AKeyNamedLikeAnItemClicksIt) {
    ASSERT_TRUE(Load("menu { name 'M' button { name 'Return' area 0 0 10 10 action \"pressed = 'return'\" } "
                     "button { name 'Q' area 20 0 10 10 clickable lua \"false\" action \"pressed = 'q'\" } }"));
    uiPush("M");
    EXPECT_TRUE(Send(Key(SDL_KEYDOWN, SDLK_RETURN)));
    EXPECT_EQ(Global("pressed"), "return");
    Run("pressed = nil");
    EXPECT_FALSE(Send(Key(SDL_KEYDOWN, SDLK_q))) << "an unclickable item takes no key";
    EXPECT_EQ(Global("pressed"), "(none)");
}

// The log is appended to, so a second enter or exit would show as a repeated word.
TEST_F(MenuInput, ThePointerEntersAndLeavesItems) {
    ASSERT_TRUE(Load("menu { name 'M' button { area 0 0 50 50 actionenter \"log = (log or '') .. 'in '\" "
                     "actionexit \"log = (log or '') .. 'out '\" } }"));
    uiPush("M");
    Send(Mouse(SDL_MOUSEMOTION, 10, 10));
    Send(Mouse(SDL_MOUSEMOTION, 20, 20));
    EXPECT_EQ(Global("log"), "in ") << "moving inside enters once";
    EXPECT_EQ(mouseOver, Item("M", 0));
    Send(Mouse(SDL_MOUSEMOTION, 200, 200));
    EXPECT_EQ(Global("log"), "in out ");
    EXPECT_EQ(mouseOver, nullptr);
}

// capture and mouseOver point at items, so both have to be cleared when a menu closes or an item
// is removed; otherwise the next release or motion would act on an item that is gone from the
// screen.
TEST_F(MenuInput, ClosingAMenuOrRemovingAnItemLeavesNoCaptureOrHoverOnIt) {
    ASSERT_TRUE(Load("menu { name 'M' button { area 0 0 50 50 actionenter \"entered = 1\" action \"clicked = 1\" } "
                     "template { button { area 0 0 30 30 actionenter \"entered = 2\" action \"clicked = 2\" } "
                     "name 'T' } }"));
    uiPush("M");
    Send(Mouse(SDL_MOUSEMOTION, 10, 10));
    Send(Mouse(SDL_MOUSEBUTTONDOWN, 10, 10));
    ASSERT_NE(capture.callback, nullptr);
    ASSERT_NE(mouseOver, nullptr);
    uiPop("M");
    EXPECT_EQ(capture.callback, nullptr);
    EXPECT_EQ(capture.item, nullptr);
    EXPECT_EQ(mouseOver, nullptr);
    EXPECT_FALSE(Send(Mouse(SDL_MOUSEBUTTONUP, 10, 10)));
    EXPECT_EQ(Global("clicked"), "(none)");

    uiPush("M");
    // Places the template's 30 by 30 button at (100, 100) as instance 7, clear of the menu's own
    // button, so (110, 110) can hit only the new item.
    uiCreateFromTemplate(CString("T"), CPoint(100, 100), 7, 0, 0);
    Send(Mouse(SDL_MOUSEMOTION, 110, 110));
    Send(Mouse(SDL_MOUSEBUTTONDOWN, 110, 110));
    ASSERT_NE(capture.item, nullptr);
    EXPECT_EQ(capture.item->instanceId, 7);
    uiRemoveFromTemplate(CString("T"), 7);
    EXPECT_EQ(capture.item, nullptr);
    EXPECT_EQ(mouseOver, nullptr);
    Send(Mouse(SDL_MOUSEBUTTONUP, 110, 110));
    EXPECT_EQ(Global("clicked"), "(none)");
}

// Two menus are open, so a message handled once per menu would read "4 4 " instead of "4 ".
TEST_F(MenuInput, AGameMessageIsShownOnceWhateverMenusAreOpen) {
    ASSERT_TRUE(Load(MenuDefinition("A") + MenuDefinition("B")));
    uiPush("A");
    uiPush("B");
    Run("shown = '' function initMessageBox(code) shown = shown .. code .. ' ' end");
    // Its number is handed out by SDL: never one of SDL's own types (263 is SDL_LOCALECHANGED).
    EXPECT_GE(quEventTypeShowGameMessage(), static_cast<uint32_t>(SDL_USEREVENT));
    EXPECT_NE(quEventTypeShowGameMessage(), SDL_QUORIN_SHUTDOWN_EVENT);
    EXPECT_NE(quEventTypeShowGameMessage(), SDL_QUORIN_MENU_FRAME_EVENT);
    EXPECT_NE(quEventTypeShowGameMessage(), quEventTypeUiCovered());
    SDL_Event message{};
    message.type = quEventTypeShowGameMessage();
    message.user.code = 4;
    Send(message);
    EXPECT_EQ(Global("shown"), "4 ");
    SDL_Event locale{};
    locale.type = SDL_LOCALECHANGED;
    EXPECT_FALSE(Send(locale));
    EXPECT_EQ(Global("shown"), "4 ") << "SDL's own events show nothing";
}

TEST_F(MenuInput, AClickFlipsTheToggleAndSelectsTheHighlightGroupMember) {
    ASSERT_TRUE(Load("menu { name 'M' button { area 0 0 10 10 toggle 'flag' } "
                     "button { area 20 0 10 10 highlightgroup 'group' } "
                     "button { area 40 0 10 10 highlightgroup 'group' } }"));
    uiPush("M");
    Run("group = nil flag = 'text'");
    Click(5, 5);
    EXPECT_EQ(Number("flag"), "1") << "a value that is no number counts as off";
    Click(5, 5);
    EXPECT_EQ(Number("flag"), "0");
    Click(45, 5);
    // The group's global holds the chosen item's address as userdata, which Number() would report
    // as "nil", so it is read from Lua directly.
    lua_getglobal(g_lua, "group");
    EXPECT_EQ(lua_touserdata(g_lua, -1), Item("M", 2));
    lua_pop(g_lua, 1);
}

// The drag action assigns the log while the drop actions append to it, so the second drag starts
// afresh without clearing. The first drop lands on a label, so the target need not be a button.
TEST_F(MenuInput, ASimpleDragDropsOnTheItemUnderTheRelease) {
    ASSERT_TRUE(
        Load("menu { name 'M' "
             "button { area 0 0 20 20 actionsimpledrag \"log = 'drag '\" actionsimpledrop \"log = log .. 'self'\" } "
             "label { area 100 0 20 20 actionsimpledrop \"log = log .. 'target'\" } }"));
    uiPush("M");
    Send(Mouse(SDL_MOUSEBUTTONDOWN, 5, 5));
    Send(Mouse(SDL_MOUSEMOTION, 50, 5));
    EXPECT_EQ(Global("log"), "drag ");
    EXPECT_TRUE(Send(Mouse(SDL_MOUSEBUTTONUP, 110, 5)));
    EXPECT_EQ(Global("log"), "drag target");
    Send(Mouse(SDL_MOUSEBUTTONDOWN, 5, 5));
    Send(Mouse(SDL_MOUSEMOTION, 50, 5));
    Send(Mouse(SDL_MOUSEBUTTONUP, 500, 500));
    EXPECT_EQ(Global("log"), "drag self") << "dropped on nothing, the dragged item takes the drop";
}

TEST_F(MenuInput, AHandleReportsEachMovementSinceTheLastEvent) {
    Run("function noteMove() moves = (moves or '') .. motionX .. ',' .. motionY .. ' ' end");
    ASSERT_TRUE(Load("menu { name 'M' handle { area 0 0 20 20 actiondrag \"noteMove()\" } }"));
    uiPush("M");
    Send(Mouse(SDL_MOUSEBUTTONDOWN, 10, 10));
    Send(Mouse(SDL_MOUSEMOTION, 15, 8));
    Send(Mouse(SDL_MOUSEMOTION, 5, 8));
    // Measured from the previous event, 15 to 5 is -10; measured from the press at (10, 10), the
    // second entry would be "-5,-2".
    EXPECT_EQ(Global("moves"), "5,-2 -10,0 ");
    EXPECT_TRUE(Send(Mouse(SDL_MOUSEBUTTONUP, 5, 8)));
    EXPECT_EQ(capture.callback, nullptr);
}

TEST_F(MenuInput, TheWheelScrollsTheItemUnderThePointer) {
    ASSERT_TRUE(Load("menu { name 'M' text { area 0 0 100 100 scrollbar 'SB' } "
                     "label { area 200 0 100 100 actionScroll \"seen = scrollDirection\" } }"));
    uiPush("M");
    uiItem* text = Item("M", 0);
    // Content 400 px high in an item 100 px high leaves more to scroll than the 60 px of one wheel
    // notch. Scrolling down makes the offset negative.
    text->scroll.contentHeight = 400;
    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.y = -1;
    EXPECT_TRUE(Send(wheel)) << "without an application the wheel is at 0, 0";
    EXPECT_EQ(text->scroll.offset, -60);
}

TEST_F(MenuInput, KeyBindingTakesTheNextKey) {
    ASSERT_TRUE(Load(MenuDefinition("M")));
    uiPush("M");
    Run("function setKey(code) bound = code end Vantorix_StartKeybind(1)");
    EXPECT_TRUE(Send(Key(SDL_KEYDOWN, SDLK_k)));
    EXPECT_EQ(Number("bound"), std::to_string(SDLK_k));
    EXPECT_FALSE(keyCaptureMode);
    // The capture mode ends with the first key, so it has to be started again for the second.
    Run("Vantorix_StartKeybind(1)");
    Send(Key(SDL_KEYDOWN, SDLK_F1));
    EXPECT_EQ(Number("bound"), "0") << "a key outside 33..126 binds as 0";
}

TEST_F(MenuInput, F5InTheInterfaceEditModeReloadsTheMenuTextAndKeepsTheStack) {
    CKorvanQuorin app;
    app.m_pObjectGame = new CVanGame;
    // The file has to exist before the overrides are scanned, and the scan has to come before the
    // resource is looked up, or UI would not be found in the override folder.
    m_tree.WriteFile("install/override/UI.menu", MenuDefinition("M") + MenuDefinition("N"));
    dimmAddOverride("install:/override", 0);
    dimmAddOverride("", 999);
    dimmScanOverrides("*", "*");
    CRes* res = dimmGetResObject(CResRef("UI"), 1032, false);
    ASSERT_NE(res, nullptr);
    ASSERT_TRUE(uiLoadMenu(res));
    uiPush("M");
    // Emptied after the push, so anything in it at the end comes from the reload. The address kept
    // in "before" is for comparison and must not be read through once the menus are reloaded.
    Run("opened = ''");
    const uiItem* before = Item("M", 0);
    EXPECT_FALSE(Send(Key(SDL_KEYUP, SDLK_F5))) << "only in the interface edit mode";
    EXPECT_EQ(Item("M", 0), before);
    app.m_pObjectGame->m_options.m_bUIEditMode = 1;
    EXPECT_TRUE(Send(Key(SDL_KEYUP, SDLK_F5)));
    EXPECT_NE(Item("M", 0), before) << "the items were read again";
    EXPECT_EQ(Stack(), "M ");
    EXPECT_EQ(Global("opened"), "") << "the restored stack runs no open action";
}

// The offset of 10 shows the first label at 10 to 20 and the disabled one at 60 to 70, so x = 5
// misses although it lies inside the area as written, and x = 65 fails for the disabled state
// alone.
TEST_F(MenuInput, APointIsOverAMenuOnlyOnItsEnabledItems) {
    ASSERT_TRUE(
        Load("menu { name 'M' offset 10 0 label { area 0 0 10 10 } label { area 50 0 10 10 enabled \"false\" } }"));
    uiPush("M");
    EXPECT_TRUE(uiIsPointOverMenu({15, 5})) << "the menu's offset moves its items";
    EXPECT_FALSE(uiIsPointOverMenu({5, 5}));
    EXPECT_FALSE(uiIsPointOverMenu({65, 5})) << "a disabled item";
    Run("Vantorix_SetOverlay('M')");
    // Taken off the stack, M can be found only as the overlay.
    uiPop("M");
    EXPECT_TRUE(uiIsPointOverMenu({15, 5})) << "the overlay menu counts";
}

} // namespace
