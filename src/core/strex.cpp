// CString search, extraction and modification.
#include "core/strcore.h"

#include <algorithm>
#include <cstring>

#include "video/font.h"

namespace {

// The six white-space characters of the C locale, the set behind the TrimLeft and TrimRight
// overloads without arguments.
const char kWhiteSpace[] = " \t\n\v\f\r";

// Null counts as a text of length 0, so Insert with a null text changes nothing and Replace with a
// null search text returns 0.
int SafeStrlen(const char* text) { return text == nullptr ? 0 : static_cast<int>(std::strlen(text)); }

} // namespace

// ---------------------------------------------------------------------------------------
// Search

int CString::Find(char ch) const {
    // An empty string answers -1 even for a zero byte. In "abc" a search for zero finds the
    // terminator and gives 3, since strchr counts it as part of the text.
    if (GetLength() == 0) return -1;
    const char* hit = std::strchr(m_pchData, ch);
    return hit == nullptr ? -1 : static_cast<int>(hit - m_pchData);
}

int CString::Find(char ch, int start) const {
    if (start < 0) start = 0;
    // The start must lie inside the text before it is added to the pointer, or strchr would read
    // past the terminator.
    if (start >= GetLength()) return -1;
    const char* hit = std::strchr(m_pchData + start, ch);
    return hit == nullptr ? -1 : static_cast<int>(hit - m_pchData);
}

int CString::Find(const char* sub) const { return Find(sub, 0); }

int CString::Find(const char* sub, int start) const {
    if (start < 0) start = 0;
    // Unlike the search for a character, a start equal to the length is allowed: it points at the
    // terminator, where an empty text still matches. Find("", 3) on "abc" gives 3. A null text is
    // searched as an empty one.
    if (start > GetLength()) return -1;
    const char* hit = std::strstr(m_pchData + start, sub == nullptr ? "" : sub);
    return hit == nullptr ? -1 : static_cast<int>(hit - m_pchData);
}

int CString::ReverseFind(char ch) const {
    const char* hit = std::strrchr(m_pchData, ch);
    return hit == nullptr ? -1 : static_cast<int>(hit - m_pchData);
}

int CString::FindOneOf(const char* set) const {
    if (set == nullptr) return -1;
    const char* hit = std::strpbrk(m_pchData, set);
    return hit == nullptr ? -1 : static_cast<int>(hit - m_pchData);
}

// ---------------------------------------------------------------------------------------
// Extraction

CString CString::Mid(int first) const { return Mid(first, GetLength() - std::max(first, 0)); }

// Clamps the range instead of failing. A negative first becomes 0 without shortening count, so
// Mid(-2, 3) gives the first three characters.
CString CString::Mid(int first, int count) const {
    int length = GetLength();
    if (first < 0) first = 0;
    if (count < 0) count = 0;
    if (first >= length) return CString();
    // Compared by subtraction because first + count could overflow for a huge count. With length
    // 5, Mid(3, 10) is cut to 2 characters.
    if (count > length - first) count = length - first;
    if (first == 0 && count == length) return *this;
    CString result;
    AllocCopy(result, count, first, 0);
    return result;
}

CString CString::Left(int count) const {
    if (count < 0) count = 0;
    if (count >= GetLength()) return *this;
    CString result;
    AllocCopy(result, count, 0, 0);
    return result;
}

CString CString::Right(int count) const {
    if (count < 0) count = 0;
    int length = GetLength();
    if (count >= length) return *this;
    CString result;
    AllocCopy(result, count, length - count, 0);
    return result;
}

// strspn stops at the first zero byte, and its result is the length of the matching prefix, which
// Left cuts out. A null set matches nothing and gives an empty result; in SpanExcluding it stops
// nothing, so the text up to its first zero is returned.
CString CString::SpanIncluding(const char* set) const {
    return Left(static_cast<int>(std::strspn(m_pchData, set == nullptr ? "" : set)));
}

CString CString::SpanExcluding(const char* set) const {
    return Left(static_cast<int>(std::strcspn(m_pchData, set == nullptr ? "" : set)));
}

// ---------------------------------------------------------------------------------------
// Case and order

void CString::MakeUpper() {
    // Must come before m_pchData is read for the loop, as a shared text moves to another buffer
    // here.
    CopyBeforeWrite();
    for (char* p = m_pchData; *p != '\0'; ++p)
        if (*p >= 'a' && *p <= 'z') *p = static_cast<char>(*p - 'a' + 'A');
}

void CString::MakeLower() {
    CopyBeforeWrite();
    for (char* p = m_pchData; *p != '\0'; ++p)
        if (*p >= 'A' && *p <= 'Z') *p = static_cast<char>(*p - 'A' + 'a');
}

void CString::MakeUpperUTF8() {
    CopyBeforeWrite();
    // The shared empty string's static buffer is never handed to the converter, which works in
    // place.
    if (GetData() != _afxDataNil) upperUTF8(m_pchData);
}

void CString::MakeLowerUTF8() {
    CopyBeforeWrite();
    if (GetData() != _afxDataNil) lowerUTF8(m_pchData);
}

void CString::MakeReverse() {
    CopyBeforeWrite();
    std::reverse(m_pchData, m_pchData + std::strlen(m_pchData));
}

// ---------------------------------------------------------------------------------------
// Replacing and removing

int CString::Replace(char from, char to) {
    // Returns before the copy, so a call that changes nothing leaves the buffer shared.
    if (from == to) return 0;
    CopyBeforeWrite();
    int count = 0;
    int length = GetLength();
    // Runs by length rather than to the first zero, so zero bytes can be replaced too and text
    // behind them is reached.
    for (int i = 0; i < length; ++i) {
        if (m_pchData[i] == from) {
            m_pchData[i] = to;
            ++count;
        }
    }
    return count;
}

int CString::Replace(const char* from, const char* to) {
    int fromLength = SafeStrlen(from);
    if (fromLength == 0) return 0;
    if (to == nullptr) to = "";

    // Both texts are read while this buffer is rewritten, so neither may live in it.
    CString fromCopy;
    CString toCopy;
    if (PointsIntoBuffer(from)) {
        fromCopy = from;
        from = fromCopy;
    }
    if (PointsIntoBuffer(to)) {
        toCopy = to;
        to = toCopy;
    }

    // The text may hold zero bytes: each zero-terminated segment is searched in turn.
    int length = GetLength();
    int count = 0;
    // The first pass only counts, so a text without a match keeps its buffer and the final size is
    // known before anything is written. Matches do not overlap: "aa" is found once in "aaa".
    for (const char* start = m_pchData; start < m_pchData + length; start += std::strlen(start) + 1) {
        for (const char* target; (target = std::strstr(start, from)) != nullptr; start = target + fromLength)
            ++count;
    }
    if (count == 0) return 0;

    int toLength = SafeStrlen(to);
    int newLength = length + (toLength - fromLength) * count;
    CStringData* data = GetData();
    // The data pointer keeps the old buffer reachable after AllocBuffer has replaced m_pchData; it
    // is released only once its text is copied.
    if (data->nRefs > 1 || data->nAllocLength < newLength) {
        // Room for the longer of the old and the new text: the old one is copied in whole
        // before it shrinks.
        AllocBuffer(std::max(length, newLength));
        std::memcpy(m_pchData, data->data(), static_cast<size_t>(length) + 1);
        Release(data);
    }

    // The second pass finds the same matches as the first, because start steps over each inserted
    // text and never searches it again; replacing "a" with "aa" therefore ends. Example: "aXbX"
    // with "X" to "--" has newLength 4 + (2 - 1) * 2 = 6. The first match at 1 moves 2 bytes to
    // index 3 and length becomes 5; the second, now at 4, has balance 0 and length becomes 6.
    for (char* start = m_pchData; start < m_pchData + length; start += std::strlen(start) + 1) {
        for (char* target; (target = std::strstr(start, from)) != nullptr;) {
            // Everything after the match moves, later segments included.
            int balance = length - static_cast<int>(target - m_pchData) - fromLength;
            std::memmove(target + toLength, target + fromLength, static_cast<size_t>(balance));
            std::memcpy(target, to, static_cast<size_t>(toLength));
            start = target + toLength;
            // The move covers balance bytes without the terminator, so it is set anew; the next
            // strstr depends on it.
            start[balance] = '\0';
            length += toLength - fromLength;
        }
    }
    GetData()->nDataLength = newLength;
    return count;
}

int CString::Remove(char ch) {
    CopyBeforeWrite();
    int length = GetLength();
    int kept = 0;
    // Compacts in place: kept never passes i, so no byte is overwritten before it is read. Bounded
    // by the length, so zero bytes can be removed as well.
    for (int i = 0; i < length; ++i)
        if (m_pchData[i] != ch) m_pchData[kept++] = m_pchData[i];
    int removed = length - kept;
    if (removed > 0) {
        m_pchData[kept] = '\0';
        GetData()->nDataLength = kept;
    }
    return removed;
}

// ---------------------------------------------------------------------------------------
// Insertion and deletion

int CString::InsertBytes(int index, const char* text, int count) {
    if (count <= 0) return GetLength();
    CString textCopy;
    // Moving the tail or releasing the old buffer would change the text under the copy, so a
    // source inside this string is duplicated first.
    if (PointsIntoBuffer(text)) {
        textCopy = CString(text, count);
        text = textCopy;
    }

    int length = GetLength();
    index = std::clamp(index, 0, length);
    int newLength = length + count;
    CStringData* data = GetData();
    // The shared empty string has capacity 0, and count is at least 1 here, so it always takes
    // this branch and is never written to.
    if (data->nRefs > 1 || data->nAllocLength < newLength) {
        AllocBuffer(newLength);
        std::memcpy(m_pchData, data->data(), static_cast<size_t>(length) + 1);
        Release(data);
    }
    // The extra byte carries the terminator along. Inserting "XY" at 1 in "abcd" moves 4 bytes,
    // "bcd" and the zero, to index 3.
    std::memmove(m_pchData + index + count, m_pchData + index, static_cast<size_t>(length - index) + 1);
    std::memcpy(m_pchData + index, text, static_cast<size_t>(count));
    GetData()->nDataLength = newLength;
    return newLength;
}

// Passes the count explicitly, so even a zero byte is inserted as a character.
int CString::Insert(int index, char ch) { return InsertBytes(index, &ch, 1); }

int CString::Insert(int index, const char* text) { return InsertBytes(index, text, SafeStrlen(text)); }

int CString::Delete(int index, int count) {
    if (index < 0) index = 0;
    int length = GetLength();
    if (count <= 0 || index >= length) return length;
    // A count running past the end deletes to the end.
    if (count > length - index) count = length - index;
    CopyBeforeWrite();
    // Closes the gap, terminator included. Delete(4, 10) on "abcdef" has count cut to 2 and moves
    // just the terminator, leaving length 4.
    std::memmove(m_pchData + index, m_pchData + index + count, static_cast<size_t>(length - index - count) + 1);
    GetData()->nDataLength = length - count;
    return length - count;
}

// ---------------------------------------------------------------------------------------
// Trimming

void CString::TrimLeft() { TrimLeft(kWhiteSpace); }

void CString::TrimLeft(char ch) {
    CopyBeforeWrite();
    int length = GetLength();
    // Bounded by the length, so that trimming zero bytes cannot run past the text.
    int skipped = 0;
    while (skipped < length && m_pchData[skipped] == ch)
        ++skipped;
    if (skipped == 0) return;
    std::memmove(m_pchData, m_pchData + skipped, static_cast<size_t>(length - skipped) + 1);
    GetData()->nDataLength = length - skipped;
}

void CString::TrimLeft(const char* set) {
    if (set == nullptr || *set == '\0') return;
    CopyBeforeWrite();
    int length = GetLength();
    int skipped = 0;
    // The test for zero is needed because strchr also finds the set's own terminator, which would
    // make a zero byte count as a member.
    while (skipped < length && m_pchData[skipped] != '\0' && std::strchr(set, m_pchData[skipped]) != nullptr)
        ++skipped;
    if (skipped == 0) return;
    std::memmove(m_pchData, m_pchData + skipped, static_cast<size_t>(length - skipped) + 1);
    GetData()->nDataLength = length - skipped;
}

void CString::TrimRight() { TrimRight(kWhiteSpace); }

void CString::TrimRight(char ch) {
    // A zero ch makes an empty set, so nothing is trimmed, unlike in TrimLeft(char).
    const char set[2] = {ch, '\0'};
    TrimRight(set);
}

void CString::TrimRight(const char* set) {
    CopyBeforeWrite();
    if (set == nullptr || *set == '\0') return;
    char* runStart = nullptr;
    // Scans forward and remembers where the latest run of set characters began; any other
    // character cancels it. A run still open at the end is the one to cut. In "a b  " the run at 1
    // is dropped at 'b', the next begins at 3, and the length becomes 3.
    for (char* p = m_pchData; *p != '\0'; ++p) {
        if (std::strchr(set, *p) != nullptr) {
            if (runStart == nullptr) runStart = p;
        } else {
            runStart = nullptr;
        }
    }
    // Also taken for an empty string, so the static buffer is not written.
    if (runStart == nullptr) return;
    *runStart = '\0';
    GetData()->nDataLength = static_cast<int>(runStart - m_pchData);
}
