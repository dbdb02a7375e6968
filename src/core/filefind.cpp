#include "core/filefind.h"

#include <fnmatch.h>

#include <cstdlib>
#include <cstring>

const char* g_Wildcard = nullptr;
const char* g_ScanCurrentFileFilter = nullptr;

static unsigned char FoldAsciiCase(unsigned char ch) { return ch >= 'A' && ch <= 'Z' ? ch + ('a' - 'A') : ch; }

// Only ASCII letters fold: the C library's case-insensitive compare follows the locale,
// and names must match the same way whatever the player's locale is.
static bool EqualsIgnoringAsciiCase(const char* a, const char* b) {
    for (;; ++a, ++b) {
        unsigned char x = FoldAsciiCase(static_cast<unsigned char>(*a));
        unsigned char y = FoldAsciiCase(static_cast<unsigned char>(*b));
        if (x != y) return false;
        if (x == 0) return true;
    }
}

int check_wildcard(const struct dirent* entry) {
    if (g_Wildcard == nullptr) return 1;
    return fnmatch(g_Wildcard, entry->d_name, 0) == 0;
}

int find_file_case_insensitive(const struct dirent* entry) {
    if (g_ScanCurrentFileFilter == nullptr) return 0;
    if (!EqualsIgnoringAsciiCase(entry->d_name, g_ScanCurrentFileFilter)) return 0;
    return check_wildcard(entry);
}

int alphasort2(const struct dirent** a, const struct dirent** b) { return std::strcmp((*a)->d_name, (*b)->d_name); }

int AfxScanDirectory(const char* folder, const char* wildcard, const char* name, int (*filter)(const struct dirent*),
                     struct dirent*** entries) {
    *entries = nullptr;
    // The filters see the terms only for the duration of this scan, so no later scan
    // reads a pointer into a caller's buffer that has since gone away.
    g_Wildcard = wildcard;
    g_ScanCurrentFileFilter = name;
    int count = scandir(folder, entries, filter, alphasort2);
    g_Wildcard = nullptr;
    g_ScanCurrentFileFilter = nullptr;
    if (count < 0) *entries = nullptr;
    return count;
}

void AfxFreeDirectoryEntries(struct dirent** entries, int count) {
    if (entries == nullptr) return;
    for (int i = 0; i < count; ++i)
        std::free(entries[i]);
    std::free(entries);
}

void AfxSplitFolderAndName(const char* path, CString& folder, CString& name) {
    const char* slash = std::strrchr(path, '/');
    if (slash == nullptr) {
        folder = ".";
        name = path;
    } else if (slash == path) {
        folder = "/";
        name = slash + 1;
    } else {
        folder = CString(path, static_cast<int>(slash - path));
        name = slash + 1;
    }
}

CFileFind::CFileFind() {}

CFileFind::~CFileFind() { Close(); }

void CFileFind::Close() {
    AfxFreeDirectoryEntries(m_entries, m_entryCount);
    m_entries = nullptr;
    m_entryCount = 0;
    m_currentIndex = -1;
}

void CFileFind::CloseContext() {}

BOOL CFileFind::FindFile(const char* pattern, unsigned int) {
    Close();
    m_currentStatus = {};
    if (pattern == nullptr || std::strlen(pattern) > static_cast<size_t>(MAX_PATTERN)) return FALSE;

    // Split the pattern into the folder to read and the wildcard its names must match.
    CString folder(pattern);
    CString wildcard;
    bool hasWildcard = false;
    int star = folder.Find('*');
    if (star >= 0) {
        hasWildcard = true;
        if (std::strcmp(static_cast<const char*>(folder) + star, "*.*") == 0) {
            // "*.*" stands for every name, including those without a dot.
            wildcard = "*";
            folder = folder.Left(star);
        } else {
            int slash = folder.ReverseFind('/');
            if (slash < 0) return FALSE;
            wildcard = folder.Mid(slash + 1);
            folder = folder.Left(slash + 1);
        }
    }
    const char* wildcardText = hasWildcard ? static_cast<const char*>(wildcard) : nullptr;

    struct dirent** entries = nullptr;
    int count = AfxScanDirectory(folder, wildcardText, nullptr, check_wildcard, &entries);
    if (count <= 0) {
        AfxFreeDirectoryEntries(entries, count);
        // Nothing under the exact terms: look for the pattern's last component in its
        // folder without regard to letter case.
        CString nameFolder, name;
        AfxSplitFolderAndName(pattern, nameFolder, name);
        count = AfxScanDirectory(nameFolder, wildcardText, name, find_file_case_insensitive, &entries);
        if (count <= 0) {
            AfxFreeDirectoryEntries(entries, count);
            return FALSE;
        }
    }
    m_entries = entries;
    m_entryCount = count;

    int separator = folder.ReverseFind('/');
    int backslash = folder.ReverseFind('\\');
    if (backslash > separator) separator = backslash;
    m_root = separator >= 0 ? folder.Left(separator) : folder;
    return TRUE;
}

BOOL CFileFind::FindNextFile() {
    if (m_currentIndex < m_entryCount) ++m_currentIndex;
    if (m_entries == nullptr || m_currentIndex >= m_entryCount) return FALSE;

    m_currentStatus = {};
    CString path = m_root + '/' + m_entries[m_currentIndex]->d_name;
    // A path too long for the status lookup reads as an entry that cannot be examined;
    // shortening it would examine some other file.
    if (path.GetLength() <= MAX_PATTERN && stat(path, &m_currentStatus) != 0) m_currentStatus = {};
    return m_currentIndex + 1 < m_entryCount;
}

CString CFileFind::GetFileName() const {
    if (!HasCurrentEntry()) return CString();
    return CString(m_entries[m_currentIndex]->d_name);
}

CString CFileFind::GetFilePath() const {
    CString path = m_root;
    int length = path.GetLength();
    if (length == 0 || (path[length - 1] != '/' && path[length - 1] != '\\')) path += m_separator;
    return path + GetFileName();
}

CString CFileFind::GetFileTitle() const { return CString(); }

CString CFileFind::GetFileURL() const { return CString("file://"); }

CString CFileFind::GetRoot() const { return m_root; }

void CFileFind::GetNameAndExt(CString& name, CString& ext) const {
    CString fileName = GetFileName();
    int dot = fileName.ReverseFind('.');
    if (dot < 0) {
        name.Empty();
        ext.Empty();
        return;
    }
    name = fileName.Left(dot);
    ext = fileName.Mid(dot);
}

BOOL CFileFind::MatchesMask(unsigned int mask) const {
    if ((mask & 0x10) == 0 || !HasCurrentEntry()) return FALSE;
    return S_ISDIR(m_currentStatus.st_mode) ? TRUE : FALSE;
}

BOOL CFileFind::IsDots() const {
    if (m_entryCount == 0 || !MatchesMask(0x10)) return FALSE;
    CString name = GetFileName();
    return name == "." || name == ".." ? TRUE : FALSE;
}

unsigned int CFileFind::GetLength() const {
    if (!HasCurrentEntry()) return 0;
    return static_cast<unsigned int>(m_currentStatus.st_size);
}
