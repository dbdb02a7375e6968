// CAreaTransitionWait: the waits of a party's move into another area in a session, shared by
// the world-map journey and the travel regions. Before loading, the host answers the clients'
// demands for the destination; after placing its own creatures every machine reports its
// progress; the host then waits for every client's "ready" signal (removing players whose
// characters do not arrive, then the silent ones) and tells them the move is complete, while a
// client waits for the whole party to arrive and then for the host, each wait bounded by the
// "Client Timeout".
#pragma once

#include <cstdint>

#include "core/QuUtil.h"

class CAreaTransitionWait {
  public:
    // The waiting reason shown while the host answers the clients' demands.
    static constexpr uint32_t WAITING_FOR_CLIENTS_TEXT = 0xF001F5;
    // Polls the host makes for demands before it loads the destination itself.
    static constexpr int DEMAND_POLLS = 40;
    // Seconds before the time-out at which players whose characters stay behind are removed.
    static constexpr int32_t REMOVAL_SECONDS = 10;

    // kind names the move in the network log ("Area transition (kind) ..."; clientKind, when
    // given, in the client's last line); destination is the area's name. partyMoves: the whole
    // party goes (a journey or a travel region), so the host's wait applies creature updates,
    // removes the players whose characters stay behind and moves its own; a single creature's
    // scripted move waits for the signals alone.
    CAreaTransitionWait(const char* kind, const CString& destination, const char* clientKind = nullptr,
                        bool partyMoves = true);

    // Host, before loading: joining is switched off and up to DEMAND_POLLS polls answer one
    // demand each until every client has had one (none with the host alone). The polls made.
    int ServeDemandsBeforeLoading();
    // Host: joining comes back as it was before the move.
    void RestoreJoining();
    // Host, when its part ends early: the clients are told the move is over, joining comes back.
    void AbandonAsHost();
    // Every machine after placing its own: the progress complete, told to the others.
    void ReportArrival();
    // Host: until every client signalled it is ready, the time-out counted down and shown to all
    // (players whose characters stay behind removed REMOVAL_SECONDS before it, the silent ones at
    // it), demands answered, progress and creature updates for the destination applied, and the
    // host's own stragglers moved to entry; then every client hears the move is complete and
    // joining comes back. The passes made (1 with the host alone).
    int WaitForClients(const CPoint& entry);
    // Client: until every living party member stands in the destination (or the session is
    // gone), progress and creature updates applied; then WaitForCompletion. Each wait bounded by
    // the "Client Timeout": false (logged) when the host's completion did not come in time.
    bool WaitForParty();
    // Client: the ready signal, then the wait for the host's completion with progress applied.
    bool WaitForCompletion();
    // Host, after the wait: characters no player controls go to entry.
    void MoveUncontrolledCharacters(const CPoint& entry);
    // Host of a running session, after the wait: every living character still elsewhere goes to
    // entry, whoever controlled it (the host takes over another machine's). The count moved.
    int SweepStragglers(const CPoint& entry);

    // What the waits drain from the queue: a demand of a transition's type (area, store, world
    // map) answered, any other refused and logged (at most limit; the count answered); every
    // progress report applied; every creature update for the destination run (others dropped).
    static int AnswerQueuedDemands(int limit = -1);
    static void ApplyQueuedProgress();
    void ApplyQueuedUpdates() const;
    // Whether a demand of that resource type belongs to an area transition.
    static bool TransitionResource(uint32_t type);
    // The frame of a pass while a wait owns it (the main loop does not draw meanwhile): at most
    // once every WAIT_FRAME_MS the screen is cleared, shows WaitingNotice (or, when that is
    // empty, fallback) centred, in the preloaded font or, when the installation has none, the
    // interface's default font, and is presented, and the loading screen's count of frames drawn
    // goes up by one; without a window nothing is drawn but the count. True when a frame was
    // due. Any wait of the program draws its frames here.
    // Each new wording drawn (the seconds left aside) goes to the network log as "Waiting notice:
    // ...", so a session's log tells what its player read while it waited.
    static bool DrawWaitingScreen(const CString& fallback = CString());
    // What a waiting machine shows: its own waiting text, else the first other player's it
    // waits on, else, while the time-out runs, the host's waiting text; with the seconds left
    // while the time-out runs ("... (42)"). A waiting text the string table has no words for
    // reads as fallback when one is given, else as WAITING_WORDS: the notice is never a bare
    // string number. Nobody waiting: fallback (empty when none is given).
    static CString WaitingNotice(const CString& fallback = CString());
    // The words of a wait whose text the installation lacks.
    static constexpr const char* WAITING_WORDS = "Waiting for the other players...";
    // The least time between two frames of a wait.
    static constexpr uint32_t WAIT_FRAME_MS = 33;

    uint8_t m_bSavedListenToJoin = 0;

  private:
    // The host takes the character of that portrait slot over (when another machine controlled
    // it) and moves it into the destination at the entry point at once.
    void ForceMove(int slot, const CPoint& entry) const;

    const char* m_kind;
    const char* m_clientKind;
    CString m_destination;
    bool m_bPartyMoves;
};
