// The mouse pointer of the whole program and the tooltip that can take its place.
//
// CVanCursor holds four pointer animations: the normal pointers of the frame animation
// "CURSORS" (one sequence per pointer number: even numbers at rest, the next odd number for
// the same pointer while the left button is held), the scroll arrows "CURSARW" shown at the
// edges of the game world, a custom pointer made from any frame animation (a spell's
// targeting icon), and the tooltip. Screens, areas and the menu system choose the pointer by
// number; the video mode draws the animation the cursor has handed to it (CVidMode::
// SetPointer) and the tooltip as its second animation at the pointer.
//
// CVanToolTip is a frame-animation player whose drawing is the menu system's tooltip box
// (uiDrawTooltip), so the video mode draws it like any pointer animation; it also makes the
// hot-key prefix that the action bar's and Lua's tooltips show.
//
// The application creates the one cursor at start-up and owns it for the run; it is
// initialised once the resources are mounted. Main thread only.
#pragma once

#include <cstdint>

#include "audio/QuSound.h"
#include "core/QuUtil.h"
#include "core/base.h"
#include "core/strcore.h"
#include "video/QuVidCell.h"
#include "video/QuVidFont.h"

class CVidPoly;

class CVanToolTip : public CVidCell {
  public:
    // The empty text, an empty font and the sound "PAPER".
    CVanToolTip();
    ~CVanToolTip() override;

    // Draws the box with its text (uiDrawTooltip) at the point: at the pointer when the
    // placement flag is 0, else beside the anchor rectangle (placement 2), kept on the screen.
    // The clip and the other arguments are not used. Always 1.
    int Render(int x, int y, const CRect& clip, CVidPoly* polys, int polyCount, uint32_t flags, int alpha) override;
    // Stops the sound, puts it on mixer channel 5 and plays it.
    void PlaySound();
    // The text becomes the string table's text of reference (nothing for -1 or a reference
    // that cannot be fetched), then text on a new line after it (or text alone when the
    // first part is empty).
    void SetTextRef(const unsigned int& reference, const CString& text);
    // The text becomes text followed directly by the string table's text of reference
    // (nothing added for -1 or a reference that cannot be fetched).
    void SetTextRef(CString text, const unsigned int& reference);
    // The hot-key prefix of a tooltip: key1 and key2 are binding slots of the game session
    // (0xFFFF: none). "" while the session's "Hotkeys On Tooltips" is off (or there is no
    // session). Otherwise the first slot whose key code is bound (not 0 and not 32, the space
    // key) gives the key's SDL name, after the text of engine string 0xF003A3 (or "CTRL-"
    // when it has none) when the binding needs Ctrl; without such a slot the prefix starts
    // as text. A non-empty prefix ends with " : ".
    static CString FormatTooltipPrefix(CString text, unsigned short key1, unsigned short key2);

    CString m_sText;
    CRect m_rAnchor;
    int32_t m_bPlacement; // 0: at the pointer; else beside m_rAnchor
    CVidFont m_cFont;
    CSound m_cSound;
};

class CVanCursor {
  public:
    // Pointer numbers beside the normal pointers 0..46 (even).
    static constexpr int CURSOR_SCROLL = 100;
    static constexpr int CURSOR_TOOLTIP = 101;
    static constexpr int CURSOR_CUSTOM = 102;
    static constexpr int LAST_NORMAL_CURSOR = 46;
    // Tints of the current animation, 0x00BBGGRR, and the video mode's greyscale bits.
    static constexpr uint32_t TINT_GREY = 0xB4B4B4;
    static constexpr uint32_t TINT_NORMAL = 0xFFFFFF;
    static constexpr uint32_t RENDER_GREYSCALE = 0xA0000;
    // The tooltip's mixer channel.
    static constexpr int TOOLTIP_CHANNEL = 5;

    // Disabled, no pointer number (-1), nothing bound.
    CVanCursor();
    ~CVanCursor();
    CVanCursor(const CVanCursor&) = delete;
    CVanCursor& operator=(const CVanCursor&) = delete;

    // Binds "CURSARW" to the scroll arrows and "CURSORS" to the normal pointers (each only
    // when not bound to that name yet; a missing resource leaves the animation without one),
    // then enables the pointer. Called once after the resources are mounted.
    void Initialize();
    // The animation of the current pointer number: the tooltip (101), the custom pointer
    // (102), the scroll arrows (100), else the normal pointers.
    CVidCell* GetCurrentCursor();
    // Chooses the pointer. The current animation is tinted white and the video mode's
    // greyscale bits are cleared; then nothing more when force is 0, the number is the
    // current one and pointerNumber is the video mode's. Otherwise the video mode's tooltip
    // animation is cleared and the animation of the number becomes the pointer (the tooltip,
    // 101, becomes the tooltip animation instead and plays its sound), shown and drawn anew.
    // pointerNumber is the number the video mode draws onto the normal pointers (-1 none).
    void SetCursor(int number, unsigned char force, int pointerNumber);
    // Once a frame: hides the pointer while the cursor is disabled and no modal menu is up;
    // otherwise shows the normal pointer's sequence for the number (plus 1 while the button
    // is down, the frame left where it is), animates the scroll arrows and a flagged custom
    // pointer, and hides the pointer for a number it does not know (an odd number set
    // directly among them). Nothing without a video mode.
    void CursorUpdate();
    // Shows the frame animation name as the pointer (102) with flag and pointerNumber;
    // returns the pointer number shown before. A missing animation binds "NOICON" instead
    // and falls back to pointer 0.
    int SetCustomCursor(const CResRef& name, unsigned char flag, int pointerNumber);
    // Tints the current animation grey (on) or white, setting or clearing the video mode's
    // greyscale bits.
    void SetGreyScale(unsigned char on);
    // The scroll arrows' sequence for the scroll direction: 0 -> 2, 1 -> 1, 2 -> 0, 3 -> 7,
    // 4 -> 6, 5 -> 5, 6 -> 4, any other direction 3.
    void SetScrollArrowDirection();
    static uint16_t ScrollArrowSequence(int direction);
    // Fills the tooltip with the reference's text and text (nothing when the reference is -1
    // and the text is empty) placed at the pointer, and asks the game session for the tooltip
    // pointer (101) unless the interface is a touch one or the tooltip text is empty.
    void SetToolTip(const unsigned int& reference, const CString& text);
    // The same with the hot-key prefix of the two binding slots before the reference's text;
    // nothing for reference -1.
    void SetToolTip(const unsigned int& reference, unsigned short key1, unsigned short key2, CString text);

    int32_t m_bVisible;        // the enabled flag: 0 hides the pointer unless a modal menu is up
    CVidCell m_cVidCell;       // the normal pointers, "CURSORS"
    CVidCell m_cVidCellScroll; // the scroll arrows, "CURSARW"
    CVidCell m_cVidCellCustom; // the custom pointer
    CVanToolTip m_cToolTip;
    int32_t m_nCurrentCursor;   // -1 until the first SetCursor
    int32_t m_nScrollDirection; // set by the area's mouse handling
    int32_t m_bButtonDown;      // the left button is held
    uint8_t m_nCustomFlag;      // the flag of the last custom pointer
};
