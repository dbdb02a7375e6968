/*
 * Draws the nine-piece frames, the glow and highlight effects and the tooltips of the menus. A
 * frame is made by demanding its texture page, pushing the draw state, scaling the slice table to
 * the page's real size and laying down centre, edges and corners in that order. Tooltips come from
 * the global tooltip record or from a queue of forced ones; uiHandleTooltip picks the source, and
 * both paths measure the text, place the box and draw it. The queue holds bare item pointers, so
 * an item must leave it before it is freed.
 */
#include "ui/uislicedrect.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <string>

#include "app/ckorvanquorin.h"
#include "audio/QuSound.h"
#include "core/QuDimm.h"
#include "core/QuResTile.h"
#include "core/QuUtil.h"
#include "ui/ui.h"
#include "ui/uiDraw.h"
#include "ui/uiInput.h"
#include "ui/uiMenu.h"
#include "ui/uiParse.h"
#include "video/QuVideo.h"
#include "video/draw.h"
#include "video/fontlayout.h"

// Each row lists its slices in the order of the slice enum: clockwise from the top left corner,
// the centre last. The coordinates belong to the reference size that follows them and are scaled
// to the page that loads: for the first row, 64 by 64, a page of 128 by 128 doubles them. The row
// number is the style number, so rows cannot be reordered without changing TOOLTIP_STYLE and the
// callers' styles.
const uiSlicedStyle slicedRects[UI_SLICED_RECT_STYLES] = {
    {{{0, 0, 32, 32},
      {16, 0, 32, 32},
      {32, 0, 32, 32},
      {32, 16, 32, 32},
      {32, 32, 32, 32},
      {16, 32, 32, 32},
      {0, 32, 32, 32},
      {0, 16, 32, 32},
      {16, 16, 32, 32}},
     64,
     64,
     "BOX1",
     0},
    {{{0, 0, 8, 8},
      {28, 0, 8, 8},
      {56, 0, 8, 8},
      {56, 28, 8, 8},
      {56, 56, 8, 8},
      {28, 56, 8, 8},
      {0, 56, 8, 8},
      {0, 28, 8, 8},
      {28, 28, 8, 8}},
     64,
     64,
     "BOX2",
     0},
    {{{0, 0, 64, 64},
      {64, 0, 128, 64},
      {192, 0, 64, 64},
      {192, 64, 64, 128},
      {192, 192, 64, 64},
      {64, 192, 128, 64},
      {0, 192, 64, 64},
      {0, 64, 64, 128},
      {128, 128, 2, 2}},
     256,
     256,
     "BOX3",
     uiSlicedStyle::SLICE_TILE_EDGES},
    {{{0, 0, 64, 64},
      {64, 0, 128, 21},
      {192, 0, 64, 64},
      {236, 64, 20, 128},
      {192, 192, 64, 64},
      {64, 240, 128, 16},
      {0, 192, 64, 64},
      {0, 64, 19, 128},
      {128, 128, 2, 2}},
     256,
     256,
     "BOX4",
     uiSlicedStyle::SLICE_TILE_EDGES},
    {{{0, 0, 32, 32},
      {32, 0, 192, 16},
      {224, 0, 32, 32},
      {240, 32, 16, 192},
      {224, 224, 32, 32},
      {32, 240, 192, 16},
      {0, 224, 32, 32},
      {0, 32, 16, 192},
      {128, 128, 2, 2}},
     256,
     256,
     "BOX5",
     uiSlicedStyle::SLICE_TILE_EDGES},
    {{{0, 0, 32, 32},
      {32, 0, 64, 32},
      {96, 0, 32, 32},
      {96, 32, 32, 64},
      {96, 96, 32, 32},
      {32, 96, 64, 32},
      {0, 96, 32, 32},
      {0, 32, 32, 64},
      {64, 64, 1, 1}},
     128,
     128,
     "BOX8",
     uiSlicedStyle::SLICE_TILE_EDGES | uiSlicedStyle::SLICE_QUARTER_CENTRE},
};

// Alpha is the top byte and falls from 204 through 136 to 0 across the highlight, while the lower
// bytes stay equal, so the band fades out to the right without changing its hue.
uint32_t g_leftColor = 0xCC000088u;
uint32_t g_midColor = 0x88000088u;
uint32_t g_rightColor = 0x00000088u;

namespace {

constexpr int TYPE_PVRZ = 1028;
constexpr int TOOLTIP_STYLE = 5;
constexpr uint32_t GLOW_COLOUR = 0x40FFFFFFu;
constexpr int GLOW_BAND = 10;
// The top byte must stay zero, because uiDrawTooltip ORs the alpha into it.
constexpr uint32_t TOOLTIP_TEXT_COLOUR = 0x1030;
constexpr int TOOLTIP_MEASURE_WIDTH = 4096;

// Slice indices.
enum { TOP_LEFT, TOP, TOP_RIGHT, RIGHT, BOTTOM_RIGHT, BOTTOM, BOTTOM_LEFT, LEFT, CENTRE };

// The item is not owned. uiForgetForcedTooltips has to drop the entry before the item is freed, or
// the next uiHandleTooltip would read a dead pointer.
struct CForcedTooltip {
    uiItem* item;
    SDL_Rect rect;
    int alpha;
};

std::deque<CForcedTooltip>& ForcedTooltips() {
    // Allocated once and never deleted, so the queue has no destructor run at exit and stays
    // usable during static destruction.
    static std::deque<CForcedTooltip>* queue = new std::deque<CForcedTooltip>();
    return *queue;
}

SDL_Rect Intersect(const SDL_Rect& a, const SDL_Rect& b) {
    SDL_Rect out;
    // An empty overlap becomes a zero-sized rectangle at a's corner; callers test the width and
    // height before drawing.
    if (!SDL_IntersectRect(&a, &b, &out)) return SDL_Rect{a.x, a.y, 0, 0};
    return out;
}

CRect ToCRect(const SDL_Rect& rect) { return CRect(rect.x, rect.y, rect.x + rect.w, rect.y + rect.h); }

// The texel rectangle of a slice: each product cut on its own.
CRect Texels(const SDL_Rect& slice, float sx, float sy) {
    // Position and size are truncated separately and then added. At half scale a slice 21 high
    // gives 10 texels, wherever it starts.
    const int left = static_cast<int>(static_cast<float>(slice.x) * sx);
    const int top = static_cast<int>(static_cast<float>(slice.y) * sy);
    return CRect(left, top, left + static_cast<int>(static_cast<float>(slice.w) * sx),
                 top + static_cast<int>(static_cast<float>(slice.h) * sy));
}

// The frame style's page, demanded with its texture current; null when it does not load.
CResPVR* DemandPage(const uiSlicedStyle& style) {
    auto* page = dynamic_cast<CResPVR*>(dimmGetResObject(CResRef(style.texture), TYPE_PVRZ, false));
    // The cast also gives null for a resource object of another class, so callers have one test
    // for all failures. The size check below keeps their scale factors above zero.
    if (page == nullptr) return nullptr;
    page->SetFilter(CResPVR::FILTER_NEAREST);
    if (page->Demand() == nullptr || page->m_nTexture == 0 || page->m_nWidth <= 0 || page->m_nHeight <= 0)
        return nullptr;
    return page;
}

// Pushes the draw state and leaves it pushed: the caller must end with DrawPopState on each path
// after this call.
void BeginPage(CResPVR* page, int alpha) {
    DrawPushState();
    DrawBindTexture(page->m_nTexture);
    DrawEnable(GL_BLEND);
    DrawBlendFunc(BLEND_SRC_ALPHA, BLEND_ONE_MINUS_SRC_ALPHA);
    // Without the clamp an alpha of 300 would lose its high bit in the shift and come out as 44.
    DrawColor(0x00FFFFFFu | (static_cast<uint32_t>(std::clamp(alpha, 0, 255)) << 24));
}

void Edge(const SDL_Rect& dest, const SDL_Rect& slice, const SDL_Rect& clip, bool horizontal, bool tile, float sx,
          float sy) {
    if (tile) {
        drawSliceSide(dest, slice, clip, horizontal, sx, sy);
    } else {
        drawSlice(dest, slice, clip, sx, sy);
    }
}

int TooltipPointSize() {
    const CVanGame* game = g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->m_pObjectGame : nullptr;
    const int zoom = game != nullptr ? static_cast<int>(game->m_options.m_nFontZoom) : 100;
    // Whole-number arithmetic, rounded down: zoom 100 gives 14 points, 150 gives 21 and 125 gives
    // 17. Without a game the zoom counts as 100.
    return zoom * 14 / 100;
}

} // namespace

// --- Sliced frames ----------------------------------------------------------------------------

void drawSlice(const SDL_Rect& dest, const SDL_Rect& slice, const SDL_Rect& clip, float sx, float sy) {
    const SDL_Rect visible = Intersect(dest, clip);
    if (visible.w <= 0 || visible.h <= 0) return;
    const CRect texels = Texels(slice, sx, sy);
    CVidMode::DrawQuad(ToCRect(visible), texels, CSize(texels.Width(), texels.Height()));
}

void drawSliceSide(const SDL_Rect& dest, const SDL_Rect& slice, const SDL_Rect& clip, bool horizontal, float sx,
                   float sy) {
    const int texels = horizontal ? static_cast<int>(static_cast<float>(slice.w) * sx)
                                  : static_cast<int>(static_cast<float>(slice.h) * sy);
    const float scale = horizontal ? sx : sy;
    // The repeat length goes back from texels to reference units, so the pattern keeps its size on
    // any page: a slice 128 wide at scale 2 has 256 texels and still repeats every 128.
    const int tile = scale > 0.0f ? static_cast<int>(static_cast<float>(texels) / scale) : 0;
    // A page much smaller than the reference leaves no whole texel to repeat: stretch it.
    if (tile <= 0) {
        drawSlice(dest, slice, clip, sx, sy);
        return;
    }
    const int length = horizontal ? dest.w : dest.h;
    // Division rounded up: a length of 300 with a tile of 128 gives 427 / 128 = 3 pieces. The sum
    // is made in 64 bits so that it cannot overflow, and a zero or negative length gives no
    // pieces.
    const int count = static_cast<int>((static_cast<long long>(tile) + length - 1) / tile);
    if (count <= 0) return;
    const SDL_Rect limit = Intersect(dest, clip);
    if (limit.w <= 0 || limit.h <= 0) return;
    const CRect source = Texels(slice, sx, sy);
    const CSize size(source.Width(), source.Height());
    for (int i = 0; i < count; ++i) {
        const CRect piece = horizontal ? CRect(dest.x + i * tile, dest.y, dest.x + (i + 1) * tile, dest.y + dest.h)
                                       : CRect(dest.x, dest.y + i * tile, dest.x + dest.w, dest.y + (i + 1) * tile);
        // Pieces are passed at full size and cut by the limit rectangle, not resized. In the
        // example of 300 the third piece runs to 384 and is cut at 300, so the pattern is not
        // squeezed at the end.
        CVidMode::DrawQuad(piece, source, size, ToCRect(limit));
    }
}

void uiDrawSlicedRect(int style, const SDL_Rect& rect, int alpha, const SDL_Rect& clip) {
    // A style outside the table falls back to style 0, so the index is in range for any argument.
    const uiSlicedStyle& frame = slicedRects[style >= 0 && style < UI_SLICED_RECT_STYLES ? style : 0];
    CResPVR* page = DemandPage(frame);
    if (page == nullptr) return;
    BeginPage(page, alpha);
    const float sx = static_cast<float>(page->m_nWidth) / static_cast<float>(frame.width);
    const float sy = static_cast<float>(page->m_nHeight) / static_cast<float>(frame.height);
    const SDL_Rect* s = frame.slices;
    const bool tile = (frame.flags & uiSlicedStyle::SLICE_TILE_EDGES) != 0;
    // Tiled edges reach half a corner's width under the corner at each end. With corners of 64 and
    // a frame 300 wide, the top edge starts at 32 and is 300 - 128 + 64 = 236 long, ending 32
    // before the right side. Stretched edges stop where the corners begin.
    const int half = tile ? s[TOP_LEFT].w / 2 : 0;
    const int full = 2 * half;
    const int X = rect.x, Y = rect.y, W = rect.w, H = rect.h;

    // The centre begins where the edge slices end, and each side has its own thickness: style 3
    // has 19 left, 21 top, 20 right and 16 bottom, so a frame of 300 by 200 gets a centre of 261
    // by 163.
    int insetLeft = s[LEFT].w, insetTop = s[TOP].h, insetRight = s[RIGHT].w, insetBottom = s[BOTTOM].h;
    if ((frame.flags & uiSlicedStyle::SLICE_QUARTER_CENTRE) != 0) {
        // With this flag the centre reaches further out beneath the edges: an edge of 32 leaves an
        // inset of 8.
        insetLeft /= 4, insetTop /= 4, insetRight /= 4, insetBottom /= 4;
    }
    // The order matters, as later pieces cover earlier ones: the centre lies under the edges, and
    // the corners hide the overlapping edge ends.
    drawSlice({X + insetLeft, Y + insetTop, W - insetLeft - insetRight, H - insetTop - insetBottom}, s[CENTRE], clip,
              sx, sy);
    Edge({X + s[TOP_LEFT].w - half, Y, W - s[TOP_LEFT].w - s[TOP_RIGHT].w + full, s[TOP].h}, s[TOP], clip, true, tile,
         sx, sy);
    Edge({X + W - s[RIGHT].w, Y + s[TOP_LEFT].h - half, s[RIGHT].w, H - s[TOP_RIGHT].h - s[BOTTOM_RIGHT].h + full},
         s[RIGHT], clip, false, tile, sx, sy);
    Edge({X + s[BOTTOM_LEFT].w - half, Y + H - s[BOTTOM].h, W - s[TOP_LEFT].w - s[TOP_RIGHT].w + full, s[BOTTOM].h},
         s[BOTTOM], clip, true, tile, sx, sy);
    // The length comes from the right-hand corners, as for the right edge. This holds because the
    // four corners in each row of slicedRects have equal sizes; a new row must keep to that.
    Edge({X, Y + s[TOP_LEFT].h - half, s[LEFT].w, H - s[TOP_RIGHT].h - s[BOTTOM_RIGHT].h + full}, s[LEFT], clip, false,
         tile, sx, sy);
    drawSlice({X, Y, s[TOP_LEFT].w, s[TOP_LEFT].h}, s[TOP_LEFT], clip, sx, sy);
    drawSlice({X + W - s[TOP_RIGHT].w, Y, s[TOP_RIGHT].w, s[TOP_RIGHT].h}, s[TOP_RIGHT], clip, sx, sy);
    drawSlice({X + W - s[BOTTOM_RIGHT].w, Y + H - s[BOTTOM_RIGHT].h, s[BOTTOM_RIGHT].w, s[BOTTOM_RIGHT].h},
              s[BOTTOM_RIGHT], clip, sx, sy);
    drawSlice({X, Y + H - s[BOTTOM_LEFT].h, s[BOTTOM_LEFT].w, s[BOTTOM_LEFT].h}, s[BOTTOM_LEFT], clip, sx, sy);
    DrawPopState();
}

void uiDrawSlicedTooltip(const SDL_Rect& rect, int alpha, const SDL_Rect& clip) {
    const uiSlicedStyle& frame = slicedRects[TOOLTIP_STYLE];
    CResPVR* page = DemandPage(frame);
    if (page == nullptr) return;
    BeginPage(page, alpha);
    const float sx = static_cast<float>(page->m_nWidth) / static_cast<float>(frame.width);
    const float sy = static_cast<float>(page->m_nHeight) / static_cast<float>(frame.height);
    const SDL_Rect* s = frame.slices;
    const int CW = s[TOP_LEFT].w, CH = s[TOP_LEFT].h;
    const int X = rect.x, Y = rect.y, W = rect.w, H = rect.h;
    // With corners of 32 the centre starts 6 inside the frame and is 12 smaller each way, so 200
    // by 60 gives 188 by 48. The edges land where uiDrawSlicedRect puts them for this style; only
    // the centre differs, as its inset there is 8.
    drawSlice({X + CW / 4 - 2, Y + CH / 4 - 2, W - CH / 2 + 4, H - CH / 2 + 4}, s[CENTRE], clip, sx, sy);
    drawSliceSide({X + CW / 2, Y, W - CW, CH}, s[TOP], clip, true, sx, sy);
    drawSliceSide({X + W - CW, Y + CH / 2, CW, H - CH}, s[RIGHT], clip, false, sx, sy);
    drawSliceSide({X + CW / 2, Y + H - CH, W - CW, CH}, s[BOTTOM], clip, true, sx, sy);
    drawSliceSide({X, Y + CW / 2, CW, H - CH}, s[LEFT], clip, false, sx, sy);
    drawSlice({X, Y, CW, CH}, s[TOP_LEFT], clip, sx, sy);
    drawSlice({X + W - CW, Y, CW, CH}, s[TOP_RIGHT], clip, sx, sy);
    drawSlice({X + W - CW, Y + H - CH, CW, CH}, s[BOTTOM_RIGHT], clip, sx, sy);
    drawSlice({X, Y + H - CH, CW, CH}, s[BOTTOM_LEFT], clip, sx, sy);
    DrawPopState();
}

// --- Glow and highlight -----------------------------------------------------------------------

void glowItem(const SDL_Rect& rect, bool pulse) {
    const int left = rect.x, top = rect.y, right = rect.x + rect.w, bottom = rect.y + rect.h;
    // The inner rectangle needs room for a band on both sides, so anything under 20 wide or high
    // gets no glow.
    if (right - GLOW_BAND < left + GLOW_BAND || bottom - GLOW_BAND < top + GLOW_BAND) return;
    uint32_t colour = GLOW_COLOUR;
    if (pulse) {
        // One full pulse takes 2 * pi * 400 ms, about 2.5 seconds. The sine is mapped to 0..256,
        // hence the cap at 255.
        const float wave = std::sin(static_cast<float>(SDL_GetTicks()) / 400.0f);
        const int alpha = std::min(255, static_cast<int>(wave * 128.0f + 128.0f));
        colour = (colour & 0x00FFFFFFu) | (static_cast<uint32_t>(std::max(alpha, 0)) << 24);
    }
    // Vertices are shorts, so the rectangle has to lie within -32768..32767 or the casts change
    // its place.
    const short l = static_cast<short>(left), t = static_cast<short>(top);
    const short r = static_cast<short>(right), b = static_cast<short>(bottom);
    const short il = static_cast<short>(left + GLOW_BAND), it = static_cast<short>(top + GLOW_BAND);
    const short ir = static_cast<short>(right - GLOW_BAND), ib = static_cast<short>(bottom - GLOW_BAND);
    DrawPushState();
    DrawDisable(GL_TEXTURE_2D);
    DrawEnable(GL_BLEND);
    // Adds source times destination to destination times (1 - alpha). Colour 0 therefore leaves a
    // pixel as it is, while white at alpha 64 multiplies it by about 1.75; a higher alpha gives a
    // weaker glow.
    DrawBlendFunc(BLEND_DST_COLOR, BLEND_ONE_MINUS_SRC_ALPHA);
    const uint32_t previous = DrawColor(colour);
    DrawBegin(DRAW_TRIANGLE_STRIP);
    DrawVertex(il, it);
    DrawVertex(il, ib);
    DrawVertex(ir, it);
    DrawVertex(ir, ib);
    DrawEnd();
    // The ring: outer corners transparent, inner corners in the colour.
    const short outer[5][2] = {{l, t}, {r, t}, {r, b}, {l, b}, {l, t}};
    // Both lists go round in the same order and repeat their first corner as the fifth, which
    // closes the ring: ten vertices, eight triangles. The colour is set before each vertex, so it
    // fades across the band.
    const short inner[5][2] = {{il, it}, {ir, it}, {ir, ib}, {il, ib}, {il, it}};
    DrawBegin(DRAW_TRIANGLE_STRIP);
    for (int i = 0; i < 5; ++i) {
        DrawColor(0);
        DrawVertex(outer[i][0], outer[i][1]);
        DrawColor(colour);
        DrawVertex(inner[i][0], inner[i][1]);
    }
    DrawEnd();
    DrawColor(previous);
    DrawPopState();
}

void RenderHighlight(const SDL_Rect& rect, const SDL_Rect& clip) {
    // Clipping comes before the gradient is laid out, so the three colours always span the visible
    // band and not the whole rectangle.
    const SDL_Rect band = Intersect(rect, clip);
    if (band.w <= 0 || band.h <= 0) return;
    const short left = static_cast<short>(band.x), right = static_cast<short>(band.x + band.w);
    const short top = static_cast<short>(band.y), bottom = static_cast<short>(band.y + band.h);
    const short centre = static_cast<short>((band.x + band.x + band.w) / 2);
    DrawPushState();
    DrawDisable(GL_TEXTURE_2D);
    DrawEnable(GL_BLEND);
    DrawBlendFunc(BLEND_SRC_ALPHA, BLEND_ONE_MINUS_SRC_ALPHA);
    const uint32_t previous = DrawColor(g_leftColor);
    DrawBegin(DRAW_TRIANGLES);
    // Two triangles sharing the diagonal from the bottom of one side to the top of the other.
    // DrawColor applies to the vertices after it, so it is called only where the side changes.
    auto half = [top, bottom](short from, uint32_t fromColour, short to, uint32_t toColour) {
        DrawColor(fromColour);
        DrawVertex(from, top);
        DrawVertex(from, bottom);
        DrawColor(toColour);
        DrawVertex(to, top);
        DrawVertex(to, top);
        DrawColor(fromColour);
        DrawVertex(from, bottom);
        DrawColor(toColour);
        DrawVertex(to, bottom);
    };
    half(left, g_leftColor, centre, g_midColor);
    // Starts with the colour the first half ended in, so no step shows at the centre.
    half(centre, g_midColor, right, g_rightColor);
    DrawEnd();
    DrawColor(previous);
    DrawPopState();
}

int CheckCoveredByModal(const uiMenu* menu) {
    if (uiGetMenuStackCount() == 0) return 0;
    uiMenu* top = getStackMenu(getMenuStackTop());
    // Only the top menu of the stack is asked: a modal menu beneath a non-modal top covers
    // nothing, and the top menu never covers itself.
    return top != nullptr && top != menu && top->modal != nullptr && uiVariantAsInt(top->modal) != 0 ? 1 : 0;
}

// --- Tooltips ---------------------------------------------------------------------------------

CRect uiPlaceTooltip(int x, int y, int w, int h, int position, const CRect& item, const CRect& screen) {
    const int L = item.left, T = item.top, R = item.right, B = item.bottom;
    // On a screen 1024 wide the limit is 993, so a box to the right must end at 992 or before. On
    // the left the tests ask for a start at 32 or later.
    const int limit = screen.right - 31;
    const int middle = (L + R) / 2 - w / 2;
    const CRect below(middle, B, middle + w, B + h);
    const CRect left(L - w, T, L, T + h);
    const CRect right(R, T, R + w, T + h);
    const CRect above(middle, T - h, middle + w, T);
    switch (position) {
    case 1:
        if (below.right < limit) return below;
        if (L - w >= 32) return left;
        if (R + w < limit) return right;
        return below;
    case 2:
        // For an item from 800 to 900 and a box 120 wide, the right side would end at 1020, past
        // 993, so the box goes left and starts at 680. Positions 1 to 3 all end in below when no
        // other side fits.
        if (R + w < limit) return right;
        if (L - w >= 32) return left;
        return below;
    case 3:
        if (!(above.left < screen.left || screen.bottom < T || above.right >= limit || T - h < 0)) return above;
        if (L - w >= 32) return left;
        if (R + w < limit) return right;
        return below;
    default: {
        // Other positions use the point: the box stands on y and opens to the right of x, or to
        // the left when it would reach the limit.
        const int boxLeft = x + w >= limit ? x - w : x;
        CRect box(boxLeft, y - h, boxLeft + w, y);
        // A box too near the top is pinned to 32: with y 50 and height 32 its top would be 18, so
        // it runs from 32 to 64 instead and no longer stands on y.
        if (y - h <= screen.top + 31) box = CRect(boxLeft, 32, boxLeft + w, 32 + h);
        return box;
    }
    }
}

void uiDrawTooltip(const CString& text, const CRect& box, int alpha) {
    // The frame grows only to the left and upwards, and the text area below is shifted by half as
    // much, which leaves 15 at the sides and 5 above and below. A box of 100..300 by 50..82 has
    // its frame at 70..300 by 40..82 and its text at 85..285 by 45..77.
    const SDL_Rect frame = {box.left - 30, box.top - 10, box.right - box.left + 30, box.bottom - box.top + 10};
    DrawPushState();
    uiDrawSlicedTooltip(frame, alpha, frame);
    CVidFont* font = uiGetFont("TOOLTIP");
    Font* face = font != nullptr ? font->GetFont() : nullptr;
    if (face != nullptr && !text.IsEmpty()) {
        SDL_Rect area = {box.left - 15, box.top - 5, box.right - box.left, box.bottom - box.top};
        const SDL_Rect clip = area;
        const uint32_t previous =
            DrawColor(TOOLTIP_TEXT_COLOUR | (static_cast<uint32_t>(std::clamp(alpha, 0, 255)) << 24));
        fontDraw(text, area, clip, 2 | 8, 2 | 8, face, -1, 0, -1, -1, false, TooltipPointSize(), false, false, false);
        DrawColor(previous);
    }
    DrawPopState();
    // Comes after the pop, so blending is off on return, whatever the restored state held.
    DrawDisable(GL_BLEND);
}

CSize uiMeasureTooltip(const CString& text) {
    CVidFont* font = uiGetFont("NORMAL");
    CSize size(64, 32);
    if (font != nullptr) {
        // The point size must be set before measuring, since both results depend on it.
        font->SetPointSize(TooltipPointSize());
        // A string 200 long gives a width of 230; one of 20 gives 50 and is raised to 64. Without
        // a font the minimum of 64 by 32 is the answer.
        size.cx = std::max(64, font->GetStringLength(text, TOOLTIP_MEASURE_WIDTH) + 30);
        size.cy = std::max(32, font->GetStringHeight(text, TOOLTIP_MEASURE_WIDTH));
    }
    return size;
}

void uiDrawTooltip(int x, int y, const CString& text, int position, const CRect& item, const CRect& screen, int alpha) {
    if (text.IsEmpty()) return;
    const CSize size = uiMeasureTooltip(text);
    // The sound depends on the global record, not on the text argument, so redrawing the same
    // hover text each frame plays it once. lastText is updated even without a sound.
    if (tooltip.text != tooltip.lastText) {
        if (g_tooltipSnd != nullptr) g_tooltipSnd->Play(0);
        tooltip.lastText = tooltip.text;
    }
    uiDrawTooltip(text, uiPlaceTooltip(x, y, size.cx, size.cy, position, item, screen), alpha);
}

void drawTooltipFromItem(uiItem* item, const SDL_Rect& rect, int alpha) {
    if (item == nullptr) return;
    // Published before the tooltip's value is read, so an attribute function that asks for the
    // instance number gets this item's.
    uiPublishInstanceId(item);
    const CString text(uiVariantAsString(item->tooltip.value));
    CVidFont* font = uiGetFont(item->text.font != nullptr ? item->text.font : "NORMAL");
    int length = 30;
    if (font != nullptr) {
        font->SetPointSize(12);
        length = font->GetStringLength(text, TOOLTIP_MEASURE_WIDTH) + 30;
    }
    const int right = rect.x + rect.w;
    // The length measured at 12 points only picks the side: right of the rectangle if it fits on
    // the screen, else left. uiDrawTooltip measures the box again at its own size.
    const int x = right + length <= CVidMode::SCREENWIDTH ? right : rect.x - length;
    const CRect screen(0, 0, CVidMode::SCREENWIDTH, CVidMode::SCREENHEIGHT);
    uiDrawTooltip(x, rect.y + rect.h, text, item->tooltip.position, ToCRect(rect), screen, alpha);
}

void uiQueueForcedTooltip(uiItem* item, const SDL_Rect& rect, int alpha) {
    ForcedTooltips().push_back(CForcedTooltip{item, rect, alpha});
}

void uiHandleTooltip() {
    std::deque<CForcedTooltip>& queue = ForcedTooltips();
    // Forced tooltips take precedence: the hover tooltip is drawn only on a call that finds the
    // queue empty.
    if (queue.empty()) {
        if (!tooltip.text.empty()) {
            const CRect screen(0, 0, CVidMode::SCREENWIDTH, CVidMode::SCREENHEIGHT);
            // Position 2 places the box by the item's rectangle and never reads the point, so -1,
            // -1 is only a filler.
            uiDrawTooltip(-1, -1, CString(tooltip.text.c_str()), 2, ToCRect(tooltip.itemRect), screen, 255);
        }
        return;
    }
    while (!queue.empty()) {
        // Copied and removed before drawing, so a change to the queue while the tooltip's value is
        // evaluated cannot invalidate it. An entry added meanwhile is drawn in the same call.
        const CForcedTooltip next = queue.front();
        queue.pop_front();
        drawTooltipFromItem(next.item, next.rect, next.alpha);
    }
}

void uiForgetForcedTooltips(const uiItem* item) {
    std::deque<CForcedTooltip>& queue = ForcedTooltips();
    if (item == nullptr) {
        queue.clear();
        return;
    }
    // Removes all entries of the item, as it may have been queued more than once; the others keep
    // their order.
    queue.erase(
        std::remove_if(queue.begin(), queue.end(), [item](const CForcedTooltip& node) { return node.item == item; }),
        queue.end());
}
