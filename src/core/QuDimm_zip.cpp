// Zip packages: mounting, the member index and its lookups. Members are never unpacked;
// the index records where each member's stored bytes lie in its package, and demands map
// them from there, so only members stored without compression are indexed.
#include "core/QuDimm_zip.h"

#include <SDL.h>
#include <minizip/unzip.h>
#include <strings.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "app/Quorin.h"
#include "core/QuDimm.h"
#include "core/QuDimmPrivate.h"
#include "core/QuIni.h"
#include "core/QuUtil.h"
#include "core/filefind.h"

namespace {

// ---------------------------------------------------------------------------------------
// The reader's file functions over a byte source: either bytes in memory or a descriptor
// read with pread. Both know the source's size, so no read reaches past it.

struct CZipSource {
    const unsigned char* data; // the memory form, or null
    int fd;                    // the descriptor form
    uint64_t size;
};

// The reader asks for a few bytes at a time (a header field per call), so reads from a
// descriptor go through windows of the file instead of one system call each. The walk
// alternates between the central directory and the local headers, so each keeps a window
// of its own: the one used less recently is refilled.
constexpr size_t READ_WINDOW = 16 * 1024;

struct CReadWindow {
    std::vector<unsigned char> bytes;
    uint64_t start = 0;
    uint64_t lastUse = 0;

    bool Holds(uint64_t at) const { return at >= start && at - start < bytes.size(); }
};

struct CZipStream {
    CZipSource source;
    uint64_t position = 0;
    CReadWindow windows[2];
    uint64_t uses = 0;
};

// Reads count bytes at offset from the descriptor; returns how many arrived.
size_t ReadDescriptor(int fd, unsigned char* buffer, size_t count, uint64_t offset) {
    size_t done = 0;
    while (done < count) {
        ssize_t got = pread(fd, buffer + done, count - done, static_cast<off_t>(offset + done));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        done += static_cast<size_t>(got);
    }
    return done;
}

// The window that holds the byte at, refilled from there when neither does; null when
// nothing can be read there.
CReadWindow* WindowAt(CZipStream* stream, uint64_t at) {
    CReadWindow* window = nullptr;
    for (CReadWindow& candidate : stream->windows) {
        if (candidate.Holds(at)) window = &candidate;
    }
    if (window == nullptr) {
        window = stream->windows[0].lastUse <= stream->windows[1].lastUse ? &stream->windows[0] : &stream->windows[1];
        size_t wanted = static_cast<size_t>(std::min<uint64_t>(READ_WINDOW, stream->source.size - at));
        window->bytes.resize(wanted);
        window->bytes.resize(ReadDescriptor(stream->source.fd, window->bytes.data(), wanted, at));
        window->start = at;
        if (window->bytes.empty()) return nullptr;
    }
    window->lastUse = ++stream->uses;
    return window;
}

voidpf ZCALLBACK SourceOpen(voidpf opaque, const void* /*filename*/, int mode) {
    if ((mode & ZLIB_FILEFUNC_MODE_READWRITEFILTER) != ZLIB_FILEFUNC_MODE_READ) return nullptr;
    // A copy, so the source record need not outlive the open.
    CZipStream* stream = new CZipStream;
    stream->source = *static_cast<const CZipSource*>(opaque);
    return stream;
}

uLong ZCALLBACK SourceRead(voidpf /*opaque*/, voidpf handle, void* buffer, uLong size) {
    CZipStream* stream = static_cast<CZipStream*>(handle);
    const CZipSource* source = &stream->source;
    if (stream->position >= source->size) return 0;
    size_t count = static_cast<size_t>(std::min<uint64_t>(size, source->size - stream->position));
    unsigned char* out = static_cast<unsigned char*>(buffer);
    if (source->data != nullptr) {
        memcpy(out, source->data + stream->position, count);
        stream->position += count;
        return static_cast<uLong>(count);
    }

    size_t done = 0;
    if (count >= READ_WINDOW) {
        // Large reads (a compressed mod.key) go straight to the caller's buffer.
        done = ReadDescriptor(source->fd, out, count, stream->position);
    } else {
        while (done < count) {
            uint64_t at = stream->position + done;
            CReadWindow* window = WindowAt(stream, at);
            if (window == nullptr) break;
            size_t offset = static_cast<size_t>(at - window->start);
            size_t part = std::min(count - done, window->bytes.size() - offset);
            memcpy(out + done, window->bytes.data() + offset, part);
            done += part;
        }
    }
    stream->position += done;
    return static_cast<uLong>(done);
}

uLong ZCALLBACK SourceWrite(voidpf /*opaque*/, voidpf /*handle*/, const void* /*buffer*/, uLong /*size*/) { return 0; }

ZPOS64_T ZCALLBACK SourceTell(voidpf /*opaque*/, voidpf handle) { return static_cast<CZipStream*>(handle)->position; }

long ZCALLBACK SourceSeek(voidpf /*opaque*/, voidpf handle, ZPOS64_T offset, int origin) {
    CZipStream* stream = static_cast<CZipStream*>(handle);
    uint64_t base;
    switch (origin) {
    case ZLIB_FILEFUNC_SEEK_SET:
        base = 0;
        break;
    case ZLIB_FILEFUNC_SEEK_CUR:
        base = stream->position;
        break;
    case ZLIB_FILEFUNC_SEEK_END:
        base = stream->source.size;
        break;
    default:
        return -1;
    }
    // Positions past the end are refused, so a damaged offset fails at the seek instead
    // of reading nothing later.
    uint64_t size = stream->source.size;
    if (base > size || offset > size - base) return -1;
    stream->position = base + offset;
    return 0;
}

int ZCALLBACK SourceClose(voidpf /*opaque*/, voidpf handle) {
    delete static_cast<CZipStream*>(handle);
    return 0;
}

int ZCALLBACK SourceError(voidpf /*opaque*/, voidpf /*handle*/) { return 0; }

unzFile OpenReader(CZipSource& source) {
    zlib_filefunc64_def functions;
    functions.zopen64_file = SourceOpen;
    functions.zread_file = SourceRead;
    functions.zwrite_file = SourceWrite;
    functions.ztell64_file = SourceTell;
    functions.zseek64_file = SourceSeek;
    functions.zclose_file = SourceClose;
    functions.zerror_file = SourceError;
    functions.opaque = &source;
    return unzOpen2_64(&source, &functions);
}

// The longest member name the walk accepts, without its terminator.
constexpr size_t MAX_MEMBER_NAME = 4095;

// True for the package's own "mod.key" (any case), which is read through the zip reader and
// may be compressed.
bool IsModKey(const char* name) { return strcasecmp(name, "mod.key") == 0; }

// Walks the directory. With storedOnly, a member that is not stored (a tool deflated it
// because it shrank) is left out and logged with the package's name: its bytes in the
// package are not the member's bytes, and serving them would hand out compressed data.
bool WalkDirectory(unzFile reader, uint64_t packageSize, ZipMemberCallback callback, void* opaque,
                   bool storedOnly = false, const char* packageName = "") {
    unz_global_info64 global;
    if (unzGetGlobalInfo64(reader, &global) != UNZ_OK) return false;

    // The end record's count, not the reader's end-of-list answer, says how many entries
    // there are; a directory that ends early is damaged.
    for (ZPOS64_T i = 0; i < global.number_entry; ++i) {
        if ((i == 0 ? unzGoToFirstFile(reader) : unzGoToNextFile(reader)) != UNZ_OK) return false;

        unz_file_info64 info;
        char name[MAX_MEMBER_NAME + 1];
        if (unzGetCurrentFileInfo64(reader, &info, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK) return false;
        if (info.size_filename > MAX_MEMBER_NAME) return false;
        name[info.size_filename] = '\0';
        // A name that is empty, or begins with a zero byte, names nothing.
        if (name[0] == '\0') continue;

        // Only the local header knows where the data begin: its name and extra field may
        // differ in length from the directory's copy.
        int method = 0;
        int level = 0;
        if (unzOpenCurrentFile2(reader, &method, &level, 1) != UNZ_OK) {
            SDL_Log("zip member %s: its local header cannot be read; member skipped",
                    static_cast<const char*>(quTextForLog(CString(name))));
            continue;
        }
        uint64_t offset = unzGetCurrentFileZStreamPos64(reader);
        unzCloseCurrentFile(reader);
        if (storedOnly && method != 0) {
            const size_t length = strlen(name);
            if (!IsModKey(name) && name[length - 1] != '/')
                SDL_Log("zip package %s: member %s is compressed (method %d); not indexed, members must be stored",
                        packageName, static_cast<const char*>(quTextForLog(CString(name))), method);
            continue;
        }

        uint64_t size = info.compressed_size;
        if (offset > packageSize || size > packageSize - offset) {
            SDL_Log("zip member %s: data (offset %llu, size %llu) run past the end of the package; member skipped",
                    static_cast<const char*>(quTextForLog(CString(name))), static_cast<unsigned long long>(offset),
                    static_cast<unsigned long long>(size));
            continue;
        }
        callback(opaque, name, offset, size);
    }
    return true;
}

// A mod.key larger than this is not a key file of any real package; refusing it keeps a
// forged size from asking for an enormous buffer.
constexpr uint64_t MAX_MOD_KEY_SIZE = 64u << 20;

// Reads the package's "mod.key" (name case ignored) whole, through the reader, so it may be
// compressed. False when there is none or it cannot be read completely and intact.
bool ReadModKey(unzFile reader, const char* packageName, std::vector<unsigned char>& out) {
    if (unzLocateFile(reader, "mod.key", 2) != UNZ_OK) return false;
    unz_file_info64 info;
    if (unzGetCurrentFileInfo64(reader, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK) return false;
    if (info.uncompressed_size == 0) return false;
    if (info.uncompressed_size > MAX_MOD_KEY_SIZE) {
        SDL_Log("mod.key of %s is too large (%llu bytes); its key entries are not added", packageName,
                static_cast<unsigned long long>(info.uncompressed_size));
        return false;
    }
    if (unzOpenCurrentFile(reader) != UNZ_OK) return false;
    out.resize(static_cast<size_t>(info.uncompressed_size));
    size_t done = 0;
    while (done < out.size()) {
        unsigned chunk = static_cast<unsigned>(std::min<size_t>(out.size() - done, 1u << 20));
        int got = unzReadCurrentFile(reader, out.data() + done, chunk);
        if (got <= 0) break;
        done += static_cast<size_t>(got);
    }
    // Closing checks the CRC once everything was read.
    bool intact = unzCloseCurrentFile(reader) == UNZ_OK;
    if (done != out.size() || !intact) {
        SDL_Log("mod.key of %s cannot be read; its key entries are not added", packageName);
        return false;
    }
    return true;
}

int CompareField(const char* a, const char* b) {
    if (strcmp(a, "*") == 0 || strcmp(b, "*") == 0) return 0;
    return strcasecmp(a, b);
}

// The sort order without wildcards, with the package number last so that equal members
// keep their mount order and a later package's copy comes last.
bool ZipFileSortsBefore(const CZipFile& a, const CZipFile& b) {
    int order = strcasecmp(a.path, b.path);
    if (order == 0) order = strcasecmp(a.name, b.name);
    if (order == 0) order = strcasecmp(a.ext, b.ext);
    return order != 0 ? order < 0 : a.zip < b.zip;
}

// Lists the packages of one pattern, sorted by title.
void ListPackages(const char* folder, const char* wildcard, bool workshop, CArray<Mod_t, Mod_t&>& mods) {
    CString pattern = CString(folder) + "/" + wildcard;
    CFileFind find;
    if (!find.FindFile(dimmResolveFileName(pattern))) return;
    BOOL more = TRUE;
    while (more) {
        more = find.FindNextFile();
        CString fileName = find.GetFileName();
        if (fileName.IsEmpty() || find.IsDots() || find.MatchesMask(0x10)) continue;
        Mod_t mod;
        mod.fileName = fileName;
        mod.filePath = folder;
        int dot = fileName.ReverseFind('.');
        mod.fileTitle = dot >= 0 ? fileName.Left(dot) : fileName;
        if (workshop && KVGetPrivateProfileInt("Workshop Enabled", mod.fileTitle, 1) == 0) continue;
        mods.Add(mod);
    }
    SortArray(mods, CompareModByName);
}

// Steam copies the subscribed Workshop items into the installation before they are
// mounted; wait until it says they are all there.
void WaitForWorkshopItems() {
    if (g_pQuorin == nullptr) return;
    CSteam& steam = g_pQuorin->m_cSteam;
    steam.UGCLoad();
    while (!steam.GetRequestUGCDetailsStatus())
        steam.Update();
}

} // namespace

// ---------------------------------------------------------------------------------------
// The walk

unzFile dimmOpenZipMemory(const void* data, size_t size) {
    if (data == nullptr) return nullptr;
    CZipSource source{static_cast<const unsigned char*>(data), -1, size};
    return OpenReader(source);
}

bool dimmWalkZipMemory(const void* data, size_t size, ZipMemberCallback callback, void* opaque) {
    if (data == nullptr || callback == nullptr) return false;
    CZipSource source{static_cast<const unsigned char*>(data), -1, size};
    unzFile reader = OpenReader(source);
    if (reader == nullptr) return false;
    bool walked = WalkDirectory(reader, size, callback, opaque);
    unzClose(reader);
    return walked;
}

bool dimmWalkZipDescriptor(int fd, int64_t fileSize, ZipMemberCallback callback, void* opaque) {
    if (fd < 0 || fileSize < 0 || callback == nullptr) return false;
    CZipSource source{nullptr, fd, static_cast<uint64_t>(fileSize)};
    unzFile reader = OpenReader(source);
    if (reader == nullptr) return false;
    bool walked = WalkDirectory(reader, source.size, callback, opaque);
    unzClose(reader);
    return walked;
}

// ---------------------------------------------------------------------------------------
// The index

int CompareCZipFileByPathNameThenExt(const void* a, const void* b) {
    const CZipFile* left = static_cast<const CZipFile*>(a);
    const CZipFile* right = static_cast<const CZipFile*>(b);
    int order = strcasecmp(left->path, right->path);
    if (order != 0) return order;
    order = CompareField(left->name, right->name);
    if (order != 0) return order;
    return CompareField(left->ext, right->ext);
}

int CompareModByName(const void* a, const void* b) {
    return strcmp(static_cast<const Mod_t*>(a)->fileTitle, static_cast<const Mod_t*>(b)->fileTitle);
}

bool splitPath(const CString& path, CString& folder, CString& name, CString& ext) {
    int slash = path.ReverseFind('/');
    int dot = path.ReverseFind('.');
    // The dot must lie in the file name and not be its first character: "override/" and
    // ".hidden" have no extension, and neither has "dir.d/file".
    if (dot <= slash + 1) return false;
    folder = slash >= 0 ? path.Left(slash) : CString();
    name = path.Mid(slash + 1, dot - slash - 1);
    ext = path.Mid(dot + 1);
    return true;
}

void centraldirectory_file(void* opaque, const char* name, uint64_t offset, uint64_t size) {
    if (name == nullptr) return;
    CString member(name);
    member.Replace("assets/", "");

    CString folder;
    CString base;
    CString ext;
    if (!splitPath(member, folder, base, ext)) return;
    // A member must stay inside the package's own tree, and a '*' would match every name
    // in the wildcard lookups of the override scan.
    if (!dimmIsSafeRelativePath(member) || member.Find('*') >= 0) {
        SDL_Log("zip member %s: unsafe name; member skipped", name);
        return;
    }

    if (ext.CompareNoCase("bif") == 0 && !currentModName.IsEmpty() && currentModName.Find("dlc") >= 0) {
        // A dlc package's key file names its archives "<package>/<stored path>".
        folder = folder.IsEmpty() ? currentModName : currentModName + "/" + folder;
    }

    CZipFile entry;
    entry.zip = static_cast<int32_t>(reinterpret_cast<intptr_t>(opaque));
    entry.path = makeLuaString(folder);
    entry.name = makeLuaString(base);
    entry.ext = makeLuaString(ext);
    entry.offset = static_cast<int64_t>(offset);
    entry.size = static_cast<int64_t>(size);
    zipFiles.Add(entry);
}

CZipFile* findZipFile(const CString& path) {
    CString folder;
    CString name;
    CString ext;
    if (!splitPath(path, folder, name, ext)) return nullptr;
    // The key's texts need not be interned: the comparison reads them only.
    CZipFile wanted{};
    wanted.path = folder;
    wanted.name = name;
    wanted.ext = ext;
    // Of equal members the last mounted package's copy serves, as in the override scan.
    int found = bsearchrangeupper(&wanted, zipFiles.GetData(), zipFiles.GetSize(), sizeof(CZipFile),
                                  CompareCZipFileByPathNameThenExt);
    return found >= 0 ? &zipFiles[found] : nullptr;
}

CZipFile* findZipFileByName(const CString& name) {
    for (int i = 0; i < zipFiles.GetSize(); ++i) {
        if (strcmp(zipFiles[i].name, name) == 0) return &zipFiles[i];
    }
    return nullptr;
}

bool dimmFileExistsInZip(const char* path) {
    if (path == nullptr || strncasecmp(path, "install:/", 9) != 0) return false;
    return findZipFile(CString(path + 9)) != nullptr;
}

// ---------------------------------------------------------------------------------------
// Mounting

bool dimmAddZipFile(const char* path, const char* name, bool setModName) {
    if (path == nullptr || name == nullptr) return false;
    if (setModName) {
        CString fileName(name);
        int dot = fileName.Find('.');
        currentModName = dot >= 0 ? fileName.Left(dot) : fileName;
    }

    // The descriptor opened here is the one the walk reads and the one members are later
    // mapped from, so every offset is checked against the very file that serves it.
    CString realPath = dimmResolveFileName(CString(path) + "/" + name);
    file_t file{};
    if (!dimmOpenFile(realPath, file)) return false;

    int number = zips.GetSize();
    int firstEntry = zipFiles.GetSize();
    CZipSource source{nullptr, file.fd, static_cast<uint64_t>(file.fileSize)};
    unzFile reader = OpenReader(source);
    bool mounted = false;
    if (reader != nullptr && WalkDirectory(reader, source.size, centraldirectory_file,
                                           reinterpret_cast<void*>(static_cast<intptr_t>(number)), true, name)) {
        const char* packageName = makeLuaString(name);
        SDL_Log("mounting archive: %s\n", packageName);
        std::vector<unsigned char> key;
        if (ReadModKey(reader, packageName, key)) dimmAppendKeyFile(key.data(), key.size());
        zip_t zip{};
        zip.name = packageName;
        zip.file = file;
        zips.Add(zip);
        mounted = true;
    }
    if (reader != nullptr) unzClose(reader);

    if (!mounted) {
        // No entry may keep a package number that the next package will take.
        zipFiles.SetSize(firstEntry);
        dimmCloseFile(file);
        SDL_Log("zip package %s cannot be read; not mounted", static_cast<const char*>(realPath));
    }
    return mounted;
}

void dimmMountPackages() {
    WaitForWorkshopItems();

    struct PackagePattern {
        const char* folder;
        const char* wildcard;
        bool workshop;
    };
    static const PackagePattern PATTERNS[] = {
        {"home:", "*.zip", false},
        {"install:", "*.zip", false},
        {"install:/dlc", "*.zip", false},
        {"install:/workshop", "*.mod", true},
    };
    for (const PackagePattern& pattern : PATTERNS) {
        CArray<Mod_t, Mod_t&> mods;
        ListPackages(pattern.folder, pattern.wildcard, pattern.workshop, mods);
        for (int i = 0; i < mods.GetSize(); ++i)
            dimmAddZipFile(mods[i].filePath, mods[i].fileName, true);
    }
    currentModName.Empty();

    std::stable_sort(zipFiles.GetData(), zipFiles.GetData() + zipFiles.GetSize(), ZipFileSortsBefore);
    dimmScanOverrides("*", "*");
}
