// The fitting of a text into a box done the plain way: every size from the largest down laid
// out in full until one fits. The font module's fitting must give the same sizes, lines and
// records; tests and the text fuzz target compare the two.
#pragma once

#include <algorithm>
#include <cstring>
#include <vector>

#include "video/draw.h"
#include "video/fontcache.h"
#include "video/fontlayout.h"
#include "video/fontlayoutPrivate.h"

namespace plainfit {

// What one fitting produced, in a form that two runs can be compared by. The letters are a copy
// because both wrappers lay out into the shared g_letters, where the next layout overwrites them.
struct CFitResult {
    int height = 0, size = 0, lines = 0, records = 0, firstLineTop = 0, hAlign = 0, vAlign = 0;
    SDL_Rect rect{}, clip{};
    std::vector<LetterRecord> letters;

    bool operator==(const CFitResult& other) const {
        auto sameRect = [](const SDL_Rect& a, const SDL_Rect& b) {
            return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
        };
        // The letter counts are compared here so that the loop below can index both vectors.
        if (height != other.height || size != other.size || lines != other.lines || records != other.records ||
            firstLineTop != other.firstLineTop || hAlign != other.hAlign || vAlign != other.vAlign ||
            !sameRect(rect, other.rect) || !sameRect(clip, other.clip) || letters.size() != other.letters.size())
            return false;
        for (size_t i = 0; i < letters.size(); ++i) {
            const LetterRecord &a = letters[i], &b = other.letters[i];
            if (a.glyph != b.glyph || a.x != b.x || a.source != b.source) return false;
        }
        return true;
    }
};

// The size is used as an index into lineMetrics, so it must be checked before any metrics are
// read.
inline bool HasMetrics(const Font* font, int size) {
    return font != nullptr && font->lineMetrics != nullptr && size >= 1 && size <= FONT_MAX_SIZE;
}

// The arguments as fontWrap takes them; the records are copied out of g_letters.
inline CFitResult PlainWrap(const char* text, SDL_Rect rect, SDL_Rect clip, int hAlign, int vAlign, Font* font,
                            int size, bool indent, bool minimumSize10) {
    CFitResult fit;
    // vAlign carries two values: the line limit in bits 16 to 27 and the alignment in the low 16.
    // 0x00030008 means a limit of 3 lines and flag 0x08.
    const int lineLimit = (vAlign >> 16) & 0xFFF;
    vAlign &= 0xFFFF;
    // This height switches off vertical alignment and height fitting, but not the line limit read
    // above. It must be tested before the transform, which may change the height.
    if (rect.h == 0xFFFFFF) vAlign = 0;
    DrawTransformToScreen(rect, rect);
    DrawTransformToScreen(clip, clip);
    const bool fitWidth = (hAlign & 0x0C) != 0;
    // Flag 0x08 fits to the rectangle and wins if 0x04 is set too; 0x04 alone fits to the clip's
    // extent.
    const int widthToFit = (hAlign & 0x08) ? rect.w : clip.w - clip.x;
    const bool fitHeight = (vAlign & 0x0C) != 0;
    const int heightToFit = (vAlign & 0x08) ? rect.h : clip.h - clip.y;
    // The fit flags are used up here; the result keeps only the remaining alignment bits.
    fit.hAlign = hAlign & ~0x0C;
    fit.vAlign = vAlign & ~0x0C;
    fit.rect = rect;
    fit.clip = clip;

    int chosen = static_cast<int>(DrawTransformToScreenH(static_cast<float>(size)));
    // The minimum raises only the starting size; the search below may still go under 10.
    if (minimumSize10) chosen = std::max(chosen, 10);
    chosen = std::min(chosen, FONT_MAX_SIZE);
    fit.size = chosen;
    if (!HasMetrics(font, chosen)) return fit;
    int lines = 0, records = 0, top = 0;
    if (chosen > 1 && (fitWidth || fitHeight)) {
        // Size 1 is never tested: if nothing larger fits, the loop ends there and 1 is taken as it
        // is.
        for (; chosen > 1; --chosen) {
            const LineMetrics& metrics = font->lineMetrics[chosen];
            lines = wordwrap(g_letters, records, text, rect.w, font, chosen, lineLimit, top, indent);
            const bool widthFits = !fitWidth || fontWidestLine(g_letters, records) <= widthToFit;
            if (fitHeight) {
                // The small deduction lets an exact fit pass despite float rounding: 3 lines of
                // height 20 count as 59.997 against a box of 60.
                const float lineHeight = metrics.ascent - metrics.descent + metrics.lineGap - 0.001f;
                if (lineHeight <= static_cast<float>(heightToFit) &&
                    static_cast<float>(lines) * lineHeight <= static_cast<float>(heightToFit) && widthFits)
                    break;
            } else if (widthFits) {
                break;
            }
        }
    }
    // Needed when no fitting was asked for, or when the search ran down to 1 and g_letters still
    // holds the layout for size 2.
    lines = wordwrap(g_letters, records, text, rect.w, font, chosen, lineLimit, top, indent);
    fit.size = chosen;
    fit.lines = lines;
    fit.records = records;
    fit.firstLineTop = top;
    fit.height = lines * fontLineHeight(font, chosen);
    fit.letters.assign(g_letters, g_letters + records);
    return fit;
}

// The same through fontWrap.
inline CFitResult FontWrap(const char* text, SDL_Rect rect, SDL_Rect clip, int hAlign, int vAlign, Font* font, int size,
                           bool indent, bool minimumSize10) {
    // The fields are seeded with the arguments because fontWrap works on them in place, leaving
    // the adjusted values to compare with PlainWrap's.
    CFitResult fit;
    fit.rect = rect;
    fit.clip = clip;
    fit.hAlign = hAlign;
    fit.vAlign = vAlign;
    fit.size = size;
    fit.height = fontWrap(text, fit.rect, fit.clip, fit.hAlign, fit.vAlign, font, fit.size, g_letters, fit.lines,
                          fit.records, fit.firstLineTop, indent, minimumSize10);
    if (fit.records > 0) fit.letters.assign(g_letters, g_letters + fit.records);
    return fit;
}

} // namespace plainfit
