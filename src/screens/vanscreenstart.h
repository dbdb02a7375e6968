// CScreenStart: the start screen, the first screen the player sees, where every game begins
// and ends. The first run plays the logo (and the campaign's intro) and then shows the menu
// "START" of the game data; the menu's buttons call the operations below, which turn a choice
// into the next screen: character creation for a new game, the load screen for a saved game or
// the remembered last save, the connection screen, the options and the program's end. The
// screen also keeps the name of each campaign's newest save in the options ("Last Save ...").
// A game screen engine owned by the application object for the whole run; main thread only.
#pragma once

#include <cstdint>

#include "app/ckorvanengine.h"
#include "core/strcore.h"
#include "video/QuVidFont.h"

class CScreenStart : public CKorvanEngine {
  public:
    // String-table tokens the session-end message fills with the host's and this game's versions.
    static inline const CString TOKEN_SERVERVERSION{"SERVERVERSION"};
    static inline const CString TOKEN_CLIENTVERSION{"CLIENTVERSION"};
    static constexpr int ALLOW_CLIENT_PROTAGONIST = 0;
    static constexpr int WILDMAGE_BUTTON_ON = 1;
    // Engine strings of the screen: the one-time notice, the session-end reasons (reason r of
    // 1..4 is SESSION_END_BASE - r), the plain session-end notice.
    static constexpr uint32_t STRREF_ONE_TIME_POPUP = 15729372;
    static constexpr uint32_t STRREF_SESSION_END_BASE = 15729873;
    static constexpr uint32_t STRREF_SESSION_ENDED = 15729826;
    static constexpr uint32_t STRREF_NONE = 4294967295u;
    // The movies of the front end and the sound of a campaign choice.
    static inline const CResRef MOVIE_LOGO{"LOGO"};
    static inline const CResRef MOVIE_INTRO{"INTRO"};
    static inline const CResRef MOVIE_INTRO_VARIANT1{"INTRO15F"};
    static inline const CResRef MOVIE_ARENA{"cindrelm"};
    static inline const CResRef MOVIE_EXPANSION_VARIANT2{"PEXSEER"};
    // The named campaign preselected under the campaign menu.
    static inline const CString CAMPAIGN_RVX{"RVX"};
    // Set (by the console's LogMessages): the message handler logs every message it is given.
    static inline uint8_t LOG_MESSAGE_HANDLER = 0;
    // The option keys this screen reads and writes.
    static constexpr const char* SECTION_GAME = "Game Options";
    static constexpr const char* SECTION_PROGRAM = "Program Options";
    static constexpr const char* KEY_ONE_TIME_POPUP = "One Time Popup";
    static constexpr const char* KEY_ACTIVE_CAMPAIGN = "Active Campaign";
    static constexpr const char* KEY_NEVER_SHOW_CAMPAIGN_SELECT = "Never Show Nuisance RVX";
    static constexpr int NUM_KEYS = SMALL_KEYBOARD_KEYS;

    CScreenStart();
    ~CScreenStart() override;

    // Every activation: the music leaves its quiet mode; the first activation hides the pointer
    // (the logo plays first) and pushes no menu, later ones show the plain pointer and push
    // "START". Then the game options load and the interface song starts when no song plays
    // (CKorvanQuorin::CheckGUISong).
    void EngineActivated() override;
    // Ends any menu capture and pops "START".
    void EngineDeactivated() override;
    // Served first: the end credits (the chapter screen's text screen "25ecred"), the splash
    // screen. The first update then seeds the random numbers, leaves the pointer hidden, plays
    // "LOGO", under the campaign menu (the Lua global usingRVXStartMenu set) preselects the
    // campaign of "Active Campaign" with its intro queued after the logo, and shows the
    // one-time notice once; the next update pushes "START" (and, under the campaign menu and
    // unless "Never Show Nuisance RVX" is set, "START_CAMPAIGN_SELECT"). Every later update
    // updates the pointer.
    void TimerAsynchronousUpdate() override;
    // After a quit request the program shuts down (CQuorin::ShutDown(-1), which saves the
    // options first); otherwise nothing.
    void TimerSynchronousUpdate() override;
    // Print Screen asks for a screenshot.
    void OnKeyDown(int count) override;
    int CheckMouseMove() override { return 1; }
    int16_t GetNumVirtualKeys() override { return NUM_KEYS; }
    CKeyInfo* GetVirtualKeys() override { return m_pVirtualKeys; }
    int* GetVirtualKeysFlags() override { return m_pVirtualKeysFlags; }
    // The screen's state number: 3 on entry from the start engine, 1 for the single-player
    // part of the menu, 0 after a campaign choice; the Lua menus read and write it.
    int GetEngineState() override { return m_nEngineState; }
    void SetEngineState(int state) { m_nEngineState = state; }

    // -- Campaign choice. playIntro plays the campaign's sound, music and intro movie; each
    // leaves engine state 0.
    // The base campaign: no named campaign, no campaign flags, start areas "STARTARE" (and the
    // start party "KSRPARTY" in variant 2), "Active Campaign" 0.
    void OnLunButtonClick(bool playIntro);
    // The expansion: the "25" flag set, start areas "STARTARE" ("PEXPARTY" in variant 2). The
    // arena flag is cleared only with playIntro; "Active Campaign" stays.
    void OnQmaButtonClick(bool playIntro);
    // The arena campaign: its flag set, start areas "STARTZK" ("ZKRPARTY" in variant 2),
    // "Active Campaign" 1.
    void OnZKRButtonClick(bool playIntro);
    // A named campaign of the campaign table (its intro in the column "INTRO_MOVIE"),
    // "Active Campaign" 2.
    void OnCampaignButtonClick(const char* key, bool playIntro);
    // 3 for a named campaign, 2 for the arena campaign, else 1.
    int GetCampaign() const;
    // Closes "START_CAMPAIGN_SELECT" for good: "Never Show Nuisance RVX" becomes 1.
    void DismissChooseCampaignPopup();

    // -- The remembered last save of the current campaign (its "Last Save" key).
    CString GetLastSaveName() const;
    // Empties the key.
    void ClearSaveGameName();
    // Whether the remembered save still exists.
    bool HasGameToContinue() const;
    // 0 without a remembered save; otherwise opens the load screen in state 0 and loads that
    // save through it (CScreenLoad::LoadGame), and 1.
    int OnContinueGame();

    // -- New games. Each ends menu capture (but the tutorial and party paths), starts a new game
    // (CVanGame::NewGame) and makes character creation (or party creation) active.
    void OnNewGameButtonClick();
    void OnTutorialButtonClick();
    void OnPregenSelectButtonClick();
    void TransitionToPregenSelect();
    void OnCreatePartyButtonClick();
    void OnPreGenerateButtonClick();
    void OnImportCharacterButtonClick();

    // -- The other hand-overs.
    void OnLoadGameButtonClick();
    void OnMultiPlayerButtonClick();
    void OnOptionsButtonClick();
    // With "Over Confirm Everything" set only the menu "QuitMenu" is pushed; otherwise the
    // program ends at the next frame.
    void OnQuitButtonClick();
    void OnFirstQuitButtonClick();
    void OnSinglePlayerButtonClick();
    void OnBackButtonClick() { m_nEngineState = 0; }
    void OnConnectButtonClick() {}
    void OnDeathmatchButtonClick() {}

    // Shows why the last session ended: with a reason the message layer kept, the version
    // tokens are set and TEXT_popup_info becomes STRREF_SESSION_END_BASE - reason (reasons 1 to
    // 4; STRREF_NONE for any other) with "POPUP_INFO" pushed and the reason cleared; without
    // one TEXT_popup_info is STRREF_SESSION_ENDED. The pointer is drawn again either way.
    void ShowSessionTerminatedMessage();
    // The credits run at the next update (the chapter screen's text screen).
    void ReadyEndCredits() { m_bEndCredits = 1; }

    int32_t m_bExitProgram = 0;
    CKeyInfo m_pVirtualKeys[NUM_KEYS];
    int m_pVirtualKeysFlags[NUM_KEYS];
    uint8_t m_bStartMenuPending = 0; // the next update pushes "START"
    int32_t m_nEngineState = 3;
    int32_t m_bFirstActivation = 1; // 1 until the first update
    // A preset host or join asked for: the next update hands over to the connection screen.
    uint8_t m_bPresetStart = 0;
    int32_t m_bEndCredits = 0;
    // Set by a script that leaves for the splash screen through this one: the next update
    // clears it and hands over to the splash screen.
    int32_t m_bStartSplash = 0;
    CVidFont m_fontStoneSml;

  private:
    // Whether the Lua global usingRVXStartMenu is set.
    static bool CampaignMenuCondition();
    // The plain pointer, shown.
    static void ShowPointer();
};
