// The menu system's front door. For now: the native Lua functions that the options store,
// the content-package registry and the game's Lua data call, and the start-up steps that
// run the interface scripts. Main thread only; everything runs in the shared state g_lua.
#pragma once

struct lua_State;
class CRes;

// Registers the natives below (Quorin_GetSectionCallback, Vantorix_WriteINILine,
// Vantorix_AddDLC, Vantorix_AddDLCContent) as globals of g_lua. Called once by the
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
