// CScreenLoad: the load screen. It lists the saved games of the current campaign (or, for
// character creation's import, the saves of other campaigns) in the Lua table gameSaves that
// the menu "LOAD" shows and sorts ("sortSaves()"), keeps one slot record per listed save, and
// loads (or hands to character creation) the one chosen. The engine state given to StartLoad
// tells who opened it and where a load or a cancel leads (STATE_...).
//
// The slot list is shared with the save screen (CScreenSave): save folders are named by a
// nine-digit number, "-" and the display name ("000000007-Cellar"); PublishSlots builds the
// records and their Lua tables for both.
//
// A game screen engine owned by the application object for the whole run; main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <SDL_keycode.h>

#include "app/ckorvanengine.h"
#include "core/strcore.h"
#include "game/csavegameslot.h"
#include "video/QuVidFont.h"

class CVanGame;

using CSaveGameSlots = std::vector<std::unique_ptr<CSaveGameSlot>>;

class CScreenLoad : public CKorvanEngine {
  public:
    // Slots visible at once for the index helpers.
    static constexpr int GAME_SLOTS = 4;
    // Who opened the screen.
    static constexpr int STATE_START = 0;   // the start menu, continue
    static constexpr int STATE_LOBBY = 1;   // the multiplayer lobby
    static constexpr int STATE_IN_GAME = 2; // the escape menu, death, save-then-load
    static constexpr int STATE_IN_GAME_MULTIPLAYER = 3;
    static constexpr int STATE_IMPORT_MEMBER = 4;   // creation imports a party member
    static constexpr int STATE_IMPORT_NEW_GAME = 5; // creation imports for a new game
    // Confirmations of the legacy error panel.
    static constexpr uint32_t STRREF_CONFIRM_DELETE = 15729555;
    static constexpr uint32_t STRREF_CONFIRM_REFRESH = 15728879;
    // The entry never listed.
    static inline const CString DEFAULT_SAVE{"default"};
    // The string-table token that reports what a failed load missed.
    static inline const CString TOKEN_MISSING_CONTENT{"MISSING_CONTENT"};

    CScreenLoad();
    ~CScreenLoad() override;

    // Shown while the platform's cloud load is still running.
    static constexpr const char* CLOUD_WAIT_MENU = "CloudSaveUpdateMenu";

    // Prepares the screen before its opener makes it active. With cloud saves on, the folders
    // "home:/save" and "home:/cloudsave" are made and the cloud load started: a finished load
    // brings its saves into the save folders at once, a pending one opens CLOUD_WAIT_MENU. Then
    // the state, the list rebuilt, the top slot max(0, count - GAME_SLOTS).
    void StartLoad(int state);
    // The top slot moved so that the last GAME_SLOTS records show (0 with fewer records).
    void ShowLastSlots();
    // Rebuilds the records and gameSaves from the save folders (states 4 and 5: the saves other
    // campaigns import from, full paths) and runs "sortSaves()". Folders that do not read are
    // left out; "default" is never listed.
    void RefreshGameSlots();
    // Loads the save folder name, or in states 4 and 5 hands it to character creation. 0 when
    // the save does not exist (nothing changes); else 1, also after a failed load, which
    // destroys the half-loaded game, sets MISSING_CONTENT to "unknown" and stays on this screen.
    int LoadGame(const CString& name);
    int LoadGame(const char* name) { return LoadGame(CString(name != nullptr ? name : "")); }
    // The menus' load: only a folder name of the current list is loaded; any other is refused
    // (logged, 0) without looking at the disk.
    int LoadListedGame(const char* name);
    // Deletes the save of record index (0 .. count - 1) and rebuilds the list; any other index,
    // and any save listed for an import (states 4 and 5), changes nothing. True when the save was
    // deleted.
    bool DeleteGame(int index);
    // States 4 and 5: the list is of saves character creation imports from.
    bool IsImporting() const {
        return m_nEngineState == STATE_IMPORT_MEMBER || m_nEngineState == STATE_IMPORT_NEW_GAME;
    }
    // Leaves the screen: state 2 over a game still in hand (the escape menu's load) back to the
    // escape menu over that game, as it was; states 0 and 2 otherwise to the start screen (its
    // state 1), 5 the same with the game destroyed, 4 back to character creation at step 0, 1 and
    // 3 out of the session to the connection screen.
    void OnMainCancelButtonClick();
    // Frees the records and ends menu capture.
    void StopLoad();

    // -- Index helpers over the visible slots (i counts from m_nTopGameSlot).
    bool IsLoadButtonClickable(int i) const { return i >= 0 && i + m_nTopGameSlot < m_nNumGameSlots; }
    bool IsDeleteButtonClickable(int i) const { return IsLoadButtonClickable(i); }
    void OnLoadButtonClick(int i);
    // With m_nErrorState STRREF_CONFIRM_DELETE button 0 deletes m_nConfirmSlot; with
    // STRREF_CONFIRM_REFRESH button 1 rebuilds the list; anything else does nothing.
    void OnErrorButtonClick(int button);
    void SetErrorButtonText(int i, uint32_t strref);
    uint32_t GetErrorButtonText(int i) const;

    // Updates the pointer, starts the interface song when none plays, pushes "LOAD". In state 2
    // over a game in hand that runs, the game is paused while the list is shown.
    void EngineActivated() override;
    // Ends capture and pops "LOAD"; a game this screen paused runs again (after a load, the
    // loaded game).
    void EngineDeactivated() override;
    int GetEngineState() override { return m_nEngineState; }
    // Multiplayer states: players made visible get the full settings; the arbitration lock is
    // set while a session is open (an import gives back a lock it took this way when it ends,
    // picked or cancelled). Then the pointer.
    void TimerAsynchronousUpdate() override;
    // The session's step; with a visible area the world is drawn under a darkening veil.
    void TimerSynchronousUpdate() override;
    void OnKeyDown(int count) override;
    int CheckSystemKeyCtrl() override { return 1; }
    void SetSystemKeyCtrl(unsigned char down) override { m_bCtrlKeyDown = down; }
    int CheckMouseMove() override { return 1; }
    int CheckMouseLButton() override { return 1; }
    int CheckMouseRButton() override { return 1; }
    void OnLButtonDown(CPoint point) override;
    void OnLButtonUp(CPoint point) override;
    void OnRButtonDown(CPoint point) override { OnLButtonDown(point); }
    void OnRButtonUp(CPoint point) override { OnLButtonUp(point); }
    int16_t GetNumVirtualKeys() override { return SMALL_KEYBOARD_KEYS; }
    CKeyInfo* GetVirtualKeys() override { return m_pVirtualKeys; }
    int* GetVirtualKeysFlags() override { return m_pVirtualKeysFlags; }

    // -- The slot list shared with the save screen.
    // Walks names from the last to the first; for every entry but "default" builds its record
    // (BuildGameSlot; importing: the entry is a full path), appends it to slots and its table
    // to the table on top of the Lua stack (1-based). maxNumber, when given, is raised to every
    // listed folder's leading number.
    static void PublishSlots(const CVanGame& game, const std::vector<CString>& names, bool importing,
                             CSaveGameSlots& slots, int32_t* maxNumber);

    CKeyInfo m_pVirtualKeys[SMALL_KEYBOARD_KEYS];
    int m_pVirtualKeysFlags[SMALL_KEYBOARD_KEYS];
    uint8_t m_bCtrlKeyDown = 0;
    int32_t m_nTopGameSlot = 0;
    int32_t m_nNumGameSlots = 0;
    int32_t m_nEngineState = 0;
    CSaveGameSlots m_aGameSlots;
    int32_t m_nConfirmSlot = 0;
    uint32_t m_nErrorState = 0;
    uint32_t m_nErrorButtonText[4] = {};
    CVidFont m_fontRiduvi;
    CVidFont m_fontStoneSml;
    int32_t m_nFilterCampaign = 0;
    int32_t m_nFilterOther = 1;

  private:
    void FreeSlots();
    // The import states leave the screen: a lock this screen took while a save was chosen is
    // released, one held before the screen opened stays.
    void ReleaseImportLock();
    // The load proper, for a folder that exists.
    void LoadExisting(const CString& name);
    // A game loaded for a session (the lobby's load, a multiplayer game's escape menu): the party
    // lobby opens on it, its slots the loaded party's, input allowed under the lock, only this
    // player ready; the clients get the settings (and, in a game under way, their slots' records).
    void StartLoadedGameInLobby(CVanGame& game);
    // Tells the player on screen (and the log) that the save name did not load and why: the
    // text goes to the Lua global TEXT_popup_info and FAILURE_MENU is pushed.
    static void ShowLoadFailure(const CString& name, const CString& why);
    static constexpr const char* FAILURE_MENU = "POPUP_INFO";

    // A single-player game is loaded with a visible area: the one the escape menu opened this
    // screen over, or one a refused load left as it was.
    bool GameInHand() const;
    // The arbitration lock was set by this screen's own update since StartLoad.
    bool m_bLockTaken = false;
    // This screen paused the game it was shown over, and lets it run again when it closes.
    bool m_bPausedWorld = false;
};
