#include "ui/uiLua.h"

#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include <lua.hpp>

#include "app/Quorin.h"
#include "app/QuorinLua.h"
#include "app/ckorvanengine.h"
#include "app/ckorvanquorin.h"
#include "core/QuDLC.h"
#include "core/QuDimm.h"
#include "core/QuIni.h"
#include "core/QuUtil.h"
#include "core/list_s.h"
#include "game/vangame.h"
#include "screens/vanscreenmultiplayer.h"
#include "ui/ui.h"
#include "ui/uiMenu.h"
#include "video/QuVideo.h"

namespace {

// A text argument: a string, or a number as its text; "" for anything else.
const char* TextArgument(lua_State* L, int index) {
    const char* text = lua_isstring(L, index) ? lua_tostring(L, index) : nullptr;
    return text != nullptr ? text : "";
}

// A number argument cut toward zero to 64 bits (0 for a non-number), for values beyond int.
long long WideArgument(lua_State* L, int index) {
    if (!lua_isnumber(L, index)) return 0;
    const lua_Number number = lua_tonumber(L, index);
    if (number != number) return 0;
    if (number >= 9.2e18) return INT64_MAX;
    if (number <= -9.2e18) return INT64_MIN;
    return static_cast<long long>(number);
}

CVanGame* Game() { return g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->m_pObjectGame : nullptr; }

// Shows the menu of the name given (or none for nil) through change, as the overlay and
// background natives do.
int ChangeMenu(lua_State* L, void (*change)(uiMenu*), void (*remove)(uiMenu*), const char* native) {
    if (lua_isnoneornil(L, 1)) {
        remove(nullptr);
        return 0;
    }
    const char* name = TextArgument(L, 1);
    uiMenu* menu = findMenu(name, 0, 0);
    if (menu == nullptr) SDL_Log("%s: no menu named %s", native, name);
    change(menu);
    return 0;
}

} // namespace

void uiLoadFunctions() {
    lua_State* L = g_lua;
    if (L == nullptr) return;
    static const luaL_Reg FUNCTIONS[] = {
        {"Vantorix_FetchString", Vantorix_FetchString},
        {"Vantorix_GetClockTicks", Vantorix_GetClockTicks},
        {"Vantorix_GetFrameCounter", Vantorix_GetFrameCounter},
        {"Vantorix_SetBackground", Vantorix_SetBackground},
        {"Vantorix_SetOverlay", Vantorix_SetOverlay},
        {"Vantorix_SetLanguage", Vantorix_SetLanguage},
        {"Vantorix_GetINIValue", Vantorix_GetINIValue},
        {"Vantorix_GetINIString", Vantorix_GetINIString},
        {"Vantorix_SetKey", Vantorix_SetKey},
        {"Vantorix_SetINIValue", Vantorix_SetINIValue},
        {"Vantorix_RemoveINIEntry", Vantorix_RemoveINIEntry},
        {"Vantorix_Log", Vantorix_Log},
        {"Vantorix_AddDLC", Vantorix_AddDLC},
        {"Vantorix_AddDLCContent", Vantorix_AddDLCContent},
        {"Vantorix_WriteINILine", Vantorix_WriteINILine},
        {"Vantorix_ShutdownGame", Vantorix_ShutdownGame},
        {"Vantorix_GetFilesOfType", Vantorix_GetFilesOfType},
        {"Vantorix_GetFileExists", Vantorix_GetFileExists},
        {"Vantorix_GetFileExistsInZip", Vantorix_GetFileExistsInZip},
        {"Vantorix_ChangeOption", Vantorix_ChangeOption},
        {"Vantorix_GetOption", Vantorix_GetOption},
        {"Vantorix_GetScreenSize", Vantorix_GetScreenSize},
        {"Vantorix_IsMenuOnStack", Vantorix_IsMenuOnStack},
        {"Vantorix_RandomNumber", Vantorix_RandomNumber},
        {"Vantorix_SetToken", Vantorix_SetToken},
        {"Vantorix_SetScreenSize", Vantorix_SetScreenSize},
        {"Quorin_GetSectionCallback", Quorin_GetSectionCallback},
    };
    for (const luaL_Reg& function : FUNCTIONS)
        lua_register(L, function.name, function.func);
}

// --- Menus ------------------------------------------------------------------------------------

int Vantorix_SetOverlay(lua_State* L) {
    return ChangeMenu(L, uiChangeOverlayMenu, uiSetOverlayMenu, "Vantorix_SetOverlay");
}

int Vantorix_SetBackground(lua_State* L) {
    return ChangeMenu(L, uiChangeBackgroundMenu, uiSetBackgroundMenu, "Vantorix_SetBackground");
}

int Vantorix_IsMenuOnStack(lua_State* L) {
    if (uiIsMenuOnStack(CString(TextArgument(L, 1))) != 0) {
        lua_pushinteger(L, 1);
    } else {
        lua_pushnil(L);
    }
    return 1;
}

// --- Text and strings --------------------------------------------------------------------------

int Vantorix_FetchString(lua_State* L) {
    const unsigned int strref = static_cast<unsigned int>(WideArgument(L, 1));
    CString text = g_pKorvanQuorin != nullptr ? CKorvanEngine::FetchString(strref) : CString();
    if (quLuaToInt32(L, 2) != 0) text.MakeUpperUTF8();
    lua_pushlstring(L, text, static_cast<size_t>(text.GetLength()));
    return 1;
}

int Vantorix_SetToken(lua_State* L) {
    if (g_pKorvanQuorin == nullptr) return 0;
    g_pKorvanQuorin->m_cTlkTable.m_tokens.SetAt(TextArgument(L, 1), TextArgument(L, 2));
    return 0;
}

int Vantorix_SetLanguage(lua_State* L) {
    const std::string code = TextArgument(L, 1);
    const int subtitles = quLuaToInt32(L, 2);
    // Only a language start-up found installed: the code becomes a folder of every path.
    if (!dimmIsLanguageInstalled(code.c_str())) {
        SDL_Log("Vantorix_SetLanguage: %s is not an installed language", code.c_str());
        return 0;
    }
    CKorvanQuorin* application = g_pKorvanQuorin;
    CVanGame* game = Game();
    if (application != nullptr && game != nullptr) {
        KVWritePrivateProfileString("FontZoom", application->GetFontZoomOptionName(),
                                    va("%d", static_cast<int>(game->m_options.m_nFontZoom)));
    }
    KVWritePrivateProfileString("Language", "Text", code.c_str());
    if (subtitles >= 0) {
        KVWritePrivateProfileString("Program Options", "Display Subtitles", va("%d", subtitles));
        if (application != nullptr) application->m_bDisplaySubtitles = subtitles != 0 ? 1 : 0;
    }
    dimmChangeLanguage(code.c_str());
    if (application != nullptr) {
        application->LoadDialogFiles();
        if (game != nullptr) game->m_options.m_nFontZoom = static_cast<uint32_t>(application->GetZoomForLanguage());
    }
    const int top = lua_gettop(L);
    uiDoFile(("L_" + code).c_str());
    lua_settop(L, top); // a failed translation file leaves its message, already logged
    retranslateMenus();
    return 0;
}

int Vantorix_Log(lua_State* L) {
    if (!lua_isstring(L, 1)) return 0;
    const char* text = lua_tostring(L, 1);
    SDL_Log("LUA: %s\n", text);
    if (g_pQuorin != nullptr && g_pQuorin->m_bAutomation) {
        lua_getglobal(L, "log");
        lua_pushstring(L, text);
        if (lua_pcall(L, 1, 0, 0) != LUA_OK) lua_pop(L, 1);
    }
    return 0;
}

int Vantorix_RandomNumber(lua_State* L) {
    const long long base = quLuaToInt32(L, 1);
    const long long count = quLuaToInt32(L, 2);
    // No count: nothing to draw from, the base itself.
    const long long drawn = count != 0 ? static_cast<long long>(rand()) % count : 0;
    lua_pushnumber(L, static_cast<lua_Number>(base + drawn));
    return 1;
}

// --- Options, files and content packages ------------------------------------------------------

int Vantorix_GetINIValue(lua_State* L) {
    lua_pushinteger(L, KVGetPrivateProfileInt(TextArgument(L, 1), TextArgument(L, 2), quLuaToInt32(L, 3)));
    return 1;
}

int Vantorix_GetINIString(lua_State* L) {
    char buffer[512];
    KVGetPrivateProfileString(TextArgument(L, 1), TextArgument(L, 2), TextArgument(L, 3), buffer, sizeof buffer);
    lua_pushstring(L, buffer);
    return 1;
}

int Vantorix_SetINIValue(lua_State* L) {
    KVWritePrivateProfileString(TextArgument(L, 1), TextArgument(L, 2), TextArgument(L, 3));
    return 0;
}

int Vantorix_RemoveINIEntry(lua_State* L) {
    KVRemovePrivateProfileObject(TextArgument(L, 1), TextArgument(L, 2));
    return 0;
}

int Vantorix_WriteINILine(lua_State* L) {
    quIniWriteLine(L, 1, 2);
    return 0;
}

int Quorin_GetSectionCallback(lua_State* L) {
    quIniDeliverSectionEntry(L, 1, 2, 3);
    return 0;
}

int Vantorix_GetOption(lua_State* L) {
    CVanGame* game = Game();
    lua_pushinteger(L, game != nullptr ? game->m_options.GetOption(quLuaToInt32(L, 1), quLuaToInt32(L, 2)) : 0);
    return 1;
}

int Vantorix_ChangeOption(lua_State* L) {
    CVanGame* game = Game();
    if (game == nullptr) return 0;
    const int value = lua_type(L, 2) == LUA_TBOOLEAN ? (lua_toboolean(L, 2) ? 1 : 0) : quLuaToInt32(L, 2);
    game->m_options.SetOption(quLuaToInt32(L, 1), value, quLuaToInt32(L, 3));
    return 0;
}

int Vantorix_SetKey(lua_State* L) {
    CVanGame* game = Game();
    const int slot = quLuaToInt32(L, 2);
    // The bindings script counts slots from 1.
    if (game == nullptr || slot < 1 || slot > CVanGame::KEYMAP_SLOTS) return 0;
    game->LoadKey(quLuaToInt32(L, 1), static_cast<short>(slot - 1));
    return 0;
}

int Vantorix_GetFileExists(lua_State* L) {
    lua_pushinteger(L, dimmFileExists(TextArgument(L, 1)) ? 1 : 0);
    return 1;
}

int Vantorix_GetFileExistsInZip(lua_State* L) {
    lua_pushinteger(L, dimmFileExistsInZip(TextArgument(L, 1)) ? 1 : 0);
    return 1;
}

int Vantorix_GetFilesOfType(lua_State* L) {
    const int type = quExtToType(TextArgument(L, lua_gettop(L)));
    CStringList* names = dimmGetAllOfType(static_cast<unsigned int>(type), nullptr);
    lua_newtable(L);
    int index = 0;
    for (POSITION position = names->GetHeadPosition(); position != nullptr;) {
        const CString& name = names->GetNext(position);
        lua_newtable(L);
        lua_pushlstring(L, name, static_cast<size_t>(name.GetLength()));
        lua_rawseti(L, -2, 1);
        lua_rawseti(L, -2, ++index);
    }
    delete names;
    return 1;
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

// --- Screen, clocks and the program ------------------------------------------------------------

int Vantorix_GetScreenSize(lua_State* L) {
    lua_pushinteger(L, CVidMode::SCREENWIDTH);
    lua_pushinteger(L, CVidMode::SCREENHEIGHT);
    return 2;
}

int Vantorix_SetScreenSize(lua_State* L) {
    const int width = quLuaToInt32(L, 1);
    const int height = quLuaToInt32(L, 2);
    SDL_Log("Changing resolution to: %d, %d", width, height);
    CVidMode* mode = g_pQuorin != nullptr ? g_pQuorin->GetVidMode() : nullptr;
    SDL_Window* window = mode != nullptr ? mode->GetWindow() : nullptr;
    if (window != nullptr && width > 0 && height > 0) SDL_SetWindowSize(window, width, height);
    return 0;
}

int Vantorix_GetClockTicks(lua_State* L) {
    lua_pushnumber(L, static_cast<lua_Number>(SDL_GetTicks()));
    return 1;
}

int Vantorix_GetFrameCounter(lua_State* L) {
    lua_pushnumber(L, g_pQuorin != nullptr ? static_cast<lua_Number>(g_pQuorin->m_nFrameCount) : 0);
    return 1;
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
