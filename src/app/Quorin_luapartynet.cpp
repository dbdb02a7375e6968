// The automation hook's steps of a session's party and meeting points: list the character slots
// as this machine holds them, put a creature of the visible area into a slot, send every slot's
// record to the other players, demand a resource from the host, and ask for and wait for a
// signal, so that an end-to-end case of two games can check what reached each one.
#include <lua.hpp>

#include <cstring>

#include "app/QuorinLua.h"
#include "app/ckorvanquorin.h"
#include "area/cgamearea.h"
#include "core/QuTlkTbl.h"
#include "creature/objcreature.h"
#include "game/vangame.h"
#include "net/QuNetwork.h"
#include "net/ckorvanmessage.h"

namespace {

bool InSession() { return g_pKorvanQuorin != nullptr && g_pKorvanQuorin->IsMultiplayer() && Game() != nullptr; }

uint8_t SignalByte(lua_State* L, int index) {
    size_t length = 0;
    const char* text = luaL_checklstring(L, index, &length);
    if (length != 1) luaL_error(L, "a signal kind or value is one character");
    return static_cast<uint8_t>(text[0]);
}

} // namespace

// Vantorix_PartySlots() -> {{slot, id, controller, name, area, x, y}, ...}: every character slot
// 0..5 that holds a character here, in slot order (controller: the creature's controlling player
// id; area: its area's name, "" in none).
int Vantorix_PartySlots(lua_State* L) {
    lua_newtable(L);
    CVanGame* game = Game();
    if (game == nullptr) return 1;
    int row = 0;
    for (int slot = 0; slot < CVanGame::MAX_PARTY; ++slot) {
        CGameSprite* creature = CGameSprite::FindByHandle(game->GetCharacterSlot(slot));
        if (creature == nullptr) continue;
        STR_RES text;
        g_pKorvanQuorin->m_cTlkTable.Fetch(creature->GetNameRef(), text, 0);
        lua_newtable(L);
        lua_pushinteger(L, slot);
        lua_setfield(L, -2, "slot");
        lua_pushinteger(L, creature->m_id);
        lua_setfield(L, -2, "id");
        lua_pushinteger(L, creature->m_remotePlayerID);
        lua_setfield(L, -2, "controller");
        lua_pushstring(L, text.szText);
        lua_setfield(L, -2, "name");
        const CString area = creature->m_pArea != nullptr ? creature->m_pArea->m_resRef.GetResRefStr() : CString();
        lua_pushstring(L, area);
        lua_setfield(L, -2, "area");
        lua_pushinteger(L, creature->m_pos.x);
        lua_setfield(L, -2, "x");
        lua_pushinteger(L, creature->m_pos.y);
        lua_setfield(L, -2, "y");
        lua_rawseti(L, -2, ++row);
    }
    return 1;
}

// Vantorix_MpTakeIntoSlot(slot, scriptName) -> whether the visible area's creature of that script
// name now fills the empty character slot.
int Vantorix_MpTakeIntoSlot(lua_State* L) {
    const int slot = static_cast<int>(luaL_checkinteger(L, 1));
    const char* wanted = luaL_checkstring(L, 2);
    CVanGame* game = Game();
    CGameArea* area =
        game != nullptr && game->m_visibleArea < CVanGame::MAX_AREAS ? game->m_gameAreas[game->m_visibleArea] : nullptr;
    bool taken = false;
    if (area != nullptr) {
        for (POSITION pos = area->m_lVertSortFront.GetHeadPosition(); pos != nullptr && !taken;) {
            CGameSprite* creature = CGameSprite::FindByHandle(area->m_lVertSortFront.GetNext(pos));
            if (creature == nullptr || strncasecmp(creature->m_scriptName, wanted, sizeof(creature->m_scriptName)) != 0)
                continue;
            taken = game->SetCharacterSlot(slot, creature->m_id);
        }
    }
    lua_pushboolean(L, taken);
    return 1;
}

// Vantorix_MpSendRecords() -> whether there was a session: every slot's record for every other
// player.
int Vantorix_MpSendRecords(lua_State* L) {
    const bool open = InSession();
    if (open) g_pKorvanQuorin->m_cKorvanMessage.BroadcastDemandCharacterSlotReply(1, 0, 0);
    lua_pushboolean(L, open);
    return 1;
}

// Vantorix_MpDemandResource(name, type) -> whether the host's copy arrived (a client waits here).
int Vantorix_MpDemandResource(lua_State* L) {
    const char* name = luaL_checkstring(L, 1);
    const auto type = static_cast<uint32_t>(luaL_checkinteger(L, 2));
    lua_pushboolean(L, InSession() && g_pKorvanQuorin->m_cKorvanMessage.DemandResourceFromServer(name, type, 1, 1, 0));
    return 1;
}

// Vantorix_MpRequestSignal(value) -> whether the host asked every client for the signal.
int Vantorix_MpRequestSignal(lua_State* L) {
    const uint8_t value = SignalByte(L, 1);
    lua_pushboolean(L, InSession() && g_pKorvanQuorin->m_cKorvanMessage.RequestClientSignal(value));
    return 1;
}

// Vantorix_MpSignal(kind, value) -> whether the signal went (kind 'S': to the host, else to all).
int Vantorix_MpSignal(lua_State* L) {
    const uint8_t kind = SignalByte(L, 1);
    const uint8_t value = SignalByte(L, 2);
    lua_pushboolean(L, InSession() && g_pKorvanQuorin->m_cKorvanMessage.SendSignal(kind, value));
    return 1;
}

// Vantorix_MpKick(name) -> whether the kick went ahead: the host removes the player, which hears
// why, and tells the others; a client asks the host.
int Vantorix_MpKick(lua_State* L) {
    const char* name = luaL_checkstring(L, 1);
    lua_pushboolean(L, InSession() && g_pKorvanQuorin->m_cKorvanMessage.KickPlayerRequest(CString(name)));
    return 1;
}

// Vantorix_MpWaitSignal(kind, value) -> one pass of the wait: 1 complete, 0 not yet, 255 no session.
int Vantorix_MpWaitSignal(lua_State* L) {
    const uint8_t kind = SignalByte(L, 1);
    const uint8_t value = SignalByte(L, 2);
    lua_pushinteger(
        L, g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->m_cKorvanMessage.NonBlockingWaitForSignal(kind, value) : 255);
    return 1;
}

void registerPartyNetAutomation(lua_State* L) {
    lua_register(L, "Vantorix_PartySlots", Vantorix_PartySlots);
    lua_register(L, "Vantorix_MpTakeIntoSlot", Vantorix_MpTakeIntoSlot);
    lua_register(L, "Vantorix_MpSendRecords", Vantorix_MpSendRecords);
    lua_register(L, "Vantorix_MpDemandResource", Vantorix_MpDemandResource);
    lua_register(L, "Vantorix_MpRequestSignal", Vantorix_MpRequestSignal);
    lua_register(L, "Vantorix_MpSignal", Vantorix_MpSignal);
    lua_register(L, "Vantorix_MpWaitSignal", Vantorix_MpWaitSignal);
    lua_register(L, "Vantorix_MpKick", Vantorix_MpKick);
}
