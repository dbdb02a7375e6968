/*
 * Keeps host and clients in step while a party moves to another area. The host switches joining
 * off and answers demands before it loads, then waits for the clients' signals and sends the
 * completion signal that a client's last wait polls for. The timed waits share one shape: poll,
 * drain the queued messages of certain types, redraw, sleep a millisecond. What they show comes
 * from the application's progress bar, whose waiting and time-out fields WaitingNotice turns into
 * text. RestoreJoining relies on the value ServeDemandsBeforeLoading saved, so on the host that
 * call comes first.
 */
#include "game/careatransitionwait.h"

#include <SDL.h>

#include <cctype>
#include <cstring>
#include <string>

#include "app/ckorvanquorin.h"
#include "area/cgamearea.h"
#include "core/ByteReader.h"
#include "creature/objcreature.h"
#include "game/vangame.h"
#include "net/QuNetwork.h"
#include "net/ckorvanmessage.h"
#include "net/cmessagecreature.h"
#include "net/cmultiplayersettings.h"
#include "ui/uiDraw.h"
#include "video/QuVideo.h"
#include "video/draw.h"

namespace {

// Both accessors dereference the application object unchecked, so it must exist before anything
// here is called.
CKorvanMessage& Layer() { return g_pKorvanQuorin->m_cKorvanMessage; }
CNetwork& Network() { return g_pKorvanQuorin->m_cNetwork; }

// A wait owns the frame for up to the whole time-out: each pass gives the processor away for a
// millisecond, so a machine waiting on a silent peer does not spin a core.
void YieldPass() { SDL_Delay(1); }

// A pass's redraw: the application's request, then the wait's own frame.
void Redraw() {
    g_pKorvanQuorin->RedrawScreen();
    CAreaTransitionWait::DrawWaitingScreen();
}

CString Text(int32_t strref) {
    STR_RES entry;
    // String number 0 stands for no text, and a failed fetch gives the same empty string, so
    // callers need only test IsEmpty.
    if (strref == 0 || !g_pKorvanQuorin->m_cTlkTable.Fetch(static_cast<unsigned int>(strref), entry, 0))
        return CString();
    return entry.szText;
}

// The notice's font: the preloaded one, or, in an installation that has no such font (a font
// object without one draws nothing, and the wait's window would stay black), the interface's
// default font. Null when neither can be had.
CVidFont* WaitingFont() {
    CVidFont& preloaded = g_pKorvanQuorin->m_cPreloadFont;
    if (preloaded.DemandResource()) return &preloaded;
    CVidFont* fallback = uiGetDefaultFont();
    return fallback != nullptr && fallback->DemandResource() ? fallback : nullptr;
}

// Ticks at the last frame drawn, meaningful only while g_waitFrameDrawn is true: a separate flag
// is needed because 0 is a valid tick count. Both are shared by every wait in the program.
uint32_t g_lastWaitFrame = 0;
bool g_waitFrameDrawn = false;

// The wording of the notice last logged, the seconds left aside: a count going down is the same
// notice.
CString& LoggedNotice() {
    static CString logged;
    return logged;
}

// Cuts a trailing " (digits)" off the notice. For "Waiting (42)" the length is 12, open walks back
// from 11 to 9, the characters before it are '(' and ' ', and the length becomes 7, leaving
// "Waiting".
CString Wording(const CString& notice) {
    const char* text = notice;
    size_t length = std::strlen(text);
    if (length > 0 && text[length - 1] == ')') {
        size_t open = length - 1;
        while (open > 0 && std::isdigit(static_cast<unsigned char>(text[open - 1])) != 0)
            --open;
        // At least one digit is required, so a text ending in " ()" stays whole, and open >= 2
        // keeps the look at open - 2 inside the string.
        if (open >= 2 && open < length - 1 && text[open - 1] == '(' && text[open - 2] == ' ') length = open - 2;
    }
    return CString(std::string(text, length).c_str());
}

void LogNotice(const CString& notice) {
    const CString wording = Wording(notice);
    if (wording == LoggedNotice()) return;
    // An empty wording is remembered too, though not logged, so a notice that goes away and comes
    // back is logged again.
    LoggedNotice() = wording;
    if (!wording.IsEmpty()) Network().NetworkLog("Waiting notice: %s", static_cast<const char*>(notice));
}

int PlayersPresent() {
    int present = 0;
    for (int slot = 0; slot < CMultiplayerSettings::MAX_PLAYERS; ++slot)
        if (Network().GetRawPlayerID(slot) != 0) ++present;
    return present;
}

// The creature of that portrait slot when it exists, lives and stands in an area other than the
// destination; else null.
CGameSprite* StaysBehind(CVanGame& game, int slot, const CString& destination) {
    CGameSprite* member = CGameSprite::FindByHandle(game.GetCharacterSlot(slot));
    // A character that is in no area counts as not staying behind, so it neither holds up a wait
    // nor gets moved.
    if (member == nullptr || !member->Animate() || member->m_pArea == nullptr) return nullptr;
    return member->m_pArea->m_resRef == CResRef(destination) ? nullptr : member;
}

bool AnyStaysBehind(CVanGame& game, const CString& destination) {
    for (int slot = 0; slot < CMultiplayerSettings::MAX_CHARACTERS; ++slot)
        if (StaysBehind(game, slot, destination) != nullptr) return true;
    return false;
}

// Takes the queued messages of that kind from every player, one after the other, handing each
// to the handler with the sender's slot; at most limit of them. The count the handler took.
template <class Handler> int DrainQueued(uint8_t type, uint8_t subtype, Handler handler, int limit = -1) {
    int taken = 0;
    // The limit counts only messages the handler accepted. Refused ones are consumed as well, so
    // with a limit of 1 several may be discarded before one is taken. A negative limit runs until
    // the queue has no more of that kind.
    while (limit < 0 || taken < limit) {
        int slot = -1;
        uint32_t length = 0;
        uint8_t* message = Layer().PollSpecificMessageType(type, subtype, slot, length);
        if (message == nullptr) break;
        if (handler(slot, message, length)) ++taken;
        // The message is released whatever the handler answered, so a handler must not keep the
        // pointer.
        CNetwork::DeleteCopyMessage(message);
    }
    return taken;
}

// The milliseconds of that many seconds.
uint32_t Milliseconds(int32_t seconds) { return static_cast<uint32_t>(seconds > 0 ? seconds : 0) * 1000u; }

} // namespace

// The two kind strings are kept as pointers, not copied, so they must outlive the object; string
// literals do.
CAreaTransitionWait::CAreaTransitionWait(const char* kind, const CString& destination, const char* clientKind,
                                         bool partyMoves)
    : m_kind(kind), m_clientKind(clientKind != nullptr ? clientKind : kind), m_destination(destination),
      m_bPartyMoves(partyMoves) {
    // A new move's first pass shows its notice at once, and logs it.
    g_waitFrameDrawn = false;
    LoggedNotice() = CString();
}

bool CAreaTransitionWait::TransitionResource(uint32_t type) {
    return type == CKorvanMessage::RESOURCE_TYPE_AREA || type == CKorvanMessage::RESOURCE_TYPE_STORE ||
           type == CKorvanMessage::RESOURCE_TYPE_WORLDMAP;
}

CString CAreaTransitionWait::WaitingNotice(const CString& fallback) {
    const CProgressBar& bar = g_pKorvanQuorin->m_cProgressBar;
    // This machine's own reason wins. A reason of 0 counts as none even with the waiting flag set,
    // and the search moves on to the other players, stopping at the first one with a reason.
    int32_t reason = bar.m_bWaiting != 0 ? bar.m_nWaitingReason : 0;
    for (int16_t slot = 0; reason == 0 && slot < CProgressBar::MAX_PLAYERS; ++slot)
        if (bar.GetRemoteWaiting(slot) != 0) reason = bar.GetRemoteWaitingReason(slot);
    if (reason == 0 && bar.m_bTimeoutActive != 0) reason = static_cast<int32_t>(WAITING_FOR_CLIENTS_TEXT);
    // A running time-out has already set a reason above, so the plain fallback is returned only
    // when there is no countdown to show.
    if (reason == 0) return fallback;
    CString notice = Text(reason);
    // A string table without the text, or a peer's reason of its own: words all the same.
    if (notice.IsEmpty()) notice = fallback.IsEmpty() ? CString(WAITING_WORDS) : fallback;
    if (bar.m_bTimeoutActive != 0) {
        CString seconds;
        // Wording recognises exactly this shape, a space and digits in brackets. If the format
        // changes here alone, each second of the countdown is logged as a new notice.
        seconds.Format(" (%d)", bar.m_nTimeoutCounter);
        notice += seconds;
    }
    return notice;
}

bool CAreaTransitionWait::DrawWaitingScreen(const CString& fallback) {
    const uint32_t now = CQuorin::m_pfnGetTicks();
    // The unsigned difference stays right when the tick counter wraps: from 0xFFFFFFF0 to 0x10 it
    // is 32, one short of the 33 that makes a frame due.
    if (g_waitFrameDrawn && now - g_lastWaitFrame < WAIT_FRAME_MS) return false;
    g_waitFrameDrawn = true;
    g_lastWaitFrame = now;
    CKorvanQuorin& app = *g_pKorvanQuorin;
    ++app.m_cCacheStatus.m_nRedrawCount;
    const CString notice = WaitingNotice(fallback);
    // Logging comes before the test for a window, so a machine without one still records its
    // notices.
    LogNotice(notice);
    CVidMode* mode = app.GetVidMode();
    if (mode == nullptr) return true;
    // The window stays answering while the wait holds the frame; its events wait in the queue.
    SDL_PumpEvents();
    DrawClear();
    CVidFont* font = WaitingFont();
    if (!notice.IsEmpty() && font != nullptr) {
        const int width = font->GetStringLength(notice, CVidMode::SCREENWIDTH);
        const CRect screen(0, 0, CVidMode::SCREENWIDTH, CVidMode::SCREENHEIGHT);
        // Half of the space left over goes on each side: on a screen 800 wide, a notice 200 wide
        // would start at 300.
        font->RenderText(notice, (CVidMode::SCREENWIDTH - width) / 2, CVidMode::SCREENHEIGHT / 2, screen);
    }
    mode->Flip(false);
    return true;
}

int CAreaTransitionWait::AnswerQueuedDemands(int limit) {
    return DrainQueued(
        CKorvanMessage::MSG_TYPE_RESOURCE, CKorvanMessage::MSG_SUBTYPE_RESOURCE_DEMAND,
        [](int slot, const uint8_t* demand, uint32_t length) {
            CByteReader reader(demand, length);
            reader.Skip(CNetwork::SPEC_MSG_HEADER_LENGTH);
            // The resource type is the first field after the message header. It is read here only
            // to filter; the handler below gets the whole message, header included.
            const uint32_t type = reader.U32();
            // A demand too short to hold a type is refused like one of a foreign type. False keeps
            // it out of the count, so it does not use up the caller's limit.
            if (reader.Failed() || !TransitionResource(type)) {
                SDL_Log("Resource demand of type %u from slot %d refused during an area transition", type, slot);
                return false;
            }
            // The layer checks the sender and the name.
            return Layer().OnResourceDemanded(Network().GetRawPlayerID(slot), demand, length);
        },
        limit);
}

void CAreaTransitionWait::ApplyQueuedProgress() {
    DrainQueued(CKorvanMessage::MSG_TYPE_PROGRESSBAR, CKorvanMessage::MSG_SUBTYPE_PROGRESSBAR_STATUS,
                [](int slot, const uint8_t* report, uint32_t length) {
                    return Layer().OnProgressBarStatus(slot, report, length);
                });
}

void CAreaTransitionWait::ApplyQueuedUpdates() const {
    const CString& destination = m_destination;
    DrainQueued(CMessage::MSG_TYPE_CMESSAGE, CMessageSpriteUpdate::MSG_SUBTYPE,
                [&destination](int slot, const uint8_t* update, uint32_t length) {
                    // Starts as an empty update that UnmarshalMessage fills. The tests below run
                    // in order and stop at the first failure: the sender must be known before the
                    // right to run is checked, and the contents must be read before the area can
                    // be compared.
                    CMessageSpriteUpdate received(nullptr, -1, -1);
                    received.m_senderPlayerId = Network().GetRawPlayerID(slot);
                    // Only a creature's own controller (or the host) moves it, as in the message pump.
                    if (received.m_senderPlayerId <= 0 || received.UnmarshalMessage(update, length) != 1 ||
                        !CMessageHandler::MayRunFrom(received, received.m_senderPlayerId) ||
                        !received.CorrectAreaTransition(destination))
                        return false;
                    received.Run();
                    return true;
                });
}

int CAreaTransitionWait::ServeDemandsBeforeLoading() {
    CVanGame* game = g_pKorvanQuorin->m_pObjectGame;
    CMultiplayerSettings& settings = game->m_multiplayerSettings;
    // Nobody joins while the party moves.
    m_bSavedListenToJoin = settings.m_listenToJoinOption;
    settings.SetListenToJoinOption(0, 0);
    CProgressBar& bar = g_pKorvanQuorin->m_cProgressBar;
    // With the flag set, this reason comes first in WaitingNotice, so the host's screen shows it
    // during the polls. Afterwards only the flag is cleared, because the reason is ignored without
    // it.
    bar.m_nWaitingReason = static_cast<int32_t>(WAITING_FOR_CLIENTS_TEXT);
    bar.m_bWaiting = 1;
    int present = PlayersPresent();
    int answered = 0;
    int polls = 0;
    // Bounded by a number of polls, not by time. With three players present two answered demands
    // end the loop; present is counted again after each poll, so if one client leaves, one answer
    // is enough.
    for (; present > 1 && polls < DEMAND_POLLS && answered < present - 1; ++polls) {
        answered += AnswerQueuedDemands(1);
        Redraw();
        present = PlayersPresent();
    }
    bar.m_bWaiting = 0;
    g_pKorvanQuorin->m_cCacheStatus.InvalidateScreen();
    return polls;
}

// Needs ServeDemandsBeforeLoading to have run: the saved value starts at 0, and restoring that
// would leave joining off. Without a game there is nothing to restore.
void CAreaTransitionWait::RestoreJoining() {
    if (CVanGame* game = g_pKorvanQuorin->m_pObjectGame)
        game->m_multiplayerSettings.SetListenToJoinOption(m_bSavedListenToJoin, 0);
}

void CAreaTransitionWait::AbandonAsHost() {
    // This is the signal WaitForCompletion polls for, so clients already waiting go on at once
    // instead of running into their time-out.
    Layer().SendSignal(CKorvanMessage::SIGNAL_ALL_CLIENTS, CKorvanMessage::SIGNAL_AREA_TRANSITION_COMPLETE);
    RestoreJoining();
    Network().NetworkLog("Area transition (%s) abandoned (host)", m_kind);
}

void CAreaTransitionWait::ReportArrival() {
    CProgressBar& bar = g_pKorvanQuorin->m_cProgressBar;
    // The stored progress is raised too, not just the value sent below: WaitForClients sends this
    // field again with each change of the countdown and would otherwise report the old progress.
    bar.m_nActionProgress = bar.m_nActionTarget;
    Redraw();
    Layer().SendProgressBarStatus(bar.m_nActionTarget, bar.m_nActionTarget, bar.m_bWaiting, bar.m_nWaitingReason,
                                  bar.m_bTimeoutActive, static_cast<uint32_t>(bar.m_nTimeoutCounter));
}

void CAreaTransitionWait::ForceMove(int slot, const CPoint& entry) const {
    CVanGame* game = g_pKorvanQuorin->m_pObjectGame;
    CGameSprite* member = CGameSprite::FindByHandle(game->GetCharacterSlot(slot));
    if (member == nullptr) return;
    CMultiplayerSettings& settings = game->m_multiplayerSettings;
    // Two numberings meet here: the creature carries its controller's player ID, while the
    // settings record a player slot. Control changes hands only when the creature is not already
    // this machine's.
    if (member->m_remotePlayerID != Network().m_idLocalPlayer)
        settings.SetCharacterControlledByPlayer(slot, Network().m_nLocalSlot, 1, 1);
    member->m_lastUpdate.Initialize(1);
    CarryGlobalCreatureToArea(*member, *game, m_destination, entry, 0);
}

int CAreaTransitionWait::WaitForClients(const CPoint& entry) {
    CVanGame* game = g_pKorvanQuorin->m_pObjectGame;
    CProgressBar& bar = g_pKorvanQuorin->m_cProgressBar;
    CNetwork& network = Network();
    const int32_t timeout = Layer().m_nSignalSecondsToTimeout;
    bar.m_bTimeoutActive = 1;
    // Must start at the full time-out, since the removal test below compares the new remaining
    // time with this stored one.
    bar.m_nTimeoutCounter = timeout;
    network.NetworkLog("Waiting for client area transition (%s) signal(s)...", m_kind);
    const uint32_t began = CQuorin::m_pfnGetTicks();
    const int hostSlot = network.m_nLocalSlot;
    bool removed = false;
    // Starts at 1 because the signal is polled before the body runs: if it is already there, the
    // loop is skipped and one pass is reported.
    int passes = 1;
    for (; Layer().NonBlockingWaitForSignal(CKorvanMessage::SIGNAL_SERVER,
                                            CKorvanMessage::SIGNAL_AREA_TRANSITION_CLIENT) == 0;
         ++passes) {
        const uint32_t elapsed = CQuorin::m_pfnGetTicks() - began;
        // A time-out of zero or less becomes 0 milliseconds, so the first pass already counts as
        // timed out.
        const bool timedOut = elapsed >= Milliseconds(timeout);
        // Whole elapsed seconds are subtracted: with a time-out of 60, 49999 ms leaves 11 and
        // 50000 ms leaves 10.
        const int32_t remaining = timedOut ? 0 : timeout - static_cast<int32_t>(elapsed / 1000u);
        // Ten seconds before the end the players whose characters stay behind are removed; with
        // a time-out of ten seconds or less, at the time-out, before the silent ones are.
        if (m_bPartyMoves && !removed &&
            (timedOut || (remaining <= REMOVAL_SECONDS && bar.m_nTimeoutCounter > REMOVAL_SECONDS))) {
            removed = true;
            for (int slot = 0; slot < CMultiplayerSettings::MAX_CHARACTERS; ++slot) {
                if (StaysBehind(*game, slot, m_destination) == nullptr) continue;
                const int controller = game->m_multiplayerSettings.GetCharacterControlledByPlayer(slot);
                // The host's own characters are moved further down, and those nobody controls (-1)
                // have no player to remove.
                if (controller == hostSlot || controller == -1) continue;
                // KickPlayer takes a player ID, not a slot; an ID of 0 means the slot is empty and
                // its player already gone.
                const int32_t id = network.GetRawPlayerID(controller);
                if (id == 0) continue;
                network.NetworkLog("Removing player %d, failed area transition (%s)", id, m_kind);
                network.KickPlayer(id, 1);
            }
        }
        // This does not leave the loop by itself: the signal is polled again at the top, and that
        // result ends the wait.
        if (timedOut)
            Layer().KickOutWaitingForSignal(CKorvanMessage::SIGNAL_SERVER,
                                            CKorvanMessage::SIGNAL_AREA_TRANSITION_CLIENT);
        // Sent only when the whole second changes, so the clients get about one status a second
        // rather than one for each pass.
        if (remaining != bar.m_nTimeoutCounter) {
            bar.m_nTimeoutCounter = remaining;
            Layer().SendProgressBarStatus(bar.m_nActionProgress, bar.m_nActionTarget, bar.m_bWaiting,
                                          bar.m_nWaitingReason, bar.m_bTimeoutActive, static_cast<uint32_t>(remaining));
        }
        AnswerQueuedDemands();
        ApplyQueuedProgress();
        if (m_bPartyMoves) {
            // Arrivals are applied before the host looks for stragglers. Only characters the host
            // controls are moved here; another player's character is left to its owner's update.
            ApplyQueuedUpdates();
            for (int slot = 0; slot < CMultiplayerSettings::MAX_CHARACTERS; ++slot)
                if (StaysBehind(*game, slot, m_destination) != nullptr &&
                    game->m_multiplayerSettings.GetCharacterControlledByPlayer(slot) == hostSlot)
                    ForceMove(slot, entry);
        }
        Redraw();
        // Once the session is gone no signal can be expected, so the wait ends, but the closing
        // steps below still run.
        if (!g_pKorvanQuorin->IsMultiplayer()) break;
        YieldPass();
    }
    // Picks up updates queued since the last pass, before the clients are told that the move is
    // complete.
    if (m_bPartyMoves) ApplyQueuedUpdates();
    Layer().SendSignal(CKorvanMessage::SIGNAL_ALL_CLIENTS, CKorvanMessage::SIGNAL_AREA_TRANSITION_COMPLETE);
    RestoreJoining();
    network.NetworkLog("Area transition (%s) complete (host)", m_kind);
    return passes;
}

bool CAreaTransitionWait::WaitForParty() {
    CVanGame* game = g_pKorvanQuorin->m_pObjectGame;
    CNetwork& network = Network();
    const int32_t timeout = Layer().m_nSignalSecondsToTimeout;
    const uint32_t began = CQuorin::m_pfnGetTicks();
    // Reads the clock at each call, so the same test can be repeated in every pass.
    const auto late = [&] { return CQuorin::m_pfnGetTicks() - began >= Milliseconds(timeout); };
    for (;;) {
        Layer().PumpWhileWaiting();
        ApplyQueuedProgress();
        ApplyQueuedUpdates();
        Redraw();
        // The host removes a client that does not arrive: the session's end ends the wait.
        if (!AnyStaysBehind(*game, m_destination) || !g_pKorvanQuorin->IsMultiplayer()) break;
        if (late()) {
            network.NetworkLog("Area transition (%s): the party did not arrive within %d s", m_kind, timeout);
            SDL_Log("Area transition (%s): the party did not arrive within %d s", m_kind, timeout);
            // Being late is not a failure here: the ready signal is still sent, and
            // WaitForCompletion starts a time-out of its own. With 60 seconds set, both waits
            // together can last about 120.
            break;
        }
        YieldPass();
    }
    return WaitForCompletion();
}

bool CAreaTransitionWait::WaitForCompletion() {
    CNetwork& network = Network();
    const int32_t timeout = Layer().m_nSignalSecondsToTimeout;
    // The host's WaitForClients polls for this signal, so it must go out before this machine
    // starts waiting for the answer.
    Layer().SendSignal(CKorvanMessage::SIGNAL_SERVER, CKorvanMessage::SIGNAL_AREA_TRANSITION_CLIENT);
    network.NetworkLog("Client ready for area transition (%s)", m_kind);
    // The host's own wait starts about now: its time-out is counted from here.
    const uint32_t began = CQuorin::m_pfnGetTicks();
    const auto late = [&] { return CQuorin::m_pfnGetTicks() - began >= Milliseconds(timeout); };
    bool complete = true;
    while (Layer().NonBlockingWaitForSignal(CKorvanMessage::SIGNAL_ALL_CLIENTS,
                                            CKorvanMessage::SIGNAL_AREA_TRANSITION_COMPLETE) == 0) {
        ApplyQueuedProgress();
        Redraw();
        if (late()) {
            network.NetworkLog("Area transition (%s): no completion from the host within %d s", m_kind, timeout);
            SDL_Log("Area transition (%s): no completion from the host within %d s", m_kind, timeout);
            complete = false;
            break;
        }
        YieldPass();
    }
    // Written after a time-out as well; only the return value tells the caller whether the host's
    // signal came.
    network.NetworkLog("Area transition (%s) complete (client)", m_clientKind);
    return complete;
}

void CAreaTransitionWait::MoveUncontrolledCharacters(const CPoint& entry) {
    CVanGame* game = g_pKorvanQuorin->m_pObjectGame;
    for (int slot = 0; slot < CMultiplayerSettings::MAX_CHARACTERS; ++slot)
        if (StaysBehind(*game, slot, m_destination) != nullptr &&
            game->m_multiplayerSettings.GetCharacterControlledByPlayer(slot) == -1)
            ForceMove(slot, entry);
}

// Belongs after WaitForClients: run earlier, it would take over characters whose own machines are
// still bringing them across. On a client or outside a session it moves nobody and returns 0.
int CAreaTransitionWait::SweepStragglers(const CPoint& entry) {
    if (!g_pKorvanQuorin->IsMultiplayer() || !g_pKorvanQuorin->IsHosting()) return 0;
    CVanGame* game = g_pKorvanQuorin->m_pObjectGame;
    int moved = 0;
    for (int slot = 0; slot < CMultiplayerSettings::MAX_CHARACTERS; ++slot) {
        if (StaysBehind(*game, slot, m_destination) == nullptr) continue;
        ForceMove(slot, entry);
        ++moved;
    }
    return moved;
}
