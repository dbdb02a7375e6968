// CScreenChapter: the chapter screen. A game screen engine owned by the application object for the whole run.
#pragma once

#include <cstdint>

#include "app/ckorvanengine.h"
#include "core/QuUtil.h"

class CScreenChapter : public CKorvanEngine {
  public:
    CScreenChapter();
    ~CScreenChapter() override;

    // The mixer is (again) ready: the chapter text starts its timing anew.
    void OnMixerInitialize() { m_nTextTicks = 0; }

    // Logic frames since the chapter text started.
    int32_t m_nTextTicks;

    // -- Chapters and text screens in a session.
    // Host: "CHAPTER" becomes the chapter and every machine is told; with a text the world is
    // held in a hard pause and the chapter text shown here.
    void StartChapterMultiplayerHost(uint8_t chapter, const CResRef& text);
    // Host: the world held in a hard pause, every machine told, the text screen shown here (an
    // empty name shows nothing).
    void StartTextScreenMultiplayerHost(const CResRef& text);
    // Makes this the active screen with the chapter text or the text screen.
    void StartChapter(const CResRef& text);
    void StartTextScreen(const CResRef& text);
    // -- Dreams at rest.
    // Advances dream to the first i from dream + 1 up to the "CHAPTER" variable for which the
    // table "DRMTXT<i>" exists; -1 when there is none (or no chapter variable). Dreams travel
    // between machines as one byte: no search goes past MAX_DREAM.
    static void GetNextDreamIndex(int& dream);
    static constexpr int MAX_DREAM = 254;
    // Shows the dream of that table, or, for an empty name, "DRMTXT<n>" of the "DREAM" variable
    // (0 when missing); fromStore marks a rest in a store. 1 when the table exists and is shown.
    int StartDream(uint8_t fromStore, const CString& table);
    uint8_t m_bDreamFromStore = 0;
    // The player finished reading: a client signals the host and waits for its completion;
    // the host waits for every client's signal.
    void OnDoneButtonClick();
    // One step of the wait (run by the screen's update): the host, once every client signalled,
    // ends the hard pause, tells the clients ('t','c') and returns to the world screen; a client
    // returns once the host's completion came.
    void MultiplayerStep();
    void TimerAsynchronousUpdate() override { MultiplayerStep(); }
    CResRef m_text;
    uint8_t m_bShowing = 0;
    uint8_t m_bWaitingForHost = 0; // a client finished and waits for the host
    uint8_t m_bHostCompleted = 0;  // the host's 't','c' came
    uint8_t m_bHostWaiting = 0;    // the host finished and waits for the clients
};
