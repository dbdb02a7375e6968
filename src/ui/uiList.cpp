/*
 * Draws the rows of a Lua table as a scrollable list, finds the row under a point, and moves
 * scroll.offset by arrow, thumb or drag. uiDrawListRows walks the table and, on the way, stores
 * the row sizes that GetListRowAtPoint sums and the contentHeight that the clamps and the bar
 * geometry use, so hit tests and limits follow the last draw. startScrollBarCapture puts an item
 * and a callback in the shared capture; the continue functions then work on capture.item until one
 * of them calls EndCapture. Lua helpers leave the stack as they found it, except those whose names
 * begin with Push.
 */
#include "ui/uiList.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <string>

#include <lua.hpp>

#include "app/Quorin.h"
#include "app/QuorinLua.h"
#include "ui/uiDraw.h"
#include "ui/uiInput.h"
#include "ui/uiMenu.h"
#include "ui/uiParse.h"
#include "ui/uislicedrect.h"
#include "video/QuVideo.h"
#include "video/fontlayout.h"

namespace {

// Pixels per arrow press, before scrollBarMove fits it to the item's scroll step: with a step of
// 25, 60 becomes 50.
constexpr int ARROW_SCROLL = 60;
// The pointer moves this far (pixels, straight-line) before a press becomes a pan.
constexpr int PAN_THRESHOLD = 8;
constexpr uint32_t SEPARATOR_COLOUR = 0xFF01470Au;
constexpr uint32_t SEPARATOR_COLOUR_MODE2 = 0xFF3A3A3Au;

// The grab of the running pan: the pointer's y less the offset when the pan began.
int panGrab = 0;

// Callers add and multiply in long long and come back to int through here, so extreme sizes or
// offsets stop at the int limits instead of overflowing.
int Saturated(long long value) { return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX)); }

// The lower limit of the item's offset: area height - content height.
int LowerLimit(const uiItem* item) {
    // An area of 200 with content of 500 gives -300, the offset at which the content's end meets
    // the area's end. The result is positive when the content is shorter than the area.
    return Saturated(static_cast<long long>(item->area.h) - item->scroll.contentHeight);
}

// The order of the two limits matters. With area 200 and content 150 the lower limit is 50: the
// max raises the offset to 50, then the min brings it to 0, so short content stays at the top.
int Clamp(const uiItem* item, long long offset) {
    offset = std::max<long long>(offset, LowerLimit(item));
    return Saturated(std::min<long long>(offset, 0));
}

// Content exactly as high as the area counts as fitting, so it starts neither a bar capture nor a
// pan.
bool ContentFits(const uiItem* item) { return item->scroll.contentHeight <= item->area.h; }

// An item without an enabled expression (0) is enabled. Otherwise the instance id is published
// first, because the expression runs straight after it.
bool Enabled(const uiItem* item) {
    if (item->enabled == 0) return true;
    uiPublishInstanceId(item);
    return uiExecLuaInt(item->enabled) != 0;
}

void SetGlobalInteger(lua_State* L, const char* name, long long value) {
    lua_pushinteger(L, static_cast<lua_Integer>(value));
    lua_setglobal(L, name);
}

// Resets callback, item, menu and start together. A caller that still needs the item must take it
// from capture before this call.
void EndCapture() { capture = uiCapture{}; }

// Pushes the list's row-height table. A list made by the menu text has one; a template
// instance gets its own on first use; a cell copy that has none works on a scratch table.
void PushRowTable(lua_State* L, const uiItem* item) {
    // Leaves exactly one value on the stack, the table, on every path; the caller removes it.
    const std::string name = uiRecordName("list", &item->list.table);
    lua_getglobal(L, name.c_str());
    if (lua_istable(L, -1)) return;
    lua_pop(L, 1);
    lua_newtable(L);
    if (uiIsItem(item)) {
        // lua_setglobal pops its value, so a second reference is pushed to leave the table on the
        // stack for the caller.
        lua_pushvalue(L, -1);
        lua_setglobal(L, name.c_str());
    }
}

// Calls the list's table function; true with the table on the stack, false with nothing.
bool PushListTable(lua_State* L, const uiItem* item) {
    if (item->list.table == 0) return false;
    // The handler has to lie below the function for lua_pcall. Removing it afterwards moves the
    // result down into its place, so the caller finds just the table.
    lua_pushcfunction(L, uiLuaTraceback);
    const int handler = lua_gettop(L);
    lua_rawgeti(L, LUA_REGISTRYINDEX, item->list.table);
    const int status = lua_pcall(L, 0, 1, handler);
    lua_remove(L, handler);
    if (status != LUA_OK || !lua_istable(L, -1)) {
        // Drops whichever single value is there: the error message of a failed call or a result
        // that is not a table.
        lua_pop(L, 1);
        return false;
    }
    return true;
}

// The width of a column: the row width of a horizontal list, else its share of the list's
// width less the scroll bar.
int ColumnWidth(const uiItem* list, const uiColumn* column) {
    // A row width overrides the column's own width. Otherwise the width is a percentage, rounded
    // toward 0: a list 300 wide with a 16-pixel bar and a column of 25 gives 284 * 25 / 100 = 71.
    if (list->list.rowWidth != 0) return list->list.rowWidth;
    const long long width = static_cast<long long>(list->area.w) - scrollBarWidth(list);
    return Saturated(width * uiVariantAsInt(column->width) / 100);
}

// The height of a row measured from its cells (dynamic row heights).
int MeasureRow(uiItem* list) {
    // The row is as high as its lowest-reaching enabled cell. With no enabled cell the result
    // stays 0, which the drawing treats as the list's full height.
    int height = 0;
    for (const uiColumn* column = list->list.columns; column != nullptr; column = column->next) {
        const int columnWidth = ColumnWidth(list, column);
        for (uiItem* cell = column->items; cell != nullptr; cell = cell->next) {
            // Enabled may run Lua that depends on the row, so rowNumber and currentRow must
            // already be set when a row is measured.
            if (!Enabled(cell)) continue;
            long long cellHeight;
            // A height of -1 means the text decides. The text is wrapped at the cell's width less
            // its side padding: in a 200-pixel column with x 10 and padding 5 on each side, that
            // is 200 - 10 - 5 - 5 = 180. The vertical position and padding are then added.
            if (cell->area.h == -1) {
                const long long width =
                    (cell->area.w != -1 ? cell->area.w : static_cast<long long>(columnWidth) - cell->area.x) -
                    cell->pad.left - cell->pad.right;
                cellHeight = static_cast<long long>(getItemTextHeight(cell, Saturated(width))) + cell->area.y +
                             cell->pad.top + cell->pad.bottom;
            } else {
                cellHeight = static_cast<long long>(cell->area.h) + cell->area.y;
            }
            height = std::max(height, Saturated(cellHeight));
        }
    }
    return height;
}

// State carried from one row to the next. row counts from 1; x and y are the row's place relative
// to content, so y is negative for a row that starts above the list's top.
struct CRowWalk {
    int row;
    int y;
    int x;
    int alpha;
    uiItem* list;
    SDL_Rect content; // the list's screen rectangle: where cells are placed
    int scrollBar;
    SDL_Rect clip;
    uiMenu* menu;
    int rowTable; // stack index of the row-height table
};

// Writes listMetaInfo[name].rowPosY[row] = top, creating the two inner tables when needed. Nothing
// is stored for a list without a name or when the global listMetaInfo is not a table. Lists with
// the same name share one entry.
void StoreRowPosition(lua_State* L, const uiItem* list, int row, int top) {
    if (list->name == nullptr) return;
    lua_getglobal(L, "listMetaInfo");
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        return;
    }
    lua_getfield(L, -1, list->name);
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        lua_newtable(L);
        lua_pushvalue(L, -1);
        // At this point -1 is the copy, -2 the new table and -3 listMetaInfo. The copy is consumed
        // and the new table stays for the next lookup.
        lua_setfield(L, -3, list->name);
    }
    lua_getfield(L, -1, "rowPosY");
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        lua_newtable(L);
        lua_pushvalue(L, -1);
        lua_setfield(L, -3, "rowPosY");
    }
    lua_pushinteger(L, top);
    lua_rawseti(L, -2, row);
    // Removes rowPosY, the list's entry and listMetaInfo. The walk depends on this balance, since
    // its key and value lie just below.
    lua_pop(L, 3);
}

void DrawCells(CRowWalk& walk, int rowTop, int height) {
    uiItem* list = walk.list;
    // A row of height 0 is drawn as high as the list itself.
    const int cellHeight = height != 0 ? height : list->area.h;
    long long left = static_cast<long long>(walk.content.x) + walk.x;
    for (const uiColumn* column = list->list.columns; column != nullptr; column = column->next) {
        const int width = ColumnWidth(list, column);
        const SDL_Rect cell = {Saturated(left), rowTop, width, cellHeight};
        SDL_Rect clip;
        // Columns wholly outside the clip are skipped, but left still advances below so that later
        // columns keep their places.
        if (SDL_IntersectRect(&cell, &walk.clip, &clip)) {
            for (const uiItem* source = column->items; source != nullptr; source = source->next) {
                // The template is shared by all rows, so sizes and selection are filled in on a
                // copy. Writing a resolved -1 back to the template would fix the first row's size
                // for the rows after it.
                uiItem copy = *source;
                const bool hasText = copy.text.value != nullptr;
                // A width of -1 takes the rest of the column to the right of the cell's x; a
                // height of -1 does the same downward.
                if (copy.area.w == -1) copy.area.w = width - copy.area.x;
                if (hasText && list->list.columns->next == nullptr && list->scroll.contentHeight > list->area.h)
                    copy.area.w -= walk.scrollBar;
                if (copy.area.h == -1) copy.area.h = cellHeight - copy.area.y;
                // The copy carries the list's selection and current row, so drawItem receives them
                // with the cell.
                copy.list.selectedRow = list->list.selectedRow;
                copy.list.currentRow = list->list.currentRow;
                copy.highlight.color = list->highlight.color;
                const int alpha = hasText
                                      ? walk.alpha
                                      : fontGetOverflowAlpha(cell.y + copy.area.y, cell.y + copy.area.y + copy.area.h,
                                                             walk.clip, walk.alpha);
                const SDL_Rect origin = {cell.x, cell.y, cell.w, cell.h};
                drawItem(&copy, &origin, &clip, alpha, walk.menu);
            }
        }
        left += width;
    }
}

// One row of the walk; the key at -2 and the value at -1 of the Lua stack.
void RenderListCallback(lua_State* L, CRowWalk& walk) {
    uiItem* list = walk.list;
    // lua_setglobal pops what it stores, and lua_next still needs the key, so a copy of the key is
    // stored.
    lua_pushvalue(L, -2);
    lua_setglobal(L, "rowNumber");
    SetGlobalInteger(L, "rowSelected", list->list.selectedRow);
    // Set before the row is measured or drawn, since DrawCells passes it on to every cell.
    list->list.currentRow = walk.row;
    StoreRowPosition(L, list, walk.row, Saturated(static_cast<long long>(walk.y) - list->scroll.offset));

    // A horizontal list records its rows' widths; its rows keep their height.
    const int height = list->list.dynamicRowHeight != 0 ? MeasureRow(list) : list->list.rowHeight;
    lua_pushinteger(L, list->list.rowWidth != 0 ? list->list.rowWidth : height);
    // Stored before the visibility test. Leaving out rows that are scrolled away would shift every
    // later row in the hit test.
    lua_rawseti(L, walk.rowTable, walk.row);

    // Touching an edge is not enough to be visible: with height 20, y = -20 ends at 0 and is
    // skipped, while y = -19 still shows one pixel. A row of height 0 in a list without a row
    // width skips the test and is drawn.
    bool visible = true;
    if (list->list.rowWidth != 0) {
        visible = !(walk.x >= list->area.w || static_cast<long long>(walk.x) + list->list.rowWidth <= 0);
    } else if (height > 0) {
        visible = !(walk.y >= list->area.h || static_cast<long long>(walk.y) + height <= 0);
    }
    if (visible) {
        int rowTop = Saturated(static_cast<long long>(walk.content.y) + walk.y);
        const int rowHeight = height != 0 ? height : list->area.h;
        // Painting order is highlight, row background, separator, cells; each later one covers
        // those before it.
        if (list->highlightVisible != 0 && walk.row == list->list.selectedRow)
            RenderHighlight({walk.content.x, rowTop, walk.content.w, rowHeight}, walk.clip);
        if (list->list.rowBackground != nullptr) {
            const int rowWidth = list->list.rowWidth != 0 ? list->list.rowWidth : list->area.w;
            uiDrawDrawableCentred(
                uiVariantAsString(list->list.rowBackground),
                {Saturated(static_cast<long long>(walk.content.x) + walk.x), rowTop, rowWidth, rowHeight}, walk.clip,
                walk.alpha);
        }
        // The separator expression runs per visible row, and a result of 0 draws no line. Rows of
        // height 0 get none, as the line is placed from the row's height.
        if (height != 0 && list->list.seperator != 0 && uiExecLuaInt(list->list.seperator) != 0) {
            const int width = list->area.w - walk.scrollBar;
            if (CQuorin::ENGINE_MODE == 2) {
                uiFillRect({walk.content.x, rowTop, width, 2}, walk.clip, SEPARATOR_COLOUR_MODE2);
                // Moves the cells below the line. The next row is not affected, because walk.y
                // advances by the height and not from rowTop.
                rowTop += 2;
            } else {
                uiFillRect({walk.content.x, rowTop + height - 4, width, 4}, walk.clip, SEPARATOR_COLOUR);
            }
        }
        DrawCells(walk, rowTop, height);
    }
    // Runs for hidden rows too, so positions and the total height cover the whole table. A height
    // of 0 leaves y in place and a row width of 0 leaves x in place.
    ++walk.row;
    walk.y = Saturated(static_cast<long long>(walk.y) + height);
    walk.x = Saturated(static_cast<long long>(walk.x) + list->list.rowWidth);
}

} // namespace

// --- Scroll bars ------------------------------------------------------------------------------

int scrollBarWidth(const uiItem* item) { return item->scrollbar.name != nullptr ? UI_SCROLLBAR_WIDTH : 0; }

void scrollBarAreas(const uiItem* item, const SDL_Rect& area, CRect& up, CRect& track, CRect& down, CRect& thumb) {
    // An area may be any int: its edges are summed wide and kept where the arrow and thumb offsets
    // below still fit.
    const auto edge = [](long long v) { return static_cast<int>(std::clamp<long long>(v, INT_MIN / 4, INT_MAX / 4)); };
    const int right = edge(static_cast<long long>(area.x) + area.w);
    const int left = right - UI_SCROLLBAR_WIDTH;
    const int top = edge(area.y), bottom = edge(static_cast<long long>(area.y) + area.h);
    up = CRect(left, top, right, top + UI_SCROLLBAR_ARROW);
    down = CRect(left, bottom - UI_SCROLLBAR_ARROW, right, bottom);
    track = CRect(left, top + UI_SCROLLBAR_ARROW, right, bottom - UI_SCROLLBAR_ARROW);
    // Content that fits leaves the thumb at the top of the track.
    const long long range = static_cast<long long>(item->scroll.contentHeight) - item->area.h;
    // The scrolled part of the hidden content, 0 to 1. For a bar 200 high from y 0, content 500
    // and offset -150, the fraction is 150 / 300 = 0.5; the track runs from 22 to 178, the thumb
    // can travel 156 - 22 = 134, and its top is 22 + 67 = 89.
    double fraction = 0.0;
    if (range > 0)
        fraction = static_cast<double>(std::min<long long>(std::max(-item->scroll.offset, 0), range)) / range;
    const int thumbTop = track.top + static_cast<int>((track.Height() - UI_SCROLLBAR_ARROW) * fraction);
    thumb = CRect(left, thumbTop, right, thumbTop + UI_SCROLLBAR_ARROW);
}

void scrollBarMove(uiItem* item, float amount) {
    // Infinity and NaN are refused here, and the clamp below bounds the rest, because converting
    // an out-of-range double to an integer is undefined.
    if (item == nullptr || !std::isfinite(amount)) return;
    const int step = item->scrollbar.clunkyScroll;
    double move = std::clamp<double>(amount, -2.0e9, 2.0e9);
    if (step > 0 && move != 0.0) {
        // With a step of 60, an amount of 25 becomes 60, so a small movement still has an effect,
        // and -150 becomes -120.
        if (std::fabs(move) < step) {
            move = move < 0 ? -step : step;
        } else {
            move = std::trunc(move / step) * step;
        }
    }
    int offset = Clamp(item, static_cast<long long>(item->scroll.offset) + static_cast<long long>(move));
    // The remainder has the offset's sign in C++, so this cuts toward 0: -130 with step 60 becomes
    // -130 + 10 = -120. The lower limit is exempt; otherwise the end of the content could not be
    // reached when the limit is no multiple of the step.
    if (step > 0 && offset != LowerLimit(item)) offset -= offset % step;
    item->scroll.offset = offset;
}

// Leaves scroll.offset itself unchanged. Drawing and hit testing must both use this value, or a
// click would land on a different row from the one shown.
int uiSnappedScrollOffset(const uiItem* item) {
    const int step = item->scrollbar.clunkyScroll;
    int offset = item->scroll.offset;
    if (step > 0 && offset != LowerLimit(item)) offset -= offset % step;
    return offset;
}

bool startScrollBarCapture(uiItem* item, const SDL_Rect* origin, const SDL_Point& point) {
    if (item == nullptr || origin == nullptr || item->scrollbar.name == nullptr || ContentFits(item)) return false;
    CRect up, track, down, thumb;
    scrollBarAreas(item, uiItemScreenRect(item, origin->x, origin->y), up, track, down, thumb);
    auto inside = [&point](const CRect& rect) {
        return point.x >= rect.left && point.x < rect.right && point.y >= rect.top && point.y < rect.bottom;
    };
    // Fills the capture for the callbacks that follow; capture.start is the press point unless the
    // caller changes it afterwards.
    auto take = [&](uiCaptureCallback callback) {
        capture.callback = callback;
        capture.start = point;
        capture.item = item;
        capture.menu = item->menu;
        uiPlayClickSound(item, false);
    };
    if (inside(up) || inside(down)) {
        // Up is positive because offsets run from 0 at the top down to negative values.
        // scroll.arrow keeps the direction until the button is released.
        const int direction = inside(up) ? 1 : -1;
        item->scroll.arrow = direction;
        scrollBarMove(item, static_cast<float>(direction * ARROW_SCROLL));
        take(continueScrollBarCaptureArrow);
        return true;
    }
    if (inside(track) && inside(thumb)) {
        take(continueScrollBarCaptureThumb);
        // The drag is vertical and does not need the press's x, so start.x holds the offset at the
        // press instead. This must come after take, which writes the press point to both fields.
        capture.start.x = item->scroll.offset;
        return true;
    }
    return false;
}

bool continueScrollBarCaptureArrow(uiMenu* /*menu*/, const SDL_Rect* /*origin*/, SDL_Event* event) {
    if (event->type == SDL_MOUSEBUTTONUP) {
        // Must come before EndCapture, which clears capture.item.
        if (capture.item != nullptr) capture.item->scroll.arrow = 0;
        EndCapture();
    }
    return true;
}

bool continueScrollBarCaptureThumb(uiMenu* /*menu*/, const SDL_Rect* origin, SDL_Event* event) {
    uiItem* item = capture.item;
    if (event->type == SDL_MOUSEMOTION && item != nullptr) {
        SDL_Point point = {0, 0};
        positionOfEvent(point, event);
        CRect up, track, down, thumb;
        scrollBarAreas(item, uiItemScreenRect(item, origin->x, origin->y), up, track, down, thumb);
        const long long range = static_cast<long long>(item->scroll.contentHeight) - item->area.h;
        // At least 1, so that a bar too short for the thumb to move does not cause a division by
        // zero.
        const long long travel = std::max(track.Height() - UI_SCROLLBAR_ARROW, 1);
        const long long moved = static_cast<long long>(point.y) - capture.start.y;
        // Worked out from the press and not from the previous event, so rounding does not build
        // up. With 300 pixels hidden and 134 of travel, moving down 67 from offset 0 gives 0 - 67
        // * 300 / 134 = -150.
        item->scroll.offset = Clamp(item, capture.start.x - moved * range / travel);
        return false;
    }
    if (event->type == SDL_MOUSEBUTTONUP) EndCapture();
    return true;
}

bool continueScrollBarCapturePan(SDL_Event* event) {
    uiItem* item = capture.item;
    if (item == nullptr || ContentFits(item) || event->type != SDL_MOUSEMOTION) return true;
    SDL_Point point = {0, 0};
    positionOfEvent(point, event);
    if (item->scroll.panning == 0) {
        const double dx = static_cast<double>(point.x) - capture.start.x;
        const double dy = static_cast<double>(point.y) - capture.start.y;
        // Measured from capture.start. Up to and including 8 pixels the content stays still, and
        // the release can still count as a click.
        if (std::sqrt(dx * dx + dy * dy) <= PAN_THRESHOLD) return false;
        item->scroll.panning = 1;
        // Taken when the threshold is crossed, so the content does not jump by the distance
        // already moved. Pointer y 110 at offset -40 gives 150; at y 100 the offset is then -50.
        panGrab = Saturated(static_cast<long long>(point.y) - item->scroll.offset);
    }
    long long offset = static_cast<long long>(point.y) - panGrab;
    // With constraints set to 1 or a scroll step, the drag stops at the content's ends. Otherwise
    // the offset may go past them, above 0 or below the lower limit.
    if (item->scrollbar.respectConstraints == 1 || item->scrollbar.clunkyScroll > 0) {
        item->scroll.offset = Clamp(item, offset);
    } else {
        item->scroll.offset = Saturated(offset);
    }
    return false;
}

bool scrollbarFunction(uiItem* item) {
    lua_State* L = g_lua;
    if (L == nullptr || item == nullptr || item->scrollbar.func == nullptr) return true;
    lua_pushcfunction(L, uiLuaTraceback);
    const int handler = lua_gettop(L);
    lua_getglobal(L, item->scrollbar.func);
    lua_pushinteger(L, item->scroll.offset);
    lua_pushinteger(L, item->area.h);
    lua_pushinteger(L, item->scroll.contentHeight);
    bool ease = true;
    if (lua_pcall(L, 3, 1, handler) == LUA_OK && !lua_isnil(L, -1)) {
        // The function's result is taken as it is, without clamping to the scroll limits.
        item->scroll.offset = quLuaToInt32(L, -1);
        ease = false;
    }
    // Cuts the stack back to below the handler, which clears the result or the error message
    // alike.
    lua_settop(L, handler - 1);
    return ease;
}

// --- Rows -------------------------------------------------------------------------------------

void uiDrawListRows(uiItem* item, const SDL_Rect& rect, const SDL_Rect& clip, int alpha, uiMenu* menu) {
    lua_State* L = g_lua;
    if (L == nullptr || item == nullptr) return;
    const int top = lua_gettop(L);
    if (!lua_checkstack(L, 16)) return;
    if (item->edit.var != nullptr) {
        // The variable is the selection: a menu that sets it to nil has cleared it, and the row
        // clicked before must not stay drawn selected. Anything but a number or nil leaves it.
        lua_getglobal(L, item->edit.var);
        // setListRowCellSelected writes 0 to this variable for a click on no row, so the next draw
        // clears the selection through this line unless Lua has changed the variable.
        if (lua_type(L, -1) == LUA_TNUMBER)
            item->list.selectedRow = quLuaToInt32(L, -1);
        else if (lua_isnil(L, -1))
            item->list.selectedRow = 0;
        lua_pop(L, 1);
    }
    if (!PushListTable(L, item)) return;
    const int rows = lua_gettop(L);
    PushRowTable(L, item);
    CRowWalk walk{};
    walk.row = 1;
    // Starting at the snapped offset puts the first row above the list's top by the amount
    // scrolled.
    walk.y = uiSnappedScrollOffset(item);
    walk.x = 0;
    walk.alpha = alpha;
    walk.list = item;
    walk.content = rect;
    walk.scrollBar = scrollBarWidth(item);
    walk.clip = clip;
    walk.menu = menu;
    walk.rowTable = lua_gettop(L);
    const int start = walk.y;
    // A nil key starts lua_next. RenderListCallback must leave key and value on top; the value is
    // then popped and the key stays for the next step.
    lua_pushnil(L);
    while (lua_next(L, rows) != 0) {
        RenderListCallback(L, walk);
        lua_pop(L, 1);
    }
    // The start is subtracted so that the height does not depend on scrolling. Until here
    // contentHeight keeps its earlier value, which the snapping and the cells of this walk have
    // used.
    item->scroll.contentHeight = Saturated(static_cast<long long>(walk.y) - start);
    lua_settop(L, top);
}

int GetListRowAtPoint(const SDL_Point& point, uiItem* item, const SDL_Rect* origin) {
    lua_State* L = g_lua;
    if (L == nullptr || item == nullptr || origin == nullptr) return -1;
    const int offset = uiSnappedScrollOffset(item);
    // Turns the point into a distance from the content's start: y 130 with origin 0, area y 100
    // and offset -40 gives 130 - 100 + 40 = 70.
    const long long target = item->list.rowWidth != 0
                                 ? static_cast<long long>(point.x) - origin->x - item->area.x - offset
                                 : static_cast<long long>(point.y) - origin->y - item->area.y - offset;
    if (target < 0) return -1;
    const int top = lua_gettop(L);
    PushRowTable(L, item);
    const int table = lua_gettop(L);
    long long total = 0;
    int found = -1;
    lua_pushnil(L);
    while (lua_next(L, table) != 0) {
        total += lua_type(L, -1) == LUA_TNUMBER ? quLuaToInt32(L, -1) : 0;
        // A shared edge belongs to the later row. With heights 20 and 30, distance 19 is row 1, 20
        // is row 2, and 50 is past the end and gives -1. Rows of height 0 are never found.
        if (total > target) {
            found = lua_type(L, -2) == LUA_TNUMBER ? quLuaToInt32(L, -2) : -1;
            break;
        }
        lua_pop(L, 1);
    }
    lua_settop(L, top);
    return found;
}

bool setListRowCellSelected(uiItem* item, const SDL_Rect* origin, SDL_Event* event) {
    lua_State* L = g_lua;
    if (L == nullptr || item == nullptr || origin == nullptr) return false;
    SDL_Point point = {0, 0};
    positionOfEvent(point, event);
    const int row = GetListRowAtPoint(point, item, origin);
    const SDL_Rect area = uiItemScreenRect(item, origin->x, origin->y);

    // The column under the point: at the row's place for fixed rows, else at the list's top.
    long long left = area.x, cellTop = area.y;
    const int offset = uiSnappedScrollOffset(item);
    if (row > 0 && item->list.rowWidth != 0) {
        left += offset + static_cast<long long>(row - 1) * item->list.rowWidth;
    } else if (row > 0 && item->list.rowHeight != 0) {
        // With rows 20 high and offset -40, row 4 starts at -40 + 3 * 20 = 20 below the list's
        // top.
        cellTop += offset + static_cast<long long>(row - 1) * item->list.rowHeight;
    }
    int cell = 0, index = 0;
    for (const uiColumn* column = item->list.columns; column != nullptr; column = column->next) {
        const int width = ColumnWidth(item, column);
        if (column->items != nullptr) {
            // Columns without items take up width but are not numbered. The first column that
            // contains the point wins.
            ++index;
            const SDL_Rect rect = {Saturated(left), Saturated(cellTop), width, item->area.h};
            if (cell == 0 && uiRectContains(rect, point)) cell = index;
        }
        left += width;
    }
    SetGlobalInteger(L, "cellNumber", cell);

    bool valid = false;
    if (row > 0) {
        PushRowTable(L, item);
        lua_rawgeti(L, -1, row);
        valid = !lua_isnil(L, -1);
        lua_pop(L, 2);
    }
    // A miss keeps the old selectedRow but still writes 0 to the variable, so the two can differ
    // until the next draw reads the variable.
    if (valid) item->list.selectedRow = row;
    if (item->edit.var != nullptr) SetGlobalInteger(L, item->edit.var, valid ? row : 0);
    return valid;
}

// --- List and text captures -------------------------------------------------------------------

bool continueListCapture(uiMenu* /*menu*/, const SDL_Rect* origin, SDL_Event* event) {
    uiItem* item = capture.item;
    if (item == nullptr) return false;
    const uint32_t type = event->type;
    if (type == SDL_MOUSEBUTTONDOWN || type == SDL_FINGERDOWN) {
        // A press is handled here just for items with a hold or update expression, which then find
        // the row and cell already set.
        if (item->actions.hold == 0 && item->actions.update == 0) return false;
        setListRowCellSelected(item, origin, event);
        return true;
    }
    if (type == SDL_TAP || type == SDL_DOUBLETAP || type == SDL_LONGTAP) {
        // A tap clicks when no pan was under way and it hit a row; otherwise it just ends the
        // capture. A long tap acts as the right button, and only with an alt expression; a double
        // tap is a left click with count 2.
        if (item->scroll.panning == 0 && setListRowCellSelected(item, origin, event)) {
            EndCapture();
            if (type == SDL_TAP) {
                pushButton(item, SDL_BUTTON_LEFT, 1);
            } else if (type == SDL_LONGTAP) {
                if (item->actions.alt != 0) pushButton(item, SDL_BUTTON_RIGHT, 1);
            } else {
                pushButton(item, SDL_BUTTON_LEFT, 2);
            }
        } else {
            EndCapture();
        }
        item->scroll.panning = 0;
        return true;
    }
    if (type == SDL_MOUSEBUTTONUP) {
        // Read before it is cleared, because it decides whether this release is a click or the end
        // of a pan.
        const bool panned = item->scroll.panning != 0;
        item->scroll.panning = 0;
        // Comes before pushButton, so that a capture begun while the click is handled is not wiped
        // afterwards.
        EndCapture();
        if (!panned) {
            setListRowCellSelected(item, origin, event);
            // A click below the last row keeps the earlier selection for the click.
            if (item->list.selectedRow > 0) pushButton(item, event->button.button, event->button.clicks);
        }
        return true;
    }
    if (type == SDL_QUORIN_MENU_FRAME_EVENT && item->actions.update != 0) {
        uiPublishInstanceId(item);
        uiExecLua(item->actions.update);
        // The update expression may have ended or replaced the capture. The pan code works on
        // capture.item, so it must not go on with a different one.
        if (capture.item != item) return true;
    }
    return continueScrollBarCapturePan(event);
}

bool continueTextCapture(uiMenu* /*menu*/, const SDL_Rect* /*origin*/, SDL_Event* event) {
    uiItem* item = capture.item;
    if (item == nullptr) return false;
    const uint32_t type = event->type;
    if (type == SDL_MOUSEBUTTONUP || type == SDL_TAP || type == SDL_DOUBLETAP || type == SDL_LONGTAP) {
        item->scroll.panning = 0;
        // The action runs after the capture has ended, using the local item, since capture.item is
        // already cleared.
        EndCapture();
        if (item->actions.action != 0) {
            uiSetCursorPressed(false);
            uiPublishInstanceId(item);
            uiExecLua(item->actions.action);
        }
        return true;
    }
    return continueScrollBarCapturePan(event);
}
