// Escaping an area: a creature leaves the player's sight by the nearest travel region or past the
// nearest edge of the view, and then leaves the game or reappears in another area. The action's
// point carries the escape target between ticks, and without a destination area its second
// integer says whether a full scan of the view's edges was made.
#include <algorithm>
#include <cstdint>

#include "app/ckorvanquorin.h"
#include "area/cgamearea.h"
#include "area/cgametrigger.h"
#include "area/cpathsearch.h"
#include "creature/objcreature.h"
#include "game/vangame.h"
#include "net/cmessagecreature.h"
#include "object/cgameobjectarray.h"

namespace {

constexpr int16_t ACTION_ESCAPE_TO_OBJECT = 277;
// Ticks every escape but the timed one lasts before it is cut short.
constexpr int32_t ESCAPE_TICKS = 120;
// A target in sight is planned again every this many ticks.
constexpr int32_t ESCAPE_REPLAN = 16;
// Cells AdjustTarget walks back from an edge target toward the creature.
constexpr int16_t ESCAPE_ADJUST_STEPS = 10;

bool Inside(const CRect& view, const CPoint& point) {
    return point.x >= view.left && point.x < view.right && point.y >= view.top && point.y < view.bottom;
}

} // namespace

int16_t CGameSprite::EscapeFinish() {
    if (m_curAction.m_string1.IsEmpty()) {
        m_bRemoveSelf = 1;
        return ACTION_DONE;
    }
    Post(new CMessageStopEscapeArea(m_id, m_id));
    m_bEscapingArea = 0;
    return JumpToArea(m_curAction.m_string1, CPoint(m_curAction.m_int1, m_curAction.m_int2),
                      static_cast<int16_t>(m_curAction.m_int3), 0, 0, m_pos);
}

int16_t CGameSprite::EscapeArea(CGameAIBase* target) {
    if (m_pArea == nullptr) return ACTION_ERROR;
    CAIAction& action = m_curAction;
    const int16_t id = action.m_actionId;
    const bool destination = !action.m_string1.IsEmpty();

    // The part of the area the player sees.
    const CVantorix& vantorix = m_pArea->m_cVantorix;
    CRect view = vantorix.m_rectViewPort;
    view.left += vantorix.m_ptCurrentPosition.x;
    view.right += vantorix.m_ptCurrentPosition.x;
    view.top += vantorix.m_ptCurrentPosition.y;
    view.bottom += vantorix.m_ptCurrentPosition.y;
    view.left = std::max(view.left, 0);
    view.top = std::max(view.top, 0);

    Post(new CMessageEscapeArea(m_id, m_id));
    m_bEscapingArea = 1;
    // A party member that escapes leaves the party first.
    if (const CVanGame* game = Game(); game != nullptr && game->GetCharacterPortraitNum(m_id) != -1) LeaveParty();

    if (id == CAIAction::ESCAPEAREADESTROY) {
        if (static_cast<int64_t>(m_actionTickCount) >= static_cast<int64_t>(action.m_int1) * 15) return EscapeFinish();
    } else if (m_actionTickCount >= ESCAPE_TICKS) {
        return EscapeFinish();
    }
    if (m_nVisibleCountdown <= 0) return EscapeFinish();
    if (!destination) {
        const CVanGame* game = Game();
        if (game != nullptr) m_removalTime = game->m_worldTimer.m_gameTime;
    }
    if (!Inside(view, m_pos)) return EscapeFinish();
    if (m_pPath == nullptr && !destination) action.m_int2 = 0;
    // With a destination area the second integer is its y: the flag is only kept without one.
    const bool fullScan = !destination && action.m_int2 != 0;
    const bool replan = Inside(view, action.m_point) && m_actionTickCount % ESCAPE_REPLAN == 0;

    if (id == ACTION_ESCAPE_TO_OBJECT && target != nullptr) {
        const int16_t walk = MoveToObject(target);
        if (walk == ACTION_DONE || walk == ACTION_ERROR) return EscapeFinish();
        return ACTION_NORMAL;
    }
    if (id == CAIAction::ESCAPEAREA || id == CAIAction::ESCAPEAREADESTROY) {
        // Outside the party the search reaches as far as the creature sees, as a member's does.
        const int32_t exit = m_pArea->GetNearestAreaTransition(m_id, GetVisualRange(), GetTerrainTable(), 0, 0);
        CGameObject* object = nullptr;
        if (exit != -1 && CGameObjectArray::GetShare(exit, &object) == 0 && object != nullptr &&
            object->GetObjectType() == CGameObject::TYPE_TRIGGER) {
            const int16_t walk = MoveToObject(static_cast<CGameTrigger*>(object));
            if (walk == ACTION_DONE || walk == ACTION_ERROR) return EscapeFinish();
            return ACTION_NORMAL;
        }
    }
    return EscapeByEdge(view, replan, fullScan, destination);
}

int16_t CGameSprite::EscapeByEdge(const CRect& view, bool replan, bool fullScan, bool destination) {
    CAIAction& action = m_curAction;
    enum { NEAR_EDGE, FULL_SCAN_IF_STANDING, FULL_SCAN } start;
    if (replan) {
        start = fullScan ? FULL_SCAN_IF_STANDING : NEAR_EDGE;
    } else {
        if (m_pPath != nullptr || m_pSearchRequest != nullptr) return ACTION_NORMAL;
        start = fullScan ? FULL_SCAN : NEAR_EDGE;
    }

    CRect sprite(0, 0, 0, 0);
    CPoint reference(0, 0);
    if (m_animation != nullptr) m_animation->CalculateFxRectMax(sprite, reference, 0);
    const int64_t w = static_cast<int64_t>(sprite.right) - sprite.left + 1;
    const int64_t h = static_cast<int64_t>(sprite.bottom) - sprite.top + 1;
    const int64_t left = view.left;
    const int64_t top = view.top;
    const int64_t right = view.right;
    const int64_t bottom = view.bottom;
    const int64_t middleX = left + ((right - left) >> 1);
    const int64_t middleY = top + ((bottom - top) >> 1);
    const CSize& size = m_pArea->m_cVantorix.m_areaSize;
    const int64_t areaColumns = size.cx / CPathSearch::GRID_SQUARE_SIZEX;
    const int64_t areaRows = size.cy / CPathSearch::GRID_SQUARE_SIZEY;
    const CPoint own = CellOf(m_pos);
    const uint8_t personalSpace = GetPersonalSpace();
    const auto point = [](int64_t x, int64_t y) {
        return CPoint(static_cast<int32_t>(std::clamp<int64_t>(x, INT32_MIN, INT32_MAX)),
                      static_cast<int32_t>(std::clamp<int64_t>(y, INT32_MIN, INT32_MAX)));
    };
    // Escape targets never leave the area or its search map.
    const auto tryTarget = [&](const CPoint& candidate, CPoint& walk, CPoint& cell) {
        walk = HoldInArea(candidate);
        cell = CellOf(walk);
        return m_pArea->AdjustTarget(own, &cell, personalSpace, ESCAPE_ADJUST_STEPS) == 1;
    };

    CPoint walk;
    CPoint cell;
    bool found = false;
    if (start == NEAR_EDGE) {
        // Past the nearer edges of the view by one sprite; the area's own border sends it the
        // other way.
        const int64_t firstX = m_pos.x < middleX ? left - w : right + w;
        const int64_t firstY = m_pos.y < middleY ? top - h : bottom + h;
        int64_t x = firstX;
        int64_t y = firstY;
        if (firstX / CPathSearch::GRID_SQUARE_SIZEX <= 0) x = right + w;
        if (firstY / CPathSearch::GRID_SQUARE_SIZEY <= 0) y = bottom + h;
        if (firstX / CPathSearch::GRID_SQUARE_SIZEX >= areaColumns) x = left - w;
        if (firstY / CPathSearch::GRID_SQUARE_SIZEY >= areaRows) y = top - h;
        found = tryTarget(point(x, y), walk, cell);
        if (!found && !fullScan) {
            // The opposite edges of the view.
            const int64_t oppositeX = m_pos.x < middleX ? right : left;
            const int64_t oppositeY = m_pos.y < middleY ? bottom : top;
            x = oppositeX;
            y = oppositeY;
            if (oppositeX / CPathSearch::GRID_SQUARE_SIZEX == 0) x = right;
            if (oppositeY / CPathSearch::GRID_SQUARE_SIZEY == 0) y = bottom;
            if (oppositeX / CPathSearch::GRID_SQUARE_SIZEX == areaColumns) x = left;
            if (oppositeY / CPathSearch::GRID_SQUARE_SIZEY == areaRows) y = top;
            found = tryTarget(point(x, y), walk, cell);
        }
        if (!found) start = FULL_SCAN_IF_STANDING;
    }
    if (!found && start == FULL_SCAN_IF_STANDING) {
        if (m_pPath != nullptr) return ACTION_NORMAL;
        start = FULL_SCAN;
    }
    if (!found) {
        // Along the view's edges: the top and bottom ones, then the left and the right one.
        for (int64_t dx = 0; dx <= right - left && !found; dx += CPathSearch::GRID_SQUARE_SIZEX)
            found = tryTarget(point(left + dx, top), walk, cell) || tryTarget(point(left + dx, bottom), walk, cell);
        for (const int64_t x : {left, right})
            for (int64_t dy = 0; dy <= bottom - top && !found; dy += CPathSearch::GRID_SQUARE_SIZEY)
                found = tryTarget(point(x, top + dy), walk, cell);
        if (!found) {
            walk = HoldInArea(point(left, top));
            cell = CellOf(walk);
        }
        if (!destination) action.m_int2 = 1;
    }

    if (own == cell) return EscapeFinish();
    action.m_point = walk;
    const int16_t result = MoveToPoint(walk);
    if (result == ACTION_DONE || result == ACTION_INTERRUPTABLE) {
        m_destination = walk;
        return ACTION_NORMAL;
    }
    if (result == ACTION_ERROR) {
        // A creature that cannot walk out of sight is taken out of the game.
        m_bRemoveSelf = 1;
        return ACTION_ERROR;
    }
    return ACTION_NORMAL;
}
