// Override folders: the first form, enough for writes and services to find their files
// again. It scans loose files in the folder slots; package members under "install:/",
// the option folders and the language switch come with the full override support.
#include <SDL.h>

#include "core/QuDataTypes.h"
#include "core/QuDimm.h"
#include "core/QuDimmPrivate.h"
#include "core/QuUtil.h"
#include "core/filefind.h"

int CompareCOverridePathByPriority(const void* a, const void* b) {
    const COverridePath* left = static_cast<const COverridePath*>(a);
    const COverridePath* right = static_cast<const COverridePath*>(b);
    return left->priority - right->priority;
}

void dimmAddOverride(const char* path, int priority) {
    COverridePath slot;
    slot.path = path;
    slot.priority = priority;
    overrides.Add(slot);
}

void dimmScanOverrides(const char* namePattern, const char* extPattern) {
    for (int i = 0; i < overrides.GetSize(); ++i) {
        if (overrides[i].priority >= 0) tempOverrideId = i;
        if (overrides[i].path.IsEmpty()) continue;
        CString folder = dimmResolveFileName(overrides[i].path);
        SDL_Log("scanning:(%d) %s\n", i, static_cast<const char*>(folder));

        CString pattern = va("%s/%s.%s", static_cast<const char*>(folder), namePattern, extPattern);
        // The search lists a folder named without a wildcard by its contents.
        if (pattern.Find('*') < 0 && dimmDirectoryExists(pattern)) continue;
        CFileFind find;
        if (!find.FindFile(pattern)) continue;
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
            if (!dimmIsSafeResourceName(name)) continue;
            CRes* res = dimmGetResObject(CResRef(name), type, true);
            if (res->m_nOverrideIndex != i || res->m_nZipIndex != -1) {
                dimmDump(res);
                res->m_nZipIndex = -1;
                res->m_nOverrideIndex = i;
            }
        }
    }
}
