// CMapStringToString: text keys to text values through a chained hash table of a fixed
// bucket count (17 unless InitHashTable says otherwise; the table never grows). Keys
// compare byte for byte, case-sensitive. Associations are carved from blocks like list
// nodes, and the map gives its table and every block back the moment its last entry
// goes, so an empty map owns no memory. Main thread only: nothing here locks.
#pragma once

#include <cstdint>

#include "core/list_p.h"
#include "core/strcore.h"

// h = h * 33 + byte, bytes taken as signed chars, in wrapping unsigned 32-bit arithmetic.
unsigned int HashKey(const char* key);

// The iteration cursor that stands before the first association (all bits set).
inline POSITION BeforeStartPosition() { return reinterpret_cast<POSITION>(~static_cast<uintptr_t>(0)); }

class CMapStringToString : public CObject {
  protected:
    struct CAssoc {
        CAssoc* pNext;
        unsigned int nHashValue; // bucket index
        CString key;
        CString value;
    };

  public:
    // Allocates nothing. blockSize associations are taken from the heap at a time; a
    // block size below 1 is taken as 1.
    explicit CMapStringToString(int blockSize = 10);
    ~CMapStringToString() override;
    CMapStringToString(const CMapStringToString&) = delete;
    CMapStringToString& operator=(const CMapStringToString&) = delete;

    int GetCount() const { return m_nCount; }
    BOOL IsEmpty() const { return m_nCount == 0; }
    unsigned int GetHashTableSize() const { return m_nHashTableSize; }

    // FALSE when key is absent (value is then untouched); otherwise copies the value out.
    BOOL Lookup(const char* key, CString& value) const;
    // Like Lookup, but hands out the map's own key text, valid until that key is removed.
    BOOL LookupKey(const char* key, const char*& storedKey) const;
    // The key's value, created empty when the key is missing. The reference stays valid
    // until the key is removed.
    CString& operator[](const char* key);
    void SetAt(const char* key, const char* value) { (*this)[key] = value; }
    // FALSE when key is absent.
    BOOL RemoveKey(const char* key);
    // Destroys every entry and frees the table and every block; the table size stays.
    void RemoveAll();

    // Null for an empty map, otherwise BeforeStartPosition().
    POSITION GetStartPosition() const { return m_nCount == 0 ? nullptr : BeforeStartPosition(); }
    // Copies out the association at pos and moves pos to the next one (null after the
    // last). Buckets come in ascending order, the newest association of a bucket first.
    // Removing the key just returned does not disturb the walk. pos must not be null.
    void GetNextAssoc(POSITION& pos, CString& key, CString& value) const;

    // Sets the bucket count (0 is taken as 1) and, when allocNow, allocates the table.
    // A map that holds entries keeps them: they are spread over the new table.
    void InitHashTable(unsigned int size, BOOL allocNow = TRUE);

  protected:
    // Stores key's bucket index in bucket; returns key's association or null.
    CAssoc* GetAssocAt(const char* key, unsigned int& bucket) const;
    CAssoc* NewAssoc();
    void FreeAssoc(CAssoc* assoc);

    CAssoc** m_pHashTable;
    unsigned int m_nHashTableSize;
    int m_nCount;
    CAssoc* m_pFreeList; // free chain, linked through pNext
    CPlex* m_pBlocks;
    int m_nBlockSize;
};
