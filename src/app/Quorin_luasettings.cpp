// The automation hook's steps of the party lobby's settings: declare this machine's player
// ready, change a permission or a party character's controller the way the lobby's buttons do
// (the host applies and announces, a client asks the host), and read the settings as this
// machine holds them, so an end-to-end case can check what reached each game.
#include <lua.hpp>

#include "app/QuorinLua.h"
#include "app/Quorin_luahooks.h"
#include "app/ckorvanquorin.h"
#include "game/vangame.h"
#include "net/QuNetwork.h"

namespace {

using quhooks::Network;
using quhooks::SessionOpen;

CMultiplayerSettings* Settings() {
    CVanGame* game = Game();
    return game != nullptr ? &game->m_multiplayerSettings : nullptr;
}

} // namespace

// Vantorix_MpSetReady(ready) -> whether there was a session: this machine's player declares
// itself ready (true) or not.
int Vantorix_MpSetReady(lua_State* L) {
    const bool ready = lua_toboolean(L, 1) != 0;
    CMultiplayerSettings* settings = Settings();
    const bool open = settings != nullptr && SessionOpen();
    if (open) settings->SetPlayerReady(Network()->m_idLocalPlayer, ready ? 1 : 0, 1);
    lua_pushboolean(L, open);
    return 1;
}

// Vantorix_MpSetPermission(playerSlot, permission, value) -> whether there was a session. Slot -1
// is the defaults for new players.
int Vantorix_MpSetPermission(lua_State* L) {
    const int slot = static_cast<int>(luaL_checkinteger(L, 1));
    const int permission = static_cast<int>(luaL_checkinteger(L, 2));
    const int value = lua_toboolean(L, 3) != 0 ? 1 : 0;
    CMultiplayerSettings* settings = Settings();
    const bool open = settings != nullptr && SessionOpen();
    if (open) settings->SetPermission(slot, permission, static_cast<uint8_t>(value), 1);
    lua_pushboolean(L, open);
    return 1;
}

// Vantorix_MpSetController(characterSlot, playerSlot) -> whether there was a session.
int Vantorix_MpSetController(lua_State* L) {
    const int character = static_cast<int>(luaL_checkinteger(L, 1));
    const int slot = static_cast<int>(luaL_checkinteger(L, 2));
    CMultiplayerSettings* settings = Settings();
    const bool open = settings != nullptr && SessionOpen();
    if (open) settings->SetCharacterControlledByPlayer(character, slot, 1, 0);
    lua_pushboolean(L, open);
    return 1;
}

// Vantorix_MpSetListenToJoin(enabled) -> whether there was a session: new players may join
// (true) or are refused at the door, as the lobby's join button sets it.
int Vantorix_MpSetListenToJoin(lua_State* L) {
    const uint8_t enabled = lua_toboolean(L, 1) != 0 ? 1 : 0;
    CMultiplayerSettings* settings = Settings();
    const bool open = settings != nullptr && SessionOpen();
    if (open) settings->SetListenToJoinOption(enabled, 1);
    lua_pushboolean(L, open);
    return 1;
}

// Vantorix_MpSettings([slot]) -> {slot, id, ready, permissions = {[0..7] = 0 or 1} of that player
// slot (this machine's own when none is given), controllers = {[0..5] = player id}}, or nil
// without a game session.
int Vantorix_MpSettings(lua_State* L) {
    CMultiplayerSettings* settings = Settings();
    const CNetwork* found = Network();
    if (settings == nullptr || found == nullptr) {
        lua_pushnil(L);
        return 1;
    }
    const CNetwork& network = *found;
    const int own = network.FindPlayerLocationByID(network.m_idLocalPlayer, 1);
    const int slot = static_cast<int>(luaL_optinteger(L, 1, own));
    lua_newtable(L);
    lua_pushinteger(L, own);
    lua_setfield(L, -2, "slot");
    lua_pushinteger(L, network.m_idLocalPlayer);
    lua_setfield(L, -2, "id");
    lua_pushboolean(L, settings->GetPlayerReady(network.m_idLocalPlayer));
    lua_setfield(L, -2, "ready");
    lua_newtable(L);
    for (int i = 0; i < CGamePermission::TOTAL_PERMISSIONS; ++i) {
        const uint8_t flag = slot >= 0 && slot < CMultiplayerSettings::MAX_PLAYERS
                                 ? settings->m_playerPermissions[slot].m_permissions[i]
                                 : 0;
        lua_pushinteger(L, flag);
        lua_rawseti(L, -2, i);
    }
    lua_setfield(L, -2, "permissions");
    lua_newtable(L);
    for (int c = 0; c < CMultiplayerSettings::MAX_CHARACTERS; ++c) {
        lua_pushinteger(L, settings->m_characterControllers[c]);
        lua_rawseti(L, -2, c);
    }
    lua_setfield(L, -2, "controllers");
    return 1;
}

// Vantorix_MpPlayerReady(id) -> whether the player is in the ready list here.
int Vantorix_MpPlayerReady(lua_State* L) {
    const int id = static_cast<int>(luaL_checkinteger(L, 1));
    const CMultiplayerSettings* settings = Settings();
    lua_pushboolean(L, settings != nullptr && settings->GetPlayerReady(id));
    return 1;
}

// Vantorix_MpSlotOf(id) -> the player's slot on this machine, -1 for none.
int Vantorix_MpSlotOf(lua_State* L) {
    const int id = static_cast<int>(luaL_checkinteger(L, 1));
    const CNetwork* network = Network();
    lua_pushinteger(L, network != nullptr ? network->FindPlayerLocationByID(id, 1) : -1);
    return 1;
}

void registerSettingsAutomation(lua_State* L) {
    lua_register(L, "Vantorix_MpPlayerReady", Vantorix_MpPlayerReady);
    lua_register(L, "Vantorix_MpSlotOf", Vantorix_MpSlotOf);
    lua_register(L, "Vantorix_MpSetReady", Vantorix_MpSetReady);
    lua_register(L, "Vantorix_MpSetPermission", Vantorix_MpSetPermission);
    lua_register(L, "Vantorix_MpSetController", Vantorix_MpSetController);
    lua_register(L, "Vantorix_MpSettings", Vantorix_MpSettings);
    lua_register(L, "Vantorix_MpSetListenToJoin", Vantorix_MpSetListenToJoin);
}
