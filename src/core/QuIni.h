// The options store: every option of the program is a text filed under a section and a key,
// held in the Lua table `options` of g_lua (one table per section) so that the menu scripts
// and the engine share it. The options file "Korvan.lua" in the writable folder is loaded at
// start-up and written back after an option changed.
//
// The options file is data. It runs in an environment that offers nothing but
// SetPrivateProfileString, so it cannot reach any other function or global; the legacy
// "Korvan.ini" is parsed here and never compiled as Lua. The file is written to a
// temporary file beside it and renamed over it, so a failed write keeps the old options.
//
// Main thread only. Every function leaves the Lua stack as it found it (parseTable's
// callbacks see the entry being visited on top). Before bootstrapLua has made g_lua the
// reads give their defaults and the writes do nothing.
#pragma once

#include <string>

#include "core/base.h"

struct lua_State;

// Set by every write or removal of an option, cleared by quWriteInifile.
extern int optionsHaveChanged;

// The value as text (a number reads as its text), or null when the section is not a table
// or the value is absent, is neither a string nor a number, or is longer than 32766 bytes.
// The text lives in the transient va ring: use it at once and never free it.
const char* GetPrivateProfileObject(const char* section, const char* key);

// The value read as a base-10 integer by strtol's rules (leading blanks and a sign allowed,
// a text that is no number gives 0, values beyond int give its nearest end), or def when
// the value is absent.
int KVGetPrivateProfileInt(const char* section, const char* key, int def);

// KVGetPrivateProfileInt for options that must be numbers: def also when the value's text
// is no decimal number (blanks and a sign may lead; what follows the digits does not matter:
// "80%" reads 80).
int KVGetPrivateProfileNumber(const char* section, const char* key, int def);

// Copies the value, or def when it is absent (a null def counts as ""), into buf, cut to
// size - 1 bytes and terminated. Returns buf; with a null buf or size below 1 nothing is
// written.
char* KVGetPrivateProfileString(const char* section, const char* key, const char* def, char* buf, int size);

// Calls callback(key, value, context) once per entry of the section whose key and value are
// texts (or numbers), in the Lua table's traversal order, through the Lua function
// getOptionsSection. Nothing when the section is absent or not a table. The callback may
// read options and walk other sections; an error in the walk is logged.
void KVGetPrivateProfileSection(const char* section,
                                void (*callback)(const char* key, const char* value, void* context), void* context);

// Sets the value (a null value removes the key), creating the section's table when the
// section is absent or not a table, and sets optionsHaveChanged.
void KVWritePrivateProfileString(const char* section, const char* key, const char* value);

// When the section is a table: removes the key and sets optionsHaveChanged. Otherwise
// nothing changes.
void KVRemovePrivateProfileObject(const char* section, const char* key);

// Writes the value only when GetPrivateProfileObject finds none; an existing value and
// optionsHaveChanged stay as they are.
void KVDefaultPrivateProfileString(const char* section, const char* key, const char* value);

// Walks the global Lua table globalName: fn(context) once per entry, with the entry's key
// and value on top of the stack (key below value). fn may push and pop but must not change
// the key (no lua_tostring on a number key); what it leaves is dropped. Removes the table
// (or whatever the global held) from the stack afterwards. A global that is not a table is
// logged as "Expected table on stack before calling parseTableObj" and visits nothing.
void parseTable(const char* globalName, void (*fn)(void* context), void* context);
// The same over the value on top of the stack, which stays there.
void parseTableObj(void (*fn)(void* context), void* context);

// One value of a line of the legacy options file: a quoted text (with Lua's escapes), the
// word nil, or a decimal number.
struct CLegacyOptionValue {
    enum { TEXT, NIL, NUMBER } kind = NIL;
    std::string text;
    double number = 0;
};

// Reads one line of the legacy options file as the arguments of a SetPrivateProfileString
// call: the quoted section and key and, optionally, the value (a missing value or nil
// removes the key); with all three, one trailing comma is allowed. count receives 2 or 3.
// False for anything else: the line is then skipped. line must be terminated.
bool quParseLegacyOptionLine(const char* line, CLegacyOptionValue (&values)[3], int& count);

// Loads the options at start-up: runs "Korvan.lua" of the writable folder as data and logs
// "status: %d\n" (0 on success); when it is missing or fails, also logs "error: %s\n" and
// imports the legacy "<name>.ini" of the same folder. Options set by a file that fails
// halfway with an error of its own are kept; a file that a limit of the user's Lua stops
// (quPCallLimited: it runs too long, or asks for too much memory) sets none, so the game starts
// on the defaults. A file that exists but fails (it does not parse, raises an error or is
// stopped) is kept byte for byte as "Korvan.lua.bad" beside it before any save can write over
// it, with one line naming the file, the copy and, for a stopped one, the defaults; the error
// is logged escaped and cut to one line. Does not set optionsHaveChanged.
void quReadIniFile(const char* name);

// When optionsHaveChanged is set: clears it and writes the options file through the game
// data's Lua function printIni into "Korvan.lua.tmp", then renames that over "Korvan.lua".
// When printIni is missing or fails, or the file cannot be written, the old file is kept
// (logged) and the next change tries again.
void quWriteInifile();

// The engine lends its active section callback and options file to the Lua natives
// Quorin_GetSectionCallback and Vantorix_WriteINILine only while KVGetPrivateProfileSection
// or quWriteInifile runs, and hands Lua an opaque token for it instead of a pointer. These
// take the Lua value at tokenIndex and act only when it is the token of an active walk or
// write: no pointer or function ever comes from Lua.
//
// Delivers one entry to the walk's callback with the walk's own context. False (nothing
// called) for a token of no active walk or a key or value that is not a text or number.
bool quIniDeliverSectionEntry(lua_State* L, int tokenIndex, int keyIndex, int valueIndex);
// Writes the text at textIndex (a string or number) unchanged to the options file being
// written. False (nothing written) for a token of no active write or a value that is no
// text.
bool quIniWriteLine(lua_State* L, int tokenIndex, int textIndex);
