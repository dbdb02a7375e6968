// The saved-game area archive ("SAV V1.0") that carries the temporary override from one
// session to the next, the folder zips used for cloud saves, uploads and exported
// characters, and the import of cloud-saved games.
#include <SDL.h>
#include <errno.h>
#include <fcntl.h>
#include <minizip/unzip.h>
#include <minizip/zip.h>
#include <stdio.h>
#include <strings.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "core/ByteReader.h"
#include "core/QuDataTypes.h"
#include "core/QuDimm.h"
#include "core/QuDimmPrivate.h"
#include "core/QuDimm_zip.h"
#include "core/QuUtil.h"
#include "core/filecore.h"
#include "core/filefind.h"

namespace {

const char SAV_SIGNATURE[] = "SAV V1.0";
constexpr size_t SAV_SIGNATURE_LENGTH = 8;
constexpr int GAM_TYPE = 1013;
// Deflate cannot expand more than 1032 times (a 258-byte match coded in two bits), so a
// member that claims more than that from its compressed bytes is damaged; the bound keeps a
// few bytes of a hostile archive from asking for gigabytes.
constexpr uint64_t MAX_INFLATE_RATIO = 1032;
// Longest member name an unpacked zip may carry; a longer one would be cut short by the
// reader and could then name a different path.
constexpr unsigned int MAX_ZIP_MEMBER_NAME = 255;
constexpr size_t COPY_CHUNK = 64 * 1024;
// Packing a save uses one worker per core up to this many.
constexpr unsigned int MAX_PACKING_WORKERS = 8;

// The save kinds: folders of the user's folder that hold saved games.
const char* const BUILT_IN_SAVE_KINDS[] = {"save", "mpsave", "zksave", "mpzksave", "arenas", "rvxsave", "mprvxsave"};

std::vector<CString>& AddedSaveKinds() {
    static std::vector<CString>* kinds = new std::vector<CString>();
    return *kinds;
}

// True when name can stand as one level of a path: not empty, no separator, not "." or "..".
bool IsSingleFolderName(const char* name) {
    if (name == nullptr || name[0] == '\0') return false;
    if (std::strchr(name, '/') != nullptr || std::strchr(name, '\\') != nullptr) return false;
    return std::strcmp(name, ".") != 0 && std::strcmp(name, "..") != 0;
}

// A file written beside its final name and renamed over it only once it is complete, so
// a failure at any point leaves the old file untouched. The temporary file is removed when
// the writer is destroyed without a successful Commit.
class CReplacingWriter {
  public:
    CReplacingWriter() = default;
    ~CReplacingWriter() { Abandon(); }
    CReplacingWriter(const CReplacingWriter&) = delete;
    CReplacingWriter& operator=(const CReplacingWriter&) = delete;

    // False when the temporary file cannot be created (a missing or unwritable folder).
    bool Open(const char* path) {
        static unsigned int serial = 0;
        m_path = path;
        m_temporary.Format("%s.tmp%d.%u", path, static_cast<int>(getpid()), ++serial);
        int fd = open(m_temporary, O_WRONLY | O_CREAT | O_EXCL | O_TRUNC | O_CLOEXEC, 0666);
        if (fd < 0) return false;
        m_stream = fdopen(fd, "wb");
        if (m_stream == nullptr) {
            close(fd);
            unlink(m_temporary);
            return false;
        }
        m_ok = true;
        return true;
    }
    bool Write(const void* data, size_t size) {
        if (!m_ok || size == 0) return m_ok;
        if (fwrite(data, 1, size, m_stream) != size) m_ok = false;
        return m_ok;
    }
    bool WriteU32(uint32_t value) {
        const unsigned char bytes[4] = {static_cast<unsigned char>(value), static_cast<unsigned char>(value >> 8),
                                        static_cast<unsigned char>(value >> 16),
                                        static_cast<unsigned char>(value >> 24)};
        return Write(bytes, sizeof bytes);
    }
    // Flushes to the disk and renames the file over the target; true when it replaced it.
    bool Commit() {
        if (m_stream == nullptr) return false;
        bool ok = m_ok && fflush(m_stream) == 0 && fsync(fileno(m_stream)) == 0;
        if (fclose(m_stream) != 0) ok = false;
        m_stream = nullptr;
        if (ok && rename(m_temporary, m_path) != 0) ok = false;
        if (!ok) unlink(m_temporary);
        m_ok = false;
        return ok;
    }

  private:
    void Abandon() {
        if (m_stream == nullptr) return;
        fclose(m_stream);
        m_stream = nullptr;
        unlink(m_temporary);
    }

    CString m_path;
    CString m_temporary;
    FILE* m_stream = nullptr;
    bool m_ok = false;
};

// Decompresses one member and installs it as heap bytes of the temporary override. False,
// with the table unchanged, when the member does not name a resource or does not decompress.
bool InstallMember(const uint8_t* nameBytes, size_t nameLength, uint32_t size, const uint8_t* compressed,
                   uint32_t compressedSize) {
    const void* zero = std::memchr(nameBytes, 0, nameLength);
    size_t textLength =
        zero != nullptr ? static_cast<size_t>(static_cast<const uint8_t*>(zero) - nameBytes) : nameLength;
    CString name(reinterpret_cast<const char*>(nameBytes), static_cast<int>(textLength));
    int dot = name.ReverseFind('.');
    if (dot <= 0) return false;
    CString base = name.Left(dot);
    CString ext = name.Mid(dot + 1);
    if (!dimmIsSafeResourceName(base)) return false;
    int type = quExtToType(ext);
    if (type == 0) return false;

    if (static_cast<uint64_t>(size) > static_cast<uint64_t>(compressedSize) * MAX_INFLATE_RATIO) return false;
    unsigned char* buffer = static_cast<unsigned char*>(std::malloc(size > 0 ? size : 1));
    if (buffer == nullptr) return false;
    unsigned long produced = size;
    if (CUtil::Uncompress(buffer, &produced, compressed, compressedSize) != Z_OK) {
        std::free(buffer);
        return false;
    }

    CRes* res = dimmGetResObject(CResRef(static_cast<const char*>(base)), type, true);
    dimmDump(res);
    res->m_pData = buffer;
    res->m_bMalloced = 1;
    res->m_nSize = static_cast<uint32_t>(produced);
    res->m_nFileSize = static_cast<uint32_t>(produced);
    res->m_nOverrideIndex = tempOverrideId;
    return true;
}

// ---------------------------------------------------------------------------------------
// Folder zips

bool _zipUpFileData(zipFile zip, const CString& path, const CString& memberName, int method, int level) {
    FILE* file = fopen(path, "rb");
    if (file == nullptr) return true;
    struct stat status;
    std::vector<unsigned char> bytes;
    bool readWhole = fstat(fileno(file), &status) == 0 && S_ISREG(status.st_mode);
    if (readWhole && status.st_size > 0) {
        bytes.resize(static_cast<size_t>(status.st_size));
        readWhole = fread(bytes.data(), 1, bytes.size(), file) == bytes.size();
    }
    fclose(file);
    // An empty file, or one that cannot be read, gives no member.
    if (!readWhole || bytes.empty()) return true;

    zip_fileinfo info;
    std::memset(&info, 0, sizeof info);
    int large = bytes.size() >= 0xFFFFFFFFu ? 1 : 0;
    if (zipOpenNewFileInZip64(zip, memberName, &info, nullptr, 0, nullptr, 0, "", method, level, large) != ZIP_OK)
        return false;
    bool ok = true;
    for (size_t done = 0; done < bytes.size() && ok;) {
        unsigned int chunk = static_cast<unsigned int>(std::min<size_t>(bytes.size() - done, 1u << 30));
        ok = zipWriteInFileInZip(zip, bytes.data() + done, chunk) == ZIP_OK;
        done += chunk;
    }
    if (zipCloseFileInZip(zip) != ZIP_OK) ok = false;
    return ok;
}

bool _zipUpFolderData(const CString& folder, const char* zipPath, const CString& prefix, const char* pattern,
                      int method, int level, zipFile zip) {
    void* handle = zip;
    return dimmZipDirectory(folder, zipPath, prefix, pattern, method, level, &handle);
}

// The member name with '\\' taken as a folder separator, as archives made elsewhere write it.
CString MemberPath(const char* stored) {
    CString path = stored;
    path.Replace('\\', '/');
    return path;
}

// Scripts and option files: a file that arrives from outside (a package dropped on the
// window, a cloud copy) must never bring code that the program runs, nor change the
// player's settings. In this program that is Lua text of any kind (".lua": the interface
// scripts, which an override folder would serve in place of the game's own, "engine.lua"
// and the options file "Korvan.lua"), menu definitions (".menu", which carry inline Lua),
// the resource key (".key", which decides what every resource name loads) and the legacy
// options file "Korvan.ini". Such members are never written, whether or not the file
// exists.
bool IsScriptOrOptionFile(const CString& member) {
    const char* name = member;
    const char* slash = std::strrchr(name, '/');
    if (slash != nullptr) name = slash + 1;
    if (strcasecmp(name, "Korvan.ini") == 0) return true;
    const char* dot = std::strrchr(name, '.');
    if (dot == nullptr) return false;
    return strcasecmp(dot, ".lua") == 0 || strcasecmp(dot, ".menu") == 0 || strcasecmp(dot, ".key") == 0;
}

// The current member's name with '\\' taken as a folder separator, or an empty text (the
// reason logged) when the member is not to be unpacked: a name too long, one that would
// leave the target folder, or a script or option file.
CString UnpackableMemberName(unzFile zip, unz_file_info64& info) {
    char stored[MAX_ZIP_MEMBER_NAME + 1];
    if (unzGetCurrentFileInfo64(zip, &info, stored, sizeof stored, nullptr, 0, nullptr, 0) != UNZ_OK) return CString();
    if (info.size_filename > MAX_ZIP_MEMBER_NAME) {
        SDL_Log("Skipping zip member with a name longer than %u bytes", MAX_ZIP_MEMBER_NAME);
        return CString();
    }
    CString member = MemberPath(stored);
    if (!dimmIsSafeRelativePath(member)) {
        SDL_Log("Skipping zip member outside the target folder: %s",
                static_cast<const char*>(quTextForLog(CString(stored))));
        return CString();
    }
    if (IsScriptOrOptionFile(member)) {
        SDL_Log("Skipping script or option file in zip: %s", static_cast<const char*>(quTextForLog(CString(stored))));
        return CString();
    }
    return member;
}

// Reads the current member to its end through sink (which may be null); false when it
// cannot be read, its bytes do not inflate or its checksum does not match, or the sink
// fails.
template <class Sink> bool ReadCurrentMember(unzFile zip, Sink sink) {
    if (unzOpenCurrentFile(zip) != UNZ_OK) return false;
    bool ok = true;
    std::vector<unsigned char> chunk(COPY_CHUNK);
    while (ok) {
        int read = unzReadCurrentFile(zip, chunk.data(), static_cast<unsigned int>(chunk.size()));
        if (read < 0) ok = false;
        if (read <= 0) break;
        ok = sink(chunk.data(), static_cast<size_t>(read));
    }
    // Closing checks the member's checksum.
    if (unzCloseCurrentFile(zip) != UNZ_OK) ok = false;
    return ok;
}

// True when every member that would be unpacked reads whole with a matching checksum and
// the central directory reads to its end: an archive is unpacked entirely or not at all.
bool ArchiveReadsWhole(unzFile zip) {
    int status = unzGoToFirstFile(zip);
    for (; status == UNZ_OK; status = unzGoToNextFile(zip)) {
        unz_file_info64 info;
        CString member = UnpackableMemberName(zip, info);
        if (member.IsEmpty() || member[member.GetLength() - 1] == '/') continue;
        if (!ReadCurrentMember(zip, [](const unsigned char*, size_t) { return true; })) return false;
    }
    return status == UNZ_END_OF_LIST_OF_FILE;
}

// Unpacks the current member below target. A file that already exists is replaced only
// once the member has been read whole.
void UnzipCurrentMember(unzFile zip, const CString& target) {
    unz_file_info64 info;
    CString member = UnpackableMemberName(zip, info);
    if (member.IsEmpty()) return;
    CString path = target + "/" + member;
    bool folderName = member[member.GetLength() - 1] == '/';
    if (folderName) {
        if (info.uncompressed_size == 0) dimmCreatePath(path);
        return;
    }

    SDL_Log("File: %s\n", static_cast<const char*>(quTextForLog(member)));
    dimmCreatePath(path, true);
    CReplacingWriter out;
    bool ok = out.Open(path);
    ok = ok &&
         ReadCurrentMember(zip, [&out](const unsigned char* bytes, size_t size) { return out.Write(bytes, size); });
    if (ok) out.Commit();
}

// Unpacks the open archive zip (closed here; null when it did not open) into folder. what
// names the archive in the messages.
bool UnpackArchive(unzFile zip, const char* what, const char* folder) {
    if (zip == nullptr) {
        SDL_Log("Refusing to unpack %s: it is not a zip archive or it is cut short", what);
        return false;
    }
    if (!ArchiveReadsWhole(zip)) {
        SDL_Log("Refusing to unpack %s: the archive is damaged", what);
        unzClose(zip);
        return false;
    }
    CString target = dimmResolveFileName(folder);
    dimmCreatePath(target);
    for (int status = unzGoToFirstFile(zip); status == UNZ_OK; status = unzGoToNextFile(zip))
        UnzipCurrentMember(zip, target);
    unzClose(zip);
    return true;
}

// ---------------------------------------------------------------------------------------
// Cloud import

void WriteCloudMetaFile(const CString& metaPath, long long version) {
    CReplacingWriter out;
    CString text;
    text.Format("%llu", static_cast<unsigned long long>(version));
    if (!out.Open(metaPath) || !out.Write(static_cast<const char*>(text), static_cast<size_t>(text.GetLength())) ||
        !out.Commit())
        SDL_Log("Failed to write cloud meta file: %s", static_cast<const char*>(metaPath));
}

void ImportCloudSave(const CString& cloudName, const CString& cloudPath) {
    CString baseName = cloudName.Left(cloudName.GetLength() - 6);
    int underscore = cloudName.Find('_');
    if (underscore < 0 || underscore >= baseName.GetLength() - 1) {
        SDL_Log("Skipping cloud save path that doesn't have expected format: %s", static_cast<const char*>(cloudPath));
        return;
    }
    CString kind = cloudName.Left(underscore);
    CString saveName = baseName.Mid(underscore + 1);
    // The names come from a file that arrived from outside: they must name a save folder
    // and nothing else before they become a path to unpack into.
    if (!dimmIsCloudSaveKind(kind) || !IsSingleFolderName(saveName)) {
        SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "Refusing cloud save that does not name a save folder: %s",
                     static_cast<const char*>(cloudPath));
        return;
    }
    CString logicalSave;
    logicalSave.Format("home:/%s/%s", static_cast<const char*>(kind), static_cast<const char*>(saveName));
    CString savePath = dimmResolveFileName(logicalSave);

    long long cloudVersion = readCloudMetaFile(cloudPath);
    long long localVersion = readCloudMetaFile(savePath + "/" + cloudName);
    SDL_Log("----");
    SDL_Log("cloudName = %s", static_cast<const char*>(cloudName));
    SDL_Log("cloudPath = %s", static_cast<const char*>(cloudPath));
    SDL_Log("saveName = %s", static_cast<const char*>(saveName));
    SDL_Log("savePath = %s", static_cast<const char*>(savePath));
    SDL_Log("cloudVersion = %lld", cloudVersion);
    SDL_Log("localVersion = %lld", localVersion);

    if (dimmFileExists(savePath + "/KORVAN.gam") && dimmFileExists(savePath + "/KORVAN.sav")) {
        if (localVersion >= cloudVersion) return;
        // An older local save stays untouched beside the newer cloud copy.
        savePath += "_CLOUD_VERSION";
        saveName += "_CLOUD_VERSION";
    }

    dimmUnzipDirectory(cloudPath, savePath);
    CString metaPath = savePath + "/" + cloudName + ".meta";
    SDL_Log("metaPath = %s", static_cast<const char*>(metaPath));
    WriteCloudMetaFile(metaPath, cloudVersion);
}

} // namespace

// ---------------------------------------------------------------------------------------
// The area archive

namespace {

// One member of the archive being packed: its object, and its zlib stream once made.
struct CPackedMember {
    CRes* res = nullptr;
    std::vector<unsigned char> stream;
    bool done = false;
    bool ok = false;
};

// Compresses one member at zlib's strongest level, which the archive format asks for. The
// stream depends only on the bytes, so it is the same on whichever thread it is made.
void CompressMember(CPackedMember& member) {
    const CRes* res = member.res;
    unsigned long size = compressBound(res->m_nSize);
    member.stream.resize(size);
    member.ok = CUtil::Compress(member.stream.data(), &size, static_cast<const unsigned char*>(res->m_pData),
                                res->m_nSize, 9) == Z_OK &&
                size <= UINT32_MAX;
    member.stream.resize(member.ok ? size : 0);
    member.stream.shrink_to_fit();
}

// Compresses the members on worker threads, one member per task taken in table order,
// while the caller takes the finished members in the same order. Workers stay at most a
// few members ahead of the caller, so the streams held at once stay few.
class CPackingPool {
  public:
    CPackingPool(std::vector<CPackedMember>& members, int workers)
        : m_members(members), m_window(static_cast<size_t>(workers) * 2) {
        for (int i = 0; i < workers; ++i) {
            try {
                m_threads.emplace_back([this] { Work(); });
            } catch (const std::system_error&) {
                break; // the threads made so far do the work; none at all: the caller does
            }
        }
    }
    ~CPackingPool() {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_stop = true;
        }
        m_changed.notify_all();
        for (std::thread& thread : m_threads)
            thread.join();
    }
    CPackingPool(const CPackingPool&) = delete;
    CPackingPool& operator=(const CPackingPool&) = delete;

    // Waits for member index (compressing it here when no worker could be started) and
    // lets the workers move on past it once the caller has written it.
    CPackedMember& Take(size_t index) {
        if (m_threads.empty()) {
            CompressMember(m_members[index]);
            return m_members[index];
        }
        std::unique_lock<std::mutex> lock(m_mutex);
        m_changed.wait(lock, [&] { return m_members[index].done; });
        return m_members[index];
    }
    void Written(size_t index) {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_written = index + 1;
        }
        m_changed.notify_all();
    }

  private:
    void Work() {
        std::unique_lock<std::mutex> lock(m_mutex);
        for (;;) {
            m_changed.wait(lock,
                           [&] { return m_stop || (m_next < m_members.size() && m_next < m_written + m_window); });
            if (m_stop) return;
            CPackedMember& member = m_members[m_next++];
            lock.unlock();
            CompressMember(member);
            lock.lock();
            member.done = true;
            m_changed.notify_all();
        }
    }

    std::vector<CPackedMember>& m_members;
    const size_t m_window;
    std::vector<std::thread> m_threads;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    size_t m_next = 0;
    size_t m_written = 0;
    bool m_stop = false;
};

} // namespace

int dimmPackingWorkers() {
    const unsigned int cores = std::thread::hardware_concurrency();
    return static_cast<int>(std::clamp(cores, 1u, MAX_PACKING_WORKERS));
}

bool dimmCompressResources(const char* path) { return dimmCompressResourcesWith(path, dimmPackingWorkers()); }

bool dimmCompressResourcesWith(const char* path, int workers) {
    if (path == nullptr) return false;
    std::vector<CPackedMember> members;
    // Without a temporary slot, -1 would select every object that no folder supplies.
    for (int i = 0; tempOverrideId >= 0 && i < resources.GetSize(); ++i) {
        CRes* res = resources[i];
        if (res->m_nOverrideIndex != tempOverrideId || res->m_nType == GAM_TYPE) continue;
        // Bytes of the temporary override exist nowhere else: a save without them is
        // incomplete.
        if (res->m_pData == nullptr) return false;
        members.emplace_back().res = res;
    }

    CReplacingWriter out;
    if (!out.Open(dimmResolveFileName(path))) return false;
    out.Write(SAV_SIGNATURE, SAV_SIGNATURE_LENGTH);
    // One member is no work to share, and a pool of one is the main thread with a helper.
    const int threads = members.size() > 1 ? std::min<int>(workers, static_cast<int>(members.size())) : 0;
    CPackingPool pool(members, threads > 1 ? threads : 0);
    for (size_t i = 0; i < members.size(); ++i) {
        CPackedMember& member = pool.Take(i);
        if (!member.ok) return false;
        const CRes* res = member.res;
        CString name;
        name.Format("%s.%s", res->m_pName, quTypeToExt(res->m_nType));
        uint32_t nameLength = static_cast<uint32_t>(name.GetLength()) + 1;
        out.WriteU32(nameLength);
        out.Write(static_cast<const char*>(name), nameLength);
        out.WriteU32(res->m_nSize);
        out.WriteU32(static_cast<uint32_t>(member.stream.size()));
        if (!out.Write(member.stream.data(), member.stream.size())) return false;
        std::vector<unsigned char>().swap(member.stream);
        pool.Written(i);
    }
    return out.Commit();
}

bool dimmUncompressResourcesFromMemory(const void* data, size_t size) {
    CByteReader reader(data, size);
    const uint8_t* signature = reader.Bytes(SAV_SIGNATURE_LENGTH);
    if (signature == nullptr ||
        strncasecmp(reinterpret_cast<const char*>(signature), SAV_SIGNATURE, SAV_SIGNATURE_LENGTH) != 0)
        return false;

    while (reader.Remaining() > 0) {
        uint32_t nameLength = reader.U32();
        const uint8_t* name = reader.Bytes(nameLength);
        uint32_t memberSize = reader.U32();
        uint32_t compressedSize = reader.U32();
        const uint8_t* compressed = reader.Bytes(compressedSize);
        if (!reader.Ok() || nameLength == 0) return false;
        if (!InstallMember(name, nameLength, memberSize, compressed, compressedSize)) return false;
    }
    return reader.Ok();
}

bool dimmUncompressResources(const char* path) {
    if (path == nullptr) return false;
    CFile file;
    if (!file.Open(dimmResolveFileName(path), CFile::MODE_READ)) return false;
    struct stat status;
    int fd = fileno(file.m_stream);
    if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) || status.st_size < 0) return false;
    size_t size = static_cast<size_t>(status.st_size);
    if (size == 0) return dimmUncompressResourcesFromMemory(nullptr, 0);
    void* map = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    if (map == MAP_FAILED) return false;
    bool ok = dimmUncompressResourcesFromMemory(map, size);
    munmap(map, size);
    return ok;
}

// ---------------------------------------------------------------------------------------
// Folder zips

bool dimmZipDirectory(const char* folder, const char* zipPath, const char* prefix, const char* pattern, int method,
                      int level, void** zip) {
    if (folder == nullptr) return false;
    CString root = dimmResolveFileName(folder);
    CString search;
    if (pattern == nullptr)
        search.Format("%s/*", static_cast<const char*>(root));
    else
        search.Format("%s/%s", static_cast<const char*>(root), pattern);

    // The whole listing is read here, so the recursion below may search again.
    CFileFind find;
    if (!find.FindFile(search)) return true;

    bool topLevel = prefix == nullptr || prefix[0] == '\0';
    zipFile handle = nullptr;
    if (topLevel) {
        if (zipPath == nullptr) return false;
        handle = zipOpen64(dimmResolveFileName(zipPath), APPEND_STATUS_CREATE);
    } else if (zip != nullptr) {
        handle = *zip;
    }
    if (handle == nullptr) return false;

    bool ok = true;
    bool more = true;
    while (more) {
        more = find.FindNextFile();
        CString name = find.GetFileName();
        if (name.IsEmpty()) break;
        if (find.IsDots()) continue;
        CString path = find.GetFilePath();
        CString member = topLevel ? name : CString(prefix) + "/" + name;
        if (find.MatchesMask(0x10)) {
            // A link to a folder could lead back up the tree and never end.
            struct stat link;
            if (lstat(path, &link) == 0 && S_ISLNK(link.st_mode)) continue;
            if (!_zipUpFolderData(path, zipPath, member, pattern, method, level, handle)) ok = false;
        } else if (!_zipUpFileData(handle, path, member, method, level)) {
            ok = false;
        }
    }
    if (topLevel && zipClose(handle, "") != ZIP_OK) ok = false;
    return ok;
}

bool dimmUnzipDirectory(const char* zipPath, const char* folder) {
    if (zipPath == nullptr || folder == nullptr) return false;
    if (!UnpackArchive(unzOpen64(dimmResolveFileName(zipPath)), zipPath, folder)) return false;
    dimmScanOverrides("*", "*");
    return true;
}

bool dimmUnzipMemory(const void* data, size_t size, const char* folder) {
    if (folder == nullptr) return false;
    return UnpackArchive(dimmOpenZipMemory(data, size), "the archive in memory", folder);
}

// ---------------------------------------------------------------------------------------
// Cloud import

long long readCloudMetaFile(const CString& path) {
    CString metaPath = path + ".meta";
    SDL_Log("read meta file: %s", static_cast<const char*>(metaPath));
    if (!dimmFileExists(metaPath)) return 0;
    CFile file;
    if (!file.Open(dimmResolveFileName(metaPath), CFile::MODE_READ)) return 0;
    char text[256];
    unsigned int length = file.Read(text, sizeof text - 1);
    text[length] = '\0';
    return std::strtoll(text, nullptr, 10);
}

bool dimmIsCloudSaveKind(const char* kind) {
    if (kind == nullptr) return false;
    for (const char* builtIn : BUILT_IN_SAVE_KINDS) {
        if (std::strcmp(kind, builtIn) == 0) return true;
    }
    for (const CString& added : AddedSaveKinds()) {
        if (std::strcmp(kind, added) == 0) return true;
    }
    return false;
}

void dimmAddCloudSaveKind(const char* kind) {
    if (!IsSingleFolderName(kind) || dimmIsCloudSaveKind(kind)) return;
    AddedSaveKinds().push_back(CString(kind));
}

void dimmCopyFromCloud() {
    SDL_Log("dimmCopyFromCloud()");
    CString folder = dimmResolveFileName("home:/cloudsave");
    std::vector<CString> names;
    std::vector<CString> paths;
    CFileFind find;
    if (find.FindFile(va("%s/*.cloud", static_cast<const char*>(folder)))) {
        bool more = true;
        while (more) {
            more = find.FindNextFile();
            CString name = find.GetFileName();
            if (name.IsEmpty()) break;
            if (find.MatchesMask(0x10)) continue;
            // The search falls back to ignoring case when nothing matches exactly.
            int length = name.GetLength();
            if (length <= 6 || std::strcmp(static_cast<const char*>(name) + length - 6, ".cloud") != 0) continue;
            names.push_back(name);
            paths.push_back(find.GetFilePath());
        }
    }
    for (size_t i = 0; i < names.size(); ++i)
        ImportCloudSave(names[i], paths[i]);
}
