// The resource object base CRes and the typed handle CResHelper. Every game resource is
// one object of a class derived from CRes, created once per name and type by the resource
// manager (QuDimm.h) and shared by all its users until the program ends: users never own
// or delete it. Demand maps the bytes on first use and runs the class's Parse once.
// Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/QuDimm.h"
#include "core/QuUtil.h"
#include "core/strcore.h"

class CRes {
  public:
    // Both clear the data pointer, sizes, mapping and flags; the manager sets the name,
    // type, locator and location right after creating the object.
    CRes();
    explicit CRes(unsigned int unused);
    // Virtual so that the manager can delete any object through this base when tests
    // reset it; in the program objects are never destroyed.
    virtual ~CRes();

    CRes(const CRes&) = delete;
    CRes& operator=(const CRes&) = delete;

    // Objects of every resource class come from the open CResBlock when there is one (a
    // bulk load), else from the heap. Deleting an object of a block runs its destructor
    // and leaves the memory to CResBlock::FreeAll.
    static void* operator new(size_t size);
    static void operator delete(void* object);

    // Interprets the bytes once they are present; true when the resource is usable. The
    // base accepts any bytes.
    virtual bool Parse(void* data);
    // Releases what Parse built; called before the manager drops the bytes. The base has
    // nothing to release.
    virtual void Dump();
    // The name as an 8-byte resource name.
    virtual CResRef GetResRef();

    // The parsed bytes, loading and parsing them when needed; null when the manager finds
    // nothing (logged once per object as "Demanded resource but failed to find anything!
    // Resource: %s (type: %i)") or when Parse fails (parsed again at the next call). The bytes belong
    // to the manager and stay valid until the object is dumped. A member call needs an
    // object: callers holding a possibly null pointer test it themselves.
    void* Demand();

    unsigned int GetID() const { return m_nID; }
    // Sets the key locator; an object that already had one drops what Parse built first.
    void SetID(unsigned int id);

    // Writes the current bytes (or data, size bytes) as "<folder>/<name>.<ext>" through
    // the manager's writer; true when the file was written.
    bool Write(const CString& folder);
    bool Write(const CString& folder, void* data, unsigned int size);

    const char* m_pName;          // interned name, owned by the table
    int32_t m_nType;              // type id
    void* m_pMapBase;             // start of the mapping that holds the bytes, or null
    uint32_t m_nMapOffset;        // from m_pMapBase to the first byte of the resource
    int64_t m_nMapLength;         // length of the mapping
    uint32_t m_nFileSize;         // length of the resource in its archive or file
    uint32_t m_nID;               // key locator: archive 31..20, tileset 19..14 (from 1), file 13..0
    int32_t m_nZipIndex;          // package entry that holds it, -1 for none
    int32_t m_nOverrideIndex;     // override slot that holds it, -1 for none
    void* m_pData;                // the bytes once demanded, else null
    uint32_t m_nSize;             // bytes at m_pData; for a tileset the size of one tile
    uint32_t m_nCount;            // 1, or the number of tiles of a tileset
    uint8_t m_bMalloced;          // the bytes are heap memory rather than a mapping
    uint8_t m_bParsed;            // Parse has succeeded
    uint8_t m_bMissingLogged = 0; // the failed demand was logged: a resource asked for every frame logs once
};

// While one lives, new resource objects are carved out of large blocks instead of taking
// one heap allocation each: a key file's tens of thousands of objects then cost a few
// allocations and lie side by side, which is what walking and sorting the table touches.
// The manager keeps its objects for the whole run, so block memory is never given back one
// object at a time: FreeAll returns every block, and only once every object made from them
// has been destroyed (the manager's reset between tests). Main thread only; at most one
// is open at a time.
class CResBlock {
  public:
    // expectedObjects sizes the first block; more blocks follow when it runs out.
    explicit CResBlock(size_t expectedObjects);
    ~CResBlock();
    CResBlock(const CResBlock&) = delete;
    CResBlock& operator=(const CResBlock&) = delete;

    // Storage for one object of size bytes from the open block, or null when none is
    // open or the object is too large for a block.
    static void* Take(size_t size);
    // True when object lies in a block (made while one was open).
    static bool Holds(const void* object);
    // Returns the memory of every block to the heap.
    static void FreeAll();
};

// Binds a user object to one resource of class RES and type id TYPE by name. The helper
// never owns the resource; binding to a name the manager does not know leaves it unbound.
template <class RES, int TYPE> class CResHelper {
  public:
    CResHelper() : m_pRes(nullptr) {}
    ~CResHelper() {
        if (m_pRes != nullptr && m_cResRef.IsValid()) dimmReleaseResObject(m_pRes);
    }

    // Binds to the existing resource of that name and TYPE (never creates one); the two
    // integers are accepted and ignored. The same name does nothing; an empty or unknown
    // name, or an object of that name that is not a RES (a plain CRes the table made before
    // the application object existed), leaves the helper unbound.
    void SetResRef(const CResRef& name, int = 0, int = 0) {
        if (name == m_cResRef) return;
        if (m_pRes != nullptr && m_cResRef.IsValid()) dimmReleaseResObject(m_pRes);
        if (name.IsValid()) {
            CRes* found = dimmGetResObject(name, TYPE, false);
            if (RES* typed = dynamic_cast<RES*>(found); typed != nullptr) {
                m_pRes = typed;
                m_cResRef = name;
                return;
            }
            if (found != nullptr) dimmReleaseResObject(found);
        }
        m_pRes = nullptr;
        m_cResRef = CResRef();
    }

    const CResRef& GetResRef() const { return m_cResRef; }
    RES* GetRes() const { return m_pRes; }

    RES* m_pRes;
    CResRef m_cResRef;
};
