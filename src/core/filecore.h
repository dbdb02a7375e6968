// CFile: the program's file object, a thin layer over a stdio stream. The game's data was
// made on a file system that ignores letter case, so when a file cannot be opened under
// the exact name asked for, its folder is searched for an entry whose name differs only
// in ASCII letter case, and that one is opened instead.
//
// Paths use '/' as separator; the install:/home: aliases are resolved before a path gets
// here. Nothing throws: every failure is reported through the result. Main thread only
// (the case-insensitive search shares the directory-scan state of filefind.h).
#pragma once

#include <cstdint>
#include <cstdio>

#include "core/base.h"
#include "core/strcore.h"

class CFileException;

// A file's times (seconds since 1970) and size.
struct CFileStatus {
    int64_t m_changeTime = 0; // status-change time, or the modification time when that is 0
    int64_t m_modifyTime = 0;
    int64_t m_accessTime = 0; // or the modification time when that is 0
    uint32_t m_size = 0;      // cut to 32 bits
    uint8_t m_attribute = 0;  // always 0
    CString m_fullName;
};

class CFile : public CObject {
  public:
    // Open flags. The access value sits in bits 0-1; the value 3 is no valid access and
    // makes every open attempt fail. Every other bit is ignored (callers pass 0x10,
    // 0x4000 and 0x8000 among their flags).
    static constexpr unsigned int MODE_READ = 0;       // an existing file, "r"
    static constexpr unsigned int MODE_WRITE = 1;      // created or emptied, "w+"
    static constexpr unsigned int MODE_READ_WRITE = 2; // an existing file, "r+"
    static constexpr unsigned int MODE_ACCESS_MASK = 3;
    // When no file of that name (in any letter case) exists, create it: emptied and
    // readable-writable ("w+"), or with MODE_NO_TRUNCATE in append mode ("a+").
    static constexpr unsigned int MODE_CREATE = 0x1000;
    static constexpr unsigned int MODE_NO_TRUNCATE = 0x2000;

    // Longest path, in characters, that the case-insensitive retry handles. A longer
    // path whose exact name cannot be opened fails; it is never cut to a shorter name.
    static constexpr int MAX_RETRY_PATH = 259;

    CFile();
    // Wraps a stream without owning it: the destructor leaves it open (Close closes it).
    explicit CFile(FILE* stream);
    // Open(path, flags); a failure leaves the object closed and is not reported.
    CFile(const char* path, unsigned int flags);
    // Closes the stream when this object opened it.
    ~CFile() override;
    CFile(const CFile&) = delete;
    CFile& operator=(const CFile&) = delete;

    // The stream position in bytes, cut to 32 bits. Requires an open file.
    virtual unsigned int GetPosition() const;
    // The part of the path after its last '/', ':' or '\\' (at most 256 characters).
    virtual CString GetFileName() const;
    // Always the empty string.
    virtual CString GetFileTitle() const;
    // The path as Open stored it: the resolved absolute path of an existing file, the
    // folder as given + "/" + the entry's name after a case-insensitive match, empty
    // after creating a file that did not exist, and empty while closed.
    virtual CString GetFilePath() const;
    virtual void SetFilePath(const char* path);

    // Closes a stream this object opened, then opens path. TRUE when open, FALSE
    // otherwise (the object is then closed with an empty path). error is not used.
    virtual BOOL Open(const char* path, unsigned int flags, CFileException* error = nullptr);
    // from: 0 start, 1 current position, 2 end. Returns GetPosition() afterwards (the
    // unchanged position when the seek fails). Requires an open file.
    virtual unsigned int Seek(int offset, unsigned int from);
    // Truncates or extends the file to length bytes (buffered output is written first).
    // 0 on success, -1 on failure. Requires an open file.
    virtual int SetLength(unsigned int length);
    // The length in bytes, cut to 32 bits; the position is left where it was.
    virtual unsigned int GetLength() const;
    // Up to count bytes; returns the number read (0 at the end of the file and for 0).
    virtual unsigned int Read(void* buffer, unsigned int count);
    // Returns the number of bytes written; short on failure.
    virtual unsigned int Write(const void* data, unsigned int count);
    // Closes any stream, owned or not, and empties the path.
    virtual void Abort();
    virtual void Flush();
    // Closes the stream (owned or not), clears the close flag and empties the path; a
    // closed file is left alone.
    virtual void Close();
    // Always 0: the file has no direct buffer.
    virtual unsigned int GetBufferPtr(unsigned int command, unsigned int count, void** start, void** max);

    // Clears status and sets its full name to the path. TRUE when no stream is open;
    // otherwise FALSE when the path cannot be examined, else the fields are filled.
    BOOL GetStatus(CFileStatus& status) const;
    // The full name becomes AfxFullPath(path): when that fails it is emptied and the
    // result is FALSE. FALSE also when the file cannot be examined (the other fields then
    // keep what they held); otherwise the fields are filled and the result is TRUE.
    static BOOL GetStatus(const char* path, CFileStatus& status);
    // Does nothing.
    static void SetStatus(const char* path, const CFileStatus& status);
    // 0 on success, -1 on failure.
    static int Rename(const char* from, const char* to);
    // Deletes a file (not a folder). 0 on success, -1 on failure.
    static int Remove(const char* path);

    FILE* m_stream = nullptr;     // null while closed
    int32_t m_closeOnDestroy = 0; // 1 when this object opened the stream
    CString m_filePath;

  private:
    void CloseOwnedStream();
};

// Resolves path to an absolute path without symbolic links, "." or "..": first path
// itself, then the current folder + "/" + path. The file must exist. TRUE with the result
// in out; FALSE (out unchanged) when the file does not exist or a path would exceed 4096
// characters.
BOOL AfxFullPath(CString& out, const char* path);

// The name part of path: the text after the last '/', ':' or '\\'. With a null buffer
// returns its length + 1. Otherwise copies it into buffer, at most size bytes, padding
// with zero bytes (no terminator when the name fills size), and returns 0.
int AfxGetFileName(const char* path, char* buffer, unsigned int size);

// Titles are not supported: with a buffer nothing is written and the result is 0;
// without one the result is 1, the size of an empty title.
int AfxGetFileTitle(const char* path, char* buffer, unsigned int size);
