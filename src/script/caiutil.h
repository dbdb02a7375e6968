// CAIUtil: small measures the script actions and triggers share.
#pragma once

#include <cstdint>

#include "core/base.h"
#include "core/strcore.h"

class CFile;

class CAIUtil {
  public:
    // The larger of the horizontal and the vertical distance between two points (search-map
    // cells when the points are cells).
    static int CountSquares(const CPoint& a, const CPoint& b);

    // Compiled-script text helpers.
    // The text between the first delimiter and the next one, removing from text everything up
    // to and including the second. Empty (text unchanged) when text is shorter than the
    // delimiter or holds none; everything after a lone delimiter (text unchanged).
    static CString ReadBetween(CString& text, const CString& delimiter);
    // The whole text when it is shorter than the pattern; else the text before the first
    // pattern (removed with the pattern when consume is non-zero), or empty when none.
    static CString ReadTo(CString& text, const CString& pattern, int consume);
    // The text before the first c, or all of it when there is none.
    static CString ReadToChar(const CString& text, char c);
    // The text after the first c, or empty when there is none.
    static CString ReadAfterChar(const CString& text, char c);
    // Only ASCII letters and digits, the characters "!#()*,-.[]_ and single slashes; "//"
    // ends the text (neither slash kept).
    static CString RemoveAllWS(const CString& text);
    // The string's characters, without terminator.
    static void WriteString(CFile& file, const CString& text);
    // Reads bytes into line (emptied first) up to a line feed, which is not stored; a carriage
    // return stays. 1 when a line feed ended the line, 0 at the end of the file.
    static int ReadLine(CFile& file, CString& line);
    // Reads up to and including the delimiter and drops it, then reads on up to the next
    // delimiter: returns what came after the first, the second delimiter included. Empty when
    // the file ends before either.
    static CString ReadBetweenFile(CFile& file, const CString& delimiter);
    // Scans up to count integers as a run of "%d" conversions would (blanks and line feeds
    // skipped, a sign allowed), keeping the low 32 bits of each decimal value. Returns how
    // many were converted; the others are left alone.
    static int ScanNumbers(const char* text, int32_t* values, int count);
};
