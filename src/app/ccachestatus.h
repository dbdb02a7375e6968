// The loading-screen object of the game's application object. In this program it never
// draws: while the loading progress bar is up, the application leaves the last drawn frame
// on screen. What remains is the redraw state that the game session and the screens reset
// when a load begins, and the fonts and pictures a loading screen would draw with, which
// stay unbound. One instance, owned by the application object. Main thread only.
#pragma once

#include <cstdint>

#include "video/QuVidCell.h"
#include "video/QuVidFont.h"
#include "video/QuVidMosaic.h"

class CCacheStatus {
  public:
    // How many random pictures the loading screen chooses from (the expansion brings more).
    static uint8_t NUM_RANDOM_SCREENS;

    // Every counter 0; fonts, background and pictures constructed empty.
    CCacheStatus();
    ~CCacheStatus();
    CCacheStatus(const CCacheStatus&) = delete;
    CCacheStatus& operator=(const CCacheStatus&) = delete;

    // Called once from the application object's constructor; nothing to prepare.
    void Init() {}
    // Asks for a full redraw of the loading screen: the redraw counter goes back to 0.
    // Changes nothing visible, whether or not a load is in progress.
    void InvalidateScreen() { m_nRedrawCount = 0; }

    uint32_t m_nRedrawCount;    // frames of the loading screen drawn since the last full redraw
    CVidFont m_fontCaption;     // never bound
    CVidFont m_fontProgress;    // never bound
    CVidFont m_fontHint;        // never bound
    CVidMosaic m_mosBackground; // never bound
    CVidCell m_vcProgressBar;   // never bound
    CVidCell m_vcSpinner;       // never bound
    int32_t m_nProgressShown;   // progress last drawn
    int32_t m_nTargetShown;     // target last drawn
    // The engine the loading screen activates once loading ends (SetProgressBarActivateEngine).
    int32_t m_nActivateEngine;
};
