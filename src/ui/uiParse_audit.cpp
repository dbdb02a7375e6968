// The audits of a loaded menu text: the engine calls its Lua makes on bound objects, and the
// menus, Lua functions and text keys it names that the loaded menus and the Lua state lack.
// Nothing of the text runs; each finding is logged once.
#include "ui/uiParse.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <iterator>
#include <string>
#include <vector>

#include <lua.hpp>

#include "app/QuorinLua.h"
#include "ui/uiLuaWords.h"
#include "ui/uiMenu.h"
#include "ui/uiParsePrivate.h"

namespace {

// Lua: (global, name) -> true when the global's bound object answers name, false when it does not,
// nil when the global holds no bound object (a userdata with a metatable).
int BoundNameLookup(lua_State* L) {
    lua_getglobal(L, lua_tostring(L, 1));
    if (lua_type(L, -1) != LUA_TUSERDATA || !lua_getmetatable(L, -1)) {
        lua_pushnil(L);
        return 1;
    }
    lua_pop(L, 1);
    lua_getfield(L, -1, lua_tostring(L, 2));
    lua_pushboolean(L, !lua_isnil(L, -1));
    return 1;
}

} // namespace

int uiAuditEngineCalls(const char* text, int length) {
    lua_State* L = g_lua;
    if (L == nullptr || text == nullptr || length <= 0) return 0;
    const int top = lua_gettop(L);
    std::vector<std::string> seen;
    int checked = 0;
    int unbound = 0;
    for (int i = 0; i < length;) {
        if (!uiLuaIsNameChar(text[i]) || std::isdigit(static_cast<unsigned char>(text[i])) != 0 ||
            (i > 0 && uiLuaIsNameChar(text[i - 1]))) {
            ++i;
            continue;
        }
        const int objectStart = i;
        while (i < length && uiLuaIsNameChar(text[i]))
            ++i;
        if (i >= length || text[i] != ':') continue;
        const int nameStart = i + 1;
        int nameEnd = nameStart;
        while (nameEnd < length && uiLuaIsNameChar(text[nameEnd]))
            ++nameEnd;
        int open = nameEnd;
        while (open < length && (text[open] == ' ' || text[open] == '\t'))
            ++open;
        if (nameEnd == nameStart || open >= length || text[open] != '(') continue;
        const std::string object(text + objectStart, static_cast<size_t>(i - objectStart));
        const std::string name(text + nameStart, static_cast<size_t>(nameEnd - nameStart));
        i = nameEnd;
        const std::string call = object + ":" + name;
        if (std::find(seen.begin(), seen.end(), call) != seen.end()) continue;
        seen.push_back(call);
        lua_pushcfunction(L, BoundNameLookup);
        lua_pushstring(L, object.c_str());
        lua_pushstring(L, name.c_str());
        if (lua_pcall(L, 2, 1, 0) == LUA_OK && lua_isboolean(L, -1)) {
            ++checked;
            if (lua_toboolean(L, -1) == 0) {
                ++unbound;
                SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "Menu calls an unbound engine function: %s", call.c_str());
            }
        }
        lua_settop(L, top);
    }
    if (checked > 0) SDL_Log("Menu engine calls checked: %d names, %d unbound", checked, unbound);
    return unbound;
}

namespace {

// The text without its comments: from "--" outside a quoted string to the line's end, as the
// menu language and Lua both read them. Lines keep their places.
std::string WithoutComments(const char* text, int length) {
    std::string out(text, static_cast<size_t>(length));
    char quote = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        const char c = out[i];
        if (c == '\n') {
            quote = 0;
        } else if (quote == 0 && c == '-' && i + 1 < out.size() && out[i + 1] == '-') {
            while (i < out.size() && out[i] != '\n')
                out[i++] = ' ';
            --i;
        } else if (c == '"' || c == '\'' || c == '`') {
            // A single-quoted Lua string inside a double-quoted attribute stays inside it.
            if (quote == 0)
                quote = c;
            else if (quote == c)
                quote = 0;
        }
    }
    return out;
}

int LineAt(const std::string& text, size_t offset) {
    return 1 + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(offset), '\n'));
}

} // namespace

int uiAuditMenuNames(const char* text, int length, const char* file) {
    lua_State* L = g_lua;
    if (text == nullptr || length <= 0) return 0;
    const std::string source = WithoutComments(text, length);
    const char* where = file != nullptr ? file : "menu text";
    int missing = 0;
    std::vector<std::string> reported;
    auto once = [&reported](const std::string& what) {
        if (std::find(reported.begin(), reported.end(), what) != reported.end()) return false;
        reported.push_back(what);
        return true;
    };

    // Menus the text's Lua pushes or shows as the overlay, by a name written out.
    static const char* const PUSHERS[] = {"Vantorix_PushMenu", "Vantorix_SetOverlay", "Vantorix_SetOverlayMenu"};
    for (const char* pusher : PUSHERS) {
        const std::string call = std::string(pusher) + "(";
        for (size_t at = source.find(call); at != std::string::npos; at = source.find(call, at + 1)) {
            size_t open = at + call.size();
            while (open < source.size() && (source[open] == ' ' || source[open] == '\t'))
                ++open;
            if (open >= source.size() || (source[open] != '\'' && source[open] != '"')) continue;
            const size_t close = source.find(source[open], open + 1);
            if (close == std::string::npos) continue;
            const std::string name = source.substr(open + 1, close - open - 1);
            if (findMenu(name.c_str(), 0, 0) != nullptr || !once("menu " + name)) continue;
            SDL_Log("%s:%d: no menu named %s", where, LineAt(source, at), name.c_str());
            ++missing;
        }
    }
    if (L == nullptr) return missing;

    // Global functions the text's Lua calls. Names the text makes local or takes as parameters are
    // its own, and a name after "." or ":" belongs to a table or an object.
    std::vector<std::string> own;
    auto word = [&source](size_t& i) {
        const size_t start = i;
        while (i < source.size() && uiLuaIsNameChar(source[i]))
            ++i;
        return source.substr(start, i - start);
    };
    for (size_t at = source.find("local"); at != std::string::npos; at = source.find("local", at + 1)) {
        size_t i = at + 5;
        if (at > 0 && uiLuaIsNameChar(source[at - 1])) continue;
        while (i < source.size() && source[i] == ' ')
            ++i;
        std::string name = word(i);
        if (name == "function") {
            while (i < source.size() && source[i] == ' ')
                ++i;
            name = word(i);
        }
        if (!name.empty()) own.push_back(name);
    }
    for (size_t at = source.find("function"); at != std::string::npos; at = source.find("function", at + 1)) {
        const size_t open = source.find('(', at);
        const size_t close = open != std::string::npos ? source.find(')', open) : std::string::npos;
        if (close == std::string::npos) break;
        for (size_t i = open + 1; i < close;) {
            if (uiLuaIsNameChar(source[i]))
                own.push_back(word(i));
            else
                ++i;
        }
    }
    // A call the text guards with a test of the name ("if X ~= nil then X() end") may find
    // nothing there: the automation's natives, a function another file may define.
    for (const char* test : {" == nil", " ~= nil", "==nil", "~=nil"}) {
        for (size_t at = source.find(test); at != std::string::npos; at = source.find(test, at + 1)) {
            size_t start = at;
            while (start > 0 && uiLuaIsNameChar(source[start - 1]))
                --start;
            if (start < at) own.push_back(source.substr(start, at - start));
        }
    }
    const int top = lua_gettop(L);
    for (size_t i = 0; i < source.size();) {
        if (!uiLuaIsNameChar(source[i]) || std::isdigit(static_cast<unsigned char>(source[i])) != 0) {
            ++i;
            continue;
        }
        const size_t start = i;
        const std::string name = word(i);
        // A call as menus write it, the name against its parenthesis: "Press (Enter)" in a text
        // is no call.
        if (i >= source.size() || source[i] != '(') continue;
        size_t before = start;
        while (before > 0 && (source[before - 1] == ' ' || source[before - 1] == '\t'))
            --before;
        const char previous = before > 0 ? source[before - 1] : '\n';
        if (previous == '.' || previous == ':') continue;
        // "function name(": a definition, not a call.
        if (before >= 8 && source.compare(before - 8, 8, "function") == 0) continue;
        if (uiLuaIsKeyword(name) || std::find(own.begin(), own.end(), name) != own.end()) continue;
        lua_getglobal(L, name.c_str());
        const bool callable = lua_isfunction(L, -1) || lua_istable(L, -1) || lua_isuserdata(L, -1);
        lua_settop(L, top);
        if (callable || !once("function " + name)) continue;
        SDL_Log("%s:%d: no Lua function %s", where, LineAt(source, start), name.c_str());
        ++missing;
    }

    // Text keys the text's Lua translates by a key written out (a label's or tooltip's
    // getUiString('KEY')): translated as they are drawn, so an entry anywhere in the text counts.
    lua_getglobal(L, "getUiString");
    const bool translates = lua_isfunction(L, -1);
    lua_settop(L, top);
    const std::string translate = "getUiString(";
    for (size_t at = translates ? source.find(translate) : std::string::npos; at != std::string::npos;
         at = source.find(translate, at + 1)) {
        if (at > 0 && (uiLuaIsNameChar(source[at - 1]) || source[at - 1] == '.' || source[at - 1] == ':')) continue;
        size_t open = at + translate.size();
        while (open < source.size() && (source[open] == ' ' || source[open] == '\t'))
            ++open;
        if (open >= source.size() || (source[open] != '\'' && source[open] != '"')) continue;
        const size_t close = source.find(source[open], open + 1);
        if (close == std::string::npos) continue;
        // The whole argument: a key the Lua puts together ('PREFIX_' .. name) is not written out.
        size_t after = close + 1;
        while (after < source.size() && (source[after] == ' ' || source[after] == '\t'))
            ++after;
        if (after >= source.size() || source[after] != ')') continue;
        const std::string key = source.substr(open + 1, close - open - 1);
        if (key.empty() || key.find('\n') != std::string::npos) continue;
        if (uiParseCallTextFunction("getUiString", key.c_str()) != key || !once("key " + key)) continue;
        // The key a text names directly was reported as the text was read.
        if (uiParseKeyReportedThisLoad(key)) continue;
        SDL_Log("%s:%d: text key %s has no text", where, LineAt(source, at), key.c_str());
        ++missing;
    }
    return missing;
}
