// The menu system's sliced frames: a frame drawn over any rectangle from one texture page,
// its four corners kept at their size and its edges and centre stretched between them.
// Main thread only.
#pragma once

#include <SDL.h>

// The number of sliced-frame styles; style n takes its slices from the texture page resource
// (type pvrz) named "BOX" followed by n + 1, so style 1 uses "BOX2".
constexpr int UI_SLICED_RECT_STYLES = 6;

// Draws the sliced frame of style (0..5; any other number draws style 0) over rect (screen
// pixels, in the current projection) at alpha (0..255), clipped to clip. The page is cut
// into a 3 x 3 grid of equal cells: the corner cells are drawn at their size (smaller when
// rect is less than two cells wide or high), the edge cells stretched along the edges and the
// centre cell over the inside. The draw state is pushed and popped around it; the drawing
// colour is left white with that alpha. Nothing is drawn when the page cannot be demanded.
void uiDrawSlicedRect(int style, const SDL_Rect& rect, int alpha, const SDL_Rect& clip);
