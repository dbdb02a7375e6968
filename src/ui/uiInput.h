// The menu system's input state: the running item capture, the slot drag, the hovered item and
// the tooltip record. Menu input fills them as events arrive; popping a menu, removing
// template instances and the screens' capture reset clear what refers to the items going
// away. Main thread only.
#pragma once

#include <SDL.h>

#include <cstdint>

struct uiItem;
struct uiMenu;

// The continue-function of a capture: (menu, menu origin rectangle, event) -> consumed.
using uiCaptureCallback = bool (*)(uiMenu* menu, const SDL_Rect* origin, SDL_Event* event);

// The item capture: a pressed item that receives the following events. No capture runs while
// callback is null.
struct uiCapture {
    uiCaptureCallback callback;
    SDL_Point start; // where the press happened
    uiItem* item;    // the pressed item
    uiMenu* menu;    // the menu whose events reach the callback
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

// The tooltip state (not the items' tooltip attributes).
struct uiTooltip {
    SDL_Point position; // pointer position in interface pixels
    bool visible;
    const char* text; // the tooltip to draw this frame; null or empty: none
    SDL_Rect itemRect;
    int32_t timer; // frames since the pointer last moved
    const char* lastText;
};

extern uiCapture capture;
extern uiDraggable draggable;
extern uiItem* mouseOver; // the hovered item: the one whose actions.enter ran last
extern uiTooltip tooltip;

// Clears the whole tooltip record.
void uiClearTooltip();
// Ends any capture and drag and clears the tooltip state; runs the hovered item's
// actions.exit (when it has one) and forgets it. Screens call it when they change.
void uiKillCapture();
// Forgets every reference of the capture, the drag and the hover to item (nothing runs).
void uiForgetItem(const uiItem* item);
