// The door under the pointer: whether the pointer is on it, its cursor and what a left click
// orders the selection to do.
#include "area/cgamedoor.h"

#include "app/ckorvanquorin.h"
#include "creature/caigroup.h"
#include "game/vangame.h"
#include "net/cmessageai.h"
#include "object/cgameobjectarray.h"
#include "ui/vanbuttonarray.h"
#include "ui/vancursor.h"
#include "video/QuVidPoly.h"

namespace {

constexpr int CURSOR_NONE = 0;
constexpr int CURSOR_ATTACK = 12;
constexpr int CURSOR_MAGIC = 20;
constexpr int CURSOR_LOCKED = 26;
constexpr int CURSOR_TRAPPED = 38;

// The right and bottom edges lie outside: a box from 10 to 20 takes x 10 to 19, and a box of zero
// width or height takes no point.
bool InBox(const CRect& box, const CPoint& point) {
    return point.x >= box.left && point.x < box.right && point.y >= box.top && point.y < box.bottom;
}

// An empty outline counts as a hit, which leaves the decision to the box test made before it and
// keeps IsPtInPoly from being asked about zero points.
bool InOutline(const std::vector<CPoint>& outline, const CPoint& point) {
    return outline.empty() || CVidPoly::IsPtInPoly(outline.data(), static_cast<int32_t>(outline.size()), point);
}

// dx^2 + 16 dy^2 / 9 in unsigned 32-bit arithmetic, the ground distance of approach points.
uint32_t ApproachDistance(const CPoint& a, const CPoint& b) {
    // A negative difference wraps but still squares correctly: -3 becomes 2^32 - 3, whose square
    // is 9 again in 32 bits. The division by 9 comes last, so dy = 2 adds 64 / 9 = 7.
    const uint32_t dx = static_cast<uint32_t>(static_cast<int64_t>(a.x) - b.x);
    const uint32_t dy = static_cast<uint32_t>(static_cast<int64_t>(a.y) - b.y);
    return dx * dx + (16 * dy * dy) / 9;
}

void ShowCursor(int number, int argument = -1) {
    if (g_pKorvanQuorin != nullptr && g_pKorvanQuorin->m_pObjectCursor != nullptr)
        g_pKorvanQuorin->m_pObjectCursor->SetCursor(number, 0, argument);
}

} // namespace

bool CGameDoor::IsOver(const CPoint& point) {
    CVanGame* game = Game();
    if (game == nullptr || IsUnfoundSecret()) return false;
    const bool open = (m_dwFlags & FLAG_OPEN) != 0;
    const bool locked = (m_dwFlags & FLAG_LOCKED) != 0;
    if (open) {
        if (game->m_gameState != PICK_NORMAL) return false;
    } else if (game->m_gameState == PICK_TARGET) {
        // A closed door is a target only where the action has something to work on: a lock for
        // attack and magic, a lock or a found trap for thieving. Pending values not named here go
        // on to the box and outline test.
        switch (game->m_iconCursor) {
        case PENDING_ATTACK:
        case PENDING_MAGIC:
            if (!locked) return false;
            break;
        case PENDING_THIEVING:
            // An armed trap counts only once it is detected; an unlocked door with an undetected
            // trap is passed over like a plain one.
            if (!locked && !(m_trap.m_activated != 0 && m_trap.m_detected != 0)) return false;
            break;
        case PENDING_ABILITY:
        case PENDING_OTHER:
        case PENDING_NONE:
            return false;
        default:
            break;
        }
    } else if (game->m_gameState != PICK_NORMAL) {
        return false;
    }
    const CRect& box = open ? m_rOpenBounding : m_rClosedBounding;
    if (!InBox(box, point) || !game->m_group.IsPartyLeader()) return false;
    return InOutline(open ? m_openPolygon : m_closedPolygon, point);
}

void CGameDoor::SetCursor(int value) {
    CVanGame* game = Game();
    if (game == nullptr || game->m_buttonArray.m_nState == CVanButtonArray::STATE_NONE || IsUnfoundSecret()) {
        CGameObject::SetCursor(value);
        return;
    }
    const bool locked = (m_dwFlags & FLAG_LOCKED) != 0;
    const bool closed = (m_dwFlags & FLAG_OPEN) == 0;
    switch (game->m_gameState) {
    case PICK_NORMAL:
        ShowCursor(game->m_group.GetCount() > 0 ? static_cast<int>(m_cursorType) : CURSOR_NONE);
        return;
    case PICK_TARGET:
        break;
    default:
        // Other pick modes leave the cursor as it is.
        return;
    }
    switch (game->m_iconCursor) {
    case PENDING_ATTACK:
        if (closed && locked) {
            ShowCursor(CURSOR_ATTACK);
        } else {
            CGameObject::SetCursor(value);
        }
        break;
    case PENDING_MAGIC:
        ShowCursor(CURSOR_MAGIC, game->m_iconIndex);
        break;
    case PENDING_THIEVING:
        // Trap before lock, the same order as in OnActionButton: a locked door with a found trap
        // shows the trap cursor, and the click orders disarming.
        if (m_trap.m_activated != 0 && m_trap.m_detected != 0) {
            ShowCursor(CURSOR_TRAPPED);
        } else if (locked) {
            ShowCursor(CURSOR_LOCKED);
        } else {
            CGameObject::SetCursor(value);
        }
        break;
    case PENDING_ABILITY:
    case PENDING_OTHER:
    case PENDING_NONE:
        CGameObject::SetCursor(value);
        break;
    default:
        break;
    }
}

void CGameDoor::OnActionButton(const CPoint& point) {
    CVanGame* game = Game();
    if (game == nullptr) return;
    if (game->m_buttonArray.m_nState == CVanButtonArray::STATE_NONE) {
        ClearPendingTarget();
        CGameObject::OnActionButton(point);
        return;
    }
    CAIGroup& group = game->m_group;
    // CLICKED goes out before the pick mode is looked at, so it is raised whatever the click then
    // orders. The leader's type is read only when its handle resolves.
    if (group.GetCount() > 0) {
        CGameObject* leader = nullptr;
        if (CGameObjectArray::GetShare(group.GetGroupLeader(), &leader) == CGameObjectArray::SUCCESS)
            Post(new CMessageSetTrigger(CAITrigger(CAITrigger::CLICKED, *leader->GetAIType(), 0), m_id, m_id));
    }
    const bool locked = (m_dwFlags & FLAG_LOCKED) != 0;
    const bool closed = (m_dwFlags & FLAG_OPEN) == 0;
    switch (game->m_gameState) {
    case PICK_TARGET:
        ClearPendingTarget();
        switch (game->m_iconCursor) {
        case PENDING_ATTACK:
            if (closed && locked) {
                const CAIAction bash(CAIAction::BASHDOOR, *GetAIType(), 0, 0, 0);
                group.GroupAction(bash, 1, &bash);
                EndTargetPicking();
            } else {
                CGameObject::OnActionButton(point);
            }
            break;
        case PENDING_MAGIC:
            // A result of 0 leaves target picking on.
            if (game->UseMagicOnObject(m_id) != 0) EndTargetPicking();
            break;
        case PENDING_THIEVING:
            // While a found trap is armed the click does not reach the lock: a door with both
            // needs a disarm order first and a second order for the lock.
            if (m_trap.m_activated != 0 && m_trap.m_detected != 0) {
                group.GroupAction(CAIAction(CAIAction::REMOVETRAPS, *GetAIType(), 0, 0, 0), 1, nullptr);
                EndTargetPicking();
            } else if (locked) {
                group.GroupAction(CAIAction(CAIAction::PICKLOCK, *GetAIType(), 0, 0, 0), 1, nullptr);
                EndTargetPicking();
            } else {
                CGameObject::OnActionButton(point);
            }
            break;
        case PENDING_ABILITY:
        case PENDING_OTHER:
        case PENDING_NONE:
            CGameObject::OnActionButton(point);
            break;
        default:
            break;
        }
        break;
    case PICK_GUARD:
        ClearPendingTarget();
        CGameObject::OnActionButton(point);
        break;
    case PICK_NORMAL: {
        ClearPendingTarget();
        if (group.GetCount() == 0) break;
        group.GroupAction(CAIAction(CAIAction::USEDOOR, CPoint(-1, -1), m_id, 0), 1, nullptr);
        // Whoever stands near enough uses the door at once; otherwise the selection walks to the
        // approach point nearer to the last member found, behind the use order.
        const CPoint* destination = nullptr;
        // This code owns the array and frees it after the loop, so a way out of the loop must not
        // skip the delete[].
        int32_t* members = group.GetGroupList();
        const int count = group.GetCount();
        bool near = false;
        for (int i = 0; i < count && !near; ++i) {
            CGameObject* member = nullptr;
            // A member whose handle does not resolve is skipped. If none resolves, destination
            // stays null and no walk is ordered.
            if (CGameObjectArray::GetShare(members[i], &member) != CGameObjectArray::SUCCESS) continue;
            destination = &GetMoveDest(member->m_pos);
            // RANGE_DOOR is 4096, so 64 to the side is still near (64 * 64), and so is 48 up or
            // down (16 * 48 * 48 / 9 = 4096); 49 gives 4268 and is not. The first near member ends
            // the loop and spares the whole selection the walk.
            near = ApproachDistance(*destination, member->m_pos) <= RANGE_DOOR;
        }
        delete[] members;
        if (!near && destination != nullptr)
            group.GroupAction(CAIAction(CAIAction::MOVETOPOINT, *destination, 0, 0), 0, nullptr);
        break;
    }
    default:
        break;
    }
}
