// The line breaker of the font module, the fitting of a text into a box and the colour
// commands. Everything works on glyph metrics only: glyphs are measured (fontAddTempGlyph)
// but never rasterised here.
#include "video/fontlayout.h"

#include <lua.hpp>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "app/QuorinLua.h"
#include "video/draw.h"
#include "video/font.h"
#include "video/fontcache.h"
#include "video/fontlayoutPrivate.h"

LetterRecord g_letters[FONT_MAX_LETTERS];

namespace {

// Code points above this one may break a line anywhere (ideographic scripts have no spaces).
constexpr int WIDE_CHARACTER_LIMIT = 0x2000;
// The characters after "^0x": "0x" and 8 hexadecimal digits.
constexpr int HEX_COMMAND_SKIP = 10;

bool FontSizeHasMetrics(const Font* font, int size) {
    return font != nullptr && font->lineMetrics != nullptr && size >= 1 && size <= FONT_MAX_SIZE;
}

int ToScreenW(int value) { return static_cast<int>(DrawTransformToScreenW(static_cast<float>(value))); }
int ToScreenH(int value) { return static_cast<int>(DrawTransformToScreenH(static_cast<float>(value))); }

// Pushes fontcolors[letter] and reports whether it holds a value; the caller pops 2.
bool PushColorValue(lua_State* L, int letter) {
    lua_getglobal(L, "fontcolors");
    if (!lua_istable(L, -1)) {
        lua_pushnil(L);
        return false;
    }
    const char key[2] = {static_cast<char>(letter), 0};
    lua_getfield(L, -1, key);
    return !lua_isnil(L, -1);
}

// How many characters after a '^' (cursor points past it) make a colour command: one command
// letter, the ten of a hexadecimal colour, or none.
int CommandCharactersAfterCaret(const char* cursor) {
    const unsigned char next = static_cast<unsigned char>(*cursor);
    if (next != 0 && fontIsCommandLetter(next)) return 1;
    if (cursor[0] == '0' && cursor[1] == 'x') return HEX_COMMAND_SKIP;
    return 0;
}

} // namespace

// ---------------------------------------------------------------------------------------
// Colour commands

bool fontIsCommandLetter(int letter) {
    if (letter == '-') return true;
    lua_State* L = g_lua;
    if (L == nullptr || letter <= 0 || letter > 0xFF) return false;
    const bool found = PushColorValue(L, letter);
    lua_pop(L, 2);
    return found;
}

uint32_t fontGetColorCommand(int letter) {
    lua_State* L = g_lua;
    if (L == nullptr || letter <= 0 || letter > 0xFF) return 0;
    uint32_t value = 0;
    if (PushColorValue(L, letter)) {
        const char* text = lua_isstring(L, -1) ? lua_tostring(L, -1) : nullptr;
        if (text != nullptr) value = static_cast<uint32_t>(strtoul(text, nullptr, 16));
    }
    lua_pop(L, 2);
    return value;
}

uint32_t fontParseHexColour(const char* digits) {
    // Copied first: the text may end before 8 characters, and strtoul must not read past it.
    char buffer[9] = {};
    for (int i = 0; i < 8 && digits[i] != 0; ++i)
        buffer[i] = digits[i];
    return static_cast<uint32_t>(strtoul(buffer, nullptr, 16));
}

int fontCommandLength(const char* source, int recordsAfter) {
    if (source == nullptr || source[0] != '^') return 0;
    const unsigned char next = static_cast<unsigned char>(source[1]);
    if (recordsAfter >= 1 && next != 0 && fontIsCommandLetter(next)) return 2;
    if (recordsAfter >= HEX_COMMAND_SKIP && source[1] == '0' && source[2] == 'x') return 1 + HEX_COMMAND_SKIP;
    return 0;
}

// ---------------------------------------------------------------------------------------
// Line layout

int fontLayOut(LetterRecord* letters, int& recordCount, const char* text, int width, Font* font, int size, int maxLines,
               int& firstLineTop, bool indent, int32_t* penAfter) {
    recordCount = 0;
    firstLineTop = 0;
    if (letters == nullptr || text == nullptr || !FontSizeHasMetrics(font, size)) return 0;
    GlyphEntry* map = fontGetGlyphMap(font, size);
    if (map == nullptr) return 0;
    const float scale = font->lineMetrics[size].scale;

    letters[0] = {LETTER_HEADER, 0, nullptr};
    int count = 1;
    int lines = 0;
    int widest = 0;
    int lineRecord = -1; // the open line's record, -1 while no line is open
    int pen = 0;
    int candidate = -1; // the last space of the open line, where it may break
    int previous = -1;  // the last letter of the open line that takes room, or its line record
    bool afterCommand = false;

    auto measured = [&](int codepoint, int glyph) -> GlyphEntry& {
        GlyphEntry& entry = map[glyph];
        if (entry.glyph == -1) fontAddTempGlyph(font, codepoint, size, map);
        return entry;
    };
    auto lineLimitReached = [&] { return maxLines > 0 && lines >= maxLines; };

    const char* cursor = text;
    for (;;) {
        const char* source = cursor;
        const int codepoint = DecodeUTF8Char(cursor);
        if (lineRecord < 0) {
            if (lineLimitReached() || count >= FONT_MAX_LETTERS) break;
            lineRecord = count;
            letters[count++] = {LETTER_LINE, 0, nullptr};
            if (penAfter != nullptr) penAfter[lineRecord] = 0;
            lines++;
            pen = 0;
            candidate = -1;
            previous = lineRecord;
            afterCommand = false;
        }
        if (codepoint == 0) break;
        if (codepoint == '\n') {
            widest = std::max(widest, pen);
            lineRecord = -1;
            continue;
        }
        if (count >= FONT_MAX_LETTERS) break;

        const int glyph = fontGetGlyphIndex(font, codepoint);
        const int index = count;
        letters[count++] = {glyph, pen, source};
        if (penAfter != nullptr) penAfter[index] = pen;

        // A command's characters take no room; the letter after it is kerned against the
        // letter before it.
        if (codepoint == '^') {
            const int skip = CommandCharactersAfterCaret(cursor);
            if (skip > 0) {
                for (int k = 0; k < skip && count < FONT_MAX_LETTERS; ++k) {
                    const char* skipped = cursor;
                    const int c = DecodeUTF8Char(cursor);
                    if (c == 0) {
                        cursor = skipped;
                        break;
                    }
                    if (penAfter != nullptr) penAfter[count] = pen;
                    letters[count++] = {fontGetGlyphIndex(font, c), pen, skipped};
                }
                afterCommand = true;
                continue;
            }
        }

        const GlyphEntry& entry = measured(codepoint, glyph);
        int x;
        if (previous == lineRecord && afterCommand) {
            x = pen;
        } else if (previous == lineRecord) {
            x = std::max(0, static_cast<int>(entry.lsb)) + std::max(0, -entry.xoff);
        } else {
            const int kern = fontGetKernAdvance(font, letters[previous].glyph, glyph);
            const float kerning = std::clamp(static_cast<float>(kern) * scale, -static_cast<float>(FONT_MAX_METRIC),
                                             static_cast<float>(FONT_MAX_METRIC));
            x = pen + static_cast<int>(kerning + entry.lsb);
        }
        afterCommand = false;
        const bool firstOfLine = previous == lineRecord;
        letters[index].x = x;
        pen = x + entry.advance;
        previous = index;
        letters[lineRecord].x = pen;
        if (penAfter != nullptr) penAfter[index] = pen;
        if (lines == 1) firstLineTop = std::max(firstLineTop, std::abs(entry.yoff));
        if (codepoint == ' ') candidate = index;

        const int fitWidth = (indent && lines > 1) ? width - FONT_HANGING_INDENT : width;
        if (pen <= fitWidth) continue;
        if (candidate >= 0) {
            // Break at the last space: it becomes the new line's record.
            letters[lineRecord].x = letters[candidate].x;
            widest = std::max(widest, letters[candidate].x);
            if (lineLimitReached()) break;
            letters[candidate] = {LETTER_LINE, 0, nullptr};
            if (penAfter != nullptr) penAfter[candidate] = 0;
            lineRecord = candidate;
            lines++;
            if (candidate == index) {
                pen = 0;
                previous = lineRecord;
            } else {
                const int shift = static_cast<int>(static_cast<float>(letters[candidate + 1].x) - entry.lsb);
                for (int k = candidate + 1; k <= index; ++k) {
                    letters[k].x -= shift;
                    if (penAfter != nullptr) penAfter[k] -= shift;
                }
                pen = letters[index].x + entry.advance;
            }
            letters[lineRecord].x = pen;
            candidate = -1;
        } else if (codepoint > WIDE_CHARACTER_LIMIT && !firstOfLine) {
            // Break in front of the wide character. Never in front of a line's first letter,
            // which would only leave an empty line behind.
            letters[lineRecord].x = x;
            widest = std::max(widest, x);
            if (lineLimitReached() || count >= FONT_MAX_LETTERS) break;
            letters[index + 1] = {glyph, 0, source};
            letters[index] = {LETTER_LINE, 0, nullptr};
            count++;
            lineRecord = index;
            lines++;
            pen = entry.advance;
            previous = index + 1;
            letters[lineRecord].x = pen;
            if (penAfter != nullptr) {
                penAfter[index] = FONT_LINE_BROKEN_BEFORE_WIDE;
                penAfter[index + 1] = pen;
            }
        }
        // Otherwise a word wider than the line simply overflows it.
    }
    widest = std::max(widest, pen);
    letters[0].x = widest;
    recordCount = count;
    return lines;
}

int wordwrap(LetterRecord* letters, int& recordCount, const char* text, int width, Font* font, int size, int maxLines,
             int& firstLineTop, bool indent) {
    return fontLayOut(letters, recordCount, text, width, font, size, maxLines, firstLineTop, indent, nullptr);
}

int fontWidestLine(const LetterRecord* letters, int recordCount) { return recordCount > 0 ? letters[0].x : 0; }

int fontLineHeight(const Font* font, int size) {
    if (!FontSizeHasMetrics(font, size)) return 0;
    const LineMetrics& metrics = font->lineMetrics[size];
    return static_cast<int>(std::ceil(metrics.ascent - metrics.descent + metrics.lineGap));
}

// ---------------------------------------------------------------------------------------
// Fitting

namespace {

// The fewest lines a layout of the text can have at any width and size: one for each of the
// text's own line breaks that the layout reads as one (not those a colour command swallows,
// nor any past a byte that ends the decoding), held to the line limit. One when the text
// might be long enough to fill the record buffer, which ends a layout early (a letter takes
// one byte or more and at most two records; the header and the last line take two more).
int LeastLinesOf(const char* text, int lineLimit) {
    if (text == nullptr || std::strlen(text) >= static_cast<size_t>(FONT_MAX_LETTERS / 2 - 2)) return 1;
    int lines = 1;
    const char* cursor = text;
    for (;;) {
        const int codepoint = DecodeUTF8Char(cursor);
        if (codepoint == 0) break;
        if (codepoint == '\n') {
            lines++;
        } else if (codepoint == '^') {
            // The same characters the layout takes as a command's.
            const int skip = CommandCharactersAfterCaret(cursor);
            for (int k = 0; k < skip; ++k) {
                const char* skipped = cursor;
                if (DecodeUTF8Char(cursor) == 0) {
                    cursor = skipped;
                    break;
                }
            }
        }
    }
    return lineLimit > 0 ? std::min(lines, lineLimit) : lines;
}

} // namespace

int fontWrap(const char* text, SDL_Rect& rect, SDL_Rect& clip, int& hAlign, int& vAlign, Font* font, int& size,
             LetterRecord* letters, int& lineCount, int& recordCount, int& firstLineTop, bool indent,
             bool minimumSize10) {
    const int lineLimit = (vAlign >> 16) & 0xFFF;
    vAlign &= 0xFFFF;
    if (rect.h == 0xFFFFFF) vAlign = 0;
    DrawTransformToScreen(rect, rect);
    DrawTransformToScreen(clip, clip);

    const bool fitWidth = (hAlign & 0x0C) != 0;
    const int widthToFit = (hAlign & 0x08) ? rect.w : clip.w - clip.x;
    const bool fitHeight = (vAlign & 0x0C) != 0;
    const int heightToFit = (vAlign & 0x08) ? rect.h : clip.h - clip.y;
    hAlign &= ~0x0C;
    vAlign &= ~0x0C;

    int chosen = ToScreenH(size);
    if (minimumSize10) chosen = std::max(chosen, 10);
    chosen = std::min(chosen, FONT_MAX_SIZE);
    size = chosen;
    lineCount = 0;
    recordCount = 0;
    firstLineTop = 0;
    if (!FontSizeHasMetrics(font, chosen)) return 0;

    int laidOutAt = 0;
    if (chosen > 1 && (fitWidth || fitHeight)) {
        const int leastLines = fitHeight ? LeastLinesOf(text, lineLimit) : 1;
        for (; chosen > 1; --chosen) {
            const LineMetrics& metrics = font->lineMetrics[chosen];
            if (fitHeight) {
                const float lineHeight = metrics.ascent - metrics.descent + metrics.lineGap - 0.001f;
                // A size whose lines cannot fit however the text wraps needs no layout: the
                // layout would only be refused.
                if (static_cast<float>(leastLines) * lineHeight > static_cast<float>(heightToFit)) continue;
                lineCount = wordwrap(letters, recordCount, text, rect.w, font, chosen, lineLimit, firstLineTop, indent);
                laidOutAt = chosen;
                if (static_cast<float>(lineCount) * lineHeight <= static_cast<float>(heightToFit) &&
                    (!fitWidth || fontWidestLine(letters, recordCount) <= widthToFit))
                    break;
            } else {
                lineCount = wordwrap(letters, recordCount, text, rect.w, font, chosen, lineLimit, firstLineTop, indent);
                laidOutAt = chosen;
                if (fontWidestLine(letters, recordCount) <= widthToFit) break;
            }
        }
        size = chosen;
    }
    if (laidOutAt != chosen)
        lineCount = wordwrap(letters, recordCount, text, rect.w, font, chosen, lineLimit, firstLineTop, indent);
    return lineCount * fontLineHeight(font, chosen);
}

namespace {

// The layout of the measuring calls: width and size converted, the size clamped.
int MeasureLayout(Font* font, int width, const char* text, int size, bool indent, bool minimumSize10, int& chosen,
                  int& recordCount) {
    chosen = ToScreenH(size);
    if (minimumSize10) chosen = std::max(chosen, 10);
    chosen = std::min(chosen, FONT_MAX_SIZE);
    int firstLineTop = 0;
    return wordwrap(g_letters, recordCount, text, ToScreenW(width), font, chosen, 0, firstLineTop, indent);
}

} // namespace

int fontStringHeight(Font* font, int width, const char* text, int size, bool indent, bool minimumSize10) {
    int chosen = 0, recordCount = 0;
    const int lines = MeasureLayout(font, width, text, size, indent, minimumSize10, chosen, recordCount);
    const float height = static_cast<float>(lines * fontLineHeight(font, chosen));
    return static_cast<int>(std::ceil(DrawTransformFromScreenH(height)));
}

int fontStringLength(Font* font, int width, const char* text, int size, bool indent, bool minimumSize10) {
    int chosen = 0, recordCount = 0;
    MeasureLayout(font, width, text, size, indent, minimumSize10, chosen, recordCount);
    return static_cast<int>(DrawTransformFromScreenW(static_cast<float>(fontWidestLine(g_letters, recordCount))));
}

int fontLineCount(const char* text, const SDL_Rect& rect, const SDL_Rect& clip, int hAlign, int vAlign, Font* font,
                  int size, bool indent) {
    SDL_Rect rectCopy = rect, clipCopy = clip;
    int lineCount = 0, recordCount = 0, firstLineTop = 0;
    fontWrap(text, rectCopy, clipCopy, hAlign, vAlign, font, size, g_letters, lineCount, recordCount, firstLineTop,
             indent, false);
    return lineCount;
}

// ---------------------------------------------------------------------------------------
// Single-line breaker

int fontWordWrap(Font* font, const char* text, int width, int size, int& start, int& length) {
    start = 0;
    length = 0;
    if (text == nullptr) return 0;
    const int screenWidth = ToScreenW(width);
    const int chosen = std::min(ToScreenH(size), FONT_MAX_SIZE);
    const GlyphEntry* map = FontSizeHasMetrics(font, chosen) ? fontGetGlyphMap(font, chosen) : nullptr;

    float sum = 0.0f;
    int lastSpace = -1;
    const char* cursor = text;
    for (;;) {
        const int offset = static_cast<int>(cursor - text);
        const int codepoint = DecodeUTF8Char(cursor);
        if (codepoint == 0) {
            length = offset;
            return 0;
        }
        if (codepoint == '\n') {
            length = offset;
            return static_cast<int>(cursor - text);
        }
        if (map != nullptr) {
            const GlyphEntry& entry = map[fontGetGlyphIndex(font, codepoint)];
            sum += entry.lsb + static_cast<float>(entry.advance);
        }
        if (sum > static_cast<float>(screenWidth)) {
            if (lastSpace >= 0) {
                length = lastSpace;
                return lastSpace + 1;
            }
            // A line keeps at least its first letter: a result of 0 would read as the end of
            // the text and drop the rest.
            if (offset > 0) {
                length = offset;
                return offset;
            }
            length = static_cast<int>(cursor - text);
            return *cursor != 0 ? length : 0;
        }
        if (codepoint == ' ') lastSpace = offset;
    }
}
