// What the store screen's sources share: the session role, the message queue, the customer's
// party slot and the small Lua writers of the table "store". Not for use outside the store
// screen.
#pragma once

#include <cstdint>
#include <cstdlib>

#include <lua.hpp>

#include "app/QuorinLua.h"
#include "app/ckorvanquorin.h"
#include "core/strcore.h"
#include "game/vangame.h"
#include "net/QuNetwork.h"
#include "net/cmessage.h"

namespace store_screen {

enum class CRole { SINGLE, HOST, CLIENT };

inline CRole Role() {
    if (g_pKorvanQuorin == nullptr || g_pKorvanQuorin->m_cNetwork.m_bSessionOpen != 1) return CRole::SINGLE;
    return g_pKorvanQuorin->m_cNetwork.m_bHosting == 1 ? CRole::HOST : CRole::CLIENT;
}

inline bool Multiplayer() { return Role() != CRole::SINGLE; }

inline CVanGame* Game() { return g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->m_pObjectGame : nullptr; }

inline void Post(CMessage* message) {
    if (g_pKorvanQuorin != nullptr)
        g_pKorvanQuorin->m_cMessageHandler.AddMessage(message, 0);
    else
        delete message;
}

// Runs a chunk of the interface's Lua; the stack is left as it was.
inline void RunChunk(const char* chunk) {
    if (g_lua == nullptr) return;
    const int top = lua_gettop(g_lua);
    if (luaL_loadstring(g_lua, chunk) == LUA_OK) lua_pcall(g_lua, 0, 0, 0);
    lua_settop(g_lua, top);
}

inline void PopupInfo(int strref) {
    CString chunk;
    chunk.Format("popupInfo(%d)", strref);
    RunChunk(chunk);
}

// Pushes the table "store" (made when missing); false without Lua.
inline bool PushStoreTable() {
    if (g_lua == nullptr) return false;
    lua_getglobal(g_lua, "store");
    if (!lua_istable(g_lua, -1)) {
        lua_pop(g_lua, 1);
        lua_newtable(g_lua);
        lua_pushvalue(g_lua, -1);
        lua_setglobal(g_lua, "store");
    }
    return true;
}

inline void SetStoreText(const char* field, const CString& text) {
    if (!PushStoreTable()) return;
    lua_pushlstring(g_lua, static_cast<const char*>(text), static_cast<size_t>(text.GetLength()));
    lua_setfield(g_lua, -2, field);
    lua_pop(g_lua, 1);
}

inline void SetStoreNumber(const char* field, lua_Number value) {
    if (!PushStoreTable()) return;
    lua_pushnumber(g_lua, value);
    lua_setfield(g_lua, -2, field);
    lua_pop(g_lua, 1);
}

// store[field] as text; empty when it is nil or no text.
inline CString GetStoreText(const char* field) {
    CString text;
    if (!PushStoreTable()) return text;
    lua_getfield(g_lua, -1, field);
    if (lua_type(g_lua, -1) == LUA_TSTRING) text = lua_tostring(g_lua, -1);
    lua_pop(g_lua, 2);
    return text;
}

// Field setters on the table at the top of the stack.
inline void Field(const char* name, lua_Number value) {
    lua_pushnumber(g_lua, value);
    lua_setfield(g_lua, -2, name);
}
inline void Field(const char* name, const char* text) {
    lua_pushstring(g_lua, text);
    lua_setfield(g_lua, -2, name);
}

// A Lua global read as a base-10 whole number, held to 0 .. 0xFFFFFFFF; 0 when it is none.
inline uint32_t GlobalAmount(const char* name) {
    if (g_lua == nullptr) return 0;
    lua_getglobal(g_lua, name);
    lua_Number value = 0;
    if (lua_type(g_lua, -1) == LUA_TNUMBER) {
        value = lua_tonumber(g_lua, -1);
    } else if (lua_type(g_lua, -1) == LUA_TSTRING) {
        char* end = nullptr;
        value = static_cast<lua_Number>(std::strtoll(lua_tostring(g_lua, -1), &end, 10));
    }
    lua_pop(g_lua, 1);
    if (!(value >= 1)) return 0;
    if (value >= 4294967295.0) return 0xFFFFFFFFu;
    return static_cast<uint32_t>(value);
}

inline void SetGlobalAmount(const char* name, uint32_t amount) {
    if (g_lua == nullptr) return;
    CString text;
    text.Format("%u", amount);
    lua_pushstring(g_lua, static_cast<const char*>(text));
    lua_setglobal(g_lua, name);
}

} // namespace store_screen
