/*
 * Keeps two global arrays, one of packages and one of content records, and answers lookups on
 * them. Packages stay in insertion order because their position gives their number, so they are
 * searched one by one. Content is sorted again after each insert so that it can be searched by
 * bisection. The last function ties the packages to the resource manager's record of a missing
 * archive.
 */
#include "core/QuDLC.h"

#include <strings.h>

#include <cstdlib>
#include <cstring>

#include "core/QuDimmPrivate.h"

CArray<CDLC, CDLC&> dlc;
CArray<CDLC_Content, CDLC_Content&> dlc_content;

int CompareCDLCContentByName(const void* a, const void* b) {
    const CDLC_Content* left = static_cast<const CDLC_Content*>(a);
    const CDLC_Content* right = static_cast<const CDLC_Content*>(b);
    return strcasecmp(left->m_name, right->m_name);
}

void DLCInsert(CDLC record) { dlc.Add(record); }

void DLCInsertContent(CDLC_Content record) {
    dlc_content.Add(record);
    // bsearch in DLCFindContent relies on this order, so both must use the same comparison
    // function.
    SortArray(dlc_content, CompareCDLCContentByName);
}

int DLCGetCount() { return dlc.GetSize(); }

CDLC* DLCGet(int n) {
    if (n < 1 || n > dlc.GetSize()) return nullptr;
    return &dlc[n - 1];
}

CDLC* DLCFindByName(CString name) {
    for (int i = 0; i < dlc.GetSize(); ++i) {
        CDLC& record = dlc[i];
        if (record.m_name.CompareNoCase(name) == 0 || record.m_altName1.CompareNoCase(name) == 0 ||
            record.m_altName2.CompareNoCase(name) == 0)
            return &record;
    }
    return nullptr;
}

CDLC_Content* DLCFindContent(CString name) {
    if (dlc_content.GetSize() == 0) return nullptr;
    CDLC_Content key;
    // The comparison reads only m_name, so the probe needs nothing else. If several records share
    // a name, bsearch may return any one of them.
    key.m_name = name;
    void* found = bsearch(&key, dlc_content.GetData(), static_cast<size_t>(dlc_content.GetSize()), sizeof(CDLC_Content),
                          CompareCDLCContentByName);
    return static_cast<CDLC_Content*>(found);
}

int dimmGetMissingBiffDLCId() {
    if (g_missingBiff == -1) return 0;
    // The index comes from the manager's own bookkeeping, but an archive list that was
    // never filled must not be read.
    if (g_missingBiff < 0 || g_missingBiff >= numBiffs || g_biffs == nullptr) return 0;
    const char* path = g_biffs[g_missingBiff].name;
    if (path == nullptr) return -1;

    const char* slash = strrchr(path, '/');
    const char* dot = strrchr(path, '.');
    // A dot before the last slash belongs to a folder name, not to an extension. For
    // "data/pack.bif" the slash is at 4 and the dot at 9, so length is 9 - 5 = 4 and base becomes
    // "pack".
    if (slash == nullptr || dot == nullptr || dot < slash) return -1;

    char base[64];
    size_t length = static_cast<size_t>(dot - (slash + 1));
    // Keeps one byte free for the closing zero.
    if (length > sizeof base - 1) length = sizeof base - 1;
    memcpy(base, slash + 1, length);
    base[length] = '\0';

    int found = 0;
    for (int n = 1; n <= dlc.GetSize(); ++n) {
        if (strcmp(dlc[n - 1].m_name, base) == 0) found = n;
    }
    return found;
}
