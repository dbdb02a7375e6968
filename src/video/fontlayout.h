// Text layout and text drawing of the font module: the line breaker that turns a UTF-8 text,
// a TrueType font (fontcache.h), a point size and a width into positioned letters grouped
// into lines, the fitting that shrinks a text until it fits a box, the in-text colour
// commands, and the drawing of a laid-out text with alignment, drop shadow, background frame,
// fading at the clip's edges, the text cursor and the selection highlight; also the questions
// of a text edit field (the character under a click, the cursor one line up or down).
//
// Units: the entry points take rectangles, widths and point sizes in virtual screen units and
// convert them to screen (drawable) pixels with the drawing interface's transforms before
// laying out; wordwrap, drawLetters and drawLetter work in screen pixels.
//
// Colour commands, read from the Lua global table `fontcolors` of g_lua (one-character keys,
// values hexadecimal 0xAABBGGRR colour texts): "^" and a key of the table sets that colour,
// "^-" goes back to the colour current when drawing began, "^0x" and 8 hexadecimal digits
// sets red, green and blue and keeps the alpha; any other "^" is an ordinary letter. Command
// characters get letter records (so character positions stay countable) but take no room and
// are never drawn. Without a `fontcolors` table (or without g_lua) only "^-" and "^0x" are
// commands.
//
// There is one layout buffer, g_letters: every layout and drawing call overwrites it, so a
// caller uses a layout before the next text call. No call allocates memory. Main thread only.
#pragma once

#include <SDL.h>

#include <cstdint>

struct Font;
struct GlyphEntry;

// One unit of a layout: the header (record 0), a line record, or a letter.
struct LetterRecord {
    // LETTER_HEADER, LETTER_LINE, or the glyph index of a letter.
    int32_t glyph;
    // Header: the width of the widest line. Line: its pen, which is its width once complete.
    // Letter: its x relative to the start of its line. Screen pixels.
    int32_t x;
    // The letter's first byte in the laid-out text; null in header and line records.
    const char* source;
};

constexpr int32_t LETTER_HEADER = -2;
constexpr int32_t LETTER_LINE = -1;
// Records of the layout buffer; text beyond them is not laid out.
constexpr int FONT_MAX_LETTERS = 0x40000;
// With the hanging indent, lines after the first wrap this much earlier and are drawn this
// much further right (screen pixels).
constexpr int FONT_HANGING_INDENT = 60;

// The layout buffer shared by every call below.
extern LetterRecord g_letters[FONT_MAX_LETTERS];

// ---------------------------------------------------------------------------------------
// Layout

// Lays text out into letters (FONT_MAX_LETTERS records) for width screen pixels at a point
// size 1..79. Returns the number of lines; recordCount receives the records used and
// firstLineTop the largest |y offset| of the first line's letters. maxLines 0 means no
// limit; with a limit, the text after the last allowed line is not laid out. indent: lines
// after the first wrap FONT_HANGING_INDENT pixels earlier. A size the font cannot register
// (or a null font or text) lays out nothing: 0 lines, 0 records. An empty text is one empty
// line; a text ending in a newline has one more, empty, line. A word wider than the width
// overflows its line; code points above U+2000 may break between any two of them.
int wordwrap(LetterRecord* letters, int& recordCount, const char* text, int width, Font* font, int size, int maxLines,
             int& firstLineTop, bool indent);

// The fitting layout used for drawing, into letters. rect and clip (x, y, w, h in virtual
// units) are converted to screen pixels in place. The vertical word carries the line limit in
// bits 16-27; in both words bit 3 (8) fits to the rect's width or height and bit 2 (4) to the
// clip's width less its x or height less its y (bit 3 wins); the words keep only the alignment
// afterwards (0 left/top, 1 right/bottom, 2 centred). A rect height of 0xFFFFFF is unbounded:
// the vertical word becomes 0. size comes in virtual units and leaves as the point size
// chosen (raised to 10 with minimumSize10, never above 79): with a width or height to fit,
// the largest size at which the text fits, or 1. Returns the text height in screen pixels
// (lines x line height of the chosen size); lineCount, recordCount and firstLineTop as for
// wordwrap.
int fontWrap(const char* text, SDL_Rect& rect, SDL_Rect& clip, int& hAlign, int& vAlign, Font* font, int& size,
             LetterRecord* letters, int& lineCount, int& recordCount, int& firstLineTop, bool indent,
             bool minimumSize10);

// Height in virtual units (rounded up) of the text wrapped to width (virtual units) without a
// line limit; size in virtual units, raised to 10 with minimumSize10 and lowered to 79.
int fontStringHeight(Font* font, int width, const char* text, int size, bool indent, bool minimumSize10);
// The widest line of the same layout in virtual units, truncated.
int fontStringLength(Font* font, int width, const char* text, int size, bool indent, bool minimumSize10);
// The number of lines the text takes under fontWrap's fitting (no minimum size); the
// rectangles and words are not changed.
int fontLineCount(const char* text, const SDL_Rect& rect, const SDL_Rect& clip, int hAlign, int vAlign, Font* font,
                  int size, bool indent);

// Breaks off the first line of text for width (virtual units) at size (virtual units, lowered
// to 79), summing each letter's left side bearing and advance as the size's glyph map holds
// them (no kerning; glyphs never laid out at the size count 0). start becomes 0 and length the
// bytes of the line. Returns the byte offset at which the next line starts, or 0 when the text
// ends within the width. A line breaks after its last space, before a newline (which it
// drops) or, without a space, before the letter that overflows; it always keeps at least one
// letter, so a caller that loops until 0 always gets to the end.
int fontWordWrap(Font* font, const char* text, int width, int size, int& start, int& length);

// True when the letter is a key of `fontcolors` with a value, or '-'.
bool fontIsCommandLetter(int letter);
// The value of `fontcolors` at the letter parsed as hexadecimal (0xAABBGGRR); 0 when absent.
uint32_t fontGetColorCommand(int letter);

// ---------------------------------------------------------------------------------------
// Drawing

// Colour of the text cursor (0xFF1010FF at start) and of the selection highlight
// (0xA00000A0 at start), 0xAABBGGRR.
extern uint32_t g_cursorColor;
extern uint32_t g_highlightColor;
void setTextCursorColor(uint32_t colour);
void setTextHighlightColor(uint32_t colour);

// Lays the text out with fontWrap and draws it (between DrawOrtho11Begin and
// DrawOrtho11End) in the current drawing colour, which it leaves as it found it. rect is
// left in screen pixels; clip is not changed. cursorPos is a character index (-1 none) at
// which the glyph of cursorChar is drawn in g_cursorColor; highlight start and end are record
// indices of the layout, both inclusive (-1 none): those letters are drawn black on
// g_highlightColor. shadow draws the text twice in black first (offsets 2 and 1, colour
// commands off); frame draws the menu system's sliced frame of style 1 behind it. Lines that
// stick out of the clip fade by the part outside. Returns the height from the rect's top to
// the bottom of the text in virtual units, truncated.
int fontDraw(const char* text, SDL_Rect& rect, const SDL_Rect& clip, int hAlign, int vAlign, Font* font, int cursorPos,
             int cursorChar, int highlightStart, int highlightEnd, bool shadow, int size, bool frame, bool indent,
             bool minimumSize10);

// Draws the first recordCount records of g_letters with its top-left at (x, y) in a box width
// wide (screen pixels), aligned by hAlign (0 left, 1 right, 2 centred). With commands false
// colour commands are skipped without changing the colour. Nothing for size 0.
void drawLetters(int x, int y, int width, const SDL_Rect& clip, int recordCount, int hAlign, Font* font, int size,
                 int cursorPos, int cursorChar, int highlightStart, int highlightEnd, bool commands, bool indent);

// One letter whose glyph map entry is in a sheet, at line left x and baseline y (screen
// pixels), clipped: one textured quad in the current colour under the font draw state, with
// the caller's draw state restored afterwards. Glyphs without a bitmap draw nothing.
void drawLetter(Font* font, const GlyphEntry* map, const LetterRecord& letter, int x, int baseline,
                const SDL_Rect& clip);

// The alpha of a span from top to bottom faded by the part of it outside the clip's top or
// bottom edge: alpha x (1 - outside / (bottom - top)), truncated; 0 when the span lies wholly
// outside or has no height while outside.
int fontGetOverflowAlpha(int top, int bottom, const SDL_Rect& clip, int alpha);

// ---------------------------------------------------------------------------------------
// Edit fields

// The character index under a click at (x, y) (virtual units) in the text laid out as
// fontDraw lays it out (no minimum size): 0 above the first line; the end of a line for a
// click right of it; the last position, or the end of the text when the click is right of
// the last line's end, below the last line. 0 for a null text. clip is left in screen pixels.
int fontGetCursorPos(const char* text, const SDL_Rect& rect, SDL_Rect& clip, int hAlign, int vAlign, Font* font,
                     int size, int x, int y, bool indent);

// The cursor one line up or down: the position in the neighbouring line nearest to the pen
// before the cursor (ties go to the later position); unchanged on the first (last) line.
// Lines beyond TEXT_MAX_LINES are not known to the line buffer: a cursor there stays put.
int fontGetCursorPosAbove(const char* text, const SDL_Rect& rect, const SDL_Rect& clip, int hAlign, int vAlign,
                          Font* font, int size, int cursor);
int fontGetCursorPosBelow(const char* text, const SDL_Rect& rect, const SDL_Rect& clip, int hAlign, int vAlign,
                          Font* font, int size, int cursor);

constexpr int TEXT_MAX_LINES = 256;
constexpr int TEXT_MAX_LINE_LETTERS = 1024;

// One line of the line buffer: the pen after each letter (screen pixels from the line
// start) and the line's letter count. A line counts all its letters, but only the first
// TEXT_MAX_LINE_LETTERS pens are kept; later letters read as the last one kept.
struct TextLine {
    int32_t pen[TEXT_MAX_LINE_LETTERS];
    int32_t count;
};
extern TextLine g_textLine[TEXT_MAX_LINES];
extern int g_qtyLines;

// Lays the text out at width and size (screen pixels, point size) as wordwrap does and fills
// g_textLine and g_qtyLines: per line its letter count (the newline or space that ends it is
// not counted; the last line counts one more, for the end of the text; a line broken in front
// of a wide character counts one less, as nothing separates it from the next) and the pen
// after each letter. At most TEXT_MAX_LINES lines are recorded.
void prepareLineBuffer(const char* text, int width, Font* font, int size, int lineLimit);
