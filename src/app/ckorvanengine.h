// The base of every game screen: the start engine, the movie engine and all the screens of
// the world, character, inventory and front-end folders. It adds to the engine base the
// selected and picked party member, the hooks the screens override (portraits, left panel,
// containers, items, gold, rest, chat), the standard key tables, input through the Lua
// menu stack and drawing of that stack, and the screen switch that carries the chat line
// over and closes the pop-up menus.
//
// Main thread only. Each screen is constructed once by the application object and lives
// for the run.
#pragma once

#include <cstdint>

#include "app/QuWarp.h"
#include "core/QuUtil.h"
#include "core/strcore.h"

class CKorvanEngine : public CWarp {
  public:
    // The veil that darkens what lies behind a modal menu or an overlay screen: black at alpha
    // 0xB0 (0xAABBGGRR).
    static constexpr uint32_t COLOR_DITHER = 0xB0000000u;
    // The standard click sounds of the interface (wave resources).
    static inline const CResRef RESREF_SOUND_CLICKLEFT{"GAM_09"};
    static inline const CResRef RESREF_SOUND_CLICKRIGHT{"GAM_10"};

    // Records in the full key table and in the small key table.
    static constexpr int FULL_KEYBOARD_KEYS = 98;
    static constexpr int SMALL_KEYBOARD_KEYS = 5;

    CKorvanEngine();
    ~CKorvanEngine() override;

    // Hands the event to the menu stack over the whole interface rectangle; true when a
    // menu consumed it.
    bool OnEvent(SDL_Event* event) override;
    // Draws the menu stack.
    void RenderUI() override;
    // Counts the game session's real time on every second logic frame, then runs the
    // engine timers.
    void TimerUpdate() override;
    // The frame's drawing step of a game screen: while a game is loaded, the session's
    // per-frame step (CVanGame::SynchronousUpdate). Screens that draw call it after drawing.
    void TimerSynchronousUpdate() override;
    void OnLowMemory() override {}
    // Pauses play, only while a game is loaded, the world timer runs, the world screen
    // exists and no cutscene holds the input; otherwise nothing.
    void RequestPause() override;
    // Switches to next: plain pointer, chat line and focus taken from the active screen
    // (which is cancelled) and given to next, the four pop-up menus closed, and the journal
    // menu closed when the game no longer allows it. A null next changes nothing.
    void SelectEngine(CWarp* next) override;

    // The selected party member (portrait order); repaired to 0 when the party shrank
    // below it. The argument is not used here.
    virtual int GetSelectedCharacter(int reason);
    // The picked party member, or -1; repaired to -1 when the party shrank below it.
    virtual int GetPickedCharacter();
    virtual void SetSelectedCharacter(int index) { m_nSelectedCharacter = index; }
    virtual void SetPickedCharacter(int index) { m_nPickedCharacter = index; }
    virtual void OnPortraitLClick(unsigned int portrait) { m_nSelectedCharacter = static_cast<int32_t>(portrait); }
    virtual void OnPortraitLDblClick(unsigned int) {}
    virtual void UpdateContainerStatus(int, short) {}
    virtual void UpdatePersonalItemStatus(int) {}
    virtual void OnRestButtonClick() {}
    virtual void UpdateGroundItems() {}
    // Sets the pointer to shape, unless the game session wants another cursor than the
    // plain pointer: then to the session's cursor.
    virtual void UpdateCursorShape(unsigned char shape);
    // Enables the portraits of the party's members in the panel and disables the others.
    virtual void CheckEnablePortraits(unsigned int panel);
    virtual void CheckEnableLeftPanel() {}
    virtual void EnablePortrait(unsigned int /*panel*/, unsigned int /*portrait*/, int /*enable*/) {}
    // Called on the screen being left, before the switch.
    virtual void CancelEngine() {}
    // Refreshes the portrait of the creature when it is in the party.
    virtual void UpdateCharacterStatus(int creatureId);
    virtual void UpdatePartyGoldStatus() {}
    // The chat edit box's text and focus; the base has no chat line: "" and 0.
    virtual void GetChatEditBoxStatus(CString& text, int& focus);
    virtual void SetChatEditBoxStatus(const CString&, int) {}
    // 1 when the screen plays music of its own; 0 by default.
    virtual int StopMusic() { return 0; }

    // Fill a screen's key table: count flags set to 0, then the first FULL_KEYBOARD_KEYS
    // (or SMALL_KEYBOARD_KEYS) records of keys with the standard keys and repeat settings
    // (a 0 delay or rate takes the application's defaults). keys must hold that many
    // records whatever count is; count only bounds the flags.
    static void SetupFullKeyboardInput(CKeyInfo* keys, int* flags, int count);
    static void SetupSmallKeyboardInput(CKeyInfo* keys, int* flags, int count);

    // The text of the string reference in the application's string table (its sound
    // dropped); empty without the game's application object. The two are the same.
    static CString FetchString(unsigned int strref);
    static CString FetchDialogString(unsigned int strref);

    // The nine buttons of the left panel, 0 to 8: world, area map, journal, inventory,
    // character record, mage and priest spell books, options, multiplayer lobby. A button
    // switches to its screen (handing the selected party member over), or back to the world
    // screen when its screen is already active; the journal is a menu over the world (a
    // screen of its own in the game variant 2). Buttons 9 and above do nothing.
    void OnLeftPanelButtonClick(unsigned int button);
    // The first entry of the game session's key bindings whose key is key and whose Ctrl flag is
    // ctrl; -1 without a game, for key 0 or when none matches.
    static int FindKeyMapEntry(int key, uint8_t ctrl);
    // What the in-game screens do for a key binding entry: 0 to 8 press the left panel's
    // inventory, record, world, journal, area map, mage book, priest book, options and (only in a
    // multiplayer session) lobby buttons, so the key of the screen shown goes back to the world;
    // 31 rests (OnRestButtonClick); 55 to 60 click the portraits. Other entries do nothing.
    void OnKeyMapAction(int entry);
    // The same with the left-panel button the screen gives the entry (-1 for none): a screen may
    // send its own key back to the world.
    void OnKeyMapAction(int entry, int leftPanelButton);
    // Key binding entries the in-game screens answer: the lobby button (multiplayer only), the
    // rest key and the six portrait keys.
    static constexpr int KEY_MULTIPLAYER = 8;
    static constexpr int KEY_REST = 31;
    static constexpr int KEY_FIRST_PORTRAIT = 55;
    static constexpr int KEY_LAST_PORTRAIT = 60;
    // The rest button of the in-game screens: asks the game session whether the party may rest;
    // a refusal pops its reason up ("POPUP_INFO"); otherwise, with "Over Confirm Everything", a
    // confirmation whose button rests (15729567), else the rest at once. Nothing without a game.
    static void RestPartyFromScreen();
    // Runs a chunk of the menus' Lua in protected mode; a failure is logged and its value dropped.
    static void RunMenuChunk(const char* chunk);
    // Plays the interface sound of that wave resource once on mixer channel 5; the mixer
    // owns the voice. Nothing when the sound cannot be played.
    void PlayGUISound(const CResRef& name);

    int32_t m_nSelectedCharacter; // 0
    int32_t m_nPickedCharacter;   // -1
};
