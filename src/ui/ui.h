// The menu system's front door: the stack of open menus with their open and close actions, the
// overlay and background menus, hiding the menu layer, keeping the stack across a reload of the
// menu text, re-translating texts, running Lua resources, and the entry points that the screens
// call every frame. The menus themselves are defined by the menu text (uiParse.h) and modelled
// in uiMenu.h; the native Lua functions are in uiLua.h. Main thread only; everything runs in the
// shared Lua state g_lua.
#pragma once

#include <SDL.h>

#include <cstdint>

#include "core/strcore.h"

struct uiMenu;

// The stack of open menus: entry 0 is the bottom; the same menu may stand more than once.
constexpr int MAX_STACK_MENUS = 256;

// The overlay menu (input before the stack, drawn over it) and the background menu (drawn
// under it, no input); null for none. Loading the menu text clears both.
extern uiMenu* g_overlayMenu;
extern uiMenu* g_backgroundMenu;

// Pushes the menu found by findMenu(name, 0, 0): when its modal value is true the pointer
// becomes the plain cursor and shows; the scroll offsets of its items without skipReset go
// back to 0; then uiPushMenu. 1 on success; a name no menu has gives 0 and leaves the stack as it
// is, and is logged ("ATTEMPT TO PUSH MENU THAT DOES NOT EXIST: %s") the first time it is asked
// for after the menu table was last cleared.
int uiPush(const char* name);
// The steps of uiPush for a menu already found (nothing for null).
void uiPushFoundMenu(uiMenu* menu);
// Appends the menu to the stack and runs its onOpen; nothing at all when the stack is full.
void uiPushMenu(uiMenu* menu);
// With a name: 0 without a word when no menu on the stack has exactly this name (letter case
// counts). Otherwise the menu findMenu(name, 0, 0) gives loses the capture, drag and hover it
// owns, and every occurrence of it leaves the stack with its onClose run once: 1. A name on
// the stack that findMenu cannot resolve is logged ("ATTEMPT TO POP %s NOT ON THE STACK") and
// gives 0. With null: pops the top menu the same way; 0 on an empty stack.
int uiPop(const char* name);
// The steps of uiPop for a menu already found: its capture, drag and hover end, the tooltip
// state is cleared, then uiPopMenu (nothing for null).
void uiPopFoundMenu(uiMenu* menu);
// Removes every occurrence of the menu from the stack (the others keep their order) and runs
// its onClose.
void uiPopMenu(uiMenu* menu);
// Removes the top entry and runs its onClose; nothing on an empty stack.
void uiPopTopMenu();
// Sets the Lua global TEXT_popup_info to the string reference text (a number of 0 to 4294967295)
// and pushes "POPUP_INFO"; the first argument is not used.
void uiPushDialog(int unused, uint32_t text);
// 1 when a menu on the stack has exactly this name (letter case counts), else 0.
int uiIsMenuOnStack(const CString& name);
// The index of the top entry (0 also when the stack is empty) and the entry at an index
// (null outside 0 .. count - 1).
int getMenuStackTop();
uiMenu* getStackMenu(int index);
// The number of entries on the stack.
int uiGetMenuStackCount();
// Whether the top menu exists and its modal value is true.
bool popupActive();
// The overlay menu's name, or null when there is none.
const char* uiGetOverlayMenu();
// Chooses the overlay or background menu (null for none) without open or close events, as a
// load of the menu text does.
void uiSetOverlayMenu(uiMenu* menu);
void uiSetBackgroundMenu(uiMenu* menu);
// Chooses the overlay or background menu as Lua does with a name: the old one's onClose runs,
// then the new one's onOpen (a null menu: none, with the old one closed).
void uiChangeOverlayMenu(uiMenu* menu);
void uiChangeBackgroundMenu(uiMenu* menu);
// Runs the menu's onOpen or onClose when the menu and the action exist; errors are logged
// with a traceback and dropped.
void uiMenuOpenEvent(uiMenu* menu);
void uiMenuCloseEvent(uiMenu* menu);
// Without touching the stack: runs the close event (inactive) or resets the scroll offsets
// and runs the open event (active) of the menu found by name, panel and state.
void uiSetMenuActive(const char* name, int panel, int state, bool active);
// Sets scroll.offset to 0 for every item of the menu whose scroll bar has no skipReset.
void uiResetScrollPosition(uiMenu* menu);
// Hides or shows the whole menu layer.
void uiSetHidden(bool hidden);
bool uiIsHidden();

// Keeping the stack across a reload: saveMenuStack writes the Lua table uiMenuStack ({name,
// state, panel} per stack position from 1); clearMenus empties the menu table, the stack, the
// overlay and background menus, the input state and the build accumulators (the records of the
// old load stay allocated); restoreMenuStack puts back, without open events, each saved entry
// whose menu the new table has under the same name (letter case ignored), panel and state, or
// else the same name and panel with state -1. Entries without a match are left out.
void saveMenuStack();
void clearMenus();
void restoreMenuStack();

// After a language change: every item of every menu's list that has a text key gets the
// text that the Lua function getUiString gives for it now. Column cells and nested items are
// not re-translated.
void retranslateMenus();
void retranslateTextEntries(uiMenu* menu);

// Runs the Lua resource name (type lua, 1033) in g_lua under the chunk name "<name>.lua":
// the unscrambled text of a CResText, the stored bytes of any other resource object.
// Nothing when the table holds no such resource or its bytes cannot be found. Source text
// only: a precompiled chunk is refused. A compile error is logged as "Err: %s", a run
// error as "Error [%s] in %s" (message, chunk name), each also shown in an error box
// titled with the game's name, and the error message is left on top of the Lua stack for
// the caller; on success the stack is as it was. Afterwards the resource's bytes are
// dropped, so the next run loads them again.
void uiDoFile(const char* name);
// Runs the Lua statement "initMessageBox(<code>)"; an error is logged ("Err: %s").
void uiShowMessageBox(int code);

// Shows an error message box over the main window. SDL_ShowSimpleMessageBox unless a test
// replaces g_pfnUiMessageBox.
void uiShowErrorBox(const char* title, const char* text);
extern int (*g_pfnUiMessageBox)(Uint32 flags, const char* title, const char* message, SDL_Window* window);

// Offers an event to the overlay menu and the menus on the stack, top first, within the
// interface rectangle rect (uiInput.h); true when a menu consumed it. Nothing is offered while
// the menu layer is hidden on the world screen; while a menu transition runs every event that
// reaches a menu counts as consumed. A game message (quEventTypeShowGameMessage) is logged
// ("code = %d"), handed once to the Lua function initMessageBox with its code and consumed.
bool uiEventMenuStack(SDL_Event* event, const SDL_Rect* rect);
// Draws the interface of the frame (uiDraw.h): the background menu, the stacked menus bottom
// to top, the overlay menu, the dragged icon, the transition fade and the tooltip. Nothing
// while the menu layer is hidden on the world screen. Counts the tooltip delay.
void uiDrawMenuStack();
