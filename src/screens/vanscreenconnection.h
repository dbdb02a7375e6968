// CScreenConnection: the connection screen, where a player reaches a session. It looks for a
// transport provider (the lobby service or the direct connection), waits until it is up, and lets
// the menus host a new or saved game, pick a listed session or type an address, give a password
// and a player name; once this machine's player exists the lobby takes over. It also runs the
// preset starts of the application (host or connect without the menus) and is where every ended
// session comes back to, with the reason. A game screen engine owned by the application object.
//
// Steps that may block on the network are queued and run one drawn frame later, so that the menu
// announcing the wait is on screen first; a join is polled once a frame.
//
// The typed password is taken from its edit field (which is emptied at once), held only in
// m_sPassword, handed to the network for the join and wiped when the join ends. It is never
// logged, never kept in the Lua session tables and never read from the command line.
#pragma once

#include <cstdint>

#include "app/ckorvanengine.h"
#include "core/strcore.h"

class CNetwork;
class CVanGame;

class CScreenConnection : public CKorvanEngine {
  public:
    CScreenConnection();
    ~CScreenConnection() override;

    // -- Life cycle.
    // The start screen's multiplayer button and the preset start call this before the switch.
    // With a preset start pending, input stays off until it has run.
    void StartConnection(int unused);
    void EngineActivated() override;
    void EngineDeactivated() override;
    void TimerSynchronousUpdate() override;
    void TimerAsynchronousUpdate() override;

    // -- The provider search. Menu index 1 the lobby service, 2 the direct connection, 3 the
    // other service; any other index waits for kind 0. 1 and 2 become m_nProtocol, which is
    // remembered as "Last Protocol Used" once the provider is up; the checks count from 0.
    void SelectServiceProvider(int index);
    // Ends the wait for a provider (the waiting menu's Cancel); connectionProviderWanted is -1.
    void StopConnectingToProvider();
    // The wait published to the menus: connectionProviderWanted (the provider kind waited for,
    // -1 none) and, for the lobby, connectionLobbyAddress ("host:port", empty without a host).
    void PublishProviderWait();
    // The lobby will not connect: the wait ends, the provider goes, and POPUP_INFO says why (the
    // menus' getUiString of the reason's key, "<ADDRESS>" replaced by the lobby's address);
    // connectionProviderFailure names the key.
    void ProviderFailed(int reason);
    static const char* ProviderFailureKey(int reason);
    // The lobby is the provider chosen (by the options or the menus): a failed lobby provider is
    // dropped so that the wait signs on afresh, and from the next frame a failure ends the wait.
    void ChooseLobby();
    static CString LobbyAddress();
    bool HasServiceProvider();
    // The provider of "Last Protocol Used": the direct one when it begins with '2'.
    void AutoSelectServiceProvider();
    // The preset starts: the direct provider selected ("2" remembered); none: popup 15729762.
    bool AutoStartInitialize();
    // The preset join: the preset address, which must be a dotted address (else a logged error
    // and popup 15729510), then the join step.
    void AutoStartConnect();

    // -- Cancelling and the session lists.
    // The cancel button and Escape: back to the start screen, the session closed.
    void OnMainCancelButtonClick();
    void ClearSessions();
    // connection.currentPlayers: the names of the player slots that have one, without gaps.
    void UpdateLuaTables();
    void CancelJoinGame();
    void SetEliminateInitialize(uint8_t value) { m_bEliminateInitialize = value; }
    // Whether the text is four decimal numbers 0..255 separated by dots and nothing else (blanks
    // before a number and a sign are taken, as a scanf of "%d.%d.%d.%d" takes them).
    static bool IsValidAddress(const char* text);

    // Why the last session ended; nothing when the player left on its own. With a reason kept
    // by the message layer TEXT_popup_info is 15729873 minus the reason (1..4; no text for any
    // other) with both version tokens set; otherwise, when show is set, 15729826. "POPUP_INFO"
    // is pushed; the pointer is shown.
    // m_sSessionTerminatedText keeps the logged form of the reason.
    void ShowSessionTerminatedMessage(bool show);
    // Becomes the active screen (from whichever screen is active) and shows the session's end
    // as ShowSessionTerminatedMessage(show) does.
    void SelectShowingSessionEnd(bool show);
    // The logged text of the end of the last session, which clears a kept reason.
    static CString TakeSessionEndText();
    // What ended a client's last session when it was a kick, a resource the host did not send
    // in time, the host ending it or the host's connection lost: its text (empty for any other
    // end), the kept reason and cause cleared.
    static CString TakeSessionEndCause();
    // Whether a client's last session ended by its own leave, with no reason kept by the
    // message layer; the cause is cleared then.
    static bool TakeOwnLeave();

    // -- Hosting and joining.
    // The session tables emptied, the pointer hidden once for the search, the player and
    // session names from their edit fields or the options, the game version string.
    void InitializeSessionData();
    // The game version string of the engine mode, the campaign flags and the network version.
    static CString GameVersionString();
    static CString GenerateSessionDescription();
    void OnNewGameButtonClick();
    void OnLoadGameButtonClick();
    void JoinGame();
    void JoinGameIPAddress(const char* address);
    // Joins the session m_nSelectedSession of mp_sessions; one that needs a password without
    // one typed pushes "CONNECTION_PASSWORD" (which calls this again); otherwise the join
    // starts (kind 9 with a password, 8 without) under "CONNECTION_WAITING_FOR_SERVER".
    void OnJoinGameButtonClick();
    void SetPlayerName(const char* name);
    // The new game a host of a session starts: the game from its initial state (NewGame), the
    // difficulty of the engine mode, new characters appearing at the first start point of the
    // start area (the tutorial's with the mission pack, which then ends) and the permissions
    // from the options. False when the initial game does not start.
    static bool StartHostedNewGame(CVanGame& game);
    void HandleEMEvent(uint8_t kind, uint8_t phase);
    void HandleJoinCompletion(uint8_t kind);

    // -- Input: the full keyboard; Escape cancels, Print Screen takes a screenshot.
    void OnKeyDown(int count) override;
    int CheckSystemKeyCtrl() override { return 1; }
    void SetSystemKeyCtrl(uint8_t down) override { m_bCtrlKeyDown = down; }
    int CheckSystemKeyShift() override { return 1; }
    void SetSystemKeyShift(int down) override { m_bShiftKeyDown = down; }
    int GetShiftKey() override { return m_bShiftKeyDown; }
    int CheckSystemKeyCapsLock() override { return 1; }
    void SetSystemKeyCapsLock(int on) override { m_bCapsLockKeyOn = on; }
    int GetCapsLockKey() override { return m_bCapsLockKeyOn; }
    int CheckMouseMove() override { return 1; }
    int CheckMouseLButton() override { return 1; }
    int CheckMouseRButton() override { return 1; }
    void OnLButtonDown(CPoint point) override;
    void OnLButtonUp(CPoint point) override;
    void OnRButtonDown(CPoint point) override { OnLButtonDown(point); }
    void OnRButtonUp(CPoint point) override { OnLButtonUp(point); }
    int16_t GetNumVirtualKeys() override { return FULL_KEYBOARD_KEYS; }
    CKeyInfo* GetVirtualKeys() override { return m_pVirtualKeys; }
    int* GetVirtualKeysFlags() override { return m_pVirtualKeysFlags; }

    static constexpr uint8_t STEP_HOST_SAVED_GAME = 0;
    static constexpr uint8_t STEP_HOST_NEW_GAME = 1;
    static constexpr uint8_t STEP_JOIN = 2;
    static constexpr uint8_t STEP_WAIT_FOR_SESSION = 3;
    static constexpr uint8_t JOIN_WITHOUT_PASSWORD = 8;
    static constexpr uint8_t JOIN_WITH_PASSWORD = 9;
    static constexpr int PROVIDER_CHECKS_SHOWN = 30;
    static constexpr int PROVIDER_CHECKS_MAX = 5000;
    static constexpr uint32_t STRREF_POPUP_TITLE = 15729613;
    static constexpr uint32_t STRREF_CANNOT_CONNECT = 15729510;
    static constexpr uint32_t STRREF_CANNOT_CREATE_PLAYER = 15729511;
    static constexpr uint32_t STRREF_WRONG_PASSWORD = 15729670;
    static constexpr uint32_t STRREF_NO_DIRECT_PROVIDER = 15729762;
    static constexpr uint32_t STRREF_NAME_TAKEN = 15729776;
    static constexpr uint32_t STRREF_ROOM_FULL = 15729814;
    static constexpr uint32_t STRREF_SESSION_ENDED = 15729826;
    static constexpr uint32_t STRREF_SESSION_END_BASE = 15729873;

    CKeyInfo m_pVirtualKeys[FULL_KEYBOARD_KEYS];
    int m_pVirtualKeysFlags[FULL_KEYBOARD_KEYS];
    uint8_t m_bCtrlKeyDown = 0;
    int32_t m_bShiftKeyDown = 0;
    int32_t m_bCapsLockKeyOn = 0;
    uint8_t m_bInputEnabled = 1;
    int32_t m_nProtocol = 2;
    int32_t m_nSelectedSession = -1;
    int32_t m_nProviderCountdown = -1;
    int32_t m_bPointerHidden = 0;
    uint8_t m_bEliminateInitialize = 0;
    int32_t m_nWantedProvider = -1;
    int32_t m_nProviderChecks = 0;
    // The lobby was chosen: 1 on the frame of the choice, 2 from the next one; 0 otherwise.
    uint8_t m_bLobbyChosen = 0;
    // The queued network step.
    uint8_t m_bStepPending = 0;
    uint8_t m_bStepShown = 0;
    uint8_t m_nStepKind = 0;
    uint8_t m_nStepPhase = 0;
    // The join attempt in progress.
    uint8_t m_bJoinPending = 0;
    uint8_t m_bJoinDone = 0;
    uint8_t m_nJoinKind = 0;
    int32_t m_nJoinError = 0;
    uint8_t m_bJoinResult = 0;

    bool m_bShowSessionTerminated = false;
    CString m_sSessionTerminatedText;

  private:
    // Name, password and player name from the edit fields (trimmed); the password fields are
    // emptied as they are read. Hosting remembers the session name, both the player name.
    void SetSessionDefaultStrings(CString& name, CString& password, CString& playerName, bool hosting);
    void QueueStep(uint8_t kind, uint8_t phase);
    void QueueStepAgain() { m_bStepPending = 1; }
    void StartJoin(uint8_t kind);
    // The host's session from the form: name, password and player name given to the network and
    // the hosting step queued, once the provider is connected (connected first: always, or only
    // when it is not yet).
    void HostSession(uint8_t kind, bool connectAlways);
    // The host's lobby, common to a new and a saved game: the settings afresh, every slot the
    // host's, the host ready.
    void SetUpHostLobby();
    void HostStep(uint8_t kind, uint8_t phase);
    // The typed password: wiped (its bytes overwritten) once the join or the hosting is done.
    void WipePassword();
    CString m_sPassword;
    // The session whose entry holds the password while a join runs.
    int32_t m_nJoinSession = -1;
};

// The network object of the application (null before it exists).
CNetwork* ConnectionNetwork();
