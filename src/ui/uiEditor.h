// The menu editor: with the program option "UI Edit Mode" set, F11 switches an editor mode in
// which the items of the open menus are moved and resized with the mouse instead of doing
// what they normally do. Hovering an item takes the editor's hover capture (the handles drawn
// on it show which edges a press would take); a press takes the drag capture, which moves the
// item or the edges near the press, snapped to its neighbours, and writes the menu text back
// on release (uiSaveMenus). Ctrl+Z swaps the last pressed item's area with the one it had
// before the press, so a second Ctrl+Z redoes. The capture record's editor fields
// (resizeEdges, hover) live in uiCapture (uiInput.h).
//
// Main thread only, inside the menus' event and drawing passes.
#pragma once

#include <SDL.h>

#include <string>

#include "ui/uiInput.h"

struct uiItem;
struct uiMenu;

// The bits of uiCapture::resizeEdges: what the drag changes.
constexpr int EDIT_MOVE = 1;
constexpr int EDIT_LEFT = 2;
constexpr int EDIT_RIGHT = 4;
constexpr int EDIT_TOP = 8;
constexpr int EDIT_BOTTOM = 16;
// How near an edge (in pixels) the pointer takes that edge, and how near another item's edge a
// dragged position lines up with it.
constexpr int EDIT_EDGE_DISTANCE = 16;
constexpr int EDIT_SNAP_DISTANCE = 3;

extern bool editing;          // the editor mode is on
extern uiItem* editUndoItem;  // the last item pressed in editor mode; null: none
extern SDL_Rect editUndoArea; // its area before that press (after an undo: the one undone)

// The menu's rectangle on screen: its size placed by its alignment, the offset not added.
void alignWindow(uiMenu* menu, SDL_Rect& out, const SDL_Rect* screen);
// Whether point lies less than EDIT_EDGE_DISTANCE pixels inside area from its left, top, right
// and bottom edge (a point outside area is near no edge).
uiEditorBounds checkEditorBounds(SDL_Rect area, SDL_Point point);

// The drag capture: motion moves the item (or with the left Ctrl key the menu's offset) and is
// not consumed; a mouse-button release writes the menu text back and ends the capture; every
// other event is consumed.
bool continueEditing(uiMenu* menu, const SDL_Rect* origin, SDL_Event* event);
// The hover capture: each motion recomputes the hover flags while the pointer stays on the
// item and ends the capture once it leaves; consumes nothing.
bool continueEditorMouseOverCapture(uiMenu* menu, const SDL_Rect* origin, SDL_Event* event);

// Mouse motion in editor mode, before the menu's other motion handling: the item of menu under
// point takes the hover capture unless it holds it already, a drag is running, or an item of
// another menu that was offered the motion first still lies under the pointer. rect is the
// interface rectangle the menus are placed on.
void uiEditorHover(uiMenu* menu, const SDL_Rect* rect, const SDL_Point& point);
// A press on item of menu in editor mode: remembers the item and its area for undo, takes the
// edges near point (or the move) and starts the drag capture. origin is the menu's origin.
void uiEditorPress(uiMenu* menu, const SDL_Rect* origin, const SDL_Point& point, uiItem* item);
// The editor's keys on key-up, only while "UI Edit Mode" is set: F11 switches the mode (off:
// the tooltip state and any editor capture end), Ctrl+Z in editor mode undoes or redoes the
// last press when its item belongs to menu. True when the key was taken.
bool uiEditorKey(uiMenu* menu, const SDL_Event* event);
// Whether "UI Edit Mode" is set in the running game's options.
bool uiEditModeAllowed();

// The editor's drawing in drawMenu: the outline of a drawn item (its screen rectangle), and the
// handles and position texts of the captured item when it belongs to menu (origin: the menu's
// origin with its offset).
void uiEditorDrawOutline(const SDL_Rect& rect);
void uiEditorDrawHandles(const uiMenu* menu, const SDL_Point& origin);
// The debug tooltip of an item: its kind, the line of its area in the menu text, its area.
std::string uiEditorTooltipText(const uiItem* item);
