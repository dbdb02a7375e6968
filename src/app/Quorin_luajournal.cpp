// The journal and world-map hooks of the automation: what the journal, map and world screens'
// cases read, and the changes those screens make.
#include "app/QuorinLuaJournal.h"

#include <cstring>
#include <lua.hpp>

#include "app/QuorinLua.h"
#include "app/ckorvanquorin.h"
#include "game/vangame.h"
#include "net/ckorvanmessage.h"

namespace {

// Null before the application object exists or while it has no game, so callers test the result
// before using it.
CVanGame* SessionGame() { return g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->m_pObjectGame : nullptr; }

// Keeps the low 32 bits, so a script may pass a reference as a negative number: -1 becomes
// 0xFFFFFFFF.
uint32_t ReferenceArgument(lua_State* L, int index) {
    return static_cast<uint32_t>(static_cast<int64_t>(luaL_checkinteger(L, index)));
}

// A new table on the stack with the entry's string reference, its text and its type; the
// callers add their own fields.
void PushJournalEntry(lua_State* L, const CGameJournalEntry& entry) {
    lua_newtable(L);
    lua_pushinteger(L, static_cast<lua_Integer>(entry.m_strText));
    lua_setfield(L, -2, "strref");
    STR_RES text;
    g_pKorvanQuorin->m_cTlkTable.Fetch(entry.m_strText, text, 0);
    lua_pushstring(L, text.szText);
    lua_setfield(L, -2, "text");
    lua_pushinteger(L, entry.m_wType);
    lua_setfield(L, -2, "type");
}

// Leaves one table on the stack: a list of the chapters that have entries. Empty chapters are
// skipped without a gap, so the position is not the chapter number. With entries in chapters 0 and
// 3 alone, they sit at positions 1 and 2, and their "chapter" fields hold 0 and 3.
void PushJournal(lua_State* L, CVanGame& game) {
    lua_newtable(L);
    int chapters = 0;
    for (int chapter = 0; chapter < CGameJournal::CHAPTERS; ++chapter) {
        const std::vector<CGameJournalEntry>& list = game.m_cJournal.m_chapters[static_cast<size_t>(chapter)];
        if (list.empty()) continue;
        lua_newtable(L);
        lua_pushinteger(L, chapter);
        lua_setfield(L, -2, "chapter");
        lua_newtable(L);
        int n = 0;
        for (const CGameJournalEntry& entry : list) {
            PushJournalEntry(L, entry);
            lua_pushinteger(L, entry.m_nTime);
            lua_setfield(L, -2, "time");
            lua_pushinteger(L, entry.m_unreadMask);
            lua_setfield(L, -2, "unread");
            // Pops the finished entry, which brings the entries table back to the top for the next
            // one.
            lua_rawseti(L, -2, ++n);
        }
        lua_setfield(L, -2, "entries");
        lua_rawseti(L, -2, ++chapters);
    }
}

// Returns the position of the name in the list, 0 to 3, which the caller compares with the
// CWorldMap::DIRECTION_ constants, so the order here has to match them. With no default given, a
// missing argument raises an error just as an unknown name does.
int Direction(lua_State* L, int index) {
    const char* const names[] = {"north", "west", "south", "east", nullptr};
    return luaL_checkoption(L, index, nullptr, names);
}

// The area index of a name on map 0; raises an error for none.
uint32_t AreaArgument(lua_State* L, CWorldMap& map, int index) {
    uint32_t area = 0;
    if (map.GetAreaIndex(0, CResRef(luaL_checkstring(L, index)), area) == 0)
        luaL_error(L, "no area %s on the world map", lua_tostring(L, index));
    return area;
}

} // namespace

// Runs the optional command first and then returns the whole journal, so the table already shows
// the change. With no game it returns nil and ignores the command.
int Vantorix_Journal(lua_State* L) {
    CVanGame* game = SessionGame();
    if (game == nullptr) {
        lua_pushnil(L);
        return 1;
    }
    CGameJournal& journal = game->m_cJournal;
    int results = 1;
    // Stands for "no note made" and is turned into nil at the end.
    uint32_t note = 0xFFFFFFFF;
    if (lua_gettop(L) >= 1) {
        const char* command = luaL_checkstring(L, 1);
        if (std::strcmp(command, "add") == 0) {
            journal.AddEntry(ReferenceArgument(L, 2), static_cast<uint16_t>(luaL_checkinteger(L, 3)));
        } else if (std::strcmp(command, "done") == 0) {
            journal.SetQuestDone(ReferenceArgument(L, 2));
        } else if (std::strcmp(command, "delete") == 0) {
            journal.DeleteEntry(ReferenceArgument(L, 2));
        } else if (std::strcmp(command, "note") == 0) {
            // The count before the insertion gives the new text's reference: with 3 user entries
            // before, the note gets OVERRIDE_FIRST_USER_REFERENCE + 3. It has to be read before
            // InsertEntryAfter changes it.
            const uint32_t before = g_pKorvanQuorin->m_cTlkTable.m_override.m_nUserEntries;
            if (journal.InsertEntryAfter(CString(luaL_checkstring(L, 2)), 0xFFFFFFFF, 0) == 1 &&
                g_pKorvanQuorin->m_cTlkTable.m_override.m_nUserEntries != static_cast<int32_t>(before))
                note = OVERRIDE_FIRST_USER_REFERENCE + before;
            // Set even when the insertion failed, so "note" gives its caller a second value in
            // either case, a reference or nil.
            results = 2;
        } else if (std::strcmp(command, "edit") == 0) {
            journal.ChangeEntry(ReferenceArgument(L, 2), CString(luaL_checkstring(L, 3)));
        } else {
            return luaL_error(L, "Vantorix_Journal: no command %s", command);
        }
    }
    PushJournal(L, *game);
    if (results == 2) {
        if (note != 0xFFFFFFFF)
            lua_pushinteger(L, static_cast<lua_Integer>(note));
        else
            lua_pushnil(L);
    }
    return results;
}

// Works on map 0 alone; the test for zero maps is what makes m_maps[0] valid further down. "leave"
// and "enter" go on to return the areas and links as they stand after the move, while "route"
// returns its own results.
int Vantorix_WorldMap(lua_State* L) {
    CVanGame* game = SessionGame();
    if (game == nullptr || game->m_worldMap.GetNumMaps() == 0) {
        lua_pushnil(L);
        return 1;
    }
    CWorldMap& map = game->m_worldMap;
    if (lua_gettop(L) >= 1) {
        const char* command = luaL_checkstring(L, 1);
        if (std::strcmp(command, "leave") == 0) {
            // Called for its check: an unknown area raises an error before the map is changed. It
            // also ensures that argument 2 is a string, so the lua_tostring below cannot give
            // null.
            AreaArgument(L, map, 2);
            const CResRef name(lua_tostring(L, 2));
            switch (Direction(L, 3)) {
            case CWorldMap::DIRECTION_NORTH:
                map.LeaveAreaNorth(0, name);
                break;
            case CWorldMap::DIRECTION_WEST:
                map.LeaveAreaWest(0, name);
                break;
            case CWorldMap::DIRECTION_SOUTH:
                map.LeaveAreaSouth(0, name);
                break;
            // Direction returns nothing outside its four names, so what is left here is east.
            default:
                map.LeaveAreaEast(0, name);
                break;
            }
        } else if (std::strcmp(command, "enter") == 0) {
            AreaArgument(L, map, 2);
            map.EnterArea(0, CResRef(lua_tostring(L, 2)));
        } else if (std::strcmp(command, "route") == 0) {
            const uint32_t from = AreaArgument(L, map, 2);
            const uint32_t to = AreaArgument(L, map, 3);
            const auto route = map.GetShortestPath(0, from, to);
            // No route gives a single nil, without a travel time.
            if (!route.has_value()) {
                lua_pushnil(L);
                return 1;
            }
            lua_newtable(L);
            uint64_t time = 0;
            int n = 0;
            // The route is a list of link indices, and the areas returned are the links'
            // destinations, so the starting area is not among them. A route from A through B to C
            // with times 4 and 8 returns {B, C} and 12.
            for (uint32_t link : *route) {
                const CWorldMap::CWorldMapLinks& step = map.m_maps[0].m_links[link];
                time += step.m_travelTime;
                lua_pushstring(L, map.GetArea(0, step.m_destination)->m_resArea.GetResRefStr());
                lua_rawseti(L, -2, ++n);
            }
            lua_pushinteger(L, static_cast<lua_Integer>(time));
            return 2;
        } else {
            return luaL_error(L, "Vantorix_WorldMap: no command %s", command);
        }
    }
    const CWorldMap::CWorldMapData& data = map.m_maps[0];
    lua_newtable(L);
    // This second table collects the areas; the one below it is the result that takes "areas" and
    // later "links".
    lua_newtable(L);
    for (size_t a = 0; a < data.m_areas.size(); ++a) {
        const CWorldMap::CWorldMapArea& area = data.m_areas[a];
        lua_newtable(L);
        lua_pushstring(L, area.m_resArea.GetResRefStr());
        lua_setfield(L, -2, "name");
        // The index counts from 0 as the map's own code does, while the Lua list counts from 1:
        // area 0 is at position 1.
        lua_pushinteger(L, static_cast<lua_Integer>(a));
        lua_setfield(L, -2, "index");
        lua_pushinteger(L, area.m_flags);
        lua_setfield(L, -2, "flags");
        lua_pushinteger(L, area.m_x);
        lua_setfield(L, -2, "x");
        lua_pushinteger(L, area.m_y);
        lua_setfield(L, -2, "y");
        lua_rawseti(L, -2, static_cast<int>(a + 1));
    }
    lua_setfield(L, -2, "areas");
    lua_newtable(L);
    int n = 0;
    for (size_t a = 0; a < data.m_areas.size(); ++a) {
        const CWorldMap::CWorldMapArea& area = data.m_areas[a];
        for (int d = 0; d < 4; ++d) {
            for (uint32_t l = 0; l < area.m_linkCount[d]; ++l) {
                // An area's links in one direction are a run in the shared link list: a first of 5
                // and a count of 2 mean links 5 and 6.
                const size_t index = static_cast<size_t>(area.m_linkFirst[d]) + l;
                // Ends a run that reaches past the list; with 6 links in all, the run above would
                // stop after link 5.
                if (index >= data.m_links.size()) break;
                const CWorldMap::CWorldMapLinks& link = data.m_links[index];
                lua_newtable(L);
                lua_pushstring(L, area.m_resArea.GetResRefStr());
                lua_setfield(L, -2, "from");
                lua_pushstring(L, data.m_areas[link.m_destination].m_resArea.GetResRefStr());
                lua_setfield(L, -2, "to");
                lua_pushinteger(L, d);
                lua_setfield(L, -2, "direction");
                lua_pushinteger(L, link.m_travelTime);
                lua_setfield(L, -2, "time");
                lua_rawseti(L, -2, ++n);
            }
        }
    }
    lua_setfield(L, -2, "links");
    return 1;
}

// Gives the entries as one flat list, chapter by chapter, each carrying its chapter number but not
// its time or unread mask. With no game the list is empty rather than nil, so a script can loop
// over it directly.
int Vantorix_JournalEntries(lua_State* L) {
    lua_newtable(L);
    CVanGame* game = SessionGame();
    if (game == nullptr) return 1;
    int n = 0;
    for (int chapter = 0; chapter < CGameJournal::CHAPTERS; ++chapter) {
        for (const CGameJournalEntry& entry : game->m_cJournal.m_chapters[static_cast<size_t>(chapter)]) {
            PushJournalEntry(L, entry);
            lua_pushinteger(L, chapter);
            lua_setfield(L, -2, "chapter");
            lua_rawseti(L, -2, ++n);
        }
    }
    return 1;
}

// The hit points are required and raise an error when missing, even with no game. A missing inn
// argument reads as false and a missing price as 0.
int Vantorix_RestParty(lua_State* L) {
    const auto hitPoints = static_cast<int>(luaL_checkinteger(L, 1));
    const uint8_t inn = lua_toboolean(L, 2) ? 1 : 0;
    const auto price = static_cast<int>(luaL_optinteger(L, 3, 0));
    CVanGame* game = SessionGame();
    // False covers both no game and a rest that RestParty did not answer with 1; the null test has
    // to come first.
    lua_pushboolean(L,
                    game != nullptr && game->RestParty(CKorvanMessage::REST_NO_DREAM, hitPoints, inn, 0, price) == 1);
    return 1;
}
