// Override folders: the ordered list of folder slots, the scan that records in every
// resource object which slot (and which package member) supplies it, and the switch of
// the language slots.
#include <SDL.h>
#include <strings.h>

#include <cstdlib>
#include <cstring>

#include "core/QuDataTypes.h"
#include "core/QuDimm.h"
#include "core/QuDimmPrivate.h"
#include "core/QuUtil.h"
#include "core/filefind.h"

namespace {

const char INSTALL_PREFIX[] = "install:/";
const size_t INSTALL_PREFIX_LENGTH = sizeof INSTALL_PREFIX - 1;

// The built-in slots that do not depend on the language; "%s" is the movie folder.
struct BuiltInSlot {
    const char* format;
    int priority;
};
const BuiltInSlot BUILT_IN_SLOTS[] = {
    {"", 999}, // the temporary override: resources served from memory, no folder
    {"home:/movies", 17},
    {"home:/characters", 16},
    {"home:/portraits", 15},
    {"home:/sounds", 14},
    {"home:/scripts", 13},
    {"home:/override", 12},
    {"install:/lang/en_US/%s", 10},
    {"install:/%s", 9},
    {"install:/characters", 8},
    {"install:/portraits", 7},
    {"install:/lang/en_US/sounds", 5},
    {"install:/sounds", 3},
    {"install:/scripts", 2},
    {"install:/override", 0},
};

// The slots of the current language, by priority; the first "%s" is the language code,
// a second one the movie folder.
const BuiltInSlot LANGUAGE_SLOTS[] = {
    {"install:/lang/%s/%s", 11},
    {"install:/lang/%s/sounds", 6},
    {"install:/lang/%s/fonts", 4},
    {"install:/lang/%s/override", 1},
};

// The path of the language slot of that priority, or null for any other priority.
const char* LanguageSlotPath(int priority, const char* language) {
    for (const BuiltInSlot& slot : LANGUAGE_SLOTS) {
        if (slot.priority == priority) return va(slot.format, language, static_cast<const char*>(g_movieFolder));
    }
    return nullptr;
}

// True while the object's bytes are served from memory by the temporary override. That
// slot outranks every folder, and its bytes (the running game's changed data) exist
// nowhere else, so no scan may move such an object and drop them: only
// dimmDumpAllInTempOverride gives it back to the folders. Once its bytes are gone there
// is nothing left to keep.
bool HeldInMemory(const CRes* res) {
    int index = res->m_nOverrideIndex;
    return res->m_pData != nullptr && index >= 0 && index < overrides.GetSize() && overrides[index].path.IsEmpty();
}

// Records slot and package entry as the object's source. Bytes loaded from another source
// are dropped, so the next demand loads the new ones; an unchanged source keeps them.
void AssignSource(CRes* res, int slot, int zipIndex) {
    if (HeldInMemory(res)) return;
    if (res->m_nOverrideIndex == slot && res->m_nZipIndex == zipIndex) return;
    dimmDump(res);
    res->m_nZipIndex = zipIndex;
    res->m_nOverrideIndex = slot;
}

// "*" matches anything; otherwise equality without regard to case.
bool MatchesPattern(const char* pattern, const char* text) {
    return std::strcmp(pattern, "*") == 0 || strcasecmp(pattern, text) == 0;
}

// Assigns the loose files of folder that match "<namePattern>.<extPattern>" to slot.
void ScanFolder(int slot, const char* folder, const char* namePattern, const char* extPattern) {
    CString pattern = va("%s/%s.%s", folder, namePattern, extPattern);
    // Searching for a name that is a folder would list that folder's contents as if they
    // lay in this one.
    if (pattern.Find('*') < 0 && dimmDirectoryExists(pattern)) return;
    CFileFind find;
    if (!find.FindFile(pattern)) return;
    bool more = true;
    while (more) {
        more = find.FindNextFile();
        if (find.GetFileName().IsEmpty()) break;
        if (find.IsDots() || find.MatchesMask(0x10)) continue;
        CString name;
        CString ext;
        find.GetNameAndExt(name, ext);
        int type = quExtToType(ext.IsEmpty() ? "" : static_cast<const char*>(ext) + 1);
        if (type == 0) continue;
        // A name holding a separator or ".." would later make the demand's path leave
        // the folder.
        if (!dimmIsSafeResourceName(name)) continue;
        AssignSource(dimmGetResObject(CResRef(name), type, true), slot, -1);
    }
}

// Assigns the package members in folder (a path below the installation) that match the
// patterns to slot, after the loose files, so a member beats a loose file of its slot.
void ScanPackageMembers(int slot, const char* folder, const char* namePattern, const char* extPattern) {
    if (zipFiles.GetSize() == 0) return;
    // The index is sorted by folder, name and extension: the run of one folder and name
    // pattern is contiguous, while an extension pattern under a "*" name is not, so the
    // extension is matched entry by entry.
    CZipFile wanted{};
    wanted.path = folder;
    wanted.name = namePattern;
    wanted.ext = "*";
    int first = 0;
    int last = -1;
    if (!bsearchrange(&wanted, zipFiles.GetData(), zipFiles.GetSize(), sizeof(CZipFile),
                      CompareCZipFileByPathNameThenExt, first, last))
        return;
    for (int index = first; index <= last; ++index) {
        const CZipFile& entry = zipFiles[index];
        if (!MatchesPattern(extPattern, entry.ext)) continue;
        int type = quExtToType(entry.ext);
        if (type == 0 || !dimmIsSafeResourceName(entry.name)) continue;
        AssignSource(dimmGetResObject(CResRef(entry.name), type, true), slot, index);
    }
}

} // namespace

int CompareCOverridePathByPriority(const void* a, const void* b) {
    int left = static_cast<const COverridePath*>(a)->priority;
    int right = static_cast<const COverridePath*>(b)->priority;
    // Not a subtraction: priorities from the options can be anything, and the difference
    // of two extreme ones overflows.
    return (left > right) - (left < right);
}

void dimmAddOverride(const char* path, int priority) {
    COverridePath slot;
    slot.path = path != nullptr ? path : "";
    slot.priority = priority;
    overrides.Add(slot);
}

void add_overrides_callback(const char* /*key*/, const char* value, int* counter) {
    if (value == nullptr || counter == nullptr) return;
    CString folder(value);
    folder.TrimRight("\\/");
    if (folder.IsEmpty()) return;
    dimmAddOverride(folder, 20 + *counter);
    ++*counter;
}

COverridePath dimmGetPathForOverrideId(int index) {
    if (index < 0 || index >= overrides.GetSize()) {
        COverridePath none;
        none.priority = -1;
        return none;
    }
    return overrides[index];
}

void dimmAddBuiltInOverrides() {
    for (const BuiltInSlot& slot : BUILT_IN_SLOTS)
        dimmAddOverride(va(slot.format, static_cast<const char*>(g_movieFolder)), slot.priority);
}

void dimmAddLanguageOverrides() {
    for (const BuiltInSlot& slot : LANGUAGE_SLOTS)
        dimmAddOverride(LanguageSlotPath(slot.priority, lang), slot.priority);
}

void dimmSortOverrides() {
    overrides.FreeExtra();
    SortArray(overrides, CompareCOverridePathByPriority);
}

void dimmScanOverrides(const char* namePattern, const char* extPattern) {
    // A pattern that could name something outside the folder searches nothing.
    bool searchable = dimmIsSafeResourceName(namePattern) && dimmIsSafeResourceName(extPattern);
    for (int i = 0; i < overrides.GetSize(); ++i) {
        if (overrides[i].priority >= 0) tempOverrideId = i;
        if (!searchable || overrides[i].path.IsEmpty()) continue;
        const CString& path = overrides[i].path;
        CString folder = dimmResolveFileName(path);
        SDL_Log("scanning:(%d) %s\n", i, static_cast<const char*>(folder));
        ScanFolder(i, folder, namePattern, extPattern);
        if (strncasecmp(path, INSTALL_PREFIX, INSTALL_PREFIX_LENGTH) == 0)
            ScanPackageMembers(i, static_cast<const char*>(path) + INSTALL_PREFIX_LENGTH, namePattern, extPattern);
    }
}

void dimmChangeLanguage(const char* language) {
    // The code becomes a folder name in the language slots' paths.
    if (!dimmIsSafeResourceName(language)) {
        SDL_Log("Refused language code %s", language != nullptr ? language : "(null)");
        return;
    }
    SDL_strlcpy(lang, language, sizeof lang);
    CArray<bool, bool> moved;
    moved.SetSize(overrides.GetSize());
    for (int i = overrides.GetSize() - 1; i >= 0; --i) {
        const char* path = LanguageSlotPath(overrides[i].priority, lang);
        moved[i] = path != nullptr && overrides[i].path != path;
        if (moved[i]) overrides[i].path = path;
    }
    for (int i = 0; i < resources.GetSize(); ++i) {
        CRes* res = resources[i];
        // A slot that now names another folder keeps its index, so the scan would see no
        // change and leave the old language's bytes loaded.
        int slot = res->m_nOverrideIndex;
        bool slotMoved = slot >= 0 && slot < moved.GetSize() && moved[slot];
        if (res->m_nType == 4 || slotMoved) dimmDump(res);
    }
    dimmScanOverrides("*", "*");
    dimmSortOverrides();
}
