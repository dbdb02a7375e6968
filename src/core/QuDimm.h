// The resource manager's module: the flat dimm* family that knows every resource of the
// game by type id and name. It keeps one table of resource objects (one per name and
// type, for the whole run), fills it from the key file, override folders and mounted
// packages, gives objects their bytes on demand (mapped from an archive or package, or
// read from a loose file) and takes them away again, and resolves the logical paths
// "install:/" and "home:/". Main thread only: nothing here locks.
//
// Ownership: resource objects and their names belong to the manager and are never freed
// while the program runs; callers hold plain pointers. Bytes handed out by dimmDemand
// stay valid until the object is dumped.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/strcore.h"

class CRes;
class CResRef;
class CStringList;
struct COverridePath;
struct CZipFile;

// ---------------------------------------------------------------------------------------
// Resource types

// The extension of a type id, lower case and without the dot ("bam", "2da", "pvrz").
// Ids 1..6 are media types, 1000 and up game data, 2050 the options type. Never null:
// an id without an extension (0, 1024, 1025 and every number outside the table) gives
// "", so a file name can always be built from the result. The text is static.
const char* quTypeToExt(int type);

// The type id of an extension given without the dot, case ignored, or 0 when it is not
// a known extension (also for null). Only the first four characters count: "menus"
// gives the id of "menu", while "bamx" gives 0.
int quExtToType(const char* ext);

// ---------------------------------------------------------------------------------------
// The resource table

// True when name can stand as a file name inside a folder: not empty and without '/',
// '\\' or "..". Every name that becomes part of a path passes this first.
bool dimmIsSafeResourceName(const char* name);
// The object of that name and type. When the table has none: null when create is false,
// otherwise a new object from the application object's factory (a plain CRes when no
// application object exists) named by the upper-cased name, with no locator and no
// location. Never null when create is true. The manager keeps the object.
CRes* dimmGetResObject(const CResRef& name, int type, bool create);
// True when the table holds an object of that name (case ignored) and type, whether or
// not its bytes can be found. A null name is false.
bool dimmResourceExists(const char* name, int type);
// The key locator of the object, 0 for one that no key file named, 0xFFFFFFFF when the
// table has no such object.
unsigned int dimmGetResID(const CResRef& name, int type);
// A new list (block size 10) owned by the caller: the names of all objects of the type,
// in table order, each kept when filter is null or returns non-zero for it. Never null.
CStringList* dimmGetAllOfType(unsigned int type, int (*filter)(CRes*));
// One log line per object: its name, extension and the name of its BIF archive.
void dimmLogResources();
// Objects live for the whole run; this does nothing.
void dimmReleaseResObject(CRes* res);

// Binary searches over a sorted array of count elements of size bytes each, ordered by
// cmp (qsort style). Lower: index of the first element equal to key, or count when none
// is. Upper: index of the last equal element, or -1. Range: true with the first and last
// index of the run of equal elements, false (first and last untouched) when there is none.
int bsearchrangelower(const void* key, const void* base, int count, size_t size, int (*cmp)(const void*, const void*));
int bsearchrangeupper(const void* key, const void* base, int count, size_t size, int (*cmp)(const void*, const void*));
bool bsearchrange(const void* key, const void* base, int count, size_t size, int (*cmp)(const void*, const void*),
                  int& first, int& last);
// Copies elem into the sorted array base of count elements, which must have room for
// count + 1, at its place by binary search (in front of an equal element that the search
// meets), moving the tail up by one element.
void binsert(void* base, int count, size_t size, const void* elem, int (*cmp)(const void*, const void*));

// ---------------------------------------------------------------------------------------
// Key files and BIFF archives

// Appends a package's key file ("mod.key", size bytes at data) while currentModName
// names the package: its archives join the archive list under "<mod>/<stored path>",
// its resources take locators into them (an object already in the table is reused).
// Logs "Null data passed to append key file" for null data; a wrong signature or a
// damaged file adds nothing. The data are read only during the call.
void dimmAppendKeyFile(const void* data, size_t size);
// The number of the content package whose BIF archive last failed to open, 0 when none
// failed or no package matches, -1 when that archive's name has no folder or extension.
int dimmGetMissingBiffDLCId();

// ---------------------------------------------------------------------------------------
// Override folders

// Appends a folder slot (logical or real path, no trailing separator; null counts as "",
// which only the temporary override uses); the caller sorts.
void dimmAddOverride(const char* path, int priority);
// Option-section callback for "OVERRIDES": a value, trimmed of trailing '/' and '\\',
// that is not empty becomes a slot of priority 20 + *counter, and *counter grows by one.
// The key is not used; a null value or counter adds nothing.
void add_overrides_callback(const char* key, const char* value, int* counter);
// A copy of the slot at index (in priority order); an empty path with priority -1 for an
// index outside the list.
COverridePath dimmGetPathForOverrideId(int index);
// Walks all slots from the lowest priority up and assigns every loose file matching
// "<namePattern>.<extPattern>" to its slot, and under an "install:/" slot then every
// package member of the same folder matching the patterns ("*" matches anything, other
// patterns are compared without regard to case). The highest slot holding a resource
// supplies it, a member before a loose file of the same slot. An object whose source
// changes loses its loaded bytes; one served from memory by the temporary override keeps
// them and its place. Files and members whose names hold '/', '\\' or "..", or whose
// extension has no type, are ignored; patterns holding those search nothing. Only
// assigns: an object whose file has vanished keeps its slot. Sets tempOverrideId.
void dimmScanOverrides(const char* namePattern, const char* extPattern);
// Makes lang (at most 15 characters kept) the language: the language slots (priorities
// 11, 6, 4 and 1, present when start-up's language was not en_US) name its folders, every
// loaded sound and every object loaded from a slot that now names another folder is
// dropped, and the folders are rescanned. A null, empty or unsafe code
// ('/', '\\' or "..") is refused with a log line and changes nothing.
void dimmChangeLanguage(const char* lang);

// ---------------------------------------------------------------------------------------
// Packages

// Mounts one package file (path is its folder, name its file name); with setModName the
// package's base name becomes currentModName. Only stored members are indexed: one that is
// compressed is logged with the package's name and left out. True when the package was
// added.
bool dimmAddZipFile(const char* path, const char* name, bool setModName);
// Splits "folder/name.ext": false when the path has no '.' after its first character.
bool splitPath(const CString& path, CString& folder, CString& name, CString& ext);
// The member index entry of a member path (case ignored), or null. The entry belongs to
// the manager and stays valid for the run.
CZipFile* findZipFile(const CString& path);
// The first entry in index order whose name equals name byte for byte, or null.
CZipFile* findZipFileByName(const CString& name);
// True when path begins with "install:/" (case ignored) and the rest names a member.
bool dimmFileExistsInZip(const char* path);

// ---------------------------------------------------------------------------------------
// Demand, service and writing

// The object's bytes, loaded when absent from its package entry, override folder or BIFF
// archive; null when nothing was found (no message here). Null for a null object.
void* dimmDemand(CRes* res);
// Reads the whole file at path (logical or real) as the object's heap bytes, recorded
// under overrideIndex (or the temporary override when temp is set). False, with the
// object unchanged, when the file cannot be opened or read.
bool dimmServiceFromFile(CRes* res, const char* path, int overrideIndex, bool temp);
// Installs size bytes as the object's heap bytes: copied when copy is set, otherwise the
// buffer itself is taken over (it must come from malloc; the manager frees it). Returns
// the override index recorded: the temporary override when temp is set, else -1. A null
// object does nothing and gives -1.
int dimmServiceFromMemory(CRes* res, void* data, int size, bool temp, bool copy);
// Drops the object's bytes (unmaps or frees them) after its Dump(); the location stays,
// so the next demand loads them again. Null or byte-less objects are left alone.
void dimmDump(CRes* res);
// Drops every object served from memory, resets its location and rescans the folders.
void dimmDumpAllInTempOverride();
// Drops the bytes of every loaded bmp, mos, wbm and ttf resource.
void dimmDeviceReset();
// Drops the bytes of every loaded wav resource and rescans the folders.
void dimmResetAudio();
// Writes size bytes as the loose file "<folder>/<name>.<ext>" (creating the folder's
// levels), then rescans that name so an override folder holding the file serves it.
// True only when the whole file was written; a name that is not a plain file name
// ("/", "\\" or "..") is refused with false.
bool dimmWriteResourceWithData(const CString& folder, const char* name, int type, void* data, unsigned int size);
// The same, and the loaded copies of that name and type (of every name of the type when
// name is null or empty) are dropped before the rescan. With a null or empty name no
// file is written and the result is false.
bool dimmReplaceResourceWithData(const CString& folder, const char* name, int type, void* data, unsigned int size);
// Deletes the loose file "<folder>/<name>.<ext>"; true when it is gone (a missing file
// counts as deleted). No rescan. An unsafe name is refused with false.
bool dimmRemoveResource(const CString& folder, const char* name, int type);

// ---------------------------------------------------------------------------------------
// Saved-game area archive ("SAV V1.0"), folder zips and cloud import

// Packs every object of the temporary override except saved-game state (gam) into the
// archive at path (logical or real): the signature, then one member per object in table
// order, named "<name>.<ext>", its bytes compressed with zlib at level 9. The archive is
// written to a temporary file in the same folder and renamed over the old one only when
// complete, so a failure leaves any previous archive as it was. False when the file cannot
// be written, a member cannot be compressed, or an object of the temporary override has no
// bytes to pack (the save would miss it). With no temporary override slot the archive holds
// only the signature. The members are compressed on a few worker threads (one per core, at
// most 8; see dimmCompressResourcesWith); the archive is the same byte for byte as packing
// them one after another. Main thread only, like the rest of the manager: the workers
// only read the members' bytes, and the call returns when they are done.
bool dimmCompressResources(const char* path);
// The same with workers threads compressing the members; 0 or 1 packs them one after
// another on the calling thread.
bool dimmCompressResourcesWith(const char* path, int workers);
// The workers dimmCompressResources uses: the machine's cores, 1 to 8.
int dimmPackingWorkers();
// Reads the archive at path (logical or real) into the temporary override: each member
// becomes the heap bytes of the object of its name and type (created when missing). False
// when the file cannot be opened, its signature is not "SAV V1.0" (case ignored; nothing
// changes then), or a member is damaged, names no known type or an unsafe name, or does not
// decompress; the members before it stay installed.
bool dimmUncompressResources(const char* path);
// The same reader over size bytes at data (read only during the call).
bool dimmUncompressResourcesFromMemory(const void* data, size_t size);

// Packs the entries of folder matching pattern ("*" when null; the pattern applies to
// subfolder names too) into the zip archive zipPath, subfolders under their names, with the
// given zip method and level (0 and 0 store members so that a package mount can map them).
// Empty files are left out, as are files that cannot be read. At the top level (null or
// empty prefix) the archive is created anew and closed again; below it, members are added
// to the open archive at *zip under prefix + "/". When nothing matches, no archive is made
// and the result is true. False only when the archive cannot be created or written.
bool dimmZipDirectory(const char* folder, const char* zipPath, const char* prefix, const char* pattern, int method,
                      int level, void** zip);
// Unpacks the zip archive zipPath into folder (logical or real; its levels are created),
// then rescans the override folders. Members whose names would leave the folder (absolute,
// a ".." level, longer than 255 bytes) are skipped, and so are scripts and option files
// (".lua", ".menu", ".key" and "Korvan.ini", in any letter case): an archive from outside
// never brings code or settings. '\\' in member names separates folders. The archive is
// read through once before anything is written: a file that is no zip archive, is cut
// short or has a member that does not read whole is refused with a logged message and
// writes nothing (false). True once the archive is unpacked.
bool dimmUnzipDirectory(const char* zipPath, const char* folder);
// The same unpacking of the zip archive held in size bytes at data, without the rescan.
bool dimmUnzipMemory(const void* data, size_t size, const char* folder);
// Imports every "<kind>_<save>.cloud" archive of "home:/cloudsave" into "home:/<kind>/<save>"
// unless the local save is as new as the cloud copy (or into "<save>_CLOUD_VERSION" when a
// local save exists but is older), and records the imported version beside it. Archives
// whose kind is not a save kind or whose save name is not a single folder name are refused
// with a logged error.
void dimmCopyFromCloud();
// The decimal number in the file path + ".meta", or 0 when that file is absent or holds no
// number.
long long readCloudMetaFile(const CString& path);
// True when kind names a folder of the user's folder that holds saved games: one of the
// built-in save kinds or a kind added with dimmAddCloudSaveKind.
bool dimmIsCloudSaveKind(const char* kind);
// Admits a further save kind (a campaign's own save folder) for cloud import. A kind that
// is not a single folder name is ignored.
void dimmAddCloudSaveKind(const char* kind);

// ---------------------------------------------------------------------------------------
// Paths, files and file views

// An opened file or package member and its read view. A plain file owns its descriptor
// and its view is the whole file; a package member shares the package's descriptor
// (never closed through the member) and its view is exactly [offset, offset + length),
// empty for a member of size 0. Offsets and sizes are 64-bit. A zeroed file_t is closed.
struct file_t {
    int32_t fd;         // open descriptor, 0 when not opened
    int64_t fileSize;   // size of the whole file
    int64_t offset;     // start of the data in the file (0 for a plain file)
    int64_t length;     // length of the data (0 for a plain file: the whole file)
    void* map;          // start of the page-aligned mapping, or null
    int64_t mapOffset;  // distance from the mapping's start to the data
    int64_t mapLength;  // length of the mapping
    int64_t viewLength; // readable bytes of the view
    int64_t pos;        // read position inside the view
    bool owner;         // a plain file: closing the view closes fd
};

// The number of bytes a file's view spans: fileSize for a plain file, length for a member.
int64_t dimmFileViewLength(const file_t& file);

// After start-up: empty when the installation's key file "quorin.key" and every archive it
// names can be read; otherwise one line naming the first file at fault and what is wrong with
// it (not a key file, damaged, missing). A missing key file is no fault here: overrides and
// packages may serve everything. Opens the key file's archives (as their first demand would)
// and checks that every entry's bytes lie inside its archive.
CString dimmInstallationProblem();

// Sets installPath, homePath and libPath from the platform layer. Runs before anything
// resolves a logical path.
void dimmInitPathNames();
// The real path of a logical one: "home:/x" gives homePath + "/x", "install:/x" gives
// installPath + "/x" (prefixes case-sensitive), anything else unchanged. The result is a
// transient va text: use it at once, never free it. Null for null.
const char* dimmResolveFileName(const char* path);
// True when code names a language start-up found installed (a language folder or package
// holding its string table, entered in the Lua table languages) and is a safe folder name.
bool dimmIsLanguageInstalled(const char* code);
// The current language code ("en_US"); empty until start-up reads it.
const char* dimmGetLanguage();
// Finds and opens path: an "install:/" path (any case) is looked for in the language
// folders, package members and the user's dlc folder before the installation itself;
// any other path only at its resolved form. Fills file's fd, fileSize, offset and length
// (no mapping yet). Logs "ERROR! Failed to load file (%s) at path: %s" (unless logFailure is
// false: the caller reports it) and returns false when nothing is found; file is then left
// with fd 0.
bool dimmOpenFile(const char* path, file_t& file, bool logFailure = true);
// Maps file's view (private, readable and writable) and sets map, mapOffset, mapLength,
// viewLength and pos 0. False when the view does not lie inside the file or mmap fails.
// An empty view needs no mapping and succeeds with map null.
bool dimmMapFile(file_t& file);
// Unmaps file's view and closes the descriptor when file owns it; file is zeroed.
void dimmCloseFile(file_t& file);

// A read view of one file found through dimmOpenFile, read like a stdio stream.
class CFileView {
  public:
    CFileView();
    ~CFileView();
    CFileView(const CFileView&) = delete;
    CFileView& operator=(const CFileView&) = delete;

    // Opens and maps path; position 0. False when it cannot be found or mapped (the view
    // is then closed).
    bool Open(const char* path);
    // Copies up to size * count bytes from the position, advances, and returns the number
    // of bytes copied (0 at the end or when nothing is open).
    long fread(void* dst, size_t size, size_t count);
    // whence 0 from the start, 1 from the position, 2 from the end; the position is
    // clamped to 0..the view's length. Returns 0, or -1 for another whence.
    int fseek(long offset, int whence);
    long ftell() const;
    // Copies up to and including a newline, n - 1 bytes or the rest of the view, whichever
    // comes first, and terminates the text. Returns buf (an empty text at the end); null
    // for a null buf or n below 1.
    char* fgets(char* buf, int n);
    // Unmaps and closes an owned descriptor.
    void Close();

    // The view's bytes and their number, for readers that parse in place; null and 0
    // while nothing is open.
    const void* GetData() const;
    int64_t GetLength() const { return m_file.viewLength; }

    file_t m_file;
};

// The audio library's file hooks over a heap file_t, with the CFileView rules. The mode
// is ignored. audio_fopen returns null when the file cannot be opened or mapped;
// audio_fclose accepts null and always returns 0.
void* audio_fopen(const char* path, const char* mode);
size_t audio_fread(void* dst, size_t size, size_t count, void* handle);
int audio_fseek(void* handle, int64_t offset, int whence);
long audio_ftell(void* handle);
char* audio_fgets(char* buf, int n, void* handle);
int audio_fclose(void* handle);

// True when path (logical or real, used as a search pattern) matches a file that is not
// a directory.
bool dimmFileExists(const char* path);
// True when path matches a directory.
bool dimmDirectoryExists(const char* path);
// Creates every directory level of path in turn (separators '/' and '\\'; the first
// character never counts as one); an existing level counts as made. With isFile the last
// level is a file name and is not created. False at the first level that cannot be made.
bool dimmCreatePath(const char* path);
bool dimmCreatePath(const char* path, bool isFile);
// Deletes a file; true when it was deleted or did not exist.
bool dimmDeleteFile(const char* path);
// Deletes every file (not subfolders) of the folder, then removes the folder; false at a
// file that cannot be deleted, else the folder removal's result.
bool dimmDirectoryRemoveFiles(const CString& dir);
// Always 0.
int dimmGetElementInDirectoryList(int index, CString& name);
// Hooks without effect.
void dimmMount();
void dimmShutDown();

// Builds the resource manager once, at start-up, after bootstrapLua and the options:
// paths and the writable folder, font options, the override slots (with the option
// section "OVERRIDES"), the main key file, the packages, the languages (those whose
// folder or package holds "dialog.tlk" are made visible to Lua; the option "Language" /
// "Text" is checked against them, falling back to en_US, and written back), the Lua
// global uiTranslationFile, the script "includes" and the menu resource "UI". Missing
// parts are logged or skipped. False, with the interface left unread, when the installation's
// data cannot be read (dimmInstallationProblem names why); true otherwise.
bool dimmInit();
