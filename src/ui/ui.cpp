#include "ui/ui.h"

#include <SDL.h>

#include <lua.hpp>

#include "app/Quorin.h"
#include "app/QuorinLua.h"
#include "core/QuDLC.h"
#include "core/QuDataTypes.h"
#include "core/QuDimm.h"
#include "core/QuIni.h"
#include "core/QuResText.h"
#include "core/QuUtil.h"

namespace {

const int TYPE_LUA = 1033;

const char* TextArgument(lua_State* L, int index) {
    const char* text = lua_isstring(L, index) ? lua_tostring(L, index) : nullptr;
    return text != nullptr ? text : "";
}

void ShowScriptError(const char* message) {
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, CQuorin::m_sGameName, message, nullptr);
}

} // namespace

void uiLoadFunctions() {
    lua_State* L = g_lua;
    if (L == nullptr) {
        return;
    }
    lua_register(L, "Quorin_GetSectionCallback", Quorin_GetSectionCallback);
    lua_register(L, "Vantorix_WriteINILine", Vantorix_WriteINILine);
    lua_register(L, "Vantorix_AddDLC", Vantorix_AddDLC);
    lua_register(L, "Vantorix_AddDLCContent", Vantorix_AddDLCContent);
}

void uiDoFile(const char* name) {
    lua_State* L = g_lua;
    if (L == nullptr || name == nullptr) {
        return;
    }
    CRes* res = dimmGetResObject(CResRef(name), TYPE_LUA, false);
    if (res == nullptr) {
        return;
    }
    const char* text = static_cast<const char*>(res->Demand());
    size_t length = res->m_nSize;
    // A text resource holds the unscrambled text; a plain object only its stored bytes.
    if (auto* resText = dynamic_cast<CResText*>(res); resText != nullptr && text != nullptr) {
        text = resText->m_text;
        length = static_cast<size_t>(resText->m_text.GetLength());
    }
    if (text != nullptr) {
        CString chunkName(va("%s.lua", name));
        if (quLoadLuaText(L, text, length, chunkName) != LUA_OK) {
            const char* message = lua_tostring(L, -1);
            SDL_Log("Err: %s", message != nullptr ? message : "(no message)");
            ShowScriptError(message != nullptr ? message : "");
        } else if (lua_pcall(L, 0, 0, 0) != LUA_OK) {
            const char* message = lua_tostring(L, -1);
            SDL_Log("Error [%s] in %s", message != nullptr ? message : "(no message)",
                    static_cast<const char*>(chunkName));
            ShowScriptError(message != nullptr ? message : "");
        }
    }
    dimmDump(res);
}

bool uiLoadMenu(CRes* res) {
    if (res == nullptr) {
        return false;
    }
    return res->Demand() != nullptr;
}

int Quorin_GetSectionCallback(lua_State* L) {
    quIniDeliverSectionEntry(L, 1, 2, 3);
    return 0;
}

int Vantorix_WriteINILine(lua_State* L) {
    quIniWriteLine(L, 1, 2);
    return 0;
}

int Vantorix_AddDLC(lua_State* L) {
    CDLC record;
    record.m_name = TextArgument(L, 1);
    record.m_text = TextArgument(L, 2);
    record.m_strref = quLuaToInt32(L, 3);
    record.m_value1 = quLuaToInt32(L, 4);
    record.m_altName1 = TextArgument(L, 5);
    record.m_value2 = quLuaToInt32(L, 6);
    record.m_altName2 = TextArgument(L, 7);
    DLCInsert(record);
    return 0;
}

int Vantorix_AddDLCContent(lua_State* L) {
    CDLC_Content record;
    record.m_name = TextArgument(L, 1);
    record.m_package = quLuaToInt32(L, 2);
    DLCInsertContent(record);
    return 0;
}
