// CStringBlockScope: while one lives on a thread, the buffers that thread's strings take for texts
// of 1 to 767 characters are carved one after another out of large blocks instead of each from its
// size pool. A parse that makes thousands of small strings at once (a rule table's cells) writes
// them side by side, where the pools would hand out units scattered over memory that was last
// touched long before.
//
// A string from a block behaves as any other: it is shared, copied on write, grown and freed
// alike; only its capacity is its length (or one more). A block goes back to the heap once its
// scope has ended and the last of its strings is freed, so one string kept long after its
// neighbours keeps their block. Scopes nest: an inner one does nothing. Main thread only, as
// strings are.
#pragma once

#include <cstddef>

class CString;

class CStringBlockScope {
  public:
    // firstBlockBytes: about what the scope's strings will take, for the first block's size (each
    // string takes its length plus about 20 bytes); later blocks are made as they are needed.
    explicit CStringBlockScope(size_t firstBlockBytes);
    ~CStringBlockScope();
    CStringBlockScope(const CStringBlockScope&) = delete;
    CStringBlockScope& operator=(const CStringBlockScope&) = delete;

    // The bytes a block string of length characters takes.
    static size_t UnitBytes(int length);

    // Makes target, which must be empty (holding no buffer), the length bytes of text, zero bytes
    // included; a length of 0 or less leaves it empty. The string is the one CString(text, length)
    // makes, in a block while a scope is open, made without that constructor's detours: a table's
    // cells are made this way by the thousand.
    static void MakeText(CString& target, const char* text, int length);
    // As MakeText, with the ASCII letters before the first zero byte upper-cased, as MakeUpper does.
    static void MakeUpperText(CString& target, const char* text, int length);
    // Ends the lives of count strings in order, as their destructors would, with one count of
    // the strings freed per run of neighbours from the same block; the memory is left raw.
    static void DestroyStrings(CString* strings, size_t count);

  private:
    bool m_outermost;
};
