// The automation hook's view of the multiplayer screens: which screen is active, the provider
// the connection screen wants and the one selected, the session, its players, the character
// slots and the lobby's start step; and the port a session hosted from the menus listens on.
#include <lua.hpp>

#include "app/QuorinLua.h"
#include "app/ckorvanquorin.h"
#include "game/vangame.h"
#include "net/QuNetwork.h"
#include "net/ckorvanmessage.h"
#include "net/netcontext.h"
#include "screens/vanscreenconnection.h"
#include "screens/vanscreenmultiplayer.h"
#include "screens/vanscreenstart.h"
#include "screens/vanscreenworld.h"

namespace {

const char* ScreenName(CKorvanQuorin& app) {
    const CWarp* active = app.GetActiveEngine();
    if (active == nullptr) return "";
    if (active == static_cast<CWarp*>(app.GetEngineConnection())) return "connection";
    if (active == static_cast<CWarp*>(app.GetEngineMultiPlayer())) return "lobby";
    if (active == static_cast<CWarp*>(app.GetEngineStart())) return "start";
    if (active == static_cast<CWarp*>(app.GetEngineWorld())) return "world";
    return "other";
}

} // namespace

// Vantorix_NetworkState() -> {screen, provider, wanted, session, hosting, players = {names by
// slot 1..6, "" for none}, slots = {{status, ready, controller}, ... 6}, step (the lobby's start
// step)}.
int Vantorix_NetworkState(lua_State* L) {
    lua_newtable(L);
    CKorvanQuorin* app = g_pKorvanQuorin;
    if (app == nullptr) return 1;
    CNetwork& network = app->m_cNetwork;
    lua_pushstring(L, ScreenName(*app));
    lua_setfield(L, -2, "screen");
    int type = 0;
    if (network.m_bServiceProviderSelected != 0) network.GetServiceProviderType(network.m_nServiceProvider, type);
    lua_pushinteger(L, type);
    lua_setfield(L, -2, "provider");
    const CScreenConnection* connection = app->GetEngineConnection();
    lua_pushinteger(L, connection != nullptr ? connection->m_nWantedProvider : -1);
    lua_setfield(L, -2, "wanted");
    lua_pushboolean(L, app->IsMultiplayer());
    lua_setfield(L, -2, "session");
    lua_pushboolean(L, app->IsMultiplayer() && app->IsHosting());
    lua_setfield(L, -2, "hosting");
    lua_newtable(L);
    for (int slot = 0; slot < CNetwork::MAX_PLAYERS; ++slot) {
        CString name;
        network.GetPlayerName(slot, name);
        lua_pushstring(L, name);
        lua_rawseti(L, -2, slot + 1);
    }
    lua_setfield(L, -2, "players");
    lua_newtable(L);
    if (CVanGame* game = Game()) {
        CMultiplayerSettings& settings = game->m_multiplayerSettings;
        for (int slot = 0; slot < CMultiplayerSettings::MAX_CHARACTERS; ++slot) {
            lua_newtable(L);
            lua_pushinteger(L, settings.GetCharacterStatus(slot));
            lua_setfield(L, -2, "status");
            lua_pushboolean(L, settings.GetCharacterReady(slot) != 0);
            lua_setfield(L, -2, "ready");
            lua_pushinteger(L, settings.GetCharacterControlledByPlayer(slot));
            lua_setfield(L, -2, "controller");
            lua_rawseti(L, -2, slot + 1);
        }
    }
    lua_setfield(L, -2, "slots");
    const CScreenMultiPlayer* lobby = app->GetEngineMultiPlayer();
    lua_pushinteger(L, lobby != nullptr ? lobby->m_nStartStep : 0);
    lua_setfield(L, -2, "step");
    return 1;
}

// Vantorix_NetSessionPort(port) -> the port a session hosted from now on listens on (the
// connection screen hosts on it).
int Vantorix_NetSessionPort(lua_State* L) {
    const lua_Integer port = luaL_checkinteger(L, 1);
    if (port <= 0 || port > 0xFFFF) return luaL_error(L, "a port is 1..65535");
    CNetContext::Default().m_nSessionPort = static_cast<int>(port);
    lua_pushinteger(L, port);
    return 1;
}

void registerScreensNetAutomation(lua_State* L) {
    lua_register(L, "Vantorix_NetworkState", Vantorix_NetworkState);
    lua_register(L, "Vantorix_NetSessionPort", Vantorix_NetSessionPort);
}
