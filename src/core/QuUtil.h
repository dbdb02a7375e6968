// Small helpers the whole program shares: the resource name CResRef, the static helper
// class CUtil, the formatter va, IsCharAlphaNumeric and the loading-screen record
// CProgressBar. Everything here belongs to the main thread: va's ring buffer and the
// exit-on-error flag are process-wide state without locks.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/base.h"
#include "core/strcore.h"

class CFile;
class CVidFont;

// An 8-character resource name: exactly 8 bytes, the name's characters upper-cased
// (ASCII a-z only; every other byte is kept) followed by zero bytes up to the eighth.
// A name of 8 characters has no terminating zero; the empty name is 8 zero bytes.
// Every operation that stores a name stops at its input's first zero byte and zeroes
// the rest, so a value never holds characters behind a zero (Clean is the exception).
// File records hold these 8 bytes as they are.
class CResRef {
  public:
    CResRef();
    // At most the first 8 characters, up to the zero. A null text gives the empty name.
    CResRef(const char* text);
    // The first min(length, 8) bytes (up to an embedded zero, if any).
    CResRef(const CString& text);
    // 8 raw bytes as read from a file record (no terminating zero needed); the bytes
    // behind a zero are cleared. A null pointer gives the empty name.
    CResRef(const unsigned char* bytes);

    CResRef& operator=(const char* text);
    CResRef& operator=(const CString& text);
    CResRef& operator=(const unsigned char* bytes);

    // Appends text to the name, upper-cases the result and keeps its first 8 characters.
    CResRef& operator+=(const CString& text);

    // Upper-cases up to the first zero byte and zeroes everything behind it.
    void MakeUpper();
    // Replaces every byte that is not printable non-space ASCII (33..126) by zero, each
    // byte on its own: characters behind a replaced byte stay where they are.
    void Clean();

    // The 8 bytes; not zero-terminated when all 8 are used.
    const unsigned char* GetResRef() const { return m_resRef; }
    // Copies the 8 bytes to out.
    void GetResRef(unsigned char* out) const;
    // Copies the 8 bytes to out and writes a zero at out[8]: out holds 9 bytes.
    void CopyToString(char* out) const;
    // The name as text: at most 8 characters, up to the first zero.
    void CopyToString(CString& out) const;
    CString GetResRefStr() const;

    bool IsValid() const { return m_resRef[0] != 0; }
    bool operator!() const { return m_resRef[0] == 0; }

    // Exact comparison of the 8 bytes (both sides are canonical).
    bool operator==(const CResRef& other) const;
    bool operator!=(const CResRef& other) const { return !(*this == other); }

    // Compares with a text over at most 8 characters, ASCII case ignored; equal when
    // both end at the same place, or when the first 8 characters match (a longer text
    // equals the name of its first 8 characters). A null text counts as empty.
    bool operator==(const char* text) const;
    bool operator!=(const char* text) const { return !(*this == text); }
    bool operator==(const CString& text) const { return *this == static_cast<const char*>(text); }
    bool operator!=(const CString& text) const { return !(*this == static_cast<const char*>(text)); }

    // True when the name begins with text: the first min(strlen(text), 8) characters
    // match with ASCII case ignored. An empty or null text is always true.
    bool EqualsSubstring(const char* text) const;

  private:
    void SetFromText(const char* text, size_t maxLength);

    unsigned char m_resRef[8];
};

static_assert(sizeof(CResRef) == 8, "a resource name is stored as exactly 8 bytes");

class CUtil {
  public:
    // zlib compress2 at the given level. *destLen holds dest's capacity on entry and the
    // compressed size on return. Returns zlib's status code (Z_OK, 0, on success).
    static int Compress(unsigned char* dest, unsigned long* destLen, const unsigned char* src, unsigned long srcLen,
                        int level);
    // zlib uncompress. *destLen is dest's capacity in and the size produced out.
    // Returns zlib's status code (Z_OK, 0, on success).
    static int Uncompress(unsigned char* dest, unsigned long* destLen, const unsigned char* src, unsigned long srcLen);

    // offset + rand() % range, held within 0..range-1. Returns 0 when range is below 1.
    static long UtilRandInt(long range, long offset);

    // Splits text into at most maxLines lines that fit maxWidth (the font's GetStringLength,
    // wrap width 4096) and returns the number filled, 0..maxLines. lines holds maxLines
    // strings: the first receives the text and the others are emptied, then each line is
    // scanned in turn. A line feed or carriage return ends a line (each of a CR LF pair ends
    // one, leaving an empty line between); on the last line the rest behind it is cut away
    // with cutAtLastBreak and kept, break included, without. A line is full when it grows
    // wider than maxWidth, or on a space once it is balanceWidth wide (65535: no balancing);
    // it then breaks at its last space (the space dropped), or before the letter that filled
    // it with breakAnywhere or without a space, so a word wider than maxWidth is broken inside
    // (a line keeps at least one letter); the last line keeps its overflow. Returns 0, lines
    // untouched, for an empty text, null lines, maxLines or maxWidth 0, or, unless fontReady,
    // when the font's resource cannot be demanded.
    static int SplitString(CVidFont& font, const CString& text, int maxWidth, int maxLines, CString* lines,
                           BOOL breakAnywhere, BOOL fontReady, BOOL cutAtLastBreak, int balanceWidth);

    // First index at or after start whose byte is ch, or -1. A negative start searches
    // from the beginning.
    static int Find(const CString& str, char ch, int start);
    // First index at or after start whose byte is any byte of set, or -1 (also for an
    // empty or null set). A negative start searches from the beginning.
    static int FindOneOf(const CString& str, const char* set, int start);
    // Reverses the bytes in place.
    static void MakeReverse(CString& str);
    // Remove leading / trailing tab, line feed and space bytes; a carriage return or any
    // other control byte stops the trim.
    static void TrimLeft(CString& str);
    static void TrimRight(CString& str);

    // Rotate the low `width` bits of value by `shift` places; bits above the field are
    // kept. Left: bits pushed out at the top of the field re-enter at its bottom. Right:
    // the low `shift` bits move to the top of the field. Both return value unchanged when
    // value, width or shift is 0, when shift is not below width, or when width exceeds 32.
    static unsigned int BarrelShiftLeft(unsigned int value, unsigned char width, unsigned char shift);
    static unsigned int BarrelShiftRight(unsigned int value, unsigned char width, unsigned char shift);

    // The smallest power of two at or above n: 1 gives 1, 5 gives 8. 0 gives 0, and so
    // does any n above 2^31, for which no 32-bit power of two is large enough.
    static unsigned int RoundToPow2(unsigned int n);

    // Copies the whole file src to dst: dst is created with src's permission bits (or
    // truncated when it exists) and receives src's bytes through the kernel's
    // file-to-file copy. Returns false when src cannot be opened, dst cannot be created,
    // any copy step fails, src ends before its size was copied, or dst cannot be closed
    // cleanly; dst may then hold part of the data. Both descriptors are closed in every case.
    static bool CopyFile(const char* src, const char* dst);
    // CopyFile with every kernel copy call asked for at most maxStep bytes (0 means no
    // limit of our own). One call may move fewer bytes than asked; the copy loops until
    // the whole size has moved, and small steps let that loop be exercised with small files.
    static bool CopyFileInSteps(const char* src, const char* dst, size_t maxStep);

    // Reports a failed assertion: writes "ASSERTION FAILED!" with the file (shown from
    // behind its first slash or backslash), line, expression and message (null shows
    // "no msg.") to the SDL log. With the exit-on-error flag set the process then exits
    // with status 1; otherwise an SDL error message box titled "Assert" shows the text
    // (without a display that simply fails) and the call returns.
    static void UtilAssert(int line, const char* file, const char* expression, const char* message);
    // The exit-on-error flag, off at start. The application sets it when its command
    // line holds "--exitonerror", so that unattended runs stop at the first assertion
    // instead of waiting at a message box. Core code never sets it.
    static void SetExitOnError(BOOL exitOnError);
    static BOOL GetExitOnError();

    // Logging and profiling hooks; they do nothing.
    static void UtilWarning(int /*line*/, const char* /*file*/, const char* /*expression*/, const char* /*message*/) {}
    static void UtilOpenLogFiles() {}
    static void UtilCloseLogFiles() {}
    static void UtilFlushLogFile(CFile& /*file*/) {}
    static void UtilMonitorAddFunctionCall(int /*function*/, int /*caller*/) {}
    static void UtilMonitorAddFunctionReturn(int /*function*/, int /*caller*/, int /*a*/, int /*b*/) {}
    static void UtilMonitorOutputStatistics() {}
    static void UtilMonitorResetStatistics() {}

  private:
    static BOOL s_bExitOnError;
};

// True for '0'..'9', 'A'..'Z' and 'a'..'z' only; bytes from 0x80 up give false.
bool IsCharAlphaNumeric(char ch);

// The text as one safe line of the log: bytes outside printable ASCII become \xHH (a line
// break too, so a message stays one line) and the result is cut to maxLength characters
// with "..." behind. For messages that quote what a file holds. A null text gives "".
CString quTextForLog(const char* text, size_t length, size_t maxLength = 160);
// The same for a whole string (a resource name, a file name read from a file).
inline CString quTextForLog(const CString& text, size_t maxLength = 160) {
    return quTextForLog(text, static_cast<size_t>(text.GetLength()), maxLength);
}

// Formats like printf into a process-wide ring buffer of 32767 bytes and returns the
// text. Each call writes behind the previous result and starts again at the front of
// the ring when the rest is too small. The text stays valid only until the ring wraps
// over it: use it at once and never keep the pointer; the caller does not free it.
// Returns null for a text longer than 32766 bytes or a formatting error. A null
// format returns the current write position without formatting.
char* va(const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;

// The loading progress bar's state, kept by the application object. The game session
// and the application fill it, multiplayer progress messages fill the per-player
// arrays; while m_bShown is 1 the drawing update leaves the last frame on screen.
class CProgressBar {
  public:
    static const int16_t MAX_PLAYERS = 6;

    // All fields zero, then Initialize.
    CProgressBar();

    // Back to the state of a new load: the time-out count 255, every other field zero
    // except the caption and second text, which are left as they are.
    void Initialize();

    // One element of the per-player arrays by player slot 0..MAX_PLAYERS-1. A slot
    // outside that range reads as 0 and a write to it is ignored, so a bad slot number
    // from a network message cannot reach past the arrays.
    int32_t GetRemoteActionProgress(int16_t slot) const;
    void SetRemoteActionProgress(int16_t slot, int32_t value);
    int32_t GetRemoteActionTarget(int16_t slot) const;
    void SetRemoteActionTarget(int16_t slot, int32_t value);
    uint8_t GetRemoteWaiting(int16_t slot) const;
    void SetRemoteWaiting(int16_t slot, uint8_t value);
    int32_t GetRemoteWaitingReason(int16_t slot) const;
    void SetRemoteWaitingReason(int16_t slot, int32_t value);

    // Does nothing; the targets are set directly.
    void AddActionTarget(int /*amount*/) {}

    int32_t m_nTimeoutCounter;    // seconds of the time-out count
    int32_t m_nCaptionText;       // string reference of the caption, 0 for none
    int32_t m_nSecondText;        // string reference of a further text, 0 for none
    int32_t m_nActionProgress;    // progress of the local action
    int32_t m_nActionTarget;      // target value of the local action
    uint8_t m_bCaptionSuppressed; // the caption is not to be shown
    uint8_t m_bWaiting;           // the local player waits
    int32_t m_nWaitingReason;     // string reference of the reason the local player waits
    uint8_t m_bTransition;        // an area transition is loading
    uint8_t m_bTimeoutActive;     // the time-out count runs
    uint8_t m_bShown;             // 1: the drawing update draws nothing
    uint8_t m_bRemoteWaiting[MAX_PLAYERS];
    int32_t m_nRemoteActionProgress[MAX_PLAYERS];
    int32_t m_nRemoteActionTarget[MAX_PLAYERS];
    int32_t m_nRemoteWaitingReason[MAX_PLAYERS];

  private:
    static bool IsSlot(int16_t slot) { return slot >= 0 && slot < MAX_PLAYERS; }
};
