// The mouse cursor of the game: which cursor (a sequence of the cursor animations) the
// pointer shows, and whether the game's pointer is visible at all. The application object
// creates the one cursor object at start-up and owns it for the run; the screens and the
// areas choose the cursor through SetCursor. Main thread only.
#pragma once

#include <cstdint>

class CVanCursor {
  public:
    // Numbers with a meaning of their own beside the animation sequences.
    static constexpr int CURSOR_SCROLL = 100;
    static constexpr int CURSOR_TOOLTIP = 101;
    static constexpr int CURSOR_CUSTOM = 102;

    // Visible, showing cursor 0 (the plain pointer), frame -1; nothing loaded.
    CVanCursor();
    ~CVanCursor();
    CVanCursor(const CVanCursor&) = delete;
    CVanCursor& operator=(const CVanCursor&) = delete;

    // Prepares the cursor animations; called once when the engines are initialised.
    // Calling it again changes nothing.
    void Initialize();
    // Shows cursor number with the given frame (-1: the sequence's own). Nothing when
    // neither number nor frame changed and force is 0.
    void SetCursor(int number, unsigned char force, int frame);

    int32_t m_bVisible;       // 0 hides the game's pointer
    int32_t m_nCurrentCursor; // the cursor number shown
    int32_t m_nCurrentFrame;  // its frame, -1 for the sequence's own
    int32_t m_bInitialized;   // Initialize has run
};
