// Doubly linked lists. One design serves every list of the program: the class template
// CList<TYPE, ARG_TYPE> holds values of one type in its nodes, and CPtrList (untyped
// pointers), CObList (list_o.h) and CStringList (list_s.h) are its fixed forms.
// CTypedPtrList puts a typed face over CPtrList or CObList.
//
// A list is walked with a POSITION, the address of a node, which stays valid until that
// node is removed. Nodes are carved from blocks of a fixed node count taken from the
// heap one at a time; removed nodes wait on a free chain, and the moment the list
// becomes empty every block goes back to the heap, so an empty list owns no memory.
//
// Operations on the head or tail of an empty list, and positions that are not nodes of
// the list, are not checked. Main thread only: nothing here locks.
#pragma once

#include <new>
#include <type_traits>

#include "core/base.h"

// Cursor of the lists and the string map: the address of a node, null for no node.
struct __POSITION;
typedef __POSITION* POSITION;

// Takes one CPlex block of count nodes (linked in front of blocks) and threads its nodes
// onto the free chain in address order, the block's first node in front. NODE's next
// link is the field pNext. Allocation failure throws std::bad_alloc.
template <class NODE> void ThreadPlexBlock(CPlex*& blocks, int count, NODE*& freeChain) {
    static_assert(alignof(NODE) <= alignof(CPlex), "nodes follow the block header without padding");
    CPlex* block = CPlex::Create(blocks, static_cast<unsigned int>(count), sizeof(NODE));
    NODE* nodes = static_cast<NODE*>(block->data());
    for (int i = count; i-- > 0;) {
        nodes[i].pNext = freeChain;
        freeChain = &nodes[i];
    }
}

template <class TYPE, class ARG_TYPE> class CList : public CObject {
  protected:
    struct CNode {
        CNode* pNext;
        CNode* pPrev;
        TYPE data;
    };

  public:
    // Allocates nothing. blockSize nodes are taken from the heap at a time; a block size
    // below 1 is taken as 1.
    explicit CList(int blockSize = 10);
    ~CList() override;
    CList(const CList&) = delete;
    CList& operator=(const CList&) = delete;

    int GetCount() const { return m_nCount; }
    BOOL IsEmpty() const { return m_nCount == 0; }

    // The first or last element; the list must not be empty.
    TYPE& GetHead() { return m_pNodeHead->data; }
    const TYPE& GetHead() const { return m_pNodeHead->data; }
    TYPE& GetTail() { return m_pNodeTail->data; }
    const TYPE& GetTail() const { return m_pNodeTail->data; }

    // Null when the list is empty.
    POSITION GetHeadPosition() const { return ToPosition(m_pNodeHead); }
    POSITION GetTailPosition() const { return ToPosition(m_pNodeTail); }

    // The element at pos; pos moves to the next (or previous) node, null past the end.
    TYPE& GetNext(POSITION& pos) { return Step(pos, FromPosition(pos)->pNext); }
    const TYPE& GetNext(POSITION& pos) const { return Step(pos, FromPosition(pos)->pNext); }
    TYPE& GetPrev(POSITION& pos) { return Step(pos, FromPosition(pos)->pPrev); }
    const TYPE& GetPrev(POSITION& pos) const { return Step(pos, FromPosition(pos)->pPrev); }

    TYPE& GetAt(POSITION pos) { return FromPosition(pos)->data; }
    const TYPE& GetAt(POSITION pos) const { return FromPosition(pos)->data; }
    void SetAt(POSITION pos, ARG_TYPE element) { FromPosition(pos)->data = element; }

    // Each returns the new node's position.
    POSITION AddHead(ARG_TYPE element) { return Store(LinkHead(), element); }
    POSITION AddTail(ARG_TYPE element) { return Store(LinkTail(), element); }
    // A null pos adds at the head (InsertBefore) or the tail (InsertAfter).
    POSITION InsertBefore(POSITION pos, ARG_TYPE element) { return Store(LinkBefore(pos), element); }
    POSITION InsertAfter(POSITION pos, ARG_TYPE element) { return Store(LinkAfter(pos), element); }

    // Add copies of other's elements in front of (or behind) this list's, keeping their
    // order; other is not changed. Adding a list to itself does nothing.
    void AddHead(CList* other);
    void AddTail(CList* other);

    // Unlink the first (or last) node and return its element; the list must not be empty.
    TYPE RemoveHead();
    TYPE RemoveTail();
    // pos must be a node of this list.
    void RemoveAt(POSITION pos);
    // Destroys every element and gives every block back.
    void RemoveAll();

    // Null when index < 0 or index >= GetCount(); otherwise the node index steps from the head.
    POSITION FindIndex(int index) const;
    // The first node after `after` (from the head when null) whose element equals element
    // (operator==), or null.
    POSITION Find(ARG_TYPE element, POSITION after = nullptr) const;

  protected:
    static POSITION ToPosition(CNode* node) { return reinterpret_cast<POSITION>(node); }
    static CNode* FromPosition(POSITION pos) { return reinterpret_cast<CNode*>(pos); }
    static TYPE& Step(POSITION& pos, CNode* to) {
        CNode* node = FromPosition(pos);
        pos = ToPosition(to);
        return node->data;
    }
    template <class VALUE> static POSITION Store(CNode* node, const VALUE& value) {
        node->data = value;
        return ToPosition(node);
    }

    // A node linked in place with a default element, for the caller to assign.
    CNode* LinkHead();
    CNode* LinkTail();
    CNode* LinkBefore(POSITION pos);
    CNode* LinkAfter(POSITION pos);

    CNode* NewNode(CNode* prev, CNode* next);
    void FreeNode(CNode* node);

    CNode* m_pNodeHead;
    CNode* m_pNodeTail;
    int m_nCount;
    CNode* m_pNodeFree; // free chain, linked through pNext
    CPlex* m_pBlocks;
    int m_nBlockSize;
};

template <class TYPE, class ARG_TYPE>
CList<TYPE, ARG_TYPE>::CList(int blockSize)
    : m_pNodeHead(nullptr), m_pNodeTail(nullptr), m_nCount(0), m_pNodeFree(nullptr), m_pBlocks(nullptr),
      m_nBlockSize(blockSize < 1 ? 1 : blockSize) {}

template <class TYPE, class ARG_TYPE> CList<TYPE, ARG_TYPE>::~CList() { RemoveAll(); }

template <class TYPE, class ARG_TYPE>
typename CList<TYPE, ARG_TYPE>::CNode* CList<TYPE, ARG_TYPE>::NewNode(CNode* prev, CNode* next) {
    if (m_pNodeFree == nullptr) ThreadPlexBlock(m_pBlocks, m_nBlockSize, m_pNodeFree);
    CNode* node = m_pNodeFree;
    m_pNodeFree = node->pNext;
    node->pPrev = prev;
    node->pNext = next;
    ::new (static_cast<void*>(&node->data)) TYPE();
    ++m_nCount;
    return node;
}

template <class TYPE, class ARG_TYPE> void CList<TYPE, ARG_TYPE>::FreeNode(CNode* node) {
    node->data.~TYPE();
    node->pNext = m_pNodeFree;
    m_pNodeFree = node;
    if (--m_nCount == 0) RemoveAll();
}

template <class TYPE, class ARG_TYPE> void CList<TYPE, ARG_TYPE>::RemoveAll() {
    if constexpr (!std::is_trivially_destructible_v<TYPE>) {
        for (CNode* node = m_pNodeHead; node != nullptr; node = node->pNext)
            node->data.~TYPE();
    }
    m_nCount = 0;
    m_pNodeHead = m_pNodeTail = m_pNodeFree = nullptr;
    if (m_pBlocks != nullptr) m_pBlocks->FreeDataChain();
    m_pBlocks = nullptr;
}

template <class TYPE, class ARG_TYPE> typename CList<TYPE, ARG_TYPE>::CNode* CList<TYPE, ARG_TYPE>::LinkHead() {
    CNode* node = NewNode(nullptr, m_pNodeHead);
    if (m_pNodeHead != nullptr)
        m_pNodeHead->pPrev = node;
    else
        m_pNodeTail = node;
    m_pNodeHead = node;
    return node;
}

template <class TYPE, class ARG_TYPE> typename CList<TYPE, ARG_TYPE>::CNode* CList<TYPE, ARG_TYPE>::LinkTail() {
    CNode* node = NewNode(m_pNodeTail, nullptr);
    if (m_pNodeTail != nullptr)
        m_pNodeTail->pNext = node;
    else
        m_pNodeHead = node;
    m_pNodeTail = node;
    return node;
}

template <class TYPE, class ARG_TYPE>
typename CList<TYPE, ARG_TYPE>::CNode* CList<TYPE, ARG_TYPE>::LinkBefore(POSITION pos) {
    if (pos == nullptr) return LinkHead();
    CNode* old = FromPosition(pos);
    CNode* node = NewNode(old->pPrev, old);
    if (old->pPrev != nullptr)
        old->pPrev->pNext = node;
    else
        m_pNodeHead = node;
    old->pPrev = node;
    return node;
}

template <class TYPE, class ARG_TYPE>
typename CList<TYPE, ARG_TYPE>::CNode* CList<TYPE, ARG_TYPE>::LinkAfter(POSITION pos) {
    if (pos == nullptr) return LinkTail();
    CNode* old = FromPosition(pos);
    CNode* node = NewNode(old, old->pNext);
    if (old->pNext != nullptr)
        old->pNext->pPrev = node;
    else
        m_pNodeTail = node;
    old->pNext = node;
    return node;
}

// The walk would meet the nodes it adds and never end, so a list is not added to itself.
template <class TYPE, class ARG_TYPE> void CList<TYPE, ARG_TYPE>::AddHead(CList* other) {
    if (other == this) return;
    for (CNode* node = other->m_pNodeTail; node != nullptr; node = node->pPrev)
        AddHead(node->data);
}

template <class TYPE, class ARG_TYPE> void CList<TYPE, ARG_TYPE>::AddTail(CList* other) {
    if (other == this) return;
    for (CNode* node = other->m_pNodeHead; node != nullptr; node = node->pNext)
        AddTail(node->data);
}

template <class TYPE, class ARG_TYPE> TYPE CList<TYPE, ARG_TYPE>::RemoveHead() {
    TYPE element = m_pNodeHead->data;
    RemoveAt(ToPosition(m_pNodeHead));
    return element;
}

template <class TYPE, class ARG_TYPE> TYPE CList<TYPE, ARG_TYPE>::RemoveTail() {
    TYPE element = m_pNodeTail->data;
    RemoveAt(ToPosition(m_pNodeTail));
    return element;
}

template <class TYPE, class ARG_TYPE> void CList<TYPE, ARG_TYPE>::RemoveAt(POSITION pos) {
    CNode* node = FromPosition(pos);
    if (node == m_pNodeHead)
        m_pNodeHead = node->pNext;
    else
        node->pPrev->pNext = node->pNext;
    if (node == m_pNodeTail)
        m_pNodeTail = node->pPrev;
    else
        node->pNext->pPrev = node->pPrev;
    FreeNode(node);
}

template <class TYPE, class ARG_TYPE> POSITION CList<TYPE, ARG_TYPE>::FindIndex(int index) const {
    if (index < 0 || index >= m_nCount) return nullptr;
    CNode* node = m_pNodeHead;
    while (index-- > 0)
        node = node->pNext;
    return ToPosition(node);
}

template <class TYPE, class ARG_TYPE> POSITION CList<TYPE, ARG_TYPE>::Find(ARG_TYPE element, POSITION after) const {
    CNode* node = after == nullptr ? m_pNodeHead : FromPosition(after)->pNext;
    for (; node != nullptr; node = node->pNext) {
        if (node->data == element) return ToPosition(node);
    }
    return nullptr;
}

// The untyped pointer list; list_p.cpp holds its code.
extern template class CList<void*, void*>;

class CPtrList : public CList<void*, void*> {
  public:
    explicit CPtrList(int blockSize = 10) : CList(blockSize) {}
    ~CPtrList() override;
};

// A typed face over CPtrList or CObList: the base's operations with the pointer type TYPE
// in place of the untyped element. Elements are handed out by value; SetAt replaces one.
template <class BASE_CLASS, class TYPE> class CTypedPtrList : public BASE_CLASS {
  public:
    explicit CTypedPtrList(int blockSize = 10) : BASE_CLASS(blockSize) {}
    ~CTypedPtrList() override {}

    TYPE GetHead() const { return static_cast<TYPE>(BASE_CLASS::GetHead()); }
    TYPE GetTail() const { return static_cast<TYPE>(BASE_CLASS::GetTail()); }
    TYPE GetNext(POSITION& pos) const { return static_cast<TYPE>(BASE_CLASS::GetNext(pos)); }
    TYPE GetPrev(POSITION& pos) const { return static_cast<TYPE>(BASE_CLASS::GetPrev(pos)); }
    TYPE GetAt(POSITION pos) const { return static_cast<TYPE>(BASE_CLASS::GetAt(pos)); }
    void SetAt(POSITION pos, TYPE element) { BASE_CLASS::SetAt(pos, element); }

    POSITION AddHead(TYPE element) { return BASE_CLASS::AddHead(element); }
    POSITION AddTail(TYPE element) { return BASE_CLASS::AddTail(element); }
    void AddHead(CTypedPtrList* other) { BASE_CLASS::AddHead(other); }
    void AddTail(CTypedPtrList* other) { BASE_CLASS::AddTail(other); }
    POSITION InsertBefore(POSITION pos, TYPE element) { return BASE_CLASS::InsertBefore(pos, element); }
    POSITION InsertAfter(POSITION pos, TYPE element) { return BASE_CLASS::InsertAfter(pos, element); }

    TYPE RemoveHead() { return static_cast<TYPE>(BASE_CLASS::RemoveHead()); }
    TYPE RemoveTail() { return static_cast<TYPE>(BASE_CLASS::RemoveTail()); }

    POSITION Find(TYPE element, POSITION after = nullptr) const { return BASE_CLASS::Find(element, after); }
};
