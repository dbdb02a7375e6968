// Menu rendering: once a frame the interface pass draws the background menu, the menus of
// the stack from bottom to top, the overlay menu, the dragged slot icon, the menu-transition
// fade and the tooltip (uiDrawMenuStack, ui.h). An item is not drawn by a routine of its
// kind: drawItem walks one fixed sequence of steps (fill, bitmap, mosaic, frame, frame
// animation, text, list rows, glow, scroll bar, tooltip ...), each of which runs only when
// the item carries the attribute that feeds it. Every attribute expression is evaluated
// anew each frame. A resource that does not load skips its step.
//
// Fonts, bitmaps and drawables are bound once by name and kept for the run. Main thread
// only, inside the frame's interface pass.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>

class CVidFont;
struct uiItem;
struct uiMenu;

// The menu transition of Vantorix_TransitionMenu: state 0 idle, 1 fading out, 2 fading in;
// the fade's alpha 0..255 moves by TRANSITION_STEP a frame; the menus swap at full black.
struct uiTransition {
    int32_t state;
    int32_t alpha;
    uiMenu* from;
    uiMenu* to;
};
constexpr int TRANSITION_STEP = 75;
extern uiTransition transition;

// Draws one menu inside rect: its modal dimming, its items and its greyscale veil. False
// (nothing drawn) for a null menu or one whose enabled yields 0.
bool drawMenu(uiMenu* menu, const SDL_Rect* rect);
// Draws the menu of name, panel and state, then the one of state -1 when there is one
// (whose result is returned; the tooltip is then not drawn); otherwise draws the tooltip and
// returns the first menu's result (false for a null name or no menu).
bool uiDrawMenu(const char* name, int panel, int state, const SDL_Rect* rect);
// Draws one item at the menu origin (origin's x and y) clipped to clip with the inherited
// alpha (replaced by the item's opacity when it has one). False when item is null or its
// enabled yields 0 (nothing drawn).
bool drawItem(uiItem* item, const SDL_Rect* origin, const SDL_Rect* clip, int alpha, uiMenu* menu);
// The dragged slot icon and the transition fade; called by uiDrawMenuStack.
void drawTop(const SDL_Rect* screen);
// The height the item's text (or its edit.var text) needs when wrapped to width; 0 without
// text or without its font.
int getItemTextHeight(uiItem* item, int width);
// Fills rect untextured with colour, blend factors (one, one minus source alpha), the draw
// state pushed and popped around it.
void drawBlock(const SDL_Rect& rect, uint32_t colour);
// Fills rect clipped to clip untextured with colour (0xAABBGGRR), blended by its own alpha.
void uiFillRect(const SDL_Rect& rect, const SDL_Rect& clip, uint32_t colour);

// Draws the drawable (a MOS or PNG) of name centred in rect, clipped to clip, at alpha.
// Nothing for an empty name or one that does not load.
void uiDrawDrawableCentred(const char* name, const SDL_Rect& rect, const SDL_Rect& clip, int alpha);

// The font object bound to name (one per name, kept for the run); null for an empty name.
// The object may have no font when the resource is missing.
CVidFont* uiGetFont(const char* name);
// The application's default font ("NORMAL" unless the option "F NORMAL" names another).
CVidFont* uiGetDefaultFont();
// The point size of the item's text: text.point, times the session's font zoom / 100 with
// useFontZoom; for a button (buttonFactor) scaled for the fonts that need it; 0 becomes 10.
int uiItemPointSize(const uiItem* item, bool buttonFactor);
// The session's font-zoom percentage (100 without a session).
int uiFontZoom();
// The string of the item's text value: a string reference through the string table, else
// the variant's string. False when the item has no text value.
bool uiItemText(const uiItem* item, std::string& text);
// Drops every bound font, bitmap and drawable; for tests, before the resources go away.
void uiDrawResetForTests();
