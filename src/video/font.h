// Text helpers of the font module: UTF-8 decoding and encoding of single code points,
// in-place UTF-8 case conversion, the interface number formatter and the short-name
// switch keys.
#pragma once

#include <cstddef>
#include <cstdint>

// Returns the code point at text and advances text past it. 0 at the end of the text or
// at a lead byte whose continuation bytes are missing or wrong (text does not move);
// -65 for a stray byte (text moves one byte on).
int DecodeUTF8Char(const char*& text);
// Writes the UTF-8 form of codepoint at out, advances out and returns the bytes written
// (1 to 4); 0 for U+FFFE, U+FFFF and values above U+10FFFF. A negative value is written
// as its low byte.
int EncodeUTF8Char(char*& out, int codepoint);
// In-place case conversion of a zero-terminated UTF-8 text; never needs more bytes.
void upperUTF8(char* text);
void lowerUTF8(char* text);

// Binary search over a sorted array; the matching element or null.
const void* search(const void* base, size_t count, size_t size, const void* key,
                   int (*compare)(const void* key, const void* element));

// Number formatting for interface text (flags below); the result lives in one of four
// rotating 64-byte buffers and stays valid for the next three calls.
const char* fn(int value, unsigned int flags);
// The same into a caller buffer of at least 64 bytes; returns the length with the NUL.
int fn_buffer(char* buffer, int value, unsigned int flags);

// The first four bytes of text packed into a key, first byte lowest, bit 5 of each byte
// cleared; null or empty gives 0.
uint32_t SWITCHSTRING(const char* text);
