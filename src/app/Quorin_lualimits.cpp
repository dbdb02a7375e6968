// The limits of the user's Lua: the instruction count, the steps of work Lua's libraries do in C
// between two instructions, and the memory a limited call may add to its state.
#include "app/QuorinLua.h"

#include <SDL.h>

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// A count hook fires this often: a hook per instruction would slow all Lua down, one for the
// whole budget could not stop the call at its steps.
constexpr int HOOK_STRIDE = 1000;

// The outermost limited call in progress. A hook has no context of its own, and a limited call
// inside another runs within the outer one's budget.
struct CLimitedCall {
    bool active = false;
    lua_State* state = nullptr;
    const char* chunk = nullptr;
    int instructionLimit = 0;
    int64_t instructionsLeft = 0;
    int hookCount = 0; // the count the hook is set with now
    int64_t workLimit = 0;
    int64_t workLeft = 0;
    CLuaLimitStop stop = CLuaLimitStop::NONE;
};

CLimitedCall s_call;
CLuaLimitStop s_lastStop = CLuaLimitStop::NONE;

// Set when a limit stops a call; quRunEngineChunk reads it to log a stopped run itself.
bool s_stoppedAtLimit = false;

// What a state made by quNewLuaState holds, and the most it may hold now.
struct CLuaMemory {
    size_t used = 0;
    size_t ceiling = SIZE_MAX;
    bool refused = false;
    // Set once the state stands: the allocator then frees this record with the state's last block.
    bool open = false;
};

void CountLimitedInstructions(lua_State* L, lua_Debug* /*unused*/);

void SetHookCount(lua_State* L, int count) {
    if (count == s_call.hookCount) return;
    s_call.hookCount = count;
    lua_sethook(L, CountLimitedInstructions, LUA_MASKCOUNT, count);
}

[[noreturn]] void StopLimitedCall(lua_State* L) {
    s_stoppedAtLimit = true;
    // The error may be caught by a protected call inside the limited one: every further
    // instruction and every counted function fails as well, so the limited call ends rather than
    // start a new budget.
    s_call.workLeft = -1;
    if (s_call.instructionsLeft > 0) s_call.instructionsLeft = 0;
    SetHookCount(L, 1);
    const char* chunk = s_call.chunk != nullptr ? s_call.chunk : "?";
    if (s_call.stop == CLuaLimitStop::INSTRUCTIONS)
        luaL_error(L, "%s: stopped after %d Lua instructions (a file of the user's folder may not run longer)", chunk,
                   s_call.instructionLimit);
    char steps[32];
    std::snprintf(steps, sizeof steps, "%" PRId64, s_call.workLimit);
    luaL_error(L,
               "%s: stopped after %s steps of work in Lua's libraries (a file of the user's folder may not run longer)",
               chunk, steps);
    std::abort(); // luaL_error does not return
}

void CountLimitedInstructions(lua_State* L, lua_Debug* /*unused*/) {
    s_call.instructionsLeft -= s_call.hookCount;
    if (s_call.stop == CLuaLimitStop::NONE) {
        if (s_call.instructionsLeft <= 0)
            s_call.stop = CLuaLimitStop::INSTRUCTIONS;
        else if (s_call.workLeft < 0)
            s_call.stop = CLuaLimitStop::WORK;
    }
    if (s_call.stop != CLuaLimitStop::NONE) StopLimitedCall(L);
    SetHookCount(L, static_cast<int>(s_call.instructionsLeft < HOOK_STRIDE ? s_call.instructionsLeft : HOOK_STRIDE));
}

void* BoundedAlloc(void* ud, void* block, size_t oldSize, size_t newSize) {
    auto* memory = static_cast<CLuaMemory*>(ud);
    // Without a block the old size names the kind of object, not bytes held.
    const size_t old = block != nullptr ? oldSize : 0;
    if (newSize == 0) {
        std::free(block);
        memory->used -= old;
        // lua_close frees the state's own block last; nothing reads the record after it.
        if (memory->used == 0 && memory->open) delete memory;
        return nullptr;
    }
    // A block that shrinks must not fail (Lua relies on it); only growth is refused.
    if (newSize > old && newSize - old > memory->ceiling - std::min(memory->ceiling, memory->used)) {
        memory->refused = true;
        return nullptr;
    }
    void* grown = std::realloc(block, newSize);
    if (grown == nullptr) return nullptr;
    memory->used = memory->used - old + newSize;
    if (s_call.active && newSize > old) {
        const bool within = s_call.workLeft >= 0;
        s_call.workLeft -= static_cast<int64_t>((newSize - old) / LUA_ALLOCATION_BYTES_PER_STEP);
        // An allocator may not raise an error: the hook stops the call at its next instruction.
        if (within && s_call.workLeft < 0 && s_call.stop == CLuaLimitStop::NONE) {
            s_call.hookCount = 1;
            lua_sethook(s_call.state, CountLimitedInstructions, LUA_MASKCOUNT, 1);
        }
    }
    return grown;
}

// The record of a state made by quNewLuaState, or null.
CLuaMemory* MemoryOf(lua_State* L) {
    void* ud = nullptr;
    return lua_getallocf(L, &ud) == BoundedAlloc ? static_cast<CLuaMemory*>(ud) : nullptr;
}

} // namespace

lua_State* quNewLuaState() {
    auto* memory = new CLuaMemory;
    lua_State* L = lua_newstate(BoundedAlloc, memory);
    if (L == nullptr) {
        // Not open yet: the allocator has not freed the record with the state's blocks.
        delete memory;
        return nullptr;
    }
    memory->open = true;
    return L;
}

size_t quLuaMemoryInUse(lua_State* L) {
    const CLuaMemory* memory = L != nullptr ? MemoryOf(L) : nullptr;
    return memory != nullptr ? memory->used : 0;
}

CLuaLimitStop quLastLimitStop() { return s_lastStop; }

void quSpendLuaWork(lua_State* L, int64_t steps) {
    if (!s_call.active || lua_gethook(L) != CountLimitedInstructions) return;
    s_call.workLeft -= steps;
    if (s_call.workLeft >= 0) return;
    if (s_call.stop == CLuaLimitStop::NONE) s_call.stop = CLuaLimitStop::WORK;
    StopLimitedCall(L);
}

int quPCallLimited(lua_State* L, int nargs, int nresults, const char* chunkName, int limit, int handler) {
    lua_Hook oldHook = lua_gethook(L);
    if (oldHook == CountLimitedInstructions) {
        // Setting the hook again would give the outer call a fresh budget when this one ends.
        return lua_pcall(L, nargs, nresults, handler);
    }
    const int oldMask = lua_gethookmask(L);
    const int oldCount = lua_gethookcount(L);
    const CLimitedCall outer = s_call;
    s_call = CLimitedCall();
    s_call.active = true;
    s_call.state = L;
    s_call.chunk = chunkName;
    s_call.instructionLimit = limit > 0 ? limit : 1;
    s_call.instructionsLeft = s_call.instructionLimit;
    s_call.workLimit = s_call.instructionLimit * USER_LUA_WORK_PER_INSTRUCTION;
    s_call.workLeft = s_call.workLimit;
    CLuaMemory* memory = MemoryOf(L);
    size_t oldCeiling = SIZE_MAX;
    if (memory != nullptr) {
        oldCeiling = memory->ceiling;
        memory->ceiling = std::min(LUA_STATE_MEMORY_LIMIT, memory->used + USER_LUA_MEMORY_GROWTH);
        memory->refused = false;
    }
    SetHookCount(L, s_call.instructionLimit < HOOK_STRIDE ? s_call.instructionLimit : HOOK_STRIDE);
    int status = lua_pcall(L, nargs, nresults, handler);
    lua_sethook(L, oldHook, oldMask, oldCount);
    CLuaLimitStop stop = s_call.stop;
    if (memory != nullptr) {
        if (status == LUA_ERRMEM && memory->refused && stop == CLuaLimitStop::NONE) {
            stop = CLuaLimitStop::MEMORY;
            s_stoppedAtLimit = true;
            lua_pop(L, 1);
            lua_pushfstring(L,
                            "%s: stopped when it asked for more than %d MB of Lua memory (a file of the user's folder "
                            "may not take more)",
                            chunkName != nullptr ? chunkName : "?", static_cast<int>(USER_LUA_MEMORY_GROWTH >> 20));
        }
        memory->ceiling = oldCeiling;
        memory->refused = false;
    }
    s_call = outer;
    s_lastStop = stop;
    return status;
}

bool quRunEngineChunk(lua_State* L, const char* chunk, size_t size, const char* source, int nresults,
                      const char* failurePrefix) {
    if (L == nullptr || chunk == nullptr) return false;
    if (source == nullptr) source = "?";
    const std::string chunkName = std::string("=") + source;
    int status = quLoadLuaText(L, chunk, size, chunkName.c_str());
    // Inside another limited call the stop is that call's to report.
    const bool nested = lua_gethook(L) == CountLimitedInstructions;
    const bool outerStopped = s_stoppedAtLimit;
    s_stoppedAtLimit = false;
    if (status == LUA_OK) status = quPCallLimited(L, 0, nresults, source);
    const bool stopped = s_stoppedAtLimit;
    s_stoppedAtLimit = outerStopped || stopped;
    if (status == LUA_OK) return true;
    const char* message = lua_tostring(L, -1);
    if (message == nullptr) message = "(no message)";
    if (stopped) {
        if (!nested) SDL_Log("%s", message);
    } else if (failurePrefix != nullptr) {
        SDL_Log("%s%s", failurePrefix, message);
    }
    lua_pop(L, 1);
    return false;
}

// --- The counted library functions ---------------------------------------------------------------

namespace {

// Lua's own functions the counted forms call once they have counted. Kept here, not as upvalues,
// where debug.getupvalue would hand the uncounted ones to any script.
struct COriginals {
    lua_CFunction rep = nullptr;
    lua_CFunction byte = nullptr;
    lua_CFunction concat = nullptr;
    lua_CFunction insert = nullptr;
    lua_CFunction remove = nullptr;
    lua_CFunction sort = nullptr;
    lua_CFunction unpack = nullptr;
    lua_CFunction collectgarbage = nullptr;
    lua_CFunction sethook = nullptr;
    lua_CFunction setmetatable = nullptr;
    lua_CFunction debugSetmetatable = nullptr;
};

COriginals s_originals;

bool InLimitedCall(lua_State* L) { return s_call.active && lua_gethook(L) == CountLimitedInstructions; }

int CallOriginal(lua_State* L, lua_CFunction original) {
    if (original == nullptr) return luaL_error(L, "this library function is not available");
    return original(L);
}

// The length Lua's table functions take for the table at index: its __len when its metatable has
// one (Lua code, which counts as Lua), else its border.
int64_t Length(lua_State* L, int index) {
    if (lua_type(L, index) != LUA_TTABLE) return 0;
    if (luaL_getmetafield(L, index, "__len")) {
        lua_pop(L, 1);
        return luaL_len(L, index);
    }
    return static_cast<int64_t>(lua_rawlen(L, index));
}

// The integer at index, or fallback when it holds none.
int64_t IntegerOr(lua_State* L, int index, int64_t fallback) {
    int isNumber = 0;
    const lua_Integer value = lua_tointegerx(L, index, &isNumber);
    return isNumber ? static_cast<int64_t>(value) : fallback;
}

// The elements from first to last, none when last is before first.
int64_t Span(int64_t first, int64_t last) { return last >= first ? last - first + 1 : 0; }

int CountedRep(lua_State* L) {
    size_t length = 0;
    size_t separatorLength = 0;
    luaL_checklstring(L, 1, &length);
    const int count = luaL_checkint(L, 2); // as Lua's own rep reads it
    luaL_optlstring(L, 3, "", &separatorLength);
    // Lua's rep appends nothing count times: a loop no allocation or instruction would end.
    if (count <= 0 || length + separatorLength == 0) {
        lua_pushliteral(L, "");
        return 1;
    }
    // The copies are allocated, which counts them.
    return CallOriginal(L, s_originals.rep);
}

int CountedByte(lua_State* L) {
    size_t length = 0;
    luaL_checklstring(L, 1, &length);
    auto position = [length](int64_t at) {
        if (at >= 0) return at;
        return static_cast<int64_t>(length) + at + 1;
    };
    const int64_t first = std::max<int64_t>(1, position(IntegerOr(L, 2, 1)));
    const int64_t last = std::min<int64_t>(static_cast<int64_t>(length), position(IntegerOr(L, 3, first)));
    quSpendLuaWork(L, Span(first, last));
    return CallOriginal(L, s_originals.byte);
}

int CountedConcat(lua_State* L) {
    quSpendLuaWork(L, Span(IntegerOr(L, 3, 1), IntegerOr(L, 4, Length(L, 1))));
    return CallOriginal(L, s_originals.concat);
}

int CountedInsert(lua_State* L) {
    const int64_t length = Length(L, 1);
    quSpendLuaWork(L, lua_gettop(L) == 3 ? Span(IntegerOr(L, 2, length + 1), length) + 1 : 1);
    return CallOriginal(L, s_originals.insert);
}

int CountedRemove(lua_State* L) {
    const int64_t length = Length(L, 1);
    quSpendLuaWork(L, Span(IntegerOr(L, 2, length), length) + 1);
    return CallOriginal(L, s_originals.remove);
}

int CountedSort(lua_State* L) {
    const int64_t length = Length(L, 1);
    int64_t depth = 1;
    while ((int64_t(1) << depth) < length && depth < 62)
        ++depth;
    quSpendLuaWork(L, length * depth);
    return CallOriginal(L, s_originals.sort);
}

int CountedUnpack(lua_State* L) {
    quSpendLuaWork(L, Span(IntegerOr(L, 2, 1), IntegerOr(L, 3, Length(L, 1))));
    return CallOriginal(L, s_originals.unpack);
}

// table.maxn walks every key of the table, so it counts as it walks.
int CountedMaxn(lua_State* L) {
    luaL_checktype(L, 1, LUA_TTABLE);
    lua_Number greatest = 0;
    int64_t visited = 0;
    lua_pushnil(L);
    while (lua_next(L, 1) != 0) {
        lua_pop(L, 1);
        if (lua_type(L, -1) == LUA_TNUMBER) {
            const lua_Number key = lua_tonumber(L, -1);
            if (key > greatest) greatest = key;
        }
        if (++visited == 1024) {
            quSpendLuaWork(L, visited);
            visited = 0;
        }
    }
    quSpendLuaWork(L, visited);
    lua_pushnumber(L, greatest);
    return 1;
}

// A full collection (and a step, which may finish one) walks the whole heap.
int CountedCollectGarbage(lua_State* L) {
    const char* option = luaL_optstring(L, 1, "collect");
    if (std::string(option) == "collect" || std::string(option) == "step") {
        const int64_t kilobytes = lua_gc(L, LUA_GCCOUNT, 0);
        quSpendLuaWork(L, kilobytes * 1024 / static_cast<int64_t>(LUA_ALLOCATION_BYTES_PER_STEP));
    }
    return CallOriginal(L, s_originals.collectgarbage);
}

int GuardedSethook(lua_State* L) {
    if (InLimitedCall(L)) return luaL_error(L, "debug.sethook: the hook of a limited call cannot be changed");
    return CallOriginal(L, s_originals.sethook);
}

// A finalizer runs when the collector gets to it, with the hooks off: no limit would end it.
void RefuseFinalizer(lua_State* L, int metatable, const char* function) {
    if (!InLimitedCall(L) || lua_type(L, metatable) != LUA_TTABLE) return;
    lua_pushliteral(L, "__gc");
    lua_rawget(L, metatable);
    const bool finalizer = !lua_isnil(L, -1);
    lua_pop(L, 1);
    if (finalizer) luaL_error(L, "%s: a limited call cannot set a finalizer (__gc)", function);
}

int GuardedSetmetatable(lua_State* L) {
    RefuseFinalizer(L, 2, "setmetatable");
    return CallOriginal(L, s_originals.setmetatable);
}

int GuardedDebugSetmetatable(lua_State* L) {
    RefuseFinalizer(L, 2, "debug.setmetatable");
    return CallOriginal(L, s_originals.debugSetmetatable);
}

// Replaces table[name] (the table on top of the stack) by counted, keeping Lua's own function in
// original the first time. A field that holds no C function is left alone.
void Replace(lua_State* L, const char* name, lua_CFunction counted, lua_CFunction* original) {
    lua_getfield(L, -1, name);
    const lua_CFunction found = lua_tocfunction(L, -1);
    lua_pop(L, 1);
    if (found == nullptr) return;
    if (found != counted) {
        if (original != nullptr) *original = found;
    }
    lua_pushcfunction(L, counted);
    lua_setfield(L, -2, name);
}

} // namespace

void quOpenPatternFunctions(lua_State* L);

void quOpenCountedLibraries(lua_State* L) {
    lua_getglobal(L, "string");
    if (lua_istable(L, -1)) {
        Replace(L, "rep", CountedRep, &s_originals.rep);
        Replace(L, "byte", CountedByte, &s_originals.byte);
    }
    lua_pop(L, 1);
    quOpenPatternFunctions(L);
    lua_getglobal(L, "table");
    if (lua_istable(L, -1)) {
        Replace(L, "concat", CountedConcat, &s_originals.concat);
        Replace(L, "insert", CountedInsert, &s_originals.insert);
        Replace(L, "remove", CountedRemove, &s_originals.remove);
        Replace(L, "sort", CountedSort, &s_originals.sort);
        Replace(L, "unpack", CountedUnpack, &s_originals.unpack);
        Replace(L, "maxn", CountedMaxn, nullptr);
    }
    lua_pop(L, 1);
    lua_pushglobaltable(L);
    Replace(L, "unpack", CountedUnpack, &s_originals.unpack);
    Replace(L, "collectgarbage", CountedCollectGarbage, &s_originals.collectgarbage);
    Replace(L, "setmetatable", GuardedSetmetatable, &s_originals.setmetatable);
    lua_pop(L, 1);
    lua_getglobal(L, "debug");
    if (lua_istable(L, -1)) {
        Replace(L, "sethook", GuardedSethook, &s_originals.sethook);
        Replace(L, "setmetatable", GuardedDebugSetmetatable, &s_originals.debugSetmetatable);
    }
    lua_pop(L, 1);
}
