// The in-memory INI reader: reads an ini resource (type 2050) into named sections of
// key/value pairs and answers lookups by section and key with ASCII case ignored.
// Readers of animation descriptions and spawn files call Load once and then ask for many
// keys, mostly through GetFast, which stays in the section of the previous query.
// Main thread only.
//
// Ownership: every section and value is a heap object owned by its CMemINI; pointers
// handed out stay valid until the next Load, ClearINI or the reader's destruction.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/QuDataTypes.h"
#include "core/filecore.h"
#include "core/list_p.h"
#include "core/strcore.h"

// The resource class of ini resources: the base behaviour, accepting any bytes.
class CResINI : public CRes {
  public:
    CResINI() : m_nReserved(0) {}
    explicit CResINI(unsigned int unused) : CRes(unused), m_nReserved(0) {}

    uint32_t m_nReserved; // kept at 0
};

class CMemINIValue {
  public:
    CMemINIValue() {}
    CMemINIValue(const CString& key, const CString& value) : m_key(key), m_value(value) {}
    virtual ~CMemINIValue() {}

    CString m_key;
    CString m_value;
};

// One section: its entries in file order.
class CMemINISection : public CTypedPtrList<CPtrList, CMemINIValue*> {
  public:
    explicit CMemINISection(const CString& name = CString()) : CTypedPtrList(10), m_name(name) {}
    ~CMemINISection() override;
    CMemINISection(const CMemINISection&) = delete;
    CMemINISection& operator=(const CMemINISection&) = delete;

    // The first entry whose key equals key (ASCII case ignored), or null.
    CMemINIValue* Get(const CString& key) const;
    // Replaces the value of an existing key (same comparison) in place, keeping the
    // entry's place and its first spelling of the key; otherwise appends a new entry.
    void Set(const CString& key, const CString& value);
    // Deletes every entry.
    void ClearSection();

    CString m_name;
};

// A line reader over the bytes of one ini resource, or over bytes already in memory.
class CMemINIRes : public CResHelper<CResINI, 2050> {
  public:
    CMemINIRes() : m_pData(nullptr), m_nDataSize(0), m_nPosition(0), m_bEnd(false) {}

    // Demands the bound resource and keeps its bytes for GetLine; null when unbound or
    // when the resource cannot be demanded. The bytes belong to the resource manager.
    unsigned char* GetData();
    // The bound resource's size in bytes (0 when unbound or not demandable), kept as the
    // size GetLine reads up to.
    unsigned int GetDataSize();
    // The bytes belong to the resource manager: nothing to release.
    void ReleaseData(unsigned char* data);
    // Reads size bytes at data instead of a resource (the caller keeps them alive while
    // lines are read); the read position goes back to the start.
    void SetData(const void* data, size_t size);

    // The next line: the bytes up to the next carriage return, line feed or the end,
    // without the line break; the breaks behind it are skipped, so empty lines never come
    // back. A zero byte ends the line's text (the rest of that line is dropped). Once the
    // bytes are used up the end flag is set and every later call gives an empty line.
    CString GetLine();
    bool IsEnd() const { return m_bEnd; }

    const unsigned char* m_pData;
    size_t m_nDataSize;
    size_t m_nPosition;
    bool m_bEnd;
};

// A line reader over a plain file.
class CMemINIFile {
  public:
    enum eMode : unsigned int {
        MODE_READ = CFile::MODE_READ,
        MODE_WRITE = CFile::MODE_WRITE,
        MODE_READ_WRITE = CFile::MODE_READ_WRITE,
    };

    CMemINIFile() : m_eMode(MODE_READ), m_bOpen(false) {}
    virtual ~CMemINIFile();
    CMemINIFile(const CMemINIFile&) = delete;
    CMemINIFile& operator=(const CMemINIFile&) = delete;

    // Closes a file that is open, keeps mode and path and opens the file with the mode
    // (plus the flag 0x4000). True when it is open.
    bool Open(const CString& path, eMode mode);
    // Appends the file's bytes to line up to a line feed (not appended) or the end of the
    // file. line is not emptied first and carriage returns are kept. Always true; with
    // no open file nothing is appended.
    bool GetLine(CString& line);

    CFile m_file;
    eMode m_eMode;
    CString m_path;
    bool m_bOpen;
};

// The sections of one ini text, in file order. The list holds CMemINISection* as void*
// (a section is itself a list, and a typed element of a list type would be taken for a
// whole list to append by the base's list-merging overloads).
class CMemINI : public CTypedPtrList<CPtrList, void*> {
  public:
    CMemINI() : m_pCurrentSection(nullptr) {}
    ~CMemINI() override;
    CMemINI(const CMemINI&) = delete;
    CMemINI& operator=(const CMemINI&) = delete;

    // Reads the ini resource of that name (an existing one: it is not created). Returns
    // the number of key/value lines stored; 0, with no sections, when the resource does
    // not exist or has no bytes.
    int Load(const CString& name);
    // The same over size bytes of ini text held by the caller.
    int LoadFromMemory(const void* data, size_t size);
    // Deletes every section with its values; there is no current section afterwards.
    void ClearINI();

    // The first section whose name equals name (ASCII case ignored), which becomes the
    // current section; null, with the current section unchanged, when there is none.
    CMemINISection* GetSection(const CString& name);
    // Finds the section (it becomes current), then the key in it; null when either is
    // missing.
    CMemINIValue* Get(const CString& section, const CString& key);
    // Searches only the current section when its name matches section, otherwise does
    // what Get does. Null when the key is not found.
    CMemINIValue* GetFast(const CString& section, const CString& key);

    CString m_sName;                   // the name its owner gives it, for logs; Load leaves it
    CMemINISection* m_pCurrentSection; // null when none

  private:
    // Reads every line of reader into sections; returns the number of pairs stored.
    int ReadLines(CMemINIRes& reader);
};
