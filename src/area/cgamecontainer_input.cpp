// A container under the mouse: picking, the cursor, clicks turned into orders for the
// selection, opening (which fires the trap), the highlight timer and the debug dump.
#include <cstdint>

#include "app/ckorvanquorin.h"
#include "area/careatrap.h"
#include "area/cgamearea.h"
#include "area/cgamecontainer.h"
#include "creature/caigroup.h"
#include "creature/citem.h"
#include "game/vangame.h"
#include "net/cmessageai.h"
#include "net/cmessageareaobject.h"
#include "screens/vanscreenworld.h"
#include "script/caiaction.h"
#include "script/caitrigger.h"
#include "ui/vanbuttonarray.h"
#include "ui/vancursor.h"
#include "video/QuVidPoly.h"

namespace {

// The world's mouse input mode 1 (besides the object's normal, target and guard modes), which a
// container leaves to the base handling as it does guarding.
constexpr int16_t PICK_MODE_1 = 1;

constexpr int CURSOR_ARROW = 0;
constexpr int CURSOR_USE = 2;
constexpr int CURSOR_BASH = 12;
constexpr int CURSOR_MAGIC = 20;
constexpr int CURSOR_PICKLOCK = 26;
constexpr int CURSOR_DISARM = 38;

// Does nothing while the application object or its cursor is absent. Callers pass -1 as the
// argument except for the magic cursor, which passes the icon index.
void SetCursorNumber(int number, int argument) {
    if (g_pKorvanQuorin != nullptr && g_pKorvanQuorin->m_pObjectCursor != nullptr)
        g_pKorvanQuorin->m_pObjectCursor->SetCursor(number, 0, argument);
}

const char* Boolean(bool value) { return value ? "TRUE" : "FALSE"; }

} // namespace

// Runs the cheap tests first and the polygon last. The box is half open: with left 10 and right
// 20, x = 10 is inside and x = 20 is not.
bool CGameContainer::IsOver(const CPoint& point) {
    if (point.x < m_rBounding.left || point.x >= m_rBounding.right || point.y < m_rBounding.top ||
        point.y >= m_rBounding.bottom)
        return false;
    if ((m_dwFlags & FLAG_DISABLED) != 0) return false;
    // A pile without true items cannot be picked unless m_bKeepWhenEmpty is set; other container
    // types stay pickable when empty.
    if (m_containerType == TYPE_PILE && GetNumTrueItems() == 0 && m_bKeepWhenEmpty == 0) return false;
    const CVanGame* game = Game();
    if (game == nullptr || !game->m_group.IsPartyLeader()) return false;
    // Without an outline the bounding box alone is the clickable shape.
    if (m_polygon.empty()) return true;
    return CVidPoly::IsPtInPoly(m_polygon.data(), static_cast<int32_t>(m_polygon.size()), point);
}

// Mirrors the target cases of OnActionButton, so that the cursor foretells what a click will do;
// change the two together. Where the container has no special use for a click, the base class
// picks the cursor.
void CGameContainer::SetCursor(int argument) {
    CVanGame* game = Game();
    if (game == nullptr) return;
    if (game->m_buttonArray.m_nState == CVanButtonArray::STATE_NONE) {
        CGameObject::SetCursor(argument);
        return;
    }
    const bool locked = (m_dwFlags & FLAG_LOCKED) != 0;
    // The trap has to be both armed and detected; an undetected one must not show through the
    // cursor.
    const bool foundTrap = m_trap.m_activated != 0 && m_trap.m_detected != 0;
    switch (game->m_gameState) {
    case PICK_NORMAL:
        SetCursorNumber(game->m_group.GetCount() > 0 ? CURSOR_USE : CURSOR_ARROW, -1);
        return;
    case PICK_MODE_1:
    case PICK_GUARD:
        CGameObject::SetCursor(argument);
        return;
    case PICK_TARGET:
        break;
    default:
        return;
    }
    switch (game->m_iconCursor) {
    case PENDING_ATTACK:
        if (locked) {
            SetCursorNumber(CURSOR_BASH, -1);
        } else {
            CGameObject::SetCursor(argument);
        }
        return;
    case PENDING_MAGIC:
        SetCursorNumber(CURSOR_MAGIC, game->m_iconIndex);
        return;
    case PENDING_THIEVING:
        // The trap is tested before the lock. A locked container with a found trap shows the
        // disarm cursor; once m_activated is 0 the same container shows the lock-picking cursor.
        if (foundTrap) {
            SetCursorNumber(CURSOR_DISARM, -1);
        } else if (locked) {
            SetCursorNumber(CURSOR_PICKLOCK, -1);
        } else {
            CGameObject::SetCursor(argument);
        }
        return;
    case PENDING_ABILITY:
    case PENDING_OTHER:
    case PENDING_NONE:
        CGameObject::SetCursor(argument);
        return;
    default:
        return;
    }
}

// Turns a click into group orders according to the game state and, while a target is being picked,
// the pending icon. Branches that order a bash, a disarm or a lock-picking end target picking;
// those with nothing special to do hand the click to the base class.
void CGameContainer::OnActionButton(const CPoint& point) {
    CVanGame* game = Game();
    if (game == nullptr) return;
    // For an empty pile, or any container while the button array is in STATE_NONE, the base class
    // gets the click and no CLICKED trigger is posted.
    if (game->m_buttonArray.m_nState == CVanButtonArray::STATE_NONE ||
        (m_containerType == TYPE_PILE && m_lstItems.IsEmpty())) {
        ClearPendingTarget();
        CGameObject::OnActionButton(point);
        return;
    }
    CAIGroup& group = game->m_group;
    // The trigger goes out before the game state is looked at, so it is posted even if no order
    // follows. If the leader cannot be resolved, leaderType stays default-constructed and the
    // trigger is still posted.
    if (group.GetCount() > 0) {
        CGameObject* leader = nullptr;
        CAIObjectType leaderType;
        if (CGameObjectArray::GetShare(group.GetGroupLeader(), &leader) == CGameObjectArray::SUCCESS &&
            leader != nullptr)
            leaderType.Set(*leader->GetAIType());
        Post(new CMessageSetTrigger(CAITrigger(CAITrigger::CLICKED, leaderType, 0), m_id, m_id));
    }
    const bool locked = (m_dwFlags & FLAG_LOCKED) != 0;
    const bool foundTrap = m_trap.m_activated != 0 && m_trap.m_detected != 0;
    switch (game->m_gameState) {
    case PICK_TARGET:
        ClearPendingTarget();
        switch (game->m_iconCursor) {
        case PENDING_ATTACK:
            if (!locked) {
                CGameObject::OnActionButton(point);
                return;
            }
            group.GroupAction(CAIAction(CAIAction::BASHDOOR, m_typeAI, 0, 0, 0), 1, nullptr);
            EndTargetPicking();
            return;
        case PENDING_MAGIC:
            // A result of 0 leaves target picking running, so another target can be clicked.
            if (game->UseMagicOnObject(m_id) != 0) EndTargetPicking();
            return;
        case PENDING_THIEVING:
            // Same priority as in SetCursor: on a locked container with a found trap this click
            // orders REMOVETRAPS, and PICKLOCK needs a later one.
            if (foundTrap) {
                group.GroupAction(CAIAction(CAIAction::REMOVETRAPS, m_typeAI, 0, 0, 0), 1, nullptr);
            } else if (locked) {
                group.GroupAction(CAIAction(CAIAction::PICKLOCK, m_typeAI, 0, 0, 0), 1, nullptr);
            } else {
                CGameObject::OnActionButton(point);
                return;
            }
            EndTargetPicking();
            return;
        case PENDING_ABILITY:
        case PENDING_OTHER:
        case PENDING_NONE:
            CGameObject::OnActionButton(point);
            return;
        default:
            return;
        }
    case PICK_GUARD:
        ClearPendingTarget();
        CGameObject::OnActionButton(point);
        return;
    case PICK_NORMAL: {
        ClearPendingTarget();
        if (group.GetCount() == 0) return;
        // Orders go to the head of each queue, so the leader walks first and then uses it.
        // The use action names the container by its handle: that is what the user resolves.
        const CAIAction use(CAIAction::USECONTAINER, m_typeAI, m_id, 0, 0);
        group.GroupAction(CAIAction(), 1, &use);
        // Must be issued second: swapped, the use action would land ahead of the walk in the
        // queues.
        const CAIAction move(CAIAction::MOVETOPOINT, m_pos, 0, 0);
        group.GroupAction(CAIAction(), 0, &move);
        return;
    }
    default:
        return;
    }
}

// Has an effect only while the trap is armed. The OPENED trigger is posted first, then a one-shot
// trap is disarmed and the new state announced; with FLAG_RESET_TRAP it stays armed and the next
// opening posts the trigger again.
void CGameContainer::OpenContainer(const CAIObjectType& opener) {
    if (m_trap.m_activated == 0) return;
    Post(new CMessageSetTrigger(CAITrigger(CAITrigger::OPENED, opener, 0), m_id, m_id));
    if ((m_dwFlags & FLAG_RESET_TRAP) != 0) return;
    m_trap.m_activated = 0;
    Post(new CMessageContainerStatus(m_dwFlags, m_trap.m_activated, m_trap.m_detected, m_id, m_id));
}

// Announce takes the old value from m_drawPoly beside the new one, so it has to run before the
// assignment.
void CGameContainer::SetDrawPoly(int16_t ticks) {
    CMessageSetDrawPoly::Announce(m_id, m_drawPoly, ticks);
    m_drawPoly = ticks;
}

// Types count from 1, hence the - 1 in the lookup: type 1 gives BAG and 12 gives CRATE, while 0
// and 13 become "Custom 0" and "Custom 13".
CString CGameContainer::TypeName(uint16_t type) {
    static const char* const NAMES[] = {"BAG",   "CHEST",      "DRAWER",    "PILE", "TABLE",  "SHELF",
                                        "ALTAR", "NONVISIBLE", "SPELLBOOK", "BODY", "BARREL", "CRATE"};
    if (type >= 1 && type <= sizeof(NAMES) / sizeof(NAMES[0])) return CString(NAMES[type - 1]);
    CString name;
    name.Format("Custom %d", type);
    return name;
}

void CGameContainer::DebugDump(const CString& text, uint8_t print) {
    CScreenWorld* world = g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->GetEngineWorld() : nullptr;
    if (print == 0 || world == nullptr) return;
    auto line = [world](const CString& value) { world->DisplayText(CString(), value, -1, 0); };
    auto format = [](const char* pattern, auto... values) {
        CString value;
        value.Format(pattern, values...);
        return value;
    };
    const CString area = m_pArea != nullptr ? m_pArea->m_resRef.GetResRefStr() : CString();
    line(format("DEBUG DUMP: CGameContainer named %.32s", static_cast<const char*>(m_typeAI.m_name)));
    line(text);
    line(format("Current Area: %.*s", 8, static_cast<const char*>(area)));
    line(format("Current Position: x=%d y=%d", m_pos.x, m_pos.y));
    line(format("Container Type: %s", static_cast<const char*>(TypeName(m_containerType))));
    line(format("Locked: %s\n", Boolean((m_dwFlags & FLAG_LOCKED) != 0)));
    line(format("Lock Difficulty: %d%%\n", m_lockDifficulty));
    for (const CString& trapLine : TrapDumpLines(m_trap, m_keyType, (m_dwFlags & FLAG_RESET_TRAP) != 0, m_scriptRes))
        line(trapLine);
    line(CString("Contents:"));
    POSITION pos = m_lstItems.GetHeadPosition();
    // GetNext moves pos on before the null test, so skipping an empty entry cannot stall the loop.
    while (pos != nullptr) {
        const CItem* item = m_lstItems.GetNext(pos);
        if (item == nullptr) continue;
        const CString name = item->GetResRef().GetResRefStr();
        const bool identified = (item->GetFlags() & CItem::FLAG_IDENTIFIED) != 0;
        line(format(identified ? "    %.*s, %d, %d, %d, IDENTIFIED" : "    %.*s, %d, %d, %d", 8,
                    static_cast<const char*>(name), item->GetUsageCount(0), item->GetUsageCount(1),
                    item->GetUsageCount(2)));
    }
}
