#include "ui/ui.h"

#include <SDL.h>
#include <strings.h>

#include <cstring>
#include <memory>
#include <vector>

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

// The defined menus (owned), the stack (bottom first) and the overlay; the stack and the
// overlay point into the definitions.
struct MenuSystem {
    std::vector<std::unique_ptr<uiMenu>> menus;
    std::vector<uiMenu*> stack;
    uiMenu* overlay = nullptr;
};

MenuSystem& Menus() {
    // Never destroyed: menus may be asked for while the program ends.
    static MenuSystem* system = new MenuSystem();
    return *system;
}

uiMenu* FindMenu(const char* name) {
    if (name == nullptr) return nullptr;
    for (const std::unique_ptr<uiMenu>& menu : Menus().menus) {
        if (strcasecmp(menu->m_name, name) == 0) return menu.get();
    }
    return nullptr;
}

// Index of the menu of that name on the stack, -1 when it is not there.
int StackIndex(const char* name) {
    const std::vector<uiMenu*>& stack = Menus().stack;
    for (size_t i = stack.size(); i-- > 0;) {
        if (strcasecmp(stack[i]->m_name, name) == 0) return static_cast<int>(i);
    }
    return -1;
}

void RunMenuChunk(const uiMenu& menu, const CString& chunk) {
    lua_State* L = g_lua;
    if (L == nullptr || chunk.IsEmpty()) return;
    if (quLoadLuaText(L, chunk, static_cast<size_t>(chunk.GetLength()), menu.m_name) != LUA_OK ||
        lua_pcall(L, 0, 0, 0) != LUA_OK) {
        const char* message = lua_tostring(L, -1);
        SDL_Log("Error [%s] in %s", message != nullptr ? message : "(no message)",
                static_cast<const char*>(menu.m_name));
        lua_pop(L, 1);
    }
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

int Vantorix_SetOverlay(lua_State* L) {
    if (lua_isnoneornil(L, 1)) {
        Menus().overlay = nullptr;
        return 0;
    }
    uiMenu* menu = FindMenu(TextArgument(L, 1));
    if (menu == nullptr) {
        SDL_Log("Vantorix_SetOverlay: no menu named %s", TextArgument(L, 1));
        return 0;
    }
    Menus().overlay = menu;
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

bool uiEventMenuStack(SDL_Event* event, const SDL_Rect* /*rect*/) {
    if (event == nullptr) return false;
    if (event->type == SDL_APP_SHOW_GAME_MESSAGE) {
        // A message of the platform (a Steam notice): the interface scripts show it.
        const int code = event->user.code;
        SDL_Log("code = %d", code);
        if (g_lua != nullptr && luaL_dostring(g_lua, va("initMessageBox(%d)", code)) != LUA_OK) {
            const char* message = lua_tostring(g_lua, -1);
            SDL_Log("Err: %s", message != nullptr ? message : "(no message)");
            lua_pop(g_lua, 1);
        }
        return true;
    }
    return false;
}

void uiDrawMenuStack() {}

uiMenu* uiGetOverlayMenu() { return Menus().overlay; }

uiMenu* uiAddMenu(const char* name) {
    if (name == nullptr || name[0] == '\0') return nullptr;
    if (uiMenu* existing = FindMenu(name)) return existing;
    Menus().menus.push_back(std::make_unique<uiMenu>());
    uiMenu* menu = Menus().menus.back().get();
    menu->m_name = name;
    return menu;
}

void uiClearMenus() {
    MenuSystem& menus = Menus();
    menus.stack.clear();
    menus.overlay = nullptr;
    menus.menus.clear();
}

void uiPush(const char* name) {
    uiMenu* menu = FindMenu(name);
    if (menu == nullptr) {
        SDL_Log("uiPush: no menu named %s", name != nullptr ? name : "(null)");
        return;
    }
    if (StackIndex(menu->m_name) >= 0) return;
    Menus().stack.push_back(menu);
    RunMenuChunk(*menu, menu->m_onOpen);
}

void uiPop(const char* name) {
    const int index = name != nullptr ? StackIndex(name) : -1;
    if (index < 0) {
        SDL_Log("uiPop: menu %s is not on the stack", name != nullptr ? name : "(null)");
        return;
    }
    std::vector<uiMenu*>& stack = Menus().stack;
    uiMenu* menu = stack[static_cast<size_t>(index)];
    stack.erase(stack.begin() + index);
    RunMenuChunk(*menu, menu->m_onClose);
}

bool uiIsMenuOnStack(const CString& name) { return StackIndex(name) >= 0; }
