// The world screen's share of the game flow between machines: whether the host is busy, what
// the players asked for while it was, the world map opened for a player's travel, the movie and
// the reform every machine takes part in, the pick-party panel and the forced transition.
#include "core/QuTicks.h"
#include "screens/vanscreenworld.h"

#include <SDL.h>

#include "app/ckorvanprojector.h"
#include "app/ckorvanquorin.h"
#include "area/vantorix.h"
#include "game/vangame.h"
#include "net/QuNetwork.h"
#include "net/ckorvanmessage.h"
#include "net/cmessagetext.h"
#include "object/cmachinestates.h"
#include "screens/vanscreenchapter.h"
#include "screens/vanscreenworldmap.h"

namespace {

// Null both before the application exists and while it has no game, so callers test the result
// before using it.
CVanGame* FlowGame() { return g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->m_pObjectGame : nullptr; }

bool FlowHost() {
    return g_pKorvanQuorin != nullptr && g_pKorvanQuorin->IsMultiplayer() && g_pKorvanQuorin->IsHosting();
}

} // namespace

bool CScreenWorld::HostBusy() const {
    // This screen's own hard pause, then what the session's messages count as busy (a
    // conversation's input mode, the dialogue lock, the shown world's hard pause).
    return m_bHardPaused != 0 || CKorvanMessage::HostIsBusy();
}

// Reads g_pKorvanQuorin without a test, so the caller must have checked it, as PendingEventsStep
// does. While the host is busy nothing is cleared, and the request is tried again on a later call.
void CScreenWorld::ShowRequestedTexts() {
    CVanGame* game = FlowGame();
    CScreenChapter* chapter = g_pKorvanQuorin->GetEngineChapter();
    // A chapter or text screen asked for in a conversation waits for its end.
    if (game == nullptr || chapter == nullptr || HostBusy()) return;
    // The chapter text goes first. With both requests set, this call starts the chapter and
    // returns, leaving the text screen for a later call.
    if (game->m_chapterText.IsValid()) {
        // Copied and cleared before the start, so the request is used once and a new one made
        // during StartChapter is not wiped afterwards.
        const CResRef text = game->m_chapterText;
        game->m_chapterText = CResRef();
        game->m_nChapterScreen = -1;
        chapter->StartChapter(text);
        return;
    }
    if (game->m_pendingTextScreen.IsValid()) {
        const CResRef text = game->m_pendingTextScreen;
        game->m_pendingTextScreen = CResRef();
        chapter->StartTextScreen(text);
    }
}

// Single player only looks at the game's requested texts; the rest runs on a multiplayer host
// alone. After the forced transition, at most one waiting request is taken per call, in the order
// map, chapter, text screen, movie, reform, because starting one can make the host busy for the
// next.
void CScreenWorld::PendingEventsStep() {
    if (g_pKorvanQuorin != nullptr && !g_pKorvanQuorin->IsMultiplayer()) ShowRequestedTexts();
    if (!FlowHost()) return;
    // Tested ahead of HostBusy, so a conversation or a hard pause does not hold back a transition
    // whose time has come.
    if (m_forcedTransition.m_bPending != 0 && quTicksReached(CQuorin::m_pfnGetTicks(), m_forcedTransition.m_deadline)) {
        // The call below takes its arguments by reference. The copy keeps them unchanged, and
        // clearing the slot first lets a transition scheduled meanwhile survive.
        const CForcedTransition due = m_forcedTransition;
        m_forcedTransition.m_bPending = 0;
        m_forcedTransition.m_deadline = 0xFFFFFFFF;
        LeaveAreaLuaPanic(due.m_point, due.m_direction, due.m_area, due.m_parchment);
    }
    if (HostBusy()) return;
    if (m_pendingMapWorld.m_bPending != 0) {
        m_pendingMapWorld.m_bPending = 0;
        StartMapWorldMultiplayerHost(m_pendingMapWorld.m_playerId, m_pendingMapWorld.m_direction);
        return;
    }
    CScreenChapter* chapter = g_pKorvanQuorin->GetEngineChapter();
    if (m_bPendingChapter != 0) {
        m_bPendingChapter = 0;
        // The number is copied before the field is reset, and the request is spent whether or not
        // the chapter starts. With the current chapter at 3, a pending 3 is dropped and a pending
        // 4 starts; a missing variable counts as 0.
        const uint8_t pending = m_nPendingChapter;
        m_nPendingChapter = NO_CHAPTER;
        CVanGame* game = FlowGame();
        const CVariable* current = game != nullptr ? game->m_variables.FindKey(CVanGame::CHAPTER_GLOBAL) : nullptr;
        // Chapters only rise: a chapter reached meanwhile is not started again.
        if (chapter != nullptr && (current != nullptr ? current->m_intValue : 0) < pending)
            chapter->StartChapterMultiplayerHost(pending, m_pendingChapterText);
        return;
    }
    if (m_bPendingTextScreen != 0) {
        m_bPendingTextScreen = 0;
        if (chapter != nullptr) chapter->StartTextScreenMultiplayerHost(m_pendingTextScreen);
        return;
    }
    if (m_bPendingMovieRequest != 0) {
        m_bPendingMovieRequest = 0;
        StartMovieMultiplayerHost(m_pendingMovieRequest);
        return;
    }
    if (m_bPendingReformParty != 0) {
        m_bPendingReformParty = 0;
        StartReformPartyMultiplayerHost();
    }
}

// There is one slot, so a later request replaces an earlier one that has not been served yet.
void CScreenWorld::SetPendingMapWorld(int32_t playerId, int32_t direction) {
    m_pendingMapWorld.m_bPending = 1;
    m_pendingMapWorld.m_playerId = playerId;
    m_pendingMapWorld.m_direction = direction;
}

void CScreenWorld::StartMapWorldMultiplayerHost(int32_t playerId, int32_t direction) {
    if (g_pKorvanQuorin == nullptr) return;
    g_pKorvanQuorin->m_cKorvanMessage.SendMapWorldAnnounceStatus(1, playerId, direction);
    CScreenWorldMap* map = g_pKorvanQuorin->GetEngineWorldMap();
    if (map == nullptr) return;
    // Only the machine whose local player asked for the travel gets 1; a host opening the map for
    // another player gets 0.
    const uint8_t picks = playerId == g_pKorvanQuorin->m_cNetwork.m_idLocalPlayer ? 1 : 0;
    map->StartWorldMap(1, direction, picks);
    g_pKorvanQuorin->SelectEngine(map);
    map->StartWorldMap(map->m_nStartMode, map->m_nStartDirection, map->m_bStartFlag);
    // Written after both starts, so nothing they do to this field can override the player given
    // here.
    map->m_nTravellingPlayer = playerId;
}

void CScreenWorld::SetPendingChapterChange(uint8_t chapter, const CResRef& text) {
    // A number past the last chapter withdraws the request.
    if (chapter > LAST_CHAPTER) {
        m_bPendingChapter = 0;
        m_nPendingChapter = NO_CHAPTER;
        m_pendingChapterText = CResRef();
        return;
    }
    m_bPendingChapter = 1;
    m_nPendingChapter = chapter;
    m_pendingChapterText = text;
}

void CScreenWorld::SetPendingTextScreenChange(const CResRef& text) {
    m_bPendingTextScreen = 1;
    m_pendingTextScreen = text;
}

void CScreenWorld::SetPendingMovie(const CResRef& movie) {
    m_bPendingMovieRequest = 1;
    m_pendingMovieRequest = movie;
}

// Saves the join option and the pause state before changing anything. Both saved values date from
// the latest call.
void CScreenWorld::StartHardPause() {
    if (CVanGame* game = FlowGame()) {
        CMultiplayerSettings& settings = game->m_multiplayerSettings;
        m_bSavedListenToJoin = settings.m_listenToJoinOption;
        settings.SetListenToJoinOption(0, 1);
    }
    m_bPausedBeforeHardPause = m_bPaused;
    // From here HostBusy returns true, so the requests waiting in PendingEventsStep stay queued
    // until this flag is cleared.
    m_bHardPaused = 1;
}

void CScreenWorld::StartHardPauseWithLine(uint32_t text) {
    StartHardPause();
    // A game already paused gets neither the line nor the toggle, since toggling would set it
    // running again.
    if (m_bPaused != 0 || g_pKorvanQuorin == nullptr) return;
    // Red sits in the lowest byte of the colour, blue in the third.
    constexpr uint32_t RED = 0x0000FF;
    g_pKorvanQuorin->m_cMessageHandler.AddMessage(
        new CMessageDisplayTextRef(-1, static_cast<int32_t>(text), RED, RED, -1, 0, 0, 0, -1, -1), 0);
    TogglePauseGame(0, 1, g_pKorvanQuorin->m_cNetwork.m_idLocalPlayer, 1, 0);
}

void CScreenWorld::StartMovieMultiplayerHost(const CResRef& movie) {
    if (g_pKorvanQuorin == nullptr) return;
    StartHardPauseWithLine(MOVIE_PAUSE_TEXT);
    g_pKorvanQuorin->m_cKorvanMessage.MovieAnnounceStatus(movie);
    // Set here because PlayMovieHere is called with local 0 below, and it marks dawn and dusk
    // movies only for a local one.
    if (movie == CVantorix::DAWN_MOVIE || movie == CVantorix::DAWN_MOVIE2) m_bPendingDawnMovie = 1;
    if (movie == CVantorix::DUSK_MOVIE || movie == CVantorix::DUSK_MOVIE2) m_bPendingDuskMovie = 1;
    PlayMovieHere(movie, 0);
}

// Returns 1 only when a client plays a local movie at once. A stored, announced or requested movie
// gives 0, and so does a local one that cannot play, for example with movies disabled.
int CScreenWorld::ReadyMovie(const CResRef& movie, uint8_t local, uint8_t nextTick) {
    if (nextTick != 0) {
        m_pendingMovie = movie;
        return 0;
    }
    if (g_pKorvanQuorin != nullptr && g_pKorvanQuorin->IsMultiplayer()) {
        if (g_pKorvanQuorin->IsHosting()) {
            StartMovieMultiplayerHost(movie);
            return 0;
        }
        if (local == 0) {
            g_pKorvanQuorin->m_cKorvanMessage.SendMovieRequestToServer(movie);
            return 0;
        }
        return PlayMovieHere(movie, local) ? 1 : 0;
    }
    // Single player stores the movie even when nextTick is 0; the local flag makes no difference
    // here.
    m_pendingMovie = movie;
    return 0;
}

// The result tells whether the projector was given the movie. An invalid name, disabled movies or
// no projector give false, yet the flags for a local movie are set all the same.
bool CScreenWorld::PlayMovieHere(const CResRef& movie, uint8_t local) {
    if (g_pKorvanQuorin == nullptr) return false;
    CKorvanQuorin& app = *g_pKorvanQuorin;
    if (local != 0) {
        if (movie == CVantorix::DAWN_MOVIE || movie == CVantorix::DAWN_MOVIE2) m_bPendingDawnMovie = 1;
        if (movie == CVantorix::DUSK_MOVIE || movie == CVantorix::DUSK_MOVIE2) m_bPendingDuskMovie = 1;
        if (movie == DEATH_MOVIE) {
            app.SelectEngine(this);
            m_bDeathMoviePending = 1;
        }
    }
    CKorvanProjector* projector = app.GetEngineProjector();
    const bool plays = projector != nullptr && app.m_bDisableMovies == 0 && movie.IsValid();
    // The movie player's end tells the host on a client; without it the end is now.
    if (plays)
        projector->PlayMovie(movie);
    else if (app.IsMultiplayer() && !app.IsHosting())
        app.m_cKorvanMessage.SendSignal(CKorvanMessage::SIGNAL_SERVER, CKorvanMessage::SIGNAL_END_MAJOR_EVENT);
    return plays;
}

void CScreenWorld::StartReformPartyMultiplayerHost() {
    if (g_pKorvanQuorin == nullptr) return;
    g_pKorvanQuorin->m_cKorvanMessage.SendReformPartyAnnounceStatus();
    // Saved before the panel opens, so the value is the pause state from before the pick.
    m_bPausedBeforePickParty = m_bPaused;
    StartPickParty(1);
}

void CScreenWorld::ScheduleForcedTransition(const CPoint& point, int16_t direction, const CString& area,
                                            const CString& parchment) {
    m_forcedTransition.m_bPending = 1;
    // The deadline is a point on the tick clock, not a remaining time. Scheduling again before it
    // is reached replaces the target and restarts the delay.
    m_forcedTransition.m_deadline = CQuorin::m_pfnGetTicks() + CKorvanMessage::FORCED_TRANSITION_DELAY_MS;
    m_forcedTransition.m_point = point;
    m_forcedTransition.m_direction = direction;
    m_forcedTransition.m_area = area;
    m_forcedTransition.m_parchment = parchment;
}

// Sends every filled party slot to the same point and area; a slot holding -1 is empty and is
// skipped.
void CScreenWorld::LeaveAreaLuaPanic(const CPoint& point, int16_t direction, const CString& area,
                                     const CString& parchment) {
    CVanGame* game = FlowGame();
    if (game == nullptr) return;
    if (g_pQuorin != nullptr)
        g_pQuorin->m_cNetwork.NetworkLog("Forced area transition to %s (host)", static_cast<const char*>(area));
    for (int slot = 0; slot < CVanGame::MAX_PARTY; ++slot) {
        const int32_t id = game->GetCharacterSlot(slot);
        if (id != -1) game->LeaveAreaLuaMultiplayer(id, point, direction, area, parchment);
    }
}
