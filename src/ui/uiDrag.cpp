// Slot drags: an item held on the pointer between slot items. A press on a slot runs the
// slot's action (the swap), whose number says whether an item stays held; the held item
// follows the pointer and the next release over a slot, a portrait or the paper doll drops it.
#include <SDL.h>

#include <algorithm>
#include <cstdio>

#include "app/QuorinLua.h"
#include "app/ckorvanquorin.h"
#include "creature/citem.h"
#include "screens/vanscreeninventory.h"
#include "ui/ui.h"
#include "ui/uiInput.h"
#include "ui/uiMenu.h"
#include "video/QuVideo.h"

namespace {

// A slot action's number tells startDraggableCapture what to do: 0 refuses the event, 1 holds the
// item and, when a release started the drag, lets the next release drop it, and 2 ends the drag.
// Other numbers simply hold the item.
constexpr int ACTION_NO_DRAG = 0;
constexpr int ACTION_DROP_HERE = 1;
constexpr int ACTION_END = 2;

bool TouchInterface() { return g_pQuorin != nullptr && g_pQuorin->IsTouchUI(); }

bool IsRelease(const SDL_Event* event) {
    return event->type == SDL_MOUSEBUTTONUP || event->type == SDL_FINGERUP || event->type == SDL_TAP;
}

bool IsLeftRelease(const SDL_Event* event) {
    if (event->type == SDL_MOUSEBUTTONUP) return event->button.button == SDL_BUTTON_LEFT;
    return event->type == SDL_FINGERUP || event->type == SDL_TAP;
}

// False for finger and tap events; startDraggableCapture admits those through its own tests.
bool IsLeftEvent(const SDL_Event* event) {
    if (event->type == SDL_MOUSEBUTTONDOWN || event->type == SDL_MOUSEBUTTONUP)
        return event->button.button == SDL_BUTTON_LEFT;
    return false;
}

// An attribute reference evaluated for the item (its instance number published first).
int ItemExpression(const uiItem* item, int reference) {
    uiPublishInstanceId(item);
    return uiExecLuaInt(reference);
}

bool Enabled(const uiItem* item) { return item->enabled == 0 || ItemExpression(item, item->enabled) != 0; }

// Refilled on each call, so the rectangle follows the current screen size.
const SDL_Rect& Screen() {
    static SDL_Rect screen;
    screen = SDL_Rect{0, 0, CVidMode::SCREENWIDTH, CVidMode::SCREENHEIGHT};
    return screen;
}

// The drag's source slot is still an item of the menus; a drag whose slot went away ends.
bool DragAlive() {
    // This test comes before the slot pointer is used: Lua run since the last event may have
    // removed the item, and clearing the whole drag drops the stale pointer with it.
    if (draggable.item != nullptr && !uiIsItem(draggable.item)) {
        draggable = uiDraggable{};
        return false;
    }
    return draggable.callback != nullptr;
}

} // namespace

// Starts a drag or takes over the running one; true means the event was used, not that something
// is held. Left presses and touch events run the slot's action at once, while other events leave
// it alone and wait in continueDraggableRmbCapture. Filling draggable.menu is left to the caller.
bool startDraggableCapture(uiItem* slot, const SDL_Rect* origin, const SDL_Point& point, SDL_Event* event) {
    if (slot == nullptr || origin == nullptr || event == nullptr) return false;
    if (IsLeftEvent(event) || TouchInterface() || event->type == SDL_TAP || event->type == SDL_DOUBLETAP) {
        // A slot without an action keeps -1: it is held, with dropOnRelease false.
        int result = -1;
        if (slot->actions.action != 0) {
            result = ItemExpression(slot, slot->actions.action);
            if (result == ACTION_NO_DRAG) return false;
            if (result == ACTION_END) {
                draggable = uiDraggable{};
                return true;
            }
        }
        draggable.area = slot->area;
        // Kept relative to the menu's origin: a pointer at x 130 with the origin at 100 gives 30.
        draggable.grab = SDL_Point{point.x - origin->x, point.y - origin->y};
        draggable.dropOnRelease = IsRelease(event) && result == ACTION_DROP_HERE;
        draggable.callback = continueDraggableCapture;
    } else {
        draggable.callback = continueDraggableRmbCapture;
    }
    draggable.item = slot;
    return true;
}

bool continueDraggableCapture(uiMenu* menu, const SDL_Rect* origin, SDL_Event* event) {
    if (event == nullptr || origin == nullptr || !DragAlive()) return false;
    SDL_Point point = {0, 0};
    positionOfEvent(point, event);
    const SDL_Rect source = uiItemScreenRect(draggable.item, origin->x, origin->y);
    // 1. The held item follows the pointer.
    if (event->type == SDL_MOUSEMOTION || event->type == SDL_FINGERMOTION || event->type == SDL_WINDOWEVENT) {
        // The held area moves by the change since the last event: a grab going from 30 to 42
        // shifts it by 12, so the icon keeps its place under the pointer.
        const SDL_Point grab = {point.x - origin->x, point.y - origin->y};
        draggable.area.x += grab.x - draggable.grab.x;
        draggable.area.y += grab.y - draggable.grab.y;
        draggable.grab = grab;
        // Leaving the source slot makes this a real drag, so the next release drops. Until then a
        // release counts as the end of the opening click.
        if (!uiRectContains(source, point)) draggable.dropOnRelease = true;
        return false;
    }
    // 2. A double click on the source slot starts it again, or runs its double-click action.
    const bool doubleClick =
        (event->type == SDL_MOUSEBUTTONDOWN && event->button.button == SDL_BUTTON_LEFT && event->button.clicks >= 2) ||
        event->type == SDL_DOUBLETAP;
    if (doubleClick && uiRectContains(source, point)) {
        // The pointer is copied first because an action answering 2 empties draggable inside the
        // call; the empty callback then selects the double-click action.
        uiItem* slot = draggable.item;
        startDraggableCapture(slot, origin, point, event);
        if (draggable.callback == nullptr && slot->actions.dbl != 0) {
            uiPublishInstanceId(slot);
            uiExecLua(slot->actions.dbl);
        }
        if (draggable.callback != nullptr) draggable.menu = menu;
        return true;
    }
    if (!IsLeftRelease(event)) return false;
    // 3. The first release keeps the item on the pointer.
    if (!draggable.dropOnRelease) {
        draggable.dropOnRelease = true;
        return false;
    }
    // 4. A release drops it on what lies under the pointer, from the top menu down.
    for (int i = uiGetMenuStackCount() - 1; i >= 0; --i) {
        uiMenu* target = getStackMenu(i);
        if (target == nullptr) continue;
        const SDL_Point placed = uiMenuOrigin(target, Screen(), false);
        const SDL_Rect targetOrigin = {placed.x, placed.y, Screen().w, Screen().h};
        for (uiItem* item = target->items; item != nullptr; item = item->next) {
            if (!uiIsItem(item)) continue;
            const bool portrait = item->slot.portrait != nullptr, paperdoll = item->slot.paperdoll != nullptr;
            if (item->type != uiItem::SLOT && !portrait && !paperdoll) continue;
            // A disabled target is passed over, so an item beneath it can still take the drop.
            if (!uiRectContains(uiItemScreenRect(item, placed.x, placed.y), point) || !Enabled(item)) continue;
            if (item->type == uiItem::SLOT) {
                // A slot whose action answers 0 refuses the drop and the search goes on; another
                // answer makes this slot the new source or ends the drag, and the release is used
                // up.
                if (startDraggableCapture(item, &targetOrigin, point, event)) {
                    if (draggable.callback != nullptr) draggable.menu = target;
                    return true;
                }
                continue;
            }
            if (paperdoll) {
                // A drop taken here leaves the drag as it stands, whereas the portrait case below
                // clears it.
                if (item->actions.drag != 0 && ItemExpression(item, item->actions.drag) != 0) return true;
                continue;
            }
            if (item->actions.drag != 0 && ItemExpression(item, item->actions.drag) != 0) {
                draggable = uiDraggable{};
                return true;
            }
        }
    }
    return false;
}

bool continueDraggableRmbCapture(uiMenu* /*menu*/, const SDL_Rect* origin, SDL_Event* event) {
    if (event == nullptr || origin == nullptr || !DragAlive()) return false;
    const bool rightRelease = event->type == SDL_MOUSEBUTTONUP && event->button.button == SDL_BUTTON_RIGHT;
    if (!rightRelease && event->type != SDL_LONGTAP) return false;
    SDL_Point point = {0, 0};
    positionOfEvent(point, event);
    uiItem* slot = draggable.item;
    // Cleared before the Lua runs, so that a drag the action itself starts, as
    // uiInventorySlotCapture can, is not wiped afterwards.
    draggable = uiDraggable{};
    if (slot->actions.alt != 0 && uiRectContains(uiItemScreenRect(slot, origin->x, origin->y), point)) {
        uiPublishInstanceId(slot);
        uiExecLua(slot->actions.alt);
        if (slot->sound != nullptr || CQuorin::ENGINE_MODE != 2) uiPlayClickSound(slot, true);
    }
    return true;
}

void uiDraggableShowItem(const CItem& held) {
    const CString icon = held.GetItemIcon().GetResRefStr();
    // The precision cuts the name to eight characters, the number drawTop copies back out.
    std::snprintf(draggable.icon, sizeof draggable.icon, "%.8s", static_cast<const char*>(icon));
    const bool stacks = held.GetMaxStackable() > 1;
    const bool identified = (held.m_flags & CItem::FLAG_IDENTIFIED) != 0;
    // One counter serves both numbers: charges for an identified item that does not stack and has
    // uses, a quantity for one that stacks. At most one of the two is nonzero.
    draggable.charges = identified && !stacks && held.GetMaxUsageCount(0) > 0 ? held.m_useCount1 : 0;
    draggable.count = stacks ? held.m_useCount1 : 0;
}

// Swaps the pointer's item with an inventory slot and answers in the slot actions' numbers: 1 when
// an item is now held, 2 when none is or when the slot, menu or screen is absent. A count of -1
// takes the number the slot shows.
int uiInventorySlotCapture(int slot, int count) {
    char name[32];
    std::snprintf(name, sizeof name, "slot_inv_%d", slot);
    uiItem* item = uiLookupItem(name);
    uiMenu* menu = findMenu("INVENTORY", 0, -1);
    if (menu == nullptr) menu = findMenu("INVENTORY", 0, 0);
    CScreenInventory* inventory = g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->GetEngineInventory() : nullptr;
    if (item == nullptr || menu == nullptr || inventory == nullptr) {
        SDL_Log("uiInventorySlotCapture: no %s", item == nullptr   ? name
                                                 : menu == nullptr ? "INVENTORY menu"
                                                                   : "inventory");
        return 2;
    }
    if (count == -1) count = item->slot.count != nullptr ? uiVariantAsInt(item->slot.count) : 0;
    // Clamped before narrowing: 70000 is passed as 65535 instead of wrapping to 4464.
    inventory->SwapWithSlot(slot, 1, static_cast<uint16_t>(std::clamp(count, 0, 0xFFFF)), 1);
    const CItem* held = inventory->m_pTempItem;
    if (held == nullptr) return 2;
    // uiDraggableShowItem fills just the icon and its two numbers, so the rest of an earlier drag
    // has to be emptied first.
    draggable = uiDraggable{};
    int x = 0, y = 0;
    SDL_GetMouseState(&x, &y);
    CVidMode* mode = g_pQuorin != nullptr ? g_pQuorin->GetVidMode() : nullptr;
    const CPoint pointer = mode != nullptr ? mode->mouseToScreen(x, y) : CPoint(x, y);
    const SDL_Point placed = uiMenuOrigin(menu, Screen(), false);
    draggable.grab = SDL_Point{pointer.x - placed.x, pointer.y - placed.y};
    uiDraggableShowItem(*held);
    draggable.dropOnRelease = false;
    draggable.item = item;
    draggable.menu = menu;
    draggable.callback = continueDraggableCapture;
    // The held area is centred on the pointer: a grab x of 200 and a slot 36 wide put its left
    // edge at 182.
    draggable.area =
        SDL_Rect{draggable.grab.x - item->area.w / 2, draggable.grab.y - item->area.h / 2, item->area.w, item->area.h};
    return 1;
}
