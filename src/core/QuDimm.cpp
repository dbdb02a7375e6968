// The resource table, the manager's shared state and the type table.
#include "core/QuDimm.h"

#include <SDL.h>
#include <strings.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "app/Quorin.h"
#include "app/QuorinLua.h"
#include "core/QuDataTypes.h"
#include "core/QuDimmPrivate.h"
#include "core/QuSafeName.h"
#include "core/QuUtil.h"
#include "core/list_s.h"

namespace {

struct TypeExtension {
    int type;
    const char* ext;
};

const TypeExtension TYPE_EXTENSIONS[] = {
    {1, "bmp"},    {2, "mve"},     {3, "tga"},    {4, "wav"},    {5, "wfx"},     {6, "plt"},     {1000, "bam"},
    {1001, "wed"}, {1002, "chu"},  {1003, "tis"}, {1004, "mos"}, {1005, "itm"},  {1006, "spl"},  {1007, "bcs"},
    {1008, "ids"}, {1009, "cre"},  {1010, "are"}, {1011, "dlg"}, {1012, "2da"},  {1013, "gam"},  {1014, "sto"},
    {1015, "wmp"}, {1016, "eff"},  {1017, "bs"},  {1018, "chr"}, {1019, "vvc"},  {1020, "vef"},  {1021, "pro"},
    {1022, "bio"}, {1023, "wbm"},  {1026, "gui"}, {1027, "sql"}, {1028, "pvrz"}, {1029, "glsl"}, {1030, "tot"},
    {1031, "toh"}, {1032, "menu"}, {1033, "lua"}, {1034, "ttf"}, {1035, "png"},  {2050, "ini"},
};

static_assert(sizeof TYPE_EXTENSIONS / sizeof TYPE_EXTENSIONS[0] == 41, "the type table has 41 rows");

// Up to four characters, upper-cased, packed into one number (first character in the
// low byte); a shorter text is padded with zero bytes.
uint32_t PackExtension(const char* ext) {
    uint32_t packed = 0;
    for (int i = 0; i < 4 && ext[i] != '\0'; ++i) {
        unsigned char ch = static_cast<unsigned char>(std::toupper(static_cast<unsigned char>(ext[i])));
        packed |= static_cast<uint32_t>(ch) << (8 * i);
    }
    return packed;
}

} // namespace

const char* quTypeToExt(int type) {
    for (const TypeExtension& row : TYPE_EXTENSIONS) {
        if (row.type == type) return row.ext;
    }
    return "";
}

int quExtToType(const char* ext) {
    if (ext == nullptr || ext[0] == '\0') return 0;
    uint32_t wanted = PackExtension(ext);
    for (const TypeExtension& row : TYPE_EXTENSIONS) {
        if (PackExtension(row.ext) == wanted) return row.type;
    }
    return 0;
}

// ---------------------------------------------------------------------------------------
// State

CResourceTable resources;
biff_t* g_biffs = nullptr;
int numBiffs = 0;
int g_missingBiff = -1;
CArray<COverridePath, COverridePath&> overrides;
int tempOverrideId = -1;
CArray<zip_t, zip_t&> zips;
CArray<CZipFile, CZipFile&> zipFiles;
CString currentModName;
char lang[16] = "";
CString installPath;
CString homePath;
CString libPath;
CString g_movieFolder = "movies";

namespace {

// Names interned while no Lua state exists (tools, fuzz targets, tests without Lua). The
// set's nodes never move, so the texts stay where they are.
std::unordered_set<std::string>& FallbackNames() {
    static std::unordered_set<std::string>* names = new std::unordered_set<std::string>();
    return *names;
}

// The table's order for a wanted (type, name) against an element.
int CompareKeyWithRes(int type, const char* name, const CRes* res) {
    if (type != res->m_nType) return type < res->m_nType ? -1 : 1;
    return strcasecmp(name, res->m_pName);
}

// Index of the object of that type and name, or -1.
int FindResIndex(int type, const char* name) {
    int lo = 0;
    int hi = resources.GetSize();
    CRes* const* table = resources.GetData();
    while (lo < hi) {
        int mid = lo + (hi - lo) / 2;
        int order = CompareKeyWithRes(type, name, table[mid]);
        if (order == 0) return mid;
        if (order < 0)
            hi = mid;
        else
            lo = mid + 1;
    }
    return -1;
}

} // namespace

CRes* dimmAllocResObject(int type) {
    if (g_pQuorin != nullptr) {
        CRes* res = g_pQuorin->AllocResObject(type);
        if (res != nullptr) return res;
    }
    return new CRes();
}

const char* makeLuaString(const char* text, size_t length) {
    if (text == nullptr) return nullptr;
    const void* zero = std::memchr(text, 0, length);
    if (zero != nullptr) length = static_cast<size_t>(static_cast<const char*>(zero) - text);
    if (g_lua == nullptr) return FallbackNames().emplace(text, length).first->c_str();
    lua_pushlstring(g_lua, text, length);
    // lua_tostring's pointer stays valid as long as the string lives, and the registry
    // reference, never released, keeps it alive for the run.
    const char* interned = lua_tostring(g_lua, -1);
    // luaL_ref looks for the registry's end on every call, which costs more than interning
    // itself once tens of thousands of names are held. The reference number is never used
    // again, so any empty slot will do: the one after the last name's, while it is still
    // empty (luaL_ref only ever takes an empty slot too).
    static lua_State* slotState = nullptr;
    static lua_Integer nextSlot = 0;
    if (slotState == g_lua && nextSlot > 0) {
        lua_rawgeti(g_lua, LUA_REGISTRYINDEX, static_cast<int>(nextSlot));
        const bool empty = lua_isnil(g_lua, -1);
        lua_pop(g_lua, 1);
        if (empty && nextSlot < INT_MAX) {
            lua_rawseti(g_lua, LUA_REGISTRYINDEX, static_cast<int>(nextSlot++));
            return interned;
        }
    }
    const int slot = luaL_ref(g_lua, LUA_REGISTRYINDEX);
    slotState = g_lua;
    nextSlot = slot > 0 ? lua_Integer{slot} + 1 : 0;
    return interned;
}

const char* makeLuaString(const char* text) {
    if (text == nullptr) return nullptr;
    return makeLuaString(text, std::strlen(text));
}

bool dimmIsSafeResourceName(const char* name) {
    if (name == nullptr || name[0] == '\0') return false;
    // One walk: every key file entry's name passes here at start-up.
    for (const char* at = name; *at != '\0'; ++at) {
        if (*at == '/' || *at == '\\' || (*at == '.' && at[1] == '.')) return false;
    }
    return true;
}

bool dimmIsSafePathComponent(const CString& name, const char** why) {
    const auto refuse = [why](const char* reason) {
        if (why != nullptr) *why = reason;
        return false;
    };
    const int length = name.GetLength();
    if (length == 0) return refuse("it is empty");
    if (length > 64) return refuse("it is longer than 64 bytes");
    const char* text = name;
    for (int i = 0; i < length; ++i) {
        const unsigned char ch = static_cast<unsigned char>(text[i]);
        if (ch == '/' || ch == '\\') return refuse("it holds a path separator");
        if (ch < 0x20 || ch == 0x7F) return refuse("it holds a control character");
    }
    if (text[0] == '.') return refuse("it starts with a dot");
    // The part before the first dot must not be a device name.
    int stem = 0;
    while (stem < length && text[stem] != '.')
        ++stem;
    char upper[5] = {};
    if (stem == 3 || stem == 4) {
        for (int i = 0; i < stem; ++i)
            upper[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[i])));
        const bool device3 = stem == 3 && (std::strcmp(upper, "CON") == 0 || std::strcmp(upper, "PRN") == 0 ||
                                           std::strcmp(upper, "AUX") == 0 || std::strcmp(upper, "NUL") == 0);
        const bool device4 = stem == 4 && (std::strncmp(upper, "COM", 3) == 0 || std::strncmp(upper, "LPT", 3) == 0) &&
                             upper[3] >= '1' && upper[3] <= '9';
        if (device3 || device4) return refuse("it is a device name");
    }
    return true;
}

bool dimmIsSafeRelativePath(const char* path) {
    if (path == nullptr || path[0] == '\0' || path[0] == '/' || path[0] == '\\') return false;
    const char* level = path;
    for (;;) {
        size_t length = std::strcspn(level, "/\\");
        if (length == 2 && level[0] == '.' && level[1] == '.') return false;
        if (level[length] == '\0') return true;
        level += length + 1;
    }
}

// ---------------------------------------------------------------------------------------
// Sorted arrays

int bsearchrangelower(const void* key, const void* base, int count, size_t size, int (*cmp)(const void*, const void*)) {
    const char* bytes = static_cast<const char*>(base);
    int lo = 0;
    int hi = count;
    while (lo < hi) {
        int mid = lo + (hi - lo) / 2;
        if (cmp(key, bytes + static_cast<size_t>(mid) * size) > 0)
            lo = mid + 1;
        else
            hi = mid;
    }
    if (lo < count && cmp(key, bytes + static_cast<size_t>(lo) * size) == 0) return lo;
    return count;
}

int bsearchrangeupper(const void* key, const void* base, int count, size_t size, int (*cmp)(const void*, const void*)) {
    const char* bytes = static_cast<const char*>(base);
    int lo = 0;
    int hi = count;
    while (lo < hi) {
        int mid = lo + (hi - lo) / 2;
        if (cmp(key, bytes + static_cast<size_t>(mid) * size) >= 0)
            lo = mid + 1;
        else
            hi = mid;
    }
    if (lo > 0 && cmp(key, bytes + static_cast<size_t>(lo - 1) * size) == 0) return lo - 1;
    return -1;
}

bool bsearchrange(const void* key, const void* base, int count, size_t size, int (*cmp)(const void*, const void*),
                  int& first, int& last) {
    int lower = bsearchrangelower(key, base, count, size, cmp);
    if (lower == count) return false;
    first = lower;
    last = bsearchrangeupper(key, base, count, size, cmp);
    return true;
}

void binsert(void* base, int count, size_t size, const void* elem, int (*cmp)(const void*, const void*)) {
    char* bytes = static_cast<char*>(base);
    int lo = 0;
    int hi = count;
    while (lo < hi) {
        int mid = lo + (hi - lo) / 2;
        int order = cmp(elem, bytes + static_cast<size_t>(mid) * size);
        if (order == 0) {
            lo = mid;
            break;
        }
        if (order < 0)
            hi = mid;
        else
            lo = mid + 1;
    }
    char* at = bytes + static_cast<size_t>(lo) * size;
    std::memmove(at + size, at, static_cast<size_t>(count - lo) * size);
    std::memcpy(at, elem, size);
}

// ---------------------------------------------------------------------------------------
// The table

int CompareCResByTypeThenName(const void* a, const void* b) {
    const CRes* left = *static_cast<CRes* const*>(a);
    const CRes* right = *static_cast<CRes* const*>(b);
    return CompareKeyWithRes(left->m_nType, left->m_pName, right);
}

namespace {

// One table entry's place in the lookup order as numbers: the type (biased so that
// unsigned order is signed order), then the name folded the way strcasecmp folds it (the
// C library's tolower, so the current locale's), packed most significant byte first and
// zero-padded, so that ordering the numbers orders the objects exactly as
// CompareCResByTypeThenName does.
struct CTableSortKey {
    uint64_t name;
    uint32_t type;
    uint32_t index; // the object's place before sorting
};

// The key's byte at place 0..11, counted from its least significant (the name's last byte).
unsigned KeyByte(const CTableSortKey& key, int place) {
    return place < 8 ? static_cast<unsigned>(key.name >> (8 * place)) & 0xFF : (key.type >> (8 * (place - 8))) & 0xFF;
}

// Least significant byte first: each pass is stable, so keys that are equal keep their
// order. One walk counts every byte place; a place that all keys share needs no pass.
void RadixSort(std::vector<CTableSortKey>& keys) {
    constexpr int PLACES = 12;
    std::vector<uint32_t> counts(PLACES * 256, 0);
    for (const CTableSortKey& key : keys) {
        // Without a test of the place per byte: this walk sees every byte of every key.
        for (int place = 0; place < 8; ++place)
            ++counts[place * 256 + ((key.name >> (8 * place)) & 0xFF)];
        for (int place = 8; place < PLACES; ++place)
            ++counts[place * 256 + ((key.type >> (8 * (place - 8))) & 0xFF)];
    }
    std::vector<CTableSortKey> other(keys.size());
    for (int place = 0; place < PLACES; ++place) {
        uint32_t* offsets = counts.data() + place * 256;
        if (offsets[KeyByte(keys[0], place)] == keys.size()) continue;
        uint32_t total = 0;
        for (int value = 0; value < 256; ++value) {
            const uint32_t n = offsets[value];
            offsets[value] = total;
            total += n;
        }
        if (place < 8) {
            for (const CTableSortKey& key : keys)
                other[offsets[(key.name >> (8 * place)) & 0xFF]++] = key;
        } else {
            for (const CTableSortKey& key : keys)
                other[offsets[(key.type >> (8 * (place - 8))) & 0xFF]++] = key;
        }
        keys.swap(other);
    }
}

// False when the name is longer than a key holds.
bool PackFoldedName(const char* name, const unsigned char (&fold)[256], uint64_t& packed) {
    uint64_t key = 0;
    int i = 0;
    for (; i < 8 && name[i] != '\0'; ++i)
        key |= static_cast<uint64_t>(fold[static_cast<unsigned char>(name[i])]) << (56 - 8 * i);
    if (i == 8 && name[8] != '\0') return false;
    packed = key;
    return true;
}

// Sorts the table; nameAndType(i) gives the name and type of the object at place i.
template <class NAME_AND_TYPE> void SortTable(NAME_AND_TYPE nameAndType) {
    const int count = resources.GetSize();
    if (count < 2) return;
    CRes** table = resources.GetData();
    unsigned char fold[256];
    for (int c = 0; c < 256; ++c)
        fold[c] = static_cast<unsigned char>(std::tolower(c));
    std::vector<CTableSortKey> keys(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        CTableSortKey& key = keys[static_cast<size_t>(i)];
        const auto [name, type] = nameAndType(i);
        key.type = static_cast<uint32_t>(type) ^ 0x80000000u;
        key.index = static_cast<uint32_t>(i);
        if (!PackFoldedName(name, fold, key.name)) {
            // A name past 8 characters (not one a key file or a resource reference gives)
            // is ordered by the comparator itself.
            std::stable_sort(table, table + count,
                             [](const CRes* a, const CRes* b) { return CompareCResByTypeThenName(&a, &b) < 0; });
            return;
        }
    }
    RadixSort(keys);
    std::vector<CRes*> sorted(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        sorted[static_cast<size_t>(i)] = table[keys[static_cast<size_t>(i)].index];
    std::copy(sorted.begin(), sorted.end(), table);
}

} // namespace

void dimmSortResources() {
    CRes* const* table = resources.GetData();
    SortTable([table](int i) { return std::pair<const char*, int>(table[i]->m_pName, table[i]->m_nType); });
}

void dimmSortResources(int from, const CKeyFileEntry* entries) {
    CRes* const* table = resources.GetData();
    SortTable([table, from, entries](int i) {
        return i < from ? std::pair<const char*, int>(table[i]->m_pName, table[i]->m_nType)
                        : std::pair<const char*, int>(entries[i - from].name, entries[i - from].type);
    });
}

CRes* dimmGetResObject(const CResRef& name, int type, bool create) {
    char text[9];
    name.CopyToString(text);
    int found = FindResIndex(type, text);
    if (found >= 0) return resources[found];
    if (!create) return nullptr;

    CRes* res = dimmAllocResObject(type);
    res->m_pName = makeLuaString(text);
    res->m_nType = type;
    res->m_nID = 0;
    res->m_nZipIndex = -1;
    res->m_nOverrideIndex = -1;

    int count = resources.GetSize();
    resources.SetSize(count + 1, 16);
    binsert(resources.GetData(), count, sizeof(CRes*), &res, CompareCResByTypeThenName);
    return res;
}

bool dimmResourceExists(const char* name, int type) {
    if (name == nullptr) return false;
    return FindResIndex(type, name) >= 0;
}

unsigned int dimmGetResID(const CResRef& name, int type) {
    CRes* res = dimmGetResObject(name, type, false);
    return res != nullptr ? res->m_nID : 0xFFFFFFFFu;
}

CStringList* dimmGetAllOfType(unsigned int type, int (*filter)(CRes*)) {
    CStringList* names = new CStringList(10);
    for (int i = 0; i < resources.GetSize(); ++i) {
        CRes* res = resources[i];
        if (static_cast<unsigned int>(res->m_nType) != type) continue;
        if (filter == nullptr || filter(res) != 0) names->AddTail(res->m_pName);
    }
    return names;
}

void dimmLogResources() {
    for (int i = 0; i < resources.GetSize(); ++i) {
        CRes* res = resources[i];
        unsigned int archive = res->m_nID >> 20;
        const char* bif = "";
        if (archive < static_cast<unsigned int>(numBiffs) && g_biffs[archive].name != nullptr)
            bif = g_biffs[archive].name;
        SDL_Log("%s %s %s", static_cast<const char*>(quTextForLog(CString(res->m_pName))), quTypeToExt(res->m_nType),
                bif);
    }
}

void dimmReleaseResObject(CRes* /*res*/) {}

// ---------------------------------------------------------------------------------------
// Reset between tests

void CResourceTable::FreeAll() {
    for (int i = 0; i < GetSize(); ++i) {
        CRes* res = GetAt(i);
        dimmDump(res);
        delete res;
    }
    SetSize(0);
}

void dimmResetForTests() {
    resources.FreeAll();
    CResBlock::FreeAll();

    for (int i = 0; i < numBiffs; ++i) {
        biff_t& biff = g_biffs[i];
        if (biff.map != nullptr) munmap(biff.map, static_cast<size_t>(biff.mapLength));
        dimmCloseFile(biff.file);
    }
    std::free(g_biffs);
    g_biffs = nullptr;
    numBiffs = 0;
    g_missingBiff = -1;

    for (int i = 0; i < zips.GetSize(); ++i) {
        if (zips[i].file.fd > 0) close(zips[i].file.fd);
    }
    zips.SetSize(0);
    zipFiles.SetSize(0);
    overrides.SetSize(0);
    tempOverrideId = -1;
    currentModName.Empty();
    lang[0] = '\0';
    installPath.Empty();
    homePath.Empty();
    libPath.Empty();
    g_movieFolder = "movies";
}
