// Key files and BIFF archives: the formats, filling the table and the archive list from
// key files, and mapping a resource's bytes out of its archive.
#include <SDL.h>
#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "app/QuorinLua.h"
#include "core/ByteReader.h"
#include "core/QuDataTypes.h"
#include "core/QuDimm.h"
#include "core/QuDimmPrivate.h"
#include "core/QuUtil.h"

namespace {

const uint32_t KEY_SIGNATURE = 0x2059454B; // "KEY "
const uint32_t KEY_VERSION = 0x20203156;   // "V1  "
const size_t KEY_BIF_ENTRY_SIZE = 12;
const size_t KEY_RESOURCE_ENTRY_SIZE = 14;
// The archive field of a locator has 12 bits.
const int MAX_ARCHIVES = 4096;

uint32_t LocatorArchive(uint32_t locator) { return locator >> 20; }
uint32_t LocatorTileset(uint32_t locator) { return (locator >> 14) & 0x3F; }
uint32_t LocatorFile(uint32_t locator) { return locator & 0x3FFF; }

// Grows the archive list by count zeroed records; returns the index of the first.
int GrowArchiveList(size_t count) {
    int first = numBiffs;
    if (count == 0) return first;
    size_t total = static_cast<size_t>(numBiffs) + count;
    biff_t* grown = static_cast<biff_t*>(std::realloc(g_biffs, total * sizeof(biff_t)));
    if (grown == nullptr) std::abort();
    std::memset(static_cast<void*>(grown + numBiffs), 0, count * sizeof(biff_t));
    g_biffs = grown;
    return first;
}

} // namespace

// ---------------------------------------------------------------------------------------
// Formats

EKeyFileParse quParseKeyFile(const void* data, size_t size, CKeyFileContents& out) {
    CByteReader file(data, size);
    uint32_t signature = file.U32();
    uint32_t version = file.U32();
    if (file.Failed()) return EKeyFileParse::DAMAGED;
    if (signature != KEY_SIGNATURE || version != KEY_VERSION) return EKeyFileParse::WRONG_SIGNATURE;
    uint32_t numBifs = file.U32();
    uint32_t numResources = file.U32();
    uint32_t bifOffset = file.U32();
    uint32_t resourceOffset = file.U32();
    if (file.Failed()) return EKeyFileParse::DAMAGED;

    CKeyFileContents contents;
    if (numBifs > 0) {
        CByteReader table = file.Sub(bifOffset, static_cast<size_t>(numBifs) * KEY_BIF_ENTRY_SIZE);
        if (file.Failed()) return EKeyFileParse::DAMAGED;
        contents.bifNames.reserve(numBifs);
        for (uint32_t i = 0; i < numBifs && table.Ok(); ++i) {
            table.Skip(4); // archive length
            uint32_t nameOffset = table.U32();
            table.Skip(4); // path length and location flags
            const char* name = file.TextAt(nameOffset);
            if (name == nullptr) break;
            contents.bifNames.push_back(name);
        }
        if (table.Failed() || file.Failed()) return EKeyFileParse::DAMAGED;
    }
    if (numResources > 0) {
        CByteReader table = file.Sub(resourceOffset, static_cast<size_t>(numResources) * KEY_RESOURCE_ENTRY_SIZE);
        if (file.Failed()) return EKeyFileParse::DAMAGED;
        contents.entries.reserve(numResources);
        for (uint32_t i = 0; i < numResources; ++i) {
            CKeyFileEntry entry;
            table.Name8(entry.name);
            entry.type = table.U16();
            entry.locator = table.U32();
            if (table.Failed()) return EKeyFileParse::DAMAGED;
            // A name that is not a plain file name would build paths outside its folder.
            if (!dimmIsSafeResourceName(entry.name)) continue;
            contents.entries.push_back(entry);
        }
    }
    out = std::move(contents);
    return EKeyFileParse::OK;
}

bool quParseBiffHeader(const void* data, size_t size, int64_t archiveSize, CBiffHeader& out) {
    CByteReader header(data, size);
    header.Skip(8); // signature and version
    CBiffHeader parsed;
    parsed.numFiles = header.U32();
    parsed.numTiles = header.U32();
    parsed.tableOffset = header.U32();
    if (header.Failed() || archiveSize < 0) return false;
    uint64_t tables = static_cast<uint64_t>(parsed.numFiles) * BIFF_FILE_ENTRY_SIZE +
                      static_cast<uint64_t>(parsed.numTiles) * BIFF_TILE_ENTRY_SIZE;
    uint64_t available = static_cast<uint64_t>(archiveSize);
    if (parsed.tableOffset > available || tables > available - parsed.tableOffset) return false;
    out = parsed;
    return true;
}

bool quLocateBiffEntry(const void* tables, size_t size, const CBiffHeader& header, uint32_t locator,
                       int64_t archiveSize, CBiffLocation& out) {
    CByteReader reader(tables, size);
    size_t fileTableSize = static_cast<size_t>(header.numFiles) * BIFF_FILE_ENTRY_SIZE;
    CBiffLocation location;
    uint64_t length;
    uint32_t tileset = LocatorTileset(locator);
    if (tileset != 0) {
        uint32_t index = tileset - 1;
        if (index >= header.numTiles) return false;
        CByteReader entry =
            reader.Sub(fileTableSize + static_cast<size_t>(index) * BIFF_TILE_ENTRY_SIZE, BIFF_TILE_ENTRY_SIZE);
        entry.Skip(4);
        location.offset = entry.U32();
        location.count = entry.U32();
        location.size = entry.U32();
        if (entry.Failed()) return false;
        length = static_cast<uint64_t>(location.count) * location.size;
    } else {
        uint32_t index = LocatorFile(locator);
        if (index >= header.numFiles) return false;
        CByteReader entry = reader.Sub(static_cast<size_t>(index) * BIFF_FILE_ENTRY_SIZE, BIFF_FILE_ENTRY_SIZE);
        entry.Skip(4);
        location.offset = entry.U32();
        location.size = entry.U32();
        location.count = 1;
        if (entry.Failed()) return false;
        length = location.size;
    }
    if (length > UINT32_MAX || archiveSize < 0) return false;
    uint64_t available = static_cast<uint64_t>(archiveSize);
    if (static_cast<uint64_t>(location.offset) > available || length > available - location.offset) return false;
    location.length = static_cast<uint32_t>(length);
    out = location;
    return true;
}

// ---------------------------------------------------------------------------------------
// Loading key files

namespace {

// What was wrong with the main key file at start-up (empty when it loaded or was missing), and
// how many archives it named: the installation's own, which dimmInstallationProblem checks.
CString s_keyFileProblem;
int s_mainArchives = 0;

} // namespace

bool dimmLoadKeyFile() {
    s_keyFileProblem = CString();
    s_mainArchives = 0;
    file_t file;
    if (!dimmOpenFile("install:/quorin.key", file) || !dimmMapFile(file)) {
        SDL_Log("can't open quorin.key!!\n");
        dimmCloseFile(file);
        return false;
    }
    CKeyFileContents contents;
    const char* bytes = static_cast<const char*>(file.map) + file.mapOffset;
    EKeyFileParse result =
        quParseKeyFile(file.map != nullptr ? bytes : nullptr, static_cast<size_t>(file.viewLength), contents);
    if (result != EKeyFileParse::OK) {
        // Told once, by the application, through dimmInstallationProblem.
        if (result == EKeyFileParse::DAMAGED) {
            s_keyFileProblem = "install:/quorin.key is damaged: its tables reach past the end of the file";
        } else {
            s_keyFileProblem = "install:/quorin.key is not a key file: it does not begin with \"KEY V1  \"";
        }
        dimmCloseFile(file);
        return false;
    }
    s_mainArchives = static_cast<int>(contents.bifNames.size());

    // The table is empty at start-up, so the key file's archive numbers are the list's.
    // Should archives be known already, the locators move behind them as appended ones do.
    int firstArchive = GrowArchiveList(contents.bifNames.size());
    for (size_t i = 0; i < contents.bifNames.size(); ++i)
        g_biffs[firstArchive + static_cast<int>(i)].name = makeLuaString(contents.bifNames[i]);
    numBiffs += static_cast<int>(contents.bifNames.size());

    // One pass and one sort: inserting tens of thousands of entries one by one would
    // move the table's tail every time.
    // Every name interned here stays referenced for the run: a collection started on the
    // way would mark them all again and free nothing.
    const bool collecting = g_lua != nullptr && lua_gc(g_lua, LUA_GCISRUNNING, 0) != 0;
    if (collecting) lua_gc(g_lua, LUA_GCSTOP, 0);
    const int known = resources.GetSize();
    int count = known;
    resources.SetSize(count + static_cast<int>(contents.entries.size()));
    CRes** table = resources.GetData();
    CResBlock block(contents.entries.size());
    for (const CKeyFileEntry& entry : contents.entries) {
        CRes* res = dimmAllocResObject(entry.type);
        res->m_nID =
            (entry.locator & 0xFFFFF) | ((static_cast<uint32_t>(firstArchive) + LocatorArchive(entry.locator)) << 20);
        res->m_pName = makeLuaString(entry.name, sizeof entry.name - 1);
        res->m_nType = entry.type;
        res->m_nZipIndex = -1;
        res->m_nOverrideIndex = -1;
        table[count++] = res;
    }
    if (collecting) lua_gc(g_lua, LUA_GCRESTART, 0);
    dimmSortResources(known, contents.entries.data());
    dimmCloseFile(file);
    return true;
}

void dimmAppendKeyFile(const void* data, size_t size) {
    if (data == nullptr) {
        SDL_Log("Null data passed to append key file");
        return;
    }
    CKeyFileContents contents;
    if (quParseKeyFile(data, size, contents) != EKeyFileParse::OK) return;
    if (contents.bifNames.empty() && contents.entries.empty()) return;
    // Archive numbers beyond the locator's 12 bits could not be told apart.
    if (static_cast<size_t>(numBiffs) + contents.bifNames.size() > MAX_ARCHIVES) return;

    int firstArchive = GrowArchiveList(contents.bifNames.size());
    for (size_t i = 0; i < contents.bifNames.size(); ++i) {
        CString name = currentModName + "/" + contents.bifNames[i];
        g_biffs[firstArchive + static_cast<int>(i)].name = makeLuaString(name);
    }
    for (const CKeyFileEntry& entry : contents.entries) {
        // An archive number beyond this key file's own archives would point into another
        // package's archives once moved behind the ones known before.
        if (LocatorArchive(entry.locator) >= contents.bifNames.size()) continue;
        CRes* res = dimmGetResObject(CResRef(entry.name), entry.type, true);
        res->m_nZipIndex = -1;
        res->m_nOverrideIndex = -1;
        res->m_nID =
            (entry.locator & 0xFFFFF) | ((static_cast<uint32_t>(firstArchive) + LocatorArchive(entry.locator)) << 20);
    }
    numBiffs += static_cast<int>(contents.bifNames.size());
}

// ---------------------------------------------------------------------------------------
// Mapping from an archive

namespace {

// Opens the archive and maps its entry tables once. False when it gives no data; sets
// g_missingBiff when the archive cannot be opened or its header read.
bool PrepareArchive(int index, bool logMissing = true) {
    biff_t& biff = g_biffs[index];
    if (biff.file.fd == 0) {
        // The name comes from a key file: a path leaving the installation is never opened.
        if (biff.name == nullptr || !dimmIsSafeRelativePath(biff.name) ||
            !dimmOpenFile(va("install:/%s", biff.name), biff.file, logMissing)) {
            biff.file = file_t{};
            g_missingBiff = index;
            return false;
        }
    }
    if (biff.map != nullptr || (biff.numFileEntries == 0 && biff.numTileEntries == 0 && biff.viewLength < 0))
        return true;

    int64_t archiveStart = biff.file.offset;
    int64_t archiveSize = dimmFileViewLength(biff.file);
    void* headerMap = nullptr;
    int64_t headerOffset = 0;
    int64_t headerLength = 0;
    if (archiveSize < static_cast<int64_t>(BIFF_HEADER_SIZE) ||
        !dimmMapRange(biff.file.fd, biff.file.fileSize, archiveStart, BIFF_HEADER_SIZE, &headerMap, &headerOffset,
                      &headerLength)) {
        g_missingBiff = index;
        return false;
    }
    CBiffHeader header;
    bool headerOk =
        quParseBiffHeader(static_cast<char*>(headerMap) + headerOffset, BIFF_HEADER_SIZE, archiveSize, header);
    munmap(headerMap, static_cast<size_t>(headerLength));
    if (!headerOk) return false;

    int64_t tablesLength = static_cast<int64_t>(header.numFiles) * BIFF_FILE_ENTRY_SIZE +
                           static_cast<int64_t>(header.numTiles) * BIFF_TILE_ENTRY_SIZE;
    if (!dimmMapRange(biff.file.fd, biff.file.fileSize, archiveStart + header.tableOffset, tablesLength, &biff.map,
                      &biff.mapOffset, &biff.mapLength))
        return false;
    biff.viewLength = tablesLength;
    biff.numFileEntries = header.numFiles;
    biff.numTileEntries = header.numTiles;
    if (biff.map != nullptr) {
        biff.fileEntries = static_cast<const uint8_t*>(biff.map) + biff.mapOffset;
        biff.tileEntries = biff.fileEntries + static_cast<size_t>(header.numFiles) * BIFF_FILE_ENTRY_SIZE;
    } else {
        // An archive without entries: remember that the header was read.
        biff.viewLength = -1;
    }
    return true;
}

} // namespace

void* dimmMapFromBiff(CRes* res) {
    g_missingBiff = -1;
    uint32_t archive = LocatorArchive(res->m_nID);
    if (g_biffs == nullptr || archive >= static_cast<uint32_t>(numBiffs)) return nullptr;
    if (!PrepareArchive(static_cast<int>(archive))) return nullptr;
    biff_t& biff = g_biffs[archive];

    CBiffHeader header{biff.numFileEntries, biff.numTileEntries, 0};
    CBiffLocation location;
    size_t tablesLength = biff.viewLength > 0 ? static_cast<size_t>(biff.viewLength) : 0;
    if (!quLocateBiffEntry(biff.fileEntries, tablesLength, header, res->m_nID, dimmFileViewLength(biff.file), location))
        return nullptr;

    // An empty entry is empty data, not a missing resource.
    if (!dimmMapResourceBytes(res, biff.file, location.offset, location.length)) return nullptr;
    res->m_nSize = location.size;
    res->m_nCount = location.count;
    return res->m_pData;
}

CString dimmInstallationProblem() {
    if (!s_keyFileProblem.IsEmpty()) return s_keyFileProblem;
    const int archives = s_mainArchives < numBiffs ? s_mainArchives : numBiffs;
    for (int index = 0; index < archives; ++index) {
        const char* name = g_biffs[index].name != nullptr ? g_biffs[index].name : "";
        const CString shown = quTextForLog(name, strlen(name), 200);
        // Opened quietly: a missing archive is told once, here.
        if (!PrepareArchive(index, false)) {
            if (g_biffs[index].file.fd == 0) {
                return CString("install:/") + shown + " is missing: it cannot be opened (named by install:/quorin.key)";
            }
            return CString("install:/") + shown + " is damaged: its header or entry tables lie outside the file";
        }
    }
    // Every entry's bytes must lie inside its archive: a cut archive would otherwise fail one
    // demand after another for the rest of the run.
    for (int i = 0; i < resources.GetSize(); ++i) {
        CRes* res = resources[i];
        if (res == nullptr || res->m_nZipIndex != -1 || res->m_nOverrideIndex != -1) continue;
        const int archive = static_cast<int>(LocatorArchive(res->m_nID));
        if (archive >= archives) continue;
        biff_t& biff = g_biffs[archive];
        CBiffHeader header{biff.numFileEntries, biff.numTileEntries, 0};
        CBiffLocation location;
        const size_t tablesLength = biff.viewLength > 0 ? static_cast<size_t>(biff.viewLength) : 0;
        if (!quLocateBiffEntry(biff.fileEntries, tablesLength, header, res->m_nID, dimmFileViewLength(biff.file),
                               location)) {
            const char* name = biff.name != nullptr ? biff.name : "";
            const char* resName = res->m_pName != nullptr ? res->m_pName : "";
            return CString("install:/") + quTextForLog(name, strlen(name), 200) +
                   " is damaged: " + quTextForLog(resName, strlen(resName), 8) + "." + quTypeToExt(res->m_nType) +
                   " lies outside the file";
        }
    }
    return CString();
}
