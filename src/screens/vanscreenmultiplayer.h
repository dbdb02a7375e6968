// CScreenMultiPlayer: the multiplayer lobby. A game screen engine owned by the application object for the whole run.
#pragma once

#include <cstdint>

#include "app/ckorvanengine.h"
#include "core/strcore.h"

class CScreenMultiPlayer : public CKorvanEngine {
  public:
    CScreenMultiPlayer();
    ~CScreenMultiPlayer() override;

    int GetEngineState() override { return m_nEngineState; }
    // Updates the pointer's shape and selects the plain arrow; in the pre-game lobby (engine
    // state 1) the interface song starts when no song plays (CKorvanQuorin::CheckGUISong).
    void EngineActivated() override;

    // Leaves the lobby service, giving the reason. This build has no lobby service: only
    // the reason is kept (m_sLogoutReason) for the connection screen.
    void Logout(const char* reason);
    // Prepares the lobby before it is selected; mode is kept in m_nStartMode (the left
    // panel passes 2, a lost host 0).
    void StartMultiPlayer(int mode);

    // -- Starting the game from the lobby. The host starts a new game of m_sCampaign in the
    // campaign's multiplayer start area, where new characters appear; at the next step it
    // rebuilds the game from its own game file and tells the clients (SIGNAL_START_GAME); each
    // client fetches the host's game and world map, builds the same game from that file (each
    // area fetched from the host as it loads), fetches the string overrides, shows the party's
    // area (or the creation location) and answers SIGNAL_START_LOADED. Every object then has
    // the same id on every machine. The host lets the clients in (SIGNAL_START_PARTY); each
    // enters the world and answers SIGNAL_START_ENTERED, and the host enters last. A client
    // that does not answer within the signal time-out is removed from the session.
    static constexpr uint8_t SIGNAL_START_GAME = 64;    // '@', host to clients
    static constexpr uint8_t SIGNAL_START_LOADED = 65;  // 'A', client to host
    static constexpr uint8_t SIGNAL_START_PARTY = 66;   // 'B', host to clients
    static constexpr uint8_t SIGNAL_START_ENTERED = 67; // 'C', client to host
    enum EStartStep : int32_t {
        START_IDLE = 0,
        START_HOST_WAIT_LOADED,  // host: waiting for every client's SIGNAL_START_LOADED
        START_HOST_WAIT_ENTERED, // host: waiting for every client's SIGNAL_START_ENTERED
        START_CLIENT_WAIT_GAME,  // client: waiting for the host's SIGNAL_START_GAME
        START_CLIENT_WAIT_PARTY, // client: waiting for the host's SIGNAL_START_PARTY
        START_IN_WORLD,          // the game started; the world screen is active
        START_HOST_REBUILD,      // host: the game is rebuilt from its file, then the clients hear
    };
    // The done button. Host of an open session: the new game starts (false, logged, when its
    // campaign or start area does not load), or, in the arbitration of a game under way
    // (engine state 1), the players start in that game and the arbitration lock is released
    // once all are in; client: the lobby waits for the host's start. False outside a session.
    bool OnMainDoneButtonClick();
    // One step of the start, once a frame while the lobby is active: the waits above.
    void StartGameStep();
    void TimerSynchronousUpdate() override;

    // The screen's state number (2 from the left panel, 0 after a lost host).
    int32_t m_nEngineState;
    int32_t m_nStartMode;
    CString m_sLogoutReason;
    // Set while the party lobby starts the game: no machine suggests area loads meanwhile.
    uint8_t m_bStartingGame = 0;
    // The campaign a new game of the host starts in; empty: the rule tables as they are.
    CString m_sCampaign;
    int32_t m_nStartStep = START_IDLE;
    // SDL ticks when the host's current wait began.
    uint32_t m_nStartWaitBegan = 0;

  private:
    // Host: the new game of the campaign in its multiplayer start area (or its start area),
    // the character creation location set there. False when it cannot be made.
    bool StartNewGameHost();
    // Host: the running game rebuilt from its own game file, its shown area kept. False
    // (logged) when that fails.
    bool RebuildGameHost();
    // Client: the host's resources, the host's game built from its file, and the area its
    // party stands in (or where its characters appear).
    bool LoadHostGameClient();
    // Client: from the host's game file (the resource "KORVAN" as the host sent it), the area
    // its party stands in (empty when no member is in an area and there is no master area) and
    // the world map it names ("WORLDMAP" when it names none). False, logged, when the file
    // does not read.
    bool ReadHostGameFile(CString& startArea, CString& worldMap);
    // Host: one pass of a wait for every client's signal; true once all are in.
    // Past the time-out the silent players are removed. Each pass shows the seconds left on
    // the progress bar (its time-out count) and sends the progress status to every client
    // when they change.
    bool HostWaitPass(uint8_t value);
    // Host: a wait begins: the bar shows the whole time-out, the line goes to the network log
    // and the time is noted.
    void BeginHostWait(const char* line);
    // Host: the bar's time-out display becomes shown/seconds; when that changes it, the
    // progress status goes to every client.
    void ShowHostTimeout(uint8_t shown, int32_t seconds);
    void EnterWorld();
};
