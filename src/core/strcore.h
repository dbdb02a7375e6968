// CString: the byte-string value type of the whole program. A copy shares its source's
// buffer and counts the sharers; a string writes only into a buffer it owns alone (copy
// on write). Buffers of up to 768 characters come from nine fixed-size pools, longer ones
// from the heap; every empty string points at one static buffer that is never counted or
// freed. Text is bytes: only MakeUpperUTF8/MakeLowerUTF8 know an encoding.
//
// A CString holds exactly one pointer, so containers may move it by copying its bytes,
// and storing _afxPchNil in it makes a valid empty string. Main thread only: the counts
// and pools are plain memory, without locks.
#pragma once

#include <cstdarg>
#include <cstdint>

#include "core/base.h"

struct CStringData {
    int32_t nRefs;        // sharers; -1 when locked or for the shared empty string
    int32_t nDataLength;  // characters in use, without the terminating zero
    int32_t nAllocLength; // characters that fit, without the terminating zero

    char* data() { return reinterpret_cast<char*>(this + 1); }
};

// The shared empty string: header {-1, 0, 0} followed by zero bytes.
struct CStringNilRecord {
    CStringData header;
    char text[4];
};

extern CStringNilRecord _afxInitData;
extern CStringData* const _afxDataNil;
extern char* const _afxPchNil;
extern const char afxChNil;

// The nine size pools, created on first use and never destroyed.
extern CFixedAlloc* _afxAlloc4;
extern CFixedAlloc* _afxAlloc8;
extern CFixedAlloc* _afxAlloc16;
extern CFixedAlloc* _afxAlloc32;
extern CFixedAlloc* _afxAlloc64;
extern CFixedAlloc* _afxAlloc128;
extern CFixedAlloc* _afxAlloc256;
extern CFixedAlloc* _afxAlloc512;
extern CFixedAlloc* _afxAlloc768;

class CString {
  public:
    CString() : m_pchData(_afxPchNil) {}
    CString(const CString& src);
    CString(const char* text);
    CString(char ch, int count);
    CString(const char* text, int count);
    ~CString();

    CString& operator=(const CString& src);
    CString& operator=(const char* text);
    CString& operator=(char ch);
    // Stores the wide text encoded as UTF-8, up to its first zero; a value that is no
    // Unicode scalar (a surrogate, or above U+10FFFF) becomes '?'. Null counts as empty.
    CString& operator=(const wchar_t* text);

    // Length and access. GetAt/operator[]/SetAt take 0..length-1 (the terminator at
    // index length may be read); nothing is range-checked.
    int GetLength() const { return GetData()->nDataLength; }
    bool IsEmpty() const { return GetData()->nDataLength == 0; }
    void Empty();
    char GetAt(int index) const { return m_pchData[index]; }
    char operator[](int index) const { return m_pchData[index]; }
    void SetAt(int index, char ch);
    operator const char*() const { return m_pchData; }

    // Concatenation.
    const CString& operator+=(const CString& src);
    const CString& operator+=(const char* text);
    const CString& operator+=(char ch);
    friend CString operator+(const CString& a, const CString& b);
    friend CString operator+(const CString& a, const char* b);
    friend CString operator+(const char* a, const CString& b);
    friend CString operator+(const CString& a, char ch);
    friend CString operator+(char ch, const CString& a);

    // strcmp order up to the first zero byte; CompareNoCase folds ASCII letters.
    int Compare(const char* text) const;
    int CompareNoCase(const char* text) const;

    // Extraction; a result equal to the whole text shares this string's buffer.
    CString Mid(int first) const;
    CString Mid(int first, int count) const;
    CString Left(int count) const;
    CString Right(int count) const;
    CString SpanIncluding(const char* set) const;
    CString SpanExcluding(const char* set) const;

    // Modification; a change is made in a private buffer, never a shared one. Texts passed in may
    // point into this string itself. Delete with index + count past the end deletes to the
    // end; TrimLeft(char) stops at the length, so it can trim zero bytes.
    void MakeUpper();
    void MakeLower();
    void MakeUpperUTF8();
    void MakeLowerUTF8();
    void MakeReverse();
    int Replace(char from, char to);
    int Replace(const char* from, const char* to);
    int Remove(char ch);
    int Insert(int index, char ch);
    int Insert(int index, const char* text);
    int Delete(int index, int count = 1);
    void TrimLeft();
    void TrimLeft(char ch);
    void TrimLeft(const char* set);
    void TrimRight();
    void TrimRight(char ch);
    void TrimRight(const char* set);

    // Searches up to the first zero byte; an index from the start, or -1. A negative
    // start counts as 0.
    int Find(char ch) const;
    int Find(char ch, int start) const;
    int Find(const char* sub) const;
    int Find(const char* sub, int start) const;
    int ReverseFind(char ch) const;
    int FindOneOf(const char* set) const;

    // printf-style (the C library's conversions). The buffer is first sized by an estimate
    // of the result; the text is written with a bounded call and the buffer grows when the
    // estimate was short, so any result fits. An argument may point into this string's own
    // text. A conversion the C library cannot render (a wide character with no byte form in
    // the current locale) leaves the string empty. A null format counts as an empty one.
    void Format(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // The format comes from the resource table, which is empty: always a zero-length text;
    // the arguments are not read.
    void Format(unsigned int formatId, ...);
    void FormatV(const char* format, va_list args) __attribute__((format(printf, 2, 0)));

    // There is no resource string table: LoadString empties the string and returns FALSE.
    BOOL LoadString(unsigned int id);

    // Direct buffer access. GetBuffer returns room for at least minLength characters and
    // the terminator, owned by this string alone; a negative minLength counts as 0. The
    // caller ends writing with ReleaseBuffer, whose length (strlen of the text for -1) is
    // kept within the capacity.
    char* GetBuffer(int minLength);
    void ReleaseBuffer(int newLength = -1);
    char* GetBufferSetLength(int newLength);
    void FreeExtra();
    char* LockBuffer();
    void UnlockBuffer();

    // For tests and diagnostics: the buffer header.
    CStringData* GetData() const { return reinterpret_cast<CStringData*>(m_pchData) - 1; }

  protected:
    char* m_pchData;

    void Init() { m_pchData = _afxPchNil; }
    void AllocBuffer(int length);
    static void FreeData(CStringData* data);
    void Release();
    static void Release(CStringData* data);
    void CopyBeforeWrite();
    void AllocBeforeWrite(int length);
    void AllocCopy(CString& target, int count, int index, int extra) const;
    void AssignCopy(int length, const char* text);
    void ConcatCopy(int length1, const char* text1, int length2, const char* text2);
    void ConcatInPlace(int length, const char* text);
    // Inserts count bytes of text at index (clamped to 0..length); returns the new length.
    int InsertBytes(int index, const char* text, int count);
    // True when text points into this string's own buffer (the empty string has none).
    bool PointsIntoBuffer(const char* text) const;
};

static_assert(sizeof(CString) == sizeof(char*), "a CString must be movable by copying its bytes");

bool operator==(const CString& a, const CString& b);
bool operator==(const CString& a, const char* b);
bool operator==(const char* a, const CString& b);
bool operator!=(const CString& a, const CString& b);
bool operator!=(const CString& a, const char* b);
bool operator!=(const char* a, const CString& b);
bool operator<(const CString& a, const CString& b);
bool operator<(const CString& a, const char* b);
bool operator<(const char* a, const CString& b);
bool operator>(const CString& a, const CString& b);
bool operator>(const CString& a, const char* b);
bool operator>(const char* a, const CString& b);
bool operator<=(const CString& a, const CString& b);
bool operator<=(const CString& a, const char* b);
bool operator<=(const char* a, const CString& b);
bool operator>=(const CString& a, const CString& b);
bool operator>=(const CString& a, const char* b);
bool operator>=(const char* a, const CString& b);

// A CString whose pointer is _afxPchNil.
const CString& AfxGetEmptyString();
// Stores a zero byte at buffer[0] and returns 0.
int AfxLoadString(unsigned int id, char* buffer, unsigned int size);

// Element hooks for the containers.
void ConstructElements(CString* elements, int count);
void DestructElements(CString* elements, int count);
void CopyElements(CString* target, const CString* source, int count);
