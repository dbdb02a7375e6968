/*
 * Takes input events through the open menus until one consumes them: the overlay menu first, then
 * the stack from its top. Within a menu an event passes hover and developer keys, the running
 * capture, named keys and the slot drag before it can scroll, start a new press or close the menu.
 * A press starts a capture, a callback in one shared record that gets its menu's later events
 * until it ends. Item actions are Lua and may end captures or free items, so shared records are
 * often updated before an action runs, and the forget functions drop pointers to items that go
 * away.
 */
#include "ui/uiInput.h"

#include <strings.h>

#include <algorithm>
#include <climits>
#include <cstring>

#include <lua.hpp>

#include "app/Quorin.h"
#include "app/QuorinLua.h"
#include "app/ckorvanengine.h"
#include "app/ckorvanquorin.h"
#include "core/QuUtil.h"
#include "game/vangame.h"
#include "screens/vanscreenworld.h"
#include "screens/vanscreenworldmap.h"
#include "ui/ui.h"
#include "ui/uiDraw.h"
#include "ui/uiEdit.h"
#include "ui/uiEditor.h"
#include "ui/uiList.h"
#include "ui/uiMenu.h"
#include "ui/uislicedrect.h"
#include "ui/vancursor.h"
#include "video/QuVideo.h"

// One record serves all menus, so a single capture runs at a time. An item can be recorded without
// a callback; OfferToCapture then passes events on.
uiCapture capture = {};
uiDraggable draggable = {};
// The item whose enter action has run and whose exit action is still due. An item without an enter
// action is not put here.
uiItem* mouseOver = nullptr;
uiTooltip tooltip = {};
// The point of the last press, kept so that the on-screen keyboard step in eventMenu can tell how
// far to scroll.
SDL_Point lastMouseUiPos = {0, 0};
bool fingerDown = false;
bool keyCaptureMode = false;

namespace {

// The scroll of one wheel notch, in pixels.
constexpr int WHEEL_NOTCH = 60;
// A held button's update ticks before its hold action repeats.
constexpr int HOLD_TICKS = 20;

int SaturatedInt(long long value) { return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX)); }

CKorvanQuorin* Application() { return g_pKorvanQuorin; }

bool WorldScreenActive() {
    CKorvanQuorin* application = Application();
    // The null test on the world screen matters: with no active engine either, two null pointers
    // would compare equal.
    return application != nullptr && application->m_pEngineWorld != nullptr &&
           application->m_pActiveEngine == static_cast<CWarp*>(application->m_pEngineWorld);
}

bool Enabled(const uiItem* item) {
    // Reference 0 means no condition, so the item is enabled. Otherwise its Lua condition runs on
    // each call, which is why the searches test rectangle or name first.
    if (item->enabled == 0) return true;
    uiPublishInstanceId(item);
    return uiExecLuaInt(item->enabled) != 0;
}

bool MenuEnabled(const uiMenu* menu) { return menu->enabled == 0 || uiExecLuaInt(menu->enabled) != 0; }

bool Clickable(const uiItem* item) { return item->clickable == nullptr || uiVariantAsInt(item->clickable) != 0; }

void RunItemAction(const uiItem* item, int ref) {
    if (ref == 0) return;
    uiPublishInstanceId(item);
    uiExecLua(ref);
}

void SetLuaInteger(const char* name, long long value) {
    if (g_lua == nullptr) return;
    lua_pushinteger(g_lua, static_cast<lua_Integer>(value));
    lua_setglobal(g_lua, name);
}

// Runs a chunk of Lua built by the engine; errors are logged and dropped.
void RunChunk(const std::string& chunk) {
    lua_State* L = g_lua;
    if (L == nullptr) return;
    quRunEngineChunk(L, chunk.data(), chunk.size(), chunk.c_str(), 0, "Err: ");
}

bool IsRelease(uint32_t type) {
    return type == SDL_MOUSEBUTTONUP || type == SDL_FINGERUP || type == SDL_TAP || type == SDL_DOUBLETAP ||
           type == SDL_LONGTAP;
}

bool TouchUI() { return g_pQuorin != nullptr && g_pQuorin->IsTouchUI(); }

// The first enabled item with a simple-drop action under point, the menus placed on the
// whole interface without their offsets; null for none.
uiItem* SimpleDropTarget(const SDL_Point& point) {
    const SDL_Rect screen = {0, 0, CVidMode::SCREENWIDTH, CVidMode::SCREENHEIGHT};
    // The menu on top is searched first, and the first match in item order wins, while
    // lastItemUnderPoint takes the last one.
    for (int i = uiGetMenuStackCount() - 1; i >= 0; --i) {
        uiMenu* menu = getStackMenu(i);
        if (menu == nullptr) continue;
        const SDL_Point origin = uiMenuOrigin(menu, screen, false);
        for (uiItem* item = menu->items; item != nullptr; item = item->next) {
            if (item->actions.simpleDrop == 0) continue;
            if (!uiRectContains(uiItemScreenRect(item, origin.x, origin.y), point) || !uiIsItem(item)) continue;
            if (Enabled(item)) return item;
        }
    }
    return nullptr;
}

void ShowGameMessage(const SDL_Event* event) {
    const int code = event->user.code;
    SDL_Log("code = %d", code);
    uiShowMessageBox(code);
}

// Hands an event to the menu's running capture; true when consumed.
bool OfferToCapture(uiMenu* menu, const SDL_Rect* origin, SDL_Event* event) {
    if (capture.callback == nullptr || capture.menu != menu) return false;
    return capture.callback(menu, origin, event);
}

// Step 6 of a menu's handling: the pointer moved.
void Hover(uiMenu* menu, const SDL_Rect* rect, const SDL_Rect* origin, const SDL_Point& point) {
    // Each motion starts the tooltip wait again: the timer goes back to 0 and a shown text is
    // hidden.
    tooltip.position = point;
    tooltip.timer = 0;
    tooltip.visible = false;
    tooltip.text.clear();
    if (editing) uiEditorHover(menu, rect, point);
    // An item of another menu holds the hover, and that menu runs its exit action when it gets the
    // motion itself. Until then no item here can take the hover.
    if (mouseOver != nullptr && mouseOver->menu != menu) return;
    if (mouseOver != nullptr) {
        uiItem* hovered = mouseOver;
        if (hovered->type == uiItem::LIST && g_lua != nullptr) {
            // The rows of a list are not items of their own, so a change of row runs the list's
            // enter action again. The last row is kept in the Lua global mouseoverRow; a value
            // that is not a number counts as a change.
            const int row = GetListRowAtPoint(point, hovered, origin);
            lua_getglobal(g_lua, "mouseoverRow");
            const bool same = lua_type(g_lua, -1) == LUA_TNUMBER && quLuaToInt32(g_lua, -1) == row;
            lua_pop(g_lua, 1);
            if (!same) {
                SetLuaInteger("mouseoverRow", row);
                RunItemAction(hovered, hovered->actions.enter);
            }
        }
        if (mouseOver != hovered) return; // the enter action moved the hover elsewhere
        // While the pointer stays on the hovered item the search below is skipped, so an item
        // overlapping it gets no enter action until the pointer has left.
        if (uiRectContains(uiItemScreenRect(hovered, origin->x, origin->y), point)) return;
        // Cleared first, so that an exit action leading to uiKillCapture is not run a second time
        // from there.
        mouseOver = nullptr;
        RunItemAction(hovered, hovered->actions.exit);
    }
    uiItem* item = lastItemUnderPoint(menu->items, origin, point);
    if (item != nullptr && item->actions.enter != 0 && Clickable(item)) {
        if (item->type == uiItem::LIST) SetLuaInteger("mouseoverRow", GetListRowAtPoint(point, item, origin));
        mouseOver = item;
        RunItemAction(item, item->actions.enter);
    }
}

// Step 7: keys for the key-binding dialog and the developer keys. True when consumed.
bool DeveloperKeys(uiMenu* menu, SDL_Event* event) {
    if (keyCaptureMode && event->type == SDL_KEYDOWN) {
        const SDL_Keycode key = event->key.keysym.sym;
        // The flag goes down before setKey runs, so the Lua code can ask for another key.
        keyCaptureMode = false;
        // Codes 33 to 126 are passed as they are, anything else as 0: the A key gives setKey(97),
        // while space, 32, and the function keys give setKey(0).
        RunChunk(va("setKey(%d)", key >= 33 && key <= 126 ? static_cast<int>(key) : 0));
        return true;
    }
    if (event->type != SDL_KEYUP || !uiEditModeAllowed()) return false;
    if (event->key.keysym.sym == SDLK_F5) {
        uiRefreshMenu();
        return true;
    }
    return uiEditorKey(menu, event);
}

// Step 12: a press on an item of the menu. True when consumed.
bool Press(uiMenu* menu, const SDL_Rect* origin, const SDL_Point& point, SDL_Event* event) {
    lastMouseUiPos = point;
    uiItem* item = lastItemUnderPoint(menu->items, origin, point);
    if (item == nullptr) return false;
    uiPublishInstanceId(item);
    if (editing) {
        uiEditorPress(menu, origin, point, item);
        return true;
    }
    const uint32_t type = event->type;
    // A finger sliding over an item is consumed and does nothing more; without this it would start
    // a capture on the items it crosses.
    if (type == SDL_FINGERMOTION) return true;
    // Handles and buttons take the finger at once, and a held button can then count towards its
    // hold action. Other items wait for a tap gesture.
    if (type == SDL_FINGERDOWN && item->type != uiItem::HANDLE && item->type != uiItem::BUTTON) return true;
    // While a slot drag is running, a press on an item with a drag action starts no capture, so
    // that the two drags do not mix.
    const bool dragBlocks = draggable.callback != nullptr && item->actions.drag != 0;
    const SDL_Rect area = uiItemScreenRect(item, origin->x, origin->y);
    auto start = [&](SDL_Event* press) {
        startItemCapture(item, origin, point, &area, press);
        // startItemCapture may leave the record to another item, as with a button that cannot be
        // clicked, so the menu is set just when this item took it.
        if (capture.item == item) capture.menu = menu;
    };
    if (item->type == uiItem::SLOT) {
        if (draggable.callback == nullptr) {
            // With the touch interface a plain mouse press on a slot starts no drag; a tap or
            // double tap does. A long tap starts the right-button form below.
            if (!TouchUI() || type == SDL_TAP || type == SDL_DOUBLETAP) {
                // An action answering 0 leaves the press to the rest of the menu.
                if (!startDraggableCapture(item, origin, point, event)) return false;
                if (draggable.callback != nullptr) draggable.menu = menu;
            } else if (type == SDL_LONGTAP) {
                // The record is filled completely before the callback is handed the long tap, so
                // that the slot and its menu are already in place.
                draggable = uiDraggable{};
                draggable.item = item;
                draggable.menu = menu;
                draggable.callback = continueDraggableRmbCapture;
                draggable.callback(menu, origin, event);
            }
        }
    } else if (!dragBlocks) {
        if (type == SDL_LONGTAP) {
            // A long press is a right click at the point.
            SDL_Event down;
            SDL_zero(down);
            down.type = SDL_MOUSEBUTTONDOWN;
            down.button.button = SDL_BUTTON_RIGHT;
            down.button.clicks = 1;
            down.button.x = point.x;
            down.button.y = point.y;
            // With the touch interface the right-click action runs directly. Otherwise a press and
            // a release are made up, so that the item's own capture carries out the click.
            if (TouchUI()) {
                pushButton(item, 3, 1);
            } else {
                start(&down);
                if (capture.item == item && capture.callback != nullptr) {
                    SDL_Event up = down;
                    up.type = SDL_MOUSEBUTTONUP;
                    capture.callback(menu, origin, &up);
                }
            }
        } else {
            start(event);
            // A double tap also counts as a release, so the capture just started gets the same
            // event and can complete the click.
            if (type == SDL_DOUBLETAP && capture.item == item && capture.callback != nullptr)
                capture.callback(menu, origin, event);
        }
    }
    CKorvanQuorin* application = Application();
    const bool worldMapActive = application != nullptr && application->m_pEngineWorldMap != nullptr &&
                                application->m_pActiveEngine == static_cast<CWarp*>(application->m_pEngineWorldMap);
    // While the world map screen is active, a press on this menu's items is handled but left
    // unconsumed, so that it can go on to others.
    if (menu->name != nullptr && strcmp(menu->name, "WORLD_MAP") == 0) return !worldMapActive;
    return true;
}

bool IsPress(const SDL_Event* event) {
    switch (event->type) {
    case SDL_MOUSEBUTTONDOWN:
        return event->button.button != SDL_BUTTON_MIDDLE;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
        return true;
    default:
        return event->type == SDL_TAP || event->type == SDL_DOUBLETAP || event->type == SDL_LONGTAP;
    }
}

} // namespace

// --- Geometry ---------------------------------------------------------------------------------

namespace {

// Where a menu of size starts along one axis of the rectangle (start, length) by its alignment:
// 0 the start, 1 the far end, 2 the middle.
long long AlignAlong(int alignment, int start, int length, int size) {
    switch (alignment) {
    case 1:
        return static_cast<long long>(length) - size;
    case 2:
        return static_cast<long long>(length / 2) - size / 2;
    default:
        return start;
    }
}

} // namespace

SDL_Point uiMenuOrigin(const uiMenu* menu, const SDL_Rect& rect, bool withOffset) {
    long long x = AlignAlong(menu->align.horizontal, rect.x, rect.w, menu->size.width);
    long long y = AlignAlong(menu->align.vertical, rect.y, rect.h, menu->size.height);
    if (withOffset) {
        x += menu->offset.x;
        y += menu->offset.y;
    }
    return SDL_Point{SaturatedInt(x), SaturatedInt(y)};
}

SDL_Rect uiItemScreenRect(const uiItem* item, int originX, int originY) {
    return SDL_Rect{SaturatedInt(static_cast<long long>(item->area.x) + originX),
                    SaturatedInt(static_cast<long long>(item->area.y) + originY), item->area.w, item->area.h};
}

bool uiRectContains(const SDL_Rect& rect, const SDL_Point& point) {
    // The left and top edges belong to the rectangle, the right and bottom ones do not: x 5 with
    // width 10 holds 5 to 14. A width or height of 0 or less holds no point.
    return point.x >= rect.x && point.y >= rect.y &&
           static_cast<long long>(point.x) < static_cast<long long>(rect.x) + rect.w &&
           static_cast<long long>(point.y) < static_cast<long long>(rect.y) + rect.h;
}

void positionOfEvent(SDL_Point& point, const SDL_Event* event) {
    // Events without a position leave point as it was, so callers set it to 0, 0 first. Without a
    // video mode the window coordinates are used unchanged.
    CVidMode* mode = g_pQuorin != nullptr ? g_pQuorin->GetVidMode() : nullptr;
    auto convert = [mode](int x, int y) {
        const CPoint converted = mode != nullptr ? mode->mouseToScreen(x, y) : CPoint(x, y);
        return SDL_Point{converted.x, converted.y};
    };
    switch (event->type) {
    case SDL_MOUSEMOTION:
        point = convert(event->motion.x, event->motion.y);
        return;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        point = convert(event->button.x, event->button.y);
        return;
    case SDL_MOUSEWHEEL:
        if (g_pQuorin != nullptr) point = SDL_Point{g_pQuorin->m_ptMouse.x, g_pQuorin->m_ptMouse.y};
        return;
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
    case SDL_FINGERMOTION: {
        int width = CVidMode::SCREENWIDTH, height = CVidMode::SCREENHEIGHT;
        if (mode != nullptr && mode->GetWindow() != nullptr) SDL_GetWindowSize(mode->GetWindow(), &width, &height);
        // SDL gives finger positions as fractions of the window: 0.5 in a window 1280 wide is 640
        // before conversion. Values outside 0 to 1 are held at the window's border.
        const float x = std::clamp(event->tfinger.x, 0.0f, 1.0f) * static_cast<float>(width);
        const float y = std::clamp(event->tfinger.y, 0.0f, 1.0f) * static_cast<float>(height);
        point = convert(static_cast<int>(x), static_cast<int>(y));
        return;
    }
    default:
        break;
    }
    if (event->type == SDL_PAN) {
        if (g_pQuorin != nullptr) point = SDL_Point{g_pQuorin->m_ptMouse.x, g_pQuorin->m_ptMouse.y};
    } else if (event->type == SDL_TAP || event->type == SDL_DOUBLETAP || event->type == SDL_LONGTAP) {
        // The limit keeps the float within the range of int, as converting a larger value would be
        // undefined.
        const float x = std::clamp(event->mgesture.x, -1.0e9f, 1.0e9f);
        const float y = std::clamp(event->mgesture.y, -1.0e9f, 1.0e9f);
        point = convert(static_cast<int>(x), static_cast<int>(y));
    }
}

uiItem* lastItemUnderPoint(uiItem* items, const SDL_Rect* origin, const SDL_Point& point) {
    uiItem* found = nullptr;
    for (uiItem* item = items; item != nullptr; item = item->next) {
        if (!uiRectContains(uiItemScreenRect(item, origin->x, origin->y), point) || !uiIsItem(item)) continue;
        if (!Enabled(item)) continue;
        // An item that ignores events is passed over and does not hide an earlier one at the same
        // point. The last match in list order wins.
        if (item->ignoreEvents == 0) found = item;
    }
    return found;
}

bool isPointOverMenu(uiMenu* menu, const SDL_Point& point) {
    if (menu == nullptr || !MenuEnabled(menu)) return false;
    const SDL_Rect screen = {0, 0, CVidMode::SCREENWIDTH, CVidMode::SCREENHEIGHT};
    const SDL_Point origin = uiMenuOrigin(menu, screen, true);
    for (uiItem* item = menu->items; item != nullptr; item = item->next) {
        // Unlike lastItemUnderPoint this counts items that ignore events, so the menu covers the
        // point there too.
        if (uiRectContains(uiItemScreenRect(item, origin.x, origin.y), point) && uiIsItem(item) && Enabled(item))
            return true;
    }
    return false;
}

bool uiIsPointOverMenu(const SDL_Point& point) {
    if (uiIsHidden() && WorldScreenActive()) return false;
    for (int i = 0; i < uiGetMenuStackCount(); ++i) {
        if (isPointOverMenu(getStackMenu(i), point)) return true;
    }
    return isPointOverMenu(g_overlayMenu, point);
}

// --- Routing ----------------------------------------------------------------------------------

bool isSystemEvent(const SDL_Event* event) {
    switch (event->type) {
    case SDL_QUIT:
    case SDL_WINDOWEVENT:
    case SDL_MOUSEMOTION:
        return true;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        const SDL_Keycode key = event->key.keysym.sym;
        const uint16_t mod = event->key.keysym.mod;
        if (key == SDLK_PRINTSCREEN || key == SDLK_LCTRL || key == SDLK_RCTRL) return true;
        if ((key == SDLK_F4 || key == SDLK_RETURN) && (mod & KMOD_ALT) != 0) return true;
        return (key == SDLK_q || key == SDLK_f || key == SDLK_m || key == SDLK_h) && (mod & KMOD_GUI) != 0;
    }
    default:
        return false;
    }
}

bool eventMenu(uiMenu* menu, SDL_Event* event, const SDL_Rect* rect) {
    if (menu == nullptr || event == nullptr || rect == nullptr) return false;
    // 1. A disabled menu lets everything pass.
    if (!MenuEnabled(menu)) return false;
    // 2. Tab shows the tooltip under the pointer at once.
    if ((event->type == SDL_KEYDOWN || event->type == SDL_KEYUP) && event->key.keysym.sym == SDLK_TAB) {
        // The timer jumps to the configured delay, so the wait counts as over. The key is not
        // consumed here and goes on through the steps.
        if (CVanGame* game = Game()) tooltip.timer = static_cast<int32_t>(game->m_options.m_toolTips);
    }
    // 3. Where the menu stands and where the event happened.
    const SDL_Point origin = uiMenuOrigin(menu, *rect, true);
    const SDL_Rect originRect = {origin.x, origin.y, rect->w, rect->h};
    SDL_Point point = {0, 0};
    positionOfEvent(point, event);

    // 4. An on-screen keyboard covers part of the screen.
    if (event->type == quEventTypeUiCovered()) {
        CVidMode* mode = g_pQuorin != nullptr ? g_pQuorin->GetVidMode() : nullptr;
        const int visible = event->window.data1, full = event->window.data2;
        if (visible == 0) {
            if (mode != nullptr) mode->ScrollViewportUndoOverlay(0);
            return true;
        }
        if (capture.menu == menu && capture.item != nullptr && full > 0 && mode != nullptr) {
            const int height = mode->m_nViewportHeight;
            // With a viewport height of 600 and 400 of 800 visible, covered is 300. A press at 500
            // gives 500 - 300 + 30 = 230, and the view scrolls by that; one at 200 gives -70, so
            // nothing scrolls and the event goes on.
            const int covered =
                static_cast<int>(static_cast<double>(height) * (1.0 - static_cast<double>(visible) / full));
            const int amount = mode->uiToScreen(lastMouseUiPos.x, lastMouseUiPos.y).y - covered + covered / 10;
            if (amount > 0) {
                mode->ScrollViewportDueToOverlay(amount);
                return true;
            }
        }
    }

    // 5. Fingers go straight to the capture.
    const bool finger = event->type == SDL_FINGERDOWN || event->type == SDL_FINGERUP;
    if (finger) fingerDown = event->type == SDL_FINGERDOWN;

    if (!finger) {
        // 6. The pointer moved.
        if (event->type == SDL_MOUSEMOTION) Hover(menu, rect, &originRect, point);
        // 7. Key binding and developer keys.
        if (DeveloperKeys(menu, event)) return true;
    }

    // 8. The running capture.
    if (OfferToCapture(menu, &originRect, event)) return true;
    // 9. A key named like an item clicks it.
    if (onKeyActions(menu, event)) return true;
    // 10. The slot drag.
    if (draggable.callback != nullptr && draggable.menu == menu && draggable.callback(menu, &originRect, event))
        return true;
    // 11. The wheel and pans scroll the item under the pointer.
    if (event->type == SDL_MOUSEWHEEL || event->type == SDL_PAN) {
        // One notch is 60 pixels, so three notches give 180; a pan brings its own distance in
        // mgesture.y.
        const int amount = event->type == SDL_MOUSEWHEEL
                               ? SaturatedInt(static_cast<long long>(event->wheel.y) * WHEEL_NOTCH)
                               : static_cast<int>(std::clamp(event->mgesture.y, -1.0e9f, 1.0e9f));
        uiItem* item = lastItemUnderPoint(menu->items, &originRect, point);
        // A scroll bar takes precedence over a scroll action. An item with neither lets the wheel
        // pass on, as far as the modal rule in step 14.
        if (item != nullptr && item->scrollbar.name != nullptr) {
            scrollBarMove(item, static_cast<float>(amount));
            return true;
        }
        if (item != nullptr && item->actions.scroll != 0) {
            // scrollDirection holds the amount while the action runs and goes back to 0
            // afterwards, so later Lua code does not read an old scroll.
            SetLuaInteger("scrollDirection", amount);
            RunItemAction(item, item->actions.scroll);
            SetLuaInteger("scrollDirection", 0);
            return true;
        }
    }
    // 12. A press starts the capture of the item under it.
    if (IsPress(event) && Press(menu, &originRect, point, event)) return true;
    // 13. Escape closes the menu. The overlay menu is on no stack to close: offered every key first,
    // it kept Escape from every menu and screen of a session (whose chat line is an overlay).
    if (event->type == SDL_KEYDOWN && event->key.keysym.sym == SDLK_ESCAPE && menu->ignoreEsc == 0 &&
        uiGetMenuStackCount() > 0 && menu != g_overlayMenu) {
        uiPop(menu->name);
        return true;
    }
    // 14. A modal menu keeps everything but the system's events.
    if (menu->modal != nullptr && uiVariantAsInt(menu->modal) != 0 && !isSystemEvent(event)) return true;
    return false;
}

bool uiEventMenuStack(SDL_Event* event, const SDL_Rect* rect) {
    if (event == nullptr || rect == nullptr) return false;
    const uiPass pass;
    if (uiIsHidden() && WorldScreenActive()) return false;
    // Shown once, whichever menus are open, and nothing else is to be done with it.
    if (event->type == quEventTypeShowGameMessage()) {
        ShowGameMessage(event);
        return true;
    }
    if (g_overlayMenu != nullptr) {
        // A running transition swallows input. The test is repeated before each menu of the stack,
        // because a menu that did not consume the event may still have run Lua that started one.
        if (transition.state != 0) return true;
        if (eventMenu(g_overlayMenu, event, rect)) return true;
    }
    for (int i = uiGetMenuStackCount() - 1; i >= 0; --i) {
        if (transition.state != 0) return true;
        uiMenu* menu = getStackMenu(i);
        if (menu != nullptr && eventMenu(menu, event, rect)) return true;
    }
    return false;
}

bool uiEventMenu(const char* name, int panel, int state, SDL_Event* event, const SDL_Rect* rect) {
    if (event == nullptr) return false;
    const uiPass pass;
    // Here the message is shown and the event is still offered to the menu, while uiEventMenuStack
    // ends with it.
    if (event->type == quEventTypeShowGameMessage()) ShowGameMessage(event);
    uiMenu* menu = findMenu(name, panel, state);
    if (menu == nullptr) menu = findMenu(name, panel, -1);
    return eventMenu(menu, event, rect);
}

// --- Clicks and keys --------------------------------------------------------------------------

bool pushButton(uiItem* item, int button, int clicks) {
    if (item == nullptr) return false;
    bool applied = false;
    lua_State* L = g_lua;
    if (item->button.toggle != nullptr && L != nullptr) {
        lua_getglobal(L, item->button.toggle);
        // A nil, a string or 0 counts as off and becomes 1; another number becomes 0. The toggle
        // is done for whichever button was used and before the action, which therefore sees the
        // new value.
        const bool off = lua_type(L, -1) != LUA_TNUMBER || lua_tonumber(L, -1) == 0;
        lua_pop(L, 1);
        lua_pushinteger(L, off ? 1 : 0);
        lua_setglobal(L, item->button.toggle);
        applied = true;
    }
    if (item->highlightGroup != nullptr && L != nullptr) {
        lua_pushlightuserdata(L, item);
        lua_setglobal(L, item->highlightGroup);
        applied = true;
    }
    // Button 5 is what continueButtonCapture passes for a double tap. The double-click action
    // replaces the normal one; where an item has none, a double click runs the normal action.
    if (button == SDL_BUTTON_LEFT || button == 5) {
        uiPublishInstanceId(item);
        if ((button == 5 || clicks == 2) && item->actions.dbl != 0) {
            uiExecLua(item->actions.dbl);
            return true;
        }
        if (item->actions.action != 0) {
            uiExecLua(item->actions.action);
            if (item->type == uiItem::LIST) uiPlayClickSound(item, false);
            return true;
        }
        return applied;
    }
    if (button == SDL_BUTTON_RIGHT) {
        uiPublishInstanceId(item);
        if (item->actions.alt != 0) {
            uiExecLua(item->actions.alt);
            if (item->type == uiItem::LIST && (item->sound != nullptr || CQuorin::ENGINE_MODE != 2))
                uiPlayClickSound(item, true);
            return true;
        }
        return applied;
    }
    return applied;
}

bool checkOnKey(uiMenu* menu, const char* keyName) {
    // SDL gives an empty name for keys it does not know, and that must not match an item with an
    // empty name.
    if (menu == nullptr || keyName == nullptr || keyName[0] == 0) return false;
    for (uiItem* item = menu->items; item != nullptr; item = item->next) {
        if (item->name == nullptr || strcasecmp(item->name, keyName) != 0 || !uiIsItem(item)) continue;
        if (!Clickable(item) || !Enabled(item)) continue;
        pushButton(item, SDL_BUTTON_LEFT, 1);
        return true;
    }
    return false;
}

bool onKeyActions(uiMenu* menu, SDL_Event* event) {
    if (event->type != SDL_KEYDOWN) return false;
    return checkOnKey(menu, SDL_GetKeyName(event->key.keysym.sym));
}

// --- Captures ---------------------------------------------------------------------------------

void startItemCapture(uiItem* item, const SDL_Rect* origin, const SDL_Point& point, const SDL_Rect* itemArea,
                      SDL_Event* event) {
    if (item == nullptr || origin == nullptr) return;
    auto take = [&](uiCaptureCallback callback) {
        // Ending the old capture first lets a focused edit field finish its text. The record is
        // cleared by it, so the new values have to come after.
        uiEndCapture();
        capture.callback = callback;
        capture.start = point;
        capture.item = item;
        capture.menu = item->menu;
    };
    const bool mouse = event != nullptr && (event->type == SDL_MOUSEBUTTONDOWN || event->type == SDL_MOUSEBUTTONUP);
    switch (item->type) {
    case uiItem::TEXT:
        // The item goes in without a callback, because startScrollBarCapture may take the press
        // for the scroll bar; when it declines, the text capture is set.
        take(nullptr);
        if (item->actions.action != 0) uiSetCursorPressed(true);
        if (!startScrollBarCapture(item, origin, point)) capture.callback = continueTextCapture;
        break;
    case uiItem::BUTTON:
        item->button.pressed = 1;
        if (Clickable(item)) {
            take(continueButtonCapture);
            const bool mapNote = item->templateName != nullptr && strcmp(item->templateName, "TEMPLATE_mapnote") == 0;
            // Cursor and sound answer the press of a button that has an action, a toggle or the
            // map note template; one with just a hold or right-click action stays silent.
            if (item->actions.action != 0 || item->button.toggle != nullptr || mapNote) {
                uiSetCursorPressed(true);
                uiPlayClickSound(item, false);
            }
        }
        break;
    case uiItem::LIST:
        take(nullptr);
        if (!startScrollBarCapture(item, origin, point)) {
            capture.callback = continueListCapture;
            // The list gets the press directly, because eventMenu offers events to the running
            // capture before a press can start a new one.
            if (event != nullptr) continueListCapture(item->menu, origin, event);
        }
        break;
    case uiItem::EDIT:
        if (!(mouse && TouchUI())) startEditCapture(item, origin, point);
        break;
    case uiItem::SLIDER:
        take(continueSliderCapture);
        // setSlider works on capture.item, so the capture has to be taken first. The slider moves
        // to the pressed point at once.
        setSlider(point, origin->x);
        uiPlayClickSound(nullptr, false);
        break;
    case uiItem::HANDLE:
        take(continueHandleCapture);
        break;
    case uiItem::MAP: {
        const bool doubleClick =
            event != nullptr && ((event->type == SDL_MOUSEBUTTONDOWN && event->button.button == SDL_BUTTON_LEFT &&
                                  event->button.clicks == 2) ||
                                 event->type == SDL_DOUBLETAP);
        if (doubleClick && item->actions.dbl != 0) {
            RunItemAction(item, item->actions.dbl);
            break;
        }
        take(continueMapCapture);
        const int button = mouse ? event->button.button : 0;
        if (item->actions.action != 0 && (button == SDL_BUTTON_LEFT || button == SDL_BUTTON_RIGHT) &&
            itemArea != nullptr) {
            SetLuaInteger("eventXCoord", static_cast<long long>(point.x) - itemArea->x);
            SetLuaInteger("eventYCoord", static_cast<long long>(point.y) - itemArea->y);
            RunItemAction(item, item->actions.action);
        }
        break;
    }
    default: // labels, movies, slots, templates
        break;
    }
}

bool continueButtonCapture(uiMenu* /*menu*/, const SDL_Rect* origin, SDL_Event* event) {
    uiItem* item = capture.item;
    if (item == nullptr) return false;
    // The condition can change while the button is held; the click is then given up and the event
    // passes on.
    if (!Clickable(item)) {
        capture = uiCapture{};
        item->button.pressed = 0;
        return false;
    }
    const uint32_t type = event->type;
    if (IsRelease(type)) {
        // The capture is over before the action runs, so a capture that the action starts is not
        // wiped afterwards.
        capture = uiCapture{};
        uiSetCursorPressed(false);
        SDL_Point point = {0, 0};
        positionOfEvent(point, event);
        if (!uiRectContains(uiItemScreenRect(item, origin->x, origin->y), point)) {
            item->button.pressed = 0;
            return false;
        }
        item->button.pressed = 0;
        if (type == SDL_TAP) {
            const bool result = pushButton(item, SDL_BUTTON_LEFT, 1);
            if (!TouchUI()) RunItemAction(item, item->actions.exit);
            return result;
        }
        int button = SDL_BUTTON_LEFT, clicks = 1;
        if (type == SDL_LONGTAP) {
            button = SDL_BUTTON_RIGHT;
        } else if (type == SDL_DOUBLETAP) {
            button = 5;
        } else if (type == SDL_MOUSEBUTTONUP) {
            button = event->button.button;
            clicks = event->button.clicks;
        }
        return pushButton(item, button, clicks);
    }
    if (type == SDL_QUORIN_MENU_FRAME_EVENT) {
        if (item->actions.hold != 0) {
            // pressed starts at 1 and grows by one a tick, so the hold action first runs on tick
            // 21 and then on each further tick while the button is held. The count stops at
            // INT_MAX.
            const int before = item->button.pressed;
            if (item->button.pressed < INT_MAX) ++item->button.pressed;
            if (before > HOLD_TICKS) RunItemAction(item, item->actions.hold);
        }
        return true;
    }
    if (type == SDL_MOUSEMOTION) {
        SDL_Point point = {0, 0};
        positionOfEvent(point, event);
        if (item->actions.simpleDrag != 0 && !uiRectContains(uiItemScreenRect(item, origin->x, origin->y), point)) {
            // Leaving the button turns the press into a simple drag: the item stays recorded and
            // no click follows. The callback is set before the action, which may change the
            // capture.
            capture.callback = continueSimpleDragCapture;
            RunItemAction(item, item->actions.simpleDrag);
        }
        return false;
    }
    return !(type == SDL_WINDOWEVENT || type == SDL_KEYDOWN || type == SDL_KEYUP);
}

bool continueSimpleDragCapture(uiMenu* /*menu*/, const SDL_Rect* /*origin*/, SDL_Event* event) {
    const bool leftUp = event->type == SDL_MOUSEBUTTONUP && event->button.button == SDL_BUTTON_LEFT;
    if (!leftUp && event->type != SDL_LONGTAP) return false;
    uiItem* dragged = capture.item;
    SDL_Point point = {0, 0};
    positionOfEvent(point, event);
    uiItem* target = SimpleDropTarget(point);
    capture = uiCapture{};
    uiSetCursorPressed(false);
    // Without a target under the pointer the dragged item gets the drop itself. The capture has
    // already ended, so the drop action can start a new one.
    if (target == nullptr) target = dragged;
    if (target != nullptr) RunItemAction(target, target->actions.simpleDrop);
    return true;
}

bool continueHandleCapture(uiMenu* /*menu*/, const SDL_Rect* /*origin*/, SDL_Event* event) {
    uiItem* item = capture.item;
    if (event->type == SDL_MOUSEMOTION && item != nullptr) {
        SDL_Point point = {0, 0};
        positionOfEvent(point, event);
        // The action gets the distance since the last motion, not since the press: from 100 to 104
        // and then 109, motionX is 4 and then 5.
        SetLuaInteger("motionX", static_cast<long long>(point.x) - capture.start.x);
        SetLuaInteger("motionY", static_cast<long long>(point.y) - capture.start.y);
        // Written before the action, which may end or replace the capture.
        capture.start = point;
        RunItemAction(item, item->actions.drag);
        return false;
    }
    if (event->type == SDL_MOUSEBUTTONUP) {
        capture = uiCapture{};
        return true;
    }
    return false;
}

int uiSliderStep(int distance, int track, int steps) {
    // No steps or no track gives step 0 and avoids a division by zero.
    if (steps <= 0 || track <= 0) return 0;
    distance = std::clamp(distance, 0, track);
    // The centre of step i, cut to whole pixels.
    auto centre = [track, steps](long long i) { return ((2 * i + 1) * track) / (2LL * steps); };
    // The guess is compared with its neighbours by distance to their centres. Track 100 with 4
    // steps has centres 12, 37, 62 and 87: distance 50 guesses step 2, 12 away, against 13 for
    // step 1, so 2 stays. Distance 100 would guess 4 and is held at 3. On a tie the lower step
    // wins.
    const long long guess = std::clamp<long long>(static_cast<long long>(distance) * steps / track, 0, steps - 1);
    long long best = -1, bestDistance = LLONG_MAX;
    for (long long i = std::max<long long>(guess - 1, 0); i <= std::min<long long>(guess + 1, steps - 1); ++i) {
        const long long away = std::llabs(distance - centre(i));
        if (away < bestDistance) best = i, bestDistance = away;
    }
    return static_cast<int>(best);
}

void setSlider(const SDL_Point& point, int originX) {
    uiItem* item = capture.item;
    if (item == nullptr || item->slider.position == nullptr) return;
    const long long trackStart = static_cast<long long>(originX) + item->area.x + item->pad.left;
    const int track = SaturatedInt(static_cast<long long>(item->area.w) - item->pad.left - item->pad.right);
    // The upper limit is kept at 0 or more when the padding is wider than the item, since
    // std::clamp needs ordered bounds.
    const int distance = SaturatedInt(std::clamp<long long>(point.x - trackStart, 0, std::max(track, 0)));
    const int step = uiSliderStep(distance, track, uiVariantAsInt(item->slider.settings));
    if (step == uiEvaluateNumber(item->slider.position)) return;
    RunChunk(std::string(item->slider.position) + " = " + std::to_string(step));
    RunItemAction(item, item->actions.action);
}

bool continueSliderCapture(uiMenu* /*menu*/, const SDL_Rect* origin, SDL_Event* event) {
    uiItem* item = capture.item;
    if (event->type == SDL_MOUSEMOTION) {
        SDL_Point point = {0, 0};
        positionOfEvent(point, event);
        setSlider(point, origin->x);
        // The slider's action may have ended the capture or freed the item.
        if (item != nullptr && capture.item == item) RunItemAction(item, item->actions.action);
        return false;
    }
    if (event->type == SDL_MOUSEBUTTONUP) capture = uiCapture{};
    return true;
}

bool continueMapCapture(uiMenu* /*menu*/, const SDL_Rect* origin, SDL_Event* event) {
    uiItem* item = capture.item;
    if (item == nullptr) return false;
    SDL_Point point = {0, 0};
    positionOfEvent(point, event);
    const SDL_Rect area = uiItemScreenRect(item, origin->x, origin->y);
    // The position within the item is published before an action below can read it. A map item of
    // kind 2 also passes motion and release to the world map screen.
    SetLuaInteger("eventXCoord", static_cast<long long>(point.x) - area.x);
    SetLuaInteger("eventYCoord", static_cast<long long>(point.y) - area.y);
    if (event->type == SDL_MOUSEMOTION) {
        RunItemAction(item, item->actions.drag);
        CKorvanQuorin* application = g_pKorvanQuorin;
        if (CScreenWorldMap* map = application != nullptr ? application->GetEngineWorldMap() : nullptr;
            map != nullptr && item->map.kind == 2)
            map->OnMapMouseMove(point.x - area.x, point.y - area.y);
    } else if (event->type == SDL_MOUSEBUTTONUP && event->button.button == SDL_BUTTON_RIGHT) {
        RunItemAction(item, item->actions.alt);
    }
    if (event->type == SDL_MOUSEBUTTONUP && item->map.kind == 2) {
        CKorvanQuorin* application = g_pKorvanQuorin;
        if (CScreenWorldMap* map = application != nullptr ? application->GetEngineWorldMap() : nullptr)
            map->OnMapMouseUp(point.x - area.x, point.y - area.y);
    }
    return false;
}

// --- Cursor and sounds ------------------------------------------------------------------------

void uiSetCursorPressed(bool pressed) {
    CKorvanQuorin* application = Application();
    if (application != nullptr && application->m_pObjectCursor != nullptr)
        application->m_pObjectCursor->m_bButtonDown = pressed ? 1 : 0;
}

void uiPlayClickSound(const uiItem* item, bool right) {
    CKorvanEngine* engine = g_pQuorin != nullptr ? dynamic_cast<CKorvanEngine*>(g_pQuorin->m_pActiveEngine) : nullptr;
    if (engine == nullptr) return;
    // An item's own sound is used for both buttons; right matters just for the default sound.
    if (item != nullptr && item->sound != nullptr) {
        engine->PlayGUISound(CResRef(item->sound));
    } else {
        engine->PlayGUISound(right ? CKorvanEngine::RESREF_SOUND_CLICKRIGHT : CKorvanEngine::RESREF_SOUND_CLICKLEFT);
    }
}

// --- Ending captures --------------------------------------------------------------------------

void uiClearTooltip() { tooltip = uiTooltip{}; }

void uiEndCapture() {
    // stopEditCapture finishes the text and stops SDL text input as well; clearing the record
    // alone would leave text input on.
    if (uiTextEditHasFocus()) {
        stopEditCapture();
    } else {
        capture = uiCapture{};
    }
}

void uiKillCapture() {
    uiEndCapture();
    draggable = uiDraggable{};
    uiClearTooltip();
    // The pointer is cleared before the exit action, so a further call from that action does not
    // run it again.
    uiItem* hovered = mouseOver;
    mouseOver = nullptr;
    if (hovered != nullptr) RunItemAction(hovered, hovered->actions.exit);
}

void uiForgetItem(const uiItem* item) {
    if (item == nullptr) return;
    // No Lua runs here, since the item is going away. The call must come while the item can still
    // be read, as its type decides whether text input stops. stopEditCapture is not used, because
    // it can still change the text.
    if (capture.item == item) {
        if (item->type == uiItem::EDIT) SDL_StopTextInput();
        capture = uiCapture{};
    }
    if (draggable.item == item) draggable = uiDraggable{};
    if (mouseOver == item) mouseOver = nullptr;
    if (editUndoItem == item) editUndoItem = nullptr;
    uiForgetForcedTooltips(item);
}

void uiForgetMenu(const uiMenu* menu) {
    if (menu == nullptr) return;
    // The two menus can differ: startItemCapture records the item's menu, while Press records the
    // menu that was offered the event. The captured item is read here, so it must still exist.
    if (capture.menu == menu || (capture.item != nullptr && capture.item->menu == menu)) {
        if (uiTextEditHasFocus()) SDL_StopTextInput();
        capture = uiCapture{};
    }
    if (draggable.menu == menu) draggable = uiDraggable{};
    if (mouseOver != nullptr && mouseOver->menu == menu) mouseOver = nullptr;
}
