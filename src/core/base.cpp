/*
 * Hands out equal-sized memory units carved from larger malloc blocks, and adjusts rectangle
 * edges. CFixedAlloc keeps two lists: the chain of chunks it must free, and the free units,
 * threaded through their own storage. Alloc pops from the second list and Free pushes onto it, so
 * neither searches; a new chunk is made only when that list is empty.
 */
#include "core/base.h"

#include <cstdlib>
#include <cstring>
#include <new>

// Units of the string pools are multiples of 4 bytes, not of a pointer, so the free-list
// link inside a unit is read and written bytewise.
static void* ReadLink(const void* unit) {
    void* next;
    std::memcpy(&next, unit, sizeof(next));
    return next;
}

static void WriteLink(void* unit, void* next) { std::memcpy(unit, &next, sizeof(next)); }

BOOL CException::GetErrorMessage(char*, unsigned int, unsigned int*) { return FALSE; }

CPlex* CPlex::Create(CPlex*& head, unsigned int count, unsigned int elementSize) {
    size_t bytes = sizeof(CPlex) + static_cast<size_t>(count) * elementSize;
    CPlex* block = static_cast<CPlex*>(std::malloc(bytes));
    // Thrown before head changes, so the existing chain stays intact and callers never receive
    // null.
    if (block == nullptr) throw std::bad_alloc();
    block->pNext = head;
    head = block;
    return block;
}

void CPlex::FreeDataChain() {
    CPlex* block = this;
    while (block != nullptr) {
        // Read the link first; it lies inside the block about to be freed.
        CPlex* next = block->pNext;
        std::free(block);
        block = next;
    }
}

// A free unit must hold a pointer, so on a 64-bit build a 4-byte request becomes 8. At least one
// unit per chunk guarantees that Alloc finds one after making a chunk.
CFixedAlloc::CFixedAlloc(unsigned int unitSize, unsigned int unitsPerChunk)
    : m_nAllocSize(unitSize < sizeof(void*) ? sizeof(void*) : unitSize),
      m_nBlockSize(unitsPerChunk == 0 ? 1 : unitsPerChunk), m_pBlocks(nullptr), m_pNodeFree(nullptr) {}

CFixedAlloc::~CFixedAlloc() { FreeAll(); }

void CFixedAlloc::FreeAll() {
    if (m_pBlocks != nullptr) m_pBlocks->FreeDataChain();
    m_pBlocks = nullptr;
    m_pNodeFree = nullptr;
}

void* CFixedAlloc::Alloc() {
    if (m_pNodeFree == nullptr) {
        CPlex* block = CPlex::Create(m_pBlocks, m_nBlockSize, m_nAllocSize);
        // Thread the units so the free list runs through them in address order.
        unsigned char* first = static_cast<unsigned char*>(block->data());
        // Pushing from the last unit down leaves unit 0 at the front.
        for (unsigned int i = m_nBlockSize; i-- > 0;) {
            void* unit = first + static_cast<size_t>(i) * m_nAllocSize;
            WriteLink(unit, m_pNodeFree);
            m_pNodeFree = unit;
        }
    }
    void* unit = m_pNodeFree;
    m_pNodeFree = ReadLink(unit);
    return unit;
}

void CFixedAlloc::Free(void* unit) {
    if (unit == nullptr) return;
    WriteLink(unit, m_pNodeFree);
    m_pNodeFree = unit;
}

void CRect::NormalizeRect() {
    if (left > right) {
        int32_t t = left;
        left = right;
        right = t;
    }
    if (top > bottom) {
        int32_t t = top;
        top = bottom;
        bottom = t;
    }
}

// The edges are passed by value, so by may be this rectangle itself.
void CRect::InflateRect(const tagRECT* by) { InflateRect(by->left, by->top, by->right, by->bottom); }

void CRect::InflateRect(int l, int t, int r, int b) {
    left -= l;
    top -= t;
    right += r;
    bottom += b;
}

void CRect::DeflateRect(const tagRECT* by) { DeflateRect(by->left, by->top, by->right, by->bottom); }

void CRect::DeflateRect(int l, int t, int r, int b) {
    left += l;
    top += t;
    right -= r;
    bottom -= b;
}
