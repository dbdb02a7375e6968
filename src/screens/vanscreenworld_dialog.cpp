// The world screen's side of conversations: starting and ending them, the dialogue display and
// the player's choices.
#include "screens/vanscreenworld.h"

#include <algorithm>

#include "app/ckorvanquorin.h"
#include "area/cgamearea.h"
#include "creature/objcreature.h"
#include "game/vangame.h"
#include "net/cmessagedialog.h"
#include "object/cgamedialog.h"
#include "script/caitrigger.h"

namespace {

void Send(CMessage* message) { g_pKorvanQuorin->m_cMessageHandler.AddMessage(message, 0); }

// Frames a conversation stays over after it ends.
constexpr int32_t POST_DIALOG_COUNTDOWN = 50;

} // namespace

uint32_t CScreenWorld::RecordDialogLine(const CString& name, const CString& text, uint32_t nameColor,
                                        uint32_t textColor, int32_t marker, int32_t flag) {
    if (m_lDialogLines.size() >= static_cast<size_t>(MAX_MESSAGE_LINES)) m_lDialogLines.erase(m_lDialogLines.begin());
    const uint32_t handle = m_nextDialogLine;
    m_nextDialogLine = m_nextDialogLine == UINT32_MAX ? 1 : m_nextDialogLine + 1;
    m_lDialogLines.push_back(CDialogLine{handle, name, text, nameColor, textColor, marker, flag});
    return handle;
}

void CScreenWorld::RemoveDialogLine(uint32_t handle) {
    if (handle == 0) return;
    std::erase_if(m_lDialogLines, [handle](const CDialogLine& line) { return line.m_handle == handle; });
}

const CScreenWorld::CDialogLine* CScreenWorld::FindDialogLine(uint32_t handle) const {
    for (const CDialogLine& line : m_lDialogLines) {
        if (line.m_handle == handle && handle != 0) return &line;
    }
    return nullptr;
}

CGameDialogSprite* CScreenWorld::GetCurrentDialog() const {
    if (m_nCurrentDialogHolder != -1 && CGameSprite::FindByHandle(m_nCurrentDialogHolder) == nullptr) return nullptr;
    return m_pCurrentDialog;
}

void CScreenWorld::SetCurrentDialog(CGameDialogSprite* dialog, int32_t holder) {
    m_pCurrentDialog = dialog;
    m_nCurrentDialogHolder = dialog != nullptr ? holder : -1;
}

int CScreenWorld::StartDialog(const CResRef& dialog, int32_t initiator, int32_t owner, int itemDialog, int nameless) {
    CVanGame* game = g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->m_pObjectGame : nullptr;
    CGameSprite* speaker = CGameSprite::FindByHandle(owner);
    if (game == nullptr || speaker == nullptr) return 0;
    // The grant of the dialogue lock is used now: nothing is left to collect or give back.
    CKorvanMessage& layer = g_pKorvanQuorin->m_cKorvanMessage;
    layer.m_bDialogRequestPending = 0;
    layer.m_bDialogReplyReceived = 0;
    layer.m_nDialogReply = 0;
    layer.m_nDialogReplyCountdown = 0;
    const int own = speaker->GetDialogIndex(dialog);
    CGameDialogSprite* conversation = own >= 0 ? &speaker->m_dialogSprites[own] : m_pDialog.get();
    conversation->Load(dialog, initiator, owner, itemDialog);
    conversation->EndDialog();
    conversation->m_bNameless = nameless;
    SetCurrentDialog(conversation, own >= 0 ? owner : -1);
    m_bLeadingDialog = 1;
    m_nChosenReply = CGameDialogSprite::MARKER_NONE;
    m_lTalkers.clear();
    m_bDialogNoPause = (conversation->m_dialogFlags & 7) != 0 && game->m_options.m_bForceDialogPause == 0 ? 1 : 0;
    game->m_cGameSave.SetInputMode(CGameDialogSprite::INPUT_MODE_LEAD);
    if (g_pKorvanQuorin->IsMultiplayer()) {
        // The other machines enter dialogue mode and load the same conversation (this machine has
        // loaded it: its own copy of the load does nothing here).
        Send(new CMessageEnterDialogMode(initiator, initiator));
        auto* load = new CMessageLoadDialog(dialog.GetResRefStr(), owner, initiator, initiator, itemDialog);
        load->m_bForOthers = 1;
        Send(load);
        Send(new CMessageSetDialogPausing(m_bDialogNoPause, initiator, initiator));
    }
    Send(new CMessageUpdateMachineState(CGameDialogSprite::INPUT_MODE_LEAD, initiator, initiator));
    Send(new CMessageSetInDialog(1, CGameSprite::DIALOG_STATE_SPEAKER, owner, owner));
    Send(new CMessageSetInDialog(1, CGameSprite::DIALOG_STATE_ANSWERER, initiator, initiator));
    if (conversation->StartDialog(speaker) == 0) {
        EndDialog(0, 1);
        return 0;
    }
    return 1;
}

void CScreenWorld::EndDialog(int, int) {
    CVanGame* game = g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->m_pObjectGame : nullptr;
    CGameDialogSprite* conversation = GetCurrentDialog();
    int32_t initiator = -1;
    const bool led = m_bLeadingDialog != 0;
    if (conversation != nullptr) {
        if (m_bLeadingDialog != 0) conversation->ResetDialogStates();
        conversation->EndDialog();
        initiator = conversation->m_initiator;
    }
    // The machine that led the conversation ends it on the others (the message names no object).
    if (m_bLeadingDialog != 0 && g_pKorvanQuorin != nullptr && g_pKorvanQuorin->IsMultiplayer())
        Send(new CMessageExitDialogMode(0, -1, -1));
    m_bLeadingDialog = 0;
    m_nPostDialogCountdown = POST_DIALOG_COUNTDOWN;
    // Whoever the conversation brought into the party waits a moment for the pick-party panel.
    m_nPickPartyDelay = PARTYSIZECHECKDELAY;
    // The host keeps the lock and frees it whoever led; a client gives back only the grant it
    // used to lead this conversation: one that followed another machine's never held it.
    if (g_pKorvanQuorin != nullptr &&
        (led || !g_pKorvanQuorin->IsMultiplayer() || g_pKorvanQuorin->IsHosting()))
        g_pKorvanQuorin->m_cKorvanMessage.ReleaseDialogLock();
    if (game == nullptr) return;
    if (m_bPausedForDialogElsewhere != 0) {
        m_bPausedForDialogElsewhere = 0;
        m_bPaused = 0;
        game->m_worldTimer.StartTime();
    }
    game->m_cGameSave.SetInputMode(CGameDialogSprite::INPUT_MODE_NONE);
    Send(new CMessageUpdateMachineState(CGameDialogSprite::INPUT_MODE_NONE, initiator, initiator));
}

void CScreenWorld::AddTalker(int32_t handle) {
    if (std::find(m_lTalkers.begin(), m_lTalkers.end(), handle) == m_lTalkers.end()) m_lTalkers.push_back(handle);
}

void CScreenWorld::ResetDialogStates(int32_t owner) {
    for (int32_t talker : m_lTalkers) {
        if (talker != owner) Send(new CMessageSetInDialog(0, CGameSprite::DIALOG_STATE_SPEAKER, talker, talker));
    }
    m_lTalkers.clear();
}

void CScreenWorld::OnDialogReplyClick(int32_t index) {
    CGameDialogSprite* conversation = GetCurrentDialog();
    if (conversation == nullptr || m_bLeadingDialog == 0) return;
    conversation->SetResponseMarker(index);
    conversation->SetUpdateScroll();
}

void CScreenWorld::StepDialog() {
    CGameDialogSprite* conversation = GetCurrentDialog();
    if (conversation == nullptr || m_bLeadingDialog == 0) return;
    conversation->SetResponseMarker(m_nChosenReply);
    conversation->SetUpdateScroll();
}

int CScreenWorld::StartDialog(CGameSprite* first, CGameSprite* second, uint8_t playerInitiated,
                              uint8_t useInteractionFile, const CString& overrideFile, int nameless, int extraValue) {
    if (first == nullptr || second == nullptr) return 0;
    const CResRef file = !overrideFile.IsEmpty()   ? CResRef(overrideFile)
                         : useInteractionFile != 0 ? second->m_secondDialog
                                                   : second->m_dialog;
    if (!file.IsValid()) return 0;
    m_bPlayerInitiatedDialog = playerInitiated;
    m_nDialogExtraValue = extraValue;
    return StartDialog(file, first->m_id, second->m_id, 0, nameless);
}

CSize CScreenWorld::GetNewViewSize() const {
    CVanGame* game = g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->m_pObjectGame : nullptr;
    CGameArea* visible = game != nullptr ? game->GetVisibleArea() : nullptr;
    if (visible == nullptr) return CSize(0, 0);
    const CRect& port = visible->m_cVantorix.m_rectViewPort;
    return CSize(port.Width(), port.Height());
}

CDeathSound::CDeathSound(int32_t playLength, int32_t speakerId, int16_t soundIndex, int32_t flag, CAITrigger* record)
    : m_nPlayLength(playLength), m_speakerId(speakerId), m_soundIndex(soundIndex), m_flag(flag), m_pRecord(record) {}

CDeathSound::~CDeathSound() { delete m_pRecord; }
