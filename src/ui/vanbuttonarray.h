// The mouse cursor of the game: which cursor (a sequence of the cursor animations) the
// pointer shows, and whether the game's pointer is visible at all. The application object
// creates the one cursor object at start-up and owns it for the run; the screens and the
// areas choose the cursor through SetCursor. The action bar CVanButtonArray belongs to the game
// session. Main thread only.
#pragma once

#include <cstdint>

#include "core/QuUtil.h"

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
    // Shows a cursor drawn from a named animation resource (CURSOR_CUSTOM) with the given
    // frame. Nothing when neither resource nor frame changed and force is 0.
    void SetCustomCursor(const CResRef& resource, unsigned char force, int frame);
    // Shows the current cursor greyed (on non-zero) or in colour.
    void SetGreyScale(unsigned char on) { m_bGreyScale = on != 0 ? 1 : 0; }

    int32_t m_bVisible;       // 0 hides the game's pointer
    int32_t m_nCurrentCursor; // the cursor number shown
    int32_t m_nCurrentFrame;  // its frame, -1 for the sequence's own
    int32_t m_bInitialized;   // Initialize has run
    CResRef m_customCursor;   // the animation of CURSOR_CUSTOM
    int32_t m_bGreyScale;     // the cursor is shown greyed
};

// The action bar: the buttons under the world view that give orders to the selection. For now
// it holds the selected button and re-applies its state; its buttons and their states arrive
// with the menu system.
class CVanButtonArray {
  public:
    // The selected-button code of no selected button.
    static constexpr int32_t BUTTON_NONE = 100;

    CVanButtonArray() : m_nSelectedButton(BUTTON_NONE) {}

    // Re-applies the bar's current state to its buttons. The bar has no buttons yet, so there
    // is nothing to re-apply.
    void UpdateState() {}

    int32_t m_nSelectedButton;
};
