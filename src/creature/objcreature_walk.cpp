// A creature walking: asking the path service for a way, taking its answer, and stepping along
// the path cell by cell while keeping its footprint, giving way, bumping, planning again when
// blocked, playing footsteps and lifting the fog of war.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <new>

#include "app/ckorvanquorin.h"
#include "area/cgamearea.h"
#include "audio/QuSoundMixer.h"
#include "creature/objcreature.h"
#include "game/vangame.h"
#include "net/cmessagecreature.h"

namespace {

// Tells a party member by its portrait number: -1 stands for a creature without one, and without a
// game nobody counts as a member.
bool PartyMember(int32_t id) {
    const CVanGame* game = Game();
    return game != nullptr && game->GetCharacterPortraitNum(id) != -1;
}

// A cell covers 16 by 12 pixels, so cell (3, 2) has its centre at pixel (56, 30).
CPoint CellCentre(const CPoint& cell) { return CPoint(16 * cell.x + 8, 12 * cell.y + 6); }

// Undoes ExactPosY: the exact y counts 1024ths on a scale stretched by 4/3, which makes cells
// square for the step arithmetic. An exact y of 40960 becomes 30720, and shifted by 10 bits that
// is pixel 30.
int32_t PixelY(int32_t exactY) { return (3 * exactY / 4) >> 10; }

bool StepOnGrid(int32_t step) { return step >= 0 && step < CPathSearch::GRID_CELLS; }

// The delay of a request: none, or 0..14 ticks for a re-plan, so that a blocked crowd spreads its
// searches over several frames.
uint8_t RequestDelay(int delayed) {
    if (delayed == 0) return 0;
    // Scales a 15-bit number down to 0..14: 32767 * 15 >> 15 is 14, and 20000 gives 9. Below 2185
    // the result is 0, so a re-plan may also be queued at once.
    const int r = CGameSprite::Random() & 0x7FFF;
    return static_cast<uint8_t>((r * 15) >> 15);
}

} // namespace

// Compares in blocks of half a cell, 8 by 6 pixels, with the position shifted by half a block so
// that the margin lies on both sides. For a waypoint at (56, 30) x may be 52 to 59 and y 27 to 32,
// so a step need not land on the exact pixel to arrive.
bool CGameSprite::ReachedWaypoint(const CPoint& pos, const CPoint& dest) {
    return dest.x / 8 == (pos.x + 4) / 8 && dest.y / 6 == (pos.y + 3) / 6;
}

// Takes the squared distance in cells (256 is 16 squared, 144 is 12 squared) and falls from 99 at
// the listener to 0 at 80 cells, 6400 being 80 squared. A dx of 640 alone gives 1600, which takes
// off 24 and leaves 75. The 64-bit products keep large distances from overflowing.
int32_t CGameSprite::FootstepPriority(int32_t dx, int32_t dy) {
    const int64_t heard = ((static_cast<int64_t>(dx) * dx) >> 8) + static_cast<int64_t>(dy) * dy / 144;
    const int64_t priority = 99 - heard * 99 / 6400;
    return priority > 0 ? static_cast<int32_t>(priority) : 0;
}

// m_nPathIndex runs one ahead of the step being walked to, so the current waypoint lies at index -
// 1. Without a path, with state bit 0x20 set or with an index outside the path, the caller gets
// the creature's own position.
void CGameSprite::GetNextWaypoint(CPoint* out) {
    if (m_pPath == nullptr || (m_generalState & 0x20) != 0 || m_nPathIndex < 1 || m_nPathIndex > m_nPath) {
        *out = m_pos;
        return;
    }
    *out = CellCentre(CPathSearch::CellPoint(m_pPath[m_nPathIndex - 1]));
}

// Pointer, count and index are emptied together: AIUpdateWalk reads a null m_pPath as the sign to
// look after the search request instead of stepping.
void CGameSprite::DropPath() {
    delete[] m_pPath;
    m_pPath = nullptr;
    m_nPath = 0;
    m_nPathIndex = 0;
}

// Lets go of the held request. The member is cleared in any case; a request still counting down
// its delay, or already answered, is in no queue and can be deleted here.
void CGameSprite::DropSearchRequest() {
    CSearchRequest* request = m_pSearchRequest;
    m_pSearchRequest = nullptr;
    if (request == nullptr) return;
    // A request is in a queue while it waits without delay or is being served; a stale one was
    // given up while queued and the service has not met it yet. Those belong to the service.
    const bool queued = (request->m_state == CSearchRequest::STATE_WAITING && request->m_delay == 0) ||
                        request->m_state == CSearchRequest::STATE_PROCESSING ||
                        request->m_state == CSearchRequest::STATE_STALE;
    // A queue still holds this pointer, so deleting the request here would leave a dangling one
    // behind.
    if (queued)
        request->m_state = CSearchRequest::STATE_STALE;
    else
        delete request;
}

namespace {

// Whether the two cells lie close enough for the walker to step backwards between them.
bool BackwardsReach(const CPoint& a, const CPoint& b) {
    return std::abs(a.x - b.x) <= CGameSprite::BACKWALK_MAXDIFFX &&
           std::abs(a.y - b.y) <= CGameSprite::BACKWALK_MAXDIFFY;
}

} // namespace

// Copies the steps, so the caller keeps its own array. The steps are checked and the copy is
// filled before the old path is dropped, so a failure returns false and leaves the current walk as
// it was.
bool CGameSprite::SetPath(const int32_t* steps, int16_t count) {
    if (steps == nullptr || count < 1) return false;
    for (int16_t i = 0; i < count; ++i)
        if (!StepOnGrid(steps[i])) return false;
    int32_t* path = new (std::nothrow) int32_t[count];
    if (path == nullptr) return false;
    for (int16_t i = 0; i < count; ++i)
        path[i] = steps[i];
    DropPath();
    m_pPath = path;
    m_nPath = count;
    m_nPathIndex = 1;
    m_bWalkBackwards = 0;
    // This first waypoint counts as reached at once: from (100, 50) it is (104, 53), and both
    // sides of ReachedWaypoint give 13 and 8. The next tick therefore heads for path[1] and does
    // not first walk to the centre of the start cell.
    m_posDest = CPoint(m_pos.x + 4, m_pos.y + 3);
    m_posExactX = m_pos.x << 10;
    m_posExactY = ExactPosY(m_pos.y);
    m_nSteps = 0;
    // Allows walking backwards for up to four steps whose ends lie close together. AIUpdateWalk
    // still clears the flag as soon as a turn is not straight behind.
    if (count < 5 && BackwardsReach(CPathSearch::CellPoint(path[0]), CPathSearch::CellPoint(path[count - 1])))
        m_bWalkBackwards = 1;
    SetSequence(SEQ_WALK);
    return true;
}

namespace {

// Makes the two-step path of a direct walk to target: true when the walker now walks.
bool DirectWalk(CGameSprite& walker, const CPoint& target, bool checkCost) {
    CGameArea* area = walker.m_pArea;
    if (area == nullptr || walker.m_animation == nullptr) return false;
    const bool flying = walker.m_animation->GetListType() == CGameObject::LIST_FLIGHT;
    // The walker's own footprint comes off the map before the cost checks, or it could bar its own
    // way. It goes back at the end whether or not the walk is possible; flyers skip both.
    if (!flying) walker.RemoveObjectSearch();
    const CPoint from = CGameSprite::CellOf(walker.m_pos);
    const CPoint to = CGameSprite::CellOf(target);
    const uint8_t* table = walker.GetTerrainTable();
    const uint8_t space = walker.GetPersonalSpace();
    int16_t terrain = 0;
    bool clear =
        area->m_searchBitmap.Contains(to) && to.x < CPathSearch::GRID_ACTUALX && to.y < CPathSearch::GRID_ACTUALY;
    // Skipped when the target is an object: then, apart from the grid bounds, CheckWalkable alone
    // decides.
    if (clear && checkCost)
        clear = area->m_searchBitmap.GetCost(to, table, space, terrain, 0) != CPathSearch::COST_IMPASSABLE;
    if (clear) clear = area->CheckWalkable(walker.m_pos, target, table, space, 0) != 0;
    if (clear) {
        const int32_t steps[2] = {CPathSearch::CellNumber(from), CPathSearch::CellNumber(to)};
        walker.SetPath(steps, 2);
        // A direct walk may go backwards whatever its length.
        walker.m_bWalkBackwards = BackwardsReach(from, to) ? 1 : 0;
        walker.m_bSpriteUpdateOwed = 1;
        walker.FollowHandOver(steps, 2);
    }
    if (!flying) walker.AddObjectSearch(1);
    return clear;
}

} // namespace

// Starts afresh towards a point: the old path and request go first, then an undelayed creature
// with path smoothing 1 tries the straight line, and only if that fails is a search requested.
// Without an area the creature is left with neither path nor request.
void CGameSprite::SetTarget(CPoint target, int delayed) {
    m_bPathNoTarget = 0;
    DropPath();
    DropSearchRequest();
    if (m_pArea == nullptr) return;
    if (m_animation != nullptr && m_animation->GetPathSmooth() == 1 && delayed == 0 && DirectWalk(*this, target, true))
        return;
    CVanGame* game = Game();
    auto* request = new (std::nothrow) CSearchRequest();
    if (request == nullptr) return;
    request->m_pSearchBitmap = &m_pArea->m_searchBitmap;
    const uint8_t* table = GetTerrainTable();
    // The request carries its own copy of the 16 terrain entries, since it is served after this
    // call has returned.
    for (int i = 0; i < 16; ++i)
        request->m_terrainTable[i] = table[i];
    request->SetTargetPoints(&target, 1);
    request->m_sourceId = m_id;
    request->m_enemyAlly = m_typeAI.m_enemyAlly;
    const bool flying = m_animation != nullptr && m_animation->GetListType() == CGameObject::LIST_FLIGHT;
    request->m_bMustBeOnMap = flying ? 0 : 1;
    request->m_bSmooth = m_animation != nullptr ? m_animation->GetPathSmooth() : 0;
    request->m_bDelayed = delayed;
    request->m_delay = RequestDelay(delayed);
    request->m_nList = CSearchRequest::LIST_FRONT;
    // Creatures outside the party search within their area's budget.
    const int32_t limit = m_pArea->m_nCreatureNodeCount;
    if (!PartyMember(m_id) && limit > 0) {
        request->m_nMaxNodes = limit;
        // Keeps the minimum from exceeding the lowered maximum.
        if (request->m_nMinNodes > limit) request->m_nMinNodes = limit;
    }
    // The points could not be stored. No queue and no member knows the request yet, so a plain
    // delete is enough.
    if (request->m_pTargetPoints == nullptr) {
        delete request;
        return;
    }
    // From here the creature holds the request. One with a delay is in no queue yet; AIUpdateWalk
    // counts it down and queues it.
    m_pSearchRequest = request;
    if (request->m_delay == 0 && game != nullptr) {
        game->m_lSearchRequests.AddTail(request);
        game->m_bPathSearchFullBudget = 0;
    } else if (request->m_delay == 0) {
        // Without a game there is no service to serve it.
        request->m_state = CSearchRequest::STATE_ERROR;
    }
    SetSequence(SEQ_READY);
}

// Takes over the given request, which may be new or the one already held. A straight walk replaces
// the search if possible; otherwise the request is set back to waiting and queued, or held until
// its delay has run out.
void CGameSprite::SetTarget(CSearchRequest* request, int delayed, uint8_t list) {
    m_bPathNoTarget = 0;
    if (request == nullptr) return;
    bool direct = false;
    if (m_animation != nullptr && m_animation->GetPathSmooth() != 0) {
        if (request->m_nTargetIds == 0 && request->m_nTargetPoints > 0 && request->m_pTargetPoints != nullptr) {
            if (delayed == 0) direct = DirectWalk(*this, request->m_pTargetPoints[0], true);
        } else if (request->m_nTargetIds == 1 && request->m_nTargetPoints == 0 && request->m_pTargetIds != nullptr) {
            CGameObject* object = nullptr;
            // A single target object is tried directly at its present position even when a delay
            // was asked for, unlike a point.
            if (CGameObjectArray::GetShare(request->m_pTargetIds[0], &object) == CGameObjectArray::SUCCESS)
                direct = DirectWalk(*this, object->m_pos, false);
        }
    }
    // The walk has begun, so the request has no more use. The held one goes through
    // DropSearchRequest because it may still be in a queue.
    if (direct) {
        if (request == m_pSearchRequest)
            DropSearchRequest();
        else
            delete request;
        return;
    }
    // A search for the back queue is a follow-up to a walk under way, so the path stays and the
    // creature can keep walking while it is served.
    if (list == CSearchRequest::LIST_FRONT) DropPath();
    if (request != m_pSearchRequest) {
        DropSearchRequest();
        m_pSearchRequest = request;
    }
    request->m_state = CSearchRequest::STATE_WAITING;
    request->m_bDelayed = delayed;
    request->m_delay = RequestDelay(delayed);
    request->m_nList = list;
    if (request->m_delay == 0) {
        CVanGame* game = Game();
        if (game == nullptr) {
            request->m_state = CSearchRequest::STATE_ERROR;
        } else if (list != CSearchRequest::LIST_FRONT) {
            game->m_lSearchRequestsBack.AddTail(request);
        } else {
            game->m_lSearchRequests.AddTail(request);
            game->m_bPathSearchFullBudget = 0;
        }
    }
    SetSequence(SEQ_READY);
}

namespace {

// Aims the walker's step at its waypoint from where it stands: the distance in square units,
// and the step per tick; 0 when it stands on the waypoint.
int32_t AimStep(CGameSprite& walker) {
    // Works on the stretched y scale, where a cell is 16 by 16. For dx 16 and 12 pixels of y, dy
    // is 16 and d rounds to 23; a move scale of 4 then gives 4 * 16 * 1024 / 23 = 2849, about 2.8
    // pixels per tick in x.
    const int32_t dx = walker.m_posDest.x - walker.m_pos.x;
    const int32_t dy = (4 * walker.m_posDest.y) / 3 - (4 * walker.m_pos.y) / 3;
    const auto d =
        static_cast<int32_t>(std::lround(std::sqrt(static_cast<double>(dx) * dx + static_cast<double>(dy) * dy)));
    if (d == 0) {
        walker.m_vExactX = 0;
        walker.m_vExactY = 0;
        return 0;
    }
    const int32_t s = walker.m_animation != nullptr ? walker.m_animation->GetMoveScale() : 0;
    if (s <= 8) {
        walker.m_vExactX = s * dx * 1024 / d;
        walker.m_vExactY = s * dy * 1024 / d;
    } else {
        // Fast walkers take whole steps and land on the centre.
        const int32_t n = d < s ? 1 : (d + s / 2) / s;
        walker.m_vExactX = dx * 1024 / n;
        walker.m_vExactY = dy * 1024 / n;
    }
    return d;
}

} // namespace

// One tick of walking. Without a path it only moves the search request along, from delay to queue
// to answer; with a path it picks the waypoint, steps, settles the new cell and updates the fog.
void CGameSprite::AIUpdateWalk() {
    CVanGame* game = Game();
    if (m_pPath == nullptr) {
        CSearchRequest* request = m_pSearchRequest;
        if (request == nullptr) return;
        switch (request->m_state) {
        case CSearchRequest::STATE_WAITING:
            // A delay of 3 is counted to 2 and 1, and the third tick puts the request in its
            // queue. At 0 it is already queued.
            if (request->m_delay > 1) {
                --request->m_delay;
            } else if (request->m_delay == 1) {
                request->m_delay = 0;
                if (game == nullptr) {
                    request->m_state = CSearchRequest::STATE_ERROR;
                } else if (request->m_nList != CSearchRequest::LIST_FRONT) {
                    game->m_lSearchRequestsBack.AddTail(request);
                } else {
                    game->m_lSearchRequests.AddTail(request);
                    game->m_bPathSearchFullBudget = 0;
                }
            } else if (request->m_nList == CSearchRequest::LIST_BACK_PROMOTE) {
                // The walker arrived before its follow-up was served. The request stays in the
                // back queue, stale, for the service to delete; a copy goes to the front.
                request->m_state = CSearchRequest::STATE_STALE;
                m_pSearchRequest = nullptr;
                auto* copy = new (std::nothrow) CSearchRequest(request);
                if (copy == nullptr)
                    SetSequence(SEQ_HEAD_TURN);
                else
                    SetTarget(copy, 0, CSearchRequest::LIST_FRONT);
            }
            return;
        // The service is done with a failed request, so it is deleted outright. Only a missing
        // target sets m_bPathNoTarget; an error, such as having no game to queue in, clears it.
        case CSearchRequest::STATE_NO_TARGET:
        case CSearchRequest::STATE_ERROR:
            m_bPathNoTarget = request->m_state == CSearchRequest::STATE_NO_TARGET ? 1 : 0;
            m_pSearchRequest = nullptr;
            delete request;
            SetSequence(SEQ_HEAD_TURN);
            return;
        case CSearchRequest::STATE_DONE:
            break;
        default:
            return;
        }
        // Takes the step array out of the request, which may be deleted or queued again below,
        // while the steps are needed until the delete[] at the end of this block.
        const int32_t count = request->m_nPath;
        int32_t* steps = request->m_pPath;
        request->m_pPath = nullptr;
        request->m_nPath = 0;
        // A path that does not fit the step count is no path.
        const int16_t taken = steps != nullptr && count > 0 && count <= INT16_MAX ? static_cast<int16_t>(count) : 0;
        if (taken > 1) {
            Post(new CMessageSetPath(CPathSearch::CellNumber(CellOf(m_pos)), steps, taken, 1, m_ptMoveDestination, m_id,
                                     m_id));
            if (g_pKorvanQuorin != nullptr && g_pKorvanQuorin->m_cNetwork.m_bSessionOpen != 0) {
                Post(new CMessageSpriteUpdate(this, m_id, m_id));
                m_bSpriteUpdateOwed = 0;
            }
        }
        // A result of 0 with a usable path keeps the request alive: it goes to the back queue to
        // search on from the path's last cell while the creature walks the first part.
        if (request->m_result != 0 || taken <= 1) {
            m_pSearchRequest = nullptr;
            delete request;
        } else {
            request->m_startCell = CPathSearch::CellPoint(steps[taken - 1]);
            SetTarget(request, 0, CSearchRequest::LIST_BACK_PROMOTE);
        }
        if (taken <= 1) {
            Post(new CMessageDropPath(m_id, m_id));
            if (m_nSequence != SEQ_HEAD_TURN) Post(new CMessageSetSequence(SEQ_HEAD_TURN, m_id, m_id));
        } else {
            // Has to come after SetTarget, which has just put the creature in SEQ_READY.
            SetSequence(SEQ_WALK);
            FollowHandOver(steps, taken);
        }
        delete[] steps;
        // Nothing above assigns the path directly. If the messages have not put one in place yet,
        // the step waits for a later tick.
        if (m_pPath == nullptr) return;
    }

    // Arrival at the current waypoint.
    if (ReachedWaypoint(m_pos, m_posDest)) {
        if (m_nPathIndex >= m_nPath) {
            DropPath();
            // SEQ_READY if the follow-up search is still pending: the next tick then finds no path
            // and handles that request.
            SetSequence(m_pSearchRequest != nullptr ? SEQ_READY : SEQ_HEAD_TURN);
            // The last fog update was held back because the creature stood in a cell that blocks
            // sight, so it is made up for on arrival.
            if (m_bVisibilityCurrent == 0 && m_pArea != nullptr) {
                m_pArea->m_visibility.UpDate(m_posVisibility, m_pos, m_id, GetVisibleTerrainTable(), m_visualRange,
                                             nullptr, 0);
                m_bVisibilityCurrent = 1;
                m_posVisibility = m_pos;
            }
            return;
        }
        const CPoint cell = CPathSearch::CellPoint(m_pPath[m_nPathIndex]);
        ++m_nPathIndex;
        m_posDest = CellCentre(cell);
        if (AimStep(*this) == 0) {
            DropPath();
            SetSequence(m_pSearchRequest != nullptr ? SEQ_READY : SEQ_HEAD_TURN);
            return;
        }
        const int16_t direction = GetDirection(m_posDest);
        // Directions run from 0 to 15, and a masked difference of 8 is exactly behind: facing 10
        // and heading 2 gives -8 & 15 = 8. Any other turn ends walking backwards until a new path
        // allows it again.
        if (direction != m_nDirection && m_bWalkBackwards != 0 && ((direction - m_nDirection) & 0xF) == 8) {
            // Stepping back the way it came: the creature keeps facing forward.
            m_nNewDirection = m_nDirection;
        } else {
            if (direction != m_nDirection) m_bWalkBackwards = 0;
            m_nNewDirection = direction;
        }
    } else if (m_nPathIndex > 0) {
        // Aims again from the present pixel on each tick, so that rounding in the step does not
        // add up to a miss.
        AimStep(*this);
    }

    if (m_bWalkBackwards != 0 || m_nSequence != SEQ_WALK) {
        m_bWalkReversed = 0;
    } else {
        const int turn = std::abs(m_nNewDirection - m_nDirection);
        m_bWalkReversed = turn > 4 && turn <= 8 ? 1 : 0;
    }

    // The step.
    SetSequence(SEQ_WALK);
    // Kept so that a blocked step can be taken back below.
    m_posLastStep = m_pos;
    m_posExactX += m_vExactX;
    m_posExactY += m_vExactY;
    m_pos = CPoint(m_posExactX >> 10, PixelY(m_posExactY));
    ++m_nSteps;

    const CPoint oldCell = CellOf(m_posLastStep);
    const CPoint newCell = CellOf(m_pos);
    const bool flying = m_animation != nullptr && m_animation->GetListType() == CGameObject::LIST_FLIGHT;
    if (oldCell != newCell && !flying && m_pArea != nullptr) {
        CSearchBitmap& map = m_pArea->m_searchBitmap;
        // The footprint must be off the map while the cells ahead are tested. Each way on puts it
        // back once: at the old place when planning again, otherwise after the loop.
        RemoveObjectSearch();
        bool replanned = false;
        if (ControlledHere()) {
            // A fast step may cross several cells, and each one on the line is tested. From (2, 3)
            // to (5, 4) there are three parts: (3, 3), (4, 3) and (5, 4).
            const int parts = std::max(std::abs(newCell.x - oldCell.x), std::abs(newCell.y - oldCell.y));
            for (int part = 1; part <= parts; ++part) {
                const CPoint cell(oldCell.x + (newCell.x - oldCell.x) * part / parts,
                                  oldCell.y + (newCell.y - oldCell.y) * part / parts);
                if ((map.GetDynamic(cell) & CSearchBitmap::OCCUPANT_KIND0) != 0 && PartyMember(m_id) &&
                    m_nBumpWait < BUMP_WAIT_TICKS) {
                    // A party member waits for the creature in its way.
                    m_pos = m_posLastStep;
                    m_posExactX -= m_vExactX;
                    m_posExactY -= m_vExactY;
                    SetSequence(SEQ_READY);
                    ++m_nBumpWait;
                    break;
                }
                if (map.GetMobileCost(cell, GetTerrainTable(), GetPersonalSpace(), 1) == CPathSearch::COST_IMPASSABLE) {
                    // A non-zero answer means the way has been cleared, and the next cell is
                    // tested.
                    if (ClearBumpPath(oldCell, cell) != 0) continue;
                    m_pos = m_posLastStep;
                    // Only after m_pos is back at the last place, so that the footprint lands
                    // there.
                    AddObjectSearch(1);
                    InitBlur();
                    m_nBumpWait = 0;
                    m_posExactX -= m_vExactX;
                    m_posExactY -= m_vExactY;
                    // Plan again, after a random delay.
                    const CPoint goal = CellCentre(CPathSearch::CellPoint(m_pPath[m_nPath - 1]));
                    CSearchRequest* held = m_pSearchRequest;
                    // A held follow-up knows the target beyond the end of this path, so it is used
                    // again. A queued one must stay behind as stale and is copied; one outside the
                    // queues only has its old answer removed.
                    if (held != nullptr) {
                        m_pSearchRequest = nullptr;
                        const bool queued = (held->m_state == CSearchRequest::STATE_WAITING && held->m_delay == 0) ||
                                            held->m_state == CSearchRequest::STATE_PROCESSING ||
                                            held->m_state == CSearchRequest::STATE_STALE;
                        CSearchRequest* again = held;
                        if (queued) {
                            held->m_state = CSearchRequest::STATE_STALE;
                            again = new (std::nothrow) CSearchRequest(held);
                        } else {
                            delete[] held->m_pPath;
                            held->m_pPath = nullptr;
                            held->m_nPath = 0;
                            held->m_result = 0;
                        }
                        if (again != nullptr)
                            SetTarget(again, 1, CSearchRequest::LIST_FRONT);
                        else
                            SetTarget(goal, 1);
                    } else {
                        SetTarget(goal, 1);
                    }
                    replanned = true;
                    break;
                }
                m_nBumpWait = 0;
            }
        }
        if (!replanned) {
            AddObjectSearch(1);
            // The footstep of the new cell.
            char name[CGameAnimationType::SOUND_NAME_SIZE] = {};
            const char* walk =
                m_animation != nullptr ? m_animation->GetSndWalk(name, map.GetTerrain(CellOf(m_pos))) : nullptr;
            // Stored under the current index, which PlayFootstep reads before it switches to the
            // other one. Without a sound for this terrain the earlier name stays.
            if (walk != nullptr) m_stepSoundNames[m_nStepSound] = CString(walk);
            PlayFootstep();
        }
    }

    UpdateFogOfWar();
}

void CGameSprite::UpdateFogOfWar() {
    // The fog of war follows at each 32-pixel tile.
    if (m_pArea == nullptr || (m_pos.x / 32 == m_posVisibility.x / 32 && m_pos.y / 32 == m_posVisibility.y / 32) ||
        !m_pArea->m_visibility.IsCharacterIdOnMap(m_id))
        return;
    // In an arena game each machine lifts the fog only for its own creatures.
    const CVanGame* game = Game();
    if (game != nullptr && game->m_bArenaCampaign != 0 && g_pKorvanQuorin->IsMultiplayer() && !ControlledHere()) return;
    int16_t terrain = 0;
    if (m_pArea->m_searchBitmap.GetLOSCost(CellOf(m_pos), GetVisibleTerrainTable(), terrain, 0) !=
        CPathSearch::COST_IMPASSABLE) {
        m_pArea->m_visibility.UpDate(m_posVisibility, m_pos, m_id, GetVisibleTerrainTable(), m_visualRange, nullptr, 0);
        m_posVisibility = m_pos;
        m_bVisibilityCurrent = 1;
    } else {
        // m_posVisibility is left alone, so the tile still differs and later ticks try again; a
        // walk that ends first is caught up in AIUpdateWalk.
        m_bVisibilityCurrent = 0;
    }
}

// The footstep option applies to party members only; other creatures are heard whenever their area
// is visible and the combat option does not mute them.
bool CGameSprite::MovementAudible() {
    if ((m_generalState & STATE_SILENCED) != 0) return false;
    const CVanGame* game = Game();
    if (game == nullptr || m_pArea == nullptr || !m_pArea->IsVisibleArea()) return false;
    if (game->m_options.m_bDisableFootStepsDuringCombat != 0 && m_pArea->m_battleSongCounter > 0) return false;
    return !PartyMember(m_id) || game->m_options.m_soundFootStepsOn != 0;
}

int32_t CGameSprite::ListenerPriority() const {
    int dx = 0;
    int dy = 0;
    if (g_pQuorin != nullptr && g_pQuorin->m_pSoundMixer != nullptr) {
        CPoint listener;
        int z = 0;
        g_pQuorin->m_pSoundMixer->GetListenPosition(listener, z);
        dx = listener.x - m_pos.x;
        dy = listener.y - m_pos.y;
    }
    // Without a mixer the offsets stay 0 and the priority is 99.
    return FootstepPriority(dx, dy);
}

void CGameSprite::PlayFootstep() {
    if (!MovementAudible()) return;
    const int32_t frequency = m_animation != nullptr ? m_animation->GetSndWalkFreq() : 1;
    // A frequency of 0 plays no footstep at all.
    if (frequency == 0 || m_nSteps % static_cast<uint32_t>(frequency) != 0) return;
    const CString name = m_stepSoundNames[m_nStepSound];
    // The two sounds take turns, so a footstep can ring out while the next one starts. An empty
    // name still switches and stops the older sound but plays nothing.
    m_nStepSound ^= 1;
    CSound& sound = m_stepSounds[m_nStepSound];
    sound.Stop();
    m_nStepPriority = ListenerPriority();
    if (name.IsEmpty()) return;
    sound.SetResRef(CResRef(name), 1, 1);
    sound.SetVolume(100);
    sound.SetPriority(m_nStepPriority);
    sound.Play(m_pos.x, m_pos.y, 0, 0);
}

// Adding 2 rounds the division by 3 up, so that PixelY returns the same pixel for y of 0 or more:
// 31 becomes 42326 and comes back as 31, while 42325 would come back as 30.
int32_t CGameSprite::ExactPosY(int32_t y) { return ((y << 10) * 4 + 2) / 3; }
