// CFileFind lists a folder, optionally through a shell-style wildcard, and falls back to
// a search without regard to ASCII letter case when nothing matches exactly. The whole
// sorted listing is read once per FindFile and held until the search is closed.
//
// The directory scans pass their search terms to the scan filters through module state,
// so only one scan runs at a time and everything belongs to the main thread.
#pragma once

#include <dirent.h>
#include <sys/stat.h>

#include <cstdint>

#include "core/base.h"
#include "core/strcore.h"

// The wildcard of the running scan, or null for every name.
extern const char* g_Wildcard;
// The name the case-insensitive scan looks for, or null while no scan runs.
extern const char* g_ScanCurrentFileFilter;

// scandir filter: accepts names matching g_Wildcard (all names when it is null).
int check_wildcard(const struct dirent* entry);
// scandir filter: accepts names equal to g_ScanCurrentFileFilter when ASCII letter case
// is ignored (and matching g_Wildcard when one is set). Accepts nothing when no name is set.
int find_file_case_insensitive(const struct dirent* entry);
// scandir order: byte order of the names.
int alphasort2(const struct dirent** a, const struct dirent** b);

// Reads folder through filter while wildcard and name are the module's search terms; the
// terms are reset to null before returning. Returns the number of entries kept, sorted by
// alphasort2, with the list in *entries (release with AfxFreeDirectoryEntries), or -1 when
// the folder cannot be read (*entries is then null).
int AfxScanDirectory(const char* folder, const char* wildcard, const char* name, int (*filter)(const struct dirent*),
                     struct dirent*** entries);
void AfxFreeDirectoryEntries(struct dirent** entries, int count);

// Splits path at its last '/' into the folder and the name after it. The folder of a bare
// name is "." and that of a name right below the file-system root is "/".
void AfxSplitFolderAndName(const char* path, CString& folder, CString& name);

class CFileFind : public CObject {
  public:
    // Longest pattern, in characters, that FindFile accepts, and longest root + "/" + name
    // whose status FindNextFile reads. Longer ones fail; they are never cut short.
    static constexpr int MAX_PATTERN = 259;

    CFileFind();
    ~CFileFind() override;
    CFileFind(const CFileFind&) = delete;
    CFileFind& operator=(const CFileFind&) = delete;

    // The current entry's name; empty when there is no current entry.
    virtual CString GetFileName() const;
    // The root, '/' unless the root ends with '/' or '\\', then GetFileName().
    virtual CString GetFilePath() const;
    // Always the empty string.
    virtual CString GetFileTitle() const;
    // Always "file://".
    virtual CString GetFileURL() const;
    virtual CString GetRoot() const;
    // Splits GetFileName() at its last '.': ext gets the '.' and what follows, name what
    // precedes. A name without '.' gives two empty strings.
    virtual void GetNameAndExt(CString& name, CString& ext) const;
    // TRUE only when mask has the directory bit 0x10 and the current entry is a folder.
    virtual BOOL MatchesMask(unsigned int mask) const;
    // TRUE when the current entry is a folder named "." or "..".
    virtual BOOL IsDots() const;

    // Ends the previous search and starts one. pattern is "folder/wildcard" ("folder/*.*"
    // for every entry), or a path without '*': a file, matched without regard to case when
    // the exact name is absent, or a folder, whose own entries are then listed under the
    // root of its parent. TRUE when at least one entry was found; FALSE leaves the search
    // closed. FALSE also for a pattern longer than MAX_PATTERN or one with '*' but no '/'
    // (other than "*.*"). flags is not used.
    virtual BOOL FindFile(const char* pattern, unsigned int flags = 0);
    // Makes the next entry current and reads its status (all zeros when it cannot be
    // read). TRUE when more entries follow; FALSE when this one is the last (it is still
    // current) or when there was none left (there is then no current entry).
    virtual BOOL FindNextFile();
    // Does nothing.
    virtual void CloseContext();

    // Releases the entries: count 0, index -1.
    void Close();
    // The current entry's size in bytes, cut to 32 bits; 0 without a current entry.
    unsigned int GetLength() const;

  protected:
    bool HasCurrentEntry() const { return m_currentIndex >= 0 && m_currentIndex < m_entryCount; }

    CString m_root;              // without a trailing separator
    int32_t m_currentIndex = -1; // -1 before the first FindNextFile
    int32_t m_entryCount = 0;
    struct dirent** m_entries = nullptr;
    struct stat m_currentStatus {}; // of the current entry
    char m_separator = '/';
};
