// Edits arbitrary bytes as the text of an edit field: the input's first part (up to a zero
// byte) is the field's text, the rest a sequence of editing keys, typed text, cursor and
// selection positions, and focus changes, ending with the focus taken away (which closes an
// open colour command). The character-indexed insert and delete helpers get the same text
// with indices from the input. The field's text and cursor afterwards go into a sink.
#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include <lua.hpp>

#include "app/QuorinLua.h"
#include "ui/ui.h"
#include "ui/uiEdit.h"
#include "ui/uiInput.h"
#include "ui/uiLua.h"
#include "ui/uiMenu.h"
#include "ui/uiParse.h"

namespace {

constexpr size_t INPUT_LIMIT = 1u << 16;

const char MENU[] = "menu { name 'M' edit { name 'E' area 0 0 200 60 var 'text' maxchars 40000 } }";

void Quiet(void*, int, SDL_LogPriority, const char*) {}

volatile uint64_t s_sink = 0;

const SDL_Keycode KEYS[] = {SDLK_BACKSPACE, SDLK_DELETE, SDLK_LEFT, SDLK_RIGHT, SDLK_HOME,
                            SDLK_END,       SDLK_UP,     SDLK_DOWN, SDLK_RETURN};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool once = [] {
        SDL_LogSetOutputFunction(Quiet, nullptr);
        if (g_lua == nullptr) bootstrapLua();
        uiLoadFunctions();
        luaL_dostring(g_lua, "fontcolors = { ['1'] = 'FF00FF00', r = 'FF0000FF' } styles = {} "
                             "function getUiString(key) return key end");
        lua_settop(g_lua, 0);
        return true;
    }();
    (void)once;
    if (size > INPUT_LIMIT) return 0;

    size_t split = 0;
    while (split < size && data[split] != 0)
        ++split;
    const std::string text(reinterpret_cast<const char*>(data), split);
    uint64_t sum = 0;

    // The helpers on their own, at every index the input names.
    for (size_t i = split + 1; i + 1 < size; i += 2) {
        const int index = static_cast<int8_t>(data[i]);
        const std::string inserted = inserttext(text, index, "\xC3\xA9");
        const std::string removed = strdel(text, index, data[i + 1] % 8);
        sum += inserted.size() + removed.size();
    }

    uiLoadMenuText(MENU, static_cast<int>(sizeof MENU - 1));
    uiPush("M");
    lua_pushlstring(g_lua, text.data(), text.size());
    lua_setglobal(g_lua, "text");
    uiFocusTextEdit("E");
    uiItem* field = uiLookupItem("E");
    const SDL_Rect screen = {0, 0, 1024, 768};
    for (size_t i = split + 1; i < size && field != nullptr; ++i) {
        SDL_Event event;
        SDL_zero(event);
        const uint8_t op = data[i];
        if (op < 0x40) {
            event.type = SDL_KEYDOWN;
            event.key.keysym.sym = KEYS[op % (sizeof KEYS / sizeof KEYS[0])];
        } else if (op < 0xC0) {
            event.type = SDL_TEXTINPUT;
            event.text.text[0] = static_cast<char>(op);
            if (i + 1 < size) event.text.text[1] = static_cast<char>(data[++i] | 0x80);
        } else if (op < 0xE0) {
            // A selection between two positions the input gives (kept within the text).
            const int count = uiEditCharacterCount(text) + 1;
            field->edit.selectionStart = (op & 0x1F) % count;
            field->edit.selectionEnd = i + 1 < size ? data[++i] % count : 0;
            continue;
        } else {
            uiFocusTextEdit(op % 2 == 0 ? "E" : "NONE");
            continue;
        }
        uiEventMenuStack(&event, &screen);
    }
    stopEditCapture();
    lua_getglobal(g_lua, "text");
    size_t length = 0;
    const char* edited = lua_tolstring(g_lua, -1, &length);
    if (edited != nullptr && length > 0) sum += static_cast<unsigned char>(edited[length - 1]) + length;
    lua_pop(g_lua, 1);
    if (field != nullptr) sum += static_cast<uint64_t>(field->edit.cursor + 1);
    s_sink = s_sink + sum;

    if (SDL_IsTextInputActive()) SDL_StopTextInput();
    uiResetForTests();
    // The field's text and the menu's strings are garbage now: collected with the input, so
    // each input frees what it made (the leak check stays on).
    lua_settop(g_lua, 0);
    lua_gc(g_lua, LUA_GCCOLLECT, 0);
    return 0;
}
