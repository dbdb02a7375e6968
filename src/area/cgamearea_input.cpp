// Pointer input over the visible area: the hover test and the tolerant pick, clicks, drags and
// the guard order, travel through the map's edges and edge scrolling. Handlers take viewport
// points and convert them to area points themselves.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "app/ckorvanquorin.h"
#include "area/cgamearea.h"
#include "area/cgamecontainer.h"
#include "area/cgamedoor.h"
#include "area/cgametrigger.h"
#include "creature/caigroup.h"
#include "creature/objcreature.h"
#include "game/vangame.h"
#include "object/cgameaibase.h"
#include "object/cgameobject.h"
#include "object/cgameobjectarray.h"
#include "screens/vanscreenworld.h"
#include "script/caiaction.h"
#include "ui/vancursor.h"
#include "video/QuVideo.h"

namespace {

// The squares are formed in double, so large offsets do not overflow 32 bits. The result is cut,
// not rounded: (3, 4) gives 5 and (1, 1) gives 1.
int32_t IntLength(int32_t dx, int32_t dy) {
    return static_cast<int32_t>(std::sqrt(static_cast<double>(dx) * dx + static_cast<double>(dy) * dy));
}

// The comparisons are strict: rectangles that just share an edge do not overlap, and a rectangle
// without width or height overlaps nothing.
bool Overlaps(const CRect& a, const CRect& b) {
    return std::max(a.left, b.left) < std::min(a.right, b.right) &&
           std::max(a.top, b.top) < std::min(a.bottom, b.bottom);
}

// The drag rectangle runs from the press to the pointer and may have negative sides, hence the
// absolute values. Both sides must stay within the tolerance.
bool IsClick(const CRect& drag) {
    return std::abs(drag.right - drag.left) <= CGameArea::CLICK_TOLERANCE &&
           std::abs(drag.bottom - drag.top) <= CGameArea::CLICK_TOLERANCE;
}

// The session's input state back to normal: no pending use, no picked targets, no pressed
// action-bar button.
void EndTargeting(CVanGame& game) {
    game.m_gameState = CGameArea::INPUT_NORMAL;
    game.m_nTargetState = 0;
    game.m_targetIds.RemoveAll();
    game.m_targetPoints.RemoveAll();
}

bool CtrlOrShiftHeld() {
    CScreenWorld* world = g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->GetEngineWorld() : nullptr;
    return world != nullptr && (world->GetCtrlKey() != 0 || world->GetShiftKey() != 0);
}

// Selects the creatures of the area that the dragged rectangle meets: party members in
// portrait order, then familiars, then allies, each only when the party sees it and it takes
// orders. Without Ctrl or Shift the old selection goes first. Whether anything was selected.
bool SelectInRectangle(CGameArea* area, CVanGame& game, CRect rect) {
    // A drag up or to the left leaves right below left or bottom below top, so the corners are put
    // in order before creatures are tested against the rectangle.
    rect.NormalizeRect();
    std::vector<int32_t> candidates;
    for (int16_t i = 0; i < game.m_nCharacters; ++i)
        candidates.push_back(game.m_characterPortraits[i]);
    for (CList<int32_t, int32_t>* list : {&game.m_lstFamiliars, &game.m_allies}) {
        POSITION pos = list->GetHeadPosition();
        while (pos != nullptr)
            candidates.push_back(list->GetNext(pos));
    }
    bool selected = false;
    for (const int32_t id : candidates) {
        CGameSprite* creature = CGameSprite::FindByHandle(id);
        if (creature == nullptr || creature->m_nVisibleCountdown <= 0 || creature->m_pArea != area ||
            !creature->DoesIntersect(rect) || !creature->Orderable(0))
            continue;
        // The old selection is dropped at the first creature that qualifies and not earlier, so a
        // rectangle that meets nobody leaves it as it was.
        if (!selected) {
            if (!CtrlOrShiftHeld()) game.UnselectAll();
            game.SelectCharacter(id, 1);
            selected = true;
        } else {
            game.SelectCharacter(id, 0);
        }
    }
    return selected;
}

} // namespace

bool CGameArea::ComparePickCandidates(const CPickCandidate& a, const CPickCandidate& b) {
    if (!a.m_used) return false;
    if (!b.m_used) return true;
    // Differences below 1 count as equal; this is no strict weak order, so the candidates go
    // through a stable insertion sort and never through std::sort.
    return static_cast<int64_t>(a.m_distance * a.m_score - b.m_distance * b.m_score) > 0;
}

// The tolerant pick for a press that hit nothing directly. It gathers candidates around the point
// from the three lists, scores them once all distances are known, sorts them and returns the id of
// the first, or -1 when there is none or the radius is not positive.
int32_t CGameArea::FindObjectNear(const CPoint& point, int32_t radius) {
    if (radius <= 0) return -1;
    CPickCandidate slots[PICK_CANDIDATES];
    int count = 0;
    const CRect square(point.x - radius, point.y - radius, point.x + radius, point.y + radius);
    for (CList<int32_t, int32_t>* list : {&m_lVertSortFront, &m_lVertSortBack, &m_lVertSortFlight}) {
        POSITION position = list->GetHeadPosition();
        while (position != nullptr) {
            const int32_t id = list->GetNext(position);
            CGameObject* object = nullptr;
            if (CGameObjectArray::GetShare(id, &object) != CGameObjectArray::SUCCESS) continue;
            const uint8_t type = object->GetObjectType();
            if (type == CGameObject::TYPE_NONE || object->m_pArea != this) break;
            // The object is asked about its own position, not the pointer's, so one that does not
            // accept a hit even there never becomes a candidate.
            if (!object->IsOver(object->m_pos)) continue;
            int32_t distance = 0;
            CRect box;
            bool boxed = true;
            if (type == CGameObject::TYPE_CONTAINER || type == CGameObject::TYPE_TRIGGER) {
                box = static_cast<CGameAIBase*>(object)->GetBounding();
            } else if (type == CGameObject::TYPE_DOOR) {
                auto* door = static_cast<CGameDoor*>(object);
                // An open and a closed door cover different ground, so the box has to follow the
                // door's present state.
                box = (door->m_dwFlags & CGameDoor::FLAG_OPEN) != 0 ? door->m_rOpenBounding : door->m_rClosedBounding;
            } else {
                boxed = false;
            }
            if (boxed) {
                // A boxed object qualifies when its box meets the square, yet its distance is
                // measured between the centres and can exceed the radius. With radius 10, a box
                // reaching from 5 left of the point to 195 right of it counts with a horizontal
                // distance of 95.
                if (!Overlaps(box, square)) continue;
                distance = IntLength((box.left + box.right) / 2 - (square.left + square.right) / 2,
                                     (box.top + box.bottom) / 2 - (square.top + square.bottom) / 2);
            } else {
                // Objects without a box are measured from their position and must lie strictly
                // inside the circle, not merely in the square.
                distance = IntLength(object->m_pos.x - point.x, object->m_pos.y - point.y);
                if (distance >= radius) continue;
            }
            if (type == CGameObject::TYPE_SPRITE && !static_cast<CGameSprite*>(object)->Animate()) break;
            int16_t terrain = 0;
            const CPoint cell(object->m_pos.x / LIGHT_CELL_X, object->m_pos.y / LIGHT_CELL_Y);
            if (m_searchBitmap.GetCost(cell, m_terrainTable, 1, terrain, 0) == IMPASSABLE_COST) break;
            if (type == CGameObject::TYPE_CONTAINER &&
                (static_cast<CGameContainer*>(object)->m_dwFlags & CONTAINER_NOT_PICKED) != 0)
                break;
            // Once the slots are full, further candidates are dropped, so objects in the front
            // list take slots before those in the back and flight lists.
            if (count >= PICK_CANDIDATES) continue;
            CPickCandidate& slot = slots[count++];
            // The score stays 0.0 for now, as it depends on the largest distance among all
            // candidates.
            slot = CPickCandidate{id, object->m_pos, type, distance, PickWeight(object), 0.0, true};
        }
    }
    // Starting from the radius, which is positive here, keeps the division below from dividing by
    // zero. Since no distance exceeds the result, the factor largest + 1 - distance is at least 1.
    int32_t largest = radius;
    for (int i = 0; i < count; ++i)
        largest = std::max(largest, slots[i].m_distance);
    // The score falls in a straight line with distance. For weight 10, distance 5 and largest 20
    // it is 10 * 16 / 20 = 8, which the comparison then multiplies by the distance to get 40.
    for (int i = 0; i < count; ++i)
        slots[i].m_score = slots[i].m_weight * static_cast<double>(largest + 1 - slots[i].m_distance) / largest;
    // The whole array is sorted, unused slots included. They go to the end, so an unused first
    // slot means that nothing was found.
    SortPickCandidates(slots, PICK_CANDIDATES);
    return slots[0].m_used ? slots[0].m_id : -1;
}

// Neighbours are swapped only when the later one strictly belongs in front, so candidates that
// compare equal keep the order in which the lists supplied them.
void CGameArea::SortPickCandidates(CPickCandidate* slots, int count) {
    for (int i = 1; i < count; ++i)
        for (int j = i; j > 0 && ComparePickCandidates(slots[j], slots[j - 1]); --j)
            std::swap(slots[j], slots[j - 1]);
}

// Gives the factor by which FindObjectNear favours one kind of object over another. A weight of 0
// makes the score 0 but does not remove the object from the candidates.
int32_t CGameArea::PickWeight(CGameObject* object) {
    switch (object->GetObjectType()) {
    case CGameObject::TYPE_SPRITE:
        // An enemy weighs five times as much as any other creature.
        return object->GetAIType()->m_enemyAlly == CAIObjectType::EA_ENEMY ? 10 : 2;
    case CGameObject::TYPE_DOOR:
        return (static_cast<CGameDoor*>(object)->m_dwFlags & CGameDoor::FLAG_OPEN) != 0 ? 2 : 5;
    case CGameObject::TYPE_TRIGGER: {
        auto* region = static_cast<CGameTrigger*>(object);
        if (region->m_triggerType == TRIGGER_TRAVEL) return 5;
        // A region that is not for travel counts only while its trap is active and none of the
        // hidden flags is set.
        return region->m_trap.m_activated != 0 && (region->m_dwFlags & (REGION_TRAP_HIDDEN_FLAGS)) == 0 ? 3 : 0;
    }
    default:
        return 2;
    }
}

// Hit test at an area point: the front list is searched before the back list, each from its head,
// and the first object that accepts the point becomes the pick. The result is left in the pick
// fields that the button handlers read.
bool CGameArea::IsPointOverObject(const CPoint& point) {
    // The old pick is cleared before the checks, so a refusal for a hidden area or an unexplored
    // tile also leaves nothing picked.
    m_iPickedOnDown = m_iPicked = m_iPickedTarget = -1;
    m_bPicked = 0;
    if (!IsVisibleArea() || !TileExplored(point)) return false;
    for (CList<int32_t, int32_t>* list : {&m_lVertSortFront, &m_lVertSortBack}) {
        POSITION position = list->GetHeadPosition();
        while (position != nullptr) {
            const int32_t id = list->GetNext(position);
            CGameObject* object = nullptr;
            if (CGameObjectArray::GetShare(id, &object) != CGameObjectArray::SUCCESS || !object->IsOver(point))
                continue;
            CVanGame* game = Game();
            if (game != nullptr && game->m_nCurrentCursor == CURSOR_STATE_HOVER)
                game->m_nCurrentCursor = CURSOR_STATE_NORMAL;
            m_nToolTip = 0;
            m_iPicked = id;
            // A target id is kept only for a creature that takes orders; for other objects it
            // stays -1 although they are picked.
            if (object->GetObjectType() == CGameObject::TYPE_SPRITE && static_cast<CGameSprite*>(object)->Orderable(0))
                m_iPickedTarget = object->GetTargetId();
            m_bPicked = 1;
            return true;
        }
    }
    return false;
}

void CGameArea::RefreshPickAt(const CPoint& viewportPoint) {
    if (!m_bAreaLoaded || !IsVisibleArea()) return;
    m_ptMousePos = viewportPoint;
    RefreshPick();
}

// Repeats the hover test for the last known pointer position, so the pick can be renewed without a
// mouse move. Each list is walked until m_bPicked is set.
void CGameArea::RefreshPick() {
    if (!m_bAreaLoaded || !IsVisibleArea()) return;
    const CPoint cursor = m_cVantorix.GetWorldCoordinates(m_ptMousePos);
    // Outside the area's bounds no object is tested, and the code falls through to clearing the
    // pick.
    const bool over =
        cursor.x >= 0 && cursor.y >= 0 && cursor.x < m_cVantorix.m_areaSize.cx && cursor.y < m_cVantorix.m_areaSize.cy;
    // m_iPicked is deliberately not reset together with these two: its old value is needed at the
    // end to tell whether something was picked before.
    m_bPicked = 0;
    m_iPickedTarget = -1;
    // As the update walks the lists: from the tail, so that what is drawn in front wins.
    for (CList<int32_t, int32_t>* list : {&m_lVertSortFront, &m_lVertSortBack}) {
        for (POSITION position = list->GetTailPosition(); over && position != nullptr && !m_bPicked;) {
            const int32_t id = list->GetPrev(position);
            CGameObject* object = nullptr;
            if (CGameObjectArray::GetShare(id, &object) == CGameObjectArray::SUCCESS && object != nullptr)
                HoverTest(object, id, cursor);
        }
    }
    if (m_bPicked) return;
    CVanGame* game = Game();
    if (game != nullptr && game->m_nCurrentCursor == CURSOR_STATE_HOVER) game->m_nCurrentCursor = CURSOR_STATE_NORMAL;
    // The tooltip counter restarts only when a pick is being lost, not on every refresh over empty
    // ground.
    if (m_iPicked != -1) m_nToolTip = 0;
    m_iPicked = -1;
}

// Maps an area point to the edge through which the party would leave. The border strip,
// TRAVEL_WIDTH cells deep, is tested first, with west and east before north and south, so a point
// in a corner of the strip counts as west or east.
int16_t CGameArea::TravelDirection(const CPoint& point) const {
    const int32_t w = m_cVantorix.m_areaSize.cx;
    const int32_t h = m_cVantorix.m_areaSize.cy;
    const int32_t cx = point.x / LIGHT_CELL_X;
    const int32_t cy = point.y / LIGHT_CELL_Y;
    if (cx < TRAVEL_WIDTH) return TRAVEL_WEST;
    if (cx >= w / LIGHT_CELL_X - TRAVEL_WIDTH) return TRAVEL_EAST;
    if (cy < TRAVEL_WIDTH) return TRAVEL_NORTH;
    if (cy >= h / LIGHT_CELL_Y - TRAVEL_WIDTH) return TRAVEL_SOUTH;
    // Inside the strip the map is split into thirds, and only the four corner blocks lead
    // anywhere: top left north, bottom left west, bottom right south, top right east. On a 3000 by
    // 3000 area, (500, 500) gives north and (1500, 500) gives none.
    if (point.x < w / 3) {
        if (point.y < h / 3) return TRAVEL_NORTH;
        if (point.y > 2 * h / 3) return TRAVEL_WEST;
        return TRAVEL_NONE;
    }
    if (point.x <= 2 * w / 3) return TRAVEL_NONE;
    if (point.y > 2 * h / 3) return TRAVEL_SOUTH;
    if (point.y < h / 3) return TRAVEL_EAST;
    return TRAVEL_NONE;
}

void CGameArea::OnActionButtonClickTravel(const CPoint& point) {
    CVanGame* game = Game();
    const int16_t direction = TravelDirection(point);
    if (game == nullptr || direction == TRAVEL_NONE) return;
    // The header keeps the edges north, east, south, west.
    const int edge = direction == TRAVEL_NORTH ? 0 : direction == TRAVEL_EAST ? 1 : direction == TRAVEL_SOUTH ? 2 : 3;
    const CAreaFileHeader::CEdgeLink& link = m_header.m_edgeLinks[edge];
    // The link's name fills up to 8 bytes and may lack a terminator; the ninth, zeroed byte
    // supplies it.
    char name[9] = {};
    std::memcpy(name, link.m_area, 8);
    CAIAction leave;
    leave.m_actionId = CAIAction::LEAVEAREA;
    leave.m_string1 = name;
    // One integer carries two values: the direction in the low bits and the link's lowest flag in
    // bit 16. With the flag set the result is 0x10000 | direction.
    leave.m_int1 = static_cast<int32_t>((link.m_flags & 1) << 16) | direction;
    leave.m_point = point;
    game->m_group.GroupAction(leave, 1, nullptr);
    CAIAction move;
    move.m_actionId = CAIAction::MOVETOPOINT;
    move.m_point = point;
    game->m_group.GroupAction(move, 0, nullptr);
    game->m_lastClickPoint = CPoint(-1, -1);
}

// In the normal state the click becomes a move order, in the point-targeting state it aims magic,
// and in other states it does nothing.
void CGameArea::OnActionButtonClickGround(const CPoint& point) {
    CVanGame* game = Game();
    if (game == nullptr) return;
    if (game->m_gameState == INPUT_NORMAL) {
        OrderGroundMove(this, point);
        return;
    }
    if (game->m_gameState != INPUT_TARGET_POINT) return;
    game->m_lastClickPoint = CPoint(-1, -1);
    int16_t terrain = 0;
    const CPoint cell(point.x / LIGHT_CELL_X, point.y / LIGHT_CELL_Y);
    // Magic is aimed only at ground that can be seen over.
    if (m_searchBitmap.GetLOSCost(cell, m_terrainTable, terrain, 0) == IMPASSABLE_COST) return;
    const uint8_t cursor = game->m_iconCursor;
    if (cursor == CURSOR_TARGET || cursor == CUSTOM_TARGET_CURSOR) {
        // A result of 0 returns before EndTargeting, so the input state and the targets picked so
        // far survive for the next click.
        if (game->UseMagicOnGround(point) == 0) return;
        if (cursor == CURSOR_TARGET && g_pKorvanQuorin->m_pObjectCursor != nullptr)
            g_pKorvanQuorin->m_pObjectCursor->SetCursor(0, 0, -1);
    }
    EndTargeting(*game);
}

// Uses the object remembered at the press, not the one now under the pointer, and looks it up
// again because it may have gone or changed area since.
void CGameArea::OnActionButtonClickObject(const CPoint& point) {
    CGameObject* object = nullptr;
    if (CGameObjectArray::GetShare(m_iPickedOnDown, &object) == CGameObjectArray::SUCCESS && object->m_pArea == this)
        object->OnActionButton(point);
}

void CGameArea::OnActionButtonDown(const CPoint& viewportPoint) {
    const CPoint point = m_cVantorix.GetWorldCoordinates(viewportPoint);
    CVanGame* game = Game();
    // An x of -1 marks a viewport point that has no area point; the other handlers test for it in
    // the same way.
    if (point.x == -1 || game == nullptr) return;
    if (game->m_gameState == INPUT_GUARD && m_iPicked == -1 && !TileExplored(point)) {
        int16_t terrain = 0;
        const CPoint cell(point.x / LIGHT_CELL_X, point.y / LIGHT_CELL_Y);
        if (m_searchBitmap.GetLOSCost(cell, m_terrainTable, terrain, 0) == IMPASSABLE_COST) return;
    }
    // The rectangle starts without size at the press. A left side other than -1 also tells the
    // other handlers that an action-button drag is under way.
    m_rectDrag = CRect(point.x, point.y, point.x, point.y);
    if (m_bPicked) {
        // Release compares this id with the pick at that moment, so pressing on one object and
        // letting go on another does not activate either.
        m_iPickedOnDown = m_iPicked;
    } else {
        // The radius option is scaled by the zoom to give a distance in the area: 20 at a zoom of
        // 1.5 becomes 30.
        const int32_t radius =
            static_cast<int32_t>(static_cast<float>(game->m_options.m_nSmartRadius) * m_cVantorix.m_fZoom);
        const int32_t id = FindObjectNear(point, radius);
        if (id != -1) {
            m_bPicked = 1;
            m_iPicked = m_iPickedOnDown = id;
        }
    }
    m_ptButtonDown = point;
    if (game->m_nCurrentCursor == CURSOR_STATE_NORMAL)
        game->m_group.GroupDrawMove(point, game->m_cGameSave.m_curFormation, CPoint(-1, -1));
    if (game->m_gameState == INPUT_GUARD && game->m_group.GetCount() > 0) m_bFormationDrag = 1;
}

// Completes what OnActionButtonDown began and does nothing without it. The input state and the
// size of the drag decide between a target, an object, a guard order, travel, a move and a
// selection; afterwards the drag is closed.
void CGameArea::OnActionButtonUp(const CPoint& viewportPoint) {
    CVanGame* game = Game();
    if (game == nullptr || m_rectDrag.left == -1) return;
    const CPoint release = m_cVantorix.GetWorldCoordinates(viewportPoint);
    // Whether this is a click depends on the rectangle kept up to date by OnMouseMove; the release
    // point only has to lie on the area.
    const bool click = IsClick(m_rectDrag) && release.x != -1;
    const int16_t mode = game->m_gameState;
    const bool explored = TileExplored(m_ptButtonDown);
    if (mode != INPUT_NORMAL && mode != INPUT_GUARD) {
        if (click && explored) {
            CGameObject* object = nullptr;
            if (mode == INPUT_TARGET_OBJECT) {
                if (m_iPickedOnDown != -1 && m_iPickedOnDown == m_iPicked &&
                    CGameObjectArray::GetShare(m_iPickedOnDown, &object) == CGameObjectArray::SUCCESS &&
                    object->m_pArea == this)
                    object->OnActionButton(m_ptButtonDown);
            } else {
                OnActionButtonClickGround(m_ptButtonDown);
            }
        }
    } else if (click && explored) {
        CGameObject* object = nullptr;
        if (m_iPickedOnDown != -1 && m_iPickedOnDown == m_iPicked &&
            CGameObjectArray::GetShare(m_iPickedOnDown, &object) == CGameObjectArray::SUCCESS) {
            if (object->m_pArea == this) object->OnActionButton(m_ptButtonDown);
        } else if (mode == INPUT_GUARD) {
            // The group faces away from the release point, which is mirrored through the press:
            // pressed at (100, 100) and released at (103, 98), it faces (97, 102).
            const CPoint facing(2 * m_ptButtonDown.x - release.x, 2 * m_ptButtonDown.y - release.y);
            game->m_group.GroupProtectPoint(
                m_ptButtonDown, game->m_cGameSave.m_curFormation, facing,
                GuardRadius(m_rectDrag.right - m_rectDrag.left, m_rectDrag.bottom - m_rectDrag.top));
            m_bFormationDrag = 0;
            EndTargeting(*game);
        } else if (m_bTravelCursor && (m_header.m_areaFlags & AREA_NO_TRAVEL_BY_CLICK) == 0) {
            OnActionButtonClickTravel(m_ptButtonDown);
        } else {
            OnActionButtonClickGround(m_ptButtonDown);
        }
    } else if (!click && mode == INPUT_GUARD) {
        const int32_t radius = GuardRadius(m_rectDrag.right - m_rectDrag.left, m_rectDrag.bottom - m_rectDrag.top);
        // Without a positive radius no order is given and the guard state stays on.
        if (radius > 0) {
            const CPoint facing(2 * m_ptButtonDown.x - release.x, 2 * m_ptButtonDown.y - release.y);
            game->m_group.GroupProtectPoint(m_ptButtonDown, game->m_cGameSave.m_curFormation, facing, radius);
            m_bFormationDrag = 0;
            EndTargeting(*game);
        }
    } else if (!click && mode == INPUT_NORMAL) {
        // Selecting by rectangle does not ask whether the starting tile is explored, as the click
        // branches do.
        if (SelectInRectangle(this, *game, m_rectDrag) && m_bSelectionSquareEnabled) SetSelectionEnabled(0);
    }
    if (mode == INPUT_NORMAL || mode == INPUT_GUARD) game->m_group.GroupCancelMove();
    // Back to the mark for no drag, so later mouse moves no longer stretch the rectangle and a
    // second release is ignored.
    m_rectDrag = CRect(-1, -1, -1, -1);
    game->m_nCurrentCursor = CURSOR_STATE_NORMAL;
}

void CGameArea::OnActionButtonDblClk(const CPoint& viewportPoint) {
    CVanGame* game = Game();
    const CPoint point = m_cVantorix.GetWorldCoordinates(viewportPoint);
    if (game == nullptr || point.x == -1) return;
    // A double click ends the picking of targets early with those picked so far.
    if (game->m_gameState == INPUT_TARGET_POINT || game->m_gameState == INPUT_TARGET_OBJECT) {
        if (game->m_iconIndex < 1) return;
        if (game->m_gameState == INPUT_TARGET_POINT) {
            game->UseMagicOnGround(CPoint(-1, -1));
        } else {
            game->UseMagicOnObject(-1);
        }
        EndTargeting(*game);
        return;
    }
    if (game->m_gameState != INPUT_NORMAL) return;
    // SetViewPosition takes the view's top left corner, so half the viewport is subtracted to
    // centre the point: x 1000 in a viewport 800 wide gives 600.
    m_cVantorix.SetViewPosition(point.x - m_cVantorix.m_rectViewPort.Width() / 2,
                                point.y - m_cVantorix.m_rectViewPort.Height() / 2, 1);
}

void CGameArea::OnFormationButtonDown(const CPoint& viewportPoint) {
    CVanGame* game = Game();
    const CPoint point = m_cVantorix.GetWorldCoordinates(viewportPoint);
    if (game == nullptr || game->m_gameState != INPUT_NORMAL || point.x == -1) return;
    // A formation drag starts only on explored ground and while no action-button drag is running.
    if (m_rectDrag.left == -1 && TileExplored(point)) {
        m_ptButtonDown = point;
        if (game->m_group.GetCount() > 0) {
            if (game->m_nCurrentCursor == CURSOR_STATE_NORMAL)
                game->m_group.GroupDrawMove(point, game->m_cGameSave.m_curFormation, CPoint(-1, -1));
            m_bFormationDrag = 1;
        }
    } else {
        // The press point is shared with the action button, so this also replaces the start of an
        // action-button drag in progress.
        m_ptButtonDown = CPoint(-9, -9);
    }
}

void CGameArea::OnFormationButtonUp(const CPoint& viewportPoint) {
    CVanGame* game = Game();
    if (game == nullptr) return;
    if (game->m_gameState != INPUT_NORMAL) {
        // While a guard drag is held with the action button, this button does not cancel it; in
        // the other special states it ends the targeting.
        if (game->m_gameState == INPUT_GUARD && m_rectDrag.left != -1) return;
        EndTargeting(*game);
        game->m_nCurrentCursor = CURSOR_STATE_NORMAL;
        return;
    }
    const CPoint release = m_cVantorix.GetWorldCoordinates(viewportPoint);
    CGameObject* hovered = nullptr;
    // A release close to the press with an object under the pointer goes to that object, even if a
    // formation drag was started; otherwise the drag becomes a ground order.
    if (release.x != -1 && std::abs(release.x - m_ptButtonDown.x) <= CLICK_TOLERANCE &&
        std::abs(release.y - m_ptButtonDown.y) <= CLICK_TOLERANCE && m_iPicked != -1 &&
        CGameObjectArray::GetShare(m_iPicked, &hovered) == CGameObjectArray::SUCCESS) {
        hovered->OnFormationButton(release);
    } else if (m_bFormationDrag) {
        OnActionButtonClickGround(release);
    }
    if (m_bFormationDrag) {
        m_bFormationDrag = 0;
        game->m_group.GroupCancelMove();
        game->m_nCurrentCursor = CURSOR_STATE_NORMAL;
    }
}

// Returns 0 away from the edges, else a direction counted clockwise from 1 for up to 8 for up and
// left. Near a corner the diagonal takes over: with w 1600 and h 1200, a pointer in the left band
// gives 8 up to y 100, 7 from 101 and 6 from 1099.
int32_t CGameArea::EdgeScrollState(const CPoint& point, int32_t w, int32_t h) {
    const bool top = point.y <= h / 12;
    const bool bottom = point.y >= (11 * h) / 12 - 1;
    const bool left = point.x <= w / 16;
    const bool right = point.x >= ((15 * w) >> 4) - 1;
    if (point.x < EDGE_BAND) return top ? 8 : bottom ? 6 : 7;
    if (point.x >= w - EDGE_BAND - 1) return top ? 2 : bottom ? 4 : 3;
    if (point.y < EDGE_BAND) return left ? 8 : right ? 2 : 1;
    if (point.y >= h - EDGE_BAND - 1) return left ? 6 : right ? 4 : 5;
    return 0;
}

// Does three things in turn: records the pointer, updates the running formation or rectangle drag,
// and sets the edge scrolling.
void CGameArea::OnMouseMove(const CPoint& viewportPoint) {
    if (!m_bAreaLoaded) return;
    CVanGame* game = Game();
    m_nToolTip = 0;
    m_ptMousePos = viewportPoint;
    const auto followPointer = [&] {
        const CRect& viewport = m_cVantorix.m_rectViewPort;
        const CPoint& at = m_cVantorix.m_ptCurrentPosition;
        // The pointer is held inside the viewport before the view position is added, so the corner
        // stays on visible ground. With a view at x 300 and a viewport 800 wide starting at 0, a
        // pointer at 900 gives 300 + 799 = 1099.
        m_rectDrag.right = at.x + std::clamp(viewportPoint.x - viewport.left, 0, viewport.Width() - 1);
        m_rectDrag.bottom = at.y + std::clamp(viewportPoint.y - viewport.top, 0, viewport.Height() - 1);
    };
    if (game != nullptr && m_bFormationDrag && viewportPoint.x != -1) {
        // The preview turns away from the pointer, mirrored through the point where the button
        // went down; close to that point it faces the way of travel.
        const int16_t formation = game->m_cGameSave.m_curFormation;
        const CPoint& start = m_ptButtonDown;
        const CRect& viewport = m_cVantorix.m_rectViewPort;
        // Held to the viewport so that the facing still follows the pointer's side after it has
        // left the view; the right and bottom borders are exclusive, hence the - 1.
        const CPoint inside(std::clamp(viewportPoint.x, viewport.left, viewport.right - 1),
                            std::clamp(viewportPoint.y, viewport.top, viewport.bottom - 1));
        const CPoint ground = m_cVantorix.GetWorldCoordinates(inside);
        if (std::abs(ground.x - start.x) <= FORMATION_DRAG_SLACK &&
            std::abs(ground.y - start.y) <= FORMATION_DRAG_SLACK) {
            // With another cursor state, such as hovering over an object, the preview is withdrawn
            // instead of drawn.
            if (game->m_nCurrentCursor == CURSOR_STATE_NORMAL || game->m_nCurrentCursor == CURSOR_STATE_FORMATION) {
                game->m_group.GroupDrawMove(start, formation, CPoint(-1, -1));
            } else {
                game->m_group.GroupCancelMove();
            }
            if (game->m_gameState == INPUT_NORMAL) game->m_nCurrentCursor = CURSOR_STATE_NORMAL;
        } else {
            game->m_group.GroupDrawMove(start, formation, CPoint(2 * start.x - ground.x, 2 * start.y - ground.y));
            if (game->m_gameState == INPUT_NORMAL) game->m_nCurrentCursor = CURSOR_STATE_FORMATION;
        }
        // A guard drag measures its radius along the rectangle.
        if (game->m_gameState == INPUT_GUARD && m_rectDrag.left != -1) followPointer();
    } else if (game != nullptr && m_rectDrag.left != -1 && !m_bFormationDrag) {
        followPointer();
        // Past the tolerance the drag is a selection and the move preview goes. Coming back within
        // it makes the drag a click again, and the branch below restores preview and cursor.
        if (!IsClick(m_rectDrag)) {
            game->m_group.GroupCancelMove();
            if (game->m_gameState == INPUT_NORMAL) game->m_nCurrentCursor = CURSOR_STATE_NONE;
        } else {
            if (game->m_nCurrentCursor == CURSOR_STATE_NORMAL) {
                game->m_group.GroupDrawMove(m_ptButtonDown, game->m_cGameSave.m_curFormation, CPoint(-1, -1));
            } else {
                game->m_group.GroupCancelMove();
            }
            if (game->m_gameState == INPUT_NORMAL) game->m_nCurrentCursor = CURSOR_STATE_NORMAL;
        }
    }
    const float zoom = m_cVantorix.m_fZoom;
    // The screen size is scaled by the zoom to match the units of the viewport point. A pointer
    // beyond it returns early and leaves the last scroll state in force.
    const auto w = static_cast<int32_t>(static_cast<float>(CVidMode::SCREENWIDTH) * zoom);
    const auto h = static_cast<int32_t>(static_cast<float>(CVidMode::SCREENHEIGHT) * zoom);
    if (viewportPoint.x < 0 || viewportPoint.x > w || viewportPoint.y < 0 || viewportPoint.y > h) return;
    // While the countdown runs, scrolling is held off and its delay is put back to the full value.
    if (m_activationCountdown != 0) {
        m_nScrollState = 0;
        m_cVantorix.m_nScrollDelay = CVantorix::SCROLL_DELAY;
        return;
    }
    m_nScrollState = EdgeScrollState(viewportPoint, w, h);
    // Scroll states run from 1 to 8, while the cursor's last argument counts from 0.
    if (m_nScrollState != 0 && g_pKorvanQuorin != nullptr && g_pKorvanQuorin->m_pObjectCursor != nullptr)
        g_pKorvanQuorin->m_pObjectCursor->SetCursor(CURSOR_SCROLL, 0, m_nScrollState - 1);
    // Cleared only after the cursor was set, so at speed 0 the scroll cursor still appears at the
    // edge but the state stays 0.
    if (game != nullptr && game->m_options.m_scrollSpeed == 0) m_nScrollState = 0;
}
