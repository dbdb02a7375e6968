// Drives a fixed menu text with events decoded from the input bytes: pointer motion, presses
// and releases of every button, keys, text, the wheel, update ticks, menus pushed and popped,
// template instances made and removed, captures started from Lua and killed, list rows
// walked, and items dragged between slots (template instances among them), portraits and the
// paper doll. Every input starts from a fresh Lua state (with memory and instruction limits) and a
// fresh load of the text. What the menus hold afterwards is read into a sink.
#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include <lua.hpp>

#include "LimitedLua.h"
#include "app/Quorin.h"
#include "app/QuorinLua.h"
#include "ui/ui.h"
#include "ui/uiInput.h"
#include "ui/uiList.h"
#include "ui/uiLua.h"
#include "ui/uiMenu.h"
#include "ui/uiParse.h"
#include "ui/uiTemplate.h"

namespace {

// Longer inputs are cut to this many bytes.
constexpr size_t INPUT_LIMIT = 4096;

// The MENU delimiter is needed because the text holds a closing parenthesis followed by a quote,
// as in the handle's actiondrag, which would end a plain raw string. The backquoted Lua gives the
// menus their shared globals. swap exchanges contents[s] with held: the first swap(1) takes
// 'sword', leaves contents[1] nil and returns 1 % 2 + 1 = 2; a following swap(2) puts it into
// contents[2], leaves held nil and returns 2. Six rows of height 30 need 180, more than the list's
// 100, so there is something to scroll.
const char MENUS[] = R"MENU(
`
function noteMove() moves = (moves or 0) + 1 end
function place(offset, area, content) if offset < -40 then return -40 end end
rows = {'a', 'b', 'c', 'd', 'e', 'f'}
contents = {'sword'}
function swap(s) local t = contents[s] contents[s] = held held = t if held then return s % 2 + 1 end return 2 end
`
menu {
	name 'MAIN'
	button { name 'Ok' area 0 0 100 40 toggle 'flag' highlightgroup 'group' actionHold "held = (held or 0) + 1"
		actionsimpledrag "dragged = 1" actionsimpledrop "dropped = 1" action "Vantorix_PushMenu('POP')" tooltip 'Tip' }
	button { name 'Return' area 50 20 100 40 clickable lua "flag == 1" actiondbl "Vantorix_PopMenu()" }
	slider { area 0 50 200 20 pad 5 0 5 0 position 'level' settings lua "steps" action "levelled = level" }
	handle { area 0 80 30 30 actiondrag "noteMove()" }
	list { column { width 50 label { area 0 0 -1 -1 } } column { width 50 button { area 0 0 -1 20 } }
		name 'L' area 0 120 200 100 rowheight 30 table "rows" var 'chosen' scrollbar 'SB' clunkyScroll 20
		scrollbar func 'place' actionUpdate "updates = (updates or 0) + 1" action "picked = chosen" }
	text { area 210 0 100 100 text 'Words' scrollbar 'SB' action "Vantorix_FocusTextEdit('E')" }
	edit { name 'E' area 210 120 200 40 var 'typed' maxchars 20 maxlines 2
		action "return letter_pressed == 'z' and 0 or 1" actionalt "changed = (changed or 0) + 1" }
	map { area 300 200 100 100 action "mapped = eventXCoord" actionalt "Vantorix_DestroyAnimation('T', 1)" }
	label { area 400 0 50 50 actionScroll "scrolled = scrollDirection" actionsimpledrop "dropped = 2" }
	template { button { area 0 0 20 20 action "Vantorix_DestroyAnimation('T', instanceId)" highlightgroup 'group' }
		name 'T' }
	slot { name 'slot_inv_20' area 560 0 40 40 action "return swap(1)" actionalt "alt = 1" actiondbl "dbl = 1" }
	slot { area 600 0 40 40 action "return swap(2)" enabled "flag ~= 1" }
	slot { area 560 40 40 40 action "return held and 2 or 0" }
	slot { area 600 40 40 40 action "error('no swap')" }
	label { area 560 80 40 40 portrait 0 actiondrag "held ~= nil" }
	label { area 600 80 40 40 paperdoll "'X'" actiondrag "held ~= nil" }
	template { slot { area 0 0 20 20 action "return swap(instanceId)" } name 'S' }
}
menu {
	name 'POP'
	modal
	onopen "Vantorix_InstanceAnimation('T', '', 10, 10, 0, 0, 'L', -1)"
	button { area 100 100 50 50 action "Vantorix_PopMenu('POP')" }
	edit { area 100 200 50 20 var 'other' maxlines 1 }
}
menu {
	name 'OVER'
	ignoreEsc
	button { area 500 0 20 20 action "Vantorix_SetOverlay(nil)" }
}
)MENU";

// Volatile, so the compiler must keep the store and the reads that feed it.
volatile uint64_t s_sink = 0;

// Cursor over the input, which it borrows and never copies; the bytes must outlive it.
class CReader {
  public:
    CReader(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
    bool More() const { return m_at < m_size; }
    // Past the end this gives 0 instead of failing, so a step whose operands are cut off still
    // completes. Step's caller therefore checks More only between steps.
    uint8_t Byte() { return m_at < m_size ? m_data[m_at++] : 0; }
    // Two bytes folded into -50..649, so points can fall left of or above every item. Two 0 bytes
    // give -50; two 1 bytes give 257 - 50 = 207.
    int Coordinate() { return (Byte() << 8 | Byte()) % 700 - 50; }

  private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_at = 0;
};

const SDL_Keycode KEYS[] = {SDLK_ESCAPE, SDLK_RETURN, SDLK_BACKSPACE, SDLK_DELETE, SDLK_LEFT, SDLK_RIGHT,
                            SDLK_UP,     SDLK_DOWN,   SDLK_HOME,      SDLK_END,    SDLK_TAB,  SDLK_a,
                            SDLK_c,      SDLK_v,      SDLK_z,         SDLK_F5,     SDLK_F4,   SDLK_PRINTSCREEN};

// The screen is fixed, so the same input bytes meet the same layout on every run.
bool Send(SDL_Event& event) {
    const SDL_Rect screen = {0, 0, 1024, 768};
    return uiEventMenuStack(&event, &screen);
}

// Performs one step. Cases that break have filled in the event and reach Send at the end; cases
// that return have called the interface directly and send nothing. Each step uses up at least the
// op byte, which bounds the caller's loop.
void Step(CReader& in) {
    SDL_Event event;
    // Fields a case leaves unset must read as 0, and the typed text relies on this for its
    // terminator.
    SDL_zero(event);
    const uint8_t op = in.Byte();
    // Only the low four bits choose the case: 0x13 is 19, and 19 % 16 = 3, a key press.
    switch (op % 16) {
    case 0:
        event.type = SDL_MOUSEMOTION;
        event.motion.x = in.Coordinate();
        event.motion.y = in.Coordinate();
        break;
    case 1:
    case 2:
        event.type = op % 16 == 1 ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        // Button numbers run from 1 to 5 and click counts from 1 to 3, so double and triple clicks
        // arrive without a timed sequence of presses.
        event.button.button = static_cast<uint8_t>(1 + in.Byte() % 5);
        event.button.clicks = static_cast<uint8_t>(1 + in.Byte() % 3);
        event.button.x = in.Coordinate();
        event.button.y = in.Coordinate();
        break;
    case 3:
    case 4:
        event.type = op % 16 == 3 ? SDL_KEYDOWN : SDL_KEYUP;
        event.key.keysym.sym = KEYS[in.Byte() % (sizeof KEYS / sizeof KEYS[0])];
        // An odd byte sets Ctrl and Alt together; neither is ever sent alone.
        event.key.keysym.mod = static_cast<uint16_t>(in.Byte() % 2 == 0 ? 0 : KMOD_CTRL | KMOD_ALT);
        break;
    case 5: {
        event.type = SDL_TEXTINPUT;
        // At most four bytes, well inside SDL's text array. Setting the low bit of each keeps a 0
        // byte from ending the text early (0 becomes 1), but the result need not be valid UTF-8.
        const size_t length = in.Byte() % 5;
        for (size_t i = 0; i < length; ++i)
            event.text.text[i] = static_cast<char>(in.Byte() | 1);
        break;
    }
    case 6:
        event.type = SDL_QUORIN_MENU_FRAME_EVENT;
        break;
    case 7:
        uiPop(in.Byte() % 2 == 0 ? nullptr : "POP");
        return;
    case 8:
        uiPush(in.Byte() % 2 == 0 ? "POP" : "MAIN");
        return;
    case 9: {
        const char* name = in.Byte() % 2 == 0 ? "T" : "S";
        // Instance ids stay within 0..2, here and in the removal below, so that short inputs often
        // reuse an id or remove one that was made earlier.
        uiCreateFromTemplate(CString(name), CPoint(in.Coordinate(), in.Coordinate()), in.Byte() % 3, 0, 0);
        return;
    }
    case 10: {
        const char* name = in.Byte() % 2 == 0 ? "T" : "S";
        uiRemoveFromTemplate(CString(name), in.Byte() % 3);
        return;
    }
    case 11:
        event.type = SDL_MOUSEWHEEL;
        // The signed cast gives both directions: 0xFF becomes -1, and the range is -128..127.
        event.wheel.y = static_cast<int8_t>(in.Byte());
        break;
    case 12:
        uiKillCapture();
        return;
    case 13:
        if (uiItem* list = uiLookupItem("L")) {
            const SDL_Rect area = uiItemScreenRect(list, 0, 0);
            uiDrawListRows(list, area, area, 255, list->menu);
        }
        return;
    case 14: {
        static const char* const CHUNKS[] = {"Vantorix_StartItemCapture('Ok')",
                                             "Vantorix_StopItemCapture()",
                                             "Vantorix_FocusTextEdit('E')",
                                             "Vantorix_SetOverlay('OVER')",
                                             "Vantorix_ScrollLists(-1)",
                                             "steps = 0",
                                             "steps = 1",
                                             "steps = 7"};
        // A failed chunk leaves its error message on the Lua stack; popping it keeps the stack
        // level over thousands of steps. The chunks return nothing, so success needs no pop. The
        // steps chunks change the global that the slider's settings read.
        if (luaL_dostring(g_lua, CHUNKS[in.Byte() % 8]) != LUA_OK) lua_pop(g_lua, 1);
        return;
    }
    default:
        event.type = quEventTypeShowGameMessage();
        event.user.code = in.Byte();
        break;
    }
    Send(event);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool once = [] {
        SDL_LogSetOutputFunction(limitedlua::Quiet, nullptr);
        g_pfnUiMessageBox = limitedlua::NoBox;
        return true;
    }();
    (void)once;
    // With at least one byte used per step, this also caps a run at 4096 steps.
    if (size > INPUT_LIMIT) size = INPUT_LIMIT;

    lua_State* L = limitedlua::NewState();
    if (L == nullptr) return 0;
    // Set before the steps run, since Step runs its chunks through this global.
    g_lua = L;
    uiLoadFunctions();
    luaL_dostring(L, "fontcolors = { ['1'] = 'FF00FF00' } styles = {} listMetaInfo = {} steps = 5 "
                     "function getUiString(key) return key end function initMessageBox() end");
    lua_settop(L, 0);
    // The size leaves out the literal's terminating zero.
    uiLoadMenuText(MENUS, static_cast<int>(sizeof MENUS - 1));
    uiPush("MAIN");

    CReader in(data, size);
    while (in.More())
        Step(in);

    uint64_t sum = static_cast<uint64_t>(uiGetMenuStackCount()) + (capture.item != nullptr ? 1 : 0) +
                   (mouseOver != nullptr ? 2 : 0) + (draggable.callback != nullptr ? 4 : 0) + tooltip.text.size() +
                   static_cast<uint64_t>(lastMouseUiPos.x);
    if (uiItem* list = uiLookupItem("L")) sum += static_cast<uint64_t>(list->scroll.offset + list->list.selectedRow);
    s_sink = s_sink + sum;

    // Text input is SDL state, not part of the Lua state, so it would otherwise stay on into the
    // next input.
    if (SDL_IsTextInputActive()) SDL_StopTextInput();
    // The interface's globals outlive this call, so they are reset while the Lua state is still
    // open; g_lua is cleared last so that it does not keep pointing at a closed state.
    uiResetForTests();
    lua_close(L);
    g_lua = nullptr;
    return 0;
}
