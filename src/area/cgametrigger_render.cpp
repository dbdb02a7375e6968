// How a region draws itself: its outline and its status icon.
#include "app/ckorvanquorin.h"
#include "area/careaobjectdraw.h"
#include "area/cgamearea.h"
#include "area/cgametrigger.h"
#include "game/vangame.h"

void CGameTrigger::Render(CGameArea* area, CVidMode*) {
    CVanGame* game = Game();
    if (area == nullptr || game == nullptr) return;
    const bool trapped = m_trap.m_activated != 0;
    const bool trapFound = trapped && m_trap.m_detected != 0;
    const bool hovered = area->m_iPicked == m_id;
    if (m_triggerType == TYPE_PROXIMITY) {
        // At most one outline is drawn, by priority: the thief's green hides the red highlight,
        // and red hides the blue.
        if (trapFound && hovered && game->m_gameState == PICK_TARGET && game->m_iconCursor == PENDING_THIEVING) {
            OutlineInView(area, m_polygon, m_rBounding, OUTLINE_GREEN);
        } else if (m_drawPoly > 0) {
            OutlineInView(area, m_polygon, m_rBounding, OUTLINE_RED);
        } else if (game->m_bShowRegions != 0) {
            OutlineInView(area, m_polygon, m_rBounding, OUTLINE_BLUE);
        }
    } else if (game->m_bShowRegions != 0 ||
               (hovered && game->m_gameState == PICK_NORMAL &&
                (m_dwFlags & (FLAGS_SWITCHED_OFF | FLAG_HOVER_OUTLINE)) == FLAG_HOVER_OUTLINE)) {
        // The mask takes in the off bits too: flags 0x1000 pass, but 0x1100 masked with 0x1900
        // stays 0x1100 and fails, so a switched-off region gives no hover outline. The
        // show-regions switch skips that test.
        OutlineInView(area, m_polygon, m_rBounding, m_cursorType == CURSOR_USE ? OUTLINE_CYAN : OUTLINE_BLUE);
    }

    if (IsSwitchedOff() || !StatusIconsShown() || !area->TileExplored(m_pos)) return;
    uint32_t icon = m_cursorType;
    if (trapFound) {
        icon = ICON_TRAPPED;
    } else if (!trapped && ((m_dwFlags & FLAG_DETECTABLE) != 0 || m_triggerType == TYPE_PROXIMITY)) {
        return;
    }
    // Checked before the narrowing below, where 65536 would turn into 0.
    if (icon == 0 || icon > UINT16_MAX) return;
    CPoint centre = BoxCentre(m_rBounding);
    // Tests m_cursorType and not icon, so a found trap's icon on a travel door is lowered as well.
    if (m_cursorType == CURSOR_TRAVEL_DOOR) centre.y += TRAVEL_DOOR_ICON_DROP;
    area->m_cVantorix.DrawStatusIcon(static_cast<uint16_t>(icon), centre);
}
