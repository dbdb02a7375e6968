// The content-package registry: the downloadable-content packages the game's Lua data
// declares at start-up, and which content belongs to which package. The resource manager
// asks it which package a missing BIF archive belongs to, so the player can be told what
// to install. Main thread only.
#pragma once

#include <cstdint>

#include "core/array_p.h"
#include "core/strcore.h"

// One package, with the seven values the data gives in this order.
class CDLC {
  public:
    CString m_name; // key name: the base name of the package's BIF archive
    CString m_text;
    int32_t m_strref = 0; // string reference of the display name
    int32_t m_value1 = 0;
    CString m_altName1; // further names the package is found by
    int32_t m_value2 = 0;
    CString m_altName2;
};

// One piece of content and the package number given with it.
class CDLC_Content {
  public:
    CString m_name;
    int32_t m_package = 0;
};

// The registry, empty at start and kept for the whole run. Packages are numbered from 1
// in registration order; the content list is sorted by name without case.
extern CArray<CDLC, CDLC&> dlc;
extern CArray<CDLC_Content, CDLC_Content&> dlc_content;

// qsort order of the content list: names by strcasecmp.
int CompareCDLCContentByName(const void* a, const void* b);

// Appends a copy of the record; it gets the number DLCGetCount().
void DLCInsert(CDLC record);
// Adds a copy of the record and keeps the content list sorted.
void DLCInsertContent(CDLC_Content record);
int DLCGetCount();
// Package n for 1 <= n <= DLCGetCount(), else null. The pointer belongs to the registry
// and is valid until the next DLCInsert.
CDLC* DLCGet(int n);
// The first package (in registration order) whose name or one of its two other names
// equals name without regard to ASCII case, else null. Same lifetime as DLCGet.
CDLC* DLCFindByName(CString name);
// The content record of that name, case ignored, else null. Valid until the next
// DLCInsertContent.
CDLC_Content* DLCFindContent(CString name);

// The number of the package whose BIF archive last failed to open: its base name (the
// text between the archive path's last '/' and last '.', at most 63 characters) compared
// byte for byte with each package's key name, the last match winning. 0 when no archive
// failed or no package matches; -1 when the archive's path has no folder or no extension.
int dimmGetMissingBiffDLCId();
