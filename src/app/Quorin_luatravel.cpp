// The automation hook's steps of the party's travel on the world map, as the player's clicks
// would take them: open the map by an edge of the area, pick a destination on it, and read what
// the world-map screen shows, so that an end-to-end case of two games can travel together.
#include <lua.hpp>

#include "app/QuorinLua.h"
#include "app/ckorvanquorin.h"
#include "area/cgamearea.h"
#include "game/vangame.h"
#include "net/QuNetwork.h"
#include "net/ckorvanmessage.h"
#include "screens/vanscreenworld.h"
#include "screens/vanscreenworldmap.h"

namespace {

// Vantorix_WorldMapOpen(direction) -> whether the map was asked for: a client of a session asks
// the host, which opens it on every machine; elsewhere it opens here (the host telling the
// others), this player picking.
int Vantorix_WorldMapOpen(lua_State* L) {
    const auto direction = static_cast<int>(luaL_checkinteger(L, 1));
    CKorvanQuorin* app = g_pKorvanQuorin;
    if (app == nullptr || Game() == nullptr || app->GetEngineWorldMap() == nullptr) {
        lua_pushboolean(L, 0);
        return 1;
    }
    if (app->IsMultiplayer() && !app->IsHosting()) {
        lua_pushboolean(L, app->m_cKorvanMessage.SendMapWorldRequestToServer(direction));
        return 1;
    }
    if (CScreenWorld* world = app->GetEngineWorld())
        world->StartMapWorldMultiplayerHost(app->m_cNetwork.m_idLocalPlayer, direction);
    lua_pushboolean(L, 1);
    return 1;
}

// Vantorix_WorldMapPick(area[, entry[, travelTime]]) -> whether this player could pick: only
// while the world map shows for this player's travel.
int Vantorix_WorldMapPick(lua_State* L) {
    const char* area = luaL_checkstring(L, 1);
    const char* entry = luaL_optstring(L, 2, "");
    const auto travelTime = static_cast<uint32_t>(luaL_optinteger(L, 3, 0));
    CKorvanQuorin* app = g_pKorvanQuorin;
    CScreenWorldMap* map = app != nullptr ? app->GetEngineWorldMap() : nullptr;
    if (map == nullptr || app->GetActiveEngine() != map || map->m_bStarted == 0 || map->m_bStartFlag == 0) {
        lua_pushboolean(L, 0);
        return 1;
    }
    map->OnAreaMouseClick(CString(area), CString(entry), -1, 0, travelTime);
    lua_pushboolean(L, 1);
    return 1;
}

// Vantorix_WorldMapShown() -> shown, picks, visible area: whether the world map is the screen
// shown, whether this player picks the destination, and the name of the visible area (nil
// without one).
int Vantorix_WorldMapShown(lua_State* L) {
    CKorvanQuorin* app = g_pKorvanQuorin;
    CScreenWorldMap* map = app != nullptr ? app->GetEngineWorldMap() : nullptr;
    const bool shown = map != nullptr && app->GetActiveEngine() == map && map->m_bStarted != 0;
    lua_pushboolean(L, shown);
    lua_pushboolean(L, shown && map->m_bStartFlag != 0);
    CGameArea* visible = Game() != nullptr ? Game()->GetVisibleArea() : nullptr;
    if (visible != nullptr)
        lua_pushstring(L, visible->m_resRef.GetResRefStr());
    else
        lua_pushnil(L);
    return 3;
}

} // namespace

void registerTravelAutomation(lua_State* L) {
    lua_register(L, "Vantorix_WorldMapOpen", Vantorix_WorldMapOpen);
    lua_register(L, "Vantorix_WorldMapPick", Vantorix_WorldMapPick);
    lua_register(L, "Vantorix_WorldMapShown", Vantorix_WorldMapShown);
}
