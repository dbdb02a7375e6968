// The menu language: the text of the resource "UI" (type menu, 1032) read into the menu table
// (uiMenu.h). The text is lexed by hand and parsed by a push parser; inline Lua between
// backquotes runs while the text is read, and attribute texts become Lua functions.
//
//   menu { name 'START' onopen "startOpened = 1"
//          label { area 0 0 1024 40 text 'TITLE' text style 'title' } }
//
// Keywords match in any letter case; a bare word that is no keyword is a string; "--" starts
// a comment; numbers are runs of digits with any number of '-' in front. Syntax errors are
// logged as "Invalid token in menu: [%s] on line %d, character %d" (and shown in a "Menu Error"
// box when the program option "Debug Mode" is set); the menus completed before stay. Main
// thread only; everything runs in g_lua.
#pragma once

#include <cstddef>
#include <string>

class CRes;
class CSound;

// One token: its terminal, where its text starts in the menu text and how long it is, the
// value of a number, and its 1-based line and column.
struct uiToken {
    int kind;
    const char* start;
    int length;
    int value;
    int line;
    int column;
};

// What the lexer tells the parser along with each token: the text and where it starts.
struct uiLexContext {
    const char* text;
    int length;
};

struct uiParser;

// The push parser. uiParseAlloc makes a parser with allocator (null when it gives nothing);
// uiParse hands it one token (terminal 0 is the end of the input, which finishes the parse);
// uiParseFree releases it with releaser. The parser keeps at most 100 entries: a text nested
// deeper empties the stack (logged) and parsing starts afresh with the next token.
uiParser* uiParseAlloc(void* (*allocator)(size_t));
void uiParse(uiParser* parser, int terminal, const uiToken* token, const uiLexContext* context);
void uiParseFree(uiParser* parser, void (*releaser)(void*));
// The parser's allocator pair: the C heap.
void* p_malloc(size_t size);
void p_free(void* pointer);

// Loads the menu text of the resource (a CResText's text, or the bytes of any other resource
// object): demands it and parses it into the menu table (appending to the menus there), then
// rebuilds nameToItem and the menu sizes. Clears the overlay and background menus. False (and
// nothing changes) for a null resource or one whose bytes cannot be found, or while a load is
// running (an inline chunk cannot load menus); true otherwise, whatever errors the text has.
// When an attribute's Lua did not compile, the last such error message is left on top of the
// Lua stack for the caller (the resource manager logs it as "Error loading menu: %s").
bool uiLoadMenu(CRes* res);
// The same for a text in memory, which is copied; the menu editor cannot save such menus.
// Leaves no compile error on the Lua stack.
bool uiLoadMenuText(const char* text, int length);
// The engine calls of a menu text, "<global>:<Name>(" where the global holds a bound engine
// object, checked against the object's class and its bases: each name no class registers is
// logged as an error, once; a summary line follows ("Menu engine calls checked: N names, M
// unbound"). Nothing of the text runs; globals that hold no bound object are not checked.
// Answers the number of unbound names. uiLoadMenu runs it on every text it loads.
int uiAuditEngineCalls(const char* text, int length);
// The names a menu text's items use that the loaded menus and the Lua state lack, each logged
// once as "<file>:<line>: no menu named <name>" (a menu its Lua pushes or shows as the overlay by
// a name written out) or "<file>:<line>: no Lua function <name>" (a global its Lua calls; names
// the text makes local or takes as parameters, names it compares with nil, and names after "."
// or ":", are not checked), or "<file>:<line>: text key <key> has no text" (a key its Lua
// translates with getUiString by a key written out, when the translation gives it back or gives
// nothing).
// Comments are skipped and nothing of the text runs. Answers the number of names missing. Every
// load runs it once the text's own Lua has run; the text keys without a text are logged while the
// text is read ("<file>:<line>: text key <key> has no text").
int uiAuditMenuNames(const char* text, int length, const char* file);
// The same on a menu resource's text (0 for a null resource or one whose text cannot be found):
// the game runs it on "UI" once the engine classes are bound, after the first load.
int uiAuditMenuResource(CRes* res);
// Non-zero: syntax errors are also shown in a message box titled "Menu Error".
void setDisplayVerboseSyntaxError(int on);

// The keyword table: the terminal of a word (letter case ignored), or -1 when it is no
// keyword. Words of 64 characters or more are never keywords.
int uiKeywordTerminal(const char* word, int length);
// The text of a terminal for messages ("menu", "{", "STRING" ...).
const char* uiTerminalName(int terminal);

// The tooltip sound made by every load (resource "PAPER"); null before the first.
extern CSound* g_tooltipSnd;

// Called by the attribute compiler: an attribute's Lua did not compile (logged here).
void uiNoteCompileError(const char* message);
// The Lua name of a record's global: prefix and the record's address ("list%p"), every
// character that is no letter, digit or underscore replaced by an underscore. A list's row-
// height table is the global uiRecordName("list", &item->list.table).
std::string uiRecordName(const char* prefix, const void* record);
// Resets the build accumulators (menu, item, column) to their empty states.
void uiParseResetAccumulators();
