// CScreenOverWorld: what the in-game screens shown over the world (the world map, the journal and
// the area map) share: every mouse and key query answers yes, the full key table with the three
// key states, and the visible area drawn darkened behind their menus.
#pragma once

#include "app/ckorvanengine.h"

class CVanGame;

class CScreenOverWorld : public CKorvanEngine {
  public:
    // Key-map entries the screens over the world answer: the multiplayer screen, the rest key
    // and the six portrait keys.
    static constexpr int KEY_MULTIPLAYER = 8;
    static constexpr int KEY_REST = 31;
    static constexpr int KEY_FIRST_PORTRAIT = 55;
    static constexpr int KEY_LAST_PORTRAIT = 60;

    CScreenOverWorld();

    int CheckMouseMove() override { return 1; }
    int CheckMouseLButton() override { return 1; }
    int CheckMouseRButton() override { return 1; }
    int CheckMouseWheel() override { return 1; }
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

  protected:
    // The session's per-frame step, then the visible area drawn zoomed and covered with
    // COLOR_DITHER over the whole screen; with wholeScreenView the area's view first gets the
    // whole screen as its viewport. Nothing is drawn without a visible area.
    static void DrawWorldDarkened(bool wholeScreenView);
    // The first entry of the session's key map whose key and Ctrl flag match, -1 for none (and
    // without a session).
    static int KeyMapEntry(const CVanGame* game, int key, bool ctrl);
    // The cursor's button-down flag.
    static void SetCursorPressed(int32_t pressed);

    CKeyInfo m_pVirtualKeys[FULL_KEYBOARD_KEYS];
    int m_pVirtualKeysFlags[FULL_KEYBOARD_KEYS] = {};
    uint8_t m_bCtrlKeyDown = 0;
    uint8_t m_bShiftKeyDown = 0;
    int32_t m_bCapsLockKeyOn = 0;
};
