// CScreenChapter: the chapter screen. A game screen engine owned by the application object for
// the whole run; Lua reaches it as chapterScreen. It shows the full-screen texts between
// stretches of play: the chapter's text at a chapter change, the dream after a rest, the text
// screens scripts start (an epilogue among them, with its pictures) and the scrolling credits.
// It fills the globals the menus "CHAPTER" and "EPILOGUE" read (text_CHAPTERSCROLL and its
// timing, chapterBackground, epilogueImage, and setChapterBackground(n) called), reads each line
// of the text aloud with the string table's sound, changes the music, and decides where play
// goes on when the player closes it. In a multiplayer session every machine shows the same text
// and the host waits until every player closed it.
//
// Main thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "app/ckorvanengine.h"
#include "audio/QuSound.h"
#include "core/QuUtil.h"
#include "core/list_p.h"
#include "video/QuVidFont.h"

class CScreenChapter : public CKorvanEngine {
  public:
    // What is shown, and so which music plays and where closing goes.
    static constexpr int STATE_CHAPTER = 0;
    static constexpr int STATE_DREAM = 1;
    static constexpr int STATE_DREAM_IN_STORE = 2;
    static constexpr int STATE_CREDITS_TO_START = 3;
    static constexpr int STATE_CREDITS_TO_MOVIES = 4;
    static constexpr int STATE_TEXT_SCREEN = 5;
    static constexpr int MAX_CHAPTER = 31;
    // Frames from the activation to the change of music.
    static constexpr int SONG_DELAY_COUNT = 10;
    // Frames an epilogue picture stays before the next one.
    static constexpr int IMAGE_FRAMES = 420;
    // The backgrounds setChapterBackground is given besides a chapter's number.
    static constexpr int BACKGROUND_ARENA = 20;
    static constexpr int BACKGROUND_NUMBERED = 50;
    static constexpr int BACKGROUND_NAMED = 62;
    static constexpr int BACKGROUND_EPILOGUE = 63;
    static constexpr int BACKGROUND_CREDITS = 100;
    // The epilogue's song, and the mixer channels an epilogue silences.
    static constexpr int SONG_EPILOGUE = 83;
    static constexpr int SONG_CREDITS = 82;
    static constexpr int SONG_CREDITS_CAMPAIGN = 74;
    // The credits' text tables.
    static inline const char* const CREDITS_TO_START = "25ecred";
    static inline const char* const CREDITS_TO_MOVIES = "25ecredNORM";
    static inline const char* const CREDITS_FORM = "CHPTXT0";

    CScreenChapter();
    ~CScreenChapter() override;
    CScreenChapter(const CScreenChapter&) = delete;
    CScreenChapter& operator=(const CScreenChapter&) = delete;

    // -- Life cycle, input and the frame.
    // Opening: the plain pointer, the song delay started, the music faded out and a new game's
    // hold of the world screen ended. Closing: the music faded, menu capture ended, "CHAPTER",
    // "EPILOGUE" and "CHAPTER_WAITING_FOR_PROVIDER" popped.
    void EngineActivated() override;
    void EngineDeactivated() override;
    void EngineInitialized() override;
    void EngineGameInit() override;
    int GetEngineState() override { return m_nEngineState; }
    int CheckSystemKeyCtrl() override { return 1; }
    void SetSystemKeyCtrl(uint8_t down) override { m_bCtrlKeyDown = down != 0 ? 1 : 0; }
    int GetCtrlKey() override { return m_bCtrlKeyDown; }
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
    // Return and Escape close the text; Print Screen takes a screenshot.
    void OnKeyDown(int count) override;
    // Every frame: the music once the song delay has run out, the narration's next line when the
    // last one ended, the epilogue pictures in turn, the cursor, and the multiplayer wait.
    void TimerAsynchronousUpdate() override;
    // The session's frame; the text counts as shown from the first one.
    void TimerSynchronousUpdate() override;
    void OnPortraitLClick(unsigned int portrait) override { m_nSelectedCharacter = static_cast<int32_t>(portrait); }
    // Leaving the screen otherwise than by its done button stops the text.
    void CancelEngine() override { StopText(0); }
    int StopMusic() override { return 1; }

    // The mixer is (again) ready: with a text, the scroll and the narration start over.
    void OnMixerInitialize();

    // -- Starting a text. Each prepares the screen and makes it the active one.
    // The chapter of the "CHAPTER" variable (0..31) with the table's text; "CHAPTER" is pushed
    // even when the table gives no text.
    void StartChapter(const CResRef& table);
    // A text screen; "25ecred" and "25ecredNORM" are the credits (both read "25ecred"). The
    // table's default value is its background: a number, an existing picture's name, or "*" and
    // an epilogue picture's name ("EPILOGUE", its song, channels 1, 16 and 17 silenced unless
    // these are the credits). A table without a text shows nothing.
    void StartTextScreen(const CString& table);
    void StartTextScreen(const CResRef& table) { StartTextScreen(table.GetResRefStr()); }
    // A dream: of that table, or of "DRMTXT<n>" for the "DREAM" variable n when the name is
    // empty; fromStore marks a rest in a store. 1 when the table gave a text and it is shown.
    int StartDream(uint8_t fromStore, const CString& table);
    // The credits form ("CHPTXT0"): toStart closes into the start screen, else the movies screen.
    void StartCredits(bool toStart);
    // Advances dream to the first i from dream + 1 up to the "CHAPTER" variable for which the
    // table "DRMTXT<i>" exists; -1 when there is none (or no chapter variable). Dreams travel
    // between machines as one byte: no search goes past MAX_DREAM.
    static void GetNextDreamIndex(int& dream);
    static constexpr int MAX_DREAM = 254;

    // -- Multiplayer.
    // Host: "CHAPTER" becomes the chapter and every machine is told; with a text the world is
    // held in a hard pause and the chapter text shown here.
    void StartChapterMultiplayerHost(uint8_t chapter, const CResRef& text);
    // Host: the world held in a hard pause, every machine told, the text screen shown here (an
    // empty name shows nothing).
    void StartTextScreenMultiplayerHost(const CResRef& text);
    // One step of the wait (run by the screen's update): the host, once every client signalled
    // or the session closed, ends the hard pause, tells the clients ('t','c') and goes on; a
    // client goes on once the host's completion came or the session closed.
    void MultiplayerStep();

    // -- The buttons and the text.
    // The player finished reading: the dream's ability given, the text stopped, and play goes
    // on by the state (the world, the store, the start screen, the movies screen); in a
    // multiplayer session a client signals the host and waits for its completion, the host
    // waits for every client's signal.
    void OnDoneButtonClick();
    int IsDoneButtonClickable() const { return 1; }
    // The scroll, the narration and the pictures from the start.
    void OnReplayButtonClick();
    // 1 when no multiplayer session is open.
    int IsReplayButtonClickable() const;
    // Reads the table's text for the party leader (race and class of the first member, human
    // fighter without one, the party's reputation) with its song and pictures; 0, and no text,
    // when the table gives none.
    int StartText(const CResRef& table);
    // Frees the text and the pictures and stops the narration.
    void StopText(int signal);
    void StopChapter() { StopText(1); }
    void StopCredits() { StopText(1); }
    // Gives the protagonist the dream's special ability and stops the text; nothing at all
    // without a protagonist.
    void StopDream();
    // Publishes the body (entries 1 on, joined by blank lines) and starts its scroll; the
    // narration starts with entry 1.
    void ResetMainPanel();
    // Lua setChapterBackground(n), then ResetMainPanel.
    void SwitchMainPanel(int background);
    void IncCurrentLine() { ++m_nCurrentLine; }

    // Logic frames since the chapter text started.
    int32_t m_nTextTicks = 0;
    CKeyInfo m_pVirtualKeys[SMALL_KEYBOARD_KEYS];
    int m_pVirtualKeysFlags[SMALL_KEYBOARD_KEYS] = {};
    uint8_t m_bCtrlKeyDown = 0;
    int32_t m_nChapter = 0;
    int32_t m_nBackground = 0;
    // The text table shown.
    CResRef m_text;
    std::unique_ptr<CList<unsigned int, unsigned int&>> m_pTextList;
    CTypedPtrList<CPtrList, CResRef*> m_lImages;
    int32_t m_nImageFrames = 0;
    int32_t m_nImageIndex = 0;
    int32_t m_nNarrationIndex = -1;
    int32_t m_nCurrentLine = 1;
    CSound m_narration;
    int32_t m_bTextShown = 0;
    int32_t m_nEngineState = STATE_CHAPTER;
    CResRef m_dreamAbility;
    int32_t m_nSongDelay = -1;
    CVidFont m_fontRiduvi;
    int32_t m_nChapterSong = -1;
    CKorvanEngine* m_pNextEngine = nullptr;
    uint8_t m_bShowing = 0;
    uint8_t m_bDreamFromStore = 0;
    uint8_t m_bWaitingForHost = 0; // a client finished and waits for the host
    uint8_t m_bHostCompleted = 0;  // the host's 't','c' came
    uint8_t m_bHostWaiting = 0;    // the host finished and waits for the clients

  private:
    // The background of a text screen or named dream: the epilogue picture, an existing picture
    // or the number, and the menu it shows in.
    void ShowTextBackground(const CString& background, bool credits);
    void ClearImages();
    // Makes this the active screen, remembering it shows a text.
    void Show();
    // Goes on to m_pNextEngine (the world screen when none is set).
    void GoOn();
};
