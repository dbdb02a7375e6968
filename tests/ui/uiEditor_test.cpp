/*
 * Drives the menu editor with mouse and key events and checks item areas, the shared capture state
 * and the saved menu file. Editing starts with F11 or by setting the global editing; a press then
 * captures an item and the edges near it, motion changes its area or the menu's offset, and the
 * release ends the drag and writes the text back. Undo and reload build on what such a drag left
 * behind. Loops that edit items call uiResetForTests before each case, because the menus, the
 * capture and the undo item are globals.
 */
#include "ui/uiEditor.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "LogCapture.h"
#include "MenuTest.h"
#include "MenuText.h"
#include "app/ckorvanquorin.h"
#include "game/vangame.h"
#include "ui/ui.h"
#include "ui/uiInput.h"
#include "ui/uiMenu.h"
#include "ui/uiTemplate.h"

namespace {

// The menu editor driven by events built in memory, in a game whose "UI Edit Mode" is set.
// Positions are interface pixels (no video mode).
class MenuEditor : public CUiTest {
  protected:
    void SetUp() override {
        CUiTest::SetUp();
        // The editor's option is a member of the game object, so that object must exist before the
        // option can be set.
        m_app.m_pObjectGame = new CVanGame;
        m_app.m_pObjectGame->m_options.m_bUIEditMode = 1;
        // SDL keeps the modifier state for the whole process. A Shift left over from another test
        // would switch off rounding and lining up, so it is cleared both here and in TearDown.
        SDL_SetModState(KMOD_NONE);
        Run("clicked = nil");
    }
    void TearDown() override {
        SDL_SetModState(KMOD_NONE);
        CUiTest::TearDown();
    }
    static bool Send(SDL_Event event) {
        const SDL_Rect screen = {0, 0, 1024, 768};
        return uiEventMenuStack(&event, &screen);
    }
    static bool Move(int x, int y) { return Send(MouseEvent(SDL_MOUSEMOTION, x, y)); }
    static bool Press(int x, int y) { return Send(MouseEvent(SDL_MOUSEBUTTONDOWN, x, y)); }
    static bool Release(int x, int y) { return Send(MouseEvent(SDL_MOUSEBUTTONUP, x, y)); }
    // The modifiers travel in the key event itself. Mouse events are built without any, so the
    // drag tests set theirs with SDL_SetModState instead.
    static bool KeyUp(SDL_Keycode key, uint16_t mod = 0) { return Send(KeyEvent(SDL_KEYUP, key, mod)); }
    // A press at from, a motion to the point the pointer moved by, and the release.
    static void Drag(int fromX, int fromY, int byX, int byY) {
        // The whole distance arrives in a single motion, and the release makes each call one
        // complete edit.
        Press(fromX, fromY);
        Move(fromX + byX, fromY + byY);
        Release(fromX + byX, fromY + byY);
    }
    // Gives x, y, width and height as one string, so a failed comparison prints all four. The
    // position is relative to the menu: a menu offset does not show up in it.
    static std::string AreaText(const uiItem* item) {
        return std::to_string(item->area.x) + " " + std::to_string(item->area.y) + " " + std::to_string(item->area.w) +
               " " + std::to_string(item->area.h);
    }
    // Menu text in the given override folder ("install/override", "home/override"), read
    // through the resource manager as the game reads it.
    CRes* Serve(const char* folder, const std::string& text) {
        // The file is written and the folders are registered before the scan, so that the scan can
        // find the file and the lookup after it gets the override.
        m_tree.WriteFile(std::string(folder) + "/UI.menu", text);
        dimmAddOverride("install:/override", 0);
        dimmAddOverride("home:/override", 12);
        dimmAddOverride("", 999);
        dimmScanOverrides("*", "*");
        return dimmGetResObject(CResRef("UI"), 1032, false);
    }

    CKorvanQuorin m_app;
};

TEST_F(MenuEditor, WithoutTheOptionTheEditorKeysPassOnAndPressesDoWhatTheyDo) {
    ASSERT_TRUE(Load("menu { name 'M' button { area 0 0 100 100 action \"clicked = 'yes'\" } }"));
    uiPush("M");
    m_app.m_pObjectGame->m_options.m_bUIEditMode = 0;
    // With the option off, F11 is not consumed and editing stays false, so the press and release
    // below still click the button.
    EXPECT_FALSE(KeyUp(SDLK_F11));
    EXPECT_FALSE(editing);
    Press(50, 50);
    Release(50, 50);
    EXPECT_EQ(Global("clicked"), "yes");

    m_app.m_pObjectGame->m_options.m_bUIEditMode = 1;
    EXPECT_TRUE(KeyUp(SDLK_F11));
    EXPECT_TRUE(editing);
    Run("clicked = nil");
    EXPECT_TRUE(Press(50, 50));
    // continueEditing is the callback of a running drag; hovering uses a different one.
    EXPECT_EQ(capture.callback, continueEditing);
    Release(50, 50);
    EXPECT_EQ(Global("clicked"), "(none)") << "in the editor a press edits the item";
    EXPECT_EQ(AreaText(Item("M", 0)), "0 0 100 100") << "a press without motion moves nothing";

    // Starts a hover and fills the tooltip by hand, so that there is something for F11 to clear.
    Move(50, 50);
    tooltip.text = "Type: Button";
    tooltip.visible = true;
    EXPECT_TRUE(KeyUp(SDLK_F11));
    EXPECT_FALSE(editing);
    EXPECT_TRUE(tooltip.text.empty() && !tooltip.visible) << "switching off clears the tooltip state";
    EXPECT_EQ(capture.callback, nullptr) << "and ends the editor's hover";
}

TEST_F(MenuEditor, HoveringSetsTheFlagsOfTheEdgesNearThePointer) {
    ASSERT_TRUE(Load("menu { name 'M' offset 10 20 label { area 100 100 200 100 } }"));
    uiPush("M");
    editing = true;
    const uiItem* item = Item("M", 0);
    // The item stands at 110, 120 to 310, 220 on screen.
    struct Case {
        int x, y;
        bool left, top, right, bottom;
    };
    // An edge counts as near up to and including 15 pixels inside the item. From the left edge at
    // 110 that takes in 125 but not 126; from the right edge at 310 it takes in 295 but not 294.
    // Near a corner two flags are set.
    const Case cases[] = {
        {200, 170, false, false, false, false}, {110, 170, true, false, false, false},
        {125, 170, true, false, false, false},  {126, 170, false, false, false, false},
        {295, 170, false, false, true, false},  {294, 170, false, false, false, false},
        {200, 135, false, true, false, false},  {200, 205, false, false, false, true},
        {305, 215, false, false, true, true},   {111, 121, true, true, false, false},
    };
    // The cases run without a reset in between. The point at 126 follows the one at 125, so it
    // also shows that a motion clears flags set by the one before.
    for (const Case& c : cases) {
        EXPECT_FALSE(Move(c.x, c.y)) << "the hover consumes nothing";
        ASSERT_EQ(capture.item, item) << c.x << ", " << c.y;
        EXPECT_EQ(capture.callback, continueEditorMouseOverCapture);
        EXPECT_EQ(capture.hover.left, c.left) << c.x << ", " << c.y;
        EXPECT_EQ(capture.hover.top, c.top) << c.x << ", " << c.y;
        EXPECT_EQ(capture.hover.right, c.right) << c.x << ", " << c.y;
        EXPECT_EQ(capture.hover.bottom, c.bottom) << c.x << ", " << c.y;
    }
    Move(400, 400);
    EXPECT_EQ(capture.callback, nullptr) << "leaving the item ends the hover";
    EXPECT_EQ(capture.item, nullptr);
}

TEST_F(MenuEditor, TheHoverStaysWithTheMenuOnTop) {
    // HIGH lies wholly within LOW's label and is pushed last, so both items are under the pointer
    // at 120, 120.
    ASSERT_TRUE(Load("menu { name 'LOW' label { area 0 0 400 400 } } "
                     "menu { name 'HIGH' label { area 100 100 50 50 } }"));
    uiPush("LOW");
    uiPush("HIGH");
    editing = true;
    Move(120, 120);
    EXPECT_EQ(capture.item, Item("HIGH", 0));
    Move(125, 125);
    EXPECT_EQ(capture.item, Item("HIGH", 0)) << "the menu below does not take the pointer from it";
    // Only LOW's label covers 300, 300, so the hover passes down to it; the motion back must give
    // it to HIGH again.
    Move(300, 300);
    EXPECT_EQ(capture.item, Item("LOW", 0));
    Move(120, 120);
    EXPECT_EQ(capture.item, Item("HIGH", 0));
}

TEST_F(MenuEditor, APressTakesTheEdgesNearItOrTheMoveAndTheDragAppliesThem) {
    struct Case {
        int x, y;         // the press, on an item at 100, 100 of 200 x 100
        int edges;        // taken
        const char* area; // after the pointer moves by 10, 20 (Shift held: no rounding)
    };
    // Taking the left or top edge shifts the position and shrinks the size by the same amount, so
    // the opposite edge stays: x 110 with width 190 still ends at 300. Taking the right or bottom
    // edge changes the size alone.
    const Case cases[] = {
        {200, 150, EDIT_MOVE, "110 120 200 100"},
        {295, 195, EDIT_RIGHT | EDIT_BOTTOM, "100 100 210 120"}, // 5 pixels inside the bottom-right corner
        {105, 150, EDIT_LEFT, "110 100 190 100"},
        {200, 105, EDIT_TOP, "100 120 200 80"},
        {105, 105, EDIT_LEFT | EDIT_TOP, "110 120 190 80"},
    };
    for (const Case& c : cases) {
        uiResetForTests();
        ASSERT_TRUE(Load("menu { name 'M' label { area 100 100 200 100 } }"));
        uiPush("M");
        editing = true;
        // Shift is set before the press so that the areas below show the pointer's movement
        // exactly, without rounding.
        SDL_SetModState(KMOD_LSHIFT);
        EXPECT_TRUE(Press(c.x, c.y));
        EXPECT_EQ(capture.resizeEdges, c.edges) << c.x << ", " << c.y;
        EXPECT_FALSE(Move(c.x + 10, c.y + 20)) << "motion is not consumed";
        EXPECT_EQ(AreaText(Item("M", 0)), c.area) << c.x << ", " << c.y;
        EXPECT_TRUE(Release(c.x + 10, c.y + 20));
        EXPECT_EQ(capture.callback, nullptr);
    }
}

TEST_F(MenuEditor, AnItemNarrowerThanTwoEdgeBandsResizesFromItsNearerEdgeOnly) {
    ASSERT_TRUE(Load("menu { name 'M' label { area 100 100 20 20 } }"));
    uiPush("M");
    editing = true;
    SDL_SetModState(KMOD_LSHIFT);
    // The press is 15 pixels from the left edge and 5 from the right, so both bands cover it and
    // the nearer right edge wins. It is 3 from the top and 17 from the bottom, which is out of
    // reach. Moving by 5, 0 widens the item to 25 and leaves the top as it was.
    Drag(115, 103, 5, 0);
    EXPECT_EQ(AreaText(Item("M", 0)), "100 100 25 20") << "right and top edges; the item keeps its place";
}

TEST_F(MenuEditor, DraggingRoundsToEvenPixelsAndLinesUpWithNeighboursUnlessShiftIsHeld) {
    // The dragged item is the last one: 100 wide, 50 high, at 200, 300. Its neighbours, in list
    // order: A at 500, 100 (100 x 100) and B at 10, 600 (40 x 40).
    struct Case {
        int byX, byY;
        SDL_Keymod modifiers;
        int x, y;
    };
    // Without Shift a position is first rounded down to an even number, then either edge of the
    // item is pulled onto a neighbour's edge at most 3 pixels away. 503 becomes 502 and lands on
    // 500, whereas 504 is 4 away and stays.
    const Case cases[] = {
        {-99, 0, KMOD_NONE, 100, 300},   // 101 rounds to 100
        {-99, 0, KMOD_LSHIFT, 101, 300}, // Shift keeps 101
        {303, 0, KMOD_NONE, 500, 300},   // 503 -> 502: within 3 of A's left edge
        {304, 0, KMOD_NONE, 504, 300},   // 4 away stays
        {399, 0, KMOD_NONE, 600, 300},   // 599 -> 598 within 3 of A's right edge
        {203, 0, KMOD_NONE, 400, 300},   // the right edge (403 + 100 -> 502) onto A's left edge
        {0, -201, KMOD_NONE, 200, 100},  // 99 -> 98: its top onto A's top
        {0, -151, KMOD_NONE, 200, 150},  // 149 -> 148, bottom 198 onto A's bottom 200
        {-190, 303, KMOD_NONE, 10, 600}, // 10, 603 -> 602: B's left and top
        {303, 0, KMOD_LSHIFT, 503, 300}, // Shift: no lining up either
    };
    for (const Case& c : cases) {
        uiResetForTests();
        ASSERT_TRUE(Load("menu { name 'M' label { area 500 100 100 100 } label { area 10 600 40 40 } "
                         "label { area 200 300 100 50 } }"));
        uiPush("M");
        editing = true;
        SDL_SetModState(c.modifiers);
        // The press is in the middle of the item, 50 pixels from its sides and 25 from top and
        // bottom, so it lies outside the edge bands and starts a move.
        Press(250, 325);
        // No release follows: the area is read while the drag is still running, since lining up
        // happens during the motion. The reset at the start of the next case ends the drag.
        Move(250 + c.byX, 325 + c.byY);
        const uiItem* item = Item("M", 2);
        EXPECT_EQ(item->area.x, c.x) << c.byX << ", " << c.byY << " mod " << c.modifiers;
        EXPECT_EQ(item->area.y, c.y) << c.byX << ", " << c.byY << " mod " << c.modifiers;
        EXPECT_EQ(AreaText(Item("M", 0)), "500 100 100 100") << "the neighbours stay";
        SDL_SetModState(KMOD_NONE);
    }
}

TEST_F(MenuEditor, AResizedEdgeLinesUpWithANeighboursEdge) {
    ASSERT_TRUE(Load("menu { name 'M' label { area 400 0 100 100 } label { area 100 100 200 100 } }"));
    uiPush("M");
    editing = true;
    Drag(295, 150, 103, 0); // the right edge to 403 -> 402, within 3 of the neighbour's left edge
    // The left edge stays at 100 and the right edge lands on 400, which makes the width 300.
    EXPECT_EQ(AreaText(Item("M", 1)), "100 100 300 100");
}

TEST_F(MenuEditor, WithLeftCtrlTheMenuFollowsThePointerAndTheItemStays) {
    ASSERT_TRUE(Load("menu { name 'M' offset 10 20 label { area 100 100 200 100 } }"));
    uiPush("M");
    editing = true;
    // Ctrl selects moving the menu, and Shift keeps the distance unrounded.
    SDL_SetModState(static_cast<SDL_Keymod>(KMOD_LCTRL | KMOD_LSHIFT));
    Press(210, 170);
    // The pointer moves by 40, 30, so the offset goes from 10, 20 to 50, 50.
    Move(250, 200);
    uiMenu* menu = findMenu("M", 0, 0);
    EXPECT_EQ(menu->offset.x, 50);
    EXPECT_EQ(menu->offset.y, 50);
    EXPECT_EQ(AreaText(Item("M", 0)), "100 100 200 100");
    Move(240, 200); // back 10: the menu follows
    EXPECT_EQ(menu->offset.x, 40);
}

TEST_F(MenuEditor, ADragConsumesEverythingButMotion) {
    ASSERT_TRUE(Load("menu { name 'M' label { area 0 0 100 100 } }"));
    uiPush("M");
    editing = true;
    Press(50, 50);
    // The wheel event carries no position. It is consumed because a drag is running, not because
    // of what lies under the pointer.
    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    EXPECT_TRUE(Send(wheel));
    EXPECT_TRUE(Send(KeyEvent(SDL_KEYDOWN, SDLK_a)));
    // Motion drives the drag but is still reported as not consumed.
    EXPECT_FALSE(Move(60, 60));
    EXPECT_EQ(capture.callback, continueEditing) << "the drag goes on";
    EXPECT_TRUE(Release(60, 60));
    EXPECT_EQ(capture.callback, nullptr);
}

TEST_F(MenuEditor, CtrlZSwapsTheLastPressedItemsAreaOnlyInItsOwnMenu) {
    ASSERT_TRUE(Load("menu { name 'M' label { area 100 100 50 50 } } menu { name 'N' label { area 600 600 50 50 } }"));
    // N is pushed first, so M is on top; both are open, and the undo has to find the menu that
    // owns the edited item.
    uiPush("N");
    uiPush("M");
    editing = true;
    EXPECT_FALSE(KeyUp(SDLK_z, KMOD_LCTRL)) << "nothing edited yet: nothing to undo";
    // The press is 25 pixels from each edge, so it moves the item. 40 and 20 are even, and
    // rounding leaves 140, 120 as it is.
    Drag(125, 125, 40, 20);
    const uiItem* item = Item("M", 0);
    ASSERT_EQ(AreaText(item), "140 120 50 50");
    EXPECT_FALSE(KeyUp(SDLK_z)) << "Z alone is no undo";
    EXPECT_EQ(AreaText(item), "140 120 50 50");
    // Undo exchanges the stored area with the current one instead of dropping it, so a second
    // Ctrl+Z brings the move back.
    EXPECT_TRUE(KeyUp(SDLK_z, KMOD_LCTRL));
    EXPECT_EQ(AreaText(item), "100 100 50 50");
    EXPECT_TRUE(KeyUp(SDLK_z, KMOD_RCTRL));
    EXPECT_EQ(AreaText(item), "140 120 50 50") << "twice restores the move";

    // The edited item belongs to M: offered to N alone, the key does nothing.
    SDL_Event key = KeyEvent(SDL_KEYUP, SDLK_z, KMOD_LCTRL);
    const SDL_Rect screen = {0, 0, 1024, 768};
    EXPECT_FALSE(eventMenu(findMenu("N", 0, 0), &key, &screen));
    EXPECT_EQ(AreaText(item), "140 120 50 50");

    editing = false;
    EXPECT_FALSE(KeyUp(SDLK_z, KMOD_LCTRL)) << "only in editor mode";
    EXPECT_EQ(AreaText(item), "140 120 50 50");
}

TEST_F(MenuEditor, AnUndoNeverReachesAnItemThatIsGone) {
    ASSERT_TRUE(Load("menu { name 'M' template { label { area 0 0 20 20 } name 'TPL' } }"));
    uiPush("M");
    uiCreateFromTemplate(CString("TPL"), CPoint(100, 100), 1, 0, 0);
    editing = true;
    // The instance stands at 100, 100. What exactly the drag changes does not matter here; it has
    // to leave the instance recorded as the undo item.
    Drag(110, 110, 30, 30);
    ASSERT_NE(editUndoItem, nullptr);
    // Clearing the template removes the instance. The undo pointer must be reset along with it, or
    // Ctrl+Z would write an area into an item that no longer exists.
    uiClearTemplate(CString("TPL"));
    EXPECT_EQ(editUndoItem, nullptr);
    EXPECT_FALSE(KeyUp(SDLK_z, KMOD_LCTRL));
}

TEST_F(MenuEditor, AReleaseWritesTheTextBackWhereItCameFromAndF5ReadsItWithTheMenusOpen) {
    // The comment, the names and the second item are there to show that a save replaces the
    // numbers of the edited area and leaves the text around them alone.
    const std::string text = "menu { name 'M' -- moved below\n"
                             "  button { area 100 100 50 50 name 'B' }\n"
                             "  label { area 0 0 10 10 }\n"
                             "}\n" +
                             MenuDefinition("N");
    CRes* res = Serve("home/override", text);
    ASSERT_TRUE(uiLoadMenu(res));
    uiPush("N");
    uiPush("M");
    KeyUp(SDLK_F11);
    // A second name of the old file: a save that rewrote the file in place (and could leave it
    // cut short) would change what it reads.
    std::filesystem::create_hard_link(m_tree.Home() / "override" / "UI.menu", m_tree.Home() / "old-text");
    Drag(125, 125, 40, 20);
    // The link still leads to the old contents after UI.menu has been replaced, so finding the old
    // text here shows that the file was not written in place.
    EXPECT_EQ(m_tree.ReadFile("home/old-text"), text) << "the new text replaced the old file whole";
    int files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(m_tree.Home() / "override"))
        ++files;
    EXPECT_EQ(files, 1) << "no temporary file is left behind";
    std::string saved = m_tree.ReadFile("home/override/UI.menu");
    EXPECT_NE(saved.find("button { area 140 120 50 50 name 'B' }\n  label { area 0 0 10 10 }"), std::string::npos)
        << saved;
    EXPECT_FALSE(std::filesystem::exists(m_tree.Install() / "override" / "UI.menu"))
        << "the text goes back to the user's folder it came from";

    // A second drag goes to the same folder, though the text is now served from memory.
    Drag(165, 145, 20, 0);
    saved = m_tree.ReadFile("home/override/UI.menu");
    EXPECT_NE(saved.find("area 160 120 50 50 name 'B'"), std::string::npos) << saved;
    EXPECT_FALSE(std::filesystem::exists(m_tree.Install() / "override" / "UI.menu"));

    // Emptied before the reload, so that anything the reload adds to it would show up below.
    Run("opened = ''");
    EXPECT_TRUE(KeyUp(SDLK_F5));
    EXPECT_EQ(Stack(), "N M ");
    EXPECT_EQ(Global("opened"), "");
    // The item is looked up by name after the reload instead of through a pointer taken before it.
    ASSERT_NE(uiLookupItem("B"), nullptr);
    EXPECT_EQ(AreaText(uiLookupItem("B")), "160 120 50 50");

    // The author changes the file by hand: F5 reads that, not the text of the last save.
    const size_t at = saved.find("area 160 120 50 50");
    ASSERT_NE(at, std::string::npos);
    // This drag saves x as 162, so the last saved text differs from the file written next. Reading
    // 1 2 3 4 after F5 can then come from the file alone.
    Drag(185, 145, 2, 0);
    // 18 is the length of "area 160 120 50 50". The replacement is made in the text read before
    // the last drag.
    m_tree.WriteFile("home/override/UI.menu", saved.replace(at, 18, "area 1 2 3 4"));
    EXPECT_TRUE(KeyUp(SDLK_F5));
    ASSERT_NE(Item("M", 0), nullptr) << "the menus were read at all";
    EXPECT_EQ(AreaText(Item("M", 0)), "1 2 3 4") << "the file was read again";
    EXPECT_EQ(Stack(), "N M ");
    EXPECT_TRUE(editing) << "the editor stays on across a reload";
}

TEST_F(MenuEditor, TextFromNoFolderIsWrittenIntoTheInstallationsOverride) {
    dimmAddOverride("install:/override", 0);
    dimmAddOverride("home:/override", 12);
    dimmAddOverride("", 999);
    // Served from memory outside any folder, as a text read from the game's archives is.
    CRes* res = dimmGetResObject(CResRef("UI"), 1032, true);
    ASSERT_NE(res, nullptr);
    const std::string text = "menu { name 'M' label { area 0 0 100 100 } }";
    // The cast satisfies a non-const parameter, but text is a const object, so its bytes must not
    // be written to. The string lives until the end of the test, after the last use of the
    // resource here.
    dimmServiceFromMemory(res, const_cast<char*>(text.data()), static_cast<int>(text.size()), false, true);
    ASSERT_TRUE(uiLoadMenu(res));
    uiPush("M");
    editing = true;
    Drag(50, 50, 20, 30);
    // Comparing the whole file shows that nothing but the two position numbers changed.
    EXPECT_EQ(m_tree.ReadFile("install/override/UI.menu"), "menu { name 'M' label { area 20 30 100 100 } }");
}

TEST_F(MenuEditor, AfterAFailedSaveF5KeepsTheEditsInMemory) {
    const std::string text = "menu { name 'M' label { area 0 0 100 100 name 'L' } }";
    CRes* res = Serve("home/override", text);
    ASSERT_TRUE(uiLoadMenu(res));
    uiPush("M");
    editing = true;
    // A folder in the file's place: the new text cannot be renamed over it.
    std::filesystem::remove(m_tree.Home() / "override" / "UI.menu");
    std::filesystem::create_directory(m_tree.Home() / "override" / "UI.menu");
    // The capture must exist before the drag, because the save that fails runs when the button is
    // released.
    CLogCapture log;
    Drag(50, 50, 20, 30);
    EXPECT_TRUE(log.HasPart("uiSaveMenus: the menu text could not be written")) << "the failure is reported";
    // F5 is still consumed, but it builds the menus from the text in memory, which already holds
    // the dragged position of 20, 30.
    EXPECT_TRUE(KeyUp(SDLK_F5));
    EXPECT_EQ(Stack(), "M ") << "the menus are not lost";
    ASSERT_NE(Item("M", 0), nullptr);
    EXPECT_EQ(AreaText(Item("M", 0)), "20 30 100 100");
}

TEST_F(MenuEditor, AlignWindowPlacesTheMenuBySizeAndAlignmentWithoutItsOffset) {
    struct Case {
        const char* align;
        SDL_Rect out;
    };
    // Without an alignment the menu starts at the screen's 10, 20. Right and bottom give 1000 -
    // 100 = 900 and 768 - 50 = 718; centred, it is half of each, 450 and 359. The size is that of
    // the label, and the offset of 7, 7 appears in none of the results.
    const Case cases[] = {
        {"", {10, 20, 100, 50}},
        {"align right bottom", {900, 718, 100, 50}},
        {"align center center", {450, 359, 100, 50}},
    };
    for (const Case& c : cases) {
        uiResetForTests();
        ASSERT_TRUE(Load(std::string("menu { name 'M' offset 7 7 ") + c.align + " label { area 0 0 100 50 } }"));
        SDL_Rect out = {};
        const SDL_Rect screen = {10, 20, 1000, 768};
        alignWindow(findMenu("M", 0, 0), out, &screen);
        EXPECT_EQ(out.x, c.out.x) << c.align;
        EXPECT_EQ(out.y, c.out.y) << c.align;
        EXPECT_EQ(out.w, c.out.w) << c.align;
        EXPECT_EQ(out.h, c.out.h) << c.align;
    }
}

TEST(MenuEditorGeometry, ThePointOutsideTheAreaIsNearNoEdge) {
    const SDL_Rect area = {0, 0, 100, 100};
    // The point is 5 pixels from the left edge, well within the band's width, but on the outer
    // side, so no flag is set.
    const uiEditorBounds outside = checkEditorBounds(area, SDL_Point{-5, 50});
    EXPECT_FALSE(outside.left || outside.top || outside.right || outside.bottom);
    // 99, 99 is the last pixel inside the area, near the right and bottom edges and far from the
    // other two.
    const uiEditorBounds corner = checkEditorBounds(area, SDL_Point{99, 99});
    EXPECT_TRUE(corner.right && corner.bottom && !corner.left && !corner.top);
}

} // namespace
