// Menu input: every input event of the program passes through the menus before a screen
// engine sees it. uiEventMenuStack offers an event to the overlay menu and then to the menus
// of the stack from the top; a menu decides which of its items the event concerns, runs the
// item's Lua actions and keeps at most one running capture: an item pressed that now
// receives the following events (a held button, a dragged handle or slider, a list or text
// being scrolled, an edit field with the keyboard focus). Beside it the slot drag, the
// hovered item and the tooltip record are kept here; popping a menu, removing template
// instances and the screens' capture reset clear what refers to the items going away.
//
// Geometry: a menu's items are placed relative to its origin (uiMenuOrigin) on the
// interface rectangle (0, 0, SCREENWIDTH, SCREENHEIGHT for every caller in the program);
// event positions are interface pixels. Main thread only; the items' Lua runs in g_lua.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>

struct uiItem;
struct uiMenu;

// The continue-function of a capture: (menu, menu origin, event) -> consumed. The origin's x
// and y are the menu's origin; its w and h are the interface rectangle's.
using uiCaptureCallback = bool (*)(uiMenu* menu, const SDL_Rect* origin, SDL_Event* event);

// The menu editor's four edge flags: a point lies near the left, top, right or bottom edge.
struct uiEditorBounds {
    bool left;
    bool top;
    bool right;
    bool bottom;
};

// The item capture: a pressed item that receives the following events. No capture runs while
// callback is null.
struct uiCapture {
    uiCaptureCallback callback;
    SDL_Point start; // where the press happened; a thumb drag keeps its starting offset in x
    uiItem* item;    // the pressed item
    uiMenu* menu;    // the menu whose events reach the callback
    // The menu editor's drag and hover (uiEditor.h).
    int resizeEdges = 0;        // EDIT_MOVE, EDIT_LEFT ...; 0 while no drag runs
    uiEditorBounds hover = {};  // the pointer near the hovered item's edges
    SDL_Point pressOffset = {}; // the menu's offset at the press less the dragged position then
};

// The slot drag, beside the capture. No drag runs while callback is null.
struct uiDraggable {
    uiCaptureCallback callback;
    SDL_Point grab;
    uiItem* item; // the slot the drag started from
    uiMenu* menu; // the menu whose events reach the callback
    bool dropOnRelease;
    char icon[9];
    SDL_Rect area;
    int count;
    int charges;
};

// The tooltip state (not the items' tooltip attributes). The texts are copies: the strings
// Lua hands out do not outlive the call that made them.
struct uiTooltip {
    SDL_Point position; // pointer position in interface pixels
    bool visible;
    std::string text; // the tooltip to draw this frame; empty: none
    SDL_Rect itemRect;
    int32_t timer;        // frames since the pointer last moved
    std::string lastText; // the text the tooltip sound last played for
};

extern uiCapture capture;
extern uiDraggable draggable;
extern uiItem* mouseOver; // the hovered item: the one whose actions.enter ran last
extern uiTooltip tooltip;
extern SDL_Point lastMouseUiPos; // where the last press happened
extern bool fingerDown;          // a finger is on the screen
extern bool keyCaptureMode;      // the next key goes to the key-binding dialog (Lua setKey)

// Offers the event to one menu found by name, panel and state (else state -1); a game
// message is shown first. False for an unknown menu.
bool uiEventMenu(const char* name, int panel, int state, SDL_Event* event, const SDL_Rect* rect);
// One menu's handling of an event: hover, keys, the running capture, key shortcuts, the
// wheel, presses that start captures, Escape and modal menus, in that order.
bool eventMenu(uiMenu* menu, SDL_Event* event, const SDL_Rect* rect);
// Whether an event is one the system keeps even from a modal menu: quit, window events,
// mouse motion, and the keys Print Screen, Ctrl, Alt+F4, Alt+Return and Cmd+Q/F/M/H.
bool isSystemEvent(const SDL_Event* event);

// The origin of the menu's items on rect: x is rect.x (left), rect.w - width (right) or
// rect.w / 2 - width / 2 (centre), y likewise with the heights; then the menu's offset when
// withOffset. Sums saturate at the int range.
SDL_Point uiMenuOrigin(const uiMenu* menu, const SDL_Rect& rect, bool withOffset);
// The item's area moved by the origin (saturating).
SDL_Rect uiItemScreenRect(const uiItem* item, int originX, int originY);
bool uiRectContains(const SDL_Rect& rect, const SDL_Point& point);
// The event's position in interface pixels: mouse events converted from window pixels, the
// wheel and pans at the last mouse position, fingers from their normalised position,
// gestures from their float position; other events leave point unchanged.
void positionOfEvent(SDL_Point& point, const SDL_Event* event);
// The item of the list that takes point: the last (topmost) one whose screen rectangle holds
// it, skipping items whose enabled is false (instanceId published first) and items with
// ignoreEvents. Null for none.
uiItem* lastItemUnderPoint(uiItem* items, const SDL_Rect* origin, const SDL_Point& point);
// Whether point lies on an enabled item of an open menu (the stack's and the overlay), the
// menus placed on the whole interface; false while the menu layer is hidden on the world
// screen.
bool uiIsPointOverMenu(const SDL_Point& point);
bool isPointOverMenu(uiMenu* menu, const SDL_Point& point);

// Starts the capture of a pressed item (what it is depends on the item's kind); itemArea is
// the item's screen rectangle.
void startItemCapture(uiItem* item, const SDL_Rect* origin, const SDL_Point& point, const SDL_Rect* itemArea,
                      SDL_Event* event);
// A click of button (1 left, 3 right, 5 double tap) with clicks on an item: flips its toggle,
// selects it in its highlight group, then runs its action (two clicks or button 5: its
// double-click action), or for button 3 its alternative action. True when anything ran or
// changed.
bool pushButton(uiItem* item, int button, int clicks);
// Clicks the first enabled, clickable item of the menu whose name equals keyName (letter case
// ignored); true when one did.
bool checkOnKey(uiMenu* menu, const char* keyName);
bool onKeyActions(uiMenu* menu, SDL_Event* event);
// Moves the captured slider to point (originX: the menu origin's x) and stores its step.
void setSlider(const SDL_Point& point, int originX);
// The slider step nearest to a pointer at distance from the track start on a track of width
// pixels with steps steps (0 for steps <= 0; distances cut to whole pixels, the lower step
// winning ties).
int uiSliderStep(int distance, int track, int steps);

// The continue-functions of this module.
bool continueButtonCapture(uiMenu* menu, const SDL_Rect* origin, SDL_Event* event);
bool continueSimpleDragCapture(uiMenu* menu, const SDL_Rect* origin, SDL_Event* event);
bool continueHandleCapture(uiMenu* menu, const SDL_Rect* origin, SDL_Event* event);
bool continueSliderCapture(uiMenu* menu, const SDL_Rect* origin, SDL_Event* event);
bool continueMapCapture(uiMenu* menu, const SDL_Rect* origin, SDL_Event* event);

// The slot drag (uiDrag.cpp). A press on a slot: with the left button (or in touch mode) the
// slot's action runs and answers 0 (not consumed, no drag), 2 (the drag record cleared) or
// another number (a drag starts, armed to drop on this event when it is a release and the
// answer 1); a right press starts the right-button handling. Consumed but for 0. The caller
// sets the drag's menu.
bool startDraggableCapture(uiItem* slot, const SDL_Rect* origin, const SDL_Point& point, SDL_Event* event);
// The drag's callbacks: the held item follows the pointer and drops on a release over a slot
// (a new drag from it), the paper doll (kept) or a portrait (ended) whose drag expression is
// true; the right-button handling runs the slot's actions.alt on a release inside it and ends.
bool continueDraggableCapture(uiMenu* menu, const SDL_Rect* origin, SDL_Event* event);
bool continueDraggableRmbCapture(uiMenu* menu, const SDL_Rect* origin, SDL_Event* event);
// Picks count items (-1: the slot item's count) up from slot id slot of the inventory
// screen and starts a drag of them at the pointer in the menu "INVENTORY": 1. 2 when nothing
// is held afterwards, and (logged) when "slot_inv_<slot>", that menu or the screen is missing.
int uiInventorySlotCapture(int slot, int count);
// The drag record shows the held item: its icon, its charges (an identified item that does
// not stack and has charges) or its count (a stacking item).
class CItem;
void uiDraggableShowItem(const CItem& held);

// Sets the cursor's pressed look (the left button held) on or off.
void uiSetCursorPressed(bool pressed);
// Plays the item's click sound, or the standard left (or right) click sound.
void uiPlayClickSound(const uiItem* item, bool right);

// Clears the whole tooltip record.
void uiClearTooltip();
// Ends any capture and drag and clears the tooltip state; runs the hovered item's
// actions.exit (when it has one) and forgets it. Screens call it when they change.
void uiKillCapture();
// Ends the capture only (an edit field loses the keyboard first).
void uiEndCapture();
// Forgets every reference of the capture, the drag, the hover and the forced tooltips to
// item (nothing runs).
void uiForgetItem(const uiItem* item);
// Forgets the capture, drag and hover that belong to menu (nothing runs).
void uiForgetMenu(const uiMenu* menu);
