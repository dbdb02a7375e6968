// Text helpers of the font module: UTF-8 decoding and encoding of single code points,
// in-place UTF-8 case conversion, the interface number formatter and the short-name
// switch keys.
#pragma once

#include <cstddef>
#include <cstdint>

// Returns the code point at text and advances text past it. 0 at the end of the text or
// at a lead byte whose continuation bytes are missing or wrong (text does not move), so a
// walker that stops at 0 stops there. -65 for a stray byte (a continuation byte without a
// lead, or 0xF8..0xFF); text moves one byte on. Overlong forms and surrogates are decoded
// as they stand; four-byte forms give values up to 0x1FFFFF. Never reads past a 0 byte.
int DecodeUTF8Char(const char*& text);
// Writes the UTF-8 form of codepoint at out, advances out and returns the bytes written
// (1 to 4); 0 for U+FFFE, U+FFFF and values above U+10FFFF (nothing written, out does not
// move). A negative value is written as its low byte. out needs room for 4 bytes.
int EncodeUTF8Char(char*& out, int codepoint);
// In-place case conversion of a zero-terminated UTF-8 text (null is ignored); the text
// never grows. Conversion stops at the first broken sequence and the text ends there; a
// stray byte becomes the byte 0xBF; code points that EncodeUTF8Char refuses are dropped.
void upperUTF8(char* text);
void lowerUTF8(char* text);

// Binary search over count elements of size bytes, sorted so that compare(key, element)
// is negative, zero or positive as key orders before, equal to or after the element.
// Returns the matching element or null.
const void* search(const void* base, size_t count, size_t size, const void* key,
                   int (*compare)(const void* key, const void* element));

// Number formatting for interface text. Flags:
//   0x001 "$" after the prefix; a negative value also gets the colour "^1"
//   0x002 colour "^8"       0x004 colour "^2"       0x008 colour "^1"
//   0x010 the value is seconds, written [h:]mm:ss (":ss" under a minute)
//   0x020 abbreviate from 100000 on (123k, 1.23M, 12.3M, 1.23B); with 0x400 the
//         month's first three letters
//   0x040 ordinal suffix (1st, 2nd, 11th)
//   0x080 no thousands separators
//   0x200 "%" at the end
//   0x400 the value 0..11 is a month, written as its English name; any other value
//         is written as plain digits
// A colour prefix is closed by "^-" at the end. The result lives in one of four rotating
// 64-byte buffers of the calling thread and stays valid for that thread's next three calls.
const char* fn(int value, unsigned int flags);
// The same into a caller buffer of at least 64 bytes; returns the length with the NUL.
int fn_buffer(char* buffer, int value, unsigned int flags);

// The first four bytes of text packed into a key, first byte lowest, bit 5 of each byte
// cleared (so ASCII letters compare regardless of case); null or empty gives 0. Bytes
// count as signed: one of 0x80 or more also sets every bit above it before the mask.
uint32_t SWITCHSTRING(const char* text);
