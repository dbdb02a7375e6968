// Creatures that move together: a leader whose path the party group copies to the others, the
// followers that walk it one behind the other, and the two formation keepers that hold a place
// beside a leader. The handlers build their path requests as the approaches do and share their
// fields (the last path destination, the search pacing count, the object search flag).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

#include "app/ckorvanquorin.h"
#include "area/cgamearea.h"
#include "area/cpathsearch.h"
#include "creature/caigroup.h"
#include "creature/objcreature.h"
#include "creature/objcreatureai_request.h"
#include "game/vangame.h"
#include "script/caiutil.h"

namespace {

int64_t Distance2(const CPoint& a, const CPoint& b) {
    const int64_t dx = static_cast<int64_t>(a.x) - b.x;
    const int64_t dy = static_cast<int64_t>(a.y) - b.y;
    return dx * dx + dy * dy;
}

int32_t Clamp32(int64_t value) { return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX)); }

// The top-left corner of a cell in area pixels.
CPoint Corner(int64_t x, int64_t y) {
    return CPoint(Clamp32(x * CPathSearch::GRID_SQUARE_SIZEX), Clamp32(y * CPathSearch::GRID_SQUARE_SIZEY));
}

// The shared reach of two footprints beyond their centre cells. Small creatures (personal space
// 1 or 2) have none: a byte wrap of the -1 would give them a reach across the whole area.
int64_t SharedReach(int32_t own, int32_t other) { return std::max(0, ((own - 1) >> 1) + ((other - 1) >> 1) - 1); }

} // namespace

int16_t CGameSprite::Leader() {
    m_bFollowHandOver = 1;
    m_followAppend = m_curAction.m_int1;
    AddAction(CAIAction(CAIAction::MOVETOPOINT, m_curAction.m_point, 0, -1));
    return ACTION_DONE;
}

bool CGameSprite::FollowPathUsable(const std::vector<int32_t>& path) const {
    if (m_pArea == nullptr || path.size() < 2 || path.size() > static_cast<size_t>(INT16_MAX)) return false;
    for (size_t i = 0; i < path.size(); ++i) {
        if (path[i] < 0 || path[i] >= CPathSearch::GRID_CELLS) return false;
        // A cell of the grid beyond the area's map would walk the follower off it.
        if (!m_pArea->m_searchBitmap.Contains(CPathSearch::CellPoint(path[i]))) return false;
        if (i > 0 && path[i] == path[i - 1]) return false;
    }
    return true;
}

CPoint CGameSprite::AdjustTargetFollowTheLeader(std::vector<int32_t>& path, int16_t place, uint8_t& reachedStart) {
    reachedStart = 0;
    size_t length = path.size();
    int64_t remaining = static_cast<int64_t>(place) * FOLLOW_SPACING;
    CPoint a = CPathSearch::CellPoint(path[length - 1]);
    CPoint b = CPathSearch::CellPoint(path[length - 2]);
    int64_t leg = CAIUtil::CountSquares(a, b);
    while (remaining > leg) {
        if (length - 1 <= 2) {
            // The path is used up: the target lies on the last leg taken, extended back beyond it.
            const int64_t legs = remaining / leg + 1;
            path.resize(length);
            reachedStart = 1;
            return Corner(a.x - static_cast<int64_t>(a.x - b.x) * legs, a.y - static_cast<int64_t>(a.y - b.y) * legs);
        }
        --length;
        remaining -= leg;
        a = CPathSearch::CellPoint(path[length - 1]);
        b = CPathSearch::CellPoint(path[length - 2]);
        leg = CAIUtil::CountSquares(a, b);
    }
    if (remaining == leg) {
        // The target is the leg's first cell, where the path now ends.
        path.resize(length - 1);
        return Corner(b.x, b.y);
    }
    const double dx = static_cast<double>(a.x) - b.x;
    const double dy = static_cast<double>(a.y) - b.y;
    const int64_t euclid = std::max<int64_t>(1, static_cast<int64_t>(std::sqrt(dx * dx + dy * dy) + 0.5));
    const auto along = [&](int32_t from, int32_t to) {
        const int64_t step = ((static_cast<int64_t>(to - from) * 1024 * remaining) / euclid) >> EXACT_SCALE;
        return static_cast<int32_t>(std::clamp<int64_t>(from + step, 0, CPathSearch::GRID_ACTUALX - 1));
    };
    const CPoint target(along(a.x, b.x), along(a.y, b.y));
    path[length - 1] = CPathSearch::CellNumber(target);
    path.resize(length);
    return Corner(target.x, target.y);
}

int16_t CGameSprite::Follow() {
    CAIAction& action = m_curAction;
    const CPoint join(action.m_int2, action.m_int3);
    const bool firstTick = m_actionTickCount == 0;
    const auto straight = [this](const CPoint& point) {
        AddAction(CAIAction(CAIAction::MOVETOPOINTNORETICLE, point, 0, -1));
        return ACTION_DONE;
    };

    if ((action.m_flags & FOLLOW_ON_PATH) == 0) {
        if (m_storedPaths.empty()) return ACTION_ERROR;
        std::vector<int32_t> path = std::move(m_storedPaths.front());
        m_storedPaths.erase(m_storedPaths.begin());
        // A path that cannot be measured or walked is dropped: the follower goes straight.
        if (!FollowPathUsable(path)) return straight(action.m_point);
        if (firstTick) {
            uint8_t reachedStart = 0;
            action.m_point = AdjustTargetFollowTheLeader(path, static_cast<int16_t>(action.m_int1), reachedStart);
            const int64_t toJoin = Distance2(m_pos, join);
            if (toJoin > static_cast<int64_t>(FOLLOW_MAX_RANGE) * FOLLOW_MAX_RANGE ||
                Distance2(m_pos, action.m_point) < toJoin || reachedStart != 0)
                return straight(action.m_point);
        }
        const int16_t walk = MoveToPoint(join);
        if (walk == ACTION_ERROR) return straight(action.m_point);
        if (walk != ACTION_DONE) {
            m_storedPaths.insert(m_storedPaths.begin(), std::move(path));
            return ACTION_INTERRUPTABLE;
        }
        action.m_flags |= FOLLOW_ON_PATH;
        SetPath(path.data(), static_cast<int16_t>(path.size()));
    }

    if (CellOf(m_pos) == CellOf(action.m_point)) return ACTION_DONE;
    // Walked the whole copied path: the last steps are its own.
    if (m_pPath == nullptr && !firstTick) return straight(action.m_point);
    return ACTION_INTERRUPTABLE;
}

int16_t CGameSprite::WaitInLine() {
    if (m_bFollowing == 0) return ACTION_INTERRUPTABLE;
    m_bFollowing = 0;
    return ACTION_DONE;
}

int16_t CGameSprite::Formation(CGameSprite* leader) {
    if (leader == nullptr || !leader->FullyActive()) return ACTION_ERROR;
    if (m_pArea == nullptr) return ACTION_ERROR;
    CPoint base = leader->m_ptMoveDestination;
    if (base.x == -1 || base.y == -1) base = leader->m_pos;
    const CPoint place(Clamp32(static_cast<int64_t>(base.x) +
                               static_cast<int64_t>(m_curAction.m_point.x) * CPathSearch::GRID_SQUARE_SIZEX),
                       Clamp32(static_cast<int64_t>(base.y) +
                               static_cast<int64_t>(m_curAction.m_point.y) * CPathSearch::GRID_SQUARE_SIZEY));

    if (place == m_ptMoveDestination && m_bObjectSearch != 0) {
        m_nSearchPause = 0;
        return ACTION_INTERRUPTABLE;
    }
    const int64_t cells = CAIUtil::CountSquares(CellOf(m_pos), CellOf(place));
    const int64_t reach = SharedReach(GetPersonalSpace(), leader->GetPersonalSpace()) + 1;
    if (reach * reach >= cells * cells) {
        // In its place: it stands until the leader's destination changes.
        m_bObjectSearch = 0;
        m_nSearchPause = 0;
        return ACTION_INTERRUPTABLE;
    }
    m_ptMoveDestination = place;
    m_bObjectSearch = 0;
    if (m_nSearchPause % SEARCH_PAUSE != 0) {
        ++m_nSearchPause;
        return ACTION_INTERRUPTABLE;
    }

    CSearchRequest* request = NewSearchRequest(*this, GetTerrainTable(), 1);
    if (request == nullptr) return ACTION_ERROR;
    const CPoint goals[2] = {place, base};
    request->SetTargetPoints(goals, 2);
    if (request->m_pTargetPoints == nullptr) {
        delete request;
        return ACTION_ERROR;
    }
    // The party's members step aside for it, whether or not it is one of them.
    if (CVanGame* game = Game(); game != nullptr && game->m_group.GetCount() > 0) {
        int32_t* members = game->m_group.GetGroupList();
        request->SetBystanders(members, static_cast<uint8_t>(std::min(game->m_group.GetCount(), 255)));
        delete[] members;
    }
    m_bObjectSearch = 1;
    SetTarget(request, 0, CSearchRequest::LIST_FRONT);
    ++m_nSearchPause;
    return ACTION_INTERRUPTABLE;
}

int16_t CGameSprite::FollowObjectFormation(CGameSprite* leader) {
    if (leader == nullptr || !leader->FullyActive()) return ACTION_ERROR;
    CVanGame* game = Game();
    if (m_pArea == nullptr || game == nullptr) return ACTION_ERROR;
    const int32_t encumbrance = GetActiveStats().GetAtOffset(CDerivedStats::OFFSET_ENCUMBERANCE);
    if (encumbrance == ENCUMBRANCE_STOPPED) {
        FeedBack(FEEDBACK_TOOHEAVY_STOPPED, 0, 0, 0, 0xFFFFFFFFu, 0, CString());
        return ACTION_ERROR;
    }
    if (encumbrance == ENCUMBRANCE_SLOWED) FeedBack(FEEDBACK_TOOHEAVY_SLOWED, 0, 0, 0, 0xFFFFFFFFu, 0, CString());
    if (BurrowFirst() != BURROW_NONE) return ACTION_INTERRUPTABLE;

    // The formation faces the way the leader looks: its tables face the other way.
    const int32_t facing = leader->m_nDirection;
    const auto angle = static_cast<int16_t>(((facing + 8) * 360 / NUM_DIR) % 360);
    int count = 0;
    CPoint* offsets = game->m_group.GetOffsets(static_cast<int16_t>(m_curAction.m_int1 & 0xFF), angle, 1, &count);
    int slot = m_curAction.m_int2 & 0xFF;
    if (slot >= std::max(game->m_group.GetCount(), 6) || slot >= count) slot = 0;
    const CPoint offset = offsets != nullptr && count > 0 ? offsets[slot] : CPoint(0, 0);
    delete[] offsets;
    CPoint waypoint;
    leader->GetNextWaypoint(&waypoint);
    const CPoint slotCell(CellOf(waypoint).x + offset.x / CAIGroup::OFFSET_MULTIPLIER,
                          CellOf(waypoint).y + offset.y / CAIGroup::OFFSET_MULTIPLIER);
    // A place beyond the area's edge is looked for at the edge.
    const CPoint cell = CellOf(HoldInArea(
        CPoint(slotCell.x * CPathSearch::GRID_SQUARE_SIZEX + 8, slotCell.y * CPathSearch::GRID_SQUARE_SIZEY + 6)));
    const CPoint target(cell.x * CPathSearch::GRID_SQUARE_SIZEX + 8, cell.y * CPathSearch::GRID_SQUARE_SIZEY + 6);

    if (CellOf(m_pos) == cell) return ACTION_INTERRUPTABLE;
    if (cell == CellOf(m_ptMoveDestination) && m_bObjectSearch != 0 &&
        (m_pPath != nullptr || m_pSearchRequest != nullptr))
        return ACTION_INTERRUPTABLE;
    m_bObjectSearch = 0;
    if (m_nSearchPause % SEARCH_PAUSE != 0) {
        ++m_nSearchPause;
        return ACTION_INTERRUPTABLE;
    }

    m_ptMoveDestination = target;
    CSearchRequest* request = NewSearchRequest(*this, GetTerrainTable(), 1);
    if (request == nullptr) return ACTION_ERROR;
    request->SetTargetPoints(&target, 1);
    if (request->m_pTargetPoints == nullptr) {
        delete request;
        return ACTION_ERROR;
    }
    ApplyAreaNodeLimit(request, *this);
    m_bObjectSearch = 1;
    SetTarget(request, 0, CSearchRequest::LIST_FRONT);
    ++m_nSearchPause;
    return ACTION_INTERRUPTABLE;
}
