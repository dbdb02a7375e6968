/*
 * Keeps the stack of open menus, with one overlay and one background menu held beside it, and runs
 * each menu's open and close Lua as it comes and goes. A push prepares the pointer and the scroll
 * offsets, stores the menu and then runs its open event; a pop by way of uiPop ends the input the
 * menu holds, takes it off and then runs its close event. clearMenus wipes the shared menu table
 * and the stack together, so a reload that keeps the open menus calls saveMenuStack before it and
 * restoreMenuStack once the menus are defined again. The remaining functions translate item texts
 * and run Lua resources, showing their errors.
 */
#include "ui/ui.h"

#include <SDL.h>

#include <cstring>
#include <set>
#include <string>

#include <lua.hpp>

#include "app/Quorin.h"
#include "app/QuorinLua.h"
#include "app/ckorvanquorin.h"
#include "core/QuDataTypes.h"
#include "core/QuDimm.h"
#include "core/QuResText.h"
#include "core/QuUtil.h"
#include "ui/uiDraw.h"
#include "ui/uiEdit.h"
#include "ui/uiEditor.h"
#include "ui/uiInput.h"
#include "ui/uiMenu.h"
#include "ui/uiParse.h"
#include "ui/uislicedrect.h"
#include "ui/vancursor.h"
#include "video/QuVideo.h"

uiMenu* g_overlayMenu = nullptr;
uiMenu* g_backgroundMenu = nullptr;
// uiShowErrorBox calls through this pointer, so the box can be replaced, or turned off by setting
// it to null.
int (*g_pfnUiMessageBox)(Uint32, const char*, const char*, SDL_Window*) = SDL_ShowSimpleMessageBox;

namespace {

const int TYPE_LUA = 1033;

// Only the entries below nextStackMenuIdx count, the top being at nextStackMenuIdx - 1. A pop
// lowers the index and leaves the old pointer behind, so read the array through the index or
// getStackMenu.
uiMenu* menuStack[MAX_STACK_MENUS];
int nextStackMenuIdx = 0;
bool hidden = false;
// The names uiPush found no menu for since the menu table was last cleared.
std::set<std::string> reportedMissingMenus;

bool IsModal(uiMenu* menu) { return menu != nullptr && menu->modal != nullptr && uiVariantAsInt(menu->modal) != 0; }

// The capture, drag and hover that belong to menu end before it leaves the stack (step 3 of a
// pop): a capture ends with its hovered item's exit action, the others without a word.
void ReleaseMenuInput(uiMenu* menu) {
    if (menu == nullptr) return;
    // A capture can belong to the menu in two ways: directly, or through an item of the menu. One
    // without a callback is not active.
    if (capture.callback != nullptr &&
        (capture.menu == menu || (capture.item != nullptr && capture.item->menu == menu))) {
        uiKillCapture();
        return;
    }
    uiForgetMenu(menu);
}

// The text Lua's getUiString gives for the key; empty when there is no Lua state, the call fails
// or the result is neither a string nor a number.
std::string Translate(const char* key) {
    lua_State* L = g_lua;
    if (L == nullptr) return std::string();
    lua_pushcfunction(L, uiLuaTraceback);
    const int handler = lua_gettop(L);
    lua_getglobal(L, "getUiString");
    lua_pushstring(L, key);
    std::string text;
    if (lua_pcall(L, 1, 1, handler) == LUA_OK && (lua_type(L, -1) == LUA_TSTRING || lua_type(L, -1) == LUA_TNUMBER)) {
        size_t length = 0;
        const char* result = lua_tolstring(L, -1, &length);
        // Copied while the value is still on the Lua stack, as Lua may free the string once it is
        // popped.
        text.assign(result, length);
    }
    // Drops the handler and whatever the call left above it, result or error: with 3 values on
    // entry the handler is at 4 and the top returns to 3.
    lua_settop(L, handler - 1);
    return text;
}

} // namespace

// --- The stack ------------------------------------------------------------------------------

int uiPush(const char* name) {
    uiMenu* menu = findMenu(name, 0, 0);
    if (menu == nullptr) {
        // A screen that asks for a missing menu every frame would otherwise flood the log; the
        // menus on the stack stay as they are.
        const std::string missing = name != nullptr ? name : "(null)";
        // insert reports true only for a name not yet in the set, so a repeated request fails
        // without a line.
        if (reportedMissingMenus.insert(missing).second)
            SDL_Log("ATTEMPT TO PUSH MENU THAT DOES NOT EXIST: %s", missing.c_str());
        return 0;
    }
    uiPushFoundMenu(menu);
    return 1;
}

void uiPushFoundMenu(uiMenu* menu) {
    if (menu == nullptr) return;
    // A modal menu has to be usable with the pointer, so the game's cursor, SDL's and the video
    // mode's flag are all set. The application or its video mode may be absent, hence the separate
    // tests.
    if (IsModal(menu)) {
        CKorvanQuorin* application = g_pKorvanQuorin;
        if (application != nullptr && application->m_pObjectCursor != nullptr)
            application->m_pObjectCursor->SetCursor(0, 1, -1);
        SDL_ShowCursor(1);
        if (application != nullptr && application->GetVidMode() != nullptr)
            application->GetVidMode()->m_bPointerVisible = 1;
    }
    // Done before the push because the push runs the open event: an offset set by that script
    // would otherwise be put back to 0.
    uiResetScrollPosition(menu);
    uiPushMenu(menu);
}

void uiPushMenu(uiMenu* menu) {
    // A full stack ignores the push, and the open event does not run either.
    if (menu == nullptr || nextStackMenuIdx >= MAX_STACK_MENUS) return;
    menuStack[nextStackMenuIdx++] = menu;
    // A tooltip of the menu below would otherwise stay over the new one until the pointer moves.
    uiClearTooltip();
    // Last, when the menu already counts as the top: a script that pushes another menu here puts
    // it above this one.
    uiMenuOpenEvent(menu);
}

// A null name pops the top menu, whichever it is. The result is 1 when a menu was popped and 0
// when the stack was empty or the name was not found.
int uiPop(const char* name) {
    if (name == nullptr) {
        if (nextStackMenuIdx == 0) return 0;
        // Before the pop, while the menu is still on the stack, since ending a capture can run an
        // item's exit action.
        ReleaseMenuInput(menuStack[nextStackMenuIdx - 1]);
        uiClearTooltip();
        uiPopTopMenu();
        return 1;
    }
    if (uiIsMenuOnStack(CString(name)) == 0) return 0;
    uiMenu* menu = findMenu(name, 0, 0);
    if (menu == nullptr) {
        SDL_Log("ATTEMPT TO POP %s NOT ON THE STACK\n", name);
        return 0;
    }
    uiPopFoundMenu(menu);
    return 1;
}

void uiPopFoundMenu(uiMenu* menu) {
    if (menu == nullptr) return;
    ReleaseMenuInput(menu);
    uiClearTooltip();
    uiPopMenu(menu);
}

// Removes every occurrence of the menu and closes the gaps in place, keeping the order of the
// others: popping A from A, B, A, C leaves B, C. The close event runs once, after the stack is
// settled, so its script sees the new top.
void uiPopMenu(uiMenu* menu) {
    int kept = 0;
    for (int i = 0; i < nextStackMenuIdx; ++i) {
        if (menuStack[i] != menu) menuStack[kept++] = menuStack[i];
    }
    nextStackMenuIdx = kept;
    uiMenuCloseEvent(menu);
}

// Ends no capture, hover or tooltip by itself; uiPop does that before it calls here.
void uiPopTopMenu() {
    if (nextStackMenuIdx <= 0) {
        nextStackMenuIdx = 0;
        return;
    }
    // The index drops before the close event, so a menu pushed by that script takes the freed
    // place and stays.
    uiMenu* menu = menuStack[--nextStackMenuIdx];
    uiMenuCloseEvent(menu);
}

void uiPushDialog(int /*unused*/, uint32_t text) {
    if (g_lua != nullptr) {
        // Set before the push, so that the menu's open event can already read it.
        lua_pushinteger(g_lua, static_cast<lua_Integer>(text));
        lua_setglobal(g_lua, "TEXT_popup_info");
    }
    uiPush("POPUP_INFO");
}

int uiIsMenuOnStack(const CString& name) {
    for (int i = 0; i < nextStackMenuIdx; ++i) {
        const char* stacked = menuStack[i]->name;
        if (stacked != nullptr && strcmp(stacked, name) == 0) return 1;
    }
    return 0;
}

// 0 stands both for an empty stack and for a single menu; uiGetMenuStackCount tells them apart,
// and getStackMenu(0) is null when the stack is empty.
int getMenuStackTop() { return nextStackMenuIdx > 0 ? nextStackMenuIdx - 1 : 0; }

uiMenu* getStackMenu(int index) { return index >= 0 && index < nextStackMenuIdx ? menuStack[index] : nullptr; }

int uiGetMenuStackCount() { return nextStackMenuIdx; }

// Only the top menu decides: a modal menu with a non-modal one above it does not count.
bool popupActive() { return nextStackMenuIdx > 0 && IsModal(menuStack[nextStackMenuIdx - 1]); }

// --- Overlay and background -------------------------------------------------------------------

const char* uiGetOverlayMenu() { return g_overlayMenu != nullptr ? g_overlayMenu->name : nullptr; }

// Sets the pointer alone, with no events and no release of input; uiChangeOverlayMenu is the full
// exchange.
void uiSetOverlayMenu(uiMenu* menu) { g_overlayMenu = menu; }

void uiSetBackgroundMenu(uiMenu* menu) { g_backgroundMenu = menu; }

void uiChangeOverlayMenu(uiMenu* menu) {
    // The menu leaving takes its capture and hover along: no event reaches them any more.
    if (g_overlayMenu != menu) uiForgetMenu(g_overlayMenu);
    // The old menu's close event still finds it as the overlay, and the new one's open event finds
    // the new one. Passing the current overlay closes and reopens it, and it keeps its input.
    uiMenuCloseEvent(g_overlayMenu);
    g_overlayMenu = menu;
    uiMenuOpenEvent(menu);
}

void uiChangeBackgroundMenu(uiMenu* menu) {
    uiMenuCloseEvent(g_backgroundMenu);
    g_backgroundMenu = menu;
    uiMenuOpenEvent(menu);
}

// --- Events of menus ------------------------------------------------------------------------

void uiMenuOpenEvent(uiMenu* menu) {
    if (menu != nullptr && menu->onOpen != 0) uiExecLua(menu->onOpen);
}

void uiMenuCloseEvent(uiMenu* menu) {
    if (menu != nullptr && menu->onClose != 0) uiExecLua(menu->onClose);
}

// Runs the events of a menu without touching the stack; an unknown menu is ignored.
void uiSetMenuActive(const char* name, int panel, int state, bool active) {
    uiMenu* menu = findMenu(name, panel, state);
    if (menu == nullptr) return;
    if (!active) {
        uiMenuCloseEvent(menu);
        return;
    }
    uiResetScrollPosition(menu);
    uiMenuOpenEvent(menu);
}

void uiResetScrollPosition(uiMenu* menu) {
    if (menu == nullptr) return;
    for (uiItem* item = menu->items; item != nullptr; item = item->next) {
        if (item->scrollbar.skipReset == 0) item->scroll.offset = 0;
    }
}

void uiSetHidden(bool hide) { hidden = hide; }

bool uiIsHidden() { return hidden; }

// --- Reloading --------------------------------------------------------------------------------

void saveMenuStack() {
    lua_State* L = g_lua;
    if (L == nullptr) return;
    // Names, states and panels are saved, not pointers, because clearMenus wipes what the pointers
    // refer to. The bottom menu becomes entry 1, as Lua arrays start there, and the top one the
    // last.
    lua_newtable(L);
    for (int i = 0; i < nextStackMenuIdx; ++i) {
        const uiMenu* menu = menuStack[i];
        lua_newtable(L);
        lua_pushstring(L, menu->name != nullptr ? menu->name : "");
        lua_setfield(L, -2, "name");
        lua_pushinteger(L, menu->state);
        lua_setfield(L, -2, "state");
        lua_pushinteger(L, menu->panel);
        lua_setfield(L, -2, "panel");
        lua_rawseti(L, -2, i + 1);
    }
    lua_setglobal(L, "uiMenuStack");
}

// Empties the stack without running close events.
void clearMenus() {
    std::memset(menus, 0, sizeof menus);
    reportedMissingMenus.clear(); // the next menu text may name them again, or have them
    menuCount = 0;
    for (uiMenu*& entry : menuStack)
        entry = nullptr;
    nextStackMenuIdx = 0;
    g_overlayMenu = nullptr;
    g_backgroundMenu = nullptr;
    if (uiTextEditHasFocus()) SDL_StopTextInput();
    // Capture, drag and hover may point at menus or items that are going, so they are reset
    // outright and no exit action runs.
    capture = uiCapture{};
    draggable = uiDraggable{};
    mouseOver = nullptr;
    editUndoItem = nullptr; // the items it could name are going
    uiClearTooltip();
    uiForgetForcedTooltips(nullptr);
    transition = uiTransition{};
    uiParseResetAccumulators();
}

void restoreMenuStack() {
    lua_State* L = g_lua;
    if (L == nullptr) return;
    lua_getglobal(L, "uiMenuStack");
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        return;
    }
    const int count = static_cast<int>(lua_rawlen(L, -1));
    // Goes from the bottom up to keep the order, and stops when the stack is full. No open event
    // runs for a restored menu.
    for (int i = 1; i <= count && nextStackMenuIdx < MAX_STACK_MENUS; ++i) {
        lua_rawgeti(L, -1, i);
        if (lua_istable(L, -1)) {
            lua_getfield(L, -1, "name");
            lua_getfield(L, -2, "panel");
            lua_getfield(L, -3, "state");
            // The three fields lie above the entry's table, name lowest at -3. The name pointer
            // belongs to Lua, so both lookups come before the pop.
            const char* name = lua_type(L, -3) == LUA_TSTRING ? lua_tostring(L, -3) : nullptr;
            const int panel = quLuaToInt32(L, -2);
            const int state = quLuaToInt32(L, -1);
            uiMenu* menu = findMenu(name, panel, state);
            // When the saved state no longer exists, the search is repeated with state -1. A menu
            // found by neither is left out and those above move down: A, B, C without B becomes A,
            // C.
            if (menu == nullptr) menu = findMenu(name, panel, -1);
            if (menu != nullptr) menuStack[nextStackMenuIdx++] = menu;
            lua_pop(L, 3);
        }
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
}

void retranslateTextEntries(uiMenu* menu) {
    if (menu == nullptr) return;
    for (uiItem* item = menu->items; item != nullptr; item = item->next) {
        // A text without a key was not made from a translation and keeps its value.
        if (item->text.key == nullptr) continue;
        item->text.value = uiNewStringVariant(Translate(item->text.key).c_str());
    }
}

void retranslateMenus() {
    for (int i = 0; i < menuCount; ++i)
        retranslateTextEntries(&menus[i]);
}

// --- Lua resources ----------------------------------------------------------------------------

void uiShowErrorBox(const char* title, const char* text) {
    if (g_pfnUiMessageBox != nullptr)
        g_pfnUiMessageBox(SDL_MESSAGEBOX_ERROR, title != nullptr ? title : "", text != nullptr ? text : "", nullptr);
}

void uiDoFile(const char* name) {
    lua_State* L = g_lua;
    if (L == nullptr || name == nullptr) {
        return;
    }
    CRes* res = dimmGetResObject(CResRef(name), TYPE_LUA, false);
    if (res == nullptr) {
        return;
    }
    // Demand comes first, as it supplies the data that the text and its length are read from.
    const char* text = static_cast<const char*>(res->Demand());
    size_t length = res->m_nSize;
    // A text resource holds the unscrambled text; a plain object only its stored bytes.
    if (auto* resText = dynamic_cast<CResText*>(res); resText != nullptr && text != nullptr) {
        text = resText->m_text;
        length = static_cast<size_t>(resText->m_text.GetLength());
    }
    if (text != nullptr) {
        CString chunkName(va("%s.lua", name));
        if (quLoadLuaText(L, text, length, chunkName) != LUA_OK) {
            const char* message = lua_tostring(L, -1);
            SDL_Log("Err: %s", message != nullptr ? message : "(no message)");
            uiShowErrorBox(CQuorin::m_sGameName, message != nullptr ? message : "");
        } else if (quPCallLimited(L, 0, 0, chunkName) != LUA_OK) {
            // The file may be one of the user's override folder: it has the user's budget.
            const char* message = lua_tostring(L, -1);
            SDL_Log("Error [%s] in %s", message != nullptr ? message : "(no message)",
                    static_cast<const char*>(chunkName));
            uiShowErrorBox(CQuorin::m_sGameName, message != nullptr ? message : "");
        }
    }
    // Released only after the chunk is loaded, since text points into the resource; a resource
    // without text is released as well.
    dimmDump(res);
}

void uiShowMessageBox(int code) {
    if (g_lua == nullptr) return;
    const char* chunk = va("initMessageBox(%d)", code);
    quRunEngineChunk(g_lua, chunk, std::strlen(chunk), "initMessageBox", 0, "Err: ");
}
