/*
 * Drawing helpers over the world screen, the game options and an area's view; they keep no state
 * and answer with a neutral value when the game or screen is absent.
 */
#include "area/careaobjectdraw.h"

#include <cstdint>

#include "app/ckorvanquorin.h"
#include "area/cgamearea.h"
#include "game/vangame.h"
#include "screens/vanscreenworld.h"

int32_t HighlightCountdown() {
    const CScreenWorld* world = g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->GetEngineWorld() : nullptr;
    return world != nullptr ? world->m_nHighlightCountdown : 0;
}

bool StatusIconsShown() {
    const CVanGame* game = Game();
    return game != nullptr && game->m_options.m_bShowTriggersOnTab != 0 && HighlightCountdown() > 0;
}

void OutlineInView(CGameArea* area, const std::vector<CPoint>& polygon, const CRect& box, uint32_t colour) {
    // The view takes a 16-bit count, so a longer polygon would wrap in the cast below.
    if (area == nullptr || polygon.size() < 2 || polygon.size() > INT16_MAX) return;
    area->m_cVantorix.OutlinePoly(polygon.data(), static_cast<int16_t>(polygon.size()), box, colour);
}

// The shift rounds down: edges -3 and 0 give -2.
CPoint BoxCentre(const CRect& box) { return CPoint((box.left + box.right) >> 1, (box.top + box.bottom) >> 1); }
