// Small writers of the interface's Lua tables, shared by the creature's record export
// (objcreature_luastats.cpp, objcreature_luaspells.cpp). Each sets a key of the table on top of
// the stack and leaves the stack as it found it.
#pragma once

#include <lua.hpp>

#include <cstdint>

#include "core/QuUtil.h"
#include "core/strcore.h"

namespace creaturelua {

// The string reference of no text.
inline constexpr uint32_t NO_REFERENCE = 0xFFFFFFFF;

inline void SetNumber(lua_State* L, const char* key, lua_Integer value) {
    lua_pushinteger(L, value);
    lua_setfield(L, -2, key);
}
// A string reference goes as its unsigned 32-bit value (0xFFFFFFFF arrives as 4294967295).
inline void SetReference(lua_State* L, const char* key, uint32_t reference) {
    lua_pushinteger(L, static_cast<lua_Integer>(reference));
    lua_setfield(L, -2, key);
}
inline void SetText(lua_State* L, const char* key, const CString& text) {
    lua_pushlstring(L, static_cast<const char*>(text), static_cast<size_t>(text.GetLength()));
    lua_setfield(L, -2, key);
}
inline void SetText(lua_State* L, const char* key, const char* text) {
    lua_pushstring(L, text != nullptr ? text : "");
    lua_setfield(L, -2, key);
}
inline void SetBoolean(lua_State* L, const char* key, bool value) {
    lua_pushboolean(L, value ? 1 : 0);
    lua_setfield(L, -2, key);
}

} // namespace creaturelua

// Writes one spell record into the table on top of the stack (pushes nothing). The name and
// description references go as signed 32-bit numbers.
void pushSpell(const char* icon, int32_t name, int32_t description, int32_t memorizedCount, int32_t castableCount,
               int32_t level, int32_t index, int32_t memorizedIndex, const CResRef& resref,
               const CResRef& masterResref);

// Writes { current, bam, strRef } under name into the table on top of the stack.
void setLuaStatusEffect(const char* name, const char* bam, uint32_t strRef, int32_t current);
