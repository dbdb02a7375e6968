/*
 * Supplies resource names, text, bit, file and assertion helpers, a ring-buffer formatter,
 * progress-bar state and text escaping for logs. Resource names are brought to one form when they
 * are set, upper case with zeros behind the end, so that two of them can be compared as raw bytes.
 * The text helpers change the caller's string in place or return an index or count. State that
 * outlives a call is the exit-on-error flag and the ring with its write position; neither takes a
 * lock, so calls on several threads must not overlap.
 */
#include "core/QuUtil.h"

#include <SDL.h>
#include <zlib.h>

#include <cerrno>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <unistd.h>

#include "video/QuVidFont.h"

namespace {

// ASCII only: the locale must not change how resource names compare.
unsigned char AsciiUpper(unsigned char ch) {
    // ASCII lower-case letters lie 32 above their capitals ('a' 97 gives 'A' 65). Bytes of 128 and
    // more pass unchanged.
    return (ch >= 'a' && ch <= 'z') ? static_cast<unsigned char>(ch - 32) : ch;
}

// SplitString measures each line as one line: no wrapping within this width.
constexpr int SPLIT_MEASURE_WIDTH = 4096;

} // namespace

// ---------------------------------------------------------------------------------------
// CResRef

CResRef::CResRef() { std::memset(m_resRef, 0, sizeof m_resRef); }

CResRef::CResRef(const char* text) { SetFromText(text, sizeof m_resRef); }

CResRef::CResRef(const CString& text) { SetFromText(text, static_cast<size_t>(text.GetLength())); }

// The assignment writes the whole array before it reads it, so it may run on the still
// uninitialised name.
CResRef::CResRef(const unsigned char* bytes) { *this = bytes; }

// Copies up to maxLength characters, stopping at a zero byte or the end of the field. Longer text
// is cut without notice, and null text gives the empty name.
void CResRef::SetFromText(const char* text, size_t maxLength) {
    if (maxLength > sizeof m_resRef) maxLength = sizeof m_resRef;
    size_t i = 0;
    if (text != nullptr) {
        for (; i < maxLength && text[i] != '\0'; ++i)
            m_resRef[i] = AsciiUpper(static_cast<unsigned char>(text[i]));
    }
    // The rest must be zero because operator== compares the whole field, including the bytes
    // behind the name.
    for (; i < sizeof m_resRef; ++i)
        m_resRef[i] = 0;
}

CResRef& CResRef::operator=(const char* text) {
    SetFromText(text, sizeof m_resRef);
    return *this;
}

CResRef& CResRef::operator=(const CString& text) {
    SetFromText(text, static_cast<size_t>(text.GetLength()));
    return *this;
}

// Reads a full field of bytes that needs no terminator, so the source must hold at least sizeof
// m_resRef bytes unless it is null.
CResRef& CResRef::operator=(const unsigned char* bytes) {
    if (bytes == nullptr) {
        std::memset(m_resRef, 0, sizeof m_resRef);
        return *this;
    }
    // The record may alias this name; copy first, then canonicalise in place.
    unsigned char raw[sizeof m_resRef];
    std::memcpy(raw, bytes, sizeof raw);
    std::memcpy(m_resRef, raw, sizeof raw);
    MakeUpper();
    return *this;
}

// The joined text is built in full first and then cut to the field, so a suffix behind an already
// full name has no effect.
CResRef& CResRef::operator+=(const CString& text) {
    CString joined = GetResRefStr() + text;
    joined.MakeUpper();
    SetFromText(joined, static_cast<size_t>(joined.GetLength()));
    return *this;
}

void CResRef::MakeUpper() {
    size_t i = 0;
    for (; i < sizeof m_resRef && m_resRef[i] != 0; ++i)
        m_resRef[i] = AsciiUpper(m_resRef[i]);
    // Whatever a raw record held behind its first zero is wiped here, so equal names also have
    // equal bytes.
    for (; i < sizeof m_resRef; ++i)
        m_resRef[i] = 0;
}

// Zeroes bytes outside the printable range 33 to 126 without closing the gap. A space inside a
// name therefore ends it for the methods that read it as text.
void CResRef::Clean() {
    for (unsigned char& ch : m_resRef) {
        if (ch < 33 || ch > 126) ch = 0;
    }
}

// Writes the bare field without a terminator; a name that fills it has no zero byte at all.
void CResRef::GetResRef(unsigned char* out) const { std::memcpy(out, m_resRef, sizeof m_resRef); }

// The buffer needs one byte more than the field, for the terminator.
void CResRef::CopyToString(char* out) const {
    std::memcpy(out, m_resRef, sizeof m_resRef);
    out[sizeof m_resRef] = '\0';
}

void CResRef::CopyToString(CString& out) const {
    const char* text = reinterpret_cast<const char*>(m_resRef);
    // A full name has no terminator of its own, so strnlen keeps the scan inside the field.
    out = CString(text, static_cast<int>(strnlen(text, sizeof m_resRef)));
}

CString CResRef::GetResRefStr() const {
    CString text;
    CopyToString(text);
    return text;
}

bool CResRef::operator==(const CResRef& other) const {
    return std::memcmp(m_resRef, other.m_resRef, sizeof m_resRef) == 0;
}

bool CResRef::operator==(const char* text) const {
    if (text == nullptr) text = "";
    for (size_t i = 0; i < sizeof m_resRef; ++i) {
        unsigned char mine = m_resRef[i];
        unsigned char theirs = AsciiUpper(static_cast<unsigned char>(text[i]));
        if (mine != theirs) return false;
        // Both end here; stopping also keeps the scan inside the text.
        if (mine == 0) return true;
    }
    // The whole field matched. Text that goes on beyond it still counts as equal, just as it would
    // have been cut when stored.
    return true;
}

// Tests whether the name begins with text, ignoring ASCII case. Null or empty text matches, and
// characters beyond the field size are not looked at.
bool CResRef::EqualsSubstring(const char* text) const {
    if (text == nullptr) return true;
    size_t length = strnlen(text, sizeof m_resRef);
    for (size_t i = 0; i < length; ++i) {
        if (m_resRef[i] != AsciiUpper(static_cast<unsigned char>(text[i]))) return false;
    }
    return true;
}

// ---------------------------------------------------------------------------------------
// CUtil

BOOL CUtil::s_bExitOnError = FALSE;

// On entry destLen holds the capacity of dest, on success the bytes written. The result is zlib's
// own code, so success is Z_OK (0), not a true value.
int CUtil::Compress(unsigned char* dest, unsigned long* destLen, const unsigned char* src, unsigned long srcLen,
                    int level) {
    return compress2(dest, destLen, src, srcLen, level);
}

int CUtil::Uncompress(unsigned char* dest, unsigned long* destLen, const unsigned char* src, unsigned long srcLen) {
    return uncompress(dest, destLen, src, srcLen);
}

// A random number of 0 .. range - 1, moved by offset and clamped to the same interval. With range
// 20 and offset 5, a roll of 10 gives 15 and a roll of 16 gives 19; with offset -5, a roll of 3
// gives 0.
long CUtil::UtilRandInt(long range, long offset) {
    if (range < 1) return 0;
    long roll = static_cast<long>(rand()) % range;
    // Decide the clamps before adding, so that extreme offsets cannot overflow.
    if (offset >= range - roll) return range - 1;
    if (offset < -roll) return 0;
    return roll + offset;
}

// Breaks text into at most maxLines lines and returns how many were used; lines must have room for
// maxLines strings. Each pass cuts one line and hands the remainder to the next entry, which the
// following pass cuts in turn. An empty remainder ends the work, while blank lines between two
// breaks are counted.
int CUtil::SplitString(CVidFont& font, const CString& text, int maxWidth, int maxLines, CString* lines,
                       BOOL breakAnywhere, BOOL fontReady, BOOL cutAtLastBreak, int balanceWidth) {
    if (text.IsEmpty() || lines == nullptr || maxLines <= 0 || maxWidth == 0) return 0;
    if (!fontReady && !font.DemandResource()) return 0;
    lines[0] = text;
    for (int i = 1; i < maxLines; ++i)
        lines[i] = "";

    for (int i = 1;; ++i) {
        CString& line = lines[i - 1];
        if (line.IsEmpty()) return i - 1;
        const bool last = i == maxLines;
        int lastSpace = -1;
        for (int j = 0; j < line.GetLength(); ++j) {
            const char ch = line[j];
            if (ch == '\n' || ch == '\r') {
                if (!last) {
                    // The remainder is taken first, because line is a reference to the very string
                    // that is then shortened.
                    lines[i] = line.Mid(j + 1);
                    line = line.Left(j);
                } else if (cutAtLastBreak) {
                    line = line.Left(j);
                }
                break;
            }
            if (ch == ' ') lastSpace = j;
            const int width = font.GetStringLength(line.Left(j + 1), SPLIT_MEASURE_WIDTH);
            // A space also ends the line once the width has reached balanceWidth. With maxWidth
            // 200 and balanceWidth 100, a space at width 80 is passed and one at 120 breaks. A
            // balanceWidth above maxWidth switches this off.
            if (width <= maxWidth && (ch != ' ' || width < balanceWidth)) continue;
            // The last line keeps its whole remainder even when that is too wide, so no text is
            // lost here.
            if (last) return i;
            if (breakAnywhere || lastSpace < 0) {
                // Never before the first letter: the line would stay empty and end the work.
                const int at = j > 0 ? j : 1;
                lines[i] = line.Mid(at);
                line = line.Left(at);
            } else {
                // The space at the break belongs to neither line: "red green" that becomes too
                // wide at "red gr" has lastSpace 3 and gives "red" and "green".
                lines[i] = line.Mid(lastSpace + 1);
                line = line.Left(lastSpace);
            }
            break;
        }
        if (last) return i;
    }
}

int CUtil::Find(const CString& str, char ch, int start) {
    if (start < 0) start = 0;
    for (int i = start; i < str.GetLength(); ++i) {
        if (str[i] == ch) return i;
    }
    return -1;
}

int CUtil::FindOneOf(const CString& str, const char* set, int start) {
    if (set == nullptr || set[0] == '\0') return -1;
    if (start < 0) start = 0;
    for (int i = start; i < str.GetLength(); ++i) {
        // strchr also finds the set's terminator, so a zero byte in the string has to be excluded
        // separately.
        if (std::strchr(set, str[i]) != nullptr && str[i] != '\0') return i;
    }
    return -1;
}

void CUtil::MakeReverse(CString& str) {
    int length = str.GetLength();
    if (length < 2) return;
    char* text = str.GetBuffer(length);
    for (int i = 0, j = length - 1; i < j; ++i, --j) {
        char swap = text[i];
        text[i] = text[j];
        text[j] = swap;
    }
    str.ReleaseBuffer(length);
}

namespace {

// Carriage return is not in the set, so trimming the right of "a\r\n" removes only the line feed.
bool IsTrimmed(char ch) { return ch == '\t' || ch == '\n' || ch == ' '; }

} // namespace

void CUtil::TrimLeft(CString& str) {
    int length = str.GetLength();
    int first = 0;
    while (first < length && IsTrimmed(str[first]))
        ++first;
    if (first > 0) str = str.Mid(first);
}

void CUtil::TrimRight(CString& str) {
    int length = str.GetLength();
    int end = length;
    while (end > 0 && IsTrimmed(str[end - 1]))
        --end;
    if (end < length) str = str.Left(end);
}

namespace {

// Passing this test leaves shift and width - shift both in 1 .. 31, which keeps the shifts in the
// callers defined. Otherwise the callers return the value unchanged.
bool RotationApplies(unsigned int value, unsigned char width, unsigned char shift) {
    return value != 0 && width != 0 && shift != 0 && shift < width && width <= 32;
}

// Shifting a 32-bit value by 32 is undefined, so the full width has its own case.
unsigned int FieldMask(unsigned char width) { return width == 32 ? 0xFFFFFFFFu : ((1u << width) - 1u); }

} // namespace

// Rotates only the low width bits and keeps those above. For 0x1A9 with width 4 and shift 1, the
// field 1001 becomes 0011 and the result is 0x1A3.
unsigned int CUtil::BarrelShiftLeft(unsigned int value, unsigned char width, unsigned char shift) {
    if (!RotationApplies(value, width, shift)) return value;
    unsigned int mask = FieldMask(width);
    unsigned int field = value & mask;
    unsigned int rotated = ((field << shift) | (field >> (width - shift))) & mask;
    return (value & ~mask) | rotated;
}

// The mirror of BarrelShiftLeft: 0x1A9 with width 4 and shift 1 turns 1001 into 1100 and gives
// 0x1AC.
unsigned int CUtil::BarrelShiftRight(unsigned int value, unsigned char width, unsigned char shift) {
    if (!RotationApplies(value, width, shift)) return value;
    unsigned int mask = FieldMask(width);
    unsigned int field = value & mask;
    unsigned int rotated = ((field >> shift) | (field << (width - shift))) & mask;
    return (value & ~mask) | rotated;
}

// Subtracting 1 first keeps powers of two as they are: 8 becomes 7 and returns to 8, while 5
// becomes 4, smears to 7 and gives 8.
unsigned int CUtil::RoundToPow2(unsigned int n) {
    // Smear the highest set bit of n-1 into every lower bit; 0 wraps to all ones and
    // back to 0, as does anything above 2^31.
    --n;
    n |= n >> 1;
    n |= n >> 2;
    n |= n >> 4;
    n |= n >> 8;
    n |= n >> 16;
    return n + 1;
}

bool CUtil::CopyFile(const char* src, const char* dst) { return CopyFileInSteps(src, dst, 0); }

// A maxStep of 0 sets no limit of its own; otherwise 10 bytes with maxStep 4 are asked for as 4, 4
// and 2. When copying fails midway, the destination stays behind truncated or partly written.
bool CUtil::CopyFileInSteps(const char* src, const char* dst, size_t maxStep) {
    if (src == nullptr || dst == nullptr) return false;
    int in = open(src, O_RDONLY | O_CLOEXEC);
    if (in < 0) return false;
    struct stat info;
    if (fstat(in, &info) != 0) {
        close(in);
        return false;
    }
    // The source's permission bits apply, less the umask, only when the file is created; an
    // existing destination keeps its own.
    int out = open(dst, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, info.st_mode & 07777);
    if (out < 0) {
        close(in);
        return false;
    }

    // The kernel moves at most about 2 GiB per call and may move less than asked at any
    // time (a signal, a full pipe of its own): keep asking until the size has moved.
    bool ok = true;
    off_t offset = 0;
    off_t size = info.st_size;
    while (offset < size) {
        size_t want = static_cast<size_t>(size - offset);
        if (maxStep != 0 && want > maxStep) want = maxStep;
        // sendfile advances offset by what it moved, so a retry continues at the right byte.
        ssize_t moved = sendfile(out, in, &offset, want);
        if (moved < 0) {
            if (errno == EINTR) continue;
            ok = false;
            break;
        }
        if (moved == 0) {
            // The source shrank while we copied: the copy is short, not done.
            ok = false;
            break;
        }
    }

    close(in);
    // A deferred write error shows up at close: the data did not arrive.
    if (close(out) != 0) ok = false;
    return ok;
}

void CUtil::SetExitOnError(BOOL exitOnError) { s_bExitOnError = exitOnError; }

BOOL CUtil::GetExitOnError() { return s_bExitOnError; }

void CUtil::UtilAssert(int line, const char* file, const char* expression, const char* message) {
    const char* shownFile = file != nullptr ? file : "";
    if (const char* separator = std::strpbrk(shownFile, "/\\")) shownFile = separator + 1;
    char report[1024];
    std::snprintf(report, sizeof report, "ASSERTION FAILED!\nFile: %s\nLine: %d\n\nExp: %s\n\nMsg: %s\nRun Debugger?",
                  shownFile, line, expression != nullptr ? expression : "", message != nullptr ? message : "no msg.");
    // The report goes through "%s" because the expression may contain percent signs. Logging comes
    // before the exit, so the text is on record either way.
    SDL_Log("%s", report);
    if (s_bExitOnError) exit(1);
    // Once the box is dismissed, control returns to the caller and the code behind the failed
    // assertion runs on.
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Assert", report, nullptr);
}

// ---------------------------------------------------------------------------------------
// Free helpers

bool IsCharAlphaNumeric(char ch) {
    return (ch >= '0' && ch <= '9') || (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z');
}

namespace {

// Results of va lie one behind the other in this ring, so a returned text lasts only until later
// calls come round and overwrite it.
const size_t VA_RING_SIZE = 32767;
char g_vaRing[VA_RING_SIZE];
size_t g_vaPosition = 0;
// Texts are formatted here first: an argument may be an earlier va result that the new
// text is about to overwrite when the ring wraps, and reading and writing the same
// bytes in one vsnprintf call would garble it.
char g_vaScratch[VA_RING_SIZE];

} // namespace

char* va(const char* format, ...) {
    if (format == nullptr) return g_vaRing + g_vaPosition;

    va_list args;
    va_start(args, format);
    int length = std::vsnprintf(g_vaScratch, VA_RING_SIZE, format, args);
    va_end(args);
    // The longest text is 32766 characters plus its terminator; a longer one gives null and leaves
    // the ring untouched.
    if (length < 0 || static_cast<size_t>(length) >= VA_RING_SIZE) return nullptr;

    size_t needed = static_cast<size_t>(length) + 1;
    // A text is never split across the end: at position 32760 only 7 bytes remain, so one needing
    // 10 starts at 0.
    if (needed > VA_RING_SIZE - g_vaPosition) g_vaPosition = 0;
    char* text = g_vaRing + g_vaPosition;
    std::memcpy(text, g_vaScratch, needed);
    g_vaPosition += needed;
    // A full ring continues at its front; the write position never points past it.
    if (g_vaPosition == VA_RING_SIZE) g_vaPosition = 0;
    return text;
}

// ---------------------------------------------------------------------------------------
// CProgressBar

CProgressBar::CProgressBar() {
    m_nCaptionText = 0;
    m_nSecondText = 0;
    Initialize();
}

// Resets the progress, waiting and per-player state but not the two caption texts, which only the
// constructor clears here.
void CProgressBar::Initialize() {
    m_nTimeoutCounter = 255;
    m_nActionProgress = 0;
    m_nActionTarget = 0;
    m_bCaptionSuppressed = 0;
    m_bWaiting = 0;
    m_nWaitingReason = 0;
    m_bTransition = 0;
    m_bTimeoutActive = 0;
    m_bShown = 0;
    for (int i = 0; i < MAX_PLAYERS; ++i) {
        m_bRemoteWaiting[i] = 0;
        m_nRemoteActionProgress[i] = 0;
        m_nRemoteActionTarget[i] = 0;
        m_nRemoteWaitingReason[i] = 0;
    }
}

// The per-player accessors share one rule: a slot refused by IsSlot reads as 0, and writing to it
// does nothing.
int32_t CProgressBar::GetRemoteActionProgress(int16_t slot) const {
    return IsSlot(slot) ? m_nRemoteActionProgress[slot] : 0;
}

void CProgressBar::SetRemoteActionProgress(int16_t slot, int32_t value) {
    if (IsSlot(slot)) m_nRemoteActionProgress[slot] = value;
}

int32_t CProgressBar::GetRemoteActionTarget(int16_t slot) const {
    return IsSlot(slot) ? m_nRemoteActionTarget[slot] : 0;
}

void CProgressBar::SetRemoteActionTarget(int16_t slot, int32_t value) {
    if (IsSlot(slot)) m_nRemoteActionTarget[slot] = value;
}

uint8_t CProgressBar::GetRemoteWaiting(int16_t slot) const { return IsSlot(slot) ? m_bRemoteWaiting[slot] : 0; }

void CProgressBar::SetRemoteWaiting(int16_t slot, uint8_t value) {
    if (IsSlot(slot)) m_bRemoteWaiting[slot] = value;
}

int32_t CProgressBar::GetRemoteWaitingReason(int16_t slot) const {
    return IsSlot(slot) ? m_nRemoteWaitingReason[slot] : 0;
}

void CProgressBar::SetRemoteWaitingReason(int16_t slot, int32_t value) {
    if (IsSlot(slot)) m_nRemoteWaitingReason[slot] = value;
}

// Goes by length, not by a terminator, so zero bytes are shown as \x00 too.
CString quTextForLog(const char* text, size_t length, size_t maxLength) {
    std::string line;
    if (text == nullptr) return CString();
    for (size_t i = 0; i < length; ++i) {
        // The limit is tested before a character is added, so an escape may overshoot it: with
        // maxLength 4, "ab" and a line feed give the 6 characters ab\x0A. Text that ends exactly
        // at the limit gets no dots.
        if (line.size() >= maxLength) {
            line += "...";
            break;
        }
        const unsigned char c = static_cast<unsigned char>(text[i]);
        // The backslash is escaped as well, so that a literal \x0A in the text cannot be mistaken
        // for an escaped line feed.
        if (c >= 0x20 && c < 0x7F && c != '\\') {
            line += static_cast<char>(c);
        } else {
            char escaped[5];
            snprintf(escaped, sizeof escaped, "\\x%02X", c);
            line += escaped;
        }
    }
    return CString(line.c_str());
}
