// What conversations ask of a creature.
#include "creature/objcreature.h"

#include "app/ckorvanquorin.h"
#include "game/vangame.h"
#include "net/cmessagedialog.h"
#include "object/cgamedialog.h"
#include "screens/vanscreenworld.h"
#include "script/caiaction.h"
#include "video/QuVidPal.h"

namespace {

// The actions that hold a creature in a conversation.
bool ConversationAction(int16_t id) {
    switch (id) {
    case CAIAction::DIALOGUE:
    case CAIAction::STARTDIALOG:
    case 198: // STARTDIALOGNOSET
    case 265:
    case 266:
    case 267:
    case 293:
    case 294:
    case 334: // STARTDIALOGNONAME
        return true;
    default:
        return false;
    }
}

// A dialogue's reactions to being interrupted, tested in this order.
constexpr uint32_t REACT_HOSTILE = 0x1;
constexpr uint32_t REACT_LEAVE = 0x2;
constexpr uint32_t REACT_REFUSE = 0x4;

// Every reaction queued here shares the point (-1, -1) and the last argument -1; callers choose
// just the id and the first integer.
CAIAction Queueable(int16_t id, int32_t first) { return CAIAction(id, CPoint(-1, -1), first, -1); }

} // namespace

void CGameSprite::SetDialogState(int32_t inDialog, int32_t role) {
    m_bInDialog = inDialog;
    m_dialogRole = role;
    if (CVanGame* game = Game()) game->UpdatePortrait(static_cast<short>(game->GetCharacterPortraitNum(m_id)), 1);
}

void CGameSprite::SetStoreState(int32_t inStore) {
    m_bInStore = inStore;
    if (CVanGame* game = Game()) game->UpdatePortrait(static_cast<short>(game->GetCharacterPortraitNum(m_id)), 1);
}

// The dialogue flag counts only together with the speaker role. In any other role the answer
// depends on the current action alone, so an answerer busy with an unrelated action yields 0.
int CGameSprite::InDialog() const {
    if (m_bInDialog != 0 && m_dialogRole == DIALOG_STATE_SPEAKER) return 1;
    return ConversationAction(m_curAction.m_actionId) ? 1 : 0;
}

void CGameSprite::CheckForForcedDialogEnd(int quiet) {
    CScreenWorld* world = g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->m_pEngineWorld : nullptr;
    CGameDialogSprite* dialog = world != nullptr ? world->GetCurrentDialog() : nullptr;
    if (dialog == nullptr) return;
    // Copied before EndDialog runs, so the later tests do not have to read the dialogue again.
    const uint32_t flags = dialog->m_dialogFlags;
    // Past this line at least one of the three bits is set, which lets the DIALOGINTERRUPT
    // branches stand for REACT_REFUSE without testing it.
    if ((flags & (REACT_HOSTILE | REACT_LEAVE | REACT_REFUSE)) == 0) return;
    if (dialog->m_owner == m_id) {
        if (quiet == 0 && (flags & REACT_HOSTILE) != 0) {
            Enemy();
        } else if (quiet == 0 && (flags & REACT_LEAVE) != 0) {
            ClearActions(0);
            AddAction(Queueable(CAIAction::ESCAPEAREA, 0));
        } else if (quiet == 0) {
            ClearActions(0);
            AddAction(Queueable(CAIAction::DIALOGINTERRUPT, 0));
        }
        world->EndDialog(0, 1);
    } else if (m_bInDialog != 0 && (m_dialogRole == DIALOG_STATE_SPEAKER || m_dialogRole == DIALOG_STATE_ANSWERER)) {
        auto* leave = new CMessageSetInDialog(0, static_cast<int16_t>(m_dialogRole), m_id, m_id);
        g_pKorvanQuorin->m_cMessageHandler.AddMessage(leave, 0);
    }
    // The owner and the others both reach this point; only a creature still on a conversation
    // action that returned ACTION_NORMAL has its queue replaced.
    if (!ConversationAction(m_curAction.m_actionId) || m_lastActionReturn != ACTION_NORMAL) return;
    if (quiet == 0 && (flags & REACT_HOSTILE) != 0) Enemy();
    ClearActions(0);
    // With quiet 0, flags 0x6 queue ESCAPEAREA because leaving outranks refusing, and 0x4 queues
    // DIALOGINTERRUPT. Hostile flags or a quiet end fall through to SMALLWAIT.
    if (quiet == 0 && (flags & REACT_HOSTILE) == 0 && (flags & REACT_LEAVE) != 0)
        AddAction(Queueable(CAIAction::ESCAPEAREA, 0));
    else if (quiet == 0 && (flags & (REACT_HOSTILE | REACT_LEAVE)) == 0)
        AddAction(Queueable(CAIAction::DIALOGINTERRUPT, 0));
    else
        AddAction(Queueable(CAIAction::SMALLWAIT, 1));
}

// Read from the base block, so colour changes made by effects do not alter the name's colour.
uint32_t CGameSprite::GetNameColor() const {
    return CVidPalette::RANGE_COLORS[m_baseStats.m_colors[CCreatureFileHeader::COLOR_MAIN_CLOTH]];
}

// Gives 0 for the first dialogue, 1 for the second and -1 for neither. An invalid name is turned
// away first, so it cannot match an unset field; if both fields are equal, 0 wins.
int CGameSprite::GetDialogIndex(const CResRef& dialog) const {
    if (!dialog.IsValid()) return -1;
    if (m_dialog == dialog) return 0;
    if (m_secondDialog == dialog) return 1;
    return -1;
}
