// The decorations of menu items and the tooltip: nine-slice frames cut from a small set of
// frame textures (the item attribute "rectangle", the frame behind framed text), the
// tooltip's own frame, the glow around items, the gradient band behind highlighted text and
// list rows, and the tooltip itself, placed so that it stays on the screen. The menu drawing
// fills the tooltip record (uiInput.h) every frame and queues forced tooltips; uiHandleTooltip
// draws them last. Everything draws through the drawing layer in the current projection.
// Main thread only, inside the frame's interface pass.
#pragma once

#include <SDL.h>

#include <cstdint>

#include "core/base.h"
#include "core/strcore.h"

struct uiItem;
struct uiMenu;

// One frame style: nine slices (x, y, w, h in the style's reference texture size) in the
// order top-left corner, top edge, top-right corner, right edge, bottom-right corner,
// bottom edge, bottom-left corner, left edge, centre; the reference size; the texture page
// resource (type pvrz); flags: SLICE_TILE_EDGES tiles the edges instead of stretching them,
// SLICE_QUARTER_CENTRE makes the centre's insets a quarter of the edge sizes.
struct uiSlicedStyle {
    static constexpr unsigned SLICE_TILE_EDGES = 1;
    static constexpr unsigned SLICE_QUARTER_CENTRE = 2;
    SDL_Rect slices[9];
    int width;
    int height;
    const char* texture;
    unsigned flags;
};

// The six frame styles, 0 to 5: "BOX1" to "BOX5" and "BOX8".
constexpr int UI_SLICED_RECT_STYLES = 6;
extern const uiSlicedStyle slicedRects[UI_SLICED_RECT_STYLES];

// Draws the frame of style (any number outside 0..5 draws style 0) over rect, clipped to
// clip, white at alpha (0..255): the centre, the four edges (stretched, or tiled with
// SLICE_TILE_EDGES), then the corners at their own sizes. A texture page smaller or larger
// than the style's reference size scales the slices by their ratio. The draw state is pushed
// and popped around it; the drawing colour is left white with that alpha. Nothing is drawn
// when the page does not load.
void uiDrawSlicedRect(int style, const SDL_Rect& rect, int alpha, const SDL_Rect& clip);
// The tooltip's frame: style 5's page and slices with the tooltip's own geometry.
void uiDrawSlicedTooltip(const SDL_Rect& rect, int alpha, const SDL_Rect& clip);
// One slice of the bound page (texel scale sx, sy) stretched into dest; a dest cut by clip
// gets the whole slice squeezed into what is left.
void drawSlice(const SDL_Rect& dest, const SDL_Rect& slice, const SDL_Rect& clip, float sx, float sy);
// One slice tiled along dest (horizontal: along its width), each tile its own texel length;
// the last tile is cut at dest's end. A slice whose texel length rounds to 0 is stretched
// over dest instead.
void drawSliceSide(const SDL_Rect& dest, const SDL_Rect& slice, const SDL_Rect& clip, bool horizontal, float sx,
                   float sy);

// The three colours of the highlight band (0xAABBGGRR): its left end, middle and right end.
// Vantorix_SetHighlightColors replaces them.
extern uint32_t g_leftColor;
extern uint32_t g_midColor;
extern uint32_t g_rightColor;

// The glow band of an item: a translucent white (0x40FFFFFF) inside rect inset by 10 that
// fades out over the outer 10 pixels; pulsing, its alpha follows the clock. Nothing for a
// rectangle narrower or lower than 20 pixels.
void glowItem(const SDL_Rect& rect, bool pulse);
// The gradient band g_leftColor -> g_midColor -> g_rightColor over the intersection of rect
// and clip.
void RenderHighlight(const SDL_Rect& rect, const SDL_Rect& clip);
// 1 when the stack's top menu is another menu than menu and its modal value is non-zero;
// 0 otherwise (also for an empty stack).
int CheckCoveredByModal(const uiMenu* menu);

// The box of a w x h tooltip for the anchor rectangle item (left, top, right, bottom) within
// screen, by position: 1 prefers below, 2 to the right, 3 above, each falling back to the
// other sides (limit: screen.right - 31; the left side needs 32 pixels); any other position
// puts the box's left edge at x (its right edge when x + w reaches the limit) and its bottom
// at y, moved to top 32 when it would start within 31 pixels of the screen's top.
CRect uiPlaceTooltip(int x, int y, int w, int h, int position, const CRect& item, const CRect& screen);
// Draws a tooltip box whose text occupies box: the tooltip frame around it, then the text in
// the font "TOOLTIP" at font zoom x 14 / 100, centred and shrunk to fit (left-aligned in the
// editor mode).
void uiDrawTooltip(const CString& text, const CRect& box, int alpha);
// The size of a tooltip's box: the text measured with the font "NORMAL" at the tooltip size
// (font zoom x 14 / 100) plus 30 pixels across, at least 64 x 32.
CSize uiMeasureTooltip(const CString& text);
// Measures text (uiMeasureTooltip), plays the tooltip sound when the tooltip record's text is not the one the
// sound last played for, places the box (uiPlaceTooltip) and draws it. Nothing for an empty
// text.
void uiDrawTooltip(int x, int y, const CString& text, int position, const CRect& item, const CRect& screen, int alpha);
// The tooltip of one item (its tooltip value) beside rect, placed by the item's tooltip
// position.
void drawTooltipFromItem(uiItem* item, const SDL_Rect& rect, int alpha);
// Queues a forced tooltip, drawn by the next uiHandleTooltip after everything else.
void uiQueueForcedTooltip(uiItem* item, const SDL_Rect& rect, int alpha);
// Draws the frame's tooltip: the queued forced tooltips in order when there are any (the
// ordinary one is then left out), else the tooltip record's text beside its item. The queue
// is empty afterwards.
void uiHandleTooltip();
// Empties the forced-tooltip queue without drawing; nothing in it may refer to item (null:
// everything goes).
void uiForgetForcedTooltips(const uiItem* item);
