// Logical paths, the file search behind "install:/", memory-mapped file views, the audio
// library's file hooks and the small file and folder helpers.
#include <SDL.h>
#include <errno.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "app/QuPlatform.h"
#include "core/QuDimm.h"
#include "core/QuDimmPrivate.h"
#include "core/QuUtil.h"
#include "core/filefind.h"

namespace {

// Turns logical paths into real ones, opens them as file_t records and maps their bytes for
// reading. dimmOpenFile fills a record either with a descriptor of its own (a plain file) or with
// a package's descriptor plus the member's offset and length. dimmMapFile then maps that range,
// and the view functions move pos through the mapping until dimmCloseFile releases it. CFileView
// and the audio hooks wrap this same sequence of open, map, read and close. Resource bytes skip
// the view and go through dimmMapResourceBytes, which shares dimmMapRange with it. The helpers at
// the end test, create and delete real files and folders and do not look into packages.
const char INSTALL_PREFIX[] = "install:/";
// sizeof counts the terminating null, hence the minus 1: the prefix is 9 characters long.
const size_t INSTALL_PREFIX_LENGTH = sizeof INSTALL_PREFIX - 1;

int64_t PageSize() {
    // Asked once and kept. The fallback also keeps a failed sysconf (-1) out of the divisions in
    // dimmMapRange.
    static const int64_t size = [] {
        long value = sysconf(_SC_PAGESIZE);
        return value > 0 ? static_cast<int64_t>(value) : int64_t{4096};
    }();
    return size;
}

// Opens a plain file read-only. Anything that is not a regular file counts as absent: a
// folder opens but cannot be mapped or read as data.
bool OpenPlainFile(const char* path, file_t& file) {
    const char* resolved = dimmResolveFileName(path);
    int fd = open(resolved, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat status;
    // The check uses the open descriptor, not the path, so it describes the very file that was
    // opened.
    if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        close(fd);
        return false;
    }
    // The record is written only after every check has passed, so a failed attempt leaves it
    // untouched for the next candidate in dimmOpenFile.
    file = file_t{};
    file.fd = fd;
    file.fileSize = static_cast<int64_t>(status.st_size);
    // Ownership decides two things: dimmCloseFile closes the descriptor, and dimmFileViewLength
    // takes the whole file as the view.
    file.owner = true;
    return true;
}

// Opens a package member through the package's descriptor.
bool OpenPackageMember(const char* memberPath, file_t& file) {
    CZipFile* entry = findZipFile(CString(memberPath));
    if (entry == nullptr || entry->zip < 0 || entry->zip >= zips.GetSize()) return false;
    const zip_t& package = zips[entry->zip];
    if (package.file.fd <= 0) return false;
    file = file_t{};
    file.fd = package.file.fd;
    file.fileSize = package.file.fileSize;
    // Member offsets count from the start of the package, which may itself begin inside a larger
    // file: a package at 1000 with a member at 200 gives 1200.
    file.offset = package.file.offset + entry->offset;
    file.length = entry->size;
    // The descriptor belongs to the package and serves its other members too, so closing this
    // record must leave it open.
    file.owner = false;
    return true;
}

// Copies the rest of a view into dst, as fread does.
size_t ReadView(file_t& file, void* dst, size_t size, size_t count) {
    if (file.pos < 0) file.pos = 0;
    // A view that failed to map, or an empty one, has viewLength 0 and leaves here, before its
    // null map is used.
    if (dst == nullptr || file.pos >= file.viewLength) return 0;
    size_t wanted;
    // A product too large for size_t becomes the largest request and is then cut to what is left,
    // instead of wrapping to a small number.
    if (__builtin_mul_overflow(size, count, &wanted)) wanted = SIZE_MAX;
    size_t left = static_cast<size_t>(file.viewLength - file.pos);
    if (wanted > left) wanted = left;
    if (wanted == 0) return 0;
    const char* data = static_cast<const char*>(file.map) + file.mapOffset;
    std::memcpy(dst, data + file.pos, wanted);
    file.pos += static_cast<int64_t>(wanted);
    // The result counts bytes, not items: size 4 and count 10 with 10 bytes left copies 10 bytes
    // and returns 10.
    return wanted;
}

// Moves a view's position, held inside 0..viewLength: a seek before the start or past the
// end would make the next read leave the mapping.
int SeekView(file_t& file, int64_t offset, int whence) {
    int64_t base;
    switch (whence) {
    case SEEK_SET:
        base = 0;
        break;
    case SEEK_CUR:
        base = file.pos;
        break;
    case SEEK_END:
        base = file.viewLength;
        break;
    default:
        return -1;
    }
    int64_t position;
    // On overflow the sign of offset tells which end was meant, and the position goes there.
    if (__builtin_add_overflow(base, offset, &position)) position = offset < 0 ? 0 : file.viewLength;
    if (position < 0) position = 0;
    if (position > file.viewLength) position = file.viewLength;
    file.pos = position;
    // A clamped seek still reports success: in a view of 100 bytes, moving 20 on from 90 stops at
    // 100 and returns 0. Only an unknown whence gives -1.
    return 0;
}

// Copies up to n - 1 characters, stopping after a newline, which is kept. At the end of the data,
// or without a mapping, the result is buf holding an empty string; null comes back only for a null
// buf or n below 1.
char* GetsView(file_t& file, char* buf, int n) {
    if (buf == nullptr || n < 1) return nullptr;
    if (file.pos < 0) file.pos = 0;
    int copied = 0;
    if (file.map != nullptr) {
        const char* data = static_cast<const char*>(file.map) + file.mapOffset;
        while (copied < n - 1 && file.pos < file.viewLength) {
            char ch = data[file.pos++];
            buf[copied++] = ch;
            if (ch == '\n') break;
        }
    }
    buf[copied] = '\0';
    return buf;
}

} // namespace

// ---------------------------------------------------------------------------------------
// Paths

void dimmInitPathNames() {
    // These three folders are the bases that logical paths are joined to, so this has to run
    // before the first "home:/" or "install:/" path is resolved.
    installPath = CPlatform::GetDataDirectory();
    homePath = CPlatform::GetWriteableDirectory();
    libPath = CPlatform::GetLibDirectory();
}

// The skipped length leaves the prefix's slash in place, so "home:/movies" becomes homePath
// followed by "/movies". A path without a known prefix comes back as the same pointer.
const char* dimmResolveFileName(const char* path) {
    if (path == nullptr) return nullptr;
    if (std::strncmp(path, "home:/", 6) == 0) return va("%s%s", static_cast<const char*>(homePath), path + 5);
    if (std::strncmp(path, INSTALL_PREFIX, INSTALL_PREFIX_LENGTH) == 0)
        return va("%s%s", static_cast<const char*>(installPath), path + 8);
    return path;
}

// Hands out the live buffer, not a copy: after dimmChangeLanguage a pointer kept from here shows
// the new code.
const char* dimmGetLanguage() { return lang; }

// ---------------------------------------------------------------------------------------
// Opening and mapping

int64_t dimmFileViewLength(const file_t& file) { return file.owner ? file.fileSize : file.length; }

// offset counts from the start of the file's view. dimmMapRange checks the range against the whole
// underlying file, not against a package member's length, so the caller must have checked it
// against the view first, as quLocateBiffEntry does.
bool dimmMapResourceBytes(CRes* res, const file_t& file, int64_t offset, uint32_t length) {
    if (length == 0) {
        // One byte is allocated so that m_pData is not null: dimmMapFromBiff returns that pointer,
        // and null there means failure.
        res->m_pData = std::malloc(1);
        if (res->m_pData == nullptr) return false;
        res->m_bMalloced = 1;
    } else {
        void* base = nullptr;
        int64_t mapOffset = 0;
        int64_t mapLength = 0;
        if (!dimmMapRange(file.fd, file.fileSize, file.offset + offset, length, &base, &mapOffset, &mapLength))
            return false;
        // m_pData may point into the middle of a page, while munmap needs the page-aligned base
        // and the full mapped length, so these are kept beside it.
        res->m_pMapBase = base;
        res->m_nMapOffset = static_cast<uint32_t>(mapOffset);
        res->m_nMapLength = mapLength;
        res->m_pData = static_cast<char*>(base) + mapOffset;
        res->m_bMalloced = 0;
    }
    res->m_nFileSize = length;
    return true;
}

// Maps the whole pages around a byte range; the wanted bytes start at *base + *mapOffset, and
// *mapLength is the length to unmap. A zero length succeeds with a null base, so callers must
// check the pointer as well as the result.
bool dimmMapRange(int fd, int64_t fileSize, int64_t offset, int64_t length, void** base, int64_t* mapOffset,
                  int64_t* mapLength) {
    *base = nullptr;
    *mapOffset = 0;
    *mapLength = 0;
    if (fd <= 0 || offset < 0 || length < 0) return false;
    // The recorded size may be stale: a page wholly past the end of the file would fault
    // on first touch, so the range is checked against the file as it is now too.
    struct stat status;
    if (fstat(fd, &status) != 0) return false;
    int64_t size = static_cast<int64_t>(status.st_size);
    if (fileSize < size) size = fileSize;
    // Written as a subtraction because offset + length could overflow; the first test keeps size -
    // offset from going negative.
    if (offset > size || length > size - offset) return false;
    if (length == 0) return true;

    // mmap needs a page-aligned file offset. With 4096-byte pages, offset 5000 and length 100 give
    // start 4096, end 5100, span 4096 and a mapOffset of 904.
    int64_t start = offset - offset % PageSize();
    int64_t end = offset + length;
    int64_t span = (end - start + PageSize() - 1) / PageSize() * PageSize();
    if (static_cast<uint64_t>(span) > SIZE_MAX) return false;
    // The private mapping lets callers change the bytes in memory: writes go to copied pages and
    // never reach the file, which is why a read-only descriptor is enough.
    void* mapped =
        mmap(nullptr, static_cast<size_t>(span), PROT_READ | PROT_WRITE, MAP_PRIVATE, fd, static_cast<off_t>(start));
    if (mapped == MAP_FAILED) return false;
    *base = mapped;
    *mapOffset = offset - start;
    *mapLength = span;
    return true;
}

// The first candidate that opens wins. Paths without the install prefix skip the search and are
// tried only as they stand. The record is overwritten without being closed, so it must not hold an
// open file on entry.
bool dimmOpenFile(const char* path, file_t& file, bool logFailure) {
    file = file_t{};
    if (path == nullptr) return false;
    if (strncasecmp(path, INSTALL_PREFIX, INSTALL_PREFIX_LENGTH) == 0) {
        CString rest = path + INSTALL_PREFIX_LENGTH;
        // Translations first (package before loose file), then the installation's own
        // copies, so a language or a content package can replace any installed file.
        if (OpenPackageMember(va("lang/%s/%s", lang, static_cast<const char*>(rest)), file)) return true;
        // English is the fallback for a missing translation, but its package copy is still tried
        // before loose files of the current language.
        if (OpenPackageMember(va("lang/en_US/%s", static_cast<const char*>(rest)), file)) return true;
        if (OpenPlainFile(va("home:/lang/%s/%s", lang, static_cast<const char*>(rest)), file)) return true;
        if (OpenPlainFile(va("install:/lang/%s/%s", lang, static_cast<const char*>(rest)), file)) return true;
        if (OpenPlainFile(va("install:/lang/en_US/%s", static_cast<const char*>(rest)), file)) return true;
        if (OpenPackageMember(rest, file)) return true;
        if (OpenPlainFile(va("home:/dlc/%s", static_cast<const char*>(rest)), file)) return true;
    }
    if (OpenPlainFile(path, file)) return true;
    if (logFailure) SDL_Log("ERROR! Failed to load file (%s) at path: %s", path, dimmResolveFileName(path));
    file = file_t{};
    return false;
}

// Also serves to map a record again: the old mapping goes first and the position returns to 0. An
// empty file succeeds with a null map and viewLength 0.
bool dimmMapFile(file_t& file) {
    if (file.map != nullptr) {
        munmap(file.map, static_cast<size_t>(file.mapLength));
        file.map = nullptr;
    }
    file.viewLength = dimmFileViewLength(file);
    file.pos = 0;
    if (!dimmMapRange(file.fd, file.fileSize, file.offset, file.viewLength, &file.map, &file.mapOffset,
                      &file.mapLength)) {
        file.viewLength = 0;
        return false;
    }
    return true;
}

// Resetting the record makes a second call do nothing, and a record whose open failed can be
// passed as well.
void dimmCloseFile(file_t& file) {
    if (file.map != nullptr) munmap(file.map, static_cast<size_t>(file.mapLength));
    if (file.owner && file.fd > 0) close(file.fd);
    file = file_t{};
}

// ---------------------------------------------------------------------------------------
// CFileView

CFileView::CFileView() : m_file{} {}

CFileView::~CFileView() { Close(); }

bool CFileView::Open(const char* path) {
    // dimmOpenFile clears the record first, so a file still open here would lose its mapping and
    // descriptor without release.
    Close();
    if (!dimmOpenFile(path, m_file)) return false;
    if (!dimmMapFile(m_file)) {
        Close();
        return false;
    }
    return true;
}

long CFileView::fread(void* dst, size_t size, size_t count) {
    return static_cast<long>(ReadView(m_file, dst, size, count));
}

int CFileView::fseek(long offset, int whence) { return SeekView(m_file, offset, whence); }

long CFileView::ftell() const { return static_cast<long>(m_file.pos); }

char* CFileView::fgets(char* buf, int n) { return GetsView(m_file, buf, n); }

void CFileView::Close() { dimmCloseFile(m_file); }

const void* CFileView::GetData() const {
    // Null means either that nothing is open or that the open file is empty; Open returns true for
    // the latter.
    if (m_file.map == nullptr) return nullptr;
    return static_cast<const char*>(m_file.map) + m_file.mapOffset;
}

// ---------------------------------------------------------------------------------------
// Audio hooks

void* audio_fopen(const char* path, const char* /*mode*/) {
    // The heap record is the handle the other hooks receive; audio_fclose closes and deletes it.
    file_t* file = new file_t{};
    if (!dimmOpenFile(path, *file) || !dimmMapFile(*file)) {
        dimmCloseFile(*file);
        delete file;
        return nullptr;
    }
    return file;
}

size_t audio_fread(void* dst, size_t size, size_t count, void* handle) {
    if (handle == nullptr) return 0;
    return ReadView(*static_cast<file_t*>(handle), dst, size, count);
}

int audio_fseek(void* handle, int64_t offset, int whence) {
    if (handle == nullptr) return -1;
    file_t& file = *static_cast<file_t*>(handle);
    // An invalid whence falls to the last branch here, but the first tests of outside catch it.
    // Their order matters: target is read only after the overflow check has set it.
    const int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? file.pos : file.viewLength;
    int64_t target;
    // A target outside the data is refused (the position still stays inside it), so the Ogg
    // reader never takes a seek past the end for one that worked.
    const bool outside = whence < SEEK_SET || whence > SEEK_END || __builtin_add_overflow(base, offset, &target) ||
                         target < 0 || target > file.viewLength;
    // The seek runs even when refused: with 100 bytes, a seek to 150 returns -1 and leaves the
    // position at 100.
    const int result = SeekView(file, offset, whence);
    return outside ? -1 : result;
}

long audio_ftell(void* handle) {
    if (handle == nullptr) return -1;
    return static_cast<long>(static_cast<file_t*>(handle)->pos);
}

char* audio_fgets(char* buf, int n, void* handle) {
    if (handle == nullptr) return nullptr;
    return GetsView(*static_cast<file_t*>(handle), buf, n);
}

int audio_fclose(void* handle) {
    if (handle == nullptr) return 0;
    file_t* file = static_cast<file_t*>(handle);
    dimmCloseFile(*file);
    delete file;
    return 0;
}

// ---------------------------------------------------------------------------------------
// File and folder helpers

namespace {

// Walks the entries that path, used as a search pattern, matches; true when one that is
// not "." or ".." satisfies wanted (given whether the entry is a folder).
template <class Predicate> bool AnyMatch(const char* path, Predicate wanted) {
    if (path == nullptr) return false;
    CString resolved = dimmResolveFileName(path);
    // The search lists a folder named without a wildcard by its contents, so a name that
    // exists as it is written is answered by its own status.
    struct stat status;
    // If the name does not exist, the search below still runs.
    if (resolved.Find('*') < 0 && stat(resolved, &status) == 0) return wanted(S_ISDIR(status.st_mode));
    CFileFind find;
    if (!find.FindFile(resolved)) return false;
    bool more = true;
    while (more) {
        // The result tells whether another entry follows, so the current one is examined before
        // the loop tests it.
        more = find.FindNextFile();
        if (find.GetFileName().IsEmpty()) break;
        if (find.IsDots()) continue;
        if (wanted(find.MatchesMask(0x10) != FALSE)) return true;
    }
    return false;
}

bool IsSeparator(char ch) { return ch == '/' || ch == '\\'; }

} // namespace

// Looks only at the resolved path, so a file that dimmOpenFile would find in a package or language
// folder can be reported as absent here.
bool dimmFileExists(const char* path) {
    return AnyMatch(path, [](bool folder) { return !folder; });
}

bool dimmDirectoryExists(const char* path) {
    return AnyMatch(path, [](bool folder) { return folder; });
}

bool dimmCreatePath(const char* path) { return dimmCreatePath(path, false); }

bool dimmCreatePath(const char* path, bool isFile) {
    if (path == nullptr || path[0] == '\0') return false;
    CString resolved = dimmResolveFileName(path);
    int length = resolved.GetLength();
    // Starts at 1 so that a leading slash does not ask for a folder with an empty name. For
    // "/data/a/b.txt" with isFile set, "/data" and "/data/a" are made. Parents that already exist
    // pass through MakeDir too, so it has to report success for them.
    for (int i = 1; i < length; ++i) {
        if (!IsSeparator(resolved[i])) continue;
        if (!CPlatform::MakeDir(resolved.Left(i))) return false;
    }
    if (!isFile && !CPlatform::MakeDir(resolved)) return false;
    return true;
}

bool dimmDeleteFile(const char* path) {
    if (path == nullptr) return false;
    // A file that is already gone counts as deleted.
    return unlink(dimmResolveFileName(path)) == 0 || errno == ENOENT;
}

// Deletes the folder's files, then the folder. Subfolders are skipped, so the result with one
// present depends on RemDir. The first file that cannot be deleted ends the work, with the earlier
// ones already gone.
bool dimmDirectoryRemoveFiles(const CString& dir) {
    CString folder = dimmResolveFileName(dir);
    CFileFind find;
    if (find.FindFile(va("%s/*.*", static_cast<const char*>(folder)))) {
        bool more = true;
        while (more) {
            more = find.FindNextFile();
            if (find.GetFileName().IsEmpty()) break;
            if (find.IsDots() || find.MatchesMask(0x10)) continue;
            if (!dimmDeleteFile(find.GetFilePath())) return false;
        }
    }
    return CPlatform::RemDir(folder);
}

int dimmGetElementInDirectoryList(int /*index*/, CString& /*name*/) { return 0; }

void dimmMount() {}

void dimmShutDown() {}
