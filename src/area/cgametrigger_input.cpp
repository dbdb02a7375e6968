// The region under the pointer: whether the pointer is on it, its cursor and what a left click
// orders the selection to do.
#include "area/cgametrigger.h"

#include "app/ckorvanengine.h"
#include "app/ckorvanquorin.h"
#include "area/cgamearea.h"
#include "creature/caigroup.h"
#include "fx/cgametext.h"
#include "game/vangame.h"
#include "net/cmessageai.h"
#include "object/cgameobjectarray.h"
#include "screens/vanscreenworld.h"
#include "ui/vanbuttonarray.h"
#include "ui/vancursor.h"
#include "video/QuVidPoly.h"

namespace {

constexpr int CURSOR_NONE = 0;
constexpr int CURSOR_TRAPPED = 38;
// The action an info region with an activation point queues before the walk to it.
constexpr int16_t ACTION_INFO_POINT = 329;
constexpr uint32_t TEXT_COLOR = 0x00FFB4B4;
constexpr uint32_t TRAVEL_NAME_COLOR = 0x00BED7D7;
// How the floating text of an info region shows: after 20, for 7.
constexpr int FLOATING_DURATION = 20;
constexpr uint8_t FLOATING_FADE = 7;

// Does nothing while the application object or its cursor object is absent, so callers need no
// check of their own.
void ShowCursor(int number) {
    if (g_pKorvanQuorin != nullptr && g_pKorvanQuorin->m_pObjectCursor != nullptr)
        g_pKorvanQuorin->m_pObjectCursor->SetCursor(number, 0, -1);
}

// A message-log line of that colour.
void LogLine(const CString& text, uint32_t color) {
    if (g_pKorvanQuorin != nullptr && g_pKorvanQuorin->m_pEngineWorld != nullptr)
        g_pKorvanQuorin->m_pEngineWorld->DisplayText(CString(), text, CScreenWorld::WHITE, color, -1, 0, 0, 0);
}

} // namespace

// The proximity test stands before the box test, so a region with a hidden or disarmed trap never
// takes the pointer, wherever the point lies.
bool CGameTrigger::IsOver(const CPoint& point) {
    CVanGame* game = Game();
    if (game == nullptr || IsSwitchedOff()) return false;
    if (m_triggerType == TYPE_PROXIMITY) {
        const bool thief = game->m_gameState == PICK_TARGET && game->m_iconCursor == PENDING_THIEVING;
        if (!thief || m_trap.m_activated == 0 || m_trap.m_detected == 0) return false;
    }
    // Right and bottom are exclusive, so two boxes that share an edge never both claim a point on
    // it: with left 100 and right 200, x = 199 is inside and x = 200 is not.
    if (point.x < m_rBounding.left || point.x >= m_rBounding.right || point.y < m_rBounding.top ||
        point.y >= m_rBounding.bottom || !game->m_group.IsPartyLeader())
        return false;
    // An empty outline has to be caught before the call, since data() of an empty vector may be
    // null; the box alone then decides.
    return m_polygon.empty() || CVidPoly::IsPtInPoly(m_polygon.data(), static_cast<int32_t>(m_polygon.size()), point);
}

void CGameTrigger::SetCursor(int value) {
    CVanGame* game = Game();
    if (game == nullptr || game->m_buttonArray.m_nState == CVanButtonArray::STATE_NONE || IsSwitchedOff()) {
        CGameObject::SetCursor(value);
        return;
    }
    switch (game->m_gameState) {
    case PICK_NORMAL:
        // An empty selection has nobody to act on the region, so even a travel or info region
        // shows CURSOR_NONE rather than its own cursor.
        if (game->m_group.GetCount() == 0) {
            ShowCursor(CURSOR_NONE);
        } else if (m_triggerType != TYPE_PROXIMITY) {
            ShowCursor(static_cast<int>(m_cursorType));
        } else {
            CGameObject::SetCursor(value);
        }
        break;
    case PICK_TARGET:
        switch (game->m_iconCursor) {
        case PENDING_THIEVING:
            // The same trap test as in IsOver and OnActionButton: the three have to agree, or the
            // cursor would promise a disarm that the click does not order.
            if (m_triggerType == TYPE_PROXIMITY && m_trap.m_activated != 0 && m_trap.m_detected != 0) {
                ShowCursor(CURSOR_TRAPPED);
            } else {
                CGameObject::SetCursor(value);
            }
            break;
        case PENDING_ATTACK:
        case PENDING_ABILITY:
        case PENDING_MAGIC:
        case PENDING_OTHER:
        case PENDING_NONE:
            CGameObject::SetCursor(value);
            break;
        default:
            break;
        }
        break;
    default:
        CGameObject::SetCursor(value);
        break;
    }
}

void CGameTrigger::OnActionButton(const CPoint& point) {
    CVanGame* game = Game();
    if (game == nullptr) return;
    if (game->m_buttonArray.m_nState == CVanButtonArray::STATE_NONE) {
        CGameObject::OnActionButton(point);
        return;
    }
    CAIGroup& group = game->m_group;
    // CLICKED is posted before the pick state is looked at, so it goes out even when the click
    // then orders nothing. It carries the leader's type; if the leader's id no longer resolves,
    // the trigger is skipped but the orders below still go ahead.
    if (group.GetCount() > 0) {
        CGameObject* leader = nullptr;
        if (CGameObjectArray::GetShare(group.GetGroupLeader(), &leader) == CGameObjectArray::SUCCESS)
            Post(new CMessageSetTrigger(CAITrigger(CAITrigger::CLICKED, *leader->GetAIType(), 0), m_id, m_id));
    }
    switch (game->m_gameState) {
    case PICK_TARGET:
        // m_iconCursor is read after this call, so the cases below depend on ClearPendingTarget
        // leaving it unchanged.
        ClearPendingTarget();
        switch (game->m_iconCursor) {
        case PENDING_THIEVING:
            if (m_triggerType == TYPE_PROXIMITY && m_trap.m_activated != 0 && m_trap.m_detected != 0) {
                group.GroupAction(CAIAction(CAIAction::REMOVETRAPS, *GetAIType(), 0, 0, 0), 1, nullptr);
                EndTargetPicking();
            } else {
                CGameObject::OnActionButton(point);
            }
            break;
        case PENDING_ATTACK:
        case PENDING_ABILITY:
        case PENDING_MAGIC:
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
    case PICK_NORMAL:
        ClearPendingTarget();
        if (group.GetCount() == 0) break;
        if (m_triggerType == TYPE_TRAVEL) {
            // The leave order goes first and the walk behind it; a later click clears both.
            group.GroupAction(CAIAction(CAIAction::LEAVEAREANAME, CPoint(-1, -1), m_id, 0), 1, nullptr);
            group.GroupAction(CAIAction(CAIAction::MOVETOPOINT, m_pos, 0, 0), 0, nullptr);
            group.SetGroupTriggerId(m_id);
            // Both 0 and -1 mean no name to log here, while the info branch below turns away only
            // -1 and would fetch string 0.
            if (m_description != 0 && m_description != static_cast<uint32_t>(-1))
                LogLine(CKorvanEngine::FetchString(m_description), TRAVEL_NAME_COLOR);
        } else if (m_triggerType == TYPE_INFO) {
            // Leaving here also skips the activation point: an info region without text orders no
            // walk, even with FLAG_ACTIVATION_POINT set.
            if (m_description == static_cast<uint32_t>(-1)) break;
            const CString text = CKorvanEngine::FetchString(m_description);
            if (game->m_options.m_bDuplicateFloatingText != 0) LogLine(text, TEXT_COLOR);
            CGameObject* shown = nullptr;
            // m_textId can outlast the text it names, so the id is looked up again and the type
            // checked before the cast; the text is then changed in place and no second one is
            // stacked over it.
            if (m_textId != -1 && CGameObjectArray::GetShare(m_textId, &shown) == CGameObjectArray::SUCCESS &&
                shown->GetObjectType() == TYPE_TEMPORAL) {
                static_cast<CGameText*>(shown)->SetText(m_pos, m_posZ, FLOATING_DURATION, FLOATING_FADE, text, 0);
            } else if (m_pArea != nullptr) {
                auto* floating =
                    new CGameText(m_pArea, m_pos, m_posZ, FLOATING_DURATION, FLOATING_FADE, text, 0, nullptr);
                // The id is copied before the object may be deleted. When the text got no id,
                // m_textId becomes -1 and the next click tries to create one again.
                m_textId = floating->m_id;
                if (floating->m_id == -1) delete floating;
            }
            // Queued as for travel: the first call passes 1 to replace earlier orders, the second
            // 0 to add the walk behind it. The walk goes to m_ptActivation, not to m_pos, where
            // the text stands.
            if ((m_dwFlags & FLAG_ACTIVATION_POINT) != 0) {
                group.GroupAction(CAIAction(ACTION_INFO_POINT, CPoint(-1, -1), 0, 0), 1, nullptr);
                group.GroupAction(CAIAction(CAIAction::MOVETOPOINT, m_ptActivation, 0, 0), 0, nullptr);
            }
        } else {
            CGameObject::OnActionButton(point);
        }
        break;
    default:
        break;
    }
}
