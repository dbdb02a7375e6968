/*
 * Forwards the network code's notices to the application object and keeps the session list in Lua
 * tables. A forwarding method fetches App() once and, when that is null, does nothing or answers a
 * fixed default. The helpers that read or write a session entry share one pattern: PushSession
 * leaves exactly one entry on the Lua stack or nothing at all, the helper works on it with raw
 * access, then pops what remains, so the stack ends at the height it began with. Functions that
 * run Lua code use a protected call and log its error.
 */
#include "net/netcontext.h"

#include <SDL.h>
#include <lua.hpp>

#include "app/Quorin.h"
#include "app/QuorinLua.h"

lua_State* CNetContext::Lua() { return g_lua; }

CQuorin* CNetContext::App() { return g_pQuorin; }

uint32_t CNetContext::Ticks() { return CQuorin::m_pfnGetTicks(); }

void CNetContext::OnSessionOpen(CString& first, CString& leave, CString& third) {
    if (CQuorin* app = App()) app->OnMultiplayerSessionOpen(first, leave, third);
}

void CNetContext::OnSessionToClose() {
    if (CQuorin* app = App()) app->OnMultiplayerSessionToClose();
}

void CNetContext::OnSessionClose() {
    if (CQuorin* app = App()) app->OnMultiplayerSessionClose();
}

void CNetContext::OnPlayerJoin(int slot, const CString& name) {
    if (CQuorin* app = App()) app->OnMultiplayerPlayerJoin(slot, name);
}

void CNetContext::OnPlayerVisible(int id) {
    if (CQuorin* app = App()) app->OnMultiplayerPlayerVisible(id);
}

void CNetContext::OnPlayerLeave(int id, const CString& name) {
    if (CQuorin* app = App()) app->OnMultiplayerPlayerLeave(id, name);
}

bool CNetContext::MessageCallback(uint8_t* message, uint32_t size) {
    CQuorin* app = App();
    return app != nullptr && app->MessageCallback(message, size);
}

int CNetContext::PlayerLimit() {
    const CQuorin* app = App();
    return app != nullptr ? app->m_nMaxPlayers : 6;
}

void CNetContext::SetSessionPassword(const CString& password) {
    if (CQuorin* app = App()) app->m_sSessionPassword = password;
}

bool CNetContext::LoopbackOnly() {
    const CQuorin* app = App();
    return app != nullptr && app->m_bAutomation != 0;
}

// Built on the first call and kept until the program ends, so the reference stays valid for
// callers that store it.
CNetContext& CNetContext::Default() {
    static CNetContext context;
    return context;
}

namespace {

// Pushes mp_sessions[session] and answers true when it is a table; otherwise the stack is
// left as it was.
bool PushSession(lua_State* L, int session) {
    if (L == nullptr) return false;
    lua_getglobal(L, "mp_sessions");
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        return false;
    }
    // An index without an entry pushes nil, which the table test below turns into false;
    // mp_sessions itself is taken from under the entry so that only one value is left to pop.
    lua_rawgeti(L, -1, session);
    lua_remove(L, -2);
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        return false;
    }
    return true;
}

// Pushes the field of the entry on top (raw, so no metamethod runs) and removes the entry.
void PushField(lua_State* L, const char* field) {
    lua_pushstring(L, field);
    lua_rawget(L, -2);
    lua_remove(L, -2);
}

} // namespace

bool netSessionExists(lua_State* L, int session) {
    if (!PushSession(L, session)) return false;
    lua_pop(L, 1);
    return true;
}

bool netSessionString(lua_State* L, int session, const char* field, std::string& out) {
    if (!PushSession(L, session)) return false;
    PushField(L, field);
    // lua_type is compared instead of using lua_isstring, which also accepts numbers;
    // lua_tolstring would then turn the number into a string.
    const bool ok = lua_type(L, -1) == LUA_TSTRING;
    if (ok) {
        size_t length = 0;
        const char* text = lua_tolstring(L, -1, &length);
        // The copy has to be made before the pop, because Lua may free the text once it is off the
        // stack. The explicit length keeps embedded zero bytes.
        out.assign(text, length);
    }
    lua_pop(L, 1);
    return ok;
}

bool netSessionNumber(lua_State* L, int session, const char* field, double& out) {
    if (!PushSession(L, session)) return false;
    PushField(L, field);
    const bool ok = lua_type(L, -1) == LUA_TNUMBER;
    if (ok) out = lua_tonumber(L, -1);
    lua_pop(L, 1);
    return ok;
}

int netSessionInt(lua_State* L, int session, const char* field) {
    double value = 0;
    // The range test is written so that NaN fails it too; converting a double outside int is
    // undefined. 3.9 gives 3, and 2147483648 gives 0.
    if (!netSessionNumber(L, session, field, value) || !(value > -2147483648.0 && value < 2147483648.0)) return 0;
    return static_cast<int>(value);
}

void netSessionSetString(lua_State* L, int session, const char* field, const char* value, size_t length) {
    if (!PushSession(L, session)) return;
    lua_pushstring(L, field);
    lua_pushlstring(L, value, length);
    // The stack holds entry, key, value, so the entry is at -3. The raw set pops key and value,
    // leaving the entry for the last pop.
    lua_rawset(L, -3);
    lua_pop(L, 1);
}

void netSessionSetNumber(lua_State* L, int session, const char* field, double value) {
    if (!PushSession(L, session)) return;
    lua_pushstring(L, field);
    lua_pushnumber(L, value);
    lua_rawset(L, -3);
    lua_pop(L, 1);
}

void netSessionCreate(lua_State* L, int session) {
    if (L == nullptr) return;
    lua_getglobal(L, "mp_sessions");
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        lua_newtable(L);
        // lua_setglobal pops what it stores; the duplicate keeps the new table on the stack for
        // the store below.
        lua_pushvalue(L, -1);
        lua_setglobal(L, "mp_sessions");
    }
    lua_newtable(L);
    lua_rawseti(L, -2, session);
    lua_pop(L, 1);
}

void netResetSessionTables(lua_State* L) {
    if (L == nullptr) return;
    lua_newtable(L);
    lua_setglobal(L, "mp_sessions");
    lua_newtable(L);
    lua_setglobal(L, "mp_sessions_jid");
}

int netSessionCount(lua_State* L) {
    if (L == nullptr) return 0;
    lua_getglobal(L, "length");
    lua_getglobal(L, "mp_sessions");
    // The call consumes the function and its argument and leaves one value either way, the result
    // or the error, so each path pops once. A missing length function also ends here as an error.
    if (lua_pcall(L, 1, 1, 0) != LUA_OK) {
        const char* message = lua_tostring(L, -1);
        SDL_Log("Error [%s]", message != nullptr ? message : "(no message)");
        lua_pop(L, 1);
        return 0;
    }
    int isNumber = 0;
    const lua_Number count = lua_tonumberx(L, -1, &isNumber);
    lua_pop(L, 1);
    // A fraction is cut, so 2.7 gives 2; a negative count, NaN, or a million and above gives 0.
    return isNumber && count >= 0 && count < 1e6 ? static_cast<int>(count) : 0;
}

void netCallSlotFunction(lua_State* L, const char* name, int slot) {
    if (L == nullptr) return;
    lua_getglobal(L, name);
    lua_pushinteger(L, slot);
    lua_pushboolean(L, 0);
    if (lua_pcall(L, 2, 0, 0) != LUA_OK) {
        const char* message = lua_tostring(L, -1);
        SDL_Log("Error [%s]", message != nullptr ? message : "(no message)");
        lua_pop(L, 1);
    }
}
