// Demand, service, dump and writing of resources: giving objects their bytes, taking them
// away again, and storing resources as loose files that the override folders then serve.
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <strings.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "core/QuDataTypes.h"
#include "core/QuDimm.h"
#include "core/QuDimmPrivate.h"
#include "core/QuUtil.h"
#include "core/filecore.h"
#include "core/filefind.h"

namespace {

// Maps the object's package entry.
void* DemandFromPackage(CRes* res) {
    int index = res->m_nZipIndex;
    if (index < 0 || index >= zipFiles.GetSize()) return nullptr;
    const CZipFile& entry = zipFiles[index];
    if (entry.zip < 0 || entry.zip >= zips.GetSize() || entry.offset < 0 || entry.size < 0) return nullptr;
    const zip_t& package = zips[entry.zip];
    // The member's own size, even when 0: a zero-size member is empty data, never the
    // whole package.
    if (entry.size > static_cast<int64_t>(UINT32_MAX)) return nullptr;
    uint32_t length = static_cast<uint32_t>(entry.size);
    if (!dimmMapResourceBytes(res, package.file, entry.offset, length)) return nullptr;
    res->m_nSize = length;
    return res->m_pData;
}

// Reads the whole file; false (nothing allocated) when it cannot be opened or read.
bool ReadWholeFile(const char* path, void** bytes, uint32_t* size) {
    // A folder opens as a stream but has no length to read.
    struct stat status;
    if (stat(path, &status) == 0 && !S_ISREG(status.st_mode)) return false;
    CFile file;
    if (!file.Open(path, CFile::MODE_READ)) return false;
    unsigned int length = file.GetLength();
    void* buffer = std::malloc(length > 0 ? length : 1);
    if (buffer == nullptr) return false;
    if (length > 0 && file.Read(buffer, length) != length) {
        std::free(buffer);
        return false;
    }
    *bytes = buffer;
    *size = length;
    return true;
}

// Writes size bytes as the file at path through a temporary file in the same folder that
// is renamed over it, so a failed write never leaves a cut-off resource behind.
bool WriteFileReplacing(const char* path, const void* data, unsigned int size) {
    static unsigned int serial = 0;
    CString temporary;
    temporary.Format("%s.tmp%d.%u", path, static_cast<int>(getpid()), ++serial);
    int fd = open(temporary, O_WRONLY | O_CREAT | O_EXCL | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) return false;
    const char* bytes = static_cast<const char*>(data);
    size_t left = data != nullptr ? size : 0;
    bool ok = true;
    while (left > 0) {
        ssize_t written = write(fd, bytes, left);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) {
            ok = false;
            break;
        }
        bytes += written;
        left -= static_cast<size_t>(written);
    }
    if (fsync(fd) != 0) ok = false;
    if (close(fd) != 0) ok = false;
    if (ok && rename(temporary, path) != 0) ok = false;
    if (!ok) unlink(temporary);
    return ok;
}

// The file that path names when letter case is ignored (resource names are read without
// regard to case), or path itself when there is none: writing under the exact name asked
// for would leave two copies whose names differ only in case.
CString ExistingNameInAnyCase(const CString& path) {
    // The exact name (whatever it is) wins; the search would list a folder's contents.
    struct stat status;
    if (stat(path, &status) == 0) return path;
    CFileFind find;
    if (std::strchr(path, '*') != nullptr || !find.FindFile(path)) return path;
    find.FindNextFile();
    if (find.GetFileName().IsEmpty() || find.MatchesMask(0x10)) return path;
    return find.GetFilePath();
}

// The loose file "<folder>/<name>.<ext>" with the folder's levels created; false when the
// name is not a plain file name or the file was not written.
bool WriteLooseFile(const CString& folder, const char* name, int type, void* data, unsigned int size) {
    if (!dimmIsSafeResourceName(name)) return false;
    CString resolvedFolder = dimmResolveFileName(folder);
    // A level that cannot be made shows as a failed write below.
    dimmCreatePath(resolvedFolder);
    CString path;
    path.Format("%s/%s.%s", static_cast<const char*>(resolvedFolder), name, quTypeToExt(type));
    return WriteFileReplacing(ExistingNameInAnyCase(path), data, size);
}

} // namespace

void* dimmDemand(CRes* res) {
    if (res == nullptr) return nullptr;
    if (res->m_pData != nullptr) return res->m_pData;

    if (res->m_nZipIndex != -1) return DemandFromPackage(res);

    if (res->m_nOverrideIndex != -1) {
        int index = res->m_nOverrideIndex;
        if (index < 0 || index >= overrides.GetSize()) return nullptr;
        // The temporary override has no folder: its bytes exist only while served.
        if (overrides[index].path.IsEmpty()) return nullptr;
        if (!dimmIsSafeResourceName(res->m_pName)) return nullptr;
        CString path;
        path.Format("%s/%s.%s", static_cast<const char*>(overrides[index].path), res->m_pName,
                    quTypeToExt(res->m_nType));
        dimmServiceFromFile(res, path, index, false);
        return res->m_pData;
    }

    return dimmMapFromBiff(res);
}

bool dimmServiceFromFile(CRes* res, const char* path, int overrideIndex, bool temp) {
    if (res == nullptr || path == nullptr) return false;
    void* bytes = nullptr;
    uint32_t size = 0;
    // Read first: a file that cannot be read leaves the object as it was.
    if (!ReadWholeFile(dimmResolveFileName(path), &bytes, &size)) return false;
    dimmDump(res);
    res->m_pData = bytes;
    res->m_nSize = size;
    res->m_nFileSize = size;
    res->m_bMalloced = 1;
    res->m_nOverrideIndex = temp ? tempOverrideId : overrideIndex;
    return true;
}

int dimmServiceFromMemory(CRes* res, void* data, int size, bool temp, bool copy) {
    if (res == nullptr) return -1;
    dimmDump(res);
    uint32_t length = (data != nullptr && size > 0) ? static_cast<uint32_t>(size) : 0;
    void* bytes = data;
    if (copy || data == nullptr) {
        bytes = std::malloc(length > 0 ? length : 1);
        if (bytes == nullptr) std::abort();
        if (length > 0) std::memcpy(bytes, data, length);
    }
    res->m_pData = bytes;
    res->m_nSize = length;
    res->m_nFileSize = length;
    res->m_bMalloced = 1;
    res->m_nOverrideIndex = temp ? tempOverrideId : -1;
    return res->m_nOverrideIndex;
}

void dimmDump(CRes* res) {
    if (res == nullptr || res->m_pData == nullptr) return;
    res->Dump();
    if (res->m_bMalloced) {
        std::free(res->m_pData);
        res->m_bMalloced = 0;
    } else if (res->m_pMapBase != nullptr) {
        munmap(res->m_pMapBase, static_cast<size_t>(res->m_nMapLength));
    }
    res->m_pMapBase = nullptr;
    res->m_nMapOffset = 0;
    res->m_nMapLength = 0;
    res->m_pData = nullptr;
    res->m_nSize = 0;
    res->m_bParsed = 0;
}

void dimmDumpAllInTempOverride() {
    // Without a temporary slot nothing was served from memory under it; -1 would instead
    // match every object that has no override folder.
    if (tempOverrideId >= 0) {
        for (int i = 0; i < resources.GetSize(); ++i) {
            CRes* res = resources[i];
            if (res->m_nOverrideIndex != tempOverrideId) continue;
            dimmDump(res);
            res->m_nZipIndex = -1;
            res->m_nOverrideIndex = -1;
        }
    }
    dimmScanOverrides("*", "*");
}

void dimmDeviceReset() {
    for (int i = 0; i < resources.GetSize(); ++i) {
        CRes* res = resources[i];
        switch (res->m_nType) {
        case 1:    // bmp
        case 1004: // mos
        case 1023: // wbm
        case 1034: // ttf
            dimmDump(res);
            break;
        default:
            break;
        }
    }
}

void dimmResetAudio() {
    for (int i = 0; i < resources.GetSize(); ++i) {
        if (resources[i]->m_nType == 4) dimmDump(resources[i]);
    }
    dimmScanOverrides("*", "*");
}

bool dimmWriteResourceWithData(const CString& folder, const char* name, int type, void* data, unsigned int size) {
    if (!WriteLooseFile(folder, name, type, data, size)) return false;
    dimmScanOverrides(name, quTypeToExt(type));
    return true;
}

bool dimmReplaceResourceWithData(const CString& folder, const char* name, int type, void* data, unsigned int size) {
    bool written = WriteLooseFile(folder, name, type, data, size);
    bool everyName = name == nullptr || name[0] == '\0';
    for (int i = 0; i < resources.GetSize(); ++i) {
        CRes* res = resources[i];
        if (res->m_nType != type || res->m_pData == nullptr) continue;
        if (everyName || strcasecmp(res->m_pName, name) == 0) dimmDump(res);
    }
    if (written) dimmScanOverrides(name, quTypeToExt(type));
    return written;
}

bool dimmRemoveResource(const CString& folder, const char* name, int type) {
    if (!dimmIsSafeResourceName(name)) return false;
    CString resolvedFolder = dimmResolveFileName(folder);
    dimmCreatePath(resolvedFolder);
    CString path;
    path.Format("%s/%s.%s", static_cast<const char*>(resolvedFolder), name, quTypeToExt(type));
    return dimmDeleteFile(path);
}
