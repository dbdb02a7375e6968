// CScreenSave: the save screen, opened from the escape menu (CScreenOptions::SaveGame). It
// lists the saves of the current campaign kind like the load screen (CScreenLoad's slot list:
// gameSaves, "sortSaves()") with one empty record for a new save last, and writes the running
// game into a new numbered folder or in place of a listed one. The engine state given to
// StartSave says what follows a save (STATE_...).
//
// A save is never lost to a new one: the new folder is written whole (the session's temporary
// folder and rename) before a replaced one is deleted, and a name that could leave the save
// folder is refused before anything happens.
//
// A game screen engine owned by the application object for the whole run; main thread only.
#pragma once

#include <cstdint>

#include "app/ckorvanengine.h"
#include "core/strcore.h"
#include "screens/vanscreenload.h"
#include "video/QuVidFont.h"

class CScreenSave : public CKorvanEngine {
  public:
    static constexpr int GAME_SLOTS = 4;
    // What follows a save.
    static constexpr int STATE_RETURN = 0;    // back to the world, the confirmation line shown
    static constexpr int STATE_QUIT = 1;      // to the start screen, the game destroyed
    static constexpr int STATE_STAY = 2;      // nothing: the caller's menu decides
    static constexpr int STATE_THEN_LOAD = 3; // on to the load screen, the game destroyed
    // Engine strings: a name with a forbidden character; the world's confirmation line.
    static constexpr uint32_t STRREF_BAD_NAME = 15729469;
    static constexpr uint32_t STRREF_SAVED = 15729818;
    static constexpr uint32_t COLOR_SAVED = 0x0CFF3F;
    // The arena campaign's chapter text is this engine string and the chapter number.
    static constexpr uint32_t STRREF_ARENA_CHAPTER = 15729857;
    // The characters a save name may not hold.
    static constexpr const char* FORBIDDEN_CHARACTERS = ".?:<>|*/\\\"";

    CScreenSave();
    ~CScreenSave() override;

    // Prepares the screen before its opener makes it active: the state, the list rebuilt, the
    // top slot max(0, count - GAME_SLOTS).
    void StartSave(int state);
    // Rebuilds the records (the saves of the current campaign kind and one new-save record
    // last), m_nMaxSlotNumber (over both kinds, at least CVanGame::SAVESLOT_NUMBER), gameSaves
    // with its "currentGameInfo" (chapter and play time), and runs "sortSaves()".
    void RefreshGameSlots();
    // Whether a typed save name may be used: not empty and none of FORBIDDEN_CHARACTERS nor a
    // control character.
    static bool IsValidSaveName(const CString& name);
    // The folder a save of that name gets in place of record index (the last: a new save):
    // the replaced folder's number, else m_nMaxSlotNumber + 1, "%09d-" and the name, trimmed.
    // Empty for an index outside the list.
    CString SaveFolderName(int index, const CString& name) const;
    // Saves the running game as name in place of record index (the last record: a new save).
    // A refused name shows popupInfo(STRREF_BAD_NAME) and changes nothing; an index outside the
    // list changes nothing. On success a replaced save's old folder is deleted, then the
    // engine state acts; a failed save stays on this screen with the session's reason shown.
    // True when the game was saved.
    bool SaveGame(int index, const CString& name);
    bool SaveGame(int index, const char* name) { return SaveGame(index, CString(name != nullptr ? name : "")); }
    // Deletes the save of record index (not the new-save record) and rebuilds the list.
    bool DeleteGame(int index);
    // States 0, 1 and 3 go back to the options screen; every state frees the records.
    void OnMainCancelButtonClick();
    void StopSave();
    bool IsSaveButtonClickable(int i) const { return i >= 0 && i + m_nTopGameSlot < m_nNumGameSlots; }
    bool IsDeleteButtonClickable(int i) const;

    // The world is paused while the screen is open (not on a multiplayer client); "SAVE" pushed.
    void EngineActivated() override;
    // The world resumes when this screen paused it; "SAVE" popped.
    void EngineDeactivated() override;
    int GetEngineState() override { return m_nEngineState; }
    // The world's update goes on (a paused world still serves its messages); the pointer.
    void TimerAsynchronousUpdate() override;
    // The session's step (a save's pictures are taken here) under the darkened world; after a
    // save in state 1, the game is left for the start screen.
    void TimerSynchronousUpdate() override;
    void OnKeyDown(int count) override;
    int CheckSystemKeyCtrl() override { return 1; }
    void SetSystemKeyCtrl(unsigned char down) override { m_bCtrlKeyDown = down; }
    int GetCtrlKey() override { return m_bCtrlKeyDown; }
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

    int32_t m_bQuitAfterSave = 0;
    CKeyInfo m_pVirtualKeys[FULL_KEYBOARD_KEYS];
    int m_pVirtualKeysFlags[FULL_KEYBOARD_KEYS];
    int32_t m_bShiftKeyDown = 0;
    int32_t m_bCapsLockKeyOn = 0;
    int32_t m_nTopGameSlot = 0;
    int32_t m_nNumGameSlots = 0; // the records and the new-save record
    int32_t m_nEngineState = -1;
    CSaveGameSlots m_aGameSlots;
    int32_t m_nMaxSlotNumber = 0;
    uint8_t m_bCtrlKeyDown = 0;
    CVidFont m_fontRiduvi;
    CVidFont m_fontStoneSml;
    int32_t m_bWorldWasPaused = 0;

  private:
    void FreeSlots();
    // The game is left for the start screen (a save in state 1).
    void QuitToStart();
};
