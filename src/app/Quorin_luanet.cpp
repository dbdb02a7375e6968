// The automation hook's steps of the connection screens: choose the direct provider or the
// lobby, host a session or join one (once a frame while the join is still connecting), create
// the player, list the players, kick one, send a chat line and read the chat lines held. They set the network object's
// fields the way those screens do, so an end-to-end case can play a session between two games.
#include <SDL.h>
#include <lua.hpp>

#include <algorithm>
#include <string>

#include "app/Quorin.h"
#include "app/QuorinLua.h"
#include "app/Quorin_luahooks.h"
#include "app/ckorvanquorin.h"
#include "game/vangame.h"
#include "net/QuNetwork.h"
#include "net/netcontext.h"

namespace {

// Lists the providers again and selects the one of that type; false when it is not offered.
bool SelectProvider(CNetwork& network, int wanted) {
    network.EnumerateServiceProviders();
    for (int index = 0; index < network.m_nTotalServiceProviders; ++index) {
        int type = 0;
        if (network.GetServiceProviderType(index, type) && type == wanted) return network.SelectServiceProvider(index);
    }
    return false;
}

// "TCP/IP".
bool SelectDirectProvider(CNetwork& network) { return SelectProvider(network, CNetwork::SERV_PROV_TCP_IP); }

using quhooks::Network;

// As the connection screen does once this machine's player exists: the session's settings start
// afresh, with the player just created and not ready.
void StartSettings(CNetwork& network) {
    CVanGame* game = Game();
    if (game == nullptr) return;
    game->m_multiplayerSettings.InitializeSettings();
    game->m_multiplayerSettings.m_bPlayerJustCreated = 1;
    game->m_multiplayerSettings.SetPlayerReady(network.m_idLocalPlayer, 0, 1);
}

// The session of the name and password, hosted by a player of that name on a provider already
// listening, as the connection screen makes it; false when the session or the player fails.
bool HostSession(CNetwork& network, const char* session, const char* password, const char* player) {
    network.m_sSessionNameToMake = session;
    network.m_bSessionNameToMake = 1;
    network.m_sSessionPassword = password;
    network.m_bSessionPasswordEnabled = password[0] != 0 ? 1 : 0;
    network.m_sLocalPlayerName = player;
    network.m_bPlayerNameToMake = 1;
    int error = 0;
    if (!network.HostNewSession() || !network.CreatePlayer(error)) return false;
    StartSettings(network);
    return true;
}

// A join attempt's step once the session is selected: a refusal or a loss is logged as the
// connection screen logs it and the session closed, so that the next call starts over. The
// join's error code. With freshProvider a failed try also closes the transport, which a refused
// or lost direct join leaves connected or lost.
int JoinStep(CNetwork& network, bool freshProvider) {
    int error = CNetwork::ERROR_NONE;
    if (!network.JoinSelectedSession(error) && error != CNetwork::ERROR_CONNECTING) {
        SDL_Log("%s", error == CNetwork::ERROR_INVALIDPASSWORD ? "Invalid password"
                      : error == CNetwork::ERROR_ROOMFULL      ? "Room full"
                                                               : "Unknown login failure");
        network.CloseSession(1);
        network.UnselectSession();
        if (freshProvider) network.GetDirectPlayInterface()->Close();
    }
    return error;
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
    lua_pushboolean(L, network != nullptr && SelectDirectProvider(*network) &&
                           network->InitializeConnectionToServiceProvider(1) &&
                           HostSession(*network, session, password, player));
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
    lua_pushinteger(L, JoinStep(*network, true));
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

// Vantorix_NetLobby(version, hosting) -> whether this machine is signed on to the lobby. The
// first call selects the lobby provider ("HALVEX"), which signs on with the "Multiplayer"
// options, and gives it the version text its rooms carry; call it once a frame until it
// answers true. A machine that does not host lists the lobby's rooms of that version meanwhile
// (mp_sessions, and the sample's gameList).
int Vantorix_NetLobby(lua_State* L) {
    const char* version = luaL_checkstring(L, 1);
    const bool hosting = lua_toboolean(L, 2) != 0;
    CNetwork* network = Network();
    if (network == nullptr) return luaL_error(L, "no network object");
    int type = -1;
    const bool selected = network->m_bServiceProviderSelected &&
                          network->GetServiceProviderType(network->m_nServiceProvider, type) &&
                          type == CNetwork::SERV_PROV_JINGLE;
    if (!selected) {
        if (!SelectProvider(*network, CNetwork::SERV_PROV_JINGLE)) return luaL_error(L, "the lobby is not offered");
        network->m_sVersion = version;
        network->UnselectSession();
        network->InitializeConnectionToServiceProvider(hosting ? 1 : 0);
    }
    lua_pushboolean(L, network->CheckForServiceProviderConnection());
    return 1;
}

// Vantorix_NetLobbyHost(session, password, player) -> whether the session's room is open with
// the player, once Vantorix_NetLobby(version, true) answered true.
int Vantorix_NetLobbyHost(lua_State* L) {
    const char* session = luaL_checkstring(L, 1);
    const char* password = luaL_checkstring(L, 2);
    const char* player = luaL_checkstring(L, 3);
    CNetwork* network = Network();
    lua_pushboolean(L, network != nullptr && network->CheckForServiceProviderConnection() &&
                           network->InitializeConnectionToServiceProvider(1) &&
                           HostSession(*network, session, password, player));
    return 1;
}

// Vantorix_NetLobbyJoin(index, password, player) -> the join's error code for the listed room
// of that index (mp_sessions[index]): 0 joined, 5 still connecting (call again next frame).
// Any other code is logged as the connection screen logs it and the session is closed.
int Vantorix_NetLobbyJoin(lua_State* L) {
    const int index = static_cast<int>(luaL_checkinteger(L, 1));
    size_t passwordLength = 0;
    const char* password = luaL_checklstring(L, 2, &passwordLength);
    const char* player = luaL_checkstring(L, 3);
    CNetwork* network = Network();
    if (network == nullptr) return luaL_error(L, "no network object");
    if (!network->m_bSessionSelected) {
        if (index < 1 || index > netSessionCount(L)) {
            lua_pushinteger(L, CNetwork::ERROR_CANNOTCONNECT);
            return 1;
        }
        netSessionSetString(L, index, "password", password, passwordLength);
        network->SelectSession(index);
        network->m_sLocalPlayerName = player;
        network->m_bPlayerNameToMake = 1;
        network->InitializeConnectionToServiceProvider(0);
    }
    lua_pushinteger(L, JoinStep(*network, false));
    return 1;
}

// Vantorix_NetChat(text) -> whether the chat line (this machine's player name and the text, each
// cut to 254 bytes) went to every other player of the session.
int Vantorix_NetChat(lua_State* L) {
    size_t textLength = 0;
    const char* text = luaL_checklstring(L, 1, &textLength);
    CNetwork* network = Network();
    bool sent = false;
    if (network != nullptr && network->m_bSessionOpen) {
        // The untyped form the message layer reads: u8 length and the name, u8 length and the
        // text. A name length below 255 keeps the line apart from the typed messages.
        const CString& name = network->m_sLocalPlayerName;
        const size_t nameLength = std::min<size_t>(static_cast<size_t>(name.GetLength()), 254);
        textLength = std::min<size_t>(textLength, 254);
        std::string line;
        line += static_cast<char>(nameLength);
        line.append(static_cast<const char*>(name), nameLength);
        line += static_cast<char>(textLength);
        line.append(text, textLength);
        sent = network->SendMessage(CString(), CNetwork::SEND_ALL_PLAYERS | CNetwork::SEND_GUARANTEED, line.data(),
                                    static_cast<uint32_t>(line.size()));
    }
    lua_pushboolean(L, sent);
    return 1;
}

// Vantorix_NetChatLines() -> {{name = ..., text = ...}, ...}: the chat lines held, oldest first.
int Vantorix_NetChatLines(lua_State* L) {
    lua_newtable(L);
    if (g_pKorvanQuorin == nullptr) return 1;
    const CChatBuffer& buffer = g_pKorvanQuorin->m_cKorvanMessage.m_cChatBuffer;
    CString name, text;
    for (int index = 0; buffer.GetLine(index, name, text); ++index) {
        lua_newtable(L);
        lua_pushlstring(L, name, static_cast<size_t>(name.GetLength()));
        lua_setfield(L, -2, "name");
        lua_pushlstring(L, text, static_cast<size_t>(text.GetLength()));
        lua_setfield(L, -2, "text");
        lua_rawseti(L, -2, index + 1);
    }
    return 1;
}

void registerNetworkAutomation(lua_State* L) {
    lua_register(L, "Vantorix_NetLobby", Vantorix_NetLobby);
    lua_register(L, "Vantorix_NetLobbyHost", Vantorix_NetLobbyHost);
    lua_register(L, "Vantorix_NetLobbyJoin", Vantorix_NetLobbyJoin);
    lua_register(L, "Vantorix_NetChat", Vantorix_NetChat);
    lua_register(L, "Vantorix_NetChatLines", Vantorix_NetChatLines);
    lua_register(L, "Vantorix_NetHost", Vantorix_NetHost);
    lua_register(L, "Vantorix_NetJoin", Vantorix_NetJoin);
    lua_register(L, "Vantorix_NetCreatePlayer", Vantorix_NetCreatePlayer);
    lua_register(L, "Vantorix_NetPlayers", Vantorix_NetPlayers);
    lua_register(L, "Vantorix_NetKick", Vantorix_NetKick);
}
