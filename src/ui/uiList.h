// Lists and scroll bars. A list item shows the rows of a Lua table (its table expression):
// every row is drawn as one cell per column, each cell from the column's template items.
// Rows have a fixed height, a height measured from their content, or a fixed width (a
// horizontal list). Lists, text items and edit fields scroll vertically by scroll.offset
// (never above 0; the content is drawn moved up by its size), with an optional 16-pixel scroll
// bar on the right edge, the mouse wheel, or dragging the content (panning).
//
// Each list keeps its row heights in a Lua table named "list%p" after the address of its
// table field (made empty when the menu text is read); the drawing writes every row's height
// there, including rows outside the visible part, and the hit tests read it. Main thread
// only; the table and row Lua runs in g_lua.
#pragma once

#include <SDL.h>

#include "core/base.h"

struct uiItem;
struct uiMenu;

// The width of the item's scroll bar: 16 when it has one, else 0.
constexpr int UI_SCROLLBAR_WIDTH = 16;
constexpr int UI_SCROLLBAR_ARROW = 22;
int scrollBarWidth(const uiItem* item);
// The parts of the scroll bar in the item's screen rectangle: the up arrow (top 22 pixels of
// the rightmost 16), the down arrow (bottom 22), the track between them and the 16 x 22
// thumb, placed by the scroll offset within the content that does not fit.
void scrollBarAreas(const uiItem* item, const SDL_Rect& screenArea, CRect& up, CRect& track, CRect& down, CRect& thumb);
// Scrolls by amount (positive toward the top): with a scroll step S, a smaller non-zero
// amount becomes one step and a larger one whole steps; then clamped to area height -
// content height .. 0, and cut to a multiple of S unless at the lower limit.
void scrollBarMove(uiItem* item, float amount);
// The offset the drawing and the row hit test use: with a scroll step, an offset that is not
// at its lower limit is cut to a multiple of the step (toward 0).
int uiSnappedScrollOffset(const uiItem* item);
// A press on the item's scroll bar: an arrow scrolls by 60 and holds, the thumb starts a
// drag; the item becomes the capture's item. False (nothing done) for an item without a
// scroll bar, content that fits, or a press elsewhere.
bool startScrollBarCapture(uiItem* item, const SDL_Rect* origin, const SDL_Point& point);
// The captures of this module.
bool continueScrollBarCaptureArrow(uiMenu* menu, const SDL_Rect* origin, SDL_Event* event);
bool continueScrollBarCaptureThumb(uiMenu* menu, const SDL_Rect* origin, SDL_Event* event);
bool continueScrollBarCapturePan(SDL_Event* event);
bool continueTextCapture(uiMenu* menu, const SDL_Rect* origin, SDL_Event* event);
bool continueListCapture(uiMenu* menu, const SDL_Rect* origin, SDL_Event* event);
// Lets the Lua function named by the item's scrollbar func place the content: called with
// (offset, area height, content height); a non-nil result becomes the offset and the answer
// is false (no easing); true otherwise, also when the call fails.
bool scrollbarFunction(uiItem* item);

// Draws the list's rows (the table function's result, one row per entry in Lua's order)
// inside rect clipped to clip, with the walk's alpha; records every row's height and sets
// scroll.contentHeight. Nothing when the table function fails or gives no table.
void uiDrawListRows(uiItem* item, const SDL_Rect& rect, const SDL_Rect& clip, int alpha, uiMenu* menu);

// The row under point (1-based, as the row-height table numbers them), or -1 before the
// first row or after the last.
int GetListRowAtPoint(const SDL_Point& point, uiItem* item, const SDL_Rect* origin);
// Selects the row and cell under the event's point: the Lua global cellNumber gets the
// column (1-based, 0 none); a valid row becomes list.selectedRow (true). With edit.var the
// Lua global of that name gets the row, or 0 when it was not valid.
bool setListRowCellSelected(uiItem* item, const SDL_Rect* origin, SDL_Event* event);
