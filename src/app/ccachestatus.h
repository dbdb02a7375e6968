// The loading-screen object of the game's application object. In this program it never
// draws: while the loading progress bar is up, the application leaves the last drawn frame
// on screen. What remains is the redraw state that the game session and the screens reset
// when a load begins. One instance, owned by the application object. Main thread only.
#pragma once

#include <cstdint>

class CCacheStatus {
  public:
    // Every counter 0.
    CCacheStatus();
    ~CCacheStatus();
    CCacheStatus(const CCacheStatus&) = delete;
    CCacheStatus& operator=(const CCacheStatus&) = delete;

    // Called once from the application object's constructor; nothing to prepare.
    void Init() {}
    // Asks for a full redraw of the loading screen: the redraw counter goes back to 0.
    void InvalidateScreen() { m_nRedrawCount = 0; }

    uint32_t m_nRedrawCount; // frames of the loading screen drawn since the last full redraw
    // The engine the loading screen activates once loading ends (SetProgressBarActivateEngine).
    int32_t m_nActivateEngine;
};
