/*
 * Draws the menus each frame, from the background menu through the stack to the overlay, then the
 * dragged icon, the screen fade and the tooltip. A menu is placed on the screen, its items are
 * drawn in list order, and each item lays down its parts in a fixed order, so later parts cover
 * earlier ones. Many attributes are evaluated while drawing, which can run Lua that changes the
 * menus in the middle of a pass. Drawing also writes state that input handling and later frames
 * use: content heights, scroll offsets, the tooltip's text and the progress of a transition.
 * Pictures and fonts come from a cache by name that outlives the frame.
 */
#include "ui/uiDraw.h"

#include <strings.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <map>
#include <memory>
#include <string>

#include <lua.hpp>

#include "app/Quorin.h"
#include "app/QuorinLua.h"
#include "app/ckorvanengine.h"
#include "app/ckorvanquorin.h"
#include "core/QuDimm.h"
#include "core/QuIni.h"
#include "fx/cicon.h"
#include "game/vangame.h"
#include "screens/vanscreeninventory.h"
#include "screens/vanscreenmap.h"
#include "screens/vanscreenworld.h"
#include "screens/vanscreenworldmap.h"
#include "ui/ui.h"
#include "ui/uiEdit.h"
#include "ui/uiEditor.h"
#include "ui/uiInput.h"
#include "ui/uiList.h"
#include "ui/uiMenu.h"
#include "ui/uislicedrect.h"
#include "video/QuVidCell.h"
#include "video/QuVidFont.h"
#include "video/QuVidImage.h"
#include "video/QuVidMosaic.h"
#include "video/QuVidPal.h"
#include "video/QuVideo.h"
#include "video/draw.h"
#include "video/font.h"
#include "video/fontlayout.h"

// The running fade between two menus, advanced by drawTop: state 0 is idle, 1 darkens the screen
// and 2 clears it again.
uiTransition transition = {};

namespace {

constexpr int TYPE_BITMAP = 1;
constexpr uint32_t FLAG_BASE = 0x2;
constexpr uint32_t FLAG_ADDITIVE = 0x208;
constexpr uint32_t FLAG_TINT = 0x20000;
constexpr uint32_t FLAG_GREYSCALE = 0x80000;
constexpr uint32_t DRAWABLE_FLAGS = 0x1000001;
constexpr uint32_t SCROLLBAR_FLAGS = BLT_SCALED | 0x1;
constexpr int SCROLL_FRAME_UP = 0, SCROLL_FRAME_DOWN = 2, SCROLL_FRAME_KNOB = 4, SCROLL_FRAME_TRACK = 5;
// Handed to scrollBarMove on each draw while scroll.arrow is set, multiplied by that field, whose
// sign gives the direction.
constexpr int ARROW_SCROLL = 60;
// Over a portrait that may not be clicked.
constexpr uint32_t PORTRAIT_DISABLED_FILL = 0xAA000000;
constexpr int KNOB_WIDTH = 16;
constexpr uint32_t PROGRESS_OUTLINE = 0xFF323232u;
constexpr uint32_t PROGRESS_TROUGH = 0xFF646464u;
constexpr uint32_t SLOT_OUTLINE = 0x00FF00u;

// What the frame binds by name, kept for the run: Lua values and several items may name the
// same picture or font.
struct CDrawCache {
    std::map<std::string, std::unique_ptr<CVidFont>> fonts;
    std::map<std::string, std::unique_ptr<CVidCell>> cells;
    std::map<std::string, std::unique_ptr<CVidBitmap>> bitmaps;
    std::map<std::string, std::unique_ptr<CVidDrawable>> drawables;
};

CDrawCache& Cache() {
    // Never destroyed: the resources it holds belong to the resource manager, which the
    // program keeps to its end.
    static CDrawCache* cache = new CDrawCache();
    return *cache;
}

// Brings a sum made in 64 bits back to int: 2147483000 + 1000 becomes 2147483647 instead of
// overflowing. Menu coordinates may be very large, so positions are added wide and passed through
// here.
int Saturated(long long value) { return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX)); }

bool WorldScreenActive() {
    CKorvanQuorin* application = g_pKorvanQuorin;
    return application != nullptr && application->m_pEngineWorld != nullptr &&
           application->m_pActiveEngine == static_cast<CWarp*>(application->m_pEngineWorld);
}

// The world screen holds a new game black until its fade: no menu shows over it either.
bool WorldAwaitsFadeIn() {
    const CKorvanQuorin* application = g_pKorvanQuorin;
    return application != nullptr && application->m_pEngineWorld != nullptr &&
           application->m_pEngineWorld->m_bNewGameHold != 0;
}

// An attribute that was not given counts as false.
bool IsTrue(const uiVariant* variant) { return variant != nullptr && uiVariantAsInt(variant) != 0; }

bool Modal(const uiMenu* menu) { return IsTrue(menu->modal); }

// Answers null when the resource does not load, though the cache entry stays. Callers naming the
// same resource share one cell object, so a caller that needs a certain sequence, frame or tint
// sets it after this call.
CVidCell* Cell(const char* name) {
    if (name == nullptr || name[0] == 0) return nullptr;
    std::unique_ptr<CVidCell>& cell = Cache().cells[CResRef(name).GetResRefStr().GetBuffer(0)];
    if (cell == nullptr) cell = std::make_unique<CVidCell>();
    cell->SetResRef(CResRef(name));
    return cell->GetRes() != nullptr ? cell.get() : nullptr;
}

CVidBitmap* Bitmap(const char* name) {
    // The resource is looked up before the cache is touched, so an unknown name leaves no entry
    // and is looked up again at the next draw.
    if (name == nullptr || name[0] == 0 || dimmGetResObject(CResRef(name), TYPE_BITMAP, false) == nullptr)
        return nullptr;
    std::unique_ptr<CVidBitmap>& bitmap = Cache().bitmaps[CResRef(name).GetResRefStr().GetBuffer(0)];
    if (bitmap == nullptr) bitmap = std::make_unique<CVidBitmap>(CResRef(name));
    return bitmap->GetRes() != nullptr ? bitmap.get() : nullptr;
}

CVidDrawable* Drawable(const char* name) {
    if (name == nullptr || name[0] == 0) return nullptr;
    std::unique_ptr<CVidDrawable>& drawable = Cache().drawables[CResRef(name).GetResRefStr().GetBuffer(0)];
    if (drawable == nullptr) drawable = std::make_unique<CVidDrawable>();
    // Set just while nothing is loaded: a loaded picture is reused as it is, and a failed one is
    // tried again at the next call.
    if (drawable->m_pRes == nullptr) drawable->SetResRef(CResRef(name));
    return drawable->m_pRes != nullptr ? drawable.get() : nullptr;
}

// Turns a width and height into right and bottom edges: {10, 20, 30, 40} becomes 10, 20, 40, 60.
CRect ToCRect(const SDL_Rect& rect) {
    return CRect(rect.x, rect.y, Saturated(static_cast<long long>(rect.x) + rect.w),
                 Saturated(static_cast<long long>(rect.y) + rect.h));
}

SDL_Rect Intersect(const SDL_Rect& a, const SDL_Rect& b) {
    SDL_Rect out;
    // Without an overlap the answer is an empty rectangle at a's corner, which callers can pass on
    // as a clip that shows nothing.
    if (!SDL_IntersectRect(&a, &b, &out)) return SDL_Rect{a.x, a.y, 0, 0};
    return out;
}

// The frame of a frame-animation item (the frame step's b).
int ItemFrame(uiItem* item) {
    int frame = uiVariantAsInt(item->bam.frame);
    // A held button shows the next frame and skips the rest, so neither its toggle nor its
    // highlight group counts while it is pressed.
    if (item->type == uiItem::BUTTON && capture.item == item) return frame + 1;
    lua_State* L = g_lua;
    if (item->clickable != nullptr && uiVariantAsInt(item->clickable) == 0) {
        // An item that may not be clicked does not look at its toggle. With a base frame of 0 this
        // gives 3, the frame for which DrawFrameAnimation outlines a slot.
        frame += 3;
    } else if (item->button.toggle != nullptr && L != nullptr) {
        lua_getglobal(L, item->button.toggle);
        // The toggle's global counts as on when it is a nonzero number; nil, a string or a Lua
        // true are all off. With a base frame of 0, on shows frame 2 and off frame 0, while a base
        // frame of 1 gives 0 either way.
        const bool off = lua_type(L, -1) != LUA_TNUMBER || lua_tonumber(L, -1) == 0;
        lua_pop(L, 1);
        const int z = off ? 1 : 0;
        frame = z + frame == 0 ? 2 : 0;
    }
    if (item->highlightGroup != nullptr && L != nullptr) {
        lua_getglobal(L, item->highlightGroup);
        void* selected = lua_type(L, -1) == LUA_TLIGHTUSERDATA ? lua_touserdata(L, -1) : nullptr;
        lua_pop(L, 1);
        // Only a live item is a selection: anything else Lua put there counts as none.
        if (!uiIsItem(selected)) {
            // A group without a live selection is claimed by the first of its items to be drawn,
            // so drawing writes the Lua global here. An item that uiIsItem does not know is shown
            // highlighted but not stored.
            if (uiIsItem(item)) {
                lua_pushlightuserdata(L, item);
                lua_setglobal(L, item->highlightGroup);
            }
            frame += 2;
        } else if (selected == item) {
            frame += 2;
        }
    }
    // Replaces whatever was worked out above, though the claim on the highlight group has already
    // been made by then.
    if (item->type == uiItem::SLOT && item->slot.highlight != nullptr) frame = uiVariantAsInt(item->slot.highlight);
    return frame;
}

void DrawSlider(uiItem* item, CVidCell* knob, const SDL_Rect& R, const SDL_Rect& clip, uint32_t flags, int alpha) {
    const SDL_Rect visible = Intersect(R, clip);
    if (item->slider.background != nullptr) {
        if (CVidCell* background = Cell(item->slider.background)) {
            CPoint centre;
            background->GetCurrentCenterPoint(centre);
            background->Render(R.x + centre.x, R.y + centre.y, ToCRect(visible), nullptr, 0, flags, alpha);
        }
    }
    const int steps = uiVariantAsInt(item->slider.settings);
    const int position = uiEvaluateNumber(item->slider.position);
    // The padding shortens the track at both ends; the sum is made wide because the item's width
    // and padding are arbitrary ints.
    const long long travel = static_cast<long long>(R.w) - item->pad.left - item->pad.right;
    long long x = static_cast<long long>(R.x) + item->pad.left;
    // A slider of one step or none has nowhere to go: its knob stays at the track's start.
    if (steps > 1) {
        // The second term takes back a growing share of the knob's width, so that the last step
        // ends flush with the track. With a travel of 200 and 5 steps, position 2 gives 100 - 8 =
        // 92 and position 4 gives 200 - 16 = 184.
        x += static_cast<long long>(static_cast<double>(position) * travel / (steps - 1)) +
             static_cast<long long>(static_cast<double>(position) / (steps - 1) * -static_cast<double>(KNOB_WIDTH));
    }
    // The clip is one knob width wide, so a broader knob frame is cut off on the right.
    const SDL_Rect knobClip = Intersect({Saturated(x), R.y, KNOB_WIDTH, item->area.h}, clip);
    CPoint centre;
    knob->GetCurrentCenterPoint(centre);
    knob->Render(Saturated(x + centre.x), R.y + centre.y, ToCRect(knobClip), nullptr, 0, flags, alpha);
}

// A slot's icon fitted into the slot, its count at the bottom right and its usages at the
// bottom left; a greyed slot draws its icon disabled.
void DrawSlotIcon(uiItem* item, const SDL_Rect& R, const SDL_Rect& clip, int alpha) {
    const char* name = uiVariantAsString(item->slot.icon);
    if (name == nullptr || name[0] == 0) return;
    // A slot without a count or usages passes 0. Both are clamped below before they are narrowed
    // to 16 bits, so -5 becomes 0 and not 65531.
    const int count = item->slot.count != nullptr ? uiVariantAsInt(item->slot.count) : 0;
    const int usages = item->slot.usages != nullptr ? uiVariantAsInt(item->slot.usages) : 0;
    const uint32_t flags = IsTrue(item->greyscale) ? CIcon::FLAGS_DISABLED : 0;
    CIcon::RenderIcon(CPoint(R.x, R.y), CSize(R.w, R.h), ToCRect(R), CResRef(name), flags,
                      static_cast<uint16_t>(std::clamp(count, 0, 0xFFFF)), 0,
                      static_cast<uint16_t>(std::clamp(usages, 0, 0xFFFF)), 0, ToCRect(clip), alpha);
}

// An action-bar button: the bar's background (or the plain slot "STONSLOT" where the bar
// draws none), then its icons and numbers.
void DrawActionBarButton(uiItem* item, const SDL_Rect& R, const SDL_Rect& clip) {
    CVanGame* game = Game();
    if (game == nullptr) return;
    const int index = uiVariantAsInt(item->actionbar);
    const int pressed = capture.item == item ? 1 : 0;
    const CPoint at(R.x, R.y);
    // An answer of 0 means the bar drew no background. The plain slot then stands in, its frame 0
    // or 1 following the pressed state, and PostRenderButton runs in both cases.
    if (game->m_buttonArray.PreRenderButton(at, ToCRect(clip), pressed, index) == 0) {
        if (CVidCell* slot = Cell("STONSLOT")) {
            slot->SequenceSet(0);
            slot->FrameSet(static_cast<uint16_t>(pressed));
            CPoint centre;
            slot->GetCurrentCenterPoint(centre);
            slot->Render(R.x + centre.x, R.y + centre.y, ToCRect(clip), nullptr, 0, 0, 255);
        }
    }
    game->m_buttonArray.PostRenderButton(at, ToCRect(clip), pressed, index);
}

void DrawFrameAnimation(uiItem* item, const SDL_Rect& R, const SDL_Rect& clip, int alpha) {
    CVidCell* cell = Cell(uiVariantAsString(item->bam.name));
    if (cell == nullptr) return;
    // The one-time sequence is evaluated at the first draw and stored as a fixed number, so later
    // draws keep that value even if the expression would answer differently.
    if (item->bam.sequence == nullptr && item->bam.sequenceOnce != nullptr)
        item->bam.sequence = uiNewIntVariant(uiVariantAsInt(item->bam.sequenceOnce));
    const int sequence = uiVariantAsInt(item->bam.sequence);
    const int frame = ItemFrame(item);
    uint32_t flags = FLAG_BASE;
    if (item->useAlpha != nullptr) flags |= FLAG_ADDITIVE;
    if (item->scaleToClip != 0) flags |= BLT_SCALED;
    if (IsTrue(item->greyscale)) flags |= FLAG_GREYSCALE;
    // The cell is shared through the cache, so a tint left by another item is reset to white
    // before this one decides on its own.
    cell->SetTintColor(0xFFFFFF);
    // The expression runs before the three components are read, so values it sets are used in this
    // same draw. They are packed with the first in the lowest byte: 255, 128, 0 becomes 0x0080FF.
    if (item->useOverlayTint != 0 && uiExecLuaInt(item->useOverlayTint) != 0) {
        const uint32_t tint = static_cast<uint32_t>(item->overlayTint[0] & 0xFF) |
                              static_cast<uint32_t>(item->overlayTint[1] & 0xFF) << 8 |
                              static_cast<uint32_t>(item->overlayTint[2] & 0xFF) << 16;
        cell->SetTintColor(tint);
        flags |= FLAG_TINT;
    }
    // Clamped before narrowing, since a sequence of -1 would otherwise turn into 65535.
    cell->SequenceSet(static_cast<uint16_t>(std::clamp(sequence, 0, 0xFFFF)));
    cell->FrameSet(static_cast<uint16_t>(std::clamp(frame, 0, 0x7FFF)));
    // For a slider the cell prepared so far is the knob; the track and the knob's place are worked
    // out in DrawSlider.
    if (item->type == uiItem::SLIDER) {
        DrawSlider(item, cell, R, clip, flags, alpha);
        return;
    }
    CSize size;
    CPoint centre;
    // With no size for the current frame nothing more is drawn, the slot's outline and tint
    // included.
    if (!cell->GetCurrentFrameSize(size)) return;
    cell->GetCurrentCenterPoint(centre);
    int x = R.x, y = R.y;
    // The alignment moves the picture when the item has no text; otherwise it belongs to the text.
    // A frame 40 wide centred in an item 100 wide starts 30 to the right.
    if (item->text.value == nullptr) {
        if (item->text.valign == 2) y = Saturated(static_cast<long long>(R.y) + (R.h - size.cy) / 2);
        if (item->text.halign == 2) x = Saturated(static_cast<long long>(R.x) + (R.w - size.cx) / 2);
    }
    // The picture is cut to the item as well as to the clip, so a frame larger than its item does
    // not spill out.
    const SDL_Rect visible = Intersect(R, clip);
    cell->Render(Saturated(static_cast<long long>(x) + centre.x), Saturated(static_cast<long long>(y) + centre.y),
                 ToCRect(visible), nullptr, 0, flags, alpha);
    // Frame 3 comes about for a slot that may not be clicked and has a base frame of 0, or from a
    // slot.highlight of 3.
    if (item->type == uiItem::SLOT && frame == 3) CVidMode::DrawRect(ToCRect(R), ToCRect(clip), SLOT_OUTLINE);
    const char* tintName = item->slot.tint != nullptr ? uiVariantAsString(item->slot.tint) : "";
    if (tintName[0] != 0) {
        if (CVidCell* tint = Cell(tintName)) {
            tint->SequenceSet(0);
            tint->FrameSet(0);
            const int tx = Saturated(static_cast<long long>(x) + std::max(centre.x, 0));
            const int ty = Saturated(static_cast<long long>(y) + std::max(centre.y, 0));
            // The tint picture is confined to the area of the frame beneath it, not to the whole
            // item.
            const SDL_Rect tintClip = Intersect({x, y, size.cx, size.cy}, clip);
            tint->Render(tx, ty, ToCRect(tintClip), nullptr, 0, 0x8002, 192);
        }
    }
}

uint32_t Grey(uint32_t colour) {
    const double r = colour & 0xFF, g = (colour >> 8) & 0xFF, b = (colour >> 16) & 0xFF;
    // Weights of 0.33 sum to 0.99, so white comes out as 252, or 0xFCFCFC, and pure red as 84. The
    // multiplication below copies the level into all three channels and leaves the top byte 0.
    const uint32_t level = static_cast<uint32_t>(r * 0.33 + g * 0.33 + b * 0.33) & 0xFF;
    return level * 0x010101u;
}

void DrawProgressBar(uiItem* item, const SDL_Rect& R) {
    // The attribute is a percentage. From 100 on, the full colour is used and the bar stops at its
    // right end; below that the ordinary colour applies.
    double value = uiVariantAsInt(item->progressbar.value) / 100.0;
    uint32_t colour;
    if (value >= 1.0) {
        colour = static_cast<uint32_t>(uiVariantAsInt(item->progressbar.fullColor));
        value = 1.0;
    } else {
        colour = static_cast<uint32_t>(uiVariantAsInt(item->progressbar.color));
    }
    if (IsTrue(item->greyscale)) colour = Grey(colour);
    uint32_t dark = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        // The lower edge takes a darker shade, each channel less 60 and not below 0: 200 becomes
        // 140 and 32 becomes 0.
        const int channel = std::max(static_cast<int>((colour >> shift) & 0xFF) - 60, 0);
        dark |= static_cast<uint32_t>(channel) << shift;
    }
    // The bar is drawn with 16-bit vertices: a menu's area may be any int, so the corners are
    // summed wide and kept to what a vertex can hold.
    const auto vertex = [](long long v) { return static_cast<int>(std::clamp<long long>(v, SHRT_MIN, SHRT_MAX)); };
    const int left = vertex(R.x), top = vertex(R.y), right = vertex(static_cast<long long>(R.x) + R.w),
              bottom = vertex(static_cast<long long>(R.y) + R.h);
    // A quarter of the height is cut off each corner: a bar 40 high loses 10. The eight points run
    // from left to right in upper and lower pairs, the order a triangle strip needs.
    const int c = static_cast<int>((bottom - top) * 0.25);
    const int points[8][2] = {{left, top + c},  {left, bottom - c},  {left + c, top},  {left + c, bottom},
                              {right - c, top}, {right - c, bottom}, {right, top + c}, {right, bottom - c}};
    const int centreX = (left + right) / 2, centreY = (top + bottom) / 2;
    // A bar from 100 to 300 at 25 percent is filled up to 150. A negative value counts as 0 and
    // leaves the fill without width.
    const int fillRight = left + static_cast<int>((right - left) * std::max(value, 0.0));
    DrawPushState();
    DrawDisable(GL_TEXTURE_2D);
    DrawEnable(GL_BLEND);
    DrawBlendFunc(BLEND_SRC_ALPHA, BLEND_ONE_MINUS_SRC_ALPHA);
    const uint32_t previous = DrawColor(PROGRESS_OUTLINE);
    auto strip = [&](int pass) {
        DrawBegin(DRAW_TRIANGLE_STRIP);
        for (const auto& point : points) {
            int x = point[0], y = point[1];
            if (pass == 0) {
                // The outline is the same shape pushed 2 pixels outwards from the centre; a
                // coordinate lying on the centre stays where it is.
                if (x != centreX) x += x < centreX ? -2 : 2;
                if (y != centreY) y += y < centreY ? -2 : 2;
                DrawColor(PROGRESS_OUTLINE);
            } else if (pass == 1) {
                DrawColor(PROGRESS_TROUGH);
            } else {
                // Points beyond the fill are pulled back to its edge, which flattens the shape
                // there and keeps the slanted corners on the left. Upper points take the bar's
                // colour and lower ones the dark shade.
                x = std::min(x, fillRight);
                DrawColor(0xFF000000u | (y > centreY ? dark : colour));
            }
            DrawVertex(static_cast<short>(x), static_cast<short>(y));
        }
        DrawEnd();
    };
    // The order matters, because the trough covers all but the rim of the outline and the fill
    // then covers the trough. The colour is put back afterwards for whatever is drawn next.
    for (int pass = 0; pass < 3; ++pass)
        strip(pass);
    DrawColor(previous);
    DrawPopState();
}

// The portrait step: the party member at the item's portrait position draws its portrait into
// R (nothing for an empty position); an item that may not be clicked is darkened.
void DrawPortrait(const uiItem* item, const SDL_Rect& R) {
    CVanGame* game = g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->m_pObjectGame : nullptr;
    if (game == nullptr) return;
    const int position = uiVariantAsInt(item->slot.portrait);
    const bool world = g_pKorvanQuorin->GetActiveEngine() != nullptr &&
                       g_pKorvanQuorin->GetActiveEngine() == g_pKorvanQuorin->GetEngineWorld();
    // A negative position draws no portrait, yet the darkening below still applies to the item.
    if (position >= 0)
        game->RenderPortrait(static_cast<unsigned int>(position), CPoint(R.x, R.y), CSize(R.w, R.h), 0, 0,
                             world ? 1 : 0, ToCRect(R));
    if (item->clickable != nullptr && uiVariantAsInt(item->clickable) == 0) uiFillRect(R, R, PORTRAIT_DISABLED_FILL);
}

// The weight readout of the inventory screen's character, while that screen is up.
void DrawEncumbrance(const SDL_Rect& R) {
    CScreenInventory* inventory = g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->GetEngineInventory() : nullptr;
    // Besides keeping the readout off other screens, this leaves RenderEncumbrance uncalled while
    // the inventory is not the active engine.
    if (inventory == nullptr || g_pKorvanQuorin->GetActiveEngine() != inventory) return;
    inventory->RenderEncumbrance(CPoint(R.x, R.y), ToCRect(R));
}

// The text step; false when the item has no text. ease says whether the scroll may ease.
void DrawText(uiItem* item, const SDL_Rect& R, const SDL_Rect& clip, int alpha, bool& ease) {
    std::string text;
    if (!uiItemText(item, text)) return;
    if (item->scrollbar.func != nullptr) ease = scrollbarFunction(item);
    if (IsTrue(item->text.highlight)) RenderHighlight(R, R);
    uint32_t colour;
    // The highlight colour needs a selected row, with 0 meaning none, that is also the row now
    // being drawn, and a text.highlight that holds. In all other cases the text's own colour is
    // used.
    if (item->highlight.color != nullptr && item->list.selectedRow != 0 &&
        item->list.selectedRow == item->list.currentRow && IsTrue(item->text.highlight)) {
        colour = static_cast<uint32_t>(uiVariantAsInt(item->highlight.color));
    } else {
        colour = static_cast<uint32_t>(uiVariantAsInt(item->text.color));
    }
    // The top byte is dropped here so that the alpha added further down replaces it instead of
    // mixing with it.
    colour &= 0xFFFFFF;
    if (item->type == uiItem::BUTTON && item->clickable != nullptr && uiVariantAsInt(item->clickable) == 0)
        colour = 0x808080;
    colour |= static_cast<uint32_t>(std::clamp(alpha, 0, 255)) << 24;
    CVidFont* font = item->text.font != nullptr ? uiGetFont(item->text.font) : uiGetDefaultFont();
    Font* face = font != nullptr ? font->GetFont() : nullptr;
    // Leaving here keeps the content height of an earlier draw, since fontDraw is what supplies a
    // new one.
    if (face == nullptr) return;
    // Both conversions work in place on the local copy, so the item's own text is untouched. With
    // both flags set, lower runs last and decides.
    if (item->text.upper != 0) upperUTF8(text.data());
    if (item->text.lower != 0) lowerUTF8(text.data());
    const bool pressed = item->type == uiItem::BUTTON && capture.item == item;
    // A held button's text moves 2 pixels right and down to look pressed in. The size of the
    // rectangle stays the same.
    SDL_Rect rect = {R.x + item->pad.left + (pressed ? 2 : 0), R.y + item->pad.top + (pressed ? 2 : 0),
                     R.w - item->pad.left - item->pad.right, R.h - item->pad.top - item->pad.bottom};
    // The scroll offset moves the text and not the clip, so lines scrolled out of the item are cut
    // off. A negative offset moves the text up.
    rect.y = Saturated(static_cast<long long>(rect.y) + item->scroll.offset);
    rect.w -= scrollBarWidth(item);
    const int fit = item->scrollbar.name == nullptr && item->scrollbar.func == nullptr ? 8 : 0;
    const uint32_t previous = DrawColor(colour);
    // The height reported by the drawing is kept for DrawScrollBar and Ease, which compare it with
    // the item's own height later in the same draw.
    item->scroll.contentHeight =
        fontDraw(text.c_str(), rect, clip, item->text.halign | fit, item->text.valign | fit, face, -1, 0, -1, -1,
                 IsTrue(item->text.shadow), uiItemPointSize(item, item->type == uiItem::BUTTON), false, false, false);
    DrawColor(previous);
}

void DrawEdit(uiItem* item, const SDL_Rect& R, const SDL_Rect& clip, int alpha) {
    if (item->edit.var == nullptr || g_lua == nullptr) return;
    std::string text;
    lua_getglobal(g_lua, item->edit.var);
    // lua_tostring turns a number into a string in its stack slot, which is a copy, so the global
    // keeps its type. The text is copied out before the pop, after which Lua may free the string.
    if (lua_type(g_lua, -1) == LUA_TSTRING || lua_type(g_lua, -1) == LUA_TNUMBER) text = lua_tostring(g_lua, -1);
    lua_pop(g_lua, 1);
    text = uiEditShownText(item, text);
    // The placeholder is tested after uiEditShownText, so it appears whenever the text to be shown
    // is empty.
    if (text.empty() && item->edit.placeholder != nullptr) text = uiVariantAsString(item->edit.placeholder);
    if (text.empty()) return;
    CVidFont* font = uiGetFont(item->text.font != nullptr ? item->text.font : "NORMAL");
    Font* face = font != nullptr ? font->GetFont() : nullptr;
    if (face == nullptr) return;
    SDL_Rect rect = R;
    rect.y = Saturated(static_cast<long long>(R.y) + item->scroll.offset);
    rect.w -= scrollBarWidth(item);
    const int size = uiItemPointSize(item, false);
    // Measured at the width left beside the scroll bar, the same width the text is drawn with
    // below; a different width would wrap differently and give a wrong scroll range.
    item->scroll.contentHeight = fontStringHeight(face, rect.w, text.c_str(), size, false, false);
    const int fit = item->scrollbar.name == nullptr && item->scrollbar.func == nullptr ? 8 : 0;
    const uint32_t previous = DrawColor((static_cast<uint32_t>(uiVariantAsInt(item->text.color)) & 0xFFFFFF) |
                                        static_cast<uint32_t>(std::clamp(alpha, 0, 255)) << 24);
    fontDraw(text.c_str(), rect, Intersect(R, clip), item->text.halign | fit, item->text.valign | fit, face,
             item->edit.cursor, 73, item->edit.selectionStart + 2, item->edit.selectionEnd + 1, false, size, false,
             false, false);
    DrawColor(previous);
}

// The offset moves back into range when nothing holds it.
void Ease(uiItem* item) {
    // An offset of 0 shows the start of the content, a negative one a part further down, and a
    // positive one has pulled the content below its start. One call makes one step, so the return
    // is spread over several draws.
    int s = item->scroll.offset;
    const int k = item->scrollbar.clunkyScroll;
    const long long content = item->scroll.contentHeight, area = item->area.h;
    if (s > 0) {
        if (s == 1) {
            s = 0;
        } else if (k < 1) {
            // Half the way at each draw: 9, 5, 3, 2, 1 and then 0 through the case above. With a
            // clunkyScroll of 20 the steps are fixed instead: 50, 30, 10, 0.
            s = s - s / 2;
        } else if (s < k) {
            s = 0;
        } else {
            s -= k;
        }
    } else if (s < 0 && area > s + content) {
        // The resting place puts the end of the content at the bottom of the item, or its start at
        // the top if it is short. With an area of 100, content of 300 and an offset of -250 the
        // target is -200, and the first step goes to -225.
        const long long target = content > area ? area - content : 0;
        const long long distance = target - s;
        // The last unit is taken at once, because half of 1 is 0 in integers and the offset would
        // stop short of its target.
        if (std::llabs(distance) <= 1) {
            s = Saturated(target);
        } else if (k < 1) {
            s = Saturated(s + distance / 2);
        } else if (std::llabs(distance) < k) {
            s = Saturated(target);
        } else {
            s = Saturated(s + (distance > 0 ? k : -k));
        }
    }
    item->scroll.offset = s;
}

void DrawScrollBar(uiItem* item, const SDL_Rect& R, int alpha, bool ease) {
    // Content that fits has no bar, and neither the arrow scrolling nor the easing below takes
    // place.
    if (item->scroll.contentHeight <= item->area.h) return;
    CRect up, track, down, thumb;
    scrollBarAreas(item, R, up, track, down, thumb);
    if (CVidCell* cell = Cell(item->scrollbar.name)) {
        auto frame = [&](int index, const CRect& where) {
            cell->SequenceSet(0);
            cell->FrameSet(static_cast<uint16_t>(index));
            cell->Render(where.left, where.top, where, nullptr, 0, SCROLLBAR_FLAGS, alpha);
        };
        frame(SCROLL_FRAME_UP, up);
        cell->SequenceSet(0);
        cell->FrameSet(SCROLL_FRAME_TRACK);
        CSize tile;
        // A tile without height would keep the loop from advancing, so the track is then left out.
        // A track of 100 with tiles of 30 takes four pieces, the last cut to 10.
        if (cell->GetCurrentFrameSize(tile) && tile.cy > 0) {
            for (int y = track.top; y < track.bottom; y += tile.cy) {
                const CRect piece(track.left, y, track.left + UI_SCROLLBAR_WIDTH, std::min(y + tile.cy, track.bottom));
                frame(SCROLL_FRAME_TRACK, piece);
            }
        }
        frame(SCROLL_FRAME_DOWN, down);
        // Drawn after the track so that the knob lies on top of it.
        frame(SCROLL_FRAME_KNOB, thumb);
    }
    if (item->scroll.arrow != 0) scrollBarMove(item, static_cast<float>(item->scroll.arrow * ARROW_SCROLL));
    // The offset is left alone while the player pans, while some capture holds the pointer, or
    // when the item's scroll function answered that it may not ease.
    if (item->scroll.panning == 0 && ease && capture.callback == nullptr) Ease(item);
}

void TooltipCapture(uiItem* item, const SDL_Rect& R, uiMenu* menu) {
    // Items call this in drawing order, so the last one drawn under the pointer supplies the
    // tooltip. One that has no tooltip writes an empty text and thereby hides that of an item
    // beneath it.
    if (!tooltip.visible || !uiRectContains(R, tooltip.position)) return;
    if (editing) {
        // The author sees what any item under the pointer is and where it stands, labels too.
        tooltip.text = uiEditorTooltipText(item);
        tooltip.itemRect = R;
        return;
    }
    // A forced tooltip is shown by drawItem itself, and an item under a modal menu must not answer
    // the pointer. Labels are passed over, leaving the text of the item behind them.
    if (item->type == uiItem::LABEL || CheckCoveredByModal(menu) != 0 || IsTrue(item->tooltip.force)) return;
    tooltip.text = item->tooltip.value != nullptr ? uiVariantAsString(item->tooltip.value) : "";
    tooltip.itemRect = R;
}

} // namespace

// --- Helpers ----------------------------------------------------------------------------------

CVidFont* uiGetFont(const char* name) {
    // The font belongs to the cache and stays valid until uiDrawResetForTests. A font that did not
    // load still gives a non-null pointer, which is why callers check GetFont as well.
    if (name == nullptr || name[0] == 0) return nullptr;
    std::unique_ptr<CVidFont>& font = Cache().fonts[CResRef(name).GetResRefStr().GetBuffer(0)];
    if (font == nullptr) {
        font = std::make_unique<CVidFont>();
        font->SetResRef(CResRef(name), 1);
    }
    return font.get();
}

CVidFont* uiGetDefaultFont() {
    const char* name = g_pQuorin != nullptr && !g_pQuorin->m_sFontNormal.IsEmpty()
                           ? static_cast<const char*>(g_pQuorin->m_sFontNormal)
                           : "NORMAL";
    return uiGetFont(name);
}

int uiFontZoom() {
    CVanGame* game = Game();
    // A percentage: without a game it is 100, which leaves sizes unchanged.
    return game != nullptr ? static_cast<int>(game->m_options.m_nFontZoom) : 100;
}

// Works out the size in steps: 12 points at a zoom of 150 become 18, and with buttonFactor a
// configured MEIRYO doubles that to 36, while NANUM would give 28. A result of 0 becomes 10.
int uiItemPointSize(const uiItem* item, bool buttonFactor) {
    long long size = item->text.point;
    if (item->text.useFontZoom == 1) size = size * uiFontZoom() / 100;
    if (buttonFactor) {
        char face[16];
        KVGetPrivateProfileString("Fonts", dimmGetLanguage(), "", face, sizeof face);
        face[sizeof face - 1] = 0;
        if (strcasecmp(face, "MEIRYO") == 0 || strcasecmp(face, "NOTOSANS") == 0) {
            size *= 2;
        } else if (strcasecmp(face, "NANUM") == 0 || strcasecmp(face, "PTSERIF") == 0) {
            size = static_cast<long long>(static_cast<double>(size) * 1.6);
        }
    }
    if (size == 0) size = 10;
    return Saturated(size);
}

bool uiItemText(const uiItem* item, std::string& text) {
    const uiVariant* value = item->text.value;
    if (value == nullptr) return false;
    // An integer here is the number of a game string and is looked up, so a menu that wants to
    // show digits has to supply them as text.
    if (value->type == uiVariant::TYPE_INT) {
        text = static_cast<const char*>(CKorvanEngine::FetchString(static_cast<unsigned int>(value->value)));
    } else {
        text = uiVariantAsString(value);
    }
    return true;
}

void uiFillRect(const SDL_Rect& rect, const SDL_Rect& clip, uint32_t colour) {
    DrawPushState();
    DrawDisable(GL_TEXTURE_2D);
    DrawEnable(GL_BLEND);
    DrawBlendFunc(BLEND_SRC_ALPHA, BLEND_ONE_MINUS_SRC_ALPHA);
    const uint32_t previous = DrawColor(colour);
    // Cut to the clip beforehand, and an empty result is not drawn. The state and colour are
    // restored in either case.
    const SDL_Rect visible = Intersect(rect, clip);
    if (visible.w > 0 && visible.h > 0) CVidMode::DrawQuad(ToCRect(visible), ToCRect(visible));
    DrawColor(previous);
    DrawPopState();
}

void drawBlock(const SDL_Rect& rect, uint32_t colour) {
    DrawPushState();
    DrawDisable(GL_TEXTURE_2D);
    DrawEnable(GL_BLEND);
    // Unlike uiFillRect, the colour is added at full strength and its alpha weakens the background
    // alone, so colours meant to be translucent have to be scaled by their alpha beforehand.
    DrawBlendFunc(BLEND_ONE, BLEND_ONE_MINUS_SRC_ALPHA);
    const uint32_t previous = DrawColor(colour);
    CVidMode::DrawQuad(ToCRect(rect), ToCRect(rect));
    DrawColor(previous);
    DrawPopState();
}

void uiDrawDrawableCentred(const char* name, const SDL_Rect& rect, const SDL_Rect& clip, int /*alpha*/) {
    CVidDrawable* drawable = Drawable(name);
    if (drawable == nullptr) return;
    CSize size;
    drawable->GetSize(size);
    // A picture larger than the rectangle gets a negative margin and overhangs equally on both
    // sides; the clip then cuts it.
    const int x = Saturated(static_cast<long long>(rect.x) + (rect.w - size.cx) / 2);
    const int y = Saturated(static_cast<long long>(rect.y) + (rect.h - size.cy) / 2);
    drawable->Render(x, y, CRect(0, 0, size.cx, size.cy), ToCRect(clip), DRAWABLE_FLAGS);
}

int getItemTextHeight(uiItem* item, int width) {
    if (item == nullptr) return 0;
    std::string text;
    // An item without text is measured by the content of its edit variable, as long as that holds
    // a string or a number; otherwise the height is 0.
    if (!uiItemText(item, text)) {
        if (item->edit.var == nullptr || g_lua == nullptr) return 0;
        lua_getglobal(g_lua, item->edit.var);
        const bool isText = lua_type(g_lua, -1) == LUA_TSTRING || lua_type(g_lua, -1) == LUA_TNUMBER;
        if (isText) text = lua_tostring(g_lua, -1);
        lua_pop(g_lua, 1);
        if (!isText) return 0;
    }
    CVidFont* font = item->text.font != nullptr ? uiGetFont(item->text.font) : uiGetDefaultFont();
    Font* face = font != nullptr ? font->GetFont() : nullptr;
    if (face == nullptr) return 0;
    return fontStringHeight(face, width - scrollBarWidth(item), text.c_str(), uiItemPointSize(item, false), false,
                            false);
}

// Destroys the cached objects, so pointers obtained from uiGetFont before this call are no longer
// valid.
void uiDrawResetForTests() {
    CDrawCache& cache = Cache();
    cache.fonts.clear();
    cache.cells.clear();
    cache.bitmaps.clear();
    cache.drawables.clear();
    transition = uiTransition{};
}

// --- Menus and items --------------------------------------------------------------------------

bool drawItem(uiItem* item, const SDL_Rect* origin, const SDL_Rect* clipRect, int alpha, uiMenu* menu) {
    if (item == nullptr || origin == nullptr || clipRect == nullptr) return false;
    if (item->enabled != 0) {
        // The item's instance number is published before its Lua runs, so that the expression is
        // evaluated for this item and not for the one drawn before.
        uiPublishInstanceId(item);
        if (uiExecLuaInt(item->enabled) == 0) return false;
    }
    const SDL_Rect R = uiItemScreenRect(item, origin->x, origin->y);
    const SDL_Rect clip = *clipRect;
    // The item's opacity replaces the menu's alpha and is not multiplied with it. It runs from 0
    // to 255, whereas a menu's opacity in drawMenu is a fraction of 1.
    if (item->opacity != nullptr) alpha = std::clamp(uiVariantAsInt(item->opacity), 0, 255);
    bool ease = true;

    if (item->fill != nullptr) uiFillRect(R, clip, static_cast<uint32_t>(uiVariantAsInt(item->fill)));
    if (item->bitmap.name != nullptr) {
        if (CVidBitmap* bitmap = Bitmap(uiVariantAsString(item->bitmap.name)))
            bitmap->RenderScaled(ToCRect(R), ToCRect(clip), 0);
    }
    if (item->mosaic != nullptr) {
        if (CVidDrawable* drawable = Drawable(uiVariantAsString(item->mosaic))) {
            CSize size;
            drawable->GetSize(size);
            const uint32_t flags = DRAWABLE_FLAGS | (IsTrue(item->greyscale) ? FLAG_GREYSCALE : 0);
            // Render is given no alpha here, so it travels in the current colour, which is put
            // back afterwards.
            const uint32_t previous = DrawColor(0x00FFFFFFu | static_cast<uint32_t>(std::clamp(alpha, 0, 255)) << 24);
            drawable->Render(R.x, R.y, CRect(0, 0, size.cx, size.cy), ToCRect(item->respectClipping != 0 ? clip : R),
                             flags);
            DrawColor(previous);
        }
    }
    if (item->rectangle.style != 0) {
        // The style is stored one higher than the number uiDrawSlicedRect takes, leaving 0 for no
        // frame: style 1 draws frame 0.
        const int frameAlpha = item->rectangle.opacity != nullptr ? uiVariantAsInt(item->rectangle.opacity) : alpha;
        uiDrawSlicedRect(item->rectangle.style - 1, R, frameAlpha, clip);
    }
    if (item->bam.name != nullptr) DrawFrameAnimation(item, R, clip, alpha);
    if (item->map.kind == 1) {
        if (CScreenMap* map = g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->GetEngineMap() : nullptr)
            map->RenderAreaMap(ToCRect(R));
    }
    if (item->map.kind == 2) {
        // The world map draws itself into its item.
        CKorvanQuorin* application = g_pKorvanQuorin;
        if (CScreenWorldMap* map = application != nullptr ? application->GetEngineWorldMap() : nullptr)
            map->DrawMap(ToCRect(R));
    }
    if (item->slot.portrait != nullptr) DrawPortrait(item, R);
    if (item->slot.paperdoll != nullptr) {
        if (CVanGame* game = Game()) game->RenderAppearance(CPoint(R.x, R.y), uiVariantAsInt(item->slot.paperdoll));
    }
    if (item->encumbrance != 0) DrawEncumbrance(R);
    if (item->actionbar != nullptr) DrawActionBarButton(item, R, clip);
    if (item->frameTimes != 0) CScreenWorld::RenderFrameTimes();
    if (item->slot.icon != nullptr) DrawSlotIcon(item, R, clip, alpha);
    if (item->progressbar.value != nullptr) DrawProgressBar(item, R);
    if (item->text.value != nullptr) DrawText(item, R, clip, alpha, ease);
    if (item->type == uiItem::EDIT) DrawEdit(item, R, clip, alpha);
    if (IsTrue(item->tooltip.force)) {
        // Without forceTop the tooltip is drawn now, and items drawn later can cover it. With it
        // the tooltip is queued, which is done for registered items alone.
        if (item->tooltip.forceTop == 0) {
            drawTooltipFromItem(item, R, alpha);
        } else if (uiIsItem(item)) {
            uiQueueForcedTooltip(item, R, alpha);
        }
    }
    if (item->type == uiItem::LIST && item->list.table != 0) {
        uiDrawListRows(item, R, Intersect(R, clip), alpha, menu);
        // The scroll function's answer decides whether DrawScrollBar may ease this list; an item
        // without one keeps the initial true.
        if (item->scrollbar.func != nullptr) ease = scrollbarFunction(item);
    }
    if (IsTrue(item->glow) || IsTrue(item->pulse)) {
        const SDL_Rect glow = {std::max(R.x, clip.x), std::max(R.y, clip.y), std::min(R.w, clip.w),
                               std::min(R.h, clip.h)};
        glowItem(glow, IsTrue(item->pulse));
    }
    // Comes after the text and the rows, because the bar lies on top of them and is sized by the
    // content height the text step has just stored.
    if (item->scrollbar.name != nullptr && !IsTrue(item->scrollbar.hide)) DrawScrollBar(item, R, alpha, ease);
    TooltipCapture(item, R, menu);
    return true;
}

bool drawMenu(uiMenu* menu, const SDL_Rect* rect) {
    if (menu == nullptr || rect == nullptr) return false;
    if (menu->enabled != 0 && uiExecLuaInt(menu->enabled) == 0) return false;
    SDL_Point origin = uiMenuOrigin(menu, *rect, false);
    int alpha = 255;
    // The opacity is a fraction: 0.5 gives 127.5, cut to 127.
    if (menu->opacity != nullptr) alpha = std::clamp(static_cast<int>(uiVariantAsFloat(menu->opacity) * 255.0), 0, 255);
    const SDL_Rect screen = {0, 0, CVidMode::SCREENWIDTH, CVidMode::SCREENHEIGHT};
    // The screen is dimmed for a modal menu that no other modal covers, so stacked modals do not
    // darken it repeatedly. This precedes the items, which therefore stay bright.
    if (Modal(menu) && CheckCoveredByModal(menu) == 0) uiFillRect(screen, screen, CKorvanEngine::COLOR_DITHER);
    origin = uiMenuOrigin(menu, *rect, true);
    const SDL_Rect originRect = {origin.x, origin.y, rect->w, rect->h};
    for (uiItem* item = menu->items; item != nullptr; item = item->next) {
        if (!uiIsItem(item)) continue; // removed by the Lua of an item drawn before it
        // This rectangle doubles as the item's clip, so what respects the clip stays inside the
        // item.
        const SDL_Rect itemRect = uiItemScreenRect(item, origin.x, origin.y);
        if (drawItem(item, &originRect, &itemRect, alpha, menu) && editing && item != capture.item)
            uiEditorDrawOutline(itemRect);
    }
    if (editing) uiEditorDrawHandles(menu, origin);
    // A greyed menu is not recoloured; a translucent fill is laid over its area once its items are
    // drawn.
    if (IsTrue(menu->greyscale)) {
        const SDL_Rect area = {origin.x, origin.y, menu->size.width, menu->size.height};
        uiFillRect(area, area, CKorvanEngine::COLOR_DITHER);
    }
    return true;
}

bool uiDrawMenu(const char* name, int panel, int state, const SDL_Rect* rect) {
    if (name == nullptr) return false;
    const uiPass pass;
    const bool drawn = drawMenu(findMenu(name, panel, state), rect);
    if (uiMenu* any = findMenu(name, panel, -1)) return drawMenu(any, rect);
    uiHandleTooltip();
    return drawn;
}

void drawTop(const SDL_Rect* screen) {
    if (draggable.icon[0] != 0 && draggable.menu != nullptr) {
        const SDL_Point origin = uiMenuOrigin(draggable.menu, *screen, false);
        // The icon is copied into a buffer with room for a terminator, so a name using all eight
        // characters is still a proper string.
        char name[9];
        std::memcpy(name, draggable.icon, 8);
        name[8] = 0;
        if (CVidCell* cell = Cell(name)) {
            // The held area is kept relative to its menu, so the origin is added back to get
            // screen coordinates.
            const SDL_Rect area = {Saturated(static_cast<long long>(origin.x) + draggable.area.x),
                                   Saturated(static_cast<long long>(origin.y) + draggable.area.y), draggable.area.w,
                                   draggable.area.h};
            // The first sequence that has a frame 0.
            const int sequences = cell->GetNumberSequences();
            int sequence = 0;
            CSize size(-1, -1);
            while (sequences != 256 && sequence < sequences &&
                   !(cell->GetFrameSize(static_cast<int16_t>(sequence), 0, size) && size.cx != -1 && size.cy != -1))
                ++sequence;
            // If the search found no such sequence, or was skipped for a count of 256, sequence 0
            // is used.
            cell->SequenceSet(static_cast<uint16_t>(sequence < sequences ? sequence : 0));
            cell->FrameSet(0);
            CSize frame;
            CPoint centre;
            if (cell->GetCurrentFrameSize(frame)) {
                cell->GetCurrentCenterPoint(centre);
                // The icon is centred on the held area at its own size: a frame 32 wide over an
                // area 36 wide starts 2 to the right.
                const int left = area.x - (frame.cx - area.w) / 2, top = area.y - (frame.cy - area.h) / 2;
                cell->Render(left + centre.x, top + centre.y, CRect(left, top, left + frame.cx, top + frame.cy),
                             nullptr, 0, FLAG_BASE, 255);
            }
        }
    }
    if (transition.state > 0) {
        uiFillRect(*screen, *screen, static_cast<uint32_t>(std::clamp(transition.alpha, 0, 255)) << 24);
        transition.alpha += transition.state == 1 ? TRANSITION_STEP : -TRANSITION_STEP;
        // The menus are exchanged while the screen is fully black, so the player does not see the
        // change; the old one is popped before the new one is pushed. State 2 then lowers the
        // alpha until it falls below 1 and the transition is cleared.
        if (transition.alpha > 254) {
            transition.alpha = 255;
            transition.state = 2;
            if (transition.from != nullptr && transition.from->name != nullptr) uiPop(transition.from->name);
            if (transition.to != nullptr && transition.to->name != nullptr) uiPush(transition.to->name);
        } else if (transition.alpha < 1) {
            transition = uiTransition{};
        }
    }
}

void uiDrawMenuStack() {
    // Hidden menus are held back on the world screen alone; other screens still draw theirs.
    if ((uiIsHidden() && WorldScreenActive()) || WorldAwaitsFadeIn()) return;
    const uiPass pass;
    const SDL_Rect screen = {0, 0, CVidMode::SCREENWIDTH, CVidMode::SCREENHEIGHT};
    // Read before the increase, so the first draw after a reset to 0 counts as no waiting. With a
    // delay of 10 the tooltip appears at the draw that reads 11.
    const uint32_t waited = static_cast<uint32_t>(tooltip.timer);
    ++tooltip.timer;
    CVanGame* game = Game();
    const uint32_t delay = game != nullptr ? game->m_options.m_toolTips : 99;
    const bool touch = g_pQuorin != nullptr && g_pQuorin->IsTouchUI();
    // A delay of 99, also used when there is no game, keeps the timer from showing tooltips. On a
    // touch interface a finger has to be down as well.
    if (delay != 99 && delay < waited && !(touch && !fingerDown)) tooltip.visible = true;
    if (g_backgroundMenu != nullptr) drawMenu(g_backgroundMenu, &screen);
    // The stack is asked again at each turn, so a menu pushed or popped by Lua during the drawing
    // is taken into account, and the loop ends at the first null.
    for (int i = 0; uiMenu* menu = getStackMenu(i); ++i)
        drawMenu(menu, &screen);
    if (g_overlayMenu != nullptr) drawMenu(g_overlayMenu, &screen);
    drawTop(&screen);
    // Last, because the items drawn above choose the tooltip's text and place, and the tooltip has
    // to lie over the dragged icon and the fade.
    uiHandleTooltip();
}
