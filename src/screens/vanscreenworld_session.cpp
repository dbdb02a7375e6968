// The world screen's part in the end of things in a session: the host's delete-area poll,
// which unloads the areas nobody uses on every machine at once, the close of the game
// when the credits end it, and the hard pause that holds every machine during a save.
#include "core/QuTicks.h"
#include "screens/vanscreenworld.h"

#include <SDL.h>

#include <cstdlib>

#include "app/QuorinLua.h"
#include "app/ckorvanquorin.h"
#include "area/cgamearea.h"
#include "game/vangame.h"
#include "net/QuNetwork.h"
#include "net/ckorvanmessage.h"
#include "net/cmessagetext.h"
#include "screens/vanscreenconnection.h"
#include "screens/vanscreenmultiplayer.h"
#include "screens/vanscreenstart.h"

namespace {

CVanGame* SessionGame() { return g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->m_pObjectGame : nullptr; }

void SwitchTo(CWarp* next) {
    if (next == nullptr) return;
    if (CWarp* active = g_pKorvanQuorin->GetActiveEngine())
        active->SelectEngine(next);
    else
        g_pKorvanQuorin->SelectEngine(next);
}

} // namespace

bool CScreenWorld::MayDeleteAreaMultiplayer(const CGameArea* area) const {
    const CVanGame* game = SessionGame();
    if (game == nullptr || area == nullptr) return false;
    return area->m_nPartyCount == 0 && area != game->m_pGameAreaMaster && area != game->GetVisibleArea() &&
           game->CheckStoredAreas(CString(area->m_resRef.GetResRefStr())) == 0;
}

void CScreenWorld::DeleteAreaMultiplayer() {
    CVanGame* game = SessionGame();
    if (game == nullptr || !g_pKorvanQuorin->IsMultiplayer() || !g_pKorvanQuorin->IsHosting()) return;
    CKorvanMessage& layer = g_pKorvanQuorin->m_cKorvanMessage;
    if (layer.m_bDeleteAreaPoll == 0) {
        // From a slot chosen at random, every slot once: the first area nobody needs is put to
        // the vote.
        const int start = std::rand() % CVanGame::MAX_AREAS;
        for (int step = 0; step < CVanGame::MAX_AREAS; ++step) {
            CGameArea* area = game->m_gameAreas[(start + step) % CVanGame::MAX_AREAS];
            if (!MayDeleteAreaMultiplayer(area)) continue;
            layer.DeleteAreaStartPoll(CString(area->m_resRef.GetResRefStr()), 0);
            return;
        }
        return;
    }
    const CString name = layer.m_sDeleteAreaPollArea;
    CGameArea* area = game->GetArea(name);
    if (layer.DeleteAreaBallotComplete() == 1) {
        const bool agreed = MayDeleteAreaMultiplayer(area) && layer.DeleteAreaBallotResult() == 1;
        layer.DeleteAreaDeleteArea(name, agreed ? 1 : 0);
        if (agreed) DeleteArea(area);
        return;
    }
    if (area == nullptr) {
        layer.CancelDeleteAreaPoll();
        return;
    }
    // A client that missed the poll hears it again once its resend time has passed.
    if (quTicksReached(CQuorin::m_pfnGetTicks(), layer.m_nDeleteAreaPollResend)) layer.DeleteAreaStartPoll(name, 1);
}

bool CScreenWorld::EndCreditsStep() {
    if (m_bEndCredits == 0 || g_pKorvanQuorin == nullptr) return false;
    CKorvanQuorin& app = *g_pKorvanQuorin;
    CKorvanMessage& layer = app.m_cKorvanMessage;
    CNetwork& network = app.m_cNetwork;
    if (app.IsMultiplayer() && app.IsHosting()) {
        // Every client votes and leaves; the host waits for that inside this update, at most
        // the signal time-out (a client that never answers does not hold the game for ever).
        layer.CloseSessionStartPoll(0);
        const uint32_t began = CQuorin::m_pfnGetTicks();
        const uint32_t limit = static_cast<uint32_t>(layer.m_nSignalSecondsToTimeout) * 1000u;
        while (network.m_bSessionOpen != 0 && layer.CloseSessionBallotComplete() == 0) {
            if (quTicksElapsed(CQuorin::m_pfnGetTicks(), began) >= limit) {
                network.NetworkLog("Close session poll: not every client answered within the time-out");
                break;
            }
            app.m_cMessageHandler.AsynchronousUpdate();
            layer.PumpWhileWaiting();
            SDL_Delay(1);
        }
        layer.CloseSessionCloseSession(1);
        app.m_cMessageHandler.AsynchronousUpdate();
        network.ThreadLoop();
    }
    // Outside a session the wait is over at once (255).
    if (layer.NonBlockingWaitForSignal(CKorvanMessage::SIGNAL_SERVER, CKorvanMessage::SIGNAL_END_GAME) == 0)
        return true;
    if (CScreenStart* start = app.GetEngineStart()) {
        start->ReadyEndCredits();
        start->m_nEngineState = 0;
        SwitchTo(start);
    }
    if (app.IsMultiplayer()) LeaveSessionToConnection("Credits");
    if (CVanGame* game = SessionGame()) game->DestroyGame(1, 0);
    m_bEndCredits = 0;
    return true;
}

void CScreenWorld::LeaveSessionToConnection(const char* reason) {
    CKorvanQuorin& app = *g_pKorvanQuorin;
    if (CScreenMultiPlayer* lobby = app.GetEngineMultiPlayer()) {
        lobby->Logout(reason);
        lobby->m_nEngineState = 0;
        lobby->StartMultiPlayer(0);
    }
    if (CScreenConnection* connection = app.GetEngineConnection()) {
        SwitchTo(connection);
        connection->ShowSessionTerminatedMessage(true);
    }
    app.m_cNetwork.CloseSession(1);
    app.m_cKorvanMessage.m_bSessionClosed = 0;
}

void CScreenWorld::StartSaveGameMultiplayerHost() {
    if (SessionGame() == nullptr || g_pKorvanQuorin == nullptr) return;
    StartHardPauseWithLine(SAVE_PAUSE_TEXT);
}

bool CScreenWorld::CheckEndOfHardPause() {
    if (g_pKorvanQuorin == nullptr) return false;
    // Without a session (255) nobody is left to wait for.
    if (g_pKorvanQuorin->m_cKorvanMessage.NonBlockingWaitForSignal(CKorvanMessage::SIGNAL_SERVER,
                                                                   CKorvanMessage::SIGNAL_END_MAJOR_EVENT) == 0)
        return false;
    m_bHardPaused = 0;
    if (m_bPausedBeforeHardPause == 0 && m_bPaused != 0)
        TogglePauseGame(0, 1, g_pKorvanQuorin->m_cNetwork.m_idLocalPlayer, 1, 0);
    if (CVanGame* game = SessionGame()) game->m_multiplayerSettings.SetListenToJoinOption(m_bSavedListenToJoin, 1);
    return true;
}

void CScreenWorld::EngineGameInit() {
    if (CVanGame* game = SessionGame()) game->m_bPausedMirror = 0;
    m_bPaused = 0;
    m_bHardPaused = 0;
    m_bPauseLocked = 0;
    m_bPausedByPlayer = 0;
    m_bSavedListenToJoin = 0;
    m_bPausedBeforeHardPause = 0;
    m_nLastPauseTime = NO_TIME;
    m_nLastDialogEndTime = NO_TIME;
    m_bDeathOpen = 0;
    m_nDeathString = -1;
    m_nInterfaceHideCount = 0;
    m_lDeathSounds.clear();
    // Nothing the last game left waiting carries over into this one.
    m_nBoredCounter = 0;
    m_bBoredArmed = 0;
    m_nScrollLockId = -1;
    m_nInteractionInitiator = -1;
    m_nInteractionTarget = -1;
    m_nSkippedTicks = 0;
    m_pendingMovie = CResRef();
    m_bDeathMoviePending = 0;
    m_autoPause = CAutoPauseNotice();
    m_nPickPartyCount = -1;
    m_nPickPartyDelay = 0;
    m_pendingRest = CPendingRest();
    m_pendingMapWorld = CPendingMapWorld();
    m_bPendingChapter = 0;
    m_nPendingChapter = NO_PENDING_CHAPTER;
    m_bPendingTextScreen = 0;
    m_bPendingMovieRequest = 0;
    m_bPendingReformParty = 0;
    m_bEndCredits = 0;
    m_forcedTransition = CForcedTransition();
    m_nBattleCryTimeOut = 0;
    m_bPendingDawnMovie = 0;
    m_bPendingDuskMovie = 0;
    if (lua_State* L = g_lua) {
        lua_pushinteger(L, 0);
        lua_setglobal(L, "highlightButtonToggle");
    }
}
