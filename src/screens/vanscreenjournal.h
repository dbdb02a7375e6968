// CScreenJournal: the journal screen (in the other game variants the journal is a menu over the world screen). A game
// screen engine owned by the application object for the whole run. The menu "JOURNAL" shows the
// session's journal; the screen pauses a single-player game while it is open, keeps the world
// ticking under it, darkens the area behind the menu and routes the screen keys.
#pragma once

#include "app/ckorvanengine.h"

class CScreenJournal : public CKorvanEngine {
  public:
    CScreenJournal();
    ~CScreenJournal() override;

    // Pauses a running single-player game (remembering whether it was paused) and pushes
    // "JOURNAL"; deactivation resumes it only when the journal paused it.
    void EngineActivated() override;
    void EngineDeactivated() override;
    void TimerAsynchronousUpdate() override;
    // The visible area, darkened with COLOR_DITHER; nothing behind the menu without one.
    void TimerSynchronousUpdate() override;
    void OnKeyDown(int count) override;
    void OnLButtonDown(CPoint point) override;
    void OnLButtonUp(CPoint point) override;
    void OnPortraitLClick(unsigned int index) override;
    void OnRestButtonClick() override;
    int CheckMouseMove() override { return 1; }
    int CheckMouseLButton() override { return 1; }
    int CheckMouseRButton() override { return 1; }
    int CheckSystemKeyCtrl() override { return 1; }
    int CheckSystemKeyShift() override { return 1; }
    int CheckSystemKeyCapsLock() override { return 1; }
    void SetSystemKeyCtrl(uint8_t down) override { m_bCtrlKeyDown = down; }
    int GetCtrlKey() override { return m_bCtrlKeyDown; }
    void SetSystemKeyShift(int down) override { m_bShiftKeyDown = static_cast<uint8_t>(down); }
    int GetShiftKey() override { return m_bShiftKeyDown; }
    void SetSystemKeyCapsLock(int on) override { m_bCapsLockKeyOn = on; }
    int GetCapsLockKey() override { return m_bCapsLockKeyOn; }
    int16_t GetNumVirtualKeys() override { return FULL_KEYBOARD_KEYS; }
    CKeyInfo* GetVirtualKeys() override { return m_pVirtualKeys; }
    int* GetVirtualKeysFlags() override { return m_pVirtualKeysFlags; }

    // The left-panel button a key-map slot opens from the journal, -1 for none.
    static int LeftPanelButtonOfKey(int slot);

    // A single-player game was paused already when the journal opened.
    uint8_t m_bWasPaused = 0;

  private:
    CKeyInfo m_pVirtualKeys[FULL_KEYBOARD_KEYS];
    int m_pVirtualKeysFlags[FULL_KEYBOARD_KEYS] = {};
    uint8_t m_bCtrlKeyDown = 0;
    uint8_t m_bShiftKeyDown = 0;
    int32_t m_bCapsLockKeyOn = 0;
};
