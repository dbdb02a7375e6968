// The resource manager's shared state and the parts of its files that only the manager's
// own sources (QuDimm*.cpp) and their tests use. Everything here belongs to the main
// thread; the globals are defined in QuDimm.cpp.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/QuDataTypes.h"
#include "core/QuDimm.h"
#include "core/array_p.h"
#include "core/strcore.h"

// ---------------------------------------------------------------------------------------
// State types

// One BIFF archive named by a key file. Records start zeroed; the archive is opened and
// its entry tables mapped on the first demand of one of its resources.
struct biff_t {
    const char* name;           // the archive's path below "install:/", interned
    file_t file;                // the opened archive (fd 0: not opened yet)
    void* map;                  // mapping of the entry tables, null until mapped
    int64_t mapOffset;          // distance from the mapping's start to the tables
    int64_t mapLength;          // length of that mapping
    int64_t viewLength;         // bytes of the tables (16 * files + 20 * tilesets); -1 for none
    const uint8_t* fileEntries; // into map; numFileEntries records of 16 bytes
    const uint8_t* tileEntries; // into map, behind the file entries; numTileEntries of 20 bytes
    uint32_t numFileEntries;
    uint32_t numTileEntries;
};

// A folder slot of the override list.
struct COverridePath {
    CString path;     // logical or real, no trailing separator; empty for the temporary override
    int32_t priority; // the list is sorted by it, ascending
};

// A mounted package, opened for raw access for the whole run.
struct zip_t {
    const char* name; // file name with extension, interned
    file_t file;      // offset and length 0
};

// One member of the package index. The texts are interned.
struct CZipFile {
    int32_t zip;      // index into zips
    const char* path; // folder without trailing slash, "" for the root
    const char* name; // file name without extension
    const char* ext;  // extension without the dot
    int64_t offset;   // start of the stored data in the package file
    int64_t size;     // stored size
};

// A package file found while mounting.
struct Mod_t {
    CString fileName;
    CString filePath;
    CString fileTitle;
};

// ---------------------------------------------------------------------------------------
// Globals

// The table: every resource object, sorted by CompareCResByTypeThenName. It owns them: what it
// still holds when it goes, at the end of the program, goes with it (a resource served from
// memory, such as one a client stored from its host, may have no other holder).
class CResourceTable : public CTypedPtrArray<CPtrArray, CRes*> {
  public:
    ~CResourceTable() override { FreeAll(); }
    // Releases every object, its data first, and empties the table.
    void FreeAll();
};
extern CResourceTable resources;
// The archive list, numBiffs records from malloc/realloc.
extern biff_t* g_biffs;
extern int numBiffs;
// Index of the archive that last failed to open or map, -1 when the last access worked.
extern int g_missingBiff;
// Override slots sorted by priority, and the index of the temporary override among them.
extern CArray<COverridePath, COverridePath&> overrides;
extern int tempOverrideId;
// Mounted packages by number, and the member index (sorted once mounting ends).
extern CArray<zip_t, zip_t&> zips;
extern CArray<CZipFile, CZipFile&> zipFiles;
// Base name of the package being mounted; empty otherwise.
extern CString currentModName;
// The current language code (up to 15 characters), empty until start-up reads it.
extern char lang[16];
// Real installation, writable and library folders (no trailing separator).
extern CString installPath;
extern CString homePath;
extern CString libPath;
// The movie folder below the installation and the user folder ("movies" or "movies/lo").
extern CString g_movieFolder;

// ---------------------------------------------------------------------------------------
// Shared helpers

// qsort comparators of the manager's sorted arrays.
int CompareCResByTypeThenName(const void* a, const void* b);
// Sorts the whole table into the order of CompareCResByTypeThenName after a bulk load;
// objects that compare equal keep their order.
void dimmSortResources();
int CompareCOverridePathByPriority(const void* a, const void* b);
int CompareCZipFileByPathNameThenExt(const void* a, const void* b);
int CompareModByName(const void* a, const void* b);

// A new, empty object for the type: from the application object's factory when one
// exists, else a plain CRes. Never null; the caller enters it in the table.
CRes* dimmAllocResObject(int type);

// Interns text for the whole run through the shared Lua state (a registry reference that
// is never released) and returns the interned copy. Without a Lua state the text goes to
// a process-wide pool instead. Null gives null.
const char* makeLuaString(const char* text);
// The same for the first length bytes of text (up to a zero byte).
const char* makeLuaString(const char* text, size_t length);

// True when path is relative and stays inside its base folder: not empty, no leading
// '/' or '\\', and no ".." level (levels split at '/' and '\\').
bool dimmIsSafeRelativePath(const char* path);

// Loads "install:/quorin.key" into the empty table and archive list (a start-up step).
// Logs "can't open quorin.key!!\n" when it cannot be opened or mapped. False when nothing
// was loaded.
bool dimmLoadKeyFile();
// Maps the object's bytes from its BIFF archive (the last step of dimmDemand). Sets
// g_missingBiff. Returns m_pData, null when the archive or entry gives no data.
void* dimmMapFromBiff(CRes* res);
// Mounts every package of the four package patterns, sorts the member index and scans
// the override folders again (a start-up step).
void dimmMountPackages();

// Appends the built-in override slots that every language has (the temporary override
// included), filled with g_movieFolder. The caller sorts.
void dimmAddBuiltInOverrides();
// Appends the four slots of the language in lang (priorities 11, 6, 4 and 1). The caller
// sorts.
void dimmAddLanguageOverrides();
// Trims the override list's spare capacity and sorts it by priority. Resource objects
// keep their slot indices, so a sort that moves slots is followed by a full scan.
void dimmSortOverrides();
// Member callback of the zip reader: enters one member in the index.
void centraldirectory_file(void* opaque, const char* name, uint64_t offset, uint64_t size);

// Maps [offset, offset + length) of the open descriptor fd whose file is fileSize bytes
// long, private and writable: the mapping starts at offset rounded down to the page size.
// Fails (false, nothing mapped) when the range does not lie inside the file. A length of
// 0 maps nothing and succeeds with *base null. On success *base is the mapping's start,
// *mapOffset the distance from it to the data and *mapLength its length.
bool dimmMapRange(int fd, int64_t fileSize, int64_t offset, int64_t length, void** base, int64_t* mapOffset,
                  int64_t* mapLength);

// Gives res the length bytes at offset of an open archive or package (the data offset is
// relative to file's own start): a private mapping, or, for length 0, empty heap data
// rather than a missing resource. Sets the mapping fields, m_pData, m_bMalloced and
// m_nFileSize; m_nSize and m_nCount are the caller's. False, with res unchanged, when the
// range does not lie inside the file or memory cannot be had.
bool dimmMapResourceBytes(CRes* res, const file_t& file, int64_t offset, uint32_t length);

// ---------------------------------------------------------------------------------------
// Formats (parsers over bytes, shared by the loader and the fuzz targets)

// A parsed key file: views into the bytes that were parsed.
struct CKeyFileEntry {
    char name[9]; // up to 8 characters, zero-terminated
    uint16_t type;
    uint32_t locator;
};
struct CKeyFileContents {
    std::vector<const char*> bifNames; // zero-terminated texts inside the parsed bytes
    std::vector<CKeyFileEntry> entries;
};
enum class EKeyFileParse { OK, WRONG_SIGNATURE, DAMAGED };
// Parses a key file. Every count, offset and text is checked against size; entries whose
// names are not safe file names are left out. out is filled only on OK.
EKeyFileParse quParseKeyFile(const void* data, size_t size, CKeyFileContents& out);
// dimmSortResources after a key file's entries were appended to the table in their order:
// entries[i] describes the object at place from + i. Their names are read here rather
// than from the objects, whose interned texts lie all over the heap.
void dimmSortResources(int from, const CKeyFileEntry* entries);

// A BIFF header: the counts and where the entry tables lie.
struct CBiffHeader {
    uint32_t numFiles;
    uint32_t numTiles;
    uint32_t tableOffset;
};
// The size of the header and of the entry records.
constexpr size_t BIFF_HEADER_SIZE = 20;
constexpr size_t BIFF_FILE_ENTRY_SIZE = 16;
constexpr size_t BIFF_TILE_ENTRY_SIZE = 20;
// Reads the header from the first BIFF_HEADER_SIZE bytes. False when size is too small or
// the tables it describes do not lie inside an archive of archiveSize bytes.
bool quParseBiffHeader(const void* data, size_t size, int64_t archiveSize, CBiffHeader& out);
// Where one resource's bytes lie in the archive, from the entry tables (tables, size
// bytes, laid out as header describes) and a locator. False when the locator's index is
// beyond the counts, the entry's range leaves an archive of archiveSize bytes, or the
// data would not fit in 32 bits. For a tileset, size is one tile and count the tiles.
struct CBiffLocation {
    int64_t offset; // from the archive's start
    uint32_t length;
    uint32_t size;
    uint32_t count;
};
bool quLocateBiffEntry(const void* tables, size_t size, const CBiffHeader& header, uint32_t locator,
                       int64_t archiveSize, CBiffLocation& out);

// ---------------------------------------------------------------------------------------
// Tests only

// Returns the manager to its state at program start: unmaps and frees every resource
// object's bytes, deletes the objects, closes the archives and packages, empties the
// override list and the member index and clears the paths and the language. Production
// code never calls it (objects live for the whole run there); tests call it between
// cases because the manager's state is global.
void dimmResetForTests();
