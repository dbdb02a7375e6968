// CScreenOverWorld: what the in-game screens shown over the world (the world map, the journal and
// the area map) share: every mouse and key query answers yes, the full key table with the three
// key states, the screen keys of the session's key map, the rest button, and the visible area
// drawn behind their menus.
#pragma once

#include "app/ckorvanengine.h"

class CScreenOverWorld : public CKorvanEngine {
  public:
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

    // A refused rest shows its reason in the information popup; with "Over Confirm Everything"
    // the player is asked first ("popup2Button(...)" running Vantorix_OnRest); otherwise the
    // party rests.
    void OnRestButtonClick() override;

    // Key-map slots the screens answer: the rest key, the six portrait keys and the left-panel
    // button that needs a multiplayer game.
    static constexpr int KEY_REST = 31;
    static constexpr int KEY_FIRST_PORTRAIT = 55;
    static constexpr int KEY_LAST_PORTRAIT = 60;
    static constexpr int KEY_MULTIPLAYER = 8;

  protected:
    // The session's per-frame step, then the visible area drawn zoomed; with darken covered with
    // COLOR_DITHER over the whole screen; with wholeScreenView the area's view first gets the
    // whole screen as its viewport. Nothing is drawn without a visible area.
    static void DrawWorld(bool darken, bool wholeScreenView);
    static void DrawWorldDarkened(bool wholeScreenView) { DrawWorld(true, wholeScreenView); }
    // The first key-map slot bound to the key with the screen's Control state; -1 for none.
    int KeymapSlotOf(int key) const;
    // What a key-map slot does on these screens: the rest key rests, a portrait key clicks that
    // portrait, otherwise the left-panel button (-1 for none; the multiplayer slot only in a
    // multiplayer game) goes to the active engine.
    void OnKeymapSlot(int slot, int leftPanelButton);
    static void SetCursorPressed(int32_t pressed);

    CKeyInfo m_pVirtualKeys[FULL_KEYBOARD_KEYS];
    int m_pVirtualKeysFlags[FULL_KEYBOARD_KEYS] = {};
    uint8_t m_bCtrlKeyDown = 0;
    uint8_t m_bShiftKeyDown = 0;
    int32_t m_bCapsLockKeyOn = 0;
};
