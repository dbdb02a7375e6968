/*
 * Gives the script code stateless helpers: a grid distance, cutting delimited pieces out of text
 * or files, stripping whitespace and comments, and scanning integers. ReadBetween and ReadTo can
 * shorten the text they are given, so repeated calls walk through a record piece by piece. The
 * file readers advance the file position one byte at a time and do not step back.
 */
#include "script/caiutil.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/filecore.h"

int CAIUtil::CountSquares(const CPoint& a, const CPoint& b) {
    // Widened to 64 bits before subtracting, as the distance between far-apart coordinates can
    // exceed 32 bits. (0, 0) and (3, -7) give 7.
    const int64_t dx = llabs(static_cast<int64_t>(a.x) - b.x);
    const int64_t dy = llabs(static_cast<int64_t>(a.y) - b.y);
    const int64_t larger = dx > dy ? dx : dy;
    return larger > INT32_MAX ? INT32_MAX : static_cast<int>(larger);
}

CString CAIUtil::ReadBetween(CString& text, const CString& delimiter) {
    const int width = delimiter.GetLength();
    if (width == 0 || text.GetLength() < width) return CString();
    const int first = text.Find(delimiter);
    if (first < 0) return CString();
    const int start = first + width;
    // When the delimiter ends the text there is nothing left to search, so the second Find is
    // skipped.
    const int second = start < text.GetLength() ? text.Find(delimiter, start) : -1;
    if (second < 0) return text.Mid(start);
    // With delimiter "TR", "xTRabTRc" returns "ab" and leaves "c" in text, while "xTRab" has
    // already returned "ab" above with text whole.
    CString between = text.Mid(start, second - start);
    text = text.Mid(second + width);
    return between;
}

CString CAIUtil::ReadTo(CString& text, const CString& pattern, int consume) {
    if (text.GetLength() < pattern.GetLength()) return text;
    const int at = text.Find(pattern);
    if (at < 0) return CString();
    CString before = text.Left(at);
    if (consume != 0) text = text.Mid(at + pattern.GetLength());
    return before;
}

CString CAIUtil::ReadToChar(const CString& text, char c) {
    const int at = text.Find(c);
    return at < 0 ? text : text.Left(at);
}

CString CAIUtil::ReadAfterChar(const CString& text, char c) {
    const int at = text.Find(c);
    return at < 0 ? CString() : text.Mid(at + 1);
}

CString CAIUtil::RemoveAllWS(const CString& text) {
    // Filled in one buffer: appending character by character would copy the text each time.
    const int length = text.GetLength();
    std::string kept;
    kept.reserve(static_cast<size_t>(length));
    for (int i = 0; i < length; ++i) {
        const char c = text[i];
        if (c == '/') {
            // "a/b // c" becomes "a/b": the single slash stays and the pair stops the scan.
            if (i + 1 < length && text[i + 1] == '/') break;
            kept += c;
            continue;
        }
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        const bool digit = c >= '0' && c <= '9';
        // strchr also finds the terminator of its list, so a zero byte has to be ruled out first.
        if (letter || digit || (c != '\0' && strchr("\"!#()*,-.[]_", c) != nullptr)) kept += c;
    }
    return CString(kept.data(), static_cast<int>(kept.size()));
}

void CAIUtil::WriteString(CFile& file, const CString& text) {
    if (text.GetLength() > 0) file.Write(static_cast<const char*>(text), static_cast<unsigned int>(text.GetLength()));
}

int CAIUtil::ReadLine(CFile& file, CString& line) {
    line.Empty();
    char c = 0;
    while (file.Read(&c, 1) == 1) {
        if (c == '\n') return 1;
        line += c;
    }
    // A last line without a line feed also ends here, so line may hold text although the result is
    // 0.
    return 0;
}

namespace {

// Reads bytes into read until it ends with the delimiter; false when the file ends first.
bool ReadThrough(CFile& file, const CString& delimiter, CString& read) {
    const int width = delimiter.GetLength();
    char c = 0;
    while (file.Read(&c, 1) == 1) {
        read += c;
        // Comparing the tail after each byte also finds a delimiter that overlaps a false start,
        // such as "AAB" in "AAAB".
        if (read.GetLength() >= width && memcmp(static_cast<const char*>(read) + read.GetLength() - width,
                                                static_cast<const char*>(delimiter), static_cast<size_t>(width)) == 0)
            return true;
    }
    return false;
}

} // namespace

CString CAIUtil::ReadBetweenFile(CFile& file, const CString& delimiter) {
    // ReadThrough would accept an empty delimiter after any one byte.
    if (delimiter.IsEmpty()) return CString();
    CString skipped;
    if (!ReadThrough(file, delimiter, skipped)) return CString();
    CString between;
    if (!ReadThrough(file, delimiter, between)) return CString();
    return between;
}

int CAIUtil::ScanNumbers(const char* text, int32_t* values, int count) {
    const char* p = text;
    for (int n = 0; n < count; ++n) {
        while (*p == ' ' || (*p >= '\t' && *p <= '\r'))
            ++p;
        bool negative = false;
        if (*p == '+' || *p == '-') {
            negative = *p == '-';
            ++p;
        }
        if (*p < '0' || *p > '9') return n;
        uint32_t value = 0; // wraps: the low 32 bits of the decimal value
        while (*p >= '0' && *p <= '9') {
            value = value * 10u + static_cast<uint32_t>(*p - '0');
            ++p;
        }
        // Negated while unsigned, so 2147483648 with a minus sign becomes the lowest int32_t
        // without signed overflow.
        if (negative) value = 0u - value;
        values[n] = static_cast<int32_t>(value);
    }
    return count;
}
