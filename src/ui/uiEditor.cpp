/*
 * Moves and resizes the items of open menus with the mouse, and draws the outlines, handles and
 * texts that go with it. A hover capture keeps edge flags for the item under the pointer; a press
 * replaces it with a drag capture, which turns motion into a new item area or menu offset and
 * saves the menus on release. Both use the shared capture record, where a nonzero resizeEdges
 * marks a running drag. The press must fill that record first, because the drag computes from the
 * start and pressOffset stored there.
 */
#include "ui/uiEditor.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>

#include "app/ckorvanquorin.h"
#include "game/vangame.h"
#include "ui/ui.h"
#include "ui/uiDraw.h"
#include "ui/uiMenu.h"
#include "video/QuVidFont.h"
#include "video/draw.h"
#include "video/fontlayout.h"

bool editing = false;
uiItem* editUndoItem = nullptr;
SDL_Rect editUndoArea = {0, 0, 0, 0};

namespace {

// The outline of every item in editor mode and the handles of the hovered or dragged one.
constexpr uint32_t OUTLINE_COLOUR = 0x1000FFFFu;
constexpr uint32_t HANDLE_ACTIVE = 0x00FF00u;
constexpr uint32_t HANDLE_IDLE = 0xFFBE00u;
constexpr uint32_t HANDLE_TEXT = 0xFFFFFFFFu;
constexpr int HANDLE_WIDTH = 4;
constexpr int HANDLE_TEXT_POINTS = 8;
constexpr int HANDLE_TEXT_HEIGHT = 16;

// Sums are made in long long and cut to the int range at the end, so extreme coordinates stop at
// the limits instead of overflowing.
int Saturated(long long value) { return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX)); }

bool Near(long long a, long long b) { return std::llabs(a - b) <= EDIT_SNAP_DISTANCE; }

// Where a menu stands among the menus an event is offered to, the higher the earlier:
// the overlay, then the stack from the top; -1 for any other.
int OfferLevel(const uiMenu* menu) {
    // Tested first because g_overlayMenu may be null too, and a null menu would then pass for the
    // overlay.
    if (menu == nullptr) return -1;
    if (menu == g_overlayMenu) return INT_MAX;
    for (int i = uiGetMenuStackCount() - 1; i >= 0; --i) {
        if (getStackMenu(i) == menu) return i;
    }
    return -1;
}

// Lines a moved item's position (p, of size) up with another item's span (start, length)
// along one axis: its start with the other's start or end, else its end with them.
long long SnapMoving(long long p, long long size, long long start, long long length) {
    // With another item at 100 of length 50 and a moved size of 20, 98 becomes 100 and 152 becomes
    // 150; 78 has its end at 98 and becomes 80, and 128 becomes 130. The first match wins.
    if (Near(p, start)) return start;
    if (Near(p, start + length)) return start + length;
    if (Near(p + size, start)) return start - size;
    if (Near(p + size, start + length)) return start + length - size;
    return p;
}

// Lines a dragged edge up with another item's start or end.
long long SnapEdge(long long p, long long start, long long length) {
    if (Near(p, start)) return start;
    if (Near(p, start + length)) return start + length;
    return p;
}

bool IsEditorCapture() {
    return capture.callback == continueEditing || capture.callback == continueEditorMouseOverCapture;
}

} // namespace

void alignWindow(uiMenu* menu, SDL_Rect& out, const SDL_Rect* screen) {
    if (menu == nullptr || screen == nullptr) return;
    const SDL_Point origin = uiMenuOrigin(menu, *screen, false);
    out = SDL_Rect{origin.x, origin.y, menu->size.width, menu->size.height};
}

uiEditorBounds checkEditorBounds(SDL_Rect area, SDL_Point point) {
    if (!uiRectContains(area, point)) return uiEditorBounds{};
    // The right and bottom edges lie just past the last pixel. In an area from 0 with width 100, x
    // 0 to 15 is near the left edge and 85 to 99 near the right one.
    const long long right = static_cast<long long>(area.x) + area.w;
    const long long bottom = static_cast<long long>(area.y) + area.h;
    return uiEditorBounds{
        static_cast<long long>(point.x) - area.x < EDIT_EDGE_DISTANCE,
        static_cast<long long>(point.y) - area.y < EDIT_EDGE_DISTANCE,
        right - point.x < EDIT_EDGE_DISTANCE,
        bottom - point.y < EDIT_EDGE_DISTANCE,
    };
}

bool continueEditing(uiMenu* menu, const SDL_Rect* /*origin*/, SDL_Event* event) {
    if (event->type == SDL_MOUSEBUTTONUP) {
        capture = uiCapture{};
        uiSaveMenus();
        return true;
    }
    if (event->type != SDL_MOUSEMOTION) return true;
    uiItem* item = capture.item;
    if (item == nullptr || menu == nullptr) {
        capture = uiCapture{};
        return false;
    }
    SDL_Point point = {0, 0};
    positionOfEvent(point, event);
    // uiEditorPress chose start so that this difference is the dragged position itself: the item's
    // left and top, or its right and bottom for those edges. An item at 40 pressed at 45 has start
    // 5, so motion to 55 gives 50.
    long long x = static_cast<long long>(point.x) - capture.start.x;
    long long y = static_cast<long long>(point.y) - capture.start.y;
    const SDL_Keymod modifiers = SDL_GetModState();
    const int edges = capture.resizeEdges;
    // The left Shift key turns off both rounding and snapping. Rounding goes down to the even
    // number: 7 becomes 6 and -3 becomes -4.
    if ((modifiers & KMOD_LSHIFT) == 0) {
        // Even positions line items up without the author counting pixels.
        x &= ~1LL;
        y &= ~1LL;
        // Each neighbour works on the result of the one before, so list order matters: with starts
        // at 100 and 103, a position of 98 goes to 100 and then to 103. A snapped value may be odd
        // again.
        for (const uiItem* other = menu->items; other != nullptr; other = other->next) {
            if (other == item) continue;
            const SDL_Rect& o = other->area;
            if (edges & EDIT_MOVE) {
                x = SnapMoving(x, item->area.w, o.x, o.w);
                y = SnapMoving(y, item->area.h, o.y, o.h);
            } else {
                x = SnapEdge(x, o.x, o.w);
                y = SnapEdge(y, o.y, o.h);
            }
        }
    }
    if ((modifiers & KMOD_LCTRL) != 0) {
        // The menu follows the pointer from where it stood at the press.
        menu->offset.x = Saturated(x + capture.pressOffset.x);
        menu->offset.y = Saturated(y + capture.pressOffset.y);
        return false;
    }
    SDL_Rect& area = item->area;
    if (edges & EDIT_MOVE) {
        area.x = Saturated(x);
        area.y = Saturated(y);
    }
    if (edges & EDIT_LEFT) {
        // The width must be set while area.x still holds the old left edge, so that the right edge
        // stays: x 40 and width 100 dragged to 50 give width 90, still ending at 140.
        area.w = Saturated(static_cast<long long>(area.w) + area.x - x);
        area.x = Saturated(x);
    }
    // Here x is the dragged right edge: an edge at 150 with the item at 40 gives width 110.
    if (edges & EDIT_RIGHT) area.w = Saturated(x - area.x);
    if (edges & EDIT_TOP) {
        area.h = Saturated(static_cast<long long>(area.h) + area.y - y);
        area.y = Saturated(y);
    }
    if (edges & EDIT_BOTTOM) area.h = Saturated(y - area.y);
    return false;
}

bool continueEditorMouseOverCapture(uiMenu* /*menu*/, const SDL_Rect* origin, SDL_Event* event) {
    if (event->type != SDL_MOUSEMOTION || capture.item == nullptr) return false;
    SDL_Point point = {0, 0};
    positionOfEvent(point, event);
    const SDL_Rect rect = uiItemScreenRect(capture.item, origin->x, origin->y);
    // A change to another item under the pointer is not made here but in uiEditorHover, which
    // eventMenu runs before it offers the motion to the capture.
    if (uiRectContains(rect, point)) {
        capture.hover = checkEditorBounds(rect, point);
    } else {
        capture = uiCapture{};
    }
    return false;
}

void uiEditorHover(uiMenu* menu, const SDL_Rect* rect, const SDL_Point& point) {
    // A drag has at least one bit in resizeEdges, so this keeps it from losing its item when the
    // pointer crosses another one.
    if (menu == nullptr || rect == nullptr || capture.resizeEdges != 0) return;
    const SDL_Point origin = uiMenuOrigin(menu, *rect, true);
    const SDL_Rect originRect = {origin.x, origin.y, rect->w, rect->h};
    uiItem* item = lastItemUnderPoint(menu->items, &originRect, point);
    if (item == nullptr || item == capture.item) return;
    // A menu offered the motion earlier lies on top: its hovered item keeps the pointer.
    if (capture.callback == continueEditorMouseOverCapture && capture.item != nullptr && capture.menu != menu &&
        OfferLevel(capture.menu) > OfferLevel(menu)) {
        // The other item is measured from its own menu's origin. While the pointer is on it, the
        // lower menu gives way; otherwise one motion would pass the hover down from menu to menu.
        const SDL_Point other = uiMenuOrigin(capture.menu, *rect, true);
        if (uiRectContains(uiItemScreenRect(capture.item, other.x, other.y), point)) return;
    }
    // This also closes a focused edit field, which overwriting the record would not do. It wipes
    // the record, so the fields are filled afterwards.
    uiEndCapture();
    capture.callback = continueEditorMouseOverCapture;
    capture.item = item;
    capture.menu = menu;
    capture.hover = checkEditorBounds(uiItemScreenRect(item, origin.x, origin.y), point);
}

void uiEditorPress(uiMenu* menu, const SDL_Rect* origin, const SDL_Point& point, uiItem* item) {
    if (menu == nullptr || origin == nullptr || item == nullptr) return;
    // Stored at the press, before motion can change the area. A press without a drag replaces the
    // earlier undo step as well.
    editUndoItem = item;
    editUndoArea = item->area;
    const SDL_Rect rect = uiItemScreenRect(item, origin->x, origin->y);
    uiEditorBounds edgesNear = checkEditorBounds(rect, point);
    // An item narrower than two edge bands has the pointer near both edges: taking both would
    // fold it to nothing at the first motion, so the nearer edge wins.
    if (edgesNear.left && edgesNear.right) {
        // In an item 20 wide, a press 8 from the left is 12 from the right, so left wins; in the
        // exact middle the right edge wins.
        const bool leftNearer =
            static_cast<long long>(point.x) - rect.x < static_cast<long long>(rect.x) + rect.w - point.x;
        edgesNear.left = leftNearer;
        edgesNear.right = !leftNearer;
    }
    if (edgesNear.top && edgesNear.bottom) {
        const bool topNearer =
            static_cast<long long>(point.y) - rect.y < static_cast<long long>(rect.y) + rect.h - point.y;
        edgesNear.top = topNearer;
        edgesNear.bottom = !topNearer;
    }
    int edges = (edgesNear.left ? EDIT_LEFT : 0) | (edgesNear.right ? EDIT_RIGHT : 0) | (edgesNear.top ? EDIT_TOP : 0) |
                (edgesNear.bottom ? EDIT_BOTTOM : 0);
    // A press away from the edges moves the item. This also keeps edges nonzero, which
    // uiEditorHover relies on.
    if (edges == 0) edges = EDIT_MOVE;
    // start is the pointer's distance from the position it drags. An item at 40 with width 100,
    // pressed at 135 on its right edge, gives 95 - 100 = -5, and 135 + 5 is the edge at 140.
    long long startX = static_cast<long long>(point.x) - item->area.x;
    long long startY = static_cast<long long>(point.y) - item->area.y;
    if (edges & EDIT_RIGHT) startX -= item->area.w;
    if (edges & EDIT_BOTTOM) startY -= item->area.h;
    uiEndCapture();
    capture.callback = continueEditing;
    capture.start = SDL_Point{Saturated(startX), Saturated(startY)};
    capture.item = item;
    capture.menu = menu;
    capture.resizeEdges = edges;
    capture.hover = edgesNear;
    // The dragged position at the press (point - start) maps to the offset the menu had then.
    capture.pressOffset = SDL_Point{Saturated(static_cast<long long>(menu->offset.x) - (point.x - startX)),
                                    Saturated(static_cast<long long>(menu->offset.y) - (point.y - startY))};
}

bool uiEditModeAllowed() {
    return g_pKorvanQuorin != nullptr && g_pKorvanQuorin->m_pObjectGame != nullptr &&
           g_pKorvanQuorin->m_pObjectGame->m_options.m_bUIEditMode != 0;
}

bool uiEditorKey(uiMenu* menu, const SDL_Event* event) {
    if (event == nullptr || event->type != SDL_KEYUP || !uiEditModeAllowed()) return false;
    const SDL_Keycode key = event->key.keysym.sym;
    // Taking the key stops it from reaching the menus below, where a second switch would cancel
    // the first.
    if (key == SDLK_F11) {
        editing = !editing;
        if (!editing) {
            uiClearTooltip();
            if (IsEditorCapture()) capture = uiCapture{};
        }
        return true;
    }
    if (key == SDLK_z && (event->key.keysym.mod & KMOD_CTRL) != 0 && editing) {
        // False passes the key on, so that the menu the item belongs to can take it. uiForgetItem
        // clears the pointer when the item goes.
        if (editUndoItem == nullptr || editUndoItem->menu != menu || !uiIsItem(editUndoItem)) return false;
        // An item moved from x 40 to 60 goes back to 40 while 60 is kept for the next Ctrl+Z.
        std::swap(editUndoItem->area, editUndoArea);
        return true;
    }
    return false;
}

// --- Drawing ----------------------------------------------------------------------------------

void uiEditorDrawOutline(const SDL_Rect& rect) {
    const int x = rect.x, y = rect.y, w = rect.w, h = rect.h;
    // After the first two points the strip switches between outer corners and corners 2 pixels
    // inside. Ten points make eight triangles, two for each side; the last one completes the left
    // side that the first began.
    const int strip[10][2] = {{x, y},
                              {x, y + h},
                              {x + 2, y + h - 2},
                              {x + w, y + h},
                              {x + w - 2, y + h - 2},
                              {x + w, y},
                              {x + w - 2, y + 2},
                              {x, y},
                              {x + 2, y + 2},
                              {x + 2, y + h - 2}};
    DrawPushState();
    DrawDisable(GL_TEXTURE_2D);
    DrawEnable(GL_BLEND);
    DrawBlendFunc(BLEND_ONE, BLEND_ONE_MINUS_SRC_ALPHA);
    const uint32_t previous = DrawColor(OUTLINE_COLOUR);
    DrawBegin(DRAW_TRIANGLE_STRIP);
    for (const auto& vertex : strip)
        DrawVertex(static_cast<short>(vertex[0]), static_cast<short>(vertex[1]));
    DrawEnd();
    DrawColor(previous);
    DrawPopState();
}

void uiEditorDrawHandles(const uiMenu* menu, const SDL_Point& origin) {
    const uiItem* item = capture.item;
    // The captured item may belong to another menu, which then draws the handles itself.
    if (!editing || item == nullptr || menu == nullptr || item->menu != menu || !uiIsItem(item)) return;
    const SDL_Rect r = uiItemScreenRect(item, origin.x, origin.y);
    const int edges = capture.resizeEdges;
    auto colour = [edges](int bit, bool near) {
        return (edges & EDIT_MOVE) != 0 || (edges & bit) != 0 || near ? HANDLE_ACTIVE : HANDLE_IDLE;
    };
    drawBlock(SDL_Rect{r.x, r.y, HANDLE_WIDTH, r.h}, colour(EDIT_LEFT, capture.hover.left));
    drawBlock(SDL_Rect{r.x + r.w - HANDLE_WIDTH, r.y, HANDLE_WIDTH, r.h}, colour(EDIT_RIGHT, capture.hover.right));
    drawBlock(SDL_Rect{r.x, r.y, r.w, HANDLE_WIDTH}, colour(EDIT_TOP, capture.hover.top));
    drawBlock(SDL_Rect{r.x, r.y + r.h - HANDLE_WIDTH, r.w, HANDLE_WIDTH}, colour(EDIT_BOTTOM, capture.hover.bottom));
    CVidFont* font = uiGetDefaultFont();
    Font* face = font != nullptr ? font->GetFont() : nullptr;
    if (face == nullptr) return;
    // The clip reaches 16 pixels above and below the item to leave room for the texts: y 100 and
    // height 50 give 84 to 166.
    const SDL_Rect clip = {r.x, r.y - HANDLE_TEXT_HEIGHT, r.w, r.h + 2 * HANDLE_TEXT_HEIGHT};
    const uint32_t previous = DrawColor(HANDLE_TEXT);
    std::string text = std::to_string(r.x) + ", " + std::to_string(r.y);
    SDL_Rect where = clip;
    fontDraw(text.c_str(), where, clip, 0, 0, face, -1, 0, -1, -1, false, HANDLE_TEXT_POINTS, false, false, false);
    text = std::to_string(r.w) + "x" + std::to_string(r.h);
    where = clip;
    fontDraw(text.c_str(), where, clip, 1, 1, face, -1, 0, -1, -1, false, HANDLE_TEXT_POINTS, false, false, false);
    DrawColor(previous);
}

std::string uiEditorTooltipText(const uiItem* item) {
    // The order must match the values of the item type, which serves as the index; a type outside
    // the table is shown as Unnamed.
    static const char* const KINDS[] = {"Label",  "Text",   "Button",    "List", "Edit", "Movie",
                                        "Slider", "Handle", "Draggable", "Slot", "Map",  "Template"};
    const int kinds = static_cast<int>(sizeof KINDS / sizeof KINDS[0]);
    const char* kind = item->type >= 0 && item->type < kinds ? KINDS[item->type] : "Unnamed";
    char text[256];
    snprintf(text, sizeof text, "Type: %s\nLine: %d\nPos: %d, %d\nSize: %dx%d", kind, item->areaSourceLine,
             item->area.x, item->area.y, item->area.w, item->area.h);
    return text;
}
