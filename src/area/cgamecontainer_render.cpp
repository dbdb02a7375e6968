// How a container draws itself: the pictures of a ground pile, its outlines and its status icon.
#include <algorithm>

#include "app/ckorvanquorin.h"
#include "area/careaobjectdraw.h"
#include "area/cgamearea.h"
#include "area/cgamecontainer.h"
#include "game/vangame.h"
#include "video/draw.h"

namespace {

// The pile's pictures are composed on a cleared effect surface, tinted by the area's light.
constexpr uint32_t PILE_FX_FLAGS = 0x30001;
// With sprite outlines the frame grows by this much in each direction, around its centre.
constexpr int32_t OUTLINE_GROWTH = 8;
// ... and the copy to the screen is this much smaller at its right and bottom and moved by
// OUTLINE_SHIFT, so that the outline tone finds a border of transparent pixels.
constexpr int32_t OUTLINE_SHRINK = 5;
constexpr int32_t OUTLINE_SHIFT = 2;
// The icon stands this far right of and below the middle of the box.
constexpr int32_t CONTAINER_ICON_OFFSET = 4;

// Each channel at half strength.
uint32_t Halved(uint32_t colour) { return (colour >> 1) & 0x007F7F7Fu; }

} // namespace

void CGameContainer::Render(CGameArea* area, CVidMode*) {
    CVanGame* game = Game();
    if (area == nullptr || game == nullptr) return;
    const bool pile = m_containerType == TYPE_PILE;
    const bool disabled = (m_dwFlags & FLAG_DISABLED) != 0;
    const bool locked = (m_dwFlags & FLAG_LOCKED) != 0;
    const bool trapFound = m_trap.m_activated != 0 && m_trap.m_detected != 0;
    const bool explored = area->TileExplored(m_pos);
    const int32_t countdown = HighlightCountdown();
    if (pile && m_nPileVidCell != 0 && explored) RenderPile(area, game);

    if (!pile && !disabled &&
        ((area->m_iPicked == m_id && game->m_group.GetCount() > 0) || (countdown > 0 && explored))) {
        uint32_t colour = OUTLINE_CYAN;
        if (game->m_gameState == PICK_TARGET) {
            const uint8_t kind = game->m_iconCursor;
            if (kind == PENDING_THIEVING && trapFound) {
                colour = OUTLINE_GREEN;
            } else if ((kind == PENDING_ATTACK || kind == PENDING_MAGIC || kind == PENDING_THIEVING) && locked) {
                colour = OUTLINE_GREEN;
            }
        }
        OutlineInView(area, m_polygon, m_rBounding, colour);
    }
    // A disabled container still shows that a spell found its trap.
    if (m_drawPoly > 0) OutlineInView(area, m_polygon, m_rBounding, OUTLINE_RED);

    if (disabled || !StatusIconsShown() || !explored) return;
    uint16_t icon = ICON_CONTAINER;
    if (trapFound) {
        icon = ICON_TRAPPED;
    } else if (locked) {
        icon = ICON_LOCKED;
    } else if (pile) {
        return;
    }
    const CPoint centre = BoxCentre(m_rBounding);
    area->m_cVantorix.DrawStatusIcon(icon, CPoint(centre.x + CONTAINER_ICON_OFFSET, centre.y + CONTAINER_ICON_OFFSET));
}

void CGameContainer::RenderPile(CGameArea* area, CVanGame* game) {
    const int count = std::min<int>(m_nPileVidCell, PILE_PICTURES);
    // One frame box holds every picture with their centres on one point.
    CPoint centre(0, 0);
    CSize size(0, 0);
    for (int i = count - 1; i >= 0; --i) {
        CPoint c;
        CSize s;
        if (!m_pileVidCell[i].GetCurrentCenterPoint(c) || !m_pileVidCell[i].GetCurrentFrameSize(s)) continue;
        if (c.x > centre.x) {
            size.cx += c.x - centre.x;
            centre.x = c.x;
        }
        size.cx = std::max(size.cx, s.cx);
        if (c.y > centre.y) {
            size.cy += c.y - centre.y;
            centre.y = c.y;
        }
        size.cy = std::max(size.cy, s.cy);
    }
    const bool outlined = game->m_options.m_bUseSpriteOutlines != 0;
    if (outlined) {
        size.cx += OUTLINE_GROWTH;
        size.cy += OUTLINE_GROWTH;
        centre.x += OUTLINE_GROWTH / 2;
        centre.y += OUTLINE_GROWTH / 2;
    }
    if (size.cx <= 0 || size.cy <= 0) return;
    const CPoint at(m_pos.x, m_pos.y + area->GetHeightOffset(m_pos, m_listType));
    const CRect frame(at.x - centre.x, at.y - centre.y - m_posZ, at.x - centre.x + size.cx, at.y - centre.y + size.cy);
    CVantorix& view = area->m_cVantorix;
    int32_t viewX = 0;
    int32_t viewY = 0;
    view.GetViewPosition(viewX, viewY);
    const CRect shown(viewX, viewY, viewX + view.m_rectViewPort.Width(), viewY + view.m_rectViewPort.Height());
    const CRect overlap(std::max(frame.left, shown.left), std::max(frame.top, shown.top),
                        std::min(frame.right, shown.right), std::min(frame.bottom, shown.bottom));
    if (overlap.left >= overlap.right || overlap.top >= overlap.bottom) return;

    uint32_t tint = area->GetTintColor(at, m_listType);
    if (!area->TileInSight(m_pos)) tint = Halved(tint);
    CRect rect(0, 0, size.cx, size.cy);
    if (!view.FXPrep(rect, PILE_FX_FLAGS, at, centre) || !view.FXLock(rect, PILE_FX_FLAGS)) return;
    for (int i = count - 1; i >= 0; --i) {
        CVidCell& cell = m_pileVidCell[i];
        const uint32_t held = cell.GetTintColor();
        cell.SetTintColor(tint);
        view.FXRender(&cell, centre.x, centre.y, PILE_FX_FLAGS, 0);
        cell.SetTintColor(held);
    }
    view.FXRenderClippingPolys(at.x, at.y, 0, centre, frame, 0, PILE_FX_FLAGS);
    view.FXUnlock(PILE_FX_FLAGS, nullptr, CPoint(0, 0));
    // The clip relative to the frame's top-left corner.
    const CRect clip(overlap.left - frame.left, overlap.top - (at.y - centre.y), overlap.right - frame.left,
                     overlap.bottom - (at.y - centre.y));
    if (outlined) {
        rect.right -= OUTLINE_SHRINK;
        rect.bottom -= OUTLINE_SHRINK;
        rect.left += OUTLINE_SHIFT;
        rect.top += OUTLINE_SHIFT;
        rect.right += OUTLINE_SHIFT;
        rect.bottom += OUTLINE_SHIFT;
        DrawColorTone(TONE_SPRITE);
    }
    view.FXBltFromClipped(rect, at.x, at.y, centre.x, centre.y, PILE_FX_FLAGS, clip);
    if (outlined) DrawColorTone(TONE_NONE);
    ++m_nPileRenders;
}
