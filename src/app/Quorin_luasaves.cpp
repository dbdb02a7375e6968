// The saved-game hooks of the automation: a new game, saving and loading a named save, and the
// list of saves.
#include "app/QuorinLuaSaves.h"

#include <lua.hpp>

#include <memory>

#include "app/ckorvanquorin.h"
#include "core/QuIni.h"
#include "game/csavegameslot.h"
#include "game/vangame.h"
#include "screens/vanscreencreatechar.h"
#include "screens/vanscreenworld.h"

namespace {

// The option ("Program Options") under which a new game opens the character generation screen.
constexpr const char* NEW_GAME_CREATES_CHARACTER = "New Game Creates Character";

CVanGame* SavesGame() { return g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->m_pObjectGame : nullptr; }

} // namespace

int Vantorix_NewGame(lua_State* L) {
    const char* campaign = luaL_optstring(L, 1, nullptr);
    CVanGame* game = SavesGame();
    if (game == nullptr) {
        lua_pushboolean(L, 0);
        return 1;
    }
    // The front end chooses the campaign before the game starts; without one none is active.
    const bool chosen = game->SetCampaign(campaign != nullptr ? CString(campaign) : CString());
    if (campaign != nullptr && !chosen) {
        lua_pushboolean(L, 0);
        return 1;
    }
    const bool started = game->NewGame(0, 0);
    // With the option set the new game begins with its character: the generation screen opens on it.
    CScreenCreateChar* creation = g_pKorvanQuorin->GetEngineCreateChar();
    if (started && creation != nullptr &&
        KVGetPrivateProfileInt("Program Options", NEW_GAME_CREATES_CHARACTER, 0) != 0 &&
        creation->StartCreateChar(0, CScreenCreateChar::STATE_NEW_GAME)) {
        if (CWarp* active = g_pKorvanQuorin->GetActiveEngine()) active->SelectEngine(creation);
    }
    lua_pushboolean(L, started ? 1 : 0);
    return 1;
}

int Vantorix_SaveGame(lua_State* L) {
    const char* name = luaL_checkstring(L, 1);
    CVanGame* game = SavesGame();
    if (game == nullptr || game->m_bGameLoaded == 0) {
        lua_pushnil(L);
        return 1;
    }
    const bool pictures = lua_toboolean(L, 2) != 0;
    game->m_saveGameName = name;
    lua_pushboolean(L, game->SaveGame(0, 0, pictures ? 1 : 0, 0) ? 1 : 0);
    return 1;
}

int Vantorix_LoadGame(lua_State* L) {
    const char* name = luaL_checkstring(L, 1);
    CVanGame* game = SavesGame();
    if (game == nullptr) {
        lua_pushboolean(L, 0);
        return 1;
    }
    game->m_saveGameName = name;
    const bool loaded = game->LoadGame(0, 0);
    // As after the load screen, the loaded game is played on the world screen.
    CScreenWorld* world = g_pKorvanQuorin->GetEngineWorld();
    if (loaded && world != nullptr && g_pKorvanQuorin->GetActiveEngine() != world) g_pKorvanQuorin->SelectEngine(world);
    lua_pushboolean(L, loaded ? 1 : 0);
    return 1;
}

int Vantorix_SaveGames(lua_State* L) {
    CVanGame* game = SavesGame();
    lua_newtable(L);
    if (game == nullptr) return 1;
    int n = 0;
    for (const CString& name : game->GetSaveGames(0, 0, 0, 0, 0, 0)) {
        lua_pushstring(L, name);
        lua_rawseti(L, -2, ++n);
    }
    return 1;
}

int Vantorix_SaveGameSlots(lua_State* L) {
    CVanGame* game = SavesGame();
    lua_newtable(L);
    if (game == nullptr) return 1;
    int n = 0;
    for (const CString& name : game->GetSaveGames(0, 0, 0, 0, 0, 0)) {
        std::unique_ptr<CSaveGameSlot> slot(game->BuildGameSlot(name, CString(), false));
        if (slot == nullptr) continue;
        game->PushGameSlot(slot.get(), n, L);
        lua_rawseti(L, -2, ++n);
    }
    return 1;
}

int Vantorix_WorldPaused(lua_State* L) {
    const CScreenWorld* world = g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->GetEngineWorld() : nullptr;
    lua_pushboolean(L, world != nullptr && world->m_bPaused != 0 ? 1 : 0);
    return 1;
}
