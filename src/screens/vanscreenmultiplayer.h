// CScreenMultiPlayer: the multiplayer lobby. A game screen engine owned by the application object for the whole run.
#pragma once

#include <cstdint>

#include "app/ckorvanengine.h"
#include "core/strcore.h"
#include "video/QuVidFont.h"

class CImportGame;
class CVanGame;

class CScreenMultiPlayer : public CKorvanEngine {
  public:
    CScreenMultiPlayer();
    ~CScreenMultiPlayer() override;

    int GetEngineState() override { return m_nEngineState; }
    // Publishes the panel, selects the plain arrow; in the pre-game lobby (engine state 1) the
    // interface song starts when none plays. Pushes "MULTIPLAYER" (and the chat overlay with
    // "Enable Chat Menu").
    void EngineActivated() override;
    // Pops the lobby's menus; the engine state becomes 0.
    void EngineDeactivated() override;
    // In the in-game lobby (state 2) the world goes on behind it; otherwise players made
    // visible get the full settings. The panel on nine of ten frames, a client's own start
    // once the done rule holds, and the Lua information every frame.
    void TimerAsynchronousUpdate() override;

    // Leaves the session, giving the reason (logged, kept in m_sLogoutReason): the host first
    // kicks every player slot, then the start screen is selected and the session closed.
    void Logout(const char* reason);
    // The player's own Leave (the button, or its confirmation): on a client the session's end
    // is noted as the player's own, which the connection screen does not report; then Logout.
    void LeaveOnOwn(const char* reason);
    // Prepares the lobby before it is selected; mode is kept in m_nStartMode (the left
    // panel passes 2, a lost host 0). Mode 1 notes the allow-input flag.
    void StartMultiPlayer(int mode);
    // Back from the character creation of a slot (accepted, cancelled or a party imported): the
    // pre-game lobby (engine state 1, prepared with mode 1) becomes the active screen again.
    void ReturnToPreGameLobby();

    // -- The lobby's panel (its Lua table "multiplayer" and information functions).
    // The slots' labels and portraits (unless the party is still to come from the host), the
    // local player made ready once every slot's character is here, then the table.
    void UpdateMainPanel();
    void UpdateLuaTables();
    // The label and portrait of character slot i while the settings allow input.
    void UpdateMainPanelCharacter(int i);
    // Which of slot i's ready, controller and name buttons this player may use.
    void CheckCharacterButtons(int i, bool& ready, bool& controller, bool& name);
    // The done rule: every present player ready, no slot in creation, every character ready,
    // a character in slot 0, the party here; a client also needs the arbitration lock free.
    bool IsMainDoneButtonClickable();
    // multiplayerLocalPlayerID and the menus' update/clear functions of players and slots (a
    // slot's name, class, portrait and colour), then the session's name, label, chapter, time
    // played and difficulty; the game type kept (host) or compared (client); `chapter` and
    // `areaName`.
    void SetMultiplayerScreenInformation();
    // The game type of a game version string: the text before the character that precedes its
    // first "v", lower-cased (all of it, lower-cased, without a "v").
    static CString GameTypeOfVersion(const CString& version);
    // The same as the settings keep and send it: at most MAX_GAME_TYPE_LENGTH characters, so
    // that a host's type and a client's own compare alike.
    static CString SettingsGameType(const CString& version);
    // The session label: the save name, or for none (or "default") the label of the engine
    // mode's campaign kind (expansion or named campaign, arena, main game).
    static CString SessionLabel(const CString& saveName);
    // The difficulty the session shows: the variable "GameDifficulty" (0 when missing), outside
    // engine mode 2 made 1 by "WJ_STORY_MODE" and 7 by "WJ_NIGHTMARE_MODE" (which wins).
    static int32_t SessionDifficulty();

    // The chapter and the time played of a game file's bytes (the host's "KORVAN"): the first
    // party record's join time (+0xF0; nothing when its byte +0xF4 is 0) against the file's game
    // time (header 0x08, in seconds) when the file is older than the running world time
    // (worldTime, in ticks) and marked played (0x74), with the file's "CHAPTER" global (header
    // 0x38 / 0x3C, 84-byte records, the last match); else against the running time with
    // runningChapter. Every read is bounded: false, chapter and elapsed left as they were, when
    // the bytes do not hold what is read. elapsed is in world ticks; a negative chapter is 0.
    static bool ChapterAndTimePlayed(const uint8_t* data, size_t size, uint32_t worldTime, int32_t runningChapter,
                                     int32_t& chapter, uint32_t& elapsed);
    // The same for the running game, with the time as text (string reference 15728764).
    static bool GetChapterAndTimePlayed(const uint8_t* data, size_t size, int32_t& chapter, CString& timeText);

    // -- Session operations of the menus. Options and permissions change only through the
    // settings' setters, which a client sends to the host.
    void SetModifiedCharacterSlot(int slot) { m_nModifiedCharacterSlot = slot; }
    void SetCharacterSlot(int slot) { m_nCharacterSlot = slot; }
    void OnPermissionButtonClick(int player, int permission);
    void OnDoneButtonClick();
    void OnCancelButtonClick();
    void ToggleListenToJoin();
    void ToggleAllowReformParty();
    // 0 all, 1 statistics and experience, 2 statistics; any other index keeps the option.
    void SetImportSetting(int index);
    void OnKickPlayerButtonClick(int player);
    void KickPlayer();
    void OnLogoutButtonClick();
    void OnMainCancelButtonClick();
    void OnReadyButtonClick(int slot);
    void OnPortraitButtonClick(int slot);
    void OnPlayerSelection(int player);
    // Creates a character in m_nModifiedCharacterSlot: the host is asked for the slot (its
    // answer awaited, at most "Client Timeout" seconds and never past the session's end), then
    // character creation takes over. A refusal leaves the lobby as it was.
    void UpdateModifyCharacterPanel();
    // Deletes the character of m_nModifiedCharacterSlot once the host agrees (awaited as for a
    // creation): slot 0 also resets the reputation; the creature's gold leaves the party, its
    // items drop and it leaves the game. A refusal leaves the lobby as it was.
    void OnModifyCharacterDelete();
    // The whole party of a saved game (character creation's party import): each character joins
    // and its slot is signalled as imported, with the game's globals, gold and reputation; then
    // the panel.
    void ImportFromSave(CImportGame& game);
    // Takes the arbitration lock (the host itself, a client asks the host): the party may change.
    void ModifyCharacters();
    // The in-game lobby's modify button: refused (MP_ERRORONE) while the game cannot be saved;
    // under "Over Confirm Everything" it asks first (MP_ERRORTWO state 2).
    void OnModifyButtonClick();
    void SetChatEditBoxStatus(const CString& text, int focus) override;
    void ClearChatMessages();
    // Escape and Return do nothing, Print Screen takes a screenshot, the chat key focuses chat.
    void OnKeyDown(int count) override;

    // -- Input: the full keyboard.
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

    static constexpr uint32_t STRREF_CANNOT_CHANGE_PARTY = 15729516;
    static constexpr uint32_t STRREF_CONFIRM_MODIFY = 15729562;
    static constexpr uint32_t STRREF_CONFIRM_KICK = 15729559;
    static constexpr uint32_t STRREF_CONFIRM_LOGOUT = 15729561;
    static constexpr uint32_t STRREF_ANOTHER_IN_DIALOG = 15729552;
    static constexpr uint32_t STRREF_SLOT_UNASSIGNED = 15729739;
    static constexpr uint32_t STRREF_SLOT_CREATING = 15729573;
    static constexpr uint32_t STRREF_SLOT_EMPTY = 15729760;
    static constexpr uint32_t STRREF_SLOT_UNKNOWN = 15729613;
    static constexpr uint32_t STRREF_TIME_PLAYED = 15728764;
    static constexpr uint32_t STRREF_KSR_EXPANSION_LABEL = 26799;
    static constexpr uint32_t STRREF_KSR_MAIN_LABEL = 16509;

    CKeyInfo m_pVirtualKeys[FULL_KEYBOARD_KEYS];
    int m_pVirtualKeysFlags[FULL_KEYBOARD_KEYS];
    uint8_t m_bCtrlKeyDown = 0;
    int32_t m_bShiftKeyDown = 0;
    int32_t m_bCapsLockKeyOn = 0;
    int32_t m_nModifiedCharacterSlot = -1;
    int32_t m_nKickPlayer = 0;
    int32_t m_nCharacterSlot = 0;
    int32_t m_bAllowInputSeen = 0;
    uint8_t m_bGameDataDemanded = 0;
    CString m_characterNames[6];
    CString m_portraitNames[6];
    CVidFont m_fontRiduvi;
    CVidFont m_fontStoneSml;
    CVidFont m_fontTool;

    // -- Starting the game from the lobby. The host starts a new game of m_sCampaign in the
    // campaign's multiplayer start area, where new characters appear (or, in the arbitration of a
    // game under way, keeps that game); at the next step it writes its game and rebuilds it from
    // that file and tells the clients (SIGNAL_START_SAVED). Each client fetches the host's game
    // and world map and builds the same game from that file (each area fetched from the host as
    // it loads), so every object has the same id on every machine. The host serves the clients'
    // downloads (SIGNAL_START_RELOADED once the first are served), each client fetches the
    // string overrides and answers SIGNAL_START_LOADED; once every client has (a silent one is
    // removed after the signal time-out) the host lets everyone in (SIGNAL_START_GO). The steps
    // run once a frame and never block; a session lost meanwhile ends on the connection screen.
    static constexpr uint8_t SIGNAL_START_SAVED = 0x40;    // host to clients: its game file is ready
    static constexpr uint8_t SIGNAL_START_LOADED = 0x41;   // client to host: the game is loaded
    static constexpr uint8_t SIGNAL_START_GO = 0x42;       // host to clients: everyone may start
    static constexpr uint8_t SIGNAL_START_RELOADED = 0x43; // host to clients: its own game is rebuilt
    enum EStartStep : int32_t {
        START_IDLE = 0,
        START_HOST_WAIT_LOADED,     // host: every client's SIGNAL_START_LOADED (phase C)
        START_HOST_SERVE_SAVED,     // host: the downloads of the game file and world map (phase A)
        START_CLIENT_WAIT_SAVED,    // client: the host's SIGNAL_START_SAVED
        START_CLIENT_WAIT_GO,       // client: the host's SIGNAL_START_GO
        START_IN_WORLD,             // the game started; the world screen is active
        START_HOST_REBUILD,         // host: the game is written and rebuilt, then the clients hear
        START_HOST_SERVE_RELOADED,  // host: the areas' downloads (phase B)
        START_CLIENT_WAIT_RELOADED, // client: the host's SIGNAL_START_RELOADED
    };
    // The progress totals of a start (the game session's steps): a client loads the game twice
    // over plus the caching; the host also writes it.
    static int32_t ProgressTotal(bool host);
    // Polls of a download phase of the host before it goes on (later demands are served in the
    // next phase).
    static constexpr int32_t DEMAND_POLLS = 100;
    static constexpr uint32_t STRREF_WAITING_FOR_CLIENTS = 15729142;
    static constexpr uint32_t STRREF_WAITING_FOR_HOST = 15729143;
    static constexpr uint32_t STRREF_GETTING_PARTY = 15729585;
    static constexpr uint32_t STRREF_PARTY_ARRIVED = 15729502;
    static constexpr uint32_t STRREF_SESSION_LOST = 15729873;
    // What the host of a touch interface reads once the game has started.
    static constexpr uint32_t STRREF_TOUCH_START = 15729975;
    // The party download of a newly joined client: tries per slot and the milliseconds of each.
    static constexpr int32_t PARTY_DOWNLOAD_TRIES = 3;
    static constexpr uint32_t PARTY_DOWNLOAD_TRY_MS = 4999;
    // The done button. Host of an open session: the new game starts (false, logged, when its
    // campaign or start area does not load), or, in the arbitration of a game under way
    // (engine state 1), the players start in that game; either way no one may join meanwhile
    // and the arbitration lock goes at once. Client: the start waits for the host's (a start
    // already under way goes on). False outside a session.
    bool OnMainDoneButtonClick();
    // The menus' done button: a difficulty above 0 is set first; then only while the done rule
    // holds the start begins as above.
    bool OnMainDoneButtonClickFromMenu(int difficulty);
    // One step of the start, once a frame while the lobby is active: the waits above.
    void StartGameStep();
    void TimerSynchronousUpdate() override;
    // A newly joined client fetches the party's six slots from the host (each up to
    // PARTY_DOWNLOAD_TRIES tries of PARTY_DOWNLOAD_TRY_MS, never past the session's end), then
    // is ready; when a slot does not come the client logs out ("Failed to demand characters").
    // Runs from the lobby's update while the characters-pending flag and the arbitration lock
    // are both set; true when the party came.
    bool DownloadParty();
    // The start or the download failed, or the session went: logged out with the reason, the
    // connection screen shows the session's end and the game is gone.
    void EndInConnectionScreen(const char* reason);

    // The screen's state number (2 from the left panel, 0 after a lost host).
    int32_t m_nEngineState;
    int32_t m_nStartMode;
    CString m_sLogoutReason;
    // Set while the lobby starts the game: no machine suggests area loads meanwhile, and the host
    // serves only the start's resources.
    uint8_t m_bStartInProgress = 0;
    // The campaign a new game of the host starts in; empty: the rule tables as they are.
    CString m_sCampaign;
    int32_t m_nStartStep = START_IDLE;
    // SDL ticks when the current wait began (the host's phase C, a client's wait for a signal).
    uint32_t m_nStartWaitBegan = 0;
    // Whether this start began a new game (a client: whether its game was new as it pressed
    // done); host: the listen-to-join option it closed (given back once everyone is in), and the
    // polls and served demands of the current download phase.
    uint8_t m_bStartedNewGame = 0;
    // Host: the pre-game lobby's party is still to be placed in the start area.
    uint8_t m_bPlaceParty = 0;
    uint8_t m_nStartListenToJoin = 0;
    int32_t m_nDemandPolls = 0;
    int32_t m_nDemandsServedBefore = 0;

  private:
    // The host's answer to a status request for the slot: the host's full settings applied while
    // the slot is this player's and its status still from, at most "Client Timeout" seconds and
    // never past the session's end. Whether the status changed.
    bool AwaitSlotStatus(int slot, uint8_t from);
    // Host: the new game of the campaign in its multiplayer start area (or its start area),
    // the character creation location set there. False when it cannot be made.
    bool StartNewGameHost();
    // Host: the running game written into the save "default" and built again from that save,
    // its shown area kept. False (logged) when either fails.
    bool RebuildGameHost();
    // Host: the party takes its place. The pre-game lobby's new party goes to the start points
    // of the start area (a campaign's then moves into the campaign, the protagonist's area told
    // when it came equipped, the members carrying nothing equipped; outside a campaign a game of
    // the expansion's rules is brought up to the expansion); a game under way keeps its party
    // (brought up to the expansion outside a campaign); the automation's new game keeps the
    // party where it stands.
    void PlacePartyHost(CVanGame& game);
    // Client: the host's resources, the host's game built from its file, and the area its
    // party stands in (or where its characters appear).
    bool LoadHostGameClient();
    // Client: from the host's game file (the resource "KORVAN" as the host sent it), the area
    // its party stands in (empty when no member is in an area and there is no master area) and
    // the world map it names ("WORLDMAP" when it names none). False, logged, when the file
    // does not read.
    bool ReadHostGameFile(CString& startArea, CString& worldMap);
    // The start's step proper (StartGameStep checks the session and a client's time-out first).
    void StartGameStepOf(CVanGame& game);
    // Host: a download phase begins: the clients hear the signal, the line is logged, the polls
    // and served demands count from here, and the start goes to step.
    void BeginServePhase(uint8_t signal, const char* line, int32_t step);
    // Host: one pass of a download phase; true once it is over (every present client's two
    // demands served, or DEMAND_POLLS polls).
    bool HostServePass();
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
    // Both: the progress state goes to every other machine.
    void SendProgress();
    // The common end of a start that went through: the members' own gold (a new game's into the
    // party's first), the world screen with the protagonist selected, a client's view on its
    // own character (or, with none, the start point).
    void EnterWorld();
};
