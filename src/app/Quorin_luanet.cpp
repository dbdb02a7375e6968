// The automation hook's steps of the connection screens: choose the direct provider, host a
// session or join one (once a frame while the join is still connecting), create the player,
// list the players, kick one. They set the network object's fields the way those screens do,
// so an end-to-end case can play a session between two games.
#include <SDL.h>
#include <lua.hpp>

#include <string>

#include "app/Quorin.h"
#include "app/QuorinLua.h"
#include "app/ckorvanquorin.h"
#include "game/vangame.h"
#include "net/QuNetwork.h"
#include "net/netcontext.h"

namespace {

// Lists the providers again and selects "TCP/IP"; false when it is not offered.
bool SelectDirectProvider(CNetwork& network) {
    network.EnumerateServiceProviders();
    for (int index = 0; index < network.m_nTotalServiceProviders; ++index) {
        int type = 0;
        if (network.GetServiceProviderType(index, type) && type == CNetwork::SERV_PROV_TCP_IP)
            return network.SelectServiceProvider(index);
    }
    return false;
}

CNetwork* Network() { return g_pQuorin != nullptr ? &g_pQuorin->m_cNetwork : nullptr; }

// As the connection screen does once this machine's player exists: the session's settings start
// afresh, with the player just created and not ready.
void StartSettings(CNetwork& network) {
    CVanGame* game = Game();
    if (game == nullptr) return;
    game->m_multiplayerSettings.InitializeSettings();
    game->m_multiplayerSettings.m_bPlayerJustCreated = 1;
    game->m_multiplayerSettings.SetPlayerReady(network.m_idLocalPlayer, 0, 1);
}

} // namespace

// Vantorix_NetHost(session, password, player[, port]) -> whether the session is open with the
// player, listening on the port (47630 when none is given).
int Vantorix_NetHost(lua_State* L) {
    const char* session = luaL_checkstring(L, 1);
    const char* password = luaL_checkstring(L, 2);
    const char* player = luaL_checkstring(L, 3);
    CNetContext::Default().m_nSessionPort = static_cast<int>(luaL_optinteger(L, 4, CNetwork::DIRECTPLAY_PORT_DEFAULT));
    CNetwork* network = Network();
    bool ok = network != nullptr && SelectDirectProvider(*network) && network->InitializeConnectionToServiceProvider(1);
    if (ok) {
        network->m_sSessionNameToMake = session;
        network->m_bSessionNameToMake = 1;
        network->m_sSessionPassword = password;
        network->m_bSessionPasswordEnabled = password[0] != 0 ? 1 : 0;
        network->m_sLocalPlayerName = player;
        network->m_bPlayerNameToMake = 1;
        int error = 0;
        ok = network->HostNewSession() && network->CreatePlayer(error);
        if (ok) StartSettings(*network);
    }
    lua_pushboolean(L, ok);
    return 1;
}

// Vantorix_NetJoin(address, password, player) -> the join's error code: 0 joined, 5 still
// connecting (call again next frame). Any other code is logged as the connection screen logs
// it and the session is closed, so the next call starts over.
int Vantorix_NetJoin(lua_State* L) {
    const char* address = luaL_checkstring(L, 1);
    size_t passwordLength = 0;
    const char* password = luaL_checklstring(L, 2, &passwordLength);
    const char* player = luaL_checkstring(L, 3);
    CNetwork* network = Network();
    if (network == nullptr) return luaL_error(L, "no network object");
    if (!network->m_bSessionSelected) {
        if (!SelectDirectProvider(*network)) {
            lua_pushinteger(L, CNetwork::ERROR_CANNOTCONNECT);
            return 1;
        }
        network->m_sDirectAddress = address;
        // The direct entry the provider made is the one the address and password go into.
        netSessionSetString(L, 0, "name", address, std::string(address).size());
        netSessionSetString(L, 0, "password", password, passwordLength);
        network->SelectSession(0);
        network->m_sLocalPlayerName = player;
        network->m_bPlayerNameToMake = 1;
        network->InitializeConnectionToServiceProvider(0);
    }
    int error = CNetwork::ERROR_NONE;
    if (!network->JoinSelectedSession(error) && error != CNetwork::ERROR_CONNECTING) {
        SDL_Log("%s", error == CNetwork::ERROR_INVALIDPASSWORD ? "Invalid password"
                      : error == CNetwork::ERROR_ROOMFULL      ? "Room full"
                                                               : "Unknown login failure");
        network->CloseSession(1);
        network->UnselectSession();
        // A refused or lost join leaves the transport connected or lost; the next try starts
        // from a fresh provider.
        network->GetDirectPlayInterface()->Close();
    }
    lua_pushinteger(L, error);
    return 1;
}

// Vantorix_NetCreatePlayer() -> the error code of creating this machine's player (0 made).
int Vantorix_NetCreatePlayer(lua_State* L) {
    CNetwork* network = Network();
    int error = CNetwork::ERROR_GENERIC;
    if (network != nullptr && network->CreatePlayer(error)) {
        error = CNetwork::ERROR_NONE;
        StartSettings(*network);
    }
    lua_pushinteger(L, error);
    return 1;
}

// Vantorix_NetPlayers() -> {[id] = name} of the visible players; open, hosting.
int Vantorix_NetPlayers(lua_State* L) {
    CNetwork* network = Network();
    lua_newtable(L);
    for (int slot = 0; network != nullptr && slot < CNetwork::MAX_PLAYERS; ++slot) {
        const int id = network->GetPlayerID(slot);
        if (id == 0) continue;
        CString name;
        network->GetPlayerName(slot, name);
        lua_pushstring(L, name);
        lua_rawseti(L, -2, id);
    }
    lua_pushboolean(L, network != nullptr && network->m_bSessionOpen);
    lua_pushboolean(L, network != nullptr && network->m_bHosting);
    return 3;
}

// Vantorix_NetKick(id) -> whether the player was removed.
int Vantorix_NetKick(lua_State* L) {
    const int id = static_cast<int>(luaL_checkinteger(L, 1));
    CNetwork* network = Network();
    lua_pushboolean(L, network != nullptr && network->KickPlayer(id, 0));
    return 1;
}

void registerNetworkAutomation(lua_State* L) {
    lua_register(L, "Vantorix_NetHost", Vantorix_NetHost);
    lua_register(L, "Vantorix_NetJoin", Vantorix_NetJoin);
    lua_register(L, "Vantorix_NetCreatePlayer", Vantorix_NetCreatePlayer);
    lua_register(L, "Vantorix_NetPlayers", Vantorix_NetPlayers);
    lua_register(L, "Vantorix_NetKick", Vantorix_NetKick);
}
