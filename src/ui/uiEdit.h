// Text edit fields: an edit item edits the string held in the Lua global named by its
// edit.var. While it has the keyboard focus it is the running capture (continueEditCapture);
// text arrives as SDL text-input events, and editing keys, mouse selection and the clipboard
// act on the text in characters of UTF-8 (a character starts at every byte that is not a
// continuation byte). The layout of hit tests is the one the drawing uses. Main thread only.
#pragma once

#include <SDL.h>

#include <string>

struct uiItem;
struct uiMenu;

// The longest text an insertion may produce, and the longest text deletion and copying keep
// (bytes, without the terminator).
constexpr int UI_EDIT_INSERT_LIMIT = 8191;
constexpr int UI_EDIT_TEXT_LIMIT = 32766;

// Gives the field the focus. With origin (a press at point): a press on its scroll bar goes
// to the scroll bar and nothing else happens; otherwise the cursor goes to the point. Without
// origin (focus from code) the cursor goes to the end. Starts SDL text input.
void startEditCapture(uiItem* item, const SDL_Rect* origin, const SDL_Point& point);
// Takes the focus away: a text that leaves a colour command open gets "^-" appended; the
// cursor becomes -1; SDL text input stops. Nothing while no edit field has the focus.
void stopEditCapture();
bool continueEditCapture(uiMenu* menu, const SDL_Rect* origin, SDL_Event* event);
// Inserts text at the cursor of the focused field, within its line and byte limits; runs
// its change action (actions.alt) either way.
void editTextInput(const char* text, const SDL_Rect* origin);
// Puts the focused field's cursor at point (never below 0).
void updateEditCursorPosition(uiItem* item, const SDL_Rect* origin, const SDL_Point& point);
// The text with insertion before character index (at the end when index is the character
// count); text unchanged when the two together exceed UI_EDIT_INSERT_LIMIT bytes or the
// index lies outside the text.
std::string inserttext(const std::string& text, int index, const char* insertion);
// The text without count characters from character index (whole UTF-8 sequences), cut to
// UI_EDIT_TEXT_LIMIT bytes.
std::string strdel(const std::string& text, int index, int count);
// The number of characters of a UTF-8 text.
int uiEditCharacterCount(const std::string& text);
// What an edit field shows of its text: the text, or for a "password" field a '*' for each
// character, so that the cursor and the selection keep their places.
std::string uiEditShownText(const uiItem* item, const std::string& text);
// Focuses the edit item named (through nameToItem) when it has an edit.var; otherwise the
// focused field, if any, loses the focus.
void uiFocusTextEdit(const char* name);
// Whether the running capture's item is an edit item.
bool uiTextEditHasFocus();
