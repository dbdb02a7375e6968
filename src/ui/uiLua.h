// The native Lua functions of the menu system: what the interface's Lua reaches of the engine
// beyond the generated class bindings. They follow one convention: arguments by position,
// numbers cut toward zero to 32-bit integers, a missing argument read as 0 or as no string
// (""), no type checks and no Lua errors; a missing menu, item or object makes them do
// nothing. Each returns the number of Lua results it pushed. Main thread only, in g_lua.
#pragma once

struct lua_State;

// Registers every native below as a global of g_lua (Quorin_GetSectionCallback as well, which
// the bootstrap also registers). Called once by the resource manager's start-up, before any
// interface script runs. Nothing before bootstrapLua.
void uiLoadFunctions();

// --- Menus ------------------------------------------------------------------------------------

// Vantorix_SetOverlay(name) / Vantorix_SetBackground(name): nil removes the overlay or
// background menu without any event; a name closes the old one (onClose) and shows the menu
// findMenu(name, 0, 0) gives, running its onOpen (none for an unknown name, which is logged).
int Vantorix_SetOverlay(lua_State* L);
int Vantorix_SetBackground(lua_State* L);
// Vantorix_IsMenuOnStack(name): 1 when a menu on the stack has exactly this name (letter case
// counts), else nil.
int Vantorix_IsMenuOnStack(lua_State* L);

// --- Text and strings --------------------------------------------------------------------------

// Vantorix_FetchString(strref, upper): the text of the string reference from the string table
// (tokens resolved), upper-cased as UTF-8 when upper is non-zero; "" without the game's
// application object.
int Vantorix_FetchString(lua_State* L);
// Vantorix_SetToken(name, text): the string table's token of that name becomes the text.
int Vantorix_SetToken(lua_State* L);
// Vantorix_SetLanguage(code, subtitles): keeps the current font zoom under "FontZoom" for the
// language being left, stores code as "Language"/"Text", and with subtitles 0 or more also
// "Program Options"/"Display Subtitles" and the application's subtitle flag; switches the
// resource manager's language, reloads the string tables, takes the new language's font zoom,
// runs the Lua resource "L_<code>" and re-translates the menus. Only a language start-up found
// installed is taken: any other code is logged and changes nothing.
int Vantorix_SetLanguage(lua_State* L);
// Vantorix_Log(text): "LUA: %s" in the SDL log; with the automation hook on, also the Lua
// function log(text) (its errors are dropped). Nothing for a non-text.
int Vantorix_Log(lua_State* L);
// Vantorix_RandomNumber(base, count): base + rand() % count (a negative count acts as its
// magnitude); a count that truncates to 0 gives base.
int Vantorix_RandomNumber(lua_State* L);

// --- Options, files and content packages ------------------------------------------------------

// Vantorix_GetINIValue(section, key, default): the option as a decimal integer, or default.
int Vantorix_GetINIValue(lua_State* L);
// Vantorix_GetINIString(section, key, default): the option's text, or default, cut to 511 bytes.
int Vantorix_GetINIString(lua_State* L);
// Vantorix_SetINIValue(section, key, value): stores the value's text (a number as its Lua text).
int Vantorix_SetINIValue(lua_State* L);
// Vantorix_RemoveINIEntry(section, key): removes the option.
int Vantorix_RemoveINIEntry(lua_State* L);
// Lua: Vantorix_WriteINILine(token, text). Writes the text unchanged (no newline added) to
// the options file that quWriteInifile is writing. A token of no active write is logged
// and nothing is written. Returns no Lua values.
int Vantorix_WriteINILine(lua_State* L);
// Lua: Quorin_GetSectionCallback(token, key, value, batton). Delivers one option of the
// section walk that KVGetPrivateProfileSection is making to that walk's callback, with the
// walk's own context; the batton argument is not used. A token of no active walk is
// logged and nothing is called. Returns no Lua values.
int Quorin_GetSectionCallback(lua_State* L);
// Vantorix_GetOption(id, category): the game session's CGameOptions::GetOption; 0 without a
// game session.
int Vantorix_GetOption(lua_State* L);
// Vantorix_ChangeOption(id, value, category): CGameOptions::SetOption with a boolean as 1 or 0.
int Vantorix_ChangeOption(lua_State* L);
// Vantorix_SetKey(key, slot): binds the key code to binding slot - 1 (CVanGame::LoadKey); a
// slot outside 1..600 changes nothing.
int Vantorix_SetKey(lua_State* L);
// Vantorix_GetFileExists(path), Vantorix_GetFileExistsInZip(name): 1 or 0.
int Vantorix_GetFileExists(lua_State* L);
int Vantorix_GetFileExistsInZip(lua_State* L);
// Vantorix_GetFilesOfType(extension) (the last argument): {{name}, {name}, ...}, every resource
// of that type in the resource table's order.
int Vantorix_GetFilesOfType(lua_State* L);
// Lua: Vantorix_AddDLC(name, text, strref, value1, altName1, value2, altName2) registers a
// content package (DLCInsert); texts as given (non-texts read as ""), numbers cut toward
// zero to 32-bit integers. Returns no Lua values.
int Vantorix_AddDLC(lua_State* L);
// Lua: Vantorix_AddDLCContent(name, package) registers a piece of content with its package
// number (DLCInsertContent). Returns no Lua values.
int Vantorix_AddDLCContent(lua_State* L);

// --- Screen, clocks and the program ------------------------------------------------------------

// Vantorix_GetScreenSize(): the interface's width and height in UI pixels.
int Vantorix_GetScreenSize(lua_State* L);
// Vantorix_SetScreenSize(width, height): logs "Changing resolution to: %d, %d" and resizes the
// window (positive sizes only; nothing without a window).
int Vantorix_SetScreenSize(lua_State* L);
// Vantorix_GetClockTicks(): milliseconds since the program started.
int Vantorix_GetClockTicks(lua_State* L);
// Vantorix_GetFrameCounter(): the application's update counter (0 without one).
int Vantorix_GetFrameCounter(lua_State* L);
// Lua: Vantorix_ShutdownGame() ends the program the way the quit menu does: in a
// multiplayer session the lobby first logs out ("Shutdown UI"), then the game's shut-down
// saves the program options and ends the process with status 0. Does not return. Without
// the game's application object it is logged and nothing happens.
int Vantorix_ShutdownGame(lua_State* L);
