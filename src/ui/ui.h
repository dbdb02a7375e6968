// The menu system's front door. For now: the native Lua functions that the options store,
// the content-package registry, the game's Lua data and the quit menu call, the start-up
// steps that run the interface scripts, the defined menus with the menu stack and the
// overlay, and the stack's entry points for events and drawing. Menus are defined by name
// (uiAddMenu, which the menu language's loader will call for each menu it reads); until
// that loader arrives a menu has no controls, so the stack consumes no event and draws
// nothing. Main thread only; everything runs in the shared state g_lua.
#pragma once

#include <SDL.h>

#include "core/strcore.h"

struct lua_State;
class CRes;

// A menu of the menu system; its record starts with its name. m_onOpen and m_onClose are
// Lua chunks run in g_lua when the menu is pushed and popped (empty: nothing runs; an error
// is logged as "Error [%s] in %s" with the menu's name and the stack left balanced).
struct uiMenu {
    CString m_name;
    CString m_onOpen;
    CString m_onClose;
};

// Registers the natives below (Quorin_GetSectionCallback, Vantorix_WriteINILine,
// Vantorix_AddDLC, Vantorix_AddDLCContent, Vantorix_SetOverlay, Vantorix_ShutdownGame) as
// globals of g_lua. Called once by the
// resource manager's start-up, before any menu script runs. Nothing before bootstrapLua.
void uiLoadFunctions();

// Runs the Lua resource name (type lua, 1033) in g_lua under the chunk name "<name>.lua":
// the unscrambled text of a CResText, the stored bytes of any other resource object.
// Nothing when the table holds no such resource or its bytes cannot be found. Source text
// only: a precompiled chunk is refused. A compile error is logged as "Err: %s", a run
// error as "Error [%s] in %s" (message, chunk name), each also shown in an error box
// titled with the game's name, and the error message is left on top of the Lua stack for
// the caller; on success the stack is as it was. Afterwards the resource's bytes are
// dropped, so the next run loads them again.
void uiDoFile(const char* name);

// Loads the menu-definition resource (type menu, 1032; the resource manager passes "UI",
// a CResText once the factory gives menus their text class): demands its text, which the
// menu language parser of the menu system will read. True when the text is present; false
// for a null resource or missing bytes (Demand logs).
bool uiLoadMenu(CRes* res);

// Lua: Quorin_GetSectionCallback(token, key, value, batton). Delivers one option of the
// section walk that KVGetPrivateProfileSection is making to that walk's callback, with the
// walk's own context; the batton argument is not used. A token of no active walk is
// logged and nothing is called. Returns no Lua values.
int Quorin_GetSectionCallback(lua_State* L);

// Lua: Vantorix_WriteINILine(token, text). Writes the text unchanged (no newline added) to
// the options file that quWriteInifile is writing. A token of no active write is logged
// and nothing is written. Returns no Lua values.
int Vantorix_WriteINILine(lua_State* L);

// Lua: Vantorix_AddDLC(name, text, strref, value1, altName1, value2, altName2) registers a
// content package (DLCInsert); texts as given (non-texts read as ""), numbers cut toward
// zero to 32-bit integers. Returns no Lua values.
int Vantorix_AddDLC(lua_State* L);

// Lua: Vantorix_AddDLCContent(name, package) registers a piece of content with its package
// number (DLCInsertContent). Returns no Lua values.
int Vantorix_AddDLCContent(lua_State* L);

// Lua: Vantorix_SetOverlay(name) shows the defined menu of that name as the overlay, or
// removes the overlay for nil. A name of no defined menu is logged and changes nothing.
// Returns no Lua values.
int Vantorix_SetOverlay(lua_State* L);

// Lua: Vantorix_ShutdownGame() ends the program the way the quit menu does: in a
// multiplayer session the lobby first logs out ("Shutdown UI"), then the game's shut-down
// saves the program options and ends the process with status 0. Does not return. Without
// the game's application object it is logged and nothing happens.
int Vantorix_ShutdownGame(lua_State* L);

// Offers an event to the overlay menu and the menus on the stack, top first, within the
// interface rectangle; true when a menu consumed it. With no menu on the stack nothing
// consumes it: false. A game message (SDL_APP_SHOW_GAME_MESSAGE) is logged ("code = %d")
// and handed to the Lua function initMessageBox with its code (an error there is logged);
// it is always consumed.
bool uiEventMenuStack(SDL_Event* event, const SDL_Rect* rect);
// Draws the background menu, the stacked menus bottom to top, the overlay menu and the
// tooltip; with no menu it draws nothing.
void uiDrawMenuStack();
// The overlay menu, or null when none is shown.
uiMenu* uiGetOverlayMenu();
// Defines a menu of that name (case kept; names compare ignoring case) and returns it; a
// name already defined returns that menu. Null for a null or empty name. The menu lives
// until uiClearMenus.
uiMenu* uiAddMenu(const char* name);
// Forgets every defined menu, the stack and the overlay: a new set of menu definitions
// replaces the old one whole.
void uiClearMenus();
// Pushes the defined menu of that name (case ignored) on top of the stack, then runs its
// onopen. A name of no defined menu only logs; a menu already on the stack stays where it
// is and its onopen does not run again.
void uiPush(const char* name);
// Takes the menu of that name (case ignored) off the stack, wherever it stands, then runs
// its onclose. A menu that is not on the stack only logs.
void uiPop(const char* name);
// True when a menu of that name (case ignored) is on the stack.
bool uiIsMenuOnStack(const CString& name);
