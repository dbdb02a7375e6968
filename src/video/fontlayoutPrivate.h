// Shared steps of the text layout and text drawing sources (fontlayout.cpp, fontdraw.cpp);
// included only by them and their tests.
#pragma once

#include <cstdint>

#include "video/fontlayout.h"

// Marks, in the pen array of fontLayOut, a line record inserted in front of a wide character.
constexpr int32_t FONT_LINE_BROKEN_BEFORE_WIDE = 1;

// wordwrap, and with penAfter (FONT_MAX_LETTERS entries) also the pen after each record: for
// a letter the pen after it (a command's letters: the pen they stand at), for a line record
// FONT_LINE_BROKEN_BEFORE_WIDE when the line was opened in front of a wide character, else 0.
int fontLayOut(LetterRecord* letters, int& recordCount, const char* text, int width, Font* font, int size, int maxLines,
               int& firstLineTop, bool indent, int32_t* penAfter);

// The header's width of a layout of recordCount records; 0 for an empty one.
int fontWidestLine(const LetterRecord* letters, int recordCount);
// ceil(ascent - descent + line gap) of a point size 1..79; 0 for another size or no font.
int fontLineHeight(const Font* font, int size);

// The records a colour command starting at source takes (2 for "^" and a command letter, 11
// for "^0x" and 8 characters), given how many records follow it; 0 when it is no command.
int fontCommandLength(const char* source, int recordsAfter);
// Up to 8 characters of digits (fewer when the text ends first) parsed as hexadecimal.
uint32_t fontParseHexColour(const char* digits);
