// Sets the Lua values the world screen reads back ("mouseOverPortrait",
// "mouseOverQuicklootContainer", "worldMessageBoxText", "worldMessageBoxLength", "combatLog",
// "worldPlayerDialogChoices", "worldNPCDialogText", "loot") from the bytes to nil, booleans, tables,
// huge numbers or long strings (up to 1 MB), then runs world updates, the frame's loot tables and
// message-log lines of every kind: nothing crashes, the Lua stack is left as found and the stored
// log stays within its size cap.
#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>

#include "WorldScreenLua.h"
#include "area/cgamearea.h"

namespace {

// The world screen's game with one loaded area holding the party, shown.
CVanGame* World() {
    static CVanGame* game = [] {
        CVanGame* made = worldscreenlua::Game();
        auto* area = new CGameArea(0);
        area->m_resRef = "AR0100";
        area->m_bAreaLoaded = 1;
        area->m_nPartyCount = 1;
        area->m_cVantorix.m_areaSize = CSize(640, 480);
        made->m_gameAreas[0] = area;
        made->m_visibleArea = 0;
        return made;
    }();
    return game;
}

constexpr const char* GLOBALS[] = {
    "mouseOverPortrait", "mouseOverQuicklootContainer", "worldMessageBoxText", "worldMessageBoxLength",
    "combatLog",         "worldPlayerDialogChoices",    "worldNPCDialogText",  "loot"};

// One value from the bytes at at (moved on): its kind from the first byte.
void PushValue(lua_State* L, const uint8_t* data, size_t size, size_t& at) {
    const uint8_t kind = at < size ? data[at++] : 0;
    const uint8_t extra = at < size ? data[at++] : 0;
    switch (kind % 8) {
    case 0:
        lua_pushnil(L);
        break;
    case 1:
        lua_pushboolean(L, extra & 1);
        break;
    case 2: {
        constexpr lua_Number huge[] = {1e300,        -1e300,        std::numeric_limits<lua_Number>::infinity(),
                                       4294967296.0, -2147483649.0, 0.5,
                                       -1.0,         2147483647.0};
        lua_pushnumber(L, huge[extra % 8]);
        break;
    }
    case 3:
        lua_pushnumber(L, std::numeric_limits<lua_Number>::quiet_NaN());
        break;
    case 4: {
        // A long string: a piece of the input repeated up to 1 MB.
        const size_t piece = std::min<size_t>(size - at, 1 + extra % 16);
        std::string text;
        const size_t length = (static_cast<size_t>(extra) + 1) << 12;
        while (piece > 0 && text.size() < length)
            text.append(reinterpret_cast<const char*>(data + at), piece);
        at += piece;
        lua_pushlstring(L, text.data(), text.size());
        break;
    }
    case 5: {
        // A sequence of strings and numbers, some holes.
        lua_newtable(L);
        for (int i = 1; i <= extra % 40; ++i) {
            if ((i + extra) % 3 == 0) continue;
            if (i % 2 == 0)
                lua_pushinteger(L, i * extra);
            else
                lua_pushstring(L, "^0xff00ff00x^-");
            lua_rawseti(L, -2, i);
        }
        break;
    }
    case 6: {
        // A table with odd fields where the engine looks for its own.
        lua_newtable(L);
        lua_pushboolean(L, 1);
        lua_setfield(L, -2, "containerItems");
        lua_pushinteger(L, extra);
        lua_setfield(L, -2, "groundItems");
        lua_pushinteger(L, extra);
        lua_rawseti(L, -2, 0);
        break;
    }
    default: {
        const size_t piece = std::min<size_t>(size - at, extra % 64);
        lua_pushlstring(L, reinterpret_cast<const char*>(data + at), piece);
        at += piece;
        break;
    }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CVanGame* game = World();
    if (size < 2) return 0;
    lua_State* L = g_lua;
    game->m_options.m_nStringBuffer = 1 + data[0] % 300;
    CScreenWorld* world = g_pKorvanQuorin->m_pEngineWorld;
    world->m_bContainerPanelOpen = data[1] & 1;
    world->m_bDialogMenuActive = (data[1] >> 1) & 1;
    size_t at = 2;
    for (const char* name : GLOBALS) {
        PushValue(L, data, size, at);
        lua_setglobal(L, name);
    }
    for (int round = 0; round < 3; ++round) {
        world->AsynchronousUpdate(round & 1);
        world->UpdateLua();
        world->DisplayText("Ann", "a line", 0xFFFFFF, 0x0000FF, -1, 0, 0, round);
        world->DisplayText("", "a choice", 0xFFFFFF, 0x0000FF, round, 0, 0, 0);
        world->DisplayText("", "", -1, 0);
        world->DisplayChatMessage("chat");
        if (lua_gettop(L) != 0) __builtin_trap();
    }
    lua_getglobal(L, "worldMessageBoxText");
    size_t length = 0;
    if (lua_type(L, -1) == LUA_TSTRING) lua_tolstring(L, -1, &length);
    lua_pop(L, 1);
    if (length > CScreenWorld::MESSAGE_LOG_CAP) __builtin_trap();
    for (const char* name : GLOBALS) {
        lua_pushnil(L);
        lua_setglobal(L, name);
    }
    lua_gc(L, LUA_GCCOLLECT, 0);
    return 0;
}
