/*
 * Provides the storage and the load-on-demand step behind resource objects. While a CResBlock is
 * open, CRes::operator new takes memory from the last block in a shared list; otherwise, or when
 * Take gives null, it uses the heap. operator delete asks the same list where an object came from,
 * so the list has to outlast the CResBlock that filled it. Demand has the manager fetch the bytes,
 * then runs Parse and remembers its success.
 */
#include "core/QuDataTypes.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <new>
#include <vector>

namespace {

constexpr size_t MIN_BLOCK_BYTES = 64 * 1024;
// Room per expected object in the first block: the plain class and the usual readers.
constexpr size_t BYTES_PER_EXPECTED_OBJECT = 128;
constexpr size_t OBJECT_ALIGNMENT = alignof(std::max_align_t);

// used stays a multiple of OBJECT_ALIGNMENT because Take adds only rounded sizes. As malloc's
// start is aligned as well, each object carved out is aligned.
struct CResBlockStorage {
    char* start;
    size_t used;
    size_t size;
};

// Every block made so far; the last one is the open one while a CResBlock lives.
std::vector<CResBlockStorage>& Blocks() {
    // The vector is made on first use and never destroyed, so objects created or deleted during
    // static start-up or shutdown still find a valid list.
    static std::vector<CResBlockStorage>* blocks = new std::vector<CResBlockStorage>();
    return *blocks;
}
bool s_blockOpen = false;
size_t s_blockBytes = MIN_BLOCK_BYTES;

bool AddBlock(size_t bytes) {
    char* start = static_cast<char*>(std::malloc(bytes));
    if (start == nullptr) return false;
    Blocks().push_back(CResBlockStorage{start, 0, bytes});
    return true;
}

} // namespace

CResBlock::CResBlock(size_t expectedObjects) {
    // Up to 512 expected objects the minimum of 65536 bytes applies; 1000 objects ask for 128000.
    // Later blocks of the same bulk load reuse this size.
    s_blockBytes = std::max(MIN_BLOCK_BYTES, expectedObjects * BYTES_PER_EXPECTED_OBJECT);
    s_blockOpen = AddBlock(s_blockBytes);
}

// Only stops further carving. The blocks stay listed, since their objects live on and Holds must
// still recognise them.
CResBlock::~CResBlock() { s_blockOpen = false; }

void* CResBlock::Take(size_t size) {
    if (!s_blockOpen) return nullptr;
    // Rounds up to the next multiple of the alignment, a power of two: with 16, a size of 100
    // becomes 112.
    const size_t rounded = (size + OBJECT_ALIGNMENT - 1) & ~(OBJECT_ALIGNMENT - 1);
    // A large object would waste most of a block.
    if (rounded > MIN_BLOCK_BYTES / 4) return nullptr;
    CResBlockStorage* block = &Blocks().back();
    // An accepted object is at most a quarter of the smallest block, so it fits in a fresh one.
    // The unused tail of the old block is given up.
    if (block->size - block->used < rounded) {
        if (!AddBlock(s_blockBytes)) return nullptr;
        block = &Blocks().back();
    }
    void* object = block->start + block->used;
    block->used += rounded;
    return object;
}

bool CResBlock::Holds(const void* object) {
    const char* at = static_cast<const char*>(object);
    for (const CResBlockStorage& block : Blocks()) {
        if (at >= block.start && at < block.start + block.size) return true;
    }
    return false;
}

void CResBlock::FreeAll() {
    for (const CResBlockStorage& block : Blocks())
        std::free(block.start);
    Blocks().clear();
    s_blockOpen = false;
}

void* CRes::operator new(size_t size) {
    if (void* object = CResBlock::Take(size)) return object;
    return ::operator new(size);
}

void CRes::operator delete(void* object) {
    // Block objects are slices of one malloc, so handing their address to the global operator
    // delete would corrupt the heap.
    if (object == nullptr || CResBlock::Holds(object)) return;
    ::operator delete(object);
}

CRes::CRes()
    : m_pName(nullptr), m_nType(0), m_pMapBase(nullptr), m_nMapOffset(0), m_nMapLength(0), m_nFileSize(0), m_nID(0),
      m_nZipIndex(-1), m_nOverrideIndex(-1), m_pData(nullptr), m_nSize(0), m_nCount(0), m_bMalloced(0), m_bParsed(0) {}

CRes::CRes(unsigned int /*unused*/) : CRes() {}

CRes::~CRes() {}

bool CRes::Parse(void* /*data*/) { return true; }

void CRes::Dump() {}

CResRef CRes::GetResRef() { return CResRef(m_pName); }

void* CRes::Demand() {
    if (m_bParsed) return m_pData;
    if (dimmDemand(this) == nullptr && m_bMissingLogged == 0) {
        m_bMissingLogged = 1;
        SDL_Log("Demanded resource but failed to find anything! Resource: %s (type: %i)", m_pName, m_nType);
    }
    // Parse runs only when bytes arrived and the flag is still clear. If it fails, m_pData may be
    // set while the caller gets null, so m_pData alone does not show that a resource is usable.
    if (m_pData != nullptr && !m_bParsed) m_bParsed = Parse(m_pData) ? 1 : 0;
    return m_bParsed ? m_pData : nullptr;
}

void CRes::SetID(unsigned int id) {
    // Dump runs before the locator changes, so what Parse built from the old bytes is not kept
    // under the new one.
    if (m_nID != 0) Dump();
    m_nID = id;
}

bool CRes::Write(const CString& folder) { return Write(folder, m_pData, m_nSize); }

bool CRes::Write(const CString& folder, void* data, unsigned int size) {
    return dimmWriteResourceWithData(folder, m_pName, m_nType, data, size);
}
