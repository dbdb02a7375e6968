// CScreenOptions: the engine behind the escape menu "ESC_MENU" and the option panels. The Lua
// menus edit the options themselves; the screen pauses the world while it is open in single
// player, writes the options when it closes, answers the left-panel hotkeys and runs the escape
// menu's three commands: quit to the start menu, save (the save screen) and load (the load
// screen). Opened from the start menu it shows the option panels without a game.
// A game screen engine owned by the application object for the whole run; main thread only.
#pragma once

#include <cstdint>

#include <SDL_keycode.h>

#include "app/ckorvanengine.h"
#include "video/QuVidFont.h"

class CScreenOptions : public CKorvanEngine {
  public:
    // The option panels the screen closes when it closes, in this order.
    static constexpr const char* OPTION_PANELS[] = {"OPTIONS_AUTOPAUSE", "OPTIONS_GRAPHICS",    "OPTIONS_SOUND",
                                                    "OPTIONS_FEEDBACK",  "OPTIONS_KEYBINDINGS", "OPTIONS_LANGUAGE",
                                                    "OPTIONS_GAMEPLAY"};

    CScreenOptions();
    ~CScreenOptions() override;

    // With a visible area and no multiplayer session the world is paused (remembering whether it
    // was already); fonts, pointer, the key map loaded; engine state 0 pushes "ESC_MENU".
    void EngineActivated() override;
    // The world resumes when this screen paused it; the game and program options are written;
    // engine state 0 pops "ESC_MENU"; the option panels are closed.
    void EngineDeactivated() override;
    void EngineInitialized() override { m_nSelectedCharacter = 0; }
    // The screen's state number: 0 for the escape menu; any other leaves "ESC_MENU" alone and
    // turns the hotkeys off.
    int GetEngineState() override { return m_nEngineState; }
    void SetEngineState(int state) { m_nEngineState = state; }
    // The world's update goes on (a paused world still serves its messages); the pointer.
    void TimerAsynchronousUpdate() override;
    // The session's step under the darkened world.
    void TimerSynchronousUpdate() override;
    // Escape returns to the world; Print Screen asks for a screenshot; in engine state 0 any
    // other key runs the left-panel action of the first key-map entry with that key and the
    // same Ctrl state (entry 8, the lobby, only in a session).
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
    int16_t GetNumVirtualKeys() override { return FULL_KEYBOARD_KEYS; }
    CKeyInfo* GetVirtualKeys() override { return m_pVirtualKeys; }
    int* GetVirtualKeysFlags() override { return m_pVirtualKeysFlags; }
    // Party member i becomes the selected character (nothing past the party).
    void OnPortraitLClick(unsigned int portrait) override;
    // A refused rest shows the session's reason; with "Over Confirm Everything" the player is
    // asked first (popup2Button, Vantorix_OnRest); otherwise the party rests at once.
    void OnRestButtonClick() override { RestPartyFromScreen(); }

    // The escape menu's commands.
    // The music stops, the start screen becomes active (its state 3 after a tutorial game, else
    // 0), a session is left, the game destroyed.
    void QuitGame();
    // When the game may be saved, the save screen opens with the state (CScreenSave::STATE_...);
    // otherwise the session's refusal is shown.
    void SaveGame(unsigned int state);
    // The load screen opens (state 2; 3 in a session). Alone, the running game stays under the
    // list as it was, music and all, so that the list's Cancel gives it back (a load ends it then);
    // a session's game is destroyed first, for leaving the list leaves the session.
    void LoadGame();
    // The hotkey action of a key-map entry (see OnKeyDown); other entries do nothing.
    void OnKeymapEntry(int entry);

    CKeyInfo m_pVirtualKeys[FULL_KEYBOARD_KEYS];
    int m_pVirtualKeysFlags[FULL_KEYBOARD_KEYS];
    uint8_t m_bCtrlKeyDown = 0;
    CVidFont m_fontRiduvi;
    CVidFont m_fontStoneSml;
    int32_t m_bWorldWasPaused = 0;
    int32_t m_nEngineState;
};
