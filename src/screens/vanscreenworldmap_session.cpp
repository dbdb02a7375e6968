// The world-map journey's share that exists only in a session: the host answers the clients'
// demands for the destination before it loads it, every machine reports its progress, the host
// waits for every client's "ready" signal (removing players whose characters do not arrive, then
// the silent ones) and tells them the journey is complete, a client waits for the whole party to
// arrive and then for the host; characters nobody brings are moved by the host.
#include <SDL.h>

#include "app/ckorvanquorin.h"
#include "area/cgamearea.h"
#include "creature/objcreature.h"
#include "game/vangame.h"
#include "net/QuNetwork.h"
#include "net/ckorvanmessage.h"
#include "net/cmessagecreature.h"
#include "net/cmultiplayersettings.h"
#include "screens/vanscreenworldmap.h"

namespace {

CKorvanMessage& Layer() { return g_pKorvanQuorin->m_cKorvanMessage; }
CNetwork& Network() { return g_pKorvanQuorin->m_cNetwork; }

// Counts the occupied player slots, this machine's own included; a raw player ID of 0 marks an
// empty slot. Callers therefore compare with present - 1 when they mean the other machines.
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
    // An empty slot, a dead member and one that stands in no area do not count as staying behind,
    // so neither the host's nor the client's wait is held up by them.
    if (member == nullptr || member->IsDead() || member->m_pArea == nullptr) return nullptr;
    return member->m_pArea->m_resRef == CResRef(destination) ? nullptr : member;
}

} // namespace

// Drains the queue without blocking and returns how many demands it answered, 0 when none waited.
// WaitForClientsArrival calls it on each pass, so a client whose demand came too late for
// ServeDemandsBeforeLoading still gets its answer.
int CScreenWorldMap::AnswerQueuedDemands() {
    int answered = 0;
    for (;;) {
        int slot = -1;
        uint32_t length = 0;
        uint8_t* demand = Layer().PollSpecificMessageType(CKorvanMessage::MSG_TYPE_RESOURCE,
                                                          CKorvanMessage::MSG_SUBTYPE_RESOURCE_DEMAND, slot, length);
        if (demand == nullptr) return answered;
        Layer().OnResourceDemanded(Network().GetRawPlayerID(slot), demand, length);
        // The polled message is a copy this function owns: it must be released once handled, and
        // not read afterwards.
        CNetwork::DeleteCopyMessage(demand);
        ++answered;
    }
}

// Applies each progress report now queued and returns at once when there is none. Both the host's
// and the client's wait loops call it, so the other machines' bars keep moving while this one
// waits.
void CScreenWorldMap::ApplyQueuedProgress() {
    for (;;) {
        int slot = -1;
        uint32_t length = 0;
        uint8_t* report = Layer().PollSpecificMessageType(CKorvanMessage::MSG_TYPE_PROGRESSBAR,
                                                          CKorvanMessage::MSG_SUBTYPE_PROGRESSBAR_STATUS, slot, length);
        if (report == nullptr) return;
        Layer().OnProgressBarStatus(slot, report, length);
        CNetwork::DeleteCopyMessage(report);
    }
}

// Runs the queued creature updates that belong to the move to the destination. This is how a
// waiting machine learns that another player's characters have arrived, so the wait loops call it
// before they test StaysBehind.
void CScreenWorldMap::ApplyQueuedUpdates(const CString& destination) {
    for (;;) {
        int slot = -1;
        uint32_t length = 0;
        uint8_t* update = Layer().PollSpecificMessageType(CMessage::MSG_TYPE_CMESSAGE,
                                                          CMessageSpriteUpdate::MSG_SUBTYPE, slot, length);
        if (update == nullptr) return;
        CMessageSpriteUpdate received(nullptr, -1, -1);
        // The sender is taken from the slot the message came in on and must be set before the
        // tests below, which depend on it. Their order matters too: an ID of 0 (nobody in the
        // slot) is refused first, and the permission and destination tests read fields that only a
        // successful unmarshal fills. An update that fails a test is dropped, but its copy is
        // still deleted.
        received.m_senderPlayerId = Network().GetRawPlayerID(slot);
        // Only a creature's own controller (or the host) moves it, as in the message pump.
        if (received.m_senderPlayerId > 0 && received.UnmarshalMessage(update, length) == 1 &&
            CMessageHandler::MayRunFrom(received, received.m_senderPlayerId) &&
            received.CorrectAreaTransition(destination))
            received.Run();
        CNetwork::DeleteCopyMessage(update);
    }
}

// Runs on the host before it loads the destination. Joining stays closed from here until
// RestoreJoining, which WaitForClientsArrival calls at its end, so the two belong together.
void CScreenWorldMap::ServeDemandsBeforeLoading() {
    CVanGame* game = g_pKorvanQuorin->m_pObjectGame;
    CMultiplayerSettings& settings = game->m_multiplayerSettings;
    // Nobody joins while the party travels.
    m_bSavedListenToJoin = settings.m_listenToJoinOption;
    settings.SetListenToJoinOption(0, 0);
    CProgressBar& bar = g_pKorvanQuorin->m_cProgressBar;
    bar.m_nWaitingReason = static_cast<int32_t>(WAITING_FOR_CLIENTS_TEXT);
    bar.m_bWaiting = 1;
    int present = PlayersPresent();
    int answered = 0;
    // Ends when each other machine is accounted for, one demand apiece, or after DEMAND_ROUNDS
    // passes, so a silent client cannot hold the host here for good. With four players present it
    // waits for three demands; if one leaves, the recount at the end of the pass lowers that to
    // two. A pass without a demand uses up a round as well.
    for (int round = 0; present > 1 && round < DEMAND_ROUNDS && answered < present - 1; ++round) {
        int slot = -1;
        uint32_t length = 0;
        if (uint8_t* demand = Layer().PollSpecificMessageType(
                CKorvanMessage::MSG_TYPE_RESOURCE, CKorvanMessage::MSG_SUBTYPE_RESOURCE_DEMAND, slot, length)) {
            Layer().OnResourceDemanded(Network().GetRawPlayerID(slot), demand, length);
            CNetwork::DeleteCopyMessage(demand);
            ++answered;
        }
        g_pKorvanQuorin->RedrawScreen();
        present = PlayersPresent();
    }
    if (present > 1) g_pKorvanQuorin->RedrawScreen();
    bar.m_bWaiting = 0;
    g_pKorvanQuorin->m_cCacheStatus.InvalidateScreen();
}

void CScreenWorldMap::RestoreJoining() {
    if (CVanGame* game = g_pKorvanQuorin->m_pObjectGame)
        game->m_multiplayerSettings.SetListenToJoinOption(m_bSavedListenToJoin, 0);
}

// Marks this machine's bar as full and sends that state to the others, which pick it up through
// ApplyQueuedProgress.
void CScreenWorldMap::ReportArrival() {
    CProgressBar& bar = g_pKorvanQuorin->m_cProgressBar;
    g_pKorvanQuorin->RedrawScreen();
    bar.m_nActionProgress = bar.m_nActionTarget;
    Layer().SendProgressBarStatus(bar.m_nActionTarget, bar.m_nActionTarget, bar.m_bWaiting, bar.m_nWaitingReason,
                                  bar.m_bTimeoutActive, static_cast<uint32_t>(bar.m_nTimeoutCounter));
}

void CScreenWorldMap::ForceMove(int slot, const CString& destination, const CPoint& entry) {
    CVanGame* game = g_pKorvanQuorin->m_pObjectGame;
    CGameSprite* member = CGameSprite::FindByHandle(game->GetCharacterSlot(slot));
    if (member == nullptr) return;
    CMultiplayerSettings& settings = game->m_multiplayerSettings;
    // A character of another machine is first handed to this machine's slot, so that the host
    // controls it by the time it is carried to the destination.
    if (member->m_remotePlayerID != Network().m_idLocalPlayer)
        settings.SetCharacterControlledByPlayer(slot, Network().m_nLocalSlot, 1, 1);
    member->m_lastUpdate.Initialize(1);
    CarryGlobalCreatureToArea(*member, *game, destination, entry);
}

// The host's wait. It lasts until the client signal is complete or the session ends, and each pass
// handles time-outs, then queued messages, then the host's own stragglers. The completion signal
// goes out only after the loop, because clients in WaitForPartyArrival stay blocked on it.
void CScreenWorldMap::WaitForClientsArrival(const CString& destination, const CPoint& entry) {
    CVanGame* game = g_pKorvanQuorin->m_pObjectGame;
    CProgressBar& bar = g_pKorvanQuorin->m_cProgressBar;
    CNetwork& network = Network();
    const int32_t timeout = Layer().m_nSignalSecondsToTimeout;
    bar.m_bTimeoutActive = 1;
    bar.m_nTimeoutCounter = timeout;
    network.NetworkLog("Waiting for client area transition (map) signal(s)...");
    const uint32_t began = CQuorin::m_pfnGetTicks();
    const int hostSlot = network.m_nLocalSlot;
    bool removed = false;
    while (Layer().NonBlockingWaitForSignal(CKorvanMessage::SIGNAL_SERVER,
                                            CKorvanMessage::SIGNAL_AREA_TRANSITION_CLIENT) == 0) {
        // The unsigned difference stays right when the tick counter wraps: from 0xFFFFFF00 to
        // 0x00000100 gives 512 ms.
        const uint32_t elapsed = CQuorin::m_pfnGetTicks() - began;
        const bool timedOut = elapsed >= static_cast<uint32_t>(timeout) * 1000u;
        // Whole seconds, rounded up: with a time-out of 60, 59999 ms elapsed still leaves 1, and
        // 60000 ms counts as timed out and leaves 0.
        const int32_t remaining = timedOut ? 0 : timeout - static_cast<int32_t>(elapsed / 1000u);
        // Ten seconds before the end the players whose characters stay behind are removed; with
        // a time-out of ten seconds or less, at the time-out, before the silent ones are.
        if (!removed && (timedOut || (remaining <= REMOVAL_SECONDS && bar.m_nTimeoutCounter > REMOVAL_SECONDS))) {
            // Removal happens once per wait. The test above compares with the counter of the
            // previous pass, which is updated further down: with a time-out of 60 it fires when
            // remaining falls from 11 to 10, while a time-out of 10 starts at the limit and so
            // waits for timedOut.
            removed = true;
            for (int slot = 0; slot < CMultiplayerSettings::MAX_CHARACTERS; ++slot) {
                if (StaysBehind(*game, slot, destination) == nullptr) continue;
                const int controller = game->m_multiplayerSettings.GetCharacterControlledByPlayer(slot);
                // The host's own characters are moved by ForceMove below, and a character without
                // a controller has no player to remove.
                if (controller == hostSlot || controller == -1) continue;
                const int32_t id = network.GetRawPlayerID(controller);
                if (id == 0) continue;
                network.NetworkLog("Removing player %d, failed area transition (map)", id);
                network.KickPlayer(id, 1);
            }
        }
        if (timedOut)
            Layer().KickOutWaitingForSignal(CKorvanMessage::SIGNAL_SERVER,
                                            CKorvanMessage::SIGNAL_AREA_TRANSITION_CLIENT);
        // Sent only when the displayed second changes, not on each pass, which would flood the
        // session with identical reports.
        if (remaining != bar.m_nTimeoutCounter) {
            bar.m_nTimeoutCounter = remaining;
            Layer().SendProgressBarStatus(bar.m_nActionProgress, bar.m_nActionTarget, bar.m_bWaiting,
                                          bar.m_nWaitingReason, bar.m_bTimeoutActive, static_cast<uint32_t>(remaining));
        }
        AnswerQueuedDemands();
        ApplyQueuedProgress();
        ApplyQueuedUpdates(destination);
        // Looked up anew on each pass, so a character that comes under the host's control during
        // the wait is moved as well. Once moved it no longer stays behind, so it is not carried
        // twice.
        for (int slot = 0; slot < CMultiplayerSettings::MAX_CHARACTERS; ++slot)
            if (StaysBehind(*game, slot, destination) != nullptr &&
                game->m_multiplayerSettings.GetCharacterControlledByPlayer(slot) == hostSlot)
                ForceMove(slot, destination, entry);
        g_pKorvanQuorin->RedrawScreen();
        if (!g_pKorvanQuorin->IsMultiplayer()) break;
    }
    // Takes in updates that were queued after the last pass, so the host has applied them before
    // it declares the transition complete.
    ApplyQueuedUpdates(destination);
    Layer().SendSignal(CKorvanMessage::SIGNAL_ALL_CLIENTS, CKorvanMessage::SIGNAL_AREA_TRANSITION_COMPLETE);
    RestoreJoining();
    network.NetworkLog("Area transition (map) complete (host)");
}

// The client's side of the handshake, in two stages: wait until no party member stays behind, then
// signal the host and wait for the completion signal that WaitForClientsArrival sends. Signalling
// earlier would let the host finish while this machine still lacks some arrivals.
void CScreenWorldMap::WaitForPartyArrival(const CString& destination) {
    CVanGame* game = g_pKorvanQuorin->m_pObjectGame;
    CNetwork& network = Network();
    for (;;) {
        network.ThreadLoop();
        ApplyQueuedProgress();
        ApplyQueuedUpdates(destination);
        g_pKorvanQuorin->RedrawScreen();
        bool behind = false;
        for (int slot = 0; slot < CMultiplayerSettings::MAX_CHARACTERS && !behind; ++slot)
            behind = StaysBehind(*game, slot, destination) != nullptr;
        // The host removes a client that does not arrive: the session's end ends the wait.
        if (!behind || !g_pKorvanQuorin->IsMultiplayer()) break;
    }
    Layer().SendSignal(CKorvanMessage::SIGNAL_SERVER, CKorvanMessage::SIGNAL_AREA_TRANSITION_CLIENT);
    network.NetworkLog("Client ready for area transition (map)");
    while (Layer().NonBlockingWaitForSignal(CKorvanMessage::SIGNAL_ALL_CLIENTS,
                                            CKorvanMessage::SIGNAL_AREA_TRANSITION_COMPLETE) == 0) {
        ApplyQueuedProgress();
        g_pKorvanQuorin->RedrawScreen();
    }
    network.NetworkLog("Area transition (map) complete (client)");
}

// Moves the characters whose controller is -1. No machine would report their arrival, yet
// WaitForPartyArrival looks at every character slot, so they have to be brought along by the host.
// ForceMove also puts them under its control when they are not local already.
void CScreenWorldMap::MoveUncontrolledCharacters(const CString& destination, const CPoint& entry) {
    CVanGame* game = g_pKorvanQuorin->m_pObjectGame;
    for (int slot = 0; slot < CMultiplayerSettings::MAX_CHARACTERS; ++slot)
        if (StaysBehind(*game, slot, destination) != nullptr &&
            game->m_multiplayerSettings.GetCharacterControlledByPlayer(slot) == -1)
            ForceMove(slot, destination, entry);
}
