// Who shows a selection circle: the "GUI Feedback Level" (6 while the player paused) and cut
// scenes decide between the party, the pointed creature, those that talk and everyone.
#include <algorithm>
#include <cstdlib>

#include "app/ckorvanquorin.h"
#include "area/cgamearea.h"
#include "creature/cobjectmarker.h"
#include "creature/objcreature.h"
#include "game/vangame.h"
#include "screens/vanscreenworld.h"

namespace {

// Decides whether a creature's circle and destination marker show, and draws them. The rules all
// sit in ChooseMarkers; the two yes/no queries and RenderMarkers go through it, so what they
// report and what is drawn follow the same choice. It first rules out creatures that may show
// nothing, then gathers the pointing, order, target and talk states, and lastly applies the
// feedback level. The choice is not stored: each call works it out again from the current game,
// area and creature state.
constexpr uint32_t INPUT_MODE_DIALOG = 0x182;
constexpr uint32_t INPUT_MODE_DIALOG_LOCKED = 0x502;
constexpr uint32_t INPUT_MODE_CUTSCENE_LITE = 0x3016E;
constexpr uint32_t LEVEL_PAUSED = 6;
// How near the centre of the view a creature in a conversation stands.
constexpr int32_t CENTRE_REACH_X = 15;
constexpr int32_t CENTRE_REACH_Y = 11;
// These two index m_showCountdown in the creature's marker; a nonzero entry means that the order
// or target display is still running.
constexpr int ORDER_COUNTER = 0;
constexpr int TARGET_COUNTER = 1;

// Clamps the point into the area before finding its fog cell, so a creature past the edge uses the
// border cell: in an area 640 wide, x 700 is read as 639. A missing map or an index out of range
// counts as unexplored.
bool Explored(const CGameArea& area, const CPoint& point) {
    const CVisibilityMap& fog = area.m_visibility;
    const CSize& size = area.m_cVantorix.m_areaSize;
    const int32_t x = std::max(0, std::min(point.x, size.cx - 1));
    const int32_t y = std::max(0, std::min(point.y, size.cy - 1));
    const auto cell =
        static_cast<int16_t>((y / CVisibilityMap::SQUARE_SIZEY) * fog.m_nWidth + x / CVisibilityMap::SQUARE_SIZEX);
    return fog.m_pMap != nullptr && cell >= 0 && static_cast<uint32_t>(cell) < fog.m_nTiles &&
           (fog.m_pMap[cell] & CVisibilityMap::EXPLORED_FLAG) != 0;
}

} // namespace

CGameSprite::CMarkerChoice CGameSprite::ChooseMarkers() {
    // Returned by the early exits, which therefore rely on a new CMarkerChoice having both flags
    // off.
    CMarkerChoice none;
    const CVanGame* game = Game();
    if (game == nullptr || m_pArea == nullptr || !Explored(*m_pArea, m_pos)) return none;
    const CDerivedStats& stats = GetActiveStats();
    // Sides up to the control cutoff skip this test, so an invisible party member keeps its
    // markers.
    if (m_typeAI.m_enemyAlly > CAIObjectType::EA_CONTROLCUTOFF && m_bInvisibilityShown != 0 &&
        (stats.GetGeneralState() & STATE_INVISIBLE) != 0)
        return none;
    if (stats.GetAtOffset(CDerivedStats::OFFSET_DISABLECIRCLE) != 0 || (m_baseStats.m_generalState & STATE_DEAD) != 0)
        return none;

    const CScreenWorld* world = g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->GetEngineWorld() : nullptr;
    // Pausing overrides the player's option, but not the cut scene branch further down, which is
    // tested before the switch.
    const uint32_t level =
        world != nullptr && world->m_bPaused != 0 ? LEVEL_PAUSED : game->m_options.m_guiFeedBackLevel;
    const uint32_t input = game->m_cGameSave.m_inputMode;
    bool nearCentre = false;
    if (input == INPUT_MODE_DIALOG || input == INPUT_MODE_DIALOG_LOCKED) {
        const CVantorix& view = m_pArea->m_cVantorix;
        int32_t viewX = 0;
        int32_t viewY = 0;
        view.GetViewPosition(viewX, viewY);
        // Measured from the middle of the viewport: with viewX 100 and a width of 640 the middle
        // is 420, so x from 405 to 435 passes.
        nearCentre = std::abs(m_pos.x - (viewX + view.m_rectViewPort.Width() / 2)) <= CENTRE_REACH_X &&
                     std::abs(m_pos.y - (viewY + view.m_rectViewPort.Height() / 2)) <= CENTRE_REACH_Y;
    }
    const bool pointed = m_pArea->m_iPicked == m_id || m_pArea->m_iPickedTarget == m_id;
    const bool ordered = m_marker.m_showCountdown[ORDER_COUNTER] != 0;
    const bool targeted = m_marker.m_showCountdown[TARGET_COUNTER] != 0;
    const bool talking = m_nTalkingCounter > 0 || nearCentre;
    const bool orderable = Orderable(1) != 0;
    const bool previewed = m_bShowDestMarker != 0;

    CMarkerChoice choice;
    // The circle, then the destination of a selected or pointed creature the player orders.
    const auto circleAndFollow = [&] {
        choice.first = true;
        choice.destination = orderable && (m_bSelected != 0 || pointed);
    };
    // Selection has no say here. The flags are independent: a creature with a running order that
    // is neither talking, pointed at nor targeted gets its destination without a circle.
    if (game->m_bInCutSceneMode != 0 || game->m_nInterfaceState == INPUT_MODE_CUTSCENE_LITE || level == 1) {
        choice.first = talking || pointed || targeted;
        choice.destination = orderable && (pointed || ordered || previewed);
        return choice;
    }
    switch (level) {
    case 2:
        // Unlike the later levels, a running order alone is enough here to show the destination of
        // an orderable creature.
        if (m_bSelected != 0 || pointed || ordered) {
            choice.first = true;
            choice.destination = orderable;
        } else {
            choice.first = talking;
        }
        break;
    case 3:
        if (orderable || pointed || ordered)
            circleAndFollow();
        else
            choice.first = talking;
        break;
    case 4:
        // A marker of the reticle type also earns a circle at this level, though its destination
        // still needs an orderable creature that is selected or pointed at.
        if (orderable || m_marker.m_type == CMarker::RETICLE || pointed)
            circleAndFollow();
        else
            choice.first = talking;
        break;
    case 5:
        // Adds everyone from the evil cutoff upwards; those that cannot be ordered get the circle
        // alone, since circleAndFollow tests orderable again.
        if (orderable || m_typeAI.m_enemyAlly >= CAIObjectType::EA_EVILCUTOFF)
            circleAndFollow();
        else
            choice.first = talking;
        break;
    case 6:
        circleAndFollow();
        break;
    // Level 0, or a value above 6, leaves both markers off, even for a creature that is talking.
    default:
        break;
    }
    return choice;
}

bool CGameSprite::SelectionMarkerShown() { return ChooseMarkers().first; }

bool CGameSprite::DestinationMarkerShown() { return ChooseMarkers().destination; }

// Makes the choice once and uses it for both markers, the circle first.
void CGameSprite::RenderMarkers(CVidMode* mode) {
    const CMarkerChoice choice = ChooseMarkers();
    if (choice.first) m_marker.Render(mode, this);
    // An x of -1 stands for no destination. This check comes after the circle is drawn, so a lack
    // of destination or animation does not suppress it.
    if (!choice.destination || m_ptDestMarker.x == -1 || m_pArea == nullptr || m_animation == nullptr) return;
    const CRect& ellipse = m_animation->GetEllipseRect();
    m_destMarker.Render(mode, &m_pArea->m_cVantorix, m_ptDestMarker, ellipse.right, ellipse.bottom);
}
