// CIcon: an item, spell or ability icon drawn fitted into a slot of the interface, tinted when
// it is disabled or not valid, with up to two numbers in the digits of "NUMBER" at the slot's
// bottom corners. Keeps nothing between calls; needs only the video layer. Main thread only.
#pragma once

#include <cstdint>

#include "core/QuUtil.h"
#include "core/base.h"

class CVidCell;

class CIcon {
  public:
    static constexpr uint32_t FLAGS_DISABLED = 1;
    static constexpr uint32_t FLAGS_INVALID = 2;
    static constexpr int DIGIT_WIDTH = 5;
    static CSize ICON_SIZE;
    static CSize FIRST_DIGIT_OFFSET;
    static CSize LAST_DIGIT_OFFSET;

    // The frame an icon draws: frame 1 of sequence 0, else frame 1 of the first later sequence
    // that has it (none is tried past sequence 0 when the resource reports 256 sequences).
    // Leaves the cell on it and gives its size; false when no sequence has the frame.
    static bool ChooseFrame(CVidCell& cell, CSize& size);
    // The frame's size fitted into the slot (4-pixel margins) and its place within the slot as
    // the offset of its top-left corner from the slot's.
    static void Fit(const CSize& slot, CSize& frame, CPoint& offset);

    // Draws the icon's frame fitted into slot at pos, clipped to clip (nothing for an empty name
    // or a missing resource); count right-aligned at the bottom right when non-zero or
    // showCount, secondCount from the bottom left when non-zero or showSecondCount (a missing
    // "NUMBER" draws no numbers). alpha -1 is opaque. size is not used.
    static void RenderIcon(const CPoint& pos, const CSize& size, const CRect& slot, const CResRef& icon, uint32_t flags,
                           uint16_t count, int showCount, uint16_t secondCount, int showSecondCount, const CRect& clip,
                           int alpha);
};
