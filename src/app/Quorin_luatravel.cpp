// The automation hook's steps of the party's travel on the world map, as the player's clicks
// would take them: open the map by an edge of the area, pick a destination on it, and read what
// the world-map screen shows, so that an end-to-end case of two games can travel together.
#include <lua.hpp>

#include "app/QuorinLua.h"
#include "app/ckorvanquorin.h"
#include "area/cgamearea.h"
#include "game/cworldmap.h"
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
// while the world map shows for this player's travel. An area of the world map is picked as a
// click on it would (its route, time and encounters); any other is travelled to directly, at
// that entrance after that many ticks.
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
    uint32_t index = 0;
    if (Game()->m_worldMap.GetAreaIndex(0, CResRef(area), index) != 0)
        map->OnAreaMouseClick(index);
    else
        map->Journey(CResRef(area), CString(entry), -1, 0, travelTime, -1, -1);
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

// Vantorix_WorldMapAreas() -> nil without a world map, else a table: shown (the world-map
// screen is prepared), travel (it was opened for travel), selected (area index from 1, or nil),
// marker {x, y} (map pixels), view {x, y} (the view origin), and areas, one per area of map 0
// in order: name, flags, label (the text drawn under the icon), position {x, y} (the area's place
// on the map, where its icon's centre stands), rect {x, y, w, h} (the hit rectangle in map
// pixels) and time (ticks of the journey there, nil when out of reach).
int Vantorix_WorldMapAreas(lua_State* L) {
    CKorvanQuorin* app = g_pKorvanQuorin;
    CScreenWorldMap* screen = app != nullptr ? app->GetEngineWorldMap() : nullptr;
    if (screen == nullptr || Game() == nullptr || Game()->m_worldMap.GetNumMaps() == 0) {
        lua_pushnil(L);
        return 1;
    }
    CWorldMap& map = Game()->m_worldMap;
    const auto pushPoint = [L](const char* field, const CPoint& point) {
        lua_newtable(L);
        lua_pushinteger(L, point.x);
        lua_setfield(L, -2, "x");
        lua_pushinteger(L, point.y);
        lua_setfield(L, -2, "y");
        lua_setfield(L, -2, field);
    };
    lua_newtable(L);
    lua_pushboolean(L, screen->m_bStarted != 0);
    lua_setfield(L, -2, "shown");
    lua_pushboolean(L, screen->IsTravelButtonVisible());
    lua_setfield(L, -2, "travel");
    if (screen->m_nSelectedArea != CScreenWorldMap::INVALID_AREA) {
        lua_pushinteger(L, screen->m_nSelectedArea + 1);
        lua_setfield(L, -2, "selected");
    }
    CPoint marker;
    screen->GetMarkerPosition(marker);
    pushPoint("marker", marker);
    pushPoint("view", screen->m_ptMapView);
    lua_newtable(L);
    const uint32_t count = map.GetNumAreas(0);
    for (uint32_t i = 0; i < count; ++i) {
        const CWorldMap::CWorldMapArea* area = map.GetArea(0, i);
        lua_newtable(L);
        lua_pushstring(L, area->m_resArea.GetResRefStr());
        lua_setfield(L, -2, "name");
        lua_pushinteger(L, area->m_flags);
        lua_setfield(L, -2, "flags");
        lua_pushstring(L, screen->AreaLabel(i, area->m_caption, area->m_flags));
        lua_setfield(L, -2, "label");
        pushPoint("position", map.GetAreaPosition(0, i));
        if (i < screen->m_areaHitRects.size()) {
            const CRect& rect = screen->m_areaHitRects[i];
            lua_newtable(L);
            lua_pushinteger(L, rect.left);
            lua_setfield(L, -2, "x");
            lua_pushinteger(L, rect.top);
            lua_setfield(L, -2, "y");
            lua_pushinteger(L, rect.Width());
            lua_setfield(L, -2, "w");
            lua_pushinteger(L, rect.Height());
            lua_setfield(L, -2, "h");
            lua_setfield(L, -2, "rect");
        }
        const uint32_t time = screen->CalculateTravelTime(i);
        if (time != CScreenWorldMap::NO_ROUTE) {
            lua_pushinteger(L, time);
            lua_setfield(L, -2, "time");
        }
        lua_rawseti(L, -2, static_cast<lua_Integer>(i) + 1);
    }
    lua_setfield(L, -2, "areas");
    return 1;
}

} // namespace

void registerTravelAutomation(lua_State* L) {
    lua_register(L, "Vantorix_WorldMapOpen", Vantorix_WorldMapOpen);
    lua_register(L, "Vantorix_WorldMapPick", Vantorix_WorldMapPick);
    lua_register(L, "Vantorix_WorldMapShown", Vantorix_WorldMapShown);
    lua_register(L, "Vantorix_WorldMapAreas", Vantorix_WorldMapAreas);
}
