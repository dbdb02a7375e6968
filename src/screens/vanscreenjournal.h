// CScreenJournal: the journal screen (in the other game variants the journal is a menu over the world screen). A game
// screen engine owned by the application object for the whole run. The menu "JOURNAL" shows the
// session's journal; the screen pauses a single-player game while it is open, keeps the world
// ticking under it, darkens the area behind the menu and routes the screen keys.
#pragma once

#include "screens/vanscreenoverworld.h"

class CScreenJournal : public CScreenOverWorld {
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
    // The journal takes no wheel.
    int CheckMouseWheel() override { return 0; }

    // The left-panel button a key-map slot opens from the journal, -1 for none.
    static int LeftPanelButtonOfKey(int slot);

    // A single-player game was paused already when the journal opened.
    uint8_t m_bWasPaused = 0;
};
