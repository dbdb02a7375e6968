// What doors, regions and containers share of their drawing: the world screen's highlight
// countdown, whether status icons show, and outlines and icons in the area's view.
#pragma once

#include <cstdint>
#include <vector>

#include "core/QuUtil.h"

class CGameArea;

// Outline colours (0x00BBGGRR).
constexpr uint32_t OUTLINE_CYAN = 0x00FFFF00;
constexpr uint32_t OUTLINE_GREEN = 0x0000FF00;
constexpr uint32_t OUTLINE_RED = 0x000000FF;
constexpr uint32_t OUTLINE_MAGENTA = 0x00FF00FF;
constexpr uint32_t OUTLINE_BLUE = 0x00FF0000;
// Sequences of the pointer animation shown as status icons.
constexpr uint16_t ICON_TRAPPED = 38;
constexpr uint16_t ICON_LOCKED = 26;
constexpr uint16_t ICON_DOOR = 30;
constexpr uint16_t ICON_CONTAINER = 32;

// The world screen's highlight countdown; 0 without a world screen.
int32_t HighlightCountdown();
// Whether status icons may show now: the option "Show Triggers On Tab" is set and the highlight
// countdown is positive. No without a game.
bool StatusIconsShown();
// Outlines the polygon (area points) in the area's view, clipped to box; nothing for fewer
// than two points.
void OutlineInView(CGameArea* area, const std::vector<CPoint>& polygon, const CRect& box, uint32_t colour);
// The centre of a box (arithmetic halves).
CPoint BoxCentre(const CRect& box);
