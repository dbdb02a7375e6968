/*
 * Keeps string pairs in linked chains hung from a bucket array, with nodes drawn from a free list
 * that is refilled by blocks. GetAssocAt searches for both lookups and for operator[], which
 * inserts on a miss; RemoveKey walks the chain itself because it needs the link to patch. The
 * table appears with InitHashTable or the first insertion and goes when the count returns to zero.
 */
#include "core/map_ss.h"

#include <cstring>
#include <new>

// Bytes above 0x7F count as negative and wrap, whatever the platform's plain char is. The key "ab"
// gives 97 * 33 + 98 = 3299, bucket 1 of 17.
unsigned int HashKey(const char* key) {
    unsigned int hash = 0;
    for (; *key != '\0'; ++key)
        hash = hash * 33 + static_cast<unsigned int>(static_cast<signed char>(*key));
    return hash;
}

CMapStringToString::CMapStringToString(int blockSize)
    : m_pHashTable(nullptr), m_nHashTableSize(17), m_nCount(0), m_pFreeList(nullptr), m_pBlocks(nullptr),
      m_nBlockSize(blockSize < 1 ? 1 : blockSize) {}

CMapStringToString::~CMapStringToString() { RemoveAll(); }

void CMapStringToString::InitHashTable(unsigned int size, BOOL allocNow) {
    // A table of no buckets would divide by zero at the first hash.
    if (size == 0) size = 1;
    CAssoc** table = nullptr;
    // Allocated before any node moves, so a throwing new leaves the map as it was. Without
    // allocNow an empty map gets no table until operator[] makes one of the new size.
    if (allocNow || m_nCount > 0) table = new CAssoc*[size]();
    if (m_nCount > 0) {
        for (unsigned int bucket = 0; bucket < m_nHashTableSize; ++bucket) {
            CAssoc* assoc = m_pHashTable[bucket];
            while (assoc != nullptr) {
                CAssoc* next = assoc->pNext;
                assoc->nHashValue = HashKey(assoc->key) % size;
                assoc->pNext = table[assoc->nHashValue];
                table[assoc->nHashValue] = assoc;
                assoc = next;
            }
        }
    }
    delete[] m_pHashTable;
    m_pHashTable = table;
    m_nHashTableSize = size;
}

void CMapStringToString::RemoveAll() {
    if (m_pHashTable != nullptr) {
        for (unsigned int bucket = 0; bucket < m_nHashTableSize; ++bucket) {
            // Destroying the strings leaves the node's memory in its block, so pNext is still
            // readable; the blocks go after the walk.
            for (CAssoc* assoc = m_pHashTable[bucket]; assoc != nullptr; assoc = assoc->pNext) {
                assoc->key.~CString();
                assoc->value.~CString();
            }
        }
        delete[] m_pHashTable;
        m_pHashTable = nullptr;
    }
    m_nCount = 0;
    m_pFreeList = nullptr;
    if (m_pBlocks != nullptr) m_pBlocks->FreeDataChain();
    m_pBlocks = nullptr;
}

CMapStringToString::CAssoc* CMapStringToString::NewAssoc() {
    if (m_pFreeList == nullptr) ThreadPlexBlock(m_pBlocks, m_nBlockSize, m_pFreeList);
    CAssoc* assoc = m_pFreeList;
    m_pFreeList = assoc->pNext;
    ::new (static_cast<void*>(&assoc->key)) CString();
    ::new (static_cast<void*>(&assoc->value)) CString();
    ++m_nCount;
    return assoc;
}

void CMapStringToString::FreeAssoc(CAssoc* assoc) {
    assoc->key.~CString();
    assoc->value.~CString();
    assoc->pNext = m_pFreeList;
    m_pFreeList = assoc;
    // Removing the last entry also frees the block holding assoc, so callers must not touch it
    // afterwards.
    if (--m_nCount == 0) RemoveAll();
}

CMapStringToString::CAssoc* CMapStringToString::GetAssocAt(const char* key, unsigned int& bucket) const {
    // Set even when there is no table, because operator[] inserts at this index after a miss.
    bucket = HashKey(key) % m_nHashTableSize;
    if (m_pHashTable == nullptr) return nullptr;
    for (CAssoc* assoc = m_pHashTable[bucket]; assoc != nullptr; assoc = assoc->pNext) {
        if (std::strcmp(assoc->key, key) == 0) return assoc;
    }
    return nullptr;
}

BOOL CMapStringToString::Lookup(const char* key, CString& value) const {
    unsigned int bucket;
    CAssoc* assoc = GetAssocAt(key, bucket);
    if (assoc == nullptr) return FALSE;
    value = assoc->value;
    return TRUE;
}

BOOL CMapStringToString::LookupKey(const char* key, const char*& storedKey) const {
    unsigned int bucket;
    CAssoc* assoc = GetAssocAt(key, bucket);
    if (assoc == nullptr) return FALSE;
    storedKey = assoc->key;
    return TRUE;
}

CString& CMapStringToString::operator[](const char* key) {
    unsigned int bucket;
    CAssoc* assoc = GetAssocAt(key, bucket);
    if (assoc != nullptr) return assoc->value;
    if (m_pHashTable == nullptr) m_pHashTable = new CAssoc*[m_nHashTableSize]();
    assoc = NewAssoc();
    assoc->nHashValue = bucket;
    assoc->key = key;
    assoc->pNext = m_pHashTable[bucket];
    m_pHashTable[bucket] = assoc;
    return assoc->value;
}

BOOL CMapStringToString::RemoveKey(const char* key) {
    if (m_pHashTable == nullptr) return FALSE;
    CAssoc** link = &m_pHashTable[HashKey(key) % m_nHashTableSize];
    // link addresses the pointer that leads to assoc, a bucket slot or the previous pNext, so both
    // unlink alike.
    for (CAssoc* assoc = *link; assoc != nullptr; link = &assoc->pNext, assoc = *link) {
        if (std::strcmp(assoc->key, key) == 0) {
            *link = assoc->pNext;
            // Must follow the unlinking: for the last entry RemoveAll walks the buckets and would
            // destroy its strings twice.
            FreeAssoc(assoc);
            return TRUE;
        }
    }
    return FALSE;
}

void CMapStringToString::GetNextAssoc(POSITION& pos, CString& key, CString& value) const {
    CAssoc* assoc = reinterpret_cast<CAssoc*>(pos);
    if (pos == BeforeStartPosition()) {
        assoc = nullptr;
        for (unsigned int bucket = 0; bucket < m_nHashTableSize && assoc == nullptr; ++bucket)
            assoc = m_pHashTable[bucket];
    }
    CAssoc* next = assoc->pNext;
    // When a chain ends, the stored bucket index says where to resume: after bucket 3 the scan
    // starts at 4.
    for (unsigned int bucket = assoc->nHashValue + 1; next == nullptr && bucket < m_nHashTableSize; ++bucket)
        next = m_pHashTable[bucket];
    pos = reinterpret_cast<POSITION>(next);
    key = assoc->key;
    value = assoc->value;
}
