// A creature walking to a point or an object: the MOVETOPOINT family, the two approach routines
// the other handlers walk with, MOVETOOFFSET and TURN. The handlers build path requests and hand
// them to SetTarget; the walking code and the path service do the rest.
#include <algorithm>
#include <cstdint>
#include <new>

#include "app/ckorvanquorin.h"
#include "area/cgamearea.h"
#include "area/cgamedoor.h"
#include "area/cpathsearch.h"
#include "creature/objcreature.h"
#include "creature/objcreatureai_request.h"
#include "game/cvariablehash.h"
#include "game/vangame.h"
#include "net/cmessagecreature.h"
#include "script/caiutil.h"

namespace {

// The unnamed moves: to the middle of the view, to a point kept in a variable, and to an
// object's position plus an offset.
constexpr int16_t ACTION_MOVE_VIEW_CENTRE = 239;
constexpr int16_t ACTION_MOVE_VARIABLE_POINT = 297;
constexpr int16_t ACTION_MOVE_OBJECT_OFFSET = 386;
// A background walk is a side matter: it searches from 110 nodes up to a tenth of the budget.
constexpr int32_t BACKGROUND_MIN_NODES = 110;
// The family of the burrowing monsters' animations.
constexpr uint16_t FAMILY_BURROWER = 0x3000;
// The enhanced path option refreshes a member's path once its counter passes this, restarting
// the counter at random below REFRESH_RESTART; a new destination starts it below REFRESH_START.
constexpr int32_t REFRESH_AFTER = 60;
constexpr int32_t REFRESH_RESTART = 30;
constexpr int32_t REFRESH_START = 15;
// The area edge: an impassable destination there is still worth walking to again.
constexpr int16_t TERRAIN_EDGE = 14;

// A uniform draw 0..n - 1 from the creature's dice.
int32_t Draw(int32_t n) {
    const int64_t r = CGameSprite::Random() & 0x7FFF;
    return static_cast<int32_t>((r * n) >> 15);
}

int32_t Clamp32(int64_t value) { return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX)); }

// a + b, each coordinate held to 32 bits: offsets come from scripts and peers.
CPoint Offset(const CPoint& a, int64_t dx, int64_t dy) { return CPoint(Clamp32(a.x + dx), Clamp32(a.y + dy)); }

} // namespace

// A request for the mover with the search map, the terrain costs, the walker flag, its path
// smoothing, its id and side; null when it cannot be allocated.
CSearchRequest* NewSearchRequest(const CGameSprite& mover, const uint8_t* table, int mustBeOnMap) {
    auto* request = new (std::nothrow) CSearchRequest();
    if (request == nullptr) return nullptr;
    request->m_pSearchBitmap = &mover.m_pArea->m_searchBitmap;
    std::copy(table, table + 16, request->m_terrainTable);
    request->m_bMustBeOnMap = mustBeOnMap;
    request->m_bSmooth = mover.m_animation != nullptr ? mover.m_animation->GetPathSmooth() : 0;
    request->m_sourceId = mover.m_id;
    request->m_enemyAlly = mover.m_typeAI.m_enemyAlly;
    return request;
}

// A member of the party group walks through the other members, who step aside.
void AttachPartyGroup(CSearchRequest* request, int32_t moverId) {
    CVanGame* game = Game();
    if (game == nullptr || !game->m_group.InList(moverId)) return;
    const int count = std::min(game->m_group.GetCount(), 255);
    int32_t* members = game->m_group.GetGroupList();
    request->SetBystanders(members, static_cast<uint8_t>(count));
    delete[] members;
}

// Outside the party a creature searches within its area's node budget. An area read without
// its node table has none: its creatures keep the default budget.
void ApplyAreaNodeLimit(CSearchRequest* request, const CGameSprite& mover) {
    const int32_t limit = mover.m_pArea->m_nCreatureNodeCount;
    if (mover.IsPartyMember() || limit <= 0) return;
    request->m_nMaxNodes = limit;
    request->m_nMinNodes = std::min(request->m_nMinNodes, limit);
}

CGameSprite::EBurrow CGameSprite::BurrowFirst() {
    if (m_animation == nullptr || (m_animation->m_animationID & CGameAnimationType::FAMILY_MASK) != FAMILY_BURROWER)
        return BURROW_NONE;
    if (m_animation->GetAboveGround() != 0) {
        if (m_nSequence != SEQ_HIDE) Post(new CMessageSetSequence(static_cast<uint8_t>(SEQ_HIDE), m_id, m_id));
        return BURROW_HIDING;
    }
    return m_nSequence == SEQ_HIDE ? BURROW_UNDERGROUND : BURROW_NONE;
}

bool CGameSprite::RequestPathToPoint(const CPoint& dest, bool areaLimit) {
    if (m_pArea == nullptr) return false;
    m_ptMoveDestination = dest;
    const bool flying = m_animation != nullptr && m_animation->GetListType() == CGameObject::LIST_FLIGHT;
    CSearchRequest* request =
        NewSearchRequest(*this, flying ? GetFlightTerrainTable() : GetTerrainTable(), flying ? 0 : 1);
    if (request == nullptr) return false;
    request->SetTargetPoints(&dest, 1);
    if (request->m_pTargetPoints == nullptr) {
        delete request;
        return false;
    }
    AttachPartyGroup(request, m_id);
    if (areaLimit) ApplyAreaNodeLimit(request, *this);
    uint8_t list = CSearchRequest::LIST_FRONT;
    if (m_curAction.m_int1 == CAIAction::BACKGROUND) {
        list = CSearchRequest::LIST_BACK;
        request->m_startCell = CellOf(m_pos);
        request->m_nMinNodesBack = BACKGROUND_MIN_NODES;
        request->m_nMaxNodesBack = CSearchRequest::MINNODESBACK;
    }
    SetTarget(request, 0, list);
    return true;
}

CPoint CGameSprite::MoveDestination() {
    const int16_t id = m_curAction.m_actionId;
    if (id == ACTION_MOVE_VARIABLE_POINT) {
        CString scope;
        CString name;
        SplitScriptVariable(m_curAction.m_string1, scope, name);
        const CVariable* variable = GetGlobalVariable(scope, name);
        if (variable == nullptr) return m_destination;
        const auto value = static_cast<uint32_t>(variable->m_intValue);
        return CPoint(static_cast<int32_t>(value >> 16), static_cast<int32_t>(value & 0xFFFF));
    }
    if (id == ACTION_MOVE_VIEW_CENTRE && m_pArea != nullptr) {
        const CVantorix& view = m_pArea->m_cVantorix;
        int32_t x = 0;
        int32_t y = 0;
        view.GetViewPosition(x, y);
        return CPoint(x + (view.m_rectViewPort.Width() >> 1), y + (view.m_rectViewPort.Height() >> 1));
    }
    return m_curAction.m_point;
}

int16_t CGameSprite::MoveToPoint() {
    const int16_t id = m_curAction.m_actionId;
    const int16_t running = id == CAIAction::MOVETOPOINTNOINTERRUPT ? ACTION_NORMAL : ACTION_INTERRUPTABLE;
    const CPoint dest = MoveDestination();

    const int32_t encumbrance = GetActiveStats().GetAtOffset(CDerivedStats::OFFSET_ENCUMBERANCE);
    if (encumbrance == ENCUMBRANCE_STOPPED) {
        FeedBack(FEEDBACK_TOOHEAVY_STOPPED, 0, 0, 0, 0xFFFFFFFFu, 0, CString());
        return ACTION_ERROR;
    }
    if (encumbrance == ENCUMBRANCE_SLOWED) FeedBack(FEEDBACK_TOOHEAVY_SLOWED, 0, 0, 0, 0xFFFFFFFFu, 0, CString());

    if (CellOf(m_pos) == CellOf(dest)) {
        // A background walk is a random walk's step around the home point: moving the home
        // with every step would let the walk drift away from it without bound.
        if (m_curAction.m_int1 != CAIAction::BACKGROUND) m_destination = m_pos;
        // The destination marker goes once the creature stands on the point it was sent to.
        if (m_ptDestMarker.x != -1 && CellOf(m_ptDestMarker) == CellOf(dest)) m_ptDestMarker = CPoint(-1, -1);
        return ACTION_DONE;
    }
    if (m_pArea == nullptr) return ACTION_ERROR;
    const CSize& size = m_pArea->m_cVantorix.m_areaSize;
    if (dest.x < 0 || dest.x >= size.cx || dest.y < 0 || dest.y >= size.cy) return ACTION_ERROR;

    switch (BurrowFirst()) {
    case BURROW_HIDING:
        if (id == CAIAction::MOVETOPOINTNOINTERRUPT) return ACTION_NORMAL;
        if (id == ACTION_MOVE_VIEW_CENTRE && m_actionTickCount < m_curAction.m_int1) return ACTION_NORMAL;
        return ACTION_INTERRUPTABLE;
    case BURROW_UNDERGROUND:
        return id == CAIAction::MOVETOPOINTNOINTERRUPT ? ACTION_NORMAL : ACTION_INTERRUPTABLE;
    case BURROW_NONE:
        break;
    }

    // The walk ended short of the destination. Only a walk this action started can end: a
    // burrower that spent its first ticks hiding has not asked for a path yet.
    const bool walkStarted = m_ptMoveDestination != CPoint(-1, -1);
    if (m_pPath == nullptr && m_pSearchRequest == nullptr && m_actionTickCount > 0 && walkStarted) {
        if (m_curAction.m_int1 == CAIAction::BACKGROUND) return ACTION_ERROR;
        const int32_t retry = m_curAction.m_int2 == INT32_MAX ? INT32_MAX : m_curAction.m_int2 + 1;
        m_curAction.m_int2 = retry;
        if (retry > WALK_RETRY) return ACTION_ERROR;
        int16_t terrain = 0;
        const uint8_t cost = m_pArea->m_searchBitmap.GetLOSCost(CellOf(dest), GetTerrainTable(), terrain, 0);
        if (cost == CPathSearch::COST_IMPASSABLE && terrain != TERRAIN_EDGE) return ACTION_ERROR;
        m_ptMoveDestination = dest;

        const CAIAction* next = m_queuedActions.IsEmpty() ? nullptr : m_queuedActions.GetHead();
        const bool leaveNext = next != nullptr && (next->m_actionId == CAIAction::LEAVEAREANAME ||
                                                   next->m_actionId == CAIAction::LEAVEAREA);
        const CAIAction leave = leaveNext ? *next : CAIAction();
        if (m_bNewResponsePending == 0) {
            const int16_t again =
                id == CAIAction::MOVETOPOINTNORETICLE ? CAIAction::MOVETOPOINTNORETICLE : CAIAction::MOVETOPOINT;
            AddAction(CAIAction(again, dest, m_curAction.m_int1, retry));
            AddAction(CAIAction(CAIAction::SMALLWAIT, CPoint(0, 0), Draw(SEARCH_PAUSE) + 1, 0));
        }
        // The leave-area runs first, so the creature still leaves when the way opens later.
        if (leaveNext) AddAction(leave);
        m_destination = m_pos;
        return ACTION_DONE;
    }

    if (dest == m_ptMoveDestination) {
        CVanGame* game = Game();
        if (game == nullptr || game->m_options.m_bEnhancedPathSearch == 0) return running;
        ++m_nPathRefresh;
        if (!IsPartyMember() || m_nPathRefresh <= REFRESH_AFTER || id != CAIAction::MOVETOPOINT) return running;
        m_nPathRefresh = Draw(REFRESH_RESTART);
        // A last step onto the destination is not worth a search.
        const bool lastStep = m_pPath != nullptr && m_nPath <= 2 && m_nPath > 0 &&
                              m_pPath[m_nPath - 1] == CPathSearch::CellNumber(CellOf(dest));
        if (lastStep) return running;
        return RequestPathToPoint(dest, false) ? running : ACTION_ERROR;
    }

    m_nPathRefresh = Draw(REFRESH_START);
    return RequestPathToPoint(dest, false) ? running : ACTION_ERROR;
}

int16_t CGameSprite::MoveToPoint(const CPoint& dest) {
    if (CellOf(m_pos) == CellOf(dest)) return ACTION_DONE;
    if (m_pArea == nullptr) return ACTION_ERROR;
    const CSize& size = m_pArea->m_cVantorix.m_areaSize;
    if (dest.x < 0 || dest.x > size.cx || dest.y < 0 || dest.y > size.cy) return ACTION_ERROR;
    if (BurrowFirst() != BURROW_NONE) return ACTION_INTERRUPTABLE;
    if (dest == m_ptMoveDestination) return ACTION_INTERRUPTABLE;
    return RequestPathToPoint(dest, true) ? ACTION_INTERRUPTABLE : ACTION_ERROR;
}

int16_t CGameSprite::MoveToObject(CGameAIBase* target) {
    if (m_pArea == nullptr) return ACTION_ERROR;
    const int16_t id = m_curAction.m_actionId;
    const int16_t running = id == CAIAction::MOVETOOBJECTNOINTERRUPT ? ACTION_NORMAL : ACTION_INTERRUPTABLE;

    const int32_t encumbrance = GetActiveStats().GetAtOffset(CDerivedStats::OFFSET_ENCUMBERANCE);
    if (encumbrance == ENCUMBRANCE_STOPPED) {
        FeedBack(FEEDBACK_TOOHEAVY_STOPPED, 0, 0, 0, 0xFFFFFFFFu, 0, CString());
        return ACTION_ERROR;
    }
    if (encumbrance == ENCUMBRANCE_SLOWED) FeedBack(FEEDBACK_TOOHEAVY_SLOWED, 0, 0, 0, 0xFFFFFFFFu, 0, CString());
    if (target == nullptr) return ACTION_ERROR;
    if (BurrowFirst() != BURROW_NONE) return running;

    if (target->m_pArea != m_pArea) {
        if (m_nCrossAreaChase < INT32_MAX) ++m_nCrossAreaChase;
        CVanGame* game = Game();
        const bool familiar = game != nullptr && game->m_lstFamiliars.Find(m_id) != nullptr;
        if (familiar || IsPartyMember() || target->m_pArea == nullptr || m_nCrossAreaChase > CROSSAREACHASEMAX)
            return ACTION_ERROR;
        CGameArea* own = m_pArea;
        // The walk to the travel region is an approach within this area, which would start the
        // count again on every tick: the chase would then never run out.
        const int32_t chased = m_nCrossAreaChase;
        const int16_t result = WalkToArea(target->m_pArea->m_resRef.GetResRefStr());
        m_nCrossAreaChase = chased;
        own->m_bChasePending = 0;
        return result;
    }
    m_nCrossAreaChase = 0;

    CPoint dest;
    if (target->GetObjectType() == TYPE_DOOR)
        dest = static_cast<CGameDoor*>(target)->GetMoveDest(m_pos);
    else
        target->GetNextWaypoint(&dest);
    if (id == ACTION_MOVE_OBJECT_OFFSET) dest = Offset(dest, m_curAction.m_point.x, m_curAction.m_point.y);

    const int64_t d = CAIUtil::CountSquares(CellOf(m_pos), CellOf(dest));
    int64_t reach = GetPersonalSpace();
    if (target->GetObjectType() == TYPE_SPRITE) {
        const int64_t other = static_cast<CGameSprite*>(target)->GetPersonalSpace();
        reach = ((reach - 1) >> 1) + ((other - 1) >> 1) - 1;
    }
    if (id == CAIAction::MOVETOOBJECTFOLLOW) {
        if (d * d <= (reach + 4) * (reach + 4)) {
            // Close enough: the follower stands and waits for its leader to move on.
            if (m_pPath != nullptr) Post(new CMessageDropPath(m_id, m_id));
            return ACTION_INTERRUPTABLE;
        }
    } else if (d * d <= (reach + 1) * (reach + 1)) {
        m_destination = m_pos;
        return ACTION_DONE;
    }

    m_moveToObjectRestriction = 0;
    if (CellOf(dest) == CellOf(m_ptMoveDestination) && m_bObjectSearch != 0 &&
        (m_pPath != nullptr || m_pSearchRequest != nullptr))
        return running;
    m_bObjectSearch = 0;
    if (m_nSearchPause % SEARCH_PAUSE != 0) {
        ++m_nSearchPause;
        return running;
    }

    m_ptMoveDestination = dest;
    CSearchRequest* request = NewSearchRequest(*this, GetTerrainTable(), 1);
    if (request == nullptr) return ACTION_ERROR;
    if (id == ACTION_MOVE_OBJECT_OFFSET) {
        request->SetTargetPoints(&dest, 1);
        AttachPartyGroup(request, m_id);
    } else if (target->OnSearchMap()) {
        const int32_t targetId = target->m_id;
        request->SetTargetIds(&targetId, 1);
    }
    if (request->m_pTargetPoints == nullptr && request->m_pTargetIds == nullptr) {
        // Off the search map, or the goal could not be allocated.
        delete request;
        return ACTION_ERROR;
    }
    ApplyAreaNodeLimit(request, *this);
    m_bObjectSearch = 1;
    SetTarget(request, 0, CSearchRequest::LIST_FRONT);
    ++m_nSearchPause;
    return running;
}

int16_t CGameSprite::MoveToOffset() {
    if (m_bNewResponsePending != 0) return ACTION_INTERRUPTABLE;
    const CPoint cells = m_curAction.m_point;
    const CPoint dest = Offset(m_pos, static_cast<int64_t>(cells.x) * CPathSearch::GRID_SQUARE_SIZEX,
                               static_cast<int64_t>(cells.y) * CPathSearch::GRID_SQUARE_SIZEY);
    AddAction(CAIAction(CAIAction::MOVETOPOINT, dest, 0, -1));
    return ACTION_DONE;
}

int16_t CGameSprite::Turn() {
    const CVanGame* game = Game();
    if (game != nullptr && game->m_group.GetGroupLeader() == m_id && game->m_gameState != 0) return ACTION_ERROR;
    SetModalState(MODAL_TURN_UNDEAD, 1);
    return ACTION_DONE;
}
