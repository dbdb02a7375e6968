// Drawing the flying chunks and temporal objects: each frame, only where the party sees the
// ground under them and only when their frame meets the view, through their animation's effect
// blits, lit by the area where they show.
#include "creature/cgamechunk.h"

#include "animation/objanimation.h"
#include "app/ckorvanquorin.h"
#include "area/cgamearea.h"
#include "creature/objcreature.h"
#include "game/vangame.h"
#include "screens/vanscreenworld.h"

namespace {

// Tints by the colour given and by the area's light.
constexpr uint32_t RENDER_TINTED = 0x30000;
// The same with the highlight of the object under the pointer.
constexpr uint32_t RENDER_HIGHLIGHTED = 0x10030000;

// Whether the fog-of-war tile under the point is in sight now: a tile of the map (its index
// taken as a 16-bit number, as the map counts its tiles) with a viewer.
bool InSight(const CGameArea* area, const CPoint& point) {
    const CVisibilityMap& map = area->m_visibility;
    if (map.m_pMap == nullptr || map.m_nWidth == 0) return false;
    const int32_t row = point.y / CVisibilityMap::SQUARE_SIZEY;
    const int32_t column = point.x / CVisibilityMap::SQUARE_SIZEX;
    const auto index = static_cast<int16_t>(row * map.m_nWidth + column);
    if (index < 0 || static_cast<uint32_t>(index) >= map.m_nTiles) return false;
    return (map.m_pMap[index] & CVisibilityMap::VISIBILITY_MASK) != 0;
}

} // namespace

void CGameFlyingObject::DrawFrame(CGameArea* area, CVidMode* mode, int dither, int fillOnUnlock) {
    if (area == nullptr || m_animation == nullptr || !InSight(area, m_pos)) return;
    CVantorix& view = area->m_cVantorix;
    int32_t viewX = 0;
    int32_t viewY = 0;
    view.GetViewPosition(viewX, viewY);
    const CRect& port = view.m_rectViewPort;
    const CRect visible(viewX, viewY, viewX + port.Width(), viewY + port.Height());
    CRect rectFx;
    CPoint reference;
    m_animation->CalculateFxRect(rectFx, reference, m_posZ);
    // The ground under the object is the back list's, whatever list the object stands in.
    const CPoint ground(m_pos.x, m_pos.y + area->GetHeightOffset(m_pos, LIST_BACK));
    CRect bounds;
    m_animation->CalculateGCBoundsRect(bounds, ground, reference, m_posZ, rectFx.Width(), rectFx.Height());
    if (bounds.left >= visible.right || bounds.right < visible.left || bounds.top >= visible.bottom ||
        bounds.bottom < visible.top)
        return;
    uint32_t flags = RENDER_TINTED;
    const CVanGame* game = Game();
    if (m_id == area->m_iPicked && m_id != area->m_iPickedTarget && game != nullptr &&
        game->m_options.m_bUseCharacterHighlights != 0)
        flags = RENDER_HIGHLIGHTED;
    const uint32_t tint = area->GetTintColor(CPoint(ground.x, ground.y + m_posZ), m_listType);
    m_animation->Render(&view, mode, rectFx, ground, reference, flags, tint, bounds, dither, fillOnUnlock, m_posZ, 0,
                        nullptr);
}

void CGameChunk::Render(CGameArea* area, CVidMode* mode) {
    int dither = 0;
    const CVanGame* game = Game();
    const CScreenWorld* world = g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->m_pEngineWorld : nullptr;
    if (area != nullptr && m_id == area->m_iPicked)
        dither = 1;
    else if (game != nullptr && game->m_options.m_bAlwaysDither != 0)
        dither = 1;
    else if (world != nullptr && world->m_bPaused != 0)
        dither = 1;
    // A chunk lying still fades out over its last moments.
    DrawFrame(area, mode, dither, m_lingerTicks < m_display ? 1 : 0);
}

void CGameTemporal::Render(CGameArea* area, CVidMode* mode) {
    // Inside the ground it passes through, a temporal object is not seen.
    if (m_bMoving == 0) return;
    DrawFrame(area, mode, 0, m_lifeTime < static_cast<int16_t>(m_display) ? 1 : 0);
}
