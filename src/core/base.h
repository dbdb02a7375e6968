// The smallest pieces of the foundation: the polymorphic root CObject, the exception
// base, the block allocators CPlex and CFixedAlloc, rectangles, points and sizes, the
// integer min/max helpers and the window-handle holder. Nothing here locks: everything
// belongs to the main thread.
#pragma once

#include <cstddef>
#include <cstdint>

typedef int BOOL;
#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

// Root of the containers, files, exceptions, screen engines and many game classes, so
// that they can be destroyed through a CObject pointer.
class CObject {
  public:
    virtual ~CObject() {}
};

// Exception base. The foundation never throws: it exists for the file interface's
// signatures, and reports nothing.
class CException : public CObject {
  public:
    CException() {}
    ~CException() override {}
    // Always FALSE; writes nothing.
    virtual BOOL GetErrorMessage(char* buffer, unsigned int size, unsigned int* helpContext = nullptr);
    void Delete() {}
};

// Header of one raw heap block in a chain. Blocks are freed only as a whole chain.
struct CPlex {
    CPlex* pNext;

    // The element area follows the header.
    void* data() { return this + 1; }

    // Allocates one block with room for count * elementSize bytes (not initialised),
    // links it in front of head and returns it. Allocation failure ends the process.
    static CPlex* Create(CPlex*& head, unsigned int count, unsigned int elementSize);
    // Frees this block and every block after it. An empty chain is a null head, which
    // owners test before calling.
    void FreeDataChain();
};

// A pool of equal-sized units carved from CPlex chunks. Units are handed out in
// address order from a fresh chunk and reused last-freed-first; chunks go back to the
// heap only in FreeAll or the destructor.
class CFixedAlloc {
  public:
    CFixedAlloc(unsigned int unitSize, unsigned int unitsPerChunk);
    ~CFixedAlloc();
    CFixedAlloc(const CFixedAlloc&) = delete;
    CFixedAlloc& operator=(const CFixedAlloc&) = delete;

    // One unit, contents not initialised.
    void* Alloc();
    // Returns a unit to the front of the free list; null does nothing.
    void Free(void* unit);
    // Frees every chunk; every unit handed out becomes invalid.
    void FreeAll();

    unsigned int GetAllocSize() const { return m_nAllocSize; }

  private:
    unsigned int m_nAllocSize;
    unsigned int m_nBlockSize;
    CPlex* m_pBlocks;
    void* m_pNodeFree; // first free unit; each holds the next one's address in its first bytes
};

struct tagRECT {
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;
};

struct tagPOINT {
    int32_t x;
    int32_t y;
};

struct tagSIZE {
    int32_t cx;
    int32_t cy;
};

class CPoint : public tagPOINT {
  public:
    CPoint() : tagPOINT{0, 0} {}
    CPoint(int32_t initX, int32_t initY) : tagPOINT{initX, initY} {}
    bool operator==(const CPoint& other) const { return x == other.x && y == other.y; }
    bool operator!=(const CPoint& other) const { return !(*this == other); }
};

class CSize : public tagSIZE {
  public:
    CSize() : tagSIZE{0, 0} {}
    CSize(int32_t initCX, int32_t initCY) : tagSIZE{initCX, initCY} {}
    bool operator==(const CSize& other) const { return cx == other.cx && cy == other.cy; }
    bool operator!=(const CSize& other) const { return !(*this == other); }
};

// Four int32 in the order left, top, right, bottom: the layout of tagRECT, which the
// operations also accept.
class CRect : public tagRECT {
  public:
    CRect() : tagRECT{0, 0, 0, 0} {}
    CRect(int32_t l, int32_t t, int32_t r, int32_t b) : tagRECT{l, t, r, b} {}
    CRect(const tagRECT& rect) : tagRECT(rect) {}

    int32_t Width() const { return right - left; }
    int32_t Height() const { return bottom - top; }

    // Swaps left/right when left > right, then top/bottom when top > bottom.
    void NormalizeRect();
    void InflateRect(const tagRECT* by);
    void InflateRect(int l, int t, int r, int b);
    void DeflateRect(const tagRECT* by);
    void DeflateRect(int l, int t, int r, int b);

    bool operator==(const tagRECT& other) const {
        return left == other.left && top == other.top && right == other.right && bottom == other.bottom;
    }
    bool operator!=(const tagRECT& other) const { return !(*this == other); }
    // Exact matches for two CRects, so C++20's reversed comparison candidates are not
    // ambiguous with the tagRECT forms.
    bool operator==(const CRect& other) const { return *this == static_cast<const tagRECT&>(other); }
    bool operator!=(const CRect& other) const { return !(*this == static_cast<const tagRECT&>(other)); }
};

inline const int& max(const int& a, const int& b) { return a < b ? b : a; }
inline const int& min(const int& a, const int& b) { return b < a ? b : a; }

// Holds one native window handle; nothing creates one, the two operations remain.
class CWnd {
  public:
    BOOL Attach(void* handle) {
        m_hWnd = handle;
        return TRUE;
    }
    void* Detach() {
        void* handle = m_hWnd;
        m_hWnd = nullptr;
        return handle;
    }
    void* m_hWnd = nullptr;
};
