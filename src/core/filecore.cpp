/*
 * Wraps a stdio stream as a file object and supplies the path helpers it relies on. Open tries the
 * exact path, then the same name in another letter case, then creation if the flags ask for it,
 * and records the path along with the stream. Reading, writing and seeking pass straight to the
 * stream and do nothing when there is none. An ownership flag, set by a successful Open, decides
 * whether the destructor or a reopen closes the stream.
 */
#include "core/filecore.h"

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <cstring>

#include "core/filefind.h"
#include "core/filex.h"

// The longest path the full-path helpers build or return, in characters.
static constexpr size_t kMaxFullPath = 4096;

// The stdio mode of the access bits; null for the value 3, which no stream accepts.
static const char* AccessMode(unsigned int flags) {
    switch (flags & CFile::MODE_ACCESS_MASK) {
    case CFile::MODE_READ:
        return "r";
    case CFile::MODE_WRITE:
        // Creates or empties the file at the first attempt, so with plain write access the
        // letter-case search runs only if that fails.
        return "w+";
    case CFile::MODE_READ_WRITE:
        return "r+";
    default:
        return nullptr;
    }
}

static FILE* OpenStream(const char* path, const char* mode) {
    if (mode == nullptr) return nullptr;
    return std::fopen(path, mode);
}

static void FillStatus(const struct stat& info, CFileStatus& status) {
    status.m_modifyTime = info.st_mtime;
    // A zero change or access time counts as absent and is replaced by the modification time.
    status.m_changeTime = info.st_ctime != 0 ? info.st_ctime : info.st_mtime;
    status.m_accessTime = info.st_atime != 0 ? info.st_atime : info.st_mtime;
    status.m_size = static_cast<uint32_t>(info.st_size);
    status.m_attribute = 0;
}

// Cuts after the last slash, colon or backslash: "a/b:c.txt" gives "c.txt", and a path ending in a
// separator gives an empty name. The result points into path and lives only as long as it does.
static const char* NamePart(const char* path) {
    const char* name = path;
    for (const char* p = path; *p != '\0'; ++p) {
        if (*p == '/' || *p == ':' || *p == '\\') name = p + 1;
    }
    return name;
}

CFile::CFile() {}

CFile::CFile(FILE* stream) : m_stream(stream) {}

// The result is dropped here; a failed open leaves the object with a null stream and an empty
// path.
CFile::CFile(const char* path, unsigned int flags) { Open(path, flags, nullptr); }

CFile::~CFile() { CloseOwnedStream(); }

void CFile::CloseOwnedStream() {
    // A stream held without the flag is left open for whoever owns it.
    if (m_stream != nullptr && m_closeOnDestroy == 1) {
        std::fclose(m_stream);
        m_stream = nullptr;
        m_closeOnDestroy = 0;
        m_filePath.Empty();
    }
}

BOOL CFile::Open(const char* path, unsigned int flags, CFileException*) {
    // Reopening must not leak the stream this object holds.
    CloseOwnedStream();
    // Also lets go of a stream that was held but not owned, which the call above left in place.
    m_stream = nullptr;
    m_closeOnDestroy = 0;
    m_filePath.Empty();
    if (path == nullptr) return FALSE;

    // Empty when the file does not exist yet.
    AfxFullPath(m_filePath, path);

    const char* mode = AccessMode(flags);
    m_stream = OpenStream(path, mode);
    if (m_stream == nullptr) {
        if (std::strlen(path) > static_cast<size_t>(MAX_RETRY_PATH)) {
            m_filePath.Empty();
            return FALSE;
        }
        // Look in the folder for the name in another letter case; byte order puts the
        // upper-case variants first.
        CString folder, name;
        AfxSplitFolderAndName(path, folder, name);
        struct dirent** entries = nullptr;
        int count = AfxScanDirectory(folder, nullptr, name, find_file_case_insensitive, &entries);
        if (count > 0) {
            CString match = folder;
            if (match[match.GetLength() - 1] != '/') match += '/';
            // The name belongs to the directory entries, so it is copied before they are freed.
            match += entries[0]->d_name;
            AfxFreeDirectoryEntries(entries, count);
            if (match.GetLength() > MAX_RETRY_PATH) {
                m_filePath.Empty();
                return FALSE;
            }
            // Records the name as found on disk, replacing the path resolved from the caller's
            // spelling.
            m_filePath = match;
            m_stream = OpenStream(match, mode);
        } else {
            AfxFreeDirectoryEntries(entries, count);
            // A created file is read back as well as written (the read-write create
            // opens land here), so never "w".
            if ((flags & MODE_CREATE) != 0) m_stream = std::fopen(path, (flags & MODE_NO_TRUNCATE) != 0 ? "a+" : "w+");
        }
        if (m_stream == nullptr) {
            m_filePath.Empty();
            return FALSE;
        }
    }
    // Set only once a stream exists, so the failing returns above leave nothing marked as owned.
    m_closeOnDestroy = 1;
    return TRUE;
}

// Closes whatever stream is held, even one the ownership flag does not cover, unlike the
// destructor.
void CFile::Close() {
    if (m_stream != nullptr) std::fclose(m_stream);
    m_stream = nullptr;
    m_closeOnDestroy = 0;
    m_filePath.Empty();
}

void CFile::Abort() {
    // fclose still writes out buffered data, so the effect is the same as Close.
    if (m_stream != nullptr) std::fclose(m_stream);
    m_stream = nullptr;
    m_closeOnDestroy = 0;
    m_filePath.Empty();
}

void CFile::Flush() {
    if (m_stream != nullptr) std::fflush(m_stream);
}

unsigned int CFile::Read(void* buffer, unsigned int count) {
    if (count == 0 || m_stream == nullptr) return 0;
    return static_cast<unsigned int>(std::fread(buffer, 1, count, m_stream));
}

unsigned int CFile::Write(const void* data, unsigned int count) {
    if (count == 0 || m_stream == nullptr) return 0;
    return static_cast<unsigned int>(std::fwrite(data, 1, count, m_stream));
}

unsigned int CFile::GetPosition() const {
    if (m_stream == nullptr) return 0;
    return static_cast<unsigned int>(std::ftell(m_stream));
}

unsigned int CFile::Seek(int offset, unsigned int from) {
    // Any other origin becomes -1, which skips the move; the caller then gets the unchanged
    // position back.
    int whence = from == 0 ? SEEK_SET : from == 1 ? SEEK_CUR : from == 2 ? SEEK_END : -1;
    if (whence >= 0 && m_stream != nullptr) std::fseek(m_stream, offset, whence);
    return GetPosition();
}

unsigned int CFile::GetLength() const {
    // Through the virtual Seek/GetPosition, so a derived file measures its own length.
    CFile* self = const_cast<CFile*>(this);
    // The position is saved and restored around the measurement: at byte 10 of a 300-byte file
    // this seeks to 300, notes it, and returns to 10.
    unsigned int position = GetPosition();
    self->Seek(0, 2);
    unsigned int length = GetPosition();
    self->Seek(static_cast<int>(position), 0);
    return length;
}

int CFile::SetLength(unsigned int length) {
    if (m_stream == nullptr) return -1;
    // Buffered output written after the truncation would extend the file again.
    std::fflush(m_stream);
    // Works on the descriptor and does not move the stream position. Lengthening fills the new
    // part with zero bytes.
    return ftruncate(fileno(m_stream), static_cast<off_t>(length)) == 0 ? 0 : -1;
}

CString CFile::GetFilePath() const { return m_filePath; }

void CFile::SetFilePath(const char* path) { m_filePath = path; }

CString CFile::GetFileName() const {
    const char* name = NamePart(m_filePath);
    size_t length = std::strlen(name);
    // Names longer than 256 bytes are cut there.
    return CString(name, static_cast<int>(length < 256 ? length : 256));
}

CString CFile::GetFileTitle() const { return CString(); }

unsigned int CFile::GetBufferPtr(unsigned int, unsigned int, void**, void**) { return 0; }

BOOL CFile::GetStatus(CFileStatus& status) const {
    status.m_changeTime = 0;
    status.m_modifyTime = 0;
    status.m_accessTime = 0;
    status.m_size = 0;
    status.m_attribute = 0;
    status.m_fullName = m_filePath;
    // Without a stream the call still succeeds, reporting zero times and size next to the stored
    // path.
    if (m_stream == nullptr) return TRUE;
    struct stat info;
    // Looks the file up by path, not through the stream, so bytes still in the stdio buffer are
    // not counted in the size.
    if (stat(m_filePath, &info) != 0) return FALSE;
    FillStatus(info, status);
    return TRUE;
}

BOOL CFile::GetStatus(const char* path, CFileStatus& status) {
    // When resolution fails the name is emptied; the times and size in status keep their former
    // values on either failing return.
    if (path == nullptr || !AfxFullPath(status.m_fullName, path)) {
        status.m_fullName.Empty();
        return FALSE;
    }
    struct stat info;
    if (stat(status.m_fullName, &info) != 0) return FALSE;
    FillStatus(info, status);
    return TRUE;
}

void CFile::SetStatus(const char*, const CFileStatus&) {}

int CFile::Rename(const char* from, const char* to) { return std::rename(from, to) == 0 ? 0 : -1; }

int CFile::Remove(const char* path) { return unlink(path) == 0 ? 0 : -1; }

// Resolves path directly, then retries with the current directory put in front. Both attempts need
// the file to exist. out is assigned only on success and after the last use of path, so path may
// point into out's own text.
BOOL AfxFullPath(CString& out, const char* path) {
    if (path == nullptr) return FALSE;
    // realpath writes up to PATH_MAX bytes and refuses (rather than cuts) anything longer.
    static_assert(PATH_MAX <= kMaxFullPath + 1, "the resolution buffer must hold PATH_MAX bytes");
    char resolved[kMaxFullPath + 1];
    if (realpath(path, resolved) != nullptr) {
        out = resolved;
        return TRUE;
    }
    char current[kMaxFullPath + 1];
    if (getcwd(current, sizeof current) == nullptr) return FALSE;
    size_t currentLength = std::strlen(current);
    size_t pathLength = std::strlen(path);
    // The 1 is for the slash; the terminator has its own byte in the buffer. A 4000-character
    // directory therefore leaves room for a path of 95 characters, since 4000 + 1 + 95 = 4096.
    if (currentLength + 1 + pathLength > kMaxFullPath) return FALSE;
    char joined[kMaxFullPath + 1];
    std::memcpy(joined, current, currentLength);
    joined[currentLength] = '/';
    // The extra byte copies path's terminator, which ends the joined string.
    std::memcpy(joined + currentLength + 1, path, pathLength + 1);
    if (realpath(joined, resolved) == nullptr) return FALSE;
    out = resolved;
    return TRUE;
}

int AfxGetFileName(const char* path, char* buffer, unsigned int size) {
    const char* name = NamePart(path != nullptr ? path : "");
    // A null buffer asks for the size needed, terminator included: "dir/a.txt" gives 6. A buffer
    // of at least that size receives a terminated name, with the rest filled with zeros.
    if (buffer == nullptr) return static_cast<int>(std::strlen(name) + 1);
    std::strncpy(buffer, name, size);
    return 0;
}

// Produces no title: the size query answers 1, room for a terminator alone, and a supplied buffer
// is left untouched.
int AfxGetFileTitle(const char*, char* buffer, unsigned int) { return buffer == nullptr ? 1 : 0; }
