// Drawing of laid-out text: alignment, vertical centring on the visible glyphs, drop shadow,
// background frame, colour commands, fading at the clip's edges, the text cursor and the
// selection highlight; and the edit-field questions (character under a click, cursor one line
// up or down). Letters are drawn one textured quad at a time from the glyph atlas sheets.
#include <algorithm>
#include <cmath>

#include "ui/uislicedrect.h"
#include "video/draw.h"
#include "video/font.h"
#include "video/fontcache.h"
#include "video/fontlayout.h"
#include "video/fontlayoutPrivate.h"

// Colours are 0xAABBGGRR, so this is an opaque red, and the highlight below is a darker red with
// alpha 160.
uint32_t g_cursorColor = 0xFF1010FF;
uint32_t g_highlightColor = 0xA00000A0;
TextLine g_textLine[TEXT_MAX_LINES];
// The number of valid entries in g_textLine. prepareLineBuffer refills both, so what they hold
// belongs to the latest text laid out for cursor movement.
int g_qtyLines = 0;

namespace {

// The sliced frame style and alpha behind framed text.
constexpr int FRAME_STYLE = 1;
constexpr int FRAME_ALPHA = 150;
constexpr int FRAME_MARGIN = 8;
constexpr uint32_t BLACK = 0xFF000000;

// Pens of the last line-buffer layout, one per record.
int32_t s_penAfter[FONT_MAX_LETTERS];

uint32_t CurrentColour() {
    // The colour is read by setting another one, which returns the old value, and putting it back
    // at once.
    const uint32_t current = color(0);
    color(current);
    return current;
}

uint32_t WithAlpha(uint32_t colour, int alpha) {
    return (colour & 0x00FFFFFF) | (static_cast<uint32_t>(alpha & 0xFF) << 24);
}

bool HasMetrics(const Font* font, int size) {
    return font != nullptr && font->lineMetrics != nullptr && size >= 1 && size <= FONT_MAX_SIZE;
}

// The vertical offset of the text in its box by the alignment (screen pixels).
int VerticalOffset(const Font* font, int size, int vAlign, int boxHeight, int textHeight, int firstLineTop) {
    const LineMetrics& metrics = font->lineMetrics[size];
    switch (vAlign) {
    case 0:
        return static_cast<int>(std::ceil(metrics.lineGap));
    case 1:
        return boxHeight - textHeight;
    case 2:
        // Centres what is visible: the first line counts with firstLineTop instead of its full
        // height. With a box of 100, one line of 20, firstLineTop 12 and ascent 15, the result is
        // ((100 - 12) >> 1) + 12 - 15 = 41. That puts the baseline at 56 and the visible part at
        // 44..56.
        return ((boxHeight - (textHeight - fontLineHeight(font, size) + firstLineTop)) >> 1) + firstLineTop -
               static_cast<int>(std::ceil(metrics.ascent));
    default:
        return 0;
    }
}

int LineLeft(int x, int width, int lineWidth, int hAlign) {
    // For x = 10, a box 200 wide and a line of 80, the line starts at 130 for alignment 1, at 70
    // for alignment 2 and at 10 otherwise.
    switch (hAlign) {
    case 1:
        return x + width - lineWidth;
    case 2:
        return x + (width - lineWidth) / 2;
    default:
        return x;
    }
}

} // namespace

void setTextCursorColor(uint32_t colour) { g_cursorColor = colour; }
void setTextHighlightColor(uint32_t colour) { g_highlightColor = colour; }

int fontGetOverflowAlpha(int top, int bottom, const SDL_Rect& clip, int alpha) {
    const int clipTop = clip.y;
    const int clipBottom = clip.y + clip.h;
    int overflow;
    // When the line crosses both edges, the part below the clip decides. Text wholly inside keeps
    // its alpha.
    if (top < clipTop)
        overflow = bottom > clipBottom ? bottom - clipBottom : clipTop - top;
    else if (bottom > clipBottom)
        overflow = bottom - clipBottom;
    else
        return alpha;
    if (bottom <= top) return 0;
    // Alpha falls with the share of the line outside the clip: 5 of 20 pixels outside turn 200
    // into 150. A line further out than its own height would go negative and gets 0.
    const int faded =
        static_cast<int>(static_cast<float>(alpha) * (1.0f - static_cast<float>(overflow) / (bottom - top)));
    return faded < 0 || faded > 255 ? 0 : faded;
}

void drawLetter(Font* font, const GlyphEntry* map, const LetterRecord& letter, int x, int baseline,
                const SDL_Rect& clip) {
    // Line records carry a negative glyph index, and glyphs with nothing to draw never reach a
    // sheet, so both end before anything is bound. Slot 0 would switch texturing off and draw a
    // solid box.
    if (font == nullptr || map == nullptr || letter.glyph < 0 || letter.glyph >= font->info.numGlyphs) return;
    const GlyphEntry& entry = map[letter.glyph];
    if (!entry.inSheet || entry.sheet < 0 || entry.sheet >= FONT_MAX_SHEETS) return;
    const FontSheet& sheet = font->sheets[entry.sheet];
    if (sheet.texture <= 0) return;
    bindtexture(sheet.texture);
    // The font's blending is set between push and pop, so that it does not stay on for the flat
    // highlight boxes. The colour is left to the caller.
    drawpushstate();
    setfontdrawstate();
    // The glyph's offsets lead from the pen to the bitmap's corner. With x 100, letter.x 20 and
    // xoff 1 the quad starts at 121; with baseline 50 and yoff -12 its top is at 38.
    quad(x + letter.x + entry.xoff, baseline + entry.yoff, entry.x, entry.y, entry.w, entry.h, 0.0f, 0.0f, sheet.width,
         sheet.height, &clip);
    drawpopstate();
}

void drawLetters(int x, int y, int width, const SDL_Rect& clip, int recordCount, int hAlign, Font* font, int size,
                 int cursorPos, int cursorChar, int highlightStart, int highlightEnd, bool commands, bool indent) {
    if (!HasMetrics(font, size)) return;
    // This is the font's own map, the one fontAddGlyph fills, so glyphs added during the loop show
    // up in it without fetching it again.
    GlyphEntry* map = fontGetGlyphMap(font, size);
    if (map == nullptr) return;
    recordCount = std::min(recordCount, FONT_MAX_LETTERS);
    const LineMetrics& metrics = font->lineMetrics[size];
    const int lineHeight = fontLineHeight(font, size);
    const int ascent = static_cast<int>(std::lround(metrics.ascent));
    const int textHeight = static_cast<int>(std::ceil(metrics.ascent - metrics.descent));

    LetterRecord cursorLetter = {0, 0, nullptr};
    if (cursorPos >= 0) {
        // The cursor glyph is made drawable before the loop. Its record has x = 0, so the pen
        // passed to drawCursorAt alone decides where it stands.
        fontAddGlyph(font, cursorChar, size);
        cursorLetter.glyph = fontGetGlyphIndex(font, cursorChar);
    }

    const uint32_t base = CurrentColour();
    uint32_t running = base;
    int line = -1;
    int lineTop = 0, lineLeft = 0, lineWidth = 0;
    auto drawCursorAt = [&](int penX) {
        const uint32_t previous = color(g_cursorColor);
        drawLetter(font, map, cursorLetter, penX, lineTop + ascent, clip);
        color(previous);
    };

    int skip = 0;
    // Record 0 is skipped and the first line's record is 1, so character n of the text is record n
    // + 2. Hence the comparisons of cursorPos with i - 2.
    for (int i = 1; i < recordCount; ++i) {
        const LetterRecord& record = g_letters[i];
        if (record.glyph == LETTER_LINE) {
            // A line record also takes the position of the character the line was broken at, so a
            // cursor there belongs at the end of the line before. This must happen before line,
            // lineTop and lineLeft move on.
            if (cursorPos >= 0 && cursorPos == i - 2 && line >= 0) drawCursorAt(lineLeft + lineWidth);
            line++;
            lineTop = y + line * lineHeight;
            lineWidth = record.x;
            lineLeft = LineLeft(x, width, lineWidth, hAlign);
            if (indent && line > 0) lineLeft += FONT_HANGING_INDENT;
            skip = 0;
            continue;
        }
        if (record.glyph < 0) continue;

        // Unlike cursorPos, the highlight bounds are compared with record indices, and both ends
        // are included.
        const bool highlighted = highlightStart >= 0 && i >= highlightStart && i <= highlightEnd;
        if (highlighted) {
            // Up to the next letter, so that a selection has no gaps.
            const bool nextOnLine = i + 1 < recordCount && g_letters[i + 1].glyph >= 0;
            const int right = nextOnLine ? g_letters[i + 1].x : lineWidth;
            if (right > record.x) {
                const SDL_Rect box = {lineLeft + record.x, lineTop, right - record.x, lineHeight};
                // Slot 0 gives a flat fill. The box is stamped before the letter so that the
                // letter lies on top of it.
                bindtexture(0);
                const uint32_t previous = color(g_highlightColor);
                stamp(box, clip);
                color(previous);
            }
        }

        if (skip > 0) {
            // The characters of a colour command are not drawn, but they still pass through the
            // highlight and cursor steps, since they occupy positions in the text.
            skip--;
        } else if (const int length = fontCommandLength(record.source, recordCount - 1 - i); length > 0) {
            // With commands off, as for the shadow, the command is still skipped but the colour
            // stays as it is. The two-character form returns to the starting colour for '-' or
            // picks a coded one; the longer form replaces red, green and blue and keeps the
            // current alpha.
            if (commands) {
                if (length == 2)
                    running = record.source[1] == '-'
                                  ? base
                                  : fontGetColorCommand(static_cast<unsigned char>(record.source[1]));
                else
                    running = (running & 0xFF000000) | (fontParseHexColour(record.source + 3) & 0x00FFFFFF);
            }
            skip = length - 1;
        } else {
            const char* source = record.source;
            const int codepoint = source != nullptr ? DecodeUTF8Char(source) : 0;
            // The glyph must be in a sheet before drawLetter, which ignores entries without a
            // bitmap.
            if (fontAddGlyph(font, codepoint, size) != nullptr) {
                const int alpha =
                    fontGetOverflowAlpha(lineTop, lineTop + textHeight, clip, static_cast<int>(running >> 24));
                // The faded alpha goes into the colour set here and not into running, so fading on
                // one line does not carry over to the next. Highlighted letters are opaque black
                // whatever the commands say.
                color(highlighted ? BLACK : WithAlpha(running, alpha));
                drawLetter(font, map, record, lineLeft, lineTop + ascent, clip);
            }
        }
        if (cursorPos >= 0 && cursorPos == i - 2) drawCursorAt(lineLeft + record.x);
    }
    // No record follows the last character, so a cursor behind the text is drawn after the loop.
    // With two letters on one line recordCount is 4 and this is position 2.
    if (cursorPos >= 0 && cursorPos == recordCount - 2 && line >= 0) drawCursorAt(lineLeft + lineWidth);
    color(base);
}

int fontDraw(const char* text, SDL_Rect& rect, const SDL_Rect& clip, int hAlign, int vAlign, Font* font, int cursorPos,
             int cursorChar, int highlightStart, int highlightEnd, bool shadow, int size, bool frame, bool indent,
             bool minimumSize10) {
    SDL_Rect screenClip = clip;
    int lineCount = 0, recordCount = 0, firstLineTop = 0;
    // The layout fills g_letters, which drawLetters reads, so no other text may be laid out
    // between this call and the last drawing pass.
    const int textHeight = fontWrap(text, rect, screenClip, hAlign, vAlign, font, size, g_letters, lineCount,
                                    recordCount, firstLineTop, indent, minimumSize10);
    if (!HasMetrics(font, size)) return 0;
    const int offset = VerticalOffset(font, size, vAlign, rect.h, textHeight, firstLineTop);

    DrawOrtho11Begin();
    if (frame) {
        const int widest = fontWidestLine(g_letters, recordCount);
        // The frame is centred in the rectangle whatever hAlign is. With rect.x 0, a width of 300
        // and a widest line of 100, it starts at 150 - 50 - 8 = 92 and is 116 wide.
        const SDL_Rect box = {rect.x + rect.w / 2 - widest / 2 - FRAME_MARGIN, rect.y + offset - FRAME_MARGIN,
                              widest + 2 * FRAME_MARGIN, textHeight + 2 * FRAME_MARGIN};
        const uint32_t previous = color(BLACK);
        uiDrawSlicedRect(FRAME_STYLE, box, FRAME_ALPHA, box);
        color(previous);
    }
    if (shadow) {
        // Setting 0 fetches the old colour, whose alpha is then combined with black, so the shadow
        // is as transparent as the text. The copies shifted by 2 and then 1 pixels are drawn first
        // and end up beneath it.
        const uint32_t previous = color(0);
        color(previous & 0xFF000000);
        for (int step = 2; step >= 1; --step)
            drawLetters(rect.x + step, rect.y + offset + step, rect.w, screenClip, recordCount, hAlign, font, size,
                        cursorPos, cursorChar, highlightStart, highlightEnd, false, indent);
        color(previous);
    }
    drawLetters(rect.x, rect.y + offset, rect.w, screenClip, recordCount, hAlign, font, size, cursorPos, cursorChar,
                highlightStart, highlightEnd, true, indent);
    DrawOrtho11End();
    return static_cast<int>(DrawTransformFromScreenH(static_cast<float>(textHeight + offset)));
}

// ---------------------------------------------------------------------------------------
// Edit fields

int fontGetCursorPos(const char* text, const SDL_Rect& rect, SDL_Rect& clip, int hAlign, int vAlign, Font* font,
                     int size, int x, int y, bool indent) {
    if (text == nullptr) return 0;
    SDL_Rect box = rect;
    int lineCount = 0, recordCount = 0, firstLineTop = 0;
    const int textHeight = fontWrap(text, box, clip, hAlign, vAlign, font, size, g_letters, lineCount, recordCount,
                                    firstLineTop, indent, false);
    if (!HasMetrics(font, size) || recordCount < 2) return 0;
    const int lineHeight = fontLineHeight(font, size);
    const int top = box.y + VerticalOffset(font, size, vAlign, box.h, textHeight, firstLineTop);
    const float clickX = static_cast<float>(x), clickY = static_cast<float>(y);
    // The click is in virtual pixels while the layout is in screen pixels, so layout positions are
    // converted before each comparison.
    auto virtualY = [](int screen) { return DrawTransformFromScreenH(static_cast<float>(screen)); };
    auto virtualX = [](int screen) { return DrawTransformFromScreenW(static_cast<float>(screen)); };

    int line = -1, lineTop = 0, lineLeft = 0, lineWidth = 0;
    for (int i = 1; i < recordCount; ++i) {
        const LetterRecord& record = g_letters[i];
        const int position = i - 2;
        if (record.glyph == LETTER_LINE) {
            const int nextTop = top + (line + 1) * lineHeight;
            // The click was on the line that ends here but right of its letters, so the cursor
            // goes to the line's end.
            if (line >= 0 && virtualY(nextTop) > clickY) return position;
            line++;
            lineTop = nextTop;
            lineWidth = record.x;
            lineLeft = LineLeft(box.x, box.w, lineWidth, hAlign);
            continue;
        }
        if (virtualY(lineTop) > clickY) return 0;
        if (clickY > virtualY(lineTop + lineHeight)) continue;
        // The first letter starting right of the click gives the position. With pens at 0, 10 and
        // 20 from the left edge and a click at 12, the result is 2, just behind the letter that
        // was hit.
        if (virtualX(lineLeft + record.x) > clickX) return position;
    }
    // recordCount - 3 is the last character, and a click at or beyond the line's end moves one
    // further. The text "ab" gives 1 or 2; an empty text would give -1, which the clamp below
    // turns into 0.
    const int last = recordCount - 3 + (virtualX(lineLeft + lineWidth) <= clickX ? 1 : 0);
    return std::max(0, last);
}

void prepareLineBuffer(const char* text, int width, Font* font, int size, int lineLimit) {
    g_qtyLines = 0;
    int recordCount = 0, firstLineTop = 0;
    fontLayOut(g_letters, recordCount, text, width, font, size, lineLimit, firstLineTop, false, s_penAfter);
    TextLine* current = nullptr;
    int lastPen = 0;
    for (int i = 1; i < recordCount; ++i) {
        if (g_letters[i].glyph == LETTER_LINE) {
            // Nothing separates a line broken in front of a wide character from the next one.
            if (current != nullptr && s_penAfter[i] == FONT_LINE_BROKEN_BEFORE_WIDE && current->count > 0)
                current->count--;
            if (g_qtyLines == TEXT_MAX_LINES) return;
            current = &g_textLine[g_qtyLines++];
            current->count = 0;
            lastPen = 0;
            continue;
        }
        if (current == nullptr) continue;
        lastPen = s_penAfter[i];
        // The count goes on past the buffer so that text positions stay right; only the pens of
        // the surplus letters are dropped.
        if (current->count < TEXT_MAX_LINE_LETTERS) current->pen[current->count] = lastPen;
        current->count++;
    }
    // The last line also holds the position at the end of the text.
    if (current != nullptr) {
        // The end position repeats the last pen: letters ending at 7 and 15 are stored as 7, 15,
        // 15 with a count of 3.
        if (current->count < TEXT_MAX_LINE_LETTERS) current->pen[current->count] = lastPen;
        current->count++;
    }
}

namespace {

// The pen after letter j of line k, read as the last pen kept for letters past the buffer.
int PenAfter(int line, int letter) {
    const TextLine& text = g_textLine[line];
    const int kept = std::min(text.count, TEXT_MAX_LINE_LETTERS);
    if (kept == 0) return 0;
    return text.pen[std::clamp(letter, 0, kept - 1)];
}

// Lays the text out for cursor movement and fills the line starts; false when there is no
// line to move between.
bool PrepareCursorLines(const char* text, const SDL_Rect& rect, const SDL_Rect& clip, int hAlign, int vAlign,
                        Font* font, int size, int* starts) {
    // The line limit travels in bits 16 to 27 of the vertical alignment: 0x00050001 carries a
    // limit of 5.
    const int lineLimit = (vAlign >> 16) & 0xFFF;
    SDL_Rect box = rect, clipBox = clip;
    int lineCount = 0, recordCount = 0, firstLineTop = 0;
    fontWrap(text, box, clipBox, hAlign, vAlign, font, size, g_letters, lineCount, recordCount, firstLineTop, false,
             false);
    // The text is laid out a second time because this call is the one that records the pen after
    // each letter. It uses the box width left by fontWrap and overwrites g_letters.
    prepareLineBuffer(text, box.w, font, size, lineLimit);
    if (g_qtyLines == 0) return false;
    starts[0] = 0;
    for (int k = 1; k < g_qtyLines; ++k)
        starts[k] = starts[k - 1] + g_textLine[k - 1].count + 1;
    return true;
}

// The line holding the cursor, or -1 past the recorded lines.
int LineOfCursor(const int* starts, int cursor) {
    for (int k = 0; k < g_qtyLines; ++k) {
        if (starts[k] + g_textLine[k].count >= cursor) return k;
    }
    return -1;
}

} // namespace

int fontGetCursorPosAbove(const char* text, const SDL_Rect& rect, const SDL_Rect& clip, int hAlign, int vAlign,
                          Font* font, int size, int cursor) {
    int starts[TEXT_MAX_LINES];
    if (text == nullptr || !PrepareCursorLines(text, rect, clip, hAlign, vAlign, font, size, starts)) return cursor;
    if (cursor <= g_textLine[0].count) return cursor;
    const int k = LineOfCursor(starts, cursor);
    if (k <= 0) return cursor;
    if (cursor == starts[k]) return starts[k - 1];
    // The target is the pen behind the letter before the cursor, measured from the line's start.
    // The alignment of the lines therefore plays no part in the move.
    const int target = PenAfter(k, cursor - starts[k] - 1);
    const int above = k - 1;
    for (int j = 0; j < g_textLine[above].count; ++j) {
        const int pen = PenAfter(above, j);
        if (pen <= target) continue;
        const int before = j > 0 ? PenAfter(above, j - 1) : 0;
        // The nearer side of the letter spanning the target wins, and a tie goes to its right.
        // With pens 10, 20, 30 above, a target of 14 gives position 1 of that line and a target of
        // 15 gives position 2.
        return target - before < pen - target ? starts[above] + j : starts[above] + j + 1;
    }
    return starts[above] + g_textLine[above].count;
}

int fontGetCursorPosBelow(const char* text, const SDL_Rect& rect, const SDL_Rect& clip, int hAlign, int vAlign,
                          Font* font, int size, int cursor) {
    int starts[TEXT_MAX_LINES];
    if (text == nullptr || !PrepareCursorLines(text, rect, clip, hAlign, vAlign, font, size, starts)) return cursor;
    const int k = LineOfCursor(starts, cursor);
    // A cursor on the last line, or past the recorded lines, stays where it is.
    if (k < 0 || k == g_qtyLines - 1) return cursor;
    const int below = k + 1;
    if (cursor == starts[k]) return starts[below];
    const int target = PenAfter(k, cursor - starts[k] - 1);
    for (int j = 0; j < g_textLine[below].count; ++j) {
        const int pen = PenAfter(below, j);
        if (pen <= target) continue;
        const int before = j > 0 ? PenAfter(below, j - 1) : 0;
        // The same nearest-side rule as for moving up, with the comparison turned round; a tie
        // goes right here too.
        return pen - target <= target - before ? starts[below] + j + 1 : starts[below] + j;
    }
    // The last line counts one position more than the text has: its end is one less.
    const bool last = below == g_qtyLines - 1;
    // Reached when the line below is shorter than the target. A last line of two letters has count
    // 3, so its end is its start plus 2.
    return starts[below] + g_textLine[below].count - (last ? 1 : 0);
}
