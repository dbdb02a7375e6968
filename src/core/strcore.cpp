#include "core/strcore.h"

#include "core/strblock.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <functional>
#include <new>

// Constant-initialised, so that strings made during static initialisation of any other
// file already find a valid empty string.
constinit CStringNilRecord _afxInitData = {{-1, 0, 0}, {0, 0, 0, 0}};
constinit CStringData* const _afxDataNil = &_afxInitData.header;
constinit char* const _afxPchNil = _afxInitData.text;
constinit const char afxChNil = '\0';

CFixedAlloc* _afxAlloc4 = nullptr;
CFixedAlloc* _afxAlloc8 = nullptr;
CFixedAlloc* _afxAlloc16 = nullptr;
CFixedAlloc* _afxAlloc32 = nullptr;
CFixedAlloc* _afxAlloc64 = nullptr;
CFixedAlloc* _afxAlloc128 = nullptr;
CFixedAlloc* _afxAlloc256 = nullptr;
CFixedAlloc* _afxAlloc512 = nullptr;
CFixedAlloc* _afxAlloc768 = nullptr;

namespace {

struct StringPool {
    int capacity;
    unsigned int unitsPerChunk;
    CFixedAlloc** pool;
};

// A unit holds the header, capacity + 1 characters, rounded up to 4 bytes.
constexpr unsigned int UnitSize(int capacity) {
    return (static_cast<unsigned int>(sizeof(CStringData)) + capacity + 1 + 3) & ~3u;
}

constexpr StringPool kPools[] = {
    {4, 1024, &_afxAlloc4},   {8, 512, &_afxAlloc8},    {16, 256, &_afxAlloc16},
    {32, 256, &_afxAlloc32},  {64, 256, &_afxAlloc64},  {128, 128, &_afxAlloc128},
    {256, 64, &_afxAlloc256}, {512, 32, &_afxAlloc512}, {768, 32, &_afxAlloc768},
};
constexpr int kLargestPooled = 768;

static_assert(sizeof(kPools) / sizeof(kPools[0]) == 9 && kPools[7].capacity == 512 && kPools[8].capacity == 768);
static_assert(UnitSize(4) == 20 && UnitSize(8) == 24 && UnitSize(32) == 48 && UnitSize(768) == 784);

// The pools' capacities are the powers of two from 4 to 512, then 768: a pool is found from a
// length or a capacity by its highest bit, without a search.
const StringPool* PoolFor(int length) {
    if (length <= 4) return length >= 0 ? &kPools[0] : nullptr;
    if (length <= 512) return &kPools[std::bit_width(static_cast<unsigned int>(length - 1)) - 2];
    return length <= kLargestPooled ? &kPools[8] : nullptr;
}

const StringPool* PoolOfCapacity(int capacity) {
    if (capacity == kLargestPooled) return &kPools[8];
    const auto bits = static_cast<unsigned int>(capacity);
    if (capacity < 4 || capacity > 512 || (bits & (bits - 1)) != 0) return nullptr;
    return &kPools[std::countr_zero(bits) - 2];
}

int SafeStrlen(const char* text) { return text == nullptr ? 0 : static_cast<int>(std::strlen(text)); }

// strcmp order with ASCII letters folded to lower case; independent of the locale.
int CompareFolded(const char* a, const char* b) {
    const unsigned char* x = reinterpret_cast<const unsigned char*>(a);
    const unsigned char* y = reinterpret_cast<const unsigned char*>(b);
    for (;; ++x, ++y) {
        int cx = (*x >= 'A' && *x <= 'Z') ? *x + ('a' - 'A') : *x;
        int cy = (*y >= 'A' && *y <= 'Z') ? *y + ('a' - 'A') : *y;
        if (cx != cy || cx == 0) return cx - cy;
    }
}

// Blocks of strings (core/strblock.h). A block is a StringBlock header followed by units, each a
// 32-bit offset back to the block's start, the string's header and its characters, 4-byte aligned.
// A block string's capacity is its length, or one more where the length is a pool's capacity:
// capacities of 1 to 768 that are no pool's tell block strings from pooled ones, and heap strings
// hold more than 768.
struct StringBlock {
    size_t live; // units handed out and not yet freed
    bool open;   // still its scope's block: more units may come
    char* next;  // where the next unit goes
    char* end;
};

constexpr size_t kBlockHeader = (sizeof(StringBlock) + 7) & ~static_cast<size_t>(7);
constexpr size_t kSmallestLaterBlock = 16 * 1024;
constexpr size_t kLargestBlock = size_t{1} << 30;

struct StringBlockState {
    StringBlock* current = nullptr;
    size_t nextBlockBytes = 0;
    bool active = false;
};

thread_local StringBlockState t_blocks;

// PoolOfCapacity(capacity) != nullptr without branches: block strings of every length ask it
// when they are made and freed, where the branches would follow the lengths of the texts.
bool IsPoolCapacity(int capacity) {
    const auto bits = static_cast<unsigned int>(capacity);
    return (bits == static_cast<unsigned int>(kLargestPooled)) | ((bits - 4u <= 508u) & ((bits & (bits - 1u)) == 0u));
}

int BlockCapacity(int length) { return length + static_cast<int>(IsPoolCapacity(length)); }

size_t BlockUnitBytes(int capacity) {
    return (sizeof(int32_t) + sizeof(CStringData) + static_cast<size_t>(capacity) + 1 + 3) & ~static_cast<size_t>(3);
}

StringBlock* NewBlock(size_t bytes) {
    bytes = std::min(std::max(bytes, kBlockHeader + BlockUnitBytes(kLargestPooled)), kLargestBlock);
    auto* block = static_cast<StringBlock*>(std::malloc(bytes));
    if (block == nullptr) throw std::bad_alloc();
    block->live = 0;
    block->open = true;
    block->next = reinterpret_cast<char*>(block) + kBlockHeader;
    block->end = reinterpret_cast<char*>(block) + bytes;
    return block;
}

void CloseBlock(StringBlock* block) {
    block->open = false;
    if (block->live == 0) std::free(block);
}

// The next unit of a block that has room for it, header filled but for the count and length.
inline CStringData* CarveUnit(StringBlock* block, size_t bytes, int capacity) {
    char* unit = block->next;
    block->next += bytes;
    ++block->live;
    const int32_t offset = static_cast<int32_t>(unit - reinterpret_cast<char*>(block));
    std::memcpy(unit, &offset, sizeof offset);
    auto* data = reinterpret_cast<CStringData*>(unit + sizeof(int32_t));
    data->nAllocLength = capacity;
    return data;
}

// The first unit of a new block, the current one (if any) being full. Kept out of line: the
// common case, a unit of the current block, then saves no registers for a call it does not make.
[[gnu::noinline]] CStringData* CarveUnitOfNewBlock(size_t bytes, int capacity) {
    StringBlockState& state = t_blocks;
    if (state.current != nullptr) CloseBlock(state.current);
    state.current = NewBlock(state.nextBlockBytes);
    state.nextBlockBytes = std::max(state.nextBlockBytes / 2, kSmallestLaterBlock);
    return CarveUnit(state.current, bytes, capacity);
}

// A unit of the scope's block for a text of 1 to 767 characters, header filled but for the
// count and length; a new block when the current one is full.
inline CStringData* BlockAlloc(int length) {
    const int capacity = BlockCapacity(length);
    const size_t bytes = BlockUnitBytes(capacity);
    StringBlock* block = t_blocks.current;
    if (block == nullptr || static_cast<size_t>(block->end - block->next) < bytes)
        return CarveUnitOfNewBlock(bytes, capacity);
    return CarveUnit(block, bytes, capacity);
}

// The block a unit was carved from: its first four bytes give the way back.
StringBlock* BlockOf(CStringData* data) {
    int32_t offset = 0;
    char* unit = reinterpret_cast<char*>(data) - sizeof(int32_t);
    std::memcpy(&offset, unit, sizeof offset);
    return reinterpret_cast<StringBlock*>(unit - offset);
}

// Takes freed units off a block's count; the block goes once none is left and its scope has
// closed it.
void FreeUnits(StringBlock* block, size_t units) {
    if (block == nullptr) return;
    block->live -= units;
    if (block->live == 0 && !block->open) std::free(block);
}

void BlockFree(CStringData* data) { FreeUnits(BlockOf(data), 1); }

} // namespace

CStringBlockScope::CStringBlockScope(size_t firstBlockBytes) : m_outermost(!t_blocks.active) {
    if (!m_outermost) return;
    t_blocks.active = true;
    t_blocks.current = nullptr;
    t_blocks.nextBlockBytes = kBlockHeader + firstBlockBytes;
}

CStringBlockScope::~CStringBlockScope() {
    if (!m_outermost) return;
    if (t_blocks.current != nullptr) CloseBlock(t_blocks.current);
    t_blocks = StringBlockState();
}

size_t CStringBlockScope::UnitBytes(int length) { return BlockUnitBytes(BlockCapacity(length)); }

namespace {

// Copies length bytes, sizeof(Word) to twice that, as two overlapping loads and stores of a Word.
template <typename Word> inline void CopyByEnds(char* to, const char* from, size_t length) {
    Word head = 0, tail = 0;
    std::memcpy(&head, from, sizeof(Word));
    std::memcpy(&tail, from + length - sizeof(Word), sizeof(Word));
    std::memcpy(to, &head, sizeof(Word));
    std::memcpy(to + length - sizeof(Word), &tail, sizeof(Word));
}

// Copies length (1 to 767) bytes. Cells are mostly a few characters long: two overlapping
// loads of a width cover every length from the width to twice it, without a library call, so the
// common case of MakeText calls nothing and saves no registers.
inline void CopyText(char* to, const char* from, size_t length) {
    if (length > 16) {
        std::memcpy(to, from, length);
    } else if (length >= 8) {
        CopyByEnds<uint64_t>(to, from, length);
    } else if (length >= 4) {
        CopyByEnds<uint32_t>(to, from, length);
    } else {
        to[0] = from[0];
        to[length / 2] = from[length / 2];
        to[length - 1] = from[length - 1];
    }
}

// A block string of the text, counted and terminated as AllocBuffer leaves one.
inline CStringData* BlockText(const char* text, int length) {
    CStringData* data = BlockAlloc(length);
    const int capacity = data->nAllocLength;
    data->nRefs = 1;
    data->nDataLength = length;
    char* characters = data->data();
    CopyText(characters, text, static_cast<size_t>(length));
    characters[capacity] = '\0';
    characters[length] = '\0';
    return data;
}

// A string made as the constructor makes it, out of line for the reason given at CopyText.
[[gnu::noinline]] void ConstructText(CString& target, const char* text, int length) {
    new (&target) CString(text, length);
}

} // namespace

void CStringBlockScope::MakeText(CString& target, const char* text, int length) {
    if (length <= 0) return;
    if (t_blocks.active && length < kLargestPooled && text != nullptr)
        // A string is its one pointer (strcore.h): the pointer is the string.
        *reinterpret_cast<char**>(&target) = BlockText(text, length)->data();
    else
        ConstructText(target, text, length);
}

void CStringBlockScope::MakeUpperText(CString& target, const char* text, int length) {
    MakeText(target, text, length);
    // The new buffer is the target's alone (or the shared empty one, which holds no letter).
    for (char* p = *reinterpret_cast<char**>(&target); *p != '\0'; ++p)
        if (*p >= 'a' && *p <= 'z') *p = static_cast<char>(*p - 'a' + 'A');
}

void CStringBlockScope::DestroyStrings(CString* strings, size_t count) {
    StringBlock* run = nullptr;
    size_t freed = 0;
    for (size_t i = 0; i < count; ++i) {
        CStringData* data = strings[i].GetData();
        if (data == _afxDataNil) continue;
        const int capacity = data->nAllocLength;
        if (capacity > kLargestPooled || IsPoolCapacity(capacity)) {
            strings[i].~CString();
            continue;
        }
        // As Release: a string still shared by others only gives up its share.
        if (--data->nRefs > 0) continue;
        // A block is freed only once its count reaches 0, so holding back a run's units keeps
        // it alive until the run ends.
        StringBlock* block = BlockOf(data);
        if (block != run) {
            FreeUnits(run, freed);
            run = block;
            freed = 0;
        }
        ++freed;
    }
    FreeUnits(run, freed);
}

// ---------------------------------------------------------------------------------------
// Buffers

void CString::AllocBuffer(int length) {
    if (length <= 0) {
        Init();
        return;
    }
    CStringData* data;
    if (length < kLargestPooled && t_blocks.active) {
        data = BlockAlloc(length);
    } else if (length <= kLargestPooled) {
        const StringPool* pool = PoolFor(length);
        if (*pool->pool == nullptr) *pool->pool = new CFixedAlloc(UnitSize(pool->capacity), pool->unitsPerChunk);
        data = static_cast<CStringData*>((*pool->pool)->Alloc());
        data->nAllocLength = pool->capacity;
    } else {
        data = static_cast<CStringData*>(std::malloc(sizeof(CStringData) + static_cast<size_t>(length) + 1));
        if (data == nullptr) throw std::bad_alloc();
        data->nAllocLength = length;
    }
    data->nRefs = 1;
    data->nDataLength = length;
    // A zero at the capacity as well keeps strlen within the buffer after a caller of
    // GetBuffer filled all its room without terminating the text.
    data->data()[data->nAllocLength] = '\0';
    data->data()[length] = '\0';
    m_pchData = data->data();
}

void CString::FreeData(CStringData* data) {
    if (const StringPool* pool = PoolOfCapacity(data->nAllocLength))
        (*pool->pool)->Free(data);
    else if (data->nAllocLength > kLargestPooled)
        std::free(data);
    else
        BlockFree(data);
}

void CString::Release() {
    Release(GetData());
    Init();
}

void CString::Release(CStringData* data) {
    if (data != _afxDataNil && --data->nRefs <= 0) FreeData(data);
}

void CString::CopyBeforeWrite() {
    CStringData* data = GetData();
    if (data->nRefs <= 1) return;
    --data->nRefs;
    AllocBuffer(data->nDataLength);
    if (data->nDataLength > 0) std::memcpy(m_pchData, data->data(), static_cast<size_t>(data->nDataLength) + 1);
}

void CString::AllocBeforeWrite(int length) {
    CStringData* data = GetData();
    if (data->nRefs > 1 || length > data->nAllocLength) {
        Release();
        AllocBuffer(length);
    }
}

void CString::AllocCopy(CString& target, int count, int index, int extra) const {
    int length = count + extra;
    if (length <= 0) {
        target.Init();
        return;
    }
    target.AllocBuffer(length);
    if (count > 0) std::memcpy(target.m_pchData, m_pchData + index, static_cast<size_t>(count));
}

void CString::AssignCopy(int length, const char* text) {
    AllocBeforeWrite(length);
    if (GetData() == _afxDataNil) return;
    // text may lie inside the buffer being kept (s = s + 1 through const char*).
    if (length > 0) std::memmove(m_pchData, text, static_cast<size_t>(length));
    GetData()->nDataLength = length;
    m_pchData[length] = '\0';
}

void CString::ConcatCopy(int length1, const char* text1, int length2, const char* text2) {
    int length = length1 + length2;
    if (length <= 0) return;
    AllocBuffer(length);
    if (length1 > 0) std::memcpy(m_pchData, text1, static_cast<size_t>(length1));
    if (length2 > 0) std::memcpy(m_pchData + length1, text2, static_cast<size_t>(length2));
}

void CString::ConcatInPlace(int length, const char* text) {
    if (length <= 0) return;
    CStringData* data = GetData();
    if (data->nRefs > 1 || data->nDataLength + length > data->nAllocLength) {
        // The old buffer is read before it is released, so text may point into it.
        ConcatCopy(data->nDataLength, m_pchData, length, text);
        Release(data);
    } else {
        std::memmove(m_pchData + data->nDataLength, text, static_cast<size_t>(length));
        data->nDataLength += length;
        m_pchData[data->nDataLength] = '\0';
    }
}

bool CString::PointsIntoBuffer(const char* text) const {
    CStringData* data = GetData();
    if (data == _afxDataNil || text == nullptr) return false;
    std::less_equal<const char*> lessEqual;
    return lessEqual(m_pchData, text) && std::less<const char*>()(text, m_pchData + data->nAllocLength + 1);
}

// ---------------------------------------------------------------------------------------
// Construction, assignment

CString::CString(const CString& src) {
    if (src.GetData()->nRefs >= 0) {
        m_pchData = src.m_pchData;
        ++GetData()->nRefs;
    } else {
        Init();
        *this = src.m_pchData;
    }
}

CString::CString(const char* text) {
    Init();
    int length = SafeStrlen(text);
    if (length > 0) {
        AllocBuffer(length);
        std::memcpy(m_pchData, text, static_cast<size_t>(length));
    }
}

CString::CString(char ch, int count) {
    Init();
    if (count > 0) {
        AllocBuffer(count);
        std::memset(m_pchData, ch, static_cast<size_t>(count));
    }
}

CString::CString(const char* text, int count) {
    Init();
    if (count > 0 && text != nullptr) {
        AllocBuffer(count);
        std::memcpy(m_pchData, text, static_cast<size_t>(count));
    }
}

CString::~CString() { Release(GetData()); }

CString& CString::operator=(const CString& src) {
    if (m_pchData == src.m_pchData) return *this;
    CStringData* data = GetData();
    if ((data->nRefs < 0 && data != _afxDataNil) || src.GetData()->nRefs < 0) {
        AssignCopy(src.GetData()->nDataLength, src.m_pchData);
    } else {
        m_pchData = src.m_pchData;
        ++GetData()->nRefs;
        Release(data);
    }
    return *this;
}

CString& CString::operator=(const char* text) {
    AssignCopy(SafeStrlen(text), text);
    return *this;
}

CString& CString::operator=(char ch) {
    AssignCopy(1, &ch);
    return *this;
}

namespace {

// Bytes of the UTF-8 form of one wide character; '?' stands in for a value that is no
// Unicode scalar.
int Utf8Width(wchar_t wide) {
    unsigned long value = static_cast<unsigned long>(wide);
    if (value < 0x80) return 1;
    if (value < 0x800) return 2;
    if (value >= 0xD800 && value <= 0xDFFF) return 1;
    if (value < 0x10000) return 3;
    if (value <= 0x10FFFF) return 4;
    return 1;
}

char* EncodeUtf8(char* out, wchar_t wide) {
    unsigned long value = static_cast<unsigned long>(wide);
    switch (Utf8Width(wide)) {
    case 2:
        *out++ = static_cast<char>(0xC0 | (value >> 6));
        break;
    case 3:
        *out++ = static_cast<char>(0xE0 | (value >> 12));
        *out++ = static_cast<char>(0x80 | ((value >> 6) & 0x3F));
        break;
    case 4:
        *out++ = static_cast<char>(0xF0 | (value >> 18));
        *out++ = static_cast<char>(0x80 | ((value >> 12) & 0x3F));
        *out++ = static_cast<char>(0x80 | ((value >> 6) & 0x3F));
        break;
    default:
        *out++ = value < 0x80 ? static_cast<char>(value) : '?';
        return out;
    }
    *out++ = static_cast<char>(0x80 | (value & 0x3F));
    return out;
}

} // namespace

CString& CString::operator=(const wchar_t* text) {
    if (text == nullptr) text = L"";
    int length = 0;
    for (const wchar_t* w = text; *w != 0; ++w)
        length += Utf8Width(*w);
    AllocBeforeWrite(length);
    if (GetData() == _afxDataNil) return *this;
    char* out = m_pchData;
    for (const wchar_t* w = text; *w != 0; ++w)
        out = EncodeUtf8(out, *w);
    *out = '\0';
    GetData()->nDataLength = length;
    return *this;
}

void CString::Empty() {
    CStringData* data = GetData();
    if (data->nDataLength == 0) return;
    if (data->nRefs >= 0)
        Release();
    else
        AssignCopy(0, &afxChNil);
}

void CString::SetAt(int index, char ch) {
    CopyBeforeWrite();
    m_pchData[index] = ch;
}

// ---------------------------------------------------------------------------------------
// Concatenation

const CString& CString::operator+=(const CString& src) {
    ConcatInPlace(src.GetData()->nDataLength, src.m_pchData);
    return *this;
}

const CString& CString::operator+=(const char* text) {
    ConcatInPlace(SafeStrlen(text), text);
    return *this;
}

const CString& CString::operator+=(char ch) {
    ConcatInPlace(1, &ch);
    return *this;
}

CString operator+(const CString& a, const CString& b) {
    CString result;
    result.ConcatCopy(a.GetLength(), a.m_pchData, b.GetLength(), b.m_pchData);
    return result;
}

CString operator+(const CString& a, const char* b) {
    CString result;
    result.ConcatCopy(a.GetLength(), a.m_pchData, SafeStrlen(b), b);
    return result;
}

CString operator+(const char* a, const CString& b) {
    CString result;
    result.ConcatCopy(SafeStrlen(a), a, b.GetLength(), b.m_pchData);
    return result;
}

CString operator+(const CString& a, char ch) {
    CString result;
    result.ConcatCopy(a.GetLength(), a.m_pchData, 1, &ch);
    return result;
}

CString operator+(char ch, const CString& a) {
    CString result;
    result.ConcatCopy(1, &ch, a.GetLength(), a.m_pchData);
    return result;
}

// ---------------------------------------------------------------------------------------
// Comparison

int CString::Compare(const char* text) const { return std::strcmp(m_pchData, text == nullptr ? "" : text); }

int CString::CompareNoCase(const char* text) const { return CompareFolded(m_pchData, text == nullptr ? "" : text); }

bool operator==(const CString& a, const CString& b) { return a.Compare(b) == 0; }
bool operator==(const CString& a, const char* b) { return a.Compare(b) == 0; }
bool operator==(const char* a, const CString& b) { return b.Compare(a) == 0; }
bool operator!=(const CString& a, const CString& b) { return a.Compare(b) != 0; }
bool operator!=(const CString& a, const char* b) { return a.Compare(b) != 0; }
bool operator!=(const char* a, const CString& b) { return b.Compare(a) != 0; }
bool operator<(const CString& a, const CString& b) { return a.Compare(b) < 0; }
bool operator<(const CString& a, const char* b) { return a.Compare(b) < 0; }
bool operator<(const char* a, const CString& b) { return b.Compare(a) > 0; }
bool operator>(const CString& a, const CString& b) { return a.Compare(b) > 0; }
bool operator>(const CString& a, const char* b) { return a.Compare(b) > 0; }
bool operator>(const char* a, const CString& b) { return b.Compare(a) < 0; }
bool operator<=(const CString& a, const CString& b) { return a.Compare(b) <= 0; }
bool operator<=(const CString& a, const char* b) { return a.Compare(b) <= 0; }
bool operator<=(const char* a, const CString& b) { return b.Compare(a) >= 0; }
bool operator>=(const CString& a, const CString& b) { return a.Compare(b) >= 0; }
bool operator>=(const CString& a, const char* b) { return a.Compare(b) >= 0; }
bool operator>=(const char* a, const CString& b) { return b.Compare(a) <= 0; }

// ---------------------------------------------------------------------------------------
// Buffer control

char* CString::GetBuffer(int minLength) {
    if (minLength < 0) minLength = 0;
    CStringData* data = GetData();
    if (data->nRefs > 1 || minLength > data->nAllocLength) {
        int length = data->nDataLength;
        AllocBuffer(minLength > length ? minLength : length);
        if (GetData() != _afxDataNil) {
            std::memcpy(m_pchData, data->data(), static_cast<size_t>(length) + 1);
            GetData()->nDataLength = length;
        }
        Release(data);
    }
    return m_pchData;
}

void CString::ReleaseBuffer(int newLength) {
    CopyBeforeWrite();
    CStringData* data = GetData();
    if (data == _afxDataNil) return;
    if (newLength == -1) newLength = SafeStrlen(m_pchData);
    if (newLength < 0) newLength = 0;
    if (newLength > data->nAllocLength) newLength = data->nAllocLength;
    data->nDataLength = newLength;
    m_pchData[newLength] = '\0';
}

char* CString::GetBufferSetLength(int newLength) {
    if (newLength < 0) newLength = 0;
    GetBuffer(newLength);
    if (GetData() != _afxDataNil) {
        GetData()->nDataLength = newLength;
        m_pchData[newLength] = '\0';
    }
    return m_pchData;
}

void CString::FreeExtra() {
    CStringData* data = GetData();
    if (data->nDataLength == data->nAllocLength) return;
    AllocBuffer(data->nDataLength);
    if (data->nDataLength > 0) std::memcpy(m_pchData, data->data(), static_cast<size_t>(data->nDataLength));
    Release(data);
}

char* CString::LockBuffer() {
    char* text = GetBuffer(0);
    if (GetData() != _afxDataNil) GetData()->nRefs = -1;
    return text;
}

void CString::UnlockBuffer() {
    if (GetData() != _afxDataNil) GetData()->nRefs = 1;
}

// ---------------------------------------------------------------------------------------
// Formatting

namespace {

enum class SizePrefix { None, Char, Short, Long, LongLong, Int64, IntMax, Size, PtrDiff, LongDouble };

constexpr int64_t kMaxEstimate = INT_MAX / 2;

int ReadCount(const char*& p) {
    int64_t value = 0;
    while (*p >= '0' && *p <= '9') {
        if (value < kMaxEstimate) value = value * 10 + (*p - '0');
        ++p;
    }
    return static_cast<int>(value < kMaxEstimate ? value : kMaxEstimate);
}

int ClampCount(int value) {
    if (value < 0) value = value == INT_MIN ? INT_MAX : -value;
    return static_cast<int>(value < kMaxEstimate ? value : kMaxEstimate);
}

// Sums an estimate of the formatted length. The arguments are taken exactly as the C
// library's formatter takes them, so that a later string argument is never read from the
// slot of another one; conversions outside the classic set (the prefixes ll, j, z, t and
// L, the conversions E, F, a and A) take their argument but add nothing, and the bounded
// write makes up for them. Sets aliased when a string argument points into [low, high).
int64_t EstimateFormatLength(const char* format, va_list args, const char* low, const char* high, bool& aliased) {
    int64_t total = 0;
    const char* p = format;
    while (*p != '\0' && total < kMaxEstimate) {
        if (*p != '%') {
            ++total;
            ++p;
            continue;
        }
        ++p;
        if (*p == '%') {
            ++total;
            ++p;
            continue;
        }

        for (;; ++p) {
            if (*p == '#')
                total += 2;
            else if (*p != '-' && *p != '+' && *p != '0' && *p != ' ' && *p != '\'')
                break;
        }
        int width = 0;
        if (*p == '*') {
            width = ClampCount(va_arg(args, int));
            ++p;
        } else {
            width = ReadCount(p);
        }
        int precision = 0;
        if (*p == '.') {
            ++p;
            if (*p == '*') {
                precision = va_arg(args, int);
                // A negative precision means none.
                precision = precision < 0 ? 0 : ClampCount(precision);
                ++p;
            } else {
                precision = ReadCount(p);
            }
        }

        SizePrefix size = SizePrefix::None;
        if (p[0] == 'I' && p[1] == '6' && p[2] == '4') {
            size = SizePrefix::Int64;
            p += 3;
        } else if (*p == 'h') {
            size = p[1] == 'h' ? SizePrefix::Char : SizePrefix::Short;
            p += p[1] == 'h' ? 2 : 1;
        } else if (*p == 'l') {
            size = p[1] == 'l' ? SizePrefix::LongLong : SizePrefix::Long;
            p += p[1] == 'l' ? 2 : 1;
        } else if (*p == 'j') {
            size = SizePrefix::IntMax;
            ++p;
        } else if (*p == 'z') {
            size = SizePrefix::Size;
            ++p;
        } else if (*p == 't') {
            size = SizePrefix::PtrDiff;
            ++p;
        } else if (*p == 'L') {
            size = SizePrefix::LongDouble;
            ++p;
        }
        if (*p == '\0') break;
        char conversion = *p++;
        bool classicSize = size == SizePrefix::None || size == SizePrefix::Char || size == SizePrefix::Short ||
                           size == SizePrefix::Long || size == SizePrefix::Int64;

        int64_t item = 0;
        bool textItem = false;
        switch (conversion) {
        case 'c':
        case 'C':
            (void)va_arg(args, int);
            item = 2;
            textItem = true;
            break;
        case 's':
        case 'S': {
            bool wide =
                conversion == 's' ? size == SizePrefix::Long : size != SizePrefix::Short && size != SizePrefix::Char;
            textItem = true;
            if (wide) {
                const wchar_t* text = va_arg(args, const wchar_t*);
                size_t length = text == nullptr ? 6 : precision > 0 ? wcsnlen(text, precision) : wcslen(text);
                item = text == nullptr ? 6 : (length > 1 ? static_cast<int64_t>(length) : 1);
            } else {
                const char* text = va_arg(args, const char*);
                std::less<const char*> less;
                if (text != nullptr && !less(text, low) && less(text, high)) aliased = true;
                size_t length = text == nullptr ? 6 : precision > 0 ? strnlen(text, precision) : std::strlen(text);
                item = text == nullptr ? 6 : (length > 1 ? static_cast<int64_t>(length) : 1);
            }
            break;
        }
        case 'd':
        case 'i':
        case 'u':
        case 'x':
        case 'X':
        case 'o':
            switch (size) {
            case SizePrefix::Long:
                (void)va_arg(args, long);
                break;
            case SizePrefix::LongLong:
            case SizePrefix::Int64:
            case SizePrefix::LongDouble:
                (void)va_arg(args, long long);
                break;
            case SizePrefix::IntMax:
                (void)va_arg(args, intmax_t);
                break;
            case SizePrefix::Size:
                (void)va_arg(args, size_t);
                break;
            case SizePrefix::PtrDiff:
                (void)va_arg(args, ptrdiff_t);
                break;
            default:
                (void)va_arg(args, int);
                break;
            }
            if (classicSize) item = width + precision > 32 ? width + precision : 32;
            break;
        case 'p':
            (void)va_arg(args, void*);
            item = width + precision > 32 ? width + precision : 32;
            break;
        case 'e':
        case 'g':
        case 'G':
        case 'E':
        case 'a':
        case 'A':
        case 'F':
        case 'f':
            if (size == SizePrefix::LongDouble) {
                (void)va_arg(args, long double);
            } else {
                double value = va_arg(args, double);
                if (conversion == 'f')
                    item = std::snprintf(nullptr, 0, "%*.*f", width, precision + 6, value);
                else if (conversion == 'e' || conversion == 'g' || conversion == 'G')
                    item = width + precision > 128 ? width + precision : 128;
            }
            break;
        case 'n':
            (void)va_arg(args, void*);
            break;
        default:
            break;
        }
        if (textItem) {
            if (precision != 0 && item > precision) item = precision;
            if (item < width) item = width;
        }
        total += item;
    }
    return total < kMaxEstimate ? total : kMaxEstimate;
}

} // namespace

void CString::Format(const char* format, ...) {
    va_list args;
    va_start(args, format);
    FormatV(format, args);
    va_end(args);
}

void CString::Format(unsigned int formatId, ...) {
    CString format;
    format.LoadString(formatId);
    va_list args;
    va_start(args, formatId);
    FormatV(format, args);
    va_end(args);
}

void CString::FormatV(const char* format, va_list args) {
    if (format == nullptr) format = "";

    bool aliased = false;
    const char* low = m_pchData;
    const char* high = GetData() == _afxDataNil ? m_pchData : m_pchData + GetData()->nAllocLength + 1;
    va_list scanArgs;
    va_copy(scanArgs, args);
    int estimate = static_cast<int>(EstimateFormatLength(format, scanArgs, low, high, aliased));
    va_end(scanArgs);
    if (PointsIntoBuffer(format)) aliased = true;

    // An argument that reads this string's own text must stay readable while the new
    // text is written: the old buffer is set aside and released only afterwards.
    CStringData* setAside = nullptr;
    if (aliased) {
        setAside = GetData();
        Init();
    }

    char* buffer = GetBuffer(estimate);
    bool empty = GetData() == _afxDataNil;
    va_list writeArgs;
    va_copy(writeArgs, args);
    int written = std::vsnprintf(empty ? nullptr : buffer, empty ? 0 : static_cast<size_t>(GetData()->nAllocLength) + 1,
                                 format, writeArgs);
    va_end(writeArgs);
    if (written > GetData()->nAllocLength) {
        buffer = GetBuffer(written);
        va_copy(writeArgs, args);
        written = std::vsnprintf(buffer, static_cast<size_t>(GetData()->nAllocLength) + 1, format, writeArgs);
        va_end(writeArgs);
    }
    ReleaseBuffer(written < 0 ? 0 : -1);

    if (setAside != nullptr) Release(setAside);
}

BOOL CString::LoadString(unsigned int id) {
    char text[256];
    int length = AfxLoadString(id, text, sizeof(text));
    AssignCopy(length, text);
    return length > 0 ? TRUE : FALSE;
}

int AfxLoadString(unsigned int, char* buffer, unsigned int size) {
    if (buffer != nullptr && size > 0) buffer[0] = '\0';
    return 0;
}

const CString& AfxGetEmptyString() {
    static const CString empty;
    return empty;
}

// ---------------------------------------------------------------------------------------
// Element hooks

void ConstructElements(CString* elements, int count) {
    for (int i = 0; i < count; ++i)
        new (&elements[i]) CString;
}

void DestructElements(CString* elements, int count) {
    for (int i = 0; i < count; ++i)
        elements[i].~CString();
}

void CopyElements(CString* target, const CString* source, int count) {
    for (int i = 0; i < count; ++i)
        target[i] = source[i];
}
