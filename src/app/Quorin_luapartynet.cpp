// The automation hook's steps of a session's party and meeting points: list the character slots
// as this machine holds them, put a creature of the visible area into a slot, send every slot's
// record to the other players, demand a resource from the host, and ask for and wait for a
// signal, so that an end-to-end case of two games can check what reached each one.
#include <lua.hpp>

#include <cstring>

#include "app/QuorinLua.h"
#include "app/ckorvanquorin.h"
#include "area/cgamearea.h"
#include "creature/objcreature.h"
#include "game/vangame.h"
#include "net/QuNetwork.h"
#include "net/ckorvanmessage.h"
#include "net/cmessagehold.h"
#include "screens/vanscreenchapter.h"
#include "screens/vanscreenconnection.h"
#include "screens/vanscreenmultiplayer.h"
#include "screens/vanscreenworld.h"

namespace {

bool InSession() { return g_pKorvanQuorin != nullptr && g_pKorvanQuorin->IsMultiplayer() && Game() != nullptr; }

uint8_t SignalByte(lua_State* L, int index) {
    size_t length = 0;
    const char* text = luaL_checklstring(L, index, &length);
    if (length != 1) luaL_error(L, "a signal kind or value is one character");
    return static_cast<uint8_t>(text[0]);
}

} // namespace

// Vantorix_PartySlots() -> {{slot, id, controller, remote, name, area, x, y}, ...}: every
// character slot 0..5 that holds a character here, in slot order (controller and remote: the
// creature's controlling player id and its object id there; area: its area's name, "" in none).
int Vantorix_PartySlots(lua_State* L) {
    lua_newtable(L);
    CVanGame* game = Game();
    if (game == nullptr) return 1;
    int row = 0;
    for (int slot = 0; slot < CVanGame::MAX_PARTY; ++slot) {
        CGameSprite* creature = CGameSprite::FindByHandle(game->GetCharacterSlot(slot));
        if (creature == nullptr) continue;
        lua_newtable(L);
        lua_pushinteger(L, slot);
        lua_setfield(L, -2, "slot");
        lua_pushinteger(L, creature->m_id);
        lua_setfield(L, -2, "id");
        lua_pushinteger(L, creature->m_remotePlayerID);
        lua_setfield(L, -2, "controller");
        lua_pushinteger(L, creature->m_remoteObjectID);
        lua_setfield(L, -2, "remote");
        // The header's name string, or the name a creation gave the character.
        lua_pushstring(L, creature->GetName(0));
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
// name now fills the empty character slot. In a session the slot then stands as a lobby leaves a
// character this machine's player made there: a finished character, ready (the host tells the
// others; a client asks the host).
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
    if (taken && InSession()) {
        CMultiplayerSettings& settings = game->m_multiplayerSettings;
        settings.SignalCharacterStatus(slot, CMultiplayerSettings::CHARSTATUS_SIGNAL_CREATION_COMPLETE, 1, 0);
        settings.SetCharacterReady(slot, 1, 1);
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

// Vantorix_MpIgnore([type, subtype]) -> whether there was a session: from now on this game drops
// every message of that type and subtype that arrives (logged), as a machine that no longer
// answers it; without letters it drops nothing again.
int Vantorix_MpIgnore(lua_State* L) {
    netIgnoredKind() = lua_isnoneornil(L, 1) ? 0 : static_cast<uint16_t>(SignalByte(L, 1) << 8 | SignalByte(L, 2));
    lua_pushboolean(L, InSession());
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

// Vantorix_MpStartGame([campaign]) -> whether the party lobby began to start the game: it becomes
// the active screen and its done button is pressed (the host starts a new game of the campaign,
// a client waits for the host's start).
int Vantorix_MpStartGame(lua_State* L) {
    CScreenMultiPlayer* lobby = InSession() ? g_pKorvanQuorin->GetEngineMultiPlayer() : nullptr;
    if (lobby == nullptr) {
        lua_pushboolean(L, 0);
        return 1;
    }
    lobby->m_sCampaign = lua_isstring(L, 1) ? CString(lua_tostring(L, 1)) : CString();
    CWarp* active = g_pKorvanQuorin->GetActiveEngine();
    if (active != lobby) {
        if (active != nullptr)
            active->SelectEngine(lobby);
        else
            g_pKorvanQuorin->SelectEngine(lobby);
    }
    lua_pushboolean(L, lobby->OnMainDoneButtonClick());
    return 1;
}

// Vantorix_MpStartState() -> the lobby's start step (CScreenMultiPlayer::EStartStep), whether the
// world screen is the active one, the lobby's engine state (1 in arbitration) and whether the
// lobby is the active screen.
int Vantorix_MpStartState(lua_State* L) {
    CScreenMultiPlayer* lobby = g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->GetEngineMultiPlayer() : nullptr;
    CWarp* active = g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->GetActiveEngine() : nullptr;
    lua_pushinteger(L, lobby != nullptr ? lobby->m_nStartStep : 0);
    lua_pushboolean(L, active != nullptr && active == static_cast<CWarp*>(g_pKorvanQuorin->GetEngineWorld()));
    lua_pushinteger(L, lobby != nullptr ? lobby->m_nEngineState : 0);
    lua_pushboolean(L, active != nullptr && active == static_cast<CWarp*>(lobby));
    return 4;
}

// Vantorix_SetNetworkVersion(major, minor, patch) -> the network version now ("v%d.%d.%d"), which
// the version check of a joining client compares with the host's; a negative major number
// returns to the build's own.
int Vantorix_SetNetworkVersion(lua_State* L) {
    CQuorin::SetNetworkVersion(static_cast<int>(luaL_checkinteger(L, 1)), static_cast<int>(luaL_optinteger(L, 2, 0)),
                               static_cast<int>(luaL_optinteger(L, 3, 0)));
    lua_pushstring(L, CQuorin::GetNetworkVersionString());
    return 1;
}

// Vantorix_SessionEnd() -> the text the connection screen shows for the end of the last session
// ("" when none was shown).
int Vantorix_SessionEnd(lua_State* L) {
    CScreenConnection* connection = g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->GetEngineConnection() : nullptr;
    const bool shown = connection != nullptr && connection->m_bShowSessionTerminated;
    lua_pushstring(L, shown ? static_cast<const char*>(connection->m_sSessionTerminatedText) : "");
    return 1;
}

// Vantorix_MpCanSave() -> whether the game could be saved now as a join waits for it
// (CVanGame::CanSaveGame(reason, 0, 0, 1): a fight refuses), and the refusal's string reference.
int Vantorix_MpCanSave(lua_State* L) {
    CVanGame* game = Game();
    uint32_t reason = 0;
    lua_pushboolean(L, game != nullptr && game->CanSaveGame(reason, 0, 0, 1) == 1);
    lua_pushinteger(L, static_cast<lua_Integer>(reason));
    return 2;
}

// Vantorix_Permissions() -> the local player's eight permissions (booleans indexed 0 to 7, as
// CVanGame::GetLocalPermission answers them) and the input mode; nil without a game.
int Vantorix_Permissions(lua_State* L) {
    CVanGame* game = Game();
    if (game == nullptr) {
        lua_pushnil(L);
        return 1;
    }
    lua_createtable(L, CGamePermission::TOTAL_PERMISSIONS, 0);
    for (int kind = 0; kind < CGamePermission::TOTAL_PERMISSIONS; ++kind) {
        lua_pushboolean(L, game->GetLocalPermission(kind) != 0);
        lua_rawseti(L, -2, kind);
    }
    lua_pushinteger(L, static_cast<lua_Integer>(game->m_cGameSave.m_inputMode));
    return 2;
}

// Vantorix_CanRest(inInn) -> whether the party may rest now (CVanGame::CanRestParty) and the
// string reference of the answer.
int Vantorix_CanRest(lua_State* L) {
    CVanGame* game = Game();
    uint32_t strRef = 0;
    lua_pushboolean(L, game != nullptr && game->CanRestParty(strRef, lua_toboolean(L, 1) ? 1 : 0) == 1);
    lua_pushinteger(L, static_cast<lua_Integer>(strRef));
    return 2;
}

// Vantorix_ChapterText([done]) -> the text table the chapter screen shows while it is the active
// screen ("" otherwise); with done its done button is pressed.
int Vantorix_ChapterText(lua_State* L) {
    CScreenChapter* chapter = g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->GetEngineChapter() : nullptr;
    const bool shown = chapter != nullptr && chapter->m_bShowing != 0 &&
                       g_pKorvanQuorin->GetActiveEngine() == static_cast<CWarp*>(chapter);
    const CString table = shown ? chapter->m_text.GetResRefStr() : CString();
    // The argument is read before the result goes on the stack: without one, index 1 would be
    // the result, and asking would close the screen.
    const bool done = lua_toboolean(L, 1) != 0;
    lua_pushstring(L, table);
    if (shown && done) chapter->OnDoneButtonClick();
    return 1;
}

// Vantorix_MpLoadSideArea(name) -> whether the area is loaded here, loading it without showing
// it (the visible area stays): an area nobody stands in, as the delete-area poll wants one.
int Vantorix_MpLoadSideArea(lua_State* L) {
    const char* name = luaL_checkstring(L, 1);
    CVanGame* game = Game();
    if (game == nullptr || game->m_bGameLoaded == 0) {
        lua_pushboolean(L, 0);
        return 1;
    }
    lua_pushboolean(L, game->LoadArea(CString(name), CVanGame::RANDOM_LOADING_SCREEN, 0, 0) != nullptr);
    return 1;
}

// Vantorix_AreaLoaded(name) -> whether an area of that name is loaded here.
int Vantorix_AreaLoaded(lua_State* L) {
    const char* name = luaL_checkstring(L, 1);
    CVanGame* game = Game();
    lua_pushboolean(L, game != nullptr && game->GetArea(CString(name)) != nullptr);
    return 1;
}

void registerPartyNetAutomation(lua_State* L) {
    lua_register(L, "Vantorix_MpLoadSideArea", Vantorix_MpLoadSideArea);
    lua_register(L, "Vantorix_AreaLoaded", Vantorix_AreaLoaded);
    lua_register(L, "Vantorix_MpCanSave", Vantorix_MpCanSave);
    lua_register(L, "Vantorix_Permissions", Vantorix_Permissions);
    lua_register(L, "Vantorix_MpIgnore", Vantorix_MpIgnore);
    lua_register(L, "Vantorix_CanRest", Vantorix_CanRest);
    lua_register(L, "Vantorix_ChapterText", Vantorix_ChapterText);
    lua_register(L, "Vantorix_SetNetworkVersion", Vantorix_SetNetworkVersion);
    lua_register(L, "Vantorix_SessionEnd", Vantorix_SessionEnd);
    lua_register(L, "Vantorix_MpStartGame", Vantorix_MpStartGame);
    lua_register(L, "Vantorix_MpStartState", Vantorix_MpStartState);
    lua_register(L, "Vantorix_PartySlots", Vantorix_PartySlots);
    lua_register(L, "Vantorix_MpTakeIntoSlot", Vantorix_MpTakeIntoSlot);
    lua_register(L, "Vantorix_MpSendRecords", Vantorix_MpSendRecords);
    lua_register(L, "Vantorix_MpDemandResource", Vantorix_MpDemandResource);
    lua_register(L, "Vantorix_MpRequestSignal", Vantorix_MpRequestSignal);
    lua_register(L, "Vantorix_MpSignal", Vantorix_MpSignal);
    lua_register(L, "Vantorix_MpWaitSignal", Vantorix_MpWaitSignal);
    lua_register(L, "Vantorix_MpKick", Vantorix_MpKick);
}
