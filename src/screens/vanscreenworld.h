// CScreenWorld: the world screen, where the game is played. A game screen engine owned by the application object for
// the whole run.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/ckorvanengine.h"
#include "area/cweather.h"
#include "core/QuUtil.h"
#include "core/base.h"
#include "core/list_s.h"
#include "core/strcore.h"
#include "script/caiobjecttype.h"

class CAITrigger;
class CGameArea;
class CGameDialogSprite;
class CGameSprite;
class CItem;

// A reaction voice line waiting in the world screen's queue: how long it plays (with its delay),
// who speaks it, the voice-set sound, a flag and the trigger it carries (owned; null for none),
// which the speaker receives with the breaking-point line.
class CDeathSound {
  public:
    CDeathSound(int32_t playLength, int32_t speakerId, int16_t soundIndex, int32_t flag, CAITrigger* record);
    // Frees the carried trigger.
    ~CDeathSound();
    CDeathSound(const CDeathSound&) = delete;
    CDeathSound& operator=(const CDeathSound&) = delete;

    int32_t m_nPlayLength;
    int32_t m_speakerId;
    int16_t m_soundIndex;
    int32_t m_flag;
    CAITrigger* m_pRecord;
};

class CScreenWorld : public CKorvanEngine {
  public:
    CScreenWorld();
    ~CScreenWorld() override;

    // The most lines the dialogue display keeps; the oldest go first.
    static constexpr int MAX_MESSAGE_LINES = 100;

    // Banter timing, program-wide: how often party members may start a banter, the chance that
    // one does, the delay before a reply and the chance of a special banter. The world screen
    // takes them from the banter table (CRuleTables::GetBanterFrequency and its siblings), which
    // keeps the current value where the table gives none.
    static inline int32_t INTERACTION_FREQUENCY = 600;
    static inline int32_t INTERACTION_PROBABILITY = 10;
    static inline int32_t INTERACTION_REPLY_DELAY = 150;
    static inline int32_t INTERACTION_SPECIALPROBABILITY = 25;

    // -- The logs (vanscreenworld_log.cpp), Lua globals the world menus draw: the message log
    // "worldMessageBoxText" with its line count "worldMessageBoxLength", every entry also in the
    // sequence "combatLog"; the chat log "mpChatText" / "mpChatLength"; the dialogue window's
    // "worldNPCDialogText" and its reply choices "worldPlayerDialogChoices".
    // White name and text (the fourth argument is not used).
    void DisplayText(const CString& name, const CString& text, int marker, int);
    // Nothing while the option "Disable Display Text" is on or no game is loaded. The line is the
    // coloured name and ": " (for a name) and the coloured text (for a text). Marker -1: the line
    // goes to the message log (and, while the dialogue menu is up, to the dialogue window, after
    // the paragraph before it when continued) and the log scrolls to its end; another marker
    // makes the line a reply choice {marker, text} and the dialogue resizes. The sixth and seventh
    // arguments are not used.
    void DisplayText(const CString& name, const CString& text, uint32_t nameColor, uint32_t textColor, int32_t marker,
                     int32_t, uint32_t, int continued);
    // A line of the conversation display: kept in m_lDialogLines (its handle returned, the flag
    // with it) and shown through DisplayText.
    uint32_t ShowDialogLine(const CString& name, const CString& text, uint32_t nameColor, uint32_t textColor,
                            int32_t marker, int32_t flag, int, int continued);
    // A chat line: to the message log and the chat log, the preview ("updateMPChatPreview") and
    // "updateChatViewed()", whose run status is returned (0 also when it does not load).
    int DisplayChatMessage(const CString& line);
    // Empties the chat log and its table; no chat line is unread.
    void ClearChatMessages();
    // Shows the chat line (focusing "mpChatEdit") or hides it; only in a multiplayer session.
    void ToggleChatEditBox();
    // Text in colour markup: "^0x" and the colour ORed with 0xFF000000 in eight hexadecimal
    // digits, the text, "^-". Colours are 0x00BBGGRR.
    static CString ColorText(uint32_t color, const CString& text);
    static constexpr uint32_t WHITE = 0xFFFFFF;
    // The most bytes a log's text keeps.
    static constexpr size_t MESSAGE_LOG_CAP = 28999;
    // Where a log's text must be cut so that at most MESSAGE_LOG_CAP bytes stay (0: it fits): at
    // the start of a coloured line ("\n^0x"), else after a line break, else at the start of the
    // character that leaves the last bytes that fit.
    static size_t MessageLogCut(const std::string& log);
    // Chat lines that came in since the chat was last cleared.
    int32_t m_nUnreadChatMessages = 0;
    // The dialogue menu is up (the dialogue window takes the message-log lines).
    uint8_t m_bDialogMenuActive = 0;
    // The logs' part of DisplayText; AddDialogEntry puts an entry into the dialogue window.
    void WriteText(const CString& name, const CString& text, uint32_t nameColor, uint32_t textColor, int32_t marker,
                   int continued);
    void AddDialogEntry(const CString& entry, int continued);
    // The next continued dialogue entry starts a new paragraph.
    uint8_t m_bFirstParagraph = 0;

    // Pauses a running game or resumes a paused one (vanscreenworld_pause.cpp). byPlayer: the
    // player's own action; announce: in a session a client asks the host and the host tells every
    // machine; playerId: who asked (0 the local player); showText: the pause or resume line in the
    // message log (red, with the date when "Show Date On Pause" is on); lock: clients may not
    // un-pause. Refused (0) while the pick-party panel is open, a new game holds the screen or the
    // shown area is still settling, and, with the "not allowed" line, on a client while a locked
    // pause holds or without the pausing permission, and while the session is in server mode. The
    // host leaves the pause alone during conversations and the pick-party panel and guards the
    // player against flicker (un-pausing within UNPAUSE_GUARD_MS of a pause, pausing within
    // PAUSE_GUARD_MS of a conversation's end: the "too soon" line). A resume while the dialogue
    // menu or the death screen is up keeps the game paused. 1 when handled.
    int TogglePauseGame(uint8_t byPlayer, uint8_t announce, int playerId, uint8_t showText, uint8_t lock);
    // -- Rest in a session. The host rests at once (CVanGame::RestParty, which announces it), or
    // keeps one rest for later while it is busy (a later one replaces it); the world update
    // starts a kept rest once the host is no longer busy.
    void SetPendingRest(int roomType, uint8_t optionA, uint8_t optionB, int price);
    void StartRestMultiplayerHost(int roomType, uint8_t optionA, uint8_t optionB, int price);
    struct CPendingRest {
        uint8_t m_bPending = 0;
        int32_t m_roomType = 0;
        uint8_t m_optionA = 0, m_optionB = 0;
        int32_t m_price = 0;
    };
    CPendingRest m_pendingRest;
    // The host's updates while the dialogue lock is held and no conversation runs here; above
    // DIALOG_IDLE_UPDATES the holder is asked to use the lock or give it back.
    static constexpr int32_t DIALOG_IDLE_UPDATES = 29;
    // The host's game-flow step of an update: the dialogue lock's idle count, then a kept rest.
    void GameFlowStep();
    // Opens the menu "HELP" when it is not on the menu stack (keeping the selection and, but in
    // engine mode 2, selecting the first party member alone), closes it otherwise (the kept
    // selection comes back, in its order).
    void OnHelpButtonClick();

    // The world tick, run by the world screen (full 1) and under the cover of the other
    // in-game screens (full 0). Nothing while no game is loaded. The game script object is
    // placed in the visible area when it stands in no area and runs its AI update; then the
    // weather updates, and every loaded area runs its update, in slot order.
    void AsynchronousUpdate(int full);
    void TimerAsynchronousUpdate() override { AsynchronousUpdate(1); }
    // The host's pause state goes to every machine every PAUSE_ANNOUNCE_INTERVAL updates, the
    // first PAUSE_ANNOUNCE_FIRST updates after the screen was made; other machines only count.
    static constexpr int32_t PAUSE_ANNOUNCE_INTERVAL = 450;
    static constexpr int32_t PAUSE_ANNOUNCE_FIRST = 90;
    int32_t m_nPauseAnnounceCountdown = PAUSE_ANNOUNCE_FIRST;
    void PauseAnnounceStep();
    // An area the party left lives CGameArea::KEEP_ALIVE_TICKS updates more and is then unloaded
    // (outside a session; a session's host removes it by poll) unless a party death, a cut scene
    // or its aftermath or a conversation's end is under way. The master area and the area of the
    // save's screenshot stay; a HOME_AREA holding party members becomes the master area. The
    // visible area hands the view to the first other loaded area first; the only loaded area
    // stays. True when the area was unloaded.
    // Boredom (world screen updates only): counted while the clock runs outside conversations and
    // cut scenes; past the option "Bored Timeout" (BORED_TIME for 0) and outside a banter block a
    // random party member who takes orders says so (voice entry SOUND_BORED) and the count goes
    // back a quarter of the time.
    static constexpr int32_t BORED_TIME = 3000;
    int32_t m_nBoredCounter = 0;
    uint8_t m_bBoredArmed = 0;
    void BoredStep();
    // The touch interface's tutorial: counted (to TOUCH_TUTORIAL_COUNT) while the menus show
    // outside conversations and cut scenes; from TOUCH_TUTORIAL_SHOW on, a game without the global
    // "TutorialShown" gets it, pauses and shows "HELP", once. A new game's hold stops the count.
    static constexpr int32_t TOUCH_TUTORIAL_COUNT = 30;
    static constexpr int32_t TOUCH_TUTORIAL_SHOW = 21;
    int32_t m_nTouchTutorialCount = 0;
    void TouchTutorialStep();
    // The world update's countdowns after the areas ran: the post-conversation countdown (its end
    // also ends the session's cut-scene flag, unless the input mode is exactly the cut-scene mode),
    // the banter block and state override times, and, while the clock runs, the post-cut-scene
    // countdown.
    void CountdownsStep();
    // The action bar left in the group state with nobody selected gets the bar of the selection
    // (world screen updates only).
    void ToolbarStep();
    // An area's hover from the interface: over a party portrait ("mouseOverPortrait", world
    // screen updates of the visible settled area) the member there in this area, or dead, is the
    // hover; the quick-loot bar lists the leader's ground items while it is open and the loot
    // table's "groundItems" is empty otherwise; over a quick-loot entry
    // ("mouseOverQuicklootContainer") its container in this area is the hover.
    void AreaHoverStep(CGameArea* area, int full);
    // The view follows the object of m_nScrollLockId while it stands in the visible area: the
    // view scrolls to have the object's cast point in its middle.
    void ViewFollowStep();
    // The party's death countdown: at its end the death sequence starts (here outside a session
    // or on the host; a client only lets it run out). True on the update it ran out.
    bool PartyDeathStep();
    // A party of which nobody is left (CheckPartyValidity 0) readies the death sequence, unless
    // one runs or ran out on this update, the death movie is under way or the input mode is
    // INPUT_MODE_NO_DEATH. A game without a party yet (before its party is made) has nobody to
    // lose.
    static constexpr uint32_t INPUT_MODE_NO_DEATH = 0x1000;
    void PartyValidityStep(bool ranOut);
    // A movie readied for the next update is handed to the movie player.
    void PendingMovieStep();
    // Dead party members that stand in no area (their area runs everyone else) take their update.
    void DeadMembersStep();
    // The movie player's intro waits its delay in world updates and is then readied ("INTRO").
    void IntroMovieStep();
    // While the view is dragged with the middle button or its key, the pointer is CURSOR_DRAG.
    static constexpr int CURSOR_DRAG = 44;
    uint8_t m_bMiddleDrag = 0;
    // A view centre the next world update applies once to the area shown when it began (a new
    // game's party placed, a session's start).
    void SetDeferredViewCentre(const CPoint& centre);
    uint8_t m_bDeferredViewCentre = 0;
    CPoint m_deferredViewCentre;
    void DeferredViewCentreStep(const CGameArea* shownAtStart);
    // A screen left fully black is brought back: after BLACK_SCREEN_TICKS updates of a running
    // clock, or at once in a conversation's input mode. The countdown is 0 whenever the screen
    // is not fully black; a creature's auto-pause waits while it runs.
    static constexpr int32_t BLACK_SCREEN_TICKS = 300;
    int32_t m_nBlackScreenCountdown = 0;
    void BlackScreenStep();
    // Makes the screen fully visible at once: a one-frame fade, stepped up from black.
    static void BringScreenBack();
    static constexpr int BRING_BACK_STEPS = 20;
    // Updates before a held key repeats again (set by the key handler and the area update).
    int32_t m_nKeyRepeatCountdown = 0;
    static constexpr const char* HOME_AREA = "AR4500";
    bool AreaKeepAliveStep(CGameArea* area);
    // Quick save: allowed, and the area shown settled, saves into the quick slot (the second
    // campaign's once it runs) with the line QUICK_SAVE_TEXT in QUICK_SAVE_TEXT_COLOR; refused,
    // the reason in REFUSAL_TEXT_COLOR (an empty line when saving was allowed). flag is the
    // save's sharing flag.
    static constexpr uint32_t QUICK_SAVE_TEXT = 0xF00479;
    static constexpr uint32_t QUICK_SAVE_TEXT_COLOR = 0x0CFF3F;
    static constexpr uint32_t REFUSAL_TEXT_COLOR = 0x0000FF;
    void OnQuickSaveButtonClick(int flag);
    // The world time as the time-of-day text of engine string TIME_STRING_FORMAT (1219).
    static constexpr uint32_t TIME_STRING_FORMAT = 0xF004C3;
    CString GetCurrentTimeString() const;
    // 1 while a party member is present (active), neither dead nor gone (state STATE_GONE).
    static constexpr uint32_t STATE_GONE = 0x2000;
    int CheckPartyValidity() const;
    // True while nothing of the interface holds the keys: no container panel, cheat console or
    // death screen, and no text edit with the focus.
    bool IsUIClear() const;
    // An error popup over the world stops its clock and pauses it; its end starts them again.
    void StartError(int button);
    void StopError();
    void OnErrorButtonClick(int) {}
    // The error popup's button captions, one string reference a button; others are ignored / 0.
    static constexpr int ERROR_BUTTONS = 3;
    void SetErrorButtonText(int index, uint32_t strref);
    uint32_t GetErrorButtonText(int index) const;
    // A game ends: the message log is emptied, the journal hidden, the floating texts dropped
    // and the menus' background shown again; whatever else of the game the screen holds ends
    // too (EndGameState).
    void EngineGameUninit() override;
    // The game's end of the screen's state that belongs to one game: the conversation (its
    // object, lines, talkers, the countdown after it and its menu), the panels, the object ids
    // and area points kept (the help's selection, the pick-party list, the banter's speakers,
    // the floating lines), the cut scene's counts, the scripts' holds, the highlight and the
    // view's scroll, zoom tween, saved zoom and drag. The next game starts as the first one.
    void EndGameState();
    // The world screen becomes the screen shown: the banter timing from the rule tables; with a
    // game loaded the pointer, the day or night a dawn or dusk movie left pending, the menus
    // hidden again as often as the clock's stop showed them (while the input mode hides them),
    // the music back; the side bars ("pushSidebars"), the menus "textflash" and
    // "WORLD_ACTIONBAR", no background menu; the touch tutorial counted anew, and back from the
    // world map the zoom from before the area map zoomed out.
    void EngineActivated() override;
    // Another screen takes over: the menus' capture and the Shift and Ctrl keys end, the music
    // is quieted in engine mode 1, the side bars go ("popSidebars"), the pick-party panel and
    // "HELP" close, and the world's menus "textflash", "WORLD_ACTIONBAR", "WORLD_CONTAINER" are
    // taken off the stack.
    void EngineDeactivated() override;
    // Menus of the world screen the activation shows and the deactivation takes away.
    static constexpr const char* MENU_ACTIONBAR = "WORLD_ACTIONBAR";
    static constexpr const char* MENU_TEXTFLASH = "textflash";
    // The input-mode bit under which the interface stays hidden.
    static constexpr uint32_t INPUT_MODE_HIDE_INTERFACE = 0x10000;
    // The rest button: the party rests (RestParty(255, 1, 0, 1, 0)) when it may, else the reason
    // shows in the message log (white name, REFUSAL_TEXT_COLOR text).
    void OnRestButtonClick() override;
    // The Lua table "loot" of the frame: while the container panel is open, "containerItems"
    // holds the open container's items from key 0 and "groupItems" the panel character's
    // GROUP_ITEM_SLOTS slots from FIRST_GROUP_ITEM_SLOT, each entry {item = the item's table}
    // (no item for an empty slot); both are empty tables otherwise. A container or character
    // that is gone leaves what was published. The Lua stack is left as found; 0.
    static constexpr int GROUP_ITEM_SLOTS = 16;
    static constexpr int FIRST_GROUP_ITEM_SLOT = 18;
    int UpdateLua();
    // -- Zoom (vanscreenworld_zoom.cpp). The tween runs ZOOM_TWEEN_STEPS + 1 world updates
    // (ZoomTweenStep), zoom and view centre moving linearly from the start to the end, the view
    // placed with the centre in the middle of its viewport.
    static constexpr int32_t ZOOM_TWEEN_STEPS = 10;
    struct CZoomTween {
        int32_t m_bActive = 0;
        int32_t m_step = 0;
        float m_zoomFrom = 0.0f;
        float m_zoomTo = 0.0f;
        CRect m_viewPort;
        CPoint m_centreFrom;
        CPoint m_centreTo;
    };
    CZoomTween m_zoomTween;
    // The view from before the area map zoomed it out.
    float m_fSavedZoom = 0.0f;
    CRect m_savedViewPort;
    CPoint m_savedViewCentre;
    // Zooms the visible area out until the whole area fits beside the area map's background
    // (a running tween turns back instead); nothing when it fits already or no viewport is left
    // beside the background. With saveState the view before is kept for ResetZoom. With the
    // option "Area Map Zoom" off the tween ends on its next step.
    void ZoomToMap(bool saveState);
    // Zooms back to the kept view (a running tween turns back from where it is).
    void ResetZoom();
    void ReverseZoomTween();
    void ZoomTweenStep();
    // The zoom limits follow the screen's size (0.5 / s and 3 / s, s the screen's scale against
    // 1024 x 768); the visible area's zoom keeps its ratio to the limit it was nearer to, its
    // view the same centre.
    void WindowResized(int width, int height) override;
    // The host's side of a script synchronisation, once an update: while one is active and not
    // signalled, one wait pass for every client's SIGNAL_MPSYNCH; once all are in it is
    // signalled and, unless the host's own script still runs it, the requester is told.
    void MultiplayerSynchStep();
    // Unloads a loaded area, writing it into its resource first (CGameArea::Marshal), so that
    // it loads again as it was left; a client of a session, which keeps no world, writes
    // nothing, nor is an area written that is never written back or was stored no more than
    // STORE_AGAIN_TICKS ago. Not the visible area nor the master area, nor one a party member
    // stands in, nor one that could not be written: false, logged, the area stays.
    bool DeleteArea(CGameArea* area);
    static constexpr uint32_t STORE_AGAIN_TICKS = 44;
    // The host's delete-area poll, one step an update (not in a cut scene): without a poll,
    // the first area nobody needs (see MayDeleteAreaMultiplayer) from a random slot on is put
    // to the vote; a complete poll removes the area on every machine when every client said
    // yes and it still qualifies (else the area stays and the clients hear so); an incomplete
    // one is cancelled when its area went and sent again once its resend time has passed.
    void DeleteAreaMultiplayer();
    // An area the poll may remove: loaded, no party member in it, not the master area nor
    // the visible one, not in the session's stored party locations.
    bool MayDeleteAreaMultiplayer(const CGameArea* area) const;
    // While the end-credits flag is set, at the start of every update: a host of a session
    // runs the close-session poll to its end (every client votes and leaves); once every
    // remaining player's end-of-game signal is in (at once outside a session), the start
    // screen readies the credits and shows, a session is left through the connection screen
    // with the terminated message, the game is destroyed and the flag cleared. True when the
    // update ends here.
    bool EndCreditsStep();
    // -- The hard pause: the host holds every machine still while an event they all take part
    // in runs (a save). Joining is switched off meanwhile and comes back as it was.
    // The host's start of a save: the join option is kept and switched off, the pause before is
    // remembered, the hard pause set; a running game is paused with the line SAVE_PAUSE_TEXT.
    static constexpr uint32_t SAVE_PAUSE_TEXT = 0xF0050F;
    void StartSaveGameMultiplayerHost();
    // Polls once for every client's end-of-major-event signal; once all are in (or there is no
    // session left to wait for) the hard pause ends: a game that was running before is resumed
    // and the join option restored. True when the hard pause ended here.
    bool CheckEndOfHardPause();
    // A game begins without a hard pause, unpaused, with nothing the last game left waiting: no
    // view to follow, no jump of the clock, movie, pause notice, host start, forced transition or
    // death voice; the pick-party list to be counted again, the boredom and the re-hide count
    // anew, the interface's highlight toggle ("highlightButtonToggle") 0. The panels, the
    // countdowns and the zoom the last game left were ended with it (EndGameState).
    void EngineGameInit() override;
    uint8_t m_bHardPaused = 0;
    uint8_t m_bSavedListenToJoin = 0;     // the join option before the hard pause
    uint8_t m_bPausedBeforeHardPause = 0; // the game was paused when the hard pause began
    // The group leader's list of the ground items in sight, for the quick-loot panel.
    void UpdateGroundItems() override;

    // The world screen follows the Shift key: orders given with it held are appended.
    int CheckSystemKeyShift() override { return 1; }
    void SetSystemKeyShift(int down) override { m_bShiftKeyDown = down != 0 ? 1 : 0; }
    int GetShiftKey() override { return m_bShiftKeyDown; }
    // Ctrl adds a dragged selection to the one there is.
    int CheckSystemKeyCtrl() override { return 1; }
    void SetSystemKeyCtrl(uint8_t down) override { m_bCtrlKeyDown = down != 0 ? 1 : 0; }
    int GetCtrlKey() override { return m_bCtrlKeyDown; }
    // Mouse input over the visible area (vanscreenworld_input.cpp): each event goes to the
    // visible area as a viewport point while the input mode lets the world take area input and
    // bit PERMISSION_MOUSE of the session's interface-permission mask is set; otherwise, or
    // without a visible area, it is dropped.
    static constexpr uint32_t PERMISSION_MOUSE = 0x1;
    // Draws the visible area's frame and publishes the loot tables (vanscreenworld_render.cpp;
    // neither while a new game holds the screen, no frame without an area), then runs the
    // session's per-frame step.
    void TimerSynchronousUpdate() override;
    // Draws the area (the visible area when null) zoomed into the current frame, the view
    // given the whole screen when it never had a place on it.
    void SaveScreen(CGameArea* area);
    int CheckMouseMove() override { return 1; }
    int CheckMouseLButton() override { return 1; }
    int CheckMouseRButton() override { return 1; }
    void OnMouseMove(CPoint point) override;
    void OnLButtonDown(CPoint point) override;
    void OnLButtonUp(CPoint point) override;
    void OnLButtonDblClk(CPoint point) override;
    void OnRButtonDown(CPoint point) override;
    void OnRButtonUp(CPoint point) override;

    // 1 while play is paused; the heartbeat time-out of a multiplayer game is suspended
    // meanwhile.
    uint8_t m_bPaused;
    uint32_t m_errorButtonText[ERROR_BUTTONS] = {};
    // How often stopping the clock showed a hidden interface, which starting it hides again.
    uint8_t m_nInterfaceHideCount = 0;
    // The ticks the clock last jumped over; the next update lets the objects catch up on them
    // and clears it.
    int32_t m_nSkippedTicks = 0;
    // The game's weather, which belongs to the master area.
    CWeather m_weather;
    // Set at start-up when the option "Debug Mode" is on.
    uint8_t m_bDebugMode;
    // Shift is held.
    int32_t m_bShiftKeyDown;
    // Ctrl is held.
    int32_t m_bCtrlKeyDown = 0;

    // -- What script conditions read of the world screen.
    uint8_t m_bContainerPanelOpen = 0; // the container panel shows CVanGame::m_iContainerUser's items
    // Closes the container panel: while this screen is the active engine its menu gives way to
    // the action bar. Nothing when the panel is closed.
    void StopContainer();
    // Opens the container panel for the game's open container (CVanGame::m_iContainer, used by
    // m_iContainerUser): while this screen is the active engine the action bar gives way to the
    // panel's menu.
    void StartContainer();
    // A store opened between an owner and a customer (their identities) on the store of that
    // name (vanscreenworld_store.cpp). localStart: started on this machine (not by another
    // machine's CMessageEnterStoreMode); shop: a shop, not a bag; checkPermission: the
    // customer's player needs PURCHASING. In a session it decides which machines open the
    // store and tells the others (CMessageEnterStoreMode); a refusal is shown on every machine.
    // An opened store shows on the store screen, which becomes the active engine unless its
    // start changed whether a session is open.
    void StartStore(const CAIObjectType& owner, const CAIObjectType& customer, const CResRef& store, int localStart,
                    int shop, int checkPermission);
    // -- Stores shared between machines (vanscreenworld_store.cpp).
    // Closes the open store: a machine that controlled a shop's customer with restrict stores on
    // tells the others (CMessageExitStoreMode) so that they close theirs too; the host's
    // store-in-use mark is cleared and the store screen closes (CScreenStore::StopStore).
    void StopStore();
    uint8_t m_bInControlOfStore = 0; // this machine controls the customer of the open store
    uint8_t m_bStoreIsShop = 0;      // the open store was started as a shop (not a bag)
    // Closes the panels that would stand over a cut scene: the container panel, the cheat
    // console and the pick-party panel.
    void ClearMenus();
    int32_t m_nCutSceneCounter = 0;     // counts down while a cut-scene holds the screen
    int32_t m_nPostDialogCountdown = 0; // counts down after a conversation ends
    // -- Script-driven presentation.
    // Floating lines at a point of an area, waiting for the overhead-text drawing.
    struct CFloatingText {
        CGameArea* m_pArea;
        CPoint m_point;
        CString m_text;
        uint32_t m_color;
    };
    std::vector<CFloatingText> m_lFloatingText;
    // Readies a movie. With nextTick it is only kept in m_pendingMovie for a later tick (0). In
    // a session the host starts it for every machine (StartMovieMultiplayerHost, 0), a client
    // asks the host for it (0), unless local: a movie the host announced plays here at once
    // (PlayMovieHere; 1 when it played). Outside a session it is kept in m_pendingMovie, which
    // the world screen hands to the movie player (0).
    int ReadyMovie(const CResRef& movie, uint8_t local, uint8_t nextTick);
    CResRef m_pendingMovie;
    // Plays the movie on this machine through the movie player; with local the dawn and dusk
    // movies mark their tiles to follow, and the party's death movie brings the world screen
    // back with the death screen to follow. A client that cannot play a movie the host
    // announced (no movie player, movies switched off) signals its end at once, so that the
    // host's hard pause does not wait for it. True when the movie player took it.
    bool PlayMovieHere(const CResRef& movie, uint8_t local);
    static constexpr const char* DEATH_MOVIE = "DEATHAND";
    // The line a running game shows when the host pauses it for every machine's movie.
    static constexpr uint32_t MOVIE_PAUSE_TEXT = 0xF0050D;
    // The party's death movie is readied (CVanGame::StartCharacterTerminationSequence).
    uint8_t m_bDeathMoviePending = 0;
    // A dawn or dusk movie was readied by the area view: the day or night tiles follow it.
    uint8_t m_bPendingDawnMovie = 0;
    uint8_t m_bPendingDuskMovie = 0;
    // The game ends with the credits. A client only asks the host (0). Elsewhere every party
    // member marked exportable (creature flag 0x800) is exported as "CHAR<n>", n counting the
    // exported members from 1; the host asks the clients for the end-of-game signal; and the
    // end-credits flag is set, on which the world screen closes the game (1).
    int ReadyEndCredits(uint8_t);
    // Set when the game ends with the credits.
    uint8_t m_bEndCredits = 0;
    // Scrolls the visible area's view to the view position end over the next frames (speed 0
    // jumps, a negative speed closes 1 / -speed of the way each frame, a positive one moves at
    // speed x TIMER_UPDATES_PER_SECOND / 24 steps of CVantorix::Scroll) and records the scroll.
    // Without a visible area only the record is kept.
    void StartScroll(const CPoint& end, int16_t speed);
    struct CScroll {
        CPoint m_end;
        int16_t m_speed = 0;
        uint8_t m_bActive = 0;
    };
    CScroll m_scroll;
    // Object highlighting: travel markers and object outlines show, and every creature in view
    // floats its tooltip. Off until the highlight key (or the interface) turns it on.
    uint8_t m_bHighlightEnabled = 0;
    // Highlighting is on and this screen is the one shown.
    bool HighlightEnabled() const;
    // What the pointer's tooltip is doing; the area sets 3 while creatures show theirs.
    uint8_t m_nToolTipState = 0;
    static constexpr uint8_t TOOLTIP_STATE_CREATURES = 3;
    // Positive while the highlight key is held: doors, containers and regions then outline
    // themselves and show their status icons. Each world update keeps it at HIGHLIGHT_HOLD
    // while the highlight is on and counts it down after.
    int32_t m_nHighlightCountdown = 0;
    // The ticks until a stranger may call its battle cry again (one cry for all of them).
    int32_t m_nBattleCryTimeOut = 0;
    static constexpr int32_t BATTLECRYTIMEOUT = 30;
    static constexpr int32_t HIGHLIGHT_HOLD = 2;
    // The highlight key: Tab held switches the highlight on (the Lua global
    // "highlightButtonToggle" follows), its release switches it off.
    static constexpr int32_t KEY_HIGHLIGHT = 9;
    void SetHighlightEnabled(int enabled);
    // The full key table (CKorvanEngine::SetupFullKeyboardInput) and the keys of a batch.
    int16_t GetNumVirtualKeys() override { return CKorvanEngine::FULL_KEYBOARD_KEYS; }
    CKeyInfo* GetVirtualKeys() override { return m_keys; }
    int* GetVirtualKeysFlags() override { return m_keyFlags; }
    void OnKeyDown(int count) override;
    void OnKeyUp(int count) override;
    CKeyInfo m_keys[CKorvanEngine::FULL_KEYBOARD_KEYS];
    int m_keyFlags[CKorvanEngine::FULL_KEYBOARD_KEYS] = {};
    // The value a script gave the party's end (how the world screen ends the game).
    int32_t m_nTerminationValue = 0;
    // -- Settings scripts change. The object whose movement the view follows (-1: none), and the
    // banter hold-back and state-display override, each a time and a flag, which the banter and
    // state timers read.
    int32_t m_nScrollLockId = -1;
    int32_t m_nBanterBlockTime = 0;
    uint8_t m_bBanterBlockFlag = 0;
    // The party member whose interaction is about to be spoken (-1 none); voice lines wait for it.
    int32_t m_nPendingInteraction = -1;
    int32_t m_nStateOverrideTime = 0;
    uint8_t m_bStateOverrideFlag = 0;
    // The party gathers in the arena's home area: in the arena engine, while the protagonist
    // stands in GATHER_AREA the world update raises the request and counts the updates it has
    // been raised for; the party's creatures elsewhere are sent there while the count is at most
    // GATHER_ATTEMPTS - 1. Both go back to 0 once the protagonist stands elsewhere.
    static constexpr const char* GATHER_AREA = "AR4000";
    static constexpr int32_t GATHER_ATTEMPTS = 15;
    uint8_t m_bGatherParty = 0;
    int32_t m_nGatherAttempts = 0;
    // Raises or lowers the gathering request for this update (AsynchronousUpdate calls it).
    void UpdatePartyGathering();
    // A notice that pauses the game: the object it is about (-1: no notice), the text and the
    // name shown with it (-1: none; a party name reference -2..-7 names that party member) and
    // the name's colour. The next world update pauses a running game, shows the text in the
    // message log and clears the notice.
    struct CAutoPauseNotice {
        int32_t m_objectId = -1;
        int32_t m_text = -1;
        int32_t m_name = -1;
        uint32_t m_nameColor = 0;
    };
    CAutoPauseNotice m_autoPause;
    void ApplyAutoPause();

    // -- Cut scenes.
    // Updates after a cut scene ends before Escape means the menu again.
    static constexpr int32_t CUTSCENE_DEADZONE = 15;
    int32_t m_nCutSceneDeadZone = 0;
    // The menus are hidden when they show, and shown again when hidden; both only while the
    // application's interface-hiding switch is on (as the hide key).
    void HideInterface();
    void UnhideInterface();
    static bool InterfaceHidingEnabled();
    // How often a cut scene's input mode hid the interface that leaving it is to show again.
    uint8_t m_nCutSceneHideCount = 0;
    // The keypad's repeat: the application's default while a dialogue holds the input (the
    // digits pick replies), on every event otherwise (the keypad scrolls).
    void DisableKeyRepeat();
    void EnableKeyRepeat();
    uint8_t m_bKeyRepeatOff = 0;

    // -- Conversations. The dialogue display: its lines with their colours and markers (the
    // index of the reply a line offers, -1 for none, -2 for the end choice).
    struct CDialogLine {
        uint32_t m_handle;
        CString m_name;
        CString m_text;
        uint32_t m_nameColor;
        uint32_t m_textColor;
        int32_t m_marker;
        int32_t m_flag;
    };
    // Adds a line to the dialogue display (the oldest goes past MAX_MESSAGE_LINES); the line's
    // handle, never 0.
    uint32_t RecordDialogLine(const CString& name, const CString& text, uint32_t nameColor, uint32_t textColor,
                              int32_t marker, int32_t flag);
    // Takes a line off the display; nothing for 0 or a line that is gone.
    void RemoveDialogLine(uint32_t handle);
    // The line of a handle, or null.
    const CDialogLine* FindDialogLine(uint32_t handle) const;
    // Loads the dialogue into the conversation object it belongs to (the owner's own for one of
    // its dialogue names, else the world screen's), makes it current with this machine leading,
    // and starts it; a dialogue that finds no starting state ends at once. 1 when it started.
    int StartDialog(const CResRef& dialog, int32_t initiator, int32_t owner, int itemDialog, int nameless);
    // Ends the current conversation when forced or in control (the countdown after a conversation
    // starts either way): the other machines told, the participants' dialogue states, the clock
    // running again when the conversation stopped it, the input mode back to none, the view back
    // in the area it began in, the dialogue menu closed.
    void EndDialog(int force, int);
    void SetDialogPortrait(const CResRef& portrait, int) { m_dialogPortrait = portrait; }
    // A creature that spoke in the conversation and leaves its dialogue state with its end.
    void AddTalker(int32_t handle);
    // Ends the dialogue state of every talker added since the conversation started.
    void ResetDialogStates(int32_t owner);
    // The player's choice of a numbered reply (only while this machine leads), and the continue
    // or end button.
    void OnDialogReplyClick(int32_t index);
    void StepDialog();

    // A conversation of the speaker with the answerer (vanscreenworld_dialog.cpp): the file is
    // dialogName when not empty, else the speaker's interaction dialogue with
    // useInteractionDialog, else its own. A non-pausing file (header flags 0-2, unless "Force
    // Dialog Pause") runs while the world goes on and is told to no other machine. With
    // checkHostile (a player's click) an enemy speaker answers with its hostile sound instead.
    // The answerer's machine is in control of the replies; the speaker's own conversation object
    // serves one of its files, the world screen's any other (keeping dialogOption). The tokens
    // are set for the answerer, the dialogue menu opens. 0 when it does not run.
    int StartDialog(CGameSprite* answerer, CGameSprite* speaker, uint8_t checkHostile, uint8_t useInteractionDialog,
                    const CString& dialogName, int noNameFlag, int dialogOption);
    // The character-creation screen edits a character (its menus stay as they are).
    static bool CreationScreenEditing();
    uint8_t m_bPlayerInitiatedDialog = 0;
    int32_t m_nDialogExtraValue = 0;
    // The size of the area view a newly shown area gets: the size of the visible area's view port
    // (or 0 x 0 without a visible area).
    CSize GetNewViewSize() const;
    // The reaction voice lines waiting to be spoken, oldest first (the screen owns them).
    std::vector<std::unique_ptr<CDeathSound>> m_lDeathSounds;
    // The party's comments on a death: behind a pause when nothing waits, every party member
    // the death table gives a line of its own for the dead character, or else one member picked
    // at random with a general line. Neither the dead character nor one that takes no orders
    // speaks.
    static constexpr int32_t DEATH_SOUND_DELAY = 36;
    void StartDeathReaction(const CString& deadScriptName);

    // The conversation in use: the world screen's own object or one of a creature's; null when
    // that creature is gone.
    CGameDialogSprite* GetCurrentDialog() const;
    // Makes the object the one in use; holder is the creature that owns it, -1 for the world
    // screen's own.
    void SetCurrentDialog(CGameDialogSprite* dialog, int32_t holder);
    CGameDialogSprite* m_pCurrentDialog = nullptr; // not owned
    int32_t m_nCurrentDialogHolder = -1;
    std::unique_ptr<CGameDialogSprite> m_pDialog; // for dialogues that are no creature's own
    uint8_t m_bLeadingDialog = 0;                 // this machine chooses the replies
    uint8_t m_bDialogNoPause = 0;                 // the conversation runs without pausing
    // Another machine's conversation paused this one's running world (CMessageEnterDialogMode):
    // its end lets the world run again.
    uint8_t m_bPausedForDialogElsewhere = 0;
    int32_t m_nChosenReply = -1; // what the continue or end button chooses
    uint8_t m_bPendingDialogLine = 0;
    int32_t m_nEchoedReply = -1; // the last chosen reply the display echoed
    CResRef m_dialogPortrait;
    std::vector<int32_t> m_lTalkers;
    std::vector<CDialogLine> m_lDialogLines;
    uint32_t m_nextDialogLine = 1;

    // -- Game flow between machines (vanscreenworld_flow.cpp). The host of a session is busy
    // while its input mode is a conversation's (386, 1282), the conversation lock is held or
    // the world is hard-paused; what the players ask for meanwhile waits in the pending records
    // below, which PendingEventsStep starts once the host is free again.
    bool HostBusy() const;
    // Once a world update, on the host of a session: the forced transition once its time came,
    // then, while the host is not busy, the pending world map, chapter, text screen, movie and
    // reform, in that order, one an update.
    void PendingEventsStep();
    // Once a world update in single player: the chapter (CVanGame::m_chapterText) or text screen
    // (m_pendingTextScreen) a script asked for, shown once no conversation holds the game.
    void ShowRequestedTexts();
    // The world map for the player's travel: announced to every machine ('m','s') and opened
    // here; only the player who asked picks the destination.
    void SetPendingMapWorld(int32_t playerId, int32_t direction);
    void StartMapWorldMultiplayerHost(int32_t playerId, int32_t direction);
    struct CPendingMapWorld {
        uint8_t m_bPending = 0;
        int32_t m_playerId = 0;
        int32_t m_direction = 0;
    };
    CPendingMapWorld m_pendingMapWorld;
    // Chapters 0 to LAST_CHAPTER become the pending chapter; any other number clears it.
    void SetPendingChapterChange(uint8_t chapter, const CResRef& text);
    void SetPendingTextScreenChange(const CResRef& text);
    void SetPendingMovie(const CResRef& movie);
    void SetPendingReformParty() { m_bPendingReformParty = 1; }
    static constexpr uint8_t LAST_CHAPTER = 30;
    static constexpr uint8_t NO_CHAPTER = 255;
    uint8_t m_bPendingChapter = 0;
    uint8_t m_nPendingChapter = NO_CHAPTER;
    CResRef m_pendingChapterText;
    uint8_t m_bPendingTextScreen = 0;
    CResRef m_pendingTextScreen;
    uint8_t m_bPendingMovieRequest = 0;
    CResRef m_pendingMovieRequest;
    uint8_t m_bPendingReformParty = 0;
    // The host holds every machine still for an event they all take part in: the join option
    // kept and switched off, the pause before remembered, the hard pause set (ended by
    // CheckEndOfHardPause).
    void StartHardPause();
    // The same, and a running game is paused for every machine with that line (no name, red).
    void StartHardPauseWithLine(uint32_t text);
    // The host plays a movie for every machine: the world held in a hard pause (a running game
    // paused with MOVIE_PAUSE_TEXT), the movie announced and played here.
    void StartMovieMultiplayerHost(const CResRef& movie);
    // The host reforms the party: announced, then its own pick-party panel opens.
    void StartReformPartyMultiplayerHost();
    // The pick-party panel: open, the candidates it lists (-1: to be counted again) and whether
    // the game was paused when it opened. StartPickParty pauses the game (the timer stops);
    // StopPickParty closes the panel and, on the host or outside a session, runs the timer again
    // unless the game was paused before (a client waits for the host's word).
    void StartPickParty(int);
    void StopPickParty();
    uint8_t m_bPickPartyOpen = 0;
    uint8_t m_bPausedBeforePickParty = 0;
    // A forced transition of the party the host carries out when its time has come (the
    // milliseconds of CQuorin::m_pfnGetTicks).
    struct CForcedTransition {
        uint8_t m_bPending = 0;
        uint32_t m_deadline = 0xFFFFFFFF;
        CPoint m_point;
        int16_t m_direction = 0;
        CString m_area;
        CString m_parchment;
    };
    CForcedTransition m_forcedTransition;
    void ScheduleForcedTransition(const CPoint& point, int16_t direction, const CString& area,
                                  const CString& parchment);
    // Moves the party (every member this machine controls, the first leading) to the point of
    // the area through the session's scripted move.
    void LeaveAreaLuaPanic(const CPoint& point, int16_t direction, const CString& area, const CString& parchment);
    // -- Console helpers (vanscreenworld_moves.cpp).
    // The party group leaves for the area (a LEAVEAREALUA order), then waits a moment.
    void MoveToArea(const CString& areaName);
    // Every member of the party group gets that experience.
    void SetCurrentXP(unsigned int xp);
    // The party's gold grows by the amount (at most INT32_MAX at once).
    void AddGold(unsigned int amount);
    // 0 opens the lobby (mode 2), 1 the first chapter's screen ("CHPTXT1"); other values nothing.
    void CreateEngine(int which);

    // -- Pause, containers and quick loot, conversations, stores and the death screen
    // (vanscreenworld_pause.cpp, _container.cpp, _dialog.cpp, _store.cpp, _death.cpp).
    // The pause's lines (engine strings) and the format of its date.
    static constexpr uint32_t PAUSE_TEXT = 0xF001BB;
    static constexpr uint32_t RESUME_TEXT = 0xF001E3;
    static constexpr uint32_t PAUSE_NOT_ALLOWED_TEXT = 0xF00467;
    static constexpr uint32_t PAUSE_TOO_SOON_TEXT = 0xF000E5;
    static constexpr uint32_t DATE_ON_PAUSE_FORMAT = 0xF0044C;
    static constexpr uint32_t UNPAUSE_GUARD_MS = 1500;
    static constexpr uint32_t PAUSE_GUARD_MS = 1000;
    static constexpr uint32_t NO_TIME = 0xFFFFFFFF;
    static constexpr uint32_t INPUT_MODE_PICK_PARTY = 0x802;
    // The milliseconds the pause's guards count: the game's clock (CQuorin::GameTicks).
    static uint32_t Now();
    void ShowPauseRefusal(uint32_t text, uint32_t nameColor);
    // The speaker of a pause line: in a session the player who paused (the local one on the host
    // for 0), empty when unknown and outside a session.
    CString PausePlayerName(int playerId) const;
    // On the host of a session: announces the hard pause switched (it changes when the
    // announcement is applied). 1.
    int ToggleHardPauseGame();
    // Every running tick: the automated speed flags take their defaults; when the option
    // "Automated Speed Adjustment" is on and the world time is a multiple of
    // AUTOMATED_SPEED_INTERVAL, the flags the frame rate decides take their reduced value while
    // the rate (updates of the last second x 100 / TIMER_UPDATES_PER_SECOND) is below their
    // threshold.
    static constexpr uint32_t AUTOMATED_SPEED_INTERVAL = 30;
    void CheckAutomatedSpeedOptions();
    // A client's pause is locked by the host's last announcement; the pause was made by a player;
    // when the last pause and the last conversation's end happened (NO_TIME: never).
    uint8_t m_bPauseLocked = 0;
    uint8_t m_bPausedByPlayer = 0;
    uint32_t m_nLastPauseTime = NO_TIME;
    uint32_t m_nLastDialogEndTime = NO_TIME;
    // A new game holds the screen black until its first fade (or a chapter screen): meanwhile
    // no area and no menu is drawn, the loot tables are not published, a creature's pause notice
    // waits, the touch tutorial does not count and nothing pauses. A game's end lets it go.
    uint8_t m_bNewGameHold = 0;
    // A modal panel or pause needs the menus: hidden ones are shown (and counted), shown ones
    // counted while the count is non-zero. Releasing takes one off and hides the menus again.
    void AddModalRequest();
    void ReleaseModalRequest();

    // The container panel: COLS_CONTAINER x ROWS_CONTAINER container slots (buttons 0-5) beside
    // COLS_GROUP x ROWS_GROUP slots of the looter's personal inventory (buttons 10-13), each
    // scrolled by its top row; take-all hands everything to the party leader. The quick-loot bar
    // shows the leader's ground items GROUND_PAGE at a time.
    static constexpr int COLS_CONTAINER = 3;
    static constexpr int ROWS_CONTAINER = 2;
    static constexpr int COLS_GROUP = 2;
    static constexpr int ROWS_GROUP = 2;
    static constexpr int GROUP_ROWS = 8;
    static constexpr int MAX_TOP_GROUP_ROW = 6;
    static constexpr int GROUND_PAGE = 10;
    static constexpr const char* GOLD_ITEM = "MISC07";
    static constexpr uint32_t INVENTORY_FULL_TEXT = 0xF0003B;
    static constexpr uint32_t INVENTORY_FULL_COLOR = 0xFF;
    static constexpr int16_t APPEND_SLOT = 0x7FFF;
    int32_t m_nTopContainerRow = 0;
    int32_t m_nTopGroupRow = 0;
    void OnContainerButtonClick(unsigned int button);
    void TakeAllFromContainer();
    // Moves the item of the pile's slot to the party leader, when it still is the item named.
    void OnGroundButtonClick(int slot, int pileId, const char* itemName);
    void StartGroundItems();
    void StopGroundItems();
    int GetNumContainerRows(int containerId);
    bool ContainerScrollEnabled(int delta);
    void OnContainerScroll(int delta);
    int GetTopContainerItem() const { return m_nTopContainerRow * COLS_CONTAINER; }
    int GetNumGroupRows() const { return GROUP_ROWS; }
    bool GroupScrollEnabled(int delta);
    void OnGroupScroll(int delta);
    int GetTopGroupItem() const { return m_nTopGroupRow * COLS_GROUP; }
    bool GroundScrollEnabled(int delta);
    void OnGroundScroll(int delta);
    int GetTopGroundItem() const;
    // Places the item into the personal inventory of the party member in that portrait slot:
    // merged into the first stack before the first empty slot that takes the whole count (same
    // name and identified flag), else into the first empty slot. The creature slot it went to
    // (the item is then handed over or merged and freed), -1 when nothing took it.
    int PlaceInPersonalInventory(int16_t portrait, CGameSprite& owner, CItem*& item);
    // Scrolls the party rows so that the personal slot shows.
    void ShowGroupSlot(int slot);
    // An item taken out of a container that found no place: back into its slot, else appended,
    // else rescued for the creature (CVanGame::PanicRescueItem).
    void PutBackIntoContainer(int32_t containerId, int16_t slot, CItem*& item, int32_t rescuerId);

    // Conversations: the dialogue menu's opening, the tokens of a party member, the player's
    // steps, the view and area kept from the start.
    void ActivateDialogMenu();
    void SetDialogTokens(CGameSprite* gabber);
    // The game is paused for a pausing conversation (its end, or a cut scene's input mode, runs
    // the clock again).
    uint8_t m_bPausedForDialog = 0;
    uint8_t m_bDialogStepped = 0;
    CPoint m_ptDialogViewPosition;
    CResRef m_dialogAreaResRef;
    static constexpr uint32_t HOSTILE_DIALOG_CUTOFF = 200;
    static constexpr const char* MENU_DIALOG = "WORLD_DIALOG";

    // The death screen: open, and its text (-1 none, set by the script that ends the game).
    static constexpr uint32_t AREA_INPUT_RESTING = 4;
    static constexpr const char* MENU_DEATH = "WORLD_DEATH";
    int32_t m_bDeathOpen = 0;
    int32_t m_nDeathString = -1;
    void StartDeath();
    void StopDeath();
    void OnDeathLoad();
    void OnDeathQuit();
    // Plays the front reaction of m_lDeathSounds (once a world update).
    void HandleDeathReaction();
    // The death-pending flag opens the death screen once no movie start is under way.
    void DeathScreenStep();
    // Leaves the session for the connection screen: the lobby logs out with the reason and
    // starts anew, the connection screen shows that the session ended, the session closes.
    void LeaveSessionToConnection(const char* reason);
    // -- Keyboard, mouse, touch, the pick-party panel and party banter.
    // Key map indices (CVanGame::m_keymap) with a fixed meaning; every index without one readies
    // the named ability of the same name (ReadyNamedAbility).
    static constexpr int KEYMAP_INVENTORY = 0;
    static constexpr int KEYMAP_MULTIPLAYER = 8;
    static constexpr int KEYMAP_ACTIONBAR_FIRST = 9;
    static constexpr int KEYMAP_THIEVING = 15;
    static constexpr int KEYMAP_ACTIONBAR_LAST = 20;
    static constexpr int KEYMAP_EQUIP_MELEE = 21;
    static constexpr int KEYMAP_EQUIP_RANGED = 22;
    static constexpr int KEYMAP_QUICK_LOAD = 23;
    static constexpr int KEYMAP_HIDE_INTERFACE = 24;
    static constexpr int KEYMAP_RIGHT_SIDEBAR = 25;
    static constexpr int KEYMAP_CHAT = 26;
    static constexpr int KEYMAP_POSITION_REPORT = 27;
    static constexpr int KEYMAP_QUICK_SAVE = 28;
    static constexpr int KEYMAP_TOGGLE_AI = 29;
    static constexpr int KEYMAP_LEFT_SIDEBAR = 30;
    static constexpr int KEYMAP_REST = 31;
    static constexpr int KEYMAP_PAUSE = 32;
    static constexpr int KEYMAP_SCROLL_UP = 33;
    static constexpr int KEYMAP_SCROLL_RIGHT = 34;
    static constexpr int KEYMAP_SCROLL_DOWN = 35;
    static constexpr int KEYMAP_SCROLL_LEFT = 36;
    static constexpr int KEYMAP_ZOOM_IN = 37;
    static constexpr int KEYMAP_ZOOM_OUT = 38;
    static constexpr int KEYMAP_QUICK_LOOT = 39;
    static constexpr int KEYMAP_PORTRAIT_FIRST = 55;
    static constexpr int KEYMAP_PORTRAIT_LAST = 60;
    static constexpr int KEYMAP_PAIR_FIRST = 61;
    static constexpr int KEYMAP_PAIR_LAST = 63;
    static constexpr int KEYMAP_FRONT_THREE = 64;
    static constexpr int KEYMAP_BACK_THREE = 65;
    static constexpr int KEYMAP_SELECT_ALL = 66;
    // Entries of the key table: the arrows (left, up, right, down) and keypad 1 to 9.
    static constexpr int KEY_ENTRY_ARROW_FIRST = 41;
    static constexpr int KEY_ENTRY_ARROW_LAST = 44;
    static constexpr int KEY_ENTRY_KEYPAD_FIRST = 49;
    static constexpr int KEY_ENTRY_KEYPAD_LAST = 57;
    // The world takes key commands while the input mode has any of these bits, area input while
    // it has bit INPUT_MODE_AREA_INPUT; the pick-party panel's input mode.
    static constexpr uint32_t INPUT_MODE_WORLD_KEYS = 0x801;
    static constexpr uint32_t INPUT_MODE_AREA_INPUT = 0x1;
    static constexpr unsigned int LEFT_PANEL_AREA_MAP = 1;
    static constexpr unsigned int LEFT_PANEL_OPTIONS = 7;
    static constexpr const char* MENU_HELP = "HELP";
    static constexpr const char* MENU_QUICKLOOT = "WORLD_QUICKLOOT";
    static constexpr const char* MENU_CONTAINER = "WORLD_CONTAINER";
    static constexpr const char* MENU_CONSOLE = "cheatConsole";
    static constexpr const char* MENU_PICKPARTY = "WORLD_PICKPARTY";
    // Switches the visible area's drag selection on or off.
    void OnSelectionButtonClick();
    // The zoom step of the zoom keys and the wheel.
    static constexpr float ZOOM_STEP = 0.05f;
    // The console's "luaEditObjectId" while it edits no object.
    static constexpr int CONSOLE_NO_OBJECT = -1;

    // The first key-map index from first on whose code is key and whose Ctrl flag is the Ctrl
    // state; -1 for none (and always for code 0, a free slot).
    int FindKeyIndex(int32_t key, int first) const;
    // The arrows repeat as the application's default (for text editing) or on every event (for
    // scrolling); the argument is not used.
    void EnableEditKeys(short) override;
    void DisableEditKeys() override;
    // The key press of the world (cut scene: only a breaking Escape; world mode: the key map, then
    // the keys without a binding; other modes: OnDialogKeyDown). A key neither bound nor known
    // drops the rest of its batch, and so does a debug key.
    void BreakCutScene(CVanGame& game, CGameArea& area);
    // The debug command of a Ctrl key while the cheat keys are on (vanscreenworld_debug.cpp);
    // nothing for a key without one, nor without the console's permission.
    void OnDebugKey(int32_t key);
    // A white message-log line without a name.
    void DebugLine(const CString& text);
    // The creature under the pointer becomes a level-18 cleric/mage knowing and holding every
    // "SPWI" and "SPPR" spell of the data (ten copies each, as its slots allow); nothing without
    // one.
    void Cheat_GiveAllSpells();
    // The debug keys' test sequence (0..DEBUG_SEQUENCES - 1) and the one test value the speed,
    // facing and visual-effect keys share.
    static constexpr int DEBUG_SEQUENCES = 12;
    // The text screen the debug key 'c' opens.
    static constexpr const char* DEBUG_TEXT_SCREEN = "DEBUGTXT";
    int16_t m_nDebugSequence = 0;
    uint8_t m_nDebugValue = 0;
    // The spell grant's caster.
    static constexpr uint8_t CLASS_CLERIC_MAGE = 17;
    static constexpr uint32_t KIT_TRUECLASS = 0x4000;
    static constexpr int GRANT_MAGE_LEVELS = 9;
    static constexpr int GRANT_PRIEST_LEVELS = 6;
    static constexpr int GRANT_SLOTS = 10000;
    static constexpr int GRANT_COPIES = 10;
    static constexpr int RESOURCE_TYPE_SPL = 1006;
    void OnKeyCommand(int index, bool actionBar);
    // False for a key that has no meaning without a binding.
    bool OnUnboundKey(int32_t key, bool actionBar);
    void OnEscapeKey();
    // Presses the action bar's shown button of the type (right with Shift for rightWithShift);
    // nothing without the action bar on the menu stack or such a button.
    void PressActionBarButton(bool actionBar, int32_t type, bool rightWithShift);
    // The portrait key of a party position; the pair and triple keys of first and the positions
    // after it (size of them that exist).
    void OnPortraitKey(int position);
    void OnGroupKey(int first, int size);
    // The leader readies each of its spell buttons whose name is the name Lua's
    // findKeyNameById gives index + 1.
    void ReadyNamedAbility(int index);
    // Dialogue and the other modal modes: confirm keys continue, the chat key toggles the chat
    // line, digits pick the reply of that number.
    void OnDialogKeyDown(int count);
    void PickReplyNumber(int number);
    // The key release's commands: quick load and save, hiding the interface, the side bars, the
    // party AI.
    void OnReleaseCommand(int32_t key, uint32_t mode);
    // Loads the quick save when there is one (a session through the options screen); the
    // world clock moves a tick either way.
    void QuickLoad();
    // The zoom of the visible area by delta within its limits; nothing while zooming is off.
    void StepZoom(float delta);
    // The cheat console: opened (focus "luaEditArea", the action bar gives way to "cheatConsole")
    // and closed again; the toggle flips it (not while the interface is hidden).
    void StartCommand();
    void StopCommand();
    void ToggleCheatConsole();
    uint8_t m_bCommandOpen = 0;
    uint8_t m_nConsoleToggle = 0;
    // Ctrl-keys run the debug commands while set (the "Debug Mode" option sets it; a session
    // clears it for a player without the leader permission).
    uint8_t m_bCheatKeys = 0;
    int32_t m_bCapsLockDown = 0;
    int CheckSystemKeyCapsLock() override { return 1; }
    void SetSystemKeyCapsLock(int on) override { m_bCapsLockDown = on != 0 ? 1 : 0; }
    int GetCapsLockKey() override { return m_bCapsLockDown; }
    // The selection kept while the help overlay is up, in its order.
    std::vector<int32_t> m_storedGroup;

    // Events before the menus see them (vanscreenworld_input.cpp): a device reset empties the
    // tile pool; while the world takes area input, touch gestures pan, zoom and click, a window
    // that loses the focus stops edge scrolling and a middle drag pans. True when consumed.
    bool OnEvent(SDL_Event* event) override;
    bool OnWorldEvent(SDL_Event& event);
    // The menus' turn at an event (CKorvanEngine::OnEvent), after which a container panel whose
    // menu they took away is closed as StopContainer closes it. True when a menu took the event.
    bool MenuEvent(SDL_Event* event);
    // Touch gestures of the platform's input layer and the float fields they carry.
    static constexpr uint32_t SDL_PINCH = 0x803;
    static constexpr uint32_t SDL_FLING = 0x808;
    static constexpr size_t GESTURE_FACTOR_OFFSET = 16;
    static constexpr size_t GESTURE_X_OFFSET = 24;
    static constexpr size_t GESTURE_Y_OFFSET = 28;
    int CheckMouseMButton() override { return 1; }
    int CheckMouseWheel() override { return 1; }
    void OnRButtonDblClk(CPoint point) override;
    void OnMButtonDown(CPoint point) override;
    void OnMButtonUp(CPoint point) override;
    void OnMouseWheel(int up, int count, uint32_t step, uint16_t flags) override;
    uint8_t m_bMiddleDragMoved = 0;
    // The last fling, whose velocity the frame update lets run out.
    SDL_Event m_storedTouchEvent{};

    // The pick-party panel (vanscreenworld_pickparty.cpp): the candidates (the members but the
    // protagonist, then the overflow), their count (-1: counted again at the next reset) and the
    // one chosen for removal (-1 none). The list holds as many as there are.
    std::vector<int32_t> m_pickPartyIds;
    int32_t m_nPickPartyCount = -1;
    int32_t m_nPickPartySelectedId = -1;
    // Refills a list marked for it and clears the choice.
    void ResetPickParty();
    void UpdatePickParty();
    int32_t GetPickPartyCharacterId(int index) const;
    CString GetPickPartyPortrait(int index) const;
    void OnPickPartyPortraitButtonClick(int index);
    int IsPickPartyRemoveButtonClickable() const;
    int IsPickPartyDoneButtonClickable() const;
    int32_t GetPickPartyRemoveCharacterId() const { return m_nPickPartySelectedId; }
    // The chosen candidate leaves the party (an action on its machine) and the list.
    void RemoveCharacterFromParty();
    void RemovePickPartyCharacterId(int32_t id);
    void OnPickPartyDoneButtonClick();
    void SwapPortraits(int a, int b);
    int GetSelectedCharacter(int allowNone) override;
    // A click on a party portrait (CVanGame::OnPortraitLClick).
    void OnPortraitLClick(unsigned int portrait) override;

    // Party banter (vanscreenworld_banter.cpp), once a world update each; RANDOM draws its
    // chances (rand() but where a test scripts it).
    static inline int (*RANDOM)() = std::rand;
    void HandleInteraction();
    void HandleAmbiance();
    // Drops the exchange in progress (the world update does when it skips the banter).
    void ClearInteraction();
    void ChooseInteraction(CVanGame& game);
    void ProgressInteraction();
    static constexpr uint32_t AMBIANCE_FREQUENCY = 600;
    static constexpr int AMBIANCE_PROBABILITY = 15;
    // Out of 0x8000: the chance that the last speaker comments again.
    static constexpr int AMBIANCE_REPEAT_CHANCE = 3277;
    int32_t m_nInteractionInitiator = -1;
    int32_t m_nInteractionTarget = -1;
    CString m_interactionType;
    int32_t m_nInteractionState = 0;
    int32_t m_nInteractionDelay = 0;
    uint8_t m_bInteractionForced = 0;
    int32_t m_nLastInteractionInitiator = -1;
    int32_t m_nLastAmbianceSpeaker = -1;

    // -- The world tick's remaining steps (vanscreenworld_tick.cpp), the
    // frame-time graph (vanscreenworld_zoom.cpp).
    // Characters waiting for a place in the party open the pick-party panel while the clock runs
    // (outside a session; the host of one also marks the reform for every machine), once the
    // delay a conversation's end sets (PARTYSIZECHECKDELAY updates) has run out.
    static constexpr int32_t PARTYSIZECHECKDELAY = 6;
    int32_t m_nPickPartyDelay = 0;
    void PickPartyTriggerStep();
    // Time the clock jumped over (m_nSkippedTicks) passes at once for every loaded area, in slot
    // order; the visible area sorts its lists after (world screen updates only), then the weather
    // catches up.
    void TimeCompressionStep(int full);
    // Party interactions, ambiance and death reactions may run only outside cut scenes and their
    // aftermath (nor in the held cut-scene input mode), with the clock running and this screen
    // shown; on other updates the interaction pair is none (-1, -1).
    static constexpr uint32_t INPUT_MODE_CUTSCENE_HOLD = 0x3016E;
    bool InteractionsMayRun() const;
    // A creature's pause notice waits while the screen is black, and while an area shown settles
    // unless the game is paused. Outside cut scenes its text goes to the message log under the
    // creature's name (NOTICE_TEXT_COLOR, the text's sound played), a running game pauses (a
    // refused pause adds the line AUTO_PAUSE_REFUSED) and, with "Auto Pause Center", the view
    // centres on a party member. The notice is used up either way.
    static constexpr uint32_t NOTICE_TEXT_COLOR = 0xBED7D7;
    static constexpr uint32_t AUTO_PAUSE_REFUSED = 0xF00004;
    // The pending chapter of no host start.
    static constexpr uint8_t NO_PENDING_CHAPTER = 255;
    // The frame-time graph a menu item draws (the item's "frameTimes"), at the screen's bottom
    // left: a mark at the last frame's total time, the frame's budget, and bars of the game
    // logic, the drawing and the path search, a pixel a millisecond.
    static void RenderFrameTimes();
};

// Appends line to the log kept in the Lua globals textGlobal (the text) and lengthGlobal (its
// line count), and with toCombatLog to "combatLog". At the line limit ("String Buffer") the
// oldest coloured line goes; a text past CScreenWorld::MESSAGE_LOG_CAP bytes loses lines from
// its start until it fits, and its count falls by one.
void AppendToMessageBox(const CString& textGlobal, const CString& lengthGlobal, const CString& line, int toCombatLog);

struct lua_State;
// Runs a chunk of Lua text protected, leaving nresults values on the stack on success. A chunk that
// does not load is skipped (LUA_OK, no values); a run error is logged and its status returned.
int RunWorldLuaChunk(lua_State* L, const char* chunk, int nresults);
// Calls the Lua global function name (with a text argument when one is given); a missing function
// is skipped, an error logged.
void CallWorldLuaGlobal(lua_State* L, const char* name, const std::string* argument = nullptr);
