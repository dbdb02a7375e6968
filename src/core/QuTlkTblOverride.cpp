#include "core/QuTlkTblOverride.h"

#include <climits>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "app/QuorinLua.h"
#include "core/ByteReader.h"
#include "core/QuDataTypes.h"
#include "core/QuDimm.h"
#include "core/QuIni.h"
#include "core/QuTlkTbl.h"

namespace {

const char* const OVERRIDE_TABLE = "OverrideStrings";
constexpr unsigned int NO_REFERENCE = 0xFFFFFFFF;
// References above this one count one user text each rather than naming their place
// among the user texts (the biography slots of the party sit above it).
constexpr unsigned int LAST_COUNTED_REFERENCE = 0xF0000C;

// The zero-terminated text at offset, or null when it or its terminator leaves the bytes.
const char* TextInside(const uint8_t* data, size_t size, size_t offset) {
    if (offset >= size) return nullptr;
    if (std::memchr(data + offset, 0, size - offset) == nullptr) return nullptr;
    return reinterpret_cast<const char*>(data + offset);
}

// An old-form text: the 512-byte parts of the block chain from offset, up to the first
// zero byte, without trailing white space. False when the first block is not in the file.
bool ReadBlockChain(const uint8_t* tot, size_t totSize, uint32_t offset, std::string& text) {
    CByteReader file(tot, totSize);
    // A chain can visit each block of the file once; more steps mean it loops.
    size_t blocksLeft = totSize / OVERRIDE_BLOCK_SIZE;
    bool found = false;
    text.clear();
    while (blocksLeft-- > 0 && file.Contains(offset, OVERRIDE_BLOCK_SIZE)) {
        found = true;
        const char* part = reinterpret_cast<const char*>(tot + offset + OVERRIDE_BLOCK_TEXT);
        const void* zero = std::memchr(part, 0, OVERRIDE_BLOCK_TEXT_SIZE);
        text.append(part, zero != nullptr ? static_cast<const char*>(zero) - part : OVERRIDE_BLOCK_TEXT_SIZE);
        if (zero != nullptr) break;
        CByteReader next = file.Sub(offset + OVERRIDE_BLOCK_NEXT, 4);
        uint32_t following = next.U32();
        if (following == NO_REFERENCE || following == offset) break;
        offset = following;
    }
    size_t end = text.find_last_not_of(" \t\n\v\f\r");
    text.erase(end == std::string::npos ? 0 : end + 1);
    return found;
}

// The OverrideStrings table pushed on the stack. When the global is no table: with create
// a new table takes its place, otherwise nothing is pushed and the result is false.
bool PushOverrideTable(lua_State* L, bool create) {
    lua_getglobal(L, OVERRIDE_TABLE);
    if (lua_istable(L, -1)) return true;
    lua_pop(L, 1);
    if (!create) return false;
    lua_newtable(L);
    lua_pushvalue(L, -1);
    lua_setglobal(L, OVERRIDE_TABLE);
    return true;
}

// Sets (text) or clears (null) the entry of reference in the table at index.
void SetOverrideText(lua_State* L, int table, unsigned int reference, const char* text, size_t length) {
    lua_pushnumber(L, static_cast<lua_Number>(reference));
    if (text != nullptr)
        lua_pushlstring(L, text, length);
    else
        lua_pushnil(L);
    lua_rawset(L, table);
}

void ChangeOverrideText(unsigned int reference, const char* text, size_t length) {
    lua_State* L = g_lua;
    if (L == nullptr || reference == NO_REFERENCE) return;
    int top = lua_gettop(L);
    if (PushOverrideTable(L, text != nullptr)) SetOverrideText(L, lua_gettop(L), reference, text, length);
    lua_settop(L, top);
}

CRes* OverrideResource(int type, bool create) {
    return dimmGetResObject(CResRef(OVERRIDE_RESOURCE_NAME), type, create);
}

// What Open gives the file reader's callback.
struct COpenContext {
    lua_State* L;
    int table;
    int32_t* userEntries;
};

void StoreOpenedText(unsigned int reference, const char* text, void* context) {
    COpenContext* open = static_cast<COpenContext*>(context);
    SetOverrideText(open->L, open->table, reference, text, std::strlen(text));
    if (reference >= OVERRIDE_FIRST_USER_REFERENCE) {
        if (reference <= LAST_COUNTED_REFERENCE) {
            int32_t place = static_cast<int32_t>(reference - OVERRIDE_FIRST_USER_REFERENCE + 1);
            if (place > *open->userEntries) *open->userEntries = place;
        } else {
            ++*open->userEntries;
        }
    }
}

// The entry the table walker has on top of the stack (key below value), when it is one
// that Save writes: a whole-number key of 0 .. 0xFFFFFFFF and a text (or number) value.
// The text is pushed as a copy, so the walker's key and value stay as they are.
bool SavedEntry(lua_State* L, unsigned int& reference, const char*& text) {
    if (lua_type(L, -2) != LUA_TNUMBER) return false;
    int valueType = lua_type(L, -1);
    if (valueType != LUA_TSTRING && valueType != LUA_TNUMBER) return false;
    lua_Number key = lua_tonumber(L, -2);
    if (!(key >= 0 && key <= 4294967295.0) || std::floor(key) != key) return false;
    reference = static_cast<unsigned int>(key);
    lua_pushvalue(L, -1);
    text = lua_tostring(L, -1);
    return text != nullptr;
}

struct CSaveWalk {
    size_t count = 0;     // entries counted by the first walk, written by the second
    size_t textBytes = 0; // their texts with terminators
    std::vector<uint8_t>* file = nullptr;
    size_t written = 0;
    size_t textWritten = 0;
    bool mismatch = false;
};

void CountEntry(void* context) {
    CSaveWalk* walk = static_cast<CSaveWalk*>(context);
    unsigned int reference = 0;
    const char* text = nullptr;
    if (!SavedEntry(g_lua, reference, text)) return;
    ++walk->count;
    walk->textBytes += std::strlen(text) + 1;
}

void PutU32(std::vector<uint8_t>& file, size_t at, uint32_t value) {
    file[at] = static_cast<uint8_t>(value);
    file[at + 1] = static_cast<uint8_t>(value >> 8);
    file[at + 2] = static_cast<uint8_t>(value >> 16);
    file[at + 3] = static_cast<uint8_t>(value >> 24);
}

void WriteEntry(void* context) {
    CSaveWalk* walk = static_cast<CSaveWalk*>(context);
    unsigned int reference = 0;
    const char* text = nullptr;
    if (!SavedEntry(g_lua, reference, text)) return;
    size_t length = std::strlen(text) + 1;
    // Both walks see the same table; the checks keep the writes inside the file even if not.
    if (walk->written >= walk->count || length > walk->textBytes - walk->textWritten) {
        walk->mismatch = true;
        return;
    }
    std::vector<uint8_t>& file = *walk->file;
    size_t textOffset = walk->count * OVERRIDE_ENTRY_SIZE + walk->textWritten;
    size_t entry = OVERRIDE_HEADER_SIZE + walk->written * OVERRIDE_ENTRY_SIZE;
    PutU32(file, entry, reference);
    PutU32(file, entry + 4, static_cast<uint32_t>(textOffset));
    std::memcpy(file.data() + OVERRIDE_HEADER_SIZE + textOffset, text, length);
    ++walk->written;
    walk->textWritten += length;
}

} // namespace

int quParseTlkOverride(const void* toh, size_t tohSize, const void* tot, size_t totSize,
                       void (*store)(unsigned int reference, const char* text, void* context), void* context) {
    CByteReader header(toh, tohSize);
    const uint8_t* signature = header.Bytes(4);
    uint32_t version = header.U32();
    header.Seek(OVERRIDE_HEADER_COUNT);
    uint32_t count = header.U32();
    if (!header.Ok() || std::memcmp(signature, "TLK ", 4) != 0) return -1;

    const uint8_t* bytes = static_cast<const uint8_t*>(toh);
    if (version > 1) {
        for (uint32_t i = 0; i < count; ++i) {
            CByteReader entry =
                header.Sub(OVERRIDE_HEADER_SIZE + static_cast<size_t>(i) * OVERRIDE_ENTRY_SIZE, OVERRIDE_ENTRY_SIZE);
            uint32_t reference = entry.U32();
            uint32_t offset = entry.U32();
            if (!entry.Ok()) break;
            const char* text = TextInside(bytes, tohSize, OVERRIDE_HEADER_SIZE + static_cast<size_t>(offset));
            if (text != nullptr && store != nullptr) store(reference, text, context);
        }
        return static_cast<int>(version > INT_MAX ? INT_MAX : version);
    }

    std::string text;
    for (uint32_t i = 0; i < count; ++i) {
        CByteReader entry = header.Sub(OVERRIDE_HEADER_SIZE + static_cast<size_t>(i) * OVERRIDE_OLD_ENTRY_SIZE,
                                       OVERRIDE_OLD_ENTRY_SIZE);
        uint32_t reference = entry.U32();
        entry.Seek(OVERRIDE_OLD_ENTRY_BLOCK);
        uint32_t block = entry.U32();
        if (!entry.Ok()) break;
        if (tot == nullptr) continue;
        if (ReadBlockChain(static_cast<const uint8_t*>(tot), totSize, block, text) && store != nullptr)
            store(reference, text.c_str(), context);
    }
    return static_cast<int>(version);
}

CTlkFileOverride::CTlkFileOverride() : m_bOpen(0), m_nUserEntries(0) {}

void CTlkFileOverride::Open() {
    m_nUserEntries = 0;
    m_bOpen = 1;
    lua_State* L = g_lua;
    if (L == nullptr) return;
    int top = lua_gettop(L);
    lua_newtable(L);
    lua_pushvalue(L, -1);
    lua_setglobal(L, OVERRIDE_TABLE);

    CRes* toh = OverrideResource(TOH_RESOURCE_TYPE, false);
    const void* tohData = toh != nullptr ? toh->Demand() : nullptr;
    if (tohData != nullptr) {
        CByteReader header(tohData, toh->m_nSize);
        header.Skip(OVERRIDE_HEADER_VERSION);
        uint32_t version = header.U32();
        // The older form keeps its texts in the tot resource.
        const void* totData = nullptr;
        size_t totSize = 0;
        CRes* tot = header.Ok() && version <= 1 ? OverrideResource(TOT_RESOURCE_TYPE, false) : nullptr;
        if (tot != nullptr && (totData = tot->Demand()) != nullptr) totSize = tot->m_nSize;

        COpenContext context{L, lua_gettop(L), &m_nUserEntries};
        int read = quParseTlkOverride(tohData, toh->m_nSize, totData, totSize, StoreOpenedText, &context);
        if (read <= 1) m_nUserEntries = 0;
    }
    lua_settop(L, top);
}

bool CTlkFileOverride::Fetch(unsigned int reference, STR_RES& result) {
    lua_State* L = g_lua;
    if (!m_bOpen || L == nullptr) return false;
    int top = lua_gettop(L);
    bool found = false;
    if (PushOverrideTable(L, false)) {
        lua_pushnumber(L, static_cast<lua_Number>(reference));
        lua_rawget(L, -2);
        int type = lua_type(L, -1);
        if (type == LUA_TSTRING || type == LUA_TNUMBER) {
            size_t length = 0;
            const char* text = lua_tolstring(L, -1, &length);
            if (text != nullptr && length <= INT_MAX) {
                result.szText = CString(text, static_cast<int>(length));
                found = true;
            }
        }
    }
    lua_settop(L, top);
    return found;
}

void CTlkFileOverride::Add(unsigned int reference, STR_RES& entry) {
    ChangeOverrideText(reference, entry.szText, static_cast<size_t>(entry.szText.GetLength()));
}

void CTlkFileOverride::Remove(unsigned int reference) { ChangeOverrideText(reference, nullptr, 0); }

unsigned int CTlkFileOverride::AddUserEntry(const CString& text) {
    unsigned int reference = OVERRIDE_FIRST_USER_REFERENCE + static_cast<unsigned int>(m_nUserEntries);
    ChangeOverrideText(reference, text, static_cast<size_t>(text.GetLength()));
    ++m_nUserEntries;
    return reference;
}

bool CTlkFileOverride::Save() {
    lua_State* L = g_lua;
    if (L == nullptr) return false;
    // A table that was never opened has nothing to say about the stored one.
    if (!PushOverrideTable(L, false)) return false;
    lua_pop(L, 1);
    CSaveWalk walk;
    parseTable(OVERRIDE_TABLE, CountEntry, &walk);
    // The resource manager takes sizes as int.
    if (walk.count > (INT_MAX - OVERRIDE_HEADER_SIZE) / OVERRIDE_ENTRY_SIZE ||
        walk.textBytes > INT_MAX - OVERRIDE_HEADER_SIZE - walk.count * OVERRIDE_ENTRY_SIZE)
        return false;

    std::vector<uint8_t> file(OVERRIDE_HEADER_SIZE + walk.count * OVERRIDE_ENTRY_SIZE + walk.textBytes, 0);
    std::memcpy(file.data(), "TLK ", 4);
    PutU32(file, OVERRIDE_HEADER_VERSION, 2);
    PutU32(file, OVERRIDE_HEADER_COUNT, static_cast<uint32_t>(walk.count));
    PutU32(file, OVERRIDE_HEADER_ENTRIES, static_cast<uint32_t>(OVERRIDE_HEADER_SIZE));
    walk.file = &file;
    parseTable(OVERRIDE_TABLE, WriteEntry, &walk);
    if (walk.mismatch || walk.written != walk.count) return false;

    // Only a complete file replaces the old one.
    CRes* toh = OverrideResource(TOH_RESOURCE_TYPE, true);
    dimmServiceFromMemory(toh, file.data(), static_cast<int>(file.size()), true, true);
    return true;
}

unsigned int CTlkFileOverride::GetFileSizes() {
    Save();
    CRes* toh = OverrideResource(TOH_RESOURCE_TYPE, false);
    if (toh == nullptr || toh->Demand() == nullptr) return 0;
    return toh->m_nSize;
}

unsigned int CTlkFileOverride::StoreFilesInMessage(unsigned char* buffer, unsigned int capacity) {
    CRes* toh = OverrideResource(TOH_RESOURCE_TYPE, false);
    if (buffer == nullptr || toh == nullptr) return 0;
    const void* data = toh->Demand();
    if (data == nullptr) return 0;
    unsigned int count = toh->m_nSize < capacity ? toh->m_nSize : capacity;
    if (count > 0) std::memcpy(buffer, data, count);
    return count;
}

bool CTlkFileOverride::SaveMessageToFiles(CString /*name*/, unsigned char* data, unsigned int size) {
    CRes* toh = OverrideResource(TOH_RESOURCE_TYPE, true);
    // A message larger than a resource can hold installs nothing readable.
    int length = size <= INT_MAX ? static_cast<int>(size) : 0;
    dimmServiceFromMemory(toh, data, length, true, true);
    Open();
    return true;
}
