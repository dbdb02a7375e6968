/*
 * Lets the user type into a menu item whose text lives in a Lua global, so each edit reads the
 * variable, changes a copy and writes it back. The focused field is the one held by the shared
 * capture record; startEditCapture fills that record and stopEditCapture clears it. In between,
 * continueEditCapture receives the events, passes keys and letters through the item's optional
 * script filter, then moves the cursor, edits or selects. Cursor and selection count UTF-8
 * characters, not bytes, and are turned into byte offsets only where the string is cut. Scripts
 * run along the way can move the focus or rewrite the text, so both are checked again after such a
 * call.
 */
#include "ui/uiEdit.h"

#include <SDL.h>

#include <algorithm>
#include <climits>
#include <string>

#include <lua.hpp>

#include "app/QuWarp.h"
#include "app/Quorin.h"
#include "app/QuorinLua.h"
#include "ui/uiDraw.h"
#include "ui/uiInput.h"
#include "ui/uiList.h"
#include "ui/uiMenu.h"
#include "video/QuVidFont.h"
#include "video/fontlayout.h"

namespace {

// The largest clipboard text copied out.
constexpr size_t CLIPBOARD_LIMIT = 32767;

// Bytes 0x80 to 0xBF continue a UTF-8 character, so counting the bytes outside that range counts
// characters.
bool IsContinuation(unsigned char byte) { return byte >= 0x80 && byte <= 0xBF; }

// The byte offset of character index in text (its length for index = character count); -1
// beyond the text.
long ByteOfCharacter(const std::string& text, int index) {
    // A field that lost the focus has cursor -1; the result -1 makes inserttext and strdel return
    // their text unchanged.
    if (index < 0) return -1;
    int characters = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (IsContinuation(static_cast<unsigned char>(text[i]))) continue;
        if (characters == index) return static_cast<long>(i);
        ++characters;
    }
    // The end of the text is a valid position. For "aéb" (4 bytes, é takes two) index 2 gives byte
    // 3, index 3 gives 4 and index 4 gives -1.
    return characters == index ? static_cast<long>(text.size()) : -1;
}

// The bytes of the UTF-8 sequence that starts with lead.
size_t SequenceLength(unsigned char lead) {
    if (lead >= 0xF0) return 4;
    if (lead >= 0xE0) return 3;
    if (lead >= 0xC0) return 2;
    return 1;
}

uiItem* FocusedItem() { return uiTextEditHasFocus() ? capture.item : nullptr; }

// A number is converted on the Lua stack only, so the global keeps its type. Nil, tables and other
// types read as empty text. The explicit length keeps embedded zero bytes.
std::string ReadVariable(const uiItem* item) {
    lua_State* L = g_lua;
    if (L == nullptr || item->edit.var == nullptr) return std::string();
    lua_getglobal(L, item->edit.var);
    std::string text;
    if (lua_type(L, -1) == LUA_TSTRING || lua_type(L, -1) == LUA_TNUMBER) {
        size_t length = 0;
        const char* value = lua_tolstring(L, -1, &length);
        text.assign(value, length);
    }
    lua_pop(L, 1);
    return text;
}

// The global becomes a string even if it held a number before.
void WriteVariable(const uiItem* item, const std::string& text) {
    lua_State* L = g_lua;
    if (L == nullptr || item->edit.var == nullptr) return;
    lua_pushlstring(L, text.data(), text.size());
    lua_setglobal(L, item->edit.var);
}

// The instance id is published first so that the script can tell which item it runs for. The
// script may move the focus, so callers compare capture.item with their item before going on.
void RunChange(const uiItem* item) {
    if (item->actions.alt == 0) return;
    uiPublishInstanceId(item);
    uiExecLua(item->actions.alt);
}

// The layout the drawing uses for the field's text.
struct CEditLayout {
    // The item's area moved by the scroll offset and narrowed by the scroll bar, so it can reach
    // outside the visible field.
    SDL_Rect rect;
    int hAlign;
    int vAlign;
    // Null when the font is missing; users of the layout test it before measuring.
    Font* font;
    int size;
};

// Without an origin the rectangle stays in menu coordinates. That is enough for wrapping and for
// moving between lines, but not for comparing with a mouse position.
CEditLayout Layout(const uiItem* item, const SDL_Rect* origin) {
    CEditLayout layout{};
    const SDL_Rect area = origin != nullptr ? uiItemScreenRect(item, origin->x, origin->y) : item->area;
    layout.rect = area;
    // The sum is formed in 64 bits and then clamped, because a large scroll offset added to y
    // could overflow an int.
    layout.rect.y =
        static_cast<int>(std::clamp<long long>(static_cast<long long>(area.y) + item->scroll.offset, INT_MIN, INT_MAX));
    layout.rect.w -= scrollBarWidth(item);
    // The extra bit goes into both alignments only for an item with neither a scroll bar name nor
    // a scroll bar function.
    const int fit = item->scrollbar.name == nullptr && item->scrollbar.func == nullptr ? 8 : 0;
    layout.hAlign = item->text.halign | fit;
    layout.vAlign = item->text.valign | fit;
    CVidFont* font = uiGetFont(item->text.font != nullptr ? item->text.font : "NORMAL");
    layout.font = font != nullptr ? font->GetFont() : nullptr;
    layout.size = uiItemPointSize(item, false);
    return layout;
}

int CursorAt(const uiItem* item, const SDL_Rect* origin, const SDL_Point& point) {
    const CEditLayout layout = Layout(item, origin);
    if (layout.font == nullptr) return 0;
    const std::string text = ReadVariable(item);
    SDL_Rect clip = layout.rect;
    const int position = fontGetCursorPos(text.c_str(), layout.rect, clip, layout.hAlign, layout.vAlign, layout.font,
                                          layout.size, point.x, point.y, false);
    // The clamp keeps the cursor between 0 and the character count, whatever the font code returns
    // for a point outside the text.
    return std::clamp(position, 0, uiEditCharacterCount(text));
}

bool InTextRect(const uiItem* item, const SDL_Rect* origin, const SDL_Point& point) {
    return origin != nullptr && uiRectContains(Layout(item, origin).rect, point);
}

// Tests the strip of UI_SCROLLBAR_WIDTH at the right edge of the unscrolled area, so the bar stays
// in place while the text moves.
bool OnScrollBar(const uiItem* item, const SDL_Rect* origin, const SDL_Point& point) {
    if (origin == nullptr || item->scrollbar.name == nullptr) return false;
    const SDL_Rect area = uiItemScreenRect(item, origin->x, origin->y);
    const SDL_Rect bar = {area.x + area.w - UI_SCROLLBAR_WIDTH, area.y, UI_SCROLLBAR_WIDTH, area.h};
    return uiRectContains(bar, point);
}

// Equal start and end mean that nothing is selected. Call this after the cursor has been set,
// since both ends copy it.
void ClearSelection(uiItem* item) {
    item->edit.selectionStart = item->edit.cursor;
    item->edit.selectionEnd = item->edit.cursor;
}

void HideKeyboard() {
    if (g_pQuorin != nullptr) g_pQuorin->HideVirtualKeyboard();
}

// The key filter: the item's action run as an integer expression with the key or the letter
// published. -2 when the event does not go through the filter at all.
int RunFilter(uiItem* item, SDL_Event* event) {
    lua_State* L = g_lua;
    // Without Lua the result 1 lets the event go on to normal editing.
    if (L == nullptr) return 1;
    if (event->type == SDL_KEYDOWN) {
        lua_pushinteger(L, event->key.keysym.sym);
        lua_setglobal(L, "key_pressed");
    } else {
        lua_pushstring(L, event->text.text);
        lua_setglobal(L, "letter_pressed");
    }
    uiPublishInstanceId(item);
    const int result = uiExecLuaInt(item->actions.action);
    // Both globals are cleared after the run, so a later script does not find a stale key or
    // letter.
    lua_pushnil(L);
    lua_setglobal(L, "key_pressed");
    lua_pushnil(L);
    lua_setglobal(L, "letter_pressed");
    // The filter may have shortened the text under the cursor.
    if (capture.item == item) item->edit.cursor = std::min(item->edit.cursor, uiEditCharacterCount(ReadVariable(item)));
    return result;
}

// Leaves the cursor alone; the caller moves it where the deletion requires it.
void DeleteCharacters(uiItem* item, int index, int count) {
    WriteVariable(item, strdel(ReadVariable(item), index, count));
}

// True means the key was used up, false lets it travel on. The switch runs first, and the Ctrl
// shortcuts follow for keys that did not return from it.
bool Keys(uiItem* item, SDL_Event* event) {
    const SDL_Keycode key = event->key.keysym.sym;
    const std::string text = ReadVariable(item);
    const int count = uiEditCharacterCount(text);
    switch (key) {
    case SDLK_BACKSPACE: {
        const int start = std::min(item->edit.selectionStart, item->edit.selectionEnd);
        const int end = std::max(item->edit.selectionStart, item->edit.selectionEnd);
        // A selection is removed as a whole: 2 to 5 in "abcdefg" leaves "abfg" with the cursor at
        // 2. Otherwise the character before the cursor goes.
        if (start != end) {
            DeleteCharacters(item, start, end - start);
            item->edit.cursor = std::max(start, 0);
        } else if (item->edit.cursor > 0) {
            DeleteCharacters(item, item->edit.cursor - 1, 1);
            --item->edit.cursor;
        }
        // The old selection indices refer to text that has just changed, so they are collapsed
        // before the change script runs.
        ClearSelection(item);
        RunChange(item);
        break;
    }
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        // In a single-line field Enter ends the editing. Elsewhere it inserts a line break,
        // subject to the same limits as typed text.
        if (item->edit.maxLines == 1) {
            stopEditCapture();
            return true;
        }
        editTextInput("\n", nullptr);
        break;
    case SDLK_ESCAPE:
        return false;
    case SDLK_DELETE:
        if (item->edit.cursor < count) DeleteCharacters(item, item->edit.cursor, 1);
        RunChange(item);
        break;
    case SDLK_HOME:
        item->edit.cursor = 0;
        break;
    case SDLK_END:
        item->edit.cursor = count;
        break;
    case SDLK_RIGHT:
        item->edit.cursor = std::min(item->edit.cursor + 1, count);
        break;
    case SDLK_LEFT:
        item->edit.cursor = std::max(item->edit.cursor - 1, 0);
        break;
    case SDLK_DOWN:
    case SDLK_UP: {
        const CEditLayout layout = Layout(item, nullptr);
        if (layout.font == nullptr) return false;
        const int moved = key == SDLK_DOWN
                              ? fontGetCursorPosBelow(text.c_str(), layout.rect, layout.rect, layout.hAlign,
                                                      layout.vAlign, layout.font, layout.size, item->edit.cursor)
                              : fontGetCursorPosAbove(text.c_str(), layout.rect, layout.rect, layout.hAlign,
                                                      layout.vAlign, layout.font, layout.size, item->edit.cursor);
        const int clamped = std::clamp(moved, 0, count);
        // On the first or last line the cursor cannot move, and the key is passed on instead of
        // being used up.
        if (clamped == item->edit.cursor) return false;
        item->edit.cursor = clamped;
        break;
    }
    default:
        break;
    }
    // The change script run by the switch above may have moved the focus, hence the second check
    // of the capture.
    if ((event->key.keysym.mod & KMOD_CTRL) != 0 && capture.item == item) {
        // A password field gives nothing to the clipboard.
        if (key == SDLK_c && item->edit.password == 0) {
            const int start = std::min(item->edit.selectionStart, item->edit.selectionEnd);
            const int end = std::max(item->edit.selectionStart, item->edit.selectionEnd);
            const std::string current = ReadVariable(item);
            const long from = ByteOfCharacter(current, start), to = ByteOfCharacter(current, end);
            // Both offsets must lie inside the text as it is now, because the variable may have
            // become shorter since the selection was made.
            if (start != end && from >= 0 && to > from) {
                std::string copied = current.substr(static_cast<size_t>(from), static_cast<size_t>(to - from));
                if (copied.size() > CLIPBOARD_LIMIT) copied.resize(CLIPBOARD_LIMIT);
                SDL_SetClipboardText(copied.c_str());
            }
        } else if (key == SDLK_v) {
            char* pasted = SDL_GetClipboardText();
            if (pasted != nullptr) {
                editTextInput(pasted, nullptr);
                // SDL allocates the clipboard text, and the caller has to release it with
                // SDL_free.
                SDL_free(pasted);
            }
        }
    }
    return true;
}

} // namespace

// --- Characters -------------------------------------------------------------------------------

std::string uiEditShownText(const uiItem* item, const std::string& text) {
    if (item == nullptr || item->edit.password == 0) return text;
    // One star per character, not per byte, so "é1" shows as "**" and cursor positions match those
    // of the real text.
    return std::string(static_cast<size_t>(uiEditCharacterCount(text)), '*');
}

int uiEditCharacterCount(const std::string& text) {
    int count = 0;
    for (char ch : text)
        if (!IsContinuation(static_cast<unsigned char>(ch))) ++count;
    return count;
}

// The insertion goes in whole or not at all: a null insertion, an index outside the text or a
// total above the byte limit returns the text unchanged.
std::string inserttext(const std::string& text, int index, const char* insertion) {
    if (insertion == nullptr) return text;
    const std::string added(insertion);
    if (text.size() + added.size() > static_cast<size_t>(UI_EDIT_INSERT_LIMIT)) return text;
    const long at = ByteOfCharacter(text, index);
    if (at < 0) return text;
    std::string result = text;
    result.insert(static_cast<size_t>(at), added);
    return result;
}

// Index and count are in characters. Deleting one character at index 1 of "aéb" starts at byte 1,
// steps two bytes to 3 and leaves "ab".
std::string strdel(const std::string& text, int index, int count) {
    std::string result;
    const long at = ByteOfCharacter(text, index);
    if (at < 0 || count <= 0) {
        result = text;
    } else {
        size_t end = static_cast<size_t>(at);
        for (int removed = 0; removed < count && end < text.size(); ++removed)
            end += SequenceLength(static_cast<unsigned char>(text[end]));
        // A sequence cut off at the end of the text can carry the step past it, and substr throws
        // for a start beyond the size.
        end = std::min(end, text.size());
        result = text.substr(0, static_cast<size_t>(at)) + text.substr(end);
    }
    if (result.size() > static_cast<size_t>(UI_EDIT_TEXT_LIMIT)) result.resize(UI_EDIT_TEXT_LIMIT);
    return result;
}

// --- Focus ------------------------------------------------------------------------------------

void startEditCapture(uiItem* item, const SDL_Rect* origin, const SDL_Point& point) {
    if (item == nullptr) return;
    // Another item's capture is ended before this one replaces it. Focusing the same field again
    // only rebuilds the capture.
    if (capture.item != item) uiEndCapture();
    // A press on the scroll bar starts scrolling, and the field does not take the text focus.
    if (origin != nullptr && OnScrollBar(item, origin, point)) {
        startScrollBarCapture(item, origin, point);
        return;
    }
    capture = uiCapture{};
    capture.item = item;
    capture.start = point;
    capture.menu = item->menu;
    // Focus given without a position, as by uiFocusTextEdit, puts the cursor at the end of the
    // text.
    item->edit.cursor = origin != nullptr ? CursorAt(item, origin, point) : uiEditCharacterCount(ReadVariable(item));
    ClearSelection(item);
    // This callback is what marks the capture as text editing; uiTextEditHasFocus compares against
    // it.
    capture.callback = continueEditCapture;
    if (g_pQuorin != nullptr) {
        g_pQuorin->ShowVirtualKeyboard(1);
        if (CWarp* engine = g_pQuorin->m_pActiveEngine) {
            engine->SetSystemKeyCtrl(0);
            engine->SetSystemKeyShift(0);
            engine->SetSystemKeyMenu(0);
        }
    }
    SDL_StartTextInput();
}

// Does nothing unless an edit field has the focus, so it can be called at any time.
void stopEditCapture() {
    uiItem* item = FocusedItem();
    if (item == nullptr) return;
    // A colour command left open would colour whatever the text is shown beside.
    const std::string text = ReadVariable(item);
    char last = 0;
    // Finds the last colour command in the text. The bound i + 1 also covers empty text and a
    // trailing '^', and the extra step keeps a command's letter from being read again.
    for (size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] == '^' && fontIsCommandLetter(static_cast<unsigned char>(text[i + 1]))) {
            last = text[i + 1];
            ++i;
        }
    }
    // If X is a command letter, "^Xabc" is stored as "^Xabc^-". Text whose last command is already
    // "^-" is not written.
    if (last != 0 && last != '-') WriteVariable(item, text + "^-");
    capture = uiCapture{};
    item->edit.cursor = -1;
    HideKeyboard();
    SDL_StopTextInput();
}

bool uiTextEditHasFocus() {
    // All three tests are needed: an item can hold the capture with another callback, for example
    // while its scroll bar is dragged, and is then not being edited.
    return capture.item != nullptr && capture.item->type == uiItem::EDIT && capture.callback == continueEditCapture;
}

// A name that finds no item, or an item without a variable, takes the focus away from the field
// that has it.
void uiFocusTextEdit(const char* name) {
    uiItem* item = uiLookupItem(name);
    if (item != nullptr && item->edit.var != nullptr) {
        startEditCapture(item, nullptr, SDL_Point{0, 0});
        capture.menu = item->menu;
        return;
    }
    if (uiTextEditHasFocus()) stopEditCapture();
}

// --- Editing ----------------------------------------------------------------------------------

void updateEditCursorPosition(uiItem* item, const SDL_Rect* origin, const SDL_Point& point) {
    if (item == nullptr || origin == nullptr) return;
    item->edit.cursor = std::max(CursorAt(item, origin, point), 0);
}

// Shared by typing, pasting and Enter. The new text is built and measured as a copy, and the
// variable is written only if it fits.
void editTextInput(const char* insertion, const SDL_Rect* origin) {
    uiItem* item = FocusedItem();
    if (item == nullptr || insertion == nullptr) return;
    const std::string current = ReadVariable(item);
    const std::string text = inserttext(current, item->edit.cursor, insertion);
    const CEditLayout layout = Layout(item, origin);
    const int lines = layout.font != nullptr ? fontLineCount(text.c_str(), layout.rect, layout.rect, layout.hAlign,
                                                             layout.vAlign, layout.font, layout.size, false)
                                             : 1;
    // A limit of 0 or less means no limit. Without a font the text counts as one line.
    const bool fitsLines = item->edit.maxLines <= 0 || lines <= item->edit.maxLines;
    // Despite its name maxChars is compared with bytes, and the size must stay below it: with 10,
    // at most 9 bytes fit, and é uses two of them.
    const bool fitsBytes = item->edit.maxChars <= 0 || text.size() < static_cast<size_t>(item->edit.maxChars);
    if (text != current && fitsLines && fitsBytes) {
        WriteVariable(item, text);
        // The cursor advances by characters: inserting "né" (3 bytes) at 4 moves it to 6.
        item->edit.cursor += uiEditCharacterCount(text) - uiEditCharacterCount(current);
        ClearSelection(item);
    }
    // The change script runs even when the insertion was refused.
    RunChange(item);
    if (capture.item != item || layout.font == nullptr) return;
    // Typing at the end of a long text keeps the end in view.
    const std::string stored = ReadVariable(item);
    if (lines > 1 && item->edit.cursor >= uiEditCharacterCount(stored)) {
        const int height = fontStringHeight(layout.font, layout.rect.w, stored.c_str(), layout.size, false, false);
        // With an area 60 high and text 100 high the offset becomes -40, and Layout then shifts
        // the text up by 40.
        if (height > item->area.h) item->scroll.offset = item->area.h - height;
    }
}

// The returned bool tells whether the event was used up. The filter comes before everything else,
// so a script can take a key before it edits the text.
bool continueEditCapture(uiMenu* /*menu*/, const SDL_Rect* origin, SDL_Event* event) {
    uiItem* item = capture.item;
    if (item == nullptr) return false;
    const uint32_t type = event->type;
    // 1. The key filter.
    if (item->actions.action != 0) {
        if (type == SDL_TEXTEDITING) return true;
        if (type == SDL_KEYDOWN || type == SDL_TEXTINPUT) {
            const int result = RunFilter(item, event);
            // A result of 0 passes the key on without editing, -1 uses it up and hides the virtual
            // keyboard while the field keeps the focus, and other values continue to the normal
            // handling.
            if (result == 0) return false;
            if (result == -1) {
                HideKeyboard();
                return true;
            }
            if (capture.item != item) return true; // the filter moved the focus
        } else if (type == SDL_KEYUP || type == SDL_KEYMAPCHANGED) {
            return false;
        }
    }
    SDL_Point point = {0, 0};
    positionOfEvent(point, event);
    switch (type) {
    case SDL_TEXTINPUT:
        editTextInput(event->text.text, origin);
        return true;
    case SDL_MOUSEBUTTONDOWN:
        ClearSelection(item);
        if (OnScrollBar(item, origin, point)) {
            // Editing ends first, because stopEditCapture works only while the capture still
            // belongs to the text field.
            stopEditCapture();
            startScrollBarCapture(item, origin, point);
            return true;
        }
        if (InTextRect(item, origin, point)) {
            updateEditCursorPosition(item, origin, point);
            // Collapsing the selection at the pressed character makes it the anchor from which the
            // release builds the selection.
            ClearSelection(item);
            return true;
        }
        // A press outside ends the editing at once with a mouse; on a touch interface the focus is
        // kept until the release. The event is passed on in both cases.
        if (g_pQuorin == nullptr || !g_pQuorin->IsTouchUI()) stopEditCapture();
        return false;
    case SDL_MOUSEBUTTONUP:
        if (InTextRect(item, origin, point)) {
            updateEditCursorPosition(item, origin, point);
            const int start = item->edit.selectionStart;
            // The ends are stored in order: pressed at 5 and released at 2 gives the selection 2
            // to 5 with the cursor at 2.
            item->edit.selectionStart = std::min(start, item->edit.cursor);
            item->edit.selectionEnd = std::max(start, item->edit.cursor);
            return true;
        }
        if (g_pQuorin != nullptr && g_pQuorin->IsTouchUI()) stopEditCapture();
        return false;
    case SDL_KEYDOWN:
        return Keys(item, event);
    case SDL_TEXTEDITING:
        return true;
    default:
        return false;
    }
}
