#include "ui/ui.h"

#include <SDL.h>

#include <lua.hpp>

#include "app/Quorin.h"
#include "app/QuorinLua.h"
#include "app/ckorvanquorin.h"
#include "core/QuDLC.h"
#include "core/QuDataTypes.h"
#include "core/QuDimm.h"
#include "core/QuIni.h"
#include "core/QuResText.h"
#include "core/QuUtil.h"
#include "screens/vanscreenmultiplayer.h"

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
    lua_register(L, "Vantorix_SetOverlay", Vantorix_SetOverlay);
    lua_register(L, "Vantorix_ShutdownGame", Vantorix_ShutdownGame);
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

// No menu is defined until the menu language arrives: the stack stays empty, so every
// name below is one of no defined menu.

int Vantorix_SetOverlay(lua_State* L) {
    if (!lua_isnoneornil(L, 1)) {
        SDL_Log("Vantorix_SetOverlay: no menu named %s", TextArgument(L, 1));
    }
    return 0;
}

int Vantorix_ShutdownGame(lua_State* /*L*/) {
    CKorvanQuorin* application = g_pKorvanQuorin;
    if (application == nullptr) {
        SDL_Log("Vantorix_ShutdownGame: there is no game to shut down");
        return 0;
    }
    if (application->IsMultiplayer() && application->m_pEngineMultiPlayer != nullptr) {
        application->m_pEngineMultiPlayer->Logout("Shutdown UI");
    }
    application->CKorvanQuorin::ShutDown(-1, nullptr, nullptr);
    return 0;
}

bool uiEventMenuStack(SDL_Event* /*event*/, const SDL_Rect* /*rect*/) { return false; }

void uiDrawMenuStack() {}

uiMenu* uiGetOverlayMenu() { return nullptr; }

void uiPush(const char* name) { SDL_Log("uiPush: no menu named %s", name != nullptr ? name : "(null)"); }

void uiPop(const char* name) { SDL_Log("uiPop: menu %s is not on the stack", name != nullptr ? name : "(null)"); }

bool uiIsMenuOnStack(const CString& /*name*/) { return false; }
