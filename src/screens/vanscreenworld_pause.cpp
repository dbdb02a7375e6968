// The world screen's pause: pausing and resuming, the host's announcements and flicker guards,
// the hard pause of a session, and the automated speed options that follow the frame rate.
#include "core/QuTicks.h"
#include "screens/vanscreenworld.h"

#include "app/ckorvanquorin.h"
#include "area/cgamearea.h"
#include "game/vangame.h"
#include "net/ckorvanmessage.h"
#include "net/cmultiplayersettings.h"
#include "object/cmachinestates.h"
#include "ui/ui.h"

namespace {

constexpr uint32_t RED = 0x0000FF;

// The null test comes first, so without the app there is simply no session. Hosting() builds on
// this, which makes it false in a single-player game as well as on a client.
bool InSession() { return g_pKorvanQuorin != nullptr && g_pKorvanQuorin->IsMultiplayer(); }
bool Hosting() { return InSession() && g_pKorvanQuorin->IsHosting(); }

// The input modes in which the host leaves the pause as it is: conversations and the pick-party
// panel.
bool HoldsPause(uint32_t mode) {
    return mode == CMachineStates::INPUT_MODE_OTHER || mode == CMachineStates::INPUT_MODE_LEAD ||
           mode == CScreenWorld::INPUT_MODE_PICK_PARTY;
}

} // namespace

// Counts requests only once one has had to bring the interface back. Hidden with a count of 0: the
// first request makes it 1 and shows the interface, and a second one, now finding it visible,
// makes it 2. A request made while the interface was visible anyway leaves the count at 0.
void CScreenWorld::AddModalRequest() {
    if (uiIsHidden()) {
        ++m_nInterfaceHideCount;
        UnhideInterface();
    } else if (m_nInterfaceHideCount != 0) {
        ++m_nInterfaceHideCount;
    }
}

// With a count of 0 nothing was unhidden on a request's behalf, so the release must not hide an
// interface that was visible from the start.
void CScreenWorld::ReleaseModalRequest() {
    if (m_nInterfaceHideCount == 0) return;
    --m_nInterfaceHideCount;
    HideInterface();
}

uint32_t CScreenWorld::Now() { return CQuorin::GameTicks(); }

void CScreenWorld::ShowPauseRefusal(uint32_t text, uint32_t nameColor) {
    DisplayText(CString(), CKorvanEngine::FetchString(text), nameColor, RED, -1, 0, 0, 0);
}

// Empty outside a session and for an id with no slot, so the caller can pass the result on without
// a test.
CString CScreenWorld::PausePlayerName(int playerId) const {
    if (!InSession()) return CString();
    const CNetwork& network = g_pKorvanQuorin->m_cNetwork;
    // Id 0 on the host means the host itself, whose name is taken directly instead of through the
    // slot lookup.
    if (playerId == 0 && network.m_bHosting == 1) return network.m_sLocalPlayerName;
    CString name;
    const int slot = network.FindPlayerLocationByID(playerId, 0);
    if (slot >= 0) network.GetPlayerName(slot, name);
    return name;
}

// Flips the pause, or refuses to. The refusals run first and leave the state alone, then a
// client's own demand goes to the server, then the host checks its guards and announces, and only
// the end changes clock and flags. A return of 1 does not prove a change: a forwarded request and
// a demand held back by the host give 1 too.
int CScreenWorld::TogglePauseGame(uint8_t byPlayer, uint8_t announce, int playerId, uint8_t showText, uint8_t lock) {
    if (m_bPickPartyOpen != 0) return 0;
    CVanGame* game = Game();
    const bool session = InSession();
    const bool host = Hosting();
    if (session && !host && m_bPaused != 0 && m_bPauseLocked != 0) {
        ShowPauseRefusal(PAUSE_NOT_ALLOWED_TEXT, RED);
        return 0;
    }
    if (game != nullptr && game->m_cGameSave.m_bDeathmatch != 0 && announce != 0) {
        ShowPauseRefusal(PAUSE_NOT_ALLOWED_TEXT, RED);
        return 0;
    }
    const CGameArea* visible = game != nullptr ? game->GetVisibleArea() : nullptr;
    // A settling area takes no pause, but for a major event's hard pause (a save, a movie), which
    // must hold every machine whatever the area does.
    if (m_bNewGameHold != 0 ||
        (m_bPaused == 0 && m_bHardPaused == 0 && visible != nullptr && visible->m_activationCountdown != 0))
        return 0;
    // A client changes nothing itself here: it sends the state it wants, 1 when the game runs and
    // 0 when it is paused, and returns. With announce at 0 a client skips this block and applies
    // the toggle locally.
    if (session && !host && announce != 0) {
        const CNetwork& network = g_pKorvanQuorin->m_cNetwork;
        const int slot = network.FindPlayerLocationByID(network.m_idLocalPlayer, 1);
        if (game == nullptr || game->m_multiplayerSettings.GetPermission(slot, CGamePermission::PAUSING) == 0) {
            ShowPauseRefusal(PAUSE_NOT_ALLOWED_TEXT, RED);
            return 0;
        }
        g_pKorvanQuorin->m_cKorvanMessage.SendPauseRequestToServer(byPlayer, m_bPaused == 0 ? 1 : 0);
        return 1;
    }
    if (host && game != nullptr) {
        // A locked dialogue, or a pause that is also a hard pause, swallows the demand on the
        // host, so an ordinary toggle cannot lift a hard pause.
        if (game->m_multiplayerSettings.m_bDialogLocked != 0 || (m_bPaused != 0 && m_bHardPaused != 0)) return 1;
        const uint32_t mode = game->m_cGameSave.m_inputMode;
        if (byPlayer != 0) {
            if (m_nPostDialogCountdown > 0 || HoldsPause(mode)) return 1;
            const uint32_t now = Now();
            // Un-pausing waits a moment after a pause, and a pause a moment after a conversation,
            // so that a double press or a click meant for the dialogue does not flicker the game.
            if (m_bPaused != 0 && m_bDialogMenuActive == 0 && m_bDeathOpen == 0 && m_nLastPauseTime != NO_TIME &&
                quTicksElapsed(now, m_nLastPauseTime) < UNPAUSE_GUARD_MS) {
                ShowPauseRefusal(PAUSE_TOO_SOON_TEXT, WHITE);
                return 1;
            }
            if (m_bPaused == 0 && m_nLastDialogEndTime != NO_TIME &&
                quTicksElapsed(now, m_nLastDialogEndTime) < PAUSE_GUARD_MS) {
                ShowPauseRefusal(PAUSE_TOO_SOON_TEXT, WHITE);
                return 1;
            }
        } else if (HoldsPause(mode)) {
            return 1;
        }
        // Must stay ahead of the change below: the message carries the state to come, computed
        // from the old flag. A running game has m_bPaused at 0 and so announces 1; after the flip
        // the same expression would announce the opposite.
        if (announce != 0) {
            // Id 0 stands for no named player, and the announcement then carries the host's own
            // id.
            const int32_t player = playerId != 0 ? playerId : g_pKorvanQuorin->m_cNetwork.m_idLocalPlayer;
            g_pKorvanQuorin->m_cKorvanMessage.PauseAnnounceStatus(m_bHardPaused, m_bPaused == 0 ? 1 : 0, player,
                                                                  byPlayer, 1, lock);
        }
    }
    CString text;
    if (m_bPaused == 0) {
        if (game != nullptr) {
            game->m_worldTimer.StopTime();
            game->m_bPausedMirror = 1;
        }
        m_bPaused = 1;
        if (byPlayer != 0) m_bPausedByPlayer = 1;
        text = CKorvanEngine::FetchString(PAUSE_TEXT);
        // Only a session records the time, and the host's guard above measures the wait before
        // un-pausing from it.
        if (session) m_nLastPauseTime = Now();
    } else if (m_bDialogMenuActive == 0 && m_bDeathOpen == 0) {
        // Reached only with neither the dialogue menu nor the death panel open; while one of them
        // is, the clock stays stopped and both pause flags keep their values.
        if (game != nullptr) {
            game->m_worldTimer.StartTime();
            game->m_bPausedMirror = 0;
        }
        m_bPaused = 0;
        m_bPausedByPlayer = 0;
        text = CKorvanEngine::FetchString(RESUME_TEXT);
    }
    if (showText != 0) {
        if (game != nullptr && game->m_options.m_bShowDateOnPause != 0) {
            CString date;
            CTimerWorld::GetCurrentTimeString(game->m_worldTimer.m_gameTime, DATE_ON_PAUSE_FORMAT, date);
            text += ": ";
            text += date;
        }
        DisplayText(PausePlayerName(playerId), text, RED, RED, -1, 0, 0, 0);
    }
    return 1;
}

// Announces the flipped hard pause and leaves the ordinary pause state as it is. m_bHardPaused is
// not written here, so a caller must not take the return of 1 as proof that it changed, and
// outside a hosted session nothing is sent at all.
int CScreenWorld::ToggleHardPauseGame() {
    if (Hosting())
        g_pKorvanQuorin->m_cKorvanMessage.PauseAnnounceStatus(m_bHardPaused == 0 ? 1 : 0, m_bPaused,
                                                              g_pKorvanQuorin->m_cNetwork.m_idLocalPlayer,
                                                              m_bPausedByPlayer, 1, 0);
    return 1;
}

void CScreenWorld::CheckAutomatedSpeedOptions() {
    CVanGame* game = Game();
    if (game == nullptr) return;
    CGameOptions& options = game->m_options;
    // Which flags the measured rate decides, and the value each takes below its threshold; the
    // others keep their defaults.
    struct CRule {
        // Where this is false, the row's other value is never read.
        bool computed;
        uint32_t below;
    };
    // A row belongs to the flag of the same index, so the order must match the threshold and state
    // arrays. Row 1 sets its flag to 1 at a low rate, row 9 sets its flag to 0.
    static constexpr CRule RULES[CGameOptions::AUTOMATED_THRESHOLDS] = {
        {false, 0}, {true, 1},  {true, 1}, {false, 0}, {false, 0}, {true, 1}, {true, 1},
        {false, 0}, {false, 0}, {true, 0}, {true, 0},  {true, 0},  {true, 1}, {false, 0},
    };
    for (int flag = 0; flag < CGameOptions::AUTOMATED_THRESHOLDS; ++flag)
        options.m_automatedState[flag] = CGameOptions::AUTOMATED_DEFAULTS[flag];
    if (options.m_bAutomatedSpeedAdjustment == 0 || game->m_worldTimer.m_gameTime % AUTOMATED_SPEED_INTERVAL != 0)
        return;
    const uint32_t perSecond = CQuorin::TIMER_UPDATES_PER_SECOND > 0 ? CQuorin::TIMER_UPDATES_PER_SECOND : 30;
    // The measured rate as a whole percentage of the nominal one. With 30 updates nominal, 20
    // measured give 2000 / 30 = 66. Multiplying before dividing matters, as 20 / 30 alone would be
    // 0.
    const uint32_t rate = static_cast<uint32_t>(g_pKorvanQuorin->m_nAsyncPerSecond) * 100 / perSecond;
    for (int flag = 0; flag < CGameOptions::AUTOMATED_THRESHOLDS; ++flag) {
        // The comparison is strict: at a rate of 66 a threshold of 67 switches the flag, while 66
        // does not. A threshold of 0 can never switch it.
        if (RULES[flag].computed && options.m_automatedThreshold[flag] > rate)
            options.m_automatedState[flag] = RULES[flag].below;
    }
}

// Sets clock and flag directly, past the refusals, guards and announcements of TogglePauseGame, so
// an error stops the world even where a player's pause would be turned down.
void CScreenWorld::StartError(int) {
    if (CVanGame* game = Game()) game->m_worldTimer.StopTime();
    m_bPaused = 1;
}

void CScreenWorld::StopError() {
    if (CVanGame* game = Game()) game->m_worldTimer.StartTime();
    m_bPaused = 0;
}

// An index out of range is dropped silently, and the getter answers 0 for it.
void CScreenWorld::SetErrorButtonText(int index, uint32_t strref) {
    if (index >= 0 && index < ERROR_BUTTONS) m_errorButtonText[index] = strref;
}

uint32_t CScreenWorld::GetErrorButtonText(int index) const {
    return index >= 0 && index < ERROR_BUTTONS ? m_errorButtonText[index] : 0;
}
