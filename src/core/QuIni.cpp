#include "core/QuIni.h"

#include <SDL.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "app/QuPlatform.h"
#include "app/QuorinLua.h"
#include "core/QuDimm.h"
#include "core/QuUtil.h"
#include "core/strcore.h"

int optionsHaveChanged = 0;

namespace {

const char* const OPTIONS_FILE = "Korvan.lua";
// Longest legacy line read at once, without its terminator.
const int LEGACY_LINE_LENGTH = 8191;

// A section walk or an options write in progress. Lua sees only the token; the callback,
// its context and the file stay here.
struct CSectionWalk {
    lua_Integer token;
    void (*callback)(const char* key, const char* value, void* context);
    void* context;
    CSectionWalk* outer; // the walk this one runs inside, when a callback walks again
};

struct CIniWrite {
    lua_Integer token;
    FILE* file;
};

CSectionWalk* s_activeWalks = nullptr;
CIniWrite* s_activeWrite = nullptr;
lua_Integer s_lastToken = 0;
bool s_reportedNoPrintIni = false;

lua_Integer NextToken() {
    if (s_lastToken >= (lua_Integer(1) << 30)) {
        s_lastToken = 0;
    }
    return ++s_lastToken;
}

bool IsToken(lua_State* L, int index, lua_Integer token) {
    return lua_type(L, index) == LUA_TNUMBER && lua_tonumber(L, index) == static_cast<lua_Number>(token);
}

// Pushes the global options table, made anew when the global holds no table.
void PushOptionsForWrite(lua_State* L) {
    lua_getglobal(L, "options");
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        lua_newtable(L);
        lua_pushvalue(L, -1);
        lua_setglobal(L, "options");
    }
}

// Pushes options[section] and returns true when it is a table; pushes nothing otherwise.
bool PushSection(lua_State* L, const char* section) {
    lua_getglobal(L, "options");
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        return false;
    }
    lua_pushstring(L, section);
    lua_rawget(L, -2);
    lua_remove(L, -2);
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        return false;
    }
    return true;
}

bool ReadWholeFile(const char* path, std::vector<char>& out) {
    FILE* file = fopen(path, "rb");
    if (file == nullptr) {
        return false;
    }
    char block[16384];
    size_t got;
    while ((got = fread(block, 1, sizeof(block), file)) > 0) {
        out.insert(out.end(), block, block + got);
    }
    bool ok = ferror(file) == 0;
    fclose(file);
    return ok;
}

// Pushes a copy of the options table, each section a copy too (the table itself when it is none).
void PushOptionsCopy(lua_State* L) {
    lua_getglobal(L, "options");
    if (!lua_istable(L, -1)) return;
    const int options = lua_gettop(L);
    lua_newtable(L);
    lua_pushnil(L);
    while (lua_next(L, options) != 0) {
        if (lua_istable(L, -1)) {
            const int section = lua_gettop(L);
            lua_newtable(L);
            lua_pushnil(L);
            while (lua_next(L, section) != 0) {
                lua_pushvalue(L, -2);
                lua_insert(L, -2);
                lua_rawset(L, -4);
            }
            lua_remove(L, section);
        }
        lua_pushvalue(L, -2);
        lua_insert(L, -2);
        lua_rawset(L, -4);
    }
    lua_remove(L, options);
}

// Runs the options file with an environment that holds only SetPrivateProfileString, under
// the limits of the user's Lua. On failure the error message is left on the stack and false
// returned; text then holds what the file held (empty when it could not be read). A file that
// fails with an error of its own leaves the options it set before it; one that a limit stopped
// (it ran too long or asked for too much memory) leaves the options as they were before it ran,
// since what it set may be what filled the memory; stop then says which limit.
bool RunOptionsFile(lua_State* L, const CString& path, std::vector<char>& text, CLuaLimitStop& stop) {
    stop = CLuaLimitStop::NONE;
    if (!ReadWholeFile(path, text)) {
        text.clear();
        lua_pushfstring(L, "cannot open %s", static_cast<const char*>(path));
        return false;
    }
    CString chunkName = CString("@") + path;
    if (quLoadLuaText(L, text.data(), text.size(), chunkName) != LUA_OK) {
        return false;
    }
    lua_newtable(L);
    lua_getglobal(L, "SetPrivateProfileString");
    lua_setfield(L, -2, "SetPrivateProfileString");
    // A main chunk's only upvalue is its _ENV.
    if (lua_setupvalue(L, -2, 1) == nullptr) {
        lua_pop(L, 1);
    }
    PushOptionsCopy(L);
    lua_insert(L, -2);
    if (quPCallLimited(L, 0, 0, path) == LUA_OK) {
        lua_pop(L, 1);
        return true;
    }
    lua_insert(L, -2);
    stop = quLastLimitStop();
    if (stop != CLuaLimitStop::NONE) {
        lua_setglobal(L, "options");
    } else {
        lua_pop(L, 1);
    }
    return false;
}

// A file for writing that only its owner may read: the options can hold a relay password.
// An old temporary file of wider rights is narrowed first. Null (errno set) on failure.
FILE* OpenOwnerOnly(const char* path) {
    const int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (fd < 0) return nullptr;
    FILE* file = fchmod(fd, S_IRUSR | S_IWUSR) == 0 ? fdopen(fd, "wb") : nullptr;
    if (file == nullptr) {
        const int saved = errno;
        close(fd);
        errno = saved;
    }
    return file;
}

// Keeps what an options file that failed held as "<file>.bad" beside it (temporary file,
// sync, rename), since the next save writes the options in force over the file. stop says
// whether a limit of the user's Lua stopped it, which leaves the defaults in force.
void KeepBadOptionsFile(const CString& path, const std::vector<char>& text, CLuaLimitStop stop) {
    const CString badPath = path + ".bad";
    const CString tempPath = badPath + ".tmp";
    FILE* file = OpenOwnerOnly(tempPath);
    bool kept = file != nullptr;
    if (kept) {
        kept =
            fwrite(text.data(), 1, text.size(), file) == text.size() && fflush(file) == 0 && fsync(fileno(file)) == 0;
        kept = fclose(file) == 0 && kept;
        kept = kept && rename(tempPath, badPath) == 0;
        if (!kept) unlink(tempPath);
    }
    const char* reason = "could not be used";
    if (stop == CLuaLimitStop::INSTRUCTIONS || stop == CLuaLimitStop::WORK)
        reason = "ran longer than an options file may";
    if (stop == CLuaLimitStop::MEMORY) reason = "asked for more memory than an options file may have";
    const char* defaults = stop != CLuaLimitStop::NONE ? ", and the game starts on the default options" : "";
    if (kept) {
        SDL_Log("The options file %s %s; what it held is kept as %s%s", static_cast<const char*>(path), reason,
                static_cast<const char*>(badPath), defaults);
    } else {
        SDL_Log("The options file %s %s, and keeping it as %s failed: %s%s", static_cast<const char*>(path), reason,
                static_cast<const char*>(badPath), strerror(errno), defaults);
    }
}

void SkipBlanks(const char*& p) {
    while (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n' || *p == '\v' || *p == '\f') {
        ++p;
    }
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// A Lua short string literal (quote ' or ") with Lua's escapes. False when it is not
// well formed; p then points somewhere inside it.
bool ParseQuoted(const char*& p, std::string& out) {
    char quote = *p++;
    out.clear();
    while (*p != quote) {
        char c = *p;
        if (c == 0 || c == '\n' || c == '\r') {
            return false; // unfinished text
        }
        ++p;
        if (c != '\\') {
            out += c;
            continue;
        }
        c = *p++;
        switch (c) {
        case 'a':
            out += '\a';
            break;
        case 'b':
            out += '\b';
            break;
        case 'f':
            out += '\f';
            break;
        case 'n':
            out += '\n';
            break;
        case 'r':
            out += '\r';
            break;
        case 't':
            out += '\t';
            break;
        case 'v':
            out += '\v';
            break;
        case '\\':
            out += '\\';
            break;
        case '"':
            out += '"';
            break;
        case '\'':
            out += '\'';
            break;
        case '\n':
            out += '\n';
            break;
        case 'x': {
            int high = HexDigit(p[0]);
            int low = high < 0 ? -1 : HexDigit(p[1]);
            if (low < 0) {
                return false;
            }
            out += static_cast<char>(high * 16 + low);
            p += 2;
            break;
        }
        case 'z':
            SkipBlanks(p);
            break;
        default: {
            if (c < '0' || c > '9') {
                return false;
            }
            int value = c - '0';
            for (int i = 0; i < 2 && *p >= '0' && *p <= '9'; ++i) {
                value = value * 10 + (*p++ - '0');
            }
            if (value > 255) {
                return false;
            }
            out += static_cast<char>(value);
            break;
        }
        }
    }
    ++p;
    return true;
}

bool ParseLegacyValue(const char*& p, CLegacyOptionValue& value) {
    SkipBlanks(p);
    if (*p == '\'' || *p == '"') {
        value.kind = CLegacyOptionValue::TEXT;
        return ParseQuoted(p, value.text);
    }
    if (strncmp(p, "nil", 3) == 0 && !IsCharAlphaNumeric(p[3]) && p[3] != '_') {
        value.kind = CLegacyOptionValue::NIL;
        p += 3;
        return true;
    }
    const char* start = p;
    if (*p == '-' || *p == '+') {
        ++p;
    }
    bool digits = false;
    while ((*p >= '0' && *p <= '9') || *p == '.') {
        digits = digits || *p != '.';
        ++p;
    }
    if (!digits) {
        return false;
    }
    value.kind = CLegacyOptionValue::NUMBER;
    value.number = strtod(std::string(start, p).c_str(), nullptr);
    return true;
}

void PushLegacyValue(lua_State* L, const CLegacyOptionValue& value) {
    switch (value.kind) {
    case CLegacyOptionValue::TEXT:
        lua_pushlstring(L, value.text.data(), value.text.size());
        break;
    case CLegacyOptionValue::NUMBER:
        lua_pushnumber(L, value.number);
        break;
    case CLegacyOptionValue::NIL:
        lua_pushnil(L);
        break;
    }
}

// Imports the older options file: every line that holds a single quote is read as the
// arguments of SetPrivateProfileString and handed to that function as values, never as
// Lua source. Lines that do not parse or whose call fails are skipped without a message.
void ImportLegacyFile(lua_State* L, const CString& path) {
    FILE* file = fopen(path, "rb");
    if (file == nullptr) {
        return;
    }
    char line[LEGACY_LINE_LENGTH + 1];
    while (fgets(line, sizeof(line), file) != nullptr) {
        if (strchr(line, '\'') == nullptr) {
            continue;
        }
        CLegacyOptionValue values[3];
        int count = 0;
        if (!quParseLegacyOptionLine(line, values, count)) {
            continue;
        }
        lua_getglobal(L, "SetPrivateProfileString");
        for (int i = 0; i < count; ++i) {
            PushLegacyValue(L, values[i]);
        }
        if (lua_pcall(L, count, 0, 0) != LUA_OK) {
            lua_pop(L, 1);
        }
    }
    fclose(file);
}

CString WriteableFolder() { return CPlatform::GetWriteableDirectory(); }

} // namespace

bool quParseLegacyOptionLine(const char* line, CLegacyOptionValue (&values)[3], int& count) {
    const char* p = line;
    count = 0;
    while (count < 3) {
        if (!ParseLegacyValue(p, values[count])) {
            return false;
        }
        ++count;
        SkipBlanks(p);
        if (*p != ',') {
            break;
        }
        ++p;
        SkipBlanks(p);
        if (count == 3 && *p == 0) {
            break; // the trailing comma
        }
    }
    SkipBlanks(p);
    if (*p != 0 || count < 2) {
        return false;
    }
    return values[0].kind == CLegacyOptionValue::TEXT && values[1].kind == CLegacyOptionValue::TEXT;
}

const char* GetPrivateProfileObject(const char* section, const char* key) {
    lua_State* L = g_lua;
    if (L == nullptr || section == nullptr || key == nullptr) {
        return nullptr;
    }
    if (!PushSection(L, section)) {
        return nullptr;
    }
    lua_pushstring(L, key);
    lua_rawget(L, -2);
    const char* result = nullptr;
    if (lua_isstring(L, -1)) {
        result = va("%s", lua_tostring(L, -1));
    }
    lua_pop(L, 2);
    return result;
}

int KVGetPrivateProfileInt(const char* section, const char* key, int def) {
    const char* value = GetPrivateProfileObject(section, key);
    if (value == nullptr) {
        return def;
    }
    long number = strtol(value, nullptr, 10);
    if (number > INT_MAX) {
        return INT_MAX;
    }
    if (number < INT_MIN) {
        return INT_MIN;
    }
    return static_cast<int>(number);
}

int KVGetPrivateProfileNumber(const char* section, const char* key, int def) {
    const char* value = GetPrivateProfileObject(section, key);
    if (value == nullptr) return def;
    const char* digits = value;
    while (*digits == ' ' || *digits == '\t')
        ++digits;
    if (*digits == '+' || *digits == '-') ++digits;
    if (*digits < '0' || *digits > '9') return def;
    return KVGetPrivateProfileInt(section, key, def);
}

char* KVGetPrivateProfileString(const char* section, const char* key, const char* def, char* buf, int size) {
    if (buf == nullptr || size < 1) {
        return buf;
    }
    const char* value = GetPrivateProfileObject(section, key);
    if (value == nullptr) {
        value = def != nullptr ? def : "";
    }
    size_t length = strlen(value);
    if (length > static_cast<size_t>(size - 1)) {
        length = static_cast<size_t>(size - 1);
    }
    memmove(buf, value, length);
    buf[length] = 0;
    return buf;
}

void KVGetPrivateProfileSection(const char* section,
                                void (*callback)(const char* key, const char* value, void* context), void* context) {
    lua_State* L = g_lua;
    if (L == nullptr || section == nullptr || callback == nullptr) {
        return;
    }
    int top = lua_gettop(L);
    CSectionWalk walk{NextToken(), callback, context, s_activeWalks};
    s_activeWalks = &walk;
    lua_getglobal(L, "getOptionsSection");
    lua_pushstring(L, section);
    lua_pushinteger(L, walk.token);
    lua_pushnil(L);
    if (lua_pcall(L, 3, 0, 0) != LUA_OK) {
        const char* message = lua_tostring(L, -1);
        SDL_Log("getOptionsSection: %s", message != nullptr ? message : "(no message)");
    }
    s_activeWalks = walk.outer;
    lua_settop(L, top);
}

void KVWritePrivateProfileString(const char* section, const char* key, const char* value) {
    lua_State* L = g_lua;
    if (L == nullptr || section == nullptr || key == nullptr) {
        return;
    }
    PushOptionsForWrite(L);
    lua_pushstring(L, section);
    lua_rawget(L, -2);
    if (!lua_istable(L, -1)) {
        // A section that holds some other value cannot take keys; a fresh table replaces it.
        lua_pop(L, 1);
        lua_newtable(L);
        lua_pushstring(L, section);
        lua_pushvalue(L, -2);
        lua_rawset(L, -4);
    }
    lua_pushstring(L, key);
    if (value != nullptr) {
        lua_pushstring(L, value);
    } else {
        lua_pushnil(L);
    }
    lua_rawset(L, -3);
    lua_pop(L, 2);
    optionsHaveChanged = 1;
}

void KVRemovePrivateProfileObject(const char* section, const char* key) {
    lua_State* L = g_lua;
    if (L == nullptr || section == nullptr || key == nullptr) {
        return;
    }
    if (!PushSection(L, section)) {
        return;
    }
    lua_pushstring(L, key);
    lua_pushnil(L);
    lua_rawset(L, -3);
    lua_pop(L, 1);
    optionsHaveChanged = 1;
}

void KVDefaultPrivateProfileString(const char* section, const char* key, const char* value) {
    if (GetPrivateProfileObject(section, key) == nullptr) {
        KVWritePrivateProfileString(section, key, value);
    }
}

void parseTableObj(void (*fn)(void* context), void* context) {
    lua_State* L = g_lua;
    if (L == nullptr) {
        return;
    }
    if (!lua_istable(L, -1)) {
        SDL_Log("Expected table on stack before calling parseTableObj");
        return;
    }
    int table = lua_gettop(L);
    lua_pushnil(L);
    while (lua_next(L, table) != 0) {
        if (fn != nullptr) {
            fn(context);
        }
        lua_settop(L, table + 1); // back to the key, for the next step of the walk
    }
}

void parseTable(const char* globalName, void (*fn)(void* context), void* context) {
    lua_State* L = g_lua;
    if (L == nullptr || globalName == nullptr) {
        return;
    }
    lua_getglobal(L, globalName);
    parseTableObj(fn, context);
    lua_pop(L, 1);
}

void quReadIniFile(const char* name) {
    lua_State* L = g_lua;
    if (L == nullptr) {
        return;
    }
    int top = lua_gettop(L);
    CString folder = WriteableFolder();
    const CString path = folder + "/" + OPTIONS_FILE;
    std::vector<char> text;
    CLuaLimitStop stop = CLuaLimitStop::NONE;
    if (RunOptionsFile(L, path, text, stop)) {
        SDL_Log("status: %d\n", 0);
        lua_settop(L, top);
        return;
    }
    size_t length = 0;
    const char* message = lua_tolstring(L, -1, &length);
    SDL_Log("status: %d\n", 1);
    // Lua's message may quote the file's bytes.
    SDL_Log("error: %s\n",
            message != nullptr ? static_cast<const char*>(quTextForLog(message, length, 300)) : "(no message)");
    lua_settop(L, top);
    // A missing file is no loss; one that held something is the user's, whatever it held.
    if (!text.empty()) KeepBadOptionsFile(path, text, stop);
    ImportLegacyFile(L, folder + "/" + (name != nullptr ? name : "") + ".ini");
    lua_settop(L, top);
}

void quWriteInifile() {
    lua_State* L = g_lua;
    if (!optionsHaveChanged || L == nullptr || s_activeWrite != nullptr) {
        return;
    }
    // Cleared whatever happens below: the next change tries again.
    optionsHaveChanged = 0;
    int top = lua_gettop(L);
    lua_getglobal(L, "printIni");
    if (!lua_isfunction(L, -1)) {
        if (!s_reportedNoPrintIni) {
            SDL_Log("No printIni function: the options file is not written");
            s_reportedNoPrintIni = true;
        }
        lua_settop(L, top);
        return;
    }

    CString folder = WriteableFolder();
    CString finalPath = folder + "/" + OPTIONS_FILE;
    CString tempPath = finalPath + ".tmp";
    FILE* file = OpenOwnerOnly(tempPath);
    if (file == nullptr && errno == ENOENT) {
        // The writable folder follows engine_name and may not exist yet.
        dimmCreatePath(folder);
        file = OpenOwnerOnly(tempPath);
    }
    if (file == nullptr) {
        SDL_Log("Unable to write options file %s: %s", static_cast<const char*>(tempPath), strerror(errno));
        lua_settop(L, top);
        return;
    }

    CIniWrite write{NextToken(), file};
    s_activeWrite = &write;
    lua_pushinteger(L, write.token);
    int status = lua_pcall(L, 1, 0, 0);
    s_activeWrite = nullptr;

    CString failure;
    if (status != LUA_OK) {
        const char* message = lua_tostring(L, -1);
        failure = CString("printIni: ") + (message != nullptr ? message : "(no message)");
    }
    bool written = fflush(file) == 0 && ferror(file) == 0 && fsync(fileno(file)) == 0;
    written = fclose(file) == 0 && written;
    if (failure.IsEmpty() && !written) {
        failure = strerror(errno);
    }
    if (failure.IsEmpty() && rename(tempPath, finalPath) != 0) {
        failure = strerror(errno);
    }
    if (!failure.IsEmpty()) {
        unlink(tempPath);
        SDL_Log("Unable to write options file %s: %s", static_cast<const char*>(finalPath),
                static_cast<const char*>(failure));
    }
    lua_settop(L, top);
}

bool quIniDeliverSectionEntry(lua_State* L, int tokenIndex, int keyIndex, int valueIndex) {
    CSectionWalk* walk = s_activeWalks;
    while (walk != nullptr && !IsToken(L, tokenIndex, walk->token)) {
        walk = walk->outer;
    }
    if (walk == nullptr) {
        SDL_Log("Quorin_GetSectionCallback: not a section walk of the engine; nothing called");
        return false;
    }
    if (!lua_isstring(L, keyIndex) || !lua_isstring(L, valueIndex)) {
        return false;
    }
    const char* key = lua_tostring(L, keyIndex);
    const char* value = lua_tostring(L, valueIndex);
    walk->callback(key, value, walk->context);
    return true;
}

bool quIniWriteLine(lua_State* L, int tokenIndex, int textIndex) {
    if (s_activeWrite == nullptr || !IsToken(L, tokenIndex, s_activeWrite->token)) {
        SDL_Log("Vantorix_WriteINILine: not an options file of the engine; nothing written");
        return false;
    }
    if (!lua_isstring(L, textIndex)) {
        return false;
    }
    size_t length = 0;
    const char* text = lua_tolstring(L, textIndex, &length);
    fwrite(text, 1, length, s_activeWrite->file);
    return true;
}
