// How a door draws itself: its hover outline, its highlight and its status icon.
#include "app/ckorvanquorin.h"
#include "area/careaobjectdraw.h"
#include "area/cgamearea.h"
#include "area/cgamedoor.h"
#include "game/vangame.h"

void CGameDoor::Render(CGameArea* area, CVidMode*) {
    CVanGame* game = Game();
    if (area == nullptr || game == nullptr) return;
    const bool open = (m_dwFlags & FLAG_OPEN) != 0;
    const bool locked = (m_dwFlags & FLAG_LOCKED) != 0;
    const bool trapped = m_trap.m_activated != 0;
    const bool trapFound = trapped && m_trap.m_detected != 0;
    const std::vector<CPoint>& outline = open ? m_openPolygon : m_closedPolygon;
    const CRect& box = open ? m_rOpenBounding : m_rClosedBounding;

    // Under the pointer the outline says what a click would do. Secret doors never show it,
    // found or not, so that the hover does not give away where they are.
    if (area->m_iPicked == m_id && (m_dwFlags & FLAG_SECRET) == 0) {
        const bool picking = game->m_gameState == PICK_TARGET;
        if (game->m_group.GetCount() > 0 && game->m_gameState == PICK_NORMAL) {
            OutlineInView(area, outline, box, OUTLINE_CYAN);
            return;
        }
        if (picking && game->m_iconCursor == PENDING_THIEVING && (trapFound || locked)) {
            OutlineInView(area, outline, box, OUTLINE_GREEN);
            return;
        }
        if (picking && (game->m_iconCursor == PENDING_ATTACK || game->m_iconCursor == PENDING_MAGIC) && !open &&
            locked) {
            OutlineInView(area, m_closedPolygon, m_rClosedBounding, OUTLINE_GREEN);
            return;
        }
    }

    const int32_t countdown = HighlightCountdown();
    if (m_drawPoly > 0) {
        OutlineInView(area, outline, box, trapped ? OUTLINE_RED : OUTLINE_MAGENTA);
    } else if (countdown > 0 && !IsUnfoundSecret() &&
               (area->TileExplored(m_pos) || area->TileExplored(m_ptWalkToUse[0]) ||
                area->TileExplored(m_ptWalkToUse[1]))) {
        OutlineInView(area, outline, box, trapFound ? OUTLINE_RED : OUTLINE_MAGENTA);
    }

    // A door that stands open as a sliver has nothing to show an icon on.
    if (!StatusIconsShown() || !area->TileExplored(m_pos) || (open && m_rOpenBounding.Width() <= 1)) return;
    uint16_t icon = ICON_DOOR;
    if (trapFound) {
        icon = ICON_TRAPPED;
    } else if (!open && locked) {
        icon = ICON_LOCKED;
    } else if (IsUnfoundSecret()) {
        return;
    }
    const CPoint centre = BoxCentre(box);
    area->m_cVantorix.DrawStatusIcon(icon, CPoint(centre.x, centre.y - DOOR_ICON_RAISE));
}
