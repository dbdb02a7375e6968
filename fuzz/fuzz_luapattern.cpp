// Any bytes as a subject and a Lua pattern for string.find, match, gmatch or gsub: the game's
// counted pattern functions must answer exactly as Lua's own (the same values, the same error
// message) whenever they finish within a limited call's steps, and stop there otherwise.
//
// The first byte picks the function and its extra argument, the second where the rest splits into
// pattern and subject.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include <lua.hpp>

#include "app/QuorinLua.h"

namespace {

constexpr int INSTRUCTION_LIMIT = 20000;

const char* const ANSWER = "function answer(f, subject, pattern, extra)\n"
                           "  local r = table.pack(pcall(f, subject, pattern, extra))\n"
                           "  local parts = {}\n"
                           "  for i = 1, r.n do parts[#parts + 1] = type(r[i]) .. ':' .. tostring(r[i]) end\n"
                           "  return table.concat(parts, ' ')\n"
                           "end\n"
                           "calls = {\n"
                           "  function(s, p, n) return string.find(s, p, n) end,\n"
                           "  function(s, p, n) return string.find(s, p, n, true) end,\n"
                           "  function(s, p, n) return string.match(s, p, n) end,\n"
                           "  function(s, p, n) return string.gsub(s, p, '<%0>', n) end,\n"
                           "  function(s, p) return string.gsub(s, p, function(c) return #c end) end,\n"
                           "  function(s, p) local t = {} for a, b in string.gmatch(s, p) do\n"
                           "    t[#t + 1] = tostring(a) .. '/' .. tostring(b) if #t > 100 then break end end\n"
                           "    return table.concat(t, ',') end,\n"
                           "}\n";

lua_State* NewState(bool counted) {
    lua_State* L = counted ? quNewLuaState() : luaL_newstate();
    if (L == nullptr) std::abort();
    if (counted) {
        bootstrapLuaState(L);
    } else {
        luaL_openlibs(L);
    }
    if (luaL_dostring(L, ANSWER) != LUA_OK) std::abort();
    return L;
}

// What call gives in L, or null when a limit stopped it.
bool Answer(lua_State* L, bool limited, int call, const std::string& subject, const std::string& pattern, int extra,
            std::string& answer) {
    lua_getglobal(L, "answer");
    lua_getglobal(L, "calls");
    lua_rawgeti(L, -1, call);
    lua_remove(L, -2);
    lua_pushlstring(L, subject.data(), subject.size());
    lua_pushlstring(L, pattern.data(), pattern.size());
    lua_pushinteger(L, extra);
    const int status = limited ? quPCallLimited(L, 4, 1, "pattern", INSTRUCTION_LIMIT) : lua_pcall(L, 4, 1, 0);
    if (status != LUA_OK) {
        lua_pop(L, 1);
        if (!limited || quLastLimitStop() == CLuaLimitStop::NONE) std::abort();
        return false;
    }
    size_t length = 0;
    const char* text = lua_tolstring(L, -1, &length);
    answer.assign(text != nullptr ? text : "", length);
    lua_pop(L, 1);
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    static lua_State* const counted = NewState(true);
    static lua_State* const reference = NewState(false);
    const int call = 1 + data[0] % 6;
    const int extra = static_cast<int>(data[0] / 6) - 20;
    const size_t rest = size - 2;
    const size_t patternLength = rest == 0 ? 0 : data[1] % (rest + 1);
    const std::string pattern(reinterpret_cast<const char*>(data) + 2, patternLength);
    const std::string subject(reinterpret_cast<const char*>(data) + 2 + patternLength, rest - patternLength);

    std::string ours;
    std::string theirs;
    // Lua's own matcher takes the very steps the counted one took: it ends as soon.
    if (Answer(counted, true, call, subject, pattern, extra, ours)) {
        Answer(reference, false, call, subject, pattern, extra, theirs);
        if (ours != theirs) std::abort();
    }
    lua_gc(counted, LUA_GCCOLLECT, 0);
    lua_gc(reference, LUA_GCCOLLECT, 0);
    return 0;
}
