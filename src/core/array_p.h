// Growable arrays. One design serves every array of the program: the class template
// CArray<TYPE, ARG_TYPE> keeps its elements in one contiguous block with a size and a
// larger capacity; CPtrArray (untyped pointers), CObArray (array_o.h) and CDWordArray
// (array_d.h) are its fixed forms, and CTypedPtrArray puts a typed face over CPtrArray.
//
// Growth: the block grows by the stored grow-by, or, when that is 0, by
// min(1024, max(4, size / 8)), so appending one element at a time reallocates rarely.
// Elements are moved to a new block by copying their bytes, never by copy construction:
// a TYPE must survive that (CString does). New elements are zero-filled, then
// constructed in place; removed elements are destroyed in place. Shrinking keeps the
// block; only FreeExtra and SetSize(0) give memory back.
//
// Indexes are not checked by the accessors. Main thread only: nothing here locks.
#pragma once

#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <new>
#include <type_traits>

#include "core/base.h"

template <class TYPE, class ARG_TYPE> class CArray : public CObject {
  public:
    // Allocates nothing.
    CArray() : m_pData(nullptr), m_nSize(0), m_nMaxSize(0), m_nGrowBy(0) {}
    ~CArray() override;
    CArray(const CArray&) = delete;
    CArray& operator=(const CArray&) = delete;

    int GetSize() const { return m_nSize; }
    int GetUpperBound() const { return m_nSize - 1; }
    // growBy other than -1 is stored first (0 lets the array choose its step). A newSize
    // of 0 (or below) frees the block.
    void SetSize(int newSize, int growBy = -1);
    // Moves the elements into a block of exactly GetSize() elements (no block for 0).
    void FreeExtra();
    void RemoveAll() { SetSize(0); }

    // i must lie in 0..GetSize()-1.
    const TYPE& GetAt(int i) const { return m_pData[i]; }
    void SetAt(int i, ARG_TYPE element) { m_pData[i] = element; }
    TYPE& ElementAt(int i) { return m_pData[i]; }
    const TYPE& operator[](int i) const { return m_pData[i]; }
    TYPE& operator[](int i) { return m_pData[i]; }
    // The block; null without one. Invalidated by growth, FreeExtra and SetSize(0).
    const TYPE* GetData() const { return m_pData; }
    TYPE* GetData() { return m_pData; }

    // Grows the array to index + 1 when index >= GetSize() (zero-filled slots between),
    // then stores element at index. element may be one of this array's own elements.
    void SetAtGrow(int index, ARG_TYPE element);
    // Appends element and returns its index.
    int Add(ARG_TYPE element) {
        int index = m_nSize;
        SetAtGrow(index, element);
        return index;
    }
    // Appends src's elements and returns the old size; src may be this array (its
    // elements then appear twice).
    int Append(const CArray& src);
    // Makes this array a copy of src; copying an array onto itself does nothing.
    void Copy(const CArray& src);

    // Stores element in count slots from index on, moving the elements from index up by
    // count; past the end, the slots passed over are zero-filled. A count below 1 does
    // nothing.
    void InsertAt(int index, ARG_TYPE element, int count = 1);
    // Inserts copies of other's elements at start, in order; other may be this array.
    void InsertAt(int start, CArray* other);
    // Removes count elements from index on; the capacity stays. A range reaching past
    // the size is cut at the size.
    void RemoveAt(int index, int count = 1);

  protected:
    static TYPE* Allocate(int count) {
        static_assert(alignof(TYPE) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__, "element alignment beyond the heap's");
        return static_cast<TYPE*>(::operator new(static_cast<size_t>(count) * sizeof(TYPE)));
    }
    static void Release(TYPE* block) { ::operator delete(static_cast<void*>(block)); }
    static void ConstructZeroed(TYPE* first, int count) {
        std::memset(static_cast<void*>(first), 0, static_cast<size_t>(count) * sizeof(TYPE));
        if constexpr (!std::is_trivially_default_constructible_v<TYPE>) {
            for (int i = 0; i < count; ++i)
                ::new (static_cast<void*>(first + i)) TYPE();
        }
    }
    static void Destroy(TYPE* first, int count) {
        if constexpr (!std::is_trivially_destructible_v<TYPE>) {
            for (int i = 0; i < count; ++i)
                first[i].~TYPE();
        }
    }
    // Whether element lives in this array's block, where growth would move it away.
    bool IsOwnElement(const TYPE& element) const {
        const TYPE* p = std::addressof(element);
        std::less<const TYPE*> before;
        return m_pData != nullptr && !before(p, m_pData) && before(p, m_pData + m_nSize);
    }

    TYPE* m_pData;
    int m_nSize;
    int m_nMaxSize;
    int m_nGrowBy;
};

template <class TYPE, class ARG_TYPE> CArray<TYPE, ARG_TYPE>::~CArray() {
    Destroy(m_pData, m_nSize);
    Release(m_pData);
}

template <class TYPE, class ARG_TYPE> void CArray<TYPE, ARG_TYPE>::SetSize(int newSize, int growBy) {
    if (growBy != -1) m_nGrowBy = growBy;

    if (newSize <= 0) {
        Destroy(m_pData, m_nSize);
        Release(m_pData);
        m_pData = nullptr;
        m_nSize = m_nMaxSize = 0;
        return;
    }
    if (m_pData == nullptr) {
        m_pData = Allocate(newSize);
        ConstructZeroed(m_pData, newSize);
        m_nSize = m_nMaxSize = newSize;
        return;
    }
    if (newSize <= m_nMaxSize) {
        if (newSize > m_nSize)
            ConstructZeroed(m_pData + m_nSize, newSize - m_nSize);
        else
            Destroy(m_pData + newSize, m_nSize - newSize);
        m_nSize = newSize;
        return;
    }

    int step = m_nGrowBy;
    if (step == 0) step = min(1024, max(4, m_nSize / 8));
    int newMax = max(m_nMaxSize + step, newSize);
    TYPE* block = Allocate(newMax);
    std::memcpy(static_cast<void*>(block), static_cast<const void*>(m_pData),
                static_cast<size_t>(m_nSize) * sizeof(TYPE));
    ConstructZeroed(block + m_nSize, newSize - m_nSize);
    Release(m_pData);
    m_pData = block;
    m_nSize = newSize;
    m_nMaxSize = newMax;
}

template <class TYPE, class ARG_TYPE> void CArray<TYPE, ARG_TYPE>::FreeExtra() {
    if (m_nSize == m_nMaxSize) return;
    TYPE* block = nullptr;
    if (m_nSize > 0) {
        block = Allocate(m_nSize);
        std::memcpy(static_cast<void*>(block), static_cast<const void*>(m_pData),
                    static_cast<size_t>(m_nSize) * sizeof(TYPE));
    }
    Release(m_pData);
    m_pData = block;
    m_nMaxSize = m_nSize;
}

template <class TYPE, class ARG_TYPE> void CArray<TYPE, ARG_TYPE>::SetAtGrow(int index, ARG_TYPE element) {
    if (index >= m_nSize) {
        if constexpr (std::is_reference_v<ARG_TYPE>) {
            // Growth would free the block that element refers to.
            if (IsOwnElement(element)) {
                TYPE copy(element);
                SetSize(index + 1);
                m_pData[index] = copy;
                return;
            }
        }
        SetSize(index + 1);
    }
    m_pData[index] = element;
}

template <class TYPE, class ARG_TYPE> int CArray<TYPE, ARG_TYPE>::Append(const CArray& src) {
    int oldSize = m_nSize;
    int count = src.m_nSize;
    SetSize(oldSize + count);
    // Read src's block only now: when src is this array, growth has just moved it.
    for (int i = 0; i < count; ++i)
        m_pData[oldSize + i] = src.m_pData[i];
    return oldSize;
}

template <class TYPE, class ARG_TYPE> void CArray<TYPE, ARG_TYPE>::Copy(const CArray& src) {
    if (&src == this) return;
    SetSize(src.m_nSize);
    for (int i = 0; i < src.m_nSize; ++i)
        m_pData[i] = src.m_pData[i];
}

template <class TYPE, class ARG_TYPE> void CArray<TYPE, ARG_TYPE>::InsertAt(int index, ARG_TYPE element, int count) {
    if (count < 1) return;
    if constexpr (std::is_reference_v<ARG_TYPE>) {
        // Growth and the move below would pull element out from under us.
        if (IsOwnElement(element)) {
            TYPE copy(element);
            InsertAt(index, copy, count);
            return;
        }
    }
    if (index >= m_nSize) {
        SetSize(index + count);
    } else {
        int oldSize = m_nSize;
        SetSize(oldSize + count);
        // The tail slots just constructed are overwritten by the move.
        Destroy(m_pData + oldSize, count);
        std::memmove(static_cast<void*>(m_pData + index + count), static_cast<const void*>(m_pData + index),
                     static_cast<size_t>(oldSize - index) * sizeof(TYPE));
        ConstructZeroed(m_pData + index, count);
    }
    for (int i = index; i < index + count; ++i)
        m_pData[i] = element;
}

template <class TYPE, class ARG_TYPE> void CArray<TYPE, ARG_TYPE>::InsertAt(int start, CArray* other) {
    if (other == nullptr || other->m_nSize == 0) return;
    if (other == this) {
        // The insertion moves the elements it would read.
        CArray copy;
        copy.Copy(*this);
        InsertAt(start, &copy);
        return;
    }
    InsertAt(start, other->m_pData[0], other->m_nSize);
    for (int i = 0; i < other->m_nSize; ++i)
        m_pData[start + i] = other->m_pData[i];
}

template <class TYPE, class ARG_TYPE> void CArray<TYPE, ARG_TYPE>::RemoveAt(int index, int count) {
    if (index < 0 || index >= m_nSize || count < 1) return;
    if (count > m_nSize - index) count = m_nSize - index;
    Destroy(m_pData + index, count);
    int after = m_nSize - (index + count);
    if (after > 0)
        std::memmove(static_cast<void*>(m_pData + index), static_cast<const void*>(m_pData + index + count),
                     static_cast<size_t>(after) * sizeof(TYPE));
    m_nSize -= count;
}

// The untyped pointer array; array_p.cpp holds its code.
extern template class CArray<void*, void*>;

class CPtrArray : public CArray<void*, void*> {
  public:
    CPtrArray() {}
    ~CPtrArray() override;
};

// A typed face over CPtrArray: the base's operations with the pointer type TYPE in place
// of void*.
template <class BASE_CLASS, class TYPE> class CTypedPtrArray : public BASE_CLASS {
    static_assert(std::is_base_of_v<CArray<void*, void*>, BASE_CLASS>, "typed arrays hold their pointers as void*");
    static_assert(std::is_pointer_v<TYPE>, "typed arrays hold pointers");

  public:
    ~CTypedPtrArray() override {}

    TYPE GetAt(int i) const { return static_cast<TYPE>(BASE_CLASS::GetAt(i)); }
    void SetAt(int i, TYPE element) { BASE_CLASS::SetAt(i, element); }
    // A TYPE stored as void* has the same bytes, so the slot is handed out as a TYPE.
    TYPE& ElementAt(int i) { return reinterpret_cast<TYPE&>(BASE_CLASS::ElementAt(i)); }
    TYPE operator[](int i) const { return GetAt(i); }
    TYPE& operator[](int i) { return ElementAt(i); }
    TYPE* GetData() { return reinterpret_cast<TYPE*>(BASE_CLASS::GetData()); }
    const TYPE* GetData() const { return reinterpret_cast<const TYPE*>(BASE_CLASS::GetData()); }

    void SetAtGrow(int index, TYPE element) { BASE_CLASS::SetAtGrow(index, element); }
    int Add(TYPE element) { return BASE_CLASS::Add(element); }
    int Append(const CTypedPtrArray& src) { return BASE_CLASS::Append(src); }
    void Copy(const CTypedPtrArray& src) { BASE_CLASS::Copy(src); }
    void InsertAt(int index, TYPE element, int count = 1) { BASE_CLASS::InsertAt(index, element, count); }
    void InsertAt(int start, CTypedPtrArray* other) { BASE_CLASS::InsertAt(start, other); }
};

// Sorts an array in place with a qsort-style comparator. qsort moves elements by their
// bytes, which every element type of the program survives (CString included). Arrays of
// fewer than two elements are left alone: an emptied array has no block, and qsort must
// not be handed a null one.
template <class TYPE, class ARG_TYPE>
void SortArray(CArray<TYPE, ARG_TYPE>& array, int (*compare)(const void*, const void*)) {
    if (array.GetSize() < 2) return;
    std::qsort(static_cast<void*>(array.GetData()), static_cast<size_t>(array.GetSize()), sizeof(TYPE), compare);
}
