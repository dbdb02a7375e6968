/*
 * Draws one icon scaled down into a slot, then up to two numbers over it. RenderIcon drives the
 * rest: ChooseFrame selects the picture in the cell, Fit turns its size into a place in the slot,
 * and Cut limits the drawing to the part of that place inside the clip. The icon is placed from
 * pos, but the numbers are placed from the slot's own corners.
 */
#include "fx/cicon.h"

#include <algorithm>
#include <cstdio>

#include "video/QuVidCell.h"
#include "video/draw.h"

CSize CIcon::ICON_SIZE = CSize(52, 52);
CSize CIcon::FIRST_DIGIT_OFFSET = CSize(2, 2);
CSize CIcon::LAST_DIGIT_OFFSET = CSize(25, 25);

namespace {

constexpr uint32_t DRAW_PLAIN = 0xC002;
constexpr uint32_t DRAW_DISABLED = 0x2C002;
constexpr uint32_t DRAW_INVALID = 0x202C002;
constexpr uint32_t TINT_DISABLED = 0x3C3C3C;
constexpr uint32_t TINT_INVALID = 0xB4B4B4;
constexpr uint32_t DRAW_DIGIT = 2;
constexpr int MARGIN = 4;

// The digit's size on screen: never larger than the frame.
CSize DigitSize(CVidCell& digits) {
    // Measures the frame currently selected, so FrameSet has to come before each call.
    CSize size(0, 0);
    digits.GetCurrentFrameSize(size);
    const int w = std::min(size.cx, static_cast<int32_t>(DrawTransformToScreenW(static_cast<float>(size.cx))));
    const int h = std::min(size.cy, static_cast<int32_t>(DrawTransformToScreenH(static_cast<float>(size.cy))));
    return CSize(w, h);
}

CRect Cut(const CRect& a, const CRect& b) {
    const CRect cut(std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                    std::min(a.bottom, b.bottom));
    // Rectangles that do not overlap would give inverted edges; a default rectangle is returned
    // for them.
    return cut.left < cut.right && cut.top < cut.bottom ? cut : CRect();
}

} // namespace

bool CIcon::ChooseFrame(CVidCell& cell, CSize& size) {
    // Frame 1 exists only in a sequence of two frames or more.
    auto frameOne = [&cell, &size](int sequence) {
        return cell.GetSequenceLength(static_cast<uint16_t>(sequence)) > 1 &&
               cell.GetFrameSize(static_cast<int16_t>(sequence), 1, size);
    };
    cell.FrameSet(1);
    cell.SequenceSet(0);
    size = CSize(-1, -1);
    if (frameOne(0)) return true;
    const int sequences = cell.GetNumberSequences();
    if (sequences == 256) return false;
    for (int sequence = 1; sequence < sequences; ++sequence) {
        if (frameOne(sequence)) {
            cell.SequenceSet(static_cast<uint16_t>(sequence));
            return true;
        }
    }
    // The attempts may have written to size, so a failed search resets it.
    size = CSize(-1, -1);
    return false;
}

void CIcon::Fit(const CSize& slot, CSize& frame, CPoint& offset) {
    const int w = slot.cx - MARGIN;
    const int h = slot.cy - MARGIN;
    // Width is limited first, then height on the already reduced size, so the proportions hold up
    // to rounding and both limits are met. In a 52 x 52 slot the limits are 48: a 64 x 96 frame
    // becomes 48 x 72, then 32 x 48, at offset (10, 2). Smaller frames are not enlarged.
    if (frame.cx > w && frame.cx > 0) {
        frame.cy = frame.cy * w / frame.cx;
        frame.cx = w;
    }
    int top;
    if (frame.cy > h && frame.cy > 0) {
        frame.cx = frame.cx * h / frame.cy;
        frame.cy = h;
        top = 2;
    } else {
        // Adding the margin before halving centres the frame in the whole slot: a height of 24 in
        // a slot of 52 gives 14.
        top = (h - frame.cy + MARGIN) >> 1;
    }
    offset = CPoint((w - frame.cx + MARGIN) >> 1, top);
}

void CIcon::RenderIcon(const CPoint& pos, const CSize& /*size*/, const CRect& slot, const CResRef& icon, uint32_t flags,
                       uint16_t count, int showCount, uint16_t secondCount, int showSecondCount, const CRect& clip,
                       int alpha) {
    if (!icon.IsValid()) return;
    CVidCell cell(icon);
    if (!cell.GetResRef().IsValid() || cell.GetNumberSequences() == 0) return;
    CSize frame;
    if (!ChooseFrame(cell, frame)) return;
    CPoint centre(0, 0);
    cell.GetCurrentCenterPoint(centre);
    CPoint offset;
    Fit(CSize(slot.Width(), slot.Height()), frame, offset);
    const CRect target(pos.x + offset.x, pos.y + offset.y, pos.x + offset.x + frame.cx, pos.y + offset.y + frame.cy);

    uint32_t drawFlags = DRAW_PLAIN;
    // Disabled is tested first, so it wins when both flags are set.
    if ((flags & FLAGS_DISABLED) != 0) {
        cell.SetTintColor(TINT_DISABLED);
        drawFlags = DRAW_DISABLED;
    } else if ((flags & FLAGS_INVALID) != 0) {
        cell.SetTintColor(TINT_INVALID);
        drawFlags = DRAW_INVALID;
    }
    cell.Render3d(target.left + centre.x, target.top + centre.y, Cut(clip, target), target, nullptr, 0, drawFlags,
                  alpha);

    const bool first = count != 0 || showCount != 0;
    const bool second = secondCount != 0 || showSecondCount != 0;
    if (!first && !second) return;
    CVidCell digits(CResRef("NUMBER"));
    if (!digits.GetResRef().IsValid() || digits.GetNumberSequences() == 0) return;
    digits.SequenceSet(0);
    if (first) {
        int x = slot.right - MARGIN;
        unsigned value = count;
        // Digits come out lowest first, so x moves left before each one is drawn: 120 draws 0, 2,
        // 1. The test at the end lets a count of 0 still draw one digit when showCount asks for
        // it.
        do {
            digits.FrameSet(static_cast<uint16_t>(value % 10));
            const CSize digit = DigitSize(digits);
            x -= digit.cx;
            digits.Render3d(x, slot.bottom - (digit.cy + MARGIN), clip, nullptr, 0, DRAW_DIGIT, alpha);
            value /= 10;
        } while (value != 0);
    }
    if (second) {
        // Drawing from the left needs the highest digit first, hence the text. A 16-bit count has
        // at most 5 digits, so 8 characters hold it with its terminator.
        char text[8];
        std::snprintf(text, sizeof(text), "%u", static_cast<unsigned>(secondCount));
        int x = slot.left + MARGIN;
        for (const char* at = text; *at != 0; ++at) {
            digits.FrameSet(static_cast<uint16_t>(*at - '0'));
            const CSize digit = DigitSize(digits);
            digits.Render(x, slot.bottom - (digit.cy + MARGIN), clip, nullptr, 0, DRAW_DIGIT, alpha);
            x += digit.cx;
        }
    }
}
