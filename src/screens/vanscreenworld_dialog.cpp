// The world screen's side of conversations: starting and ending them, the dialogue display and
// the player's choices.
#include "screens/vanscreenworld.h"

#include <algorithm>

#include "app/Quorin.h"
#include "app/QuorinLua.h"
#include "app/ckorvanquorin.h"
#include "area/cgamearea.h"
#include "core/QuTlkTbl.h"
#include "creature/objcreature.h"
#include "game/vangame.h"
#include "net/ckorvanmessage.h"
#include "net/cmessageai.h"
#include "net/cmessagecreature.h"
#include "net/cmessagedialog.h"
#include "net/cmessagetext.h"
#include "net/cmessageworld.h"
#include "net/cmultiplayersettings.h"
#include "object/cgamedialog.h"
#include "object/cgameobjectarray.h"
#include "screens/vanscreencreatechar.h"
#include "screens/vanscreenstore.h"
#include "script/caitrigger.h"
#include "ui/ui.h"
#include "ui/vancursor.h"

namespace {

// Takes a message made with new. Callers keep no use of the pointer afterwards and do not delete
// it.
void Send(CMessage* message) { g_pKorvanQuorin->m_cMessageHandler.AddMessage(message, 0); }

// Frames a conversation stays over after it ends.
constexpr int32_t POST_DIALOG_COUNTDOWN = 50;

// The words of the time of day and where its parts begin.
constexpr uint32_t DAY_WORD = 0xF00230;
constexpr uint32_t NIGHT_WORD = 0xF002C8;
constexpr uint32_t MORNING_WORD = 0xF002BB;
constexpr uint32_t AFTERNOON_WORD = 0xF00207;
constexpr uint32_t EVENING_WORD = 0xF00245;
// Counted in the same units as the world timer's game time, from the start of the day.
constexpr uint32_t TIME_NOON = 54000;
constexpr uint32_t TIME_EVENING = 81000;

} // namespace

// Keeps a bounded history of lines. The returned handle identifies the line by value and not by
// position, so it stays usable while older lines drop off the front.
uint32_t CScreenWorld::RecordDialogLine(const CString& name, const CString& text, uint32_t nameColor,
                                        uint32_t textColor, int32_t marker, int32_t flag) {
    if (m_lDialogLines.size() >= static_cast<size_t>(MAX_MESSAGE_LINES)) m_lDialogLines.erase(m_lDialogLines.begin());
    const uint32_t handle = m_nextDialogLine;
    // After the highest number the count goes on at 1, skipping 0, because RemoveDialogLine and
    // FindDialogLine treat 0 as no line.
    m_nextDialogLine = m_nextDialogLine == UINT32_MAX ? 1 : m_nextDialogLine + 1;
    m_lDialogLines.push_back(CDialogLine{handle, name, text, nameColor, textColor, marker, flag});
    return handle;
}

// A handle whose line has already dropped off the front matches nothing, and the call has no
// effect.
void CScreenWorld::RemoveDialogLine(uint32_t handle) {
    if (handle == 0) return;
    std::erase_if(m_lDialogLines, [handle](const CDialogLine& line) { return line.m_handle == handle; });
}

// The result points into the list itself, so it must not be kept beyond the removal of that line.
// Null means that the handle is 0 or its line is gone.
const CScreenWorld::CDialogLine* CScreenWorld::FindDialogLine(uint32_t handle) const {
    for (const CDialogLine& line : m_lDialogLines) {
        if (line.m_handle == handle && handle != 0) return &line;
    }
    return nullptr;
}

// A conversation object may live inside the creature that speaks it. The holder is therefore
// looked up first, and if that creature is gone the stored pointer is not handed out. A holder of
// -1 means the object does not depend on a creature.
CGameDialogSprite* CScreenWorld::GetCurrentDialog() const {
    if (m_nCurrentDialogHolder != -1 && CGameSprite::FindByHandle(m_nCurrentDialogHolder) == nullptr) return nullptr;
    return m_pCurrentDialog;
}

void CScreenWorld::SetCurrentDialog(CGameDialogSprite* dialog, int32_t holder) {
    m_pCurrentDialog = dialog;
    // Clearing the conversation also clears the holder, so an old creature id cannot stay behind.
    m_nCurrentDialogHolder = dialog != nullptr ? holder : -1;
}

// Resolves the two ids and calls the full version without the hostile check. Mind the last two
// arguments: they are passed on in the opposite order.
int CScreenWorld::StartDialog(const CResRef& dialog, int32_t initiator, int32_t owner, int itemDialog, int nameless) {
    CGameSprite* answerer = CGameSprite::FindByHandle(initiator);
    CGameSprite* speaker = CGameSprite::FindByHandle(owner);
    if (answerer == nullptr || speaker == nullptr) return 0;
    return StartDialog(answerer, speaker, 0, 0, CString(dialog.GetResRefStr()), nameless, itemDialog);
}

// Runs in stages: choose the file, set pausing and the lock, answer for a hostile speaker, put
// both creatures and the input mode into dialogue, load the conversation, then start it and show
// the menu. It returns 1 only if the conversation really started. A return of 0 can come after
// several stages, and each such exit does its own clearing up.
int CScreenWorld::StartDialog(CGameSprite* answerer, CGameSprite* speaker, uint8_t checkHostile,
                              uint8_t useInteractionDialog, const CString& dialogName, int noNameFlag,
                              int dialogOption) {
    CVanGame* game = Game();
    if (game == nullptr || answerer == nullptr || speaker == nullptr) return 0;
    CKorvanQuorin& app = *g_pKorvanQuorin;
    const bool session = app.IsMultiplayer();
    const bool host = session && app.IsHosting();
    const int32_t answererId = answerer->m_id;
    const int32_t speakerId = speaker->m_id;
    // A running conversation's participants check whether theirs must end.
    const uint32_t mode = game->m_cGameSave.m_inputMode;
    if (mode == CGameDialogSprite::INPUT_MODE_LEAD || mode == CGameDialogSprite::INPUT_MODE_OTHER) {
        if (CGameDialogSprite* running = GetCurrentDialog()) {
            // A participant who keeps the same role in the new conversation is not asked to check.
            if (running->m_owner != speakerId)
                Send(new CMessageCheckForForcedDialogEnd(1, running->m_owner, running->m_owner));
            if (running->m_initiator != answererId)
                Send(new CMessageCheckForForcedDialogEnd(1, running->m_initiator, running->m_initiator));
        }
    }
    CGameArea* visible = game->GetVisibleArea();
    CPoint view(0, 0);
    // The view position is read at the start and saved further down, where EndDialog later finds
    // it.
    if (visible != nullptr) visible->m_cVantorix.GetViewPosition(view.x, view.y);
    // A name given by the caller wins over both of the speaker's own files. Without one, the
    // interaction flag picks the second file.
    const CResRef file = !dialogName.IsEmpty()       ? CResRef(dialogName)
                         : useInteractionDialog != 0 ? speaker->m_secondDialog
                                                     : speaker->m_dialog;
    if (!file.IsValid()) {
        // Leaves before pausing, lock or input mode have been touched, so the cursor is all there
        // is to reset.
        if (app.m_pObjectCursor != nullptr) app.m_pObjectCursor->SetCursor(0, 0, -1);
        return 0;
    }
    m_bPlayerInitiatedDialog = checkHostile;
    m_nDialogExtraValue = dialogOption;
    // A conversation of a non-pausing file runs while the world goes on, on this machine only.
    const bool nonPausing =
        (CGameDialogSprite::GetFlagsFromFile(file) & 7) != 0 && game->m_options.m_bForceDialogPause == 0;
    const int localOnly = nonPausing ? 1 : 0;
    m_bDialogNoPause = nonPausing ? 1 : 0;
    app.m_cMessageHandler.AddMessage(new CMessageSetDialogPausing(m_bDialogNoPause, answererId, answererId), localOnly);
    CMultiplayerSettings& settings = game->m_multiplayerSettings;
    if (nonPausing) {
        // A conversation that lets the world go on does not run in cutscene mode, so that mode is
        // switched off on this machine.
        if (mode == CVanGame::INTERFACE_STATE_CUTSCENE)
            app.m_cMessageHandler.AddMessage(new CMessageCutSceneModeStatus(0, answererId, answererId), 1);
    } else {
        CKorvanMessage& layer = app.m_cKorvanMessage;
        // Wipes the state of the request for permission to talk, so that an earlier reply or
        // countdown does not count for this conversation.
        layer.m_bDialogRequestPending = 0;
        layer.m_bDialogReplyReceived = 0;
        layer.m_nDialogReply = 0;
        layer.m_nDialogReplyCountdown = 0;
        if (host) {
            // The host marks the dialogue as taken by the player who controls the answering
            // creature. Each way out must free it again: the hostile answer below and EndDialog
            // both do.
            settings.m_bDialogLocked = 1;
            settings.m_dialogIdleCounter = 0;
            settings.m_dialogHolder = answerer->m_remotePlayerID;
        }
    }
    // The names and times used in the texts must be in the token table before the conversation
    // starts fetching its lines.
    SetDialogTokens(answerer);
    m_bDialogStepped = 0;
    // A player's click on an enemy gets its hostile answer, and no conversation.
    if (checkHostile != 0 && useInteractionDialog == 0 &&
        speaker->GetAIType()->m_enemyAlly >= CAIObjectType::EA_EVILCUTOFF) {
        app.m_cMessageHandler.AddMessage(
            new CMessagePlaySound(1, 1, CGameSprite::SOUND_HOSTILE_DIALOG, speakerId, answererId), localOnly);
        // Undoes the lock taken a few lines above, since no conversation will follow and EndDialog
        // is not called.
        if (host) {
            settings.m_bDialogLocked = 0;
            settings.m_dialogIdleCounter = 0;
            settings.m_dialogHolder = 0;
        }
        if (!nonPausing) app.m_cKorvanMessage.CancelDialogRequestToServer();
        return 0;
    }
    app.m_cMessageHandler.AddMessage(new CMessageEnterDialogMode(answererId, answererId), localOnly);
    // Both creatures are put in their present position first and flagged as in dialogue after
    // that. These messages go out in the same way whether or not the world pauses.
    Send(new CMessageForcePosition(speaker->m_pos, speakerId, speakerId));
    Send(new CMessageSetInDialog(1, CGameSprite::DIALOG_STATE_SPEAKER, speakerId, speakerId));
    Send(new CMessageForcePosition(answerer->m_pos, answererId, answererId));
    Send(new CMessageSetInDialog(1, CGameSprite::DIALOG_STATE_ANSWERER, answererId, answererId));
    // In a session, the machine whose player controls the answering creature leads and makes the
    // choices. In single player that is this machine.
    m_bLeadingDialog = !session || answerer->m_remotePlayerID == app.m_cNetwork.m_idLocalPlayer ? 1 : 0;
    if (app.m_pObjectCursor != nullptr) app.m_pObjectCursor->SetCursor(0, 0, -1);
    const uint32_t dialogMode =
        m_bLeadingDialog != 0 ? CGameDialogSprite::INPUT_MODE_LEAD : CGameDialogSprite::INPUT_MODE_OTHER;
    game->m_cGameSave.SetInputMode(dialogMode);
    Send(new CMessageUpdateMachineState(dialogMode, answererId, answererId));
    if (nonPausing) {
        AddModalRequest();
    } else {
        // Remembers that the conversation did the pausing. If the player had already paused, the
        // flag is not set here, and EndDialog can then leave the world stopped.
        if (m_bPaused == 0) m_bPausedForDialog = 1;
        game->m_worldTimer.StopTime();
        m_bPaused = 1;
    }
    DisplayText(CString(), CString(), 0, 0, -1, 0, 0, 0);
    DisplayText(CString(), CString(), 0, 0, -1, 0, 0, 0);
    auto* load = new CMessageLoadDialog(file.GetResRefStr(), speakerId, answererId, answererId, dialogOption);
    load->m_bForOthers = 1;
    app.m_cMessageHandler.AddMessage(load, localOnly);
    // The speaker's own conversation object for one of its files, else the world screen's.
    const int own = speaker->GetDialogIndex(file);
    CGameDialogSprite* conversation = nullptr;
    if (own >= 0) {
        conversation = &speaker->m_dialogSprites[own];
        // The creature's object may already hold the file, and then it is not loaded again. Load
        // is given the speaker for both roles, so the real initiator has to be set below in either
        // case.
        if (!(conversation->m_file == file)) conversation->Load(file, speakerId, speakerId, 0);
        conversation->EndDialog();
        conversation->m_initiator = answererId;
        conversation->m_owner = speakerId;
    } else {
        conversation = m_pDialog.get();
        conversation->Load(file, answererId, speakerId, dialogOption);
        conversation->m_bItemDialog = dialogOption;
        // This shared object may have served another conversation before, so its state is ended
        // before it is used.
        conversation->EndDialog();
    }
    conversation->m_bNameless = noNameFlag;
    // The holder is recorded only for an object inside the speaker, because that is the case in
    // which the object depends on a creature.
    SetCurrentDialog(conversation, own >= 0 ? speakerId : -1);
    m_nChosenReply = CGameDialogSprite::MARKER_NONE;
    m_lTalkers.clear();
    // Each faces the other (a sleeper does not turn).
    const auto face = [](CGameSprite& who, const CGameSprite& other) {
        if (who.m_nDirection != who.GetDirection(other.m_pos) &&
            (who.GetActiveStats().GetGeneralState() & CGameSprite::STATE_SLEEPING) == 0)
            Send(new CMessageSetDirection(other.m_pos, who.m_id, who.m_id));
    };
    face(*speaker, *answerer);
    face(*answerer, *speaker);
    if (visible != nullptr) {
        const CRect& port = visible->m_cVantorix.m_rectViewPort;
        const CPoint origin(port.left, port.top);
        // Stored relative to the corner of the view port: a view at 500,400 with the corner at
        // 0,60 is kept as 500,340. EndDialog adds the corner back, using the port as it is by
        // then.
        m_ptDialogViewPosition = CPoint(view.x - origin.x, view.y - origin.y);
        m_dialogAreaResRef = visible->m_resRef;
        visible->ClearInput();
    }
    // An open store is closed before the conversation takes over the screen.
    if (CScreenStore* store = app.GetEngineStore(); store != nullptr && app.GetActiveEngine() == store)
        store->OnMainCancelButtonClick();
    if (conversation->StartDialog(speaker) == 0) {
        // By now pause, lock, input mode and current conversation are set, so a file with nothing
        // to say has to go through EndDialog and not simply return.
        EndDialog(0, 0);
        return 0;
    }
    // The speaker's dialogue sound is a substitute for a conversation without its own voice.
    // Engine modes 1 and 2 play it at once, while mode 0 first asks the speaker whether it has
    // waited long enough.
    if (conversation->m_bVoice == 0) {
        if (CQuorin::ENGINE_MODE == 1 || CQuorin::ENGINE_MODE == 2 ||
            (CQuorin::ENGINE_MODE == 0 && speaker->CheckDialogWait() != 0))
            speaker->PlayDialogSound(answerer);
    }
    Send(new CMessageClearActions(speakerId, speakerId));
    // This screen is made the active one before the menu opens, because ActivateDialogMenu acts on
    // the active engine.
    if (app.GetActiveEngine() != this) app.SelectEngine(this);
    ActivateDialogMenu();
    return 1;
}

// On a machine that only follows, an unforced call sets the two countdowns and does nothing more.
// Otherwise it releases the lock, clock, input mode, view and menus in turn, and drops the
// conversation after its last use. The second argument is ignored.
void CScreenWorld::EndDialog(int force, int) {
    CVanGame* game = Game();
    m_nPostDialogCountdown = POST_DIALOG_COUNTDOWN;
    // Whoever the conversation brought into the party waits a moment for the pick-party panel.
    m_nPickPartyDelay = PARTYSIZECHECKDELAY;
    if (force == 0 && m_bLeadingDialog == 0) return;
    CKorvanQuorin* app = g_pKorvanQuorin;
    // These three are copied now because the members behind them are changed or cleared further
    // down, while the later steps still depend on how the conversation began.
    const bool nonPausing = m_bDialogNoPause != 0;
    CGameDialogSprite* conversation = GetCurrentDialog();
    const bool led = m_bLeadingDialog != 0;
    if (led) {
        // The machine that led the conversation ends it on the others (the message names no object).
        app->m_cMessageHandler.AddMessage(new CMessageExitDialogMode(m_bDialogStepped, -1, -1), nonPausing ? 1 : 0);
        if (conversation != nullptr) conversation->ResetDialogStates();
    }
    m_bLeadingDialog = 0;
    // The host keeps the lock and frees it whoever led; a client gives back only the grant it
    // used to lead this conversation: one that followed another machine's never held it.
    if (led || !app->IsMultiplayer() || app->IsHosting()) app->m_cKorvanMessage.ReleaseDialogLock();
    if (game == nullptr) {
        // Without a game there is no clock, mode or view to restore, but the conversation must
        // still be ended and forgotten.
        if (conversation != nullptr) conversation->EndDialog();
        SetCurrentDialog(nullptr, -1);
        return;
    }
    game->m_nCurrentCursor = AREA_INPUT_RESTING;
    if (nonPausing) {
        ReleaseModalRequest();
    } else if (m_bPausedForDialog != 0 || m_bPausedForDialogElsewhere != 0) {
        // A world the player had paused before stays paused.
        game->m_worldTimer.StartTime();
        m_bPaused = 0;
    }
    // Cleared in either case, so that a flag from this conversation cannot restart the clock after
    // a later one.
    m_bPausedForDialog = 0;
    m_bPausedForDialogElsewhere = 0;
    game->m_cGameSave.SetInputMode(CGameDialogSprite::INPUT_MODE_NONE);
    // Read before the conversation is ended and dropped below. Without a conversation the message
    // carries -1.
    const int32_t initiator = conversation != nullptr ? conversation->m_initiator : -1;
    Send(new CMessageUpdateMachineState(CGameDialogSprite::INPUT_MODE_NONE, initiator, initiator));
    if (app->m_pObjectCursor != nullptr) app->m_pObjectCursor->SetCursor(0, 0, -1);
    if (app->IsMultiplayer() && app->IsHosting()) {
        // The host notes when the conversation ended and then frees the lock, undoing what
        // StartDialog set.
        m_nLastDialogEndTime = Now();
        CMultiplayerSettings& settings = game->m_multiplayerSettings;
        settings.m_bDialogLocked = 0;
        settings.m_dialogIdleCounter = 0;
        settings.m_dialogHolder = 0;
    }
    // The view goes back to the area the conversation began in.
    CGameArea* start =
        m_dialogAreaResRef.IsValid() ? game->GetArea(CString(m_dialogAreaResRef.GetResRefStr())) : nullptr;
    // Nothing is moved back if no area was recorded or the recorded one can no longer be found.
    if (start != nullptr) {
        CGameArea* visible = game->GetVisibleArea();
        if (start != visible) {
            if (visible != nullptr) {
                // The area being left is deactivated while it is still the visible one. The
                // starting area is activated only after it has become visible.
                visible->ClearInput();
                visible->OnDeactivation();
            }
            // The visible area is set by slot number, so the slot that holds the starting area has
            // to be searched for.
            for (int slot = 0; slot < CVanGame::MAX_AREAS; ++slot)
                if (game->m_gameAreas[slot] == start) game->SetVisibleArea(static_cast<uint8_t>(slot));
            start->OnActivation();
        }
        const CRect& port = start->m_cVantorix.m_rectViewPort;
        const CPoint origin(port.left, port.top);
        // Reverses the subtraction made in StartDialog: a stored 500,340 with the corner at 0,60
        // becomes 500,400 again.
        m_ptDialogViewPosition = CPoint(m_ptDialogViewPosition.x + origin.x, m_ptDialogViewPosition.y + origin.y);
    }
    // Done here and not earlier, because the initiator was still needed above, and before the
    // pointer to the conversation is cleared.
    if (conversation != nullptr) conversation->EndDialog();
    // An ended conversation is no longer the current one: the next conversation, the dialog
    // menu and the save must not find it.
    SetCurrentDialog(nullptr, -1);
    m_bDialogMenuActive = 0;
    if (lua_State* L = g_lua) {
        // The choices get a fresh table, so a menu that reads the global does not find the replies
        // of the ended conversation.
        lua_newtable(L);
        lua_setglobal(L, "worldPlayerDialogChoices");
        lua_pushliteral(L, "");
        lua_setglobal(L, "worldNPCDialogText");
    }
    if (uiIsMenuOnStack(CString(MENU_DIALOG)) && !CreationScreenEditing()) {
        uiPop(MENU_DIALOG);
        uiPush(MENU_ACTIONBAR);
        // Pushing the action bar puts it above an open journal, so the journal is taken off and
        // pushed again to come out on top.
        if (uiIsMenuOnStack(CString("JOURNAL"))) {
            uiPop("JOURNAL");
            uiPush("JOURNAL");
        }
    }
}

// True only while the character creation screen is the active engine and in state 6. The dialogue
// menu functions then leave the menu stack alone.
bool CScreenWorld::CreationScreenEditing() {
    CKorvanQuorin* app = g_pKorvanQuorin;
    if (app == nullptr) return false;
    CWarp* creation = app->GetEngineCreateChar();
    return creation != nullptr && app->GetActiveEngine() == creation && creation->GetEngineState() == 6;
}

// Part of this runs even if the menu is not pushed: the container is closed, the modal request
// made and the active flag set regardless of the creation screen.
void CScreenWorld::ActivateDialogMenu() {
    StopContainer();
    AddModalRequest();
    m_bDialogMenuActive = 1;
    CKorvanQuorin* app = g_pKorvanQuorin;
    if (app != nullptr && !CreationScreenEditing()) {
        if (auto* active = dynamic_cast<CKorvanEngine*>(app->GetActiveEngine())) active->OnLeftPanelButtonClick(0);
        uiPop(MENU_ACTIONBAR);
        // The menu may still be on the stack from before, and the check keeps it from being pushed
        // twice.
        if (!uiIsMenuOnStack(CString(MENU_DIALOG))) uiPush(MENU_DIALOG);
    }
    lua_State* L = g_lua;
    if (L == nullptr) return;
    // The stack height is noted so that one call at the end can restore it, whichever way the
    // steps below turn out.
    const int top = lua_gettop(L);
    lua_getglobal(L, "Vantorix_GetArea");
    if (lua_isfunction(L, -1)) {
        lua_pushstring(L, "worldDialogBackground");
        // Asks for four results, of which the last, on top of the stack, is the height. If the
        // call fails, the global keeps its earlier value.
        if (lua_pcall(L, 1, 4, 0) == LUA_OK) {
            // A result that is not a number counts as height 0, and a fraction is cut off: 120.7
            // becomes 120.
            const lua_Integer height = lua_isnumber(L, -1) ? static_cast<lua_Integer>(lua_tonumber(L, -1)) : 0;
            lua_pushinteger(L, height);
            lua_setglobal(L, "startingDialogHeight");
        }
    }
    // Drops the results, an error message or a value that was not a function, so repeated calls do
    // not fill the Lua stack.
    lua_settop(L, top);
}

// Fills the table of words that texts can refer to: the talking creature's name and race, the
// party's names and the time of day. StartDialog calls it each time, so the values fit the moment
// the conversation begins.
void CScreenWorld::SetDialogTokens(CGameSprite* gabber) {
    CVanGame* game = Game();
    if (game == nullptr || gabber == nullptr || g_pKorvanQuorin == nullptr) return;
    CTlkTable& table = g_pKorvanQuorin->m_cTlkTable;
    const auto fetch = [&table](uint32_t strref) {
        STR_RES text;
        table.Fetch(strref, text, 0);
        return text.szText;
    };
    table.m_tokens[CVanGame::TOKEN_GABBER] = gabber->GetName(0);
    // Party members' names only for those who are there: an empty slot keeps the old text.
    const auto member = [&](const char* token, int32_t id) {
        CGameObject* object = nullptr;
        // An id can be stale or belong to something other than a creature, and the cast below is
        // valid only for a creature.
        if (CGameObjectArray::GetShare(id, &object) != CGameObjectArray::SUCCESS || object == nullptr ||
            object->GetObjectType() != CGameObject::TYPE_SPRITE)
            return;
        table.m_tokens[token] = static_cast<CGameSprite*>(object)->GetName(0);
    };
    member("FAMILIAR_SUMMONER", game->GetCharacterSlot(game->m_nFamiliarSummonerSlot));
    const char* const players[] = {CVanGame::TOKEN_PLAYER1, CVanGame::TOKEN_PLAYER2, CVanGame::TOKEN_PLAYER3,
                                   CVanGame::TOKEN_PLAYER4, CVanGame::TOKEN_PLAYER5, CVanGame::TOKEN_PLAYER6};
    // The list above has six entries, so MAX_PARTY must not be raised past 6 without adding
    // tokens.
    for (int slot = 0; slot < CVanGame::MAX_PARTY; ++slot)
        member(players[slot], game->GetCharacterSlot(slot));
    table.m_tokens[CVanGame::TOKEN_GABBER_RACE] =
        fetch(game->m_ruleTables.GetRaceTextLower(gabber->GetAIType()->m_race));
    // The remainder is the time since the start of the current day, whatever the day.
    const uint32_t time = game->m_worldTimer.m_gameTime % CTimerWorld::TIMESCALE_MSEC_PER_DAY;
    // Dawn itself counts as day and dusk itself as night.
    table.m_tokens[CVanGame::TOKEN_DAYNIGHT] =
        fetch(time >= CTimerWorld::TIME_DAWN && time < CTimerWorld::TIME_DUSK ? DAY_WORD : NIGHT_WORD);
    // The first limit not yet reached decides, so the limits must stay in rising order. A time of
    // 60000, past dawn, is not below 54000 but is below 81000, which gives the afternoon. Night
    // appears at both ends because it spans the change of day.
    const uint32_t all = time < CTimerWorld::TIME_DAWN    ? NIGHT_WORD
                         : time < TIME_NOON               ? MORNING_WORD
                         : time < TIME_EVENING            ? AFTERNOON_WORD
                         : time < CTimerWorld::TIME_NIGHT ? EVENING_WORD
                                                          : NIGHT_WORD;
    table.m_tokens[CVanGame::TOKEN_DAYNIGHTALL] = fetch(all);
    // Comes after the general tokens, so the game's own update has the last word.
    game->UpdateDialogTokens(*gabber);
}

void CScreenWorld::AddTalker(int32_t handle) {
    // A creature that speaks several times is listed once, so ResetDialogStates sends it a single
    // message.
    if (std::find(m_lTalkers.begin(), m_lTalkers.end(), handle) == m_lTalkers.end()) m_lTalkers.push_back(handle);
}

// Takes the other speakers out of the dialogue state. The owner is passed over but leaves the list
// with the rest.
void CScreenWorld::ResetDialogStates(int32_t owner) {
    for (int32_t talker : m_lTalkers) {
        if (talker != owner) Send(new CMessageSetInDialog(0, CGameSprite::DIALOG_STATE_SPEAKER, talker, talker));
    }
    m_lTalkers.clear();
}

void CScreenWorld::OnDialogReplyClick(int32_t index) {
    // The choice is kept even if it is not passed on here, because StepDialog may use it later.
    // The conversation itself is told only on the machine that leads.
    m_nChosenReply = index;
    CGameDialogSprite* conversation = GetCurrentDialog();
    if (conversation == nullptr || m_bLeadingDialog == 0) return;
    conversation->SetResponseMarker(index);
    conversation->SetUpdateScroll();
}

void CScreenWorld::StepDialog() {
    // In a session, a machine that follows must not move the conversation on.
    if (g_pKorvanQuorin != nullptr && g_pKorvanQuorin->IsMultiplayer() && m_bLeadingDialog == 0) return;
    // EndDialog sends this flag to the other machines in its exit message, and StartDialog clears
    // it.
    m_bDialogStepped = 1;
    CGameDialogSprite* conversation = GetCurrentDialog();
    if (conversation == nullptr) return;
    CVanGame* game = Game();
    // An entry without a pre-selected reply only scrolls while replies need no confirmation.
    if (m_bPendingDialogLine == 0 || game == nullptr || game->m_options.m_bConfirmDialog != 0)
        conversation->SetResponseMarker(m_nChosenReply);
    conversation->SetUpdateScroll();
}

CSize CScreenWorld::GetNewViewSize() const {
    CVanGame* game = g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->m_pObjectGame : nullptr;
    CGameArea* visible = game != nullptr ? game->GetVisibleArea() : nullptr;
    // Without a visible area there is no view port to measure, and the size is 0 by 0.
    if (visible == nullptr) return CSize(0, 0);
    const CRect& port = visible->m_cVantorix.m_rectViewPort;
    return CSize(port.Width(), port.Height());
}

// Takes over the record, which has to be allocated with new or be null.
CDeathSound::CDeathSound(int32_t playLength, int32_t speakerId, int16_t soundIndex, int32_t flag, CAITrigger* record)
    : m_nPlayLength(playLength), m_speakerId(speakerId), m_soundIndex(soundIndex), m_flag(flag), m_pRecord(record) {}

// Frees a record that was not sent, as when the speaker had left the party. HandleDeathReaction
// clears the pointer after using it, and deleting null does nothing.
CDeathSound::~CDeathSound() { delete m_pRecord; }
